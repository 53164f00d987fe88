// The Firebird schema on the Firebird 3 test server over TCP, and on the embedded engine, each
// with a database file of the test's own.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <memory>

#include "FBServerSupport.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrTestSupport.h"
#include "uFBDBObject.h"
#include "uKLR_DB.h"
#include "uKLR_DBObjects.h"

KLR_FB_TEST_PROGRAM();

namespace {

using klrtest::Env;
using klrtest::Server;

using fbtest::FBServerSchema;
using fbtest::SchemaPtr;

// A minimal generator object: all it adds to TFBDBObject is its kind, otSequence. The base class
// does the rest, so the dependency check below runs through the inherited GetDependencies.
class TGenerator : public TFBDBObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TGenerator)
    TKLR_ObjectType GetObjectType() override { return otSequence; }
};

}  // namespace

TEST_F(FBServerSchema, ClassifiesDialect3And1DatabasesAndReadsTheirRow) {
    TFBSchema* db = Connect(NewDatabase(3));
    EXPECT_EQ(db->Version, klrfb::v3) << db->GetDBVersionString().toStdString();
    EXPECT_EQ(db->ODS, klrfb::ods12);
    EXPECT_EQ(db->Dialect, d3);
    EXPECT_EQ(db->GetDefaultCharacterset(), QStringLiteral("UTF8"));
    EXPECT_EQ(db->GetDescription(), QString());
    EXPECT_TRUE(db->SupportsFeature(12));
    EXPECT_TRUE(db->GetName().startsWith(QLatin1String("fbs_")));
    EXPECT_TRUE(db->GetName().endsWith(QLatin1String("_d3.fdb"))) << db->GetName().toStdString();

    TFBSchema* d1db = Connect(NewDatabase(1));
    EXPECT_EQ(d1db->Dialect, d1);
    EXPECT_EQ(d1db->Version, klrfb::v3);
    EXPECT_EQ(d1db->ODS, klrfb::ods12);
    // Dialect 1 has no delimited identifiers, so a mixed-case name comes back bare, where dialect
    // 3 would need quotes to keep its case.
    EXPECT_EQ(d1db->GetObjectDelimitedName(QStringLiteral("Mixed"), true), QStringLiteral("Mixed"));
}

// The statement the schema gives for its description is one the server takes, quotes and
// non-ASCII text included, and the next connection reads it back
TEST_F(FBServerSchema, ADescriptionIsSavedAndReadBack) {
    TKLR_Connection* c = NewDatabase(3);
    TFBSchema* db = Connect(c);
    // Three hazards in one text: the apostrophe has to be doubled inside an SQL literal, the
    // double quotes have to pass unchanged, and the ü shows whether the character set survives the
    // round trip.
    const QString text = QStringLiteral("O'Brien's \"staff\" in Zürich");
    db->SetDescription(text);
    klrfbtest::Execute(c, db->GetDescriptionSQL({}));
    // db already holds the text in memory from SetDescription, so only a schema connected after
    // the statement can show that the server stored it.
    TFBSchema* again = Connect(c);
    EXPECT_EQ(again->GetDescription(), text);
}

// Firebird 3 keeps packaged routines, PSQL functions and database triggers in the catalogue;
// the name lists hold only the kinds the lists show
TEST_F(FBServerSchema, ObjectNamesOfEveryKindFollowTheListsOnFirebird3) {
    TKLR_Connection* c = NewDatabase(3);
    // The order matters, because the statements build on each other: the domain comes before the
    // table, the table before its indices, view and procedure, the generator before the trigger
    // that calls gen_id, and the package before its body.
    for (const char* sql : {
             "create domain D_NAME varchar(30)",
             "create table EMPLOYEE (ID integer not null, NAME D_NAME, constraint PK_EMPLOYEE primary key (ID), "
             "constraint CK_ID check (ID > 0))",
             "create table \"Mixed Case\" (X integer)",
             "create index IX_EMPLOYEE_NAME on EMPLOYEE (NAME)",
             "create index IX_EMPLOYEE_UPPER on EMPLOYEE computed by (upper(NAME))",
             "create view V_EMPLOYEE as select ID, NAME from EMPLOYEE",
             "create generator G_EMPLOYEE",
             "create exception E_NOT_FOUND 'not found'",
             "create procedure P_COUNT returns (N integer) as begin select count(*) from EMPLOYEE into :N; suspend; end",
             "create trigger T_EMPLOYEE for EMPLOYEE before insert as begin new.ID = gen_id(G_EMPLOYEE, 1); end",
             "create trigger T_CONNECT on connect as begin end",
             "create function F_TWICE (X integer) returns integer as begin return X * 2; end",
             "declare external function UDF_ABS double precision returns double precision by value "
             "entry_point 'IB_UDF_abs' module_name 'ib_udf'",
             "create package PK_TOOLS as begin procedure P_INNER returns (N integer); function F_INNER returns integer; end",
             "create package body PK_TOOLS as begin procedure P_INNER returns (N integer) as begin N = 1; suspend; end "
             "function F_INNER returns integer as begin return 1; end end",
         })
        klrfbtest::Execute(c, QString::fromUtf8(sql));
    TFBSchema* db = Connect(c);
    ASSERT_EQ(db->Version, klrfb::v3);
    // One line per kind: its sorted names; the server's own constraints (RDB$...) left out
    QStringList got;
    // The order of the kinds here is the order of the lines in the expected list, so a kind added
    // in one place needs its line in the other.
    for (TKLR_ObjectType kind : {otTable, otView, otIndex, otDomain, otTrigger, otStoredProcedure, otSequence, otException,
                                 otExternalFunction, otConstraint}) {
        KStringList names;
        db->GetObjectNames(kind, names);
        // The negative lookahead keeps a name only if it doesn't begin with RDB$: PK_EMPLOYEE
        // stays, a name such as RDB$1 goes.
        QStringList user = names.Lines().filter(QRegularExpression(QStringLiteral("^(?!RDB\\$)")));
        user.sort();
        got << db->ObjectTypeToString(kind, true) + QStringLiteral(": ") + user.join(QLatin1Char(' '));
    }
    // T_CONNECT, F_TWICE, PK_TOOLS, P_INNER and F_INNER were created above and must be missing
    // here. The names are joined with blanks, so the Tables line holds two names, EMPLOYEE and
    // Mixed Case.
    EXPECT_EQ(got, (QStringList{"Tables: EMPLOYEE Mixed Case", "Views: V_EMPLOYEE", "Indices: IX_EMPLOYEE_NAME IX_EMPLOYEE_UPPER",
                                "Domains: D_NAME", "Triggers: T_EMPLOYEE", "Procedures: P_COUNT", "Generators: G_EMPLOYEE",
                                "Exceptions: E_NOT_FOUND", "UDFs: UDF_ABS", "Constraints: CK_ID PK_EMPLOYEE"}))
        << got.join(QLatin1Char('\n')).toStdString();

    // The shared dependency analysis on the object's own cursor and transaction
    TGenerator generator;
    generator.SetSchema(db);
    // Loading and Loaded bracket the name, so that the object stands for one read from the
    // catalogue and not for a new or renamed one.
    generator.Loading();
    generator.SetName(QStringLiteral("G_EMPLOYEE"));
    generator.Loaded();
    TKLR_InterfaceList* dependents = generator.GetDependencies();
    // T_EMPLOYEE is the one dependent because its body calls gen_id(G_EMPLOYEE, 1). ASSERT ends
    // the test on another count, before Get(0) is reached.
    ASSERT_EQ(dependents->Count(), 1);
    EXPECT_EQ(dependents->Get(0)->GetName(), QStringLiteral("T_EMPLOYEE"));
    EXPECT_EQ(dependents->Get(0)->GetObjectType(), otTrigger);
}

// In-process, on a file of the test's own (not one the server has open)
TEST(FBEmbeddedSchema, ClassifiesAFileDatabaseInProcess) {
    klrfb::VersionTable().UseFile(QString());
    // Declared before the connection and therefore destroyed after it, so the connection is gone
    // before the directory object cleans up.
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("fbs_embedded.fdb"));
    std::unique_ptr<TKLR_Connection> c = klrfbtest::NewEmbeddedDatabase(ctFirebird, file);
    {
        // The inner block ends both schemas before DropDatabase, since they were given the raw
        // pointer of the connection that c owns.
        SchemaPtr db(new TFBSchema);
        db->SetConnection(c.get());
        EXPECT_EQ(db->Version, klrfb::v3) << db->GetDBVersionString().toStdString();
        EXPECT_EQ(db->ODS, klrfb::ods12);
        EXPECT_EQ(db->Dialect, d3);
        EXPECT_EQ(db->GetDefaultCharacterset(), QStringLiteral("UTF8"));
        EXPECT_EQ(db->GetName(), QStringLiteral("fbs_embedded.fdb"));
        db->SetDescription(QStringLiteral("it's embedded"));
        klrfbtest::Execute(c.get(), db->GetDescriptionSQL({}));
        SchemaPtr again(new TFBSchema);
        again->SetConnection(c.get());
        EXPECT_EQ(again->GetDescription(), QStringLiteral("it's embedded"));
    }
    c->DropDatabase();
    EXPECT_FALSE(QFile::exists(file));
}
