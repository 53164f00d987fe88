// What the modules' gallery programs share (not tests: they put windows on the display they are
// started on and save what the screen shows of each, for a look under Xvfb): a settling wait, the
// snap of one window, and the registry store and language factory their windows need.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include "KRegistry.h"
#include "tvLFactory.h"
#include "uFormRegistry.h"

namespace klrgallery {

// Shows a window and saves what the screen shows of it; false when saving failed
using TSnap = std::function<bool(QWidget*, const QString& file)>;

// Lets the event loop run for `ms` milliseconds (painting, layouts), for pictures only
inline void Settle(int ms = 300) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    while (t.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

inline bool Snap(QWidget* w, const QString& file) {
    w->move(40, 40);
    w->show();
    w->raise();
    Settle();
    const QRect r = w->frameGeometry();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const bool ok = shot.save(file);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(file), r.width(), r.height());
    w->hide();
    return ok;
}

// Saves what the screen shows of a window with a drop-down list of it open (the list's own
// window may reach beyond the window's frame); false when saving failed
inline bool SnapWithPopup(QWidget* w, QWidget* list, const QString& file) {
    Settle();
    const QRect r = w->frameGeometry().united(list->window()->frameGeometry());
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const bool ok = shot.save(file);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(file), r.width(), r.height());
    return ok;
}

// The windows' remembered properties in memory and an English language without texts, while it lives
class TGround {
public:
    TGround() : m_registry(KRegistryStore::InMemory()) {
        KLR_SetFormRegistryStore(m_registry);
        m_language.SetLanguages({QStringLiteral("EN=eng.lng ")});
        m_language.SetCurrentLanguage(QStringLiteral("EN"));
        m_language.SetOnLoadLanguageData(
            [](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) { s.reset(new QBuffer); });
    }
    ~TGround() { KLR_SetFormRegistryStore(nullptr); }
    TGround(const TGround&) = delete;
    TGround& operator=(const TGround&) = delete;

private:
    std::shared_ptr<KRegistryStore> m_registry;
    TtvLanguageFactory m_language;
};

}  // namespace klrgallery
