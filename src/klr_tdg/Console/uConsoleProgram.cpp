/*
 * Reads switches, serialises output and turns signals into a cancel request for the console
 * programs. The constructor reads the switches once; after that each output line goes through one
 * process-wide lock to the replaceable StdOut or StdErr, and logged lines are also collected until
 * SaveOutput writes them. Cancelling is separate global state: a waiting thread sets a flag and
 * runs the current handler. Install has to run before other threads start, because they inherit
 * its signal mask.
 */
#include "uConsoleProgram.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <pthread.h>

#include <QtCore/QDir>
#include <QtCore/QSaveFile>

#include "uKLR_DBEvents.h"

namespace {

// Flushed each time because std::_Exit, used on a second signal, need not flush buffered output.
void WriteTo(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

bool IsSwitchText(const QString& parameter, std::initializer_list<const char*> names) {
    if (parameter.size() < 2 || (parameter[0] != QLatin1Char('-') && parameter[0] != QLatin1Char('/'))) return false;
    const QStringView name = QStringView(parameter).mid(1);
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The whole program's output goes through one lock, so lines of two threads never mix
QMutex& ScreenLock() {
    // Shared by all TConsoleProgram objects and not recursive: StdOut and StdErr are called with
    // it held, so a replacement that called Print or LogMessage would deadlock.
    static QMutex lock;
    return lock;
}

}  // namespace

QString KConsoleErrorText(const std::exception& e) {
    QString text;
    if (const auto* db = dynamic_cast<const EKLR_DatabaseException*>(&e)) {
        text = db->Message();
        if (text.isEmpty()) text = db->Messages().Lines().join(QLatin1Char(' '));
    } else if (const auto* x = dynamic_cast<const Exception*>(&e)) {
        text = x->Message();
    } else {
        text = QString::fromLocal8Bit(e.what());
    }
    text = text.trimmed();
    return text.isEmpty() ? QStringLiteral("Unknown error") : text;
}

TConsoleProgram::TConsoleProgram(const QStringList& arguments) : m_args(arguments) {
    StdOut = [](const QString& t) { WriteTo(stdout, t); };
    StdErr = [](const QString& t) { WriteTo(stderr, t); };
    m_verbose = FindCmdLineSwitch({"v", "verbose"});
    m_output = FindCmdLineSwitch({"o", "output"});
    m_outputFile = SwitchValue({"o", "output"});
}

bool TConsoleProgram::FindCmdLineSwitch(std::initializer_list<const char*> names) const {
    for (int i = 1; i < m_args.size(); ++i)
        if (IsSwitchText(m_args[i], names)) return true;
    return false;
}

QString TConsoleProgram::SwitchValue(std::initializer_list<const char*> names) const {
    // Stops one short of the end so that i + 1 exists. For "prog -o log.txt", index 1 becomes "O"
    // and the result is "log.txt".
    for (int i = 0; i + 1 < m_args.size(); ++i) {
        QString p = m_args[i].toUpper();
        if (p.startsWith(QLatin1Char('-')) || p.startsWith(QLatin1Char('/'))) p.remove(0, 1);
        bool match = false;
        for (const char* n : names) match = match || p == QString::fromLatin1(n).toUpper();
        if (match && !m_args[i + 1].isEmpty()) return m_args[i + 1];
    }
    return QString();
}

QString TConsoleProgram::PasswordValue(std::initializer_list<const char*> names, const char* environmentVariable) const {
    // SwitchValue also matches a name without its dash, so the real switch is required first. An
    // empty value falls through to the environment.
    if (FindCmdLineSwitch(names)) {
        const QString v = SwitchValue(names);
        if (!v.isEmpty()) return v;
    }
    return qEnvironmentVariable(environmentVariable);
}

bool TConsoleProgram::HasEnvironmentValue(const char* environmentVariable) {
    return !qEnvironmentVariable(environmentVariable).isEmpty();
}

void TConsoleProgram::LogMessage(const QString& line) {
    // Screen and log are written under one lock, so both show lines in the same order.
    QMutexLocker lock(&ScreenLock());
    if (m_verbose) StdOut(line + QLatin1Char('\n'));
    if (m_output) m_log << line;
}

void TConsoleProgram::LogLines(const QStringList& lines) {
    // The lock is taken per line, so lines from another thread may come between these.
    for (const QString& l : lines) LogMessage(l);
}

void TConsoleProgram::Print(const QString& text) {
    QMutexLocker lock(&ScreenLock());
    StdOut(text + QLatin1Char('\n'));
}

void TConsoleProgram::PrintError(const QString& text) {
    QMutexLocker lock(&ScreenLock());
    StdErr(text + QLatin1Char('\n'));
}

QStringList TConsoleProgram::OutputLog() const {
    QMutexLocker lock(&ScreenLock());
    return m_log;
}

bool TConsoleProgram::SaveOutput() {
    if (!m_output) return true;
    if (m_outputFile.isEmpty()) {
        Print(QStringLiteral("No filename found for output messages"));
        return true;
    }
    // Works on a copy, so the lock is free during the file write and PrintError can take it.
    const QStringList lines = OutputLog();
    QByteArray text;
    for (const QString& l : lines) text += l.toUtf8() + "\r\n";
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file
    // intact.
    QSaveFile f(m_outputFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit()) {
        PrintError(QStringLiteral("Cannot write the output file \"%1\": %2")
                       .arg(QDir::toNativeSeparators(m_outputFile), f.errorString()));
        return false;
    }
    return true;
}

void TConsoleProgram::WriteBanner(const QString& title, int titleDashes) {
    Print();
    Print(title);
    Print(QString(titleDashes, QLatin1Char('-')));
    Print();
    Print(QStringLiteral("      Keldara v2.7.x     "));
    Print(QString(36, QLatin1Char('-')));
    Print();
}

// ------------------------------------------------------------------------------ cancelling

namespace {

std::atomic<bool> g_cancelled{false};
std::mutex g_handlerLock;
std::function<void()> g_handler;

// Under the lock, so that the work the handler points at (an engine) cannot go away while it
// runs: clearing the handler waits for it. Handlers only set flags.
void RunHandler() {
    // The handler runs with this mutex held and must not call SetHandler or Request, which would
    // lock it again.
    std::lock_guard<std::mutex> lock(g_handlerLock);
    if (g_handler) g_handler();
}

}  // namespace

void KConsoleCancel::Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        // sigwait needs the signals blocked, and threads created later inherit this mask.
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        // The set is captured by value because the detached thread outlives this function's
        // locals.
        std::thread([set] {
            for (;;) {
                int sig = 0;
                if (sigwait(&set, &sig) != 0) continue;
                // exchange returns the old flag: false on the first signal, which runs the
                // handler, true on the next, which exits without destructors. A flag already set
                // by Request counts as the first.
                if (g_cancelled.exchange(true)) std::_Exit(ceFatal);
                RunHandler();
            }
        }).detach();
    });
}

void KConsoleCancel::SetHandler(std::function<void()> handler) {
    {
        // The lock ends before the flag is read, as RunHandler locks again. The signal thread sets
        // the flag before taking the lock, so a signal arriving now is seen by one side or both; a
        // handler must therefore bear running twice.
        std::lock_guard<std::mutex> lock(g_handlerLock);
        g_handler = std::move(handler);
    }
    // a signal that came before the work began is passed on at once
    if (g_cancelled.load()) RunHandler();
}

bool KConsoleCancel::Requested() { return g_cancelled.load(); }

void KConsoleCancel::Request() {
    g_cancelled.store(true);
    RunHandler();
}

// Clears only the flag; the handler stays set.
void KConsoleCancel::Reset() { g_cancelled.store(false); }
