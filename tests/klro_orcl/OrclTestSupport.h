// An Oracle server that does not run here, answered by the replay library (connection type
// ctOracle) from a scenario file of tests/klro_orcl/data or from replies given in code, and a
// schema of the module on a connection to it. The connection reports the scenario's version
// text (or the one given), logs in as the user given and names that user as its database, as
// an Oracle connection does.
#pragma once

#include <functional>
#include <memory>

#include "KlrQStringPrint.h"
#include "KlrReplay.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uORCLSchema.h"

namespace orcltest {

// Objects of the database layer are freed through FreeObject
struct FreeTObject {
    void operator()(TObject* o) const { FreeObject(o); }
};
template <class T>
using ObjectPtr = std::unique_ptr<T, FreeTObject>;
using SchemaPtr = ObjectPtr<klrorcl::TOrclSchema>;

// The message an action raises, or "(nothing raised)"
inline QString RaisedText(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

// A loaded object of a test class with a Kind, named, in the schema
template <class T>
ObjectPtr<T> LoadedKind(IKLR_Schema* schema, const QString& name, TKLR_ObjectType kind) {
    ObjectPtr<T> o(new T);
    o->Kind = kind;
    o->SetSchema(schema);
    o->SetName(name);
    o->Loaded();
    return o;
}

// A schema of the module without a connection (version vUnknown)
inline SchemaPtr LooseSchema(const QString& name = QString()) {
    SchemaPtr s(new klrorcl::TOrclSchema);
    if (!name.isEmpty()) s->SetName(name);
    return s;
}

inline QString Scenario(const char* file) { return QStringLiteral("klro_orcl/data/") + QLatin1String(file); }
// A scenario of tests/klro_orcl/fixtures (the dictionary's answers for one area)
inline QString Fixture(const char* file) { return QStringLiteral("klro_orcl/fixtures/") + QLatin1String(file); }

struct TReplayedServer {
    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;

    // `scenario` below tests/ (Scenario("orcl10.replay")), or none; the login `user`; the
    // connection's database name, the user where empty; `version` (when not null) in place of
    // the scenario's version text. The connection is made and connected, the log then emptied.
    explicit TReplayedServer(const QString& scenario, const QString& user = QStringLiteral("SCOTT"),
                             const QString& database = QString(), const QString* version = nullptr) {
        replay = klrreplay::KReplay::Install(ctOracle);
        if (!scenario.isEmpty()) replay->Load(scenario);
        if (version) replay->SetServerVersion(*version);
        connection.reset(KLR_GetConnection(ctOracle));
        connection->SetUserName(user);
        connection->SetDatabaseName(database.isEmpty() ? user : database);
        connection->Connect();
        replay->ClearLog();
    }
    // A schema of the module, named (the owner whose objects it holds), on the connection
    SchemaPtr Schema(const QString& name = QStringLiteral("SCOTT")) {
        SchemaPtr s = LooseSchema(name);
        s->SetConnection(connection.get());
        return s;
    }
    ~TReplayedServer() { connection.reset(); }
};

}  // namespace orcltest
