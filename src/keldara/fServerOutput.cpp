#include "fServerOutput.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QDockWidget>

#include "DockPanel.h"
#include "fMain.h"
#include "fServerOutputFrame.h"
#include "tvSettings.h"

namespace {
QPointer<TfrmServerOutput> g_window;

QString DockedToSetting() {
    return frmMain ? frmMain->Settings->SettingByName(QStringLiteral("OWServerOutputDockedTo")).GetAsString()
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
    if (!g_window && frmMain) {
        g_window = KLR_CreateForm<TfrmServerOutput>(frmMain);
        QDockWidget* dock = g_window->DockWidget();
        dock->setObjectName(QStringLiteral("ServerOutputDock"));
        dock->setWindowTitle(g_window->windowTitle());
        // Its close button unchecks the toggle, which frees the window
        dock->setProperty("klrPaneAction", QVariant::fromValue(frmMain->aToolsServerOutput));
        dock->setProperty("klrPaneRefusesClose", true);
        dock->installEventFilter(frmMain);
    }
    return g_window;
}

TfrmServerOutput* TfrmServerOutput::Existing() { return g_window; }

void KLR_ShowServerOutputWindow(bool show) {
    if (!frmMain) return;
    DockHandler(frmMain)->BeginUpdate();
    struct TUnlock {
        ~TUnlock() { DockHandler()->EndUpdate(); }
    } unlock;
    TfrmServerOutputFrame* pane = TfrmServerOutputFrame::Instance();
    if (show) {
        TfrmServerOutput* window = TfrmServerOutput::Instance();
        if (pane->parentWidget() != window) window->SetPane(pane);
        const QString panel = DockedToSetting();
        if (panel != QLatin1String("EMPTY") && DockHandler()->PanelByName(panel)) {
            frmMain->DockToolToPanel(window, panel);
            // A panel that kept no size of its own (a first start) opens tall enough for some lines
            if (TDockPanel* host = frmMain->FindHostDockPanel(window); host && host->CurrentSize() < 100)
                host->SetSize(qMax(160, frmMain->height() / 4));
        } else {
            QDockWidget* dock = window->DockWidget();
            if (frmMain->dockWidgetArea(dock) == Qt::NoDockWidgetArea) frmMain->addDockWidget(Qt::BottomDockWidgetArea, dock);
            dock->setFloating(true);
            dock->show();
            window->show();
        }
        pane->show();
        pane->FlushPending();
    } else {
        TfrmServerOutput* window = TfrmServerOutput::Existing();
        pane->hide();
        pane->setParent(nullptr);
        if (!window) return;
        frmMain->Settings->SettingByName(QStringLiteral("OWServerOutputDockedTo")).SetAsString(frmMain->HostDockPanelName(window));
        if (QDockWidget* dock = window->DockWidget()) {
            dock->hide();
            frmMain->removeDockWidget(dock);
        }
        window->hide();
        window->deleteLater();
        g_window = nullptr;
    }
}
