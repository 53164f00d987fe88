// The gallery's scenes of the preferences dialog: the General, DSA Dialogs, Editor Highlighting
// and Name Templates pages over a main window as the program starts it, with a few suppressed
// dialogs in the registry
#include <QtCore/QCoreApplication>
#include <QtWidgets/QListWidget>

#include <cstdio>
#include <functional>

#include "KRegistry.h"
#include "fMain.h"
#include "fPreferences.h"
#include "tvSettings.h"
#include "uModuleManager.h"
#include "uPreferencesStores.h"

// Stores a few suppressed-dialog flags, then photographs five preferences pages, each in a dialog
// of its own. The flags must be flushed before the first dialog is created, as it reads the stored
// state. A page that opens wrongly or fails to save does not stop the rest, but makes the result
// false. The scene deletes the window that shownMain returned.
bool PreferencesScene(const QString& dir, const std::function<bool(QWidget*, const QString&, bool)>& save,
                      const std::function<TfrmMain*()>& shownMain) {
    TfrmMain* main = shownMain();
    {
        KRegistry reg(main->Settings->RegistryStore());
        const std::pair<const char*, int> dialogs[] = {{"editor table alter", 0}, {"editor sql close", 1},
                                                       {"em unregister server", 0}, {"navigator drop object", 1},
                                                       {"Confirm.Exit", 0}};
        for (const auto& [name, dontShow] : dialogs) {
            // One subkey per dialog name, holding its own DontShow value.
            reg.OpenKey(DSADialogsKey() + QLatin1Char('\\') + QLatin1String(name), true);
            reg.WriteInteger(QStringLiteral("DontShow"), dontShow);
            reg.CloseKey();
        }
        reg.Flush();
    }
    bool ok = true;
    const std::pair<int, const char*> pages[] = {{0, "general"}, {1, "dsa"}, {3, "editors"}, {4, "highlighting"}, {10, "nametemplates"}};
    for (const auto& [page, name] : pages) {
        TfrmPreferences* dialog = TfrmPreferences::Create(main, page);
        if (page == 4) dialog->lbTextItems->setCurrentRow(5);  // "Keyword"
        dialog->move(main->geometry().topLeft() + QPoint(60, 40));
        dialog->show();
        // The page numbers have gaps (0, 1, 3, 4, 10), so this confirms that the requested page
        // was selected.
        ok &= dialog->SelectedNode() == page;
        // Unlike &&, &= still evaluates the save after an earlier failure.
        ok &= save(dialog, dir + QStringLiteral("/preferences-%1.png").arg(QLatin1String(name)), true);
        dialog->reject();
        // Deferred deletions normally wait for the event loop; sending them here removes the
        // closed dialog before the next is created.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!ok) std::printf("FAILED a preferences page\n");
    MM_UnloadModules();
    delete main;
    return ok;
}
