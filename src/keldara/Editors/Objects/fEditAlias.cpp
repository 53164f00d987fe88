/*
 * Builds an alias editor by fixing the generic schema-object form to otAlias; CreateNew also
 * starts a new alias in it.
 */
#include "fEditAlias.h"

#include <memory>

#include "uKLR_GUIFactoryIDs.h"

TfrmEditAlias::TfrmEditAlias(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object)
    : TfrmIBSSchemaObjectEditorForm(owner, schema, schemaList, otAlias, object) {
    setProperty("HelpContext", 3130);
}

TfrmEditAlias* TfrmEditAlias::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object) {
    return KLR_CreateForm<TfrmEditAlias>(owner, schema, schemaList, object);
}

TfrmEditAlias* TfrmEditAlias::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    // Deletes the editor if aNewObjectExecute throws; release hands it to the caller otherwise.
    std::unique_ptr<TfrmEditAlias> editor(Create(owner, schema, schemaList, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}
