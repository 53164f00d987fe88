// The InterBase page of the role editor window: the members of one role (IKLR_Role) in the
// shared member lists (TMemberTransferLists), the grantees that can still be added and the
// role's members, and the role's owner. The candidates are the schema's role members (users and
// roles), read once when the page is made and held for the page's life. A role is never offered
// as its own member; a member that is not among the candidates is still listed as a member.
// Each move calls the role's AddMember or RemoveMember first and moves the entry only when that
// did not raise. Main thread only.
#pragma once

#include "fIBSEditorFrame.h"

class IKLR_Role;
class IKLR_RoleMember;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TMemberTransferLists;

class TfrmIBEditorRoleFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBEditorRoleFrame(QWidget* owner, IKLR_Schema* schema);
    ~TfrmIBEditorRoleFrame() override;

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_Role* Role() const { return m_role; }
    // ">": adds every selected available entry; "<": removes every selected member; "<<": all
    void AddSelected();
    void RemoveSelected();
    void RemoveAll();
    // The image index a list entry of the object type shows
    static int ImageIndexFor(int objectType);

    QLabel* lblUsers;
    QListWidget* lbUsers;
    QLabel* lblMembers;
    QListWidget* lbMembers;
    QPushButton* btnAdd;
    QPushButton* btnRemove;
    QPushButton* btnRemoveAll;
    QLabel* lblRoleOwner;
    QLineEdit* edRoleOwner;

protected:
    void AfterCreate() override;

private:
    void SetGUIEnabled(bool enabled);

    IKLR_Role* m_role = nullptr;
    TMemberTransferLists* m_lists;  // a child of the page
};
