/*
 * Edits one constraint of a chosen table, saves or drops it through TConstraintSaver, and keeps
 * its boxes in step with the schema's lists. The boxes cascade: cbSchemaChange leads to
 * cbTablesChange, which fills the constraint box, and cbConstraintChange puts a copy of the picked
 * entry into m_constraint and attaches it to the server's page. A new constraint instead turns the
 * constraint box into a name field, with the schema and table boxes locked until it is saved or
 * cancelled. Before a pick replaces unsaved work, AskPending asks, and false means stay. List
 * events arrive while the form is open, also in the middle of a save.
 */
#include "fEditConstraint.h"

#include "uShowObjectEditor.h"

#include <exception>

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QScopedValueRollback>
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

#include "fDDLFrame.h"
#include "fNewConstraint.h"
#include "uConstraintSave.h"
#include "uObjectEditorFrame.h"
#include "uTableObjectEditorParts.h"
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

QVariant DataOf(IKLR_BaseInterface* item) { return KLR_EntryData(item); }
QString DisplayNameOf(IKLR_BaseInterface* item) { return KLR_DisplayNameOf(item); }
QString QualifiedNameOf(IKLR_BaseInterface* item) { return KLR_QualifiedNameOf(item); }

IKLR_BaseInterface* ItemOf(TKLR_InterfaceList* list, const QVariant& data) { return KLR_ListedItem(list, data); }

}  // namespace

TfrmEditConstraint::TfrmEditConstraint(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_Table* table,
                                       IKLR_Constraint* constraint)
    : TfrmIBSEditorForm(owner), m_schema(schema), m_schemaList(schemaList), m_initialTable(table),
      m_initialConstraint(constraint) {
    // Makes widgets and connections only. The schema's lists, the server's pages and the initial
    // selection wait for FormCreate.
    Build();
}

TfrmEditConstraint* TfrmEditConstraint::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                               IKLR_Table* table, IKLR_Constraint* constraint) {
    TScreenWaitScope wait;
    return KLR_CreateForm<TfrmEditConstraint>(owner, schema, schemaList, table, constraint);
}

TfrmEditConstraint* TfrmEditConstraint::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                                  IKLR_Table* table) {
    TfrmEditConstraint* editor = Create(owner, schema, schemaList, table, nullptr);
    // FormActivate acts on this flag, so the kind is asked for when the form becomes active and
    // not during its creation.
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
    KLR_AddEditorBars(this, tbButtons, tbSelection, true);
    // The inner lambda holds its own copies of this and type, so the handlers stay valid after
    // Build has returned and newKind is gone.
    const auto newKind = [this](TKLR_ConstraintType type) { return [this, type] { miNewPrimaryKeyClick(type); }; };
    KLR_AddEditorActions(
        this,
        {
            {&aNew, "aNew", QStringLiteral("New Constraint"), 6, QStringLiteral("Ctrl+N"), false, [this] { aNewExecute(); }},
            {&miNewPrimaryKey, "miNewPrimaryKey", QStringLiteral("Primary Key"), KLR_GetObjectImage(otConstraint, ctPrimaryKeyConstraint),
             QString(), false, newKind(ctPrimaryKeyConstraint)},
            {&miNewCheckConstraint, "miNewCheckConstraint", QStringLiteral("Check Constraint"),
             KLR_GetObjectImage(otConstraint, ctCheckConstraint), QString(), false, newKind(ctCheckConstraint)},
            {&miNewUniqueConstraint, "miNewUniqueConstraint", QStringLiteral("Unique Constraint"),
             KLR_GetObjectImage(otConstraint, ctUniqueConstraint), QString(), false, newKind(ctUniqueConstraint)},
            {&miNewForeignKeyConstraint, "miNewForeignKeyConstraint", QStringLiteral("Foreign Key Constraint"),
             KLR_GetObjectImage(otConstraint, ctForeignKeyConstraint), QString(), false, newKind(ctForeignKeyConstraint)},
            {&aSave, "aSave", QStringLiteral("Create/Alter Constraint"), 67, QStringLiteral("Ctrl+S"), false, [this] { btnSaveClick(); }},
            {&aDrop, "aDrop", QStringLiteral("Drop Constraint"), 68, QStringLiteral("Ctrl+D"), false, [this] { btnDropClick(); }},
            {&aExtractDDL, "aExtractDDL", QStringLiteral("Extract DDL..."), 65, QString(), false, [this] { aExtractDDLExecute(); },
             QStringLiteral("Extract DDL")},
            {&aComment, "aComment", QStringLiteral("Comment Selected Block or Line"), -1, QString(), false, [this] { btnCommentClick(); }},
        },
        TEditorErrors::Show);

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
    KLR_AddToBar(tbButtons, {aSave, aDrop, aExtractDDL, aComment});
    pmView = new QMenu(QStringLiteral("View..."), this);
    pmView->setObjectName(QStringLiteral("pmView"));
    pmView->addAction(aExtractDDL);

    auto box = [&](const char* name) {
        auto* b = new TEditorNameBox(tbSelection);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cbSchema = box("cbSchema");
    KLR_AddSelectionField(tbSelection, lblSchema, "lblSchema", QStringLiteral("Schema "), cbSchema, true);
    cbTables = box("cbTables");
    cbTables->setMaxVisibleItems(16);
    cbTables->setMinimumContentsLength(24);
    KLR_AddSelectionField(tbSelection, lblTable, "lblTable", QStringLiteral(" Table "), cbTables);
    cbConstraint = box("cbConstraint");
    cbConstraint->setMinimumContentsLength(26);
    cbConstraint->SetObjectDrawing(true);
    cbConstraint->EmptyFace = [this](int& image, QString& text) { FaceOfEditedConstraint(image, text); };
    KLR_AddSelectionField(tbSelection, lblConstraint, "lblConstraint", QStringLiteral(" Constraint "), cbConstraint);

    pcConstraint = new QTabWidget(inner);
    pcConstraint->setObjectName(QStringLiteral("pcConstraint"));
    tsConstraint = KLR_AddEditorPage(pcConstraint, "tsConstraint", QStringLiteral("Constraint"));
    sbOptions = KLR_AddOptionsPage(pcConstraint, tsOptions);
    memDescription = KLR_AddDescriptionPage(pcConstraint, tsDescription);
    tsDDL = KLR_AddEditorPage(pcConstraint, "tsDDL", QStringLiteral("DDL"));
    inner->setCentralWidget(pcConstraint);

    // Exceptions must not travel through Qt's signal dispatch, so the wrapped handlers show them
    // as a message instead.
    auto guarded = [](auto handler) {
        return [handler] {
            try {
                handler();
            } catch (const std::exception& e) {
                TfrmMessage::Execute(e);
            }
        };
    };
    connect(pmNew, &QMenu::aboutToShow, this, [this] { TBXSubmenuItem1Popup(); });
    connect(cbSchema, &QComboBox::currentIndexChanged, this, guarded([this] {
                if (!m_inChange) cbSchemaChange();
            }));
    connect(cbTables, &QComboBox::currentIndexChanged, this, guarded([this] {
                if (!m_inChange) cbTablesChange();
            }));
    // Index changes count while an existing constraint is picked, text changes while a new one is
    // named. Picking an entry changes the text as well, so without the naming test on both
    // connections one action would run cbConstraintChange twice.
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

TfrmEditConstraint::~TfrmEditConstraint() {
    try {
        // Comes first, so no list event reaches a form that is being taken apart. The catch is
        // needed because an exception leaving a destructor ends the program.
        Listen(false);
    } catch (...) {
    }
    if (Constructed()) SaveToolbars();
    // The page lets go of the table before the form forgets it; ReleaseConstraint then detaches
    // and frees the edited constraint.
    if (m_constraintFrame) m_constraintFrame->AttachObject(nullptr);
    m_table = nullptr;
    try {
        ReleaseConstraint();
    } catch (...) {
    }
    m_schema = nullptr;
    // The statements were given this transaction in FormCreate, so they go before it.
    m_actionStatement.reset();
    m_descriptionStatement.reset();
    m_transaction.reset();
}

bool TfrmEditConstraint::Supports(TKLR_Feature feature) const { return KLR_SchemaSupports(m_schema, feature); }

void TfrmEditConstraint::FormCreate() {
    KLR_ASSERT(m_schema, kUnit, "the constraint editor has no schema");
    {
        // Holds the box, tab and description handlers back while the form is filled; they would
        // otherwise run against pages and lists that are not there yet.
        QScopedValueRollback<bool> changing(m_inChange, true);
        // 1. The schema's tables and connection
        m_tables = m_schema->GetTables();
        SetConnection(m_schema->GetConnection());
        IKLR_SchemaOptions* options = m_schema->GetSchemaOptions();

        // 2. The schema box only on a server with several schemas
        KLR_FillSchemaBox(tbSelection, cbSchema, m_schemaList, m_schema);

        // 3. The server's constraint page; the options page no module gives
        m_constraintFrame = KLR_PlaceServerPage(this, m_schema, GUIEditorPage::Constraint, tsConstraint,
                                                QStringLiteral("The server offers no constraint page."));
        m_optionsFrame = KLR_PlaceOptionsPage(this, m_schema, GUIEditorPage::ConstraintOptions, pcConstraint, tsOptions, sbOptions);

        // 4. The statements: the action statement takes a check's ":" as it stands
        TKLR_Connection* connection = m_schema->GetConnection();
        m_actionStatement.reset(KLR_GetStatement(connection, kCaption));
        m_actionStatement->SetParamCheck(false);
        if (connection && connection->GetConnectionType() == ctNexusDB)
            m_actionStatement->SetProperty(QStringLiteral("TIMEOUT"), QStringLiteral("0"));
        m_transaction.reset(KLR_GetTransaction(connection, true));
        m_descriptionStatement.reset(KLR_GetStatement(connection, kCaption));
        m_actionStatement->SetTransaction(m_transaction.get());
        m_descriptionStatement->SetTransaction(m_transaction.get());

        // 5. The name's length; the kinds the server has
        if (options) m_maxNameLength = options->GetMaxIdentifierLength(otConstraint);
        // Check and unique constraints are offered only where the server's options have them, and
        // not at all without options. Primary and foreign keys are shown in every case.
        miNewCheckConstraint->setVisible(options && options->SupportsConstraintType(ctCheckConstraint));
        miNewUniqueConstraint->setVisible(options && options->SupportsConstraintType(ctUniqueConstraint));
        aComment->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));

        // 6. DDL, the caption, the description page
        m_ddlFrame = KLR_PlaceDDLFrame(this, m_schema, tsDDL);
        // The statements as the save runs them: a name the server gave stays in them
        m_ddlFrame->AsRun = TfrmDDLFrame::TAsRun::Always;
        m_captionPrefix = KLR_EditorCaptionPrefix(kCaption);
        // Hides the page without removing it, since ShowDescription decides again for each
        // constraint.
        pcConstraint->setTabVisible(pcConstraint->indexOf(tsDescription), Supports(feObjectDescriptions));

        // 7. Listening
        Listen(true);

        // 8. The table box and the caption
        FillTables();
        SetCaption(m_captionPrefix + QStringLiteral(" []"));
        pcConstraint->setCurrentWidget(tsConstraint);
    }

    // The language texts, the toolbars' layout and the main window's list
    TfrmIBSEditorForm::FormCreate();

    // 9. The table given, else the constraint's own
    IKLR_Table* table = m_initialTable;
    IKLR_Constraint* constraint = m_initialConstraint;
    // The constructor's arguments are used this one time, so the form does not hold on to them.
    m_initialTable = nullptr;
    m_initialConstraint = nullptr;
    if (!table && constraint && m_tables) {
        // The relation is looked up again in m_tables and not used as it is, because the table box
        // works with the entries of that list. The relation's name is tried when there is no
        // relation or it is not found.
        if (auto* relation = ::Supports<IKLR_SchemaObject>(constraint->GetRelation()))
            table = ::Supports<IKLR_Table>(m_tables->BySearchName(relation->GetSearchName(), false));
        if (!table && !constraint->GetRelationName().isEmpty())
            table = ::Supports<IKLR_Table>(m_tables->ByName(constraint->GetRelationName(), QString(), false));
    }
    if (table) {
        // KLR_SelectEntry is paired with a direct call of the change handler, here and wherever a
        // selection made in code is to take effect. A table that is not in the box gives -1, and
        // cbTablesChange then takes its path without a table.
        KLR_SelectEntry(cbTables, cbTables->findText(table->GetDisplayName()));
        cbTablesChange();
    }
    // 10. A new constraint is taken over, another is picked by name
    if (constraint && constraint->IsNew()) {
        // The given constraint becomes the edited one without a copy, so the form now frees it in
        // ReleaseConstraint unless a save hands it to the schema.
        ReleaseConstraint();
        m_constraint = constraint;
        PrepareNewConstraint();
    } else if (constraint) {
        KLR_SelectEntry(cbConstraint, cbConstraint->findText(constraint->GetName()));
        cbConstraintChange();
    }
}

// A repeated call with the same value returns at once, so CloseQuery and the destructor can both
// stop the listening. It works on the current m_schema and m_tables, so it has to be stopped
// before these change.
void TfrmEditConstraint::Listen(bool on) {
    if (on == m_listening) return;
    m_listening = on;
    KLR_ListenToTableObjects(this, on, m_schema, m_tables, m_constraintList, &IKLR_Schema::GetConstraints);
}

// m_constraintList can be null, for one after ListBeforeDestroy has let it go; the schema is asked
// for its list then.
TKLR_InterfaceList* TfrmEditConstraint::ConstraintList() const {
    return m_constraintList ? m_constraintList : m_schema->GetConstraints();
}

void TfrmEditConstraint::FillTables() { KLR_FillTableBox(cbTables, m_tables, true); }

bool TfrmEditConstraint::NamingNewConstraint() const { return cbConstraint->Naming(); }

IKLR_Table* TfrmEditConstraint::SelectedTable() const { return KLR_SelectedTable(cbTables, m_tables); }

// Resolves the box's entry data to a live object, first in the table's own constraints and then in
// the schema's list. Null without a selection, while a new name is typed, or when neither list has
// the item.
IKLR_BaseInterface* TfrmEditConstraint::SelectedEntry() const {
    const int at = cbConstraint->currentIndex();
    if (at < 0 || NamingNewConstraint()) return nullptr;
    const QVariant data = cbConstraint->itemData(at);
    IKLR_BaseInterface* item = m_table ? ItemOf(m_table->GetConstraints(), data) : nullptr;
    if (!item) item = ItemOf(ConstraintList(), data);
    return item;
}

bool TfrmEditConstraint::TableHasNoPrimaryKey() const { return m_table && !m_table->GetPrimaryKey(); }

void TfrmEditConstraint::UpdateCaption() {
    // A constraint shown as PK_A gives the prefix followed by " [PK_A]"; without one the brackets
    // stay empty.
    SetCaption(m_captionPrefix + QStringLiteral(" [") + (m_constraint ? cbConstraint->currentText() : QString()) +
               QLatin1Char(']'));
}

// Draws the edited constraint in the box when no entry supplies a face. Without a constraint both
// arguments keep the values they came with.
void TfrmEditConstraint::FaceOfEditedConstraint(int& image, QString& text) {
    if (!m_constraint) return;
    image = KLR_GetObjectImage(m_constraint, m_schema);
    text = m_constraint->GetQualifiedName();
}

// Undoes the naming mode of PrepareNewConstraint, including the disabled state of a fixed name.
// Signals are blocked so that leaving the mode does not run cbConstraintChange; callers choose the
// entry afterwards.
void TfrmEditConstraint::RestoreConstraintBox() {
    QSignalBlocker block(cbConstraint);
    cbConstraint->SetNaming(false);
    cbConstraint->setEnabled(true);
    cbConstraint->setBackgroundRole(QPalette::Base);
}

// ---------------------------------------------------------------------------------------------
// The edited constraint

bool TfrmEditConstraint::ConstraintModified() const {
    // A new constraint counts as modified even when nothing was typed, so leaving it asks the
    // question too.
    return m_constraint && (m_constraint->IsChanged() || m_constraint->IsNew());
}

bool TfrmEditConstraint::IsObjectModified() { return ConstraintModified(); }

void TfrmEditConstraint::ReleaseConstraint() {
    if (!m_constraint) return;
    // The pages and the DDL frame hold the same pointer, so they are detached before the object is
    // freed.
    if (m_constraintFrame) m_constraintFrame->AttachSubObject(nullptr);
    if (m_optionsFrame) m_optionsFrame->AttachSubObject(nullptr);
    if (m_ddlFrame) m_ddlFrame->SetObject(nullptr);
    IKLR_Constraint* constraint = m_constraint;
    // Cleared before FreeObject, so code that runs during the freeing finds no edited constraint
    // in the form.
    m_constraint = nullptr;
    FreeObject(constraint->GetImplementor());
}

void TfrmEditConstraint::ShowDescription() {
    auto* describable = m_constraint ? ::Supports<IKLR_Describable>(m_constraint) : nullptr;
    pcConstraint->setTabVisible(pcConstraint->indexOf(tsDescription), Supports(feObjectDescriptions) && describable);
    // Loading the text must not run memDescriptionChange, which would write it back to the
    // constraint as if the user had typed it.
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

// Puts the new constraint already held in m_constraint on the pages and turns the constraint box
// into its name field. The other boxes and aNew are then locked until SaveConstraint or
// btnDropClick opens them again.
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
    // The constraint gets the upper-case name together with the box, so both start out equal; a
    // fixed name is left as the server wants it.
    if (upper && !fixedName) {
        name = name.toUpper();
        m_constraint->SetName(name);
    }
    {
        // Clearing the index, switching the mode and setting the text would each reach
        // cbConstraintChange half done. It is called once below, when the box is complete.
        QSignalBlocker block(cbConstraint);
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
    cbSchema->setEnabled(false);
    cbTables->setEnabled(false);
    aDrop->setEnabled(true);
    aSave->setEnabled(true);
    if (QLineEdit* edit = cbConstraint->lineEdit()) {
        // Puts the caret behind the proposed name with nothing selected, so typing extends the
        // name and does not replace it.
        edit->setCursorPosition(int(edit->text().size()));
        edit->deselect();
        // While FormCreate is still running the form is not visible, and the focus is left alone.
        if (isVisible() && !fixedName) cbConstraint->setFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// The pending-change question

bool TfrmEditConstraint::AskPending(const QString& identifier, const QString& text) {
    // Both pages get BeforeSave before the constraint is examined, the same frames btnSaveClick
    // passes along with its save.
    for (TfrmIBSEditorFrame* f : {m_constraintFrame, m_optionsFrame})
        if (f) f->BeforeSave();
    return KLR_AskPendingChange(this, m_constraint, identifier, text, [this] { return SaveConstraint(); });
}

// Puts the table box back on the constraint's table after a refused change; -1 clears it when
// there is no table.
void TfrmEditConstraint::SelectConstraintTable() {
    KLR_SelectEntry(cbTables, m_table ? cbTables->findText(m_table->GetDisplayName()) : -1);
}

void TfrmEditConstraint::SelectConstraintEntry() {
    // In naming mode the box holds free text and not an entry, so there is nothing to go back to.
    if (!m_constraint || NamingNewConstraint()) return;
    KLR_SelectEntry(cbConstraint, cbConstraint->findText(m_constraint->GetName()));
}

// ---------------------------------------------------------------------------------------------
// The boxes

void TfrmEditConstraint::cbTablesChange() {
    // 1. The question when the picked table is not the constraint's
    if (ConstraintModified() && SelectedTable() != m_table) {
        // A save inside AskPending changes the lists and through their events the boxes, so the
        // pick is kept as text and looked up again afterwards. An index could point to another
        // entry by then.
        const QString wanted = cbTables->currentText();
        if (!AskPending(QStringLiteral("editor.constraint.selectnew"), kSelectNew)) {
            SelectConstraintTable();
            return;
        }
        KLR_SelectEntry(cbTables, cbTables->findText(wanted));
    }
    // 2. Nothing of the old table stays
    ReleaseConstraint();
    KLR_EmptyNameBox(cbConstraint);
    m_constraintFrame->AttachObject(nullptr);
    m_table = nullptr;
    m_dropped = false;
    aSave->setEnabled(false);
    aDrop->setEnabled(false);
    aExtractDDL->setEnabled(false);
    aComment->setEnabled(false);
    cbTables->setEnabled(true);
    UpdateCaption();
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
            // A name that is already in the box is left as it is, so a constraint that
            // ListItemAdded put there meanwhile does not show twice.
            if (cbConstraint->findText(item->GetName()) >= 0) continue;
            const int at = cbConstraint->InsertSorted(item->GetName(), DataOf(item));
            cbConstraint->setItemData(at, KLR_GetObjectImage(item, m_schema), TEditorNameBox::ImageRole);
            cbConstraint->setItemData(at, QualifiedNameOf(item), TEditorNameBox::TextRole);
        }
        // A combo box selects its first entry by itself when it is filled from empty. Picking a
        // table is not to pick a constraint, so the selection is taken back.
        cbConstraint->setCurrentIndex(-1);
    }
    // 5.
    aNew->setEnabled(true);
    m_constraintFrame->DisableGUI();
    RefreshDDLPage();
}

void TfrmEditConstraint::cbTablesDropDown() {
    TScreenWaitScope wait;
    // The returned list is not used. Tables added to m_tables reach the box through ListItemAdded.
    m_schema->GetTables();
}

// Has two modes. In naming mode the text becomes the constraint's name and the same object stays
// edited; otherwise the edited copy is released and replaced by a copy of the picked entry. Both
// end in the same update of caption, commands and DDL.
void TfrmEditConstraint::cbConstraintChange() {
    if (NamingNewConstraint()) {
        if (m_constraint) m_constraint->SetName(cbConstraint->currentText());
    } else {
        // Compares the index of the edited constraint's name with the current one, so picking the
        // same entry again raises no question. With A at 0 edited and B at 1 picked, 0 differs
        // from 1 and the user is asked.
        if (ConstraintModified() && cbConstraint->findText(m_constraint->GetName()) != cbConstraint->currentIndex()) {
            // Remembered as text, because the save may remove and add entries and shift the
            // indexes.
            const QString wanted = cbConstraint->currentText();
            if (!AskPending(QStringLiteral("editor.constraint.selectnew"), kSelectNew)) {
                SelectConstraintEntry();
                return;
            }
            KLR_SelectEntry(cbConstraint, cbConstraint->findText(wanted));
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
            // Edits go into a copy, so the listed constraint keeps its state until a save
            // succeeds. The copy belongs to the form, and ReleaseConstraint frees it.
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
    IKLR_Schema* own = ConstraintModified() ? KLR_SchemaOf(m_constraint, m_schema) : nullptr;
    IKLR_Schema* schema = KLR_PickedSchema(cbSchema, m_schemaList, m_schema, own, QStringLiteral("editor.constraint.selectnewschema"),
                                           [this](const QString& key, const QString& text) { return AskPending(key, text); });
    if (!schema) return;
    TScreenWaitScope wait;
    ReleaseConstraint();
    // Has to run while m_schema and m_tables still name the old lists, or the form would stay
    // registered there. The constraint and the table go in the same stretch, since both belong to
    // the old schema.
    Listen(false);
    if (m_constraintFrame) m_constraintFrame->AttachObject(nullptr);
    m_table = nullptr;
    m_schema = schema;
    m_tables = m_schema->GetTables();
    Listen(true);
    KLR_EmptyNameBox(cbConstraint);
    FillTables();
    // With the boxes refilled, this brings the pages and commands into line with the new table
    // selection.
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
    // The dialog gives ctUnknown when no kind was chosen, and nothing changes then.
    const TKLR_ConstraintType type = TfrmNewConstraint::Execute(m_schema, m_table, this);
    if (type != ctUnknown) NewConstraint(type);
}

void TfrmEditConstraint::miNewPrimaryKeyClick(TKLR_ConstraintType type) {
    if (!m_table) return;
    if (!NamingNewConstraint() && ConstraintModified()) {
        if (!AskPending(QStringLiteral("editor.constraint.beforenew"),
                        QStringLiteral("Modifications have not been saved - save before creating a new constraint?")))
            return;
    }
    NewConstraint(type);
}

// Runs each time the menu opens, so the entries follow the current table. A table that has a
// primary key is not offered a second one.
void TfrmEditConstraint::TBXSubmenuItem1Popup() {
    // The kinds are offered with the table they would belong to
    const bool offered = m_table && aNew->isEnabled();
    miNewPrimaryKey->setEnabled(offered && TableHasNoPrimaryKey());
    for (QAction* a : {miNewCheckConstraint, miNewUniqueConstraint, miNewForeignKeyConstraint}) a->setEnabled(offered);
}

void TfrmEditConstraint::NewConstraint(TKLR_ConstraintType type) {
    if (!m_table) return;
    IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
    KLR_ASSERT(factory, kUnit, "the schema has no object factory");
    IKLR_Constraint* constraint = factory->CreateConstraintObject(type);
    if (!constraint) throw Exception(QStringLiteral("The server cannot make a constraint of this kind."));
    // Released only after the factory has delivered the new object, so a kind the server cannot
    // make leaves the current constraint in the editor.
    ReleaseConstraint();
    // The form's path through save, drop and the DDL page depends on IsNew, so the state is made
    // sure of here.
    if (!constraint->IsNew()) constraint->New();
    constraint->SetRelation(m_table);
    constraint->SetRelationName(m_table->GetName());
    // The proposed name is worked out from the server type, the kind, the table's name and the
    // name the factory gave, with the user's editor settings at hand.
    const TNewConstraintName name = KLR_NewConstraintName(m_schema->GetSchemaType(), type, m_table->GetName(),
                                                          constraint->GetName(), KLR_EditorSettingText);
    constraint->SetName(name.Name);
    m_constraint = constraint;
    PrepareNewConstraint();
}

// ---------------------------------------------------------------------------------------------
// Save and drop

void TfrmEditConstraint::btnSaveClick() {
    KLR_SaveCommand(Questions(), m_constraint, {m_constraintFrame, m_optionsFrame}, [this] { return SaveConstraint(); });
}

// Bundles pointers the form keeps owning, so the result must not outlive the form.
TConstraintStatements TfrmEditConstraint::Statements() { return {Connection(), m_actionStatement.get(), m_descriptionStatement.get(), m_transaction.get(), Supports(feSingleLineComments)}; }

TEditorQuestions TfrmEditConstraint::Questions() {
    // The last entry is a lambda that reads m_constraint and m_dropped when it is called, and so
    // sees the constraint edited at that moment.
    return {this, QStringLiteral("Constraint"), QStringLiteral("editor.constraint"),
            [this] { return TConstraintSaver(Statements()).SaveStatements(m_constraint, m_dropped); }};
}

// False means the server did not take the constraint, and the error has been shown. Once the
// server has it the result is true, even if updating the schema's lists then fails, so AskPending
// can let the caller go on.
bool TfrmEditConstraint::SaveConstraint() {
    if (!m_constraint) return false;
    // The list is whole before the saved constraint joins it
    ConstraintList();
    const TConstraintStatements statements = Statements();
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
        // Reached only when SaveNew did not throw. After a failure the constraint stays new and
        // the box stays a name field, so the user can correct it and save again.
        constraint->Loaded();
        // The constraint now belongs to the schema: the window lets go of it and goes on with a copy
        m_constraintFrame->AttachSubObject(nullptr);
        if (m_optionsFrame) m_optionsFrame->AttachSubObject(nullptr);
        m_ddlFrame->SetObject(nullptr);
        m_constraint = nullptr;
        // Naming mode has to end before AddSchemaObject: while it lasts, ListItemAdded does not
        // pick the new entry, and cbConstraintChange would take the box's text as a name.
        RestoreConstraintBox();
        KLR_SelectEntry(cbConstraint, -1);
        cbTables->setEnabled(true);
        cbSchema->setEnabled(true);
        aNew->setEnabled(true);
        aDrop->setEnabled(true);
        const QString name = constraint->GetName();
        try {
            m_schema->AddSchemaObject(constraint);
            // ListItemAdded may already have picked the new entry during AddSchemaObject and made
            // a copy of it. If not, it is picked here by the name taken beforehand.
            if (!m_constraint) {
                KLR_SelectEntry(cbConstraint, cbConstraint->findText(name));
                cbConstraintChange();
            }
        } catch (const std::exception& e) {
            // Saved on the server; only the window's lists are behind
            TfrmMessage::Execute(e);
        }
        return true;
    }
    // While the changed constraint replaces the listed one, its removal from the list is no loss
    std::exception_ptr failure;
    {
        QScopedValueRollback<bool> replacing(m_replacing, true);
        try {
            TScreenWaitScope wait;
            saver.SaveChanged(constraint, m_dropped);
        } catch (const std::exception&) {
            // Kept and shown after the block, so that m_replacing is already reset when the
            // message opens and lets other events run.
            failure = std::current_exception();
        }
        if (!failure) {
            constraint->Loaded();
            cbConstraint->update();
        }
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            TfrmMessage::Execute(e);
        }
        return false;
    }
    try {
        m_schema->ModifySchemaObject(constraint);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
    aNew->setEnabled(true);
    aDrop->setEnabled(true);
    // Cleared after a success only. A failed save returns earlier and leaves the flag to the next
    // attempt, until another table or constraint is picked.
    m_dropped = false;
    return true;
}

void TfrmEditConstraint::btnDropClick() {
    if (!m_constraint) return;
    // A new constraint does not exist on the server, so dropping it just discards the object after
    // the question. The locks set by PrepareNewConstraint are undone below.
    if (m_constraint->IsNew()) {
        if (!Questions().CancelNew()) return;
        ReleaseConstraint();
        RestoreConstraintBox();
        // Goes back to the first listed constraint, or to none when the table has no entries.
        KLR_SelectEntry(cbConstraint, cbConstraint->count() > 0 ? 0 : -1);
        cbConstraintChange();
        aNew->setEnabled(m_table != nullptr);
        cbSchema->setEnabled(true);
        cbTables->setEnabled(true);
        return;
    }

    if (!Questions().Drop(m_constraint->GetName())) return;
    const TConstraintStatements statements = Statements();
    {
        TScreenWaitScope wait;
        // An error leaves the method here, before the lists are touched, so the constraint stays
        // listed when the server refuses to drop it.
        TConstraintSaver(statements).Drop(m_constraint);
    }
    // Copied first, because removing the entry raises ListItemRemoved, which can release
    // m_constraint before the name is needed again.
    const QString searchName = m_constraint->GetSearchName();
    m_schema->DropObjectBySearchName(searchName, otConstraint);
    ConstraintList()->DestroyItemBySearchName(searchName);
    // Does nothing if ListItemRemoved has already released the constraint.
    ReleaseConstraint();
    KLR_SelectEntry(cbConstraint, -1);
    cbConstraintChange();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmEditConstraint::aExtractDDLExecute() {
    if (!m_constraint) return;
    KStringList* lines = MainWindowServices().GetScriptStrings();
    if (!lines) return;
    // Lines are collected here first and reach the script only at the end, so an error during
    // extraction leaves the script as it was.
    KStringList added;
    added.Add(KLR_DDLBannerLine(QStringLiteral("/* Constraint %1 for table %2")
                                    .arg(m_constraint->GetName(), m_table ? m_table->GetName() : QString())));
    auto* extractable = ::Supports<IKLR_DDLExtractable>(m_constraint);
    if (TDDLList* list = extractable ? extractable->ExtractDDL({meoObjectDescription, meoScript}) : nullptr)
        for (int i = 0; i < list->Count(); ++i) {
            KStringList item;
            // The script is meant to be run, so it gets the SQL itself and not the display text.
            item.SetText(list->Get(i)->SQL);
            AddStringList(added, item, true, false);
        }
    for (const QString& line : added.Lines()) lines->Add(line);
}

void TfrmEditConstraint::btnCommentClick() {
    if (m_constraintFrame) m_constraintFrame->CommentSourceText();
}

void TfrmEditConstraint::memDescriptionChange() {
    // ShowDescription makes the memo read-only when there is nothing to describe. Otherwise each
    // edit goes straight into the form's copy and can make it count as changed.
    if (!m_constraint || memDescription->isReadOnly()) return;
    if (auto* d = ::Supports<IKLR_Describable>(m_constraint)) d->SetDescription(memDescription->toPlainText());
}

void TfrmEditConstraint::RefreshDDLPage() {
    // A new constraint has no DDL of its own until it is saved
    KLR_RefreshDDLPage(m_ddlFrame, m_constraint && !m_constraint->IsNew() ? m_constraint : nullptr);
}

void TfrmEditConstraint::pcConstraintChange() {
    // The text is rebuilt on entering the page, so it includes edits made on the other pages since
    // the last time.
    if (pcConstraint->currentWidget() == tsDDL) RefreshDDLPage();
}

// ---------------------------------------------------------------------------------------------
// The lists' events

void TfrmEditConstraint::ListItemAdded(TKLR_InterfaceList* sender, IKLR_BaseInterface* item) {
    if (!sender || !item) return;
    if (sender == m_tables && sender->ObjectType() == otTable) {
        QSignalBlocker block(cbTables);
        cbTables->InsertSorted(DisplayNameOf(item), DataOf(item));
        return;
    }
    if (sender->ObjectType() != otConstraint || !m_table) return;
    auto* constraint = ::Supports<IKLR_Constraint>(item);
    if (!constraint) return;
    IKLR_BaseInterface* relation = constraint->GetRelation();
    const QString relationName = relation ? QualifiedNameOf(relation) : constraint->GetRelationName();
    // The list covers the whole schema, so constraints of other tables are passed over.
    if (relationName != m_table->GetQualifiedName()) return;
    int at = cbConstraint->findText(item->GetName());
    if (at < 0) {
        QSignalBlocker block(cbConstraint);
        at = cbConstraint->InsertSorted(item->GetName(), DataOf(item));
        cbConstraint->setItemData(at, KLR_GetObjectImage(item, m_schema), TEditorNameBox::ImageRole);
        cbConstraint->setItemData(at, QualifiedNameOf(item), TEditorNameBox::TextRole);
    }
    // While a constraint is being edited or named, the box gains the entry and nothing else
    // happens. Otherwise the new entry is picked at once, which is how SaveConstraint usually goes
    // on with a constraint it has just created.
    if (m_constraint || NamingNewConstraint()) return;
    KLR_SelectEntry(cbConstraint, at);
    cbConstraintChange();
}

void TfrmEditConstraint::ListItemRemoved(TKLR_InterfaceList* sender, IKLR_BaseInterface* item) {
    if (!sender || !item) return;
    if (sender == m_tables) {
        const int at = cbTables->findData(DataOf(item));
        if (at < 0) return;
        const bool selected = at == cbTables->currentIndex();
        {
            QSignalBlocker block(cbTables);
            // Deselected before the removal, because a combo box would otherwise move on to a
            // neighbouring entry.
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
    // When the edited entry disappears for good, the editor is emptied without a question. During
    // the form's own save, or while a new name is typed, only the box entry goes and m_constraint
    // stays.
    if (at == cbConstraint->currentIndex() && !m_replacing && !NamingNewConstraint()) {
        {
            QSignalBlocker block(cbConstraint);
            cbConstraint->removeItem(at);
            cbConstraint->setCurrentIndex(-1);
        }
        ReleaseConstraint();
        cbConstraintChange();
    } else {
        QSignalBlocker block(cbConstraint);
        cbConstraint->removeItem(at);
    }
}

void TfrmEditConstraint::ListItemRenamed(TKLR_InterfaceList* sender, IKLR_BaseInterface* item, const QString& oldName) {
    if (!sender || !item || sender->ObjectType() != otTable) return;
    // The box still shows the old name, so the entry is found by that and inserted again at its
    // new sorted place.
    const int at = cbTables->findText(oldName);
    if (at < 0) return;
    const bool selected = at == cbTables->currentIndex() && m_table;
    {
        QSignalBlocker block(cbTables);
        cbTables->removeItem(at);
        const int now = cbTables->InsertSorted(DisplayNameOf(item), DataOf(item));
        if (selected) cbTables->setCurrentIndex(now);
    }
    if (selected && !NamingNewConstraint()) {
        // Released first, so cbTablesChange finds nothing modified and loads the table again
        // without asking.
        ReleaseConstraint();
        cbTablesChange();
    }
}

void TfrmEditConstraint::ListBeforeDestroy(TKLR_InterfaceList* sender) {
    if (sender == m_tables) {
        // The tables go with their list, so the form gives up the table and its constraint before
        // anything can look them up again.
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
        // Set to null before the last cbTablesChange, so that its search for the selected table
        // does not enter a list that is being destroyed. ListEvent takes over a new list on
        // leAfterCreate.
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
        // The event matters only when the names match and the new item is a different object. If
        // it is the edited constraint itself, the form's own save caused the event and nothing has
        // to be loaded again.
        if (!item || item->GetName() != m_constraint->GetName() || KLR_ImplementorOf(event->GetNewItem()) == KLR_ImplementorOf(m_constraint))
            break;
        // Another window saved this constraint: the change again, outside the dispatch
        QPointer<TfrmEditConstraint> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self || !self->m_constraint || self->NamingNewConstraint()) return;
            if (self->ConstraintModified() && !self->AskPending(QStringLiteral("editor.constraint.selectnew"), kSelectNew)) return;
            // Tested again because a save inside AskPending can have changed what the form holds.
            if (!self->m_constraint) return;
            self->ReleaseConstraint();
            self->SelectConstraintEntry();
            try {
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
        // A list that comes into being is taken only while the form has none of that kind, so
        // m_tables is not swapped under a running edit.
        if (sender->ObjectType() == otTable && !m_tables) {
            m_tables = sender;
            FillTables();
        } else if (sender->ObjectType() == otConstraint && !m_constraintList && m_listening) {
            m_constraintList = sender;
        }
        break;
    // For a rename the custom data is the old name, under which the table box still lists the
    // entry.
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
    // Cleared before aNewExecute, because closing its dialog activates the form again, and a flag
    // still set would ask for the kind a second time.
    m_newOnActivate = false;
    try {
        aNewExecute();
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
}

QString TfrmEditConstraint::OpenWindowText() { return KLR_EditorWindowText(this, m_constraint); }

void TfrmEditConstraint::PrintForm() { throw Exception(QStringLiteral("TfrmEditConstraint.PrintForm: not implemented yet.")); }

void TfrmEditConstraint::OpenAnotherEditor() {
    KLR_OpenAnotherEditor<IKLR_Constraint>(m_constraint, [this](IKLR_Constraint* constraint) {
        return KLR_ShowAnotherEditor(this, otConstraint, constraint, m_schema, m_schemaList, m_table);
    });
}

QString TfrmEditConstraint::GetObjectName() { return m_constraint ? m_constraint->GetQualifiedName() : QString(); }

// False keeps the form open, either because the user chose to stay or because the save failed.
bool TfrmEditConstraint::CloseQuery() {
    if (ConstraintModified()) {
        const QString text = KLR_EditorText(this, QStringLiteral("text.editor.savebeforeclosing"),
                                            QStringLiteral("Modifications have not been saved - save before closing?"));
        if (!AskPending(QStringLiteral("editor.constraint.close"), text)) return false;
    }
    // The listening ends as soon as closing is agreed, so no list event changes the form between
    // now and its destruction.
    Listen(false);
    return true;
}
