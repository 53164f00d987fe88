// The NexusDB library's ODBC mechanics on the test servers' SQLite and MariaDB data sources,
// which stand in for a NexusDB server here (transactions started by the caller)
#include "KlrOdbcStandIn.h"
#include "uKLRC_NexusDB.h"

namespace klrtest {

INSTANTIATE_TEST_SUITE_P(NexusDB, KlrOdbcStandIn, ::testing::ValuesIn(StandInCases(KLR_NexusDBEntryPoints(), false)), StandInName);
INSTANTIATE_TEST_SUITE_P(NexusDB, KlrOdbcStandInLink, ::testing::ValuesIn(StandInLinkCases(KLR_NexusDBEntryPoints(), false)), StandInName);

}  // namespace klrtest
