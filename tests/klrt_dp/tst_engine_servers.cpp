// The data pump engine on its thread, Firebird 3 to MariaDB and back on the test servers: rows of
// the common types compared one by one (BLOB values on every twentieth row: each costs the
// Firebird client two network round trips), the commit points, the rollback of a transfer with a
// failing row, an empty source, an unmatched mapping, a cancel, and the destination's session
// killed before its commit (the rows counted as rolled back, never as transferred).
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>

#include <QtCore/QThread>

#include <atomic>
#include <memory>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrScratchMariaDB.h"
#include "KlrTestSupport.h"
#include "uDataPumpEngine.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

namespace {

// Initializing this variable makes the call before the tests below are registered, so it is in
// place before one of them opens a Firebird connection.
const auto* const g_fbShutdown = klrfbtest::ShutdownClientAtExit();

using klrtest::Env;
using klrtest::Server;

// This database is created when absent and is not dropped here. Runs stay apart through the
// process id in their table names, not through separate databases.
const QString kMyDb = QStringLiteral("klrtest_klrtdp");

// Log lines collected from the engine's thread
class TLines {
public:
    // Called from the engine's threads while the test thread may be in Lines, hence the lock
    // around the append.
    void Add(const QString& l) {
        QMutexLocker lock(&m_lock);
        m_lines << l;
    }
    // Returns a copy made under the lock, so the caller can walk it while further lines are being
    // added.
    QStringList Lines() {
        QMutexLocker lock(&m_lock);
        return m_lines;
    }

private:
    QMutex m_lock;
    QStringList m_lines;
};

// Gives each test a Firebird database of its own and a connection to the shared MariaDB database.
// A test makes its tables with FbRun, FbNumbers and MyTable, describes the work with AddTransfer,
// lets Run drive the engine to its end and then checks the log, fatal and the tables through Rows.
// TearDown removes the tables and the Firebird database.
class DataPumpServers : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::Firebird);
        KLR_REQUIRE_SERVER(Server::MariaDB);
        // Process id and test name make the path unique, for example dp_4711_SomeTest.fdb for
        // process 4711, so parallel processes do not meet in one file. A file left by an earlier
        // process with the same id is removed before the database is created.
        file = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("dp_%1_%2.fdb")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        QFile::remove(file);
        fb = klrfbtest::NewServerConnection(ctFirebird, file);
        klrfbtest::CreateDatabaseAndConnect(fb.get(), file);
        {
            // Connects without naming a database, because kMyDb may not exist yet. The block ends
            // this connection before the lasting one is opened on the database.
            std::unique_ptr<TKLR_Connection> c(MyConnection(QString()));
            c->Connect();
            c->ExecuteDirect(QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + kMyDb + QStringLiteral(" CHARACTER SET utf8mb4"));
        }
        my.reset(MyConnection(kMyDb));
        my->Connect();
        // Process 4711 gets "t4711_", which keeps its tables apart from those of another test
        // process in the same database.
        prefix = QStringLiteral("t%1_").arg(QCoreApplication::applicationPid());
    }
    // Also runs when SetUp ended early, so both connections may still be null. Tables go first,
    // while my is still connected; the Firebird database is dropped only through a live
    // connection.
    void TearDown() override {
        if (my) {
            for (const QString& t : myTables) my->ExecuteDirect(QStringLiteral("DROP TABLE IF EXISTS ") + t);
            my.reset();
        }
        if (fb && fb->GetConnected()) fb->DropDatabase();
    }
    // Hands back a new connection that is not yet connected; the caller owns it and calls Connect.
    // An empty db leaves the session without a default database, which SetUp needs before kMyDb
    // exists.
    static TKLR_Connection* MyConnection(const QString& db) {
        TKLR_Connection* c = KLR_GetConnection(ctMySQL);
        c->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
        c->SetUserName(Env("KLR_TEST_MYSQL_USER"));
        c->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
        c->SetDatabaseName(db);
        c->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
        return c;
    }
    // Only reserves a name: the test creates the table itself. The name is recorded before
    // anything else happens, so TearDown drops the table even if the test stops halfway. With
    // process 4711, MyTable("e") answers "t4711_e".
    QString MyTable(const QString& name) {
        const QString t = prefix + name;
        myTables << t;
        my->ExecuteDirect(QStringLiteral("DROP TABLE IF EXISTS ") + t);
        return t;
    }
    // Each statement runs and commits in a transaction of its own, so tables and rows made here
    // are visible to the engine's transactions and to other connections. The statement is declared
    // after its transaction and is therefore destroyed before it.
    void FbRun(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(fb.get(), false));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(fb.get()));
        st->SetTransaction(tr.get());
        tr->StartTransaction();
        st->GetSQL().SetText(sql);
        st->Execute();
        tr->Commit();
    }
    // Every row of the query as one text, in order
    static QStringList Rows(TKLR_Connection* c, const QString& sql) {
        // A new transaction for each call, so that a second call sees what other connections have
        // committed in the meantime. Tests rely on this when they compare the state during a run
        // with the state after it.
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c, false));
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
        q->SetTransaction(tr.get());
        q->GetSQL().SetText(sql);
        q->Open();
        QStringList rows;
        // Cells are joined with a bar, so a row of 8 and n8 reads "8|n8". NULL becomes "<null>"
        // and cannot be mistaken for an empty string.
        for (; !q->GetEof(); q->Next()) {
            QStringList cells;
            for (int i = 0; i < q->GetFieldCount(); ++i)
                cells << (q->FieldIsNull(i) ? QStringLiteral("<null>") : q->GetFieldAsString(i));
            rows << cells.join(QLatin1Char('|'));
        }
        q->Close();
        // Nothing here starts the transaction explicitly; the commit is made only if opening the
        // cursor left one active.
        if (tr->GetInTransaction()) tr->Commit();
        return rows;
    }
    // Runs the project and waits for the end; answers the log
    QStringList Run(TKLR_Connection* src, TKLR_Connection* dest, TDataPumpProject& p, qint64 rowsPerCommit = 10000,
                    std::function<void(TDataPumpEngine*, qint64)> onCheckpoint = {}) {
        // The engine lives on this stack frame, so it must not free itself when its thread ends.
        // Its options are copied from the project before the start, which means a test has to set
        // them before it calls Run.
        auto engine = std::make_unique<TDataPumpEngine>();
        engine->SetFreeOnTerminate(false);
        engine->RowsPerCommit = rowsPerCommit;
        engine->SetOptions(p.Options);
        TLines lines;
        engine->RunProject(
            src, dest, &p,
            [&](TDataPumpEngine* e, TDataPumpProject*, const QString&, const QString&, qint64 cnt, qint64, bool finished) {
                // Hides the closing call of each transfer, so onCheckpoint sees intermediate row
                // counts only. It runs inside the engine's progress callback: a test may call
                // Terminate there, or look at the database while the run stands at that row.
                if (!finished && onCheckpoint) onCheckpoint(e, cnt);
            },
            [&](const QString& l) { lines.Add(l); }, false);
        // The callbacks refer to lines and onCheckpoint on this stack, so waiting has to come
        // before everything that returns or reads results.
        engine->wait();
        // Overwritten by every Run. A test with several runs has to check it after each one.
        fatal = engine->FatalException();
        return lines.Lines();
    }
    // Maps each listed column to the column of the same name on the other side. The transfer is
    // returned so that the caller can add a mapping with differing names, a Where or an OrderBy;
    // an empty list leaves all mappings to the caller.
    static TDataPumpTransfer* AddTransfer(TDataPumpProject& p, const QString& src, const QString& dest,
                                          const QStringList& columns) {
        TDataPumpTransfer* t = p.NewTransfer();
        t->SrcTable = src;
        t->SrcName = src;
        t->DestTable = dest;
        for (const QString& c : columns) t->AddColumnMapping(c, c, false);
        return t;
    }
    // Compares the start of the line only, so "Committing..." finds interval commits but not
    // "Committing (for all transfers)...".
    static QStringList Matching(const QStringList& log, const QString& start) {
        QStringList out;
        for (const QString& l : log)
            if (l.startsWith(start)) out << l;
        return out;
    }
    // A Firebird table of n integer rows 1..n
    void FbNumbers(const QString& table, int n) {
        FbRun(QStringLiteral("create table %1 (ID integer not null primary key, NAME varchar(20))").arg(table));
        // The loop runs inside the server, so n rows cost one statement. With n = 3 it stores (1,
        // n1), (2, n2) and (3, n3); names and IDs that follow from each other let tests tell
        // exactly which rows arrived.
        FbRun(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %2) do begin "
                             "insert into %1 values (:i, 'n' || :i); i = i + 1; end end")
                  .arg(table)
                  .arg(n));
    }

    QString file, prefix, fatal;
    QStringList myTables;
    std::unique_ptr<TKLR_Connection> fb, my;
};

// Sends 20000 rows from SRC to MariaDB and from there into BACK, then compares SRC with BACK. Both
// tables have the same Firebird column types and are read by the same client, so equal text means
// that neither direction changed the value as read.
TEST_F(DataPumpServers, RowsOfEveryCommonTypeGoFromFirebirdToMariaDBAndBackUnchanged) {
    const int n = 20000;
    const QStringList cols = {"ID", "SI", "BI", "NUM", "DBL", "VC", "D", "TS", "MEMO", "BIN"};
    FbRun("create table SRC (ID integer not null primary key, SI smallint, BI bigint, NUM numeric(18,4), "
          "DBL double precision, VC varchar(100), D date, TS timestamp, MEMO blob sub_type text, BIN blob sub_type binary)");
    // Rows 1 to 19999. SI runs from -14999 to 4999, BI reaches 19999000139993 and so needs more
    // than 32 bits, and NUM starts at 100000001233.5679 with all four decimals in use. VC carries
    // quotes, a line break and non-ASCII letters. BIN is filled where i mod 20 is 1: row 21 gets
    // 00 FF 0D 0A and 21 letters Z, 25 bytes in all.
    FbRun(QStringLiteral(
              "execute block as declare i integer = 1; begin while (i <= %1) do begin "
              "insert into SRC values (:i, mod(:i, 30000) - 15000, :i * 1000000007, :i * 1234.5678 + 99999999999.0001, "
              ":i / 7.0, 'r' || :i || ' it''s \"q\" ' || ascii_char(13) || ascii_char(10) || 'K\u00f6ln \u00e9\u20ac', "
              "dateadd(:i day to date '2000-01-01'), dateadd(:i second to timestamp '2002-08-21 14:05:09.1230'), "
              "iif(mod(:i, 20) = 0, 'memo ' || :i || ascii_char(10) || '\u00fc', null), "
              "iif(mod(:i, 20) = 1, cast(x'00FF' || x'0D0A' || lpad('', mod(:i, 50), 'Z') as blob sub_type binary), null)); "
              "i = i + 1; end end")
              .arg(n - 1));
    // a row of NULLs and a row with a 1 MB binary value
    FbRun(QStringLiteral("insert into SRC (ID) values (%1)").arg(n));
    {
        // Done by hand instead of with FbRun, because the value has to be bound between setting
        // the SQL and executing it.
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(fb.get(), false));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(fb.get()));
        st->SetTransaction(tr.get());
        tr->StartTransaction();
        st->GetSQL().SetText("update SRC set BIN = :b where ID = 1");
        QByteArray big(1 << 20, '\0');
        // 31 is odd, so each run of 256 bytes contains every byte value once, zero, quotes and
        // line breaks included: 0, 31, 62 and so on. The largest product is about 32.5 million and
        // fits an int.
        for (int i = 0; i < big.size(); ++i) big[i] = char(i * 31 % 256);
        st->SetParamBlobData("b", big);
        st->Execute();
        tr->Commit();
    }
    const QString mt = MyTable("roundtrip");
    // DATETIME(3) keeps the .123 seconds of TS; a plain DATETIME would drop them and the way back
    // would differ in every row that has a time.
    my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT PRIMARY KEY, SI SMALLINT, BI BIGINT, NUM DECIMAL(18,4), "
                                     "DBL DOUBLE, VC VARCHAR(100), D DATE, TS DATETIME(3), MEMO LONGTEXT, BIN LONGBLOB) "
                                     "CHARACTER SET utf8mb4").arg(mt));
    TDataPumpProject there;
    AddTransfer(there, "SRC", mt, cols);
    QStringList log = Run(fb.get(), my.get(), there, 1000);
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
    // Row errors do not make the run fatal, so the log is searched for them separately.
    ASSERT_EQ(Matching(log, "Error").size(), 0) << log.join('\n').toStdString();
    EXPECT_EQ(there.Transfers[0]->Messages.At(0), "[no errors found]");
    EXPECT_TRUE(log.contains("Finished data tranfer process!"));

    FbRun("create table BACK (ID integer not null primary key, SI smallint, BI bigint, NUM numeric(18,4), "
          "DBL double precision, VC varchar(100), D date, TS timestamp, MEMO blob sub_type text, BIN blob sub_type binary)");
    TDataPumpProject back;
    AddTransfer(back, mt, "BACK", cols);
    log = Run(my.get(), fb.get(), back, 1000);
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
    ASSERT_EQ(Matching(log, "Error").size(), 0) << log.join('\n').toStdString();

    const QStringList a = Rows(fb.get(), "select * from SRC order by ID");
    const QStringList b = Rows(fb.get(), "select * from BACK order by ID");
    // Both sizes are asserted before the loop, which indexes the two lists in step.
    ASSERT_EQ(a.size(), n);
    ASSERT_EQ(b.size(), n);
    // Stops after five differing rows: a fault in one type would otherwise print thousands of
    // them, each cut to 300 characters.
    int diffs = 0;
    for (int i = 0; i < n && diffs < 5; ++i)
        if (a[i] != b[i]) {
            ++diffs;
            ADD_FAILURE() << "row " << i << ":\n" << a[i].left(300).toStdString() << "\n" << b[i].left(300).toStdString();
        }
    // Index 19 is ID 20, the first row with a memo. This and the next check look at the source
    // itself, so that two equally empty tables of values could not pass as a successful round
    // trip.
    EXPECT_TRUE(a[19].contains("memo 20\n\u00fc")) << a[19].left(200).toStdString();
    EXPECT_TRUE(a[n - 1].endsWith("<null>|<null>|<null>")) << a[n - 1].toStdString();
}

// With 50 rows per commit, the first transfer of 230 rows commits at 100, 150 and 200: its first
// checkpoint comes only at row 100. The second, with 120 rows, commits at 50 and 100.
TEST_F(DataPumpServers, CommitsComeAtTheFirstCheckpointThenEveryRowsPerCommit) {
    FbNumbers("A", 230);
    FbNumbers("B", 120);
    const QString ma = MyTable("ca"), mb = MyTable("cb");
    my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT PRIMARY KEY, NAME VARCHAR(20))").arg(ma));
    my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT PRIMARY KEY, NAME VARCHAR(20))").arg(mb));
    TDataPumpProject p;
    AddTransfer(p, "A", ma, {"ID", "NAME"});
    AddTransfer(p, "B", mb, {"ID", "NAME"});
    const QStringList log = Run(fb.get(), my.get(), p, 50);
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
    EXPECT_EQ(Matching(log, "Committing"),
              QStringList({"Committing... [100]", "Committing... [150]", "Committing... [200]", "Committing... [50]",
                           "Committing... [100]"}))
        << log.join('\n').toStdString();
    // The last interval commits were at 200 and 100, so the 30 and 20 rows after them must have
    // been committed at the transfer's end, without a "Committing" line of their own.
    EXPECT_EQ(Rows(my.get(), "select count(*) from " + ma), QStringList({"230"}));
    EXPECT_EQ(Rows(my.get(), "select count(*) from " + mb), QStringList({"120"}));
    EXPECT_EQ(Matching(log, QString()).filter("done transferring data").size(), 2);
    EXPECT_TRUE(Matching(log, QString()).filter("[processed 230 records, transferred 230 records, 0 errors]").size() == 1);
}

// A MariaDB connection holds one transaction at a time, and a transaction that starts joins the
// one open there. The window's destination schema reads its tables in a read-only transaction
// and leaves it open; the engine's rows must still be written, on every option set, and the
// read-only transaction is over afterwards (the schema's next read starts one of its own).
TEST_F(DataPumpServers, AReadOnlyTransactionLeftOpenOnTheDestinationDoesNotStopTheRowsOnAnyOptionSet) {
    // One source table serves all four cases, since the runs only read it.
    FbNumbers("A", 230);
    struct Case {
        const char* name;
        const char* option;  // set to "1"; none for the defaults
        qint64 rowsPerCommit;
        QStringList commits;
    } cases[] = {
        {"the default options", nullptr, 10000, {}},
        {"a single transaction", "OPT_USE_SINGLE_TRANSACTION", 10000, {}},
        {"a commit interval", nullptr, 50, {"Committing... [100]", "Committing... [150]", "Committing... [200]"}},
        {"the tables emptied first", "OPT_EMPTY_TABLES_BEFORE_TRANSFER", 10000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop variable is a reference into the array, so the pointer difference is the case's
        // index and each case gets its own table, ro0 to ro3.
        const QString table = MyTable(QStringLiteral("ro%1").arg(&c - cases));
        my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT PRIMARY KEY, NAME VARCHAR(20))").arg(table));
        // ID -1 lies outside the source's 1 to 230, so it collides with nothing and shows
        // afterwards whether the table was emptied.
        my->ExecuteDirect(QStringLiteral("INSERT INTO %1 VALUES (-1, 'old')").arg(table));
        // Each case has its own destination connection, so the transaction left open belongs to it
        // alone and my can count from outside. The transaction and cursor declared after it are
        // destroyed before it.
        std::unique_ptr<TKLR_Connection> dest(MyConnection(kMyDb));
        dest->Connect();
        // what the schema's metadata reading leaves behind
        std::unique_ptr<TKLR_Transaction> metadata(KLR_GetTransaction(dest.get(), true));
        // Set before the cursor is opened, because opening is what starts this transaction.
        metadata->SetReadOnly(true);
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(dest.get()));
        q->SetTransaction(metadata.get());
        q->GetSQL().SetText(QStringLiteral("show full tables"));
        q->Open();
        q->Close();
        // The precondition of the whole case: without an open transaction on the destination there
        // would be nothing for the engine's rows to run into.
        ASSERT_TRUE(metadata->GetInTransaction());

        TDataPumpProject p;
        if (c.option) p.Options.SetValue(QLatin1String(c.option), QStringLiteral("1"));
        AddTransfer(p, "A", table, {"ID", "NAME"});
        const QStringList log = Run(fb.get(), dest.get(), p, c.rowsPerCommit);
        ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
        EXPECT_TRUE(Matching(log, "Error").isEmpty()) << log.join('\n').toStdString();
        // The three dots matter. In the single-transaction case the final commit is logged as
        // "Committing (for all transfers)...", which this prefix leaves out, so that case expects
        // an empty list.
        EXPECT_EQ(Matching(log, "Committing..."), c.commits) << log.join('\n').toStdString();
        // 230 new rows plus the old one make 231, unless the option emptied the table first; then
        // 230 remain.
        const qint64 kept = c.option && QLatin1String(c.option) == QLatin1String("OPT_EMPTY_TABLES_BEFORE_TRANSFER") ? 230 : 231;
        EXPECT_EQ(Rows(my.get(), "select count(*) from " + table), QStringList{QString::number(kept)});
        EXPECT_TRUE(log.contains("Summary: 230 records committed, 0 errors")) << log.join('\n').toStdString();
        // The engine's run has ended the foreign read-only transaction; the cursor below then has
        // to open again through the same transaction object.
        EXPECT_FALSE(metadata->GetInTransaction());
        // the metadata reading goes on as before
        q->Open();
        EXPECT_FALSE(q->GetEof());
        q->Close();
    }
}

// One bad row among 300 must undo the whole transfer, although 50 rows per commit are asked for:
// with this option no interval commit may happen, since rows committed early could not be taken
// back.
TEST_F(DataPumpServers, NeverCommitWithOneFailingRowKeepsNothingOfThatTransfer) {
    FbNumbers("A", 300);
    // The text has exactly 20 characters, so it fits the Firebird column but not the VARCHAR(5) of
    // the destination. The other names, n1 to n300, have at most four characters and fit.
    FbRun("update A set NAME = 'much too long for it' where ID = 250");
    const QString ma = MyTable("nc");
    my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT PRIMARY KEY, NAME VARCHAR(5)) ").arg(ma));
    my->ExecuteDirect("SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
    TDataPumpProject p;
    p.Options.SetValue("OPT_ROLLBACK_AFTER_ERRORS", "1");
    AddTransfer(p, "A", ma, {"ID", "NAME"});
    // the engine's destination must be strict, so a too-long value fails
    std::unique_ptr<TKLR_Connection> dest(MyConnection(kMyDb));
    dest->Connect();
    // sql_mode is set per session, so the mode set on my has no effect on this connection. Without
    // strict mode the server would shorten the value and accept the row.
    dest->ExecuteDirect("SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
    const QStringList log = Run(fb.get(), dest.get(), p, 50);
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
    EXPECT_TRUE(Matching(log, "Committing").isEmpty()) << log.join('\n').toStdString();
    EXPECT_EQ(Rows(my.get(), "select count(*) from " + ma), QStringList({"0"})) << "seen from another connection";
    const KStringList& m = p.Transfers[0]->Messages;
    // Guards the indexed reads below. A failed row leaves its error text at index 0, a heading at
    // 1 and then one line for each mapped column.
    ASSERT_GE(m.Count(), 4);
    EXPECT_EQ(m.At(1), "Source values:");
    EXPECT_EQ(m.At(2), TDataPumpEngine::PadRight("ID", 60) + " = 250");
    // the rows the server took are rolled back with the transfer, not counted as transferred
    EXPECT_EQ(m.Lines().back().toStdString(),
              "Finished transferring data [processed 300 records, 0 records committed, 299 rolled back because rows failed, 1 errors]");
    // 300 rows processed less the one refused leaves 299 that the server had taken and then gave
    // up.
    EXPECT_TRUE(log.contains("Summary: 0 records committed, 299 rolled back because rows failed, 1 errors")) << log.join('\n').toStdString();
}

// Four transfers write to one table, and only the last has rows that can arrive. The table's
// content therefore shows both that the two broken transfers wrote nothing and that they did not
// stop the one after them.
TEST_F(DataPumpServers, EmptySourceUnmatchedMappingAndMissingQueryEachGetTheirLines) {
    FbRun("create table E (ID integer, NAME varchar(20))");
    FbNumbers("A", 10);
    const QString me = MyTable("e");
    my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT, NAME VARCHAR(20))").arg(me));
    TDataPumpProject p;
    AddTransfer(p, "E", me, {"ID", "NAME"});
    // ID exists in the source and NOPE does not. One missing column is enough to reject the whole
    // transfer, so none of the ten rows may arrive with only its ID.
    AddTransfer(p, "A", me, {"ID"})->AddColumnMapping("NOPE", "NAME", false);
    TDataPumpTransfer* q = p.NewTransfer();
    // Only a name and no source table: the engine has to look for a query of that name and finds
    // none.
    q->SrcName = "no such query";
    q->DestTable = me;
    TDataPumpTransfer* brackets = AddTransfer(p, "A", me, {});
    // The source columns are given with brackets and with double quotes around them, and both have
    // to be matched to the plain names ID and NAME.
    brackets->AddColumnMapping("[ID]", "ID", false);
    brackets->AddColumnMapping("\"NAME\"", "NAME", false);
    // Of the IDs 1 to 10 this leaves 8, 9 and 10. The descending order is visible only in the
    // logged query, because the final check sorts by ID itself.
    brackets->Where = "ID > 7";
    brackets->OrderBy = "ID desc";
    // a MariaDB destination has nothing to switch off and prints no heading
    p.Options.SetValue("OPT_DISABLE_TRIGGERS", "1");
    p.Options.SetValue("OPT_DISABLE_CONSTRAINTS", "1");
    p.Options.SetValue("OPT_DISABLE_USER_INDICES", "1");
    const QStringList log = Run(fb.get(), my.get(), p);
    EXPECT_TRUE(log.filter("Disabling").isEmpty() && log.filter("Enabling").isEmpty()) << log.join('\n').toStdString();
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
    // An empty source counts as a run without errors and still gets its closing line with zeros.
    EXPECT_EQ(p.Transfers[0]->Messages.Lines(),
              QStringList({"[no errors found]", "",
                           "Finished transferring data [processed 0 records, transferred 0 records, 0 errors]"}));
    // Reading index 0 needs a line to be there, so both lists are checked before the texts are
    // compared.
    ASSERT_FALSE(p.Transfers[1]->Messages.IsEmpty()) << log.join('\n').toStdString();
    ASSERT_FALSE(p.Transfers[2]->Messages.IsEmpty()) << log.join('\n').toStdString();
    EXPECT_EQ(p.Transfers[1]->Messages.At(0), "Error: source column \"NOPE\" not found");
    EXPECT_EQ(p.Transfers[2]->Messages.At(0), "Error: source query \"no such query\" not found");
    EXPECT_TRUE(log.contains("Error: source column \"NOPE\" not found"));
    EXPECT_EQ(Rows(my.get(), "select ID, NAME from " + me + " order by ID"), QStringList({"8|n8", "9|n9", "10|n10"}));
    EXPECT_TRUE(log.contains("Opening source query [select * from A\r\nWHERE ID > 7\r\nORDER BY ID desc]"))
        << log.join('\n').toStdString();
}

// Checkpoints of the first transfer come every 100 rows, so a source of 99 rows reaches none of
// them. The request is noticed only after all 99 rows went through, and they are then rolled back.
TEST_F(DataPumpServers, ACancelInTheFirst99RowsIsSeenAtTheTransfersEnd) {
    FbNumbers("A", 99);
    FbNumbers("B", 500);
    const QString ma = MyTable("x1"), mb = MyTable("x2");
    my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT, NAME VARCHAR(20))").arg(ma));
    my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT, NAME VARCHAR(20))").arg(mb));
    TDataPumpProject p;
    AddTransfer(p, "A", ma, {"ID", "NAME"});
    AddTransfer(p, "B", mb, {"ID", "NAME"});
    auto engine = std::make_unique<TDataPumpEngine>();
    // The engine is built here and not by Run, because the cancel has to be requested before
    // RunProject is called.
    engine->SetFreeOnTerminate(false);
    engine->SetOptions(p.Options);
    TLines lines;
    engine->Terminate();  // before the first row: seen only when the transfer ends
    engine->RunProject(fb.get(), my.get(), &p, {}, [&](const QString& l) { lines.Add(l); }, true);
    engine->wait();
    const QStringList log = lines.Lines();
    EXPECT_TRUE(log.contains("Transfer cancelled by user [99 records]")) << log.join('\n').toStdString();
    // The first transfer still reports its end; a second such line would mean that B was started.
    EXPECT_EQ(log.filter("done transferring data").size(), 1);
    EXPECT_EQ(Rows(my.get(), "select count(*) from " + ma), QStringList({"0"})) << "a cancelled transfer is rolled back";
    EXPECT_EQ(Rows(my.get(), "select count(*) from " + mb), QStringList({"0"})) << "the next transfer does not run";
}

// Triggers and indices of a Firebird destination table, from another connection
class DataPumpFirebirdDestination : public DataPumpServers {
protected:
    // The watcher must be disconnected first: Firebird does not drop a database that another
    // connection is still using.
    void TearDown() override {
        watcher.reset();
        DataPumpServers::TearDown();
    }
    // Tables B and C each start with one row, ID 1, and ID is their primary key. Tests use that
    // row to see whether a table was emptied and whether a transfer ran at all.
    void MakeTables() {
        // a name that needs quotes, with an apostrophe and a non-ASCII letter
        FbRun(QStringLiteral("create table \"Tab'le \u00e4\" (ID integer not null primary key, NAME varchar(20), "
                             "constraint CHK_ID check (ID > 0))"));
        FbRun(QStringLiteral("create index \"Idx 1\" on \"Tab'le \u00e4\" (NAME)"));
        // The trigger turns names into capitals. A lower-case n7 in the table afterwards is proof
        // that the row was inserted while the trigger was off.
        FbRun(QStringLiteral("create trigger \"Trg \u00e4\" for \"Tab'le \u00e4\" before insert as begin "
                             "new.NAME = upper(new.NAME); end"));
        FbRun("create table B (ID integer not null primary key, NAME varchar(20))");
        FbRun("create table C (ID integer not null primary key, NAME varchar(20))");
        FbRun("insert into B values (1, 'b')");
        FbRun("insert into C values (1, 'c')");
        const QString src = MyTable("fbsrc");
        my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT, NAME VARCHAR(20))").arg(src));
        // seq_1_to_250 is a virtual table of MariaDB's sequence engine: rows (1, n1) to (250,
        // n250) without a loop.
        my->ExecuteDirect(QStringLiteral("INSERT INTO %1 SELECT seq, CONCAT('n', seq) FROM seq_1_to_250").arg(src));
        source = src;
        // A second connection sees only what is committed, so States and the row counts report
        // what others can see and not the engine's pending work.
        watcher = klrfbtest::NewServerConnection(ctFirebird, file);
        watcher->Connect();
    }
    // "active" flags of the user trigger, the user index, the check trigger and the primary key's index
    QString States() {
        // The catalogue may hold NULL for an active trigger, which coalesce turns into 0. The
        // system flag leaves out the triggers Firebird makes for the check constraint; those are
        // looked up in the next query.
        const QStringList triggers = Rows(watcher.get(), QStringLiteral(
            "select trim(rdb$trigger_name) || '=' || coalesce(rdb$trigger_inactive, 0) from rdb$triggers "
            "where rdb$relation_name = 'Tab''le \u00e4' and coalesce(rdb$system_flag, 0) = 0 order by 1"));
        // The minimum is 0 as long as one of these triggers is active.
        const QStringList checks = Rows(watcher.get(), QStringLiteral(
            "select min(coalesce(rdb$trigger_inactive, 0)) from rdb$triggers where rdb$relation_name = 'Tab''le \u00e4' "
            "and rdb$trigger_name like 'CHECK%'"));
        const QStringList indices = Rows(watcher.get(), QStringLiteral(
            "select trim(rdb$index_name) || '=' || coalesce(rdb$index_inactive, 0) from rdb$indices "
            "where rdb$relation_name = 'Tab''le \u00e4' order by 1"));
        return QStringLiteral("%1 check=%2 %3").arg(triggers.join(' '), checks.join(' '),
                                                    indices.filter(QStringLiteral("Idx 1")).join(' ')) +
               QStringLiteral(" pk=") + indices.filter(QStringLiteral("RDB$PRIMARY")).join(' ').section('=', 1);
    }
    // Sets the options the Firebird destination tests share; single chooses one transaction for
    // the whole project. Tests that want to keep existing rows overwrite the emptying option
    // afterwards.
    static void Prepare(TDataPumpProject& p, bool single) {
        // Needed because the table name contains a blank, an apostrophe and a lower-case spelling,
        // which Firebird accepts only in double quotes.
        p.DestDelimiter = dtDoubleQuotes;
        p.Options.SetValue("OPT_DISABLE_TRIGGERS", "1");
        p.Options.SetValue("OPT_DISABLE_USER_INDICES", "1");
        p.Options.SetValue("OPT_EMPTY_TABLES_BEFORE_TRANSFER", "1");
        if (single) p.Options.SetValue("OPT_USE_SINGLE_TRANSACTION", "1");
    }
    QString source;
    std::unique_ptr<TKLR_Connection> watcher;
};

TEST_F(DataPumpFirebirdDestination, TriggersAndUserIndicesAreOffDuringTheRunAndOnAfterIt) {
    MakeTables();
    const QString on = QStringLiteral("Trg \u00e4=0 check=0 Idx 1=0 pk=0");
    // Only the user trigger and the user index change to 1. The check trigger and the primary
    // key's index stay at 0, so the constraints keep working during the run.
    const QString off = QStringLiteral("Trg \u00e4=1 check=0 Idx 1=1 pk=0");
    ASSERT_EQ(States(), on);
    for (const bool single : {false, true}) {
        SCOPED_TRACE(single ? "single transaction" : "transaction per transfer");
        TDataPumpProject p;
        Prepare(p, single);
        AddTransfer(p, source, "Tab'le \u00e4", {"ID", "NAME"});
        // Two rows from each of these transfers, too few to reach a checkpoint at 100, so the
        // state below is taken in the first transfer only.
        AddTransfer(p, source, "B", {"ID", "NAME"})->Where = "ID < 3";
        AddTransfer(p, source, "C", {"ID", "NAME"})->Where = "ID < 3";
        QString during;
        const QStringList log = Run(my.get(), fb.get(), p, 100, [&](TDataPumpEngine*, qint64 cnt) {
            // Runs while the test's own thread is waiting in Run, so the watcher is not used from
            // two threads at once. The switches must already be committed at this point, or the
            // second connection would still see the old flags.
            if (cnt == 100 && during.isEmpty()) during = States();
        });
        ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
        EXPECT_EQ(during, off) << log.join('\n').toStdString();
        EXPECT_EQ(States(), on);
        // The tables are emptied in the reverse order of the transfers, the last one's table
        // first. The pattern is anchored, so other lines that mention emptying do not count.
        EXPECT_EQ(log.filter(QRegularExpression("^Emptying ")),
                  QStringList({"Emptying \"C\" [DELETE FROM \"C\"]", "Emptying \"B\" [DELETE FROM \"B\"]",
                               QStringLiteral("Emptying \"Tab'le \u00e4\" [DELETE FROM \"Tab'le \u00e4\"]")}));
        EXPECT_TRUE(log.contains(QStringLiteral("Disabling triggers for table \"Tab'le \u00e4\".")));
        EXPECT_TRUE(log.contains(QStringLiteral("Disabling \"Trg \u00e4\"...")));
        EXPECT_TRUE(log.contains(QStringLiteral("Enabling \"Idx 1\"...")));
        // the trigger did not run while it was off
        EXPECT_EQ(Rows(watcher.get(), QStringLiteral("select count(*) from \"Tab'le \u00e4\" where NAME = 'n7'")),
                  QStringList({"1"}));
        // IDs 1 and 2 only. The old row with ID 1 must have been deleted, since it would have
        // collided with the new one.
        EXPECT_EQ(Rows(watcher.get(), "select count(*) from B"), QStringList({"2"}));
    }
}

// The first transfer goes through, the second cannot be prepared and the other three must not
// start. What the first wrote is kept in both transaction modes, and triggers and indices come
// back on.
TEST_F(DataPumpFirebirdDestination, APrepareFailureInTheSecondOfFiveTransfersStillSwitchesEverythingOnAgain) {
    MakeTables();
    for (const bool single : {false, true}) {
        SCOPED_TRACE(single ? "single transaction" : "transaction per transfer");
        TDataPumpProject p;
        Prepare(p, single);
        p.Options.SetValue("OPT_EMPTY_TABLES_BEFORE_TRANSFER", "");
        // IDs 101 to 250, which is 150 rows, and none of them meets the existing row with ID 1.
        AddTransfer(p, source, "B", {"ID"})->Where = "ID > 100";
        // NO_SUCH is not a column of the destination, so preparing the insert fails before a row
        // of this transfer is sent.
        AddTransfer(p, source, "Tab'le \u00e4", {"ID"})->AddColumnMapping("NAME", "NO_SUCH", false);
        for (int i = 0; i < 3; ++i) AddTransfer(p, source, "C", {"ID", "NAME"})->Where = "ID > 200";
        const QStringList log = Run(my.get(), fb.get(), p, 100);
        // The failure is reported through the log and ends the run in order; it does not count as
        // a fatal error of the thread.
        ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
        EXPECT_TRUE(log.contains("Aborting data transfer process")) << log.join('\n').toStdString();
        // the summary does not read as a run that went well
        EXPECT_TRUE(log.contains("Summary: 150 records committed, 0 errors; the run stopped at an error")) << log.join('\n').toStdString();
        // One for B and one for the failing transfer. A third would mean that the run went on to
        // C.
        EXPECT_EQ(log.filter("Opening source query").size(), 2);
        EXPECT_EQ(States(), QStringLiteral("Trg \u00e4=0 check=0 Idx 1=0 pk=0"));
        EXPECT_EQ(Rows(watcher.get(), "select count(*) from C where ID > 200"), QStringList({"0"}));
        EXPECT_EQ(Rows(watcher.get(), "select count(*) from B where ID > 100"), QStringList({"150"}));
        // The second pass inserts the same IDs into the same primary key, so the 150 committed
        // rows have to go first.
        FbRun("delete from B where ID > 100");
    }
}

// A value that cannot be given to its parameter fails the row before it is executed: that row is
// an error but not a processed row; a row the server refuses is both
TEST_F(DataPumpFirebirdDestination, ARowFailingWhileItsParametersAreSetCountsInErrorsNotInProcessedRows) {
    // V is text in the source and an integer in the destination, so every value is converted on
    // its way into the parameter.
    FbRun("create table S (ID integer, V varchar(10))");
    FbRun("execute block as declare i integer = 1; begin while (i <= 250) do begin "
          "insert into S values (:i, cast(:i as varchar(10))); i = i + 1; end end");
    // Row 120 cannot be converted, so its insert is not executed. Row 130, changed next, converts
    // to 5000 and is sent, but breaks the check V < 1000 on the server.
    FbRun("update S set V = 'abc' where ID = 120");
    FbRun("update S set V = '5000' where ID = 130");
    FbRun("create table D (ID integer, V integer check (V < 1000))");
    std::unique_ptr<TKLR_Connection> dest = klrfbtest::NewServerConnection(ctFirebird, file);
    dest->Connect();
    TDataPumpProject p;
    AddTransfer(p, "S", "D", {"ID", "V"});
    // Start values that no run reports, so the comparison below fails if the closing call does not
    // come.
    qint64 lastCnt = -1, lastErrors = -1;
    auto engine = std::make_unique<TDataPumpEngine>();
    engine->SetFreeOnTerminate(false);
    engine->RowsPerCommit = 100;
    TLines lines;
    engine->RunProject(
        fb.get(), dest.get(), &p,
        [&](TDataPumpEngine*, TDataPumpProject*, const QString&, const QString&, qint64 cnt, qint64 errors, bool finished) {
            // Run passes on only unfinished progress, so this test starts the engine itself to
            // read the totals of the closing call.
            if (finished) {
                lastCnt = cnt;
                lastErrors = errors;
            }
        },
        [&](const QString& l) { lines.Add(l); }, false);
    engine->wait();
    ASSERT_TRUE(engine->FatalException().isEmpty()) << engine->FatalException().toStdString();
    const QStringList log = lines.Lines();
    // 250 rows are read. Row 120 is not executed, which leaves 249 processed; row 130 is refused,
    // which leaves 248 transferred; both count as errors.
    EXPECT_EQ(log.filter("done transferring data").value(0).section(" - ", 1),
              "done transferring data [processed 249 records, transferred 248 records, 2 errors]")
        << log.join('\n').toStdString();
    EXPECT_EQ(lastCnt, 249);
    EXPECT_EQ(lastErrors, 2);
    const QStringList m = p.Transfers[0]->Messages.Lines();
    EXPECT_TRUE(m.value(0).contains("'abc' is not a valid integer value")) << m.join('\n').toStdString();
    // Index 3 is the second column's line after the error text, the heading and ID. It shows the
    // source's text, not a converted number.
    EXPECT_EQ(m.value(3), TDataPumpEngine::PadRight("V", 60) + " = abc");
    EXPECT_EQ(m.filter("Source values:").size(), 2);
    EXPECT_EQ(m.back(), "Finished transferring data [processed 249 records, transferred 248 records, 2 errors]");
    // The IDs 1 to 250 add up to 31375; without 120 and 130 that is 31125. Count and sum together
    // show that just these two rows are absent.
    EXPECT_EQ(Rows(dest.get(), "select count(*), sum(ID) from D"),
              QStringList({QStringLiteral("248|%1").arg(250 * 251 / 2 - 120 - 130)}));
}

TEST_F(DataPumpServers, TheSameProjectRunTwiceAppendsToEachTransfersMessages) {
    FbNumbers("A", 30);
    const QString ma = MyTable("twice");
    // Has no primary key, so the second run can insert the same 30 IDs again and the count reaches
    // 60.
    my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT, NAME VARCHAR(20))").arg(ma));
    TDataPumpProject p;
    AddTransfer(p, "A", ma, {"ID", "NAME"});
    AddTransfer(p, "A", ma, {"ID"})->AddColumnMapping("NOPE", "NAME", false);
    Run(fb.get(), my.get(), p);
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
    // Copies taken between the runs, since the second run adds to the same lists.
    const QStringList first0 = p.Transfers[0]->Messages.Lines(), first1 = p.Transfers[1]->Messages.Lines();
    ASSERT_EQ(first0, QStringList({"[no errors found]", "",
                                   "Finished transferring data [processed 30 records, transferred 30 records, 0 errors]"}));
    ASSERT_EQ(first1.value(0), "Error: source column \"NOPE\" not found");
    Run(fb.get(), my.get(), p);
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
    // nothing cleared; "[no errors found]" only stands in for an empty list
    EXPECT_EQ(p.Transfers[0]->Messages.Lines(),
              first0 + QStringList{"Finished transferring data [processed 30 records, transferred 30 records, 0 errors]"});
    // The rejected transfer writes the same lines each time, so its list is exactly doubled.
    EXPECT_EQ(p.Transfers[1]->Messages.Lines(), first1 + first1);
    EXPECT_EQ(Rows(my.get(), "select count(*) from " + ma), QStringList({"60"}));
}

// The cancel is requested at row 100 and noticed at row 200. In between lies the interval commit
// at 100, so one transaction per transfer keeps 100 rows, while a single transaction has committed
// nothing and keeps none.
TEST_F(DataPumpFirebirdDestination, ACancelMidRunRollsBackSinceTheLastCommitAndSwitchesEverythingOnAgain) {
    MakeTables();
    for (const bool single : {false, true}) {
        SCOPED_TRACE(single ? "single transaction" : "transaction per transfer");
        // Clears the rows the first pass committed, which would collide with the primary key in
        // the second.
        FbRun(QStringLiteral("delete from \"Tab'le \u00e4\""));
        TDataPumpProject p;
        Prepare(p, single);
        p.Options.SetValue("OPT_EMPTY_TABLES_BEFORE_TRANSFER", "");
        AddTransfer(p, source, "Tab'le \u00e4", {"ID", "NAME"});
        // Leaves out ID 1, which C already holds. If this transfer did run, it would add 249 rows
        // instead of failing, and the count of 1 at the end would show it.
        AddTransfer(p, source, "C", {"ID", "NAME"})->Where = "ID > 1";
        QString during;
        const QStringList log = Run(my.get(), fb.get(), p, 100, [&](TDataPumpEngine* e, qint64 cnt) {
            if (cnt == 100) {
                during = States();
                e->Terminate();  // seen at the next checkpoint, after the commit at 100 rows
            }
        });
        ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
        EXPECT_EQ(during, QStringLiteral("Trg \u00e4=1 check=0 Idx 1=1 pk=0"));
        EXPECT_EQ(States(), QStringLiteral("Trg \u00e4=0 check=0 Idx 1=0 pk=0")) << log.join('\n').toStdString();
        EXPECT_TRUE(log.contains("Transfer cancelled by user [200 records]")) << log.join('\n').toStdString();
        // One opened query means that C's transfer was not started after the cancel.
        EXPECT_EQ(log.filter("Opening source query").size(), 1) << "the next transfer does not run";
        EXPECT_TRUE(log.contains("Finished data tranfer process!"));
        EXPECT_TRUE(log.filter("Committing (for all transfers)").isEmpty()) << "nothing is committed after the cancel";
        EXPECT_EQ(Rows(watcher.get(), QStringLiteral("select count(*) from \"Tab'le \u00e4\"")),
                  QStringList({single ? "0" : "100"}));
        EXPECT_EQ(Rows(watcher.get(), "select count(*) from C"), QStringList({"1"}));
    }
}

// In single-transaction mode the tables are emptied inside the shared transaction: a DELETE that
// fails is reported, and what the others deleted stays part of the transaction that is committed
TEST_F(DataPumpFirebirdDestination, AFailingDeleteInSingleModeIsReportedAndTheSharedTransactionKept) {
    MakeTables();
    FbRun("create exception E_KEEP 'rows of K stay'");
    FbRun("create table K (ID integer, NAME varchar(20))");
    FbRun("create trigger K_KEEP for K before delete as begin exception E_KEEP; end");
    // The trigger fires once for each deleted row, so without this row the DELETE on K would find
    // nothing and succeed.
    FbRun("insert into K values (-1, 'old')");
    TDataPumpProject p;
    p.Options.SetValue("OPT_EMPTY_TABLES_BEFORE_TRANSFER", "1");
    p.Options.SetValue("OPT_USE_SINGLE_TRANSACTION", "1");
    // IDs 1 to 3 for each table. B and C hold an old row with ID 1, so their inserts succeed only
    // if the deletes around the failing one took effect.
    AddTransfer(p, source, "B", {"ID", "NAME"})->Where = "ID < 4";
    AddTransfer(p, source, "K", {"ID", "NAME"})->Where = "ID < 4";
    AddTransfer(p, source, "C", {"ID", "NAME"})->Where = "ID < 4";
    const QStringList log = Run(my.get(), fb.get(), p, 100);
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
    const QStringList failed = log.filter("Error while emptying table \"K\"");
    ASSERT_EQ(failed.size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(failed[0].contains("rows of K stay")) << failed[0].toStdString();
    // One line for B and one for C, each of which held a single row; the failed delete on K
    // reports no count.
    EXPECT_EQ(log.filter("rows deleted."), QStringList({"1 rows deleted.", "1 rows deleted."}));
    // The failing DELETE must not cause a new transaction: deletes and inserts share the one that
    // was started first.
    EXPECT_EQ(log.filter("Starting destination transaction").size(), 1);
    EXPECT_TRUE(log.contains("Committing (for all transfers)..."));
    EXPECT_TRUE(log.filter(QRegularExpression("^Error: ")).isEmpty()) << log.join('\n').toStdString();
    // the deletes before and after the failing one were committed with the new rows
    EXPECT_EQ(Rows(watcher.get(), "select list(ID) from (select ID from C order by ID)"), QStringList({"1,2,3"}));
    EXPECT_EQ(Rows(watcher.get(), "select list(ID) from (select ID from B order by ID)"), QStringList({"1,2,3"}));
    // The old row -1 is still there beside the new ones, because its delete was refused while K's
    // transfer went on.
    EXPECT_EQ(Rows(watcher.get(), "select list(ID) from (select ID from K order by ID)"), QStringList({"-1,1,2,3"}));
}

// A destination server that dies mid-run (a MariaDB server of the test's own, killed): one clear
// error ends the run, not one failed row after another; restarted, it holds what was committed
TEST_F(DataPumpServers, ADestinationKilledMidRunEndsTheRunWithOneErrorAndKeepsWhatWasCommitted) {
    klrtest::ScratchMariaDB scratch;
    // In continuous integration a server that does not start is a failure; elsewhere the test is
    // only skipped.
    if (!scratch.Start()) {
        if (klrtest::InCI()) FAIL() << "no scratch MariaDB server: " << scratch.Error().toStdString();
        GTEST_SKIP() << "no scratch MariaDB server: " << scratch.Error().toStdString();
    }
    FbNumbers("A", 20000);
    std::unique_ptr<TKLR_Connection> dest(KLR_GetConnection(ctMySQL));
    dest->SetServerName(scratch.Host());
    dest->SetUserName(scratch.User());
    dest->SetPassword(scratch.Password());
    dest->SetDatabaseName(scratch.Database());
    dest->GetParams().SetValue(QStringLiteral("PORT"), QString::number(scratch.Port()));
    dest->Connect();
    dest->ExecuteDirect("CREATE TABLE a (ID INT PRIMARY KEY, NAME VARCHAR(20))");
    TDataPumpProject p;
    AddTransfer(p, "A", "a", {"ID", "NAME"});
    // The same transfer once more, so that the log can show whether the run goes on after the
    // connection is lost.
    AddTransfer(p, "A", "a", {"ID", "NAME"});
    auto engine = std::make_unique<TDataPumpEngine>();
    engine->SetFreeOnTerminate(false);
    engine->RowsPerCommit = 1000;
    TLines lines;
    engine->RunProject(fb.get(), dest.get(), &p, {}, [&](const QString& l) { lines.Add(l); }, true);
    // the server process belongs to this thread: killed from here once 5,500 rows went
    while (engine->RecCnt < 5500 && engine->isRunning()) QThread::yieldCurrentThread();
    // The loop before it also ends when the engine stops by itself, so a failed run does not hang
    // the test. At 5500 rows the commit at 5000 is already past, and the next is not due before
    // 6000.
    scratch.Kill();
    engine->wait();
    ASSERT_TRUE(engine->FatalException().isEmpty()) << engine->FatalException().toStdString();
    const QStringList log = lines.Lines();
    const QStringList errors = log.filter(QRegularExpression("^Error"));
    ASSERT_EQ(errors.size(), 1) << log.join('\n').toStdString();
    EXPECT_FALSE(dest->GetConnected());
    EXPECT_EQ(log.filter("Opening source query").size(), 1) << "the second transfer does not run";
    EXPECT_EQ(log.filter("Committing... [5000]").size(), 1);
    const KStringList& m = p.Transfers[0]->Messages;
    // Room for one failed row's lines and the closing ones. An engine that went on trying rows
    // would leave several lines for each of thousands.
    EXPECT_LE(m.Count(), 8) << m.Text().toStdString();
    EXPECT_TRUE(m.Lines().filter("Source values:").size() <= 1);

    // On the same data again: the rows of the last commit that succeeded, each once, equal to
    // the source's first rows. A commit the kill cut short is in doubt (the server may have
    // made it durable before it died): then the commit before it may be the last one.
    ASSERT_TRUE(scratch.Restart()) << scratch.Error().toStdString();
    // Collects the row counts of all interval commits in the log. lastInDoubt is rewritten at each
    // of them and ends up describing the last: with "[5000]", "[6000]" and then an error line,
    // last is 6000, before is 5000 and the commit at 6000 is in doubt.
    std::vector<qint64> commits;
    bool lastInDoubt = false;
    for (int i = 0; i < log.size(); ++i) {
        static const QRegularExpression commit(QStringLiteral("^Committing\\.\\.\\. \\[(\\d+)\\]$"));
        const QRegularExpressionMatch c = commit.match(log[i]);
        if (!c.hasMatch()) continue;
        commits.push_back(c.captured(1).toLongLong());
        // The bound check covers a commit line that is the very last of the log; nothing follows
        // it, so it is not in doubt.
        lastInDoubt = i + 1 < log.size() && log[i + 1].startsWith("Error");
    }
    ASSERT_FALSE(commits.empty());
    // A new connection, since the engine's one was lost with the killed server.
    std::unique_ptr<TKLR_Connection> again(KLR_GetConnection(ctMySQL));
    again->SetServerName(scratch.Host());
    again->SetUserName(scratch.User());
    again->SetPassword(scratch.Password());
    again->SetDatabaseName(scratch.Database());
    again->GetParams().SetValue(QStringLiteral("PORT"), QString::number(scratch.Port()));
    again->Connect();
    // One row answers everything: if count, distinct count and maximum are all n and the minimum
    // is 1, the IDs are 1 to n without gap or repetition. The sum counts the rows whose name
    // matches their ID.
    const QStringList kept = Rows(again.get(), "select count(*), count(distinct ID), min(ID), max(ID), "
                                               "sum(NAME = concat('n', ID)) from a");
    ASSERT_EQ(kept.size(), 1);
    const qint64 n = kept[0].section('|', 0, 0).toLongLong();
    const qint64 last = commits.back();
    // With a single commit in the log, the state before it is an empty table.
    const qint64 before = commits.size() > 1 ? commits[commits.size() - 2] : 0;
    EXPECT_TRUE(n == last || (lastInDoubt && n == before)) << "rows kept " << n << ", commits up to " << last << "\n"
                                                           << log.join('\n').toStdString();
    EXPECT_EQ(kept[0], QStringLiteral("%1|%1|1|%1|%1").arg(n)) << "IDs 1 to n, each once, as the source has them";
    // the log names the last row whose commit the server answered: the rows kept, unless the
    // server made a commit durable that it did not answer any more
    const QStringList named = log.filter("Rows committed: ");
    ASSERT_EQ(named.size(), 1) << log.join('\n').toStdString();
    // Both numbers in the line are equal here, because no row failed and so the n-th committed row
    // is the n-th source row.
    const bool keptNamed = named[0] == QStringLiteral("Rows committed: %1, the last of them source row %1").arg(n);
    const bool beforeNamed = named[0] == QStringLiteral("Rows committed: %1, the last of them source row %1").arg(before);
    EXPECT_TRUE(keptNamed || (lastInDoubt && beforeNamed)) << named[0].toStdString() << ", rows kept " << n;
}

// A cancel from the window's thread while rows flow from Firebird into MariaDB: both threads
// end at the next block, the rows after the last commit are rolled back, the log names the last
// committed row, and the next transfer does not run
TEST_F(DataPumpServers, ACancelMidRunFromFirebirdToMariaDBKeepsExactlyTheCommittedRows) {
    // 20000 rows leave plenty still to come when the cancel arrives at 2500.
    FbNumbers("A", 20000);
    const QString ma = MyTable("cx"), mb = MyTable("cy");
    my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT PRIMARY KEY, NAME VARCHAR(20))").arg(ma));
    my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT PRIMARY KEY, NAME VARCHAR(20))").arg(mb));
    TDataPumpProject p;
    AddTransfer(p, "A", ma, {"ID", "NAME"});
    AddTransfer(p, "A", mb, {"ID", "NAME"});
    const QStringList log = Run(fb.get(), my.get(), p, 1000, [&](TDataPumpEngine* e, qint64 cnt) {
        // Requested inside the checkpoint at 2500 and noticed at the next one, 2600. The last
        // interval commit was at 2000, so 600 rows have to be rolled back.
        if (cnt == 2500) e->Terminate();
    });
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
    EXPECT_TRUE(log.contains("Transfer cancelled by user [2600 records]")) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("Rows committed: 2000, the last of them source row 2000")) << log.join('\n').toStdString();
    // The four numbers together show that exactly the IDs 1 to 2000 are kept.
    EXPECT_EQ(Rows(my.get(), "select count(*), count(distinct ID), min(ID), max(ID) from " + ma), QStringList({"2000|2000|1|2000"}));
    EXPECT_EQ(Rows(my.get(), "select count(*) from " + mb), QStringList({"0"}));
}

// The owner's question while rows flow: asked to hold at 2,500 rows, the run holds at its next
// checkpoint, tells once, and sends or commits nothing until it is resumed (all rows arrive) or
// cancelled (the rows after the last commit are rolled back, and the summary says why). A cancel
// right after a transfer's commit rolls nothing back, and the summary says the run was cancelled.
TEST_F(DataPumpServers, AHeldRunCommitsNothingUntilItIsResumedOrCancelled) {
    // The source is filled once for both passes; each pass writes to a table of its own, so the
    // counts do not mix.
    FbNumbers("A", 20000);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "resumed");
        const QString table = MyTable(cancel ? "hc" : "hr");
        my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT PRIMARY KEY, NAME VARCHAR(20))").arg(table));
        TDataPumpProject p;
        AddTransfer(p, "A", table, {"ID", "NAME"});
        auto engine = std::make_unique<TDataPumpEngine>();
        engine->SetFreeOnTerminate(false);
        engine->RowsPerCommit = 1000;
        // Both values are written on the engine's side and read by the test's thread while the run
        // is still alive, hence atomics.
        std::atomic<int> told{0};
        std::atomic<qint64> heldAt{-1};
        TLines lines;
        engine->RunProject(
            fb.get(), my.get(), &p,
            [&](TDataPumpEngine* e, TDataPumpProject*, const QString&, const QString&, qint64 cnt, qint64, bool finished) {
                // Called at 2500, but the function given to Hold runs only once the engine stands
                // still, at 2600. The pointer e is captured by value, because the callback's
                // parameter is gone by then.
                if (!finished && cnt == 2500) e->Hold([&, e] {
                    ++told;
                    heldAt = e->RecCnt.load();
                });
            },
            [&](const QString& l) { lines.Add(l); }, false);
        // Also ends when the engine finishes without holding; the next assertion then fails at
        // once instead of after a minute.
        ASSERT_TRUE(klrtest::WaitUntil([&] { return told.load() > 0 || engine->isFinished(); }, 60000));
        ASSERT_EQ(told.load(), 1) << lines.Lines().join('\n').toStdString();
        EXPECT_EQ(heldAt.load(), 2600);
        // Gives an engine that does not really hold the time to move on, so that the count read
        // afterwards would differ from 2600.
        QThread::msleep(300);
        EXPECT_TRUE(engine->Holding());
        EXPECT_EQ(engine->RecCnt.load(), 2600) << "no row while held";
        // Interval commits were due at 1000 and 2000; the 600 rows since then must not show up in
        // the table.
        EXPECT_EQ(Rows(my.get(), "select count(*) from " + table), QStringList{"2000"});
        // Either call releases the held thread. Without one of them the wait below would not end.
        if (cancel) engine->Terminate();
        else engine->Resume();
        engine->wait();
        EXPECT_EQ(told.load(), 1);
        const TDataPumpResult r = engine->Result();
        EXPECT_EQ(r.Cancelled, cancel);
        EXPECT_EQ(r.Committed(), cancel ? 2000 : 20000);
        // 2600 rows processed less 2000 committed gives 600. The resumed run commits all 20000 and
        // has nothing to roll back.
        EXPECT_EQ(r.RolledBack(), cancel ? 600 : 0);
        EXPECT_EQ(Rows(my.get(), "select count(*) from " + table), QStringList{cancel ? "2000" : "20000"});
        EXPECT_TRUE(lines.Lines().contains(cancel ? "Summary: 2000 records committed, 600 rolled back when the run was cancelled, 0 errors"
                                                  : "Summary: 20000 records committed, 0 errors"))
            << lines.Lines().join('\n').toStdString();
    }

    // Cancelled once the first transfer committed: the second does not run, nothing is rolled back
    FbNumbers("B", 50);
    const QString ma = MyTable("ha"), mb = MyTable("hb");
    my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT PRIMARY KEY, NAME VARCHAR(20))").arg(ma));
    my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT PRIMARY KEY, NAME VARCHAR(20))").arg(mb));
    TDataPumpProject again;
    AddTransfer(again, "B", ma, {"ID", "NAME"});
    AddTransfer(again, "B", mb, {"ID", "NAME"});
    auto engine = std::make_unique<TDataPumpEngine>();
    engine->SetFreeOnTerminate(false);
    TLines lines;
    engine->RunProject(
        fb.get(), my.get(), &again,
        [&](TDataPumpEngine* e, TDataPumpProject*, const QString&, const QString&, qint64, qint64, bool finished) {
            // The closing call of the first transfer comes when its 50 rows are committed, so this
            // cancel finds nothing to undo and only keeps the second transfer from starting.
            if (finished) e->Terminate();
        },
        [&](const QString& l) { lines.Add(l); }, false);
    engine->wait();
    EXPECT_TRUE(lines.Lines().contains("Summary: 50 records committed, 0 errors; the run was cancelled"))
        << lines.Lines().join('\n').toStdString();
    EXPECT_TRUE(engine->Result().Cancelled);
    EXPECT_EQ(Rows(my.get(), "select count(*) from " + mb), QStringList{"0"});
}

// A user trigger whose name begins with "CHECK" is switched off and on like any other; the
// check constraint's own trigger is never touched
TEST_F(DataPumpServers, TriggerSwitchingTellsUserTriggersFromCheckConstraintsNotByName) {
    // For a check constraint Firebird creates triggers of its own with names that begin with
    // CHECK_, so the user trigger made next cannot be told from them by its name.
    FbRun("create table TC (ID integer not null primary key, NAME varchar(20), constraint TC_POS check (ID > 0))");
    FbRun("create trigger CHECK_UPPER for TC before insert as begin new.NAME = upper(new.NAME); end");
    const QString src = MyTable("trgsrc");
    my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT, NAME VARCHAR(20))").arg(src));
    // 300 rows, enough to pass the checkpoint at 100 where the state is read.
    my->ExecuteDirect(QStringLiteral("INSERT INTO %1 SELECT seq, CONCAT('n', seq) FROM seq_1_to_300").arg(src));
    std::unique_ptr<TKLR_Connection> watcher = klrfbtest::NewServerConnection(ctFirebird, file);
    watcher->Connect();
    // Lists every trigger of the table as name=inactive/system flag, for example
    // "CHECK_UPPER=0/0". A system flag other than 0 marks the constraint's own triggers.
    const auto states = [&] {
        return Rows(watcher.get(), "select trim(rdb$trigger_name) || '=' || coalesce(rdb$trigger_inactive, 0) || '/' || "
                                   "coalesce(rdb$system_flag, 0) from rdb$triggers where rdb$relation_name = 'TC' order by 1")
            .join(' ');
    };
    const QString before = states();
    // Sorted by name, the constraint's triggers come first. The check confirms that the user
    // trigger is present, active and not a system one before the run starts.
    ASSERT_TRUE(before.startsWith("CHECK_") && before.contains("CHECK_UPPER=0/0")) << before.toStdString();
    TDataPumpProject p;
    p.Options.SetValue("OPT_DISABLE_TRIGGERS", "1");
    AddTransfer(p, src, "TC", {"ID", "NAME"});
    QString during;
    const QStringList log = Run(my.get(), fb.get(), p, 100, [&](TDataPumpEngine*, qint64 cnt) {
        if (cnt == 100) during = states();
    });
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
    // Only one flag is changed in the expected text and the whole line is compared, so switching a
    // constraint's trigger as well would be noticed.
    QString expectedDuring = before;
    expectedDuring.replace("CHECK_UPPER=0/0", "CHECK_UPPER=1/0");
    EXPECT_EQ(during, expectedDuring) << log.join('\n').toStdString();
    EXPECT_EQ(states(), before);
    EXPECT_TRUE(log.contains("Disabling \"CHECK_UPPER\"...")) << log.join('\n').toStdString();
    EXPECT_EQ(log.filter("Disabling \"").size(), 1) << log.join('\n').toStdString();
    EXPECT_EQ(Rows(watcher.get(), "select count(*) from TC where NAME = 'n7'"), QStringList({"1"})) << "the trigger was off";
}

// ODBC destinations: SQLite (a file of the test's own) and MariaDB through its data source, from
// Firebird: every row and value arrives, NULLs and non-ASCII text included
TEST_F(DataPumpServers, FirebirdIntoODBCDestinationsSQLiteAndMariaDB) {
    FbRun("create table SRC (ID integer not null primary key, NAME varchar(30), AMOUNT numeric(12,2), "
          "CREATED timestamp, NOTE varchar(20))");
    // Row 1 gets the amount 0.01 and a time one second after midnight. Every third row has a NULL
    // note, which makes 833 of 2500.
    FbRun(QStringLiteral("execute block as declare i integer = 1; begin while (i <= 2500) do begin "
                         "insert into SRC values (:i, 'Gr\u00fc\u00dfe ' || :i, :i / 100.0, "
                         "dateadd(:i second to timestamp '2024-01-01 00:00:00'), iif(mod(:i, 3) = 0, null, 'note')); "
                         "i = i + 1; end end"));
    const QString select = QStringLiteral("select ID, NAME, AMOUNT, CREATED, NOTE from %1 order by ID");
    // Drivers differ in how they write numbers and times, so both sides are brought to one form:
    // "0.1" becomes "0.10", and "2024-01-01T00:00:01.000" becomes "2024-01-01 00:00:01". A row
    // that does not split into five cells is left alone and shows up as a difference.
    const auto canonical = [](const QStringList& rows) {
        QStringList out;
        for (const QString& r : rows) {
            QStringList v = r.split('|');
            if (v.size() == 5) {
                v[2] = QString::number(v[2].toDouble(), 'f', 2);
                v[3] = v[3].left(19).replace('T', ' ');
            }
            out << v.join('|');
        }
        return out;
    };
    const QStringList want = canonical(Rows(fb.get(), select.arg("SRC")));
    ASSERT_EQ(want.size(), 2500);
    klrtest::TempDir dir;
    QByteArray ini;
    QFile theirs(Env("ODBCINI"));
    // The existing data sources are copied in first, because the MariaDB one must still be found
    // once ODBCINI points to the new file.
    if (theirs.open(QIODevice::ReadOnly)) ini = theirs.readAll();
    ini += QStringLiteral("\n[klr-dp-sqlite]\nDriver = SQLite3\nDatabase = %1\nTimeout = 2000\n").arg(dir.File("dest.sqlite")).toUtf8();
    QFile mine(dir.File("odbc.ini"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write(ini);
    // Closing writes the buffered text to disk, which has to happen before the ODBC driver manager
    // reads the file.
    mine.close();
    // Kept for the last line of the test, which puts the variable back for the tests that follow
    // in this process.
    const QByteArray oldIni = qgetenv("ODBCINI");
    if (!Env("ODBCSYSINI").isEmpty()) qputenv("ODBCSYSINI", Env("ODBCSYSINI").toUtf8());
    qputenv("ODBCINI", dir.File("odbc.ini").toUtf8());
    struct Dest {
        const char* Name;
        bool MariaDB;
    };
    for (const Dest d : {Dest{"SQLite", false}, Dest{"MariaDB", true}}) {
        SCOPED_TRACE(d.Name);
        // Passes over the MariaDB case only. SQLite comes first in the list and needs no server.
        if (d.MariaDB && !klrtest::ServerAvailable(Server::OdbcMariaDB)) continue;
        std::unique_ptr<TKLR_Connection> dest(KLR_GetConnection(ctODBC));
        QString table = QStringLiteral("DEST");
        if (d.MariaDB) {
            dest->SetDatabaseName(Env("KLR_TEST_ODBC_MYSQL_DSN"));
            dest->SetUserName(Env("KLR_TEST_ODBC_MYSQL_USER"));
            dest->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
            // Registered through MyTable, so TearDown drops it over the native connection. The
            // SQLite table disappears with its file.
            table = MyTable("odbcdest");
        } else {
            dest->SetDatabaseName(QStringLiteral("klr-dp-sqlite"));
        }
        dest->Connect();
        // The MariaDB name carries its database, so it does not depend on the default database of
        // the data source.
        const QString ddl = QStringLiteral("create table %1 (ID integer not null primary key, NAME varchar(30), "
                                           "AMOUNT decimal(12,2), CREATED %2, NOTE varchar(20))")
                                .arg(d.MariaDB ? kMyDb + "." + table : table, d.MariaDB ? "datetime" : "timestamp");
        {
            // The table is committed before the engine starts, so the run does not depend on a
            // transaction of this block.
            std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(dest.get(), false));
            std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(dest.get()));
            st->SetTransaction(tr.get());
            tr->StartTransaction();
            st->GetSQL().SetText(ddl);
            st->Execute();
            tr->Commit();
        }
        TDataPumpProject p;
        AddTransfer(p, "SRC", d.MariaDB ? kMyDb + "." + table : table, {"ID", "NAME", "AMOUNT", "CREATED", "NOTE"});
        // A dot inside quotes would be part of the identifier, so the name made of database and
        // table has to be sent without delimiters.
        p.DestDelimiter = dtNone;
        const QStringList log = Run(fb.get(), dest.get(), p, 1000);
        ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
        EXPECT_TRUE(log.filter("transferred 2500 records, 0 errors]").size() == 1) << log.join('\n').toStdString();
        EXPECT_EQ(canonical(Rows(dest.get(), select.arg(d.MariaDB ? kMyDb + "." + table : table))), want);
    }
    qputenv("ODBCINI", oldIni);
}

}  // namespace

// The destination's session killed (KILL from a second connection) before its rows were
// committed: the rows the server took back are counted as rolled back, never as transferred,
// and the run is no success. Killed at the project's one commit, at the last checkpoint of a
// transfer whose commit interval is larger than its rows, and between two interval commits.
TEST_F(DataPumpServers, ADestinationSessionKilledBeforeItsCommitCountsItsRowsAsRolledBack) {
    // 20000 rows are enough for all three cases; each case has its own table, ro-like names being
    // replaced by kill0 to kill2.
    FbNumbers("A", 20000);
    struct Case {
        const char* name;
        bool single;
        qint64 rowsPerCommit;
        qint64 killAtRow;  // 0: at the log line of the project's one commit
        qint64 committed;
    } cases[] = {
        {"the project's one commit", true, 100000, 0, 0},
        {"the transfer's one commit", false, 100000, 20000, 0},
        {"between two interval commits", false, 5000, 12000, 10000},
    };
    // The first case kills when the project's commit is announced and the second at row 20000,
    // before the only commit; both keep nothing. In the third, with 5000 rows per commit, the kill
    // at 12000 comes after the commits at 5000 and 10000, so 10000 rows stay.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = MyTable(QStringLiteral("kill%1").arg(&c - cases));
        my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (ID INT PRIMARY KEY, NAME VARCHAR(20))").arg(table));
        std::unique_ptr<TKLR_Connection> dest(MyConnection(kMyDb));
        dest->Connect();
        // Has to be asked on dest itself, since the server answers with the number of the session
        // that asks.
        const QString id = Rows(dest.get(), "select connection_id()").value(0);
        ASSERT_FALSE(id.isEmpty());
        TDataPumpProject p;
        if (c.single) p.Options.SetValue("OPT_USE_SINGLE_TRANSACTION", "1");
        AddTransfer(p, "A", table, {"ID", "NAME"});
        auto engine = std::make_unique<TDataPumpEngine>();
        engine->SetFreeOnTerminate(false);
        engine->RowsPerCommit = c.rowsPerCommit;
        engine->SetOptions(p.Options);
        TLines lines;
        bool killed = false;
        // The kill is sent over my, because the session to be ended belongs to dest. The flag lets
        // it happen once only, even if a callback comes round again, and proves below that the
        // case reached its point.
        const auto kill = [&] {
            if (killed) return;
            killed = true;
            my->ExecuteDirect(QStringLiteral("KILL ") + id);
        };
        // both run on the engine's thread while this one waits for it
        engine->RunProject(
            fb.get(), dest.get(), &p,
            [&](TDataPumpEngine*, TDataPumpProject*, const QString&, const QString&, qint64 cnt, qint64, bool finished) {
                if (!finished && c.killAtRow && cnt == c.killAtRow) kill();
            },
            [&](const QString& l) {
                lines.Add(l);
                // The line is logged before the commit takes effect, so the kill falls between the
                // last row and the commit.
                if (!c.killAtRow && l == QLatin1String("Committing (for all transfers)...")) kill();
            },
            false);
        engine->wait();
        const QStringList log = lines.Lines();
        ASSERT_TRUE(killed) << log.join('\n').toStdString();
        ASSERT_TRUE(engine->FatalException().isEmpty()) << engine->FatalException().toStdString();
        // Counted over my, which the kill does not touch.
        EXPECT_EQ(Rows(my.get(), "select count(*) from " + table), QStringList{QString::number(c.committed)})
            << log.join('\n').toStdString();
        // what the summary names: the rows processed, all of them either committed or rolled back
        static const QRegularExpression summary(QStringLiteral(
            "^Summary: (\\d+) records committed, (\\d+) rolled back when the connection to the destination was lost, 0 errors$"));
        // The pattern covers the whole line and demands 0 errors: a lost connection is not to be
        // booked as a failed row.
        const QStringList found = log.filter(summary);
        ASSERT_EQ(found.size(), 1) << log.join('\n').toStdString();
        const QRegularExpressionMatch m = summary.match(found[0]);
        EXPECT_EQ(m.captured(1).toLongLong(), c.committed);
        const qint64 rolledBack = m.captured(2).toLongLong();
        // In the third case the number depends on how many rows were processed when the loss was
        // noticed, so only a lower bound is fixed here.
        EXPECT_GT(rolledBack, 0);
        EXPECT_EQ(p.Transfers[0]->Messages.Lines().back().toStdString(),
                  QStringLiteral("Finished transferring data [processed %1 records, %2 records committed, %3 rolled back "
                                 "when the connection to the destination was lost, 0 errors]")
                      .arg(c.committed + rolledBack)
                      .arg(c.committed)
                      .arg(rolledBack)
                      .toStdString());
        // In the first two cases all 20000 rows had been processed when the session was killed, so
        // the number is exact.
        if (c.killAtRow == 20000 || !c.killAtRow) EXPECT_EQ(rolledBack, 20000);
        // "Finished transferring data" does not contain this word; only the wording for rows that
        // arrived does.
        EXPECT_TRUE(log.filter("transferred").isEmpty()) << log.join('\n').toStdString();
        EXPECT_FALSE(engine->Result().Succeeded());
        EXPECT_EQ(engine->Result().Committed(), c.committed);
        // The result object has to give the same numbers as the summary line, which is built for
        // reading.
        EXPECT_EQ(engine->Result().RolledBack(), rolledBack);
    }
}
