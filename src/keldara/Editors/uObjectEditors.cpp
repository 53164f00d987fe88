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
#include "fEditUDF.h"
#include "fEditUser.h"

namespace {

template <class T>
void InstallSchemaEditor(TKLR_ObjectType type) {
    TfrmIBSSchemaObjectEditorForm::TCreatorSlot& slot = TfrmIBSSchemaObjectEditorForm::CreatorSlot(type);
    slot.Create = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object) {
        return static_cast<TfrmIBSSchemaObjectEditorForm*>(T::Create(owner, schema, schemaList, object));
    };
    slot.CreateNew = [](QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
        return static_cast<TfrmIBSSchemaObjectEditorForm*>(T::CreateNew(owner, schema, schemaList));
    };
    // the panes' one slot per kind opens an existing object through this editor too
    ObjectEditorCreator(type) = [](QWidget* owner, IKLR_BaseInterface* object, IKLR_BaseInterface*, TKLR_InterfaceList* list,
                                   IKLR_DatabaseSession*) -> TfrmIBSEditorForm* {
        auto* schemaObject = Supports<IKLR_SchemaObject>(object);
        if (!schemaObject) return nullptr;
        return static_cast<TfrmIBSSchemaObjectEditorForm*>(T::Create(owner, schemaObject->GetSchema(), list, schemaObject));
    };
}

template <class T>
void InstallDatabaseEditor(TKLR_ObjectType type) {
    TfrmIBSDatabaseObjectEditorForm::TCreatorSlot& slot = TfrmIBSDatabaseObjectEditorForm::CreatorSlot(type);
    slot.Create = [](QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object) {
        return static_cast<TfrmIBSDatabaseObjectEditorForm*>(T::Create(owner, database, object));
    };
    slot.CreateNew = [](QWidget* owner, IKLR_Database* database) {
        return static_cast<TfrmIBSDatabaseObjectEditorForm*>(T::CreateNew(owner, database));
    };
    ObjectEditorCreator(type) = [](QWidget* owner, IKLR_BaseInterface* object, IKLR_BaseInterface*, TKLR_InterfaceList*,
                                   IKLR_DatabaseSession*) -> TfrmIBSEditorForm* {
        auto* databaseObject = Supports<IKLR_DatabaseObject>(object);
        if (!databaseObject) return nullptr;
        return static_cast<TfrmIBSDatabaseObjectEditorForm*>(T::Create(owner, databaseObject->GetDatabase(), databaseObject));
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
    InstallDatabaseEditor<TfrmEditDatabaseTrigger>(otDatabaseTrigger);
    InstallDatabaseEditor<TfrmEditDatabaseAssembly>(otDatabaseDotNetAssembly);
    InstallDatabaseEditor<TfrmEditDatabaseSchema>(otDatabaseSchema);
}
