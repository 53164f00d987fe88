/*
 * Shows and edits the privileges of one schema in three grids. The models hold no data: they ask
 * the window, which finds the grantee and the object of a cell in m_grantees, m_grantables and
 * m_filtered, the grantables that pass the filter, and reads the state from the grantee. Clicks
 * and menus change the grantees' state; ExecuteGrants then hands grantees and grantables to an
 * applier working on the window's own transaction and script. While code fills the combo boxes,
 * m_filling keeps their signals from calling the handlers. List events of the schema take objects
 * that go out of the vectors.
 */
#include "fGrantManager.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "fExtractModifiedGrants.h"
#include "uMainWindowServices.h"
#include "fMessage.h"
#include "fSelectGrantees.h"
#include "fWaitAMoment.h"
#include "uAlgemeen.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBObjects.h"
#include "uKLR_GUI.h"
#include "uKLR_IInterfaceList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uModuleManager.h"
#include "uRecorder.h"
#include "uSettings.h"

using namespace GrantRules;

namespace {

constexpr const char* kTemplateFilter = "Grant Templates (*.gtp)|*.gtp";
// Loops that touch every page run over this list, so a new page has to be added here as well as in
// BuildWindow.
const TGrantPage kPages[] = {gpGrantsPerGrantee, gpGranteesPerObject, gpGrantsPerObjectOnObjects};

// Keeps the wait window up for the length of a block; the destructor hides it also when an
// exception leaves the block.
struct TWaitWindow {
    TWaitWindow(const QString& caption, const QString& text) { TfrmWaitAMoment::ShowForm(caption, text); }
    ~TWaitWindow() { TfrmWaitAMoment::HideForm(); }
};

// Paints one state box from its name: face and border first, then the mark. A name without a
// branch of its own ends up as the plain white, empty box, so a new state needs a branch here to
// be told apart.
QIcon DrawStateImage(const QString& name) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Pending changes stand out in amber with an orange border
    const bool pending = name == QLatin1String("chk_g") || name == QLatin1String("chk_r") || name == QLatin1String("chk_fg");
    QColor face = pending ? QColor(255, 200, 70) : QColor(Qt::white);
    if (name == QLatin1String("chk_d")) face = QColor(214, 214, 214);
    p.setPen(QPen(pending ? QColor(214, 110, 0) : QColor(110, 110, 110), 1));
    p.setBrush(face);
    // The half pixels keep the border sharp: a pen of width 1 centred on 1.5 covers exactly pixel
    // 1, and the far edge at 1.5 + 12 = 13.5 covers pixel 13.
    p.drawRect(QRectF(1.5, 1.5, 12, 12));
    // A settled state and its pending twin carry the same mark, the tick for chk_c and chk_g, the
    // cross for chk_f and chk_fg; only face and border tell them apart.
    if (name == QLatin1String("chk_c") || name == QLatin1String("chk_g")) {
        p.setPen(QPen(QColor(0, 140, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF tick[] = {QPointF(4, 8), QPointF(6.5, 11), QPointF(11.5, 4.5)};
        p.drawPolyline(tick, 3);
    } else if (name == QLatin1String("chk_f") || name == QLatin1String("chk_fg")) {
        p.setPen(QPen(QColor(200, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 4.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 4.5), QPointF(4.5, 10.5));
    } else if (name == QLatin1String("chk_r")) {
        p.setPen(QPen(QColor(200, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 7.5), QPointF(10.5, 7.5));
    }
    return QIcon(pm);
}

// The grid's own pictures of kinds and grantees: a coloured badge with the kind's letter
QIcon DrawKindImage(const QString& name) {
    struct Badge {
        const char* Name;
        const char* Letter;
        QRgb Colour;
    };
    // Some letters occur twice, T for table and trigger, U for role_member and server_user, R for
    // role and server_role, so there the colour makes the difference. Names are compared exactly,
    // case included.
    static const Badge badges[] = {
        {"table", "T", 0x2E6DB4},     {"view", "V", 0x3A9A5B},        {"procedure", "P", 0x8A4FB8},
        {"func", "F", 0xB5651D},      {"sequence", "S", 0x6B7A8F},    {"ex_func", "X", 0x9C6B30},
        {"package", "K", 0x7B5E3B},   {"trigger", "T", 0xC0392B},     {"role", "R", 0xD68910},
        {"role_member", "U", 0x1F8A99}, {"group", "G", 0x5D6D7E},     {"server_user", "U", 0x117A65},
        {"server_role", "R", 0xA04000}};
    for (const Badge& b : badges) {
        if (name != QLatin1String(b.Name)) continue;
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The table's colours carry no alpha byte. That does no harm, as QColor ignores the alpha
        // of a QRgb and makes the colour opaque.
        p.setBrush(QColor(b.Colour));
        p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        QFont f = p.font();
        // A size in pixels, not points, keeps the letter inside the 16 pixel badge whatever the
        // screen's resolution setting is.
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QLatin1String(b.Letter));
        return QIcon(pm);
    }
    return QIcon();
}

// Takes the picture from the shared image list. A missing list, an index outside it or otUnknown
// gives a null icon; FillFilterBoxes relies on the last for its "All Objects" item.
QIcon ObjectTypeIcon(TKLR_ObjectType kind) {
    TImageList* images = KLR_StdImgList();
    if (!images || kind == otUnknown) return QIcon();
    const int index = KLR_GetObjectImage(kind);
    return index >= 0 && index < images->Count() ? images->Icon(index) : QIcon();
}

}  // namespace

// Draws a picture on first use and answers it from a cache after that, since grids ask for it on
// every paint. The prefix "chk_" picks the state boxes, any other name a kind badge. The caches
// are unguarded statics holding pixmaps, so call it from the main thread only.
QIcon GrantManagerImage(const QString& name) {
    if (name.startsWith(QLatin1String("chk_"))) {
        static QHash<QString, QIcon> drawn;
        auto it = drawn.find(name);
        if (it == drawn.end()) it = drawn.insert(name, DrawStateImage(name));
        return *it;
    }
    static QHash<QString, QIcon> kinds;
    auto it = kinds.find(name);
    // The null icon of an unknown name is cached too, so the badge table is searched once for each
    // name.
    if (it == kinds.end()) it = kinds.insert(name, DrawKindImage(name));
    return *it;
}

// ---- the grids' model -----------------------------------------------------------------------

TGrantGridModel::TGrantGridModel(TfrmGrantManager* owner, TGrantPage page)
    : QAbstractTableModel(owner), m_owner(owner), m_page(page),
      m_nameHeading(page == gpGranteesPerObject ? QStringLiteral("Grantee") : QStringLiteral("Object")) {}

// A table has no rows below a cell, hence 0 for a valid parent. The count comes from the window's
// vectors at each call, so code that changes their size must call Reset, or the view goes on with
// rows that no longer exist.
int TGrantGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_owner->RowCount(m_page); }

int TGrantGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant TGrantGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // The window counts columns from 1 and Qt from 0: 1 is the picture, 2 the name, 3 and up the
    // privileges. Model column 4 is thus column 5 in every call to the window.
    const int column = index.column() + 1;
    // Text exists in the name column only; the other columns speak through their picture.
    if (role == Qt::DisplayRole) return column == 2 ? QVariant(m_owner->CellText(m_page, index.row())) : QVariant();
    if (column == 2) return {};
    const QString image = m_owner->CellImage(m_page, index.row(), column);
    // Gives the bare image name, so a cell's state can be read without comparing pictures.
    if (role == ImageNameRole) return image;
    if (role == Qt::DecorationRole) return image.isEmpty() ? QVariant() : QVariant(GrantManagerImage(image));
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

QVariant TGrantGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const int column = section + 1;
    if (column == 2) return m_nameHeading;
    return ColumnHeading(column);
}

// Needed whenever rows come or go, because the view then has to ask for the row count again. For
// changed states with the same rows the Repaint methods are enough and keep the scroll position.
void TGrantGridModel::Reset() {
    beginResetModel();
    endResetModel();
}

void TGrantGridModel::RepaintAll() {
    // An empty grid has no last row to build an index from: rowCount() - 1 would be -1.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

void TGrantGridModel::RepaintRow(int row) {
    if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

// Takes the window's column number, counted from 1: column 5 repaints section 4. Numbers outside
// the grid, such as the -1 of a page-wide command, are ignored.
void TGrantGridModel::RepaintColumn(int column) {
    if (rowCount() > 0 && column >= 1 && column <= kColumnCount)
        emit dataChanged(index(0, column - 1), index(rowCount() - 1, column - 1));
}

void TGrantGridModel::SetNameHeading(const QString& text) {
    m_nameHeading = text;
    // Section 1 is the name column, number 2 in the window's count.
    emit headerDataChanged(Qt::Horizontal, 1, 1);
}

// ---- the window -----------------------------------------------------------------------------

TfrmGrantManager::TfrmGrantManager(TfrmDatabaseNavigator* navigator, TKLR_Connection* connection, IKLR_Schema* schema,
                                   TKLR_InterfaceList* schemaList)
    : TfrmIBSConnectionForm(nullptr), m_navigator(navigator), m_schema(schema), m_schemaList(schemaList) {
    setObjectName(QStringLiteral("frmGrantManager"));
    // Closing the window deletes it, so a pointer answered by Create is good only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    // Comes first because all later steps fill or show controls made here.
    BuildWindow();
    // 1. the list listener
    KLR_ListenToSchemaLists(m_schema, this);
    // 2. the schema box, each item holding its schema
    {
        // An empty combo box selects the first item added to it. Without the flag that would call
        // ChangeSchema in the middle of the constructor.
        const QScopedValueRollback<bool> filling(m_filling, true);
        for (int i = 0; m_schemaList && i < m_schemaList->Count(); ++i) {
            auto* s = Supports<IKLR_Schema>(m_schemaList->Get(i));
            if (!s) continue;
            // The pointer is stored as void* and ChangeSchema casts it straight back to
            // IKLR_Schema*, so it must be stored from exactly that type.
            cbSchema->addItem(s->GetName(), QVariant::fromValue<void*>(s));
            if (s == m_schema) cbSchema->setCurrentIndex(cbSchema->count() - 1);
        }
    }
    // 3. the schema toolbar
    IKLR_SchemaOptions* options = m_schema->GetSchemaOptions();
    // Without options, or for a server without several schemas, there is nothing to choose and the
    // bar stays hidden.
    tbSchema->setVisible(options && options->SupportsGeneralFeature(feMultipleSchemas));
    // 4. the connection
    SetConnection(connection);
    // 5. the transaction and the script bound to it; definitions in it wait for the one commit
    m_transaction = KLR_GetTransaction(connection, true);
    // May be null; the window then still shows and edits grants, and ExecuteGrants tells the user
    // that it can't apply them.
    m_script = KLR_GetScript(connection);
    if (m_script) {
        m_script->SetTransaction(m_transaction);
        m_script->SetProperty(QStringLiteral("AUTODDL"), QStringLiteral("0"));
    }
    // 6. the caption
    SetCaption(QStringLiteral("Grant Manager: ") + (m_navigator ? m_navigator->GetCaption() : QString()));
    // 7. the legend, 8. the data, 9. the privilege columns
    BuildLegend();
    LoadGrantData();
    ShowPrivilegeColumns();
}

// Takes things down in the reverse order of their use: the grids let go of their models, the
// script goes before the transaction it is bound to, and the listener is withdrawn last. What is
// still open in the transaction is rolled back, not committed.
TfrmGrantManager::~TfrmGrantManager() {
    // The grids go with the dialog's own destruction, which hides them and lets them ask their
    // models again: the models answer from this window, which is gone by then
    for (TPageParts& parts : m_pages)
        if (parts.Grid) parts.Grid->setModel(nullptr);
    delete m_script;
    m_script = nullptr;
    if (m_transaction) {
        // An exception must not leave a destructor, so a rollback that fails, for instance on a
        // broken connection, is dropped and the rest of the clean-up still runs.
        try {
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
        }
    }
    delete m_transaction;
    m_transaction = nullptr;
    KLR_StopListeningToSchemaLists(m_schema, this);
    m_schema = nullptr;
}

// Opens the window on the navigator's active schema, or on its default schema when none is active.
// One of the two must exist, since the constructor uses the schema without a test.
TfrmGrantManager* TfrmGrantManager::Create(TfrmDatabaseNavigator* navigator) {
    IKLR_Schema* schema = navigator->GetActiveSchema() ? navigator->GetActiveSchema() : navigator->GetDefaultSchema();
    auto* window = KLR_CreateForm<TfrmGrantManager>(navigator, navigator->GetConnection(), schema, navigator->GetSchemaList());
    KLR_ShowAsMDIChild(window);
    return window;
}

// Creates the controls, menus and connections, without reading anything from the schema. The three
// menus are made once and shared by all pages; which page, column or point a command means is
// noted in the m_popup fields just before a menu opens.
void TfrmGrantManager::BuildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bars = new QHBoxLayout;
    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
    aSave = tbMain->addAction(QStringLiteral("Execute Grant/Revoke Statements"));
    aSave->setObjectName(QStringLiteral("aSave"));
    aSave->setToolTip(QStringLiteral("Execute Grant/Revoke Statements"));
    aSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    aCancel = tbMain->addAction(QStringLiteral("Cancel"));
    aCancel->setObjectName(QStringLiteral("aCancel"));
    aCancel->setToolTip(QStringLiteral("Cancel Changes/Reset|Resets all grants to their original positions"));
    aCancel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    aExtractStatements = tbMain->addAction(QStringLiteral("Extract Statements..."));
    aExtractStatements->setObjectName(QStringLiteral("aExtractStatements"));
    // Limits Ctrl+S and Ctrl+D to the time the focus is inside this window, so that several child
    // windows can use the same keys. With this context the actions must also be added to the
    // window itself, as below; on the tool bar alone they would work only with the focus there.
    for (QAction* a : {aSave, aCancel}) a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(aSave);
    addAction(aCancel);
    auto* templates = new QMenu(this);
    aLoadTemplate = templates->addAction(QStringLiteral("Load Grant Template..."));
    aLoadTemplate->setObjectName(QStringLiteral("aLoadTemplate"));
    aSaveTemplate = templates->addAction(QStringLiteral("Save Current Grants as Template..."));
    aSaveTemplate->setObjectName(QStringLiteral("aSaveTemplate"));
    aApplyTemplate = templates->addAction(QStringLiteral("Apply Current Template"));
    aApplyTemplate->setObjectName(QStringLiteral("aApplyTemplate"));
    aApplyTemplateTo = templates->addAction(QStringLiteral("Apply Current Template to..."));
    aApplyTemplateTo->setObjectName(QStringLiteral("aApplyTemplateTo"));
    // Both stay disabled until SetCurrentTemplate has a path, so applying never starts with an
    // empty file name.
    aApplyTemplate->setEnabled(false);
    aApplyTemplateTo->setEnabled(false);
    btnTemplates = new QToolButton(tbMain);
    btnTemplates->setObjectName(QStringLiteral("btnTemplates"));
    btnTemplates->setText(QStringLiteral("Grant Templates"));
    btnTemplates->setMenu(templates);
    btnTemplates->setPopupMode(QToolButton::InstantPopup);
    tbMain->addWidget(btnTemplates);
    bars->addWidget(tbMain);
    tbSchema = new QToolBar(QStringLiteral("Schema "), this);
    tbSchema->setObjectName(QStringLiteral("tbSchema"));
    tbSchema->addWidget(new QLabel(QStringLiteral("Schema "), tbSchema));
    cbSchema = new QComboBox(tbSchema);
    cbSchema->setObjectName(QStringLiteral("cbSchema"));
    cbSchema->setMinimumWidth(160);
    tbSchema->addWidget(cbSchema);
    bars->addWidget(tbSchema);
    bars->addStretch(1);
    layout->addLayout(bars);

    auto* body = new QHBoxLayout;
    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    // The tabs must be added in the order of the TGrantPage values, because CurrentPage and
    // ShowThirdPage use the tab index and the page value as the same number.
    BuildPage(gpGrantsPerGrantee, QStringLiteral("Grants per Grantee"), QStringLiteral("Grantee"));
    BuildPage(gpGranteesPerObject, QStringLiteral("Grantees per Object"), QStringLiteral("Object"));
    BuildPage(gpGrantsPerObjectOnObjects, QStringLiteral("Grants per Object on Objects"), QStringLiteral("Object"));
    pcPages->setCurrentIndex(0);
    body->addWidget(pcPages, 1);
    auto* legend = new QWidget(this);
    legend->setObjectName(QStringLiteral("pnlLegend"));
    // pnlLegend is the layout, not the panel; BuildLegend gets the panel through parentWidget().
    pnlLegend = new QVBoxLayout(legend);
    pnlLegend->setContentsMargins(6, 30, 6, 6);
    body->addWidget(legend);
    layout->addLayout(body, 1);

    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    lblStatus = new QLabel(QStringLiteral("Current template: <none>"), sbStatus);
    lblStatus->setTextFormat(Qt::PlainText);
    sbStatus->addWidget(lblStatus, 1);
    layout->addWidget(sbStatus);

    // The menus of rows, headings and the grid
    auto modeActions = [this](QMenu* menu, const std::function<void(TGrantMode)>& run) {
        const std::pair<const char*, TGrantMode> items[] = {{"Grant All", gmGrant}, {"Revoke All", gmRevoke}, {"Reset", gmReset}};
        for (const auto& [text, mode] : items) {
            // A plain copy, because before C++20 a lambda can't capture a name from a structured
            // binding.
            const TGrantMode m = mode;
            menu->addAction(QLatin1String(text), this, [run, m] { run(m); });
        }
    };
    pmRow = new QMenu(this);
    pmRow->setObjectName(QStringLiteral("pmRow"));
    modeActions(pmRow, [this](TGrantMode m) {
        // The row is looked up when the command runs, from the point saved at the click. A point
        // beside the cells gives row -1, which ApplyToRow ignores.
        const int row = m_pages[m_popupPage].Grid->indexAt(m_popupPoint).row();
        ApplyToRow(m_popupPage, row, m);
    });
    pmColumn = new QMenu(this);
    pmColumn->setObjectName(QStringLiteral("pmColumn"));
    modeActions(pmColumn, [this](TGrantMode m) { HeadingCommand(m_popupPage, m_popupColumn, m); });
    pmGridPopup = new QMenu(this);
    pmGridPopup->setObjectName(QStringLiteral("pmGridPopup"));
    modeActions(pmGridPopup, [this](TGrantMode m) { GridPageCommand(m_popupPage, m); });
    pmGridPopup->addSeparator();
    modeActions(pmGridPopup, [this](TGrantMode m) { GridRowCommand(m_popupPage, m_popupPoint, m); });
    pmGridPopup->addSeparator();
    modeActions(pmGridPopup, [this](TGrantMode m) { GridColumnCommand(m_popupPage, m_popupPoint, m); });

    connect(aSave, &QAction::triggered, this, [this] { ExecuteGrants(); });
    connect(aCancel, &QAction::triggered, this, [this] { CancelGrants(); });
    connect(aExtractStatements, &QAction::triggered, this, [this] { ExtractStatements(); });
    connect(aLoadTemplate, &QAction::triggered, this, [this] { LoadTemplate(); });
    connect(aSaveTemplate, &QAction::triggered, this, [this] { SaveTemplate(); });
    connect(aApplyTemplate, &QAction::triggered, this, [this] { ApplyCurrentTemplate(); });
    connect(aApplyTemplateTo, &QAction::triggered, this, [this] { ApplyCurrentTemplateTo(); });
    // The constructor fills this box after the connection is made, so the flag is tested at each
    // signal.
    connect(cbSchema, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (!m_filling) ChangeSchema(i);
    });
    resize(760, 520);
}

// Builds one page and wires it to the shared handlers. Each lambda keeps its page by value, as one
// handler serves several grids. Object names count from 1, so the page with value 0 holds
// cbSelector1, cbFilter1 and grdGrants1.
void TfrmGrantManager::BuildPage(TGrantPage page, const QString& caption, const QString& selectorLabel) {
    TPageParts& parts = m_pages[page];
    parts.Page = new QWidget(pcPages);
    auto* layout = new QVBoxLayout(parts.Page);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(selectorLabel, parts.Page));
    parts.Selector = new QComboBox(parts.Page);
    parts.Selector->setObjectName(QStringLiteral("cbSelector%1").arg(int(page) + 1));
    parts.Selector->setMinimumWidth(220);
    parts.Selector->view()->setMinimumWidth(400);
    top->addWidget(parts.Selector, 1);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Filter"), parts.Page));
    parts.Filter = new QComboBox(parts.Page);
    parts.Filter->setObjectName(QStringLiteral("cbFilter%1").arg(int(page) + 1));
    parts.Filter->setMinimumWidth(160);
    top->addWidget(parts.Filter);
    layout->addLayout(top);
    parts.Grid = new QTableView(parts.Page);
    parts.Grid->setObjectName(QStringLiteral("grdGrants%1").arg(int(page) + 1));
    // The selector exists by now, which matters: once the model is attached the grid may ask for
    // cells, and those read the selector of their page.
    parts.Model = new TGrantGridModel(this, page);
    parts.Grid->setModel(parts.Model);
    parts.Grid->setSelectionMode(QAbstractItemView::NoSelection);
    parts.Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    parts.Grid->verticalHeader()->setVisible(false);
    parts.Grid->verticalHeader()->setDefaultSectionSize(20);
    parts.Grid->setIconSize(QSize(16, 16));
    parts.Grid->horizontalHeader()->setSectionsClickable(true);
    parts.Grid->horizontalHeader()->setMinimumSectionSize(24);
    parts.Grid->setColumnWidth(0, 24);
    parts.Grid->setColumnWidth(1, 260);
    // Column numbers count from 1, sections from 0: the first privilege column, 3, is section 2.
    for (int c = 3; c <= kColumnCount; ++c) parts.Grid->setColumnWidth(c - 1, 30);
    parts.Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(parts.Grid, 1);
    pcPages->addTab(parts.Page, caption);

    connect(parts.Grid, &QTableView::clicked, this, [this, page](const QModelIndex& index) {
        if (index.isValid()) ClickCell(page, index.row(), index.column() + 1);
    });
    connect(parts.Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, page](int section) {
        m_popupPage = page;
        // The column must be noted before the menu opens: popup() returns at once, and the chosen
        // command reads the fields later.
        m_popupColumn = section + 1;
        pmColumn->popup(QCursor::pos());
    });
    // For a scroll area Qt gives this point in the viewport's coordinates. It therefore fits
    // indexAt() as it is, and is mapped to the screen through the viewport, not the grid.
    connect(parts.Grid, &QWidget::customContextMenuRequested, this, [this, page](const QPoint& point) {
        m_popupPage = page;
        m_popupPoint = point;
        pmGridPopup->popup(m_pages[page].Grid->viewport()->mapToGlobal(point));
    });
    connect(parts.Filter, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (!m_filling) SetFilter(i);
    });
    // The first page remembers its grantee by name, the others look at the selector's index when a
    // cell is asked for, hence two different handlers.
    if (page == gpGrantsPerGrantee)
        connect(parts.Selector, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
            if (!m_filling) SetGranteeSelection(i);
        });
    else
        connect(parts.Selector, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, page](int i) {
            if (!m_filling) SetObjectSelection(page, i);
        });
}

// Lists the state boxes and then the privileges, leaving out those whose column is hidden, so that
// legend and grid headings agree.
void TfrmGrantManager::BuildLegend() {
    // Empties the panel first, so a second call does not double the lines. Spacers have no widget,
    // and deleting a null pointer does nothing.
    while (QLayoutItem* item = pnlLegend->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* parent = pnlLegend->parentWidget();
    auto addLine = [&](const QIcon& icon, const QString& key, const QString& text) {
        auto* row = new QWidget(parent);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* picture = new QLabel(row);
        picture->setFixedWidth(22);
        // State lines have a picture and an empty key, privilege lines a null icon and the column
        // heading as key.
        if (!icon.isNull()) picture->setPixmap(icon.pixmap(16, 16));
        else picture->setText(key);
        h->addWidget(picture);
        auto* label = new QLabel(text, row);
        label->setObjectName(QStringLiteral("lblLegend"));
        h->addWidget(label, 1);
        pnlLegend->addWidget(row);
    };
    for (const TLegendEntry& e : StateLegend()) addLine(GrantManagerImage(e.Image), QString(), e.Text);
    pnlLegend->addSpacing(12);
    const TPrivileges supported = SupportedPrivileges();
    for (int column = 3; column <= kColumnCount; ++column)
        if (ColumnVisible(column, supported)) addLine(QIcon(), ColumnHeading(column), PrivilegeLegend(PrivilegeOfColumn(column)));
    pnlLegend->addStretch(1);
}

// Hides the privilege columns the schema doesn't support. The loop starts at column 7: columns 1
// to 6 are left alone and stay in view for every schema.
void TfrmGrantManager::ShowPrivilegeColumns() {
    const TPrivileges supported = SupportedPrivileges();
    for (TGrantPage page : kPages)
        for (int column = 7; column <= kColumnCount; ++column)
            m_pages[page].Grid->setColumnHidden(column - 1, !ColumnVisible(column, supported));
}

// Without a schema or its options the answer is the empty set, not an error.
TPrivileges TfrmGrantManager::SupportedPrivileges() const {
    IKLR_SchemaOptions* options = m_schema ? m_schema->GetSchemaOptions() : nullptr;
    return options ? options->GetSupportedPrivileges() : TPrivileges();
}

// The destructor sets m_schema to null, so the type needs a fallback for a window without a
// schema.
TKLR_SchemaType TfrmGrantManager::SchemaType() const { return m_schema ? m_schema->GetSchemaType() : stODBC; }

void TfrmGrantManager::PrintForm() { Prompter().ShowMessage(QStringLiteral("Not implemented"), this); }

// ---- loading --------------------------------------------------------------------------------

void TfrmGrantManager::LoadGrantData() {
    // Reads everything anew, for the first schema and after each change of schema. The guard
    // covers the whole load: clearing and filling the boxes changes their index many times, and a
    // handler running in between would work on half-filled vectors.
    const QScopedValueRollback<bool> filling(m_filling, true);
    m_grantables.clear();
    m_filtered.clear();
    m_grantees.clear();
    // 1. the grantables
    if (TKLR_InterfaceList* list = m_schema->GetGrantables())
        for (int i = 0; i < list->Count(); ++i)
            if (auto* g = Supports<IKLR_Grantable>(list->Get(i))) m_grantables.push_back(g);
    // 2. the filter boxes
    FillFilterBoxes();
    // 3. the grantees; what was read before a failure stays
    try {
        // An exception in this loop is shown and loading goes on, so the window still opens with
        // its objects and with the grantees read so far.
        if (TInterfaceList* list = m_schema->GetGrantees())
            for (int i = 0; i < list->Count(); ++i)
                if (auto* g = Supports<IKLR_Grantee>(list->Get(i))) m_grantees.push_back(g);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
    // 4. the grantee selectors
    m_currentGranteeName.clear();
    // The selectors end with nothing chosen, so the remembered name was cleared as well; with the
    // guard on, no handler does it.
    FillPersonSelector();
    FillObjectGranteeSelector();
    // 5. the filtered objects and their selector
    m_filterKind = -1;
    // A plain copy stands for the filter "All Objects", which fits the kind -1 set just above.
    m_filtered = m_grantables;
    FillObjectSelector();
    // 6. the filters at "All Objects", the rows, the third page
    for (TGrantPage page : kPages) m_pages[page].Filter->setCurrentIndex(0);
    m_pages[gpGrantsPerGrantee].Model->SetNameHeading(QStringLiteral("Object"));
    m_pages[gpGrantsPerObjectOnObjects].Model->SetNameHeading(QStringLiteral("Object"));
    for (TGrantPage page : kPages) m_pages[page].Model->Reset();
    ShowThirdPage();
}

// Fills the three filter boxes alike and keeps m_filterKinds parallel to their items, so an item's
// index finds its kind. If only tables and views can be granted on, the vector holds -1, otTable,
// otView, and index 2 means views.
void TfrmGrantManager::FillFilterBoxes() {
    m_filterKinds.clear();
    // -1 stands for "All Objects" at index 0; the loop that adds the other items therefore starts
    // at 1.
    m_filterKinds.push_back(-1);
    IKLR_SchemaOptions* options = m_schema->GetSchemaOptions();
    for (TKLR_ObjectType kind : {otTable, otView, otStoredProcedure, otStoredFunction, otExternalFunction, otStoredModule, otSequence}) {
        if (!options || !options->SupportsObjectAsGrantable(kind)) continue;
        // Tables need only pass the test above; any other kind must also be one the schema has at
        // all.
        if (kind != otTable && !options->SupportsObjectType(kind)) continue;
        m_filterKinds.push_back(int(kind));
    }
    for (TGrantPage page : kPages) {
        QComboBox* box = m_pages[page].Filter;
        box->clear();
        box->addItem(ObjectTypeIcon(otUnknown), QStringLiteral("All Objects"));
        for (size_t i = 1; i < m_filterKinds.size(); ++i) {
            const auto kind = TKLR_ObjectType(m_filterKinds[i]);
            box->addItem(ObjectTypeIcon(kind), m_schema->ObjectTypeToString(kind, true));
        }
    }
}

// Box and m_personGrantees are filled in step, one item for each entry. RemoveGranteeNamed depends
// on the equal positions.
void TfrmGrantManager::FillPersonSelector() {
    QComboBox* box = m_pages[gpGrantsPerGrantee].Selector;
    box->clear();
    m_personGrantees.clear();
    for (IKLR_Grantee* g : m_grantees)
        if (IsPersonGrantee(g->GetGranteeType())) {
            m_personGrantees.push_back(g);
            box->addItem(GrantManagerImage(GranteeImageName(g->GetGranteeType())), g->GetName());
        }
    // Undoes the selection Qt makes by itself when the first item enters an empty box; the user
    // has to choose a grantee.
    box->setCurrentIndex(-1);
}

// The same for the grantees that are objects themselves. CellGrantee turns the index of this box
// straight into a position in m_objectGrantees, so the two must never get out of step.
void TfrmGrantManager::FillObjectGranteeSelector() {
    QComboBox* box = m_pages[gpGrantsPerObjectOnObjects].Selector;
    box->clear();
    m_objectGrantees.clear();
    for (IKLR_Grantee* g : m_grantees)
        if (IsObjectGrantee(g->GetGranteeType())) {
            m_objectGrantees.push_back(g);
            box->addItem(GrantManagerImage(GranteeImageName(g->GetGranteeType())), g->GetName());
        }
    box->setCurrentIndex(-1);
}

// The items follow m_filtered one to one, and CellObject uses the index as a position there. Each
// change to m_filtered must therefore be followed by this call, which also drops the choice.
void TfrmGrantManager::FillObjectSelector() {
    QComboBox* box = m_pages[gpGranteesPerObject].Selector;
    box->clear();
    for (IKLR_Grantable* g : m_filtered) box->addItem(ObjectTypeIcon(g->GetObjectType()), g->GetName());
    box->setCurrentIndex(-1);
}

void TfrmGrantManager::ShowThirdPage() {
    // Without a single object grantee the page could show nothing, so its tab is hidden.
    pcPages->setTabVisible(gpGrantsPerObjectOnObjects, m_pages[gpGrantsPerObjectOnObjects].Selector->count() > 0);
}

// Moves the window to another schema. The listener is taken off the old schema before m_schema
// changes, as the pointer is needed for it, and put on the new one before loading.
void TfrmGrantManager::ChangeSchema(int index) {
    auto* schema = index >= 0 ? static_cast<IKLR_Schema*>(cbSchema->itemData(index).value<void*>()) : nullptr;
    // Choosing the present schema again doesn't reload anything.
    if (!schema || schema == m_schema) return;
    TScreenWaitScope cursor;
    KLR_StopListeningToSchemaLists(m_schema, this);
    m_schema = schema;
    KLR_ListenToSchemaLists(m_schema, this);
    LoadGrantData();
    RepaintGrids();
}

// Applies one filter to all pages. The filter limits what is shown and what the object selector
// offers; m_grantables keeps the full list.
void TfrmGrantManager::SetFilter(int index) {
    if (index < 0 || index >= int(m_filterKinds.size())) return;
    // Setting the other pages' boxes below would otherwise call this method again for each of
    // them.
    const QScopedValueRollback<bool> filling(m_filling, true);
    for (TGrantPage page : kPages) m_pages[page].Filter->setCurrentIndex(index);
    m_filterKind = m_filterKinds[size_t(index)];
    const QString heading = m_filterKind < 0 ? QStringLiteral("Object") : m_schema->ObjectTypeToString(TKLR_ObjectType(m_filterKind), false);
    m_pages[gpGrantsPerGrantee].Model->SetNameHeading(heading);
    m_pages[gpGrantsPerObjectOnObjects].Model->SetNameHeading(heading);
    m_filtered.clear();
    for (IKLR_Grantable* g : m_grantables)
        if (m_filterKind < 0 || int(g->GetObjectType()) == m_filterKind) m_filtered.push_back(g);
    // The old choice is an index into the old m_filtered, so the box is refilled and the second
    // page starts with no object chosen.
    FillObjectSelector();
    for (TGrantPage page : kPages) m_pages[page].Model->Reset();
}

// Serves the box's signal and calls from code alike. After a signal the box already stands at the
// index; for a call it is moved here with the handlers held back.
void TfrmGrantManager::SetGranteeSelection(int index) {
    QComboBox* box = m_pages[gpGrantsPerGrantee].Selector;
    if (box->currentIndex() != index) {
        const QScopedValueRollback<bool> filling(m_filling, true);
        box->setCurrentIndex(index);
    }
    // The grantee is kept by name and looked up for each cell. An empty name means none is chosen.
    m_currentGranteeName = index >= 0 ? box->itemText(index) : QString();
    // The rows are the objects, which stay the same for another grantee, so a repaint does.
    m_pages[gpGrantsPerGrantee].Model->RepaintAll();
}

// The index needs no copy: CellGrantee and CellObject read it from the selector on every call.
void TfrmGrantManager::SetObjectSelection(TGrantPage page, int index) {
    QComboBox* box = m_pages[page].Selector;
    if (box->currentIndex() != index) {
        const QScopedValueRollback<bool> filling(m_filling, true);
        box->setCurrentIndex(index);
    }
    m_pages[page].Model->RepaintAll();
}

void TfrmGrantManager::RepaintGrids() {
    for (TGrantPage page : kPages) m_pages[page].Model->RepaintAll();
}

TGrantPage TfrmGrantManager::CurrentPage() const { return TGrantPage(pcPages->currentIndex()); }

// ---- cells ----------------------------------------------------------------------------------

int TfrmGrantManager::RowCount(TGrantPage page) const {
    // The second page has a row for each grantee, the other two a row for each object that passes
    // the filter.
    return int(page == gpGranteesPerObject ? m_grantees.size() : m_filtered.size());
}

// Finds the grantee a cell belongs to. On the second page it is the row's; on the others it is the
// page's choice and the row plays no part, which is why callers there simply pass row 0. Null
// means no choice or a row out of range.
IKLR_Grantee* TfrmGrantManager::CellGrantee(TGrantPage page, int row) const {
    switch (page) {
    case gpGrantsPerGrantee: {
        if (m_currentGranteeName.isEmpty()) return nullptr;
        for (IKLR_Grantee* g : m_grantees)
            if (g->GetName() == m_currentGranteeName) return g;
        return nullptr;
    }
    case gpGranteesPerObject:
        return row >= 0 && row < int(m_grantees.size()) ? m_grantees[size_t(row)] : nullptr;
    case gpGrantsPerObjectOnObjects: {
        const int i = m_pages[page].Selector->currentIndex();
        return i >= 0 && i < int(m_objectGrantees.size()) ? m_objectGrantees[size_t(i)] : nullptr;
    }
    }
    return nullptr;
}

// The counterpart of CellGrantee: on the second page the object is the selector's choice and the
// row is ignored, on the others it is the row's. Null means no choice or a row out of range.
IKLR_Grantable* TfrmGrantManager::CellObject(TGrantPage page, int row) const {
    if (page == gpGranteesPerObject) {
        const int i = m_pages[page].Selector->currentIndex();
        return i >= 0 && i < int(m_filtered.size()) ? m_filtered[size_t(i)] : nullptr;
    }
    return row >= 0 && row < int(m_filtered.size()) ? m_filtered[size_t(row)] : nullptr;
}

QString TfrmGrantManager::CellText(TGrantPage page, int row) const {
    if (page == gpGranteesPerObject) return row >= 0 && row < int(m_grantees.size()) ? m_grantees[size_t(row)]->GetName() : QString();
    return row >= 0 && row < int(m_filtered.size()) ? m_filtered[size_t(row)]->GetName() : QString();
}

// Gives the name of a cell's picture, empty for the name column and for rows or columns out of
// range. ClickCell reads the same name to decide whether a cell can be toggled, so a change here
// also changes what can be clicked.
QString TfrmGrantManager::CellImage(TGrantPage page, int row, int column) const {
    if (column == 1) {
        if (page == gpGranteesPerObject)
            return row >= 0 && row < int(m_grantees.size()) ? GranteeImageName(m_grantees[size_t(row)]->GetGranteeType()) : QString();
        return row >= 0 && row < int(m_filtered.size())
                   ? ObjectImageName(m_filtered[size_t(row)]->GetObjectType(), page == gpGrantsPerObjectOnObjects)
                   : QString();
    }
    if (column < 3 || column > kColumnCount) return QString();
    IKLR_Grantee* grantee = CellGrantee(page, row);
    IKLR_Grantable* object = CellObject(page, row);
    const TPrivilege privilege = PrivilegeOfColumn(column);
    // A cell without grantee or object, or with a privilege that doesn't fit the object's kind,
    // the page or the type of schema, gets the unknown state and the grantee is not asked.
    if (!grantee || !object || !PrivilegeApplies(page, object->GetObjectType(), privilege, SchemaType())) return StateImageName(psUnknown);
    return StateImageName(grantee->PrivilegeState(object, privilege));
}

// Handles a left click. The picture and name columns open the row menu, a privilege cell is
// toggled; both need a choice in the page's selector first.
void TfrmGrantManager::ClickCell(TGrantPage page, int row, int column) {
    if (row < 0 || row >= RowCount(page) || column < 1 || column > kColumnCount) return;
    // 1. a cell that is not valid
    if (column >= 3 && CellImage(page, row, column) == QLatin1String("chk_d")) return;
    // 2. the page's choice
    const bool chosen = page == gpGrantsPerGrantee ? !m_currentGranteeName.isEmpty() : m_pages[page].Selector->currentIndex() >= 0;
    // Without a grantee or object on the other side of the grid, a row command would have nothing
    // to act on, so not even the menu opens.
    if (!chosen) return;
    // 3. the point, 4. the row menu
    QTableView* grid = m_pages[page].Grid;
    m_popupPage = page;
    // The centre of the clicked cell, in viewport coordinates. The row menu's commands find the
    // row again from this point with indexAt().
    m_popupPoint = grid->visualRect(m_pages[page].Model->index(row, column - 1)).center();
    if (column <= 2) {
        OpenRowMenu(page, m_popupPoint);
        return;
    }
    // 5. the toggle
    IKLR_Grantee* grantee = CellGrantee(page, row);
    IKLR_Grantable* object = CellObject(page, row);
    if (!grantee || !object) return;
    // The grantee decides which state comes next. Only its state changes here; statements run in
    // ExecuteGrants.
    grantee->TogglePrivilegeState(object, {PrivilegeOfColumn(column)});
    // No other cell shows this pair of object and privilege on this page, so one cell is enough to
    // repaint.
    emit m_pages[page].Model->dataChanged(m_pages[page].Model->index(row, column - 1), m_pages[page].Model->index(row, column - 1));
}

void TfrmGrantManager::OpenRowMenu(TGrantPage page, const QPoint& viewportPoint) {
    pmRow->popup(m_pages[page].Grid->viewport()->mapToGlobal(viewportPoint));
}

// ---- commands -------------------------------------------------------------------------------

void TfrmGrantManager::Apply(IKLR_Grantee* grantee, IKLR_Grantable* object, TPrivilege privilege, TGrantMode mode) {
    // All menu commands pass through this test. They can thus run over mixed kinds of objects, and
    // a privilege that doesn't fit a kind is skipped without a message.
    if (!CommandApplies(object->GetObjectType(), privilege, SchemaType())) return;
    switch (mode) {
    case gmGrant: grantee->Grant(object, {privilege}); break;
    case gmRevoke: grantee->Revoke(object, {privilege}); break;
    case gmReset: grantee->Reset(object, {privilege}); break;
    }
}

void TfrmGrantManager::ApplyToPrivilege(TGrantPage page, TPrivilege privilege, TGrantMode mode) {
    // Runs one command for one privilege over the whole page. On the two pages with a grantee
    // chosen it goes through m_grantables, not m_filtered, so objects the filter hides are changed
    // too.
    switch (page) {
    case gpGrantsPerGrantee: {
        IKLR_Grantee* grantee = CellGrantee(page, 0);
        if (!grantee) break;
        for (IKLR_Grantable* object : m_grantables) Apply(grantee, object, privilege, mode);
        break;
    }
    case gpGranteesPerObject: {
        IKLR_Grantable* object = CellObject(page, 0);
        if (!object) break;
        for (size_t i = 0; i < m_grantees.size(); ++i) {
            // The try stands inside the loop, so a grantee that fails is reported and the ones
            // after it still get the command.
            try {
                Apply(m_grantees[i], object, privilege, mode);
            } catch (...) {
                Prompter().ShowMessage(QStringLiteral("n = %1").arg(i), this);
            }
        }
        break;
    }
    case gpGrantsPerObjectOnObjects: {
        IKLR_Grantee* grantee = CellGrantee(page, 0);
        if (!grantee) break;
        for (IKLR_Grantable* object : m_grantables) Apply(grantee, object, privilege, mode);
        break;
    }
    }
    // Depends on the column the caller noted: -1 for a command on the whole page and 1 for the
    // picture heading repaint everything, while 5 repaints that column alone.
    if (m_popupColumn < 2) m_pages[page].Model->RepaintAll();
    else m_pages[page].Model->RepaintColumn(m_popupColumn);
}

// Runs a command from a column heading. Heading 1 stands for all page-wide privileges, 3 and up
// for their own privilege, and the name heading, 2, does nothing.
void TfrmGrantManager::HeadingCommand(TGrantPage page, int column, TGrantMode mode) {
    // Must be set before ApplyToPrivilege, which chooses its repaint by it, also when this method
    // is called without the menu.
    m_popupColumn = column;
    if (column == 1) {
        for (TPrivilege p : PageWidePrivileges(SchemaType())) ApplyToPrivilege(page, p, mode);
    } else if (column >= 3 && column <= kColumnCount) {
        ApplyToPrivilege(page, PrivilegeOfColumn(column), mode);
    }
}

// Applies a command to one row, for the pair of grantee and object the row stands for. Nothing
// happens without a choice in the selector or with a row out of range, such as -1 from a point
// below the last row.
void TfrmGrantManager::ApplyToRow(TGrantPage page, int row, TGrantMode mode) {
    if (row < 0 || row >= RowCount(page)) return;
    IKLR_Grantee* grantee = CellGrantee(page, row);
    IKLR_Grantable* object = CellObject(page, row);
    if (!grantee || !object) return;
    for (TPrivilege p : RowPrivileges()) Apply(grantee, object, p, mode);
    m_pages[page].Model->RepaintRow(row);
}

void TfrmGrantManager::GridPageCommand(TGrantPage page, TGrantMode mode) {
    // Removes the column left from an earlier menu; otherwise ApplyToPrivilege would repaint only
    // that one.
    m_popupColumn = -1;
    for (TPrivilege p : PageWidePrivileges(SchemaType())) ApplyToPrivilege(page, p, mode);
}

// A click on the empty part of the grid hits no row, and the command is dropped.
void TfrmGrantManager::GridRowCommand(TGrantPage page, const QPoint& point, TGrantMode mode) {
    const QModelIndex index = m_pages[page].Grid->indexAt(point);
    if (!index.isValid()) return;
    ApplyToRow(page, index.row(), mode);
}

void TfrmGrantManager::GridColumnCommand(TGrantPage page, const QPoint& point, TGrantMode mode) {
    const QModelIndex index = m_pages[page].Grid->indexAt(point);
    // A point beside the cells gives -1, so one test turns away both that case and the picture and
    // name columns, which have no privilege.
    const int column = index.isValid() ? index.column() + 1 : -1;
    if (column < 3) return;
    m_popupColumn = column;
    ApplyToPrivilege(page, PrivilegeOfColumn(column), mode);
    m_pages[page].Model->RepaintAll();
}

// Sends the changes to the database. The applier gets all grantees and all grantables, so changes
// on other pages or behind the filter go along. The repaint at the end shows the states as the
// applier left them, after an error as well.
void TfrmGrantManager::ExecuteGrants() {
    if (!m_script) {
        TfrmMessage::Execute(QStringLiteral("This connection has no script executor: the grants cannot be applied."), mlError);
        return;
    }
    {
        // The inner block ends the wait window and the wait cursor before the grids are repainted.
        TWaitWindow wait(QStringLiteral("Grant Manager"), QStringLiteral("Applying grants..."));
        TScreenWaitScope cursor;
        TKLR_Connection* connection = Connection();
        // The applier hands the lines to this callback for the recorder. The connection is fetched
        // beforehand and captured by value, so the callback doesn't need the window.
        TGrantApplier applier(m_transaction, m_script, [connection](const KStringList& lines) {
            // The lines as run, each ending in its own terminator
            if (RecorderManager()) RecorderManager()->RecordStatement(connection, lines, stDDL, false);
        });
        try {
            applier.Apply(m_grantees, m_grantables);
        } catch (const std::exception& e) {
            TfrmMessage::Execute(e);
        }
    }
    RepaintGrids();
}

// Takes back the changes of the whole window, not just those in view: it goes through every
// grantee and every grantable, whatever page or filter is current.
void TfrmGrantManager::CancelGrants() {
    for (IKLR_Grantee* grantee : m_grantees)
        for (IKLR_Grantable* object : m_grantables) grantee->Reset(object, TenPrivileges());
    RepaintGrids();
}

// Asks what to extract, collects the statements of the chosen grantees and adds them to the script
// of the current SQL editor.
void TfrmGrantManager::ExtractStatements() {
    bool anyChanges = false;
    // One grantee with changes is enough; without one the dialog offers only the complete
    // definition.
    for (IKLR_Grantee* g : m_grantees) anyChanges = anyChanges || g->GetGrantsChanged();
    IKLR_Grantee* current = CellGrantee(gpGrantsPerGrantee, 0);
    TfrmExtractModifiedGrants::TChoice choice;
    if (!TfrmExtractModifiedGrants::Ask(this, anyChanges, current != nullptr, choice)) return;
    TScreenWaitScope cursor;
    const TGrantStatementType type = choice.ModificationsOnly ? stChangesOnly : stAll;
    QStringList added;
    // Takes one grantee's lines without surrounding blanks and empty lines. A null list counts as
    // no statements.
    auto take = [&](IKLR_Grantee* g) {
        if (KStringList* lines = g->GetGrantStatements(type))
            for (const QString& line : lines->Lines()) {
                const QString trimmed = line.trimmed();
                if (!trimmed.isEmpty()) added << trimmed;
            }
    };
    // The dialog can't answer "current only" without a current grantee; the second test keeps
    // take() from a null pointer all the same.
    if (choice.CurrentGranteeOnly && current) take(current);
    else
        for (IKLR_Grantee* g : m_grantees) take(g);
    TfrmEditSQL* editor = MainWindowServices().GetCurrentSQLEditor();
    KStringList* target = editor ? editor->ScriptLines() : nullptr;
    // With no editor open there is nowhere to put the lines, and the method ends without a
    // message.
    if (!target) return;
    for (const QString& line : added) target->Add(line);
}

// ---- templates ------------------------------------------------------------------------------

void TfrmGrantManager::SetCurrentTemplate(const QString& path) {
    // Only the path is kept. The file is read each time the template is applied, so changes made
    // to it in between count.
    m_currentTemplate = path;
    lblStatus->setText(QStringLiteral("Current template: ") + path);
    aApplyTemplate->setEnabled(true);
    aApplyTemplateTo->setEnabled(true);
}

// Writes the grants of the first page's grantee to a file. All grantables go to the writer, not
// just those the filter shows.
void TfrmGrantManager::SaveTemplate() {
    IKLR_Grantee* grantee = CellGrantee(gpGrantsPerGrantee, 0);
    if (!grantee) {
        Prompter().ShowMessage(QStringLiteral("No grantee selected - no grants available."), this);
        return;
    }
    QString path = Prompter().GetSaveFileName(QStringLiteral("Save a Grant Template"), TEMPLATE_DIR(),
                                              QLatin1String(kTemplateFilter), QStringLiteral("gtp"), this);
    if (path.isEmpty()) return;
    // The ending is added, not exchanged: "sales.txt" becomes "sales.txt.gtp", while "sales.GTP"
    // stays, as case doesn't matter.
    if (QFileInfo(path).suffix().compare(QLatin1String("gtp"), Qt::CaseInsensitive) != 0) path += QStringLiteral(".gtp");
    SetCurrentTemplate(path);
    try {
        WriteGrantTemplate(path, grantee, m_grantables);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
}

// Makes a chosen file the current template without opening it; a file that can't be read is
// noticed when it is applied. On Cancel the earlier template stays.
void TfrmGrantManager::LoadTemplate() {
    const QString path = Prompter().GetOpenFileName(QStringLiteral("Select a Grant Template"), TEMPLATE_DIR(),
                                                    QLatin1String(kTemplateFilter), this);
    if (!path.isEmpty()) SetCurrentTemplate(path);
}

// Lets errors of reading and applying through, so the caller can tell success from failure.
void TfrmGrantManager::ApplyTemplate(IKLR_Grantee* grantee) {
    const std::vector<TTemplateLine> lines = ReadGrantTemplate(m_currentTemplate);
    ApplyGrantTemplate(lines, grantee, m_grantables, SchemaType());
    RepaintGrids();
}

void TfrmGrantManager::ApplyCurrentTemplate() {
    IKLR_Grantee* grantee = CellGrantee(gpGrantsPerGrantee, 0);
    if (!grantee) {
        Prompter().ShowMessage(QStringLiteral("No grantee selected - cannot apply the template."), this);
        return;
    }
    try {
        ApplyTemplate(grantee);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
        // Leaves here so that the message of success below doesn't follow an error.
        return;
    }
    Prompter().ShowMessage(QStringLiteral("Grant template applied."), this);
}

// Applies the template to grantees picked from a list, whatever is chosen on the first page.
void TfrmGrantManager::ApplyCurrentTemplateTo() {
    QList<TfrmSelectGrantees::TEntry> entries;
    for (IKLR_Grantee* g : m_grantees) {
        const TGranteeType type = g->GetGranteeType();
        // Offers users, roles and server users only; the flag in the entry marks the roles.
        if (type == gtUser || type == gtRole || type == gtServerUser) entries.append({g->GetName(), type == gtRole});
    }
    const QStringList names = TfrmSelectGrantees::Ask(entries, this);
    if (names.isEmpty()) return;
    try {
        // Read once for all names, and before the first grantee is touched, so an unreadable file
        // changes nothing.
        const std::vector<TTemplateLine> lines = ReadGrantTemplate(m_currentTemplate);
        for (const QString& name : names)
            for (IKLR_Grantee* g : m_grantees)
                if (g->GetName() == name) {
                    ApplyGrantTemplate(lines, g, m_grantables, SchemaType());
                    break;
                }
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
    // Outside the try, because after an error the grantees done before it have already changed and
    // must be shown.
    RepaintGrids();
}

// ---- the schema's lists ---------------------------------------------------------------------

void TfrmGrantManager::AddGrantee(IKLR_Grantee* grantee) {
    // Puts a grantee the schema has just gained into the window without a reload, so choices and
    // filter stay.
    m_grantees.push_back(grantee);
    if (IsPersonGrantee(grantee->GetGranteeType())) {
        const QScopedValueRollback<bool> filling(m_filling, true);
        QComboBox* box = m_pages[gpGrantsPerGrantee].Selector;
        // Adding to an empty box would select the new item. Restoring the old index, -1 in that
        // case, keeps the choice as it was.
        const int keep = box->currentIndex();
        m_personGrantees.push_back(grantee);
        box->addItem(GrantManagerImage(GranteeImageName(grantee->GetGranteeType())), grantee->GetName());
        box->setCurrentIndex(keep);
    }
    // Only the second page has grantees as rows; on the others the row count is the same as
    // before.
    m_pages[gpGranteesPerObject].Model->Reset();
}

// Takes the first grantee of this name out of the vectors and the selectors, and does nothing if
// there is none.
void TfrmGrantManager::RemoveGranteeNamed(const QString& name) {
    for (size_t i = 0; i < m_grantees.size(); ++i)
        if (m_grantees[i]->GetName() == name) {
            IKLR_Grantee* g = m_grantees[i];
            m_grantees.erase(m_grantees.begin() + long(i));
            // Needed because removing an item can change the current index, and the handlers must
            // not run while vector and box differ.
            const QScopedValueRollback<bool> filling(m_filling, true);
            for (auto* list : {&m_personGrantees, &m_objectGrantees}) {
                QComboBox* box = m_pages[list == &m_personGrantees ? gpGrantsPerGrantee : gpGrantsPerObjectOnObjects].Selector;
                for (size_t j = 0; j < list->size(); ++j)
                    if ((*list)[j] == g) {
                        // Must be read before the removal. Qt moves the choice to a neighbour when
                        // the current item goes, and the grid would then show another grantee's
                        // rights unasked; so the box is set to none instead.
                        const bool wasCurrent = box->currentIndex() == int(j);
                        list->erase(list->begin() + long(j));
                        box->removeItem(int(j));
                        if (wasCurrent) box->setCurrentIndex(-1);
                        break;
                    }
            }
            // The handler that normally keeps the name is held back, so it is read from the box
            // again; with nothing chosen the text is empty.
            m_currentGranteeName = m_pages[gpGrantsPerGrantee].Selector->currentText();
            for (TGrantPage page : kPages) m_pages[page].Model->Reset();
            ShowThirdPage();
            // The vector has been changed under the loop, so it must not go on.
            return;
        }
}

// Removes every trace of an object that is about to go, as the vectors hold plain pointers to it.
// One item may be both a grantable and a grantee, which is why the second test doesn't depend on
// the first.
void TfrmGrantManager::ForgetObject(IKLR_BaseInterface* item) {
    if (!item) return;
    if (auto* grantable = Supports<IKLR_Grantable>(item)) {
        auto drop = [grantable](std::vector<IKLR_Grantable*>& list) {
            const auto it = std::find(list.begin(), list.end(), grantable);
            if (it == list.end()) return false;
            list.erase(it);
            return true;
        };
        const bool inGrantables = drop(m_grantables);
        if (inGrantables) {
            QComboBox* box = m_pages[gpGranteesPerObject].Selector;
            const int chosen = box->currentIndex();
            // The chosen object is remembered by pointer before anything moves, since its index
            // may shift: with item 3 chosen and item 1 removed, it is found again at index 2.
            IKLR_Grantable* kept = chosen >= 0 && chosen < int(m_filtered.size()) ? m_filtered[size_t(chosen)] : nullptr;
            drop(m_filtered);
            const QScopedValueRollback<bool> filling(m_filling, true);
            FillObjectSelector();
            // If the chosen object is the one that goes, the box stays at no choice, as
            // FillObjectSelector left it.
            if (kept && kept != grantable) {
                const auto it = std::find(m_filtered.begin(), m_filtered.end(), kept);
                box->setCurrentIndex(int(it - m_filtered.begin()));
            }
            for (TGrantPage page : kPages) m_pages[page].Model->Reset();
        }
    }
    // Looks the pointer up first, so an object that isn't among the grantees can't take one with
    // the same name out.
    if (auto* grantee = Supports<IKLR_Grantee>(item))
        if (std::find(m_grantees.begin(), m_grantees.end(), grantee) != m_grantees.end()) RemoveGranteeNamed(grantee->GetName());
}

// Keeps the window in step with the schema's lists. New roles and server users are added; other
// new objects appear only when the data is loaded again. Removals of any kind are followed,
// because a pointer left behind would be used at the next paint.
void TfrmGrantManager::ListEvent(IKLR_ListEvent* event) {
    TKLR_InterfaceList* sender = event->GetSender();
    const TKLR_ObjectType kind = sender ? sender->ObjectType() : otUnknown;
    switch (event->GetEventType()) {
    case leItemAdded:
        if (kind == otRole || kind == otServerUser)
            if (auto* g = Supports<IKLR_Grantee>(event->GetItem())) AddGrantee(g);
        break;
    case leItemRemoved:
        if (kind == otRole || kind == otServerUser) {
            // Roles and server users are removed by name, so the entry goes even if the event
            // brings a different object for it.
            if (auto* g = Supports<IKLR_Grantee>(event->GetItem())) RemoveGranteeNamed(g->GetName());
        } else {
            // Any other object the schema lets go is no longer shown or touched
            ForgetObject(event->GetItem());
        }
        break;
    case leBeforeDestroy:
        // The list and its objects go: nothing of it may stay in the window
        for (int i = 0; sender && i < sender->Count(); ++i) ForgetObject(sender->Get(i));
        break;
    default:
        break;
    }
}

// ---- the slot -------------------------------------------------------------------------------

void KLR_InstallGrantManager() {
    // Fills the navigator's slot for opening the grant manager, so the navigator needs no
    // knowledge of this class. It has to run before the slot is first used.
    TfrmDatabaseNavigator::ToolSlots().CreateGrantManager = [](TfrmDatabaseNavigator* owner) -> QWidget* {
        return TfrmGrantManager::Create(owner);
    };
}
