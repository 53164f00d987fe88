// The SQL Server schema's answers: the version of each server's version text, the features,
// object kinds, data types and value lists of each version, the names it writes and reads back,
// the factory's refusals and the names of the object kinds.
#include <gtest/gtest.h>

#include "MSReplayedServer.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_StringList.h"

using namespace klrms;
using mstest::Scenario;
using mstest::TReplayedServer;

namespace {

// The blanks are part of the data: two stand before 6.50, 7.00 and 2000, one before 2005 and 2019.
// GetVersionFromString tells these banners apart by them, so tidying the spacing would change
// which rule a test reaches.
const char* const kBanner65 = "Microsoft SQL Server  6.50 - 6.50.479 (Intel X86) Dec 15 1999 00:59:58";
const char* const kBanner70 = "Microsoft SQL Server  7.00 - 7.00.1063 (Intel X86) Apr  9 2002 14:18:16";
const char* const kBanner2000 = "Microsoft SQL Server  2000 - 8.00.2039 (Intel X86) May  3 2005 23:18:38";
const char* const kBanner2005 = "Microsoft SQL Server 2005 - 9.00.3077.00 (Intel X86) Dec 17 2008 15:19:45";
const char* const kBanner2019 = "Microsoft SQL Server 2019 (RTM-CU18) (KB5017593) - 15.0.4261.1 (X64) Sep 12 2022 15:07:06";

// Indexed by the enum value itself, so the names must stay in the order of TVersion with vUnknown
// at 0. A version added to the enum needs a name here, or the lookup reads past the end of the
// array.
const char* VersionName(TVersion v) {
    static const char* const names[] = {"vUnknown", "vSQL6_5", "vSQL7", "vSQL8", "vSQL9"};
    return names[v];
}

// A null list becomes an empty one, so the comparisons below accept either where a schema has
// nothing to offer.
QStringList Lines(const std::unique_ptr<KStringList>& list) { return list ? list->Lines() : QStringList(); }

// A schema of each version class: before any connection (vUnknown), else on a replayed server
struct TVersionedSchema {
    // Stays null for vUnknown. For the other versions it must outlive the schema that was taken
    // from it.
    std::unique_ptr<TReplayedServer> server;
    mstest::SchemaPtr schema;
    explicit TVersionedSchema(TVersion v) {
        // The position is the enum value. The null at vUnknown is never handed to Scenario,
        // because that case returns before the server is made.
        static const char* const files[] = {nullptr, "ms65.replay", "ms70.replay", "ms2000.replay", "ms2005.replay"};
        if (v == vUnknown) {
            schema.reset(new TMSSQLSchema);
            return;
        }
        // The version is not set by hand: the schema finds it from what the replayed server
        // answers, and FeaturesFollowTheVersion checks that it is the one asked for.
        server = std::make_unique<TReplayedServer>(Scenario(files[v]));
        schema = server->Schema();
    }
    // A destructor's body runs before the members go, so the schema is released while its server
    // still exists, whatever the order of the members.
    ~TVersionedSchema() { schema.reset(); }
};

// Every answer of the schema's options that depends on the version, as text
QStringList OptionAnswers(TMSSQLSchema& s) {
    // Each line carries the number of the feature, kind or type next to the answer, so when two
    // lists differ the failure shows which option it was. The result is plain text and stays
    // usable after the schema is gone.
    QStringList out;
    for (int f = 0; f <= 6; ++f) out << QStringLiteral("feature %1 %2").arg(f).arg(s.SupportsFeature(f));
    // The bound is the enumerator feObjectDescriptionInSQL, itself included; a feature with a
    // higher value would not be asked.
    for (int f = 0; f <= int(feObjectDescriptionInSQL); ++f)
        out << QStringLiteral("general %1 %2").arg(f).arg(s.SupportsGeneralFeature(TKLR_Feature(f)));
    for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t)
        out << QStringLiteral("type %1 %2 %3").arg(t).arg(s.SupportsObjectType(TKLR_ObjectType(t))).arg(s.GetMaxIdentifierLength(TKLR_ObjectType(t)));
    for (int d = 0; d < KLR_DATATYPE_COUNT; ++d) out << QStringLiteral("datatype %1 %2").arg(d).arg(s.SupportsDatatype(TKLR_Datatype(d)));
    // Each option is asked in a set of its own. In one common set the domain list would win and
    // the column list would never show.
    for (TKLR_DatatypeListOption o : {dloDomainTypes, dloColumnTypes, dloRoutineParamTypes, dloFunctionResultTypes})
        out << QStringLiteral("types %1: ").arg(int(o)) + Lines(s.GetDatatypeList(TKLR_DatatypeListOptions{o})).join(QLatin1Char(','));
    out << QStringLiteral("defaults: ") + Lines(s.GetDefaultList(TKLR_DefaultListOptions())).join(QLatin1Char(','));
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Versions

TEST(MSSQLVersions, TheBannerDecidesBeforeTheVersionNumber) {
    // The rows follow the order of the decision: first an upper-case banner, then the numbers
    // 6.50, 7.00 and 8.00 anywhere in the text, then the newest known version. The lower-case 2005
    // text shows why the order matters: its banner is not recognised, and the build 9.00.3077.00
    // contains 7.00, so the answer is vSQL7. The same text in upper case is caught by its banner
    // and gives vSQL9.
    const struct {
        const char* text;
        TVersion direct;  // GetVersionFromString of the text as it stands
    } cases[] = {
        {"MICROSOFT SQL SERVER  6.50 - 6.50.479", vSQL6_5},
        {"MICROSOFT SQL SERVER  7.00 - 7.00.1063", vSQL7},
        {"MICROSOFT SQL SERVER  2000 - 8.00.2039", vSQL8},
        // the build number holds 7.00, the banner comes first
        {"MICROSOFT SQL SERVER 2005 - 9.00.3077.00", vSQL9},
        {"7.00.1063", vSQL7},
        {"6.50.201", vSQL6_5},
        {"8.00.194", vSQL8},
        // a later server and an empty text count as the newest known
        {"MICROSOFT SQL SERVER 2019 (RTM-CU18) (KB5017593) - 15.0.4261.1 (X64)", vSQL9},
        {"", vSQL9},
        // lower case: no banner, but the numbers are found in any case
        {"microsoft sql server  2000 - 8.00.2039", vSQL8},
        {"microsoft sql server 2005 - 9.00.3077.00", vSQL7},
        {"microsoft sql server  6.50 - 6.50.479", vSQL6_5},
        // one blank before 2000 is no banner; two before 2005 neither
        {"SQL SERVER 2000 - 8.00.760", vSQL8},
        {"SQL SERVER  2005 - 9.00.1399", vSQL9},
    };
    for (const auto& c : cases) EXPECT_EQ(GetVersionFromString(QString::fromLatin1(c.text)), c.direct) << c.text;
}

// The same recorded server, ms2005.replay, serves every row and only the version text changes, so
// a result other than vSQL9 can come from nothing but the text.
TEST(MSSQLVersions, TheSchemaDetectsItsVersionFromTheConnection) {
    const struct {
        const char* text;
        TVersion version;
    } cases[] = {
        {kBanner65, vSQL6_5},  {kBanner70, vSQL7}, {kBanner2000, vSQL8}, {kBanner2005, vSQL9}, {kBanner2019, vSQL9}, {"", vSQL9},
        // the schema upper-cases the text first
        {"microsoft sql server 2005 - 9.00.3077.00", vSQL9},
        {"microsoft sql server  7.00 - 7.00.1063", vSQL7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        // The server gets a pointer to the text. The string is declared before the server and so
        // is destroyed after it, which keeps the pointer valid for the server's whole life.
        TReplayedServer server(Scenario("ms2005.replay"), QStringLiteral("shop"), &text);
        auto schema = server.Schema();
        EXPECT_EQ(schema->GetVersion(), c.version);
        // vSQL9 stands for every later server too, so the 2019 banner must answer true here.
        EXPECT_EQ(schema->IsVersion9AndUp(), c.version == vSQL9);
        // and every option answers as on the version's own server (FeaturesFollowTheVersion)
        const QStringList answers = OptionAnswers(*schema);
        // The answers are already copied out as text, so this schema can go before the reference
        // one is built; two schemas never exist side by side.
        schema.reset();
        TVersionedSchema reference(c.version);
        // Compared as whole ordered lists, which works because both sides ask the same questions
        // in the same order.
        EXPECT_EQ(answers, OptionAnswers(*reference.schema));
    }
}

// ---------------------------------------------------------------------------------------------
// Options per version (vUnknown: no connection set yet, which answers as below 6.5)

TEST(MSSQLOptions, FeaturesFollowTheVersion) {
    // The order of this array is the order of the signs in each string below: sign v belongs to
    // versions[v]. A new version needs an entry here and one more sign in every string of the
    // three tables.
    const TVersion versions[] = {vUnknown, vSQL6_5, vSQL7, vSQL8, vSQL9};
    // module features 0 to 6, one letter per version: u 6.5 7 2000 2005
    const char* const features[] = {"-----", "---++", "---++", "---++", "--+++", "----+", "-----"};
    const struct {
        TKLR_Feature feature;
        const char* answers;
    } general[] = {
        {feMixedCaseIdentifiers, "+++++"}, {feSingleLineComments, "+++++"}, {feOwnerInObjectName, "+++++"},
        {feTriggersOnViews, "+++++"},      {feSQLGrants, "+++++"},          {feObjectDescriptions, "---++"},
        {feMultiDirectionalIndices, "---++"}, {feObjectDescriptionInSQL, "---++"}, {feSystemTables, "++++-"},
        {feMultipleSchemas, "----+"},      {feManagementItems, "-----"},    {feFullTextIndices, "-----"},
        {feExpressionIndices, "-----"},    {feRenameObject, "-----"},       {feStandardSQLPSM, "-----"},
    };
    // Support is not always gained with a newer version: groups exist on 6.5 alone and roles take
    // their place from 7.0 on. A kind without a row here is expected to be refused by every
    // version.
    const struct {
        TKLR_ObjectType type;
        const char* answers;
    } kinds[] = {
        {otTable, "+++++"}, {otView, "+++++"},    {otIndex, "+++++"},          {otDomain, "+++++"},
        {otTrigger, "+++++"}, {otStoredProcedure, "+++++"}, {otUser, "+++++"}, {otConstraint, "+++++"},
        {otDefault, "+++++"}, {otRule, "+++++"},  {otGroup, "-+---"},          {otRole, "--+++"},
        {otStoredFunction, "---++"}, {otAlias, "----+"}, {otXMLSchemaCollection, "----+"},
        // without a session named master
        {otExternalFunction, "-----"},
    };
    for (size_t v = 0; v < std::size(versions); ++v) {
        SCOPED_TRACE(VersionName(versions[v]));
        TVersionedSchema s(versions[v]);
        IKLR_SchemaOptions* o = s.schema->GetSchemaOptions();
        EXPECT_EQ(s.schema->GetVersion(), versions[v]);
        for (int f = 0; f <= 6; ++f) EXPECT_EQ(o->SupportsFeature(f), features[f][v] == '+') << "feature " << f;
        for (const auto& g : general) EXPECT_EQ(o->SupportsGeneralFeature(g.feature), g.answers[v] == '+') << "general " << int(g.feature);
        // Runs over all kinds and not just the rows of the table, so a kind that the schema begins
        // to support fails here until it gets its row.
        for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
            // Stays false for a kind that no row names.
            bool expected = false;
            for (const auto& k : kinds)
                if (k.type == TKLR_ObjectType(t)) expected = k.answers[v] == '+';
            EXPECT_EQ(o->SupportsObjectType(TKLR_ObjectType(t)), expected) << "object type " << t;
        }
        // Only a detected 6.5 has the short limit. A schema without a connection answers 128,
        // although its kinds and types are otherwise no wider than those of 6.5.
        EXPECT_EQ(o->GetMaxIdentifierLength(otTable), versions[v] == vSQL6_5 ? 30 : 128);
        EXPECT_EQ(o->GetMaxIdentifierLength(otConstraint), versions[v] == vSQL6_5 ? 30 : 128);
    }
}

TEST(MSSQLOptions, AnswersThatNoVersionChanges) {
    TVersionedSchema s(vSQL8);
    IKLR_SchemaOptions* o = s.schema->GetSchemaOptions();
    // These three lists are complete: the loop below expects a refusal for every kind that is not
    // in them.
    const TKLR_ObjectType renamable[] = {otTable, otView, otIndex, otDomain, otTrigger, otStoredProcedure, otStoredFunction, otRule};
    const TKLR_ObjectType grantable[] = {otTable, otView, otStoredProcedure, otStoredFunction, otExternalFunction};
    const TKLR_ObjectType searchable[] = {otTable, otView, otTrigger, otStoredProcedure, otStoredFunction, otConstraint};
    // Takes the list by reference and with a deduced type, because the three arrays differ in
    // length (8, 5 and 6 entries) and std::end needs the array itself, not a pointer to its first
    // element.
    const auto in = [](const auto& list, TKLR_ObjectType t) { return std::find(std::begin(list), std::end(list), t) != std::end(list); };
    for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
        const auto type = TKLR_ObjectType(t);
        // Renaming has to be asked per kind. The general question for feRenameObject is answered
        // with no for every version in FeaturesFollowTheVersion, while a table, for example, can
        // be renamed.
        EXPECT_EQ(o->SupportsGeneralFeatureForObjectType(type, feRenameObject), in(renamable, type)) << t;
        // The other way round from renaming: descriptions are a general feature from 2000 on, yet
        // the question per kind is answered with no for each kind.
        EXPECT_FALSE(o->SupportsGeneralFeatureForObjectType(type, feObjectDescriptions)) << t;
        // Grantable does not imply supported: otExternalFunction is in this list, although
        // SupportsObjectType refuses it without a session named master.
        EXPECT_EQ(o->SupportsObjectAsGrantable(type), in(grantable, type)) << t;
        EXPECT_EQ(o->CanSearchObjectType(type), in(searchable, type)) << t;
    }
    EXPECT_FALSE(o->SupportsConstraintType(ctUnknown));
    for (TKLR_ConstraintType c : {ctCheckConstraint, ctUniqueConstraint, ctPrimaryKeyConstraint, ctForeignKeyConstraint})
        EXPECT_TRUE(o->SupportsConstraintType(c));
    EXPECT_EQ(o->GetSupportedPrivileges(), (TPrivileges{prSelect, prInsert, prUpdate, prDelete, prReference, prExecute}));
    // Option names are matched with their case, and a name that is not known gives an empty string
    // instead of an exception, as the next two lines show.
    EXPECT_EQ(o->GetOption(QStringLiteral("SO_OBJ_DELIMITER")), QStringLiteral("\""));
    EXPECT_EQ(o->GetOption(QStringLiteral("so_obj_delimiter")), QString());
    EXPECT_EQ(o->GetOption(QStringLiteral("SO_FOLDER_COLUMNS")), QString());
    // The list starts with one entry so that the count of 0 proves the call empties what it is
    // given; with an empty list a call that did nothing would pass as well.
    KStringList functions(QStringList{QStringLiteral("GETDATE")});
    o->GetBuildInFunctions(functions);
    EXPECT_EQ(functions.Count(), 0);
    // This answer does not govern the quoting of names: GetObjectDelimitedName still puts select
    // in double quotes, as the names test below expects.
    EXPECT_FALSE(o->IsKeyword(kwDSQL, QStringLiteral("SELECT")));
    // The cast brings both sides to the same interface type. With several base classes the address
    // of the interface can differ from that of the object.
    EXPECT_EQ(o->GetSchema(), static_cast<IKLR_Schema*>(s.schema.get()));
    EXPECT_EQ(s.schema->GetSchemaObjectFactory()->GetSchema(), static_cast<IKLR_Schema*>(s.schema.get()));
    EXPECT_EQ(s.schema->GetSchemaType(), stMSSQL);
}

TEST(MSSQLOptions, DataTypesOfEachVersion) {
    const TKLR_Datatype always[] = {dtBit, dtDecimal, dtNumeric, dtInt16, dtInt32, dtWord8, dtFloat32, dtDouble, dtDateTime, dtTimeStamp,
                                    dtSmallDateTime, dtChar, dtVarChar, dtBinary, dtVarBinary, dtImage, dtText, dtMoney, dtSmallMoney};
    // The cursor and table types are supported from 7.0 on but are missing from the lists of names
    // in the next test: a supported type is not necessarily one offered for a column.
    const TKLR_Datatype from7[] = {dtGUID, dtCursor, dtTable, dtNChar, dtNVarChar, dtNText};
    const TKLR_Datatype from8[] = {dtVariant, dtInt64};
    for (TVersion v : {vUnknown, vSQL6_5, vSQL7, vSQL8, vSQL9}) {
        SCOPED_TRACE(VersionName(v));
        TVersionedSchema s(v);
        // Types outside the three arrays and dtXML must be refused, so a newly supported type
        // fails here until it is listed.
        for (int t = 0; t < KLR_DATATYPE_COUNT; ++t) {
            const auto type = TKLR_Datatype(t);
            bool expected = std::find(std::begin(always), std::end(always), type) != std::end(always);
            // The comparisons rely on the enum growing with the version and on vUnknown being its
            // lowest value, which leaves a schema without a connection with the first array only.
            if (v >= vSQL7 && std::find(std::begin(from7), std::end(from7), type) != std::end(from7)) expected = true;
            if (v >= vSQL8 && std::find(std::begin(from8), std::end(from8), type) != std::end(from8)) expected = true;
            if (v >= vSQL9 && type == dtXML) expected = true;
            EXPECT_EQ(s.schema->SupportsDatatype(type), expected) << t;
        }
    }
}

TEST(MSSQLOptions, TypeAndDefaultListsOfEachVersion) {
    const QStringList base = {QStringLiteral("Binary"),   QStringLiteral("Bit"),        QStringLiteral("Char"),    QStringLiteral("DateTime"),
                              QStringLiteral("Decimal"),  QStringLiteral("Float"),      QStringLiteral("Image"),   QStringLiteral("Int"),
                              QStringLiteral("Money"),    QStringLiteral("Numeric"),    QStringLiteral("Real"),    QStringLiteral("SmallDateTime"),
                              QStringLiteral("SmallInt"), QStringLiteral("SmallMoney"), QStringLiteral("Text"),    QStringLiteral("TinyInt"),
                              QStringLiteral("VarBinary"), QStringLiteral("VarChar")};
    // The schema's lists are compared in their order, and that order ignores case: SQL_Variant
    // comes after SmallMoney. A case-sensitive sort would put it before SmallDateTime, since the
    // capital Q sorts ahead of the small m.
    const auto sorted = [](QStringList l) {
        l.sort(Qt::CaseInsensitive);
        return l;
    };
    const QStringList n7 = {QStringLiteral("NChar"), QStringLiteral("NText"), QStringLiteral("NVarChar"), QStringLiteral("Uniqueidentifier")};
    const QStringList n8 = {QStringLiteral("BigInt"), QStringLiteral("SQL_Variant")};
    // Two names for one type; both mean dtXML. They are added to the column list of 2005 alone, so
    // the domain lists of 2000 and 2005 are the same.
    const QStringList xml = {QStringLiteral("XML"), QStringLiteral("XML Document")};
    const QStringList defaults = {QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("CURRENT_USER"), QStringLiteral("GETDATE()"),
                                  QStringLiteral("HOST_ID()"), QStringLiteral("HOST_NAME()"), QStringLiteral("NULL"),
                                  QStringLiteral("SESSION_USER"), QStringLiteral("SYSTEM_USER"), QStringLiteral("USER_NAME()")};
    const struct {
        TVersion version;
        QStringList domain;   // dloDomainTypes: no Timestamp, no XML
        QStringList column;   // dloColumnTypes and dloRoutineParamTypes
        QStringList defaults;
    } cases[] = {
        {vSQL6_5, sorted(base), sorted(base + QStringList{QStringLiteral("Timestamp")}), sorted(defaults)},
        {vSQL7, sorted(base + n7), sorted(base + n7 + QStringList{QStringLiteral("Timestamp")}),
         sorted(defaults + QStringList{QStringLiteral("SUSER_SNAME()"), QStringLiteral("NEWID()")})},
        {vSQL8, sorted(base + n7 + n8), sorted(base + n7 + n8 + QStringList{QStringLiteral("Timestamp")}),
         sorted(defaults + QStringList{QStringLiteral("SUSER_SNAME()"), QStringLiteral("NEWID()"), QStringLiteral("GETUTCDATE()")})},
        {vSQL9, sorted(base + n7 + n8), sorted(base + n7 + n8 + xml + QStringList{QStringLiteral("Timestamp")}),
         sorted(defaults + QStringList{QStringLiteral("SUSER_SNAME()"), QStringLiteral("NEWID()"), QStringLiteral("GETUTCDATE()")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(VersionName(c.version));
        TVersionedSchema s(c.version);
        TMSSQLSchema* schema = s.schema.get();
        EXPECT_EQ(Lines(schema->GetDatatypeList(TKLR_DatatypeListOptions{dloDomainTypes})), c.domain);
        EXPECT_EQ(Lines(schema->GetDatatypeList(TKLR_DatatypeListOptions{dloColumnTypes})), c.column);
        EXPECT_EQ(Lines(schema->GetDatatypeList(TKLR_DatatypeListOptions{dloRoutineParamTypes})), c.column);
        // a domain's list wins over a column's in one set
        EXPECT_EQ(Lines(schema->GetDatatypeList(TKLR_DatatypeListOptions{dloColumnTypes, dloDomainTypes})), c.domain);
        // Neither the function result option nor an empty set of options selects a list, and Lines
        // lets a null list pass as an empty one.
        EXPECT_EQ(Lines(schema->GetDatatypeList(TKLR_DatatypeListOptions{dloFunctionResultTypes})), QStringList());
        EXPECT_EQ(Lines(schema->GetDatatypeList(TKLR_DatatypeListOptions())), QStringList());
        EXPECT_EQ(Lines(schema->GetDefaultList(TKLR_DefaultListOptions{dfloColumnDefaults})), c.defaults);
    }
}

TEST(MSSQLOptions, TypeNamesAndCatalogueCodes) {
    TVersionedSchema s(vSQL9);
    IKLR_Schema* schema = s.schema.get();
    // The empty names are expected answers: the schema has no name of its own for dtInt16 and
    // dtNVarChar and leaves them to the layer above it.
    const struct {
        TKLR_Datatype type;
        const char* display;
        const char* sql;
    } names[] = {{dtInt32, "Int", "INT"},       {dtWord8, "TinyInt", "TINYINT"},      {dtFloat32, "Real", "REAL"},
                 {dtDouble, "Float", "FLOAT"},  {dtVarBinary, "VarBinary", "VARBINARY"}, {dtInt16, "", ""}, {dtNVarChar, "", ""}};
    for (const auto& n : names) {
        EXPECT_EQ(s.schema->DatatypeString(n.type), QLatin1String(n.display)) << n.display;
        EXPECT_EQ(s.schema->DatatypeSQL(n.type), QLatin1String(n.sql)) << n.sql;
    }
    // the layer falls back to its own names where the schema gives none
    EXPECT_EQ(KLR_DatatypeSQL(dtInt16, schema), QStringLiteral("SMALLINT"));
    // Where the schema does have a name, that name comes first: dtDouble is written FLOAT.
    EXPECT_EQ(KLR_DatatypeSQL(dtDouble, schema), QStringLiteral("FLOAT"));
    // Reading ignores case but knows only the schema's own names. That is why smallint and integer
    // come back as dtUnknown here, while the layer's KLR_StringToDataType below still finds
    // dtInt32 for integer.
    const struct {
        const char* word;
        TKLR_Datatype type;
    } words[] = {{"int", dtInt32},       {"INT", dtInt32},   {"VarBinary", dtVarBinary}, {"tinyint", dtWord8}, {"float", dtDouble},
                 {"real", dtFloat32},    {"XML Document", dtXML}, {"integer", dtUnknown}, {"smallint", dtUnknown}};
    for (const auto& w : words) EXPECT_EQ(s.schema->StringToDatatype(QLatin1String(w.word)), w.type) << w.word;
    EXPECT_EQ(KLR_StringToDataType(QStringLiteral("integer"), schema), dtInt32);

    // The codes cannot be turned back into one number per type, since 231 and 256 both give
    // dtNVarChar. A code that is not known gives dtUnknown and raises nothing.
    const std::pair<int, TKLR_Datatype> codes[] = {{34, dtImage},  {35, dtText},        {36, dtGUID},     {48, dtWord8},    {52, dtInt16},
                                                   {56, dtInt32},  {58, dtSmallDateTime}, {59, dtFloat32}, {60, dtMoney},   {61, dtDateTime},
                                                   {62, dtDouble}, {98, dtVariant},     {99, dtNText},    {104, dtBit},     {106, dtDecimal},
                                                   {108, dtNumeric}, {122, dtSmallMoney}, {127, dtInt64}, {165, dtVarBinary}, {167, dtVarChar},
                                                   {173, dtBinary}, {175, dtChar},      {189, dtTimeStamp}, {231, dtNVarChar}, {239, dtNChar},
                                                   {241, dtXML},   {256, dtNVarChar},   {37, dtUnknown},  {0, dtUnknown}};
    for (const auto& [code, type] : codes) EXPECT_EQ(MSSQLTypeToDatatype(code), type) << code;
    // 6.5 needs its own mapping. Some codes agree, such as 34 for dtImage and 56 for dtInt32, but
    // 37 is dtVarBinary only here and 167 is dtVarChar only above. With the wrong function some
    // columns would look right and others would become dtUnknown.
    const std::pair<int, TKLR_Datatype> codes65[] = {{34, dtImage},  {35, dtText},    {37, dtVarBinary}, {39, dtVarChar}, {45, dtBinary},
                                                     {47, dtChar},   {48, dtWord8},   {50, dtBit},       {52, dtInt16},   {55, dtDecimal},
                                                     {56, dtInt32},  {58, dtSmallDateTime}, {59, dtFloat32}, {60, dtMoney}, {61, dtDateTime},
                                                     {62, dtDouble}, {63, dtNumeric}, {167, dtUnknown}, {36, dtUnknown}};
    for (const auto& [code, type] : codes65) EXPECT_EQ(MSSQL65TypeToDatatype(code), type) << code;
    // The letters are read in any case, and IF, TF and FN all become otStoredFunction, so which
    // kind of function it was cannot be told from the result.
    const std::pair<const char*, TKLR_ObjectType> synonyms[] = {{"U", otTable},          {"v", otView},           {"P", otStoredProcedure},
                                                                {"IF", otStoredFunction}, {"tf", otStoredFunction}, {"FN", otStoredFunction},
                                                                {"X", otUnknown},        {"", otUnknown}};
    for (const auto& [text, type] : synonyms) EXPECT_EQ(MSSynonymTypeToKLRObjectType(QLatin1String(text)), type) << text;
}

// ---------------------------------------------------------------------------------------------
// Names written and read back

TEST(MSSQLNames, PartsAreDelimitedWhereTheServerNeedsIt) {
    // No server is involved: the rules for delimiting work on a schema that was never connected.
    mstest::SchemaPtr held(new TMSSQLSchema);
    TMSSQLSchema& schema = *held;
    // A part stays bare when it begins with an ASCII letter, an underscore, # or @, goes on with
    // those, digits or $, and is no reserved word. So a$1#@_ is left alone while $x and 1abc are
    // quoted for their first character. Brackets in the input count as ordinary characters of the
    // name, not as delimiters. A name that is one double quote becomes four: the quote doubled,
    // plus the enclosing pair.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Orders", "Orders"},
        {"dbo.Order Details", "dbo.\"Order Details\""},
        {"1abc", "\"1abc\""},
        {"$x", "\"$x\""},
        {"_x", "_x"},
        {"#tmp", "#tmp"},
        {"@v", "@v"},
        {"a$1#@_", "a$1#@_"},
        // the first point parts the owner; the rest is one part
        {"a.b.c", "a.\"b.c\""},
        {"select", "\"select\""},
        {"dbo.select", "dbo.\"select\""},
        {"Zürich", "\"Zürich\""},
        {"a]b", "\"a]b\""},
        {"[a]", "\"[a]\""},
        // a double quote inside is doubled
        {"say\"hi", "\"say\"\"hi\""},
        {"dbo.a\"b", "dbo.\"a\"\"b\""},
        {"\"", "\"\"\"\""},
        {"", ""},
        {"my table", "\"my table\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(schema.GetObjectDelimitedName(QString::fromUtf8(c.name), false), QString::fromUtf8(c.expected)) << c.name;
    // 128 is the longest identifier from 7.0 on. With its owner the name has 4 + 128 = 132
    // characters and must still come back uncut and unquoted.
    const QString longest(128, QLatin1Char('n'));
    EXPECT_EQ(schema.GetObjectDelimitedName(longest, true), longest);
    EXPECT_EQ(schema.GetObjectDelimitedName(QStringLiteral("dbo.") + longest, false), QStringLiteral("dbo.") + longest);
}

TEST(MSSQLNames, OneEnclosingPairIsTakenOff) {
    // The opening and closing signs must belong together, and only the closing sign is undoubled
    // inside. [a]]b] loses its outer pair, which leaves a]]b, and then becomes a]b. A lone quote
    // or bracket cannot be both ends of a pair, so it stays.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"\"Order Details\"", "Order Details"},
        {"[Order Details]", "Order Details"},
        {"[\"x\"]", "\"x\""},
        {"\"[x]\"", "[x]"},
        {"[a]]b]", "a]b"},
        {"\"a\"\"b\"", "a\"b"},
        // inside brackets a double quote is a plain character, and the other way round
        {"[a\"\"b]", "a\"\"b"},
        {"\"a]]b\"", "a]]b"},
        {"[]", ""},
        {"\"\"", ""},
        // not enclosed: unchanged
        {"Orders", "Orders"},
        {"[Orders", "[Orders"},
        {"Orders]", "Orders]"},
        {"\"x]", "\"x]"},
        {"\"", "\""},
        {"[", "["},
        {"Zürich", "Zürich"},
    };
    for (const auto& c : cases) EXPECT_EQ(MSUnquoteName(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.name;
    // A null string breaks the precondition and raises, so a caller must deal with a missing name
    // before calling.
    EXPECT_THROW(MSUnquoteName(QString()), EAssertionFailed);
    // what the schema writes reads back
    mstest::SchemaPtr held(new TMSSQLSchema);
    TMSSQLSchema& schema = *held;
    // The names here have no point on purpose of the comparison: MSUnquoteName takes the pair off
    // a whole text, whereas the schema quotes the owner and the rest separately. For example
    // say"hi is written "say""hi" and reads back as say"hi.
    for (const char* name : {"say\"hi", "Order Details", "Zürich", "\"", "a]b"})
        EXPECT_EQ(MSUnquoteName(schema.GetObjectDelimitedName(QString::fromUtf8(name), false)), QString::fromUtf8(name)) << name;
}

// ---------------------------------------------------------------------------------------------
// Factory, kinds

TEST(MSSQLFactory, KindsWithoutAClassAreRefusedWithTheFactorysMessages) {
    mstest::SchemaPtr held(new TMSSQLSchema);
    TMSSQLSchema& schema = *held;
    IKLR_SchemaObjectFactory* factory = schema.GetSchemaObjectFactory();
    // Returns the text of the exception, or a marker that equals no expected message, so a call
    // that raises nothing fails the comparison. Exceptions of other types are not caught and fail
    // the test by themselves.
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("(nothing raised)");
    };
    for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
        // Kinds with a row in the schema's class table are skipped. Adding a class there takes its
        // kind out of this test without a change here.
        if (TMSSQLSchema::SchemaObjectClasses().end() !=
            std::find_if(TMSSQLSchema::SchemaObjectClasses().begin(), TMSSQLSchema::SchemaObjectClasses().end(),
                         [t](const auto& row) { return row.Kind == TKLR_ObjectType(t); }))
            continue;
        EXPECT_EQ(message([&] { factory->CreateSchemaObject(TKLR_ObjectType(t)); }),
                  QStringLiteral("TMSSQLSchema.CreateSchemaObject not implemented for this object type."))
            << t;
    }
    EXPECT_EQ(message([&] { factory->CreateObject(otTable); }), QStringLiteral("TMSSQLSchema.CreateObject not implemented for this object type."));
    // An unknown constraint type is not refused by an exception like the calls above but by a null
    // result, which the caller has to check.
    EXPECT_EQ(factory->CreateConstraintObject(ctUnknown), nullptr);
}

TEST(MSSQLKinds, SingularAndPluralNames) {
    mstest::SchemaPtr held(new TMSSQLSchema);
    TMSSQLSchema& schema = *held;
    // Names exist for far more kinds than any version supports, otJavaSource for one. Some kinds
    // have no text at all, and otSchema has no plural. The text does not identify the kind either:
    // Assembly and Schema each stand for two of them.
    const struct {
        TKLR_ObjectType type;
        const char* singular;
        const char* plural;
    } cases[] = {
        {otUnknown, "UNKNOWN", "UNKNOWN"},
        {otAlias, "Synonym", "Synonyms"},
        {otTable, "Table", "Tables"},
        {otView, "View", "Views"},
        {otRelation, "Relation", "Relations"},
        {otIndex, "Index", "Indices"},
        {otDomain, "User Defined Data-type", "User Defined Data-types"},
        {otTrigger, "Trigger", "Triggers"},
        {otStoredProcedure, "Stored Procedure", "Stored Procedures"},
        {otStoredFunction, "User Defined Function", "User Defined Functions"},
        {otRole, "Role", "Roles"},
        {otSequence, "", ""},
        {otGroup, "Group", "Groups"},
        {otUser, "User", "Users"},
        {otConstraint, "Constraint", "Constraints"},
        {otException, "Exception", "Exceptions"},
        {otComputedField, "Computed Field", "Computed Fields"},
        {otExternalFunction, "Extended Stored Procedure", "Extended Stored Procedures"},
        {otBLOBFilter, "BLOB Filter", "BLOB Filters"},
        {otDataFile, "Data File", "Data Files"},
        {otColumn, "Column", "Columns"},
        {otDependency, "", ""},
        {otRoutineParameter, "Parameter", "Parameters"},
        {otStoredModule, "", ""},
        {otServerUser, "Login", "Logins"},
        {otServerRole, "Server Role", "Server Roles"},
        {otDefault, "Default", "Defaults"},
        {otRule, "Rule", "Rules"},
        {otSchema, "Schema", ""},
        {otStoredModuleBody, "Body", "Bodies"},
        {otStoredModuleHeader, "Header", "Headers"},
        {otConstant, "Constant", "Constants"},
        {otVariable, "Variable", "Variables"},
        {otType, "Type", "Types"},
        {otRecord, "Record", "Records"},
        {otLibrary, "Library", "Libraries"},
        {otJavaSource, "Java Source", "Java Sources"},
        {otXMLSchemaCollection, "XML Schema Collection", "XML Schema Collections"},
        {otXMLSchema, "XML Schema", "XML Schemas"},
        {otSchemaTrigger, "Schema Trigger", "Schema Triggers"},
        {otSchemaDotNetAssembly, "Assembly", "Assemblies"},
        {otDatabaseTrigger, "Database Trigger", "Database Triggers"},
        {otDatabaseDotNetAssembly, "Assembly", "Assemblies"},
        {otDatabaseSchema, "Schema", "Schemas"},
        {otLogFile, "Log File", "Log Files"},
        {otShadowFile, "Shadow File", "Shadow Files"},
        {otDirectory, "Directory", "Directories"},
    };
    // Ties the table to the enum: a kind added there without a row here stops the test before any
    // name is compared.
    ASSERT_EQ(std::size(cases), size_t(KLR_OBJECT_TYPE_COUNT));
    for (const auto& c : cases) {
        EXPECT_EQ(schema.ObjectTypeToString(c.type, false), QLatin1String(c.singular)) << int(c.type);
        EXPECT_EQ(schema.ObjectTypeToString(c.type, true), QLatin1String(c.plural)) << int(c.type);
    }
}
