// The SQL Server module's admin slots: what opens the module's windows from the node actions'
// data module (uMSSQLNodeActions.h), above the windows. Filled here: "Options..." (the database's
// development options). The slots of the windows still to come stay empty, and their actions
// hidden, until those windows are put in here: the login manager, the linked server manager,
// the server log, the processes and the two lock pages of the management nodes, "Create New
// Database..." and the navigator's "Table Fragmentation" and "Space Usage". Main thread only.
#pragma once

namespace klrms {

class TMSSQLNodeActions;

// Fills the data module's slots of the module's windows
void MS_InstallAdminSlots(TMSSQLNodeActions* dm);

}  // namespace klrms
