/*
 * Calls five pane installers in turn, so one call is enough to set up all of them.
 */
#include "uShellPanes.h"

#include "fCatalogCodeFrame.h"
#include "fDescribeFrame.h"
#include "fOpenWindowsFrame.h"
#include "fEditBLOB.h"
#include "fSQLTrace.h"

void KLR_InstallShellPanes() {
    KLR_InstallOpenWindowsPane();
    KLR_InstallCatalogPanes();
    KLR_InstallDescribePane();
    KLR_InstallBLOBEditor();
    KLR_InstallSQLTraceWindow();
}
