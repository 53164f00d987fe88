// The test modules write what happens to them into a list kept as a property of the application,
// which the test program reads
#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

inline void KlrTestLog(const QString& line) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QStringList log = app->property("klrtest_log").toStringList();
    log << line;
    app->setProperty("klrtest_log", log);
}
