// A plug-in that knows the NexusDB module only by its interface header, as the program's other
// plug-ins do: it answers the version of a schema through IKLR_NXDBSchema, -1 for a schema of
// another module.
#include "uKLR_NXDBInterfaces.h"

KLR_PLUGIN_EXPORT int NXProbeVersionOf(IKLR_Schema* schema) {
    IKLR_NXDBSchema* nx = Supports<IKLR_NXDBSchema>(schema);
    return nx ? int(nx->GetVersion()) : -1;
}
