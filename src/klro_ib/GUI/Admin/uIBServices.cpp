#include "uIBServices.h"

#include <memory>

#include "uIBManagement.h"
#include "uIBX_Services.h"

namespace {

void Prepare(TIBCustomService& service, const TIBServiceLogin& login) {
    service.SetLoginPrompt(login.LoginPrompt);
    service.SetServerName(login.ServerName);
    service.SetProtocol(ConvertProtocolToIBX(login.Protocol));
    service.Params().Clear();
    service.Params().Add(QStringLiteral("user_name=") + login.UserName);
    service.Params().Add(QStringLiteral("password=") + login.Password);
}

}  // namespace

QString IBFetchServerVersionText(const TIBServiceLogin& login) {
    TIBServerProperties service;
    Prepare(service, login);
    service.SetActive(true);
    try {
        service.FetchVersionInfo();
    } catch (...) {
        service.SetActive(false);
        throw;
    }
    const QString text = service.VersionInfo().ServerVersion;
    service.SetActive(false);
    return text;
}

QList<TIBServerUser> IBFetchServerUsers(const TIBServiceLogin& login,
                                        const std::function<void(const QString&)>& onNotDefined) {
    // Made through the module's service maker, so that tests can stand in for the server
    std::unique_ptr<TIBSecurityService> made = IBNewService<TIBSecurityService>();
    TIBSecurityService& service = *made;
    Prepare(service, login);
    QList<TIBServerUser> users;
    auto read = [&] {
        service.SetActive(true);
        service.DisplayUsers();
        for (int i = 0; i < service.GetUserInfoCount(); ++i) {
            const TUserInfo& info = service.GetUserInfo(i);
            users.append({info.UserName, info.FirstName, info.MiddleName, info.LastName});
        }
    };
    try {
        try {
            read();
        } catch (const EIBError& e) {
            if (!e.Message().contains(QLatin1String("not defined"))) throw;
            if (onNotDefined) onNotDefined(e.Message());
            users.clear();
            service.SetActive(false);
            service.SetLoginPrompt(true);
            read();
        }
    } catch (...) {
        service.SetActive(false);
        throw;
    }
    service.SetActive(false);
    return users;
}
