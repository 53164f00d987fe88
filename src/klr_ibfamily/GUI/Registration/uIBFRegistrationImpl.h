// The bodies of the registration templates (uIBFRegistration.h); included only by the module
// unit that instantiates them, after the module's own class declarations.
#pragma once

#include <algorithm>
#include <memory>

#include <QtCore/QCollator>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>

#include "KPaths.h"
#include "uKLR_CatalogueRead.h"
#include "KPrompter.h"
#include "uBackupProject.h"
#include "uGeneral.h"
#include "uIBFRegistration.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_FileRegistrationTImpl.h"
#include "uKLR_Schema.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uMangle.h"
#include "uRestoreProject.h"
#include "uServerNodeActions.h"
#include "uServerNodes.h"
#include "uServerProjectManager.h"

namespace ibf_registration {

// The entry's name in messages: its database file followed by its alias in parentheses
template <class R>
QString EntryName(const R& d) {
    return d.GetDBFile() + QStringLiteral("(") + d.Alias + QStringLiteral(")");
}

// The folders of level 2 below a server: caption and image
inline constexpr TKLR_ServerFolder kFolders[5] = {
    {"Databases", 3}, {"Backup", 46}, {"Restore", 47}, {"User Manager", 198}, {"Server Administration", 210}};

// The navigator's maintenance nodes: caption and image
inline constexpr TKLR_ServerFolder kMaintenance[6] = {{"Database Properties", 205}, {"Database Statistics", 204},
                                            {"Backup Database", 46},      {"Perform Sweep", 167},
                                            {"Shutdown Database", 171},   {"Restart Database", 170}};

}  // namespace ibf_registration

// ---- TDatabaseListT

template <class K>
QString TDatabaseListT<K>::SecretKey(const QString& serverID, const QString& dbFile, const QString& alias) {
    // The parts stand in the same order as in the key list that Read hands to the store: server
    // id, database file, alias.
    return TRegisteredDatabaseSecrets(QString::fromLatin1(K::Values().SecretPrefix)).Key({serverID, dbFile, alias});
}

template <class K>
TDatabaseListT<K>::TDatabaseListT(const QString& folder)
    : TKLR_RegistrationObjectsT<typename K::Registration>(folder, K::Values()) {
    Read();
}

// Builds every registration aside in a local vector and appends them in one go after sorting, so
// an entry that raises midway leaves none of the file's entries in the list.
template <class K>
void TDatabaseListT<K>::Read() {
    using namespace ibf_registration;
    const std::vector<TRegisteredDatabaseEntry> entries = this->m_store.Load();
    // Asked after Load, because the answer concerns the file those entries came from. It decides
    // whether an entry finds its server by host or by id.
    const bool legacy = this->m_store.ReadLegacy();
    TServerProjectManager* manager = ServerProjectManager();
    std::vector<Registration*> read;
    // Owns the finished registrations until the list takes them over: if a later entry raises, the
    // ones already built are deleted here.
    const auto freeUnlisted = qScopeGuard([&read] { for (Registration* d : read) delete d; });
    for (const TRegisteredDatabaseEntry& entry : entries) {
        auto d = std::make_unique<Registration>();
        if (legacy) {
            d->LegacyHost = entry.Value(QStringLiteral("HOST"));
            if (manager) d->SetServerRegistration(manager->ServerByHostAndType(K::Values().ConnectionType, d->LegacyHost));
        } else {
            // The id is kept even when there is no project manager or no server to bind to.
            d->ServerID = entry.Value(QStringLiteral("SERVER"));
            if (manager) d->SetServerRegistration(manager->ServerByID(d->ServerID));
        }
        d->SetDBFile(entry.Value(QStringLiteral("DB_FILE")));
        d->Alias = entry.Value(QStringLiteral("ALIAS"));
        d->UserName = entry.Value(QStringLiteral("USER"));
        // An older file's scrambled password moves to the secret store at the next save
        const QStringList key =
            d->GetServerID().isEmpty() ? QStringList() : QStringList{d->GetServerID(), d->GetDBFile(), d->Alias};
        // Must come after the server, file and alias are set, since the key and the name used in
        // messages are made from them. An entry without a server id has an empty key list, as no
        // secret could be addressed for it.
        const auto password = this->m_store.ReadPassword(entry, key, EntryName(*d));
        d->Password = password.Password;
        d->StoredSecretKey = password.StoredKey;
        d->PasswordUnknown = password.Unknown;
        bool ok = false;
        d->SQLDialect = entry.Value(QStringLiteral("SQL_DIALECT")).trimmed().toInt(&ok);
        // A missing or non-numeric dialect becomes 0, not the 3 that a new registration starts
        // with.
        if (!ok) d->SQLDialect = 0;
        d->SetCharset(entry.Value(QStringLiteral("CHARSET")));
        d->Role = entry.Value(QStringLiteral("ROLE"));
        // Options from the file are laid over those the registration already has: a known name is
        // replaced in its place, an unknown one is appended, and an option the file doesn't
        // mention keeps its value.
        for (int i = 0; i < entry.Options.Count(); ++i) {
            const QString name = entry.Options.Names(i);
            const QString value = entry.Options.ValueFromIndex(i);
            KStringList& options = d->RegistrationOptions();
            const int at = options.IndexOfName(name);
            if (at >= 0)
                options.Set(at, name + QLatin1Char('=') + value);
            else
                options.Add(name + QLatin1Char('=') + value);
        }
        read.push_back(d.release());
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The order is by alias, ignoring case and following the locale's collation. The stable sort
    // keeps entries with equal aliases in the order of the file.
    std::stable_sort(read.begin(), read.end(),
                     [&collator](Registration* a, Registration* b) { return collator.compare(a->Alias, b->Alias) < 0; });
    this->Append(std::move(read));
    // The list holds the registrations now. The vector has to be empty before the scope guard
    // runs, or the guard would delete objects that are in use.
    read.clear();
}

// Works in two stages: first the entries of the file are collected together with the registrations
// they came from, then one secret is made for each of those registrations, and both go to the
// store in a single Save.
template <class K>
void TDatabaseListT<K>::SaveList() {
    using namespace ibf_registration;
    // This runs only while the current file doesn't exist yet. Registrations without a server id
    // are skipped further down, so legacy entries still unbound at that point would be missing
    // from the new file. An unreadable store skips the step.
    if (!this->m_store.Unreadable() && !this->m_store.CurrentExists()) {
        // The entries of a legacy file are bound to their servers first
        if (TServerProjectManager* manager = ServerProjectManager())
            for (int i = 0; i < manager->GetProjectCount(); ++i) {
                // Fetching a server's databases is what binds them to it, so the result itself is
                // not needed here.
                TKLR_ServerRegistration* s = manager->GetProject(i);
                if (s->ServerType == K::Values().ConnectionType) s->GetAvailableDatabases();
            }
    }
    std::vector<TRegisteredDatabaseEntry> entries;
    std::vector<Registration*> written;
    for (Registration* d : this->Databases()) {
        const QString serverID = d->GetServerID();
        // Without a server id there is neither a SERVER value to find the server by at the next
        // load nor a key for the secret.
        if (serverID.isEmpty()) continue;
        TRegisteredDatabaseEntry e;
        e.Set(QStringLiteral("SERVER"), serverID);
        e.Set(QStringLiteral("DB_FILE"), d->GetDBFile());
        e.Set(QStringLiteral("ALIAS"), d->Alias);
        e.Set(QStringLiteral("USER"), d->UserName);
        e.Set(TRegisteredDatabaseStore::PasswordField(), QString());
        e.Set(QStringLiteral("SQL_DIALECT"), QString::number(d->SQLDialect));
        e.Set(QStringLiteral("CHARSET"), d->GetCharset());
        e.Set(QStringLiteral("ROLE"), d->Role);
        e.Options = d->RegistrationOptions();
        entries.push_back(std::move(e));
        written.push_back(d);
    }
    // Each secret carries the address of its registration's StoredSecretKey, through which the
    // store knows the key used so far. After an alias changes from "Sales" to "Orders" the new key
    // differs from the stored one. The registrations must stay alive until Save returns.
    std::vector<TRegisteredDatabaseSecrets::TWrittenEntry> secrets;
    for (Registration* d : written)
        secrets.push_back({SecretKey(d->GetServerID(), d->GetDBFile(), d->Alias), d->Password, &d->StoredSecretKey});
    this->m_store.Save(entries, secrets);
}

// ---- TDatabaseRegistrationT

template <class K>
void TDatabaseRegistrationT<K>::FillHintProps(KStringList& hintProps) {
    hintProps.Add(QStringLiteral("Alias=") + Alias);
    hintProps.Add(QStringLiteral("Database=") + m_dbFile);
    hintProps.Add(QStringLiteral("Username=") + this->UserName);
    hintProps.Add(QStringLiteral("Role=") + Role);
    hintProps.Add(QStringLiteral("Characterset=") + m_charset);
    hintProps.Add(QStringLiteral("SQL Dialect=") + QString::number(SQLDialect));
}

template <class K>
void TDatabaseRegistrationT<K>::SetDBFile(const QString& value) {
    m_dbFile = value;
    // The hint shows the database file, so properties made from the previous value must not be
    // reused.
    this->ClearHintProps();
}

template <class K>
void TDatabaseRegistrationT<K>::SetCharset(const QString& value) {
    m_charset = value;
    this->ClearHintProps();
}

template <class K>
QString TDatabaseRegistrationT<K>::GetExtAttribute(const QString& name) {
    const QString n = name.toUpper();
    if (n == QLatin1String("ROLE")) return Role;
    if (n == QLatin1String("DBFILE")) return m_dbFile;
    if (n == QLatin1String("CHARSET")) return m_charset;
    if (n == QLatin1String("PROTOCOL")) {
        TKLR_ServerRegistration* s = this->GetServerRegistration();
        // Hands out the stored text as it is: a server without the attribute gives an empty string
        // here, whereas its Protocol() would answer 2.
        return s ? s->Attributes.Values(QStringLiteral("PROTOCOL")) : QString();
    }
    if (n == QLatin1String("DIALECT")) return QString::number(SQLDialect);
    return QString();
}

template <class K>
void TDatabaseRegistrationT<K>::SetExtAttribute(const QString& name, const QString& value) {
    // The base class sees the request first, whatever the name is; the names known to this class
    // are handled after it.
    TKLR_AvailableDatabaseConnection::SetExtAttribute(name, value);
    const QString n = name.toUpper();
    if (n == QLatin1String("DIALECT")) {
        bool ok = false;
        const int dialect = value.trimmed().toInt(&ok);
        // " 1 " sets dialect 1, while "abc" or an empty value leaves the present dialect alone.
        if (ok) SQLDialect = dialect;
    } else if (n == QLatin1String("DBFILE")) {
        // The member is written directly instead of through SetDBFile, because the single
        // ClearHintProps at the end serves all branches.
        m_dbFile = value;
    } else if (n == QLatin1String("ROLE")) {
        Role = value;
    } else if (n == QLatin1String("CHARSET")) {
        m_charset = value;
    }
    this->ClearHintProps();
}

template <class K>
void TDatabaseRegistrationT<K>::SetConnectionParams(TKLR_Connection* connection, TKLR_ServerRegistration* server) {
    connection->SetSQLDialect(SQLDialect);
    // The protocol goes over as the stored text, empty when no server is bound or the attribute is
    // missing; no default is filled in here.
    connection->SetProtocol(server ? server->Attributes.Values(QStringLiteral("PROTOCOL")) : QString());
    connection->GetParams().SetValue(QStringLiteral("CHARACTER_SET"), m_charset);
    connection->GetParams().SetValue(QStringLiteral("SQLROLE"), Role);
}

template <class K>
bool TDatabaseRegistrationT<K>::LoginNeeded() {
    // A password at hand, or a login kept for the session, settles the question before the server
    // is looked at.
    if (!this->Password.isEmpty() || this->SessionLoginKept) return false;
    // The cast gives nil for an unbound registration and for a server that doesn't offer the
    // family's facts. Both then count as needing a login, as does any protocol other than 0.
    auto* facts = dynamic_cast<TIBFServerFacts*>(this->GetServerRegistration());
    return !(facts && facts->Protocol() == 0);
}

// ---- TServerRegistrationT

template <class K>
int TServerRegistrationT<K>::Protocol() const {
    bool ok = false;
    const int p = this->Attributes.Values(QStringLiteral("PROTOCOL")).trimmed().toInt(&ok);
    // An empty value or "tcp" gives 2, " 0 " gives 0. The number is not checked against the known
    // range, so callers can receive other values too.
    return ok ? p : 2;
}

template <class K>
QList<TIBFDatabaseTarget> TServerRegistrationT<K>::DatabaseTargets() {
    QList<TIBFDatabaseTarget> targets;
    for (Registration* d : RegisteredDatabases()) targets.append(IBFDatabaseTargetOf(d));
    return targets;
}

template <class K>
IKLR_User* TServerRegistrationT<K>::NewServerUser(const TIBServerUser& user) {
    // The user is started with New, as a fresh object, while the users listed by DoGetServerUsers
    // are started with Loading.
    auto* u = new typename K::User;
    u->New();
    u->SetName(user.UserName);
    u->SetFirstName(user.FirstName);
    u->SetLastName(user.LastName);
    u->SetMiddleName(user.MiddleName);
    u->Loaded();
    return static_cast<IKLR_User*>(u);
}

template <class K>
bool TServerRegistrationT<K>::IsClassic() const {
    // The comparison is case-sensitive, and a missing or different value counts as SuperServer.
    // DoGetServerUsers picks its way of reading the users by this answer.
    return this->Attributes.Values(QStringLiteral("ARCHITECTURE")) == QLatin1String("CLASSIC");
}

template <class K>
void TServerRegistrationT<K>::FillHintProps(KStringList& hintProps) {
    hintProps.Add(QStringLiteral("Server=") + this->Host);
    hintProps.Add(QStringLiteral("Alias=") + this->Alias);
    hintProps.Add(QStringLiteral("User=") + this->UserName);
    // Uses the number from Protocol() and not the raw attribute, so a server without one is shown
    // with the default protocol.
    hintProps.Add(QStringLiteral("Protocol=") + IBProtocolName(Protocol()));
    hintProps.Add(QStringLiteral("Architecture=") + (IsClassic() ? QStringLiteral("Classic") : QStringLiteral("SuperServer")));
}

// Tries three sources in turn: the lent source if one is set, the security service for a
// SuperServer, and otherwise a direct connection to the security database. All three add their
// users through the same helper.
template <class K>
void TServerRegistrationT<K>::DoGetServerUsers(TKLR_InterfaceList* list) {
    using User = typename K::User;
    const QString sysdba = this->Attributes.Values(QStringLiteral("SYSDBAPASSWORD"));
    // A given SYSDBA password replaces user name and password together in both logins below;
    // without one the registration's own pair is used. Mixing the two would send a password that
    // belongs to another user.
    const QString decoded = sysdba.isEmpty() ? QString() : QString::fromUtf8(DecodePassword(sysdba.toLatin1()));
    // Mind the order of the parameters: first, middle, last name. The setters run between Loading
    // and Loaded, so the values count as loaded data and not as edits.
    auto addUser = [list](const QString& name, const QString& first, const QString& middle, const QString& last) {
        auto* user = new User;
        user->Loading();
        user->SetName(name);
        user->SetFirstName(first);
        user->SetMiddleName(middle);
        user->SetLastName(last);
        list->Add(static_cast<IKLR_User*>(user));
        user->Loaded();
    };
    // Comes before any login is built, so that a lent service spares the user a second prompt.
    if (m_usersSource) {
        for (const TIBServerUser& u : m_usersSource()) addUser(u.UserName, u.FirstName, u.MiddleName, u.LastName);
        return;
    }
    if (!IsClassic()) {
        TIBServiceLogin login;
        login.ServerName = this->Host;
        login.Protocol = Protocol();
        // A SYSDBA password scrambled from the empty text counts as not given
        login.UserName = decoded.isEmpty() ? this->UserName : QStringLiteral("SYSDBA");
        login.Password = decoded.isEmpty() ? this->Password : decoded;
        const QList<TIBServerUser> users =
            IBFetchServerUsers(login, [](const QString& message) { Prompter().MessageDlg(message, mtError, mbOK); });
        for (const TIBServerUser& u : users) addUser(u.UserName, u.FirstName, u.MiddleName, u.LastName);
        return;
    }
    const QString isc4 = this->Attributes.Values(QStringLiteral("ISC4"));
    if (isc4.isEmpty())
        throw Exception(QStringLiteral("Unable to get user names from Classic server - no security database position entered."));
    std::unique_ptr<TKLR_Connection> connection(KLR_GetConnection(this->ServerType));
    if (!connection) throw Exception(QString::fromLatin1(K::Values().NoConnectionText));
    connection->SetServerName(this->Host);
    connection->SetDatabaseName(isc4);
    connection->SetUserName(decoded.isEmpty() ? this->UserName : QStringLiteral("SYSDBA"));
    connection->SetPassword(decoded.isEmpty() ? this->Password : decoded);
    const QString protocol = this->Attributes.Values(QStringLiteral("PROTOCOL"));
    // The same default as in Protocol(), given as text because the connection takes the protocol
    // as a string.
    connection->SetProtocol(protocol.isEmpty() ? QStringLiteral("2") : protocol);
    connection->Connect();
    std::unique_ptr<TKLR_Transaction> transaction(connection->NewTransaction());
    // Declared after the transaction and the connection, so that an exception destroys the cursor
    // first, then the transaction and last the connection. The resets at the end of the method
    // keep the same order before disconnecting.
    std::unique_ptr<TKLR_Cursor> cursor(connection->NewCursor(QStringLiteral("ClassicUsers")));
    cursor->SetTransaction(transaction.get());
    transaction->StartTransaction();
    // The three functions are the reading, the closing and commit after it succeeded, and the
    // cleanup after it failed.
    KLR_ReadCommitted(
        [&] {
            cursor->GetSQL().SetText(QStringLiteral("select USER_NAME, FIRST_NAME, LAST_NAME, MIDDLE_NAME from USERS"));
            cursor->Open();
            while (!cursor->GetEof()) {
                // The columns are fetched by name, so their order in the query doesn't matter,
                // although it differs from the helper's parameters. Trimming removes the blanks
                // that pad fixed-length columns.
                addUser(cursor->GetFieldAsStringByName(QStringLiteral("USER_NAME")).trimmed(),
                        cursor->GetFieldAsStringByName(QStringLiteral("FIRST_NAME")).trimmed(),
                        cursor->GetFieldAsStringByName(QStringLiteral("MIDDLE_NAME")).trimmed(),
                        cursor->GetFieldAsStringByName(QStringLiteral("LAST_NAME")).trimmed());
                cursor->Next();
            }
        },
        [&] {
            cursor->Close();
            transaction->Commit();
        },
        [&] {
            // A failure can strike before the cursor is open or after it was closed, so both
            // states are tested before they are undone.
            if (cursor->GetActive()) cursor->Close();
            if (transaction->GetInTransaction()) transaction->Rollback();
        });
    cursor.reset();
    transaction.reset();
    connection->Disconnect();
}

template <class K>
void TServerRegistrationT<K>::ProcessRestore(TRestoreProject* project) {
    TKLR_ServerRegistration::ProcessRestore(project);
    auto* dm = K::NodeActions();
    // An empty slot means that no part offers the window, and nothing is opened. The static cast
    // relies on the module's server class deriving from this template.
    if (dm->Slots.OpenRestoreProject) dm->Slots.OpenRestoreProject(static_cast<typename K::Server*>(this), project);
}

template <class K>
void TServerRegistrationT<K>::RestoreManagerProjectAdded(TRestoreProject* project) {
    // Only a project with this server's id and connection type concerns this node; the id is
    // compared regardless of case.
    if (!project || project->ServerID().compare(this->ID, Qt::CaseInsensitive) != 0 || project->ConnectionType() != this->ServerType)
        return;
    void* folder = RestoreNode();
    // The folder node may not have been made yet or may be gone from the tree. Nothing is lost
    // then, since RestoreCount and InitFolderChild read the project manager afresh when they are
    // called.
    if (!folder || !this->Tree) return;
    this->Tree->BeginUpdate();
    this->Tree->ReinitChildren(folder);
    this->Tree->EndUpdate();
}

template <class K>
void TServerRegistrationT<K>::TreeDestroyed() {
    TKLR_ServerRegistration::TreeDestroyed();
    // The remembered node belonged to the tree that is going away, so the pointer must not be kept
    // for a later tree.
    m_restoreNode = nullptr;
}

template <class K>
void TServerRegistrationT<K>::AfterRegistration() {
    TKLR_ServerRegistration::AfterRegistration();
    // "No", "Cancel" and closing the question all end here; the server itself stays registered.
    if (Prompter().MessageDlg(QStringLiteral("Do you want to register a database at this server?"), mtConfirmation,
                              mbYesNoCancel) != mrYes)
        return;
    auto* dm = K::NodeActions();
    // The action is shared by all server nodes, so it is aimed at this server before it is
    // triggered. The guard resets the target afterwards, also when the wizard raises; otherwise
    // later uses of the action would still go to this server.
    dm->SetTarget(dm->aDBRegister, static_cast<typename K::Server*>(this));
    const auto clear = qScopeGuard([dm] { dm->SetTarget(dm->aDBRegister, nullptr); });
    dm->aDBRegister->trigger();
}

template <class K>
int TServerRegistrationT<K>::RestoreCount() {
    TRestoreProjectManager* m = AssignedRestoreProjectManager();
    // Without a restore project manager the folder simply counts as empty.
    return m ? int(m->ProjectsByServerID(this->ID, this->ServerType).size()) : 0;
}

template <class K>
std::span<const TKLR_ServerFolder> TServerRegistrationT<K>::Folders() const {
    return ibf_registration::kFolders;
}

template <class K>
QAction* TServerRegistrationT<K>::FolderDefault(int index) {
    auto* dm = K::NodeActions();
    // The entries follow the order of kFolders, so a change there must be made here too. "Server
    // Administration" at index 4 has no default action.
    QAction* defaults[5] = {dm->aDBRegister, dm->aServerBackupProjects, dm->aServerRestoreProjects, dm->aServerUserManager,
                            nullptr};
    return index >= 0 && index < 5 ? defaults[index] : nullptr;
}

template <class K>
void TServerRegistrationT<K>::FolderMade(int index, void* node) {
    // Index 2 is "Restore" in kFolders. RestoreManagerProjectAdded needs this node later to
    // refresh its children.
    if (index == 2) m_restoreNode = node;
}

template <class K>
void TServerRegistrationT<K>::InitFolderChild(int folder, int index, TEMNode& data) {
    auto* dm = K::NodeActions();
    // The folder numbers are indexes into kFolders: 2 is "Restore", 4 is "Server Administration".
    if (folder == 2) {
        data.Ref2 = this;
        data.ImageIndex = 208;
        if (TRestoreProjectManager* m = AssignedRestoreProjectManager()) {
            const auto projects = m->ProjectsByServerID(this->ID, this->ServerType);
            // The projects are fetched anew for each node and may have changed since they were
            // counted. An index past the end leaves the node with its server and image but no
            // project or caption.
            if (index >= 0 && index < int(projects.size())) {
                data.Ref1 = projects[size_t(index)];
                data.Text1 = projects[size_t(index)]->ProjectName();
            }
        }
    } else if (folder == 4) {
        data.Ref2 = this;
        data.Ref3 = dm->pmServer;
        if (index == 0) {
            data.Text1 = QStringLiteral("Server Log");
            data.ImageIndex = 199;
            data.DefaultAction = dm->aServerLog;
        } else if (index == 1) {
            data.Text1 = QStringLiteral("Connections");
            data.ImageIndex = 226;
            data.DefaultAction = dm->aServerConnections;
        }
        // Double-clicking does the same as the default action. The test keeps an index without an
        // action of its own from getting a handler.
        if (data.DefaultAction) data.DblClickAction = KLR_RunsAction(data.DefaultAction);
    }
}

template <class K>
int TServerRegistrationT<K>::FolderChildCount(int folder) {
    if (folder == 2) return RestoreCount();
    // The 2 stands for the "Server Log" and "Connections" nodes that InitFolderChild fills; a
    // further node has to be added in both methods.
    return folder == 4 ? 2 : 0;
}

// ---- TDatabaseSessionT

template <class K>
bool TDatabaseSessionT<K>::GetSupportsDBNavRootNode(int kind) {
    return kind == 1 || kind == 10 || kind == 20 || kind == 30;
}

template <class K>
int TDatabaseSessionT<K>::GetDBNavChildCount(int level, int index) {
    // The maintenance folder is there in any case; the second child is the "Activity" folder.
    if (level == 0) return HasActivity() ? 2 : 1;
    if (level == 1) {
        // Equals the length of kMaintenance and of the action array in InitDBNavNode; the three
        // must change together.
        if (index == 0) return 6;
        if (index == 1) return K::Values().ActivityFolder ? ActivityCount() : 4;
        return K::Values().ActivityFolder ? 0 : 10;
    }
    return 0;
}

template <class K>
void TDatabaseSessionT<K>::InitDBNavNode(int level, int folderIndex, int index, TNavNode& node, int& initialStates) {
    if (level == 1) {
        InitNavNode(node);
        if (index == 0) {
            this->InitMaintenanceFolder(node);
        } else if (index == 1 && K::Values().ActivityFolder) {
            node.Caption = QStringLiteral("Activity");
            node.ImageIndex = 166;
        }
        // Folders leave before the last line of the method, which would take the mark for having
        // children away from them.
        return;
    }
    if (level != 2) return;
    auto* dm = K::NodeActions();
    if (folderIndex == 0) {
        if (index < 0 || index >= 6) return;
        // Runs parallel to kMaintenance: index 3 takes the caption "Perform Sweep" from there and
        // aDBNavSweep from here. The range was checked above, as both arrays are read without a
        // further test.
        QAction* actions[] = {dm->aDBNavDBProperties, dm->aDBNavDBStats,  dm->aDBNavBackup,
                              dm->aDBNavSweep,        dm->aDBNavShutdown, dm->aDBNavRestart};
        node.Caption = QLatin1String(ibf_registration::kMaintenance[index].Caption);
        node.ImageIndex = ibf_registration::kMaintenance[index].Image;
        node.Action = actions[index];
        node.IsAction = true;
        node.NodeType = ntActionRelated;
    } else if (folderIndex == 1 && K::Values().ActivityFolder) {
        // The nodes asked for are limited by ActivityCount: a module that answers 2 shows
        // connected users and active statements, the first two of this order.
        QAction* actions[] = {dm->aDBNavManConnectedUsers, dm->aDBNavManActiveStatements, dm->aDBNavManPerformance,
                              dm->aDBNavManMemory};
        if (index < 0 || index >= 4) return;
        this->AssignAction(node, actions[index]);
    }
    // An action node is a leaf, so the children bit is cleared while the other state bits stay as
    // the caller set them.
    initialStates &= ~TKLR_RegisteredSession::HasChildrenState;
}

template <class K>
bool TDatabaseSessionT<K>::HasActivity() {
    // A session without a schema, or a schema without options, counts as having no activity
    // folder.
    IKLR_Schema* schema = this->GetDefaultSchema();
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsGeneralFeature(feManagementItems);
}

// ---- TDatabaseFilesT

template <class K>
bool TDatabaseFilesT<K>::SupportsObjectType(TKLR_ObjectType objectType) {
    return objectType == otDataFile || objectType == otShadowFile;
}

// Makes an empty new file object already tied to this database. The shadow class derives from the
// file class, so one pointer serves both kinds. Any other object type raises.
template <class K>
IKLR_DatabaseObject* TDatabaseFilesT<K>::CreateDatabaseObject(TKLR_ObjectType objectType) {
    typename K::File* file = nullptr;
    if (objectType == otDataFile)
        file = new typename K::File;
    else if (objectType == otShadowFile)
        file = new typename K::ShadowFile;
    else
        throw Exception(QStringLiteral("Object type not handled in %1.CreateDatabaseObject")
                            .arg(QLatin1String(K::Values().DatabaseClassName)));
    file->SetDatabase(this);
    file->New();
    return file;
}

template <class K>
QString TDatabaseFilesT<K>::FilesSQL() {
    // ReadFiles reads these columns by position: 0 name, 1 start page, 2 sequence, 3 length, 4
    // shadow number. Reordering the select list means changing the indexes there.
    return QStringLiteral(
        "select rdb$file_name, \r\n"
        "       rdb$file_start,\r\n"
        "       rdb$file_sequence,\r\n"
        "       rdb$file_length, rdb$shadow_number\r\n"
        "from rdb$files\r\n"
        "order by rdb$file_sequence");
}

template <class K>
void TDatabaseFilesT<K>::DoGetDataFiles() {
    TKLR_Database::DoGetDataFiles();
    // RDB$FILES lists secondary and shadow files but not the primary one. That entry is therefore
    // made by hand from the connection's database name and added first, ahead of the rows read
    // below.
    auto* primary = dynamic_cast<typename K::File*>(CreateDatabaseObject(otDataFile));
    TKLR_Connection* connection = GetSession() ? GetSession()->GetConnection() : nullptr;
    primary->SetFilename(connection ? connection->GetDatabaseName() : QString());
    List(lkDataFiles)->Add(static_cast<IKLR_DataFile*>(primary));
    ReadFiles(false);
}

template <class K>
void TDatabaseFilesT<K>::DoGetShadowFiles() {
    TKLR_Database::DoGetShadowFiles();
    ReadFiles(true);
}

// Both lists run the same query over all rows and keep the half they want, so data files and
// shadows are told apart here and not in the SQL.
template <class K>
void TDatabaseFilesT<K>::ReadFiles(bool shadows) {
    using File = typename K::File;
    using ShadowFile = typename K::ShadowFile;
    TKLR_Cursor* q = GetQ();
    KLR_ReadCommitted(
        [&] {
            q->GetSQL().SetText(FilesSQL());
            q->Open();
            while (!q->GetEof()) {
                // A null or 0 shadow number marks a data file; 1 or more marks a file of that
                // shadow set. The null test comes first so that the number is read only when there
                // is one.
                const bool isShadow = !q->FieldIsNull(4) && q->GetFieldAsInteger(4) > 0;
                if (isShadow == shadows) {
                    File* file = shadows ? new ShadowFile : new File;
                    file->SetDatabase(this);
                    // The values are set between Loading and Loaded, like those of the server
                    // users, and the file joins its list before it is declared loaded.
                    file->Loading();
                    file->SetFilename(q->GetFieldAsString(0).trimmed());
                    file->SetFileSequence(q->GetFieldAsInteger(2));
                    file->SetStartingPage(q->GetFieldAsInteger(1));
                    file->SetFileLength(q->GetFieldAsInteger(3));
                    if (shadows)
                        List(lkShadowFiles)->Add(static_cast<IKLR_ShadowFile*>(static_cast<ShadowFile*>(file)));
                    else
                        List(lkDataFiles)->Add(static_cast<IKLR_DataFile*>(file));
                    file->Loaded();
                }
                // Stands outside the condition: a row of the other kind must be stepped over as
                // well, or the loop would never end.
                q->Next();
            }
        },
        [this] { CloseAndCommit(); },
        [this] { CloseAndRollback(); });
}
