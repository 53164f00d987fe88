/*
 * Keeps a tree of the open windows in step with what the windows report. AddForm works out a
 * window's key, finds or makes its parent node and adds a node; ActivateForm, UpdateForm and
 * RemoveForm find that node again by the window's address. Control also runs the other way:
 * selecting a node goes through NodeSelected to the main window services, and m_selecting keeps
 * the two directions from answering each other. The key sorts a window into its group and is also
 * the image number of the node's icon.
 */
#include "fOpenWindowsFrame.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "fEditSQL.h"
#include "fIBSConnectionForm.h"
#include "fIBSEditorForm.h"
#include "fIBSManagementForm.h"
#include "uMainWindowServices.h"
#include "uShellServices.h"
#include "fNavigator.h"
#include "uGeneral.h"
#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "tvSettings.h"
#include "uModuleManager.h"

namespace {

constexpr int kWindowRole = Qt::UserRole + 1;
constexpr int kKeyRole = Qt::UserRole + 2;

// A window node: the window's address (compared even while it is being destroyed) and a guard
class TWindowNode : public QTreeWidgetItem {
public:
    TWindowNode(QWidget* window, const QString& text, int key) : Window(window), Guard(window) {
        setText(0, text);
        setData(0, kKeyRole, key);
    }
    // Compared but not dereferenced, so it still finds the node when the window's destructor is
    // already running.
    QWidget* Window;
    // Qt sets this to null when the window is destroyed, so code that calls into the window gets
    // it from here, by way of NodeWindow.
    QPointer<QWidget> Guard;
};

// Group nodes are plain items, so this gives null for them, as it does for a null node; the cast
// is what tells the two sorts of node apart.
TWindowNode* AsWindowNode(QTreeWidgetItem* node) { return dynamic_cast<TWindowNode*>(node); }

// The editor kinds' group keys
int EditorKindKey(int kind) {
    // ParentFor uses these numbers both for GroupCaption and for the image list. A trigger editor
    // gets 45, which GroupCaption turns into "Trigger Editors".
    switch (kind) {
    case TfrmIBSEditorForm::ekTable: return 1;
    case TfrmIBSEditorForm::ekView: return 33;
    case TfrmIBSEditorForm::ekTrigger: return 45;
    case TfrmIBSEditorForm::ekExternalFunction: return 216;
    case TfrmIBSEditorForm::ekConstraint: return 34;
    case TfrmIBSEditorForm::ekDomain: return 100;
    case TfrmIBSEditorForm::ekException: return 52;
    case TfrmIBSEditorForm::ekSequence: return 41;
    case TfrmIBSEditorForm::ekIndex: return 5;
    case TfrmIBSEditorForm::ekStoredProcedure: return 39;
    case TfrmIBSEditorForm::ekRole: return 58;
    case TfrmIBSEditorForm::ekStoredFunction: return 11;
    case TfrmIBSEditorForm::ekUser: return 37;
    case TfrmIBSEditorForm::ekAlias: return 250;
    case TfrmIBSEditorForm::ekModule: return 254;
    default: return 135;
    }
}

bool OpenWindowsFrameSettingOn(const char* name) {
    // Without settings an option counts as off. The value is read at each call, so a changed
    // option applies to windows added later and moves none that are already listed.
    if (!ShellServices().Settings) return false;
    return ShellServices().Settings->SettingByName(QLatin1String(name)).GetAsBoolean();
}

// The connection of a window that has one (not a navigator's)
TKLR_Connection* WindowConnection(QWidget* window) {
    // A navigator counts as having none, so ParentFor puts it at the top level when listing by
    // connection, with the connection's other windows below it.
    if (qobject_cast<TfrmNavigator*>(window)) return nullptr;
    if (auto* form = qobject_cast<TfrmIBSConnectionForm*>(window)) return form->Connection();
    return nullptr;
}

}  // namespace

TfrmOpenWindowsFrame::TfrmOpenWindowsFrame(QWidget* owner) : TDockableFrame(owner) {
    setObjectName(QStringLiteral("frmOpenWindowsFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tvWindows = new QTreeWidget(this);
    tvWindows->setObjectName(QStringLiteral("tvWindows"));
    tvWindows->setHeaderHidden(true);
    tvWindows->setColumnCount(1);
    tvWindows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvWindows->setIndentation(19);
    tvWindows->setSortingEnabled(true);
    tvWindows->sortByColumn(0, Qt::AscendingOrder);
    tvWindows->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(tvWindows);

    // The inherited popup: "Dock" hidden, a hidden separator, "Close Window"
    miFrameDock->setVisible(false);
    miCloseSeparator = pmDock->addSeparator();
    miCloseSeparator->setVisible(false);
    miCloseWindow = pmDock->addAction(tr("Close Window"));
    miCloseWindow->setObjectName(QStringLiteral("miCloseWindow"));
    connect(miCloseWindow, &QAction::triggered, this, &TfrmOpenWindowsFrame::CloseSelectedWindow);
    connect(pmDock, &QMenu::aboutToShow, this, &TfrmOpenWindowsFrame::UpdatePopup);
    connect(tvWindows, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // A right click selects the node under the mouse first
        if (QTreeWidgetItem* node = tvWindows->itemAt(p)) tvWindows->setCurrentItem(node);
        // A click on empty space leaves the current node as it is, and the menu then acts on that
        // one.
        pmDock->popup(tvWindows->viewport()->mapToGlobal(p));
    });
    connect(tvWindows, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { NodeSelected(current); });

    // Set last, when the tree and the menu exist, because from here on windows can report to the
    // pane.
    OpenWindowsInstance = this;
}

TfrmOpenWindowsFrame::~TfrmOpenWindowsFrame() {
    // A pane made later may have taken the slot, and its entry must stay.
    if (OpenWindowsInstance == this) OpenWindowsInstance = nullptr;
}

QString TfrmOpenWindowsFrame::GetTitle() { return tr("Open Windows"); }

int TfrmOpenWindowsFrame::GroupKeyOf(QWidget* window) {
    if (!window) return 135;
    // The window's own image number wins unless it is 135, the Misc key; then the tests below
    // decide. A view editor that answers 135 thus still gets 33 from EditorKindKey.
    if (auto* open = dynamic_cast<IKLR_OpenWindow*>(window)) {
        const int image = open->GetImageNr();
        if (image != 135) return image;
    }
    if (qobject_cast<TfrmNavigator*>(window)) return 3;
    if (qobject_cast<TfrmIBSManagementForm*>(window)) return 165;
    // Matched by class name through the meta-object, so the class's header is not needed here;
    // renaming that class means changing this string too.
    if (window->inherits("TfrmEditBLOB")) return 154;
    if (qobject_cast<TfrmEditSQL*>(window)) return 2;
    if (auto* editor = qobject_cast<TfrmIBSEditorForm*>(window)) return EditorKindKey(editor->GetEditorKind());
    if (window->inherits("TfrmSearchDB")) return 26;
    return 135;
}

QString TfrmOpenWindowsFrame::GroupCaption(int key) {
    switch (key) {
    case 1: return tr("Table Editors");
    case 2: return tr("SQL/Script Editors");
    case 3: return tr("Connections");
    case 5: return tr("Index Editors");
    case 26: return tr("Search Database");
    case 33: return tr("View Editors");
    case 34: return tr("Constraint Editors");
    case 39: return tr("Procedure Editors");
    case 41: return tr("Generator/Sequence Editors");
    case 45: return tr("Trigger Editors");
    case 52: return tr("Exception Editors");
    case 58: return tr("Role Editors");
    case 100: return tr("Domain Editors");
    case 135: return tr("Misc");
    case 216: return tr("UDF Editors");
    case 254: return tr("Module/Package Editors");
    default: return QString();
    }
}

QWidget* TfrmOpenWindowsFrame::NodeWindow(QTreeWidgetItem* node) {
    TWindowNode* w = AsWindowNode(node);
    return w ? w->Guard.data() : nullptr;
}

QList<QTreeWidgetItem*> TfrmOpenWindowsFrame::AllNodes() const {
    QList<QTreeWidgetItem*> nodes;
    // The walk gives a parent before its children. The result is a copy, so callers can move or
    // delete nodes while they go through it.
    QTreeWidgetItemIterator it(tvWindows);
    for (; *it; ++it) nodes << *it;
    return nodes;
}

QTreeWidgetItem* TfrmOpenWindowsFrame::FindNode(QWidget* window) const {
    const QList<QTreeWidgetItem*> nodes = AllNodes();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (TWindowNode* w = AsWindowNode(*it); w && w->Window == window) return w;
    return nullptr;
}

QTreeWidgetItem* TfrmOpenWindowsFrame::ParentFor(QWidget* window, int key) {
    if (OpenWindowsFrameSettingOn("OpenWindowsByConnection")) {
        TKLR_Connection* connection = WindowConnection(window);
        // No parent means the top level. That holds for a navigator, for a window without a
        // connection, and below for one whose navigator is not found or has no node yet.
        if (!connection || !KLR_MainWindow()) return nullptr;
        TfrmNavigator* navigator = MainWindowServices().FindNavigatorByConnection(connection);
        return navigator ? FindNode(navigator) : nullptr;
    }
    for (int i = 0; i < tvWindows->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tvWindows->topLevelItem(i);
        // Window nodes at the top level carry a key too and must be passed over. A navigator
        // listed there has key 3, and without the cast it would be taken for the "Connections"
        // group once grouping by kind is on.
        if (!AsWindowNode(top) && top->data(0, kKeyRole).toInt() == key) return top;
    }
    auto* group = new QTreeWidgetItem(QStringList{GroupCaption(key)});
    group->setData(0, kKeyRole, key);
    if (TImageList* images = ShellServices().Images) group->setIcon(0, images->Icon(key));
    // Added to the tree at once, so the next window with this key finds the group.
    tvWindows->addTopLevelItem(group);
    return group;
}

void TfrmOpenWindowsFrame::AddForm(QWidget* window) {
    if (!window) return;
    DebugLog(QStringLiteral("OpenWindowsFrame.AddForm: ") + QLatin1String(window->metaObject()->className()));
    const int key = GroupKeyOf(window);
    QTreeWidgetItem* parent = ParentFor(window, key);
    if (key >= 0) {
        auto* node = new TWindowNode(window, window->windowTitle(), key);
        if (TImageList* images = ShellServices().Images) node->setIcon(0, images->Icon(key));
        if (parent) parent->addChild(node);
        else tvWindows->addTopLevelItem(node);
    }
    // When listing by connection this expands the navigator's node, otherwise the group's.
    if (parent && OpenWindowsFrameSettingOn("OpenWindowsExpanded")) parent->setExpanded(true);
}

void TfrmOpenWindowsFrame::RemoveForm(QWidget* window) {
    if (!OpenWindowsInstance) return;
    // The window may be half destroyed: its class name is what is left of it
    DebugLog(QStringLiteral("OpenWindowsFrame.RemoveForm: ") + QLatin1String(window ? window->metaObject()->className() : "nil"));
    const QList<QTreeWidgetItem*> nodes = AllNodes();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        TWindowNode* w = AsWindowNode(*it);
        // The loop goes on after a hit, so a window that was added twice loses both nodes. The
        // copied list stays usable because only matching nodes are deleted.
        if (!w || w->Window != window) continue;
        // The windows listed below it move up to the node's place, so they stay listed
        QTreeWidgetItem* parent = w->parent();
        // Deleting an item deletes its children with it, so they are taken off first. When a
        // navigator at the top level goes, parent is null and its editors become top-level nodes.
        const QList<QTreeWidgetItem*> children = w->takeChildren();
        for (QTreeWidgetItem* child : children) {
            if (parent) parent->addChild(child);
            else tvWindows->addTopLevelItem(child);
        }
        delete w;
    }
}

void TfrmOpenWindowsFrame::ActivateForm(QWidget* window) {
    if (!window) return;
    DebugLog(QStringLiteral("OpenWindowsFrame.ActivateForm: ") + QLatin1String(window->metaObject()->className()));
    // Comes before the search for a node, so the active connection follows the window even if the
    // tree does not list it.
    if (TKLR_Connection* connection = WindowConnection(window); connection && KLR_MainWindow())
        MainWindowServices().SetActiveConnection(connection, nullptr);
    if (!OpenWindowsInstance) return;
    if (QTreeWidgetItem* node = FindNode(window)) {
        // setCurrentItem emits currentItemChanged, which calls NodeSelected; the flag stops that
        // from activating the window that has just reported itself.
        m_selecting = true;
        tvWindows->setCurrentItem(node);
        m_selecting = false;
    }
}

void TfrmOpenWindowsFrame::UpdateForm(QWidget* window) {
    auto* open = dynamic_cast<IKLR_OpenWindow*>(window);
    // A null window ends here as well, since the cast gives null for it. A window without a node
    // is passed over silently below.
    if (!open) throw Exception(QStringLiteral("Form does not support IKLR_OpenWindow"));
    // The key, icon and parent stay as AddForm set them. The tree sorts by this text, so the node
    // may move among its siblings.
    if (QTreeWidgetItem* node = FindNode(window)) node->setText(0, open->OpenWindowText());
}

void TfrmOpenWindowsFrame::NodeSelected(QTreeWidgetItem* node) {
    if (m_selecting || !KLR_MainWindow()) return;
    // A group node or a destroyed window gives null here, and selecting it does nothing.
    if (QWidget* window = NodeWindow(node)) MainWindowServices().ActivateOpenWindow(window);
}

void TfrmOpenWindowsFrame::UpdatePopup() {
    QWidget* window = NodeWindow(tvWindows->currentItem());
    miCloseWindow->setEnabled(window != nullptr);
    if (!window) miCloseWindow->setText(tr("Close Window"));
    else if (qobject_cast<TfrmNavigator*>(window)) miCloseWindow->setText(tr("Close Connection"));
    else miCloseWindow->setText(tr("Close Editor Window"));
}

void TfrmOpenWindowsFrame::CloseSelectedWindow() {
    QWidget* window = NodeWindow(tvWindows->currentItem());
    if (!window) return;
    if (auto* navigator = qobject_cast<TfrmNavigator*>(window)) {
        // The navigator's own action comes first, so closing from here takes the same path as its
        // command; CloseNavigator serves a navigator without that action.
        if (auto* disconnect = navigator->findChild<QAction*>(QStringLiteral("aDisconnect"))) disconnect->trigger();
        else navigator->CloseNavigator();
        return;
    }
    // An MDI window is closed through its sub-window, the frame around it. close() only asks: the
    // window can refuse, and the node goes when RemoveForm is called, not here.
    KLR_ContainerOf(window)->close();
}

void KLR_InstallOpenWindowsPane() {
    // Only stores the function; a pane is made when the slot is called, with the owner given then.
    ShellSlots().CreateOpenWindowsPane = [](QWidget* owner) -> TDockableFrame* {
        return KLR_CreateForm<TfrmOpenWindowsFrame>(owner);
    };
}
