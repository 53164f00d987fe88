// A real schema subclass: its relation and index hooks read SQLite's catalog through the metadata
// cursor of the generic connectivity library (loaded as a plug-in), over the SQLite3 ODBC driver.
#include <gtest/gtest.h>

#include <QtCore/QFile>

#include "FakeModule.h"
#include "KlrTestSupport.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

using namespace fake;

namespace {

// Replaces the reading hooks of the fake schema with real queries. The hooks just read rows and
// fill lists; when they run, and what happens to the lists if they fail, is left to the base
// class.
class TSqliteSchema : public TFakeSchema {
public:
    KLR_DECLARE_NEW_INSTANCE(TSqliteSchema)
    int Queries = 0;

protected:
    void DoGetRelations() override {
        TKLR_Cursor* q = Getq();
        q->GetSQL().SetText(QStringLiteral(
            "select name, type from sqlite_master where type in ('table', 'view') and name not like 'sqlite_%'"));
        ++Queries;
        // An error must end the transaction before it travels on to the caller, so the cursor is
        // not left open for the next query.
        try {
            q->Open();
            while (!q->GetEof()) {
                const QString name = q->GetFieldAsStringByName(QStringLiteral("name"));
                if (q->GetFieldAsStringByName(QStringLiteral("type")) == QLatin1String("view")) {
                    auto* view = new TFakeView;
                    view->SetName(name);
                    view->SetSchema(this);
                    view->Loaded();
                    // The same object goes into the list of all relations and into the one for its
                    // kind, so both lists point to one view.
                    List(lkRelations)->Add(view);
                    List(lkViews)->Add(view);
                } else {
                    TFakeTable* table = MakeTable({name, false, {}});
                    List(lkRelations)->Add(table);
                    List(lkTables)->Add(table);
                }
                q->Next();
            }
            CloseAndCommit();
        } catch (...) {
            CloseAndRollback();
            throw;
        }
    }
    void DoGetIndices() override {
        // Must come first. The indices need their tables to attach to, and fetching the tables
        // runs a query through Getq() as well, which would replace the text set below.
        GetTables();
        TKLR_Cursor* q = Getq();
        q->GetSQL().SetText(QStringLiteral(
            "select name, tbl_name from sqlite_master where type = 'index' and name not like 'sqlite_%'"));
        ++Queries;
        q->Open();
        while (!q->GetEof()) {
            TFakeIndex* index = MakeIndex({q->GetFieldAsStringByName(QStringLiteral("name")),
                                           q->GetFieldAsStringByName(QStringLiteral("tbl_name"))});
            List(lkIndices)->Add(index);
            // An index whose relation is not a known table stays in the schema's list but is
            // attached to nothing.
            if (auto* t = Supports<IKLR_Table>(index->GetRelation())) t->AddIndex(index);
            q->Next();
        }
        CloseAndCommit();
    }
    // Runs no query of its own: the name is enough here, and AddSchemaObject puts the new table in
    // the lists.
    void DoLoadTable(const QString& name) override {
        TFakeTable* table = MakeTable({name, false, {}});
        AddSchemaObject(table);
    }
    void GetObjectNames(TKLR_ObjectType type, KStringList& names) override {
        // Leaves names untouched for other types, so RefreshObjectList has server names to compare
        // with for tables alone.
        if (type != otTable) return;
        TKLR_Cursor* q = Getq();
        q->GetSQL().SetText(QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'"));
        q->Open();
        while (!q->GetEof()) {
            names.Add(q->GetFieldAsString(0));
            q->Next();
        }
        CloseAndCommit();
    }
};

class SqliteSchema : public ::testing::Test {
protected:
    void SetUp() override {
        const QString db = dir.File(QStringLiteral("schema.sqlite"));
        try {
            conn.reset(KLR_GetConnection(ctADO));
        } catch (const Exception& e) {
            // A missing library is an error on the build server, but on a developer's machine the
            // test is merely skipped.
            if (klrtest::InCI()) FAIL() << "the generic connectivity library is not there: " << e.Message().toStdString();
            GTEST_SKIP() << "the generic connectivity library is not there: " << e.Message().toStdString();
        }
        conn->SetDatabaseName(QStringLiteral("Driver=SQLite3;Database=%1").arg(db));
        conn->Connect();
        Run(QStringLiteral("create table customers (id integer primary key, name varchar(40))"));
        Run(QStringLiteral("create table orders (id integer, customer_id integer)"));
        Run(QStringLiteral("create index ix_orders_customer on orders (customer_id)"));
        Run(QStringLiteral("create index ix_customers_name on customers (name)"));
        Run(QStringLiteral("create view big_orders as select * from orders where id > 100"));
        schema = new TSqliteSchema;
        schema->SetConnection(conn.get());
    }
    void TearDown() override {
        // The schema goes first because it uses the connection. After a skipped set-up it is still
        // null here.
        FreeObject(schema);
        conn.reset();
    }
    void Run(const QString& sql) { conn->ExecuteDirect(sql); }
    static QString Names(TKLR_InterfaceList* l) {
        QStringList n;
        for (int i = 0; l && i < l->Count(); ++i) n << l->Get(i)->GetName();
        return n.join(QLatin1Char(','));
    }

    // Declared before conn and therefore destroyed after it, so the folder of the database file
    // outlives the connection.
    klrtest::TempDir dir;
    std::unique_ptr<TKLR_Connection> conn;
    TSqliteSchema* schema = nullptr;
};

}  // namespace

TEST_F(SqliteSchema, ListsComeFromTheCatalog) {
    EXPECT_EQ(Names(schema->GetTables()), QStringLiteral("customers,orders"));
    EXPECT_EQ(Names(schema->GetViews()), QStringLiteral("big_orders"));
    // Tables and views come from one query; the second getter finds its list already filled.
    EXPECT_EQ(schema->Queries, 1);
    schema->GetIndices();
    auto* orders = Supports<IKLR_Table>(schema->GetTables()->BySearchName(QStringLiteral("orders"), false));
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(Names(orders->GetIndices()), QStringLiteral("ix_orders_customer"));
    EXPECT_EQ(schema->Getq()->BoundConnection(), conn.get());
}

TEST_F(SqliteSchema, RefreshFollowsTheServer) {
    schema->GetTables();
    // Sent straight through the connection, so the schema learns nothing of it. The refresh then
    // drops orders, whose name has gone, and loads purchases through DoLoadTable.
    Run(QStringLiteral("alter table orders rename to purchases"));
    schema->RefreshObjectList(otTable);
    EXPECT_EQ(Names(schema->GetTables()), QStringLiteral("customers,purchases"));
    schema->Clear();
    EXPECT_EQ(Names(schema->GetTables()), QStringLiteral("customers,purchases")) << "fetched again after Clear";
}
