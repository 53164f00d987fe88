// What a migration from a generic source needs of its reading, on the scripted ODBC backend: the
// text NULL that drivers give as COLUMN_DEF for a column without a default, the SQLite driver's
// columns read by their declared type (also in the ADO connection's COLUMNS rowset), and its text
// defaults given back their quotes.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include "GenSchemaSupport.h"
#include "KAdo.h"
#include "KOdbcCatalogRules.h"
#include "uKLR_DataSet.h"
#include "uKLR_ODBC.h"
#include "uKLR_ODBCSchema.h"

using namespace gentest;

namespace {

const QStringList kTablesArgs{"", "", "", "TABLE,VIEW"};

// A COLUMNS row with the type name the driver reports
QList<QVariant> DeclaredRow(const QString& table, const QString& name, int sqlType, const QString& typeName,
                            const QVariant& size, const QVariant& digits, int nullable = 1, const QVariant& def = QVariant()) {
    QList<QVariant> r = ColumnRow(table, name, sqlType, size, digits, nullable, def);
    r[5] = typeName;
    return r;
}

class GenericReadingFake : public ::testing::Test {
protected:
    void SetUp() override { KOdbcBackend::SetCurrent(&fake); }
    void TearDown() override {
        schema.reset();
        connection.reset();
        KOdbcBackend::SetCurrent(nullptr);
    }
    // The columns of table "t" as a data source of the DBMS reports them
    TKLR_InterfaceList* Read(const char* dbms, const QList<QList<QVariant>>& rows) {
        schema.reset();
        connection.reset();
        fake.SetInfo(SQL_DBMS_NAME, dbms);
        fake.SetInfo(SQL_IDENTIFIER_QUOTE_CHAR, "\"");
        connection = std::make_unique<TKLR_ODBCConnection>();
        connection->SetDatabaseName("src");
        connection->Connect();
        schema.reset(new TODBCSchema());
        schema->SetConnection(connection.get());
        fake.OnCatalog(KOdbcCatalog::Tables, kTablesArgs, Rows(5, {TableRow("t", "TABLE")}));
        fake.OnCatalog(KOdbcCatalog::Columns, {"", "", "t"}, Rows(18, rows));
        auto* t = Item<IKLR_Table>(schema->GetTables(), "t");
        return t ? t->GetColumns() : nullptr;
    }
    static IKLR_Column* Column(TKLR_InterfaceList* columns, int i) {
        return columns && i < columns->Count() ? Supports<IKLR_Column>(columns->Get(i)) : nullptr;
    }

    KOdbcFakeBackend fake;
    std::unique_ptr<TKLR_ODBCConnection> connection;
    SchemaPtr schema;
};

TEST_F(GenericReadingFake, TheTextNullIsNoDefaultForEveryDriverAlsoOnNotNullColumns) {
    struct Case {
        const char* dbms;
        int nullable;
        QVariant reported;
        const char* expected;
    };
    const Case cases[] = {
        {"SQLite", SQL_NO_NULLS, "NULL", ""},    {"SQLite", SQL_NULLABLE, "NULL", ""},
        {"MariaDB", SQL_NULLABLE, "NULL", ""},   {"MariaDB", SQL_NO_NULLS, "null", ""},
        {"MariaDB", SQL_NULLABLE, " NULL ", ""}, {"Microsoft SQL Server", SQL_NULLABLE, "(NULL)", ""},
        {"MariaDB", SQL_NULLABLE, QVariant(), ""}, {"MariaDB", SQL_NULLABLE, "'NULL'", "'NULL'"},
        {"MariaDB", SQL_NULLABLE, "NULLIF(1,1)", "NULLIF(1,1)"}, {"MariaDB", SQL_NULLABLE, "0", "0"},
    };
    for (const Case& c : cases) {
        TKLR_InterfaceList* columns = Read(c.dbms, {ColumnRow("t", "n", SQL_INTEGER, 10, 0, c.nullable, c.reported)});
        IKLR_Column* n = Column(columns, 0);
        ASSERT_NE(n, nullptr) << c.dbms;
        EXPECT_EQ(n->GetDefault(), c.expected) << c.dbms << " " << c.reported.toString().toStdString();
        EXPECT_EQ(n->GetNotNULL(), c.nullable == SQL_NO_NULLS);
    }
}

TEST_F(GenericReadingFake, OnSqliteTheDeclaredTypeDecidesTypeLengthPrecisionAndScale) {
    struct Case {
        int sqlType;  // as the driver reports it
        const char* typeName;
        QVariant size, digits;
        const char* dbms;
        TKLR_Datatype datatype;
        const char* length;     // the column's length (character and exact numeric types only)
        const char* precision;  // the size as read
        const char* scale;      // exact numeric types only
    };
    // sqlite3odbc gives a declared decimal as VARCHAR of its scale's size, numeric as DOUBLE,
    // varchar longer than 255 as LONGVARCHAR, and 10 as the digits of every column
    const Case cases[] = {
        {SQL_VARCHAR, "decimal(10,2)", 2, 10, "SQLite", dtDecimal, "10", "10", "2"},
        {SQL_VARCHAR, "DECIMAL ( 5 )", 5, 10, "SQLite", dtDecimal, "5", "5", "0"},
        {SQL_DOUBLE, "numeric(18,4)", 4, 10, "SQLite", dtNumeric, "18", "18", "4"},
        {SQL_LONGVARCHAR, "varchar(300)", 300, 10, "SQLite", dtVarChar, "300", "300", ""},
        {SQL_VARCHAR, "VarChar(20)", 20, 10, "SQLite", dtVarChar, "20", "20", ""},
        {SQL_VARCHAR, "character varying(7)", 7, 10, "SQLite", dtVarChar, "7", "7", ""},
        {SQL_VARCHAR, "char(5)", 5, 10, "SQLite", dtChar, "5", "5", ""},
        {SQL_VARCHAR, "character(3)", 3, 10, "SQLite", dtChar, "3", "3", ""},
        // without a size the driver's type stays; a character type of size 0 holds any text
        {SQL_VARCHAR, "decimal", 0, 10, "SQLite", dtText, "", "0", ""},
        {SQL_DOUBLE, "numeric", 53, 10, "SQLite", dtDouble, "", "53", ""},
        {SQL_VARCHAR, "varchar", 0, 10, "SQLite", dtText, "", "0", ""},
        {SQL_VARCHAR, "char", 0, 10, "SQLite", dtText, "", "0", ""},
        // names of no known type, and a length with a scale, are left to DATA_TYPE
        {SQL_VARCHAR, "foo(3)", 3, 10, "SQLite", dtVarChar, "3", "3", ""},
        {SQL_VARCHAR, "char(3,1)", 3, 10, "SQLite", dtVarChar, "3", "3", ""},
        {SQL_INTEGER, "INTEGER", 9, 10, "SQLite", dtInt32, "", "9", ""},
        {SQL_TYPE_TIMESTAMP, "TIMESTAMP", 3, 10, "SQLite", dtDateTime, "", "3", ""},
        // another driver's declaration is not read
        {SQL_VARCHAR, "decimal(10,2)", 2, 0, "MariaDB", dtVarChar, "2", "2", ""},
        {SQL_VARCHAR, "varchar", 0, 0, "MariaDB", dtVarChar, "0", "0", ""},
    };
    for (const Case& c : cases) {
        TKLR_InterfaceList* columns = Read(c.dbms, {DeclaredRow("t", "a", c.sqlType, c.typeName, c.size, c.digits)});
        IKLR_Column* a = Column(columns, 0);
        ASSERT_NE(a, nullptr) << c.typeName;
        EXPECT_EQ(a->GetDatatype(), c.datatype) << c.dbms << " " << c.typeName;
        EXPECT_EQ(a->GetLength(), c.length) << c.dbms << " " << c.typeName;
        EXPECT_EQ(a->GetPrecision(), c.precision) << c.dbms << " " << c.typeName;
        EXPECT_EQ(a->GetScale(), c.scale) << c.dbms << " " << c.typeName;
    }
}

TEST_F(GenericReadingFake, OnSqliteATextDefaultGetsItsQuotesBack) {
    struct Case {
        int sqlType;
        const char* typeName;
        const char* reported;
        const char* expected;
    };
    const Case cases[] = {
        {SQL_LONGVARCHAR, "TEXT", "it''s", "'it''s'"},
        {SQL_LONGVARCHAR, "TEXT", "x", "'x'"},
        {SQL_VARCHAR, "varchar(20)", "Größe \"q\"", "'Größe \"q\"'"},
        {SQL_LONGVARCHAR, "TEXT", "5", "5"},
        {SQL_LONGVARCHAR, "TEXT", "-1.5", "-1.5"},
        {SQL_LONGVARCHAR, "TEXT", "CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"},
        {SQL_LONGVARCHAR, "TEXT", "current_date", "current_date"},
        {SQL_LONGVARCHAR, "TEXT", "(1+1)", "(1+1)"},
        {SQL_LONGVARCHAR, "TEXT", "NULL", ""},
        // columns of other types keep what the driver gives
        {SQL_INTEGER, "INTEGER", "5", "5"},
        {SQL_INTEGER, "INTEGER", "1+1", "1+1"},
        {SQL_DOUBLE, "REAL", "-1.5", "-1.5"},
        {SQL_TYPE_TIMESTAMP, "TIMESTAMP", "CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"},
        {SQL_VARCHAR, "decimal(10,2)", "0", "0"},
    };
    for (const Case& c : cases) {
        TKLR_InterfaceList* columns =
            Read("SQLite", {DeclaredRow("t", "a", c.sqlType, c.typeName, 10, 10, SQL_NULLABLE, QString::fromUtf8(c.reported))});
        IKLR_Column* a = Column(columns, 0);
        ASSERT_NE(a, nullptr) << c.reported;
        EXPECT_EQ(a->GetDefault(), QString::fromUtf8(c.expected)) << c.typeName << " " << c.reported;
    }
    // Another driver's text default stays as it is
    TKLR_InterfaceList* columns = Read("MariaDB", {DeclaredRow("t", "a", SQL_VARCHAR, "varchar", 20, 0, SQL_NULLABLE, "x")});
    ASSERT_NE(Column(columns, 0), nullptr);
    EXPECT_EQ(Column(columns, 0)->GetDefault(), "x");
}

TEST_F(GenericReadingFake, OnSqliteIndexOrdersComeFromTheDatabasesOwnCatalogue) {
    // sqlite3odbc reports every index column ascending; PRAGMA index_xinfo tells the truth
    for (const char* dbms : {"SQLite", "SomeDBMS"}) {
        Read(dbms, {ColumnRow("t", "a", SQL_INTEGER), ColumnRow("t", "b", SQL_INTEGER)});
        fake.OnCatalog(KOdbcCatalog::Statistics, {"", "", "t"},
                       Rows(13, {StatRow("t", 1, "ix", SQL_INDEX_OTHER, "a", "A"), StatRow("t", 1, "ix", SQL_INDEX_OTHER, "b", "A")}));
        KOdbcFakeBackend::Result pragma;
        for (const char* c : {"seqno", "cid", "name", "desc", "coll", "key"}) pragma.Columns << KOdbcColumn{c, SQL_VARCHAR, 20, 0, true};
        pragma.Rows = {{0, 0, "a", 1, "BINARY", 1}, {1, 1, "b", 0, "BINARY", 1}, {2, -1, QVariant(), 0, "BINARY", 0}};
        fake.OnSql("PRAGMA index_xinfo(\"ix\")", pragma);
        auto* ix = Item<IKLR_Index>(schema->GetIndices(), "ix");
        ASSERT_NE(ix, nullptr) << dbms;
        const bool sqlite = QString::fromLatin1(dbms) == QLatin1String("SQLite");
        EXPECT_EQ(ix->GetColumnSortOrder(0), sqlite ? soDescending : soAscending) << dbms;
        EXPECT_EQ(ix->GetColumnSortOrder(1), soAscending) << dbms;
    }
    // A catalogue that refuses the question leaves the driver's orders
    Read("SQLite", {ColumnRow("t", "a", SQL_INTEGER)});
    fake.OnCatalog(KOdbcCatalog::Statistics, {"", "", "t"}, Rows(13, {StatRow("t", 1, "iy", SQL_INDEX_OTHER, "a", "A")}));
    KOdbcFakeBackend::Reply refused;
    refused.Error = {{QStringLiteral("HY000"), 1, QStringLiteral("no such pragma")}};
    fake.OnSql("PRAGMA index_xinfo(\"iy\")", refused);
    auto* iy = Item<IKLR_Index>(schema->GetIndices(), "iy");
    ASSERT_NE(iy, nullptr);
    EXPECT_EQ(iy->GetColumnSortOrder(0), soAscending);
}

TEST_F(GenericReadingFake, TheAdoColumnsRowsetReadsSqliteDeclarationsToo) {
    fake.SetInfo(SQL_DBMS_NAME, "SQLite");
    KAdoConnection ado{&fake};
    ado.SetConnectionString("DSN=fake");
    ado.Open();
    fake.OnCatalog(KOdbcCatalog::Columns, {"", "", "t", ""},
                   Rows(18, {DeclaredRow("t", "a", SQL_VARCHAR, "decimal(10,2)", 2, 10),
                             DeclaredRow("t", "b", SQL_LONGVARCHAR, "varchar(300)", 300, 10),
                             DeclaredRow("t", "c", SQL_VARCHAR, "foo(3)", 3, 10)}));
    std::unique_ptr<KDataSet> ds = ado.OpenSchema(KAdoSchemaKind::Columns, {QVariant(), QVariant(), "t"});
    QStringList rows;
    for (; !ds->Eof(); ds->Next()) {
        QStringList cells;
        for (const char* f : {"COLUMN_NAME", "DATA_TYPE", "CHARACTER_MAXIMUM_LENGTH", "NUMERIC_PRECISION", "NUMERIC_SCALE"}) {
            KField* field = ds->FieldByName(QString::fromLatin1(f));
            cells << (field->IsNull() ? QStringLiteral("NULL") : field->AsString());
        }
        rows << cells.join('|');
    }
    ado.Close();
    // DECIMAL is the provider's adNumeric (131), VARCHAR its adVarChar (200 as the layer gives it)
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith("a|")) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].endsWith("|NULL|10|2")) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].endsWith("|300|NULL|NULL")) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].endsWith("|3|NULL|NULL")) << rows[2].toStdString();
}

}  // namespace
