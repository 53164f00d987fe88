/*
 * Sends a server one FLUSH statement, chosen by a task that indexes a fixed table of statement
 * words and captions. The variant for a registration gets a connection from it, passes that to the
 * variant for a connection and disconnects afterwards, whether the flush ran or failed. Errors of
 * the flush reach the caller.
 */
#include "uMySQLServerMaintenance.h"

#include <memory>

#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uMySQLServerRegistration.h"

namespace {

struct TFlushRow {
    const char* Text;
    const char* Caption;
};

// The task's number is the index, so the rows must keep the order of TMyFlushTask; a row left out
// at the end would compile and leave null texts.
constexpr TFlushRow kFlushRows[kMyFlushTaskCount] = {
    {"DES_KEY_FILE", "DES Keys"},     {"HOSTS", "Hosts"},   {"LOGS", "Logs"},
    {"PRIVILEGES", "Privileges"},     {"QUERY CACHE", "Query Cache"},
    {"STATUS", "Status"},             {"TABLES", "Tables"}, {"TABLES WITH READ LOCK", "Tables With Read Lock"},
    {"USER_RESOURCES", "User Resources"},
};

const TFlushRow& Row(TMyFlushTask task) {
    if (int(task) < 0 || int(task) >= kMyFlushTaskCount) throw Exception(QStringLiteral("Unknown flush task %1.").arg(int(task)));
    return kFlushRows[int(task)];
}

}  // namespace

QString MyFlushText(TMyFlushTask task) { return QLatin1String(Row(task).Text); }

QString MyFlushCaption(TMyFlushTask task) { return QLatin1String(Row(task).Caption); }

void MySQL_Flush(TKLR_Connection* connection, TMyFlushTask task) {
    if (!connection) throw Exception(QStringLiteral("MySQL_Flush needs a connection."));
    // Built before connecting, so an unknown task throws without a connection being opened.
    const QString statement = QStringLiteral("FLUSH ") + MyFlushText(task);
    if (!connection->GetConnected()) connection->Connect();
    connection->ExecuteDirect(statement);
}

void MySQL_Flush(TKLR_ServerRegistration* registration, TMyFlushTask task) {
    auto* server = dynamic_cast<TMySQLServerRegistration*>(registration);
    if (!server) throw Exception(QStringLiteral("MySQL_Flush expects a MySQL server registration."));
    std::unique_ptr<TKLR_Connection> connection(server->GetServerConnection());
    try {
        MySQL_Flush(connection.get(), task);
    } catch (...) {
        // An error from disconnecting is dropped here, so that the caller gets the flush's own
        // error.
        try {
            if (connection->GetConnected()) connection->Disconnect();
        } catch (const std::exception&) {
        }
        throw;
    }
    try {
        if (connection->GetConnected()) connection->Disconnect();
    } catch (const std::exception&) {
        // the flush ran; a failing disconnect changes nothing of it
    }
}
