// The SQL Server database node's actions on a replayed server: Take Offline asked first and run
// on the database's own connection with its bracketed name ("a]b"), nothing sent for No or
// Cancel, a refusal rolled back, refreshed and passed on; Bring Online on a connection to MASTER;
// the menu's enabling of the two by the database's state; Server Properties always disabled;
// Connect As with the typed login and Drop Database answered No or Cancel (nothing sent).
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "MSRegistrationSupport.h"
#include "fIBSLogin.h"
#include <QtWidgets/QLineEdit>

using klrms::TAvailableDatabase;
using klrms::TMSQLServerRegistration;
using ActionsNode = klrtest::TEMTree::Node;

// Each test starts with the server current, its databases node expanded and an empty call log.
// Prompts are answered by the handler from SetUp, which notes the question in asked and returns
// answer.
class MSSQLDatabaseActions : public msreg::MSRegistrationFixture {
protected:
    void SetUp() override {
        MSRegistrationFixture::SetUp();
        // The answer is read when a prompt comes, so a test can change it at any point before it
        // runs the action.
        prompter.SetHandler([this](const KPromptRequest& r) {
            asked << r.text;
            KPromptAnswer a;
            a.result = answer;
            return a;
        });
        s = Server("actions_ms2000.replay");
        manager->SetAsCurrentServer(s);
        // The nodes have to be expanded from the top down: the databases node is the server's
        // first child, and its own children are the databases the helpers search.
        ActionsNode* server = tree.AddServer(s);
        tree.Expand(server);
        databases = server->Children[0].get();
        tree.Expand(databases);
        // Connecting and the first read of the databases are dropped from the log, so the tests
        // compare only the calls of their own actions.
        replay->ClearLog();
    }
    void TearDown() override {
        // The handler captures this fixture, so it is removed before the fixture goes away.
        prompter.SetHandler({});
        MSRegistrationFixture::TearDown();
    }
    // The database's node focused, as the right click before the menu does
    TAvailableDatabase* Focus(const QString& name) {
        // Cleared first, so that an unknown name leaves no node focused and the check below
        // reports it instead of the test going on with the node focused before.
        tree.Focused = nullptr;
        for (auto& c : databases->Children)
            if (c->Data.Text1 == name) tree.Focused = c.get();
        EXPECT_NE(tree.Focused, nullptr) << qPrintable(name);
        return s->DatabaseByName(name);
    }
    // A missing node gives a text of its own, since an empty text already means a database that is
    // there without a mark.
    QString Detail(const QString& name) {
        for (auto& c : databases->Children)
            if (c->Data.Text1 == name) return c->Data.Text2;
        return QStringLiteral("<no node>");
    }
    // Counts the reads of the databases list by the start of their query; one read after ClearLog
    // stands for one refresh.
    int DatabaseReads() const {
        int n = 0;
        for (const QString& l : replay->Statements()) n += l.startsWith(QLatin1String("select db.name")) ? 1 : 0;
        return n;
    }
    // The calls besides the databases' read, as "kind: text" (texts cut at 40)
    std::string ActionCalls() const {
        QStringList r;
        // Calls without text appear as their kind alone, such as commit. The text of a connect is
        // its database, so "connect: a]b" is the database's connection and a bare "connect" the
        // server's.
        for (const klrreplay::Call& c : replay->Log())
            if (!c.Sql.startsWith(QLatin1String("select db.name"))) r << (c.Sql.isEmpty() ? c.Kind : c.Kind + QStringLiteral(": ") + c.Sql);
        return r.join(u'\n').toStdString();
    }

    // Both pointers are borrowed: the node belongs to the tree, and the tests never free the
    // registration.
    TMSQLServerRegistration* s = nullptr;
    ActionsNode* databases = nullptr;
    QStringList asked;
    int answer = mrYes;
};

TEST_F(MSSQLDatabaseActions, TakeOfflineAnsweredYesRunsOnTheDatabaseWithItsBracketedNameAndRefreshes) {
    klrms::TdmodMSSQL* m = klrms::dmodMSSQL();
    Focus(QStringLiteral("a]b"));
    // No menu is opened here, so the signal that updates the two actions is sent by hand.
    emit m->pmDatabase->aboutToShow();
    EXPECT_TRUE(m->aDBShutdown->isEnabled());
    EXPECT_FALSE(m->aDBRestart->isEnabled());
    m->TakeOffline(m->aDBShutdown);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Are you sure you want to take database 'a]b' offline?")});
    // The closing bracket in the name is doubled inside the brackets: a]b becomes [a]]b]. USE
    // MASTER runs first because a connection still using the database would itself stand in the
    // way of taking it offline.
    EXPECT_EQ(ActionCalls(), std::string("connect: a]b\nstart\nexecute: USE MASTER\ncommit\nstart\n" "execute: ALTER DATABASE [a]]b] SET OFFLINE\ncommit\ndisconnect"
                                         "\nconnect\ndisconnect"));  // then the refresh on the server connection
    EXPECT_EQ(DatabaseReads(), 1) << "refreshed";
    EXPECT_EQ(Detail(QStringLiteral("a]b")), QStringLiteral("(Offline)"));
    // Focused again, so that the menu is judged by the state read in the refresh.
    Focus(QStringLiteral("a]b"));
    emit m->pmDatabase->aboutToShow();
    EXPECT_FALSE(m->aDBShutdown->isEnabled());
    EXPECT_TRUE(m->aDBRestart->isEnabled());
}

TEST_F(MSSQLDatabaseActions, TakeOfflineRefusedIsRolledBackRefreshedAndPassedOn) {
    klrms::TdmodMSSQL* m = klrms::dmodMSSQL();
    Focus(QStringLiteral("Busy"));
    // The error leaves TakeOffline only after the refresh, as the log below shows. USE MASTER
    // stays committed; only the second transaction is rolled back.
    const QString error = msreg::ErrorOf([&] { m->TakeOffline(m->aDBShutdown); });
    EXPECT_TRUE(error.contains(QStringLiteral("a lock could not be placed on database 'Busy'"))) << qPrintable(error);
    EXPECT_EQ(ActionCalls(), std::string("connect: Busy\nstart\nexecute: USE MASTER\ncommit\nstart\n" "execute: ALTER DATABASE [Busy] SET OFFLINE\nrollback\ndisconnect"
                                         "\nconnect\ndisconnect"));
    EXPECT_EQ(DatabaseReads(), 1) << "refreshed after the refusal";
}

TEST_F(MSSQLDatabaseActions, BringOnlineConnectsToMasterAndTheOfflineMarkGoes) {
    klrms::TdmodMSSQL* m = klrms::dmodMSSQL();
    EXPECT_EQ(Detail(QStringLiteral("Archive")), QStringLiteral("(Offline)"));
    Focus(QStringLiteral("Archive"));
    emit m->pmDatabase->aboutToShow();
    EXPECT_FALSE(m->aDBShutdown->isEnabled());
    EXPECT_TRUE(m->aDBRestart->isEnabled());
    // the list read once more first: the second read answers Archive offline still
    s->RefreshDatabases();
    replay->ClearLog();
    Focus(QStringLiteral("Archive"));
    // This brings the third read of the list, after those of SetUp and RefreshDatabases, and that
    // one no longer has Archive offline.
    m->BringOnline(m->aDBRestart);
    EXPECT_TRUE(asked.isEmpty()) << "no question";
    // An offline database cannot be connected to, so the connection goes to MASTER at once and no
    // USE MASTER is needed.
    EXPECT_EQ(ActionCalls(), std::string("connect: MASTER\nstart\nexecute: ALTER DATABASE [Archive] SET ONLINE\ncommit\ndisconnect"
                                         "\nconnect\ndisconnect"));  // then the refresh on the server connection
    EXPECT_EQ(Detail(QStringLiteral("Archive")), QString());
}

TEST_F(MSSQLDatabaseActions, ServerPropertiesIsAlwaysDisabledAndTheMenusHoldTheActions) {
    klrms::TdmodMSSQL* m = klrms::dmodMSSQL();
    EXPECT_FALSE(m->aServerProperties->isEnabled());
    EXPECT_TRUE(m->pmServer->actions().contains(m->aServerProperties));
    EXPECT_TRUE(m->pmDatabase->actions().contains(m->aDBConnectAs));
    QMenu* admin = m->pmDatabase->findChild<QMenu*>(QStringLiteral("miDatabaseAdministration"));
    ASSERT_NE(admin, nullptr);
    // Qt shows a doubled ampersand in a menu title as a single one; a lone one would mark a
    // shortcut key.
    EXPECT_EQ(admin->title(), QStringLiteral("Administration && Maintenance"));
    EXPECT_TRUE(admin->actions().contains(m->aDBShutdown));
    EXPECT_TRUE(admin->actions().contains(m->aDBRestart));
    EXPECT_TRUE(admin->actions().contains(m->aDBDrop));
}

TEST_F(MSSQLDatabaseActions, ConnectAsShowsTheLoginWithoutARoleAndTriesWhatWasTyped) {
    klrms::TdmodMSSQL* m = klrms::dmodMSSQL();
    TAvailableDatabase* d = Focus(QStringLiteral("a]b"));
    ASSERT_NE(d, nullptr);
    d->UserName = QStringLiteral("ann");
    // The first round leaves the dialog untouched, so its result is not Accepted and the answer is
    // Cancel. The second types a login and presses on through TryOk.
    for (bool ok : {false, true}) {
        QString shownUser;
        bool roleShown = true;
        // Set anew in each round, because it captures that round's locals by reference.
        prompter.SetHandler([&](const KPromptRequest& r) {
            KPromptAnswer a;
            auto* login = r.kind == KPromptRequest::Dialog ? qobject_cast<TfrmIBSLogin*>(r.dialog) : nullptr;
            if (!login) return a;
            shownUser = login->edUserName->text();
            // isHidden tells whether the field itself was hidden, also while the dialog is not on
            // the screen; isVisible would be false for every field then.
            roleShown = !login->edRole->isHidden();
            if (ok) {
                login->edUserName->setText(QStringLiteral("bob"));
                login->edPassword->setText(QStringLiteral("typed"));
                login->TryOk();
            }
            a.result = login->result() == QDialog::Accepted ? mrOk : mrCancel;
            return a;
        });
        replay->ClearLog();
        m->ConnectAs(m->aDBConnectAs);
        EXPECT_EQ(shownUser, QStringLiteral("ann"));
        EXPECT_FALSE(roleShown) << "no role for SQL Server";
        if (ok)
            EXPECT_TRUE(replay->CallLines().join(u'\n').startsWith(QLatin1String("connect: a]b"))) << qPrintable(replay->CallLines().join(u'\n'));
        else
            EXPECT_TRUE(replay->Log().isEmpty()) << "cancelled: nothing sent";
    }
}

TEST_F(MSSQLDatabaseActions, TakeOfflineAndDropDatabaseAnsweredNoOrCancelSendNothing) {
    klrms::TdmodMSSQL* m = klrms::dmodMSSQL();
    const struct {
        QAction* action;
        void (klrms::TdmodMSSQL::*run)(QAction*);
        QString question;
    } cases[] = {
        {m->aDBShutdown, &klrms::TdmodMSSQL::TakeOffline, QStringLiteral("Are you sure you want to take database 'a]b' offline?")},
        {m->aDBDrop, &klrms::TdmodMSSQL::DropDatabase, QStringLiteral("Are you sure you want to drop database 'a]b'?")},
    };
    // Two actions with two answers give four runs. Each must ask exactly once and leave the log
    // empty, so a declined action does not even refresh the list.
    for (const auto& c : cases)
        for (int a : {int(mrNo), int(mrCancel)}) {
            answer = a;
            asked.clear();
            replay->ClearLog();
            Focus(QStringLiteral("a]b"));
            (m->*c.run)(c.action);
            EXPECT_EQ(asked, QStringList{c.question});
            EXPECT_TRUE(replay->Log().isEmpty()) << qPrintable(replay->CallLines().join(u'\n'));
            EXPECT_NE(s->DatabaseByName(QStringLiteral("a]b")), nullptr);
        }
}
