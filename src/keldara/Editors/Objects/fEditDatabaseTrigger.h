// The editor of a database trigger, with a status bar handed to the page.
#pragma once

#include "fIBSDatabaseObjectEditorForm.h"

class QStatusBar;

class TfrmEditDatabaseTrigger : public TfrmIBSDatabaseObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditDatabaseTrigger(QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object);
    static TfrmEditDatabaseTrigger* Create(QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object);
    static TfrmEditDatabaseTrigger* CreateNew(QWidget* owner, IKLR_Database* database);

    int GetEditorKind() override { return ekDatabaseTrigger; }
    int GetFrameID() override;
    TKLR_InterfaceList* GetObjectList() override { return Database()->GetTriggers(); }
    QStatusBar* StatusBar = nullptr;

protected:
    void FormCreate() override;
};
