// The Oracle schema's answers: the version of each server's version text with the features,
// object kinds, data types and value lists it brings, the data type names both ways, the names
// it writes, the factory's refusals and the names of the object kinds.
#include <gtest/gtest.h>

#include <algorithm>

#include "OrclTestSupport.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBObjectsImpl.h"
#include "uKLR_StringList.h"

using namespace klrorcl;
using orcltest::Scenario;
using orcltest::TReplayedServer;

namespace {

// A missing list and a list without entries both come back as an empty QStringList, so a
// comparison with QStringList() accepts either. The lines are returned by value, because the list
// itself is released as soon as the calling expression ends.
QStringList OrclLines(const std::unique_ptr<KStringList>& list) { return list ? list->Lines() : QStringList(); }

// The lists are compared whole, so order and spelling count as much as content. They run
// alphabetically without regard to case: BFile before BLOB, Char before CLOB. These 14 names are
// expected for every version below Oracle 9, an unknown one included.
const QStringList kColumnTypes8 = {QStringLiteral("BFile"), QStringLiteral("BLOB"),     QStringLiteral("Char"),      QStringLiteral("CLOB"),
                                   QStringLiteral("Date"),  QStringLiteral("Float"),    QStringLiteral("Long"),      QStringLiteral("Long Raw"),
                                   QStringLiteral("NChar"), QStringLiteral("NCLOB"),    QStringLiteral("Number"),    QStringLiteral("NVarChar2"),
                                   QStringLiteral("Raw"),   QStringLiteral("VarChar2")};
// The 14 column types plus Boolean and PLS_Integer at their alphabetical places, 16 in all. The
// same distance of two between both lists is checked for the newer versions, whose parameter lists
// are not spelled out.
const QStringList kParamTypes8 = {QStringLiteral("BFile"),  QStringLiteral("BLOB"),     QStringLiteral("Boolean"),   QStringLiteral("Char"),
                                  QStringLiteral("CLOB"),   QStringLiteral("Date"),     QStringLiteral("Float"),     QStringLiteral("Long"),
                                  QStringLiteral("Long Raw"), QStringLiteral("NChar"),  QStringLiteral("NCLOB"),     QStringLiteral("Number"),
                                  QStringLiteral("NVarChar2"), QStringLiteral("PLS_Integer"), QStringLiteral("Raw"), QStringLiteral("VarChar2")};
// 22 names. The Oracle 9 list is derived from this one by taking out the two Binary types, so a
// type added here is expected from Oracle 9 as well unless it is removed there too. XMLType
// belongs here because the replayed server grants the XML access.
const QStringList kColumnTypes10 = {
    QStringLiteral("BFile"),     QStringLiteral("Binary_Double"), QStringLiteral("Binary_Float"), QStringLiteral("BLOB"),
    QStringLiteral("Char"),      QStringLiteral("CLOB"),          QStringLiteral("Date"),         QStringLiteral("Float"),
    QStringLiteral("Interval Day To Second"), QStringLiteral("Interval Year To Month"), QStringLiteral("Long"), QStringLiteral("Long Raw"),
    QStringLiteral("NChar"),     QStringLiteral("NCLOB"),         QStringLiteral("Number"),       QStringLiteral("NVarChar2"),
    QStringLiteral("Raw"),       QStringLiteral("Timestamp"),     QStringLiteral("Timestamp With Local Time Zone"),
    QStringLiteral("Timestamp With Time Zone"), QStringLiteral("VarChar2"), QStringLiteral("XMLType")};
// SYS_GUID() stands before SYSDATE: the underscore sorts before a small letter but after a capital
// one, so a plain sort of these capitals would swap the two and break the comparison.
const QStringList kDefaults8 = {QStringLiteral("CURRENT_DATE"), QStringLiteral("DBTIMEZONE"), QStringLiteral("NULL"),
                                QStringLiteral("SESSIONTIMEZONE"), QStringLiteral("SYS_GUID()"), QStringLiteral("SYSDATE"),
                                QStringLiteral("USER")};
// The seven older values plus CURRENT_TIMESTAMP, LOCALTIMESTAMP and SYSTIMESTAMP, each at its
// sorted place.
const QStringList kDefaults9 = {QStringLiteral("CURRENT_DATE"), QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("DBTIMEZONE"),
                                QStringLiteral("LOCALTIMESTAMP"), QStringLiteral("NULL"),            QStringLiteral("SESSIONTIMEZONE"),
                                QStringLiteral("SYS_GUID()"),    QStringLiteral("SYSDATE"),           QStringLiteral("SYSTIMESTAMP"),
                                QStringLiteral("USER")};

// The kinds every version has; XML schema collections come from 9 (with access)
const TKLR_ObjectType kAlwaysKinds[] = {otAlias,      otTable,       otView,    otIndex,  otTrigger,   otStoredProcedure,
                                        otStoredFunction, otSequence, otConstraint, otStoredModule, otLibrary, otJavaSource};

// Serves failure messages only. The enum value is the index, without a range check, so the names
// must follow the order of TVersion from vUnknown at 0, and a new version needs its name here.
const char* OrclVersionName(TVersion v) {
    static const char* const names[] = {"vUnknown", "vOrcl7", "vOrcl8", "vOrcl9", "vOrcl10"};
    return names[v];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Versions: each text's class and what the schema then answers

TEST(OrclVersions, EachVersionTextGivesItsClassAndItsAnswers) {
    // Each text is judged twice, once by GetVersionFromString alone and once through a connected
    // schema, so the schema can't read a version differently from the function.
    const struct {
        const char* text;
        TVersion version;
    } cases[] = {
        {"7.3.4.0.0", vOrcl7},   {"8.1.7.4.0", vOrcl8},     {"9.2.0.8.0", vOrcl9},
        {"10.2.0.4.0", vOrcl10},
        // later releases count as the newest the module knows
        {"11.2.0.1.0", vOrcl10}, {"19.3.0.0.0", vOrcl10},  {"23.4.0.24.05", vOrcl10},
        // below 7, empty, without a number: unknown, below Oracle 7
        {"6.0", vUnknown},       {"", vUnknown},           {"Oracle Database", vUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(GetVersionFromString(text), c.version);
        // One Oracle 10 scenario serves all rows; only the version text is replaced by that of the
        // row. It is handed over by address, so text has to be declared before the server and
        // outlive it.
        TReplayedServer server(Scenario("orcl10.replay"), QStringLiteral("SCOTT"), QString(), &text);
        auto schema = server.Schema();
        EXPECT_EQ(schema->GetVersion(), c.version) << OrclVersionName(c.version);
        // A plain pointer into what the schema provides, good only while schema lives, that is to
        // the end of this round.
        IKLR_SchemaOptions* o = schema->GetSchemaOptions();
        // The comparisons rest on the enum's order. vUnknown is the lowest value, so a text that
        // can't be read gets the answers of the oldest servers rather than those of the newest.
        const bool from9 = c.version >= vOrcl9;
        const bool from10 = c.version >= vOrcl10;
        for (int f = 0; f <= 7; ++f) {
            // 0 and 7 lie just outside the feature numbers and must be refused on every version.
            // Between them a feature starts with Oracle 9, except ofTableOptions, which waits for
            // 10. For 9.2.0.8.0 that means no for ofTableOptions and yes for the other numbers
            // from 1 to 6.
            const bool expected = f >= 1 && f <= 6 && (f == ofTableOptions ? from10 : from9);
            EXPECT_EQ(o->SupportsFeature(f), expected) << "feature " << f;
        }
        for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
            const auto type = TKLR_ObjectType(t);
            // Kinds outside the list must be refused, not just skipped, so a kind the schema
            // learns to support fails here until it is added to kAlwaysKinds. The XML collection
            // depends on the access too, which this scenario grants; asking for it may already run
            // the probe counted at the end.
            const bool expected = std::find(std::begin(kAlwaysKinds), std::end(kAlwaysKinds), type) != std::end(kAlwaysKinds) ||
                                  (type == otXMLSchemaCollection && from9);
            EXPECT_EQ(o->SupportsObjectType(type), expected) << "object type " << t;
        }
        // The support answers must agree with the lists below: where Binary_Float and
        // Binary_Double are missing from the column types, dtFloat32 and dtDouble are refused as
        // well.
        EXPECT_EQ(o->SupportsDatatype(dtFloat32), from10);
        EXPECT_EQ(o->SupportsDatatype(dtDouble), from10);
        EXPECT_EQ(o->SupportsDatatype(dtDateTime), from9);
        EXPECT_EQ(o->SupportsDatatype(dtInterval), from9);
        EXPECT_EQ(o->SupportsDatatype(dtXML), from9);
        // Both lists are asked for on every version, although the parameter list is compared name
        // by name only below Oracle 9. For the others its size and its two additional names are
        // checked after the branches.
        const QStringList columns = OrclLines(o->GetDatatypeList(TKLR_DatatypeListOptions{dloColumnTypes}));
        const QStringList params = OrclLines(o->GetDatatypeList(TKLR_DatatypeListOptions{dloRoutineParamTypes}));
        if (from10) {
            EXPECT_EQ(columns, kColumnTypes10);
        } else if (from9) {
            // Oracle 9 has everything of 10 but the two binary number types, which leaves 22 - 2 =
            // 20 names in unchanged order.
            QStringList expected = kColumnTypes10;
            expected.removeOne(QStringLiteral("Binary_Float"));
            expected.removeOne(QStringLiteral("Binary_Double"));
            EXPECT_EQ(columns, expected);
        } else {
            EXPECT_EQ(columns, kColumnTypes8);
            EXPECT_EQ(params, kParamTypes8);
        }
        // Worked through: 14 + 2 = 16 below Oracle 9, 20 + 2 = 22 for 9 and 22 + 2 = 24 from 10.
        // Together with the next check this pins the surplus of the parameter list to PLS_Integer
        // and Boolean without a further table.
        EXPECT_EQ(params.size(), columns.size() + 2);
        EXPECT_TRUE(params.contains(QStringLiteral("PLS_Integer")) && params.contains(QStringLiteral("Boolean")));
        EXPECT_EQ(OrclLines(o->GetDefaultList(TKLR_DefaultListOptions{dfloColumnDefaults})), from9 ? kDefaults9 : kDefaults8);
        // the probe ran once at most, and only where the version has XML schemas
        EXPECT_EQ(server.replay->Count(QLatin1String(TOrclModule::XMLAccessProbe)), from9 ? 1 : 0);
    }
}

// Only the digits before the first point decide, and they must open the text and be followed by a
// point. "09.02.0080" gives 9 because the leading zero has no weight, while "10" stays unknown for
// want of a point and " 10.2" for its blank.
TEST(OrclVersions, AVersionNumberIsReadToItsFirstPoint) {
    // The last row holds a number of about 1e20, beyond what 64 bits can take. It must count as a
    // very new release, so an overflow may neither wrap round to a small number nor be treated as
    // a text without a number.
    const struct {
        const char* text;
        TVersion version;
    } cases[] = {
        // as an ODBC driver writes the version: with a leading zero
        {"09.02.0080", vOrcl9}, {"08.01.0070", vOrcl8}, {"10.", vOrcl10},
        // no point after the number, or something before it
        {"10", vUnknown},      {" 10.2", vUnknown},    {"v10.2", vUnknown}, {"1.0", vUnknown},
        {"99999999999999999999.1", vOrcl10},
    };
    for (const auto& c : cases) EXPECT_EQ(GetVersionFromString(QString::fromLatin1(c.text)), c.version) << c.text;
    // Without a connection nothing is known
    orcltest::SchemaPtr loose = orcltest::LooseSchema();
    // The unknown version ranks below Oracle 9, so the XML questions are answered with no. That
    // matters here, since there is no server a probe could be sent to.
    EXPECT_EQ(loose->GetVersion(), vUnknown);
    EXPECT_FALSE(loose->SupportsObjectType(otXMLSchemaCollection));
    EXPECT_FALSE(loose->HasXMLAccess());
}

// ---------------------------------------------------------------------------------------------
// Answers that no version changes

TEST(OrclOptions, KindsPrivilegesAndGeneralFeatures) {
    // held owns the schema. The options and the factory are plain pointers obtained from it, so it
    // must stay alive for as long as they are used.
    orcltest::SchemaPtr held = orcltest::LooseSchema();
    IKLR_SchemaOptions* o = held->GetSchemaOptions();
    // The three lists name the kinds with a yes; the loop below demands a no for all others.
    // otIndex, for instance, is in none of them and must be refused for renaming, for granting and
    // for searching.
    const TKLR_ObjectType renamable[] = {otAlias, otTable, otView, otSequence};
    const TKLR_ObjectType grantable[] = {otTable, otView, otStoredProcedure, otStoredFunction, otSequence, otStoredModule};
    const TKLR_ObjectType searchable[] = {otTable, otView, otTrigger, otStoredProcedure, otStoredFunction, otConstraint, otStoredModule};
    // The array is taken by reference to keep its length. Passed by value it would decay to a
    // pointer, and std::begin and std::end would not compile.
    const auto in = [](const auto& list, TKLR_ObjectType t) { return std::find(std::begin(list), std::end(list), t) != std::end(list); };
    for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
        const auto type = TKLR_ObjectType(t);
        EXPECT_EQ(o->SupportsGeneralFeatureForObjectType(type, feRenameObject), in(renamable, type)) << t;
        // No kind has descriptions by this question, although feObjectDescriptions is among the
        // general features below. The two calls answer separately, so neither answer may be
        // derived from the other.
        EXPECT_FALSE(o->SupportsGeneralFeatureForObjectType(type, feObjectDescriptions)) << t;
        EXPECT_EQ(o->SupportsObjectAsGrantable(type), in(grantable, type)) << t;
        EXPECT_EQ(o->CanSearchObjectType(type), in(searchable, type)) << t;
        // The limit holds for every kind, supported or not. The names test uses a name of exactly
        // this length.
        EXPECT_EQ(o->GetMaxIdentifierLength(type), 30) << t;
    }
    const TKLR_Feature general[] = {feObjectDescriptions, feSingleLineComments, feMultiDirectionalIndices, feOwnerInObjectName,
                                    feMultipleSchemas,    feExpressionIndices,  feTriggersOnViews,         feSQLGrants,
                                    feObjectDescriptionInSQL};
    // Walks the enum by number up to feObjectDescriptionInSQL and expects a no for whatever the
    // list leaves out. A feature placed after that value is reached only when the upper bound is
    // moved with it.
    for (int f = 0; f <= int(feObjectDescriptionInSQL); ++f)
        EXPECT_EQ(o->SupportsGeneralFeature(TKLR_Feature(f)),
                  std::find(std::begin(general), std::end(general), TKLR_Feature(f)) != std::end(general))
            << "general " << f;
    EXPECT_FALSE(o->SupportsConstraintType(ctUnknown));
    for (TKLR_ConstraintType c : {ctCheckConstraint, ctUniqueConstraint, ctPrimaryKeyConstraint, ctForeignKeyConstraint})
        EXPECT_TRUE(o->SupportsConstraintType(c));
    // The whole set is compared, so a surplus privilege fails as well as a missing one. The
    // additional parentheses keep the macro from taking the commas inside the braces as its own.
    EXPECT_EQ(o->GetSupportedPrivileges(), (TPrivileges{prSelect, prInsert, prUpdate, prDelete, prReference, prExecute, prAlter, prIndex}));
    EXPECT_EQ(o->GetOption(QStringLiteral("SO_OBJ_DELIMITER")), QStringLiteral("\""));
    // Option names are matched with their case: the small spelling of a known option gives the
    // same empty string as a name for which the schema holds no value.
    EXPECT_EQ(o->GetOption(QStringLiteral("so_obj_delimiter")), QString());
    EXPECT_EQ(o->GetOption(QStringLiteral("SO_FOLDER_COLUMNS")), QString());
    // The list starts with one entry on purpose: only then does a count of 0 show that the call
    // empties the list it is given instead of leaving it alone.
    KStringList functions(QStringList{QStringLiteral("SYSDATE")});
    o->GetBuildInFunctions(functions);
    EXPECT_EQ(functions.Count(), 0);
    // SELECT is no keyword for kwDSQL, yet the names test expects it in quotes. The quoting of
    // reserved words therefore can't rest on this answer.
    EXPECT_FALSE(o->IsKeyword(kwDSQL, QStringLiteral("SELECT")));
    // Options, factory and current schema all have to lead back to this one object. The casts give
    // both sides of the comparison the same interface pointer.
    EXPECT_EQ(o->GetSchema(), static_cast<IKLR_Schema*>(held.get()));
    EXPECT_EQ(held->GetSchemaObjectFactory()->GetSchema(), static_cast<IKLR_Schema*>(held.get()));
    EXPECT_EQ(held->GetSchemaType(), stOracle);
    EXPECT_EQ(held->GetCurrentSchema(), static_cast<IKLR_Schema*>(held.get()));
    // no type list for domains, function results and the like
    for (TKLR_DatatypeListOption l : {dloDomainTypes, dloExternalFunctionParamTypes, dloProcedureOutputParamTypes, dloFunctionResultTypes})
        EXPECT_EQ(OrclLines(o->GetDatatypeList(TKLR_DatatypeListOptions{l})), QStringList()) << int(l);
    // With both options set the result is the parameter list alone: 16 names and not 14 + 16, so
    // the column types are not repeated. The version is unknown here, hence the list of the older
    // servers.
    EXPECT_EQ(OrclLines(o->GetDatatypeList(TKLR_DatatypeListOptions{dloColumnTypes, dloRoutineParamTypes})), kParamTypes8);
}

// ---------------------------------------------------------------------------------------------
// Data types

TEST(OrclDatatypes, CatalogueTypeNamesByTheirStart) {
    // A catalogue name is matched by its beginning and without regard to case, so precision and
    // length do no harm: "number(10,2)" is still dtNumeric. Where one beginning contains another
    // the longer one has to win: "LONG RAW" also starts with LONG but must give dtVarBinary, not
    // dtTinyBLOB. Leading blanks are not skipped, which is why " NUMBER" is unknown.
    const struct {
        const char* text;
        TKLR_Datatype type;
        const char* subtype;
    } cases[] = {
        // every row of the table
        {"VARCHAR2", dtVarChar, ""},   {"NVARCHAR2", dtNVarChar, ""}, {"CHAR", dtChar, ""},         {"NCHAR", dtNChar, ""},
        {"NUMBER", dtNumeric, ""},     {"FLOAT", dtExtended, ""},     {"LONG RAW", dtVarBinary, ""}, {"LONG", dtTinyBLOB, ""},
        {"BLOB", dtBLOB, ""},          {"BFILE", dtFilePointer, ""},  {"XMLTYPE", dtXML, ""},        {"DATE", dtDate, ""},
        {"INTERVAL YEAR(2) TO MONTH", dtInterval, "I_YTM"},        {"TIMESTAMP(6)", dtDateTime, ""}, {"CLOB", dtText, ""},
        {"NCLOB", dtNText, ""},        {"BINARY_FLOAT", dtFloat32, ""}, {"BINARY_DOUBLE", dtDouble, ""}, {"RAW", dtBinary, ""},
        // the decorations and the subtypes
        {"TIMESTAMP(6) WITH LOCAL TIME ZONE", dtDateTime, "TS_WLTZ"}, {"TIMESTAMP(9)", dtDateTime, ""},
        {"TIMESTAMP(3) WITH TIME ZONE", dtDateTime, "TS_WTZ"},     {"interval day(3) to second(2)", dtInterval, "I_DTS"},
        {"INTERVAL DAY(2) TO SECOND(6)", dtInterval, "I_DTS"},     {"timestamp with local time zone", dtDateTime, "TS_WLTZ"},
        {"number(10,2)", dtNumeric, ""}, {"CHAR(10)", dtChar, ""},
        // what the table does not know
        {"UROWID", dtUnknown, ""},     {"ROWID", dtUnknown, ""},      {"MLSLABEL", dtUnknown, ""},   {"SDO_GEOMETRY", dtUnknown, ""},
        {"", dtUnknown, ""},           {" NUMBER", dtUnknown, ""},
    };
    for (const auto& c : cases) {
        // The output starts with a text that no row expects. Rows with an empty subtype thereby
        // prove that the function clears it, also when it does not know the type, and that nothing
        // is carried over from an earlier call.
        QString subtype = QStringLiteral("left over");
        EXPECT_EQ(OracleTypeToDatatype(QString::fromLatin1(c.text), subtype), c.type) << c.text;
        EXPECT_EQ(subtype, QLatin1String(c.subtype)) << c.text;
    }
}

// The opposite direction to the catalogue names, and stricter: "number(10)" is unknown here
// although the catalogue function takes "number(10,2)". Only timestamp and interval are accepted
// with more text behind them, so "TIMESTAMP(6) WITH TIME ZONE" is still dtDateTime.
TEST(OrclDatatypes, TypeNamesAsUsersWriteThem) {
    orcltest::SchemaPtr held = orcltest::LooseSchema();
    IKLR_SchemaOptions* o = held->GetSchemaOptions();
    const struct {
        const char* text;
        TKLR_Datatype type;
    } cases[] = {
        {"pls_integer", dtWord32},   {"FLOAT", dtExtended},      {"integer", dtInt32},        {"Int", dtInt32},
        {"smallint", dtInt32},       {"number", dtNumeric},      {"timestamp", dtDateTime},   {"TIMESTAMP(6) WITH TIME ZONE", dtDateTime},
        {"interval", dtInterval},    {"Interval Day To Second", dtInterval}, {"varbinary", dtVarBinary}, {"VarChar2", dtVarChar},
        {"nvarchar2", dtNVarChar},   {"binary_float", dtFloat32}, {"binary_double", dtDouble}, {"clob", dtText},
        {"nclob", dtNText},          {"long", dtTinyBLOB},       {"raw", dtBinary},           {"long raw", dtVarBinary},
        {"bfile", dtFilePointer},    {"XMLType", dtXML},
        // whole words only, apart from the two prefixes; the neutral names are the layer's
        {"char", dtUnknown},         {"date", dtUnknown},        {"blob", dtUnknown},         {"number(10)", dtUnknown},
        {"varchar", dtUnknown},      {"", dtUnknown},
    };
    for (const auto& c : cases) EXPECT_EQ(o->StringToDatatype(QString::fromLatin1(c.text)), c.type) << c.text;
    // the layer asks the schema first, then its own names
    EXPECT_EQ(KLR_StringToDataType(QStringLiteral("long raw"), held.get()), dtVarBinary);
    // The schema answers dtUnknown for "char", as the table above demands, and it is that answer
    // which lets the layer's own names decide. "long raw" is settled by the schema before they are
    // reached.
    EXPECT_EQ(KLR_StringToDataType(QStringLiteral("char"), held.get()), dtChar);
}

// The names can't be turned back into types one for one. dtDecimal and dtNumeric both give NUMBER,
// which reads back as dtNumeric, and a "smallint" read as dtInt32 is written as INTEGER.
TEST(OrclDatatypes, SQLAndDisplayNamesOfEachType) {
    orcltest::SchemaPtr held = orcltest::LooseSchema();
    IKLR_SchemaOptions* o = held->GetSchemaOptions();
    const struct {
        TKLR_Datatype type;
        const char* sql;
        const char* display;
    } cases[] = {
        {dtFilePointer, "BFILE", "BFile"},       {dtXML, "XMLTYPE", "XMLType"},          {dtDecimal, "NUMBER", "Number"},
        {dtNumeric, "NUMBER", "Number"},         {dtInt32, "INTEGER", "Integer"},        {dtWord32, "PLS_INTEGER", "PLS_Integer"},
        {dtFloat32, "BINARY_FLOAT", "Binary_Float"}, {dtDouble, "BINARY_DOUBLE", "Binary_Double"}, {dtExtended, "FLOAT", "Float"},
        {dtDate, "DATE", "Date"},                {dtDateTime, "TIMESTAMP", "Timestamp"}, {dtInterval, "INTERVAL", "Interval"},
        {dtVarChar, "VARCHAR2", "VarChar2"},     {dtNVarChar, "NVARCHAR2", "NVarChar2"}, {dtTinyBLOB, "LONG", "Long"},
        {dtBinary, "RAW", "Raw"},                {dtVarBinary, "LONG RAW", "Long Raw"},  {dtText, "CLOB", "CLOB"},
        {dtNText, "NCLOB", "NCLOB"},
        // the neutral names apply
        {dtChar, "", ""},                        {dtNChar, "", ""},                      {dtBLOB, "", ""},
        {dtBoolean, "", ""},                     {dtInt16, "", ""},                      {dtUnknown, "", ""},
    };
    // An empty name is an answer with a meaning: it hands the choice to the layer. dtChar gives ""
    // here and CHAR through KLR_DatatypeSQL further down.
    for (const auto& c : cases) {
        EXPECT_EQ(o->DatatypeSQL(c.type), QLatin1String(c.sql)) << c.sql << " " << int(c.type);
        EXPECT_EQ(o->DatatypeString(c.type), QLatin1String(c.display)) << c.display << " " << int(c.type);
    }
    // generated DDL takes the layer's spelling where the schema has none
    EXPECT_EQ(KLR_DatatypeSQL(dtChar, held.get()), QStringLiteral("CHAR"));
    EXPECT_EQ(KLR_DatatypeSQL(dtNChar, held.get()), QStringLiteral("NCHAR"));
    EXPECT_EQ(KLR_DatatypeSQL(dtBLOB, held.get()), QStringLiteral("BLOB"));
    // The counterpart to the three before it: where the schema has a spelling of its own, that one
    // is used in the DDL.
    EXPECT_EQ(KLR_DatatypeSQL(dtVarBinary, held.get()), QStringLiteral("LONG RAW"));
    // supported on every version, and never (SQL spellings without support)
    for (TKLR_Datatype t : {dtFilePointer, dtNumeric, dtExtended, dtDate, dtChar, dtVarChar, dtNChar, dtNVarChar, dtTinyBLOB, dtBLOB,
                            dtBinary, dtVarBinary, dtText, dtNText, dtInt32})
        EXPECT_TRUE(o->SupportsDatatype(t)) << int(t);
    // A spelling is no proof of support: dtDecimal has NUMBER and dtWord32 has PLS_INTEGER in the
    // table above, and both are refused. dtTimeStamp is refused too, because the server's
    // TIMESTAMP is carried by dtDateTime.
    for (TKLR_Datatype t : {dtDecimal, dtWord32, dtBoolean, dtInt16, dtTimeStamp, dtUnknown}) EXPECT_FALSE(o->SupportsDatatype(t)) << int(t);
}

// ---------------------------------------------------------------------------------------------
// Names written

TEST(OrclNames, NamesAreDelimitedWhereTheServerNeedsIt) {
    orcltest::SchemaPtr held = orcltest::LooseSchema();
    TOrclSchema& schema = *held;
    // Exactly the longest identifier the schema allows, made of letters that need no quotes; it
    // must come back bare and uncut.
    const QString thirty(30, QLatin1Char('N'));
    // The name is cut at its last point and only the part behind it is judged, so "a.b.c" becomes
    // a.b."c" with a and b untouched. A part stays bare when it has no small letters, is no
    // reserved word and keeps to the permitted characters. The first character has a narrower
    // choice: "A$B#C@D" is bare, but "$A" and "1TABLE" are quoted.
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {QStringLiteral("EMP"), QStringLiteral("EMP")},
        // mixed and lower case are kept as written, in quotes: the server folds bare names
        {QStringLiteral("Emp"), QStringLiteral("\"Emp\"")},
        {QStringLiteral("emp"), QStringLiteral("\"emp\"")},
        {QStringLiteral("SELECT"), QStringLiteral("\"SELECT\"")},
        {QStringLiteral("select"), QStringLiteral("\"select\"")},
        {QStringLiteral("MY TABLE"), QStringLiteral("\"MY TABLE\"")},
        // the owner part stays as given, the rest by the same rule
        {QStringLiteral("scott.emp"), QStringLiteral("scott.\"emp\"")},
        {QStringLiteral("SCOTT.EMP"), QStringLiteral("SCOTT.EMP")},
        {QStringLiteral("a.b.c"), QStringLiteral("a.b.\"c\"")},
        {QStringLiteral("A.B.MY TABLE"), QStringLiteral("A.B.\"MY TABLE\"")},
        {QStringLiteral("SCOTT."), QStringLiteral("SCOTT.")},
        // a name with a double quote is taken as delimited already
        {QStringLiteral("\"Emp\""), QStringLiteral("\"Emp\"")},
        {QStringLiteral("SCOTT.\"Emp\""), QStringLiteral("SCOTT.\"Emp\"")},
        {QStringLiteral("Zürich"), QStringLiteral("\"Zürich\"")},
        {QStringLiteral("ZÜRICH"), QStringLiteral("\"ZÜRICH\"")},
        {thirty, thirty},
        {QStringLiteral("#TMP"), QStringLiteral("#TMP")},
        {QStringLiteral("@V"), QStringLiteral("@V")},
        {QStringLiteral("_X"), QStringLiteral("_X")},
        {QStringLiteral("A$B#C@D"), QStringLiteral("A$B#C@D")},
        {QStringLiteral("$A"), QStringLiteral("\"$A\"")},
        {QStringLiteral("1TABLE"), QStringLiteral("\"1TABLE\"")},
        {QStringLiteral("MYTABLE-1"), QStringLiteral("\"MYTABLE-1\"")},
        {QStringLiteral(" EMP"), QStringLiteral("\" EMP\"")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(schema.GetObjectDelimitedName(c.name, false), c.expected) << c.name.toStdString();
        // The second argument must make no difference to any of these names.
        EXPECT_EQ(schema.GetObjectDelimitedName(c.name, true), c.expected) << c.name.toStdString();
    }
    // a part with a point in it, handed over alone, is delimited whole
    EXPECT_EQ(TOrclModule::DelimitedPart(QStringLiteral("A.B")), QStringLiteral("\"A.B\""));
    // One small letter is enough, and a capital is not required: "zürich" counts as mixed although
    // it is small throughout. Digits and underscores have no case, so "EMP_1" does not count, and
    // neither does an empty name.
    EXPECT_FALSE(IsMixedCase(QStringLiteral("EMP_1")));
    EXPECT_TRUE(IsMixedCase(QStringLiteral("Emp")));
    EXPECT_TRUE(IsMixedCase(QStringLiteral("zürich")));
    EXPECT_FALSE(IsMixedCase(QString()));
}

// ---------------------------------------------------------------------------------------------
// Factory, kinds

TEST(OrclFactory, KindsWithoutAClassAreRefusedWithTheFactorysMessages) {
    orcltest::SchemaPtr held = orcltest::LooseSchema();
    IKLR_SchemaObjectFactory* factory = held->GetSchemaObjectFactory();
    // Turns the outcome of a call into a text. If nothing is raised, the placeholder text comes
    // back and fails the comparison, so a missing exception can't pass unnoticed. Exceptions of
    // other types are not caught here and fail the test themselves.
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("(nothing raised)");
    };
    // Looks a kind up in the schema's own class tables, so a kind that gets a class drops out of
    // this test without an edit here. It also means that the kinds with a class are not created by
    // this test.
    const auto listed = [](const auto& rows, auto kind) {
        return std::any_of(rows.begin(), rows.end(), [kind](const auto& row) { return row.Kind == kind; });
    };
    for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
        const auto type = TKLR_ObjectType(t);
        // The two tables are asked separately, because a kind may have a class in one and none in
        // the other. Each message names the factory method that refused.
        if (!listed(TOrclSchema::SchemaObjectClasses(), type))
            EXPECT_EQ(message([&] { factory->CreateSchemaObject(type); }),
                      QStringLiteral("TOrclSchema.CreateSchemaObject not implemented for this object type."))
                << t;
        if (!listed(TOrclSchema::ObjectClasses(), type))
            EXPECT_EQ(message([&] { factory->CreateObject(type); }), QStringLiteral("TOrclSchema.CreateObject not implemented for this object type."))
                << t;
    }
    for (TKLR_ConstraintType c : {ctCheckConstraint, ctUniqueConstraint, ctPrimaryKeyConstraint, ctForeignKeyConstraint})
        if (!listed(TOrclSchema::ConstraintClasses(), c))
            EXPECT_EQ(message([&] { factory->CreateConstraintObject(c); }),
                      QStringLiteral("TOrclSchema.CreateConstraintObject not implemented for this constraint type."))
                << int(c);
    // The unknown constraint type is the exception to the refusals: the result is null and nothing
    // is raised, so a caller has to check the pointer.
    EXPECT_EQ(factory->CreateConstraintObject(ctUnknown), nullptr);
}

TEST(OrclKinds, SingularAndPluralNamesOfEveryKind) {
    orcltest::SchemaPtr held = orcltest::LooseSchema();
    // Singular and plural for each kind, in the numeric order of TKLR_ObjectType; a kind inserted
    // into the enum needs its row at the same place or all later rows shift. Empty pairs are kinds
    // without a name. Assembly, Schema and XML Schema each occur twice, so a name does not
    // identify its kind.
    const char* const kinds[KLR_OBJECT_TYPE_COUNT][2] = {
        {"UNKNOWN", "UNKNOWN"},       {"Synonym", "Synonyms"},           {"Table", "Tables"},
        {"View", "Views"},            {"Relation", "Relations"},         {"Index", "Indices"},
        {"", ""},                     {"Trigger", "Triggers"},           {"Stored Procedure", "Stored Procedures"},
        {"Stored Function", "Stored Functions"}, {"", ""},               {"Sequence", "Sequences"},
        {"", ""},                     {"", ""},                          {"Constraint", "Constraints"},
        {"", ""},                     {"Computed Field", "Computed Fields"}, {"Extended Stored Procedure", "Extended Stored Procedures"},
        {"", ""},                     {"Data File", "Data Files"},       {"Column", "Columns"},
        {"", ""},                     {"Parameter", "Parameters"},       {"Package", "Packages"},
        {"User", "Users"},            {"Role", "Roles"},                 {"", ""},
        {"", ""},                     {"Schema", "Schemas"},             {"Body", "Bodies"},
        {"Spec", "Specs"},            {"Constant", "Constants"},         {"Variable", "Variables"},
        {"Type", "Types"},            {"Record", "Records"},             {"Library", "Libraries"},
        {"Java Source", "Java Sources"}, {"XML Schema", "XML Schemas"},  {"XML Schema", "XML Schemas"},
        {"Schema Trigger", "Schema Triggers"}, {"Assembly", "Assemblies"}, {"Database Trigger", "Database Triggers"},
        {"Assembly", "Assemblies"},   {"Schema", "Schemas"},             {"Log File", "Log Files"},
        {"Shadow File", "Shadow Files"}, {"Directory", "Directories"},
    };
    for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
        EXPECT_EQ(held->ObjectTypeToString(TKLR_ObjectType(t), false), QLatin1String(kinds[t][0])) << t;
        EXPECT_EQ(held->ObjectTypeToString(TKLR_ObjectType(t), true), QLatin1String(kinds[t][1])) << t;
    }
    // One past the last kind: the answer has to be an empty string, not a read behind the end of a
    // table.
    EXPECT_EQ(held->ObjectTypeToString(TKLR_ObjectType(KLR_OBJECT_TYPE_COUNT), false), QString());
}
