#include "fEditDatabaseTrigger.h"

#include <memory>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>

#include "fIBSEditorFrame.h"
#include "uKLR_GUIFactoryIDs.h"

TfrmEditDatabaseTrigger::TfrmEditDatabaseTrigger(QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object)
    : TfrmIBSDatabaseObjectEditorForm(owner, database, otDatabaseTrigger, object) {}

TfrmEditDatabaseTrigger* TfrmEditDatabaseTrigger::Create(QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object) {
    return KLR_CreateForm<TfrmEditDatabaseTrigger>(owner, database, object);
}

TfrmEditDatabaseTrigger* TfrmEditDatabaseTrigger::CreateNew(QWidget* owner, IKLR_Database* database) {
    std::unique_ptr<TfrmEditDatabaseTrigger> editor(Create(owner, database, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}

int TfrmEditDatabaseTrigger::GetFrameID() { return GUIEditorPage::DatabaseTrigger; }

void TfrmEditDatabaseTrigger::FormCreate() {
    TfrmIBSDatabaseObjectEditorForm::FormCreate();
    StatusBar = new QStatusBar(InnerWindow());
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    for (int width : {60, 60, 50}) {
        auto* panel = new QLabel(StatusBar);
        panel->setMinimumWidth(width);
        StatusBar->addWidget(panel);
    }
    InnerWindow()->setStatusBar(StatusBar);
    EditorFrame()->SetStatusBar(StatusBar);
}
