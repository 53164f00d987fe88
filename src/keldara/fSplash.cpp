/*
 * Shows the program's picture centred on the primary screen and starts a single-shot timer whose
 * timeout closes the window.
 */
#include "fSplash.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>

#include "uResources.h"

TfrmSplash::TfrmSplash() : QSplashScreen(QPixmap(), Qt::WindowStaysOnTopHint), m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("frmSplash"));
    // Closing deletes the object, so it must be made with new, and a holder needs a guarded
    // pointer to notice it went.
    setAttribute(Qt::WA_DeleteOnClose);
    FormCreate();
}

void TfrmSplash::FormCreate() {
    const QString path = KLR_ResourcePath(QStringLiteral("KLR_SPLASH"));
    const QPixmap picture = path.isEmpty() ? QPixmap() : QPixmap(path);
    setPixmap(picture);
    resize(picture.size());
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->geometry().center());
        move(r.topLeft());
    }
    m_timer->setSingleShot(true);
    m_timer->setInterval(DisplayTime);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
    m_timer->start();
}
