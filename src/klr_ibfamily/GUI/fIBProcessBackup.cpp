/*
 * Takes one backup or restore from a prepared service to a finished or failed end inside a window.
 * The constructor picks the mode, fills the matching service from the project and works out the
 * file names; activation asks the user and then calls Run, which starts the service and passes its
 * lines to the memo and the output file. Cancel merely sets a flag that the reading loop asks for
 * through a callback. m_running ties the parts together: it blocks closing and a second start, and
 * tells the destructor whether server work must be cancelled. The mode's done flag keeps a window
 * from running twice.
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

// The tagged constructor does all the setting up but does not call AfterConstruction. Here that
// call follows once widgets, service and file names are in place; a derived class that uses the
// tagged constructor has to see to it itself.
TfrmIBProcessBackup::TfrmIBProcessBackup(QWidget* owner, const TIBBackupProject& project)
    : TfrmIBProcessBackup(owner, project, TIBFSubclassed{}) {
    AfterConstruction();
}

TfrmIBProcessBackup::TfrmIBProcessBackup(QWidget* owner, const TRestoreProject& project)
    : TfrmIBProcessBackup(owner, project, TIBFSubclassed{}) {
    AfterConstruction();
}

TfrmIBProcessBackup::TfrmIBProcessBackup(QWidget* owner, const TIBBackupProject& project, TIBFSubclassed)
    : TfrmIBSForm(owner) {
    m_mode = pmBackup;
    Build();
    setWindowTitle(QStringLiteral("Backing up..."));
    m_backup = IBNewService<TIBBackupService>();
    IBBuildBackupRun(project, *m_backup);
    m_output = project.VerboseOutput();
    m_sourceFile = project.Database();
    // A project without files leaves the name empty, and Outcome then reports no file.
    if (project.GetFileCount() > 0) m_madeFile = project.GetFile(0)->FileName();
    // Derived from the made file's name, so it has to follow that assignment. For the other output
    // settings it stays empty, which is how Run knows to open no file.
    if (m_output == voFile || m_output == voScreenAndFile) m_outputFile = IBRunOutputFileName(m_madeFile);
}

// The roles of the files are swapped against a backup: the database is what gets made, and the
// first backup file is the source.
TfrmIBProcessBackup::TfrmIBProcessBackup(QWidget* owner, const TRestoreProject& project, TIBFSubclassed)
    : TfrmIBSForm(owner) {
    m_mode = pmRestore;
    Build();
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
    if (m_running && service) {
        // An exception leaving a destructor would end the program, so a failed cancel is
        // swallowed. The service still exists here, as members are destroyed only after this body.
        try {
            service->CancelServerWork();
        } catch (const std::exception&) {
        }
    }
}

void TfrmIBProcessBackup::Build() {
    setObjectName(QStringLiteral("frmIBProcessBackup"));
    // Closing deletes the window, which is why Run watches itself through a guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lblAnimation = new QLabel(this);
    lblAnimation->setObjectName(QStringLiteral("lblAnimation"));
    pbBusy = new QProgressBar(this);
    pbBusy->setObjectName(QStringLiteral("pbBusy"));
    // An empty range makes the bar show constant movement instead of a percentage.
    pbBusy->setRange(0, 0);
    pbBusy->setTextVisible(false);
    pbBusy->setMaximumHeight(14);
    pbBusy->hide();
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setEnabled(false);
    btnCancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lblAnimation->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(lblAnimation);
    top->addWidget(pbBusy, 1);
    top->addWidget(btnCancel);
    layout->addLayout(top);
    memOutput = new QPlainTextEdit(this);
    memOutput->setObjectName(QStringLiteral("memOutput"));
    memOutput->setReadOnly(true);
    memOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    memOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(memOutput, 1);
    connect(btnCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    KLR_OnActivation(this, [this] { DoActivate(); });
}

void TfrmIBProcessBackup::closeEvent(QCloseEvent* e) {
    if (m_running) {
        // An ignored close event leaves the window open. Run clears m_running before it closes the
        // window itself, or it would be refused here too.
        e->ignore();
        return;
    }
    TfrmIBSForm::closeEvent(e);
}

void TfrmIBProcessBackup::Append(const QString& line) {
    memOutput->appendPlainText(line);
    // The last line centred in view
    memOutput->centerCursor();
}

void TfrmIBProcessBackup::DoActivate() {
    // The question can itself cause another activation of this window; m_inActivate stops that one
    // from asking a second time.
    if (m_running || m_inActivate) return;
    // Run sets the done flag after a failure as well, so a failed run is not offered again in the
    // same window.
    if ((m_mode == pmBackup && m_backupDone) || (m_mode == pmRestore && m_restoreDone)) return;
    const int answer = [this] {
        // The flag falls back when the lambda is left, also by an exception, so it covers the
        // question but not the run.
        const QScopedValueRollback<bool> activating(m_inActivate, true);
        return DSAIdentsMessageDlg(
            m_mode == pmBackup ? QStringLiteral("Start running backup?") : QStringLiteral("Start running restore?"),
            mtConfirmation, mbYesNoCancel, 0, QStringLiteral("em.backuprestore.start"), mrYes, this);
    }();
    // Any other answer sets no done flag, so the next activation asks again.
    if (answer != mrYes) return;
    Run();
}

QString TfrmIBProcessBackup::Outcome() const {
    QString text = m_mode == pmBackup ? QStringLiteral("Backup finished.") : QStringLiteral("Restore finished.");
    if (m_madeFile.isEmpty()) return text;
    text += u'\n' + m_madeFile;
    // The size is known only of a file this machine can see
    const QFileInfo made(m_madeFile);
    // A relative name would be looked up in this process's working directory and could match an
    // unrelated file, so it gets no size.
    if (made.isAbsolute() && made.isFile()) text += QStringLiteral(" (%1 bytes)").arg(made.size());
    if (!m_outputFile.isEmpty()) text += QStringLiteral("\nOutput written to ") + m_outputFile;
    return text;
}

void TfrmIBProcessBackup::Run() {
    // The window may be deleted while the lines are read. The pointer then turns null, and from
    // there on no member may be touched.
    QPointer<TfrmIBProcessBackup> self(this);
    TIBControlAndQueryService* service = m_mode == pmBackup ? static_cast<TIBControlAndQueryService*>(m_backup.get())
                                                            : static_cast<TIBControlAndQueryService*>(m_restore.get());
    const bool toScreen = m_output == voScreen || m_output == voScreenAndFile;
    lblAnimation->setText(m_mode == pmBackup ? QStringLiteral("Backing up") : QStringLiteral("Restoring"));
    memOutput->setFocus();
    m_cancel = false;
    bool finished = false;
    // Declared outside the try block so that the handler can still write the error line to it.
    QFile output;
    try {
        if (!m_outputFile.isEmpty()) {
            output.setFileName(m_outputFile);
            if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
                throw Exception(QStringLiteral("The output file \"%1\" cannot be written: %2")
                                    .arg(m_outputFile, output.errorString()));
        }
        // Without lines on the screen the memo would stay blank, so one line says what is running
        // and where its output goes.
        if (!toScreen)
            Append((m_mode == pmBackup ? QStringLiteral("Backing up %1 to %2") : QStringLiteral("Restoring %1 to %2"))
                       .arg(m_sourceFile, m_madeFile) +
                   (m_outputFile.isEmpty() ? QString() : QStringLiteral("; the output goes to ") + m_outputFile));
        service->Attach();
        pbBusy->show();
        btnCancel->setEnabled(true);
        // Set before the start, so that from the first moment of server work closing is refused
        // and the destructor cancels. A failure while opening the file or attaching never sets it.
        m_running = true;
        service->ServiceStart();
        IBReadLines(
            *service,
            [this, toScreen, &output](const QString& line) {
                if (toScreen) Append(line);
                if (output.isOpen()) {
                    output.write(line.toUtf8());
                    output.write("\n");
                    // Flushed after each line, so the file holds what has arrived so far even if
                    // the run breaks off.
                    output.flush();
                }
            },
            [this] { return m_cancel; }, QPointer<QObject>(this));
        service->Detach();
        finished = true;
    } catch (const std::exception& e) {
        // The service belonged to the window and is gone with it, so this test has to come before
        // Detach.
        if (!self) return;
        service->Detach();
        const QString message = QStringLiteral("ERROR: ") + QString::fromUtf8(e.what());
        Append(message);
        if (output.isOpen()) output.write((message + u'\n').toUtf8());
    }
    if (!self) return;
    output.close();
    memOutput->verticalScrollBar()->setValue(memOutput->verticalScrollBar()->maximum());
    pbBusy->hide();
    btnCancel->setEnabled(false);
    lblAnimation->clear();
    (m_mode == pmBackup ? m_backupDone : m_restoreDone) = true;
    // Cleared only after the done flag is set, so an activation in between finds one of the two
    // and asks nothing.
    m_running = false;
    if (!finished) return;
    const QString outcome = Outcome();
    Append(outcome);
    // The window can be deleted while this message is open, so the pointer is tested once more
    // before closing.
    DSAIdentsMessageDlg(outcome, mtInformation, mbOK, 0, QStringLiteral("em.backuprestore.finished"), mrOk, this);
    // A window without the service's lines has nothing more to show
    if (self && !toScreen) KLR_CloseMDIChild(this);
}
