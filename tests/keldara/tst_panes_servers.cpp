// The server output pane on the test servers: statements run on a worker thread on a Firebird 3
// database, then on a MariaDB session, each put their output into their own session's tab, in
// the order they ran, while the main thread only runs its loop; a password in a statement is
// masked in the pane, in the file saved from it, in the SQL trace and its file and in a monitor.
#include <memory>
#include <thread>

#include <QtCore/QDir>
#include <QtTest/QTest>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrPasswordForms.h"
#include "ShellFixture.h"
#include "fSQLTrace.h"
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
    // The statement is declared after the transaction it uses, so it is destroyed first, also when
    // Execute() throws.
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(t.get());
    // Without this the connection's listeners, and so the pane, would not get the statement's
    // output.
    st->SetServerOutputToConnection(true);
    // Each statement has a transaction of its own, so a table created by one is committed before
    // the next inserts into it. An exception ends the script: the failed statement is not
    // committed and the later ones don't run.
    for (const QString& sql : statements) {
        t->StartTransaction();
        st->GetSQL().SetText(sql);
        st->Execute();
        t->Commit();
    }
}

class PaneServers : public ShellTest {
protected:
    // Handles pending events before asking for the pane. Existing() may give null, so callers
    // assert on the result.
    TfrmServerOutputFrame* ShownPane() {
        MakeMain()->show();
        main->ShowServerOutput();
        TfrmMain::ProcessMessages();
        return TfrmServerOutputFrame::Existing();
    }
    // Splitting an empty text would give a list with one empty string; a missing memo or an empty
    // text therefore returns an empty list, and the size checks count real lines only.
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

    // The process id in the name keeps test runs going on at the same time from sharing a database
    // file.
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

    // The ü and the doubled quote check that a text reaches the tab unchanged. The update has no
    // where clause, so it touches both inserted rows.
    const QStringList fbScript = {QStringLiteral("create table \"Notes ü\" (id integer not null, txt varchar(20))"),
                                  QStringLiteral("insert into \"Notes ü\" values (1, 'it''s one')"),
                                  QStringLiteral("insert into \"Notes ü\" values (2, 'two')"),
                                  QStringLiteral("update \"Notes ü\" set txt = 'both'")};
    // The lambda captures by reference, which holds because the thread is joined before anything
    // it uses goes away. No events run during join(), so the worker must not wait for the main
    // thread.
    std::thread fbWorker([&] { RunScript(fb.get(), fbScript); });
    fbWorker.join();
    const QStringList myScript = {QStringLiteral("set @klr_pane = 'ü'"), QStringLiteral("do 1")};
    std::thread myWorker([&] { RunScript(my.get(), myScript); });
    myWorker.join();

    // The wait runs the event loop, so output queued by the worker can reach the tab. It asks for
    // more than the four statement texts so that results have time to arrive as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines(pane, fbSession.get()).size() >= 7; }, 10000))
        << Lines(pane, fbSession.get()).join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines(pane, mySession.get()).size() >= 2; }, 10000))
        << Lines(pane, mySession.get()).join(QLatin1Char('|')).toStdString();
    const QStringList fbLines = Lines(pane, fbSession.get());
    // Each statement's text, then its result, in the order they ran
    QStringList texts;
    // Statement lines start with "> ", and mid(2) cuts that off: "> do 1" becomes "do 1".
    for (const QString& l : fbLines)
        if (l.startsWith(QLatin1String("> "))) texts << l.mid(2);
    // Comparing whole lists catches a missing, repeated or reordered statement at once.
    EXPECT_EQ(texts, fbScript) << fbLines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(fbLines.contains(QStringLiteral("< 2 row(s) affected"))) << fbLines.join(QLatin1Char('|')).toStdString();
    const QStringList myLines = Lines(pane, mySession.get());
    QStringList myTexts;
    for (const QString& l : myLines)
        if (l.startsWith(QLatin1String("> "))) myTexts << l.mid(2);
    EXPECT_EQ(myTexts, myScript) << myLines.join(QLatin1Char('|')).toStdString();
    // Nothing of one session reached the other's tab
    for (const QString& l : myLines) EXPECT_FALSE(l.contains(QStringLiteral("Notes"))) << l.toStdString();

    // The sessions go while their connections are still alive, and each must take its tab with it,
    // leaving 0 tabs.
    mySession.reset();
    fbSession.reset();
    EXPECT_EQ(pane->TabCount(), 0);
    my->Disconnect();
    fb->DropDatabase();
}

TEST_F(PaneServers, EachPasswordFormIsMaskedInThePaneItsSavedFileTheTraceAndTheMonitor) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    TfrmServerOutputFrame* pane = ShownPane();
    ASSERT_NE(pane, nullptr);
    // The trace's InterBase page and a monitor of the same family hear the statements
    std::unique_ptr<TfrmSQLTrace> trace(KLR_CreateForm<TfrmSQLTrace>());
    ASSERT_NE(trace->Monitor(0), nullptr) << "klro_ib.so is in the plug-in folder";
    // Turned on before any statement runs, so that the trace file holds the same statements as the
    // list.
    trace->WriteToFile1->setChecked(true);
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctInterBase));
    ASSERT_TRUE(monitor);
    QStringList monitored;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) { monitored << item; };

    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("panes_mask_%1.fdb").arg(QCoreApplication::applicationPid()));
    // The connection type matches the monitor's, ctInterBase, so that the monitor hears these
    // statements.
    std::unique_ptr<TKLR_Connection> fb = klrfbtest::NewServerConnection(ctInterBase, file);
    klrfbtest::CreateDatabaseAndConnect(fb.get(), file);
    // Double quotes make a string only in a dialect 1 database
    const QString file1 = file + QStringLiteral(".d1.fdb");
    std::unique_ptr<TKLR_Connection> dialect1 = klrfbtest::NewServerConnection(ctInterBase, file1);
    // The dialect must be set before the database is created, since that is when the database
    // takes it on.
    dialect1->SetSQLDialect(1);
    klrfbtest::CreateDatabaseAndConnect(dialect1.get(), file1);
    auto session = std::make_unique<TKLR_Session>(fb.get());
    auto session1 = std::make_unique<TKLR_Session>(dialect1.get());
    pane->AddSessionTab(session.get());
    pane->AddSessionTab(session1.get());
    const QString user = klrtest::PasswordFormUser();
    // The user must exist before the forms run, because they alter it.
    RunScript(fb.get(), {QStringLiteral("create user %1 password 'Init0pw'").arg(user)});

    QStringList secrets;
    // Counts along with the forms, so secrets[i] belongs to kPasswordForms[i]; the failure message
    // at the end relies on that.
    int index = 0;
    for (const klrtest::TPasswordForm& form : klrtest::kPasswordForms) {
        SCOPED_TRACE(form.name);
        const QString secret = klrtest::PasswordFormSecret(index++);
        secrets << secret;
        TKLR_Connection* c = form.dialect == 1 ? dialect1.get() : fb.get();
        // A refused form is recorded as a failure but the loop goes on, so one run reports on
        // every form.
        try {
            // The two-argument arg() fills both places in one pass, so a percent sign in a value
            // is not taken for a placeholder.
            RunScript(c, {QString::fromLatin1(form.sql).arg(user, secret)});
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the server refused the form: " << e.what();
        }
    }
    // Tidying up only: an error here must not hide the results of the checks below.
    try {
        RunScript(fb.get(), {QStringLiteral("drop user %1").arg(user)});
    } catch (const std::exception&) {
    }
    TKLR_Session* sessions[] = {session.get(), session1.get()};
    // Four forms are expected in the first tab and at least one in the dialect 1 tab, which makes
    // the five that the trace is waited for next.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return Lines(pane, session.get()).join(u'\n').count(QLatin1String("> alter user")) == 4 &&
               Lines(pane, session1.get()).join(u'\n').contains(QLatin1String("> alter user"));
    }, 10000)) << Lines(pane, session.get()).join(u'|').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return trace->Entries(0).join(QString()).count(QLatin1String("alter user")) >= 5; }, 10000))
        << trace->Entries(0).join(u'|').toStdString();

    // Each tab saved to a file of its own
    QStringList saved;
    for (TKLR_Session* s : sessions) {
        // The tab is brought to the front first, as SaveOutput() takes no session and each file
        // must hold a different one.
        pane->ShowSession(s);
        const QString path = home->Path() + QStringLiteral("/output_%1.txt").arg(saved.size());
        // The answer to the file prompt is queued before SaveOutput() asks for it. The number
        // comes from the files saved so far: output_0.txt, then output_1.txt.
        prompter.Push(mrOk, path);
        pane->SaveOutput();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        saved << QString::fromUtf8(f.readAll());
    }
    QFile traceFile(SQLTRACE_FileName(SQLTRACE_Page(0)));
    ASSERT_TRUE(traceFile.open(QIODevice::ReadOnly));
    // Gathers the text of all five places first, so the same two checks run on each and a failure
    // names the place.
    const struct {
        const char* where;
        QString text;
    } places[] = {
        {"pane", Lines(pane, session.get()).join(u'\n') + u'\n' + Lines(pane, session1.get()).join(u'\n')},
        {"saved pane file", saved.join(u'\n')},
        {"trace list", trace->Entries(0).join(QString())},
        {"trace file", QString::fromUtf8(traceFile.readAll())},
        {"monitor", monitored.join(u'\n')},
    };
    for (const auto& place : places) {
        // Absent secrets alone would also be true of an empty text. Requiring five masks, one for
        // each form, shows that the statements did arrive there.
        EXPECT_EQ(place.text.count(QLatin1String("********")) >= 5, true) << place.where << ": " << place.text.toStdString();
        for (int i = 0; i < secrets.size(); ++i)
            EXPECT_FALSE(place.text.contains(secrets[i])) << place.where << " shows the secret of \"" << klrtest::kPasswordForms[i].name << '"';
    }

    // The sessions refer to the connections, so they are destroyed before the databases are
    // dropped.
    session1.reset();
    session.reset();
    dialect1->DropDatabase();
    fb->DropDatabase();
}

}  // namespace
