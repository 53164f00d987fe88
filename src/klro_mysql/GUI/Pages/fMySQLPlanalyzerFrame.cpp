/*
 * Shows a MySQL execution plan as a flat table. AnalyzePlan empties the old display, hands the
 * plan text to the analyzer and calls DisplayPlan, which turns each direct child of the analyzer's
 * root node into one row. The rows are therefore only as current as the last analysis.
 */
#include "fMySQLPlanalyzerFrame.h"

#include <algorithm>

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>

#include "uMySQLPlanAnalyzer.h"
#include "uVisualDesignBox.h"

namespace {

// Keeps the text if it has at least one digit, otherwise writes the number: "5|6" stays as it is,
// while an empty text with the number 0 gives "0".
QString ShownNumber(const QString& text, qint64 number) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }) ? text : QString::number(number);
}

}  // namespace

TfrmMySQLPlanalyzerFrame::TfrmMySQLPlanalyzerFrame(QWidget* owner, IKLR_Schema*)
    : TfrmIBSPlanalyzerFrame(owner), m_analyzer(std::make_unique<TMySQLPlanAnalyzer>()) {
    setObjectName(QStringLiteral("frmMySQLPlanalyzerFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lvPlan = new QTreeWidget(this);
    lvPlan->setObjectName(QStringLiteral("lvPlan"));
    lvPlan->setHeaderLabels({tr("ID"), tr("Select Type"), tr("Table"), tr("Type"), tr("Possible Indices"), tr("Index Used"),
                             tr("Index Length"), tr("Ref"), tr("Rows"), tr("Extra")});
    lvPlan->setRootIsDecorated(false);
    lvPlan->setSortingEnabled(false);
    lvPlan->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPlan->setSelectionMode(QAbstractItemView::SingleSelection);
    lvPlan->setAllColumnsShowFocus(true);
    lvPlan->setUniformRowHeights(true);
    lvPlan->header()->setSectionsClickable(false);
    layout->addWidget(lvPlan);
    // Hidden and outside the layout; it is a child of the page, which deletes it.
    memPlan = new QPlainTextEdit(this);
    memPlan->setObjectName(QStringLiteral("memPlan"));
    memPlan->setReadOnly(true);
    memPlan->hide();
    VBox = new TVisualDesignBox;
    VBox->setParent(this);
    VBox->setObjectName(QStringLiteral("VBox"));
    VBox->hide();
}

// Defined here, where TMySQLPlanAnalyzer is a complete type, because the unique_ptr needs that to
// delete it.
TfrmMySQLPlanalyzerFrame::~TfrmMySQLPlanalyzerFrame() = default;

void TfrmMySQLPlanalyzerFrame::AnalyzePlan(const QString& plan) {
    lvPlan->clear();
    VBox->Clear();
    // An empty plan stops after clearing: memPlan and the analyzer keep what they had from the
    // plan before.
    if (plan.isEmpty()) return;
    memPlan->setPlainText(plan);
    m_analyzer->AnalyzePlan(plan);
    DisplayPlan();
}

void TfrmMySQLPlanalyzerFrame::DisplayPlan() {
    TPlanNode* root = m_analyzer->Root();
    // No root node means nothing to show, and the list stays as it is.
    if (!root) return;
    for (const auto& node : root->Children) {
        auto* row = new QTreeWidgetItem(lvPlan);
        // An ID of 0 stands for a row without one.
        row->setText(0, node->ID == 0 ? QStringLiteral("NULL") : QString::number(node->ID));
        row->setText(1, node->SelectType);
        row->setText(2, node->Table);
        row->setText(3, node->JoinType);
        row->setText(4, node->PossibleKeys);
        row->setText(5, node->Key);
        // The server's own texts where they hold a number ("5|6", "1 (75%)"), else the number
        row->setText(6, ShownNumber(node->KeyLengthText, node->KeyLength));
        row->setText(7, node->Ref);
        row->setText(8, ShownNumber(node->RowsText, node->Rows));
        row->setText(9, node->Extra);
    }
    // Done after the rows are in, so that the widths fit their contents as well as the headers.
    for (int c = 0; c < lvPlan->columnCount(); ++c) lvPlan->resizeColumnToContents(c);
}
