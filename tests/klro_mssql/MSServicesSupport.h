// What the tests of the SQL editor's services share: a database of a replayed SQL Server 2000
// (one schema) or 2005 (the schemas dbo and sales) whose lists hold the objects the tests put
// there, as the catalogue reading leaves them: tables with columns, a view, a foreign key,
// procedures, a table-valued and a scalar function with parameters, a trigger and an index.
#pragma once

#include <memory>

#include "KlrFormEnvironment.h"
#include "KlrGuiTestSupport.h"
#include "MSColumnsSupport.h"
#include "MSRoutinesSupport.h"
#include "uKLR_StringList.h"
#include "uMSSQLColumn.h"
#include "uMSSQLDatabase.h"
#include "uMSSQLFKConstraint.h"
#include "uMSSQLIndex.h"
#include "uMSSQLTable.h"
#include "uMSSQLTrigger.h"
#include "uMSSQLView.h"

namespace mssvc {

// A schema whose lists are what the test adds
class TListedServicesSchema : public TMSSQLSchema {
protected:
    void DoGetRelations() override {}
    void DoGetConstraints() override {}
    void DoGetIndices() override {}
    void DoGetPrimaryKeyConstraints() override {}
    void DoGetTriggers() override {}
    void DoGetStoredProcedures() override {}
    void DoGetStoredFunctions() override {}
    void DoGetDomains() override {}
};

struct TColumnSpec {
    const char* Name;
    TKLR_Datatype Type;
    const char* Length = "";
};

struct TWorld : mstest::TReplayedServer {
    IPtr<klrtest::TTestDatabaseSession> session;
    IKLR_Database* database = nullptr;
    TListedServicesSchema* dbo = nullptr;
    TListedServicesSchema* sales = nullptr;  // 2005 only
    int64_t nextID = 100;

    explicit TWorld(const char* version) : mstest::TReplayedServer(mstest::Scenario(version)) {
        const bool schemas = QLatin1String(version) == QLatin1String("ms2005.replay");
        session = IPtr<klrtest::TTestDatabaseSession>(new klrtest::TTestDatabaseSession(connection.get()));
        session->Fill = [this, schemas](TKLR_InterfaceList* list) {
            dbo = new TListedServicesSchema;
            if (schemas) dbo->SetName(QStringLiteral("dbo"));
            dbo->SetConnection(connection.get());
            list->Add(dbo);
            if (!schemas) return;
            sales = new TListedServicesSchema;
            sales->SetName(QStringLiteral("sales"));
            sales->SetConnection(connection.get());
            list->Add(sales);
        };
        session->MakeDatabase = [] { return IPtr<IKLR_Database>(new TMSSQLDatabase); };
        database = session->GetDatabase();
        session->GetDefaultSchema();
        Fill(*dbo, QStringLiteral("dbo"));
        if (sales) {
            TMSSQLTable* orders = Table(*sales, QStringLiteral("sales"), QStringLiteral("Orders"), {{"OrderID", dtInt32}, {"CustomerID", dtInt32}});
            (void)orders;
            Procedure(*sales, QStringLiteral("sales"), QStringLiteral("p_ship"), {{"@order", dtInt32}});
        }
        replay->ClearLog();
    }

    TMSSQLTable* Table(TMSSQLSchema& schema, const QString& owner, const QString& name, std::initializer_list<TColumnSpec> columns) {
        auto* table = dynamic_cast<TMSSQLTable*>(schema.CreateSchemaObject(otTable)->GetImplementor());
        for (const TColumnSpec& c : columns) {
            auto* column = new TMSSQLColumn;
            column->Loading();
            column->SetName(QString::fromUtf8(c.Name));
            column->SetDatatype(c.Type);
            column->SetLength(QString::fromLatin1(c.Length));
            column->Loaded();
            table->AddColumn(column);
        }
        table->Loading();
        table->SetName(name);
        table->SetOwnerName(owner);
        table->SetID(nextID++);
        table->Loaded();
        schema.AddSchemaObject(table);
        return table;
    }

    TMSSQLStoredProcedure* Procedure(TMSSQLSchema& schema, const QString& owner, const QString& name,
                                     std::initializer_list<TColumnSpec> params) {
        auto* p = dynamic_cast<TMSSQLStoredProcedure*>(schema.CreateSchemaObject(otStoredProcedure)->GetImplementor());
        p->Loading();
        p->SetName(name);
        p->SetOwnerName(owner);
        p->SetID(nextID++);
        p->Loaded();
        for (const TColumnSpec& c : params) msrout::AddParam(*p, c.Name, rptIn, c.Type, c.Length);
        schema.AddSchemaObject(p);
        return p;
    }

    TMSSQLStoredFunction* Function(TMSSQLSchema& schema, const QString& owner, const QString& name, TMSSQLFunctionType kind,
                                   std::initializer_list<TColumnSpec> params) {
        auto* f = dynamic_cast<TMSSQLStoredFunction*>(schema.CreateSchemaObject(otStoredFunction)->GetImplementor());
        f->Loading();
        f->SetName(name);
        f->SetOwnerName(owner);
        f->SetID(nextID++);
        f->SetFunctionType(kind);
        f->Loaded();
        for (const TColumnSpec& c : params) msrout::AddParam(*f, c.Name, rptIn, c.Type, c.Length);
        schema.AddSchemaObject(f);
        return f;
    }

    // dbo's objects: t1, t2 (t1_id referring to t1), [Order Details], "Zürich", the view v1, the
    // procedures p_add and p_long, the functions tf_orders (table) and f_total (scalar), the
    // trigger tr_t1 and the index IX_1 on t1
    void Fill(TMSSQLSchema& s, const QString& owner) {
        t1 = Table(s, owner, QStringLiteral("t1"), {{"id", dtInt32}, {"name", dtVarChar, "20"}});
        t2 = Table(s, owner, QStringLiteral("t2"), {{"id", dtInt32}, {"t1_id", dtInt32}});
        details = Table(s, owner, QStringLiteral("Order Details"), {{"OrderID", dtInt32}, {"Qty", dtInt16}});
        Table(s, owner, QStringLiteral("Zürich"), {{"Straße", dtNVarChar, "40"}});
        auto* view = dynamic_cast<TMSSQLView*>(s.CreateSchemaObject(otView)->GetImplementor());
        view->Loading();
        view->SetName(QStringLiteral("v1"));
        view->SetOwnerName(owner);
        view->SetID(nextID++);
        view->Loaded();
        s.AddSchemaObject(view);
        auto* fk = dynamic_cast<TMSSQLForeignKeyConstraint*>(s.CreateConstraintObject(ctForeignKeyConstraint)->GetImplementor());
        fk->Loading();
        fk->SetName(QStringLiteral("FK_t2_t1"));
        fk->SetRelation(t2);
        fk->SetRefRelationName(owner + QStringLiteral(".t1"));
        fk->SetReferringColumnNames(KStringList(QStringList{QStringLiteral("t1_id")}));
        fk->SetReferredColumnNames(KStringList(QStringList{QStringLiteral("id")}));
        fk->Description().Take(QString::fromLatin1(TMSSQLDescription::Empty));
        fk->Loaded();
        s.AddSchemaObject(fk);
        add = Procedure(s, owner, QStringLiteral("p_add"), {{"@a", dtInt32}, {"@b", dtVarChar, "10"}});
        long_ = Procedure(s, owner, QStringLiteral("p_long"),
                  {{"@first_parameter", dtInt32}, {"@second_parameter", dtVarChar, "100"}, {"@third", dtDateTime}});
        tf = Function(s, owner, QStringLiteral("tf_orders"), ftTableFunction, {{"@since", dtDateTime}});
        scalar = Function(s, owner, QStringLiteral("f_total"), ftNormal, {{"@id", dtInt32}});
        trigger = dynamic_cast<TMSSQLTrigger*>(s.CreateSchemaObject(otTrigger)->GetImplementor());
        trigger->Loading();
        trigger->SetName(QStringLiteral("tr_t1"));
        trigger->SetOwnerName(owner);
        trigger->SetRelation(t1);
        trigger->SetID(nextID++);
        trigger->Loaded();
        s.AddSchemaObject(trigger);
        index = dynamic_cast<TMSSQLIndex*>(s.CreateSchemaObject(otIndex)->GetImplementor());
        index->Loading();
        index->SetName(QStringLiteral("IX_1"));
        index->SetRelation(t1);
        index->SetColumnNames(KStringList(QStringList{QStringLiteral("name")}));
        index->Description().Take(QString::fromLatin1(TMSSQLDescription::Empty));
        index->Loaded();
        s.AddSchemaObject(index);
    }

    TMSSQLTable* t1 = nullptr;
    TMSSQLTable* t2 = nullptr;
    TMSSQLTable* details = nullptr;
    TMSSQLStoredProcedure* add = nullptr;
    TMSSQLStoredProcedure* long_ = nullptr;
    TMSSQLStoredFunction* tf = nullptr;
    TMSSQLStoredFunction* scalar = nullptr;
    TMSSQLTrigger* trigger = nullptr;
    TMSSQLIndex* index = nullptr;
};

}  // namespace mssvc
