// Test support: the live-server fixture, temporary folders and paths of the build tree.
#pragma once

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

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

// Plug-in folder of the build tree (KELDARA_PLUGIN_DIR, set by CTest)
QString PluginDir();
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
