/*
 * Fixes the generic schema-object editor to otJavaSource: the constructor hands that kind to the
 * base and GetFrameID picks the page. The comment action is made in the constructor, so it exists
 * before SetEditing, which makes it follow the editing state; the status bar is added later, in
 * FormCreate.
 */
#include "fEditJavaSource.h"

#include <memory>

#include <QtGui/QAction>

#include "uKLR_GUIFactoryIDs.h"
#include "uObjectEditorAdditions.h"

TfrmEditJavaSource::TfrmEditJavaSource(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                       IKLR_SchemaObject* object)
    : TfrmIBSSchemaObjectEditorForm(owner, schema, schemaList, otJavaSource, object) {
    aComment = KLR_AddCommentAction(this, QStringLiteral("Comment Selected Block or Line"), true);
}

TfrmEditJavaSource* TfrmEditJavaSource::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                               IKLR_SchemaObject* object) {
    return KLR_CreateForm<TfrmEditJavaSource>(owner, schema, schemaList, object);
}

TfrmEditJavaSource* TfrmEditJavaSource::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    // The unique_ptr frees the form if aNewObjectExecute throws; release passes it to the caller
    // once the new object is open.
    std::unique_ptr<TfrmEditJavaSource> editor(Create(owner, schema, schemaList, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}

int TfrmEditJavaSource::GetFrameID() { return GUIEditorPage::JavaSource; }

void TfrmEditJavaSource::FormCreate() {
    TfrmIBSSchemaObjectEditorForm::FormCreate();
    StatusBar = KLR_AddEditorStatusBar(this);
}

void TfrmEditJavaSource::SetEditing(bool on) {
    TfrmIBSSchemaObjectEditorForm::SetEditing(on);
    aComment->setEnabled(on);
}
