/*
 * Runs one backup or restore in an output window. The constructors turn the project into a ready
 * service, in m_backup or m_restore according to m_mode, and note the file names for later
 * messages. Run then asks about the page size where needed, attaches and starts the service, and
 * passes its lines to the window, the output file or both. The window can be destroyed during a
 * message box or the run, so Run holds a guarded pointer to it and tests that before going on. The
 * destructor cancels server work that is still running.
 */
#include "fIBProcessBackup.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uModuleManager.h"
#include "uKLR_Exceptions.h"
#include "uBackupProject.h"
#include "uDSAMessage.h"
#include "uIBManagement.h"
#include "uRestoreProject.h"

TfrmIBProcessBackup::TfrmIBProcessBackup(QWidget* owner, const TIBBackupProject& project)
    : TfrmIBProcessBackup(owner, project, TIBFSubclassed{}) {
    AfterConstruction();
}

TfrmIBProcessBackup::TfrmIBProcessBackup(QWidget* owner, const TRestoreProject& project)
    : TfrmIBProcessBackup(owner, project, TIBFSubclassed{}) {
    AfterConstruction();
}

// Only the first backup file stands for the result in messages and in the output file's name.
// m_outputFile stays empty unless the output mode writes a file, and Run and Outcome take the
// empty name to mean no file.
TfrmIBProcessBackup::TfrmIBProcessBackup(QWidget* owner, const TIBBackupProject& project, TIBFSubclassed)
    : TfrmRunOutputForm(owner) {
    m_mode = pmBackup;
    setObjectName(QStringLiteral("frmIBProcessBackup"));
    setWindowTitle(QStringLiteral("Backing up..."));
    m_backup = IBNewService<TIBBackupService>();
    IBBuildBackupRun(project, *m_backup);
    m_output = project.VerboseOutput();
    m_sourceFile = project.Database();
    if (project.GetFileCount() > 0) m_madeFile = project.GetFile(0)->FileName();
    if (m_output == voFile || m_output == voScreenAndFile) m_outputFile = IBRunOutputFileName(m_madeFile);
}

// The roles are swapped against a backup: the database is the file made and the first backup file
// is the source.
TfrmIBProcessBackup::TfrmIBProcessBackup(QWidget* owner, const TRestoreProject& project, TIBFSubclassed)
    : TfrmRunOutputForm(owner) {
    m_mode = pmRestore;
    setObjectName(QStringLiteral("frmIBProcessBackup"));
    setWindowTitle(QStringLiteral("Restoring..."));
    m_restore = IBNewService<TIBRestoreService>();
    IBBuildRestoreRun(project, *m_restore);
    m_output = project.VerboseOutput();
    m_madeFile = project.Database();
    if (!project.BackupFiles().isEmpty()) m_sourceFile = project.BackupFiles().first();
    if (m_output == voFile || m_output == voScreenAndFile) m_outputFile = IBRunOutputFileName(m_madeFile);
}

TfrmIBProcessBackup::~TfrmIBProcessBackup() {
    // Gone while the backup or restore ran: the server's work ends with the window
    TIBControlAndQueryService* service = m_mode == pmBackup ? static_cast<TIBControlAndQueryService*>(m_backup.get())
                                                            : static_cast<TIBControlAndQueryService*>(m_restore.get());
    if (Running() && service) {
        // An exception leaving a destructor would end the program, so a failed cancel is dropped.
        try {
            service->CancelServerWork();
        } catch (const std::exception&) {
        }
    }
}

QString TfrmIBProcessBackup::StartQuestion() const {
    return m_mode == pmBackup ? QStringLiteral("Start running backup?") : QStringLiteral("Start running restore?");
}

QString TfrmIBProcessBackup::Outcome() const {
    QString text = m_mode == pmBackup ? QStringLiteral("Backup finished.") : QStringLiteral("Restore finished.");
    if (m_madeFile.isEmpty()) return text;
    text += u'\n' + m_madeFile;
    // The size is known only of a file this machine can see
    const QFileInfo made(m_madeFile);
    // A relative name would be looked up in this program's own working directory and might find an
    // unrelated file. A size is therefore given only for an absolute path, as in "/bak/sales.gbk
    // (8192 bytes)".
    if (made.isAbsolute() && made.isFile()) text += QStringLiteral(" (%1 bytes)").arg(made.size());
    if (!m_outputFile.isEmpty()) text += QStringLiteral("\nOutput written to ") + m_outputFile;
    return text;
}

void TfrmIBProcessBackup::Run() {
    QPointer<TfrmIBProcessBackup> self(this);
    TIBControlAndQueryService* service = m_mode == pmBackup ? static_cast<TIBControlAndQueryService*>(m_backup.get())
                                                            : static_cast<TIBControlAndQueryService*>(m_restore.get());
    const bool toScreen = m_output == voScreen || m_output == voScreenAndFile;
    // Smaller pages than the backup's own only when the user says so
    if (m_mode == pmRestore) {
        const QString question = IBRestorePageSizeQuestion(*m_restore, m_sourceFile);
        // An empty question means there is nothing to ask. No and Cancel both end here, before the
        // service is attached or an output file is truncated.
        if (!question.isEmpty() && Prompter().MessageDlg(question, mtConfirmation, mbYesNoCancel, this) != mrYes) {
            if (!self) return;
            Append(QStringLiteral("The restore was not started; choose the page size and run it again."));
            EndRun();
            return;
        }
        if (!self) return;
    }
    BeginRun(m_mode == pmBackup ? QStringLiteral("Backing up") : QStringLiteral("Restoring"), true);
    bool finished = false;
    // Declared outside the try block so that the handler can still write the error text to it.
    QFile output;
    try {
        if (!m_outputFile.isEmpty()) {
            output.setFileName(m_outputFile);
            if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
                throw Exception(QStringLiteral("The output file \"%1\" cannot be written: %2")
                                    .arg(m_outputFile, output.errorString()));
        }
        // Without screen output this line tells the user what is running. Both names go into a
        // single arg() call, so a "%2" inside the first name is not replaced by the second.
        if (!toScreen)
            Append((m_mode == pmBackup ? QStringLiteral("Backing up %1 to %2") : QStringLiteral("Restoring %1 to %2"))
                       .arg(m_sourceFile, m_madeFile) +
                   (m_outputFile.isEmpty() ? QString() : QStringLiteral("; the output goes to ") + m_outputFile));
        service->Attach();
        service->ServiceStart();
        IBReadLines(
            *service,
            [this, toScreen, &output](const QString& line) {
                if (toScreen) Append(line);
                if (output.isOpen()) {
                    output.write(line.toUtf8());
                    output.write("\n");
                    // Flushed line by line, so the file holds the output up to the point where a
                    // run breaks off.
                    output.flush();
                }
            },
            [this] { return CancelRequested(); }, QPointer<QObject>(this));
        service->Detach();
        finished = true;
    } catch (const std::exception& e) {
        // The service is held by the window, so once the window is gone it must not be touched,
        // not even to detach.
        if (!self) return;
        service->Detach();
        const QString message = QStringLiteral("ERROR: ") + QString::fromUtf8(e.what());
        Append(message);
        if (output.isOpen()) output.write((message + u'\n').toUtf8());
    }
    if (!self) return;
    output.close();
    EndRun();
    // After a failure the window stays open with the error line, and no outcome is reported.
    if (!finished) return;
    const QString outcome = Outcome();
    Append(outcome);
    DSAIdentsMessageDlg(outcome, mtInformation, mbOK, 0, QStringLiteral("em.backuprestore.finished"), mrOk, this);
    // A window without the service's lines has nothing more to show
    if (self && !toScreen) KLR_CloseMDIChild(this);
}
