// The editor of a .NET assembly of the database; on MS SQL Server a new assembly's name box shows
// "[name created automatically]" in grey, the object's own name unchanged.
#pragma once

#include "fIBSDatabaseObjectEditorForm.h"

class QStatusBar;

class TfrmEditDatabaseAssembly : public TfrmIBSDatabaseObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditDatabaseAssembly(QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object);
    static TfrmEditDatabaseAssembly* Create(QWidget* owner, IKLR_Database* database, IKLR_DatabaseObject* object);
    static TfrmEditDatabaseAssembly* CreateNew(QWidget* owner, IKLR_Database* database);

    int GetEditorKind() override { return ekDatabaseAssembly; }
    int GetFrameID() override;
    TKLR_InterfaceList* GetObjectList() override { return Database()->GetDotNetAssemblies(); }
    void NewObjectToGUI() override;
    // The text of a new assembly's name box on MS SQL Server
    static QString AutomaticNameText() { return QStringLiteral("[name created automatically]"); }
};
