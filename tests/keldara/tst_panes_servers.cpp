// The server output pane on the test servers: statements run on a worker thread on a Firebird 3
// database, then on a MariaDB session, each put their output into their own session's tab, in
// the order they ran, while the main thread only runs its loop.
#include <memory>
#include <thread>

#include <QtCore/QDir>
#include <QtTest/QTest>

#include "KlrFirebirdConnectionSupport.h"
#include "ShellFixture.h"
#include "fServerOutputFrame.h"
#include "uKLR_DB.h"
#include "uKLR_Session.h"
#include "uSyntaxEditor.h"

KLR_FB_TEST_PROGRAM();

namespace {

using klrtest::Env;
using klrtest::Server;

// The statements of a small script, one after the other on the calling thread, each sending its
// text and its result to the connection's listeners
void RunScript(TKLR_Connection* c, const QStringList& statements) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(t.get());
    st->SetServerOutputToConnection(true);
    for (const QString& sql : statements) {
        t->StartTransaction();
        st->GetSQL().SetText(sql);
        st->Execute();
        t->Commit();
    }
}

class PaneServers : public ShellTest {
protected:
    TfrmServerOutputFrame* ShownPane() {
        MakeMain()->show();
        main->ShowServerOutput();
        TfrmMain::ProcessMessages();
        return TfrmServerOutputFrame::Existing();
    }
    static QStringList Lines(TfrmServerOutputFrame* pane, TKLR_Session* s) {
        TSyntaxMemo* memo = pane->SessionMemo(s);
        return memo && !memo->text().isEmpty() ? memo->text().split(QLatin1Char('\n')) : QStringList();
    }
};

TEST_F(PaneServers, ScriptsOnWorkerThreadsPutTheirOutputInTheirSessionsTabsInOrder) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    KLR_REQUIRE_SERVER(Server::MariaDB);
    TfrmServerOutputFrame* pane = ShownPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->isVisible());

    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("panes_output_%1.fdb").arg(QCoreApplication::applicationPid()));
    std::unique_ptr<TKLR_Connection> fb = klrfbtest::NewServerConnection(ctFirebird, file);
    klrfbtest::CreateDatabaseAndConnect(fb.get(), file);
    auto fbSession = std::make_unique<TKLR_Session>(fb.get());
    pane->AddSessionTab(fbSession.get());

    std::unique_ptr<TKLR_Connection> my(KLR_GetConnection(ctMySQL));
    my->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
    my->SetUserName(Env("KLR_TEST_MYSQL_USER"));
    my->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
    my->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
    my->Connect();
    auto mySession = std::make_unique<TKLR_Session>(my.get());
    pane->AddSessionTab(mySession.get());

    const QStringList fbScript = {QStringLiteral("create table \"Notes ü\" (id integer not null, txt varchar(20))"),
                                  QStringLiteral("insert into \"Notes ü\" values (1, 'it''s one')"),
                                  QStringLiteral("insert into \"Notes ü\" values (2, 'two')"),
                                  QStringLiteral("update \"Notes ü\" set txt = 'both'")};
    std::thread fbWorker([&] { RunScript(fb.get(), fbScript); });
    fbWorker.join();
    const QStringList myScript = {QStringLiteral("set @klr_pane = 'ü'"), QStringLiteral("do 1")};
    std::thread myWorker([&] { RunScript(my.get(), myScript); });
    myWorker.join();

    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines(pane, fbSession.get()).size() >= 7; }, 10000))
        << Lines(pane, fbSession.get()).join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines(pane, mySession.get()).size() >= 2; }, 10000))
        << Lines(pane, mySession.get()).join(QLatin1Char('|')).toStdString();
    const QStringList fbLines = Lines(pane, fbSession.get());
    // Each statement's text, then its result, in the order they ran
    QStringList texts;
    for (const QString& l : fbLines)
        if (l.startsWith(QLatin1String("> "))) texts << l.mid(2);
    EXPECT_EQ(texts, fbScript) << fbLines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(fbLines.contains(QStringLiteral("< 2 row(s) affected"))) << fbLines.join(QLatin1Char('|')).toStdString();
    const QStringList myLines = Lines(pane, mySession.get());
    QStringList myTexts;
    for (const QString& l : myLines)
        if (l.startsWith(QLatin1String("> "))) myTexts << l.mid(2);
    EXPECT_EQ(myTexts, myScript) << myLines.join(QLatin1Char('|')).toStdString();
    // Nothing of one session reached the other's tab
    for (const QString& l : myLines) EXPECT_FALSE(l.contains(QStringLiteral("Notes"))) << l.toStdString();

    mySession.reset();
    fbSession.reset();
    EXPECT_EQ(pane->TabCount(), 0);
    my->Disconnect();
    fb->DropDatabase();
}

}  // namespace
