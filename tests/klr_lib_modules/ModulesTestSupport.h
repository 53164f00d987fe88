// Helpers of the framework module tests: the log the test modules write, a plug-in folder of
// chosen files, and a capture of the program's log
#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "KlrTestSupport.h"

namespace klrtest {

inline QStringList ModuleLog() { return qApp->property("klrtest_log").toStringList(); }
inline void ClearModuleLog() { qApp->setProperty("klrtest_log", QStringList()); }

// A folder holding links to some files of the build's test plug-in folder (or empty files of
// the given names), used as the plug-in folder while it lives
class PluginFolder {
public:
    PluginFolder() : m_old(qgetenv("KELDARA_PLUGIN_DIR")), m_bin(klrtest::TestPluginDir()) {
        qputenv("KELDARA_PLUGIN_DIR", m_dir.Path().toUtf8());
    }
    ~PluginFolder() { qputenv("KELDARA_PLUGIN_DIR", m_old); }
    void Link(const QString& file) { QFile::link(QDir(m_bin).filePath(file), m_dir.File(file)); }
    void Touch(const QString& file) {
        QFile f(m_dir.File(file));
        f.open(QIODevice::WriteOnly);
    }
    QString Bin() const { return m_bin; }

private:
    QByteArray m_old;
    QString m_bin;
    TempDir m_dir;
};

// Collects warnings written to the program's log while it lives
class LogCapture {
public:
    LogCapture() {
        Current() = this;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
            if (Current()) Current()->Lines << msg;
        });
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        Current() = nullptr;
    }
    QStringList Lines;
    bool Contains(const QString& part) const {
        for (const QString& l : Lines)
            if (l.contains(part)) return true;
        return false;
    }

private:
    static LogCapture*& Current() {
        static LogCapture* c = nullptr;
        return c;
    }
    QtMessageHandler m_previous;
};

}  // namespace klrtest
