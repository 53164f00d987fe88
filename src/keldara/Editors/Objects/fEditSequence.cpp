/*
 * Builds the sequence editor by passing otSequence to the generic schema-object form and relabels
 * the inherited page; CreateNew holds the form in a unique_ptr until its new-object action has
 * succeeded.
 */
#include "fEditSequence.h"

#include <memory>

#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>

#include "uKLR_GUIFactoryIDs.h"

TfrmEditSequence::TfrmEditSequence(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                   IKLR_SchemaObject* object)
    : TfrmIBSSchemaObjectEditorForm(owner, schema, schemaList, otSequence, object) {}

TfrmEditSequence* TfrmEditSequence::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                           IKLR_SchemaObject* object) {
    return KLR_CreateForm<TfrmEditSequence>(owner, schema, schemaList, object);
}

TfrmEditSequence* TfrmEditSequence::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    std::unique_ptr<TfrmEditSequence> editor(Create(owner, schema, schemaList, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}

int TfrmEditSequence::GetFrameID() { return GUIEditorPage::Sequence; }

void TfrmEditSequence::FormCreate() {
    // The base runs first, so that any text it gives the tab and label is replaced below, not the
    // other way round. indexOf finds the tab by its page, wherever it stands.
    TfrmIBSSchemaObjectEditorForm::FormCreate();
    const QString name = Schema()->ObjectTypeToString(otSequence, false);
    pcObject->setTabText(pcObject->indexOf(tsObject), name);
    lblObject->setText(QLatin1Char(' ') + name + QLatin1Char(' '));
}
