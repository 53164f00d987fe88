/*
 * Edits one constraint at a time, belonging to the table picked in the table box. Picking a listed
 * constraint makes a private copy that the page frames, the description and the DDL page work on;
 * a new one comes from the schema's object factory and turns the constraint box into its name
 * field. A save runs through TConstraintSaver on the window's own statements and transaction and
 * then tells the schema, whose lists send events back that keep the boxes in step. Box changes
 * made by code are shielded by m_inChange or a signal blocker, and the matching change handler is
 * then called by hand. ReleaseConstraint has to run before m_constraint is pointed at another
 * object, except where ownership has passed to the schema.
 */
#include "fEditConstraint.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "Editors/fDDLFrame.h"
#include "Editors/fNewConstraint.h"
#include "Editors/uConstraintSave.h"
#include "Editors/uTableObjectEditorParts.h"
#include "KPrompter.h"
#include "fIBSEditorFrame.h"
#include "fMessage.h"
#include "fNavigator.h"
#include "uDSAMessage.h"
#include "uGeneral.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uKLR_Statement.h"
#include "uAlgemeen.h"
#include "uMainWindowServices.h"
#include "uModuleManager.h"
#include "uOpenWindows.h"
#include "tvSettings.h"
#include "uGeneralGUI.h"

namespace {

const char kUnit[] = "fEditConstraint";
const QString kCaption = QStringLiteral("Constraint Editor");
const QString kSelectNew = QStringLiteral("Modifications have not been saved - save before selecting a different constraint?");

TObject* ImplementorOf(IKLR_BaseInterface* item) { return item ? item->GetImplementor() : nullptr; }
// A box entry carries the address of the implementing object as a number. One object reached
// through two interfaces can have two interface addresses but gives the same number here, so
// findData and ItemOf can match on it.
QVariant DataOf(IKLR_BaseInterface* item) { return QVariant::fromValue(quintptr(ImplementorOf(item))); }

QString DisplayNameOf(IKLR_BaseInterface* item) {
    if (auto* so = Supports<IKLR_SchemaObject>(item)) return so->GetDisplayName();
    return item ? item->GetName() : QString();
}

QString QualifiedNameOf(IKLR_BaseInterface* item) {
    if (auto* so = Supports<IKLR_SchemaObject>(item)) return so->GetQualifiedName();
    return item ? item->GetName() : QString();
}

// The stored address is looked up in the list instead of being used as a pointer directly, so an
// entry whose object has left the list gives null. A null list, or an entry without data (address
// 0), gives null as well.
IKLR_BaseInterface* ItemOf(TKLR_InterfaceList* list, const QVariant& data) {
    auto* object = reinterpret_cast<TObject*>(data.value<quintptr>());
    const int at = list && object ? list->IndexOfObject(object) : -1;
    return at < 0 ? nullptr : list->Get(at);
}

// NewConstraint passes this to KLR_NewConstraintName as its settings lookup. Missing settings, an
// empty value and an exception from the lookup end in the same fallback, so a new constraint can
// be named without any setting present.
QString SettingText(const QString& name, const QString& fallback) {
    TtvSettings* settings = MainSettings();
    if (!settings) return fallback;
    try {
        const QString value = settings->SettingByName(name).GetAsString();
        return value.isEmpty() ? fallback : value;
    } catch (...) {
        return fallback;
    }
}

}  // namespace

// Builds the controls but does not touch the table or constraint given: they wait in
// m_initialTable and m_initialConstraint until FormCreate, which makes the frames and fills the
// lists they need.
TfrmEditConstraint::TfrmEditConstraint(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_Table* table,
                                       IKLR_Constraint* constraint)
    : TfrmIBSEditorForm(owner), m_schema(schema), m_schemaList(schemaList), m_initialTable(table),
      m_initialConstraint(constraint) {
    Build();
}

TfrmEditConstraint* TfrmEditConstraint::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                               IKLR_Table* table, IKLR_Constraint* constraint) {
    TScreenWaitScope wait;
    return KLR_CreateForm<TfrmEditConstraint>(owner, schema, schemaList, table, constraint);
}

// The kind of constraint is not asked here. The flag makes the first FormActivate run aNewExecute,
// so the kind dialog opens over a window that is already active.
TfrmEditConstraint* TfrmEditConstraint::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                                  IKLR_Table* table) {
    TfrmEditConstraint* editor = Create(owner, schema, schemaList, table, nullptr);
    editor->m_newOnActivate = true;
    return editor;
}

// ---------------------------------------------------------------------------------------------
// The form

void TfrmEditConstraint::Build() {
    setMinimumWidth(606);
    setWindowTitle(kCaption);
    setProperty("HelpContext", 3080);
    QMainWindow* inner = InnerWindow();
    tbButtons = new QToolBar(QStringLiteral("Buttons"), inner);
    tbButtons->setObjectName(QStringLiteral("tbButtons"));
    tbSelection = new QToolBar(QStringLiteral("Selection"), inner);
    tbSelection->setObjectName(QStringLiteral("tbSelection"));

    TImageList* images = KLR_StdImgList();
    // An action starts disabled and is switched on later by the handlers that know the selected
    // table and constraint. Adding it to the window as well as to a toolbar or menu lets its
    // shortcut work from anywhere in the window. An image below 0 means no icon, as for aComment.
    auto action = [&](const char* name, const QString& text, const QString& hint, int image, const QString& key) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        if (images && image >= 0) a->setIcon(images->Icon(image));
        if (!key.isEmpty()) a->setShortcut(QKeySequence(key));
        a->setEnabled(false);
        aDefaultActions()->Add(a);
        addAction(a);
        return a;
    };
    aNew = action("aNew", QStringLiteral("New Constraint"), QStringLiteral("New Constraint"), 6, QStringLiteral("Ctrl+N"));
    miNewPrimaryKey = action("miNewPrimaryKey", QStringLiteral("Primary Key"), QStringLiteral("Primary Key"),
                             KLR_GetObjectImage(otConstraint, ctPrimaryKeyConstraint), QString());
    miNewCheckConstraint = action("miNewCheckConstraint", QStringLiteral("Check Constraint"), QStringLiteral("Check Constraint"),
                                  KLR_GetObjectImage(otConstraint, ctCheckConstraint), QString());
    miNewUniqueConstraint = action("miNewUniqueConstraint", QStringLiteral("Unique Constraint"),
                                   QStringLiteral("Unique Constraint"), KLR_GetObjectImage(otConstraint, ctUniqueConstraint),
                                   QString());
    miNewForeignKeyConstraint = action("miNewForeignKeyConstraint", QStringLiteral("Foreign Key Constraint"),
                                       QStringLiteral("Foreign Key Constraint"),
                                       KLR_GetObjectImage(otConstraint, ctForeignKeyConstraint), QString());
    aSave = action("aSave", QStringLiteral("Create/Alter Constraint"), QStringLiteral("Create/Alter Constraint"), 67,
                   QStringLiteral("Ctrl+S"));
    aDrop = action("aDrop", QStringLiteral("Drop Constraint"), QStringLiteral("Drop Constraint"), 68, QStringLiteral("Ctrl+D"));
    aExtractDDL = action("aExtractDDL", QStringLiteral("Extract DDL..."), QStringLiteral("Extract DDL"), 65, QString());
    aComment = action("aComment", QStringLiteral("Comment Selected Block or Line"),
                      QStringLiteral("Comment Selected Block or Line"), -1, QString());

    // The split button: a click is aNew, its drop-down holds the four kinds
    pmNew = new QMenu(this);
    pmNew->setObjectName(QStringLiteral("TBXSubmenuItem1"));
    for (QAction* a : {miNewPrimaryKey, miNewCheckConstraint, miNewUniqueConstraint, miNewForeignKeyConstraint})
        pmNew->addAction(a);
    btnNew = new QToolButton(tbButtons);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnNew->setDefaultAction(aNew);
    btnNew->setMenu(pmNew);
    btnNew->setPopupMode(QToolButton::MenuButtonPopup);
    tbButtons->addWidget(btnNew);
    tbButtons->addAction(aSave);
    tbButtons->addAction(aDrop);
    tbButtons->addAction(aExtractDDL);
    tbButtons->addAction(aComment);
    pmView = new QMenu(QStringLiteral("View..."), this);
    pmView->setObjectName(QStringLiteral("pmView"));
    pmView->addAction(aExtractDDL);

    auto box = [&](const char* name) {
        auto* b = new TEditorNameBox(tbSelection);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    lblSchema = new QLabel(QStringLiteral("Schema "), tbSelection);
    lblSchema->setObjectName(QStringLiteral("lblSchema"));
    cbSchema = box("cbSchema");
    lblTable = new QLabel(QStringLiteral(" Table "), tbSelection);
    lblTable->setObjectName(QStringLiteral("lblTable"));
    cbTables = box("cbTables");
    cbTables->setMaxVisibleItems(16);
    cbTables->setMinimumContentsLength(24);
    lblConstraint = new QLabel(QStringLiteral(" Constraint "), tbSelection);
    lblConstraint->setObjectName(QStringLiteral("lblConstraint"));
    cbConstraint = box("cbConstraint");
    cbConstraint->setMinimumContentsLength(26);
    cbConstraint->SetObjectDrawing(true);
    cbConstraint->EmptyFace = [this](int& image, QString& text) { FaceOfEditedConstraint(image, text); };
    tbSelection->addWidget(lblSchema)->setObjectName(QStringLiteral("lblSchemaItem"));
    tbSelection->addWidget(cbSchema)->setObjectName(QStringLiteral("cbSchemaItem"));
    tbSelection->addWidget(lblTable);
    tbSelection->addWidget(cbTables);
    tbSelection->addWidget(lblConstraint);
    tbSelection->addWidget(cbConstraint);
    inner->addToolBar(Qt::TopToolBarArea, tbButtons);
    inner->addToolBarBreak(Qt::TopToolBarArea);
    inner->addToolBar(Qt::TopToolBarArea, tbSelection);

    pcConstraint = new QTabWidget(inner);
    pcConstraint->setObjectName(QStringLiteral("pcConstraint"));
    auto page = [&](const char* name, const QString& caption) {
        auto* w = new QWidget(pcConstraint);
        w->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(2, 2, 2, 2);
        pcConstraint->addTab(w, caption);
        return w;
    };
    tsConstraint = page("tsConstraint", QStringLiteral("Constraint"));
    tsOptions = page("tsOptions", QStringLiteral("Options"));
    sbOptions = new QScrollArea(tsOptions);
    sbOptions->setObjectName(QStringLiteral("sbOptions"));
    sbOptions->setWidgetResizable(true);
    tsOptions->layout()->addWidget(sbOptions);
    tsDescription = page("tsDescription", QStringLiteral("Description"));
    memDescription = new QPlainTextEdit(tsDescription);
    memDescription->setObjectName(QStringLiteral("memDescription"));
    memDescription->setReadOnly(true);
    memDescription->setBackgroundRole(QPalette::Button);
    tsDescription->layout()->addWidget(memDescription);
    tsDDL = page("tsDDL", QStringLiteral("DDL"));
    inner->setCentralWidget(pcConstraint);

    // Qt does not support an exception leaving a slot, so the command handlers are wrapped: an
    // error is shown and ends there. This is why btnDropClick and the box handlers may simply
    // throw. The handler is captured by value because the returned lambda outlives this call.
    auto guarded = [this](auto handler) {
        return [this, handler] {
            try {
                handler();
            } catch (const std::exception& e) {
                TfrmMessage::Execute(e);
            }
        };
    };
    connect(aNew, &QAction::triggered, this, guarded([this] { aNewExecute(); }));
    connect(miNewPrimaryKey, &QAction::triggered, this, guarded([this] { miNewPrimaryKeyClick(ctPrimaryKeyConstraint); }));
    connect(miNewCheckConstraint, &QAction::triggered, this, guarded([this] { miNewPrimaryKeyClick(ctCheckConstraint); }));
    connect(miNewUniqueConstraint, &QAction::triggered, this, guarded([this] { miNewPrimaryKeyClick(ctUniqueConstraint); }));
    connect(miNewForeignKeyConstraint, &QAction::triggered, this,
            guarded([this] { miNewPrimaryKeyClick(ctForeignKeyConstraint); }));
    connect(pmNew, &QMenu::aboutToShow, this, [this] { TBXSubmenuItem1Popup(); });
    connect(aSave, &QAction::triggered, this, guarded([this] { btnSaveClick(); }));
    connect(aDrop, &QAction::triggered, this, guarded([this] { btnDropClick(); }));
    connect(aExtractDDL, &QAction::triggered, this, guarded([this] { aExtractDDLExecute(); }));
    connect(aComment, &QAction::triggered, this, guarded([this] { btnCommentClick(); }));
    connect(cbSchema, &QComboBox::currentIndexChanged, this, guarded([this] {
                if (!m_inChange) cbSchemaChange();
            }));
    connect(cbTables, &QComboBox::currentIndexChanged, this, guarded([this] {
                if (!m_inChange) cbTablesChange();
            }));
    // The constraint box has two modes served by one handler. While a new constraint is named,
    // text edits reach cbConstraintChange and index changes are ignored; otherwise it is the
    // reverse. Without the mode tests one pick, which changes both index and text, could run the
    // handler twice.
    connect(cbConstraint, &QComboBox::currentIndexChanged, this, guarded([this] {
                if (!m_inChange && !NamingNewConstraint()) cbConstraintChange();
            }));
    connect(cbConstraint, &QComboBox::editTextChanged, this, guarded([this] {
                if (!m_inChange && NamingNewConstraint()) cbConstraintChange();
            }));
    cbTables->OnDropDown = [this] { cbTablesDropDown(); };
    connect(memDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_inChange) memDescriptionChange();
    });
    connect(pcConstraint, &QTabWidget::currentChanged, this, [this] {
        if (!m_inChange) pcConstraintChange();
    });
}

// Listening stops first, so that no list event reaches a window that is half gone. The frame lets
// go of the table before the constraint is freed. Errors are swallowed because an exception
// leaving a destructor would end the program.
TfrmEditConstraint::~TfrmEditConstraint() {
    try {
        Listen(false);
    } catch (...) {
    }
    if (Constructed()) SaveToolbars();
    if (m_constraintFrame) m_constraintFrame->AttachObject(nullptr);
    m_table = nullptr;
    try {
        ReleaseConstraint();
    } catch (...) {
    }
    m_schema = nullptr;
    // The statements go before the transaction, since FormCreate attached both of them to it.
    m_actionStatement.reset();
    m_descriptionStatement.reset();
    m_transaction.reset();
}

// Inside the class this member hides the global Supports template, which is why interface casts
// below are written ::Supports. Without a schema or its options a feature counts as missing, so
// what depends on it stays hidden.
bool TfrmEditConstraint::Supports(TKLR_Feature feature) const {
    IKLR_SchemaOptions* options = m_schema ? m_schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsGeneralFeature(feature);
}

// Works in a fixed order: lists and frames first, then statements, then listening and the table
// box, and last the table and constraint the window was opened on, since selecting those needs
// everything before them.
void TfrmEditConstraint::FormCreate() {
    KLR_ASSERT(m_schema, kUnit, "the constraint editor has no schema");
    // Set while the boxes are filled, because the handlers connected in Build would otherwise run
    // against frames that do not exist yet. The early exit for a missing constraint page clears it
    // too.
    m_inChange = true;
    // 1. The schema's tables and connection
    m_tables = m_schema->GetTables();
    SetConnection(m_schema->GetConnection());
    IKLR_SchemaOptions* options = m_schema->GetSchemaOptions();

    // 2. The schema box only on a server with several schemas
    const bool multiple = Supports(feMultipleSchemas);
    // A widget on a QToolBar is hidden through the action that addWidget returned, not through the
    // widget itself. Build gave these two actions their names so that they can be found here.
    for (QAction* a : tbSelection->actions())
        if (a->objectName() == QLatin1String("lblSchemaItem") || a->objectName() == QLatin1String("cbSchemaItem"))
            a->setVisible(multiple);
    if (multiple && m_schemaList) {
        for (int i = 0; i < m_schemaList->Count(); ++i) {
            IKLR_BaseInterface* s = m_schemaList->Get(i);
            cbSchema->addItem(s->GetName(), DataOf(s));
        }
        cbSchema->setCurrentIndex(cbSchema->findText(m_schema->GetName()));
    }

    // 3. The server's constraint page; the options page no module gives
    QWidget* constraintPage = KLR_GetGUIComponent(this, m_schema, GUICategory::EditorPages, GUIEditorPage::Constraint);
    // The cast gives null both when there is no page and when the widget is of another type;
    // deleting covers either case, as deleting null does nothing. The window cannot work without
    // this page and throws, while a missing options page only hides its tab.
    m_constraintFrame = qobject_cast<TfrmIBSEditorFrame*>(constraintPage);
    if (!m_constraintFrame) {
        delete constraintPage;
        m_inChange = false;
        throw Exception(QStringLiteral("The server offers no constraint page."));
    }
    m_constraintFrame->setParent(tsConstraint);
    tsConstraint->layout()->addWidget(m_constraintFrame);
    QWidget* optionsPage = KLR_GetGUIComponent(this, m_schema, GUICategory::EditorPages, GUIEditorPage::ConstraintOptions);
    m_optionsFrame = qobject_cast<TfrmIBSEditorFrame*>(optionsPage);
    if (!m_optionsFrame) delete optionsPage;
    if (m_optionsFrame) sbOptions->setWidget(m_optionsFrame);
    else pcConstraint->setTabVisible(pcConstraint->indexOf(tsOptions), false);

    // 4. The statements: the action statement takes a check's ":" as it stands
    TKLR_Connection* connection = m_schema->GetConnection();
    m_actionStatement.reset(KLR_GetStatement(connection, kCaption));
    m_actionStatement->SetParamCheck(false);
    if (connection && connection->GetConnectionType() == ctNexusDB)
        m_actionStatement->SetProperty(QStringLiteral("TIMEOUT"), QStringLiteral("0"));
    // Both statements share this one transaction, so a constraint's change and its description can
    // be committed or rolled back together.
    m_transaction.reset(KLR_GetTransaction(connection, true));
    m_descriptionStatement.reset(KLR_GetStatement(connection, kCaption));
    m_actionStatement->SetTransaction(m_transaction.get());
    m_descriptionStatement->SetTransaction(m_transaction.get());

    // 5. The name's length; the kinds the server has
    if (options) m_maxNameLength = options->GetMaxIdentifierLength(otConstraint);
    miNewCheckConstraint->setVisible(options && options->SupportsConstraintType(ctCheckConstraint));
    miNewUniqueConstraint->setVisible(options && options->SupportsConstraintType(ctUniqueConstraint));
    aComment->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));

    // 6. DDL, the caption, the description page
    m_ddlFrame = KLR_CreateForm<TfrmDDLFrame>(this, m_schema);
    m_ddlFrame->setParent(tsDDL);
    tsDDL->layout()->addWidget(m_ddlFrame);
    m_captionPrefix = QStringLiteral("Constraint Editor: ");
    if (TfrmNavigator* navigator = MainWindowServices().GetActiveNavigator())
        m_captionPrefix += navigator->GetSessionIdentifier();
    pcConstraint->setTabVisible(pcConstraint->indexOf(tsDescription), Supports(feObjectDescriptions));

    // 7. Listening
    Listen(true);

    // 8. The table box and the caption
    FillTables();
    SetCaption(m_captionPrefix + QStringLiteral(" []"));
    pcConstraint->setCurrentWidget(tsConstraint);
    m_inChange = false;

    // The language texts, the toolbars' layout and the main window's list
    TfrmIBSEditorForm::FormCreate();

    // 9. The table given, else the constraint's own
    IKLR_Table* table = m_initialTable;
    IKLR_Constraint* constraint = m_initialConstraint;
    m_initialTable = nullptr;
    m_initialConstraint = nullptr;
    // A constraint given without a table is traced to one, first by its relation's search name
    // and, if that finds nothing, by the relation name it carries. The result must be an item of
    // m_tables, because the table box lists the items of that list.
    if (!table && constraint && m_tables) {
        if (auto* relation = ::Supports<IKLR_SchemaObject>(constraint->GetRelation()))
            table = ::Supports<IKLR_Table>(m_tables->BySearchName(relation->GetSearchName(), false));
        if (!table && !constraint->GetRelationName().isEmpty())
            table = ::Supports<IKLR_Table>(m_tables->ByName(constraint->GetRelationName(), QString(), false));
    }
    if (table) {
        {
            // The signal is blocked and the handler called by hand afterwards. setCurrentIndex
            // emits nothing when the index stays the same, so relying on the signal could skip the
            // handler, and leaving it open could run the handler twice. The same pattern returns
            // throughout the window.
            QSignalBlocker block(cbTables);
            cbTables->setCurrentIndex(cbTables->findText(table->GetDisplayName()));
        }
        cbTablesChange();
    }
    // 10. A new constraint is taken over, another is picked by name
    if (constraint && constraint->IsNew()) {
        // Ownership passes to this window here: ReleaseConstraint will free the object unless a
        // save hands it to the schema. A constraint that is not new is treated differently below:
        // its name alone is used, and cbConstraintChange makes the window's own copy.
        ReleaseConstraint();
        m_constraint = constraint;
        PrepareNewConstraint();
    } else if (constraint) {
        {
            QSignalBlocker block(cbConstraint);
            cbConstraint->setCurrentIndex(cbConstraint->findText(constraint->GetName()));
        }
        cbConstraintChange();
    }
}

// The flag makes a repeated call with the same value do nothing, so CloseQuery and the destructor
// can both switch listening off. Switching off works on the lists held in m_tables and
// m_constraintList, so it must come before m_schema or m_tables is changed, as SelectSchema does
// it.
void TfrmEditConstraint::Listen(bool on) {
    if (on == m_listening) return;
    m_listening = on;
    if (on) {
        if (m_tables) m_tables->RegisterListener(this);
        m_constraintList = m_schema->GetConstraints();
        if (m_constraintList) m_constraintList->RegisterListener(this);
        return;
    }
    if (m_tables) m_tables->UnRegisterListener(this);
    if (m_constraintList) m_constraintList->UnRegisterListener(this);
    m_constraintList = nullptr;
    if (m_schema) m_schema->UnregisterListListener(this);
}

// m_constraintList is null while the window is not listening and after the list was destroyed; the
// schema is asked for its list then. m_schema must be set.
TKLR_InterfaceList* TfrmEditConstraint::ConstraintList() const {
    return m_constraintList ? m_constraintList : m_schema->GetConstraints();
}

// Leaves no table selected and, with signals blocked, does not touch m_table. A caller that
// replaces the tables of a window in use has to run cbTablesChange afterwards, as SelectSchema
// does.
void TfrmEditConstraint::FillTables() {
    QSignalBlocker block(cbTables);
    cbTables->clear();
    if (m_tables)
        for (int i = 0; i < m_tables->Count(); ++i) {
            IKLR_BaseInterface* item = m_tables->Get(i);
            cbTables->InsertSorted(DisplayNameOf(item), DataOf(item));
        }
    cbTables->setCurrentIndex(-1);
}

bool TfrmEditConstraint::NamingNewConstraint() const { return cbConstraint->Naming(); }

// Null means that nothing is selected or that the entry's object is no longer in m_tables. An item
// that is there but is not a table is an error and throws.
IKLR_Table* TfrmEditConstraint::SelectedTable() const {
    const int at = cbTables->currentIndex();
    if (at < 0) return nullptr;
    IKLR_BaseInterface* item = ItemOf(m_tables, cbTables->itemData(at));
    if (!item) return nullptr;
    auto* table = ::Supports<IKLR_Table>(item);
    if (!table) throw EIntfCastError(QStringLiteral("Object is not a IKLR_Table"));
    return table;
}

// Searches the table's own constraints first and the schema's list second, because entries reach
// the box from two sides: cbTablesChange adds the table's constraints and ListItemAdded adds what
// a constraint list reports. While a new constraint is named the text is not a pick, so the answer
// is null.
IKLR_BaseInterface* TfrmEditConstraint::SelectedEntry() const {
    const int at = cbConstraint->currentIndex();
    if (at < 0 || NamingNewConstraint()) return nullptr;
    const QVariant data = cbConstraint->itemData(at);
    IKLR_BaseInterface* item = m_table ? ItemOf(m_table->GetConstraints(), data) : nullptr;
    if (!item) item = ItemOf(ConstraintList(), data);
    return item;
}

bool TfrmEditConstraint::TableHasNoPrimaryKey() const { return m_table && !m_table->GetPrimaryKey(); }

// The name comes from the box and not from the constraint, so the box must be in its final state
// before this is called. With the prefix "Constraint Editor: S" and PK_A in the box the caption is
// "Constraint Editor: S [PK_A]"; without an edited constraint it ends in " []".
void TfrmEditConstraint::UpdateCaption() {
    SetCaption(m_captionPrefix + QStringLiteral(" [") + (m_constraint ? cbConstraint->currentText() : QString()) +
               QLatin1Char(']'));
}

// The box calls this through EmptyFace, set in Build. Without an edited constraint the image and
// text stay as the caller passed them in.
void TfrmEditConstraint::FaceOfEditedConstraint(int& image, QString& text) {
    if (!m_constraint) return;
    image = KLR_GetObjectImage(m_constraint, m_schema);
    text = m_constraint->GetQualifiedName();
}

// Undoes what PrepareNewConstraint did to the box: the naming mode and, for a fixed name, the
// disabled grey look. It has to run before a listed entry is selected again, since
// cbConstraintChange takes the text of a box in naming mode for a new name and SelectedEntry then
// answers null.
void TfrmEditConstraint::RestoreConstraintBox() {
    QSignalBlocker block(cbConstraint);
    cbConstraint->SetNaming(false);
    cbConstraint->setEnabled(true);
    cbConstraint->setBackgroundRole(QPalette::Base);
}

// ---------------------------------------------------------------------------------------------
// The edited constraint

bool TfrmEditConstraint::ConstraintModified() const {
    // A new constraint counts as modified even when the user typed nothing, because it has not
    // been saved yet and would be lost without a question.
    return m_constraint && (m_constraint->IsChanged() || m_constraint->IsNew());
}

bool TfrmEditConstraint::IsObjectModified() { return ConstraintModified(); }

// The frames and the DDL page let go first, as they would otherwise keep a pointer to a freed
// object. m_constraint is cleared before the free, so code that runs during it finds no
// constraint. With nothing edited the call does nothing, so callers need not test. A constraint
// that was handed to the schema must not come through here.
void TfrmEditConstraint::ReleaseConstraint() {
    if (!m_constraint) return;
    if (m_constraintFrame) m_constraintFrame->AttachSubObject(nullptr);
    if (m_optionsFrame) m_optionsFrame->AttachSubObject(nullptr);
    if (m_ddlFrame) m_ddlFrame->SetObject(nullptr);
    IKLR_Constraint* constraint = m_constraint;
    m_constraint = nullptr;
    FreeObject(constraint->GetImplementor());
}

// The memo's read-only state doubles as a flag: memDescriptionChange ignores edits while it is
// set. The blocker keeps loading the text from being taken for typing, which would write the
// description straight back into the constraint.
void TfrmEditConstraint::ShowDescription() {
    auto* describable = m_constraint ? ::Supports<IKLR_Describable>(m_constraint) : nullptr;
    pcConstraint->setTabVisible(pcConstraint->indexOf(tsDescription), Supports(feObjectDescriptions) && describable);
    QSignalBlocker block(memDescription);
    if (describable) {
        memDescription->setReadOnly(false);
        memDescription->setBackgroundRole(QPalette::Base);
        memDescription->setPlainText(describable->GetDescription());
    } else {
        memDescription->clear();
        memDescription->setReadOnly(true);
        memDescription->setBackgroundRole(QPalette::Button);
    }
}

// Expects m_constraint to hold the new constraint already. The page is filled first, then the box
// is put into naming mode, and cbConstraintChange then copies the box's text into the constraint
// and sets the caption and commands. The lines after that call override some of those commands, so
// they must stay behind it.
void TfrmEditConstraint::PrepareNewConstraint() {
    // 1. Upper case
    const bool upper = KLR_UpperCaseIdentifiers(m_schema);
    // 2., 3. The description, the page
    ShowDescription();
    m_constraintFrame->AttachSubObject(m_constraint);
    m_constraintFrame->ObjectToGUI();
    m_constraintFrame->EnableGUI();
    // 4. The box is the name's text field; MySQL names a new primary key itself
    const bool fixedName = m_schema->GetSchemaType() == stMySQL &&
                           m_constraint->GetConstraintType() == ctPrimaryKeyConstraint;
    QString name = m_constraint->GetName();
    // On a server that folds names, pk_orders becomes PK_ORDERS in the constraint and in the box
    // alike. A MySQL primary key keeps the name it came with and its box is disabled.
    if (upper && !fixedName) {
        name = name.toUpper();
        m_constraint->SetName(name);
    }
    {
        QSignalBlocker block(cbConstraint);
        // The selection goes before naming starts, so that no listed constraint stays picked
        // behind the typed name.
        cbConstraint->setCurrentIndex(-1);
        cbConstraint->SetNaming(true, m_maxNameLength, upper && !fixedName);
        cbConstraint->setEditText(name);
        cbConstraint->setEnabled(!fixedName);
        cbConstraint->setBackgroundRole(fixedName ? QPalette::Button : QPalette::Base);
    }
    // 5. The name from the box, the caption
    cbConstraintChange();
    aComment->setEnabled(::Supports<IKLR_CheckConstraint>(m_constraint) != nullptr);
    // 6.
    aNew->setEnabled(false);
    // The new constraint is bound to the current table and schema, so neither can be changed while
    // it is pending. A successful save or a cancelled creation in btnDropClick switches the boxes
    // on again.
    cbSchema->setEnabled(false);
    cbTables->setEnabled(false);
    aDrop->setEnabled(true);
    aSave->setEnabled(true);
    // The cursor goes to the end with nothing selected, so the first key adds to the proposed name
    // instead of replacing it.
    if (QLineEdit* edit = cbConstraint->lineEdit()) {
        edit->setCursorPosition(int(edit->text().size()));
        edit->deselect();
        if (isVisible() && !fixedName) cbConstraint->setFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// The pending-change question

bool TfrmEditConstraint::AskPending(const QString& identifier, const QString& text) {
    // The frames' BeforeSave runs ahead of the question, as in btnSaveClick, so a save chosen in
    // the dialog starts from the same state as one from the toolbar. True lets the caller go on;
    // on false it has to stop and, if a box was changed, put the old selection back.
    for (TfrmIBSEditorFrame* f : {m_constraintFrame, m_optionsFrame})
        if (f) f->BeforeSave();
    return KLR_AskPendingChange(this, m_constraint, identifier, text, [this] { return SaveConstraint(); });
}

// Puts the box back on the edited constraint's table after the user refused to leave it. The
// blocker is needed because the change signal would start cbTablesChange, and with it the
// question, again.
void TfrmEditConstraint::SelectConstraintTable() {
    QSignalBlocker block(cbTables);
    cbTables->setCurrentIndex(m_table ? cbTables->findText(m_table->GetDisplayName()) : -1);
}

// The counterpart for the constraint box. It does nothing while a new constraint is named, because
// the typed text is then the name and no entry belongs to it. It needs m_constraint, so it must be
// called before the constraint is released.
void TfrmEditConstraint::SelectConstraintEntry() {
    if (!m_constraint || NamingNewConstraint()) return;
    QSignalBlocker block(cbConstraint);
    cbConstraint->setCurrentIndex(cbConstraint->findText(m_constraint->GetName()));
}

// ---------------------------------------------------------------------------------------------
// The boxes

void TfrmEditConstraint::cbTablesChange() {
    // 1. The question when the picked table is not the constraint's
    if (ConstraintModified() && SelectedTable() != m_table) {
        // Kept as text and not as an index: a save made from the question can change the box's
        // selection or entries, so the wanted table is looked up again by name afterwards.
        const QString wanted = cbTables->currentText();
        if (!AskPending(QStringLiteral("editor.constraint.selectnew"), kSelectNew)) {
            SelectConstraintTable();
            return;
        }
        QSignalBlocker block(cbTables);
        cbTables->setCurrentIndex(cbTables->findText(wanted));
    }
    // 2. Nothing of the old table stays
    ReleaseConstraint();
    {
        QSignalBlocker block(cbConstraint);
        cbConstraint->SetNaming(false);
        cbConstraint->clear();
    }
    m_constraintFrame->AttachObject(nullptr);
    m_table = nullptr;
    m_dropped = false;
    aSave->setEnabled(false);
    aDrop->setEnabled(false);
    aExtractDDL->setEnabled(false);
    aComment->setEnabled(false);
    cbTables->setEnabled(true);
    UpdateCaption();
    // Read after the question and the clean-up, so it reflects the selection restored above. From
    // here on m_table is either this table or null, and without a table the method ends with the
    // page disabled and the commands off.
    IKLR_Table* table = SelectedTable();
    if (!table) {
        aNew->setEnabled(false);
        m_constraintFrame->DisableGUI();
        RefreshDDLPage();
        return;
    }
    // 3., 4. The table and its constraints
    m_table = table;
    m_constraintFrame->AttachObject(m_table);
    if (TKLR_InterfaceList* constraints = m_table->GetConstraints()) {
        QSignalBlocker block(cbConstraint);
        for (int i = 0; i < constraints->Count(); ++i) {
            IKLR_BaseInterface* item = constraints->Get(i);
            // The box is searched by name elsewhere, so a name is entered once; a second
            // constraint with the same name gets no entry of its own.
            if (cbConstraint->findText(item->GetName()) >= 0) continue;
            // InsertSorted answers where the entry landed, which need not be i: adding A after B
            // puts A at position 0. The image and the qualified name must go to that position.
            const int at = cbConstraint->InsertSorted(item->GetName(), DataOf(item));
            cbConstraint->setItemData(at, KLR_GetObjectImage(item, m_schema), TEditorNameBox::ImageRole);
            cbConstraint->setItemData(at, QualifiedNameOf(item), TEditorNameBox::TextRole);
        }
        // Filling an empty combo box can make Qt select an entry by itself. Setting -1 leaves the
        // choice to the user and keeps the box in step with m_constraint, which is null here.
        cbConstraint->setCurrentIndex(-1);
    }
    // 5.
    aNew->setEnabled(true);
    m_constraintFrame->DisableGUI();
    RefreshDDLPage();
}

// The returned list is not used. If the call makes the schema create its table list, the
// leAfterCreate event takes that list over and fills the box while m_tables is still null.
void TfrmEditConstraint::cbTablesDropDown() {
    TScreenWaitScope wait;
    m_schema->GetTables();
}

// In naming mode this merely copies the typed text into the constraint. Otherwise it replaces the
// edited constraint by a fresh copy of the selected entry, or by nothing when no entry is
// selected. The closing steps serve both modes and derive the commands from whether a constraint
// is edited, so callers select an entry, or -1, and leave the rest to this method.
void TfrmEditConstraint::cbConstraintChange() {
    if (NamingNewConstraint()) {
        if (m_constraint) m_constraint->SetName(cbConstraint->currentText());
    } else {
        // The question is for a move to another entry. When the position of the edited
        // constraint's name is the current index, the box still stands on it and nothing is asked.
        if (ConstraintModified() && cbConstraint->findText(m_constraint->GetName()) != cbConstraint->currentIndex()) {
            // Kept as text for the same reason as in cbTablesChange: a save may insert or remove
            // entries, so an index taken now could point to another constraint later.
            const QString wanted = cbConstraint->currentText();
            if (!AskPending(QStringLiteral("editor.constraint.selectnew"), kSelectNew)) {
                SelectConstraintEntry();
                return;
            }
            QSignalBlocker block(cbConstraint);
            cbConstraint->setCurrentIndex(cbConstraint->findText(wanted));
        }
        ReleaseConstraint();
        aComment->setEnabled(false);
        cbConstraint->setEnabled(true);
        cbConstraint->setBackgroundRole(QPalette::Base);
        IKLR_BaseInterface* entry = SelectedEntry();
        if (!entry) {
            m_constraintFrame->DisableGUI();
            ShowDescription();
        } else {
            auto* listed = ::Supports<IKLR_Constraint>(entry);
            if (!listed) throw EIntfCastError(QStringLiteral("Object is not a IKLR_Constraint"));
            // Editing works on a copy, so the object in the schema's lists keeps its state until a
            // save, and dropping the changes means no more than freeing the copy. The window owns
            // the copy; ReleaseConstraint frees it.
            m_constraint = ::Supports<IKLR_Constraint>(listed->Copy());
            KLR_ASSERT(m_constraint, kUnit, "the copy of a constraint is no constraint");
            ShowDescription();
            m_constraintFrame->AttachSubObject(m_constraint);
            m_constraintFrame->ObjectToGUI();
            m_constraintFrame->EnableGUI();
            aComment->setEnabled(::Supports<IKLR_CheckConstraint>(m_constraint) != nullptr);
        }
    }
    // Either way
    m_dropped = false;
    UpdateCaption();
    const bool edited = m_constraint != nullptr;
    aSave->setEnabled(edited);
    aDrop->setEnabled(edited);
    aExtractDDL->setEnabled(edited);
    if (!edited) aComment->setEnabled(false);
    cbConstraint->update();
    RefreshDDLPage();
}

void TfrmEditConstraint::cbSchemaChange() {
    if (!m_schemaList || cbSchema->currentIndex() < 0) return;
    if (ConstraintModified()) {
        // The constraint's own schema decides, with the window's schema used when it has none.
        // Picking the schema the constraint is already in therefore asks nothing, and a refusal
        // returns the box to that schema's name.
        IKLR_Schema* own = m_constraint->GetSchema() ? m_constraint->GetSchema() : m_schema;
        if (own->GetName() != cbSchema->currentText()) {
            if (!AskPending(QStringLiteral("editor.constraint.selectnewschema"),
                            QStringLiteral("Modifications have not been saved - save before selecting a different schema?"))) {
                QSignalBlocker block(cbSchema);
                cbSchema->setCurrentIndex(cbSchema->findText(own->GetName()));
                return;
            }
        }
    }
    auto* schema = ::Supports<IKLR_Schema>(ItemOf(m_schemaList, cbSchema->currentData()));
    // An entry that no longer resolves to a schema, or the schema already in use, changes nothing,
    // so the lists are not rebuilt needlessly.
    if (!schema || schema == m_schema) return;
    TScreenWaitScope wait;
    SelectSchema(schema);
}

// What hangs on the old schema goes while m_schema and m_tables still point to it: the constraint,
// the listeners and the frame's table. After that the pointers move and listening starts on the
// new lists. The final cbTablesChange finds no table selected, so it disables the page and the
// commands; the user has to pick a table next.
void TfrmEditConstraint::SelectSchema(IKLR_Schema* schema) {
    ReleaseConstraint();
    Listen(false);
    if (m_constraintFrame) m_constraintFrame->AttachObject(nullptr);
    m_table = nullptr;
    m_schema = schema;
    m_tables = m_schema->GetTables();
    Listen(true);
    {
        QSignalBlocker block(cbConstraint);
        cbConstraint->SetNaming(false);
        cbConstraint->clear();
    }
    FillTables();
    cbTablesChange();
}

// ---------------------------------------------------------------------------------------------
// New constraints

void TfrmEditConstraint::aNewExecute() {
    if (!m_table) return;
    if (!NamingNewConstraint() && ConstraintModified()) {
        if (!AskPending(QStringLiteral("editor.constraint.beforenew"),
                        QStringLiteral("Modifications have not been saved - save before creating a new constraint?")))
            return;
    }
    // The kind is asked after the pending changes are settled, so a refusal there spares the user
    // this dialog. ctUnknown starts nothing, and the constraint edited so far stays in place.
    const TKLR_ConstraintType type = TfrmNewConstraint::Execute(m_schema, m_table, this);
    if (type != ctUnknown) NewConstraint(type);
}

// Serves the four kinds of the drop-down menu, with the kind as its argument, so no dialog asks
// for it. The pending-change question has to come first because NewConstraint frees the edited
// constraint without asking.
void TfrmEditConstraint::miNewPrimaryKeyClick(TKLR_ConstraintType type) {
    if (!m_table) return;
    if (!NamingNewConstraint() && ConstraintModified()) {
        if (!AskPending(QStringLiteral("editor.constraint.beforenew"),
                        QStringLiteral("Modifications have not been saved - save before creating a new constraint?")))
            return;
    }
    NewConstraint(type);
}

void TfrmEditConstraint::TBXSubmenuItem1Popup() {
    // The kinds are offered with the table they would belong to
    const bool offered = m_table && aNew->isEnabled();
    // Runs as the menu opens, so the entries follow the state of that moment. A table can have at
    // most one primary key, so that entry needs a table without one; the other kinds may be added
    // repeatedly.
    miNewPrimaryKey->setEnabled(offered && TableHasNoPrimaryKey());
    for (QAction* a : {miNewCheckConstraint, miNewUniqueConstraint, miNewForeignKeyConstraint}) a->setEnabled(offered);
}

// The new object is made and tested before the old one is released: when the factory fails, the
// constraint being edited is still there. The caller must have settled pending changes already.
void TfrmEditConstraint::NewConstraint(TKLR_ConstraintType type) {
    if (!m_table) return;
    IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
    KLR_ASSERT(factory, kUnit, "the schema has no object factory");
    IKLR_Constraint* constraint = factory->CreateConstraintObject(type);
    if (!constraint) throw Exception(QStringLiteral("The server cannot make a constraint of this kind."));
    ReleaseConstraint();
    // The factory may return an object that is new already; New is called for the others, since
    // the save and the pending-change question both go by IsNew.
    if (!constraint->IsNew()) constraint->New();
    constraint->SetRelation(m_table);
    constraint->SetRelationName(m_table->GetName());
    // The name is worked out from the server type, the kind, the table's name and the name the
    // object came with, with SettingText as the way to read settings. PrepareNewConstraint may
    // still turn it into upper case.
    const TNewConstraintName name = KLR_NewConstraintName(m_schema->GetSchemaType(), type, m_table->GetName(),
                                                          constraint->GetName(), SettingText);
    constraint->SetName(name.Name);
    m_constraint = constraint;
    PrepareNewConstraint();
}

// ---------------------------------------------------------------------------------------------
// Save and drop

void TfrmEditConstraint::btnSaveClick() {
    if (!m_constraint) return;
    for (TfrmIBSEditorFrame* f : {m_constraintFrame, m_optionsFrame})
        if (f) f->BeforeSave();
    // Any answer other than mrOk ends the save here, before the create or alter question is asked.
    if (TfrmMessage::Execute(m_constraint) != mrOk) return;
    const QString type = KLR_EditorText(this, QStringLiteral("text.objecttype.Constraint"), QStringLiteral("constraint"));
    if (m_constraint->IsNew()) {
        const QString text = KLR_EditorText(this, QStringLiteral("text.editor.createnew"), QStringLiteral("Create the new %s?"), {type});
        // The result of SaveConstraint is not needed here: it shows its own errors, and after a
        // failure the new constraint is still in the window for another try.
        if (DSAIdentsMessageDlg(text, mtConfirmation, mbYesNoCancel, 0, QStringLiteral("editor.constraint.createnew"), mrYes,
                                this) == mrYes)
            SaveConstraint();
        return;
    }
    if (!m_constraint->IsChanged()) {
        Prompter().ShowMessage(QStringLiteral("No modifications made."), this);
        return;
    }
    // With the fallback text, the type "constraint" and the name CK_AGE the user is asked "Alter
    // constraint CK_AGE?". The order of the two arguments must match the two %s.
    const QString text = KLR_EditorText(this, QStringLiteral("text.editor.alterobject"), QStringLiteral("Alter %s %s?"),
                                        {type, m_constraint->GetName()});
    if (DSAIdentsMessageDlg(text, mtConfirmation, mbYesNoCancel, 0, QStringLiteral("editor.constraint.alter"), mrYes, this) ==
        mrYes)
        SaveConstraint();
}

// Answers whether the server took the change. It is false without a constraint or when the saver
// threw, and the edited constraint then stays in the window. It is true even if updating the
// schema's lists fails afterwards, since repeating the save would then be wrong. AskPending uses
// it as its save callback.
bool TfrmEditConstraint::SaveConstraint() {
    if (!m_constraint) return false;
    // The list is whole before the saved constraint joins it
    ConstraintList();
    // The saver is lent the window's statements and transaction; the window keeps owning them and
    // uses them again for the next save or drop.
    TConstraintStatements statements;
    statements.Connection = Connection();
    statements.Action = m_actionStatement.get();
    statements.Description = m_descriptionStatement.get();
    statements.Transaction = m_transaction.get();
    statements.SingleLineComments = Supports(feSingleLineComments);
    TConstraintSaver saver(statements);
    IKLR_Constraint* constraint = m_constraint;
    if (constraint->IsNew()) {
        try {
            TScreenWaitScope wait;
            saver.SaveNew(constraint);
        } catch (const std::exception& e) {
            TfrmMessage::Execute(e);
            return false;
        }
        // Reached only when SaveNew did not throw, so after a failure the constraint still counts
        // as new and can be saved again.
        constraint->Loaded();
        // The constraint now belongs to the schema: the window lets go of it and goes on with a copy
        m_constraintFrame->AttachSubObject(nullptr);
        if (m_optionsFrame) m_optionsFrame->AttachSubObject(nullptr);
        m_ddlFrame->SetObject(nullptr);
        // Cleared without freeing, which is why ReleaseConstraint is not used here. It has to be
        // null before AddSchemaObject, because ListItemAdded selects the added constraint only
        // when none is being edited.
        m_constraint = nullptr;
        RestoreConstraintBox();
        {
            QSignalBlocker block(cbConstraint);
            cbConstraint->setCurrentIndex(-1);
        }
        cbTables->setEnabled(true);
        cbSchema->setEnabled(true);
        aNew->setEnabled(true);
        aDrop->setEnabled(true);
        // Read before the object is handed over, so the selection below needs no further access to
        // it.
        const QString name = constraint->GetName();
        try {
            m_schema->AddSchemaObject(constraint);
            // AddSchemaObject can raise leItemAdded, and ListItemAdded then selects the entry and
            // makes the window's copy by itself. When that has happened m_constraint is set and
            // there is nothing left to do; otherwise the entry is picked by name here.
            if (!m_constraint) {
                {
                    QSignalBlocker block(cbConstraint);
                    cbConstraint->setCurrentIndex(cbConstraint->findText(name));
                }
                cbConstraintChange();
            }
        } catch (const std::exception& e) {
            // Saved on the server; only the window's lists are behind
            TfrmMessage::Execute(e);
        }
        return true;
    }
    // While this is set, a removal event for the selected entry takes the entry out of the box but
    // leaves the constraint being saved alone; without it ListItemRemoved would free the object
    // the saver is working on. Both ways out of the save clear it.
    m_replacing = true;
    try {
        TScreenWaitScope wait;
        // m_dropped survives a failed save and is passed in again at the next attempt. It is
        // cleared after a success and whenever another table or constraint is selected.
        saver.SaveChanged(constraint, m_dropped);
    } catch (const std::exception& e) {
        m_replacing = false;
        TfrmMessage::Execute(e);
        return false;
    }
    constraint->Loaded();
    cbConstraint->update();
    m_replacing = false;
    try {
        // The server has the change by now, so an error here is shown but does not turn the result
        // into a failure. If the event this raises carries m_constraint itself as its new item,
        // ListEvent ignores it.
        m_schema->ModifySchemaObject(constraint);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
    aNew->setEnabled(true);
    aDrop->setEnabled(true);
    m_dropped = false;
    return true;
}

void TfrmEditConstraint::btnDropClick() {
    if (!m_constraint) return;
    const QString type = KLR_EditorText(this, QStringLiteral("text.objecttype.Constraint"), QStringLiteral("constraint"));
    // A constraint that was not saved has nothing to drop on the server, so the command cancels
    // its creation instead: the object is freed, the box leaves naming mode, and the boxes locked
    // by PrepareNewConstraint open again.
    if (m_constraint->IsNew()) {
        const QString text = KLR_EditorText(this, QStringLiteral("text.editor.cancelcreation"),
                                            QStringLiteral("Cancel the creation of the new %s?"), {type});
        if (DSAIdentsMessageDlg(text, mtConfirmation, mbYesNoCancel, 0, QStringLiteral("editor.constraint.cancelnew"), mrYes,
                                this) != mrYes)
            return;
        ReleaseConstraint();
        RestoreConstraintBox();
        {
            QSignalBlocker block(cbConstraint);
            // Falls back to the first constraint of the table, or to none when the box is empty;
            // cbConstraintChange then loads what was selected.
            cbConstraint->setCurrentIndex(cbConstraint->count() > 0 ? 0 : -1);
        }
        cbConstraintChange();
        aNew->setEnabled(m_table != nullptr);
        cbSchema->setEnabled(true);
        cbTables->setEnabled(true);
        return;
    }
    const QString text = KLR_EditorText(this, QStringLiteral("text.editor.dropobject"), QStringLiteral("Drop %s %s?"),
                                        {type, m_constraint->GetName()});
    if (DSAIdentsMessageDlg(text, mtWarning, mbYesNoCancel, 0, QStringLiteral("editor.constraint.drop"), mrYes, this) != mrYes)
        return;
    TConstraintStatements statements;
    statements.Connection = Connection();
    statements.Action = m_actionStatement.get();
    statements.Description = m_descriptionStatement.get();
    statements.Transaction = m_transaction.get();
    statements.SingleLineComments = Supports(feSingleLineComments);
    {
        // An error from Drop is not caught here. It leaves through the guarded wrapper, which
        // shows it, and since the lines below are skipped the lists and the window keep the
        // constraint. The inner scope ends the wait cursor before the lists are updated.
        TScreenWaitScope wait;
        TConstraintSaver(statements).Drop(m_constraint);
    }
    // Taken as a string first: removing the object from the schema can raise leItemRemoved, and
    // ListItemRemoved then releases m_constraint, so it may not be read after the next line.
    const QString searchName = m_constraint->GetSearchName();
    m_schema->DropObjectBySearchName(searchName, otConstraint);
    ConstraintList()->DestroyItemBySearchName(searchName);
    // Does nothing when the removal event has released the constraint already.
    ReleaseConstraint();
    {
        QSignalBlocker block(cbConstraint);
        cbConstraint->setCurrentIndex(-1);
    }
    cbConstraintChange();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmEditConstraint::aExtractDDLExecute() {
    if (!m_constraint) return;
    KStringList* lines = MainWindowServices().GetScriptStrings();
    if (!lines) return;
    // The lines are gathered here first and added to the main window's script at the end, so an
    // error during the extraction leaves the script untouched.
    KStringList added;
    added.Add(KLR_DDLBannerLine(QStringLiteral("/* Constraint %1 for table %2")
                                    .arg(m_constraint->GetName(), m_table ? m_table->GetName() : QString())));
    auto* extractable = ::Supports<IKLR_DDLExtractable>(m_constraint);
    // A constraint that cannot be extracted gives a null list, and the script then gets just the
    // banner line. An item's SQL may span several lines, so it is split through a string list
    // before it is added.
    if (TDDLList* list = extractable ? extractable->ExtractDDL({meoObjectDescription, meoScript}) : nullptr)
        for (int i = 0; i < list->Count(); ++i) {
            KStringList item;
            item.SetText(list->Get(i)->SQL);
            AddStringList(added, item, true, false);
        }
    for (const QString& line : added.Lines()) lines->Add(line);
}

void TfrmEditConstraint::btnCommentClick() {
    if (m_constraintFrame) m_constraintFrame->CommentSourceText();
}

// Typing goes straight into the edited copy, so the description is saved with the constraint and
// there is no separate step to collect it. A read-only memo means that no constraint with a
// description is shown.
void TfrmEditConstraint::memDescriptionChange() {
    if (!m_constraint || memDescription->isReadOnly()) return;
    if (auto* d = ::Supports<IKLR_Describable>(m_constraint)) d->SetDescription(memDescription->toPlainText());
}

void TfrmEditConstraint::RefreshDDLPage() {
    if (!m_ddlFrame) return;
    // The old text goes first, so the DDL of the previous constraint cannot remain when there is
    // nothing to show. A new constraint leaves the page empty until it is saved.
    m_ddlFrame->ClearDDL();
    if (!m_constraint || m_constraint->IsNew()) {
        m_ddlFrame->SetObject(nullptr);
        return;
    }
    m_ddlFrame->SetObject(::Supports<IKLR_DDLExtractable>(m_constraint));
    m_ddlFrame->RefreshDDL();
}

void TfrmEditConstraint::pcConstraintChange() {
    // Description edits do not refresh the DDL themselves, so the page is built again each time
    // the user turns to it.
    if (pcConstraint->currentWidget() == tsDDL) RefreshDDLPage();
}

// ---------------------------------------------------------------------------------------------
// The lists' events

void TfrmEditConstraint::ListItemAdded(TKLR_InterfaceList* sender, IKLR_BaseInterface* item) {
    if (!sender || !item) return;
    if (sender == m_tables && sender->ObjectType() == otTable) {
        // The blocker matters when the box was empty or the entry lands before the current one:
        // the index can then change although the user picked nothing.
        QSignalBlocker block(cbTables);
        cbTables->InsertSorted(DisplayNameOf(item), DataOf(item));
        return;
    }
    if (sender->ObjectType() != otConstraint || !m_table) return;
    auto* constraint = ::Supports<IKLR_Constraint>(item);
    if (!constraint) return;
    IKLR_BaseInterface* relation = constraint->GetRelation();
    // Decides whether the constraint belongs to the table shown. The relation's qualified name is
    // used when the relation object is known, otherwise the relation name the constraint carries;
    // constraints of other tables are left out of the box.
    const QString relationName = relation ? QualifiedNameOf(relation) : constraint->GetRelationName();
    if (relationName != m_table->GetQualifiedName()) return;
    int at = cbConstraint->findText(item->GetName());
    if (at < 0) {
        QSignalBlocker block(cbConstraint);
        at = cbConstraint->InsertSorted(item->GetName(), DataOf(item));
        cbConstraint->setItemData(at, KLR_GetObjectImage(item, m_schema), TEditorNameBox::ImageRole);
        cbConstraint->setItemData(at, QualifiedNameOf(item), TEditorNameBox::TextRole);
    }
    // A constraint being edited or named is not disturbed; the new entry is just added to the box.
    // With nothing edited the added constraint is selected, which is also how the window returns
    // to one it has just saved.
    if (m_constraint || NamingNewConstraint()) return;
    {
        QSignalBlocker block(cbConstraint);
        cbConstraint->setCurrentIndex(at);
    }
    cbConstraintChange();
}

void TfrmEditConstraint::ListItemRemoved(TKLR_InterfaceList* sender, IKLR_BaseInterface* item) {
    if (!sender || !item) return;
    if (sender == m_tables) {
        // Found by the object's address and not by its name, so the right entry goes even when the
        // displayed text differs from the item's present name.
        const int at = cbTables->findData(DataOf(item));
        if (at < 0) return;
        const bool selected = at == cbTables->currentIndex();
        {
            QSignalBlocker block(cbTables);
            // The selection is cleared before the entry is removed, because Qt would otherwise
            // move it to a neighbouring table the user never picked.
            if (selected) cbTables->setCurrentIndex(-1);
            cbTables->removeItem(at);
        }
        if (selected) {
            // The table is gone: its constraint goes with it, changed or not
            ReleaseConstraint();
            m_table = nullptr;
            cbTablesChange();
        }
        return;
    }
    if (sender->ObjectType() != otConstraint) return;
    const int at = cbConstraint->findData(DataOf(item));
    if (at < 0) return;
    // The edited copy goes with its entry only when the entry is the selected one, no save is
    // replacing it and no new constraint is being named. In the other cases just the entry
    // disappears and the work in the window stays.
    if (at == cbConstraint->currentIndex() && !m_replacing && !NamingNewConstraint()) {
        {
            QSignalBlocker block(cbConstraint);
            cbConstraint->removeItem(at);
            // Removing the current entry makes Qt select a neighbour; -1 undoes that, so
            // cbConstraintChange shows an empty page and not another constraint.
            cbConstraint->setCurrentIndex(-1);
        }
        ReleaseConstraint();
        cbConstraintChange();
    } else {
        QSignalBlocker block(cbConstraint);
        cbConstraint->removeItem(at);
    }
}

// The item carries its new name already, so the entry is looked up by the old one. It is removed
// and inserted again, not just relabelled, to keep the box sorted: renaming A to Z moves it from
// the front to the end.
void TfrmEditConstraint::ListItemRenamed(TKLR_InterfaceList* sender, IKLR_BaseInterface* item, const QString& oldName) {
    if (!sender || !item || sender->ObjectType() != otTable) return;
    const int at = cbTables->findText(oldName);
    if (at < 0) return;
    const bool selected = at == cbTables->currentIndex() && m_table;
    {
        QSignalBlocker block(cbTables);
        cbTables->removeItem(at);
        const int now = cbTables->InsertSorted(DisplayNameOf(item), DataOf(item));
        if (selected) cbTables->setCurrentIndex(now);
    }
    // Reloads the table's constraints under the new name. The constraint is released first, so
    // cbTablesChange finds nothing modified and asks no question. While a new constraint is being
    // named nothing is reloaded, and its name field stays.
    if (selected && !NamingNewConstraint()) {
        ReleaseConstraint();
        cbTablesChange();
    }
}

// m_table goes first, because it belongs to the list about to be destroyed and the handlers called
// below would still use it. The constraint box is emptied and brought out of naming mode before
// cbConstraintChange runs. m_tables is null before the final cbTablesChange, so nothing searches
// the dying list; a list created later comes in through leAfterCreate.
void TfrmEditConstraint::ListBeforeDestroy(TKLR_InterfaceList* sender) {
    if (sender == m_tables) {
        m_table = nullptr;
        ReleaseConstraint();
        {
            QSignalBlocker block(cbConstraint);
            cbConstraint->clear();
        }
        RestoreConstraintBox();
        aNew->setEnabled(false);
        cbTables->setEnabled(true);
        cbConstraintChange();
        {
            QSignalBlocker block(cbTables);
            cbTables->clear();
        }
        m_constraintFrame->AttachObject(nullptr);
        m_tables->UnRegisterListener(this);
        m_tables = nullptr;
        cbTablesChange();
    } else if (sender == m_constraintList) {
        m_constraintList->UnRegisterListener(this);
        m_constraintList = nullptr;
    }
}

void TfrmEditConstraint::ListEvent(IKLR_ListEvent* event) {
    TKLR_InterfaceList* sender = event->GetSender();
    IKLR_BaseInterface* item = event->GetItem();
    switch (event->GetEventType()) {
    case leItemAdded: ListItemAdded(sender, item); break;
    case leItemRemoved: ListItemRemoved(sender, item); break;
    case leItemModified: {
        if (!sender || sender->ObjectType() != otConstraint || !m_constraint || m_constraint->IsNew()) break;
        // Goes on only when the modified item bears the edited constraint's name and its new
        // object is not the one edited here. The second test keeps an event about this window's
        // own object from reloading it.
        if (!item || item->GetName() != m_constraint->GetName() || ImplementorOf(event->GetNewItem()) == ImplementorOf(m_constraint))
            break;
        // Another window saved this constraint: the change again, outside the dispatch
        QPointer<TfrmEditConstraint> self(this);
        // The zero timer runs from the event loop, after the list has finished its dispatch, so
        // the lists are not used from within their own event. By then the window may be gone or
        // its constraint changed, so the conditions are tested again, and once more after the
        // question, since a save made from it can replace or clear the constraint.
        QTimer::singleShot(0, this, [self] {
            if (!self || !self->m_constraint || self->NamingNewConstraint()) return;
            if (self->ConstraintModified() && !self->AskPending(QStringLiteral("editor.constraint.selectnew"), kSelectNew)) return;
            if (!self->m_constraint) return;
            self->ReleaseConstraint();
            self->SelectConstraintEntry();
            try {
                // With the old copy released, this takes a fresh copy of the entry the box stands
                // on. It runs outside the guarded wrapper, so it catches its own errors.
                self->cbConstraintChange();
            } catch (const std::exception& e) {
                TfrmMessage::Execute(e);
            }
        });
        break;
    }
    case leBeforeDestroy: ListBeforeDestroy(sender); break;
    case leAfterCreate:
        if (!sender) break;
        // A new table list is taken over only while the window has none, which is the state
        // ListBeforeDestroy leaves behind. A list already in use is not replaced.
        if (sender->ObjectType() == otTable && !m_tables) {
            m_tables = sender;
            FillTables();
        } else if (sender->ObjectType() == otConstraint && !m_constraintList && m_listening) {
            m_constraintList = sender;
        }
        break;
    case leItemRenamed: ListItemRenamed(sender, item, event->GetCustomData()); break;
    case leBeforeItemReload: break;
    }
}

// ---------------------------------------------------------------------------------------------
// The editor base's contract

void TfrmEditConstraint::FormActivate() {
    // The Open Windows pane follows the active window here too
    if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame(); pane && Connection()) pane->ActivateForm(this);
    MainWindowServices().SetActiveConnection(Connection(), nullptr);
    if (!m_newOnActivate) return;
    // Cleared before the call, because aNewExecute opens a dialog: closing it activates this
    // window again, and the flag would open the dialog a second time.
    m_newOnActivate = false;
    try {
        aNewExecute();
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
}

QString TfrmEditConstraint::OpenWindowText() {
    if (!m_constraint) return TfrmIBSEditorForm::OpenWindowText();
    return KLR_ObjectWindowText(m_constraint->GetName());
}

void TfrmEditConstraint::PrintForm() { throw Exception(QStringLiteral("TfrmEditConstraint.PrintForm: not implemented yet.")); }

void TfrmEditConstraint::OpenAnotherEditor() {
    QWidget* owner = TfrmNavigator::OwnerOf(this);
    if (m_constraint && m_constraint->IsNew()) {
        // The second window gets its own copy, still new, so no constraint has two windows that free it
        auto* copy = ::Supports<IKLR_Constraint>(m_constraint->Copy());
        KLR_ASSERT(copy, kUnit, "the copy of a constraint is no constraint");
        // FormCreate tells the two cases apart by IsNew. A copy that had lost that state would be
        // taken for a listed constraint and searched for by name in the box, where an unsaved one
        // has no entry.
        if (!copy->IsNew()) copy->NewStateOnly();
        try {
            MainWindowServices().AddMDIChild(Create(owner, m_schema, m_schemaList, m_table, copy));
        } catch (...) {
            // When the window could not be made nobody has taken the copy over, so it is freed
            // here before the error goes on.
            FreeObject(copy->GetImplementor());
            throw;
        }
        return;
    }
    // A saved constraint can be passed as it is: the second window reads its name and relation
    // while opening and then makes its own copy, so this window remains the owner of this one.
    MainWindowServices().AddMDIChild(Create(owner, m_schema, m_schemaList, m_table, m_constraint));
}

QString TfrmEditConstraint::GetObjectName() { return m_constraint ? m_constraint->GetQualifiedName() : QString(); }

// Listening ends as soon as the close is agreed, so that list events arriving during the close do
// not load another constraint. When the user refuses, the window stays open and keeps listening.
bool TfrmEditConstraint::CloseQuery() {
    if (ConstraintModified()) {
        const QString text = KLR_EditorText(this, QStringLiteral("text.editor.savebeforeclosing"),
                                            QStringLiteral("Modifications have not been saved - save before closing?"));
        if (!AskPending(QStringLiteral("editor.constraint.close"), text)) return false;
    }
    Listen(false);
    return true;
}
