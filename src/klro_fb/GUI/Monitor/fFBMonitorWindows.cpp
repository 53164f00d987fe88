/*
 * Ties the family's monitoring windows and frames to Firebird by passing one shared record,
 * kFBMonitors, to each base constructor. CreateFBMonitor maps a frame identifier to a window, and
 * ShowFBMonitor gives that function to the family's code, which makes and shows the window.
 */
#include "fFBMonitorWindows.h"

namespace {

// Firebird reads its own monitoring tables, whatever its version (older servers have none, and
// their navigator offers no "Activity" folder)
bool FBMonitorFirebirdForms(IKLR_Schema*) { return true; }

// FBMonitorFamily hands this record out by reference, so it has to live as long as the program.
// Its function ignores the schema and answers true.
const TIBMonitorFamily kFBMonitors{ctFirebird, stFirebird, &FBMonitorFirebirdForms};

}  // namespace

const TIBMonitorFamily& FBMonitorFamily() { return kFBMonitors; }

TfrmFBManConnectedUsers::TfrmFBManConnectedUsers(QWidget* owner) : TfrmIBFManConnectedUsers(owner, kFBMonitors) {
    setObjectName(QStringLiteral("frmFBManConnectedUsers"));
}

// Unlike the windows, which take just an owner, the frames are given the schema and connection
// they work on.
TfrmFBManagementConnectedUsersFrame::TfrmFBManagementConnectedUsersFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection)
    : TfrmIBFManagementConnectedUsersFrame(owner, schema, connection, kFBMonitors) {
    setObjectName(QStringLiteral("frmFBManagementConnectedUsersFrame"));
}

TfrmFBManActiveStatements::TfrmFBManActiveStatements(QWidget* owner) : TfrmIBFManActiveStatements(owner, kFBMonitors) {
    setObjectName(QStringLiteral("frmFBManActiveStatements"));
}

TfrmFBManagementActiveStatementsFrame::TfrmFBManagementActiveStatementsFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection)
    : TfrmIBFManagementActiveStatementsFrame(owner, schema, connection, kFBMonitors) {
    setObjectName(QStringLiteral("frmFBManagementActiveStatementsFrame"));
}

TfrmFBManPerformance::TfrmFBManPerformance(QWidget* owner) : TfrmIBFManPerformance(owner, kFBMonitors) {
    setObjectName(QStringLiteral("frmFBManPerformance"));
}

TfrmFBManagementPerformanceFrame::TfrmFBManagementPerformanceFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection)
    : TfrmIBFManagementPerformanceFrame(owner, schema, connection, kFBMonitors) {
    setObjectName(QStringLiteral("frmFBManagementPerformanceFrame"));
}

// A new monitor needs a case here to be opened by ShowFBMonitor; 20 gives the statements window,
// while 40 falls to default and gives null.
TfrmIBSManagementForm* CreateFBMonitor(int frameID, QWidget* owner) {
    switch (frameID) {
    case 10: return KLR_CreateForm<TfrmFBManConnectedUsers>(owner);
    case 20: return KLR_CreateForm<TfrmFBManActiveStatements>(owner);
    case 30: return KLR_CreateForm<TfrmFBManPerformance>(owner);
    default: return nullptr;
    }
}

TfrmIBSManagementForm* ShowFBMonitor(int frameID, QWidget* owner) { return IBFShowMonitor(&CreateFBMonitor, frameID, owner); }
