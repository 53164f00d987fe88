/*
 * Builds the rule editor by passing otRule to the generic schema-object form; CreateNew makes one
 * without an object, runs its new-object action, and keeps it in a unique_ptr until the return, so
 * an exception frees it.
 */
#include "fEditRule.h"

#include <memory>

#include "uKLR_GUIFactoryIDs.h"

TfrmEditRule::TfrmEditRule(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object)
    : TfrmIBSSchemaObjectEditorForm(owner, schema, schemaList, otRule, object) {
}

TfrmEditRule* TfrmEditRule::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object) {
    return KLR_CreateForm<TfrmEditRule>(owner, schema, schemaList, object);
}

TfrmEditRule* TfrmEditRule::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    std::unique_ptr<TfrmEditRule> editor(Create(owner, schema, schemaList, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}
