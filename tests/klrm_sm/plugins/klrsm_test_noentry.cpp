// A stand-in plug-in without entry points of its own: it links klrm_sm.so, whose own
// initialisation a lookup through the file's handle would find.
#include "uSchemaMigratorFactory.h"

__attribute__((visibility("default"))) int SmTestNoEntry() { return int(SchemaMigratorFactory().PackageHandles.size()); }
