// The base of the panes (Open Windows, Describe Companion, the catalogs): a frame that lives in
// a TfrmDockableTool and is shown and hidden as a unit with it. Hiding a docked pane remembers
// its dock panel; showing it again docks it back there at the pane's width. Main thread only.
#pragma once

#include <QtCore/QPointer>

#include "fIBSFrame.h"

class QMenu;
class QAction;
class TDockPanel;
class TfrmDockableTool;

class TDockableFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    explicit TDockableFrame(QWidget* owner = nullptr);

    virtual void ShowFrame();
    virtual void HideFrame();
    virtual QString GetTitle() = 0;

    // The tool window the pane lives in; nil before it was put into one
    TfrmDockableTool* Tool() const;
    // Shown with its tool window (a tab in the back counts as shown)
    bool IsShown() const;
    TDockPanel* LastDockPanel() const { return m_lastDockPanel; }

    // The pane's popup menu: "Dock" (no effect), then what the pane adds
    QMenu* pmDock = nullptr;
    QAction* miFrameDock = nullptr;

private:
    QPointer<TDockPanel> m_lastDockPanel;
    int m_rememberedHeight = 0;
};
