/*
 * Shows one catalog as a tree of groups and items and lets entries be dragged into groups. Each
 * node carries a plain pointer to its catalog entry, and the catalog stays the owner; a reload
 * throws the nodes away and builds them again from the catalog. Deletions and moves go to the
 * catalog first and to the nodes afterwards. The host receives selection, menu, Delete key and
 * double click through optional callbacks, and selection changes made in the tree reach it with a
 * delay.
 */
#include "fCatalogTreeFrame.h"

#include <QtCore/QTimer>
#include <QtGui/QDrag>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uShellServices.h"
#include "uCatalogs.h"
#include "uEditorDropTexts.h"
#include "uModuleManager.h"

namespace {

constexpr int kEntryRole = Qt::UserRole + 1;
// The main window's images of code items and groups
constexpr int kItemImage = 30;
constexpr int kGroupImage = 31;

// The tree: the editors' drag source, and a drop target for its own nodes only
class TCatalogTree : public QTreeWidget {
public:
    explicit TCatalogTree(TfrmCatalogTreeFrame* frame) : QTreeWidget(frame), m_frame(frame) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
    }

protected:
    void startDrag(Qt::DropActions) override {
        QTreeWidgetItem* node = currentItem();
        if (!node) return;
        auto* payload = new TEditorDragMimeData;
        payload->SourceTag = KLR_DRAGSOURCE_CATALOG;
        payload->CatalogItem = TfrmCatalogTreeFrame::NodeEntry(node);
        auto* drag = new QDrag(this);
        // The drag takes ownership of the payload.
        drag->setMimeData(payload);
        // dragMoveEvent answers with a move, so a move has to be offered beside the default copy.
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    }
    // Only this tree's own payload lands here
    TCatalogItem* DraggedEntry(const QDropEvent* e) const {
        // source() is the widget that began the drag. The tree of another pane fails this test, so
        // an entry cannot be moved into a group of a different tree.
        if (e->source() != this) return nullptr;
        const TEditorDragMimeData* payload = EDITORDRAGDROP_Payload(e->mimeData());
        return payload && payload->SourceTag == KLR_DRAGSOURCE_CATALOG ? payload->CatalogItem : nullptr;
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (DraggedEntry(e)) e->acceptProposedAction();
        else e->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        TCatalogItem* entry = DraggedEntry(e);
        QTreeWidgetItem* target = itemAt(e->position().toPoint());
        if (entry && TfrmCatalogTreeFrame::CanDropOn(entry, target)) {
            e->setDropAction(Qt::MoveAction);
            e->accept();
        } else {
            e->ignore();
        }
    }
    void dropEvent(QDropEvent* e) override {
        TCatalogItem* entry = DraggedEntry(e);
        QTreeWidgetItem* target = itemAt(e->position().toPoint());
        // Refused first, so that every early way out leaves the drop unaccepted.
        e->ignore();
        if (!entry) return;
        // The frame checks again: a drop may come without the drag-over before it
        if (m_frame->DropEntryOn(entry, target)) {
            e->setDropAction(Qt::CopyAction);  // the tree moved the node itself
            e->accept();
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Only the bare key deletes; with Shift or Ctrl it goes on to QTreeWidget. The host does
        // the work, as it asks for confirmation.
        if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
            if (m_frame->OnDeleteKey) m_frame->OnDeleteKey();
            e->accept();
            return;
        }
        QTreeWidget::keyPressEvent(e);
    }

private:
    TfrmCatalogTreeFrame* m_frame;
};

}  // namespace

TfrmCatalogTreeFrame::TfrmCatalogTreeFrame(QWidget* owner) : TfrmIBSFrame(owner) {
    setObjectName(QStringLiteral("frmCatalogTreeFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tvCatalog = new TCatalogTree(this);
    tvCatalog->setObjectName(QStringLiteral("tvCatalog"));
    tvCatalog->setHeaderHidden(true);
    tvCatalog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvCatalog->setSortingEnabled(true);
    tvCatalog->sortByColumn(0, Qt::AscendingOrder);
    tvCatalog->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(tvCatalog);

    // Selection changes reach the host after a short pause (50 ms), as arrow keys run through
    auto* delay = new QTimer(this);
    delay->setSingleShot(true);
    delay->setInterval(50);
    // Reads the current node when the timer fires, because the node that set it off may have been
    // deleted by then.
    connect(delay, &QTimer::timeout, this, [this] {
        if (OnSelectionChanged) OnSelectionChanged(GetSelectedNode());
    });
    // Starting a running timer restarts it. Ten arrow presses 20 ms apart give one callback, 50 ms
    // after the last.
    connect(tvCatalog, &QTreeWidget::currentItemChanged, delay, qOverload<>(&QTimer::start));
    connect(tvCatalog, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QTreeWidgetItem* node = tvCatalog->itemAt(p);
        if (!node) return;
        tvCatalog->setCurrentItem(node);
        if (OnContextMenu) OnContextMenu(node, tvCatalog->viewport()->mapToGlobal(p));
    });
    connect(tvCatalog, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node, int) {
        if (TCatalogItem* entry = NodeEntry(node); entry && OnEntryDoubleClicked) OnEntryDoubleClicked(entry);
    });
}

TfrmCatalogTreeFrame::~TfrmCatalogTreeFrame() {
    // The callback captures this frame, so it must not outlive it.
    if (m_catalog) m_catalog->OnReload = nullptr;
}

TCatalogItem* TfrmCatalogTreeFrame::NodeEntry(QTreeWidgetItem* node) {
    // The pointer is valid only while the catalog keeps the entry; a null node gives a null entry,
    // which callers rely on.
    return node ? reinterpret_cast<TCatalogItem*>(node->data(0, kEntryRole).value<quintptr>()) : nullptr;
}

void TfrmCatalogTreeFrame::SetCatalog(TCatalog* catalog) {
    // The old catalog is cut off before the switch, so its later reloads cannot rebuild a tree
    // that shows another one.
    if (m_catalog) m_catalog->OnReload = nullptr;
    tvCatalog->clear();
    m_catalog = catalog;
    if (!m_catalog) return;
    m_catalog->OnReload = [this](TCatalog*) { Reload(); };
    Reload();
}

// Recurses through groups: a group with two items gives three nodes. A null parent puts the node
// at the top level.
void TfrmCatalogTreeFrame::AddNodes(QTreeWidgetItem* parent, TCatalogItem* entry) {
    auto* node = new QTreeWidgetItem(QStringList{entry->Name()});
    node->setData(0, kEntryRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry)));
    const bool group = entry->GetItemType() == ciGroupItem;
    if (ShellServices().Images) node->setIcon(0, ShellServices().Images->Icon(group ? kGroupImage : kItemImage));
    if (parent) parent->addChild(node);
    else tvCatalog->addTopLevelItem(node);
    if (auto* g = dynamic_cast<TCatalogGroupItem*>(entry))
        for (TCatalogItem* member : g->Items) AddNodes(node, member);
}

void TfrmCatalogTreeFrame::Reload() {
    // Selection, expansion and every node pointer held elsewhere are lost here; find a node again
    // with NodeOf.
    tvCatalog->clear();
    if (!m_catalog) return;
    for (int i = 0; i < m_catalog->GetTreeItemCount(); ++i) AddNodes(nullptr, m_catalog->GetTreeItem(i));
}

QTreeWidgetItem* TfrmCatalogTreeFrame::GetSelectedNode() const { return tvCatalog->currentItem(); }

void TfrmCatalogTreeFrame::SelectNode(QTreeWidgetItem* node) {
    tvCatalog->setCurrentItem(node);
    if (node) tvCatalog->scrollToItem(node);
}

QTreeWidgetItem* TfrmCatalogTreeFrame::NodeOf(TCatalogItem* entry) const {
    // An entry without a group has no parent node; AddItemNode depends on this null to place it at
    // the top level.
    if (!entry) return nullptr;
    QTreeWidgetItemIterator it(tvCatalog);
    for (; *it; ++it)
        if (NodeEntry(*it) == entry) return *it;
    return nullptr;
}

QTreeWidgetItem* TfrmCatalogTreeFrame::AddItemNode(TCatalogItem* entry) {
    QTreeWidgetItem* parent = NodeOf(entry->Group());
    AddNodes(parent, entry);
    QTreeWidgetItem* node = nullptr;
    // The node just made is the last of its parent's children with that entry
    for (QTreeWidgetItemIterator it(tvCatalog); *it; ++it)
        if (NodeEntry(*it) == entry) node = *it;
    if (parent) parent->setExpanded(true);
    SelectNode(node);
    return node;
}

void TfrmCatalogTreeFrame::DeleteSelected() {
    QTreeWidgetItem* node = GetSelectedNode();
    if (!node) return;
    TCatalogItem* entry = NodeEntry(node);
    // The catalog first: a file that cannot be deleted keeps the node
    if (entry && m_catalog) m_catalog->Delete(entry);
    // The entry is gone by now, so only the node is touched. Its child nodes are deleted with it.
    delete node;
    // Qt may make a neighbour current when the node goes. Clearing that leaves a second Delete
    // press without a target.
    tvCatalog->setCurrentItem(nullptr);
    if (OnSelectionChanged) OnSelectionChanged(nullptr);
}

bool TfrmCatalogTreeFrame::CanDropOn(TCatalogItem* entry, QTreeWidgetItem* target) {
    TCatalogItem* targetEntry = NodeEntry(target);
    auto* group = dynamic_cast<TCatalogGroupItem*>(targetEntry);
    if (!entry || !group) return false;
    // Walks up from the target group to the top. If group A holds B, dropping A on B meets A on
    // the second step and is refused, since the groups would form a ring. Dropping A on itself
    // fails on the first.
    for (TCatalogGroupItem* g = group; g; g = g->Group())
        if (g == entry) return false;
    return true;
}

bool TfrmCatalogTreeFrame::DropEntryOn(TCatalogItem* entry, QTreeWidgetItem* target) {
    if (!CanDropOn(entry, target)) return false;
    auto* group = static_cast<TCatalogGroupItem*>(NodeEntry(target));
    // Already in that group: nothing is saved and the drop counts as refused.
    if (entry->Group() == group) return false;
    TCatalogGroupItem* previous = entry->Group();
    try {
        entry->SetGroup(group);
        entry->Save();
    } catch (const std::exception& e) {
        // Back where it was, so the tree and the catalog stay one
        try {
            // A second failure is swallowed so that the message below still tells the first one.
            entry->SetGroup(previous);
        } catch (...) {
        }
        Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, this);
        Reload();
        return false;
    }
    QTreeWidgetItem* node = NodeOf(entry);
    if (node) {
        QTreeWidgetItem* from = node->parent();
        // Both calls detach the node without deleting it, so a group moves with its children.
        // addChild needs a node that has no parent.
        if (from) from->removeChild(node);
        else tvCatalog->takeTopLevelItem(tvCatalog->indexOfTopLevelItem(node));
        target->addChild(node);
        target->setExpanded(true);
        SelectNode(node);
    }
    return true;
}
