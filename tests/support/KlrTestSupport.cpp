/*
 * Gives tests their settings, a polling wait, a temporary home folder and a report when the
 * program crashes. Settings looked up through Env come from the process environment first and then
 * from a file parsed once, and the server checks rest on them. The folder paths and the CI flag
 * read the process environment alone. Crash reporting works in two steps: ReportCrashes prepares
 * what the handler needs while the program is healthy, and OnCrash later uses it to print stacks
 * before the signal ends the process.
 */
#include "KlrTestSupport.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QTextStream>

#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace klrtest {

namespace {
// Reads NAME=value lines, skipping blanks and # comments. The first = splits the line, so export
// A='b=c' gives A the value b=c. A repeated name keeps its last value, and a file that cannot be
// opened gives an empty map.
QHash<QString, QString> LoadEnvFile() {
    QHash<QString, QString> vars;
    QString path = qEnvironmentVariable("KLR_TEST_ENV_FILE");
    // A relative path, so it depends on the working directory of the test run.
    if (path.isEmpty()) path = QStringLiteral("build/test-servers.env");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return vars;
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1String("export "))) line = line.mid(7);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        QString value = line.mid(eq + 1);
        // Only one matching outer pair of quotes is removed; the length check keeps a lone quote
        // character as it is.
        if (value.size() >= 2 && ((value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))) ||
                                  (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))))
            value = value.mid(1, value.size() - 2);
        vars.insert(line.left(eq), value);
    }
    return vars;
}
}  // namespace

QString Env(const char* name) {
    const QByteArray fromProcess = qgetenv(name);
    // A variable set to nothing counts as missing and falls through to the file.
    if (!fromProcess.isEmpty()) return QString::fromUtf8(fromProcess);
    static QMutex mutex;
    static QHash<QString, QString>* vars = nullptr;
    QMutexLocker lock(&mutex);
    // Loaded on the first lookup that needs it and kept until the process ends, even when empty;
    // later edits of the file go unnoticed. The lock covers both loading and reading.
    if (!vars) vars = new QHash<QString, QString>(LoadEnvFile());
    return vars->value(QString::fromLatin1(name));
}

bool InCI() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

const char* ServerName(Server s) {
    switch (s) {
    case Server::Firebird: return "Firebird";
    case Server::MariaDB: return "MariaDB";
    case Server::OdbcSqlite: return "ODBC SQLite";
    case Server::OdbcMariaDB: return "ODBC MariaDB";
    }
    return "?";
}

// Checks settings only and opens no connection, so a server that has since stopped still counts as
// available.
bool ServerAvailable(Server s) {
    switch (s) {
    case Server::Firebird: return !Env("KLR_TEST_FB_PASSWORD").isEmpty() && !Env("KLR_TEST_FB_HOST").isEmpty();
    case Server::MariaDB: return !Env("KLR_TEST_MYSQL_PASSWORD").isEmpty() && !Env("KLR_TEST_MYSQL_PORT").isEmpty();
    case Server::OdbcSqlite: return !Env("KLR_TEST_ODBC_SQLITE_DSN").isEmpty() && !Env("ODBCINI").isEmpty();
    case Server::OdbcMariaDB: return !Env("KLR_TEST_ODBC_MYSQL_DSN").isEmpty() && !Env("ODBCINI").isEmpty();
    }
    return false;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is asked before the clock, so it runs at least once even with a zero time-out.
    // With timeoutMs 5 and pollMs 10 it is asked at 0 and about 10 ms, then the wait gives up.
    while (!condition()) {
        if (timer.elapsed() >= timeoutMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}

QString PluginDir() { return qEnvironmentVariable("KLR_TEST_BIN_DIR"); }
QString TestPluginDir() { return qEnvironmentVariable("KLR_TEST_PLUGIN_DIR"); }
QString SourceDir() { return qEnvironmentVariable("KLR_TEST_SOURCE_DIR"); }

TempDir::TempDir(bool asHome) : m_asHome(asHome) {
    if (m_asHome) {
        // Kept apart from the old value, because an unset variable and an empty one both read as
        // empty but are restored differently.
        m_hadHome = qEnvironmentVariableIsSet("KELDARA_HOME");
        m_oldHome = qgetenv("KELDARA_HOME");
        qputenv("KELDARA_HOME", m_dir.path().toUtf8());
    }
}

// The variable is restored before m_dir is destroyed and removes the folder. Nested homes must end
// in reverse order to restore properly.
TempDir::~TempDir() {
    if (m_asHome) {
        if (m_hadHome)
            qputenv("KELDARA_HOME", m_oldHome);
        else
            qunsetenv("KELDARA_HOME");
    }
}

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KLR_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KLR_TEST_SANITIZED 1
#endif
#endif

// The process id as text, formatted ahead of time because snprintf is not for use in a signal
// handler.
char g_crashPid[24];

void WriteText(const char* text) {
    const ssize_t written = ::write(2, text, strlen(text));
    (void)written;
}

// Only what may run inside a signal handler: write, fork, exec, waitpid
void OnCrash(int sig) {
    WriteText("\n*** the test program crashed (signal ");
    WriteText(sig == SIGSEGV ? "SEGV" : sig == SIGBUS ? "BUS" : sig == SIGFPE ? "FPE" : sig == SIGILL ? "ILL" : "ABRT");
    WriteText("): the stack of every thread follows\n");
    bool traced = false;
    // The child becomes the debugger and attaches to this process, which waits in waitpid
    // meanwhile.
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(2, 1);
        ::execlp("gdb", "gdb", "-p", g_crashPid, "-batch", "-nx", "-ex", "set confirm off", "-ex",
                 "thread apply all bt 80", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (child > 0) {
        int status = 0;
        // Only exit code 0 counts as traced. A missing gdb ends the child with 127, which leads to
        // the fallback below.
        traced = ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (!traced) {
        // The fallback shows the crashing thread alone, up to 64 frames.
        void* frames[64];
        const int n = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, n, 2);
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace

void ReportCrashes() {
#ifndef KLR_TEST_SANITIZED
    snprintf(g_crashPid, sizeof g_crashPid, "%ld", static_cast<long>(::getpid()));
    // where only ancestors may trace a process, the debugger started here may
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    // A stack overflow leaves no room for the handler on the normal stack. The alternate one is
    // static because it must outlive this call, and it serves only the thread that registers it.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_handler = OnCrash;
    // SA_RESETHAND puts the default action back on entry, so a second fault of the same kind
    // inside the handler cannot start it again.
    sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(sig, &sa, nullptr);
#endif
}

void KeepOdbcInstallerLoaded() {
    // RTLD_NODELETE: never unloaded, whoever closes it later; missing without unixODBC
    dlopen("libodbcinst.so.2", RTLD_LAZY | RTLD_NODELETE);
}

}  // namespace klrtest
