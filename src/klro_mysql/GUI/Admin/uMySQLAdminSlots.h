// The MySQL module's admin slots: what opens its administration windows from the node actions'
// data module (dmMySQL.h) and the navigator's "Maintenance" nodes, above the windows and the
// statements they run.
#pragma once

class TAvailableDatabase;
class TMySQLNodeActions;

// The quick backup of the database: its stored project (the last of the backup projects with the
// database's name, server identifier and type), else a new one, in the quick backup dialog; on OK
// the backup window runs a copy of it
void BackupDatabase(TAvailableDatabase* database);

// Fills the data module's slots of the backup window of a project, the quick backup and the
// navigator's "Maintenance" nodes (table analysis, table check and backup of the current
// session's database)
void MY_InstallMaintenanceSlots(TMySQLNodeActions* dm);
