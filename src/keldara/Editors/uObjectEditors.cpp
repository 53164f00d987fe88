/*
 * Connects the editor classes to the creator slots, so that other windows can open an editor
 * without including its class. Two templates cover the editors of schema objects and of database
 * objects; each fills the slot of its own editor base and the general slot of the kind. The table
 * editor is wired by hand, because its Create takes other arguments. KLR_InstallObjectEditors has
 * to run before a slot is used, since a slot is empty until then.
 */
#include "uObjectEditors.h"

#include "uObjectEditorSlots.h"

#include "fEditAlias.h"
#include "fEditDatabaseAssembly.h"
#include "fEditDatabaseSchema.h"
#include "fEditDatabaseTrigger.h"
#include "fEditDefault.h"
#include "fEditDomain.h"
#include "fEditException.h"
#include "fEditGroup.h"
#include "fEditJavaSource.h"
#include "fEditLibrary.h"
#include "fEditModule.h"
#include "fEditRule.h"
#include "fEditSequence.h"
#include "fEditTable.h"
#include "fCreateSUIDProcs.h"
#include "fEditUDF.h"
#include "fEditUser.h"
#include "fEditProcedure.h"
#include "fEditFunction.h"

namespace {

// T needs static Create and CreateNew functions with the argument lists used here. The lambdas
// capture nothing, as T and its functions are fixed at compile time, so they stay valid for as
// long as the slots do.
template <class T>
void InstallSchemaEditor(TKLR_ObjectType type) {
    TfrmIBSSchemaObjectEditorForm::TCreatorSlot& slot = TfrmIBSSchemaObjectEditorForm::CreatorSlot(type);
    slot.Create = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object) {
        // The slot has one signature for all editors, so each result is turned into a pointer to
        // the common base.
        return static_cast<TfrmIBSSchemaObjectEditorForm*>(T::Create(owner, schema, schemaList, object));
    };
    slot.CreateNew = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
        return static_cast<TfrmIBSSchemaObjectEditorForm*>(T::CreateNew(owner, schema, schemaList));
    };
    // the panes' one slot per kind opens an existing object through this editor too
    ObjectEditorCreator(type) = [](QWidget* owner, IKLR_BaseInterface* object, IKLR_BaseInterface*, TKLR_InterfaceList* list,
                                   IKLR_DatabaseSession*) -> TfrmIBSEditorForm* {
        // The general slot receives any kind of object. One that does not offer the schema object
        // interface, or a null result from the query, opens nothing and gives null.
        auto* schemaObject = Supports<IKLR_SchemaObject>(object);
        if (!schemaObject) return nullptr;
        // The schema is taken from the object itself, so the caller's relation and session
        // arguments are not needed.
        return static_cast<TfrmIBSSchemaObjectEditorForm*>(T::Create(owner, schemaObject->GetSchema(), list, schemaObject));
    };
}

// The counterpart for objects that belong to a database rather than a schema: Create takes the
// database and the object, and there is no object list to pass on.
template <class T>
void InstallDatabaseEditor(TKLR_ObjectType type) {
    TfrmIBSDatabaseObjectEditorForm::TCreatorSlot& slot = TfrmIBSDatabaseObjectEditorForm::CreatorSlot(type);
    slot.Create = [](QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object) {
        return static_cast<TfrmIBSDatabaseObjectEditorForm*>(T::Create(owner, database, object));
    };
    slot.CreateNew = [](QWidget* owner, IKLR_Database* database) {
        return static_cast<TfrmIBSDatabaseObjectEditorForm*>(T::CreateNew(owner, database));
    };
    // The general signature still carries relation, list and session; they are left unnamed
    // because these editors use none of them. The database comes from the object.
    ObjectEditorCreator(type) = [](QWidget* owner, IKLR_BaseInterface* object, IKLR_BaseInterface*, TKLR_InterfaceList*,
                                   IKLR_DatabaseSession*) -> TfrmIBSEditorForm* {
        auto* databaseObject = Supports<IKLR_DatabaseObject>(object);
        if (!databaseObject) return nullptr;
        return static_cast<TfrmIBSDatabaseObjectEditorForm*>(T::Create(owner, databaseObject->GetDatabase(), databaseObject));
    };
}

}  // namespace

// Each call assigns the same slots again, so a repeated call replaces the creators with equal ones
// and adds nothing. A new editor with one of the two common bases needs one line here; a kind
// without a line keeps whatever its slot holds.
void KLR_InstallObjectEditors() {
    InstallSchemaEditor<TfrmEditUDF>(otExternalFunction);
    InstallSchemaEditor<TfrmEditDomain>(otDomain);
    InstallSchemaEditor<TfrmEditException>(otException);
    InstallSchemaEditor<TfrmEditSequence>(otSequence);
    InstallSchemaEditor<TfrmEditRule>(otRule);
    InstallSchemaEditor<TfrmEditDefault>(otDefault);
    InstallSchemaEditor<TfrmEditUser>(otUser);
    InstallSchemaEditor<TfrmEditGroup>(otGroup);
    InstallSchemaEditor<TfrmEditJavaSource>(otJavaSource);
    InstallSchemaEditor<TfrmEditAlias>(otAlias);
    InstallSchemaEditor<TfrmEditModule>(otStoredModule);
    InstallSchemaEditor<TfrmEditLibrary>(otLibrary);
    InstallSchemaEditor<TfrmEditProcedure>(otStoredProcedure);
    InstallSchemaEditor<TfrmEditFunction>(otStoredFunction);
    InstallDatabaseEditor<TfrmEditDatabaseTrigger>(otDatabaseTrigger);
    InstallDatabaseEditor<TfrmEditDatabaseAssembly>(otDatabaseDotNetAssembly);
    InstallDatabaseEditor<TfrmEditDatabaseSchema>(otDatabaseSchema);
    // The table editor has its own base: an existing table through the panes' slot, the
    // main window's command and the sub-object editors' "Table..." through the table slot
    ObjectEditorCreator(otTable) = [](QWidget* owner, IKLR_BaseInterface* object, IKLR_BaseInterface*,
                                      TKLR_InterfaceList* list, IKLR_DatabaseSession*) -> TfrmIBSEditorForm* {
        auto* table = Supports<IKLR_Table>(object);
        if (!table) return nullptr;
        // The general slot has no argument for system tables, so the flag is read from the table
        // being opened.
        return TfrmEditTable::Create(owner, table->GetSchema(), list, table->GetSystemRelation(), table);
    };
    // Here the caller states the schema and the system flag itself, so no table is needed to
    // derive them and null can be passed on for it.
    TableEditorSlots().Create = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, bool systemTables,
                                   IKLR_Table* table) -> TfrmIBSEditorForm* {
        return TfrmEditTable::Create(owner, schema, schemaList, systemTables, table);
    };
    TableEditorSlots().CreateNew = [](QWidget* owner, IKLR_Schema* schema,
                                      TKLR_InterfaceList* schemaList) -> TfrmIBSEditorForm* {
        return TfrmEditTable::CreateNew(owner, schema, schemaList);
    };
    // This slot returns a plain QWidget, so callers cannot rely on the editor contract for this
    // window.
    TableEditorSlots().CreateSUIDProcs = [](QWidget* owner, IKLR_Schema* schema, IKLR_Relation* table) -> QWidget* {
        return TfrmCreateSUIDProcs::Create(owner, schema, table);
    };
}
