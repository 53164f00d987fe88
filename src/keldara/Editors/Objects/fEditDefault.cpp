#include "fEditDefault.h"

#include <memory>

#include "uKLR_GUIFactoryIDs.h"

TfrmEditDefault::TfrmEditDefault(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object)
    : TfrmIBSSchemaObjectEditorForm(owner, schema, schemaList, otDefault, object) {
}

TfrmEditDefault* TfrmEditDefault::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object) {
    return KLR_CreateForm<TfrmEditDefault>(owner, schema, schemaList, object);
}

TfrmEditDefault* TfrmEditDefault::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    std::unique_ptr<TfrmEditDefault> editor(Create(owner, schema, schemaList, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}
