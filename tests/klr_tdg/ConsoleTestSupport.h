// Shared by the tests of the console programs: running a built program as a user would (no
// display, no platform plug-in, a home folder of the test's own), capturing an in-process run's
// screen and error stream, and a zip archive with a member encrypted the traditional PKWARE way.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <cstdint>
#include <functional>

#include "KlrTestSupport.h"
#include "uConsoleProgram.h"

namespace consoletest {

struct TRun {
    int ExitCode = -1;
    bool Crashed = false;
    QString Out, Err;
    QString CommandLine;  // /proc/<pid>/cmdline while it ran, NULs as blanks
};

inline QString ProgramPath(const QString& name) { return QDir(klrtest::PluginDir()).filePath(name); }

// The test's environment without a display or a platform plug-in choice, KELDARA_HOME at `home`
inline QProcessEnvironment ConsoleEnvironment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "KLR_TDG_PASSWORD", "KLR_DATAPUMP_SPASSWORD",
                          "KLR_DATAPUMP_DPASSWORD"})
        env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("KELDARA_HOME"), home);
    return env;
}

// Runs the program to its end; `whileRunning` is called once it started (the process running)
inline TRun Run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                const std::function<void(QProcess&)>& whileRunning = {}, int timeoutMs = 240000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(ProgramPath(program));
    p.setArguments(args);
    p.start();
    TRun r;
    if (!p.waitForStarted(30000)) {
        r.Err = p.errorString();
        return r;
    }
    // what the process list shows of it, once the kernel has it (empty only if it ended first)
    const QString proc = QStringLiteral("/proc/%1/cmdline").arg(p.processId());
    klrtest::WaitUntil([&] {
        QFile cmdline(proc);
        if (cmdline.open(QIODevice::ReadOnly)) r.CommandLine = QString::fromLocal8Bit(cmdline.readAll().replace('\0', ' '));
        return !r.CommandLine.isEmpty() || p.state() != QProcess::Running;
    }, 10000);
    if (whileRunning) whileRunning(p);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.Crashed = true;
    }
    r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.Err = QString::fromLocal8Bit(p.readAllStandardError());
    r.Crashed = r.Crashed || p.exitStatus() != QProcess::NormalExit;
    r.ExitCode = p.exitCode();
    return r;
}

// A console program object whose screen and error stream are kept
struct TCapture {
    explicit TCapture(const QStringList& args) : Program(QStringList{QStringLiteral("prog")} + args) {
        Program.StdOut = [this](const QString& t) { Out += t; };
        Program.StdErr = [this](const QString& t) { Err += t; };
    }
    TConsoleProgram Program;
    QString Out, Err;
};

// ---- a zip archive with one member encrypted the traditional PKWARE way (method "stored")

class TPkwareCipher {
public:
    explicit TPkwareCipher(const QByteArray& password) {
        for (char c : password) Update(uint8_t(c));
    }
    uint8_t Encrypt(uint8_t plain) {
        const uint16_t t = uint16_t(m_k[2] | 2);
        const uint8_t c = plain ^ uint8_t((uint32_t(t) * uint32_t(t ^ 1)) >> 8);
        Update(plain);
        return c;
    }
    static uint32_t Crc(uint32_t crc, uint8_t b) {
        static const std::array<uint32_t, 256> table = [] {
            std::array<uint32_t, 256> t{};
            for (uint32_t i = 0; i < 256; ++i) {
                uint32_t c = i;
                for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[i] = c;
            }
            return t;
        }();
        return table[(crc ^ b) & 0xff] ^ (crc >> 8);
    }

private:
    void Update(uint8_t c) {
        m_k[0] = Crc(m_k[0], c);
        m_k[1] = (m_k[1] + (m_k[0] & 0xff)) * 134775813u + 1;
        m_k[2] = Crc(m_k[2], uint8_t(m_k[1] >> 24));
    }
    uint32_t m_k[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

inline void WriteEncryptedZip(const QString& path, const QString& member, const QByteArray& data, const QByteArray& password) {
    uint32_t crc = 0xffffffffu;
    for (char c : data) crc = TPkwareCipher::Crc(crc, uint8_t(c));
    crc ^= 0xffffffffu;
    TPkwareCipher cipher(password);
    QByteArray body;
    for (int i = 0; i < 11; ++i) body += char(cipher.Encrypt(uint8_t(0x5a + i * 7)));
    body += char(cipher.Encrypt(uint8_t(crc >> 24)));
    for (char c : data) body += char(cipher.Encrypt(uint8_t(c)));
    const QByteArray name = member.toUtf8();
    const auto u16 = [](QByteArray& b, uint32_t v) { b += char(v & 0xff); b += char((v >> 8) & 0xff); };
    const auto u32 = [&](QByteArray& b, uint32_t v) { u16(b, v & 0xffff); u16(b, v >> 16); };
    const auto common = [&](QByteArray& b) {
        u16(b, 20); u16(b, 1); u16(b, 0); u16(b, 0); u16(b, 0x21);  // version, encrypted, stored, time, date
        u32(b, crc); u32(b, uint32_t(body.size())); u32(b, uint32_t(data.size()));
        u16(b, uint32_t(name.size())); u16(b, 0);
    };
    QByteArray zip;
    u32(zip, 0x04034b50);
    common(zip);
    zip += name + body;
    const uint32_t cdOffset = uint32_t(zip.size());
    QByteArray cd;
    u32(cd, 0x02014b50);
    u16(cd, 20);
    common(cd);
    u16(cd, 0); u16(cd, 0); u16(cd, 0); u32(cd, 0); u32(cd, 0);  // comment, disk, attributes, offset 0
    cd += name;
    zip += cd;
    u32(zip, 0x06054b50);
    u16(zip, 0); u16(zip, 0); u16(zip, 1); u16(zip, 1);
    u32(zip, uint32_t(cd.size())); u32(zip, cdOffset); u16(zip, 0);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(zip);
}

}  // namespace consoletest
