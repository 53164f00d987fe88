// The MySQL connectivity library against the MariaDB test server: connections, transactions,
// statements, cursors, datasets, plans, cancel, scripts and monitors.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>

#include <chrono>
#include <memory>
#include <thread>

#include "KlrTestSupport.h"
#include "tvXMLParser.h"
#include "uMY_Library.h"

namespace {

using klrtest::Env;
using klrtest::Server;

// Tests run as separate processes, some at the same time: the database is made when missing and
// left in place (the test servers drop the test pattern's databases when they start)
const QString kDb = QStringLiteral("klrtest_klrcmy");

// The helpers are static and the fixture holds no connection, so a test opens as many as it needs
// and frees them through unique_ptr. Worker threads can call the helpers as well, since there is
// no shared member they could touch.
class MySQLLibrary : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The entry points are registered ahead of the
    // server check, so the factory is set up even when the function returns early for want of a
    // server.
    static void SetUpTestSuite() {
        ConnectivityFactory()->RegisterInProcess(MY_EntryPoints());
        if (!klrtest::ServerAvailable(Server::MariaDB)) return;
        // Connects with an empty database name because kDb may not exist yet. IF NOT EXISTS lets
        // several test processes come through here, whichever of them is first.
        std::unique_ptr<TKLR_Connection> c(NewConnection(QString()));
        c->Connect();
        c->ExecuteDirect(QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + kDb + QStringLiteral(" CHARACTER SET utf8mb4"));
    }
    // An unconnected connection to `database` as the test user
    static TKLR_Connection* NewConnection(const QString& database = kDb) {
        // The connection is returned as a raw pointer that the caller owns. Nothing is opened
        // here, so a test can still change the settings before it calls Connect.
        TKLR_Connection* c = KLR_GetConnection(ctMySQL);
        c->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
        c->SetUserName(Env("KLR_TEST_MYSQL_USER"));
        c->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
        c->SetDatabaseName(database);
        // The port travels as text in the connection's parameters and not through a setter of its
        // own. The dead port case below overwrites this same key.
        c->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
        return c;
    }
    // For tests that take a working connection for granted. An exception from Connect leaves this
    // function and fails the test, and the unique_ptr frees the connection on the way out.
    static std::unique_ptr<TKLR_Connection> Connected() {
        std::unique_ptr<TKLR_Connection> c(NewConnection());
        c->Connect();
        return c;
    }
    static void Exec(TKLR_Connection* c, const QString& sql) { c->ExecuteDirect(sql); }
    // First column of the first row
    static QString Scalar(TKLR_Connection* c, const QString& sql) {
        // No transaction object is set on this cursor, so the query runs in whatever state the
        // connection's server session is in. Tests rely on that: on the writer's connection it
        // sees uncommitted rows, on a second connection only committed ones.
        std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
        q->GetSQL().SetText(sql);
        q->Open();
        // An empty result gives the marker <eof> and not an empty string, so a missing row can't
        // pass for an empty value in a comparison.
        return q->GetEof() ? QStringLiteral("<eof>") : q->GetFieldAsString(0);
    }
};

// Catches the exception of `f` and answers it (empty message when none was raised)
template <class F>
EMY_Error Raised(F&& f) {
    // Only EMY_Error is caught; an exception of an unrelated type goes on to the caller and fails
    // the test there.
    try {
        f();
    } catch (const EMY_Error& e) {
        return e;
    }
    // Error number 0 with an empty message stands for "nothing raised". A check such as
    // ErrorNumber == 1064 then fails as an ordinary expectation when the statement unexpectedly
    // succeeds.
    return EMY_Error(QString(), 0);
}

// The version is read three ways, from the connection, from its info list and from the server by
// SQL, and the three have to be the same text.
TEST_F(MySQLLibrary, ConnectsAndReportsServerVersion) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c(NewConnection());
    EXPECT_FALSE(c->GetConnected());
    c->Connect();
    ASSERT_TRUE(c->GetConnected());
    const QString version = c->GetServerVersion();
    EXPECT_TRUE(version.contains(QStringLiteral("MariaDB"))) << version.toStdString();
    EXPECT_EQ(version, Scalar(c.get(), QStringLiteral("SELECT VERSION()")));
    EXPECT_EQ(c->GetConnectionInfo().Values(QStringLiteral("SERVER_VERSION")), version);
    EXPECT_EQ(c->GetSQLDialect(), -1);
    EXPECT_TRUE(c->SupportsFeature(3));
    EXPECT_FALSE(c->GetSupportsMultipleTransactions());
    // The session has to talk utf8mb4, since the four-byte characters (emoji) used in the
    // parameter test don't fit MySQL's three-byte utf8.
    EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT @@character_set_client")), QStringLiteral("utf8mb4"));
    c->Disconnect();
    EXPECT_FALSE(c->GetConnected());
}

TEST_F(MySQLLibrary, ConnectFailuresGiveClearErrors) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    // A case starts from good settings and spoils exactly one of them, so the error can only come
    // from that setting. Spoil has to run before Connect, while the settings still decide how the
    // connection is made.
    struct Case {
        const char* What;
        std::function<void(TKLR_Connection*)> Spoil;
        unsigned Errno;
        const char* Text;
    } cases[] = {
        {"wrong password", [](TKLR_Connection* c) { c->SetPassword(QStringLiteral("not-the-password")); }, 1045, "Access denied"},
        {"unknown database", [](TKLR_Connection* c) { c->SetDatabaseName(QStringLiteral("klrtest_no_such_db")); }, 1044, "klrtest_no_such_db"},
        {"dead port", [](TKLR_Connection* c) { c->GetParams().SetValue(QStringLiteral("PORT"), QStringLiteral("1")); }, 2002, "Can't connect"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        std::unique_ptr<TKLR_Connection> c(NewConnection());
        k.Spoil(c.get());
        const EMY_Error e = Raised([&] { c->Connect(); });
        EXPECT_TRUE(e.Message().contains(QLatin1String(k.Text))) << e.Message().toStdString();
        // A failed Connect must not leave the object looking connected, or later code would send
        // statements over a link that was never made.
        EXPECT_FALSE(c->GetConnected());
        // For the unknown database the number in the table is not compared, only the text, which
        // has to name the database. The other two cases check both.
        if (QLatin1String(k.What) != QLatin1String("unknown database"))  // 1044 or 1049 by grants
            EXPECT_EQ(c->GetExceptionAttribute(e, QStringLiteral("ERRNO")), QString::number(k.Errno));
    }
}

// Scalar never calls Connect itself: opening the cursor has to do it. This holds for a connection
// that was never opened; one that was lost stays lost, as the test with the killed connection
// shows.
TEST_F(MySQLLibrary, CursorConnectsAnUnconnectedConnection) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c(NewConnection());
    EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT 40 + 2")), QStringLiteral("42"));
    EXPECT_TRUE(c->GetConnected());
}

// A back quote ends a quoted identifier unless it is doubled, so creating, selecting and dropping
// this name works only if the library doubles it wherever it builds SQL from the database name.
TEST_F(MySQLLibrary, CreatesAndDropsDatabaseWithBackQuoteInName) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    const QString name = QStringLiteral("klrtest_my`q");
    std::unique_ptr<TKLR_Connection> c(NewConnection(name));
    // Called before Connect, while the database named in the settings doesn't exist yet, so the
    // library can't get there by connecting to that database first.
    c->CreateDatabase();
    // The probe sits in another database, so it can count before and after the drop without
    // depending on the database under test. Inside the string literal of its query the back quote
    // needs no doubling.
    std::unique_ptr<TKLR_Connection> probe = Connected();
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = 'klrtest_my`q'");
    EXPECT_EQ(Scalar(probe.get(), sql), QStringLiteral("1"));
    c->Connect();
    EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT DATABASE()")), name);
    c->DropDatabase();
    EXPECT_EQ(Scalar(probe.get(), sql), QStringLiteral("0"));
}

// A MySQL session has a single transaction, so two transaction objects on one connection can only
// share it. The test follows two rows, written under different objects, to one common rollback.
TEST_F(MySQLLibrary, TransactionObjectsShareTheServerTransaction) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected(), other = Connected();
    Exec(c.get(), QStringLiteral("CREATE OR REPLACE TABLE tx_share (id INT) ENGINE=InnoDB"));
    std::unique_ptr<TKLR_Transaction> t1(KLR_GetTransaction(c.get(), true)), t2(KLR_GetTransaction(c.get(), true));
    std::unique_ptr<TKLR_Statement> s(c->NewStatement());
    s->SetTransaction(t1.get());
    t1->StartTransaction();
    s->GetSQL().SetText(QStringLiteral("INSERT INTO tx_share VALUES (1)"));
    s->Execute();
    // START TRANSACTION commits whatever is open in the session, so the second object has to join
    // without sending it. If it were sent, the count from the other connection below would be 1
    // and not 0.
    t2->StartTransaction();  // must not commit the first object's row
    EXPECT_TRUE(t1->GetInTransaction());
    EXPECT_TRUE(t2->GetInTransaction());
    EXPECT_EQ(Scalar(other.get(), QStringLiteral("SELECT COUNT(*) FROM tx_share")), QStringLiteral("0"));
    s->SetTransaction(t2.get());
    s->GetSQL().SetText(QStringLiteral("INSERT INTO tx_share VALUES (2)"));
    s->Execute();
    // Ends the transaction for both objects, though the second row was written under t2. Both rows
    // are gone, which is why the two counts at the end are 0.
    t1->Rollback();
    EXPECT_FALSE(t1->GetInTransaction());
    EXPECT_FALSE(t2->GetInTransaction());
    t2->Commit();  // not joined any more: ends nothing
    EXPECT_EQ(Scalar(other.get(), QStringLiteral("SELECT COUNT(*) FROM tx_share")), QStringLiteral("0"));
    // Asked on the writing connection as well: a row that was merely uncommitted would still be
    // visible here, so 0 means it was really rolled back.
    EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT COUNT(*) FROM tx_share")), QStringLiteral("0"));
}

// A table of the test's own in the shared test database, dropped when the test ends
struct TOwnTable {
    // Borrowed, not owned, so the connection has to outlive the table object. The tests declare
    // the connection first, which makes it the later one to be destroyed.
    TKLR_Connection* Dropper;
    // The process id keeps processes running at the same time apart, and 24 random bits keep
    // tables within one process apart. Process 4711 with the random value 10 gives tx_4711_10.
    QString Name = QStringLiteral("tx_%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate() & 0xffffff);
    explicit TOwnTable(TKLR_Connection* dropper) : Dropper(dropper) {}
    // Exceptions end here because a destructor is noexcept by default: one that got out would
    // terminate the test process. Transactions declared after the table object are destroyed
    // before this runs, which matters because DROP TABLE waits for a transaction that still uses
    // the table.
    ~TOwnTable() {
        try {
            Dropper->ExecuteDirect(QStringLiteral("DROP TABLE IF EXISTS ") + Name);
        } catch (const std::exception&) {
        }
    }
};

// A reader's read-only transaction is open, its cursor part way through its rows; then something
// writes on the same connection. The write goes through (not refused as written in a read-only
// transaction), the reader is no longer in a transaction, and its cursor still gives every row.
TEST_F(MySQLLibrary, AWriteWhileAReadOnlyTransactionIsOpenGoesThroughAndTheReaderIsOut) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected(), other = Connected();
    const TOwnTable table(other.get());
    Exec(c.get(), QStringLiteral("CREATE TABLE %1 (id INT) ENGINE=InnoDB").arg(table.Name));
    Exec(c.get(), QStringLiteral("INSERT INTO %1 VALUES (1), (2), (3)").arg(table.Name));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM ") + table.Name;
    // A case is one way of writing while the reader is open. The answer of Write steers the checks
    // after it: whether the second connection must already see the row, and whether the writer
    // must still be in a transaction.
    struct Case {
        const char* What;
        // writes one row bound to `writer`; answers whether the row is committed by then
        std::function<bool(TKLR_Connection*, TKLR_Transaction* writer, TKLR_Statement*)> Write;
    } cases[] = {
        {"a transaction object started",
         [](TKLR_Connection*, TKLR_Transaction* writer, TKLR_Statement* s) {
             // The explicit start comes while the read-only transaction is open in the same
             // session. The writer must get one that can write, not join the reader's.
             writer->StartTransaction();
             EXPECT_TRUE(writer->GetInTransaction());
             s->Execute();
             return false;
         }},
        {"a statement that starts its transaction object", [](TKLR_Connection*, TKLR_Transaction*, TKLR_Statement* s) {
             // No explicit start: with auto-commit off, Execute starts the transaction of the
             // writer object bound to the statement, and the row stays uncommitted.
             s->Execute();
             return false;
         }},
        {"an auto-commit transaction object", [](TKLR_Connection*, TKLR_Transaction* writer, TKLR_Statement* s) {
             // With auto-commit the row is committed when Execute returns, so the writer is not in
             // a transaction afterwards.
             writer->SetAutoCommit(true);
             s->Execute();
             return true;
         }},
        {"no transaction object", [](TKLR_Connection* c, TKLR_Transaction*, TKLR_Statement* s) {
             // Only the text of the statement is used. It is run directly on the connection, so
             // the writer object bound to the statement plays no part.
             c->ExecuteDirect(s->GetSQL().Text());
             return true;
         }},
    };
    // Counts the rows the table should hold, starting with the three inserted above. It goes up by
    // one per case, so the cases build on each other and their order shows in the numbers.
    int rows = 3;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        std::unique_ptr<TKLR_Transaction> reader(KLR_GetTransaction(c.get(), true)), writer(KLR_GetTransaction(c.get(), true));
        reader->SetReadOnly(true);
        std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
        q->SetTransaction(reader.get());
        q->GetSQL().SetText(QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(table.Name));
        // Opening the cursor starts the reader's read-only transaction. The first row is looked at
        // and the rest left unread, so the write comes while the cursor is in the middle of its
        // result.
        q->Open();
        ASSERT_TRUE(reader->GetInTransaction());
        ASSERT_EQ(q->GetFieldAsString(0), QStringLiteral("1"));
        std::unique_ptr<TKLR_Statement> s(c->NewStatement());
        s->SetTransaction(writer.get());
        // The increment happens here, before the write, so from now on `rows` includes the new row
        // and `rows - 1` is the count the reader saw. In the first case the value written is 4.
        s->GetSQL().SetText(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table.Name).arg(++rows));
        bool committed = false;
        try {
            committed = k.Write(c.get(), writer.get(), s.get());
        } catch (const EMY_Error& e) {
            ADD_FAILURE() << e.Message().toStdString();
            continue;
        }
        // The read-only transaction can't take a write, so it had to end for the write to go
        // through, and the reader object has to know that.
        EXPECT_FALSE(reader->GetInTransaction());
        // Starts at 1 for the row already read before the write. In the first case the loop adds
        // two more and reaches 3, the rows of the reader's query without the new one.
        int seen = 1;
        for (q->Next(); !q->GetEof(); q->Next()) ++seen;
        EXPECT_EQ(seen, rows - 1);
        q->Close();
        // In the first case, uncommitted, the second connection still counts 3; the auto-commit
        // case, where `rows` is 6, is counted as 6 at once.
        EXPECT_EQ(Scalar(other.get(), count), QString::number(committed ? rows : rows - 1));
        // the reader ends nothing of the writer's now
        reader->Commit();
        // After the reader's commit the writer is in a transaction exactly when its row was not
        // committed yet. Had the reader's commit reached the server, the writer's transaction
        // would have ended with it.
        EXPECT_EQ(writer->GetInTransaction(), !committed);
        if (writer->GetInTransaction()) writer->Commit();
        EXPECT_EQ(Scalar(other.get(), count), QString::number(rows));
        // Nothing may stay open in the session, or the next case would start inside a left-over
        // transaction.
        EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT @@in_transaction")), QStringLiteral("0"));
    }
}

// A read-only object that joined a transaction another object or a statement's text started has
// nothing of its own to keep: its commit or rollback takes it out, and the others' work goes on
TEST_F(MySQLLibrary, AReadOnlyObjectLeavesATransactionItJoinedWithoutEndingIt) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected(), other = Connected();
    const TOwnTable table(other.get());
    Exec(c.get(), QStringLiteral("CREATE TABLE %1 (id INT) ENGINE=InnoDB").arg(table.Name));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM ") + table.Name;
    std::unique_ptr<TKLR_Transaction> writer(KLR_GetTransaction(c.get(), true)), reader(KLR_GetTransaction(c.get(), true));
    reader->SetReadOnly(true);
    std::unique_ptr<TKLR_Statement> s(c->NewStatement());
    s->SetTransaction(writer.get());
    s->GetSQL().SetText(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(table.Name));
    // Starts the writer's transaction, as its auto-commit is off. The row stays uncommitted
    // through the whole loop below and serves as the marker: if either pass ended the transaction,
    // the counts would change.
    s->Execute();
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
    q->SetTransaction(reader.get());
    q->GetSQL().SetText(count);
    // The insert is done once, before the loop, so both passes find the same single row. The
    // second pass also shows that the reader can join again after it has left.
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        q->Open();  // joins the writer's transaction: its row is seen
        EXPECT_EQ(q->GetFieldAsString(0), QStringLiteral("1"));
        q->Close();
        // Closing the cursor doesn't take the reader out of the transaction; only its own commit
        // or rollback does.
        ASSERT_TRUE(reader->GetInTransaction());
        if (commit) reader->Commit();
        else reader->Rollback();
        EXPECT_FALSE(reader->GetInTransaction());
        EXPECT_TRUE(writer->GetInTransaction());
        // The two counts together tell the outcomes apart: 0 outside and 1 inside means still
        // open, 1 and 1 would be a commit, 0 and 0 a rollback.
        EXPECT_EQ(Scalar(other.get(), count), QStringLiteral("0"));
        EXPECT_EQ(Scalar(c.get(), count), QStringLiteral("1"));
    }
    writer->Commit();
    EXPECT_EQ(Scalar(other.get(), count), QStringLiteral("1"));

    // The last one in a transaction whose starter went ends it: nothing stays open unheld
    {
        // The starter lives only in this block. It inserts a second row, the reader joins, and
        // then the starter is destroyed while the reader is still in.
        std::unique_ptr<TKLR_Transaction> gone(KLR_GetTransaction(c.get(), true));
        s->SetTransaction(gone.get());
        s->Execute();
        reader->StartTransaction();
        // The statement outlives the block, so it has to let go of the transaction object before
        // that is destroyed at the closing brace.
        s->SetTransaction(nullptr);
    }
    ASSERT_TRUE(reader->GetInTransaction());
    // Now the reader is the last object in, so its commit does reach the server: the session is
    // out of the transaction and the second row is committed, which gives the count of 2.
    reader->Commit();
    EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT @@in_transaction")), QStringLiteral("0"));
    EXPECT_EQ(Scalar(other.get(), count), QStringLiteral("2"));

    // A transaction a statement's text started stays the text's
    Exec(c.get(), QStringLiteral("START TRANSACTION"));
    // This row belongs to a transaction no object started. The reader joins and leaves,
    // @@in_transaction stays 1, and the ROLLBACK sent as text can still remove the row, which
    // brings the count back to 2.
    Exec(c.get(), QStringLiteral("INSERT INTO %1 VALUES (3)").arg(table.Name));
    reader->StartTransaction();
    reader->Commit();
    EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT @@in_transaction")), QStringLiteral("1"));
    EXPECT_EQ(Scalar(other.get(), count), QStringLiteral("2"));
    Exec(c.get(), QStringLiteral("ROLLBACK"));
    EXPECT_EQ(Scalar(c.get(), count), QStringLiteral("2"));
}

// One statement is executed again and again under one transaction object, and the second
// connection counts after each step: 0 while open, 1 after the commit, still 1 after the rollback,
// 2 with auto-commit.
TEST_F(MySQLLibrary, CommitAndRollbackSeenFromSecondConnection) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected(), other = Connected();
    Exec(c.get(), QStringLiteral("CREATE OR REPLACE TABLE tx_seen (id INT) ENGINE=InnoDB"));
    std::unique_ptr<TKLR_Transaction> t(c->NewTransaction());
    std::unique_ptr<TKLR_Statement> s(c->NewStatement());
    s->SetTransaction(t.get());
    const QString count = QStringLiteral("SELECT COUNT(*) FROM tx_seen");
    s->GetSQL().SetText(QStringLiteral("INSERT INTO tx_seen VALUES (1)"));
    s->Execute();  // without auto-commit the statement starts the transaction
    EXPECT_TRUE(t->GetInTransaction());
    EXPECT_EQ(Scalar(other.get(), count), QStringLiteral("0"));
    t->Commit();
    EXPECT_EQ(Scalar(other.get(), count), QStringLiteral("1"));
    // The commit ended the transaction, so this execution starts a new one without any call to
    // StartTransaction.
    s->Execute();
    t->Rollback();
    EXPECT_EQ(Scalar(other.get(), count), QStringLiteral("1"));
    t->SetAutoCommit(true);
    s->Execute();
    EXPECT_FALSE(t->GetInTransaction());
    EXPECT_EQ(Scalar(other.get(), count), QStringLiteral("2"));
    // read-only and isolation are applied at the start
    t->SetAutoCommit(false);
    t->SetReadOnly(true);
    t->SetIsolation({isoReadCommitted, 0});
    t->StartTransaction();
    // Asked of the server and not of the object: StartTransaction has to open the transaction
    // right away, not put it off until the first statement.
    EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT @@in_transaction")), QStringLiteral("1"));
    // The refusal comes from the server as error 1792, which shows that the read-only setting was
    // really sent along with the start.
    const EMY_Error e = Raised([&] { s->Execute(); });
    EXPECT_EQ(e.ErrorNumber, 1792u) << e.Message().toStdString();  // read-only transaction
    // The refused statement doesn't end the transaction, so it is closed explicitly.
    t->Rollback();
}

// SHOW statements have fixed column names given by the server. They must arrive unchanged and be
// found regardless of case: the column is Value, and VALUE finds it as well.
TEST_F(MySQLLibrary, ShowStatementsGiveServerColumnNames) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected();
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
    q->GetSQL().SetText(QStringLiteral("SHOW VARIABLES LIKE 'version'"));
    q->Open();
    ASSERT_FALSE(q->GetEof());
    EXPECT_TRUE(q->FieldExists(QStringLiteral("Variable_name")));
    EXPECT_TRUE(q->FieldExists(QStringLiteral("VALUE")));
    EXPECT_FALSE(q->FieldExists(QStringLiteral("Nothing")));
    EXPECT_EQ(q->GetFieldAsStringByName(QStringLiteral("Value")), c->GetServerVersion());
    // The cursor is closed before it gets a new text and is then used again for the next SHOW
    // statement.
    q->Close();
    q->GetSQL().SetText(QStringLiteral("SHOW DATABASES"));
    q->Open();
    bool found = false;
    for (; !q->GetEof(); q->Next()) found |= q->GetFieldAsString(0) == kDb;
    EXPECT_TRUE(found);
    q->Close();
    q->GetSQL().SetText(QStringLiteral("SHOW TABLE STATUS"));
    q->Open();
    // There is no check for a row first: the column names belong to the result itself and are
    // there even when it has no rows.
    EXPECT_TRUE(q->FieldExists(QStringLiteral("Engine")));
    EXPECT_EQ(q->GetFieldName(0), QStringLiteral("Name"));
}

// One table with a column per type is written twice through parameters, first with values, then
// with nulls, and read back through a dataset. The values sit at the edges of their types, where a
// wrong conversion shows.
TEST_F(MySQLLibrary, CommonColumnTypesRoundTripWithNulls) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected();
    // Field is the type the library has to report for the column. Text is the value as a string,
    // or null where no string form is compared; dates and binary values are compared by value in
    // the switch below.
    struct Col {
        const char* Name;
        const char* Type;
        QVariant Value;
        TFieldType Field;
        const char* Text;
    };
    // The reported type has to hold the column's whole range: INT UNSIGNED goes up to 4294967295
    // and needs the 64-bit type, and BIGINT UNSIGNED passes the signed 64-bit range and comes as
    // ftFMTBcd. TIME reaches -838:59:59, which is no time of day, so it is a string. Byte arrays
    // are given with their length because they contain zero bytes.
    const Col cols[] = {
        {"c_tiny", "TINYINT", 127, ftSmallint, "127"},
        {"c_small", "SMALLINT", -32768, ftSmallint, "-32768"},
        {"c_usmall", "SMALLINT UNSIGNED", 65535, ftWord, "65535"},
        {"c_int", "INT", -2147483647 - 1, ftInteger, "-2147483648"},
        {"c_uint", "INT UNSIGNED", 4294967295LL, ftLargeint, "4294967295"},
        {"c_big", "BIGINT", qint64(-9223372036854775807LL - 1), ftLargeint, "-9223372036854775808"},
        {"c_ubig", "BIGINT UNSIGNED", QVariant(quint64(18446744073709551615ULL)), ftFMTBcd, "18446744073709551615"},
        {"c_dec", "DECIMAL(12,3)", QStringLiteral("-123456789.125"), ftFMTBcd, "-123456789.125"},
        {"c_double", "DOUBLE", 0.25, ftFloat, "0.25"},
        {"c_date", "DATE", QDate(2024, 2, 29), ftDate, nullptr},
        {"c_dt", "DATETIME(3)", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58, 125), Qt::UTC), ftDateTime, nullptr},
        {"c_time", "TIME", QStringLiteral("-838:59:59"), ftString, "-838:59:59"},
        {"c_char", "CHAR(4)", QStringLiteral("ab"), ftFixedChar, "ab"},
        {"c_varchar", "VARCHAR(20)", QStringLiteral("hello"), ftString, "hello"},
        {"c_text", "TEXT", QStringLiteral("long text"), ftMemo, "long text"},
        {"c_blob", "BLOB", QByteArray("\x00\x01\xff", 3), ftBlob, nullptr},
        {"c_varbin", "VARBINARY(8)", QByteArray("\x7f\x00", 2), ftVarBytes, nullptr},
        {"c_enum", "ENUM('x','y')", QStringLiteral("y"), ftString, "y"},
        {"c_bit", "BIT(8)", 5, ftLargeint, "5"},
        {"c_year", "YEAR", 2024, ftSmallint, "2024"},
    };
    // Both texts grow in the same loop, so columns and parameters have the same order. The INSERT
    // names no columns and depends on that. After the first pass they end in ", c_tiny TINYINT"
    // and ", :c_tiny".
    QString create = QStringLiteral("CREATE OR REPLACE TABLE types_rt (id INT PRIMARY KEY");
    QString insert = QStringLiteral("INSERT INTO types_rt VALUES (:id");
    for (const Col& k : cols) {
        create += QStringLiteral(", %1 %2").arg(QLatin1String(k.Name), QLatin1String(k.Type));
        insert += QStringLiteral(", :%1").arg(QLatin1String(k.Name));
    }
    Exec(c.get(), create + u')');
    std::unique_ptr<TKLR_Statement> s(c->NewStatement());
    s->GetSQL().SetText(insert + u')');
    // One parameter per column and one for id. A difference would mean that a name was missed or
    // found twice in the generated text.
    ASSERT_EQ(s->GetParamCount(), int(std::size(cols)) + 1);
    s->SetParamAsVariantByName(QStringLiteral("id"), 1);
    for (const Col& k : cols) s->SetParamAsVariantByName(QLatin1String(k.Name), k.Value);
    s->Execute();
    EXPECT_EQ(s->GetRowsAffected(), 1);
    // The same statement runs a second time with new values. An invalid QVariant has to be sent as
    // NULL, also for the number, date and binary columns.
    s->SetParamAsVariantByName(QStringLiteral("id"), 2);
    for (const Col& k : cols) s->SetParamAsVariantByName(QLatin1String(k.Name), QVariant());
    s->Execute();

    // Ordering by id puts the row with values first and the row with nulls second; the checks
    // below rely on that.
    std::unique_ptr<TKLR_Dataset> q(c->NewDataset());
    q->GetSQL().SetText(QStringLiteral("SELECT * FROM types_rt ORDER BY id"));
    q->Open();
    ASSERT_FALSE(q->GetEof());
    for (const Col& k : cols) {
        SCOPED_TRACE(k.Name);
        const QString name = QLatin1String(k.Name);
        // The index is looked up by name, since id comes first in the table and shifts the columns
        // by one against the array.
        const int i = q->GetFieldIndex(name);
        EXPECT_EQ(q->GetFieldType(i), k.Field);
        EXPECT_FALSE(q->FieldIsNullByName(name));
        if (k.Text) EXPECT_EQ(q->GetFieldAsStringByName(name), QString::fromUtf8(k.Text));
        // Only types whose value a string wouldn't show exactly are compared here. DATETIME(3) has
        // to keep its 125 milliseconds and be read as UTC, as it was written.
        switch (k.Field) {
        case ftDate: EXPECT_EQ(q->GetFieldAsDateTimeByName(name).date(), k.Value.toDate()); break;
        case ftDateTime: EXPECT_EQ(q->GetFieldAsDateTimeByName(name), k.Value.toDateTime()); break;
        case ftBlob:
        case ftVarBytes: EXPECT_EQ(q->GetDataSet()->FieldByName(name)->AsBytes(), k.Value.toByteArray()); break;
        default: break;
        }
    }
    // The smallest values are read through the integer getters too: a detour through double or an
    // unsigned type would change them or lose digits.
    EXPECT_EQ(q->GetFieldAsInt64ByName(QStringLiteral("c_big")), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(q->GetFieldAsIntegerByName(QStringLiteral("c_int")), std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(q->GetFieldAsBooleanByName(QStringLiteral("c_tiny")));
    EXPECT_DOUBLE_EQ(q->GetFieldAsFloatByName(QStringLiteral("c_double")), 0.25);
    q->Next();
    ASSERT_FALSE(q->GetEof());
    for (const Col& k : cols) EXPECT_TRUE(q->FieldIsNullByName(QLatin1String(k.Name))) << k.Name;
    q->Next();
    EXPECT_TRUE(q->GetEof());
    EXPECT_THROW(q->Insert(), Exception);  // results are read-only
}

// The blob goes through both ways of reading, a query without parameters and one with a parameter.
// The server has to accept a packet of more than 10 MB (max_allowed_packet) for the insert.
TEST_F(MySQLLibrary, TenMegabyteBlobRoundTripsByteForByte) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected();
    Exec(c.get(), QStringLiteral("CREATE OR REPLACE TABLE big_blob (id INT, b LONGBLOB)"));
    QByteArray data(10 * 1024 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. Random bytes
    // include zeros, quotes and backslashes, which break a value that is handled as text.
    QRandomGenerator gen(42);
    for (qsizetype i = 0; i < data.size(); ++i) data[i] = char(gen.bounded(256));
    std::unique_ptr<TKLR_Statement> s(c->NewStatement());
    s->GetSQL().SetText(QStringLiteral("INSERT INTO big_blob VALUES (1, :b)"));
    s->SetParamBlobData(QStringLiteral("b"), data);
    s->Execute();
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
    q->GetSQL().SetText(QStringLiteral("SELECT b, LENGTH(b) AS n FROM big_blob"));
    q->Open();
    ASSERT_FALSE(q->GetEof());
    // The length is counted by the server. If it is right and the comparison below fails, the
    // damage happened on reading and not on writing.
    EXPECT_EQ(q->GetFieldAsInt64ByName(QStringLiteral("n")), data.size());
    EXPECT_TRUE(q->FieldIsBlob(QStringLiteral("b")));
    const QByteArray back = q->GetFieldAsVariantByName(QStringLiteral("b")).toByteArray();
    // Compared inside EXPECT_TRUE, so that a failure doesn't print 10 MB of bytes twice.
    EXPECT_TRUE(back == data);
    // the same through a prepared statement's result
    q->Close();
    q->GetSQL().SetText(QStringLiteral("SELECT b FROM big_blob WHERE id = :id"));
    q->SetParamAsVariantByName(QStringLiteral("id"), 1);
    q->Open();
    ASSERT_FALSE(q->GetEof());
    EXPECT_TRUE(q->GetFieldAsVariant(0).toByteArray() == data);
}

// One text holds two SELECTs. The dataset steps from the first result to the second and then past
// the end, where GetHasResultset turning false is how a caller knows to stop.
TEST_F(MySQLLibrary, DatasetMovesThroughTwoResultSets) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected();
    std::unique_ptr<TKLR_Dataset> d(c->NewDataset());
    d->GetSQL().SetText(QStringLiteral("SELECT 1 AS a UNION ALL SELECT 2; SELECT 'x' AS b, NULL AS c"));
    d->Open();
    ASSERT_TRUE(d->GetHasResultset());
    EXPECT_EQ(d->GetFieldName(0), QStringLiteral("a"));
    // Goes to the last row and back to the first one, so the rows of the open result have to be
    // kept and not merely read past.
    d->Last();
    EXPECT_EQ(d->GetFieldAsInteger(0), 2);
    // the rows fetched of the open result set, as the SQL editor's status shows them
    EXPECT_EQ(d->GetRowsAffected(), 2);
    d->First();
    EXPECT_EQ(d->GetFieldAsInteger(0), 1);
    // The fields now belong to the second result: columns b and c in place of a, and one row.
    d->NextDataset();
    ASSERT_TRUE(d->GetHasResultset());
    EXPECT_EQ(d->GetRowsAffected(), 1);
    EXPECT_EQ(d->GetFieldAsStringByName(QStringLiteral("b")), QStringLiteral("x"));
    EXPECT_TRUE(d->FieldIsNullByName(QStringLiteral("c")));
    d->NextDataset();
    EXPECT_FALSE(d->GetHasResultset());
    // the connection is free for others meanwhile
    EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT 7")), QStringLiteral("7"));
}

// The plan is asked for without opening the cursor. The text has a named parameter and a closing
// semicolon, so the library has to deal with both when it has the server explain the statement.
TEST_F(MySQLLibrary, PlanOfJoinIsPlanItemsXml) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected();
    Exec(c.get(), QStringLiteral("CREATE OR REPLACE TABLE plan_a (id INT PRIMARY KEY, n VARCHAR(10))"));
    Exec(c.get(), QStringLiteral("CREATE OR REPLACE TABLE plan_b (id INT, a_id INT)"));
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
    q->GetSQL().SetText(QStringLiteral("SELECT * FROM plan_b b JOIN plan_a a ON a.id = b.a_id WHERE b.id > :v;"));
    q->SetParamAsVariantByName(QStringLiteral("v"), 0);
    const QString plan = q->GetPlan();
    TtvXMLFile doc;
    // Parsing the text shows that it is well-formed XML, which comparing strings would not.
    doc.LoadFromBytes(plan.toUtf8());
    TtvXMLNode* items = doc.NodeByTagname(QStringLiteral("PLAN_ITEMS"));
    ASSERT_NE(items, nullptr) << plan.toStdString();
    // One item for each of the two joined tables. A different count is printed together with the
    // plan.
    ASSERT_EQ(items->GetNodeCount(), 2) << plan.toStdString();
    const char* attrs[] = {"ID", "SELECT_TYPE", "TYPE", "TABLE", "ROWS", "EXTRA", "POSSIBLE_KEYS", "KEY", "REF", "KEY_LEN"};
    QStringList tables;
    for (int i = 0; i < items->GetNodeCount(); ++i) {
        TtvXMLNode* row = items->GetNode(i);
        // All ten attributes have to be there on each row, including those the server gave as
        // NULL, so that whoever reads the plan needn't test for missing ones.
        for (const char* a : attrs) EXPECT_NE(row->AttributeByName(QLatin1String(a)), nullptr) << a;
        tables << row->AttributeByName(QStringLiteral("TABLE"))->Value();
    }
    // The names are the aliases a and b from the query, since the server explains a statement by
    // alias. Their order is left open here.
    EXPECT_TRUE(tables.contains(QStringLiteral("a")) && tables.contains(QStringLiteral("b"))) << plan.toStdString();
    // the scanned table has no key: NULL is written as ""
    EXPECT_EQ(items->GetNode(0)->AttributeByName(QStringLiteral("KEY"))->Value(), QString());
    EXPECT_EQ(items->GetNode(0)->AttributeByName(QStringLiteral("ID"))->Value(), QStringLiteral("1"));
}

// The statement would sleep for 30 seconds. One thread runs it, a second one cancels it, and the
// main thread only waits and then checks, once for a plain statement and once for a cursor.
TEST_F(MySQLLibrary, CancelFromAnotherThreadRaisesCancellation) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected();
    for (bool cursor : {false, true}) {
        SCOPED_TRACE(cursor ? "cursor" : "statement");
        std::unique_ptr<TKLR_Statement> s(cursor ? c->NewCursor() : c->NewStatement());
        s->GetSQL().SetText(QStringLiteral("SELECT SLEEP(30)"));
        EXPECT_TRUE(s->CanCancel());
        // Cancelling while nothing runs has to be harmless and answer false, because the
        // cancelling thread below may well come first.
        EXPECT_FALSE(s->CancelStatement());  // nothing runs
        // The worker thread writes these two and the main thread reads them only after joining it,
        // so they need no lock.
        QString error;
        bool cancelled = false;
        QElapsedTimer timer;
        timer.start();
        std::thread worker([&] {
            try {
                if (cursor) static_cast<TKLR_Cursor*>(s.get())->Open();
                else s->Execute();
            } catch (const EMY_Cancelled& e) {
                // Cancellation has a type of its own, so a caller can tell it from a failure.
                // Another exception leaves this false, and its text is shown by the expectation
                // below.
                cancelled = true;
                error = e.Message();
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
        });
        // CancelStatement answers false until the statement runs, and a kill that reaches the
        // server before the statement does is lost: it is sent until the statement has ended
        std::atomic<bool> finished{false};
        bool sent = false;
        std::thread canceller([&] {
            // Polls until the statement is over and not only until one cancel was taken. `sent`
            // remembers that at least one of the calls answered true.
            klrtest::WaitUntil([&] {
                if (s->CancelStatement()) sent = true;
                return finished.load();
            }, 60000, 20);
        });
        // The order matters: the worker ends first, then the flag is set, then the canceller is
        // joined. Joining the canceller before setting the flag would wait for its time limit.
        worker.join();
        finished = true;
        canceller.join();
        EXPECT_TRUE(sent);
        EXPECT_TRUE(cancelled) << error.toStdString();
        // Under 5 seconds against a sleep of 30 shows that the server really broke off the
        // statement.
        EXPECT_LT(timer.elapsed(), 5000);
        // the connection goes on working
        EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT 1")), QStringLiteral("1"));
    }
}

// The values hold what would break SQL put together as text: quotes, backslashes, a statement end,
// a colon with a name, and characters outside ASCII. They have to come back unchanged, and the
// table has to be still there.
TEST_F(MySQLLibrary, ParameterValuesAreBoundNotPasted) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected();
    Exec(c.get(), QStringLiteral("CREATE OR REPLACE TABLE params (id INT, v TEXT)"));
    const QString values[] = {
        QStringLiteral("O'Brien"), QStringLiteral("back\\slash \\' \\\\"), QStringLiteral("\"double\" ''two''"),
        QStringLiteral("'); DROP TABLE params; --"), QStringLiteral(":name inside"),
        QStringLiteral("Grüße, 日本語, 😀"),
    };
    std::unique_ptr<TKLR_Statement> s(c->NewStatement());
    s->GetSQL().SetText(QStringLiteral("INSERT INTO params VALUES (:id, :v)"));
    int id = 0;
    for (const QString& v : values) {
        // The name is given with its colon here and without one in the next line; both forms have
        // to find the parameter.
        s->SetParamAsVariantByName(QStringLiteral(":id"), ++id);
        s->SetParamAsStringByName(QStringLiteral("v"), v);
        s->Execute();
    }
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
    q->GetSQL().SetText(QStringLiteral("SELECT v, CHAR_LENGTH(v) AS n FROM params ORDER BY id"));
    q->Open();
    for (const QString& v : values) {
        ASSERT_FALSE(q->GetEof());
        EXPECT_EQ(q->GetFieldAsString(0), v);
        // CHAR_LENGTH counts characters, while a QString counts UTF-16 units, where an emoji takes
        // two. Converting to UCS-4 first makes both sides count the same.
        EXPECT_EQ(q->GetFieldAsIntegerByName(QStringLiteral("n")), v.toUcs4().size());
        q->Next();
    }
    EXPECT_TRUE(q->GetEof());
    // UTF-8 in the statement text itself
    EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT 'Grüße 😀' AS `spalte_ä`")), QStringLiteral("Grüße 😀"));
    // without parameter check the text goes to the server untouched
    s->SetParamCheck(false);
    s->GetSQL().SetText(QStringLiteral("SELECT :v"));
    EXPECT_EQ(s->GetParamCount(), 0);
    EXPECT_EQ(Raised([&] { s->Execute(); }).ErrorNumber, 1064u);
    std::unique_ptr<TKLR_Cursor> u(c->NewCursor());
    // With the check on, neither the assignment := nor a colon inside a string literal may be
    // taken for a parameter.
    u->GetSQL().SetText(QStringLiteral("SELECT @x := 5 AS v, ':y' AS w"));
    u->Open();
    EXPECT_EQ(u->GetFieldAsString(0), QStringLiteral("5"));
    EXPECT_EQ(u->GetFieldAsString(1), QStringLiteral(":y"));
}

// The table has two rows, so that after an update by parameter one can see that only the row meant
// was changed.
TEST_F(MySQLLibrary, PositionalAndNamedParametersAndTheMixedFormRefused) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected();
    Exec(c.get(), QStringLiteral("CREATE OR REPLACE TABLE posparams (id INT PRIMARY KEY, name VARCHAR(40))"));
    Exec(c.get(), QStringLiteral("INSERT INTO posparams VALUES (1, 'one'), (2, 'two')"));
    std::unique_ptr<TKLR_Statement> s(c->NewStatement());
    s->GetSQL().SetText(QStringLiteral("update posparams set name = ? where id = ?"));
    s->Prepare();
    ASSERT_EQ(s->GetParamCount(), 2);
    // Positional parameters have no name and are set by index from 0: the first ? is 0, the second
    // 1.
    EXPECT_EQ(s->GetParamName(0), QString());
    // The value itself contains a question mark and quotes. It must be bound as data and not be
    // scanned for further parameters.
    s->SetParamAsString(0, QStringLiteral("it's '?' two"));
    s->SetParamAsInteger(1, 2);
    s->Execute();
    EXPECT_EQ(s->GetRowsAffected(), 1);
    EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT name FROM posparams WHERE id = 2")), QStringLiteral("it's '?' two"));
    // a "?" inside a literal, a comment or a back-quoted name is no parameter
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
    // The text has four question marks besides the real one, in the literal, the alias and the two
    // comments. The line break at the end closes the last comment.
    q->GetSQL().SetText(QStringLiteral("select '?' as `a?`, id /* ? */ from posparams where id = ? -- ?\n"));
    EXPECT_EQ(q->GetParamCount(), 1);
    q->SetParamAsInteger(0, 1);
    q->Open();
    ASSERT_FALSE(q->GetEof());
    EXPECT_EQ(q->GetFieldAsString(0), QStringLiteral("?"));
    EXPECT_EQ(q->GetFieldAsInteger(1), 1);
    q->Close();
    // a value longer than a streamed statement's row buffer comes whole, NULL stays NULL
    q->GetSQL().SetText(QStringLiteral("select concat(repeat('z', 100000), ?) as big, null as nothing"));
    q->SetParamAsString(0, QStringLiteral("!"));
    q->Open();
    ASSERT_FALSE(q->GetEof());
    const QString big = q->GetFieldAsString(0);
    EXPECT_EQ(big.size(), 100001);
    EXPECT_TRUE(big.endsWith(QLatin1String("z!")));
    EXPECT_TRUE(q->FieldIsNull(1));
    q->Next();
    EXPECT_TRUE(q->GetEof());
    q->Close();
    // named parameters go on working, also by name lookups that miss
    s->GetSQL().SetText(QStringLiteral("update posparams set name = :name where id = :id"));
    s->SetParamAsStringByName(QStringLiteral("name"), QStringLiteral("uno"));
    s->SetParamAsVariantByName(QStringLiteral("id"), 1);
    s->Execute();
    EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT name FROM posparams WHERE id = 1")), QStringLiteral("uno"));
    // both forms in one text: a clear error, nothing sent
    s->GetSQL().SetText(QStringLiteral("update posparams set name = ? where id = :id"));
    // The error comes from looking at the text, so Execute and GetParamCount raise the same
    // message. The name is still uno afterwards because no update was run.
    const EMY_Error mixed = Raised([&] { s->Execute(); });
    EXPECT_TRUE(mixed.Message().contains(QLatin1String("mixes positional (?) and named (:name)"))) << mixed.Message().toStdString();
    EXPECT_EQ(Raised([&] { s->GetParamCount(); }).Message(), mixed.Message());
    EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT name FROM posparams WHERE id = 1")), QStringLiteral("uno"));
}

// A table of `rows` rows (id 1..rows, a 100-character text) made once per process
void FillRows(TKLR_Connection* c, const QString& table, int rows) {
    // CREATE OR REPLACE starts from an empty table on each call, so rows left by an earlier run
    // can't shift the counts.
    c->ExecuteDirect(QStringLiteral("CREATE OR REPLACE TABLE %1 (id INT PRIMARY KEY, t VARCHAR(100))").arg(table));
    // seq_1_to_N is a virtual table of MariaDB's sequence engine. It makes the rows on the server
    // in one statement: for 50000 the ids are exactly 1 to 50000 without gaps.
    c->ExecuteDirect(QStringLiteral("INSERT INTO %1 SELECT seq, REPEAT('x', 100) FROM seq_1_to_%2").arg(table).arg(rows));
}

// The same steps run for a plain query and for one with a parameter. The ids have no gaps and come
// in order, so the number of rows seen is also the id the current row must have; a lost or doubled
// row shows at once.
TEST_F(MySQLLibrary, StreamingCursorGivesEveryRowAndAnotherStatementWaitsForIt) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected();
    const int rows = 50000;
    FillRows(c.get(), QStringLiteral("stream_rows"), rows);
    for (bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared statement" : "text protocol");
        std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
        q->GetSQL().SetText(prepared ? QStringLiteral("SELECT id, t FROM stream_rows WHERE id >= ? ORDER BY id")
                                     : QStringLiteral("SELECT id, t FROM stream_rows ORDER BY id"));
        if (prepared) q->SetParamAsInteger(0, 1);
        q->Open();
        int seen = 0;
        int64_t sum = 0;
        // read a part, then another statement on the same connection: it runs, and the cursor
        // goes on with the row after the last one it gave
        while (!q->GetEof() && seen < 1000) {
            ++seen;
            sum += q->GetFieldAsInt64(0);
            ASSERT_EQ(q->GetFieldAsInt64(0), seen);
            q->Next();
        }
        // Runs while the cursor still has 49000 rows to give. The two results must not mix on the
        // one connection.
        EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT COUNT(*) FROM stream_rows")), QString::number(rows));
        // DO gives no result set, so a statement without rows is also tried between two reads.
        std::unique_ptr<TKLR_Statement> w(c->NewStatement());
        w->GetSQL().SetText(QStringLiteral("DO 1"));
        w->Execute();
        while (!q->GetEof()) {
            ++seen;
            ASSERT_EQ(q->GetFieldAsInt64(0), seen);
            ASSERT_EQ(q->GetFieldAsString(1).size(), 100);
            sum += q->GetFieldAsInt64(0);
            q->Next();
        }
        EXPECT_EQ(seen, rows);
        // For 50000 rows the sum is 1250025000. The product before the halving is 2500050000, too
        // large for a 32-bit int, hence the cast on the first factor.
        EXPECT_EQ(sum, int64_t(rows) * (rows + 1) / 2);
        // read to the end without interruption, then closed half-way: the link is in step after both
        q->Open();
        seen = 0;
        while (!q->GetEof()) {
            ++seen;
            q->Next();
        }
        EXPECT_EQ(seen, rows);
        q->Open();
        // Leaves the cursor on row 11 with 49989 rows unread. Close has to get rid of those, or
        // the next query would meet the rest of the old result.
        for (int i = 0; i < 10; ++i) q->Next();
        q->Close();
        EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT 42")), QStringLiteral("42"));
        q->Open();
        q->Next();
        q.reset();  // freed while rows are still coming
        EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT 43")), QStringLiteral("43"));
    }
    // a dataset keeps every row and scrolls back
    std::unique_ptr<TKLR_Dataset> ds(c->NewDataset());
    // The dataset is the counterpart to the cursor: it knows its full row count and can go back to
    // the first row after the last.
    ds->GetSQL().SetText(QStringLiteral("SELECT id FROM stream_rows ORDER BY id"));
    ds->Open(true);
    EXPECT_EQ(ds->GetDataSet()->RecordCount(), rows);
    ds->Last();
    EXPECT_EQ(ds->GetFieldAsInteger(0), rows);
    ds->First();
    EXPECT_EQ(ds->GetFieldAsInteger(0), 1);
}

// The connection's server thread id
unsigned long ThreadIdOf(TKLR_Connection* c) { return static_cast<TMY_Connection*>(c)->Link().ThreadId(); }

// Waits until the server runs a statement on thread `id` whose text starts with `prefix`
bool WaitUntilRunning(TKLR_Connection* watcher, unsigned long id, const QString& prefix) {
    // Looks up to 400 times with pauses of 10 ms, so it gives up after 4 seconds plus the time of
    // the queries. The caller has to check for false.
    for (int i = 0; i < 400; ++i) {
        std::unique_ptr<TKLR_Cursor> p(watcher->NewCursor());
        // The first arg fills in the id, the second the prefix, and the last % stays as the LIKE
        // wildcard: "SELECT " gives LIKE 'SELECT %'. The prefix goes into the text as it is, so it
        // must hold no quotes or wildcards.
        p->GetSQL().SetText(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1 AND INFO LIKE '%2%'")
                                .arg(id).arg(prefix));
        p->Open();
        if (p->GetFieldAsInteger(0) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The connection is killed from a second one in three situations: during a plain statement, during
// a dataset's query and while a cursor reads its rows. In all three the caller must get an error
// and see the connection as closed.
TEST_F(MySQLLibrary, KilledConnectionIsAnErrorAndGetConnectedTurnsFalse) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> killer = Connected();
    FillRows(killer.get(), QStringLiteral("lost_rows"), 200000);
    enum Kind { Statement, StoredDataset, StreamingCursor };
    for (Kind kind : {Statement, StoredDataset, StreamingCursor}) {
        SCOPED_TRACE(int(kind));
        std::unique_ptr<TKLR_Connection> c = Connected();
        std::unique_ptr<TKLR_Transaction> tr(c->NewTransaction());
        // With a transaction open, a silent reconnect would lose its work without a word. That is
        // the state the checks after the kill are about.
        tr->StartTransaction();
        // Read before the kill, while the link is there, since the killer needs the id to name the
        // connection.
        const unsigned long id = ThreadIdOf(c.get());
        QString error;
        bool raised = false;
        int64_t rowsSeen = 0;
        if (kind == StreamingCursor) {
            // rows are on their way when the connection is killed: reading goes on to what
            // arrived, then fails; it never ends as if the result were complete
            std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
            q->SetTransaction(tr.get());
            q->GetSQL().SetText(QStringLiteral("SELECT a.id, a.t FROM lost_rows a ORDER BY a.id"));
            q->Open();
            ASSERT_FALSE(q->GetEof());
            // Sent from this thread: between two calls of Next the cursor is idle, so no worker is
            // needed in this case.
            Exec(killer.get(), QStringLiteral("KILL CONNECTION %1").arg(id));
            try {
                while (!q->GetEof()) {
                    ++rowsSeen;
                    q->Next();
                }
            } catch (const EMY_Error& e) {
                raised = true;
                error = e.Message();
            }
            // Reaching 200000 would mean that the whole result arrived before the kill took
            // effect, and the case would show nothing.
            EXPECT_LT(rowsSeen, 200000);
        } else {
            std::unique_ptr<TKLR_Statement> s(kind == Statement ? c->NewStatement() : c->NewDataset());
            s->SetTransaction(tr.get());
            // Neither query can finish before the kill: one sleeps 30 seconds, the other joins
            // 200000 rows with 200000, which makes 40 billion rows with a short sleep in each.
            s->GetSQL().SetText(kind == Statement ? QStringLiteral("SELECT SLEEP(30)")
                                                  : QStringLiteral("SELECT a.id, SLEEP(0.0001) FROM lost_rows a, lost_rows b"));
            std::thread worker([&] {
                try {
                    if (kind == Statement) s->Execute();
                    else static_cast<TKLR_Dataset*>(s.get())->Open();
                } catch (const EMY_Error& e) {
                    raised = true;
                    error = e.Message();
                }
            });
            // Without this wait the kill could strike before the statement has started, and an
            // idle connection would be lost in place of a running query.
            EXPECT_TRUE(WaitUntilRunning(killer.get(), id, QStringLiteral("SELECT ")));
            Exec(killer.get(), QStringLiteral("KILL CONNECTION %1").arg(id));
            worker.join();
        }
        EXPECT_TRUE(raised) << "no error after the connection was killed";
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(c->GetConnected());
        // the next statement says so, and does not connect again behind the caller's back
        const EMY_Error next = Raised([&] { Scalar(c.get(), QStringLiteral("SELECT 1")); });
        EXPECT_EQ(next.Message(), QStringLiteral("Server has gone away"));
        EXPECT_EQ(c->GetExceptionAttribute(next, QStringLiteral("ERRNO")), QStringLiteral("2006"));
        EXPECT_FALSE(c->GetConnected());
        if (kind == StoredDataset) {
            // freeing in the unusual order: connection first, then the transaction
            c.reset();
            tr.reset();
        } else {
            // Only an explicit Disconnect and Connect by the caller brings the same object back to
            // work.
            c->Disconnect();
            EXPECT_FALSE(c->GetConnected());
            c->Connect();  // a new connection works again
            EXPECT_TRUE(c->GetConnected());
            EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT 7")), QStringLiteral("7"));
            tr.reset();
            c.reset();
        }
    }
}

// Not reference counted, so a test can keep it on the stack. It has to be unregistered before it
// goes out of scope, because the connection would go on calling it.
struct OutputListener : TNonCountedObject, IKLR_ConnectionListener {
    IInterface* QueryInterfaceObject(const TGUID&) override { return nullptr; }
    void KLR_ConnectionEvent(IKLR_ConnectionEvent* e) override {
        // Keeps the server output and ignores the other events of the connection. In the lines the
        // tests look for, "> " comes before a statement and "< " before its outcome.
        if (e->GetEventType() == cetServerOutput) Lines << e->GetEventText();
    }
    QStringList Lines;
};

// The script changes its delimiter around a procedure whose body has semicolons of its own, then
// runs into one error on purpose and has to go on after it.
TEST_F(MySQLLibrary, ScriptRunsWithDelimiterAndReportsErrors) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected();
    std::unique_ptr<TKLR_Script> script(KLR_GetScript(c.get()));
    ASSERT_NE(script, nullptr);
    script->GetScript().SetText(QStringLiteral(
        "DROP PROCEDURE IF EXISTS fill_two;\n"
        "CREATE OR REPLACE TABLE script_t (v VARCHAR(10));\n"
        "DELIMITER //\n"
        "CREATE PROCEDURE fill_two() BEGIN INSERT INTO script_t VALUES ('a;'); INSERT INTO script_t VALUES ('b'); END//\n"
        "DELIMITER ;\n"
        "CALL fill_two();\n"
        "INSERT INTO no_such_table VALUES (1);\n"
        "SELECT COUNT(*) FROM script_t;\n"));
    QStringList seen;
    int errors = 0;
    script->OnStatement = [&](TKLR_Script*, QString& sql, bool&) { seen << sql; };
    // The handler gets the server's error number with the message and the failed statement.
    // Setting raise to false lets the script continue, so the SELECT after the failed INSERT still
    // runs.
    script->OnError = [&](TKLR_Script*, int code, int, const KStringList& msg, const KStringList& sql, bool& raise) {
        ++errors;
        EXPECT_EQ(code, 1146);
        EXPECT_TRUE(msg.Text().contains(QStringLiteral("no_such_table")));
        EXPECT_TRUE(sql.Text().contains(QStringLiteral("INSERT INTO no_such_table")));
        raise = false;
    };
    OutputListener listener;
    c->RegisterListener(&listener);
    script->SetServerOutputToConnection(true);
    script->Execute();
    c->UnregisterListener(&listener);
    // Eight pieces of text but six statements: the two DELIMITER lines are instructions to the
    // script and are not handed to the handler.
    EXPECT_EQ(seen.size(), 6);
    EXPECT_EQ(errors, 1);
    // The value "a;" comes back whole, so the semicolon in the literal did not split the
    // procedure, and both inserts of its body ran.
    EXPECT_EQ(Scalar(c.get(), QStringLiteral("SELECT GROUP_CONCAT(v ORDER BY v) FROM script_t")), QStringLiteral("a;,b"));
    EXPECT_TRUE(listener.Lines.contains(QStringLiteral("> CALL fill_two()")));
    EXPECT_TRUE(listener.Lines.contains(QStringLiteral("< 1 row(s) fetched")));
    // without a handler the error stops the script
    script->OnError = nullptr;
    script->GetScript().SetText(QStringLiteral("SELECT 1; SELECT * FROM no_such_table; SELECT 2"));
    // The second of the three statements fails, and with the handler removed its error reaches the
    // caller of Execute.
    EXPECT_THROW(script->Execute(), EMY_Error);
}

// The statement's text leaves the library by two ways, the monitor and the connection's listener,
// and both have to mask the password.
TEST_F(MySQLLibrary, MonitorAndServerOutputMaskPasswords) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected();
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctMySQL));
    ASSERT_NE(monitor, nullptr);
    QStringList items;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) { items << item; };
    OutputListener listener;
    c->RegisterListener(&listener);
    std::unique_ptr<TKLR_Statement> s(c->NewStatement("Tester"));
    s->SetServerOutputToConnection(true);
    // fails for lack of rights, but the text was sent and traced
    s->GetSQL().SetText(QStringLiteral("SELECT PASSWORD('TopSecret1') AS x"));
    s->Execute();
    c->UnregisterListener(&listener);
    ASSERT_FALSE(items.isEmpty());
    // Both outputs are joined and searched together, so a leak in either one fails the test.
    const QString all = items.join(u'\n') + listener.Lines.join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("TopSecret1"))) << all.toStdString();
    EXPECT_TRUE(items.last().contains(QStringLiteral("Caller: Tester")));
    // Only the password is replaced. The rest of the statement stays readable, quotes and alias
    // included.
    EXPECT_TRUE(listener.Lines.contains(QStringLiteral("> SELECT PASSWORD('********') AS x")));
}

// Drops the account when the test ends, however it ends
struct DroppedUser {
    // Borrowed: the connection has to be declared before this object, so that it is still open
    // when the account is dropped.
    TKLR_Connection* Admin;
    // The whole quoted form 'name'@'host', because it is put into the SQL text as it is.
    QString Name;
    ~DroppedUser() {
        try {
            Admin->ExecuteDirect(QStringLiteral("DROP USER IF EXISTS ") + Name);
        } catch (const std::exception&) {
        }
    }
};

// Every way of writing a user's password, run by the administrator on a statement and in a
// script: the statements reach the server as written, and what the server output and the SQL
// monitor (the SQL trace's source) show of them holds none of the passwords
TEST_F(MySQLLibrary, PasswordsInEveryFormStayOutOfServerOutputAndTheMonitor) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    // Creating accounts needs rights the ordinary test user may lack, so without an administrator
    // in the settings the test is skipped and doesn't fail.
    if (Env("KLR_TEST_MYSQL_ADMIN_USER").isEmpty()) GTEST_SKIP() << "no administrator account in the test servers' settings";
    std::unique_ptr<TKLR_Connection> admin(NewConnection(QString()));
    admin->SetUserName(Env("KLR_TEST_MYSQL_ADMIN_USER"));
    admin->SetPassword(Env("KLR_TEST_MYSQL_ADMIN_PASSWORD"));
    admin->Connect();
    // 64 random bits in hexadecimal keep accounts of test runs on the same server apart.
    const QString name = QStringLiteral("klrmask_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    const QString user = QStringLiteral("'%1'@'127.0.0.1'").arg(name);
    // Set up before the account exists. If the first statement fails, DROP USER IF EXISTS simply
    // finds nothing to drop.
    DroppedUser dropped{admin.get(), user};
    // The forms differ in what stands between the keyword and the password: comments of all three
    // kinds, no space at all, double quotes, escaped quotes, a call of PASSWORD, and a whole
    // statement inside an executable comment. The placeholder is the account.
    const QString statements[] = {
        QStringLiteral("CREATE USER %1 IDENTIFIED BY /* c */ 'TopSecret1'"),
        QStringLiteral("ALTER USER %1 IDENTIFIED BY'TopSecret2'"),
        QStringLiteral("ALTER USER %1 IDENTIFIED BY -- c\n'TopSecret3'"),
        QStringLiteral("ALTER USER %1 IDENTIFIED BY # c\n\"TopSecret4\\\"x\""),
        QStringLiteral("SET PASSWORD FOR %1 = PASSWORD /* c */ ('TopSecret5')"),
        QStringLiteral("ALTER USER %1 IDENTIFIED VIA mysql_native_password USING PASSWORD/**/('TopSecret6')"),
        QStringLiteral("/*!50000 ALTER USER %1 IDENTIFIED BY 'TopSecret7' */"),
        QStringLiteral("ALTER USER %1 IDENTIFIED BY 'TopSecret8\\'s'"),
    };
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctMySQL));
    QStringList items;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) { items << item; };
    OutputListener listener;
    admin->RegisterListener(&listener);
    std::unique_ptr<TKLR_Statement> s(admin->NewStatement("Tester"));
    s->SetServerOutputToConnection(true);
    for (const QString& sql : statements) {
        s->GetSQL().SetText(sql.arg(user));
        ASSERT_NO_THROW(s->Execute()) << sql.toStdString();
    }
    // The same through a script, which ends on a password in a MariaDB executable comment
    std::unique_ptr<TKLR_Script> script(KLR_GetScript(admin.get()));
    QString text;
    for (const QString& sql : statements) text += sql.arg(user) + QStringLiteral(";\n");
    text += QStringLiteral("/*M!100100 ALTER USER %1 IDENTIFIED BY 'TopSecret9' */;\n").arg(user);
    // The account exists by now, so CREATE USER would fail on the second round; CREATE OR REPLACE
    // USER makes the same statements run again from the start.
    script->GetScript().SetText(text.replace(QStringLiteral("CREATE USER"), QStringLiteral("CREATE OR REPLACE USER")));
    script->SetServerOutputToConnection(true);
    ASSERT_NO_THROW(script->Execute());
    admin->UnregisterListener(&listener);

    const QString all = items.join(u'\n') + u'\n' + listener.Lines.join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("TopSecret"))) << all.toStdString();
    // No space was written between BY and the quote, and none may appear: masking replaces the
    // password and leaves the text around it alone.
    EXPECT_TRUE(listener.Lines.contains(QStringLiteral("> ALTER USER %1 IDENTIFIED BY'********'").arg(user))) << all.toStdString();
    EXPECT_TRUE(listener.Lines.contains(QStringLiteral("> /*M!100100 ALTER USER %1 IDENTIFIED BY '********' */").arg(user)))
        << all.toStdString();
    // Eight statements run once directly and once in the script, plus the last one in the script,
    // make 17. Each is shown in the monitor and to the listener, so 34 masks: more would mean that
    // something else was masked, fewer that a statement was not shown.
    EXPECT_EQ(all.count(QStringLiteral("********")), 2 * (2 * int(std::size(statements)) + 1)) << all.toStdString();
    // Every statement ran: the account takes the last password
    std::unique_ptr<TKLR_Connection> as(NewConnection(QString()));
    as->SetUserName(name);
    // Logging in works only if the server got the real password and not the mask, and if the last
    // statement of the script, the one in the executable comment, was carried out.
    as->SetPassword(QStringLiteral("TopSecret9"));
    EXPECT_NO_THROW(as->Connect());
}

// The server's syntax errors quote the statement from the error on ("... near '...' at line 1",
// cut after 80 characters): on a statement, a prepared statement and in a script, what the
// error message, the script's error handler and the server output show holds no password, and
// the rest of the message stays as the server wrote it
TEST_F(MySQLLibrary, ServerErrorsThatQuoteAStatementShowItsPasswordMasked) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected();
    OutputListener listener;
    c->RegisterListener(&listener);
    const QString syntax = QStringLiteral("You have an error in your SQL syntax; check the manual that corresponds to your MariaDB "
                                          "server version for the right syntax to use near ");
    // Places the password at the cut. Seven words of 8 characters make 56, and "x IDENTIFIED BY '"
    // adds 17, so the ten characters of the password start after 73 and the server's limit of 80
    // falls among them.
    const QString padding = QStringLiteral("garbage garbage garbage garbage garbage garbage garbage ");
    struct Case {
        QString sql;
        QString near;  // what the message quotes, masked
        // True for a text with the parameter :a, which needs a value before it can run and so
        // takes the way of a prepared statement.
        bool parameter;
    };
    // In the second case a line feed in the statement comes back as carriage return and line feed
    // in the quoted text. In the third the closing quote is cut off, so the mask has to work on a
    // password without an end and keep the server's dots.
    const Case cases[] = {
        {QStringLiteral("ALTER USER garbage nobody@x IDENTIFIED BY 'TopSecret1'"),
         QStringLiteral("'nobody@x IDENTIFIED BY '********'' at line 1"), false},
        {QStringLiteral("ALTER USER garbage nobody@x IDENTIFIED BY\n/* c */ 'Top\\'Secret2' PASSWORD EXPIRE"),
         QStringLiteral("'nobody@x IDENTIFIED BY\r\n/* c */ '********' PASSWORD EXPIRE' at line 1"), false},
        // cut inside the password
        {QStringLiteral("SELECT 1 FROM DUAL WHERE x ") + padding + QStringLiteral("x IDENTIFIED BY 'TopSecret3' y"),
         QStringLiteral("'") + padding + QStringLiteral("x IDENTIFIED BY '********...' at line 1"), false},
        {QStringLiteral("SELECT :a garbage IDENTIFIED BY 'TopSecret4'"), QStringLiteral("'IDENTIFIED BY '********'' at line 1"), true},
    };
    std::unique_ptr<TKLR_Statement> s(c->NewStatement("Tester"));
    s->SetServerOutputToConnection(true);
    for (const Case& k : cases) {
        s->GetSQL().SetText(k.sql);
        if (k.parameter) s->SetParamAsVariantByName(QStringLiteral("a"), 1);
        const EMY_Error e = Raised([&] { s->Execute(); });
        EXPECT_EQ(e.ErrorNumber, 1064u) << k.sql.toStdString();
        EXPECT_EQ(e.Message().toStdString(), (syntax + k.near).toStdString());
    }
    // A script: the handler hears the message and the statement masked, and the error that
    // stops the script is masked
    std::unique_ptr<TKLR_Script> script(KLR_GetScript(c.get()));
    script->SetServerOutputToConnection(true);
    script->GetScript().SetText(QStringLiteral("SELECT 1;\nALTER USER garbage nobody@x IDENTIFIED BY 'TopSecret5';\nSELECT 2;\n"));
    QStringList handed;
    script->OnError = [&](TKLR_Script*, int code, int, const KStringList& msg, const KStringList& sql, bool& raise) {
        EXPECT_EQ(code, 1064);
        // Collects message and statement in one list, so that the comparison below also shows that
        // the handler was called once only.
        handed << msg.Lines() << sql.Lines();
        raise = false;
    };
    ASSERT_NO_THROW(script->Execute());
    EXPECT_EQ(handed, (QStringList{syntax + QStringLiteral("'nobody@x IDENTIFIED BY '********'' at line 1"),
                                   QStringLiteral("ALTER USER garbage nobody@x IDENTIFIED BY '********'")}));
    script->OnError = nullptr;
    // The same script again without a handler: now the error leaves Execute, and it has to be
    // masked on this way as well.
    const EMY_Error stopped = Raised([&] { script->Execute(); });
    EXPECT_EQ(stopped.Message().toStdString(), (syntax + QStringLiteral("'nobody@x IDENTIFIED BY '********'' at line 1")).toStdString());
    c->UnregisterListener(&listener);
    const QString all = listener.Lines.join(u'\n');
    // Shows that the listener did hear the output. On an empty list the two searches below would
    // succeed without proving anything.
    EXPECT_TRUE(listener.Lines.contains(QStringLiteral("< 1 row(s) fetched"))) << all.toStdString();
    // Searches for pieces and not for the full word: a cut message could hold just the beginning
    // of a password, and one password has an escaped quote between its two halves, so only the
    // second piece would find it.
    EXPECT_FALSE(all.contains(QStringLiteral("TopS"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Secret"))) << all.toStdString();
}

// Delivery to the monitors has to bear that the set of monitors changes in the middle of it. Going
// on to a monitor freed a moment ago would call a destroyed object.
TEST_F(MySQLLibrary, MonitorHandlerFreesAnotherMonitor) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::unique_ptr<TKLR_Connection> c = Connected();
    std::unique_ptr<TKLR_SQLMonitor> first(KLR_GetSQLMonitor(ctMySQL));
    std::unique_ptr<TKLR_SQLMonitor> second(KLR_GetSQLMonitor(ctMySQL));
    int firstItems = 0, secondItems = 0;
    // the first monitor's handler closes the second one while the same statement is delivered
    first->OnOutputItem = [&](TKLR_SQLMonitor*, const QString&) {
        ++firstItems;
        // Destroys the second monitor from inside the delivery. On later calls the pointer is
        // already null and reset does nothing.
        second.reset();
    };
    second->OnOutputItem = [&](TKLR_SQLMonitor*, const QString&) { ++secondItems; };
    Exec(c.get(), QStringLiteral("SELECT 1"));
    EXPECT_EQ(firstItems, 1);
    // The second monitor was freed before its turn came, so its handler must not have been called
    // even for this first statement.
    EXPECT_EQ(secondItems, 0);
    EXPECT_EQ(second, nullptr);
    // One more statement shows that delivery to the remaining monitor still works after the
    // change.
    Exec(c.get(), QStringLiteral("SELECT 2"));
    EXPECT_EQ(firstItems, 2);
}

// Four threads run a query at the same time, each on a connection of its own; what they share is
// the library and its factory. No thread calls Connect: opening the cursor does it.
TEST_F(MySQLLibrary, WorkerThreadsUseTheirOwnConnections) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // An exception that leaves a thread's function ends the whole process, so it is
            // swallowed here. The failed thread then doesn't count, and the total stays below 4.
            try {
                std::unique_ptr<TKLR_Connection> c(NewConnection());
                std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
                q->GetSQL().SetText(QStringLiteral("SELECT :t * 10"));
                q->SetParamAsVariantByName(QStringLiteral("t"), t);
                q->Open();
                // Thread 3 expects 30, for example. The result depends on the thread, so an answer
                // that went to the wrong one is noticed.
                if (q->GetFieldAsInteger(0) == t * 10) ++ok;
            } catch (...) {
            }
        });
    // All threads are joined before the counter is read, and before the variables they refer to go
    // out of scope.
    for (auto& th : threads) th.join();
    EXPECT_EQ(ok.load(), 4);
}

// Not part of the fixture and in need of no server: it asks only for what a connection object can
// answer without being connected.
TEST(MySQLPlugin, FactoryLoadsTheLibraryFile) {
    TKLR_ConnectivityFactory* f = ConnectivityFactory();
    // Drops the entry points registered in the process, so that the next request for a connection
    // makes the factory load the library from its file.
    f->ResetSlot(ctMySQL);
    EXPECT_EQ(f->GetLibraryFile(ctMySQL), QStringLiteral("klrc_mysql.so"));
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMySQL));
    EXPECT_TRUE(f->IsLoaded(ctMySQL));
    EXPECT_EQ(c->GetConnectionType(), ctMySQL);
    EXPECT_EQ(c->GetSQLDialect(), -1);
    std::unique_ptr<TKLR_Transaction> t(c->NewTransaction());
    EXPECT_FALSE(t->GetInTransaction());
    // Puts the in-process entry points back, so that tests running later in the same process use
    // the linked library again.
    f->RegisterInProcess(MY_EntryPoints());
}

}  // namespace
