#include "uKLR_LoginProbe.h"

#include <memory>

#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"

QString KLR_ProbeLogin(const std::function<TKLR_Connection*()>& makeConnection, const QString& userName,
                       const QString& password, const QString& role) {
    try {
        std::unique_ptr<TKLR_Connection> probe(makeConnection ? makeConnection() : nullptr);
        if (!probe) return QStringLiteral("The registered database answered no connection.");
        if (!userName.isEmpty()) probe->SetUserName(userName);
        if (!password.isEmpty()) probe->SetPassword(password);
        if (!role.isEmpty()) probe->GetParams().SetValue(QStringLiteral("SQLROLE"), role);
        probe->Connect();
        probe->Disconnect();
        return QString();
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}
