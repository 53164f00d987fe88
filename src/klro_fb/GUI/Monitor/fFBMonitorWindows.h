// The Firebird module's monitoring windows (connected users, statements, performance: frames
// 10, 20 and 30 of the GUI factory's management category) and their frames: the family's
// (klr_ibfamily_gui, Monitor/) over Firebird's own monitoring tables (MON$...). Firebird keeps no
// memory pools: no memory monitor. ShowFBMonitor opens one over the navigator's current schema,
// as the navigator's "Activity" nodes do.
// Main thread only.
#pragma once

#include "fIBFManActiveStatements.h"
#include "fIBFManConnectedUsers.h"
#include "fIBFManPerformance.h"

// Firebird's values: the Firebird connection and schema types, Firebird's statement forms
const TIBMonitorFamily& FBMonitorFamily();

class TfrmFBManConnectedUsers : public TfrmIBFManConnectedUsers {
    Q_OBJECT
public:
    explicit TfrmFBManConnectedUsers(QWidget* owner = nullptr);
};

class TfrmFBManagementConnectedUsersFrame : public TfrmIBFManagementConnectedUsersFrame {
    Q_OBJECT
public:
    TfrmFBManagementConnectedUsersFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection);
};

class TfrmFBManActiveStatements : public TfrmIBFManActiveStatements {
    Q_OBJECT
public:
    explicit TfrmFBManActiveStatements(QWidget* owner = nullptr);
};

class TfrmFBManagementActiveStatementsFrame : public TfrmIBFManagementActiveStatementsFrame {
    Q_OBJECT
public:
    TfrmFBManagementActiveStatementsFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection);
};

class TfrmFBManPerformance : public TfrmIBFManPerformance {
    Q_OBJECT
public:
    explicit TfrmFBManPerformance(QWidget* owner = nullptr);
};

class TfrmFBManagementPerformanceFrame : public TfrmIBFManagementPerformanceFrame {
    Q_OBJECT
public:
    TfrmFBManagementPerformanceFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection);
};

// The window of a frame identifier (10, 20, 30), not started; nil for any other
TfrmIBSManagementForm* CreateFBMonitor(int frameID, QWidget* owner = nullptr);
// Made, refreshed once and shown (IBFShowMonitor); nil when no database is connected, the first
// refresh failed (told once) or the identifier is none of the three
TfrmIBSManagementForm* ShowFBMonitor(int frameID, QWidget* owner = nullptr);
