#include "fEditDatabaseAssembly.h"

#include <memory>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>

#include "fIBSEditorFrame.h"
#include "uKLR_GUIFactoryIDs.h"

TfrmEditDatabaseAssembly::TfrmEditDatabaseAssembly(QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object)
    : TfrmIBSDatabaseObjectEditorForm(owner, database, otDatabaseDotNetAssembly, object) {}

TfrmEditDatabaseAssembly* TfrmEditDatabaseAssembly::Create(QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object) {
    return KLR_CreateForm<TfrmEditDatabaseAssembly>(owner, database, object);
}

TfrmEditDatabaseAssembly* TfrmEditDatabaseAssembly::CreateNew(QWidget* owner, IKLR_Database* database) {
    std::unique_ptr<TfrmEditDatabaseAssembly> editor(Create(owner, database, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}

int TfrmEditDatabaseAssembly::GetFrameID() { return GUIEditorPage::Assembly; }

void TfrmEditDatabaseAssembly::NewObjectToGUI() {
    TfrmIBSDatabaseObjectEditorForm::NewObjectToGUI();
    if (DefaultSchema() && DefaultSchema()->GetSchemaType() == stMSSQL) {
        QSignalBlocker block(cbObjects);
        cbObjects->setEditText(AutomaticNameText());
        QPalette grey = cbObjects->palette();
        grey.setColor(QPalette::Base, grey.color(QPalette::Button));
        cbObjects->setPalette(grey);
        cbObjects->setBackgroundRole(QPalette::Button);
    }
}
