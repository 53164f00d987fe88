// A MySQL account of a registered server (TMySQLServerUser): a user name with the host it may
// connect from, the stored password hash, the global privileges, the grant option, the three
// hourly limits and, read on demand from `mysql.db`, the privileges per database. The server
// registration reads one per row of the server's user table and owns them in its user list; the
// user manager edits copies and new objects and runs the statements ExtractDDL produces.
//
// The password (as the server's user table holds it, and a new one typed in) is the model's user's
// (klrmodel::TUserT): kept without a change mark, not taken by a copy, a new one told from the one
// at the last Loaded (PasswordChanged); the account has no first, middle or last name.
//
// Passwords: the password is a value only of the statements sent. Every DDL item that carries
// one gets a display text with the literal masked (TDDLItem::DisplaySQL); only SQL runs.
//
// The account reaches its server through TMyAccountServer, which the server registration answers
// (the version class, the registered databases, a new server connection). On servers newer than
// 5.1, which refuse GRANT ... IDENTIFIED BY for new accounts, an account is made with CREATE USER
// before its grants and its password changed with ALTER USER. DROP USER drops an account from 4.1
// on, so that its rows in the privilege tables go with it; a 4.0 server gets the delete from its
// user table, after which the caller flushes the privileges (DropNeedsFlush).
//
// IKLR_Grantee is answered by a grantee object (uMySQLGrantee) of the account's current schema,
// made on first request. Binding the account to another schema makes a new one on the next
// request; grantees handed out before stay alive until the account goes, since schemas list them.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_DBObjectsImpl.h"
#include "uKLR_ModelSecurity.h"
#include "uKLR_ModelState.h"
#include "uMySQLModule.h"
#include "uKLR_MyInterfaces.h"
#include "uKLR_Set.h"

class TDDLList;
class TKLR_Connection;
class TMySQLGranteeImpl;

// The privileges of an account, by ordinal; the last one stands for none (written USAGE)
enum TMyServerUserPrivilege : uint8_t {
    mupSelect, mupInsert, mupUpdate, mupDelete, mupExecute, mupLockTables, mupAlter, mupCreate,
    mupCreateTemporaryTables, mupDrop, mupIndex, mupFile, mupReferences, mupReplicationClient,
    mupReplicationSlave, mupReload, mupProcess, mupShowDatabases, mupShutdown, mupSuper, mupCreateView,
    mupShowView, mupCreateRoutine, mupAlterRoutine, mupCreateUser, mupUsage
};
constexpr int kMyServerUserPrivilegeCount = int(mupUsage) + 1;
using TMyServerUserPrivileges = KSet<TMyServerUserPrivilege>;

// The SQL text of each privilege, by ordinal
extern const std::array<const char*, kMyServerUserPrivilegeCount> MyServerUserPrivilegeTexts;

// A database for which the account has no entry
inline constexpr TMyServerUserPrivileges NO_PRIVILEGES_DEFINED{mupUsage};
// The privileges that need a 5.0 server
inline constexpr TMyServerUserPrivileges MYSQL5_DATABASE_PRIVILEGES{mupCreateView, mupShowView, mupCreateRoutine,
                                                                    mupAlterRoutine};
// The fifteen privileges that can be given on a database
inline constexpr TMyServerUserPrivileges ALL_DATABASE_PRIVILEGES{
    mupSelect, mupInsert, mupUpdate, mupDelete, mupExecute, mupLockTables, mupAlter, mupCreate,
    mupCreateTemporaryTables, mupDrop, mupIndex, mupCreateView, mupShowView, mupCreateRoutine, mupAlterRoutine};

// One database's privileges of an account
struct TDBPrivileges {
    TMyServerUserPrivileges LoadedPrivileges;
    TMyServerUserPrivileges Privileges;
    bool LoadedWithGrantOption = false;
    bool WithGrantOption = false;
    QString DatabaseName;
};

// What an account needs of its server's registration
class TMyAccountServer {
public:
    virtual ~TMyAccountServer() = default;
    // The version class; vUnknown while it cannot be learnt
    virtual TMyVersion GetServerVersion() = 0;
    virtual bool NewerThan51() const = 0;
    // The names of the databases registered for the server, in list order
    virtual QStringList GetDatabaseNames() = 0;
    // A new, unconnected connection to the server, owned by the caller
    virtual TKLR_Connection* GetServerConnection() = 0;
};

// `user`@`host`, a backquote inside either doubled
QString MyAccountNameString(const QString& user, const QString& host);

// The account's values the modify statements compare with their state at the last Loaded
struct TMyAccountState {
    QString Host;
    int MaxQueries = 0, MaxUpdates = 0, MaxConnections = 0;
    bool WithGrantOption = false;
    TMyServerUserPrivileges Privileges;
    bool operator==(const TMyAccountState&) const = default;
};

extern template class klrmodel::TUserT<klrmodel::TStatefulT<TKLR_BaseObject, TMyAccountState>, TMySQLModule>;

class TMySQLServerUser : public klrmodel::TUserT<klrmodel::TStatefulT<TKLR_BaseObject, TMyAccountState>, TMySQLModule>,
                         public virtual IKLR_MyUser,
                         public virtual IKLR_ServerObject,
                         public virtual IKLR_Dropable,
                         public virtual IKLR_DDLExtractable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLServerUser)
    TMySQLServerUser();
    explicit TMySQLServerUser(TMyAccountServer* registration);
    ~TMySQLServerUser() override;

    IInterface* QueryInterfaceObject(const TGUID& iid) override;
    IKLR_Schema* GetCurrentSchema() override { return m_schema; }
    TKLR_ObjectType GetObjectType() override { return otServerUser; }
    QString GetName() override { return TKLR_BaseObject::GetName(); }
    TMessageList* SaveMessages() override { return TKLR_BaseObject::SaveMessages(); }

    // Loaded values take the current ones, the database records' too
    void Loaded() override;
    // Host, limits, grant option, privileges, server and registration; no password (a text
    // typed into the copy is a new one) and no database records (read again on demand)
    IKLR_BaseInterface* Copy() override;
    // The name, and the copy's privileges, limits, grant option and database records, so that
    // the listed account shows what the server now holds; the account is loaded afterwards
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;

    // IKLR_MyUser: the global setters mark the account changed when the value differs; the
    // database setters change the database's record (read first) without a mark
    int GetMaxQueriesPerHour() override { return m_s.MaxQueries; }
    void SetMaxQueriesPerHour(int value) override { klrmodel::SetAndTell(*this, m_s.MaxQueries, value); }
    int GetMaxUpdatesPerHour() override { return m_s.MaxUpdates; }
    void SetMaxUpdatesPerHour(int value) override { klrmodel::SetAndTell(*this, m_s.MaxUpdates, value); }
    int GetMaxConnectionsPerHour() override { return m_s.MaxConnections; }
    void SetMaxConnectionsPerHour(int value) override { klrmodel::SetAndTell(*this, m_s.MaxConnections, value); }
    uint64_t GetPrivileges() override { return m_s.Privileges.Bits(); }
    void SetPrivileges(uint64_t value) override;
    bool GetWithGrantOption() override { return m_s.WithGrantOption; }
    void SetWithGrantOption(bool value) override { klrmodel::SetAndTell(*this, m_s.WithGrantOption, value); }
    uint64_t GetDBPrivileges(const QString& database) override { return GetPrivilegesForDB(database)->Privileges.Bits(); }
    void SetDBPrivileges(const QString& database, uint64_t value) override;
    bool GetDBWithGrantOption(const QString& database) override { return GetPrivilegesForDB(database)->WithGrantOption; }
    void SetDBWithGrantOption(const QString& database, bool value) override;
    QString GetHost() override { return m_s.Host; }
    void SetHost(const QString& value) override { klrmodel::SetAndTell(*this, m_s.Host, value); }

    // Typed forms of the sets
    TMyServerUserPrivileges Privileges() const { return m_s.Privileges; }
    void SetPrivilegeSet(TMyServerUserPrivileges value) { SetPrivileges(value.Bits()); }

    // IKLR_ServerObject
    IKLR_Server* GetServer() override { return m_server; }
    void SetServer(IKLR_Server* value) override { m_server = value; }

    // IKLR_Dropable: DROP USER from 4.1 on; the delete from the user table before
    bool GetCanDrop() override { return true; }
    QString GetDropSQL() override;
    // The drop was the delete from the user table: the server needs FLUSH PRIVILEGES after it
    bool DropNeedsFlush();

    // IKLR_DDLExtractable
    TDDLList* GetDDL() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // The schema of the grantee; binding another one makes a new grantee on the next request
    IKLR_Schema* GetSchema() const { return m_schema; }
    void SetSchema(IKLR_Schema* schema);
    IKLR_Grantee* GetGrantee();

    TMyAccountServer* Registration() const { return m_registration; }
    void SetRegistration(TMyAccountServer* value) { m_registration = value; }

    // The parts of the statements
    QString GetNameString();
    QString GetPrivString(TMyServerUserPrivileges privileges, bool databaseLevel);
    QString GetOptionString();
    // The record of a database (names compared in any case), read from the server when the
    // list has none yet (a new account reads nothing)
    TDBPrivileges* GetPrivilegesForDB(const QString& database);
    int DBPrivilegesCount() const { return int(m_dbPrivileges.size()); }
    void ClearDBPrivileges() { m_dbPrivileges.clear(); }

private:
    using User = klrmodel::TUserT<klrmodel::TStatefulT<TKLR_BaseObject, TMyAccountState>, TMySQLModule>;

    void LoadPrivilegesForDB(TDBPrivileges& record);
    TMyVersion Version();
    bool NewerThan51();
    void AddDDLItem(const QString& sql, const QString& title);

    std::vector<std::unique_ptr<TDBPrivileges>> m_dbPrivileges;
    std::unique_ptr<TDDLList> m_ddl;
    std::unique_ptr<TMySQLGranteeImpl> m_grantee;
    std::vector<std::unique_ptr<TMySQLGranteeImpl>> m_retiredGrantees;
    IKLR_Schema* m_schema = nullptr;
    IKLR_Server* m_server = nullptr;
    TMyAccountServer* m_registration = nullptr;
};
