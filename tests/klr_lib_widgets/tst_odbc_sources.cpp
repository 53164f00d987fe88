// The machine's ODBC data sources, with the test servers' data sources installed.
#include <gtest/gtest.h>

#include "KlrTestSupport.h"
#include "uServerList.h"

// Checks the list of ODBC data sources against a configured test source, and the administrator
// launch where none is installed.
TEST(OdbcDataSources, ListsTheTestSqliteDataSource) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
    const QString dsn = klrtest::Env("KLR_TEST_ODBC_SQLITE_DSN");
    QStringList list{QStringLiteral("left over")};
    GetODBCDataSources(list);
    EXPECT_TRUE(list.contains(dsn)) << list.join(", ").toStdString();
    EXPECT_FALSE(list.contains("left over")) << "the list is cleared first";
    // removeDuplicates returns how many entries it removed, so 0 means no name was listed twice.
    EXPECT_EQ(list.removeDuplicates(), 0);
}

TEST(OdbcDataSources, AdministratorLaunchReturnsAtOnceWithoutOne) {
    // Skipped where one exists.
    if (!KLR_ODBCAdministratorProgram().isEmpty()) GTEST_SKIP() << "an administrator is installed here";
    EXPECT_FALSE(ShowODBCControlPanelDialog());
}
