// Windows that dock into the main window's panels. TDockableForm registers with the dock
// handler (which makes it a child of the main window, so the main window frees what is still
// open) and deregisters when it goes. TfrmIBSDockForm lives either in its dock widget (docked,
// or floating as a tool window of the main window) or as an MDI child; switching moves the one
// window between the two holders and keeps its width. Its property store ("Forms\<class>")
// restores in Loaded and saves at destruction, as every TfrmIBSForm does. Main thread only.
#pragma once

#include "fIBSForm.h"

class QDockWidget;

class TDockableForm : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TDockableForm(QWidget* parent = nullptr);
    ~TDockableForm() override;

    // Shown in its holder, whatever tab is in front
    bool IsVisibleInHost() const;
    // The dock widget it docks through (made on first use)
    QDockWidget* DockWidget();
};

class TfrmIBSDockForm : public TDockableForm {
    Q_OBJECT
public:
    using TDockableForm::TDockableForm;

    bool IsMDIChild() const;
    bool IsDockable() const { return !IsMDIChild(); }
    // Out of its dock into the MDI area; the width stays and the stored properties load again
    void MakeMDIChild();
    // Out of the MDI area into its dock widget, floating; the width stays
    void MakeDockable();
    void ToggleDockable();
};

// An empty dockable tool window that hosts one pane
class TfrmDockableTool : public TfrmIBSDockForm {
    Q_OBJECT
public:
    explicit TfrmDockableTool(QWidget* parent = nullptr);
    // The pane fills the window
    void SetPane(QWidget* pane);
};
