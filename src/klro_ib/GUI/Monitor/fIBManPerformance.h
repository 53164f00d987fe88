// The InterBase module's performance (frame 30) window and frame: the family's (fIBFManPerformance.h) with the
// module's values (IBMonitorFamily: the statement forms by the schema's Firebird flag).
#pragma once

#include "fIBFManPerformance.h"
#include "uIBMonitorKinds.h"

class TfrmIBManPerformance : public TfrmIBFManPerformance {
    Q_OBJECT
public:
    explicit TfrmIBManPerformance(QWidget* owner = nullptr) : TfrmIBFManPerformance(owner, IBMonitorFamily()) {}
};

class TfrmIBManagementPerformanceFrame : public TfrmIBFManagementPerformanceFrame {
    Q_OBJECT
public:
    TfrmIBManagementPerformanceFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection)
        : TfrmIBFManagementPerformanceFrame(owner, schema, connection, IBMonitorFamily()) {}
};
