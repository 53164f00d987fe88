// The MySQL library when its server dies under a running connection: a MariaDB server of the
// test's own (never the shared test server) is killed while a large result is read.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "KlrScratchMariaDB.h"
#include "KlrTestSupport.h"
#include "uMY_Library.h"

namespace {

class MySQLLostServer : public ::testing::Test {
protected:
    void SetUp() override {
        ConnectivityFactory()->RegisterInProcess(MY_EntryPoints());
        if (!server.Start()) {
            if (klrtest::InCI()) FAIL() << "no scratch MariaDB server: " << server.Error().toStdString();
            GTEST_SKIP() << "no scratch MariaDB server: " << server.Error().toStdString();
        }
        conn = Connected();
        conn->ExecuteDirect(QStringLiteral("CREATE TABLE big (id INT PRIMARY KEY, t VARCHAR(200))"));
        conn->ExecuteDirect(QStringLiteral("INSERT INTO big SELECT seq, REPEAT('y', 200) FROM seq_1_to_200000"));
    }
    std::unique_ptr<TKLR_Connection> Connected() {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMySQL));
        c->SetServerName(server.Host());
        c->SetUserName(server.User());
        c->SetPassword(server.Password());
        c->SetDatabaseName(server.Database());
        c->GetParams().SetValue(QStringLiteral("PORT"), QString::number(server.Port()));
        c->Connect();
        return c;
    }
    // After the kill: the connection says it is gone, the next statement says why, and
    // disconnecting and freeing are safe
    void ExpectGone() {
        EXPECT_FALSE(conn->GetConnected());
        try {
            conn->ExecuteDirect(QStringLiteral("SELECT 1"));
            ADD_FAILURE() << "a statement ran on a dead connection";
        } catch (const EMY_Error& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Server has gone away"));
        }
        conn->Disconnect();
        EXPECT_FALSE(conn->GetConnected());
    }
    klrtest::ScratchMariaDB server;
    std::unique_ptr<TKLR_Connection> conn;
};

TEST_F(MySQLLostServer, ServerKilledWhileAStreamingCursorReadsIsAnError) {
    std::unique_ptr<TKLR_Transaction> tr(conn->NewTransaction());
    std::unique_ptr<TKLR_Cursor> q(conn->NewCursor());
    q->SetTransaction(tr.get());
    q->GetSQL().SetText(QStringLiteral("SELECT id, t FROM big ORDER BY id"));
    q->Open();
    ASSERT_FALSE(q->GetEof());
    server.Kill();
    long rows = 0;
    bool raised = false;
    try {
        for (; !q->GetEof(); q->Next()) ++rows;
    } catch (const EMY_Error& e) {
        raised = true;
        EXPECT_TRUE(KMY_Link::IsConnectionError(e.ErrorNumber)) << e.ErrorNumber << " " << e.Message().toStdString();
    }
    EXPECT_TRUE(raised) << "the cursor ended after " << rows << " rows as if the result were complete";
    EXPECT_LT(rows, 200000);
    ExpectGone();
    // freed after the connection went: cursor, then transaction, then the connection
    q.reset();
    tr.reset();
    conn.reset();
}

TEST_F(MySQLLostServer, ServerKilledWhileADatasetReadsItsResultIsAnError) {
    std::unique_ptr<TKLR_Dataset> ds(conn->NewDataset());
    // rows come slowly, so the server dies while they are on their way
    ds->GetSQL().SetText(QStringLiteral("SELECT id, t, SLEEP(0.0002) FROM big"));
    std::unique_ptr<TKLR_Connection> watcher = Connected();
    const unsigned long id = static_cast<TMY_Connection*>(conn.get())->Link().ThreadId();
    bool raised = false, eof = false;
    unsigned number = 0;
    std::thread reader([&] {
        try {
            ds->Open();
            eof = ds->GetEof();
        } catch (const EMY_Error& e) {
            raised = true;
            number = e.ErrorNumber;
        }
    });
    // wait until the server sends the rows, then kill it
    bool running = false;
    for (int i = 0; i < 500 && !running; ++i) {
        std::unique_ptr<TKLR_Cursor> p(watcher->NewCursor());
        p->GetSQL().SetText(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1 AND INFO LIKE 'SELECT id%'").arg(id));
        p->Open();
        running = p->GetFieldAsInteger(0) > 0;
        if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(running);
    watcher.reset();
    server.Kill();
    reader.join();
    EXPECT_TRUE(raised) << "Open ended without an error (end of data: " << eof << ")";
    EXPECT_TRUE(KMY_Link::IsConnectionError(number)) << number;
    EXPECT_FALSE(ds->GetActive());
    ExpectGone();
    // the connection goes first, the dataset after it
    conn.reset();
    ds.reset();
}

}  // namespace
