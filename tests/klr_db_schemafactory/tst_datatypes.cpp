/*
 * Checks how datatypes become names and how names become datatypes, with and without a schema.
 * With a schema, its options are asked first, played here by TTestOptions with tables that the
 * tests fill; an empty string or dtUnknown from them sends the call on to the built-in names.
 * Schema and column hold plain pointers, so the tests declare options before the schema and the
 * schema before the column using it.
 */
#include <gtest/gtest.h>

#include "SchemaFactoryTestSupport.h"
#include "uKLR_DBDatatypeStrings.h"

using namespace klrtest;

namespace {

// Answers from fields that a test sets. A fresh one has no schema, so its type name comes from the
// built-in table. Length and scale are text, which lets a test pass values that are not numbers.
struct TestColumn : klrstub::Stub_IKLR_Column {
    TKLR_Datatype Type = dtUnknown;
    QString Length, Scale;
    IKLR_Schema* Schema = nullptr;
    TKLR_Datatype GetDatatype() override { return Type; }
    QString GetLength() override { return Length; }
    QString GetScale() override { return Scale; }
    IKLR_Schema* GetCurrentSchema() override { return Schema; }
};

}  // namespace

// The size check catches a missing or extra row, and the samples spread over the enumeration catch
// rows that have moved.
TEST(DatatypeNames, TableInEnumerationOrder) {
    EXPECT_EQ(DATATYPE_STRINGS.size(), size_t(KLR_DATATYPE_COUNT));
    const struct {
        TKLR_Datatype type;
        const char* display;
        const char* sql;
    } cases[] = {
        {dtUnknown, "Unknown", "UNKNOWN"},       {dtGUID, "Uniqueidentifier", "UNIQUEIDENTIFIER"},
        {dtVariant, "SQL_Variant", "SQL_VARIANT"}, {dtFilePointer, "FilePointer", "FILEPOINTER"},
        {dtInt8, "TinyInt", "TINYINT"},          {dtInt24, "MediumInt", "MEDIUMINT"},
        {dtWord32, "DWord", "DWORD"},            {dtDouble, "Double Precision", "DOUBLE PRECISION"},
        {dtInterval, "Interval", "INTERVAL"},    {dtVarChar, "VarChar", "VARCHAR"},
        {dtNSingleChar, "NSingleChar", "NSINGLECHAR"}, {dtVarBinary, "Binary Varying", "BINARY VARYING"},
        {dtNText, "NText", "NTEXT"},             {dtSmallMoney, "SmallMoney", "SMALLMONEY"},
    };
    // Kind 0 asks for the display name and kind 1 for the SQL name. With no schema,
    // KLR_DatatypeSQL must give the same text as kind 1.
    for (const auto& c : cases) {
        EXPECT_EQ(KLR_DatatypeToString(c.type, nullptr, 0), QLatin1String(c.display)) << int(c.type);
        EXPECT_EQ(KLR_DatatypeToString(c.type, nullptr, 1), QLatin1String(c.sql)) << int(c.type);
        EXPECT_EQ(KLR_DatatypeSQL(c.type, nullptr), QLatin1String(c.sql)) << int(c.type);
    }
}

TEST(DatatypeNames, SchemaOptionsAnswerFirst) {
    TTestOptions options;
    options.Strings[dtInt32] = QStringLiteral("INT");
    options.SQL[dtInt32] = QStringLiteral("INT SIGNED");
    TTestSchema schema(&options);
    TTestSchema noOptions;
    // The options' name serves both kinds; an empty answer falls back to the table
    EXPECT_EQ(KLR_DatatypeToString(dtInt32, &schema, 0), QLatin1String("INT"));
    EXPECT_EQ(KLR_DatatypeToString(dtInt32, &schema, 1), QLatin1String("INT"));
    EXPECT_EQ(KLR_DatatypeToString(dtBLOB, &schema, 0), QLatin1String("BLOB"));
    // The options have no entry for dtInt64 and return an empty string, so the display name comes
    // from the table.
    EXPECT_EQ(KLR_DatatypeToString(dtInt64, &schema, 0), QLatin1String("BigInt"));
    EXPECT_EQ(KLR_DatatypeToString(dtInt64, &noOptions, 1), QLatin1String("BIGINT"));
    // dtInt32 has an entry in both maps; the SQL form takes "INT SIGNED" from SQL before it looks
    // at "INT" in Strings.
    EXPECT_EQ(KLR_DatatypeSQL(dtInt32, &schema), QLatin1String("INT SIGNED"));
    // Now dtInt64 has a string name but still no SQL name, which shows the middle step: SQL map,
    // then string map, then built-in table. dtDate is in neither map and ends at the table.
    options.Strings[dtInt64] = QStringLiteral("LONG");
    EXPECT_EQ(KLR_DatatypeSQL(dtInt64, &schema), QLatin1String("LONG"));  // through the string form
    EXPECT_EQ(KLR_DatatypeSQL(dtDate, &schema), QLatin1String("DATE"));
}

// A length is shown only when it is a number above 0, while any scale text brings out both parts,
// even with an empty length.
TEST(DatatypeNames, ColumnTypeTexts) {
    const struct {
        TKLR_Datatype type;
        const char* length;
        const char* scale;
        int kind;
        const char* text;
    } cases[] = {
        {dtVarChar, "30", "", 1, "VARCHAR(30)"},
        {dtVarChar, "30", "", 0, "VarChar(30)"},
        {dtDecimal, "15", "2", 1, "DECIMAL(15, 2)"},
        {dtDecimal, "", "2", 1, "DECIMAL(, 2)"},  // a scale always shows the pair
        {dtInt32, "", "", 1, "INTEGER"},
        {dtChar, "0", "", 1, "CHAR"},
        {dtChar, "-4", "", 1, "CHAR"},
        {dtChar, "abc", "", 1, "CHAR"},  // not a number: counts as 0
        {dtChar, "12x", "", 1, "CHAR"},
    };
    // A new column for each case keeps a length or scale from leaking into the next one. "12x"
    // gives no length at all: the leading 12 is not used.
    for (const auto& c : cases) {
        TestColumn col;
        col.Type = c.type;
        col.Length = QLatin1String(c.length);
        col.Scale = QLatin1String(c.scale);
        EXPECT_EQ(KLR_DatatypeString(&col, c.kind), QLatin1String(c.text)) << c.length << "/" << c.scale;
    }
    // The column's schema names the type
    TTestOptions options;
    // The options replace only the name; the length is still added behind it, so "VARCHAR2" and
    // "30" give "VARCHAR2(30)".
    options.Strings[dtVarChar] = QStringLiteral("VARCHAR2");
    TTestSchema schema(&options);
    TestColumn col;
    col.Type = dtVarChar;
    col.Length = QStringLiteral("30");
    col.Schema = &schema;
    EXPECT_EQ(KLR_DatatypeString(&col, 1), QLatin1String("VARCHAR2(30)"));
    // No column gives an empty text, not a crash or a type name.
    EXPECT_EQ(KLR_DatatypeString(nullptr, 1), QString());
}

// Case does not matter, but blanks and a length are not stripped: "VARCHAR" is found and
// "VARCHAR(30)" is not.
TEST(DatatypeNames, ParsingWithoutSchema) {
    const std::pair<const char*, TKLR_Datatype> cases[] = {
        {"double precision", dtDouble}, {"VARCHAR", dtVarChar},     {"binary varying", dtVarBinary},
        {"Integer", dtInt32},           {"SMALLMONEY", dtSmallMoney}, {"BIT", dtBit},
        // Left out of the names compared
        {"INTERVAL", dtUnknown},        {"UNKNOWN", dtUnknown},     {"FILEPOINTER", dtUnknown},
        {"filepointer", dtUnknown},
        // Names match whole and exactly
        {"VARCHAR(30)", dtUnknown},     {" INTEGER", dtUnknown},    {"", dtUnknown},
        {"Double Precision ", dtUnknown}, {"NUMBER", dtUnknown}};
    for (auto [name, type] : cases) EXPECT_EQ(KLR_StringToDataType(QString::fromLatin1(name), nullptr), type) << name;
}

TEST(DatatypeNames, ParsingAsksTheSchemaOptionsFirst) {
    TTestOptions options;
    options.Parsed[QStringLiteral("NUMBER")] = dtNumeric;
    options.Parsed[QStringLiteral("INTERVAL")] = dtInterval;  // a schema may know what the table leaves out
    // dtNumeric is both an answer of the options and unsupported, so the first check below would
    // fail if their answers were tested for support.
    options.Unsupported = {dtMoney, dtNumeric};
    TTestSchema schema(&options);
    EXPECT_EQ(KLR_StringToDataType(QStringLiteral("number"), &schema), dtNumeric);
    EXPECT_EQ(options.LastAsked, QLatin1String("NUMBER"));  // asked in upper case
    // The options' own answer is not tested for support
    EXPECT_EQ(KLR_StringToDataType(QStringLiteral("Interval"), &schema), dtInterval);
    // From the table: kept when supported, dtUnknown when not
    EXPECT_EQ(KLR_StringToDataType(QStringLiteral("integer"), &schema), dtInt32);
    // The options do not know "MONEY", the table gives dtMoney, and the support test then turns it
    // into dtUnknown. Without a schema there is no support test, so dtMoney stands.
    EXPECT_EQ(KLR_StringToDataType(QStringLiteral("MONEY"), &schema), dtUnknown);
    EXPECT_EQ(KLR_StringToDataType(QStringLiteral("MONEY"), nullptr), dtMoney);
    EXPECT_EQ(KLR_StringToDataType(QStringLiteral("nonsense"), &schema), dtUnknown);
    // A schema without options uses the table alone
    TTestSchema bare;
    // GetSchemaOptions returns null here, so there is nobody to ask about the name or about
    // support.
    EXPECT_EQ(KLR_StringToDataType(QStringLiteral("MONEY"), &bare), dtMoney);
}
