// The navigator over real data sources, offscreen, with the generic schemas of the plug-in in
// build/bin: the test servers' SQLite data source on a file of the test's own through ODBC, a
// scratch MariaDB database through an ADO connection string that holds its password, and a
// scratch MariaDB server killed under an open navigator.
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTabBar>

#include "GenNavigatorSupport.h"
#include "KlrScratchMariaDB.h"
#include "OdbcSources.h"
#include "uKLRC_Gen.h"
#include "uKLR_ADO.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBEvents.h"

using namespace gennav;
using gentest::BackQuoted;
using gentest::DoubleQuoted;
using gentest::Exec;
using gentest::FixtureDDL;
using gentest::kNonAscii;

namespace {

// 45 characters, "long_" plus 40 times n. The fixture creates the table under this constant and
// the tests expect it by the same one, so both change together.
const QString kLongName = QStringLiteral("long_") + QString(40, QLatin1Char('n'));

// Fixture for navigators over live sources. Unlike the scripted fixture it sets no fake ODBC
// backend and registers no schema itself, so connections reach real drivers.
class GenNavigatorServers : public GenNavigatorTest {
protected:
    void SetUp() override {
        GenNavigatorTest::SetUp();
        // Comes before the registrations and before a test connects.
        gentest::UseTestDrivers();
        // The connectivity library's classes in this process, the schemas from the plug-in
        ConnectivityFactory()->RegisterInProcess(KLR_ADOEntryPoints());
        // Both kinds are needed: the SQLite test opens a ctODBC entry, the two MariaDB tests ctADO
        // ones.
        ConnectivityFactory()->RegisterInProcess(KLR_ODBCEntryPoints());
    }
    // Every text the main window shows of its windows: captions, the window menu, the window
    // list, the window bar and the tabs
    QStringList WindowTexts() {
        // The list holds empty strings and duplicates, since nothing is filtered here. Callers
        // search it by substring, so neither matters.
        QStringList texts;
        // allWidgets() covers the whole application, child widgets and hidden ones included, so
        // the navigator's own caption is in the list even if it is no child of main.
        for (QWidget* w : QApplication::allWidgets()) texts << w->windowTitle() << w->toolTip();
        for (QAction* a : main->findChildren<QAction*>()) texts << a->text() << a->toolTip();
        for (QComboBox* c : main->findChildren<QComboBox*>())
            for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
        for (QTabBar* t : main->findChildren<QTabBar*>())
            for (int i = 0; i < t->count(); ++i) texts << t->tabText(i) << t->tabToolTip(i);
        return texts;
    }
};

// Creates the test tables through a connection of its own that lives for this call, so the
// navigator later reads them over another one. The quoter must suit the server: DoubleQuoted for
// SQLite, BackQuoted for MariaDB.
void MakeFixture(const QString& connectionString, const gentest::Quoter& quote) {
    KOdbcConnection admin;
    admin.SetConnectionString(connectionString);
    admin.Connect();
    for (const QString& ddl : FixtureDDL(quote, kLongName)) Exec(admin, ddl);
}

}  // namespace

TEST_F(GenNavigatorServers, TheSqliteDataSourceShowsItsTablesKeysIndicesAndForeignKeysAndRefreshSeesNewOnes) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
    klrtest::TempDir dir;
    const QString file = dir.File("navigator.sqlite");
    // The fixture, the navigator and the later outside change all use this one string. They must
    // reach the same file, or the navigator would not see the tables.
    const QString cs = QStringLiteral("DSN=klrtest-sqlite;Database=%1").arg(file);
    MakeFixture(cs, DoubleQuoted);

    TKLR_DataSourceDatabase* entry = Entry(ctODBC, QStringLiteral("klrtest-sqlite"));
    // Built by hand because the entry knows just the DSN name. A connection from
    // entry->GetConnection() would get that name as its source and not the path of the test's
    // file.
    auto* c = new TKLR_ODBCConnection;
    c->Odbc().SetConnectionString(cs);
    c->Connect();
    // Open takes the connection over: the test does not delete c, just as the other tests pass
    // c.release().
    TfrmDatabaseNavigator* n = Open(entry, c);
    EXPECT_TRUE(n->windowTitle().contains(QStringLiteral("klrtest-sqlite"))) << n->windowTitle().toStdString();
    EXPECT_EQ(RootCaptions(n).size(), 1);
    EXPECT_EQ(Children(n, n->TreeModel()->Root(0)), (QStringList{"Tables", "Views", "Indices", "Constraints"}));
    QStringList tables = Children(n, Path(n, {"Tables"}));
    // Sorted so that the check does not depend on the order in which the source lists its tables.
    // The underscore sorts before x, hence a_b before axb. In an ODBC catalogue pattern an
    // underscore matches any one character, so a_b taken as a pattern would find axb too.
    tables.sort();
    EXPECT_EQ(tables, (QStringList{"a_b", "axb", "kinds", kLongName, "order items", "parent", "q\"uote"}));
    EXPECT_EQ(Children(n, Path(n, {"Views"})), QStringList{"v_parent"});

    // The table with the blank: its columns with their types, the key's columns marked
    const QStringList items{"Tables", "order items"};
    TNavTreeNode* fields = Path(n, items + QStringList{"Fields"});
    // The types and defaults: sqlite3odbc names the default of a column declared without one "NULL",
    // which is read as no default, and the decimal column's declaration gives its type
    const QStringList fieldTexts = Texts(n, fields);
    // mid() on a shorter list returns what there is, so a missing column fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(fieldTexts.mid(0, 4), (QStringList{"order_id: Integer", "line: Integer", "parent_id: Integer",
                                                 "kind: VarChar(20)"}));
    // Must stop the test here, as the next check indexes the fifth text.
    ASSERT_EQ(fieldTexts.size(), 5);
    // Only the two ends are compared, which leaves the wording of the decimal type open: "amount:
    // X = 0" passes for any X.
    EXPECT_TRUE(fieldTexts[4].startsWith(QStringLiteral("amount: ")) && fieldTexts[4].endsWith(QStringLiteral(" = 0")))
        << fieldTexts[4].toStdString();
    ASSERT_EQ(fields->ChildCount(), 5);
    // Image 98 marks a key column, 97 a plain one. The key has two columns, order_id and line, so
    // both carry 98 while parent_id does not.
    EXPECT_EQ(Image(n, fields->Child(0)), 98);
    EXPECT_EQ(Image(n, fields->Child(1)), 98);
    EXPECT_EQ(Image(n, fields->Child(2)), 97);
    EXPECT_TRUE(Supports<IKLR_Column>(fields->Child(0)->Data.SchemaObject)->GetNotNULL());
    EXPECT_FALSE(Supports<IKLR_Column>(fields->Child(2)->Data.SchemaObject)->GetNotNULL());
    // Its index in its declared orders (read from SQLite's own catalogue), besides the key's own
    const QStringList indices = Texts(n, Path(n, items + QStringList{"Indices"}));
    // The text gives the index columns in index order and marks just the descending ones, so line
    // without a suffix is ascending. contains() lets other indices stand beside it.
    EXPECT_TRUE(indices.contains(QStringLiteral("ix_amount: [amount DESC, line]"))) << indices.join(" | ").toStdString();
    EXPECT_EQ(Children(n, Path(n, items + QStringList{"Indices", "ix_amount"})), (QStringList{"amount", "line", "order items"}));
    // The key and the foreign keys with the tables they refer to
    TNavTreeNode* key = Path(n, items + QStringList{"Primary Key"});
    ASSERT_TRUE(key && key->Data.SchemaObject);
    // The key's columns come first, in key order. The children after them are not compared.
    EXPECT_EQ(Children(n, key).mid(0, 2), (QStringList{"order_id", "line"}));
    const QStringList keys = Children(n, Path(n, items + QStringList{"Constraints", "Foreign Key Constraints"}));
    ASSERT_EQ(keys.size(), 2) << keys.join(" | ").toStdString();
    QStringList referred;
    // The keys' names are not compared; each key is found again by the caption it shows. Its four
    // children are the referring columns, the own table, the referred columns and the referred
    // table, so children[3] is the table referred to. With kinds there and kind under "Referred
    // Columns", the entry becomes "kinds (kind)".
    for (const QString& k : keys) {
        const QStringList children = Children(n, Path(n, items + QStringList{"Constraints", "Foreign Key Constraints", k}));
        ASSERT_EQ(children.size(), 4) << children.join(" | ").toStdString();
        referred << children[3] + QStringLiteral(" (") +
                        Children(n, Path(n, items + QStringList{"Constraints", "Foreign Key Constraints", k, "Referred Columns"})).join(",") +
                        QLatin1Char(')');
    }
    // The order of the two keys is left open as well.
    referred.sort();
    EXPECT_EQ(referred, (QStringList{"kinds (kind)", "parent (id)"}));
    // Names with quotes and non-ASCII letters are shown whole
    EXPECT_EQ(Texts(n, Path(n, {"Tables", "q\"uote", "Fields"})), (QStringList{kNonAscii + ": Integer", "n: BigInt(19)"}));
    EXPECT_EQ(Children(n, Path(n, {"Views", "v_parent", "Fields"})), (QStringList{"id", "code"}));

    // A table made from outside appears after Refresh, the open folders open again
    n->tvstDatabase->setExpanded(n->TreeModel()->IndexOf(Path(n, {"Tables"})), true);
    {
        // The inner scope ends this second connection before Refresh reads the same file.
        KOdbcConnection other;
        other.SetConnectionString(cs);
        other.Connect();
        Exec(other, QStringLiteral("CREATE TABLE \"added \u00e9t\u00e9\" (id INTEGER)"));
    }
    n->aRefreshFromDBExecute();
    EXPECT_TRUE(Captions(Path(n, {"Tables"})).contains(QStringLiteral("added \u00e9t\u00e9")))
        << Captions(Path(n, {"Tables"})).join(" | ").toStdString();
    EXPECT_EQ(prompter.Count(), 0);
    delete n;
    // Waits for background jobs while the temporary directory still exists. The prompter is
    // counted afterwards, so an error from closing or from a late job is noticed too.
    WaitForJobs();
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(GenNavigatorServers, AnAdoStringWithItsPasswordShowsTheTreeAndNowhereThePassword) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    gentest::ScratchDatabase db("nav");
    // The same string without the provider part. MSDASQL is the OLE DB provider over ODBC drivers,
    // so the fixture and the navigator reach the same database.
    MakeFixture(gentest::MariaDbString(db.Name()), BackQuoted);
    const QString source = QStringLiteral("Provider=MSDASQL;") + gentest::MariaDbString(db.Name());
    const QString password = klrtest::Env("KLR_TEST_MYSQL_PASSWORD");
    // Every string contains the empty string, so with an empty password the searches below would
    // fail on each text. The next line makes sure there is a password in the source that could
    // show up at all.
    ASSERT_FALSE(password.isEmpty());
    ASSERT_TRUE(source.contains(password));

    TKLR_DataSourceDatabase* entry = Entry(ctADO, source);
    std::unique_ptr<TKLR_Connection> c(entry->GetConnection());
    c->Connect();
    TfrmDatabaseNavigator* n = Open(entry, c.release());
    EXPECT_TRUE(n->windowTitle().contains(db.Name())) << n->windowTitle().toStdString();
    // Lets pending events run first, so that texts updated through the event loop are in place
    // when they are collected.
    TfrmMain::ProcessMessages();
    const QStringList texts = WindowTexts();
    // Also shows that the collecting works: on an empty list the password loop below would pass
    // without checking anything.
    EXPECT_GE(texts.filter(db.Name()).size(), 2) << "the caption and the window list name the source";
    for (const QString& text : texts) EXPECT_FALSE(text.contains(password)) << text.toStdString();
    EXPECT_FALSE(entry->GetName().contains(password));

    EXPECT_EQ(Children(n, n->TreeModel()->Root(0)), (QStringList{"Tables", "Views", "Indices", "Constraints"}));
    QStringList tables = Children(n, Path(n, {"Tables"}));
    tables.sort();
    EXPECT_EQ(tables, (QStringList{"a_b", "axb", "kinds", kLongName, "order items", "parent", "q\"uote"}));
    const QStringList items{"Tables", "order items"};
    EXPECT_EQ(Children(n, Path(n, items + QStringList{"Fields"})), (QStringList{"order_id", "line", "parent_id", "kind", "amount"}));
    const QStringList indices = Texts(n, Path(n, items + QStringList{"Indices"}));
    EXPECT_TRUE(indices.contains(QStringLiteral("ix_amount: [amount DESC, line]"))) << indices.join(" | ").toStdString();
    // The fixture's key names come back here, so names and order are compared directly.
    EXPECT_EQ(Children(n, Path(n, items + QStringList{"Constraints", "Foreign Key Constraints"})),
              (QStringList{"fk_kind", "fk_parent"}));
    EXPECT_EQ(Children(n, Path(n, items + QStringList{"Constraints", "Foreign Key Constraints", "fk_parent"})),
              (QStringList{"Referring Columns", "order items", "Referred Columns", "parent"}));
    EXPECT_EQ(Children(n, Path(n, {"Tables", "q\"uote", "Fields"})), (QStringList{kNonAscii, "n"}));
    EXPECT_EQ(prompter.Count(), 0);
    delete n;
    WaitForJobs();
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(GenNavigatorServers, AKilledServerGivesOneErrorOnRefreshKeepsTheTreeAndTheWindowCloses) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    klrtest::ScratchMariaDB scratch;
    if (!scratch.Start()) {
        // On the build server a missing scratch server is a failure, elsewhere the test is
        // skipped. Both macros leave the test, so nothing below runs without a server.
        if (klrtest::InCI()) FAIL() << "no scratch MariaDB server: " << scratch.Error().toStdString();
        GTEST_SKIP() << "no scratch MariaDB server: " << scratch.Error().toStdString();
    }
    {
        // Scoped so that this connection is gone before the server is killed; the navigator's own
        // is the one that breaks.
        KOdbcConnection admin;
        admin.SetConnectionString(gentest::ScratchString(scratch));
        admin.Connect();
        Exec(admin, QStringLiteral("CREATE TABLE t1 (id INTEGER NOT NULL PRIMARY KEY, v INTEGER)"));
        Exec(admin, QStringLiteral("CREATE TABLE t2 (id INTEGER NOT NULL PRIMARY KEY)"));
    }
    TKLR_DataSourceDatabase* entry = Entry(ctADO, QStringLiteral("Provider=MSDASQL;") + gentest::ScratchString(scratch));
    std::unique_ptr<TKLR_Connection> c(entry->GetConnection());
    c->Connect();
    TfrmDatabaseNavigator* n = Open(entry, c.release());
    n->tvstDatabase->setExpanded(n->TreeModel()->IndexOf(Path(n, {"Tables"})), true);
    EXPECT_EQ(Children(n, Path(n, {"Tables"})), (QStringList{"t1", "t2"}));
    // Reads the columns of t1 while the server still runs. The same list is expected after the
    // kill.
    EXPECT_EQ(Children(n, Path(n, {"Tables", "t1", "Fields"})), (QStringList{"id", "v"}));

    scratch.Kill();
    // Cleared so that the count below belongs to the refresh alone.
    prompter.Clear();
    n->aRefreshFromDBExecute();
    // Exactly one error for the whole refresh. ASSERT, because the checks after it presume a
    // refresh that failed.
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(Captions(Path(n, {"Tables"})), (QStringList{"t1", "t2"}));
    // No server is left to ask, so these columns come from what was read before the kill.
    EXPECT_EQ(Children(n, Path(n, {"Tables", "t1", "Fields"})), (QStringList{"id", "v"}));
    // Drops the refresh error, so the last count speaks for closing the window on a dead
    // connection.
    prompter.Clear();
    // Must be set while the window lives; QPointer becomes null when the object it watches is
    // destroyed.
    QPointer<TfrmDatabaseNavigator> gone(n);
    delete n;
    WaitForJobs();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(prompter.Count(), 0);
}
