// The NexusDB schema's answers: the version class of each version text, on its own and from a
// replayed server; the names it writes for SQL; the factory's refusals; every answer of its
// options, the catalogue's type names and the names of the object kinds; the primary key of a
// table before any key was read; Clear.
#include <gtest/gtest.h>

#include "NXReplayedServer.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_Exceptions.h"
#include "uKLR_StringList.h"

using namespace klrnxdb;
using nxtest::TReplayedServer;

namespace {

// A null list and an empty one both come back as an empty QStringList, so the comparisons below
// need no null check. They also cannot tell the two apart; a test that cares has to look at the
// pointer itself.
QStringList NxLines(const std::unique_ptr<KStringList>& list) { return list ? list->Lines() : QStringList(); }

// The message of what `make` raises; empty when it raises nothing
template <class F>
QString RaisedBy(F make) {
    // Exception is the one type handled here. Anything else that is thrown passes through to
    // gtest, which reports it as a failure of the running test.
    try {
        make();
    } catch (const Exception& e) {
        return e.Message();
    }
    // Callers compare the result with a message that is not empty, so a call that unexpectedly
    // succeeds returns this text and fails their comparison.
    return QString();
}

}  // namespace

// Both boundaries are pinned from either side: 20499 is still v1 and 20500 is v2, 9999 is unknown
// and 10000 is v1. The text has to be one whole number, so "2.05" and "NexusDB 2.05" are unknown,
// while the leading blank of " 20500" does no harm. Each text runs through the free function and
// then through a schema, which shows that both arrive at the same class.
TEST(NXDBSchema, TheVersionClassOfEachVersionText) {
    const struct {
        const char* text;
        TVersion version;
    } cases[] = {{"20500", v2}, {"20499", v1}, {"10000", v1}, {"9999", vUnknown}, {"2.05", vUnknown},
                 {"", vUnknown}, {" 20500", v2}, {"40012", v2}, {"NexusDB 2.05", vUnknown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetVersionFromString(QString::fromLatin1(c.text)), c.version);
        // The schema reads it from the connection when the connection is set
        TReplayedServer server;
        // The text has to be in place before SetConnection, because the version is taken during
        // that call.
        server.replay->SetServerVersion(QString::fromLatin1(c.text));
        // A new schema for each text keeps the version of the previous case out of the vUnknown
        // check. It is declared after the server and so destroyed before it, while the connection
        // it points to still exists.
        nxtest::SchemaPtr schema(new nxtest::TOpenSchema);
        EXPECT_EQ(schema->GetVersion(), vUnknown) << "before the connection";
        schema->SetConnection(server.connection.get());
        EXPECT_EQ(schema->GetVersion(), c.version);
    }
}

// The name comes from the connection's database name and is taken over unchanged, blank included;
// nothing in this test calls SetName.
TEST(NXDBSchema, SettingTheConnectionNamesTheSchemaAndMakesTheMetadataTransactionSeparate) {
    TReplayedServer server(nxtest::Scenario("server205.replay"), QStringLiteral("Accounts 2026"));
    auto schema = server.Schema();
    EXPECT_EQ(schema->GetName(), QStringLiteral("Accounts 2026"));
    EXPECT_EQ(schema->GetVersion(), v2);
    EXPECT_TRUE(schema->Gettrans()->GetSeparateTransaction());
    // The flag is checked a second time by its effect: the replay writes the separate mode into
    // the start line as [true]. The log is compared whole, so another logged call beside these two
    // would fail the test as well.
    schema->Gettrans()->StartTransaction();
    schema->Gettrans()->Commit();
    EXPECT_EQ(server.replay->CallLines(), (QStringList{"start [true]", "commit"}));
    // Clear keeps the connection, the version and the name
    schema->Clear();
    EXPECT_EQ(schema->GetVersion(), v2);
    EXPECT_EQ(schema->GetName(), QStringLiteral("Accounts 2026"));
}

// A name stands plain when it is made of ASCII letters, digits, _, #, @ and $ and begins with
// neither a digit nor $. A$B therefore passes but $AB is quoted, and the ü of Zürich forces quotes
// too. A reserved word is quoted although its characters are harmless. An empty name stays empty
// instead of becoming a pair of quotes.
TEST(NXDBSchema, NamesAreDelimitedForSQLWhereTheyMustBe) {
    // 128 characters is the longest identifier the options report for each object kind; length
    // alone must not cause quoting.
    const QString long128(128, QLatin1Char('N'));
    const struct {
        QString name, expected;
    } cases[] = {
        {"CUSTOMERS", "CUSTOMERS"},
        {"Customers2", "Customers2"},
        // a reserved word, in any case
        {"ORDER", "\"ORDER\""},
        {"order", "\"order\""},
        {"2NDTABLE", "\"2NDTABLE\""},
        {"MY TABLE", "\"MY TABLE\""},
        {"_TMP", "_TMP"},
        {"#TMP", "#TMP"},
        {"@V", "@V"},
        {"A$B", "A$B"},
        {"$AB", "\"$AB\""},
        {"Zürich", "\"Zürich\""},
        {long128, long128},
        {"", ""},
        // qualified: the part before the first point stands as it is, even with a blank
        {"T1.MY INDEX", "T1.\"MY INDEX\""},
        {"MY T.IX", "MY T.IX"},
        {"T1.ORDER", "T1.\"ORDER\""},
        {"T1.A.B C", "T1.A.\"B C\""},
        // a double quote inside is doubled; a name written delimited stays as it is
        {"A\"B", "\"A\"\"B\""},
        {"\"A\"\"B\"", "\"A\"\"B\""},
        {"\"MY TABLE\"", "\"MY TABLE\""},
        {"\"A\"B\"", "\"\"\"A\"\"B\"\"\""},
        {"\"", "\"\"\"\""},
        {"T1.MY\"IX", "T1.\"MY\"\"IX\""},
    };
    // No connection is set: quoting depends on the text alone, not on a server or its version.
    klrnxdb::TNXDBSchema schema;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The quote cases traced: a single " is doubled and then wrapped, which gives four. The
        // text "A"B" begins and ends with a quote, but its inner quote is not doubled, so it does
        // not count as delimited already; its three quotes become six and the wrapping adds two
        // more.
        EXPECT_EQ(schema.GetObjectDelimitedName(c.name, false), c.expected);
        EXPECT_EQ(schema.GetObjectDelimitedName(c.name, true), c.expected) << "the flag is not used";
    }
}

// The schema is its own factory, so callers get a second view of the same object and must not free
// it separately. Schema objects, plain objects and constraints are refused with three different
// messages, which tells a maintainer which of the creating methods was reached.
TEST(NXDBSchema, TheFactoryRefusesTheKindsItHasNoClassFor) {
    klrnxdb::TNXDBSchema schema;
    IKLR_SchemaObjectFactory* factory = schema.GetSchemaObjectFactory();
    // The cast matters with several base classes: it gives the address of the factory part inside
    // the schema, and that is the pointer the getter has to return.
    ASSERT_EQ(factory, static_cast<IKLR_SchemaObjectFactory*>(&schema));
    EXPECT_EQ(factory->GetSchema(), static_cast<IKLR_Schema*>(&schema));
    for (TKLR_ObjectType t : {otTable, otView, otIndex, otTrigger, otStoredProcedure, otStoredFunction, otDomain, otUnknown}) {
        SCOPED_TRACE(int(t));
        // The delete is there for the day a kind gets its class: the object made would be freed,
        // RaisedBy would return an empty text and the comparison would fail. As long as the call
        // raises, the delete is not reached.
        EXPECT_EQ(RaisedBy([&] { delete factory->CreateSchemaObject(t); }),
                  QStringLiteral("TNXDBSchema.CreateSchemaObject not implemented for this object type."));
    }
    EXPECT_EQ(RaisedBy([&] { delete factory->CreateObject(otColumn); }),
              QStringLiteral("TNXDBSchema.CreateObject not implemented for this object type."));
    for (TKLR_ConstraintType t : {ctCheckConstraint, ctUniqueConstraint, ctPrimaryKeyConstraint, ctForeignKeyConstraint})
        EXPECT_EQ(RaisedBy([&] { delete factory->CreateConstraintObject(t); }),
                  QStringLiteral("TNXDBSchema.CreateConstraintObject not implemented for this constraint type."));
    // An unknown constraint type takes another path than the four real ones: it yields null
    // without an exception, so a caller has to check the pointer.
    EXPECT_EQ(factory->CreateConstraintObject(ctUnknown), nullptr);
}

// The answers are compared in both directions: each loop walks a range of enum values and expects
// true for the listed ones and false for the rest. An answer that becomes true by accident
// therefore fails just like one that is lost. A newly supported kind, feature or type has to be
// entered in the lists here.
TEST(NXDBSchema, TheOptionsAnswerWhatNexusDBSupports) {
    klrnxdb::TNXDBSchema schema;
    IKLR_SchemaOptions* o = schema.GetSchemaOptions();
    ASSERT_EQ(o, static_cast<IKLR_SchemaOptions*>(&schema));
    EXPECT_EQ(o->GetSchema(), static_cast<IKLR_Schema*>(&schema));
    // This takes a plain int, unlike SupportsGeneralFeature, and the range starts at -1 so that a
    // negative number is refused too.
    for (int f = -1; f <= 20; ++f) EXPECT_FALSE(o->SupportsFeature(f)) << f;

    const std::vector<TKLR_Feature> features = {feMixedCaseIdentifiers, feObjectDescriptions, feSingleLineComments,
                                                feMultiDirectionalIndices, feStandardSQLPSM, feObjectDescriptionInSQL};
    // The loop ends at feObjectDescriptionInSQL; an enumerator with a higher value is not checked
    // until this bound is moved.
    for (int f = 0; f <= int(feObjectDescriptionInSQL); ++f) {
        const bool expected = std::find(features.begin(), features.end(), TKLR_Feature(f)) != features.end();
        EXPECT_EQ(o->SupportsGeneralFeature(TKLR_Feature(f)), expected) << f;
    }
    const std::vector<TKLR_ObjectType> kinds = {otTable, otView, otIndex, otTrigger, otStoredProcedure, otStoredFunction, otConstraint};
    // The same kinds without otIndex: indices are supported but cannot be searched.
    const std::vector<TKLR_ObjectType> searched = {otTable, otView, otTrigger, otStoredProcedure, otStoredFunction, otConstraint};
    for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
        SCOPED_TRACE(t);
        const auto type = TKLR_ObjectType(t);
        EXPECT_EQ(o->SupportsObjectType(type), std::find(kinds.begin(), kinds.end(), type) != kinds.end());
        EXPECT_EQ(o->CanSearchObjectType(type), std::find(searched.begin(), searched.end(), type) != searched.end());
        EXPECT_FALSE(o->SupportsObjectAsGrantable(type));
        EXPECT_EQ(o->GetMaxIdentifierLength(type), 128);
        // Even a feature that holds for the schema as a whole, such as feObjectDescriptions, is
        // refused when asked for a single kind.
        for (int f = 0; f <= int(feObjectDescriptionInSQL); ++f) EXPECT_FALSE(o->SupportsGeneralFeatureForObjectType(type, TKLR_Feature(f)));
    }
    EXPECT_FALSE(o->SupportsConstraintType(ctUnknown));
    for (TKLR_ConstraintType t : {ctCheckConstraint, ctUniqueConstraint, ctPrimaryKeyConstraint, ctForeignKeyConstraint})
        EXPECT_TRUE(o->SupportsConstraintType(t));

    const std::vector<TKLR_Datatype> types = {
        dtBoolean, dtGUID, dtTable, dtDecimal, dtNumeric, dtInt8, dtInt16, dtInt32, dtInt64, dtWord8, dtWord16,
        dtWord32, dtFloat32, dtDouble, dtExtended, dtDate, dtTime, dtDateTime, dtTimeStamp, dtChar, dtVarChar, dtCString,
        dtNChar, dtNVarChar, dtSingleChar, dtNSingleChar, dtBLOB, dtVarBinary, dtImage, dtText, dtNText, dtMoney};
    // The last three values lie past the final data type. They must be answered with false, so the
    // lookup may not assume that its argument is a valid enumerator.
    for (int d = 0; d < KLR_DATATYPE_COUNT + 3; ++d)
        EXPECT_EQ(o->SupportsDatatype(TKLR_Datatype(d)), std::find(types.begin(), types.end(), TKLR_Datatype(d)) != types.end()) << d;

    EXPECT_TRUE(o->GetSupportedPrivileges().IsEmpty());
    EXPECT_EQ(o->GetOption(QStringLiteral("SO_OBJ_DELIMITER")), QStringLiteral("\""));
    // Option names are matched by exact case, and one that is not known gives an empty text, not
    // an exception.
    EXPECT_EQ(o->GetOption(QStringLiteral("so_obj_delimiter")), QString());
    EXPECT_EQ(o->GetOption(QStringLiteral("SO_FOLDER_COLUMNS")), QString());
    // The list starts with an entry because the call has to empty it. With an empty list at the
    // start, a method that does nothing would pass as well.
    KStringList functions(QStringList{QStringLiteral("LEFTOVER")});
    o->GetBuildInFunctions(functions);
    EXPECT_EQ(functions.Count(), 0);
    // This answer is independent of the quoting of names: SELECT is no keyword here, although
    // GetObjectDelimitedName treats ORDER as reserved.
    EXPECT_FALSE(o->IsKeyword(TKLR_KeywordType(0), QStringLiteral("SELECT")));
    EXPECT_EQ(NxLines(o->GetDefaultList(TKLR_DefaultListOptions())),
              (QStringList{"CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "LOCALTIME", "LOCALTIMESTAMP", "NEWGUID",
                           "NULL", "SESSION_USER", "USER"}));
}

// An empty answer means that the schema has no spelling of its own and the caller falls back to
// the neutral name. SQL and display names are separate in this: dtWord8 has its own SQL name BYTE
// but no display name, and dtGUID has it the other way round.
TEST(NXDBSchema, TypeNamesDifferFromTheNeutralOnesOnlyWhereNexusDBSpellsThemOtherwise) {
    klrnxdb::TNXDBSchema schema;
    IKLR_SchemaOptions* o = schema.GetSchemaOptions();
    const struct {
        TKLR_Datatype type;
        const char* sql;
        const char* display;
    } names[] = {{dtInt8, "SHORTINT", "ShortInt"}, {dtWord8, "BYTE", ""},         {dtGUID, "", "GUID"},
                 {dtDateTime, "TIMESTAMP", "Timestamp"}, {dtTimeStamp, "RECREV", "RecRev"}, {dtCString, "SHORTSTRING", "ShortString"},
                 {dtVarBinary, "BYTEARRAY", "ByteArray"}, {dtText, "CLOB", "CLOB"}, {dtNText, "NCLOB", "NCLOB"},
                 // the neutral names apply
                 {dtInt32, "", ""}, {dtVarChar, "", ""}, {dtBoolean, "", ""}};
    for (const auto& n : names) {
        SCOPED_TRACE(int(n.type));
        EXPECT_EQ(o->DatatypeSQL(n.type), QLatin1String(n.sql));
        EXPECT_EQ(o->DatatypeString(n.type), QLatin1String(n.display));
    }
    // The fallback at work: DatatypeSQL gave an empty text for dtInt32 above, and the library
    // function that is handed the schema fills in INTEGER.
    EXPECT_EQ(KLR_DatatypeSQL(dtInt32, &schema), QStringLiteral("INTEGER")) << "the neutral name";
    const struct {
        const char* word;
        TKLR_Datatype type;
    } words[] = {{"TIMESTAMP", dtDateTime}, {"timestamp", dtDateTime}, {"ShortInt", dtInt8}, {"GUID", dtGUID}, {"NCLOB", dtNText},
                 {"clob", dtText}, {"BYTEARRAY", dtVarBinary}, {"SHORTSTRING", dtCString}, {"RECREV", dtTimeStamp},
                 {"INTEGER", dtUnknown}, {"", dtUnknown}};
    // Reading ignores case but knows just the schema's own spellings. INTEGER is a neutral name
    // and so comes back as dtUnknown here, which leaves it to the caller to try the neutral names.
    for (const auto& w : words) EXPECT_EQ(o->StringToDatatype(QLatin1String(w.word)), w.type) << w.word;
}

// The options work together. Column and result types offer AutoInc, but asking for routine
// parameters takes it away, even when result types are asked for as well; result types add Table
// in both cases. With {dloRoutineParamTypes, dloFunctionResultTypes} the list therefore has Table
// and no AutoInc. Uses that NexusDB does not have, and an empty set of options, give nothing.
TEST(NXDBSchema, TheTypeListsOfEachUse) {
    klrnxdb::TNXDBSchema schema;
    // Passing no schema gives the neutral name, so the expected list follows the library's
    // spelling and does not repeat it here.
    const auto neutral = [](TKLR_Datatype t) { return KLR_DatatypeToString(t, nullptr, 0); };
    QStringList base;
    for (TKLR_Datatype t : {dtDecimal, dtInt16, dtInt32, dtInt64, dtWord8, dtWord16, dtWord32, dtFloat32, dtDouble, dtExtended,
                            dtMoney, dtSingleChar, dtChar, dtVarChar, dtNSingleChar, dtNChar, dtNVarChar, dtBLOB, dtImage, dtBoolean,
                            dtDate, dtTime})
        base << neutral(t);
    base << "ShortInt" << "ShortString" << "CLOB" << "NCLOB" << "ByteArray" << "GUID" << "Timestamp" << "RecRev";
    // Applied to the expected names only. What the schema returns is compared as it comes, so its
    // order without regard to case and its freedom from duplicates are part of the test.
    const auto sorted = [](QStringList l) {
        l.removeDuplicates();
        l.sort(Qt::CaseInsensitive);
        return l;
    };
    const struct {
        TKLR_DatatypeListOptions options;
        bool autoInc, table, empty;
    } cases[] = {
        {TKLR_DatatypeListOptions{dloColumnTypes}, true, false, false},
        {TKLR_DatatypeListOptions{dloRoutineParamTypes}, false, false, false},
        {TKLR_DatatypeListOptions{dloFunctionResultTypes}, true, true, false},
        {TKLR_DatatypeListOptions{dloRoutineParamTypes, dloFunctionResultTypes}, false, true, false},
        {TKLR_DatatypeListOptions{dloDomainTypes}, false, false, true},
        {TKLR_DatatypeListOptions{dloExternalFunctionParamTypes}, false, false, true},
        {TKLR_DatatypeListOptions{dloProcedureOutputParamTypes}, false, false, true},
        {TKLR_DatatypeListOptions{}, false, false, true},
    };
    for (const auto& c : cases) {
        QStringList expected;
        if (!c.empty) {
            expected = base;
            if (c.autoInc) expected << "AutoInc";
            if (c.table) expected << "Table";
        }
        const QStringList got = NxLines(schema.GetDatatypeList(c.options));
        EXPECT_EQ(got, sorted(expected)) << c.autoInc << c.table << c.empty;
        // Already covered by the comparison above; these two lines name the entry at fault when
        // the long lists differ.
        EXPECT_EQ(got.contains(QStringLiteral("AutoInc")), c.autoInc);
        EXPECT_EQ(got.contains(QStringLiteral("Table")), c.table);
    }
    // A type offered by its display name reads back as that type
    for (const QString& name : NxLines(schema.GetDatatypeList(TKLR_DatatypeListOptions{dloColumnTypes})))
        if (name != QLatin1String("AutoInc")) EXPECT_NE(KLR_StringToDataType(name, &schema), dtUnknown) << name.toStdString();
}

// Several names may lead to one type, so the way back is not unique: SHORTSTRING and SHORTSTRING
// VARYING are both dtCString. AUTOINC becomes dtWord32, the same as DWORD, so the type alone no
// longer says that a column counts by itself. NUMERIC is unknown here although the options support
// dtNumeric.
TEST(NXDBSchema, TheCatalogueTypeNamesAsDataTypes) {
    const struct {
        const char* name;
        TKLR_Datatype type;
    } cases[] = {
        {"NATIONAL CHARACTER", dtNChar}, {"NATIONAL CHARACTER VARYING", dtNVarChar}, {"CHARACTER", dtChar},
        {"CHARACTER VARYING", dtVarChar}, {"SHORTSTRING", dtCString}, {"SHORTSTRING VARYING", dtCString},
        {"SINGLECHAR", dtSingleChar}, {"NSINGLECHAR", dtNSingleChar}, {"IMAGE", dtImage}, {"BYTEARRAY", dtVarBinary},
        {"BINARY LARGE OBJECT", dtBLOB}, {"CHARACTER LARGE OBJECT", dtText}, {"NATIONAL CHARACTER LARGE OBJECT", dtNText},
        {"GUID", dtGUID}, {"DECIMAL", dtDecimal}, {"BYTE", dtWord8}, {"WORD", dtWord16}, {"DWORD", dtWord32},
        {"SHORTINT", dtInt8}, {"SMALLINT", dtInt16}, {"INTEGER", dtInt32}, {"AUTOINC", dtWord32}, {"LARGEINT", dtInt64},
        {"BIGINT", dtInt64}, {"DOUBLE PRECISION", dtDouble}, {"FLOAT", dtFloat32}, {"EXTENDED", dtExtended},
        {"MONEY", dtMoney}, {"BOOLEAN", dtBoolean}, {"DATE", dtDate}, {"TIME", dtTime}, {"TIMESTAMP", dtDateTime},
        {"RECREV", dtTimeStamp}, {"<TABLE>", dtTable}, {"TABLE", dtTable},
        // any case; a misspelt or padded name is no type
        {"integer", dtInt32}, {"National Character Varying", dtNVarChar}, {"INTEGR", dtUnknown}, {" INTEGER", dtUnknown},
        {"NUMERIC", dtUnknown}, {"", dtUnknown}};
    // Apart from case the whole text has to match. No blanks are trimmed, unlike in the version
    // text, where a leading one is accepted.
    for (const auto& c : cases) EXPECT_EQ(NexusTypeToDatatype(QString::fromLatin1(c.name)), c.type) << c.name;
}

TEST(NXDBSchema, TheNamesOfTheObjectKinds) {
    // The row number is the value of the TKLR_ObjectType, the first text the singular and the
    // second the plural: row 5 gives Index and Indices. A kind inserted into the enum needs its
    // row at the same place, or the rows after it shift. Empty texts are real expectations, as for
    // the plural in row 28.
    const char* const expected[KLR_OBJECT_TYPE_COUNT][2] = {
        {"UNKNOWN", "UNKNOWN"}, {"", ""}, {"Table", "Tables"}, {"View", "Views"}, {"Relation", "Relations"},
        {"Index", "Indices"}, {"User Defined Type", "User Defined Types"}, {"Trigger", "Triggers"},
        {"Stored Procedure", "Stored Procedures"}, {"Stored Function", "Stored Functions"}, {"Role", "Roles"}, {"", ""},
        {"Group", "Groups"}, {"User", "Users"}, {"Constraint", "Constraints"}, {"Exception", "Exceptions"},
        {"Computed Field", "Computed Fields"}, {"Extended Stored Procedure", "Extended Stored Procedures"},
        {"BLOB Filter", "BLOB Filters"}, {"Data File", "Data Files"}, {"Column", "Columns"}, {"", ""},
        {"Parameter", "Parameters"}, {"", ""}, {"Login", "Logins"}, {"Server Role", "Server Roles"},
        {"Default", "Defaults"}, {"Rule", "Rules"}, {"Schema", ""}, {"Body", "Bodies"}, {"Header", "Headers"},
        {"Constant", "Constants"}, {"Variable", "Variables"}, {"Type", "Types"}, {"Record", "Records"},
        {"Library", "Libraries"}, {"Java Source", "Java Sources"}, {"XML Schema Collection", "XML Schema Collections"},
        {"XML", "XML"}, {"Schema Trigger", "Schema Triggers"}, {"Assembly", "Assemblies"},
        {"Database Trigger", "Database Triggers"}, {"Assembly", "Assemblies"}, {"Schema", "Schemas"},
        {"Log File", "Log Files"}, {"Shadow File", "Shadow Files"}, {"Directory", "Directories"}};
    klrnxdb::TNXDBSchema schema;
    for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
        EXPECT_EQ(schema.ObjectTypeToString(TKLR_ObjectType(t), false), QLatin1String(expected[t][0])) << t;
        EXPECT_EQ(schema.ObjectTypeToString(TKLR_ObjectType(t), true), QLatin1String(expected[t][1])) << t;
    }
}

// The list of primary keys is made on demand, and the test follows it through its states: absent,
// created by the first lookup, then cleared while present. A lookup that finds nothing returns
// null and does not raise.
TEST(NXDBSchema, ThePrimaryKeyOfATableBeforeAnyKeyWasReadIsNoneAndNoFailure) {
    TReplayedServer server(nxtest::Scenario("server205.replay"));
    auto schema = server.Schema();
    // Clearing a schema whose keys were never read is the base's clear only
    EXPECT_NO_THROW(schema->Clear());
    // List shows what is stored and does not read anything; otherwise this check would itself
    // create the list.
    EXPECT_EQ(schema->List(TKLR_Schema::lkPrimaryKeyConstraints), nullptr);
    IKLR_NXDBSchema* nx = schema.get();
    IKLR_PrimaryKeyConstraint* key = nullptr;
    EXPECT_NO_THROW(key = nx->GetPrimaryKeyConstraintForTable(QStringLiteral("CUSTOMERS")));
    EXPECT_EQ(key, nullptr);
    // The list was read through its getter and stays
    EXPECT_NE(schema->List(TKLR_Schema::lkPrimaryKeyConstraints), nullptr);
    // An empty table name is accepted and finds nothing. By now the list exists, so this lookup
    // runs over a list already read.
    EXPECT_EQ(nx->GetPrimaryKeyConstraintForTable(QString()), nullptr);
    // The second Clear takes the other path, with a key list present, and must still leave the
    // version alone.
    EXPECT_NO_THROW(schema->Clear());
    EXPECT_EQ(schema->GetVersion(), v2);
}
