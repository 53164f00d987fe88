// What the main window needs of the tools of this folder: the Tools menu's end marker and the
// external tools' command, the Help menu's about box, the multi-level clipboard's window and
// paste command, the clipboard watcher's start-up switch, the external tools' loading and the
// background tiler. The main window calls these from its construction and start-up steps.
// Main thread only.
#pragma once

class QAction;
class QMenu;
class QPixmap;
class QWidget;
class TfrmClipboard;
class TtvTiler;

// The main window's places the tools of this folder fill
struct TShellToolPlaces {
    QWidget* Main = nullptr;
    QMenu* ToolsMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* ClipboardAction = nullptr;           // aToolsMultilevelClipboard
    QAction* PasteFromClipboardAction = nullptr;  // aEditPasteFromMultiLevelClipboard
};

// Adds "Configure External Tools...", the separator "miToolsLastItem" after which tools are
// listed, "&About..." and the multi-level clipboard's two commands
void KLR_InstallShellTools(const TShellToolPlaces& places);
// The multi-level clipboard's window while it exists
TfrmClipboard* KLR_ClipboardWindow();
// aToolsMultilevelClipboard: makes and shows the window, or closes or shows the one there is
// (the action checked while the window shows)
void KLR_ToggleClipboardWindow(QWidget* main, QAction* clipboardAction);
// Start-up: the watcher on or off
void KLR_EnableClipboardWatcher(bool enabled);
// First activation: the external tools and their menu items; a file that cannot be read is
// reported and gives no tools
void KLR_LoadExternalTools();
// The main window's tiler (made and attached on first use, tmRightVBottom) with the picture,
// on or off
TtvTiler* KLR_ApplyMainTiler(QWidget* main, const QPixmap& picture, bool active);
