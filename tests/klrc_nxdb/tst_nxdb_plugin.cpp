// The plug-in file klrc_nxdb.so as the program loads it (the suite of KlrServerPlugin.h)
#include "KlrServerPlugin.h"

namespace klrtest {

INSTANTIATE_TEST_SUITE_P(NexusDB, KlrServerPlugin, ::testing::Values(ServerPluginCase{ctNexusDB, "klrc_nxdb.so", "NexusDB V4 ODBC Driver"}));

}  // namespace klrtest
