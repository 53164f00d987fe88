/*
 * Instantiates the family's server templates for InterBase and finds the server's version, asking
 * the server itself unless it is a Classic one.
 */
#include "uIBServerRegistration.h"

#include "uIBDatabaseList.h"
#include "uIBDatabaseRegistration.h"
#include "uIBFRegistrationImpl.h"
#include "uIBNodeActions.h"
#include "uIBSUser.h"

template class TKLR_ServerRegistrationT<TIBGUIKinds>;
template class TKLR_FileServerRegistrationT<TIBGUIKinds>;
template class TServerRegistrationT<TIBGUIKinds>;

TVersion TIBServerRegistration::GetServerVersion() {
    // An unknown version does not count as an answer, so the next call asks again.
    if (m_versionAsked && m_version != vUnknown) return m_version;
    m_versionAsked = true;
    if (IsClassic()) {
        m_version = v5;
        return m_version;
    }
    try {
        TIBServiceLogin login;
        // The local machine is passed as an empty server name.
        login.ServerName = Host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0 ? QString() : Host;
        login.Protocol = Protocol();
        login.UserName = UserName;
        login.Password = Password;
        m_versionText = IBFetchServerVersionText(login);
        const std::optional<TDBTypeInfo> info = GetCompatibleVersionInfoFromStamp(m_versionText);
        m_version = info ? ConvertStringToVersionType(info->Version) : vUnknown;
    } catch (...) {
        // A failure is remembered as v5, so later calls do not try the connection again.
        m_versionText.clear();
        m_version = v5;
    }
    return m_version;
}
