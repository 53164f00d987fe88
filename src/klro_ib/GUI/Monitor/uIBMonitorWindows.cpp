#include "uIBMonitorWindows.h"

#include "fIBManActiveStatements.h"
#include "fIBManConnectedUsers.h"
#include "fIBManMemory.h"
#include "fIBManPerformance.h"

TfrmIBSManagementForm* CreateIBMonitor(int frameID, QWidget* owner) {
    switch (frameID) {
    case 10: return KLR_CreateForm<TfrmIBManConnectedUsers>(owner);
    case 20: return KLR_CreateForm<TfrmIBManActiveStatements>(owner);
    case 30: return KLR_CreateForm<TfrmIBManPerformance>(owner);
    case 40: return KLR_CreateForm<TfrmIBManMemory>(owner);
    default: return nullptr;
    }
}

TfrmIBSManagementForm* ShowIBMonitor(int frameID, QWidget* owner) { return IBFShowMonitor(&CreateIBMonitor, frameID, owner); }
