// InterBase data type definitions, character sets and collations, domains, columns and the
// statements that alter columns, without a server (the collation lists over the replay library).
#include <gtest/gtest.h>

#include "IBTestSupport.h"
#include "IBTypesSupport.h"
#include "uIBSCharacterSet.h"
#include "uIBSCollation.h"
#include "uKLR_DBExceptions.h"

using namespace ibtypes;

namespace {

// Runs f and hands back the message of the Exception it throws. When f returns normally the result
// is a fixed placeholder text, so a comparison with the expected message fails and shows what
// happened. An exception of another type is not caught here and ends the test.
QString Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

// ---------------------------------------------------------------------------------------------
// Field types

TEST(IBSFieldDef, IntToDataTypeMapsEveryFieldTypeAndSubType) {
    auto s = Schema(v75, d3, ods112, false);
    // One row for each field type number; bySub is indexed by the sub type 0 to 3. Row 8 therefore
    // reads: sub type 0 is dtInt32, 1 is dtNumeric, 2 is dtDecimal and 3 is dtUnknown, while a
    // type such as 37 gives the same answer for all four.
    struct Case {
        int type;
        TKLR_Datatype bySub[4];
    };
    const Case cases[] = {
        {7, {dtInt16, dtNumeric, dtDecimal, dtUnknown}},   {8, {dtInt32, dtNumeric, dtDecimal, dtUnknown}},
        {10, {dtFloat32, dtFloat32, dtFloat32, dtFloat32}}, {12, {dtDate, dtDate, dtDate, dtDate}},
        {13, {dtTime, dtTime, dtTime, dtTime}},             {14, {dtChar, dtChar, dtChar, dtChar}},
        {16, {dtInt64, dtNumeric, dtDecimal, dtUnknown}},   {17, {dtBoolean, dtBoolean, dtBoolean, dtBoolean}},
        {27, {dtDouble, dtNumeric, dtDecimal, dtUnknown}},  {35, {dtDateTime, dtDateTime, dtDateTime, dtDateTime}},
        {37, {dtVarChar, dtVarChar, dtVarChar, dtVarChar}}, {40, {dtCString, dtCString, dtCString, dtCString}},
        {261, {dtBLOB, dtBLOB, dtBLOB, dtBLOB}},
    };
    // Thirteen rows with four sub types make 52 checks. The streamed type/sub pair, such as 16/2,
    // tells which one failed, since they all share a single line.
    for (const Case& c : cases)
        for (int sub = 0; sub < 4; ++sub) EXPECT_EQ(IntToDataType(s.get(), c.type, sub), c.bySub[sub]) << c.type << "/" << sub;

    // Type 35 by version and dialect
    const std::tuple<TVersion, TDialect, TKLR_Datatype> ts[] = {
        {v4, d1, dtDate},     {v4, d3, dtDate},         {v5, d1, dtDate},         {v5, d3, dtDate},
        {v6, d1, dtDate},     {v6, d3, dtDateTime},     {v7, d1, dtDate},         {v7, d3, dtDateTime},
        {v6_5, d1, dtDateTime}, {v71, d1, dtDateTime},  {v75, d1, dtDateTime},    {vUnknown, d1, dtDateTime},
        {v71, d3, dtDateTime},
    };
    // No single version threshold reproduces this table: in dialect 1 type 35 is dtDateTime for
    // v6_5 but dtDate for both v6 and v7. In dialect 3 it is dtDate for v4 and v5 and dtDateTime
    // for the later versions listed. An unknown version is treated like the newer ones.
    for (const auto& [version, dialect, expected] : ts) {
        auto v = Schema(version, dialect);
        EXPECT_EQ(IntToDataType(v.get(), 35, 0), expected) << int(version) << "/" << int(dialect);
    }

    // Firebird's BOOLEAN only with the Firebird flag; unknown numbers raise with the number
    auto fb = Schema(v75, d3, ods112, true);
    EXPECT_EQ(IntToDataType(fb.get(), 23, 0), dtBoolean);
    // The same number 23 that the Firebird schema accepts raises for the plain schema, so the flag
    // and not the version decides: both schemas are otherwise built alike.
    EXPECT_EQ(Raised([&] { IntToDataType(s.get(), 23, 0); }), QStringLiteral("Unknown datatype: 23"));
    EXPECT_EQ(Raised([&] { IntToDataType(s.get(), 0, 0); }), QStringLiteral("Unknown datatype: 0"));
    // The sub type 1 passed here does not appear in the message, which carries the field type
    // alone.
    EXPECT_EQ(Raised([&] { IntToDataType(fb.get(), 9, 1); }), QStringLiteral("Unknown datatype: 9"));
}

TEST(IBSFieldDef, TypeRulesSayWhatEachDatatypeTakes) {
    for (TKLR_Datatype t : {dtChar, dtVarChar, dtBLOB}) EXPECT_TRUE(SupportsCharacterSet(t));
    // dtCString has a length, as checked below, but takes no character set, so one rule cannot be
    // derived from the other.
    for (TKLR_Datatype t : {dtCString, dtInt32, dtNumeric}) EXPECT_FALSE(SupportsCharacterSet(t));
    EXPECT_TRUE(SupportsCollation(dtVarChar));
    // A BLOB takes a character set but no collation, which is why the two questions are separate
    // functions.
    EXPECT_FALSE(SupportsCollation(dtBLOB));
    for (TKLR_Datatype t : {dtDecimal, dtNumeric, dtChar, dtVarChar, dtCString, dtBLOB}) EXPECT_TRUE(SupportsLength(t));
    EXPECT_FALSE(SupportsLength(dtInt32));
    EXPECT_TRUE(SupportsScale(dtDecimal));
    // dtInt64 as a datatype has no scale of its own; a scaled 64-bit integer has to be held as
    // dtNumeric or dtDecimal.
    EXPECT_FALSE(SupportsScale(dtInt64));
}

// ---------------------------------------------------------------------------------------------
// Definitions (through columns, which are definitions of their own)

TEST(IBSFieldDef, NumericsStoredAsIntegersKeepTheirStorageAndSize) {
    auto s = Schema(v6, d1);
    TTableDouble t(s.get(), QStringLiteral("T"));
    // Dialect 1 NUMERIC(9,2): field type 8, sub type 0, scale 2; in either order of loading
    for (bool scaleFirst : {false, true}) {
        // A field that was just constructed counts as still loading, so its attributes can be
        // filled in without a call to Loading(). Loaded() then ends that phase and fixes the
        // baseline for later changes.
        TIBSField f;
        f.SetRelation(&t);
        f.SetName(QStringLiteral("AMOUNT"));
        if (scaleFirst) f.SetScale(QStringLiteral("2"));
        // Sub type 0 says nothing about NUMERIC, so the type number alone means a 32-bit integer.
        // It is the scale of 2 that turns the column into dtNumeric, and the catalogue may deliver
        // the scale before or after the type.
        f.SetDatatype(IntToDataType(s.get(), 8, 0));
        if (!scaleFirst) f.SetScale(QStringLiteral("2"));
        f.SetSubtype(QStringLiteral("0"));
        f.Loaded();
        EXPECT_EQ(f.GetDatatype(), dtNumeric) << scaleFirst;
        // The storage type remembers the integer behind the NUMERIC. The length 9 was not set by
        // the test either: it is supplied for a scaled 32-bit integer.
        EXPECT_EQ(f.GetStorageDatatype(), dtInt32);
        EXPECT_EQ(f.GetLength(), QStringLiteral("9"));
        EXPECT_EQ(f.GetScale(), QStringLiteral("2"));
        EXPECT_EQ(f.GetDataTypeStringFull(), QStringLiteral("Numeric(9, 2)"));
    }

    // Field type 8 sub type 1: the catalogue length, unless dialect 3 with a precision
    for (TDialect dialect : {d1, d3}) {
        auto sd = Schema(v75, dialect);
        TTableDouble td(sd.get(), QStringLiteral("T"));
        TIBSField f;
        f.SetRelation(&td);
        f.SetName(QStringLiteral("P"));
        // With sub type 1 the mapping already yields dtNumeric, so unlike the case above no
        // integer storage type is kept.
        f.SetDatatype(IntToDataType(sd.get(), 8, 1));
        f.SetLength(QStringLiteral("4"));
        f.SetPrecision(QStringLiteral("7"));
        f.Loaded();
        // Length 4 and precision 7 differ on purpose, to show which one is used: dialect 1 reports
        // the 4 and dialect 3 the 7.
        EXPECT_EQ(f.GetStorageDatatype(), dtNumeric);
        EXPECT_EQ(f.GetLength(), dialect == d3 ? QStringLiteral("7") : QStringLiteral("4"));
    }

    // 64-bit integer: NUMERIC of 18 digits, scale 0
    auto big = Column(t, QStringLiteral("BIG"), dtInt64);
    // Asking for dtInt64 does not read back as dtInt64: the definition becomes dtNumeric with 18
    // digits and scale 0, although neither was passed in.
    EXPECT_EQ(big->GetDatatype(), dtNumeric);
    EXPECT_EQ(big->GetLength(), QStringLiteral("18"));
    EXPECT_EQ(big->GetScale(), QStringLiteral("0"));

    // TIMESTAMP is the datetime type
    auto ts = Column(t, QStringLiteral("TS"), dtTimeStamp);
    EXPECT_EQ(ts->GetDatatype(), dtDateTime);
    EXPECT_EQ(ts->GetDataTypeString(), QStringLiteral("TimeStamp"));
}

TEST(IBSFieldDef, FullTypeTextsAndArrayDimensions) {
    auto s = Schema();
    TTableDouble t(s.get(), QStringLiteral("T"));
    EXPECT_EQ(Column(t, QStringLiteral("A"), dtVarChar, QStringLiteral("20"))->GetDataTypeStringFull(), QStringLiteral("VarChar(20)"));
    EXPECT_EQ(Column(t, QStringLiteral("B"), dtNumeric, QStringLiteral("15"), QStringLiteral("2"))->GetDataTypeStringFull(),
              QStringLiteral("Numeric(15, 2)"));
    // The number in parentheses after BLOB is the third argument of Column, the same one that
    // gives the length of a VARCHAR.
    EXPECT_EQ(Column(t, QStringLiteral("C"), dtBLOB, QStringLiteral("80"))->GetDataTypeStringFull(), QStringLiteral("BLOB(80)"));
    auto arr = Column(t, QStringLiteral("D"), dtInt32);
    arr->Loading();
    // The arguments are the lower and the upper bound, and the text puts the dimensions in front
    // of the element type.
    arr->AddArrayDimension(0, 5);
    arr->Loaded();
    EXPECT_EQ(arr->GetDataTypeStringFull(), QStringLiteral("array[0:5] of Integer"));

    TIBSField dims;
    // A lower bound of 1 is what SQL assumes, so (1, 10) is written as 10, while (0, 5) has to be
    // written as 0:5. Dimensions keep the order in which they were added, and the SQL form differs
    // just by its square brackets.
    dims.AddArrayDimension(1, 10);
    dims.AddArrayDimension(0, 5);
    EXPECT_EQ(dims.GetArrayDefinition(), QStringLiteral("10, 0:5"));
    EXPECT_EQ(dims.GetSQLArrayDefinition(), QStringLiteral("[10, 0:5]"));
}

TEST(IBSFieldDef, DefaultsAreUnquotedOnlyWhenOneCompleteLiteral) {
    // Outer quotes go, and doubled ones become single, when the text from first to last character
    // is one literal. In 'a'b' the middle quote would end the literal early, and in ''' the last
    // two quotes form a pair and leave nothing to close it, so both stay untouched. Four quotes
    // are a literal holding one quote. The empty literal '' is kept as it is, because an empty
    // text stands for having no default.
    const std::pair<const char*, const char*> cases[] = {
        {"'It''s'", "It's"}, {"''", "''"}, {"'abc'", "abc"}, {"It's", "It's"}, {"'a'b'", "'a'b'"},
        {"5", "5"},          {"'x", "'x"}, {"'''", "'''"},   {"''''", "'"},    {"'Grüße'", "Grüße"},
    };
    for (const auto& [given, held] : cases) {
        TIBSField f;
        f.SetDefault(QString::fromUtf8(given));
        EXPECT_EQ(f.GetDefault(), QString::fromUtf8(held)) << given;
        // While a field is loading, SetDefault moves the old default along with the new one, so a
        // value read from the catalogue does not look like a change.
        EXPECT_EQ(f.GetOldDefault(), QString::fromUtf8(held)) << "set while loading";
    }
}

TEST(IBSFieldDef, FindingsBeforeSaving) {
    auto s = Schema();
    TTableDouble t(s.get(), QStringLiteral("T"));
    // Flattens the findings to one text each, a severity letter, a bar and the message. M, W and E
    // are used below, and comparing whole lists also proves that no further finding was reported.
    auto messages = [](TIBSField& f) { return ibtest::MessageLines(f.SaveMessages()); };

    TIBSField fresh;
    // New() is what allows the character set to be assigned below without Loading(); an existing
    // field would refuse it.
    fresh.New();
    fresh.SetRelation(&t);
    fresh.SetName(QStringLiteral("NAME"));
    fresh.SetDatatype(dtVarChar);
    fresh.SetLength(QStringLiteral("20"));
    fresh.SetCharacterSet(QStringLiteral("ISO8859_1"));
    t.New = true;  // a new table: no fill-value warning
    EXPECT_EQ(messages(fresh), QStringList{QStringLiteral("M|Column NAME has a characterset, but no collation.")});

    auto existing = Column(t, QStringLiteral("OLD"), dtVarChar, QStringLiteral("20"));
    existing->Loading();
    // The same combination as in the column above, a character set without a collation, but on a
    // column that already exists. The finding is reserved for new definitions, so the list is
    // empty.
    existing->SetCharacterSet(QStringLiteral("ISO8859_1"));
    existing->Loaded();
    EXPECT_EQ(messages(*existing), QStringList{});

    auto nn = Column(t, QStringLiteral("N"), dtInt32);
    nn->Loading();
    nn->SetNotNULL(true);
    // The default is recognized as NULL although it is written in lower case. The contradiction is
    // reported for an existing column too, not just for a new one.
    nn->SetDefault(QStringLiteral("null"));
    nn->Loaded();
    EXPECT_EQ(messages(*nn), QStringList{QStringLiteral("E|Column N is defined NOT NULL, but has a default of NULL.")});

    auto blob = Column(t, QStringLiteral("B"), dtBLOB, QStringLiteral("80"));
    EXPECT_EQ(messages(*blob), QStringList{QStringLiteral("W|Column B has no subtype.")});
}

TEST(IBSFieldDef, ExistingDefinitionsRefuseFixedAttributes) {
    auto s = Schema();
    TTableDouble t(s.get(), QStringLiteral("T"));
    auto f = Column(t, QStringLiteral("NAME"), dtVarChar, QStringLiteral("20"));
    // The two-argument form of arg() fills in the attribute and the object name in one pass. The
    // attribute names are those of the messages, for example Characterset in one word.
    const QString fmt = QStringLiteral("Cannot modify attribute \"%1\" on non-loading, non-new object \"%2\".");
    EXPECT_EQ(Raised([&] { f->SetCharacterSet(QStringLiteral("WIN1252")); }), fmt.arg("Characterset", "NAME"));
    EXPECT_EQ(Raised([&] { f->SetCollation(QStringLiteral("PXW_INTL")); }), fmt.arg("Collation", "NAME"));
    EXPECT_EQ(Raised([&] { f->SetArrayDefinition(QStringLiteral("5")); }), fmt.arg("Array Definition", "NAME"));
    // A refused setter must raise before it stores anything, so the values are still empty after
    // the exceptions.
    EXPECT_EQ(f->GetCharacterSet(), QString());
    EXPECT_EQ(f->GetArrayDefinition(), QString());
    // A column's NOT NULL can change; a domain's cannot
    f->SetNotNULL(true);
    EXPECT_TRUE(f->GetNotNULL());
    auto d = Domain(s.get(), QStringLiteral("D_INT"), dtInt32);
    EXPECT_EQ(Raised([&] { d->SetNotNULL(true); }), fmt.arg("Not NULL", "D_INT"));
    EXPECT_FALSE(d->GetNotNULL());
}

TEST(IBSFieldDef, AStoredDatatypeTheSchemaDoesNotSupportFailsAnAssertion) {
    // The low ODS is what makes dtBoolean unsupported here; server version and dialect are the
    // ones used with Boolean elsewhere.
    auto s = Schema(v75, d3, ods10);
    TTableDouble t(s.get(), QStringLiteral("T"));
    auto f = Column(t, QStringLiteral("FLAG"), dtBoolean);
    // Building the column with the unsupported type goes through. The check comes when the type
    // text is asked for, and it names the field.
    const QString msg = Raised([&] { f->GetDataTypeString(); });
    EXPECT_TRUE(msg.contains(QStringLiteral("Internal error: unsupported datatype stored in field \"FLAG\""))) << msg.toStdString();
    // Support is judged against the schema's current ODS at the time of the call, so the same
    // field object answers once the ODS is raised, without being loaded again.
    s->ODS = ods11;
    EXPECT_EQ(f->GetDataTypeString(), QStringLiteral("Boolean"));
}

// ---------------------------------------------------------------------------------------------
// Character sets and collations

struct CatalogueReplay : ibtest::ReplayDatabase {
    CatalogueReplay() : ReplayDatabase(QStringLiteral("WI-V6.3.1.1 Firebird 3.0")) {
        // The character set names carry trailing blanks, as fixed-width CHAR columns deliver them.
        // The tests below expect and look up names without blanks, so reading the list has to trim
        // them.
        klrreplay::ResultSet cs;
        cs.Columns = {{QStringLiteral("RDB$CHARACTER_SET_NAME"), ftString, 31, 0},
                      {QStringLiteral("RDB$CHARACTER_SET_ID"), ftInteger, 0, 0},
                      {QStringLiteral("RDB$DEFAULT_COLLATE_NAME"), ftString, 31, 0}};
        cs.Rows = {{QStringLiteral("ISO8859_1                      "), 21, QStringLiteral("ISO8859_1                      ")},
                   {QStringLiteral("NONE                           "), 0, QStringLiteral("NONE                           ")},
                   {QStringLiteral("UTF8                           "), 4, QStringLiteral("UTF8                           ")}};
        // The recorded answer belongs to this statement text. Whoever changes the query in the
        // character set list has to change the text here as well.
        replay->OnSql(QStringLiteral("select rdb$character_set_name, rdb$character_set_id, rdb$default_collate_name from "
                                     "rdb$character_sets order by rdb$character_set_name"),
                      cs);
        klrreplay::ResultSet co;
        co.Columns = {{QStringLiteral("RDB$CHARACTER_SET_ID"), ftInteger, 0, 0},
                      {QStringLiteral("RDB$COLLATION_ID"), ftInteger, 0, 0},
                      {QStringLiteral("RDB$COLLATION_NAME"), ftString, 31, 0}};
        // Collation numbers are unique within one character set only: 0 and 1 occur under both 21
        // and 4. A collation is therefore identified by the pair of numbers. No row has character
        // set 0, which leaves NONE without collations.
        co.Rows = {{21, 1, QStringLiteral("DA_DA")}, {21, 2, QStringLiteral("DE_DE")}, {21, 0, QStringLiteral("ISO8859_1")},
                   {21, 14, QStringLiteral("PT_PT")}, {4, 0, QStringLiteral("UTF8")}, {4, 1, QStringLiteral("UCS_BASIC")}};
        replay->OnSql(QStringLiteral("select rdb$character_set_id, rdb$collation_id, rdb$collation_name from rdb$collations "
                                     "order by rdb$collation_name"),
                      co);
    }
};

TEST(IBSCharacterSets, ListsFindCharacterSetsAndTheirCollations) {
    // The replay database is declared before the schema, so it is destroyed after it and the raw
    // connection pointer given to the schema stays valid for the schema's whole life.
    CatalogueReplay r;
    SchemaPtr s(new TIBSDatabase);
    s->SetConnection(r.connection.get());
    auto* list = dynamic_cast<TIBSCharacterSetList*>(s->GetCharactersets());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(s->GetCharactersets(), list) << "read once";
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->GetSchema(), s.get());
    EXPECT_EQ(list->Get(0)->GetName(), QStringLiteral("ISO8859_1"));
    IKLR_Characterset* utf8 = list->CharacterSetByID(4);
    ASSERT_NE(utf8, nullptr);
    EXPECT_EQ(utf8->GetName(), QStringLiteral("UTF8"));
    EXPECT_EQ(utf8->GetDefaultCollation(), QStringLiteral("UTF8"));
    // An unknown number is answered with a null pointer and not with an exception, so callers have
    // to test the result.
    EXPECT_EQ(list->CharacterSetByID(99), nullptr);

    auto names = [](TKLR_InterfaceList* l) {
        QStringList out;
        for (int i = 0; i < l->Count(); ++i) out << l->Get(i)->GetName();
        return out;
    };
    // The returned list is a new object that belongs to the caller, hence the unique_ptr, whereas
    // the character set list itself is fetched from the schema and never freed here.
    std::unique_ptr<TKLR_InterfaceList> iso(list->CollationsByCharacterSet(QStringLiteral("ISO8859_1")));
    ASSERT_NE(iso, nullptr);
    EXPECT_EQ(names(iso.get()), (QStringList{"DA_DA", "DE_DE", "ISO8859_1", "PT_PT"}));
    std::unique_ptr<TKLR_InterfaceList> none(list->CollationsByCharacterSet(QStringLiteral("NONE")));
    ASSERT_NE(none, nullptr) << "NONE has no collations here: an empty list, not nil";
    EXPECT_EQ(none->Count(), 0);
    // Null means that the character set is unknown, an empty list that it is known but has no
    // collations. Callers that merge the two cases lose that difference.
    EXPECT_EQ(list->CollationsByCharacterSet(QStringLiteral("KOI8R")), nullptr);
    EXPECT_EQ(list->CollationsByCharacterSet(QStringLiteral("utf8")), nullptr) << "exact names";
    // The cast selects the overload that takes a character set object instead of a name. That
    // overload raises on null, while an unknown name quietly gives null.
    EXPECT_TRUE(Raised([&] { list->CollationsByCharacterSet(static_cast<IKLR_Characterset*>(nullptr)); })
                    .contains(QStringLiteral("No CharacterSet assigned in TIBSCharacterSetList.CollationsByCharacterSet")));

    IKLR_IBCollation* de = s->Collation(21, 2);
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(de->GetName(), QStringLiteral("DE_DE"));
    EXPECT_EQ(de->GetCharacterSetID(), 21);
    // Both halves of the pair must match: 21 exists but has no collation 3, and 77 is no character
    // set at all. Either way the answer is null.
    EXPECT_EQ(s->Collation(21, 3), nullptr);
    EXPECT_EQ(s->Collation(77, 0), nullptr);
    EXPECT_EQ(s->Collation(4, 1)->GetName(), QStringLiteral("UCS_BASIC"));
}

// ---------------------------------------------------------------------------------------------
// Domains

TEST(IBSDomain, CreateDomainLines) {
    auto s = Schema();
    // Creates the same ISO8859_1 domain under different schema defaults. The character set is
    // assigned between Loading() and Loaded() because an existing domain refuses that change.
    auto vc = [&](const QString& defaultCharset) {
        s->SetDefaultCharacterset(defaultCharset);
        auto d = Domain(s.get(), QStringLiteral("D_NAME"), dtVarChar, QStringLiteral("30"));
        d->Loading();
        d->SetCharacterSet(QStringLiteral("ISO8859_1"));
        d->Loaded();
        return d->GetCreateSQL();
    };
    // CHARACTER SET is left out when it equals the default of the schema and written when it
    // differs, so the script depends on SetDefaultCharacterset having been called first.
    EXPECT_EQ(vc(QStringLiteral("ISO8859_1")), QStringLiteral("CREATE DOMAIN D_NAME AS \r\n VARCHAR(30)\r\n"));
    EXPECT_EQ(vc(QStringLiteral("NONE")), QStringLiteral("CREATE DOMAIN D_NAME AS \r\n VARCHAR(30) CHARACTER SET ISO8859_1\r\n"));
    s->SetDefaultCharacterset(QStringLiteral("UTF8"));

    // The third member is the exact text of the line, including the leading blank that some forms
    // have. For a date, NOW and 2004-01-01 are quoted as literals, while CURRENT_DATE and NULL
    // stay bare. The text 'It''s' is held as It's and has to get its quotes and the doubled
    // apostrophe back, whereas USER stays a keyword.
    const std::tuple<TKLR_Datatype, const char*, const char*> defaults[] = {
        {dtDate, "NOW", "DEFAULT 'NOW'"},
        {dtDate, "CURRENT_DATE", " DEFAULT CURRENT_DATE"},
        {dtDate, "NULL", " DEFAULT NULL"},
        {dtDate, "2004-01-01", "DEFAULT '2004-01-01'"},
        {dtVarChar, "'It''s'", " DEFAULT 'It''s'"},
        {dtVarChar, "''", " DEFAULT ''"},
        {dtVarChar, "USER", " DEFAULT USER"},
        {dtInt32, "0", " DEFAULT 0"},
    };
    for (const auto& [type, def, line] : defaults) {
        auto d = Domain(s.get(), QStringLiteral("D"), type, type == dtVarChar ? QStringLiteral("10") : QString());
        d->Loading();
        d->SetDefault(QString::fromUtf8(def));
        d->Loaded();
        const QStringList lines = d->GetCreateSQL().split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.at(2), QString::fromUtf8(line)) << def;
    }

    // The lower-case name has to be delimited in both CREATE and DROP, since an undelimited name
    // would be folded to upper case by the server. The clauses follow in the order type, NOT NULL,
    // CHECK, COLLATE, whatever the order of the setters.
    auto full = Domain(s.get(), QStringLiteral("d_code"), dtChar, QStringLiteral("3"));
    full->Loading();
    full->SetNotNULL(true);
    full->SetCheckConstraint(QStringLiteral("CHECK (VALUE > 'A')"));
    full->SetCharacterSet(QStringLiteral("WIN1252"));
    full->SetCollation(QStringLiteral("PXW_INTL"));
    full->Loaded();
    EXPECT_EQ(full->GetCreateSQL(), QStringLiteral("CREATE DOMAIN \"d_code\" AS \r\n CHAR(3) CHARACTER SET WIN1252\r\n NOT NULL\r\n"
                                                   " CHECK (VALUE > 'A')\r\n COLLATE PXW_INTL"));
    EXPECT_EQ(full->GetDropSQL(), QStringLiteral("DROP DOMAIN \"d_code\""));
}

TEST(IBSDomain, TypeDescriptions) {
    auto s = Schema();
    EXPECT_EQ(Domain(s.get(), QStringLiteral("A"), dtVarChar, QStringLiteral("20"))->GetDataTypeDescription(), QStringLiteral("VARCHAR(20)"));
    auto num = Domain(s.get(), QStringLiteral("B"), dtNumeric);
    num->Loading();
    num->SetLength(QStringLiteral("15"));
    num->SetScale(QStringLiteral("2"));
    num->Loaded();
    // This SQL form has upper-case type names and no blank after the comma, unlike the display
    // text Numeric(15, 2) of GetDataTypeStringFull.
    EXPECT_EQ(num->GetDataTypeDescription(), QStringLiteral("NUMERIC(15,2)"));
    auto blob = Domain(s.get(), QStringLiteral("C"), dtBLOB);
    blob->Loading();
    blob->SetSubtype(QStringLiteral("1"));
    blob->SetSegmentLength(80);
    blob->Loaded();
    EXPECT_EQ(blob->GetDataTypeDescription(), QStringLiteral("BLOB SUB_TYPE 1 SEGMENT SIZE 80"));
    EXPECT_EQ(blob->GetSegmentLength(), -1);
    auto arr = Domain(s.get(), QStringLiteral("D"), dtInt32);
    // An array dimension may be added to a finished domain without Loading(). The lower bound 0 is
    // spelled out, as it is for columns.
    arr->AddArrayDimension(0, 5);
    EXPECT_EQ(arr->GetDataTypeDescription(), QStringLiteral("INTEGER[0:5]"));
}

TEST(IBSDomain, CheckConstraintsAreHeldWithoutTheirKeyword) {
    // What is held is the bare condition: an optional leading word constraint, the word CHECK and
    // the one pair of parentheses around the whole are taken off. Parentheses inside, as in IN
    // (1,2), must survive, and text without the keyword is kept as given.
    const std::pair<const char*, const char*> cases[] = {
        {"CHECK(VALUE IN (1,2))", "VALUE IN (1,2)"},
        {"CHECK (VALUE > 0)", "VALUE > 0"},
        {"  constraint CHECK (VALUE > 0) ", "VALUE > 0"},
        {"VALUE > 0", "VALUE > 0"},
    };
    for (const auto& [given, held] : cases) {
        TIBSDomain d;
        d.SetCheckConstraint(QString::fromLatin1(given));
        EXPECT_EQ(d.GetCheckConstraint(), QString::fromLatin1(held)) << given;
    }
}

TEST(IBSDomain, AlterDomainClauses) {
    auto s = Schema();
    auto d = Domain(s.get(), QStringLiteral("D"), dtInt32);
    d->Loading();
    // Set while loading, these two values become the baseline against which the later calls decide
    // what has changed.
    d->SetDefault(QStringLiteral("0"));
    d->SetCheckConstraint(QStringLiteral("CHECK (VALUE > 0)"));
    d->Loaded();
    d->SetDescription(QStringLiteral("described"));
    // The description was changed just before, yet no statement comes out, so it does not count as
    // an alteration of the domain in this mode.
    EXPECT_EQ(d->ExtractDDL({meoModified})->Count(), 0) << "an unchanged default is not written again";
    d->SetDefault(QStringLiteral("0"));
    EXPECT_EQ(d->GetAlterSQL(), QString()) << "nor the same text given again";
    d->SetCheckConstraint(QStringLiteral("VALUE > 1"));
    // A domain has a single check constraint, so replacing it takes two statements and the DROP
    // must come before the ADD. With meoScript in the options each statement also gets its closing
    // semicolon.
    TDDLList* ddl = d->ExtractDDL({meoModified, meoScript});
    EXPECT_EQ(Statements(ddl), (QStringList{QStringLiteral("ALTER DOMAIN D DROP CONSTRAINT;"),
                                            QStringLiteral("ALTER DOMAIN D ADD CONSTRAINT CHECK (VALUE > 1);")}));
    d->SetDefault(QStringLiteral("1"));
    // GetAlterSQL returns the second statement alone: the new default and the new constraint share
    // one ALTER DOMAIN. The preceding DROP of the old constraint is found in the ExtractDDL list
    // and not in this text.
    EXPECT_EQ(d->GetAlterSQL(), QStringLiteral("ALTER DOMAIN D SET DEFAULT 1 ADD CONSTRAINT CHECK (VALUE > 1)"));
    // The list obtained earlier is still readable after further changes to the domain, and the
    // test does not free it.
    EXPECT_EQ(Titles(ddl), (QStringList{QStringLiteral("Alter Domain (Drop Constraint)"), QStringLiteral("Alter Domain")}));
    // Empty texts mean removal. Both values existed in the baseline, so each one yields its DROP
    // clause, the default first.
    d->SetCheckConstraint(QString());
    d->SetDefault(QString());
    EXPECT_EQ(d->GetAlterSQL(), QStringLiteral("ALTER DOMAIN D DROP DEFAULT DROP CONSTRAINT"));

    auto plain = Domain(s.get(), QStringLiteral("P"), dtInt32);
    EXPECT_EQ(plain->GetAlterSQL(), QString());
    EXPECT_EQ(plain->ExtractDDL({meoModified})->Count(), 0);

    auto vc = Domain(s.get(), QStringLiteral("D"), dtVarChar, QStringLiteral("10"));
    // The length of an existing domain can be changed without Loading(), and a changed length is
    // expressed by repeating the full type.
    vc->SetLength(QStringLiteral("20"));
    EXPECT_EQ(vc->GetAlterSQL(), QStringLiteral("ALTER DOMAIN D TYPE VARCHAR(20)"));
    TIBSDomain fresh;
    fresh.SetSchema(s.get());
    fresh.New();
    fresh.SetName(QStringLiteral("N"));
    fresh.SetDatatype(dtVarChar);
    fresh.SetLength(QStringLiteral("20"));
    EXPECT_EQ(fresh.GetAlterSQL(), QString()) << "a new domain gets no TYPE clause";
    // A new domain comes out of ExtractDDL as a complete CREATE, even without meoModified in the
    // options. Its text ends with a line break, so the semicolon stands on a line of its own.
    EXPECT_EQ(Statements(fresh.ExtractDDL({meoScript})), QStringList{QStringLiteral("CREATE DOMAIN N AS \r\n VARCHAR(20)\r\n;")});

    // A date text stays a literal, as in CREATE DOMAIN
    auto day = Domain(s.get(), QStringLiteral("D_DAY"), dtDate);
    day->SetDefault(QStringLiteral("2004-01-01"));
    day->SetCheckConstraint(QStringLiteral("VALUE > '2000-01-01'"));
    EXPECT_EQ(day->GetAlterSQL(), QStringLiteral("ALTER DOMAIN D_DAY SET DEFAULT '2004-01-01' ADD CONSTRAINT CHECK (VALUE > '2000-01-01')"));

    // Text defaults keep their quotes, the empty string stays one empty literal
    const std::pair<const char*, const char*> texts[] = {
        {"'It''s'", "ALTER DOMAIN T SET DEFAULT 'It''s' ADD CONSTRAINT CHECK (VALUE <> 'x')"},
        {"''", "ALTER DOMAIN T SET DEFAULT '' ADD CONSTRAINT CHECK (VALUE <> 'x')"},
        {"NOW", "ALTER DOMAIN T SET DEFAULT 'NOW' ADD CONSTRAINT CHECK (VALUE <> 'x')"},
    };
    for (const auto& [def, sql] : texts) {
        auto t = Domain(s.get(), QStringLiteral("T"), dtVarChar, QStringLiteral("10"));
        t->SetDefault(QString::fromUtf8(def));
        t->SetCheckConstraint(QStringLiteral("VALUE <> 'x'"));
        EXPECT_EQ(t->GetAlterSQL(), QString::fromUtf8(sql)) << def;
    }
}

TEST(IBSDomain, DescriptionsSearchAndXmlRefused) {
    auto ib = Schema();
    // The apostrophe in the name ends up inside a string literal of the catalogue statement and
    // must be doubled there, otherwise the literal would end after the O.
    auto d = Domain(ib.get(), QStringLiteral("O'D"), dtInt32);
    EXPECT_EQ(d->GetDescriptionSQL({}), QStringLiteral("update rdb$fields set rdb$description = :klr_idesc where rdb$field_name = 'O''D'"));
    auto fb = Schema(v75, d3, ods112, true);
    auto f = Domain(fb.get(), QStringLiteral("D_INT"), dtInt32);
    f->SetDescription(QStringLiteral("Bob's \"count\""));
    // The InterBase form passes the description through a parameter, so its text is not part of
    // the statement. Firebird's COMMENT ON carries the text itself, with the apostrophe doubled
    // and the double quotes left alone.
    EXPECT_EQ(f->GetDescriptionSQL({}), QStringLiteral("COMMENT ON DOMAIN D_INT IS 'Bob''s \"count\"'"));

    // The constraint has two lines, one with VALUE and one with value, so the number of hits shows
    // whether case was respected: two by default and one with foCaseSensitive. Each hit reports
    // the whole line as its text.
    f->SetCheckConstraint(QStringLiteral("VALUE > 0\r\nAND value < 10"));
    TSearchResults* r = f->Search(QStringLiteral("VALUE"), {});
    ASSERT_EQ(r->Count(), 2);
    EXPECT_EQ(r->Get(0)->Position, 1);
    EXPECT_EQ(r->Get(1)->Text, QStringLiteral("AND value < 10"));
    EXPECT_EQ(f->Search(QStringLiteral("value"), {foCaseSensitive})->Count(), 1);
    r = f->Search(QStringLiteral("d_int"), {});
    ASSERT_EQ(r->Count(), 1);
    EXPECT_EQ(r->Get(0)->ResultType, srName);
    // INT occurs as part of the name D_INT and nowhere else in the searched texts. With foNoName
    // that hit disappears, which proves that the option excludes the name and not just its type of
    // result.
    EXPECT_EQ(f->Search(QStringLiteral("INT"), {foPartialMatch, foNoName})->Count(), 0);
    EXPECT_EQ(f->Search(QStringLiteral("INT"), {foPartialMatch})->Count(), 1);

    EXPECT_EQ(Raised([&] { f->SaveToXMLFile(QStringLiteral("x.xml")); }), QStringLiteral("SaveToXMLFile not supported for object TIBSDomain"));
    EXPECT_EQ(Raised([&] { f->LoadFromXMLFile(QStringLiteral("x.xml")); }), QStringLiteral("LoadFromXMLFile not supported for object TIBSDomain"));
    EXPECT_EQ(f->GetDependsOn()->Count(), 0);
    EXPECT_FALSE(f->GetCanHaveDependsOn());
}

TEST(IBSDomain, CopyCarriesTheDefinitionAndTakingItOverMovesTheBaseline) {
    auto s = Schema();
    auto d = Domain(s.get(), QStringLiteral("D_TXT"), dtVarChar, QStringLiteral("10"));
    d->Loading();
    d->SetDefault(QStringLiteral("'x'"));
    d->SetCheckConstraint(QStringLiteral("CHECK (VALUE <> '')"));
    d->Loaded();
    // Copy() returns the general definition, which is first converted to the implementing object
    // and then narrowed to a domain. The copy belongs to the test and is released with FreeObject
    // below.
    auto* copy = dynamic_cast<TIBSDomain*>(AsIBSFieldDef(d->Copy()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDefault(), QStringLiteral("x"));
    EXPECT_EQ(copy->GetCheckConstraint(), QStringLiteral("VALUE <> ''"));
    EXPECT_EQ(copy->GetSchema(), s.get());
    EXPECT_EQ(copy->GetAlterSQL(), QString()) << "the copy starts clean";
    copy->SetCheckConstraint(QStringLiteral("VALUE <> 'y'"));
    // The original takes over the edited values and treats them as its stored state. Had the
    // baseline stayed behind, the next extraction would write the constraint a second time.
    d->ModifyFromChangedCopy(copy);
    EXPECT_EQ(d->GetCheckConstraint(), QStringLiteral("VALUE <> 'y'"));
    EXPECT_EQ(d->ExtractDDL({meoModified})->Count(), 0) << "the taken-over state is the baseline";
    FreeObject(copy);

    auto bad = std::make_unique<TIBSDomain>();
    bad->SetSchema(s.get());
    bad->New();
    bad->SetName(QStringLiteral("D_NUM"));
    // CHAR cannot do without a length, so leaving it out is an error. The message starts with
    // Domain where a column's starts with Column.
    bad->SetDatatype(dtChar);
    EXPECT_EQ(ibtest::MessageLines(bad->SaveMessages()), QStringList{QStringLiteral("E|Domain D_NUM has no length.")});
}

// ---------------------------------------------------------------------------------------------
// Columns

TEST(IBSField, AssigningADomainTakesItsSettingsAndKeepsQuotedDefaults) {
    auto s = Schema();
    TTableDouble t(s.get(), QStringLiteral("T"));
    auto d = Domain(s.get(), QStringLiteral("D_TXT"), dtVarChar, QStringLiteral("10"));
    d->Loading();
    d->SetDefault(QStringLiteral("'''x'''"));  // the text 'x' with its quotes
    d->SetNotNULL(true);
    d->SetCharacterSet(QStringLiteral("WIN1252"));
    d->SetCollation(QStringLiteral("PXW_INTL"));
    d->Loaded();
    EXPECT_EQ(d->GetDefault(), QStringLiteral("'x'"));

    TIBSField f;
    f.SetRelation(&t);
    f.SetName(QStringLiteral("C"));
    // The field copies datatype, length, default, character set, collation and NOT NULL from the
    // domain, and it also keeps a reference to the domain itself.
    f.AssignDomain(d.get());
    f.Loaded();
    EXPECT_EQ(f.GetFieldKind(), TZNRFieldType::ftDomain);
    EXPECT_EQ(f.GetDomainName(), QStringLiteral("D_TXT"));
    EXPECT_EQ(f.GetDatatype(), dtVarChar);
    EXPECT_EQ(f.GetLength(), QStringLiteral("10"));
    // The domain holds 'x' with the quotes as part of the text. That text looks like a complete
    // literal, so sending it through the unquoting a second time would leave a bare x, a different
    // default.
    EXPECT_EQ(f.GetDefault(), QStringLiteral("'x'")) << "no second unquoting";
    EXPECT_EQ(f.GetOldDefault(), QStringLiteral("'x'"));
    EXPECT_EQ(f.GetCharacterSet(), QStringLiteral("WIN1252"));
    EXPECT_EQ(f.GetCollation(), QStringLiteral("PXW_INTL"));
    EXPECT_TRUE(f.GetNotNULL());
    EXPECT_EQ(f.GetDefaultSQLString(), QString()) << "the domain gives it";
    EXPECT_EQ(f.GetNameAndDatatype(), QStringLiteral("C D_TXT [VarChar(10)]"));
    EXPECT_EQ(f.GetFieldTypeString(), QStringLiteral("D_TXT"));
    auto* copy = dynamic_cast<TIBSField*>(AsIBSFieldDef(f.Copy()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDefault(), QStringLiteral("'x'"));
    // Copying a column does not copy its domain: both columns point to the same domain object.
    EXPECT_EQ(copy->GetDomain(), d.get());
    FreeObject(copy);

    // A plain type name makes a plain column again
    f.SetFieldTypeString(QStringLiteral("INTEGER"));
    EXPECT_EQ(f.GetFieldKind(), TZNRFieldType::ftDataType);
    // Leaving the domain counts as a change of type, which is why the next line gets a TYPE clause
    // although the test never altered a length or datatype directly.
    EXPECT_TRUE(f.GetDomainChanged());
    EXPECT_EQ(f.GetAlterSQL(), QStringLiteral("ALTER C TYPE Integer"));

    // A domain name needs a relation; RDB$ names are the implicit domains
    TIBSField lone;
    // The name is not a known type, so it must be a domain and is looked up through the relation.
    // Without a relation there is nowhere to look, and that is reported instead of guessing a
    // type.
    EXPECT_EQ(Raised([&] { lone.SetFieldTypeString(QStringLiteral("D_TXT")); }), QStringLiteral("No relation assigned to field."));
    TIBSField implicit;
    implicit.SetRelation(&t);
    implicit.SetDomainName(QStringLiteral("RDB$123"));
    EXPECT_EQ(implicit.GetFieldKind(), TZNRFieldType::ftDataType);
    EXPECT_EQ(implicit.GetDomainName(), QString());
    KStringList values;
    values.Add(QStringLiteral("A"));
    EXPECT_TRUE(Raised([&] { implicit.SetEnumValues(values); }).contains(QStringLiteral("\"Enumeration Values\"")));
}

TEST(IBSField, DefaultClauses) {
    auto s = Schema();
    TTableDouble t(s.get(), QStringLiteral("T"));
    // A leading word default is dropped so that the clause does not contain it twice, and USER
    // comes out in upper case, whereas current_date keeps its spelling. Surrounding blanks are
    // trimmed, and a text of blanks alone means that there is no clause at all.
    const std::tuple<TKLR_Datatype, const char*, const char*> cases[] = {
        {dtVarChar, "USER", "DEFAULT USER"},
        {dtVarChar, "default user", "DEFAULT USER"},
        {dtDate, "2004-01-01", "DEFAULT '2004-01-01'"},
        {dtDate, "current_date", "DEFAULT current_date"},
        {dtInt32, "5", "DEFAULT 5"},
        {dtInt32, " NULL ", "DEFAULT NULL"},
        {dtInt32, "  ", ""},
        {dtVarChar, "'It''s'", "DEFAULT 'It''s'"},
        {dtVarChar, "''", "DEFAULT ''"},
        {dtChar, "'Grüße'", "DEFAULT 'Grüße'"},
    };
    for (const auto& [type, def, clause] : cases) {
        auto f = Column(t, QStringLiteral("C"), type, type == dtVarChar || type == dtChar ? QStringLiteral("10") : QString());
        f->SetDefault(QString::fromUtf8(def));
        EXPECT_EQ(f->GetDefaultSQLString(), QString::fromUtf8(clause)) << def;
    }
}

TEST(IBSField, ColumnDefinitionsAreAlignedInFixedWidths) {
    auto s = Schema();
    // The schema default differs from the ISO8859_1 given to NAME below, so its CHARACTER SET
    // clause has to appear in the expected text.
    s->SetDefaultCharacterset(QStringLiteral("NONE"));
    TTableDouble t(s.get(), QStringLiteral("ORDERS"));
    auto name = Column(t, QStringLiteral("NAME"), dtVarChar, QStringLiteral("20"));
    auto qty = Column(t, QStringLiteral("QUANTITY"), dtInt32);
    auto price = Column(t, QStringLiteral("PRICE"), dtNumeric, QStringLiteral("15"), QStringLiteral("2"));
    auto memo = Column(t, QStringLiteral("MEMO"), dtBLOB, QStringLiteral("80"));
    auto total = Column(t, QStringLiteral("TOTAL"), dtUnknown);
    auto quoted = Column(t, QStringLiteral("Süße"), dtChar, QStringLiteral("1"));
    // All columns are put into the loading state together, since character set and collation could
    // not be assigned otherwise, and what is set here then counts as their stored state.
    for (TIBSField* f : {name.get(), qty.get(), price.get(), memo.get(), total.get(), quoted.get()}) f->Loading();
    name->SetCharacterSet(QStringLiteral("ISO8859_1"));
    name->SetCollation(QStringLiteral("DE_DE"));
    name->SetNotNULL(true);
    name->SetDefault(QStringLiteral("'n/a'"));
    qty->SetDefault(QStringLiteral("0"));
    memo->SetSubtype(QStringLiteral("1"));
    total->SetComputedBy(QStringLiteral("quantity * price"));
    price->SetComputedBy(QStringLiteral("(quantity * (price + 1))"));
    for (TIBSField* f : {name.get(), qty.get(), price.get(), memo.get(), total.get(), quoted.get()}) f->Loaded();

    // arg() with a positive width of 20 pads on the left, so type names are aligned at their right
    // edge.
    const QString pad20 = QStringLiteral("%1");
    // The longest name is QUANTITY with 8 characters, so names fill 8 places plus a separating
    // blank. The length is right-aligned in 6 places within its parentheses, which gives 8
    // characters in all.
    EXPECT_EQ(name->GetCreateSQL(),
              QStringLiteral("NAME     ") + pad20.arg(QStringLiteral("VARCHAR"), 20) +
                  QStringLiteral("(    20) CHARACTER SET ISO8859_1 DEFAULT 'n/a' NOT NULL COLLATE DE_DE"));
    // A type without a length leaves the 8 places of the parentheses blank and adds the separating
    // blank, hence nine blanks before DEFAULT. That keeps the clauses of different columns below
    // each other.
    EXPECT_EQ(qty->GetCreateSQL(), QStringLiteral("QUANTITY ") + pad20.arg(QStringLiteral("INTEGER"), 20) + QStringLiteral("         DEFAULT 0"));
    EXPECT_EQ(memo->GetCreateSQL(), QStringLiteral("MEMO     ") + pad20.arg(QStringLiteral("BLOB"), 20) + QStringLiteral(" SUB_TYPE 1 SEGMENT SIZE 80"));
    // A computed column of unknown type is written without any type, whereas PRICE keeps its
    // NUMERIC in front of COMPUTED BY. The source of TOTAL gets parentheses, that of PRICE already
    // has them.
    EXPECT_EQ(total->GetCreateSQL(), QStringLiteral("TOTAL    COMPUTED BY ( quantity * price )"));
    EXPECT_EQ(price->GetCreateSQL(), QStringLiteral("PRICE    ") + pad20.arg(QStringLiteral("NUMERIC"), 20) +
                                         QStringLiteral("( 15, 2) COMPUTED BY (quantity * (price + 1))"));
    // The width is the plain names'; the delimited name adds its quotes
    EXPECT_EQ(quoted->GetCreateSQL(), QStringLiteral("\"Süße\"   ") + pad20.arg(QStringLiteral("CHAR"), 20) + QStringLiteral("(     1)"));

    // A domain column: no NOT NULL of its own when the domain has it, no inherited default
    auto d = Domain(s.get(), QStringLiteral("D_CODE"), dtChar, QStringLiteral("3"));
    d->Loading();
    d->SetNotNULL(true);
    d->SetDefault(QStringLiteral("'AAA'"));
    d->Loaded();
    auto code = Column(t, QStringLiteral("CODE"), dtUnknown);
    code->Loading();
    code->AssignDomain(d.get());
    code->Loaded();
    EXPECT_EQ(code->GetCreateSQL(), QStringLiteral("CODE     ") + pad20.arg(QStringLiteral("D_CODE"), 20));
    auto other = Column(t, QStringLiteral("OTHER"), dtUnknown);
    other->Loading();
    // The column's own default is set before the domain is assigned and must not be overwritten by
    // the domain's 'AAA'. As it differs from the domain's, it is written out.
    other->SetDefault(QStringLiteral("'BBB'"));
    other->AssignDomain(d.get());
    other->Loaded();
    EXPECT_EQ(other->GetCreateSQL(), QStringLiteral("OTHER    ") + pad20.arg(QStringLiteral("D_CODE"), 20) + QStringLiteral(" DEFAULT 'BBB'"));
}

TEST(IBSField, ComputedBySourcesAreEnclosedWhole) {
    // Starting and ending with a parenthesis is not enough: in (a) + (b) the first one closes
    // after the a, so the whole has to be enclosed. In the last case the parenthesis inside the
    // string literal must not be counted, or the outer pair would seem to close too early.
    const std::pair<const char*, const char*> cases[] = {
        {"a + b", "( a + b )"},
        {"(a + b)", "(a + b)"},
        {"a * (b + 1)", "( a * (b + 1) )"},
        {"(a) + (b)", "( (a) + (b) )"},
        {"(a || ')')", "(a || ')')"},
    };
    for (const auto& [source, expression] : cases)
        EXPECT_EQ(IBSComputedByExpression(QString::fromLatin1(source)), QString::fromLatin1(expression)) << source;
}

TEST(IBSField, MovingColumnsAndPositions) {
    auto s = Schema();
    TTableDouble t(s.get(), QStringLiteral("T"));
    TIBSFieldList list;
    list.Owner = &t;
    auto a = Column(t, QStringLiteral("A"), dtInt32);
    auto b = Column(t, QStringLiteral("B"), dtInt32);
    auto c = Column(t, QStringLiteral("C"), dtInt32);
    for (TIBSField* f : {a.get(), b.get(), c.get()}) list.Add(f);
    auto order = [&] {
        QString out;
        for (int i = 0; i < list.Count(); ++i) out += list.Get(i)->GetName();
        return out;
    };
    // Moving the first column up or the last one down is silently ignored and must not mark
    // anything as changed.
    list.MoveFieldUp(0);
    list.MoveFieldDown(2);
    EXPECT_EQ(order(), QStringLiteral("ABC"));
    EXPECT_FALSE(a->GetPositionChanged());
    // Two neighbours change places and both get new positions. Positions count from 0, so C now
    // has 1 and B has 2, and both are due for an ALTER.
    list.MoveFieldUp(2);
    EXPECT_EQ(order(), QStringLiteral("ACB"));
    EXPECT_EQ(c->GetPosition(), 1);
    EXPECT_EQ(b->GetPosition(), 2);
    EXPECT_TRUE(b->IsChanged());
    EXPECT_GT(t.ChangedCount, 0) << "changes of a column mark its table";
    // POSITION counts from 1
    EXPECT_EQ(c->GetAlterSQL(), QStringLiteral("ALTER C POSITION 2"));
    list.MoveFieldDown(0);
    EXPECT_EQ(order(), QStringLiteral("CAB"));

    EXPECT_EQ(list.GetHighestPosition(), 2);
    c->SetPosition(5);
    EXPECT_EQ(list.GetHighestPosition(), 5);
    // The highest position is never below the last index: with three columns all at 0 the result
    // is still 2. A column appended after it therefore cannot land among the existing ones.
    for (TIBSField* f : {a.get(), b.get(), c.get()}) f->SetPosition(0);
    EXPECT_EQ(list.GetHighestPosition(), 2);
    // IndexOfField ignores case, ByName does not. The index 2 also reflects the order CAB reached
    // above.
    EXPECT_EQ(list.IndexOfField(QStringLiteral("b")), 2);
    EXPECT_EQ(list.ByName(QStringLiteral("b")), nullptr);
    EXPECT_NE(list.ByName(QStringLiteral("B")), nullptr);

    TIBSField stranger;
    stranger.SetName(QStringLiteral("X"));
    EXPECT_TRUE(Raised([&] { list.RemoveField(&stranger); }).contains(QStringLiteral("Field X does not exist in table.")));
    list.RemoveField(b.get());
    EXPECT_EQ(order(), QStringLiteral("CA"));
    // The columns were declared after the list and are destroyed before it, so the list is emptied
    // first and is not left holding pointers to destroyed columns.
    list.Clear();
}

TEST(IBSField, PrimaryKeyClauseNamesOnlyOwnConstraints) {
    auto s = Schema();
    TTableDouble t(s.get(), QStringLiteral("ORDERS"));
    TIBSFieldList list;
    list.Owner = &t;
    auto id = Column(t, QStringLiteral("ID"), dtInt32);
    auto line = Column(t, QStringLiteral("line no"), dtInt32);
    for (TIBSField* f : {id.get(), line.get()}) {
        f->SetPrimaryKey(true);
        list.Add(f);
    }
    EXPECT_TRUE(id->GetNotNULL()) << "a key column is NOT NULL";
    // A name of the form INTEG_ plus a number is one the server hands out by itself. Writing it
    // into the script would fix it as a user's name, so the clause is written without CONSTRAINT.
    t.PrimaryKeyName = QStringLiteral("INTEG_12");
    EXPECT_EQ(list.GetSQLPrimaryKey(), QStringLiteral("PRIMARY KEY (ID, \"line no\")"));
    t.PrimaryKeyName = QStringLiteral("PK_ORDERS");
    EXPECT_EQ(list.GetSQLPrimaryKey(), QStringLiteral("CONSTRAINT PK_ORDERS PRIMARY KEY (ID, \"line no\")"));
    EXPECT_TRUE(list.GetHasPrimaryKeyField());
    // The coupling works in both directions: joining the key makes a column NOT NULL, and allowing
    // NULL takes it out of the key.
    line->SetNotNULL(false);
    EXPECT_FALSE(line->GetPrimaryKey()) << "nullable columns leave the key";
    list.Clear();
}

// ---------------------------------------------------------------------------------------------
// Column alteration

TEST(IBSField, AlterationStatementsOfBothServerForms) {
    // The flag selects between two ways of altering a column: direct ALTER TABLE clauses for
    // Firebird, and updates of the system tables for InterBase.
    for (bool firebird : {false, true}) {
        SCOPED_TRACE(firebird ? "Firebird" : "InterBase");
        auto s = Schema(v75, d3, ods112, firebird);
        TTableDouble t(s.get(), QStringLiteral("T1"));
        auto a = Column(t, QStringLiteral("A"), dtInt32);
        a->Loading();
        a->SetDefault(QStringLiteral("0"));
        a->Loaded();
        a->SetName(QStringLiteral("B"));
        a->SetPositionChanged(true);
        a->SetPosition(2);
        // The rename comes first, so the second clause has to address the column by its new name
        // B. Position 2 counted from 0 becomes POSITION 3.
        EXPECT_EQ(a->GetAlterSQL(), QStringLiteral("ALTER A TO B, ALTER B POSITION 3"));

        a->SetNotNULL(true);
        a->SetNotNullValue(QStringLiteral("0"));
        // Rows that hold NULL have to be filled before the column can be NOT NULL. The value is
        // written as a quoted literal even though the column is an integer.
        EXPECT_EQ(a->GetNotNullSQL(), QStringLiteral("UPDATE T1 SET B = '0' WHERE B IS NULL"));
        a->SetDefault(QStringLiteral("1"));
        // Both calls return the same list object, so the result of the first is gone once the
        // second has run. A caller has to use or copy the statements before asking for the next
        // kind, which is why the default is requested again further down.
        TDDLList* def = a->GetAlterDefaultSQL();
        TDDLList* nn = a->GetAlterNotNULLSQL();
        EXPECT_EQ(def, nn) << "one list, refilled by each call";
        ASSERT_EQ(nn->Count(), 1);
        EXPECT_EQ(nn->Get(0)->Title, QStringLiteral("Modify NOT NULL for field 'B'"));
        if (firebird) {
            EXPECT_EQ(nn->Get(0)->SQL, QStringLiteral("ALTER TABLE T1 ALTER B SET NOT NULL"));
        } else {
            // The catalogue row is addressed by the stored name A, while the title shown to the
            // user has the new name B.
            EXPECT_EQ(nn->Get(0)->SQL, QStringLiteral("update rdb$relation_fields set rdb$null_flag =  1\r\n"
                                                      " where rdb$relation_name = 'T1'\r\n  and rdb$field_name = 'A';"));
        }

        def = a->GetAlterDefaultSQL();
        if (firebird) {
            EXPECT_EQ(Statements(def), QStringList{QStringLiteral("ALTER TABLE T1 ALTER A SET DEFAULT 1")});
        } else {
            // InterBase gets the new default by a detour: a temporary domain is created with it,
            // its default is copied to the column's catalogue row, and the domain is dropped. The
            // order matters, since the copy needs the domain to exist.
            EXPECT_EQ(Titles(def), (QStringList{"Create temporary domain", "Copy temporary domain DEFAULT value", "Drop temporary domain"}));
            EXPECT_EQ(def->Get(0)->SQL, QStringLiteral("CREATE DOMAIN KLR$$$TEMP_DOMAIN Integer DEFAULT 1;"));
            EXPECT_TRUE(def->Get(1)->SQL.contains(QStringLiteral("rdb$field_name = 'A';")));
            EXPECT_EQ(def->Get(2)->SQL, QStringLiteral("DROP DOMAIN KLR$$$TEMP_DOMAIN;"));
        }
        a->SetDefault(QString());
        def = a->GetAlterDefaultSQL();
        ASSERT_EQ(def->Count(), 1);
        EXPECT_EQ(def->Get(0)->Title, QStringLiteral("Clear DEFAULT for field 'B'"));
        // No temporary domain is needed for clearing. The compiled value and its source text are
        // set to NULL together, so that the two columns do not contradict each other.
        EXPECT_EQ(def->Get(0)->SQL, firebird ? QStringLiteral("ALTER TABLE T1 ALTER A DROP DEFAULT")
                                             : QStringLiteral("update rdb$relation_fields set rdb$default_value = NULL, rdb$default_source = NULL \r\n"
                                                              " where rdb$relation_name = 'T1'\r\n  and rdb$field_name = 'A';"));

        // Made nullable again
        auto n = Column(t, QStringLiteral("N"), dtInt32);
        n->Loading();
        n->SetNotNULL(true);
        n->Loaded();
        n->SetNotNULL(false);
        EXPECT_EQ(n->GetAlterNotNULLSQL()->Get(0)->SQL, firebird ? QStringLiteral("ALTER TABLE T1 ALTER N DROP NOT NULL")
                                                                 : QStringLiteral("update rdb$relation_fields set rdb$null_flag =  NULL\r\n"
                                                                                  " where rdb$relation_name = 'T1'\r\n  and rdb$field_name = 'N';"));
        // A column that becomes nullable has no rows to fill, so there is no UPDATE.
        EXPECT_EQ(n->GetNotNullSQL(), QString());

        // A column without its own default has nothing to drop on Firebird
        auto plain = Column(t, QStringLiteral("P"), dtInt32);
        plain->SetDefault(QStringLiteral("7"));
        plain->SetDefault(QString());
        // The 7 was never stored: compared with the loaded state, which had no default, setting
        // and clearing it amounts to no change on either server.
        EXPECT_EQ(plain->GetAlterDefaultSQL()->Count(), 0);

        // Computed-by sources
        auto c = Column(t, QStringLiteral("C"), dtInt32);
        c->Loading();
        c->SetComputedBy(QStringLiteral("(a + 1)"));
        c->Loaded();
        c->SetComputedBy(QStringLiteral("a * 2"));
        TDDLList* comp = c->GetAlterComputedBySQL();
        if (firebird) {
            EXPECT_EQ(Statements(comp), QStringList{QStringLiteral("ALTER TABLE T1 ALTER C COMPUTED BY ( a * 2 )")});
        } else {
            // The same detour as for defaults, this time with a temporary column: the server
            // compiles the new expression there, the compiled form and the source are copied
            // across, and the column is dropped.
            EXPECT_EQ(Titles(comp), (QStringList{"Create temporary \"computed by\" column", "Copy temporary BLR and SOURCE to current column",
                                                 "Drop temporary column"}));
            EXPECT_EQ(comp->Get(0)->SQL, QStringLiteral("ALTER TABLE T1 ADD KLR$$TEMP COMPUTED BY ( a * 2 );"));
            EXPECT_EQ(comp->Get(2)->SQL, QStringLiteral("ALTER TABLE T1 DROP KLR$$TEMP;"));
        }
        // A source that is already enclosed as a whole is taken over as it is, so repeated editing
        // does not pile up parentheses.
        c->SetComputedBy(QStringLiteral("(a * 2)"));
        EXPECT_TRUE(c->GetAlterComputedBySQL()->Get(0)->SQL.contains(QStringLiteral("COMPUTED BY (a * 2)")));

        // New columns are created whole
        TIBSField fresh;
        fresh.New();
        fresh.SetRelation(&t);
        fresh.SetName(QStringLiteral("F"));
        fresh.SetDatatype(dtInt32);
        fresh.SetNotNULL(true);
        fresh.SetDefault(QStringLiteral("3"));
        // NOT NULL and the default of a new column belong to its creating definition. Issuing
        // alterations as well would set them twice, so all three calls return nothing.
        EXPECT_EQ(fresh.GetAlterNotNULLSQL()->Count(), 0);
        EXPECT_EQ(fresh.GetAlterDefaultSQL()->Count(), 0);
        EXPECT_EQ(fresh.GetAlterSQL(), QString());
    }
}

TEST(IBSField, DescriptionsAndTheNotNullWarning) {
    for (bool firebird : {false, true}) {
        auto s = Schema(v75, d3, ods112, firebird);
        TTableDouble t(s.get(), QStringLiteral("T1"));
        auto a = Column(t, QStringLiteral("A"), dtInt32);
        // Without a description there is no statement for either server.
        EXPECT_EQ(a->GetDescriptionSQL({}), QString());
        a->SetDescription(QStringLiteral("Bob's"));
        EXPECT_EQ(a->GetDescriptionSQL({}), firebird ? QStringLiteral("COMMENT ON COLUMN T1.A IS 'Bob''s'")
                                                    : QStringLiteral("update rdb$relation_fields set rdb$description = :klr_idesc "
                                                                     "where rdb$field_name = 'A' and rdb$relation_name = 'T1'"));
        a->SetNotNULL(true);
        const QStringList warned{QStringLiteral("W|Field A becomes NOT NULL but keeps its NULL values; give a value for them.")};
        // The warning concerns InterBase, where the flag is changed in the catalogue and existing
        // NULL values stay. With a fill value, as set next, it disappears.
        EXPECT_EQ(ibtest::MessageLines(a->SaveMessages()), firebird ? QStringList{} : warned);
        a->SetNotNullValue(QStringLiteral("0"));
        EXPECT_EQ(ibtest::MessageLines(a->SaveMessages()), QStringList{});

        TIBSField added;
        added.New();
        added.SetRelation(&t);
        added.SetName(QStringLiteral("A"));
        added.SetDatatype(dtInt32);
        added.SetNotNULL(true);
        // The table is not marked as new here, so it may hold rows, and a NOT NULL column added to
        // it would be NULL in them. A default answers the warning just as a fill value does for an
        // existing column.
        EXPECT_EQ(ibtest::MessageLines(added.SaveMessages()), firebird ? QStringList{} : warned) << "added to an existing table";
        added.SetDefault(QStringLiteral("1"));
        EXPECT_EQ(ibtest::MessageLines(added.SaveMessages()), QStringList{});
    }
}

}  // namespace
