/*
 * Presents the result of a schema compare, lets the user choose an action per object, and turns
 * the choices into a script. The row model m_rows supplies the filtered rows, FillTree draws them,
 * and a change of the current row leads through FocusChanged to the matching detail page. Tree
 * items carry plain addresses of the compare states, which are shared with the row model and the
 * script collector, so the lists must be emptied before the states are freed. The window also owns
 * the destination session and connection, and the source's too unless told to keep them.
 */
#include "fSchemaCompareResult.h"

#include <algorithm>

#include <QtCore/QScopedValueRollback>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QActionGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "fDDLCompareFrame.h"
#include "fMessage.h"
#include "uDCPropStore.h"
#include "uExtractMetadata.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"
#include "uSchemaCompareConst.h"
#include "uSchemaCompareFactory.h"
#include "uKLR_DBEvents.h"
#include "uSchemaCompareScriptCollector.h"

namespace {

// Indexed by the numeric value of TCompareAction, so the order must follow that enumeration. The
// menu loops run over the same eight values.
const char* const ACTION_ITEM_TEXT[8] = {
    "Do Nothing", "Create in Source", "Create in Destination", "Drop in Source", "Drop in Destination",
    "Modify in Source", "Modify in Destination", "Merge with Destination",
};

QIcon MainImage(int index) {
    TImageList* images = KLR_StdImgList();
    // A negative index, a missing list or an index past its end gives an empty icon, which leaves
    // the cell without a picture.
    if (index < 0 || !images || index >= images->Count()) return QIcon();
    return images->Icon(index);
}

QColor ColourOf(TCompareRowColour colour) {
    switch (colour) {
    case TCompareRowColour::Green: return QColor(0x00, 0x80, 0x00);
    case TCompareRowColour::Maroon: return QColor(0x80, 0x00, 0x00);
    case TCompareRowColour::Normal: break;
    }
    // An invalid colour stands for no colour of its own; ApplyLook turns it into an empty brush
    // value.
    return QColor();
}

void ApplyLook(QTreeWidgetItem* item, int column, TCompareRowLook look) {
    const QColor c = ColourOf(look.Colour);
    // The empty value matters on repainting: it removes a brush set earlier, so the text returns
    // to the palette's colour instead of staying green or maroon.
    item->setData(column, Qt::ForegroundRole, c.isValid() ? QVariant(QBrush(c)) : QVariant());
    QFont f = item->font(column);
    f.setBold(look.Bold);
    item->setFont(column, f);
}

QTreeWidget* NewList(QWidget* parent, const char* name, const QStringList& headers) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Lets Qt measure one row and use its height for the whole list, which requires that rows do
    // not differ in height.
    list->setUniformRowHeights(true);
    return list;
}

QFrame* NewPanel(QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    // Callers add their widgets through layout(), so a panel must have its layout from the start.
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return frame;
}

TfrmDDLCompareFrame* NewDDLView(QFrame* parent) {
    auto* view = KLR_CreateForm<TfrmDDLCompareFrame>(parent);
    parent->layout()->addWidget(view);
    // both sides get the same width
    view->Splitter12->setStretchFactor(0, 1);
    view->Splitter12->setStretchFactor(1, 1);
    return view;
}

// Either object may be null, because a state can lack one of its two sides.
void ShowDDL(TfrmDDLCompareFrame* view, IKLR_BaseInterface* source, IKLR_BaseInterface* dest, TMetadataExtractOptions options) {
    view->CompareAndShow(CompareDDLOf(source, options), CompareDDLOf(dest, options));
}

}  // namespace

void CompareFillMessages(QTreeWidget* list, const TCompareMessages& messages) {
    list->clear();
    // The list passed as parent takes ownership of each item, and the next clear() deletes them.
    for (int i = 0; i < messages.Count(); ++i) new QTreeWidgetItem(list, QStringList{messages.Strings(i)});
}

namespace {

// A side of the compare as its connection names it: the server and the database's file name (a
// connect string without its passwords)
QString CompareSideName(IKLR_DatabaseSession* session) {
    TKLR_Connection* connection = session ? session->GetConnection() : nullptr;
    if (!connection) return QStringLiteral("?");
    QString database = KLR_StripConnectionStringPasswords(connection->GetDatabaseName());
    // Both separators are searched because the server may run on another platform than the client.
    // For "/data/shop.fdb" the last one is at 5 and "shop.fdb" remains, shown as "srv:shop.fdb" on
    // server "srv". With neither found the result is -1 and the name stays whole.
    const qsizetype slash = std::max(database.lastIndexOf(QLatin1Char('/')), database.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0) database = database.mid(slash + 1);
    const QString server = KLR_StripConnectionStringPasswords(connection->GetServerName());
    return server.isEmpty() ? database : server + QLatin1Char(':') + database;
}

}  // namespace

// Takes over the destination session and its connection, and the source's unless
// keepSourceConnection is set. The connections are remembered as plain pointers at once, because
// ReleaseOwned lets go of the sessions first and could not ask them afterwards.
TfrmSchemaCompareResult::TfrmSchemaCompareResult(QWidget* owner, IKLR_DatabaseSession* sourceSession,
                                                 IKLR_DatabaseSession* destSession, TCompareOptions options,
                                                 const TCompareStateList& states, bool keepSourceConnection)
    : TfrmIBSForm(owner),
      m_sourceSession(sourceSession),
      m_destSession(destSession),
      m_sourceConnection(sourceSession ? sourceSession->GetConnection() : nullptr),
      m_destConnection(destSession ? destSession->GetConnection() : nullptr),
      m_options(options),
      m_states(states),
      m_rows(states, sourceSession ? sourceSession->GetDefaultSchema() : nullptr,
             destSession ? destSession->GetDefaultSchema() : nullptr),
      m_keepSourceConnection(keepSourceConnection) {
    setObjectName(QStringLiteral("frmSchemaCompareResult"));
    setWindowTitle(QStringLiteral("Schema Compare Results"));
    // C++ does not run the destructor of an object whose constructor raised, so the release has to
    // be called by hand here.
    try {
        BuildControls();
        for (size_t i = 0; i < COMPARE_KIND_FILTERS.size(); ++i) {
            const TCompareKindFilter& entry = COMPARE_KIND_FILTERS[i];
            // Which kinds can be filtered depends on the two schemas, and the menu items touched
            // here exist only after BuildControls.
            miHideKinds[i]->setVisible(CompareKindFilterVisible(entry, SourceSchema(), DestSchema()));
            miHideKinds[i]->setText(CompareKindFilterCaption(entry, SourceSchema()));
        }
        // Each name begins with the object name that a splitter receives while the controls are
        // built, so renaming a splitter means changing it here as well.
        DCPropStore()->AddProp(QStringLiteral("splResults.State"));
        DCPropStore()->AddProp(QStringLiteral("splColumns.State"));
        DCPropStore()->AddProp(QStringLiteral("splTriggers.State"));
        FillTree();
        stkDetails->setCurrentWidget(pnlCompareDetailsNoObjectSelect);
    } catch (...) {
        // what was handed over is the window's from the call on, also when it cannot be made
        ReleaseOwned();
        throw;
    }
}

TfrmSchemaCompareResult* TfrmSchemaCompareResult::Open(QWidget* owner, IKLR_DatabaseSession* sourceSession,
                                                       IKLR_DatabaseSession* destSession, TCompareOptions options,
                                                       const TCompareStateList& states, bool keepSourceConnection) {
    auto* window = KLR_CreateForm<TfrmSchemaCompareResult>(nullptr, sourceSession, destSession, options, states,
                                                           keepSourceConnection);
    // the navigator owns it: it is closed before the navigator lets go of its session
    if (owner && owner->metaObject()->indexOfMethod("InsertOwnedWindow(QWidget*)") >= 0)
        QMetaObject::invokeMethod(owner, "InsertOwnedWindow", Qt::DirectConnection, Q_ARG(QWidget*, window));
    // Closing deletes the window and thereby releases its sessions and connections, so a caller
    // should hold it by QPointer and not by a plain pointer.
    window->setAttribute(Qt::WA_DeleteOnClose);
    KLR_ShowAsMDIChild(window);
    return window;
}

// Empties the lists while the states still exist, since their items hold addresses of them.
// Signals of the main list are blocked so that clearing it does not start FocusChanged in a window
// that is going away.
TfrmSchemaCompareResult::~TfrmSchemaCompareResult() {
    TScreenWaitScope wait;
    {
        QSignalBlocker block(tvCompareResults);
        tvCompareResults->setUpdatesEnabled(false);
        tvCompareResults->clear();
        for (const TSubTab& tab : m_subTabs) {
            tab.Src->clear();
            tab.Dest->clear();
        }
    }
    ReleaseOwned();
}

// Works from the dependent things to what they rest on: filters, compare states, sessions, then
// connections. Changing this order would leave states or sessions referring to something already
// freed.
void TfrmSchemaCompareResult::ReleaseOwned() {
    m_rows.ClearFilters();
    FreeCompareResults(m_states);
    if (m_destSession) {
        m_destSession->DeleteSession();
        m_destSession = nullptr;
    }
    if (m_sourceSession) {
        // When the caller keeps the source, its session is not deleted; the window merely gives up
        // its own counted reference.
        if (!m_keepSourceConnection) m_sourceSession->DeleteSession();
        m_sourceSession = nullptr;
    }
    auto freeConnection = [](TKLR_Connection*& c) {
        if (!c) return;
        try {
            if (c->GetConnected()) c->Disconnect();
        } catch (const std::exception&) {
            // a connection that cannot say goodbye is freed all the same
        }
        delete c;
        c = nullptr;
    };
    // one connection may serve both sides; it is freed once, and never when the caller keeps it
    const bool shared = m_destConnection == m_sourceConnection;
    if (!(shared && m_keepSourceConnection)) freeConnection(m_destConnection);
    if (shared) m_sourceConnection = nullptr;
    if (!m_keepSourceConnection) freeConnection(m_sourceConnection);
}

void TfrmSchemaCompareResult::FormCreate() {
    TfrmIBSForm::FormCreate();
    // named by both sides after the language's caption: two result windows tell themselves apart
    setWindowTitle(QStringLiteral("%1: %2 - %3").arg(windowTitle(), CompareSideName(m_sourceSession.get()), CompareSideName(m_destSession.get())));
    pcTableResult->setCurrentWidget(tsMessages);
}

// Null when there is no source session, which is also the case once ReleaseOwned has run;
// DestSchema behaves alike.
IKLR_Schema* TfrmSchemaCompareResult::SourceSchema() const {
    return m_sourceSession ? m_sourceSession->GetDefaultSchema() : nullptr;
}
IKLR_Schema* TfrmSchemaCompareResult::DestSchema() const {
    return m_destSession ? m_destSession->GetDefaultSchema() : nullptr;
}

// Creates the controls in the order in which they appear, as splitters number their children by
// creation. The stretch factors at the end rely on the result list being child 0 and the detail
// panel child 1.
void TfrmSchemaCompareResult::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbResults"));
    layout->addWidget(toolbar);

    mnuFilter = new QMenu(QStringLiteral("Filter Report"), this);
    mnuFilter->setObjectName(QStringLiteral("mnuFilter"));
    for (size_t i = 0; i < COMPARE_KIND_FILTERS.size(); ++i) {
        miHideKinds[i] = mnuFilter->addAction(QString::fromUtf8(COMPARE_KIND_FILTERS[i].Caption));
        miHideKinds[i]->setCheckable(true);
        // Connected to triggered and not to toggled: triggered fires on a user's click but not on
        // setChecked, so ClearFilters can reset the items without refilling the tree for each one.
        connect(miHideKinds[i], &QAction::triggered, this, [this, i](bool checked) {
            m_rows.SetKindHidden(COMPARE_KIND_FILTERS[i].Kind, checked);
            DoNewFilter();
        });
    }
    mnuFilter->addSeparator();
    auto addFlag = [this](const char* name, const char* text) {
        QAction* a = mnuFilter->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this] { FilterClicked(); });
        return a;
    };
    miHideIdentical = addFlag("miHideIdentical", "Hide Identical Items");
    miHideBoth = addFlag("miHideBoth", "Hide \"available in both\" Items");
    miHideSourceOnly = addFlag("miHideSourceOnly", "Hide \"source only\" Items");
    miHideDestOnly = addFlag("miHideDestOnly", "Hide \"destination only\" Items");
    mnuFilter->addSeparator();
    miClearFilters = mnuFilter->addAction(QStringLiteral("Clear All Filters"));
    miClearFilters->setObjectName(QStringLiteral("miClearFilters"));
    connect(miClearFilters, &QAction::triggered, this, [this] { ClearFilters(); });
    btnFilter = new QToolButton(toolbar);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    btnFilter->setText(QStringLiteral("Filter Report"));
    btnFilter->setMenu(mnuFilter);
    btnFilter->setPopupMode(QToolButton::InstantPopup);
    toolbar->addWidget(btnFilter);

    aRun = new QAction(QStringLiteral("Collect Script for Current Objects"), this);
    aRun->setObjectName(QStringLiteral("aRun"));
    aRunUnfiltered = new QAction(QStringLiteral("Collect Script for All Objects"), this);
    aRunUnfiltered->setObjectName(QStringLiteral("aRunUnfiltered"));
    connect(aRun, &QAction::triggered, this, [this] { CreateScript(true); });
    connect(aRunUnfiltered, &QAction::triggered, this, [this] { CreateScript(false); });
    auto* runMenu = new QMenu(this);
    runMenu->addAction(aRun);
    runMenu->addAction(aRunUnfiltered);
    btnRun = new QToolButton(toolbar);
    btnRun->setObjectName(QStringLiteral("btnRun"));
    // Pressing the button itself runs the filtered script; the arrow beside it opens the menu with
    // both variants.
    btnRun->setDefaultAction(aRun);
    btnRun->setMenu(runMenu);
    btnRun->setPopupMode(QToolButton::MenuButtonPopup);
    btnRun->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->addWidget(btnRun);

    splResults = new QSplitter(Qt::Vertical, this);
    splResults->setObjectName(QStringLiteral("splResults"));
    layout->addWidget(splResults, 1);
    tvCompareResults = NewList(splResults, "tvCompareResults", {QString(), QStringLiteral("Object"), QStringLiteral("Action")});
    tvCompareResults->setContextMenuPolicy(Qt::CustomContextMenu);
    tvCompareResults->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tvCompareResults->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    tvCompareResults->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    tvCompareResults->header()->setStretchLastSection(false);
    connect(tvCompareResults, &QTreeWidget::currentItemChanged, this, [this] { FocusChanged(); });

    pmAction = new QMenu(this);
    pmAction->setObjectName(QStringLiteral("pmAction"));
    // An action group is exclusive by default, so checking one action unchecks the one before it.
    auto* group = new QActionGroup(pmAction);
    for (int a = 0; a < 8; ++a) {
        miActions[size_t(a)] = pmAction->addAction(QString::fromUtf8(ACTION_ITEM_TEXT[a]));
        miActions[size_t(a)]->setCheckable(true);
        // Visibility is fixed here per action; whether an action is enabled depends on the row and
        // is decided in PreparePopup.
        miActions[size_t(a)]->setVisible(CompareActionVisible(TCompareAction(a)));
        group->addAction(miActions[size_t(a)]);
        connect(miActions[size_t(a)], &QAction::triggered, this, [this, a] { ActionChosen(TCompareAction(a)); });
    }
    connect(tvCompareResults, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* item = tvCompareResults->itemAt(pos)) {
            // The clicked row becomes current first, because PreparePopup and ActionChosen both
            // work on the current row. This also brings up its details through currentItemChanged.
            tvCompareResults->setCurrentItem(item);
            PreparePopup();
            pmAction->popup(tvCompareResults->viewport()->mapToGlobal(pos));
        }
    });

    pnlCompareDetails = NewPanel(splResults, "pnlCompareDetails");
    stkDetails = new QStackedWidget(pnlCompareDetails);
    pnlCompareDetails->layout()->addWidget(stkDetails);
    pnlCompareDetailsNoObjectSelect = NewPanel(stkDetails, "pnlCompareDetailsNoObjectSelect");
    auto* none = new QLabel(QStringLiteral("No object selected"), pnlCompareDetailsNoObjectSelect);
    none->setAlignment(Qt::AlignCenter);
    pnlCompareDetailsNoObjectSelect->layout()->addWidget(none);
    stkDetails->addWidget(pnlCompareDetailsNoObjectSelect);

    pnlResultsDetailsSimpleObject = NewPanel(stkDetails, "pnlResultsDetailsSimpleObject");
    lblResultsSimpleObjectHeader = new QLabel(pnlResultsDetailsSimpleObject);
    lblResultsSimpleObjectHeader->setObjectName(QStringLiteral("lblResultsSimpleObjectHeader"));
    pnlResultsDetailsSimpleObject->layout()->addWidget(lblResultsSimpleObjectHeader);
    auto* simpleSplit = new QSplitter(Qt::Vertical, pnlResultsDetailsSimpleObject);
    pnlResultsDetailsSimpleObject->layout()->addWidget(simpleSplit);
    lvResultsSimpleObject = NewList(simpleSplit, "lvResultsSimpleObject", {QStringLiteral("Message")});
    lvResultsSimpleObject->setHeaderHidden(true);
    pnlSimpleObjectDDL = NewPanel(simpleSplit, "pnlSimpleObjectDDL");
    SimpleObjectDDL = NewDDLView(pnlSimpleObjectDDL);
    simpleSplit->setStretchFactor(1, 1);
    stkDetails->addWidget(pnlResultsDetailsSimpleObject);

    pnlResultsDetailsTable = NewPanel(stkDetails, "pnlResultsDetailsTable");
    llResultsRelationHeader = new QLabel(pnlResultsDetailsTable);
    llResultsRelationHeader->setObjectName(QStringLiteral("llResultsRelationHeader"));
    pnlResultsDetailsTable->layout()->addWidget(llResultsRelationHeader);
    pcTableResult = new QTabWidget(pnlResultsDetailsTable);
    pcTableResult->setObjectName(QStringLiteral("pcTableResult"));
    pnlResultsDetailsTable->layout()->addWidget(pcTableResult);
    tsMessages = NewPanel(pcTableResult, "tsMessages");
    lvRelationMessages = NewList(tsMessages, "lvRelationMessages", {QStringLiteral("Message")});
    lvRelationMessages->setHeaderHidden(true);
    tsMessages->layout()->addWidget(lvRelationMessages);
    pcTableResult->addTab(tsMessages, QStringLiteral("Messages"));
    auto* tableDDLPanel = NewPanel(pcTableResult, "tsTableDDL");
    tsTableDDL = tableDDLPanel;
    TableDDL = NewDDLView(tableDDLPanel);
    pcTableResult->addTab(tsTableDDL, QStringLiteral("DDL"));
    // BuildSubTab returns the page and fills the list members through its reference parameters. A
    // null panel argument means no DDL view, as for columns; a null splitter argument means the
    // splitter is not kept in a member.
    tsColumns = BuildSubTab(TCompareSubList::Columns, {QStringLiteral("Column"), QStringLiteral("Datatype"), QStringLiteral("NULL")},
                            lvColumnsSrc, lvColumnsDest, lvColumnMessages, nullptr, &splColumns);
    pcTableResult->addTab(tsColumns, QStringLiteral("Columns"));
    tsIndices = BuildSubTab(TCompareSubList::Indices, {QStringLiteral("Index"), QStringLiteral("Details")}, lvIndicesSrc,
                            lvIndicesDest, lvIndexMessages, &pnlIndexDDL, nullptr);
    pcTableResult->addTab(tsIndices, QStringLiteral("Indices"));
    tsTriggers = BuildSubTab(TCompareSubList::Triggers, {QStringLiteral("Trigger"), QStringLiteral("Details")}, lvTriggersSrc,
                             lvTriggersDest, lvTriggerMessages, &pnlTriggerDDL, &splTriggers);
    pcTableResult->addTab(tsTriggers, QStringLiteral("Triggers"));
    tsConstraints = BuildSubTab(TCompareSubList::Constraints, {QStringLiteral("Constraint"), QStringLiteral("Columns")},
                                lvConstraintsSrc, lvConstraintsDest, lvConstraintMessages, &pnlConstraintDDL, nullptr);
    pcTableResult->addTab(tsConstraints, QStringLiteral("Constraints"));
    stkDetails->addWidget(pnlResultsDetailsTable);
    splResults->setStretchFactor(0, 2);
    splResults->setStretchFactor(1, 3);
    // 280 to 420 is the same 2 to 3 ratio as the stretch factors, so resizing the window roughly
    // keeps the initial proportions.
    splResults->setSizes({280, 420});
    resize(900, 700);
}

// Builds one detail tab: source and destination lists side by side, a message list below them and,
// on request, a DDL view at the bottom. The tab is recorded in m_subTabs, which the fill and
// selection code goes through.
QWidget* TfrmSchemaCompareResult::BuildSubTab(TCompareSubList list, const QStringList& headers, QTreeWidget*& src,
                                              QTreeWidget*& dest, QTreeWidget*& messages, QFrame** ddlPanel,
                                              QSplitter** splitter) {
    // Rows follow the numeric order of TCompareSubList, as do the splitter names below; a new list
    // kind needs an entry in both.
    static const char* const names[4][5] = {
        {"tsColumns", "lvColumnsSrc", "lvColumnsDest", "lvColumnMessages", ""},
        {"tsIndices", "lvIndicesSrc", "lvIndicesDest", "lvIndexMessages", "pnlIndexDDL"},
        {"tsTriggers", "lvTriggersSrc", "lvTriggersDest", "lvTriggerMessages", "pnlTriggerDDL"},
        {"tsConstraints", "lvConstraintsSrc", "lvConstraintsDest", "lvConstraintMessages", "pnlConstraintDDL"},
    };
    const auto* n = names[int(list)];
    QFrame* tab = NewPanel(pcTableResult, n[0]);
    auto* split = new QSplitter(Qt::Vertical, tab);
    tab->layout()->addWidget(split);
    static const char* const splitNames[4] = {"splColumns", "splIndices", "splTriggers", "splConstraints"};
    split->setObjectName(QLatin1String(splitNames[int(list)]));
    if (splitter) *splitter = split;
    auto* pair = new QSplitter(Qt::Horizontal, split);
    src = NewList(pair, n[1], headers);
    dest = NewList(pair, n[2], headers);
    messages = NewList(split, n[3], {QStringLiteral("Message")});
    messages->setHeaderHidden(true);
    TfrmDDLCompareFrame* ddl = nullptr;
    if (ddlPanel) {
        *ddlPanel = NewPanel(split, n[4]);
        ddl = NewDDLView(*ddlPanel);
        // Child 0 is the pair of lists, 1 the messages and 2 the DDL panel, which therefore takes
        // the extra height.
        split->setStretchFactor(2, 1);
    }
    switch (list) {
    case TCompareSubList::Indices: IndexDDL = ddl; break;
    case TCompareSubList::Triggers: TriggerDDL = ddl; break;
    case TCompareSubList::Constraints: ConstraintDDL = ddl; break;
    case TCompareSubList::Columns: break;
    }
    m_subTabs.push_back({list, src, dest, messages, ddl});
    // The handlers capture the position and not a reference, because a later push_back may move
    // the vector's elements and leave a reference dangling.
    const size_t at = m_subTabs.size() - 1;
    for (QTreeWidget* l : {src, dest})
        connect(l, &QTreeWidget::currentItemChanged, this, [this, at, l] { SubRowChanged(m_subTabs[at], l); });
    return tab;
}

// Rebuilds the whole tree from the rows that pass the filters. Signals are blocked, so
// FocusChanged does not run on the way; a caller that wants a current row and its details must set
// them afterwards, as DoNewFilter does.
void TfrmSchemaCompareResult::FillTree() {
    tvCompareResults->setUpdatesEnabled(false);
    {
        QSignalBlocker block(tvCompareResults);
        tvCompareResults->clear();
        QList<QTreeWidgetItem*> items;
        for (int row = 0; row < m_rows.Count(); ++row) {
            auto* item = new QTreeWidgetItem;
            TCompareObjectState* state = m_rows.State(row);
            // The item stores the state's address as a number and does not own it. It stays usable
            // until ReleaseOwned frees the states.
            item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(quintptr(state)));
            item->setIcon(0, MainImage(CompareStateImage(state->CompareState)));
            item->setText(1, m_rows.ObjectText(row));
            item->setIcon(1, MainImage(m_rows.ObjectImage(row)));
            item->setText(2, m_rows.ActionText(row));
            PaintRow(item, state);
            items << item;
        }
        // Added in one go while updates are off, which spares a layout and repaint per row.
        tvCompareResults->addTopLevelItems(items);
    }
    tvCompareResults->setUpdatesEnabled(true);
}

void TfrmSchemaCompareResult::PaintRow(QTreeWidgetItem* item, TCompareObjectState* state) {
    const TCompareRowLook look = CompareStateLook(state->CompareState);
    ApplyLook(item, 0, look);
    ApplyLook(item, 1, look);
    // The first two columns follow the compare state alone; the action column also depends on the
    // chosen action, so it must be repainted when that changes.
    ApplyLook(item, 2, CompareActionLook(state->CompareState, state->Action));
}

// Reads the address back from the current row; null when no row is current, which callers have to
// check.
TCompareObjectState* TfrmSchemaCompareResult::FocusedState() const {
    QTreeWidgetItem* item = tvCompareResults->currentItem();
    return item ? reinterpret_cast<TCompareObjectState*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void TfrmSchemaCompareResult::FocusChanged() {
    // The empty page comes first, so it is what remains when no row is current or the object's
    // type is not supported.
    stkDetails->setCurrentWidget(pnlCompareDetailsNoObjectSelect);
    if (TCompareObjectState* state = FocusedState()) {
        try {
            ShowDetails(state);
        } catch (const std::exception& e) {
            // Errors are shown here and go no further, because this runs from a signal and
            // exceptions must not pass through Qt's event handling.
            TfrmMessage::Execute(e);
        }
    }
}

// Prepares the menu for the current row: old check marks are removed, disallowed actions are
// disabled, and the state's present action is checked. That mark is set even if the action is not
// among the allowed ones.
void TfrmSchemaCompareResult::PreparePopup() {
    TCompareObjectState* state = FocusedState();
    const TCompareActions allowed = CompareAllowedActions(state);
    for (int a = 0; a < 8; ++a) {
        miActions[size_t(a)]->setChecked(false);
        miActions[size_t(a)]->setEnabled(allowed.Contains(TCompareAction(a)));
    }
    if (state) miActions[size_t(state->Action)]->setChecked(true);
}

void TfrmSchemaCompareResult::ActionChosen(TCompareAction action) {
    QTreeWidgetItem* item = tvCompareResults->currentItem();
    TCompareObjectState* state = FocusedState();
    if (!item || !state) return;
    // The choice is stored in the state and not just in the row, so it survives a refill of the
    // tree. It has to come before PaintRow, which reads it to pick the look of the action column.
    state->Action = action;
    item->setText(2, CompareActionText(action));
    PaintRow(item, state);
}

void TfrmSchemaCompareResult::FilterClicked() {
    // Starts from the filters in force and changes four flags, so whatever else they contain is
    // kept.
    TCompareFilters filters = m_rows.Filters();
    filters.HideIdentical = miHideIdentical->isChecked();
    filters.HideAvailableInBoth = miHideBoth->isChecked();
    filters.HideSourceOnly = miHideSourceOnly->isChecked();
    filters.HideDestOnly = miHideDestOnly->isChecked();
    m_rows.SetFilters(filters);
    DoNewFilter();
}

void TfrmSchemaCompareResult::DoNewFilter() {
    FillTree();
    // Making the first row current fires currentItemChanged, which shows its details. An empty
    // tree fires nothing, so FocusChanged is called directly to replace the old details with the
    // empty page.
    if (QTreeWidgetItem* first = tvCompareResults->topLevelItem(0)) {
        tvCompareResults->setCurrentItem(first);
        first->setSelected(true);
    } else {
        FocusChanged();
    }
}

void TfrmSchemaCompareResult::ClearFilters() {
    // setChecked does not fire triggered, so no filter handler runs here; the model is cleared and
    // the tree refilled once, below.
    for (QAction* a : miHideKinds) a->setChecked(false);
    for (QAction* a : {miHideIdentical, miHideBoth, miHideSourceOnly, miHideDestOnly}) a->setChecked(false);
    m_rows.ClearFilters();
    DoNewFilter();
}

// Collects the script for the rows that pass the filters, or for all rows, into an editor of the
// destination's schema type. Errors end here in a message, so the window stays open and the user
// can try again.
void TfrmSchemaCompareResult::CreateScript(bool filtered) {
    TScreenWaitScope wait;
    IKLR_Schema* source = SourceSchema();
    IKLR_Schema* dest = DestSchema();
    // Stays null until an editor has been obtained. The outer handler uses this to tell whether
    // there is a script that needs the incomplete mark.
    KStringList* lines = nullptr;
    try {
        std::unique_ptr<TAbstractScriptCollector> collector =
            SchemaCompareFactory().GetScriptCollector(filtered ? m_rows.Filtered() : m_rows.All(), source, dest, m_options);
        try {
            // This is a function pointer that may be unset, so it is tested before the call; an
            // editor that gives no lines is treated the same way.
            if (!METADATA_GetScriptStringsForSchema) throw Exception(QStringLiteral("No script editor is available."));
            lines = METADATA_GetScriptStringsForSchema(dest->GetSchemaType());
            if (!lines) throw Exception(QStringLiteral("No script editor is available."));
            collector->CollectScripts(lines);
        } catch (...) {
            // The collector must be gone before the package that supplied it is removed, here as
            // on the successful path below.
            collector.reset();
            SchemaCompareFactory().RemovePackage(source, dest);
            throw;
        }
        collector.reset();
        SchemaCompareFactory().RemovePackage(source, dest);
    } catch (const std::exception& e) {
        // what was written so far stays in the editor, marked as a part only
        if (lines) {
            const Exception* ke = dynamic_cast<const Exception*>(&e);
            const QString reason = ke ? ke->Message() : QString::fromUtf8(e.what());
            lines->Add(QStringLiteral("/* The script is incomplete: %1 */").arg(CommentSafe(reason)));
        }
        TfrmMessage::Execute(e);
    }
}

void TfrmSchemaCompareResult::ShowDetails(TCompareObjectState* state) {
    // The source object decides the page if there is one, else the destination's. With neither,
    // otUnknown is looked up.
    IKLR_BaseInterface* o = state->SourceObject ? state->SourceObject.get() : state->DestObject.get();
    const TCompareDetailPane pane = CompareDetailPaneOf(o ? o->GetObjectType() : otUnknown);
    switch (pane) {
    case TCompareDetailPane::SimpleObject: ShowDetailsSimpleObject(state); return;
    case TCompareDetailPane::Table: ShowDetailsTable(state); return;
    case TCompareDetailPane::View: ShowDetailsView(state); return;
    case TCompareDetailPane::Unsupported: break;
    }
    throw Exception(QStringLiteral("Internal error: object type not supported in TfrmSchemaCompareResult.ShowDetails."));
}

void TfrmSchemaCompareResult::ShowDetailsSimpleObject(TCompareObjectState* state) {
    stkDetails->setCurrentWidget(pnlResultsDetailsSimpleObject);
    IKLR_BaseInterface* o = state->SourceObject ? state->SourceObject.get() : state->DestObject.get();
    IKLR_Schema* schema = SourceSchema();
    // The kind's name is taken from the source schema even when the object exists in the
    // destination alone; without a schema or an object it stays empty.
    const QString kindName = schema && o ? schema->ObjectTypeToString(o->GetObjectType(), false) : QString();
    lblResultsSimpleObjectHeader->setText(CompareDetailHeader(TCompareDetailPane::SimpleObject, state, kindName));
    CompareFillMessages(lvResultsSimpleObject, state->Messages);
    ShowDDL(SimpleObjectDDL, state->SourceObject.get(), state->DestObject.get(), {meoSetGenerator, meoScript});
}

void TfrmSchemaCompareResult::ShowDetailsTable(TCompareObjectState* state) { ShowRelation(state, TCompareDetailPane::Table); }
void TfrmSchemaCompareResult::ShowDetailsView(TCompareObjectState* state) { ShowRelation(state, TCompareDetailPane::View); }

// Serves tables and views on the same page. Views have no use for the index and constraint tabs,
// so those are hidden and, in the loop below, not filled.
void TfrmSchemaCompareResult::ShowRelation(TCompareObjectState* state, TCompareDetailPane pane) {
    const bool table = pane == TCompareDetailPane::Table;
    stkDetails->setCurrentWidget(pnlResultsDetailsTable);
    pcTableResult->setTabVisible(pcTableResult->indexOf(tsIndices), table);
    pcTableResult->setTabVisible(pcTableResult->indexOf(tsConstraints), table);
    llResultsRelationHeader->setText(CompareDetailHeader(pane, state, QString()));
    CompareFillMessages(lvRelationMessages, state->Messages);
    ShowDDL(TableDDL, state->SourceObject.get(), state->DestObject.get(), {meoScript, meoPrimaryKeyConstraint});
    for (const TSubTab& tab : m_subTabs) {
        // The hidden lists keep the rows of the table shown before; the next table refills them.
        if (!table && (tab.List == TCompareSubList::Indices || tab.List == TCompareSubList::Constraints)) continue;
        FillSubLists(tab, state);
    }
}

void TfrmSchemaCompareResult::FillSubLists(const TSubTab& tab, TCompareObjectState* state) {
    // Clearing and filling can change the current row and so call SubRowChanged; the flag makes
    // that return at once. The rollback restores its old value even if filling raises.
    QScopedValueRollback<bool> guard(m_syncingRows, true);
    tab.Src->clear();
    tab.Dest->clear();
    tab.Messages->clear();
    // Two empty lists blank the DDL view, which would otherwise still show the item selected for
    // the previous object.
    if (tab.DDL) tab.DDL->CompareAndShow(QStringList(), QStringList());
    for (TCompareObjectState* sub : CompareSubStates(tab.List, state)) {
        const TCompareRowLook look = CompareStateLook(sub->CompareState);
        // Each sub-state adds one row to both lists, even if it exists on one side only. Row n
        // therefore means the same item left and right, and SubRowChanged depends on that to find
        // the partner row.
        for (bool source : {true, false}) {
            const TCompareSubRow row = CompareSubRow(tab.List, sub, source);
            auto* item = new QTreeWidgetItem(source ? tab.Src : tab.Dest, row.Texts);
            item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(quintptr(sub)));
            item->setIcon(0, MainImage(row.Image));
            for (int c = 0; c < item->columnCount(); ++c) ApplyLook(item, c, look);
        }
    }
}

void TfrmSchemaCompareResult::SubRowChanged(const TSubTab& tab, QTreeWidget* list) {
    // Selecting the partner row below fires this handler for the other list; without the flag the
    // two lists would keep calling each other.
    if (m_syncingRows) return;
    QScopedValueRollback<bool> guard(m_syncingRows, true);
    QTreeWidgetItem* item = list->currentItem();
    // There is no current row after a list was cleared, and then nothing is to be synchronised.
    if (!item) return;
    QTreeWidget* other = list == tab.Src ? tab.Dest : tab.Src;
    const int row = list->indexOfTopLevelItem(item);
    if (QTreeWidgetItem* twin = other->topLevelItem(row)) {
        other->setCurrentItem(twin);
        other->scrollToItem(twin);
    }
    auto* sub = reinterpret_cast<TCompareObjectState*>(item->data(0, Qt::UserRole).value<quintptr>());
    if (!sub) return;
    CompareFillMessages(tab.Messages, sub->Messages);
    // The columns tab has no DDL view, so for a column the messages alone are refreshed.
    if (tab.DDL) ShowDDL(tab.DDL, sub->SourceObject.get(), sub->DestObject.get(), {meoScript});
}
