/*
 * Connects object kinds to the code that opens their editors. A creator takes a request, finds the
 * schema or database it belongs to, answers nullptr if there is none, and otherwise calls the
 * editor class's CreateNew for a new object or Create for the rest. KLR_InstallObjectEditors
 * registers the creators by kind and fills the hooks of the navigator and the editors. The execute
 * hooks come back in through KLR_ShowObjectEditor, so they rely on the procedure and function
 * kinds being registered.
 */
#include "uObjectEditors.h"

#include "fCreateSUIDProcs.h"
#include "fDatabaseNavigator.h"
#include "fEditAlias.h"
#include "fEditDatabaseAssembly.h"
#include "fEditDatabaseSchema.h"
#include "fEditDatabaseTrigger.h"
#include "fEditDefault.h"
#include "fEditDomain.h"
#include "fEditException.h"
#include "fEditFunction.h"
#include "fEditGroup.h"
#include "fEditJavaSource.h"
#include "fEditLibrary.h"
#include "fEditModule.h"
#include "fEditProcedure.h"
#include "fEditRole.h"
#include "fEditRoutine.h"
#include "fEditRule.h"
#include "fEditSequence.h"
#include "fEditTable.h"
#include "fEditTrigger.h"
#include "fEditUDF.h"
#include "fEditUser.h"
#include "fEditView.h"
#include "fNewConstraint.h"
#include "uDuplicateObjects.h"
#include "uKLR_DBSession.h"
#include "uShowObjectEditor.h"
#include "uTableObjectEditors.h"

namespace {

using TRequest = TObjectEditorRequest;

// Only New leads to CreateNew; every other way of opening, NewWindow among them, goes to Create
// with the request's object.
bool NewObject(const TRequest& r) { return r.Open == TEditorOpen::New; }

// A generic schema-object editor: the request's schema, its schema list and the object
template <class T>
TfrmIBSEditorForm* SchemaEditor(const TRequest& r) {
    // T must offer static CreateNew and Create functions that accept just these arguments. An
    // editor that needs others, or a more specific object interface, gets a creator of its own, as
    // tables, triggers, views and roles do below.
    IKLR_Schema* schema = KLR_RequestSchema(r);
    if (!schema) return nullptr;
    if (NewObject(r)) return T::CreateNew(r.Focus.Owner, schema, r.List);
    return T::Create(r.Focus.Owner, schema, r.List, Supports<IKLR_SchemaObject>(r.Object));
}

// A database-level editor: the object's database, else the session's
template <class T>
TfrmIBSEditorForm* DatabaseEditor(const TRequest& r) {
    auto* object = Supports<IKLR_DatabaseObject>(r.Object);
    // The object's own database wins over the session's. A request without a database object, as
    // one for a new object may be, depends on the session alone.
    IKLR_Database* database = object && object->GetDatabase() ? object->GetDatabase() : nullptr;
    if (!database && r.Session) database = r.Session->GetDatabase();
    if (!database) return nullptr;
    if (NewObject(r)) return T::CreateNew(r.Focus.Owner, database);
    // The object can be null here, when the database came from the session.
    return T::Create(r.Focus.Owner, database, object);
}

TfrmIBSEditorForm* TableEditor(const TRequest& r) {
    IKLR_Schema* schema = KLR_RequestSchema(r);
    if (!schema) return nullptr;
    if (NewObject(r)) return TfrmEditTable::CreateNew(r.Focus.Owner, schema, r.List);
    auto* table = Supports<IKLR_Table>(r.Object);
    // Either sign is enough: a system table passes true even when the focus flag is off, and the
    // flag counts even when the request has no table.
    const bool systemTables = r.Focus.SystemTables || (table && table->GetSystemRelation());
    return TfrmEditTable::Create(r.Focus.Owner, schema, r.List, systemTables, table);
}

TfrmIBSEditorForm* TriggerEditor(const TRequest& r) {
    IKLR_Schema* schema = KLR_RequestSchema(r);
    if (!schema) return nullptr;
    // The relation in focus is optional, and a new trigger has no other source for it, so
    // CreateNew may receive null.
    auto* relation = Supports<IKLR_Relation>(r.Focus.Relation);
    if (NewObject(r)) return TfrmEditTrigger::CreateNew(r.Focus.Owner, schema, r.List, relation);
    auto* trigger = Supports<IKLR_Trigger>(r.Object);
    // An existing trigger opened without a relation in focus supplies its own; a relation in focus
    // is kept as it is.
    if (!relation && trigger) relation = trigger->GetRelation();
    return TfrmEditTrigger::Create(r.Focus.Owner, schema, r.List, relation, trigger);
}

TfrmIBSEditorForm* ViewEditor(const TRequest& r) {
    IKLR_Schema* schema = KLR_RequestSchema(r);
    if (!schema) return nullptr;
    if (NewObject(r)) return TfrmEditView::CreateNew(r.Focus.Owner, schema, r.List);
    // The one difference from SchemaEditor is the interface asked of the object: Create gets an
    // IKLR_View here, not a general schema object.
    return TfrmEditView::Create(r.Focus.Owner, schema, r.List, Supports<IKLR_View>(r.Object));
}

// The role editor keeps no schema list
TfrmIBSEditorForm* RoleEditor(const TRequest& r) {
    IKLR_Schema* schema = KLR_RequestSchema(r);
    if (!schema) return nullptr;
    if (NewObject(r)) return TfrmEditRole::CreateNew(r.Focus.Owner, schema);
    return TfrmEditRole::Create(r.Focus.Owner, schema, Supports<IKLR_Role>(r.Object));
}

// A new window on the routine (never the open one), which runs it at once
template <class T>
T* RunningRoutineEditor(TfrmDatabaseNavigator* owner, TKLR_ObjectType kind, IKLR_BaseInterface* routine,
                        TKLR_InterfaceList* schemas, IKLR_Schema* schema) {
    // A hook called without a routine stops here, before any window is opened.
    if (!routine) return nullptr;
    TRequest request;
    request.Kind = kind;
    request.Object = routine;
    request.List = schemas;
    request.Open = TEditorOpen::NewWindow;
    request.Focus.Owner = owner;
    request.Focus.Schema = schema;
    // The cast gives null if no window came back or if it is of another class than T, so the
    // callers test the result before running anything. The kind passed in must be the one
    // registered with the same T, as otStoredProcedure is with TfrmEditProcedure.
    return qobject_cast<T*>(KLR_ShowObjectEditor(request));
}

}  // namespace

void KLR_InstallObjectEditors() {
    // Each template argument makes a function of its own that takes only a request, so editors of
    // different classes can be registered in the same way.
    KLR_SetObjectEditorCreator(otExternalFunction, SchemaEditor<TfrmEditUDF>);
    KLR_SetObjectEditorCreator(otDomain, SchemaEditor<TfrmEditDomain>);
    KLR_SetObjectEditorCreator(otException, SchemaEditor<TfrmEditException>);
    KLR_SetObjectEditorCreator(otSequence, SchemaEditor<TfrmEditSequence>);
    KLR_SetObjectEditorCreator(otRule, SchemaEditor<TfrmEditRule>);
    KLR_SetObjectEditorCreator(otDefault, SchemaEditor<TfrmEditDefault>);
    KLR_SetObjectEditorCreator(otUser, SchemaEditor<TfrmEditUser>);
    KLR_SetObjectEditorCreator(otGroup, SchemaEditor<TfrmEditGroup>);
    KLR_SetObjectEditorCreator(otJavaSource, SchemaEditor<TfrmEditJavaSource>);
    KLR_SetObjectEditorCreator(otAlias, SchemaEditor<TfrmEditAlias>);
    KLR_SetObjectEditorCreator(otStoredModule, SchemaEditor<TfrmEditModule>);
    KLR_SetObjectEditorCreator(otLibrary, SchemaEditor<TfrmEditLibrary>);
    KLR_SetObjectEditorCreator(otStoredProcedure, SchemaEditor<TfrmEditProcedure>);
    KLR_SetObjectEditorCreator(otStoredFunction, SchemaEditor<TfrmEditFunction>);
    // These kinds are opened on a database: SchemaEditor would answer nullptr for a request that
    // yields no schema.
    KLR_SetObjectEditorCreator(otDatabaseTrigger, DatabaseEditor<TfrmEditDatabaseTrigger>);
    KLR_SetObjectEditorCreator(otDatabaseDotNetAssembly, DatabaseEditor<TfrmEditDatabaseAssembly>);
    KLR_SetObjectEditorCreator(otDatabaseSchema, DatabaseEditor<TfrmEditDatabaseSchema>);
    KLR_SetObjectEditorCreator(otTable, TableEditor);
    KLR_SetObjectEditorCreator(otTrigger, TriggerEditor);
    KLR_SetObjectEditorCreator(otView, ViewEditor);
    KLR_SetObjectEditorCreator(otRole, RoleEditor);
    // The index and constraint editors
    KLR_InstallTableObjectEditors();

    // The navigator's "Execute Procedure..." and "Execute Function..."
    TfrmDatabaseNavigator::MenuSlots().ExecuteProcedure = [](TfrmDatabaseNavigator* owner, IKLR_StoredProcedure* procedure,
                                                             TKLR_InterfaceList* schemas, IKLR_Schema* schema) {
        // The run starts only once the new editor exists; with a null result the hook does
        // nothing.
        if (auto* editor = RunningRoutineEditor<TfrmEditProcedure>(owner, otStoredProcedure, procedure, schemas, schema))
            editor->RunProcedure();
    };
    TfrmDatabaseNavigator::MenuSlots().ExecuteFunction = [](TfrmDatabaseNavigator* owner, IKLR_StoredFunction* function,
                                                            TKLR_InterfaceList* schemas, IKLR_Schema* schema) {
        if (auto* editor = RunningRoutineEditor<TfrmEditFunction>(owner, otStoredFunction, function, schemas, schema))
            editor->RunFunction();
    };
    // The navigator's "Create SUID Procedures..." on a table
    TfrmDatabaseNavigator::MenuSlots().CreateSUIDProcs = [](QWidget* owner, IKLR_Schema* schema, IKLR_Relation* table) -> QWidget* {
        // This window is created directly and not through a request, so it needs no registered
        // creator.
        return TfrmCreateSUIDProcs::Create(owner, schema, table);
    };
    // The routine editors' "Duplicate ...": the duplicate road
    TfrmEditRoutine::Seams().Duplicate = uDuplicateObjects::DuplicateObject;
    // The table editor's primary key lives on its columns page: the dialog offers none (no table)
    TfrmEditTable::Seams().NewConstraintDialog = [](QWidget* parent, IKLR_Schema* schema) {
        // The hook receives the parent first but Execute takes it last; the null between them
        // stands for the table.
        return TfrmNewConstraint::Execute(schema, nullptr, parent);
    };
}
