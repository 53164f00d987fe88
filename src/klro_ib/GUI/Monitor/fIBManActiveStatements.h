// The InterBase module's statements (frame 20) window and frame: the family's (fIBFManActiveStatements.h) with the
// module's values (IBMonitorFamily: the statement forms by the schema's Firebird flag).
#pragma once

#include "fIBFManActiveStatements.h"
#include "uIBMonitorKinds.h"

class TfrmIBManActiveStatements : public TfrmIBFManActiveStatements {
    Q_OBJECT
public:
    explicit TfrmIBManActiveStatements(QWidget* owner = nullptr) : TfrmIBFManActiveStatements(owner, IBMonitorFamily()) {}
};

class TfrmIBManagementActiveStatementsFrame : public TfrmIBFManagementActiveStatementsFrame {
    Q_OBJECT
public:
    TfrmIBManagementActiveStatementsFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection)
        : TfrmIBFManagementActiveStatementsFrame(owner, schema, connection, IBMonitorFamily()) {}
};
