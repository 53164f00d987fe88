// The registered server of a module whose servers list their own databases (MySQL; the list of
// such a module's file is uKLR_ListedDatabasesT.h): the databases the server lists, read on the
// first request over a server connection made for that read only, and those the module adds
// besides (registered by hand); the Databases folder that waits for the login where no password
// was kept; the refresh that brings in what the server made since and lets go what it dropped;
// the server users read again. Databases and users that leave the lists are kept until the
// registration goes ("old objects"), since open windows and sessions may still point to them.
//
// The module's server derives from TKLR_ListingServerRegistrationT<M> (M the record of
// uKLR_RegistrationT.h) and gives its server connection (ConnectToServer raising
// EKLR_LoginCancelled when the user cancels the login it asks for), the names the server lists
// and a database for one of them. Bodies in uKLR_ListingServerTImpl.h, instantiated explicitly by
// the module. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Exceptions.h"
#include "uKLR_RegistrationT.h"

// The user cancelled the login a server connection asked for: nothing more is said
KLR_EXCEPTION_CLASS(EKLR_LoginCancelled, Exception);

template <class M>
class TKLR_ListingServerRegistrationT : public TKLR_ServerRegistrationT<M> {
public:
    using Registration = typename M::Registration;
    using TDatabases = std::vector<std::unique_ptr<Registration>>;

    // The databases first, then the old objects
    ~TKLR_ListingServerRegistrationT() override;

    // Built on the first call (the listed databases, then AddUnlistedDatabases); later calls answer
    // it unchanged. A read that brought nothing leaves no list: the next request asks again.
    const std::vector<TKLR_AvailableDatabaseConnection*>& GetAvailableDatabases() override;
    // The names of the databases of GetAvailableDatabases
    QStringList GetDatabaseNames();
    // The first database of that name regardless of case (may connect to build the list)
    Registration* DatabaseByName(const QString& name);
    // The list when it was built; nil before
    const TDatabases* DatabaseList() const { return m_databases.get(); }

    // Asks the server for its databases again (the Databases folder's "Refresh"): those made
    // since, by SQL too, join the list and the folder; those dropped leave it unless connected or
    // KeptUnlisted. Before the list was built it is read and the folder made again. A server that
    // does not answer raises and leaves the list as it was.
    void RefreshDatabases();
    // Only once the list was built: appends and binds the database (taking it over) and, when the
    // Databases folder's children are shown, adds its node (the folder sorted again); before, the
    // database is kept among the old objects
    void AddDatabase(Registration* database);
    // Out of the list, the tree and the module's file; kept alive among the old objects (raises
    // for a database of no module's or another module's)
    void RemoveDatabase(TKLR_AvailableDatabaseConnection* database);
    void RemoveModuleDatabase(Registration* database) override { RemoveDatabase(database); }

    // Takes the object over until the registration goes
    void AddToOldObjects(TObject* object);
    int OldObjectCount() const { return int(m_oldObjects.size()); }
    // The login asked for the Databases folder was cancelled: the folder shows no databases
    // until a refresh asks again
    bool LoginDeclined() const { return m_loginDeclined; }

    // Reads the users again into the user list made before (nothing when there is none): the
    // listed users leave it (kept among the old objects) and the server's come in, each with its
    // list event. A server that does not answer raises and leaves the list unchanged, marked
    // stale until a later read succeeds.
    void ReloadServerUsers();
    bool ServerUsersStale() const { return m_serverUsersStale; }

    // The registration's own server connection, between the two calls only (the module's)
    virtual void ConnectToServer() = 0;
    virtual void DisconnectFromServer() = 0;

protected:
    // Runs on the registration's own server connection, made first and dropped after (also when
    // `run` raises, which passes on)
    void OnServerConnection(const std::function<void()>& run);
    // The names the server lists (the module runs its statement through OnServerConnection)
    virtual QStringList ServerDatabaseNames() = 0;
    // A listed database of that name, with its registration's options
    virtual std::unique_ptr<Registration> NewListedDatabase(const QString& name) = 0;
    // The databases the module adds after the listed ones (through AddDatabase)
    virtual void AddUnlistedDatabases() {}
    // Whether a database the server no longer lists stays in the list (a connected one always does)
    virtual bool KeptUnlisted(Registration* database) { return false; }
    // The module's name in messages ("MySQL")
    virtual QString ModuleName() const = 0;

    Registration* DatabaseAt(int index) override;
    // Without a login the count is not read (the tree asks while it paints): the folder shows
    // that it can open (one child, none once the login was declined), and the login is asked when
    // it does (InitDatabaseFolderChild)
    int DatabaseCount() override;
    void InitDatabaseFolderChild(void* node, int index, TEMNode& data) override;

private:
    void ReadDatabases();

    std::unique_ptr<TDatabases> m_databases;
    std::vector<TKLR_AvailableDatabaseConnection*> m_available;
    std::vector<std::unique_ptr<TObject>> m_oldObjects;
    bool m_serverUsersStale = false;
    bool m_loginDeclined = false;
    // Lives as long as the registration: a deferred step runs only while it does
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
