#include "fEditDatabaseSchema.h"

#include <memory>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>

#include "fIBSEditorFrame.h"
#include "uKLR_GUIFactoryIDs.h"

TfrmEditDatabaseSchema::TfrmEditDatabaseSchema(QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object)
    : TfrmIBSDatabaseObjectEditorForm(owner, database, otDatabaseSchema, object) {}

TfrmEditDatabaseSchema* TfrmEditDatabaseSchema::Create(QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object) {
    return KLR_CreateForm<TfrmEditDatabaseSchema>(owner, database, object);
}

TfrmEditDatabaseSchema* TfrmEditDatabaseSchema::CreateNew(QWidget* owner, IKLR_Database* database) {
    std::unique_ptr<TfrmEditDatabaseSchema> editor(Create(owner, database, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}

int TfrmEditDatabaseSchema::GetFrameID() { return GUIEditorPage::DatabaseSchema; }
