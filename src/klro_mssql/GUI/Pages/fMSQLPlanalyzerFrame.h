// The SQL editor's plan page for SQL Server: the rows of the statement's SHOWPLAN_ALL answer read
// by TMSQLPlanAnalyzer and drawn from left to right as 32 x 32 operator pictures joined by
// arrows, each with its caption underneath and a hint listing the operator's estimates.
//
// The canvas items point at the analyser's nodes, so the canvas is cleared before each reading;
// an empty plan text leaves the canvas empty and the analyser's tree as it was. A row the
// analyser refuses reaches the caller with nothing drawn.
#pragma once

#include <memory>

#include "fIBSFrame.h"
#include "uKLR_Interface.h"

class QScrollArea;
class IKLR_Schema;
class TImageList;
class TVisualDesignBox;
class TPlanDiagramCanvas;
struct TPlanDiagramMetrics;

namespace klrms {

class TMSQLPlanAnalyzer;
struct TPlanNode;

// The pitches of this page's diagram (100 by 70)
const TPlanDiagramMetrics& MSPlanDiagramMetrics();

class TfrmMSQLPlanalyzerFrame : public TfrmIBSPlanalyzerFrame {
    Q_OBJECT
public:
    TfrmMSQLPlanalyzerFrame(QWidget* owner, IKLR_Schema* schema);
    ~TfrmMSQLPlanalyzerFrame() override;

    void AnalyzePlan(const QString& planText) override;
    // Draws the analyser's tree; nothing without a root
    void DisplayPlan();

    TMSQLPlanAnalyzer* Analyzer() const { return m_analyzer.get(); }
    TImageList* ImageList() const { return m_images.get(); }

    QScrollArea* ScrollBox = nullptr;
    TVisualDesignBox* VBox = nullptr;

private:
    IPtr<IKLR_Schema> m_schema;
    std::unique_ptr<TMSQLPlanAnalyzer> m_analyzer;
    std::unique_ptr<TImageList> m_images;
    TPlanDiagramCanvas* m_canvas = nullptr;
};

}  // namespace klrms
