// The password of an MS SQL Server connection never shows: not in a failing connect's message
// (through the driver manager and the installed SQL Server driver), not in server output, not in
// what the SQL monitor reports, not in the connection's information.
#include <algorithm>

#include "KlrTestSupport.h"
#include "MSSQLTestSupport.h"
#include "uKLR_PasswordMask.h"

namespace {

using mssqltest::OutputLog;

const char* const kSecret = "s3cr;et}X";

// The installed SQL Server driver reads the connection string the library builds: it tries to
// reach the server (a connection error, SQLSTATE 08...) instead of failing on the string itself
TEST(MSSQLSecrets, TheDriverTakesTheStringAndAFailingConnectShowsNoPassword) {
    KOdbcBackend::SetCurrent(nullptr);  // the real driver manager
    ConnectivityFactory()->RegisterInProcess(KLR_MSSQLEntryPoints());
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctMSSQL));
    QStringList seen;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& s) { seen.append(s); };
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMSSQL));
    OutputLog out;
    c->RegisterListener(&out);
    c->SetServerName(QStringLiteral("127.0.0.1,1"));  // nothing listens there
    c->SetDatabaseName(QStringLiteral("sales"));
    c->SetUserName(QStringLiteral("sa"));
    c->SetPassword(QString::fromLatin1(kSecret));
    QString message;
    QStringList states;
    try {
        c->Connect();
        FAIL() << "connected to a closed port";
    } catch (const EOdbcError& e) {
        message = e.Message();
        for (const KOdbcDiag& d : e.Records()) states.append(d.State);
    } catch (const EKLR_DatabaseException& e) {
        message = e.Message();
        if (message.startsWith(QLatin1String("The ODBC driver"))) states.append(QStringLiteral("IM002"));
    }
    if (states.contains(QLatin1String("IM002"))) {
        // scripts/setup installs one (tdsodbc): under CI it must be there
        if (klrtest::InCI()) FAIL() << "no SQL Server ODBC driver installed (package tdsodbc)";
        GTEST_SKIP() << "no SQL Server ODBC driver installed";
    }
    EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const QString& s) { return s.startsWith(QLatin1String("08")); }))
        << message.toStdString();
    EXPECT_FALSE(c->GetConnected());
    const QStringList shown = QStringList{message} + out.Lines + seen + c->GetConnectionInfo().Lines();
    for (const QString& s : shown) {
        EXPECT_FALSE(s.contains(QLatin1String("s3cr"))) << s.toStdString();
        EXPECT_FALSE(s.contains(QLatin1String("PWD"), Qt::CaseInsensitive)) << s.toStdString();
    }
    c->UnregisterListener(&out);
}

// What server output and the SQL monitor show of SQL Server's password forms (the program's one
// masker): comments and line breaks inside a form change nothing
TEST(MSSQLSecrets, PasswordLiteralsAreMaskedForDisplay) {
    struct Case {
        const char* sql;
        const char* shown;
    };
    const Case cases[] = {
        {"CREATE LOGIN joe WITH PASSWORD = N'se''cret', CHECK_POLICY = OFF",
         "CREATE LOGIN joe WITH PASSWORD = N'********', CHECK_POLICY = OFF"},
        {"alter login joe with password='new' old_password = 'old'",
         "alter login joe with password='********' old_password = '********'"},
        {"CREATE LOGIN joe WITH PASSWORD = 0x0200AB12 HASHED", "CREATE LOGIN joe WITH PASSWORD = ******** HASHED"},
        {"CREATE APPLICATION ROLE r WITH PASSWORD = 'secret'", "CREATE APPLICATION ROLE r WITH PASSWORD = '********'"},
        {"EXEC master..sp_addlogin 'joe', 'secret'; SELECT 'kept'", "EXEC master..sp_addlogin 'joe', '********'; SELECT 'kept'"},
        {"EXEC sp_setapprole @rolename = 'r', @password = N'secret'\r\nSELECT 'kept'",
         "EXEC sp_setapprole @rolename = 'r', @password = N'********'\r\nSELECT 'kept'"},
        {"SELECT name FROM sys.sql_logins WHERE name = 'kept'", "SELECT name FROM sys.sql_logins WHERE name = 'kept'"},
        // a comment or a line break between the parts of a form
        {"CREATE LOGIN joe WITH PASSWORD /* c */ = 'secret'", "CREATE LOGIN joe WITH PASSWORD /* c */ = '********'"},
        {"ALTER LOGIN joe WITH PASSWORD = -- c\r\n'secret'", "ALTER LOGIN joe WITH PASSWORD = -- c\r\n'********'"},
        {"EXEC sp_addlogin 'joe',\r\n  'secret'", "EXEC sp_addlogin 'joe',\r\n  '********'"},
        {"EXEC sp_password\r\n@old = 'old', @new = 'new'", "EXEC sp_password\r\n@old = '********', @new = '********'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskPasswordLiterals(QString::fromLatin1(c.sql)), QString::fromLatin1(c.shown)) << c.sql;
}

class MSSQLSecretsFake : public mssqltest::MSSQLFake {};

TEST_F(MSSQLSecretsFake, AConnectedSessionShowsNoPassword) {
    fake.OnSql(QStringLiteral("select @@version"),
               KOdbcFakeBackend::Result{{mssqltest::Col("", SQL_VARCHAR, 100)}, {{QStringLiteral("Microsoft SQL Server 2019")}}, -1});
    fake.OnSql(QStringLiteral("PRINT 'x'"),
               KOdbcFakeBackend::Reply{{}, {}, {{QStringLiteral("01000"), 0, QStringLiteral("x")}}});
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctMSSQL));
    QStringList seen;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& s) { seen.append(s); };
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMSSQL));
    OutputLog out;
    c->RegisterListener(&out);
    c->SetServerName(QStringLiteral("db1"));
    c->SetUserName(QStringLiteral("sa"));
    c->SetPassword(QString::fromLatin1(kSecret));
    c->Connect();
    c->PerformSQL(QStringLiteral("CUSTOM"), QStringLiteral("PRINT 'x'"));
    ASSERT_FALSE(seen.isEmpty());
    ASSERT_FALSE(out.Lines.isEmpty());
    const QStringList shown = out.Lines + seen + c->GetConnectionInfo().Lines() + QStringList{c->GetServerVersion()};
    for (const QString& s : shown) EXPECT_FALSE(s.contains(QLatin1String("s3cr"))) << s.toStdString();
    c->UnregisterListener(&out);
}

}  // namespace
