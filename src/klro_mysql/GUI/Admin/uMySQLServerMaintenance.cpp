/*
 * Runs FLUSH commands and plain statement lists on a MySQL server, with the dialogs around a
 * flush. A table indexed by the task supplies both the SQL words and the caption. Work given a
 * registration goes through one helper that makes a connection, runs a callback on it and ends the
 * session whatever happens. The read lock depends on this: it lives only as long as its session,
 * so the dialog that reports it opens inside the callback, while the other results are told after
 * the disconnect.
 */
#include "uMySQLServerMaintenance.h"

#include <functional>
#include <memory>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uMySQLServerRegistration.h"

namespace {

struct TFlushRow {
    const char* Text;
    const char* Caption;
};

// Rows stand in the order of TMyFlushTask, because the task's number is the index. A new task
// needs its row at the same position.
constexpr TFlushRow kFlushRows[kMyFlushTaskCount] = {
    {"DES_KEY_FILE", "DES Keys"},     {"HOSTS", "Hosts"},   {"LOGS", "Logs"},
    {"PRIVILEGES", "Privileges"},     {"QUERY CACHE", "Query Cache"},
    {"STATUS", "Status"},             {"TABLES", "Tables"}, {"TABLES WITH READ LOCK", "Tables With Read Lock"},
    {"USER_RESOURCES", "User Resources"},
};

// Tasks may come from a cast integer, so the range is checked before the table is read; -1 or 9
// raises.
const TFlushRow& Row(TMyFlushTask task) {
    if (int(task) < 0 || int(task) >= kMyFlushTaskCount) throw Exception(QStringLiteral("Unknown flush task %1.").arg(int(task)));
    return kFlushRows[int(task)];
}

}  // namespace

QString MyFlushText(TMyFlushTask task) { return QLatin1String(Row(task).Text); }

QString MyFlushCaption(TMyFlushTask task) { return QLatin1String(Row(task).Caption); }

void MySQL_Flush(TKLR_Connection* connection, TMyFlushTask task) {
    if (!connection) throw Exception(QStringLiteral("MySQL_Flush needs a connection."));
    const QString statement = QStringLiteral("FLUSH ") + MyFlushText(task);
    if (!connection->GetConnected()) connection->Connect();
    connection->ExecuteDirect(statement);
}

namespace {

// Runs `work` on a new server connection of the registration and disconnects it afterwards, also
// when the work fails; a failing disconnect after work done changes nothing of it
void OnServerConnection(TKLR_ServerRegistration* registration, const char* caller,
                        const std::function<void(TKLR_Connection*)>& work) {
    // The cast gives null for a null registration as well as for another server type, so both
    // raise here before a connection is made.
    auto* server = dynamic_cast<TMySQLServerRegistration*>(registration);
    if (!server) throw Exception(QStringLiteral("%1 expects a MySQL server registration.").arg(QLatin1String(caller)));
    std::unique_ptr<TKLR_Connection> connection(server->GetServerConnection());
    // Errors of the disconnect are swallowed so that, on the failure path, the caller gets the
    // error of the work itself.
    const auto disconnect = [&] {
        try {
            if (connection->GetConnected()) connection->Disconnect();
        } catch (const std::exception&) {
        }
    };
    try {
        work(connection.get());
    } catch (...) {
        disconnect();
        throw;
    }
    disconnect();
}

}  // namespace

void MySQL_Flush(TKLR_ServerRegistration* registration, TMyFlushTask task) {
    OnServerConnection(registration, "MySQL_Flush", [task](TKLR_Connection* c) { MySQL_Flush(c, task); });
}

QString MyFlushQuestion(TMyFlushTask task, const QString& server) {
    if (task == ftTablesWithReadLock)
        return QStringLiteral("FLUSH TABLES WITH READ LOCK closes the open tables of the server \"%1\" and locks every table for "
                              "reading: the writes of every other user wait until UNLOCK TABLES or until the session that holds the "
                              "lock ends.\n\nFlush and lock the tables now?")
            .arg(server);
    // Both values go into one arg call, so a "%1" inside the server's caption is not taken for a
    // placeholder.
    return QStringLiteral("Run FLUSH %1 on the server \"%2\"?").arg(MyFlushText(task), server);
}

QString MyFlushDoneText(TMyFlushTask task, const QString& server) {
    if (task == ftTablesWithReadLock)
        return QStringLiteral("FLUSH TABLES WITH READ LOCK done on the server \"%1\". The read lock ended with the session that held "
                              "it: the tables are unlocked again.")
            .arg(server);
    return QStringLiteral("FLUSH %1 done on the server \"%2\".").arg(MyFlushText(task), server);
}

QString MyReadLockHeldText(const QString& server) {
    return QStringLiteral("The tables of the server \"%1\" are flushed and locked for reading. The lock holds until UNLOCK TABLES "
                          "or until this session ends: meanwhile the writes of every other user wait.\n\nOK unlocks the tables "
                          "(UNLOCK TABLES) and ends the session.")
        .arg(server);
}

bool MySQL_FlushAsked(TKLR_ServerRegistration* registration, TMyFlushTask task, QWidget* parent) {
    const QString server = registration ? registration->Alias : QString();
    if (Prompter().MessageDlg(MyFlushQuestion(task, server), task == ftTablesWithReadLock ? mtWarning : mtConfirmation, mbYesNo, parent) !=
        mrYes)
        return false;
    OnServerConnection(registration, "MySQL_Flush", [&](TKLR_Connection* c) {
        {
            // The wait scope ends with this block, before the read lock's message opens.
            const TScreenWaitScope wait;
            MySQL_Flush(c, task);
        }
        if (task != ftTablesWithReadLock) return;
        // The lock is held for as long as this dialog stays open, since the session cannot end
        // before the callback returns.
        Prompter().MessageDlg(MyReadLockHeldText(server), mtWarning, mbOK, parent);
        // If this statement fails, the helper still disconnects, and the end of the session
        // releases the lock.
        c->ExecuteDirect(QStringLiteral("UNLOCK TABLES"));
    });
    if (task != ftTablesWithReadLock) Prompter().MessageDlg(MyFlushDoneText(task, server), mtInformation, mbOK, parent);
    return true;
}

void MySQL_RunStatements(TKLR_ServerRegistration* registration, const QStringList& statements) {
    OnServerConnection(registration, "MySQL_RunStatements", [&](TKLR_Connection* c) {
        c->Connect();
        // Created inside the callback so that it is freed before the helper disconnects and frees
        // the connection.
        std::unique_ptr<TKLR_Statement> statement(KLR_GetStatement(c));
        for (const QString& sql : statements) {
            statement->GetSQL().SetText(sql);
            statement->Execute();
        }
    });
}
