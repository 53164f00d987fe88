// What opens the administration windows: the data module's slots of the backup and restore
// runs, statistics, properties, validation, shutdown, sweep and restart, the server's users and
// its log, and the quick backup of a registered database. It stands above the windows it opens;
// the runs and actions they share stand below them (uIBManagement).
// Main thread only.
#pragma once

#include "uIBNodeActions.h"

class TDatabaseRegistration;

// Quick backup: the last backup project of the database (by file name, server identifier and
// type), the quick backup dialog, and the backup window for the project it answers
void BackupDatabase(TDatabaseRegistration* database);

// Fills the slots of the administration windows (the data module shows their actions after) and
// lets a service that is to prompt for its login ask the user
void IBInstallAdminSlots(TIBNodeActions::TSlots& table);
