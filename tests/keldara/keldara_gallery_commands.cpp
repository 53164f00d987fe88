// The gallery's scene of the main window's commands: the window as the program starts it (its
// panes and SQL editor installed), the Enterprise Manager docked left, an SQL editor and a script
// editor without connection in the window bar, and the Windows menu open
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <cstdio>
#include <functional>

#include "DockPanel.h"
#include "fEditSQL.h"
#include "fEnterpriseManager.h"
#include "fMain.h"
#include "uMainMdiArea.h"
#include "uMainWindowBar.h"
#include "uModuleManager.h"
#include "uShellPanes.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_SchemaFactory.h"

bool CommandsScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save,
                   const std::function<TfrmMain*(const QRect&)>& shownMain) {
    // as at a start: no current connection (an earlier scene's may be gone)
    KLR_SetCurrentConnection(nullptr);
    KLR_SetCurrentSchema(nullptr);
    KLR_InstallShellPanes();
    KLR_InstallSQLEditor();
    TfrmMain* main = shownMain(QRect(0, 0, 1180, 760));
    main->dockLeft->SetSize(260);
    main->aEditorsSQL->trigger();
    main->aEditorsScript->trigger();
    // the SQL Catalog's tip comes after its pause
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(900);
    while (wait.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    main->mdiArea->tileSubWindows();
    bool ok = main->WindowBar->count() == 2;
    if (!ok) std::printf("FAILED the window bar shows %d buttons\n", main->WindowBar->count());
    ok &= save(main, dir + QStringLiteral("/commands.png"));
    // The Windows menu open below its title
    const QRect title = main->mmMenu->actionGeometry(main->miWindow->menuAction());
    main->miWindow->popup(main->mmMenu->mapToGlobal(title.bottomLeft()));
    ok &= save(main, dir + QStringLiteral("/commands-windows-menu.png"));
    main->miWindow->hide();
    // The Tools menu with its anchors
    const QRect tools = main->mmMenu->actionGeometry(main->miTools->menuAction());
    main->miTools->popup(main->mmMenu->mapToGlobal(tools.bottomLeft()));
    ok &= save(main, dir + QStringLiteral("/commands-tools-menu.png"));
    main->miTools->hide();
    for (QMdiSubWindow* sub : main->mdiArea->subWindowList()) delete sub;
    MM_UnloadModules();
    delete main;
    TfrmMain::CreateDescribePane = nullptr;
    TfrmMain::CreateSQLCatalogPane = nullptr;
    TfrmMain::CreateCodeCatalogPane = nullptr;
    TfrmMain::CreateOpenWindowsPane = nullptr;
    return ok;
}
