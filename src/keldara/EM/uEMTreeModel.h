// The Enterprise Manager's tree as an item model: the root "Servers", one node per server
// registration, and below each server the nodes its object module supplies. Nodes are the
// handles of IKLR_EMTree, which the model implements for the registrations.
//
// Children are made lazily: a server node and every node a module reports children for says it
// has children (hasChildren) and makes them when the view asks (canFetchMore / fetchMore),
// through the registration's GetChildNodeCount, GetNodeChildCount and InitServerChildNode. A
// module's failure while a server's children are built is reported through OnNodeError (the
// node's children are dropped, so expanding again retries) and leaves the other servers alone.
//
// Expansion belongs to the view; the model asks for it through expandRequest (a server whose
// tree attributes say so, a first child). Qt Core only; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QAbstractItemModel>
#include <QtCore/QString>

#include "uKLR_GUI.h"

class TServerProjectManager;

// The images of the tree (main image list)
constexpr int EM_IMAGE_ROOT = 194;
constexpr int EM_IMAGE_SERVER = 195;
constexpr int EM_IMAGE_DB_CONNECTED = 196;
constexpr int EM_IMAGE_DB_DISCONNECTED = 197;

class TEMTreeModel : public QAbstractItemModel, public IKLR_EMTree {
    Q_OBJECT
public:
    enum Roles { SecondTextRole = Qt::UserRole + 1, ImageIndexRole, NodeRole };

    struct Node {
        Node* Parent = nullptr;
        std::vector<std::unique_ptr<Node>> Children;
        TEMNode Data;
        int Level = 0;
        int Index = 0;  // among its siblings
        bool ChildrenMade = false;  // fetched (servers and deeper) or filled (the root)
        int KnownChildCount = -1;   // deeper nodes: the module's count, asked once
        bool FetchFailed = false;   // the module failed: not asked again until RetryChildren
    };

    explicit TEMTreeModel(QObject* parent = nullptr);
    ~TEMTreeModel() override;

    // The registrations' source (nil: the program's ServerProjectManager())
    void SetManager(TServerProjectManager* manager) { m_manager = manager; }
    TServerProjectManager* Manager() const;

    Node* Root() const { return m_root.get(); }
    QModelIndex IndexOf(const Node* node) const;
    static Node* NodeOf(const QModelIndex& index);
    // The registration a node belongs to (its Ref2); nil for the root
    static TKLR_ServerRegistration* ServerOf(const Node* node);
    // The text shown: "Servers" for the root, a server's alias when its caption is empty
    QString Caption(const Node* node) const;
    QString SecondText(const Node* node) const;
    int ImageIndex(const Node* node) const;

    // A server node for the registration under the root (made and initialised at once): last,
    // or with inSortedPlace where SortServers would put it when the servers are sorted
    Node* AddServer(TKLR_ServerRegistration* registration, bool inSortedPlace = false);
    // The root's children from the manager's registrations by index (a window opened after the
    // registrations were loaded)
    void FillServersFromManager();
    // The root's children by alias, then caption, ignoring letter case (not recursively)
    void SortServers();
    // Node order: alias of the nodes' servers, then caption, ignoring case; <0, 0, >0
    int CompareNodes(const Node* a, const Node* b) const;
    // Makes a node's children now (what the view's fetchMore does); false when the module failed
    bool MakeChildren(Node* node);
    // A node whose children failed may be asked for them again
    void RetryChildren(Node* node);
    // Deletes every node, the root's children included (the root stays, empty and filled)
    void Clear();
    // Every node whose data refers to the object (Ref1 or Ref2) is deleted
    void DeleteNodesReferringTo(const void* object);
    // Server nodes directly under the root
    std::vector<Node*> ServerNodes() const;

    // A module failed while a node's children were built (server, message)
    std::function<void(TKLR_ServerRegistration*, const QString&)> OnNodeError;
    // Around a module's work on a node's children (the hourglass)
    std::function<void(bool)> OnBusy;
    // Each server node made: the window initialises what needs it (login event, popup menu)
    std::function<void(Node*)> OnServerNodeMade;
    // Whether a server node is expanded when made, and a first child when made
    std::function<bool(const Node*)> ExpandServerAtInit;
    std::function<bool(const Node*)> ExpandFirstChildAtInit;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return 1; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // IKLR_EMTree
    void BeginUpdate() override;
    void EndUpdate() override;
    void* GetFirst() override;
    void* GetNext(void* node, bool skipChildren) override;
    TEMNode* GetNodeData(void* node) override;
    void DeleteNode(void* node) override;
    void Repaint() override;
    void* GetParent(void* node) override;
    int GetIndex(void* node) override;
    bool GetChildrenMade(void* node) override;
    void* AddChild(void* parent) override;
    void SortChildren(void* parent) override;
    void ReinitChildren(void* node) override;
    void* GetFocusedNode() override { return FocusedNode ? FocusedNode() : nullptr; }

    // The view's current node (installed by the window)
    std::function<Node*()> FocusedNode;

    // Repaints one node
    void RefreshNode(Node* node);

signals:
    void expandRequest(const QModelIndex& index);

private:
    bool HasChildrenOf(Node* node) const;
    int ChildCountFor(Node* node);
    bool Contains(const Node* node) const;
    std::unique_ptr<Node> m_root;  // the one top-level row
    TServerProjectManager* m_manager = nullptr;
    int m_updates = 0;
    bool m_making = false;
    bool m_serversSorted = true;  // the root's children are in SortServers' order
};
