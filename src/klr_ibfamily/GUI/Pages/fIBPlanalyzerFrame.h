// The InterBase module's query plan view: the plan text the server returned is parsed by the
// PLAN parser and drawn from left to right as 32 x 32 pictures joined by arrows; a click on a
// picture shows the node's details (access or join method, the indices with their columns as
// the schema knows them) in the panel on the right.
//
// The canvas items point at the parser's nodes, so the canvas is cleared before each parse.
//
// Shared by the family's modules: the InterBase module's page reads plans with its flat parser
// (TPlanParser); the Firebird module's page (TfrmFBPlanalyzerFrame) hands its own parser in.
#pragma once

#include <memory>

#include "fIBSFrame.h"
#include "uIBPlanParser.h"
#include "uKLR_Interface.h"

class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QTreeWidget;
class QWidget;
class IKLR_Index;
class IKLR_Schema;
class TImageList;
class TSGraphicVisualDesignItem;
class TVisualDesignBox;

// The texts that describe each access and join method
QString IBPlanNaturalText();
QString IBPlanIndexText();
QString IBPlanOrderText();
QString IBPlanJoinText();
QString IBPlanSortText();
QString IBPlanMergeText();

// The picture of a plan node: 7 statement, 8 clause, 2/0/1 natural/index/order read,
// 3/4/6 join/sort/merge, -1 for an index node
int IBPlanNodeImageIndex(const TPlanNode* node);

class TPlanDiagramCanvas;
struct TPlanDiagramMetrics;
// The pitches of this page's diagram (70 by 50)
const TPlanDiagramMetrics& IBPlanDiagramMetrics();

class TfrmIBPlanalyzerFrame : public TfrmIBSPlanalyzerFrame {
    Q_OBJECT
public:
    TfrmIBPlanalyzerFrame(QWidget* owner, IKLR_Schema* schema);
    ~TfrmIBPlanalyzerFrame() override;

    // Clears the canvas, parses the plan and draws it; a parser error reaches the caller with
    // the canvas left empty
    void AnalyzePlan(const QString& plan) override;
    void DisplayPlan();
    void ShowPlanNodeDetails(TPlanNode* node);

    TIBFPlanParser* Parser() const { return m_parser.get(); }
    // The index of that exact name among the schema's indices, then its system indices
    IKLR_Index* FindIndex(const QString& name) const;
    // "NAME (COL1, COL2)", or the name alone when the schema does not know the index
    QString IndexLine(const QString& name) const;

    QScrollArea* ScrollBox;
    TVisualDesignBox* VBox;
    QWidget* pnlPlanDetails;
    QWidget* pnlPlanExpression;
    QPlainTextEdit* memPlanExpression;
    QWidget* pnlPlanTable;
    QLineEdit* edTable;
    QLineEdit* edTableAccess;
    QTreeWidget* tvTableIndices;
    QPlainTextEdit* memTableDescription;
    QWidget* pnlPlanJoin;
    QPlainTextEdit* memJoin;
    QPlainTextEdit* memJoinDescription;
    TImageList* ImageList() const { return m_images.get(); }

protected:
    // The page over a module's own parser, which it owns
    TfrmIBPlanalyzerFrame(QWidget* owner, IKLR_Schema* schema, std::unique_ptr<TIBFPlanParser> parser);

private:
    void VBoxSelectionChanged();
    TSGraphicVisualDesignItem* AddNodeBox(TPlanNode* node, int x, int y);

    IPtr<IKLR_Schema> m_schema;
    std::unique_ptr<TIBFPlanParser> m_parser;
    std::unique_ptr<TImageList> m_images;
    TPlanDiagramCanvas* m_canvas = nullptr;
};
