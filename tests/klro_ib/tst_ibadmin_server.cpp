// The administration windows on the Firebird 3 test server, each on scratch databases of its
// own: backup to two files and restore (new and replace), failures, the server gone mid-backup
// (a relay that cuts both ends), cancel ending the server's work, statistics for each option,
// properties, forced shutdown and restart, sweep, validation, server users and the server log.
#include "IBServicesSupport.h"
#include "KlrIBFamilyAdminServer.h"
#include "fIBDBProperties.h"
#include "fIBDBValidation.h"
#include "fIBDatabaseStatistics.h"
#include "fIBProcessBackup.h"
#include "fIBServerLog.h"
#include "fIBShutdownDatabase.h"
#include "fIBUserManagement.h"

KLR_FB_TEST_PROGRAM();

namespace {

struct TIBAdminModule {
    using RegistrationTest = ibreg::RegistrationTest;
    using Server = TIBServerRegistration;
    using Registration = TDatabaseRegistration;
    using BackupProject = TIBBackupProject;
    using ProcessBackup = TfrmIBProcessBackup;
    using DatabaseStatistics = TfrmIBDatabaseStatistics;
    using DBProperties = TfrmIBDBProperties;
    using ShutdownDatabase = TfrmIBShutdownDatabase;
    using DBValidation = TfrmIBDBValidation;
    using UserManagement = TfrmIBUserManagement;
    using ServerLog = TfrmIBServerLog;
    static constexpr TKLR_ConnectionType ConnectionType = ctInterBase;
    static constexpr const char* ScratchPrefix = "ibadm";
};

class IBAdminServer : public klrtest::TFamilyAdminServerTest<TIBAdminModule> {};

}  // namespace

TEST_F(IBAdminServer, BackupToTwoFilesThenRestoreNewAndReplace) { BackupToTwoFilesThenRestoreNewAndReplace(); }
TEST_F(IBAdminServer, NoOutputFinishesAndFailuresEndInErrorLines) { NoOutputFinishesAndFailuresEndInErrorLines(); }
TEST_F(IBAdminServer, TheServerGoneMidBackupEndsInAnError) { TheServerGoneMidBackupEndsInAnError(); }
TEST_F(IBAdminServer, CancelEndsTheServersWorkNotOnlyTheReading) { CancelEndsTheServersWorkNotOnlyTheReading(); }
TEST_F(IBAdminServer, CancelThroughAnotherProgramsRelayEndsNothingAndSaysTheServerGoesOn) { CancelThroughAnotherProgramsRelayEndsNothingAndSaysTheServerGoesOn(); }
TEST_F(IBAdminServer, CancelServerWorkOnADirectConnectionEndsTheServiceAttachment) { CancelServerWorkOnADirectConnectionEndsTheServiceAttachment(); }
TEST_F(IBAdminServer, StatisticsForEachOptionGiveTextOrTheServersError) { StatisticsForEachOptionGiveTextOrTheServersError(); }
TEST_F(IBAdminServer, PropertiesReadOnlyKeepsReadOnlyAcrossADialectChange) { PropertiesReadOnlyKeepsReadOnlyAcrossADialectChange(); }
TEST_F(IBAdminServer, OkWithoutAChangeRunsNoServiceAndDisconnects) { OkWithoutAChangeRunsNoServiceAndDisconnects(); }
TEST_F(IBAdminServer, ForcedShutdownRefusesAttachmentsAndRestartAdmitsThem) { ForcedShutdownRefusesAttachmentsAndRestartAdmitsThem(); }
TEST_F(IBAdminServer, SweepWaitsUntilTheServerHasSwept) { SweepWaitsUntilTheServerHasSwept(); }
TEST_F(IBAdminServer, ValidationOfACleanDatabaseAndWithAnotherAttachment) { ValidationOfACleanDatabaseAndWithAnotherAttachment(); }
TEST_F(IBAdminServer, UsersAddLoginModifyChangePasswordAndDelete) { UsersAddLoginModifyChangePasswordAndDelete(); }
TEST_F(IBAdminServer, TheServerLogIsShownToItsEnd) { TheServerLogIsShownToItsEnd(); }
TEST_F(IBAdminServer, CancelOfARestoreSaysThatTheServerGoesOn) { CancelOfARestoreSaysThatTheServerGoesOn(); }
