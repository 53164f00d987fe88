// Session numbers come from one process-wide counter that starts at 1 and never reuses a number
#include <memory>

#include <gtest/gtest.h>

#include "KlrFakeConnectivity.h"

// Expects the literal numbers 1 to 4, so no other session may be created earlier in the same
// process.
TEST(SessionNumbers, CountFromOneAndAreNeverReused) {
    ConnectivityFactory()->RegisterInProcess(klrfake::FakeEntryPoints<ctMSSQL>());
    ConnectivityFactory()->RegisterInProcess(klrfake::FakeEntryPoints<ctInterBase>());
    std::unique_ptr<TKLR_Connection> mssql(KLR_GetConnection(ctMSSQL));
    mssql->SetServerName(QStringLiteral("db1"));
    mssql->SetDatabaseName(QStringLiteral("sales"));
    std::unique_ptr<TKLR_Connection> ib(KLR_GetConnection(ctInterBase));
    ib->SetServerName(QString());
    ib->SetDatabaseName(QStringLiteral("C:\\data\\EMP.GDB"));
    std::unique_ptr<TKLR_Connection> other(KLR_GetConnection(ctMSSQL));
    other->SetServerName(QStringLiteral("db2"));
    other->SetDatabaseName(QStringLiteral("hr"));

    auto s1 = std::make_unique<TKLR_Session>(mssql.get());
    auto s2 = std::make_unique<TKLR_Session>(ib.get());
    auto s3 = std::make_unique<TKLR_Session>(other.get());
    EXPECT_EQ(s1->GetSessionNumber(), 1);
    EXPECT_EQ(s2->GetSessionNumber(), 2);
    EXPECT_EQ(s3->GetSessionNumber(), 3);
    EXPECT_EQ(s1->GetSessionIdentifier(), QStringLiteral("db1:sales:1"));
    EXPECT_EQ(s2->GetSessionIdentifier(), QStringLiteral("local:EMP.GDB:2"));
    // The freed number 2 is not given out again: a new session on the same connection gets 4, and
    // its identifier ends in 4.
    s2.reset();
    auto s4 = std::make_unique<TKLR_Session>(ib.get());
    EXPECT_EQ(s4->GetSessionNumber(), 4);
    EXPECT_EQ(s4->GetSessionIdentifier(), QStringLiteral("local:EMP.GDB:4"));
    EXPECT_EQ(SessionManager()->GetSessionCount(), 3);
    // The list closes the gap although the numbers do not. After the second session is gone the
    // list holds s1, s3 and s4, so index 2 is the session with number 4.
    EXPECT_EQ(SessionManager()->GetSession(2), s4.get());
}
