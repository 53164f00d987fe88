#include "uShellPanes.h"

#include "fCatalogCodeFrame.h"
#include "fDescribeFrame.h"
#include "fOpenWindowsFrame.h"

void KLR_InstallShellPanes() {
    KLR_InstallOpenWindowsPane();
    KLR_InstallCatalogPanes();
    KLR_InstallDescribePane();
}
