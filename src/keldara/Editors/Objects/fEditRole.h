// The role editor: one window on the roles of one schema. The role's properties and members are
// on the server's role page (100/110), its privileges on an optional page (100/111); the window
// selects the role, keeps the working copy, runs its statements, shows the DDL and extracts it.
//
// Ownership: an existing role is edited on a copy, owned by the window and freed when the window
// lets go of it; a new role (New, or one handed in that IsNew) is the window's until a save hands
// it to the schema.
//
// Statements run in the window's own statement and separate transaction and are recorded after
// their commit. On MS SQL Server the statement runs in auto-commit ("AUTOCOMMIT" "1", back to "0"
// before it is freed) and the transaction is never started, committed or rolled back: there each
// statement is recorded as it ran, since it committed then. A drop is recorded after its commit.
// When the schema destroys its role list the window empties and closes itself by a queued close,
// never inside the list's dispatch. Main thread only.
#pragma once

#include <memory>

#include "fIBSEditorForm.h"
#include "uKLR_DBInterfaces.h"

class QAction;
class QComboBox;
class QTabWidget;
class QToolBar;
class TfrmDDLFrame;
class TfrmIBSEditorFrame;
class TKLR_InterfaceList;
class TListBoundBox;
class TKLR_Statement;
class TKLR_Transaction;

class TfrmEditRole : public TfrmIBSEditorForm, public virtual IKLR_ListListener {
    Q_OBJECT
public:
    TfrmEditRole(QWidget* owner, IKLR_Schema* schema, IKLR_Role* role);
    ~TfrmEditRole() override;
    // The window on a role (nil: none); a role that IsNew is taken over
    static TfrmEditRole* Create(QWidget* owner, IKLR_Schema* schema, IKLR_Role* role);
    static TfrmEditRole* CreateNew(QWidget* owner, IKLR_Schema* schema);

    // ---- the editor base's contract ----
    QString OpenWindowText() override;
    int GetImageNr() override { return 58; }
    void PrintForm() override;
    void OpenAnotherEditor() override;
    int GetEditorKind() override { return ekRole; }
    QString GetObjectName() override;
    bool IsObjectModified() override;
    bool CloseQuery() override;

    // IKLR_ListListener
    void ListEvent(IKLR_ListEvent* event) override;

    // ---- the handlers and steps ----
    void cbRolesChange();
    void cbRolesDropDown();
    void aNewRoleExecute();
    void aSaveRoleExecute();
    void aDropRoleExecute();
    void aExtractDDLExecute();
    bool SaveRole();
    void LoadRole();
    void ReleaseRole();
    void ShowNewRole();
    void EnableEditing(bool on);

    // ---- state, for tests ----
    IKLR_Schema* Schema() const { return m_schema; }
    IKLR_Role* Role() const { return m_role; }
    TKLR_InterfaceList* Roles() const;
    TfrmIBSEditorFrame* RoleFrame() const { return m_roleFrame; }
    TfrmIBSEditorFrame* PrivilegesFrame() const { return m_privilegesFrame; }
    TKLR_Statement* Statement() const { return m_statement.get(); }
    QString CaptionPrefix() const { return m_captionPrefix; }
    bool NamingNewRole() const;

    QToolBar* tbButtons = nullptr;
    QToolBar* tbSelection = nullptr;
    QComboBox* cbRoles = nullptr;
    QTabWidget* pcRole = nullptr;
    QWidget* tsRole = nullptr;
    QWidget* tsPrivileges = nullptr;
    QWidget* tsDDL = nullptr;

    QAction* aNewRole = nullptr;
    QAction* aSaveRole = nullptr;
    QAction* aDropRole = nullptr;
    QAction* aExtractDDL = nullptr;

protected:
    void FormCreate() override;

private:
    void Build();
    bool AutoCommit() const;
    bool Supports(TKLR_Feature feature) const;
    void SetRoleCaption();
    void RefreshDDLPage();
    bool AskPending(const QString& key, const QString& text);
    void ReloadChangedRole();
    void Unlisten();
    // Runs one statement; in auto-commit it is recorded at once, else kept for the record
    void Run(const QString& sql, QStringList& ran);

    IKLR_Schema* m_schema;
    IKLR_Role* m_initialRole;
    std::unique_ptr<TListBoundBox> m_box;
    IKLR_Role* m_role = nullptr;
    TfrmIBSEditorFrame* m_roleFrame = nullptr;
    TfrmIBSEditorFrame* m_privilegesFrame = nullptr;
    TfrmDDLFrame* m_ddlFrame = nullptr;
    std::unique_ptr<TKLR_Transaction> m_transaction;
    std::unique_ptr<TKLR_Statement> m_statement;
    QString m_captionPrefix;
    bool m_listening = false;
};
