// The statement privilege pages of the user, role and group editor windows: one check list of
// the privilege names of the server's version, sorted by name, each item holding its
// privilege's ordinal, with "Select All" and "Deselect All". Checking or unchecking an item hands
// the set of every checked ordinal to the object at once; showing an object writes nothing.
//
// One page class for the three kinds; each kind gives the interface it edits, its names by
// version and its enabling rule (TMSQLPrivilegePageKind):
//   role   IKLR_MSRole   2005 on the 61 names, 2000 the nine 2000 names, earlier the nine early
//                        ones; a fixed role is shown but cannot be changed
//   user   IKLR_MSUser   as the role, always changeable
//   group  IKLR_MSGroup  2000 on the nine 2000 names; earlier the nine early names without
//                        "CREATE FUNCTION ..not supported.."
// Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "fIBSEditorFrame.h"
#include "uKLR_MSSQLInterfaces.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace klrms {

// The privileges of one attached object
struct TMSQLPrivilegeHolder {
    std::function<TSystemPrivileges()> Get;
    std::function<void(TSystemPrivileges)> Set;
    // Shown but not changeable (a fixed role)
    bool ReadOnly = false;
};

struct TMSQLPrivilegePageKind {
    const char* PageName;     // "frmMSQLEditorDBRolePrivilegesFrame"
    const char* Caption;      // " Role Privileges"
    const char* ListName;     // "lbRolePrivileges"
    // The object as the kind's interface (EIntfCastError for another kind); none for nullptr
    std::function<std::optional<TMSQLPrivilegeHolder>(IKLR_BaseInterface*)> Attach;
    // The names listed with their ordinals
    std::function<std::vector<std::pair<QString, int>>(TVersion)> Names;
};
const TMSQLPrivilegePageKind& MSQLRolePrivilegePage();
const TMSQLPrivilegePageKind& MSQLUserPrivilegePage();
const TMSQLPrivilegePageKind& MSQLGroupPrivilegePage();

class TfrmMSQLEditorDBPrivilegesFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMSQLEditorDBPrivilegesFrame(QWidget* owner, IKLR_Schema* schema, const TMSQLPrivilegePageKind& kind);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override;
    void EnableGUI() override;
    QToolBar* GetToolbar() override { return nullptr; }

    // "Select All" (true) or "Deselect All"
    void SelectAll(bool checked);
    // The ordinals of the checked items
    TSystemPrivileges Checked() const;

    QLabel* lblPrivileges;
    QPushButton* btnSelectAll;
    QPushButton* btnSelectNone;
    QListWidget* lbPrivileges;

protected:
    void AfterCreate() override;

private:
    void SetAllChecks(bool checked);
    void Store();

    const TMSQLPrivilegePageKind& m_kind;
    std::optional<TMSQLPrivilegeHolder> m_object;
    bool m_loading = false;
};

// The pages by the names the editors know them by
class TfrmMSQLEditorDBRolePrivilegesFrame : public TfrmMSQLEditorDBPrivilegesFrame {
    Q_OBJECT
public:
    TfrmMSQLEditorDBRolePrivilegesFrame(QWidget* owner, IKLR_Schema* schema)
        : TfrmMSQLEditorDBPrivilegesFrame(owner, schema, MSQLRolePrivilegePage()) {}
};
class TfrmMSQLEditorDBUserPrivilegesFrame : public TfrmMSQLEditorDBPrivilegesFrame {
    Q_OBJECT
public:
    TfrmMSQLEditorDBUserPrivilegesFrame(QWidget* owner, IKLR_Schema* schema)
        : TfrmMSQLEditorDBPrivilegesFrame(owner, schema, MSQLUserPrivilegePage()) {}
};
class TfrmMSQLEditorDBGroupPrivilegesFrame : public TfrmMSQLEditorDBPrivilegesFrame {
    Q_OBJECT
public:
    TfrmMSQLEditorDBGroupPrivilegesFrame(QWidget* owner, IKLR_Schema* schema)
        : TfrmMSQLEditorDBPrivilegesFrame(owner, schema, MSQLGroupPrivilegePage()) {}
};

}  // namespace klrms
