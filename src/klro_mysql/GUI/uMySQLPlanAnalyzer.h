// The reader of a MySQL statement's plan: the connectivity library hands the server's EXPLAIN
// rows over as an XML document whose element "PLAN_ITEMS" holds one element per row, each with
// the attributes ID, SELECT_TYPE, TYPE, TABLE, ROWS, EXTRA, POSSIBLE_KEYS, KEY, REF and KEY_LEN.
// The reader turns it into a tree under a root node (ID 0) whose children are the rows in their
// order; the rows are not nested under each other.
//
// An attribute a row lacks reads as an empty text or 0. KEY_LEN and ROWS are kept as the server
// gave them beside their numbers. A text that is no such document gives one
// row that carries the reader's error in its Extra text, so the page shows why there is no plan.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>

class TtvXMLFile;
class TtvXMLNode;

struct TPlanNode {
    int ID = 0;
    bool Used = false;
    QString SelectType;
    QString JoinType;
    QString Table;
    QString PossibleKeys;
    QString Key;
    QString Ref;
    QString Extra;
    // The server's texts: a key length per index ("5|6" for an index with a rowid filter, "5,5"
    // for an index merge) and rows with the filter's share ("1 (75%)"); as numbers the key
    // lengths' sum and the rows' leading number, 0 when the text holds none
    QString KeyLengthText;
    QString RowsText;
    int KeyLength = 0;
    qint64 Rows = 0;
    // The rows under this node (the root's children are the plan's rows), and a second list
    // of nodes this one refers to (kept for the tree's users; the reader leaves it empty)
    std::vector<std::unique_ptr<TPlanNode>> Children;
    std::vector<TPlanNode*> Related;
};

class TMySQLPlanAnalyzer {
public:
    TMySQLPlanAnalyzer();
    ~TMySQLPlanAnalyzer();
    TMySQLPlanAnalyzer(const TMySQLPlanAnalyzer&) = delete;
    TMySQLPlanAnalyzer& operator=(const TMySQLPlanAnalyzer&) = delete;

    // Drops the previous tree and reads the plan text into a new one
    void AnalyzePlan(const QString& planText);
    // Depth first from the root: the first node of that ID whose used flag is not set; the root
    // when there is none (nil before any plan was read)
    TPlanNode* FindNodeByID(int id);
    // Frees the whole tree and forgets the root
    void ClearTree();

    TPlanNode* Root() const { return m_root.get(); }

private:
    static void ReadRow(TtvXMLNode* element, TPlanNode& node);
    static TPlanNode* Find(TPlanNode* node, int id);

    std::unique_ptr<TPlanNode> m_root;
    std::unique_ptr<TtvXMLFile> m_document;
};
