// The ODBC access layer without a driver: connection strings, parameter markers, provider
// mapping, and connection and query behaviour against the scripted backend.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include "KAdo.h"
#include "KOdbcConnection.h"
#include "KOdbcConnectionString.h"
#include "KOdbcFakeBackend.h"
#include "KOdbcQuery.h"

namespace {

// Braces go round a value only when it holds a semicolon or a brace, or begins or ends with a
// blank. Inside the braces a closing brace is doubled and an opening one is not: "x}y" becomes
// "{x}}y}", while "{x" merely gains the outer pair and becomes "{{x}".
TEST(OdbcConnectionString, QuotesOnlyValuesThatNeedIt) {
    const struct { const char* in; const char* out; } cases[] = {
        {"plain", "plain"},
        {"/tmp/a b/x.db", "/tmp/a b/x.db"},  // inner blanks are fine unbraced
        {"", ""},
        {"a;b", "{a;b}"},
        {"x}y", "{x}}y}"},
        {"{x", "{{x}"},
        {" lead", "{ lead}"},
        {"trail ", "{trail }"},
        {"p;w}d;PWD=evil", "{p;w}}d;PWD=evil}"},
    };
    for (const auto& c : cases) EXPECT_EQ(OdbcQuoteValue(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The result is compared as an ordered list of pairs, so the order of the keys and the empty value
// must survive too. The PWD value holds two closing braces, which are written as four and read
// back as two; " spaced " keeps its blanks because it is braced.
TEST(OdbcConnectionString, BuildThenParseGivesTheValuesBack) {
    const KConnectionStringItems items = {
        {"Driver", "SQLite3"}, {"Database", "/tmp/x.db"}, {"PWD", "a;b}}c{d"}, {"UID", " spaced "}, {"Empty", ""}};
    EXPECT_EQ(ParseConnectionString(BuildConnectionString(items)), items);
    // OLE DB style quotes are read too
    const KConnectionStringItems quoted = ParseConnectionString("Provider=SQLOLEDB.1;Password=\"x;\"\"y\";User ID='sa'");
    ASSERT_EQ(quoted.size(), 3);
    // Within double quotes a semicolon does not end the value and a doubled quote stands for one,
    // so "x;""y" reads as x;"y.
    EXPECT_EQ(quoted[1].second, "x;\"y");
    EXPECT_EQ(quoted[2].second, "sa");
}

// The mask is five asterisks whatever the length of the password, and the value is replaced up to
// where its quoting ends: {a;b}}c} goes as a whole, although it holds a semicolon and a doubled
// brace. Keys match in any letter case and with blanks before the equals sign, and a longer key
// ending in "Password" counts as well. Text without such a key, even a bare file path, comes back
// unchanged.
TEST(OdbcConnectionString, MasksPasswordsAndNothingElse) {
    const struct { const char* in; const char* out; } cases[] = {
        {"DSN=x;UID=u;PWD=secret", "DSN=x;UID=u;PWD=*****"},
        {"Provider=SQLOLEDB.1;Password=abc;User ID=sa", "Provider=SQLOLEDB.1;Password=*****;User ID=sa"},
        {"PWD={a;b}}c};DSN=x", "PWD=*****;DSN=x"},
        {"Password=\"a;b\";X=1", "Password=*****;X=1"},
        {"Driver=SQLite3;Database=/tmp/x.db", "Driver=SQLite3;Database=/tmp/x.db"},
        {"Jet OLEDB:Database Password=pw;Data Source=a.mdb", "Jet OLEDB:Database Password=*****;Data Source=a.mdb"},
        {"/var/db/employee.fdb", "/var/db/employee.fdb"},
        {"pwd = s3cr3t ; dsn=a", "pwd =*****; dsn=a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskConnectionStringPassword(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The list of names gets one entry per marker in the order of the text, because the driver binds
// by position. A repeated name is therefore listed twice, a plain "?" adds an empty name, and
// names keep their spelling ("B" stays "B"). A double colon and ":=" are not markers, so casts and
// assignments pass through.
TEST(OdbcParams, MarkersOutsideQuotesAndComments) {
    const struct { const char* in; const char* out; QStringList names; } cases[] = {
        {"select * from t where a = :a and b=:B", "select * from t where a = ? and b=?", {"a", "B"}},
        {"select ':x', \":y\", `:z`, [:w] from t", "select ':x', \":y\", `:z`, [:w] from t", {}},
        {"select 'it''s :x' from t where c = :c", "select 'it''s :x' from t where c = ?", {"c"}},
        {"select 1 -- :c\nfrom t /* :d */ where e = :e", "select 1 -- :c\nfrom t /* :d */ where e = ?", {"e"}},
        {"select a::int, @v := 1 from t", "select a::int, @v := 1 from t", {}},
        {"insert into t values (?, :n, ?)", "insert into t values (?, ?, ?)", {"", "n", ""}},
        {"select :\"odd name\" from t", "select ? from t", {"odd name"}},
        {"select :a + :a", "select ? + ?", {"a", "a"}},
        {"select '10:30' from t", "select '10:30' from t", {}},
    };
    for (const auto& c : cases) {
        QStringList names;
        EXPECT_EQ(KOdbcParseParams(QString::fromUtf8(c.in), &names), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(names, c.names) << c.in;
    }
}

TEST(AdoProviders, MapToOdbcConnectionStrings) {
    // The expected strings name FreeTDS, so a driver set in the environment must not take its
    // place.
    qunsetenv("KLR_SQLSERVER_ODBC_DRIVER");
    const struct { const char* in; const char* out; } cases[] = {
        {"Driver=SQLite3;Database=/tmp/x.db", "Driver=SQLite3;Database=/tmp/x.db"},
        {"Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=p;w}d;Initial Catalog=pubs;"
         "Data Source=db1,1433",
         // the unbraced "p" ends at ";", as the provider reads it
         "Driver=FreeTDS;UID=sa;PWD=p;Database=pubs;Server=db1;Port=1433;ClientCharset=UTF-8"},
        {"Provider=SQLOLEDB.1;Password={p;w}}d};User ID=sa;Data Source=(local);Integrated Security=SSPI",
         "Driver=FreeTDS;PWD={p;w}}d};UID=sa;Server=127.0.0.1;Trusted_Connection=Yes;ClientCharset=UTF-8"},
        {"Provider=MSDASQL.1;Extended Properties=\"DSN=sales;UID=u\"", "DSN=sales;UID=u"},
        {"Provider=MSDASQL;Data Source=sales;User ID=u;Password=x", "DSN=sales;UID=u;PWD=x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KAdoConnection::ToOdbcConnectionString(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // A provider with no ODBC counterpart must raise an error instead of yielding a string that
    // some driver might accept.
    EXPECT_THROW(KAdoConnection::ToOdbcConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb"),
                 EOdbcError);
}

// Makes a column for a scripted result. The tests vary only the name and the type, so the size
// falls back to 10 and the last two members are fixed at 0 and true.
KOdbcColumn Col(const char* name, int16_t type, uint64_t size = 10) { return KOdbcColumn{name, type, size, 0, true}; }

// The connection starts with exactly the source, user and password that the fake accepts. A test
// can therefore connect at once, or change one value first to see it refused.
class OdbcFake : public ::testing::Test {
protected:
    void SetUp() override {
        conn.SetDataSource("sales");
        conn.SetUserName("u");
        conn.SetPassword("right");
        fake.SetAccepted("sales", "u", "right");
    }
    // Declared before the connection that points to it: members are destroyed in reverse order, so
    // the backend still exists while the connection is torn down.
    KOdbcFakeBackend fake;
    KOdbcConnection conn{&fake};
};

TEST_F(OdbcFake, ConnectPassesCredentialsApartAndAFailureLeavesTheConnectionUsable) {
    // If this text were read as part of a connection string, its second half would supply the
    // accepted password and the connect would succeed.
    conn.SetPassword("wrong;PWD=right");
    try {
        conn.Connect();
        FAIL() << "connected with a wrong password";
    } catch (const EOdbcError& e) {
        // SQLSTATE 28000 is the standard code for a refused login.
        EXPECT_EQ(e.State(), "28000");
        EXPECT_TRUE(e.Message().contains("Access denied")) << e.Message().toStdString();
    }
    EXPECT_FALSE(conn.Connected());
    conn.SetPassword("right");
    conn.Connect();
    EXPECT_TRUE(conn.Connected());
    // Both attempts, the refused and the accepted one, must go through the call that takes source,
    // user and password as separate arguments; "driverconnect" would mean that a string had been
    // built.
    EXPECT_EQ(fake.Count("connect"), 2);
    EXPECT_EQ(fake.Count("driverconnect"), 0);
    // Both passwords used here contain "right", so one search shows that neither got into the log.
    for (const QString& line : fake.Log()) EXPECT_FALSE(line.contains("right")) << line.toStdString();
}

// The exception keeps the records in the order the backend gave them, and its message is their
// texts joined by line breaks. The native code 1064 stays readable from the first record.
TEST_F(OdbcFake, ErrorsKeepEveryDiagnosticRecord) {
    KOdbcFakeBackend::Reply bad;
    bad.Error = {{"42000", 1064, "You have an error in your SQL syntax"}, {"01000", 0, "second line"}};
    fake.OnSql("selec 1", bad);
    conn.Connect();
    KOdbcQuery q(&conn);
    q.SetSQLText("selec 1");
    try {
        q.ExecSQL();
        FAIL();
    } catch (const EOdbcError& e) {
        ASSERT_EQ(e.Records().size(), 2);
        EXPECT_EQ(e.Records()[0].Native, 1064);
        EXPECT_EQ(e.Message(), "You have an error in your SQL syntax\nsecond line");
    }
    // The same query object is used again after its failure, so the failed statement must leave
    // nothing behind that blocks a new text. A scripted result holds columns, rows and a row
    // count, with -1 as the count where there are rows to fetch.
    fake.OnSql("select 1", KOdbcFakeBackend::Result{{Col("1", SQL_INTEGER)}, {{1}}, -1});
    q.SetSQLText("select 1");
    q.Open();
    QList<QVariant> row;
    ASSERT_TRUE(q.FetchRow(row));
    EXPECT_EQ(row.value(0).toInt(), 1);
}

// Starting a transaction turns autocommit off, and both Commit and Rollback turn it on again after
// ending the work. Disconnect with a transaction open rolls back first, and the log then goes
// straight to "disconnect" without turning autocommit on.
TEST_F(OdbcFake, TransactionsSwitchAutoCommitAroundTheirWork) {
    conn.Connect();
    // Drops what connecting has logged, so that the list compared below holds the transaction
    // steps alone.
    fake.ClearLog();
    conn.StartTransact();
    EXPECT_TRUE(conn.InTransaction());
    conn.Commit();
    EXPECT_FALSE(conn.InTransaction());
    conn.StartTransact();
    conn.Rollback();
    conn.StartTransact();
    conn.Disconnect();  // leaving rolls back
    EXPECT_EQ(fake.Log(), QStringList({"autocommit off", "commit", "autocommit on", "autocommit off", "rollback",
                                       "autocommit on", "autocommit off", "rollback", "disconnect"}));
    EXPECT_FALSE(conn.InTransaction());
}

TEST_F(OdbcFake, InformationalMessagesReachTheHandler) {
    KOdbcDiagList seen;
    // The handler appends, so the size of 1 checked below also shows that connecting reported
    // nothing and that the message came only once.
    conn.SetInfoHandler([&](const KOdbcDiagList& d) { seen += d; });
    KOdbcFakeBackend::Reply r;
    r.Info = {{"01000", 0, "Changed database context to 'pubs'."}};
    fake.OnSql("use pubs", r);
    conn.Connect();
    KOdbcQuery q(&conn);
    q.SetSQLText("use pubs");
    // A record given as Info must not raise an exception: the statement counts as successful and
    // the text goes to the handler.
    q.ExecSQL();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].Message, "Changed database context to 'pubs'.");
}

TEST_F(OdbcFake, NamedParametersBindOnePerMarkerAndKeepValuesAcrossTexts) {
    // The texts run here have no scripted reply, which the fake accepts only with strict mode off.
    fake.SetStrict(false);
    conn.Connect();
    KOdbcQuery q(&conn);
    q.SetSQLText("update t set a = :a where a = :A or b = :b");
    // Names are matched without regard to case, so :a and :A share one parameter and the text with
    // three markers has two.
    ASSERT_EQ(q.ParamCount(), 2);
    q.Params().ParamByName("a").SetValue(5);
    q.Params().ParamByName("B").SetValue("x");
    q.ExecSQL();
    const auto calls = fake.Calls();
    ASSERT_EQ(calls.last().What, "execdirect");
    EXPECT_EQ(calls.last().Text, "update t set a = ? where a = ? or b = ?");
    // Binding goes by marker, not by parameter: the value 5 is sent for the first and second
    // marker and "x" for the third.
    ASSERT_EQ(calls.last().Params.size(), 3);
    EXPECT_EQ(calls.last().Params[1].Value, QVariant(5));
    EXPECT_EQ(calls.last().Params[2].Value, QVariant("x"));
    // a new text keeps the values of the names it still has
    q.SetSQLText("delete from t where b = :b");
    ASSERT_EQ(q.ParamCount(), 1);
    EXPECT_EQ(q.Params()[0].Value, QVariant("x"));
    // The name "a" does not occur in the new text, so looking it up raises an error instead of
    // making a new parameter.
    EXPECT_THROW(q.Params().ParamByName("a"), EOdbcError);
    // with checking off the text goes as it stands and the parameters stay as they are
    q.SetParamCheck(false);
    q.SetSQLText("select ':b', :b from t");
    EXPECT_EQ(q.ParamCount(), 1);
    q.ExecSQL();
    EXPECT_EQ(fake.Calls().last().Text, "select ':b', :b from t");
}

TEST_F(OdbcFake, RowCountsOfBatchesAndResultsAfterCounts) {
    KOdbcFakeBackend::Reply batch;
    batch.Results = {KOdbcFakeBackend::Result{{}, {}, 3}, KOdbcFakeBackend::Result{{}, {}, 2}};
    fake.OnSql("update a; update b", batch);
    KOdbcFakeBackend::Reply mixed;
    mixed.Results = {KOdbcFakeBackend::Result{{}, {}, 1},
                     KOdbcFakeBackend::Result{{Col("x", SQL_INTEGER)}, {{7}, {8}}, -1},
                     KOdbcFakeBackend::Result{{Col("y", SQL_VARCHAR)}, {{"last"}}, -1}};
    fake.OnSql("insert; select x; select y", mixed);
    conn.Connect();
    KOdbcQuery q(&conn);
    q.SetSQLText("update a; update b");
    q.Prepare();
    // Preparing runs nothing, so there is no count yet and -1 says so; 0 would mean that a
    // statement ran and changed no row.
    EXPECT_EQ(q.RowsAffected(), -1);
    q.ExecSQL();
    // A batch reports the count of its last statement: 2, neither the first count of 3 nor the sum
    // of 5.
    EXPECT_EQ(q.RowsAffected(), 2);

    q.SetSQLText("insert; select x; select y");
    // Open passes over the leading row count and stops at the first result that has columns, so
    // "x" is the current one.
    q.Open();
    ASSERT_EQ(q.FieldCount(), 1);
    EXPECT_EQ(q.Columns()[0].Name, "x");
    QList<QVariant> row;
    int n = 0;
    while (q.FetchRow(row)) ++n;
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(q.Eof());
    ASSERT_TRUE(q.NextResult());
    ASSERT_TRUE(q.FetchRow(row));
    EXPECT_EQ(row[0].toString(), "last");
    // Once the last result is passed the query is no longer active, so a caller can loop on
    // NextResult without closing the query itself.
    EXPECT_FALSE(q.NextResult());
    EXPECT_FALSE(q.Active());
}

// The hundred scripted rows would show any reading ahead: Open must leave the fetch count at 0,
// and the first FetchRow must raise it to exactly 1.
TEST_F(OdbcFake, OpenReadsNoRowAheadAndCursorsAskForwardOnly) {
    KOdbcFakeBackend::Result r{{Col("n", SQL_INTEGER)}, {}, -1};
    for (int i = 0; i < 100; ++i) r.Rows.append(QList<QVariant>{i});
    fake.OnSql("select n from t", r);
    conn.Connect();
    KOdbcQuery q(&conn);
    // Set before Open, since the cursor type is asked of the driver when the statement is opened.
    q.SetForwardOnly(true);
    q.SetSQLText("select n from t");
    q.Open();
    EXPECT_EQ(fake.Count("fetch"), 0);
    EXPECT_TRUE(fake.Log().contains("cursortype forward-only"));
    QList<QVariant> row;
    q.FetchRow(row);
    EXPECT_EQ(fake.Count("fetch"), 1);
}

TEST_F(OdbcFake, AQueryOutlivesItsConnection) {
    fake.SetStrict(false);
    // Held by a pointer so that it can be destroyed while the query still exists.
    auto c = std::make_unique<KOdbcConnection>(&fake);
    c->SetDataSource("sales");
    c->SetUserName("u");
    c->SetPassword("right");
    c->Connect();
    KOdbcQuery q(c.get());
    q.SetSQLText("select 1");
    q.Prepare();
    // Destroying the connection must reach the query: its pointer becomes null and its prepared
    // state is dropped, so later calls end in an error instead of using a connection that is gone.
    c.reset();
    EXPECT_EQ(q.Connection(), nullptr);
    EXPECT_FALSE(q.Prepared());
    EXPECT_THROW(q.ExecSQL(), EOdbcError);
    q.Cancel();  // nothing to cancel, nothing to crash
}

// Disconnecting drops the prepared statement but not the text. After reconnecting, ExecSQL needs
// no new SetSQLText; as nothing is prepared any more, the text goes out by direct execution.
TEST_F(OdbcFake, DisconnectDropsHandlesAndTheQueryWorksAfterReconnect) {
    fake.SetStrict(false);
    conn.Connect();
    KOdbcQuery q(&conn);
    q.SetSQLText("select 1");
    q.Prepare();
    conn.Disconnect();
    EXPECT_FALSE(q.Prepared());
    EXPECT_THROW(q.ExecSQL(), EOdbcError);
    conn.Connect();
    q.ExecSQL();
    EXPECT_EQ(fake.Calls().last().What, "execdirect");
}

TEST_F(OdbcFake, CatalogFunctionsOpenLikeResults) {
    fake.OnCatalog(KOdbcCatalog::Tables,
                   {{Col("TABLE_CAT", SQL_VARCHAR), Col("TABLE_SCHEM", SQL_VARCHAR), Col("TABLE_NAME", SQL_VARCHAR)},
                    {{QVariant(), QVariant(), "items"}}, -1});
    conn.Connect();
    KOdbcQuery q(&conn);
    q.OpenCatalog(KOdbcCatalog::Tables, {QString(), QString(), "%", "TABLE"});
    QList<QVariant> row;
    ASSERT_TRUE(q.FetchRow(row));
    EXPECT_EQ(row[2].toString(), "items");
    // Null arguments are logged as empty text, so two nulls, "%" and "TABLE" give ",,%,TABLE".
    EXPECT_TRUE(fake.Log().contains("catalog 0 ,,%,TABLE"));
}

TEST_F(OdbcFake, CatalogRepliesPerArgumentListInformationFailuresAndFunctions) {
    const QList<KOdbcColumn> cols{Col("TABLE_CAT", SQL_VARCHAR), Col("TABLE_SCHEM", SQL_VARCHAR), Col("TABLE_NAME", SQL_VARCHAR)};
    // Without an argument list the reply serves the whole function; the replies registered next
    // with a list take precedence for that list.
    fake.OnCatalog(KOdbcCatalog::PrimaryKeys, {cols, {{QVariant(), QVariant(), "any"}}, -1});
    fake.OnCatalog(KOdbcCatalog::PrimaryKeys, {"", "", "t"}, KOdbcFakeBackend::Result{cols, {{QVariant(), QVariant(), "t"}}, -1});
    KOdbcFakeBackend::Reply refused;
    refused.Error = {{"HYC00", 0, "Optional feature not implemented"}};
    fake.OnCatalog(KOdbcCatalog::PrimaryKeys, {"", "", "refused"}, refused);
    KOdbcFakeBackend::Reply cut;
    cut.Results = {KOdbcFakeBackend::Result{cols, {{QVariant(), QVariant(), "a"}, {QVariant(), QVariant(), "b"}}, -1}};
    cut.Error = {{"08S01", 0, "Communication link failure"}};
    // The error takes the place of the second row: opening works, "a" is delivered, and the
    // failure appears only when "b" is fetched.
    cut.ErrorAfterRows = 1;
    fake.OnCatalog(KOdbcCatalog::PrimaryKeys, {"", "", "cut"}, cut);
    fake.FailInfo(SQL_IDENTIFIER_QUOTE_CHAR, {{"HY096", 0, "Invalid information type"}});
    fake.SetFunction(SQL_API_SQLPRIMARYKEYS, false);
    conn.Connect();
    KOdbcQuery q(&conn);
    QList<QVariant> row;
    // null and empty arguments are one, trailing ones count as absent
    q.OpenCatalog(KOdbcCatalog::PrimaryKeys, {QString(), QString(), "t"});
    ASSERT_TRUE(q.FetchRow(row));
    EXPECT_EQ(row[2].toString(), "t");
    q.OpenCatalog(KOdbcCatalog::PrimaryKeys, {QString(), QString(), "other"});
    ASSERT_TRUE(q.FetchRow(row));
    EXPECT_EQ(row[2].toString(), "any");  // the function's reply for every other list
    EXPECT_THROW(q.OpenCatalog(KOdbcCatalog::PrimaryKeys, {QString(), QString(), "refused"}), EOdbcError);
    // The fourth, empty argument is ignored in the comparison, so this still finds the reply
    // registered for three arguments.
    q.OpenCatalog(KOdbcCatalog::PrimaryKeys, {"", "", "cut", ""});
    ASSERT_TRUE(q.FetchRow(row));
    EXPECT_EQ(row[2].toString(), "a");
    try {
        q.FetchRow(row);
        ADD_FAILURE() << "the second row came";
    } catch (const EOdbcError& e) {
        EXPECT_EQ(e.State(), "08S01");
    }
    q.Close();
    EXPECT_THROW(conn.GetInfoString(SQL_IDENTIFIER_QUOTE_CHAR), EOdbcError);
    EXPECT_FALSE(conn.GetFunctions(SQL_API_SQLPRIMARYKEYS));
    // Only the primary key function was switched off; one that was not set counts as offered.
    EXPECT_TRUE(conn.GetFunctions(SQL_API_SQLSTATISTICS));
    // 65 is the value of SQL_API_SQLPRIMARYKEYS in the ODBC headers.
    EXPECT_TRUE(fake.Log().contains("getfunctions 65"));
}

// Text is converted as a whole, with blanks around a number ignored. A null value stays null and
// does not become 0, and true becomes 1 for an integer.
TEST(OdbcParamValues, ConvertTextToTheParameterType) {
    EXPECT_EQ(ConvertParamValue("42", ftInteger), QVariant(42));
    EXPECT_EQ(ConvertParamValue(" 42 ", ftLargeint), QVariant(qint64(42)));
    EXPECT_EQ(ConvertParamValue("2.5", ftFloat), QVariant(2.5));
    EXPECT_EQ(ConvertParamValue("2024-02-29", ftDate), QVariant(QDate(2024, 2, 29)));
    EXPECT_EQ(ConvertParamValue("2024-02-29 13:14:15", ftDateTime), QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15))));
    EXPECT_EQ(ConvertParamValue("abc", ftBlob), QVariant(QByteArray("abc")));
    EXPECT_EQ(ConvertParamValue("abc", ftWideString), QVariant("abc"));
    EXPECT_EQ(ConvertParamValue(true, ftInteger), QVariant(1));
    EXPECT_EQ(ConvertParamValue("true", ftBoolean), QVariant(true));
    EXPECT_TRUE(ConvertParamValue(QVariant(), ftInteger).isNull());
    // Text that does not fit raises an error: "4x2" is not cut down to 4, and the impossible date
    // does not become a null date.
    EXPECT_THROW(ConvertParamValue("4x2", ftInteger), EConvertError);
    EXPECT_THROW(ConvertParamValue("31.02.2024", ftDate), EConvertError);
}

}  // namespace
