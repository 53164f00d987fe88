// The group editor: the generic schema-object editor fixed to groups, with the privileges page
// (id 151; hidden when the server has none), whose edits go into the object before every save,
// also before a new group is created.
#pragma once

#include "fIBSSchemaObjectEditorForm.h"
#include "uObjectEditorAdditions.h"

class TfrmEditGroup : public TfrmIBSSchemaObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditGroup(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    ~TfrmEditGroup() override;
    static TfrmEditGroup* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    static TfrmEditGroup* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    int GetEditorKind() override { return ekGroup; }
    int GetFrameID() override;
    TKLR_InterfaceList* GetObjectList() override { return Schema()->GetGroups(); }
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
