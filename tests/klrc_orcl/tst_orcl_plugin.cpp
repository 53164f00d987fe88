// The plug-in file klrc_orcl.so through the connectivity factory, as the program loads it; on this
// machine's driver manager, where no Oracle driver is installed, connecting names the driver
// missing; and the replay library still stands in for Oracle in tests.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>

#include "KlrQStringPrint.h"
#include "KlrReplay.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBEvents.h"
#include "uKLR_Statement.h"

namespace {

TEST(OraclePlugin, LoadsByNameAndServesEveryAccessObjectOfItsType) {
    auto* f = ConnectivityFactory();
    f->ResetSlot(ctOracle);
    EXPECT_EQ(f->GetLibraryFile(ctOracle), QStringLiteral("klrc_orcl.so"));
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctOracle));
    EXPECT_TRUE(f->IsLoaded(ctOracle));
    EXPECT_EQ(c->GetConnectionType(), ctOracle);
    EXPECT_FALSE(c->GetConnected());
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c.get()));
    std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(c.get()));
    std::unique_ptr<TKLR_Script> script(KLR_GetScript(c.get()));
    EXPECT_TRUE(t && s && cur && d && script);
    std::unique_ptr<TKLR_SQLMonitor> m(KLR_GetSQLMonitor(ctOracle));
    EXPECT_TRUE(m);
    c.reset();
    EXPECT_EQ(s->GetConnection(), nullptr);
}

TEST(OraclePlugin, WithoutTheDriverConnectingSaysWhichIsMissingAtOnce) {
    auto* f = ConnectivityFactory();
    f->ResetSlot(ctOracle);
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctOracle));
    c->SetServerName(QStringLiteral("ORCL"));
    c->SetUserName(QStringLiteral("scott"));
    c->SetPassword(QStringLiteral("Tiger-Secret-9"));
    c->GetParams().Add(QStringLiteral("ODBC_DRIVER=Keldara Test Driver That Is Not There"));
    QElapsedTimer timer;
    timer.start();
    try {
        c->Connect();
        FAIL() << "connected through a driver that is not installed";
    } catch (const EKLR_DatabaseException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The ODBC driver 'Keldara Test Driver That Is Not There' is not installed; "
                                              "install it or name another in the registration's options"));
    }
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(c->GetConnected());
}

TEST(OraclePlugin, TheReplayStillStandsInForOracle) {
    auto replay = klrreplay::KReplay::Install(ctOracle);
    replay->SetServerVersion(QStringLiteral("10.2.0.4.0"));
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctOracle));
    c->Connect();
    EXPECT_EQ(c->GetServerVersion(), QStringLiteral("10.2.0.4.0"));
    EXPECT_EQ(replay->CallLines(), QStringList{QStringLiteral("connect")});
    c.reset();
    ConnectivityFactory()->ResetSlot(ctOracle);
}

}  // namespace
