// The editor of a schema of the database.
#pragma once

#include "fIBSDatabaseObjectEditorForm.h"

class QStatusBar;

class TfrmEditDatabaseSchema : public TfrmIBSDatabaseObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditDatabaseSchema(QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object);
    static TfrmEditDatabaseSchema* Create(QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object);
    static TfrmEditDatabaseSchema* CreateNew(QWidget* owner, IKLR_Database* database);

    int GetEditorKind() override { return ekDatabaseSchema; }
    int GetFrameID() override;
    TKLR_InterfaceList* GetObjectList() override { return Database()->GetSchemas(); }
};
