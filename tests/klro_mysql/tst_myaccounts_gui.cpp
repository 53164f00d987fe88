// The MySQL user manager and its account dialog on a replayed server, offscreen: the grid's
// columns by server version and its cells, the selection and popup rules, the grid following
// the user list, the drop of one of two accounts of one name, the password rules, the database
// grid's grey rows and buttons, the hidden 5.0 boxes of older servers, and a refused statement
// (the error masked, the dialog open, the list read again).
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableView>

#include <deque>
#include <functional>
#include <memory>

#include "KlrReplay.h"
#include "MyReplayedAccounts.h"
#include "MySQLRegistrationSupport.h"
#include "fMySQLNewUser.h"
#include "fMySQLUserManager.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"

namespace {

using myaccounts::TReplayedAccount;

// Prompts raised by the forms end up in one handler, so a test can drive a modal click path
// without blocking. A test queues an action in `dialogs` before the click that opens the form,
// sets `confirm` for questions, and afterwards compares `messages` and the statements from Ran().
class MySQLUserManagerGui : public myreg::MySQLRegistrationFixture {
protected:
    void SetUp() override {
        MySQLRegistrationFixture::SetUp();
        replay = klrreplay::KReplay::Install(ctMySQL);
        // With strict mode off, a statement without a scripted reply goes through without an
        // error. The DROP, GRANT and CREATE USER statements of the tests rely on this, and a
        // refusal has to be scripted explicitly.
        replay->SetStrict(false);
        prompter.SetHandler([this](const KPromptRequest& r) {
            KPromptAnswer a;
            if (r.kind == KPromptRequest::Dialog) {
                // An unplanned dialog fails the test and gets a default answer, because front() on
                // an empty deque is undefined.
                if (dialogs.empty()) {
                    ADD_FAILURE() << "an unexpected dialog";
                    return a;
                }
                // The action leaves the queue before it runs, so a dialog opened from inside it
                // would take the next entry, and an empty queue afterwards shows that all planned
                // dialogs appeared.
                auto action = std::move(dialogs.front());
                dialogs.pop_front();
                // The cast gives null when another form is shown, so an action that may meet one
                // should check its argument first.
                action(dynamic_cast<TfrmMySQLNewUser*>(r.dialog));
                // The action itself has to close the form, by an accepted OK or by done(), since
                // the form's result is read as soon as the action returns.
                a.result = r.dialog->result();
                return a;
            }
            messages << r.text;
            // Only prompts offering a Yes button take `confirm`; plain messages such as errors are
            // answered with OK and so do not disturb a test that answers No or Cancel.
            a.result = (r.buttons & mbYes) ? confirm : mrOk;
            return a;
        });
    }
    // A registration of a replayed server of that version with those accounts and databases
    TMySQLServerRegistration* Replayed(const QString& version, const std::vector<TReplayedAccount>& accounts,
                                       const QStringList& databases = {QStringLiteral("shop")}) {
        // One replay serves all the cases of a loop, so the script of the previous case is cleared
        // before the new version and tables go in.
        replay->Reset();
        replay->SetStrict(false);
        replay->SetServerVersion(version);
        // Testing the prefix "4." rather than comparing numbers as text keeps "10.11.6-MariaDB" on
        // the newer side: it gives true, as does "5.0.45", while "4.0.27" and "4.1.22" give false.
        const bool five = !version.startsWith(QLatin1String("4."));
        replay->LoadText(myaccounts::UserTable(accounts, five) + myaccounts::ShowDatabases(databases));
        // The counter gives each call its own host (h1, h2, ...), so cases within one test do not
        // share a server name. The caption stays "Replayed", which the window titles show in
        // brackets.
        return Server(QStringLiteral("h%1").arg(++count), QStringLiteral("Replayed"));
    }
    // The form has no parent, so the returned pointer is its only owner and destroys it at the end
    // of the scope, in loops once per case.
    std::unique_ptr<TfrmMySQLUserManager> Manager(TMySQLServerRegistration* s) {
        return std::unique_ptr<TfrmMySQLUserManager>(KLR_CreateForm<TfrmMySQLUserManager>(nullptr, s));
    }
    // What ran since the last call, without the connection's own statements
    QStringList Ran() {
        QStringList out;
        for (const QString& raw : replay->Statements())
            if (const QString s = klrreplay::KReplay::Normalized(raw); !s.startsWith(QLatin1String("SET NAMES")) && s != QLatin1String("use `mysql`") && s != QLatin1String("SHOW DATABASES"))
                out << s;
        // Clearing the log makes each call start afresh. Tests therefore call Ran() once just to
        // discard what opening the manager sent, and keep the result in a variable when they need
        // it twice.
        replay->ClearLog();
        return out;
    }

    std::shared_ptr<klrreplay::KReplay> replay;
    std::deque<std::function<void(TfrmMySQLNewUser*)>> dialogs;
    QStringList messages;
    int confirm = mrYes;
    int count = 0;
};

int VisibleColumns(QTableView* grid) {
    int n = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c) n += grid->isColumnHidden(c) ? 0 : 1;
    return n;
}

TEST_F(MySQLUserManagerGui, ColumnsByServerVersionAndTheCells) {
    struct Case {
        const char* Version;
        int Visible;
    };
    // The older servers show 31 - 6 = 25 columns; six is also the number of global boxes that the
    // dialog hides for 4.1.22.
    for (const Case& c : {Case{"4.1.22", 25}, Case{"4.0.27", 25}, Case{"5.0.45", 31}, Case{"10.11.6-MariaDB", 31}}) {
        auto w = Manager(Replayed(QLatin1String(c.Version), myaccounts::FourAccounts()));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("User Manager [Replayed]"));
        // The model has all 31 columns for each version and only the view hides some, so a column
        // number means the same on every server. The assertion also guards the indexes used below.
        ASSERT_EQ(w->grdUsers->model()->columnCount(), 31);
        EXPECT_EQ(VisibleColumns(w->grdUsers), c.Visible) << c.Version;
        // The two 25s are unrelated: the first is the index of a column, the second the count of
        // visible columns that marks an older server.
        EXPECT_EQ(w->grdUsers->isColumnHidden(25), c.Visible == 25) << "Create User";
        EXPECT_FALSE(w->grdUsers->isColumnHidden(26)) << "Super";
        ASSERT_EQ(w->grdUsers->model()->rowCount(), 4) << c.Version;
    }
    auto w = Manager(Replayed(QStringLiteral("5.0.45"), myaccounts::FourAccounts()));
    QAbstractItemModel* m = w->grdUsers->model();
    // The position in this list is the column number used by the cell checks, so Lock is 6, Create
    // User 25 and Grant Option 27. A column inserted in the middle shifts the numbers in the other
    // tests too.
    const QStringList headings{"User", "Host", "Select", "Insert", "Update", "Delete", "Lock", "Alter", "Create", "Create Temp", "Drop",
                               "Index", "Create View", "Show View", "Create Routine", "Alter Routine", "Execute", "File", "Reference",
                               "Rep. Client", "Rep. Slave", "Reload", "Process", "Databases", "Shutdown", "Create User", "Super",
                               "Grant Option", "# Queries", "# Updates", "# Connections"};
    for (int c = 0; c < 31; ++c) EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), headings[c]) << c;
    // Sorted by name: backup, report, root, shop
    EXPECT_EQ(m->data(m->index(3, 0)).toString(), QStringLiteral("shop"));
    EXPECT_EQ(m->data(m->index(3, 1)).toString(), QStringLiteral("%"));
    EXPECT_EQ(m->data(m->index(3, 28)).toString(), QStringLiteral("1000"));
    EXPECT_EQ(m->data(m->index(3, 30)).toString(), QStringLiteral("10"));
    EXPECT_EQ(m->data(m->index(2, 27), Qt::CheckStateRole).toInt(), int(Qt::Checked)) << "root's grant option";
    EXPECT_EQ(m->data(m->index(2, 25), Qt::CheckStateRole).toInt(), int(Qt::Checked)) << "root's Create User";
    EXPECT_EQ(m->data(m->index(3, 25), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(m->data(m->index(0, 6), Qt::CheckStateRole).toInt(), int(Qt::Checked)) << "backup's Lock";
}

TEST_F(MySQLUserManagerGui, SelectionPopupAndTheListsEvents) {
    TMySQLServerRegistration* s = Replayed(QStringLiteral("5.0.45"), myaccounts::FourAccounts());
    auto w = Manager(s);
    struct Case {
        QList<int> Rows;
        bool Edit, Extract;
    };
    // Editing and deleting need exactly one selected row, while extracting the DDL needs at least
    // one: rows 0 and 2 together leave only the extract button enabled.
    for (const Case& c : {Case{{}, false, false}, Case{{1}, true, true}, Case{{0, 2}, false, true}}) {
        w->grdUsers->clearSelection();
        for (int row : c.Rows)
            w->grdUsers->selectionModel()->select(w->grdUsers->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        EXPECT_EQ(w->btnEdit->isEnabled(), c.Edit) << c.Rows.size();
        EXPECT_EQ(w->btnDelete->isEnabled(), c.Edit) << c.Rows.size();
        EXPECT_EQ(w->btnExtractDDL->isEnabled(), c.Extract) << c.Rows.size();
    }
    // This reads the selection left by the last case of the loop, so it has to come before the
    // current index is changed.
    EXPECT_EQ(w->SelectedRows(), (QList<int>{0, 2}));
    // An invalid index means no current row; the popup then offers New as its default action, and
    // with a current row it offers Properties.
    w->grdUsers->setCurrentIndex(QModelIndex());
    w->PopupShown();
    EXPECT_EQ(w->pmUsers->defaultAction(), w->miNewUser);
    EXPECT_FALSE(w->miProperties->isEnabled());
    w->grdUsers->setCurrentIndex(w->grdUsers->model()->index(1, 0));
    w->PopupShown();
    EXPECT_EQ(w->pmUsers->defaultAction(), w->miProperties);
    EXPECT_TRUE(w->miProperties->isEnabled());
    EXPECT_EQ(w->miNewUser->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(w->miDropUser->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));

    // The grid follows the list: added, modified, removed
    TKLR_InterfaceList* users = s->GetServerUsers();
    // The new user is named and marked as loaded before it joins the list, since adding it makes
    // the grid show it at once. "zed" sorts after "shop" and so lands in row 4, the last of five.
    auto* extra = new TMySQLServerUser(s);
    extra->SetName(QStringLiteral("zed"));
    extra->Loaded();
    users->Add(static_cast<IKLR_User*>(extra));
    EXPECT_EQ(w->grdUsers->model()->rowCount(), 5);
    EXPECT_EQ(w->grdUsers->model()->data(w->grdUsers->model()->index(4, 0)).toString(), QStringLiteral("zed"));
    // The same object is passed as old and new item, as for a change made in place; the grid must
    // keep five rows and not gain a duplicate.
    users->ModifyItem(extra, extra);
    EXPECT_EQ(w->grdUsers->model()->rowCount(), 5);
    users->DeleteItem(extra);
    // DeleteItem only takes the user out of the list, so the object is handed to the
    // registration's old objects and not deleted here.
    s->AddToOldObjects(extra);
    EXPECT_EQ(w->grdUsers->model()->rowCount(), 4);
}

TEST_F(MySQLUserManagerGui, DropRemovesOnlyThatAccountWithTheStatementOfTheServer) {
    // The twins differ only in host, so code that looked an account up by name alone could drop
    // the wrong one or both.
    const std::vector<TReplayedAccount> twins{{"bob", "a", {"Select_priv"}}, {"bob", "b", {}}};
    struct Case {
        const char* Version;
        int Answer;
        QStringList Statements;
        int RowsAfter;
    };
    // The 4.0 server gets a row deletion instead of DROP USER, and a direct change to the grant
    // tables takes effect only after FLUSH PRIVILEGES. No and Cancel must both send nothing and
    // leave two rows.
    const Case cases[] = {
        {"10.11.6-MariaDB", mrYes, {"DROP USER `bob`@`a`"}, 1},
        {"4.0.27", mrYes, {"DELETE FROM mysql.user WHERE User = 'bob' AND Host = 'a'", "FLUSH PRIVILEGES"}, 1},
        {"5.0.45", mrNo, {}, 2},
        {"5.0.45", mrCancel, {}, 2},
    };
    for (const Case& c : cases) {
        TMySQLServerRegistration* s = Replayed(QLatin1String(c.Version), twins);
        auto w = Manager(s);
        ASSERT_EQ(w->grdUsers->model()->rowCount(), 2);
        // The row of host "a" is looked up instead of assuming how the grid orders two equal
        // names.
        const int row = w->grdUsers->model()->data(w->grdUsers->model()->index(0, 1)).toString() == QLatin1String("a") ? 0 : 1;
        w->grdUsers->selectRow(row);
        messages.clear();
        confirm = c.Answer;
        Ran();
        w->DeleteClick();
        EXPECT_EQ(messages, QStringList{QStringLiteral("Are you sure you want to remove user \"bob\"?")}) << c.Version;
        EXPECT_EQ(Ran(), c.Statements) << c.Version;
        ASSERT_EQ(w->grdUsers->model()->rowCount(), c.RowsAfter) << c.Version;
        if (c.RowsAfter == 1) EXPECT_EQ(w->grdUsers->model()->data(w->grdUsers->model()->index(0, 1)).toString(), QStringLiteral("b"));
    }
    // A refused drop leaves the account and reads the list again before the error shows
    TMySQLServerRegistration* s = Replayed(QStringLiteral("5.0.45"), twins);
    auto w = Manager(s);
    // This text is added to the script already loaded, so the user table can still be read again
    // and the grid ends with both twins.
    replay->LoadText(QStringLiteral("> DROP USER `bob`@`a`\nerror: Operation DROP USER failed\n"));
    w->grdUsers->selectRow(w->grdUsers->model()->data(w->grdUsers->model()->index(0, 1)).toString() == QLatin1String("a") ? 0 : 1);
    messages.clear();
    confirm = mrYes;
    Ran();
    w->DeleteClick();
    EXPECT_EQ(Ran(), (QStringList{"DROP USER `bob`@`a`", "select * from user order by Host, User"}));
    // The first message is the question, the second the error.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Operation DROP USER failed")));
    EXPECT_EQ(w->grdUsers->model()->rowCount(), 2);
}

TEST_F(MySQLUserManagerGui, PasswordsAreChangedOnlyWhenTypedTwice) {
    struct Case {
        const char* Name;
        QString Password, Confirm;
        bool Saves;
        bool PasswordStatement;
    };
    const QString mismatch = QStringLiteral("\"Password\" and \"Confirm Password\" are not the same - please enter the same password twice.");
    // An existing account opens with EmptyPassword in both fields, and leaving both alone means no
    // password change. Changing just one makes the fields differ, which blocks the save.
    const Case cases[] = {
        {"untouched", TfrmMySQLNewUser::EmptyPassword, TfrmMySQLNewUser::EmptyPassword, true, false},
        {"typed into one field", QStringLiteral("new"), TfrmMySQLNewUser::EmptyPassword, false, false},
        {"typed twice", QStringLiteral("n'w\\x"), QStringLiteral("n'w\\x"), true, true},
    };
    for (const Case& c : cases) {
        TMySQLServerRegistration* s = Replayed(QStringLiteral("5.0.45"), {{"bob", "h", {"Select_priv"}}});
        auto w = Manager(s);
        Ran();
        messages.clear();
        // The action captures locals by reference, which works because EditClick runs it before
        // the loop moves to the next case.
        dialogs.push_back([&](TfrmMySQLNewUser* d) {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("User Properties [Replayed]"));
            d->edPassword->setText(c.Password);
            d->edPasswordConfirm->setText(c.Confirm);
            d->btnOK->click();
            EXPECT_EQ(d->result() == QDialog::Accepted, c.Saves) << c.Name;
            // A refused OK leaves the dialog open, so the action has to end it.
            if (!c.Saves) d->done(mrCancel);
        });
        w->grdUsers->selectRow(0);
        w->EditClick();
        const QStringList ran = Ran();
        EXPECT_EQ(messages, c.Saves ? QStringList() : QStringList{mismatch}) << c.Name;
        if (!c.Saves) {
            EXPECT_TRUE(ran.isEmpty()) << c.Name;
            continue;
        }
        // GRANT USAGE adds no privileges and here carries only the password. In the literal the
        // quote and the backslash are both doubled: n'w\x is sent as n''w\\x. FLUSH PRIVILEGES
        // follows a save even when nothing was changed.
        const QStringList expected = c.PasswordStatement
                                         ? QStringList{"GRANT USAGE ON *.* TO `bob`@`h` IDENTIFIED BY 'n''w\\\\x'", "FLUSH PRIVILEGES"}
                                         : QStringList{"FLUSH PRIVILEGES"};
        EXPECT_EQ(ran, expected) << c.Name;
    }
    // A new account's two fields must agree as well
    TMySQLServerRegistration* s = Replayed(QStringLiteral("5.0.45"), {});
    auto w = Manager(s);
    Ran();
    messages.clear();
    dialogs.push_back([&](TfrmMySQLNewUser* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Create New User [Replayed]"));
        d->edUsername->setText(QStringLiteral("ann"));
        d->edPassword->setText(QStringLiteral("a"));
        d->edPasswordConfirm->setText(QStringLiteral("b"));
        d->btnOK->click();
        EXPECT_NE(d->result(), int(QDialog::Accepted));
        d->done(mrCancel);
    });
    w->NewClick();
    EXPECT_EQ(messages, QStringList{mismatch});
    EXPECT_TRUE(Ran().isEmpty());
    EXPECT_EQ(w->grdUsers->model()->rowCount(), 0) << "a cancelled account is not added";
}

TEST_F(MySQLUserManagerGui, TheDatabaseGridsGreyRowsAndButtons) {
    TMySQLServerRegistration* s = Replayed(QStringLiteral("5.0.45"), {}, {QStringLiteral("shop"), QStringLiteral("crm")});
    auto w = Manager(s);
    dialogs.push_back([&](TfrmMySQLNewUser* d) {
        QAbstractItemModel* m = d->grdDBPrivs->model();
        ASSERT_EQ(m->rowCount(), 2);
        // Column 0 is followed by fifteen privileges in 1 to 15 and the grant option in 16, so
        // states() returns sixteen values.
        ASSERT_EQ(m->columnCount(), 17);
        EXPECT_EQ(m->headerData(16, Qt::Horizontal).toString(), QStringLiteral("Grant Option"));
        const auto states = [&](int row) {
            QList<int> out;
            for (int c = 1; c < 17; ++c) out << m->data(m->index(row, c), Qt::CheckStateRole).toInt();
            return out;
        };
        // Grey means that the account has no entry for the database, which differs from an entry
        // with every privilege off.
        const QList<int> grey(16, int(Qt::PartiallyChecked));
        EXPECT_EQ(states(0), grey);
        // The buttons and boxes act on the current row. While it is grey only btnSetGrants is
        // enabled, because there is no entry to change yet.
        d->grdDBPrivs->setCurrentIndex(m->index(0, 0));
        EXPECT_TRUE(d->btnSetGrants->isEnabled());
        for (QPushButton* b : {d->btnRemoveGrants, d->btnSelectAll, d->btnSelectNone}) EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(d->cbDB[mupSelect]->isEnabled());
        d->btnSetGrants->click();
        EXPECT_EQ(states(0), QList<int>(16, int(Qt::Checked))) << "all fifteen and the grant option";
        EXPECT_EQ(states(1), grey);
        EXPECT_FALSE(d->btnSetGrants->isEnabled());
        EXPECT_TRUE(d->cbDB[mupAlterRoutine]->isChecked());
        d->btnSelectNone->click();
        EXPECT_EQ(states(0), QList<int>(16, int(Qt::Unchecked))) << "an empty set is an entry, not grey";
        EXPECT_TRUE(TMyServerUserPrivileges::FromBits(d->GetUser()->GetDBPrivileges(QStringLiteral("shop"))).IsEmpty());
        // A box writes through to its cell in the current row: mupInsert is column 2 here, since
        // Select takes column 1.
        d->cbDB[mupInsert]->click();
        EXPECT_EQ(m->data(m->index(0, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // Removing the grants drops the whole entry, so the row turns grey again although Insert
        // was set.
        d->btnRemoveGrants->click();
        EXPECT_EQ(states(0), grey);
        EXPECT_TRUE(d->btnSetGrants->isEnabled());
        // The click handler finds the privilege by the box passed in, so a box that is not one of
        // the dialog's must raise an exception instead of changing some privilege.
        QCheckBox stranger;
        try {
            d->DBPrvSelectClick(&stranger);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unhandled sender"));
        }
        d->done(mrCancel);
    });
    w->NewClick();
    // An empty queue proves that the dialog was shown; otherwise none of the checks in the action
    // would have run and the test would pass unnoticed.
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(MySQLUserManagerGui, OlderServersHideTheNewPrivilegesAndKeepTheHiddenReference) {
    TMySQLServerRegistration* s = Replayed(QStringLiteral("4.1.22"), {{"old", "h", {"Select_priv", "References_priv"}}});
    auto w = Manager(s);
    Ran();
    dialogs.push_back([&](TfrmMySQLNewUser* d) {
        for (TMyServerUserPrivilege p : {mupCreateView, mupShowView, mupCreateRoutine, mupAlterRoutine, mupCreateUser, mupExecute})
            EXPECT_TRUE(d->cbGlobal[p]->isHidden()) << int(p);
        for (TMyServerUserPrivilege p : {mupCreateView, mupShowView, mupCreateRoutine, mupAlterRoutine, mupExecute})
            EXPECT_TRUE(d->cbDB[p]->isHidden()) << int(p);
        // Five columns match the five hidden database boxes; Create User is missing there because
        // it exists only as a global privilege.
        for (int c = 11; c <= 15; ++c) EXPECT_TRUE(d->grdDBPrivs->isColumnHidden(c)) << c;
        EXPECT_FALSE(d->grdDBPrivs->isColumnHidden(16));
        EXPECT_TRUE(d->cbGlobal[mupReferences]->isHidden());
        EXPECT_TRUE(d->cbGlobal[mupReferences]->isChecked()) << "the hidden box still shows the privilege";
        EXPECT_EQ(d->edUsername->maxLength(), 16);
        EXPECT_EQ(d->edHostname->maxLength(), 60);
        d->cbGlobal[mupInsert]->setChecked(true);
        d->btnOK->click();
    });
    w->grdUsers->selectRow(0);
    w->EditClick();
    // The statement names only the difference, Insert. Select and References were already held, so
    // they are neither granted again nor revoked.
    EXPECT_EQ(Ran(), (QStringList{"GRANT INSERT ON *.* TO `old`@`h`", "FLUSH PRIVILEGES"})) << "References is kept";
    EXPECT_EQ(w->grdUsers->model()->data(w->grdUsers->model()->index(0, 3), Qt::CheckStateRole).toInt(), int(Qt::Checked))
        << "the grid shows the saved Insert";
}

TEST_F(MySQLUserManagerGui, ARefusedStatementKeepsTheDialogOpenAndReadsTheListAgain) {
    TMySQLServerRegistration* s = Replayed(QStringLiteral("10.11.6-MariaDB"), {});
    auto w = Manager(s);
    // The manager has opened on an empty list, and the script is now replaced: the GRANT is
    // refused, and the user table already contains "ann" for the second read. The GRANT spans two
    // lines, each starting with ">", and its error text quotes the password in escaped form.
    replay->Reset();
    replay->SetStrict(false);
    replay->SetServerVersion(QStringLiteral("10.11.6-MariaDB"));
    replay->LoadText(myaccounts::ShowDatabases({}) + QStringLiteral("> GRANT SELECT ON *.* TO `ann`@`%`\n> WITH MAX_QUERIES_PER_HOUR 3\n"
                                    "error: You have an error near 'IDENTIFIED BY 's3cr''t''\n") +
                     myaccounts::UserTable({{"ann", "%", {}}}, true));
    Ran();
    messages.clear();
    dialogs.push_back([&](TfrmMySQLNewUser* d) {
        EXPECT_EQ(d->edUsername->maxLength(), 128) << "MariaDB takes account names of 128 characters";
        EXPECT_EQ(d->edHostname->maxLength(), 255);
        d->edUsername->setText(QStringLiteral("ann"));
        d->edHostname->setText(QStringLiteral("%"));
        d->edPassword->setText(QStringLiteral("s3cr't"));
        d->edPasswordConfirm->setText(QStringLiteral("s3cr't"));
        // The limit and the Select box below produce exactly the GRANT that the script refuses;
        // with other values it would not match and the save would succeed.
        d->edMaxQueries->setValue(3);
        d->cbGlobal[mupSelect]->setChecked(true);
        d->btnOK->click();
        EXPECT_NE(d->result(), int(QDialog::Accepted)) << "the dialog stays open";
        d->done(mrCancel);
    });
    w->NewClick();
    const QStringList ran = Ran();
    // CREATE USER has no scripted refusal and goes through, the GRANT after it fails, and the
    // third statement is the new read of the list. The size is asserted first because the entries
    // are then indexed.
    ASSERT_GE(ran.size(), 3);
    EXPECT_EQ(ran[0], QStringLiteral("CREATE USER `ann`@`%` IDENTIFIED BY 's3cr''t'"));
    EXPECT_EQ(ran[2], QStringLiteral("select * from user order by Host, User")) << "the list is read again";
    ASSERT_EQ(messages.size(), 1);
    // The search is for the part before the quote, so a mask that stopped at the doubled quote or
    // missed the escaped form would still be noticed.
    EXPECT_FALSE(messages[0].contains(QStringLiteral("s3cr"))) << messages[0].toStdString();
    // The row appears although the dialog was cancelled, because the grid shows what the server
    // holds after the partly completed save.
    EXPECT_EQ(w->grdUsers->model()->rowCount(), 1) << "the account the first statement made is listed";
}

}  // namespace
