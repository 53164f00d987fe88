// Waits, with events, until an SQL editor's statement thread has handed its result over
#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>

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

// How many times a 20-ms timer fired, with events, before ten firings or two seconds: ten when
// the event loop keeps turning
inline int TimerTicksWhileWaiting() {
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    QElapsedTimer timer;
    timer.start();
    while (ticks < 10 && timer.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return ticks;
}
