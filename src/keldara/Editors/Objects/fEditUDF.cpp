/*
 * Fixes the generic schema-object editor to external functions; CreateNew opens it without an
 * object and then runs the new-object action.
 */
#include "fEditUDF.h"

#include <memory>

#include "uKLR_GUIFactoryIDs.h"

TfrmEditUDF::TfrmEditUDF(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object)
    : TfrmIBSSchemaObjectEditorForm(owner, schema, schemaList, otExternalFunction, object) {
}

TfrmEditUDF* TfrmEditUDF::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object) {
    return KLR_CreateForm<TfrmEditUDF>(owner, schema, schemaList, object);
}

TfrmEditUDF* TfrmEditUDF::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    // The unique_ptr deletes the form if the new-object action throws; the caller gets it on
    // success.
    std::unique_ptr<TfrmEditUDF> editor(Create(owner, schema, schemaList, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}
