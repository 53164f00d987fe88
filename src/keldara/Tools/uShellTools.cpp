/*
 * Connects the main window's menus and actions to dialogs and keeps the one clipboard window. A
 * guarded static pointer holds that window: the toggle command creates it, while the paste command
 * only looks it up and does nothing when there is none. The remaining functions stand alone: they
 * switch the clipboard watcher, load the external tools with failures shown in a message, and set
 * up a tiler that is found again by its object name.
 */
#include "uShellTools.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QPixmap>
#include <QtWidgets/QMenu>

#include "DockPanel.h"
#include "KPrompter.h"
#include "fAbout.h"
#include "fClipboard.h"
#include "fListExternalTools.h"
#include "tvTiler.h"
#include "uClipboard.h"
#include "uExternalTools.h"
#include "uKLR_Exceptions.h"

namespace {

// The QPointer turns null by itself when the window is deleted, so the next toggle builds a new
// window instead of using a dangling pointer.
QPointer<TfrmClipboard>& ClipboardWindow() {
    static QPointer<TfrmClipboard> window;
    return window;
}

QAction* ShellToolsNewAction(QWidget* main, const char* name, const QString& text, QMenu* menu) {
    auto* a = new QAction(text, main);
    a->setObjectName(QLatin1String(name));
    menu->addAction(a);
    return a;
}

}  // namespace

void KLR_InstallShellTools(const TShellToolPlaces& places) {
    QWidget* main = places.Main;
    QAction* external = ShellToolsNewAction(main, "aToolsExternalTools",
                                  QCoreApplication::translate("TfrmMain", "Configure External Tools..."), places.ToolsMenu);
    QObject::connect(external, &QAction::triggered, main, [main] { TfrmListExternalTools::Execute(main); });
    QAction* last = places.ToolsMenu->addSeparator();
    // The menu made the separator its own child; this gives it the main window as parent, like the
    // actions from ShellToolsNewAction.
    last->setParent(main);
    last->setObjectName(QStringLiteral("miToolsLastItem"));
    QAction* about = ShellToolsNewAction(main, "About2", QCoreApplication::translate("TfrmMain", "&About..."), places.HelpMenu);
    QObject::connect(about, &QAction::triggered, main, [main] { TfrmAbout::Execute(main); });
    QAction* clipboard = places.ClipboardAction;
    QObject::connect(clipboard, &QAction::triggered, main, [main, clipboard] { KLR_ToggleClipboardWindow(main, clipboard); });
    QObject::connect(places.PasteFromClipboardAction, &QAction::triggered, main, [] {
        if (TfrmClipboard* window = KLR_ClipboardWindow()) window->aItemToMemo->trigger();
    });
}

TfrmClipboard* KLR_ClipboardWindow() { return ClipboardWindow(); }

void KLR_ToggleClipboardWindow(QWidget* main, QAction* clipboardAction) {
    QPointer<TfrmClipboard>& window = ClipboardWindow();
    // Guarded because the destroyed handler below outlives this call, and the action could be gone
    // by the time it runs.
    const QPointer<QAction> action(clipboardAction);
    if (!window) {
        window = KLR_CreateForm<TfrmClipboard>(main);
        // Unchecks the action however the window comes to be deleted, not just through this
        // toggle.
        QObject::connect(window, &QObject::destroyed, main, [action] {
            if (action) action->setChecked(false);
        });
        window->MakeDockable();
    } else if (window->IsVisibleInHost()) {
        window->close();
    } else {
        window->MakeDockable();
    }
    // The check mark follows the window's real visibility after the step above; the pointer is
    // tested again because closing could have deleted the window.
    if (action) action->setChecked(window && window->IsVisibleInHost());
}

void KLR_EnableClipboardWatcher(bool enabled) {
    if (TClipboardWatcher* watcher = ClipboardWatcher()) watcher->SetEnabled(enabled);
}

void KLR_LoadExternalTools() {
    try {
        TExternalToolsManager::Instance()->Load();
    } catch (const Exception& e) {
        Prompter().MessageDlg(e.Message(), mtError, mbOK);
    }
}

TtvTiler* KLR_ApplyMainTiler(QWidget* main, const QPixmap& picture, bool active) {
    // Looks at direct children only, so an object of the same name deeper in the tree is not
    // taken. A tiler found here keeps its mode and attachment, and just its picture and active
    // state change.
    auto* tiler = main->findChild<TtvTiler*>(QStringLiteral("Tiler"), Qt::FindDirectChildrenOnly);
    if (!tiler) {
        tiler = new TtvTiler(main);
        tiler->setObjectName(QStringLiteral("Tiler"));
        tiler->SetTileMode(tmRightVBottom);
        if (tiler->AutomaticAttach) tiler->Attach();
    }
    tiler->SetBitmap(picture);
    tiler->SetActive(active);
    return tiler;
}
