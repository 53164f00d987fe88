/*
 * Supplies the family's administration templates with this module's types: one struct of aliases
 * parameterises both the quick backup and the filling of the slot table.
 */
#include "uFBAdminSlots.h"

#include "fFBDatabaseDialogs.h"
#include "fFBDatabaseStatistics.h"
#include "fFBProcessBackup.h"
#include "fFBServerWindows.h"
#include "uFBRegistration.h"
#include "uIBFAdminSlots.h"

namespace {

// Used only as a template argument, never as an object. The alias names are what the templates
// look up, so renaming one breaks the build.
struct TFBAdminWindows {
    using Registration = klrfb::TDatabaseRegistration;
    using Server = TFBServerRegistration;
    using ProcessBackup = TfrmFBProcessBackup;
    using ServerLog = TfrmFBServerLog;
    using UserManagement = TfrmFBUserManagement;
    using DBProperties = TfrmFBDBProperties;
    using DatabaseStatistics = TfrmFBDatabaseStatistics;
    using DBValidation = TfrmFBDBValidation;
    using ShutdownDatabase = TfrmFBShutdownDatabase;
};

}  // namespace

void BackupDatabase(klrfb::TDatabaseRegistration* database) { IBFBackupDatabase<TFBAdminWindows>(database); }

void FBInstallAdminSlots(TFBNodeActions::TSlots& table) { IBFInstallAdminSlots<TFBAdminWindows>(table); }
