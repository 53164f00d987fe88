// The InterBase service components: backup, restore, validation, statistics, database
// properties, server users, the server log and the server's own properties, over the services
// API of the Firebird client library (libfbclient). The InterBase module (and later the
// Firebird module) reaches a server's services only through these classes.
//
// Use: set ServerName (empty for a local server), Protocol, LoginPrompt and Params
// ("user_name=..." and "password=..." lines) and, where the service has one, the database;
// Attach (or SetActive(true)); start the service; read its output with GetNextLine or
// GetNextChunk until Eof(), or, after an action that has no output of interest, poll
// GetIsServiceRunning until it answers false; Detach (or let the object go).
//
// Every read waits at most ReadTimeout seconds (about one by default) for the server, so a
// window that processes its events between reads stays responsive. These classes never process
// events themselves, and they belong to the thread that uses them (one call at a time).
//
// Failures raise EIBError with the server's lines as the client library words them: callers
// look for "not defined" (no such user name and password) and "SERVICES API" in its message.
// A service that fails on the server raises from ServiceStart or from a later read (or
// GetIsServiceRunning), whichever comes first after the server noticed; either way the service
// is free for the next start afterwards, and Eof() is true.
// Bad input (no database, no backup file, a length that does not fit, an unknown parameter) is
// refused before anything reaches the server. A failed attach leaves no handle behind.
//
// Secrets: the password of Params travels only in the attach block sent to the server (and in
// the database attachments of CancelServerWork and of the mark taken before a start). It is
// never part of an error text, and nothing here logs or prints.
//
// Stopping: detaching from a running service only ends the reading; the server goes on with the
// work (a backup keeps writing its file). CancelServerWork ends the work itself.
//
// The operations a window calls are virtual, so that tests can put a recording stand-in in
// the place of a component.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>

#include "uKLR_Exceptions.h"
#include "uKLR_StringList.h"

// A failure of a service call: the message joins the lines of the status vector with line
// feeds; GdsCode is the first error code (0 for errors found before the server was asked)
class EIBError : public Exception {
public:
    EIBError() = default;
    explicit EIBError(const QString& message) : Exception(message) {}
    Exception* Clone() const override { return new EIBError(*this); }
    [[noreturn]] void Raise() const override { throw *this; }

    long GdsCode = 0;
    QStringList Lines;
};

// The components' constants live in namespace IBX (IBX::TCP, IBX::Replace, ...), so that their
// short names stay out of the way of everything else that includes this header.
namespace IBX {
// How a service reaches its server (the values the InterBase registration converts to)
enum TProtocol { TCP = 0, SPX = 1, NamedPipe = 2, Local = 3 };
}  // namespace IBX

// A registration's protocol number (0 local, 1 NetBEUI, 2 TCP/IP, 3 Novell SPX) as the
// service components' protocol: 1 gives NamedPipe, 2 TCP, 3 SPX, every other number Local
int ConvertProtocolToIBX(int protocol);

// Asked for user name and password when a service attaches with LoginPrompt on. `userName`
// comes filled with the user of Params; answer false to cancel the attach.
using TIBServiceLoginHandler = std::function<bool(const QString& serverName, QString& userName, QString& password)>;
// Installs the handler that every service with LoginPrompt on asks (the InterBase module
// installs its login dialog here); answers the one it replaces. An empty handler removes it.
TIBServiceLoginHandler IBX_SetServiceLoginHandler(TIBServiceLoginHandler handler);

// ---------------------------------------------------------------------------------------------
// The connection to a server's services manager
class TIBCustomService {
public:
    TIBCustomService() = default;
    TIBCustomService(const TIBCustomService&) = delete;
    TIBCustomService& operator=(const TIBCustomService&) = delete;
    virtual ~TIBCustomService();

    // Connection settings; changing one while attached raises
    QString GetServerName() const { return m_serverName; }
    void SetServerName(const QString& name);  // "host" or "host/port"; empty for a local server
    int GetProtocol() const { return m_protocol; }
    void SetProtocol(int protocol);           // IBX::TProtocol
    bool GetLoginPrompt() const { return m_loginPrompt; }
    void SetLoginPrompt(bool on) { m_loginPrompt = on; }
    // "user_name=", "password=" and "sql_role_name=" lines; other names are refused at attach
    KStringList& Params() { return m_params; }
    const KStringList& Params() const { return m_params; }

    // TCP/IP attaches "ServerName:service_mgr"; Local attaches "service_mgr", which the client
    // library serves with its in-process engine (for files that no server holds open); SPX and
    // named pipes are refused.
    // With LoginPrompt on, the installed login handler is asked first and its answers replace
    // the user name and password of Params; without a handler Params are used as they stand.
    // Attaching an attached service does nothing.
    virtual void Attach();
    // Never raises: the handle is let go even when the server no longer answers
    virtual void Detach();
    bool GetActive() const { return m_handle != 0; }
    void SetActive(bool on) { on ? Attach() : Detach(); }

    // The longest single wait of a read for the server, in seconds (at least 1)
    int GetReadTimeout() const { return m_readTimeout; }
    void SetReadTimeout(int seconds) { m_readTimeout = seconds < 1 ? 1 : seconds; }

    // The attach name the settings give ("host/port:service_mgr"); raises for SPX and named pipes
    QString ServiceManagerName() const;
    // The local TCP ports of the connection the last attach opened (empty for a local service,
    // or where the system does not tell)
    const QList<int>& AttachPorts() const { return m_attachPorts; }

protected:
    void CheckActive() const;
    void CheckInactive() const;
    // One isc_service_query: `send` items (the read timeout is added by callers that want it),
    // `request` items; answers the raw result buffer. Raises on failure.
    QByteArray Query(const QByteArray& send, const QByteArray& request, int bufferSize);
    uint32_t m_handle = 0;
    QList<int> m_attachPorts;

private:
    QString m_serverName;
    int m_protocol = IBX::Local;
    bool m_loginPrompt = false;
    int m_readTimeout = 1;
    KStringList m_params;
};

// ---------------------------------------------------------------------------------------------
// The server's own properties
struct TIBServiceVersionInfo {
    QString ServerVersion;         // "LI-V3.0.11.33637 Firebird 3.0"
    QString ServerImplementation;  // "Firebird/Linux/AMD/Intel/x64"
    int ServiceVersion = 0;
};

struct TIBDatabaseInfo {
    int NoOfAttachments = 0;
    int NoOfDatabases = 0;
    QStringList DbName;  // the databases that have attachments
};

class TIBServerProperties : public TIBCustomService {
public:
    void FetchVersionInfo();
    void FetchDatabaseInfo();
    const TIBServiceVersionInfo& VersionInfo() const { return m_version; }
    const TIBDatabaseInfo& DatabaseInfo() const { return m_dbInfo; }

private:
    TIBServiceVersionInfo m_version;
    TIBDatabaseInfo m_dbInfo;
};

// ---------------------------------------------------------------------------------------------
// A service that is started with an action block and runs on the server
class TIBControlService : public TIBCustomService {
public:
    // Builds the action block of the service's settings (raising on bad input before anything
    // is sent) and starts it. While the last service of this attachment still has output left
    // the server refuses ("busy") and that service stays as it was.
    virtual void ServiceStart();

    // True while the started service has output left or still works. The server keeps a service
    // running until its output has been read, so this reads (and keeps, for GetNextLine and
    // GetNextChunk) what output there is, waiting at most ReadTimeout. A service that failed
    // raises its error here.
    virtual bool GetIsServiceRunning();
    // True once the output of the last started service has been read to its end
    bool Eof() const { return m_eof; }

    // Ends the work of the started service on the server, not only its reading, then detaches.
    // The server runs a service's work on an attachment of its own to the database the service
    // works on (WorkDatabase); that attachment is ended through MON$ATTACHMENTS from a short
    // attachment of the same login, and only when it is provably this service's own: one of
    // this login, with no client process, that appeared after the mark ServiceStart took (the
    // newest attachment of the database just before the start), and that came over the service's
    // own connection (over TCP/IP its address ends with a local port of AttachPorts; on the local
    // protocol the in-process engine of this program runs it, no server between). When no
    // attachment or more than one answers that (a relay, tunnel or router in between; no mark;
    // another such service of this program at the same time), nothing is ended: the reading
    // stops, and EIBError says "The server goes on with the backup; it cannot be stopped from
    // here." (restore, validation, statistics in the same words). So too when the database cannot
    // be attached (a restore keeps its new database shut down for all other attachments) or the
    // login may not end attachments. Once ended, the output left is read and dropped for at most
    // `seconds`; an attachment of its own still there is ended once more; a service still running
    // then raises. Without a work database or a work it ends (the log, user actions, database
    // properties) it only detaches. The service is detached in every case.
    virtual void CancelServerWork(int seconds = 10);
    // The database the service's work attaches to (empty when none)
    virtual QString WorkDatabase() const { return QString(); }

protected:
    // The complete action block of the service (action byte first)
    virtual QByteArray ServiceStartBlock() const = 0;
    // The work as the cancel's message names it ("backup"); empty for a service whose work
    // CancelServerWork never ends (no mark is taken before its start)
    virtual QString WorkName() const { return QString(); }
    // The newest attachment id of the work database, read on a short attachment of the service's
    // login just before the start; -1 when it cannot be read (no such database yet)
    qint64 ReadWorkMark() const;
    // Called after a successful start
    virtual void AfterStart() {}

    enum class Read { Line, Chunk, Users };
    // One read of output, at most ReadTimeout long; answers the bytes that came (none when the
    // wait ran out); sets Eof at the end of output. A failed service raises and sets Eof.
    QByteArray ReadOutput(Read kind);
    // Reads what a failed service still holds on the server, so the next start finds it free
    void DrainAfterError();
    QByteArray TimeoutItem() const;

    QByteArray m_pending;  // output read by GetIsServiceRunning and not handed out yet
    bool m_eof = true;
    qint64 m_workMark = -1;  // ReadWorkMark before the last start

private:
    // Ends the one attachment that is provably the service's own (see CancelServerWork);
    // answers how many answered the rule (only exactly one is ended)
    int EndOwnWorkAttachment();
    // Detaches and raises the message that the work goes on (with the server's lines of `reason`)
    [[noreturn]] void CannotStop(const EIBError* reason);
};

// A service whose output is read as text
class TIBControlAndQueryService : public TIBControlService {
public:
    // The next line of output without its line break. A null QString (isNull) when nothing came
    // within the wait or the output ended (then Eof()); an empty output line is an empty,
    // non-null QString.
    virtual QString GetNextLine();
    // The next piece of output as it came, line breaks included; null as for GetNextLine
    virtual QString GetNextChunk();
};

// A service on one database
class TIBDatabaseService : public TIBControlAndQueryService {
public:
    QString GetDatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& name) { m_databaseName = name; }
    QString WorkDatabase() const override { return m_databaseName; }

protected:
    QByteArray DatabaseNameItem() const;  // raises when no database is given
    QString m_databaseName;
};

// ---------------------------------------------------------------------------------------------
// The server's log, read in chunks
class TIBLogService : public TIBControlAndQueryService {
protected:
    QByteArray ServiceStartBlock() const override;
};

namespace IBX {
// Backup options, ordinals of the Options bit set
enum TBackupOption {
    IgnoreChecksums, IgnoreLimbo, MetadataOnly, NoGarbageCollection, OldMetadataDesc, NonTransportable,
    ConvertExtTables
};
// Restore options, ordinals of the Options bit set
enum TRestoreOption { DeactivateIndexes, NoShadow, NoValidityCheck, OneRelationAtATime, Replace, CreateNewDB, UseAllSpace };
// Validation options, ordinals of the Options bit set
enum TValidateOption {
    LimboTransactions, CheckDB, IgnoreChecksum, KillShadows, MendDB, SweepDB, ValidateDB, ValidateFull
};
// Statistics options, ordinals of the Options bit set
enum TStatOption { DataPages, DbLog, HeaderPages, IndexPages, SystemRelations };
// Shutdown modes of TIBConfigService::ShutdownDatabase
enum TShutdownMode { Forced = 0, DenyTransaction = 1, DenyAttachment = 2 };
// The state a shutdown leaves the database in: the server's own (the only one servers before
// Firebird 2 know; Firebird makes it multi-user maintenance), or one named (Firebird 2 and later)
enum TShutdownTarget { ShutdownServerDefault = 0, ShutdownMulti = 1, ShutdownSingle = 2, ShutdownFull = 3 };
}  // namespace IBX

// The bit of one option ordinal in an Options set
constexpr int IBX_Option(int ordinal) { return 1 << ordinal; }

// The client library's option bits of an Options set (every set bit beyond the known options
// is refused by raising EIBError)
uint32_t IBX_BackupOptionBits(int options);
uint32_t IBX_RestoreOptionBits(int options);
uint32_t IBX_ValidateOptionBits(int options);
uint32_t IBX_StatOptionBits(int options);

// A "name" or "name=number" line of a file list: the number after the last "=" (-1 without
// one). Raises when the number is not a whole number or does not fit the parameter block's
// signed 32-bit field; `what` names the list in the message.
struct TIBFileEntry {
    QString Name;
    int64_t Length = -1;
};
TIBFileEntry IBX_ParseFileEntry(const QString& line, const QString& what);

// A backup of DatabaseName into the files of BackupFile ("name" or "name=bytes"; every file
// but the last needs a length); output read by lines, one per step with Verbose
class TIBBackupService : public TIBDatabaseService {
public:
    KStringList& BackupFile() { return m_backupFile; }
    int GetOptions() const { return m_options; }
    void SetOptions(int options) { m_options = options; }
    bool GetVerbose() const { return m_verbose; }
    void SetVerbose(bool on) { m_verbose = on; }

protected:
    QByteArray ServiceStartBlock() const override;
    QString WorkName() const override { return QStringLiteral("backup"); }

private:
    KStringList m_backupFile;
    int m_options = 0;
    bool m_verbose = false;
};

// A restore of the files of BackupFile into the files of DatabaseName ("name" or
// "name=pages"); Options default to IBX::CreateNewDB
class TIBRestoreService : public TIBControlAndQueryService {
public:
    KStringList& BackupFile() { return m_backupFile; }
    KStringList& DatabaseName() { return m_databaseName; }
    int GetOptions() const { return m_options; }
    void SetOptions(int options) { m_options = options; }
    int GetPageSize() const { return m_pageSize; }
    void SetPageSize(int bytes) { m_pageSize = bytes; }  // 0: the backup's page size
    bool GetVerbose() const { return m_verbose; }
    void SetVerbose(bool on) { m_verbose = on; }
    // The first database file's name
    QString WorkDatabase() const override;

protected:
    QByteArray ServiceStartBlock() const override;
    QString WorkName() const override { return QStringLiteral("restore"); }

private:
    KStringList m_backupFile;
    KStringList m_databaseName;
    int m_options = IBX_Option(IBX::CreateNewDB);
    int m_pageSize = 0;
    bool m_verbose = false;
};

// Validation, repair and sweep of a database; findings read by lines
class TIBValidationService : public TIBDatabaseService {
public:
    int GetOptions() const { return m_options; }
    void SetOptions(int options) { m_options = options; }

protected:
    QByteArray ServiceStartBlock() const override;
    QString WorkName() const override { return QStringLiteral("validation"); }

private:
    int m_options = 0;
};

// The statistics text of a database, read in chunks
class TIBStatisticalService : public TIBDatabaseService {
public:
    int GetOptions() const { return m_options; }
    void SetOptions(int options) { m_options = options; }

protected:
    QByteArray ServiceStartBlock() const override;
    QString WorkName() const override { return QStringLiteral("statistics"); }

private:
    int m_options = 0;
};

// Database properties: each call starts one action on DatabaseName; poll GetIsServiceRunning
// until false to see it done (a refused change raises there)
class TIBConfigService : public TIBDatabaseService {
public:
    virtual void SetPageBuffers(int pages);
    virtual void SetDBSqlDialect(int dialect);
    virtual void SetSweepInterval(int transactions);
    virtual void SetAsyncMode(bool async);          // forced writes off (true) or on
    virtual void SetReadOnly(bool readOnly);
    // Firebird 3 answers the start of a shutdown only when it is done or has failed, so this
    // call itself may take up to `seconds` while attachments remain. `target` (IBX::TShutdownTarget)
    // other than the server's default asks for that state with the service's newer items
    virtual void ShutdownDatabase(int mode, int seconds, int target = 0);  // IBX::TShutdownMode
    virtual void BringDatabaseOnline();

protected:
    QByteArray ServiceStartBlock() const override { return m_action; }

private:
    void Start(const QByteArray& property);
    QByteArray m_action;
};

// Server users
namespace IBX {
enum TSecurityAction { ActionAddUser = 0, ActionDeleteUser = 1, ActionModifyUser = 2 };
}  // namespace IBX

struct TUserInfo {
    QString UserName;
    QString FirstName;
    QString MiddleName;
    QString LastName;
    int UserID = 0;
    int GroupID = 0;
};

// Adds, modifies, deletes and lists the users of the server's user manager. The password and
// the names are sent only when they were set since the last action.
class TIBSecurityService : public TIBControlAndQueryService {
public:
    int GetSecurityAction() const { return m_action; }
    void SetSecurityAction(int action);  // IBX::TSecurityAction
    QString GetUserName() const { return m_userName; }
    void SetUserName(const QString& name) { m_userName = name; }
    void SetPassword(const QString& password);
    void SetFirstName(const QString& name);
    void SetMiddleName(const QString& name);
    void SetLastName(const QString& name);

    // Each starts its action; poll GetIsServiceRunning until false to see it done
    virtual void AddUser();
    virtual void ModifyUser();
    virtual void DeleteUser();
    // Reads the whole user list (waiting for the server as long as it takes)
    virtual void DisplayUsers();
    virtual int GetUserInfoCount() const { return int(m_users.size()); }
    virtual const TUserInfo& GetUserInfo(int index) const;

protected:
    QByteArray ServiceStartBlock() const override;
    void AfterStart() override;

private:
    enum Field { FPassword = 1, FFirst = 2, FMiddle = 4, FLast = 8 };
    int m_action = IBX::ActionAddUser;
    bool m_display = false;
    QString m_userName, m_password, m_firstName, m_middleName, m_lastName;
    int m_set = 0;
    QList<TUserInfo> m_users;
};
