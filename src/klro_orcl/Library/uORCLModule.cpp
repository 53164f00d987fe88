/*
 * Translates between Oracle's version texts, names and type names and the module's own terms,
 * using constant tables and text tests without asking the server. A qualified name is cut at its
 * points, and only its last part goes through the test that decides on double quotes. Type lookups
 * scan a table from the top and take the first match, so the order of rows counts where two of
 * them could match one text. The dialect handed to the shared name tests is built once and then
 * shared.
 */
#include "uORCLModule.h"

#include "uORCLSchema.h"
#include "uSQLKeywords.h"

namespace klrorcl {

// "10.2.0.4.0" gives two digits, then 10, hence vOrcl10; "8.1.7" gives vOrcl8. "6.0" parses but
// has no class of its own, so it ends as vUnknown.
TVersion GetVersionFromString(const QString& text) {
    // The number before the first point; a text that does not start so has none
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits) >= QLatin1Char('0') && text.at(digits) <= QLatin1Char('9')) ++digits;
    // The point must follow the digits directly: a bare "9" and a text with words before the
    // number both end here.
    if (digits == 0 || digits >= text.size() || text.at(digits) != QLatin1Char('.')) return vUnknown;
    bool ok = false;
    const int major = text.left(digits).toInt(&ok);
    // A number too large for an int is a later release too
    if (!ok || major >= 10) return vOrcl10;
    if (major == 9) return vOrcl9;
    if (major == 8) return vOrcl8;
    if (major == 7) return vOrcl7;
    return vUnknown;
}

TOrclSchema* TOrclModule::AsSchema(IKLR_BaseInterface* object) {
    return object ? dynamic_cast<TOrclSchema*>(object->GetImplementor()) : nullptr;
}

// The local static is constructed on the first call and lives until the program ends, so callers
// may keep the reference.
const TSQLTextDialect& TOrclModule::TextDialect() {
    static const TSQLTextDialect dialect{QStringLiteral("#@."), false, false};
    return dialect;
}

QString TOrclModule::DelimitedPart(const QString& part) {
    if (part.contains(QLatin1Char('"'))) return part;
    // The point needs its own test because the dialect counts it as a plain name character, so the
    // character test would let it pass. All conditions must hold together: EMP stays bare, while
    // MY TAB (a blank) and A.B (a point) come back in double quotes.
    const bool bare = !part.contains(QLatin1Char('.')) && !HasExtraOrdinaryCharacters(part, TextDialect()) &&
                      !IsReservedKeyword(stOracle, part) && (StartsWithAlpha(part) || StartsWithNonDelimitedSpecial(part)) &&
                      !IsMixedCase(part);
    return bare ? part : QLatin1Char('"') + part + QLatin1Char('"');
}

// Recursion peels off one leading part at a time and leaves it untouched: A.B.my tab becomes
// A.B."my tab". A quoted name with a point inside, "My.Tab", is cut there too, but its tail still
// holds a quote and is kept, so the pieces join to the same text.
QString TOrclModule::DelimitedName(const QString& name) {
    const qsizetype point = name.indexOf(QLatin1Char('.'));
    if (point < 0) return DelimitedPart(name);
    return name.left(point) + QLatin1Char('.') + DelimitedName(name.mid(point + 1));
}

namespace {

// A type's names: as the DDL writes it and as the editors show it
struct TTypeName {
    TKLR_Datatype Type;
    const char* SQL;
    const char* Display;
};
// dtDecimal and dtNumeric share NUMBER, so the way back is not one to one: the dictionary's NUMBER
// is read as dtNumeric.
constexpr TTypeName kTypeNames[] = {
    {dtFilePointer, "BFILE", "BFile"},       {dtXML, "XMLTYPE", "XMLType"},
    {dtDecimal, "NUMBER", "Number"},         {dtNumeric, "NUMBER", "Number"},
    {dtInt32, "INTEGER", "Integer"},         {dtWord32, "PLS_INTEGER", "PLS_Integer"},
    {dtFloat32, "BINARY_FLOAT", "Binary_Float"}, {dtDouble, "BINARY_DOUBLE", "Binary_Double"},
    {dtExtended, "FLOAT", "Float"},          {dtDate, "DATE", "Date"},
    {dtDateTime, "TIMESTAMP", "Timestamp"},  {dtInterval, "INTERVAL", "Interval"},
    {dtVarChar, "VARCHAR2", "VarChar2"},     {dtNVarChar, "NVARCHAR2", "NVarChar2"},
    {dtTinyBLOB, "LONG", "Long"},            {dtBinary, "RAW", "Raw"},
    {dtVarBinary, "LONG RAW", "Long Raw"},   {dtText, "CLOB", "CLOB"},
    {dtNText, "NCLOB", "NCLOB"}};

// Returns nullptr for a type without a row, which both name functions below turn into an empty
// string.
const TTypeName* TypeNameOf(TKLR_Datatype datatype) {
    for (const TTypeName& n : kTypeNames)
        if (n.Type == datatype) return &n;
    return nullptr;
}

// The dictionary's type names by their start, first match winning: "LONG RAW" before "LONG";
// "NCHAR" is no "CHAR" since the text starts with N
struct TTypePrefix {
    const char* Prefix;
    TKLR_Datatype Type;
};
// When adding a type whose name begins with the text of an existing row, put it above that row, or
// the shorter one catches it first.
constexpr TTypePrefix kCatalogueTypes[] = {
    {"VARCHAR2", dtVarChar}, {"NVARCHAR2", dtNVarChar}, {"CHAR", dtChar},          {"NCHAR", dtNChar},
    {"NUMBER", dtNumeric},   {"FLOAT", dtExtended},     {"LONG RAW", dtVarBinary}, {"LONG", dtTinyBLOB},
    {"BLOB", dtBLOB},        {"BFILE", dtFilePointer},  {"XMLTYPE", dtXML},        {"DATE", dtDate},
    {"INTERVAL", dtInterval}, {"TIMESTAMP", dtDateTime}, {"CLOB", dtText},         {"NCLOB", dtNText},
    {"BINARY_FLOAT", dtFloat32}, {"BINARY_DOUBLE", dtDouble}, {"RAW", dtBinary}};

// A type name as a user writes it: the whole word in any case, or its start where Prefix is set
struct TTypeWord {
    const char* Word;
    TKLR_Datatype Type;
    bool Prefix;
};
// Order does not matter between whole words, so "long" may stand before "long raw" and "int"
// cannot catch "interval". Only timestamp and interval match by their start, since more words or a
// precision may follow them.
constexpr TTypeWord kTypeWords[] = {
    {"pls_integer", dtWord32, false},  {"float", dtExtended, false},    {"integer", dtInt32, false},
    {"int", dtInt32, false},           {"smallint", dtInt32, false},    {"number", dtNumeric, false},
    {"timestamp", dtDateTime, true},   {"interval", dtInterval, true},  {"varbinary", dtVarBinary, false},
    {"varchar2", dtVarChar, false},    {"nvarchar2", dtNVarChar, false}, {"binary_float", dtFloat32, false},
    {"binary_double", dtDouble, false}, {"clob", dtText, false},        {"nclob", dtNText, false},
    {"long", dtTinyBLOB, false},       {"raw", dtBinary, false},        {"long raw", dtVarBinary, false},
    {"bfile", dtFilePointer, false},   {"xmltype", dtXML, false}};

}  // namespace

QString TOrclModule::TypeDisplayName(TKLR_Datatype datatype) {
    const TTypeName* n = TypeNameOf(datatype);
    return n ? QString::fromLatin1(n->Display) : QString();
}

QString TOrclModule::TypeSQLName(TKLR_Datatype datatype) {
    const TTypeName* n = TypeNameOf(datatype);
    return n ? QString::fromLatin1(n->SQL) : QString();
}

// Whole words must match without extras: "Number" gives dtNumeric, but "number(10)" gives
// dtUnknown, so a length has to be cut off beforehand.
TKLR_Datatype TOrclModule::TypeOfWord(const QString& word) {
    for (const TTypeWord& w : kTypeWords) {
        const QLatin1String text(w.Word);
        if (w.Prefix ? word.startsWith(text, Qt::CaseInsensitive) : word.compare(text, Qt::CaseInsensitive) == 0) return w.Type;
    }
    return dtUnknown;
}

// "TIMESTAMP(6) WITH TIME ZONE" matches the row TIMESTAMP and gives dtDateTime with TS_WTZ; a
// plain "TIMESTAMP(6)" leaves the subtype empty.
TKLR_Datatype OracleTypeToDatatype(const QString& text, QString& subtype) {
    subtype.clear();
    TKLR_Datatype type = dtUnknown;
    for (const TTypePrefix& p : kCatalogueTypes)
        if (text.startsWith(QLatin1String(p.Prefix), Qt::CaseInsensitive)) {
            type = p.Type;
            break;
        }
    const QString upper = text.toUpper();
    // "INTERVAL DAY(2) TO SECOND(6)" gives I_DTS; an interval without TO SECOND counts as year to
    // month.
    if (type == dtInterval)
        subtype = QLatin1String(upper.contains(QLatin1String("TO SECOND")) ? OrclSubtype::DayToSecond : OrclSubtype::YearToMonth);
    else if (type == dtDateTime && upper.contains(QLatin1String("WITH TIME ZONE")))
        subtype = QLatin1String(OrclSubtype::WithTimeZone);
    else if (type == dtDateTime && upper.contains(QLatin1String("WITH LOCAL TIME ZONE")))
        subtype = QLatin1String(OrclSubtype::WithLocalTimeZone);
    return type;
}

}  // namespace klrorcl
