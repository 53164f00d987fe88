// The NexusDB connectivity library on the scripted ODBC backend, which answers as the NexusDB
// driver does: the connection string of each form of login, the version the module reads, the
// table passwords handed to the session (and masked wherever the text is shown), transactions as
// the driver keeps them, errors in the server's words and a driver that is not installed.
#include "KlrOdbcServerFake.h"
#include "KlrQStringPrint.h"

#include "uKLRC_NexusDB.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_NexusDB.h"
#include "uKLR_Statement.h"

using namespace klrtest;

namespace {

// Each row compares the whole string, so the order of the items counts as well as their values.
// PWD is written even when the password is empty, while Database is left out for the two names
// that stand for the server itself.
TEST(NexusDBConnectionString, EveryFormOfLogin) {
    struct Case {
        const char* name;
        // When empty, the string names the driver and carries Server, Protocol and Port. When set,
        // DSN replaces those four items, and the database, user and password still follow.
        const char* dsn;
        // The rows fill this in the order server, transport, port, database, user, password.
        TKLR_NexusDBLogin login;
        const char* expected;
    };
    const Case cases[] = {
        {"TCP on the usual port", "", {" nx1 ", "TCP", "", "Sales", "admin", "pw"},
         "Driver={NexusDB V4 ODBC Driver};Server=nx1;Protocol=TCP;Port=16000;Database=Sales;UID=admin;PWD=pw"},
        {"no transport is TCP", "", {"nx1", "", "16010", "Sales", "admin", "pw"},
         "Driver={NexusDB V4 ODBC Driver};Server=nx1;Protocol=TCP;Port=16010;Database=Sales;UID=admin;PWD=pw"},
        {"named pipes by name", "", {"nx1", "NAMEDPIPES", "16000", "Sales", "admin", "pw"},
         "Driver={NexusDB V4 ODBC Driver};Server=nx1;Protocol=NAMEDPIPES;Port=16000;Database=Sales;UID=admin;PWD=pw"},
        {"shared memory by its transport index", "", {"nx1", "2", "16000", "Sales", "admin", "pw"},
         "Driver={NexusDB V4 ODBC Driver};Server=nx1;Protocol=SHAREDMEMORY;Port=16000;Database=Sales;UID=admin;PWD=pw"},
        {"the server itself", "", {"nx1", "TCP", "", "KLR_SERVER_CONNECTION", "admin", "pw"},
         "Driver={NexusDB V4 ODBC Driver};Server=nx1;Protocol=TCP;Port=16000;UID=admin;PWD=pw"},
        {"the server itself for a login test", "", {"nx1", "TCP", "", "KLR_SERVER_CONNECTION_TEST", "admin", ""},
         "Driver={NexusDB V4 ODBC Driver};Server=nx1;Protocol=TCP;Port=16000;UID=admin;PWD="},
        {"a data source holds the server settings", "NX_PROD", {"nx1", "TCP", "16000", "Sales", "admin", "pw"},
         "DSN=NX_PROD;Database=Sales;UID=admin;PWD=pw"},
        {"values that would end their items", "", {"nx1", "TCP", "", "My;Alias", "ad}min", "p;w{"},
         "Driver={NexusDB V4 ODBC Driver};Server=nx1;Protocol=TCP;Port=16000;Database={My;Alias};UID={ad}}min};PWD={p;w{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The blanks around " nx1 " are trimmed and an empty port becomes 16000. A value holding
        // ";" or a brace is wrapped in braces with "}" doubled inside, so the user "ad}min" is
        // written as {ad}}min}.
        EXPECT_EQ(NexusDBConnectionString(QString::fromLatin1(c.dsn), QString::fromLatin1(kNexusDBDefaultDriver), c.login),
                  QString::fromUtf8(c.expected));
    }
}

// A dotted version becomes major * 10000 + minor * 100 + build, so "04.00.0012" gives 40000 + 0 +
// 12 = 40012. The build has two digits of room and stops at 99: "2.05.0123" gives 20599, not
// 20623, which would read as another minor version. Plain digits just lose their leading zeros,
// and a text without a version gives an empty string.
TEST(NexusDBVersion, TheDecimalFormTheModuleReads) {
    const char* cases[][2] = {
        {"20500", "20500"},  {"40012", "40012"},   {"04.00.0012", "40012"}, {"2.05", "20500"},
        {"2.04.99", "20499"}, {"3.10", "31000"},   {"NexusDB V4.00.12", "40012"}, {"2.05.0123", "20599"},
        {" 030000 ", "30000"}, {"", ""},           {"unknown", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NexusDBVersionText(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];
}

// Fixture for the tests that need a connection: the library is registered in process, and the
// scripted backend answers in place of a driver.
class NexusDBFake : public ServerFakeTest {
protected:
    void SetUp() override {
        ServerFakeTest::SetUp();
        ConnectivityFactory()->RegisterInProcess(KLR_NexusDBEntryPoints());
        // The driver's own dotted form is set here, so a version of 40012 read later shows that
        // the conversion ran.
        fake.SetInfo(SQL_DBMS_VER, QStringLiteral("04.00.0012"));
    }
    // Hands back a connection that is filled in but not opened, so that a test can still set
    // properties, callbacks or a connect error. The caller owns it.
    std::unique_ptr<TKLR_Connection> Unconnected(const QStringList& params = {}) {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctNexusDB));
        c->SetServerName(QStringLiteral("nx1"));
        c->SetDatabaseName(QStringLiteral("Sales"));
        c->SetUserName(QStringLiteral("admin"));
        c->SetPassword(QStringLiteral("Login-Secret-7"));
        for (const QString& p : params) c->GetParams().Add(p);
        // The connection is given the address of a fixture member. The tests hold their
        // connections in local variables, which are gone before the fixture and its log are
        // destroyed.
        c->RegisterListener(&out);
        return c;
    }
    ServerOutputLog out;
};

TEST_F(NexusDBFake, ConnectsHandsTheTablePasswordsOnAndReadsTheVersion) {
    // The monitor is created before Connect so that it hears the statements sent while connecting.
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctNexusDB));
    QStringList seen;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& s) { seen.append(s); };
    auto c = Unconnected({QStringLiteral("PROTOCOL=TCP"), QStringLiteral("PORT=16001"), QStringLiteral("TABLE_PASSWORD_1=Table-Secret-1"),
                          QStringLiteral("TABLE_PASSWORD_2=it's-Secret-2"), QStringLiteral("PROMPTED_PASSWORD_1=Typed-Secret-3"),
                          QStringLiteral("TABLE_PASSWORD_4=never-sent")});
    int after = 0;
    c->OnAfterConnect = [&](TKLR_Connection*) { ++after; };
    c->Connect();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(ConnectionStrings(fake), QStringList{QStringLiteral("Driver={NexusDB V4 ODBC Driver};Server=nx1;Protocol=TCP;"
                                                                  "Port=16001;Database=Sales;UID=admin;PWD=Login-Secret-7")});
    // The stored table passwords go first and the prompted one after them. Number 3 is absent from
    // the stored ones and number 4 is not sent. The quote inside the second password is doubled,
    // as it travels in a string literal.
    EXPECT_EQ(SentStatements(fake), (QStringList{QStringLiteral("SET PASSWORDS ADD 'Table-Secret-1'"),
                                                 QStringLiteral("SET PASSWORDS ADD 'it''s-Secret-2'"),
                                                 QStringLiteral("SET PASSWORDS ADD 'Typed-Secret-3'")}));
    EXPECT_EQ(c->GetServerVersion(), QStringLiteral("40012"));
    // the module clears and adds passwords itself: no password in what is shown
    c->ExecuteDirect(QStringLiteral("SET PASSWORDS ADD 'Later-Secret-4'"));
    const QString shown = seen.join(QLatin1Char('\n')) + out.Lines.join(QLatin1Char('\n'));
    // Three statements from the connect and the one run directly make four.
    EXPECT_EQ(seen.size(), 4) << shown.toStdString();
    // The second password is searched for by its tail, because its quote is doubled in the
    // statement and a search for the full value would miss it.
    for (const char* secret : {"Table-Secret-1", "Secret-2", "Typed-Secret-3", "Later-Secret-4", "Login-Secret-7"})
        EXPECT_FALSE(shown.contains(QLatin1String(secret))) << secret << "\n" << shown.toStdString();
    // Finding the masked form proves that the statements were shown at all. Without it the checks
    // above would also pass on an empty log.
    EXPECT_TRUE(shown.contains(QLatin1String("SET PASSWORDS ADD '********'"))) << shown.toStdString();
}

TEST_F(NexusDBFake, TheServerConnectionAndTheTimeout) {
    auto c = Unconnected();
    // This name stands for the server without a database, so the string below has no Database
    // item.
    c->SetDatabaseName(QStringLiteral("KLR_SERVER_CONNECTION"));
    c->SetProperty(QStringLiteral("TIMEOUT"), QStringLiteral("30"));
    c->Connect();
    EXPECT_EQ(ConnectionStrings(fake), QStringList{QStringLiteral("Driver={NexusDB V4 ODBC Driver};Server=nx1;Protocol=TCP;"
                                                                  "Port=16000;UID=admin;PWD=Login-Secret-7")});
    // The cast is unchecked and holds because the library registered in SetUp creates an ODBC
    // connection.
    EXPECT_EQ(static_cast<TKLR_ODBCConnection*>(c.get())->Odbc().LoginTimeout(), 30);
    // Property names ignore case, a negative timeout is stored as 0, and the change takes effect
    // on a connection that is already open.
    c->SetProperty(QStringLiteral("timeout"), QStringLiteral("-1"));
    EXPECT_EQ(static_cast<TKLR_ODBCConnection*>(c.get())->Odbc().LoginTimeout(), 0);
    // With no table passwords in the parameters the connect sends nothing: the version comes from
    // the driver's information, not from a query.
    EXPECT_TRUE(SentStatements(fake).isEmpty());
}

TEST_F(NexusDBFake, TransactionsAreTheCallersAsTheDriverReportsThem) {
    auto c = Unconnected();
    c->Connect();
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    s->SetTransaction(t.get());
    s->GetSQL().SetText(QStringLiteral("update t set a = 1"));
    // The entries of the connect are dropped, so the counts below cover what follows.
    fake.ClearLog();
    s->Execute();
    EXPECT_FALSE(t->GetInTransaction());  // the driver commits a statement run outside one
    // The library leaves the driver's commit mode alone until StartTransaction is called.
    EXPECT_EQ(fake.Count(QStringLiteral("autocommit")), 0);
    t->StartTransaction();
    s->Execute();
    EXPECT_TRUE(t->GetInTransaction());
    t->Rollback();
    EXPECT_FALSE(t->GetInTransaction());
    EXPECT_EQ(fake.Count(QStringLiteral("rollback")), 1);
    // a driver that keeps no transactions: starting one does nothing
    fake.SetInfo(SQL_TXN_CAPABLE, int(SQL_TC_NONE));
    // The capability was changed after Connect and still counts, so it is asked for when the
    // transaction starts and not remembered from the connect.
    t->StartTransaction();
    EXPECT_FALSE(t->GetInTransaction());
}

TEST_F(NexusDBFake, ErrorsInTheServersWordsAndAMissingDriverNamed) {
    // IM002 is the driver manager's state for a data source or driver it cannot find. Its general
    // words are replaced by a message that names the driver.
    fake.SetConnectError(Diag("IM002", "[unixODBC][Driver Manager]Data source name not found and no default driver specified"));
    auto c = Unconnected();
    try {
        c->Connect();
        FAIL();
    } catch (const EKLR_DatabaseException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The ODBC driver 'NexusDB V4 ODBC Driver' is not installed; install it or "
                                              "name another in the registration's options"));
    }
    // A failed connect leaves the connection closed but usable: the same object connects below
    // once the error is cleared.
    EXPECT_FALSE(c->GetConnected());
    fake.SetConnectError({});
    c->Connect();
    fake.OnSql(QStringLiteral("select * from nosuch"),
               KOdbcFakeBackend::Reply{{}, Diag("42S02", "[NexusDB][ODBC Driver]Table not found: nosuch", 10003), {}});
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c.get()));
    q->GetSQL().SetText(QStringLiteral("select * from nosuch"));
    try {
        q->Open();
        FAIL();
    } catch (const EKLR_DatabaseException& e) {
        // The bracketed prefixes of the driver are cut off, which leaves the server's own
        // sentence.
        EXPECT_EQ(e.Message(), QStringLiteral("Table not found: nosuch"));
    }
    // a table password wrong in the parameters fails the connect, and shows no password
    fake.OnSql(QStringLiteral("SET PASSWORDS ADD 'Bad-Secret-5'"),
               KOdbcFakeBackend::Reply{{}, Diag("HY000", "[NexusDB]Invalid password 'Bad-Secret-5'"), {}});
    // Table passwords are sent during Connect, so the one added next needs a new connect to reach
    // the server.
    c->Disconnect();
    c->GetParams().Add(QStringLiteral("TABLE_PASSWORD_1=Bad-Secret-5"));
    try {
        c->Connect();
        FAIL();
    } catch (const EKLR_DatabaseException& e) {
        // The scripted server message quotes the password. Its words must survive while the value
        // is taken out.
        EXPECT_FALSE(e.Message().contains(QLatin1String("Bad-Secret-5"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("Invalid password"))) << e.Message().toStdString();
    }
    // Here the link itself was made and a statement after it failed. The connection must still
    // count as closed, or the caller would go on without its table passwords.
    EXPECT_FALSE(c->GetConnected());
}

}  // namespace
