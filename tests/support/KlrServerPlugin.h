// A server library's plug-in file (klrc_orcl.so, klrc_nxdb.so) through the connectivity factory,
// as the program loads it from build/bin: every access object of its type; on this machine's
// driver manager, where the server's driver is not installed, connecting names the missing
// driver at once; and the replay library still stands in for the server in tests. A test
// program instantiates the suite inside namespace klrtest, e.g.
//     INSTANTIATE_TEST_SUITE_P(Oracle, KlrServerPlugin,
//                              ::testing::Values(ServerPluginCase{ctOracle, "klrc_orcl.so", "Oracle 19 ODBC driver"}));
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <QtCore/QElapsedTimer>

#include "KlrQStringPrint.h"
#include "KlrReplay.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBEvents.h"
#include "uKLR_Statement.h"

namespace klrtest {

struct ServerPluginCase {
    TKLR_ConnectionType Type;
    const char* File;
    const char* DefaultDriver;
};

inline void PrintTo(const ServerPluginCase& c, std::ostream* os) { *os << c.File; }

class KlrServerPlugin : public ::testing::TestWithParam<ServerPluginCase> {
protected:
    void SetUp() override { ConnectivityFactory()->ResetSlot(GetParam().Type); }
    void TearDown() override { ConnectivityFactory()->ResetSlot(GetParam().Type); }
};

TEST_P(KlrServerPlugin, LoadsByNameAndServesEveryAccessObjectOfItsType) {
    auto* f = ConnectivityFactory();
    EXPECT_EQ(f->GetLibraryFile(GetParam().Type), QString::fromLatin1(GetParam().File));
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(GetParam().Type));
    EXPECT_TRUE(f->IsLoaded(GetParam().Type));
    EXPECT_EQ(c->GetConnectionType(), GetParam().Type);
    EXPECT_FALSE(c->GetConnected());
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c.get()));
    std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(c.get()));
    std::unique_ptr<TKLR_Script> script(KLR_GetScript(c.get()));
    EXPECT_TRUE(t && s && cur && d && script);
    std::unique_ptr<TKLR_SQLMonitor> m(KLR_GetSQLMonitor(GetParam().Type));
    EXPECT_TRUE(m);
    // no procedure runner: refused with a clear error, not a crash
    EXPECT_THROW(KLR_GetStoredProcedure(c.get()), Exception);
    c.reset();
    EXPECT_EQ(s->GetConnection(), nullptr);
}

TEST_P(KlrServerPlugin, WithoutTheDriverConnectingSaysWhichIsMissingAtOnce) {
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(GetParam().Type));
    c->SetServerName(QStringLiteral("db1"));
    c->SetUserName(QStringLiteral("scott"));
    c->SetPassword(QStringLiteral("Tiger-Secret-9"));
    QElapsedTimer timer;
    timer.start();
    for (const QString& driver : {QString::fromLatin1(GetParam().DefaultDriver), QStringLiteral("Keldara Driver That Is Not There")}) {
        if (driver != QLatin1String(GetParam().DefaultDriver)) c->GetParams().SetValue(QStringLiteral("ODBC_DRIVER"), driver);
        try {
            c->Connect();
            FAIL() << "connected through a driver that is not installed";
        } catch (const EKLR_DatabaseException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("The ODBC driver '%1' is not installed; install it or name another in "
                                                  "the registration's options")
                                       .arg(driver));
        }
        EXPECT_FALSE(c->GetConnected());
    }
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST_P(KlrServerPlugin, TheReplayStillStandsInForTheServer) {
    auto replay = klrreplay::KReplay::Install(GetParam().Type);
    replay->SetServerVersion(QStringLiteral("10.2.0.4.0"));
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(GetParam().Type));
    c->SetDatabaseName(QStringLiteral("KLR_SERVER_CONNECTION"));
    c->Connect();
    EXPECT_EQ(c->GetServerVersion(), QStringLiteral("10.2.0.4.0"));
    EXPECT_EQ(replay->CallLines(), QStringList{QStringLiteral("connect: KLR_SERVER_CONNECTION")});
    EXPECT_FALSE(ConnectivityFactory()->GetLibraryFile(GetParam().Type).isEmpty());
}

}  // namespace klrtest
