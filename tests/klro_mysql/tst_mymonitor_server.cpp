// The MySQL server processes and server properties windows on MariaDB, with an administrator
// account: a second connection of the test's own listed with its database and its running
// statement and killed through the window; the server's version, status, variables and InnoDB
// figures, a status flush seen in the counters, and every flush item of the drop-down. On a
// scratch server of the test's own that dies under the processes window: the next periodic
// refresh shows the error once and refreshing stops; the window then closes at once.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTabWidget>

#include <atomic>
#include <memory>
#include <thread>

#include "KlrMariaDBConnectionSupport.h"
#include "KlrScratchMariaDB.h"
#include "MySQLAdminAccount.h"
#include "MySQLMonitorSupport.h"
#include "fMySQLManServerProcesses.h"
#include "fMySQLManServerProcessesFrame.h"
#include "fMySQLManServerProperties.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uMySQLSortedTree.h"
#include "uSyntaxEditor.h"

namespace {

using klrmytest::FirstValue;
using myreg::ErrorOf;

class MySQLMonitorServerTest : public mymonitor::MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(account.Open());
    }
    void TearDown() override {
        for (const QString& name : made)
            if (!account.Run(QStringLiteral("DROP DATABASE IF EXISTS `") + name + QLatin1Char('`')))
                ADD_FAILURE() << "the test database stays behind: " << name.toStdString();
        account.Close();
        MonitorFixture::TearDown();
    }
    TMySQLServerRegistration* AdminServer() {
        return Server(account.host, QStringLiteral("Monitor"), account.port, account.user, account.password);
    }
    QString MakeDatabase() {
        const QString name = QStringLiteral("klrtest_mysqlmonitor_%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_count);
        made << name;
        EXPECT_TRUE(account.Run(QStringLiteral("DROP DATABASE IF EXISTS `") + name + QStringLiteral("`;CREATE DATABASE `") + name +
                                QLatin1Char('`')));
        return name;
    }
    // A connection of the test's own to the database, as the account
    std::unique_ptr<TKLR_Connection> Connection(const QString& database) {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMySQL));
        c->SetServerName(account.host);
        c->SetUserName(account.user);
        c->SetPassword(account.password);
        c->SetDatabaseName(database);
        c->GetParams().SetValue(QStringLiteral("PORT"), account.port);
        c->Connect();
        return c;
    }
    static QTreeWidgetItem* RowOf(QTreeWidget* tree, qint64 id) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == QString::number(id)) return tree->topLevelItem(i);
        return nullptr;
    }

    static inline int s_count = 0;
    myreg::TAdminAccount account;
    QStringList made;
};

TEST_F(MySQLMonitorServerTest, TheProcessesWindowListsASecondConnectionWithItsStatementAndKillsIt) {
    const QString db = MakeDatabase();
    std::unique_ptr<TKLR_Connection> other = Connection(db);
    const qint64 id = FirstValue(other.get(), QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    ASSERT_GT(id, 0);
    // The statement runs on a thread of its own; that thread alone uses the connection until joined
    std::atomic<bool> ended{false};
    QString error;
    std::thread worker([&] {
        try {
            std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(other.get(), QStringLiteral("test")));
            s->GetSQL().SetText(QStringLiteral("SELECT SLEEP(30)"));
            s->Execute();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        ended = true;
    });
    struct TJoin {
        std::thread& t;
        ~TJoin() {
            if (t.joinable()) t.join();
        }
    } join{worker};

    TMySQLServerRegistration* server = AdminServer();
    auto* w = TfrmMySQLManServerProcesses::Open(nullptr, server);
    ASSERT_NE(w, nullptr);
    std::unique_ptr<TfrmMySQLManServerProcesses> owner(w);
    w->cbPaused->setChecked(true);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Server Processes [Monitor]"));
    TfrmMySQLManServerProcessesFrame* f = w->ProcessesFrame();
    ASSERT_NE(f, nullptr);
    // Refreshed until the server shows the statement running
    QTreeWidgetItem* row = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            f->btnRefresh->trigger();
            row = RowOf(f->treeProcesses, id);
            return row && row->text(7) == QLatin1String("SELECT SLEEP(30)");
        },
        20000))
        << "the test's connection " << id << " with its statement";
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(3), db);
    EXPECT_EQ(row->text(1), account.user);
    EXPECT_EQ(row->text(4), QStringLiteral("Query"));
    f->treeProcesses->setCurrentItem(row);
    EXPECT_EQ(f->memStatement->text(), QStringLiteral("SELECT SLEEP(30)"));
    ASSERT_TRUE(f->btnKillProcess->isEnabled());
    // Found under its database in the grouped tree too
    bool grouped = false;
    for (int i = 0; i < f->treeProcessesPerDatabase->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = f->treeProcessesPerDatabase->topLevelItem(i);
        if (g->text(0) != db) continue;
        for (int k = 0; k < g->childCount(); ++k) grouped |= g->child(k)->text(0) == QString::number(id);
    }
    EXPECT_TRUE(grouped);

    // Killed through the window: the test's connection fails, and the refresh after it no longer
    // lists the thread
    answers = {mrYes};
    f->btnKillProcess->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("Are you sure you want to kill process %1?").arg(id));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.load(); }, 20000)) << "the statement ended";
    worker.join();
    EXPECT_FALSE(error.isEmpty()) << "the killed connection's statement failed";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            f->btnRefresh->trigger();
            return RowOf(f->treeProcesses, id) == nullptr;
        },
        20000));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MySQLMonitorServerTest, ThePropertiesWindowShowsTheServerAndAStatusFlushResetsItsCounters) {
    std::unique_ptr<TKLR_Connection> probe = Connection(QString());
    const QString version = FirstValue(probe.get(), QStringLiteral("SELECT VERSION()"));
    const qint64 questions =
        FirstValue(probe.get(), QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'QUESTIONS'"))
            .toLongLong();
    probe.reset();
    std::unique_ptr<TfrmMySQLManServerProperties> w(TfrmMySQLManServerProperties::Open(nullptr, AdminServer()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Server Properties [Monitor]"));
    EXPECT_EQ(Value(w->grdInfo, QStringLiteral("Server Version")), version);
    EXPECT_TRUE(Value(w->grdInfo, QStringLiteral("Uptime")).contains(QLatin1Char(':')));
    // The server's questions, not the window's connection's few
    EXPECT_GE(Value(w->grdInfo, QStringLiteral("Questions")).toLongLong(), questions) << "the global figure read before";
    EXPECT_GT(w->grdStatusAll->topLevelItemCount(), 100);
    EXPECT_GT(w->grdVariablesAll->topLevelItemCount(), 100);
    for (const char* figure : {"innodb_buffer_pool_size", "innodb_buffer_free_buffers", "innodb_buffer_pages_read",
                               "innodb_buffer_pages_created", "innodb_buffer_pages_written"}) {
        bool number = false;
        const QString value = Value(w->grdStatusAll, QLatin1String(figure));
        value.toLongLong(&number);
        EXPECT_TRUE(number) << figure << ": " << value.toStdString();
    }
    // Performance / InnoDB shows them
    w->pcServerProps->setCurrentIndex(1);
    w->tvStatusVariables->setCurrentItem(w->StatusNode(QStringLiteral("Performance"), QStringLiteral("InnoDB")));
    ASSERT_EQ(w->grdStatus->topLevelItemCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(w->grdStatus->topLevelItem(i)->text(1).isEmpty()) << i;

    // A status flush and the refresh after it: the server's counters start again (the time since
    // the flush, now below the server's uptime)
    w->DoFlush(ftStatus);
    const qint64 uptime = w->StatusValues().Values(QStringLiteral("Uptime")).toLongLong();
    bool number = false;
    const qint64 sinceFlush = w->StatusValues().Values(QStringLiteral("Uptime_since_flush_status")).toLongLong(&number);
    EXPECT_TRUE(number);
    EXPECT_LT(sinceFlush, uptime) << "since the flush " << sinceFlush << " of " << uptime;
    EXPECT_TRUE(w->Connection()->GetConnected());
    EXPECT_GT(w->grdStatusAll->topLevelItemCount(), 100) << "refreshed";
}

TEST_F(MySQLMonitorServerTest, EveryFlushItemOfTheDropDownRunsOnTheWindowsConnection) {
    std::unique_ptr<TfrmMySQLManServerProperties> w(TfrmMySQLManServerProperties::Open(nullptr, AdminServer()));
    ASSERT_NE(w, nullptr);
    QStringList captions;
    for (QAction* a : w->pmFlush->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("DES Keys"), QStringLiteral("Hosts"), QStringLiteral("Logs"),
                                     QStringLiteral("Privileges"), QStringLiteral("Query Cache"), QStringLiteral("Status"),
                                     QStringLiteral("Tables"), QStringLiteral("Tables With Read Lock"),
                                     QStringLiteral("User Resources")}));
    for (int i = 0; i < kMyFlushTaskCount; ++i) {
        w->grdStatusAll->clear();
        shown.clear();
        // Asked first (Yes), told after (OK). DES_KEY_FILE and QUERY CACHE may be gone from newer
        // servers: their refusal is shown, never taken for success, and the window is not
        // refreshed then
        answers = {mrYes, mrOk};
        w->miFlush[i]->trigger();
        if (!shown.isEmpty()) {
            EXPECT_TRUE(i == ftDESKeys || i == ftQueryCache) << MyFlushText(TMyFlushTask(i)).toStdString() << ": "
                                                             << shown.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(w->grdStatusAll->topLevelItemCount(), 0) << "not refreshed";
        } else {
            EXPECT_GT(w->grdStatusAll->topLevelItemCount(), 0) << "refreshed after " << MyFlushText(TMyFlushTask(i)).toStdString();
        }
        EXPECT_TRUE(w->Connection()->GetConnected());
    }
    // The read lock went with the connection the refresh closed: the server takes writes
    const QString db = MakeDatabase();
    std::unique_ptr<TKLR_Connection> c = Connection(db);
    EXPECT_EQ(ErrorOf([&] { c->ExecuteDirect(QStringLiteral("CREATE TABLE t_after_lock (id INT)")); }), QStringLiteral("<no error>"));
}

// ---- a server that dies under the window

class MySQLMonitorLostServerTest : public mymonitor::MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        if (!server.Start()) {
            if (klrtest::InCI()) FAIL() << "no scratch MariaDB server: " << server.Error().toStdString();
            GTEST_SKIP() << "no scratch MariaDB server: " << server.Error().toStdString();
        }
    }
    klrtest::ScratchMariaDB server;
};

TEST_F(MySQLMonitorLostServerTest, TheNextPeriodicRefreshShowsTheErrorOnceAndStops) {
    TMySQLServerRegistration* s =
        Server(server.Host(), QStringLiteral("Scratch"), QString::number(server.Port()), server.User(), server.Password());
    qint64 now = 1000000;
    std::unique_ptr<TfrmMySQLManServerProcesses> w(KLR_CreateForm<TfrmMySQLManServerProcesses>(nullptr, s));
    const QPointer<TfrmMySQLManServerProcesses> window(w.get());
    w->SetClock([&now] { return now; });
    w->Start();
    TfrmMySQLManServerProcessesFrame* f = w->ProcessesFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_GE(f->treeProcesses->topLevelItemCount(), 1) << "its own connection at least";
    ASSERT_NE(w->RefreshThread(), nullptr);
    EXPECT_TRUE(w->RefreshThread()->Running());
    // A periodic refresh while the server runs
    const int before = f->Processes().All().empty() ? 0 : 1;
    now += 31 * 1000;
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->RefreshThread() && w->RefreshThread()->LastRefresh == now; }, 20000));
    EXPECT_EQ(before, 1);
    EXPECT_TRUE(shown.isEmpty());

    server.Kill();
    now += 31 * 1000;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 30000)) << "the error of the next refresh";
    EXPECT_EQ(w->RefreshThread(), nullptr) << "refreshing stopped: no timer is left to show it again";
    EXPECT_EQ(shown.size(), 1) << shown.join(QLatin1Char('\n')).toStdString();
    // Closing does not wait for the dead server
    QDeadlineTimer closing(20000);
    w.release()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 20000));
    EXPECT_FALSE(closing.hasExpired());
}

}  // namespace
