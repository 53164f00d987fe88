/*
 * Registers dockable forms with the main window's dock handler and moves a form between its dock
 * widget and an MDI sub-window. Each move notes the form's width, takes the form out of its old
 * holder, puts it into the new one and then applies the width again. Without a main window there
 * is no registration and no dock widget.
 */
#include "fIBSDockForm.h"

#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QVBoxLayout>

#include "DockPanel.h"
#include "uMainWindowServices.h"
#include "uDCPropStore.h"
#include "uModuleManager.h"

TDockableForm::TDockableForm(QWidget* parent) : TfrmIBSForm(parent) {
    if (KLR_MainWindow()) DockHandler(KLR_MainWindow())->AddDockableForm(this);
}

TDockableForm::~TDockableForm() {
    if (KLR_MainWindow()) DockHandler(KLR_MainWindow())->RemoveDockableForm(this);
}

bool TDockableForm::IsVisibleInHost() const { return KLR_IsVisibleInHost(const_cast<TDockableForm*>(this)); }

QDockWidget* TDockableForm::DockWidget() { return KLR_MainWindow() ? DockHandler(KLR_MainWindow())->DockWidgetFor(this) : nullptr; }

// The parent widget alone decides the mode; no flag is stored that could disagree with it.
bool TfrmIBSDockForm::IsMDIChild() const { return qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr; }

void TfrmIBSDockForm::MakeMDIChild() {
    if (IsMDIChild()) return;
    const int w = width();
    if (KLR_MainWindow()) {
        if (QDockWidget* dock = DockHandler(KLR_MainWindow())->DockWidgetFor(this, false); dock && dock->widget() == this) {
            dock->setWidget(nullptr);
            dock->hide();
        }
        setParent(KLR_MainWindow(), Qt::Widget);
    }
    KLR_ShowAsMDIChild(this);
    // Its docked width, unless it came up maximized over the area (a size would take it out of it)
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub) {
        resize(w, height());
    } else if (!sub->isMaximized()) {
        resize(w, height());
        sub->resize(sub->width() - sub->widget()->width() + w, sub->height());
    }
    // A form still under construction skips this, as its properties are restored in Loaded.
    if (Constructed()) DCPropStore()->Restore();
}

void TfrmIBSDockForm::MakeDockable() {
    if (!KLR_MainWindow()) return;
    const int w = width();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // The form leaves the sub-window before that is closed, so it does not go down with it.
        // Delete-on-close is switched off because deleteLater below does the freeing.
        sub->setWidget(nullptr);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->close();
        sub->deleteLater();
    }
    QDockWidget* dock = DockWidget();
    dock->setWidget(this);
    // The main window must know the dock before it can float as one of its own; an area it already
    // has is kept.
    if (KLR_MainWindow()->dockWidgetArea(dock) == Qt::NoDockWidgetArea) KLR_MainWindow()->addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->setFloating(true);
    // Adds what the dock needs around the form: for a wanted width of 300, a dock of 210 around a
    // form of 200 becomes 310.
    dock->resize(w + dock->width() - width(), dock->height());
    show();
    dock->show();
}

void TfrmIBSDockForm::ToggleDockable() {
    if (IsDockable()) MakeMDIChild();
    else MakeDockable();
}

TfrmDockableTool::TfrmDockableTool(QWidget* parent) : TfrmIBSDockForm(parent) {
    setObjectName(QStringLiteral("frmDockableTool"));
    setWindowTitle(QStringLiteral("frmDockableTool"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TfrmDockableTool::SetPane(QWidget* pane) {
    pane->setParent(this);
    layout()->addWidget(pane);
    pane->show();
}
