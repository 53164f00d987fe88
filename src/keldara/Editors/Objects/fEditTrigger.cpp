/*
 * Runs the trigger editor window: the user picks a schema, a table or view and one of its
 * triggers, edits a private copy or a new object, and saves or drops it by DDL. Two pointers carry
 * the state: m_relation belongs to the schema's list, while m_trigger belongs to the window and
 * must go through ReleaseTrigger before another takes its place. The boxes lead to
 * cbRelationsChange and cbTriggersChange, which ask about unsaved work, load a copy and attach it
 * to the server's pages. Saving goes from btnSaveClick through the pages' BeforeSave to
 * SaveTrigger, which runs the statements in one transaction and then hands the trigger to the
 * schema. The schema answers through ListEvent, which keeps the boxes in step with the lists.
 */
#include "fEditTrigger.h"

#include "uShowObjectEditor.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include "fDDLFrame.h"
#include "fDependencies.h"
#include "fEditSQL.h"
#include "uDropDownComboBox.h"
#include "uObjectEditorFrame.h"
#include "uTriggerSource.h"
#include "fIBSEditorFrame.h"
#include "fMessage.h"
#include "fNavigator.h"
#include "fObjectEditorBase.h"
#include "uKLR_DBObjects.h"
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
#include "uKLR_ObjectImages.h"
#include "uKLR_Statement.h"
#include "uMainWindowServices.h"
#include "uModuleManager.h"
#include "uObjectTemplates.h"
#include "uPrinting.h"
#include "uRecorder.h"
#include "uEditorStatements.h"

namespace {

const char kEditTriggerUnit[] = "fEditTrigger";
// Stands in m_fileName for a trigger that has no file yet. aSaveToFileExecute compares against it
// to switch to "Save As...", and the save dialog then starts with an empty name instead of this
// text.
const QString kEditTriggerUnnamed = QStringLiteral("-Unnamed-");
// Pairs of label and pattern, separated by bars; EditTriggerQtFilter turns them into the form that
// Qt's file dialogs read.
const QString kFileFilter = QStringLiteral("Trigger Files (*.trf)|*.trf|All Files (*.*)|*.*");

// The value stored with a box entry. cbRelationsChange and EntryObject read it back as an object's
// address and look that address up in a list before they use the object.
QVariant EditTriggerDataOf(IKLR_BaseInterface* item) { return KLR_EntryData(item); }
QString EditTriggerDisplayNameOf(IKLR_BaseInterface* item) { return KLR_DisplayNameOf(item); }

// Lets ListEvent recognise table and view lists other than m_relations, so that an item added to
// one of them also reaches the relation box. A null list counts as no relation list.
bool IsRelationList(TKLR_InterfaceList* list) {
    if (!list) return false;
    const TKLR_ObjectType type = list->ObjectType();
    return type == otTable || type == otView || type == otRelation;
}

// A list that frees its items with it
class TOwnedDDLList : public TDDLList {
public:
    // SaveTrigger fills such a list with new items as the statements run, so they are freed on
    // every way out of it, the failed save included.
    ~TOwnedDDLList() override { FreeItems(); }
};

// The file dialogs' filter in Qt's form: "Text (*.a);;All (*)"
QString EditTriggerQtFilter(const QString& filter) {
    // Keeps the labels and drops the patterns, because Qt reads the pattern from the parentheses
    // in the label. kFileFilter splits into four parts; parts 0 and 2 are kept and give "Trigger
    // Files (*.trf);;All Files (*.*)". A last label without a pattern is left out by the i + 1
    // test.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i];
    return out.join(QStringLiteral(";;"));
}

}  // namespace

// One slot shared by all trigger editors, created on the first call, so it can be filled before a
// window exists. While it is empty, EnableEditing keeps the query builder command disabled.
TfrmEditTrigger::TQueryBuilder& TfrmEditTrigger::QueryBuilderSlot() {
    static TQueryBuilder slot;
    return slot;
}

// Builds the widgets and parks the relation and trigger to open with. They can be selected only in
// FormCreate, once the boxes are filled and the server's pages exist.
TfrmEditTrigger::TfrmEditTrigger(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                 IKLR_Relation* relation, IKLR_Trigger* trigger)
    : TfrmIBSEditorForm(owner), m_schema(schema), m_schemaList(schemaList), m_initialRelation(relation),
      m_initialTrigger(trigger) {
    Build();
}

// A trigger that IsNew becomes the edited object itself, so the window frees it or passes it to
// the schema. An existing trigger serves to find its entry in the box; the window then edits a
// copy and leaves the passed object alone.
TfrmEditTrigger* TfrmEditTrigger::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                         IKLR_Relation* relation, IKLR_Trigger* trigger) {
    TScreenWaitScope wait;
    return KLR_CreateForm<TfrmEditTrigger>(owner, schema, schemaList, relation, trigger);
}

// Opens the window on the relation and then presses "New" for the caller. Without a selected
// relation aNew stays disabled and the window opens with no new trigger. The unique_ptr frees the
// window if btnNewClick throws.
TfrmEditTrigger* TfrmEditTrigger::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                            IKLR_Relation* relation) {
    std::unique_ptr<TfrmEditTrigger> editor(Create(owner, schema, schemaList, relation, nullptr));
    if (editor->aNew->isEnabled()) editor->btnNewClick();
    return editor.release();
}

// ---------------------------------------------------------------------------------------------
// The form

void TfrmEditTrigger::Build() {
    setMinimumSize(606, 280);
    setProperty("HelpContext", 3060);
    setWindowTitle(QStringLiteral("Trigger Editor"));
    QMainWindow* inner = InnerWindow();
    KLR_AddEditorBars(this, tbButtons, tbSelection, false);
    KLR_AddEditorActions(
        this,
        {
            {&aNew, "aNew", QStringLiteral("New Trigger"), 6, QStringLiteral("Ctrl+N"), false, [this] { btnNewClick(); }},
            {&aSave, "aSave", QStringLiteral("Create/Alter Trigger"), 67, QStringLiteral("Ctrl+S"), false, [this] { btnSaveClick(); }},
            {&aDrop, "aDrop", QStringLiteral("Drop Trigger"), 68, QStringLiteral("Ctrl+D"), false, [this] { btnDropClick(); }},
            {&aExtractDDL, "aExtractDDL", QStringLiteral("Extract DDL..."), 65, QString(), false, [this] { miSQLClick(); }},
            {&aLoadFromFile, "aLoadFromFile", QStringLiteral("Load From File"), 20, QString(), false, [this] { aLoadFromFileExecute(); }},
            {&aSaveToFile, "aSaveToFile", QStringLiteral("Save"), 21, QString(), false, [this] { aSaveToFileExecute(); },
             QStringLiteral("Save To File")},
            {&aSaveToFileAs, "aSaveToFileAs", QStringLiteral("Save As..."), -1, QString(), false, [this] { aSaveToFileAsExecute(); }},
            {&aVisualQueryBuilder, "aVisualQueryBuilder", QStringLiteral("Visual Query Builder"), -1, QString(), false,
             [this] { aVisualQueryBuilderExecute(); }},
            {&aComment, "aComment", QStringLiteral("Comment Selected Block or Line"), -1, QStringLiteral("Ctrl+Shift+C"), false,
             [this] { aCommentExecute(); }},
            {&aSyntaxCheck, "aSyntaxCheck", QStringLiteral("Syntax Check"), -1, QString(), false, [this] { aSyntaxCheckExecute(); }},
        },
        TEditorErrors::Show);
    KLR_AddToBar(tbButtons, {aNew, aSave, aDrop, aExtractDDL, nullptr, aLoadFromFile});
    // The split button: "Save" on the button, "Save" and "Save As..." in its menu
    auto* fileMenu = new QMenu(this);
    fileMenu->setObjectName(QStringLiteral("pmSaveToFile"));
    fileMenu->addAction(aSaveToFile);
    fileMenu->addAction(aSaveToFileAs);
    fileMenu->setDefaultAction(aSaveToFile);
    btnSaveToFile = new QToolButton(tbButtons);
    btnSaveToFile->setObjectName(QStringLiteral("btnSaveToFile"));
    btnSaveToFile->setDefaultAction(aSaveToFile);
    btnSaveToFile->setMenu(fileMenu);
    btnSaveToFile->setPopupMode(QToolButton::MenuButtonPopup);
    tbButtons->addWidget(btnSaveToFile);
    KLR_AddToBar(tbButtons, {nullptr, aVisualQueryBuilder, aComment, nullptr, aSyntaxCheck});

    cbSchema = new QComboBox(tbSelection);
    cbSchema->setObjectName(QStringLiteral("cbSchema"));
    KLR_AddSelectionField(tbSelection, lblSchema, "lblSchema", QStringLiteral("Schema "), cbSchema, true);
    auto* cbRelationsBox = new TDropDownComboBox(tbSelection);
    cbRelationsBox->OnDropDown = [this] { cbRelationsDropDown(); };
    cbRelations = cbRelationsBox;
    cbRelations->setObjectName(QStringLiteral("cbRelations"));
    cbRelations->setMaxVisibleItems(16);
    cbRelations->setMinimumContentsLength(24);
    KLR_AddSelectionField(tbSelection, lblTableView, "lblTableView", QStringLiteral(" Table/view "), cbRelations);
    cbTriggers = new QComboBox(tbSelection);
    cbTriggers->setObjectName(QStringLiteral("cbTriggers"));
    cbTriggers->setMinimumContentsLength(24);
    // While a new trigger is named the box can be typed in. Without NoInsert, pressing Enter would
    // add the typed text as an entry that has no object behind it.
    cbTriggers->setInsertPolicy(QComboBox::NoInsert);
    KLR_AddSelectionField(tbSelection, lblTrigger, "lblTrigger", QStringLiteral(" Trigger "), cbTriggers);
    inner->addToolBar(Qt::TopToolBarArea, tbButtons);
    inner->addToolBarBreak(Qt::TopToolBarArea);
    inner->addToolBar(Qt::TopToolBarArea, tbSelection);
    // The triggers of the selected relation: the editor fills the box and follows the lists
    m_box = std::make_unique<TListBoundBox>(cbTriggers, this, otTrigger, TListBoundBox::DisplayNames);
    // The box asks for the edited trigger through a lambda each time, because m_trigger changes
    // with every load, save and release. Release and Reload bring the box back into ReleaseTrigger
    // and ReloadChangedTrigger when the lists change.
    m_box->Hooks.Edited = [this] { return m_trigger; };
    m_box->Hooks.Change = [this] { cbTriggersChange(); };
    m_box->Hooks.Release = [this] { ReleaseTrigger(); };
    m_box->Hooks.Reload = [this] { ReloadChangedTrigger(); };

    pcTrigger = new QTabWidget(inner);
    pcTrigger->setObjectName(QStringLiteral("pcTrigger"));
    const auto page = [this](const char* name, const QString& caption) { return KLR_AddEditorPage(pcTrigger, name, caption); };
    tsTrigger = page("tsTrigger", QStringLiteral("Trigger"));
    splitMessages = new QSplitter(Qt::Vertical, tsTrigger);
    splitMessages->setObjectName(QStringLiteral("splitMessages"));
    tsTrigger->layout()->addWidget(splitMessages);
    // The messages panel is the splitter's sole child here; FormCreate inserts the server's
    // trigger page at index 0, above it.
    pnlMessages = new QWidget(splitMessages);
    pnlMessages->setObjectName(QStringLiteral("pnlMessages"));
    auto* messagesLayout = new QVBoxLayout(pnlMessages);
    messagesLayout->setContentsMargins(0, 0, 0, 0);
    tvMessages = new QTreeWidget(pnlMessages);
    tvMessages->setObjectName(QStringLiteral("tvMessages"));
    tvMessages->setRootIsDecorated(false);
    tvMessages->setColumnCount(3);
    tvMessages->setHeaderLabels({QString(), QStringLiteral("Line"), QStringLiteral("Message")});
    tvMessages->header()->resizeSection(0, 20);
    tvMessages->header()->resizeSection(1, 40);
    tvMessages->header()->setStretchLastSection(true);
    tvMessages->header()->setMinimumSectionSize(20);
    tvMessages->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    messagesLayout->addWidget(tvMessages);
    // Room for a few messages under the source
    pnlMessages->setMinimumHeight(110);
    tsOptions = page("tsOptions", QStringLiteral("Options"));
    memDescription = KLR_AddDescriptionPage(pcTrigger, tsDescription);
    tsDDL = page("tsDDL", QStringLiteral("DDL"));
    tsDependencies = page("tsDependencies", QStringLiteral("Dependencies"));
    inner->setCentralWidget(pcTrigger);

    StatusBar = KLR_AddStatusPanels(this, {60, 60});
    FilePanel = new QLabel(StatusBar);
    FilePanel->setObjectName(QStringLiteral("FilePanel"));
    FilePanel->setMinimumWidth(50);
    StatusBar->addWidget(FilePanel, 1);

    // The signals are connected after the pages are added. QTabWidget emits currentChanged for its
    // first tab, and pcTriggerChange would otherwise run before the window has its pages and
    // frames.
    connect(cbSchema, &QComboBox::currentIndexChanged, this, [this] { cbSchemaChange(); });
    connect(cbRelations, &QComboBox::currentIndexChanged, this, [this] { cbRelationsChange(); });
    m_box->Connect(this);
    connect(memDescription, &QPlainTextEdit::textChanged, this, [this] { memDescriptionChange(); });
    connect(pcTrigger, &QTabWidget::currentChanged, this, [this] { pcTriggerChange(); });
    connect(tvMessages, &QTreeWidget::currentItemChanged, this, [this] {
        tvMessagesFocusChanged(tvMessages->indexOfTopLevelItem(tvMessages->currentItem()));
    });
    // A double click repeats the jump to the source, since currentItemChanged stays silent when
    // the row is already the current one.
    connect(tvMessages, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        tvMessagesFocusChanged(tvMessages->indexOfTopLevelItem(item));
    });
}

// The order matters. Listening stops first, so no list event reaches a window that is being taken
// apart. The statements go before the transaction they were given, and the trigger is detached
// from the frames and freed before the frames are deleted. Exceptions are caught because one that
// left a destructor would end the program.
TfrmEditTrigger::~TfrmEditTrigger() {
    try {
        Listen(false);
    } catch (...) {
    }
    if (Constructed()) SaveToolbars();
    m_descriptionStatement.reset();
    m_statement.reset();
    m_transaction.reset();
    try {
        ReleaseTrigger();
    } catch (...) {
    }
    delete m_triggerFrame;
    m_triggerFrame = nullptr;
    delete m_optionsFrame;
    m_optionsFrame = nullptr;
}

// This member hides the global Supports template inside the class, which is why the interface
// casts in this file are written ::Supports.
bool TfrmEditTrigger::Supports(TKLR_Feature feature) const { return KLR_SchemaSupports(m_schema, feature); }

// Works in a fixed order: the server's pages and the statements, then the schema's lists, then the
// first selection, and listening last. The selection needs the frames and the filled relation box,
// and no list event should arrive while these are still being set up.
void TfrmEditTrigger::FormCreate() {
    KLR_ASSERT(m_schema, kEditTriggerUnit, "the trigger editor has no schema");
    SetConnection(m_schema->GetConnection());

    // The schema box only where a server has several schemas
    KLR_FillSchemaBox(tbSelection, cbSchema, m_schemaList, m_schema);
    // Where views can't have triggers, the label names tables alone. An empty translation falls
    // back to "Table", which gives " Table " with the same spacing as the other labels.
    if (!Supports(feTriggersOnViews)) {
        QString table = LanguageText(QStringLiteral("text.objecttype.TableU"));
        if (table.isEmpty()) table = QStringLiteral("Table");
        lblTableView->setText(QLatin1Char(' ') + table + QLatin1Char(' '));
    }

    // The module's pages
    m_triggerFrame = KLR_PlaceServerPage(this, m_schema, GUIEditorPage::Trigger, nullptr, QStringLiteral("The server offers no trigger page."));
    // Index 0 puts the source above the messages, and the stretch factors share extra height 3 to
    // 1 in favour of the source.
    splitMessages->insertWidget(0, m_triggerFrame);
    splitMessages->setStretchFactor(0, 3);
    splitMessages->setStretchFactor(1, 1);
    m_triggerFrame->SetStatusBar(StatusBar);
    // The options page may be missing for a server; its tab is then hidden and m_optionsFrame
    // stays null. That is why each loop over the two frames tests the pointer.
    m_optionsFrame = KLR_PlaceServerPage(this, m_schema, GUIEditorPage::TriggerOptions, tsOptions);
    if (m_optionsFrame) m_optionsFrame->SetStatusBar(StatusBar);
    else pcTrigger->setTabVisible(pcTrigger->indexOf(tsOptions), false);
    m_ddlFrame = KLR_PlaceDDLFrame(this, m_schema, tsDDL);

    TKLR_Connection* connection = m_schema->GetConnection();
    m_statement.reset(KLR_GetStatement(connection, QString()));
    // A trigger body can hold names with a colon, such as Oracle's :NEW, that belong to the
    // source. Parameter checking is off so that they aren't taken for parameters of the statement.
    m_statement->SetParamCheck(false);
    m_transaction.reset(KLR_GetTransaction(connection, true));
    m_statement->SetTransaction(m_transaction.get());
    // The description has a statement of its own but shares the transaction, so SaveTrigger can
    // run it in the same unit of work as the DDL.
    m_descriptionStatement.reset(KLR_GetStatement(connection, QString()));
    m_descriptionStatement->SetTransaction(m_transaction.get());

    m_relations = m_schema->GetRelations();
    m_triggerList = m_schema->GetTriggers();
    m_captionPrefix = KLR_EditorCaptionPrefix(QStringLiteral("Trigger Editor"));
    SetCaption(m_captionPrefix + QStringLiteral(" []"));
    m_fileName = kEditTriggerUnnamed;

    TfrmIBSEditorForm::FormCreate();

    FillRelations(false);
    pcTrigger->setTabVisible(pcTrigger->indexOf(tsDescription), Supports(feObjectDescriptions));
    EnableEditing(false);
    {
        // The signal is blocked because pcTriggerChange has nothing to refresh before a trigger is
        // loaded.
        QSignalBlocker block(pcTrigger);
        pcTrigger->setCurrentWidget(tsTrigger);
    }

    // The start objects are used once. Clearing the members here means that no later call can meet
    // a pointer to an object that has since been freed.
    IKLR_Trigger* trigger = std::exchange(m_initialTrigger, nullptr);
    IKLR_Relation* relation = std::exchange(m_initialRelation, nullptr);
    // A trigger can come without a relation. Its own relation, and after that its relation name,
    // is looked up by name in m_relations, because IndexOfRelation finds entries by address and
    // needs the object from the list itself.
    if (trigger && !relation && m_relations)
        if (IKLR_Relation* own = trigger->GetRelation())
            relation = ::Supports<IKLR_Relation>(m_relations->ByName(own->GetName(), QString(), false));
    if (trigger && !relation && m_relations && !trigger->GetRelationName().isEmpty())
        relation = ::Supports<IKLR_Relation>(m_relations->ByName(trigger->GetRelationName(), QString(), false));
    if (relation) {
        // This also loads the relation's first trigger, if it has one; the passed trigger replaces
        // it below.
        KLR_SelectEntry(cbRelations, IndexOfRelation(relation));
        cbRelationsChange();
    }
    if (trigger && trigger->IsNew()) {
        // Frees the copy that cbRelationsChange may just have loaded, since the assignment after
        // it would lose the last pointer to it.
        ReleaseTrigger();
        m_trigger = trigger;
        ShowNewTrigger();
    } else if (trigger) {
        // The entry is found by display name, and cbTriggersChange loads a copy of the listed
        // object, not the one that was passed in.
        m_box->Select(IndexOfTriggerName(trigger->GetDisplayName()));
        cbTriggersChange();
    }
    Listen(true);

    // Syntax checks exist here for SQL Server and Oracle. On other servers the command and its
    // message panel would stay empty, so both are hidden.
    const TKLR_SchemaType type = m_schema->GetSchemaType();
    if (type != stMSSQL && type != stOracle) {
        pnlMessages->hide();
        aSyntaxCheck->setEnabled(false);
        aSyntaxCheck->setVisible(false);
    }
}

// Repeated calls with the same value do nothing, so CloseQuery and the destructor can both switch
// listening off. ListEvent reads m_listening to decide whether a list that the schema creates
// again gets registered.
void TfrmEditTrigger::Listen(bool on) {
    if (on == m_listening) return;
    m_listening = on;
    if (on) {
        if (m_relations) m_relations->RegisterListener(this);
        if (m_triggerList) m_triggerList->RegisterListener(this);
    } else {
        if (m_relations) m_relations->UnRegisterListener(this);
        if (m_triggerList) m_triggerList->UnRegisterListener(this);
        // and from the lists the schema will create again
        KLR_StopListeningToSchemaLists(m_schema, this);
    }
}

// Refills the box from m_relations without running cbRelationsChange and leaves nothing selected,
// so the caller has to select an entry and call the handler itself. Views are listed when the
// server allows triggers on them or when everyRelation is true. A null list gives an empty box.
void TfrmEditTrigger::FillRelations(bool everyRelation) {
    QSignalBlocker block(cbRelations);
    cbRelations->clear();
    const bool views = everyRelation || Supports(feTriggersOnViews);
    TImageList* images = KLR_StdImgList();
    if (m_relations)
        for (int i = 0; i < m_relations->Count(); ++i) {
            IKLR_BaseInterface* item = m_relations->Get(i);
            const QString name = EditTriggerDisplayNameOf(item);
            // Display names are unique in the box, and the first item with a name wins. The rename
            // event relies on this when it finds an entry by its old name.
            if (cbRelations->findText(name) >= 0) continue;
            if (!views && item->GetObjectType() == otView) continue;
            QIcon icon;
            if (images) icon = images->Icon(KLR_GetObjectImage(item, m_schema));
            cbRelations->addItem(icon, name, EditTriggerDataOf(item));
        }
    cbRelations->setCurrentIndex(-1);
}

// Compares addresses, so it finds the object held by the list and not a copy with the same name.
// Null or an unlisted relation gives -1.
int TfrmEditTrigger::IndexOfRelation(IKLR_Relation* relation) const {
    return relation ? cbRelations->findData(EditTriggerDataOf(relation)) : -1;
}

int TfrmEditTrigger::IndexOfTriggerName(const QString& displayName) const { return m_box->IndexOfName(displayName); }

bool TfrmEditTrigger::NamingNewTrigger() const { return m_box->Naming(); }

// Turns an entry back into its object. The stored address may belong to an object that is already
// gone, so it is not followed but looked up in the relation's list and then in the schema's. The
// result is null for a bad index, an entry without an object or a stale address; btnDropClick uses
// this to find entries that have to go.
IKLR_BaseInterface* TfrmEditTrigger::EntryObject(int index) const {
    if (index < 0 || index >= cbTriggers->count()) return nullptr;
    auto* object = reinterpret_cast<TObject*>(cbTriggers->itemData(index).value<quintptr>());
    if (!object) return nullptr;
    for (TKLR_InterfaceList* list : {m_relation ? m_relation->GetTriggers() : nullptr, m_triggerList}) {
        const int at = list ? list->IndexOfObject(object) : -1;
        if (at >= 0) return list->Get(at);
    }
    return nullptr;
}

// A new trigger counts as modified from the start, even when nothing has been typed, because
// leaving it would lose it.
bool TfrmEditTrigger::IsModified() const { return m_trigger && (m_trigger->IsNew() || m_trigger->IsChanged()); }

void TfrmEditTrigger::SetTriggerCaption() {
    SetCaption(QStringLiteral("%1 [%2]").arg(m_captionPrefix, m_trigger ? m_trigger->GetName() : QString()));
}

// m_fileName keeps the whole path for the next save; only the text on the status bar is shortened.
void TfrmEditTrigger::SetFileName(const QString& fileName) {
    m_fileName = fileName;
    FilePanel->setText(ShortenString(fileName, 100));
}

// ---------------------------------------------------------------------------------------------
// Loading and letting go

void TfrmEditTrigger::FreeTrigger(IKLR_Trigger* trigger) {
    if (trigger) FreeObject(trigger->GetImplementor());
}

// Drops the edited trigger together with its unsaved changes, without asking; callers put the
// question first. The pages are detached before the object is freed, because they hold a pointer
// to it. With no trigger the call does nothing.
void TfrmEditTrigger::ReleaseTrigger() {
    if (!m_trigger) return;
    // Cleared before the message rows, so that a change of the current row while the list empties
    // finds no checker and returns at once.
    m_syntaxChecker = nullptr;
    if (tvMessages) tvMessages->clear();
    for (TfrmIBSEditorFrame* f : {m_triggerFrame, m_optionsFrame})
        if (f) f->AttachSubObject(nullptr);
    if (m_ddlFrame) m_ddlFrame->SetObject(nullptr);
    if (m_dependenciesFrame) m_dependenciesFrame->SetObject(nullptr);
    // m_trigger becomes null before the object is destroyed, so code that runs during the
    // destruction sees no trigger instead of a dying one.
    FreeTrigger(std::exchange(m_trigger, nullptr));
}

// Shows the description and dependencies tabs according to what the server and this trigger offer.
// It runs after each load, since both answers depend on the object.
void TfrmEditTrigger::ShowDescriptionTabs() {
    auto* describable = m_trigger ? ::Supports<IKLR_Describable>(m_trigger) : nullptr;
    const bool description = Supports(feObjectDescriptions) && describable;
    pcTrigger->setTabVisible(pcTrigger->indexOf(tsDescription), description);
    if (description) {
        // Without the blocker, filling the memo would call memDescriptionChange, which would write
        // the text straight back into the trigger as if the user had typed it.
        QSignalBlocker block(memDescription);
        memDescription->setPlainText(describable->GetDescription());
    }
    pcTrigger->setTabVisible(pcTrigger->indexOf(tsDependencies), m_trigger && ::Supports<IKLR_Dependable>(m_trigger));
}

// Replaces the edited trigger with a copy of the selected entry's object, so that edits stay out
// of the schema's list until they are saved. The old trigger is released even when no entry is
// selected, which leaves the window without a trigger. The caller must already have asked about
// unsaved work.
void TfrmEditTrigger::LoadSelectedTrigger() {
    ReleaseTrigger();
    IKLR_BaseInterface* entry = EntryObject(cbTriggers->currentIndex());
    if (!entry) return;
    auto* listed = ::Supports<IKLR_Trigger>(entry);
    if (!listed) throw EIntfCastError(QStringLiteral("Object is not a IKLR_Trigger"));
    SetFileName(kEditTriggerUnnamed);
    m_trigger = ::Supports<IKLR_Trigger>(listed->Copy());
    KLR_ASSERT(m_trigger, kEditTriggerUnit, "the trigger's copy is no trigger");
    // The copy may arrive without its relation. It gets the selected one, which OpenAnotherEditor
    // later sets on its copies too.
    if (!m_trigger->GetRelation()) m_trigger->SetRelation(m_relation);
    for (TfrmIBSEditorFrame* f : {m_triggerFrame, m_optionsFrame}) {
        if (!f) continue;
        // The relation goes to the page before the trigger, and ObjectToGUI comes last because it
        // shows what is attached.
        f->AttachObject(m_relation);
        f->AttachSubObject(m_trigger);
        f->EnableGUI();
        f->ObjectToGUI();
    }
    ShowDescriptionTabs();
    EnableEditing(true);
    SetTriggerCaption();
}

// Switches the pages and the commands that need a trigger. aNew is left out because it depends on
// the relation; callers that want to load a file with no trigger present enable aLoadFromFile
// again afterwards.
void TfrmEditTrigger::EnableEditing(bool on) {
    for (TfrmIBSEditorFrame* f : {m_triggerFrame, m_optionsFrame}) {
        if (!f) continue;
        if (on) f->EnableGUI();
        else f->DisableGUI();
    }
    for (QAction* a : {aSave, aExtractDDL, aDrop, aVisualQueryBuilder, aComment, aLoadFromFile, aSaveToFile, aSaveToFileAs})
        a->setEnabled(on);
    // The loop has just enabled this action with the others, but it also needs a builder in the
    // slot.
    aVisualQueryBuilder->setEnabled(on && bool(QueryBuilderSlot()));
    const TKLR_SchemaType type = m_schema->GetSchemaType();
    aSyntaxCheck->setEnabled(on && (type == stMSSQL || type == stOracle));
    memDescription->setReadOnly(!on);
    memDescription->setBackgroundRole(on ? QPalette::Base : QPalette::Button);
}

// Lists the relation's triggers, one entry per display name, and leaves none selected. The names
// are compared by character code, so "T10" comes before "T2". Without a relation or a trigger list
// the box ends up empty.
void TfrmEditTrigger::FillTriggers() {
    QSignalBlocker block(cbTriggers);
    cbTriggers->clear();
    TKLR_InterfaceList* triggers = m_relation ? m_relation->GetTriggers() : nullptr;
    // sorted, as the box is
    std::vector<std::pair<QString, IKLR_BaseInterface*>> rows;
    if (triggers)
        for (int i = 0; i < triggers->Count(); ++i) {
            IKLR_BaseInterface* item = triggers->Get(i);
            const QString name = EditTriggerDisplayNameOf(item);
            bool seen = false;
            for (const auto& r : rows) seen = seen || r.first == name;
            if (!seen) rows.emplace_back(name, item);
        }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& r : rows) cbTriggers->addItem(r.first, EditTriggerDataOf(r.second));
    cbTriggers->setCurrentIndex(-1);
}

// ---------------------------------------------------------------------------------------------
// The question

bool TfrmEditTrigger::AskToSave(const QString& key, const QString& text) {
    // Puts the question about pending work. The first callback has the pages write their input
    // into the trigger, the second runs the save. Callers read true as leave to go on and false as
    // a reason to stay with the edited trigger.
    return KLR_AskPendingSave(
        this, key, text, m_trigger,
        [this] {
            m_triggerFrame->BeforeSave();
            if (m_optionsFrame) m_optionsFrame->BeforeSave();
        },
        [this] { return SaveTrigger(); });
}

// ---------------------------------------------------------------------------------------------
// The boxes

void TfrmEditTrigger::cbRelationsChange() {
    // Loads whatever relation the box shows, or clears the window when it shows none. Other
    // methods also call it as a reset: with an unchanged relation it asks nothing, drops the
    // edited trigger and loads the first one again.
    const int index = cbRelations->currentIndex();
    auto* object = index < 0 ? nullptr : reinterpret_cast<TObject*>(cbRelations->itemData(index).value<quintptr>());
    const int at = object && m_relations ? m_relations->IndexOfObject(object) : -1;
    auto* selected = at < 0 ? nullptr : ::Supports<IKLR_Relation>(m_relations->Get(at));
    if (IsModified() && selected != m_relation) {
        if (!AskToSave(QStringLiteral("editor.trigger.selectnew"),
                       QStringLiteral("Modifications have not been saved - save before selecting a different trigger?"))) {
            // The user stays with the edited trigger, so the box goes back to the relation it
            // belongs to.
            KLR_SelectEntry(cbRelations, IndexOfRelation(m_relation));
            return;
        }
    }
    ReleaseTrigger();
    m_box->StopNaming();
    {
        QSignalBlocker block(cbTriggers);
        cbTriggers->clear();
    }
    // A new trigger locks these two boxes; once it has been released they can be used again.
    cbRelations->setEnabled(true);
    cbSchema->setEnabled(true);
    if (!selected) {
        m_relation = nullptr;
        aNew->setEnabled(false);
        EnableEditing(false);
        for (TfrmIBSEditorFrame* f : {m_triggerFrame, m_optionsFrame})
            if (f) f->AttachObject(nullptr);
    } else {
        m_relation = selected;
        aNew->setEnabled(true);
        FillTriggers();
        // A relation without triggers still allows "New" and "Load From File", so the pages get
        // the relation while the other commands stay off.
        if (cbTriggers->count() == 0) {
            {
                QSignalBlocker block(memDescription);
                memDescription->clear();
            }
            SetCaption(m_captionPrefix + QStringLiteral(" []"));
            EnableEditing(false);
            aLoadFromFile->setEnabled(true);
            for (TfrmIBSEditorFrame* f : {m_triggerFrame, m_optionsFrame})
                if (f) f->AttachObject(m_relation);
        } else {
            // A relation that has triggers opens with the first one in sort order.
            KLR_SelectEntry(cbTriggers, 0);
            LoadSelectedTrigger();
            EnableEditing(true);
        }
    }
    RefreshDDLPage();
}

// Asks the schema for its tables when the list opens and ignores the result; tables added to a
// list this window follows arrive through ListEvent.
void TfrmEditTrigger::cbRelationsDropDown() { m_schema->GetTables(); }

// Handles two cases. While a new trigger is being named, or with nothing selected, there is no
// entry to load: the typed text becomes the trigger's name, or the window shows its empty state.
// Otherwise the selected entry is loaded once the user has agreed to leave the edited one. Both
// cases end by refreshing the DDL and the current page.
void TfrmEditTrigger::cbTriggersChange() {
    if (cbTriggers->currentIndex() < 0 || NamingNewTrigger()) {
        if (m_trigger) {
            if (NamingNewTrigger()) m_trigger->SetName(cbTriggers->currentText());
            SetTriggerCaption();
        } else {
            m_triggerFrame->AttachSubObject(nullptr);
            EnableEditing(false);
            SetFileName(kEditTriggerUnnamed);
            aLoadFromFile->setEnabled(m_relation != nullptr);
        }
    } else {
        if (!m_box->ConfirmMove(IsModified(), [this] {
                return AskToSave(QStringLiteral("editor.trigger.selectnew"),
                                 QStringLiteral("Modifications have not been saved - save before selecting a different trigger?"));
            }))
            return;
        TScreenWaitScope wait;
        LoadSelectedTrigger();
    }
    RefreshDDLPage();
    pcTriggerChange();
}

// KLR_PickedSchema is given AskToSave for unsaved work; when it returns null, nothing changes
// here.
void TfrmEditTrigger::cbSchemaChange() {
    IKLR_Schema* schema = KLR_PickedSchema(cbSchema, m_schemaList, m_schema, IsModified() ? m_trigger->GetSchema() : nullptr,
                                           QStringLiteral("editor.trigger.selectnewschema"),
                                           [this](const QString& key, const QString& text) { return AskToSave(key, text); });
    if (!schema) return;
    TScreenWaitScope wait;
    ReleaseTrigger();
    // Listening stops while m_relations and m_triggerList still point to the old schema's lists.
    // Were they replaced first, the window would stay registered there and would unregister from
    // lists it never joined.
    Listen(false);
    m_schema = schema;
    m_relations = m_schema->GetRelations();
    m_triggerList = m_schema->GetTriggers();
    Listen(true);
    m_box->StopNaming();
    {
        QSignalBlocker block(cbTriggers);
        cbTriggers->clear();
    }
    // The old relation belongs to the old schema. With it cleared and nothing selected in the
    // refilled box, cbRelationsChange sees no difference, asks nothing and puts the window into
    // its empty state.
    m_relation = nullptr;
    FillRelations(true);
    cbRelationsChange();
}

// ---------------------------------------------------------------------------------------------
// New

void TfrmEditTrigger::btnNewClick() {
    // Creates a trigger on the selected relation, named from the template and filled with the
    // server's starting source. The object belongs to the window until SaveTrigger gives it to the
    // schema or ReleaseTrigger frees it.
    if (!m_relation) return;
    if (!NamingNewTrigger() && IsModified()) {
        if (!AskToSave(QStringLiteral("editor.trigger.beforenew"),
                       QStringLiteral("Modifications have not been saved - save before creating a new trigger?")))
            return;
    }
    // Tested again because the save behind the question can set off list events, and those can
    // clear m_relation.
    if (!m_relation) return;
    // The new trigger is tied to this relation, so the box stays locked until it is saved or
    // cancelled.
    cbRelations->setEnabled(false);
    ReleaseTrigger();
    IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
    KLR_ASSERT(factory, kEditTriggerUnit, "the schema has no object factory");
    auto* trigger = ::Supports<IKLR_Trigger>(factory->CreateSchemaObject(otTrigger));
    KLR_ASSERT(trigger, kEditTriggerUnit, "the object factory made no trigger");
    // New is called unless the factory has already marked the object as new; SaveTrigger and
    // IsModified go by that flag.
    if (!trigger->IsNew()) trigger->New();
    trigger->SetRelation(m_relation);
    trigger->SetRelationName(m_relation->GetName());
    // The template's name comes delimited for statements; the trigger keeps the plain name
    trigger->SetName(KLR_UndelimitedName(m_schema, GetNewTrigger(m_schema, m_relation->GetName())));
    trigger->SetSource(KLR_NewTriggerSource(m_schema, m_relation));
    m_trigger = trigger;
    SetFileName(kEditTriggerUnnamed);
    ShowNewTrigger();
}

// Shows m_trigger, which must be set and new, and turns the trigger box into a name field. "New"
// and the schema box stay off until the trigger is saved or cancelled, so a second new trigger
// can't replace this one unasked.
void TfrmEditTrigger::ShowNewTrigger() {
    for (TfrmIBSEditorFrame* f : {m_triggerFrame, m_optionsFrame}) {
        if (!f) continue;
        f->AttachObject(m_relation);
        f->AttachSubObject(m_trigger);
    }
    m_box->StartNaming(m_schema, m_trigger->GetName());
    m_triggerFrame->ObjectToGUI();
    ShowDescriptionTabs();
    EnableEditing(true);
    aNew->setEnabled(false);
    cbSchema->setEnabled(false);
    // Runs in its naming case here: it takes the name from the box, then updates the caption, the
    // DDL and the current page.
    cbTriggersChange();
    if (QLineEdit* edit = cbTriggers->lineEdit()) {
        // Puts the cursor behind the proposed name with nothing selected, so that typing adds to
        // the name instead of replacing it.
        const int length = int(m_trigger->GetName().size());
        edit->setSelection(length, 0);
        edit->setCursorPosition(length);
        if (isVisible()) edit->setFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// Saving

void TfrmEditTrigger::btnSaveClick() {
    // The pages write their input into the trigger first, because the checks and questions that
    // follow work on the object and not on the screen. IsNew is tested before IsChanged, so a new
    // trigger is offered for creation even when it hasn't been edited.
    if (!m_trigger) return;
    m_triggerFrame->BeforeSave();
    if (m_optionsFrame) m_optionsFrame->BeforeSave();
    if (TfrmMessage::Execute(m_trigger) != mrOk) return;
    // On SQL Server an error found by the checker stops the save before any statement runs.
    // Warnings let it continue, since RunSyntaxCheck reports errors alone.
    if (m_schema->GetSchemaType() == stMSSQL && RunSyntaxCheck()) {
        Prompter().MessageDlg(QStringLiteral("The trigger has syntax errors and cannot be compiled."), mtError, mbOK, this);
        return;
    }
    if (m_trigger->IsNew()) {
        // A blank name ends the save quietly; the box stays open for typing.
        if (cbTriggers->currentText().trimmed().isEmpty()) return;
        if (KLR_Confirmed(this, QStringLiteral("Create new trigger?"), QStringLiteral("editor.trigger.createnew")))
            SaveTrigger();
        return;
    }
    if (m_trigger->IsChanged()) {
        if (KLR_Confirmed(this, QStringLiteral("Alter trigger %1?").arg(m_trigger->GetName()), QStringLiteral("editor.trigger.alter")))
            SaveTrigger();
        return;
    }
    Prompter().ShowMessage(QStringLiteral("No modifications made."), this);
}

void TfrmEditTrigger::SaveDescription() {
    if (auto* describable = ::Supports<IKLR_Describable>(m_trigger))
        KLR_RunDescriptionStatement(m_descriptionStatement.get(), describable);
}

// Runs the trigger's DDL and description in one transaction and returns true when that went
// through. A new trigger is extracted with the default options, an existing one with meoModified.
// After an error the message is shown, nothing is recorded and Loaded isn't called, so the trigger
// still counts as unsaved and the next attempt starts from the beginning.
bool TfrmEditTrigger::SaveTrigger() {
    if (!m_trigger) return false;
    IKLR_Trigger* trigger = m_trigger;
    const bool isNew = trigger->IsNew();
    const TMetadataExtractOptions options = isNew ? TMetadataExtractOptions{} : TMetadataExtractOptions{meoModified};
    auto* extractable = ::Supports<IKLR_DDLExtractable>(trigger);
    // What ran, in order, recorded once the commit went through
    TOwnedDDLList ran;
    try {
        TScreenWaitScope wait;
        KLR_SetStatementText(m_statement.get(), QString());
        KLR_InTransaction(m_transaction.get(), [&] {
            TDDLList* list = extractable ? extractable->ExtractDDL(options) : nullptr;
            for (int i = 0; list && i < list->Count(); ++i) {
                QString sql = list->Get(i)->SQL;
                // Servers without single-line comments get the statement with its comments
                // rewritten. The adjusted text is also what goes into the list, so the recorder
                // sees exactly what was executed.
                if (!Supports(feSingleLineComments)) ReCommentStatement(sql);
                KLR_SetStatementText(m_statement.get(), sql);
                m_statement->Execute();
                ran.Add(new TDDLItem(list->Get(i)->Title, sql));
            }
            SaveDescription();
        });
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
        return false;
    }
    RecorderManager()->RecordStatement(Connection(), &ran);
    if (isNew) {
        // The schema owns it now; its list event lists it and loads a copy
        m_trigger = nullptr;
        for (TfrmIBSEditorFrame* f : {m_triggerFrame, m_optionsFrame})
            if (f) f->AttachSubObject(nullptr);
        m_ddlFrame->SetObject(nullptr);
        m_box->StopNaming();
        m_box->Select(-1);
        cbRelations->setEnabled(true);
        aNew->setEnabled(true);
        cbSchema->setEnabled(true);
        EnableEditing(true);
        // The trigger is marked as loaded before the schema gets it, so the listed object and the
        // copies made from it don't start out as new.
        trigger->Loaded();
        m_schema->AddSchemaObject(trigger);
        if (!m_trigger) {
            // The list event did not reach the box (the trigger's relation is not listed here)
            FillTriggers();
            m_box->Select(IndexOfTriggerName(trigger->GetDisplayName()));
        }
        // Covers the case where the event loaded nothing but the refilled box has found the
        // trigger.
        if (!m_trigger && cbTriggers->currentIndex() >= 0) LoadSelectedTrigger();
        cbTriggersChange();
    } else {
        m_box->StopNaming();
        // The window goes on editing its own copy; the schema is told about the change through
        // ModifySchemaObject.
        trigger->Loaded();
        m_schema->ModifySchemaObject(trigger);
        RefreshDDLPage();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Dropping

void TfrmEditTrigger::btnDropClick() {
    // A new trigger has nothing on the server, so dropping it merely cancels it. An existing one
    // is dropped on the server first, and the window and the lists follow after the transaction.
    // If the statement throws, the handler ends there and the trigger stays loaded.
    if (!m_trigger) return;
    if (m_trigger->IsNew()) {
        if (!KLR_Confirmed(this, QStringLiteral("Cancel creation of new trigger?"), QStringLiteral("editor.trigger.cancelnew")))
            return;
        ReleaseTrigger();
        m_box->StopNaming();
        m_box->Select(cbTriggers->count() > 0 ? 0 : -1);
        // The relation hasn't changed, so no question comes up and the relation's first trigger is
        // loaded again.
        cbRelationsChange();
        cbRelations->setEnabled(true);
        cbSchema->setEnabled(true);
        return;
    }
    if (!KLR_Confirmed(this, QStringLiteral("Drop trigger %1?").arg(m_trigger->GetName()), QStringLiteral("editor.trigger.drop"), mtWarning))
        return;
    auto* dropable = ::Supports<IKLR_Dropable>(m_trigger);
    const QString sql = dropable ? dropable->GetDropSQL() : QString();
    KLR_SetStatementText(m_statement.get(), sql);
    {
        TScreenWaitScope wait;
        KLR_InTransaction(m_transaction.get(), [&] { m_statement->Execute(); });
    }
    RecorderManager()->RecordStatement(Connection(), m_statement->GetSQL(), stDDL, true);
    // The name is read before the release, because m_trigger is freed there and both lists are
    // searched by this name afterwards.
    const QString searchName = m_trigger->GetSearchName();
    ReleaseTrigger();
    m_schema->DropObjectBySearchName(searchName, otTrigger);
    if (TKLR_InterfaceList* triggers = m_schema->GetTriggers()) triggers->DestroyItemBySearchName(searchName);
    // The box may still show the dropped entry when the relation's list did not tell
    for (int i = cbTriggers->count() - 1; i >= 0; --i)
        if (!EntryObject(i)) {
            // The loop runs from the last entry to the first, so a removal doesn't shift the
            // entries still to be visited. The blocker keeps each removal from running
            // cbTriggersChange; it is called once at the end.
            QSignalBlocker block(cbTriggers);
            cbTriggers->removeItem(i);
        }
    m_box->Select(-1);
    cbTriggersChange();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmEditTrigger::miSQLClick() {
    // Adds the trigger's script to the current SQL editor; with no editor or no trigger it does
    // nothing. The heading is one comment across two lines: the first opens it with the names of
    // the trigger and relation, the second closes it after the time.
    if (!m_trigger) return;
    TfrmEditSQL* editor = MainWindowServices().GetCurrentSQLEditor();
    KStringList* lines = editor ? editor->ScriptLines() : nullptr;
    if (!lines) return;
    auto* extractable = ::Supports<IKLR_DDLExtractable>(m_trigger);
    const QString relation = m_relation ? m_relation->GetName() : m_trigger->GetRelationName();
    lines->Add(QStringLiteral("/* Trigger %1 for table/view %2").arg(m_trigger->GetName(), relation));
    lines->Add(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral(" */"));
    lines->Add(QString());
    if (extractable) AddDDLList(*lines, extractable->ExtractDDL({meoObjectDescription, meoScript}), true);
    lines->Add(QString());
    MainWindowServices().AddMDIChild(editor);
}

// Reads a trigger from a file as a new trigger of the selected relation. Until ReleaseTrigger
// runs, the loaded object belongs to this method alone, so each early way out has to free it: a
// failed read, an error during the question and a refusal.
void TfrmEditTrigger::aLoadFromFileExecute() {
    if (!m_relation) return;
    const QString fileName = Prompter().GetOpenFileName(QStringLiteral("Load From File"), QString(), EditTriggerQtFilter(kFileFilter), this);
    if (fileName.isEmpty()) return;
    // The file is read into a new object first: the edited trigger stays until that succeeded
    IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
    KLR_ASSERT(factory, kEditTriggerUnit, "the schema has no object factory");
    auto* loaded = ::Supports<IKLR_Trigger>(factory->CreateSchemaObject(otTrigger));
    KLR_ASSERT(loaded, kEditTriggerUnit, "the object factory made no trigger");
    try {
        if (!loaded->IsNew()) loaded->New();
        loaded->LoadFromXMLFile(fileName);
    } catch (...) {
        FreeTrigger(loaded);
        throw;
    }
    if (IsModified()) {
        bool go = false;
        try {
            go = AskToSave(QStringLiteral("editor.trigger.beforenew"),
                           QStringLiteral("Modifications have not been saved - save before creating a new trigger?"));
        } catch (...) {
            FreeTrigger(loaded);
            throw;
        }
        if (!go) {
            FreeTrigger(loaded);
            return;
        }
    }
    ReleaseTrigger();
    // The selected relation replaces whatever relation the file named, so a trigger saved from one
    // table can be loaded onto another.
    loaded->SetRelationName(m_relation->GetName());
    loaded->SetRelation(m_relation);
    m_trigger = loaded;
    SetFileName(fileName);
    for (TfrmIBSEditorFrame* f : {m_triggerFrame, m_optionsFrame}) {
        if (!f) continue;
        f->AttachObject(m_relation);
        f->AttachSubObject(m_trigger);
    }
    m_box->StartNaming(m_schema, m_trigger->GetName());
    m_triggerFrame->ObjectToGUI();
    ShowDescriptionTabs();
    EnableEditing(true);
    SetTriggerCaption();
    aNew->setEnabled(false);
    cbSchema->setEnabled(false);
    RefreshDDLPage();
}

void TfrmEditTrigger::aSaveToFileExecute() {
    if (!m_trigger) return;
    if (m_fileName == kEditTriggerUnnamed) {
        aSaveToFileAsExecute();
        return;
    }
    // The source page writes its text into the trigger first; otherwise the file would hold the
    // state before the latest typing.
    m_triggerFrame->BeforeSave();
    m_trigger->SaveToXMLFile(m_fileName);
}

void TfrmEditTrigger::aSaveToFileAsExecute() {
    if (!m_trigger) return;
    const QString fileName = Prompter().GetSaveFileName(QStringLiteral("Save As..."), m_fileName == kEditTriggerUnnamed ? QString() : m_fileName,
                                                        EditTriggerQtFilter(kFileFilter), QStringLiteral("trf"), this);
    if (fileName.isEmpty()) return;
    m_triggerFrame->BeforeSave();
    // Named only once the file is written: a folder that refuses it keeps the old name
    m_trigger->SaveToXMLFile(fileName);
    SetFileName(fileName);
}

// Fills the message list and returns true when at least one message is an error. Without a checker
// it returns false, so a save isn't held up. The checker stays in m_syntaxChecker because the rows
// refer to its messages by number: row i is message i, and sorting the tree would break that link.
bool TfrmEditTrigger::RunSyntaxCheck() {
    tvMessages->clear();
    TScreenWaitScope wait;
    m_triggerFrame->BeforeSave();
    m_syntaxChecker = m_triggerFrame->GetSyntaxChecker();
    if (!m_syntaxChecker) return false;
    m_syntaxChecker->PerformSyntaxCheck();
    QStyle* style = this->style();
    for (int i = 0; i < m_syntaxChecker->GetMessageCount(); ++i) {
        const TSourceInfo info = *m_syntaxChecker->GetSourceInfo(i);
        auto* node = new QTreeWidgetItem(tvMessages);
        const QStyle::StandardPixmap picture = info.MaxLevel == mlError     ? QStyle::SP_MessageBoxCritical
                                               : info.MaxLevel == mlWarning ? QStyle::SP_MessageBoxWarning
                                                                            : QStyle::SP_MessageBoxInformation;
        node->setIcon(0, style->standardIcon(picture));
        node->setText(1, KLR_SyntaxMessageLine(info));
        node->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        node->setText(2, m_syntaxChecker->GetMessage(i));
    }
    // Making the first row current also moves the cursor in the source to that message.
    if (tvMessages->topLevelItemCount() > 0) tvMessages->setCurrentItem(tvMessages->topLevelItem(0));
    return m_syntaxChecker->GetHasMessages({mlError});
}

void TfrmEditTrigger::aSyntaxCheckExecute() {
    if (!m_trigger) return;
    const bool errors = RunSyntaxCheck();
    // Looks at errors alone, so this message also appears when the list holds nothing but
    // warnings.
    if (!errors)
        DSAIdentsMessageDlg(QStringLiteral("No errors found."), mtInformation, mbOK, 0,
                            QStringLiteral("editor.trigger.syntaxcheck.noerrors"), mrOk, this);
}

// Moves the cursor in the source to the place of a message. Row -1, which a cleared list gives, a
// missing checker or a row beyond the messages ends the call.
void TfrmEditTrigger::tvMessagesFocusChanged(int row) {
    if (row < 0 || !m_syntaxChecker || row >= m_syntaxChecker->GetMessageCount()) return;
    const TSourceInfo info = *m_syntaxChecker->GetSourceInfo(row);
    // The message's line is converted to a line of the memo with the page's offset; a negative
    // result means there is no place to go to.
    const int line = KLR_SyntaxCaretLine(info, m_triggerFrame->GetLineOffset());
    if (line < 0) return;
    auto* memo = qobject_cast<QsciScintilla*>(m_triggerFrame->GetSourceMemo());
    if (!memo) return;
    // A message without a column puts the cursor at the start of the line and selects nothing.
    const int column = info.Column < 0 ? 0 : info.Column;
    memo->setCursorPosition(line, column);
    memo->ensureLineVisible(line);
    memo->SendScintilla(QsciScintillaBase::SCI_VERTICALCENTRECARET);
    if (info.Column >= 0) {
        // Scintilla counts positions in bytes, so the line and column are converted before the
        // word search and back after it. The selection runs from the start of the word to the
        // reported column: with column 10 in a word that starts at 6, characters 6 to 9 are
        // selected.
        const long position = memo->positionFromLineIndex(line, column);
        const long start = memo->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, position, true);
        int startLine = 0, startIndex = 0;
        memo->lineIndexFromPosition(int(start), &startLine, &startIndex);
        memo->setSelection(startLine, startIndex, line, column);
    }
}

void TfrmEditTrigger::aCommentExecute() {
    if (m_triggerFrame) m_triggerFrame->CommentSourceText();
}

// The builder starts from the selected text and leaves its result in the same variable, which goes
// into the source only when the call returns true.
void TfrmEditTrigger::aVisualQueryBuilderExecute() {
    if (!m_trigger || !QueryBuilderSlot()) return;
    QString text;
    if (auto* memo = qobject_cast<QsciScintilla*>(m_triggerFrame->GetSourceMemo())) text = memo->selectedText();
    if (QueryBuilderSlot()(m_schema, text)) m_triggerFrame->InsertSQLBuilderText(text);
}

// Stores each edit in the trigger at once, so the description needs no step of its own before a
// save.
void TfrmEditTrigger::memDescriptionChange() {
    if (!m_trigger) return;
    if (auto* d = ::Supports<IKLR_Describable>(m_trigger)) d->SetDescription(memDescription->toPlainText());
}

void TfrmEditTrigger::RefreshDDLPage() { KLR_RefreshDDLPage(m_ddlFrame, m_trigger); }

// m_dependenciesFrame is passed by address so that the call can set it. No other method here
// assigns it, which is why ReleaseTrigger allows for null.
void TfrmEditTrigger::pcTriggerChange() {
    KLR_RefreshEditorPage({pcTrigger, tsDDL, m_ddlFrame, tsDependencies, &m_dependenciesFrame, m_schema, tsOptions, m_optionsFrame},
                          m_trigger);
}

// ---------------------------------------------------------------------------------------------
// The lists' events

void TfrmEditTrigger::ReloadChangedTrigger() {
    // A new trigger has no counterpart in the lists, so a change there can't concern it.
    if (!m_trigger || m_trigger->IsNew()) return;
    if (m_trigger->IsChanged()) {
        if (!AskToSave(QStringLiteral("editor.trigger.selectnew"),
                       QStringLiteral("Modifications have not been saved - save before selecting a different trigger?")))
            return;
    }
    // Tested again, because the save behind the question may have replaced or released the
    // trigger.
    if (!m_trigger || NamingNewTrigger()) return;
    // The entry is found by name, since the list may by now hold another object under it.
    m_box->Select(IndexOfTriggerName(m_trigger->GetDisplayName()));
    LoadSelectedTrigger();
    RefreshDDLPage();
}

// Keeps the boxes and the edited trigger in step with the schema's lists. An event counts as a
// trigger event when it comes from the schema's trigger list or from the selected relation's own,
// so one new trigger can be reported twice; the tests on names keep it from being listed twice.
void TfrmEditTrigger::ListEvent(IKLR_ListEvent* event) {
    TKLR_InterfaceList* sender = event->GetSender();
    IKLR_BaseInterface* item = event->GetItem();
    const bool relationList = sender && sender == m_relations;
    const bool triggerList = sender && (sender == m_triggerList || (m_relation && sender == m_relation->GetTriggers()));
    switch (event->GetEventType()) {
    case leItemAdded: {
        if (relationList || (IsRelationList(sender) && sender != m_triggerList)) {
            if (!item || (item->GetObjectType() == otView && !Supports(feTriggersOnViews))) return;
            const QString name = EditTriggerDisplayNameOf(item);
            if (cbRelations->findText(name) >= 0) return;
            QSignalBlocker block(cbRelations);
            TImageList* images = KLR_StdImgList();
            cbRelations->addItem(images ? images->Icon(KLR_GetObjectImage(item, m_schema)) : QIcon(), name, EditTriggerDataOf(item));
            return;
        }
        if (!triggerList || !m_relation) return;
        auto* trigger = ::Supports<IKLR_Trigger>(item);
        IKLR_Relation* owner = trigger ? trigger->GetRelation() : nullptr;
        const QString ownerName = owner ? owner->GetQualifiedName() : QString();
        // Accepts the trigger when either its relation's qualified name or its plain relation name
        // matches. A trigger without a relation object has an empty owner name and can still pass
        // by the second test.
        if (!trigger || (ownerName != m_relation->GetQualifiedName() && trigger->GetRelationName() != m_relation->GetName()))
            return;
        const QString name = EditTriggerDisplayNameOf(item);
        int index = NamingNewTrigger() ? -1 : cbTriggers->findText(name);
        bool added = false;
        if (cbTriggers->findText(name) < 0) {
            QSignalBlocker block(cbTriggers);
            cbTriggers->addItem(name, EditTriggerDataOf(item));
            // Sorting moves the rows, so the index has to be looked up again.
            cbTriggers->model()->sort(0);
            index = cbTriggers->findText(name);
            added = true;
        }
        // This is how a trigger just created by SaveTrigger gets loaded as a copy. If its name was
        // listed already, nothing is selected and SaveTrigger's fallback picks the entry. A
        // trigger being edited is left alone.
        if (!m_trigger && !NamingNewTrigger()) {
            KLR_SelectEntry(cbTriggers, added ? index : -1);
            cbTriggersChange();
        }
        return;
    }
    case leItemRemoved: {
        if (relationList) {
            const int index = cbRelations->findData(EditTriggerDataOf(item));
            if (index < 0) return;
            const bool selected = index == cbRelations->currentIndex();
            {
                QSignalBlocker block(cbRelations);
                if (selected) {
                    // Clearing m_relation here means that cbRelationsChange later compares null
                    // with null and asks nothing about a table that no longer exists.
                    m_relation = nullptr;
                    cbRelations->setCurrentIndex(-1);
                }
                cbRelations->removeItem(index);
            }
            if (selected) {
                // The trigger's relation is gone: its edits with it
                ReleaseTrigger();
                cbRelationsChange();
            }
            return;
        }
        if (triggerList) m_box->RemoveEntry(item);
        return;
    }
    case leItemModified:
        if (triggerList) m_box->QueueReload(event, this);
        return;
    // The list still exists at this point but is about to go. The trigger, the entries and
    // m_relation all depend on it, so they are let go and the window unregisters. The null pointer
    // left behind tells leAfterCreate to take the next list.
    case leBeforeDestroy: {
        if (relationList) {
            ReleaseTrigger();
            m_box->StopNaming();
            aNew->setEnabled(false);
            cbRelations->setEnabled(true);
            {
                QSignalBlocker block(cbRelations);
                cbRelations->setCurrentIndex(-1);
                cbRelations->clear();
            }
            m_relation = nullptr;
            m_relations->UnRegisterListener(this);
            m_relations = nullptr;
            cbRelationsChange();
            return;
        }
        if (sender && sender == m_triggerList) {
            m_triggerList->UnRegisterListener(this);
            m_triggerList = nullptr;
        }
        return;
    }
    // Takes the list that the schema has created again, but just when the earlier one was given
    // up. It registers only while the window listens, so a window that has agreed to close doesn't
    // join a list again.
    case leAfterCreate: {
        if (!sender) return;
        if (sender->ObjectType() == otRelation && !m_relations) {
            m_relations = sender;
            if (m_listening) m_relations->RegisterListener(this);
            FillRelations(false);
        } else if (sender->ObjectType() == otTrigger && !m_triggerList) {
            m_triggerList = sender;
            if (m_listening) m_triggerList->RegisterListener(this);
        }
        return;
    }
    // The event carries the old display name, which is what the box still shows. For the selected
    // relation the trigger is released and the relation picked afresh, so that its triggers are
    // loaded again under the new name.
    case leItemRenamed: {
        const QString oldName = event->GetCustomData();
        if (relationList) {
            const int index = cbRelations->findText(oldName);
            const bool selected = index >= 0 && index == cbRelations->currentIndex();
            if (selected) {
                ReleaseTrigger();
                KLR_SelectEntry(cbTriggers, -1);
            }
            if (index >= 0) cbRelations->setItemText(index, EditTriggerDisplayNameOf(item));
            if (selected) {
                m_relation = nullptr;
                KLR_SelectEntry(cbRelations, index);
                cbRelationsChange();
            }
            return;
        }
        if (triggerList) m_box->RenameEntry(oldName, item);
        return;
    }
    case leBeforeItemReload: return;
    }
}

// ---------------------------------------------------------------------------------------------
// The editor base's contract

QString TfrmEditTrigger::OpenWindowText() { return KLR_EditorWindowText(this, m_trigger); }

void TfrmEditTrigger::PrintForm() {
    if (!m_trigger || !TfrmObjectEditorBase::ReportSlot()) return;
    if (TKLR_Report* report = TfrmObjectEditorBase::ReportSlot()()) PRINT_Object(report, m_schema, m_trigger);
}

// The copy for the second window gets this window's relation, since a copy may come without one.
void TfrmEditTrigger::OpenAnotherEditor() {
    KLR_OpenAnotherEditor<IKLR_Trigger>(
        m_trigger,
        [this](IKLR_Trigger* trigger) { return KLR_ShowAnotherEditor(this, otTrigger, trigger, m_schema, m_schemaList, m_relation); },
        [this](IKLR_Trigger* copy) { copy->SetRelation(m_relation); });
}

QString TfrmEditTrigger::GetObjectName() { return m_trigger ? m_trigger->GetQualifiedName() : QString(); }

bool TfrmEditTrigger::IsObjectModified() { return IsModified(); }

bool TfrmEditTrigger::CloseQuery() {
    if (IsModified()) {
        if (!AskToSave(QStringLiteral("editor.trigger.close"), QStringLiteral("Modifications have not been saved - save before closing?")))
            return false;
    }
    // Reached once the user has agreed to close, so list events no longer touch the closing
    // window. The destructor's own call then finds m_listening false and does nothing.
    Listen(false);
    return true;
}
