/*
 * Turns logins and backup or restore projects into prepared services and follows running services
 * to their end while the program keeps handling events. A login is taken from a database target, a
 * server registration or a session's connection, IBPrepareService puts it on the service, and the
 * task's own options are set around it. The reading loops and the wait loop process events between
 * calls to the service, so a window can be destroyed in the middle, which ends the loop with
 * EIBRunCancelled. Sweep and restart go through the whole cycle themselves and detach the service
 * before they report the outcome.
 */
#include "uIBManagement.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include "KPrompter.h"
#include "uBackupProject.h"
#include "uDSAMessage.h"
#include "uGeneralGUI.h"
#include "uKLR_GUI.h"
#include "uKLR_Connection.h"
#include "uKLR_DBSession.h"
#include "uRestoreProject.h"
#include "uMangle.h"
#include "uServerNodeActions.h"

const QString cIBCancelledText = QStringLiteral("Cancelled by the user.");

namespace {

// After a read: events flow, and the loop learns whether to stop
void Between(TIBControlService& service, const TIBCancelCheck& cancelled, const QPointer<QObject>& alive,
             bool watchAlive) {
    // Handling events here is what lets a click on cancel or the closing of the window arrive
    // during a run, so both checks must come after it.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The window went while its service ran: the service may have gone with it (the window's
    // end cancels the server's work), so it is not touched again
    if (watchAlive && alive.isNull()) throw EIBRunCancelled(cIBCancelledText);
    // Asked only once the window is known to be there. Both ways out raise EIBRunCancelled, so
    // callers handle one type; only its text tells whether the server accepted the cancel.
    if (cancelled && cancelled()) {
        try {
            service.CancelServerWork();
        } catch (const Exception& e) {
            // The reading has ended; the server's work may go on (a restore): say so
            throw EIBRunCancelled(cIBCancelledText + u' ' + e.Message());
        }
        throw EIBRunCancelled(cIBCancelledText);
    }
}

// Takes blanks around the number (" 3 " gives 3) but raises EConvertError on an empty text or one
// such as "3a", where a silent 0 would pass for a real value.
int StrictInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

}  // namespace

// Must run before the service is attached, as it sets where and as whom to attach. The parameters
// are cleared first, so preparing the same service again replaces the earlier user name and
// password instead of adding a second pair. The server name stays empty in two cases: when the
// login names cLocalServer, and when the converted protocol is local, whatever host the login
// carries.
void IBPrepareService(TIBCustomService& service, const TIBServiceLogin& login) {
    const int protocol = ConvertProtocolToIBX(login.Protocol);
    service.SetProtocol(protocol);
    const QString host = login.ServerName == cLocalServer ? QString() : login.ServerName;
    service.SetServerName(protocol == IBX::Local ? QString() : host);
    service.SetLoginPrompt(login.LoginPrompt);
    service.Params().Clear();
    service.Params().Add(QStringLiteral("user_name=") + login.UserName);
    service.Params().Add(QStringLiteral("password=") + login.Password);
}

// The lenient form: a database without a bound server gets protocol 2, and the target already
// holds 2 for a server whose attribute is missing or not a number. This one never raises over the
// protocol.
TIBServiceLogin IBDatabaseServiceLogin(const TIBFDatabaseTarget& database) {
    TIBServiceLogin login;
    login.ServerName = database.Host;
    login.Protocol = database.HasServer ? database.ServerProtocol : 2;
    login.UserName = database.UserName;
    login.Password = database.Password;
    return login;
}

// Differs from the lenient form only in the protocol, which is converted again from the stored
// text. A missing attribute therefore raises EConvertError here instead of becoming 2.
TIBServiceLogin IBDatabaseServiceLoginStrict(const TIBFDatabaseTarget& database) {
    TIBServiceLogin login = IBDatabaseServiceLogin(database);
    login.Protocol = StrictInt(database.ServerProtocolText);
    return login;
}

// The server must not be nil. A registration that does not answer TIBFServerFacts gets protocol 2.
TIBServiceLogin IBServerServiceLogin(TKLR_ServerRegistration* server) {
    TIBServiceLogin login;
    login.ServerName = server->Host;
    auto* facts = dynamic_cast<TIBFServerFacts*>(server);
    login.Protocol = facts ? facts->Protocol() : 2;
    login.UserName = server->LoginUserName();
    login.Password = server->LoginPassword();
    return login;
}

// True means a login is at hand. A stored password that decodes to something is accepted without
// contacting the server, so a wrong one shows only when a service attaches. Otherwise
// KLR_EnsureServerLogin gets a check that tries a user name and password on the server and answers
// an empty text on success or the error's message; the check catches the errors itself instead of
// raising them.
bool IBEnsureServerLogin(TKLR_ServerRegistration* server) {
    if (!server) return false;
    const QString sysdba = server->Attributes.Values(QStringLiteral("SYSDBAPASSWORD"));
    if (!sysdba.isEmpty() && !DecodePassword(sysdba.toLatin1()).isEmpty()) return true;
    return KLR_EnsureServerLogin(server, [server](const QString& user, const QString& password) -> QString {
        try {
            auto service = IBNewService<TIBSecurityService>();
            // Host and protocol come from the registration; only the user name and password are
            // replaced by those being tried.
            TIBServiceLogin login = IBServerServiceLogin(server);
            login.UserName = user;
            login.Password = password;
            IBPrepareService(*service, login);
            // Attaching is the whole test: a refused login raises here, and an accepted one is
            // detached at once.
            service->SetActive(true);
            service->SetActive(false);
            return QString();
        } catch (const Exception& e) {
            return e.Message();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    });
}

// Keeps 0 to 3 and maps everything else to 2, so -1 and 7 both give 2 and the result can index a
// list of four.
int IBProtocolIndex(int protocol) { return protocol >= 0 && protocol <= 3 ? protocol : 2; }

// ---------------------------------------------------------------------------------------------

void IBBuildBackupRun(const TIBBackupProject& project, TIBBackupService& service) {
    service.BackupFile().Clear();
    // The order of the project's files is kept. Files a.bk of size 2000 and b.bk of size 0 become
    // "a.bk=2000" and "b.bk".
    for (int i = 0; i < project.GetFileCount(); ++i) {
        const TBackupFile* f = project.GetFile(i);
        // A file without a size (the usual last one) goes without a length: the server
        // refuses a length of 0
        service.BackupFile().Add(f->Size() > 0 ? f->FileName() + u'=' + QString::number(f->Size()) : f->FileName());
    }
    TIBServiceLogin login;
    login.ServerName = project.Hostname();
    login.Protocol = project.Protocol();
    login.UserName = project.Username();
    login.Password = project.Password();
    IBPrepareService(service, login);
    service.SetDatabaseName(project.Database());
    int options = 0;
    if (project.IgnoreChecksum()) options |= IBX_Option(IBX::IgnoreChecksums);
    if (project.IgnoreTransactionsInLimbo()) options |= IBX_Option(IBX::IgnoreLimbo);
    if (project.MetaDataOnly()) options |= IBX_Option(IBX::MetadataOnly);
    // The project stores the positive choice and the service takes the negative one, hence the
    // negation; the other options map directly.
    if (!project.GarbageCollection()) options |= IBX_Option(IBX::NoGarbageCollection);
    if (project.OldMetadataDesc()) options |= IBX_Option(IBX::OldMetadataDesc);
    if (project.ConvertToTables()) options |= IBX_Option(IBX::ConvertExtTables);
    if (project.BackupFormat() == bfNonTransportable) options |= IBX_Option(IBX::NonTransportable);
    service.SetOptions(options);
    service.SetVerbose(project.VerboseOutput() != voNone);
}

// Fills the service without starting it, and may raise: a page size that is neither blank nor a
// whole number ends in EConvertError, with the service already partly filled.
void IBBuildRestoreRun(const TRestoreProject& project, TIBRestoreService& service) {
    service.BackupFile().Clear();
    service.DatabaseName().Clear();
    TIBServiceLogin login;
    login.ServerName = project.Hostname();
    login.Protocol = project.Protocol();
    login.UserName = project.Username();
    login.Password = project.Password();
    IBPrepareService(service, login);
    int options = 0;
    if (project.DeactivateIndices()) options |= IBX_Option(IBX::DeactivateIndexes);
    // Shadow files and validity conditions are switched off by an option on the service, so these
    // two tests are negated.
    if (!project.CreateShadowFiles()) options |= IBX_Option(IBX::NoShadow);
    if (!project.ValidityConditions()) options |= IBX_Option(IBX::NoValidityCheck);
    if (project.CommitAfterEachTable()) options |= IBX_Option(IBX::OneRelationAtATime);
    // Exactly one of the two is set, so a restore replaces an existing database only when the
    // project asks for overwriting.
    options |= IBX_Option(project.OverWrite() ? IBX::Replace : IBX::CreateNewDB);
    if (project.UseAllSpace()) options |= IBX_Option(IBX::UseAllSpace);
    service.SetOptions(options);
    // None chosen: the server keeps the backup's own
    service.SetPageSize(project.PageSize().trimmed().isEmpty() ? 0 : StrictInt(project.PageSize()));
    service.SetVerbose(project.VerboseOutput() != voNone);
    for (const QString& name : project.BackupFiles()) service.BackupFile().Add(name);
    if (project.GetDBFileCount() == 0) {
        service.DatabaseName().Add(project.Database());
    } else {
        service.DatabaseName().Add(project.Database() + u'=' + QString::number(project.GetDBFile(0)->LengthInPages()));
        for (int i = 0; i < project.GetDBFileCount(); ++i) {
            const TRestoreDBFile* f = project.GetDBFile(i);
            service.DatabaseName().Add(f->FileName() + u'=' + QString::number(f->LengthInPages()));
        }
    }
}

// Answers 0 for "not known": a name that is not absolute or is no file on this machine, a file
// that cannot be opened, or a header that does not read as expected. Callers must not take 0 as a
// size.
int IBBackupFilePageSize(const QString& backupFile) {
    // The header: records of a type byte and attributes (a type byte, a length byte, the value's
    // bytes, least significant first), each record's attributes ending with a 0. The backup's own
    // record (type 0) comes first, the database's (type 14) next, its page size attribute 5
    constexpr int kBackupRecord = 0;
    constexpr int kDatabaseRecord = 14;
    constexpr int kPageSizeAttribute = 5;
    const QFileInfo info(backupFile);
    if (!info.isAbsolute() || !info.isFile()) return 0;
    QFile file(backupFile);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray head = file.read(4096);
    // Reading past the end gives -1, which no byte can be, so a short file ends the walks below
    // instead of reading outside the buffer.
    auto at = [&head](qsizetype i) { return i < head.size() ? int(quint8(head[i])) : -1; };
    if (at(0) != kBackupRecord) return 0;
    // Skips the first record. With the bytes 0, 2, 1, 9, 0, 14 the walk starts at 1, finds
    // attribute 2 of length 1, moves on by 3 to index 4 and stops at the 0 there; index 5 then
    // holds the 14 tested below.
    qsizetype i = 1;
    for (;;) {
        const int attribute = at(i);
        if (attribute < 0) return 0;
        if (attribute == 0) break;
        const int length = at(i + 1);
        if (length < 0) return 0;
        i += 2 + length;
    }
    if (at(++i) != kDatabaseRecord) return 0;
    ++i;
    for (;;) {
        const int attribute = at(i);
        const int length = at(i + 1);
        // Ends the search at the record's closing 0, at the end of the buffer, or at a value that
        // reaches beyond it. A page size lying after the first 4096 bytes is thus reported as
        // unknown.
        if (attribute <= 0 || length < 0 || i + 2 + length > head.size()) return 0;
        if (attribute == kPageSizeAttribute) {
            if (length < 1 || length > 4) return 0;
            quint32 value = 0;
            // Goes from the last byte to the first because the least significant comes first: the
            // bytes 0 and 32 give 32, then 32 * 256 + 0 = 8192. The limit of four bytes keeps the
            // value within 32 bits.
            for (int b = length - 1; b >= 0; --b) value = value << 8 | quint32(at(i + 2 + b));
            // A page size is a power of two from 1024 to 65536
            const bool plausible = value >= 1024 && value <= 65536 && (value & (value - 1)) == 0;
            return plausible ? int(value) : 0;
        }
        i += 2 + length;
    }
}

// An empty answer means there is nothing to ask. Only a chosen size smaller than the backup's own
// raises the question: 4096 against 8192 asks, while 8192 against 8192, no chosen size or an
// unreadable backup does not.
QString IBRestorePageSizeQuestion(const TIBRestoreService& service, const QString& backupFile) {
    const int chosen = service.GetPageSize();
    if (chosen <= 0) return {};
    const int own = IBBackupFilePageSize(backupFile);
    if (own <= 0 || chosen >= own) return {};
    return QStringLiteral("The backup \"%1\" was made from a database with pages of %2 bytes; the restore is set to "
                          "make pages of %3 bytes.\nRestore with %3-byte pages?")
        .arg(backupFile)
        .arg(own)
        .arg(chosen);
}

// The output goes beside the made file when its folder exists on this machine, otherwise into the
// temporary folder. On a machine without such a path, "srv:/data/a.bk" becomes "a.bk.log" there; a
// name ending in a separator has no last part and becomes "service.log".
QString IBRunOutputFileName(const QString& madeFile) {
    const QString name = madeFile.trimmed();
    if (name.isEmpty()) return {};
    const QFileInfo info(name);
    if (info.isAbsolute() && info.absoluteDir().exists()) return info.absoluteFilePath() + QStringLiteral(".log");
    // A server's path, an alias or a name of another machine: the last part of it
    QString last = name.section(QRegularExpression(QStringLiteral("[/\\\\:]")), -1);
    if (last.isEmpty()) last = QStringLiteral("service");
    return QDir(QDir::tempPath()).filePath(last + QStringLiteral(".log"));
}

// ---------------------------------------------------------------------------------------------

void IBReadLines(TIBControlAndQueryService& service, const std::function<void(const QString&)>& line,
                 const TIBCancelCheck& cancelled, const QPointer<QObject>& alive) {
    // Taken before the loop, since a pointer that is nil from the start means there is no window
    // to watch, while one that turns nil later means the window was destroyed.
    const bool watch = !alive.isNull();
    while (!service.Eof()) {
        const QString text = service.GetNextLine();
        // Tests for null, not for empty, so blank lines of the output still reach the caller.
        if (!text.isNull() && line) line(text);
        Between(service, cancelled, alive, watch);
    }
}

// Returns the text only when the service has come to its end; on a cancel or an error the
// exception leaves and the part read so far is lost.
QString IBReadChunks(TIBControlAndQueryService& service, const TIBCancelCheck& cancelled, const QPointer<QObject>& alive) {
    const bool watch = !alive.isNull();
    QString text;
    while (!service.Eof()) {
        const QString chunk = service.GetNextChunk();
        if (!chunk.isNull()) text += chunk;
        Between(service, cancelled, alive, watch);
    }
    return text;
}

// Has no cancel check; only the end of the work, an error from the service or the destruction of a
// watched window ends it. With sleepMs of 0 the service is asked again as soon as the pending
// events are handled.
void IBWaitWhileRunning(TIBControlService& service, int sleepMs, const QPointer<QObject>& alive) {
    const bool watch = !alive.isNull();
    while (service.GetIsServiceRunning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Must stand between the events and the next question to the service, which may have been
        // destroyed along with the window.
        if (watch && alive.isNull()) throw EIBRunCancelled(cIBCancelledText);
        if (sleepMs > 0) QThread::msleep(sleepMs);
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// Anything but "Yes" leaves before a service is made. Errors are passed on to the caller after
// detaching, so the completion message appears only when the wait ended normally.
void Sweep(const TIBServiceLogin& login, const QString& file) {
    if (DSAIdentsMessageDlg(QStringLiteral("Perform a database sweep? A sweep can take a long time for larger databases\n\r"
                                           "and performance for other users may suffer during the sweep."),
                            mtConfirmation, mbYesNoCancel, 0, QStringLiteral("em.dbmaintenance.dosweep")) != mrYes)
        return;
    std::unique_ptr<TIBValidationService> service = IBNewService<TIBValidationService>();
    IBPrepareService(*service, login);
    service->SetDatabaseName(file);
    {
        const TScreenWaitScope wait;
        try {
            service->SetOptions(0);
            service->SetActive(true);
            service->SetOptions(IBX_Option(IBX::SweepDB));
            service->ServiceStart();
            // The server sweeps after the start has returned: its end, or its error, comes later
            IBWaitWhileRunning(*service, 0);
        } catch (...) {
            if (service->GetActive()) service->SetActive(false);
            throw;
        }
        if (service->GetActive()) service->SetActive(false);
    }
    Prompter().MessageDlg(QStringLiteral("Database sweep completed!"), mtInformation, mbOK);
}

}  // namespace

// The login is converted before the question is shown, so an unusable protocol raises without
// asking the user first.
void SweepDatabase(const TIBFDatabaseTarget& database) { Sweep(IBDatabaseServiceLoginStrict(database), database.DBFile); }

// Works from the open connection's own values instead of a registration; without a session or
// connection it does nothing, not even ask.
void SweepDatabase(TKLR_DatabaseSession* session) {
    if (!session || !session->GetConnection()) return;
    TKLR_Connection* c = session->GetConnection();
    TIBServiceLogin login;
    login.ServerName = c->GetServerName();
    login.UserName = c->GetUserName();
    login.Password = c->GetPassword();
    login.Protocol = StrictInt(c->GetProtocol());
    Sweep(login, c->GetDatabaseName());
}

void BringDatabaseOnline(const TIBFDatabaseTarget& database) {
    const TIBServiceLogin login = IBDatabaseServiceLoginStrict(database);
    std::unique_ptr<TIBConfigService> service = IBNewService<TIBConfigService>();
    IBPrepareService(*service, login);
    service->SetDatabaseName(database.DBFile);
    const TScreenWaitScope wait;
    // Stands outside the try: a failed attach raises to the caller, while an error of the restart
    // itself is shown here and not raised.
    service->SetActive(true);
    try {
        service->BringDatabaseOnline();
        IBWaitWhileRunning(*service, 10);
    } catch (const Exception& e) {
        service->SetActive(false);
        Prompter().MessageDlg(e.Message(), mtError, mbOK);
        return;
    }
    service->SetActive(false);
    Prompter().MessageDlg(QStringLiteral("The database has been restarted and is ready for public use."), mtInformation,
                          mbOK);
}

// Makes any host usable as part of a file name: everything but ASCII letters, digits, "-", "_" and
// "." becomes "_", and leading dots are dropped. The host "srv/3050" gives "srv_3050" after the
// date; an empty host leaves the date alone.
QString IBServerLogFileName(const QString& host, const QDate& date) {
    QString safe;
    for (QChar c : host)
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_' || c == u'.' ? c : QChar(u'_');
    while (safe.startsWith(u'.')) safe.remove(0, 1);
    return date.toString(QStringLiteral("yyyyMMdd")) + safe + QStringLiteral(".log");
}
