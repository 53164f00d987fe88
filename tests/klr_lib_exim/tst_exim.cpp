// The export and import bridges with a stand-in export/import library that records what it is
// asked, on SQLite through the ODBC connectivity library and on embedded Firebird.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <memory>
#include <thread>

#include "FakeModule.h"
#include "KlrEximSchema.h"
#include "KlrFirebirdTestSupport.h"
#include "KlrTestSupport.h"
#include "uExportData.h"
#include "uGeneral.h"
#include "uImportData.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

namespace {

// Shut the client library down before exit, and leave its own memory out of leak reports
const auto* const g_fbShutdown = klrfbtest::ShutdownClientAtExit();

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The SQLite ODBC driver reads its settings at connecting through the driver manager's
// installer library, which is unloaded with the driver and leaves what it cached unreachable.
// Those stacks run through frames without frame pointers: only the slow unwinder sees the
// driver in them.
extern "C" const char* __lsan_default_suppressions() {
    // Suppression entries are read line by line, so the macro's text has to be a string literal
    // whose last entry ends in a newline before this one is joined to it.
    return KLR_FB_CLIENT_LEAK_SUPPRESSIONS "leak:libsqlite3odbc.so\n";
}
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif

namespace {

// The plug-in folder is the test plug-in folder, where the stand-in klr_exim.so lies; the
// connectivity libraries the bridges run on are named by their paths in the program's folder
class TRealConnectivityLibraries : public ::testing::Environment {
public:
    // Runs once, after static initialisation and before the first test, so that each connection is
    // made with the full path. QDir::filePath leaves an absolute name as it is, so a factory that
    // already holds a full path keeps it.
    void SetUp() override {
        for (TKLR_ConnectionType type : {ctODBC, ctFirebird}) {
            const QString file = ConnectivityFactory()->GetLibraryFile(type);
            ConnectivityFactory()->SetLibraryFile(type, QDir(klrtest::PluginDir()).filePath(file));
        }
    }
};
// Registered during static initialisation because googletest needs its environments before the
// tests start. It takes ownership of the object, so nothing here deletes it.
const auto* const g_realLibraries = ::testing::AddGlobalTestEnvironment(new TRealConnectivityLibraries);

using klrtest::TEximSchema;

// Runs one statement in a transaction of its own and commits before returning, so a table created
// by one call exists for the next. The statement is declared after the transaction and is
// therefore destroyed before it, also when Execute throws and the commit is skipped.
void Exec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c));
    s->SetTransaction(t.get());
    t->StartTransaction();
    s->GetSQL().SetText(sql);
    s->Execute();
    t->Commit();
}

// A missing file and an empty one both give an empty list. The part after the last newline is
// dropped: "prepare\nfinish\n" splits into three parts and gives two lines.
QStringList ReadLog(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

// Keeps the event types in the order they arrive. The object lives on a test's stack, so it has to
// be unregistered before it goes out of scope.
class TStatementEvents : public virtual TNonCountedObject, public virtual IKLR_StatementListener {
public:
    void KLR_StatementEvent(IKLR_StatementEvent* e) override { Types.push_back(e->GetEventType()); }
    std::vector<TKLR_StatementEventType> Types;
};

// Keeps just the exported records, in log order, so tests can count them apart from the create,
// prepare, header, relation and finish lines.
QStringList Rows(const QStringList& log) { QStringList rows;
    for (const QString& l : log)
        if (l.startsWith("row ")) rows << l;
    return rows; }

enum class Db { Sqlite, Firebird };

// Each test runs once for each database kind, with a new fixture, folder, database and schema each
// time, so rows or tables changed by one test do not reach another.
class Bridge : public ::testing::TestWithParam<Db> {
protected:
    void SetUp() override {
        if (GetParam() == Db::Sqlite) {
            QFile ini(dir.File("odbc.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            // The name in brackets is the data source name, which has to match the database name
            // set on the connection below. The driver manager must know a driver registered as
            // SQLite3.
            ini.write(QStringLiteral("[klr-exim]\nDriver = SQLite3\nDatabase = %1\n").arg(dir.File("exim.sqlite")).toUtf8());
            ini.close();
            // The variable belongs to the whole process, so the former value is kept for TearDown
            // to put back.
            oldIni = qgetenv("ODBCINI");
            qputenv("ODBCINI", dir.File("odbc.ini").toUtf8());
            conn.reset(KLR_GetConnection(ctODBC));
            conn->SetDatabaseName("klr-exim");
        } else {
            const QString file = dir.File("exim.fdb");
            conn.reset(KLR_GetConnection(ctFirebird));
            conn->SetUserName("SYSDBA");
            conn->SetDatabaseName(file);
            // The create statement is passed as the connection's parameters. It serves
            // CreateDatabase alone and is cleared afterwards, so the ordinary Connect below runs
            // without it.
            KStringList params;
            params.Add(QStringLiteral("create database '%1' user 'SYSDBA' default character set UTF8").arg(file));
            conn->SetParams(params);
            conn->CreateDatabase();
            conn->SetParams(KStringList());
        }
        conn->Connect();
        Exec(conn.get(), "create table ITEMS (ID integer not null primary key, NAME varchar(20))");
        Exec(conn.get(), "create table OTHER (ID integer not null primary key, V varchar(10))");
        Exec(conn.get(), "create table SYS_T (N integer)");
        // Unlike the other tables, no column here is declared not null, because the import test
        // stores empty fields as NULL.
        Exec(conn.get(), "create table IMPORTED (A integer, B varchar(20), C varchar(20))");
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(conn.get(), false));
        std::unique_ptr<TKLR_Statement> ins(KLR_GetStatement(conn.get()));
        ins->SetTransaction(t.get());
        t->StartTransaction();
        // Stored in reverse order: the export reads them ordered by the key
        ins->GetSQL().SetText("insert into ITEMS (ID, NAME) values (:id, :name)");
        ins->Prepare();
        // Writes 250 rows with IDs 249 down to 0. Every tenth name is NULL, including that of ID
        // 0, so the first row of an ordered export already shows how NULL is written.
        for (int i = 249; i >= 0; --i) {
            ins->SetParamAsInteger(0, i);
            if (i % 10 == 0) ins->SetParamNull(1);
            else ins->SetParamAsString(1, QStringLiteral("n%1").arg(i));
            ins->Execute();
        }
        // The same statement object and transaction go on to serve the second insert, so the first
        // one is released before its text is replaced.
        ins->Unprepare();
        ins->GetSQL().SetText("insert into OTHER (ID, V) values (:id, :v)");
        ins->Prepare();
        for (int i = 0; i < 5; ++i) {
            ins->SetParamAsInteger(0, i);
            ins->SetParamAsString(1, QStringLiteral("o%1").arg(i));
            ins->Execute();
        }
        // Exports by relation read through a second connection, which would not see these rows
        // before the commit.
        t->Commit();
        Exec(conn.get(), "insert into SYS_T (N) values (7)");

        schema = new TEximSchema;
        // The catalogue is filled by hand and not read from the database, so names and columns
        // have to match the tables created above. SYS_T is the one entry flagged as a system
        // table.
        schema->Catalog.tables = {{"ITEMS", false, {"ID", "NAME"}}, {"OTHER", false, {"ID", "V"}}, {"SYS_T", true, {"N"}}};
        // The entry names the table but no columns; the key's column is set below. OTHER and SYS_T
        // get no key, so tests should not rely on a row order for them.
        schema->Catalog.constraints = {{"PK_ITEMS", "ITEMS", ctPrimaryKeyConstraint, QString()}};
        // Called for its effect, as the result is not used: the table's primary key is needed by
        // the check that follows.
        schema->GetPrimaryKeyConstraints();
        auto* items = Supports<IKLR_Table>(schema->GetTables()->ByName("ITEMS", QString(), false));
        // A fatal failure here skips the test body but not TearDown, which is why TearDown has to
        // cope with a fixture that was only partly built.
        ASSERT_TRUE(items && items->GetPrimaryKey());
        items->GetPrimaryKey()->SetColumnNames(KStringList(QStringList{"ID"}));
        out = dir.File("out.log");
    }
    // The exporters and importers are locals of the test bodies and so are already destroyed when
    // the libraries are released here. The connection is closed while ODBCINI still names the
    // test's file, and the folder goes last, with the fixture.
    void TearDown() override {
        FinalizeExportDLL();
        FinalizeImportDLL();
        if (schema) FreeObject(schema);
        conn.reset();
        if (GetParam() == Db::Sqlite) qputenv("ODBCINI", oldIni);
    }
    // Gives an export of one relation with the columns of ITEMS and no row limit set. The name is
    // not looked up yet, so a test may still replace the columns, or pass a name that does not
    // exist.
    std::unique_ptr<TExportData> Relation(const QString& name) {
        std::unique_ptr<TExportData> e(CreateExportRelationObject(conn.get(), schema, name, xfCSV));
        e->Columns.Add("ID");
        e->Columns.Add("NAME");
        e->OutputFilename = out;
        return e;
    }
    // The query has to return a row, since the first field is read straight after opening. It also
    // serves as proof that the connection still works.
    int Count(const QString& sql) {
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(conn.get()));
        q->GetSQL().SetText(sql);
        q->Open();
        return q->GetFieldAsInteger(0);
    }

    // Declared first and so destroyed last: the database file and the log lie in this folder.
    klrtest::TempDir dir;
    QByteArray oldIni;
    std::unique_ptr<TKLR_Connection> conn;
    // Owned by the fixture but released through FreeObject in TearDown. Null means that SetUp
    // stopped before creating it.
    TEximSchema* schema = nullptr;
    QString out;
};

TEST_P(Bridge, RelationModeRowLimits) {
    // Each case pairs a limit with the rows expected from the 250 in ITEMS. A limit above the
    // table size gives them all (1000 gives 250), a custom 7 gives 7, and a custom 0 means no
    // limit, so again 250.
    struct Case {
        TRowAmount amount;
        int64_t custom;
        int rows;
    } cases[] = {{ra100, 0, 100}, {ra1000, 0, 250}, {raAll, 0, 250}, {raCustom, 7, 7}, {raCustom, 0, 250}};
    for (const Case& c : cases) {
        // Without this, a run that wrote nothing could pass on the log of the case before.
        QFile::remove(out);
        auto e = Relation("ITEMS");
        e->RowAmount = c.amount;
        e->CustomRowAmount = c.custom;
        QStringList events;
        e->OnNextRelation = [&](TExportData*, const QString& r, int64_t n) { events << QStringLiteral("next '%1' %2").arg(r).arg(n); };
        e->OnExportFinished = [&](TExportData*, const QString& r, int64_t n) { events << QStringLiteral("done '%1' %2").arg(r).arg(n); };
        e->ExportData();
        const QStringList log = ReadLog(out);
        EXPECT_EQ(Rows(log).size(), c.rows) << int(c.amount) << " " << c.custom;
        // The log shows enumeration values as numbers: here 4 goes with xfCSV and 1 with
        // emRelation. Reordering either enumeration changes these expected lines.
        EXPECT_EQ(log.value(0), "create format=4 mode=1 cursor=own connection=clone");
        EXPECT_EQ(log.value(1), "prepare");
        EXPECT_EQ(log.value(2), "row 0,NULL");  // ordered by the key; NULL as the NULL text
        EXPECT_EQ(log.value(3), "row 1,n1");
        EXPECT_EQ(log.back(), "finish");
        // With a single relation both events carry an empty name. The first comes with count 0
        // before the rows, the last with the number of rows written.
        EXPECT_EQ(events, (QStringList{"next '' 0", QStringLiteral("done '' %1").arg(c.rows)}));
        EXPECT_EQ(e->CurrentRow, c.rows);
        EXPECT_EQ(e->Format, xfCSV);
    }
}

TEST_P(Bridge, RelationModeWorksOnAConnectedCloneOfTheGivenConnection) {
    // A current connection of the program that must not be used
    std::unique_ptr<TKLR_Connection> decoy(KLR_GetConnection(conn->GetConnectionType()));
    // This connection is never opened and its database does not exist, so an export that picked
    // the current connection could not deliver the rows.
    decoy->SetDatabaseName(dir.File("no-such-database"));
    KLR_SetCurrentConnection(decoy.get());
    auto e = Relation("ITEMS");
    // The clone exists and is connected as soon as the export object is created, before ExportData
    // runs.
    EXPECT_NE(e->Connection, conn.get());
    EXPECT_TRUE(e->GetOwnsConnection());
    EXPECT_TRUE(e->Connection->GetConnected());
    EXPECT_EQ(e->Connection->GetDatabaseName(), conn->GetDatabaseName());
    e->HeaderIncluded = true;
    e->CustomNULLText = "<null>";
    e->ExportData();
    const QStringList log = ReadLog(out);
    // The header comes after "prepare" and moves the first record from index 2 to index 3.
    EXPECT_EQ(log.value(2), "header ID,NAME");
    EXPECT_EQ(log.value(3), "row 0,<null>");
    // Taken while the clone is still alive, so destroying the export has to lower the count by
    // exactly one.
    const int before = ConnectivityFactory()->GetConnectionCount();
    e.reset();
    EXPECT_EQ(ConnectivityFactory()->GetConnectionCount(), before - 1);  // the clone is freed
    EXPECT_TRUE(conn->GetConnected());
    // The current connection is shared by the whole program, so it is cleared before the decoy is
    // destroyed at the end of the test.
    KLR_SetCurrentConnection(nullptr);
}

TEST_P(Bridge, MultipleRelationsLimitEachAndReportTheLast) {
    std::unique_ptr<TExportData> e(CreateExportMultipleRelationObject(conn.get(), schema, xfKLX, emMultipleRelations));
    e->Relations.Add("ITEMS");
    // Given in lower case on purpose: the log and the events below show OTHER, the name found in
    // the schema and not the text passed in.
    e->Relations.Add("other");
    e->OutputFilename = out;
    e->RowAmount = ra100;
    QStringList events;
    e->OnNextRelation = [&](TExportData*, const QString& r, int64_t n) { events << QStringLiteral("next '%1' %2").arg(r).arg(n); };
    e->OnExportFinished = [&](TExportData*, const QString& r, int64_t n) { events << QStringLiteral("done '%1' %2").arg(r).arg(n); };
    e->ExportData();
    const QStringList log = ReadLog(out);
    // The limit applies to each relation anew: 100 of the 250 rows of ITEMS and all 5 of OTHER
    // make 105.
    EXPECT_EQ(Rows(log).size(), 105);
    QStringList steps = log;
    // Dropping the records leaves the order of the steps, which can then be compared as one list.
    steps.removeIf([](const QString& l) { return l.startsWith("row "); });
    EXPECT_EQ(steps, (QStringList{"create format=8 mode=2 cursor=own connection=clone", "prepare", "relation ITEMS",
                                  "end ITEMS rows=100", "relation OTHER", "end OTHER rows=5", "finish"}));
    EXPECT_TRUE(log.contains("row 4,o4"));
    // The final event reports 5, the count of the last relation, and not the total of 105. An
    // event with an empty name also comes before the first relation.
    EXPECT_EQ(events, (QStringList{"next '' 0", "next 'ITEMS' 0", "next 'OTHER' 0", "done '' 5"}));
}

TEST_P(Bridge, RelationLookupOrderAndMissingRelations) {
    // Lower case finds the upper-case table; a system table only by its exact name
    auto lower = Relation("items");
    lower->ExportData();
    EXPECT_EQ(Rows(ReadLog(out)).size(), 250);
    QFile::remove(out);
    auto system = Relation("SYS_T");
    system->Columns.Clear();
    system->Columns.Add("N");
    system->ExportData();
    EXPECT_EQ(Rows(ReadLog(out)), QStringList{"row 7"});

    QFile::remove(out);
    // Created outside the try block because a wrong name raises nothing yet: the lookup happens in
    // ExportData.
    auto missing = Relation("sys_t");
    bool finished = false;
    missing->OnExportFinished = [&](TExportData*, const QString&, int64_t) { finished = true; };
    try {
        missing->ExportData();
        // Reached only if no exception came. FAIL also leaves the test, so the checks below do not
        // run on a wrong state.
        FAIL();
    } catch (const Exception& ex) {
        EXPECT_EQ(ex.Message(), "Relation \"sys_t\" not found.");
    }
    EXPECT_FALSE(finished);
    // Nothing was read, so the format is not finished; the transaction is not left open
    EXPECT_FALSE(ReadLog(out).contains("finish"));
    EXPECT_FALSE(missing->Transaction->GetInTransaction());

    // In the multiple-relations mode the format is finished also after a failed lookup
    QFile::remove(out);
    std::unique_ptr<TExportData> multi(CreateExportMultipleRelationObject(conn.get(), schema, xfInsert, emMultipleRelations));
    // The valid name comes first, so its 5 rows are already written when the lookup of the second
    // one fails.
    multi->Relations.Add("OTHER");
    multi->Relations.Add("NOPE");
    multi->OutputFilename = out;
    EXPECT_THROW(multi->ExportData(), Exception);
    const QStringList log = ReadLog(out);
    EXPECT_EQ(Rows(log).size(), 5);
    EXPECT_EQ(log.back(), "finish");
    EXPECT_FALSE(multi->Transaction->GetInTransaction());
}

TEST_P(Bridge, ResultsetAsksForParametersOnlyWhenTheQueryHasThem) {
    for (const bool withParams : {true, false}) {
        QFile::remove(out);
        const QString sql = withParams ? "select ID, NAME from ITEMS where ID < :maxid order by ID"
                                       : "select ID, NAME from ITEMS where ID < 3 order by ID";
        // A null cursor makes the export create its own from the SQL text, yet on the given
        // connection itself and not on a clone, as the log line below confirms.
        std::unique_ptr<TExportData> e(CreateExportResultsetObject(conn.get(), schema, sql, nullptr, xfInsert));
        EXPECT_EQ(e->SQLString, sql);
        EXPECT_EQ(e->Connection, conn.get());
        EXPECT_FALSE(e->GetOwnsConnection());
        e->Columns.Add("NAME");
        e->OutputFilename = out;
        int asked = 0;
        e->OnRequestQueryParameters = [&](TExportData* sender, TKLR_Cursor* cursor) {
            ++asked;
            EXPECT_EQ(sender, e.get());
            EXPECT_EQ(cursor, e->Cursor);
            // The value has to be set within this callback, since the query cannot run without it.
            // With 5, IDs 0 to 4 qualify and give 5 rows; the query without a parameter gives IDs
            // 0 to 2.
            cursor->SetParamAsInteger(0, 5);
        };
        e->ExportData();
        EXPECT_EQ(asked, withParams ? 1 : 0);
        const QStringList log = ReadLog(out);
        EXPECT_EQ(log.value(0), "create format=2 mode=3 cursor=own connection=given");
        EXPECT_EQ(Rows(log).size(), withParams ? 5 : 3);
        // Index 2 is the first record, after "create" and "prepare". It is the name of ID 0, the
        // one chosen column, and that name is NULL.
        EXPECT_EQ(log.value(2), "row NULL");
        e.reset();
        // The given connection is neither disconnected nor freed
        EXPECT_TRUE(conn->GetConnected());
        EXPECT_EQ(Count("select count(*) from OTHER"), 5);
    }
}

TEST_P(Bridge, ExternalCursorIsNeitherPreparedOpenedClosedNorCommitted) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(conn.get(), false));
    std::unique_ptr<TKLR_Cursor> cursor(KLR_GetCursor(conn.get()));
    cursor->SetTransaction(t.get());
    t->StartTransaction();
    cursor->GetSQL().SetText("select ID, NAME from ITEMS order by ID");
    cursor->Open();
    // Moves to ID 1 before the export starts. The export begins at the cursor's current row, so ID
    // 0 must not appear in the log.
    cursor->Next();
    const bool prepared = cursor->GetPrepared();
    TStatementEvents events;
    // Registered after the test's own Open and Next, and removed before its Close, so the recorded
    // events come from the export alone.
    cursor->RegisterListener(&events);
    {
        std::unique_ptr<TExportData> e(CreateExportResultsetObject(conn.get(), schema, QString(), cursor.get(), xfXML));
        EXPECT_TRUE(e->ExternalCursor);
        // The cursor brings its own transaction, which stays with the caller; the export has none
        // to start or commit.
        EXPECT_EQ(e->Transaction, nullptr);
        e->Columns.Add("ID");
        e->OutputFilename = out;
        e->RowAmount = raCustom;
        e->CustomRowAmount = 3;
        e->ExportData();
        EXPECT_EQ(Rows(ReadLog(out)), (QStringList{"row 1", "row 2", "row 3"}));
        EXPECT_EQ(ReadLog(out).value(0), "create format=9 mode=3 cursor=given connection=given");
    }
    cursor->UnregisterListener(&events);
    // Moving to the next rows scrolls; nothing opens or closes the cursor
    for (TKLR_StatementEventType t : events.Types) EXPECT_TRUE(t == setBeforeScroll || t == setAfterScroll) << int(t);
    EXPECT_EQ(cursor->GetPrepared(), prepared);
    // Still open at the next row, in the same transaction
    EXPECT_TRUE(cursor->GetActive());
    EXPECT_TRUE(t->GetInTransaction());
    // The export moves on after each record: having written 1, 2 and 3 it leaves the cursor on 4,
    // where the caller can continue.
    EXPECT_EQ(cursor->GetFieldAsInteger(0), 4);
    cursor->Close();
    t->Commit();
}

TEST_P(Bridge, ExportOnAWorkerThreadReportsThere) {
    auto e = Relation("ITEMS");
    std::thread::id seen;
    e->OnExportFinished = [&](TExportData*, const QString&, int64_t) { seen = std::this_thread::get_id(); };
    std::exception_ptr failure;
    // An exception that leaves a thread function ends the program, so it is carried over to the
    // test's thread and checked after the join.
    std::thread worker([&] {
        try {
            e->ExportData();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Read before the join, because a joined thread no longer has an id. Had the callback not run,
    // "seen" would still be the id of no thread and the comparison would fail.
    const std::thread::id workerId = worker.get_id();
    worker.join();
    ASSERT_FALSE(failure);
    EXPECT_EQ(seen, workerId);
    EXPECT_EQ(Rows(ReadLog(out)).size(), 250);
}

TEST_P(Bridge, ImportCsvWithTabsAndEmptyFields) {
    QFile in(dir.File("in.txt"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    // Four cases, one per line: an empty middle field, an empty last field, a line with two values
    // for three columns, and a value that starts with a blank.
    in.write("1\t\tx\n2\ty\t\n3\tonly\n4\t z\tw\n");
    in.close();
    const int connections = ConnectivityFactory()->GetConnectionCount();
    std::unique_ptr<TImportData> i(CreateImportObject(conn.get(), ifCSV));
    ASSERT_TRUE(i);
    // The import works on the given connection if that can hold several transactions at once;
    // otherwise it makes a clone and owns it.
    EXPECT_EQ(i->Connection == conn.get(), conn->GetSupportsMultipleTransactions());
    EXPECT_EQ(i->GetOwnsConnection(), !conn->GetSupportsMultipleTransactions());
    i->FileName = dir.File("in.txt");
    i->Options.SetValue("TABLE", "IMPORTED");
    i->Options.SetValue("COLUMNS", "A,B,C");
    i->Options.SetValue("DELIMITER", "TAB");
    i->ImportData();
    EXPECT_EQ(i->ImportedRows, 3);
    EXPECT_EQ(i->ProcessedRows, 4);
    ASSERT_TRUE(i->GetHasErrors());
    EXPECT_EQ(i->Errors.Lines(), QStringList{"2 values for 3 columns"});
    // Line numbers count from 1, so the line starting with 3 is reported as 3.
    EXPECT_EQ(i->ErrorLines, std::vector<int64_t>{3});
    i.reset();
    // Only a clone the import made is freed
    EXPECT_EQ(ConnectivityFactory()->GetConnectionCount(), connections);
    ASSERT_TRUE(conn->GetConnected());
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(conn.get()));
    q->GetSQL().SetText("select A, B, C from IMPORTED order by A");
    q->Open();
    QStringList rows;
    for (; !q->GetEof(); q->Next())
        rows << QStringLiteral("%1|%2|%3")
                    .arg(q->GetFieldAsString(0), q->FieldIsNull(1) ? "NULL" : q->GetFieldAsString(1),
                         q->FieldIsNull(2) ? "NULL" : q->GetFieldAsString(2));
    // Empty fields arrive as NULL and not as empty strings, and the blank before z is kept.
    EXPECT_EQ(rows, (QStringList{"1|NULL|x", "2|y|NULL", "4| z|w"}));
    // A format that has no importer gives a null result here and not an exception, so callers have
    // to check for it.
    EXPECT_EQ(CreateImportObject(conn.get(), ifKLX), nullptr);
}

// Programming errors raise assertions that name the unit
class TLocalExport : public TExportData {
public:
    using TExportData::TExportData;
    // Both overrides do nothing, as the assertions under test come from the base class. The class
    // is built directly, without the export library.
    void ExportRecord() override {}
    void FinishExport() override {}
};

TEST_P(Bridge, ProgrammingErrorsAreAssertions) {
    std::unique_ptr<TKLR_Cursor> cursor(KLR_GetCursor(conn.get()));
    // Only assertion failures are caught. Any other exception leaves the lambda and fails the
    // test, and a call that raises nothing is reported as well.
    auto expectAssertion = [](auto&& f) {
        try {
            f();
            ADD_FAILURE() << "no assertion";
        } catch (const EAssertionFailed& e) {
            EXPECT_TRUE(e.Message().contains("uExportData")) << e.Message().toStdString();
        }
    };
    const int before = ConnectivityFactory()->GetConnectionCount();
    // A cursor from outside does not go with relation mode, so the constructor refuses it. No
    // destructor runs for an object whose constructor threw, hence the check that no clone was
    // left behind.
    expectAssertion([&] { TLocalExport x(conn.get(), schema, emRelation, cursor.get()); });
    EXPECT_EQ(ConnectivityFactory()->GetConnectionCount(), before);
    // The unknown mode is accepted when the object is built; the assertion comes when it is asked
    // to export or to take SQL text.
    TLocalExport unknown(conn.get(), schema, emUnknown, nullptr);
    expectAssertion([&] { unknown.ExportData(); });
    expectAssertion([&] { unknown.SetSQLString("select 1"); });
    TLocalExport resultset(conn.get(), schema, emResultset, nullptr);
    resultset.SetSQLString("select 1");
    EXPECT_EQ(resultset.SQLString, "select 1");
}

TEST_P(Bridge, OnlyAConnectionTheExportMadeIsFreed) {
    // A clone of the caller's own, handed in as a connection like any other
    std::unique_ptr<TKLR_Connection> own(KLR_CloneConnection(conn.get(), true));
    // The last two cases pass the same clone with different modes. They show that ownership
    // follows from whether the export made the connection, not from the connection being a clone.
    struct Case {
        const char* name;
        TExportMode mode;
        TKLR_Connection* given;
        bool clones;
    } cases[] = {
        {"relation", emRelation, conn.get(), true},
        {"multiple relations", emMultipleRelations, conn.get(), true},
        {"result set", emResultset, conn.get(), false},
        {"result set on the caller's clone", emResultset, own.get(), false},
        {"relation from the caller's clone", emRelation, own.get(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(out);
        const int before = ConnectivityFactory()->GetConnectionCount();
        std::unique_ptr<TExportData> e(
            c.mode == emResultset
                ? CreateExportResultsetObject(c.given, schema, "select ID from OTHER order by ID", nullptr, xfCSV)
                : CreateExportMultipleRelationObject(c.given, schema, xfCSV, c.mode));
        // The plain relation mode also takes its name from this list here, as the creating
        // function used for it has no argument for a name.
        if (c.mode != emResultset) e->Relations.Add("OTHER");
        e->Columns.Add("ID");
        e->OutputFilename = out;
        EXPECT_EQ(e->Connection == c.given, !c.clones);
        EXPECT_EQ(e->GetOwnsConnection(), c.clones);
        // The clone is made when the export is created, so the count rises by one before anything
        // is exported.
        EXPECT_EQ(ConnectivityFactory()->GetConnectionCount(), before + (c.clones ? 1 : 0));
        e->ExportData();
        EXPECT_EQ(Rows(ReadLog(out)).size(), 5);
        e.reset();
        EXPECT_EQ(ConnectivityFactory()->GetConnectionCount(), before);
        // The connection the caller gave stays connected and usable
        ASSERT_TRUE(c.given->GetConnected());
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c.given));
        q->GetSQL().SetText("select count(*) from OTHER");
        q->Open();
        EXPECT_EQ(q->GetFieldAsInteger(0), 5);
    }
}

// The wizards run the export on a worker thread and re-post its events to the main thread,
// which keeps processing events meanwhile
TEST_P(Bridge, WorkerEventsRepostedToTheMainThreadArriveInOrder) {
    std::unique_ptr<TExportData> e(CreateExportMultipleRelationObject(conn.get(), schema, xfKLX, emMultipleRelations));
    e->Relations.Add("ITEMS");
    e->Relations.Add("OTHER");
    e->OutputFilename = out;
    e->RowAmount = raCustom;
    e->CustomRowAmount = 20;
    QObject receiver;
    QThread* const mainThread = QThread::currentThread();
    QStringList seen;
    bool allOnMain = true, eventsOnWorker = true;
    // Called on the worker. The text is copied into the queued call, because the caller's string
    // is gone by the time the main thread runs it; the other variables are captured by reference
    // and outlive the loop.
    auto post = [&](const QString& text) {
        // Written on the worker and read after the wait below, while "seen" and "allOnMain" are
        // touched on the main thread alone, so none of them needs a lock.
        eventsOnWorker &= QThread::currentThread() != mainThread;
        QMetaObject::invokeMethod(
            &receiver,
            [&, text] {
                allOnMain &= QThread::currentThread() == mainThread;
                seen << text;
            },
            Qt::QueuedConnection);
    };
    e->OnNextRelation = [&](TExportData*, const QString& r, int64_t n) { post(QStringLiteral("next '%1' %2").arg(r).arg(n)); };
    e->OnExportFinished = [&](TExportData*, const QString& r, int64_t n) { post(QStringLiteral("done '%1' %2").arg(r).arg(n)); };
    std::exception_ptr failure;
    QEventLoop loop;
    bool finished = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            e->ExportData();
        } catch (...) {
            failure = std::current_exception();
        }
        // Posted last, also after a failure. Queued calls to one receiver run in the order they
        // were posted, so all texts are in "seen" before the loop ends.
        QMetaObject::invokeMethod(&receiver, [&] { finished = true; loop.quit(); }, Qt::QueuedConnection);
    }));
    worker->start();
    // Keeps a hanging export from blocking the loop for good. Both this timer and the worker end
    // the loop, and "finished" tells them apart.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    // The loop can end while the thread is still on its way out. It has to be over before
    // "failure" is read and before the thread object is destroyed.
    ASSERT_TRUE(worker->wait(60000));
    ASSERT_TRUE(finished);
    ASSERT_FALSE(failure);
    EXPECT_TRUE(eventsOnWorker);
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(seen, (QStringList{"next '' 0", "next 'ITEMS' 0", "next 'OTHER' 0", "done '' 5"}));
    // With a limit of 20 for each relation, ITEMS gives 20 rows and OTHER all of its 5.
    EXPECT_EQ(Rows(ReadLog(out)).size(), 25);
    // The clone the worker used is freed on the main thread with the object
    const int before = ConnectivityFactory()->GetConnectionCount();
    e.reset();
    EXPECT_EQ(ConnectivityFactory()->GetConnectionCount(), before - 1);
}

INSTANTIATE_TEST_SUITE_P(Databases, Bridge, ::testing::Values(Db::Sqlite, Db::Firebird),
                         [](const ::testing::TestParamInfo<Db>& info) {
                             // The text becomes the last part of the test's name. Googletest
                             // accepts letters, digits and underscores there, and the names have
                             // to differ.
                             return info.param == Db::Sqlite ? std::string("SqliteOdbc") : std::string("FirebirdEmbedded");
                         });

TEST(EximHelpers, OrderByTheTablesPrimaryKey) {
    auto* schema = new TEximSchema;
    schema->Catalog.tables = {{"T", false, {"A", "B"}}, {"U", false, {"X"}}};
    schema->Catalog.constraints = {{"PK_T", "T", ctPrimaryKeyConstraint, QString()}};
    schema->Catalog.views = {"V"};
    schema->GetPrimaryKeyConstraints();
    auto* t = Supports<IKLR_Table>(schema->GetTables()->ByName("T", QString(), false));
    // The key names its columns in another order than the table does, so the clause below proves
    // that the key's order counts.
    t->GetPrimaryKey()->SetColumnNames(KStringList(QStringList{"B", "A"}));
    EXPECT_EQ(GetOrderByPKClause(t), "order by\r\n  B, A");
    // A table without a key, a view and a null pointer all give an empty clause, so callers need
    // no check of their own.
    EXPECT_EQ(GetOrderByPKClause(Supports<IKLR_Relation>(schema->GetTables()->ByName("U", QString(), false))), QString());
    EXPECT_EQ(GetOrderByPKClause(Supports<IKLR_Relation>(schema->GetViews()->ByName("V", QString(), false))), QString());
    EXPECT_EQ(GetOrderByPKClause(nullptr), QString());
    FreeObject(schema);
}

// Loading the library: from the plug-in folder on first use, with clear errors
TEST(EximLibrary, MissingLibraryOrEntryPointRaisesClearly) {
    const QByteArray oldDir = qgetenv("KELDARA_PLUGIN_DIR");
    klrtest::TempDir empty;
    // Releases what an earlier test may have loaded; otherwise the create calls below would not
    // look into the folder set next.
    FinalizeExportDLL();
    FinalizeImportDLL();
    qputenv("KELDARA_PLUGIN_DIR", empty.Path().toUtf8());
    try {
        // Null arguments are enough here, because loading the library fails before they are used.
        CreateExportMultipleRelationObject(nullptr, nullptr, xfCSV, emMultipleRelations);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error while loading: klr_exim.so");
    }
    EXPECT_THROW(CreateImportObject(nullptr, ifCSV), Exception);

    // This folder's library lacks the functions the bridges ask for. Nothing is released in
    // between, so the test also shows that a failed load is tried again at the next call.
    qputenv("KELDARA_PLUGIN_DIR", QDir(klrtest::TestPluginDir()).filePath(QStringLiteral("noentry")).toUtf8());
    try {
        CreateExportResultsetObject(nullptr, nullptr, "select 1", nullptr, xfCSV);
        ADD_FAILURE() << "a library without the entry point was called";
    } catch (const Exception& e) {
        // The message has to name the missing function; the export and import sides each ask for
        // their own.
        EXPECT_TRUE(e.Message().contains("\"CreateExportObject\"")) << e.Message().toStdString();
    }
    try {
        CreateImportObject(nullptr, ifCSV);
        ADD_FAILURE() << "a library without the entry point was called";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("\"CreateImportObject\"")) << e.Message().toStdString();
    }
    qputenv("KELDARA_PLUGIN_DIR", oldDir);
    // The library itself refuses a format it does not know
    try {
        // Back in the ordinary plug-in folder the library loads, so this exception comes from its
        // own check of the format, made before the null connection matters.
        CreateExportMultipleRelationObject(nullptr, nullptr, xfUnknown, emMultipleRelations);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unknown export format in uExportFactory.CreateExportObject");
    }
    FinalizeExportDLL();
}

}  // namespace
