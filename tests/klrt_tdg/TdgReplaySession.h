// A test data generator session without a server: the replay library stands in for the server
// (unknown statements succeed, every call is recorded), the fake object module's schema holds
// the catalog, and a structure engine over the database layer works on a clone of the replay
// connection.
#pragma once

#include <memory>

#include "KlrReplay.h"
#include "TdgTestSupport.h"
#include "UTFillProjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uTFillStructureEngineZNR.h"

namespace tdgtest {

class TReplaySession {
public:
    explicit TReplaySession(TKLR_ConnectionType type = ctInterBase) {
        replay = klrreplay::KReplay::Install(type);
        replay->SetStrict(false);
        connection.reset(KLR_GetConnection(type));
        schema = new TTdgSchema;
        schema->Brackets = type == ctMSSQL;
        projects = std::make_unique<TFillProjects>();
        projects->Random.Seed(42);
    }
    ~TReplaySession() {
        projects.reset();
        engine.reset();
        FreeObject(schema);
    }
    // Makes the engine and the table projects from the catalog as it stands
    void Build() {
        LoadSubObjects(schema);
        engine = std::make_unique<TFillStructureEngineZNR>(connection.get(), nullptr, schema);
        projects->SetStructureEngine(engine.get());
        projects->CreateStructure();
    }
    TFillProject* Project(const QString& table) {
        for (int i = 0; i < projects->ProjectCount(); ++i)
            if (projects->getFillProject(i)->TableName == table) return projects->getFillProject(i);
        return nullptr;
    }
    TCustomFillField* Field(TFillProject* p, const QString& column) {
        for (const auto& f : p->FillFields())
            if (f->ColumnName == column) return f.get();
        return nullptr;
    }
    template <class F>
    F* Field(TFillProject* p, const QString& column) {
        return dynamic_cast<F*>(Field(p, column));
    }

    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;
    TTdgSchema* schema = nullptr;
    std::unique_ptr<TFillStructureEngineZNR> engine;
    std::unique_ptr<TFillProjects> projects;
};

}  // namespace tdgtest
