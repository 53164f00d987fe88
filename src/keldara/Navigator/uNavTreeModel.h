// The navigator's lazy tree model. Every node carries a TNavNode record; the model knows nothing
// of schemas: it asks its owner (TNavTreeHandler, the navigator) to initialise a node's record, to
// count and initialise a node's children, and for a node's static text, image and colour.
//
// Laziness: a node counts as having children until they were counted; the view's fetchMore counts
// them (first expansion). Root nodes are made by count only (SetRootCount). A node whose record
// was reset is initialised again when it is next shown.
//
// Ownership: the model owns its nodes; records hold plain pointers to schema objects and lists
// owned by the schemas, so whoever frees those first tells the model (the navigator's list
// listener resets or deletes the nodes at once). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QAbstractItemModel>

#include "uKLR_GUI.h"

class TNavTreeModel;

// One node of the tree
class TNavTreeNode {
public:
    TNavNode Data;
    // The root kind (1 schema, 5, 10, 20, 30) for level-0 nodes; 0 below
    int RootKind = 0;
    // The object the node showed before its record was reset or initialised again: a node of a
    // folder's list finds its entry by it while the entry is still listed (added nodes stand in
    // sorted order, which need not be the list's)
    IKLR_BaseInterface* EntryHint = nullptr;

    TNavTreeNode* Parent() const { return m_parent; }
    int Level() const;
    int Index() const { return m_index; }
    int ChildCount() const { return int(m_children.size()); }
    TNavTreeNode* Child(int i) const { return m_children[size_t(i)].get(); }
    TNavTreeNode* FirstChild() const { return m_children.empty() ? nullptr : m_children.front().get(); }
    TNavTreeNode* NextSibling() const;
    TNavTreeNode* PrevSibling() const;
    bool Initialized() const { return m_initialized; }
    // The children were counted (and built)
    bool ChildrenBuilt() const { return m_childrenBuilt; }
    // Before the children are counted: whether the node is shown with an expand button
    bool MayHaveChildren() const { return m_mayHaveChildren; }
    void SetMayHaveChildren(bool value) { m_mayHaveChildren = value; }

private:
    friend class TNavTreeModel;
    TNavTreeNode* m_parent = nullptr;
    int m_index = 0;
    bool m_initialized = false;
    bool m_childrenBuilt = false;
    bool m_mayHaveChildren = true;
    std::vector<std::unique_ptr<TNavTreeNode>> m_children;
};

// What the model asks its owner
class TNavTreeHandler {
public:
    virtual ~TNavTreeHandler() = default;
    // Fills the record of a new or reset node (the record is cleared before)
    virtual void InitNode(TNavTreeNode* node) = 0;
    // The number of children of a node being expanded (may set the node's record, Filled, ...)
    virtual int CountChildren(TNavTreeNode* node) = 0;
    // Texts and pictures, computed on every paint
    virtual QString StaticText(TNavTreeNode* node) = 0;
    virtual int ImageIndex(TNavTreeNode* node) = 0;
    // Whether the node's caption is drawn as invalid (red)
    virtual bool IsInvalid(TNavTreeNode* node) = 0;
    // The view's fetchMore met an error: the handler reports it (the branch is already collapsed)
    virtual void ExpandFailed(TNavTreeNode* node, const std::exception& error) = 0;
};

class TNavTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Roles { StaticTextRole = Qt::UserRole + 1, InvalidRole, ImageIndexRole };

    explicit TNavTreeModel(TNavTreeHandler* handler, QObject* parent = nullptr);
    ~TNavTreeModel() override;

    // Deletes every node and makes `count` new root nodes with the given kinds
    void SetRoots(const std::vector<int>& rootKinds);
    void Clear();
    // The owner goes: nothing is asked of it any more
    void DetachHandler() { m_handler = nullptr; }
    int RootCount() const { return int(m_roots.size()); }
    TNavTreeNode* Root(int i) const { return m_roots[size_t(i)].get(); }
    TNavTreeNode* FirstNode() const { return m_roots.empty() ? nullptr : m_roots.front().get(); }
    // The next node in tree order over built nodes; with skipChildren after the node's sub-tree
    TNavTreeNode* NextNode(TNavTreeNode* node, bool skipChildren = false) const;

    // Counts and builds the children of a node that has none built yet (nothing when built).
    // An error discards what was built, leaves the node unbuilt and passes on.
    void BuildChildren(TNavTreeNode* node);
    // Initialises a node's record when it is not yet; errors pass on
    void EnsureInitialized(TNavTreeNode* node);
    // Discards the node's children and marks its record for a new initialisation
    void ResetNode(TNavTreeNode* node);
    // Initialises the node's record again now (the children stay)
    void ReinitNode(TNavTreeNode* node);
    // Deletes the node's children; it then counts as having none (not as unbuilt)
    void DeleteChildren(TNavTreeNode* node);
    void DeleteNode(TNavTreeNode* node);
    // Adds a child with the given record at `row` (-1 at the end), built as having no children
    // counted yet; answers the new node
    TNavTreeNode* InsertChild(TNavTreeNode* parent, int row, const TNavNode& data, bool mayHaveChildren);
    // Orders the children of a node by `less`
    void SortChildren(TNavTreeNode* parent, const std::function<bool(TNavTreeNode*, TNavTreeNode*)>& less);
    // Repaints a node
    void NodeChanged(TNavTreeNode* node);
    void RepaintAll();

    QModelIndex IndexOf(TNavTreeNode* node) const;
    TNavTreeNode* NodeOf(const QModelIndex& index) const;

    // Called before a node is deleted (the navigator's remembered nodes move on)
    std::function<void(TNavTreeNode*)> OnFreeNode;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    // Builds the drag payload of a node (the view's drag start)
    std::function<QMimeData*(TNavTreeNode*)> MakeMimeData;

private:
    void Renumber(TNavTreeNode* parent);
    void FreeSubtree(TNavTreeNode* node);
    std::vector<std::unique_ptr<TNavTreeNode>>& SiblingsOf(TNavTreeNode* node);
    TNavTreeHandler* m_handler;
    std::vector<std::unique_ptr<TNavTreeNode>> m_roots;
    bool m_building = false;
};
