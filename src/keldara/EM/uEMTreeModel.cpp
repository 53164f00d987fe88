/*
 * Keeps the tree as Node objects, those below the root owned by their parent's Children, and
 * presents them to Qt views as a lazily filled model with one column. A model index carries the
 * Node pointer, and IndexOf leads back by way of Parent and Index, so Index must match the place
 * in Children when views are told of a change. Servers enter through AddServer; deeper nodes are
 * made by MakeChildren, with count and contents supplied by the registration. The handle functions
 * let other code walk and alter the same nodes, and Contains checks a handle before a change.
 */
#include "uEMTreeModel.h"

#include <QtCore/QScopedValueRollback>

#include <algorithm>

#include "uKLR_DBEvents.h"
#include "uKLR_Exceptions.h"
#include "uServerProjectManager.h"

namespace {

QString MessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

TEMTreeModel::TEMTreeModel(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>()) {
    InitEMNode(m_root->Data);
    // The root's children are the servers the window adds
    m_root->ChildrenMade = true;
}

TEMTreeModel::~TEMTreeModel() = default;

TServerProjectManager* TEMTreeModel::Manager() const { return m_manager ? m_manager : ServerProjectManager(); }

TEMTreeModel::Node* TEMTreeModel::NodeOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex TEMTreeModel::IndexOf(const Node* node) const {
    if (!node) return QModelIndex();
    if (node == m_root.get()) return createIndex(0, 0, const_cast<Node*>(node));
    const auto& siblings = node->Parent->Children;
    // A node still being filled has its Index but is not in Children yet, so it gets an invalid
    // index instead of one that points at another node.
    if (node->Index >= 0 && node->Index < int(siblings.size()) && siblings[size_t(node->Index)].get() == node)
        return createIndex(node->Index, 0, const_cast<Node*>(node));
    return QModelIndex();
}

TKLR_ServerRegistration* TEMTreeModel::ServerOf(const Node* node) {
    return node ? static_cast<TKLR_ServerRegistration*>(node->Data.Ref2) : nullptr;
}

QString TEMTreeModel::Caption(const Node* node) const {
    if (node == m_root.get()) return QStringLiteral("Servers");
    // The alias is read from the registration at each call, so a changed alias needs only a
    // repaint and no update of the node.
    if (node->Data.NodeKind == emnkServer && node->Data.Text1.isEmpty() && node->Data.Ref1)
        return static_cast<TKLR_ServerRegistration*>(node->Data.Ref1)->Alias;
    return node->Data.Text1;
}

QString TEMTreeModel::SecondText(const Node* node) const {
    if (node == m_root.get()) return QString();
    if (node->Data.NodeKind == emnkServer && node->Data.Text1.isEmpty() && node->Data.Ref1) {
        const int type = static_cast<TKLR_ServerRegistration*>(node->Data.Ref1)->ServerType;
        // A type outside the table gives an empty text instead of reading past its end.
        return type >= 0 && type < KLR_CONNECTION_TYPE_COUNT ? QLatin1String(SERVER_TYPE_STRINGS[type]) : QString();
    }
    return node->Data.Text2;
}

int TEMTreeModel::ImageIndex(const Node* node) const {
    if (node == m_root.get()) return EM_IMAGE_ROOT;
    if (node->Level == 1) return EM_IMAGE_SERVER;
    // An ImageIndex of -1 on a database node leaves the choice to the connection's present state;
    // another value set by the module is shown as it is.
    if (node->Data.ImageIndex == -1 && node->Data.NodeKind == emnkDatabase && node->Data.Ref1)
        return static_cast<TKLR_AvailableDatabaseConnection*>(node->Data.Ref1)->IsConnected() ? EM_IMAGE_DB_CONNECTED
                                                                                               : EM_IMAGE_DB_DISCONNECTED;
    return node->Data.ImageIndex;
}

int TEMTreeModel::CompareNodes(const Node* a, const Node* b) const {
    const TKLR_ServerRegistration* sa = ServerOf(a);
    const TKLR_ServerRegistration* sb = ServerOf(b);
    // Case is ignored: alpha comes before Beta. Equal aliases fall through to the captions, and a
    // missing server sorts as an empty alias.
    const int byAlias = QString::compare(sa ? sa->Alias : QString(), sb ? sb->Alias : QString(), Qt::CaseInsensitive);
    if (byAlias != 0) return byAlias;
    return QString::compare(Caption(a), Caption(b), Qt::CaseInsensitive);
}

TEMTreeModel::Node* TEMTreeModel::AddServer(TKLR_ServerRegistration* registration, bool inSortedPlace) {
    auto node = std::make_unique<Node>();
    InitEMNode(node->Data);
    node->Parent = m_root.get();
    node->Level = 1;
    node->Data.Ref1 = registration;
    node->Data.Ref2 = registration;
    node->Data.NodeKind = emnkServer;
    Node* raw = node.get();
    auto& children = m_root->Children;
    int row = int(children.size());
    const auto less = [this](const Node* a, const Node* b) { return CompareNodes(a, b) < 0; };
    // upper_bound needs a sorted range, so once the servers are out of order a new one is appended
    // until SortServers or Clear restores the flag.
    if (inSortedPlace && m_serversSorted) {
        // Where a stable sort would put it: after every node that is not greater
        row = int(std::upper_bound(children.begin(), children.end(), raw,
                                   [&less](const Node* n, const std::unique_ptr<Node>& c) { return less(n, c.get()); }) -
                  children.begin());
    } else if (!children.empty() && less(raw, children.back().get())) {
        // Only the last node need be compared: with Alpha, Gamma in place, appending Beta clears
        // the flag, while Gamma or Zeta would keep it.
        m_serversSorted = false;
    }
    beginInsertRows(IndexOf(m_root.get()), row, row);
    children.insert(children.begin() + row, std::move(node));
    // Renumbered before endInsertRows, as views may ask for indexes as soon as it is called, and
    // IndexOf rejects a node whose Index is wrong.
    for (size_t i = size_t(row); i < children.size(); ++i) children[i]->Index = int(i);
    endInsertRows();
    if (OnServerNodeMade) OnServerNodeMade(raw);
    // OnServerNodeMade may have removed the node again, so it is looked up before it is used.
    if (ExpandServerAtInit && Contains(raw) && ExpandServerAtInit(raw)) emit expandRequest(IndexOf(raw));
    return raw;
}

void TEMTreeModel::FillServersFromManager() {
    TServerProjectManager* manager = Manager();
    if (!manager) return;
    for (int i = 0; i < manager->GetProjectCount(); ++i) AddServer(manager->GetProject(i));
}

void TEMTreeModel::SortServers() {
    auto& children = m_root->Children;
    if (m_serversSorted || children.size() < 2) {
        m_serversSorted = true;
        return;
    }
    emit layoutAboutToBeChanged({IndexOf(m_root.get())});
    const QModelIndexList before = persistentIndexList();
    std::vector<Node*> nodes;
    // Persistent indexes, on which views keep selection and expansion, must follow their nodes.
    // With Beta, Alpha sorted to Alpha, Beta, an index on Beta goes from row 0 to row 1; the Node
    // pointers carry it across, because the old rows no longer fit after the sort.
    for (const QModelIndex& i : before) nodes.push_back(NodeOf(i));
    std::stable_sort(children.begin(), children.end(), [this](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
        return CompareNodes(a.get(), b.get()) < 0;
    });
    m_serversSorted = true;
    for (size_t i = 0; i < children.size(); ++i) children[i]->Index = int(i);
    QModelIndexList after;
    for (Node* n : nodes) after << IndexOf(n);
    changePersistentIndexList(before, after);
    emit layoutChanged({IndexOf(m_root.get())});
}

std::vector<TEMTreeModel::Node*> TEMTreeModel::ServerNodes() const {
    std::vector<Node*> result;
    for (const auto& c : m_root->Children) result.push_back(c.get());
    return result;
}

bool TEMTreeModel::Contains(const Node* node) const {
    // Searched from the root, so a handle of a node already deleted is never followed
    if (!node) return false;
    auto* self = const_cast<TEMTreeModel*>(this);
    for (void* n = self->GetFirst(); n; n = self->GetNext(n, false))
        if (n == node) return true;
    return false;
}

int TEMTreeModel::ChildCountFor(Node* node) {
    TKLR_ServerRegistration* server = ServerOf(node);
    if (!server) return 0;
    if (node->Level == 1) return server->GetChildNodeCount();
    return server->GetNodeChildCount(node);
}

bool TEMTreeModel::HasChildrenOf(Node* node) const {
    if (node == m_root.get() || node->ChildrenMade) return !node->Children.empty() || node == m_root.get();
    // An unopened server shows an expander without its module being asked.
    if (node->Level == 1) return true;
    if (node->KnownChildCount < 0) {
        // Asked once; a module that fails here shows no children
        try {
            node->KnownChildCount = const_cast<TEMTreeModel*>(this)->ChildCountFor(node);
        } catch (...) {
            // Storing 0 rather than -1 keeps the failing module from being asked again and again;
            // AddChild and ReinitChildren set it back to -1.
            node->KnownChildCount = 0;
        }
    }
    return node->KnownChildCount > 0;
}

// Fetches the children of a node once. False means that the fetch failed, now or earlier; true
// also covers calls with nothing to do, including one that arrives while another fetch is running.
bool TEMTreeModel::MakeChildren(Node* node) {
    if (!node || node->ChildrenMade || m_making) return true;
    // A failed node is not asked again until RetryChildren, AddChild or ReinitChildren clears the
    // flag, otherwise each new fetch could repeat the error.
    if (node->FetchFailed) return false;
    TKLR_ServerRegistration* server = ServerOf(node);
    if (!server) return true;
    const QScopedValueRollback<bool> making(m_making, true);
    std::vector<std::unique_ptr<Node>> made;
    if (OnBusy) OnBusy(true);
    // The destructor reports the end of the busy state on every way out, also after an error.
    struct TIdle {
        const std::function<void(bool)>& f;
        ~TIdle() {
            if (f) f(false);
        }
    } idle{OnBusy};
    try {
        // The count HasChildrenOf already obtained is used again; -1 means not asked, and a server
        // node is asked here.
        const int count = node->Level > 1 && node->KnownChildCount >= 0 ? node->KnownChildCount : ChildCountFor(node);
        for (int i = 0; i < count; ++i) {
            auto child = std::make_unique<Node>();
            InitEMNode(child->Data);
            child->Parent = node;
            child->Level = node->Level + 1;
            child->Index = i;
            child->Data.Ref2 = server;
            made.push_back(std::move(child));
        }
        // The module fills each child (its handle is not in the tree until all are filled)
        for (auto& child : made) {
            server->InitServerChildNode(child.get(), child->Data);
            // ServerOf reads Ref2, so a module that cleared it gets the server put back.
            child->Data.Ref2 = child->Data.Ref2 ? child->Data.Ref2 : server;
        }
    } catch (const std::exception& e) {
        // The nodes made so far are dropped with the local vector; no view has heard of them, so
        // no rows need removing.
        node->FetchFailed = true;
        if (OnNodeError) OnNodeError(server, MessageOf(e));
        return false;
    } catch (...) {
        node->FetchFailed = true;
        if (OnNodeError) OnNodeError(server, QStringLiteral("Unknown error"));
        return false;
    }
    // Set before the views are told, because hasChildren and canFetchMore answer from it.
    node->ChildrenMade = true;
    if (made.empty()) {
        // No children after all: the expander goes
        const QModelIndex i = IndexOf(node);
        emit dataChanged(i, i);
        return true;
    }
    // Children is empty up to here, so three made nodes become rows 0 to 2.
    beginInsertRows(IndexOf(node), 0, int(made.size()) - 1);
    for (auto& child : made) node->Children.push_back(std::move(child));
    endInsertRows();
    Node* first = node->Children.front().get();
    if (ExpandFirstChildAtInit && ExpandFirstChildAtInit(first)) emit expandRequest(IndexOf(first));
    return true;
}

void TEMTreeModel::RetryChildren(Node* node) {
    if (Contains(node)) node->FetchFailed = false;
}

void TEMTreeModel::Clear() {
    m_serversSorted = true;
    if (m_root->Children.empty()) return;
    beginRemoveRows(IndexOf(m_root.get()), 0, int(m_root->Children.size()) - 1);
    m_root->Children.clear();
    endRemoveRows();
}

void TEMTreeModel::DeleteNodesReferringTo(const void* object) {
    if (!object) return;
    BeginUpdate();
    for (void* n = GetFirst(); n;) {
        auto* node = static_cast<Node*>(n);
        if (node != m_root.get() && (node->Data.Ref1 == object || node->Data.Ref2 == object)) {
            // The successor is found before the node goes, and its subtree is skipped because
            // DeleteNode frees it too.
            void* next = GetNext(n, true);
            DeleteNode(n);
            n = next;
        } else {
            n = GetNext(n, false);
        }
    }
    EndUpdate();
}

void TEMTreeModel::RefreshNode(Node* node) {
    if (!Contains(node)) return;
    const QModelIndex i = IndexOf(node);
    emit dataChanged(i, i);
}

// ---- QAbstractItemModel ---------------------------------------------------------------------

QModelIndex TEMTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return QModelIndex();
    // The root itself is the one row at the top level; servers are its children.
    if (!parent.isValid()) return row == 0 ? createIndex(0, 0, m_root.get()) : QModelIndex();
    Node* p = NodeOf(parent);
    if (row >= int(p->Children.size())) return QModelIndex();
    return createIndex(row, 0, p->Children[size_t(row)].get());
}

QModelIndex TEMTreeModel::parent(const QModelIndex& child) const {
    Node* n = NodeOf(child);
    if (!n || !n->Parent) return QModelIndex();
    return IndexOf(n->Parent);
}

int TEMTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return 1;
    if (parent.column() != 0) return 0;
    // An unfetched node has 0 rows here although hasChildren may say true; that pair makes a view
    // call fetchMore.
    return int(NodeOf(parent)->Children.size());
}

QVariant TEMTreeModel::data(const QModelIndex& index, int role) const {
    Node* n = NodeOf(index);
    if (!n) return QVariant();
    switch (role) {
    case Qt::DisplayRole: return Caption(n);
    case SecondTextRole: return SecondText(n);
    case ImageIndexRole: return ImageIndex(n);
    case NodeRole: return QVariant::fromValue<void*>(n);
    default: return QVariant();
    }
}

bool TEMTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return true;
    return HasChildrenOf(NodeOf(parent));
}

bool TEMTreeModel::canFetchMore(const QModelIndex& parent) const {
    Node* n = NodeOf(parent);
    return n && !n->ChildrenMade && !n->FetchFailed && HasChildrenOf(n);
}

void TEMTreeModel::fetchMore(const QModelIndex& parent) { MakeChildren(NodeOf(parent)); }

// ---- IKLR_EMTree ----------------------------------------------------------------------------

void TEMTreeModel::BeginUpdate() { ++m_updates; }

void TEMTreeModel::EndUpdate() {
    // A surplus EndUpdate leaves the counter at 0.
    if (m_updates > 0) --m_updates;
}

void* TEMTreeModel::GetFirst() { return m_root.get(); }

void* TEMTreeModel::GetNext(void* node, bool skipChildren) {
    auto* n = static_cast<Node*>(node);
    if (!n) return nullptr;
    if (!skipChildren && !n->Children.empty()) return n->Children.front().get();
    // The next sibling of the node or of its nearest ancestor that has one
    for (; n && n->Parent; n = n->Parent) {
        const auto& siblings = n->Parent->Children;
        // With servers A (children a1, a2) and B, a2 has no next sibling, so the loop climbs to A
        // and answers B; after B it reaches the root and answers null.
        if (size_t(n->Index) + 1 < siblings.size()) return siblings[size_t(n->Index) + 1].get();
    }
    return nullptr;
}

TEMNode* TEMTreeModel::GetNodeData(void* node) { return node ? &static_cast<Node*>(node)->Data : nullptr; }

void TEMTreeModel::DeleteNode(void* node) {
    auto* n = static_cast<Node*>(node);
    if (!n || n == m_root.get() || !Contains(n)) return;
    Node* p = n->Parent;
    // Kept because its row is still needed after erase has freed the node.
    const QModelIndex i = IndexOf(n);
    beginRemoveRows(IndexOf(p), i.row(), i.row());
    p->Children.erase(p->Children.begin() + i.row());
    for (size_t k = size_t(i.row()); k < p->Children.size(); ++k) p->Children[k]->Index = int(k);
    endRemoveRows();
}

void* TEMTreeModel::GetParent(void* node) { return node ? static_cast<Node*>(node)->Parent : nullptr; }

int TEMTreeModel::GetIndex(void* node) {
    auto* n = static_cast<Node*>(node);
    return n ? n->Index : -1;  // also while the node is being initialised
}

bool TEMTreeModel::GetChildrenMade(void* node) {
    auto* n = static_cast<Node*>(node);
    return Contains(n) && n->ChildrenMade;
}

void* TEMTreeModel::AddChild(void* parent) {
    auto* p = static_cast<Node*>(parent);
    if (!Contains(p) || p == m_root.get()) return nullptr;
    if (!p->ChildrenMade) {
        // Counted again when the node is shown or expanded
        p->KnownChildCount = -1;
        p->FetchFailed = false;
        const QModelIndex i = IndexOf(p);
        emit dataChanged(i, i);
        // Null tells the caller that there is nothing to fill: the new child comes with the rest
        // at the next fetch.
        return nullptr;
    }
    auto child = std::make_unique<Node>();
    InitEMNode(child->Data);
    child->Parent = p;
    child->Level = p->Level + 1;
    child->Index = int(p->Children.size());
    child->Data.Ref2 = ServerOf(p);
    Node* raw = child.get();
    beginInsertRows(IndexOf(p), raw->Index, raw->Index);
    p->Children.push_back(std::move(child));
    endInsertRows();
    return raw;
}

void TEMTreeModel::SortChildren(void* parent) {
    auto* p = static_cast<Node*>(parent);
    if (!Contains(p) || p->Children.size() < 2) return;
    emit layoutAboutToBeChanged({IndexOf(p)});
    const QModelIndexList before = persistentIndexList();
    std::vector<Node*> nodes;
    for (const QModelIndex& i : before) nodes.push_back(NodeOf(i));
    std::stable_sort(p->Children.begin(), p->Children.end(), [this](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
        // Orders by caption alone and sorts at each call, as there is no sorted flag below the
        // servers.
        return QString::compare(Caption(a.get()), Caption(b.get()), Qt::CaseInsensitive) < 0;
    });
    for (size_t i = 0; i < p->Children.size(); ++i) p->Children[i]->Index = int(i);
    QModelIndexList after;
    for (Node* n : nodes) after << IndexOf(n);
    changePersistentIndexList(before, after);
    emit layoutChanged({IndexOf(p)});
}

void TEMTreeModel::ReinitChildren(void* node) {
    auto* n = static_cast<Node*>(node);
    if (!Contains(n) || n == m_root.get()) return;
    const bool made = n->ChildrenMade;
    if (!n->Children.empty()) {
        beginRemoveRows(IndexOf(n), 0, int(n->Children.size()) - 1);
        n->Children.clear();
        endRemoveRows();
    }
    n->ChildrenMade = false;
    n->KnownChildCount = -1;
    n->FetchFailed = false;
    // Children that had been fetched are fetched again at once; a node never opened waits until it
    // is expanded.
    if (made) MakeChildren(n);
    const QModelIndex i = IndexOf(n);
    emit dataChanged(i, i);
}

void TEMTreeModel::Repaint() {
    if (m_root->Children.empty()) {
        const QModelIndex r = IndexOf(m_root.get());
        emit dataChanged(r, r);
        return;
    }
    // No node moves, so the persistent indexes stay as they are; the pair of signals makes the
    // views lay out and draw again.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}
