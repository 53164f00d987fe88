/*
 * Runs one backup or restore through the InterBase services in a window of its own and shows the
 * service's output line by line. The constructor chosen sets the mode and prepares the matching
 * service from the project, but nothing starts until the window is activated and the user
 * confirms. The window can still get clicks and close requests during the run, so m_running,
 * m_inActivate and the two done flags keep the run from being entered twice and the window from
 * closing under it.
 */
#include "fIBProcessBackup.h"

#include <QtCore/QTimer>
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
#include "uBackupProject.h"
#include "uDSAMessage.h"
#include "uIBManagement.h"
#include "uRestoreProject.h"

TfrmIBProcessBackup::TfrmIBProcessBackup(QWidget* owner, const TIBBackupProject& project) : TfrmIBSForm(owner) {
    m_mode = pmBackup;
    Build();
    setWindowTitle(QStringLiteral("Backing up..."));
    m_backup = IBNewService<TIBBackupService>();
    IBBuildBackupRun(project, *m_backup);
    AfterConstruction();
}

TfrmIBProcessBackup::TfrmIBProcessBackup(QWidget* owner, const TRestoreProject& project) : TfrmIBSForm(owner) {
    m_mode = pmRestore;
    Build();
    setWindowTitle(QStringLiteral("Restoring..."));
    m_restore = IBNewService<TIBRestoreService>();
    IBBuildRestoreRun(project, *m_restore);
    AfterConstruction();
}

TfrmIBProcessBackup::~TfrmIBProcessBackup() = default;

void TfrmIBProcessBackup::Build() {
    setObjectName(QStringLiteral("frmIBProcessBackup"));
    // Closing destroys the object, which is why the posted call and Run hold a QPointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lblAnimation = new QLabel(this);
    lblAnimation->setObjectName(QStringLiteral("lblAnimation"));
    pbBusy = new QProgressBar(this);
    pbBusy->setObjectName(QStringLiteral("pbBusy"));
    // With both limits 0 Qt draws a busy indicator, as no progress value is known here.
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
}

bool TfrmIBProcessBackup::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !m_running && !m_inActivate) {
        // Run once the activation has been handled, not inside it
        QPointer<TfrmIBProcessBackup> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) self->DoActivate();
        });
    }
    return TfrmIBSForm::event(e);
}

void TfrmIBProcessBackup::closeEvent(QCloseEvent* e) {
    if (m_running) {
        // Closing now would delete the window and its service while Run is still reading from it.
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
    // Checked again here because several activations can post their calls before the first one
    // runs.
    if (m_running || m_inActivate) return;
    if ((m_mode == pmBackup && m_backupDone) || (m_mode == pmRestore && m_restoreDone)) return;
    // The question box takes the activation and gives it back; without the flag that could post
    // another question while this one is open.
    m_inActivate = true;
    const int answer = DSAIdentsMessageDlg(
        m_mode == pmBackup ? QStringLiteral("Start running backup?") : QStringLiteral("Start running restore?"),
        mtConfirmation, mbYesNoCancel, 0, QStringLiteral("em.backuprestore.start"), mrYes, this);
    m_inActivate = false;
    // Any other answer leaves the done flag unset, so a later activation asks again.
    if (answer != mrYes) return;
    Run();
}

void TfrmIBProcessBackup::Run() {
    QPointer<TfrmIBProcessBackup> self(this);
    // A conditional expression needs one common type, hence the casts to the base that both
    // services share.
    TIBControlAndQueryService* service = m_mode == pmBackup ? static_cast<TIBControlAndQueryService*>(m_backup.get())
                                                            : static_cast<TIBControlAndQueryService*>(m_restore.get());
    lblAnimation->setText(m_mode == pmBackup ? QStringLiteral("Backing up") : QStringLiteral("Restoring"));
    memOutput->setFocus();
    m_cancel = false;
    bool finished = false;
    try {
        service->Attach();
        pbBusy->show();
        btnCancel->setEnabled(true);
        // Set after Attach, so a failed connection does not mark the window as running, and before
        // the service starts, so it cannot be closed from then on.
        m_running = true;
        service->ServiceStart();
        IBReadLines(
            *service, [this](const QString& line) { Append(line); }, [this] { return m_cancel; },
            QPointer<QObject>(this));
        service->Detach();
        finished = true;
    } catch (const std::exception& e) {
        // The service is a member of the window, so once the window is gone neither may be
        // touched.
        if (!self) return;
        service->Detach();
        Append(QStringLiteral("ERROR: ") + QString::fromUtf8(e.what()));
    }
    if (!self) return;
    memOutput->verticalScrollBar()->setValue(memOutput->verticalScrollBar()->maximum());
    pbBusy->hide();
    btnCancel->setEnabled(false);
    lblAnimation->clear();
    (m_mode == pmBackup ? m_backupDone : m_restoreDone) = true;
    // The done flag above is set after an error too: a failed run is not offered again in this
    // window, and its ERROR line stays in the output.
    m_running = false;
    if (finished)
        DSAIdentsMessageDlg(m_mode == pmBackup ? QStringLiteral("Backup finished.") : QStringLiteral("Restore finished."),
                            mtInformation, mbOK, 0, QStringLiteral("em.backuprestore.finished"), mrOk, this);
}
