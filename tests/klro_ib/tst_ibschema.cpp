// The InterBase schema's own answers: identifier quoting, object kinds, images, options and
// features by classification, the object factory, keyword and type lists, and the catalogue
// name queries (over the replay library).
#include <gtest/gtest.h>

#include "IBTestSupport.h"
#include "KlrInterfaceStubs.h"
#include "uKLR_DBDatatypeStrings.h"

using namespace ibtest;

namespace {

// Sets the classification by hand, so the answers can be checked without a connection. Each call
// also resets ServerIsFirebird unless told otherwise, but leaves HasDatabaseUsers as it was.
TIBSDatabase* Classified(TIBSDatabase& db, TVersion version, TDialect dialect, TODS ods, bool firebird = false) {
    db.Version = version;
    db.Dialect = dialect;
    db.ODS = ods;
    db.ServerIsFirebird = firebird;
    return &db;
}

// Overrides the two getters that decide an index's image; the rest comes from the stub.
struct TestIndex : klrstub::Stub_IKLR_Index {
    bool active = true;
    TIndexSortOrder order = soAscending;
    bool GetActive() override { return active; }
    TIndexSortOrder GetSortOrder() override { return order; }
};

struct TestTable : klrstub::Stub_IKLR_Table {
    bool system = false;
    bool GetSystemRelation() override { return system; }
};

}  // namespace

// In dialect 3 a name stays bare only if it starts with A to Z, goes on with upper-case letters,
// digits, $ or _, and is no reserved word. So EMP$NO_1 is left alone, while _X, 2NDTABLE and ORDER
// are quoted. A quote inside is doubled: A"B becomes "A""B". `force` quotes a plain name too. The
// letters are ASCII only, hence ZÜRICH in quotes.
TEST(IBSDatabaseNames, QuotesWhatIsNoPlainUpperCaseIdentifier) {
    struct Case {
        const char* name;
        bool force;
        const char* dialect3;
    } cases[] = {
        {"EMPLOYEE", false, "EMPLOYEE"},       {"EMPLOYEE", true, "\"EMPLOYEE\""},   {"Employee", false, "\"Employee\""},
        {"employee", false, "\"employee\""},   {"FIRST NAME", false, "\"FIRST NAME\""}, {"2NDTABLE", false, "\"2NDTABLE\""},
        {"ORDER", false, "\"ORDER\""},         {"order", false, "\"order\""},       {"Zürich", false, "\"Zürich\""},
        {"ZÜRICH", false, "\"ZÜRICH\""},       {"A\"B", false, "\"A\"\"B\""},       {"A\"B", true, "\"A\"\"B\""},
        {"EMP$NO_1", false, "EMP$NO_1"},       {"_X", false, "\"_X\""},             {"123", false, "\"123\""},
    };
    TIBSDatabase db;
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        Classified(db, v75, d3, ods112);
        EXPECT_EQ(db.GetObjectDelimitedName(name, c.force), QString::fromUtf8(c.dialect3)) << c.name;
        // Dialect 1 has no delimited identifiers, so the name comes back unchanged even with
        // `force`.
        Classified(db, v75, d1, ods112);
        EXPECT_EQ(db.GetObjectDelimitedName(name, c.force), name) << c.name;
    }
    // Objects are delimited through their schema
    Classified(db, v75, d3, ods112);
    // The loop above ends in dialect 1, where this name would stay bare, so the schema was set
    // back to dialect 3 first.
    TTestSchemaObject o;
    o.SetSchema(&db);
    o.Loading();
    o.SetName(QStringLiteral("Employee"));
    o.Loaded();
    EXPECT_EQ(o.GetDelimitedName(), QStringLiteral("\"Employee\""));
}

TEST(IBSDatabaseNames, ObjectKindWordsAndImages) {
    TIBSDatabase db;
    // The words are compared to the letter. Irregular ones are part of the contract: otColumn has
    // the same word for both forms, otSchema has no plural, otGroup has no word at all, and a
    // sequence is called a generator here.
    const struct {
        TKLR_ObjectType type;
        const char *singular, *plural;
    } words[] = {{otUnknown, "UNKNOWN", "UNKNOWN"},   {otAlias, "Alias", "Aliasses"},     {otIndex, "Index", "Indices"},
                 {otStoredProcedure, "Procedure", "Procedures"}, {otSequence, "Generator", "Generators"},
                 {otGroup, "", ""},                 {otExternalFunction, "UDF", "UDFs"}, {otColumn, "Column", "Column"},
                 {otSchema, "Schema", ""},          {otServerUser, "User", "Users"},   {otDirectory, "Directory", "Directories"},
                 {otComputedField, "Computed Field", "Computed Fields"}};
    for (const auto& w : words) {
        EXPECT_EQ(db.ObjectTypeToString(w.type, false), QString::fromLatin1(w.singular)) << int(w.type);
        EXPECT_EQ(db.ObjectTypeToString(w.type, true), QString::fromLatin1(w.plural)) << int(w.type);
    }
    // The free function with a schema must give the same word as the schema's own method.
    EXPECT_EQ(ObjectTypeToString(otSequence, &db, true), QStringLiteral("Generators"));

    TestIndex index;
    // The four numbers follow a pattern: 103 is the inactive descending index, active adds 1 and
    // ascending adds 2, so an active ascending one is 103 + 1 + 2 = 106.
    const struct {
        bool active;
        TIndexSortOrder order;
        int image;
    } images[] = {{true, soAscending, 106}, {true, soDescending, 104}, {false, soAscending, 105}, {false, soDescending, 103}};
    for (const auto& i : images) {
        index.active = i.active;
        index.order = i.order;
        // Starting from -1 makes sure the number was set by this call and not left by the previous
        // round.
        int image = -1;
        db.GetObjectImage(&index, image);
        EXPECT_EQ(image, i.image);
    }
    TestTable table;
    // The image goes in and out by reference, and a kind without an image of its own must leave it
    // alone. The user table keeps 42 and the domain below keeps 7, while a system table gets 3.
    int image = 42;
    db.GetObjectImage(&table, image);
    EXPECT_EQ(image, 42);
    table.system = true;
    db.GetObjectImage(&table, image);
    EXPECT_EQ(image, 3);
    klrstub::Stub_IKLR_Domain domain;
    image = 7;
    db.GetObjectImage(&domain, image);
    EXPECT_EQ(image, 7);
    EXPECT_EQ(db.GetDropSQL(), QStringLiteral("-- Not Implemented via SQL --"));
    EXPECT_EQ(db.GetSchemaType(), stInterBase);
    // The casts matter: a base subobject can have another address than the whole object, so both
    // sides are compared as the same interface type.
    EXPECT_EQ(db.GetSchemaOptions(), static_cast<IKLR_SchemaOptions*>(&db));
    EXPECT_EQ(db.GetSchemaObjectFactory()->GetSchema(), static_cast<IKLR_Schema*>(&db));
    EXPECT_NE(Supports<IKLR_IBSchema>(static_cast<IKLR_Schema*>(&db)), nullptr);
    EXPECT_EQ(IKLR_IBSchema::IID.ToString(), QStringLiteral("{6B790A76-5738-4436-8093-9BAC20FE0BA8}"));
}

// Character n of the expected string is feature n. Features 1 and 2 come with ODS 11 and feature 8
// with ODS 11.2, whatever the version. Features 3 to 7 depend on the version: v5 has 6 and 7, v6
// adds 5, v71 adds 3 and 4. The last row, an old version with a new ODS, tells the two groups
// apart: v4 with ods112 keeps 1, 2 and 8 only.
TEST(IBSDatabaseOptions, FeaturesFollowVersionAndOds) {
    TIBSDatabase db;
    const struct {
        TVersion version;
        TODS ods;
        const char* features;  // "1" when feature n (1..8) holds
    } cases[] = {
        {vUnknown, ods8, "00000000"}, {v5, ods9, "00000110"}, {v6, ods10, "00001110"},  {v71, ods10, "00111110"},
        {v71, ods11, "11111110"},     {v75, ods112, "11111111"}, {v4, ods112, "11000001"},
    };
    for (const auto& c : cases) {
        Classified(db, c.version, d3, c.ods);
        QString got;
        for (int f = 1; f <= 8; ++f) got += db.SupportsFeature(f) ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(got, QString::fromLatin1(c.features)) << int(c.version) << "/" << int(c.ods);
    }
    // The valid numbers are 1 to 8, so 0 and 9 are the nearest ones outside. The message has to
    // carry the number that was asked for.
    for (int bad : {0, 9, -1}) {
        try {
            db.SupportsFeature(bad);
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("unknown feature ID: %1").arg(bad));
        }
    }
    // Dialect and ODS both change between this block and the next, so the pair shows the two ends
    // and not which of the two values decides each answer.
    Classified(db, v75, d1, ods10);
    EXPECT_FALSE(db.SupportsGeneralFeature(feMixedCaseIdentifiers));
    EXPECT_FALSE(db.SupportsGeneralFeature(feManagementItems));
    EXPECT_FALSE(db.SupportsDatatype(dtBoolean));
    Classified(db, v75, d3, ods11);
    EXPECT_TRUE(db.SupportsGeneralFeature(feMixedCaseIdentifiers));
    EXPECT_TRUE(db.SupportsGeneralFeature(feManagementItems));
    for (TKLR_Feature f : {feObjectDescriptions, feSystemTables, feTriggersOnViews, feSQLGrants})
        EXPECT_TRUE(db.SupportsGeneralFeature(f)) << int(f);
    for (TKLR_Feature f : {feSingleLineComments, feMultipleSchemas, feRenameObject, feObjectDescriptionInSQL})
        EXPECT_FALSE(db.SupportsGeneralFeature(f)) << int(f);
    EXPECT_TRUE(db.SupportsDatatype(dtBoolean));
    EXPECT_TRUE(db.SupportsDatatype(dtCString));
    // The 64-bit integer is refused even with the highest version used here.
    EXPECT_FALSE(db.SupportsDatatype(dtInt64));
    // The question by object kind is answered on its own: descriptions are supported in general,
    // yet this call says no for a table.
    EXPECT_FALSE(db.SupportsGeneralFeatureForObjectType(otTable, feObjectDescriptions));
}

TEST(IBSDatabaseOptions, ObjectKindsConstraintsAndPrivileges) {
    TIBSDatabase db;
    Classified(db, v75, d3, ods112);
    // otRelation counts as supported beside otTable and otView, and otExternalFunction does while
    // otStoredFunction does not.
    for (TKLR_ObjectType t : {otTable, otView, otRelation, otIndex, otDomain, otTrigger, otStoredProcedure, otRole, otSequence,
                              otConstraint, otException, otComputedField, otExternalFunction, otBLOBFilter, otDataFile})
        EXPECT_TRUE(db.SupportsObjectType(t)) << int(t);
    for (TKLR_ObjectType t : {otAlias, otStoredFunction, otGroup, otColumn, otServerUser, otShadowFile})
        EXPECT_FALSE(db.SupportsObjectType(t)) << int(t);
    // Users only with a user table that has rows, on 7.5 and ODS 11.2
    EXPECT_FALSE(db.SupportsObjectType(otUser));
    // Three conditions must hold together, and each is taken away in turn: first the flag is
    // missing, then the version drops to v71, then the ODS to 11. The flag stays set through the
    // later calls because Classified does not touch it.
    db.HasDatabaseUsers = true;
    EXPECT_TRUE(db.SupportsObjectType(otUser));
    Classified(db, v71, d3, ods112);
    EXPECT_FALSE(db.SupportsObjectType(otUser));
    Classified(db, v75, d3, ods11);
    EXPECT_FALSE(db.SupportsObjectType(otUser));

    for (TKLR_ConstraintType t : {ctCheckConstraint, ctUniqueConstraint, ctPrimaryKeyConstraint, ctForeignKeyConstraint})
        EXPECT_TRUE(db.SupportsConstraintType(t));
    EXPECT_FALSE(db.SupportsConstraintType(ctUnknown));
    EXPECT_TRUE(db.SupportsObjectAsGrantable(otStoredProcedure));
    EXPECT_FALSE(db.SupportsObjectAsGrantable(otTrigger));
    EXPECT_TRUE(db.CanSearchObjectType(otException));
    EXPECT_FALSE(db.CanSearchObjectType(otIndex));
    // The sets are compared whole, so a privilege too many fails as well as one missing.
    EXPECT_EQ(db.GetSupportedPrivileges(), (TPrivileges{prSelect, prInsert, prUpdate, prDelete, prReference, prExecute}));
    // The SQL text and the display text differ in case only, TIMESTAMP and TimeStamp, and the way
    // back from text ignores case. A type with no SQL text gives an empty string, and a text
    // without a match, here even DATE, gives dtUnknown.
    EXPECT_EQ(db.DatatypeSQL(dtDateTime), QStringLiteral("TIMESTAMP"));
    EXPECT_EQ(db.DatatypeSQL(dtInt32), QString());
    EXPECT_EQ(db.DatatypeString(dtDateTime), QStringLiteral("TimeStamp"));
    EXPECT_EQ(db.StringToDatatype(QStringLiteral("timestamp")), dtDateTime);
    EXPECT_EQ(db.StringToDatatype(QStringLiteral("DATE")), dtUnknown);
    EXPECT_EQ(KLR_DatatypeSQL(dtDateTime, &db), QStringLiteral("TIMESTAMP"));
}

// Each value has its own rule. The delimiter needs dialect 3 and at least v6, so v5 in dialect 3
// gives none. The CURRENT_ functions follow the dialect alone and appear even for v5. TRUE and
// FALSE follow the version: v7 has them in dialect 1, v6 lacks them in dialect 3. USER and EXTRACT
// are in each row. The ODS stays at 10 throughout, so it plays no part in these differences.
TEST(IBSDatabaseOptions, OptionBuiltInFunctionsAndDefaults) {
    TIBSDatabase db;
    const struct {
        TVersion version;
        TDialect dialect;
        const char* delimiter;
        const char* functions;
    } cases[] = {
        {v75, d3, "\"", "CURRENT_TIME,CURRENT_DATE,CURRENT_TIMESTAMP,TRUE,FALSE,USER,EXTRACT"},
        {v6, d3, "\"", "CURRENT_TIME,CURRENT_DATE,CURRENT_TIMESTAMP,USER,EXTRACT"},
        {v5, d3, "", "CURRENT_TIME,CURRENT_DATE,CURRENT_TIMESTAMP,USER,EXTRACT"},
        {v7, d1, "", "TRUE,FALSE,USER,EXTRACT"},
    };
    for (const auto& c : cases) {
        Classified(db, c.version, c.dialect, ods10);
        EXPECT_EQ(db.GetOption(QStringLiteral("SO_OBJ_DELIMITER")), QString::fromLatin1(c.delimiter));
        // An unknown option gives an empty string and no exception, the same answer as a delimiter
        // that is not available.
        EXPECT_EQ(db.GetOption(QStringLiteral("SO_OTHER")), QString());
        KStringList functions;
        db.GetBuildInFunctions(functions);
        EXPECT_EQ(functions.Lines().join(QLatin1Char(',')), QString::fromLatin1(c.functions));
    }
    Classified(db, v75, d3, ods10);
    // The order is part of the expectation. Dialect 1 below loses the three CURRENT_ names, which
    // leaves 9 - 3 = 6.
    EXPECT_EQ(db.GetDefaultList({dfloColumnDefaults})->Lines(),
              (QStringList{"CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "NOW", "NULL", "TODAY", "TOMORROW", "USER",
                           "YESTERDAY"}));
    Classified(db, v75, d1, ods10);
    EXPECT_EQ(db.GetDefaultList({dfloDomainDefaults})->Lines(),
              (QStringList{"NOW", "NULL", "TODAY", "TOMORROW", "USER", "YESTERDAY"}));
    // An option without defaults still gives a list, an empty one, so callers can use the result
    // directly.
    EXPECT_TRUE(db.GetDefaultList({dfloRoutineParamDefaults})->IsEmpty());
}

TEST(IBSDatabaseOptions, DatatypeListsAndKeywords) {
    TIBSDatabase db;
    Classified(db, v75, d3, ods11);
    EXPECT_EQ(db.GetDatatypeList({dloColumnTypes})->Lines(),
              (QStringList{"BLOB", "Boolean", "Char", "Date", "Decimal", "Double Precision", "Float", "Integer", "Numeric",
                           "SmallInt", "Time", "Timestamp", "VarChar"}));
    EXPECT_TRUE(db.GetDatatypeList({dloProcedureOutputParamTypes})->IsEmpty());
    EXPECT_TRUE(db.GetDatatypeList({dloFunctionResultTypes})->IsEmpty());
    EXPECT_TRUE(db.GetDatatypeList({dloExternalFunctionParamTypes})->Lines().contains(QStringLiteral("CString")));
    EXPECT_FALSE(db.GetDatatypeList({dloColumnTypes})->Lines().contains(QStringLiteral("CString")));
    // Several options give each name once
    EXPECT_EQ(db.GetDatatypeList({dloColumnTypes, dloDomainTypes, dloExternalFunctionParamTypes})->Count(), 14);
    Classified(db, v75, d1, ods10);
    // Three of the 13 names fall away in dialect 1, which leaves 10. Date is not among the absent
    // ones.
    const QStringList d1List = db.GetDatatypeList({dloDomainTypes})->Lines();
    for (const char* absent : {"Timestamp", "Time", "Boolean"}) EXPECT_FALSE(d1List.contains(QString::fromLatin1(absent))) << absent;
    EXPECT_EQ(d1List.size(), 10);

    Classified(db, v75, d3, ods11);
    // Keywords are looked up without regard to case, and for kwPSQL the datatype names count too,
    // even one with a space in it. CString is an external function type only and does not count.
    // For kwDSQL the same words are no keywords.
    const struct {
        TKLR_KeywordType type;
        const char* word;
        bool expected;
    } words[] = {{kwPSQL, "integer", true}, {kwPSQL, "begin", true},  {kwPSQL, "YEARDAY", true},
                 {kwPSQL, "Double Precision", true}, {kwPSQL, "boolean", true}, {kwPSQL, "select", false},
                 {kwPSQL, "cstring", false}, {kwDSQL, "BEGIN", false}, {kwDSQL, "integer", false}};
    for (const auto& w : words) EXPECT_EQ(db.IsKeyword(w.type, QString::fromLatin1(w.word)), w.expected) << w.word;
    try {
        // The cast makes a value that is handled by no case, to reach the exception at the end.
        db.IsKeyword(TKLR_KeywordType(7), QStringLiteral("BEGIN"));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unhandled keyword type in TIBSDatabase.IsKeyword"));
    }
}

// A Firebird server gives 31 for both kinds, whatever the ODS. Otherwise ODS 11 and 11.2 give 67,
// and ODS 10 gives 31 for a table but 27 for a constraint. The row with ods112 and Firebird shows
// that the server is decided before the ODS: 31, not 67.
TEST(IBSDatabaseOptions, MaximumIdentifierLength) {
    TIBSDatabase db;
    const struct {
        TODS ods;
        bool firebird;
        TKLR_ObjectType type;
        int expected;
    } cases[] = {{ods10, false, otConstraint, 27}, {ods10, false, otTable, 31}, {ods11, false, otConstraint, 67},
                 {ods112, false, otTable, 67},     {ods112, true, otConstraint, 31}, {ods112, true, otTable, 31},
                 {ods10, true, otConstraint, 31}};
    for (const auto& c : cases) {
        Classified(db, v75, d3, c.ods, c.firebird);
        EXPECT_EQ(db.GetMaxIdentifierLength(c.type), c.expected) << int(c.ods) << c.firebird << int(c.type);
    }
}

TEST(IBSDatabaseFactory, KindsWithoutAClassAreRefused) {
    TIBSDatabase db;
    // Turns a call into the text of its exception. The marker for a call that does not throw shows
    // up in the comparison as an ordinary mismatch.
    const auto message = [](const auto& call) {
        try {
            call();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("<no exception>");
    };
    EXPECT_EQ(message([&] { db.CreateSchemaObject(otAlias); }),
              QStringLiteral("Object type not supported for this TIBSDatabase.SchemaObjectFactory.CreateSchemaObject"));
    EXPECT_EQ(message([&] { db.CreateObject(otTable); }),
              QStringLiteral("Object type not supported for this SchemaObjectFactory.CreateObject"));
    EXPECT_EQ(message([&] { db.CreateConstraintObject(ctUnknown); }),
              QStringLiteral("Constraint type not support for this SchemaObjectFactory.CreateConstraintObject"));
    // Only 1, 2 and 3 have a counterpart, in another order: 1 gives 2, 2 gives 0, 3 gives 1.
    // Anything else, negative numbers included, gives 3.
    const std::pair<int, int> protocols[] = {{1, 2}, {2, 0}, {3, 1}, {0, 3}, {4, 3}, {-1, 3}};
    for (const auto& [in, out] : protocols) EXPECT_EQ(ConvertProtocolToIBX(in), out) << in;
}

// InterBase gets the text through the parameter :klr_idesc, so nothing is escaped. Firebird gets
// it as a literal in the statement, where each apostrophe must be doubled: O'Brien's becomes
// O''Brien''s. A null description gives the literal '' and still a valid statement.
TEST(IBSDatabaseDescription, DescriptionStatementByServer) {
    TIBSDatabase db;
    db.SetDescription(QStringLiteral("O'Brien's Zürich data"));
    EXPECT_EQ(db.GetDescriptionSQL({}), QStringLiteral("update rdb$database set rdb$description = :klr_idesc"));
    db.ServerIsFirebird = true;
    EXPECT_EQ(db.GetDescriptionSQL({}), QStringLiteral("COMMENT ON DATABASE IS 'O''Brien''s Zürich data'"));
    db.SetDescription(QString());
    EXPECT_EQ(db.GetDescriptionSQL({}), QStringLiteral("COMMENT ON DATABASE IS ''"));
}

// The index query by server: Firebird keeps 0 in the system flag of user indices
TEST(IBSDatabaseObjectNames, IndexQueryByServerAndTrimmedNames) {
    // The version string is what the connection reports. The schema classifies the server from it
    // on SetConnection and then picks the condition.
    const struct {
        const char* version;
        const char* condition;
    } cases[] = {{"LI-V3.0.11.33637 Firebird 3.0", "coalesce(i.rdb$system_flag, 0) = 0"},
                 {"WI-V7.5.1.80", "i.rdb$system_flag is null"}};
    for (const auto& c : cases) {
        ReplayDatabase rdb(QString::fromLatin1(c.version));
        // The reply is tied to the statement's text, so a change in the query's wording has to be
        // made here as well.
        const QString sql = QStringLiteral("select i.rdb$index_name from rdb$indices i left outer join rdb$relation_constraints rc "
                                           "on i.rdb$index_name = rc.rdb$index_name where %1 and rc.rdb$constraint_type is null")
                                .arg(QLatin1String(c.condition));
        klrreplay::ResultSet rows;
        rows.Columns = {{QStringLiteral("RDB$INDEX_NAME"), ftString, 31, 0}};
        // Catalogue names come padded with blanks. Those at the end must go, the one inside "Ix
        // Mixed" must stay.
        rows.Rows = {{QStringLiteral("IX_NAME                        ")}, {QStringLiteral("Ix Mixed  ")}};
        rdb.replay->OnSql(sql, rows);
        // Declared after `rdb`, the schema is destroyed first, while its connection still exists.
        TIBSDatabase db;
        db.SetConnection(rdb.connection.get());
        KStringList names;
        // An entry put in beforehand shows that GetObjectNames appends to the list and does not
        // clear it.
        names.Add(QStringLiteral("KEPT"));
        db.GetObjectNames(otIndex, names);
        EXPECT_EQ(names.Lines(), (QStringList{"KEPT", "IX_NAME", "Ix Mixed"})) << c.version;
        EXPECT_EQ(rdb.replay->Count(sql), 1) << c.version;
    }
}

TEST(IBSDatabaseObjectNames, UnknownKindsRaiseAndErrorsStillEndTheTransaction) {
    ReplayDatabase rdb(QStringLiteral("WI-V7.5.1.80"));
    TIBSDatabase db;
    db.SetConnection(rdb.connection.get());
    KStringList names;
    try {
        // A column is a kind the catalogue queries do not cover. The message ends with the number
        // of the kind.
        db.GetObjectNames(otColumn, names);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unhandled object type in TIBSDatabase.GetObjectNames (%1)").arg(int(otColumn)));
    }
    klrreplay::Reply fails;
    fails.Errors = QStringList{QStringLiteral("lost")};
    rdb.replay->OnSql(QStringLiteral("select rdb$exception_name from rdb$exceptions"), fails);
    rdb.replay->ClearLog();
    // The type is left wide, as the error comes from the connection and not from the schema's own
    // checks. The list must have gained nothing.
    EXPECT_THROW(db.GetObjectNames(otException, names), std::exception);
    EXPECT_TRUE(names.IsEmpty());
    // The cursor was closed again: the next query runs on it
    klrreplay::ResultSet udfs;
    udfs.Columns = {{QStringLiteral("RDB$FUNCTION_NAME"), ftString, 31, 0}};
    udfs.Rows = {{QStringLiteral("ABS")}};
    rdb.replay->OnSql(QStringLiteral("select rdb$function_name from rdb$functions"), udfs);
    db.GetObjectNames(otExternalFunction, names);
    EXPECT_EQ(names.Lines(), QStringList{QStringLiteral("ABS")});
}
