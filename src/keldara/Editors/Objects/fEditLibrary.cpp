/*
 * Opens the library editor in two ways: Create shows the given object, while CreateNew passes a
 * null object and then runs aNewObjectExecute.
 */
#include "fEditLibrary.h"

#include <memory>

#include "uKLR_GUIFactoryIDs.h"

TfrmEditLibrary::TfrmEditLibrary(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object)
    : TfrmIBSSchemaObjectEditorForm(owner, schema, schemaList, otLibrary, object) {
}

TfrmEditLibrary* TfrmEditLibrary::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object) {
    return KLR_CreateForm<TfrmEditLibrary>(owner, schema, schemaList, object);
}

TfrmEditLibrary* TfrmEditLibrary::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    // Until release the unique_ptr owns the form, so a throw from aNewObjectExecute destroys it.
    std::unique_ptr<TfrmEditLibrary> editor(Create(owner, schema, schemaList, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}
