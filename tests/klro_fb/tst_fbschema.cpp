// The Firebird schema's own answers and the object bases: name messages, identifier quoting,
// default clauses, features and options by version, object kinds and images, the object factory,
// the description statement and the catalogue name queries (over the replay library).
#include <gtest/gtest.h>

#include "FBTestSupport.h"
#include "KlrInterfaceStubs.h"
#include "uFBDBObject.h"
#include "uFBDependency.h"
#include "uFBObject.h"
#include "uKLR_Exceptions.h"

using namespace fbtest;
using klrfb::TVersion;

namespace {

// A minimal concrete class, so that the name handling of TFBSchemaObject can be tested without a
// real object kind. Its schema is given through SetSchema.
class TTestSchemaObject : public TFBSchemaObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestSchemaObject)
};

// The counterpart for TFBObject, which finds its schema through GetCurrentSchema. The test sets
// the Schema pointer itself, and the object does not own it.
class TTestObject : public TFBObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestObject)
    IKLR_Schema* Schema = nullptr;
    IKLR_Schema* GetCurrentSchema() override { return Schema; }
};

// Stands in for an index when images are chosen: the three answers are plain fields that a test
// changes between calls. The defaults describe an active, ascending index on columns.
struct TestIndex : klrstub::Stub_IKLR_Index {
    bool active = true;
    bool expression = false;
    TIndexSortOrder order = soAscending;
    bool GetActive() override { return active; }
    TIndexSortOrder GetSortOrder() override { return order; }
    bool IsExpressionIndex() override { return expression; }
};

// Reports itself as a system table or not, according to one flag.
struct TestTable : klrstub::Stub_IKLR_Table {
    bool system = false;
    bool GetSystemRelation() override { return system; }
};

// Reports itself as computed or not, according to one flag.
struct TestColumn : klrstub::Stub_IKLR_Column {
    bool computed = false;
    bool GetIsComputed() override { return computed; }
};

}  // namespace

// The messages of a new object's name, by dialect; an object read from the catalogue gets none
TEST(FBObjectNames, ANewObjectsNameIsCheckedByDialect) {
    // The level mark and the text with the name put in
    const auto msg = [](const char* level, const char* name, const char* text) {
        // Builds the form MessageLines is compared with, for example "W|Name 'WORK' is an SQL92/99
        // keyword. ..." for level W and the name WORK.
        return QLatin1String(level) + QLatin1Char('|') + QString::fromUtf8(text).arg(QString::fromUtf8(name));
    };
    // Special characters are a warning in dialect 3, where the name can still be written as a
    // delimited identifier, and an error in dialect 1, which has no delimited identifiers.
    // Reserved words and a leading digit follow the same split.
    const char* special3 = "Name \"%1\" contains special characters - this will result in a delimited identifier. Consider using another name.";
    const char* special1 = "Name \"%1\" contains special characters. You must use another name.";
    const QString reservedW = msg("W", "SELECT", "Name '%1' is a reserved keyword. Consider using another name.");
    const QString reservedE = msg("E", "SELECT", "Name '%1' is a reserved keyword. You must use another name.");
    // A word that is a keyword in standard SQL alone stays a warning in both dialects, so WORK has
    // one expected text for d1 and d3.
    const QString sqlW = msg("W", "WORK", "Name '%1' is an SQL92/99 keyword. Consider using another name.");
    const QString alphaW = msg("W", "2ND", "Name '%1' doesn't start with an alphabetic character - this will result in a delimited "
                                           "identifier. Consider using another name.");
    const QString alphaE = msg("E", "2ND", "Name '%1' doesn't start with an alphabetic character. You must use another name.");
    const struct {
        const char* name;
        TDialect dialect;
        QStringList expected;
    } cases[] = {
        {"SELECT", d3, {reservedW}},
        {"SELECT", d1, {reservedE}},
        {"WORK", d3, {sqlW}},
        {"WORK", d1, {sqlW}},
        {"FIRST NAME", d3, {msg("W", "FIRST NAME", special3)}},
        {"FIRST NAME", d1, {msg("E", "FIRST NAME", special1)}},
        {"Zürich", d3, {msg("W", "Zürich", special3)}},
        {"2ND", d3, {alphaW}},
        {"2ND", d1, {alphaE}},
        {"   ", d3, {msg("W", "   ", special3)}},
        {"CUSTOMER", d1, {}},
    };
    // Each name goes through both object bases, which have to give the same messages.
    for (const auto& c : cases) {
        TFBSchema db;
        Classified(db, klrfb::v3, c.dialect);
        const QString name = QString::fromUtf8(c.name);
        TTestSchemaObject schemaObject;
        schemaObject.SetSchema(&db);
        schemaObject.SetName(name);
        schemaObject.New();
        // The name is set before New and again after it, yet the expected list holds a single
        // message. The comparison is exact, so a message reported twice would fail.
        schemaObject.SetName(name);
        EXPECT_EQ(MessageLines(schemaObject.SaveMessages()), c.expected) << c.name << " " << int(c.dialect);
        TTestObject object;
        // The schema is set before New and SetName, since the messages depend on its dialect.
        object.Schema = &db;
        object.New();
        object.SetName(name);
        EXPECT_EQ(MessageLines(object.SaveMessages()), c.expected) << c.name << " " << int(c.dialect);
    }
    // Read from the catalogue: not new, no name messages
    TFBSchema db;
    Classified(db, klrfb::v3, d1);
    TTestSchemaObject loaded;
    loaded.SetSchema(&db);
    // The name is set between Loading and Loaded, as for an object read from the catalogue. SELECT
    // in dialect 1 is an error for a new object, so an empty list here shows that the check was
    // left out.
    loaded.Loading();
    loaded.SetName(QStringLiteral("SELECT"));
    loaded.Loaded();
    EXPECT_EQ(MessageLines(loaded.SaveMessages()), QStringList());
    EXPECT_EQ(loaded.GetQualifiedName(), QStringLiteral("SELECT"));
    EXPECT_EQ(loaded.GetQualifiedDelimitedName(), QStringLiteral("SELECT"));
}

// The words of the Firebird keyword file are quoted (TRIGGER is reserved in Firebird, WORK only
// in standard SQL); dialect 1 writes every name as it stands
TEST(FBSchemaNames, QuotesWhatIsNoPlainUpperCaseIdentifierInDialect3) {
    // Upper-case letters, digits after the first place, "_" and "$" need no quotes, and neither
    // does WORK, although it draws a warning as the name of a new object.
    const QStringList plain = {"CUSTOMER", "WORK", "EMP$NO_1", "A1"};
    // Each name breaks one condition: lower case, a leading digit, a hyphen, a reserved word, no
    // characters at all, or a letter outside ASCII.
    const QStringList quoted = {"Customer", "customer", "1CUSTOMER", "CUST-NO", "SELECT", "TRIGGER", "", "Zürich"};
    TFBSchema db;
    Classified(db, klrfb::v3, d3);
    for (const QString& name : plain) {
        EXPECT_EQ(db.GetObjectDelimitedName(name, false), name) << name.toStdString();
        // With true as the second argument even a plain name is quoted in dialect 3.
        EXPECT_EQ(db.GetObjectDelimitedName(name, true), u'"' + name + u'"') << name.toStdString();
    }
    for (const QString& name : quoted) EXPECT_EQ(db.GetObjectDelimitedName(name, false), u'"' + name + u'"') << name.toStdString();
    // A quote inside is doubled, so the identifier stays one
    EXPECT_EQ(db.GetObjectDelimitedName(QStringLiteral("A\"B"), false), QStringLiteral("\"A\"\"B\""));
    EXPECT_EQ(db.GetOption(QStringLiteral("SO_OBJ_DELIMITER")), QStringLiteral("\""));
    // An option name the schema does not know gives an empty string and no exception.
    EXPECT_EQ(db.GetOption(QStringLiteral("OTHER")), QString());
    Classified(db, klrfb::v3, d1);
    // Dialect 1 overrules the request for quotes: with true passed, the reserved words, the empty
    // name and the name holding a quote all come back unchanged.
    for (const QString& name : plain + quoted + QStringList{"A\"B"}) EXPECT_EQ(db.GetObjectDelimitedName(name, true), name);
    EXPECT_EQ(db.GetOption(QStringLiteral("SO_OBJ_DELIMITER")), QString());
}

// A value that already starts with the word, in either case, loses it but keeps the blank after
// it, so "DEFAULT 5" gives "DEFAULT  5" with two blanks. Text and date values are quoted unless
// they are quoted already or are a context variable such as current_user. An empty value gives no
// clause at all, while '' gives DEFAULT ''.
TEST(FBSchemaServices, DefaultClauses) {
    const struct {
        TKLR_Datatype type;
        const char* value;
        const char* expected;
    } cases[] = {
        {dtDate, "2005-01-01", "DEFAULT '2005-01-01'"},
        {dtDateTime, "current_timestamp", "DEFAULT current_timestamp"},
        {dtTime, "default CURRENT_TIME", "DEFAULT  CURRENT_TIME"},
        {dtInt32, "5", "DEFAULT 5"},
        {dtInt32, "DEFAULT 5", "DEFAULT  5"},
        {dtInt32, "null", "DEFAULT NULL"},
        {dtVarChar, "''", "DEFAULT ''"},
        {dtVarChar, "'abc'", "DEFAULT 'abc'"},
        {dtVarChar, "abc", "DEFAULT 'abc'"},
        {dtChar, "O'Brien", "DEFAULT 'O''Brien'"},
        {dtBLOB, "it's", "DEFAULT 'it''s'"},
        {dtVarChar, "current_user", "DEFAULT current_user"},
        {dtVarChar, "USER", "DEFAULT USER"},
        {dtVarChar, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDefaultValueSQL(c.type, QString::fromUtf8(c.value)), QString::fromUtf8(c.expected)) << c.value;
}

TEST(FBSchemaOptions, FeaturesFollowTheVersionClass) {
    // The string is read by position, starting at feature 1: "111111001000" for v1_5 means
    // features 1 to 6 and 9 hold. Earlier classes have none and v2 onwards has all twelve.
    const struct {
        TVersion version;
        const char* features;  // "1" when feature n (1..12) holds
    } cases[] = {
        {klrfb::vUnknown, "000000000000"}, {klrfb::v1, "000000000000"},   {klrfb::v1_5, "111111001000"},
        {klrfb::v2, "111111111111"},       {klrfb::v2_5, "111111111111"}, {klrfb::v3, "111111111111"},
    };
    TFBSchema db;
    for (const auto& c : cases) {
        // The same schema object is classified again for each row, so its answers have to follow
        // the current version and not one kept from the row before.
        Classified(db, c.version);
        QString got;
        for (int f = 1; f <= 12; ++f) got += db.SupportsFeature(f) ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(got, QString::fromLatin1(c.features)) << int(c.version);
        // These comparisons rely on the order of the TVersion values, with vUnknown and v1 below
        // v1_5.
        EXPECT_EQ(db.SupportsDatatype(dtInt64), c.version >= klrfb::v1_5) << int(c.version);
        EXPECT_EQ(db.SupportsGeneralFeature(feExpressionIndices), c.version >= klrfb::v2) << int(c.version);
        EXPECT_EQ(db.GetDatatypeList({dloColumnTypes})->Lines().contains(QStringLiteral("BigInt")), c.version >= klrfb::v1_5);
    }
    // Numbers just outside 1 to 12 have to raise an exception and not answer false. ADD_FAILURE is
    // reached when the call returns normally.
    for (int bad : {0, 13, -1}) {
        try {
            db.SupportsFeature(bad);
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unrecognized feature passed to TFBDatabase.SupportsFeature"));
        }
    }
    // A schema without a connection is vUnknown
    TFBSchema fresh;
    for (int f = 1; f <= 12; ++f) EXPECT_FALSE(fresh.SupportsFeature(f)) << f;
}

TEST(FBSchemaOptions, ListsKeywordsAndIdentifierLengths) {
    TFBSchema db;
    // At v1 the domain types have no BigInt, which the features test expects among the column
    // types from v1_5 on.
    Classified(db, klrfb::v1, d3);
    EXPECT_EQ(db.GetDatatypeList({dloDomainTypes})->Lines(),
              (QStringList{"BLOB", "Char", "Date", "Decimal", "Double Precision", "Float", "Integer", "Numeric", "SmallInt", "Time",
                           "Timestamp", "VarChar"}));
    // CString is offered for parameters of external functions but is not among the domain types
    // above.
    EXPECT_TRUE(db.GetDatatypeList({dloExternalFunctionParamTypes})->Lines().contains(QStringLiteral("CString")));
    EXPECT_TRUE(db.GetDatatypeList({dloFunctionResultTypes})->IsEmpty());
    Classified(db, klrfb::v3, d1);
    // The schema is now in dialect 1, where Timestamp is missing from the column types although
    // the dialect 3 list above has it.
    EXPECT_FALSE(db.GetDatatypeList({dloColumnTypes})->Lines().contains(QStringLiteral("Timestamp")));
    EXPECT_EQ(db.GetDefaultList({dfloRoutineParamDefaults})->Lines(),
              (QStringList{"CURRENT_CONNECTION", "CURRENT_ROLE", "CURRENT_TRANSACTION", "CURRENT_USER", "NOW", "NULL", "TODAY",
                           "TOMORROW", "USER", "YESTERDAY"}));
    EXPECT_TRUE(db.GetDefaultList({dfloExternalFunctionParamDefaults})->IsEmpty());
    KStringList functions;
    db.GetBuildInFunctions(functions);
    // Just the first entry and the presence of IIF are checked for v3, while the shorter v1 list
    // further down is compared in full.
    EXPECT_EQ(functions.Lines().first(), QStringLiteral("USER"));
    EXPECT_TRUE(functions.Lines().contains(QStringLiteral("IIF")));
    Classified(db, klrfb::v1, d3);
    // A fresh list is passed, so the exact comparison does not depend on whether the call clears
    // what the list held before.
    KStringList old;
    db.GetBuildInFunctions(old);
    EXPECT_EQ(old.Lines(), (QStringList{"CURRENT_TIME", "CURRENT_DATE", "CURRENT_TIMESTAMP", "USER", "CURRENT_USER", "CURRENT_ROLE",
                                        "EXTRACT"}));

    // Lookup ignores case and also accepts a type name of two words. The schema is at v1 here,
    // which is why bigint is refused below.
    for (const char* word : {"and", "CASE", "next", "Integer", "VARCHAR", "value", "Double Precision"})
        EXPECT_TRUE(db.IsKeyword(kwPSQL, QString::fromLatin1(word))) << word;
    EXPECT_FALSE(db.IsKeyword(kwPSQL, QStringLiteral("bigint")));  // no BIGINT before v1_5
    EXPECT_FALSE(db.IsKeyword(kwPSQL, QStringLiteral("BEGIN")));
    // AND is accepted as a kwPSQL word above but not as a kwDSQL one, so the two kinds must not
    // share an answer.
    EXPECT_FALSE(db.IsKeyword(kwDSQL, QStringLiteral("AND")));
    try {
        // The cast makes a value that the method does not handle. It has to raise an exception and
        // not report that AND is no keyword.
        db.IsKeyword(TKLR_KeywordType(7), QStringLiteral("AND"));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unhandled keyword type in TFBDatabase.IsKeyword"));
    }
    for (TKLR_ObjectType t : {otTable, otColumn, otIndex, otStoredProcedure, otTrigger})
        EXPECT_EQ(db.GetMaxIdentifierLength(t), 31) << int(t);
    // Constraint names have a limit of their own, four characters shorter than the 31 of the other
    // kinds tested.
    EXPECT_EQ(db.GetMaxIdentifierLength(otConstraint), 27);
    EXPECT_TRUE(db.SupportsObjectType(otBLOBFilter));
    EXPECT_FALSE(db.SupportsObjectType(otUser));
    EXPECT_FALSE(db.SupportsObjectType(otStoredFunction));
    EXPECT_TRUE(db.SupportsConstraintType(ctForeignKeyConstraint));
    EXPECT_FALSE(db.SupportsConstraintType(ctUnknown));
    EXPECT_TRUE(db.GetSupportedPrivileges().Contains(prExecute));
    // The type name is read in lower case, and the same datatype is written back as TIMESTAMP.
    EXPECT_EQ(db.StringToDatatype(QStringLiteral("timestamp")), dtDateTime);
    EXPECT_EQ(db.DatatypeSQL(dtDateTime), QStringLiteral("TIMESTAMP"));
}

TEST(FBSchemaServices, KindWordsAndImages) {
    TFBSchema db;
    // Some words are irregular on purpose: otUser has none, otServerUser is the one called "User",
    // otColumn uses the same word for both forms, and otSchema has no plural.
    const struct {
        TKLR_ObjectType type;
        const char *singular, *plural;
    } words[] = {{otAlias, "Alias", "Aliasses"},         {otIndex, "Index", "Indices"},        {otSequence, "Generator", "Generators"},
                 {otUser, "", ""},                       {otServerUser, "User", "Users"},      {otColumn, "Column", "Column"},
                 {otSchema, "Schema", ""},               {otExternalFunction, "UDF", "UDFs"}, {otDirectory, "Directory", "Directories"}};
    for (const auto& w : words) {
        EXPECT_EQ(db.ObjectTypeToString(w.type, false), QString::fromLatin1(w.singular)) << int(w.type);
        EXPECT_EQ(db.ObjectTypeToString(w.type, true), QString::fromLatin1(w.plural)) << int(w.type);
    }
    TestIndex index;
    // For an ordinary index both the activity and the sort order change the number: 106 and 105
    // for ascending, 104 and 103 for descending, active first. Expression indexes have numbers of
    // their own, tried here as 258 for active ascending and 259 for inactive descending.
    const struct {
        bool expression, active;
        TIndexSortOrder order;
        int image;
    } images[] = {{false, true, soAscending, 106}, {false, true, soDescending, 104}, {false, false, soAscending, 105},
                  {false, false, soDescending, 103}, {true, true, soAscending, 258},   {true, false, soDescending, 259}};
    for (const auto& i : images) {
        index.expression = i.expression;
        index.active = i.active;
        index.order = i.order;
        // Starts at a value that no row expects, so a call that leaves it untouched shows up as a
        // failure.
        int image = -1;
        db.GetObjectImage(&index, image);
        EXPECT_EQ(image, i.image) << i.expression << i.active;
    }
    TestColumn column;
    // The image is passed in and changed only when the schema has a special one. For an ordinary
    // column the caller's 42 must survive, and a computed column replaces it with 99.
    int image = 42;
    db.GetObjectImage(&column, image);
    EXPECT_EQ(image, 42);
    column.computed = true;
    db.GetObjectImage(&column, image);
    EXPECT_EQ(image, 99);
    TestTable table;
    image = 7;
    db.GetObjectImage(&table, image);
    EXPECT_EQ(image, 7);
    // Once the table reports itself as a system relation, the 7 that was kept before is replaced
    // by 3.
    table.system = true;
    db.GetObjectImage(&table, image);
    EXPECT_EQ(image, 3);
    EXPECT_EQ(db.GetDropSQL(), QStringLiteral("-- Not Implemented via SQL --"));
}

TEST(FBSchemaFactory, KindsWithoutAClassRaiseAndTheSchemaIsItsOwnFactory) {
    TFBSchema db;
    EXPECT_EQ(db.GetSchemaType(), stFirebird);
    EXPECT_EQ(db.GetSchemaOptions(), static_cast<IKLR_SchemaOptions*>(&db));
    // The factory has to lead back to the very schema it came from, so objects made through it
    // belong to that schema.
    EXPECT_EQ(db.GetSchemaObjectFactory()->GetSchema(), static_cast<IKLR_Schema*>(&db));
    EXPECT_NE(Supports<IKLR_FBSchema>(static_cast<IKLR_Schema*>(&db)), nullptr);
    EXPECT_EQ(TFBFamily::AsSchema(&db), &db);
    // Returns the text of the exception raised by the call, or an empty string if nothing was
    // raised, which then fails the comparison with the expected message.
    const auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(message([&] { db.CreateSchemaObject(otColumn); }),
              QStringLiteral("Object type not supported for this SchemaObjectFactory.CreateSchemaObject"));
    EXPECT_EQ(message([&] { db.CreateObject(otTable); }),
              QStringLiteral("Object type not supported for this SchemaObjectFactory.CreateObject"));
    EXPECT_EQ(message([&] { db.CreateConstraintObject(ctUnknown); }),
              QStringLiteral("Constraint type not support for this SchemaObjectFactory.CreateConstraintObject"));
    // No list is fetched before it is asked for
    EXPECT_FALSE(db.GetTablesFetched());
    EXPECT_FALSE(db.GetProceduresFetched());
    EXPECT_FALSE(db.GetBLOBFiltersFetched());
    // Clearing must not fetch anything either, so the list still counts as not fetched afterwards.
    db.Clear();
    EXPECT_FALSE(db.GetTablesFetched());
}

// Firebird 3 refuses writes to rdb$database: from v3 on the description is a COMMENT statement
TEST(FBSchemaDescription, TheStatementFollowsTheVersion) {
    TFBSchema db;
    // Set once, before any version is known. The statement is built on request, so the same text
    // serves both versions below, with its apostrophes doubled in the SQL and left alone in what
    // GetDescription returns.
    db.SetDescription(QStringLiteral("O'Brien's staff"));
    Classified(db, klrfb::v3);
    EXPECT_EQ(db.GetDescriptionSQL({}), QStringLiteral("COMMENT ON DATABASE IS 'O''Brien''s staff'"));
    Classified(db, klrfb::v2_5);
    EXPECT_EQ(db.GetDescriptionSQL({}), QStringLiteral("update rdb$database set rdb$description = 'O''Brien''s staff'"));
    EXPECT_EQ(db.GetDescription(), QStringLiteral("O'Brien's staff"));
}

// The name queries: on v3 only what the lists hold (no packaged routines, no PSQL functions, no
// database triggers); older servers keep the classic queries
TEST(FBSchemaObjectNames, QueriesByVersionAndTrimmedNames) {
    // The parentheses around the system flag test are needed: AND binds tighter than OR, so
    // without them a procedure with a null flag would be listed even when it belongs to a package.
    const QString procedures3 = QStringLiteral("select rdb$procedure_name from rdb$procedures where (rdb$system_flag is null or "
                                               "rdb$system_flag = 0) and rdb$package_name is null");
    const QString procedures = QStringLiteral("select rdb$procedure_name from rdb$procedures where rdb$system_flag is null or "
                                              "rdb$system_flag = 0");
    const QString functions3 = QStringLiteral("select rdb$function_name from rdb$functions where rdb$legacy_flag = 1 and "
                                              "rdb$package_name is null");
    // An index that backs a constraint finds a partner in the outer join and is dropped by the
    // last condition. One query serves both versions.
    const QString index = QStringLiteral("select i.rdb$index_name from rdb$indices i left outer join rdb$relation_constraints rc on "
                                         "i.rdb$index_name = rc.rdb$index_name where coalesce(i.rdb$system_flag, 0) = 0 and "
                                         "rc.rdb$constraint_type is null");
    const struct {
        const char* version;
        TKLR_ObjectType type;
        QString sql;
    } cases[] = {
        {"LI-V3.0.11 Firebird 3.0", otStoredProcedure, procedures3},
        {"WI-V2.5.9 Firebird 2.5", otStoredProcedure, procedures},
        {"LI-V3.0.11 Firebird 3.0", otExternalFunction, functions3},
        {"WI-V2.5.9 Firebird 2.5", otExternalFunction, QStringLiteral("select rdb$function_name from rdb$functions")},
        {"LI-V3.0.11 Firebird 3.0", otIndex, index},
        {"WI-V2.5.9 Firebird 2.5", otIndex, index},
    };
    // The query sent per kind and version; the names come back without their trailing blanks
    klrreplay::ResultSet rows;
    rows.Columns = {{QStringLiteral("NAME"), ftString, 31, 0}};
    // The padding imitates a fixed-width catalogue column. "Mixed Name  " must lose its trailing
    // blanks but keep the one inside.
    rows.Rows = {{QStringLiteral("P_ONE                          ")}, {QStringLiteral("Mixed Name  ")}};
    for (const auto& c : cases) {
        ReplayDatabase rdb(QString::fromLatin1(c.version));
        // The recorded rows are tied to this exact text, so any change in the wording of a query
        // in the schema has to be repeated in the strings above.
        rdb.replay->OnSql(c.sql, rows);
        auto db = std::make_unique<TFBSchema>();
        db->SetConnection(rdb.connection.get());
        KStringList names;
        db->GetObjectNames(c.type, names);
        EXPECT_EQ(names.Lines().join(u'|'), QStringLiteral("P_ONE|Mixed Name")) << c.version << " " << int(c.type);
        // The last statement is compared and not the only one, which leaves room for statements
        // sent earlier on the same connection.
        EXPECT_EQ(rdb.replay->Statements().last(), c.sql) << c.version;
        // Detaches the schema while the connection still exists; both go away at the end of this
        // round.
        db->SetConnection(nullptr);
    }
    TFBSchema db;
    KStringList names;
    // The inner handler checks the text and throws again so that the outer macro can check that an
    // exception was raised. The message ends with the number of the object kind, and no connection
    // is needed to get it.
    EXPECT_THROW(
        {
            try {
                db.GetObjectNames(otStoredFunction, names);
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Unhandled object type in TIBSDatabase.GetObjectNames (%1)").arg(int(otStoredFunction)));
                throw;
            }
        },
        Exception);
}

TEST(FBDependency, ANodeKeepsItsColumnsSortedAndHasNoSchema) {
    TFBDependency node(otView);
    EXPECT_EQ(node.GetObjectType(), otView);
    node.Loading();
    node.SetName(QStringLiteral("V_EMP"));
    // Names are added out of order and once in another case. "name" counts as a duplicate of
    // "NAME", the spelling added first stays, and three sorted entries remain.
    for (const char* c : {"NAME", "ID", "name", "CITY"}) node.AddChildItem(QString::fromLatin1(c));
    node.Loaded();
    EXPECT_EQ(node.GetChildItems()->Lines(), (QStringList{"CITY", "ID", "NAME"}));
    try {
        // A node holds no schema, so asking for one raises an exception where a null result could
        // go unnoticed.
        node.GetCurrentSchema();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TFBDependency does not support calls to GetCurrentSchema"));
    }
    EXPECT_NE(Supports<IKLR_Dependency>(static_cast<IInterface*>(&node)), nullptr);
}
