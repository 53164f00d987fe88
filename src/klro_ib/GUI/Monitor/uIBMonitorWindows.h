// What opens the four InterBase monitoring windows (connected users, statements, performance,
// memory) by their management frame identifiers (10, 20, 30, 40), above the windows and their
// shared frame (uIBMonitorFrame).
// Main thread only.
#pragma once

class QWidget;
class TfrmIBSManagementForm;

// Opens the monitoring window of a frame identifier (10, 20, 30, 40) over the navigator's
// current schema: made, refreshed once and shown. A first refresh that fails shows its error
// once and the window goes away. Answers the window, or nil.
TfrmIBSManagementForm* ShowIBMonitor(int frameID, QWidget* owner = nullptr);
// The window of an identifier, not started (nil for an unknown identifier)
TfrmIBSManagementForm* CreateIBMonitor(int frameID, QWidget* owner = nullptr);
