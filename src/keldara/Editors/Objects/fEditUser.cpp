/*
 * Adds a privileges page to the generic schema-object editor and keeps it in step with the current
 * user. Showing and editing run the base step first and then pass the change on to m_privileges,
 * while clearing detaches the page first. The page's edits enter the object through BeforeSave,
 * called from BeforeAlter and, for a new user, from PagesBeforeSave.
 */
#include "fEditUser.h"

#include <memory>

#include <QtGui/QAction>
#include <QtWidgets/QTabWidget>

#include "fIBSEditorFrame.h"
#include "uKLR_GUIFactoryIDs.h"

TfrmEditUser::TfrmEditUser(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object)
    : TfrmIBSSchemaObjectEditorForm(owner, schema, schemaList, otUser, object) {
    setMinimumSize(384, 214);
}

TfrmEditUser::~TfrmEditUser() { m_privileges.Detach(); }

TfrmEditUser* TfrmEditUser::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                   IKLR_SchemaObject* object) {
    return KLR_CreateForm<TfrmEditUser>(owner, schema, schemaList, object);
}

TfrmEditUser* TfrmEditUser::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    std::unique_ptr<TfrmEditUser> editor(Create(owner, schema, schemaList, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}

int TfrmEditUser::GetFrameID() { return GUIEditorPage::User; }

void TfrmEditUser::FormCreate() {
    // The base goes first, because the lines below use its tabs.
    TfrmIBSSchemaObjectEditorForm::FormCreate();
    // The description and dependencies pages start hidden
    pcObject->setTabVisible(pcObject->indexOf(tsDescription), false);
    pcObject->setTabVisible(pcObject->indexOf(tsDependencies), false);
    m_privileges.Create(this, GUIEditorPage::UserPrivileges);
}

void TfrmEditUser::ShowSelectedObject() {
    TfrmIBSSchemaObjectEditorForm::ShowSelectedObject();
    m_privileges.Show(CurrentObject());
}

void TfrmEditUser::ClearObject() {
    // Detached before the base clears, so the page holds no object that is being let go.
    m_privileges.Detach();
    TfrmIBSSchemaObjectEditorForm::ClearObject();
}

void TfrmEditUser::SetEditing(bool on) {
    TfrmIBSSchemaObjectEditorForm::SetEditing(on);
    m_privileges.SetEnabled(on);
    // Runs after the base call, so that its choice for the drop action is the last one.
    if (on && CurrentObject())
        if (auto* dropable = Supports<IKLR_Dropable>(CurrentObject()))
            if (!dropable->GetCanDrop()) aDropObject->setEnabled(false);
}

void TfrmEditUser::BeforeAlter() {
    TfrmIBSSchemaObjectEditorForm::BeforeAlter();
    m_privileges.BeforeSave();
}

void TfrmEditUser::PagesBeforeSave() {
    TfrmIBSSchemaObjectEditorForm::PagesBeforeSave();
    // A new user is not altered: its privileges go into it here
    if (CurrentObject() && CurrentObject()->IsNew()) m_privileges.BeforeSave();
}
