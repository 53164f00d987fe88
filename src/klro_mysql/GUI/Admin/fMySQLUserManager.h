// The user manager of one MySQL server (TfrmMySQLUserManager): a child window of the main
// window's work area with one grid row per account of the registration's user list (its name,
// host, global privileges, grant option and quotas; the 5.0 privileges' columns hidden on older
// servers). It listens to the list, so the grid follows accounts made, changed and dropped. New
// and Edit open the account dialog (TfrmMySQLNewUser); Drop runs the account's drop statement
// after a confirmation the user can switch off ("editor.mysql.users.drop"); Extract DDL writes
// the create scripts of the selected accounts into one new script editor, passwords masked.
//
// A failure of a drop reads the user list again before the error is shown; when that read fails
// too, the window reads it on its next activation, as it does when the accounts could not be read
// while it opened (that error is shown). The window frees itself when closed. Main
// thread only.
#pragma once

#include "fIBSForm.h"
#include "uKLR_DBInterfaces.h"

class QAction;
class QMenu;
class QTableView;
class QToolBar;
class TMySQLServerRegistration;
class TMySQLServerUser;
class TMyUserGridModel;

// The grid's columns, counted from 0: name, host, 25 privilege columns, the grant option and
// three quotas (31 columns)
namespace MyUserGrid {
constexpr int ColumnCount = 31;
QString Heading(int column);
// The text or check state of a cell (Qt::DisplayRole or Qt::CheckStateRole); invalid otherwise
QVariant Cell(TMySQLServerUser* user, int column, int role);
// The columns servers older than 5.0 do not have
bool HiddenBefore50(int column);
}  // namespace MyUserGrid

class TfrmMySQLUserManager : public TfrmIBSForm, public virtual TNonCountedObject, public virtual IKLR_ListListener {
    Q_OBJECT
public:
    // Lists the accounts (read on first use); when they cannot be read the window opens empty,
    // shows the error once it is shown and tries again when it is activated
    TfrmMySQLUserManager(QWidget* owner, TMySQLServerRegistration* registration);
    ~TfrmMySQLUserManager() override;

    IKLR_Server* GetServer() const;
    void ListEvent(IKLR_ListEvent* event) override;

    // The account of a grid row; nil when none
    TMySQLServerUser* UserAt(int row) const;
    // The selected rows in the order they were selected
    QList<int> SelectedRows() const;
    int CurrentRow() const;

    void NewClick();
    void EditClick();
    void DeleteClick();
    void ExtractDDLClick();
    void SelectChanged();
    void PopupShown();

    QToolBar* tbUsers;
    QAction* btnNew;
    QAction* btnEdit;
    QAction* btnDelete;
    QAction* btnExtractDDL;
    QTableView* grdUsers;
    QMenu* pmUsers;
    QAction* miNewUser;
    QAction* miDropUser;
    QAction* miProperties;

private:
    // Reads the accounts when they are not listed yet and follows the list; the error's text
    // when the server did not answer, else empty
    QString ListAccounts();

    TMySQLServerRegistration* m_registration;
    IKLR_Server* m_server;
    TMyUserGridModel* m_model;
    bool m_listening = false;
};
