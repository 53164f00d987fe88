// What opens the Firebird administration windows: the quick backup of a registered database and
// the data module's slots (the family's uIBFAdminSlots.h with the module's windows). Main thread
// only.
#pragma once

#include "uFBNodeActions.h"

namespace klrfb {
class TDatabaseRegistration;
}

// Quick backup: the last backup project of the database, the quick backup dialog, and the
// backup window for the project it answers
void BackupDatabase(klrfb::TDatabaseRegistration* database);

// Fills the slots of the administration windows and lets a service that is to prompt for its
// login ask the user
void FBInstallAdminSlots(TFBNodeActions::TSlots& table);
