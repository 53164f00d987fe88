// The migration driver given the objects of an ODBC source on the scripted backend, into the fake
// target of the migrator tests: a view, whose source a generic data source cannot tell, gets one
// error at its index and the objects after it are migrated; a table none of whose columns maps
// gets its columns' errors and no table.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include "GenSchemaSupport.h"
#include "MigrationFixture.h"
#include "uKLR_ODBC.h"
#include "uKLR_ODBCSchema.h"

using namespace gentest;

namespace {

class GenericMigrationFake : public migtest::MigrationFixture {
protected:
    GenericMigrationFake() {
        KOdbcBackend::SetCurrent(&fake);
        fake.SetInfo(SQL_DBMS_NAME, "SomeDBMS");
        fake.SetInfo(SQL_IDENTIFIER_QUOTE_CHAR, "\"");
        connection = std::make_unique<TKLR_ODBCConnection>();
        connection->SetDatabaseName("src");
        connection->Connect();
        source.reset(new TODBCSchema());
        source->SetConnection(connection.get());
    }
    ~GenericMigrationFake() override {
        source.reset();
        connection.reset();
        KOdbcBackend::SetCurrent(nullptr);
    }
    void Relations(const QList<QList<QVariant>>& rows) {
        fake.OnCatalog(KOdbcCatalog::Tables, {"", "", "", "TABLE,VIEW"}, Rows(5, rows));
    }
    void Columns(const QString& table, const QList<QList<QVariant>>& rows) {
        fake.OnCatalog(KOdbcCatalog::Columns, {"", "", table}, Rows(18, rows));
    }
    IKLR_BaseInterface* Relation(const QString& name) {
        return Supports<IKLR_BaseInterface>(Item<IKLR_Relation>(source->GetRelations(), name));
    }
    // Migrates the generic source's objects in list order
    void RunGeneric(const QList<IKLR_BaseInterface*>& objects) {
        TKLR_InterfaceList list(otUnknown);
        for (IKLR_BaseInterface* o : objects) list.Add(o);
        migrator->MigrateSchema(source.get(), dst, &list, results, {moTableCopyIndices, moTableCopyConstraints}, nullptr,
                                [this](TCustomSchemaMigrator*, const QString& msg, int current, int max) {
                                    progress.push_back(QStringLiteral("%1/%2 %3").arg(current).arg(max).arg(msg));
                                },
                                map, messages);
    }

    KOdbcFakeBackend fake;
    std::unique_ptr<TKLR_ODBCConnection> connection;
    SchemaPtr source;
};

TEST_F(GenericMigrationFake, AViewThatCannotTellItsSourceGetsOneErrorAndTheRunGoesOn) {
    Relations({TableRow("a", "TABLE"), TableRow("v", "VIEW"), TableRow("b", "TABLE")});
    Columns("a", {ColumnRow("a", "id", SQL_INTEGER)});
    Columns("v", {ColumnRow("v", "id", SQL_INTEGER)});
    Columns("b", {ColumnRow("b", "id", SQL_INTEGER), ColumnRow("b", "name", SQL_VARCHAR, 20)});
    // the view stands between the tables, and once more at the end
    RunGeneric({Relation("a"), Relation("v"), Relation("b"), Relation("v")});

    EXPECT_EQ(Messages(0), QStringList{"0 Migrated table \"a\""});
    const QStringList viewError{
        "2 Unable to read \"v\" from the source datasource - object not migrated: Current implementation doesn't "
        "support this feature"};
    EXPECT_EQ(Messages(1), viewError);
    EXPECT_EQ(Messages(2), QStringList{"0 Migrated table \"b\""});
    EXPECT_EQ(Messages(3), viewError);
    // No half-made view is left among the results, and the map follows the list
    EXPECT_EQ(Results(), (QStringList{QStringLiteral("%1 a @0").arg(int(otTable)), QStringLiteral("%1 b @2").arg(int(otTable))}));
    ASSERT_EQ(results->Count(), 2);
    EXPECT_EQ(Result<IKLR_Table>(1)->GetColumns()->Count(), 2);
    // every object counted, the last call the end of the run
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), "4/4 Finished migrating objects and collecting DDL");
}

TEST_F(GenericMigrationFake, ATableWithoutAColumnThatMapsGetsItsColumnsErrorsAndNoTable) {
    Relations({TableRow("odd", "TABLE"), TableRow("fine", "TABLE")});
    // SQL types no mapping knows
    Columns("odd", {ColumnRow("odd", "g", -150), ColumnRow("odd", "h", 2000)});
    Columns("fine", {ColumnRow("fine", "id", SQL_INTEGER), ColumnRow("fine", "g", -150)});
    RunGeneric({Relation("odd"), Relation("fine")});

    EXPECT_EQ(Messages(0),
              (QStringList{"2 Unable to map datatype \"Unknown\" for column \"g\" or datatype not supported - column not migrated.",
                           "2 Unable to map datatype \"Unknown\" for column \"h\" or datatype not supported - column not migrated.",
                           "2 None of the columns of table \"odd\" could be migrated - table not migrated."}))
        << migtest::Joined(Messages(0));
    // A table with one column that maps is made with it
    EXPECT_EQ(Messages(1).size(), 2) << migtest::Joined(Messages(1));
    EXPECT_EQ(Messages(1).last(), "0 Migrated table \"fine\"");
    EXPECT_EQ(Results(), QStringList{QStringLiteral("%1 fine @1").arg(int(otTable))});
}

}  // namespace

namespace {

TEST_F(GenericMigrationFake, AKeyNameEveryTableCarriesNamesOneKeyAndAForeignKeysOwnIndexStaysWithTheKey) {
    // MariaDB through ODBC: every primary key is called PRIMARY, and the index a foreign key needs
    // is listed under the key's name
    Relations({TableRow("child", "TABLE"), TableRow("parent", "TABLE")});
    fake.OnCatalog(KOdbcCatalog::PrimaryKeys, {"", "", "child"}, Rows(6, {KeyRow("child", "id", 1, "PRIMARY")}));
    fake.OnCatalog(KOdbcCatalog::PrimaryKeys, {"", "", "parent"}, Rows(6, {KeyRow("parent", "id", 1, "PRIMARY")}));
    Columns("child", {ColumnRow("child", "id", SQL_INTEGER, 10, 0, SQL_NO_NULLS), ColumnRow("child", "parent_id", SQL_INTEGER)});
    Columns("parent", {ColumnRow("parent", "id", SQL_INTEGER, 10, 0, SQL_NO_NULLS)});
    fake.OnCatalog(KOdbcCatalog::Statistics, {"", "", "child"},
                   Rows(13, {StatRow("child", 0, "PRIMARY", SQL_INDEX_OTHER, "id", "A"),
                             StatRow("child", 1, "fk_child_parent", SQL_INDEX_OTHER, "parent_id", "A"),
                             StatRow("child", 1, "ix_other", SQL_INDEX_OTHER, "parent_id", "D")}));
    fake.OnCatalog(KOdbcCatalog::ForeignKeys, {"", "", "", "", "", "child"},
                   Rows(14, {ForeignKeyRow("parent", "id", "child", "parent_id", 1, SQL_RESTRICT, SQL_CASCADE, "fk_child_parent")}));
    source->GetIndices();
    source->GetConstraints();
    RunGeneric({Relation("child"), Relation("parent")});

    EXPECT_EQ(Messages(1).value(0), "1 Primary key name \"PRIMARY\" already taken - the target names the key.")
        << migtest::Joined(Messages(1));
    ASSERT_EQ(results->Count(), 4) << migtest::Joined(Results());
    EXPECT_EQ(Result<IKLR_Table>(0)->GetPrimaryKeyName(), "PRIMARY");
    EXPECT_EQ(Result<IKLR_Table>(3)->GetPrimaryKeyName(), "");
    // the child's own index comes, the key's index goes with the key
    EXPECT_EQ(Results(), (QStringList{QStringLiteral("%1 child @0").arg(int(otTable)), QStringLiteral("%1 ix_other @0").arg(int(otIndex)),
                                      QStringLiteral("%1 fk_child_parent @0").arg(int(otConstraint)),
                                      QStringLiteral("%1 parent @1").arg(int(otTable))}));
}

}  // namespace
