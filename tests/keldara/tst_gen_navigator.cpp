// The navigator over generic data sources, offscreen: the ODBC schema on the scripted ODBC
// backend and the ADO schema on recorded provider rowsets, both registered in-process with the
// schema factory, the sessions and the registered-database stand-in, the tree per kind, the
// commands a read-only source refuses, and Refresh, also when the source fails.
#include <sql.h>
#include <sqlext.h>

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtTest/QTest>

#include "GenNavigatorSupport.h"
#include "GenSchemaSupport.h"
#include "KOdbcFakeBackend.h"
#include "KlrReplay.h"
#include "uKLRC_Gen.h"
#include "uKLRO_ADO.h"
#include "uKLRO_ODBC.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBEvents.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DBSession.h"
#include "uKLR_SchemaFactory.h"

using namespace gennav;
using gentest::ColumnRow;
using gentest::ForeignKeyRow;
using gentest::KeyRow;
using gentest::Rows;
using gentest::StatRow;
using gentest::TableRow;

namespace {

const QString kQuoted = QStringLiteral("Kunden \"\u00c4\" 1");
const QStringList kTablesArgs{"", "", "", "TABLE,VIEW"};
QStringList Args(const QString& table) { return {"", "", table}; }
QStringList FkArgs(const QString& table) { return {"", "", "", "", "", table}; }

// A small shop: two tables joined by a foreign key, a table whose name has quotes, a blank and a
// non-ASCII letter, a view; a unique descending index beside the key's own index
void ScriptShop(KOdbcFakeBackend& fake, const QStringList& extraTables = {}) {
    QList<QList<QVariant>> tables{TableRow("CUSTOMERS", "TABLE"), TableRow("ORDERS", "TABLE"), TableRow(kQuoted, "TABLE"),
                                  TableRow("V_BIG", "VIEW")};
    for (const QString& t : extraTables) tables << TableRow(t, "TABLE");
    fake.OnCatalog(KOdbcCatalog::Tables, kTablesArgs, Rows(5, tables));
    fake.OnCatalog(KOdbcCatalog::Columns, Args("CUSTOMERS"),
                   Rows(18, {ColumnRow("CUSTOMERS", "ID", SQL_INTEGER, 10, QVariant(), 0),
                             ColumnRow("CUSTOMERS", "NAME", SQL_VARCHAR, 40, QVariant(), 0)}));
    fake.OnCatalog(KOdbcCatalog::Columns, Args("ORDERS"),
                   Rows(18, {ColumnRow("ORDERS", "ID", SQL_INTEGER, 10, QVariant(), 0),
                             ColumnRow("ORDERS", "CUST_ID", SQL_INTEGER), ColumnRow("ORDERS", "TOTAL", SQL_INTEGER)}));
    fake.OnCatalog(KOdbcCatalog::Columns, Args(kQuoted),
                   Rows(18, {ColumnRow(kQuoted, QStringLiteral("N\u00e4me"), SQL_VARCHAR, 20)}));
    fake.OnCatalog(KOdbcCatalog::Columns, Args("V_BIG"),
                   Rows(18, {ColumnRow("V_BIG", "ID", SQL_INTEGER), ColumnRow("V_BIG", "NAME", SQL_VARCHAR, 40)}));
    for (const QString& t : extraTables)
        fake.OnCatalog(KOdbcCatalog::Columns, Args(t), Rows(18, {ColumnRow(t, "X", SQL_INTEGER)}));
    fake.OnCatalog(KOdbcCatalog::PrimaryKeys, Args("CUSTOMERS"), Rows(6, {KeyRow("CUSTOMERS", "ID", 1, "PK_CUST")}));
    fake.OnCatalog(KOdbcCatalog::PrimaryKeys, Args("ORDERS"), Rows(6, {KeyRow("ORDERS", "ID", 1, "PK_ORD")}));
    fake.OnCatalog(KOdbcCatalog::Statistics, Args("CUSTOMERS"),
                   Rows(13, {StatRow("CUSTOMERS", 0, "PK_CUST", SQL_INDEX_OTHER, "ID", "A"),
                             StatRow("CUSTOMERS", 0, "IX_NAME", SQL_INDEX_OTHER, "NAME", "D")}));
    fake.OnCatalog(KOdbcCatalog::ForeignKeys, FkArgs("ORDERS"),
                   Rows(14, {ForeignKeyRow("CUSTOMERS", "ID", "ORDERS", "CUST_ID", 1, SQL_CASCADE, SQL_NO_ACTION, "FK_ORD_CUST")}));
}

// The enabled items of a popup, shown as a user opens it, that are not among those that only read
// ("Sub|Item" for an item of a sub-menu)
QStringList EnabledWritingItems(QMenu* menu, const QString& prefix = QString()) {
    static const QStringList reading{"Quick Browse Data...", "Count Table Rows", "Count View Rows", "Export Data...", "Print...",
                                     "Show Description", "Refresh List", "Find Object...", "Find in Database...",
                                     "Export Multiple Tables or Views...",
                                     // the tool modules': a comparison and a migration read this source
                                     "Compare...", "Migrate..."};
    QStringList out;
    if (!menu) return out;
    if (prefix.isEmpty()) emit menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator() || !a->isEnabled()) continue;
        const QString caption = prefix + QString(a->text()).remove(QLatin1Char('&'));
        if (a->menu()) out << EnabledWritingItems(a->menu(), caption + QLatin1Char('|'));
        else if (!reading.contains(caption)) out << caption;
    }
    return out;
}

class GenNavigatorFake : public GenNavigatorTest {
protected:
    void SetUp() override {
        GenNavigatorTest::SetUp();
        KOdbcBackend::SetCurrent(&fake);
        fake.SetInfo(SQL_DBMS_NAME, "SomeDBMS");
        fake.SetInfo(SQL_IDENTIFIER_QUOTE_CHAR, "\"");
        ConnectivityFactory()->RegisterInProcess(KLR_ODBCEntryPoints());
        KLR_RegisterODBCSchema();
        KLR_RegisterADOSchema();
    }
    void TearDown() override {
        GenNavigatorTest::TearDown();
        KOdbcBackend::SetCurrent(nullptr);
    }
    // A navigator on the scripted shop through the stand-in of data source "shop"
    TfrmDatabaseNavigator* OpenShop() {
        ScriptShop(fake);
        TKLR_DataSourceDatabase* entry = Entry(ctODBC, QStringLiteral("shop"));
        std::unique_ptr<TKLR_Connection> c(entry->GetConnection());
        c->Connect();
        return Open(entry, c.release());
    }

    KOdbcFakeBackend fake;
};

}  // namespace

TEST_F(GenNavigatorFake, SessionsAndTheStandInAnswerAsADataSource) {
    auto replay = klrreplay::KReplay::Install(ctADO);
    struct Case {
        TKLR_ConnectionType type;
        QString source;
        QString name;
        TKLR_SchemaType schemaType;
    };
    const Case cases[] = {
        {ctODBC, QStringLiteral("shop"), QStringLiteral("shop"), stODBC},
        {ctADO, QStringLiteral("Provider=MSDASQL;Driver={MariaDB};Uid=me;PWD=s3cret;Database=shop"),
         KLR_StripConnectionStringPasswords(QStringLiteral("Provider=MSDASQL;Driver={MariaDB};Uid=me;PWD=s3cret;Database=shop")),
         stADO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        TKLR_DataSourceDatabase entry(c.type, c.source);
        EXPECT_EQ(entry.GetName(), c.name);
        EXPECT_FALSE(entry.GetName().contains(QStringLiteral("s3cret")));
        EXPECT_EQ(entry.GetFullDatabaseName(), c.name);
        EXPECT_FALSE(entry.GetHintProps()->Text().contains(QStringLiteral("s3cret")));
        std::unique_ptr<TKLR_Connection> connection(entry.GetConnection());
        ASSERT_TRUE(connection);
        EXPECT_EQ(connection->GetConnectionType(), c.type);
        // The connection gets the whole source, password and all
        EXPECT_EQ(connection->GetDatabaseName(), c.source);
        connection->Connect();
        IPtr<TKLR_DatabaseSession> session = entry.CreateDatabaseSession(connection.get());
        ASSERT_TRUE(session);
        EXPECT_EQ(session->GetName(), c.name);
        std::vector<int> roots;
        for (int kind : {1, 5, 10, 20, 30})
            if (session->GetSupportsDBNavRootNode(kind)) roots.push_back(kind);
        EXPECT_EQ(roots, std::vector<int>{1}) << "the objects root only";
        EXPECT_FALSE(session->GetHasMultipleSchemas());
        IKLR_Schema* schema = session->GetDefaultSchema();
        ASSERT_TRUE(schema);
        EXPECT_EQ(schema->GetSchemaType(), c.schemaType);
        EXPECT_TRUE(KLR_IsReadOnlySchema(schema));
        IKLR_Database* database = session->GetDatabase();
        ASSERT_TRUE(database);
        EXPECT_EQ(session->GetDatabase(), database) << "made once";
        for (TKLR_ObjectType t : {otDatabaseTrigger, otDatabaseSchema, otDataFile, otLogFile, otUser, otRole})
            EXPECT_FALSE(database->SupportsObjectType(t)) << t;
        // The schema raises on the listener calls; the helper treats it as one without events
        EXPECT_ANY_THROW(schema->RegisterListListener(nullptr));
        EXPECT_FALSE(KLR_ListenToSchemaLists(schema, nullptr));
        EXPECT_NO_THROW(KLR_StopListeningToSchemaLists(schema, nullptr));
        session->DeleteSession();
        session = IPtr<TKLR_DatabaseSession>();
    }
    EXPECT_ANY_THROW(TKLR_DataSourceDatabase(ctMySQL, QStringLiteral("x")));
    // Never written to the registration file
    TKLR_DataSourceDatabase entry(ctODBC, QStringLiteral("shop"));
    entry.Save();
    EXPECT_EQ(RegistryString(QString(), QStringLiteral("shop")), QStringLiteral("<no value>"));
}

TEST_F(GenNavigatorFake, TheTreeShowsTheKindsTheSourceHasAndATablesColumnsKeysAndIndices) {
    TfrmDatabaseNavigator* n = OpenShop();
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->windowTitle().startsWith(QStringLiteral(":shop"))) << n->windowTitle().toStdString();
    // The schema's root only, with a folder per kind that has a list
    const QStringList roots = RootCaptions(n);
    ASSERT_EQ(roots.size(), 1) << roots.join(", ").toStdString();
    // named for the data source, the schema having no name of its own
    EXPECT_EQ(roots.front(), QStringLiteral("Schema: shop"));
    EXPECT_EQ(Children(n, n->TreeModel()->Root(0)),
              (QStringList{"Tables", "Views", "Indices", "Constraints"}));
    EXPECT_EQ(Children(n, Path(n, {"Tables"})), (QStringList{"CUSTOMERS", kQuoted, "ORDERS"}));
    EXPECT_EQ(Children(n, Path(n, {"Views"})), QStringList{"V_BIG"});
    EXPECT_EQ(Children(n, Path(n, {"Constraints"})), QStringList{"Foreign Key Constraints"});

    // A table: its columns with their types, the key column marked; its index; its key
    TNavTreeNode* customers = Path(n, {"Tables", "CUSTOMERS"});
    ASSERT_TRUE(customers);
    EXPECT_EQ(Children(n, customers), (QStringList{"Fields", "Indices", "Primary Key", "Constraints"}));
    TNavTreeNode* fields = Path(n, {"Tables", "CUSTOMERS", "Fields"});
    EXPECT_EQ(Texts(n, fields), (QStringList{"ID: Integer", "NAME: VarChar(40)"}));
    ASSERT_EQ(fields->ChildCount(), 2);
    EXPECT_EQ(Image(n, fields->Child(0)), 98) << "the key column";
    EXPECT_EQ(Image(n, fields->Child(1)), 97);
    auto* name = Supports<IKLR_Column>(fields->Child(1)->Data.SchemaObject);
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->GetNotNULL());
    EXPECT_EQ(Texts(n, Path(n, {"Tables", "CUSTOMERS", "Indices"})), QStringList{"IX_NAME: [NAME DESC]"});
    TNavTreeNode* index = Path(n, {"Tables", "CUSTOMERS", "Indices", "IX_NAME"});
    auto* ix = Supports<IKLR_Index>(index->Data.SchemaObject);
    ASSERT_TRUE(ix);
    EXPECT_TRUE(ix->GetUnique());
    EXPECT_EQ(ix->GetColumnSortOrder(0), soDescending);
    EXPECT_EQ(Texts(n, index), (QStringList{"NAME: VarChar(40)", "CUSTOMERS: "}));
    TNavTreeNode* key = Path(n, {"Tables", "CUSTOMERS", "Primary Key"});
    ASSERT_TRUE(key && key->Data.SchemaObject);
    EXPECT_EQ(key->Data.SchemaObject->GetName(), QStringLiteral("PK_CUST"));
    EXPECT_EQ(Children(n, key), (QStringList{"ID", "PK_CUST", "CUSTOMERS"}));
    EXPECT_EQ(Children(n, Path(n, {"Tables", "CUSTOMERS", "Constraints", "Foreign Key Constraints"})), QStringList());

    // The foreign key names the referred table and columns
    EXPECT_EQ(Children(n, Path(n, {"Tables", "ORDERS", "Constraints", "Foreign Key Constraints"})), QStringList{"FK_ORD_CUST"});
    TNavTreeNode* fk = Path(n, {"Tables", "ORDERS", "Constraints", "Foreign Key Constraints", "FK_ORD_CUST"});
    EXPECT_EQ(Children(n, fk), (QStringList{"Referring Columns", "ORDERS", "Referred Columns", "CUSTOMERS"}));
    // The key has its column names only: they stand for the columns of both tables
    EXPECT_EQ(Texts(n, Path(n, {"Tables", "ORDERS", "Constraints", "Foreign Key Constraints", "FK_ORD_CUST", "Referring Columns"})),
              QStringList{"CUST_ID: Integer"});
    EXPECT_EQ(Texts(n, Path(n, {"Tables", "ORDERS", "Constraints", "Foreign Key Constraints", "FK_ORD_CUST", "Referred Columns"})),
              QStringList{"ID: Integer"});
    // No primary key: the node is there without children
    TNavTreeNode* noKey = Path(n, {"Tables", kQuoted, "Primary Key"});
    ASSERT_TRUE(noKey);
    EXPECT_EQ(noKey->Data.SchemaObject, nullptr);
    EXPECT_EQ(Texts(n, Path(n, {"Tables", kQuoted, "Fields"})), QStringList{QStringLiteral("N\u00e4me: VarChar(20)")});
    // A view: its columns only
    EXPECT_EQ(Children(n, Path(n, {"Views", "V_BIG"})), QStringList{"Fields"});
    EXPECT_EQ(Texts(n, Path(n, {"Views", "V_BIG", "Fields"})), (QStringList{"ID: Integer", "NAME: VarChar(40)"}));
    EXPECT_EQ(prompter.Count(), 0);

    // The window closes cleanly: nothing asked, the session gone
    QPointer<TfrmDatabaseNavigator> gone(n);
    delete n;
    WaitForJobs();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(GenNavigatorFake, CommandsThatWouldChangeTheSourceAreOffOrRefusedWithOneError) {
    TfrmDatabaseNavigator* n = OpenShop();
    struct Command {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Command> commands{
        {"new", [n] { n->aNewObjectExecute(); }},
        {"duplicate", [n] { n->aDuplicateExecute(); }},
        {"drop", [n] { n->aDropItemExecute(); }},
        {"rename", [n] { n->aRenameObjectExecute(); }},
        {"edit", [n] { n->tvDatabaseDblClick(false); }},
        {"grants", [n] { n->ShowGrantManager(); }},
        {"auto-increment", [n] { n->ShowAutoIncWizard(); }},
        {"extract", [n] { n->aExtractDDLExecute(n->aExtractDDL); }},
        {"extract database", [n] { n->ShowExtractMetadata(nullptr); }},
        {"new index of the table", [n] { n->Index1Click(); }},
    };
    const std::vector<QStringList> nodes{
        {"Tables"}, {"Tables", "CUSTOMERS"}, {"Tables", "CUSTOMERS", "Fields", "NAME"}, {"Tables", "CUSTOMERS", "Indices", "IX_NAME"},
        {"Views", "V_BIG"}, {"Tables", "ORDERS", "Constraints", "Foreign Key Constraints", "FK_ORD_CUST"}, {"Tables", "CUSTOMERS", "Primary Key"},
    };
    for (const QStringList& path : nodes) {
        SCOPED_TRACE(path.join("/").toStdString());
        TNavTreeNode* node = Path(n, path);
        ASSERT_TRUE(node);
        n->tvstDatabase->SetFocusedNode(node);
        // The tree's menu for the node offers nothing that writes
        EXPECT_EQ(EnabledWritingItems(n->tvstDatabaseGetPopupMenu(node)), QStringList());
        for (QAction* a : {n->aNewObject, n->aDuplicate, n->aRenameObject, n->aDrop, n->aEdit, n->aExtractDDL,
                           n->aExtractDDLWithOptions, n->aCopyDDL})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        for (const Command& c : commands) {
            prompter.Clear();
            c.run();
            ASSERT_EQ(prompter.Count(), 1) << c.name;
            const auto& asked = prompter.Requests().front();
            EXPECT_EQ(asked.type, mtError) << c.name;
            EXPECT_TRUE(asked.text.contains(QStringLiteral("\"shop\" is a read-only data source"))) << asked.text.toStdString();
        }
        // A double click opens no editor and asks nothing
        prompter.Clear();
        const int windows = int(n->OwnedWindows().size());
        n->tvDatabaseDblClick(true);
        EXPECT_EQ(prompter.Count(), 0);
        EXPECT_EQ(int(n->OwnedWindows().size()), windows);
    }
    // The window is still usable and closes cleanly
    EXPECT_EQ(Children(n, Path(n, {"Tables", "ORDERS", "Fields"})), (QStringList{"ID", "CUST_ID", "TOTAL"}));
    prompter.Clear();
    delete n;
    WaitForJobs();
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(GenNavigatorFake, RefreshReadsTheSourceAgainAndASourceThatFailsKeepsTheTree) {
    TfrmDatabaseNavigator* n = OpenShop();
    n->tvstDatabase->setExpanded(n->TreeModel()->IndexOf(Path(n, {"Tables"})), true);
    EXPECT_EQ(Children(n, Path(n, {"Tables"})), (QStringList{"CUSTOMERS", kQuoted, "ORDERS"}));

    // A table made from outside appears; the open folder is opened again
    ScriptShop(fake, {QStringLiteral("ADDED")});
    fake.ClearLog();
    n->aRefreshFromDBExecute();
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_GE(fake.Log().filter(QStringLiteral("catalog")).size(), 1);
    EXPECT_EQ(Captions(Path(n, {"Tables"})), (QStringList{"ADDED", "CUSTOMERS", kQuoted, "ORDERS"}));
    // "Refresh List" of a kind reads the whole source again the same way
    ScriptShop(fake);
    n->tvstDatabase->SetFocusedNode(Path(n, {"Tables"}));
    n->RefreshListClick(otTable);
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(Children(n, Path(n, {"Tables"})), (QStringList{"CUSTOMERS", kQuoted, "ORDERS"}));

    // The source fails while its tables are listed: one error, the tree as it was
    KOdbcFakeBackend::Reply failing;
    failing.Error = {{QStringLiteral("08S01"), 2013, QStringLiteral("Lost connection to server during query")}};
    fake.OnCatalog(KOdbcCatalog::Tables, kTablesArgs, failing);
    prompter.Clear();
    n->aRefreshFromDBExecute();
    EXPECT_EQ(prompter.Count(), 1);
    EXPECT_EQ(Captions(Path(n, {"Tables"})), (QStringList{"CUSTOMERS", kQuoted, "ORDERS"}));
    EXPECT_EQ(Texts(n, Path(n, {"Tables", "ORDERS", "Fields"})), (QStringList{"ID: Integer", "CUST_ID: Integer", "TOTAL: Integer"}));
    // Back again: Refresh reads it whole
    ScriptShop(fake);
    prompter.Clear();
    n->aRefreshFromDBExecute();
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(Captions(Path(n, {"Tables"})), (QStringList{"CUSTOMERS", kQuoted, "ORDERS"}));
    delete n;
    WaitForJobs();
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(GenNavigatorFake, AnAdoConnectionShowsItsTreeAndNoPassword) {
    auto replay = klrreplay::KReplay::Install(ctADO);
    replay->Load(QStringLiteral("klrdb_gen/scenarios/ado_sqlserver_shop.replay"));
    const QString source = QStringLiteral("Provider=SQLOLEDB;Data Source=srv;User ID=sa;Password=s3cret;Initial Catalog=shop");
    TKLR_DataSourceDatabase* entry = Entry(ctADO, source);
    std::unique_ptr<TKLR_Connection> c(entry->GetConnection());
    c->Connect();
    // As the connectivity library's ADO connection answers: no SQL dialect
    c->SetSQLDialect(-1);
    TfrmDatabaseNavigator* n = Open(entry, c.release());
    EXPECT_FALSE(n->windowTitle().contains(QStringLiteral("s3cret"))) << n->windowTitle().toStdString();
    EXPECT_TRUE(n->windowTitle().contains(QStringLiteral("Data Source=srv"))) << n->windowTitle().toStdString();
    // The root names the source as its stand-in does
    EXPECT_EQ(RootCaptions(n), QStringList{QStringLiteral("Schema: ") + entry->GetName()});
    EXPECT_EQ(Children(n, n->TreeModel()->Root(0)), (QStringList{"Tables", "Views", "Indices", "Constraints"}));
    const QStringList tables = Children(n, Path(n, {"Tables"}));
    EXPECT_TRUE(tables.contains(QStringLiteral("customers"))) << tables.join(", ").toStdString();
    EXPECT_TRUE(tables.contains(QStringLiteral("orders")));
    EXPECT_EQ(Children(n, Path(n, {"Views"})), QStringList{"v_orders"});
    TNavTreeNode* key = Path(n, {"Tables", "customers", "Primary Key"});
    ASSERT_TRUE(key && key->Data.SchemaObject);
    EXPECT_EQ(key->Data.SchemaObject->GetName(), QStringLiteral("PK_customers"));
    EXPECT_TRUE(Children(n, Path(n, {"Tables", "customers", "Indices"})).contains(QStringLiteral("ix_name")));
    // The popups of a table, the tables, a view and the schema offer nothing that writes
    for (const QStringList& path : std::vector<QStringList>{{"Tables", "customers"}, {"Tables"}, {"Views", "v_orders"}, {}}) {
        TNavTreeNode* node = path.isEmpty() ? n->TreeModel()->Root(0) : Path(n, path);
        ASSERT_TRUE(node);
        n->tvstDatabase->SetFocusedNode(node);
        EXPECT_EQ(EnabledWritingItems(n->tvstDatabaseGetPopupMenu(node)), QStringList()) << path.join("/").toStdString();
    }
    for (const auto& r : prompter.Requests()) ADD_FAILURE() << r.text.toStdString();
    EXPECT_EQ(prompter.Count(), 0);
    n->tvstDatabase->SetFocusedNode(Path(n, {"Tables", "customers"}));
    n->aDropItemExecute();
    EXPECT_EQ(prompter.Count(), 1);
    EXPECT_FALSE(prompter.Requests().front().text.contains(QStringLiteral("s3cret")));
    prompter.Clear();
    delete n;
    WaitForJobs();
    EXPECT_EQ(prompter.Count(), 0);
}
