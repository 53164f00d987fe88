// The server-neutral schema object model: enumerations and sets, the IKLR_* interfaces, the typed
// object list, DDL lists, search results, object events, exceptions, and the helper functions
// below (data-type classification, client field types, object kinds and their names, support
// tests, freeing through an interface, saving an object's description).
#pragma once

#include <memory>

#include "uKLR_DBExceptions.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBTypes.h"
#include "uKLR_DDLList.h"
#include "uKLR_FieldTypes.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StatedObject.h"

// Data-type classification
bool IsCharacterDatatype(TKLR_Datatype datatype);
bool IsPlainCharacterDatatype(TKLR_Datatype datatype);  // a character type that is no text BLOB
bool IsBlobDatatype(TKLR_Datatype datatype);
bool IsTextBlobDatatype(TKLR_Datatype datatype);
bool IsIntegerDatatype(TKLR_Datatype datatype);  // dtDecimal and dtNumeric count as integers
bool IsFloatDatatype(TKLR_Datatype datatype);    // the money types count as floating
bool IsDateTimeDatatype(TKLR_Datatype datatype);
bool IsNumericalDatatype(TKLR_Datatype datatype);

class KField;

// The server-neutral type of a client field type; a field gives its type and size (the data
// sets mark fixed-length text by the field type itself)
TKLR_Datatype FieldTypeToKLRDatatype(TFieldType fieldType, int size, bool fixedLength);
TKLR_Datatype FieldTypeToKLRDatatype(const KField& field);

// The object kind, found by support tests (alias, domain, table, view, stored procedure,
// sequence, external function, exception, trigger, index, constraint, role), else the object's own
TKLR_ObjectType GetObjectType(IKLR_BaseInterface* object);

// Support tests by identifier; false for nullptr and for identifiers of no interface of the model
bool ObjectSupports(IInterface* object, const TGUID& iid);
bool ObjectIs(IInterface* object, const TGUID& iid);
template <class I>
bool ObjectSupports(IInterface* object) { return Supports<I>(object) != nullptr; }

// The display name of an object kind: the schema's own wording, or the layer's table
QString ObjectTypeToString(TKLR_ObjectType objectType, IKLR_Schema* schema, bool plural);

// A kind that a module names otherwise than the layer's table; nullptr: no name for it
struct TKLR_KindName {
    TKLR_ObjectType Type;
    const char* Singular;
    const char* Plural;
};
// The name of the kind in the module's table, else the layer's
QString ObjectTypeToString(TKLR_ObjectType objectType, bool plural, const TKLR_KindName* names, size_t count);
template <size_t N>
QString ObjectTypeToString(TKLR_ObjectType objectType, bool plural, const TKLR_KindName (&names)[N]) {
    return ObjectTypeToString(objectType, plural, names, N);
}

// The words sorted without regard to case, each once, as the editors' drop-down lists take them
std::unique_ptr<KStringList> KLR_SortedWordList(QStringList words);

// Takes the implementing object, clears the variable, then frees the object
template <class I>
void IFreeAndNil(I*& ref) {
    if (!ref) return;
    IKLR_BaseInterface* item = Supports<IKLR_BaseInterface>(ref);
    ref = nullptr;
    if (item) FreeObject(item->GetImplementor());
}

[[noreturn]] void RaiseNotSupported();

// Whether the schema is read from a generic data source (an ODBC data source or an ADO
// connection): nothing can be made, changed or dropped through it and its lists fire no events
bool KLR_IsReadOnlySchema(IKLR_Schema* schema);
// Registers the listener with the schema's lists; a read-only schema has no list events, so it
// is only listened to in name (false answered, nothing registered)
bool KLR_ListenToSchemaLists(IKLR_Schema* schema, IKLR_ListListener* listener);
// Takes back a registration of KLR_ListenToSchemaLists; nothing for a read-only schema or none
void KLR_StopListeningToSchemaLists(IKLR_Schema* schema, IKLR_ListListener* listener);

// The first entry whose name equals `name` exactly, or nullptr
IKLR_Grantee* GranteeByName(TInterfaceList* list, const QString& name);
IKLR_RoleMember* RoleMemberByName(TInterfaceList* list, const QString& name);
IKLR_GroupMember* GroupMemberByName(TInterfaceList* list, const QString& name);

// Runs the object's description SQL: with the given statement, or with one made on the schema's
// connection and bound to the transaction (freed afterwards). Nothing when the SQL is blank. The
// description is bound as BLOB data to the parameter klr_idesc when the SQL names it. Commits;
// on any error rolls back and raises the error again.
void SaveDescription(IKLR_Describable* object, IKLR_Schema* schema, TKLR_Transaction* transaction,
                     TKLR_Statement* statement = nullptr);

// Per schema type, the text that ends a statement in generated scripts (index: TKLR_SchemaType)
extern const std::array<const char*, 9> SCRIPT_DELIMITERS;
// Every schema type except Mimer SQL
inline constexpr TKLR_SchemaTypes SCHEMA_TYPES_ALL = TKLR_SchemaTypes::Range(stODBC, stNexusDB) - stMimerSQL;
