#include "fEditException.h"

#include <memory>

#include "uKLR_GUIFactoryIDs.h"

TfrmEditException::TfrmEditException(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object)
    : TfrmIBSSchemaObjectEditorForm(owner, schema, schemaList, otException, object) {
}

TfrmEditException* TfrmEditException::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object) {
    return KLR_CreateForm<TfrmEditException>(owner, schema, schemaList, object);
}

TfrmEditException* TfrmEditException::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    std::unique_ptr<TfrmEditException> editor(Create(owner, schema, schemaList, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}
