/*
 * Edits one table at a time on an object the window owns: either a fresh table or a copy of the
 * entry chosen in the table box. The table's indices, triggers and constraints are copied into
 * three working lists, and the page frames edit those copies. A save runs the DDL of table and
 * lists in one transaction and then carries the result into the schema's lists. Changes to the
 * table list come back through ListEvent, which keeps box and loaded copy in step. ClearEditor has
 * to run before another table is loaded, because it releases the copies.
 */
#include "fEditTable.h"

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

#include "Editors/fCreateSUIDProcs.h"
#include "Editors/fDDLFrame.h"
#include "Editors/fDependencies.h"
#include "Editors/fEditDataFrame.h"
#include "Editors/fEditSQL.h"
#include "Editors/fExtractModified.h"
#include "Editors/fTableExtractOptions.h"
#include "Editors/uTriggerSource.h"
#include "fIBSEditorFrame.h"
#include "fIBSSubObjectListFrame.h"
#include "fMessage.h"
#include "fNavigator.h"
#include "fObjectEditorBase.h"
#include "fWaitAMoment.h"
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

const char kUnit[] = "fEditTable";
const QString kWaitCaption = QStringLiteral("Table Editor");

// The implementor pointer is the identity used in the boxes: pointers to two interfaces of one
// object can differ, the implementor stays the same.
TObject* ImplementorOf(IKLR_BaseInterface* item) { return item ? item->GetImplementor() : nullptr; }

// An item that is no schema object has no display name, so its plain name stands in.
QString DisplayNameOf(IKLR_BaseInterface* item) {
    if (auto* so = Supports<IKLR_SchemaObject>(item)) return so->GetDisplayName();
    return item ? item->GetName() : QString();
}

// Gives the key under which SyncSubObjects removes a dropped item from the schema's list.
QString SearchNameOf(IKLR_BaseInterface* item) {
    if (auto* so = Supports<IKLR_SchemaObject>(item)) return so->GetSearchName();
    return item ? item->GetName() : QString();
}

// The statements are reused for one SQL text after another; without the Clear a new text would be
// appended to the one before.
void SetStatementText(TKLR_Statement* statement, const QString& sql) {
    statement->GetSQL().Clear();
    statement->GetSQL().Add(sql);
}

// A sub-object bound to a table and named after it, whatever its kind
void BindToTable(IKLR_BaseInterface* item, IKLR_Table* table) {
    // The first interface that fits decides. An item of none of the three kinds is left as it is.
    if (auto* i = Supports<IKLR_Index>(item)) i->SetRelation(table);
    else if (auto* t = Supports<IKLR_Trigger>(item)) t->SetRelation(table);
    else if (auto* c = Supports<IKLR_Constraint>(item)) c->SetRelation(table);
}

// Sets the name apart from the binding, so that a new sub-object carries the table's name as well
// as the link to it.
void SetRelationNameOf(IKLR_BaseInterface* item, const QString& name) {
    if (auto* i = Supports<IKLR_Index>(item)) i->SetRelationName(name);
    else if (auto* t = Supports<IKLR_Trigger>(item)) t->SetRelationName(name);
    else if (auto* c = Supports<IKLR_Constraint>(item)) c->SetRelationName(name);
}

// Returns null for an item that cannot produce DDL; ExecuteList takes that as nothing to run.
TDDLList* DDLOf(IKLR_BaseInterface* item, TMetadataExtractOptions options) {
    auto* e = Supports<IKLR_DDLExtractable>(item);
    return e ? e->ExtractDDL(options) : nullptr;
}

// The fallback serves twice: when there are no settings at all, and when the setting exists but is
// empty. Clearing a name pattern in the settings therefore brings back the built-in one.
QString SettingText(const QString& name, const QString& fallback) {
    TtvSettings* settings = MainSettings();
    if (!settings) return fallback;
    const QString value = settings->SettingByName(name).GetAsString();
    return value.isEmpty() ? fallback : value;
}

}  // namespace

// One set of slots for the whole process, built at the first call, so other units can fill it
// during start-up whatever their initialisation order. The commands below test a slot before they
// call it.
TfrmEditTable::TSeams& TfrmEditTable::Seams() {
    static TSeams seams;
    return seams;
}

// Only stores its arguments and builds the widgets. Whatever needs the server waits for
// FormCreate, which also takes up the table kept in m_initialTable.
TfrmEditTable::TfrmEditTable(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, bool systemTables,
                             IKLR_Table* table)
    : TfrmIBSEditorForm(owner), m_schema(schema), m_schemaList(schemaList), m_systemTables(systemTables),
      m_initialTable(table) {
    Build();
}

TfrmEditTable* TfrmEditTable::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, bool systemTables,
                                     IKLR_Table* table) {
    TScreenWaitScope wait;
    return KLR_CreateForm<TfrmEditTable>(owner, schema, schemaList, systemTables, table);
}

// Opens the editor with no table selected and then takes the same road as the New Table command.
// The unique_ptr destroys the window if that road throws; release hands it to the caller once all
// went well.
TfrmEditTable* TfrmEditTable::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    std::unique_ptr<TfrmEditTable> editor(Create(owner, schema, schemaList, false, nullptr));
    editor->btnNewTableClick();
    QPointer<QComboBox> box(editor->cbTables);
    // The window is not visible yet, so SetupNewTable has left the focus alone. The zero timer
    // sets it once the event loop runs again. The editor as context cancels the call if the window
    // is gone, and the QPointer covers the box itself.
    QTimer::singleShot(0, editor.get(), [box] {
        if (box) box->setFocus();
    });
    return editor.release();
}

// ---------------------------------------------------------------------------------------------
// The form

void TfrmEditTable::Build() {
    // Build makes the widgets and connects them without asking the server anything; the pages stay
    // empty shells that FormCreate fills with the frames the server offers.
    setMinimumWidth(655);
    setWindowTitle(QStringLiteral("Table Editor"));
    QMainWindow* inner = InnerWindow();
    tbButtons = new QToolBar(QStringLiteral("Buttons"), inner);
    tbButtons->setObjectName(QStringLiteral("tbButtons"));
    tbSelection = new QToolBar(QStringLiteral("Selection"), inner);
    tbSelection->setObjectName(QStringLiteral("tbSelection"));

    TImageList* images = KLR_StdImgList();
    // Makes an action, names it and registers it both in the default action list and on the form,
    // which is what lets its shortcut work without a menu being open. An image index of -1 means
    // no icon.
    auto action = [&](const char* name, const QString& text, int image, const QString& key, bool enabled) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        if (images && image >= 0) a->setIcon(images->Icon(image));
        if (!key.isEmpty()) a->setShortcut(QKeySequence(key));
        a->setEnabled(enabled);
        aDefaultActions()->Add(a);
        addAction(a);
        return a;
    };
    // New Table is the one action that starts enabled. The others wait for EnableTableActions,
    // LoadSelectedTable or SubObjectChanged, since they need a table or a selected item.
    aNew = action("aNew", QStringLiteral("New Table"), 6, QStringLiteral("Ctrl+N"), true);
    aSave = action("aSave", QStringLiteral("Create/Alter Table"), 67, QStringLiteral("Ctrl+S"), false);
    aDrop = action("aDrop", QStringLiteral("Drop Table"), 68, QStringLiteral("Ctrl+D"), false);
    aExtractDDL = action("aExtractDDL", QStringLiteral("Extract DDL..."), 65, QString(), false);
    aExportData = action("aExportData", QStringLiteral("Export Data..."), -1, QString(), false);
    miConstraints = action("miConstraints", QStringLiteral("Constraints..."), -1, QString(), false);
    miIndices = action("miIndices", QStringLiteral("Indices..."), -1, QString(), false);
    miTriggers = action("miTriggers", QStringLiteral("Triggers..."), -1, QString(), false);
    miBrowse = action("miBrowse", QStringLiteral("Quick Browse Data..."), -1, QString(), false);
    miCreateSUIDProcs = action("miCreateSUIDProcs", QStringLiteral("Create SUID Procedures..."), -1, QString(), false);
    miCountRows = action("miCountRows", QStringLiteral("Count Table Rows"), -1, QString(), false);
    miDeleteAllRows = action("miDeleteAllRows", QStringLiteral("Delete All Rows"), -1, QString(), false);
    miDuplicateTable = action("miDuplicateTable", QStringLiteral("Duplicate Table..."), -1, QString(), false);
    aConstraintNew = action("aConstraintNew", QStringLiteral("New Constraint"), 6, QString(), false);
    miNewCheckConstraint = action("miNewCheckConstraint", QStringLiteral("Check Constraint"), -1, QString(), false);
    miNewUniqueConstraint = action("miNewUniqueConstraint", QStringLiteral("Unique Constraint"), -1, QString(), false);
    aNewFKConstraint = action("aNewFKConstraint", QStringLiteral("Foreign Key Constraint"), -1, QString(), false);
    aConstraintDrop = action("aConstraintDrop", QStringLiteral("Drop Constraint"), 68, QString(), false);
    aConstraintRename = action("aConstraintRename", QStringLiteral("Rename New Constraint"), -1, QString(), false);
    aIndexNew = action("aIndexNew", QStringLiteral("New Index"), 6, QString(), false);
    aIndexDrop = action("aIndexDrop", QStringLiteral("Drop Index"), 68, QString(), false);
    aIndexRename = action("aIndexRename", QStringLiteral("Rename Nex Index"), -1, QString(), false);
    aTriggerNew = action("aTriggerNew", QStringLiteral("New Trigger"), 6, QString(), false);
    aTriggerDrop = action("aTriggerDrop", QStringLiteral("Drop Trigger"), 68, QString(), false);
    aTriggerRename = action("aTriggerRename", QStringLiteral("Rename New Trigger"), -1, QString(), false);

    tbButtons->addAction(aNew);
    tbButtons->addAction(aSave);
    tbButtons->addAction(aDrop);
    tbButtons->addAction(aExtractDDL);
    // With InstantPopup a click anywhere on the button opens the menu; the button has no command
    // of its own.
    auto dropDown = [&](const char* name, const QString& caption, const std::vector<QAction*>& items) {
        auto* menu = new QMenu(caption, this);
        menu->setObjectName(QLatin1String(name));
        for (QAction* a : items) menu->addAction(a);
        auto* button = new QToolButton(tbButtons);
        button->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
        button->setText(caption);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tbButtons->addWidget(button);
        return menu;
    };
    dropDown("pmView", QStringLiteral("View..."), {miConstraints, miIndices, miTriggers, aExtractDDL});
    dropDown("pmMoreTools", QStringLiteral("More Tools"),
             {miBrowse, aExportData, miCreateSUIDProcs, miCountRows, miDeleteAllRows, miDuplicateTable});

    lblSchema = new QLabel(QStringLiteral("Schema "), tbSelection);
    lblSchema->setObjectName(QStringLiteral("lblSchema"));
    cbSchema = new QComboBox(tbSelection);
    cbSchema->setObjectName(QStringLiteral("cbSchema"));
    lblTable = new QLabel(QStringLiteral(" Table "), tbSelection);
    lblTable->setObjectName(QStringLiteral("lblTable"));
    cbTables = new QComboBox(tbSelection);
    cbTables->setObjectName(QStringLiteral("cbTables"));
    cbTables->setMaxVisibleItems(24);
    cbTables->setMinimumContentsLength(28);
    cbTables->setInsertPolicy(QComboBox::NoInsert);
    // A widget in a toolbar is shown or hidden through the action that addWidget returns. These
    // two actions get names so that FormCreate can find them and hide the schema choice.
    tbSelection->addWidget(lblSchema)->setObjectName(QStringLiteral("lblSchemaItem"));
    tbSelection->addWidget(cbSchema)->setObjectName(QStringLiteral("cbSchemaItem"));
    tbSelection->addWidget(lblTable);
    tbSelection->addWidget(cbTables);

    pcTable = new QTabWidget(inner);
    pcTable->setObjectName(QStringLiteral("pcTable"));
    // Adds a tab whose widget already has a layout, so later code can put a frame into it with
    // layout()->addWidget.
    auto page = [&](QTabWidget* tabs, const char* name, const QString& caption) {
        auto* w = new QWidget(tabs);
        w->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(2, 2, 2, 2);
        tabs->addTab(w, caption);
        return w;
    };
    tsFields = page(pcTable, "tsFields", QStringLiteral("Columns"));
    tsObjects = page(pcTable, "tsObjects", QStringLiteral("Table Objects"));
    pcTableObjects = new QTabWidget(tsObjects);
    pcTableObjects->setObjectName(QStringLiteral("pcTableObjects"));
    tsObjects->layout()->addWidget(pcTableObjects);
    // Builds a sub-object page: a small toolbar above a splitter with the list on the left and the
    // detail on the right. The two panels are handed back through the pointers, still empty, for
    // FormCreate to fill.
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
        // The detail side has twice the stretch of the list, so it takes the larger share when the
        // window grows.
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
        // With MenuButtonPopup the main part of the button still triggers aConstraintNew, while
        // the arrow beside it opens the menu with the kinds.
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(aConstraintNew))) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    tsOptions = page(pcTable, "tsOptions", QStringLiteral("Options"));
    sbOptions = new QScrollArea(tsOptions);
    sbOptions->setObjectName(QStringLiteral("sbOptions"));
    sbOptions->setWidgetResizable(true);
    tsOptions->layout()->addWidget(sbOptions);
    tsDescription = page(pcTable, "tsDescription", QStringLiteral("Description"));
    memDescription = new QPlainTextEdit(tsDescription);
    memDescription->setObjectName(QStringLiteral("memDescription"));
    // Stays read-only until a table with columns is loaded. DescriptionDiffers reads this flag
    // too, so a read-only memo does not count as a modification.
    memDescription->setReadOnly(true);
    memDescription->setBackgroundRole(QPalette::Button);
    memDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tsDescription->layout()->addWidget(memDescription);
    tsDDL = page(pcTable, "tsDDL", QStringLiteral("DDL"));
    tsDependencies = page(pcTable, "tsDependencies", QStringLiteral("Dependencies"));
    tsData = page(pcTable, "tsData", QStringLiteral("Data"));
    inner->setCentralWidget(pcTable);
    StatusBar = new QStatusBar(inner);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    for (int width : {150, 50}) {
        auto* panel = new QLabel(StatusBar);
        panel->setMinimumWidth(width);
        StatusBar->addWidget(panel);
    }
    inner->setStatusBar(StatusBar);

    connect(aNew, &QAction::triggered, this, [this] { btnNewTableClick(); });
    connect(aSave, &QAction::triggered, this, [this] { btnSaveClick(); });
    // btnDropTableClick passes its errors on after the rollback. They are shown here, because an
    // exception must not travel through Qt's event dispatch.
    connect(aDrop, &QAction::triggered, this, [this] {
        try {
            btnDropTableClick();
        } catch (const std::exception& e) {
            TfrmMessage::Execute(e);
        }
    });
    connect(aExtractDDL, &QAction::triggered, this, [this] { miDDLClick(); });
    connect(aExportData, &QAction::triggered, this, [this] { aExportDataExecute(); });
    connect(miBrowse, &QAction::triggered, this, [this] { miBrowseClick(); });
    connect(miCreateSUIDProcs, &QAction::triggered, this, [this] { miCreateSUIDProcsClick(); });
    connect(miCountRows, &QAction::triggered, this, [this] { miCountRowsClick(); });
    connect(miDeleteAllRows, &QAction::triggered, this, [this] { miDeleteAllRowsClick(); });
    connect(miDuplicateTable, &QAction::triggered, this, [this] { miDuplicateTableClick(); });
    connect(miConstraints, &QAction::triggered, this, [this] { miConstraintsClick(); });
    connect(miIndices, &QAction::triggered, this, [this] { miIndicesClick(); });
    connect(miTriggers, &QAction::triggered, this, [this] { miTriggersClick(); });
    connect(aIndexNew, &QAction::triggered, this, [this] { aIndexNewExecute(); });
    connect(aIndexDrop, &QAction::triggered, this, [this] { aIndexDropExecute(); });
    connect(aIndexRename, &QAction::triggered, this, [this] { aIndexRenameExecute(); });
    connect(aTriggerNew, &QAction::triggered, this, [this] { aTriggerNewExecute(); });
    connect(aTriggerDrop, &QAction::triggered, this, [this] { aTriggerDropExecute(); });
    connect(aTriggerRename, &QAction::triggered, this, [this] { aTriggerRenameExecute(); });
    connect(aConstraintNew, &QAction::triggered, this, [this] { aConstraintNewExecute(); });
    connect(aConstraintDrop, &QAction::triggered, this, [this] { aConstraintDropExecute(); });
    connect(aConstraintRename, &QAction::triggered, this, [this] { aConstraintRenameExecute(); });
    connect(miNewCheckConstraint, &QAction::triggered, this, [this] { miNewCheckConstraintClick(); });
    connect(miNewUniqueConstraint, &QAction::triggered, this, [this] { miNewUniqueConstraintClick(); });
    connect(aNewFKConstraint, &QAction::triggered, this, [this] { aNewFKConstraintClick(); });
    // m_inChange marks changes made by the program. Elsewhere a QSignalBlocker does the same job,
    // and code that uses one has to call the change handler itself where a reload is wanted.
    connect(cbSchema, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_inChange) cbSchemaChange();
    });
    // The table box has two modes. While it is a plain list, a new index means another table;
    // while it is editable, index changes are ignored and the text signal below counts.
    connect(cbTables, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_inChange && !NamingNewTable()) cbTablesChange();
    });
    // In naming mode each edit of the text renames the new table at once, so caption and DDL page
    // follow the typing.
    connect(cbTables, &QComboBox::editTextChanged, this, [this] {
        if (!m_inChange && NamingNewTable()) cbTablesChange();
    });
    connect(memDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_inChange) memDescriptionChange();
    });
    // The signal below tells the new page but not the old one, so the page last shown has to be
    // remembered from the start.
    m_lastPage = tsFields;
    // m_lastPage is updated before the m_inChange test, so it stays right even when a change of
    // page is otherwise ignored.
    connect(pcTable, &QTabWidget::currentChanged, this, [this] {
        QWidget* left = m_lastPage;
        m_lastPage = pcTable->currentWidget();
        if (m_inChange) return;
        // Leaving the data page closes its data. Going from Data to DDL, for example, has left
        // equal to tsData, closes the data and then refreshes the DDL page.
        if (left == tsData && m_dataFrame) m_dataFrame->CloseData();
        pcTableChange(true);
    });
}

TfrmEditTable::~TfrmEditTable() {
    // The frames let go of the copies before these are freed
    try {
        // m_listening is false when CloseQuery has already signed off, or when FormCreate failed
        // before the registration, so nothing is signed off twice.
        if (m_listening) {
            if (m_schema) m_schema->UnregisterListListener(this);
            if (m_tables) m_tables->UnRegisterListener(this);
        }
    } catch (...) {
    }
    // A form that failed during construction has no toolbar layout worth keeping.
    if (Constructed()) SaveToolbars();
    try {
        // An exception that left the destructor would end the program, so errors from the clean-up
        // are swallowed.
        ClearEditor();
    } catch (...) {
    }
    // The data page is deleted by hand here rather than later by its Qt parent, so that it is gone
    // before the members after it are released.
    delete m_dataFrame;
    m_dataFrame = nullptr;
    // The three statements refer to the transaction and are therefore released before it.
    m_actionStatement.reset();
    m_descriptionStatement.reset();
    m_columnDescriptionStatement.reset();
    m_transaction.reset();
}

IKLR_SchemaOptions* TfrmEditTable::Options() const { return m_schema ? m_schema->GetSchemaOptions() : nullptr; }

// A schema without options counts as supporting nothing, so callers need no null test of their
// own.
bool TfrmEditTable::Supports(TKLR_Feature feature) const {
    IKLR_SchemaOptions* options = Options();
    return options && options->SupportsGeneralFeature(feature);
}

// Connects the built widgets to the schema. The numbered steps depend on each other: the working
// lists exist before the list frames attach to them, the DDL and data pages exist before a table
// is loaded, and listening starts when the load is done.
void TfrmEditTable::FormCreate() {
    KLR_ASSERT(m_schema, kUnit, "the table editor has no schema");
    SetConnection(m_schema->GetConnection());
    IKLR_SchemaOptions* options = Options();

    // 2. The schema box only on a server with several schemas
    const bool multiple = Supports(feMultipleSchemas);
    // Hides or shows the label and the box through their toolbar actions, found by the names Build
    // gave them.
    for (QAction* a : tbSelection->actions())
        if (a->objectName() == QLatin1String("lblSchemaItem") || a->objectName() == QLatin1String("cbSchemaItem"))
            a->setVisible(multiple);
    if (multiple && m_schemaList) {
        // The first item added to an empty box becomes current and would signal a change of
        // schema; the blocker keeps that from reaching cbSchemaChange.
        QSignalBlocker block(cbSchema);
        for (int i = 0; i < m_schemaList->Count(); ++i) {
            IKLR_BaseInterface* s = m_schemaList->Get(i);
            // The implementor's address is stored as a number. cbSchemaChange looks it up in the
            // schema list before it uses the object.
            cbSchema->addItem(s->GetName(), QVariant::fromValue(quintptr(s->GetImplementor())));
        }
        cbSchema->setCurrentIndex(cbSchema->findText(m_schema->GetName()));
    }
    // 3. What the server has
    const bool triggers = options && options->SupportsObjectType(otTrigger);
    miTriggers->setVisible(triggers);
    miNewUniqueConstraint->setVisible(options && options->SupportsConstraintType(ctUniqueConstraint));
    miNewCheckConstraint->setVisible(options && options->SupportsConstraintType(ctCheckConstraint));

    // 4. The columns page, its toolbar in the window's dock, the options page
    QWidget* columns = KLR_GetGUIComponent(this, m_schema, GUICategory::EditorPages, GUIEditorPage::Table);
    // The component comes as a plain QWidget. If it is not an editor frame it is deleted here,
    // since nothing else would take charge of it.
    m_columnsFrame = qobject_cast<TfrmIBSEditorFrame*>(columns);
    // The columns page is the one page the form cannot go without: LoadSelectedTable and
    // btnSaveClick use m_columnsFrame untested.
    if (!m_columnsFrame) {
        delete columns;
        throw Exception(QStringLiteral("The server offers no columns page for tables."));
    }
    m_columnsFrame->setParent(tsFields);
    tsFields->layout()->addWidget(m_columnsFrame);
    QMainWindow* inner = InnerWindow();
    // The frame's own toolbar moves to the inner window and is docked first, followed by the
    // command buttons; the break after them puts the schema and table boxes on a row of their own.
    if (QToolBar* toolbar = m_columnsFrame->GetToolbar()) {
        toolbar->setParent(inner);
        toolbar->setObjectName(QStringLiteral("tbAdditionalButtons"));
        toolbar->setMovable(true);
        tbAdditionalButtons = toolbar;
        inner->addToolBar(Qt::TopToolBarArea, toolbar);
    }
    inner->addToolBar(Qt::TopToolBarArea, tbButtons);
    inner->addToolBarBreak(Qt::TopToolBarArea);
    inner->addToolBar(Qt::TopToolBarArea, tbSelection);
    QWidget* optionsPage = KLR_GetGUIComponent(this, m_schema, GUICategory::EditorPages, GUIEditorPage::TableOptions);
    m_optionsFrame = qobject_cast<TfrmIBSEditorFrame*>(optionsPage);
    // The options page may be missing. Its tab is hidden then, and each use of m_optionsFrame is
    // guarded.
    if (!m_optionsFrame) delete optionsPage;
    if (m_optionsFrame) sbOptions->setWidget(m_optionsFrame);
    else pcTable->setTabVisible(pcTable->indexOf(tsOptions), false);

    // 5. The box's length
    if (options && cbTables->lineEdit()) cbTables->lineEdit()->setMaxLength(options->GetMaxIdentifierLength(otTable));

    // 6. DDL, the table list, the working lists, the statements and the transaction
    m_ddlFrame = KLR_CreateForm<TfrmDDLFrame>(this, m_schema);
    m_ddlFrame->setParent(tsDDL);
    tsDDL->layout()->addWidget(m_ddlFrame);
    m_ddlFrame->ShowSubObjects = true;
    // The choice between system and ordinary tables falls here, once. The list belongs to the
    // schema, and the editor holds a plain pointer that ListEvent resets when the list goes away.
    m_tables = m_systemTables ? m_schema->GetSystemTables() : m_schema->GetTables();
    // The working lists hold this window's own copies of the sub-objects. ClearEditor destroys
    // their items, so an object that passes to the schema has to be taken out of them first.
    m_constraints = std::make_unique<TKLR_InterfaceList>(otConstraint);
    m_indices = std::make_unique<TKLR_InterfaceList>(otIndex);
    m_triggers = std::make_unique<TKLR_InterfaceList>(otTrigger);
    TKLR_Connection* connection = m_schema->GetConnection();
    m_actionStatement.reset(KLR_GetStatement(connection, QStringLiteral("Table Editor")));
    // Parameter parsing is off for DDL, because a trigger body can contain names after a colon
    // that are not parameters.
    m_actionStatement->SetParamCheck(false);
    if (connection && connection->GetConnectionType() == ctNexusDB)
        m_actionStatement->SetProperty(QStringLiteral("TIMEOUT"), QStringLiteral("0"));
    m_descriptionStatement.reset(KLR_GetStatement(connection, QStringLiteral("Table Editor")));
    m_columnDescriptionStatement.reset(KLR_GetStatement(connection, QStringLiteral("Table Editor")));
    m_transaction.reset(KLR_GetTransaction(connection, true));
    // All three statements share one transaction, which makes a save whole: drops, table,
    // descriptions and sub-objects are committed or rolled back together.
    m_actionStatement->SetTransaction(m_transaction.get());
    m_descriptionStatement->SetTransaction(m_transaction.get());
    m_columnDescriptionStatement->SetTransaction(m_transaction.get());

    // 7. The table box, the data page
    FillTables(false);
    m_dataFrame = new TfrmEditDataFrame(this, connection, ekTable);
    m_dataFrame->setParent(tsData);
    tsData->layout()->addWidget(m_dataFrame);

    // 8. The sub-object pages, in the order constraints, indices, triggers
    struct TPage {
        // One row for each sub-object page. The pointers to list and detail members let a single
        // loop fill all three kinds.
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
    // Remembers the first page the server supports, since the leading tabs may turn out hidden.
    QWidget* firstVisible = nullptr;
    for (const TPage& p : pages) {
        const int index = pcTableObjects->indexOf(p.tab);
        if (!p.supported) {
            pcTableObjects->setTabVisible(index, false);
            continue;
        }
        QWidget* listWidget = KLR_GetGUIComponent(this, m_schema, GUICategory::EditorPages, p.listID);
        auto* list = qobject_cast<TfrmIBSSubObjectListFrame*>(listWidget);
        // Without a list frame the page is of no use and is hidden. A missing detail frame further
        // down is tolerated and leaves a page with the list alone.
        if (!list) {
            delete listWidget;
            pcTableObjects->setTabVisible(index, false);
            continue;
        }
        list->setParent(p.listPanel);
        p.listPanel->layout()->addWidget(list);
        list->AttachList(p.working);
        // The callbacks outlive this method and the pages array, so they capture a copy of the
        // type instead of the loop's reference.
        const TKLR_ObjectType type = p.type;
        list->OnListItemChange = [this, type](QObject*, IKLR_BaseInterface* item) { SubObjectChanged(type, item); };
        list->OnListItemDoubleClick = [this, type](QObject*, IKLR_BaseInterface* item) { SubObjectDoubleClick(type, item); };
        *p.list = list;
        QWidget* detailWidget = KLR_GetGUIComponent(this, m_schema, GUICategory::EditorPages, p.detailID);
        auto* detail = qobject_cast<TfrmIBSEditorFrame*>(detailWidget);
        if (!detail) delete detailWidget;
        if (detail) {
            detail->setParent(p.detailPanel);
            p.detailPanel->layout()->addWidget(detail);
            // Stays disabled until an item is selected; SubObjectChanged enables it.
            detail->DisableGUI();
            if (type == otTrigger) detail->SetStatusBar(StatusBar);
        }
        *p.detail = detail;
        // The DDL page gets the working list itself, which holds the sub-object edits not saved
        // yet.
        m_ddlFrame->AddSubObjectList(p.working);
        if (!firstVisible) firstVisible = p.tab;
    }
    if (firstVisible) pcTableObjects->setCurrentWidget(firstVisible);

    // 9. The caption; the primary keys loaded
    m_captionPrefix = QStringLiteral("Table Editor: ");
    // Without an active navigator the caption simply lacks the session name.
    if (TfrmNavigator* navigator = MainWindowServices().GetActiveNavigator())
        m_captionPrefix += navigator->GetSessionIdentifier();
    SetCaption(m_captionPrefix + QStringLiteral(" []"));
    m_schema->GetPrimaryKeyConstraints();

    // The language texts, the toolbars' layout and the main window's list
    TfrmIBSEditorForm::FormCreate();
    {
        // The blocked signal would have updated m_lastPage, so it is set by hand.
        QSignalBlocker block(pcTable);
        pcTable->setCurrentWidget(tsFields);
        m_lastPage = tsFields;
    }

    // 10. The table given
    IKLR_Table* table = m_initialTable;
    // Cleared as soon as it is taken, so the pointer is used once and not kept beyond this step.
    m_initialTable = nullptr;
    // The two cases differ in ownership. A new table is taken over as it is, and ClearEditor will
    // free it. An existing one serves to find its entry in the box by display name, and
    // LoadSelectedTable then works on a copy.
    if (table && table->IsNew()) {
        m_table = table;
        SetupNewTable();
    } else if (table) {
        {
            QSignalBlocker block(cbTables);
            // A table that is not in the list gives index -1, and the load that follows shows an
            // empty editor.
            cbTables->setCurrentIndex(cbTables->findText(table->GetDisplayName()));
        }
        LoadSelectedTable();
    } else {
        QSignalBlocker block(cbTables);
        cbTables->setCurrentIndex(-1);
        m_columnsFrame->DisableGUI();
    }

    // 11. Listening; the description page
    if (m_tables) m_tables->RegisterListener(this);
    // Tells the destructor and CloseQuery that there is a registration to undo.
    m_listening = true;
    pcTable->setTabVisible(pcTable->indexOf(tsDescription), Supports(feObjectDescriptions));
}

// Rebuilds the box from the current table list and leaves nothing selected. byName chooses the
// plain name as item text in place of the display name.
void TfrmEditTable::FillTables(bool byName) {
    QSignalBlocker block(cbTables);
    cbTables->clear();
    if (m_tables)
        for (int i = 0; i < m_tables->Count(); ++i) {
            IKLR_BaseInterface* item = m_tables->Get(i);
            cbTables->addItem(byName ? item->GetName() : DisplayNameOf(item), QVariant::fromValue(quintptr(ImplementorOf(item))));
        }
    // Adding the first item made it current, so the selection is taken back before the blocker
    // ends.
    cbTables->setCurrentIndex(-1);
}

// Returns the schema's own entry, not the editor's copy. The result is null with no selection,
// with no table list, while a new table is being named, or when the stored object is no longer in
// the list.
IKLR_Table* TfrmEditTable::SelectedTable() const {
    const int index = cbTables->currentIndex();
    if (index < 0 || !m_tables || NamingNewTable()) return nullptr;
    auto* object = reinterpret_cast<TObject*>(cbTables->itemData(index).value<quintptr>());
    // The stored address is compared with the list's objects and not followed, so an entry whose
    // object has gone is simply not found.
    const int at = object ? m_tables->IndexOfObject(object) : -1;
    if (at < 0) return nullptr;
    IKLR_BaseInterface* item = m_tables->Get(at);
    auto* table = ::Supports<IKLR_Table>(item);
    if (!table) throw EIntfCastError(QStringLiteral("Object is not a IKLR_Table"));
    return table;
}

// The match is exact and case-sensitive; -1 means the name is not in the box.
int TfrmEditTable::IndexOfTableName(const QString& name) const { return cbTables->findText(name); }

// The box's editable state is itself the flag for a new table being named. SetupNewTable turns it
// on and RestoreTableBox turns it off, so the mode and the look of the box cannot drift apart.
bool TfrmEditTable::NamingNewTable() const { return cbTables->isEditable(); }

// Upper case applies when the session's registration option is "1" or when the server does not
// keep mixed case. With an empty option and a server that keeps mixed case, the result is false.
bool TfrmEditTable::UpperCaseIdentifiers() {
    QString option;
    if (auto* session = ::Supports<IKLR_GUIDatabaseSession>(m_schema->GetSession()))
        if (KStringList* regOptions = session->GetRegistrationOptions())
            option = regOptions->Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"));
    return option == QLatin1String("1") || !Supports(feMixedCaseIdentifiers);
}

// With upper-case identifiers "orders" becomes "ORDERS"; otherwise the name stays as typed.
QString TfrmEditTable::NormalizeNewName(const QString& name) { return UpperCaseIdentifiers() ? name.toUpper() : name; }

// ---------------------------------------------------------------------------------------------
// Loading and clearing

void TfrmEditTable::LoadSelectedTable() {
    // Works in two modes. With a selection it copies the entry and fills the pages. While a new
    // table is being named it makes no copy, since m_table is already set, and just the enabling
    // and page steps below run. With neither, the editor is put into its empty state.
    IKLR_Table* source = nullptr;
    if (!NamingNewTable() && cbTables->currentIndex() >= 0) {
        source = SelectedTable();
        if (source) {
            // The edits go into a copy so that the schema's object stays as the server has it
            // until the save is committed. ClearEditor frees the copy.
            m_table = ::Supports<IKLR_Table>(source->Copy());
            // The detail frames get the table before the lists are filled, so a selection reported
            // during the fill finds frames that are already bound.
            for (TfrmIBSEditorFrame* f : {m_indexFrame, m_constraintFrame, m_triggerFrame})
                if (f) f->AttachObject(m_table);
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
    // A new table passes this test too, as SetupNewTable has given it a first column before it
    // calls here.
    const bool hasColumns = m_table && m_table->GetColumns() && m_table->GetColumns()->Count() > 0;
    if (hasColumns) {
        memDescription->setReadOnly(false);
        memDescription->setBackgroundRole(QPalette::Base);
        miBrowse->setEnabled(true);
        miCountRows->setEnabled(true);
        miDeleteAllRows->setEnabled(true);
        const TKLR_SchemaType type = m_schema->GetSchemaType();
        // The SUID procedures are offered for InterBase and Firebird schemas alone.
        miCreateSUIDProcs->setEnabled(type == stInterBase || type == stFirebird);
    } else {
        miBrowse->setEnabled(false);
        miCountRows->setEnabled(false);
        miDeleteAllRows->setEnabled(false);
        miCreateSUIDProcs->setEnabled(false);
        // Without the blocker the cleared memo would reach memDescriptionChange and write an empty
        // description into a loaded table that has no columns.
        QSignalBlocker block(memDescription);
        memDescription->clear();
        memDescription->setReadOnly(true);
        memDescription->setBackgroundRole(QPalette::Button);
        aNew->setEnabled(true);
    }
    // Comes after the branch above, because it depends on there being a table and not on its
    // columns.
    EnableTableActions(m_table != nullptr);
    SetTableCaption();
    if (m_table) {
        m_dataFrame->SetObject(m_table);
        pcTable->setTabVisible(pcTable->indexOf(tsDependencies), ::Supports<IKLR_Dependable>(m_table) != nullptr);
        auto* describable = ::Supports<IKLR_Describable>(m_table);
        if (Supports(feObjectDescriptions) && describable) {
            // Filling the memo is not an edit; the blocker keeps the text from being written
            // straight back into the table.
            QSignalBlocker block(memDescription);
            memDescription->setPlainText(describable->GetDescription());
        } else {
            pcTable->setTabVisible(pcTable->indexOf(tsDescription), false);
        }
        // For a new table both stay as they are, and SetupNewTable switches them off once this
        // method returns.
        if (!m_table->IsNew()) {
            aNew->setEnabled(true);
            cbSchema->setEnabled(true);
        }
    }
    // Refreshes the page on show. Passing false leaves the focus alone, since the user did not
    // switch pages.
    pcTableChange(false);
}

// The name comes from the box, so it reads as the user sees it there. Without a table the brackets
// stay empty.
void TfrmEditTable::SetTableCaption() {
    SetCaption(m_captionPrefix + QStringLiteral(" [") + (m_table ? cbTables->currentText() : QString()) + QLatin1Char(']'));
}

// Copies one kind of sub-object from the schema's table into its working list. A kind without a
// list frame is skipped, so its working list stays empty and a save has nothing to do for it.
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
                // Primary keys do not enter the working list. The constraint page, the change
                // check and the sub-object steps of a save, which all read that list, therefore do
                // not see them.
                if (c && c->GetConstraintType() == ctPrimaryKeyConstraint) continue;
            }
            IKLR_BaseInterface* copy = item->Copy();
            // The copy belongs to the edited table. Left bound to the source, its DDL would be
            // worked out from the state without the edits.
            BindToTable(copy, m_table);
            to->Add(copy);
        }
    // The frame shows the list it was attached to in FormCreate, so it is refreshed after the list
    // has been filled.
    frame->ObjectsToGUI();
}

void TfrmEditTable::LoadIndices(IKLR_Table* source) { LoadKind(otIndex, source); }
void TfrmEditTable::LoadTriggers(IKLR_Table* source) { LoadKind(otTrigger, source); }
void TfrmEditTable::LoadConstraints(IKLR_Table* source) { LoadKind(otConstraint, source); }

// Switches what depends on having a table. The rename actions are missing on purpose of the
// selection: SubObjectChanged sets them by the item that is selected.
void TfrmEditTable::EnableTableActions(bool on) {
    for (QAction* a : {aSave, aDrop, aIndexNew, aIndexDrop, aTriggerNew, aTriggerDrop, aConstraintNew, aConstraintDrop,
                       aExtractDDL, aExportData, miConstraints, miTriggers, miIndices, miDuplicateTable})
        a->setEnabled(on);
    IKLR_SchemaOptions* options = Options();
    // Loading a table must not enable a kind of constraint the server does not have, so support is
    // asked again here.
    miNewUniqueConstraint->setEnabled(on && options && options->SupportsConstraintType(ctUniqueConstraint));
    miNewCheckConstraint->setEnabled(on && options && options->SupportsConstraintType(ctCheckConstraint));
    aNewFKConstraint->setEnabled(on);
    for (TfrmIBSEditorFrame* f : {m_columnsFrame, m_optionsFrame}) {
        if (!f) continue;
        if (on) f->EnableGUI();
        else f->DisableGUI();
    }
}

// Takes everything off the editor in a fixed order: first the frames let go of their objects, then
// the objects are freed. It can be called with nothing loaded. The table box and the actions are
// left alone; callers follow up with LoadSelectedTable or cbTablesChange to bring them in line.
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
    // These are the sub-objects whose drop has been saved. SyncSubObjects took them out of the
    // lists, and they are freed here, the last one first, after the frames and the DDL page have
    // let go.
    for (auto it = m_discarded.rbegin(); it != m_discarded.rend(); ++it) FreeObject(*it);
    m_discarded.clear();
    if (m_table) {
        if (m_columnsFrame) m_columnsFrame->AttachObject(nullptr);
        if (m_optionsFrame) m_optionsFrame->AttachObject(nullptr);
        IKLR_Table* table = m_table;
        // The member is cleared before the object is freed, so code that runs during the release
        // sees no table instead of a dying one.
        m_table = nullptr;
        FreeObject(table->GetImplementor());
    }
}

void TfrmEditTable::RestoreTableBox() {
    QSignalBlocker block(cbTables);
    // The validator sits on the box's line edit, which disappears when the box stops being
    // editable, so it has to be removed first.
    cbTables->setValidator(nullptr);
    cbTables->setEditable(false);
}

// ---------------------------------------------------------------------------------------------
// New table

void TfrmEditTable::btnNewTableClick() {
    // Asks only about a loaded table with changes. A "No" lets the command go on, and ClearEditor
    // then throws the edits away.
    if (!NamingNewTable() && m_table && IsModified()) {
        if (!AskPending(QStringLiteral("editor.table.beforenew"),
                        QStringLiteral("Modifications have not been saved - save before creating a new table?")))
            return;
    }
    ClearEditor();
    // CreateNew comes here before the window is shown, when there is no focus to move.
    if (isVisible()) {
        pcTable->setCurrentWidget(tsFields);
        tsFields->setFocus();
    }
    IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
    KLR_ASSERT(factory, kUnit, "the schema has no object factory");
    auto* table = ::Supports<IKLR_Table>(factory->CreateSchemaObject(otTable));
    KLR_ASSERT(table, kUnit, "the object factory made no table");
    // A suggested name; the user types over it in the table box.
    table->SetName(GetNewObjectName(otTable, QString(), QString()));
    // From here on the editor owns the new table, and ClearEditor will free it.
    m_table = table;
    SetupNewTable();
}

// Turns the box into a name field and the pages towards a table that is not in any list yet.
// m_table has to be set before the call. btnNewTableClick uses it, and so does FormCreate when it
// is given a new table.
void TfrmEditTable::SetupNewTable() {
    // Changing index, mode and text of the box would reach cbTablesChange, which takes the box's
    // text for the table's name.
    m_inChange = true;
    {
        QSignalBlocker block(pcTable);
        pcTable->setCurrentWidget(tsFields);
        m_lastPage = tsFields;
    }
    cbTables->setCurrentIndex(-1);
    cbTables->setEditable(true);
    if (UpperCaseIdentifiers()) cbTables->setValidator(new TUpperValidator(cbTables));
    // The length limit is set again here because the line edit exists only while the box is
    // editable.
    if (IKLR_SchemaOptions* options = Options())
        if (cbTables->lineEdit()) cbTables->lineEdit()->setMaxLength(options->GetMaxIdentifierLength(otTable));
    cbTables->setEditText(m_table->GetName());
    m_inChange = false;
    for (TfrmIBSEditorFrame* f : {m_columnsFrame, m_indexFrame, m_constraintFrame, m_triggerFrame, m_optionsFrame})
        if (f) f->AttachObject(m_table);
    m_dataFrame->SetObject(m_table);
    TKLR_InterfaceList* columns = m_table->GetColumns();
    // A new table starts with one blank column, so the grid has a row to fill in and
    // LoadSelectedTable treats the table as having columns. A copy that brings its own columns is
    // left as it is.
    if (!columns || columns->Count() == 0) {
        IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
        if (auto* column = ::Supports<IKLR_Column>(factory->CreateObject(otColumn))) {
            column->SetRelation(m_table);
            m_table->AddColumn(column);
        }
    }
    // The box is editable by now, so this does not look for a selection and keeps m_table.
    LoadSelectedTable();
    // Has to follow LoadSelectedTable, which may enable the action again. A second new table or
    // another schema has to wait until this one is created or cancelled.
    aNew->setEnabled(false);
    cbSchema->setEnabled(false);
    m_columnsFrame->ObjectToGUI();
    if (m_optionsFrame) m_optionsFrame->ObjectToGUI();
    // LoadSelectedTable can hide this tab but does not show it again, so a new table sets it both
    // ways.
    pcTable->setTabVisible(pcTable->indexOf(tsDescription),
                           Supports(feObjectDescriptions) && ::Supports<IKLR_Describable>(m_table));
    if (QLineEdit* edit = cbTables->lineEdit()) {
        // With the suggested name selected, the first key typed replaces it.
        edit->selectAll();
        if (isVisible()) edit->setFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// The pending-change question

bool TfrmEditTable::HasSubObjectChanges() const {
    // A sub-object counts when it is changed, new or marked for deletion. Marked items stay in the
    // working list until the save, which is why they can be found here.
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
    return d && !memDescription->isReadOnly() && memDescription->toPlainText() != d->GetDescription();
}

// A new table counts as modified from the start, even if nothing was typed, so leaving it brings
// up the question. Work still open on the data page counts as well.
bool TfrmEditTable::IsModified() {
    if (!m_table) return false;
    return m_table->IsNew() || m_table->IsChanged() || HasSubObjectChanges() || DescriptionDiffers() ||
           (m_dataFrame && m_dataFrame->HasPendingWork());
}

// Without a data page there is nothing that could object.
bool TfrmEditTable::DataMayClose() { return !m_dataFrame || m_dataFrame->CanCloseData(); }

// Returns true when the caller may go on and replace or close the table. "Yes" goes on only if the
// data page agrees, the message dialog ends with OK and the save succeeds. "No" goes on without
// saving, and anything else stops the caller.
bool TfrmEditTable::AskPending(const QString& key, const QString& text) {
    switch (DSAIdentsMessageDlg(text, mtConfirmation, mbYesNoCancel, 0, key, mrYes, this)) {
    case mrYes: {
        if (!DataMayClose()) return false;
        // The pages hand over entries still being typed, so the check and the save work on the
        // complete table.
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
        // The box holds a name and not a choice here, so the table is renamed and nothing is
        // loaded.
        m_table->SetName(cbTables->currentText());
        if (m_optionsFrame) m_optionsFrame->ObjectToGUI();
        SetCaption(m_captionPrefix + QStringLiteral(" [") + cbTables->currentText() + QLatin1Char(']'));
        RefreshDDLPage();
        pcTableChange(false);
        return;
    }
    // The index comparison lets a new choice of the loaded table pass without a question.
    if (m_table && IsModified() && IndexOfTableName(m_table->GetDisplayName()) != cbTables->currentIndex()) {
        // Kept as text, because a save can refill or reorder the box and an index would then point
        // to another table.
        const QString wanted = cbTables->currentText();
        if (!AskPending(QStringLiteral("editor.table.selectnew"),
                        QStringLiteral("Modifications have not been saved - save before selecting a different table?"))) {
            QSignalBlocker block(cbTables);
            // Refused or failed: the box goes back to the table that is still loaded, without
            // signalling a second change.
            cbTables->setCurrentIndex(m_table ? IndexOfTableName(m_table->GetDisplayName()) : -1);
            return;
        }
        // A save of a new table refilled the box: the choice stands by its name
        QSignalBlocker block(cbTables);
        if (!NamingNewTable()) cbTables->setCurrentIndex(IndexOfTableName(wanted));
    } else if (m_dataFrame && m_table && !DataMayClose()) {
        // No question was asked, but the data page can still refuse to close, and the box then
        // returns to the loaded table.
        QSignalBlocker block(cbTables);
        cbTables->setCurrentIndex(IndexOfTableName(m_table->GetDisplayName()));
        return;
    }
    // The old copy goes before the new one is made, since LoadSelectedTable simply overwrites
    // m_table.
    ClearEditor();
    TScreenWaitScope wait;
    LoadSelectedTable();
}

void TfrmEditTable::cbTablesExit() {
    if (NamingNewTable() && m_table) m_table->SetName(cbTables->currentText());
}

void TfrmEditTable::cbTablesDropDown() { m_schema->GetTables(); }

void TfrmEditTable::cbSchemaChange() {
    if (!m_schemaList || cbSchema->currentIndex() < 0) return;
    if (m_table && IsModified()) {
        // Compares against the schema of the loaded table, so a change back to that schema raises
        // no question.
        IKLR_Schema* own = m_table->GetSchema();
        if (own && cbSchema->findText(own->GetName()) != cbSchema->currentIndex()) {
            if (!AskPending(QStringLiteral("editor.table.selectnewschema"),
                            QStringLiteral("Modifications have not been saved - save before selecting a different schema?"))) {
                QSignalBlocker block(cbSchema);
                // Refused: the box shows the table's own schema again, with signals blocked so
                // that this method is not entered a second time.
                cbSchema->setCurrentIndex(cbSchema->findText(own->GetName()));
                return;
            }
        }
    }
    auto* implementor = reinterpret_cast<TObject*>(cbSchema->currentData().value<quintptr>());
    const int at = m_schemaList->IndexOfObject(implementor);
    auto* schema = at < 0 ? nullptr : ::Supports<IKLR_Schema>(m_schemaList->Get(at));
    // Choosing the current schema again ends here and leaves the loaded table untouched.
    if (!schema || schema == m_schema) return;
    TScreenWaitScope wait;
    ChangeSchema(schema);
}

// The order matters: the old table is released and the old list signed off while m_schema still
// points to the old schema, and only then does the new one take over.
void TfrmEditTable::ChangeSchema(IKLR_Schema* schema) {
    ClearEditor();
    if (m_tables) m_tables->UnRegisterListener(this);
    m_schema->UnregisterListListener(this);
    m_schema = schema;
    // After a change of schema the window lists the ordinary tables, also when it was opened on
    // system tables.
    m_tables = m_schema->GetTables();
    if (m_tables) m_tables->RegisterListener(this);
    RestoreTableBox();
    FillTables(true);
    // The refilled box has no selection, so this shows the empty editor and resets the actions.
    LoadSelectedTable();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmEditTable::memDescriptionChange() {
    // The text goes into the table copy while it is being typed, so DDL made before a save already
    // has the new description.
    if (!m_table) return;
    if (auto* d = ::Supports<IKLR_Describable>(m_table)) d->SetDescription(memDescription->toPlainText());
}

// The page is cleared first, so without a table it ends up empty instead of showing the DDL of the
// last one.
void TfrmEditTable::RefreshDDLPage() {
    if (!m_ddlFrame) return;
    m_ddlFrame->ClearDDL();
    if (m_table) {
        m_ddlFrame->SetObject(::Supports<IKLR_DDLExtractable>(m_table));
        m_ddlFrame->RefreshDDL();
    }
}

// Brings only the page on show up to date; the others catch up when they are opened. byUser is
// true for a click on a tab and false for calls from a load or a rename.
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
        // The dependencies frame is made when its page is first shown and is kept from then on.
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
        // Only a click on the tab moves the focus into the data; a reload must not pull it away
        // from the table box.
        if (byUser) m_dataFrame->setFocus();
    }
}

bool TfrmEditTable::pcTableChanging() {
    if (pcTable->currentWidget() != tsData || !m_dataFrame) return true;
    if (!m_dataFrame->CanCloseData()) return false;
    m_dataFrame->CloseData();
    return true;
}

void TfrmEditTable::miDDLClick() {
    // Extraction takes one of two roads. A changed table can give just its modifications;
    // otherwise the options dialog decides and the metadata lists are filled. Both end in the
    // script memo of the current SQL editor.
    if (!m_table) return;
    TMetadataExtractOptions options{meoScript};
    if (m_table->IsChanged()) {
        bool modificationsOnly = true;
        if (!TfrmExtractModified::Ask(this, modificationsOnly)) return;
        if (modificationsOnly) options.Include(meoModified);
    }
    TMetadataSelection lists{};
    // The lists are set up on the full road alone. The later exits test meoModified for the same
    // reason before they free them.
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
    // Without an open SQL editor there is no place for the script, and the command ends quietly
    // after freeing the lists.
    KStringList* lines = editor ? editor->ScriptLines() : nullptr;
    if (!lines) {
        if (!options.Contains(meoModified)) FreeLists(lists);
        return;
    }
    // Set after the dialog, whose result replaces the options as a whole; set earlier it would be
    // lost.
    options.Include(meoObjectDescription);
    if (options.Contains(meoModified)) {
        AddDDLList(*lines, ::Supports<IKLR_DDLExtractable>(m_table)->ExtractDDL(options), true);
    } else {
        std::unique_ptr<KStringList> added;
        try {
            added = ExtractDDL(m_schema, options, lists, nullptr, false);
        } catch (...) {
            // The lists need an explicit release, so a failed extraction frees them before the
            // error is passed on.
            FreeLists(lists);
            throw;
        }
        FreeLists(lists);
        for (const QString& line : added->Lines()) lines->Add(line);
    }
    // The empty line separates this script from whatever is added next.
    lines->Add(QString());
}

void TfrmEditTable::aExportDataExecute() {
    if (!m_table || !TfrmEditDataFrame::Seams().ExportData) return;
    // The query selects all columns by the qualified, delimited name and puts the quick-browse
    // order clause on a line of its own.
    TfrmEditDataFrame::Seams().ExportData(Connection(), QStringLiteral("select * from ") + m_table->GetQualifiedDelimitedName() +
                                              QLatin1Char('\n') + GetQuickBrowseOrderBy(m_table),
                                          m_table->GetDelimitedName());
}

void TfrmEditTable::miBrowseClick() {
    if (!m_table) return;
    // A creator that returns no window leaves the main window as it is.
    if (TfrmEditSQL* browse = TfrmEditSQL::CreateBrowse(TfrmNavigator::OwnerOf(this), Connection(), m_table))
        MainWindowServices().AddMDIChild(browse);
}

void TfrmEditTable::miCreateSUIDProcsClick() {
    if (!m_table || !m_schema->GetTables()) return;
    // The other window gets the schema's own table and not the editor's copy, which is freed when
    // this editor moves on. A table that has not been created yet is not found, and nothing opens.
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
    // Passing no item opens the constraint editor for the table as a whole, in contrast to
    // SubObjectDoubleClick, which names one.
    if (Seams().OpenSubObjectEditor) Seams().OpenSubObjectEditor(TfrmNavigator::OwnerOf(this), otConstraint, nullptr, m_table, m_schemaList, m_schema);
}

void TfrmEditTable::miIndicesClick() {
    if (Seams().OpenSubObjectEditor) Seams().OpenSubObjectEditor(TfrmNavigator::OwnerOf(this), otIndex, nullptr, m_table, m_schemaList, m_schema);
}

void TfrmEditTable::miTriggersClick() {
    if (Seams().OpenSubObjectEditor) Seams().OpenSubObjectEditor(TfrmNavigator::OwnerOf(this), otTrigger, nullptr, m_table, m_schemaList, m_schema);
}

// ---------------------------------------------------------------------------------------------
// Sub-objects

TKLR_InterfaceList* TfrmEditTable::WorkingList(TKLR_ObjectType type) const {
    // This helper and the two after it map a kind to its parts. Whatever is neither index nor
    // trigger is taken as a constraint.
    return type == otIndex ? m_indices.get() : type == otTrigger ? m_triggers.get() : m_constraints.get();
}

TfrmIBSSubObjectListFrame* TfrmEditTable::ListFrame(TKLR_ObjectType type) const {
    return type == otIndex ? m_indexList : type == otTrigger ? m_triggerList : m_constraintList;
}

// Can be null when the server lacks the kind or offers no detail page, so callers test the result;
// the same goes for ListFrame.
TfrmIBSEditorFrame* TfrmEditTable::DetailFrame(TKLR_ObjectType type) const {
    return type == otIndex ? m_indexFrame : type == otTrigger ? m_triggerFrame : m_constraintFrame;
}

// Follows the selection in a sub-object list. An item marked for deletion is still listed until
// the save, but it gets no detail page, so it cannot be edited any more.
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
    // Renaming works for items that exist in this editor alone; one already on the server keeps
    // its name here.
    rename->setEnabled(item && item->IsNew());
}

void TfrmEditTable::SubObjectDoubleClick(TKLR_ObjectType type, IKLR_BaseInterface* item) {
    if (!item) return;
    // A new sub-object is not on the server yet, so a separate editor would have nothing to open.
    // The user is told to save first.
    if (item->IsNew()) {
        QString text = LanguageText(QStringLiteral("TfrmEditTable.SaveBeforeEditSubObject"));
        // The built-in text stands in when the language file has none.
        if (text.isEmpty()) text = QStringLiteral("Save the table before editing this object in its own editor.");
        Prompter().ShowMessage(text, this);
        return;
    }
    if (Seams().OpenSubObjectEditor)
        Seams().OpenSubObjectEditor(TfrmNavigator::OwnerOf(this), type, item, m_table, m_schemaList, m_schema);
}

void TfrmEditTable::aIndexDropExecute() {
    // No SQL runs at this point. What the user drops is removed from the server by the next save,
    // in DropMarkedSubObjects.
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

// name carries the suggestion in and the answer out; false means the user gave up.
bool TfrmEditTable::PromptName(const QString& prompt, QString& name) {
    return Prompter().InputQuery(QStringLiteral("Enter a new name"), prompt, name, this);
}

// Shared end of the three "new" commands. The object enters the working list first, which makes
// the list responsible for it, then gets its table, and only then is it shown. The server hears of
// it at the next save.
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
    // Asked before the object is made, so a cancelled prompt leaves nothing to free.
    if (!PromptName(QStringLiteral("Index name:"), name)) return;
    IKLR_SchemaObject* index = m_schema->GetSchemaObjectFactory()->CreateSchemaObject(otIndex);
    // The new state matters later: ProcessSubObjects sends the full DDL for a new item and just
    // the modifications for others.
    index->New();
    index->SetName(NormalizeNewName(name));
    AddNewSubObject(otIndex, index);
}

void TfrmEditTable::aTriggerNewExecute() {
    if (!m_table) return;
    QString name = GetNewTrigger(m_schema, m_table->GetName());
    if (!PromptName(QStringLiteral("Trigger name:"), name)) return;
    IKLR_SchemaObject* object = m_schema->GetSchemaObjectFactory()->CreateSchemaObject(otTrigger);
    object->New();
    object->SetName(NormalizeNewName(name));
    if (auto* trigger = ::Supports<IKLR_Trigger>(object)) {
        // A new trigger starts with a source skeleton made for this schema and table instead of an
        // empty body.
        trigger->SetSource(KLR_NewTriggerSource(m_schema, m_table));
    }
    AddNewSubObject(otTrigger, object);
}

void TfrmEditTable::aConstraintNewExecute() {
    if (!m_table) return;
    // Stays ctUnknown when the dialog yields no kind or the server supports none of those tried,
    // and then nothing is created.
    TKLR_ConstraintType type = ctUnknown;
    if (Seams().NewConstraintDialog) {
        type = Seams().NewConstraintDialog(this, m_schema);
    } else {
        IKLR_SchemaOptions* options = Options();
        // Without a dialog the first supported kind is taken, in the order check, unique, foreign
        // key. A server without check constraints but with unique ones gives a unique constraint.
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

// Each kind has its own name pattern in the settings, with the one given here as fallback. The
// pattern yields the suggested name.
void TfrmEditTable::NewConstraint(TKLR_ConstraintType type) {
    if (!m_table) return;
    QString setting, fallback;
    switch (type) {
    case ctCheckConstraint: setting = QStringLiteral("TempConstraintCheck"), fallback = QStringLiteral("C_%TAB%"); break;
    case ctUniqueConstraint: setting = QStringLiteral("TempConstraintUnique"), fallback = QStringLiteral("U_%TAB%"); break;
    case ctPrimaryKeyConstraint: setting = QStringLiteral("TempConstraintPrimKey"), fallback = QStringLiteral("PK_%TAB%"); break;
    default: setting = QStringLiteral("TempConstraintFK"), fallback = QStringLiteral("FK_%TAB%_%REFTAB%"); break;
    }
    QString name = GetNewObjectName(otConstraint, m_table->GetName(), SettingText(setting, fallback));
    // MySQL shows no prompt. A primary key gets a fixed text, a foreign key keeps the suggested
    // name, and check and unique constraints go without a name.
    const bool mysql = m_schema->GetSchemaType() == stMySQL;
    if (mysql) {
        if (type == ctPrimaryKeyConstraint) name = QStringLiteral("[system generated]");
        else if (type != ctForeignKeyConstraint) name.clear();
    } else if (!PromptName(QStringLiteral("Constraint name:"), name)) {
        return;
    }
    IKLR_Constraint* constraint = m_schema->GetSchemaObjectFactory()->CreateConstraintObject(type);
    KLR_ASSERT(constraint, kUnit, "the object factory made no constraint");
    // The fixed text for a MySQL primary key is no identifier, so it is kept out of the upper-case
    // conversion.
    if (!mysql || type != ctPrimaryKeyConstraint) name = NormalizeNewName(name);
    constraint->SetName(name);
    AddNewSubObject(otConstraint, constraint);
}

// ---------------------------------------------------------------------------------------------
// The save road

void TfrmEditTable::btnSaveClick() {
    // The steps are: collect open entries, let the message dialog look at table and lists, ask,
    // then apply. Stopping at any step keeps the edits in the editor.
    if (!m_table) return;
    // Must come before the check, or an entry still open in a grid would be missing from both the
    // check and the DDL.
    m_columnsFrame->BeforeSave();
    if (m_optionsFrame) m_optionsFrame->BeforeSave();
    if (TfrmMessage::Execute(m_table, {m_constraints.get(), m_indices.get(), m_triggers.get()}) != mrOk) return;
    if (m_table->IsNew()) {
        if (DSAIdentsMessageDlg(QStringLiteral("Create new table?"), mtConfirmation, mbYesNoCancel, 0,
                                QStringLiteral("editor.table.createnew"), mrYes, this) == mrYes)
            ApplyChanges();
        return;
    }
    // The table itself can be unchanged while its description or a sub-object is not, so those are
    // looked at before the user is told there is nothing to save.
    if (!m_table->IsChanged()) {
        auto* d = ::Supports<IKLR_Describable>(m_table);
        const bool description = d && memDescription->toPlainText() != d->GetDescription();
        if (!description && !HasSubObjectChanges()) {
            Prompter().ShowMessage(QStringLiteral("No modifications made."), this);
            return;
        }
    }
    if (DSAIdentsMessageDlg(QStringLiteral("Alter table %1?").arg(m_table->GetName()), mtConfirmation, mbYesNoCancel, 0,
                            QStringLiteral("editor.table.alter"), mrYes, this) == mrYes)
        ApplyChanges();
}

// Runs the statements one by one in list order. A failing statement throws, which skips the rest
// and leaves the rollback to ApplyChanges. A null list is nothing to do.
void TfrmEditTable::ExecuteList(TDDLList* list) {
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) {
        SetStatementText(m_actionStatement.get(), list->Get(i)->SQL);
        m_actionStatement->Execute();
    }
}

// Runs before the table's own DDL, so that a column is free of the constraints and indices being
// dropped when it is altered. Constraints go first, since an index may be in use by one of them.
void TfrmEditTable::DropMarkedSubObjects() {
    const struct {
        TKLR_InterfaceList* list;
        const char* text;
    } kinds[] = {{m_constraints.get(), "Dropping constraints..."},
                 {m_indices.get(), "Dropping indices..."},
                 {m_triggers.get(), "Dropping triggers..."}};
    for (const auto& k : kinds) {
        // Skips a kind without marked items, so the wait window does not announce work that is not
        // done.
        if (!k.list->GetHasItemsMarkedForDeletion()) continue;
        TfrmWaitAMoment::SetText(QLatin1String(k.text));
        for (int i = 0; i < k.list->Count(); ++i) {
            IKLR_BaseInterface* item = k.list->Get(i);
            // For a marked item the extraction with meoModified is what supplies its drop
            // statements.
            if (item->IsMarkedForDeletion()) ExecuteList(DDLOf(item, {meoModified}));
        }
    }
}

// describable must not be null. Empty SQL means there is nothing to write for this object.
void TfrmEditTable::WriteDescription(TKLR_Statement* statement, IKLR_Describable* describable) {
    const QString sql = describable->GetDescriptionSQL({});
    if (sql.trimmed().isEmpty()) return;
    SetStatementText(statement, sql);
    // Where the SQL holds the klr_idesc parameter, the text travels as UTF-8 blob data. Parameter
    // parsing must be on before Prepare, and Prepare must run before the value is set. SQL without
    // the parameter runs as it stands.
    if (sql.contains(QLatin1String("klr_idesc"))) {
        statement->SetParamCheck(true);
        statement->Prepare();
        statement->SetParamBlobData(QStringLiteral("klr_idesc"), describable->GetDescription().toUtf8());
    }
    statement->Execute();
}

void TfrmEditTable::WriteDescriptions() {
    // ApplyChanges has already tested that the table has a description.
    WriteDescription(m_descriptionStatement.get(), ::Supports<IKLR_Describable>(m_table));
    TKLR_InterfaceList* columns = m_table->GetColumns();
    if (!columns) return;
    for (int i = 0; i < columns->Count(); ++i) {
        auto* d = ::Supports<IKLR_Describable>(columns->Get(i));
        // The columns of a table are taken to be alike: if one has no description, the rest are
        // not tried.
        if (!d) break;
        WriteDescription(m_columnDescriptionStatement.get(), d);
    }
}

// Runs after the table's DDL, because a new constraint, index or trigger may need the table or a
// column that has just been created.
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
            // Marked items were handled by DropMarkedSubObjects before the table's DDL.
            if (item->IsMarkedForDeletion()) continue;
            // An item that is new and also changed is sent once, as new; an item in neither state
            // sends nothing.
            if (item->IsNew()) ExecuteList(DDLOf(item, {}));
            else if (item->IsChanged()) ExecuteList(DDLOf(item, {meoModified}));
        }
    }
}

// Follows DropMarkedSubObjects item by item. It has to run before SyncSubObjects, which takes the
// marked items out of the lists.
void TfrmEditTable::RecordSubObjectDrops() {
    for (TKLR_InterfaceList* list : {m_constraints.get(), m_indices.get(), m_triggers.get()})
        for (int i = 0; i < list->Count(); ++i) {
            IKLR_BaseInterface* item = list->Get(i);
            if (item->IsMarkedForDeletion()) RecorderManager()->RecordStatement(Connection(), DDLOf(item, {meoModified}));
        }
}

// Mirrors ProcessSubObjects and also has to come before SyncSubObjects, since Loaded ends the new
// and changed states that are read here.
void TfrmEditTable::RecordSubObjectStatements() {
    for (TKLR_InterfaceList* list : {m_constraints.get(), m_indices.get(), m_triggers.get()})
        for (int i = 0; i < list->Count(); ++i) {
            IKLR_BaseInterface* item = list->Get(i);
            if (item->IsMarkedForDeletion()) continue;
            if (item->IsNew()) RecorderManager()->RecordStatement(Connection(), DDLOf(item, {}));
            else if (item->IsChanged()) RecorderManager()->RecordStatement(Connection(), DDLOf(item, {meoModified}));
        }
}

// Carries saved sub-objects from the working lists into the schema. Each kind takes two passes,
// the first for dropped and changed items and the second for new ones. Whatever remains is a used
// copy and is destroyed, and for an existing table the list is filled again from the source.
void TfrmEditTable::SyncSubObjects() {
    // For an existing table this is the schema's own entry, the one that new sub-objects join. A
    // new table has no entry yet.
    IKLR_Table* source = m_table->IsNew() ? nullptr : SelectedTable();
    for (TKLR_ObjectType type : {otConstraint, otIndex, otTrigger}) {
        TfrmIBSEditorFrame* detail = DetailFrame(type);
        if (!detail) continue;
        TfrmIBSSubObjectListFrame* frame = ListFrame(type);
        TKLR_InterfaceList* list = WorkingList(type);
        TKLR_InterfaceList* schemaList = type == otConstraint ? m_schema->GetConstraints()
                                         : type == otIndex    ? m_schema->GetIndices()
                                                              : m_schema->GetTriggers();
        // The detail page lets go before its object is moved, parked or destroyed.
        detail->AttachSubObject(nullptr);
        // Runs backwards because Delete closes the gap: with items 0 to 3, deleting 2 moves 3 to
        // position 2, which has already been visited.
        for (int i = list->Count() - 1; i >= 0; --i) {
            IKLR_BaseInterface* item = list->Get(i);
            if (item->IsMarkedForDeletion()) {
                if (frame) frame->DeleteItem(item);
                if (schemaList) schemaList->DestroyItemBySearchName(SearchNameOf(item));
                // Parked instead of freed, as frames may still refer to it; ClearEditor frees it.
                // It has to leave the working list as well, or DestroyItems below would free it
                // too.
                m_discarded.push_back(item->GetImplementor());
                list->Delete(i);
            } else if (item->IsChanged() && !item->IsNew()) {
                // The schema takes over the changes first; Loaded then marks the copy as in line
                // with the server.
                m_schema->ModifySchemaObject(::Supports<IKLR_SchemaObject>(item));
                item->Loaded();
            }
        }
        for (int i = list->Count() - 1; i >= 0; --i) {
            IKLR_BaseInterface* item = list->Get(i);
            if (!item->IsNew()) continue;
            // The sub-objects of a new table join the table object itself, because that very
            // object will enter the schema.
            if (m_table->IsNew()) {
                if (type == otConstraint) m_table->AddConstraint(::Supports<IKLR_Constraint>(item));
                else if (type == otIndex) m_table->AddIndex(::Supports<IKLR_Index>(item));
                else m_table->AddTrigger(::Supports<IKLR_Trigger>(item));
            } else if (source) {
                // The item moves to the schema's table. Left bound to the editor's copy, it would
                // refer to an object that ClearEditor frees.
                BindToTable(item, source);
                if (type == otConstraint) source->AddConstraint(::Supports<IKLR_Constraint>(item));
                else if (type == otIndex) source->AddIndex(::Supports<IKLR_Index>(item));
                else source->AddTrigger(::Supports<IKLR_Trigger>(item));
            }
            item->Loaded();
            // Out of the working list before DestroyItems runs, since the object now lives on in
            // the schema.
            list->Delete(i);
            m_schema->AddSchemaObject(::Supports<IKLR_SchemaObject>(item));
        }
        if (frame) frame->ClearGUI();
        detail->AttachSubObject(nullptr);
        list->DestroyItems();
        // A table just created is released by ApplyChanges and loaded anew from the schema's list,
        // so refilling would be wasted on it.
        if (!m_table->IsNew() && !m_table->WasNew()) LoadKind(type, source);
    }
}

// Saves in two stages. The first runs the SQL in one transaction, and any failure there rolls back
// and returns false with the edits still in place. The second, after the commit, brings recorder,
// schema and editor in line. True means the server has the changes.
bool TfrmEditTable::ApplyChanges() {
    if (!m_table) return false;
    IKLR_Table* table = m_table;
    const bool isNew = table->IsNew();
    // The schema's lists are whole before new sub-objects join them
    if (m_indices->GetHasNewItems()) m_schema->GetIndices();
    m_schema->GetConstraints();
    if (m_triggers->GetHasNewItems()) m_schema->GetTriggers();

    // Kept outside the try block because the recording stage tests it to see whether the table
    // itself had DDL.
    TDDLList* tableList = nullptr;
    bool started = false;
    std::unique_ptr<TScreenWaitScope> wait;
    // Every way out after the wait window is shown has to come through here, or the window would
    // stay up.
    auto endWait = [&] {
        TfrmWaitAMoment::HideForm();
        wait.reset();
    };
    try {
        if (!isNew) {
            // Asked before the transaction starts, so a refusal has nothing to undo.
            if (!DataMayClose()) return false;
            m_dataFrame->CloseData();
        }
        m_transaction->StartTransaction();
        // True from here until the commit; the error handler rolls back only in that span.
        started = true;
        wait = std::make_unique<TScreenWaitScope>();
        const QString working = isNew ? QStringLiteral("Creating table...") : QStringLiteral("Modifying table...");
        TfrmWaitAMoment::ShowForm(kWaitCaption, working);
        DropMarkedSubObjects();
        // The drops replaced the text of the wait window, so the text for the table is put back.
        if (!isNew) TfrmWaitAMoment::ShowForm(kWaitCaption, working);
        auto* extractable = ::Supports<IKLR_DDLExtractable>(table);
        // A new table gives its full DDL, a changed one its modifications. For an unchanged table
        // the list stays null and only descriptions and sub-objects are handled.
        if (isNew) tableList = extractable ? extractable->ExtractDDL({meoObjectDescription}) : nullptr;
        else if (table->IsChanged()) tableList = extractable ? extractable->ExtractDDL({meoModified, meoObjectDescription}) : nullptr;
        // In debugging mode the user sees the statements first. For a new table an empty list is
        // not worth showing.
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
        // Servers that take descriptions inside the DDL already got them with the table; for the
        // others they are written by separate statements.
        if (!Supports(feObjectDescriptionInSQL) && describable) {
            if (!memDescription->isReadOnly() && memDescription->toPlainText() != describable->GetDescription())
                describable->SetDescription(memDescription->toPlainText());
            WriteDescriptions();
        }
        ProcessSubObjects();
        TfrmWaitAMoment::SetText(QStringLiteral("Committing..."));
        m_transaction->Commit();
        // Cleared straight after the commit, so an error from here on does not attempt a rollback.
        started = false;
        TfrmWaitAMoment::SetText(QStringLiteral("Refreshing..."));
    } catch (const std::exception& e) {
        try {
            // The transaction is asked too, because a failed statement may already have ended it.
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
            // The new table is about to pass to the schema, so every page has to let go of it
            // first.
            m_columnsFrame->AttachObject(nullptr);
            if (m_optionsFrame) m_optionsFrame->AttachObject(nullptr);
            for (TfrmIBSEditorFrame* f : {m_indexFrame, m_constraintFrame, m_triggerFrame})
                if (f) f->AttachObject(nullptr);
            m_dataFrame->SetObject(nullptr);
            m_ddlFrame->SetObject(nullptr);
            // Cleared without freeing, as the object lives on in the schema. It also has to be
            // null before AddSchemaObject: when the list reports the added table, ListEvent loads
            // it only if no table is open.
            m_table = nullptr;
            aNew->setEnabled(true);
            cbSchema->setEnabled(true);
            // ListEvent does not load an added table while one is being named, so the box leaves
            // that mode first.
            RestoreTableBox();
            {
                QSignalBlocker block(cbTables);
                cbTables->setCurrentIndex(-1);
            }
            // Ends the new state before the table is listed; a copy made from the list should
            // stand for an existing table.
            table->Loaded();
            m_schema->AddSchemaObject(table);
            // Still null when no event led to a load, for example while the schema is being
            // fetched. The editor then shows its empty state.
            if (!m_table) {
                EnableTableActions(false);
                SetTableCaption();
            }
        } else {
            // Here the editor keeps its copy and the schema is told of the change; ListEvent may
            // answer with a reload.
            table->Loaded();
            m_schema->ModifySchemaObject(table);
        }
    } catch (const std::exception& e) {
        endWait();
        TfrmMessage::Execute(e);
        // The commit has gone through, so the save counts as done even though bringing the lists
        // in line failed.
        return true;
    }
    endWait();
    return true;
}

void TfrmEditTable::btnDropTableClick() {
    if (!m_table) return;
    // A new table is not on the server, so dropping it just means giving it up, without any SQL.
    if (m_table->IsNew()) {
        if (DSAIdentsMessageDlg(QStringLiteral("Cancel creation of new table?"), mtConfirmation, mbYesNoCancel, 0,
                                QStringLiteral("editor.table.cancelnew"), mrYes, this) != mrYes)
            return;
        ClearEditor();
        RestoreTableBox();
        {
            QSignalBlocker block(cbTables);
            // Moves to the first table in the box, or to none if the box is empty.
            cbTables->setCurrentIndex(cbTables->count() > 0 ? 0 : -1);
        }
        aNew->setEnabled(true);
        cbSchema->setEnabled(true);
        // The selection was set with signals blocked, so the load is started by hand.
        cbTablesChange();
        return;
    }
    if (DSAIdentsMessageDlg(QStringLiteral("Drop table \"%1\"?").arg(m_table->GetName()), mtWarning, mbYesNoCancel, 0,
                            QStringLiteral("editor.table.drop"), mrYes, this) != mrYes)
        return;
    auto* dropable = ::Supports<IKLR_Dropable>(m_table);
    SetStatementText(m_actionStatement.get(), dropable ? dropable->GetDropSQL() : QString());
    // The data page may refuse to close; asking before the transaction starts leaves nothing to
    // roll back.
    if (!DataMayClose()) return;
    m_transaction->StartTransaction();
    try {
        TScreenWaitScope wait;
        // An open query on the table could keep the server from dropping it, so the data is closed
        // first.
        m_dataFrame->CloseData();
        m_actionStatement->Execute();
        m_transaction->Commit();
    } catch (...) {
        try {
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
        }
        // After the rollback the error goes on to the action's handler, which shows it.
        throw;
    }
    // Recorded after the commit, so a drop that failed does not enter the recording.
    RecorderManager()->RecordStatement(Connection(), m_actionStatement->GetSQL(), stDDL, true);
    // Copied before the lists are touched: removing the entry can bring ListEvent to clear the
    // editor, and m_table would then be gone.
    const QString searchName = m_table->GetSearchName();
    m_schema->DropObjectBySearchName(searchName, otTable);
    if (m_tables) m_tables->DestroyItemBySearchName(searchName);
    // Does no harm if ListEvent has already cleared the editor, since each step tests what is
    // there.
    ClearEditor();
    cbTablesChange();
}

// ---------------------------------------------------------------------------------------------
// The table list's events

void TfrmEditTable::ListEvent(IKLR_ListEvent* event) {
    // Keeps the box and the loaded copy in step with the table list. Events from other lists are
    // ignored, apart from the creation of a table list when the editor has none.
    TKLR_InterfaceList* sender = event->GetSender();
    IKLR_BaseInterface* item = event->GetItem();
    switch (event->GetEventType()) {
    case leItemAdded: {
        if (sender != m_tables) return;
        {
            QSignalBlocker block(cbTables);
            cbTables->addItem(DisplayNameOf(item), QVariant::fromValue(quintptr(ImplementorOf(item))));
        }
        // Opens an added table when the editor is empty, which is how a table just created comes
        // back after a save. During a fetch this is off, as otherwise the first table fetched
        // would be opened.
        if (!m_table && m_tables && !m_schema->GetSchemaIsFetching() && !NamingNewTable()) {
            {
                QSignalBlocker block(cbTables);
                // The entry was appended a moment ago, so it is the last one.
                cbTables->setCurrentIndex(cbTables->count() - 1);
            }
            cbTablesChange();
        }
        break;
    }
    case leItemRemoved: {
        if (sender != m_tables) return;
        // Searched by implementor and not by text, so the right entry goes even if names have
        // changed.
        const int index = cbTables->findData(QVariant::fromValue(quintptr(ImplementorOf(item))));
        if (index < 0) return;
        // If the loaded table has gone, its copy goes too. While a new table is being named just
        // the entry disappears and the work stays.
        if (index == cbTables->currentIndex() && !NamingNewTable()) {
            {
                QSignalBlocker block(cbTables);
                cbTables->removeItem(index);
                cbTables->setCurrentIndex(-1);
            }
            ClearEditor();
            cbTablesChange();
        } else {
            QSignalBlocker block(cbTables);
            cbTables->removeItem(index);
        }
        break;
    }
    case leItemModified: {
        if (sender != m_tables) return;
        IKLR_BaseInterface* newItem = event->GetNewItem();
        // Matters only when the loaded table was replaced by another object under the same display
        // name; a report about the editor's own object needs no reload.
        if (m_table && !m_table->IsNew() && m_table->GetDisplayName() == DisplayNameOf(item) &&
            ImplementorOf(newItem) != ImplementorOf(m_table)) {
            // Outside the list's dispatch, since the question may save
            QPointer<TfrmEditTable> self(this);
            // The zero timer runs this after the list has finished its round of listeners. The
            // QPointer is tested because the window may be closed by then.
            QTimer::singleShot(0, this, [self] {
                if (self && self->m_table) {
                    QSignalBlocker block(self->cbTables);
                    // Choosing none first and then the table makes the box take up the entry
                    // afresh, even if the index is the same.
                    self->cbTables->setCurrentIndex(-1);
                    self->cbTables->setCurrentIndex(self->IndexOfTableName(self->m_table->GetDisplayName()));
                }
                if (self) {
                    if (self->m_table && self->IsModified()) {
                        if (!self->AskPending(QStringLiteral("editor.table.selectnew"),
                                              QStringLiteral("Modifications have not been saved - save before selecting a different table?")))
                            return;
                    }
                    // The question may have saved, and a save can leave the editor without a table
                    // or with a new one, so the state is tested again.
                    if (!self->m_table || self->NamingNewTable()) return;
                    // Worked out before ClearEditor, which frees the table whose name is needed.
                    const int index = self->IndexOfTableName(self->m_table->GetDisplayName());
                    self->ClearEditor();
                    {
                        QSignalBlocker block(self->cbTables);
                        self->cbTables->setCurrentIndex(index);
                    }
                    self->LoadSelectedTable();
                }
            });
        }
        break;
    }
    case leBeforeDestroy: {
        if (sender != m_tables) return;
        // The list is about to go, so the editor empties itself while the objects are still there.
        ClearEditor();
        {
            QSignalBlocker block(cbTables);
            cbTables->setCurrentIndex(-1);
            cbTables->clear();
        }
        RestoreTableBox();
        aNew->setEnabled(true);
        // Reset before cbTablesChange, so the load that follows finds no list and shows the empty
        // editor.
        m_tables = nullptr;
        cbTablesChange();
        break;
    }
    case leAfterCreate:
        // A new table list is adopted only when the previous one has gone; an editor that has a
        // list keeps it.
        if (sender && sender->ObjectType() == otTable && !m_tables) {
            m_tables = sender;
            FillTables(false);
        }
        break;
    case leItemRenamed: {
        if (sender != m_tables) return;
        const QString oldName = event->GetCustomData();
        bool reselect = false;
        // A table being named is left alone even if its name equals the old one.
        if (m_table && !m_table->IsNew() && m_table->GetDisplayName() == oldName) {
            reselect = true;
            // The copy still has the old name, so it is dropped and loaded again from the renamed
            // entry.
            ClearEditor();
            QSignalBlocker block(cbTables);
            cbTables->setCurrentIndex(-1);
        }
        // The entry still shows the old text at this point, so it has to be found before
        // setItemText changes it.
        const int index = IndexOfTableName(oldName);
        if (index >= 0) cbTables->setItemText(index, DisplayNameOf(item));
        if (reselect) {
            {
                QSignalBlocker block(cbTables);
                cbTables->setCurrentIndex(index);
            }
            cbTablesChange();
        }
        break;
    }
    case leBeforeItemReload: break;
    }
}

// ---------------------------------------------------------------------------------------------
// The editor base's contract

QString TfrmEditTable::OpenWindowText() {
    // Without a table the window has no object name to show and uses the base form's text.
    if (!m_table) return TfrmIBSEditorForm::OpenWindowText();
    return KLR_ObjectWindowText(m_table->GetName());
}

void TfrmEditTable::PrintForm() {
    if (!m_table || !m_tables || !TfrmObjectEditorBase::ReportSlot()) return;
    // The report gets the table from the list, so it prints the saved state without the edits. A
    // table that has not been created is not listed and prints nothing.
    IKLR_BaseInterface* listed = m_tables->BySearchName(m_table->GetSearchName(), false);
    if (!listed) return;
    if (TKLR_Report* report = TfrmObjectEditorBase::ReportSlot()()) PRINT_Object(report, m_schema, listed);
}

void TfrmEditTable::OpenAnotherEditor() {
    QWidget* owner = TfrmNavigator::OwnerOf(this);
    // The second window should list the same set of tables, so the current list is compared with
    // the system list.
    const bool systemTables = m_tables && m_tables == m_schema->GetSystemTables();
    if (m_table && m_table->IsNew()) {
        // The second window gets its own copy, still new, so no table has two windows that free it
        auto* copy = ::Supports<IKLR_Table>(m_table->Copy());
        // The copy must be in the new state, since FormCreate takes over a new table but merely
        // looks up an existing one.
        if (!copy->IsNew()) copy->NewStateOnly();
        try {
            MainWindowServices().AddMDIChild(Create(owner, m_schema, m_schemaList, systemTables, copy));
        } catch (...) {
            // If opening fails the copy is freed here, and the error goes on to the caller.
            FreeObject(copy->GetImplementor());
            throw;
        }
        return;
    }
    // An existing table can be passed as it is, because the second window uses it to find its list
    // entry and makes its own copy.
    MainWindowServices().AddMDIChild(Create(owner, m_schema, m_schemaList, systemTables, m_table));
}

QString TfrmEditTable::GetObjectName() { return m_table ? m_table->GetQualifiedName() : QString(); }

QString TfrmEditTable::GetObjectName2() { return m_table ? m_table->GetOwnerName() : QString(); }

bool TfrmEditTable::IsObjectModified() { return IsModified(); }

bool TfrmEditTable::CloseQuery() {
    // Only the question about changes can keep the window open. After a "No" the edits are lost
    // with the window.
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
            // The list frames can still report selections while the window is being taken down, so
            // their callbacks are cut.
            f->OnListItemChange = nullptr;
            f->OnListItemDoubleClick = nullptr;
        }
    if (m_listening) {
        // Cleared first, so the destructor does not sign off a second time. From here on no list
        // event reaches a window that is closing.
        m_listening = false;
        m_schema->UnregisterListListener(this);
        if (m_tables) m_tables->UnRegisterListener(this);
    }
    return true;
}
