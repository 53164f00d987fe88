/*
 * Starts the program, runs its message loop and takes it down again. KLR_RunMainBlock makes the
 * application object, fills the shell's slots, shows the splash window and makes the main window,
 * which it deletes before the application object goes. Around the loop it holds a
 * TTerminationSignals, whose signal handler passes a byte through a socket pair to a notifier on
 * the main thread. The socket pair and the previous signal actions are globals, because a plain
 * signal handler gets no context.
 */
#include "uMainBlock.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>
#include <QtWidgets/QApplication>

#include "KLocalZone.h"
#include "KGuardedApplication.h"
#include "Debugger/fDebugProcedure.h"
#include "uObjectEditors.h"
#include "Tools/fGrantManager.h"
#include "Tools/uDuplicateObjects.h"
#include "Tools/uExportDataWrapper.h"
#include "Tools/uMetadataTools.h"
#include "Tools/uQueryBuilderSeams.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "fMain.h"
#include "fPreferences.h"
#include "fPrintSelectObjects.h"
#include "fSearchDB.h"
#include "fSplash.h"
#include "uGeneral.h"
#include "uShellPanes.h"

namespace {

// The signal handler only writes a byte; the main thread reads it and closes the window
int g_signalPipe[2] = {-1, -1};
struct sigaction g_previousTerm, g_previousInt;

void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

TTerminationSignals::TTerminationSignals(TfrmMain* main) : m_main(main) {
    // While another instance holds the pair, or when no pair can be made, m_notifier stays empty;
    // the destructor takes that as the sign that there is nothing to undo.
    if (g_signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
        if (m_main && m_main->isVisible()) m_main->close();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &g_previousTerm);
    sigaction(SIGINT, &action, &g_previousInt);
}

TTerminationSignals::~TTerminationSignals() {
    if (!m_notifier) return;
    // The old actions come back first: a signal arriving later must not reach a handler that
    // writes to closed descriptors. The notifier goes before the socket it watches.
    sigaction(SIGTERM, &g_previousTerm, nullptr);
    sigaction(SIGINT, &g_previousInt, nullptr);
    m_notifier.reset();
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
}

bool KLR_SplashWanted() { return !FindCmdLineSwitch(QStringLiteral("nosplash")); }

void KLR_InstallProgramParts() {
    KLR_InstallDatabaseNavigator();
    KLR_InstallObjectEditors();
    KLR_InstallShellPanes();
    KLR_InstallSQLEditor();
    KLR_InstallGrantManager();
    KLR_InstallDataExport();
    KLR_InstallMetadataTools();
    KLR_InstallPreferences();
    KLR_InstallDatabaseSearch();
    KLR_InstallPrintSelection();
    KLR_InstallDuplicateObjects();
    KLR_InstallProcedureDebugger();
    KLR_InstallQueryBuilder();
}

int KLR_RunMainBlock(int argc, char** argv, const TMainBlockHooks& hooks) {
    KLR_ReadLocalZoneOnce();
    KGuardedApplication app(argc, argv);
    KLR_InstallProgramParts();
    // 1. the splash window
    QPointer<TfrmSplash> splash;
    if (KLR_SplashWanted()) {
        splash = new TfrmSplash;
        splash->show();
        // The message loop does not run yet, so the window is painted by hand before the slow work
        // starts.
        splash->repaint();
        QApplication::processEvents();
    }
    // 2. the application: no title, no help file of its own
    app.setProperty("ApplicationTitle", QString());
    // 3. the main window and the loop
    int result = 0;
    {
        TfrmMain* main = nullptr;
        try {
            main = new TfrmMain;
        } catch (const std::exception& e) {
            // The program cannot run without its main window (its settings cannot be kept, say)
            delete splash.data();
            KLR_ShowException(e);
            return 1;
        }
        // The lambda keeps a reference to hooks; that holds because main, the connection's
        // context, is deleted before this function returns.
        if (hooks.MainWindowShown)
            QObject::connect(main, &TfrmMain::FirstActivationDone, main, [main, &hooks] { hooks.MainWindowShown(main); });
        if (hooks.MainWindowCreated) hooks.MainWindowCreated(main);
        const TTerminationSignals terminationSignals(main);
        main->show();
        result = app.exec();
        delete main;
    }
    // Null when the splash window has closed itself meanwhile; the delete then does nothing.
    delete splash.data();
    FormDestroy();
    return result;
}
