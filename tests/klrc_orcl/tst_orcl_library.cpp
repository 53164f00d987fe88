// The Oracle connectivity library on the scripted ODBC backend, which answers as Oracle's driver
// does: the connection string of each form of login, the version, the transaction a changing
// statement opens, errors in the server's words, a driver that is not installed, DBMS_OUTPUT to
// the listeners, the monitor, and no password anywhere.
#include "KlrOdbcServerFake.h"
#include "KlrQStringPrint.h"

#include "KOdbcQuery.h"
#include "uKLRC_Oracle.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Oracle.h"
#include "uKLR_Statement.h"

using namespace klrtest;

namespace {

// The connect type decides the shape of DBQ: a TNS login puts the server name there alone, a
// direct one builds //server:port/service. The whole string is compared, so the order of the items
// counts too.
TEST(OracleConnectionString, EveryFormOfLogin) {
    struct Case {
        const char* name;
        // When set, DSN replaces both Driver and DBQ, and just the user and password are added.
        const char* dsn;
        // The rows fill this in the order server, connect type, port, service, user, password,
        // role.
        TKLR_OracleLogin login;
        const char* expected;
    };
    const Case cases[] = {
        {"a TNS alias", "", {" ORCL ", "TNS", "", "", "scott", "tiger", "Normal"},
         "Driver={Oracle 19 ODBC driver};DBQ=ORCL;UID=scott;PWD=tiger"},
        {"no connect type is TNS", "", {"orcl", "", "1522", "svc", "scott", "tiger", ""},
         "Driver={Oracle 19 ODBC driver};DBQ=orcl;UID=scott;PWD=tiger"},
        {"direct with port and service", "", {"db1.example.org", "DIRECT", "1522", "sales", "scott", "tiger", "Normal"},
         "Driver={Oracle 19 ODBC driver};DBQ=//db1.example.org:1522/sales;UID=scott;PWD=tiger"},
        {"direct on the usual port", "", {"db1", "DIRECT", "", "orcl", "scott", "tiger", "normal"},
         "Driver={Oracle 19 ODBC driver};DBQ=//db1:1521/orcl;UID=scott;PWD=tiger"},
        {"direct in lower case is TNS", "", {"db1", "direct", "1522", "orcl", "scott", "tiger", ""},
         "Driver={Oracle 19 ODBC driver};DBQ=db1;UID=scott;PWD=tiger"},
        {"a data source holds the server settings", "ORA_PROD", {"db1", "DIRECT", "1522", "orcl", "scott", "tiger", ""},
         "DSN=ORA_PROD;UID=scott;PWD=tiger"},
        {"a password that would end its item", "", {"orcl", "TNS", "", "", "scott", "a;b}c=PWD", ""},
         "Driver={Oracle 19 ODBC driver};DBQ=orcl;UID=scott;PWD={a;b}}c=PWD}"},
        {"a password with blanks at its ends", "", {"orcl", "TNS", "", "", "o'neil", " pw ", ""},
         "Driver={Oracle 19 ODBC driver};DBQ=orcl;UID=o'neil;PWD={ pw }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty port becomes 1521 for a direct login. The connect type is matched with its
        // case, so "direct" is treated as TNS and its port and service are ignored. A password
        // with ";", "}" or blanks at its ends is wrapped in braces with "}" doubled; without them
        // the driver would end the item early or lose the blanks.
        EXPECT_EQ(OracleConnectionString(QString::fromLatin1(c.dsn), QString::fromLatin1(kOracleDefaultDriver), c.login),
                  QString::fromUtf8(c.expected));
    }
}

// The refusal comes while the string is being built, so no connection is tried and no backend is
// needed here.
TEST(OracleConnectionString, ARoleTheDriverCannotLogInAsIsRefusedClearly) {
    // The second role is in lower case: roles are matched without regard to case, and the message
    // shows them in capitals.
    for (const char* role : {"SYSDBA", "sysoper"}) {
        TKLR_OracleLogin login{"orcl", "TNS", "", "", "sys", "secret-pw", QString::fromLatin1(role)};
        try {
            OracleConnectionString(QString(), QStringLiteral("drv"), login);
            // FAIL records the failure and returns from the test; it does not throw, so the
            // handler below sees nothing but the library's own exception.
            FAIL() << role;
        } catch (const EKLR_DatabaseException& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Connecting as %1 is not offered").arg(QString::fromLatin1(role).toUpper())))
                << e.Message().toStdString();
            // The login passed in holds the password, so the message must not be made from the
            // whole of it.
            EXPECT_FALSE(e.Message().contains(QLatin1String("secret-pw")));
        }
    }
}

TEST(OracleVersion, TheFormTheModuleReads) {
    const char* cases[][2] = {
        {"10.2.0.4.0", "10.2.0.4.0"},
        {"19.0.0.0.0", "19.0.0.0.0"},
        {"10.02.0040", "10.2.40"},  // SQL_DBMS_VER of the driver
        {"09.02.0000", "9.2.0"},
        {"Oracle Database 10g Enterprise Edition Release 10.2.0.4.0 - 64bi", "10.2.0.4.0"},
        {"  8.1.7  ", "8.1.7"},
        {"no version here", "no version here"},
        {"", ""},
    };
    // The first dotted number in the text is taken and its parts lose their leading zeros, so
    // "10.02.0040" becomes "10.2.40". In the long banner "10g" has no dot and is passed over in
    // favour of "10.2.0.4.0". A text without a version comes back as it is.
    for (const auto& c : cases) EXPECT_EQ(OracleVersionText(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];
}

// The answer decides whether the library opens a transaction before it runs a statement. A wrong
// false would let a change be committed at once, with nothing left to roll back.
TEST(OracleTransactions, WhichStatementsOpenOne) {
    const struct {
        const char* sql;
        bool opens;
    } cases[] = {
        {"insert into t values (1)", true},
        {"  UPDATE t set a = 1", true},
        {"delete from t", true},
        {"merge into t using s on (t.a = s.a) when matched then update set b = 1", true},
        {"lock table t in exclusive mode", true},
        {"begin p(1); end;", true},
        {"declare x number; begin null; end;", true},
        {"call p(1)", true},
        {"-- a note\n/* and another */ insert into t values (1)", true},
        {"select * from t for update", true},
        {"select * from t for  update of a", true},
        {"select * from t", false},
        {"with x as (select 1 from dual) select * from x", false},
        {"create table t (a number)", false},
        {"alter session set current_schema = HR", false},
        {"drop table t", false},
        {"commit", false},
        {"", false},
    };
    // A query counts when it ends in FOR UPDATE, because the row locks last as long as the
    // transaction; the number of blanks between the two words does not matter. Blocks and CALL
    // count whatever they do, even "begin null; end;". Oracle commits DDL by itself, so it opens
    // none. Leading comments are skipped before the keyword is read.
    for (const auto& c : cases) EXPECT_EQ(OracleStatementOpensTransaction(QString::fromUtf8(c.sql)), c.opens) << c.sql;
}

// The backend finds its reply by the statement text, so this must match what the library sends
// when it connects, character for character. It serves both to script the reply and to check what
// was sent.
const char* const kVersionQuery = "select version from product_component_version where product like 'Oracle%'";

// Fixture for the tests that need a connection: it registers the library in process, scripts the
// version query and makes connections that report to one listener.
class OracleFake : public ServerFakeTest {
protected:
    void SetUp() override {
        ServerFakeTest::SetUp();
        ConnectivityFactory()->RegisterInProcess(KLR_OracleEntryPoints());
        // Scripted before any test body runs, so that each connect finds a version. A test can
        // script the same text again to replace this reply.
        fake.OnSql(QString::fromLatin1(kVersionQuery), OneText("VERSION", QStringLiteral("10.2.0.4.0")));
    }
    // Hands back a connection that is filled in but not opened, which leaves room to set
    // callbacks, properties or a connect error first. The caller owns it.
    std::unique_ptr<TKLR_OracleConnection> Unconnected(const QStringList& params = {}) {
        // The factory returns the general type. The unchecked cast holds because the Oracle
        // library was registered in SetUp, and it gives the tests Odbc() and the server output
        // switch.
        std::unique_ptr<TKLR_OracleConnection> c(static_cast<TKLR_OracleConnection*>(KLR_GetConnection(ctOracle)));
        c->SetServerName(QStringLiteral("ORCL"));
        c->SetUserName(QStringLiteral("SCOTT"));
        c->SetPassword(QString::fromLatin1(kSecret));
        for (const QString& p : params) c->GetParams().Add(p);
        c->RegisterListener(&out);
        return c;
    }
    // What the connect itself should meet, such as a reply or a connect error, has to be scripted
    // before this call.
    std::unique_ptr<TKLR_OracleConnection> Connected(const QStringList& params = {}) {
        auto c = Unconnected(params);
        c->Connect();
        return c;
    }
    // The key the backend sees for the block that reads DBMS_OUTPUT (markers as "?")
    static QString ReadOutputKey() { return KOdbcParseParams(QString::fromLatin1(kOracleReadServerOutput), nullptr); }
    // Scripts the reply to the block that reads DBMS_OUTPUT: its output values are the number
    // first and the text second. The reply stays until it is scripted again, so a test that wants
    // silence afterwards has to set an empty text.
    void ServerOutputHolds(const QString& text, int more = 0) {
        KOdbcFakeBackend::Reply r;
        r.Outputs = {more, text};
        fake.OnSql(ReadOutputKey(), r);
    }

    // The tests of this fixture log in with one password, so a single search for it covers
    // connection strings, messages, listeners and the monitor.
    static constexpr const char* kSecret = "Tiger-Secret-9";
    ServerOutputLog out;
};

TEST_F(OracleFake, ConnectsWithTheDriversStringAndReadsTheVersion) {
    auto c = Unconnected({QStringLiteral("CONNECTTYPE=DIRECT"), QStringLiteral("PORT=1523"), QStringLiteral("SERVICENAME=sales"),
                          QStringLiteral("CONNECTAS=Normal")});
    int before = 0, after = 0;
    c->OnBeforeConnect = [&](TKLR_Connection*) { ++before; };
    c->OnAfterConnect = [&](TKLR_Connection* s) {
        ++after;
        // The version is already there when this callback runs, so a handler may rely on it.
        EXPECT_EQ(s->GetServerVersion(), QStringLiteral("10.2.0.4.0"));
    };
    // There is no version before the first connect, and none again after Disconnect: it belongs to
    // the session.
    EXPECT_EQ(c->GetServerVersion(), QString());
    c->Connect();
    EXPECT_TRUE(c->GetConnected());
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    // The parameters alone turn the server name into a direct address: CONNECTTYPE, PORT and
    // SERVICENAME supply the rest of DBQ.
    EXPECT_EQ(ConnectionStrings(fake),
              QStringList{QStringLiteral("Driver={Oracle 19 ODBC driver};DBQ=//ORCL:1523/sales;UID=SCOTT;PWD=%1").arg(kSecret)});
    EXPECT_EQ(c->GetServerVersion(), QStringLiteral("10.2.0.4.0"));
    EXPECT_EQ(c->GetDatabaseName(), QStringLiteral("SCOTT"));  // the login user, none given
    // A name set by the caller takes the place of the login user.
    c->SetDatabaseName(QStringLiteral("HR"));
    EXPECT_EQ(c->GetDatabaseName(), QStringLiteral("HR"));
    // no server output asked for: DBMS_OUTPUT is left alone
    EXPECT_EQ(SentStatements(fake), QStringList{QString::fromLatin1(kVersionQuery)});
    c->Disconnect();
    EXPECT_FALSE(c->GetConnected());
    EXPECT_EQ(c->GetServerVersion(), QString());
}

TEST_F(OracleFake, AnotherDriverOrADataSourceFromTheParameters) {
    auto c = Connected({QStringLiteral("ODBC_DRIVER=OracleODBC-21")});
    c->Disconnect();
    // Parameters are read at each connect, so a change on a closed connection counts from the next
    // one.
    c->GetParams().SetValue(QStringLiteral("ODBC_DSN"), QStringLiteral("PROD"));
    c->Connect();
    // The log keeps both connects in order. ODBC_DRIVER is still set at the second, yet the data
    // source wins and DBQ falls away with it.
    EXPECT_EQ(ConnectionStrings(fake),
              (QStringList{QStringLiteral("Driver={OracleODBC-21};DBQ=ORCL;UID=SCOTT;PWD=%1").arg(kSecret),
                           QStringLiteral("DSN=PROD;UID=SCOTT;PWD=%1").arg(kSecret)}));
}

// The version query may fail without failing the connect; the driver's own version information is
// then used.
TEST_F(OracleFake, TheVersionFromTheDriverWhenTheDictionaryCannotTell) {
    fake.OnSql(QString::fromLatin1(kVersionQuery),
               KOdbcFakeBackend::Reply{{}, Diag("42S02", "[Oracle][ODBC][Ora]ORA-00942: table or view does not exist", 942), {}});
    fake.SetInfo(SQL_DBMS_VER, QStringLiteral("09.02.0010"));
    auto c = Connected();
    // The driver's "09.02.0010" passes through the same conversion as above and loses its leading
    // zeros.
    EXPECT_EQ(c->GetServerVersion(), QStringLiteral("9.2.10"));
}

TEST_F(OracleFake, AMissingDriverIsNamedNeverACrashOrAHang) {
    fake.SetConnectError(Diag("IM002", "[unixODBC][Driver Manager]Data source name not found and no default driver specified"));
    auto c = Unconnected();
    try {
        c->Connect();
        FAIL() << "connected without a driver";
    } catch (const EKLR_DatabaseException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The ODBC driver 'Oracle 19 ODBC driver' is not installed; install it or "
                                              "name another in the registration's options"));
        // The driver manager's general sentence is replaced, not added as a second message.
        EXPECT_EQ(e.GetMessageCount(), 1);
    }
    EXPECT_FALSE(c->GetConnected());
    // a driver whose library is gone, and the one the parameters name
    fake.SetConnectError(Diag("01000", "[unixODBC][Driver Manager]Can't open lib '/opt/oracle/libsqora.so.19.1' : file not found"));
    // State 01000 is just ODBC's general warning, so this case cannot be told from the state
    // alone. The message must name the driver now set in the parameters, not the default one.
    c->GetParams().SetValue(QStringLiteral("ODBC_DRIVER"), QStringLiteral("Oracle 21 ODBC driver"));
    try {
        c->Connect();
        FAIL();
    } catch (const EKLR_DatabaseException& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("The ODBC driver 'Oracle 21 ODBC driver' is not installed")))
            << e.Message().toStdString();
    }
    // a data source that is not defined
    fake.SetConnectError(Diag("IM002", "[unixODBC][Driver Manager]Data source name not found and no default driver specified"));
    // The state and text are those of the first case. With a data source set, the message speaks
    // of it and not of the driver, although ODBC_DRIVER is still in the parameters.
    c->GetParams().SetValue(QStringLiteral("ODBC_DSN"), QStringLiteral("NOSUCH"));
    try {
        c->Connect();
        FAIL();
    } catch (const EKLR_DatabaseException& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("The ODBC data source 'NOSUCH' is not defined"))) << e.Message().toStdString();
    }
    // The same object went through three failed connects and must still open once the cause is
    // gone.
    fake.SetConnectError({});
    c->Connect();
    EXPECT_TRUE(c->GetConnected());
}

TEST_F(OracleFake, ServerErrorsPassUnchangedAndShowNoPassword) {
    fake.SetConnectError(Diag("28000", "[Oracle][ODBC][Ora]ORA-01017: invalid username/password; logon denied", 1017));
    auto c = Unconnected();
    try {
        c->Connect();
        FAIL();
    } catch (const EKLR_DatabaseException& e) {
        // The bracketed prefixes are cut off; the ORA number belongs to the server's text and
        // stays.
        EXPECT_EQ(e.Message(), QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
    // a driver that repeats what it was given
    fake.SetConnectError(Diag("HY000", QStringLiteral("[Oracle][ODBC]Bad value for PWD=%1 in the string").arg(kSecret)));
    try {
        c->Connect();
        FAIL();
    } catch (const EKLR_DatabaseException& e) {
        // The value is removed while the sentence around it stays, so the user can still see what
        // the driver objected to.
        EXPECT_FALSE(e.Message().contains(QLatin1String(kSecret))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QLatin1String("Bad value for PWD=")));
    }
    fake.SetConnectError({});
    c->Connect();

    fake.OnSql(QStringLiteral("select * from nosuch"),
               KOdbcFakeBackend::Reply{{}, Diag("42S02", "[Oracle][ODBC][Ora]ORA-00942: table or view does not exist", 942), {}});
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    // With this set, the statement reports to the connection's listeners, which is how its error
    // gets into the log checked below.
    s->SetServerOutputToConnection(true);
    s->GetSQL().SetText(QStringLiteral("select * from nosuch"));
    try {
        s->Execute();
        FAIL();
    } catch (const EKLR_DatabaseException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ORA-00942: table or view does not exist"));
    }
    // An error is shown as a heading, the message indented by two blanks, and an empty line after
    // it.
    EXPECT_EQ(out.Lines, (QStringList{QStringLiteral("< ERROR:"), QStringLiteral("  ORA-00942: table or view does not exist"), QString()}));
    // a cursor's open raises the same
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c.get()));
    q->GetSQL().SetText(QStringLiteral("select * from nosuch"));
    // The scripted reply still stands, so the cursor meets the same error as the statement did.
    EXPECT_THROW(q->Open(), EKLR_DatabaseException);
    // the statement text shown masks what the user typed as a password
    out.Lines.clear();
    // The reply is found under the text with the real password, for that is what the server has to
    // receive. The mask belongs to what is shown.
    fake.OnSql(QStringLiteral("alter user scott identified by \"Tiger-Secret-9\""), KOdbcFakeBackend::Reply{{KOdbcFakeBackend::Result{{}, {}, 0}}, {}, {}});
    s->GetSQL().SetText(QStringLiteral("alter user scott identified by \"Tiger-Secret-9\""));
    s->Execute();
    // Something must have been shown, otherwise the search below would pass on an empty list.
    ASSERT_FALSE(out.Lines.isEmpty());
    EXPECT_FALSE(out.Lines.join(QLatin1Char('\n')).contains(QLatin1String(kSecret))) << out.Lines.join('\n').toStdString();
}

TEST_F(OracleFake, ALostLinkSaysSoOnceAndTheConnectionIsClosed) {
    auto c = Connected();
    // State 08S01 is ODBC's code for a broken link, which the library treats differently from an
    // ordinary statement error.
    fake.OnSql(QStringLiteral("select 1 from dual"),
               KOdbcFakeBackend::Reply{{}, Diag("08S01", "[Oracle][ODBC][Ora]ORA-03113: end-of-file on communication channel", 3113), {}});
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    s->GetSQL().SetText(QStringLiteral("select 1 from dual"));
    try {
        s->Execute();
        FAIL();
    } catch (const EKLR_DatabaseException& e) {
        // The library's own sentence comes first and stands once, followed by the server's words.
        EXPECT_EQ(e.Messages().Lines(), (QStringList{KLR_ODBCLinkLostText(),
                                                     QStringLiteral("ORA-03113: end-of-file on communication channel")}));
    }
}

// The caller never starts the transaction here: the library does it when a changing statement
// runs, and the transaction object has to follow.
TEST_F(OracleFake, AChangingStatementOpensATransactionThatStaysUntilTold) {
    auto c = Connected();
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), false));
    int told = 0;
    t->OnStatusChanged = [&](TKLR_Transaction*) { ++told; };
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    s->SetTransaction(t.get());
    s->GetSQL().SetText(QStringLiteral("select * from emp"));
    s->Execute();
    // A plain query changes nothing and leaves the session without a transaction.
    EXPECT_FALSE(t->GetInTransaction());
    fake.ClearLog();
    s->GetSQL().SetText(QStringLiteral("update emp set sal = sal * 2"));
    s->Execute();
    EXPECT_TRUE(t->GetInTransaction());
    // A transaction opened by the library is announced through the same event, so a screen that
    // shows the state can keep up.
    EXPECT_EQ(told, 1);
    // In ODBC a transaction begins by switching autocommit off, so one such entry means one
    // transaction opened.
    EXPECT_EQ(fake.Count(QStringLiteral("autocommit")), 1);
    s->Execute();  // the same transaction
    EXPECT_EQ(fake.Count(QStringLiteral("autocommit")), 1);
    t->Rollback();
    EXPECT_FALSE(t->GetInTransaction());
    EXPECT_EQ(fake.Count(QStringLiteral("rollback")), 1);
    // The log already holds an "autocommit" entry, and the count here is still 0: entries are not
    // matched by a part of their name.
    EXPECT_EQ(fake.Count(QStringLiteral("commit")), 0);
}

// Work that nobody confirmed must not be committed just because its connection goes away.
TEST_F(OracleFake, AConnectionFreedWithItsTransactionOpenRollsItBack) {
    auto c = Connected();
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    s->GetSQL().SetText(QStringLiteral("delete from emp"));
    s->Execute();
    // No transaction object exists in this test. The open transaction is a state of the ODBC
    // connection, so freeing the connection has to deal with it.
    ASSERT_TRUE(c->Odbc().InTransaction());
    fake.ClearLog();
    c.reset();
    EXPECT_EQ(fake.Count(QStringLiteral("rollback")), 1);
    EXPECT_EQ(fake.Count(QStringLiteral("commit")), 0);
    // The statement outlives its connection. The connection clears the pointer as it goes;
    // otherwise the statement would keep an address that is no longer valid and use it in its own
    // destructor or next call.
    EXPECT_EQ(s->GetConnection(), nullptr);
}

TEST_F(OracleFake, ServerOutputReachesTheListenersWhenAskedFor) {
    // Scripted before the connect, so the text is waiting whenever the library first reads the
    // output.
    ServerOutputHolds(QStringLiteral("hello\n\nworld\n"));
    auto c = Connected({QStringLiteral("SERVEROUTPUT=ON")});
    EXPECT_TRUE(c->GetServerOutput());
    // NULL asks Oracle for a buffer without a size limit.
    EXPECT_TRUE(SentStatements(fake).contains(QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(NULL); END;")));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    s->SetServerOutputToConnection(true);
    s->GetSQL().SetText(QStringLiteral("begin dbms_output.put_line('hello'); end;"));
    s->Execute();
    // Lines are marked with "< " one by one. The empty line in the middle is kept, and the line
    // end after the last one adds no further line.
    EXPECT_EQ(out.Lines, (QStringList{QStringLiteral("< hello"), QStringLiteral("< "), QStringLiteral("< world")}));
    // nothing waiting: nothing shown
    out.Lines.clear();
    ServerOutputHolds(QString());
    s->Execute();
    EXPECT_TRUE(out.Lines.isEmpty());
    // a statement whose output goes elsewhere does not take the lines
    fake.ClearLog();
    s->SetServerOutputToConnection(false);
    s->Execute();
    // The one entry is the statement itself. Both ways of running a statement are added up, so a
    // read of the output would show as a second entry whichever way it was sent.
    EXPECT_EQ(fake.Count(QStringLiteral("execdirect")) + fake.Count(QStringLiteral("execute")), 1);
    // switched off: the session's output is disabled and no longer read
    c->SetServerOutput(false);
    // Switching off on an open session reaches the server at once.
    EXPECT_TRUE(SentStatements(fake).contains(QStringLiteral("BEGIN DBMS_OUTPUT.DISABLE; END;")));
    s->SetServerOutputToConnection(true);
    fake.ClearLog();
    s->Execute();
    // The statement asks for its output again, but the session no longer collects any, so nothing
    // is sent beside the statement.
    EXPECT_EQ(SentStatements(fake), QStringList{QStringLiteral("begin dbms_output.put_line('hello'); end;")});
}

TEST_F(OracleFake, TheSessionAsksForServerOutputThroughItsProperty) {
    auto c = Unconnected();
    c->SetProperty(QStringLiteral("SERVEROUTPUT"), QStringLiteral("on"));  // kept for the session to come
    // The name is matched without regard to case, and the value reads back in capitals although it
    // was given as "on".
    EXPECT_EQ(c->GetProperty(QStringLiteral("serveroutput")), QStringLiteral("ON"));
    c->Connect();
    // The value set before the session existed is applied during the connect.
    EXPECT_TRUE(SentStatements(fake).contains(QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(NULL); END;")));
    ServerOutputHolds(QStringLiteral("line\n"));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    s->SetServerOutputToConnection(true);
    s->GetSQL().SetText(QStringLiteral("begin null; end;"));
    s->Execute();
    EXPECT_EQ(out.Lines, QStringList{QStringLiteral("< line")});
    // On an open session the change is sent straight away, without a new connect.
    c->SetProperty(QStringLiteral("SERVEROUTPUT"), QStringLiteral("OFF"));
    EXPECT_EQ(c->GetProperty(QStringLiteral("SERVEROUTPUT")), QStringLiteral("OFF"));
    EXPECT_TRUE(SentStatements(fake).contains(QStringLiteral("BEGIN DBMS_OUTPUT.DISABLE; END;")));
    c->SetProperty(QStringLiteral("SERVEROUTPUT"), QStringLiteral("maybe"));  // neither: unchanged
    // The switch stays as the last valid value left it, which was OFF.
    EXPECT_FALSE(c->GetServerOutput());
}

TEST_F(OracleFake, AStatementThatCommitsOnItsOwnOpensNoTransaction) {
    auto c = Connected();
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    // This belongs to the one statement; other statements on the same connection still open a
    // transaction.
    s->SetProperty(QStringLiteral("AUTOCOMMIT"), QStringLiteral("1"));
    s->GetSQL().SetText(QStringLiteral("update emp set sal = 1"));
    fake.ClearLog();
    s->Execute();
    EXPECT_FALSE(c->Odbc().InTransaction());
    // The session has no transaction and already commits each statement, so there is no mode to
    // switch.
    EXPECT_EQ(fake.Count(QStringLiteral("autocommit")), 0);
    // a session with its transaction open: the statement commits it
    std::unique_ptr<TKLR_Statement> other(KLR_GetStatement(c.get()));
    other->GetSQL().SetText(QStringLiteral("delete from emp"));
    other->Execute();
    EXPECT_TRUE(c->Odbc().InTransaction());
    // The commit takes in everything pending on the session: the other statement's delete is made
    // permanent along with this update and can no longer be rolled back.
    s->Execute();
    EXPECT_FALSE(c->Odbc().InTransaction());
    EXPECT_EQ(fake.Count(QStringLiteral("commit")), 1);
    // switched back, it opens one again
    s->SetProperty(QStringLiteral("AUTOCOMMIT"), QStringLiteral("0"));
    s->Execute();
    EXPECT_TRUE(c->Odbc().InTransaction());
}

// Two switches must both be on: the session has to collect output and the statement has to ask for
// it. Here just the second one is set.
TEST_F(OracleFake, ServerOutputIsNotReadUnlessTheSessionAsked) {
    auto c = Connected();
    EXPECT_FALSE(c->GetServerOutput());
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    s->SetServerOutputToConnection(true);
    s->GetSQL().SetText(QStringLiteral("begin null; end;"));
    fake.ClearLog();
    s->Execute();
    // ReadOutputKey gives the block as the backend logs it, with its named markers turned into
    // "?"; a search for the original text would find nothing and always pass.
    EXPECT_FALSE(SentStatements(fake).contains(ReadOutputKey()));
}

TEST_F(OracleFake, TheMonitorHearsEveryConnectionWithPasswordsMasked) {
    // This connection is older than the monitor, and its later statement is heard all the same.
    auto first = Connected();
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctOracle));
    ASSERT_TRUE(monitor);
    // One monitor may exist for a server type at a time. A second request raises an exception
    // while the first is alive.
    EXPECT_THROW(KLR_GetSQLMonitor(ctOracle), Exception);
    QStringList seen;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& s) { seen.append(s); };
    auto second = Connected();
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(first.get()));
    // The password stands here without quotes, so the masker has to know it by its place after the
    // keywords.
    s->GetSQL().SetText(QStringLiteral("create user app identified by Tiger-Secret-9"));
    s->Execute();
    // An empty list would let the search for the password pass without proving anything.
    ASSERT_FALSE(seen.isEmpty());
    const QString all = seen.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QLatin1String(kVersionQuery))) << all.toStdString();  // the second's connect
    EXPECT_TRUE(all.contains(QLatin1String("create user app identified by"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QLatin1String(kSecret))) << all.toStdString();
    // Freeing the monitor gives its place back, so the next request succeeds.
    monitor.reset();
    std::unique_ptr<TKLR_SQLMonitor> again(KLR_GetSQLMonitor(ctOracle));
    EXPECT_TRUE(again);
}

}  // namespace
