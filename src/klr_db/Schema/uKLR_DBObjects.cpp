/*
 * Free helper functions that handle schema objects and data types without tying the caller to one
 * server. Data types are classified by membership in shared sets, and an object's kind is found by
 * asking which interfaces it supports. Display names come from the schema when one is given and
 * from the constant table here otherwise. The other helpers find list members by name, write a
 * description in a transaction, and pair the registering of a list listener with its removal. No
 * function keeps state between calls.
 */
#include "uKLR_DBObjects.h"

#include <utility>

#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DataSet.h"
#include "uKLR_StringList.h"
#include "uKLR_Statement.h"

// Indexed by the integer value of TKLR_ObjectType, so the rows must keep the order of that
// enumeration; a row inserted on its own shifts the names of the kinds after it. A list that is
// too short still compiles, since std::array value-initialises the rest. Assembly occurs twice, so
// a name cannot be mapped back to one kind.
const std::array<TKLR_ObjectTypeName, KLR_OBJECT_TYPE_COUNT> OBJECT_TYPE_NAMES = {{
    {"UNKNOWN", "UNKNOWN"},
    {"Alias", "Aliasses"},
    {"Table", "Tables"},
    {"View", "Views"},
    {"Relation", "Relations"},
    {"Index", "Indices"},
    {"Domain", "Domains"},
    {"Trigger", "Triggers"},
    {"Procedure", "Procedures"},
    {"Function", "Functions"},
    {"Role", "Roles"},
    {"Sequence", "Sequences"},
    {"Group", "Groups"},
    {"User", "Users"},
    {"Constraint", "Constraints"},
    {"Exception", "Exceptions"},
    {"Computed Field", "Computed Fields"},
    {"External Function", "External Functions"},
    {"BLOB Filter", "BLOB Filters"},
    {"Data File", "Data Files"},
    {"Column", "Columns"},
    {"Dependency", "Dependencies"},
    {"Parameter", "Parameters"},
    {"Module", "Modules"},
    {"Server User", "Server Users"},
    {"Server Role", "Server Roles"},
    {"Default", "Defaults"},
    {"Rule", "Rules"},
    {"Schema", ""},
    {"Body", "Bodies"},
    {"Header", "Headers"},
    {"Constant", "Constants"},
    {"Variable", "Variables"},
    {"Type", "Types"},
    {"Record", "Records"},
    {"Library", "Libraries"},
    {"Java Source", "Java Sources"},
    {"XML Schema Collection", "XML Schema Collections"},
    {"XML Schema", "XML Schemas"},
    {"Schema Trigger", "Schema Triggers"},
    {"Assembly", "Assemblies"},
    {"Database Trigger", "Database Triggers"},
    {"Assembly", "Assemblies"},
    {"Schema", "Schemas"},
    {"Log File", "Log Files"},
    {"Shadow File", "Shadow Files"},
    {"Directory", "Directories"},
}};

// ODBC, InterBase, ADO, Firebird, MS SQL Server, Mimer SQL, MySQL, Oracle, NexusDB
const std::array<const char*, 9> SCRIPT_DELIMITERS = {"ODBC", ";", "ADO", ";", "\r\nGO", "MIMER", ";", ";", ";"};

bool IsCharacterDatatype(TKLR_Datatype d) { return CharTypes.Contains(d); }
bool IsPlainCharacterDatatype(TKLR_Datatype d) { return CharTypes.Contains(d) && !TextBlobTypes.Contains(d); }
bool IsBlobDatatype(TKLR_Datatype d) { return BlobTypes.Contains(d); }
bool IsTextBlobDatatype(TKLR_Datatype d) { return TextBlobTypes.Contains(d); }
bool IsIntegerDatatype(TKLR_Datatype d) { return IntTypes.Contains(d); }
bool IsFloatDatatype(TKLR_Datatype d) { return FloatTypes.Contains(d); }
bool IsDateTimeDatatype(TKLR_Datatype d) { return DateTimeTypes.Contains(d); }
bool IsNumericalDatatype(TKLR_Datatype d) { return IsIntegerDatatype(d) || IsFloatDatatype(d); }

// For text, size 0 means no length limit: ftString with size 0 gives dtText, while size 20 gives
// dtChar if fixedLength is set and dtVarChar if not. The other cases ignore both arguments. A
// field type without a case yields dtUnknown instead of an error.
TKLR_Datatype FieldTypeToKLRDatatype(TFieldType fieldType, int size, bool fixedLength) {
    switch (fieldType) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
        if (size == 0) return dtText;
        return fixedLength ? dtChar : dtVarChar;
    case ftWideString:
        if (size == 0) return dtNText;
        return fixedLength ? dtNChar : dtNVarChar;
    case ftFixedChar: return dtChar;
    case ftSmallint: return dtInt16;
    case ftInteger:
    case ftAutoInc: return dtInt32;
    case ftWord: return dtWord16;
    case ftBoolean: return dtBoolean;
    case ftFloat:
    case ftFMTBcd: return dtDouble;
    case ftCurrency: return dtMoney;
    case ftBCD: return dtFloat32;
    case ftDate: return dtDate;
    case ftTime: return dtTime;
    case ftDateTime: return dtDateTime;
    case ftBytes: return dtBinary;
    case ftVarBytes:
    case ftBlob:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob: return dtVarBinary;
    case ftGraphic: return dtImage;
    case ftLargeint: return dtInt64;
    case ftGuid: return dtGUID;
    default: return dtUnknown;
    }
}

// The flag is true only for ftFixedChar, which has its own case, so an ftString of size 20 comes
// out as dtVarChar here. dtNChar can only be had from the three-argument form.
TKLR_Datatype FieldTypeToKLRDatatype(const KField& field) {
    const TFieldType t = field.DataType();
    return FieldTypeToKLRDatatype(t, field.Size(), t == ftFixedChar);
}

// The first match wins, so the order of the tests matters: an object supporting both IKLR_Domain
// and IKLR_Table is reported as otDomain. The object's own answer counts only when no test
// matches.
TKLR_ObjectType GetObjectType(IKLR_BaseInterface* object) {
    if (!object) return otUnknown;
    if (Supports<IKLR_Alias>(object)) return otAlias;
    if (Supports<IKLR_Domain>(object)) return otDomain;
    if (Supports<IKLR_Table>(object)) return otTable;
    if (Supports<IKLR_View>(object)) return otView;
    if (Supports<IKLR_StoredProcedure>(object)) return otStoredProcedure;
    if (Supports<IKLR_Sequence>(object)) return otSequence;
    if (Supports<IKLR_ExternalFunction>(object)) return otExternalFunction;
    if (Supports<IKLR_Exception>(object)) return otException;
    if (Supports<IKLR_Trigger>(object)) return otTrigger;
    if (Supports<IKLR_Index>(object)) return otIndex;
    if (Supports<IKLR_Constraint>(object)) return otConstraint;
    if (Supports<IKLR_Role>(object)) return otRole;
    return object->GetObjectType();
}

namespace {
using TSupportTest = bool (*)(IInterface*);
// Ties an identifier known at run time to the compile-time test Supports<I>, which a plain TGUID
// could not select.
struct TInterfaceEntry {
    TGUID iid;
    TSupportTest test;
};
// The trailing comma lets the expansions follow each other as array elements, and the lambda
// captures nothing so that it converts to the plain function pointer in the entry.
#define KLR_INTERFACE_ENTRY(I) TInterfaceEntry{I::IID, [](IInterface* o) { return Supports<I>(o) != nullptr; }},
const TInterfaceEntry kInterfaces[] = {KLR_FOR_EACH_SCHEMA_INTERFACE(KLR_INTERFACE_ENTRY)};
#undef KLR_INTERFACE_ENTRY
}  // namespace

bool ObjectSupports(IInterface* object, const TGUID& iid) {
    if (!object) return false;
    // The root interface is answered by the object itself, ahead of the table search.
    if (iid == IInterface::IID) return object->QueryInterfaceObject(iid) != nullptr;
    for (const auto& e : kInterfaces)
        if (e.iid == iid) return e.test(object);
    return false;
}

bool ObjectIs(IInterface* object, const TGUID& iid) { return ObjectSupports(object, iid); }

QString ObjectTypeToString(TKLR_ObjectType objectType, IKLR_Schema* schema, bool plural) {
    // A schema decides alone, even for a kind outside the table; the range check below guards only
    // the table lookup. Without a schema, index 2 gives "Table" or "Tables", and an index out of
    // range gives an empty string.
    if (schema) return schema->ObjectTypeToString(objectType, plural);
    const int i = int(objectType);
    if (i < 0 || i >= KLR_OBJECT_TYPE_COUNT) return QString();
    return QString::fromLatin1(plural ? OBJECT_TYPE_NAMES[size_t(i)].Plural : OBJECT_TYPE_NAMES[size_t(i)].Singular);
}

// A matching row ends the search even if its name is nullptr, which turns into an empty string;
// the layer's table is consulted only when the kind has no row at all.
QString ObjectTypeToString(TKLR_ObjectType objectType, bool plural, const TKLR_KindName* names, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (names[i].Type == objectType) return QString::fromLatin1(plural ? names[i].Plural : names[i].Singular);
    return ObjectTypeToString(objectType, nullptr, plural);
}

std::unique_ptr<KStringList> KLR_SortedWordList(QStringList words) {
    // Duplicates are compared exactly while the sort ignores case, so "Date" and "DATE" both stay
    // and end up side by side. The list is taken by value, so the caller's own is left alone.
    words.removeDuplicates();
    words.sort(Qt::CaseInsensitive);
    return std::make_unique<KStringList>(words);
}

void RaiseNotSupported() { throw ENotSupported(QStringLiteral("Current implementation doesn't support this feature")); }

template <class I>
static I* MemberByName(TInterfaceList* list, const QString& name) {
    if (!list) return nullptr;
    for (int i = 0; i < list->Count(); ++i)
        if (I* m = Supports<I>(list->Get(i)))
            if (m->GetName() == name) return m;
    return nullptr;
}

IKLR_Grantee* GranteeByName(TInterfaceList* list, const QString& name) { return MemberByName<IKLR_Grantee>(list, name); }
IKLR_RoleMember* RoleMemberByName(TInterfaceList* list, const QString& name) {
    return MemberByName<IKLR_RoleMember>(list, name);
}
IKLR_GroupMember* GroupMemberByName(TInterfaceList* list, const QString& name) {
    return MemberByName<IKLR_GroupMember>(list, name);
}

void SaveDescription(IKLR_Describable* object, IKLR_Schema* schema, TKLR_Transaction* transaction,
                     TKLR_Statement* statement) {
    if (!object) return;
    const QString sql = object->GetDescriptionSQL({});
    // Leaves before the transaction is checked, so an object with nothing to save may be passed
    // without one.
    if (sql.trimmed().isEmpty()) return;
    KLR_ASSERT(transaction, "uKLR_DBObjects", "SaveDescription: no transaction");
    std::unique_ptr<TKLR_Statement> made;
    if (!statement) {
        KLR_ASSERT(schema && schema->GetConnection(), "uKLR_DBObjects", "SaveDescription: no statement and no connection");
        made.reset(KLR_GetStatement(schema->GetConnection(), QString()));
        // Only a statement made here is bound to the transaction; one that is passed in is used
        // with the binding it already has.
        made->SetTransaction(transaction);
        statement = made.get();
    }
    try {
        statement->GetSQL().SetText(sql);
        transaction->StartTransaction();
        // The statement has to be prepared before its parameter can be filled. SQL without this
        // parameter name is executed directly, so it must carry the description itself.
        if (sql.contains(QLatin1String("klr_idesc"))) {
            statement->Prepare();
            // The bytes of the encoded text, so descriptions beyond ASCII keep their end
            statement->SetParamBlobData(QStringLiteral("klr_idesc"), object->GetDescription().toUtf8());
        }
        statement->Execute();
        statement->Unprepare();
        transaction->Commit();
    } catch (...) {
        // A failing rollback is swallowed here, because otherwise its exception would replace the
        // one being handled.
        try {
            transaction->Rollback();
        } catch (...) {
            // the first error is the one to report
        }
        throw;
    }
}

bool KLR_IsReadOnlySchema(IKLR_Schema* schema) {
    // No schema counts as not read-only, which is why the two listener functions test for null
    // themselves.
    if (!schema) return false;
    const TKLR_SchemaType type = schema->GetSchemaType();
    return type == stODBC || type == stADO;
}

bool KLR_ListenToSchemaLists(IKLR_Schema* schema, IKLR_ListListener* listener) {
    if (!schema || KLR_IsReadOnlySchema(schema)) return false;
    schema->RegisterListListener(listener);
    return true;
}

void KLR_StopListeningToSchemaLists(IKLR_Schema* schema, IKLR_ListListener* listener) {
    // The same test as at registration, so a caller may use this without remembering whether
    // KLR_ListenToSchemaLists answered true.
    if (!schema || KLR_IsReadOnlySchema(schema)) return;
    schema->UnregisterListListener(listener);
}
