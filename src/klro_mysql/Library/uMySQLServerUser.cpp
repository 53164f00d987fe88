/*
 * Models one MySQL server account and writes the SQL that creates, changes or drops it. The
 * account keeps its current state beside the state last loaded, and the records of its privileges
 * by database keep the same pair, so that ExtractDDL can write just the differences or, without
 * meoModified, a complete script. Those database records are read from mysql.db when a database is
 * first asked for, over a connection opened for that one read. The account server given as
 * registration supplies the version, the database names and the connections, and the version
 * decides which privileges and which statements are used.
 */
#include "uMySQLServerUser.h"

#include "uKLR_Connection.h"
#include "uKLR_DDLList.h"
#include "uKLR_ModelRecord.h"
#include "uKLR_PasswordMask.h"
#include "uKLR_Statement.h"
#include "uMySQLGrantee.h"
#include "uMySQLObject.h"

// The texts stand in the order of TMyServerUserPrivilege, because GetPrivString uses the enum
// value as the index. A privilege added to one must be added at the same place in the other, or
// the SQL would grant a different right.
const std::array<const char*, kMyServerUserPrivilegeCount> MyServerUserPrivilegeTexts = {
    "SELECT", "INSERT", "UPDATE", "DELETE", "EXECUTE", "LOCK TABLES", "ALTER", "CREATE", "CREATE TEMPORARY TABLES",
    "DROP", "INDEX", "FILE", "REFERENCES", "REPLICATION CLIENT", "REPLICATION SLAVE", "RELOAD", "PROCESS",
    "SHOW DATABASES", "SHUTDOWN", "SUPER", "CREATE VIEW", "SHOW VIEW", "CREATE ROUTINE", "ALTER ROUTINE",
    "CREATE USER", "USAGE"};

// Instantiates the account base template here for this state type, so its members are compiled in
// this unit.
template class klrmodel::TUserT<klrmodel::TStatefulT<TKLR_BaseObject, TMyAccountState>, TMySQLModule>;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

QString Backquoted(const QString& part) { return MySQLBackquotedName(part); }

// The columns of `mysql.db` and their privileges; from Create_view_priv on only where the table
// has the 5.0 columns
struct TDBColumn {
    // The name of the column as mysql.db spells it, used for the lookup in the cursor.
    const char* Column;
    TMyServerUserPrivilege Privilege;
};
// The order matters: the columns every supported table has come first and the 5.0 ones last, since
// the reading loop stops at kFirstDB5Column on an older table.
constexpr TDBColumn kDBColumns[] = {
    {"Select_priv", mupSelect},           {"Insert_priv", mupInsert},
    {"Update_priv", mupUpdate},           {"Delete_priv", mupDelete},
    {"Create_priv", mupCreate},           {"Drop_priv", mupDrop},
    {"References_priv", mupReferences},   {"Index_priv", mupIndex},
    {"Alter_priv", mupAlter},             {"Create_tmp_table_priv", mupCreateTemporaryTables},
    {"Lock_tables_priv", mupLockTables},  {"Create_view_priv", mupCreateView},
    {"Show_view_priv", mupShowView},      {"Create_routine_priv", mupCreateRoutine},
    {"Alter_routine_priv", mupAlterRoutine}, {"Execute_priv", mupExecute},
};
// The index of Create_view_priv, counted from 0. Entries 0 to 10 are read from every table,
// entries 11 to 15 only from one with the 5.0 columns. It must move when a column is inserted
// before that point.
constexpr int kFirstDB5Column = 11;

}  // namespace

// User and host are quoted apart, giving `bob`@`%`. Quoted as one name, MySQL would take the whole
// text for the user.
QString MyAccountNameString(const QString& user, const QString& host) {
    return Backquoted(user) + QLatin1Char('@') + Backquoted(host);
}

TMySQLServerUser::TMySQLServerUser() = default;

// The registration is kept as a plain pointer that the destructor does not delete, so it has to
// outlive the account. It may be null: the version is then unknown and no database privileges are
// read.
TMySQLServerUser::TMySQLServerUser(TMyAccountServer* registration) : m_registration(registration) {}

TMySQLServerUser::~TMySQLServerUser() {
    ClearDBPrivileges();
    // The items were made with new in AddDDLItem and are freed through the list before the list
    // itself goes.
    if (m_ddl) m_ddl->FreeItems();
    m_grantee.reset();
}

IInterface* TMySQLServerUser::QueryInterfaceObject(const TGUID& iid) {
    // The grantee is a separate object held by the account. Every other interface is answered with
    // the account itself.
    if (iid == IKLR_Grantee::IID) return GetGrantee();
    return this;
}

void TMySQLServerUser::SetSchema(IKLR_Schema* schema) {
    m_schema = schema;
    // The grantee was built with the former schema, so it is dropped and made anew on the next
    // request. A pointer obtained from GetGrantee before this call is no longer valid.
    m_grantee.reset();
}

// Created on first use and owned by the account. It gets the name in the unquoted form bob@%,
// unlike GetNameString, which quotes for SQL.
IKLR_Grantee* TMySQLServerUser::GetGrantee() {
    if (!m_grantee)
        m_grantee = std::make_unique<TMySQLGranteeImpl>(m_schema, GetName() + QLatin1Char('@') + m_s.Host, gtServerUser, true);
    return m_grantee.get();
}

void TMySQLServerUser::SetPrivileges(uint64_t value) {
    // Only the current state changes. The saved state stays, and ExtractDDL finds the granted and
    // revoked rights by comparing the two.
    klrmodel::SetAndTell(*this, m_s.Privileges, TMyServerUserPrivileges::FromBits(value));
}

void TMySQLServerUser::SetDBPrivileges(const QString& database, uint64_t value) {
    // The record is fetched before it is changed, which on first use reads the entry from the
    // server. The loaded values are thus in place as the baseline before the new ones overwrite
    // the current set.
    GetPrivilegesForDB(database)->Privileges = TMyServerUserPrivileges::FromBits(value);
}

void TMySQLServerUser::SetDBWithGrantOption(const QString& database, bool value) {
    GetPrivilegesForDB(database)->WithGrantOption = value;
}

TMyVersion TMySQLServerUser::Version() { return m_registration ? m_registration->GetServerVersion() : klrmy::vUnknown; }

bool TMySQLServerUser::NewerThan51() { return m_registration && m_registration->NewerThan51(); }

QString TMySQLServerUser::GetNameString() { return MyAccountNameString(GetName(), m_s.Host); }

// Lists the privileges in the order of the enum, whatever order they were set in: DROP and SELECT
// give "SELECT, DROP". An empty set gives an empty text, for which the callers have to put USAGE
// or write no statement.
QString TMySQLServerUser::GetPrivString(TMyServerUserPrivileges privileges, bool databaseLevel) {
    if (Version() < klrmy::v50x) {
        // A server before 5.0 does not know these privileges and would reject the whole statement
        // for one of them. EXECUTE is left out there at database level only and stays at the
        // global level.
        privileges -= MYSQL5_DATABASE_PRIVILEGES;
        if (databaseLevel) privileges -= mupExecute;
    }
    QStringList texts;
    for (int i = 0; i < kMyServerUserPrivilegeCount; ++i)
        if (privileges.Contains(TMyServerUserPrivilege(i))) texts << QLatin1String(MyServerUserPrivilegeTexts[size_t(i)]);
    return texts.join(QStringLiteral(", "));
}

// Builds the WITH clause from the grant option and the hourly limits. The grant option appears
// whenever it is on, while a limit appears only if it differs from the saved one. With the option
// on and MaxQueries raised from 0 to 100 the result is "WITH GRANT OPTION", a line break, five
// spaces and "MAX_QUERIES_PER_HOUR 100".
QString TMySQLServerUser::GetOptionString() {
    QString result = m_s.WithGrantOption ? QStringLiteral("WITH GRANT OPTION") : QString();
    const auto add = [&](const char* word, int value, int loaded) {
        // The test is against the loaded value, not against zero: lowering a limit from 100 to 0
        // must still be written, because 0 is how MySQL lifts it.
        if (value == loaded) return;
        // The word WITH may stand only once in the clause, so just the first part brings it and
        // later parts are lined up beneath.
        if (result.isEmpty()) result = QStringLiteral("WITH ");
        else result += kCRLF + QStringLiteral("     ");
        result += QLatin1String(word) + QLatin1Char(' ') + QString::number(value);
    };
    add("MAX_QUERIES_PER_HOUR", m_s.MaxQueries, m_saved.MaxQueries);
    add("MAX_UPDATES_PER_HOUR", m_s.MaxUpdates, m_saved.MaxUpdates);
    add("MAX_CONNECTIONS_PER_HOUR", m_s.MaxConnections, m_saved.MaxConnections);
    return result;
}

// Returns the record for a database, compared without regard to case, and reads it from the server
// if there is none yet. The result is never null. The records are allocated one by one, so a
// pointer stays valid when the vector grows, until the records are cleared.
TDBPrivileges* TMySQLServerUser::GetPrivilegesForDB(const QString& database) {
    for (const auto& r : m_dbPrivileges)
        if (r->DatabaseName.compare(database, Qt::CaseInsensitive) == 0) return r.get();
    auto record = std::make_unique<TDBPrivileges>();
    record->DatabaseName = database;
    LoadPrivilegesForDB(*record);
    m_dbPrivileges.push_back(std::move(record));
    return m_dbPrivileges.back().get();
}

void TMySQLServerUser::LoadPrivilegesForDB(TDBPrivileges& record) {
    // "No entry" is a value of its own and differs from an entry with an empty set. ExtractDDL
    // depends on the difference to choose between REVOKE ALL, GRANT USAGE and no statement.
    record.Privileges = NO_PRIVILEGES_DEFINED;
    record.WithGrantOption = false;
    // A new account has no row on the server yet, and without a registration there is nothing to
    // connect to. Both count as no entry.
    if (!IsNew() && m_registration) {
        // Declared outside the try block so that the connection can still be closed below after a
        // failed query. This method owns it and deletes it on leaving.
        std::unique_ptr<TKLR_Connection> connection;
        try {
            connection.reset(m_registration->GetServerConnection());
            connection->Connect();
            std::unique_ptr<TKLR_Cursor> q(connection->NewCursor(QStringLiteral("TMySQLServerUser")));
            q->GetSQL().Add(QStringLiteral("select * from mysql.db "));
            // 4.0 knows neither character set introducers nor char(... using ...), nor a mode
            // without backslash escapes
            const bool v40 = Version() < klrmy::v41x && Version() != klrmy::vUnknown;
            // Chooses the quoting function once for both conditions, so that the account and the
            // database name are written in the form this server understands.
            const auto value = v40 ? MySQLStringLiteral : MySQLCatalogueString;
            // The row is found by user and host joined into one text, such as bob@%, and the value
            // on the right has to be joined in the same way.
            q->GetSQL().Add((v40 ? QStringLiteral("where concat(user, '@', host) = ") : QStringLiteral("where concat(user, _utf8 '@', host) = ")) +
                            value(GetName() + QLatin1Char('@') + m_s.Host));
            q->GetSQL().Add(QStringLiteral(" and db = ") + value(record.DatabaseName));
            q->Open();
            if (!q->GetEof()) {
                // This one column tells whether the table has the 5.0 layout. The table itself is
                // asked, not the server version.
                const bool five = q->FieldExists(QStringLiteral("Create_view_priv"));
                TMyServerUserPrivileges privileges;
                for (int i = 0; i < int(std::size(kDBColumns)); ++i) {
                    if (i >= kFirstDB5Column && !five) break;
                    const QString column = QLatin1String(kDBColumns[i].Column);
                    if (q->FieldExists(column) && q->GetFieldAsBooleanByName(column)) privileges += kDBColumns[i].Privilege;
                }
                record.Privileges = privileges;
                record.WithGrantOption = q->GetFieldAsBooleanByName(QStringLiteral("Grant_priv"));
            }
            q->Close();
        } catch (const std::exception&) {
            // the database counts as one without an entry
        }
        try {
            if (connection && connection->GetConnected()) connection->Disconnect();
        } catch (const std::exception&) {
        }
    }
    // Runs on every path, after a failure too, so a fresh record starts without a difference and
    // produces no SQL until it is changed.
    record.LoadedPrivileges = record.Privileges;
    record.LoadedWithGrantOption = record.WithGrantOption;
}

void TMySQLServerUser::Loaded() {
    User::Loaded();
    // The records by database lie outside the account state of the base class, so their baseline
    // is moved here. After this call their current values count as saved.
    for (const auto& r : m_dbPrivileges) {
        r->LoadedPrivileges = r->Privileges;
        r->LoadedWithGrantOption = r->WithGrantOption;
    }
}

IKLR_BaseInterface* TMySQLServerUser::Copy() {
    IKLR_BaseInterface* result = User::Copy();
    // The base class does the copying. A null result, or one of another type, is returned as it
    // came.
    auto* copy = dynamic_cast<TMySQLServerUser*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    copy->m_server = m_server;
    // Without the registration the copy would report an unknown version and could not read
    // privileges by database. The records already read are not carried over here.
    copy->m_registration = m_registration;
    copy->Loaded();
    return result;
}

void TMySQLServerUser::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TKLR_BaseObject::ModifyFromChangedCopy(copy);
    auto* from = dynamic_cast<TMySQLServerUser*>(copy ? copy->GetImplementor() : nullptr);
    // Copying from itself has to stop here: the clearing below would empty the very list that is
    // read next.
    if (!from || from == this) return;
    Loading();
    // The host and the password stay the account's own
    TMyAccountState taken = from->m_s;
    taken.Host = m_s.Host;
    m_s = taken;
    m_dbPrivileges.clear();
    // Each record is duplicated, so that the account and the copy never share one and either can
    // be deleted first.
    for (const auto& r : from->m_dbPrivileges) m_dbPrivileges.push_back(std::make_unique<TDBPrivileges>(*r));
    // Makes the values taken over the new baseline, so that the records by database show no
    // pending change.
    Loaded();
}

// Server 4.0 gets a direct delete from the grant table, later ones DROP USER. The delete compares
// column values, so it uses string literals and not the backquoted account name.
QString TMySQLServerUser::GetDropSQL() {
    if (DropNeedsFlush())
        return QStringLiteral("DELETE FROM mysql.user WHERE User = ") + MySQLStringLiteral(GetName()) +
               QStringLiteral(" AND Host = ") + MySQLStringLiteral(m_s.Host);
    return QStringLiteral("DROP USER ") + GetNameString();
}

// The server keeps the grant tables in memory and does not notice a direct delete by itself. The
// caller has to run FLUSH PRIVILEGES after GetDropSQL when this is true.
bool TMySQLServerUser::DropNeedsFlush() { return Version() == klrmy::v40x; }

TDDLList* TMySQLServerUser::GetDDL() {
    if (!m_ddl) m_ddl = std::make_unique<TDDLList>();
    return m_ddl.get();
}

void TMySQLServerUser::AddDDLItem(const QString& sql, const QString& title) {
    auto* item = new TDDLItem(title, sql);
    // The statement to run keeps the real password, and a masked text is stored for display if the
    // masking changed anything. Statements that carry a password must go through this method to
    // get that text.
    const QString masked = MaskPasswordLiterals(sql, true);
    if (masked != sql) item->DisplaySQL = masked;
    GetDDL()->Add(item);
}

// Empties and refills one list that the account owns. The items of an earlier call are freed, so a
// caller must not keep them across a second call or delete the list.
TDDLList* TMySQLServerUser::ExtractDDL(TMetadataExtractOptions options) {
    GetDDL()->FreeItems();
    const QString term = options.Contains(meoScript) ? QStringLiteral(";") : QString();
    const QString name = GetNameString();
    const QString password = MySQLStringLiteral(GetPassword());
    if (!options.Contains(meoModified)) {
        QString privileges = GetPrivString(m_s.Privileges, false);
        // GRANT needs at least one word before ON, and USAGE stands for an account without global
        // rights.
        if (privileges.isEmpty()) privileges = QStringLiteral("USAGE");
        if (NewerThan51()) {
            // Such servers make no account from a GRANT
            AddDDLItem(QStringLiteral("CREATE USER ") + name + QStringLiteral(" IDENTIFIED BY ") + password + term,
                       QStringLiteral("Create User"));
            AddDDLItem(QStringLiteral("GRANT ") + privileges + QStringLiteral(" ON *.* TO ") + name + kCRLF + GetOptionString() + term,
                       QStringLiteral("Create User"));
        } else {
            AddDDLItem(QStringLiteral("GRANT ") + privileges + QStringLiteral(" ON *.* TO ") + name + QStringLiteral(" IDENTIFIED BY ") +
                           password + kCRLF + GetOptionString() + term,
                       QStringLiteral("Create User"));
        }
        if (m_registration) {
            for (const QString& database : m_registration->GetDatabaseNames()) {
                // Reads the entry of each database not asked for before, with a connection for
                // each, so the complete script may take long on a server with many databases.
                TDBPrivileges* r = GetPrivilegesForDB(database);
                if (r->Privileges == NO_PRIVILEGES_DEFINED) continue;
                AddDDLItem(QStringLiteral("GRANT ") + GetPrivString(r->Privileges, false) + QStringLiteral(" ON ") +
                               Backquoted(r->DatabaseName) + QStringLiteral(".* TO ") + name +
                               (r->WithGrantOption ? QStringLiteral(" WITH GRANT OPTION") : QString()) + term,
                           QStringLiteral("Grant Privileges for Database"));
            }
        }
        AddDDLItem(QStringLiteral("FLUSH PRIVILEGES") + term, QStringLiteral("Flush Privileges"));
        return GetDDL();
    }
    // Handles the loss of the global grant option only. One newly given reaches the server through
    // the clause from GetOptionString further down.
    if (m_saved.WithGrantOption && !m_s.WithGrantOption)
        AddDDLItem(QStringLiteral("REVOKE GRANT OPTION ON *.* FROM ") + name + term, QStringLiteral("Revoke GRANT OPTION"));
    // With SELECT and INSERT saved and SELECT and DROP current, INSERT is revoked here and DROP
    // granted below, while SELECT appears in neither statement.
    const TMyServerUserPrivileges removed = m_saved.Privileges - m_s.Privileges;
    if (!removed.IsEmpty())
        AddDDLItem(QStringLiteral("REVOKE ") + GetPrivString(removed, false) + QStringLiteral(" ON *.* FROM ") + name + term,
                   QStringLiteral("Revoke Rights"));
    const TMyServerUserPrivileges added = m_s.Privileges - m_saved.Privileges;
    if (!added.IsEmpty())
        AddDDLItem(QStringLiteral("GRANT ") + GetPrivString(added, false) + QStringLiteral(" ON *.* TO ") + name + term,
                   QStringLiteral("Grant Rights"));
    if (PasswordChanged()) {
        // Servers newer than 5.1 get the password through ALTER USER. Older ones get it through a
        // GRANT USAGE, which changes no right.
        if (NewerThan51())
            AddDDLItem(QStringLiteral("ALTER USER ") + name + QStringLiteral(" IDENTIFIED BY ") + password + term,
                       QStringLiteral("Modify Password"));
        else
            AddDDLItem(QStringLiteral("GRANT USAGE ON *.* TO ") + name + QStringLiteral(" IDENTIFIED BY ") + password + term,
                       QStringLiteral("Modify Password"));
    }
    const QString limits = GetOptionString();
    if (!limits.isEmpty())
        AddDDLItem(QStringLiteral("GRANT USAGE ON *.* TO ") + name + limits + term, QStringLiteral("Modify Quota"));
    // Only databases that were asked for at some time have a record. The others produce nothing,
    // whatever rights the server holds for them.
    for (const auto& r : m_dbPrivileges) {
        const QString db = Backquoted(r->DatabaseName);
        // The two flags give four cases: entry removed, entry new, entry on both sides, and none
        // on either side. The last two share the final branch.
        const bool hadEntry = r->LoadedPrivileges != NO_PRIVILEGES_DEFINED;
        const bool hasEntry = r->Privileges != NO_PRIVILEGES_DEFINED;
        if (hadEntry && !hasEntry) {
            // REVOKE ALL does not take the grant option away, so that needs a statement of its
            // own.
            if (r->LoadedWithGrantOption)
                AddDDLItem(QStringLiteral("REVOKE GRANT OPTION ON ") + db + QStringLiteral(".* FROM ") + name + term,
                           QStringLiteral("Revoke All for Database"));
            AddDDLItem(QStringLiteral("REVOKE ALL ON ") + db + QStringLiteral(".* FROM ") + name + term,
                       QStringLiteral("Revoke All for Database"));
        } else if (!hadEntry && hasEntry) {
            if (!r->Privileges.IsEmpty())
                AddDDLItem(QStringLiteral("GRANT ") + GetPrivString(r->Privileges, true) + QStringLiteral(" ON ") + db +
                               QStringLiteral(".* TO ") + name + (r->WithGrantOption ? QStringLiteral(" WITH GRANT OPTION") : QString()) +
                               term,
                           QStringLiteral("Grant Privileges for Database"));
            else
                AddDDLItem(QStringLiteral("GRANT USAGE ON ") + db + QStringLiteral(".* TO ") + name + term,
                           QStringLiteral("Grant USAGE to database"));
        } else {
            if (r->LoadedWithGrantOption && !r->WithGrantOption)
                AddDDLItem(QStringLiteral("REVOKE GRANT OPTION ON ") + db + QStringLiteral(".* FROM ") + name + term,
                           QStringLiteral("Revoke GRANT OPTION"));
            // USAGE adds no right and serves to carry the grant option alone.
            if (!r->LoadedWithGrantOption && r->WithGrantOption)
                AddDDLItem(QStringLiteral("GRANT USAGE ON ") + db + QStringLiteral(".* TO ") + name + QStringLiteral(" WITH GRANT OPTION") +
                               term,
                           QStringLiteral("Grant GRANT OPTION"));
            // Both sets are entries here; a missing entry on both sides changes nothing
            if (hadEntry) {
                const TMyServerUserPrivileges dbRemoved = r->LoadedPrivileges - r->Privileges;
                const TMyServerUserPrivileges dbAdded = r->Privileges - r->LoadedPrivileges;
                if (!dbRemoved.IsEmpty())
                    AddDDLItem(QStringLiteral("REVOKE ") + GetPrivString(dbRemoved, true) + QStringLiteral(" ON ") + db +
                                   QStringLiteral(".* FROM ") + name + term,
                               QStringLiteral("Revoke Rights"));
                if (!dbAdded.IsEmpty())
                    AddDDLItem(QStringLiteral("GRANT ") + GetPrivString(dbAdded, true) + QStringLiteral(" ON ") + db +
                                   QStringLiteral(".* TO ") + name + term,
                               QStringLiteral("Grant Rights"));
                // Reached when the last rights of an entry were taken away while the entry itself
                // is to stay.
                if (r->Privileges.IsEmpty() && !r->LoadedPrivileges.IsEmpty())
                    AddDDLItem(QStringLiteral("GRANT USAGE ON ") + db + QStringLiteral(".* TO ") + name + term,
                               QStringLiteral("Grant USAGE to database"));
            }
        }
    }
    // Added even when nothing has changed, so an empty list cannot serve as the sign that there is
    // nothing to save.
    AddDDLItem(QStringLiteral("FLUSH PRIVILEGES") + term, QStringLiteral("Flush Privileges"));
    return GetDDL();
}
