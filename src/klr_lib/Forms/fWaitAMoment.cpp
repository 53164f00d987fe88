/*
 * Keeps one wait window for the whole program in g_wait and lets long-running code drive it
 * through static calls. ShowForm creates it, ProgressTick, SetText and CancelRequested update it
 * and process pending events, and HideForm destroys it. There is no event loop here, so animation
 * and clicks on Cancel move on only while events are processed, mostly through Pump. When no
 * window is shown the calls do nothing to it, so callers need not check.
 */
#include "fWaitAMoment.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "uGeneral.h"
#include "uResources.h"

namespace {
QPointer<TfrmWaitAMoment> g_wait;
bool g_pumping = false;
}  // namespace

// Twelve steps of 80 ms make one turn of the drawn wheel in 960 ms. The timer serves only the case
// without a clip.
TFixedAnimate::TFixedAnimate(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

// False means no usable clip; m_movie is then null, and Play and paintEvent fall back to the drawn
// wheel.
bool TFixedAnimate::Open(const QString& name) {
    const QString path = KLR_ResourcePath(name);
    if (path.isEmpty()) return false;
    m_movie = new QMovie(path, QByteArray(), this);
    if (!m_movie->isValid()) {
        delete m_movie;
        m_movie = nullptr;
        return false;
    }
    connect(m_movie, &QMovie::frameChanged, this, [this] { update(); });
    return true;
}

void TFixedAnimate::Play() {
    if (m_movie) m_movie->start();
    else m_timer->start();
}

void TFixedAnimate::Reset() {
    if (m_movie) {
        m_movie->stop();
        delete m_movie;
        m_movie = nullptr;
    }
    m_timer->stop();
}

void TFixedAnimate::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_movie) {
        p.drawPixmap(0, 0, m_movie->currentPixmap());
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    const qreal r = qMin(width(), height()) / 2.0 - 4;
    for (int i = 0; i < 12; ++i) {
        QColor col = palette().color(QPalette::WindowText);
        // The spoke at m_step is the faintest and the one before it the strongest. At step 3,
        // spoke 3 gets alpha 40 and spoke 2 gets 40 + 11 * 18 = 238. Adding 12 keeps the remainder
        // from going negative.
        col.setAlpha(40 + ((i - m_step + 12) % 12) * 18);
        p.save();
        p.translate(c);
        p.rotate(i * 30.0);
        p.setPen(QPen(col, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r));
        p.restore();
    }
}

TfrmWaitAMoment::TfrmWaitAMoment()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmWaitAMoment"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Please wait a moment..."));
    // Blocks input to every other window while shown; no loop of its own is run
    setWindowModality(Qt::ApplicationModal);
    aniBusy = new TFixedAnimate(this);
    aniBusy->setObjectName(QStringLiteral("aniBusy"));
    aniBusy->setGeometry(4, 4, 57, 69);
    // Overrides the height of 69 given above; the wheel's radius becomes 56 / 2 - 4 = 24.
    aniBusy->setFixedSize(57, 56);
    lblText = new QLabel(QStringLiteral("Processing..."), this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setAlignment(Qt::AlignCenter);
    QFont f = lblText->font();
    f.setBold(true);
    f.setItalic(true);
    lblText->setFont(f);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    pbProgress->setTextVisible(false);
    pbProgress->hide();
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->hide();
    connect(btnCancel, &QPushButton::clicked, this, [] { RequestCancel(); });
    auto* right = new QVBoxLayout;
    right->addStretch();
    right->addWidget(lblText);
    right->addWidget(pbProgress);
    right->addStretch();
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(4, 4, 8, 4);
    main->addWidget(aniBusy);
    main->addLayout(right, 1);
    main->addWidget(btnCancel, 0, Qt::AlignVCenter);
    setFixedSize(368, 64);
    aniBusy->Open(QStringLiteral("KLR_BUSY"));  // without the clip the busy wheel is drawn
}

TfrmWaitAMoment* TfrmWaitAMoment::Instance() { return g_wait.data(); }

void TfrmWaitAMoment::ShowForm() { ShowForm(QString(), QString()); }

// Calls are not counted: while a window exists a further call is ignored, and the first HideForm
// ends it for all callers.
void TfrmWaitAMoment::ShowForm(const QString& caption, const QString& text) {
    if (g_wait) return;
    if (ApplicationInDebuggingMode() || WaitDialogSuppressed()) return;
    auto* w = new TfrmWaitAMoment;
    g_wait = w;
    if (!caption.isEmpty()) w->setWindowTitle(caption);
    if (!text.isEmpty()) w->lblText->setText(text);
    // Centred on the active window, or on the screen when there is none (at start-up)
    QRect around;
    if (QWidget* active = QApplication::activeWindow()) around = active->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen()) around = screen->availableGeometry();
    if (around.isValid()) w->move(around.center() - QPoint(w->width() / 2, w->height() / 2));
    w->show();
    w->aniBusy->Play();
    // Paints at once, because the caller's work may keep the event loop from running for a while.
    w->repaint();
}

void TfrmWaitAMoment::ShowForm(const QString& caption, const QString& text, bool showProgress, int maximum) {
    // Only a window made by this call takes the progress settings: a second call changes nothing
    if (g_wait) return;
    ShowForm(caption, text);
    // The call above creates nothing in debugging mode or while wait dialogs are suppressed.
    if (!g_wait) return;
    g_wait->pbProgress->setVisible(showProgress);
    // A maximum of 0 turns the bar into Qt's busy indicator, and ProgressTick then only pumps.
    g_wait->pbProgress->setMaximum(qMax(0, maximum));
}

void TfrmWaitAMoment::Pump() {
    // A handler run by the pump that ticks again is not pumped a second time
    if (g_pumping) return;
    g_pumping = true;
    QCoreApplication::processEvents();
    g_pumping = false;
}

void TfrmWaitAMoment::ProgressTick() {
    if (!g_wait) return;
    QProgressBar* bar = g_wait->pbProgress;
    if (bar->value() < bar->maximum()) bar->setValue(bar->value() + 1);
    // Comes last, since a handler run here may hide the form and destroy the bar.
    Pump();
}

void TfrmWaitAMoment::SetText(const QString& text) {
    if (g_wait) {
        g_wait->lblText->setText(text);
        // Shows the new text immediately, without waiting for a paint event.
        g_wait->lblText->repaint();
    }
    Pump();
}

void TfrmWaitAMoment::EnableCancel() {
    if (!g_wait) return;
    g_wait->btnCancel->show();
    // Widens the window by 80 pixels, from 368 to 448, to make room for the button.
    g_wait->setFixedSize(448, 64);
}

// Pumps first so that a waiting click on Cancel is counted, then tests g_wait again because a
// handler may have hidden the window.
bool TfrmWaitAMoment::CancelRequested() {
    Pump();
    return g_wait && g_wait->m_cancelled;
}

void TfrmWaitAMoment::RequestCancel() {
    if (!g_wait) return;
    // Stays set for the life of this window; the next ShowForm starts with a new window and a
    // fresh flag.
    g_wait->m_cancelled = true;
    g_wait->btnCancel->setEnabled(false);
    g_wait->lblText->setText(QStringLiteral("Cancelling..."));
}

void TfrmWaitAMoment::HideForm() {
    if (!g_wait) return;
    TfrmWaitAMoment* w = g_wait;
    // Cleared before the teardown, so code reached from hiding or deleting already finds no wait
    // window.
    g_wait = nullptr;
    w->aniBusy->Reset();
    w->hide();
    delete w;
}
