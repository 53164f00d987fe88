/*
 * Edits one table together with its constraints, indices and triggers. An existing table is edited
 * as a copy (m_table), its sub-objects as copies in three working lists; the schema's own objects
 * change only after a save. The box picks a table, ClearEditor drops the old copies and
 * LoadSelectedTable makes new ones. ApplyChanges runs the statements in one transaction, records
 * them, and SyncSubObjects carries the result into the schema's lists. Before the copies are
 * dropped with changes in them, the user is asked through AskPending. Widgets are built in the
 * constructor, while FormCreate needs the schema and fills them.
 */
#include "fEditTable.h"

#include "uShowObjectEditor.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "fCreateSUIDProcs.h"
#include "fDDLFrame.h"
#include "fDependencies.h"
#include "fEditDataFrame.h"
#include "fEditSQL.h"
#include "fExtractModified.h"
#include "fTableExtractOptions.h"
#include "uEditorStatements.h"
#include "uObjectEditorFrame.h"
#include "uTableObjectEditorParts.h"
#include "uTriggerSource.h"
#include "fIBSEditorFrame.h"
#include "fIBSSubObjectListFrame.h"
#include "fMessage.h"
#include "fNavigator.h"
#include "fObjectEditorBase.h"
#include "fWaitAMoment.h"
#include "uKLR_DBObjects.h"
#include "uAlgemeen.h"
#include "uDSAMessage.h"
#include "uExtractMetadata.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBSession.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uModuleManager.h"
#include "uMainSettings.h"
#include "uMainWindowServices.h"
#include "uObjectTemplates.h"
#include "uPrinting.h"
#include "uRecorder.h"

namespace {

const char kEditTableUnit[] = "fEditTable";
const QString kWaitCaption = QStringLiteral("Table Editor");

// Gives the key by which the schema's lists find an item: the search name of a schema object, the
// plain name of anything else, and an empty string for null. SyncSubObjects uses it to remove a
// dropped item's counterpart, since the working list holds a copy and not the schema's own
// pointer.
QString SearchNameOf(IKLR_BaseInterface* item) {
    if (auto* so = Supports<IKLR_SchemaObject>(item)) return so->GetSearchName();
    return item ? item->GetName() : QString();
}

// A sub-object bound to a table and named after it, whatever its kind
void BindToTable(IKLR_BaseInterface* item, IKLR_Table* table) {
    if (auto* i = Supports<IKLR_Index>(item)) i->SetRelation(table);
    else if (auto* t = Supports<IKLR_Trigger>(item)) t->SetRelation(table);
    else if (auto* c = Supports<IKLR_Constraint>(item)) c->SetRelation(table);
}

// Sets the table's name on a sub-object, next to the pointer BindToTable sets. An item that is
// neither index, trigger nor constraint is left untouched.
void SetRelationNameOf(IKLR_BaseInterface* item, const QString& name) {
    if (auto* i = Supports<IKLR_Index>(item)) i->SetRelationName(name);
    else if (auto* t = Supports<IKLR_Trigger>(item)) t->SetRelationName(name);
    else if (auto* c = Supports<IKLR_Constraint>(item)) c->SetRelationName(name);
}

// Returns null for an item that cannot extract DDL. ExecuteList takes a null list as nothing to
// run, so the callers in the save need no test of their own.
TDDLList* DDLOf(IKLR_BaseInterface* item, TMetadataExtractOptions options) {
    auto* e = Supports<IKLR_DDLExtractable>(item);
    return e ? e->ExtractDDL(options) : nullptr;
}

}  // namespace

// One set of hooks shared by all table editors of the process, created on first use. A hook may be
// unset, so its callers test it first: without DuplicateTable the command does nothing, without
// NewConstraintDialog a default kind is chosen.
TfrmEditTable::TSeams& TfrmEditTable::Seams() {
    static TSeams seams;
    return seams;
}

TfrmEditTable::TfrmEditTable(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, bool systemTables,
                             IKLR_Table* table)
    : TfrmIBSEditorForm(owner), m_schema(schema), m_schemaList(schemaList), m_systemTables(systemTables),
      m_initialTable(table) {
    // Only widgets and actions are made here. The hooks set in Build read m_schema when they are
    // called, not now, so they follow a later ChangeSchema. The table given waits in
    // m_initialTable until FormCreate has the pages to show it.
    Build();
}

TfrmEditTable* TfrmEditTable::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, bool systemTables,
                                     IKLR_Table* table) {
    TScreenWaitScope wait;
    return KLR_CreateForm<TfrmEditTable>(owner, schema, schemaList, systemTables, table);
}

TfrmEditTable* TfrmEditTable::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    // The unique_ptr owns the form until the return, so a failed assertion in btnNewTableClick
    // does not leave a half-made editor behind.
    std::unique_ptr<TfrmEditTable> editor(Create(owner, schema, schemaList, false, nullptr));
    editor->btnNewTableClick();
    QPointer<QComboBox> box(editor->cbTables);
    // Runs once control is back in the event loop, when the caller has had its chance to show the
    // form; btnNewTableClick sets no focus on a form that is still hidden. The editor as context
    // cancels the call if it is destroyed first, and the QPointer covers the box itself.
    QTimer::singleShot(0, editor.get(), [box] {
        if (box) box->setFocus();
    });
    return editor.release();
}

// ---------------------------------------------------------------------------------------------
// The form

void TfrmEditTable::Build() {
    setMinimumWidth(655);
    setWindowTitle(QStringLiteral("Table Editor"));
    QMainWindow* inner = InnerWindow();
    KLR_AddEditorBars(this, tbButtons, tbSelection, false);
    // Only aNew starts enabled, because the other commands need a table; EnableTableActions,
    // LoadSelectedTable and SubObjectChanged switch those on. The drop is wrapped in
    // KLR_ShowingErrors because btnDropTableClick rethrows after its rollback, whereas the save
    // catches its errors and shows them itself.
    KLR_AddEditorActions(
        this,
        {
            {&aNew, "aNew", QStringLiteral("New Table"), 6, QStringLiteral("Ctrl+N"), true, [this] { btnNewTableClick(); }},
            {&aSave, "aSave", QStringLiteral("Create/Alter Table"), 67, QStringLiteral("Ctrl+S"), false, [this] { btnSaveClick(); }},
            {&aDrop, "aDrop", QStringLiteral("Drop Table"), 68, QStringLiteral("Ctrl+D"), false,
             KLR_ShowingErrors([this] { btnDropTableClick(); })},
            {&aExtractDDL, "aExtractDDL", QStringLiteral("Extract DDL..."), 65, QString(), false, [this] { miDDLClick(); }},
            {&aExportData, "aExportData", QStringLiteral("Export Data..."), -1, QString(), false, [this] { aExportDataExecute(); }},
            {&miConstraints, "miConstraints", QStringLiteral("Constraints..."), -1, QString(), false, [this] { miConstraintsClick(); }},
            {&miIndices, "miIndices", QStringLiteral("Indices..."), -1, QString(), false, [this] { miIndicesClick(); }},
            {&miTriggers, "miTriggers", QStringLiteral("Triggers..."), -1, QString(), false, [this] { miTriggersClick(); }},
            {&miBrowse, "miBrowse", QStringLiteral("Quick Browse Data..."), -1, QString(), false, [this] { miBrowseClick(); }},
            {&miCreateSUIDProcs, "miCreateSUIDProcs", QStringLiteral("Create SUID Procedures..."), -1, QString(), false,
             [this] { miCreateSUIDProcsClick(); }},
            {&miCountRows, "miCountRows", QStringLiteral("Count Table Rows"), -1, QString(), false, [this] { miCountRowsClick(); }},
            {&miDeleteAllRows, "miDeleteAllRows", QStringLiteral("Delete All Rows"), -1, QString(), false,
             [this] { miDeleteAllRowsClick(); }},
            {&miDuplicateTable, "miDuplicateTable", QStringLiteral("Duplicate Table..."), -1, QString(), false,
             [this] { miDuplicateTableClick(); }},
            {&aConstraintNew, "aConstraintNew", QStringLiteral("New Constraint"), 6, QString(), false, [this] { aConstraintNewExecute(); }},
            {&miNewCheckConstraint, "miNewCheckConstraint", QStringLiteral("Check Constraint"), -1, QString(), false,
             [this] { miNewCheckConstraintClick(); }},
            {&miNewUniqueConstraint, "miNewUniqueConstraint", QStringLiteral("Unique Constraint"), -1, QString(), false,
             [this] { miNewUniqueConstraintClick(); }},
            {&aNewFKConstraint, "aNewFKConstraint", QStringLiteral("Foreign Key Constraint"), -1, QString(), false,
             [this] { aNewFKConstraintClick(); }},
            {&aConstraintDrop, "aConstraintDrop", QStringLiteral("Drop Constraint"), 68, QString(), false, [this] { aConstraintDropExecute(); }},
            {&aConstraintRename, "aConstraintRename", QStringLiteral("Rename New Constraint"), -1, QString(), false,
             [this] { aConstraintRenameExecute(); }},
            {&aIndexNew, "aIndexNew", QStringLiteral("New Index"), 6, QString(), false, [this] { aIndexNewExecute(); }},
            {&aIndexDrop, "aIndexDrop", QStringLiteral("Drop Index"), 68, QString(), false, [this] { aIndexDropExecute(); }},
            {&aIndexRename, "aIndexRename", QStringLiteral("Rename Nex Index"), -1, QString(), false, [this] { aIndexRenameExecute(); }},
            {&aTriggerNew, "aTriggerNew", QStringLiteral("New Trigger"), 6, QString(), false, [this] { aTriggerNewExecute(); }},
            {&aTriggerDrop, "aTriggerDrop", QStringLiteral("Drop Trigger"), 68, QString(), false, [this] { aTriggerDropExecute(); }},
            {&aTriggerRename, "aTriggerRename", QStringLiteral("Rename New Trigger"), -1, QString(), false,
             [this] { aTriggerRenameExecute(); }},
        });
    KLR_AddToBar(tbButtons, {aNew, aSave, aDrop, aExtractDDL});
    KLR_AddDropDownButton(this, tbButtons, "pmView", QStringLiteral("View..."), {miConstraints, miIndices, miTriggers, aExtractDDL});
    KLR_AddDropDownButton(this, tbButtons, "pmMoreTools", QStringLiteral("More Tools"),
                          {miBrowse, aExportData, miCreateSUIDProcs, miCountRows, miDeleteAllRows, miDuplicateTable});

    cbSchema = new QComboBox(tbSelection);
    cbSchema->setObjectName(QStringLiteral("cbSchema"));
    KLR_AddSelectionField(tbSelection, lblSchema, "lblSchema", QStringLiteral("Schema "), cbSchema, true);
    cbTables = new QComboBox(tbSelection);
    cbTables->setObjectName(QStringLiteral("cbTables"));
    cbTables->setMaxVisibleItems(24);
    cbTables->setMinimumContentsLength(28);
    cbTables->setInsertPolicy(QComboBox::NoInsert);
    KLR_AddSelectionField(tbSelection, lblTable, "lblTable", QStringLiteral(" Table "), cbTables);
    // The box is joined to the editor through hooks: Edited tells it which table is open, Change
    // handles a pick or a typed name, Release makes the editor let go of its copies and Reload
    // fetches a changed table again. While the schema is fetching, MaySelectAdded answers false,
    // so tables arriving in bulk are not each selected and loaded.
    m_box = std::make_unique<TListBoundBox>(cbTables, this, otTable, TListBoundBox::DisplayNames);
    m_box->SortAdded = false;
    m_box->Hooks.Edited = [this] { return m_table; };
    m_box->Hooks.Change = [this] { cbTablesChange(); };
    m_box->Hooks.Release = [this] { ClearEditor(); };
    m_box->Hooks.Reload = [this] { ReloadChangedTable(); };
    m_box->Hooks.MaySelectAdded = [this] { return !m_schema->GetSchemaIsFetching(); };
    // With no table left, New is enabled again, as it may have been off, and cbTablesChange brings
    // the pages into their empty state.
    m_box->Hooks.Emptied = [this] {
        aNew->setEnabled(true);
        cbTablesChange();
    };

    pcTable = new QTabWidget(inner);
    pcTable->setObjectName(QStringLiteral("pcTable"));
    const auto page = KLR_AddEditorPage;
    tsFields = page(pcTable, "tsFields", QStringLiteral("Columns"));
    tsObjects = page(pcTable, "tsObjects", QStringLiteral("Table Objects"));
    pcTableObjects = new QTabWidget(tsObjects);
    pcTableObjects->setObjectName(QStringLiteral("pcTableObjects"));
    tsObjects->layout()->addWidget(pcTableObjects);
    // Makes one sub-object page: a toolbar above a splitter with the list panel at the left and
    // the detail panel at the right. The panels are handed back through the two pointers and stay
    // empty until FormCreate puts the server's frames in them. When the page widens, the extra
    // width is shared one part to two.
    auto subPage = [&](const char* name, const QString& caption, const std::vector<QAction*>& actions, QWidget** list,
                       QWidget** detail) {
        QWidget* w = page(pcTableObjects, name, caption);
        auto* bar = new QToolBar(w);
        bar->setObjectName(QLatin1String(name) + QStringLiteral("Bar"));
        bar->setIconSize(QSize(16, 16));
        for (QAction* a : actions) bar->addAction(a);
        w->layout()->addWidget(bar);
        auto* splitter = new QSplitter(Qt::Horizontal, w);
        *list = new QWidget(splitter);
        (*list)->setLayout(new QVBoxLayout);
        (*list)->layout()->setContentsMargins(0, 0, 0, 0);
        *detail = new QWidget(splitter);
        (*detail)->setLayout(new QVBoxLayout);
        (*detail)->layout()->setContentsMargins(0, 0, 0, 0);
        splitter->setStretchFactor(0, 1);
        splitter->setStretchFactor(1, 2);
        w->layout()->addWidget(splitter);
        return w;
    };
    tsTableConstraints = subPage("tsTableConstraints", QStringLiteral("Constraints"),
                                 {aConstraintNew, aConstraintDrop, aConstraintRename}, &m_constraintListPanel,
                                 &m_constraintDetailPanel);
    tsTableIndices = subPage("tsTableIndices", QStringLiteral("Indices"), {aIndexNew, aIndexDrop, aIndexRename},
                             &m_indexListPanel, &m_indexDetailPanel);
    tsTableTriggers = subPage("tsTableTriggers", QStringLiteral("Triggers"), {aTriggerNew, aTriggerDrop, aTriggerRename},
                              &m_triggerListPanel, &m_triggerDetailPanel);
    // The split button of a new constraint: its drop-down holds the kinds
    if (auto* bar = tsTableConstraints->findChild<QToolBar*>()) {
        auto* menu = new QMenu(this);
        menu->addAction(miNewCheckConstraint);
        menu->addAction(miNewUniqueConstraint);
        menu->addAction(aNewFKConstraint);
        // widgetForAction gives the button the toolbar made for the action, so this must come
        // after subPage has added it. In MenuButtonPopup mode the button itself still runs
        // aConstraintNew, and only its arrow opens the kinds.
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(aConstraintNew))) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    sbOptions = KLR_AddOptionsPage(pcTable, tsOptions);
    memDescription = KLR_AddDescriptionPage(pcTable, tsDescription);
    memDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tsDDL = page(pcTable, "tsDDL", QStringLiteral("DDL"));
    tsDependencies = page(pcTable, "tsDependencies", QStringLiteral("Dependencies"));
    tsData = page(pcTable, "tsData", QStringLiteral("Data"));
    inner->setCentralWidget(pcTable);
    StatusBar = KLR_AddStatusPanels(this, {150, 50});

    // m_inChange marks changes made by the program. While it is set, the handlers here do nothing,
    // so filling a box or a page does not start a load or a save question.
    connect(cbSchema, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_inChange) cbSchemaChange();
    });
    // The box receives the address of the same flag, so that it and the form see one another's
    // programmed changes.
    m_box->Connect(this, &m_inChange);
    connect(memDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_inChange) memDescriptionChange();
    });
    m_lastPage = tsFields;
    connect(pcTable, &QTabWidget::currentChanged, this, [this] {
        // currentChanged comes after the switch, so the page just left is known only from
        // m_lastPage. It is updated before the m_inChange test; otherwise a programmed switch
        // would leave it pointing at the wrong page, and the next click would close the data page
        // wrongly or not at all.
        QWidget* left = m_lastPage;
        m_lastPage = pcTable->currentWidget();
        if (m_inChange) return;
        // Leaving the data page closes its data. For example, going from Data to DDL gives left ==
        // tsData, so the data is closed first and pcTableChange then fills the DDL page.
        if (left == tsData && m_dataFrame) m_dataFrame->CloseData();
        pcTableChange(true);
    });
}

TfrmEditTable::~TfrmEditTable() {
    // The frames let go of the copies before these are freed
    try {
        // Listening stops before the copies go, so no list event can reach a form that is half
        // torn down. CloseQuery clears m_listening after doing the same work, and then this block
        // is skipped. Exceptions are swallowed here and below because one leaving a destructor
        // would end the program.
        if (m_listening) {
            KLR_StopListeningToSchemaLists(m_schema, this);
            m_box->Unbind();
        }
    } catch (...) {
    }
    if (Constructed()) SaveToolbars();
    try {
        ClearEditor();
    } catch (...) {
    }
    // The data frame goes before the transaction, and the three statements before the transaction
    // they were attached to in FormCreate. Keep this order when adding another statement.
    delete m_dataFrame;
    m_dataFrame = nullptr;
    m_actionStatement.reset();
    m_descriptionStatement.reset();
    m_columnDescriptionStatement.reset();
    m_transaction.reset();
}

// Null when there is no schema, and callers also allow for a schema without options; each use in
// FormCreate and EnableTableActions tests the pointer and then treats the feature as absent.
IKLR_SchemaOptions* TfrmEditTable::Options() const { return m_schema ? m_schema->GetSchemaOptions() : nullptr; }

// Within this class the name hides the global Supports template, which is why interface casts in
// the methods are written ::Supports. Without the colons the compiler would find this feature test
// instead.
bool TfrmEditTable::Supports(TKLR_Feature feature) const { return KLR_SchemaSupports(m_schema, feature); }

void TfrmEditTable::FormCreate() {
    KLR_ASSERT(m_schema, kEditTableUnit, "the table editor has no schema");
    SetConnection(m_schema->GetConnection());
    IKLR_SchemaOptions* options = Options();

    // 2. The schema box only on a server with several schemas
    KLR_FillSchemaBox(tbSelection, cbSchema, m_schemaList, m_schema);
    // 3. What the server has
    const bool triggers = options && options->SupportsObjectType(otTrigger);
    // What the server lacks is hidden here once; EnableTableActions then only greys the kinds it
    // has, depending on whether a table is open.
    miTriggers->setVisible(triggers);
    miNewUniqueConstraint->setVisible(options && options->SupportsConstraintType(ctUniqueConstraint));
    miNewCheckConstraint->setVisible(options && options->SupportsConstraintType(ctCheckConstraint));

    // 4. The columns page, its toolbar in the window's dock, the options page
    m_columnsFrame = KLR_PlaceServerPage(this, m_schema, GUIEditorPage::Table, tsFields,
                                         QStringLiteral("The server offers no columns page for tables."));
    tbAdditionalButtons = KLR_DockPageToolbar(this, m_columnsFrame);
    QMainWindow* inner = InnerWindow();
    // The break puts tbSelection on a row of its own below tbButtons.
    inner->addToolBar(Qt::TopToolBarArea, tbButtons);
    inner->addToolBarBreak(Qt::TopToolBarArea);
    inner->addToolBar(Qt::TopToolBarArea, tbSelection);
    // The options page may be missing, so m_optionsFrame is tested wherever it is used. The
    // columns page is different: loading, naming and saving call m_columnsFrame without a test, so
    // an editor that opens a table needs one.
    m_optionsFrame = KLR_PlaceOptionsPage(this, m_schema, GUIEditorPage::TableOptions, pcTable, tsOptions, sbOptions);

    // 5.-6. DDL, the table list, the working lists, the statements and the transaction
    m_ddlFrame = KLR_PlaceDDLFrame(this, m_schema, tsDDL);
    m_ddlFrame->ShowSubObjects = true;
    // A new table (a duplicate among them) shows the CREATE TABLE its save runs, not a script's
    // RECREATE, which would drop a table of that name
    m_ddlFrame->AsRun = TfrmDDLFrame::TAsRun::NewObjects;
    m_box->Bind(m_systemTables ? m_schema->GetSystemTables() : m_schema->GetTables());
    // The working lists hold the editor's own copies of the sub-objects. New, changed and marked
    // items stay in them until a save, and the flags on each item decide which statement it gets.
    // They exist for every kind, even one the server lacks, so the save can walk them without null
    // tests.
    m_constraints = std::make_unique<TKLR_InterfaceList>(otConstraint);
    m_indices = std::make_unique<TKLR_InterfaceList>(otIndex);
    m_triggers = std::make_unique<TKLR_InterfaceList>(otTrigger);
    TKLR_Connection* connection = m_schema->GetConnection();
    // This statement runs finished DDL, so its parameter check is off. Only WriteDescription turns
    // the check on, and it works with the two description statements.
    m_actionStatement.reset(KLR_GetStatement(connection, QStringLiteral("Table Editor")));
    m_actionStatement->SetParamCheck(false);
    if (connection && connection->GetConnectionType() == ctNexusDB)
        m_actionStatement->SetProperty(QStringLiteral("TIMEOUT"), QStringLiteral("0"));
    m_descriptionStatement.reset(KLR_GetStatement(connection, QStringLiteral("Table Editor")));
    m_columnDescriptionStatement.reset(KLR_GetStatement(connection, QStringLiteral("Table Editor")));
    // All three statements share this transaction, so drops, the table's own DDL, descriptions and
    // new sub-objects are committed or rolled back by a single call.
    m_transaction.reset(KLR_GetTransaction(connection, true));
    m_actionStatement->SetTransaction(m_transaction.get());
    m_descriptionStatement->SetTransaction(m_transaction.get());
    m_columnDescriptionStatement->SetTransaction(m_transaction.get());

    // 7. The table box, the data page
    m_box->Fill();
    m_dataFrame = new TfrmEditDataFrame(this, connection, ekTable);
    m_dataFrame->setParent(tsData);
    tsData->layout()->addWidget(m_dataFrame);

    // 8. The sub-object pages, in the order constraints, indices, triggers
    struct TPage {
        QWidget* tab;
        bool supported;
        int listID, detailID;
        TfrmIBSSubObjectListFrame** list;
        TfrmIBSEditorFrame** detail;
        QWidget* listPanel;
        QWidget* detailPanel;
        TKLR_InterfaceList* working;
        TKLR_ObjectType type;
    };
    const TPage pages[] = {
        {tsTableConstraints, options && options->SupportsObjectType(otConstraint), GUIEditorPage::ConstraintList,
         GUIEditorPage::Constraint, &m_constraintList, &m_constraintFrame, m_constraintListPanel, m_constraintDetailPanel,
         m_constraints.get(), otConstraint},
        {tsTableIndices, options && options->SupportsObjectType(otIndex), GUIEditorPage::IndexList, GUIEditorPage::Index,
         &m_indexList, &m_indexFrame, m_indexListPanel, m_indexDetailPanel, m_indices.get(), otIndex},
        {tsTableTriggers, triggers, GUIEditorPage::TriggerList, GUIEditorPage::Trigger, &m_triggerList, &m_triggerFrame,
         m_triggerListPanel, m_triggerDetailPanel, m_triggers.get(), otTrigger},
    };
    QWidget* firstVisible = nullptr;
    for (const TPage& p : pages) {
        const int index = pcTableObjects->indexOf(p.tab);
        // For a kind the server lacks, the tab is hidden and no frames are made. LoadKind then
        // returns early and the working list stays empty.
        if (!p.supported) {
            pcTableObjects->setTabVisible(index, false);
            continue;
        }
        QWidget* listWidget = KLR_GetGUIComponent(this, m_schema, GUICategory::EditorPages, p.listID);
        // A component of another class cannot be driven as a list, so it is freed and the page
        // hidden. When there is no component at all, the cast gives null and deleting null does
        // nothing.
        auto* list = qobject_cast<TfrmIBSSubObjectListFrame*>(listWidget);
        if (!list) {
            delete listWidget;
            pcTableObjects->setTabVisible(index, false);
            continue;
        }
        list->setParent(p.listPanel);
        p.listPanel->layout()->addWidget(list);
        list->AttachList(p.working);
        // Copied out of the row because the lambdas live as long as the list frame, while the
        // pages array ends with this method.
        const TKLR_ObjectType type = p.type;
        list->OnListItemChange = [this, type](QObject*, IKLR_BaseInterface* item) { SubObjectChanged(type, item); };
        list->OnListItemDoubleClick = [this, type](QObject*, IKLR_BaseInterface* item) { SubObjectDoubleClick(type, item); };
        *p.list = list;
        QWidget* detailWidget = KLR_GetGUIComponent(this, m_schema, GUICategory::EditorPages, p.detailID);
        auto* detail = qobject_cast<TfrmIBSEditorFrame*>(detailWidget);
        // A page without a detail frame keeps its list; only the editing panel stays empty, and
        // SubObjectChanged then just updates the drop and rename actions.
        if (!detail) delete detailWidget;
        if (detail) {
            detail->setParent(p.detailPanel);
            p.detailPanel->layout()->addWidget(detail);
            detail->DisableGUI();
            if (type == otTrigger) detail->SetStatusBar(StatusBar);
        }
        *p.detail = detail;
        // The DDL page reads the working lists themselves, so it shows sub-object changes that
        // have not been saved yet.
        m_ddlFrame->AddSubObjectList(p.working);
        if (!firstVisible) firstVisible = p.tab;
    }
    if (firstVisible) pcTableObjects->setCurrentWidget(firstVisible);

    // 9. The caption; the primary keys loaded
    m_captionPrefix = KLR_EditorCaptionPrefix(QStringLiteral("Table Editor"));
    SetCaption(m_captionPrefix + QStringLiteral(" []"));
    m_schema->GetPrimaryKeyConstraints();

    // The language texts, the toolbars' layout and the main window's list
    TfrmIBSEditorForm::FormCreate();
    {
        // With signals blocked the currentChanged handler does not run, so m_lastPage has to be
        // set by hand.
        QSignalBlocker block(pcTable);
        pcTable->setCurrentWidget(tsFields);
        m_lastPage = tsFields;
    }

    // 10. The table given
    IKLR_Table* table = m_initialTable;
    // The pointer is used once and cleared, as the table may be freed later. There are three
    // cases. A new table, such as a duplicate, is taken over as m_table without copying, and
    // ClearEditor will free it. An existing one is found in the box by display name, and
    // LoadSelectedTable copies it. With none, the box is left unselected and the columns page
    // disabled.
    m_initialTable = nullptr;
    if (table && table->IsNew()) {
        m_table = table;
        SetupNewTable();
    } else if (table) {
        m_box->Select(m_box->IndexOfName(table->GetDisplayName()));
        LoadSelectedTable();
    } else {
        m_box->Select(-1);
        m_columnsFrame->DisableGUI();
    }

    // 11. Listening; the description page
    m_listening = true;
    pcTable->setTabVisible(pcTable->indexOf(tsDescription), Supports(feObjectDescriptions));
}

// The table picked in the box, which is the schema's own object. m_table is a copy of it, so the
// two must not be mixed: edits go to the copy, and SyncSubObjects hands new sub-objects to this
// one.
IKLR_Table* TfrmEditTable::SelectedTable() const { return m_box->Selected<IKLR_Table>("IKLR_Table"); }

int TfrmEditTable::IndexOfTableName(const QString& name) const { return m_box->IndexOfName(name); }

bool TfrmEditTable::NamingNewTable() const { return m_box->Naming(); }

TKLR_InterfaceList* TfrmEditTable::Tables() const { return m_box->List(); }

// Follows the server's habit for undelimited names: where identifiers are upper case, a typed
// ix_city becomes IX_CITY; elsewhere the name stays as typed.
QString TfrmEditTable::NormalizeNewName(const QString& name) { return KLR_UpperCaseIdentifiers(m_schema) ? name.toUpper() : name; }

// ---------------------------------------------------------------------------------------------
// Loading and clearing

void TfrmEditTable::LoadSelectedTable() {
    IKLR_Table* source = nullptr;
    if (!NamingNewTable() && cbTables->currentIndex() >= 0) {
        source = SelectedTable();
        if (source) {
            // Copying keeps edits away from the schema's object, so they can be abandoned just by
            // freeing the copy.
            m_table = ::Supports<IKLR_Table>(source->Copy());
            for (TfrmIBSEditorFrame* f : {m_indexFrame, m_constraintFrame, m_triggerFrame})
                if (f) f->AttachObject(m_table);
            // The frame gets its object before it is told to show it, and is enabled last, once
            // its fields hold this table's values.
            m_columnsFrame->AttachObject(m_table);
            m_columnsFrame->ObjectToGUI();
            m_columnsFrame->EnableGUI();
            if (m_optionsFrame) {
                m_optionsFrame->AttachObject(m_table);
                m_optionsFrame->ObjectToGUI();
                m_optionsFrame->EnableGUI();
            }
            LoadIndices(source);
            LoadTriggers(source);
            LoadConstraints(source);
        }
    }
    // Commands that read or empty the rows need columns, and so does the description box. A new
    // table normally passes this test too, because SetupNewTable gives it a first column before
    // calling here.
    const bool hasColumns = m_table && m_table->GetColumns() && m_table->GetColumns()->Count() > 0;
    if (hasColumns) {
        memDescription->setReadOnly(false);
        memDescription->setBackgroundRole(QPalette::Base);
        miBrowse->setEnabled(true);
        miCountRows->setEnabled(true);
        miDeleteAllRows->setEnabled(true);
        const TKLR_SchemaType type = m_schema->GetSchemaType();
        miCreateSUIDProcs->setEnabled(type == stInterBase || type == stFirebird);
    } else {
        miBrowse->setEnabled(false);
        miCountRows->setEnabled(false);
        miDeleteAllRows->setEnabled(false);
        miCreateSUIDProcs->setEnabled(false);
        // Clearing the box would otherwise run memDescriptionChange and write an empty description
        // into m_table.
        QSignalBlocker block(memDescription);
        memDescription->clear();
        memDescription->setReadOnly(true);
        memDescription->setBackgroundRole(QPalette::Button);
        aNew->setEnabled(true);
    }
    EnableTableActions(m_table != nullptr);
    SetTableCaption();
    if (m_table) {
        m_dataFrame->SetObject(m_table);
        pcTable->setTabVisible(pcTable->indexOf(tsDependencies), ::Supports<IKLR_Dependable>(m_table) != nullptr);
        auto* describable = ::Supports<IKLR_Describable>(m_table);
        if (Supports(feObjectDescriptions) && describable) {
            // Same reason as when clearing: an unblocked setPlainText would write the text back
            // into the table as though the user had typed it.
            QSignalBlocker block(memDescription);
            memDescription->setPlainText(describable->GetDescription());
        } else {
            pcTable->setTabVisible(pcTable->indexOf(tsDescription), false);
        }
        // A new table leaves New and the schema box off until it is saved or cancelled.
        if (!m_table->IsNew()) {
            aNew->setEnabled(true);
            cbSchema->setEnabled(true);
        }
    }
    // Fills the page now in view for the new table; false means the user did not ask for the page,
    // so the data grid does not take the focus from the table box.
    pcTableChange(false);
}

void TfrmEditTable::SetTableCaption() {
    SetCaption(m_captionPrefix + QStringLiteral(" [") + (m_table ? cbTables->currentText() : QString()) + QLatin1Char(']'));
}

// Copies the table's sub-objects of one kind into the working list and shows them. The copies are
// bound to m_table, not to the source they came from. The working list must be empty on entry,
// since only the frame is cleared here. A kind without a list frame, or a null source, loads
// nothing.
void TfrmEditTable::LoadKind(TKLR_ObjectType type, IKLR_Table* source) {
    TfrmIBSSubObjectListFrame* frame = ListFrame(type);
    if (!frame || !source) return;
    frame->ClearGUI();
    TKLR_InterfaceList* from = type == otIndex ? source->GetIndices() : type == otTrigger ? source->GetTriggers()
                                                                                           : source->GetConstraints();
    TKLR_InterfaceList* to = WorkingList(type);
    if (from)
        for (int i = 0; i < from->Count(); ++i) {
            IKLR_BaseInterface* item = from->Get(i);
            if (type == otConstraint) {
                auto* c = ::Supports<IKLR_Constraint>(item);
                // The primary key stays out of the constraints page, so the save does not treat it
                // as a separate sub-object either.
                if (c && c->GetConstraintType() == ctPrimaryKeyConstraint) continue;
            }
            IKLR_BaseInterface* copy = item->Copy();
            BindToTable(copy, m_table);
            to->Add(copy);
        }
    frame->ObjectsToGUI();
}

void TfrmEditTable::LoadIndices(IKLR_Table* source) { LoadKind(otIndex, source); }
void TfrmEditTable::LoadTriggers(IKLR_Table* source) { LoadKind(otTrigger, source); }
void TfrmEditTable::LoadConstraints(IKLR_Table* source) { LoadKind(otConstraint, source); }

// Switches what depends on an open table. New is not among these, as its callers set it
// themselves, and neither are the rename actions, which depend on the selected item. Unique and
// check constraints need both a table and a server that has them.
void TfrmEditTable::EnableTableActions(bool on) {
    for (QAction* a : {aSave, aDrop, aIndexNew, aIndexDrop, aTriggerNew, aTriggerDrop, aConstraintNew, aConstraintDrop,
                       aExtractDDL, aExportData, miConstraints, miTriggers, miIndices, miDuplicateTable})
        a->setEnabled(on);
    IKLR_SchemaOptions* options = Options();
    miNewUniqueConstraint->setEnabled(on && options && options->SupportsConstraintType(ctUniqueConstraint));
    miNewCheckConstraint->setEnabled(on && options && options->SupportsConstraintType(ctCheckConstraint));
    aNewFKConstraint->setEnabled(on);
    for (TfrmIBSEditorFrame* f : {m_columnsFrame, m_optionsFrame}) {
        if (!f) continue;
        if (on) f->EnableGUI();
        else f->DisableGUI();
    }
}

// Drops everything the editor holds of the current table, without asking. Frames let go first and
// the objects are freed afterwards; the other way round a frame would keep a pointer to a freed
// object. It may be called with nothing loaded, and the tests on the frames allow for a form whose
// FormCreate did not finish.
void TfrmEditTable::ClearEditor() {
    for (TKLR_ObjectType type : {otConstraint, otIndex, otTrigger}) {
        if (TfrmIBSEditorFrame* detail = DetailFrame(type)) {
            detail->AttachSubObject(nullptr);
            detail->AttachObject(nullptr);
        }
        if (TfrmIBSSubObjectListFrame* list = ListFrame(type)) list->ClearGUI();
        if (TKLR_InterfaceList* working = WorkingList(type)) working->DestroyItems();
    }
    if (m_dataFrame) m_dataFrame->SetObject(nullptr);
    if (m_ddlFrame) m_ddlFrame->SetObject(nullptr);
    if (m_dependenciesFrame)
        if (auto* d = qobject_cast<TfrmDependencies*>(m_dependenciesFrame)) d->SetObject(nullptr);
    // Sub-objects dropped by an earlier save were parked here by SyncSubObjects, and are freed now
    // that the frames no longer refer to them.
    for (auto it = m_discarded.rbegin(); it != m_discarded.rend(); ++it) FreeObject(*it);
    m_discarded.clear();
    if (m_table) {
        if (m_columnsFrame) m_columnsFrame->AttachObject(nullptr);
        if (m_optionsFrame) m_optionsFrame->AttachObject(nullptr);
        IKLR_Table* table = m_table;
        // m_table is cleared before the object is freed, so the box's Edited hook cannot hand out
        // a dying table if it is asked meanwhile.
        m_table = nullptr;
        FreeObject(table->GetImplementor());
    }
}

// ---------------------------------------------------------------------------------------------
// New table

void TfrmEditTable::btnNewTableClick() {
    // A table still being named does not raise the question here. If the user chooses to save and
    // the save fails, AskPending answers false and the present table stays open.
    if (!NamingNewTable() && m_table && IsModified()) {
        if (!AskPending(QStringLiteral("editor.table.beforenew"),
                        QStringLiteral("Modifications have not been saved - save before creating a new table?")))
            return;
    }
    ClearEditor();
    if (isVisible()) {
        pcTable->setCurrentWidget(tsFields);
        tsFields->setFocus();
    }
    IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
    KLR_ASSERT(factory, kEditTableUnit, "the schema has no object factory");
    auto* table = ::Supports<IKLR_Table>(factory->CreateSchemaObject(otTable));
    KLR_ASSERT(table, kEditTableUnit, "the object factory made no table");
    // The proposed name is set before SetupNewTable, which passes it to the box as the text to be
    // edited.
    table->SetName(GetNewObjectName(otTable, QString(), QString()));
    m_table = table;
    SetupNewTable();
}

// Puts the editor into naming mode for m_table, which the caller has already set to a new table.
// Used both for an empty table from btnNewTableClick and for one passed to the constructor.
void TfrmEditTable::SetupNewTable() {
    {
        QSignalBlocker block(pcTable);
        pcTable->setCurrentWidget(tsFields);
        m_lastPage = tsFields;
    }
    // Must come before LoadSelectedTable. That method asks NamingNewTable, and without the mode it
    // could replace m_table with a copy of whatever the box has selected.
    m_box->StartNaming(m_schema, m_table->GetName());
    for (TfrmIBSEditorFrame* f : {m_columnsFrame, m_indexFrame, m_constraintFrame, m_triggerFrame, m_optionsFrame})
        if (f) f->AttachObject(m_table);
    m_dataFrame->SetObject(m_table);
    TKLR_InterfaceList* columns = m_table->GetColumns();
    // A table without columns gets a blank one to start from; a duplicate arrives with its columns
    // and keeps them.
    if (!columns || columns->Count() == 0) {
        IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
        if (auto* column = ::Supports<IKLR_Column>(factory->CreateObject(otColumn))) {
            column->SetRelation(m_table);
            m_table->AddColumn(column);
        }
    }
    LoadSelectedTable();
    // Set after LoadSelectedTable, which can switch New on again. While a table is being named,
    // neither another new one nor a change of schema is offered.
    aNew->setEnabled(false);
    cbSchema->setEnabled(false);
    // LoadSelectedTable fills these pages only for a table it has copied, so for a new one they
    // are filled here.
    m_columnsFrame->ObjectToGUI();
    if (m_optionsFrame) m_optionsFrame->ObjectToGUI();
    pcTable->setTabVisible(pcTable->indexOf(tsDescription),
                           Supports(feObjectDescriptions) && ::Supports<IKLR_Describable>(m_table));
    if (QLineEdit* edit = cbTables->lineEdit()) {
        edit->selectAll();
        if (isVisible()) edit->setFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// The pending-change question

bool TfrmEditTable::HasSubObjectChanges() const {
    for (TKLR_InterfaceList* list : {m_indices.get(), m_triggers.get(), m_constraints.get()}) {
        if (!list) continue;
        for (int i = 0; i < list->Count(); ++i) {
            IKLR_BaseInterface* item = list->Get(i);
            if (item->IsChanged() || item->IsNew() || item->IsMarkedForDeletion()) return true;
        }
    }
    return false;
}

bool TfrmEditTable::DescriptionDiffers() {
    auto* d = m_table ? ::Supports<IKLR_Describable>(m_table) : nullptr;
    // LoadSelectedTable empties the box when it makes it read-only. Comparing then would report a
    // change for any table that has a description but no columns.
    return d && !memDescription->isReadOnly() && memDescription->toPlainText() != d->GetDescription();
}

// A new table counts as modified from the start, even if nothing was typed, so closing or leaving
// it asks first. Unposted work on the data page counts as well, although it is not part of the
// table's DDL.
bool TfrmEditTable::IsModified() {
    if (!m_table) return false;
    return m_table->IsNew() || m_table->IsChanged() || HasSubObjectChanges() || DescriptionDiffers() ||
           (m_dataFrame && m_dataFrame->HasPendingWork());
}

bool TfrmEditTable::DataMayClose() { return !m_dataFrame || m_dataFrame->CanCloseData(); }

// Asks whether to save and tells the caller whether it may go on. Yes gives true only if the data
// page may close, the check of the table is accepted and the save succeeds; No gives true with the
// changes left unsaved; Cancel gives false. After a Yes, m_table may be null or another object,
// because saving a new table hands it to the schema, so callers must read it again.
bool TfrmEditTable::AskPending(const QString& key, const QString& text) {
    switch (DSAIdentsMessageDlg(text, mtConfirmation, mbYesNoCancel, 0, key, mrYes, this)) {
    case mrYes: {
        if (!DataMayClose()) return false;
        m_columnsFrame->BeforeSave();
        if (m_optionsFrame) m_optionsFrame->BeforeSave();
        if (TfrmMessage::Execute(m_table, {m_constraints.get(), m_indices.get(), m_triggers.get()}) != mrOk) return false;
        return ApplyChanges();
    }
    case mrNo: return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// The boxes

void TfrmEditTable::cbTablesChange() {
    if (NamingNewTable()) {
        if (!m_table) return;
        m_table->SetName(cbTables->currentText());
        if (m_optionsFrame) m_optionsFrame->ObjectToGUI();
        SetCaption(m_captionPrefix + QStringLiteral(" [") + cbTables->currentText() + QLatin1Char(']'));
        RefreshDDLPage();
        pcTableChange(false);
        return;
    }
    // Comparing positions tells a real move from the same table being selected again. With the
    // open table at position 3 and the box now at 5, the user is asked; with the box still at 3,
    // there is nothing to ask.
    if (m_table && IsModified() && IndexOfTableName(m_table->GetDisplayName()) != cbTables->currentIndex()) {
        if (!m_box->ConfirmMove(true, [this] {
                return AskPending(QStringLiteral("editor.table.selectnew"),
                                  QStringLiteral("Modifications have not been saved - save before selecting a different table?"));
            }))
            return;
    } else if (m_dataFrame && m_table && !DataMayClose()) {
        // The data page refused to close, so the box goes back to the table that is still being
        // edited; otherwise box and pages would show different tables.
        m_box->Select(IndexOfTableName(m_table->GetDisplayName()));
        return;
    }
    ClearEditor();
    TScreenWaitScope wait;
    LoadSelectedTable();
}

// Takes over the text left in the box when a new table is being named, so the name in m_table
// agrees with what is shown.
void TfrmEditTable::cbTablesExit() {
    if (NamingNewTable() && m_table) m_table->SetName(cbTables->currentText());
}

void TfrmEditTable::cbTablesDropDown() { m_schema->GetTables(); }

void TfrmEditTable::cbSchemaChange() {
    // The table's schema is passed only if there are unsaved changes; null says there is nothing
    // to ask about. A null result means the present schema stays.
    IKLR_Schema* schema = KLR_PickedSchema(cbSchema, m_schemaList, m_schema, m_table && IsModified() ? m_table->GetSchema() : nullptr,
                                           QStringLiteral("editor.table.selectnewschema"),
                                           [this](const QString& key, const QString& text) { return AskPending(key, text); });
    if (!schema) return;
    TScreenWaitScope wait;
    ChangeSchema(schema);
}

// Moves the editor to another schema. The caller has already settled unsaved changes, since
// ClearEditor frees them here. The copies, the box and the listening are released while m_schema
// is still the old one; once it is replaced, the old schema could no longer be told to stop.
void TfrmEditTable::ChangeSchema(IKLR_Schema* schema) {
    ClearEditor();
    m_box->Unbind();
    KLR_StopListeningToSchemaLists(m_schema, this);
    m_schema = schema;
    m_box->Bind(m_schema->GetTables());
    // A table that was being named went with ClearEditor, so the box has to return to selecting
    // before it is filled.
    m_box->StopNaming();
    m_box->Fill(true);
    LoadSelectedTable();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmEditTable::memDescriptionChange() {
    if (!m_table) return;
    if (auto* d = ::Supports<IKLR_Describable>(m_table)) d->SetDescription(memDescription->toPlainText());
}

void TfrmEditTable::RefreshDDLPage() { KLR_RefreshDDLPage(m_ddlFrame, m_table); }

// Fills the page in view, called for a click on a tab and after a load. Pages not shown are left
// alone until they are opened, so loading a table does not also run its data query or dependency
// search. byUser matters only for the data page, which takes the focus on a click.
void TfrmEditTable::pcTableChange(bool byUser) {
    QWidget* shown = pcTable->currentWidget();
    if (shown == tsObjects && m_table) {
        for (TfrmIBSEditorFrame* f : {m_constraintFrame, m_indexFrame, m_triggerFrame})
            if (f) f->RefreshInfo();
    } else if (shown == tsDDL) {
        RefreshDDLPage();
    } else if (shown == tsOptions && m_table && m_optionsFrame) {
        m_optionsFrame->ObjectToGUI();
    } else if (shown == tsDependencies && m_table) {
        auto* dependable = ::Supports<IKLR_Dependable>(m_table);
        // The dependencies frame is made on the first visit and reused afterwards, when it is only
        // given the current table. Until then m_dependenciesFrame is null, which ClearEditor
        // allows for.
        if (!m_dependenciesFrame) {
            m_dependenciesFrame = TfrmDependencies::Create(tsDependencies, m_schema);
            tsDependencies->layout()->addWidget(m_dependenciesFrame);
        }
        if (auto* d = qobject_cast<TfrmDependencies*>(m_dependenciesFrame)) {
            d->SetObject(dependable);
            d->RefreshDependencies();
        }
    } else if (shown == tsData && m_dataFrame) {
        m_dataFrame->OpenData();
        if (byUser) m_dataFrame->setFocus();
    }
}

// Tells whether the current page may be left, and closes the data as it answers yes. On false the
// data page stays as it was, with its pending work.
bool TfrmEditTable::pcTableChanging() {
    if (pcTable->currentWidget() != tsData || !m_dataFrame) return true;
    if (!m_dataFrame->CanCloseData()) return false;
    m_dataFrame->CloseData();
    return true;
}

// Adds the table's DDL to the current SQL editor by one of two ways. For a changed table the user
// can take just the modifications, extracted directly from m_table. Otherwise the options dialog
// fills a selection, and the general extraction turns that into a script.
void TfrmEditTable::miDDLClick() {
    if (!m_table) return;
    TMetadataExtractOptions options{meoScript};
    if (m_table->IsChanged()) {
        bool modificationsOnly = true;
        if (!TfrmExtractModified::Ask(this, modificationsOnly)) return;
        if (modificationsOnly) options.Include(meoModified);
    }
    // The lists are set up only for the full script. Each exit on that way has to call FreeLists,
    // including the cancelled dialog, the absent editor and the exception.
    TMetadataSelection lists{};
    if (!options.Contains(meoModified)) {
        InitLists(lists);
        std::unique_ptr<TfrmTableExtractOptions> dialog(KLR_CreateForm<TfrmTableExtractOptions>(this, m_schema));
        if (dialog->Execute() != mrOk) {
            FreeLists(lists);
            return;
        }
        options = dialog->GetExtractOptions(m_schema, m_table, lists);
    }
    TfrmEditSQL* editor = MainWindowServices().GetCurrentSQLEditor();
    KStringList* lines = editor ? editor->ScriptLines() : nullptr;
    if (!lines) {
        if (!options.Contains(meoModified)) FreeLists(lists);
        return;
    }
    // Added after the dialog, whose options replace the whole set; put earlier, it would be lost
    // on the full way.
    options.Include(meoObjectDescription);
    if (options.Contains(meoModified)) {
        AddDDLList(*lines, ::Supports<IKLR_DDLExtractable>(m_table)->ExtractDDL(options), true);
    } else {
        std::unique_ptr<KStringList> added;
        try {
            added = ExtractDDL(m_schema, options, lists, nullptr, false);
        } catch (...) {
            FreeLists(lists);
            throw;
        }
        FreeLists(lists);
        for (const QString& line : added->Lines()) lines->Add(line);
    }
    // The empty line keeps this script apart from what is added next.
    lines->Add(QString());
}

// Does nothing without a table or an export hook. The query names the table delimited and
// qualified, with the quick-browse order on a second line, so rows come out in the same order as
// when browsing.
void TfrmEditTable::aExportDataExecute() {
    if (!m_table || !TfrmEditDataFrame::Seams().ExportData) return;
    TfrmEditDataFrame::Seams().ExportData(Connection(), QStringLiteral("select * from ") + m_table->GetQualifiedDelimitedName() +
                                              QLatin1Char('\n') + GetQuickBrowseOrderBy(m_table),
                                          m_table->GetDelimitedName());
}

void TfrmEditTable::miBrowseClick() {
    if (!m_table) return;
    KLR_ShowSQLEditor(KLR_BrowseRequest(TfrmNavigator::OwnerOf(this), Connection(), m_table));
}

void TfrmEditTable::miCreateSUIDProcsClick() {
    if (!m_table || !m_schema->GetTables()) return;
    // The window gets the schema's own table, found by name, and not m_table, which is freed as
    // soon as another table is picked. A table not yet saved is not in that list, so nothing opens
    // for it.
    auto* relation = ::Supports<IKLR_Relation>(m_schema->GetTables()->ByName(m_table->GetName(), QString(), false));
    if (!relation) return;
    TfrmCreateSUIDProcs* window = TfrmCreateSUIDProcs::Create(TfrmNavigator::OwnerOf(this), m_schema, relation);
    MainWindowServices().AddMDIChild(window);
}

void TfrmEditTable::miCountRowsClick() {
    if (m_table) CountRows(m_actionStatement->GetConnection(), m_table);
}

void TfrmEditTable::miDeleteAllRowsClick() {
    if (m_table) DeleteAllRows(m_actionStatement->GetConnection(), m_table);
}

void TfrmEditTable::miDuplicateTableClick() {
    if (m_table && Seams().DuplicateTable) Seams().DuplicateTable(m_table, m_schemaList);
}

void TfrmEditTable::miConstraintsClick() {
    OpenSubObjectEditor(otConstraint, nullptr);
}

void TfrmEditTable::miIndicesClick() {
    OpenSubObjectEditor(otIndex, nullptr);
}

void TfrmEditTable::miTriggersClick() {
    OpenSubObjectEditor(otTrigger, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Sub-objects

TKLR_InterfaceList* TfrmEditTable::WorkingList(TKLR_ObjectType type) const {
    // Any kind other than index or trigger falls through to the constraints. ListFrame and
    // DetailFrame do the same, so these three must be extended together.
    return type == otIndex ? m_indices.get() : type == otTrigger ? m_triggers.get() : m_constraints.get();
}

TfrmIBSSubObjectListFrame* TfrmEditTable::ListFrame(TKLR_ObjectType type) const {
    return type == otIndex ? m_indexList : type == otTrigger ? m_triggerList : m_constraintList;
}

TfrmIBSEditorFrame* TfrmEditTable::DetailFrame(TKLR_ObjectType type) const {
    return type == otIndex ? m_indexFrame : type == otTrigger ? m_triggerFrame : m_constraintFrame;
}

// Follows the selection in a sub-object list. An item marked for deletion is taken out of the
// detail frame, so it cannot be edited any more, yet its drop action stays enabled because an item
// is still selected. Rename is only for new items: their names exist nowhere but in this editor. A
// null item turns everything off.
void TfrmEditTable::SubObjectChanged(TKLR_ObjectType type, IKLR_BaseInterface* item) {
    if (TfrmIBSEditorFrame* detail = DetailFrame(type)) {
        if (item && !item->IsMarkedForDeletion()) {
            detail->AttachSubObject(item);
            detail->ObjectToGUI();
            detail->EnableGUI();
        } else {
            detail->AttachSubObject(nullptr);
            detail->DisableGUI();
        }
    }
    QAction* drop = type == otIndex ? aIndexDrop : type == otTrigger ? aTriggerDrop : aConstraintDrop;
    QAction* rename = type == otIndex ? aIndexRename : type == otTrigger ? aTriggerRename : aConstraintRename;
    drop->setEnabled(item != nullptr);
    rename->setEnabled(item && item->IsNew());
}

void TfrmEditTable::SubObjectDoubleClick(TKLR_ObjectType type, IKLR_BaseInterface* item) {
    if (!item) return;
    // A new item exists only in the working list, so an editor of its own would have no database
    // object to work on. The user is told to save first, in the chosen language if a text is found
    // and in English otherwise.
    if (item->IsNew()) {
        QString text = LanguageText(QStringLiteral("TfrmEditTable.SaveBeforeEditSubObject"));
        if (text.isEmpty()) text = QStringLiteral("Save the table before editing this object in its own editor.");
        Prompter().ShowMessage(text, this);
        return;
    }
    OpenSubObjectEditor(type, item);
}

// Opens the separate editor for a kind. The View commands pass a null item, so just the schema and
// the table set its focus; a double click passes the item as well.
void TfrmEditTable::OpenSubObjectEditor(TKLR_ObjectType type, IKLR_BaseInterface* item) {
    TObjectEditorRequest request;
    request.Kind = type;
    request.Object = item;
    request.List = m_schemaList;
    request.Focus.Owner = TfrmNavigator::OwnerOf(this);
    request.Focus.Schema = m_schema;
    request.Focus.Relation = m_table;
    request.Focus.Connection = Connection();
    KLR_ShowObjectEditor(request);
}

// Drop and rename are left to the list frame, which knows the selected item. A kind the server
// lacks has no frame, and the command then does nothing.
void TfrmEditTable::aIndexDropExecute() {
    if (m_indexList) m_indexList->DropSelectedItem();
}
void TfrmEditTable::aConstraintDropExecute() {
    if (m_constraintList) m_constraintList->DropSelectedItem();
}
void TfrmEditTable::aTriggerDropExecute() {
    if (m_triggerList) m_triggerList->DropSelectedItem();
}
void TfrmEditTable::aIndexRenameExecute() {
    if (m_indexList) m_indexList->PromptRenameSelectedItem();
}
void TfrmEditTable::aConstraintRenameExecute() {
    if (m_constraintList) m_constraintList->PromptRenameSelectedItem();
}
void TfrmEditTable::aTriggerRenameExecute() {
    if (m_triggerList) m_triggerList->PromptRenameSelectedItem();
}

bool TfrmEditTable::PromptName(const QString& prompt, QString& name) {
    return Prompter().InputQuery(QStringLiteral("Enter a new name"), prompt, name, this);
}

// Takes a named object into the working list and shows it. It is bound to the table, by pointer
// and by name, before NewItem, since the frames may read either as soon as the item is selected.
// Nothing reaches the database until the save.
void TfrmEditTable::AddNewSubObject(TKLR_ObjectType type, IKLR_SchemaObject* object) {
    WorkingList(type)->Add(object);
    BindToTable(object, m_table);
    SetRelationNameOf(object, m_table->GetName());
    if (TfrmIBSSubObjectListFrame* list = ListFrame(type)) list->NewItem(object);
    if (TfrmIBSEditorFrame* detail = DetailFrame(type)) detail->FocusForNewObject();
}

void TfrmEditTable::aIndexNewExecute() {
    if (!m_table) return;
    QString name = GetNewObjectName(otIndex, m_table->GetName(), QString());
    // The name is asked for before the object is made, so cancelling leaves nothing to free.
    // aTriggerNewExecute and NewConstraint keep the same order.
    if (!PromptName(QStringLiteral("Index name:"), name)) return;
    IKLR_SchemaObject* index = m_schema->GetSchemaObjectFactory()->CreateSchemaObject(otIndex);
    index->New();
    index->SetName(NormalizeNewName(name));
    AddNewSubObject(otIndex, index);
}

void TfrmEditTable::aTriggerNewExecute() {
    if (!m_table) return;
    // The template's name comes delimited for statements; the user is offered the plain name
    QString name = KLR_UndelimitedName(m_schema, GetNewTrigger(m_schema, m_table->GetName()));
    if (!PromptName(QStringLiteral("Trigger name:"), name)) return;
    IKLR_SchemaObject* object = m_schema->GetSchemaObjectFactory()->CreateSchemaObject(otTrigger);
    object->New();
    object->SetName(NormalizeNewName(name));
    if (auto* trigger = ::Supports<IKLR_Trigger>(object)) {
        // Gives the new trigger a starting source for this table, set before the object is shown.
        trigger->SetSource(KLR_NewTriggerSource(m_schema, m_table));
    }
    AddNewSubObject(otTrigger, object);
}

// With a dialog hook the user picks the kind. Without one, the first kind the server supports is
// taken in the order check, unique, foreign key: a server with only unique and foreign keys gives
// a unique constraint. ctUnknown means none was chosen or none is supported, and nothing is added.
void TfrmEditTable::aConstraintNewExecute() {
    if (!m_table) return;
    TKLR_ConstraintType type = ctUnknown;
    if (Seams().NewConstraintDialog) {
        type = Seams().NewConstraintDialog(this, m_schema);
    } else {
        IKLR_SchemaOptions* options = Options();
        for (TKLR_ConstraintType t : {ctCheckConstraint, ctUniqueConstraint, ctForeignKeyConstraint})
            if (options && options->SupportsConstraintType(t)) {
                type = t;
                break;
            }
    }
    if (type != ctUnknown) NewConstraint(type);
}

void TfrmEditTable::miNewCheckConstraintClick() { NewConstraint(ctCheckConstraint); }
void TfrmEditTable::miNewUniqueConstraintClick() { NewConstraint(ctUniqueConstraint); }
void TfrmEditTable::aNewFKConstraintClick() { NewConstraint(ctForeignKeyConstraint); }

// Makes a constraint named from a template in the settings, with the fallback standing in for one
// not set. Types without a case of their own use the foreign key template.
void TfrmEditTable::NewConstraint(TKLR_ConstraintType type) {
    if (!m_table) return;
    QString setting, fallback;
    switch (type) {
    case ctCheckConstraint: setting = QStringLiteral("TempConstraintCheck"), fallback = QStringLiteral("C_%TAB%"); break;
    case ctUniqueConstraint: setting = QStringLiteral("TempConstraintUnique"), fallback = QStringLiteral("U_%TAB%"); break;
    case ctPrimaryKeyConstraint: setting = QStringLiteral("TempConstraintPrimKey"), fallback = QStringLiteral("PK_%TAB%"); break;
    default: setting = QStringLiteral("TempConstraintFK"), fallback = QStringLiteral("FK_%TAB%_%REFTAB%"); break;
    }
    QString name = GetNewObjectName(otConstraint, m_table->GetName(), KLR_EditorSettingText(setting, fallback));
    const bool mysql = m_schema->GetSchemaType() == stMySQL;
    // On MySQL no name is asked for: a primary key shows a placeholder text, a foreign key keeps
    // the name from the template, and check and unique constraints are left without a name. On
    // other servers the user confirms the name or cancels.
    if (mysql) {
        if (type == ctPrimaryKeyConstraint) name = QStringLiteral("[system generated]");
        else if (type != ctForeignKeyConstraint) name.clear();
    } else if (!PromptName(QStringLiteral("Constraint name:"), name)) {
        return;
    }
    IKLR_Constraint* constraint = m_schema->GetSchemaObjectFactory()->CreateConstraintObject(type);
    KLR_ASSERT(constraint, kEditTableUnit, "the object factory made no constraint");
    // The placeholder is a display text and not an identifier, so it is kept out of the
    // upper-casing.
    if (!mysql || type != ctPrimaryKeyConstraint) name = NormalizeNewName(name);
    constraint->SetName(name);
    AddNewSubObject(otConstraint, constraint);
}

// ---------------------------------------------------------------------------------------------
// The save road

void TfrmEditTable::btnSaveClick() {
    if (!m_table) return;
    // The pages come first, so that what they still hold is in m_table before it is checked and
    // compared below.
    m_columnsFrame->BeforeSave();
    if (m_optionsFrame) m_optionsFrame->BeforeSave();
    if (TfrmMessage::Execute(m_table, {m_constraints.get(), m_indices.get(), m_triggers.get()}) != mrOk) return;
    if (m_table->IsNew()) {
        if (KLR_Confirmed(this, QStringLiteral("Create new table?"), QStringLiteral("editor.table.createnew")))
            ApplyChanges();
        return;
    }
    if (!m_table->IsChanged()) {
        // An unchanged table may still need a save because of its description or its sub-objects.
        // Pending rows on the data page do not count here, although IsModified includes them, as
        // this command writes only the table's definition.
        auto* d = ::Supports<IKLR_Describable>(m_table);
        const bool description = d && memDescription->toPlainText() != d->GetDescription();
        if (!description && !HasSubObjectChanges()) {
            Prompter().ShowMessage(QStringLiteral("No modifications made."), this);
            return;
        }
    }
    // The result of ApplyChanges is not needed, because it shows its own errors.
    if (KLR_Confirmed(this, QStringLiteral("Alter table %1?").arg(m_table->GetName()), QStringLiteral("editor.table.alter")))
        ApplyChanges();
}

// Runs each statement of a list through the action statement and so inside the save's transaction.
// A null list, as from an unchanged table or from DDLOf, is nothing to run.
void TfrmEditTable::ExecuteList(TDDLList* list) {
    if (!list) return;
    DDLRunWithRecovery(*list, [this](const QString& sql) {
        KLR_SetStatementText(m_actionStatement.get(), sql);
        m_actionStatement->Execute();
    });
}

// Runs before the table's own DDL, because a column may not be droppable while a constraint, index
// or trigger uses it. Constraints go before indices, since a constraint can rest on an index. For
// a marked item the modified DDL is its drop.
void TfrmEditTable::DropMarkedSubObjects() {
    const struct {
        TKLR_InterfaceList* list;
        const char* text;
    } kinds[] = {{m_constraints.get(), "Dropping constraints..."},
                 {m_indices.get(), "Dropping indices..."},
                 {m_triggers.get(), "Dropping triggers..."}};
    for (const auto& k : kinds) {
        if (!k.list->GetHasItemsMarkedForDeletion()) continue;
        TfrmWaitAMoment::SetText(QLatin1String(k.text));
        for (int i = 0; i < k.list->Count(); ++i) {
            IKLR_BaseInterface* item = k.list->Get(i);
            if (item->IsMarkedForDeletion()) ExecuteList(DDLOf(item, {meoModified}));
        }
    }
}

// Runs the description's SQL, or nothing if it is blank. Some servers take the text inside the
// SQL, others as a parameter named klr_idesc. For those the parameter check is turned on before
// Prepare, so that the parameter exists when the UTF-8 bytes are bound to it.
void TfrmEditTable::WriteDescription(TKLR_Statement* statement, IKLR_Describable* describable) {
    const QString sql = describable->GetDescriptionSQL({});
    if (sql.trimmed().isEmpty()) return;
    KLR_SetStatementText(statement, sql);
    if (sql.contains(QLatin1String("klr_idesc"))) {
        statement->SetParamCheck(true);
        statement->Prepare();
        statement->SetParamBlobData(QStringLiteral("klr_idesc"), describable->GetDescription().toUtf8());
    }
    statement->Execute();
}

void TfrmEditTable::WriteDescriptions() {
    WriteDescription(m_descriptionStatement.get(), ::Supports<IKLR_Describable>(m_table));
    TKLR_InterfaceList* columns = m_table->GetColumns();
    if (!columns) return;
    for (int i = 0; i < columns->Count(); ++i) {
        auto* d = ::Supports<IKLR_Describable>(columns->Get(i));
        // The columns of one table are taken to be of one class, so the first that has no
        // description ends the loop.
        if (!d) break;
        WriteDescription(m_columnDescriptionStatement.get(), d);
    }
}

// Runs after the table's own DDL, as a new index or constraint may name a column that DDL has just
// added. Marked items were dealt with by DropMarkedSubObjects.
void TfrmEditTable::ProcessSubObjects() {
    const struct {
        TKLR_InterfaceList* list;
        const char* text;
    } kinds[] = {{m_constraints.get(), "Processing constraints..."},
                 {m_indices.get(), "Processing indices..."},
                 {m_triggers.get(), "Processing triggers..."}};
    for (const auto& k : kinds) {
        if (!k.list->GetHasNewItems() && !k.list->GetHasModifiedItems()) continue;
        TfrmWaitAMoment::SetText(QLatin1String(k.text));
        for (int i = 0; i < k.list->Count(); ++i) {
            IKLR_BaseInterface* item = k.list->Get(i);
            if (item->IsMarkedForDeletion()) continue;
            // New is tested before changed, because an item can be both; it then needs its full
            // DDL and not an alteration of something the server does not have.
            if (item->IsNew()) ExecuteList(DDLOf(item, {}));
            else if (item->IsChanged()) ExecuteList(DDLOf(item, {meoModified}));
        }
    }
}

// Repeats the choice made in DropMarkedSubObjects, for the recorder. Both recording methods read
// the flags on the items, so they must run before SyncSubObjects, which clears or removes them.
void TfrmEditTable::RecordSubObjectDrops() {
    for (TKLR_InterfaceList* list : {m_constraints.get(), m_indices.get(), m_triggers.get()})
        for (int i = 0; i < list->Count(); ++i) {
            IKLR_BaseInterface* item = list->Get(i);
            if (item->IsMarkedForDeletion()) RecorderManager()->RecordStatement(Connection(), DDLOf(item, {meoModified}));
        }
}

void TfrmEditTable::RecordSubObjectStatements() {
    for (TKLR_InterfaceList* list : {m_constraints.get(), m_indices.get(), m_triggers.get()})
        for (int i = 0; i < list->Count(); ++i) {
            IKLR_BaseInterface* item = list->Get(i);
            if (item->IsMarkedForDeletion()) continue;
            if (item->IsNew()) RecorderManager()->RecordStatement(Connection(), DDLOf(item, {}));
            else if (item->IsChanged()) RecorderManager()->RecordStatement(Connection(), DDLOf(item, {meoModified}));
        }
}

// Carries the saved working lists into the schema after the commit. Dropped items leave the
// schema's lists, changed ones are reported, and new ones are handed to their table and to the
// schema. For an existing table the working list is then filled again from source, the schema's
// own table; for a new one there is no source.
void TfrmEditTable::SyncSubObjects() {
    IKLR_Table* source = m_table->IsNew() ? nullptr : SelectedTable();
    for (TKLR_ObjectType type : {otConstraint, otIndex, otTrigger}) {
        TfrmIBSEditorFrame* detail = DetailFrame(type);
        if (!detail) continue;
        TfrmIBSSubObjectListFrame* frame = ListFrame(type);
        TKLR_InterfaceList* list = WorkingList(type);
        TKLR_InterfaceList* schemaList = type == otConstraint ? m_schema->GetConstraints()
                                         : type == otIndex    ? m_schema->GetIndices()
                                                              : m_schema->GetTriggers();
        // The detail frame lets go before its item can be moved or freed below.
        detail->AttachSubObject(nullptr);
        // Both passes run from the end, so deleting position i does not shift those still to come.
        // Take A marked, B changed, C new: this pass skips C, reports B, and parks A, leaving B
        // and C.
        for (int i = list->Count() - 1; i >= 0; --i) {
            IKLR_BaseInterface* item = list->Get(i);
            if (item->IsMarkedForDeletion()) {
                if (frame) frame->DeleteItem(item);
                if (schemaList) schemaList->DestroyItemBySearchName(SearchNameOf(item));
                // The item is kept and not freed at once, as a frame or a caller may still hold
                // it; ClearEditor frees it. Delete(i) only takes it out of the list, as the code
                // after the second pass's Delete relies on too.
                m_discarded.push_back(item->GetImplementor());
                list->Delete(i);
            } else if (item->IsChanged() && !item->IsNew()) {
                m_schema->ModifySchemaObject(::Supports<IKLR_SchemaObject>(item));
                item->Loaded();
            }
        }
        // The second pass hands over the new items. In the example C goes to source and leaves the
        // list, so B alone remains and is destroyed below as an outdated copy, before LoadKind
        // fetches fresh ones.
        for (int i = list->Count() - 1; i >= 0; --i) {
            IKLR_BaseInterface* item = list->Get(i);
            if (!item->IsNew()) continue;
            if (m_table->IsNew()) {
                if (type == otConstraint) m_table->AddConstraint(::Supports<IKLR_Constraint>(item));
                else if (type == otIndex) m_table->AddIndex(::Supports<IKLR_Index>(item));
                else m_table->AddTrigger(::Supports<IKLR_Trigger>(item));
            } else if (source) {
                // Until now the item pointed to the copy m_table, which will be freed; it has to
                // point to the schema's table before it joins it.
                BindToTable(item, source);
                if (type == otConstraint) source->AddConstraint(::Supports<IKLR_Constraint>(item));
                else if (type == otIndex) source->AddIndex(::Supports<IKLR_Index>(item));
                else source->AddTrigger(::Supports<IKLR_Trigger>(item));
            }
            item->Loaded();
            // Taken out before DestroyItems, since the item now belongs to its table and the
            // schema.
            list->Delete(i);
            m_schema->AddSchemaObject(::Supports<IKLR_SchemaObject>(item));
        }
        if (frame) frame->ClearGUI();
        detail->AttachSubObject(nullptr);
        list->DestroyItems();
        if (!m_table->IsNew() && !m_table->WasNew()) LoadKind(type, source);
    }
}

// Saves the table and its sub-objects and tells whether they are in the database. False means the
// save did not happen: no table, a refusal, or an error that was rolled back. Once the commit is
// done the answer is true, even if the refresh afterwards fails. Errors are shown here and not
// thrown on, if they derive from std::exception.
bool TfrmEditTable::ApplyChanges() {
    if (!m_table) return false;
    IKLR_Table* table = m_table;
    const bool isNew = table->IsNew();
    // The schema's lists are whole before new sub-objects join them
    if (m_indices->GetHasNewItems()) m_schema->GetIndices();
    m_schema->GetConstraints();
    if (m_triggers->GetHasNewItems()) m_schema->GetTriggers();

    TDDLList* tableList = nullptr;
    bool started = false;
    std::unique_ptr<TScreenWaitScope> wait;
    auto endWait = [&] {
        TfrmWaitAMoment::HideForm();
        wait.reset();
    };
    try {
        if (!isNew) {
            // Open data could keep the table in use while it is altered. This stands before the
            // transaction and the wait window, so the early return has nothing to undo.
            if (!DataMayClose()) return false;
            m_dataFrame->CloseData();
        }
        m_transaction->StartTransaction();
        // Tells the handler below whether there is a transaction to roll back; it is cleared right
        // after the commit.
        started = true;
        wait = std::make_unique<TScreenWaitScope>();
        const QString working = isNew ? QStringLiteral("Creating table...") : QStringLiteral("Modifying table...");
        TfrmWaitAMoment::ShowForm(kWaitCaption, working);
        DropMarkedSubObjects();
        // DropMarkedSubObjects may have changed the text of the wait window, so it is set back for
        // the table's own statements.
        if (!isNew) TfrmWaitAMoment::ShowForm(kWaitCaption, working);
        auto* extractable = ::Supports<IKLR_DDLExtractable>(table);
        // A new table gets its full DDL, a changed one only its modifications. If only sub-objects
        // changed, tableList stays null, and both the execution and the recording of the table are
        // skipped.
        if (isNew) tableList = extractable ? extractable->ExtractDDL({meoObjectDescription}) : nullptr;
        else if (table->IsChanged()) tableList = extractable ? extractable->ExtractDDL({meoModified, meoObjectDescription}) : nullptr;
        if (tableList && ApplicationInDebuggingMode() && (!isNew || tableList->Count() > 0)) {
            if (!TfrmDDLList::Execute(tableList)) {
                // Declined: nothing of this save stays, and it did not happen
                m_transaction->Rollback();
                endWait();
                return false;
            }
        }
        ExecuteList(tableList);
        auto* describable = ::Supports<IKLR_Describable>(table);
        // Where the server's DDL cannot carry descriptions they are written separately, after the
        // table's statements, because a new table has to exist first.
        if (!Supports(feObjectDescriptionInSQL) && describable) {
            if (!memDescription->isReadOnly() && memDescription->toPlainText() != describable->GetDescription())
                describable->SetDescription(memDescription->toPlainText());
            WriteDescriptions();
        }
        ProcessSubObjects();
        TfrmWaitAMoment::SetText(QStringLiteral("Committing..."));
        m_transaction->Commit();
        started = false;
        TfrmWaitAMoment::SetText(QStringLiteral("Refreshing..."));
    } catch (const std::exception& e) {
        try {
            if (started && m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
            // the first error is the one to report
        }
        endWait();
        TfrmMessage::Execute(e);
        return false;
    }
    try {
        // Recorded in the order the statements ran; the table's list is extracted again since a
        // sub-object's extraction may have reused nothing of it, but its state is unchanged
        RecordSubObjectDrops();
        if (tableList) {
            auto* extractable = ::Supports<IKLR_DDLExtractable>(table);
            RecorderManager()->RecordStatement(Connection(), extractable->ExtractDDL(
                                                                 isNew ? TMetadataExtractOptions{meoObjectDescription}
                                                                       : TMetadataExtractOptions{meoModified, meoObjectDescription}));
        }
        RecordSubObjectStatements();
        SyncSubObjects();
        if (isNew) {
            // The table is about to belong to the schema. The frames let go of it and m_table
            // becomes null before AddSchemaObject, so that neither ClearEditor nor an event raised
            // by the adding can free it.
            m_columnsFrame->AttachObject(nullptr);
            if (m_optionsFrame) m_optionsFrame->AttachObject(nullptr);
            for (TfrmIBSEditorFrame* f : {m_indexFrame, m_constraintFrame, m_triggerFrame})
                if (f) f->AttachObject(nullptr);
            m_dataFrame->SetObject(nullptr);
            m_ddlFrame->SetObject(nullptr);
            m_table = nullptr;
            aNew->setEnabled(true);
            cbSchema->setEnabled(true);
            m_box->StopNaming();
            m_box->Select(-1);
            table->Loaded();
            m_schema->AddSchemaObject(table);
            // Adding the table can raise a list event that makes the box select it and load a
            // copy, which sets m_table again. Only if that did not happen is the editor put into
            // its empty state.
            if (!m_table) {
                EnableTableActions(false);
                SetTableCaption();
            }
        } else {
            // Loaded comes before ModifySchemaObject, because the event that follows can reach
            // ReloadChangedTable, which would ask about saving if the table still counted as
            // changed. The local pointer is used, as m_table may be replaced meanwhile.
            table->Loaded();
            m_schema->ModifySchemaObject(table);
        }
    } catch (const std::exception& e) {
        endWait();
        TfrmMessage::Execute(e);
        // The commit stands, so callers such as AskPending may go on even though the refresh
        // failed.
        return true;
    }
    endWait();
    return true;
}

void TfrmEditTable::btnDropTableClick() {
    if (!m_table) return;
    // A new table is not in the database, so dropping it means abandoning it: no statement is run.
    // The box goes to its first table, or to none if it is empty, and cbTablesChange loads that
    // one. Naming has to stop before that, or the box's text would be taken as a name.
    if (m_table->IsNew()) {
        if (!KLR_Confirmed(this, QStringLiteral("Cancel creation of new table?"), QStringLiteral("editor.table.cancelnew")))
            return;
        ClearEditor();
        m_box->StopNaming();
        m_box->Select(cbTables->count() > 0 ? 0 : -1);
        aNew->setEnabled(true);
        cbSchema->setEnabled(true);
        cbTablesChange();
        return;
    }
    if (!KLR_Confirmed(this, QStringLiteral("Drop table \"%1\"?").arg(m_table->GetName()), QStringLiteral("editor.table.drop"), mtWarning))
        return;
    auto* dropable = ::Supports<IKLR_Dropable>(m_table);
    KLR_SetStatementText(m_actionStatement.get(), dropable ? dropable->GetDropSQL() : QString());
    // Asked before the transaction starts, so a refusal leaves none open.
    if (!DataMayClose()) return;
    m_transaction->StartTransaction();
    try {
        TScreenWaitScope wait;
        m_dataFrame->CloseData();
        m_actionStatement->Execute();
        m_transaction->Commit();
    } catch (...) {
        // A failing rollback is swallowed so that the first error is the one thrown on; the
        // action's KLR_ShowingErrors wrapper receives it.
        try {
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
        }
        throw;
    }
    RecorderManager()->RecordStatement(Connection(), m_actionStatement->GetSQL(), stDDL, true);
    // Copied now, because the table it comes from can be gone once the lists are changed and
    // ClearEditor has run.
    const QString searchName = m_table->GetSearchName();
    m_schema->DropObjectBySearchName(searchName, otTable);
    if (TKLR_InterfaceList* tables = Tables()) tables->DestroyItemBySearchName(searchName);
    ClearEditor();
    // With m_table null there is nothing to ask about, so this goes straight to loading whatever
    // the box now has selected.
    cbTablesChange();
}

// ---------------------------------------------------------------------------------------------
// The table list's events

void TfrmEditTable::ReloadChangedTable() {
    if (!m_table) return;
    m_box->Select(-1);
    m_box->Select(IndexOfTableName(m_table->GetDisplayName()));
    if (IsModified()) {
        if (!AskPending(QStringLiteral("editor.table.selectnew"),
                        QStringLiteral("Modifications have not been saved - save before selecting a different table?")))
            return;
    }
    // A save in AskPending can leave no table or another one open, so m_table is looked at again
    // here.
    if (!m_table || NamingNewTable()) return;
    // The position is found before ClearEditor frees the table whose name is needed for it.
    const int index = IndexOfTableName(m_table->GetDisplayName());
    ClearEditor();
    m_box->Select(index);
    LoadSelectedTable();
}

void TfrmEditTable::ListEvent(IKLR_ListEvent* event) { m_box->ListEvent(event, this); }

// ---------------------------------------------------------------------------------------------
// The editor base's contract

QString TfrmEditTable::OpenWindowText() { return KLR_EditorWindowText(this, m_table); }

void TfrmEditTable::PrintForm() { KLR_PrintListedObject(m_schema, Tables(), m_table); }

void TfrmEditTable::OpenAnotherEditor() {
    // Comparing list pointers tells whether this editor shows system tables, so that the second
    // editor opens on the same list.
    const bool systemTables = Tables() && Tables() == m_schema->GetSystemTables();
    KLR_OpenAnotherEditor<IKLR_Table>(m_table, [&](IKLR_Table* table) {
        return KLR_ShowAnotherEditor(this, otTable, table, m_schema, m_schemaList, nullptr, systemTables);
    });
}

QString TfrmEditTable::GetObjectName() { return m_table ? m_table->GetQualifiedName() : QString(); }

QString TfrmEditTable::GetObjectName2() { return m_table ? m_table->GetOwnerName() : QString(); }

bool TfrmEditTable::IsObjectModified() { return IsModified(); }

// False keeps the window open, which happens when the user cancels or the save fails. Otherwise
// the form is cut loose from its surroundings, as events may still arrive before it is destroyed.
bool TfrmEditTable::CloseQuery() {
    if (m_table && IsModified()) {
        if (!AskPending(QStringLiteral("editor.table.close"), QStringLiteral("Modifications have not been saved - save before closing?")))
            return false;
    }
    try {
        if (m_dataFrame) m_dataFrame->CloseData();
    } catch (...) {
        // the data page's errors do not keep the window
    }
    for (TfrmIBSSubObjectListFrame* f : {m_constraintList, m_indexList, m_triggerList})
        if (f) {
            // The list frames still exist after this, and a late selection change would otherwise
            // call SubObjectChanged on a closing form.
            f->OnListItemChange = nullptr;
            f->OnListItemDoubleClick = nullptr;
        }
    if (m_listening) {
        // Cleared so that the destructor does not unregister and unbind a second time.
        m_listening = false;
        KLR_StopListeningToSchemaLists(m_schema, this);
        m_box->Unbind();
    }
    return true;
}
