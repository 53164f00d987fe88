#include "uKLR_RegistrationT.h"

#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uSettings.h"
#include "tvSettings.h"

TRegisteredDatabaseFiles KLR_RegistrationFiles(const TKLR_RegistrationValues& values) {
    return {QString::fromLatin1(values.CurrentFile), QString::fromLatin1(values.LegacyFile),
            QString::fromLatin1(values.SecretPrefix)};
}

QString KLR_DefaultOptionValue(const TKLR_RegistrationValues& values) {
    const QString fallback = QString::fromLatin1(values.DefaultOptionValue);
    // A console program has no settings
    if (!SettingsAssigned()) return fallback;
    try {
        const QString value = Settings().SettingByName(QString::fromLatin1(values.DefaultOptionSetting)).GetAsString();
        return value.isEmpty() ? fallback : value;
    } catch (const Exception&) {
        return fallback;
    }
}

TKLR_Connection* KLR_NewRegistrationConnection(TKLR_ServerRegistration* server, const TKLR_RegistrationValues& values) {
    TKLR_Connection* connection = KLR_GetConnection(server ? server->ServerType : values.ConnectionType);
    if (!connection) throw Exception(QString::fromLatin1(values.NoConnectionText));
    return connection;
}

void TKLR_RegistrationList::CheckIndex(int index, int count) {
    if (index < 0 || index >= count) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
