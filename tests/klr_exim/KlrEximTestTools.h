// What the format tests share: exporting a fake cursor through the plug-in, reading files back,
// and running the readers we did not write (Debian's Python modules, Gnumeric's ssconvert,
// libwps's wks2csv, xmllint). A reader that is missing skips its test with a message, and fails
// it under CI=true, where scripts/setup has installed it.
#pragma once

#include <cmath>
#include <functional>
#include <memory>

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "KlrTestSupport.h"
#include "uExportData.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']'; }

namespace klrtest {

// Whether a reader's text of a cell shows the expected value: numbers by value, within the
// relative `tolerance` of a reader that prints fewer digits; other texts as they are
inline bool SameCell(const QString& expected, const QString& shown, double tolerance = 0) {
    bool a = false, b = false;
    const double x = expected.toDouble(&a), y = shown.toDouble(&b);
    if (a && b) return x == y || std::abs(x - y) <= tolerance * std::abs(x);
    return expected == shown;
}

inline QByteArray ReadBytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of a CR LF file, without the empty piece after the last line break
inline QStringList CrLfLines(const QByteArray& bytes) {
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

inline std::unique_ptr<TExportData> ResultsetWriter(TExportFormat format, TKLR_Cursor* cursor) {
    return std::unique_ptr<TExportData>(CreateExportResultsetObject(nullptr, nullptr, QString(), cursor, format));
}

// Exports every field of the cursor's rows to `file`; answers the bytes written
inline QByteArray ExportBytes(TExportFormat format, TKLR_Cursor* cursor, const QString& file,
                              const std::function<void(TExportData&)>& configure = {}) {
    auto e = ResultsetWriter(format, cursor);
    for (int i = 0; i < cursor->GetFieldCount(); ++i) e->Columns.Add(cursor->GetFieldName(i));
    e->OutputFilename = file;
    if (configure) configure(*e);
    e->ExportData();
    return ReadBytes(file);
}

// Debian's own Python (a python3 earlier on PATH may be another one, without Debian's modules)
inline QString DebianPython() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

struct TToolRun {
    int ExitCode = -1;
    QByteArray Out, Err;
};

inline TToolRun RunTool(const QString& program, const QStringList& args, int timeoutMs = 120000) {
    TToolRun r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(20000)) return r;
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = p.readAllStandardOutput();
    r.Err = p.readAllStandardError();
    return r;
}

// Whether Debian's Python has the module
inline bool HasPythonModule(const QString& module) {
    return RunTool(DebianPython(), {QStringLiteral("-c"), QStringLiteral("import ") + module}).ExitCode == 0;
}

inline bool HasProgram(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

// Runs a Python script on the arguments; answers what it printed as JSON
inline QJsonDocument PythonJson(const QString& script, const QStringList& args, QString* error) {
    const TToolRun r = RunTool(DebianPython(), QStringList{QStringLiteral("-c"), script} + args);
    if (r.ExitCode != 0) {
        *error = QString::fromUtf8(r.Err);
        return {};
    }
    return QJsonDocument::fromJson(r.Out);
}

}  // namespace klrtest

// Skips the test when the reader is missing, or fails it under CI=true
#define KLR_REQUIRE_READER(available, what)                                                          \
    do {                                                                                             \
        if (!(available)) {                                                                          \
            if (::klrtest::InCI()) {                                                                 \
                FAIL() << what << " is not installed (scripts/setup installs it)";                   \
            } else {                                                                                 \
                GTEST_SKIP() << what << " is not installed (scripts/setup installs it)";             \
            }                                                                                        \
        }                                                                                            \
    } while (0)
