#include "fIBSManagementForm.h"

#include <chrono>

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>
#include <QtCore/QTimer>

#include "KGuardedApplication.h"
#include "uDCPropStore.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"

qint64 KLR_TickCount() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---- busy guard

TManagementBusyGuard::TManagementBusyGuard(std::shared_ptr<TManagementLock> lock) : m_lock(std::move(lock)) {
    if (m_lock) ++m_lock->m_depth;
}

TManagementBusyGuard::~TManagementBusyGuard() {
    if (m_lock) --m_lock->m_depth;
}

TManagementBusyGuard::TManagementBusyGuard(TManagementBusyGuard&& other) noexcept : m_lock(std::move(other.m_lock)) {}

// ---- frame

TfrmIBSManagementFrame::TfrmIBSManagementFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection)
    : TfrmIBSFrame(owner), m_schema(schema), m_connection(connection), m_lock(std::make_shared<TManagementLock>()) {}

void TfrmIBSManagementFrame::Refresh() { KLR_ABSTRACT(TfrmIBSManagementFrame, Refresh); }

void TfrmIBSManagementFrame::SetLock(std::shared_ptr<TManagementLock> lock) {
    if (lock) m_lock = std::move(lock);
}

// ---- refresh timer

TRefreshThread::TRefreshThread(TfrmIBSManagementFrame* frame, int interval, TManagementClock clock, QObject* parent)
    : QObject(parent), Frame(frame), Interval(interval), m_clock(clock ? std::move(clock) : TManagementClock(KLR_TickCount)),
      m_timer(new QTimer(this)) {
    m_timer->setInterval(cCheckInterval);
    connect(m_timer, &QTimer::timeout, this, [this] { Check(); });
    LastRefresh = m_clock();
}

void TRefreshThread::Start() {
    if (m_terminated) return;
    LastRefresh = m_clock();
    if (!m_suspended) m_timer->start();
}

void TRefreshThread::Suspend() {
    m_suspended = true;
    m_timer->stop();
}

void TRefreshThread::Resume() {
    m_suspended = false;
    if (!m_terminated) m_timer->start();
}

void TRefreshThread::Terminate() {
    if (m_terminated) return;
    m_terminated = true;
    m_timer->stop();
    emit finished();
}

bool TRefreshThread::Running() const { return !m_terminated && m_timer->isActive(); }

bool TRefreshThread::Check() {
    if (m_terminated || m_suspended || m_inRefresh) return false;
    if (!Frame) {
        Terminate();
        return false;
    }
    const qint64 seconds = (m_clock() - LastRefresh) / 1000;
    if (seconds <= Interval) return false;
    // A frame operation is under way: the refresh waits for the next check
    if (Frame->IsBusy()) return false;
    m_inRefresh = true;
    try {
        TManagementBusyGuard guard = Frame->Busy();
        Frame->Refresh();
    } catch (const std::exception& e) {
        m_inRefresh = false;
        StoppedBy = QString::fromUtf8(e.what());
        // Refreshing stops before the message shows, so its event loop sees no further check
        Terminate();
        KLR_ShowException(e);
        return true;
    }
    m_inRefresh = false;
    // the count restarts only after a refresh
    LastRefresh = m_clock();
    return true;
}

// ---- window

TfrmIBSManagementForm::TfrmIBSManagementForm(QWidget* parent) : TfrmIBSConnectionForm(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmIBSManagementForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 420);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    dckMain = new QWidget(this);
    dckMain->setObjectName(QStringLiteral("dckMain"));
    auto* dock = new QHBoxLayout(dckMain);
    dock->setContentsMargins(2, 2, 2, 2);
    dock->setSpacing(4);
    tbMain = new QToolBar(dckMain);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    cbPaused = new QCheckBox(tr("Paused"), tbMain);
    cbPaused->setObjectName(QStringLiteral("cbPaused"));
    lblRefresh = new QLabel(tr("Refresh every "), tbMain);
    lblRefresh->setObjectName(QStringLiteral("lblRefresh"));
    edRefresh = new TKLRSpinEdit(tbMain);
    edRefresh->setObjectName(QStringLiteral("edRefresh"));
    edRefresh->setRange(5, 3000);
    edRefresh->setSingleStep(5);
    edRefresh->setValue(30);
    lblSeconds = new QLabel(tr("seconds"), tbMain);
    lblSeconds->setObjectName(QStringLiteral("lblSeconds"));
    tbMain->addWidget(cbPaused);
    tbMain->addSeparator();
    tbMain->addWidget(lblRefresh);
    tbMain->addWidget(edRefresh);
    tbMain->addWidget(lblSeconds);
    dock->addWidget(tbMain);
    dock->addStretch(1);
    m_layout->addWidget(dckMain);

    DCPropStore()->AddProp(QStringLiteral("edRefresh.Value"));
    connect(cbPaused, &QCheckBox::toggled, this, [this](bool on) { PausedChanged(on); });
    connect(edRefresh, &QSpinBox::valueChanged, this, [this](int v) { IntervalChanged(v); });
}

TfrmIBSManagementForm::~TfrmIBSManagementForm() { StopRefreshing(); }

int TfrmIBSManagementForm::GetFrameID() { KLR_ABSTRACT(TfrmIBSManagementForm, GetFrameID); }

void TfrmIBSManagementForm::Start() {
    if (m_frame) throw Exception(QStringLiteral("The management window is already started."));
    // 1. the lock shared with the frame
    m_lock = std::make_shared<TManagementLock>();
    // 2. the frame from the module
    const int id = GetFrameID();
    QWidget* w = m_schema ? KLR_GetGUIComponent(this, m_schema, GUICategory::Management, id)
                          : KLR_GetGUIComponent(this, GetServerType(), GUICategory::Management, id);
    auto* frame = qobject_cast<TfrmIBSManagementFrame*>(w);
    if (!frame) {
        const QString what = w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("nothing");
        delete w;
        throw Exception(QStringLiteral("The server module answered %1 for management frame %2; a management frame "
                                       "(TfrmIBSManagementFrame) was expected.")
                            .arg(what)
                            .arg(id));
    }
    m_frame = frame;
    if (!m_frame->GetSchema()) m_frame->SetSchema(m_schema);
    if (!m_frame->GetConnection()) m_frame->SetConnection(Connection());
    m_frame->SetLock(m_lock);
    m_layout->addWidget(m_frame, 1);
    // 3.
    BeforeStart();
    // 4. the frame's toolbar beside the window's
    if (QToolBar* tb = m_frame->GetToolbar()) {
        tb->setParent(dckMain);
        static_cast<QHBoxLayout*>(dckMain->layout())->insertWidget(1, tb);
        tb->show();
        AttachImageList(tb);
    }
    // 5.
    m_frame->BeforeStart();
    {
        TManagementBusyGuard guard = m_frame->Busy();
        m_frame->Refresh();
    }
    // 6.
    m_thread = new TRefreshThread(m_frame, edRefresh->value(), m_clock, this);
    connect(m_thread, &TRefreshThread::finished, this, [this] { m_thread = nullptr; }, Qt::DirectConnection);
    if (cbPaused->isChecked()) m_thread->Suspend();
    m_thread->Start();
}

void TfrmIBSManagementForm::PausedChanged(bool paused) {
    if (!m_thread) return;
    if (paused) m_thread->Suspend();
    else m_thread->Resume();
}

void TfrmIBSManagementForm::IntervalChanged(int value) {
    if (m_thread) m_thread->Interval = value;
}

void TfrmIBSManagementForm::StopRefreshing() {
    if (TRefreshThread* t = m_thread) {
        m_thread = nullptr;
        t->Terminate();
        t->deleteLater();
    }
}

void TfrmIBSManagementForm::closeEvent(QCloseEvent* e) {
    StopRefreshing();
    TfrmIBSConnectionForm::closeEvent(e);
}
