// The MySQL login page and node actions on the MariaDB test server: the login test with the
// test account and with a wrong password, a database dropped from the server, the tree and the
// registration file, and the nine FLUSH commands (on an administrator account) with a refused one
// passed on.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <memory>

#include "KlrMariaDBConnectionSupport.h"
#include "MySQLAdminAccount.h"
#include "MySQLRegistrationSupport.h"
#include "dmMySQL.h"
#include "fMySQLServerLoginFrame.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uMySQLServerMaintenance.h"
#include "uServerNodeActions.h"

namespace {

using klrtest::Server;
using klrtest::TEMTree;
using myreg::ErrorOf;

QString Backquoted(const QString& name) {
    return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}

bool DatabaseExists(TKLR_Connection* c, const QString& name) {
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor(QStringLiteral("test")));
    q->GetSQL().SetText(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = '") +
                        QString(name).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''));
    q->Open();
    const bool exists = q->GetFieldAsString(0) != QLatin1String("0");
    q->Close();
    return exists;
}

class MySQLDialogsServerTest : public myreg::MySQLRegistrationFixture {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::MariaDB);
        MySQLRegistrationFixture::SetUp();
        admin = klrmytest::NewServerConnection(QString());
        admin->Connect();
    }
    void TearDown() override {
        if (admin)
            for (const QString& name : made) try {
                    admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Backquoted(name));
                } catch (const Exception& e) {
                    ADD_FAILURE() << "the test database stays behind: " << e.Message().toStdString();
                }
        admin.reset();
        MySQLRegistrationFixture::TearDown();
    }
    // A database of the test's own on the server (dropped after); `suffix` goes at the end
    QString MakeDatabase(const QString& suffix = QString()) {
        const QString name =
            QStringLiteral("klrtest_mysqlactions_%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_count) + suffix;
        made << name;
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Backquoted(name));
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + Backquoted(name));
        return name;
    }
    TMySQLServerRegistration* TestServer(const QString& alias) {
        return Server(klrtest::Env("KLR_TEST_MYSQL_HOST"), alias, klrtest::Env("KLR_TEST_MYSQL_PORT"),
                      klrtest::Env("KLR_TEST_MYSQL_USER"), klrtest::Env("KLR_TEST_MYSQL_PASSWORD"));
    }
    std::unique_ptr<TfrmMySQLServerLoginFrame> TestLoginFrame(const QString& password) {
        std::unique_ptr<TfrmMySQLServerLoginFrame> f(KLR_CreateForm<TfrmMySQLServerLoginFrame>(nullptr));
        f->edServer->setEditText(klrtest::Env("KLR_TEST_MYSQL_HOST"));
        f->edPort->setText(klrtest::Env("KLR_TEST_MYSQL_PORT"));
        f->edUserName->setText(klrtest::Env("KLR_TEST_MYSQL_USER"));
        f->edPassword->setText(password);
        return f;
    }

    static inline int s_count = 0;
    QStringList made;
    std::unique_ptr<TKLR_Connection> admin;
};

TEST_F(MySQLDialogsServerTest, TheLoginTestPassesWithTheAccountAndAWrongPasswordAsksWhetherToRegister) {
    EXPECT_TRUE(TestLoginFrame(klrtest::Env("KLR_TEST_MYSQL_PASSWORD"))->TestLogin());
    EXPECT_EQ(prompter.Count(), 0) << "nothing shown";

    const QString wrong = QStringLiteral("wrong 'pw' ü");
    for (int answer : {int(mrNo), int(mrCancel), int(mrYes)}) {
        prompter.Clear();
        KPromptAnswer shown;
        shown.result = mrOk;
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
    auto f = TestLoginFrame(klrtest::Env("KLR_TEST_MYSQL_PASSWORD"));
    f->edPort->setText(QStringLiteral("1"));
    EXPECT_FALSE(f->TestLogin());
    EXPECT_EQ(prompter.Count(), 2);
}

TEST_F(MySQLDialogsServerTest, DropRemovesTheDatabaseFromServerTreeAndFile) {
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
    list->SetRegistrationOptions(d);
    list->SaveList();
    ASSERT_EQ(entries(), 1);
    tree.Focused = node;
    TdmodMySQL* dm = dmodMySQL();

    prompter.Push(mrNo);
    dm->DropDatabase(dm->aDBDrop);
    EXPECT_TRUE(DatabaseExists(admin.get(), name)) << "No keeps it";
    prompter.Push(mrYes);
    dm->DropDatabase(dm->aDBDrop);
    EXPECT_FALSE(DatabaseExists(admin.get(), name));
    EXPECT_FALSE(tree.Captions(dbs).contains(name));
    EXPECT_EQ(s->DatabaseByName(name), nullptr);
    EXPECT_EQ(entries(), 0) << "the file lost the entry";
}

// FLUSH needs the RELOAD privilege, which the run's test login lacks
class MySQLFlushTest : public myreg::MySQLRegistrationFixture {
protected:
    void SetUp() override {
        MySQLRegistrationFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(account.Open());
    }
    void TearDown() override {
        account.Close();
        MySQLRegistrationFixture::TearDown();
    }
    myreg::TAdminAccount account;
};

TEST_F(MySQLFlushTest, EveryFlushItemRunsOnANewConnectionOfTheCurrentServer) {
    if (IsSkipped()) return;
    TMySQLServerRegistration* s = Server(account.host, QStringLiteral("A"), account.port, account.user, account.password);
    manager->SetAsCurrentServer(s);
    TdmodMySQL* dm = dmodMySQL();
    for (int i = 0; i < kMyFlushTaskCount; ++i) {
        // DES_KEY_FILE and QUERY CACHE are gone from newer servers: the server's refusal comes back
        // as the error, never as success
        const QString error = ErrorOf([&] { dm->miFlush[i]->trigger(); });
        if (error != QLatin1String("<no error>"))
            EXPECT_TRUE(i == ftDESKeys || i == ftQueryCache) << MyFlushText(TMyFlushTask(i)).toStdString() << ": " << error.toStdString();
        EXPECT_EQ(s->ServerConnection(), nullptr);
    }
    // The connection overload leaves the connection connected
    std::unique_ptr<TKLR_Connection> c(s->GetServerConnection());
    MySQL_Flush(c.get(), ftStatus);
    EXPECT_TRUE(c->GetConnected());
    c->Disconnect();
}

TEST_F(MySQLDialogsServerTest, AFlushTheAccountMayNotRunIsPassedOn) {
    TMySQLServerRegistration* s = TestServer(QStringLiteral("T"));
    const QString error = ErrorOf([&] { MySQL_Flush(s, ftPrivileges); });
    EXPECT_NE(error, QStringLiteral("<no error>"));
    EXPECT_TRUE(error.contains(QStringLiteral("RELOAD"), Qt::CaseInsensitive)) << error.toStdString();
}

}  // namespace
