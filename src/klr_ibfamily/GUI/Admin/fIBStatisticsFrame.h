// The InterBase module's page with the run-time statistics of an executed statement: the
// server's memory figures and, per table, the rows read sequentially and through an index and
// the rows inserted, updated and deleted. The text is read by ReadStatementStatistics.
#pragma once

#include "fIBSFrame.h"

class QLabel;
class QTableWidget;

class TfrmIBStatisticsFrame : public TfrmIBSStatisticsFrame {
    Q_OBJECT
public:
    explicit TfrmIBStatisticsFrame(QWidget* owner = nullptr);

    // Replaces the whole content by the statistics text (lines of name=value)
    void ShowStatistics(const QString& statistics) override;
    void ClearGrid();
    // The grid row of a table, a new last row when there is none
    int GetTableIndex(const QString& tableName);

    QLabel* lblServerMemory;
    QLabel* lblServerMaxMemory;
    QLabel* lblServerBuffers;
    QTableWidget* grdTableStats;
};
