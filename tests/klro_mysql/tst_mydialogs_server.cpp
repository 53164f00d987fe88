// The MySQL login page and node actions on the MariaDB test server: the login test with the
// test account and with a wrong password, the register-database wizard on the server's port, the
// create-database wizard's character sets and collations and a typed name created as one name, a
// database dropped from the server, the tree and the registration file, and the nine FLUSH
// commands (on an administrator account) with a refused one passed on.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <deque>
#include <memory>

#include "KlrMariaDBConnectionSupport.h"
#include "MySQLAdminAccount.h"
#include "MySQLRegistrationSupport.h"
#include "dmMySQL.h"
#include "fMessage.h"
#include "fMySQLCreateDatabase.h"
#include "fMySQLRegisterDB.h"
#include "fMySQLServerLoginFrame.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uMySQLServerMaintenance.h"
#include "uServerNodeActions.h"

namespace {

using klrtest::Server;
using klrtest::TEMTree;
using myreg::ErrorOf;

// Quotes an identifier for the server: backquotes inside are doubled, then one goes on each side,
// so a`b becomes `a``b`. Without the doubling, a backquote in a name would end the identifier and
// the rest would be read as SQL. The replacement works on a copy; the argument keeps its text.
QString Backquoted(const QString& name) {
    return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}

// Asks the server itself, not the registration or the tree, so a test can tell whether a database
// is really there. The name is a string value in this query, not an identifier, hence the doubled
// single quotes instead of Backquoted.
bool DatabaseExists(TKLR_Connection* c, const QString& name) {
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor(QStringLiteral("test")));
    q->GetSQL().SetText(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = '") +
                        QString(name).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''));
    q->Open();
    // COUNT(*) gives exactly one row even when no schema matches, so the field can be read without
    // asking for the end of the result first.
    const bool exists = q->GetFieldAsString(0) != QLatin1String("0");
    q->Close();
    return exists;
}

// The tests act through registrations, forms and the tree, and check the outcome over `admin`, a
// connection of its own that those parts don't know. Databases named in `made` are dropped in
// TearDown, so a test that ends early at an ASSERT leaves nothing behind as long as it noted the
// name.
class MySQLDialogsServerTest : public myreg::MySQLRegistrationFixture {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::MariaDB);
        MySQLRegistrationFixture::SetUp();
        admin = klrmytest::NewServerConnection(QString());
        admin->Connect();
    }
    void TearDown() override {
        // gtest calls TearDown even when SetUp ended early, and then `admin` may still be null.
        // The try stands inside the loop: one failed drop is reported and the remaining names
        // still get their turn.
        if (admin)
            for (const QString& name : made) try {
                    // IF EXISTS because a test may have dropped the database itself, as the drop
                    // tests do.
                    admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Backquoted(name));
                } catch (const Exception& e) {
                    ADD_FAILURE() << "the test database stays behind: " << e.Message().toStdString();
                }
        admin.reset();
        MySQLRegistrationFixture::TearDown();
    }
    // A database of the test's own on the server (dropped after); `suffix` goes at the end
    QString MakeDatabase(const QString& suffix = QString()) {
        // The process id keeps two runs on one server apart, the counter two calls in one run.
        // With process id 4711 the first call with the suffix " ü" gives
        // "klrtest_mysqlactions_4711_1 ü". The suffix is added after arg(), so a percent sign in
        // it would not be taken for a place marker.
        const QString name =
            QStringLiteral("klrtest_mysqlactions_%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_count) + suffix;
        // Noted before it is created, so the clean-up knows the name even if a statement below
        // throws.
        made << name;
        // A run that broke off may have left a database under the same process id; CREATE would
        // then fail.
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Backquoted(name));
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + Backquoted(name));
        return name;
    }
    TMySQLServerRegistration* TestServer(const QString& alias) {
        // This calls the function of that name from the base fixture, which makes a registration;
        // it is not the Server type used in SetUp.
        return Server(klrtest::Env("KLR_TEST_MYSQL_HOST"), alias, klrtest::Env("KLR_TEST_MYSQL_PORT"),
                      klrtest::Env("KLR_TEST_MYSQL_USER"), klrtest::Env("KLR_TEST_MYSQL_PASSWORD"));
    }
    // Fills the login form without showing it. Only the password is a parameter, so a failing
    // login differs from a passing one in that field alone. The caller owns the form; used as a
    // temporary, it lives until the end of the full expression, long enough for TestLogin.
    std::unique_ptr<TfrmMySQLServerLoginFrame> TestLoginFrame(const QString& password) {
        std::unique_ptr<TfrmMySQLServerLoginFrame> f(KLR_CreateForm<TfrmMySQLServerLoginFrame>(nullptr));
        f->edServer->setEditText(klrtest::Env("KLR_TEST_MYSQL_HOST"));
        f->edPort->setText(klrtest::Env("KLR_TEST_MYSQL_PORT"));
        f->edUserName->setText(klrtest::Env("KLR_TEST_MYSQL_USER"));
        f->edPassword->setText(password);
        return f;
    }

    // Static because gtest builds a new fixture object for each test: a plain member would start
    // at 0 every time and the names would repeat within a run.
    static inline int s_count = 0;
    QStringList made;
    std::unique_ptr<TKLR_Connection> admin;
};

TEST_F(MySQLDialogsServerTest, TheLoginTestPassesWithTheAccountAndAWrongPasswordAsksWhetherToRegister) {
    EXPECT_TRUE(TestLoginFrame(klrtest::Env("KLR_TEST_MYSQL_PASSWORD"))->TestLogin());
    EXPECT_EQ(prompter.Count(), 0) << "nothing shown";

    const QString wrong = QStringLiteral("wrong 'pw' ü");
    // After a failed login the answer decides the result: Yes makes TestLogin return true although
    // nothing connected, No and Cancel both return false. Clearing the prompter each round lets
    // the counts and the request indexes start from 0 again.
    for (int answer : {int(mrNo), int(mrCancel), int(mrYes)}) {
        prompter.Clear();
        KPromptAnswer shown;
        shown.result = mrOk;
        // Answers are taken in the order they are pushed, so the one for the error window must
        // come before the one for the question.
        prompter.Push(shown);  // the message window
        prompter.Push(answer);
        EXPECT_EQ(TestLoginFrame(wrong)->TestLogin(), answer == mrYes) << answer;
        ASSERT_EQ(prompter.Count(), 2);
        EXPECT_EQ(prompter.Requests()[0].kind, KPromptRequest::Dialog) << "the error in the message window";
        EXPECT_EQ(prompter.Requests()[1].text, QStringLiteral("Failed to connect properly - register anyway?"));
        EXPECT_EQ(prompter.Requests()[1].buttons, mbYesNoCancel);
        for (const auto& r : prompter.Requests()) EXPECT_FALSE(r.text.contains(wrong)) << "the password is never shown";
    }
    // The port counts: nothing listens on port 1
    prompter.Clear();
    KPromptAnswer shown;
    shown.result = mrOk;
    prompter.Push(shown);
    prompter.Push(mrNo);
    // Host, user and password are the right ones this time, so only the port can make the login
    // fail. Were the port field ignored, TestLogin would pass here.
    auto f = TestLoginFrame(klrtest::Env("KLR_TEST_MYSQL_PASSWORD"));
    f->edPort->setText(QStringLiteral("1"));
    EXPECT_FALSE(f->TestLogin());
    EXPECT_EQ(prompter.Count(), 2);
}

TEST_F(MySQLDialogsServerTest, DropRemovesTheDatabaseFromServerTreeAndFile) {
    // Created before the tree node is expanded below, so the listing read from the server already
    // holds it.
    const QString name = MakeDatabase(QStringLiteral(" ü"));
    TMySQLServerRegistration* s = TestServer(QStringLiteral("T"));
    manager->SetAsCurrentServer(s);
    TEMTree::Node* server = tree.AddServer(s);
    TEMTree::Node* dbs = tree.Child(server, 0);
    tree.Expand(dbs);
    TEMTree::Node* node = nullptr;
    for (auto& c : dbs->Children)
        if (c->Data.Text1 == name) node = c.get();
    ASSERT_NE(node, nullptr) << tree.Captions(dbs).join(QLatin1Char(',')).toStdString();
    auto* d = s->DatabaseByName(name);
    ASSERT_NE(d, nullptr);
    // Its options were saved once: the drop takes the entry out of the file
    const auto entries = [this, &name] {
        int n = 0;
        TDatabaseRegistrationList* read = LoadList();
        for (int i = 0; i < read->Count(); ++i) n += read->Get(i)->Database == name;
        return n;
    };
    // Puts an entry for the database into the file. Without it the final count of 0 would hold
    // even if the drop never touched the file; the ASSERT below makes sure there is something to
    // lose.
    list->SetRegistrationOptions(d);
    list->SaveList();
    ASSERT_EQ(entries(), 1);
    // The drop action works on the focused node, so this must be set before DropDatabase is
    // called.
    tree.Focused = node;
    TdmodMySQL* dm = dmodMySQL();

    prompter.Push(mrNo);
    dm->DropDatabase(dm->aDBDrop);
    EXPECT_TRUE(DatabaseExists(admin.get(), name)) << "No keeps it";
    prompter.Push(mrYes);
    dm->DropDatabase(dm->aDBDrop);
    EXPECT_FALSE(DatabaseExists(admin.get(), name));
    EXPECT_FALSE(tree.Captions(dbs).contains(name));
    // The database is looked up by name from here on. `d` must not be used after the drop, since
    // the registration no longer lists it.
    EXPECT_EQ(s->DatabaseByName(name), nullptr);
    EXPECT_EQ(entries(), 0) << "the file lost the entry";
}

TEST_F(MySQLDialogsServerTest, TheRegisterWizardTestsOnTheServersPortAndRefusesADatabaseTheServerLists) {
    const QString listed = MakeDatabase();
    // This name is never created on the server, and registering it does not create it either, so
    // it need not go into `made`.
    const QString byHand = QStringLiteral("klrtest_mysqlactions_%1_hand 'q'").arg(QCoreApplication::applicationPid());
    TMySQLServerRegistration* s = TestServer(QStringLiteral("T"));
    QStringList shown;
    std::deque<int> answers;
    QString name;
    bool tested = false;
    // One handler serves both calls of the wizard. It holds `name`, `answers` and `shown` by
    // reference, so changing them between the calls changes what it types and replies. Plain
    // questions take the next entry of `answers`, or OK when none is left; the message window is
    // read; the wizard itself is filled in and accepted.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = mrOk;
        if (r.kind != KPromptRequest::Dialog) {
            shown << r.text;
            if (!answers.empty()) {
                a.result = answers.front();
                answers.pop_front();
            }
            return a;
        }
        if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
            shown << m->RowsText();
            return a;
        }
        auto* w = qobject_cast<TfrmMySQLRegisterDB*>(r.dialog);
        if (!w) return a;
        EXPECT_EQ(w->edUserName->text(), klrtest::Env("KLR_TEST_MYSQL_USER")) << "the server's login offered";
        // The test button is pressed only the first time the wizard opens. In the second call the
        // only text shown therefore comes from accepting the form.
        if (!tested) {
            // The test button reaches the listed database through the server's port
            tested = true;
            w->edDatabase->setText(listed);
            w->btnTest->click();
        }
        w->edDatabase->setText(name);
        // accept() can refuse and leave the dialog open, and then result() is not Accepted. The
        // handler passes that on as Cancel, so a refusal ends RegisterDatabase with null instead
        // of looking like a success.
        w->accept();
        a.result = w->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(mrCancel);
        return a;
    });

    name = listed;
    EXPECT_EQ(TfrmMySQLRegisterDB::RegisterDatabase(s), nullptr);
    ASSERT_GE(shown.size(), 2) << shown.join('\n').toStdString();
    // The order follows the handler: the test button speaks first, the refusal on accept second.
    EXPECT_EQ(shown[0].toStdString(), "Connection succeeded!");
    EXPECT_TRUE(shown[1].contains(QStringLiteral("Database \"%1\" already available on this server.").arg(listed)))
        << shown[1].toStdString();
    EXPECT_EQ(shown.size(), 2) << "no connection test after the refusal";

    // A name the server does not have: the test reaches the server (its own error, not a refused
    // connection) and Yes registers it
    shown.clear();
    name = byHand;
    // The single Yes is for the "Register anyway?" question; a further question would get OK.
    answers = {mrYes};
    TRegisteredDatabase* d = TfrmMySQLRegisterDB::RegisterDatabase(s);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Error while testing connection: \n\r"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Unknown database"), Qt::CaseInsensitive)) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("\n\r\n\rRegister anyway?")));
    EXPECT_EQ(s->DatabaseByName(byHand), d);
    int entries = 0;
    for (int i = 0; i < LoadList()->Count(); ++i) entries += list->Get(i)->Database == byHand;
    EXPECT_EQ(entries, 1);
    // The account needs a password that is not empty: contains() finds an empty byte array in any
    // content.
    EXPECT_FALSE(ReadFile("mydbs27.klr").contains(klrtest::Env("KLR_TEST_MYSQL_PASSWORD").toUtf8())) << "no password in the file";
}

// The value of a field of SHOW CREATE DATABASE
QString CreateText(TKLR_Connection* c, const QString& name) {
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor(QStringLiteral("test")));
    q->GetSQL().SetText(QStringLiteral("SHOW CREATE DATABASE ") + Backquoted(name));
    q->Open();
    // Field 0 repeats the database name, field 1 is the CREATE DATABASE statement with character
    // set and collation.
    const QString text = q->GetFieldAsString(1);
    q->Close();
    return text;
}

TEST_F(MySQLDialogsServerTest, TheCreateWizardListsCharsetsFiltersCollationsAndCreatesATypedNameAsOneName) {
    TMySQLServerRegistration* s = TestServer(QStringLiteral("T"));
    // A name with a blank, a hyphen, a letter beyond ASCII, a backquote and a second statement
    const QString victim = QStringLiteral("klrtest_mv_%1").arg(QCoreApplication::applicationPid());
    made << victim;
    admin->ExecuteDirect(QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + Backquoted(victim));
    // With process id 4711 this is "klrtest_mc_4711 db-ü`;DROP DATABASE klrtest_mv_4711". Put
    // between backquotes without doubling the inner one, the name would end after "db-ü" and the
    // rest would follow as a statement of its own.
    const QString typed = QStringLiteral("klrtest_mc_%1 db-ü`;DROP DATABASE ").arg(QCoreApplication::applicationPid()) + victim;
    admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Backquoted(typed));
    // 64 characters is the server's limit for a name. The fixed text takes 43 and the process id
    // appears twice, so 4 digits make 51 and 7 digits make 57.
    ASSERT_LE(typed.size(), 64);
    made << typed;
    TEMTree::Node* server = tree.AddServer(s);
    TEMTree::Node* dbs = tree.Child(server, 0);
    // Expanded before the wizard creates anything, so finding the new name among the captions
    // later shows that the wizard added it, not a fresh listing.
    tree.Expand(dbs);

    std::unique_ptr<TfrmMySQLCreateDatabase> w(new TfrmMySQLCreateDatabase(nullptr, s));
    EXPECT_TRUE(w->CharsetsShown());
    EXPECT_EQ(w->edServer->text(), klrtest::Env("KLR_TEST_MYSQL_HOST"));
    EXPECT_TRUE(w->edServer->isReadOnly());
    EXPECT_EQ(w->edUsername->text(), klrtest::Env("KLR_TEST_MYSQL_USER"));
    EXPECT_EQ(w->edDBName->maxLength(), 64);
    QStringList charsets;
    for (int i = 0; i < w->cbDefCharacterSet->count(); ++i) charsets << w->cbDefCharacterSet->itemText(i);
    ASSERT_GT(charsets.size(), 3);
    EXPECT_EQ(charsets.first(), QStringLiteral("[server default]"));
    EXPECT_EQ(w->cbDefCharacterSet->currentIndex(), 0);
    // The fixed first entry is left out; only the names behind it have to be in order.
    QStringList names = charsets.mid(1);
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains(QStringLiteral("latin1")) && names.contains(QStringLiteral("utf8mb4")));
    // Reads the combo box again at each call, so it shows the list as it stands after the latest
    // change of character set.
    const auto collations = [&] {
        QStringList r;
        for (int i = 0; i < w->cbDefCollation->count(); ++i) r << w->cbDefCollation->itemText(i);
        return r;
    };
    EXPECT_EQ(collations(), QStringList{QStringLiteral("[default]")});
    w->cbDefCharacterSet->setCurrentText(QStringLiteral("latin1"));
    const QStringList latin1 = collations();
    ASSERT_GT(latin1.size(), 2);
    EXPECT_EQ(latin1.first(), QStringLiteral("[default]"));
    EXPECT_EQ(w->cbDefCollation->currentIndex(), 0);
    for (const QString& c : latin1.mid(1)) EXPECT_TRUE(c.startsWith(QStringLiteral("latin1"))) << c.toStdString();
    EXPECT_TRUE(latin1.contains(QStringLiteral("latin1_swedish_ci")));
    // The loop above catches a collation of another character set, this count a missing one. The 1
    // taken off is the "[default]" entry.
    EXPECT_EQ(latin1.size() - 1, int(w->Collations().filter(QRegularExpression(QStringLiteral("^latin1"))).size()));
    // Back to the server's default: the latin1 collations must go, since a collation cannot be
    // chosen without its character set.
    w->cbDefCharacterSet->setCurrentIndex(0);
    EXPECT_EQ(collations(), QStringList{QStringLiteral("[default]")});

    // The character set comes first because choosing it refills the collation list. The ASSERT
    // after the next line makes sure that the collation was really taken before the statement is
    // compared.
    w->cbDefCharacterSet->setCurrentText(QStringLiteral("utf8mb4"));
    w->cbDefCollation->setCurrentText(QStringLiteral("utf8mb4_bin"));
    ASSERT_EQ(w->cbDefCollation->currentText(), QStringLiteral("utf8mb4_bin"));
    w->edDBName->setText(typed);
    EXPECT_EQ(w->CreateStatement(), QStringLiteral("CREATE DATABASE `") + QString(typed).replace(QLatin1Char('`'), QStringLiteral("``")) +
                                         QStringLiteral("`\n  DEFAULT CHARACTER SET utf8mb4\n  COLLATE utf8mb4_bin"));
    ASSERT_TRUE(w->CreateDatabase()) << prompter.Count();
    EXPECT_TRUE(DatabaseExists(admin.get(), typed));
    EXPECT_TRUE(DatabaseExists(admin.get(), victim)) << "the second statement did not run";
    const QString create = CreateText(admin.get(), typed);
    EXPECT_TRUE(create.contains(QStringLiteral("utf8mb4"))) << create.toStdString();
    EXPECT_TRUE(create.contains(QStringLiteral("utf8mb4_bin"))) << create.toStdString();
    EXPECT_TRUE(tree.Captions(dbs).contains(typed)) << "added to the tree";
    ASSERT_NE(s->DatabaseByName(typed), nullptr);

    // The same name again: the server's error is shown and the wizard stays
    prompter.Push(mrOk);
    EXPECT_FALSE(w->CreateDatabase());
    // The prompter was not cleared since the first CreateDatabase, so a count of 1 also shows that
    // the successful creation asked and reported nothing.
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_TRUE(prompter.Requests()[0].text.contains(QStringLiteral("exists"))) << prompter.Requests()[0].text.toStdString();
    EXPECT_EQ(prompter.Requests()[0].type, mtError);

    // Dropped again through the node's action: off the server and the tree
    w.reset();
    TEMTree::Node* node = nullptr;
    for (auto& c : dbs->Children)
        if (c->Data.Text1 == typed) node = c.get();
    ASSERT_NE(node, nullptr);
    tree.Focused = node;
    manager->SetAsCurrentServer(s);
    // Removes the error request of the failed creation, so the Yes below is the only thing
    // waiting.
    prompter.Clear();
    prompter.Push(mrYes);
    dmodMySQL()->DropDatabase(dmodMySQL()->aDBDrop);
    EXPECT_FALSE(DatabaseExists(admin.get(), typed));
    EXPECT_FALSE(tree.Captions(dbs).contains(typed));
}

// FLUSH needs the RELOAD privilege, which the run's test login lacks
class MySQLFlushTest : public myreg::MySQLRegistrationFixture {
protected:
    void SetUp() override {
        MySQLRegistrationFixture::SetUp();
        // A fatal failure inside Open only ends Open; the wrapper ends this SetUp as well, so
        // anything added below it can rely on an open account.
        ASSERT_NO_FATAL_FAILURE(account.Open());
    }
    void TearDown() override {
        // Also reached when Open failed, because gtest runs TearDown after a failed SetUp too.
        account.Close();
        MySQLRegistrationFixture::TearDown();
    }
    myreg::TAdminAccount account;
};

// Each menu item is triggered twice, first answered No, then Yes. ErrorOf turns a thrown exception
// into its text and gives "<no error>" when there was none, so both outcomes can be compared as
// strings.
TEST_F(MySQLFlushTest, EveryFlushItemRunsOnANewConnectionOfTheCurrentServer) {
    if (IsSkipped()) return;
    TMySQLServerRegistration* s = Server(account.host, QStringLiteral("A"), account.port, account.user, account.password);
    manager->SetAsCurrentServer(s);
    TdmodMySQL* dm = dmodMySQL();
    // The same number picks the task and the menu action, so the actions in miFlush must stand in
    // the order of TMyFlushTask.
    for (int i = 0; i < kMyFlushTaskCount; ++i) {
        const auto task = TMyFlushTask(i);
        // Asked first: No runs nothing
        prompter.Clear();
        prompter.Push(mrNo);
        EXPECT_EQ(ErrorOf([&] { dm->miFlush[i]->trigger(); }), QStringLiteral("<no error>"));
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.Requests()[0].text, MyFlushQuestion(task, QStringLiteral("A")));
        // Yes runs it and tells what came of it. DES_KEY_FILE and QUERY CACHE are gone from newer
        // servers: the server's refusal comes back as the error, never as success
        prompter.Clear();
        prompter.Push(mrYes);
        // Meant for the message after a successful flush. When the server refuses, this answer
        // stays unused until the next round clears it.
        prompter.Push(mrOk);
        const QString error = ErrorOf([&] { dm->miFlush[i]->trigger(); });
        if (error != QLatin1String("<no error>")) {
            // Only these two tasks may fail; an error from any other one fails the test.
            EXPECT_TRUE(i == ftDESKeys || i == ftQueryCache) << MyFlushText(task).toStdString() << ": " << error.toStdString();
            EXPECT_EQ(prompter.Count(), 1) << "no word of success";
        } else {
            ASSERT_EQ(prompter.Count(), 2);
            // The global read lock has its own text: the server keeps such a lock only as long as
            // the connection that took it.
            EXPECT_EQ(prompter.Requests()[1].text,
                      task == ftTablesWithReadLock ? MyReadLockHeldText(QStringLiteral("A")) : MyFlushDoneText(task, QStringLiteral("A")));
        }
        // The registration still has no connection of its own, so the flush ran on a separate one.
        EXPECT_EQ(s->ServerConnection(), nullptr);
    }
    // The connection overload leaves the connection connected
    std::unique_ptr<TKLR_Connection> c(s->GetServerConnection());
    MySQL_Flush(c.get(), ftStatus);
    EXPECT_TRUE(c->GetConnected());
    c->Disconnect();
}

TEST_F(MySQLDialogsServerTest, AFlushTheAccountMayNotRunIsPassedOn) {
    // The test needs a login without the RELOAD privilege; with it the flush would succeed and
    // there would be no error to pass on. MySQL_Flush is called directly, so no question comes
    // first.
    TMySQLServerRegistration* s = TestServer(QStringLiteral("T"));
    const QString error = ErrorOf([&] { MySQL_Flush(s, ftPrivileges); });
    EXPECT_NE(error, QStringLiteral("<no error>"));
    EXPECT_TRUE(error.contains(QStringLiteral("RELOAD"), Qt::CaseInsensitive)) << error.toStdString();
}

}  // namespace
