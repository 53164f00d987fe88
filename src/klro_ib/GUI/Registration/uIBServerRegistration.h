// One registered InterBase server as the Enterprise Manager shows it (TIBServerRegistration): a
// node with five folders (Databases, Backup, Restore, User Manager, Server Administration), its
// hint, its popup menu, its registered databases, its server users and its server version.
// The server project manager owns it; the GUI factory makes it.
//
// Attributes: "PROTOCOL" (0 "(local)", 1 "NetBEUI", 2 "TCP/IP", 3 "Novell SPX"; 2 when missing),
// "ARCHITECTURE" ("CLASSIC" or "SUPER"), "ISC4" (the security database of a Classic server) and
// "SYSDBAPASSWORD" (scrambled in memory; the manager keeps it in the secret store).
//
// The tree is reached through IKLR_EMTree only. The folder nodes it remembers are checked to be
// in the tree before each use, since the tree may have dropped them. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QString>

#include "uIBServices.h"
#include "uIBVersion.h"
#include "uKLR_GUI.h"

class TDatabaseRegistration;
class TIBSUser;

// The protocol's name for hints and combo boxes; empty outside 0 to 3
QString IBProtocolName(int protocol);

class TIBServerRegistration : public TKLR_ServerRegistration {
public:
    TIBServerRegistration();
    ~TIBServerRegistration() override;

    // Server, Alias, User, Protocol, Architecture
    void FillHintProps(KStringList& hintProps) override;
    // Built by GetRegisteredDatabases on the first call
    const std::vector<TKLR_AvailableDatabaseConnection*>& GetAvailableDatabases() override;
    int GetChildNodeCount() override { return 5; }
    QMenu* GetServerPopupMenu() override;
    void CreateNewDatabase() override;
    TKLR_AvailableDatabaseConnection* CreateAvailableDatabase() override;
    void ProcessBackup(TBackupProject* project) override;
    void ProcessRestore(TRestoreProject* project) override;
    void BackupManagerProjectAdded(TBackupProject* project) override;
    void RestoreManagerProjectAdded(TRestoreProject* project) override;
    void TreeDestroyed() override;
    void AfterRegistration() override;
    void BeforeUnregister() override;
    void InitServerChildNode(void* node, TEMNode& data) override;
    int GetNodeChildCount(void* node) override;

    // The databases of the module's list that belong to this server (by identifier, else by
    // the legacy host), each bound to this server
    void GetRegisteredDatabases();
    // Only once the list was built: adds and binds the entry and, when the Databases folder's
    // children are shown, a node for it (the folder sorted again)
    void AddRegisteredDatabase(TDatabaseRegistration* database);
    // Out of this server's list and the module's list, the file saved, its nodes removed
    void RemoveRegisteredDB(TDatabaseRegistration* database);
    const std::vector<TDatabaseRegistration*>& RegisteredDatabases();

    // Computed once; a Classic server is v5, any failure v5, an unknown text asked again
    TVersion GetServerVersion();
    // The version text the server gave (empty until asked, or after a failure)
    QString GetServerVersionText() const { return m_versionText; }

    // The protocol number stored ("PROTOCOL", 2 when missing or not a number)
    int Protocol() const;
    bool IsClassic() const;

    // The folder nodes remembered (nil when not made or gone)
    void* DatabasesNode();
    void* BackupNode();
    void* RestoreNode();

    // Fills the Databases folder's child at `index`
    void InitDatabaseNode(int index, TEMNode& data);

    // While set, the server users list is filled from here instead of through a service of its
    // own: the user manager lends its attached service, so that the user logs in once
    using TUsersSource = std::function<QList<TIBServerUser>()>;
    void SetServerUsersSource(TUsersSource source) { m_usersSource = std::move(source); }

protected:
    void DoGetServerUsers(TKLR_InterfaceList* list) override;

private:
    int NodeLevel(void* node) const;
    bool InTree(void* node) const;
    void* Checked(void*& node);
    int BackupCount();
    int RestoreCount();

    std::vector<TDatabaseRegistration*> m_databases;
    bool m_databasesBuilt = false;
    std::vector<TKLR_AvailableDatabaseConnection*> m_available;
    void* m_databasesNode = nullptr;
    void* m_backupNode = nullptr;
    void* m_restoreNode = nullptr;
    TVersion m_version = vUnknown;
    bool m_versionAsked = false;
    QString m_versionText;
    TUsersSource m_usersSource;
};
