// The links of the data pump window, apart from its widgets: the node records of the source
// tree (TSourceNode) and of the destination tree (TDestNode), and every rule that makes or
// removes a link (name matching, automatic mapping, drops, the popup operations), the building
// of a project's transfers from the links and the restoring of a loaded project's transfers.
// The window shows a TDPLinkModel in its two trees; tests drive it directly.
//
// Ownership: the model owns the source items (one per source root, same order) and the node
// records. A destination node holds a counted reference to its table or column; links are plain
// pointers into the source items, cleared whenever the item they name goes away.
//
// Invariants: a destination column node has a SourceColumn or a ConstExpr or neither; every
// column node of a linked table carries the table's SourceItem; a source column feeds at most
// one column of a table (linking it again clears the earlier link).
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QHash>
#include <QtCore/QString>

#include "uDataPumpObjects.h"

class TDataPumpProject;
class TDataPumpTransfer;
struct TDPSourceRoot;

struct TSourceNode {
    TDPResultItem* Item = nullptr;  // the result set (root) or the column (child); not owned
    QString OrderBy;                // without ORDER BY
    QString Where;                  // without WHERE
    int Reserved = 0;
};

struct TDestNode {
    TDPResultSet* SourceItem = nullptr;
    TDPResultsetColumn* SourceColumn = nullptr;  // column nodes only
    IPtr<IKLR_BaseInterface> DestObject;         // the table (root) or the column (child)
    QString ConstExpr;                           // column nodes only
    TDPSourceRoot* SourceNode = nullptr;
};

// A root node of the source tree with its column nodes (made on first need)
struct TDPSourceRoot {
    TSourceNode Data;
    std::vector<TSourceNode> Children;
    bool ChildrenMade = false;
    TDPResultSet* ResultSet() const { return static_cast<TDPResultSet*>(Data.Item); }
};

// A root node of the destination tree (a table) with its column nodes (made on first need)
struct TDPDestRoot {
    TDestNode Data;
    std::vector<TDestNode> Children;
    bool ChildrenMade = false;
    // The table of Data.DestObject (set when the node is made), found once
    IKLR_Relation* Relation() const;
    IKLR_Column* ColumnAt(int index) const;

private:
    mutable IKLR_Relation* m_relation = nullptr;
    mutable bool m_relationFound = false;
};

class TDPLinkModel {
public:
    TDPLinkModel() = default;
    ~TDPLinkModel();
    TDPLinkModel(const TDPLinkModel&) = delete;
    TDPLinkModel& operator=(const TDPLinkModel&) = delete;

    // Name matching, as the two options set it
    bool MatchCaseInsensitive = true;
    bool MatchNoWeirdCharacters = true;
    bool CompareNames(const QString& a, const QString& b) const;
    // The name without the 13 characters blank ! # $ & + - . / @ \ ^ _ (empty for a name that is
    // blank or control characters only)
    static QString GetCompareName(const QString& name);

    // Source side. The model takes the item over and adds its root node.
    TDPSourceRoot* AddSource(std::unique_ptr<TDPResultSet> item);
    // Removes the source and frees it; destination links naming it are cleared first
    void RemoveSource(TDPSourceRoot* root);
    // ClearMappings, then frees every source
    void ClearSources();
    int SourceCount() const { return int(m_sources.size()); }
    TDPSourceRoot* SourceRoot(int index) const { return m_sources.at(size_t(index)).get(); }
    int IndexOfSource(const TDPSourceRoot* root) const;
    // Makes the column nodes (a custom source runs its query; its error passes on)
    void InitSourceChildren(TDPSourceRoot* root);

    // Destination side
    TDPDestRoot* AddDestTable(IKLR_Relation* table);
    void ClearDest();
    int DestCount() const { return int(m_dest.size()); }
    TDPDestRoot* DestRoot(int index) const { return m_dest.at(size_t(index)).get(); }
    int IndexOfDest(const TDPDestRoot* root) const;
    void InitDestChildren(TDPDestRoot* root);
    // Moves a table node to the position (the run order of the transfers)
    void MoveDest(int from, int to);
    // Before making the column nodes of many roots: their tables' columns read with one query
    // per schema where the schema can (the others read theirs one by one when asked). Roots with
    // their nodes made and custom sources are skipped.
    void ReadColumnsOf(const std::vector<TDPSourceRoot*>& sources, const std::vector<TDPDestRoot*>& dest);
    // Every root of both sides
    void ReadAllColumns();

    // Automatic mapping of one source: the first table matching its name takes it, with every
    // column node; its columns link the first uncomputed destination column of the same name.
    // Answers the table linked, or nullptr.
    TDPDestRoot* AutoMapSource(TDPSourceRoot* root);

    // Drops. The dragged item is a result set (table drop) or a column (column drop).
    bool AcceptDrop(TDPDestRoot* table, int columnIndex, TDPResultItem* dragged);
    // Links the table to the source and its column nodes by name (a computed column gets none)
    void DropSourceOnTable(TDPDestRoot* table, TDPSourceRoot* root);
    // Links one column (nothing for a computed one)
    void DropColumnOnColumn(TDPDestRoot* table, int columnIndex, TDPResultsetColumn* column);

    // Popup operations
    void ClearTableMapping(TDPDestRoot* table);
    void ClearTableConsts(TDPDestRoot* table);
    void ClearColumn(TDPDestRoot* table, int columnIndex);
    void SetColumnConst(TDPDestRoot* table, int columnIndex, const QString& expression);
    // Every link and constant of the destination tree
    void ClearMappings();

    // A table that is linked but none of whose columns has a source column (drawn red)
    bool IsUnlinkedTable(const TDPDestRoot* table) const;

    // The project's queries and transfers from the links, in the tree's table order
    void BuildTransfers(TDataPumpProject& project) const;

    // Lookups of a loaded project's names (exact comparisons)
    TDPSourceRoot* FindSourceNode(const QString& name) const;
    // While a scope lives, FindSourceNode and FindDestNode look the names up in an index made
    // once, not by building every root's names again for each lookup (a project of a thousand
    // transfers). Roots must not be added or removed meanwhile; moving them is fine.
    class TLookupScope {
    public:
        explicit TLookupScope(TDPLinkModel& model);
        ~TLookupScope();
        TLookupScope(const TLookupScope&) = delete;
        TLookupScope& operator=(const TLookupScope&) = delete;
        // The model went away (its window closed while the scope lived): the end touches nothing
        void Abandon() { m_model = nullptr; }

    private:
        TDPLinkModel* m_model;
    };
    // A custom SQL source by its name
    TDPSourceRoot* FindSQLSource(const QString& name) const;
    TDPDestRoot* FindDestNode(const QString& name) const;
    int FindSourceChild(TDPSourceRoot* root, const QString& name);
    int FindDestChild(TDPDestRoot* table, const QString& name);
    // Restores one transfer's links (found tables move to the top); false when its source or
    // its table is not found
    bool RestoreTransfer(const TDataPumpTransfer& transfer);
    // While a scope lives, AutoMapSource finds a source's table through the tables' compare
    // names made once, not by comparing the source with every table (an auto-map of a thousand
    // tables). The tables must not be added, removed or moved meanwhile, nor the match options
    // changed.
    class TAutoMapScope {
    public:
        explicit TAutoMapScope(TDPLinkModel& model);
        ~TAutoMapScope();
        TAutoMapScope(const TAutoMapScope&) = delete;
        TAutoMapScope& operator=(const TAutoMapScope&) = delete;
        // The model went away meanwhile: the end touches nothing
        void Abandon() { m_model = nullptr; }

    private:
        TDPLinkModel* m_model;
    };

private:
    // Links the column node to the source column, clearing the same column's other link in the
    // table and the node's constant
    void LinkColumn(TDPDestRoot* table, int columnIndex, TDPResultsetColumn* column);
    void LinkTable(TDPDestRoot* table, TDPSourceRoot* root, bool keepForeignColumns);

    TDPSourceRoot* ScanSourceNode(const QString& name) const;
    TDPDestRoot* ScanDestNode(const QString& name) const;

    std::vector<std::unique_ptr<TDPSourceRoot>> m_sources;
    std::vector<std::unique_ptr<TDPResultSet>> m_items;
    std::vector<std::unique_ptr<TDPDestRoot>> m_dest;
    // Every name a root answers to, with the roots answering to it (TLookupScope)
    struct TNameIndex {
        QHash<QString, std::vector<TDPSourceRoot*>> Sources;
        QHash<QString, std::vector<TDPDestRoot*>> Dest;
    };
    std::unique_ptr<TNameIndex> m_index;
    // The tables by the compare form of their names and of their qualified names, each with the
    // positions of the tables answering to it, in tree order (TAutoMapScope)
    struct TMatchIndex {
        QHash<QString, std::vector<int>> Names;
        QHash<QString, std::vector<int>> QualifiedNames;
    };
    std::unique_ptr<TMatchIndex> m_matchIndex;
    // What CompareNames compares: the name without removed characters and case as the options say
    QString MatchKey(const QString& name) const;
    TDPDestRoot* IndexedMatch(TDPResultSet* item) const;

};
