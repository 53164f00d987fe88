/*
 * Makes service components and runs the short question-and-answer calls on a server's services
 * manager. Each call fills a service from a TIBServiceLogin through Prepare(), opens it, copies
 * the answer into plain values and closes it again, on errors too. The user list goes through
 * IBNewService() and so through the installed maker; the version, login test and database calls
 * build a TIBServerProperties directly, which the maker does not reach.
 */
#include "uIBServices.h"

#include "uIBAdminServices.h"

#include <memory>
#include <utility>

#include "uIBX_Services.h"
#include "uKLR_Exceptions.h"

namespace {

// Shared by all IBNewService() calls and read at each one, so a change of maker affects services
// made afterwards.
TIBServiceMaker g_maker;

// A maker's answer is used when it is a T, and a null answer falls through to the real component.
// `made` owns the answer until the cast has succeeded, so an answer of another kind is freed when
// the exception leaves.
template <class T>
std::unique_ptr<T> Make(TIBServiceKind kind) {
    if (g_maker) {
        std::unique_ptr<TIBCustomService> made(g_maker(kind));
        if (made) {
            if (auto* service = dynamic_cast<T*>(made.get())) {
                made.release();
                return std::unique_ptr<T>(service);
            }
            throw Exception(QStringLiteral("The service maker answered a component of another kind."));
        }
    }
    return std::make_unique<T>();
}

// Expects a service that is not yet open, since these are the settings it attaches with. Clearing
// first leaves exactly two parameters, whatever the service held before.
void Prepare(TIBCustomService& service, const TIBServiceLogin& login) {
    service.SetLoginPrompt(login.LoginPrompt);
    service.SetServerName(login.ServerName);
    service.SetProtocol(ConvertProtocolToIBX(login.Protocol));
    service.Params().Clear();
    service.Params().Add(QStringLiteral("user_name=") + login.UserName);
    service.Params().Add(QStringLiteral("password=") + login.Password);
}

// Detaches at the end of the scope. Declare it after the service, so that it is destroyed first
// and its reference is still good.
struct TDetach {
    TIBCustomService& service;
    ~TDetach() { service.Detach(); }
};

}  // namespace

// The former maker is handed back, so a test can install it again when it ends.
TIBServiceMaker IBSetServiceMaker(TIBServiceMaker maker) { return std::exchange(g_maker, std::move(maker)); }

template <>
std::unique_ptr<TIBBackupService> IBNewService<TIBBackupService>() { return Make<TIBBackupService>(TIBServiceKind::Backup); }
template <>
std::unique_ptr<TIBRestoreService> IBNewService<TIBRestoreService>() { return Make<TIBRestoreService>(TIBServiceKind::Restore); }
template <>
std::unique_ptr<TIBValidationService> IBNewService<TIBValidationService>() {
    return Make<TIBValidationService>(TIBServiceKind::Validation);
}
template <>
std::unique_ptr<TIBStatisticalService> IBNewService<TIBStatisticalService>() {
    return Make<TIBStatisticalService>(TIBServiceKind::Statistics);
}
template <>
std::unique_ptr<TIBConfigService> IBNewService<TIBConfigService>() { return Make<TIBConfigService>(TIBServiceKind::Config); }
template <>
std::unique_ptr<TIBSecurityService> IBNewService<TIBSecurityService>() {
    return Make<TIBSecurityService>(TIBServiceKind::Security);
}
template <>
std::unique_ptr<TIBLogService> IBNewService<TIBLogService>() { return Make<TIBLogService>(TIBServiceKind::Log); }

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
    // Copied out while the service is still open, since the text is returned after the close.
    const QString text = service.VersionInfo().ServerVersion;
    service.SetActive(false);
    return text;
}

// Runs `read` once, and a second time with the login prompt on if the first error says "not
// defined". An error from that second run, or from `onNotDefined`, leaves the inner handler and
// reaches the outer one, which closes the service and raises it on.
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
            // The first run may have failed partway through the list; without this its users would
            // appear twice.
            users.clear();
            // Closed before the prompt is changed, so that `read` opens the service anew with the
            // new setting.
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

// Returns quietly when the login works; otherwise the error of Attach() is the answer.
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
    // Filled from the service before `detach` runs at the return.
    TIBServerDatabaseInfo info;
    info.Attachments = service.DatabaseInfo().NoOfAttachments;
    info.Databases = service.DatabaseInfo().NoOfDatabases;
    info.DatabaseNames = service.DatabaseInfo().DbName;
    return info;
}

QString IBProtocolName(int protocol) {
    switch (protocol) {
    case 0: return QStringLiteral("(local)");
    case 1: return QStringLiteral("NetBEUI");
    case 2: return QStringLiteral("TCP/IP");
    case 3: return QStringLiteral("Novell SPX");
    default: return QString();
    }
}
