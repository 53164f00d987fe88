// The ADO connection's schema rowsets built from catalog calls, on the scripted ODBC backend: the
// type codes, long character types, NULL precisions, key indices, collations, rule texts and the
// names of unnamed foreign keys (the same the ODBC schema gives).
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include "GenSchemaSupport.h"
#include "KAdo.h"
#include "KOdbcCatalogRules.h"
#include "uKLR_ADO.h"
#include "uKLR_ADOSchema.h"
#include "uKLR_DataSet.h"
#include "uKLR_ODBC.h"
#include "uKLR_ODBCSchema.h"

using namespace gentest;

namespace {

// Catalogue and schema stay empty; the fake's replies for columns, primary keys and statistics are
// registered under these three arguments.
QStringList TableArgs(const QString& table) { return {"", "", table}; }

// `ado` is given the fake directly, while the connections that some tests create themselves take
// no backend and reach it through SetCurrent. `fake` is declared before `ado`, so it is built
// first and outlives it.
class AdoRowsetsFake : public ::testing::Test {
protected:
    void SetUp() override {
        KOdbcBackend::SetCurrent(&fake);
        ado.SetConnectionString("DSN=fake");
        ado.Open();
    }
    void TearDown() override {
        // Closed while the fake is still the current backend; the pointer is then cleared, because
        // the fake dies with this test and the next one installs its own.
        ado.Close();
        KOdbcBackend::SetCurrent(nullptr);
    }
    void Tables(const QStringList& names) {
        QList<QList<QVariant>> rows;
        for (const QString& n : names) rows << TableRow(n, "TABLE");
        // This is the table list asked for when a rowset is opened without a table restriction.
        // The type argument is part of the match, so a caller that asks for other types needs a
        // reply of its own.
        fake.OnCatalog(KOdbcCatalog::Tables, {"", "", "", "TABLE"}, Rows(5, rows));
    }
    // Every row of a rowset: the named fields' texts joined by "|" ("NULL" for NULL)
    static QStringList Dump(KDataSet& ds, const QStringList& fields) {
        // Reads from the current record to the end and does not go back, so a data set can be
        // dumped once. NULL is tested before the type, which keeps a NULL boolean from showing as
        // "0".
        QStringList out;
        for (; !ds.Eof(); ds.Next()) {
            QStringList values;
            for (const QString& f : fields) {
                KField* field = ds.FieldByName(f);
                if (field->IsNull()) values << QStringLiteral("NULL");
                else if (field->DataType() == ftBoolean) values << (field->AsBoolean() ? "1" : "0");
                else values << field->AsString();
            }
            out << values.join('|');
        }
        return out;
    }

    KOdbcFakeBackend fake;
    KAdoConnection ado{&fake};
};

TEST_F(AdoRowsetsFake, ColumnsGiveTypeCodesLongTypesWithoutLengthAndNullPrecisions) {
    struct Case {
        int sqlType;
        QVariant size, digits;
        const char* expected;  // DATA_TYPE|CHARACTER_MAXIMUM_LENGTH|NUMERIC_PRECISION|NUMERIC_SCALE
    };
    // Long character types share the code of their short forms and differ by length 0, as 129|20
    // for SQL_VARCHAR and 129|0 for SQL_LONGVARCHAR; SQL_LONGVARBINARY keeps its 65535. Sizes of
    // dates, times, bits and GUIDs are not passed on as a precision. A scale of 0 stays 0, and
    // only missing digits give NULL. The unknown type -150 gives code 0.
    const Case cases[] = {
        {SQL_CHAR, 10, {}, "129|10|NULL|NULL"},          {SQL_VARCHAR, 20, {}, "129|20|NULL|NULL"},
        {SQL_LONGVARCHAR, 65535, {}, "129|0|NULL|NULL"}, {SQL_WCHAR, 5, {}, "130|5|NULL|NULL"},
        {SQL_WVARCHAR, 30, {}, "130|30|NULL|NULL"},      {SQL_WLONGVARCHAR, 65535, {}, "130|0|NULL|NULL"},
        {SQL_DECIMAL, 10, 2, "131|NULL|10|2"},           {SQL_NUMERIC, 8, 0, "131|NULL|8|0"},
        {SQL_INTEGER, 10, {}, "3|NULL|10|NULL"},         {SQL_SMALLINT, 5, 0, "2|NULL|5|0"},
        {SQL_TINYINT, 3, 0, "16|NULL|3|0"},              {SQL_BIGINT, {}, {}, "20|NULL|NULL|NULL"},
        {SQL_BIT, 1, {}, "11|NULL|NULL|NULL"},           {SQL_REAL, 7, {}, "4|NULL|7|NULL"},
        {SQL_FLOAT, 15, {}, "5|NULL|15|NULL"},           {SQL_DOUBLE, 15, {}, "5|NULL|15|NULL"},
        {SQL_TYPE_DATE, 10, {}, "133|NULL|NULL|NULL"},   {SQL_TYPE_TIME, 8, {}, "134|NULL|NULL|NULL"},
        {SQL_TYPE_TIMESTAMP, 19, 0, "135|NULL|NULL|NULL"}, {SQL_BINARY, 16, {}, "128|16|NULL|NULL"},
        {SQL_VARBINARY, 50, {}, "128|50|NULL|NULL"},     {SQL_LONGVARBINARY, 65535, {}, "128|65535|NULL|NULL"},
        {SQL_GUID, 36, {}, "72|NULL|NULL|NULL"},         {-150, 10, {}, "0|NULL|NULL|NULL"},
    };
    QList<QList<QVariant>> rows;
    QStringList expected;
    int i = 0;
    for (const Case& c : cases) {
        ++i;
        // Odd columns are nullable and even ones are not, so both values of IS_NULLABLE occur. The
        // first row is expected as "c1|129|10|NULL|NULL|1", the second ends in "|0".
        rows << ColumnRow("t", QStringLiteral("c%1").arg(i), c.sqlType, c.size, c.digits, i % 2 ? SQL_NULLABLE : SQL_NO_NULLS);
        expected << QStringLiteral("c%1|%2|%3").arg(i).arg(QString::fromLatin1(c.expected)).arg(i % 2 ? "1" : "0");
    }
    // the table name is a pattern for the driver; the rowset holds the table's own columns only
    rows << ColumnRow("txt", "theirs", SQL_INTEGER);
    fake.OnCatalog(KOdbcCatalog::Columns, TableArgs("t"), Rows(18, rows));
    auto ds = ado.OpenSchema(KAdoSchemaKind::Columns, {QVariant(), QVariant(), "t"});
    EXPECT_EQ(Dump(*ds, {"COLUMN_NAME", "DATA_TYPE", "CHARACTER_MAXIMUM_LENGTH", "NUMERIC_PRECISION", "NUMERIC_SCALE",
                         "IS_NULLABLE"})
                  .join('\n')
                  .toStdString(),
              expected.join('\n').toStdString());
    // Ties two mappings together: a type code that the rowsets can give must be one the ADO schema
    // knows. Codes mapped to 0, such as -150, are left out, and the message names the SQL type
    // that failed.
    for (int code = -200; code < 200; ++code)
        if (KAdoDbTypeOfSqlType(code) != 0)
            EXPECT_NE(TADOSchema::AdoTypeToDatatype(KAdoDbTypeOfSqlType(code)), dtUnknown) << code;
}

TEST_F(AdoRowsetsFake, TheAdoSchemaMakesLongTypesTextThroughTheConnectivityLibrary) {
    TKLR_ADOConnection connection;
    connection.SetDatabaseName("DSN=fake");
    connection.Connect();
    // The type argument is empty here, unlike in the Tables helper, since the ADO schema asks for
    // its table list without a type.
    fake.OnCatalog(KOdbcCatalog::Tables, {"", "", "", ""}, Rows(5, {TableRow("t", "TABLE")}));
    fake.OnCatalog(KOdbcCatalog::PrimaryKeys, TableArgs("t"), Rows(6, {KeyRow("t", "id", 1, "pk_t")}));
    fake.OnCatalog(KOdbcCatalog::Columns, TableArgs("t"),
                   Rows(18, {ColumnRow("t", "id", SQL_INTEGER, 10, 0, SQL_NO_NULLS),
                             ColumnRow("t", "memo", SQL_LONGVARCHAR, 65535), ColumnRow("t", "wmemo", SQL_WLONGVARCHAR, 65535),
                             ColumnRow("t", "name", SQL_WVARCHAR, 40)}));
    // Declared after the connection, so the schema is freed first, while the connection it was
    // given still exists.
    SchemaPtr schema(new TADOSchema());
    schema->SetConnection(&connection);
    auto* t = Item<IKLR_Table>(schema->GetTables(), "t");
    ASSERT_NE(t, nullptr);
    QStringList types;
    for (int i = 0; i < t->GetColumns()->Count(); ++i) {
        auto* c = Supports<IKLR_Column>(t->GetColumns()->Get(i));
        types << c->GetName() + " " + c->GetDatatypeStringFull() + (c->GetPrimaryKey() ? " key" : "") +
                     (c->GetNotNULL() ? " not null" : "");
    }
    EXPECT_EQ(types.size(), 4);
    // The type code cannot decide this alone: SQL_WLONGVARCHAR and SQL_WVARCHAR both arrive as
    // 130, the first with length 0. Both long columns must become dtText, and `name` must stay
    // dtNVarChar with its length of 40.
    EXPECT_EQ(Supports<IKLR_Column>(t->GetColumns()->Get(1))->GetDatatype(), dtText);
    EXPECT_EQ(Supports<IKLR_Column>(t->GetColumns()->Get(2))->GetDatatype(), dtText);
    EXPECT_EQ(Supports<IKLR_Column>(t->GetColumns()->Get(3))->GetDatatype(), dtNVarChar);
    EXPECT_EQ(Supports<IKLR_Column>(t->GetColumns()->Get(3))->GetLength(), "40");
    EXPECT_TRUE(Supports<IKLR_Column>(t->GetColumns()->Get(0))->GetPrimaryKey());
    EXPECT_EQ(t->GetPrimaryKeyName(), "pk_t");
}

TEST_F(AdoRowsetsFake, IndexesByTableWithTheKeyMarkedAndCollations) {
    Tables({"t", "u"});
    // The SQL_TABLE_STAT row describes the table and no index, so it has no line in the expected
    // rows. The others cover a key index, a descending column, a missing sort order and a
    // clustered unique index.
    fake.OnCatalog(KOdbcCatalog::Statistics, TableArgs("t"),
                   Rows(13, {StatRow("t", QVariant(), QVariant(), SQL_TABLE_STAT, QString(), QVariant()),
                             StatRow("t", 0, "PRIMARY", SQL_INDEX_OTHER, "id", "A"),
                             StatRow("t", 1, "ix_d", SQL_INDEX_OTHER, "a", "D"),
                             StatRow("t", 1, "ix_d", SQL_INDEX_OTHER, "b", QVariant()),
                             // unique, but not on the key's columns
                             StatRow("t", 0, "uq_id_a", SQL_INDEX_CLUSTERED, "id", "A"),
                             StatRow("t", 0, "uq_id_a", SQL_INDEX_CLUSTERED, "a", "A")}));
    fake.OnCatalog(KOdbcCatalog::PrimaryKeys, TableArgs("t"), Rows(6, {KeyRow("t", "id", 1, "PRIMARY")}));
    fake.OnCatalog(KOdbcCatalog::Statistics, TableArgs("u"), Rows(13, {StatRow("u", 0, "PRIMARY", SQL_INDEX_OTHER, "k", "A")}));
    // u's key index has other columns than the driver's key (none): not marked
    fake.OnCatalog(KOdbcCatalog::PrimaryKeys, TableArgs("u"), Rows(6, {}));
    auto ds = ado.OpenSchema(KAdoSchemaKind::Indexes, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    // PRIMARY_KEY depends on the columns and not on the name: t's PRIMARY covers just the key
    // column id and is marked, uq_id_a has a second column and is not, nor is u's PRIMARY. UNIQUE
    // is the reverse of the driver's non-unique value. COLLATION is 2 for "D" and 1 for "A" or a
    // missing order.
    EXPECT_EQ(Dump(*ds, {"TABLE_NAME", "INDEX_NAME", "PRIMARY_KEY", "UNIQUE", "CLUSTERED", "COLUMN_NAME", "COLLATION"}),
              QStringList({"t|PRIMARY|1|1|0|id|1", "t|ix_d|0|0|0|a|2", "t|ix_d|0|0|0|b|1", "t|uq_id_a|0|1|1|id|1",
                           "t|uq_id_a|0|1|1|a|1", "u|PRIMARY|0|1|0|k|1"}));
    // one table restricted: one statistics call
    fake.ClearLog();
    // The third restriction is the index name and the fifth the table; of t's five index rows the
    // two of ix_d remain.
    ds = ado.OpenSchema(KAdoSchemaKind::Indexes, {QVariant(), QVariant(), "ix_d", QVariant(), "t"});
    EXPECT_EQ(Dump(*ds, {"INDEX_NAME", "COLUMN_NAME"}), QStringList({"ix_d|a", "ix_d|b"}));
}

TEST_F(AdoRowsetsFake, ForeignKeysGiveRuleTextsAndTheOdbcSchemasNamesForUnnamedKeys) {
    Tables({"t"});
    // The last two rows are one key of two columns: sequence 2 continues the key begun by sequence
    // 1, so both must get the same made-up name.
    const QList<QList<QVariant>> keys{
        ForeignKeyRow("p", "id", "t", "p_id", 1, SQL_CASCADE, SQL_RESTRICT, "fk_named"),
        ForeignKeyRow("p", "id", "t", "p2", 1, SQL_SET_NULL, SQL_SET_DEFAULT, QVariant()),
        ForeignKeyRow("q", "a", "t", "qa", 1, SQL_NO_ACTION, SQL_CASCADE, QVariant()),
        ForeignKeyRow("q", "b", "t", "qb", 2, SQL_NO_ACTION, SQL_CASCADE, QVariant()),
    };
    fake.OnCatalog(KOdbcCatalog::ForeignKeys, {"", "", "", "", "", "t"}, Rows(14, keys));
    auto ds = ado.OpenSchema(KAdoSchemaKind::ForeignKeys, {});
    // Only unnamed keys are counted, so the second key becomes FK_t_1 although fk_named comes
    // before it. SQL_RESTRICT and SQL_NO_ACTION both read "NO ACTION".
    EXPECT_EQ(Dump(*ds, {"FK_NAME", "FK_TABLE_NAME", "FK_COLUMN_NAME", "PK_TABLE_NAME", "UPDATE_RULE", "DELETE_RULE"}),
              QStringList({"fk_named|t|p_id|p|CASCADE|NO ACTION", "FK_t_1|t|p2|p|SET NULL|SET DEFAULT",
                           "FK_t_2|t|qa|q|NO ACTION|CASCADE", "FK_t_2|t|qb|q|NO ACTION|CASCADE"}));

    // the ODBC schema names them alike
    fake.OnCatalog(KOdbcCatalog::Tables, {"", "", "", "TABLE,VIEW"}, Rows(5, {TableRow("t", "TABLE")}));
    // The foreign key reply registered above serves this schema too, so equal names come from
    // equal input. Four rows give three names, as the key on qa and qb is a single constraint.
    TKLR_ODBCConnection odbc;
    odbc.SetDatabaseName("fake");
    odbc.Connect();
    SchemaPtr s(new TODBCSchema());
    s->SetConnection(&odbc);
    QStringList names = Names(s->GetForeignKeyConstraints());
    EXPECT_EQ(names, QStringList({"fk_named", "FK_t_1", "FK_t_2"}));
}

TEST(CatalogRules, ErrorsThatMeanTheLinkIsGone) {
    struct Case {
        const char* state;
        int native;
        bool lost;
    };
    // A state of class 08 is enough whatever the native code, as 08003 with 0 shows. HY000 is
    // general, so there the native code decides: 2006 counts as lost, 1146 does not. Under another
    // state such as 42S02 even 2013 does not count.
    const Case cases[] = {
        {"08S01", 2013, true}, {"08003", 0, true},  {"08001", 0, true},   {"HY000", 5014, true},
        {"HY000", 5013, true}, {"HY000", 2006, true}, {"HY000", 2055, true}, {"HY000", 1146, false},
        {"HY000", 0, false},   {"42S02", 2013, false}, {"HYC00", 0, false},  {"IM001", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KOdbcLinkLost(EOdbcError("call", {{c.state, c.native, "text"}})), c.lost) << c.state << " " << c.native;
    EXPECT_FALSE(KOdbcLinkLost(EOdbcError("no records")));
    // the error raised for it keeps the driver's records after its own line
    const EOdbcError raised = KOdbcCatalogLinkLostError(EOdbcError("call", {{"HY000", 5014, "Write error"}}));
    // The raised error puts its own record first, so the driver's single record moves to index 1;
    // the assertion stops the test before that index is read if it is absent.
    ASSERT_EQ(raised.Records().size(), 2);
    EXPECT_EQ(raised.Records()[1].Message, "Write error");
    EXPECT_TRUE(raised.Message().startsWith("The connection to the data source was lost while its catalogue was read"));
}

}  // namespace
