/*
 * Holds the NexusDB rules that the rest of the module relies on: version classes, quoting of names
 * and the mapping of type names. The type lookups run through constant tables, with separate ones
 * for writing types, reading type words and reading the catalogue. Quoting goes from
 * DelimitedName, which splits qualified names, to DelimitedPart, which leaves alone what is
 * already quoted or needs no quotes.
 */
#include "uNXDBModule.h"

#include "uNXDBSchema.h"
#include "uSQLKeywords.h"

namespace klrnxdb {

namespace {

// The types whose names differ from the neutral ones: DDL name, display name (nullptr: the
// neutral one)
struct TTypeName {
    TKLR_Datatype Type;
    const char* SQL;
    const char* Display;
};
// A nullptr makes the lookup answer empty for that one name only: dtWord8 has the DDL name BYTE
// but no display name of its own, and dtGUID is the reverse.
constexpr TTypeName kTypeNames[] = {
    {dtInt8, "SHORTINT", "ShortInt"},         {dtWord8, "BYTE", nullptr},         {dtGUID, nullptr, "GUID"},
    {dtDateTime, "TIMESTAMP", "Timestamp"},   {dtTimeStamp, "RECREV", "RecRev"},  {dtCString, "SHORTSTRING", "ShortString"},
    {dtVarBinary, "BYTEARRAY", "ByteArray"}, {dtText, "CLOB", "CLOB"},           {dtNText, "NCLOB", "NCLOB"}};

// The type words read back; the neutral names answer every other
struct TWord {
    const char* Word;
    TKLR_Datatype Type;
};
// The word TIMESTAMP means dtDateTime here, while dtTimeStamp belongs to RECREV. This must agree
// with kTypeNames, or a type written out would be read back as another one.
constexpr TWord kTypeWords[] = {{"TIMESTAMP", dtDateTime}, {"SHORTINT", dtInt8},       {"GUID", dtGUID},
                                {"NCLOB", dtNText},        {"CLOB", dtText},           {"BYTEARRAY", dtVarBinary},
                                {"SHORTSTRING", dtCString}, {"RECREV", dtTimeStamp}};

// The catalogue's type names, first match wins
constexpr TWord kCatalogNames[] = {
    {"NATIONAL CHARACTER", dtNChar},
    {"NATIONAL CHARACTER VARYING", dtNVarChar},
    {"CHARACTER", dtChar},
    {"CHARACTER VARYING", dtVarChar},
    {"SHORTSTRING", dtCString},
    {"SHORTSTRING VARYING", dtCString},
    {"SINGLECHAR", dtSingleChar},
    {"NSINGLECHAR", dtNSingleChar},
    {"IMAGE", dtImage},
    {"BYTEARRAY", dtVarBinary},
    {"BINARY LARGE OBJECT", dtBLOB},
    {"CHARACTER LARGE OBJECT", dtText},
    {"NATIONAL CHARACTER LARGE OBJECT", dtNText},
    {"GUID", dtGUID},
    {"DECIMAL", dtDecimal},
    {"BYTE", dtWord8},
    {"WORD", dtWord16},
    {"DWORD", dtWord32},
    {"SHORTINT", dtInt8},
    {"SMALLINT", dtInt16},
    {"INTEGER", dtInt32},
    {"AUTOINC", dtWord32},
    {"LARGEINT", dtInt64},
    {"BIGINT", dtInt64},
    {"DOUBLE PRECISION", dtDouble},
    {"FLOAT", dtFloat32},
    {"EXTENDED", dtExtended},
    {"MONEY", dtMoney},
    {"BOOLEAN", dtBoolean},
    {"DATE", dtDate},
    {"TIME", dtTime},
    {"TIMESTAMP", dtDateTime},
    {"RECREV", dtTimeStamp},
    {"<TABLE>", dtTable},
    {"TABLE", dtTable}};

// The table's size is deduced from the argument, so entries can be added without keeping a count.
// Whole words are compared, so "CHARACTER" does not match "CHARACTER VARYING".
template <size_t N>
TKLR_Datatype TypeOf(const TWord (&table)[N], const QString& word) {
    for (const TWord& w : table)
        if (word.compare(QLatin1String(w.Word), Qt::CaseInsensitive) == 0) return w.Type;
    return dtUnknown;
}

const TTypeName* TypeName(TKLR_Datatype datatype) {
    for (const TTypeName& t : kTypeNames)
        if (t.Type == datatype) return &t;
    return nullptr;
}

// A single reason is enough for quotes: a character outside the dialect's set, a reserved word, or
// a wrong first character, as in "2nd".
bool NeedsQuotes(const QString& name) {
    return HasExtraOrdinaryCharacters(name, TNXDBModule::TextDialect()) || IsReservedKeyword(stNexusDB, name) ||
           !(StartsWithAlpha(name) || StartsWithNonDelimitedSpecial(name));
}

}  // namespace

TVersion GetVersionFromString(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    // Text that is not a whole number, "2.05" included, counts as 0 and so ends as vUnknown.
    // "20499" gives v1 and "20500" gives v2.
    const int number = ok ? value : 0;
    if (number < 10000) return vUnknown;
    return number < 20500 ? v1 : v2;
}

TNXDBSchema* TNXDBModule::AsSchema(IKLR_BaseInterface* object) {
    // The cast yields nullptr for another module's schema, which VersionOf turns into vUnknown.
    return object ? dynamic_cast<TNXDBSchema*>(object->GetImplementor()) : nullptr;
}

TVersion TNXDBModule::VersionOf(IKLR_BaseInterface* object) {
    TNXDBSchema* schema = AsSchema(object);
    return schema ? schema->GetVersion() : vUnknown;
}

const TSQLTextDialect& TNXDBModule::TextDialect() {
    static const TSQLTextDialect dialect{QStringLiteral("#.@"), false, false};
    return dialect;
}

bool TNXDBModule::IsDelimited(const QString& name) {
    // The length test keeps a lone double quote from counting as both the opening and the closing
    // one.
    if (name.size() < 2 || !name.startsWith(QLatin1Char('"')) || !name.endsWith(QLatin1Char('"'))) return false;
    // Inside, every double quote is one of a pair
    const QString inner = name.mid(1, name.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i)
        if (inner.at(i) == QLatin1Char('"')) {
            // A quote must be followed directly by its twin, and the extra step then skips that
            // twin. So "a""b" passes with its outer quotes, while "a"b" fails.
            if (i + 1 >= inner.size() || inner.at(i + 1) != QLatin1Char('"')) return false;
            ++i;
        }
    return true;
}

QString TNXDBModule::DelimitedPart(const QString& name) {
    // Testing for existing quotes first makes a second call harmless: a"b becomes "a""b", and that
    // comes back unchanged.
    if (IsDelimited(name) || !NeedsQuotes(name)) return name;
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString TNXDBModule::DelimitedName(const QString& name) {
    const qsizetype point = name.indexOf(QLatin1Char('.'));
    if (point < 0) return DelimitedPart(name);
    // The rest goes through this method again, so a later point splits it once more and only the
    // last part is ever quoted: t.my idx becomes t."my idx", and a.b.c d becomes a.b."c d".
    return name.left(point) + QLatin1Char('.') + DelimitedName(name.mid(point + 1));
}

QString TNXDBModule::TypeSQLName(TKLR_Datatype datatype) {
    const TTypeName* t = TypeName(datatype);
    return t && t->SQL ? QString::fromLatin1(t->SQL) : QString();
}

QString TNXDBModule::TypeDisplayName(TKLR_Datatype datatype) {
    const TTypeName* t = TypeName(datatype);
    return t && t->Display ? QString::fromLatin1(t->Display) : QString();
}

TKLR_Datatype TNXDBModule::TypeOfWord(const QString& word) { return TypeOf(kTypeWords, word); }

// The catalogue table cannot be reversed, since several names share a type: AUTOINC and DWORD both
// give dtWord32, and LARGEINT and BIGINT both give dtInt64.
TKLR_Datatype TNXDBModule::TypeOfCatalogName(const QString& name) { return TypeOf(kCatalogNames, name); }

}  // namespace klrnxdb
