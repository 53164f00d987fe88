// The SQL Server page of the user editor window for a database user (IKLR_MSUser): the login
// it maps to, and its group (SQL Server 6.5) or the standard roles it belongs to (7 and later,
// "public" always checked and fixed). A new user is offered the server's logins that no user of
// the database maps yet and starts in the group "public" on 6.5; an existing user shows every
// login, its own selected, in a disabled box. Checking or unchecking a role rewrites the user's
// whole role list from the check marks. Every change goes into the user at once; showing a user
// writes nothing. Main thread only.
#pragma once

#include "fIBSEditorFrame.h"

class IKLR_MSUser;
class QComboBox;
class QLabel;
class QListWidget;
class QWidget;

namespace klrms {

class TfrmMSQLEditorDBUserFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMSQLEditorDBUserFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_MSUser* User() const { return m_user; }

    QComboBox* cbLoginName;
    QWidget* pnlMS65;
    QComboBox* cbGroup;
    QWidget* pnlMS7;
    QLabel* lblRoles;
    QListWidget* lbRoles;

protected:
    void AfterCreate() override;

private:
    void SetGUIEnabled(bool enabled);
    void FillLogins(bool unmappedOnly);
    void UncheckRoles();
    void StoreRoles();

    IKLR_MSUser* m_user = nullptr;
    bool m_loading = false;
    bool m_groups = false;  // SQL Server 6.5: a group, no roles
};

}  // namespace klrms
