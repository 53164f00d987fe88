/*
 * Loads the session's objects, for each kind the default schema supports, into a list of available
 * ones and shows one kind at a time in two trees. The lists are the lasting state: the trees are
 * refilled from them when the kind changes, and Move updates lists and trees together.
 * m_currentType says which pair of lists the trees stand for, so the arrow buttons act on that
 * kind alone. Printing reads the chosen lists rather than the trees and so covers kinds that are
 * not on screen.
 */
#include "fPrintSelectObjects.h"

#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "fDatabaseNavigator.h"
#include "uGeneralGUI.h"
#include "uShellServices.h"
#include "fNavigator.h"
#include "fPrintOptionsFrame.h"
#include "uAlgemeen.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DBSession.h"
#include "uKLR_IInterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uModuleManager.h"
#include "uReport.h"

namespace {

// Item data slot in column 0 that holds the object behind a node, stored as an untyped pointer.
// AddNode writes it and Move reads it.
constexpr int kObjectRole = Qt::UserRole + 1;

// Gives an empty icon when there is no image list or the index is negative, so callers can pass an
// image lookup's result unchecked.
QIcon PrintSelectObjectsMainIcon(int index) {
    return ShellServices().Images && index >= 0 ? ShellServices().Images->Icon(index) : QIcon();
}

// The kinds in the order their lists are filled: type, button, whether the hint is the schema's
struct TKindRow {
    // The kind also serves as the index into the window's two arrays of lists.
    TKLR_ObjectType Type;
    // Pointer to member rather than to an action: one static table serves every window, and each
    // window resolves it with this->*row.Button.
    QAction* TfrmPrintSelectObjects::*Button;
    bool HintFromSchema;
};

// The one place that ties a kind to its button. The constructor fills lists and enables buttons
// from these rows, and TypeButton searches them, so a kind without a row keeps an empty list and
// gets no button.
const std::vector<TKindRow>& KindRows() {
    using W = TfrmPrintSelectObjects;
    static const std::vector<TKindRow> rows = {
        {otAlias, &W::btnAliasses, true},
        {otDomain, &W::btnDomains, true},
        {otTable, &W::btnTables, false},
        {otView, &W::btnViews, false},
        {otStoredProcedure, &W::btnProcedures, true},
        {otStoredFunction, &W::btnFunctions, true},
        {otStoredModule, &W::btnModules, true},
        {otTrigger, &W::btnTriggers, false},
        {otSequence, &W::btnSequences, true},
        {otException, &W::btnExceptions, false},
        {otExternalFunction, &W::btnExternalFunctions, true},
    };
    return rows;
}

}  // namespace

// Returns a reference to one static object, so assigning to a member of the result changes what
// later calls use across the program. The default entries do nothing but forward to the PRINT_
// routines.
TPrintCalls& PrintCalls() {
    static TPrintCalls calls{
        [](TKLR_Report* r, IKLR_Schema* s, IKLR_BaseInterface* o) { PRINT_Object(r, s, o); },
        [](TKLR_Report* r, IKLR_Schema* s, TKLR_InterfaceList* l) { PRINT_PrintList(r, s, l); },
        [](TKLR_Report* r, IKLR_Schema* s, TKLR_ObjectLists lists, const KStringList& options, TPrintMode mode) {
            PRINT_Selection(r, s, lists, options, mode);
        },
    };
    return calls;
}

TKLR_Report* MainReport() { return ShellServices().Report; }

// The order of the steps matters. BuildWindow has to come first because the options frame goes
// into pnlOptions and the loop enables the type buttons; the default schema is needed by the
// frame; the lists must exist before they are filled; and ShowObjectType comes last because it
// reads all of these.
TfrmPrintSelectObjects::TfrmPrintSelectObjects(TfrmNavigator* owner, IKLR_DatabaseSession* session,
                                               TKLR_AvailableDatabaseConnection* database)
    : TfrmIBSForm(nullptr), m_session(session) {
    setObjectName(QStringLiteral("frmPrintSelectObjects"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Without a session this stays null, and then options below is null too. The loop skips each
    // row in that case, which is why it can use session and m_defaultSchema without testing them
    // again.
    m_defaultSchema = session ? session->GetDefaultSchema() : nullptr;
    BuildWindow();
    if (owner) owner->InsertOwnedWindow(this);
    // 1.
    const QString entryName = database ? database->GetName() : QString();
    // The registered entry's name comes first, and the session's name stands in when that is
    // empty. An entry named Sales gives "Print Metadata [Sales]".
    setWindowTitle(QStringLiteral("Print Metadata") + QStringLiteral(" [") +
                   (entryName.isEmpty() && session ? session->GetName() : entryName) + QLatin1Char(']'));
    // 2.
    PrintOptionsFrame = KLR_CreateForm<TfrmPrintOptionsFrame>(pnlOptions, m_defaultSchema);
    // Relies on BuildWindow having given pnlOptions a layout; without one, layout() would be null
    // here.
    pnlOptions->layout()->addWidget(PrintOptionsFrame);
    // 3.
    for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
        // Lists are made for every kind, including those without a button or support, so
        // AvailableList and SelectedList return a usable, possibly empty list for each value below
        // KLR_OBJECT_TYPE_COUNT.
        m_available[size_t(t)] = std::make_unique<TKLR_InterfaceList>(TKLR_ObjectType(t));
        m_selected[size_t(t)] = std::make_unique<TKLR_InterfaceList>(TKLR_ObjectType(t));
    }
    // 4.
    IKLR_SchemaOptions* options = m_defaultSchema ? m_defaultSchema->GetSchemaOptions() : nullptr;
    for (const TKindRow& row : KindRows()) {
        // An unsupported kind keeps its empty list and the disabled button that BuildWindow made.
        if (!options || !options->SupportsObjectType(row.Type)) continue;
        IInterfaceList all = session->GetAllObjects(row.Type);
        // Everything starts out as available; the chosen lists are empty until the user moves
        // something.
        if (all) m_available[size_t(row.Type)]->AddAll(all.get(), false);
        QAction* button = this->*row.Button;
        button->setEnabled(true);
        if (row.HintFromSchema) {
            // The schema's own plural term replaces the tooltip. When it is empty, the caption set
            // as tooltip by BuildWindow remains.
            const QString hint = m_defaultSchema->ObjectTypeToString(row.Type, true);
            if (!hint.isEmpty()) button->setToolTip(hint);
        }
    }
    // 5.
    const bool domains = options && options->SupportsObjectType(otDomain);
    (domains ? btnDomains : btnTables)->setChecked(true);
    // Checking an action from code does not emit triggered, so the first kind has to be shown
    // explicitly. It is domains where the schema supports them, otherwise tables.
    ShowObjectType(domains ? otDomain : otTable);
}

// This body runs before the lists and m_session are released, while the trees are deleted later by
// the widget base class. Clearing them here means that no node still holds an object pointer once
// the session is let go.
TfrmPrintSelectObjects::~TfrmPrintSelectObjects() {
    lvLeft->clear();
    lvRight->clear();
}

// The window deletes itself on close, so a caller must not keep the returned pointer beyond that.
TfrmPrintSelectObjects* TfrmPrintSelectObjects::Create(TfrmNavigator* owner, IKLR_DatabaseSession* session,
                                                       TKLR_AvailableDatabaseConnection* database) {
    auto* window = KLR_CreateForm<TfrmPrintSelectObjects>(owner, session, database);
    KLR_ShowAsMDIChild(window);
    return window;
}

// Creates the controls and connections without touching session or schema. The type buttons come
// out disabled and the trees empty; the constructor does the rest.
void TfrmPrintSelectObjects::BuildWindow() {
    setMinimumWidth(627);
    resize(760, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbTypes = new QToolBar(this);
    tbTypes->setObjectName(QStringLiteral("tbTypes"));
    tbTypes->setMovable(false);
    tbTypes->setFloatable(false);
    tbTypes->setToolButtonStyle(Qt::ToolButtonTextOnly);
    agTypes = new QActionGroup(this);
    agTypes->setExclusive(true);
    // Each button carries its kind twice: as action data, and captured by value in the handler.
    // The exclusive group keeps at most one button checked. The handler hangs on triggered, so
    // only a user's click or an explicit trigger switches the kind, not setChecked.
    auto typeButton = [this](const char* name, const QString& caption, TKLR_ObjectType type) {
        QAction* a = tbTypes->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        a->setEnabled(false);
        a->setToolTip(caption);
        a->setData(int(type));
        agTypes->addAction(a);
        connect(a, &QAction::triggered, this, [this, type] { ShowObjectType(type); });
        return a;
    };
    btnAliasses = typeButton("btnAliasses", QStringLiteral("Aliases"), otAlias);
    btnDomains = typeButton("btnDomains", QStringLiteral("Domains"), otDomain);
    btnTables = typeButton("btnTables", QStringLiteral("Tables"), otTable);
    btnViews = typeButton("btnViews", QStringLiteral("Views"), otView);
    btnModules = typeButton("btnModules", QStringLiteral("Modules"), otStoredModule);
    btnModules->setVisible(false);
    btnProcedures = typeButton("btnProcedures", QStringLiteral("Stored Procedures"), otStoredProcedure);
    btnFunctions = typeButton("btnFunctions", QStringLiteral("Stored Functions"), otStoredFunction);
    btnTriggers = typeButton("btnTriggers", QStringLiteral("Triggers"), otTrigger);
    btnSequences = typeButton("btnSequences", QStringLiteral("Generators/Sequences"), otSequence);
    btnExceptions = typeButton("btnExceptions", QStringLiteral("Exceptions"), otException);
    btnExternalFunctions = typeButton("btnExternalFunctions", QStringLiteral("User Defined Functions"), otExternalFunction);
    // "Preview" and "Print" on a bar of their own at the right, so that a narrow window folds
    // away type buttons, never the output
    tbOutput = new QToolBar(this);
    tbOutput->setObjectName(QStringLiteral("tbOutput"));
    tbOutput->setMovable(false);
    tbOutput->setFloatable(false);
    tbOutput->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnPreview = tbOutput->addAction(QStringLiteral("Preview"));
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnPrint = tbOutput->addAction(QStringLiteral("Print"));
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    connect(btnPreview, &QAction::triggered, this, &TfrmPrintSelectObjects::btnPreviewClick);
    connect(btnPrint, &QAction::triggered, this, &TfrmPrintSelectObjects::btnPrintClick);
    auto* bars = new QHBoxLayout;
    bars->setSpacing(0);
    // The stretch of 1 gives the type bar all the spare width, while the output bar keeps the
    // width it asks for.
    bars->addWidget(tbTypes, 1);
    bars->addWidget(tbOutput);
    layout->addLayout(bars);

    // Both trees come from here, so their columns and selection mode match, as Move and AddNode
    // expect. The parent given is provisional: adding the right tree to its layout hands it over
    // to the splitter's upper pane.
    auto makeTree = [this](const char* name) {
        auto* tree = new QTreeWidget(this);
        tree->setObjectName(QLatin1String(name));
        tree->setColumnCount(2);
        tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Description")});
        tree->setRootIsDecorated(false);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->header()->setStretchLastSection(true);
        tree->setColumnWidth(0, 180);
        return tree;
    };
    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral(" Available Objects"), this));
    lvLeft = makeTree("lvLeft");
    left->addWidget(lvLeft, 1);
    body->addLayout(left, 1);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    // Each call appends to the middle column, so the order of the calls below is the order on
    // screen. The stretches before and after them keep the group vertically centred.
    auto makeButton = [this, middle](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setFixedWidth(36);
        middle->addWidget(b);
        return b;
    };
    btnAdd = makeButton("btnAdd", QStringLiteral(">"), QStringLiteral("Add Object"));
    btnAddAll = makeButton("btnAddAll", QStringLiteral(">>"), QStringLiteral("Add All"));
    btnRemove = makeButton("btnRemove", QStringLiteral("<"), QStringLiteral("Remove Object"));
    btnClear = makeButton("btnClear", QStringLiteral("<<"), QStringLiteral("Remove All"));
    middle->addStretch(1);
    body->addLayout(middle);
    splRight = new QSplitter(Qt::Vertical, this);
    splRight->setObjectName(QStringLiteral("splRight"));
    auto* rightTop = new QWidget(splRight);
    auto* right = new QVBoxLayout(rightTop);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(new QLabel(QStringLiteral(" Objects for Printing"), rightTop));
    lvRight = makeTree("lvRight");
    right->addWidget(lvRight, 1);
    pnlOptions = new QGroupBox(QStringLiteral("Printing Options"), splRight);
    pnlOptions->setObjectName(QStringLiteral("pnlOptions"));
    // The new layout installs itself on its parent, so no pointer is kept. The constructor reaches
    // it later through pnlOptions->layout().
    new QVBoxLayout(pnlOptions);
    splRight->addWidget(rightTop);
    splRight->addWidget(pnlOptions);
    // When the window grows, the extra height goes to the list of chosen objects rather than to
    // the options.
    splRight->setStretchFactor(0, 1);
    body->addWidget(splRight, 1);
    layout->addLayout(body, 1);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmPrintSelectObjects::AddSelected);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmPrintSelectObjects::RemoveSelected);
    connect(btnAddAll, &QPushButton::clicked, this, &TfrmPrintSelectObjects::btnAddAllClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmPrintSelectObjects::btnClearClick);
    // The signal's item and column are dropped: a double click moves the current selection, which
    // a plain click has already reduced to the item under the mouse.
    connect(lvLeft, &QTreeWidget::itemDoubleClicked, this, [this] { AddSelected(); });
    connect(lvRight, &QTreeWidget::itemDoubleClicked, this, [this] { RemoveSelected(); });
}

QAction* TfrmPrintSelectObjects::TypeButton(TKLR_ObjectType type) const {
    for (const TKindRow& row : KindRows())
        if (row.Type == type) return this->*row.Button;
    return nullptr;
}

// The object must not be null. Schema objects show their qualified name, since objects of several
// schemas can share a list; others show their plain name. The description column stays empty for
// objects that have none to offer.
void TfrmPrintSelectObjects::AddNode(QTreeWidget* tree, IKLR_BaseInterface* object) {
    auto* so = Supports<IKLR_SchemaObject>(object);
    auto* describable = Supports<IKLR_Describable>(object);
    auto* node = new QTreeWidgetItem(tree, QStringList{so ? so->GetQualifiedName() : object->GetName(),
                                                        describable ? describable->GetDescription() : QString()});
    node->setIcon(0, PrintSelectObjectsMainIcon(KLR_GetObjectImage(object, m_defaultSchema)));
    // Stored as a void pointer made from IKLR_BaseInterface*, so it must be cast back to exactly
    // that type. With multiple interfaces on one object, casting to another one could give a wrong
    // address.
    node->setData(0, kObjectRole, QVariant::fromValue<void*>(object));
}

// A null list simply leaves the tree empty. Refilling drops the selection, so nothing stays
// selected after a change of kind.
void TfrmPrintSelectObjects::FillTree(QTreeWidget* tree, TKLR_InterfaceList* list) {
    tree->clear();
    for (int i = 0; list && i < list->Count(); ++i) AddNode(tree, list->Get(i));
}

void TfrmPrintSelectObjects::ShowObjectType(TKLR_ObjectType type) {
    // Set before anything else, because AddSelected and RemoveSelected choose their lists by it.
    m_currentType = type;
    FillTree(lvLeft, AvailableList(type));
    FillTree(lvRight, SelectedList(type));
    if (PrintOptionsFrame) PrintOptionsFrame->ShowOptionsForObjectType(type);
}

// Moves the selected nodes and their objects from one side to the other, in tree order, to the end
// of the target. With rows 1 and 3 of five selected, the source keeps three rows and the target
// gains two at the bottom. An empty selection or a missing list changes nothing.
void TfrmPrintSelectObjects::Move(QTreeWidget* from, QTreeWidget* to, TKLR_InterfaceList* fromList,
                                  TKLR_InterfaceList* toList) {
    if (!fromList || !toList) return;
    // Collected before anything is moved, since removing nodes while walking the tree would shift
    // the indices still to be visited.
    QList<QTreeWidgetItem*> moving;
    for (int i = 0; i < from->topLevelItemCount(); ++i)
        if (from->topLevelItem(i)->isSelected()) moving << from->topLevelItem(i);
    if (moving.isEmpty()) return;
    from->setUpdatesEnabled(false);
    to->setUpdatesEnabled(false);
    for (QTreeWidgetItem* node : moving) {
        auto* object = static_cast<IKLR_BaseInterface*>(node->data(0, kObjectRole).value<void*>());
        // Taken out of one list and put into the other in the same turn, which keeps each object
        // in exactly one of the two. The lists must change along with the nodes, because the next
        // ShowObjectType rebuilds the trees from them.
        fromList->DeleteItem(object);
        toList->Add(object);
        AddNode(to, object);
    }
    // Deleting a tree item also detaches it from its tree. It has to wait until the loop is over,
    // since the loop reads the object pointer from the node.
    qDeleteAll(moving);
    from->setUpdatesEnabled(true);
    to->setUpdatesEnabled(true);
}

void TfrmPrintSelectObjects::AddSelected() { Move(lvLeft, lvRight, AvailableList(m_currentType), SelectedList(m_currentType)); }

void TfrmPrintSelectObjects::RemoveSelected() {
    Move(lvRight, lvLeft, SelectedList(m_currentType), AvailableList(m_currentType));
}

// Reuses the normal move by selecting everything first. It affects the kind on screen; objects of
// other kinds stay where they are.
void TfrmPrintSelectObjects::btnAddAllClick() {
    lvLeft->selectAll();
    AddSelected();
}

void TfrmPrintSelectObjects::btnClearClick() {
    lvRight->selectAll();
    RemoveSelected();
}

// Gathers the chosen list of every kind, empty ones included, and hands over plain pointers. The
// window goes on owning the lists, so they are valid while it exists.
void TfrmPrintSelectObjects::Print(TPrintMode mode) {
    TKLR_ObjectLists lists{};
    for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) lists[size_t(t)] = m_selected[size_t(t)].get();
    const QStringList options = PrintOptionsFrame ? PrintOptionsFrame->GetOptions() : QStringList();
    TScreenWaitScope cursor;
    // The test matters because calling an empty std::function throws. With no routine set, nothing
    // is printed. The wait cursor lasts until the call returns.
    if (PrintCalls().PrintSelection) PrintCalls().PrintSelection(MainReport(), m_defaultSchema, lists, KStringList(options), mode);
}

void TfrmPrintSelectObjects::btnPreviewClick() { Print(pmPreview); }

void TfrmPrintSelectObjects::btnPrintClick() { Print(pmPrint); }

void KLR_InstallPrintSelection() {
    // Session and entry are read from the navigator when the slot is called, not when it is
    // installed, so each window gets those current at that moment. The owner is dereferenced and
    // must not be null.
    TfrmDatabaseNavigator::ToolSlots().CreatePrintSelection = [](TfrmDatabaseNavigator* owner) -> QWidget* {
        return TfrmPrintSelectObjects::Create(owner, owner->GetDatabaseSession(), owner->GetDatabaseEntry());
    };
}
