// The administration of the family's databases and servers through the service components: how a
// service is prepared from a registration, the backup and restore runs built from projects, the
// read loops that the windows run on the main thread, and the actions that need no window (sweep,
// restart). The administration windows stand on it; what opens them (the data module's slots and
// the quick backup) is uIBAdminSlots, above them.
//
// Services are made through IBNewService (uIBServices.h), so that tests can put recording
// stand-ins in their place (IBSetServiceMaker). Read loops run on the main thread, each read
// waiting at most the service's ReadTimeout, processing pending events between reads; a loop ends
// only at the end the service reports (Eof), a read error being the run's error.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include "uIBFAdminTarget.h"
#include "uIBServices.h"
#include "uIBX_Services.h"
#include "uKLR_Exceptions.h"

class QObject;
class TIBBackupProject;
class TKLR_DatabaseSession;
class TKLR_ServerRegistration;
class TRestoreProject;

// A run the user stopped: the windows end it as a failure with this message
KLR_EXCEPTION_CLASS(EIBRunCancelled, Exception);
// "Cancelled by the user."
extern const QString cIBCancelledText;

// ---------------------------------------------------------------------------------------------
// Preparing services
// Server name (emptied for a local protocol), protocol converted by ConvertProtocolToIBX, the
// login prompt, and the parameters cleared and given "user_name=" and "password="
void IBPrepareService(TIBCustomService& service, const TIBServiceLogin& login);
// The registered database's host, its server's "PROTOCOL" (2 when missing), user and password
TIBServiceLogin IBDatabaseServiceLogin(const TIBFDatabaseTarget& database);
// The same, but "PROTOCOL" read as an integer without a default: an empty or non-numeric value
// raises EConvertError
TIBServiceLogin IBDatabaseServiceLoginStrict(const TIBFDatabaseTarget& database);
// The server's host, "PROTOCOL" (2 when missing), user and password
TIBServiceLogin IBServerServiceLogin(TKLR_ServerRegistration* server);
// The server's login where no password was kept (nor a SYSDBA password): the login dialog with
// the registration's user, the login tried on the server's security service while it is open,
// and kept for the session in memory. True when there is a login to use, false when cancelled.
bool IBEnsureServerLogin(TKLR_ServerRegistration* server);
// A protocol combo's position (0 "(local)" .. 3 "Novell SPX") for a registration's "PROTOCOL"
// number (2 outside 0 to 3)
int IBProtocolIndex(int protocol);

// The same for a module's registrations
template <IBFDatabaseRegistration R>
TIBServiceLogin IBDatabaseServiceLogin(R* database) {
    return IBDatabaseServiceLogin(IBFDatabaseTargetOf(database));
}
template <IBFDatabaseRegistration R>
TIBServiceLogin IBDatabaseServiceLoginStrict(R* database) {
    return IBDatabaseServiceLoginStrict(IBFDatabaseTargetOf(database));
}

// ---------------------------------------------------------------------------------------------
// Backup and restore runs
// The backup project's settings copied into the service: backup files ("name=bytes" in project
// order; a file of size 0 as "name" alone, since the server refuses a length of 0), server and protocol, database, login, options and verbose output
void IBBuildBackupRun(const TIBBackupProject& project, TIBBackupService& service);
// The restore project's settings copied into the service: backup files, database files (the
// primary one with the first secondary file's length), options, page size (none when empty: the
// server keeps the backup's own, as gbak does without -p), server, protocol, login and verbose
// output. A page size that is no number raises EConvertError.
void IBBuildRestoreRun(const TRestoreProject& project, TIBRestoreService& service);
// The page size a backup file's header records (the database record's page size, after the
// backup's own record); 0 when the file cannot be read here (a server's path on another machine)
// or its header is not one this reads
int IBBackupFilePageSize(const QString& backupFile);
// The question to ask before a restore that makes smaller pages than the backup's own (the
// service's page size below the one the first backup file records); empty when there is none
QString IBRestorePageSizeQuestion(const TIBRestoreService& service, const QString& backupFile);

// Where a run with its output to a file writes it: beside the file the run makes (the first
// backup file, or the restored database), with ".log" added, when that is an absolute name in a
// folder of this machine; otherwise the program's temporary folder, with the name's last part.
// Empty for an empty name.
QString IBRunOutputFileName(const QString& madeFile);

// ---------------------------------------------------------------------------------------------
// Read loops on the main thread
// Asked between reads: true ends the loop with EIBRunCancelled, after the server's work was
// ended (CancelServerWork); when that stop fails, its message follows the cancel text
using TIBCancelCheck = std::function<bool()>;
// Every line up to the service's end, each handed to `line`; events processed between reads.
// `alive` going null (its window was destroyed) ends the loop with EIBRunCancelled as well.
void IBReadLines(TIBControlAndQueryService& service, const std::function<void(const QString&)>& line,
                 const TIBCancelCheck& cancelled, const QPointer<QObject>& alive);
// Every chunk up to the end, joined
QString IBReadChunks(TIBControlAndQueryService& service, const TIBCancelCheck& cancelled,
                     const QPointer<QObject>& alive);
// Polls until the service no longer runs, processing events; sleeps `sleepMs` between polls.
// The service's error is raised. With `alive` given, its going null (the window that waits, and
// may own the service, was destroyed meanwhile) ends the wait with EIBRunCancelled before the
// service is touched again.
void IBWaitWhileRunning(TIBControlService& service, int sleepMs, const QPointer<QObject>& alive = {});

// ---------------------------------------------------------------------------------------------
// Actions of the database and server nodes
// Asks, sweeps and waits until the server's sweep has ended, then shows its error or
// "Database sweep completed!"
void SweepDatabase(const TIBFDatabaseTarget& database);
void SweepDatabase(TKLR_DatabaseSession* session);
// Brings the database online and shows "The database has been restarted and is ready for
// public use."; the failure of the operation is shown as an error
void BringDatabaseOnline(const TIBFDatabaseTarget& database);
// The same for a module's registrations; nothing for nil
template <IBFDatabaseRegistration R>
void SweepDatabase(R* database) {
    if (database) SweepDatabase(IBFDatabaseTargetOf(database));
}
template <IBFDatabaseRegistration R>
void BringDatabaseOnline(R* database) {
    if (database) BringDatabaseOnline(IBFDatabaseTargetOf(database));
}

// The default file name of a saved server log: "yyyymmdd", the host and ".log". The host is
// made safe for a file name first: every character but letters, digits, "-", "_" and "." becomes
// "_" ("127.0.0.1/3050" gives "127.0.0.1_3050"), and leading dots go.
QString IBServerLogFileName(const QString& host, const QDate& date);
