// Installs the panes the main window's toggles make: Open Windows, the SQL and code catalogs and
// the Describe Companion (the server output pane needs no creator: the main window makes it)
#pragma once

void KLR_InstallShellPanes();
