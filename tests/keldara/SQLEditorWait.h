// Waits, with events, until an SQL editor's statement thread has handed its result over
#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QThread>

#include "fEditSQL.h"

// True when the window is idle (or gone) within the time
inline bool WaitEditorIdle(TfrmEditSQL* w, int milliseconds = 60000) {
    QPointer<TfrmEditSQL> p(w);
    QElapsedTimer timer;
    timer.start();
    while (p && p->Running()) {
        if (timer.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    QCoreApplication::processEvents();
    return true;
}
