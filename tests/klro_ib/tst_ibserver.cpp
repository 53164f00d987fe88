// The InterBase schema on the Firebird 3 test server, reached through the InterBase connectivity
// library over TCP, and on the embedded engine with a database file of the test's own.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

#include "KlrFirebirdConnectionSupport.h"
#include "IBTestSupport.h"
#include "KlrTestSupport.h"
#include "uIBSDatabase.h"
#include "uKLR_DB.h"
#include "uKLR_DBObjects.h"

KLR_FB_TEST_PROGRAM();

namespace {

using klrtest::Env;
using klrtest::Server;

// A database of the test's own on the test server, dropped after the test
class IBServerSchema : public ::testing::Test {
protected:
    // Nothing is created unless the server requirement is met, so TearDown must cope with members
    // that are still null.
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::Firebird);
        IBVersionTesting::UseFile(QString());
        // Process number and test name make the path unique, as in
        // ibs_4711_ObjectNamesOfEveryKind.fdb for process 4711. Parallel runs then do not meet in
        // one file.
        file = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("ibs_%1_%2.fdb")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        // A process number can come round again, so a file left by an interrupted run is cleared
        // before the database is created. Usually there is none, and the result is ignored.
        QFile::remove(file);
        conn = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
    }
    void TearDown() override {
        // The schema works on the connection and has to go before the database is dropped. The
        // check covers a SetUp that ended before `conn` was made or connected.
        schema.reset();
        if (conn && conn->GetConnected()) conn->DropDatabase();
    }
    // Runs one statement in a transaction of its own. The commit makes the new object visible to
    // the statements and catalogue queries that follow. `st` is declared after `tr` and so is
    // destroyed before the transaction it uses.
    void Run(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
        st->SetTransaction(tr.get());
        st->GetSQL().SetText(sql);
        tr->StartTransaction();
        st->Execute();
        tr->Commit();
    }
    // Setting the connection is what makes the schema classify the server and read the database
    // row. A second call frees the earlier schema, so a pointer from the first call must not be
    // used afterwards.
    TIBSDatabase* Connect() {
        schema.reset(new TIBSDatabase);
        schema->SetConnection(conn.get());
        return schema.get();
    }
    struct Free {
        // Schemas are released through FreeObject and not with a plain delete, as in the embedded
        // test below.
        void operator()(TIBSDatabase* s) const { FreeObject(s); }
    };

    QString file;
    std::unique_ptr<TKLR_Connection> conn;
    // Declared after `conn`, so that it is destroyed first even without the reset in TearDown.
    std::unique_ptr<TIBSDatabase, Free> schema;
};

// Firebird 3 is classified as v75 with ods112, the highest values used in these tests, and
// ServerIsFirebird tells it apart. The flag changes answers: the identifier length is 31 where
// InterBase with this ODS would give 67. Version and ODS would allow users, so otUser is refused
// here because HasDatabaseUsers is false.
void ExpectFirebird3(TIBSDatabase* db) {
    EXPECT_EQ(db->Version, v75) << db->GetDBVersionString().toStdString();
    EXPECT_EQ(db->Dialect, d3);
    EXPECT_EQ(db->ODS, ods112);
    EXPECT_TRUE(db->ServerIsFirebird);
    // Firebird has no user table of the database: the probe fails quietly
    EXPECT_FALSE(db->HasDatabaseUsers);
    EXPECT_FALSE(db->SupportsObjectType(otUser));
    EXPECT_EQ(db->GetMaxIdentifierLength(otConstraint), 31);
    EXPECT_EQ(db->GetDefaultCharacterset(), QStringLiteral("UTF8"));
    EXPECT_TRUE(db->GetDBVersionString().contains(QLatin1String("Firebird")));
}

}  // namespace

TEST_F(IBServerSchema, ConnectingClassifiesAndReadsTheDatabaseRow) {
    TIBSDatabase* db = Connect();
    ExpectFirebird3(db);
    EXPECT_EQ(db->GetDescription(), QString());
    // The name is the file name alone, without its folder.
    EXPECT_EQ(db->GetName(), QFileInfo(file).fileName());
    // The metadata transaction was ended: the schema leaves nothing open
    KStringList names;
    // A new database has system tables only, so an empty list also shows that these are left out.
    db->GetObjectNames(otTable, names);
    EXPECT_TRUE(names.IsEmpty());
}

TEST_F(IBServerSchema, ADescriptionSavedWithQuotesAndNonAsciiTextReadsBack) {
    TIBSDatabase* db = Connect();
    // The text brings together what can go wrong on the way: apostrophes, which must be doubled in
    // Firebird's COMMENT statement, double quotes, characters outside ASCII and a line break.
    const QString text = QStringLiteral("O'Brien's \"Zürich\" data — naïve ünïcødé\r\nsecond line");
    db->SetDescription(text);
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
    // The transaction is handed over without being started here, and it must be finished on
    // return.
    SaveDescription(db, db, tr.get());
    EXPECT_FALSE(tr->GetInTransaction());
    // A new schema on the same connection reads it on connect
    TIBSDatabase* again = Connect();
    // The second Connect has replaced the schema that held the text in memory, so this value can
    // only come from the database.
    EXPECT_EQ(again->GetDescription(), text);
}

TEST_F(IBServerSchema, ObjectNamesOfEveryKind) {
    // The order matters: each object comes after those it names, such as the domain before the
    // table and the generator before the trigger.
    for (const char* sql : {
             "create domain D_NAME varchar(30)",
             "create table EMPLOYEE (ID integer not null, NAME D_NAME, constraint PK_EMPLOYEE primary key (ID), "
             "constraint CK_ID check (ID > 0))",
             "create table \"Mixed Case\" (ID integer)",
             "create index IX_EMPLOYEE_NAME on EMPLOYEE (NAME)",
             "create view V_EMPLOYEE as select ID, NAME from EMPLOYEE",
             "create generator G_EMPLOYEE",
             "create exception E_NOT_FOUND 'not found'",
             "create procedure P_COUNT returns (N integer) as begin select count(*) from EMPLOYEE into :N; suspend; end",
             "create trigger T_EMPLOYEE for EMPLOYEE before insert as begin new.ID = gen_id(G_EMPLOYEE, 1); end",
             "create function F_TWICE (X integer) returns integer as begin return X * 2; end",
         })
        Run(QString::fromUtf8(sql));
    TIBSDatabase* db = Connect();
    // Some objects must not show up. The view is missing from the tables, the index behind
    // PK_EMPLOYEE from the indices, and the triggers Firebird makes for CK_ID from the triggers.
    // F_TWICE is a function written in PSQL, yet it is listed under otExternalFunction, whose
    // query reads rdb$functions.
    const struct {
        TKLR_ObjectType type;
        QStringList expected;
    } cases[] = {
        {otTable, {"EMPLOYEE", "Mixed Case"}},
        {otView, {"V_EMPLOYEE"}},
        {otIndex, {"IX_EMPLOYEE_NAME"}},
        {otDomain, {"D_NAME"}},
        {otTrigger, {"T_EMPLOYEE"}},
        {otStoredProcedure, {"P_COUNT"}},
        {otSequence, {"G_EMPLOYEE"}},
        {otException, {"E_NOT_FOUND"}},
        {otExternalFunction, {"F_TWICE"}},
    };
    for (const auto& c : cases) {
        KStringList names;
        db->GetObjectNames(c.type, names);
        QStringList got = names.Lines();
        // The names are sorted so that the order in which the server returns them does not matter.
        got.sort();
        EXPECT_EQ(got, c.expected) << int(c.type);
    }
    // Firebird's own tables carry unique keys of their own, named RDB$...
    KStringList constraints;
    db->GetObjectNames(otConstraint, constraints);
    QStringList user;
    for (const QString& name : constraints.Lines())
        if (!name.startsWith(QLatin1String("RDB$"))) user << name;
    user.sort();
    // The NOT NULL on ID is a constraint in Firebird's catalogue too, but it must not be listed.
    EXPECT_EQ(user, (QStringList{"CK_ID", "PK_EMPLOYEE"}));
}

// The dependency queries run on the server: dependents of a table (views, procedures, triggers,
// its CHECK constraints, CHECK constraints of others, foreign keys to it and its own) and what a
// view and a table depend on
TEST_F(IBServerSchema, DependencyQueriesOnAFixture) {
    // EMPLOYEE refers to itself through FK_MANAGER, and ORDERS refers to it twice, by a foreign
    // key and by a subquery in a CHECK. That gives each kind of dependent at least one example.
    for (const char* sql : {
             "create domain D_NAME varchar(30)",
             "create table EMPLOYEE (ID integer not null, NAME D_NAME, MANAGER_ID integer, "
             "constraint PK_EMPLOYEE primary key (ID), constraint CK_ID check (ID > 0), "
             "constraint FK_MANAGER foreign key (MANAGER_ID) references EMPLOYEE (ID))",
             "create table ORDERS (ORDER_NO integer not null primary key, EMP_ID integer, "
             "constraint FK_ORDERS_EMP foreign key (EMP_ID) references EMPLOYEE (ID), "
             "constraint CK_ORDERS_EMP check (EMP_ID in (select ID from EMPLOYEE)))",
             "create view V_EMPLOYEE as select ID, NAME from EMPLOYEE",
             "create generator G_EMPLOYEE",
             "create procedure P_COUNT returns (N integer) as begin select count(*) from EMPLOYEE into :N; suspend; end",
             "create trigger T_EMPLOYEE for EMPLOYEE before insert as begin new.ID = gen_id(G_EMPLOYEE, 1); end",
         })
        Run(QString::fromUtf8(sql));
    TIBSDatabase* db = Connect();
    auto table = ibtest::Loaded<ibtest::TTestTable>(db, QStringLiteral("EMPLOYEE"));
    const QStringList dependents = ibtest::DependencyLines(table->GetDependencies());
    // A line reads name, kind, fields and, for a constraint, "c" with its type. FK_MANAGER shows
    // ID and MANAGER_ID because both ends lie in EMPLOYEE, while FK_ORDERS_EMP shows only ID, as
    // EMP_ID belongs to ORDERS. P_COUNT has no fields because count(*) names none.
    EXPECT_EQ(dependents, (QStringList{
                              QStringLiteral("CK_ID:%1:ID:c%2").arg(int(otConstraint)).arg(int(ctCheckConstraint)),
                              QStringLiteral("CK_ORDERS_EMP:%1:ID:c%2").arg(int(otConstraint)).arg(int(ctCheckConstraint)),
                              QStringLiteral("FK_MANAGER:%1:ID,MANAGER_ID:c%2").arg(int(otConstraint)).arg(int(ctForeignKeyConstraint)),
                              QStringLiteral("FK_ORDERS_EMP:%1:ID:c%2").arg(int(otConstraint)).arg(int(ctForeignKeyConstraint)),
                              QStringLiteral("P_COUNT:%1:").arg(int(otStoredProcedure)),
                              QStringLiteral("T_EMPLOYEE:%1:ID").arg(int(otTrigger)),
                              QStringLiteral("V_EMPLOYEE:%1:ID,NAME").arg(int(otView)),
                          }))
        << dependents.join(QLatin1Char('\n')).toStdString();
    // The table's reference to itself is not listed, so the domain of NAME is all that remains.
    EXPECT_EQ(ibtest::DependencyLines(table->GetDependsOn()), (QStringList{QStringLiteral("D_NAME:%1:").arg(int(otDomain))}));

    auto view = ibtest::Loaded<ibtest::TTestView>(db, QStringLiteral("V_EMPLOYEE"));
    const QStringList dependsOn = ibtest::DependencyLines(view->GetDependsOn());
    // The view gets D_NAME through the column NAME, which carries the domain's type.
    EXPECT_EQ(dependsOn, (QStringList{QStringLiteral("D_NAME:%1:").arg(int(otDomain)),
                                      QStringLiteral("EMPLOYEE:%1:ID,NAME").arg(int(otTable))}))
        << dependsOn.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(view->GetDependencies()->Count() == 0);
    // Nothing is left open: the objects' transactions ended
    table.reset();
    // Both objects belong to the schema and are released while it still exists; TearDown frees it
    // later.
    view.reset();
}

// In-process, on a file of the test's own (not one the server has open)
TEST(IBEmbeddedSchema, ClassifiesAFileDatabaseInProcess) {
    IBVersionTesting::UseFile(QString());
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("ibs_embedded.fdb"));
    std::unique_ptr<TKLR_Connection> c = klrfbtest::NewEmbeddedDatabase(ctInterBase, file);
    {
        // The schema is freed by hand inside this block, so that it no longer uses the connection
        // when the database is dropped.
        auto* db = new TIBSDatabase;
        db->SetConnection(c.get());
        ExpectFirebird3(db);
        EXPECT_EQ(db->GetName(), QStringLiteral("ibs_embedded.fdb"));
        FreeObject(db);
    }
    c->DropDatabase();
    // Dropping an embedded database deletes its file, which also shows that nothing kept it in
    // use.
    EXPECT_FALSE(QFile::exists(file));
}
