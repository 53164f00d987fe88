// What every benchmark needs to find the test servers and to time itself: the variables
// scripts/test-servers writes (KLR_TEST_*), read from the process environment first and then from
// the env file, a steady clock in seconds and the peak memory.
#pragma once

#include <chrono>
#include <map>

#include <cstdio>

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

namespace klrbench {

inline std::map<QString, QString>& EnvFileValues() {
    static std::map<QString, QString> values;
    return values;
}

// The variable from the process environment, else from the env file read by ReadEnvFile
inline QString Env(const char* name) {
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? EnvFileValues()[QString::fromLatin1(name)] : v;
}

// Reads NAME=value lines (values may be in single quotes); a missing file leaves nothing read
inline void ReadEnvFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const int eq = int(line.indexOf(u'='));
        if (eq <= 0 || line.startsWith(u'#')) continue;
        QString v = line.mid(eq + 1);
        if (v.size() >= 2 && v.startsWith(u'\'') && v.endsWith(u'\'')) v = v.mid(1, v.size() - 2);
        EnvFileValues()[line.left(eq)] = v;
    }
}

// What a benchmark on the Firebird test server does first (after making its application): the
// plug-ins are looked for beside the program unless KELDARA_PLUGIN_DIR says otherwise, and the
// env file of the first argument (else $KLR_TEST_ENV_FILE, else build/test-servers.env) is read
// and named in KLR_TEST_ENV_FILE for the test support. False, with a message, when it names no
// Firebird server.
inline bool StartFirebirdBench(int argc, char** argv, const char* name) {
    if (qEnvironmentVariableIsEmpty("KELDARA_PLUGIN_DIR"))
        qputenv("KELDARA_PLUGIN_DIR", QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath().toUtf8());
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    ReadEnvFile(envFile);
    qputenv("KLR_TEST_ENV_FILE", envFile.toUtf8());
    if (!Env("KLR_TEST_FB_PORT").isEmpty()) return true;
    std::fprintf(stderr, "%s: no Firebird test server (env file %s)\n", name, qPrintable(envFile));
    return false;
}

// The process's peak resident memory in kB (VmHWM), -1 when it cannot be read
inline long PeakKB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace klrbench
