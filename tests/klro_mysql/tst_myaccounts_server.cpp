// The MySQL user manager on the MariaDB test server, with its administrator account, through the
// windows: an account made with global privileges, quotas and privileges on a database of the
// test's own, logged in with its password (a quote, a backslash and a non-ASCII letter in it);
// changed and read back from the server; its grants on a table and a procedure given through
// the grantee the grant manager works with and read back from `tables_priv` and `procs_priv`;
// two accounts' scripts in one script editor with the passwords masked; dropped, after which
// its login fails at once and an account made later under its name has no rights. On a scratch
// server of the test's own: the server killed between two statements of a save.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableView>

#include <atomic>
#include <csignal>
#include <deque>
#include <memory>
#include <thread>

#include "KlrMariaDBConnectionSupport.h"
#include "KlrScratchMariaDB.h"
#include "MySQLAdminAccount.h"
#include "MySQLRegistrationSupport.h"
#include "fMySQLNewUser.h"
#include "fMySQLUserManager.h"
#include "uExtractMetadata.h"
#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uMySQLSchema.h"

namespace {

// Drives the user manager window and its account dialog with no one at the screen, and checks each
// result on the server over a separate administrator connection. `SetUp` routes every prompt to
// the fixture's `DialogScript`, so a test queues what a dialog is to do and only then triggers the
// button that opens it. Afterwards it compares three views of the account: the grid's model, a
// fresh login and the rows of the privilege tables. Accounts and databases are noted by name when
// a test asks for them, and `TearDown` drops what is noted, also after a test that stopped
// halfway.
QString Literal(const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'")) + QLatin1Char('\''); }
// Doubles a backtick inside the name, so one taken from the name can't end the identifier early.
// It serves for databases and also for the user and host parts of an account.
QString Quoted(const QString& s) { return QLatin1Char('`') + QString(s).replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`'); }

QString Scalar(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor(QStringLiteral("test")));
    q->GetSQL().SetText(sql);
    q->Open();
    const QString value = q->GetEof() ? QStringLiteral("<none>") : q->GetFieldAsString(0);
    q->Close();
    return value;
}

// Scripts the dialogs: each Dialog request runs the next action (which fills and presses the
// buttons); messages and confirmations are recorded and answered by `confirm`
struct DialogScript {
    // Taken from the front, one for each dialog, so they must be queued in the order in which the
    // dialogs open. A dialog that finds the queue empty is a test failure and gets cancelled.
    std::deque<std::function<void(QDialog*)>> actions;
    QStringList messages;
    int confirm = mrYes;
    KPromptAnswer operator()(const KPromptRequest& r) {
        KPromptAnswer a;
        if (r.kind == KPromptRequest::Dialog) {
            if (actions.empty()) {
                ADD_FAILURE() << "a dialog nobody expected: " << r.title.toStdString();
                a.result = mrCancel;
                return a;
            }
            // Moved out and popped before it runs: a second dialog opened from inside the action
            // then takes the next entry, not this one again.
            auto action = std::move(actions.front());
            actions.pop_front();
            action(r.dialog);
            // The action itself has to finish the dialog by its buttons or `done()`; the answer is
            // whatever result the dialog has by then.
            a.result = r.dialog->result();
            return a;
        }
        // Everything that is not a dialog is kept, errors included, and the list is not cleared
        // between steps. That is why a test can demand an empty list after a good save and exactly
        // one entry later on.
        messages << r.text;
        // `||` binds tighter than `?:`, so this reads as (a confirmation, or a Yes button offered)
        // ? `confirm` : `mrOk`.
        a.result = r.kind == KPromptRequest::Confirmation || (r.buttons & mbYes) ? confirm : mrOk;
        return a;
    }
};

// Null for a dialog of another class. The callers assert on it, but an ASSERT inside an action
// leaves only that action; the test body goes on after the trigger.
TfrmMySQLNewUser* AsDialog(QDialog* d) { return dynamic_cast<TfrmMySQLNewUser*>(d); }

// Makes the database's row the current one. The grant buttons and the `cbDB` boxes are looked at
// after this call, as they refer to the current row. Without a matching row the test fails and the
// current row stays as it was.
void SelectDatabaseRow(TfrmMySQLNewUser* d, const QString& database) {
    QAbstractItemModel* m = d->grdDBPrivs->model();
    for (int row = 0; row < m->rowCount(); ++row)
        if (m->data(m->index(row, 0)).toString() == database) {
            d->grdDBPrivs->setCurrentIndex(m->index(row, 0));
            return;
        }
    ADD_FAILURE() << "no row of " << database.toStdString();
}

// Compares the user name in column 0 and ignores the host, which is enough because the names are
// made to be unique. Row numbers hold only until the list is read again, so the tests ask anew
// after each change.
int RowOf(TfrmMySQLUserManager& w, const QString& user) {
    for (int row = 0; row < w.grdUsers->model()->rowCount(); ++row)
        if (w.grdUsers->model()->data(w.grdUsers->model()->index(row, 0)).toString() == user) return row;
    return -1;
}

// Finds the column by its heading, so the order of columns is free to change. An unknown heading
// is reported as a failure of its own, because the `Unchecked` returned could otherwise pass for a
// real answer.
Qt::CheckState CheckAt(TfrmMySQLUserManager& w, int row, const char* heading) {
    QAbstractItemModel* m = w.grdUsers->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String(heading))
            return Qt::CheckState(m->data(m->index(row, c), Qt::CheckStateRole).toInt());
    ADD_FAILURE() << "no column " << heading;
    return Qt::Unchecked;
}
// Gives a null string for an unknown heading and reports nothing itself; the caller's comparison
// with a number such as "100" then fails.
QString TextAt(TfrmMySQLUserManager& w, int row, const char* heading) {
    QAbstractItemModel* m = w.grdUsers->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String(heading)) return m->data(m->index(row, c)).toString();
    return QString();
}

class MySQLAccountsServerTest : public myreg::MySQLRegistrationFixture {
protected:
    void SetUp() override {
        MySQLRegistrationFixture::SetUp();
        // A failure here leaves `SetUp` before `admin` is set, and `TearDown` takes the null
        // pointer as the sign that there is nothing to clean up.
        ASSERT_NO_FATAL_FAILURE(adminAccount.Open());
        admin = adminAccount.shared.get();
        // The lambda goes through the fixture's own `script`. A copy handed over here would miss
        // the actions queued later, and the test would not see the messages.
        prompter.SetHandler([this](const KPromptRequest& r) { return script(r); });
    }
    void TearDown() override {
        // The hook may still hold a lambda with references to a test's local variables, which are
        // gone by now, whether the test ran to its end or stopped at an ASSERT.
        METADATA_GetScriptStringsForSchema = nullptr;
        if (admin) {
            // One `try` for each account, so a failed drop does not keep the others from being
            // dropped.
            for (const QString& account : accounts) try {
                    admin->ExecuteDirect(QStringLiteral("DROP USER IF EXISTS ") + account);
                } catch (const Exception& e) {
                    ADD_FAILURE() << "the test account stays behind: " << e.Message().toStdString();
                }
            for (const QString& db : databases) try {
                    // Rows the server keeps past DROP USER (routine grants of names it stored re-encoded)
                    admin->ExecuteDirect(QStringLiteral("DELETE FROM mysql.procs_priv WHERE Db = ") + Literal(db));
                    // The server works from privileges held in memory; rows deleted straight from
                    // a privilege table count only after this statement.
                    admin->ExecuteDirect(QStringLiteral("FLUSH PRIVILEGES"));
                    admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Quoted(db));
                } catch (const Exception&) {
                }
        }
        adminAccount.Close();
        MySQLRegistrationFixture::TearDown();
    }
    // The process id keeps runs side by side on one server apart, the counter keeps names within a
    // run apart. For process 4711 the second call with "db" gives `klrtest_acc_4711_2_db`.
    QString Unique(const char* what) {
        return QStringLiteral("klrtest_acc_%1_%2_%3").arg(QCoreApplication::applicationPid()).arg(++s_count).arg(QString::fromUtf8(what));
    }
    QString MakeDatabase() {
        const QString db = Unique("db");
        // Noted before the CREATE, so that a statement that fails halfway is cleaned up too; `IF
        // EXISTS` covers a database that was never made.
        databases << db;
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + Quoted(db));
        return db;
    }
    // Creates nothing on the server: it only notes the account for `TearDown` and returns its
    // quoted form. Call it before the account is made, by whatever way.
    QString Account(const QString& user, const QString& host) {
        const QString name = Quoted(user) + QLatin1Char('@') + Quoted(host);
        accounts << name;
        return name;
    }
    TMySQLServerRegistration* AdminServer() {
        return Server(adminAccount.host, QStringLiteral("Accounts"), adminAccount.port, adminAccount.user, adminAccount.password);
    }
    // Opens a new connection on each call, so the answer reflects the server's accounts at this
    // moment. `ErrorOf` gives the text `<no error>` on success, and `error` receives that text as
    // well.
    bool LogsIn(const QString& user, const QString& password, QString* error = nullptr) {
        std::unique_ptr<TKLR_Connection> c = klrmytest::NewServerConnection(QString());
        c->SetServerName(adminAccount.host);
        c->GetParams().SetValue(QStringLiteral("PORT"), adminAccount.port);
        c->SetUserName(user);
        c->SetPassword(password);
        const QString e = myreg::ErrorOf([&] { c->Connect(); });
        if (error) *error = e;
        return e == QLatin1String("<no error>");
    }

    static inline int s_count = 0;
    myreg::TAdminAccount adminAccount;
    // Borrowed from `adminAccount`, so it must not be used after `Close()`. Null until the account
    // has been opened.
    TKLR_Connection* admin = nullptr;
    DialogScript script;
    // The two lists differ in form: `accounts` holds names already quoted, ready for DROP USER,
    // while `databases` holds plain names that `TearDown` quotes itself, once as a string and once
    // as an identifier.
    QStringList accounts, databases;
};

TEST_F(MySQLAccountsServerTest, AnAccountMadeChangedGrantedExtractedAndDroppedThroughTheWindows) {
    const QString db = MakeDatabase();
    admin->ExecuteDirect(QStringLiteral("CREATE TABLE %1.t (id INT)").arg(Quoted(db)));
    admin->ExecuteDirect(QStringLiteral("CREATE PROCEDURE %1.p() BEGIN END").arg(Quoted(db)));
    // Holds both quote characters, so each way of quoting has something to escape: `Literal` turns
    // the ending into o`b\'q, `Quoted` into o``b'q.
    const QString user = Unique("o`b'q");
    const QString password = QStringLiteral("p'w\\ü1");
    const QString account = Account(user, QStringLiteral("%"));
    TMySQLServerRegistration* reg = AdminServer();
    auto* manager = KLR_CreateForm<TfrmMySQLUserManager>(nullptr, reg);
    std::unique_ptr<TfrmMySQLUserManager> owned(manager);
    const int before = manager->grdUsers->model()->rowCount();
    EXPECT_EQ(manager->windowTitle(), QStringLiteral("User Manager [Accounts]"));

    // Made: global privileges, two quotas, every privilege on the database but DROP
    script.actions.push_back([&](QDialog* d) {
        TfrmMySQLNewUser* n = AsDialog(d);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->windowTitle(), QStringLiteral("Create New User [Accounts]"));
        n->edUsername->setText(user);
        n->edHostname->setText(QStringLiteral("%"));
        n->edPassword->setText(password);
        n->edPasswordConfirm->setText(password);
        n->edMaxQueries->setValue(100);
        n->edMaxConnections->setValue(7);
        for (TMyServerUserPrivilege p : {mupSelect, mupInsert, mupProcess}) n->cbGlobal[p]->setChecked(true);
        SelectDatabaseRow(n, db);
        EXPECT_TRUE(n->btnSetGrants->isEnabled()) << "no entry yet: Create Grants only";
        EXPECT_FALSE(n->btnRemoveGrants->isEnabled());
        n->btnSetGrants->click();
        EXPECT_TRUE(n->cbDB[mupDrop]->isChecked());
        // Create Grants ticks all the rights tested here, so DROP is taken away again. `click()`
        // also emits `clicked`, as a user's mouse does; `setChecked()` would emit only `toggled`.
        n->cbDB[mupDrop]->click();
        n->btnOK->click();
    });
    manager->btnNew->trigger();
    // An action left in the queue means the button opened no dialog, and the checks below would
    // then test nothing.
    ASSERT_TRUE(script.actions.empty());
    EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(manager->grdUsers->model()->rowCount(), before + 1);
    int row = RowOf(*manager, user);
    ASSERT_GE(row, 0);
    EXPECT_EQ(CheckAt(*manager, row, "Insert"), Qt::Checked);
    EXPECT_EQ(CheckAt(*manager, row, "Process"), Qt::Checked);
    EXPECT_EQ(CheckAt(*manager, row, "Delete"), Qt::Unchecked);
    EXPECT_EQ(TextAt(*manager, row, "# Queries"), QStringLiteral("100"));
    QString error;
    EXPECT_TRUE(LogsIn(user, password, &error)) << error.toStdString();
    // Reused for the other privilege tables, which have the same `User` and `Host` columns.
    // `arg()` replaces only `%1`; the bare percent sign of the host is no place marker.
    const QString userWhere = QStringLiteral(" WHERE User = %1 AND Host = '%'").arg(Literal(user));
    // Read from left to right: Select, Insert and Process granted (YYY), Delete not (N), then 100
    // queries, a slash and 7 connections.
    EXPECT_EQ(Scalar(admin, QStringLiteral("SELECT CONCAT(Select_priv, Insert_priv, Process_priv, Delete_priv, max_questions, '/', "
                                           "max_connections) FROM mysql.user") + userWhere),
              QStringLiteral("YYYN100/7"));
    const QString dbWhere = userWhere + QStringLiteral(" AND Db = ") + Literal(db);
    // Select Y, Drop N, Execute Y, Show view Y and Grant Y: only the box clicked away is missing,
    // and the grant option belongs to the set.
    EXPECT_EQ(Scalar(admin, QStringLiteral("SELECT CONCAT(Select_priv, Drop_priv, Execute_priv, Show_view_priv, Grant_priv) FROM mysql.db") +
                                dbWhere),
              QStringLiteral("YNYYY"));

    // Changed: INSERT taken, a quota set, the password changed, the database's grants removed
    const QString newPassword = QStringLiteral("n3w'\\pw");
    script.actions.push_back([&](QDialog* d) {
        TfrmMySQLNewUser* n = AsDialog(d);
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->edUsername->isReadOnly());
        // For an existing account the field shows a fixed text in place of the password; typing
        // another text into both fields is what changes it.
        EXPECT_EQ(n->edPassword->text(), QLatin1String(TfrmMySQLNewUser::EmptyPassword));
        EXPECT_EQ(n->edMaxQueries->value(), 100);
        n->cbGlobal[mupInsert]->setChecked(false);
        n->edMaxUpdates->setValue(5);
        n->edPassword->setText(newPassword);
        n->edPasswordConfirm->setText(newPassword);
        SelectDatabaseRow(n, db);
        EXPECT_TRUE(n->btnRemoveGrants->isEnabled()) << "an entry: its boxes can be changed";
        EXPECT_TRUE(n->cbDB[mupSelect]->isChecked());
        EXPECT_FALSE(n->cbDB[mupDrop]->isChecked());
        n->btnRemoveGrants->click();
        EXPECT_TRUE(n->btnSetGrants->isEnabled());
        n->btnOK->click();
    });
    manager->grdUsers->selectRow(row);
    manager->btnEdit->trigger();
    ASSERT_TRUE(script.actions.empty());
    EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(QLatin1Char('\n')).toStdString();
    row = RowOf(*manager, user);
    ASSERT_GE(row, 0);
    EXPECT_EQ(CheckAt(*manager, row, "Insert"), Qt::Unchecked) << "the grid shows what was saved";
    EXPECT_EQ(TextAt(*manager, row, "# Updates"), QStringLiteral("5"));
    EXPECT_EQ(Scalar(admin, QStringLiteral("SELECT CONCAT(Select_priv, Insert_priv, max_updates) FROM mysql.user") + userWhere),
              QStringLiteral("YN5"));
    EXPECT_EQ(Scalar(admin, QStringLiteral("SELECT COUNT(*) FROM mysql.db") + dbWhere), QStringLiteral("0"));
    EXPECT_TRUE(LogsIn(user, newPassword, &error)) << error.toStdString();
    // The old password has to fail as well, otherwise the login above would not prove that it was
    // replaced.
    EXPECT_FALSE(LogsIn(user, password));

    // Grants on a table and a procedure through the grantee of the account
    {
        // Opened on the test's database because the grant script names the table as a plain `t`,
        // with no database before it.
        std::unique_ptr<TKLR_Connection> c = klrmytest::NewServerConnection(db);
        c->SetServerName(adminAccount.host);
        c->GetParams().SetValue(QStringLiteral("PORT"), adminAccount.port);
        c->SetUserName(adminAccount.user);
        c->SetPassword(adminAccount.password);
        c->Connect();
        // The first pass grants, the second reads. Each builds its own schema object, so the
        // second can't answer from what the first one remembered and has to ask the server.
        for (int pass = 0; pass < 2; ++pass) {
            IKLR_Schema* schema = KLR_GetSchema(stMySQL);
            // Freed at the end of each pass, also by way of `continue`, and thus before the
            // connection `c` it uses. The grantee, table and procedure pointers are valid within
            // their pass only.
            std::unique_ptr<TObject, void (*)(TObject*)> ownedSchema(schema->GetImplementor(), [](TObject* o) { FreeObject(o); });
            schema->SetName(db);
            schema->SetConnection(c.get());
            schema->SetServer(reg);
            IKLR_Grantee* grantee = nullptr;
            TInterfaceList* grantees = schema->GetGrantees();
            for (int i = 0; i < grantees->Count(); ++i)
                if (auto* g = dynamic_cast<IKLR_Grantee*>(grantees->Get(i)); g && g->GetName() == user + QStringLiteral("@%")) grantee = g;
            ASSERT_NE(grantee, nullptr);
            auto* table = Supports<IKLR_Grantable>(schema->GetTables()->ByName(QStringLiteral("t"), QString(), false));
            auto* proc = Supports<IKLR_Grantable>(schema->GetStoredProcedures()->ByName(QStringLiteral("p"), QString(), false));
            ASSERT_NE(table, nullptr);
            ASSERT_NE(proc, nullptr);
            if (pass == 0) {
                grantee->Grant(table, {prSelect, prUpdate});
                grantee->Grant(proc, {prExecute});
                KStringList* lines = grantee->GetGrantStatements(stChangesOnly);
                // One statement for each object: SELECT and UPDATE on the table share a line,
                // EXECUTE on the procedure has the other.
                ASSERT_EQ(lines->Count(), 2) << lines->Text().toStdString();
                for (int i = 0; i < lines->Count(); ++i) c->ExecuteDirect((*lines)[i]);
                // Comes after the statements have run; if the server refuses one, the exception
                // skips both calls.
                grantee->Save(table, {prSelect, prUpdate});
                grantee->Save(proc, {prExecute});
                continue;
            }
            // Read back by a new schema from the privilege tables
            EXPECT_EQ(grantee->PrivilegeState(table, prUpdate), psGranted);
            EXPECT_EQ(grantee->PrivilegeState(table, prInsert), psNotGranted);
            EXPECT_EQ(grantee->PrivilegeState(proc, prExecute), psGranted);
            EXPECT_TRUE(table->GetGrantStatements()->Text().contains(QStringLiteral("GRANT SELECT, UPDATE ON TABLE t TO ") +
                                                                     MyAccountNameString(user, QStringLiteral("%"))))
                << table->GetGrantStatements()->Text().toStdString();
        }
        EXPECT_EQ(Scalar(admin, QStringLiteral("SELECT Table_priv FROM mysql.tables_priv") + dbWhere), QStringLiteral("Select,Update"));
        EXPECT_EQ(Scalar(admin, QStringLiteral("SELECT Proc_priv FROM mysql.procs_priv") + dbWhere), QStringLiteral("Execute"));
    }

    // Two accounts' scripts in one script editor, passwords masked
    const QString second = Unique("Zürich");
    Account(second, QStringLiteral("%"));
    admin->ExecuteDirect(QStringLiteral("CREATE USER %1@'%' IDENTIFIED BY 'hidden2'").arg(Literal(second)));
    // The account was made over the administrator's connection, past the manager, so the
    // registration reads its users again before the row is looked up.
    reg->ReloadServerUsers();
    KStringList editor;
    int editors = 0;
    METADATA_GetScriptStringsForSchema = [&](TKLR_SchemaType) {
        // Counts the requests for an editor. Two accounts extracted with a count of 1 show that
        // they share it.
        ++editors;
        return &editor;
    };
    manager->grdUsers->clearSelection();
    // The account made later is selected first, so the order of the scripts checked below can't
    // simply be the order of creation. `Select` without `Clear` lets the second call add its row
    // to the selection.
    manager->grdUsers->selectionModel()->select(manager->grdUsers->model()->index(RowOf(*manager, second), 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    manager->grdUsers->selectionModel()->select(manager->grdUsers->model()->index(RowOf(*manager, user), 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(manager->btnExtractDDL->isEnabled());
    EXPECT_FALSE(manager->btnEdit->isEnabled()) << "two rows: no edit";
    manager->btnExtractDDL->trigger();
    EXPECT_EQ(editors, 1);
    const QString text = editor.Text();
    const int at2 = text.indexOf(MyAccountNameString(second, QStringLiteral("%")));
    const int at1 = text.indexOf(QStringLiteral("TO ") + MyAccountNameString(user, QStringLiteral("%")));
    EXPECT_TRUE(at2 >= 0 && at1 > at2) << "in selection order:\n" << text.toStdString();
    const QString hash = Scalar(admin, QStringLiteral("SELECT Password FROM mysql.user") + userWhere);
    // Needed for the next check: every text contains the empty string, so an empty hash would look
    // like a password that was not masked.
    EXPECT_FALSE(hash.isEmpty());
    EXPECT_FALSE(text.contains(hash)) << "the stored password is masked";
    EXPECT_TRUE(text.contains(QStringLiteral("IDENTIFIED BY '********'"))) << text.toStdString();

    // Dropped: no login from then on, and a new account of the name has no rights
    const int rows = manager->grdUsers->model()->rowCount();
    manager->grdUsers->clearSelection();
    manager->grdUsers->selectRow(RowOf(*manager, user));
    script.confirm = mrYes;
    manager->btnDelete->trigger();
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_EQ(script.messages[0], QStringLiteral("Are you sure you want to remove user \"%1\"?").arg(user));
    EXPECT_EQ(manager->grdUsers->model()->rowCount(), rows - 1);
    EXPECT_EQ(RowOf(*manager, user), -1);
    EXPECT_FALSE(LogsIn(user, newPassword));
    // Searched by user alone, whatever the host. The table and procedure grants made above had
    // rows here, which the drop must have taken along.
    for (const char* table : {"mysql.db", "mysql.tables_priv", "mysql.procs_priv"})
        EXPECT_EQ(Scalar(admin, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE User = %2").arg(QLatin1String(table), Literal(user))),
                  QStringLiteral("0"))
            << table;
    admin->ExecuteDirect(QStringLiteral("CREATE USER %1@'%' IDENTIFIED BY 'again'").arg(Literal(user)));
    admin->ExecuteDirect(QStringLiteral("GRANT SELECT ON %1.* TO %2@'%'").arg(Quoted(db), Literal(user)));
    // A grant on a whole database is stored in `mysql.db`, so the GRANT just made adds nothing
    // here; a row found would be left over from the dropped account.
    EXPECT_EQ(Scalar(admin, QStringLiteral("SELECT COUNT(*) FROM mysql.tables_priv WHERE User = ") + Literal(user)), QStringLiteral("0"));
}

// The server dies while a save waits between two statements: the error shows, the dialog stays
// open, and once the server is back the manager lists what it holds. The save's last statement
// (FLUSH PRIVILEGES, which reads mysql.servers) waits for the test's lock on that table; the
// account statements before it need other tables and run.
TEST_F(MySQLAccountsServerTest, AServerGoneBetweenTwoStatementsOfASave) {
    klrtest::ScratchMariaDB scratch;
    if (!scratch.Start()) {
        // On a CI machine the scratch server has to start, elsewhere the test is skipped without
        // it.
        if (klrtest::InCI()) FAIL() << scratch.Error().toStdString();
        GTEST_SKIP() << "no scratch MariaDB server: " << scratch.Error().toStdString();
    }
    // The grant option is needed because the manager, logged in with this account, passes
    // privileges on to the one it creates.
    ASSERT_TRUE(scratch.Execute("CREATE USER 'klr_admin'@'127.0.0.1' IDENTIFIED BY 'adm';"
                                "GRANT ALL PRIVILEGES ON *.* TO 'klr_admin'@'127.0.0.1' WITH GRANT OPTION;"))
        << scratch.Error().toStdString();
    TMySQLServerRegistration* reg = Server(scratch.Host(), QStringLiteral("Scratch"), QString::number(scratch.Port()),
                                           QStringLiteral("klr_admin"), QStringLiteral("adm"));
    std::unique_ptr<TfrmMySQLUserManager> manager(KLR_CreateForm<TfrmMySQLUserManager>(nullptr, reg));
    const QString user = QStringLiteral("klrtest_acc_gone");
    // Called from the test and from the watching thread, so that each has a connection of its own;
    // one MySQL connection can't serve two threads' statements at the same time.
    const auto connect = [&] {
        std::unique_ptr<TKLR_Connection> c = klrmytest::NewServerConnection(QString());
        c->SetServerName(scratch.Host());
        c->GetParams().SetValue(QStringLiteral("PORT"), QString::number(scratch.Port()));
        c->SetUserName(QStringLiteral("klr_admin"));
        c->SetPassword(QStringLiteral("adm"));
        c->Connect();
        return c;
    };
    std::unique_ptr<TKLR_Connection> locker = connect();
    const QString pidFile = Scalar(locker.get(), QStringLiteral("SELECT @@pid_file"));
    const QString lockerId = Scalar(locker.get(), QStringLiteral("SELECT CONNECTION_ID()"));
    // The lock lasts as long as this session, so `locker` has to stay connected until the server
    // has been killed.
    locker->ExecuteDirect(QStringLiteral("LOCK TABLES mysql.servers WRITE"));
    // Watches on a connection of its own for a statement that waits, and kills the server then
    std::atomic<bool> killed{false}, stop{false};
    // Written by the watching thread and read only after `join()`, which orders the two, so it
    // needs no lock.
    QString waitingStatement;
    std::thread killer([&] {
        QDeadlineTimer deadline(120000);
        // An exception that left the thread's function would end the whole process. One caught
        // here leaves `killed` false, which the test reports.
        try {
            std::unique_ptr<TKLR_Connection> watch = connect();
            const QString me = Scalar(watch.get(), QStringLiteral("SELECT CONNECTION_ID()"));
            while (!stop && !deadline.hasExpired()) {
                // Leaves out this connection and the one holding the lock, so a row found is
                // another session's statement.
                const QString info = Scalar(watch.get(), QStringLiteral("SELECT info FROM information_schema.processlist WHERE state LIKE "
                                                                        "'Waiting%' AND id NOT IN (%1, %2) LIMIT 1").arg(me, lockerId));
                if (info != QLatin1String("<none>")) {
                    waitingStatement = info;
                    QFile f(pidFile);
                    if (f.open(QIODevice::ReadOnly)) {
                        const int pid = f.readAll().trimmed().toInt();
                        // Unreadable text gives 0 from `toInt()`, and `kill` with 0 or a negative
                        // number would signal a whole process group, possibly the test's own.
                        // SIGKILL can't be caught, so the server gets no chance to finish the
                        // statement.
                        if (pid > 0 && ::kill(pid, SIGKILL) == 0) killed = true;
                    }
                    return;
                }
                QThread::msleep(20);
            }
            watch->Disconnect();
        } catch (const std::exception&) {
        }
    });
    bool stayedOpen = false;
    script.actions.push_back([&](QDialog* d) {
        TfrmMySQLNewUser* n = AsDialog(d);
        ASSERT_NE(n, nullptr);
        n->edUsername->setText(user);
        n->edHostname->setText(QStringLiteral("%"));
        n->edPassword->setText(QStringLiteral("gone'pw"));
        n->edPasswordConfirm->setText(QStringLiteral("gone'pw"));
        n->cbGlobal[mupSelect]->setChecked(true);
        SelectDatabaseRow(n, scratch.Database());
        n->btnSetGrants->click();
        // Doesn't return until the save has ended, and the save hangs on the lock. That is why the
        // kill has to come from another thread.
        n->btnOK->click();
        stayedOpen = n->result() != QDialog::Accepted;
        // The failed save left the dialog open, so the action ends it here; the handler then reads
        // `mrCancel` as its result.
        n->done(mrCancel);
    });
    manager->btnNew->trigger();
    // If nothing ever waited, this ends the watching loop at its next turn instead of after two
    // minutes.
    stop = true;
    // Must come before the first ASSERT below: leaving the test with a thread not yet joined would
    // end the process.
    killer.join();
    ASSERT_TRUE(killed) << "no statement waited";
    EXPECT_TRUE(waitingStatement.startsWith(QStringLiteral("FLUSH PRIVILEGES"))) << waitingStatement.toStdString();
    EXPECT_TRUE(stayedOpen) << "the dialog stays open after the error";
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_FALSE(script.messages[0].contains(QStringLiteral("gone'pw"))) << "no password in the error";
    EXPECT_EQ(RowOf(*manager, user), -1) << "the list could not be read while the server was gone";
    locker.reset();
    // The process was killed by its id, past `scratch`, so its own `Kill()` runs before the
    // restart.
    scratch.Kill();
    ASSERT_TRUE(scratch.Restart()) << scratch.Error().toStdString();
    // The port is asked for again after the restart, as the registration still holds the one from
    // before.
    reg->Attributes.SetValue(QStringLiteral("PORT"), QString::number(scratch.Port()));
    // Shown again, the manager reads the list the failure left unread (unpainted: the test looks
    // at its model, and painting a window this size fills on Qt's GUI thread pool)
    manager->setUpdatesEnabled(false);
    manager->show();
    // The list is not expected to be there as soon as `show()` returns, so events are processed
    // until the row turns up, for a minute at most.
    QDeadlineTimer deadline(60000);
    while (RowOf(*manager, user) < 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const int row = RowOf(*manager, user);
    ASSERT_GE(row, 0) << "the account the statements before the refused one made";
    // Creating the account and granting the global SELECT came before the FLUSH that waited, so
    // both have outlived the kill.
    EXPECT_EQ(CheckAt(*manager, row, "Select"), Qt::Checked);
}

}  // namespace
