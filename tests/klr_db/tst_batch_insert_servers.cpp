// The batch writer on the real servers: Firebird 3, MariaDB (array-bound blocks), and unixODBC
// with SQLite and MariaDB. A bad row in the middle of a block (text too long, NULL into NOT NULL,
// a duplicate key) under each error setting: the error names the row and its value, the rows
// before it are there once, none after it under "stop", every other row under "log and go on";
// commits every N rows count what they committed; values come back as they went. On MariaDB the
// next block is made ready while the one before it is on its way: a failure in either, and a
// cancel while a block is made ready, leave every committed row once and nothing else.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrTestSupport.h"
#include "uKLR_BatchInsert.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

KLR_FB_TEST_PROGRAM();

using klrtest::Env;
using klrtest::Server;

namespace {

int g_serial = 0;

// One scratch database (a Firebird file, a MariaDB database, an SQLite file) with table T:
// ID primary key, NAME of at most 10 characters, QTY not null, DATA binary
class Scratch {
public:
    explicit Scratch(Server target) : m_target(target) {
        const QString tag = QStringLiteral("bi_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_serial);
        QString ddl = QStringLiteral("create table %1 (ID integer not null primary key, NAME varchar(10), QTY integer not null, DATA %2)");
        switch (target) {
        case Server::Firebird:
            m_file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(tag + ".fdb");
            QFile::remove(m_file);
            conn = klrfbtest::NewServerConnection(ctFirebird, m_file);
            klrfbtest::CreateDatabaseAndConnect(conn.get(), m_file);
            Table = QStringLiteral("T");
            ddl = ddl.arg(Table, QStringLiteral("blob sub_type 0"));
            break;
        case Server::MariaDB:
        case Server::OdbcMariaDB: {
            m_database = QStringLiteral("klrtest_") + tag;
            std::unique_ptr<TKLR_Connection> admin(NewMySQL(QString()));
            admin->Connect();
            admin->ExecuteDirect(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(m_database));
            if (target == Server::MariaDB) {
                conn.reset(NewMySQL(m_database));
            } else {
                conn.reset(KLR_GetConnection(ctODBC));
                conn->SetDatabaseName(Env("KLR_TEST_ODBC_MYSQL_DSN"));
                conn->SetUserName(Env("KLR_TEST_ODBC_MYSQL_USER"));
                conn->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
            }
            conn->Connect();
            Table = m_database + QStringLiteral(".T");
            ddl = ddl.arg(Table, QStringLiteral("longblob"));
            break;
        }
        case Server::OdbcSqlite:
            conn.reset(KLR_GetConnection(ctODBC));
            conn->SetDatabaseName(QStringLiteral("klr-batch-sqlite"));
            conn->Connect();
            Table = QStringLiteral("T");
            // SQLite keeps no length: the check stands in for it
            ddl = QStringLiteral("create table T (ID integer not null primary key, NAME varchar(10) check (length(NAME) <= 10), "
                                 "QTY integer not null, DATA blob)");
            break;
        }
        Exec(ddl);
    }
    ~Scratch() {
        try {
            if (m_target == Server::Firebird) conn->DropDatabase();
            else if (!m_database.isEmpty()) conn->ExecuteDirect(QStringLiteral("DROP DATABASE ") + m_database);
            else Exec(QStringLiteral("drop table T"));
        } catch (...) {
        }
    }
    static TKLR_Connection* NewMySQL(const QString& database) {
        TKLR_Connection* c = KLR_GetConnection(ctMySQL);
        c->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
        c->SetUserName(Env("KLR_TEST_MYSQL_USER"));
        c->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
        c->SetDatabaseName(database);
        c->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
        return c;
    }
    void Exec(const QString& sql) { klrfbtest::Execute(conn.get(), sql); }
    // "ID|NAME|QTY|<bytes of DATA>" per row, ordered by ID, read on a connection of its own view
    QStringList Rows() {
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(conn.get(), false));
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(conn.get()));
        q->SetTransaction(t.get());
        t->StartTransaction();
        q->GetSQL().SetText(QStringLiteral("select ID, NAME, QTY, DATA from %1 order by ID").arg(Table));
        q->Open();
        QStringList rows;
        for (; !q->GetEof(); q->Next()) {
            QStringList v;
            for (int i = 0; i < 3; ++i) v << (q->FieldIsNull(i) ? QStringLiteral("<null>") : q->GetFieldAsString(i).trimmed());
            v << (q->FieldIsNull(3) ? QStringLiteral("<null>") : QString::number(q->GetFieldAsVariant(3).toByteArray().size()));
            rows << v.join(QLatin1Char('|'));
        }
        q->Close();
        t->Commit();
        return rows;
    }

    std::unique_ptr<TKLR_Connection> conn;
    QString Table;

private:
    Server m_target;
    QString m_file, m_database;
};

// The private ODBC ini: the test servers' data sources and an SQLite file of this run
class OdbcSources {
public:
    OdbcSources() {
        QByteArray ini;
        QFile theirs(Env("ODBCINI"));
        if (theirs.open(QIODevice::ReadOnly)) ini = theirs.readAll();
        ini += QStringLiteral("\n[klr-batch-sqlite]\nDriver = SQLite3\nDatabase = %1\nTimeout = 2000\n")
                   .arg(m_dir.File(QStringLiteral("batch.sqlite")))
                   .toUtf8();
        QFile mine(m_dir.File(QStringLiteral("odbc.ini")));
        if (mine.open(QIODevice::WriteOnly)) mine.write(ini);
        mine.close();
        m_old = qgetenv("ODBCINI");
        const QString sys = Env("ODBCSYSINI");
        if (!sys.isEmpty()) qputenv("ODBCSYSINI", sys.toUtf8());
        qputenv("ODBCINI", m_dir.File(QStringLiteral("odbc.ini")).toUtf8());
    }
    ~OdbcSources() { qputenv("ODBCINI", m_old); }

private:
    klrtest::TempDir m_dir;
    QByteArray m_old;
};

QString Name(int id) { return QString::fromUtf8("Grüße %1").arg(id); }

// Row `id` as the table gets it: ID, NAME, QTY = id * 10, DATA of id bytes
void Fill(QVariant* row, int id) {
    row[0] = id;
    row[1] = Name(id);
    row[2] = id * 10;
    row[3] = QByteArray(id, char(id));
}

QString Expected(int id) { return QStringLiteral("%1|%2|%3|%4").arg(id).arg(Name(id)).arg(id * 10).arg(id); }

std::unique_ptr<TKLR_BatchInserter> Writer(Scratch& db, TKLR_Transaction* tr, TKLR_BatchInserter::TOptions options) {
    const QStringList columns{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("QTY"), QStringLiteral("DATA")};
    return std::make_unique<TKLR_BatchInserter>(db.conn.get(), tr, TKLR_BatchInserter::InsertStatement(db.Table, columns),
                                                columns, std::vector<TFieldType>{ftInteger, ftString, ftInteger, ftBlob},
                                                std::move(options));
}

// How a row goes bad, and what the error must show of it
struct BadRow {
    const char* Name;
    std::function<void(QVariant*)> Spoil;
    const char* Shown;  // a part of the error text
};

const BadRow kBadRows[] = {
    {"TextTooLong", [](QVariant* r) { r[1] = QStringLiteral("far too long for ten"); }, "NAME = 'far too long for ten'"},
    {"NullIntoNotNull", [](QVariant* r) { r[2] = QVariant(); }, "QTY = NULL"},
    {"DuplicateKey", [](QVariant* r) { r[0] = 2; }, "ID = 2"},
};

// The writer's own MariaDB statement behind a hold: a block named in Hold is not sent until the
// block after it was made ready (StageBatch), so that the next block is staged, on the writer's
// caller's thread, while the one before it is on its way. Counts what was made ahead and sent.
class THeldStatement : public TKLR_Statement {
public:
    THeldStatement(TKLR_Connection* c, TKLR_Transaction* tr, const QString& sql) : m_inner(KLR_GetStatement(c)) {
        m_inner->SetTransaction(tr);
        m_inner->GetSQL().SetText(sql);
    }
    TKLR_Connection* GetConnection() override { return m_inner->GetConnection(); }
    TKLR_Transaction* GetTransaction() override { return m_inner->GetTransaction(); }
    KStringList& GetSQL() override { return m_inner->GetSQL(); }
    bool GetPrepared() override { return m_inner->GetPrepared(); }
    void Prepare() override { m_inner->Prepare(); }
    void SetParamDataType(int index, TFieldType type) override { m_inner->SetParamDataType(index, type); }
    void SetParamAsVariant(int index, const QVariant& value) override { m_inner->SetParamAsVariant(index, value); }
    void SetParamNull(int index) override { m_inner->SetParamNull(index); }
    void Execute() override { m_inner->Execute(); }
    int GetBatchCapacity() override { return m_inner->GetBatchCapacity(); }
    bool GetBatchTakenBackWhole() override { return m_inner->GetBatchTakenBackWhole(); }
    void ExecuteBatch(const TKLR_RowBlock& rows, int first, int count) override { ExecuteStaged(nullptr, rows, first, count); }
    std::unique_ptr<TKLR_StagedBatch> StageBatch(const TKLR_RowBlock& rows, int first, int count) override {
        std::unique_ptr<TKLR_StagedBatch> staged = m_inner->StageBatch(rows, first, count);
        std::lock_guard<std::mutex> lock(m_lock);
        m_made.push_back(staged != nullptr);
        if (OnStaged) OnStaged(int(m_made.size()));
        m_changed.notify_all();
        return staged;
    }
    void ExecuteStaged(TKLR_StagedBatch* staged, const TKLR_RowBlock& rows, int first, int count) override {
        {
            std::unique_lock<std::mutex> lock(m_lock);
            const int block = ++m_sent;
            m_sentStaged.push_back(staged != nullptr);
            if (Hold.count(block)) m_changed.wait(lock, [&] { return int(m_made.size()) > block; });
        }
        m_inner->ExecuteStaged(staged, rows, first, count);
    }

    // Blocks (from 1) held until the next one is made ready
    std::set<int> Hold;
    // Under the hold's lock after each block made ready, with its number
    std::function<void(int block)> OnStaged;
    // Per block made ready: whether the library made something of it; per block sent: whether
    // it went with what was made ahead
    std::vector<bool> Made() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_made;
    }
    std::vector<bool> SentStaged() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_sentStaged;
    }

private:
    std::unique_ptr<TKLR_Statement> m_inner;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<bool> m_made, m_sentStaged;
    int m_sent = 0;
};

const QStringList kColumns{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("QTY"), QStringLiteral("DATA")};

class BatchInsert : public ::testing::TestWithParam<Server> {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(GetParam());
        if (GetParam() == Server::OdbcMariaDB || GetParam() == Server::OdbcSqlite) m_odbc = std::make_unique<OdbcSources>();
    }
    std::unique_ptr<OdbcSources> m_odbc;
};

}  // namespace

// 23 rows in blocks of 8, the bad one the 13th (in the middle of the second block)
TEST_P(BatchInsert, ABadRowInTheMiddleStopsTheRunOrIsLoggedAndSkipped) {
    constexpr int kRows = 23, kBad = 13;
    for (const BadRow& bad : kBadRows) {
        for (const TKLR_RowErrorMode mode : {TKLR_RowErrorMode::Stop, TKLR_RowErrorMode::LogAndContinue}) {
            const bool stop = mode == TKLR_RowErrorMode::Stop;
            SCOPED_TRACE(std::string(bad.Name) + (stop ? " stop" : " log and go on"));
            Scratch db(GetParam());
            std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(db.conn.get(), false));
            tr->SetAutoCommit(false);
            std::vector<TKLR_RowError> logged;
            TKLR_BatchInserter::TOptions options;
            options.BlockRows = 8;
            options.OnError = mode;
            options.OnRowError = [&](const TKLR_RowError& e) { logged.push_back(e); };
            auto writer = Writer(db, tr.get(), options);
            std::optional<TKLR_RowError> stopped;
            try {
                for (int id = 1; id <= kRows; ++id) {
                    QVariant row[4];
                    Fill(row, id);
                    if (id == kBad) bad.Spoil(row);
                    writer->AddRow(row);
                }
                writer->Flush();
            } catch (const ERowError& e) {
                stopped = e.Error;
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Row 13: "))) << e.Message().toStdString();
            }
            EXPECT_EQ(writer->SendsBlocks(), GetParam() != Server::Firebird);
            writer->Commit();

            const TKLR_RowError* error = stop ? (stopped ? &*stopped : nullptr) : (logged.size() == 1 ? &logged[0] : nullptr);
            ASSERT_NE(error, nullptr) << "one error for the bad row (logged " << logged.size() << ")";
            EXPECT_EQ(error->Row, kBad);
            EXPECT_TRUE(error->Text().contains(QLatin1String(bad.Shown))) << error->Text().toStdString();
            EXPECT_FALSE(error->Message.isEmpty());
            EXPECT_EQ(stop, logged.empty());

            QStringList expected;
            for (int id = 1; id <= (stop ? kBad - 1 : kRows); ++id)
                if (id != kBad) expected << Expected(id);
            EXPECT_EQ(db.Rows(), expected);
            EXPECT_EQ(writer->CommittedRows(), expected.size());
            EXPECT_EQ(writer->RowsFailed(), 1);
            EXPECT_EQ(writer->LastCommittedRow(), stop ? kBad - 1 : kRows);
        }
    }
}

// Rows of text and numbers only, which every library here that takes blocks (MariaDB, both ODBC
// drivers) gets in one request per block: a row refused inside a block of 8 is named, and the
// block's other rows are there once (under "stop" those before it)
TEST_P(BatchInsert, ARowRefusedInsideABlockOfTextAndNumbersIsNamedAndNoOtherIsLost) {
    constexpr int kRows = 20, kBad = 11;
    const QStringList columns{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("QTY")};
    struct Spoil {
        const char* Name;
        std::function<void(QVariant*)> Apply;
        const char* Shown;
    } spoils[] = {
        {"DuplicateKey", [](QVariant* r) { r[0] = 3; }, "ID = 3"},
        {"NullIntoNotNull", [](QVariant* r) { r[2] = QVariant(); }, "QTY = NULL"},
    };
    for (const Spoil& bad : spoils) {
        for (const TKLR_RowErrorMode mode : {TKLR_RowErrorMode::Stop, TKLR_RowErrorMode::LogAndContinue}) {
            const bool stop = mode == TKLR_RowErrorMode::Stop;
            SCOPED_TRACE(std::string(bad.Name) + (stop ? " stop" : " log and go on"));
            Scratch db(GetParam());
            std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(db.conn.get(), false));
            tr->SetAutoCommit(false);
            std::vector<TKLR_RowError> errors;
            TKLR_BatchInserter::TOptions options;
            options.BlockRows = 8;
            options.OnError = mode;
            options.OnRowError = [&](const TKLR_RowError& e) { errors.push_back(e); };
            TKLR_BatchInserter writer(db.conn.get(), tr.get(), TKLR_BatchInserter::InsertStatement(db.Table, columns), columns,
                                      {ftInteger, ftString, ftInteger}, options);
            try {
                for (int id = 1; id <= kRows; ++id) {
                    QVariant row[3] = {id, Name(id), id * 10};
                    if (id == kBad) bad.Apply(row);
                    writer.AddRow(row, id * 10);
                }
                writer.Flush();
            } catch (const ERowError& e) {
                errors.push_back(e.Error);
            }
            EXPECT_EQ(writer.SendsBlocks(), GetParam() != Server::Firebird);
            writer.Commit();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].Row, kBad * 10);
            EXPECT_TRUE(errors[0].Text().contains(QLatin1String(bad.Shown))) << errors[0].Text().toStdString();
            QStringList expected;
            for (int id = 1; id <= (stop ? kBad - 1 : kRows); ++id)
                if (id != kBad) expected << QStringLiteral("%1|%2|%3|<null>").arg(id).arg(Name(id)).arg(id * 10);
            EXPECT_EQ(db.Rows(), expected);
            EXPECT_EQ(writer.CommittedRows(), expected.size());
            EXPECT_EQ(writer.RowsFailed(), 1);
        }
    }
}

// Commits every 5 rows in blocks of 3: each commit counts its rows and names the last one; a
// rollback afterwards takes back only what was not committed
TEST_P(BatchInsert, CommitsEveryNRowsAndARollbackKeepsWhatWasCommitted) {
    Scratch db(GetParam());
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(db.conn.get(), false));
    tr->SetAutoCommit(false);
    std::vector<int64_t> commits;
    TKLR_BatchInserter::TOptions options;
    options.BlockRows = 3;
    options.RowsPerCommit = 5;
    options.OnCommit = [&](int64_t rows) { commits.push_back(rows); };
    auto writer = Writer(db, tr.get(), options);
    for (int id = 1; id <= 12; ++id) {
        QVariant row[4];
        Fill(row, id);
        writer->AddRow(row, id * 100);
    }
    // rows 11 and 12 are not committed yet
    EXPECT_EQ(commits, (std::vector<int64_t>{5, 10}));
    EXPECT_EQ(writer->LastCommittedRow(), 1000);
    writer->Rollback();
    QStringList expected;
    for (int id = 1; id <= 10; ++id) expected << Expected(id);
    EXPECT_EQ(db.Rows(), expected);
    EXPECT_EQ(writer->CommittedRows(), 10);
    EXPECT_EQ(writer->RowsWritten(), 10);
}

// A value larger than one packet among small ones, non-ASCII text and NULLs go in and come back
TEST_P(BatchInsert, LargeValuesAndNullsGoInWithTheBlock) {
    Scratch db(GetParam());
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(db.conn.get(), false));
    tr->SetAutoCommit(false);
    auto writer = Writer(db, tr.get(), {});
    for (int id = 1; id <= 6; ++id) {
        QVariant row[4];
        Fill(row, id);
        if (id == 3) row[3] = QByteArray(3 * 1024 * 1024, 'x');
        if (id == 4) row[1] = QVariant();
        if (id == 5) row[3] = QVariant();
        writer->AddRow(row);
    }
    writer->Commit();
    QStringList expected;
    for (int id = 1; id <= 6; ++id) expected << Expected(id);
    expected[2] = QStringLiteral("3|%1|30|%2").arg(Name(3)).arg(3 * 1024 * 1024);
    expected[3] = QStringLiteral("4|<null>|40|4");
    expected[4] = QStringLiteral("5|%1|50|<null>").arg(Name(5));
    EXPECT_EQ(db.Rows(), expected);
}

// MariaDB takes a failed block back whole, without a savepoint. A block holding a value too
// large for one request goes row by row inside the library; a row refused there takes the
// rows before it in the block back too, so that none of them is written twice
TEST(BatchInsertMariaDB, ARowRefusedInABlockSentRowByRowLeavesEveryOtherRowOnce) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    constexpr int kRows = 12, kBad = 7;
    Scratch db(Server::MariaDB);
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(db.conn.get(), false));
    tr->SetAutoCommit(false);
    std::vector<TKLR_RowError> errors;
    TKLR_BatchInserter::TOptions options;
    options.BlockRows = 8;
    options.OnError = TKLR_RowErrorMode::LogAndContinue;
    options.OnRowError = [&](const TKLR_RowError& e) { errors.push_back(e); };
    auto writer = Writer(db, tr.get(), options);
    for (int id = 1; id <= kRows; ++id) {
        QVariant row[4];
        Fill(row, id);
        if (id == 3) row[3] = QByteArray(3 * 1024 * 1024, 'x');
        if (id == kBad) row[0] = 2;
        writer->AddRow(row);
    }
    writer->Commit();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Row, kBad);
    QStringList expected;
    for (int id = 1; id <= kRows; ++id)
        if (id != kBad) expected << Expected(id);
    expected[2] = QStringLiteral("3|%1|30|%2").arg(Name(3)).arg(3 * 1024 * 1024);
    EXPECT_EQ(db.Rows(), expected);
    EXPECT_EQ(writer->CommittedRows(), kRows - 1);
}

// A deadlock takes the writer's whole transaction back with the block: the run ends with the
// server's error instead of sending the block's rows again one by one into a new transaction
// as if the rows before the block were still there
TEST(BatchInsertMariaDB, ADeadlockThatTakesTheTransactionBackEndsTheRun) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    Scratch db(Server::MariaDB);
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(db.conn.get(), false));
    tr->SetAutoCommit(false);
    TKLR_BatchInserter::TOptions options;
    options.BlockRows = 4;
    auto writer = Writer(db, tr.get(), options);
    auto add = [&](int id) {
        QVariant row[4];
        Fill(row, id);
        writer->AddRow(row);
    };
    for (int id = 1; id <= 4; ++id) add(id);
    writer->Flush();
    // A second session holds row 100 and many more, so the server picks the writer to take back
    std::unique_ptr<TKLR_Connection> other(Scratch::NewMySQL(db.Table.section(QLatin1Char('.'), 0, 0)));
    other->Connect();
    std::unique_ptr<TKLR_Transaction> otherTr(KLR_GetTransaction(other.get(), false));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(other.get()));
    st->SetTransaction(otherTr.get());
    otherTr->StartTransaction();
    for (int id = 100; id < 150; ++id) {
        st->GetSQL().SetText(QStringLiteral("insert into T (ID, NAME, QTY) values (%1, 'other', 0)").arg(id));
        st->Execute();
    }
    // the writer's next block waits for row 100; the other session's row 1 waits for the writer
    for (int id : {100, 5, 6, 7}) add(id);
    st->GetSQL().SetText(QStringLiteral("insert into T (ID, NAME, QTY) values (1, 'other', 0)"));
    st->Execute();
    otherTr->Commit();
    try {
        writer->Flush();
        ADD_FAILURE() << "the block after the deadlock was reported written";
    } catch (const ERowError& e) {
        ADD_FAILURE() << "a row was blamed: " << e.Message().toStdString();
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("Deadlock"), Qt::CaseInsensitive)) << e.what();
    }
    EXPECT_EQ(writer->CommittedRows(), 0);
    EXPECT_FALSE(tr->GetInTransaction());
    // nothing of the writer's: the other session's 51 rows alone
    const QStringList rows = db.Rows();
    EXPECT_EQ(rows.size(), 51);
    for (const QString& r : rows) EXPECT_TRUE(r.contains(QLatin1String("|other|"))) << r.toStdString();
}

// Blocks of 8, the first held on its way until the second was made ready on the caller's thread.
// A bad row in the block made ready (row 12), or in the one on its way before it (row 5): the
// error names the row and its value; under "stop" the rows before it are there once and the
// blocks made ready after a failed one are never sent; under "log and go on" every other row is
// there once
TEST(BatchInsertMariaDB, ABadRowInABlockMadeReadyWhileTheOneBeforeWasOnItsWay) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    constexpr int kRows = 20;
    for (const int bad : {12, 5}) {
        for (const BadRow& spoil : kBadRows) {
            for (const TKLR_RowErrorMode mode : {TKLR_RowErrorMode::Stop, TKLR_RowErrorMode::LogAndContinue}) {
                const bool stop = mode == TKLR_RowErrorMode::Stop;
                SCOPED_TRACE(std::string(spoil.Name) + " in row " + std::to_string(bad) + (stop ? ", stop" : ", log and go on"));
                Scratch db(Server::MariaDB);
                std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(db.conn.get(), false));
                tr->SetAutoCommit(false);
                THeldStatement held(db.conn.get(), tr.get(), TKLR_BatchInserter::InsertStatement(db.Table, kColumns));
                held.Hold = {1};
                std::vector<TKLR_RowError> errors;
                TKLR_BatchInserter::TOptions options;
                options.BlockRows = 8;
                options.OnError = mode;
                options.OnRowError = [&](const TKLR_RowError& e) { errors.push_back(e); };
                std::optional<TKLR_BatchInserter> writer(std::in_place, &held, kColumns, options);
                int added = 0;
                try {
                    for (int id = 1; id <= kRows; ++id) {
                        QVariant row[4];
                        Fill(row, id);
                        if (id == bad) spoil.Spoil(row);
                        writer->AddRow(row);
                        added = id;
                    }
                    writer->Flush();
                } catch (const ERowError& e) {
                    errors.push_back(e.Error);
                }
                writer->Commit();
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(errors[0].Row, bad);
                EXPECT_TRUE(errors[0].Text().contains(QLatin1String(spoil.Shown))) << errors[0].Text().toStdString();
                // the second block was made ready ahead; under "stop" after a failure in the first
                // it was dropped there, never sent
                const std::vector<bool> made = held.Made();
                ASSERT_GE(made.size(), 2u);
                EXPECT_TRUE(made[0] && made[1]);
                if (stop && bad == 5) {
                    EXPECT_EQ(added, kRows) << "the error comes at the next call after the block made ready";
                    EXPECT_EQ(held.SentStaged().size(), 1u);
                } else {
                    ASSERT_GE(held.SentStaged().size(), 2u);
                    EXPECT_TRUE(held.SentStaged()[1]);
                }
                QStringList expected;
                for (int id = 1; id <= (stop ? bad - 1 : kRows); ++id)
                    if (id != bad) expected << Expected(id);
                EXPECT_EQ(db.Rows(), expected);
                EXPECT_EQ(writer->CommittedRows(), expected.size());
                EXPECT_EQ(writer->RowsFailed(), 1);
                writer.reset();
            }
        }
    }
}

// Cancel while a block is made ready: blocks of 4, a commit every 8 rows; the third block is
// held on its way while the fourth is made ready, and the user's cancel comes then. The caller
// stops at the next row and ends the run (the writer's rollback, or the writer dropped and the
// transaction rolled back): the committed rows are there once, nothing of the blocks after them
TEST(BatchInsertMariaDB, CancelWhileABlockIsMadeReadyKeepsTheCommittedRowsOnly) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    for (const bool dropWriter : {false, true}) {
        SCOPED_TRACE(dropWriter ? "writer dropped" : "writer's rollback");
        Scratch db(Server::MariaDB);
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(db.conn.get(), false));
        tr->SetAutoCommit(false);
        THeldStatement held(db.conn.get(), tr.get(), TKLR_BatchInserter::InsertStatement(db.Table, kColumns));
        held.Hold = {3};
        std::atomic<bool> cancelled{false};
        held.OnStaged = [&](int block) {
            if (block == 4) cancelled = true;
        };
        TKLR_BatchInserter::TOptions options;
        options.BlockRows = 4;
        options.RowsPerCommit = 8;
        std::optional<TKLR_BatchInserter> writer(std::in_place, &held, kColumns, options);
        int added = 0;
        for (int id = 1; id <= 40 && !cancelled; ++id) {
            QVariant row[4];
            Fill(row, id);
            writer->AddRow(row);
            added = id;
        }
        EXPECT_EQ(added, 16);
        EXPECT_EQ(writer->CommittedRows(), 8);
        EXPECT_EQ(writer->LastCommittedRow(), 8);
        if (dropWriter) {
            writer.reset();
            tr->Rollback();
        } else {
            writer->Rollback();
            EXPECT_EQ(writer->RowsWritten(), 8);
            EXPECT_EQ(writer->CommittedRows(), 8);
            EXPECT_FALSE(tr->GetInTransaction());
        }
        QStringList expected;
        for (int id = 1; id <= 8; ++id) expected << Expected(id);
        EXPECT_EQ(db.Rows(), expected);
        const std::vector<bool> sent = held.SentStaged();
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_TRUE(sent[2] && sent[3]);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, BatchInsert,
                         ::testing::Values(Server::Firebird, Server::MariaDB, Server::OdbcSqlite, Server::OdbcMariaDB),
                         [](const auto& info) {
                             std::string name = klrtest::ServerName(info.param);
                             std::erase(name, ' ');
                             return name;
                         });
