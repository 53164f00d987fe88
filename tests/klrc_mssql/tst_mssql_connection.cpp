// Connection and transaction of the MS SQL Server library on the scripted backend: connection
// strings, the connect sequence, shared and separate transactions, server messages, the syntax
// check, dropping a database and the SQL monitor.
#include "MSSQLTestSupport.h"

#include <QtCore/QRegularExpression>

#include "KOdbcConnectionString.h"
#include "uKLR_Exceptions.h"

using namespace mssqltest;

namespace {

// One login with the exact text expected in both connection string forms. The strings are compared
// whole, so the order of the items counts as well as their quoting.
struct StringCase {
    const char* name;
    TKLR_MSSQLLogin login;
    const char* oledb;
    const char* odbc;
};

// The OLE DB form quotes a value only where it must: a;b"c becomes "a;b""c", and a value with an
// apostrophe or outer blanks is quoted too, while }{= stays bare. The ODBC form braces each login
// value and doubles a closing brace, so }{= becomes {}}{=}. An empty user selects integrated
// security in both, and host,1433 is split into Server and Port only for ODBC.
TEST(MSSQLConnectionString, BothFormsWithTheirQuoting) {
    const StringCase cases[] = {
        {"user", {"db1", "sales", "sa", "pw"},
         "Provider=SQLOLEDB.1;Password=pw;Persist Security Info=False;User ID=sa;Initial Catalog=sales;Data Source=db1",
         "Driver={FreeTDS};Server={db1};Database={sales};UID={sa};PWD={pw};ClientCharset=UTF-8"},
        {"integrated security", {"db1", "sales", "", ""},
         "Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=sales;Data Source=db1",
         "Driver={FreeTDS};Server={db1};Database={sales};Trusted_Connection={Yes};ClientCharset=UTF-8"},
        {"semicolon and quote in the password", {"db1", "sales", "sa", "a;b\"c"},
         "Provider=SQLOLEDB.1;Password=\"a;b\"\"c\";Persist Security Info=False;User ID=sa;Initial Catalog=sales;"
         "Data Source=db1",
         "Driver={FreeTDS};Server={db1};Database={sales};UID={sa};PWD={a;b\"c};ClientCharset=UTF-8"},
        {"blanks and braces", {"host,1433", " x ", "o'neil", "}{="},
         "Provider=SQLOLEDB.1;Password=}{=;Persist Security Info=False;User ID=\"o'neil\";Initial Catalog=\" x \";"
         "Data Source=host,1433",
         "Driver={FreeTDS};Server={host};Port={1433};Database={ x };UID={o'neil};PWD={}}{=};ClientCharset=UTF-8"},
    };
    for (const StringCase& c : cases) {
        // Names the case in a failure message, since the two expectations below are shared by all
        // rows.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MSSQLOleDbConnectionString(QStringLiteral("SQLOLEDB.1"), c.login), QString::fromUtf8(c.oledb));
        EXPECT_EQ(MSSQLOdbcConnectionString(QStringLiteral("FreeTDS"), c.login), QString::fromUtf8(c.odbc));
    }
    // the braced form reads back to the same values
    const KConnectionStringItems items =
        ParseConnectionString(MSSQLOdbcConnectionString(QStringLiteral("FreeTDS"), cases[3].login));
    // Reading back must turn the doubled brace into one again and keep the blanks inside the
    // braces. Otherwise a password or database name would change on its way to the driver.
    EXPECT_EQ(ConnectionStringValue(items, {QStringLiteral("PWD")}), QStringLiteral("}{="));
    EXPECT_EQ(ConnectionStringValue(items, {QStringLiteral("Database")}), QStringLiteral(" x "));
}

TEST_F(MSSQLFake, ConnectSendsTheSetStatementsAndReadsTheVersion) {
    // Scripted before Connect because the version is read as part of connecting.
    fake.OnSql(QStringLiteral("select @@version"),
               KOdbcFakeBackend::Result{{Col("", SQL_VARCHAR, 200)}, {{QStringLiteral("Microsoft SQL Server 2019")}}, -1});
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMSSQL));
    // These answers are asked before Connect, so they have to come from the object without a
    // server.
    EXPECT_EQ(c->GetServerVersion(), QString());
    EXPECT_EQ(c->GetSQLDialect(), -1);
    EXPECT_FALSE(c->GetSupportsMultipleTransactions());
    EXPECT_TRUE(c->SupportsFeature(1));
    EXPECT_FALSE(c->SupportsFeature(2));
    EXPECT_TRUE(c->SupportsFeature(3)) << "it reads a statement's plan: the SQL editor's plan page asks it";
    c->SetServerName(QStringLiteral("db1"));
    c->SetDatabaseName(QStringLiteral("sales"));
    c->SetUserName(QStringLiteral("sa"));
    c->SetPassword(QStringLiteral("p;w"));
    c->Connect();
    EXPECT_TRUE(c->GetConnected());
    EXPECT_EQ(c->GetServerVersion(), QStringLiteral("Microsoft SQL Server 2019"));
    QString connectString;
    for (const auto& call : fake.Calls())
        if (call.What == QLatin1String("driverconnect")) connectString = call.Text;
    // the password with its semicolon reaches the driver whole, braced
    EXPECT_TRUE(connectString.startsWith(QStringLiteral("Driver={FreeTDS};Server={db1};Database={sales};UID={sa};")));
    // Without the braces the driver would end the password at the semicolon and read w as the
    // start of another item.
    EXPECT_TRUE(connectString.contains(QStringLiteral("PWD={p;w}")));
    // Whole list equality fixes the order and also proves that connecting sends no further
    // statement.
    EXPECT_EQ(Sent(fake), (QStringList{QStringLiteral("SET IMPLICIT_TRANSACTIONS ON"), QStringLiteral("SET LOCK_TIMEOUT 10000"),
                                       QStringLiteral("select @@version")}));
    // Creating a database raises even on an open connection.
    EXPECT_THROW(c->CreateDatabase(), Exception);
}

TEST_F(MSSQLFake, ConnectFailurePassesOnAndLeavesTheConnectionClosed) {
    fake.SetConnectError({{QStringLiteral("08001"), 20009, QStringLiteral("Unable to connect: Adaptive Server is unavailable")}});
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMSSQL));
    c->SetServerName(QStringLiteral("nowhere"));
    EXPECT_THROW(c->Connect(), EOdbcError);
    EXPECT_FALSE(c->GetConnected());
    // The SET statements belong after a successful open, so a failed one must leave no statement
    // in the log.
    EXPECT_EQ(fake.Count("execdirect"), 0);
}

// The driver manager reports a missing driver as state IM002, which says nothing of how to cure
// it. Connect replaces it with an EKLR_DatabaseException that carries the driver name and the
// setting. The expected text takes the name from the library.
TEST_F(MSSQLFake, AMissingDriverIsNamedWithTheSettingThatNamesAnother) {
    fake.SetConnectError({{QStringLiteral("IM002"), 0,
                           QStringLiteral("[unixODBC][Driver Manager]Data source name not found and no default driver specified")}});
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMSSQL));
    c->SetServerName(QStringLiteral("db1"));
    try {
        c->Connect();
        FAIL() << "connected without a driver";
    } catch (const EKLR_DatabaseException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The ODBC driver '%1' is not installed; install it or name another in the "
                                              "setting KLR_SQLSERVER_ODBC_DRIVER")
                                   .arg(KAdoConnection::SqlServerDriverName()));
    }
    EXPECT_FALSE(c->GetConnected());
}

// The second argument of KLR_GetTransaction chooses separate (true) or shared (false). Shared
// transactions of a connection act as one: a start through one is visible in the others, and any
// of them can end it.
TEST_F(MSSQLFake, SharedTransactionsShareOneBeginAndAreTold) {
    auto c = Connected();
    std::unique_ptr<TKLR_Transaction> a(KLR_GetTransaction(c.get(), false));
    std::unique_ptr<TKLR_Transaction> b(KLR_GetTransaction(c.get(), false));
    std::unique_ptr<TKLR_Transaction> separate(KLR_GetTransaction(c.get(), true));
    int told = 0, toldSeparate = 0;
    b->OnStatusChanged = [&](TKLR_Transaction*) { ++told; };
    separate->OnStatusChanged = [&](TKLR_Transaction*) { ++toldSeparate; };
    // Drops the calls made while connecting, so the counts below cover the transaction alone.
    fake.ClearLog();
    a->StartTransaction();
    a->StartTransaction();
    // The begin shows in the log as a switch of the driver's autocommit mode. The second start of
    // a shared transaction joins the open one and must not add another.
    EXPECT_EQ(fake.Count("autocommit"), 1);  // one begin
    EXPECT_TRUE(a->GetInTransaction());
    EXPECT_TRUE(b->GetInTransaction());
    // Only a lower bound is checked, as the number of notices per start is not part of the rule.
    EXPECT_GE(told, 1);
    const int toldAfterStart = told;
    // Committed through b although a started it; a must then answer that it is no longer in a
    // transaction.
    b->Commit();
    EXPECT_GT(told, toldAfterStart);
    EXPECT_EQ(toldSeparate, 0);  // only the shared ones are told
    EXPECT_FALSE(a->GetInTransaction());
    EXPECT_TRUE(Sent(fake).contains(QStringLiteral("COMMIT TRANSACTION")));
    EXPECT_EQ(fake.Count("commit"), 1);
}

// Unlike a shared transaction, a separate one raises on a second start. The refused start leaves
// the open transaction intact, so the rollback afterwards still ends it.
TEST_F(MSSQLFake, SeparateTransactionRefusesASecondStart) {
    auto c = Connected();
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), true));
    t->StartTransaction();
    EXPECT_TRUE(t->GetInTransaction());
    try {
        t->StartTransaction();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TKLR_MSSQLTransaction - already in transaction. Internal program error."));
    }
    t->Rollback();
    EXPECT_FALSE(t->GetInTransaction());
}

TEST_F(MSSQLFake, AutoCommitStartsNothingAndAnswersNotInTransaction) {
    auto c = Connected();
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), false));
    fake.ClearLog();
    t->SetAutoCommit(true);
    EXPECT_TRUE(Sent(fake).contains(QStringLiteral("SET IMPLICIT_TRANSACTIONS OFF")));
    // Set by hand so that the false answer below comes from auto commit and not merely from the
    // absence of an open transaction.
    static_cast<TKLR_MSSQLConnection*>(c.get())->SetInTransactionFlag(true);  // the server has one open
    fake.ClearLog();
    t->StartTransaction();
    EXPECT_EQ(fake.Count("autocommit"), 0);
    EXPECT_FALSE(t->GetInTransaction());
    t->SetAutoCommit(false);
    // Leaving auto commit sends just the one statement that restores the implicit mode set at
    // connect.
    EXPECT_EQ(Sent(fake), QStringList{QStringLiteral("SET IMPLICIT_TRANSACTIONS ON")});
}

// A server may refuse an isolation level, for instance snapshot where the database does not allow
// it. That error must not stop the transaction from starting.
TEST_F(MSSQLFake, IsolationStatementsAndTheirErrorsAreSwallowed) {
    auto c = Connected();
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), true));
    fake.OnSql(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SNAPSHOT"),
               KOdbcFakeBackend::Reply{{}, {{QStringLiteral("42000"), 3952, QStringLiteral("Snapshot not allowed")}}, {}});
    t->SetIsolation({isoSnapshot, 0});
    // Cleared after SetIsolation, so the statement found next was sent by StartTransaction itself.
    fake.ClearLog();
    EXPECT_NO_THROW(t->StartTransaction());
    EXPECT_EQ(Sent(fake), QStringList{QStringLiteral("SET TRANSACTION ISOLATION LEVEL SNAPSHOT")});
    t->Commit();
    fake.ClearLog();
    t->SetIsolation({isoReadCommitted, 0});
    // No start follows here: outside a transaction, setting the level sends the statement at once.
    EXPECT_EQ(Sent(fake), QStringList{QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED")});
}

TEST_F(MSSQLFake, PrintGivesAServerOutputLineAndAnEmptyLine) {
    auto c = Connected();
    OutputLog out;
    c->RegisterListener(&out);
    // PRINT text arrives as an informational diagnostic, not as rows or an error. The bracketed
    // driver prefixes are cut off and "< " is put in front, so "[FreeTDS][SQL Server]hello" is
    // logged as "< hello", followed by an empty line.
    fake.OnSql(QStringLiteral("PRINT 'hello'"),
               KOdbcFakeBackend::Reply{{}, {}, {{QStringLiteral("01000"), 0, QStringLiteral("[FreeTDS][SQL Server]hello")}}});
    c->PerformSQL(QStringLiteral("custom"), QStringLiteral("PRINT 'hello'"));
    EXPECT_EQ(out.Lines, (QStringList{QStringLiteral("< hello"), QString()}));
    // The listener is declared after the connection and so is destroyed first; it has to be taken
    // off while it still exists.
    c->UnregisterListener(&out);
}

// Under NOEXEC the server compiles a batch without running it. The check therefore wraps the text
// between switching the option on and off, and the kind of statement is matched without regard to
// case.
TEST_F(MSSQLFake, SyntaxCheckInAnyCaseWithTheServersErrorLines) {
    auto c = Connected();
    fake.OnSql(QStringLiteral("selct 1"),
               KOdbcFakeBackend::Reply{{},
                                       {{QStringLiteral("42000"), 102, QStringLiteral("[FreeTDS][SQL Server]Incorrect syntax near '1'.")},
                                        {QStringLiteral("42000"), 8180, QStringLiteral("[FreeTDS][SQL Server]Statement(s) could not be prepared.")}},
                                       {}});
    fake.ClearLog();
    c->PerformSQL(QStringLiteral("syntaxcheck"), QStringLiteral("select 1"));
    EXPECT_EQ(Sent(fake), (QStringList{QStringLiteral("set noexec on set quoted_identifier on"), QStringLiteral("select 1"),
                                       QStringLiteral("SET NOEXEC OFF")}));
    fake.ClearLog();
    try {
        c->PerformSQL(QStringLiteral("SyntaxCheck"), QStringLiteral("selct 1"));
        FAIL() << "no error";
    } catch (const EKLR_DatabaseException& e) {
        // Each server diagnostic becomes a line of its own, in the order received and without the
        // driver prefixes.
        EXPECT_EQ(e.Messages().Lines(), (QStringList{QStringLiteral("Incorrect syntax near '1'."),
                                                     QStringLiteral("Statement(s) could not be prepared.")}));
    }
    // The option must go off after an error too, or later statements on this connection would be
    // compiled but not run.
    EXPECT_EQ(Sent(fake).last(), QStringLiteral("SET NOEXEC OFF"));
    fake.ClearLog();
    // This kind sends nothing to the server, not even the option statements.
    c->PerformSQL(QStringLiteral("CHECK"), QStringLiteral("select 1"));
    EXPECT_TRUE(Sent(fake).isEmpty());
}

TEST_F(MSSQLFake, DropDatabaseReturnsToItsDatabaseOnFailure) {
    auto c = Connected();
    // Changed after connecting, so the drop uses the property's present value. The closing bracket
    // is doubled inside the brackets: sa]les becomes [sa]]les].
    c->SetDatabaseName(QStringLiteral("sa]les"));
    fake.OnSql(QStringLiteral("DROP DATABASE [sa]]les]"),
               KOdbcFakeBackend::Reply{{}, {{QStringLiteral("42000"), 3702, QStringLiteral("Cannot drop database because it is currently in use.")}}, {}});
    fake.ClearLog();
    try {
        c->DropDatabase();
        FAIL() << "no error";
    } catch (const EOdbcError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("currently in use")));
    }
    // SQL Server cannot drop the database a session is using, hence the move to master first. When
    // the drop fails, the session has to return, or later statements would run in master.
    EXPECT_EQ(Sent(fake), (QStringList{QStringLiteral("USE MASTER"), QStringLiteral("DROP DATABASE [sa]]les]"),
                                       QStringLiteral("USE [sa]]les]")}));
    // The failure must not leave a transaction open on the connection.
    EXPECT_EQ(fake.Count("rollback"), 1);
    EXPECT_FALSE(static_cast<TKLR_MSSQLConnection*>(c.get())->Ado().InTransaction());
}

TEST_F(MSSQLFake, DestroyingAConnectedConnectionNeverRaises) {
    auto c = Connected();
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), true));
    t->StartTransaction();
    // Compared as a difference, so the test does not depend on how many connections are alive.
    const int live = KLR_MSSQLLiveConnectionCount();
    EXPECT_NO_THROW(c.reset());
    EXPECT_EQ(KLR_MSSQLLiveConnectionCount(), live - 1);
    // The transaction object outlives its connection and must answer without reaching for it.
    EXPECT_FALSE(t->GetInTransaction());  // unbound
}

// One monitor may exist at a time. Creating it hooks the connections already alive, later ones
// hook themselves, and freeing it unhooks them and makes room for another.
TEST_F(MSSQLFake, MonitorIsSingleAndHooksEveryLiveConnection) {
    auto a = Connected();
    std::unique_ptr<TKLR_SQLMonitor> m(KLR_GetSQLMonitor(ctMSSQL));
    ASSERT_TRUE(m);
    try {
        std::unique_ptr<TKLR_SQLMonitor> second(KLR_GetSQLMonitor(ctMSSQL));
        FAIL() << "a second monitor";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Internal error - already created a SQL Monitor component."));
    }
    QStringList seen;
    m->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& s) { seen.append(s); };
    a->PerformSQL(QStringLiteral("CUSTOM"), QStringLiteral("select 1"));
    auto b = Connected();  // hooked by its constructor
    // One line from a's statement and three from b's connect: two SET statements and the version
    // query. Asserted, because the indexes below would otherwise run past the list.
    ASSERT_EQ(seen.size(), 4);
    const QRegularExpression line(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d: (.*)$"));
    // An entry without the expected time stamp gives an empty capture, so these comparisons check
    // the stamp's format too. The lambda holds seen by reference and still works after it is
    // cleared and refilled.
    auto text = [&](int i) { return line.match(seen[i]).captured(1); };
    EXPECT_EQ(text(0), QStringLiteral("select 1"));
    EXPECT_EQ(text(1), QStringLiteral("SET IMPLICIT_TRANSACTIONS ON"));
    EXPECT_EQ(text(3), QStringLiteral("select @@version"));
    m.reset();
    seen.clear();
    a->PerformSQL(QStringLiteral("CUSTOM"), QStringLiteral("select 2"));
    EXPECT_TRUE(seen.isEmpty());
    // a new monitor after the first one is gone hooks both connections
    std::unique_ptr<TKLR_SQLMonitor> again(KLR_GetSQLMonitor(ctMSSQL));
    again->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& s) { seen.append(s); };
    a->PerformSQL(QStringLiteral("CUSTOM"), QStringLiteral("select 3"));
    b->PerformSQL(QStringLiteral("CUSTOM"), QStringLiteral("select 4"));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(text(1), QStringLiteral("select 4"));
    // Month, day and time parts are padded to two digits.
    EXPECT_EQ(TKLR_MSSQLMonitor::FormatLine(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), QStringLiteral("x")),
              QStringLiteral("2024/01/02 03:04:05: x"));
}

// Each class checks the connection's type when bound, so a plain TKLR_Connection is refused at
// once instead of being used later as an MS SQL one.
TEST_F(MSSQLFake, BindingAnotherLibrarysConnectionFails) {
    TKLR_Connection other;
    TKLR_MSSQLTransaction t;
    EXPECT_THROW(t.SetConnection(&other), EAssertionFailed);
    TKLR_MSSQLDataset d;
    EXPECT_THROW(d.SetConnection(&other), EAssertionFailed);
    TKLR_MSSQLCursor cur;
    EXPECT_THROW(cur.SetConnection(&other), EAssertionFailed);
    TKLR_MSSQLStoredProcecure p;
    EXPECT_THROW(p.SetConnection(&other), EAssertionFailed);
}

}  // namespace
