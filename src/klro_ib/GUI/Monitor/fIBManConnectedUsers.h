// The InterBase module's connected users (frame 10) window and frame: the family's (fIBFManConnectedUsers.h) with the
// module's values (IBMonitorFamily: the statement forms by the schema's Firebird flag).
#pragma once

#include "fIBFManConnectedUsers.h"
#include "uIBMonitorKinds.h"

class TfrmIBManConnectedUsers : public TfrmIBFManConnectedUsers {
    Q_OBJECT
public:
    explicit TfrmIBManConnectedUsers(QWidget* owner = nullptr) : TfrmIBFManConnectedUsers(owner, IBMonitorFamily()) {}
};

class TfrmIBManagementConnectedUsersFrame : public TfrmIBFManagementConnectedUsersFrame {
    Q_OBJECT
public:
    TfrmIBManagementConnectedUsersFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection)
        : TfrmIBFManagementConnectedUsersFrame(owner, schema, connection, IBMonitorFamily()) {}
};
