// What the main window needs of the tools of this folder: the Tools menu's end marker and the
// external tools' command, the Help menu's about box, the multi-level clipboard's window and
// paste command, the clipboard watcher's start-up switch, the external tools' loading and the
// background tiler. The main window calls these from its construction and start-up steps.
// Main thread only.
#pragma once

class QPixmap;
class TfrmClipboard;
class TfrmMain;
class TtvTiler;

// Adds "Configure External Tools...", the separator "miToolsLastItem" after which tools are
// listed, "&About..." and the multi-level clipboard's two commands
void KLR_InstallShellTools(TfrmMain* main);
// The multi-level clipboard's window while it exists
TfrmClipboard* KLR_ClipboardWindow();
// aToolsMultilevelClipboard: makes and shows the window, or closes or shows the one there is
void KLR_ToggleClipboardWindow(TfrmMain* main);
// Start-up: the watcher on or off
void KLR_EnableClipboardWatcher(bool enabled);
// First activation: the external tools and their menu items; a file that cannot be read is
// reported and gives no tools
void KLR_LoadExternalTools();
// The main window's tiler (made and attached on first use, tmRightVBottom) with the picture,
// on or off
TtvTiler* KLR_ApplyMainTiler(TfrmMain* main, const QPixmap& picture, bool active);
