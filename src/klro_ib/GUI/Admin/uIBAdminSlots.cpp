#include "uIBAdminSlots.h"

#include "fIBDBProperties.h"
#include "fIBDBValidation.h"
#include "fIBDatabaseStatistics.h"
#include "fIBProcessBackup.h"
#include "fIBServerLog.h"
#include "fIBShutdownDatabase.h"
#include "fIBUserManagement.h"
#include "uIBDatabaseRegistration.h"
#include "uIBFAdminSlots.h"
#include "uIBServerRegistration.h"

namespace {

struct TIBAdminWindows {
    using Registration = TDatabaseRegistration;
    using Server = TIBServerRegistration;
    using ProcessBackup = TfrmIBProcessBackup;
    using ServerLog = TfrmIBServerLog;
    using UserManagement = TfrmIBUserManagement;
    using DBProperties = TfrmIBDBProperties;
    using DatabaseStatistics = TfrmIBDatabaseStatistics;
    using DBValidation = TfrmIBDBValidation;
    using ShutdownDatabase = TfrmIBShutdownDatabase;
};

}  // namespace

void BackupDatabase(TDatabaseRegistration* database) { IBFBackupDatabase<TIBAdminWindows>(database); }

void IBInstallAdminSlots(TIBNodeActions::TSlots& table) { IBFInstallAdminSlots<TIBAdminWindows>(table); }
