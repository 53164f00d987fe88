// "Performance Monitor": the counters of the current database (TfrmIBManPerformance, frame 30)
// under five roots, each with its current value and the highest value seen since the window
// opened. The frame (GUI factory 300/30) reads the monitoring table of the database at every
// refresh; it has no toolbar.
#pragma once

#include "uIBMonitorData.h"
#include "uIBMonitorFrame.h"

class QTreeWidget;

class TfrmIBManPerformance : public TfrmIBSManagementForm {
    Q_OBJECT
public:
    explicit TfrmIBManPerformance(QWidget* owner = nullptr);
    TKLR_ConnectionType GetServerType() override { return ctInterBase; }
    int GetFrameID() override { return 30; }
};

class TfrmIBManagementPerformanceFrame : public TfrmIBMonitorFrame {
    Q_OBJECT
public:
    TfrmIBManagementPerformanceFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection);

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
