/*
 * Builds the output window and drives its single run through a few flags. An activation reaches
 * DoActivate, which first closes idle earlier windows, then asks the start question and on Yes
 * calls the subclass's Run. Run must call BeginRun before its work and EndRun after it, because
 * only these two change m_running and m_done, which DoActivate and closeEvent test. The windows
 * find each other through one static list that the constructor and destructor maintain.
 */
#include "fRunOutputForm.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uDSAMessage.h"

namespace {
// Every run window alive, oldest first
QList<QPointer<TfrmRunOutputForm>>& RunWindows() {
    static QList<QPointer<TfrmRunOutputForm>> windows;
    return windows;
}
}  // namespace

TfrmRunOutputForm::TfrmRunOutputForm(QWidget* owner) : TfrmIBSForm(owner) {
    // Closing destroys the window, so pointers to it that outlive a close have to be QPointers, as
    // in RunWindows.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lblAnimation = new QLabel(this);
    lblAnimation->setObjectName(QStringLiteral("lblAnimation"));
    pbBusy = new QProgressBar(this);
    pbBusy->setObjectName(QStringLiteral("pbBusy"));
    // With minimum and maximum both 0, Qt shows a moving busy indicator instead of a percentage.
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
    RunWindows().removeAll(nullptr);
    RunWindows().append(this);
}

TfrmRunOutputForm::~TfrmRunOutputForm() { RunWindows().removeAll(this); }

// Collects first and closes afterwards, since a destroyed window removes itself from the list
// being walked. With A, B and C made in that order, C's call stops at C and closes A and B if they
// are idle and of exactly C's class.
void TfrmRunOutputForm::CloseEarlierRuns() {
    QList<QPointer<TfrmRunOutputForm>> earlier;
    for (const QPointer<TfrmRunOutputForm>& w : RunWindows()) {
        if (w == this) break;
        if (w && !w->Running() && w->metaObject() == metaObject()) earlier << w;
    }
    for (const QPointer<TfrmRunOutputForm>& w : earlier) {
        if (!w) continue;
        // Inside an MDI area the frame around the form is closed, not just the form within it.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
        else w->close();
    }
}

void TfrmRunOutputForm::closeEvent(QCloseEvent* e) {
    if (m_running) {
        e->ignore();
        return;
    }
    TfrmIBSForm::closeEvent(e);
}

void TfrmRunOutputForm::Append(const QString& line) {
    memOutput->appendPlainText(line);
    // The last line centred in view
    memOutput->centerCursor();
}

void TfrmRunOutputForm::KeepResponsive() { QCoreApplication::processEvents(); }

void TfrmRunOutputForm::DoActivate() {
    if (m_running || m_inActivate || m_done) return;
    // A new run takes the place of the windows of the earlier ones that have ended
    if (!m_replacedEarlier) {
        m_replacedEarlier = true;
        // Closing other windows can run handlers that destroy this one, so it is checked before
        // members are used again.
        const QPointer<TfrmRunOutputForm> self(this);
        CloseEarlierRuns();
        if (!self) return;
    }
    // The lambda limits m_inActivate to the time the question is open. The dialog can itself cause
    // activations, which would otherwise ask a second time.
    const int answer = [this] {
        const QScopedValueRollback<bool> activating(m_inActivate, true);
        return DSAIdentsMessageDlg(StartQuestion(), mtConfirmation, mbYesNoCancel, 0, QStringLiteral("em.backuprestore.start"),
                                   mrYes, this);
    }();
    if (answer != mrYes) return;
    Run();
}

void TfrmRunOutputForm::BeginRun(const QString& animationText, bool cancellable) {
    lblAnimation->setText(animationText);
    memOutput->setFocus();
    m_cancel = false;
    pbBusy->show();
    btnCancel->setEnabled(cancellable);
    m_running = true;
}

void TfrmRunOutputForm::EndRun() {
    memOutput->verticalScrollBar()->setValue(memOutput->verticalScrollBar()->maximum());
    pbBusy->hide();
    btnCancel->setEnabled(false);
    lblAnimation->clear();
    // Set before m_running is cleared, so at every point one of the two flags keeps DoActivate
    // from starting again.
    m_done = true;
    m_running = false;
}
