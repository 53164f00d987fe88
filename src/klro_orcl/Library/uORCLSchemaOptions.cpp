// The schema services of TOrclSchema: the features, object kinds, data types, defaults,
// privileges and options the program asks, and the names of the object kinds
#include <algorithm>

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBObjects.h"
#include "uKLR_StringList.h"
#include "uORCLSchema.h"

namespace klrorcl {

namespace {

// The names of the kinds that the server calls otherwise than the neutral names (empty: a kind
// the server has not)
struct TKindName {
    TKLR_ObjectType Type;
    const char* Singular;
    const char* Plural;
};
// A row with empty names is not the same as no row: otRole gives an empty name, while a kind
// missing here, such as otTable, gets the neutral name from the global function.
constexpr TKindName kKindNames[] = {
    {otAlias, "Synonym", "Synonyms"},
    {otDomain, "", ""},
    {otStoredProcedure, "Stored Procedure", "Stored Procedures"},
    {otStoredFunction, "Stored Function", "Stored Functions"},
    {otRole, "", ""},
    {otGroup, "", ""},
    {otUser, "", ""},
    {otException, "", ""},
    {otExternalFunction, "Extended Stored Procedure", "Extended Stored Procedures"},
    {otBLOBFilter, "", ""},
    {otDependency, "", ""},
    {otStoredModule, "Package", "Packages"},
    {otServerUser, "User", "Users"},
    {otServerRole, "Role", "Roles"},
    {otDefault, "", ""},
    {otRule, "", ""},
    {otSchema, "Schema", "Schemas"},
    {otStoredModuleHeader, "Spec", "Specs"},
    {otXMLSchemaCollection, "XML Schema", "XML Schemas"},
};

// The version from which a feature, a data type or a default is there
template <class T>
struct TSince {
    // What is looked up or listed: a feature number, a data type or a text.
    T Item;
    TVersion Version;
};

// The tables rely on TVersion values being ordered from older to newer, with vUnknown lowest. A
// row marked vUnknown therefore holds for every version, even before one has been detected.
constexpr TSince<int> kFeatures[] = {{ofAnsiJoins, vOrcl9},        {ofArgumentCharLength, vOrcl9}, {ofReplaceSynonym, vOrcl9},
                                     {ofTableOptions, vOrcl10},    {ofDatabaseTriggers, vOrcl9},   {ofExternalTables, vOrcl9}};

// XMLType is there from 9 where the user may read the XML schemas (SupportsDatatype)
constexpr TSince<TKLR_Datatype> kDatatypes[] = {
    {dtFilePointer, vUnknown}, {dtNumeric, vUnknown}, {dtExtended, vUnknown}, {dtDate, vUnknown},    {dtChar, vUnknown},
    {dtVarChar, vUnknown},     {dtNChar, vUnknown},   {dtNVarChar, vUnknown}, {dtTinyBLOB, vUnknown}, {dtBLOB, vUnknown},
    {dtBinary, vUnknown},      {dtVarBinary, vUnknown}, {dtText, vUnknown},   {dtNText, vUnknown},    {dtInt32, vUnknown},
    {dtDateTime, vOrcl9},      {dtInterval, vOrcl9},  {dtFloat32, vOrcl10},   {dtDouble, vOrcl10}};

constexpr TSince<const char*> kDefaults[] = {
    {"NULL", vUnknown},          {"CURRENT_DATE", vUnknown}, {"SYSDATE", vUnknown},     {"SESSIONTIMEZONE", vUnknown},
    {"DBTIMEZONE", vUnknown},    {"SYS_GUID()", vUnknown},   {"USER", vUnknown},        {"CURRENT_TIMESTAMP", vOrcl9},
    {"SYSTIMESTAMP", vOrcl9},    {"LOCALTIMESTAMP", vOrcl9}};

// The names the editors offer beside the types' own names (GetDatatypeList)
constexpr TSince<const char*> kTypeListNames[] = {
    {"Timestamp", vOrcl9},           {"Timestamp With Time Zone", vOrcl9}, {"Timestamp With Local Time Zone", vOrcl9},
    {"Interval Year To Month", vOrcl9}, {"Interval Day To Second", vOrcl9}, {"Binary_Float", vOrcl10},
    {"Binary_Double", vOrcl10}};

// The types whose names every column and parameter list offers
constexpr TKLR_Datatype kListedDatatypes[] = {dtNumeric, dtExtended, dtChar,  dtNChar, dtVarChar, dtNVarChar, dtTinyBLOB,
                                              dtBLOB,    dtFilePointer, dtDate, dtText, dtNText,   dtBinary,   dtVarBinary};

// The first row with the item decides, and an item without a row is not supported. On vOrcl9,
// dtDateTime gives true, dtFloat32 false because its row asks for vOrcl10. Items are compared with
// ==, so the tables of texts, where that would compare addresses, go through AddSince instead.
template <class T, size_t N>
bool Since(const TSince<T> (&table)[N], T item, TVersion version) {
    for (const auto& row : table)
        if (row.Item == item) return version >= row.Version;
    return false;
}

// Appends to the names already there, in table order; sorting is left to SortedOnce. On vOrcl9
// kDefaults adds all ten names, and kTypeListNames five of its seven, without the two binary
// floats.
template <size_t N>
void AddSince(QStringList& names, const TSince<const char*> (&table)[N], TVersion version) {
    for (const auto& row : table)
        if (version >= row.Version) names << QString::fromLatin1(row.Item);
}

// A sorted list that takes each name once (any case), as the editors' drop-down lists take it
std::unique_ptr<KStringList> SortedOnce(QStringList names) {
    // Sorting has to ignore case as the comparison below does, since only neighbours are compared
    // and equal names must therefore stand together.
    names.sort(Qt::CaseInsensitive);
    // Runs from the end so that a removal shifts only names already visited. For "DATE", "Date",
    // "Number", index 2 differs from 1 and stays, index 1 equals 0 and goes. With an empty list or
    // a single name the loop does not run.
    for (qsizetype i = names.size() - 1; i > 0; --i)
        if (names.at(i).compare(names.at(i - 1), Qt::CaseInsensitive) == 0) names.removeAt(i);
    return std::make_unique<KStringList>(names);
}

}  // namespace

QString TOrclSchema::ObjectTypeToString(TKLR_ObjectType objectType, bool plural) {
    for (const TKindName& k : kKindNames)
        if (k.Type == objectType) return QString::fromLatin1(plural ? k.Plural : k.Singular);
    // The leading :: is needed, as the bare name would find this method and not the global
    // function.
    return ::ObjectTypeToString(objectType, nullptr, plural);
}

bool TOrclSchema::SupportsFeature(int feature) { return Since(kFeatures, feature, m_version); }

bool TOrclSchema::SupportsGeneralFeature(TKLR_Feature feature) {
    static const TKLR_Feature supported[] = {feObjectDescriptions, feSingleLineComments, feMultiDirectionalIndices,
                                             feOwnerInObjectName,  feMultipleSchemas,    feExpressionIndices,
                                             feTriggersOnViews,    feSQLGrants,          feObjectDescriptionInSQL};
    return std::find(std::begin(supported), std::end(supported), feature) != std::end(supported);
}

// Answers for renaming alone: any other feature gives false here, even one that
// SupportsGeneralFeature reports as supported.
bool TOrclSchema::SupportsGeneralFeatureForObjectType(TKLR_ObjectType objectType, TKLR_Feature feature) {
    return feature == feRenameObject &&
           (objectType == otAlias || objectType == otTable || objectType == otView || objectType == otSequence);
}

bool TOrclSchema::SupportsObjectType(TKLR_ObjectType objectType) {
    static const TKLR_ObjectType always[] = {otAlias,           otTable,          otView,       otIndex,
                                             otTrigger,         otStoredProcedure, otStoredFunction, otSequence,
                                             otConstraint,      otStoredModule,   otLibrary,    otJavaSource};
    // Asked ahead of the list, which does not hold this kind. From Oracle 9 on the first such
    // question may run a statement on the connection; later ones use the stored answer.
    if (objectType == otXMLSchemaCollection) return m_version >= vOrcl9 && HasXMLAccess();
    return std::find(std::begin(always), std::end(always), objectType) != std::end(always);
}

bool TOrclSchema::SupportsDatatype(TKLR_Datatype datatype) {
    // dtXML has no row in kDatatypes, so without this line it would be refused on every version.
    if (datatype == dtXML) return m_version >= vOrcl9 && HasXMLAccess();
    return Since(kDatatypes, datatype, m_version);
}

bool TOrclSchema::SupportsObjectAsGrantable(TKLR_ObjectType objectType) {
    return objectType == otTable || objectType == otView || objectType == otStoredProcedure || objectType == otStoredFunction ||
           objectType == otSequence || objectType == otStoredModule;
}

// Differs from the grantable kinds: triggers and constraints can be searched but not granted,
// sequences granted but not searched.
bool TOrclSchema::CanSearchObjectType(TKLR_ObjectType objectType) {
    return objectType == otTable || objectType == otView || objectType == otTrigger || objectType == otStoredProcedure ||
           objectType == otStoredFunction || objectType == otConstraint || objectType == otStoredModule;
}

std::unique_ptr<KStringList> TOrclSchema::GetDatatypeList(TKLR_DatatypeListOptions options) {
    QStringList names;
    const bool parameters = options.Contains(dloRoutineParamTypes);
    // Neither use asked for gives an empty list, not a null pointer.
    if (!parameters && !options.Contains(dloColumnTypes)) return SortedOnce(names);
    const auto name = [this](TKLR_Datatype t) { return KLR_DatatypeToString(t, this, 0); };
    // These two are offered only for routine parameters. When both options are set the list is the
    // one for parameters, which contains all that columns get.
    if (parameters) names << name(dtWord32) << name(dtBoolean);
    for (TKLR_Datatype t : kListedDatatypes) names << name(t);
    // The same condition as in SupportsDatatype, so the list offers XMLType exactly when the type
    // is reported as supported.
    if (m_version >= vOrcl9 && HasXMLAccess()) names << name(dtXML);
    AddSince(names, kTypeListNames, m_version);
    // Types that share a display name, or repeat one from kTypeListNames, end up as a single
    // entry.
    return SortedOnce(names);
}

// The options make no difference: the version alone decides, with seven names before Oracle 9 and
// ten from it on. They come back sorted, so CURRENT_DATE stands before NULL.
std::unique_ptr<KStringList> TOrclSchema::GetDefaultList(TKLR_DefaultListOptions) {
    QStringList names;
    AddSince(names, kDefaults, m_version);
    return SortedOnce(names);
}

TPrivileges TOrclSchema::GetSupportedPrivileges() {
    return TPrivileges{prSelect, prInsert, prUpdate, prDelete, prReference, prExecute, prAlter, prIndex};
}

QString TOrclSchema::GetOption(const QString& name) {
    return name == QLatin1String("SO_OBJ_DELIMITER") ? QStringLiteral("\"") : QString();
}

}  // namespace klrorcl
