// The tree of one catalog that both catalog panes embed: every entry a node (groups with their
// entries below them), sorted by text, each node carrying its entry. The frame holds its catalog
// without owning it and reloads when the catalog tells it did. Its host sets three handlers:
// selection changed, context menu requested and entry double-clicked; the Delete key asks the
// host to delete, as its delete command does.
//
// Dragging: a node is the editors' drag source -127 (the payload carries its entry); inside the
// tree an entry dropped on a group moves there and is saved. A group is never dropped on itself
// or on a group inside it: such a drop is refused while dragging and again on the drop.
// Main thread only.
#pragma once

#include <functional>

#include "fIBSFrame.h"

class QTreeWidget;
class QTreeWidgetItem;
class TCatalog;
class TCatalogGroupItem;
class TCatalogItem;

class TfrmCatalogTreeFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    explicit TfrmCatalogTreeFrame(QWidget* owner = nullptr);
    ~TfrmCatalogTreeFrame() override;

    // Detaches from the previous catalog and shows the new one (nil: none)
    void SetCatalog(TCatalog* catalog);
    TCatalog* Catalog() const { return m_catalog; }
    // Empties the tree and fills it from the catalog again
    void Reload();
    QTreeWidgetItem* GetSelectedNode() const;
    void SelectNode(QTreeWidgetItem* node);
    // A node for the entry under its group's node (top level for none), selected
    QTreeWidgetItem* AddItemNode(TCatalogItem* entry);
    // Removes the selected node and deletes its entry from the catalog (a group with everything
    // in it), then reports that nothing is selected
    void DeleteSelected();

    // The node of an entry; nil when it has none
    QTreeWidgetItem* NodeOf(TCatalogItem* entry) const;
    static TCatalogItem* NodeEntry(QTreeWidgetItem* node);
    // Whether the entry may be dropped on the node: the node is a group that is neither the
    // entry itself nor inside it
    static bool CanDropOn(TCatalogItem* entry, QTreeWidgetItem* target);
    // Moves the entry into the target group and saves it; false (nothing changed) when refused
    bool DropEntryOn(TCatalogItem* entry, QTreeWidgetItem* target);

    // The host's handlers
    std::function<void(QTreeWidgetItem* node)> OnSelectionChanged;
    std::function<bool(QTreeWidgetItem* node, const QPoint& globalPosition)> OnContextMenu;
    std::function<void(TCatalogItem* entry)> OnEntryDoubleClicked;
    // The Delete key of the tree
    std::function<void()> OnDeleteKey;

    QTreeWidget* tvCatalog = nullptr;

private:
    void AddNodes(QTreeWidgetItem* parent, TCatalogItem* entry);
    TCatalog* m_catalog = nullptr;
};
