/*
 * Leads the user through six pages, keeps the choices in m_state and turns them into DDL
 * statements. initializePage prepares a page when it is entered and validateCurrentPage writes its
 * widgets back to m_state when it is left, so later pages and RunFinish take the names from
 * m_state. done() diverts Finish to RunFinish until a run has set m_state.Done, and only then lets
 * the dialog close. Combo items carry pointers to the schema's own objects, while objects made for
 * a run stay with TMadeObjects until the schema's lists take them.
 */
#include "fWizAutoInc.h"

#include <memory>
#include <vector>

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "ZVCbRb.h"
#include "fMessage.h"
#include "uAlgemeen.h"
#include "uExportWizardCommon.h"
#include "uExportWizardPage.h"
#include "uExtractMetadataWizardCommon.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_DBSession.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Object.h"
#include "uKLR_Statement.h"
#include "uObjectTemplates.h"
#include "uRecorder.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

namespace {

// Length limit of the name boxes. QLineEdit applies it to text set by code too, so a longer
// proposed name is cut to its first 31 characters.
constexpr int kMaxName = 31;

// addItem puts the same pointer under Qt::UserRole, but the lookups read this role, so every
// filled item must have it set as well.
enum { roleWizAutoIncObject = Qt::UserRole + 1 };

// Gives the object behind the text in the box, or null when no item has that text or its object
// does not support T. It goes by the text and not by currentIndex(), because typing in an editable
// box can leave the index on an older item. The match is case-sensitive: with an item ID, the text
// id counts as a new name.
template <class T>
T* ComboObject(QComboBox* box) {
    const int i = box->findText(box->currentText(), Qt::MatchExactly);
    if (i < 0) return nullptr;
    // The void* must have been stored from an IKLR_BaseInterface*. A pointer stored as another
    // interface of the same object may hold a different address, and this cast would not correct
    // it.
    return Supports<T>(static_cast<IKLR_BaseInterface*>(box->itemData(i, roleWizAutoIncObject).value<void*>()));
}

// Objects made for a run and freed unless the schema's lists took them
class TMadeObjects {
public:
    // Frees the newest object first, so one that refers to an earlier one goes before it.
    ~TMadeObjects() {
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) FreeObject((*it)->GetImplementor());
    }
    template <class T>
    T* Keep(T* object) {
        // Null passes through unrecorded, so callers can wrap the creation in Keep and test the
        // result afterwards.
        if (object) m_objects.push_back(object);
        return object;
    }
    // Gives up ownership without freeing. Call it before handing the object to a schema list: if
    // the handover throws halfway, the list may already hold the object, and freeing it here would
    // leave a dangling pointer there. An object that is not recorded is ignored.
    void Release(IKLR_BaseInterface* object) {
        for (auto it = m_objects.begin(); it != m_objects.end(); ++it)
            if (*it == object) {
                m_objects.erase(it);
                return;
            }
    }

private:
    std::vector<IKLR_BaseInterface*> m_objects;
};

// Either source is enough: the registration option set to 1, or a schema without the mixed case
// feature. An option of 0 therefore does not switch upper case off where that feature is missing.
// Without a schema or its options the answer falls to false.
bool UpperCaseWanted(IKLR_Schema* schema) {
    if (!schema) return false;
    if (auto* session = Supports<IKLR_GUIDatabaseSession>(schema->GetSession()))
        if (KStringList* options = session->GetRegistrationOptions())
            if (options->Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS")).trimmed() == QLatin1String("1")) return true;
    IKLR_SchemaOptions* options = schema->GetSchemaOptions();
    return options && !options->SupportsGeneralFeature(feMixedCaseIdentifiers);
}

}  // namespace

TfrmWizAutoInc::TfrmWizAutoInc(QWidget* owner, IKLR_Schema* schema) : QWizard(owner), m_schema(schema) {
    setObjectName(QStringLiteral("frmWizAutoInc"));
    setWindowTitle(tr("Auto Increment Wizard"));
    KLR_PrepareExtractWizard(this);
    resize(560, 420);
    // Must come before BuildPages: Upper() looks at m_upperCase while the pages are built and
    // connects nothing when it is false.
    m_upperCase = UpperCaseWanted(schema);
    BuildPages();
    // Needs memTrigger, so it can only follow BuildPages.
    if (schema) GetEditorSettings(schema->GetSchemaType(), memTrigger);
    // The tables and generators by name, each item keeping its object
    auto fill = [](QComboBox* box, TKLR_InterfaceList* list) {
        for (int i = 0; list && i < list->Count(); ++i)
            if (IKLR_BaseInterface* o = list->Get(i)) box->addItem(o->GetName(), QVariant::fromValue(static_cast<void*>(o)));
        // Copies each pointer from the default user role to the role ComboObject reads.
        for (int i = 0; i < box->count(); ++i) box->setItemData(i, box->itemData(i), roleWizAutoIncObject);
    };
    if (schema) {
        fill(cbTables, schema->GetTables());
        fill(cbGenerator, schema->GetSequences());
    }
    // Qt selects the first item added to an empty box. Going back to -1 leaves no table chosen, so
    // ChosenTableName() does not offer the first table as if the user had picked it.
    cbTables->setCurrentIndex(-1);
    cbGenerator->setCurrentIndex(-1);
    cbGenerator->setEditText(QString());
}

TfrmWizAutoInc::~TfrmWizAutoInc() = default;

// QWizard goes from page to page in ascending id, so the order of the pg values is the order of
// the pages. m_pages lets the change handlers reach a page by that id.
TExportWizardPage* TfrmWizAutoInc::NewPage(int id, const QString& title) {
    auto* page = new TExportWizardPage(this);
    page->setTitle(title);
    setPage(id, page);
    m_pages[id] = page;
    return page;
}

// Listens to textEdited, which fires for the user's typing but not for setText. So the setText
// below does not call the handler again, and names set by code are not converted here.
void TfrmWizAutoInc::Upper(QLineEdit* edit) {
    if (!m_upperCase) return;
    connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        // setText moves the cursor to the end. Typing b between A and C gives AbC with the cursor
        // at 2; without the restore it would jump to 3 and the next letter would land after the C.
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(pos);
    });
}

void TfrmWizAutoInc::BuildPages() {
    // 1. Welcome
    {
        TExportWizardPage* page = NewPage(pgWelcome, windowTitle());
        auto* l = new QVBoxLayout(page);
        auto* text = new QLabel(tr("This wizard defines a pseudo auto increment column: a generator hands out unique numbers, "
                                   "and a table trigger sets the value for every new row.") +
                                    QStringLiteral("\n\n") + tr("An newly created auto increment field will have a datatype of INTEGER."),
                                page);
        text->setWordWrap(true);
        l->addWidget(text);
        l->addStretch();
        page->setPixmap(QWizard::WatermarkPixmap, KLR_ExportWizardPicture(QStringLiteral("ZNR_WIZARD")));
    }
    // 2. Table
    {
        TExportWizardPage* page = NewPage(pgTable, tr("Table"));
        page->setSubTitle(tr("Do you want to add the auto increment field to:"));
        auto* g = new QGridLayout(page);
        rbNewTable = new QRadioButton(tr("a new table:"), page);
        edNewTable = new QLineEdit(page);
        edNewTable->setObjectName(QStringLiteral("edNewTable"));
        edNewTable->setMaxLength(kMaxName);
        Upper(edNewTable);
        rbExistingTable = new QRadioButton(tr("an existing table:"), page);
        cbTables = new QComboBox(page);
        cbTables->setObjectName(QStringLiteral("cbTables"));
        rbNewTable->setChecked(true);
        g->addWidget(rbNewTable, 0, 0);
        g->addWidget(edNewTable, 0, 1);
        g->addWidget(rbExistingTable, 1, 0);
        g->addWidget(cbTables, 1, 1);
        g->setRowStretch(2, 1);
        g->setColumnStretch(1, 1);
        // activated also fires when the user picks the item that is already current, which
        // currentIndexChanged does not report.
        connect(cbTables, &QComboBox::activated, this, [this] { rbExistingTable->setChecked(true); });
        connect(cbTables, &QComboBox::currentIndexChanged, this, [this](int i) {
            // The test for -1 matters: checking rbNewTable clears this box, which comes back here
            // with i = -1. Without the test that would check rbExistingTable again and undo the
            // user's click.
            if (i >= 0) rbExistingTable->setChecked(true);
            m_pages[pgTable]->Changed();
        });
        connect(rbNewTable, &QRadioButton::toggled, this, [this](bool on) {
            if (on) cbTables->setCurrentIndex(-1);
            m_pages[pgTable]->Changed();
        });
        connect(edNewTable, &QLineEdit::textChanged, this, [this] { m_pages[pgTable]->Changed(); });
        // Reads the widgets and not m_state, which learns the choice only when the page is left.
        page->SetTest([this] { return !ChosenTableName().trimmed().isEmpty(); });
    }
    // 3. Field
    {
        TExportWizardPage* page = NewPage(pgField, tr("Field"));
        page->setSubTitle(tr("Enter the name for the auto increment field or select a field from the list:"));
        auto* l = new QVBoxLayout(page);
        cbField = new QComboBox(page);
        cbField->setObjectName(QStringLiteral("cbField"));
        cbField->setEditable(true);
        // With another policy, Enter would add the typed text as an item, and a new name would
        // then be found in the list and taken for an existing column. The generator box needs the
        // same setting.
        cbField->setInsertPolicy(QComboBox::NoInsert);
        cbField->lineEdit()->setMaxLength(kMaxName);
        cbField->setEditText(QStringLiteral("ID"));
        Upper(cbField->lineEdit());
        cbNotNull = new QCheckBox(tr("Not NULL?"), page);
        cbNotNull->setChecked(true);
        cbPrimaryKey = new QCheckBox(tr("Use field as primary key"), page);
        cbPrimaryKey->setChecked(true);
        l->addWidget(cbField);
        l->addWidget(cbNotNull);
        l->addWidget(cbPrimaryKey);
        l->addStretch();
        // Connected after both check boxes exist and after the initial text is set, because
        // FieldPicked uses the check boxes on each text change.
        connect(cbField, &QComboBox::currentTextChanged, this, [this] {
            FieldPicked();
            m_pages[pgField]->Changed();
        });
        page->SetTest([this] { return !cbField->currentText().trimmed().isEmpty(); });
    }
    // 4. Generator and trigger names
    {
        TExportWizardPage* page = NewPage(pgGenerator, tr("Generator and trigger"));
        auto* l = new QVBoxLayout(page);
        l->addWidget(new QLabel(tr("Enter the name for the new generator or select a generator from the list:"), page));
        cbGenerator = new QComboBox(page);
        cbGenerator->setObjectName(QStringLiteral("cbGenerator"));
        cbGenerator->setEditable(true);
        cbGenerator->setInsertPolicy(QComboBox::NoInsert);
        cbGenerator->lineEdit()->setMaxLength(kMaxName);
        Upper(cbGenerator->lineEdit());
        l->addWidget(cbGenerator);
        l->addWidget(new QLabel(tr("Enter the trigger name:"), page));
        edTrigger = new QLineEdit(page);
        edTrigger->setObjectName(QStringLiteral("edTrigger"));
        edTrigger->setMaxLength(kMaxName);
        Upper(edTrigger);
        l->addWidget(edTrigger);
        l->addStretch();
        connect(cbGenerator, &QComboBox::currentTextChanged, this, [this] { m_pages[pgGenerator]->Changed(); });
        connect(edTrigger, &QLineEdit::textChanged, this, [this] { m_pages[pgGenerator]->Changed(); });
        page->SetTest([this] { return !cbGenerator->currentText().trimmed().isEmpty() && !edTrigger->text().trimmed().isEmpty(); });
    }
    // 5. Trigger source
    {
        TExportWizardPage* page = NewPage(pgTrigger, tr("Trigger source"));
        page->setSubTitle(tr("Below is the trigger source, change it if you like:"));
        auto* l = new QVBoxLayout(page);
        memTrigger = new TSyntaxMemo(page);
        memTrigger->setObjectName(QStringLiteral("memTrigger"));
        l->addWidget(memTrigger);
        // The signal also fires when initializePage puts the template text in. m_settingSource
        // keeps that from counting as an edit by the user.
        connect(memTrigger, &QsciScintilla::textChanged, this, [this] {
            if (!m_settingSource) m_sourceEdited = true;
        });
    }
    // 6. Progress
    {
        TExportWizardPage* page = NewPage(pgProgress, tr("Progress:"));
        auto* l = new QVBoxLayout(page);
        // Indexed by the pb values, so the captions must stay in the order of that enum.
        static const char* const captions[pbCount] = {"Creating table...",     "Adding new field...", "Adding primary key...",
                                                      "Creating generator...", "Creating trigger...", "Committing changes...",
                                                      "All done!"};
        auto* marks = new TZVCbRbHost(this);
        for (int i = 0; i < pbCount; ++i) {
            auto* box = KLR_NewProgressMark(page, marks, tr(captions[i]));
            cbProgress[i] = box;
            l->addWidget(box);
        }
        l->addStretch();
        page->setFinalPage(true);
    }
    setButtonText(QWizard::FinishButton, tr("&Finish"));
}

// Gives the name untrimmed, and an empty one when an existing table is wanted but none is
// selected.
QString TfrmWizAutoInc::ChosenTableName() const {
    if (rbNewTable->isChecked()) return edNewTable->text();
    return cbTables->currentIndex() >= 0 ? cbTables->currentText() : QString();
}

// An existing column is used as it is, so both options are switched off and cleared, and the page
// then asks for no primary key. Other text describes a new column and gets both ticks back. With
// the columns ID and NAME listed, NAME disables the boxes and NAME2 enables them.
void TfrmWizAutoInc::FieldPicked() {
    const bool picked = cbField->findText(cbField->currentText(), Qt::MatchExactly) >= 0;
    cbNotNull->setEnabled(!picked);
    cbPrimaryKey->setEnabled(!picked);
    cbNotNull->setChecked(!picked);
    cbPrimaryKey->setChecked(!picked);
}

// QWizard calls this when a page is reached with Next, not when the user returns with Back, so
// going back keeps what the page shows.
void TfrmWizAutoInc::initializePage(int id) {
    QWizard::initializePage(id);
    switch (id) {
    case pgTable: m_state.EnterTablePage(); break;
    case pgField: {
        if (m_state.RefillColumns()) {
            // Emptying and refilling the box changes its current item and with it the edit text.
            // The text is saved here and put back once the columns are in.
            const QString text = cbField->currentText();
            // Keeps FieldPicked from running on half-filled lists; it is called once at the end of
            // the case instead.
            const QSignalBlocker block(cbField);
            cbField->clear();
            if (auto* table = Supports<IKLR_Table>(cbTables->itemData(cbTables->currentIndex(), roleWizAutoIncObject).isValid()
                                                       ? static_cast<IKLR_BaseInterface*>(
                                                             cbTables->itemData(cbTables->currentIndex(), roleWizAutoIncObject).value<void*>())
                                                       : nullptr)) {
                QStringList names;
                TKLR_InterfaceList* columns = table->GetColumns();
                for (int i = 0; columns && i < columns->Count(); ++i) {
                    auto* c = Supports<IKLR_Column>(columns->Get(i));
                    // A computed column takes its value from its expression, so a trigger cannot
                    // assign a number to it.
                    if (!c || c->GetIsComputed()) continue;
                    // Stores the list's own base pointer and not c, as ComboObject casts back to
                    // the base type.
                    cbField->addItem(c->GetName(), QVariant::fromValue(static_cast<void*>(columns->Get(i))));
                    cbField->setItemData(cbField->count() - 1, QVariant::fromValue(static_cast<void*>(columns->Get(i))), roleWizAutoIncObject);
                }
                // Sorting has to wait until the loop is done: count() - 1 is the row just added
                // only while items are appended. The roles move along with their items.
                cbField->model()->sort(0);
            }
            cbField->setEditText(text);
        } else if (m_state.TableChanged && m_state.NewTable) {
            // The columns of a formerly chosen table do not belong to the new one.
            const QSignalBlocker block(cbField);
            cbField->clear();
        }
        const QString proposal = m_state.ProposedFieldName();
        // Converted here because Upper() reacts to typing only.
        if (!proposal.isEmpty()) cbField->setEditText(m_upperCase ? proposal.toUpper() : proposal);
        FieldPicked();
        break;
    }
    case pgGenerator: {
        // The templates answer delimited names; the boxes show them plain (the statements delimit)
        try {
            if (m_state.ProposeGenerator())
                cbGenerator->setEditText(AutoIncUndelimited(GetNewAutoIncGenerator(m_schema, m_state.TableName)));
            if (m_state.ProposeTrigger()) edTrigger->setText(AutoIncUndelimited(GetNewAutoIncTrigger(m_schema, m_state.TableName)));
        } catch (const std::exception& e) {
            // A failing template costs only the proposals, and the user can still type the names.
            // When the generator's template throws, the trigger's is skipped too.
            TfrmMessage::Execute(e);
        }
        break;
    }
    case pgTrigger: {
        if (m_state.EnterTriggerPage(m_sourceEdited)) {
            QString text;
            try {
                // The objects are null for a column or generator that does not exist yet, which is
                // why the names are passed too. If the template throws, text stays empty and the
                // memo is emptied.
                text = GetAutoIncSpecialTemplateText(m_schema, ComboObject<IKLR_Column>(cbField), ComboObject<IKLR_Sequence>(cbGenerator),
                                                     m_state.FieldName, m_state.GeneratorName);
            } catch (const std::exception& e) {
                TfrmMessage::Execute(e);
            }
            m_settingSource = true;
            memTrigger->setText(text);
            m_settingSource = false;
            // Fresh template text counts as unedited.
            m_sourceEdited = false;
        }
        break;
    }
    case pgProgress:
        // After a failed run the user can go back, change something and return; the marks of that
        // run must not remain.
        for (TZVCheckBox* box : cbProgress) box->SetState(cbUnchecked);
        break;
    default: break;
    }
}

bool TfrmWizAutoInc::validateCurrentPage() {
    // The base class goes first, so m_state stays unchanged when the page refuses to be left.
    if (!QWizard::validateCurrentPage()) return false;
    switch (currentId()) {
    case pgTable: m_state.LeaveTablePage(rbNewTable->isChecked(), ChosenTableName().trimmed()); break;
    case pgField:
        // The second argument tells whether the column already exists. With an existing table that
        // lists ID, the text ID gives true and ID2 gives false; with a new table it is false for
        // both.
        m_state.LeaveFieldPage(cbField->currentText().trimmed(), !m_state.NewTable && ComboObject<IKLR_Column>(cbField),
                               cbPrimaryKey->isChecked());
        break;
    case pgGenerator:
        m_state.LeaveGeneratorPage(cbGenerator->currentText().trimmed(), ComboObject<IKLR_Sequence>(cbGenerator) != nullptr,
                                   edTrigger->text().trimmed());
        break;
    case pgTrigger: m_state.LeaveTriggerPage(); break;
    default: break;
    }
    return true;
}

void TfrmWizAutoInc::done(int result) {
    // Finish arrives here as Accepted. The dialog stays open after the run whether it worked or
    // not, so the user can see the marks. After a failure Done is still false and Finish runs the
    // steps again; after a success the next click closes. Cancel passes straight through.
    if (result == QDialog::Accepted && !m_state.Done) {
        RunFinish();
        return;
    }
    QWizard::done(result);
}

bool TfrmWizAutoInc::RunFinish() {
    for (TZVCheckBox* box : cbProgress) box->SetState(cbUnchecked);
    TKLR_Connection* connection = m_schema->GetConnection();
    IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
    // Declared before the transaction and therefore destroyed after it, so the objects outlive the
    // rollback and the handover to the lists.
    TMadeObjects made;
    QStringList script;
    // Each step marks its box; a failure greys it and goes on to the rollback
    auto step = [&](int box, const std::function<void()>& body) {
        try {
            body();
            cbProgress[box]->SetState(cbChecked);
        } catch (...) {
            cbProgress[box]->SetState(cbGrayed);
            throw;
        }
    };
    std::unique_ptr<TKLR_Transaction> transaction;
    IKLR_Table* table = nullptr;        // the table the statements work on
    IKLR_Table* listedTable = nullptr;  // the schema's table (an existing table)
    IKLR_Sequence* sequence = nullptr;
    IKLR_Trigger* trigger = nullptr;
    const QString tableName = m_state.TableName;
    const QString fieldName = m_state.FieldName;
    // Captures table by reference, so the column goes into whichever table step 3 has set, the new
    // one or the copy; call it only after that. The column is handed to the table and not recorded
    // in made.
    auto makeColumn = [&]() {
        auto* column = Supports<IKLR_Column>(factory->CreateObject(otColumn));
        if (!column) throw Exception(QStringLiteral("The schema cannot make a column."));
        column->SetName(fieldName);
        column->SetRelation(table);
        table->AddColumn(column);
        column->SetNotNULL(cbNotNull->isChecked());
        IKLR_SchemaOptions* options = m_schema->GetSchemaOptions();
        column->SetDatatype(options && options->SupportsDatatype(dtInt64) ? dtInt64 : dtInt32);
    };
    StartWaitCursor();
    // Ends the wait cursor on each way out, exceptions included.
    struct TEndWait {
        ~TEndWait() { EndWaitCursor(); }
    } endWait;
    try {
        // 2.
        if (!connection || !factory) throw Exception(QStringLiteral("The schema has no connection."));
        // Lives only inside the try block, so it is gone before the catch clause rolls back and
        // before the transaction it points to is destroyed.
        std::unique_ptr<TKLR_Statement> statement(KLR_GetStatement(connection, QStringLiteral("fWizAutoInc")));
        transaction.reset(KLR_GetTransaction(connection, true));
        statement->SetTransaction(transaction.get());
        transaction->StartTransaction();
        auto run = [&](const QString& sql) {
            KStringList lines;
            lines.SetText(sql);
            statement->SetSQL(lines);
            statement->Execute();
        };
        // 3.
        if (m_state.NewTable) {
            step(pbTable, [&] {
                table = made.Keep(Supports<IKLR_Table>(factory->CreateSchemaObject(otTable)));
                if (!table) throw Exception(QStringLiteral("The schema cannot make a table."));
                table->SetName(tableName);
                // The column has to be in the table before GetCreateSQL, so that the CREATE
                // statement contains it.
                makeColumn();
                const QString sql = table->GetCreateSQL();
                run(sql);
                // Added only after the statement ran. The server gets the text without a
                // terminator; the script needs one to separate its statements.
                script << sql + QLatin1Char(';');
                table->Loaded();
            });
        } else {
            listedTable = Supports<IKLR_Table>(m_schema->GetTables()->ByName(tableName, QString(), false));
            if (!listedTable) throw Exception(QStringLiteral("Table \"%1\" not found.").arg(tableName));
            // The listed table stays as it is until the commit went through
            table = made.Keep(Supports<IKLR_Table>(listedTable->Copy()));
            if (!table) throw Exception(QStringLiteral("Table \"%1\" cannot be copied.").arg(tableName));
        }
        // 4.
        if (m_state.NewField)
            step(pbField, [&] {
                // The column is added to the copy, and the DDL is then extracted from what was
                // modified there. Entries without text are skipped, since there is nothing to
                // execute.
                makeColumn();
                auto* extractable = Supports<IKLR_DDLExtractable>(table);
                TDDLList* ddl = extractable ? extractable->ExtractDDL({meoModified}) : nullptr;
                for (int i = 0; ddl && i < ddl->Count(); ++i) {
                    const QString sql = ddl->Get(i)->SQL.trimmed();
                    if (sql.isEmpty()) continue;
                    run(sql);
                    script << sql + QLatin1Char(';');
                }
            });
        // 5.
        if (m_state.AddPrimaryKey)
            step(pbPrimaryKey, [&] {
                const QString sql = AutoIncPrimaryKeySQL(m_schema, tableName, fieldName, KLR_ExtractSettingOn("AutomaticPKNaming", true));
                run(sql);
                script << sql + QLatin1Char(';');
            });
        // 6.
        if (m_state.NewGenerator)
            step(pbGenerator, [&] {
                sequence = made.Keep(Supports<IKLR_Sequence>(factory->CreateSchemaObject(otSequence)));
                if (!sequence) throw Exception(QStringLiteral("The schema cannot make a generator."));
                sequence->SetName(m_state.GeneratorName);
                const QString sql = sequence->GetCreateSQL();
                run(sql);
                script << sql + QLatin1Char(';');
                sequence->Loaded();
            });
        // 7.
        if (m_state.TriggerPagePassed)
            step(pbTrigger, [&] {
                trigger = made.Keep(Supports<IKLR_Trigger>(factory->CreateSchemaObject(otTrigger)));
                if (!trigger) throw Exception(QStringLiteral("The schema cannot make a trigger."));
                trigger->SetName(m_state.TriggerName);
                // For an existing table the trigger refers to the schema's own object. The copy is
                // freed when this run ends, while the trigger lives on in the schema's list.
                trigger->SetRelation(listedTable ? static_cast<IKLR_Relation*>(listedTable) : table);
                trigger->SetRelationName(tableName);
                trigger->SetActive(true);
                // Only a before trigger can still set a column of the row being inserted.
                trigger->SetFireTiming({tftBefore});
                trigger->SetFireOperations({tfoInsert});
                // Taken from the memo, so the user's changes to the template are included.
                trigger->SetSource(memTrigger->text());
                const QString sql = trigger->GetCreateSQL();
                run(sql);
                // A trigger body contains semicolons of its own, so the script switches to another
                // terminator around it. The statement sent to the server needs none.
                script << cSetTerm << sql + cTerm << cResetTerm;
                trigger->Loaded();
            });
        // 8.
        step(pbCommit, [&] { transaction->Commit(); });
        script << QStringLiteral("COMMIT;");
    } catch (const std::exception& e) {
        try {
            // The transaction is still null when the run failed before creating it, and not active
            // when starting it failed. An error in the rollback is swallowed so that the user sees
            // the one that caused it.
            if (transaction && transaction->GetInTransaction()) transaction->Rollback();
        } catch (const std::exception&) {
            // The connection may be gone: the server dropped the transaction with it
        }
        cbProgress[pbCommit]->SetState(cbGrayed);
        cbProgress[pbAllDone]->SetState(cbGrayed);
        TfrmMessage::Execute(e);
        return false;
    }
    // Set before the lists are updated: the changes are committed, so Finish must not run the
    // statements a second time even if the handover below throws.
    m_state.Done = true;
    cbProgress[pbAllDone]->SetState(cbChecked);
    // 9. the lists learn the new objects
    try {
        if (m_state.NewTable) {
            made.Release(table);
            m_schema->AddSchemaObject(table);
            table->Loaded();
        } else {
            // Unlike a new table, the copy is not released: it stays with made and is freed when
            // the run ends.
            table->Loaded();
            m_schema->ModifySchemaObject(table);
        }
        if (sequence) {
            made.Release(sequence);
            m_schema->AddSchemaObject(sequence);
            sequence->Loaded();
        }
        if (trigger) {
            made.Release(trigger);
            m_schema->AddSchemaObject(trigger);
            trigger->Loaded();
        }
    } catch (const std::exception& e) {
        // The server has the objects; the lists are refreshed from it on the next reload
        TfrmMessage::Execute(e);
    }
    // 10.
    if (QAbstractButton* b = button(QWizard::BackButton)) b->setEnabled(false);
    if (QAbstractButton* b = button(QWizard::CancelButton)) b->setEnabled(false);
    setOption(QWizard::NoCancelButton, true);
    setOption(QWizard::NoBackButtonOnLastPage, true);
    setButtonText(QWizard::FinishButton, tr("Done"));
    // 11.
    m_script = script;
    // There may be no recorder; Script() gives the same lines either way.
    if (RecorderManager()) {
        KStringList lines;
        lines.Lines() = script;
        RecorderManager()->RecordStatement(connection, lines, stDDL, false);
    }
    return true;
}
