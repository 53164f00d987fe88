// A NexusDB server that does not run here, answered by the replay library from a scenario file of
// tests/klro_nxdb/fixtures, and a schema of the module on a connection to it.
#pragma once

#include <memory>

#include "KlrReplay.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uNXDBSchema.h"

namespace nxtest {

struct FreeSchema {
    void operator()(TObject* s) const { FreeObject(s); }
};

// The schema with its metadata transaction in reach
class TOpenSchema : public klrnxdb::TNXDBSchema {
public:
    using klrnxdb::TNXDBSchema::Gettrans;
};
using SchemaPtr = std::unique_ptr<TOpenSchema, FreeSchema>;

struct TReplayedServer {
    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;

    // The scenario below tests/ ("klro_nxdb/fixtures/server205.replay"), or none; the connection
    // made to the database and connected, the log emptied
    explicit TReplayedServer(const QString& scenario = QString(), const QString& database = QStringLiteral("sales")) {
        replay = klrreplay::KReplay::Install(ctNexusDB);
        if (!scenario.isEmpty()) replay->Load(scenario);
        connection.reset(KLR_GetConnection(ctNexusDB));
        connection->SetDatabaseName(database);
        connection->Connect();
        replay->ClearLog();
    }
    // A schema of the module on the connection
    SchemaPtr Schema() {
        SchemaPtr s(new TOpenSchema);
        s->SetConnection(connection.get());
        return s;
    }
    ~TReplayedServer() { connection.reset(); }
};

inline QString Scenario(const char* file) { return QStringLiteral("klro_nxdb/fixtures/") + QLatin1String(file); }

}  // namespace nxtest
