// What the two console programs (klr_tdg and klr_datapump) share: the command line, the output
// routine with its log, the banner, the exit codes and the cancelling by signal.
//
// Command line: a switch is a parameter "-name" or "/name", the name compared regardless of
// case; a switch's value is the parameter after it (SwitchValue). Output: LogMessage writes a
// line to the screen with -v/-verbose and appends it to the output log with -o/-output;
// SaveOutput writes that log, lines ended by CR LF, to the file named after -o. Print writes to
// the screen whatever the switches; PrintError to the error stream (a fatal error always shows
// there, so that a run without -v and -o does not fail silently).
//
// Threads: LogMessage, Print and PrintError may be called from any thread (the data pump
// engine reports from its own); their output is serialised, each line whole.
// Exit codes: 0 success, 1 a fatal error (or a cancelled run), 2 a usage or parameter error.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <initializer_list>

#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The text of an error for the programs' messages: its message, or the lines of a database
// error that carries only lines, or what() of another exception
QString KConsoleErrorText(const std::exception& e);

enum TConsoleExitCode : int { ceSuccess = 0, ceFatal = 1, ceUsage = 2 };

class TConsoleProgram {
public:
    // `arguments` as the program got them, its own path first
    explicit TConsoleProgram(const QStringList& arguments);
    virtual ~TConsoleProgram() = default;

    const QStringList& Arguments() const { return m_args; }

    // Whether a parameter is exactly one of the switches: "-" or "/" followed by the name
    bool FindCmdLineSwitch(std::initializer_list<const char*> names) const;
    // The value of a switch: the parameter after the first one (from the program's path to the
    // second-to-last) whose text, upper-cased and without one leading "-" or "/", is one of the
    // names; the scan ends at the first non-empty value. Empty when none follows.
    QString SwitchValue(std::initializer_list<const char*> names) const;
    // A password: the switch's value, else the environment variable's (never echoed anywhere)
    QString PasswordValue(std::initializer_list<const char*> names, const char* environmentVariable) const;
    static bool HasEnvironmentValue(const char* environmentVariable);

    bool Verbose() const { return m_verbose; }
    bool OutputRequested() const { return m_output; }
    // The value of -o/-output; empty when missing
    QString OutputFileName() const { return m_outputFile; }

    // The output routine and its list form
    void LogMessage(const QString& line);
    void LogLines(const QStringList& lines);
    // To the screen directly; one line each (the text may hold line breaks of its own)
    void Print(const QString& text = QString());
    void PrintError(const QString& text);
    // Writes the output log when -o is given; "No filename found for output messages" on the
    // screen without a file name. False when the file could not be written (told on stderr).
    bool SaveOutput();
    QStringList OutputLog() const;

    // An empty line, the title, its dashes, an empty line, the product line, 36 dashes, an
    // empty line
    void WriteBanner(const QString& title, int titleDashes);

    // Where the screen and the error stream go (standard output and standard error unless a
    // test sets them); each call is one whole text
    std::function<void(const QString&)> StdOut;
    std::function<void(const QString&)> StdErr;

private:
    QStringList m_args;
    bool m_verbose = false;
    bool m_output = false;
    QString m_outputFile;
    mutable QMutex m_lock;
    QStringList m_log;
};

// Ctrl+C and SIGTERM: Install (first thing in main, before any thread starts) blocks both
// signals in every thread and has a thread of its own wait for them. The first one marks the
// program cancelled and calls the handler (on that thread), which sets an engine's cancel flag;
// a second one ends the program at once with exit code 1.
class KConsoleCancel {
public:
    static void Install();
    // The handler for the work now running; empty for none. Safe from any thread.
    static void SetHandler(std::function<void()> handler);
    static bool Requested();
    // For tests: as if the signal had come
    static void Request();
    static void Reset();
};

// Sets the handler for the lifetime of a scope
class KConsoleCancelScope {
public:
    explicit KConsoleCancelScope(std::function<void()> handler) { KConsoleCancel::SetHandler(std::move(handler)); }
    ~KConsoleCancelScope() { KConsoleCancel::SetHandler({}); }
    KConsoleCancelScope(const KConsoleCancelScope&) = delete;
    KConsoleCancelScope& operator=(const KConsoleCancelScope&) = delete;
};
