// The schema services of TMSSQLSchema: the features, object kinds, data types, defaults,
// privileges and options the program asks, and the names of the object kinds
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBObjects.h"
#include "uKLR_StringList.h"
#include "uMSSQLSchema.h"

using namespace klrms;

namespace {

// The names of the kinds that SQL Server calls otherwise than the neutral names; nullptr: no
// name for it
constexpr TKLR_KindName kKindNames[] = {
    {otAlias, "Synonym", "Synonyms"},
    {otDomain, "User Defined Data-type", "User Defined Data-types"},
    {otStoredProcedure, "Stored Procedure", "Stored Procedures"},
    {otStoredFunction, "User Defined Function", "User Defined Functions"},
    {otSequence, nullptr, nullptr},
    {otExternalFunction, "Extended Stored Procedure", "Extended Stored Procedures"},
    {otDependency, nullptr, nullptr},
    {otStoredModule, nullptr, nullptr},
    {otServerUser, "Login", "Logins"},
};

// The version from which a kind, a type or a default is there
template <class T>
struct TFrom {
    T Item;
    TVersion Version;
};

constexpr TFrom<TKLR_ObjectType> kObjectTypes[] = {
    {otTable, vUnknown},  {otView, vUnknown},          {otIndex, vUnknown},   {otDomain, vUnknown},
    {otTrigger, vUnknown}, {otStoredProcedure, vUnknown}, {otUser, vUnknown},  {otConstraint, vUnknown},
    {otDefault, vUnknown}, {otRule, vUnknown},          {otRole, vSQL7},       {otStoredFunction, vSQL8},
    {otAlias, vSQL9},     {otXMLSchemaCollection, vSQL9}};

constexpr TFrom<TKLR_Datatype> kDatatypes[] = {
    {dtBit, vUnknown},     {dtDecimal, vUnknown},  {dtNumeric, vUnknown},   {dtInt16, vUnknown},   {dtInt32, vUnknown},
    {dtWord8, vUnknown},   {dtFloat32, vUnknown},  {dtDouble, vUnknown},    {dtDateTime, vUnknown}, {dtTimeStamp, vUnknown},
    {dtSmallDateTime, vUnknown}, {dtChar, vUnknown}, {dtVarChar, vUnknown}, {dtBinary, vUnknown},  {dtVarBinary, vUnknown},
    {dtImage, vUnknown},   {dtText, vUnknown},     {dtMoney, vUnknown},     {dtSmallMoney, vUnknown}, {dtGUID, vSQL7},
    {dtCursor, vSQL7},     {dtTable, vSQL7},       {dtNChar, vSQL7},        {dtNVarChar, vSQL7},   {dtNText, vSQL7},
    {dtVariant, vSQL8},    {dtInt64, vSQL8},       {dtXML, vSQL9}};

// The types of the type lists, in the order they are added (the lists are sorted)
constexpr TFrom<TKLR_Datatype> kListedDatatypes[] = {
    {dtBit, vUnknown},   {dtWord8, vUnknown},  {dtInt16, vUnknown},    {dtInt32, vUnknown},  {dtInt64, vSQL8},
    {dtDecimal, vUnknown}, {dtNumeric, vUnknown}, {dtMoney, vUnknown}, {dtSmallMoney, vUnknown}, {dtFloat32, vUnknown},
    {dtDouble, vUnknown}, {dtDateTime, vUnknown}, {dtSmallDateTime, vUnknown}, {dtChar, vUnknown}, {dtVarChar, vUnknown},
    {dtText, vUnknown},  {dtNChar, vSQL7},     {dtNVarChar, vSQL7},    {dtNText, vSQL7},     {dtBinary, vUnknown},
    {dtVarBinary, vUnknown}, {dtImage, vUnknown}, {dtVariant, vSQL8}};

constexpr TFrom<const char*> kDefaults[] = {
    {"NULL", vUnknown},         {"SYSTEM_USER", vUnknown}, {"CURRENT_TIMESTAMP", vUnknown}, {"CURRENT_USER", vUnknown},
    {"SUSER_SNAME()", vSQL7},   {"SESSION_USER", vUnknown}, {"GETDATE()", vUnknown},        {"GETUTCDATE()", vSQL8},
    {"USER_NAME()", vUnknown},  {"NEWID()", vSQL7},         {"HOST_NAME()", vUnknown},      {"HOST_ID()", vUnknown}};

template <class T, size_t N>
bool From(const TFrom<T> (&table)[N], T item, TVersion version) {
    for (const auto& row : table)
        if (row.Item == item) return version >= row.Version;
    return false;
}

}  // namespace

QString TMSSQLSchema::ObjectTypeToString(TKLR_ObjectType objectType, bool plural) {
    return ::ObjectTypeToString(objectType, plural, kKindNames);
}

bool TMSSQLSchema::SupportsFeature(int feature) {
    switch (feature) {
    case msfInsteadOfTriggers:
    case msfCollations:
    case msfCascadingActions: return m_version >= vSQL8;
    case msfSQL7Features: return m_version >= vSQL7;
    case msfSQL2005Features: return m_version >= vSQL9;
    default: return false;
    }
}

bool TMSSQLSchema::SupportsGeneralFeature(TKLR_Feature feature) {
    switch (feature) {
    case feMixedCaseIdentifiers:
    case feSingleLineComments:
    case feOwnerInObjectName:
    case feTriggersOnViews:
    case feSQLGrants: return true;
    case feObjectDescriptions:
    case feMultiDirectionalIndices:
    case feObjectDescriptionInSQL: return m_version >= vSQL8;
    case feSystemTables: return m_version < vSQL9;
    case feMultipleSchemas: return m_version == vSQL9;
    default: return false;
    }
}

bool TMSSQLSchema::SupportsGeneralFeatureForObjectType(TKLR_ObjectType objectType, TKLR_Feature feature) {
    if (feature != feRenameObject) return false;
    switch (objectType) {
    case otTable:
    case otView:
    case otIndex:
    case otDomain:
    case otTrigger:
    case otStoredProcedure:
    case otStoredFunction:
    case otRule: return true;
    default: return false;
    }
}

bool TMSSQLSchema::SupportsObjectType(TKLR_ObjectType objectType) {
    if (objectType == otGroup) return m_version == vSQL6_5;
    // The extended procedures live in master
    if (objectType == otExternalFunction) return GetSession() && GetSession()->GetName() == QLatin1String("master");
    return From(kObjectTypes, objectType, m_version);
}

bool TMSSQLSchema::SupportsDatatype(TKLR_Datatype datatype) { return From(kDatatypes, datatype, m_version); }

bool TMSSQLSchema::SupportsObjectAsGrantable(TKLR_ObjectType objectType) {
    return objectType == otTable || objectType == otView || objectType == otStoredProcedure || objectType == otStoredFunction ||
           objectType == otExternalFunction;
}

bool TMSSQLSchema::CanSearchObjectType(TKLR_ObjectType objectType) {
    return objectType == otTable || objectType == otView || objectType == otTrigger || objectType == otStoredProcedure ||
           objectType == otStoredFunction || objectType == otConstraint;
}

std::unique_ptr<KStringList> TMSSQLSchema::GetDatatypeList(TKLR_DatatypeListOptions options) {
    QStringList names;
    if (!options.Contains(dloColumnTypes) && !options.Contains(dloDomainTypes) && !options.Contains(dloRoutineParamTypes))
        return KLR_SortedWordList(names);
    const auto name = [this](TKLR_Datatype t) { return KLR_DatatypeToString(t, this, 0); };
    for (const auto& row : kListedDatatypes)
        if (m_version >= row.Version) names << name(row.Item);
    if (!options.Contains(dloDomainTypes)) {
        names << name(dtTimeStamp);
        if (SupportsDatatype(dtXML)) names << name(dtXML) << name(dtXML) + QStringLiteral(" Document");
    }
    if (m_version >= vSQL7) names << name(dtGUID);
    return KLR_SortedWordList(names);
}

std::unique_ptr<KStringList> TMSSQLSchema::GetDefaultList(TKLR_DefaultListOptions) {
    QStringList names;
    for (const auto& row : kDefaults)
        if (m_version >= row.Version) names << QString::fromLatin1(row.Item);
    return KLR_SortedWordList(names);
}

TPrivileges TMSSQLSchema::GetSupportedPrivileges() { return TPrivileges{prSelect, prInsert, prUpdate, prDelete, prReference, prExecute}; }

QString TMSSQLSchema::GetOption(const QString& name) {
    return name == QLatin1String("SO_OBJ_DELIMITER") ? QStringLiteral("\"") : QString();
}

void TMSSQLSchema::GetBuildInFunctions(KStringList& list) { list.Clear(); }
