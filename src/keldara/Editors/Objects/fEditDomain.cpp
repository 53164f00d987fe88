#include "fEditDomain.h"

#include <memory>

#include <QtGui/QAction>

#include "uKLR_GUIFactoryIDs.h"
#include "uObjectEditorAdditions.h"

TfrmEditDomain::TfrmEditDomain(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object)
    : TfrmIBSSchemaObjectEditorForm(owner, schema, schemaList, otDomain, object) {
    aComment = KLR_AddCommentAction(this, QStringLiteral("Comment Selected Block or Line"), false);
}

TfrmEditDomain* TfrmEditDomain::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                       IKLR_SchemaObject* object) {
    return KLR_CreateForm<TfrmEditDomain>(owner, schema, schemaList, object);
}

TfrmEditDomain* TfrmEditDomain::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    std::unique_ptr<TfrmEditDomain> editor(Create(owner, schema, schemaList, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}

int TfrmEditDomain::GetFrameID() { return GUIEditorPage::Domain; }

void TfrmEditDomain::FormCreate() { TfrmIBSSchemaObjectEditorForm::FormCreate(); }

void TfrmEditDomain::SetEditing(bool on) {
    TfrmIBSSchemaObjectEditorForm::SetEditing(on);
    aComment->setEnabled(on);
}
