// What the Firebird page galleries share: letting the event loop settle, placing a window on the
// display, saving what the screen shows of it, and finding a schema object by name.
#pragma once

#include <cstdio>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include "uKLR_InterfaceList.h"

namespace fbgallery {

inline void Settle(int ms = 300) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    while (t.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The screen under the widget and the extra window (an open drop-down) when it shows
inline bool Snap(QWidget* w, const QString& file, QWidget* extra = nullptr) {
    Settle();
    QRect r = w->frameGeometry();
    if (extra && extra->isVisible()) r = r.united(extra->frameGeometry());
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(file);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(file), r.width(), r.height());
    return ok;
}

inline void Show(QWidget* w, int width, int height) {
    w->resize(width, height);
    w->move(40, 40);
    w->show();
    w->raise();
    Settle(100);
}

template <class T>
T* Item(TKLR_InterfaceList* list, const QString& name) {
    IKLR_BaseInterface* o = list ? list->BySearchName(name, false) : nullptr;
    return o ? dynamic_cast<T*>(o->GetImplementor()) : nullptr;
}

}  // namespace fbgallery
