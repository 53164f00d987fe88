// The generic editor of one kind of database-level object (database triggers, .NET assemblies,
// database schemas): the save road and the window of TfrmObjectEditorBase with the database as
// host. Type names, options, the DDL dialect and printing come from the default schema of the
// database's session; there is no schema box. The window's statement parses no parameters
// except for the description statement, whose "klr_idesc" is bound. Main thread only.
#pragma once

#include <functional>

#include "fObjectEditorBase.h"

class TfrmIBSDatabaseObjectEditorForm : public TfrmObjectEditorBase {
    Q_OBJECT
public:
    TfrmIBSDatabaseObjectEditorForm(QWidget* owner, IKLR_Database* database, TKLR_ObjectType objectType,
                                    IKLR_DatabaseObject* object);
    ~TfrmIBSDatabaseObjectEditorForm() override;

    IKLR_Database* Database() const { return m_database.get(); }
    IKLR_Schema* DefaultSchema() const;

protected:
    void FormCreate() override;
    IKLR_Schema* HostSchema() override { return DefaultSchema(); }
    IKLR_DatabaseSession* HostSession() override;
    QWidget* HostPage(int frameID) override;
    IKLR_BaseInterface* HostCreateObject() override;
    void HostRegisterListener() override;
    void HostUnregisterListener() override;
    void HostAddNewObject(IKLR_BaseInterface* object) override;
    void HostModifyObject(IKLR_BaseInterface* copy) override;
    void HostDropObject(IKLR_BaseInterface* object) override;
    const char* UnitName() const override { return "fIBSDatabaseObjectEditorForm"; }
    TfrmObjectEditorBase* MakeAnother(QWidget* owner, IKLR_BaseInterface* object) override;
    // The description is the memo's text when the object is saved
    bool DescriptionFollowsMemo() const override { return false; }

private:
    IPtr<IKLR_Database> m_database;
};
