/*
 * Edits one index of a chosen table. Picking a table fills the index box, picking an index puts a
 * copy of the listed object into the attached pages, and a save goes through TIndexSaver to the
 * server and from there into the schema's lists. m_index is the object being edited and m_table
 * its table; ReleaseIndex has to run before either is replaced, because the pages hold both. The
 * lists report changes back through ListEvent, which may reload or release m_index in the middle
 * of a command. Box changes made by the code itself are kept from the handlers by m_inChange or a
 * QSignalBlocker, and the handler is then called directly where its work is wanted.
 */
#include "fEditIndex.h"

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
#include "uIndexSave.h"
#include "uObjectEditorFrame.h"
#include "uTableObjectEditorParts.h"
#include "KPrompter.h"
#include "fIBSEditorFrame.h"
#include "fMessage.h"
#include "fNavigator.h"
#include "fObjectEditorBase.h"
#include "fWaitAMoment.h"
#include "uDSAMessage.h"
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
#include "uMainWindowServices.h"
#include "uModuleManager.h"
#include "uShowObjectEditor.h"
#include "uObjectTemplates.h"
#include "uPrinting.h"
#include "uGeneralGUI.h"

namespace {

const char kEditIndexUnit[] = "fEditIndex";
const QString kEditIndexCaption = QStringLiteral("Index Editor");

QVariant EditIndexDataOf(IKLR_BaseInterface* item) { return KLR_EntryData(item); }
QString EditIndexDisplayNameOf(IKLR_BaseInterface* item) { return KLR_DisplayNameOf(item); }

IKLR_BaseInterface* EditIndexItemOf(TKLR_InterfaceList* list, const QVariant& data) { return KLR_ListedItem(list, data); }

// Without a connection the answer is no; otherwise the server type decides, and EnableStatistics
// uses the result to enable the recalculation command.
bool HasStatistics(TKLR_Connection* connection) {
    if (!connection) return false;
    const TKLR_ConnectionType type = connection->GetConnectionType();
    return type == ctInterBase || type == ctFirebird || type == ctMSSQL;
}

}  // namespace

// The table and index passed in are just kept here. FormCreate selects them later, once the boxes
// are filled and the server's pages are in place.
TfrmEditIndex::TfrmEditIndex(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_Table* table,
                             IKLR_Index* index)
    : TfrmIBSEditorForm(owner), m_schema(schema), m_schemaList(schemaList), m_initialTable(table), m_initialIndex(index) {
    Build();
}

TfrmEditIndex* TfrmEditIndex::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_Table* table,
                                     IKLR_Index* index) {
    TScreenWaitScope wait;
    return KLR_CreateForm<TfrmEditIndex>(owner, schema, schemaList, table, index);
}

TfrmEditIndex* TfrmEditIndex::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                        IKLR_Table* table) {
    std::unique_ptr<TfrmEditIndex> editor(Create(owner, schema, schemaList, table, nullptr));
    // cbTablesChange enables aNew when it finds the table, so when that did not happen the window
    // is returned without a new index. The unique_ptr destroys the form should btnNewClick throw.
    if (editor->aNew->isEnabled()) editor->btnNewClick();
    return editor.release();
}

// ---------------------------------------------------------------------------------------------
// The form

void TfrmEditIndex::Build() {
    setMinimumWidth(529);
    setWindowTitle(kEditIndexCaption);
    setProperty("HelpContext", 3070);
    QMainWindow* inner = InnerWindow();
    KLR_AddEditorBars(this, tbButtons, tbSelection, true);
    KLR_AddEditorActions(
        this,
        {
            {&aNew, "aNew", QStringLiteral("New Index"), 6, QStringLiteral("Ctrl+N"), false, [this] { btnNewClick(); }},
            {&aSave, "aSave", QStringLiteral("Create/Alter Index"), 67, QStringLiteral("Ctrl+S"), false, [this] { btnSaveClick(); }},
            {&aDrop, "aDrop", QStringLiteral("Drop Index"), 68, QStringLiteral("Ctrl+D"), false, [this] { btnDropClick(); }},
            {&aExtractDDL, "aExtractDDL", QStringLiteral("Extract DDL..."), 65, QString(), false, [this] { miSQLClick(); },
             QStringLiteral("Extract DDL")},
            {&miTable, "miTable", QStringLiteral("Table..."), -1, QString(), false, [this] { miTableClick(); }},
            {&miCalculate, "miCalculate", QStringLiteral("Recalculate Index Statistics"), -1, QString(), false,
             [this] { miCalculateClick(); }, QStringLiteral("Set Statistics")},
        },
        TEditorErrors::Show);
    KLR_AddToBar(tbButtons, {aNew, aSave, aDrop, aExtractDDL});
    KLR_AddDropDownButton(this, tbButtons, "pmView", QStringLiteral("View..."), {aExtractDDL, miTable});
    KLR_AddDropDownButton(this, tbButtons, "pmMoreTools", QStringLiteral("More Tools"), {miCalculate});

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
    cbIndices = box("cbIndices");
    cbIndices->setMinimumContentsLength(24);
    KLR_AddSelectionField(tbSelection, lblIndex, "lblIndex", QStringLiteral(" Index "), cbIndices);

    pcIndex = new QTabWidget(inner);
    pcIndex->setObjectName(QStringLiteral("pcIndex"));
    tsIndex = KLR_AddEditorPage(pcIndex, "tsIndex", QStringLiteral("Index"));
    sbOptions = KLR_AddOptionsPage(pcIndex, tsOptions);
    memDescription = KLR_AddDescriptionPage(pcIndex, tsDescription);
    // memDescriptionExit is reached through this filter: eventFilter watches the memo for the loss
    // of focus.
    memDescription->installEventFilter(this);
    tsDDL = KLR_AddEditorPage(pcIndex, "tsDDL", QStringLiteral("DDL"));
    inner->setCentralWidget(pcIndex);

    // Errors of the commands that pass them on reach the messages window
    auto guarded = [this](void (TfrmEditIndex::*handler)()) {
        return [this, handler] {
            // Qt does not support exceptions that leave a slot, so they end here and are shown as
            // a message. The inner lambda keeps the member pointer, which lets one wrapper serve
            // all three boxes.
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                TfrmMessage::Execute(e);
            }
        };
    };
    connect(cbSchema, &QComboBox::currentIndexChanged, this, [this, guarded] {
        if (!m_inChange) guarded(&TfrmEditIndex::cbSchemaChange)();
    });
    connect(cbTables, &QComboBox::currentIndexChanged, this, [this, guarded] {
        if (!m_inChange) guarded(&TfrmEditIndex::cbTablesChange)();
    });
    // The index box has two signals that share one handler. A pick counts while existing indices
    // are being chosen, an edited text counts while a new index is being named, and the
    // NamingNewIndex test keeps one user action from running the handler through both.
    connect(cbIndices, &QComboBox::currentIndexChanged, this, [this, guarded] {
        if (!m_inChange && !NamingNewIndex()) guarded(&TfrmEditIndex::cbIndicesChange)();
    });
    connect(cbIndices, &QComboBox::editTextChanged, this, [this, guarded] {
        if (!m_inChange && NamingNewIndex()) guarded(&TfrmEditIndex::cbIndicesChange)();
    });
    cbTables->OnDropDown = [this] { cbTablesDropDown(); };
    connect(memDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_inChange) memDescriptionChange();
    });
    connect(pcIndex, &QTabWidget::currentChanged, this, [this] {
        if (!m_inChange) pcIndexChange();
    });
}

// The order matters: list events are stopped first, then the index is released while the pages
// still exist, then the pages drop the table, and the statements and transaction go last.
TfrmEditIndex::~TfrmEditIndex() {
    // An exception that leaves a destructor ends the program, so both steps that call into the
    // lists or the edited object swallow theirs and let the rest of the teardown go on.
    try {
        Listen(false);
    } catch (...) {
    }
    if (Constructed()) SaveToolbars();
    try {
        ReleaseIndex();
    } catch (...) {
    }
    if (m_indexFrame) m_indexFrame->AttachObject(nullptr);
    if (m_optionsFrame) {
        m_optionsFrame->AttachSubObject(nullptr);
        m_optionsFrame->AttachObject(nullptr);
    }
    m_table = nullptr;
    m_schema = nullptr;
    // The statements were given the transaction in FormCreate, so they are destroyed before it.
    m_actionStatement.reset();
    m_descriptionStatement.reset();
    m_transaction.reset();
}

bool TfrmEditIndex::Supports(TKLR_Feature feature) const { return KLR_SchemaSupports(m_schema, feature); }

void TfrmEditIndex::FormCreate() {
    KLR_ASSERT(m_schema, kEditIndexUnit, "the index editor has no schema");
    // 1. The connection is the schema's
    SetConnection(m_schema->GetConnection());
    {
        // Filling the boxes and switching tabs would otherwise run the change handlers connected
        // in Build while pages, statements or lists are still missing. The rollback restores the
        // flag at the end of the block, also when something throws.
        QScopedValueRollback<bool> changing(m_inChange, true);

        // 2. The schema box only on a server with several schemas
        KLR_FillSchemaBox(tbSelection, cbSchema, m_schemaList, m_schema);

        // 3. The server's index page and its options page
        m_indexFrame = KLR_PlaceServerPage(this, m_schema, GUIEditorPage::Index, tsIndex, QStringLiteral("The server offers no index page."));
        m_optionsFrame = KLR_PlaceOptionsPage(this, m_schema, GUIEditorPage::IndexOptions, pcIndex, tsOptions, sbOptions);

        // 4. The name's length
        if (IKLR_SchemaOptions* options = m_schema->GetSchemaOptions()) m_maxNameLength = options->GetMaxIdentifierLength(otIndex);

        // 5. DDL, the statements and the transaction
        m_ddlFrame = KLR_PlaceDDLFrame(this, m_schema, tsDDL);
        TKLR_Connection* connection = m_schema->GetConnection();
        m_actionStatement.reset(KLR_GetStatement(connection, kEditIndexCaption));
        if (connection && connection->GetConnectionType() == ctNexusDB)
            m_actionStatement->SetProperty(QStringLiteral("TIMEOUT"), QStringLiteral("0"));
        m_descriptionStatement.reset(KLR_GetStatement(connection, kEditIndexCaption));
        m_transaction.reset(KLR_GetTransaction(connection, true));
        // The index's own statements and its description run in the same transaction, which this
        // window owns. TIndexSaver gets all three through Statements().
        m_actionStatement->SetTransaction(m_transaction.get());
        m_descriptionStatement->SetTransaction(m_transaction.get());

        // 6. The table list and the caption
        m_tables = m_schema->GetTables();
        m_captionPrefix = KLR_EditorCaptionPrefix(QStringLiteral("Index Editor"));
        SetCaption(m_captionPrefix + QStringLiteral(" []"));

        // 7., 8. The table box, the description page
        FillTables();
        pcIndex->setTabVisible(pcIndex->indexOf(tsDescription), Supports(feObjectDescriptions));
        SetEditable(false);
        pcIndex->setCurrentWidget(tsIndex);
    }

    // The language texts, the toolbars' layout and the main window's list
    TfrmIBSEditorForm::FormCreate();

    // 9. The table given (a new index's own table when none is)
    IKLR_Table* table = m_initialTable;
    IKLR_Index* index = m_initialIndex;
    m_initialTable = nullptr;
    m_initialIndex = nullptr;
    // An index given without a table brings its own: the relation is used if it is a table.
    // Otherwise table stays null and no table is selected.
    if (!table && index) table = ::Supports<IKLR_Table>(index->GetRelation());
    if (table) {
        // The entry is selected first because cbTablesChange reads the table from the box. It also
        // has to come before the index is handled below, since it empties the index box and
        // releases m_index.
        KLR_SelectEntry(cbTables, cbTables->findText(table->GetDisplayName()));
        cbTablesChange();
    }
    // 10. The index given: a new one is taken over, another is picked by name
    if (index && index->IsNew()) {
        // From here the window owns the index passed in, and a later ReleaseIndex frees it. An
        // existing index is different: it is looked up in the box and LoadSelectedIndex copies it.
        ReleaseIndex();
        m_index = index;
        PrepareNewIndex();
    } else if (index) {
        KLR_SelectEntry(cbIndices, cbIndices->findText(index->GetDisplayName()));
        cbIndicesChange();
    }
    // 11. Listening
    Listen(true);
}

// Repeated calls with the same value do nothing, so CloseQuery and the destructor can both switch
// listening off. Listening starts at the end of FormCreate, when the window is ready to take list
// events.
void TfrmEditIndex::Listen(bool on) {
    if (on == m_listening) return;
    m_listening = on;
    KLR_ListenToTableObjects(this, on, m_schema, m_tables, m_indexList, &IKLR_Schema::GetIndices);
}

// Falls back to the schema's list as long as none is held in m_indexList.
TKLR_InterfaceList* TfrmEditIndex::IndexList() const { return m_indexList ? m_indexList : m_schema->GetIndices(); }

void TfrmEditIndex::FillTables() { KLR_FillTableBox(cbTables, m_tables, false); }

bool TfrmEditIndex::NamingNewIndex() const { return cbIndices->Naming(); }

IKLR_Table* TfrmEditIndex::SelectedTable() const { return KLR_SelectedTable(cbTables, m_tables); }

// Finds the listed object behind the box entry: first among the table's own indices, then in the
// schema's whole index list. The result is null when nothing is picked or a new index is being
// named. It still belongs to its list, so callers copy it before editing.
IKLR_Index* TfrmEditIndex::SelectedIndex() const {
    const int at = cbIndices->currentIndex();
    if (at < 0 || NamingNewIndex()) return nullptr;
    const QVariant data = cbIndices->itemData(at);
    IKLR_BaseInterface* item = m_table ? EditIndexItemOf(m_table->GetIndices(), data) : nullptr;
    if (!item) item = EditIndexItemOf(IndexList(), data);
    auto* index = ::Supports<IKLR_Index>(item);
    if (item && !index) throw EIntfCastError(QStringLiteral("Object is not a IKLR_Index"));
    return index;
}

// ---------------------------------------------------------------------------------------------
// Enabling

void TfrmEditIndex::EnableIndexActions(bool on) {
    if (m_indexFrame) {
        if (on) m_indexFrame->EnableGUI();
        else m_indexFrame->DisableGUI();
    }
    aSave->setEnabled(on);
    aDrop->setEnabled(on);
    aExtractDDL->setEnabled(on);
}

void TfrmEditIndex::SetEditable(bool on) {
    EnableIndexActions(on);
    if (m_optionsFrame) {
        if (on) m_optionsFrame->EnableGUI();
        else m_optionsFrame->DisableGUI();
    }
    memDescription->setReadOnly(!on);
    memDescription->setBackgroundRole(on ? QPalette::Base : QPalette::Button);
}

void TfrmEditIndex::EnableStatistics(bool on) {
    // Only an index the server has can be recalculated
    miCalculate->setEnabled(on && m_index && !m_index->IsNew() && HasStatistics(Connection()));
}

// With the prefix P, table ORDERS and index IX_A the caption reads P [ORDERS:IX_A]; without an
// index it is P []. Passing all three texts to one arg call keeps a percent sign in a name from
// being taken for a placeholder.
void TfrmEditIndex::UpdateCaption() {
    if (!m_index) {
        SetCaption(m_captionPrefix + QStringLiteral(" []"));
        return;
    }
    SetCaption(QStringLiteral("%1 [%2:%3]").arg(m_captionPrefix, m_table ? m_table->GetName() : QString(), m_index->GetName()));
}

// The page needs both: a server that supports descriptions and an edited object that can carry
// one. Without an index it is hidden.
void TfrmEditIndex::ShowDescriptionPage() {
    const bool describable = m_index && ::Supports<IKLR_Describable>(m_index);
    pcIndex->setTabVisible(pcIndex->indexOf(tsDescription), Supports(feObjectDescriptions) && describable);
}

// Naming mode ends and no entry stays selected. The blocker keeps cbIndicesChange from running in
// the middle of a save, when m_index is already null.
void TfrmEditIndex::RestoreIndexBox() {
    QSignalBlocker block(cbIndices);
    cbIndices->SetNaming(false);
    cbIndices->setCurrentIndex(-1);
}

// ---------------------------------------------------------------------------------------------
// The edited index

bool TfrmEditIndex::IndexModified() const { return m_index && (m_index->IsChanged() || m_index->IsNew()); }

bool TfrmEditIndex::IsObjectModified() { return IndexModified(); }

// Pages and DDL view let go before the object is freed, or they would keep a dangling pointer.
// m_index is cleared ahead of FreeObject for the same reason: code that runs during the freeing
// sees no index rather than a dying one. A second call returns at once.
void TfrmEditIndex::ReleaseIndex() {
    if (!m_index) return;
    if (m_indexFrame) m_indexFrame->AttachSubObject(nullptr);
    if (m_optionsFrame) m_optionsFrame->AttachSubObject(nullptr);
    if (m_ddlFrame) m_ddlFrame->SetObject(nullptr);
    IKLR_Index* index = m_index;
    m_index = nullptr;
    FreeObject(index->GetImplementor());
}

// Replaces the edited index with a copy of the one picked in the box. Unsaved changes are dropped
// here without a question, so callers that want one ask first through AskPending.
void TfrmEditIndex::LoadSelectedIndex() {
    ReleaseIndex();
    IKLR_Index* listed = SelectedIndex();
    if (!listed) {
        EnableIndexActions(false);
        EnableStatistics(false);
        UpdateCaption();
        return;
    }
    // Editing works on a copy, which leaves the listed object as it is until a save. Both pages
    // get the copy before ObjectToGUI, because that call fills them from the attached object.
    m_index = ::Supports<IKLR_Index>(listed->Copy());
    KLR_ASSERT(m_index, kEditIndexUnit, "the copy of an index is no index");
    m_indexFrame->AttachSubObject(m_index);
    m_indexFrame->EnableGUI();
    m_indexFrame->ObjectToGUI();
    if (m_optionsFrame) {
        m_optionsFrame->AttachObject(m_table);
        m_optionsFrame->AttachSubObject(m_index);
        m_optionsFrame->EnableGUI();
        m_optionsFrame->ObjectToGUI();
    }
    EnableStatistics(true);
    UpdateCaption();
    ShowDescriptionPage();
    {
        // Without the blocker, filling the memo would fire textChanged, and memDescriptionChange
        // would write the text straight back into the index as if the user had typed it.
        QSignalBlocker block(memDescription);
        if (auto* d = ::Supports<IKLR_Describable>(m_index)) {
            memDescription->setReadOnly(false);
            memDescription->setBackgroundRole(QPalette::Base);
            memDescription->setPlainText(d->GetDescription());
        } else {
            memDescription->clear();
        }
    }
    EnableIndexActions(true);
}

// Shared by btnNewClick and by a new index handed to the constructor. It expects m_index to be set
// already, and turns the index box into a name field for it.
void TfrmEditIndex::PrepareNewIndex() {
    m_indexFrame->AttachSubObject(m_index);
    if (m_optionsFrame) {
        m_optionsFrame->AttachObject(m_table);
        m_optionsFrame->AttachSubObject(m_index);
    }
    m_indexFrame->ObjectToGUI();
    EnableIndexActions(true);
    const bool upper = KLR_UpperCaseIdentifiers(m_schema);
    // On a schema with upper-case identifiers a name such as idx_a enters the box as IDX_A. The
    // index itself gets the changed name from the cbIndicesChange call below, which copies the box
    // text into it.
    QString name = m_index->GetName();
    if (upper) name = name.toUpper();
    {
        // The handler must not run between these steps: the box would be half switched, with no
        // entry selected and the old text still in it. It is called once by hand afterwards.
        QSignalBlocker block(cbIndices);
        cbIndices->setCurrentIndex(-1);
        cbIndices->SetNaming(true, m_maxNameLength, upper);
        cbIndices->setEditText(name);
    }
    cbIndicesChange();
    SetEditable(true);
    // While a new index is being named, the table, the schema and the New command are locked. A
    // successful save or a confirmed cancel in btnDropClick unlocks them again.
    aNew->setEnabled(false);
    cbSchema->setEnabled(false);
    cbTables->setEnabled(false);
    aDrop->setEnabled(true);
    aSave->setEnabled(true);
    EnableStatistics(false);
    ShowDescriptionPage();
    {
        QSignalBlocker block(memDescription);
        memDescription->clear();
    }
    if (QLineEdit* edit = cbIndices->lineEdit()) {
        // With the cursor at the end and nothing selected, typing extends the proposed name
        // instead of replacing it. The focus is moved just when the window is visible, which it
        // need not be during creation.
        edit->setCursorPosition(int(edit->text().size()));
        edit->deselect();
        if (isVisible()) cbIndices->setFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// The pending-change question

bool TfrmEditIndex::AskPending(const QString& identifier, const QString& text) {
    // The pages write their pending input into the index first, so that the question and a
    // possible save work with what the user sees. A false result means the caller must stay where
    // it is and put its box back.
    for (TfrmIBSEditorFrame* f : {m_indexFrame, m_optionsFrame})
        if (f) f->BeforeSave();
    return KLR_AskPendingChange(this, m_index, identifier, text, [this] { return SaveIndex(); });
}

// Puts the table box back after a refused change. The index's relation is asked first, then
// m_table; a name that is not found gives -1 and leaves no table selected.
void TfrmEditIndex::SelectEditedIndexTable() {
    QSignalBlocker block(cbTables);
    IKLR_BaseInterface* relation = m_index ? m_index->GetRelation() : nullptr;
    cbTables->setCurrentIndex(cbTables->findText(relation ? EditIndexDisplayNameOf(relation) : m_table ? m_table->GetDisplayName() : QString()));
}

void TfrmEditIndex::SelectEditedIndexEntry() {
    if (!m_index || NamingNewIndex()) return;
    KLR_SelectEntry(cbIndices, cbIndices->findText(m_index->GetDisplayName()));
}

// ---------------------------------------------------------------------------------------------
// The boxes

void TfrmEditIndex::cbTablesChange() {
    // 1. The question when the edited index's table is not the one picked
    if (IndexModified()) {
        IKLR_BaseInterface* relation = m_index->GetRelation();
        const QString own = relation ? EditIndexDisplayNameOf(relation) : m_table ? m_table->GetDisplayName() : QString();
        // Entries are compared by position. If the edited index belongs to the table at 3 and the
        // user picks 5, the question comes up; a refusal sets the box back to 3 and leaves the
        // index loaded.
        if (cbTables->findText(own) != cbTables->currentIndex()) {
            const QString wanted = cbTables->currentText();
            if (!AskPending(QStringLiteral("editor.index.selectnew"),
                            QStringLiteral("Modifications have not been saved - save before selecting a different index?"))) {
                SelectEditedIndexTable();
                return;
            }
            // A save may have refilled the box: the choice stands by its name
            KLR_SelectEntry(cbTables, cbTables->findText(wanted));
        }
    }
    // 2. Nothing of the old table stays
    ReleaseIndex();
    KLR_EmptyNameBox(cbIndices);
    // The pages give up the table before m_table is cleared, and the index was already released
    // above, so nothing on screen refers to the old pair while the next one is looked up.
    m_indexFrame->AttachObject(nullptr);
    if (m_optionsFrame) m_optionsFrame->AttachObject(nullptr);
    m_table = nullptr;
    // 3. No table
    IKLR_Table* table = SelectedTable();
    if (!table) {
        // Without a table there is nothing to create an index on, so the commands go off. The
        // table box itself is enabled, since it may still be locked from naming a new index.
        aNew->setEnabled(false);
        miTable->setEnabled(false);
        EnableStatistics(false);
        EnableIndexActions(false);
        cbTables->setEnabled(true);
        UpdateCaption();
        RefreshDDLPage();
        return;
    }
    // 4., 5. The table and its indices
    m_table = table;
    m_indexFrame->AttachObject(m_table);
    // The index page knows its table now but stays disabled until an index is picked or created.
    m_indexFrame->DisableGUI();
    aNew->setEnabled(true);
    miTable->setEnabled(true);
    if (TKLR_InterfaceList* indices = m_table->GetIndices()) {
        QSignalBlocker block(cbIndices);
        for (int i = 0; i < indices->Count(); ++i) {
            IKLR_BaseInterface* item = indices->Get(i);
            const QString name = EditIndexDisplayNameOf(item);
            // A name already in the box is skipped, so a list that reports the same index twice
            // yields one entry.
            if (cbIndices->findText(name) < 0) cbIndices->InsertSorted(name, EditIndexDataOf(item));
        }
        // QComboBox can make the first item put into an empty box current. Resetting to -1 means
        // no index counts as picked until the user chooses one, and the cbIndicesChange call at
        // the end then takes its branch for no index.
        cbIndices->setCurrentIndex(-1);
    }
    // 6.
    SetEditable(false);
    EnableStatistics(false);
    RefreshDDLPage();
    cbIndicesChange();
}

void TfrmEditIndex::cbTablesDropDown() {
    TScreenWaitScope wait;
    m_schema->GetTables();
}

// Handles three states: a new index being named, no entry selected, and an existing entry picked.
// The first two end in the branch below; the last one asks about pending changes and then loads
// the entry.
void TfrmEditIndex::cbIndicesChange() {
    if (cbIndices->currentIndex() < 0 || NamingNewIndex()) {
        if (m_index) {
            // Runs for each edit of the text, so the index carries the typed name at any moment
            // and the caption and DDL page, refreshed below, show it.
            if (NamingNewIndex()) m_index->SetName(cbIndices->currentText());
            UpdateCaption();
            memDescription->setReadOnly(false);
            memDescription->setBackgroundRole(QPalette::Base);
            aExtractDDL->setEnabled(true);
            aDrop->setEnabled(true);
            aSave->setEnabled(true);
            EnableStatistics(true);
        } else {
            SetEditable(false);
            aSave->setEnabled(false);
            aDrop->setEnabled(false);
            aExtractDDL->setEnabled(false);
            EnableStatistics(false);
            UpdateCaption();
        }
        RefreshDDLPage();
        return;
    }
    // An existing index picked
    if (IndexModified() && cbIndices->findText(m_index->GetDisplayName()) != cbIndices->currentIndex()) {
        // The wanted name is kept because a save inside AskPending may reload the box and move the
        // selection. Afterwards the user's choice is found again by its text, not by its old
        // position.
        const QString wanted = cbIndices->currentText();
        if (!AskPending(QStringLiteral("editor.index.selectnew"),
                        QStringLiteral("Modifications have not been saved - save before selecting a different index?"))) {
            SelectEditedIndexEntry();
            return;
        }
        KLR_SelectEntry(cbIndices, cbIndices->findText(wanted));
    }
    LoadSelectedIndex();
    RefreshDDLPage();
}

void TfrmEditIndex::cbSchemaChange() {
    // The schema of a modified index is passed along for the pending question; an unmodified one
    // needs none. A null result from KLR_PickedSchema means that the window stays with its present
    // schema.
    IKLR_Schema* own = IndexModified() ? KLR_SchemaOf(m_index, m_schema) : nullptr;
    IKLR_Schema* schema = KLR_PickedSchema(cbSchema, m_schemaList, m_schema, own, QStringLiteral("editor.index.selectnewschema"),
                                           [this](const QString& key, const QString& text) { return AskPending(key, text); });
    if (!schema) return;
    TScreenWaitScope wait;
    // The order is fixed: the index is released and listening stops while m_schema and m_tables
    // still name the old lists, because Listen passes them on. After the switch, Listen(true)
    // registers with the new ones.
    ReleaseIndex();
    Listen(false);
    for (TfrmIBSEditorFrame* f : {m_indexFrame, m_optionsFrame})
        if (f) f->AttachObject(nullptr);
    m_table = nullptr;
    m_schema = schema;
    m_tables = m_schema->GetTables();
    Listen(true);
    KLR_EmptyNameBox(cbIndices);
    FillTables();
    // The refilled table box gets no handler call of its own here, so this one brings m_table, the
    // index box, the commands and the caption in line with the new schema.
    cbTablesChange();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmEditIndex::btnNewClick() {
    if (!m_table) return;
    // A refusal leaves the edited index loaded and the table box unlocked, as nothing has been
    // changed up to this point.
    if (!NamingNewIndex() && IndexModified()) {
        if (!AskPending(QStringLiteral("editor.index.beforenew"),
                        QStringLiteral("Modifications have not been saved - save before creating a new index?")))
            return;
    }
    cbTables->setEnabled(false);
    ReleaseIndex();
    IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
    KLR_ASSERT(factory, kEditIndexUnit, "the schema has no object factory");
    IKLR_SchemaObject* object = factory->CreateSchemaObject(otIndex);
    auto* index = ::Supports<IKLR_Index>(object);
    // If the factory returns something that is not an index, the object is freed and the table box
    // unlocked before the error is raised, so the window remains usable with no index loaded.
    if (!index) {
        if (object) FreeObject(object->GetImplementor());
        cbTables->setEnabled(true);
        throw EIntfCastError(QStringLiteral("Object is not a IKLR_Index"));
    }
    // New() is called just when the factory's object is not marked as new yet.
    if (!index->IsNew()) index->New();
    index->SetActive(true);
    index->SetRelation(m_table);
    // The relation is set both as object and by name. ListItemAdded falls back to the name when an
    // index has no relation object.
    index->SetRelationName(m_table->GetName());
    index->SetName(GetNewObjectName(otIndex, m_table->GetName(), QString()));
    m_index = index;
    PrepareNewIndex();
}

void TfrmEditIndex::btnSaveClick() {
    KLR_SaveCommand(Questions(), m_index, {m_indexFrame, m_optionsFrame}, [this] { return SaveIndex(); });
}

// The pointers are borrowed: the window's unique pointers stay the owners, so the result must not
// outlive the window.
TIndexStatements TfrmEditIndex::Statements() { return {Connection(), m_actionStatement.get(), m_descriptionStatement.get(), m_transaction.get()}; }

// The last member is a function, so the statements to be shown are built from the index as it is
// when the question needs them, not when this object is made.
TEditorQuestions TfrmEditIndex::Questions() {
    return {this, QStringLiteral("Index"), QStringLiteral("editor.index"), [this] { return TIndexSaver::SaveStatements(m_index); }};
}

// False means that there is no index or that the server refused, and the edited index is still
// loaded. True means that the server has it, even if updating the lists fails afterwards.
// AskPending and btnSaveClick both rely on this result.
bool TfrmEditIndex::SaveIndex() {
    if (!m_index) return false;
    // The list is whole before the saved index joins it
    IndexList();
    const TIndexStatements statements = Statements();
    TIndexSaver saver(statements);
    // Read before saving, because the state may no longer be new once the object is saved and
    // marked as loaded, and the two ways below depend on it.
    const bool isNew = m_index->IsNew();
    try {
        TEditorWaitWindow window;
        TScreenWaitScope wait;
        m_actionStatement->GetSQL().Clear();
        saver.Save(m_index);
    } catch (const std::exception& e) {
        // The error is shown here and not passed on. m_index is untouched, so the user can correct
        // the index and save again.
        TfrmMessage::Execute(e);
        return false;
    }
    IKLR_Index* saved = m_index;
    saved->Loaded();
    try {
        if (!isNew) {
            m_schema->ModifySchemaObject(saved);
            return true;
        }
        // The index now belongs to the schema: the window lets go of it and goes on with a copy
        m_indexFrame->AttachSubObject(nullptr);
        if (m_optionsFrame) m_optionsFrame->AttachSubObject(nullptr);
        m_ddlFrame->SetObject(nullptr);
        // Cleared without FreeObject, because the object goes on to the schema. ReleaseIndex at
        // this point would destroy the index that is about to be listed.
        m_index = nullptr;
        // Naming mode has to end before the index is added. ListItemAdded leaves the box alone
        // while an index is being named or edited, so the saved one would not be selected.
        RestoreIndexBox();
        cbTables->setEnabled(true);
        aNew->setEnabled(true);
        aDrop->setEnabled(true);
        cbSchema->setEnabled(true);
        SetEditable(true);
        const QString name = saved->GetDisplayName();
        {
            QScopedValueRollback<bool> saving(m_saving, true);
            // This can come back through ListEvent: ListItemAdded inserts the name, selects it and
            // calls cbIndicesChange, which loads a copy into m_index.
            m_schema->AddSchemaObject(saved);
        }
        // Needed when the list event did not load the index, for instance because its name was
        // already in the box. The entry is then selected and loaded here.
        if (!m_index) {
            KLR_SelectEntry(cbIndices, cbIndices->findText(name));
            cbIndicesChange();
        }
    } catch (const std::exception& e) {
        // Saved on the server; only the window's lists are behind
        TfrmMessage::Execute(e);
    }
    return true;
}

void TfrmEditIndex::btnDropClick() {
    if (!m_index) return;
    // A new index does not exist on the server, so dropping it just discards the object. No
    // statement runs; the box leaves naming mode, its first entry is selected if there is one, and
    // cbIndicesChange loads that index.
    if (m_index->IsNew()) {
        if (!Questions().CancelNew()) return;
        ReleaseIndex();
        {
            QSignalBlocker block(cbIndices);
            cbIndices->SetNaming(false);
            cbIndices->setCurrentIndex(cbIndices->count() > 0 ? 0 : -1);
        }
        cbIndicesChange();
        aNew->setEnabled(m_table != nullptr);
        cbSchema->setEnabled(true);
        cbTables->setEnabled(true);
        return;
    }

    if (!Questions().Drop(m_index->GetName())) return;
    const TIndexStatements statements = Statements();
    {
        TScreenWaitScope wait;
        // If the server refuses, the exception leaves this method before the lists are touched,
        // and the index stays both listed and loaded.
        TIndexSaver(statements).Drop(m_index);
    }
    // The name is copied first because the next calls can bring a list event, and ListItemRemoved
    // releases m_index. The ReleaseIndex further down then finds null and returns.
    const QString searchName = m_index->GetSearchName();
    m_schema->DropObjectBySearchName(searchName, otIndex);
    IndexList()->DestroyItemBySearchName(searchName);
    ReleaseIndex();
    cbIndicesChange();
}

// Appends the index's DDL to the main window's script. The lines are gathered in a local list
// first, so an exception during extraction leaves the script without half an entry.
void TfrmEditIndex::miSQLClick() {
    if (!m_index) return;
    KStringList* lines = MainWindowServices().GetScriptStrings();
    if (!lines) return;
    auto* extractable = ::Supports<IKLR_DDLExtractable>(m_index);
    KStringList added;
    added.Add(KLR_DDLBannerLine(QStringLiteral("/* Index %1 for table %2").arg(m_index->GetName(), m_table ? m_table->GetName() : QString())));
    added.Add(QString());
    // The statements with their terminators; nothing to add leaves the editor's lines as they are
    if (TDDLList* list = extractable ? extractable->ExtractDDL({meoScript}) : nullptr) {
        KStringList statements;
        DDLAddToStrings(list, statements, false);
        for (const QString& line : statements.Lines()) added.Add(line);
    }
    for (const QString& line : added.Lines()) lines->Add(line);
}

void TfrmEditIndex::miTableClick() {
    if (!m_table) return;
    // the table's open editor comes forward
    TObjectEditorRequest request;
    request.Kind = otTable;
    request.Object = m_table;
    request.List = m_schemaList;
    request.Focus.Owner = TfrmNavigator::OwnerOf(this);
    request.Focus.Schema = m_schema;
    request.Focus.Connection = Connection();
    KLR_ShowObjectEditor(request);
}

void TfrmEditIndex::miCalculateClick() {
    // The action's state is checked again because EnableStatistics has put all conditions into it:
    // a loaded index that is not new, and a server that keeps statistics.
    if (!m_index || !miCalculate->isEnabled()) return;
    const TIndexStatements statements = Statements();
    bool ran = false;
    {
        TEditorWaitWindow window(kEditIndexCaption, QStringLiteral("Please wait while recalculating..."));
        TScreenWaitScope wait;
        m_actionStatement->GetSQL().Clear();
        ran = TIndexSaver(statements).RecalculateStatistics(m_index, m_table);
    }
    // Shown after the block has closed the wait window and ended the wait cursor, and just when
    // the recalculation reports that it ran.
    if (ran) Prompter().ShowMessage(QStringLiteral("Index selectivity has been recalculated."), this);
}

void TfrmEditIndex::memDescriptionChange() {
    // A read-only memo shows no editable description, so its text is not written into the index.
    // Objects that cannot carry a description are passed over by the cast below.
    if (!m_index || memDescription->isReadOnly()) return;
    if (auto* d = ::Supports<IKLR_Describable>(m_index)) d->SetDescription(memDescription->toPlainText());
}

void TfrmEditIndex::memDescriptionExit() { memDescriptionChange(); }

// The loss of focus writes the memo's text into the index once more. The event is then given to
// the base class, so the memo still handles it as usual.
bool TfrmEditIndex::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memDescription && event->type() == QEvent::FocusOut) memDescriptionExit();
    return TfrmIBSEditorForm::eventFilter(watched, event);
}

void TfrmEditIndex::RefreshDDLPage() { KLR_RefreshDDLPage(m_ddlFrame, m_index); }

void TfrmEditIndex::pcIndexChange() {
    KLR_RefreshEditorPage({pcIndex, tsDDL, m_ddlFrame, nullptr, nullptr, m_schema, tsOptions, m_optionsFrame}, m_index);
}

// ---------------------------------------------------------------------------------------------
// The lists' events

void TfrmEditIndex::ListItemAdded(TKLR_InterfaceList* sender, IKLR_BaseInterface* item) {
    if (!sender || !item) return;
    if (sender == m_tables && sender->ObjectType() == otTable) {
        QSignalBlocker block(cbTables);
        cbTables->addItem(EditIndexDisplayNameOf(item), EditIndexDataOf(item));
        return;
    }
    if (sender->ObjectType() != otIndex || !m_table) return;
    auto* index = ::Supports<IKLR_Index>(item);
    IKLR_BaseInterface* relation = index ? index->GetRelation() : nullptr;
    // The relation object gives the name if there is one, otherwise the stored relation name does.
    // For table ORDERS an index on CUSTOMERS is ignored here, as it has no place in the box.
    const QString relationName = relation ? EditIndexDisplayNameOf(relation) : index ? index->GetRelationName() : QString();
    if (!index || relationName != m_table->GetDisplayName()) return;
    const QString name = EditIndexDisplayNameOf(item);
    int at = cbIndices->findText(name);
    const bool listed = at >= 0;
    if (!listed) {
        QSignalBlocker block(cbIndices);
        at = cbIndices->InsertSorted(name, EditIndexDataOf(item));
    }
    // An index being edited or named keeps its place: the new entry is listed, but the selection
    // and the pages do not move.
    if (m_index || NamingNewIndex()) return;
    // A new entry is selected and loaded. One that was already listed clears the selection
    // instead, and SaveIndex then selects it by name.
    KLR_SelectEntry(cbIndices, listed ? -1 : at);
    if (!listed) cbIndicesChange();
}

void TfrmEditIndex::ListItemRemoved(TKLR_InterfaceList* sender, IKLR_BaseInterface* item) {
    if (!sender || !item) return;
    if (sender == m_tables) {
        // The entry is found by its data, not by its text. Whether it is the current one is noted
        // before the removal, because removing rows shifts the box's index.
        const int at = cbTables->findData(EditIndexDataOf(item));
        if (at < 0) return;
        const bool selected = at == cbTables->currentIndex();
        {
            QSignalBlocker block(cbTables);
            // QComboBox moves the selection to a neighbouring row when the current one is removed.
            // Clearing it first makes cbTablesChange see no table instead of another one.
            if (selected) cbTables->setCurrentIndex(-1);
            cbTables->removeItem(at);
        }
        if (selected) {
            // The table is gone: its index goes with it, changed or not
            ReleaseIndex();
            cbTablesChange();
        }
        return;
    }
    if (sender->ObjectType() != otIndex) return;
    const int at = cbIndices->findData(EditIndexDataOf(item));
    if (at < 0) return;
    // The index shown has been removed from its list, so the edited copy goes too, without a
    // question. During naming the box has no picked entry, so that case just loses its row and the
    // new index is kept.
    if (at == cbIndices->currentIndex() && !NamingNewIndex()) {
        {
            QSignalBlocker block(cbIndices);
            cbIndices->removeItem(at);
            // Set after the removal, since QComboBox may have chosen a neighbour. With -1,
            // cbIndicesChange takes its branch for no index instead of loading the next one.
            cbIndices->setCurrentIndex(-1);
        }
        ReleaseIndex();
        cbIndicesChange();
    } else {
        QSignalBlocker block(cbIndices);
        cbIndices->removeItem(at);
    }
}

// The boxes still show the old name, so the entry is looked up by oldName and rewritten from the
// item, which already has the new one.
void TfrmEditIndex::ListItemRenamed(TKLR_InterfaceList* sender, IKLR_BaseInterface* item, const QString& oldName) {
    if (!sender || !item) return;
    const TKLR_ObjectType type = sender->ObjectType();
    if (type == otTable || type == otView || type == otRelation) {
        const int at = cbTables->findText(oldName);
        if (at < 0) return;
        const bool selected = at == cbTables->currentIndex() && m_table;
        {
            QSignalBlocker block(cbTables);
            cbTables->setItemText(at, EditIndexDisplayNameOf(item));
        }
        if (selected && !NamingNewIndex()) {
            // The table's index entries and the caption were built under the old name. Releasing
            // first and then running cbTablesChange rebuilds them and skips the pending question.
            ReleaseIndex();
            cbTablesChange();
        }
        return;
    }
    if (type != otIndex) return;
    const int at = cbIndices->findText(oldName);
    if (at < 0) return;
    const bool edited = m_index && !m_index->IsNew() && at == cbIndices->currentIndex();
    {
        QSignalBlocker block(cbIndices);
        // A rename can change the sort position: A1 renamed to Z9 belongs at the other end. The
        // row is therefore taken out and inserted again, and the selection follows it if it was
        // the edited index.
        cbIndices->removeItem(at);
        const int now = cbIndices->InsertSorted(EditIndexDisplayNameOf(item), EditIndexDataOf(item));
        if (edited) cbIndices->setCurrentIndex(now);
    }
    if (edited) {
        // The edited copy still has the old name, so it is replaced by a fresh copy of the renamed
        // index.
        ReleaseIndex();
        cbIndicesChange();
    }
}

void TfrmEditIndex::ListEvent(IKLR_ListEvent* event) {
    TKLR_InterfaceList* sender = event->GetSender();
    IKLR_BaseInterface* item = event->GetItem();
    switch (event->GetEventType()) {
    case leItemAdded: ListItemAdded(sender, item); break;
    case leItemRemoved: ListItemRemoved(sender, item); break;
    case leItemModified: {
        if (!sender || sender->ObjectType() != otIndex || !m_index || m_index->IsNew()) break;
        IKLR_BaseInterface* newItem = event->GetNewItem();
        // A change to another index is ignored, and so is this window's own save: there the new
        // item is the same object as m_index, and reloading would free what was just saved.
        if (EditIndexDisplayNameOf(item) != m_index->GetDisplayName() || KLR_ImplementorOf(newItem) == KLR_ImplementorOf(m_index)) break;
        // Another window saved this index: a fresh copy, after the question, outside the dispatch
        QPointer<TfrmEditIndex> self(this);
        // A delay of zero runs the reload from the event loop, after the lists have finished
        // reporting. The window may be closed or showing something else by then, so the pointer,
        // the index and the naming mode are checked again.
        QTimer::singleShot(0, this, [self] {
            if (!self || !self->m_index || self->NamingNewIndex()) return;
            if (self->IndexModified() &&
                !self->AskPending(QStringLiteral("editor.index.selectnew"),
                                  QStringLiteral("Modifications have not been saved - save before selecting a different index?")))
                return;
            // The save offered by the question can leave the window without an index, so m_index
            // is tested again before its name is read.
            if (!self->m_index) return;
            KLR_SelectEntry(self->cbIndices, self->cbIndices->findText(self->m_index->GetDisplayName()));
            self->LoadSelectedIndex();
            self->RefreshDDLPage();
        });
        break;
    }
    case leBeforeDestroy:
        if (sender == m_tables) {
            // m_table belongs to the list that is being destroyed, so the index, the page and the
            // boxes let go of it first. cbTablesChange then finds no table and switches the
            // commands off.
            ReleaseIndex();
            KLR_EmptyNameBox(cbIndices);
            aNew->setEnabled(false);
            cbTables->setEnabled(true);
            m_table = nullptr;
            m_indexFrame->AttachObject(nullptr);
            {
                QSignalBlocker block(cbTables);
                cbTables->clear();
            }
            // The listener is removed before the pointer is cleared. A null m_tables is also what
            // lets leAfterCreate accept a table list created later and refill the box from it.
            m_tables->UnRegisterListener(this);
            m_tables = nullptr;
            cbTablesChange();
        } else if (sender == m_indexList) {
            m_indexList->UnRegisterListener(this);
            m_indexList = nullptr;
        }
        break;
    case leAfterCreate:
        if (!sender) break;
        if (sender->ObjectType() == otTable && !m_tables) {
            m_tables = sender;
            FillTables();
        } else if (sender->ObjectType() == otIndex && !m_indexList && m_listening) {
            m_indexList = sender;
        }
        break;
    case leItemRenamed: ListItemRenamed(sender, item, event->GetCustomData()); break;
    case leBeforeItemReload: break;
    }
}

// ---------------------------------------------------------------------------------------------
// The editor base's contract

QString TfrmEditIndex::OpenWindowText() { return KLR_EditorWindowText(this, m_index); }

void TfrmEditIndex::PrintForm() {
    // Without an index or a registered report function nothing is printed. The second pair of
    // brackets below calls that function, and a null report is skipped as well.
    if (!m_index || !TfrmObjectEditorBase::ReportSlot()) return;
    if (TKLR_Report* report = TfrmObjectEditorBase::ReportSlot()()) PRINT_Object(report, m_schema, m_index);
}

void TfrmEditIndex::OpenAnotherEditor() {
    KLR_OpenAnotherEditor<IKLR_Index>(
        m_index, [this](IKLR_Index* index) { return KLR_ShowAnotherEditor(this, otIndex, index, m_schema, m_schemaList, m_table); });
}

QString TfrmEditIndex::GetObjectName() { return m_index ? m_index->GetQualifiedName() : QString(); }

bool TfrmEditIndex::CloseQuery() {
    if (IndexModified()) {
        const QString text = KLR_EditorText(this, QStringLiteral("text.editor.savebeforeclosing"),
                                            QStringLiteral("Modifications have not been saved - save before closing?"));
        // A refusal returns false, which keeps the window open with its list events still
        // connected.
        if (!AskPending(QStringLiteral("editor.index.close"), text)) return false;
    }
    // Listening ends as soon as closing is agreed, so changes in the lists no longer reload or
    // question a window on its way out. The destructor's own call then does nothing.
    Listen(false);
    return true;
}
