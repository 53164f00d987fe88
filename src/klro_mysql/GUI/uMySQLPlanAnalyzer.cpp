/*
 * Loads the plan's XML text with TtvXMLFile and copies each element under PLAN_ITEMS into a
 * TPlanNode of its own. AnalyzePlan builds the tree through ReadRow; FindNodeByID then searches it
 * through Find. Used is read but not set here: marking a node makes the next search for the same
 * ID pass it by.
 */
#include "uMySQLPlanAnalyzer.h"

#include <QtCore/QRegularExpression>

#include "tvXMLParser.h"

namespace {

QString Attribute(TtvXMLNode* element, const char* name) {
    TtvXMLAttribute* a = element->AttributeByName(QLatin1String(name));
    return a ? a->Value() : QString();
}

// A number, or 0 when the text is empty or no number
qint64 Number(TtvXMLNode* element, const char* name) {
    bool ok = false;
    const qint64 value = Attribute(element, name).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// The sum of the text's numbers ("5|6" is 11); 0 when it holds none
qint64 SumOfNumbers(const QString& text) {
    qint64 sum = 0;
    static const QRegularExpression kNumber(QStringLiteral("\\d+"));
    // Digit runs are added whatever stands between them, so "5,5" gives 10.
    for (auto it = kNumber.globalMatch(text); it.hasNext();) sum += it.next().captured().toLongLong();
    return sum;
}

// The number the text begins with ("1 (75%)" is 1); 0 when it begins with none
qint64 LeadingNumber(const QString& text) {
    static const QRegularExpression kLeading(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = kLeading.match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

}  // namespace

TMySQLPlanAnalyzer::TMySQLPlanAnalyzer() = default;

// Defined here because deleting m_document needs the full TtvXMLFile, which the header only
// declares.
TMySQLPlanAnalyzer::~TMySQLPlanAnalyzer() {
    ClearTree();
    m_document.reset();
}

// Children own their nodes, so the whole tree goes with the root, and pointers got from Root or
// FindNodeByID become invalid.
void TMySQLPlanAnalyzer::ClearTree() { m_root.reset(); }

void TMySQLPlanAnalyzer::ReadRow(TtvXMLNode* element, TPlanNode& node) {
    node.ID = int(Number(element, "ID"));
    node.SelectType = Attribute(element, "SELECT_TYPE");
    node.JoinType = Attribute(element, "TYPE");
    node.Table = Attribute(element, "TABLE");
    node.RowsText = Attribute(element, "ROWS").trimmed();
    // Number would give 0 for "1 (75%)", since toLongLong wants the whole text to be a number.
    node.Rows = LeadingNumber(node.RowsText);
    node.Extra = Attribute(element, "EXTRA");
    node.PossibleKeys = Attribute(element, "POSSIBLE_KEYS");
    node.Key = Attribute(element, "KEY");
    node.Ref = Attribute(element, "REF");
    node.KeyLengthText = Attribute(element, "KEY_LEN").trimmed();
    node.KeyLength = int(SumOfNumbers(node.KeyLengthText));
}

void TMySQLPlanAnalyzer::AnalyzePlan(const QString& planText) {
    ClearTree();
    // Made before parsing, so there is a root even when the text cannot be read.
    m_root = std::make_unique<TPlanNode>();
    m_document = std::make_unique<TtvXMLFile>();
    try {
        m_document->LoadFromBytes(planText.toUtf8(), QStringLiteral("plan"));
        TtvXMLNode* items = m_document->TagName() == QLatin1String("PLAN_ITEMS")
                                ? m_document.get()
                                : m_document->NodeByTagname(QStringLiteral("PLAN_ITEMS"));
        if (!items) throw EtvXMLError(QStringLiteral("The plan text holds no element PLAN_ITEMS."));
        for (int i = 0; i < items->GetNodeCount(); ++i) {
            auto node = std::make_unique<TPlanNode>();
            ReadRow(items->GetNode(i), *node);
            m_root->Children.push_back(std::move(node));
        }
    } catch (const EtvXMLError& e) {
        // Rows already read are dropped, leaving the error row alone; its ID stays 0 like the
        // root's.
        m_root->Children.clear();
        auto node = std::make_unique<TPlanNode>();
        node->Extra = e.Message();
        m_root->Children.push_back(std::move(node));
    }
}

// A node is checked before its children: of two rows with ID 2, the first is found until it is
// marked used, then the second.
TPlanNode* TMySQLPlanAnalyzer::Find(TPlanNode* node, int id) {
    if (node->ID == id && !node->Used) return node;
    for (const auto& child : node->Children)
        if (TPlanNode* found = Find(child.get(), id)) return found;
    return nullptr;
}

// With both rows of ID 2 used, asking for 2 gives the root, so the result's ID can differ from the
// one asked for.
TPlanNode* TMySQLPlanAnalyzer::FindNodeByID(int id) {
    if (!m_root) return nullptr;
    TPlanNode* found = Find(m_root.get(), id);
    return found ? found : m_root.get();
}
