// The user editor: the generic schema-object editor fixed to users, with the privileges page
// (id 121; hidden when the server has none). A user the server will not drop can be edited and
// saved, but the drop action stays off. The privileges page's edits go into the object before
// every save, also before a new user is created.
#pragma once

#include "fIBSSchemaObjectEditorForm.h"
#include "uObjectEditorAdditions.h"

class TfrmEditUser : public TfrmIBSSchemaObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditUser(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    ~TfrmEditUser() override;
    static TfrmEditUser* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    static TfrmEditUser* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    int GetEditorKind() override { return ekUser; }
    int GetFrameID() override;
    TKLR_InterfaceList* GetObjectList() override { return Schema()->GetUsers(); }
    void ShowSelectedObject() override;
    void ClearObject() override;
    void SetEditing(bool on) override;
    void BeforeAlter() override;

    TfrmIBSEditorFrame* PrivilegesPage() const { return m_privileges.Page(); }
    QWidget* tsPrivileges() const { return m_privileges.Sheet(); }

protected:
    void FormCreate() override;
    void PagesBeforeSave() override;

private:
    TPrivilegesPage m_privileges;
};
