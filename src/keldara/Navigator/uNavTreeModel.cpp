/*
 * Holds the navigator's tree for a Qt view and fills it on demand through a handler. A node passes
 * two separate steps: EnsureInitialized lets the handler fill its record when it is first read,
 * and BuildChildren counts, makes and initialises its children when the view fetches them. Parents
 * own their children and the model owns the roots, while a model index carries the bare node
 * pointer and the node's stored row. The rows must therefore be renumbered with every change of a
 * list. Methods that remove nodes report them to OnFreeNode before destroying them.
 */
#include "uNavTreeModel.h"

#include <algorithm>

#include <QtCore/QScopedValueRollback>
#include <QtCore/QMimeData>

#include "uEditorDropTexts.h"

// Counted by walking up the parents: a root is level 0, its children level 1.
int TNavTreeNode::Level() const {
    int level = 0;
    for (TNavTreeNode* p = m_parent; p; p = p->m_parent) ++level;
    return level;
}

// Siblings are found through the parent, so a root gives nil even if another root follows;
// NextNode steps between roots itself.
TNavTreeNode* TNavTreeNode::NextSibling() const {
    if (!m_parent) return nullptr;
    const int next = m_index + 1;
    return next < m_parent->ChildCount() ? m_parent->Child(next) : nullptr;
}

TNavTreeNode* TNavTreeNode::PrevSibling() const {
    if (!m_parent || m_index == 0) return nullptr;
    return m_parent->Child(m_index - 1);
}

TNavTreeModel::TNavTreeModel(TNavTreeHandler* handler, QObject* parent) : QAbstractItemModel(parent), m_handler(handler) {}

TNavTreeModel::~TNavTreeModel() {
    // The remembered nodes are the navigator's; nothing is told while the model goes
    OnFreeNode = nullptr;
}

void TNavTreeModel::SetRoots(const std::vector<int>& rootKinds) {
    beginResetModel();
    // Reported and destroyed inside the reset, while views hold no valid indexes to the old nodes.
    for (auto& root : m_roots) FreeSubtree(root.get());
    m_roots.clear();
    // A new root knows just its kind and its row; the record is filled when the root is first
    // read.
    for (size_t i = 0; i < rootKinds.size(); ++i) {
        auto node = std::make_unique<TNavTreeNode>();
        node->RootKind = rootKinds[i];
        node->m_index = int(i);
        m_roots.push_back(std::move(node));
    }
    endResetModel();
}

void TNavTreeModel::Clear() { SetRoots({}); }

// Walks the tree top down, parent before children. With roots A (children B and C) and D, the
// order is A, B, C, D, then nil; from A with skipChildren it goes straight to D. Children not
// built yet are passed over, as nothing is fetched here.
TNavTreeNode* TNavTreeModel::NextNode(TNavTreeNode* node, bool skipChildren) const {
    if (!node) return nullptr;
    if (!skipChildren && node->ChildCount() > 0) return node->Child(0);
    for (TNavTreeNode* n = node; n; n = n->Parent()) {
        if (n->Parent()) {
            if (TNavTreeNode* s = n->NextSibling()) return s;
        } else if (n->Index() + 1 < int(m_roots.size())) {
            return m_roots[size_t(n->Index() + 1)].get();
        }
    }
    return nullptr;
}

// Reports the nodes but frees no memory: the caller must clear or erase the owning vector
// afterwards. A node is reported after all its descendants.
void TNavTreeModel::FreeSubtree(TNavTreeNode* node) {
    // Last child first: a remembered node that moves to its previous sibling finds it alive
    for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it) FreeSubtree(it->get());
    if (OnFreeNode) OnFreeNode(node);
}

void TNavTreeModel::EnsureInitialized(TNavTreeNode* node) {
    if (!node || node->m_initialized || !m_handler) return;
    // What the node was before a reset survives the new record
    const int32_t wasExpanded = node->Data.WasExpanded;
    InitNavNode(node->Data);
    node->Data.WasExpanded = wasExpanded;
    // Set before InitNode runs, so that a different answer from the handler is not overwritten.
    node->m_mayHaveChildren = true;
    // Marked first: a handler that reads the node again does not start over
    node->m_initialized = true;
    try {
        m_handler->InitNode(node);
    } catch (...) {
        // Taken back so that the next read asks the handler again instead of keeping a half-filled
        // record.
        node->m_initialized = false;
        throw;
    }
}

void TNavTreeModel::BuildChildren(TNavTreeNode* node) {
    // m_building is one flag for the whole model: while any node is being built, a call for
    // another node returns at once without building it.
    if (!node || node->m_childrenBuilt || m_building || !m_handler) return;
    EnsureInitialized(node);
    // Reset on every way out, exceptions included; otherwise one failed expansion would block all
    // later ones.
    const QScopedValueRollback<bool> building(m_building, true);
    const int count = m_handler->CountChildren(node);
    std::vector<std::unique_ptr<TNavTreeNode>> made;
    // A negative count gives no children. Without the max, -1 would turn into a huge size_t and
    // the reserve would throw.
    made.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        auto child = std::make_unique<TNavTreeNode>();
        child->m_parent = node;
        child->m_index = i;
        made.push_back(std::move(child));
    }
    // Initialised before the view sees them; an error leaves the node as it was
    node->m_children.swap(made);
    // The new children are already in place in their parent here, so a handler that looks at
    // siblings or at the child count sees the full list.
    try {
        for (auto& child : node->m_children) EnsureInitialized(child.get());
    } catch (...) {
        node->m_children.swap(made);
        // With Filled at 0 and m_childrenBuilt still false, the node can be expanded again later.
        node->Data.Filled = 0;
        throw;
    }
    // Taken out once more because Qt expects the old row count until beginInsertRows has been
    // called. For three children, rows 0 to 2 are announced while the node still reports none.
    std::vector<std::unique_ptr<TNavTreeNode>> built;
    built.swap(node->m_children);
    node->m_childrenBuilt = true;
    if (!built.empty()) {
        beginInsertRows(IndexOf(node), 0, int(built.size()) - 1);
        node->m_children.swap(built);
        endInsertRows();
    } else {
        // No expand button any more
        const QModelIndex at = IndexOf(node);
        emit dataChanged(at, at);
    }
}

// Leaves the node finished and empty: it counts as built, so the view will not fetch again.
// ResetNode is the one to use if the children are to be read anew.
void TNavTreeModel::DeleteChildren(TNavTreeNode* node) {
    if (!node) return;
    if (!node->m_children.empty()) {
        beginRemoveRows(IndexOf(node), 0, node->ChildCount() - 1);
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it) FreeSubtree(it->get());
        node->m_children.clear();
        endRemoveRows();
    }
    node->m_childrenBuilt = true;
    node->m_mayHaveChildren = false;
    NodeChanged(node);
}

// Puts the node back to unread: the next read runs InitNode again and the next expansion builds
// new children.
void TNavTreeModel::ResetNode(TNavTreeNode* node) {
    if (!node) return;
    if (!node->m_children.empty()) {
        beginRemoveRows(IndexOf(node), 0, node->ChildCount() - 1);
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it) FreeSubtree(it->get());
        node->m_children.clear();
        endRemoveRows();
    }
    node->m_childrenBuilt = false;
    node->m_mayHaveChildren = true;
    node->m_initialized = false;
    // Must come before the record is cleared, since the object is taken from it.
    node->EntryHint = node->Data.SchemaObject;
    // The record goes now: it may name objects that are about to be freed
    const int32_t wasExpanded = node->Data.WasExpanded;
    InitNavNode(node->Data);
    node->Data.WasExpanded = wasExpanded;
    NodeChanged(node);
}

// Reads the record again but keeps the children, so an expanded node stays expanded.
void TNavTreeModel::ReinitNode(TNavTreeNode* node) {
    if (!node) return;
    const bool built = node->m_childrenBuilt;
    const bool mayHave = node->m_mayHaveChildren;
    const int32_t wasExpanded = node->Data.WasExpanded;
    const uint8_t filled = node->Data.Filled;
    node->EntryHint = node->Data.SchemaObject;
    node->m_initialized = false;
    EnsureInitialized(node);
    node->Data.WasExpanded = wasExpanded;
    // EnsureInitialized has just set m_mayHaveChildren to true and the record is new, so the state
    // that belongs to the kept children is put back. Filled takes the higher value: 1 before and 0
    // after the handler gives 1.
    if (built) {
        node->m_childrenBuilt = true;
        node->m_mayHaveChildren = mayHave;
        node->Data.Filled = std::max(node->Data.Filled, filled);
    }
    NodeChanged(node);
}

std::vector<std::unique_ptr<TNavTreeNode>>& TNavTreeModel::SiblingsOf(TNavTreeNode* node) {
    return node->m_parent ? node->m_parent->m_children : m_roots;
}

// IndexOf and the sibling methods trust m_index, so this has to run after each insertion, removal
// or sort, before the view is told that the change is complete.
void TNavTreeModel::Renumber(TNavTreeNode* parent) {
    auto& list = parent ? parent->m_children : m_roots;
    for (size_t i = 0; i < list.size(); ++i) list[i]->m_index = int(i);
}

void TNavTreeModel::DeleteNode(TNavTreeNode* node) {
    if (!node) return;
    auto& siblings = SiblingsOf(node);
    // Row and parent are copied first because the node no longer exists after the erase.
    const int row = node->m_index;
    TNavTreeNode* parent = node->m_parent;
    beginRemoveRows(parent ? IndexOf(parent) : QModelIndex(), row, row);
    FreeSubtree(node);
    siblings.erase(siblings.begin() + row);
    Renumber(parent);
    endRemoveRows();
}

TNavTreeNode* TNavTreeModel::InsertChild(TNavTreeNode* parent, int row, const TNavNode& data, bool mayHaveChildren) {
    auto& list = parent ? parent->m_children : m_roots;
    // A row outside the list means append: for three children, both -1 and 9 become 3, while 3
    // itself is already the end.
    if (row < 0 || row > int(list.size())) row = int(list.size());
    auto child = std::make_unique<TNavTreeNode>();
    child->Data = data;
    child->m_parent = parent;
    // The record passed in is taken as final; the handler is not asked to initialise this node.
    child->m_initialized = true;
    child->m_mayHaveChildren = mayHaveChildren;
    child->EntryHint = data.SchemaObject;
    TNavTreeNode* made = child.get();
    beginInsertRows(parent ? IndexOf(parent) : QModelIndex(), row, row);
    list.insert(list.begin() + row, std::move(child));
    Renumber(parent);
    // The parent now counts as built. Otherwise the view could still fetch, and BuildChildren
    // would replace the list, the inserted node included. For a parent that was not built before,
    // the inserted nodes are thus its only children.
    if (parent) {
        parent->m_childrenBuilt = true;
        parent->m_mayHaveChildren = true;
    }
    endInsertRows();
    return made;
}

void TNavTreeModel::SortChildren(TNavTreeNode* parent, const std::function<bool(TNavTreeNode*, TNavTreeNode*)>& less) {
    auto& list = parent ? parent->m_children : m_roots;
    if (list.size() < 2) return;
    const QModelIndex parentIndex = parent ? IndexOf(parent) : QModelIndex();
    emit layoutAboutToBeChanged({QPersistentModelIndex(parentIndex)}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Persistent indexes hold selection and expansion in the view. Their nodes are remembered
    // before the sort, as the row numbers change; the node pointers do not, since the sort moves
    // the owning pointers and not the nodes.
    std::vector<TNavTreeNode*> nodesBefore;
    for (const QModelIndex& i : before) nodesBefore.push_back(NodeOf(i));
    std::stable_sort(list.begin(), list.end(), [&](const std::unique_ptr<TNavTreeNode>& a, const std::unique_ptr<TNavTreeNode>& b) {
        return less(a.get(), b.get());
    });
    Renumber(parent);
    QModelIndexList after;
    // The same node with its new row: an index to a node that moved from row 2 to row 0 now says
    // 0. Indexes outside the sorted list come out unchanged. Both lists must keep the same order,
    // as Qt pairs them by position.
    for (size_t i = 0; i < nodesBefore.size(); ++i)
        after << (nodesBefore[i] ? createIndex(nodesBefore[i]->m_index, before[int(i)].column(), nodesBefore[i]) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({QPersistentModelIndex(parentIndex)}, QAbstractItemModel::VerticalSortHint);
}

// A nil node gives an invalid index, and no signal is sent.
void TNavTreeModel::NodeChanged(TNavTreeNode* node) {
    const QModelIndex at = IndexOf(node);
    if (at.isValid()) emit dataChanged(at, at);
}

// Sends the layout signals although no row moves, so the persistent indexes need no correction.
void TNavTreeModel::RepaintAll() {
    if (m_roots.empty()) return;
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

QModelIndex TNavTreeModel::IndexOf(TNavTreeNode* node) const {
    if (!node) return {};
    return createIndex(node->m_index, 0, node);
}

// An index of another model, such as a proxy, is refused, because its internal pointer would not
// be one of these nodes.
TNavTreeNode* TNavTreeModel::NodeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return nullptr;
    return static_cast<TNavTreeNode*>(index.internalPointer());
}

QModelIndex TNavTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) {
        if (row >= int(m_roots.size())) return {};
        return createIndex(row, 0, m_roots[size_t(row)].get());
    }
    TNavTreeNode* p = NodeOf(parent);
    if (!p || row >= p->ChildCount()) return {};
    // The index stores the child's address, which stays valid when the vector grows, because the
    // nodes are allocated one by one.
    return createIndex(row, 0, p->Child(row));
}

QModelIndex TNavTreeModel::parent(const QModelIndex& child) const {
    TNavTreeNode* n = NodeOf(child);
    if (!n || !n->m_parent) return {};
    return IndexOf(n->m_parent);
}

int TNavTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(m_roots.size());
    if (parent.column() != 0) return 0;
    TNavTreeNode* p = NodeOf(parent);
    return p ? p->ChildCount() : 0;
}

int TNavTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TNavTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return !m_roots.empty();
    TNavTreeNode* p = NodeOf(parent);
    if (!p) return false;
    // Once the children are built the real list decides; before that it is the flag, so the expand
    // button can show without a query and vanish if the node turns out empty.
    if (p->m_childrenBuilt) return !p->m_children.empty();
    return p->m_mayHaveChildren;
}

bool TNavTreeModel::canFetchMore(const QModelIndex& parent) const {
    TNavTreeNode* p = NodeOf(parent);
    // While a build is running this says no, so a view that asks in between does not start a
    // nested fetch.
    return p && !p->m_childrenBuilt && p->m_mayHaveChildren && !m_building;
}

void TNavTreeModel::fetchMore(const QModelIndex& parent) {
    TNavTreeNode* p = NodeOf(parent);
    if (!p) return;
    // An exception must not pass through Qt's view code, so it goes to the handler instead. By
    // then BuildChildren has unwound: m_building is released and the node is still unbuilt, so a
    // new attempt is possible.
    try {
        BuildChildren(p);
    } catch (const std::exception& e) {
        if (m_handler) m_handler->ExpandFailed(p, e);
    }
}

QVariant TNavTreeModel::data(const QModelIndex& index, int role) const {
    TNavTreeNode* n = NodeOf(index);
    if (!n || !m_handler) return {};
    try {
        // Qt declares data() const, but the first read of a node fills its record, hence the cast.
        const_cast<TNavTreeModel*>(this)->EnsureInitialized(n);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return n->Data.Caption;
        case Qt::ToolTipRole: {
            const QString extra = m_handler->StaticText(n);
            return extra.isEmpty() ? n->Data.Caption : n->Data.Caption + QLatin1Char(' ') + extra;
        }
        case StaticTextRole:
            return m_handler->StaticText(n);
        case ImageIndexRole:
            return m_handler->ImageIndex(n);
        case InvalidRole:
            return m_handler->IsInvalid(n);
        default:
            return {};
        }
    } catch (...) {
        // A node whose object cannot answer shows what its record holds
        return role == Qt::DisplayRole ? QVariant(n->Data.Caption) : QVariant();
    }
}

Qt::ItemFlags TNavTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TNavTreeModel::mimeTypes() const { return {TEditorDragMimeData::MimeType}; }

QMimeData* TNavTreeModel::mimeData(const QModelIndexList& indexes) const {
    // Only the first index counts; with several nodes selected the others are not dragged.
    if (indexes.isEmpty() || !MakeMimeData) return nullptr;
    return MakeMimeData(NodeOf(indexes.first()));
}
