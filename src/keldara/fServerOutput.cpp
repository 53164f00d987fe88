/*
 * Shows and hides the server output pane inside a window that lives only while it is shown.
 * KLR_ShowServerOutputWindow moves the one pane into and out of that window, with the docking work
 * held between BeginUpdate and EndUpdate. Hiding stores the panel's name in a setting, and the
 * next show reads it to choose between docking and floating.
 */
#include "fServerOutput.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QDockWidget>

#include "DockPanel.h"
#include "uMainWindowServices.h"
#include "uShellServices.h"
#include "fServerOutputFrame.h"
#include "tvSettings.h"

namespace {
QPointer<TfrmServerOutput> g_window;

QString DockedToSetting() {
    return KLR_MainWindow() ? ShellServices().Settings->SettingByName(QStringLiteral("OWServerOutputDockedTo")).GetAsString()
                   : QStringLiteral("EMPTY");
}
}  // namespace

TfrmServerOutput::TfrmServerOutput(QWidget* parent) : TfrmDockableTool(parent) {
    setObjectName(QStringLiteral("frmServerOutput"));
    setWindowTitle(tr("Server Output"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(500, 160);
}

TfrmServerOutput::~TfrmServerOutput() {
    if (g_window == this) g_window = nullptr;
}

TfrmServerOutput* TfrmServerOutput::Instance() {
    if (!g_window && KLR_MainWindow()) {
        g_window = KLR_CreateForm<TfrmServerOutput>(KLR_MainWindow());
        QDockWidget* dock = g_window->DockWidget();
        dock->setObjectName(QStringLiteral("ServerOutputDock"));
        dock->setWindowTitle(g_window->windowTitle());
        // Its close button unchecks the toggle, which frees the window
        dock->setProperty("klrPaneAction", QVariant::fromValue(MainWindowServices().FindAction(QStringLiteral("aToolsServerOutput"))));
        dock->setProperty("klrPaneRefusesClose", true);
        dock->installEventFilter(KLR_MainWindow());
    }
    return g_window;
}

TfrmServerOutput* TfrmServerOutput::Existing() { return g_window; }

void KLR_ShowServerOutputWindow(bool show) {
    if (!KLR_MainWindow()) return;
    DockHandler(KLR_MainWindow())->BeginUpdate();
    // Ends the update on each way out, the early return and exceptions included.
    struct TUnlock {
        ~TUnlock() { DockHandler()->EndUpdate(); }
    } unlock;
    TfrmServerOutputFrame* pane = TfrmServerOutputFrame::Instance();
    if (show) {
        TfrmServerOutput* window = TfrmServerOutput::Instance();
        if (pane->parentWidget() != window) window->SetPane(pane);
        const QString panel = DockedToSetting();
        if (panel != QLatin1String("EMPTY") && DockHandler()->PanelByName(panel)) {
            // A panel under 100 is then enlarged: a main window 1000 high gives 250, one 400 high
            // gives the minimum of 160.
            MainWindowServices().DockToolToPanel(window, panel);
            // A panel that kept no size of its own (a first start) opens tall enough for some lines
            if (TDockPanel* host = MainWindowServices().FindHostDockPanel(window); host && host->CurrentSize() < 100)
                host->SetSize(qMax(160, KLR_MainWindow()->height() / 4));
        } else {
            QDockWidget* dock = window->DockWidget();
            if (KLR_MainWindow()->dockWidgetArea(dock) == Qt::NoDockWidgetArea) KLR_MainWindow()->addDockWidget(Qt::BottomDockWidgetArea, dock);
            dock->setFloating(true);
            dock->show();
            window->show();
        }
        pane->show();
        // Must follow show(), because FlushPending discards the lines it takes while the pane is
        // not visible.
        pane->FlushPending();
    } else {
        TfrmServerOutput* window = TfrmServerOutput::Existing();
        pane->hide();
        // As a child of the window the pane would be deleted along with it, tabs and text
        // included.
        pane->setParent(nullptr);
        if (!window) return;
        // Read before the dock is removed below, while the window still has its host panel.
        ShellServices().Settings->SettingByName(QStringLiteral("OWServerOutputDockedTo")).SetAsString(MainWindowServices().HostDockPanelName(window));
        if (QDockWidget* dock = window->DockWidget()) {
            dock->hide();
            KLR_MainWindow()->removeDockWidget(dock);
        }
        window->hide();
        window->deleteLater();
        // deleteLater frees the window only once the event loop gets to it, so the pointer is
        // cleared now and a show before then makes a new window.
        g_window = nullptr;
    }
}
