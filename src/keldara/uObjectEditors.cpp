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
#include "fEditRole.h"
#include "fEditTrigger.h"
#include "fEditView.h"
#include "fDatabaseNavigator.h"
#include "fNewConstraint.h"
#include "fCreateSUIDProcs.h"
#include "fEditUDF.h"
#include "fEditUser.h"
#include "uTableObjectEditors.h"
#include "fEditProcedure.h"
#include "fEditFunction.h"
#include "uMainWindowServices.h"
#include "uShowObjectEditor.h"
#include "uDuplicateObjects.h"
#include "fEditRoutine.h"

namespace {

template <class T>
void InstallSchemaEditor(TKLR_ObjectType type) {
    TfrmIBSSchemaObjectEditorForm::TCreatorSlot& slot = TfrmIBSSchemaObjectEditorForm::CreatorSlot(type);
    slot.Create = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object) {
        return KLR_Shown(static_cast<TfrmIBSSchemaObjectEditorForm*>(T::Create(owner, schema, schemaList, object)));
    };
    slot.CreateNew = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
        return KLR_Shown(static_cast<TfrmIBSSchemaObjectEditorForm*>(T::CreateNew(owner, schema, schemaList)));
    };
    // the panes' one slot per kind opens an existing object through this editor too
    ObjectEditorCreator(type) = [](QWidget* owner, IKLR_BaseInterface* object, IKLR_BaseInterface*, TKLR_InterfaceList* list,
                                   IKLR_DatabaseSession*) -> TfrmIBSEditorForm* {
        auto* schemaObject = Supports<IKLR_SchemaObject>(object);
        if (!schemaObject) return nullptr;
        return KLR_Shown(static_cast<TfrmIBSSchemaObjectEditorForm*>(T::Create(owner, schemaObject->GetSchema(), list, schemaObject)));
    };
}

template <class T>
void InstallDatabaseEditor(TKLR_ObjectType type) {
    TfrmIBSDatabaseObjectEditorForm::TCreatorSlot& slot = TfrmIBSDatabaseObjectEditorForm::CreatorSlot(type);
    slot.Create = [](QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object) {
        return KLR_Shown(static_cast<TfrmIBSDatabaseObjectEditorForm*>(T::Create(owner, database, object)));
    };
    slot.CreateNew = [](QWidget* owner, IKLR_Database* database) {
        return KLR_Shown(static_cast<TfrmIBSDatabaseObjectEditorForm*>(T::CreateNew(owner, database)));
    };
    ObjectEditorCreator(type) = [](QWidget* owner, IKLR_BaseInterface* object, IKLR_BaseInterface*, TKLR_InterfaceList*,
                                   IKLR_DatabaseSession*) -> TfrmIBSEditorForm* {
        auto* databaseObject = Supports<IKLR_DatabaseObject>(object);
        if (!databaseObject) return nullptr;
        return KLR_Shown(static_cast<TfrmIBSDatabaseObjectEditorForm*>(T::Create(owner, databaseObject->GetDatabase(), databaseObject)));
    };
}

}  // namespace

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
    // The navigator's "Execute Procedure..." and "Execute Function...": a new editor on the
    // routine, which runs it at once
    TfrmDatabaseNavigator::MenuSlots().ExecuteProcedure = [](TfrmDatabaseNavigator* owner, IKLR_StoredProcedure* procedure,
                                                             TKLR_InterfaceList* schemas, IKLR_Schema* schema) {
        if (!procedure) return;
        TfrmEditProcedure* editor = TfrmEditProcedure::Create(owner, schema ? schema : procedure->GetSchema(), schemas,
                                                              Supports<IKLR_SchemaObject>(procedure));
        if (!editor) return;
        MainWindowServices().AddMDIChild(editor);
        editor->RunProcedure();
    };
    TfrmDatabaseNavigator::MenuSlots().ExecuteFunction = [](TfrmDatabaseNavigator* owner, IKLR_StoredFunction* function,
                                                            TKLR_InterfaceList* schemas, IKLR_Schema* schema) {
        if (!function) return;
        TfrmEditFunction* editor = TfrmEditFunction::Create(owner, schema ? schema : function->GetSchema(), schemas,
                                                            Supports<IKLR_SchemaObject>(function));
        if (!editor) return;
        MainWindowServices().AddMDIChild(editor);
        editor->RunFunction();
    };
    // The routine editors' "Duplicate ...": the duplicate road
    TfrmEditRoutine::Seams().Duplicate = uDuplicateObjects::DuplicateObject;
    InstallDatabaseEditor<TfrmEditDatabaseTrigger>(otDatabaseTrigger);
    InstallDatabaseEditor<TfrmEditDatabaseAssembly>(otDatabaseDotNetAssembly);
    InstallDatabaseEditor<TfrmEditDatabaseSchema>(otDatabaseSchema);
    // The table editor has its own base: an existing table through the panes' slot, the
    // main window's command and the sub-object editors' "Table..." through the table slot
    ObjectEditorCreator(otTable) = [](QWidget* owner, IKLR_BaseInterface* object, IKLR_BaseInterface*,
                                      TKLR_InterfaceList* list, IKLR_DatabaseSession*) -> TfrmIBSEditorForm* {
        auto* table = Supports<IKLR_Table>(object);
        if (!table) return nullptr;
        return KLR_Shown(TfrmEditTable::Create(owner, table->GetSchema(), list, table->GetSystemRelation(), table));
    };
    TableEditorSlots().Create = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, bool systemTables,
                                   IKLR_Table* table) -> TfrmIBSEditorForm* {
        return KLR_Shown(TfrmEditTable::Create(owner, schema, schemaList, systemTables, table));
    };
    TableEditorSlots().CreateNew = [](QWidget* owner, IKLR_Schema* schema,
                                      TKLR_InterfaceList* schemaList) -> TfrmIBSEditorForm* {
        return KLR_Shown(TfrmEditTable::CreateNew(owner, schema, schemaList));
    };
    // The navigator's "New Table..." (an existing table opens through the object editor creator)
    TfrmDatabaseNavigator::EditorSlot(otTable).CreateNew = [](const TfrmDatabaseNavigator::TEditorArgs& a) -> QWidget* {
        if (!a.Schema) return nullptr;
        return KLR_Shown(TfrmEditTable::CreateNew(a.Owner, a.Schema, a.SchemaList));
    };
    TableEditorSlots().CreateSUIDProcs = [](QWidget* owner, IKLR_Schema* schema, IKLR_Relation* table) -> QWidget* {
        return TfrmCreateSUIDProcs::Create(owner, schema, table);
    };
    // The table editor's primary key lives on its columns page: the dialog offers none (no table)
    TfrmEditTable::Seams().NewConstraintDialog = [](QWidget* parent, IKLR_Schema* schema) {
        return TfrmNewConstraint::Execute(schema, nullptr, parent);
    };
    // The index and constraint editors
    KLR_InstallTableObjectEditors();
    // The trigger editor: the main window's command, the navigator (open and new) and the panes
    TriggerEditorSlots().Create = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                     IKLR_Relation* relation, IKLR_BaseInterface* trigger) -> TfrmIBSEditorForm* {
        return KLR_Shown(TfrmEditTrigger::Create(owner, schema, schemaList, relation, Supports<IKLR_Trigger>(trigger)));
    };
    TriggerEditorSlots().CreateNew = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                        IKLR_Relation* relation) -> TfrmIBSEditorForm* {
        return KLR_Shown(TfrmEditTrigger::CreateNew(owner, schema, schemaList, relation));
    };
    TfrmDatabaseNavigator::TEditorSlot& triggers = TfrmDatabaseNavigator::EditorSlot(otTrigger);
    triggers.Create = [](const TfrmDatabaseNavigator::TEditorArgs& a) -> QWidget* {
        if (!a.Schema) return nullptr;
        return KLR_Shown(TfrmEditTrigger::Create(a.Owner, a.Schema, a.SchemaList, Supports<IKLR_Relation>(a.Relation),
                                       Supports<IKLR_Trigger>(a.Object)));
    };
    triggers.CreateNew = [](const TfrmDatabaseNavigator::TEditorArgs& a) -> QWidget* {
        if (!a.Schema) return nullptr;
        return KLR_Shown(TfrmEditTrigger::CreateNew(a.Owner, a.Schema, a.SchemaList, Supports<IKLR_Relation>(a.Relation)));
    };
    ObjectEditorCreator(otTrigger) = [](QWidget* owner, IKLR_BaseInterface* object, IKLR_BaseInterface* relation,
                                        TKLR_InterfaceList* list, IKLR_DatabaseSession*) -> TfrmIBSEditorForm* {
        auto* trigger = Supports<IKLR_Trigger>(object);
        if (!trigger || !trigger->GetSchema()) return nullptr;
        IKLR_Relation* owning = Supports<IKLR_Relation>(relation);
        return KLR_Shown(TfrmEditTrigger::Create(owner, trigger->GetSchema(), list, owning ? owning : trigger->GetRelation(), trigger));
    };
    // The view editor: the main window's command, the navigator (open and new) and the panes
    ViewEditorSlots().Create = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                  IKLR_BaseInterface* view) -> TfrmIBSEditorForm* {
        return KLR_Shown(TfrmEditView::Create(owner, schema, schemaList, Supports<IKLR_View>(view)));
    };
    ViewEditorSlots().CreateNew = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) -> TfrmIBSEditorForm* {
        return KLR_Shown(TfrmEditView::CreateNew(owner, schema, schemaList));
    };
    TfrmDatabaseNavigator::TEditorSlot& views = TfrmDatabaseNavigator::EditorSlot(otView);
    views.Create = [](const TfrmDatabaseNavigator::TEditorArgs& a) -> QWidget* {
        if (!a.Schema) return nullptr;
        return KLR_Shown(TfrmEditView::Create(a.Owner, a.Schema, a.SchemaList, Supports<IKLR_View>(a.Object)));
    };
    views.CreateNew = [](const TfrmDatabaseNavigator::TEditorArgs& a) -> QWidget* {
        if (!a.Schema) return nullptr;
        return KLR_Shown(TfrmEditView::CreateNew(a.Owner, a.Schema, a.SchemaList));
    };
    ObjectEditorCreator(otView) = [](QWidget* owner, IKLR_BaseInterface* object, IKLR_BaseInterface*, TKLR_InterfaceList* list,
                                     IKLR_DatabaseSession*) -> TfrmIBSEditorForm* {
        auto* view = Supports<IKLR_View>(object);
        if (!view || !view->GetSchema()) return nullptr;
        return KLR_Shown(TfrmEditView::Create(owner, view->GetSchema(), list, view));
    };
    // The role editor keeps no schema list: the navigator, the panes and the main window's command
    TfrmDatabaseNavigator::TEditorSlot& roles = TfrmDatabaseNavigator::EditorSlot(otRole);
    roles.Create = [](const TfrmDatabaseNavigator::TEditorArgs& a) -> QWidget* {
        if (!a.Schema) return nullptr;
        return KLR_Shown(TfrmEditRole::Create(a.Owner, a.Schema, Supports<IKLR_Role>(a.Object)));
    };
    roles.CreateNew = [](const TfrmDatabaseNavigator::TEditorArgs& a) -> QWidget* {
        if (!a.Schema) return nullptr;
        return KLR_Shown(TfrmEditRole::CreateNew(a.Owner, a.Schema));
    };
    ObjectEditorCreator(otRole) = [](QWidget* owner, IKLR_BaseInterface* object, IKLR_BaseInterface*, TKLR_InterfaceList*,
                                     IKLR_DatabaseSession*) -> TfrmIBSEditorForm* {
        auto* role = Supports<IKLR_Role>(object);
        if (!role || !role->GetSchema()) return nullptr;
        return KLR_Shown(TfrmEditRole::Create(owner, role->GetSchema(), role));
    };
    RoleEditorSlots().Create = [](QWidget* owner, IKLR_Schema* schema, IKLR_BaseInterface* role) -> TfrmIBSEditorForm* {
        return KLR_Shown(TfrmEditRole::Create(owner, schema, Supports<IKLR_Role>(role)));
    };
}
