// The MySQL module's SQL tools on the MariaDB test server: the plan page of a join as EXPLAIN
// gives it, the five generated procedures created and called, a table renamed to a name that
// needs quotes and back, and the schema report printed through the shipped templates into a
// report archive.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

#include <memory>

#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MyServerDatabases.h"
#include "WidgetFixture.h"
#include "dmMySchemaPrint.h"
#include "fMySQLCreateSUIDProcsFrame.h"
#include "fMySQLPlanalyzerFrame.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uMySQLObjectRenamer.h"
#include "uMySQLSchema.h"
#include "uMySQLTable.h"
#include "uObjectTemplates.h"
#include "uPrinting.h"
#include "uReport.h"

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in the global
// namespace beside QString and not in the unnamed namespace below. Failed comparisons then print
// the text in quotes, where GoogleTest would otherwise list a QString as a container of
// characters.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Gives a test its own database and three sessions: admin makes and drops the database, connection
// serves the schema and the plan, and runner carries the test's own SQL. A test first makes its
// tables with Exec, then calls OpenSchema, then takes objects out with Stored, and checks the
// result on the server with Value, Column or Tables.
class MyToolsServer : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
        settings->Declare(ObjectTemplateSettings(1000));
        // The process id keeps test programs that run at the same time apart, and the counter
        // separates the tests of one run: the second test of process 4711 works in
        // klrtest_mytools_4711_2.
        db = QStringLiteral("klrtest_mytools_%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_count);
        // Connected without a database name, because the database is made two statements later.
        // The other two sessions name it and so have to come after the CREATE.
        admin = klrmytest::NewServerConnection(QString());
        admin->Connect();
        // Process ids come round again, so a database left by a run that broke off may bear this
        // name and would make the CREATE fail.
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + KMyServerDatabases::Quoted(db));
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + KMyServerDatabases::Quoted(db) + QStringLiteral(" CHARACTER SET utf8mb4"));
        connection = klrmytest::NewServerConnection(db);
        connection->Connect();
        runner = klrmytest::NewServerConnection(db);
        runner->Connect();
    }
    void TearDown() override {
        // The print lists and the current schema are global and outlive the test. They are reset
        // while the schema still exists, so that no pointer to a freed one is left for the next
        // test.
        PRINT_ClearItems();
        KLR_SetCurrentSchema(nullptr);
        // The schema holds the raw pointer given to SetConnection, so it goes before its
        // connection. Both working sessions are closed before the DROP, since a session with an
        // open transaction could hold a metadata lock that makes the DROP wait.
        schema.reset();
        connection.reset();
        runner.reset();
        // GoogleTest runs TearDown even when SetUp stopped early, and admin is still null if that
        // happened before it was made.
        if (admin) {
            // An error of the DROP is reported as a test failure but goes no further, so that
            // admin is still released and the base class still tears down.
            try {
                admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + KMyServerDatabases::Quoted(db));
            } catch (const Exception& e) {
                ADD_FAILURE() << "a test database stays behind: " << e.Message().toStdString();
            }
        }
        admin.reset();
        WidgetTest::TearDown();
    }
    void OpenSchema() {
        // Frees the old schema before the new one is built. The next line alone would construct
        // the new one first and have both alive for a moment. Table pointers got from the old
        // schema are invalid from here on.
        schema.reset();
        schema.reset(new TMySQLSchema);
        schema->SetConnection(connection.get());
    }
    // Runs in the same session as Value and Column. This matters for user variables: the @id that
    // a CALL sets here can be read by a later SELECT in this session, but not through connection.
    void Exec(const QString& sql) { runner->ExecuteDirect(sql); }
    QString Value(const QString& sql) { return klrmytest::FirstValue(runner.get(), sql); }
    // Collects one field of the result's rows in the server's order; field counts from 0. A result
    // without rows gives an empty list.
    QStringList Column(const QString& sql, int field = 0) {
        QStringList out;
        std::unique_ptr<TKLR_Cursor> q(runner->NewCursor(QStringLiteral("test")));
        q->GetSQL().SetText(sql);
        q->Open();
        for (; !q->GetEof(); q->Next()) out << q->GetFieldAsString(field);
        q->Close();
        return out;
    }
    QStringList Tables() {
        QStringList names = Column(QStringLiteral("SHOW TABLES"));
        // Sorted here by QString's character codes, so the expected lists don't depend on the
        // server's collation: "Zürich orders" comes before "other" because a capital Z has a lower
        // code than a small o.
        names.sort();
        return names;
    }
    // Null when the schema has no table of this name or the object behind the interface is of
    // another class, so callers assert on it first. The caller doesn't free the result.
    TMySQLTable* Stored(const QString& name) {
        IKLR_BaseInterface* t = schema->GetTables()->ByName(name, QString(), false);
        return t ? dynamic_cast<TMySQLTable*>(t->GetImplementor()) : nullptr;
    }

    static inline int s_count = 0;
    QString db;
    std::unique_ptr<TKLR_Connection> admin, connection, runner;
    // A deleter that is a function pointer has to be given at construction, hence the explicit
    // null and lambda. Declared after the connections, the schema is also destroyed before them if
    // TearDown did not release it.
    std::unique_ptr<TMySQLSchema, void (*)(TMySQLSchema*)> schema{nullptr, [](TMySQLSchema* s) { FreeObject(s); }};
};

}  // namespace

TEST_F(MyToolsServer, ThePlanPageOfAJoinShowsTheRowsOfExplain) {
    Exec(QStringLiteral("CREATE TABLE customers (id INT PRIMARY KEY, name VARCHAR(20)) ENGINE=InnoDB"));
    Exec(QStringLiteral("CREATE TABLE orders (id INT PRIMARY KEY, customer INT, KEY ix_customer (customer)) ENGINE=InnoDB"));
    Exec(QStringLiteral("INSERT INTO customers VALUES (1, 'a'), (2, 'b')"));
    Exec(QStringLiteral("INSERT INTO orders VALUES (1, 1), (2, 1), (3, 2)"));
    const QString select = QStringLiteral("SELECT c.name, o.id FROM customers c JOIN orders o ON o.customer = c.id");
    // The page gets its plan through connection, while the EXPLAIN it is compared with runs on
    // runner. The expected values are read from the server because the join order and access types
    // are the optimizer's choice.
    std::unique_ptr<TKLR_Statement> statement(connection->NewStatement(QStringLiteral("test")));
    statement->GetSQL().SetText(select);
    std::unique_ptr<TfrmMySQLPlanalyzerFrame> page(KLR_CreateForm<TfrmMySQLPlanalyzerFrame>(nullptr, nullptr));
    page->AnalyzePlan(statement->GetPlan());
    // Table, type and key of each row as EXPLAIN gives them, in its order
    const QStringList tables = Column(QStringLiteral("EXPLAIN ") + select, 2);
    const QStringList types = Column(QStringLiteral("EXPLAIN ") + select, 3);
    const QStringList keys = Column(QStringLiteral("EXPLAIN ") + select, 5);
    // Both counts are asserted, not just expected, because the code below reads rows 0 and 1
    // without a null check.
    ASSERT_EQ(page->lvPlan->topLevelItemCount(), tables.size());
    ASSERT_EQ(tables.size(), 2);
    for (int i = 0; i < tables.size(); ++i) {
        QTreeWidgetItem* row = page->lvPlan->topLevelItem(i);
        // A join without subquery or union is a single SELECT, so EXPLAIN gives both rows the id 1
        // and the type SIMPLE.
        EXPECT_EQ(row->text(0), QStringLiteral("1"));
        EXPECT_EQ(row->text(1), QStringLiteral("SIMPLE"));
        EXPECT_EQ(row->text(2), tables[i]);
        EXPECT_EQ(row->text(3), types[i]);
        EXPECT_EQ(row->text(5), keys[i]);
    }
    // EXPLAIN names the aliases c and o, not the tables. Sorting lets the check pass whichever
    // table the optimizer reads first.
    QStringList shown{page->lvPlan->topLevelItem(0)->text(2), page->lvPlan->topLevelItem(1)->text(2)};
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"c", "o"}));
}

TEST_F(MyToolsServer, TheFiveGeneratedProceduresRunOnTheServer) {
    // A space in the table name and in the key, a reserved word and a non-ASCII letter as columns:
    // the generated SQL fails on the server wherever it leaves out a needed quote.
    Exec(QStringLiteral("CREATE TABLE `my items` (`my id` INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, `select` VARCHAR(20), "
                        "`Zürich` INT) ENGINE=InnoDB"));
    OpenSchema();
    TMySQLTable* table = Stored(QStringLiteral("my items"));
    ASSERT_TRUE(table);
    std::unique_ptr<TfrmMySQLCreateSUIDProcsFrame> f(KLR_CreateForm<TfrmMySQLCreateSUIDProcsFrame>(nullptr, schema.get()));
    f->SetRelation(static_cast<IKLR_Table*>(table));
    // The position is the kind passed to NameEdit, so the order counts, and the array needs at
    // least cSUIDProcKindCount entries.
    const char* names[] = {"p_sel", "p_upd", "p_ins", "p_del", "p_insupd"};
    for (int kind = 0; kind < cSUIDProcKindCount; ++kind) f->NameEdit(kind)->setText(QString::fromLatin1(names[kind]));
    // The insert leaves the auto-increment column to the server and returns the new value
    f->cbInsertProcNoIdentityInsert->click();
    TDDLList* script = f->GetScript();
    ASSERT_EQ(script->Count(), 5);
    for (int i = 0; i < script->Count(); ++i) {
        SCOPED_TRACE(script->Get(i)->Title.toStdString());
        EXPECT_NO_THROW(Exec(script->Get(i)->SQL)) << script->Get(i)->SQL.toStdString();
    }
    EXPECT_EQ(Column(QStringLiteral("SELECT ROUTINE_NAME FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() ORDER BY 1")),
              (QStringList{"p_del", "p_ins", "p_insupd", "p_sel", "p_upd"}));
    // The key is not passed in but comes back through the last argument. In the new table the
    // server numbers the two inserts 1 and 2.
    Exec(QStringLiteral("CALL p_ins('first', 7, @id)"));
    EXPECT_EQ(Value(QStringLiteral("SELECT @id")), QStringLiteral("1"));
    Exec(QStringLiteral("CALL p_ins('second', 8, @id)"));
    EXPECT_EQ(Value(QStringLiteral("SELECT @id")), QStringLiteral("2"));
    Exec(QStringLiteral("CALL p_upd(1, 'changed', 70)"));
    EXPECT_EQ(Value(QStringLiteral("SELECT `select` FROM `my items` WHERE `my id` = 1")), QStringLiteral("changed"));
    // Row 2 exists and is changed from second, 8 to both, 80. No row has the key 5, so the next
    // call inserts one, which leaves the keys 1, 2 and 5.
    Exec(QStringLiteral("CALL p_insupd(2, 'both', 80)"));
    Exec(QStringLiteral("CALL p_insupd(5, 'new', 50)"));
    // ORDER BY 1 sorts the joined text, which matches the order of the keys as long as they have
    // one digit.
    EXPECT_EQ(Column(QStringLiteral("SELECT CONCAT(`my id`, ':', `select`, ':', `Zürich`) FROM `my items` ORDER BY 1")),
              (QStringList{"1:changed:70", "2:both:80", "5:new:50"}));
    Exec(QStringLiteral("CALL p_del(2)"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM `my items`")), QStringLiteral("2"));
    // The select procedure answers the rows
    std::unique_ptr<TKLR_Cursor> q(runner->NewCursor(QStringLiteral("test")));
    q->GetSQL().SetText(QStringLiteral("CALL p_sel()"));
    q->Open();
    int rows = 0;
    // Rows 1 and 5 remain after the delete, so the count has to be 2.
    for (; !q->GetEof(); q->Next()) ++rows;
    q->Close();
    EXPECT_EQ(rows, 2);
}

TEST_F(MyToolsServer, ProceduresNamedByTheTemplateForATableThatNeedsQuotesAreLoadedAfterTheRun) {
    Exec(QStringLiteral("CREATE TABLE `my items` (`my id` INT NOT NULL PRIMARY KEY, what VARCHAR(20)) ENGINE=InnoDB"));
    OpenSchema();
    TMySQLTable* table = Stored(QStringLiteral("my items"));
    ASSERT_TRUE(table);
    std::unique_ptr<TfrmMySQLCreateSUIDProcsFrame> f(KLR_CreateForm<TfrmMySQLCreateSUIDProcsFrame>(nullptr, schema.get()));
    f->SetRelation(static_cast<IKLR_Table*>(table));
    // No names are typed in this test, so the procedures get the table's name with the endings _S,
    // _U, _I, _D and _IU, and the space in it has to be quoted in the script.
    TDDLList* script = f->GetScript();
    ASSERT_EQ(script->Count(), 5);
    for (int i = 0; i < script->Count(); ++i) Exec(script->Get(i)->SQL);
    EXPECT_EQ(Column(QStringLiteral("SELECT ROUTINE_NAME FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() ORDER BY 1")),
              (QStringList{"my items_D", "my items_I", "my items_IU", "my items_S", "my items_U"}));
    // The schema was opened before the procedures existed. The lookups below check that its list
    // holds them after the sync.
    EXPECT_NO_THROW(f->SyncSchema());
    for (const char* name : {"my items_S", "my items_U", "my items_I", "my items_D", "my items_IU"})
        EXPECT_TRUE(schema->GetStoredProcedures()->ByName(QString::fromUtf8(name), QString(), false)) << name;
}

TEST_F(MyToolsServer, ATableRenamedToANameThatNeedsQuotesAndBack) {
    Exec(QStringLiteral("CREATE TABLE `my table` (id INT)"));
    Exec(QStringLiteral("CREATE TABLE other (id INT)"));
    OpenSchema();
    TMySQLObjectRenamer renamer;
    TMySQLTable* table = Stored(QStringLiteral("my table"));
    ASSERT_TRUE(table);
    renamer.RenameObject(static_cast<IKLR_Table*>(table), QStringLiteral("Zürich orders"));
    EXPECT_EQ(Tables(), (QStringList{"Zürich orders", "other"}));
    EXPECT_EQ(table->GetName(), QStringLiteral("Zürich orders")) << "the schema follows";
    renamer.RenameObject(static_cast<IKLR_Table*>(table), QStringLiteral("my table"));
    EXPECT_EQ(Tables(), (QStringList{"my table", "other"}));
    // A typed name is one name: no second table is renamed
    renamer.RenameObject(static_cast<IKLR_Table*>(table), QStringLiteral("x, other TO y"));
    EXPECT_EQ(Tables(), (QStringList{"other", "x, other TO y"}));
    // A name in use: the server's error, and the table keeps its name in the program
    try {
        renamer.RenameObject(static_cast<IKLR_Table*>(table), QStringLiteral("other"));
        // Reached only if the rename raised no error, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "renamed onto a table in use";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("other"))) << e.Message().toStdString();
    }
    EXPECT_EQ(table->GetName(), QStringLiteral("x, other TO y"));
}

TEST_F(MyToolsServer, TheSchemaReportThroughTheTemplatesHoldsEveryName) {
    // Run in this order because later statements need earlier ones: the foreign key, the index,
    // the trigger and the view all refer to people. The person column is INT UNSIGNED like
    // people.id, as InnoDB demands for a foreign key.
    for (const char* sql : {
             "CREATE TABLE people (id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20) NOT NULL, note TEXT) ENGINE=InnoDB",
             "CREATE INDEX ix_people_name ON people (name, id)",
             "CREATE TABLE orders (id INT PRIMARY KEY, person INT UNSIGNED, placed DATE, KEY ix_orders_placed (placed), "
             "CONSTRAINT fk_orders_people FOREIGN KEY (person) REFERENCES people (id) ON DELETE CASCADE) ENGINE=InnoDB",
             "CREATE TABLE `Zürich` (k INT PRIMARY KEY) ENGINE=MyISAM",
             "CREATE TRIGGER tr_people BEFORE UPDATE ON people FOR EACH ROW SET NEW.note = 'x'",
             "CREATE VIEW v_people AS SELECT id, name FROM people",
             "CREATE PROCEDURE p_two(IN a INT, OUT b VARCHAR(5)) BEGIN SET b = 'x'; END",
             "CREATE FUNCTION f_add(a INT, b INT) RETURNS INT DETERMINISTIC RETURN a + b",
         })
        Exec(QString::fromUtf8(sql));
    OpenSchema();
    TdmodMySchemaPrint data;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Prints a template into an archive and answers the texts read back from it
    auto print = [&dir](const char* name) {
        TKLR_Report report;
        // The directory macro is a string literal that the compiler joins with the rest, so
        // "relations" loads my_relations.rtm and is written to relations.raf in the temporary
        // directory.
        report.LoadFromFile(QStringLiteral(KLR_MY_REPORT_DIR "/my_%1.rtm").arg(QLatin1String(name)));
        report.DeviceType = QStringLiteral("ArchiveFile");
        report.ShowPrintDialog = false;
        report.AllowPrintToArchive = true;
        report.ArchiveFileName = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".raf"));
        EXPECT_TRUE(report.Print());
        report.ClosePipelines();
        QStringList texts;
        for (const TReportPage& page : KLR_ReadReportArchive(report.ArchiveFileName))
            for (const TReportPageItem& item : page.Items) texts << item.Text;
        return texts;
    };
    auto expectAll = [](const QStringList& shown, std::initializer_list<const char*> names) {
        // Compares whole item texts, not parts of them: "name, id" has to be printed as one item,
        // and the items "name" and "id" would not satisfy it.
        for (const char* n : names) EXPECT_TRUE(shown.contains(QString::fromUtf8(n))) << n;
    };
    // Without a selection the relations come from the current schema
    PRINT_ClearItems();
    KLR_SetCurrentSchema(schema.get());
    QStringList shown = print("relations");
    expectAll(shown, {"people", "Zürich", "v_people", "id", "name", "note", "k", "ix_people_name", "name, id", "tr_people", "+ U ",
                      "orders", "ix_orders_placed", "placed", "fk_orders_people", "person", "CASCADE"});
    // A table's DDL makes its indices and foreign keys too
    const QString all = shown.join(u'\n');
    EXPECT_TRUE(all.contains(QLatin1String("CREATE INDEX ix_people_name"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QLatin1String("ADD CONSTRAINT fk_orders_people FOREIGN KEY"))) << all.toStdString();

    // The print lists of the other kinds, each object as the navigator's print command gives it
    TKLR_InterfaceList indices(otIndex), triggers(otTrigger), procedures(otStoredProcedure), functions(otStoredFunction);
    indices.AddAll(schema->GetIndices(), false);
    triggers.AddAll(schema->GetTriggers(), false);
    procedures.AddAll(schema->GetStoredProcedures(), false);
    functions.AddAll(schema->GetStoredFunctions(), false);
    // The global array gets the addresses of local lists. They have to live until the last report
    // is printed, and PRINT_ClearItems at the end takes them out before they go out of scope.
    PRINT_Items[otIndex] = &indices;
    PRINT_Items[otTrigger] = &triggers;
    PRINT_Items[otStoredProcedure] = &procedures;
    PRINT_Items[otStoredFunction] = &functions;
    expectAll(print("indices"), {"ix_people_name", "people", "name, id"});
    expectAll(print("triggers"), {"tr_people", "people", "BEFORE", "UPDATE"});
    expectAll(print("procedures"), {"p_two", "a", "b", "IN", "OUT"});
    expectAll(print("functions"), {"f_add", "a", "b", "RESULT"});
    PRINT_ClearItems();
}
