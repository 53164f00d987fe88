// Test support: the live-server fixture, temporary folders and paths of the build tree.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace klrtest {

// Values written by scripts/test-servers into build/test-servers.env (KLR_TEST_* variables);
// the process environment wins over the file. Empty when neither has it.
QString Env(const char* name);
bool InCI();

// Which servers the fixture knows of
enum class Server { Firebird, MariaDB, OdbcSqlite, OdbcMariaDB };
// True when the server's variables are present (the servers were started for this run)
bool ServerAvailable(Server s);
const char* ServerName(Server s);

// The program's folder of the build tree, with its real plug-ins (build/bin, set by CTest)
QString PluginDir();
// The folder of the plug-ins only tests load (build/test-plugins, set by CTest)
QString TestPluginDir();
// Source tree root (for fixture files)
QString SourceDir();

// A temporary folder removed at the end of the test; also points KELDARA_HOME at itself
// while it lives when `asHome` is true.
class TempDir {
public:
    explicit TempDir(bool asHome = false);
    ~TempDir();
    QString Path() const { return m_dir.path(); }
    QString File(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_asHome;
    QByteArray m_oldHome;
    bool m_hadHome = false;
};

// A file's text cut after each of its complete lines but the last: what a file cut short at a
// line end holds. Entry k keeps the first k + 1 lines.
inline QList<QByteArray> CutsAtLineEnds(const QByteArray& whole) {
    QList<QByteArray> cuts;
    for (qsizetype end = whole.indexOf('\n'); end >= 0 && end + 1 < whole.size(); end = whole.indexOf('\n', end + 1))
        cuts << whole.left(end + 1);
    return cuts;
}

// Asks `condition` again and again, with a pause of `pollMs` between two questions, until it
// answers true (true) or `timeoutMs` have passed (false). For waiting on another thread or
// process where no signal tells; the time-out only ends a hung test.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 60000, int pollMs = 1);

// The ODBC installer library caches the driver settings it reads; the driver manager loads and
// unloads it with each driver, and what it cached then counts as leaked under the leak checker
// without a stack to tell whose it is. Test programs keep it loaded for their whole run.
void KeepOdbcInstallerLoaded();

// A test program that crashes prints every thread's stack before it ends (the debugger attached
// to it, or the bare frames where none is installed): a crash seen once under load is then read,
// not guessed at. Not in the sanitizer builds, whose own reports are better.
void ReportCrashes();

}  // namespace klrtest

// Skips the test when the server is missing, or fails it under CI=true.
#define KLR_REQUIRE_SERVER(server)                                                              \
    do {                                                                                        \
        if (!::klrtest::ServerAvailable(server)) {                                              \
            if (::klrtest::InCI()) {                                                            \
                FAIL() << ::klrtest::ServerName(server)                                         \
                       << " test server is not up (run scripts/test-servers start)";            \
            } else {                                                                            \
                GTEST_SKIP() << ::klrtest::ServerName(server)                                   \
                             << " test server is not up (run scripts/test-servers start)";      \
            }                                                                                   \
        }                                                                                       \
    } while (0)
