// The Open Windows pane: the program's open windows (navigators, editors, SQL editors,
// management windows, searches and others) in a tree, grouped by window kind or, with
// OpenWindowsByConnection, under the navigator of their connection. Selecting a window's node
// brings the window forward. Windows report themselves through IKLR_OpenWindowsFrame; this pane
// is its only implementation and installs itself as OpenWindowsInstance while it exists.
//
// Nodes carry the window's address and a guard; a window reports its end (RemoveForm) from its
// destructor, so only the address is compared then. Main thread only.
#pragma once

#include <QtCore/QPointer>

#include "DockPanel.h"
#include "fDockableFrame.h"
#include "uOpenWindows.h"

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmOpenWindowsFrame : public TDockableFrame, public TNonCountedObject, public virtual IKLR_OpenWindowsFrame {
    Q_OBJECT
public:
    explicit TfrmOpenWindowsFrame(QWidget* owner = nullptr);
    ~TfrmOpenWindowsFrame() override;

    QString GetTitle() override;

    // IKLR_OpenWindowsFrame
    void AddForm(QWidget* window) override;
    void RemoveForm(QWidget* window) override;
    void ActivateForm(QWidget* window) override;
    // Exception "Form does not support IKLR_OpenWindow" for a window without that interface
    void UpdateForm(QWidget* window) override;
    QObject* GetFrameObject() override { return this; }

    // The group key of a window (the first rule that applies) and the caption of a group node
    static int GroupKeyOf(QWidget* window);
    static QString GroupCaption(int key);

    // The window a node stands for (nil for a group node or a window gone)
    static QWidget* NodeWindow(QTreeWidgetItem* node);
    // The last node of a window, searching from the end; nil when it has none
    QTreeWidgetItem* FindNode(QWidget* window) const;
    // Updates the popup for the selected node as it is about to show
    void UpdatePopup();
    // "Close Window": disconnects a navigator, asks any other window to close
    void CloseSelectedWindow();

    QTreeWidget* tvWindows = nullptr;
    QAction* miCloseWindow = nullptr;
    QAction* miCloseSeparator = nullptr;

private:
    QTreeWidgetItem* ParentFor(QWidget* window, int key);
    QList<QTreeWidgetItem*> AllNodes() const;
    void NodeSelected(QTreeWidgetItem* node);
    bool m_selecting = false;
};

// Installs the pane's creator into the main window's Open Windows toggle
void KLR_InstallOpenWindowsPane();
