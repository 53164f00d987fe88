// What the constraint tests share: a schema of a server version that reads nothing from the
// catalogue (its lists hold what a test puts there), tables of it with plain columns, constraints
// made by the schema's factory and loaded as the catalogue readers load them, and the statements
// of a DDL list.
#pragma once

#include <gtest/gtest.h>

#include "MSColumnsSupport.h"
#include "uKLR_DDLList.h"
#include "uMSSQLCheckConstraint.h"
#include "uMSSQLColumn.h"
#include "uMSSQLFKConstraint.h"
#include "uMSSQLPKConstraint.h"
#include "uMSSQLTable.h"

namespace mscons {

class TListedSchema : public TMSSQLSchema {
protected:
    void DoGetRelations() override {}
    void DoGetConstraints() override {}
    void DoGetIndices() override {}
    void DoGetPrimaryKeyConstraints() override {}
};

inline const char* const kVersions[] = {"ms65.replay", "ms70.replay", "ms2000.replay", "ms2005.replay"};

struct TBench {
    mscols::TServer server;
    std::unique_ptr<TListedSchema, mstest::FreeSchema> schema;
    int64_t nextID = 1000;

    // The server's schema; on 2005 the schema "sales" (a schema per database schema)
    explicit TBench(const char* version)
        : server(version, "constraints.replay"),
          schema(server.Schema<TListedSchema>(QLatin1String(version) == QLatin1String("ms2005.replay") ? QStringLiteral("sales") : QString())) {
        server.replay->ClearLog();
    }

    // A table of the schema read from the catalogue, with columns of these names (Int), listed
    TMSSQLTable* Table(const QString& name, const QStringList& columns) {
        auto* table = dynamic_cast<TMSSQLTable*>(schema->CreateSchemaObject(otTable)->GetImplementor());
        for (const QString& c : columns) {
            auto* column = new TMSSQLColumn;
            column->Loading();
            column->SetName(c);
            column->SetDatatype(dtInt32);
            column->Loaded();
            table->AddColumn(column);
        }
        table->Loading();
        table->SetName(name);
        if (!schema->IsVersion9AndUp()) table->SetOwnerName(QStringLiteral("dbo"));
        table->SetID(nextID++);
        table->Loaded();
        schema->AddSchemaObject(table);
        return table;
    }

    // A constraint of the kind made by the factory (new, on the schema)
    template <class C>
    C* New(TKLR_ConstraintType kind) {
        IKLR_Constraint* made = schema->CreateConstraintObject(kind);
        made->SetID(nextID++);
        return dynamic_cast<C*>(made->GetImplementor());
    }

    // A constraint of the kind as a reader loads it: named, on the table (when given), filled by
    // `fill` between Loading and Loaded, without a description on the server; listed in the
    // schema when `listed`; a primary key on a table is the table's
    template <class C, class Fill>
    C* Loaded(TKLR_ConstraintType kind, const QString& name, TMSSQLTable* table, Fill fill, bool listed = true) {
        C* c = New<C>(kind);
        c->Loading();
        c->SetName(name);
        if (table) c->SetRelation(table);
        c->Description().Take(QString::fromLatin1(TMSSQLDescription::Empty));
        fill(*c);
        // A table owns its primary key, as the key reader hands it over
        if constexpr (std::is_same_v<C, TMSSQLPrimaryKeyConstraint>)
            if (table) table->TakePrimaryKey(c);
        c->Loaded();
        if (listed) schema->AddSchemaObject(c);
        return c;
    }
};

// A column of the table by name
inline IKLR_Column* ColumnOf(IKLR_Relation* relation, const QString& name) {
    return dynamic_cast<IKLR_Column*>(relation->GetColumns()->ByName(name, QString(), false));
}

inline QStringList Statements(IKLR_DDLExtractable& object, TMetadataExtractOptions options) { return mscols::ItemsOf(object.ExtractDDL(options)); }

using mscols::Raised;

// "<result type>:<text>@<position>" per hit of a search
inline QStringList SearchHits(IKLR_Searchable& object, const char* text, TFindOptions options) {
    QStringList out;
    TSearchResults* r = object.Search(QString::fromLatin1(text), options);
    for (int i = 0; i < r->Count(); ++i) out << QStringLiteral("%1:%2@%3").arg(int(r->Get(i)->ResultType)).arg(r->Get(i)->Text).arg(r->Get(i)->Position);
    return out;
}

inline KStringList Names(const QStringList& names) { return KStringList(names); }

// The editor's cycle: a copy, edited by `edit`, taken back; the copy's statements and the
// statements after the take-back, both with meoModified
template <class C, class Edit>
std::pair<QStringList, QStringList> EditAndTakeBack(C* stored, Edit edit) {
    auto* copy = dynamic_cast<C*>(stored->Copy()->GetImplementor());
    edit(*copy);
    const QStringList edited = Statements(*copy, TMetadataExtractOptions{meoModified});
    stored->ModifyFromChangedCopy(copy);
    FreeObject(copy);
    return {edited, Statements(*stored, TMetadataExtractOptions{meoModified})};
}

}  // namespace mscons
