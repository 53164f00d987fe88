// The password of an MS SQL Server connection never shows: not in a failing connect's message
// (through the driver manager and the installed SQL Server driver), not in server output, not in
// what the SQL monitor reports, not in the connection's information.
#include <algorithm>

#include "MSSQLTestSupport.h"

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
    }
    if (states.contains(QLatin1String("IM002"))) GTEST_SKIP() << "no SQL Server ODBC driver installed";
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
