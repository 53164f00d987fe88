#include "uMainBlock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

#include "KGuardedApplication.h"
#include "Debugger/fDebugProcedure.h"
#include "Editors/uObjectEditors.h"
#include "Tools/fGrantManager.h"
#include "Tools/uDuplicateObjects.h"
#include "Tools/uExportDataWrapper.h"
#include "Tools/uMetadataTools.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "fMain.h"
#include "fPreferences.h"
#include "fPrintSelectObjects.h"
#include "fSearchDB.h"
#include "fSplash.h"
#include "uGeneral.h"
#include "uShellPanes.h"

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
}

int KLR_RunMainBlock(int argc, char** argv, const TMainBlockHooks& hooks) {
    KGuardedApplication app(argc, argv);
    KLR_InstallProgramParts();
    // 1. the splash window
    QPointer<TfrmSplash> splash;
    if (KLR_SplashWanted()) {
        splash = new TfrmSplash;
        splash->show();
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
        if (hooks.MainWindowShown)
            QObject::connect(main, &TfrmMain::FirstActivationDone, main, [main, &hooks] { hooks.MainWindowShown(main); });
        if (hooks.MainWindowCreated) hooks.MainWindowCreated(main);
        main->show();
        result = app.exec();
        delete main;
    }
    delete splash.data();
    FormDestroy();
    return result;
}
