// The Firebird and InterBase libraries loaded as plug-ins through the connectivity factory, against
// the Firebird 3 test server.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>
#include <atomic>
#include <chrono>
#include <thread>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrPasswordForms.h"
#include "KlrTestSupport.h"
#include <ibase.h>
#include "uKLR_DB.h"
#include "uKLR_DataSet.h"

// Drives the connection, transaction, statement, cursor, script, dataset, procedure and monitor
// objects that the KLR_Get functions hand out, with real databases behind them. The fixture gives
// a test a connected database of its own, and Run and Scalar execute one piece of SQL on it, in a
// given transaction or else in the connection's own. Tests about isolation, rollback or a lost
// connection add transactions and connections. Failures are recognised by a fragment of the
// message or by attributes that the connection reads from the exception. A few tests stand outside
// the fixture and use the shared test database or an embedded file.
KLR_FB_TEST_PROGRAM();

namespace {

using klrtest::Env;
using klrtest::Server;

// A database of the test's own, made through CreateDatabase and dropped through DropDatabase
class FbLibrary : public ::testing::Test {
protected:
    // The file name is made from the process id and the test name, so it is unique among tests
    // running at the same time, and a leftover of that name is removed before the database is
    // created.
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::Firebird);
        file = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("lib_%1_%2.fdb")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        QFile::remove(file);
        conn = klrfbtest::NewServerConnection(ctFirebird, file);
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
    }
    // A test has to leave conn connected: otherwise the drop is left out and the check that the
    // file is gone fails. After a skipped SetUp conn is null, and neither step runs.
    void TearDown() override {
        if (conn && conn->GetConnected()) conn->DropDatabase();
        if (conn) {
            EXPECT_FALSE(QFile::exists(file));
        }
    }
    // Without a transaction the work is committed when the statement succeeds: tests create a
    // table in one call, fill it in the next and see the rows from a second connection. With one,
    // the caller decides. The statement object is new on each call, so no parameters or properties
    // carry over, and failures leave as exceptions.
    void Run(const QString& sql, TKLR_Transaction* tr = nullptr) {
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
        if (tr) st->SetTransaction(tr);
        st->GetSQL().SetText(sql);
        st->Execute();
    }
    // Gives the first column of the first row as text. A result without rows gives "<eof>", which
    // tells it from a null, read as empty text. When c names another connection, tr has to belong
    // to that one.
    QString Scalar(const QString& sql, TKLR_Connection* c = nullptr, TKLR_Transaction* tr = nullptr) {
        std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c ? c : conn.get()));
        if (tr) cur->SetTransaction(tr);
        cur->GetSQL().SetText(sql);
        cur->Open();
        return cur->GetEof() ? QStringLiteral("<eof>") : cur->GetFieldAsString(0);
    }

    QString file;
    // Null until SetUp is past its server check, which TearDown relies on.
    std::unique_ptr<TKLR_Connection> conn;
};

TEST_F(FbLibrary, ConnectFillsInformationAndOds) {
    EXPECT_EQ(conn->GetConnectionType(), ctFirebird);
    // The same version appears in two forms: 120 among the parameters, with the digits run
    // together, and 12.0 in the information list.
    EXPECT_EQ(conn->GetParams().Values(QStringLiteral("ODS")), QStringLiteral("120"));
    const KStringList& info = conn->GetConnectionInfo();
    EXPECT_EQ(info.Values(QStringLiteral("ODS_VERSION")), QStringLiteral("12.0"));
    EXPECT_EQ(info.Values(QStringLiteral("PAGE_SIZE")), QStringLiteral("8192"));
    // These figures depend on the server's settings and the file's state, so the test asks for
    // positive numbers and not for exact ones.
    for (const char* key : {"PAGE_BUFFERS", "SIZE_IN_PAGES", "SWEEP_INTERVAL", "DB_ALLOCATION"})
        EXPECT_GT(info.Values(QString::fromLatin1(key)).toLongLong(), 0) << key;
    for (const char* key : {"FORCED_WRITES", "READ_ONLY", "NO_RESERVE"}) {
        const QString v = info.Values(QString::fromLatin1(key));
        EXPECT_TRUE(v == QLatin1String("0") || v == QLatin1String("1")) << key << "=" << v.toStdString();
    }
    EXPECT_EQ(info.Values(QStringLiteral("READ_ONLY")), QStringLiteral("0"));
    EXPECT_TRUE(conn->GetServerVersion().startsWith(QLatin1String("LI-V3.0"))) << conn->GetServerVersion().toStdString();
    EXPECT_EQ(info.Values(QStringLiteral("SERVER_VERSION")), conn->GetServerVersion());
    const QStringList users = conn->GetProperty(QStringLiteral("CONNECTED_USERS")).split(QStringLiteral("\r\n"));
    // The lines after the first are searched for the user, hence at least two are needed: the
    // first line and one name.
    ASSERT_GE(users.size(), 2);
    EXPECT_TRUE(users.mid(1).contains(Env("KLR_TEST_FB_USER")));
    EXPECT_TRUE(conn->SupportsFeature(3));
    EXPECT_FALSE(conn->SupportsFeature(4));
}

TEST(FbLibraryTypes, BothLibrariesServeTheirTypeAndRefuseOtherProtocols) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    for (TKLR_ConnectionType type : {ctFirebird, ctInterBase}) {
        auto c = klrfbtest::NewServerConnection(type, Env("KLR_TEST_FB_DATABASE"));
        EXPECT_EQ(c->GetConnectionType(), type);
        // The connect with the default protocol comes first and succeeds, so the refusals below
        // come from the changed protocol and not from a wrong login or a server that is down.
        c->Connect();
        EXPECT_TRUE(c->GetConnected());
        c->Disconnect();
        EXPECT_FALSE(c->GetConnected());
        for (const char* protocol : {"1", "3"}) {
            c->SetProtocol(QString::fromLatin1(protocol));
            try {
                c->Connect();
                ADD_FAILURE() << "protocol " << protocol << " connected";
            } catch (const std::exception& e) {
                EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QLatin1String("not supported")), -1) << e.what();
            }
            // A refused connect leaves the object disconnected, and the same object is then used
            // for the next protocol.
            EXPECT_FALSE(c->GetConnected());
        }
    }
}

TEST(FbLibraryErrors, WrongPasswordUnknownDatabaseDeadServer) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    // A case spoils one of server, database and password and keeps the other two right, so the
    // expected fragment belongs to that one.
    struct Case {
        QString server, database, password;
        const char* expect;
    } cases[] = {
        {Env("KLR_TEST_FB_HOST"), Env("KLR_TEST_FB_DATABASE"), QStringLiteral("wrong"), "password"},
        {Env("KLR_TEST_FB_HOST"), Env("KLR_TEST_FB_DATABASE") + QStringLiteral(".none"), Env("KLR_TEST_FB_PASSWORD"), "I/O error"},
        {QStringLiteral("127.0.0.1/1"), Env("KLR_TEST_FB_DATABASE"), Env("KLR_TEST_FB_PASSWORD"), "network request"},
    };
    for (const Case& k : cases) {
        auto c = klrfbtest::NewServerConnection(ctFirebird, k.database);
        // The helper has filled in the server and password of the test run; both are replaced
        // here, with the same values where the case does not spoil them.
        c->SetServerName(k.server);
        c->SetPassword(k.password);
        try {
            c->Connect();
            ADD_FAILURE() << "connected";
        } catch (const std::exception& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QLatin1String(k.expect)), -1) << e.what();
        }
        EXPECT_FALSE(c->GetConnected());
    }
}

TEST_F(FbLibrary, IsolationLevelsSeenFromASecondConnection) {
    Run(QStringLiteral("create table iso (id integer)"));
    // A second attachment, because the test is about what one connection sees of another's
    // commits.
    auto other = klrfbtest::NewServerConnection(ctFirebird, file);
    other->Connect();
    std::unique_ptr<TKLR_Transaction> snap(KLR_GetTransaction(other.get(), true));
    snap->SetIsolation({isoSnapshot, 0});
    // A snapshot shows the database as it was when the transaction started, so both readers have
    // to start before the writer commits.
    snap->StartTransaction();
    std::unique_ptr<TKLR_Transaction> rc(KLR_GetTransaction(other.get(), true));
    rc->SetIsolation({isoReadCommitted, 0});
    rc->StartTransaction();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from iso"), other.get(), snap.get()), QStringLiteral("0"));

    std::unique_ptr<TKLR_Transaction> writer(KLR_GetTransaction(conn.get(), true));
    writer->StartTransaction();
    // Starting an active transaction again raises and leaves it as it was: the insert below still
    // runs in it.
    EXPECT_THROW(writer->StartTransaction(), std::exception);
    Run(QStringLiteral("insert into iso values (1)"), writer.get());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from iso"), other.get(), rc.get()), QStringLiteral("0"));  // uncommitted
    writer->Commit();
    EXPECT_FALSE(writer->GetInTransaction());
    // After the commit the read-committed reader goes from 0 to 1, while the snapshot keeps its 0
    // until it ends.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from iso"), other.get(), rc.get()), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from iso"), other.get(), snap.get()), QStringLiteral("0"));
    snap->Commit();
    rc->Commit();
}

TEST_F(FbLibrary, ReadOnlyTransactionRefusesWritesAndStatusChangesAreReported) {
    Run(QStringLiteral("create table ro (id integer)"));
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
    int changes = 0;
    // Hooked up before the start, so that the start is counted too.
    tr->OnStatusChanged = [&](TKLR_Transaction*) { ++changes; };
    tr->SetReadOnly(true);
    tr->StartTransaction();
    EXPECT_THROW(Run(QStringLiteral("insert into ro values (1)"), tr.get()), Exception);
    // The refused insert has not ended the transaction: it still answers a query.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ro"), nullptr, tr.get()), QStringLiteral("0"));
    tr->Rollback();
    // The start and the rollback make the two changes; the failed insert and the query between
    // them report none.
    EXPECT_EQ(changes, 2);
}

TEST_F(FbLibrary, NamedParametersNullsAndRowsAffected) {
    Run(QStringLiteral("create table p (id integer, name varchar(20), note varchar(10) default ':id')"));
    std::unique_ptr<TKLR_Statement> ins(KLR_GetStatement(conn.get()));
    ins->GetSQL().SetText(QStringLiteral("insert into p (id, name) values (:ID, :name) -- :ignored"));
    // A colon opens a parameter outside comments and literals alone, so ":ignored" after the
    // dashes does not count and two are left. Names are reported in upper case and found in
    // either: :name is listed as NAME, and :ID is set below as "id".
    EXPECT_EQ(ins->GetParamCount(), 2);
    EXPECT_EQ(ins->GetParamName(1), QStringLiteral("NAME"));
    EXPECT_EQ(ins->GetStatementType(), stInsert);
    for (int i = 1; i <= 3; ++i) {
        ins->SetParamAsVariantByName(QStringLiteral("id"), i);
        // The second row's name is set to null by position, the others by name, to run both ways
        // on one statement object.
        if (i == 2) ins->SetParamNull(1); else ins->SetParamAsStringByName(QStringLiteral("NAME"), QStringLiteral("n%1").arg(i));
        ins->Execute();
        EXPECT_EQ(ins->GetRowsAffected(), 1);
    }
    std::unique_ptr<TKLR_Statement> up(KLR_GetStatement(conn.get()));
    up->GetSQL().SetText(QStringLiteral("update p set name = 'x' where id >= :lo"));
    up->SetParamAsInteger(0, 2);
    up->Execute();
    // Rows 2 and 3 have ids from 2 up. Row 2's null name does not matter, as the condition looks
    // at the id.
    EXPECT_EQ(up->GetRowsAffected(), 2);

    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(conn.get()));
    cur->GetSQL().SetText(QStringLiteral("select id, name, note, cast(null as integer) as nothing from p where id = :id"));
    cur->SetParamAsVariantByName(QStringLiteral("ID"), 2);
    cur->Open();
    ASSERT_FALSE(cur->GetEof());
    // The column default given in the create table came through with its colon, so the literal
    // there was not taken for a parameter.
    EXPECT_EQ(cur->GetFieldAsStringByName(QStringLiteral("NOTE")), QStringLiteral(":id"));
    EXPECT_TRUE(cur->FieldIsNullByName(QStringLiteral("NOTHING")));
    // A null reads as empty text and as 0, so the null test above is what tells it from a real
    // value.
    EXPECT_EQ(cur->GetFieldAsStringByName(QStringLiteral("NOTHING")), QString());
    EXPECT_EQ(cur->GetFieldAsIntegerByName(QStringLiteral("NOTHING")), 0);
    // For a query this is the number of rows it returned.
    EXPECT_EQ(cur->GetRowsAffected(), 1);
    cur->Next();
    EXPECT_TRUE(cur->GetEof());
}

TEST_F(FbLibrary, PlanStatisticsAndFieldTypes) {
    Run(QStringLiteral("create table s (id integer not null primary key, n numeric(12,2), t timestamp, m blob sub_type text, "
                       "b blob sub_type binary, c char(3), v varchar(5), f double precision, big bigint, ok boolean)"));
    Run(QStringLiteral("insert into s values (1, 12.5, '2024-01-02 03:04:05', 'memo', null, 'ab', 'xy', 1.25, 5, true)"));
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(conn.get()));
    cur->GetSQL().SetText(QStringLiteral("select * from s where id = 1"));
    // Prepared on its own so that the plan can be read before the query runs; the primary key lets
    // the optimizer use an index, which the plan then mentions.
    cur->Prepare();
    EXPECT_NE(cur->GetPlan().indexOf(QLatin1String("INDEX")), -1) << cur->GetPlan().toStdString();
    cur->Open();
    // In column order. Numeric with a scale maps to ftBCD, bigint to ftLargeint, a text BLOB to
    // ftMemo and a binary one to ftBlob, and char is told from varchar by ftFixedChar.
    const TFieldType expected[] = {ftInteger, ftBCD, ftDateTime, ftMemo, ftBlob, ftFixedChar, ftString, ftFloat, ftLargeint, ftBoolean};
    ASSERT_EQ(cur->GetFieldCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(cur->GetFieldType(i), expected[i]) << i;
    // The column's scale decides the text, so 12.5 reads 12.50. In the same way char(3) gives "ab"
    // with a blank after it.
    EXPECT_EQ(cur->GetFieldAsString(1), QStringLiteral("12.50"));
    EXPECT_EQ(cur->GetFieldAsString(3), QStringLiteral("memo"));
    EXPECT_EQ(cur->GetFieldAsString(5), QStringLiteral("ab "));
    EXPECT_EQ(cur->GetFieldAsDateTime(2), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    EXPECT_TRUE(cur->GetFieldAsBoolean(9));
    EXPECT_TRUE(cur->FieldIsBlob(QStringLiteral("M")));
    EXPECT_FALSE(cur->FieldIsBlob(QStringLiteral("V")));
    // asked for nothing: a run reads no counters, and the text shows no rows per table
    const QString none = cur->Statistics();
    EXPECT_EQ(none.indexOf(QLatin1String("ROWS.")), -1) << none.toStdString();
    EXPECT_NE(none.indexOf(QLatin1String("MEM.CURRENT=")), -1);
    cur->Close();
    // Set while the cursor is closed, so that the next Open is a run that counts from its start.
    cur->SetProperty(QStringLiteral("STATISTICS"), QStringLiteral("1"));
    cur->Open();
    const QString stats = cur->Statistics();
    // One row of S, read through the index of its key.
    EXPECT_NE(stats.indexOf(QLatin1String("ROWS.INDEXED.S=1")), -1) << stats.toStdString();
    EXPECT_NE(stats.indexOf(QLatin1String("MEM.CURRENT=")), -1);
}

TEST_F(FbLibrary, StatisticsCountInsertsUpdatesAndReadsOnlyWhenAsked) {
    Run(QStringLiteral("create table st (id integer not null primary key, v integer)"));
    // rdb$relations gives a fair number of rows with ids from 0 up, which leaves -1 free for the
    // cases below.
    Run(QStringLiteral("insert into st select rdb$relation_id, 0 from rdb$relations"));
    // How many relations a new database has depends on the server, so the number is read back and
    // used as the expected count.
    const int tables = Scalar(QStringLiteral("select count(*) from st")).toInt();
    // The cases depend on their order: the first inserts the row -1, the second leaves it out
    // through id >= 0, the third updates it by its key and the fourth deletes it.
    struct Case {
        const char* Sql;
        const char* Expected;  // one line of Statistics (the count filled in)
        int Count;             // also the rows affected
    } cases[] = {
        {"insert into st values (-1, 1)", "ROWS.INSERT.ST=%1", 1},
        {"update st set v = 2 where id >= 0", "ROWS.UPDATE.ST=%1", tables},
        {"update st set v = 3 where id = -1", "ROWS.INDEXED.ST=%1", 1},
        {"delete from st where id = -1", "ROWS.DELETE.ST=%1", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Sql);
        std::unique_ptr<TKLR_Statement> asked(KLR_GetStatement(conn.get()));
        asked->SetProperty(QStringLiteral("STATISTICS"), QStringLiteral("1"));
        asked->GetSQL().SetText(QString::fromLatin1(k.Sql));
        asked->Execute();
        const QString stats = asked->Statistics();
        // The text is split into lines and a whole line has to match, so ROWS.INSERT.ST=10 would
        // not pass for ROWS.INSERT.ST=1.
        EXPECT_TRUE(stats.split(QStringLiteral("\r\n")).contains(QString::fromLatin1(k.Expected).arg(k.Count))) << stats.toStdString();
        EXPECT_EQ(asked->GetRowsAffected(), k.Count);
    }
    // the same statement not asking: nothing per table; the rows affected are still right,
    // asked once per run however often they are read
    std::unique_ptr<TKLR_Statement> quiet(KLR_GetStatement(conn.get()));
    quiet->GetSQL().SetText(QStringLiteral("update st set v = v + 1 where id >= 0"));
    quiet->Execute();
    EXPECT_EQ(quiet->Statistics().indexOf(QLatin1String("ROWS.")), -1);
    EXPECT_EQ(quiet->GetRowsAffected(), tables);
    EXPECT_EQ(quiet->GetRowsAffected(), tables);
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
    // The same statement object goes on with another transaction and another text. Its three runs
    // must answer 1, 0 and 1, so a count kept from the run before would show.
    quiet->SetTransaction(tr.get());
    quiet->GetSQL().SetText(QStringLiteral("update st set v = 0 where id = :id"));
    for (int i = 0; i < 3; ++i) {
        quiet->SetParamAsInteger(0, i == 1 ? -5 : 1);  // -5 matches nothing
        quiet->Execute();
        EXPECT_EQ(quiet->GetRowsAffected(), i == 1 ? 0 : 1) << i;
    }
    tr->Commit();
}

TEST_F(FbLibrary, KilledAttachmentIsAnErrorAndGetConnectedTurnsFalse) {
    // The killer has a connection of its own, since the one it ends must be conn's.
    auto killer = klrfbtest::NewServerConnection(ctFirebird, file);
    killer->Connect();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The server's number for this attachment, asked in each round because a reconnect gives
        // another.
        const QString id = Scalar(QStringLiteral("select current_connection from rdb$database"));
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
        tr->StartTransaction();
        std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(conn.get()));
        cur->SetTransaction(tr.get());
        cur->GetSQL().SetText(QStringLiteral("select rdb$relation_name from rdb$relations"));
        // An open cursor in an active transaction, so that the loss catches live objects and not
        // just an idle connection.
        cur->Open();
        // in a transaction of its own: the monitoring tables are a snapshot per transaction
        std::unique_ptr<TKLR_Transaction> ktr(KLR_GetTransaction(killer.get(), true));
        std::unique_ptr<TKLR_Statement> kill(KLR_GetStatement(killer.get()));
        kill->SetTransaction(ktr.get());
        // Firebird ends an attachment whose row is deleted from mon$attachments.
        kill->GetSQL().SetText(QStringLiteral("delete from mon$attachments where mon$attachment_id = ") + id);
        kill->Execute();
        EXPECT_EQ(kill->GetRowsAffected(), 1);
        ktr->Commit();
        EXPECT_TRUE(conn->GetConnected());  // nothing has noticed yet
        // The first call that needs the server discovers the loss, and GetConnected is false from
        // then on. A further statement raises as well and does not reconnect by itself.
        EXPECT_THROW(Scalar(QStringLiteral("select 1 from rdb$database"), nullptr, tr.get()), std::exception);
        EXPECT_FALSE(conn->GetConnected());
        EXPECT_THROW(Run(QStringLiteral("select 1 from rdb$database")), std::exception);
        EXPECT_FALSE(conn->GetConnected());
        if (round == 0) {
            // freeing in the order of a window closing: cursor, transaction, then disconnect
            cur.reset();
            tr.reset();
            conn->Disconnect();
        } else {
            // the connection reconnects first; the old objects are freed after it
            conn->Connect();
            // Both still belong to the attachment that is gone, and freeing them must leave the
            // new one alone, as the query at the end of the round shows.
            cur.reset();
            tr.reset();
        }
        // The first round arrives here disconnected, the second already connected.
        if (!conn->GetConnected()) conn->Connect();
        EXPECT_TRUE(conn->GetConnected());
        EXPECT_EQ(Scalar(QStringLiteral("select 5 from rdb$database")), QStringLiteral("5"));
    }
    killer->Disconnect();
}

TEST_F(FbLibrary, CancelALongStatementFromAnotherThread) {
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(conn.get()));
    cur->GetSQL().SetText(QStringLiteral(
        "execute block returns (n bigint) as begin n = 0; while (n < 10000000000) do n = n + 1; suspend; end"));
    // Preparing first leaves the long run itself to Open, so the pause in the canceller is
    // measured against that.
    cur->Prepare();
    EXPECT_TRUE(cur->CanCancel());
    // CancelStatement answers false until the statement runs; a cancel that reaches the server
    // before the statement's one long call is lost, and a stream of them breaks the connection:
    // it is asked once the call is under way, then every half second until the statement ended
    std::atomic<bool> running{false};
    // Ends both waits of the canceller, also when the statement is over before the thread has seen
    // running.
    std::atomic<bool> finished{false};
    bool landed = false;
    // Calls CancelStatement on cur while the main thread is held inside Open. The thread is joined
    // before cur goes out of scope.
    std::thread t([&] {
        if (!klrtest::WaitUntil([&] { return running.load() || finished.load(); }, 60000, 5)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        klrtest::WaitUntil([&] {
            if (finished.load()) return true;
            // Remembers one success, since the loop keeps asking and a later call may answer
            // false. Returning false keeps WaitUntil going until finished is set.
            if (cur->CancelStatement()) landed = true;
            return false;
        }, 60000, 500);
    });
    try {
        running = true;
        cur->Open();
        ADD_FAILURE() << "ran to the end";
    } catch (const Exception& e) {
        // The engine's code is read through the connection as a named attribute, in text form, so
        // a caller can ask for it without knowing Firebird's own error class.
        EXPECT_EQ(conn->GetExceptionAttribute(e, QStringLiteral("GDSCODE")), QString::number(isc_cancelled));
    }
    // Comes before the join, which would otherwise wait for the canceller's timeout.
    finished = true;
    t.join();
    EXPECT_TRUE(landed);
    EXPECT_EQ(Scalar(QStringLiteral("select 1 from rdb$database")), QStringLiteral("1"));  // still usable
}

TEST_F(FbLibrary, UserExceptionNumberAttribute) {
    Run(QStringLiteral("create exception e_lib 'library exception'"));
    // Looked up before the failure, from the system table, where a name written without quotes is
    // stored in upper case.
    const QString number = Scalar(QStringLiteral("select rdb$exception_number from rdb$exceptions where rdb$exception_name = 'E_LIB'"));
    try {
        Run(QStringLiteral("execute block as begin exception e_lib; end"));
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        // Attributes are text, so the number is compared with the text that Scalar returned and
        // the SQL code with a string.
        EXPECT_EQ(conn->GetExceptionAttribute(e, QStringLiteral("EXCEPTION_NUMBER")), number);
        EXPECT_EQ(conn->GetExceptionAttribute(e, QStringLiteral("SQLCODE")), QStringLiteral("-836"));
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QLatin1String("library exception")), -1);
    }
}

TEST_F(FbLibrary, ScriptWithSetTermCommentsAndAFailureThatGoesOn) {
    std::unique_ptr<TKLR_Script> script(KLR_GetScript(conn.get()));
    ASSERT_TRUE(script);
    // Semicolons stand in two places where they end nothing: inside the literal 'a;b', which the
    // reader has to tell by its quotes, and inside the procedure body, for which SET TERM makes ^
    // the terminator until it is set back.
    script->GetScript().SetText(QStringLiteral(
        "/* setup */ create table sc (id integer, s varchar(20));\n"
        "insert into sc values (1, 'a;b');\n"
        "insert into nowhere values (1);\n"
        "set term ^ ;\n"
        "create procedure sp returns (n integer) as begin select count(*) from sc into :n; suspend; end^\n"
        "set term ; ^\n"
        "-- skipped by the handler\n"
        "insert into sc values (99, 'skip');\n"
        "insert into sc values (2, 'grüße');\n"));
    QStringList seen;
    int errors = 0;
    // Called before a statement is run, with the text it is about to send; setting skip keeps that
    // statement from the server.
    script->OnStatement = [&](TKLR_Script*, QString& sql, bool& skip) {
        seen << sql;
        if (sql.contains(QLatin1String("99"))) skip = true;
    };
    // Gets the server's messages and the statement's own text. The value left in raise decides
    // whether the script stops, so clearing it lets the statements after the failed one run.
    script->OnError = [&](TKLR_Script*, int code, int sqlCode, const KStringList& messages, const KStringList& sql, bool& raise) {
        ++errors;
        EXPECT_EQ(sqlCode, -204);
        EXPECT_NE(messages.Text().indexOf(QLatin1String("NOWHERE")), -1);
        EXPECT_NE(sql.Text().indexOf(QLatin1String("nowhere")), -1);
        raise = false;  // go on
    };
    script->Execute();
    EXPECT_EQ(errors, 1);
    // Six and not eight: the two SET TERM commands belong to the script reader and are not handed
    // to the handler. The skipped insert counts, because the handler saw it before skipping it.
    EXPECT_EQ(seen.size(), 6);
    // The procedure counts the rows 1 and 2. The skipped insert and the failed one left nothing in
    // the table.
    EXPECT_EQ(Scalar(QStringLiteral("select n from sp")), QStringLiteral("2"));
    EXPECT_EQ(Scalar(QStringLiteral("select s from sc where id = 2")), QStringLiteral("grüße"));

    // Without a handler clearing the flag the failure stops the script
    script->OnError = nullptr;
    script->GetScript().SetText(QStringLiteral("insert into nowhere values (1);\ninsert into sc values (3, 'c');"));
    EXPECT_THROW(script->Execute(), Exception);
    // The insert after the failing statement was not reached.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from sc where id = 3")), QStringLiteral("0"));
}

TEST_F(FbLibrary, ScriptWithAutoDDLOffLeavesDefinitionsToTheBoundTransaction) {
    Run(QStringLiteral("create table ad (id integer)"));
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
    std::unique_ptr<TKLR_Script> script(KLR_GetScript(conn.get()));
    // Binds the script to a transaction that the test starts and ends, so a rollback shows which
    // statements the script left in it.
    script->SetTransaction(tr.get());
    // Counts in a transaction of its own, so it sees what was committed, and ends that transaction
    // if the query left it open. The names are in upper case because the script writes them
    // without quotes.
    auto grants = [&] {
        std::unique_ptr<TKLR_Transaction> check(KLR_GetTransaction(conn.get(), true));
        const QString n = Scalar(QStringLiteral("select count(*) from rdb$user_privileges where rdb$relation_name = 'AD' and rdb$user = 'SOMEONE'"),
                                 nullptr, check.get());
        if (check->GetInTransaction()) check->Commit();
        return n;
    };
    // Off: a grant and a failing grant roll back whole
    script->SetProperty(QStringLiteral("AUTODDL"), QStringLiteral("0"));
    tr->StartTransaction();
    // The first grant is valid and the second fails on an unknown table. What the rollback makes
    // of the first tells in which transaction it ran.
    script->GetScript().SetText(QStringLiteral("grant select on ad to someone;\ngrant select on nowhere to someone;\n"));
    EXPECT_THROW(script->Execute(), Exception);
    tr->Rollback();
    EXPECT_EQ(grants(), QStringLiteral("0"));
    // On (the default for scripts): each definition is committed as it runs
    script->SetProperty(QStringLiteral("AUTODDL"), QStringLiteral("1"));
    tr->StartTransaction();
    // The same text runs a second time. The first grant is committed by the time the second fails,
    // so the rollback no longer reaches it and the count is 1.
    EXPECT_THROW(script->Execute(), Exception);
    tr->Rollback();
    EXPECT_EQ(grants(), QStringLiteral("1"));
}

// A script's own SET AUTODDL decides from there on, over the property; a bound transaction in
// autocommit mode commits every statement whatever the setting
TEST_F(FbLibrary, ScriptsOwnSetAutoDDLAndAnAutocommitTransactionDecideWhatRollbackUndoes) {
    // The outcome of a case is kept: whether the first table is still there after the second
    // statement has failed and the transaction was rolled back. The case that switches off and on
    // again shows that the latest SET AUTODDL counts.
    const struct {
        const char* name;
        const char* property;
        const char* script;
        bool autoCommit;
        bool kept;
    } cases[] = {
        {"property on, script off", "1", "SET AUTODDL OFF;\n", false, false},
        {"property off, script on", "0", "set autoddl on;\n", false, true},
        {"property on, script off, back on", "1", "SET AUTODDL OFF;\nSET AUTODDL ON;\n", false, true},
        {"property off, autocommit", "0", "", true, true},
        {"script off, autocommit", "1", "SET AUTODDL OFF;\n", true, true},
    };
    std::unique_ptr<TKLR_Script> script(KLR_GetScript(conn.get()));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case, SAD_1 to SAD_5, so that a table kept by one case cannot turn
        // up in the count of the next.
        const QString made = QStringLiteral("SAD_%1").arg(++n);
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
        // Set before the transaction starts, so that it holds for the script's first statement.
        tr->SetAutoCommit(c.autoCommit);
        script->SetTransaction(tr.get());
        script->SetProperty(QStringLiteral("AUTODDL"), QString::fromLatin1(c.property));
        tr->StartTransaction();
        // The script ends in a table with an unknown column type, so it fails after its first
        // definition has run and leaves that one for the rollback to undo or not.
        script->GetScript().SetText(QString::fromLatin1(c.script) +
                                    QStringLiteral("create table %1 (id integer);\ncreate table %1_B (id no_such_type);\n").arg(made));
        EXPECT_THROW(script->Execute(), Exception);
        // Asked first, because the script's own commits may have left no transaction open.
        if (tr->GetInTransaction()) tr->Rollback();
        // The script object lives through the loop while tr ends with this round, so it has to be
        // unbound before the next round binds another.
        script->SetTransaction(nullptr);
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = '%1'").arg(made)),
                  c.kept ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Anything but ON or OFF is an error of that statement
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
    script->SetTransaction(tr.get());
    tr->StartTransaction();
    script->GetScript().SetText(QStringLiteral("SET AUTODDL MAYBE;\n"));
    // The command is refused when the script runs; setting the text raised nothing.
    EXPECT_THROW(script->Execute(), Exception);
    tr->Rollback();
}

// The client's own commands (SET AUTODDL, SET NAMES, SET SQL DIALECT, SET ECHO) are known after
// the comments before them: none reaches the server, SET AUTODDL takes effect, and the script
// stops only at its failing statement
TEST_F(FbLibrary, ClientCommandsAfterCommentsStayWithTheClient) {
    // The fourth case uses SET AUTODDL without a value, which switches to the other state: off by
    // the first command, on again by the second, so its table is kept. The last three commands do
    // not touch the setting and leave it on.
    const struct {
        const char* name;
        const char* script;
        bool kept;  // the definition after the command outlives the rollback
    } cases[] = {
        {"line comment, SET AUTODDL OFF", "-- from here on\nSET AUTODDL OFF;\n", false},
        {"block comment, SET AUTODDL OFF", "/* from here on */ SET AUTODDL OFF;\n", false},
        {"block comment over lines, set autoddl off", "/* from\n   here on */\nset autoddl off;\n", false},
        {"comment before SET AUTODDL alone", "SET AUTODDL OFF;\n-- and back\nSET AUTODDL;\n", true},
        {"line comment, SET NAMES", "-- the client's character set\nSET NAMES UTF8;\n", true},
        {"block comment, SET SQL DIALECT", "/* dialect */\nSET SQL DIALECT 3;\n", true},
        {"several comments, SET ECHO", "-- one\n/* two */ -- three\n  SET ECHO ON;\n", true},
    };
    std::unique_ptr<TKLR_Script> script(KLR_GetScript(conn.get()));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString made = QStringLiteral("SCC_%1").arg(++n);
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
        script->SetTransaction(tr.get());
        // On for each case, so a table that is rolled back shows that the SET AUTODDL OFF behind
        // the comment was understood. A command that went to the server would fail there, and the
        // checks on the message would show it.
        script->SetProperty(QStringLiteral("AUTODDL"), QStringLiteral("1"));
        tr->StartTransaction();
        const QString prefix = QString::fromLatin1(c.script);
        script->GetScript().SetText(prefix +
                                    QStringLiteral("create table %1 (id integer);\ncreate table %1_B (id no_such_type);\n").arg(made));
        // Holds the message beyond the catch, so that it can be checked after the transaction is
        // closed and the script unbound.
        QString error;
        try {
            script->Execute();
        } catch (const Exception& e) {
            error = e.Message();
        }
        if (tr->GetInTransaction()) tr->Rollback();
        script->SetTransaction(nullptr);
        // The failure is the last statement's, on its line
        EXPECT_TRUE(error.contains(QLatin1String("NO_SUCH_TYPE"), Qt::CaseInsensitive)) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("At line %1 of the script").arg(prefix.count(QLatin1Char('\n')) + 2)))
            << error.toStdString();
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = '%1'").arg(made)),
                  c.kept ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // After a comment too, SET AUTODDL takes only ON or OFF
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
    script->SetTransaction(tr.get());
    tr->StartTransaction();
    script->GetScript().SetText(QStringLiteral("/* c */ SET AUTODDL MAYBE;\n"));
    try {
        script->Execute();
        ADD_FAILURE() << "SET AUTODDL MAYBE ran";
    } catch (const Exception& e) {
        // The wording is checked here, because a refusal by the server would raise as well; this
        // text shows that the client read the command itself, in spite of the comment.
        EXPECT_TRUE(e.Message().contains(QLatin1String("SET AUTODDL takes ON or OFF"))) << e.Message().toStdString();
    }
    tr->Rollback();
}

TEST_F(FbLibrary, MonitorSeesStatementsWithPasswordsMasked) {
    // Created for a connection type and not for a connection: it hears conn and, further down,
    // creator too.
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctFirebird));
    ASSERT_TRUE(monitor);
    QStringList items;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) { items << item; };
    Run(QStringLiteral("create table mon (id integer)"));
    Scalar(QStringLiteral("select count(*) from mon"));
    KStringList params;
    const QString other = file + QStringLiteral(".other.fdb");
    // The statement carries the run's real password in plain text, which gives the monitor
    // something to mask.
    params.Add(QStringLiteral("create database '%1/%2:%3' user '%4' password '%5'")
                   .arg(Env("KLR_TEST_FB_HOST"), Env("KLR_TEST_FB_PORT"), other, Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD")));
    auto creator = klrfbtest::NewServerConnection(ctFirebird, other);
    // CreateDatabase takes its statement from the connection's parameters.
    creator->SetParams(params);
    creator->CreateDatabase();
    creator->Connect();
    creator->DropDatabase();
    bool sawCreate = false, sawSelect = false;
    for (const QString& item : items) {
        const QStringList lines = item.split(QStringLiteral("\r\n"));
        // An item has five lines before the SQL, the first with the time. The SQL may have several
        // lines itself, so the lines from the sixth on are joined again.
        ASSERT_GE(lines.size(), 6);
        EXPECT_TRUE(lines[0].startsWith(QLatin1String("Time: ")));
        const QString sql = lines.mid(5).join(QLatin1Char('\n'));
        // The whole item is searched and not just its SQL, so a password in the lines above would
        // be found too.
        EXPECT_EQ(item.indexOf(Env("KLR_TEST_FB_PASSWORD")), -1) << item.toStdString();
        if (sql.contains(QLatin1String("create table mon"))) sawCreate = true;
        if (sql.contains(QLatin1String("select count(*) from mon"))) sawSelect = true;
    }
    // Without these two checks an empty list of items would pass the loop.
    EXPECT_TRUE(sawCreate);
    EXPECT_TRUE(sawSelect);
    // Another type's monitor hears nothing of these
    std::unique_ptr<TKLR_SQLMonitor> ib(KLR_GetSQLMonitor(ctInterBase));
    int ibItems = 0;
    ib->OnOutputItem = [&](TKLR_SQLMonitor*, const QString&) { ++ibItems; };
    // A statement on the Firebird connection, made while the InterBase monitor is listening.
    Scalar(QStringLiteral("select 1 from rdb$database"));
    EXPECT_EQ(ibItems, 0);
}

// Every way a statement can carry a password reaches the server output and the monitor masked,
// run as a statement and as a script; the server takes each form (the user's password changes)
TEST_F(FbLibrary, EachPasswordFormIsMaskedInServerOutputAndTheMonitor) {
    const QString user = klrtest::PasswordFormUser();
    klrfbtest::Execute(conn.get(), QStringLiteral("create user %1 password 'Init0pw'").arg(user));
    // Firebird keeps users outside the test's database, so dropping the file would leave this one
    // on the server. The destructor drops it however the test ends and swallows errors, because an
    // exception must not leave a destructor. It needs conn still connected, which holds since
    // TearDown runs after the test body's locals are gone.
    struct Dropper {
        TKLR_Connection* c;
        QString user;
        ~Dropper() {
            try {
                klrfbtest::Execute(c, QStringLiteral("drop user %1").arg(user));
            } catch (const std::exception&) {
            }
        }
    } dropper{conn.get(), user};
    // Double quotes make a string only in a dialect 1 database
    const QString file1 = file + QStringLiteral(".d1.fdb");
    auto dialect1 = klrfbtest::NewServerConnection(ctFirebird, file1);
    // Set before the database is made, because a database keeps the dialect it was created with.
    dialect1->SetSQLDialect(1);
    klrfbtest::CreateDatabaseAndConnect(dialect1.get(), file1);
    // Collects the server output and ignores other events. Objects of it live on the stack and are
    // registered by pointer, so they have to be unregistered before they go out of scope.
    struct Listener : TNonCountedObject, IKLR_ConnectionListener {
        QStringList lines;
        void KLR_ConnectionEvent(IKLR_ConnectionEvent* e) override {
            if (e->GetEventType() == cetServerOutput) lines << e->GetEventText();
        }
    };
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctFirebird));
    QStringList items;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) { items << item; };
    // Runs on through both loops, so the statement and the script run of one form ask for
    // different secrets.
    int index = 0;
    for (const klrtest::TPasswordForm& form : klrtest::kPasswordForms) {
        for (const bool asScript : {false, true}) {
            SCOPED_TRACE(std::string(form.name) + (asScript ? " (script)" : " (statement)"));
            const QString secret = klrtest::PasswordFormSecret(index++);
            const QString sql = QString::fromLatin1(form.sql).arg(user, secret);
            // Forms marked for dialect 1 go to the second database, the others to the fixture's.
            TKLR_Connection* c = form.dialect == 1 ? dialect1.get() : conn.get();
            Listener listener;
            // Items of the run before would otherwise satisfy the check that this run was
            // monitored.
            items.clear();
            c->RegisterListener(&listener);
            // A transaction for this run alone: the server applies a change of a user at commit,
            // and a refused form is rolled back without touching the next.
            std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
            t->StartTransaction();
            try {
                if (asScript) {
                    std::unique_ptr<TKLR_Script> script(KLR_GetScript(c));
                    script->SetTransaction(t.get());
                    script->SetServerOutputToConnection(true);
                    // A script needs its statement terminated, so the semicolon is added here; the
                    // statement run below sends the text without one.
                    script->GetScript().SetText(sql + u';');
                    script->Execute();
                } else {
                    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
                    st->SetTransaction(t.get());
                    st->SetServerOutputToConnection(true);
                    st->GetSQL().SetText(sql);
                    st->Execute();
                }
                t->Commit();
            } catch (const Exception& e) {
                // A refusal counts as a failure, because a form that the server does not take
                // would say nothing about statements that really carry a password.
                ADD_FAILURE() << "the server refused the form: " << e.Message().toStdString();
                t->Rollback();
            }
            // The listener is about to go out of scope, while the connection lives on into the
            // next round.
            c->UnregisterListener(&listener);
            const QString output = listener.lines.join(u'\n');
            EXPECT_TRUE(output.startsWith(QLatin1String("> alter user"))) << output.toStdString();
            // The asterisks have to be there as well: output that lost the password together with
            // its line would pass the next check alone.
            EXPECT_TRUE(output.contains(QLatin1String("********"))) << output.toStdString();
            EXPECT_FALSE(output.contains(secret)) << output.toStdString();
            bool monitored = false;
            for (const QString& item : items) {
                monitored = monitored || item.contains(QLatin1String("alter user"));
                EXPECT_FALSE(item.contains(secret)) << item.toStdString();
            }
            // The loop passes when there are no items at all, so the statement must have been seen
            // at least once.
            EXPECT_TRUE(monitored) << items.join(u'|').toStdString();
        }
    }
    // The fixture drops its own file; this second database is the test's to remove.
    dialect1->DropDatabase();
}

// A script statement the server refuses reaches the error handler with its password masked,
// as the server output shows it
TEST_F(FbLibrary, AFailingScriptStatementReachesTheErrorHandlerWithItsPasswordMasked) {
    const QString secret = klrtest::PasswordFormSecret(99);
    const QString user = klrtest::PasswordFormUser();
    // Listens next to the error handler, so the text shown as server output can be searched for
    // the secret along with what the handler was given.
    struct Listener : TNonCountedObject, IKLR_ConnectionListener {
        QStringList lines;
        void KLR_ConnectionEvent(IKLR_ConnectionEvent* e) override {
            if (e->GetEventType() == cetServerOutput) lines << e->GetEventText();
        }
    } listener;
    std::unique_ptr<TKLR_Script> script(KLR_GetScript(conn.get()));
    script->SetServerOutputToConnection(true);
    // A comment and a line break stand between the keyword and its literal, and the masking has to
    // see past both. The stray word after the literal makes the server refuse the statement, so no
    // user is created that would have to be dropped.
    script->GetScript().SetText(QStringLiteral("create user %1 password /* c */\n'%2' garbage;").arg(user, secret));
    QStringList handed;
    script->OnError = [&](TKLR_Script*, int, int sqlCode, const KStringList& messages, const KStringList& sql, bool& raise) {
        EXPECT_EQ(sqlCode, -104);
        // Gathers the messages and the statement's lines in one list, because the password could
        // show up in either.
        handed << messages.Lines() << sql.Lines();
        raise = false;
    };
    conn->RegisterListener(&listener);
    script->Execute();
    conn->UnregisterListener(&listener);
    // The literal starts the statement's second line, so that line reaches the handler as the
    // masked literal with the stray word behind it.
    EXPECT_TRUE(handed.contains(QStringLiteral("'********' garbage"))) << handed.join(u'|').toStdString();
    // No line of the statement consists of this word alone, so the entry comes from the server's
    // message, which names the token it stopped at.
    EXPECT_TRUE(handed.contains(QStringLiteral("garbage"))) << handed.join(u'|').toStdString();
    for (const QString& s : handed + listener.lines) EXPECT_FALSE(s.contains(secret)) << s.toStdString();
}

TEST_F(FbLibrary, ServerOutputReportsStatementAndRowCount) {
    Run(QStringLiteral("create table so (id integer)"));
    struct Listener : TNonCountedObject, IKLR_ConnectionListener {
        QStringList lines;
        void KLR_ConnectionEvent(IKLR_ConnectionEvent* e) override {
            if (e->GetEventType() == cetServerOutput) lines << e->GetEventText();
        }
    } listener;
    conn->RegisterListener(&listener);
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
    // Sends this statement's output to the connection, which passes it to the registered listener.
    st->SetServerOutputToConnection(true);
    st->GetSQL().SetText(QStringLiteral("insert into so\nselect 1 from rdb$database"));
    st->Execute();
    conn->UnregisterListener(&listener);
    // The whole list is compared, so extra output would fail as well: the two lines of SQL come
    // back as two lines with "> ", followed by one "< " line for the count.
    EXPECT_EQ(listener.lines, (QStringList{QStringLiteral("> insert into so"), QStringLiteral("> select 1 from rdb$database"),
                                           QStringLiteral("< 1 row(s) affected")}));
}

TEST(FbLibraryEmbedded, LocalFileInProcessWithInformation) {
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("lib_embedded.fdb"));
    // No server is set on this connection, just a user and a file path; the protocol then reads
    // "0" without having been chosen.
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctFirebird));
    c->SetUserName(QStringLiteral("SYSDBA"));
    c->SetDatabaseName(file);
    EXPECT_EQ(c->GetProtocol(), QStringLiteral("0"));
    KStringList params;
    params.Add(QStringLiteral("create database '%1' user 'SYSDBA' default character set UTF8").arg(file));
    c->SetParams(params);
    c->CreateDatabase();
    // The create statement is taken out again before connecting. Connect works with the same list:
    // the ODS value checked below is found in it.
    c->SetParams(KStringList());
    c->Connect();
    EXPECT_EQ(c->GetParams().Values(QStringLiteral("ODS")), QStringLiteral("120"));
    EXPECT_FALSE(c->GetConnectionInfo().Values(QStringLiteral("PAGE_SIZE")).isEmpty());
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c.get()));
    cur->GetSQL().SetText(QStringLiteral("select mon$remote_protocol from mon$attachments where mon$attachment_id = current_connection"));
    cur->Open();
    // Null because the attachment came over no network protocol: the engine runs in this process.
    EXPECT_TRUE(cur->FieldIsNull(0));
    // The cursor still has its query open on the database that is about to be dropped.
    cur.reset();
    c->DropDatabase();
    EXPECT_FALSE(QFile::exists(file));
}

// ------------------------------------------------------------------ datasets and procedures

// Rows are scrolled in the cache: going back does not run the query again
TEST_F(FbLibrary, DatasetScrollsOverCachedRows) {
    Run(QStringLiteral("create table r (id integer not null primary key, name varchar(10), n numeric(9,2), "
                       "t timestamp, ok boolean, b blob sub_type binary)"));
    // A row is made from its number: row 3 gets 'n3', 3.25, the third of January and true, as odd
    // ids are true. The expected values below follow from that.
    for (int i = 1; i <= 5; ++i)
        Run(QStringLiteral("insert into r values (%1, 'n%1', %1.25, '2024-01-0%1 10:00:00.5', %2, x'0A0B')")
                .arg(i).arg(i % 2 ? QStringLiteral("true") : QStringLiteral("false")));
    std::unique_ptr<TKLR_Dataset> ds(KLR_GetDataset(conn.get()));
    ds->GetSQL().SetText(QStringLiteral("select * from r order by id"));
    ds->Open();
    ASSERT_TRUE(ds->GetActive());
    KDataSet* data = ds->GetDataSet();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->FieldCount(), 6);
    EXPECT_EQ(ds->GetFieldAsString(2), QStringLiteral("1.25"));
    // The half second was written as .5 and reads back with three digits.
    EXPECT_EQ(ds->GetFieldAsString(3), QStringLiteral("2024-01-01 10:00:00.500"));
    EXPECT_EQ(ds->GetFieldAsString(4), QStringLiteral("TRUE"));
    // A binary BLOB reads as lower-case hex, whatever the case of the literal that was inserted.
    EXPECT_EQ(ds->GetFieldAsString(5), QStringLiteral("0a0b"));
    EXPECT_DOUBLE_EQ(ds->GetFieldAsVariant(2).toDouble(), 1.25);
    // The same 1.25 asked for as an integer gives its whole part.
    EXPECT_EQ(ds->GetFieldAsInt64(2), 1);
    ds->Next();
    ds->Next();
    EXPECT_EQ(ds->GetFieldAsInteger(0), 3);
    // A row added now would show if going back ran the query again
    Run(QStringLiteral("insert into r (id, name) values (0, 'new')"));
    ds->Prior();
    EXPECT_EQ(ds->GetFieldAsInteger(0), 2);
    ds->First();
    EXPECT_EQ(ds->GetFieldAsString(1), QStringLiteral("n1"));
    ds->Last();
    EXPECT_EQ(ds->GetFieldAsInteger(0), 5);
    // Five and not six: the row with id 0 was added after the query ran, and the open result does
    // not take it in.
    EXPECT_EQ(data->RecordCount(), 5);
    EXPECT_EQ(ds->GetRowsAffected(), 5);
    // Last stops on the fifth row; it takes one step more to reach the end.
    ds->Next();
    EXPECT_TRUE(ds->GetEof());
    EXPECT_FALSE(ds->GetRequestLive());
    EXPECT_THROW(data->Edit(), std::exception);  // not live: read-only
    ds->Close();
    EXPECT_FALSE(ds->GetActive());
    // A closed dataset answers true, so a loop that runs until Eof ends at once on it.
    EXPECT_TRUE(ds->GetEof());
    // Open again: the new row is there
    ds->Open();
    EXPECT_EQ(ds->GetFieldAsInteger(0), 0);
    // The new row was inserted without n, so it also serves for the null case: null by the flag,
    // empty as text and 0 as an integer.
    EXPECT_TRUE(ds->FieldIsNull(2));
    EXPECT_EQ(ds->GetFieldAsString(2), QString());
    EXPECT_EQ(ds->GetFieldAsInteger(2), 0);
}

// Live results write their changes with bound values to the one table, under quoted names
TEST_F(FbLibrary, LiveDatasetWritesInsertsUpdatesAndDeletes) {
    Run(QStringLiteral("create table \"Live Items\" (id integer not null primary key, \"Name\" varchar(30), "
                       "price numeric(10,2), memo blob sub_type text)"));
    Run(QStringLiteral("create sequence live_seq"));
    // The trigger fills in an id that arrives as null with a sequence value plus 100, which keeps
    // generated keys apart from the 1 and 2 inserted below.
    Run(QStringLiteral("create trigger live_bi for \"Live Items\" before insert as begin "
                       "if (new.id is null) then new.id = next value for live_seq + 100; end"));
    Run(QStringLiteral("insert into \"Live Items\" values (1, 'one', 1.50, null)"));
    Run(QStringLiteral("insert into \"Live Items\" values (2, 'two', 2.50, null)"));
    std::unique_ptr<TKLR_Dataset> ds(KLR_GetDataset(conn.get()));
    // The live mode is asked for through the named property here, which GetRequestLive reflects;
    // later tests call SetRequestLive.
    ds->SetProperty(QStringLiteral("REQUESTLIVE"), QStringLiteral("1"));
    EXPECT_TRUE(ds->GetRequestLive());
    // The key is selected as ident, so the dataset has to know both names: the field is called
    // IDENT, while the statements it writes need the column id. The mixed-case name and the blank
    // in the table name need quotes.
    ds->GetSQL().SetText(QStringLiteral("select id as ident, \"Name\", price, memo from \"Live Items\" order by id"));
    ds->Open();
    KDataSet& data = *ds->GetDataSet();
    ASSERT_TRUE(data.CanModify());
    // Modify: a value that would break SQL pasted into the text
    data.Edit();
    data.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("O'Brien\"; drop table x"));
    data.FieldByName(QStringLiteral("PRICE"))->SetAsString(QStringLiteral("12.34"));
    data.FieldByName(QStringLiteral("MEMO"))->SetAsString(QStringLiteral("long text \u00e4\u00f6"));
    data.Post();
    // Read from the table by a separate query, so this checks what was stored and not what the
    // dataset holds in its cache. The quotes and the semicolon arrive as part of the value.
    EXPECT_EQ(Scalar(QStringLiteral("select \"Name\" || '|' || price || '|' || memo from \"Live Items\" where id = 1")),
              QStringLiteral("O'Brien\"; drop table x|12.34|long text \u00e4\u00f6"));
    // Insert: the key the trigger gave comes back into the row
    data.Append();
    // IDENT is left unset, which sends the null that makes the trigger supply the key.
    data.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("three"));
    data.Post();
    // The generated key has to be in the row, or the next change of it could not find its record
    // by key.
    const qint64 newId = data.FieldByName(QStringLiteral("IDENT"))->AsLargeInt();
    EXPECT_GT(newId, 100);
    EXPECT_EQ(Scalar(QStringLiteral("select \"Name\" from \"Live Items\" where id = %1").arg(newId)), QStringLiteral("three"));
    // The new row can be changed again through its key
    data.Edit();
    data.FieldByName(QStringLiteral("PRICE"))->SetAsFloat(3);
    data.Post();
    EXPECT_EQ(Scalar(QStringLiteral("select price from \"Live Items\" where id = %1").arg(newId)), QStringLiteral("3.00"));
    // Delete the second row
    data.First();
    // The result is ordered by id, so the second row is the one with id 2.
    data.Next();
    EXPECT_EQ(ds->GetFieldAsInteger(0), 2);
    ds->Delete();
    // Three rows less the deleted one: the row with id 1 and the row with the generated key.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from \"Live Items\"")), QStringLiteral("2"));
    // A row removed by someone else: the change fails and stays pending
    Run(QStringLiteral("delete from \"Live Items\" where id = 1"));
    data.First();
    // The row is gone from the table but still in the dataset's cache, so editing it works and the
    // loss comes out at Post.
    data.Edit();
    data.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("gone"));
    try {
        data.Post();
        ADD_FAILURE() << "posting a deleted row succeeded";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QLatin1String("not found")), -1) << e.what();
    }
    // The failed Post keeps the edit state and the typed value, so the change can be tried again
    // or given up with Cancel.
    EXPECT_EQ(data.State(), dsEdit);
    data.Cancel();
}

TEST_F(FbLibrary, LiveRequestOnSelectsThatCannotBeEditedFailsWithInvalidKeylinks) {
    Run(QStringLiteral("create table a (id integer not null primary key, x integer)"));
    Run(QStringLiteral("create table b (id integer not null primary key, y integer)"));
    Run(QStringLiteral("insert into a values (1, 10)"));
    Run(QStringLiteral("insert into b values (1, 20)"));
    // Two spellings of a join, an aggregate, grouping, DISTINCT, UNION, a computed column and a
    // WITH query: in these a row or a field of the result does not lead back plainly to one row
    // and column of one table, which writing changes would need.
    const char* cases[] = {
        "select a.id, b.y from a join b on b.id = a.id",
        "select a.id, a.x from a, b where b.id = a.id",
        "select count(*) from a",
        "select x, count(*) from a group by x",
        "select distinct x from a",
        "select id from a union select id from b",
        "select id, x + 1 as x1 from a",
        "with q as (select * from a) select * from q",
    };
    for (const char* sql : cases) {
        SCOPED_TRACE(sql);
        std::unique_ptr<TKLR_Dataset> ds(KLR_GetDataset(conn.get()));
        ds->SetRequestLive(true);
        ds->GetSQL().SetText(QString::fromLatin1(sql));
        try {
            // The refusal comes while preparing, before a row is read, and leaves the dataset
            // unprepared, so the same object can go on with the read-only open below.
            ds->Prepare();
            ADD_FAILURE() << "prepared live";
        } catch (const std::exception& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).toUpper().indexOf(QLatin1String("INVALID KEYLINKS")), -1) << e.what();
        }
        EXPECT_FALSE(ds->GetPrepared());
        // The editor's fallback: a read-only result of the same text
        ds->SetRequestLive(false);
        ds->Open();
        EXPECT_TRUE(ds->GetActive());
        // The data is shown although it cannot be changed: open, but not modifiable.
        EXPECT_FALSE(ds->GetDataSet()->CanModify());
    }
    // Words inside literals and subqueries do not count
    std::unique_ptr<TKLR_Dataset> ok(KLR_GetDataset(conn.get()));
    ok->SetRequestLive(true);
    // The literal contains "join" and the subquery "group by", so a check that searched the bare
    // text would refuse this query; the outer select is a plain one on table a.
    ok->GetSQL().SetText(QStringLiteral("select id, x from a where 'a join b' <> '' and id in (select id from b group by id)"));
    ok->Open();
    EXPECT_TRUE(ok->GetDataSet()->CanModify());
}

// Without a primary key the old values must match exactly one row
TEST_F(FbLibrary, LiveDatasetWithoutKeyRefusesAmbiguousRows) {
    // No primary key, two rows that are the same in each column, and a third that is unique but
    // holds a null.
    Run(QStringLiteral("create table nk (a integer, b varchar(5))"));
    Run(QStringLiteral("insert into nk values (1, 'same')"));
    Run(QStringLiteral("insert into nk values (1, 'same')"));
    Run(QStringLiteral("insert into nk values (2, null)"));
    std::unique_ptr<TKLR_Dataset> ds(KLR_GetDataset(conn.get()));
    ds->SetRequestLive(true);
    ds->GetSQL().SetText(QStringLiteral("select a, b from nk order by a"));
    ds->Open();
    KDataSet& data = *ds->GetDataSet();
    data.Edit();
    data.Field(1)->SetAsString(QStringLiteral("x"));
    // The old values (1, 'same') fit two rows, so the change is refused and neither row is
    // touched, as the count of 2 confirms.
    EXPECT_THROW(data.Post(), std::exception);
    data.Cancel();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from nk where b = 'same'")), QStringLiteral("2"));
    // Ordered by a, the last row is the unique one, (2, null).
    data.Last();
    data.Edit();
    data.Field(1)->SetAsString(QStringLiteral("y"));  // matched through IS NULL
    data.Post();
    EXPECT_EQ(Scalar(QStringLiteral("select b from nk where a = 2")), QStringLiteral("y"));
    // The row is now (2, 'y'). To find it the dataset has to match by the values it has just
    // posted and no longer by the null it first read.
    data.Delete();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from nk")), QStringLiteral("2"));
}

TEST_F(FbLibrary, StoredProceduresExecutableAndSelectable) {
    // a is written without quotes and is stored as A, while "b" keeps its case. Without a SUSPEND
    // the procedure answers one set of outputs; "Rows" below has one and returns rows.
    Run(QStringLiteral("create procedure add_mul (a integer, \"b\" numeric(9,2)) returns (total numeric(9,2), txt varchar(20)) "
                       "as begin total = a + \"b\"; txt = 'a=' || coalesce(a, 'null'); end"));
    Run(QStringLiteral("create procedure \"Rows\" (n integer) returns (i integer, sq bigint) "
                       "as begin i = 1; while (i <= n) do begin sq = i * i; suspend; i = i + 1; end end"));
    Run(QStringLiteral("create table log (v integer)"));
    Run(QStringLiteral("create procedure put (v integer) as begin insert into log values (:v); end"));

    std::unique_ptr<TKLR_StoredProcedure> p(KLR_GetStoredProcedure(conn.get()));
    p->SetProcedureName(QStringLiteral("add_mul"));
    ASSERT_EQ(p->GetParamCount(), 4);
    // Inputs come first and outputs after them in one numbering; the direction is 1 for an input
    // and 2 for an output.
    const struct { const char* name; int direction; } params[] = {{"A", 1}, {"b", 1}, {"TOTAL", 2}, {"TXT", 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p->GetParamName(i), QString::fromLatin1(params[i].name)) << i;
        EXPECT_EQ(p->GetParamDirection(i), params[i].direction) << i;
    }
    EXPECT_EQ(p->GetParamDataType(1), ftBCD);
    EXPECT_FALSE(p->GetHasResultset());
    // Set in lower case for a parameter stored as A: the lookup does not depend on case.
    p->SetParamAsVariantByName(QStringLiteral("a"), 2);
    p->SetParamAsStringByName(QStringLiteral("b"), QStringLiteral("0.25"));
    p->Execute();
    // 2 + 0.25, with the two decimals of the output's type.
    EXPECT_EQ(p->GetParamAsStringByName(QStringLiteral("TOTAL")), QStringLiteral("2.25"));
    EXPECT_EQ(p->GetParamAsString(3), QStringLiteral("a=2"));
    EXPECT_DOUBLE_EQ(p->GetParamAsVariantByName(QStringLiteral("total")).toDouble(), 2.25);
    // There is no result set, so there is no dataset either; the outputs are read from the
    // parameters.
    EXPECT_EQ(p->GetDataSet(), nullptr);
    // The cleared inputs are sent as null. The sum with a null is null, so total comes back as an
    // invalid variant, while the coalesce in the procedure still gives a text.
    p->ClearParams();
    p->Execute();
    EXPECT_EQ(p->GetParamAsString(3), QStringLiteral("a=null"));
    EXPECT_FALSE(p->GetParamAsVariant(2).isValid());
    // Outputs cannot be set, and an unknown name raises instead of answering an empty value.
    EXPECT_THROW(p->SetParamAsVariantByName(QStringLiteral("TOTAL"), 1), std::exception);
    EXPECT_THROW(p->GetParamAsVariantByName(QStringLiteral("nope")), std::exception);

    // Another name: prepared anew; a mixed-case name is found as written
    p->SetProcedureName(QStringLiteral("Rows"));
    // One input and the two outputs of the new procedure; nothing is left of the four parameters
    // before.
    EXPECT_EQ(p->GetParamCount(), 3);
    EXPECT_TRUE(p->GetHasResultset());
    // n = 4 gives i from 1 to 4 with the squares 1, 4, 9 and 16, so the last of the four rows has
    // 16.
    p->SetParamAsVariant(0, 4);
    p->Execute();
    KDataSet* rows = p->GetDataSet();
    ASSERT_NE(rows, nullptr);
    rows->Last();
    EXPECT_EQ(rows->RecordCount(), 4);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("SQ"))->AsLargeInt(), 16);
    EXPECT_EQ(p->GetParamAsString(2), QStringLiteral("16"));  // outputs read the current row
    p->Unprepare();
    EXPECT_FALSE(p->GetPrepared());

    // A procedure without outputs changes data, committed with the connection's own transaction
    p->SetProcedureName(QStringLiteral("PUT"));
    p->SetParamAsInteger(0, 7);
    p->Execute();
    std::unique_ptr<TKLR_Connection> other = klrfbtest::NewServerConnection(ctFirebird, file);
    // Connected after the procedure has run: the row can be seen from another attachment because
    // it was committed.
    other->Connect();
    EXPECT_EQ(Scalar(QStringLiteral("select v from log"), other.get()), QStringLiteral("7"));
    // Disconnected after each look, so no second attachment is left when the fixture drops the
    // database.
    other->Disconnect();

    // The same through a statement, for a procedure that also answers outputs: committed too
    Run(QStringLiteral("create procedure put_back (v integer) returns (n integer) as begin insert into log values (:v); "
                       "select count(*) from log into n; end"));
    // The value stands in the text, so this goes through a plain statement without parameters, and
    // its output is not read.
    Run(QStringLiteral("execute procedure put_back 8"));
    other->Connect();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from log where v = 8"), other.get()), QStringLiteral("1"));
    other->Disconnect();

    // Setting an unknown name raises nothing here; the lookup, and with it the error, comes when
    // the procedure is to run.
    p->SetProcedureName(QStringLiteral("missing_proc"));
    try {
        p->Execute();
        ADD_FAILURE() << "an unknown procedure ran";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QLatin1String("not found")), -1) << e.what();
    }
}

// Objects can be freed in any order; a statement whose connection went away raises a clear error
TEST(FbLibraryLifetime, ConnectionDestroyedBeforeItsObjects) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    // The shared test database will do, since the test only reads from it.
    auto c = klrfbtest::NewServerConnection(ctFirebird, Env("KLR_TEST_FB_DATABASE"));
    c->Connect();
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c.get(), true));
    tr->StartTransaction();
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c.get()));
    cur->SetTransaction(tr.get());
    cur->GetSQL().SetText(QStringLiteral("select * from rdb$relations"));
    cur->Open();
    // The connection goes while a transaction is active and a cursor is open on it, the reverse of
    // the usual order.
    c.reset();
    // The transaction has noticed that its connection is gone and no longer counts as running.
    EXPECT_FALSE(tr->GetInTransaction());
    // Opening again has to raise an ordinary exception and not reach for the destroyed connection.
    EXPECT_THROW(cur->Open(), std::exception);
    // The cursor goes before the transaction it was bound to; with no connection left, freeing
    // them has nothing more to ask of the server.
    cur.reset();
    tr.reset();
}

}  // namespace
