// The "Plan" page of the SQL editor and the routine editors for a MySQL database: the server's
// EXPLAIN rows of the statement as a table, one row per plan row ("NULL" for a row without ID);
// the index lengths and rows as the server gives them ("5|6", "1 (75%)").
#pragma once

#include <memory>

#include "fIBSFrame.h"

class QPlainTextEdit;
class QTreeWidget;
class IKLR_Schema;
class TMySQLPlanAnalyzer;
class TVisualDesignBox;

class TfrmMySQLPlanalyzerFrame : public TfrmIBSPlanalyzerFrame {
    Q_OBJECT
public:
    // The schema is not used
    TfrmMySQLPlanalyzerFrame(QWidget* owner, IKLR_Schema* schema);
    ~TfrmMySQLPlanalyzerFrame() override;

    // Empties the list; a plan text that is not empty is kept, read and shown
    void AnalyzePlan(const QString& plan) override;
    void DisplayPlan();

    TMySQLPlanAnalyzer* Analyzer() const { return m_analyzer.get(); }

    QTreeWidget* lvPlan;
    // The last plan text, not shown
    QPlainTextEdit* memPlan;
    // The framework's diagram box, cleared with the list and not shown
    TVisualDesignBox* VBox;

private:
    std::unique_ptr<TMySQLPlanAnalyzer> m_analyzer;
};
