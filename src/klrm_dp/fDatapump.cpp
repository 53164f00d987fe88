/*
 * Drives the window that links tables and columns of a source database to those of a destination
 * database. Both trees are views of one link model, m_links: each node carries its model root as a
 * pointer and its child index, and the handlers change the model first, then refresh the nodes. A
 * table's columns are read and its child nodes made when it is expanded, or when a refresh finds
 * that the model has made them meanwhile. m_transferring locks closing, page changes and the move
 * actions while data is transferred. Since nodes hold plain pointers, a tree must be refilled
 * after a root leaves the model and before anything follows its nodes again.
 */
#include "fDatapump.h"

#include <QtCore/QScopedValueRollback>

#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QDrag>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <optional>

#include "KPrompter.h"
#include "KRegistry.h"
#include "fEditSQLSimple.h"
#include "fIBSOptionsFrame.h"
#include "fWaitAMoment.h"
#include "tvSettings.h"
#include "uDataPumpEngine.h"
#include "uDataPumpProject.h"
#include "uFormRegistry.h"
#include "uGeneralGUI.h"
#include "uImageConst.h"
#include "uKLR_ColorNames.h"
#include "uKLR_Connection.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_ObjectImages.h"
#include "uModuleManager.h"
#include "uSettings.h"

namespace {

// The built-in texts by key, which DPDefaultText searches when the language gives none. A text
// with %s or %d is a pattern that its caller fills in, as miDeleteSQLClick does with the source's
// name, so a changed text must keep its placeholders.
const struct {
    const char* Key;
    const char* Text;
} kTexts[] = {
    {"TfrmDatapump.Caption", "Dudidoru"},
    {"TfrmDatapump.CaptionBusy", " (transferring...)"},
    {"TfrmDatapump.Messages", "Messages"},
    {"TfrmDatapump.CannotAutoMapWhenNotConnected", "Connect both the source and the destination database before auto-mapping tables."},
    {"TfrmDatapump.ConfirmOverwriteLink", "This table is linked already. Replace its link?"},
    {"TfrmDatapump.AskValidConstantExpression", "Constant SQL expression for the column:"},
    {"TfrmDatapump.AskValidOrderByClause", "ORDER BY clause (without ORDER BY):"},
    {"TfrmDatapump.AskValidWhereClause", "WHERE clause (without WHERE):"},
    {"TfrmDatapump.AskSourceName", "Name of the new source:"},
    {"TfrmDatapump.SourceWithNameExists", "A source with this name exists already."},
    {"TfrmDatapump.ConfirmDeleteCustomSQL", "Delete the custom SQL source \"%s\"?"},
    {"TfrmDatapump.CannotCloseTransferring", "The window cannot be closed while data is being transferred."},
    {"TfrmDatapump.CannotStartWithoutConnections", "Connect the source and the destination database first."},
    {"TfrmDatapump.CannotStartWithoutMappings", "Link at least one destination table to a source first."},
    {"TfrmDatapump.CannotStartWithoutColumns", "These destination tables are linked, but none of their columns is: link a column or a constant, or unlink the table."},
    {"TfrmDatapump.ProgressNrOfRows", "%d rows, %d errors"},
    {"TfrmDatapump.ConfirmCancelTransfer", "Cancel the data transfer?"},
    {"TfrmDatapump.TransfersNotRestored", "These parts of the file were not restored, since their source or destination was not found:"},
    {"TfrmDatapump.ErrorConnectingDestination", "Error while connecting to destination database:"},
};

// The data roles of a node, all stored in column 0. The root is kept as a plain integer, so
// nothing tells the node when the model frees the root.
constexpr int kRootRole = Qt::UserRole + 1;   // TDPSourceRoot* / TDPDestRoot* (quintptr)
constexpr int kChildRole = Qt::UserRole + 2;  // the child's index, -1 on a root
constexpr int kStaticTextRole = Qt::UserRole + 3;
// The next role, UserRole + 5, is taken as well: written as kStaticColorRole + 1, it holds whether
// the second text has its plain colour. A new role must not use that number.
constexpr int kStaticColorRole = Qt::UserRole + 4;
constexpr int kIconObjectRole = Qt::UserRole + 6;  // the object the node's icon was made for (quintptr)


// Reads a setting as text and never raises: the fallback is the answer when there are no settings,
// when reading fails and when the value is empty. A setting emptied on purpose therefore reads as
// its default.
QString SettingText(const char* name, const char* fallback) {
    if (!SettingsAssigned()) return QString::fromLatin1(fallback);
    try {
        // An undeclared setting reads as empty: the default then
        const QString v = Settings().GetSettingByName(QLatin1String(name)).GetAsString();
        return v.isEmpty() ? QString::fromLatin1(fallback) : v;
    } catch (...) {
        return QString::fromLatin1(fallback);
    }
}
// On means "1" or "true" in upper or lower case, with blanks around it ignored. Any other text,
// such as "yes" or "2", counts as off.
bool SettingOn(const char* name, const char* fallback) { return SettingText(name, fallback).trimmed() == QLatin1String("1") ||
                                                                SettingText(name, fallback).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

// The name, then the node's second ("static") text in its own colour
class TStaticTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the item as usual, then the second text in the room the name leaves in column 0. With
    // a text area 200 pixels wide and a name of 80, the second text starts at 86 and is shortened
    // to fit 114.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString extra = index.data(kStaticTextRole).toString();
        if (extra.isEmpty() || index.column() != 0) return;
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // The style tells where the item's text goes, so the second text clears the icon too and
        // starts after the name, not at the cell's edge.
        const QRect text = o.widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget);
        const int used = o.fontMetrics.horizontalAdvance(o.text) + 6;
        QRect r = text.adjusted(used, 0, 0, 0);
        // The name fills the column already, so there is no room for a second text.
        if (r.width() <= 0) return;
        // The view uses the same painter for the cells that follow, so the pen set here must not
        // outlive this call.
        painter->save();
        QColor color = index.data(kStaticColorRole).value<QColor>();
        // On the selection bar the plain second text takes the bar's text colour
        if ((o.state & QStyle::State_Selected) && index.data(kStaticColorRole + 1).toBool())
            color = o.palette.color(QPalette::HighlightedText);
        painter->setPen(color);
        painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, o.fontMetrics.elidedText(extra, Qt::ElideRight, r.width()));
        painter->restore();
    }
    // Asks for the width of both texts, so that fitting a column to its contents leaves the second
    // one whole. The 8 pixels cover the gap of 6 that paint leaves after the name and 2 to spare.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const QString extra = index.data(kStaticTextRole).toString();
        if (!extra.isEmpty()) s.setWidth(s.width() + option.fontMetrics.horizontalAdvance(extra) + 8);
        return s;
    }
};

// The destination tree hands drags and drops to the window
class TDestTree : public QTreeWidget {
public:
    // The window is only referred to, not owned; it decides what may be dropped and carries the
    // drop out.
    explicit TDestTree(TfrmDatapump* window) : m_window(window) {
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DropOnly);
    }

protected:
    // Lets in a drag that did not start in this tree. Whether it fits the node under the pointer
    // is decided at each move, since the answer changes from node to node.
    void dragEnterEvent(QDragEnterEvent* e) override { e->setAccepted(e->source() != this); }
    void dragMoveEvent(QDragMoveEvent* e) override {
        QTreeWidgetItem* target = itemAt(e->position().toPoint());
        if (target && m_window->DestDragOver(target)) e->acceptProposedAction();
        else e->ignore();
    }
    // Asks DestDragOver again, for the node under the pointer at the moment of the drop. The base
    // class is not called, so Qt adds no items by itself: the nodes change only through the
    // window's refresh.
    void dropEvent(QDropEvent* e) override {
        QTreeWidgetItem* target = itemAt(e->position().toPoint());
        if (target && m_window->DestDragOver(target)) {
            e->acceptProposedAction();
            m_window->DestDragDrop(target);
        } else {
            e->ignore();
        }
    }

private:
    TfrmDatapump* m_window;
};

// The source tree only drags
class TSourceTree : public QTreeWidget {
public:
    // The drag's data is not read on the other side. The window takes this tree's current node as
    // the thing dragged, which works because SetupTree allows a single selected node.
    TSourceTree() {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
    }
};

// Gives both trees the same columns, delegate and colours, so RefreshSourceNode and
// RefreshDestNode can use the same column numbers: 0 name, 1 type, 2 Not NULL.
void SetupTree(QTreeWidget* tree) {
    tree->setColumnCount(3);
    tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Field Type"), QStringLiteral("Not NULL")});
    tree->header()->resizeSection(0, 200);
    tree->header()->resizeSection(1, 70);
    tree->header()->resizeSection(2, 58);
    // A view does not take over its delegate, so the tree is made its parent, which frees it.
    tree->setItemDelegate(new TStaticTextDelegate(tree));
    // Makes the tree emit customContextMenuRequested, which MakeTree connects to the menus,
    // instead of handling the right click itself.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette pal = tree->palette();
    pal.setColor(QPalette::Base, KLR_ColorTextToQColor(SettingText("NavColor1", "clWindow"), QStringLiteral("clWindow")));
    pal.setColor(QPalette::Text, KLR_ColorTextToQColor(SettingText("NavColor2", "clBlack"), QStringLiteral("clBlack")));
    tree->setPalette(pal);
}

QColor SecondTextColor() { return KLR_ColorTextToQColor(SettingText("NavColor3", "clGray"), QStringLiteral("clGray")); }

// An index outside the list, such as the -1 that stands for "no image" in RefreshSourceNode, gives
// an empty icon; so does a missing list.
QIcon StdIcon(int index) {
    TImageList* list = KLR_StdImgList();
    return list && index >= 0 && index < list->Count() ? list->Icon(index) : QIcon();
}

// The node's icon, made once for its object: an object keeps its image, and every icon set
// makes the tree handle a change of the node
// A node not shown (under a collapsed table) gets its icon when the table is expanded.
template <class F>
void SetObjectIcon(QTreeWidgetItem* node, const void* object, F image, bool hidden = false) {
    // Leaves the icon role unset too: ShowChildIcons recognises by this the nodes that still need
    // an icon.
    if (hidden) return;
    const quintptr key = quintptr(object);
    // The image is looked up only when the object differs from the one the icon was made for. A
    // null object gives key 0, which never counts as a match, so its icon is set at each call.
    if (key && node->data(0, kIconObjectRole).value<quintptr>() == key) return;
    node->setIcon(0, StdIcon(image()));
    node->setData(0, kIconObjectRole, QVariant::fromValue(key));
}

// Flags set only when they change, for the same reason
void ClearUserCheckable(QTreeWidgetItem* node) {
    // The check box in the Not NULL column only shows a fact of the database; without this flag a
    // click cannot change it.
    const Qt::ItemFlags flags = node->flags() & ~Qt::ItemIsUserCheckable;
    if (flags != node->flags()) node->setFlags(flags);
}

}  // namespace

// The program's own exceptions carry their message as a QString. For others, what() is read as
// text in the local 8-bit encoding.
QString DPExceptionText(const std::exception& e) {
    if (auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

// Finds a text by comparing keys one by one; an unknown key gives an empty string.
QString DPDefaultText(const QString& key) {
    for (const auto& t : kTexts)
        if (key == QLatin1String(t.Key)) return QString::fromUtf8(t.Text);
    return QString();
}

// The language's text comes first and the built-in one second, so an empty translation counts as a
// missing one.
QString TfrmDatapump::Text(const char* key) const {
    const QString k = QString::fromLatin1(key);
    const QString t = LanguageText(k);
    return t.isEmpty() ? DPDefaultText(k) : t;
}

TfrmDatapump::TfrmDatapump(QWidget* owner, TImageList* images) : TfrmIBSForm(owner, Qt::Window), m_images(images) {
    setObjectName(QStringLiteral("frmDatapump"));
    // Closing the window also deletes it. Code here that lets events run while it works must
    // therefore check that the window still exists, as aAutoMapExecute does with its QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    BaseCaption = QStringLiteral("Dudidoru");
    // Set before BuildControls, which passes the two sides on to be built. The flag also picks the
    // prefix of a side's history entries, Src or Dest.
    m_src.Source = true;
    m_dest.Source = false;
    BuildControls();
}

TfrmDatapump::~TfrmDatapump() {
    if (m_engine) {
        // Cannot happen through closing (refused while running); a window deleted from outside
        // leaves the engine without sinks, ends it and frees it
        m_engine->ClearCallback();
        m_engine->Terminate();
        m_engine->disconnect(this);
        // The engine must have come to its end before it is deleted, so this blocks until it has.
        if (m_engine->isRunning()) m_engine->wait();
        delete m_engine.data();
    }
    // Done in closeEvent too; here it also covers a window that is deleted without being closed.
    if (IKLR_OpenWindowsFrame* frame = GetOpenWindowsFrame()) frame->RemoveForm(this);
    // The links refer to relations and columns of the two schemas, so they go before the sides are
    // cleared.
    m_links.ClearSources();
    m_links.ClearDest();
    // An exception that left a destructor would end the program, so a failure while clearing a
    // side is dropped. If the source side raises, the destination's ClearSide is not reached.
    try {
        ClearSide(m_src);
        ClearSide(m_dest);
    } catch (...) {
    }
}

// The busy addition appears only in this text; the window's own title stays as it is.
QString TfrmDatapump::OpenWindowText() {
    return windowTitle() + (m_transferring ? Text("TfrmDatapump.CaptionBusy") : QString());
}

void TfrmDatapump::BuildControls() {
    setWindowTitle(BaseCaption);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbDatapump"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto makeButton = [&](const char* name, const QString& caption) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolTip(caption);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    // The actions start disabled. The four move actions are switched by UpdateMoveActions, which
    // follows the destination tree's current node.
    auto makeAction = [&](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(false);
        return a;
    };
    btnLoad = makeButton("btnLoad", QStringLiteral("Load Mappings from File"));
    btnSave = makeButton("btnSave", QStringLiteral("Save Mappings to File"));
    bar->addSeparator();
    aAutoMap = makeAction("aAutoMap", QStringLiteral("Auto-map Tables"));
    aSourceCustomSQL = makeAction("aSourceCustomSQL", QStringLiteral("Create New Source SQL"));
    bar->addAction(aAutoMap);
    bar->addAction(aSourceCustomSQL);
    bar->addSeparator();
    btnRun = makeButton("btnRun", QStringLiteral("Start Data Transfer Process"));
    // The button has two parts: a click on its face starts the transfer optimized for concurrency,
    // like the menu's default entry, and its arrow opens the menu with both ways.
    btnRun->setPopupMode(QToolButton::MenuButtonPopup);
    auto* runMenu = new QMenu(btnRun);
    miStartTransfer = runMenu->addAction(QStringLiteral("Start Transfer Process (optimize for concurrency)"));
    miStartTransfer->setObjectName(QStringLiteral("miStartTransfer"));
    miStartTransferSpeed = runMenu->addAction(QStringLiteral("Start Transfer Process (optimize for speed)"));
    miStartTransferSpeed->setObjectName(QStringLiteral("miStartTransferSpeed"));
    runMenu->setDefaultAction(miStartTransfer);
    btnRun->setMenu(runMenu);
    btnCancel = makeButton("btnCancel", QStringLiteral("Abort Data Transfer Process"));
    btnCancel->setEnabled(false);
    bar->addSeparator();
    aMoveTableTop = makeAction("aMoveTableTop", QStringLiteral("Move Table to Top"));
    aMoveTableUp = makeAction("aMoveTableUp", QStringLiteral("Move Table Up"));
    aMoveTableDown = makeAction("aMoveTableDown", QStringLiteral("Move Table Down"));
    aMoveTableBottom = makeAction("aMoveTableBottom", QStringLiteral("Move Table to Bottom"));
    // Each move action is added to the window as well as to the toolbar. With this shortcut
    // context its keys then work wherever the focus is inside the window, not only in the bar.
    for (QAction* a : {aMoveTableTop, aMoveTableUp, aMoveTableDown, aMoveTableBottom}) {
        bar->addAction(a);
        addAction(a);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    main->addWidget(bar);

    pcDatapump = new QTabWidget(this);
    pcDatapump->setObjectName(QStringLiteral("pcDatapump"));
    tsTableLinks = new QWidget;
    tsTableLinks->setObjectName(QStringLiteral("tsTableLinks"));
    auto* links = new QHBoxLayout(tsTableLinks);
    auto* split = new QSplitter(Qt::Horizontal, tsTableLinks);
    split->addWidget(BuildSidePanel(m_src));
    split->addWidget(BuildSidePanel(m_dest));
    links->addWidget(split);
    pcDatapump->addTab(tsTableLinks, QStringLiteral("Connections/Tables"));
    tsOptions = BuildOptionsPage();
    pcDatapump->addTab(tsOptions, QStringLiteral("Options"));
    tsResult = BuildResultPage();
    // In a tab's text a single & marks a shortcut letter, so the doubled one shows as one &.
    pcDatapump->addTab(tsResult, QStringLiteral("Progress && Messages"));
    main->addWidget(pcDatapump, 1);
    pcDatapump->tabBar()->installEventFilter(this);
    // Connected after the three pages are added, so that adding them does not call this handler.
    connect(pcDatapump, &QTabWidget::currentChanged, this, [this](int index) {
        // Refused while running: back to the page that was shown
        if (m_transferring && index != m_lastPage) {
            // Without the blocker, going back would emit currentChanged and enter this handler
            // again.
            QSignalBlocker b(pcDatapump);
            pcDatapump->setCurrentIndex(m_lastPage);
            return;
        }
        m_lastPage = index;
    });

    status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("status"));
    const int widths[3] = {150, 150, 50};
    for (int i = 0; i < 3; ++i) {
        statusPanels[i] = new QLabel(status);
        statusPanels[i]->setMinimumWidth(widths[i]);
        status->addWidget(statusPanels[i], i == 2 ? 1 : 0);
    }
    main->addWidget(status);

    connect(btnLoad, &QToolButton::clicked, this, [this] { btnLoadClick(); });
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    // The argument tells how to run: true optimizes for concurrency, false for speed.
    connect(btnRun, &QToolButton::clicked, this, [this] { RunClick(true); });
    connect(miStartTransfer, &QAction::triggered, this, [this] { RunClick(true); });
    connect(miStartTransferSpeed, &QAction::triggered, this, [this] { RunClick(false); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { CancelClick(); });
    connect(aAutoMap, &QAction::triggered, this, [this] { aAutoMapExecute(); });
    connect(aSourceCustomSQL, &QAction::triggered, this, [this] { aSourceCustomSQLExecute(); });
    // The number tells MoveTable where to go: -2 to the top, -1 one up, 1 one down, 2 to the
    // bottom.
    connect(aMoveTableTop, &QAction::triggered, this, [this] { MoveTable(-2); });
    connect(aMoveTableUp, &QAction::triggered, this, [this] { MoveTable(-1); });
    connect(aMoveTableDown, &QAction::triggered, this, [this] { MoveTable(1); });
    connect(aMoveTableBottom, &QAction::triggered, this, [this] { MoveTable(2); });
    aMoveTableUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    aMoveTableDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    aMoveTableTop->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
    aMoveTableBottom->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
    resize(1000, 640);
}

QWidget* TfrmDatapump::BuildOptionsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsOptions"));
    auto* l = new QVBoxLayout(page);
    auto* g1 = new QGroupBox(QStringLiteral("Dudidoru Process"), page);
    auto* g1l = new QVBoxLayout(g1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Records per single transaction "), g1));
    edPumpRecordsPerTransaction = new QSpinBox(g1);
    edPumpRecordsPerTransaction->setObjectName(QStringLiteral("edPumpRecordsPerTransaction"));
    // The upper limit is the largest 32-bit signed integer, the most a spin box can hold; the
    // lower one, 0, means no split into several transactions.
    edPumpRecordsPerTransaction->setRange(0, 2147483647);
    edPumpRecordsPerTransaction->setValue(1000);
    row->addWidget(edPumpRecordsPerTransaction);
    row->addWidget(new QLabel(QStringLiteral("(0 means all records inside one transaction)"), g1));
    row->addStretch(1);
    g1l->addLayout(row);
    auto check = [](QWidget* parent, QLayout* layout, const char* name, const char* caption, bool on) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        layout->addWidget(c);
        return c;
    };
    cbTransPumpAllInOneTransaction = check(g1, g1l, "cbTransPumpAllInOneTransaction", "Transfer all data in a single transaction", false);
    cbTransNeverCommitOnErrors = check(g1, g1l, "cbTransNeverCommitOnErrors", "Do not COMMIT if an error occurred", false);
    l->addWidget(g1);
    auto* g2 = new QGroupBox(QStringLiteral("Name Match"), page);
    auto* g2l = new QVBoxLayout(g2);
    cbMatchCaseInsensitive = check(g2, g2l, "cbMatchCaseInsensitive", "Case insensitive name match", true);
    cbMatchNoWeirdCharacters = check(g2, g2l, "cbMatchNoWeirdCharacters", "Remove non-standard characters ( # _ ' $ @ etc...) ", true);
    l->addWidget(g2);
    auto* g3 = new QGroupBox(QStringLiteral("General Options"), page);
    auto* g3l = new QVBoxLayout(g3);
    cbEmptyTablesBeforeTransfer = check(g3, g3l, "cbEmptyTablesBeforeTransfer", "Empty tables before data-transfer start (in reverse order)", false);
    cbPumpTruncateLargeValues = check(g3, g3l, "cbPumpTruncateLargeValues", "Truncate string values that are too large to fit the target column", false);
    cbPumpTruncateLargeValues->setVisible(false);
    l->addWidget(g3);
    pnlOptions = new QWidget(page);
    pnlOptions->setObjectName(QStringLiteral("pnlOptions"));
    auto* pl = new QVBoxLayout(pnlOptions);
    pl->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pnlOptions, 1);
    // One transaction for everything excludes a commit every so many records, so ticking the box
    // sets the count to 0. Unticking it leaves the 0 in place, and the user enters a new count.
    connect(cbTransPumpAllInOneTransaction, &QCheckBox::toggled, this, [this](bool on) {
        if (on) edPumpRecordsPerTransaction->setValue(0);
    });
    connect(cbMatchCaseInsensitive, &QCheckBox::toggled, this, [this] { SyncMatchOptions(); });
    connect(cbMatchNoWeirdCharacters, &QCheckBox::toggled, this, [this] { SyncMatchOptions(); });
    return page;
}

// Copies the two boxes into the link model, which does the matching. Their starting state is set
// before the toggled signals are connected, so aAutoMapExecute calls this once more before it
// matches.
void TfrmDatapump::SyncMatchOptions() {
    m_links.MatchCaseInsensitive = cbMatchCaseInsensitive->isChecked();
    m_links.MatchNoWeirdCharacters = cbMatchNoWeirdCharacters->isChecked();
}

QWidget* TfrmDatapump::BuildResultPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsResult"));
    auto* l = new QVBoxLayout(page);
    memResult = new QPlainTextEdit(page);
    memResult->setObjectName(QStringLiteral("memResult"));
    memResult->setReadOnly(true);
    memResult->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memResult->setLineWrapMode(QPlainTextEdit::NoWrap);
    l->addWidget(memResult, 1);
    tsMessageTabs = new QTabBar(page);
    tsMessageTabs->setObjectName(QStringLiteral("tsMessageTabs"));
    tsMessageTabs->setShape(QTabBar::RoundedSouth);
    tsMessageTabs->addTab(QStringLiteral("Messages"));
    l->addWidget(tsMessageTabs);
    connect(tsMessageTabs, &QTabBar::currentChanged, this, [this](int i) { MessageTabChanged(i); });
    return page;
}

void TfrmDatapump::Loaded() {
    TfrmIBSForm::Loaded();
    ApplyDefaultOptions();
}

// Replaces the options' built-in values by the user's defaults, but only when the settings ask for
// that; otherwise the values given in BuildOptionsPage stay.
void TfrmDatapump::ApplyDefaultOptions() {
    if (!SettingOn("DPUseDefaultOptions", "0")) return;
    bool ok = false;
    const int records = SettingText("DPDefaultRecordsPerTransaction", "1000").toInt(&ok);
    // Text that is not a number leaves the count alone. The spin box limits a number outside its
    // range: -5 becomes 0, which means all records in one transaction.
    if (ok) edPumpRecordsPerTransaction->setValue(records);
    // Must come after the count: ticking this box sets the count to 0. With defaults of 500
    // records and a single transaction, the count is 500 for a moment and ends at 0; in the other
    // order 500 would stay.
    cbTransPumpAllInOneTransaction->setChecked(SettingOn("DPDefaultTransferAllInSingleTransaction", "0"));
    cbTransNeverCommitOnErrors->setChecked(SettingOn("DPDefaultDontCommitOnError", "0"));
    cbEmptyTablesBeforeTransfer->setChecked(SettingOn("DPDefaultEmptyTablesBeforeTransfer", "0"));
}

void TfrmDatapump::FormCreate() {
    TfrmIBSForm::FormCreate();
    const QString caption = LanguageText(QStringLiteral("TfrmDatapump.Caption"));
    if (!caption.isEmpty()) BaseCaption = caption;
    setWindowTitle(BaseCaption);
    tsMessageTabs->setTabText(0, Text("TfrmDatapump.Messages"));
    for (TSide* side : {&m_src, &m_dest}) {
        for (QToolButton* b : side->ConnectButtons()) b->setIcon(StdIcon(159));
        side->btnADOConnectString->setIcon(StdIcon(147));
        side->btnEditDSN->setIcon(StdIcon(158));
    }
    LoadHistory();
    for (TSide* side : {&m_src, &m_dest}) {
        side->Pages->FillConnectionTypes(m_images);
        ConnectionTypeChanged(*side);
    }
    pcDatapump->setCurrentWidget(tsTableLinks);
    // Enters the window in the list of open windows, where there is one; closeEvent and the
    // destructor take it out again.
    if (IKLR_OpenWindowsFrame* frame = GetOpenWindowsFrame()) frame->AddForm(this);
}

void TfrmDatapump::changeEvent(QEvent* event) {
    TfrmIBSForm::changeEvent(event);
    // The event comes both when the window becomes active and when it stops being so; only the
    // first is reported.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        if (IKLR_OpenWindowsFrame* frame = GetOpenWindowsFrame()) frame->ActivateForm(this);
}

// While data is transferred, clicks, keys and the wheel on the tab bar are swallowed before they
// can change the page. A change that comes another way is undone by the currentChanged handler in
// BuildControls.
bool TfrmDatapump::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pcDatapump->tabBar() && m_transferring &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel))
        return true;
    return TfrmIBSForm::eventFilter(watched, event);
}

void TfrmDatapump::closeEvent(QCloseEvent* event) {
    // Saved before the check below, so the history is written even when closing is refused.
    SaveHistory();
    if (m_transferring) {
        Prompter().MessageDlg(Text("TfrmDatapump.CannotCloseTransferring"), mtInformation, mbOK, this);
        event->ignore();
        return;
    }
    // From here until the trees are cleared, the nodes still hold their root pointers, so nothing
    // in between may follow them. UpdateMoveActions, which a change of the current node calls,
    // looks only at the nodes' positions.
    m_links.ClearSources();
    m_links.ClearDest();
    m_src.tree->clear();
    m_dest.tree->clear();
    ClearSource();
    ClearDestination();
    if (IKLR_OpenWindowsFrame* frame = GetOpenWindowsFrame()) frame->RemoveForm(this);
    event->accept();
}

void TfrmDatapump::LoadHistory() {
    KRegistry reg(KLR_FormRegistryStore());
    const QString key = QLatin1Char('\\') + KLR_FormsRegistryKey() + QStringLiteral("\\TfrmDatapump\\History");
    if (!reg.OpenKeyReadOnly(key)) return;
    for (TSide* side : {&m_src, &m_dest}) {
        const QString prefix = side->Source ? QStringLiteral("Src") : QStringLiteral("Dest");
        QStringList entries;
        // The entries are numbered from 0 without gaps, and the first missing number ends the
        // list: with Src0, Src1 and Src3 stored, two entries are read.
        for (int i = 0;; ++i) {
            const QString name = prefix + QString::number(i);
            if (!reg.ValueExists(name)) break;
            entries << reg.ReadString(name);
        }
        side->Pages->SetADOHistory(entries);
    }
}

void TfrmDatapump::SaveHistory() {
    KRegistry reg(KLR_FormRegistryStore());
    const QString key = QLatin1Char('\\') + KLR_FormsRegistryKey() + QStringLiteral("\\TfrmDatapump\\History");
    // The old entries go first, because LoadHistory reads until a number is missing. With five
    // entries stored before and three now, Src3 and Src4 would otherwise come back at the next
    // start.
    reg.DeleteKey(key);
    if (!reg.OpenKey(key, true)) return;
    for (TSide* side : {&m_src, &m_dest}) {
        const QString prefix = side->Source ? QStringLiteral("Src") : QStringLiteral("Dest");
        const QStringList entries = side->Pages->ADOHistory();
        for (int i = 0; i < entries.size(); ++i) reg.WriteString(prefix + QString::number(i), entries[i]);
    }
}

// ---------------------------------------------------------------------------------------------
// Trees

TDPSourceRoot* TfrmDatapump::SourceRootOf(QTreeWidgetItem* node, int* childIndex) const {
    // A null node gives a null root and leaves childIndex untouched, which is why callers set it
    // to -1 first. Afterwards -1 means the table itself and 0 or more one of its columns.
    if (!node) return nullptr;
    if (childIndex) *childIndex = node->data(0, kChildRole).toInt();
    return reinterpret_cast<TDPSourceRoot*>(node->data(0, kRootRole).value<quintptr>());
}

TDPDestRoot* TfrmDatapump::DestRootOf(QTreeWidgetItem* node, int* childIndex) const {
    if (!node) return nullptr;
    if (childIndex) *childIndex = node->data(0, kChildRole).toInt();
    // The stored integer does not tell its type, so this may be given only nodes of the
    // destination tree, as SourceRootOf may be given only nodes of the source tree.
    return reinterpret_cast<TDPDestRoot*>(node->data(0, kRootRole).value<quintptr>());
}

// Holds because the top-level nodes stand in the model's order: FillSourceTree and FillDestTree
// make them so, and RefreshTrees restores that order for destinations after a move.
QTreeWidgetItem* TfrmDatapump::SourceItemNode(int sourceIndex) const { return m_src.tree->topLevelItem(sourceIndex); }
QTreeWidgetItem* TfrmDatapump::DestItemNode(int destIndex) const { return m_dest.tree->topLevelItem(destIndex); }

// Makes every source node anew, closed and without children. It is needed whenever a source is
// added or removed, since the old nodes keep pointers to the old roots.
void TfrmDatapump::FillSourceTree() {
    QTreeWidget* tree = m_src.tree;
    QSignalBlocker b(tree);
    tree->clear();
    for (int i = 0; i < m_links.SourceCount(); ++i) {
        TDPSourceRoot* root = m_links.SourceRoot(i);
        auto* node = new QTreeWidgetItem(tree);
        node->setData(0, kRootRole, QVariant::fromValue(quintptr(root)));
        node->setData(0, kChildRole, -1);
        // Shows the expand arrow although the node has no children yet; without it the user could
        // not open the table and the columns would not be read.
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        RefreshSourceNode(node);
    }
}

void TfrmDatapump::FillDestTree() {
    QTreeWidget* tree = m_dest.tree;
    QSignalBlocker b(tree);
    tree->clear();
    for (int i = 0; i < m_links.DestCount(); ++i) {
        TDPDestRoot* root = m_links.DestRoot(i);
        auto* node = new QTreeWidgetItem(tree);
        node->setData(0, kRootRole, QVariant::fromValue(quintptr(root)));
        node->setData(0, kChildRole, -1);
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        RefreshDestNode(node);
    }
}

// Makes a table's column nodes, once: a column, or a table that has its nodes already, is left
// alone. If reading the columns raises, no node has been added, so the next expansion tries again.
void TfrmDatapump::ExpandSource(QTreeWidgetItem* node) {
    int child = -1;
    TDPSourceRoot* root = SourceRootOf(node, &child);
    if (!root || child >= 0 || node->childCount() > 0) return;
    {
        ScreenWaitCursor();
        // Brings the normal cursor back at the end of this block, also when the columns cannot be
        // read.
        struct TEnd { ~TEnd() { ScreenNormalCursor(); } } end;
        m_links.InitSourceChildren(root);
    }
    AddChildNodes(node, quintptr(root), root->Children.size(), &TfrmDatapump::RefreshSourceNode);
    // The columns are known now and there are none, so the arrow forced on by FillSourceTree goes
    // away.
    if (root->Children.empty()) node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// The destination's counterpart of ExpandSource, also called by DestDragDrop and RefreshTrees for
// tables the user has not opened.
void TfrmDatapump::ExpandDest(QTreeWidgetItem* node) {
    int child = -1;
    TDPDestRoot* root = DestRootOf(node, &child);
    if (!root || child >= 0 || node->childCount() > 0) return;
    {
        ScreenWaitCursor();
        struct TEnd { ~TEnd() { ScreenNormalCursor(); } } end;
        m_links.InitDestChildren(root);
    }
    AddChildNodes(node, quintptr(root), root->Children.size(), &TfrmDatapump::RefreshDestNode);
    if (root->Children.empty()) node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Shared by both trees: refresh is the RefreshSourceNode or RefreshDestNode that fills each new
// node from its root and index. The two roles must be set before it is called, since it finds the
// model's data through them.
void TfrmDatapump::AddChildNodes(QTreeWidgetItem* node, quintptr root, size_t count, void (TfrmDatapump::*refresh)(QTreeWidgetItem*)) {
    // made apart and added at once: a node in the tree makes the tree handle each change of it
    QList<QTreeWidgetItem*> children;
    children.reserve(qsizetype(count));
    {
        // The new nodes have no parent until they are added, so IconHidden cannot ask whether
        // their table is open; this flag tells it instead. The old value returns at the end of the
        // block, also after an exception.
        const QScopedValueRollback<bool> defer(m_iconsDeferred, !node->isExpanded());
        for (size_t i = 0; i < count; ++i) {
            auto* c = new QTreeWidgetItem;
            c->setData(0, kRootRole, QVariant::fromValue(root));
            c->setData(0, kChildRole, int(i));
            (this->*refresh)(c);
            children.append(c);
        }
    }
    node->addChildren(children);
}

// A top-level node counts as shown; a child is hidden as long as its table is collapsed.
bool TfrmDatapump::IconHidden(QTreeWidgetItem* node) const {
    return m_iconsDeferred || (node->parent() && !node->parent()->isExpanded());
}

// Makes up for the icons left out while the table was collapsed. Nodes whose icon role is set are
// skipped, so opening a table again costs little.
void TfrmDatapump::ShowChildIcons(QTreeWidgetItem* node, bool source) {
    for (int k = 0; k < node->childCount(); ++k) {
        QTreeWidgetItem* c = node->child(k);
        if (c->data(0, kIconObjectRole).isValid()) continue;
        if (source) RefreshSourceNode(c);
        else RefreshDestNode(c);
    }
}

// Fills one source node from the model. A table with Where "ID > 5" and OrderBy "NAME" shows
// "WHERE ID > 5 ORDER BY NAME" after its name.
void TfrmDatapump::RefreshSourceNode(QTreeWidgetItem* node) {
    int child = -1;
    TDPSourceRoot* root = SourceRootOf(node, &child);
    if (!root) return;
    const QColor second = SecondTextColor();
    if (child < 0) {
        TDPResultSet* item = root->ResultSet();
        node->setText(0, item->GetName());
        QString extra;
        if (!root->Data.Where.isEmpty()) extra = QStringLiteral("WHERE ") + root->Data.Where + QLatin1Char(' ');
        if (!root->Data.OrderBy.isEmpty()) extra += QStringLiteral("ORDER BY ") + root->Data.OrderBy;
        node->setData(0, kStaticTextRole, extra);
        // Clauses of a table are shown in blue. Everything else has the plain second colour and is
        // marked so in the next role, which lets the delegate replace it on the selection bar;
        // blue stays blue there.
        const bool table = dynamic_cast<TDPRelationResultset*>(item) != nullptr;
        node->setData(0, kStaticColorRole, table && !extra.isEmpty() ? QColor(Qt::blue) : second);
        node->setData(0, kStaticColorRole + 1, !(table && !extra.isEmpty()));
        SetObjectIcon(node, item, [&] {
            int image = -1;
            if (auto* r = dynamic_cast<TDPRelationResultset*>(item)) {
                // A relation whose image cannot be found keeps -1 and gets an empty icon; the
                // node's texts are not affected.
                try { image = KLR_GetObjectImage(r->GetRelation(), m_src.Schema.get()); } catch (...) {}
            } else {
                image = 232;
            }
            return image;
        });
        return;
    }
    // The children of a source root are its result set's columns, which the cast relies on; at()
    // raises when the index is out of range.
    auto* column = static_cast<TDPResultsetColumn*>(root->Children.at(size_t(child)).Item);
    node->setText(0, column->GetName());
    node->setText(1, column->GetDatatypeString());
    node->setCheckState(2, column->GetNotNull() ? Qt::Checked : Qt::Unchecked);
    ClearUserCheckable(node);
    // A column that has no schema object behind it is shown without an icon.
    if (column->Column) {
        try {
            SetObjectIcon(node, column->Column.get(), [&] { return KLR_GetObjectImage(column->Column.get(), m_src.Schema.get()); },
                          IconHidden(node));
        } catch (...) {}
    }
}

// Fills one destination node. A table and a column share the same kind of data, so most steps
// serve both: the first text names the object, the second what it is linked to.
void TfrmDatapump::RefreshDestNode(QTreeWidgetItem* node) {
    int child = -1;
    TDPDestRoot* root = DestRootOf(node, &child);
    if (!root) return;
    const QColor second = SecondTextColor();
    const TDestNode& data = child < 0 ? root->Data : root->Children.at(size_t(child));
    IKLR_BaseInterface* object = data.DestObject.get();
    // An object of the schema shows its qualified name, any other its plain name. Without an
    // object the node's text stays as it was.
    if (auto* so = Supports<IKLR_SchemaObject>(object)) node->setText(0, so->GetQualifiedName());
    else if (object) node->setText(0, object->GetName());
    QString extra;
    QColor color = second;
    if (child < 0) {
        if (data.SourceItem) extra = data.SourceItem->GetName();
        // Red shows only together with a second text, that is on a table that has a source.
        if (m_links.IsUnlinkedTable(root)) color = Qt::red;
    } else {
        if (auto* c = Supports<IKLR_Column>(object)) {
            QString type = c->GetDatatypeStringFull();
            if (type.isEmpty()) type = KLR_DatatypeString(c, 0);
            node->setText(1, type);
            node->setCheckState(2, c->GetNotNULL() ? Qt::Checked : Qt::Unchecked);
            ClearUserCheckable(node);
        }
        // A linked column is named first; only without one is the constant shown, so the
        // expression 0 appears as "CONST 0".
        if (data.SourceColumn) extra = data.SourceColumn->GetName();
        else if (!data.ConstExpr.isEmpty()) extra = QStringLiteral("CONST ") + data.ConstExpr;
    }
    // Comes after the other choices, so that green wins over them wherever a constant is set.
    if (!data.ConstExpr.isEmpty()) color = QColor(0, 128, 0);
    node->setData(0, kStaticTextRole, extra);
    node->setData(0, kStaticColorRole, color);
    node->setData(0, kStaticColorRole + 1, color == second);
    try {
        // A table's own icon is made at once; only a column's can wait until its table is opened.
        SetObjectIcon(node, object, [&] { return KLR_GetObjectImage(object, m_dest.Schema.get()); }, child >= 0 && IconHidden(node));
    } catch (...) {}
}

void TfrmDatapump::RefreshTrees() {
    // The order of the destination roots may have changed: put the nodes in the model's order
    QTreeWidget* tree = m_dest.tree;
    QSet<QTreeWidgetItem*> made;
    if (tree->topLevelItemCount() == m_links.DestCount()) {
        // Taking nodes out, putting them back and expanding them would otherwise call
        // UpdateMoveActions and the itemExpanded handler while the tree is only half filled.
        QSignalBlocker b(tree);
        QTreeWidgetItem* current = tree->currentItem();
        bool sameOrder = true;
        for (int i = 0; i < m_links.DestCount() && sameOrder; ++i)
            sameOrder = DestRootOf(tree->topLevelItem(i)) == m_links.DestRoot(i);
        QList<QTreeWidgetItem*> items;
        QSet<QTreeWidgetItem*> expanded;
        if (!sameOrder) {
            // Whether a node is expanded is known to the view, not to the node, and is lost when
            // the node is taken out; so it is noted first and set again afterwards.
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                if (tree->topLevelItem(i)->isExpanded()) expanded.insert(tree->topLevelItem(i));
            while (tree->topLevelItemCount()) items.append(tree->takeTopLevelItem(0));
            // Pairs each root with its node. For the order A, B, C changed to C, A, B, the loop
            // below looks up C's node first and appends it, then those of A and B. Every root of
            // the model needs a node here, since a missing one would be looked up as null.
            std::map<TDPDestRoot*, QTreeWidgetItem*> byRoot;
            for (QTreeWidgetItem* i : items) byRoot[DestRootOf(i)] = i;
            for (int i = 0; i < m_links.DestCount(); ++i) {
                QTreeWidgetItem* node = byRoot[m_links.DestRoot(i)];
                tree->addTopLevelItem(node);
                node->setExpanded(expanded.contains(node));
            }
        } else {
            for (int i = 0; i < tree->topLevelItemCount(); ++i) items.append(tree->topLevelItem(i));
        }
        // Taking out the nodes moves the current one, so the user's choice is set again.
        if (current) tree->setCurrentItem(current);
        for (QTreeWidgetItem* i : items) {
            // Auto-mapping and drops make columns in the model for tables that were never opened.
            // Their nodes are made here, with the icons left until the table is expanded.
            if (i->childCount() == 0 && DestRootOf(i)->ChildrenMade && !DestRootOf(i)->Children.empty()) {
                ExpandDest(i);
                made.insert(i);
            }
        }
    }
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tree->topLevelItem(i);
        RefreshDestNode(node);
        // children just made show their state already
        if (made.contains(node)) continue;
        for (int k = 0; k < node->childCount(); ++k) RefreshDestNode(node->child(k));
    }
    // Only the table nodes are refreshed on this side: links and constants do not show on source
    // columns. Child nodes are added where the model has made the columns meanwhile.
    for (int i = 0; i < m_src.tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = m_src.tree->topLevelItem(i);
        if (node->childCount() == 0 && SourceRootOf(node)->ChildrenMade) ExpandSource(node);
        RefreshSourceNode(node);
    }
    tree->viewport()->update();
    m_src.tree->viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Mapping

void TfrmDatapump::aAutoMapExecute() {
    if (!m_src.Connection || !m_dest.Connection) {
        Prompter().MessageDlg(Text("TfrmDatapump.CannotAutoMapWhenNotConnected"), mtInformation, mbOK, this);
        return;
    }
    // The matching reads the model's options, not the boxes, so both must agree before it starts.
    SyncMatchOptions();
    // The number of sources is the length of the progress bar; the loop below ticks once for each.
    TfrmWaitAMoment::ShowForm(BaseCaption, QStringLiteral("Auto-mapping tables..."), true, m_links.SourceCount());
    TfrmWaitAMoment::EnableCancel();
    ScreenWaitCursor();
    // The wait window goes in every case, also when a custom source's query fails
    struct THide {
        ~THide() {
            TfrmWaitAMoment::HideForm();
            ScreenNormalCursor();
        }
    } hide;
    // Becomes null when the window is deleted while the wait window lets events run. After that no
    // member may be touched.
    QPointer<TfrmDatapump> self(this);
    // Shows the links made so far however the run ends: completed, cancelled or failed. Declared
    // after THide, it is destroyed first, so the trees are refreshed while the wait window still
    // stands.
    struct TRefresh {
        QPointer<TfrmDatapump> w;
        ~TRefresh() {
            if (w) w->RefreshTrees();
        }
    } refresh{self};
    try {
        // Both sides' tables read their columns at once, not one query per table
        m_links.ReadAllColumns();
        // Each source finds its table by name through an index of the tables' names
        std::optional<TDPLinkModel::TAutoMapScope> matching(std::in_place, m_links);
        for (int i = 0; i < m_links.SourceCount(); ++i) {
            // Cancelling stops before the next source; links made for earlier ones are kept.
            if (TfrmWaitAMoment::CancelRequested() || !self) break;
            // Every source's columns are built first (a custom source runs its query)
            m_links.InitSourceChildren(m_links.SourceRoot(i));
            m_links.AutoMapSource(m_links.SourceRoot(i));
            TfrmWaitAMoment::ProgressTick();
        }
        // The scope refers to m_links, a part of the window. With the window gone, it is told to
        // let go before it ends itself.
        if (!self) matching->Abandon();
    } catch (const std::exception& e) {
        // A custom source whose query fails: its error, with the wait window gone first
        TfrmWaitAMoment::HideForm();
        ScreenNormalCursor();
        if (self) Prompter().MessageDlg(DPExceptionText(e), mtError, mbOK, this);
        // Pairs with the ScreenNormalCursor that THide calls at the end, since the one above has
        // already been used for the message.
        ScreenWaitCursor();
    }
}

// The dragged thing is the source tree's current node, a whole table or custom source when its
// index is -1, else one column. The model decides whether it fits the target.
bool TfrmDatapump::DestDragOver(QTreeWidgetItem* target) {
    int destChild = -1;
    TDPDestRoot* table = DestRootOf(target, &destChild);
    int srcChild = -1;
    TDPSourceRoot* source = SourceRootOf(m_src.tree->currentItem(), &srcChild);
    if (!table || !source) return false;
    TDPResultItem* dragged = srcChild < 0 ? static_cast<TDPResultItem*>(source->ResultSet())
                                          : source->Children.at(size_t(srcChild)).Item;
    return m_links.AcceptDrop(table, destChild, dragged);
}

// Called only after DestDragOver has agreed. The column branch counts on that: it takes the
// dragged node for a column, and for a table the index -1 would make at() raise.
void TfrmDatapump::DestDragDrop(QTreeWidgetItem* target) {
    int destChild = -1;
    TDPDestRoot* table = DestRootOf(target, &destChild);
    int srcChild = -1;
    TDPSourceRoot* source = SourceRootOf(m_src.tree->currentItem(), &srcChild);
    if (!table || !source) return;
    if (destChild < 0) {
        // Only a table that has a source already asks first, and any answer but Yes leaves its
        // link as it is.
        if (table->Data.SourceItem &&
            Prompter().MessageDlg(Text("TfrmDatapump.ConfirmOverwriteLink"), mtWarning, mbYesNoCancel, this) != mrYes)
            return;
        try {
            ScreenWaitCursor();
            struct TEnd { ~TEnd() { ScreenNormalCursor(); } } end;
            m_links.DropSourceOnTable(table, source);
        } catch (const std::exception& e) {
            // The trees are brought in line with whatever the model holds after the failure,
            // before the message waits for the user.
            RefreshTrees();
            Prompter().MessageDlg(DPExceptionText(e), mtError, mbOK, this);
            return;
        }
        // The child nodes are made while the table may still be closed, without icons then;
        // opening it calls the itemExpanded handler, whose ShowChildIcons adds them.
        ExpandDest(target);
        target->setExpanded(true);
    } else {
        m_links.DropColumnOnColumn(table, destChild, static_cast<TDPResultsetColumn*>(source->Children.at(size_t(srcChild)).Item));
    }
    RefreshTrees();
}

void TfrmDatapump::miDestClearTableMappingClick() {
    // A column's node leads to its table's root as well, so this clears the whole table whichever
    // of the two is current.
    if (TDPDestRoot* table = DestRootOf(m_dest.tree->currentItem())) {
        m_links.ClearTableMapping(table);
        RefreshTrees();
    }
}

void TfrmDatapump::miClearTableConstsClick() {
    if (TDPDestRoot* table = DestRootOf(m_dest.tree->currentItem())) {
        m_links.ClearTableConsts(table);
        RefreshTrees();
    }
}

void TfrmDatapump::miDestClearColumnClick() {
    int child = -1;
    TDPDestRoot* table = DestRootOf(m_dest.tree->currentItem(), &child);
    if (!table || child < 0) return;
    m_links.ClearColumn(table, child);
    RefreshTrees();
}

void TfrmDatapump::miDestSetColumnConstClick() {
    int child = -1;
    TDPDestRoot* table = DestRootOf(m_dest.tree->currentItem(), &child);
    if (!table || child < 0) return;
    // The dialog starts with the present expression, and cancelling it leaves the column
    // untouched.
    QString value = table->Children.at(size_t(child)).ConstExpr;
    if (!Prompter().InputQuery(Text("TfrmDatapump.Caption"), Text("TfrmDatapump.AskValidConstantExpression"), value, this)) return;
    m_links.SetColumnConst(table, child, value);
    RefreshTrees();
}

// Sets or clears a source's sort clause. It is kept without its keywords, which RefreshSourceNode
// puts in front for display. No link depends on it, so one node is refreshed instead of both
// trees.
void TfrmDatapump::miSourceOrderByClick(bool clear) {
    int child = -1;
    TDPSourceRoot* root = SourceRootOf(m_src.tree->currentItem(), &child);
    if (!root || child >= 0) return;
    if (clear) {
        root->Data.OrderBy.clear();
    } else {
        QString value = root->Data.OrderBy;
        if (!Prompter().InputQuery(Text("TfrmDatapump.Caption"), Text("TfrmDatapump.AskValidOrderByClause"), value, this)) return;
        root->Data.OrderBy = value;
    }
    RefreshSourceNode(m_src.tree->currentItem());
}

void TfrmDatapump::miSourceWhereClick(bool clear) {
    int child = -1;
    TDPSourceRoot* root = SourceRootOf(m_src.tree->currentItem(), &child);
    if (!root || child >= 0) return;
    if (clear) {
        root->Data.Where.clear();
    } else {
        QString value = root->Data.Where;
        if (!Prompter().InputQuery(Text("TfrmDatapump.Caption"), Text("TfrmDatapump.AskValidWhereClause"), value, this)) return;
        root->Data.Where = value;
    }
    RefreshSourceNode(m_src.tree->currentItem());
}

// Asks until the name is new or the user gives up; true means that name can be used. The
// comparison is exact after trimming, so "Orders" and "orders" are two names. Each new try starts
// with an empty field.
bool TfrmDatapump::AskSourceName(QString& name) {
    for (;;) {
        name.clear();
        if (!Prompter().InputQuery(Text("TfrmDatapump.Caption"), Text("TfrmDatapump.AskSourceName"), name, this)) return false;
        name = name.trimmed();
        bool exists = false;
        for (int i = 0; i < m_links.SourceCount() && !exists; ++i)
            exists = m_links.SourceRoot(i)->ResultSet()->GetName() == name;
        if (!exists) return true;
        if (Prompter().MessageDlg(Text("TfrmDatapump.SourceWithNameExists"), mtError, mbRetry | mbCancel, this) != mrRetry)
            return false;
    }
}

void TfrmDatapump::aSourceCustomSQLExecute() {
    if (!m_src.Connection || !m_src.Schema) return;
    auto editor = std::make_unique<TfrmEditSQLSimple>(this, m_src.Connection.get(), m_src.Schema.get());
    editor->AfterConstruction();
    if (Prompter().ExecDialog(*editor) != mrOk) return;
    // The text is copied out before the editor is freed, and the name is asked only after that.
    // Cancelling either dialog adds no source.
    const QString sql = editor->GetCurrentSQL();
    editor.reset();
    QString name;
    if (!AskSourceName(name)) return;
    std::unique_ptr<TDPSQLResultset> item;
    try {
        item = std::make_unique<TDPSQLResultset>(m_src.Connection.get());
    } catch (const std::exception& e) {
        Prompter().MessageDlg(DPExceptionText(e), mtError, mbOK, this);
        return;
    }
    item->SetName(name);
    item->SetSQL(sql);
    // Hands the new source over to the model, which owns it from here on; item is empty
    // afterwards.
    m_links.AddSource(std::move(item));
    FillSourceTree();
    RefreshTrees();
}

void TfrmDatapump::miEditSQLClick() {
    int child = -1;
    TDPSourceRoot* root = SourceRootOf(m_src.tree->currentItem(), &child);
    // Null for a table, for a column and when no node is current, so the editor opens only for a
    // custom SQL source.
    auto* sql = root && child < 0 ? dynamic_cast<TDPSQLResultset*>(root->ResultSet()) : nullptr;
    if (!sql || !m_src.Connection) return;
    auto editor = std::make_unique<TfrmEditSQLSimple>(this, m_src.Connection.get(), m_src.Schema.get());
    editor->AfterConstruction();
    editor->SetCurrentSQL(sql->GetSQL());
    if (Prompter().ExecDialog(*editor) != mrOk) return;
    sql->SetSQL(editor->GetCurrentSQL());
}

void TfrmDatapump::miDeleteSQLClick() {
    int child = -1;
    TDPSourceRoot* root = SourceRootOf(m_src.tree->currentItem(), &child);
    auto* sql = root && child < 0 ? dynamic_cast<TDPSQLResultset*>(root->ResultSet()) : nullptr;
    if (!sql) return;
    QString text = Text("TfrmDatapump.ConfirmDeleteCustomSQL");
    // The name is inserted in one pass, so a %s inside the name itself stays as it is.
    text.replace(QStringLiteral("%s"), sql->GetName());
    if (Prompter().MessageDlg(text, mtConfirmation, mbYesNoCancel, this) != mrYes) return;
    // The source tree must be refilled right after this: RefreshTrees follows each source node to
    // its root, and the removed source's node still points to the old one.
    m_links.RemoveSource(root);
    FillSourceTree();
    RefreshTrees();
}

// Moves the current table, or the table of the current column, in the model's order. With five
// tables and the current one at 2, the codes -2, -1, 1 and 2 lead to 0, 1, 3 and 4.
void TfrmDatapump::MoveTable(int how) {
    QTreeWidgetItem* node = m_dest.tree->currentItem();
    if (!node) return;
    if (node->parent()) node = node->parent();
    const int from = m_links.IndexOfDest(DestRootOf(node));
    if (from < 0) return;
    int to = from;
    switch (how) {
    case -2: to = 0; break;
    case -1: to = from - 1; break;
    case 1: to = from + 1; break;
    case 2: to = m_links.DestCount() - 1; break;
    }
    // Moving beyond either end, or to the same place, does nothing; the shortcuts can therefore be
    // repeated at the ends.
    if (to < 0 || to >= m_links.DestCount() || to == from) return;
    // The model is changed first; RefreshTrees then puts the nodes in its order and keeps the
    // expanded ones open.
    m_links.MoveDest(from, to);
    RefreshTrees();
    m_dest.tree->setCurrentItem(node);
    m_dest.tree->scrollToItem(node);
    // Called directly, because RefreshTrees blocks the tree's signals and the current node may be
    // the same as before, so no change of it is reported although its position differs.
    UpdateMoveActions();
}

void TfrmDatapump::UpdateMoveActions() {
    QTreeWidgetItem* node = m_dest.tree->currentItem();
    bool prev = false, next = false;
    // Without a current node, or while data is transferred, all four actions go off. Of three
    // tables, the first can only go down and the last only up.
    if (node && !m_transferring) {
        QTreeWidgetItem* parent = node->parent();
        const int index = parent ? parent->indexOfChild(node) : m_dest.tree->indexOfTopLevelItem(node);
        const int count = parent ? parent->childCount() : m_dest.tree->topLevelItemCount();
        prev = index > 0;
        next = index >= 0 && index < count - 1;
    }
    aMoveTableUp->setEnabled(prev);
    aMoveTableTop->setEnabled(prev);
    aMoveTableDown->setEnabled(next);
    aMoveTableBottom->setEnabled(next);
}

void TfrmDatapump::SourceContextMenu(const QPoint& pos) {
    QTreeWidgetItem* node = m_src.tree->itemAt(pos);
    int child = -1;
    TDPSourceRoot* root = SourceRootOf(node, &child);
    // A click beside the nodes gives no root, and columns have no menu on this side.
    if (!root || child >= 0) return;
    // The menu's handlers work on the current node, so the one under the pointer is made current
    // before the menu opens.
    m_src.tree->setCurrentItem(node);
    QMenu menu(this);
    if (dynamic_cast<TDPSQLResultset*>(root->ResultSet())) {
        menu.setObjectName(QStringLiteral("pmSourceSQL"));
        QAction* edit = menu.addAction(QStringLiteral("Edit SQL..."), this, [this] { miEditSQLClick(); });
        menu.setDefaultAction(edit);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Delete"), this, [this] { miDeleteSQLClick(); });
    } else {
        menu.setObjectName(QStringLiteral("pmSource"));
        menu.addAction(QStringLiteral("Order By Clause"), this, [this] { miSourceOrderByClick(false); });
        menu.addAction(QStringLiteral("Clear Order By Clause"), this, [this] { miSourceOrderByClick(true); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("Where Clause"), this, [this] { miSourceWhereClick(false); });
        menu.addAction(QStringLiteral("Clear Where Clause"), this, [this] { miSourceWhereClick(true); });
    }
    // exec returns only when the menu is closed, so the menu can live on the stack. The position
    // is relative to the viewport, and is turned into one on the screen.
    menu.exec(m_src.tree->viewport()->mapToGlobal(pos));
}

void TfrmDatapump::DestContextMenu(const QPoint& pos) {
    QTreeWidgetItem* node = m_dest.tree->itemAt(pos);
    int child = -1;
    TDPDestRoot* root = DestRootOf(node, &child);
    if (!root) return;
    m_dest.tree->setCurrentItem(node);
    QMenu menu(this);
    // A table's menu clears links or constants of the whole table, a column's only its own.
    if (child < 0) {
        menu.setObjectName(QStringLiteral("pmDestTable"));
        menu.addAction(QStringLiteral("Clear Table Mapping"), this, [this] { miDestClearTableMappingClick(); });
        menu.addAction(QStringLiteral("Clear Column Constant Expressions"), this, [this] { miClearTableConstsClick(); });
    } else {
        menu.setObjectName(QStringLiteral("pmDestColumn"));
        menu.addAction(QStringLiteral("Clear Mapping or Constant Expression"), this, [this] { miDestClearColumnClick(); });
        menu.addAction(QStringLiteral("Use Constant Expression"), this, [this] { miDestSetColumnConstClick(); });
    }
    menu.exec(m_dest.tree->viewport()->mapToGlobal(pos));
}

// Makes one side's tree and connects its handlers. Opening a node makes its children first, then
// adds icons to those that were made while it was closed.
QTreeWidget* TfrmDatapump::MakeTree(bool source) {
    QTreeWidget* tree = source ? static_cast<QTreeWidget*>(new TSourceTree) : new TDestTree(this);
    tree->setObjectName(source ? QStringLiteral("tvSource") : QStringLiteral("tvDestination"));
    SetupTree(tree);
    if (source) {
        connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
            // Opening a custom source runs its query, which can fail. The error is caught here and
            // shown, since an exception must not pass through Qt's signal handling.
            try {
                ExpandSource(node);
                ShowChildIcons(node, true);
            } catch (const std::exception& e) {
                Prompter().MessageDlg(DPExceptionText(e), mtError, mbOK, this);
            }
        });
        connect(tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& p) { SourceContextMenu(p); });
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) {
            int child = -1;
            TDPSourceRoot* root = SourceRootOf(node, &child);
            // Only a custom source opens the editor. miEditSQLClick takes the current node, which
            // the double click has just set.
            if (root && child < 0 && dynamic_cast<TDPSQLResultset*>(root->ResultSet())) miEditSQLClick();
        });
    } else {
        connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
            ExpandDest(node);
            ShowChildIcons(node, false);
        });
        connect(tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& p) { DestContextMenu(p); });
        // The move actions depend on where the current node stands, so they are set anew each time
        // another node becomes current.
        connect(tree, &QTreeWidget::currentItemChanged, this, [this] { UpdateMoveActions(); });
    }
    return tree;
}
