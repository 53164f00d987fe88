// The ODBC access layer on the SQLite3 ODBC driver: no server needed. Data sources are made in a
// temporary folder (ODBCINI), user and password are given at connect time.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "KAdo.h"
#include "KOdbcConnection.h"
#include "KOdbcQuery.h"
#include "KlrTestSupport.h"

namespace {

// Each test gets its own folder with its own database file and odbc.ini, so tables need no
// dropping and tests cannot meet each other's data.
class OdbcSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        db = dir.File("test.sqlite");
        QFile ini(dir.File("odbc.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The section name is the data source name that ConnectDsn uses, so the two must change
        // together.
        ini.write(QStringLiteral("[klr-sqlite]\nDriver = SQLite3\nDatabase = %1\nTimeout = 2000\n").arg(db).toUtf8());
        ini.close();
        oldIni = qgetenv("ODBCINI");
        // The driver manager finds data sources through this variable, so it must point to the new
        // file before the first connect. It applies to the whole process, which is why the old
        // value is kept and put back.
        qputenv("ODBCINI", dir.File("odbc.ini").toUtf8());
    }
    void TearDown() override { qputenv("ODBCINI", oldIni); }

    void ConnectDsn(KOdbcConnection& c, const QString& password = QString()) {
        c.SetDataSource("klr-sqlite");
        c.SetUserName("someone");
        c.SetPassword(password);
        c.Connect();
    }
    void Exec(KOdbcConnection& c, const QString& sql) {
        KOdbcQuery q(&c);
        q.SetSQLText(sql);
        q.ExecSQL();
    }
    // Reads the whole result into memory. The query ends with the function, so no open cursor is
    // left to hold a lock on the file.
    QList<QList<QVariant>> Rows(KOdbcConnection& c, const QString& sql) {
        KOdbcQuery q(&c);
        q.SetSQLText(sql);
        q.Open();
        QList<QList<QVariant>> rows;
        QList<QVariant> row;
        while (q.FetchRow(row)) rows.append(row);
        return rows;
    }

    klrtest::TempDir dir;
    QString db;
    QByteArray oldIni;
};

TEST_F(OdbcSqlite, DataSourceConnectsAndAPasswordCannotAddKeywords) {
    KOdbcConnection c;
    const QString other = dir.File("other.sqlite");
    // Were the password pasted into a string, it would name another database file
    ConnectDsn(c, QStringLiteral("p;w}d;Database=%1;").arg(other));
    EXPECT_TRUE(c.Connected());
    // SQLite creates the file when something is written, so the table makes visible which file was
    // opened: the one from odbc.ini must exist and the one named in the password must not.
    Exec(c, "create table marker (n integer)");
    EXPECT_TRUE(QFileInfo::exists(db));
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(c.DbmsName(), "SQLite");
    EXPECT_FALSE(c.Version().isEmpty());
    EXPECT_FALSE(c.DriverManagerVersion().isEmpty());
}

// The file is named in the string itself, so no section of odbc.ini is involved.
TEST_F(OdbcSqlite, ConnectionStringWithoutDataSource) {
    KOdbcConnection c;
    c.SetConnectionString(QStringLiteral("Driver={SQLite3};Database=%1").arg(db));
    c.Connect();
    Exec(c, "create table t (n integer)");
    EXPECT_TRUE(QFileInfo::exists(db));
}

TEST_F(OdbcSqlite, BadInputFailsClearlyAndLeavesTheConnectionUsable) {
    KOdbcConnection c;
    c.SetDataSource("no-such-source");
    try {
        c.Connect();
        FAIL();
    } catch (const EOdbcError& e) {
        // IM002 comes from the driver manager, which found no such data source; no driver was
        // loaded yet.
        EXPECT_EQ(e.State(), "IM002");
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_FALSE(c.Connected());
    // Continues with the object whose connect has just failed.
    ConnectDsn(c);
    KOdbcQuery q(&c);
    q.SetSQLText("selec 1");
    try {
        q.ExecSQL();
        FAIL();
    } catch (const EOdbcError& e) {
        EXPECT_TRUE(e.Message().contains("syntax error")) << e.Message().toStdString();
    }
    q.SetSQLText("select 1");
    q.Open();
    QList<QVariant> row;
    ASSERT_TRUE(q.FetchRow(row));
    EXPECT_EQ(row[0].toInt(), 1);
}

TEST_F(OdbcSqlite, ValuesRoundTripThroughParameters) {
    KOdbcConnection c;
    ConnectDsn(c);
    Exec(c, "create table v (i integer, s varchar(40), f double, b blob, big blob, d date, ts timestamp)");
    KOdbcQuery q(&c);
    q.SetSQLText("insert into v values (:i, :s, :f, :b, :big, :d, :ts)");
    ASSERT_EQ(q.ParamCount(), 7);
    const QByteArray ten("\x00\x01\x02\xff\xfe;}{\x7f\x00", 10);
    QByteArray big(300000, '\0');
    // Fills the value with a repeating pattern that includes zero bytes, cut to eight bits: index
    // 37 gives 259, stored as 3. A lost, repeated or shifted piece would therefore show in the
    // comparison.
    for (int i = 0; i < big.size(); ++i) big[i] = char(i * 7);
    q.Params()[0].SetValue(-5);
    q.Params()[1].SetValue(QStringLiteral("Grüße, 東京"));
    q.Params()[2].SetValue(2.25);
    q.Params()[3].SetValue(ten);
    q.Params()[4].SetValue(big);
    q.Params()[5].SetValue(QDate(2024, 2, 29));
    q.Params()[6].SetValue(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1);
    // NULLs of every kind
    for (int i = 0; i < q.ParamCount(); ++i) q.Params()[i].Clear();
    // The same statement runs again, now with each parameter null, and adds the second row.
    q.ExecSQL();

    KOdbcQuery r(&c);
    // SQLite sorts NULL below every number, so descending order puts the row with -5 first and the
    // row of nulls second.
    r.SetSQLText("select i, s, f, b, big, d, ts from v order by i desc");
    r.Open();
    ASSERT_EQ(r.FieldCount(), 7);
    EXPECT_EQ(OdbcSqlTypeToFieldType(r.Columns()[0].SqlType), ftInteger);
    EXPECT_TRUE(IsBinaryFieldType(OdbcSqlTypeToFieldType(r.Columns()[3].SqlType)));
    QList<QVariant> row;
    ASSERT_TRUE(r.FetchRow(row));
    EXPECT_EQ(row[0].toInt(), -5);
    EXPECT_EQ(row[1].toString(), QStringLiteral("Grüße, 東京"));
    EXPECT_DOUBLE_EQ(row[2].toDouble(), 2.25);
    EXPECT_EQ(row[3].toByteArray(), ten);
    EXPECT_EQ(row[4].toByteArray().size(), big.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print 300000 bytes; the size is
    // checked on its own before.
    EXPECT_TRUE(row[4].toByteArray() == big);
    EXPECT_EQ(row[5].toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(row[6].toDateTime(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
    ASSERT_TRUE(r.FetchRow(row));
    for (int i = 0; i < row.size(); ++i) EXPECT_TRUE(row[i].isNull()) << i;
    EXPECT_FALSE(r.FetchRow(row));
}

// The first run changes 2 and 3 into 12 and 13 and reports 2 rows. The second looks for values
// from 100 up among 1, 12 and 13, finds none and must report 0, not the earlier count.
TEST_F(OdbcSqlite, RowsAffectedAfterPrepareAndExecute) {
    KOdbcConnection c;
    ConnectDsn(c);
    Exec(c, "create table t (n integer)");
    Exec(c, "insert into t values (1), (2), (3)");
    KOdbcQuery q(&c);
    q.SetSQLText("update t set n = n + 10 where n >= :low");
    q.Prepare();
    EXPECT_EQ(q.RowsAffected(), -1);
    q.Params()[0].SetValue(2);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 2);
    q.Params()[0].SetValue(100);
    q.ExecSQL();  // the prepared text runs again with the new value
    EXPECT_EQ(q.RowsAffected(), 0);
}

TEST_F(OdbcSqlite, CommitKeepsAndRollbackDropsWork) {
    KOdbcConnection c;
    ConnectDsn(c);
    EXPECT_GE(c.GetInfoSmallint(SQL_TXN_CAPABLE), 1);
    Exec(c, "create table t (n integer)");
    c.StartTransact();
    Exec(c, "insert into t values (1)");
    c.Commit();
    c.StartTransact();
    Exec(c, "insert into t values (2)");
    c.Rollback();
    // One row with the value 1 means that the commit held and that the insert of 2 is gone.
    EXPECT_EQ(Rows(c, "select n from t"), (QList<QList<QVariant>>{{1}}));
    // a second connection sees the committed row only
    KOdbcConnection other;
    ConnectDsn(other);
    EXPECT_EQ(Rows(other, "select count(*) from t").value(0).value(0).toInt(), 1);
}

TEST_F(OdbcSqlite, ForwardOnlyCursorOverTenThousandRows) {
    KOdbcConnection c;
    ConnectDsn(c);
    Exec(c, "create table t (n integer, s varchar(20))");
    // All the inserts share one transaction; otherwise SQLite would commit each of the 10000 on
    // its own, which is far slower.
    c.StartTransact();
    KOdbcQuery ins(&c);
    ins.SetSQLText("insert into t values (:n, :s)");
    // Prepared once ahead of the loop, so that each round only binds new values.
    ins.Prepare();
    for (int i = 0; i < 10000; ++i) {
        ins.Params()[0].SetValue(i);
        ins.Params()[1].SetValue(QStringLiteral("row %1").arg(i));
        ins.ExecSQL();
    }
    c.Commit();
    KOdbcQuery q(&c);
    q.SetForwardOnly(true);
    q.SetSQLText("select n, s from t order by n");
    q.Open();
    QList<QVariant> row;
    int n = 0;
    qint64 sum = 0;
    while (q.FetchRow(row)) {
        // Checks each row against its position, so a skipped, repeated or stale row is noticed
        // where it happens. The loop stops at the first mismatch to avoid thousands of messages.
        if (row[0].toInt() != n || row[1].toString() != QStringLiteral("row %1").arg(n)) {
            ADD_FAILURE() << "row " << n;
            break;
        }
        sum += row[0].toInt();
        ++n;
    }
    EXPECT_EQ(n, 10000);
    // The sum of 0 to 9999, which is 49995000; it needs no 64 bits yet, but the type leaves room
    // for more rows.
    EXPECT_EQ(sum, qint64(9999) * 10000 / 2);
}

TEST_F(OdbcSqlite, CatalogListsTablesAndColumns) {
    KOdbcConnection c;
    ConnectDsn(c);
    Exec(c, "create table items (id integer primary key, name varchar(30))");
    KOdbcQuery q(&c);
    // The arguments are catalog, schema, table name pattern and table type. In the result ODBC
    // puts the table name in the third column, and for the column list below the column name in
    // the fourth.
    q.OpenCatalog(KOdbcCatalog::Tables, {QString(), QString(), "%", "TABLE"});
    QStringList tables;
    QList<QVariant> row;
    while (q.FetchRow(row)) tables << row[2].toString();
    EXPECT_TRUE(tables.contains("items"));
    q.OpenCatalog(KOdbcCatalog::Columns, {QString(), QString(), "items", "%"});
    QStringList cols;
    while (q.FetchRow(row)) cols << row[3].toString();
    // The order is checked as well: columns must come as they were declared.
    EXPECT_EQ(cols, QStringList({"id", "name"}));
}

TEST_F(OdbcSqlite, AdoConnectionTakesTheStringAsGiven) {
    KAdoConnection a;
    a.SetConnectionString(QStringLiteral("Driver=SQLite3;Database=%1").arg(db));
    a.Open();
    EXPECT_TRUE(a.Connected());
    EXPECT_FALSE(a.Version().isEmpty());
    KAdoCommand cmd(&a);
    cmd.SetCommandText("create table t (n integer)");
    cmd.Execute();
    cmd.SetCommandText("insert into t values (:n)");
    // The parameter exists already, because setting the command text has read the marker :n.
    cmd.Parameters()[0].SetValue(4);
    EXPECT_EQ(cmd.Execute(), 1);
    a.BeginTrans();
    EXPECT_TRUE(a.InTransaction());
    // Runs the same insert with the value 4 kept from before. The rollback removes this second
    // row, while the first, inserted outside the transaction, stays, hence the count of 1.
    cmd.Execute();
    a.RollbackTrans();
    EXPECT_EQ(Rows(a.Odbc(), "select count(*) from t").value(0).value(0).toInt(), 1);
    a.Close();
    EXPECT_FALSE(a.Connected());
}

TEST_F(OdbcSqlite, DriverTellsWhichCatalogFunctionsItOffers) {
    KOdbcConnection c;
    ConnectDsn(c);
    EXPECT_TRUE(c.GetFunctions(SQL_API_SQLPRIMARYKEYS));
    EXPECT_TRUE(c.GetFunctions(SQL_API_SQLSTATISTICS));
    EXPECT_TRUE(c.GetFunctions(SQL_API_SQLFOREIGNKEYS));
    c.Disconnect();
    // The answer depends on the connected driver, so after disconnecting the call must fail
    // instead of returning an earlier answer.
    EXPECT_THROW(c.GetFunctions(SQL_API_SQLPRIMARYKEYS), EOdbcError);
}

}  // namespace
