// The reader of a SQL Server statement's plan. The connectivity library hands the rows of the
// server's SHOWPLAN_ALL answer over as text, one row a line, each row a run of fields written
// "~" name ":" value "~" and separated by "^" (the first ":" ends the name, so values may hold
// colons). The reader turns the rows into a tree of plan nodes by their NodeID and Parent.
//
// Rows whose total subtree cost is exactly 0 are left out; a row whose parent is unknown hangs
// under the root; a row of parent 0 becomes the root in place of an earlier one, so a plan of
// several statements keeps the last statement's tree. A NodeID, Parent or STMTID that is no
// integer raises EConvertError out of AnalyzePlan with the rows before it kept in the tree.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace klrms {

struct TPlanNode {
    explicit TPlanNode(int id) : NodeID(id) {}
    int NodeID = 0;
    int ParentID = 0;
    QString StmtText;
    int StmtID = 0;
    QString PhysicalOp;
    QString LogicalOp;
    QString Argument;
    QString DefinedValues;
    QString OutputList;
    QString Warnings;
    QString Type;
    double EstimateRows = 0;
    double EstimateIO = 0;
    double EstimateCPU = 0;
    // -10 when the row gives none (or no number)
    double TotalSubtreeCost = -10;
    double EstimateExecutions = 0;
    int AvgRowSize = 0;
    bool Parallel = false;
    TPlanNode* Parent = nullptr;
    // in the order the rows came
    std::vector<std::unique_ptr<TPlanNode>> Children;
};

class TMSQLPlanAnalyzer {
public:
    TMSQLPlanAnalyzer();
    ~TMSQLPlanAnalyzer();
    TMSQLPlanAnalyzer(const TMSQLPlanAnalyzer&) = delete;
    TMSQLPlanAnalyzer& operator=(const TMSQLPlanAnalyzer&) = delete;

    // Clears the tree and reads the rows of the text (blank lines are no rows)
    void AnalyzePlan(const QString& planText);
    void AnalyzePlanLines();
    void AnalyzeLine(const QString& line);
    // The node of that id, depth first from the root (the first match); the root when none has it
    TPlanNode* FindNodeByID(int id) const;
    void ClearTree();

    TPlanNode* Root() const { return m_root.get(); }
    const QStringList& Lines() const { return m_lines; }

    // The fields of one row as name and value, in order; blank fields left out
    static QList<QPair<QString, QString>> SplitLine(const QString& line);

private:
    std::unique_ptr<TPlanNode> m_root;
    QStringList m_lines;
};

// The picture (0 to 33) of an operator: its physical operator upper-cased; 32 is the statement
// at the root, 0 any operator not in the table
int MSPlanImageIndex(const QString& physicalOp);
constexpr int kMSPlanStatementImage = 32;
constexpr int kMSPlanImageCount = 34;
// One sentence saying what the operator of the picture does; empty for 0, 18 and 32
QString MSPlanOperatorDescription(int imageIndex);
// The caption under a node's picture: from an argument "OBJECT:(...)" the object's name after the
// database and owner, without brackets ("UNKNOWN" when it has fewer than two dots); otherwise the
// physical operator, with "/" and the logical one where they differ
QString MSPlanNodeCaption(const TPlanNode& node);
// The heading of a node's hint: the operators as in the caption's second form
QString MSPlanNodeTitle(const TPlanNode& node);
// The lines of a node's hint ("/H" heading, "/B" bold line)
QStringList MSPlanNodeHint(const TPlanNode& node);

}  // namespace klrms
