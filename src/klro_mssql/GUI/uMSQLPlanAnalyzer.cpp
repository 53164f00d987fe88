/*
 * Builds a tree of plan nodes from the text of a SHOWPLAN_ALL answer and gives each node its
 * picture, caption and hint lines. A line is split into name and value fields, these fill a new
 * node, and the node is hung under the parent found by number in the tree built so far, so a
 * parent's row has to come before its children's. The root owns the tree through the Children
 * lists, while Parent is a plain back pointer. The functions at the end only read a node and keep
 * no state.
 */
#include "uMSQLPlanAnalyzer.h"

#include <QtCore/QPair>

#include "uKLR_Exceptions.h"

namespace klrms {

namespace {

// The strict form, for the numbers that identify a node. Blanks around the digits are dropped, but
// an empty value raises, so a row without a NodeID or Parent field raises too: ValueOf answers an
// empty string for it.
int ToInt(const QString& value) {
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value));
    return n;
}

double ToFloat(const QString& value, double fallback) {
    bool ok = false;
    const double d = value.trimmed().toDouble(&ok);
    return ok ? d : fallback;
}

int ToIntOr(const QString& value, int fallback) {
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

// The first field of that name wins, and a missing field looks the same as an empty one.
QString ValueOf(const QList<QPair<QString, QString>>& fields, const char* name) {
    for (const auto& f : fields)
        if (f.first.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return f.second;
    return QString();
}

// Names not listed here are passed over, and of a repeated field the last value stays. The subtree
// cost falls back to -10 and not to 0, because AnalyzeLine drops a row whose cost is exactly 0: a
// row with the cost "NULL" is kept.
void Fill(TPlanNode& n, const QString& name, const QString& value) {
    auto is = [&](const char* n2) { return name.compare(QLatin1String(n2), Qt::CaseInsensitive) == 0; };
    if (is("STMTTEXT")) n.StmtText = value;
    else if (is("STMTID")) n.StmtID = ToInt(value);
    else if (is("PHYSICALOP")) n.PhysicalOp = value;
    else if (is("LOGICALOP")) n.LogicalOp = value;
    else if (is("ARGUMENT")) n.Argument = value;
    else if (is("DEFINEDVALUES")) n.DefinedValues = value;
    else if (is("OUTPUTLIST")) n.OutputList = value;
    else if (is("WARNINGS")) n.Warnings = value;
    else if (is("TYPE")) n.Type = value;
    else if (is("ESTIMATEROWS")) n.EstimateRows = ToFloat(value, 0);
    else if (is("ESTIMATEIO")) n.EstimateIO = ToFloat(value, 0);
    else if (is("ESTIMATECPU")) n.EstimateCPU = ToFloat(value, 0);
    else if (is("TOTALSUBTREECOST")) n.TotalSubtreeCost = ToFloat(value, -10);
    else if (is("ESTIMATEEXECUTIONS")) n.EstimateExecutions = ToFloat(value, 0);
    else if (is("AVGROWSIZE")) n.AvgRowSize = ToIntOr(value, 0);
    else if (is("PARALLEL")) n.Parallel = value.toUpper() == QLatin1String("TRUE");
}

TPlanNode* FindIn(TPlanNode* node, int id) {
    if (!node) return nullptr;
    if (node->NodeID == id) return node;
    for (const auto& child : node->Children)
        if (TPlanNode* found = FindIn(child.get(), id)) return found;
    return nullptr;
}

// Children before their parent
void Release(std::unique_ptr<TPlanNode>& node) {
    if (!node) return;
    for (auto& child : node->Children) Release(child);
    node->Children.clear();
    // Resetting through the reference leaves the owner null, which AnalyzeLine relies on when it
    // tests for a missing root.
    node.reset();
}

}  // namespace

TMSQLPlanAnalyzer::TMSQLPlanAnalyzer() = default;
TMSQLPlanAnalyzer::~TMSQLPlanAnalyzer() { ClearTree(); }

// The line ~NodeID:3~^~Argument:a~~b:c~ gives NodeID with "3" and Argument with "a~b:c". Names are
// not trimmed, so a blank before a name would keep Fill from knowing it.
QList<QPair<QString, QString>> TMSQLPlanAnalyzer::SplitLine(const QString& line) {
    QList<QPair<QString, QString>> fields;
    auto add = [&](const QString& text) {
        if (text.trimmed().isEmpty()) return;
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        if (colon < 0) fields.append({text, QString()});
        else fields.append({text.left(colon), text.mid(colon + 1)});
    };
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        QString text;
        // Only a "~" at the very start of a field opens quoting; inside it "^" is plain text. A
        // quote that is not closed runs to the end of the line.
        if (line.at(i) == QLatin1Char('~')) {
            // a quoted field: up to the closing "~", a doubled one standing for one
            ++i;
            while (i < n) {
                if (line.at(i) == QLatin1Char('~')) {
                    if (i + 1 < n && line.at(i + 1) == QLatin1Char('~')) {
                        text += QLatin1Char('~');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += line.at(i++);
            }
            // what follows up to the separator belongs to the field
            while (i < n && line.at(i) != QLatin1Char('^')) text += line.at(i++);
        } else {
            while (i < n && line.at(i) != QLatin1Char('^')) text += line.at(i++);
        }
        add(text);
        // Stepping over the separator keeps the loop moving: at an empty field, as in "a:1^^b:2",
        // nothing else advances i.
        if (i < n && line.at(i) == QLatin1Char('^')) ++i;
    }
    return fields;
}

void TMSQLPlanAnalyzer::AnalyzePlan(const QString& planText) {
    ClearTree();
    m_lines = planText.split(QLatin1Char('\n'));
    // A carriage return left in place would join the last field's value, and "TRUE" or an
    // operator's name would then no longer compare equal.
    for (QString& l : m_lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    AnalyzePlanLines();
}

void TMSQLPlanAnalyzer::AnalyzePlanLines() {
    for (const QString& line : m_lines) AnalyzeLine(line);
}

void TMSQLPlanAnalyzer::AnalyzeLine(const QString& line) {
    if (line.trimmed().isEmpty()) return;
    const QList<QPair<QString, QString>> fields = SplitLine(line);
    // The node stays local until it is hung in the tree, so a number that raises here or in Fill
    // leaves the tree as it was.
    auto node = std::make_unique<TPlanNode>(ToInt(ValueOf(fields, "NodeID")));
    node->ParentID = ToInt(ValueOf(fields, "Parent"));
    for (const auto& f : fields) Fill(*node, f.first, f.second);
    // Rows below a dropped one do not find their parent later and end up under the root.
    if (node->TotalSubtreeCost == 0) return;
    // The first row kept becomes the root whatever its Parent says, so from here on FindNodeByID
    // has a node to answer.
    if (node->ParentID == 0 || !m_root) {
        ClearTree();
        m_root = std::move(node);
        return;
    }
    TPlanNode* parent = FindNodeByID(node->ParentID);
    // Set before the move, which leaves the local pointer null. The raw pointer stays valid as the
    // tree grows, since the vectors hold pointers and not the nodes themselves.
    node->Parent = parent;
    parent->Children.push_back(std::move(node));
}

// Null only while the tree is empty.
TPlanNode* TMSQLPlanAnalyzer::FindNodeByID(int id) const {
    TPlanNode* found = FindIn(m_root.get(), id);
    return found ? found : m_root.get();
}

void TMSQLPlanAnalyzer::ClearTree() { Release(m_root); }

namespace {

struct TOperatorPicture {
    const char* Operator;
    int Image;
};
// The names are in upper case because MSPlanImageIndex upper-cases what it looks for. Operators
// may share a picture, as both index scans do with 11, and each number is also a position in
// kDescriptions.
constexpr TOperatorPicture kPictures[] = {
    {"BOOKMARK LOOKUP", 1}, {"COMPUTE SCALAR", 2}, {"CONCATENATION", 3}, {"CONSTANT SCAN", 4}, {"ROW COUNT SPOOL", 4},
    {"TABLE SPOOL", 4}, {"FILTER", 5}, {"HASH MATCH", 6}, {"HASH MATCH ROOT", 7}, {"HASH MATCH TEAM", 8},
    {"INDEX DELETE", 9}, {"CLUSTERED INDEX DELETE", 9}, {"INDEX INSERT", 10}, {"CLUSTERED INDEX INSERT", 10},
    {"INDEX SCAN", 11}, {"CLUSTERED INDEX SCAN", 11}, {"INDEX SEEK", 12}, {"CLUSTERED INDEX SEEK", 12},
    {"INDEX SPOOL", 13}, {"INDEX UPDATE", 14}, {"CLUSTERED INDEX UPDATE", 14}, {"LOG ROW SCAN", 15},
    {"MERGE JOIN", 16}, {"NESTED LOOPS", 17}, {"PARALLELISM", 18}, {"PARAMETER TABLE SCAN", 19},
    {"REMOTE DELETE", 20}, {"REMOTE INSERT", 21}, {"REMOTE QUERY", 22}, {"REMOTE SCAN", 23}, {"REMOTE UPDATE", 24},
    {"SORT", 25}, {"STREAM AGGREGATE", 26}, {"TABLE DELETE", 27}, {"TABLE INSERT", 28}, {"TABLE UPDATE", 29},
    {"TOP", 30}, {"ASSERT", 31}, {"TABLE SCAN", 33}};

// The position is the picture's number, so the empty texts at 0, 18 and 32 hold the places of
// those behind them.
const char* const kDescriptions[kMSPlanImageCount] = {
    "",
    "Looks up the rows of the table itself for the row bookmarks an index gave.",
    "Computes new values from the values of each row.",
    "Puts the rows of several inputs one after the other into one output.",
    "Gives rows from a fixed list, or keeps rows in a worktable to read them again.",
    "Passes on only the rows that meet its condition.",
    "Builds a hash table from one input and matches the rows of the other against it.",
    "Coordinates the hash matches below it that share one hash table.",
    "Takes part in a group of hash matches that share one hash table.",
    "Deletes rows from an index.",
    "Inserts rows into an index.",
    "Reads every row of an index, in the index's order where that is asked for.",
    "Reads only the rows of an index within the range of its seek keys.",
    "Builds a temporary index from its input to seek in it again.",
    "Updates rows of an index.",
    "Reads the rows of the transaction log.",
    "Joins two inputs that are both sorted on the join columns by stepping through them together.",
    "Reads the inner input once for every row of the outer input.",
    "",
    "Reads the rows of a table parameter handed to the statement.",
    "Deletes rows on a remote server.",
    "Inserts rows on a remote server.",
    "Sends a query to a remote server and reads its answer.",
    "Reads every row of a remote table.",
    "Updates rows on a remote server.",
    "Sorts its input.",
    "Computes aggregates over groups of rows that arrive sorted by the group.",
    "Deletes rows from a table without a clustered index.",
    "Inserts rows into a table without a clustered index.",
    "Updates rows of a table without a clustered index.",
    "Passes on only the first rows of its input.",
    "Checks a condition on each row and raises an error where it fails.",
    "",
    "Reads every row of a table without a clustered index."};

QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

}  // namespace

int MSPlanImageIndex(const QString& physicalOp) {
    const QString upper = physicalOp.toUpper();
    for (const TOperatorPicture& p : kPictures)
        if (upper == QLatin1String(p.Operator)) return p.Image;
    return 0;
}

QString MSPlanOperatorDescription(int imageIndex) {
    if (imageIndex < 0 || imageIndex >= kMSPlanImageCount) return QString();
    return QString::fromLatin1(kDescriptions[imageIndex]);
}

QString MSPlanNodeTitle(const TPlanNode& node) {
    return node.PhysicalOp == node.LogicalOp ? node.PhysicalOp : node.PhysicalOp + QLatin1Char('/') + node.LogicalOp;
}

QString MSPlanNodeCaption(const TPlanNode& node) {
    // Only an argument that begins with OBJECT names an object; any other is captioned by its
    // operators.
    if (!node.Argument.startsWith(QLatin1String("OBJECT"), Qt::CaseInsensitive)) return MSPlanNodeTitle(node);
    const qsizetype first = node.Argument.indexOf(QLatin1Char('.'));
    const qsizetype second = first < 0 ? -1 : node.Argument.indexOf(QLatin1Char('.'), first + 1);
    if (second < 0) return QStringLiteral("UNKNOWN");
    // From "OBJECT:([pubs].[dbo].[authors].[PK1]), SEEK" the text after the second dot is cut at
    // the first ")" and loses its brackets, which leaves "authors.PK1".
    QString caption = node.Argument.mid(second + 1);
    const qsizetype close = caption.indexOf(QLatin1Char(')'));
    if (close >= 0) caption.truncate(close);
    caption.remove(QLatin1Char('['));
    caption.remove(QLatin1Char(']'));
    return caption;
}

// Twelve lines, or fifteen with an argument. An operator without a description still takes its
// line, as an empty one, and a node whose row gave no cost shows -10.000000.
QStringList MSPlanNodeHint(const TPlanNode& node) {
    QStringList hint;
    hint << QStringLiteral("/H") + MSPlanNodeTitle(node) << MSPlanOperatorDescription(MSPlanImageIndex(node.PhysicalOp))
         << QString() << QString() << QStringLiteral("Physical operation: ") + node.PhysicalOp
         << QStringLiteral("Logical operation: ") + node.LogicalOp
         << QStringLiteral("Estimated row size: ") + QString::number(node.AvgRowSize)
         << QStringLiteral("I/O cost: ") + Fixed(node.EstimateIO, 6) << QStringLiteral("CPU cost: ") + Fixed(node.EstimateCPU, 6)
         << QStringLiteral("Number of executions: ") + Fixed(node.EstimateExecutions, 2)
         << QStringLiteral("Subtree cost: ") + Fixed(node.TotalSubtreeCost, 6)
         << QStringLiteral("Estimated row count: ") + Fixed(node.EstimateRows, 2);
    if (!node.Argument.isEmpty()) hint << QString() << QStringLiteral("/BArgument:") << node.Argument;
    return hint;
}

}  // namespace klrms
