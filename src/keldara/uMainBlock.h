// The GUI program's main block: the splash window unless "nosplash" is given, the application
// object, the main window and its message loop, and what remains after the window is gone.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QPointer>

class QSocketNotifier;
class TfrmMain;

// While it lives, SIGTERM and SIGINT close the main window the way File, Exit closes it (the
// questions about unsaved work, the settings saved), on the main thread; afterwards the signals
// do what they did before. One at a time.
class TTerminationSignals {
public:
    explicit TTerminationSignals(TfrmMain* main);
    ~TTerminationSignals();
    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

private:
    QPointer<TfrmMain> m_main;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// What a caller (the start-up benchmark) may hook into; both may be empty
struct TMainBlockHooks {
    // Right after the main window was made, before the loop runs
    std::function<void(TfrmMain*)> MainWindowCreated;
    // The first activation ran
    std::function<void(TfrmMain*)> MainWindowShown;
};

// Installs the program's windows and tools into the shell's slots (the navigator, the editors,
// the panes, the SQL editor and the tools); what the program does before its main window is made,
// and what a test that starts the real main window does too. A second call changes nothing.
void KLR_InstallProgramParts();
// False when the command line holds "nosplash" (after "-" or "/", any letter case)
bool KLR_SplashWanted();
// Runs the program; answers its exit code
int KLR_RunMainBlock(int argc, char** argv, const TMainBlockHooks& hooks = TMainBlockHooks());
