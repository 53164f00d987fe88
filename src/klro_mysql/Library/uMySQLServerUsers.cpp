/*
 * Turns the rows of the server's `user` table into loaded account objects. A constant table pairs
 * privilege columns with privileges, and the reader walks it for each row to build one privilege
 * set. Which of its entries are used is settled once, from the columns the opened cursor turns out
 * to have. Each account is appended to the caller's list first and then filled between Loading and
 * Loaded, so that its values become the state later edits are compared with.
 */
#include "uMySQLServerUsers.h"

#include <iterator>
#include <memory>

#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMySQLServerUser.h"

namespace {

// The privilege columns of the `user` table; from "Create_view_priv" on they exist on 5.0 and later
struct TMyPrivilegeColumn {
    const char* Column;
    TMyServerUserPrivilege Privilege;
};
// The order matters at one place: the entries from index 20 on are skipped as a block when the
// table has no "Create_view_priv". A column that 4.x servers have too belongs before that point.
constexpr TMyPrivilegeColumn kPrivilegeColumns[] = {
    {"Select_priv", mupSelect},
    {"Insert_priv", mupInsert},
    {"Update_priv", mupUpdate},
    {"Delete_priv", mupDelete},
    {"Create_priv", mupCreate},
    {"Drop_priv", mupDrop},
    {"Reload_priv", mupReload},
    {"Shutdown_priv", mupShutdown},
    {"Process_priv", mupProcess},
    {"File_priv", mupFile},
    {"References_priv", mupReferences},
    {"Index_priv", mupIndex},
    {"Alter_priv", mupAlter},
    {"Show_db_priv", mupShowDatabases},
    {"Super_priv", mupSuper},
    {"Create_tmp_table_priv", mupCreateTemporaryTables},
    {"Lock_tables_priv", mupLockTables},
    {"Execute_priv", mupExecute},
    {"Repl_slave_priv", mupReplicationSlave},
    {"Repl_client_priv", mupReplicationClient},
    {"Create_view_priv", mupCreateView},
    {"Show_view_priv", mupShowView},
    {"Create_routine_priv", mupCreateRoutine},
    {"Alter_routine_priv", mupAlterRoutine},
    {"Create_user_priv", mupCreateUser},
};
// Index of "Create_view_priv" above. It has to move along when an entry is inserted before it, or
// a column is asked for that an older table lacks.
constexpr int kFirstViewColumn = 20;

}  // namespace

void MY_ReadServerUsers(TKLR_Connection* connection, TMyAccountServer* registration, IKLR_Server* server,
                        TKLR_InterfaceList* list) {
    // The query below names `user` without its database, so the current database has to be `mysql`
    // first.
    connection->ExecuteDirect(QStringLiteral("use `mysql`"));
    std::unique_ptr<TKLR_Cursor> q(connection->NewCursor(QStringLiteral("server users")));
    q->GetSQL().Add(QStringLiteral("select * "));
    q->GetSQL().Add(QStringLiteral("from user "));
    q->GetSQL().Add(QStringLiteral("order by Host, User "));
    q->Open();
    try {
        const bool fiveColumns = q->FieldExists(QStringLiteral("Create_view_priv"));
        // A role (MariaDB lists them in the same view) is no user
        const bool roles = q->FieldExists(QStringLiteral("is_role"));
        // All 25 entries where the view columns exist, otherwise the first 20.
        const int columns = fiveColumns ? int(std::size(kPrivilegeColumns)) : kFirstViewColumn;
        while (!q->GetEof()) {
            if (roles && q->GetFieldAsBooleanByName(QStringLiteral("is_role"))) {
                q->Next();
                continue;
            }
            auto* user = new TMySQLServerUser(registration);
            // From here the list holds the account, also when reading one of the fields below
            // raises.
            list->Add(static_cast<IKLR_User*>(user));
            user->Loading();
            user->SetServer(server);
            user->SetName(q->GetFieldAsStringByName(QStringLiteral("User")));
            user->SetHost(q->GetFieldAsStringByName(QStringLiteral("Host")));
            user->SetPassword(q->GetFieldAsStringByName(QStringLiteral("password")));
            user->SetWithGrantOption(q->GetFieldAsBooleanByName(QStringLiteral("Grant_priv")));
            user->SetMaxQueriesPerHour(q->GetFieldAsIntegerByName(QStringLiteral("max_questions")));
            user->SetMaxUpdatesPerHour(q->GetFieldAsIntegerByName(QStringLiteral("max_updates")));
            user->SetMaxConnectionsPerHour(q->GetFieldAsIntegerByName(QStringLiteral("max_connections")));
            // Collects the columns that answer true: with only Select_priv and Drop_priv set, the
            // result is {mupSelect, mupDrop}. An account without global privileges gets an empty
            // set, not mupUsage.
            TMyServerUserPrivileges privileges;
            for (int i = 0; i < columns; ++i)
                if (q->GetFieldAsBooleanByName(QLatin1String(kPrivilegeColumns[i].Column)))
                    privileges += kPrivilegeColumns[i].Privilege;
            user->SetPrivilegeSet(privileges);
            user->Loaded();
            q->Next();
        }
    } catch (...) {
        // The cursor is closed on the failing path too, and the error goes on to the caller.
        q->Close();
        throw;
    }
    q->Close();
}
