// The relation lists of a server version read from the catalogue as the replayed server gives
// them (relations, their primary keys, the columns of single relations), for the relation and
// primary key tests.
#pragma once

#include "MSColumnsSupport.h"
#include "uMSSQLTable.h"

namespace msrel {

// The schema of the version (named for 2005) with the relation lists of the scenario, their
// primary keys and the columns of single relations
struct TListBench {
    mscols::TServer server;
    mstest::SchemaPtr schema;
    TListBench(const char* file, const char* schemaName = nullptr) : server(file, "relations.replay") {
        server.replay->Load(QStringLiteral("klro_mssql/fixtures/primarykeys.replay"));
        server.replay->Load(QStringLiteral("klro_mssql/fixtures/relcolumns.replay"));
        // the defaults a column may be bound to
        server.replay->Load(QStringLiteral("klro_mssql/fixtures/domains.replay"));
        schema = server.NewSchema(schemaName ? QString::fromUtf8(schemaName) : QString());
    }
};

inline QStringList SearchNames(TKLR_InterfaceList* list) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) {
        auto* object = dynamic_cast<IKLR_SchemaObject*>(list->Get(i));
        out << object->GetOwnerName() + QLatin1Char('.') + object->GetName();
    }
    return out;
}

inline TMSSQLTable* TableOf(TKLR_InterfaceList* list, int64_t id) {
    IKLR_BaseInterface* found = list->ByID(id);
    return found ? dynamic_cast<TMSSQLTable*>(found->GetImplementor()) : nullptr;
}

}  // namespace msrel
