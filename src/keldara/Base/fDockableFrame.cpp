/*
 * Shows and hides a pane together with the tool window around it. HideFrame notes the dock panel
 * that holds the tool before anything is hidden, and ShowFrame uses that note to choose between
 * docking back and showing the dock widget. A pane without a tool is just shown or hidden itself.
 */
#include "fDockableFrame.h"

#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>

#include "DockPanel.h"
#include "fIBSDockForm.h"
#include "uMainWindowServices.h"

TDockableFrame::TDockableFrame(QWidget* owner) : TfrmIBSFrame(owner) {
    pmDock = new QMenu(this);
    pmDock->setObjectName(QStringLiteral("pmDock"));
    miFrameDock = pmDock->addAction(tr("Dock"));
    miFrameDock->setObjectName(QStringLiteral("miFrameDock"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { pmDock->popup(mapToGlobal(p)); });
    m_rememberedHeight = height();
}

TfrmDockableTool* TDockableFrame::Tool() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tool = qobject_cast<TfrmDockableTool*>(w)) return tool;
    return nullptr;
}

bool TDockableFrame::IsShown() const { return KLR_IsVisibleInHost(const_cast<TDockableFrame*>(this)); }

void TDockableFrame::HideFrame() {
    TfrmDockableTool* tool = Tool();
    if (tool && KLR_MainWindow()) {
        // A tool that sits in no panel at this moment leaves the earlier panel remembered.
        if (TDockPanel* panel = MainWindowServices().FindHostDockPanel(tool)) m_lastDockPanel = panel;
    }
    hide();
    if (tool) {
        if (QDockWidget* dock = tool->DockWidget()) dock->hide();
        tool->hide();
    }
}

void TDockableFrame::ShowFrame() {
    TfrmDockableTool* tool = Tool();
    show();
    if (!tool) return;
    tool->show();
    if (m_lastDockPanel) {
        // Read before docking, because docking can resize the pane.
        const int w = width();
        DockFormToPanel(m_lastDockPanel, tool);
        m_lastDockPanel->SetSize(w);
    } else if (QDockWidget* dock = tool->DockWidget()) {
        if (KLR_MainWindow() && KLR_MainWindow()->dockWidgetArea(dock) == Qt::NoDockWidgetArea) {
            KLR_MainWindow()->addDockWidget(Qt::RightDockWidgetArea, dock);
            // Floated right after it got an area, so it comes up as its own window and takes no
            // room at the edge.
            dock->setFloating(true);
        }
        dock->show();
    }
}
