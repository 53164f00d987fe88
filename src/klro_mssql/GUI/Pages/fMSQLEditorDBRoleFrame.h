// The SQL Server page of the role editor window for a database role (IKLR_MSRole): a standard
// role with its owner (TMSQLOwnerBox: the schema's possible owners on every version, "dbo" for
// a new role, changed only while new) and its members (TMemberTransferLists over the schema's
// role members, a role drawn with the role image), or an application role with its password and,
// from SQL Server 2005, its default schema. A new role starts as a standard role and may switch
// kinds; an existing role keeps its kind. Switching to an application role disables the owner and
// the member lists and enables the password; back again the reverse.
//
// The password box masks what is typed and is never filled from the role: what the user types
// goes into the role at each change and only there (the object library masks it in every text
// it shows). Every other change goes into the role at once; showing a role writes nothing.
// Main thread only.
#pragma once

#include "fIBSEditorFrame.h"

class IKLR_MSRole;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class TMemberTransferLists;
class TMSQLOwnerBox;

namespace klrms {

class TfrmMSQLEditorDBRoleFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMSQLEditorDBRoleFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_MSRole* Role() const { return m_role; }
    // The member lists with their buttons
    TMemberTransferLists* Members() const { return m_lists; }

    QRadioButton* rbRoleTypeSQL;
    TMSQLOwnerBox* OwnerBox;
    QRadioButton* rbRoleTypeApp;
    QLabel* lblAppRolePassword;
    QLineEdit* edAppRolePassword;
    QWidget* pnlSQL9;
    QLabel* lblAppRoleDefaultSchema;
    QComboBox* cbDefaultSchema;

protected:
    void AfterCreate() override;

private:
    void SetGUIEnabled(bool enabled);
    // The controls of the kind checked; the role takes that kind when `write`
    void ApplyRoleType(bool standard, bool write);

    IKLR_MSRole* m_role = nullptr;
    TMemberTransferLists* m_lists;  // a child of the page
    bool m_loading = false;
};

}  // namespace klrms
