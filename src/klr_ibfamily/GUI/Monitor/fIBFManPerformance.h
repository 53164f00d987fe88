// "Performance Monitor": the counters of the current database (TfrmIBFManPerformance, frame 30)
// under five roots, each with its current value and the highest value seen since the window
// opened. The frame (GUI factory 300/30) reads the monitoring table of the database at every
// refresh; it has no toolbar.
// The window and frame take the module's values (TIBMonitorFamily); each module names its own
// thin classes over them.
#pragma once

#include "uIBMonitorData.h"
#include "uIBMonitorFrame.h"

class QTreeWidget;

class TfrmIBFManPerformance : public TfrmIBSManagementForm {
    Q_OBJECT
public:
    TfrmIBFManPerformance(QWidget* owner, const TIBMonitorFamily& family);
    TKLR_ConnectionType GetServerType() override { return m_family.ConnectionType; }
    int GetFrameID() override { return 30; }

private:
    const TIBMonitorFamily& m_family;
};

class TfrmIBFManagementPerformanceFrame : public TfrmIBMonitorFrame {
    Q_OBJECT
public:
    TfrmIBFManagementPerformanceFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection,
                              const TIBMonitorFamily& family);

    void Refresh() override;

    QString SQL() const;
    TPerformanceValues& Values() { return m_values; }
    // Shows the values in the tree (a refresh does it in every case)
    void ShowValues();

    QTreeWidget* vtPerformance;

protected:
    void AfterCreate() override;

private:
    TPerformanceValues m_values;
};
