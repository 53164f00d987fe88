// The plug-in file klrc_orcl.so as the program loads it (the suite of KlrServerPlugin.h)
#include "KlrServerPlugin.h"

namespace klrtest {

INSTANTIATE_TEST_SUITE_P(Oracle, KlrServerPlugin, ::testing::Values(ServerPluginCase{ctOracle, "klrc_orcl.so", "Oracle 19 ODBC driver"}));

}  // namespace klrtest
