// The schema services of TNXDBSchema: the features, object kinds, data types and defaults the
// program asks, and the names of the object kinds
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBObjects.h"
#include "uKLR_StringList.h"
#include "uNXDBSchema.h"

namespace klrnxdb {

namespace {

// The names of the kinds that NexusDB calls otherwise than the neutral names; nullptr: no name
constexpr TKLR_KindName kKindNames[] = {
    {otAlias, nullptr, nullptr},
    {otDomain, "User Defined Type", "User Defined Types"},
    {otStoredProcedure, "Stored Procedure", "Stored Procedures"},
    {otStoredFunction, "Stored Function", "Stored Functions"},
    {otSequence, nullptr, nullptr},
    {otExternalFunction, "Extended Stored Procedure", "Extended Stored Procedures"},
    {otDependency, nullptr, nullptr},
    {otStoredModule, nullptr, nullptr},
    {otServerUser, "Login", "Logins"},
    {otXMLSchema, "XML", "XML"},
};

// Read by SupportsDatatype only. It is wider than the offered types below: dtNumeric, dtInt8 and
// dtText, for example, are supported but not offered under a neutral name. A new type that users
// should be able to pick needs an entry in both tables.
constexpr TKLR_Datatype kDatatypes[] = {
    dtBoolean, dtGUID,   dtTable,    dtDecimal,   dtNumeric, dtInt8,    dtInt16,     dtInt32,       dtInt64,
    dtWord8,   dtWord16, dtWord32,   dtFloat32,   dtDouble,  dtExtended, dtDate,     dtTime,        dtDateTime,
    dtTimeStamp, dtChar, dtVarChar,  dtCString,   dtNChar,   dtNVarChar, dtSingleChar, dtNSingleChar, dtBLOB,
    dtVarBinary, dtImage, dtText,    dtNText,     dtMoney};

// The types every type list offers under their neutral display names
constexpr TKLR_Datatype kListedDatatypes[] = {
    dtDecimal, dtInt16, dtInt32,      dtInt64, dtWord8,     dtWord16, dtWord32,   dtFloat32, dtDouble, dtExtended, dtMoney,
    dtSingleChar, dtChar, dtVarChar, dtNSingleChar, dtNChar, dtNVarChar, dtBLOB,  dtImage,   dtBoolean, dtDate,   dtTime};

// The module's own type names every type list offers
constexpr const char* kListedNames[] = {"ShortInt", "ShortString", "CLOB", "NCLOB", "ByteArray", "GUID", "Timestamp", "RecRev"};

// Converted with fromLatin1, so the entries have to stay plain Latin-1 text.
constexpr const char* kDefaults[] = {"NULL",          "SESSION_USER",   "USER",      "CURRENT_USER", "CURRENT_TIMESTAMP",
                                     "CURRENT_TIME",  "CURRENT_DATE",   "LOCALTIMESTAMP", "LOCALTIME", "NEWGUID"};

// The array is taken by reference so that its length is deduced, and a table can grow without a
// count to maintain. The item must have exactly the element type of the table.
template <class T, size_t N>
bool In(const T (&table)[N], T item) {
    for (const T& t : table)
        if (t == item) return true;
    return false;
}

}  // namespace

// The leading :: is needed: inside the class the plain name finds this member, which hides the
// global function with the table parameter.
QString TNXDBSchema::ObjectTypeToString(TKLR_ObjectType objectType, bool plural) {
    return ::ObjectTypeToString(objectType, plural, kKindNames);
}

// A feature is off unless it has a case here, so a newly added TKLR_Feature value counts as
// unsupported until it is listed.
bool TNXDBSchema::SupportsGeneralFeature(TKLR_Feature feature) {
    switch (feature) {
    case feMixedCaseIdentifiers:
    case feObjectDescriptions:
    case feSingleLineComments:
    case feMultiDirectionalIndices:
    case feStandardSQLPSM:
    case feObjectDescriptionInSQL: return true;
    default: return false;
    }
}

bool TNXDBSchema::SupportsObjectType(TKLR_ObjectType objectType) {
    constexpr TKLR_ObjectType kinds[] = {otTable, otView, otIndex, otTrigger, otStoredProcedure, otStoredFunction, otConstraint};
    return In(kinds, objectType);
}

bool TNXDBSchema::SupportsConstraintType(TKLR_ConstraintType constraintType) {
    return constraintType == ctCheckConstraint || constraintType == ctUniqueConstraint || constraintType == ctPrimaryKeyConstraint ||
           constraintType == ctForeignKeyConstraint;
}

bool TNXDBSchema::SupportsDatatype(TKLR_Datatype datatype) { return In(kDatatypes, datatype); }

// The kinds of SupportsObjectType without otIndex. The two tables are separate, so a kind added
// there becomes searchable only when it is added here too.
bool TNXDBSchema::CanSearchObjectType(TKLR_ObjectType objectType) {
    constexpr TKLR_ObjectType kinds[] = {otTable, otView, otTrigger, otStoredProcedure, otStoredFunction, otConstraint};
    return In(kinds, objectType);
}

// Builds the list from the fixed tables plus up to two extra names. Options with none of the three
// type flags give an empty list, not a null pointer.
std::unique_ptr<KStringList> TNXDBSchema::GetDatatypeList(TKLR_DatatypeListOptions options) {
    QStringList names;
    // Domains and external functions have no NexusDB types
    if (!options.Contains(dloColumnTypes) && !options.Contains(dloRoutineParamTypes) && !options.Contains(dloFunctionResultTypes))
        return KLR_SortedWordList(names);
    const auto neutral = [](TKLR_Datatype t) { return KLR_DatatypeToString(t, nullptr, 0); };
    // One routine parameter flag is enough to leave AutoInc out, even when column types are asked
    // for as well. Parameter types alone collect 22 neutral and 8 own names, 30 in all; column
    // types alone add AutoInc for 31; function results alone add AutoInc and the table type for
    // 32.
    if (!options.Contains(dloRoutineParamTypes)) names << QStringLiteral("AutoInc");
    if (options.Contains(dloFunctionResultTypes)) names << neutral(dtTable);
    for (TKLR_Datatype t : kListedDatatypes) names << neutral(t);
    for (const char* name : kListedNames) names << QString::fromLatin1(name);
    return KLR_SortedWordList(names);
}

// The options are ignored: the same ten words are offered in every case.
std::unique_ptr<KStringList> TNXDBSchema::GetDefaultList(TKLR_DefaultListOptions) {
    QStringList names;
    for (const char* d : kDefaults) names << QString::fromLatin1(d);
    return KLR_SortedWordList(names);
}

QString TNXDBSchema::GetOption(const QString& name) {
    return name == QLatin1String("SO_OBJ_DELIMITER") ? QStringLiteral("\"") : QString();
}

// The caller's list is emptied and not just left alone, so entries from an earlier fill do not
// remain in it.
void TNXDBSchema::GetBuildInFunctions(KStringList& list) { list.Clear(); }

}  // namespace klrnxdb
