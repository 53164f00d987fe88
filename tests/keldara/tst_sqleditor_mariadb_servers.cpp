// The SQL editor on the MariaDB test server: the editor's connection is a clone of its own (the
// library keeps one transaction per connection), a long cross join runs on the editor's thread
// while the program keeps turning, Cancel ends it through the library's KILL QUERY on a second
// connection, closing the editor mid-run cancels first, and the History tab lists what ran with
// its passwords masked.
#include <gtest/gtest.h>

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableWidget>

#include <memory>

#include "KlrTestSupport.h"
#include "SQLEditorWait.h"
#include "ShellFakes.h"
#include "ShellFixture.h"
#include "fEditSQL.h"
#include "uEditSQLThreads.h"
#include "uJobQueue.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_Statement.h"
#include "uMainWindowServices.h"
#include "uSyntaxEditor.h"

using klrtest::Env;
using klrtest::Server;

namespace {

class TActiveNavigatorServices : public TMainWindowServices {
public:
    TfrmNavigator* Navigator = nullptr;
    TfrmNavigator* GetActiveNavigator() override { return Navigator; }
};

// The long statement, marked with this process's own tag: the server's process list shows the
// statements of every test (and every program) that runs at the same time
QString Tag() { return QStringLiteral("klr_join_%1").arg(QCoreApplication::applicationPid()); }
QString CrossJoin() {
    return QStringLiteral("select count(*) from information_schema.columns a, information_schema.columns b, "
                          "information_schema.columns c where '%1' <> ''")
        .arg(Tag());
}

class SQLEditorMariaDB : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        KLR_REQUIRE_SERVER(Server::MariaDB);
        MakeMain();
        conn.reset(NewConnection());
        conn->Connect();
        watcher.reset(NewConnection());
        watcher->Connect();
        navigator = new FakeNavigator(nullptr, QStringLiteral("mariadb session"));
        navigator->Connection = conn.get();
        services.Navigator = navigator;
        SetMainWindowServices(&services);
    }
    void TearDown() override {
        prompter.SetHandler([](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = r.text.contains(QLatin1String("modified")) || r.text.contains(QLatin1String("transaction")) ? mrNo
                                                                                                                : r.defaultResult;
            return a;
        });
        for (QPointer<TfrmEditSQL>& w : windows)
            if (w && w->CloseQuery()) delete w.data();
        klrtest::WaitUntil([] {
            QCoreApplication::processEvents();
            return !JobQueue()->HasTasks();
        });
        TSQLThread::WaitForAll();
        SetMainWindowServices(nullptr);
        delete navigator;
        watcher.reset();
        conn.reset();
        ShellTest::TearDown();
    }
    static TKLR_Connection* NewConnection() {
        TKLR_Connection* c = KLR_GetConnection(ctMySQL);
        c->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
        c->SetUserName(Env("KLR_TEST_MYSQL_USER"));
        c->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
        c->SetDatabaseName(Env("KLR_TEST_MYSQL_DATABASE"));
        c->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
        return c;
    }
    TfrmEditSQL* Editor() {
        TfrmEditSQL* w = TfrmEditSQL::CreateSQLEditor(nullptr, false, conn.get());
        windows << w;
        return w;
    }
    static void RunText(TfrmEditSQL* w, const QString& sql) {
        w->memSingle->setText(sql);
        w->memSingle->FlushTextChanged();
        w->SetSQLModified(false);
        w->aRun->trigger();
    }
    // The statements of the server that run this process's cross join now
    int RunningJoins() {
        std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(watcher.get()));
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(watcher.get(), true));
        cur->SetTransaction(t.get());
        // This query's own text has the tag too, but it does not begin as the join does
        cur->GetSQL().SetText(QStringLiteral("select count(*) from information_schema.processlist where command = 'Query' "
                                             "and info like 'select count(*) from information_schema.columns a,%' "
                                             "and info like '%%1%'")
                                  .arg(Tag()));
        cur->Open();
        const int n = cur->GetFieldAsString(0).toInt();
        cur->Close();
        return n;
    }
    bool WaitJoinRunning(bool running) {
        return klrtest::WaitUntil([&] {
            QCoreApplication::processEvents();
            return (RunningJoins() > 0) == running;
        }, 20000);
    }

    std::unique_ptr<TKLR_Connection> conn, watcher;
    FakeNavigator* navigator = nullptr;
    TActiveNavigatorServices services;
    QList<QPointer<TfrmEditSQL>> windows;
};

TEST_F(SQLEditorMariaDB, ALongCrossJoinRunsOnTheEditorsThreadAndCancelEndsItAtTheServer) {
    TfrmEditSQL* w = Editor();
    // One transaction per connection: the editor works on a clone of its own
    EXPECT_NE(w->Connection(), conn.get());
    EXPECT_TRUE(w->Connection()->GetIsClone());
    RunText(w, CrossJoin());
    ASSERT_TRUE(w->Running());
    ASSERT_TRUE(WaitJoinRunning(true));
    // The program keeps turning: a timer fires on time while the join runs
    EXPECT_GE(TimerTicksWhileWaiting(), 10);
    ASSERT_TRUE(w->Running());
    EXPECT_TRUE(w->aCancel->isEnabled());
    // The navigator's own connection is free meanwhile
    EXPECT_NO_THROW(conn->ExecuteDirect(QStringLiteral("do 1")));
    w->aCancel->trigger();
    EXPECT_FALSE(w->Running());
    EXPECT_TRUE(w->StatusText(3).contains(QLatin1String("cancelled"))) << w->StatusText(3).toStdString();
    EXPECT_TRUE(WaitJoinRunning(false));
    TSQLThread::WaitForAll();
    // The editor goes on
    RunText(w, QStringLiteral("select 40 + 2"));
    ASSERT_TRUE(WaitEditorIdle(w));
    EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    EXPECT_EQ(w->ResultModel()->data(w->ResultModel()->index(0, 0)).toString(), QStringLiteral("42"));
}

TEST_F(SQLEditorMariaDB, ClosingTheEditorMidRunCancelsTheStatementAndNeverWaitsForIt) {
    TfrmEditSQL* w = Editor();
    RunText(w, CrossJoin());
    ASSERT_TRUE(WaitJoinRunning(true));
    QElapsedTimer timer;
    timer.start();
    prompter.Push(mrNo);  // the transaction question, if the server left one open
    EXPECT_TRUE(w->CloseQuery());
    EXPECT_LT(timer.elapsed(), 2000);
    delete w;
    EXPECT_TRUE(WaitJoinRunning(false));
}

// What the editor runs is listed in the History tab with its passwords masked by MySQL's rules
// (the backslash-escaped quote keeps the literal whole), and closing the editor leaves no file
// that holds them
TEST_F(SQLEditorMariaDB, TheHistoryListsStatementsWithTheirPasswordsMasked) {
    TfrmEditSQL* w = Editor();
    RunText(w, QStringLiteral("SELECT PASSWORD /* c */ ('Top\\'Secret1') AS a,\n'kept' AS b"));
    ASSERT_TRUE(WaitEditorIdle(w));
    EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    // (the editor's lines end in CR LF)
    const QString masked = QStringLiteral("SELECT PASSWORD /* c */ ('********') AS a,\r\n'kept' AS b");
    EXPECT_EQ(w->StatementHistory(), QStringList{masked});
    EXPECT_EQ(w->History().FilteredStatementHistory(), QStringList{masked});
    ASSERT_EQ(w->grdHistory->rowCount(), 1);
    EXPECT_EQ(w->grdHistory->item(0, 1)->text(), QStringLiteral("SELECT PASSWORD /* c */ ('********') AS a, 'kept' AS b"));
    w->SelectHistoryRow(0);
    EXPECT_EQ(w->memHistory->text(), masked);
    // Taken back into the editor, the text still holds no password
    w->ChooseHistoryRow(0);
    EXPECT_EQ(w->memSingle->text(), masked);

    prompter.Push(mrNo);  // the transaction question, if the server left one open
    ASSERT_TRUE(w->CloseQuery());
    delete w;
    QDirIterator files(home->Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_FALSE(file.readAll().contains("Secret1")) << file.fileName().toStdString();
    }
}

}  // namespace
