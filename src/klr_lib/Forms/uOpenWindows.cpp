/*
 * Defines the single pointer to the installed pane, initially null, and its accessor.
 */
#include "uOpenWindows.h"

IKLR_OpenWindowsFrame* OpenWindowsInstance = nullptr;

IKLR_OpenWindowsFrame* GetOpenWindowsFrame() { return OpenWindowsInstance; }
