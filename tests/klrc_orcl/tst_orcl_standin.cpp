// The Oracle library's ODBC mechanics on the test servers' SQLite and MariaDB data sources, which
// stand in for an Oracle server here (a changing statement opens the transaction by itself)
#include "KlrOdbcStandIn.h"
#include "uKLRC_Oracle.h"

namespace klrtest {

INSTANTIATE_TEST_SUITE_P(Oracle, KlrOdbcStandIn, ::testing::ValuesIn(StandInCases(KLR_OracleEntryPoints(), true)), StandInName);
INSTANTIATE_TEST_SUITE_P(Oracle, KlrOdbcStandInLink, ::testing::ValuesIn(StandInLinkCases(KLR_OracleEntryPoints(), true)), StandInName);

}  // namespace klrtest
