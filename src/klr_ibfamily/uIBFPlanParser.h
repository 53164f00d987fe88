// The access plan of a prepared statement, as the server hands it over (one PLAN clause per
// select, possibly broken over several lines), turned into a tree of plan nodes: the root for the
// whole text, one node per clause, join/sort/merge nodes, table reads with their access method
// and the indices a table read uses. The parser also collects every index name it meets.
//
// The parser is a hand-written recursive descent over the raw text. Every parse step is charged
// against a fixed budget (MaxRecursionDepth), which bounds both the recursion and the loops that
// make no progress on malformed input. On an error the nodes made so far stay in the tree.
//
// Besides the older servers' forms it reads Firebird 3's: "HASH (" as a join beside "JOIN", the
// combined table reads "T ORDER X INDEX (Y, ...)" and "T INDEX (Y, ...) ORDER X", and
// "SORT (T NATURAL)" with a single pair of parentheses. The combined reads have two shapes, chosen
// by the module: flat (the InterBase module: every index under the one table read) or nested (the
// Firebird module: the first access under the table read, the second as a table read of the same
// name nested inside it, with its own indices).
//
// The InterBase module's parser is TPlanParser (uIBPlanParser.h), the Firebird module's
// klrfb::TPlanParser (uFBPlanParser.h); both are this class with their shape.
//
// Headless: no widget code, so that the fuzz targets compile only this unit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Exceptions.h"

enum TPlanJoinType : uint8_t { pjtJoin, pjtSort, pjtMerge };
enum TPlanTableAccessType : uint8_t { ptatNatural, ptatIndex, ptatOrder };

class TPlanNode;

// An ordered list of nodes that owns them
class TPlanNodes {
public:
    TPlanNodes() = default;
    TPlanNodes(const TPlanNodes&) = delete;
    TPlanNodes& operator=(const TPlanNodes&) = delete;
    ~TPlanNodes();

    void Add(TPlanNode* node);
    void Clear();
    int GetCount() const { return int(m_items.size()); }
    TPlanNode* GetItem(int index) const { return m_items.at(size_t(index)).get(); }
    // Replaces the node at the index; the replaced node is destroyed
    void SetItem(int index, TPlanNode* node);

private:
    std::vector<std::unique_ptr<TPlanNode>> m_items;
};

class TPlanNode {
public:
    // Sets Level and Parent; the node is not added to the parent's list
    explicit TPlanNode(TPlanNode* parent);
    virtual ~TPlanNode() = default;
    TPlanNode(const TPlanNode&) = delete;
    TPlanNode& operator=(const TPlanNode&) = delete;

    TPlanNodes Nodes;
    int32_t Level = 0;
    TPlanNode* Parent = nullptr;
    QString Text;
};

// The root: Text is the statement text given to the parser
class TPlanStatementNode : public TPlanNode {
public:
    using TPlanNode::TPlanNode;
};

// One PLAN clause: Text is the clause as written, line breaks turned into blanks
class TPlanExpressionNode : public TPlanNode {
public:
    using TPlanNode::TPlanNode;
};

// Text is the word that introduced it: "JOIN", "HASH", "SORT", "MERGE" or "SORT MERGE"
class TPlanJoinTypeNode : public TPlanNode {
public:
    using TPlanNode::TPlanNode;
    TPlanJoinType JoinType = pjtJoin;
};

// One table read: Text is the table name or alias as written in the plan
class TPlanTableSpecifier : public TPlanNode {
public:
    using TPlanNode::TPlanNode;
    TPlanTableAccessType AccessType = ptatNatural;
};

// One index of a table read: Text is the index name
class TPlanTableIndex : public TPlanNode {
public:
    using TPlanNode::TPlanNode;
};

KLR_EXCEPTION_CLASS(EPlanParserError, Exception);
KLR_EXCEPTION_CLASS(EPlanParserExcessiveRecursionError, EPlanParserError);

// The text of the resource _EXCESSIVERECURSION
QString PlanParserExcessiveRecursionText();

// Every carriage return and line feed becomes a blank when `toBlank` is set, else it is removed
QString StripCRLF(const QString& text, bool toBlank);

// The shape of a combined table read ("T ORDER X INDEX (Y)", "T INDEX (Y) ORDER X")
enum class TPlanCombinedForm : uint8_t { Flat, Nested };

class TIBFPlanParser {
public:
    explicit TIBFPlanParser(TPlanCombinedForm combined);
    virtual ~TIBFPlanParser();
    TIBFPlanParser(const TIBFPlanParser&) = delete;
    TIBFPlanParser& operator=(const TIBFPlanParser&) = delete;

    TPlanCombinedForm CombinedForm() const { return m_combined; }

    int32_t MaxRecursionDepth = 200;
    QString PlanText;
    QString StatementText;

    // Parses PlanText under RootNode (replacing the previous tree) and refills IndicesUsed.
    // Throws EPlanParserError or EPlanParserExcessiveRecursionError; what was built stays.
    void ParsePlan();

    TPlanStatementNode* GetRootNode() const { return m_root.get(); }
    // Sorted without regard to case, without duplicates
    const QStringList& GetIndicesUsed() const { return m_indicesUsed; }

    // The word search: the first of `words` found in `text` as a word of its own, and the
    // 1-based position right behind it; an empty word and -1 when none is found.
    QString FindToken(const QStringList& words, const QString& text, int& position);

protected:
    QString ParsePlanExpression(TPlanNode* node, const QString& text);
    QString ParsePlanJoin(TPlanNode* node, const QString& joinWord, const QString& text);
    QString ParsePlanItem(TPlanNode* node, const QString& text);
    QString ParseTableSpecifier(TPlanNode* node, const QString& text);
    QString ParseIndexList(TPlanNode* node, const QString& text);
    // Charges one parse step
    void DecRecursionDepth();

private:
    void AddIndexUsed(const QString& name);
    // Index list entries from `text` (just after the "(") under `table`, up to and without ")"
    QString ParseIndexEntries(TPlanNode* table, const QString& text);
    // One index name (quoted or not) at the start of `text` as an index node under `table`;
    // answers the text behind it
    QString ParseOrderIndex(TPlanNode* table, const QString& text);
    // The table read that takes the second access of a combined read: the read itself (flat) or
    // a new read of the same name inside it (nested)
    TPlanNode* CombinedRead(TPlanTableSpecifier* table, TPlanTableAccessType access);

    TPlanCombinedForm m_combined;

    QStringList m_searchWords;
    int32_t m_steps = 0;
    QStringList m_indicesUsed;
    std::unique_ptr<TPlanStatementNode> m_root;
};
