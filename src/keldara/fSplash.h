// The splash window: borderless, on top, centred, showing the picture "KLR_SPLASH" of the
// program's resources at its own size (a missing picture leaves it empty). It closes itself
// after 2500 ms whatever happens meanwhile, and closing frees it.
#pragma once

#include <QtWidgets/QSplashScreen>

class QTimer;

class TfrmSplash : public QSplashScreen {
    Q_OBJECT
public:
    static constexpr int DisplayTime = 2500;

    TfrmSplash();
    QTimer* tmrTimer() const { return m_timer; }

private:
    void FormCreate();
    QTimer* m_timer;
};
