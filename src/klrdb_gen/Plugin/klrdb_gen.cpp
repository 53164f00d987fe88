// The generic schemas module's entry point: its initialisation registers the schema classes of
// its families with the schema factory
#include "uKLRO_ADO.h"
#include "uKLRO_ODBC.h"
#include "uKLR_Interface.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() {
    KLR_RegisterODBCSchema();
    KLR_RegisterADOSchema();
}
