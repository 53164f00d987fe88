// The client layer against the Firebird 3 test server over TCP, and the embedded engine on a file
// of the test's own.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

#include "KlrFirebirdTestSupport.h"
#include "KlrTestSupport.h"
#include "uFB_Client.h"

// Exercises the KFB_ classes end to end against a live Firebird 3 server, then against the engine
// loaded into the test's own process. The fixture makes a database file per process and test,
// attaches to it by TCP and starts the read-committed transaction that Exec and the tests share.
// Firebird makes new objects usable at commit, so tests create a table, call CommitRetaining to
// keep the same transaction going, and then prepare statements on it. The round-trip test puts a
// socket relay with its own thread between client and server. The embedded tests do without the
// fixture and drop their databases themselves.
KLR_FB_TEST_PROGRAM();

namespace {

using klrtest::Env;
using klrtest::Server;

// Puts the server's address before a path, which sends the client library over the network; the
// embedded tests pass the bare path instead.
QByteArray TcpName(const QString& path) {
    return (klrfbtest::ServerPrefix() + path).toUtf8();
}

// The password is a parameter so that the error cases can pass a wrong one. The UTF8 connection
// character set is what lets the non-ASCII strings of the round-trip test come back unchanged.
KFB_ParamBlock Dpb(const QString& password) {
    KFB_ParamBlock dpb(isc_dpb_version1);
    dpb.Text(isc_dpb_user_name, Env("KLR_TEST_FB_USER").toUtf8())
        .Text(isc_dpb_password, password.toUtf8())
        .Text(isc_dpb_lc_ctype, "UTF8");
    return dpb;
}

// With rec_version a reader takes the last committed version of a row that another transaction is
// changing, and with wait a conflicting write blocks instead of failing at once.
KFB_ParamBlock ReadCommitted() {
    KFB_ParamBlock tpb(isc_tpb_version3);
    tpb.Tag(isc_tpb_write).Tag(isc_tpb_read_committed).Tag(isc_tpb_rec_version).Tag(isc_tpb_wait);
    return tpb;
}

// A database of the test's own in the run's folder, created over TCP and dropped at the end
class FbClient : public ::testing::Test {
protected:
    // The process id and the test name go into the file name, so parallel runs and neighbouring
    // tests do not share a database: process 812 gives client_812_ConnectInfoAndServerVersion.fdb.
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::Firebird);
        m_file = QDir(Env("KLR_TEST_FB_DBDIR"))
                     .filePath(QStringLiteral("client_%1_%2.fdb")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        // Process ids come round again, and creating a database over a file left by an interrupted
        // run would fail.
        QFile::remove(m_file);
        const QByteArray sql = klrfbtest::CreateDatabaseSql(m_file).toUtf8();
        att.CreateDatabase(sql, 3);
        // The creating attachment is given up and a second one opened by name, so the tests run
        // with the login and character set of Dpb and not with those of the create statement.
        att.Detach();
        att.Attach(TcpName(m_file), Dpb(Env("KLR_TEST_FB_PASSWORD")));
        tr.Start(att, ReadCommitted());
    }
    // Runs after a skipped or failed SetUp too, and after tests that commit the shared
    // transaction, hence both guards. The transaction ends first, before its attachment is dropped
    // from under it.
    void TearDown() override {
        if (tr.Active()) tr.Rollback();
        if (att.Attached()) att.Drop();
    }
    // Runs one statement without parameters in the shared transaction and commits nothing: after a
    // definition the caller has to call CommitRetaining before it prepares a statement on the new
    // object.
    void Exec(const QByteArray& sql) {
        KFB_Statement st;
        st.Prepare(att, tr, sql);
        st.Execute(tr);
    }

    // Declared before the transaction, so that destruction, which goes in reverse order, takes the
    // transaction first.
    KFB_Attachment att;
    KFB_Transaction tr;
    QString m_file;
};

TEST_F(FbClient, ConnectInfoAndServerVersion) {
    // Answers come back in the order of the items asked for: v[0] and v[1] are the on-disk
    // structure, 12.0 for Firebird 3, and v[2] is the page size.
    const auto v = att.IntInfo({char(isc_info_ods_version), char(isc_info_ods_minor_version), char(isc_info_page_size),
                                char(isc_info_forced_writes), char(isc_info_db_read_only)});
    EXPECT_EQ(v[0], 12);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 8192);
    // Forced writes depend on how the server is set up, so either answer will do.
    EXPECT_TRUE(v[3] == 0 || v[3] == 1);
    EXPECT_EQ(v[4], 0);
    EXPECT_TRUE(att.ServerVersion().startsWith(QLatin1String("LI-V3.0"))) << att.ServerVersion().toStdString();
    EXPECT_GE(att.UserNames().size(), 1);
}

// Three connects that fail at different stages, told apart by a fragment of the message: a refused
// login, a file that is not there and a port where no server is expected. The last uses the
// client's "host/port:path" form with port 1.
TEST(FbClientErrors, BadLoginUnknownDatabaseAndDeadServerAreClearAndLeaveNoHandle) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    const QString db = Env("KLR_TEST_FB_DATABASE");
    const struct {
        QByteArray name;
        QString password;
        const char* expect;
    } cases[] = {
        {TcpName(db), QStringLiteral("wrong"), "user name and password"},
        {TcpName(db + QStringLiteral(".missing")), Env("KLR_TEST_FB_PASSWORD"), "I/O error"},
        {"127.0.0.1/1:" + db.toUtf8(), Env("KLR_TEST_FB_PASSWORD"), "Unable to complete network request"},
    };
    for (const auto& c : cases) {
        KFB_Attachment a;
        try {
            a.Attach(c.name, Dpb(c.password));
            ADD_FAILURE() << "attached " << c.name.constData();
        } catch (const EFB_Error& e) {
            EXPECT_NE(e.Message().indexOf(QLatin1String(c.expect)), -1) << e.Message().toStdString();
            EXPECT_NE(e.GdsCode, 0);
        }
        // A failed attach has to leave the object empty, or a later detach would act on an
        // attachment that was never made.
        EXPECT_FALSE(a.Attached());
    }
}

// Writes values at or near the edges of the column types, then a row with nothing but its id, and
// reads both back as text and as typed values.
TEST_F(FbClient, EveryTypeRoundTripsWithNulls) {
    Exec("create table types (id integer, c_small smallint, c_int integer, c_big bigint, c_num numeric(12,2), "
         "c_dec decimal(18,4), c_num4 numeric(4,1), c_float float, c_double double precision, c_date date, c_time time, "
         "c_ts timestamp, c_char char(5), c_varchar varchar(40), c_octets char(4) character set octets, "
         "c_varbin varchar(8) character set octets, c_bool boolean, c_text blob sub_type text, c_bin blob sub_type binary)");
    tr.CommitRetaining();
    KFB_Statement ins;
    ins.Prepare(att, tr, "insert into types values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    ASSERT_EQ(ins.ParamCount(), 19);
    // Exact numerics go in as text, because a double cannot hold the 18 digits of
    // 12345678901234.5678. The bigint is one above the type's minimum, as C++ has no plain literal
    // for the minimum itself. 1858-11-17 is Firebird's day zero, a stored 0 that must not be taken
    // for null. The byte arrays are given their lengths since they contain zero bytes.
    const QVariantList values = {1, -32768, 2147483647, qlonglong(-9223372036854775807LL), QStringLiteral("-1234567890.12"),
                                 QStringLiteral("12345678901234.5678"), QStringLiteral("-999.9"), 1.5, 2.718281828459045,
                                 QDate(1858, 11, 17), QTime(23, 59, 58, 999), QDateTime(QDate(2024, 2, 29), QTime(12, 34, 56, 789)),
                                 QStringLiteral("äb"), QStringLiteral("grüße ünïcødé €"), QByteArray("\x00\x01\xfe\xff", 4),
                                 QByteArray("\x7f\x80", 2), true, QStringLiteral("long text ✓"), QByteArray("\x00\xff\x00", 3)};
    for (int i = 0; i < 19; ++i) ins.SetParam(i, values[i]);
    ins.Execute(tr);
    EXPECT_EQ(ins.RecordsAffected(), 1);
    // Clearing makes the parameters of the prepared statement null again; with the id alone set,
    // the second row has 18 null columns.
    ins.ClearParams();
    ins.SetParam(0, 2);
    ins.Execute(tr);

    KFB_Statement sel;
    sel.Prepare(att, tr, "select * from types order by id");
    sel.Execute(tr);
    ASSERT_TRUE(sel.Fetch());
    // The text forms expected: char(5) is padded by characters and not by UTF-8 bytes, so "äb"
    // gets three blanks; binary columns read as lower-case hex; the double is cut to 15
    // significant digits, so 2.718281828459045 reads 2.71828182845905.
    const char* texts[] = {"1", "-32768", "2147483647", "-9223372036854775807", "-1234567890.12", "12345678901234.5678",
                           "-999.9", "1.5", "2.71828182845905", "1858-11-17", "23:59:58.999", "2024-02-29 12:34:56.789",
                           "äb   ", "grüße ünïcødé €", "0001feff", "7f80", "TRUE", "long text ✓", "00ff00"};
    for (int i = 0; i < 19; ++i) EXPECT_EQ(sel.AsString(i).toStdString(), texts[i]) << "column " << i;
    EXPECT_EQ(sel.Value(2).toInt(), 2147483647);
    EXPECT_EQ(sel.Value(9).toDate(), QDate(1858, 11, 17));
    EXPECT_EQ(sel.Value(11).toDateTime(), values[11].toDateTime());
    EXPECT_EQ(sel.Value(14).toByteArray(), values[14].toByteArray());
    EXPECT_EQ(sel.Value(18).toByteArray(), values[18].toByteArray());
    EXPECT_EQ(sel.Value(16).toBool(), true);
    ASSERT_TRUE(sel.Fetch());
    // Starts at 1 because the id was set. A null reads as empty text and as 0, so IsNull is what
    // tells it from a real empty or zero value.
    for (int i = 1; i < 19; ++i) {
        EXPECT_TRUE(sel.IsNull(i)) << "column " << i;
        EXPECT_EQ(sel.AsString(i), QString());
        EXPECT_EQ(sel.AsInt64(i), 0);
    }
    EXPECT_FALSE(sel.Fetch());
}

// A BLOB segment has a 16-bit length, so ten megabytes must be written and read in many pieces; a
// lost or doubled piece shows in the size or in the comparison.
TEST_F(FbClient, TenMegabyteBlobRoundTripsByteForByte) {
    Exec("create table blobs (id integer, b blob sub_type binary)");
    tr.CommitRetaining();
    QByteArray data(10 * 1024 * 1024, '\0');
    uint32_t x = 12345;
    // A linear congruential generator wrapping at 32 bits, from a fixed seed: the data is the same
    // on each run, and pieces put together in the wrong order would not compare equal, as they
    // would with a constant fill. The top byte is used because the low bits of such a generator
    // repeat after short periods.
    for (char& c : data) { x = x * 1103515245u + 12345u; c = char(x >> 24); }
    KFB_Statement ins;
    ins.Prepare(att, tr, "insert into blobs values (1, ?)");
    ins.SetParam(0, data);
    ins.Execute(tr);
    KFB_Statement sel;
    sel.Prepare(att, tr, "select b from blobs");
    sel.Execute(tr);
    ASSERT_TRUE(sel.Fetch());
    const QByteArray back = sel.BlobBytes(0);
    EXPECT_EQ(back.size(), data.size());
    // Compared as a bool, so that a mismatch does not print ten megabytes.
    EXPECT_TRUE(back == data);
}

// A TCP relay between one client and the test server that counts the client's requests: a
// request is data from the client after the server has answered (or at the start), so a round
// trip counts once however the bytes are split or batched
class RequestCounter {
public:
    // Binding to port 0 makes the kernel choose a free port, which getsockname reads back. The
    // socket listens before the thread starts, so a client may connect as soon as the constructor
    // returns: the connection waits in the backlog until Relay accepts it.
    RequestCounter() {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listen, 1);
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        // The pipe is there to wake the relay's polls, which have no timeout.
        if (pipe(m_stop) != 0) m_stop[0] = m_stop[1] = -1;
        m_thread = std::thread([this] { Relay(); });
    }
    // One byte in the pipe ends Relay whether it waits for a client or for data. The descriptors
    // are closed after the join, because the thread uses them until then.
    ~RequestCounter() {
        if (write(m_stop[1], "x", 1) < 0) {}
        m_thread.join();
        for (int fd : {m_listen, m_stop[0], m_stop[1]}) close(fd);
    }
    int Port() const { return m_port; }
    // Read by the test while the relay thread counts, hence the atomic. A request is counted
    // before it is passed on, so once the client has its answer the count includes it.
    long Requests() const { return m_requests.load(); }

private:
    // Serves one connection: accepts the client, connects onward to the configured server and
    // copies bytes both ways until a side closes, a transfer fails or the stop pipe has data.
    void Relay() {
        pollfd accepting[2] = {{m_listen, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (poll(accepting, 2, -1) <= 0 || (accepting[1].revents & POLLIN)) return;
        const int client = accept(m_listen, nullptr, nullptr);
        const int server = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(Env("KLR_TEST_FB_PORT").toInt()));
        inet_pton(AF_INET, Env("KLR_TEST_FB_HOST").toLatin1().constData(), &a.sin_addr);
        if (connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            // True at the start, so that the client's first bytes count although no answer came
            // before them.
            bool answered = true;
            char buf[65536];
            for (;;) {
                pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
                if (poll(fds, 3, -1) <= 0 || (fds[2].revents & POLLIN)) break;
                bool closed = false;
                for (int k = 0; k < 2 && !closed; ++k) {
                    // A hang-up is handled like data: recv then returns what is left or 0, and 0
                    // ends the relay instead of letting poll report the same hang-up again.
                    if (!(fds[k].revents & (POLLIN | POLLHUP))) continue;
                    const ssize_t n = recv(fds[k].fd, buf, sizeof buf, 0);
                    if (n <= 0) {
                        closed = true;
                        break;
                    }
                    // Counts changes of direction, k being 0 for the client and 1 for the server.
                    // Pieces from client, client, server, client give 2: the second finds answered
                    // already false.
                    if (k == 0 && answered) ++m_requests;
                    answered = k == 1;
                    // send may take fewer bytes than offered, so it goes on from where it stopped.
                    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a
                    // signal that would end the test program.
                    for (ssize_t sent = 0; sent < n;) {
                        const ssize_t w = send(fds[1 - k].fd, buf + sent, size_t(n - sent), MSG_NOSIGNAL);
                        if (w <= 0) {
                            closed = true;
                            break;
                        }
                        sent += w;
                    }
                }
                if (closed) break;
            }
        }
        close(server);
        close(client);
    }

    int m_listen = -1;
    int m_stop[2] = {-1, -1};
    int m_port = 0;
    std::atomic<long> m_requests{0};
    std::thread m_thread;
};

// Every request to the server is a network round trip: a small BLOB value costs the opening and
// one read (the close goes out with the next request), not a length enquiry besides
TEST_F(FbClient, ASmallBlobValueCostsTwoRoundTrips) {
    Exec("create table memos (id integer, m blob sub_type text)");
    tr.CommitRetaining();
    // Row 1 gets an empty BLOB and row i a text with 50 * i filler characters, 3000 for row 60.
    Exec("execute block as declare i integer = 1; begin while (i <= 60) do begin "
         "insert into memos values (:i, iif(:i = 1, '', 'memo ' || :i || ' ' || lpad('', :i * 50, 'x'))); "
         "i = i + 1; end end");
    // Makes the rows visible to the second attachment. The shared transaction is not active
    // afterwards, which TearDown allows for.
    tr.Commit();
    RequestCounter relay;
    KFB_Attachment far;
    far.Attach(QStringLiteral("%1/%2:%3").arg(Env("KLR_TEST_FB_HOST")).arg(relay.Port()).arg(m_file).toUtf8(),
               Dpb(Env("KLR_TEST_FB_PASSWORD")));
    KFB_Transaction ftr;
    ftr.Start(far, ReadCommitted());
    KFB_Statement sel;
    sel.Prepare(far, ftr, "select id, m from memos order by id");
    sel.Execute(ftr);
    long inBlobReads = 0;
    int values = 0;
    while (sel.Fetch()) {
        // Taken around BlobBytes alone, which keeps the requests for fetching rows out of the
        // figure.
        const long before = relay.Requests();
        const QByteArray m = sel.BlobBytes(1);
        inBlobReads += relay.Requests() - before;
        const int id = int(sel.AsInt64(0));
        ASSERT_EQ(m, id == 1 ? QByteArray() : "memo " + QByteArray::number(id) + ' ' + QByteArray(id * 50, 'x')) << id;
        ++values;
    }
    ASSERT_EQ(values, 60);
    // For 60 values the limit is 121 requests: two for a value and one over.
    EXPECT_LE(inBlobReads, 2 * values + 1);
    ftr.Commit();
    far.Detach();
}

TEST_F(FbClient, PlanRowsAffectedAndStatementTypes) {
    Exec("create table r (id integer not null primary key, v integer)");
    tr.CommitRetaining();
    // rdb$relations lists the system tables too, so a new database already has the ids 0 to 9 that
    // the update below changes.
    Exec("insert into r select rdb$relation_id, 0 from rdb$relations");
    KFB_Statement up;
    up.Prepare(att, tr, "update r set v = 1 where id < 10");
    EXPECT_EQ(up.StatementType(), isc_info_sql_stmt_update);
    up.Execute(tr);
    EXPECT_EQ(up.RecordsAffected(), 10);
    KFB_Statement sel;
    sel.Prepare(att, tr, "select * from r where id = 3");
    EXPECT_EQ(sel.StatementType(), isc_info_sql_stmt_select);
    EXPECT_NE(sel.Plan().indexOf(QLatin1String("INDEX")), -1) << sel.Plan().toStdString();
    KFB_Statement ddl;
    // Prepared and not executed: the statement type is known from preparing, and table q is not
    // created.
    ddl.Prepare(att, tr, "create table q (a int)");
    EXPECT_EQ(ddl.StatementType(), isc_info_sql_stmt_ddl);
}

TEST_F(FbClient, UserExceptionNumberAndSqlCode) {
    Exec("create exception e_test 'test exception raised'");
    tr.CommitRetaining();
    KFB_Statement st;
    st.Prepare(att, tr, "execute block as begin exception e_test; end");
    try {
        st.Execute(tr);
        FAIL() << "no exception";
    } catch (const EFB_Error& e) {
        // An exception raised in SQL carries the general SQL code, the engine's isc_except and the
        // number this database gave the exception, which is compared with the system table below.
        EXPECT_EQ(e.SqlCode, -836);
        EXPECT_EQ(e.GdsCode, isc_except);
        EXPECT_GT(e.ExceptionNumber, 0);
        EXPECT_NE(e.Message().indexOf(QLatin1String("test exception raised")), -1) << e.Message().toStdString();
        KFB_Statement id;
        id.Prepare(att, tr, "select rdb$exception_number from rdb$exceptions where rdb$exception_name = 'E_TEST'");
        id.Execute(tr);
        ASSERT_TRUE(id.Fetch());
        EXPECT_EQ(id.AsInt64(0), e.ExceptionNumber);
    }
}

TEST_F(FbClient, CancelFromAnotherThread) {
    KFB_Statement st;
    st.Prepare(att, tr,
               "execute block returns (n bigint) as begin n = 0; while (n < 10000000000) do n = n + 1; suspend; end");
    // The loop runs inside one server call. A cancel that reaches the server before that call
    // runs is lost, and a stream of them breaks the connection: one is sent once the call is
    // under way, then again every half second until the statement has ended
    std::atomic<bool> running{false};
    std::atomic<bool> finished{false};
    // A plain bool is enough: the canceller writes it, and the test reads it after the join.
    bool landed = false;
    std::thread canceller([&] {
        // Watching finished as well lets the thread end when the statement is over before running
        // was noticed.
        if (!klrtest::WaitUntil([&] { return running.load() || finished.load(); }, 60000, 5)) return;
        // running is set just before the call, so the pause gives the server time to get into the
        // loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        klrtest::WaitUntil([&] {
            if (finished.load()) return true;
            if (att.Cancel()) landed = true;
            return false;
        }, 60000, 500);
    });
    try {
        running = true;
        st.Execute(tr);
        // Whether the loop runs in Execute or at the first fetch, its error arrives inside the
        // try.
        while (st.Fetch()) {}
        ADD_FAILURE() << "ran to the end";
    } catch (const EFB_Error& e) {
        EXPECT_EQ(e.GdsCode, isc_cancelled) << e.Message().toStdString();
    }
    // Set before the join, or the canceller would go on until its timeout.
    finished = true;
    canceller.join();
    EXPECT_TRUE(landed);
}

TEST(FbEmbedded, InProcessFileDatabase) {
    klrtest::TempDir dir;
    const QByteArray file = dir.File(QStringLiteral("emb.fdb")).toUtf8();
    {
        KFB_Attachment a;
        a.CreateDatabase("create database '" + file + "' user 'SYSDBA' default character set UTF8", 3);
        a.Detach();
    }
    KFB_Attachment a;
    KFB_ParamBlock dpb(isc_dpb_version1);
    // Engine12 as the one provider keeps the client from looking for a server. A user name without
    // a password will do, since the embedded engine does not check passwords.
    dpb.Text(isc_dpb_user_name, "SYSDBA").Text(isc_dpb_lc_ctype, "UTF8").Text(isc_dpb_config, "Providers=Engine12");
    a.Attach(file, dpb);
    KFB_Transaction t;
    t.Start(a, ReadCommitted());
    KFB_Statement st;
    st.Prepare(a, t, "select mon$remote_protocol, current_user from mon$attachments where mon$attachment_id = current_connection");
    st.Execute(t);
    ASSERT_TRUE(st.Fetch());
    // The protocol is null for an attachment that came over no network, which shows that the
    // engine runs in this process.
    EXPECT_TRUE(st.IsNull(0));
    EXPECT_EQ(st.AsString(1).trimmed(), QStringLiteral("SYSDBA"));
    // Ended from the inside out: the cursor lives in the transaction, and the transaction in the
    // attachment.
    st.CloseCursor();
    t.Commit();
    a.Drop();
}

// The in-process engine for a user who cannot write the shared lock folder: it works with
// FIREBIRD_LOCK naming a folder of the user's own. Run as root, the test starts itself again as
// "nobody" with such a folder; the child does the work.
TEST(FbEmbedded, UnprivilegedUserWithPrivateLockFolder) {
    // The variable marks the child: with it set the test does the database work, without it the
    // test prepares the folder and forks.
    const QByteArray childDir = qgetenv("KLR_FB_UNPRIVILEGED_DIR");
    if (!childDir.isEmpty()) {
        ASSERT_NE(geteuid(), 0u);
        const QByteArray lock = qgetenv("FIREBIRD_LOCK");
        // The lock folder has to lie in the child's own folder, or the test could pass on the
        // shared one.
        ASSERT_TRUE(lock.startsWith(childDir));
        const QByteArray file = childDir + "/unprivileged.fdb";
        {
            KFB_Attachment a;
            a.CreateDatabase("create database '" + file + "' user 'SYSDBA' default character set UTF8", 3);
            a.Detach();
        }
        KFB_Attachment a;
        KFB_ParamBlock dpb(isc_dpb_version1);
        dpb.Text(isc_dpb_user_name, "SYSDBA").Text(isc_dpb_lc_ctype, "UTF8").Text(isc_dpb_config, "Providers=Engine12");
        a.Attach(file, dpb);
        KFB_Transaction t;
        t.Start(a, ReadCommitted());
        KFB_Statement st;
        st.Prepare(a, t, "select mon$remote_protocol from mon$attachments where mon$attachment_id = current_connection");
        st.Execute(t);
        ASSERT_TRUE(st.Fetch());
        EXPECT_TRUE(st.IsNull(0));  // in-process, no server between
        st.CloseCursor();
        t.Commit();
        // Lock files in that folder show that the engine followed FIREBIRD_LOCK.
        EXPECT_FALSE(QDir(QString::fromLocal8Bit(lock)).entryList(QDir::Files).isEmpty());
        a.Drop();
        return;
    }
    if (geteuid() != 0) GTEST_SKIP() << "runs as root, which can start the test as an unprivileged user";
    const passwd* pw = getpwnam("nobody");
    if (!pw) GTEST_SKIP() << "no user \"nobody\"";
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/klr_fb_unprivileged_XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = dir.path().toLocal8Bit();
    // QTemporaryDir makes a folder for its owner alone, so it is handed to the user who must
    // create files in it.
    ASSERT_EQ(chown(path.constData(), pw->pw_uid, pw->pw_gid), 0);
    // readlink writes no terminator; the zeroed buffer and the size less one provide it.
    char exe[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    // Everything the child needs is ready before fork: it only switches user and runs the test
    QByteArray envDir = "KLR_FB_UNPRIVILEGED_DIR=" + path, envLock = "FIREBIRD_LOCK=" + path + "/lock",
               envPath = "PATH=/usr/bin:/bin", envHome = "HOME=" + path,
               filter = "--gtest_filter=FbEmbedded.UnprivilegedUserWithPrivateLockFolder";
    char* args[] = {exe, filter.data(), nullptr};
    // The sanitizers' settings of the run (their suppressions) go to the child too
    std::vector<QByteArray> sanitizers;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(name)) sanitizers.push_back(QByteArray(name) + '=' + qgetenv(name));
    // The child gets this list in place of the parent's environment. It holds bare pointers into
    // the byte arrays above, which therefore must not change before execve.
    std::vector<char*> env{envDir.data(), envLock.data(), envPath.data(), envHome.data()};
    for (QByteArray& s : sanitizers) env.push_back(s.data());
    env.push_back(nullptr);
    const uid_t uid = pw->pw_uid;
    const gid_t gid = pw->pw_gid;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The groups are given up while the process is still root, because after setuid it may no
        // longer change them. _exit keeps the child from running the parent's exit handlers and
        // flushing its buffers a second time.
        if (chdir(path.constData()) != 0 || setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(126);
        execve(exe, args, env.data());
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed (126: could not switch user, 127: could not start)";
    // The child's Drop must have removed the file; this looks before QTemporaryDir clears the
    // folder.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("unprivileged.fdb"))));
}

}  // namespace
