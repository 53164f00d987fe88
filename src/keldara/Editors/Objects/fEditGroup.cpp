/*
 * Runs a group through the base form's life cycle and hands the matching steps on to m_privileges.
 * The base form goes first when the form is built, an object is shown, editing is switched or a
 * save is prepared; clearing runs the other way round, so the privileges page lets go before the
 * base drops the object.
 */
#include "fEditGroup.h"

#include <memory>

#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>

#include "fIBSEditorFrame.h"
#include "uKLR_GUIFactoryIDs.h"

TfrmEditGroup::TfrmEditGroup(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object)
    : TfrmIBSSchemaObjectEditorForm(owner, schema, schemaList, otGroup, object) {
}

TfrmEditGroup::~TfrmEditGroup() { m_privileges.Detach(); }

TfrmEditGroup* TfrmEditGroup::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                   IKLR_SchemaObject* object) {
    return KLR_CreateForm<TfrmEditGroup>(owner, schema, schemaList, object);
}

TfrmEditGroup* TfrmEditGroup::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    // The unique_ptr owns the form until release, so an exception while the new group is being
    // started destroys the form instead of leaking it.
    std::unique_ptr<TfrmEditGroup> editor(Create(owner, schema, schemaList, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}

int TfrmEditGroup::GetFrameID() { return GUIEditorPage::Group; }

void TfrmEditGroup::FormCreate() {
    TfrmIBSSchemaObjectEditorForm::FormCreate();
    // The schema supplies the word for a group, and the same text names both the first tab and the
    // label beside the object.
    const QString name = Schema()->ObjectTypeToString(otGroup, false);
    pcObject->setTabText(pcObject->indexOf(tsObject), name);
    lblObject->setText(name);
    m_privileges.Create(this, GUIEditorPage::GroupPrivileges);
}

void TfrmEditGroup::ShowSelectedObject() {
    TfrmIBSSchemaObjectEditorForm::ShowSelectedObject();
    m_privileges.Show(CurrentObject());
}

void TfrmEditGroup::ClearObject() {
    m_privileges.Detach();
    TfrmIBSSchemaObjectEditorForm::ClearObject();
}

void TfrmEditGroup::SetEditing(bool on) {
    TfrmIBSSchemaObjectEditorForm::SetEditing(on);
    m_privileges.SetEnabled(on);
}

void TfrmEditGroup::BeforeAlter() {
    TfrmIBSSchemaObjectEditorForm::BeforeAlter();
    m_privileges.BeforeSave();
}

void TfrmEditGroup::PagesBeforeSave() {
    TfrmIBSSchemaObjectEditorForm::PagesBeforeSave();
    // A new group is not altered: its privileges go into it here
    if (CurrentObject() && CurrentObject()->IsNew()) m_privileges.BeforeSave();
}
