#include "uIBAdminServices.h"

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

struct TDetach {
    TIBCustomService& service;
    ~TDetach() { service.Detach(); }
};

}  // namespace

void IBTestServiceLogin(const TIBServiceLogin& login) {
    TIBServerProperties service;
    Prepare(service, login);
    TDetach detach{service};
    service.Attach();
}

TIBServerDatabaseInfo IBFetchServerDatabaseInfo(const TIBServiceLogin& login) {
    TIBServerProperties service;
    Prepare(service, login);
    TDetach detach{service};
    service.Attach();
    service.FetchDatabaseInfo();
    TIBServerDatabaseInfo info;
    info.Attachments = service.DatabaseInfo().NoOfAttachments;
    info.Databases = service.DatabaseInfo().NoOfDatabases;
    info.DatabaseNames = service.DatabaseInfo().DbName;
    return info;
}
