// A SQL Server that does not run here, answered by the replay library from a scenario file of
// tests/klro_mssql/data, and a schema of the module on a connection to it.
#pragma once

#include <memory>

#include "KlrReplay.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uMSSQLSchema.h"

namespace mstest {

struct FreeSchema {
    void operator()(TMSSQLSchema* s) const { FreeObject(s); }
};
using SchemaPtr = std::unique_ptr<TMSSQLSchema, FreeSchema>;

// The schema with its metadata cursor in reach
class TOpenSchema : public TMSSQLSchema {
public:
    using TMSSQLSchema::Getq;
};

struct TReplayedServer {
    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;

    // The scenario below tests/ ("klro_mssql/data/ms2000.replay"); the connection made to the
    // database and connected; `version` (when given) replaces the scenario's version text
    explicit TReplayedServer(const QString& scenario, const QString& database = QStringLiteral("shop"),
                             const QString* version = nullptr) {
        replay = klrreplay::KReplay::Install(ctMSSQL);
        replay->Load(scenario);
        if (version) replay->SetServerVersion(*version);
        connection.reset(KLR_GetConnection(ctMSSQL));
        connection->SetDatabaseName(database);
        connection->Connect();
        replay->ClearLog();
    }
    // A schema of the module, named (as a session names a 2005 schema) or not, on the connection
    template <class S = TMSSQLSchema>
    std::unique_ptr<S, FreeSchema> Schema(const QString& name = QString()) {
        std::unique_ptr<S, FreeSchema> s(new S);
        if (!name.isEmpty()) s->SetName(name);
        s->SetConnection(connection.get());
        return s;
    }
    ~TReplayedServer() { connection.reset(); }
};

inline QString Scenario(const char* file) { return QStringLiteral("klro_mssql/data/") + QLatin1String(file); }

}  // namespace mstest
