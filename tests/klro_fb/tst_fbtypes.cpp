// Firebird type codes, data type definitions, character sets and collations, and domains with
// their statements, without a server (the character-set lists over the replay library).
#include <gtest/gtest.h>

#include "FBTypesSupport.h"
#include "uFBCharacterSet.h"
#include "uFBCollation.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"

using namespace fbtypes;
using klrfb::IntToDataType;

namespace {

// The text a guarded setter raises once a definition is loaded. The first place takes the
// attribute's name and the second the object's, both filled by one arg call: "Characterset" and
// "D_NAME" give the message for a character set changed on D_NAME.
const QString kGuarded = QStringLiteral("Cannot modify attribute \"%1\" on non-loading, non-new object \"%2\".");

}  // namespace

// ---------------------------------------------------------------------------------------------
// Type codes

TEST(FBTypeCodes, EveryCodeAndSubTypeMapsAsTheCatalogueMeansIt) {
    // One row for a catalogue code. The position in bySub is the sub type itself, so the loop
    // below can use sub both as argument and as index, and a row has to keep the order 0 to 3.
    struct Case {
        int16_t type;
        TKLR_Datatype bySub[4];  // sub types 0, 1, 2, 3
    };
    // Sub types matter for 7, 8, 16 and 27 alone: 1 turns the integer or double into dtNumeric and
    // 2 into dtDecimal. Sub type 3 answers dtUnknown without raising, so 8/3 is dtUnknown while an
    // unknown code such as 9 raises. The other codes give the same type whatever the sub type.
    const Case cases[] = {
        {7, {dtInt16, dtNumeric, dtDecimal, dtUnknown}},     {8, {dtInt32, dtNumeric, dtDecimal, dtUnknown}},
        {16, {dtInt64, dtNumeric, dtDecimal, dtUnknown}},    {27, {dtDouble, dtNumeric, dtDecimal, dtUnknown}},
        {10, {dtFloat32, dtFloat32, dtFloat32, dtFloat32}},   {12, {dtDate, dtDate, dtDate, dtDate}},
        {13, {dtTime, dtTime, dtTime, dtTime}},               {14, {dtChar, dtChar, dtChar, dtChar}},
        {37, {dtVarChar, dtVarChar, dtVarChar, dtVarChar}},   {40, {dtCString, dtCString, dtCString, dtCString}},
        {261, {dtBLOB, dtBLOB, dtBLOB, dtBLOB}},
    };
    auto v3 = Schema(klrfb::v3, d3);
    for (const Case& c : cases)
        for (int16_t sub = 0; sub < 4; ++sub)
            EXPECT_EQ(IntToDataType(v3.get(), c.type, sub, -1), c.bySub[sub]) << c.type << "/" << sub;

    // TIMESTAMP by dialect; the precision is taken and not used
    auto d1db = Schema(klrfb::v3, d1);
    // In dialect 1 code 35 gives the same dtDate that code 12 gives, while in dialect 3 the two
    // differ: 12 stays dtDate and 35 becomes dtDateTime.
    EXPECT_EQ(IntToDataType(d1db.get(), 35, 0, -1), dtDate);
    EXPECT_EQ(IntToDataType(v3.get(), 35, 0, 9), dtDateTime);

    // BOOLEAN from Firebird 3 on; before it the code is unknown like 9 and 17
    EXPECT_EQ(IntToDataType(v3.get(), 23, 0, -1), dtBoolean);
    // The dialect plays no part for code 23; a Firebird 3 schema in dialect 1 answers as the
    // dialect 3 one does.
    EXPECT_EQ(IntToDataType(d1db.get(), 23, 0, -1), dtBoolean);
    // A schema whose version is not known counts as older than Firebird 3, so code 23 raises there
    // too instead of being guessed.
    for (klrfb::TVersion older : {klrfb::v2_5, klrfb::v2, klrfb::v1_5, klrfb::vUnknown}) {
        auto s = Schema(older);
        EXPECT_EQ(Raised([&] { IntToDataType(s.get(), 23, 0, -1); }), QStringLiteral("Unknown datatype: 23")) << int(older);
    }
    // A null schema is accepted as an argument. With no version to ask, code 23 raises the same
    // message as for an old server.
    EXPECT_EQ(Raised([&] { IntToDataType(nullptr, 23, 0, -1); }), QStringLiteral("Unknown datatype: 23"));
    // The message carries the code as a signed number, so -1 reads "Unknown datatype: -1". Zero is
    // an unknown code as well and has no meaning of "not set".
    for (int16_t unknown : {9, 11, 17, 0, -1})
        EXPECT_EQ(Raised([&] { IntToDataType(v3.get(), unknown, 0, -1); }), QStringLiteral("Unknown datatype: %1").arg(unknown));
}

// The schema options take BOOLEAN where the server has it: the test, the type lists, its name
TEST(FBTypeCodes, BooleanIsADatatypeOfFirebird3Schemas) {
    // The two versions on either side of the limit: what holds for v3 has to be absent for v2_5,
    // which is why one flag serves as the expected value for the test and the lists.
    for (klrfb::TVersion version : {klrfb::v2_5, klrfb::v3}) {
        auto s = Schema(version);
        const bool has = version == klrfb::v3;
        EXPECT_EQ(s->SupportsDatatype(dtBoolean), has) << int(version);
        for (TKLR_DatatypeListOption list : {dloDomainTypes, dloColumnTypes, dloRoutineParamTypes})
            EXPECT_EQ(s->GetDatatypeList({list})->Lines().contains(QStringLiteral("Boolean")), has) << int(version) << "/" << int(list);
        // External function parameters are the exception among the lists: Boolean is missing there
        // on both versions, Firebird 3 included.
        EXPECT_FALSE(s->GetDatatypeList({dloExternalFunctionParamTypes})->Lines().contains(QStringLiteral("Boolean")));
    }
    auto s = Schema(klrfb::v3);
    EXPECT_EQ(KLR_DatatypeSQL(dtBoolean, s.get()), QStringLiteral("BOOLEAN"));
    // The domain takes its type from the catalogue code, as a loading schema would. The type then
    // has two spellings: "Boolean" where it is shown in a list and "BOOLEAN" in the SQL
    // description.
    auto d = Loaded(s.get(), QStringLiteral("D_FLAG"), IntToDataType(s.get(), 23, 0, -1));
    EXPECT_EQ(d->GetDataTypeString(), QStringLiteral("Boolean"));
    EXPECT_EQ(d->GetDataTypeDescription(), QStringLiteral("BOOLEAN"));
}

// ---------------------------------------------------------------------------------------------
// Definitions

TEST(FBFieldDef, SetDatatypeFoldsTimestampsAndBigintsBelowFirebird15) {
    // An unknown version folds like v1. A 64-bit integer then keeps dtInt64 as its storage type
    // but shows as dtNumeric with the length 18; from v1_5 on it stays dtInt64 and has an empty
    // length.
    for (klrfb::TVersion version : {klrfb::vUnknown, klrfb::v1, klrfb::v1_5, klrfb::v3}) {
        auto s = Schema(version);
        auto d = Loaded(s.get(), QStringLiteral("D_BIG"), dtInt64);
        const bool folded = version == klrfb::vUnknown || version == klrfb::v1;
        EXPECT_EQ(d->GetStorageDatatype(), dtInt64) << int(version);
        EXPECT_EQ(d->GetDatatype(), folded ? dtNumeric : dtInt64) << int(version);
        EXPECT_EQ(d->GetLength(), folded ? QStringLiteral("18") : QString()) << int(version);
    }
    auto s = Schema();
    // The type is folded to dtDateTime, but the display text still reads TimeStamp, so code that
    // needs the type has to ask GetDatatype and not compare the text.
    EXPECT_EQ(Loaded(s.get(), QStringLiteral("D_TS"), dtTimeStamp)->GetDatatype(), dtDateTime);
    EXPECT_EQ(Loaded(s.get(), QStringLiteral("D_TS"), dtTimeStamp)->GetDataTypeString(), QStringLiteral("TimeStamp"));

    // A dialect-1 NUMERIC: double precision read with its scale first
    auto numeric = Loaded(s.get(), QStringLiteral("D_AMOUNT"), dtUnknown, [](TFBDomain& d) {
        // These setters run while the domain is loading. With the scale 2 already there, dtDouble
        // becomes dtNumeric, the storage stays dtDouble and the full text takes 18 digits:
        // Numeric(18, 2). The same two calls on a new domain further down leave dtDouble.
        d.SetScale(QStringLiteral("2"));
        d.SetDatatype(dtDouble);
    });
    EXPECT_EQ(numeric->GetDatatype(), dtNumeric);
    EXPECT_EQ(numeric->GetStorageDatatype(), dtDouble);
    EXPECT_EQ(numeric->GetDataTypeStringFull(), QStringLiteral("Numeric(18, 2)"));
    // Outside loading a double stays a double
    auto made = Made(s.get(), QStringLiteral("D_DBL"), dtInt32);
    made->SetScale(QStringLiteral("2"));
    made->SetDatatype(dtDouble);
    EXPECT_EQ(made->GetDatatype(), dtDouble);

    // The first change since loading is recorded, and a reload forgets it
    auto changed = Loaded(s.get(), QStringLiteral("D_INT"), dtInt32);
    changed->SetDatatype(dtInt64);
    changed->SetDatatype(dtInt16);
    EXPECT_EQ(changed->GetPriorDatatype(), dtInt32);
    // Loading followed by Loaded is a reload. It makes the present type the new starting point,
    // and dtUnknown as prior type then means that no change is recorded.
    changed->Loading();
    changed->Loaded();
    EXPECT_EQ(changed->GetPriorDatatype(), dtUnknown);
}

// NUMERIC over each integer storage: the storage's digits, or a loaded definition's precision
TEST(FBFieldDef, NumericLengthsFollowTheStorageAndThePrecision) {
    auto s = Schema();
    // A storage type and a loaded precision, with the length that has to come out of them. Both
    // numbers are text, because the definition holds them as text and an empty one means none was
    // read.
    struct Case {
        TKLR_Datatype storage;
        const char* precision;
        const char* length;
    };
    // Without a precision the length is what the storage can hold: 5 digits for dtInt16, 9 for
    // dtInt32, 18 for dtInt64. A precision of "0" counts as none, so dtInt32 with "0" gives 9,
    // while "7" gives 7.
    const Case cases[] = {
        {dtInt16, "", "5"},  {dtInt16, "4", "4"}, {dtInt32, "", "9"},  {dtInt32, "7", "7"},
        {dtInt32, "0", "9"}, {dtInt64, "", "18"}, {dtInt64, "15", "15"},
    };
    for (const Case& c : cases) {
        auto d = Loaded(s.get(), QStringLiteral("D_N"), c.storage, [&](TFBDomain& d) {
            // Sub type 1 is what turns the integer into dtNumeric here, in line with the type code
            // table above; without it the domain would stay a plain integer.
            d.SetSubtype(QStringLiteral("1"));
            d.SetScale(QStringLiteral("2"));
            d.SetPrecision(QString::fromLatin1(c.precision));
        });
        EXPECT_EQ(d->GetDatatype(), dtNumeric);
        EXPECT_EQ(d->GetLength(), QString::fromLatin1(c.length)) << int(c.storage) << "/" << c.precision;
        // The precision answers the resolved length and not the text that was loaded: for dtInt32
        // loaded with an empty precision it is "9".
        EXPECT_EQ(d->GetPrecision(), QString::fromLatin1(c.length));
    }
    // A new definition ignores the precision
    auto made = Made(s.get(), QStringLiteral("D_N"), dtInt32);
    made->SetSubtype(QStringLiteral("1"));
    made->SetPrecision(QStringLiteral("7"));
    // The length stays at the 9 digits of dtInt32 although a precision of 7 was given. The 7 is
    // still held, so for a new definition the two getters may differ, unlike for a loaded one.
    EXPECT_EQ(made->GetLength(), QStringLiteral("9"));
    EXPECT_EQ(made->GetPrecision(), QStringLiteral("7"));

    // CSTRING takes a length and answers none; a BLOB's segment length is its length
    auto cs = Made(s.get(), QStringLiteral("D_CS"), dtCString);
    cs->SetLength(QStringLiteral("10"));
    EXPECT_EQ(cs->GetLength(), QString());
    auto blob = Made(s.get(), QStringLiteral("D_B"), dtBLOB);
    blob->SetSegmentLength(80);
    EXPECT_EQ(blob->GetLength(), QStringLiteral("80"));
    EXPECT_EQ(blob->GetSegmentLength(), -1);
}

// Defaults are held without their enclosing quotes; inner doubled quotes become one
TEST(FBFieldDef, SetDefaultRemovesOnlyTheEnclosingQuotes) {
    auto s = Schema();
    // A lone pair of quotes is kept as it is, so a default of the empty string stays distinct from
    // no default. 'It''s ''x''' first loses its outer quotes and then has its doubled ones joined,
    // giving It's 'x'. O'Brien has no enclosing quotes and stays untouched.
    const std::pair<const char*, const char*> cases[] = {
        {"'abc'", "abc"}, {"''", "''"}, {"'O''Brien'", "O'Brien"}, {"NOW", "NOW"}, {"'It''s ''x'''", "It's 'x'"},
        {"0", "0"},       {"O'Brien", "O'Brien"},
    };
    for (const auto& [given, held] : cases) {
        // The capture gives the binding a new name of its own because C++17 does not let a lambda
        // capture a structured binding directly. The lambda's d is the domain being loaded, not
        // the pointer declared on this line.
        auto d = Loaded(s.get(), QStringLiteral("D_TXT"), dtVarChar, [&, &given = given](TFBDomain& d) { d.SetDefault(QString::fromUtf8(given)); });
        EXPECT_EQ(d->GetDefault(), QString::fromUtf8(held)) << given;
        // A default set during loading becomes the old default too. That equality is what makes a
        // freshly loaded domain count as unchanged when its ALTER DOMAIN is built.
        EXPECT_EQ(d->GetOldDefault(), QString::fromUtf8(held)) << given;
    }
}

TEST(FBFieldDef, ArrayBoundsAndFullTypeTexts) {
    auto s = Schema();
    auto d = Made(s.get(), QStringLiteral("D_ARR"), dtInt32);
    // A lower bound of 1 is left out of the text, so 1 to 10 is written as 10. Another lower bound
    // is written in full, as in -3:3 below.
    d->AddArrayDimension(1, 10);
    EXPECT_EQ(d->GetDataTypeStringFull(), QStringLiteral("array[10] of Integer"));
    d->AddArrayDimension(-3, 3);
    EXPECT_EQ(d->GetArrayDefinition(), QStringLiteral("10, -3:3"));
    // Three forms of the same bounds: bare for the editor's text, in square brackets for SQL, and
    // appended to the type name in the description.
    EXPECT_EQ(d->GetSQLArrayDefinition(), QStringLiteral("[10, -3:3]"));
    EXPECT_EQ(d->GetDataTypeDescription(), QStringLiteral("INTEGER[10, -3:3]"));
    EXPECT_TRUE(d->GetArrayEditable());
    auto n = Loaded(s.get(), QStringLiteral("D_N"), dtInt32, [](TFBDomain& d) {
        d.SetSubtype(QStringLiteral("1"));
        d.SetScale(QStringLiteral("2"));
        d.SetPrecision(QStringLiteral("15"));
    });
    EXPECT_EQ(n->GetDataTypeStringFull(), QStringLiteral("Numeric(15, 2)"));
    // A BLOB cannot take array bounds, whereas the new integer domain above can.
    EXPECT_FALSE(Made(s.get(), QStringLiteral("D_B"), dtBLOB)->GetArrayEditable());
}

// Character set, collation, array bounds and a domain's NOT NULL are fixed once loaded
TEST(FBFieldDef, GuardedAttributesRaiseOnCleanDefinitionsOnly) {
    auto s = Schema();
    // The guard is off while the domain loads, so the same setters that raise below can fill these
    // attributes here. It takes effect once loading has ended.
    auto clean = Loaded(s.get(), QStringLiteral("D_NAME"), dtVarChar, [](TFBDomain& d) {
        d.SetLength(QStringLiteral("20"));
        d.SetCharacterSet(QStringLiteral("UTF8"));
        d.SetCollation(QStringLiteral("UNICODE_CI"));
    });
    EXPECT_EQ(Raised([&] { clean->SetCharacterSet(QStringLiteral("WIN1252")); }), kGuarded.arg("Characterset", "D_NAME"));
    EXPECT_EQ(Raised([&] { clean->SetCollation(QStringLiteral("PXW_INTL")); }), kGuarded.arg("Collation", "D_NAME"));
    EXPECT_EQ(Raised([&] { clean->SetArrayDefinition(QStringLiteral("5")); }), kGuarded.arg("Array Definition", "D_NAME"));
    EXPECT_EQ(Raised([&] { clean->SetNotNULL(true); }), kGuarded.arg("Not NULL", "D_NAME"));
    // The setter raises before it assigns, so a refused change leaves the old values in place and
    // the definition can still be used.
    EXPECT_EQ(clean->GetCharacterSet(), QStringLiteral("UTF8"));
    EXPECT_EQ(clean->GetCollation(), QStringLiteral("UNICODE_CI"));
    EXPECT_FALSE(clean->GetNotNULL());
    // Giving the value already held is no change and passes the guard. An editor can therefore
    // write its fields back to a loaded domain without raising.
    EXPECT_EQ(Raised([&] { clean->SetCharacterSet(QStringLiteral("UTF8")); }), QStringLiteral("(nothing raised)")) << "the same value";

    auto made = Made(s.get(), QStringLiteral("D_NEW"), dtVarChar);
    // On a new definition the order counts: the character set comes first and the collation
    // second, since setting a different character set afterwards empties the collation.
    made->SetCharacterSet(QStringLiteral("WIN1252"));
    made->SetCollation(QStringLiteral("PXW_INTL"));
    made->SetCharacterSet(QStringLiteral("UTF8"));
    EXPECT_EQ(made->GetCharacterSet(), QStringLiteral("UTF8"));
    EXPECT_EQ(made->GetCollation(), QString()) << "a new character set clears the collation";
    made->SetNotNULL(true);
    EXPECT_TRUE(made->GetNotNULL());
    // A type without a character set drops it
    made->SetDatatype(dtInt32);
    EXPECT_EQ(made->GetCharacterSet(), QString());
}

// ---------------------------------------------------------------------------------------------
// Character sets and collations

namespace {

// Lets unique_ptr release a schema through FreeObject in place of a plain delete, so the schema is
// also freed when an ASSERT leaves the test early.
struct FreeSchema {
    void operator()(TFBSchema* s) const { FreeObject(s); }
};

// The names of a list in list order. A null list gives an empty result just as an empty one does,
// so a test that has to tell them apart checks the pointer itself.
QStringList Names(TKLR_InterfaceList* list) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) out << list->Get(i)->GetName();
    return out;
}

}  // namespace

TEST(FBCharacterSets, LookupsByIdAndExactNameAndTheCollationsOfASet) {
    // The replay is declared before the schema and so is destroyed after it. The schema uses its
    // connection and must not outlive it.
    CharsetReplay r;
    std::unique_ptr<TFBSchema, FreeSchema> s(new TFBSchema);
    s->SetConnection(r.connection.get());
    auto* list = dynamic_cast<TFBCharacterSetList*>(s->GetCharactersets());
    ASSERT_NE(list, nullptr);
    // The second call answers the same object. The list belongs to the schema, so it is held here
    // as a plain pointer and is not freed by the test.
    EXPECT_EQ(s->GetCharactersets(), list) << "read once";
    EXPECT_EQ(list->GetSchema(), s.get());
    EXPECT_EQ(Names(list), (QStringList{"ISO8859_1", "NONE", "UTF8"}));

    // The id 0 is a real one and finds NONE. A missing set is told by the null pointer, as for 99,
    // and never by testing the id for zero.
    IKLR_Characterset* none = list->CharacterSetByID(0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetName(), QStringLiteral("NONE"));
    EXPECT_EQ(list->CharacterSetByID(4)->GetDefaultCollation(), QStringLiteral("UTF8"));
    EXPECT_EQ(list->CharacterSetByID(99), nullptr);

    // The caller owns the list this call builds, unlike the schema's own list of character sets,
    // hence the unique_ptr.
    std::unique_ptr<TKLR_InterfaceList> utf8(list->CollationsByCharacterSet(QStringLiteral("UTF8")));
    EXPECT_EQ(Names(utf8.get()), (QStringList{"UCS_BASIC", "UNICODE_CI", "UTF8"}));
    std::unique_ptr<TKLR_InterfaceList> empty(list->CollationsByCharacterSet(none));
    ASSERT_NE(empty, nullptr) << "a set without collations gives an empty list, not nil";
    EXPECT_EQ(empty->Count(), 0);
    // Three outcomes have to be kept apart: a known set without collations gives an empty list, a
    // name not found gives null, and a null set raises. The lower-case utf8 is simply a name not
    // found.
    EXPECT_EQ(list->CollationsByCharacterSet(QStringLiteral("utf8")), nullptr) << "names compare exactly";
    EXPECT_EQ(list->CollationsByCharacterSet(QStringLiteral("KOI8R")), nullptr);
    EXPECT_TRUE(Raised([&] { list->CollationsByCharacterSet(static_cast<IKLR_Characterset*>(nullptr)); })
                    .contains(QStringLiteral("No CharacterSet assigned in TFBCharacterSetList.CollationsByCharacterSet")));

    // The schema's collation by the ids of its set and of itself
    IKLR_IBCollation* ci = s->Collation(4, 3);
    ASSERT_NE(ci, nullptr);
    EXPECT_EQ(ci->GetName(), QStringLiteral("UNICODE_CI"));
    EXPECT_NE(dynamic_cast<TFBCollation*>(ci), nullptr);
    // The set's id comes first, then the collation's id within that set. An unknown collation of a
    // known set and an unknown set both answer null and do not raise.
    EXPECT_EQ(s->Collation(4, 9), nullptr);
    EXPECT_EQ(s->Collation(77, 0), nullptr);
    auto* asInterface = Supports<IKLR_FBSchema>(static_cast<IKLR_Schema*>(s.get()));
    ASSERT_NE(asInterface, nullptr);
    EXPECT_EQ(asInterface->Collation(21, 2)->GetName(), QStringLiteral("DE_DE"));
}

// ---------------------------------------------------------------------------------------------
// Domains

TEST(FBDomain, TheFactoryMakesNewDomainsBoundToTheSchema) {
    auto s = Schema();
    IKLR_SchemaObject* o = s->CreateSchemaObject(otDomain);
    ASSERT_NE(o, nullptr);
    // The factory answers an interface; GetImplementor leads to the object behind it, which is
    // what can be cast to the concrete class.
    auto* d = dynamic_cast<TFBDomain*>(o->GetImplementor());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsNew());
    EXPECT_EQ(d->GetSchema(), s.get());
    EXPECT_EQ(d->GetObjectType(), otDomain);
    EXPECT_EQ(d->TypeString(), QStringLiteral("Domain"));
    EXPECT_EQ(d->GetScale(), QString()) << "an integer domain has no scale";
    EXPECT_NE(Supports<IKLR_FBDomain>(static_cast<IKLR_BaseInterface*>(d)), nullptr);
    EXPECT_NE(Supports<IKLR_Domain>(static_cast<IKLR_BaseInterface*>(d)), nullptr);
    // The new domain is the caller's to release, and no smart pointer holds it here. It goes
    // before the schema it is bound to, which is freed at the end of the test.
    FreeObject(d);
}

TEST(FBDomain, CreateDomainTexts) {
    auto s = Schema();
    // The statements are compared character by character, so the blank before the line break and
    // the one before the type are part of the expected text.
    const QString head = QStringLiteral("CREATE DOMAIN %1 AS \r\n %2");
    // The character set is written only when it is not the database's default
    for (const char* charset : {"UTF8", "ISO8859_1"}) {
        auto d = Made(s.get(), QStringLiteral("D_NAME"), dtVarChar);
        d->SetLength(QStringLiteral("20"));
        d->SetCharacterSet(QString::fromLatin1(charset));
        // UTF8 is the default set of this schema, so its clause is missing, and ISO8859_1 gets
        // one. The line break after the type is written in both cases.
        const QString set = QLatin1String(charset) == QLatin1String("UTF8") ? QString() : QStringLiteral(" CHARACTER SET ISO8859_1");
        EXPECT_EQ(d->GetCreateSQL(), head.arg("D_NAME", "VARCHAR(20)") + set + QStringLiteral("\r\n")) << charset;
    }
    // A BLOB's segment size only when it is not 0
    for (int segment : {0, 80}) {
        auto b = Made(s.get(), QStringLiteral("D_MEMO"), dtBLOB);
        b->SetSubtype(QStringLiteral("1"));
        b->SetSegmentLength(segment);
        EXPECT_EQ(b->GetCreateSQL(), head.arg("D_MEMO", segment ? "BLOB SUB_TYPE 1 SEGMENT SIZE 80" : "BLOB SUB_TYPE 1") + "\r\n");
    }
    // Default (a literal with its quotes doubled), NOT NULL, CHECK and COLLATE in their order
    auto full = Made(s.get(), QStringLiteral("D_Who"), dtVarChar);
    // The name has mixed case and is therefore quoted. The default is held as O'Brien and gets its
    // quotes doubled again, and the check is held bare and wrapped in CHECK ( ) again. UTF8 gives
    // no clause of its own, and the text ends with COLLATE without the closing line break the
    // other statements have.
    full->SetLength(QStringLiteral("30"));
    full->SetCharacterSet(QStringLiteral("UTF8"));
    full->SetCollation(QStringLiteral("UNICODE_CI"));
    full->SetDefault(QStringLiteral("'O''Brien'"));
    full->SetNotNULL(true);
    full->SetCheckConstraint(QStringLiteral("CHECK (VALUE <> '')"));
    EXPECT_EQ(full->GetCreateSQL(), head.arg("\"D_Who\"", "VARCHAR(30)") +
                                        "\r\n DEFAULT 'O''Brien'\r\n NOT NULL\r\n CHECK (VALUE <> '')\r\n COLLATE UNICODE_CI");
    // Numbers, dates and BOOLEAN
    auto money = Made(s.get(), QStringLiteral("D_MONEY"), dtNumeric);
    // For a NUMERIC the length is the number of digits. SQL joins it to the scale without a blank,
    // as in NUMERIC(15,2), while the display text elsewhere reads Numeric(15, 2).
    money->SetLength(QStringLiteral("15"));
    money->SetScale(QStringLiteral("2"));
    money->SetDefault(QStringLiteral("0"));
    EXPECT_EQ(money->GetCreateSQL(), head.arg("D_MONEY", "NUMERIC(15,2)") + "\r\n DEFAULT 0\r\n");
    auto day = Made(s.get(), QStringLiteral("D_DAY"), dtDate);
    // Given without quotes, TODAY is written with them because the domain is a date; TRUE on the
    // BOOLEAN domain below stays a bare word.
    day->SetDefault(QStringLiteral("TODAY"));
    EXPECT_EQ(day->GetCreateSQL(), head.arg("D_DAY", "DATE") + "\r\n DEFAULT 'TODAY'\r\n");
    auto flag = Made(s.get(), QStringLiteral("D_FLAG"), dtBoolean);
    flag->SetDefault(QStringLiteral("TRUE"));
    flag->SetNotNULL(true);
    EXPECT_EQ(flag->GetCreateSQL(), head.arg("D_FLAG", "BOOLEAN") + "\r\n DEFAULT TRUE\r\n NOT NULL\r\n");
    // The script option adds the terminator. GetCreateSQL itself has none, so its text can be
    // executed as a single statement.
    EXPECT_EQ(Statements(flag->ExtractDDL({meoScript})), QStringList{flag->GetCreateSQL() + ";"});
    EXPECT_EQ(Titles(flag->ExtractDDL({})), QStringList{QStringLiteral("Create Domain")});
    EXPECT_EQ(flag->GetDropSQL(), QStringLiteral("DROP DOMAIN D_FLAG"));
}

// The check condition is held without CONSTRAINT, CHECK and the outer parentheses
TEST(FBDomain, CheckConditionsAreNormalised) {
    auto s = Schema();
    // Just the outermost parentheses go: CHECK(VALUE IN (1,2)) keeps those of its list. The
    // keywords are found in either case, but the condition keeps the case it was typed in.
    const std::pair<const char*, const char*> cases[] = {
        {"CHECK(VALUE IN (1,2))", "VALUE IN (1,2)"},
        {"CONSTRAINT CHECK (VALUE > 0)", "VALUE > 0"},
        {"  check (value > 0)  ", "value > 0"},
        {"VALUE > 0", "VALUE > 0"},
    };
    for (const auto& [given, held] : cases) {
        auto d = Made(s.get(), QStringLiteral("D"), dtInt32);
        d->SetCheckConstraint(QString::fromUtf8(given));
        EXPECT_EQ(d->GetCheckConstraint(), QString::fromUtf8(held)) << given;
    }
}

// The clauses of ALTER DOMAIN for each kind of default, and for type and check changes. A default
// is written only where it changed: a domain loaded with it, or given the same text again (as
// its page writes it back), alters nothing
TEST(FBDomain, AlterDomainClauses) {
    auto s = Schema();
    struct Case {
        TKLR_Datatype type;
        const char* newDefault;
        const char* alter;
    };
    // NOW, TODAY and TOMORROW are quoted on date types, while CURRENT_DATE, USER and NULL stay
    // bare. Text and date literals get their quotes back, and numbers have none. The last row
    // leaves its statement empty because an empty default is expected to give DROP DEFAULT
    // instead.
    const Case defaults[] = {
        {dtDateTime, "NOW", "ALTER DOMAIN D SET DEFAULT 'NOW'"},
        {dtDate, "TODAY", "ALTER DOMAIN D SET DEFAULT 'TODAY'"},
        {dtDate, "TOMORROW", "ALTER DOMAIN D SET DEFAULT 'TOMORROW'"},
        {dtDate, "'2020-01-31'", "ALTER DOMAIN D SET DEFAULT '2020-01-31'"},
        {dtDate, "CURRENT_DATE", "ALTER DOMAIN D SET DEFAULT CURRENT_DATE"},
        {dtVarChar, "USER", "ALTER DOMAIN D SET DEFAULT USER"},
        {dtInt32, "NULL", "ALTER DOMAIN D SET DEFAULT NULL"},
        {dtVarChar, "'abc'", "ALTER DOMAIN D SET DEFAULT 'abc'"},
        {dtInt32, "0", "ALTER DOMAIN D SET DEFAULT 0"},
        {dtVarChar, "'O''Brien'", "ALTER DOMAIN D SET DEFAULT 'O''Brien'"},
        {dtVarChar, "''", "ALTER DOMAIN D SET DEFAULT ''"},
        {dtInt32, "", ""},
    };
    for (const Case& c : defaults) {
        const QString def = QString::fromUtf8(c.newDefault);
        // Given to a domain loaded without a default, or with another one
        for (const char* before : {"", "7"}) {
            // Where both texts are equal there is no change to test. This skips the empty default
            // on a domain that was loaded without one; the unchanged case is covered further down.
            if (def == QLatin1String(before)) continue;
            auto d = Loaded(s.get(), QStringLiteral("D"), c.type, [&](TFBDomain& d) {
                d.SetLength(QStringLiteral("10"));
                d.SetDefault(QString::fromUtf8(before));
            });
            d->SetDefault(def);
            const QString expected = def.isEmpty() ? QStringLiteral("ALTER DOMAIN D DROP DEFAULT") : QString::fromUtf8(c.alter);
            EXPECT_EQ(d->GetAlterSQL(), expected) << c.newDefault << " after '" << before << "'";
        }
        // Loaded with it, then a description or the same text again: no ALTER DOMAIN at all
        auto same = Loaded(s.get(), QStringLiteral("D"), c.type, [&](TFBDomain& d) {
            d.SetLength(QStringLiteral("10"));
            d.SetDefault(def);
        });
        // A new description alone does not count as a change of the definition. It shows up as a
        // comment item and must not bring an ALTER DOMAIN with it.
        same->SetDescription(QStringLiteral("described"));
        same->SetDefault(def);
        EXPECT_EQ(same->GetAlterSQL(), QString()) << c.newDefault << " (unchanged)";
        EXPECT_EQ(Titles(same->ExtractDDL({meoModified, meoObjectDescription})), QStringList{QStringLiteral("Comment for domain")})
            << c.newDefault << " (unchanged)";
    }
    // A default removed is dropped
    auto dropped = Loaded(s.get(), QStringLiteral("D"), dtInt32, [](TFBDomain& d) { d.SetDefault(QStringLiteral("5")); });
    // A null string removes the default just like the empty one in the loop above; the two quotes
    // of an empty literal would set a default instead.
    dropped->SetDefault(QString());
    EXPECT_EQ(dropped->GetAlterSQL(), QStringLiteral("ALTER DOMAIN D DROP DEFAULT"));

    // Type and length changes of a loaded domain; none for a new one
    auto wider = Loaded(s.get(), QStringLiteral("D"), dtInt32);
    wider->SetDatatype(dtInt64);
    EXPECT_EQ(wider->GetAlterSQL(), QStringLiteral("ALTER DOMAIN D TYPE BIGINT"));
    auto longer = Loaded(s.get(), QStringLiteral("D"), dtVarChar, [](TFBDomain& d) { d.SetLength(QStringLiteral("10")); });
    // A new length repeats the whole type, since the TYPE clause takes a complete one: VARCHAR(20)
    // and not the length by itself.
    longer->SetLength(QStringLiteral("20"));
    EXPECT_EQ(longer->GetAlterSQL(), QStringLiteral("ALTER DOMAIN D TYPE VARCHAR(20)"));
    auto made = Made(s.get(), QStringLiteral("D"), dtVarChar);
    made->SetLength(QStringLiteral("20"));
    made->SetDatatype(dtChar);
    EXPECT_EQ(made->GetAlterSQL(), QString());

    // A changed check: the old one dropped on its own, then the new one added
    auto checked = Loaded(s.get(), QStringLiteral("D"), dtInt32, [](TFBDomain& d) { d.SetCheckConstraint(QStringLiteral("CHECK (VALUE > 0)")); });
    // The new condition is given bare and the old one was given with CHECK, which makes no
    // difference as both are held bare. A Firebird domain can have one check constraint at a time,
    // so the DROP has to run before the ADD.
    checked->SetCheckConstraint(QStringLiteral("VALUE > 1"));
    TDDLList* ddl = checked->ExtractDDL({meoModified, meoScript});
    EXPECT_EQ(Titles(ddl), (QStringList{QStringLiteral("Alter Domain (Drop Constraint)"), QStringLiteral("Alter Domain")}));
    EXPECT_EQ(Statements(ddl), (QStringList{QStringLiteral("ALTER DOMAIN D DROP CONSTRAINT;"),
                                            QStringLiteral("ALTER DOMAIN D ADD CONSTRAINT CHECK (VALUE > 1);")}));
    // A removed check: one ALTER that drops it
    checked->SetCheckConstraint(QString());
    ddl = checked->ExtractDDL({meoModified});
    EXPECT_EQ(Statements(ddl), QStringList{QStringLiteral("ALTER DOMAIN D DROP CONSTRAINT")});
}

// Descriptions: the parameterised update before Firebird 3, COMMENT ON DOMAIN from it on; with
// meoObjectDescription the script carries the statement with the text as a literal
TEST(FBDomain, DescriptionStatementsByVersion) {
    for (klrfb::TVersion version : {klrfb::v2_5, klrfb::v3}) {
        auto s = Schema(version);
        auto d = Loaded(s.get(), QStringLiteral("D_O'K"), dtInt32);
        d->SetDescription(QStringLiteral("Bob's count"));
        EXPECT_EQ(d->GetOldDescription(), QString());
        const bool v3 = version == klrfb::v3;
        // The apostrophe in D_O'K shows both kinds of quoting. As an identifier it stands
        // unchanged between double quotes, and as a string compared with the catalogue it is
        // doubled. The older form leaves the text to the parameter, so whoever runs it has to
        // supply the description.
        EXPECT_EQ(d->GetDescriptionSQL({}),
                  v3 ? QStringLiteral("COMMENT ON DOMAIN \"D_O'K\" IS 'Bob''s count'")
                     : QStringLiteral("update rdb$fields set rdb$description = :klr_idesc where rdb$field_name = 'D_O''K'"));
        TDDLList* ddl = d->ExtractDDL({meoObjectDescription});
        // Without meoModified a loaded domain is scripted from the start, so CREATE comes first
        // and the comment follows, when the domain exists.
        EXPECT_EQ(Titles(ddl), (QStringList{QStringLiteral("Create Domain"), QStringLiteral("Comment for domain")}));
        EXPECT_EQ(ddl->Get(1)->SQL,
                  v3 ? QStringLiteral("COMMENT ON DOMAIN \"D_O'K\" IS 'Bob''s count';")
                     : QStringLiteral("update rdb$fields set rdb$description = 'Bob''s count' where rdb$field_name = 'D_O''K';"));
        // A description removed is written too; none at all gives no statement
        d->SetDescription(QString());
        EXPECT_EQ(d->ExtractDDL({meoObjectDescription, meoModified})->Count(), 1) << int(version);
        auto plain = Loaded(s.get(), QStringLiteral("D_PLAIN"), dtInt32);
        // The one item is the CREATE DOMAIN; a description that was never set adds nothing to it.
        EXPECT_EQ(plain->ExtractDDL({meoObjectDescription})->Count(), 1);
    }
}

TEST(FBDomain, SearchByNameAndCheckLines) {
    auto s = Schema();
    auto d = Loaded(s.get(), QStringLiteral("D_Amount"), dtInt32,
                    [](TFBDomain& d) { d.SetCheckConstraint(QStringLiteral("CHECK (VALUE > 0\r\nAND VALUE < 100)")); });
    // Without foPartialMatch the whole name has to match, and with foCaseSensitive in the same
    // case, so D_AMOUNT finds nothing.
    EXPECT_EQ(d->Search(QStringLiteral("D_Amount"), {foCaseSensitive})->Count(), 1) << "the exact name, case-sensitive";
    EXPECT_EQ(d->Search(QStringLiteral("D_AMOUNT"), {foCaseSensitive})->Count(), 0);
    TSearchResults* r = d->Search(QStringLiteral("amo"), {foPartialMatch});
    ASSERT_EQ(r->Count(), 1);
    EXPECT_EQ(r->Get(0)->ResultType, srName);
    // A hit in the name has no line, which -1 tells. Hits in the check carry a line number counted
    // from 1, so the second line below has position 2.
    EXPECT_EQ(r->Get(0)->Position, -1);
    r = d->Search(QStringLiteral("value"), {foPartialMatch});
    // The condition is searched line by line as it is held, without CHECK and its parentheses.
    // Both lines contain the word and give one result each.
    ASSERT_EQ(r->Count(), 2);
    EXPECT_EQ(r->Get(0)->ResultType, srSource);
    EXPECT_EQ(r->Get(0)->Text, QStringLiteral("VALUE > 0"));
    EXPECT_EQ(r->Get(1)->Position, 2);
    EXPECT_EQ(r->Get(1)->Text, QStringLiteral("AND VALUE < 100"));
    // With foNoName the name is left out, and the check does not contain the word, so nothing is
    // found.
    EXPECT_EQ(d->Search(QStringLiteral("amount"), {foPartialMatch, foNoName})->Count(), 0);
    EXPECT_EQ(d->Search(QStringLiteral("value"), {foCaseSensitive})->Count(), 0);
}

TEST(FBDomain, ValidationCopyAndMerge) {
    auto s = Schema();
    // Turns the messages into lines of a letter, a bar and the text. The comparisons below take
    // the complete list, so a further message for one of these domains would fail them too.
    const auto messages = [](TFBDomain& d) { return klrtest::MessageLines(d.SaveMessages()); };
    auto noLength = Made(s.get(), QStringLiteral("D_C"), dtChar);
    EXPECT_EQ(messages(*noLength), QStringList{QStringLiteral("E|Domain D_C has no length.")});
    auto none = Made(s.get(), QStringLiteral("D_U"), dtUnknown);
    EXPECT_EQ(messages(*none), QStringList{QStringLiteral("E|Domain D_U has no datatype.")});
    auto nn = Made(s.get(), QStringLiteral("D_NN"), dtInt32);
    nn->SetNotNULL(true);
    // The lower-case word is recognised as NULL, so the conflict with NOT NULL is reported however
    // the default was typed.
    nn->SetDefault(QStringLiteral("null"));
    EXPECT_EQ(messages(*nn), QStringList{QStringLiteral("E|Domain D_NN is defined NOT NULL, but has a default of NULL.")});
    auto blob = Made(s.get(), QStringLiteral("D_B"), dtBLOB);
    EXPECT_EQ(messages(*blob), QStringList{QStringLiteral("W|Domain D_B has no subtype.")});
    auto cs = Made(s.get(), QStringLiteral("D_V"), dtVarChar);
    cs->SetLength(QStringLiteral("5"));
    cs->SetCharacterSet(QStringLiteral("UTF8"));
    EXPECT_EQ(messages(*cs), QStringList{QStringLiteral("M|Domain D_V has a characterset, but no collation.")});

    auto d = Loaded(s.get(), QStringLiteral("D_TXT"), dtVarChar, [](TFBDomain& d) {
        d.SetLength(QStringLiteral("10"));
        d.SetDefault(QStringLiteral("'x'"));
        d.SetCharacterSet(QStringLiteral("UTF8"));
        d.SetCharacterSetID(4);
        d.SetCollation(QStringLiteral("UNICODE_CI"));
        d.SetCollationID(3);
        d.SetCheckConstraint(QStringLiteral("CHECK (VALUE <> '')"));
        d.SetDescription(QStringLiteral("text"));
    });
    std::unique_ptr<TFBDomain> copy(dynamic_cast<TFBDomain*>(d->Copy()->GetImplementor()));
    ASSERT_NE(copy, nullptr);
    // This matters for the check on GetAlterSQL below: a new domain has no ALTER DOMAIN at all, so
    // an empty answer shows a clean copy only when the copy is not new.
    EXPECT_FALSE(copy->IsNew());
    EXPECT_EQ(copy->GetSchema(), s.get());
    EXPECT_EQ(copy->GetCreateSQL(), d->GetCreateSQL());
    EXPECT_EQ(copy->GetCollationID(), 3);
    EXPECT_EQ(copy->GetDescription(), QStringLiteral("text"));
    EXPECT_EQ(copy->GetAlterSQL(), QString()) << "the copy starts clean";
    copy->SetDefault(QStringLiteral("'y'"));
    copy->SetCheckConstraint(QStringLiteral("VALUE <> 'y'"));
    copy->SetLength(QStringLiteral("20"));
    // The merge takes the copy's values as both the current and the old ones. The domain then
    // counts as unchanged, as after a save, and the same changes are not written a second time.
    d->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(d->GetDefault(), QStringLiteral("y"));
    EXPECT_EQ(d->GetOldDefault(), QStringLiteral("y"));
    EXPECT_EQ(d->GetCheckConstraint(), QStringLiteral("VALUE <> 'y'"));
    EXPECT_EQ(d->GetOldCheckConstraint(), QStringLiteral("VALUE <> 'y'"));
    EXPECT_EQ(d->GetLength(), QStringLiteral("20"));
    // The XML methods are there but raise with the class name in the message, so a caller has to
    // expect an exception and not a file.
    EXPECT_EQ(Raised([&] { d->SaveToXMLFile(QStringLiteral("x.xml")); }), QStringLiteral("SaveToXMLFile not supported for object TFBDomain"));
    EXPECT_EQ(Raised([&] { d->LoadFromXMLFile(QStringLiteral("x.xml")); }),
              QStringLiteral("LoadFromXMLFile not supported for object TFBDomain"));
    EXPECT_EQ(d->GetDependsOn()->Count(), 0);
    EXPECT_FALSE(d->GetCanHaveDependsOn());
}
