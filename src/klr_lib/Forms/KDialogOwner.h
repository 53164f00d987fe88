// Where a dialog opens: over the window the user works in, as a window of its own with its frame.
#pragma once

class QDialog;
class QWidget;

// The window a dialog without an owner opens over: the modal dialog in front, else the active
// window, else the program's main window (a visible top-level QMainWindow); nil when none shows
QWidget* KLR_DialogOwner();
// A dialog opens as a top-level window with its frame, owned by `owner` (KLR_DialogOwner()'s
// window where it has none) and so centred on it; one that was made a plain child gets its
// dialog flags back. A dialog on screen already is left as it is
void KLR_OwnDialog(QDialog* dialog, QWidget* owner = nullptr);
