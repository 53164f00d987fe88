/*
 * Answers for SQL Server the dialect questions the rest of the module asks: which version a server
 * text means, how a name is quoted or unquoted, and which neutral type stands behind a server's
 * word or code. Nearly all of it is lookup in small constant tables that are searched in order,
 * with an "unknown" value, an empty string or nullptr when nothing matches. There is no state
 * beyond tables and a dialect record built once, so the functions can be called in any order.
 * DelimitedName rests on DelimitedPart, and VersionOf on AsSchema.
 */
#include "uMSSQLModule.h"

#include <utility>

#include "uKLR_Exceptions.h"
#include "uMSSQLSchema.h"
#include "uSQLKeywords.h"

using namespace klrms;

// The search is case-sensitive, so the text must already be upper-cased: "Microsoft SQL Server
// 2005" as the server writes it would match no banner.
TVersion GetVersionFromString(const QString& text) {
    // The banners first: a 2005 build number such as 9.00.3077.00 holds "7.00" too
    static const std::pair<const char*, TVersion> kBanners[] = {
        {"SQL SERVER  6", vSQL6_5}, {"SQL SERVER  2000", vSQL8}, {"SQL SERVER  7", vSQL7}, {"SQL SERVER 2005", vSQL9}};
    // Reached only when no banner matched. The first hit wins, so a text holding both "8.00" and
    // "7.00" counts as vSQL8.
    static const std::pair<const char*, TVersion> kNumbers[] = {{"6.50", vSQL6_5}, {"8.00", vSQL8}, {"7.00", vSQL7}, {"9.00", vSQL9}};
    for (const auto& [banner, version] : kBanners)
        if (text.contains(QLatin1String(banner))) return version;
    for (const auto& [number, version] : kNumbers)
        if (text.contains(QLatin1String(number))) return version;
    return vSQL9;
}

QString MSUnquoteName(const QString& name) {
    KLR_ASSERT(!name.isEmpty(), "uMSSQLSchema", "MSUnquoteName of an empty name");
    // A lone quote is both first and last character; without this return it would pass the test
    // for an enclosing pair and come out empty.
    if (name.size() < 2) return name;
    const QChar first = name.front();
    const QChar last = name.back();
    QChar end;
    if (first == QLatin1Char('"') && last == QLatin1Char('"')) end = QLatin1Char('"');
    else if (first == QLatin1Char('[') && last == QLatin1Char(']')) end = QLatin1Char(']');
    else return name;
    // The outer pair goes first, then each doubled closing delimiter becomes one: [a]]b] turns
    // into a]]b and then a]b. An opening bracket inside is never doubled, so only the closing one
    // is looked for.
    return name.mid(1, name.size() - 2).replace(QString(2, end), QString(end));
}

TMSSQLSchema* TMSSQLModule::AsSchema(IKLR_BaseInterface* object) {
    // The cast is made on the implementor, not on the interface, and yields nullptr for the object
    // of another module, which VersionOf turns into vUnknown.
    return object ? dynamic_cast<TMSSQLSchema*>(object->GetImplementor()) : nullptr;
}

TVersion TMSSQLModule::VersionOf(IKLR_BaseInterface* object) {
    const TMSSQLSchema* schema = AsSchema(object);
    return schema ? schema->Version() : vUnknown;
}

const TSQLTextDialect& TMSSQLModule::TextDialect() {
    static const TSQLTextDialect dialect{QStringLiteral("#@"), false, false};
    return dialect;
}

QString TMSSQLModule::DelimitedPart(const QString& part) {
    const auto quoted = [&] {
        QString inner = part;
        inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + inner + QLatin1Char('"');
    };
    // Foreign characters and reserved words force quotes whatever the first character is. What
    // passes can still fail on its start: 1abc has only allowed characters but begins with a
    // digit, so it ends as "1abc" in quotes.
    if (HasExtraOrdinaryCharacters(part, TextDialect()) || IsReservedKeyword(stMSSQL, part)) return quoted();
    if (StartsWithAlpha(part) || StartsWithNonDelimitedSpecial(part)) return part;
    return quoted();
}

QString TMSSQLModule::DelimitedName(const QString& name) {
    // Only the first point divides. dbo.my table gives dbo."my table", and dbo.a.b gives
    // dbo."a.b", since the second point belongs to the name.
    const qsizetype point = name.indexOf(QLatin1Char('.'));
    if (point < 0) return DelimitedPart(name);
    return name.left(point) + QLatin1Char('.') + DelimitedPart(name.mid(point + 1));
}

namespace {

// The type names of the server that differ from the neutral ones
struct TTypeName {
    TKLR_Datatype Type;
    const char* Display;
    const char* SQL;
};
// The server's REAL is the 32-bit type and its FLOAT the double, so the pairs do not follow the
// neutral names. TypeOfWord must agree with this table, or a written type would read back as
// another.
constexpr TTypeName kTypeNames[] = {{dtInt32, "Int", "INT"},
                                    {dtWord8, "TinyInt", "TINYINT"},
                                    {dtFloat32, "Real", "REAL"},
                                    {dtDouble, "Float", "FLOAT"},
                                    {dtVarBinary, "VarBinary", "VARBINARY"}};

const TTypeName* TypeNameOf(TKLR_Datatype datatype) {
    for (const TTypeName& n : kTypeNames)
        if (n.Type == datatype) return &n;
    return nullptr;
}

template <size_t N>
TKLR_Datatype Lookup(const std::pair<int, TKLR_Datatype> (&table)[N], int code) {
    // N is taken from the array passed in, so a table can grow without a count to maintain.
    for (const auto& [c, t] : table)
        if (c == code) return t;
    return dtUnknown;
}

}  // namespace

QString TMSSQLModule::TypeDisplayName(TKLR_Datatype datatype) {
    const TTypeName* n = TypeNameOf(datatype);
    return n ? QString::fromLatin1(n->Display) : QString();
}

QString TMSSQLModule::TypeSQLName(TKLR_Datatype datatype) {
    const TTypeName* n = TypeNameOf(datatype);
    return n ? QString::fromLatin1(n->SQL) : QString();
}

TKLR_Datatype TMSSQLModule::TypeOfWord(const QString& word) {
    static const std::pair<const char*, TKLR_Datatype> kWords[] = {{"int", dtInt32},    {"varbinary", dtVarBinary},
                                                                   {"tinyint", dtWord8}, {"float", dtDouble},
                                                                   {"real", dtFloat32},  {"xml document", dtXML}};
    for (const auto& [w, t] : kWords)
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return t;
    return dtUnknown;
}

TKLR_Datatype TMSSQLModule::TypeOfCode(int code) {
    static const std::pair<int, TKLR_Datatype> kCodes[] = {
        {34, dtImage},    {35, dtText},      {36, dtGUID},       {48, dtWord8},       {52, dtInt16},     {56, dtInt32},
        {58, dtSmallDateTime}, {59, dtFloat32}, {60, dtMoney},   {61, dtDateTime},    {62, dtDouble},    {98, dtVariant},
        {99, dtNText},    {104, dtBit},      {106, dtDecimal},   {108, dtNumeric},    {122, dtSmallMoney}, {127, dtInt64},
        {165, dtVarBinary}, {167, dtVarChar}, {173, dtBinary},   {175, dtChar},       {189, dtTimeStamp}, {231, dtNVarChar},
        {239, dtNChar},   {241, dtXML},      {256, dtNVarChar}};
    return Lookup(kCodes, code);
}

TKLR_Datatype TMSSQLModule::TypeOfCode65(int code) {
    // Not interchangeable with the table of TypeOfCode: decimal is 55 here and 106 there, varchar
    // 39 here and 167 there. Some codes, such as 56 for dtInt32, are the same in both.
    static const std::pair<int, TKLR_Datatype> kCodes[] = {
        {34, dtImage}, {35, dtText},  {37, dtVarBinary}, {39, dtVarChar}, {45, dtBinary},       {47, dtChar},
        {48, dtWord8}, {50, dtBit},   {52, dtInt16},     {55, dtDecimal}, {56, dtInt32},        {58, dtSmallDateTime},
        {59, dtFloat32}, {60, dtMoney}, {61, dtDateTime}, {62, dtDouble}, {63, dtNumeric}};
    return Lookup(kCodes, code);
}

TKLR_ObjectType TMSSQLModule::SynonymTargetType(const QString& type) {
    static const std::pair<const char*, TKLR_ObjectType> kTypes[] = {
        {"U", otTable}, {"V", otView}, {"P", otStoredProcedure}, {"IF", otStoredFunction}, {"TF", otStoredFunction}, {"FN", otStoredFunction}};
    // The text is trimmed because the server pads short type codes with a blank: "U " still gives
    // otTable. The whole code is compared, so "IF" cannot be taken for another code that shares a
    // letter.
    for (const auto& [t, kind] : kTypes)
        if (type.trimmed().compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return kind;
    return otUnknown;
}
