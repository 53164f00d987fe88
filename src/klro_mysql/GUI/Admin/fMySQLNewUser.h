// The account dialog of the MySQL user manager (TfrmMySQLNewUser): creates an account or changes
// an editing copy of a listed one, with its password, quotas and global privileges (first page)
// and its privileges per registered database (second page: a grid with one row per database,
// grey where the account has no entry). OK runs the statements the account produces, one after
// the other on a server connection of its own, and keeps the dialog open when the passwords
// differ or the server refuses one: the registration's user list is then read again, so that it
// shows what the server holds, before the error is shown (passwords masked in it).
//
// A created account joins the registration's user list; a changed one hands its values to the
// listed account, which the list reports as modified. Run through the prompter. Main thread only.
#pragma once

#include <array>
#include <memory>

#include "fIBSNew.h"
#include "uMySQLServerUser.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class TMySQLServerRegistration;
class TMyDBPrivilegesModel;

class TfrmMySQLNewUser : public TfrmIBSNew {
    Q_OBJECT
public:
    static constexpr const char* EmptyPassword = "<<EMPTY_PASSWORD>>";

    // `user` null: a new account (the dialog makes and owns it until it is saved); else the
    // editing copy to change (the caller's)
    TfrmMySQLNewUser(QWidget* owner, TMySQLServerUser* user, TMySQLServerRegistration* registration);
    ~TfrmMySQLNewUser() override;

    // Shows the dialog for a new account; true when it was closed with OK
    static bool AddNewUser(TMySQLServerRegistration* registration, QWidget* owner = nullptr);
    // Shows the dialog for a copy of the listed account; true when closed with OK
    static bool ModifyUser(TMySQLServerRegistration* registration, TMySQLServerUser* user, QWidget* owner = nullptr);

    void CreateNewUser();
    void DisplayUser();
    // The statements of OK; false (dialog stays open) after a message
    bool DoCreateNewUser();
    bool DoModifyUser();

    TMySQLServerUser* GetUser() const { return m_user; }
    // The database of the current grid row; empty without one
    QString GetCurrentDB() const;
    TMyServerUserPrivileges GetSelectedPrivileges() const;
    void EnableDBPrivs(bool enabled);
    void InvalidateGrid();
    // The grid's current row changed
    void DBPrivsRowChanged(int row);
    // The database page's buttons and boxes
    void SetGrantsClick();
    void RemoveGrantsClick();
    void SelectAllClick(bool checked);
    // A privilege box of the database page; a box not among them raises "Unhandled sender"
    void DBPrvSelectClick(QCheckBox* sender);
    void DBPrvGrantOptionClick();
    // The dialog failed to save and the user list could not be read again then
    bool UserListStale() const { return m_userListStale; }

    // OK (mrOk) saves first and closes only when that worked
    void done(int result) override;

    QTabWidget* pcPrivileges;
    QLineEdit* edUsername;
    QLineEdit* edHostname;
    QLineEdit* edPassword;
    QLineEdit* edPasswordConfirm;
    QSpinBox* edMaxQueries;
    QSpinBox* edMaxUpdates;
    QSpinBox* edMaxConnections;
    // The global boxes by privilege (Usage has none); "Reference" is always hidden
    std::array<QCheckBox*, kMyServerUserPrivilegeCount> cbGlobal{};
    QCheckBox* cbGrantOption;
    QTableView* grdDBPrivs;
    // The fifteen database boxes by privilege (nil for the others)
    std::array<QCheckBox*, kMyServerUserPrivilegeCount> cbDB{};
    QCheckBox* cbDBGrantOption;
    QPushButton* btnSetGrants;
    QPushButton* btnRemoveGrants;
    QPushButton* btnSelectAll;
    QPushButton* btnSelectNone;

private:
    // Runs the DDL items on a new server connection; false after the error was shown
    bool RunStatements(TDDLList* ddl);
    void WriteCommonValues();
    QStringList Databases() const;

    TMySQLServerRegistration* m_registration;
    TMySQLServerUser* m_user;
    std::unique_ptr<TMySQLServerUser, void (*)(TMySQLServerUser*)> m_newUser;
    TMyDBPrivilegesModel* m_dbModel;
    bool m_userListStale = false;
};
