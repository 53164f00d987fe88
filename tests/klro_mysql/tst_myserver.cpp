// The MySQL schema made by the schema factory from the loaded plug-in, on a database of the
// test's own on the MariaDB test server: version class, server variables, storage engines,
// character sets and collations, and the catalogue's names of each kind.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <functional>
#include <memory>
#include <vector>

#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MyInterfaces.h"
#include "uKLR_Schema.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"

namespace {

using klrtest::Server;

// Doubles backquotes inside the name before adding the outer pair, so a`b becomes `a``b`. The copy
// is needed because replace changes the string it is called on. It quotes plain names as well,
// unlike the module's own function.
QString Backquoted(const QString& name) { return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`'); }

// Sorts a copy on the client by character code, so the expected lists don't depend on the order or
// collation in which the server returned the rows. The caller's list stays as it was.
QStringList ServerSorted(KStringList& names) {
    QStringList l = names.Lines();
    l.sort();
    return l;
}

// The factory hands out an interface pointer, so the object behind it is fetched with
// GetImplementor and that is what gets freed.
struct FreeSchema {
    void operator()(IKLR_Schema* s) const { FreeObject(s->GetImplementor()); }
};

// A database of the test's own, named after the process and holding a quote, so that it reaches
// the server's catalogue queries as an escaped literal; dropped after the test
class MySQLServerSchema : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::MariaDB);
        // Process number and counter make the name unique: process 4711 gets
        // klrtest_klromy_4711_1_it's for its first test. Test runs side by side on one server
        // therefore don't touch each other's database.
        db = QStringLiteral("klrtest_klromy_%1_%2_it's").arg(QCoreApplication::applicationPid()).arg(++s_count);
        // The admin session names no database, as the test's own doesn't exist yet. It also
        // outlasts the other connection and can drop the database at the end.
        admin = klrmytest::NewServerConnection(QString());
        admin->Connect();
        // A run that broke off may have left a database under the same process number, so it is
        // removed before the new one is made.
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Backquoted(db));
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + Backquoted(db) + QStringLiteral(" CHARACTER SET utf8mb4"));
        connection = klrmytest::NewServerConnection(db);
        connection->Connect();
    }
    void TearDown() override {
        // The schema goes first because it was given the connection as a bare pointer. The
        // connection is closed next, so no session of the test is left in the database when it is
        // dropped.
        schema.reset();
        connection.reset();
        // admin is still null if SetUp ended before making it, and then there is nothing to drop.
        // A failing DROP is reported as a test failure and doesn't leave TearDown as an exception.
        if (admin) {
            try {
                admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Backquoted(db));
            } catch (const Exception& e) {
                ADD_FAILURE() << "the test database stays behind: " << e.Message().toStdString();
            }
        }
    }
    // The schema the factory makes from the plug-in, given the test's connection
    IKLR_Schema* Schema() {
        // Each call makes a new schema and frees the one before, so pointers and lists taken from
        // the earlier one are no longer valid. The connection stays the fixture's own and is
        // shared by the schemas made in turn.
        schema.reset(KLR_GetSchema(stMySQL));
        schema->SetConnection(connection.get());
        return schema.get();
    }
    void Exec(const QString& sql) { connection->ExecuteDirect(sql); }
    QStringList Names(TKLR_ObjectType kind) {
        // Needs an earlier call to Schema, as the pointer is null until then. GetObjectNames is
        // reached on the class and not on the interface, hence the step through the implementor.
        auto* base = dynamic_cast<TKLR_Schema*>(schema->GetImplementor());
        KStringList names;
        base->GetObjectNames(kind, names);
        return ServerSorted(names);
    }

    // Shared by the tests of this fixture, as gtest makes a new fixture object for each test; a
    // plain member would start at 0 again and repeat the name.
    static inline int s_count = 0;
    QString db;
    std::unique_ptr<TKLR_Connection> admin, connection;
    // Declared last and so destroyed first, which keeps the schema from outliving its connection
    // even where TearDown did not run.
    std::unique_ptr<IKLR_Schema, FreeSchema> schema;
};

}  // namespace

TEST_F(MySQLServerSchema, ReadsVersionVariablesAndEngines) {
    IKLR_Schema* s = Schema();
    auto* my = Supports<IKLR_MySchema>(s);
    ASSERT_NE(my, nullptr);
    EXPECT_TRUE(connection->GetServerVersion().contains(QStringLiteral("MariaDB"))) << connection->GetServerVersion().toStdString();
    // MariaDB reports a version far above 5.1, yet it lands in the class v51x; the flag below
    // carries the difference, as in the table of the tests without a server.
    EXPECT_EQ(my->GetVersion(), klrmy::v51x);
    EXPECT_TRUE(my->GetNewerThan51());
    // The schema takes its name and character set from the connection's database. The name holds a
    // quote, so a catalogue query that failed to escape it would not get this far.
    EXPECT_EQ(s->GetName(), db);
    EXPECT_EQ(my->GetCharacterSet(), QStringLiteral("utf8mb4"));
    IKLR_SchemaOptions* options = s->GetSchemaOptions();
    for (int feature : {1, 2, 9}) EXPECT_TRUE(options->SupportsFeature(feature)) << feature;
    EXPECT_TRUE(options->SupportsFeature(3)) << "InnoDB from SHOW ENGINES";
    EXPECT_FALSE(options->SupportsFeature(8)) << "ARCHIVE is not loaded here";
    EXPECT_FALSE(options->SupportsFeature(4));
    // The server stores table names as given (lower_case_table_names 0)
    EXPECT_FALSE(options->SupportsFeature(6));
    EXPECT_TRUE(options->SupportsObjectType(otTrigger));
    EXPECT_TRUE(options->SupportsDatatype(dtBit));
}

TEST_F(MySQLServerSchema, ReadsCharacterSetsAndCollations) {
    IKLR_Schema* s = Schema();
    auto* my = Supports<IKLR_MySchema>(s);
    TKLR_InterfaceList* sets = s->GetCharactersets();
    ASSERT_NE(sets, nullptr);
    // ByName answers null when there is no match, so the pointer is checked before the interfaces
    // are taken from it.
    IKLR_BaseInterface* utf8mb4 = sets->ByName(QStringLiteral("utf8mb4"), QString(), false);
    ASSERT_NE(utf8mb4, nullptr);
    EXPECT_EQ(Supports<IKLR_Characterset>(utf8mb4)->GetDefaultCollation(), QStringLiteral("utf8mb4_general_ci"));
    EXPECT_FALSE(Supports<IKLR_MyCharacterSet>(utf8mb4)->GetDescription().isEmpty());
    EXPECT_TRUE(utf8mb4->IsClean());

    // The caller owns the filtered list and frees it; the collations in it remain in the schema's
    // full list, which is counted again at the end of the test.
    std::unique_ptr<TKLR_InterfaceList> collations(my->CollationsByCharacterSet(QStringLiteral("utf8mb4")));
    ASSERT_GT(collations->Count(), 1);
    bool sawDefault = false;
    for (int i = 0; i < collations->Count(); ++i) {
        IKLR_BaseInterface* c = collations->Get(i);
        EXPECT_EQ(Supports<IKLR_MyCollation>(c)->GetCharacterSet(), QStringLiteral("utf8mb4"));
        if (c->GetName() == QLatin1String("utf8mb4_general_ci")) {
            sawDefault = true;
            // The ID has to arrive as the server's number for this collation, which shows that the
            // column was read and not left at a default.
            EXPECT_EQ(c->GetID(), 45);
        }
    }
    EXPECT_TRUE(sawDefault);
    std::unique_ptr<TKLR_InterfaceList> none(my->CollationsByCharacterSet(QStringLiteral("UTF8MB4")));
    EXPECT_EQ(none->Count(), 0);
    // The full list must be longer than the part for one character set; a filter that let
    // everything through would make the counts equal.
    EXPECT_GT(s->GetCollations()->Count(), collations->Count());
}

TEST_F(MySQLServerSchema, ListsTheNamesOfEachKind) {
    // A backquote, a letter outside ASCII and blanks in one name test both the quoting in the
    // statements and the way the name comes back from the catalogue.
    const QString odd = QStringLiteral("we`ird ü t");
    Exec(QStringLiteral("CREATE TABLE plain_t (id INT PRIMARY KEY, v INT, KEY ix_v (v)) ENGINE=InnoDB"));
    Exec(QStringLiteral("CREATE TABLE ") + Backquoted(odd) + QStringLiteral(" (id INT)"));
    Exec(QStringLiteral("CREATE VIEW v_one AS SELECT id FROM plain_t"));
    // The sequence is there to be left out: neither the table names nor the view names below may
    // contain seq_one.
    Exec(QStringLiteral("CREATE SEQUENCE seq_one"));
    Exec(QStringLiteral("CREATE TRIGGER trg_one BEFORE INSERT ON plain_t FOR EACH ROW SET NEW.v = 1"));
    Exec(QStringLiteral("CREATE PROCEDURE proc_one() BEGIN END"));
    Exec(QStringLiteral("CREATE FUNCTION func_one() RETURNS INT RETURN 1"));
    // The schema is made after the objects exist, so whatever it reads from now on finds them.
    Schema();
    EXPECT_EQ(Names(otTable), (QStringList{QStringLiteral("plain_t"), odd}));
    EXPECT_EQ(Names(otView), QStringList{QStringLiteral("v_one")});
    EXPECT_EQ(Names(otTrigger), QStringList{QStringLiteral("trg_one")});
    EXPECT_EQ(Names(otStoredProcedure), QStringList{QStringLiteral("proc_one")});
    EXPECT_EQ(Names(otStoredFunction), QStringList{QStringLiteral("func_one")});
    // The indices of the tables the schema lists (the table list is read by a later step)
    EXPECT_NO_THROW(Names(otIndex));
    // A kind that has no names in this schema raises and doesn't return an empty list, so callers
    // must ask for supported kinds.
    EXPECT_THROW(Names(otDomain), Exception);
}

// ---------------------------------------------------------------------------------------------
// The catalogue reads and the connection's transaction. A MariaDB connection holds one transaction
// at a time, and a writer that came after a read-only one left open found its rows refused; a
// read that ended the transaction open on the connection ended a caller's work with it.

namespace {

// A null list gives an empty result, so a read that returned nothing shows up as a failed
// comparison and not as a crash. Sorting takes the server's order out of the comparison.
QStringList ListNames(TKLR_InterfaceList* list) {
    QStringList names;
    for (int i = 0; list && i < list->Count(); ++i) names << list->Get(i)->GetName();
    names.sort();
    return names;
}

// Whether the session has a transaction open (asked outside every transaction object)
bool SessionInTransaction(TKLR_Connection* c) { return klrmytest::FirstValue(c, QStringLiteral("SELECT @@in_transaction")) == QLatin1String("1"); }

// Each catalogue read on a schema of its own; each checks it read what the database holds
struct TCatalogueRead {
    // Put into the trace, so that a failure inside the loop tells which read caused it.
    const char* What;
    // Gets a schema whose connection is already set. The function does its own checks, and the
    // loops around it then look at the transaction.
    std::function<void(IKLR_Schema*)> Read;
};

// The vector is static and returned by reference, so its elements keep their addresses. The first
// test below relies on that: it takes the distance of an element from the start as the key of its
// row, so the third read inserts id 2. The reads expect plain_t, v_one, ix_v, trg_one, proc_one
// and func_one to exist, so a test that uses them has to create these first.
const std::vector<TCatalogueRead>& CatalogueReads() {
    static const std::vector<TCatalogueRead> reads = {
        {"the connection set", [](IKLR_Schema* s) { EXPECT_FALSE(s->GetName().isEmpty()); }},
        {"relations", [](IKLR_Schema* s) { EXPECT_EQ(ListNames(s->GetRelations()), (QStringList{"plain_t", "v_one"})); }},
        {"tables", [](IKLR_Schema* s) { EXPECT_EQ(ListNames(s->GetTables()), QStringList{"plain_t"}); }},
        {"views", [](IKLR_Schema* s) { EXPECT_EQ(ListNames(s->GetViews()), QStringList{"v_one"}); }},
        {"one table loaded", [](IKLR_Schema* s) {
             // One table is loaded by name and then the list is asked for. plain_t must be in it
             // once, whichever way it got there. The procedure and trigger entries below test the
             // same.
             s->LoadSchemaObject(QStringLiteral("plain_t"), otTable);
             EXPECT_EQ(ListNames(s->GetTables()), QStringList{"plain_t"});
         }},
        {"stored procedures", [](IKLR_Schema* s) { EXPECT_EQ(ListNames(s->GetStoredProcedures()), QStringList{"proc_one"}); }},
        {"stored functions", [](IKLR_Schema* s) { EXPECT_EQ(ListNames(s->GetStoredFunctions()), QStringList{"func_one"}); }},
        {"one procedure loaded", [](IKLR_Schema* s) {
             s->LoadSchemaObject(QStringLiteral("proc_one"), otStoredProcedure);
             EXPECT_EQ(ListNames(s->GetStoredProcedures()), QStringList{"proc_one"});
         }},
        {"triggers", [](IKLR_Schema* s) { EXPECT_EQ(ListNames(s->GetTriggers()), QStringList{"trg_one"}); }},
        {"one trigger loaded", [](IKLR_Schema* s) {
             s->LoadSchemaObject(QStringLiteral("trg_one"), otTrigger);
             EXPECT_EQ(ListNames(s->GetTriggers()), QStringList{"trg_one"});
         }},
        {"indices", [](IKLR_Schema* s) { EXPECT_EQ(ListNames(s->GetIndices()), QStringList{"ix_v"}); }},
        {"primary keys", [](IKLR_Schema* s) { EXPECT_EQ(s->GetPrimaryKeyConstraints()->Count(), 1); }},
        {"constraints", [](IKLR_Schema* s) { EXPECT_GE(s->GetConstraints()->Count(), 1); }},
        {"character sets", [](IKLR_Schema* s) { EXPECT_GT(s->GetCharactersets()->Count(), 1); }},
        {"collations", [](IKLR_Schema* s) { EXPECT_GT(s->GetCollations()->Count(), 1); }},
        {"user-defined functions", [](IKLR_Schema* s) { EXPECT_NE(s->GetExternalFunctions(), nullptr); }},
        {"names of each kind", [](IKLR_Schema* s) {
             auto* base = dynamic_cast<TKLR_Schema*>(s->GetImplementor());
             // The database holds one object of each of these kinds. For indices the count of 1
             // means that ix_v is listed and the primary key's index is not.
             for (TKLR_ObjectType kind : {otTable, otView, otIndex, otTrigger, otStoredProcedure, otStoredFunction}) {
                 KStringList names;
                 base->GetObjectNames(kind, names);
                 EXPECT_EQ(names.Count(), 1) << int(kind);
             }
         }},
    };
    return reads;
}

}  // namespace

TEST_F(MySQLServerSchema, NoCatalogueReadLeavesATransactionOpenOnTheConnection) {
    Exec(QStringLiteral("CREATE TABLE plain_t (id INT PRIMARY KEY, v INT, KEY ix_v (v)) ENGINE=InnoDB"));
    Exec(QStringLiteral("CREATE VIEW v_one AS SELECT id FROM plain_t"));
    Exec(QStringLiteral("CREATE TRIGGER trg_one BEFORE INSERT ON plain_t FOR EACH ROW SET NEW.v = 1"));
    Exec(QStringLiteral("CREATE PROCEDURE proc_one() BEGIN END"));
    Exec(QStringLiteral("CREATE FUNCTION func_one() RETURNS INT RETURN 1"));
    for (const TCatalogueRead& read : CatalogueReads()) {
        SCOPED_TRACE(read.What);
        // A new schema for each pass, so that lists read in the pass before can't answer in place
        // of the server.
        IKLR_Schema* s = Schema();
        read.Read(s);
        // The server itself is asked, as a transaction object might report a state that the
        // session no longer has. This comes before the INSERT, which would end or hide the effect
        // of the read.
        EXPECT_FALSE(SessionInTransaction(connection.get()));
        // and a write on the connection afterwards goes through
        EXPECT_NO_THROW(Exec(QStringLiteral("INSERT INTO plain_t VALUES (%1, 0)").arg(&read - CatalogueReads().data())));
    }
}

// A writer's transaction is open on the schema's connection, its row not committed: every read
// leaves it open, its row neither committed nor taken back
TEST_F(MySQLServerSchema, ACatalogueReadLeavesTheTransactionItFoundOpenAlone) {
    Exec(QStringLiteral("CREATE TABLE plain_t (id INT PRIMARY KEY, v INT, KEY ix_v (v)) ENGINE=InnoDB"));
    Exec(QStringLiteral("CREATE VIEW v_one AS SELECT id FROM plain_t"));
    Exec(QStringLiteral("CREATE TRIGGER trg_one BEFORE INSERT ON plain_t FOR EACH ROW SET NEW.v = 1"));
    Exec(QStringLiteral("CREATE PROCEDURE proc_one() BEGIN END"));
    Exec(QStringLiteral("CREATE FUNCTION func_one() RETURNS INT RETURN 1"));
    // A second session sees committed rows alone, so it can tell an open transaction from one that
    // was committed. The schema's connection also sees its own uncommitted row.
    std::unique_ptr<TKLR_Connection> watcher = klrmytest::NewServerConnection(db);
    watcher->Connect();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM plain_t");
    int rows = 0;
    for (const TCatalogueRead& read : CatalogueReads()) {
        SCOPED_TRACE(read.What);
        // Declared before the statement that uses it, so the statement is destroyed first and
        // doesn't outlive its transaction.
        std::unique_ptr<TKLR_Transaction> writer(KLR_GetTransaction(connection.get(), true));
        std::unique_ptr<TKLR_Statement> insert(KLR_GetStatement(connection.get(), QString()));
        insert->SetTransaction(writer.get());
        // rows serves as the key and as the expected count: one row is added and committed in each
        // pass, and raising it first avoids a duplicate key.
        insert->GetSQL().SetText(QStringLiteral("INSERT INTO plain_t VALUES (%1, 0)").arg(++rows));
        insert->Execute();
        // Without an open transaction the checks below would prove nothing, so the test stops
        // here.
        ASSERT_TRUE(writer->GetInTransaction());
        // The schema is made while the row is still uncommitted, so the reads done when the
        // connection is set are under test as well.
        IKLR_Schema* s = Schema();
        read.Read(s);
        EXPECT_TRUE(writer->GetInTransaction());
        EXPECT_TRUE(SessionInTransaction(connection.get()));
        // In the third pass rows is 3: the watcher must count 2 and the writer's own session 3. A
        // read that committed would show 3 to the watcher; one that rolled back would leave 2 on
        // the session.
        EXPECT_EQ(klrmytest::FirstValue(watcher.get(), count), QString::number(rows - 1));
        EXPECT_EQ(klrmytest::FirstValue(connection.get(), count), QString::number(rows));
        // Ends the pass with a commit, after which the watcher counts the new row too. The next
        // pass thus begins with no transaction open on the connection.
        writer->Commit();
        EXPECT_EQ(klrmytest::FirstValue(watcher.get(), count), QString::number(rows));
    }
}

// ---------------------------------------------------------------------------------------------
// The catalogue's lists of a database whose name holds a quote and a backslash, read on a session
// in the server's sql_mode and on one in NO_BACKSLASH_ESCAPES (the parameter: the mode set, or
// nothing): each reads the names the catalogue statements carry alike

namespace {

class MySQLServerSchemaModes : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::MariaDB);
        // The "m" keeps these names apart from those of the other fixture, which has a counter of
        // its own. In the C++ literal the backslash is doubled; the database name ends in o'q\z.
        db = QStringLiteral("klrtest_klromy_%1_m%2_o'q\\z").arg(QCoreApplication::applicationPid()).arg(++s_count);
        admin = klrmytest::NewServerConnection(QString());
        admin->Connect();
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Backquoted(db));
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + Backquoted(db) + QStringLiteral(" CHARACTER SET utf8mb4"));
        // The objects are made on a session of the server's default mode
        maker = klrmytest::NewServerConnection(db);
        maker->Connect();
        connection = klrmytest::NewServerConnection(db);
        connection->Connect();
        // The mode is set on the tested connection alone. A parameter without characters skips the
        // statement and leaves the session as the server set it up.
        if (*GetParam()) connection->ExecuteDirect(QStringLiteral("SET SESSION sql_mode = '%1'").arg(QLatin1String(GetParam())));
        mode = klrmytest::FirstValue(connection.get(), QStringLiteral("SELECT @@SESSION.sql_mode"));
        // The mode is read back because the rest of the test depends on it. It is also kept, so
        // that the last check can compare the session's mode with this value.
        ASSERT_TRUE(mode.contains(QLatin1String(GetParam()))) << mode.toStdString();
    }
    void TearDown() override {
        schema.reset();
        connection.reset();
        maker.reset();
        if (admin) {
            try {
                admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Backquoted(db));
            } catch (const Exception& e) {
                ADD_FAILURE() << "the test database stays behind: " << e.Message().toStdString();
            }
        }
    }
    // Runs on the maker's session, so creating objects doesn't depend on the mode under test. The
    // schema reads them through the other connection.
    void Make(const QString& sql) { maker->ExecuteDirect(sql); }
    IKLR_Schema* Schema() {
        schema.reset(KLR_GetSchema(stMySQL));
        schema->SetConnection(connection.get());
        return schema.get();
    }
    QStringList Names(TKLR_ObjectType kind) {
        KStringList names;
        dynamic_cast<TKLR_Schema*>(schema->GetImplementor())->GetObjectNames(kind, names);
        return ServerSorted(names);
    }

    static inline int s_count = 0;
    QString db, mode;
    std::unique_ptr<TKLR_Connection> admin, maker, connection;
    std::unique_ptr<IKLR_Schema, FreeSchema> schema;
};

}  // namespace

TEST_P(MySQLServerSchemaModes, ListsOfADatabaseNamedWithAQuoteAndABackslashReadRight) {
    // Names with a quote, a backslash and the LIKE wildcards
    const QString table = QStringLiteral("t'\\x_%"), view = QStringLiteral("v'\\x"), trigger = QStringLiteral("trg'\\x");
    // One odd name for each kind, since each kind is looked up by a catalogue statement of its own
    // and may fail on its own.
    const QString procedure = QStringLiteral("p'\\x"), function = QStringLiteral("f'\\x");
    Make(QStringLiteral("CREATE TABLE plain_t (id INT)"));
    Make(QStringLiteral("CREATE TABLE ") + Backquoted(table) + QStringLiteral(" (id INT)"));
    Make(QStringLiteral("CREATE VIEW ") + Backquoted(view) + QStringLiteral(" AS SELECT id FROM ") + Backquoted(table));
    Make(QStringLiteral("CREATE TRIGGER ") + Backquoted(trigger) + QStringLiteral(" BEFORE INSERT ON ") + Backquoted(table) +
         QStringLiteral(" FOR EACH ROW SET NEW.id = 1"));
    Make(QStringLiteral("CREATE PROCEDURE ") + Backquoted(procedure) + QStringLiteral("(IN a INT) BEGIN END"));
    Make(QStringLiteral("CREATE FUNCTION ") + Backquoted(function) + QStringLiteral("(b INT) RETURNS INT RETURN b"));
    IKLR_Schema* s = Schema();
    // If the name came back changed, the lookups below would search in the wrong database, so the
    // test ends here.
    ASSERT_EQ(s->GetName(), db);
    EXPECT_EQ(Names(otTable), (QStringList{QStringLiteral("plain_t"), table}));
    EXPECT_EQ(Names(otView), QStringList{view});
    EXPECT_EQ(Names(otTrigger), QStringList{trigger});
    EXPECT_EQ(Names(otStoredProcedure), QStringList{procedure});
    EXPECT_EQ(Names(otStoredFunction), QStringList{function});

    // The same objects again, this time as full lists of objects and not as bare names, which is a
    // second way through the catalogue. It also fills the lists that the later part adds to.
    EXPECT_EQ(ListNames(s->GetTables()), (QStringList{QStringLiteral("plain_t"), table}));
    EXPECT_EQ(ListNames(s->GetViews()), QStringList{view});
    EXPECT_EQ(ListNames(s->GetTriggers()), QStringList{trigger});
    EXPECT_EQ(ListNames(s->GetStoredProcedures()), QStringList{procedure});
    EXPECT_EQ(ListNames(s->GetStoredFunctions()), QStringList{function});
    // The procedure was created with one parameter, so a count of 0 would mean that its name was
    // lost on the way to the parameter query.
    auto* p = Supports<IKLR_StoredProcedure>(s->GetStoredProcedures()->ByName(procedure, QString(), false));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetParamCount(), 1) << "the parameters are read by the routine's name too";

    // One object loaded by its name: the table's name matches itself only, not as a pattern
    Make(QStringLiteral("CREATE TABLE `t'\\xab2` (id INT)"));
    // Read as a LIKE pattern, the _ in this name would take the a and the % the b of the table
    // made just before, so that one would match as well. Loading must bring in this table and not
    // its neighbour.
    const QString table2 = QStringLiteral("t'\\x_%2");
    Make(QStringLiteral("CREATE TABLE ") + Backquoted(table2) + QStringLiteral(" (id INT)"));
    Make(QStringLiteral("CREATE TRIGGER `trg2'\\y` AFTER INSERT ON ") + Backquoted(table2) + QStringLiteral(" FOR EACH ROW SET @klr_x = 1"));
    Make(QStringLiteral("CREATE PROCEDURE `p2'\\y`() BEGIN END"));
    Make(QStringLiteral("CREATE FUNCTION `f2'\\y`() RETURNS INT RETURN 2"));
    // The lists were read before these objects were created, so the new ones can get in by this
    // loading alone. A name that was escaped wrongly would find nothing and leave its list short.
    s->LoadSchemaObject(table2, otTable);
    s->LoadSchemaObject(QStringLiteral("trg2'\\y"), otTrigger);
    s->LoadSchemaObject(QStringLiteral("p2'\\y"), otStoredProcedure);
    s->LoadSchemaObject(QStringLiteral("f2'\\y"), otStoredFunction);
    // Three tables and not four: the neighbour exists in the database by now but was not asked
    // for, and must not have come in through the wildcards.
    EXPECT_EQ(ListNames(s->GetTables()), (QStringList{QStringLiteral("plain_t"), table, table2}));
    EXPECT_EQ(ListNames(s->GetTriggers()), (QStringList{trigger, QStringLiteral("trg2'\\y")}));
    EXPECT_EQ(ListNames(s->GetStoredProcedures()), (QStringList{procedure, QStringLiteral("p2'\\y")}));
    EXPECT_EQ(ListNames(s->GetStoredFunctions()), (QStringList{function, QStringLiteral("f2'\\y")}));
    // The session's mode is the user's: the module leaves it as it was
    EXPECT_EQ(klrmytest::FirstValue(connection.get(), QStringLiteral("SELECT @@SESSION.sql_mode")), mode);
}

// Runs the test once for each mode.
INSTANTIATE_TEST_SUITE_P(SqlModes, MySQLServerSchemaModes, ::testing::Values("", "NO_BACKSLASH_ESCAPES"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The suffix becomes part of the test name, and gtest accepts no
                             // empty one, so the case without a set mode needs a word of its own.
                             return *info.param ? std::string("NoBackslashEscapes") : std::string("DefaultMode");
                         });
