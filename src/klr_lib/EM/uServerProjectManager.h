// The registered servers of the Enterprise Manager and their store in the registry, one key per
// registration below "...\EnterpriseManager\Servers281". Older keys ("Servers20", "Servers27")
// are migrated when the manager is made. Passwords (the login's and an InterBase or Firebird
// server's "SYSDBAPASSWORD") are kept in the secret store under the registration's ID, never in
// the registry; scrambled passwords left by older versions move there.
//
// The list and every event belong to the main thread. Loading runs on a thread of its own that
// reads the registry and builds each registration, then hands it to the main thread and waits
// until it is added.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_StringList.h"
#include "uKLR_Types.h"

class QObject;
class QThread;
class KRegistry;
class KRegistryStore;
class TKLR_ServerRegistration;
class TServerProjectManager;

enum TIBArchitecture { ibaSuperServer, ibaClassicServer };

using TServerManagerEvent = std::function<void(TServerProjectManager* sender, TKLR_ServerRegistration* server)>;

// Below the settings root
extern const QString KLR_EM_SERVERS_KEY;     // "EnterpriseManager\Servers281"
extern const QString KLR_EM_SERVERS20_KEY;   // "EnterpriseManager\Servers20"
extern const QString KLR_EM_SERVERS27_KEY;   // "EnterpriseManager\Servers27"

class TServerProjectManager {
public:
    // Becomes the global ServerProjectManager and migrates older keys. Without a store the
    // current user's registry is used.
    explicit TServerProjectManager(std::shared_ptr<KRegistryStore> store = nullptr);
    // Frees every registration; a loading thread still running is stopped first
    ~TServerProjectManager();
    TServerProjectManager(const TServerProjectManager&) = delete;
    TServerProjectManager& operator=(const TServerProjectManager&) = delete;

    TKLR_ServerRegistration* GetProject(int index) const;
    int GetProjectCount() const { return int(m_projects.size()); }

    // Registers a server of any type; raises for a duplicate, a registration the new one Equals
    // (nothing is written)
    TKLR_ServerRegistration* CreateNewServerProject(const QString& host, const QString& alias, const QString& userName,
                                                    const QString& password, TKLR_ConnectionType connectionType,
                                                    const KStringList& attributes);
    // Registers an InterBase or Firebird server; raises for a duplicate as the other form does.
    // `unused` is not looked at.
    TKLR_ServerRegistration* CreateNewServerProject(const QString& host, const QString& alias, const QString& userName,
                                                    const QString& password, const QString& sysdbaPassword,
                                                    const QString& isc4Path, bool unused, int protocol,
                                                    TIBArchitecture architecture, TKLR_ConnectionType connectionType);

    // Takes the registration (owned from now on) and raises OnServerRegistered / OnServerAdded
    void RegisterServer(TKLR_ServerRegistration* registration);
    void AddServer(TKLR_ServerRegistration* registration);
    // After the user confirmed: BeforeUnregister, OnServerUnregister, the key and the secrets
    // are deleted and the registration is freed. Nil does nothing.
    void UnregisterServer(TKLR_ServerRegistration* registration);
    // Writes every registration; the registry file is replaced once, at the end
    void Save();

    void SetAsCurrentServer(TKLR_ServerRegistration* registration);
    // The last registration marked current; nil when none
    TKLR_ServerRegistration* GetCurrentServer() const;

    // The first registration of the type whose host equals `host` regardless of case
    TKLR_ServerRegistration* ServerByHostAndType(TKLR_ConnectionType connectionType, const QString& host) const;
    // Searches from `start` (a negative one counts as 0); a match sets it just after the match,
    // no further match sets it to -1
    TKLR_ServerRegistration* ServerByHostAndType(TKLR_ConnectionType connectionType, const QString& host,
                                                 int& start) const;
    // The registration with exactly this ID
    TKLR_ServerRegistration* ServerByID(const QString& id) const;

    void ShowServerProps(TKLR_ServerRegistration* registration);
    void AfterServerRegistration(TKLR_ServerRegistration* registration);

    // Loads the object modules of the available server types here, then reads the
    // registrations on the loading thread
    void StartLoading();
    bool IsLoading() const { return m_loading; }
    // Blocks until the loading thread has ended, without running what its end hands to the
    // main thread (for tests that must know the thread is gone)
    void WaitForLoadingThread();
    // What the last loading skipped: one line per registration key that could not be read
    QStringList LoadingErrors() const { return m_loadingErrors; }

    // The password of a scrambled text. A damaged text gives the empty password and an error
    // message (shown on the main thread, also when called from another thread).
    static QString DoDecodePassword(const QByteArray& encoded, bool isServer, const QString& name);
    // "Error while decoding password for server|database named "<name>" - check the
    // registration properties.", on the main thread
    static void ShowDecodeError(bool isServer, const QString& name);

    // The secret-store keys of a registration's passwords
    static QString PasswordSecretKey(const QString& id);
    static QString SysdbaSecretKey(const QString& id);

    std::shared_ptr<KRegistryStore> Store() const { return m_store; }

    TServerManagerEvent OnServerUnregister;
    TServerManagerEvent OnServerRegistered;
    TServerManagerEvent OnServerAdded;
    TServerManagerEvent OnShowServerProperties;
    TServerManagerEvent OnLoadingDone;  // the server argument is nil

private:
    struct TLoadServersThread;
    void Migrate();
    void CheckDuplicate(TKLR_ServerRegistration* candidate);
    void WriteRegistration(KRegistry& reg, TKLR_ServerRegistration* registration, bool withTreeAttributes);
    void WriteNewRegistration(TKLR_ServerRegistration* registration);
    void LoadingEnded();

    std::shared_ptr<KRegistryStore> m_store;
    std::vector<TKLR_ServerRegistration*> m_projects;
    QObject* m_context;  // lives on the main thread: what the loading thread hands over to
    QThread* m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_abort;
    bool m_loading = false;
    QStringList m_loadingErrors;
    // Secret keys the store did not answer for at loading: not overwritten nor removed by Save
    // until a password is set
    QSet<QString> m_unreadSecrets;
};

// The manager while the main window lives; nil otherwise
TServerProjectManager* ServerProjectManager();
