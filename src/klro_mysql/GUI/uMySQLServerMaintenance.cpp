#include "uMySQLServerMaintenance.h"

#include <functional>
#include <memory>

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
    const QString statement = QStringLiteral("FLUSH ") + MyFlushText(task);
    if (!connection->GetConnected()) connection->Connect();
    connection->ExecuteDirect(statement);
}

namespace {

// Runs `work` on a new server connection of the registration and disconnects it afterwards, also
// when the work fails; a failing disconnect after work done changes nothing of it
void OnServerConnection(TKLR_ServerRegistration* registration, const char* caller,
                        const std::function<void(TKLR_Connection*)>& work) {
    auto* server = dynamic_cast<TMySQLServerRegistration*>(registration);
    if (!server) throw Exception(QStringLiteral("%1 expects a MySQL server registration.").arg(QLatin1String(caller)));
    std::unique_ptr<TKLR_Connection> connection(server->GetServerConnection());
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

void MySQL_RunStatements(TKLR_ServerRegistration* registration, const QStringList& statements) {
    OnServerConnection(registration, "MySQL_RunStatements", [&](TKLR_Connection* c) {
        c->Connect();
        std::unique_ptr<TKLR_Statement> statement(KLR_GetStatement(c));
        for (const QString& sql : statements) {
            statement->GetSQL().SetText(sql);
            statement->Execute();
        }
    });
}
