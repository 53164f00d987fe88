// The library's classes on the SQLite3 ODBC driver: a data source made in a temporary folder for
// ODBC, a connection string for ADO. No server needed.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "GenTestSupport.h"
#include "KlrTestSupport.h"
#include "uKLR_ConnectivityFactory.h"
#include "KOdbcDataSet.h"
#include "uKLR_DataSet.h"

namespace {

// Fixture that gives each test its own database file and its own odbc.ini in a temporary folder.
// ODBCINI points the driver manager at that file, which makes the name klr-gen resolve. The
// variable belongs to the whole process, so SetUp saves the former value and TearDown puts it
// back. Odbc() and Ado() open the same database file by two routes.
class GenSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        gentest::RegisterInProcess();
        db = dir.File("gen.sqlite");
        QFile ini(dir.File("odbc.ini"));
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test starts
        // without its data source.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[klr-gen]\nDriver = SQLite3\nDatabase = %1\n").arg(db).toUtf8());
        // Closing writes out the buffered text, so the driver manager finds a complete file at the
        // first connect.
        ini.close();
        oldIni = qgetenv("ODBCINI");
        qputenv("ODBCINI", dir.File("odbc.ini").toUtf8());
    }
    void TearDown() override { qputenv("ODBCINI", oldIni); }

    // Returns a connection that is already open. An SQLite file has no login, so the password can
    // be any text, and a test can use it to try out awkward characters.
    std::unique_ptr<TKLR_Connection> Odbc(const QString& password = "pw") {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctODBC));
        c->SetDatabaseName("klr-gen");
        c->SetUserName("someone");
        c->SetPassword(password);
        c->Connect();
        return c;
    }
    // Names the driver and file directly, so it needs no entry in odbc.ini. Tables made through
    // Odbc() are visible here too, so tests that use both routes take different table names or
    // remove the file in between.
    std::unique_ptr<TKLR_Connection> Ado() {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctADO));
        c->SetDatabaseName(QStringLiteral("Driver=SQLite3;Database=%1").arg(db));
        c->Connect();
        return c;
    }
    static int Count(TKLR_Connection* c, const QString& sql) {
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
        q->GetSQL().SetText(sql);
        q->Open();
        return q->GetFieldAsInteger(0);
    }

    // The same statement or cursor runs the next text it is given, whether the failed text was
    // run directly or prepared: the failed one is gone
    static void RunsTheNextTextAfterAFailure(TKLR_Connection* c, const QString& table) {
        SCOPED_TRACE(table.toStdString());
        std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c));
        s->GetSQL().SetText("selec 1");
        EXPECT_THROW(s->Execute(), Exception);
        s->GetSQL().SetText(QStringLiteral("create table %1 (n integer)").arg(table));
        s->Execute();
        s->GetSQL().SetText("insert into no_such_table values (1)");
        // The comma joins both calls into one expression, so the check passes whichever of them
        // throws.
        EXPECT_THROW((s->Prepare(), s->Execute()), Exception);  // the driver may defer the check to the run
        s->GetSQL().SetText(QStringLiteral("insert into %1 values (1)").arg(table));
        s->Prepare();
        s->Execute();
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
        q->GetSQL().SetText("select n from no_such_table");
        EXPECT_THROW(q->Open(), Exception);
        q->GetSQL().SetText(QStringLiteral("select count(*) from %1").arg(table));
        q->Open();
        // Exactly one row shows that the good insert ran once and that the failed text before it
        // was not run again.
        EXPECT_EQ(q->GetFieldAsInteger(0), 1);
        q->Close();
        q->GetSQL().SetText("select n from no_such_table");
        EXPECT_THROW((q->Prepare(), q->Open()), Exception);
        // n + 1 gives 2, which cannot be mistaken for the 1 that the same cursor read from the
        // count before.
        q->GetSQL().SetText(QStringLiteral("select n + 1 from %1").arg(table));
        q->Open();
        EXPECT_EQ(q->GetFieldAsInteger(0), 2);
    }

    klrtest::TempDir dir;
    QString db;
    QByteArray oldIni;
};

TEST_F(GenSqlite, PasswordWithSeparatorsConnectsAndAddsNoKeyword) {
    const QString other = dir.File("other.sqlite");
    // The password holds a separator, a closing brace and a whole Database keyword. If the quoting
    // let the value end early, the connection would open other.sqlite instead of the file in
    // odbc.ini.
    auto c = Odbc(QStringLiteral("a;b}c;Database=%1").arg(other));
    EXPECT_TRUE(c->GetConnected());
    // SQLite may not create its file until something is written, so a table is made before the two
    // checks on which file exists.
    c->ExecuteDirect("create table marker (n integer)");
    EXPECT_TRUE(QFileInfo::exists(db));
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_FALSE(c->GetServerVersion().isEmpty());
}

TEST_F(GenSqlite, BadInputFailsClearlyAndTheConnectionStaysUsable) {
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctODBC));
    c->SetDatabaseName("klr-no-such-source");
    try {
        c->Connect();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("not found", Qt::CaseInsensitive)) << e.Message().toStdString();
    }
    c->SetDatabaseName("klr-gen");
    c->Connect();
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    s->GetSQL().SetText("selec 1");
    try {
        s->Execute();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("syntax error")) << e.Message().toStdString();
    }
    // Runs while s still holds its failed text, so one broken statement must not disturb others on
    // the same connection.
    RunsTheNextTextAfterAFailure(c.get(), "after_error");
    EXPECT_EQ(Count(c.get(), "select 5"), 5);

    auto a = std::unique_ptr<TKLR_Connection>(KLR_GetConnection(ctADO));
    // An OLE DB provider string names no ODBC driver, so the connect has to fail. The same object
    // then gets an unknown driver and finally a valid string.
    a->SetDatabaseName("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb");
    EXPECT_THROW(a->Connect(), Exception);
    a->SetDatabaseName("Driver=NoSuchDriver;Database=x");
    EXPECT_THROW(a->Connect(), Exception);
    a->SetDatabaseName(QStringLiteral("Driver=SQLite3;Database=%1").arg(db));
    a->Connect();
    EXPECT_TRUE(a->GetConnected());
    RunsTheNextTextAfterAFailure(a.get(), "after_error_ado");
}

TEST_F(GenSqlite, ForwardOnlyCursorOverTenThousandRows) {
    auto c = Odbc();
    c->ExecuteDirect("create table t (n integer, s varchar(20))");
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), false));
    // One transaction spans all 10000 inserts. Without it SQLite would commit each row on its own,
    // which is far slower.
    t->StartTransaction();
    std::unique_ptr<TKLR_Statement> ins(KLR_GetStatement(c.get()));
    ins->SetTransaction(t.get());
    ins->GetSQL().SetText("insert into t values (:n, :s)");
    ins->Prepare();
    for (int i = 0; i < 10000; ++i) {
        ins->SetParamAsInteger(0, i);
        // Parameters can be set by position or by name within the same run; s is the second
        // parameter, position 1.
        ins->SetParamAsStringByName("s", QStringLiteral("row %1").arg(i));
        ins->Execute();
    }
    t->Commit();
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c.get()));
    cur->GetSQL().SetText("select n, s from t order by n");
    cur->Prepare();
    ASSERT_EQ(cur->GetFieldCount(), 2);  // known from the prepared text
    EXPECT_EQ(cur->GetFieldName(1), "s");
    cur->Open();
    int n = 0;
    // n is both the row counter and the value expected in the row, which works because the rows
    // are ordered by n. The loop stops at the first mismatch, so one wrong row does not produce
    // thousands of messages.
    for (; !cur->GetEof(); cur->Next(), ++n) {
        if (cur->GetFieldAsInteger(0) != n || cur->GetFieldAsStringByName("s") != QStringLiteral("row %1").arg(n)) {
            ADD_FAILURE() << "row " << n;
            break;
        }
    }
    EXPECT_EQ(n, 10000);
}

TEST_F(GenSqlite, DatasetScrollsAndRoundTripsATenByteBlob) {
    auto c = Odbc();
    c->ExecuteDirect("create table b (id integer, data blob, flag integer, big bigint)");
    // The length is given because the data holds zero bytes, the first one at the very start.
    // Without it QByteArray would stop there and be empty.
    const QByteArray ten("\x00\x01\x02\xff\xfe;}{\x7f\x00", 10);
    std::unique_ptr<TKLR_Dataset> ins(KLR_GetDataset(c.get()));
    ins->GetSQL().SetText("insert into b values (:id, :data, :flag, :big)");
    ins->Prepare();
    for (int i = 1; i <= 3; ++i) {
        ins->SetParamAsInteger(0, i);
        QBuffer buf;
        buf.setData(ten);
        ins->LoadParamFromStream("data", &buf);
        ins->SetParamAsInteger(2, 0);
        ins->SetParamAsVariant(2, i == 2);  // a boolean into an integer parameter
        // -5000000000 does not fit into 32 bits, so a value cut down to int on the way in or out
        // would show up in the GetFieldAsInt64() check below.
        ins->SetParamAsVariant(3, QVariant(qint64(-5000000000LL) * i));
        ins->Execute();
        EXPECT_EQ(ins->GetRowsAffected(), 1);
    }
    // Only the run with i = 2 passed true, so the boolean must have been stored as the number 1
    // for this sum to be 1.
    EXPECT_EQ(Count(c.get(), "select sum(flag) from b where id = 2 and flag = 1"), 1);

    std::unique_ptr<TKLR_Dataset> ds(KLR_GetDataset(c.get()));
    gentest::StatementLog slog;
    ds->RegisterListener(&slog);
    ds->GetSQL().SetText("select id, data, big from b order by id");
    ds->Open();
    EXPECT_TRUE(ds->FieldIsBlob("data"));
    EXPECT_FALSE(ds->FieldIsBlob("id"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ds->SaveFieldToStream("data", &out);
    EXPECT_EQ(out.data(), ten);
    EXPECT_EQ(ds->GetFieldAsInt64(2), -5000000000LL);
    ds->Last();
    EXPECT_EQ(ds->GetFieldAsInteger(0), 3);
    ds->Prior();
    EXPECT_EQ(ds->GetFieldAsIntegerByName("id"), 2);
    ds->First();
    EXPECT_EQ(ds->GetFieldAsInteger(0), 1);
    ds->Next();
    ds->Next();
    // Starting on row 1 of 3, the first two steps reach rows 2 and 3 and this one goes past the
    // end. That sets Eof but leaves the dataset open in browse state.
    ds->Next();
    EXPECT_TRUE(ds->GetEof());
    EXPECT_EQ(ds->GetState(), dsBrowse);
    EXPECT_TRUE(slog.Types.contains(setBeforeScroll));
    EXPECT_TRUE(slog.Types.contains(setAfterScroll));
    // NULL and BLOB texts for display
    KField* f = ds->GetDataSet()->Field(1);
    EXPECT_EQ(f->DisplayText(), "(BLOB)");
    ds->Close();
    EXPECT_FALSE(ds->GetActive());
    // slog is declared after ds and is destroyed first, so it must be unregistered before the test
    // returns.
    ds->UnregisterListener(&slog);
}

TEST_F(GenSqlite, CommitAndRollback) {
    for (bool ado : {false, true}) {
        // Each turn starts without a database file, or the second "create table t" would fail. The
        // connection of the turn before is already gone, as it was local to the loop body.
        QFile::remove(db);
        auto c = ado ? Ado() : Odbc();
        c->ExecuteDirect("create table t (n integer)");
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), false));
        t->StartTransaction();
        EXPECT_TRUE(t->GetInTransaction());
        // Runs on the connection rather than through a statement tied to t, and still has to
        // belong to the open transaction.
        c->ExecuteDirect("insert into t values (1)");
        t->Commit();
        EXPECT_FALSE(t->GetInTransaction());
        t->StartTransaction();
        c->ExecuteDirect("insert into t values (2)");
        t->Rollback();
        // The committed 1 stays and the rolled back 2 is gone, so one row is left.
        EXPECT_EQ(Count(c.get(), "select count(*) from t"), 1) << (ado ? "ADO" : "ODBC");
    }
}

TEST_F(GenSqlite, AdoConnectionStringStatementAndDataset) {
    auto c = Ado();
    EXPECT_EQ(c->GetDatabaseName(), QStringLiteral("Driver=SQLite3;Database=%1").arg(db));
    c->ExecuteDirect("create table t (n integer, s varchar(10))");
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    s->GetSQL().SetText("insert into t values (:n, :s)");
    s->Prepare();
    // Prepared but not yet run, so there is no row count and -1 is returned.
    EXPECT_EQ(s->GetRowsAffected(), -1);
    s->SetParamAsInteger(0, 1);
    s->SetParamAsString(1, "one");
    s->Execute();
    EXPECT_EQ(s->GetRowsAffected(), 1);
    s->GetSQL().SetText("update t set n = n + 1");
    // s was last prepared with the insert, so that preparation is dropped before the new text
    // runs. The update then turns the single row's n from 1 into 2.
    s->Unprepare();
    s->Execute();
    EXPECT_EQ(s->GetRowsAffected(), 1);

    std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(c.get()));
    d->GetSQL().SetText("select n, s from t");
    d->Open(true);
    EXPECT_EQ(d->GetFieldAsInteger(0), 2);
    EXPECT_EQ(d->GetFieldAsString(1), "one");
    EXPECT_EQ(d->GetFieldCount(), 2);
    EXPECT_EQ(d->GetFieldPrecision(0), 0);
}

TEST_F(GenSqlite, AnOpenResultCountsTheRowsItFetchedAndShowsANullAsTheOtherLibrariesDo) {
    // The driver's own row count of a SELECT is 0 here; the grid's "Fetched" reads this count
    for (const bool ado : {false, true}) {
        SCOPED_TRACE(ado ? "ADO" : "ODBC");
        auto c = ado ? Ado() : Odbc();
        // Both turns share one database file that is not removed in between, so each needs its own
        // table name.
        const QString table = ado ? QStringLiteral("counted_ado") : QStringLiteral("counted_odbc");
        c->ExecuteDirect(QStringLiteral("create table %1 (n integer, s varchar(10))").arg(table));
        c->ExecuteDirect(QStringLiteral("insert into %1 values (1, 'one'), (2, NULL), (3, 'three')").arg(table));
        std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(c.get()));
        d->GetSQL().SetText(QStringLiteral("select n, s from %1 order by n").arg(table));
        d->Open(true);
        // All three rows are counted straight after Open(true), before any call to Next().
        EXPECT_EQ(d->GetRowsAffected(), 3);
        KDataSet* ds = d->GetDataSet();
        ASSERT_TRUE(ds);
        EXPECT_EQ(ds->FieldByName("s")->DisplayText(), QStringLiteral("one"));
        d->Next();
        EXPECT_TRUE(d->FieldIsNull(1));
        // The second row has n = 2 and a NULL in s. Only the NULL field shows the marker; n in the
        // same row still shows its value.
        EXPECT_EQ(ds->FieldByName("s")->DisplayText(), QStringLiteral("<null>"));
        EXPECT_EQ(ds->FieldByName("n")->DisplayText(), QStringLiteral("2"));
        d->Close();
        // A statement without a result still answers the rows it changed
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c.get()));
        st->GetSQL().SetText(QStringLiteral("update %1 set n = n + 10 where n > 1").arg(table));
        st->Execute();
        // n > 1 matches the rows with 2 and 3, so two rows change.
        EXPECT_EQ(st->GetRowsAffected(), 2);
    }
}

TEST_F(GenSqlite, RequestLiveWritesChangesToTheTable) {
    auto c = Odbc();
    c->ExecuteDirect("create table items (id integer primary key, name varchar(20))");
    c->ExecuteDirect("insert into items values (1, 'one'), (2, 'two')");
    std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(c.get()));
    d->GetSQL().SetText("select id, name from items order by id");
    d->Open();
    KDataSet* ds = d->GetDataSet();
    EXPECT_THROW(ds->Edit(), EDataSetError);  // read-only unless asked for
    d->Close();
    // Set while the dataset is closed and followed by a new Open(), since the first result was
    // opened read-only.
    d->SetRequestLive(true);
    d->Open();
    ds->Edit();
    ds->FieldByName("name")->SetAsString("uno");
    ds->Post();
    // Row 1 is current at this point, so the new row takes the place in front of it and First()
    // lands on id 3 despite the "order by id".
    d->Insert();
    ds->FieldByName("id")->SetAsInteger(3);
    ds->FieldByName("name")->SetAsString("tres");
    ds->Post();
    // the new row sits before the row that was current
    d->First();
    EXPECT_EQ(d->GetFieldAsInteger(0), 3);
    while (!d->GetEof() && d->GetFieldAsInteger(0) != 2) d->Next();
    // The search loop also stops at the end of the rows. This check makes sure that Delete() acts
    // on the row with id 2.
    ASSERT_FALSE(d->GetEof());
    d->Delete();
    d->Close();
    std::unique_ptr<TKLR_Cursor> check(KLR_GetCursor(c.get()));
    // Reads the table through a separate cursor, so it shows what reached the database and not
    // what the dataset holds in memory. The inner select sorts the rows so that the text is joined
    // in id order.
    check->GetSQL().SetText("select group_concat(id || '=' || name, ',') from (select * from items order by id)");
    check->Open();
    EXPECT_EQ(check->GetFieldAsString(0), "1=uno,3=tres");

    // a result of two tables cannot be written: the change stays pending, nothing is lost
    d->GetSQL().SetText("select a.id, b.name from items a join items b on a.id = b.id");
    d->Open();
    // Live mode is still on, so Edit() is allowed even for a join. The refusal comes only at
    // Post(), when there is no single table to write to.
    ds->Edit();
    ds->FieldByName("name")->SetAsString("x");
    EXPECT_THROW(ds->Post(), EDataSetError);
    EXPECT_EQ(ds->State(), dsEdit);
    // The failed Post() left the dataset in edit state with the change still in it, so the test
    // discards that change itself.
    ds->Cancel();
}

TEST(GenSingleTable, FindsTheOneTableAStatementReads) {
    // An empty table name means that the text does not read exactly one plain table. Names come
    // back as written, with their quotes and the "db." prefix. A subselect in the column list does
    // not count as a second table, while a join, a comma list, a derived table or an alias gives
    // an empty result.
    const struct { const char* sql; const char* table; } cases[] = {
        {"select * from items", "items"},
        {"SELECT a, b FROM \"My Table\" WHERE a = 1", "\"My Table\""},
        {"select * from db.items order by 1", "db.items"},
        {"select (select max(x) from other) from items limit 5", "items"},
        {"select * from `t`;", "`t`"},
        {"select * from a, b", ""},
        {"select * from a join b on a.x = b.x", ""},
        {"select * from (select 1) x", ""},
        {"select * from items i", ""},
        {"update items set a = 1", ""},
        {"select 1", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(KOdbcSingleTableOf(QString::fromUtf8(c.sql)), QString::fromUtf8(c.table)) << c.sql;
}

}  // namespace
