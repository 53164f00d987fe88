// The InterBase table editor's pages on the Firebird 3 test server, over the shared catalogue
// fixture (tests/support/KlrIBCatalogueFixture.h) as the schema's lists load it: the constraint
// page on keys and foreign keys, the referred-table list following tables added and dropped,
// the columns page's drop-downs and domain defaults, the index page on a descending index, the
// trigger list on a table's triggers, and edits made through the pages whose statements run on
// the server and read back.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include "IBServerSupport.h"
#include "IBTestSupport.h"
#include "KPrompter.h"
#include "KRegistry.h"
#include "KlrIBCatalogueFixture.h"
#include "fIBEditorConstraintFrame.h"
#include "fIBEditorIndexFrame.h"
#include "fIBEditorSubObjectListFrames.h"
#include "fIBEditorTableFrame.h"
#include "tvLFactory.h"
#include "tvSettings.h"
#include "uFormRegistry.h"
#include "uGeneral.h"
#include "uSyntaxEditor.h"
#include "uIBColumnTransferTrees.h"
#include "uIBColumnTreeModel.h"
#include "uIBSIndex.h"
#include "uIBSReferentialConstraint.h"
#include "uIBSTable.h"
#include "uIBSTrigger.h"
#include "uIBSUniqueConstraint.h"
#include "uIBTableColumnModel.h"
#include "uIBTableDropDowns.h"
#include "uIBTableGridRules.h"
#include "uKLR_DDLList.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

// Runs gtest cases on a live connection: SetUp runs the catalogue fixture into the database and
// points a new TIBSDatabase at it. A test then makes a page form, attaches a table and perhaps one
// of its sub-objects, fills the widgets with ObjectToGUI and drives them directly. Results are
// read from both the widgets and the schema object behind them. Where an edit is saved, the
// statements from ExtractDDL go through RunAll and the system tables are queried with plain SQL.
// Pages keep hold of what is attached, so the order of detaching and destroying matters
// throughout.
KLR_FB_TEST_PROGRAM();

#include "KlrQStringPrint.h"

namespace {

// Gives nullptr for a null list, for a name that is not found and for an object of another class,
// so callers can test one pointer. The list keeps ownership of the object.
template <class T>
T* Item(TKLR_InterfaceList* list, const QString& name) {
    // The trigger test depends on this lookup telling "tr_orders_bi" from "TR_ORDERS_BI".
    IKLR_BaseInterface* o = list ? list->BySearchName(name, false) : nullptr;
    return o ? dynamic_cast<T*>(o->GetImplementor()) : nullptr;
}

// Row order is kept, so comparing the result checks the order of the items as well as their
// presence.
QStringList Texts(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

QStringList Texts(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

QStringList Names(TIBColumnTreeModel* model) {
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) out << model->ColumnAt(r)->GetName();
    return out;
}

// Adds to the server database what the pages reach through globals: the form registry store, the
// settings and the language factory. The settings are installed as a raw pointer while the fixture
// keeps ownership, so TearDown has to take them out before they are freed.
class IBPagesServer : public ibserver::ServerDatabase {
protected:
    void SetUp() override {
        ibserver::ServerDatabase::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before conn is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // The fixture's tables are created before the schema object exists, so the lists it loads
        // already find them in the catalogue.
        klrfbtest::RunCatalogueFixture(conn.get());
        schema.reset(new TIBSDatabase);
        schema->SetConnection(conn.get());
        // What the pages read: settings, language texts, the prompter
        registry = KRegistryStore::InMemory();
        KLR_SetFormRegistryStore(registry);
        settings = std::make_unique<TtvSettings>();
        settings->SetRegistryStore(registry);
        settings->Declare(ObjectTemplateSettings(1000));
        settings->Declare({SettingKey("TableEditor", 0, 3000), SettingValue("AutomaticPKNaming", 3000, 3001, "1"),
                           SettingValue("TableEditorShowColumnDescription", 3000, 3002, "1")});
        SetSettings(settings.get());
        factory = std::make_unique<TtvLanguageFactory>();
        factory->SetLanguages({QStringLiteral("EN=eng.lng ")});
        factory->SetCurrentLanguage(QStringLiteral("EN"));
        // Supplies an empty buffer in place of a language file, so the message texts compared in
        // the tests do not depend on a file on disk.
        factory->SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) {
            s.reset(new QBuffer);
        });
    }
    // Also runs after a skipped SetUp, when factory and settings are still empty; resetting an
    // empty pointer does nothing. The settings stay installed until the base class has finished
    // its own teardown.
    void TearDown() override {
        factory.reset();
        ibserver::ServerDatabase::TearDown();
        // The global pointer is cleared before the object is destroyed, otherwise it would dangle
        // between the two steps.
        SetSettings(nullptr);
        settings.reset();
        KLR_SetFormRegistryStore(nullptr);
    }
    // The table belongs to the schema's list. The pointer is dead once the schema is reset or
    // cleared or the table is destroyed, and it is null for an unknown name.
    TIBSTable* Table(const QString& name) { return Item<TIBSTable>(schema->GetTables(), name); }
    // The returned pointer owns the form, so a page held in a test's local variable is gone before
    // TearDown takes away the settings and the registry store.
    std::unique_ptr<TfrmIBEditorConstraintFrame> ConstraintPage() {
        return std::unique_ptr<TfrmIBEditorConstraintFrame>(KLR_CreateForm<TfrmIBEditorConstraintFrame>(nullptr, schema.get()));
    }
    // A new foreign key of `table`, as the table editor makes one
    std::unique_ptr<TIBSReferentialConstraint> NewForeignKey(TIBSTable* table, const QString& name) {
        // The key is tied to its table but not added to the table's own list, so the returned
        // pointer is its only owner here. It must not be freed while a page still has it attached.
        auto fk = std::make_unique<TIBSReferentialConstraint>();
        fk->SetSchema(schema.get());
        fk->New();
        fk->SetName(name);
        fk->SetRelation(table);
        return fk;
    }

    klrtest::TempDir home{true};
    std::shared_ptr<KRegistryStore> registry;
    std::unique_ptr<TtvSettings> settings;
    std::unique_ptr<TtvLanguageFactory> factory;
    // Takes the replies pushed by a test and records each request, so no dialog waits for a user.
    // Requests pile up until Clear, which is why tests index into Requests() by position.
    KScriptedPrompter prompter;
};

// ---------------------------------------------------------------------------------------------
// The constraint page

TEST_F(IBPagesServer, TheConstraintPageShowsKeysAndForeignKeysAsTheCatalogueHoldsThem) {
    auto page = ConstraintPage();
    QStringList tables = klrfbtest::FixtureTables();
    // The combo box is expected in name order without regard to case, so the fixture's list is
    // sorted that way first. A missing, extra or misplaced table then fails the comparison.
    std::sort(tables.begin(), tables.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(Texts(page->cbRefTables), tables);
    // With nothing attached the page stays on its empty sheet, although the list of tables is
    // already filled.
    EXPECT_TRUE(page->pcConstraintType->currentWidget() == page->tsNoConstraint);
    // isHidden reports an explicit hide, while isVisible is also false for a child of a window
    // that was never shown. The check therefore works without showing the page.
    EXPECT_FALSE(page->pnlRefRules->isHidden());

    // The primary key of CUSTOMER: its columns chosen, in table order; a nullable one refused
    TIBSTable* customer = Table("CUSTOMER");
    ASSERT_NE(customer, nullptr);
    IKLR_PrimaryKeyConstraint* pk = customer->GetPrimaryKey();
    ASSERT_NE(pk, nullptr);
    // The order is the same in the tests that follow: first the table, whose columns are on offer,
    // then the sub-object, then ObjectToGUI to fill the widgets from both.
    page->AttachObject(customer);
    page->AttachSubObject(pk);
    page->ObjectToGUI();
    EXPECT_TRUE(page->pcConstraintType->currentWidget() == page->tsUniqueConstraint);
    EXPECT_EQ(Names(page->UniqueTrees->ChosenModel), (QStringList{"ID", "REGION"}));
    EXPECT_EQ(Names(page->UniqueTrees->AvailableModel), QStringList{"NAME"});
    // Row 0 is NAME, the one column outside the key.
    page->UniqueTrees->Available->setCurrentIndex(page->UniqueTrees->AvailableModel->index(0, 0));
    page->UniqueTrees->Add();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "Nullable columns cannot be used in a primary or unique constraint.");
    // The refusal has to leave both sides alone: the tree on the page and the column list inside
    // the constraint.
    EXPECT_EQ(Names(page->UniqueTrees->ChosenModel), (QStringList{"ID", "REGION"}));
    EXPECT_EQ(pk->GetColumnNames()->Lines(), (QStringList{"ID", "REGION"}));

    // A foreign key on the server: its fields, target and rules, the target fixed
    TIBSTable* orders = Table("ORDERS");
    auto* fk = Item<TIBSReferentialConstraint>(orders->GetForeignKeyConstraints(), "FK_ORDERS_CUSTOMER");
    ASSERT_NE(fk, nullptr);
    page->AttachObject(orders);
    page->AttachSubObject(fk);
    page->ObjectToGUI();
    EXPECT_TRUE(page->pcConstraintType->currentWidget() == page->tsRefConstraint);
    EXPECT_EQ(Texts(page->lbRefFields), (QStringList{"CUST_ID", "CUST_REGION"}));
    // The six columns of ORDERS are split between two lists: the key's two fields in key order,
    // and the other four here.
    EXPECT_EQ(Texts(page->lbRefAvail), (QStringList{"ID", "AMOUNT", "NOTE", "PARENT_ID"}));
    EXPECT_EQ(page->cbRefTables->currentText(), "CUSTOMER");
    EXPECT_EQ(page->cbRefConstraints->currentText(), "PK_CUSTOMER");
    EXPECT_EQ(Texts(page->lbRefferedFields), (QStringList{"ID", "REGION"}));
    EXPECT_EQ(page->cbOnDelete->currentText(), "Cascade");
    EXPECT_EQ(page->cbOnUpdate->currentText(), "No Action");
    EXPECT_FALSE(page->cbRefTables->isEnabled());
    EXPECT_FALSE(page->cbRefConstraints->isEnabled());
    // Filling the widgets must not count as an edit, or merely looking at a constraint would mark
    // it as changed.
    EXPECT_TRUE(fk->IsClean());

    // A check constraint: its condition in the memo, typing written through, the comment
    // command toggling the caret's line
    TIBSTable* customerTable = Table("CUSTOMER");
    auto* check = Supports<IKLR_CheckConstraint>(customerTable->GetCheckConstraints()->Get(0));
    ASSERT_NE(check, nullptr);
    page->AttachObject(customerTable);
    page->AttachSubObject(check);
    page->ObjectToGUI();
    EXPECT_TRUE(page->pcConstraintType->currentWidget() == page->tsCheckConstraint);
    EXPECT_EQ(page->memCheckConstraint->text(), "ID > 0");
    EXPECT_TRUE(check->IsClean());
    page->memCheckConstraint->setText(QStringLiteral("ID > 1"));
    // Pushes the text change out at once, so the constraint can be read on the next line without
    // running the event loop.
    page->memCheckConstraint->FlushTextChanged();
    EXPECT_EQ(check->GetCheckSource(), "ID > 1");
    page->CommentSourceText();
    EXPECT_EQ(check->GetCheckSource(), CommentString(QStringLiteral("ID > 1")));
    // The second call takes the comment off again. The comparison after it trims the text, so
    // white space left by the toggle is accepted.
    page->CommentSourceText();
    EXPECT_EQ(check->GetCheckSource().trimmed(), "ID > 1");

    page->DisableGUI();
    EXPECT_TRUE(page->pcConstraintType->currentWidget() == page->tsNoConstraint);
}

TEST_F(IBPagesServer, ANewForeignKeyTakesItsNameAndFieldsFromTheChosenTableAndIsCreatedOnTheServer) {
    auto page = ConstraintPage();
    TIBSTable* ref = Table("ITEM_REF");
    // %REFTAB% stands for the referred table in the name. Choosing ITEM_KEY turns FK_%REFTAB%_NEW
    // into FK_ITEM_KEY_NEW.
    auto fk = NewForeignKey(ref, QStringLiteral("FK_%REFTAB%_NEW"));
    page->AttachObject(ref);
    page->AttachSubObject(fk.get());
    page->ObjectToGUI();
    EXPECT_TRUE(page->cbRefTables->isEnabled());
    // One choice of a table has to fill everything that follows from it: the name, the referred
    // constraint PK_ITEM_KEY, and its columns K1, K2 and K3 on the page and in the key.
    page->ChooseRefTable(page->cbRefTables->findText("ITEM_KEY"));
    EXPECT_EQ(fk->GetName(), "FK_ITEM_KEY_NEW");
    EXPECT_EQ(fk->GetRefRelationName(), "ITEM_KEY");
    EXPECT_EQ(fk->GetRefConstraintName(), "PK_ITEM_KEY");
    EXPECT_EQ(Texts(page->lbRefferedFields), (QStringList{"K1", "K2", "K3"}));
    EXPECT_EQ(fk->GetReferredColumnNames()->Lines(), (QStringList{"K1", "K2", "K3"}));
    // The fields are picked out of table order to show that the key keeps the order of picking.
    // The row is looked up anew on each pass, because a field already taken leaves the available
    // list and shifts the others.
    for (const char* field : {"R3", "R1", "R2"}) {
        page->lbRefAvail->setCurrentRow(Texts(page->lbRefAvail).indexOf(QLatin1String(field)));
        page->AddRefField();
    }
    EXPECT_EQ(fk->GetReferringColumnNames()->Lines(), (QStringList{"R3", "R1", "R2"}));
    // One taken back and put in again at the end
    page->lbRefFields->setCurrentRow(0);
    // Row 0 is R3. Taking it out of R3, R1, R2 leaves R1, R2, and adding it again puts it last.
    // Foreign key columns pair with the referred ones by position, so the result matches R1 to K1,
    // R2 to K2 and R3 to K3.
    page->RemoveRefField();
    page->lbRefAvail->setCurrentRow(Texts(page->lbRefAvail).indexOf(QStringLiteral("R3")));
    page->AddRefField();
    EXPECT_EQ(Texts(page->lbRefFields), (QStringList{"R1", "R2", "R3"}));
    page->cbOnDelete->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it to reach the page's handler.
    emit page->cbOnDelete->activated(2);
    EXPECT_EQ(fk->GetDeleteRule(), rrSetNULL);

    // The key is new to the server, so ExtractDDL gets an empty option set here. The tests that
    // change or drop something already stored pass meoModified instead.
    RunAll(fk->ExtractDDL({}));
    // The constraint's fields are found through its index and read in position order. The trim is
    // needed because the catalogue stores names in padded CHAR columns.
    EXPECT_EQ(Rows(QStringLiteral("select trim(s.rdb$field_name) from rdb$relation_constraints c join rdb$index_segments s on "
                                  "s.rdb$index_name = c.rdb$index_name where c.rdb$constraint_name = 'FK_ITEM_KEY_NEW' "
                                  "order by s.rdb$field_position")),
              (QStringList{"R1", "R2", "R3"}));
    EXPECT_EQ(Value(QStringLiteral("select trim(rdb$delete_rule) from rdb$ref_constraints where rdb$constraint_name = "
                                   "'FK_ITEM_KEY_NEW'")),
              "SET NULL");
    // Locals are destroyed in reverse order, so fk goes before page. The page has to let go first.
    page->AttachObject(nullptr);
}

TEST_F(IBPagesServer, TheReferredTableListFollowsTablesAddedAndDroppedWhileThePageIsOpen) {
    auto page = ConstraintPage();
    TIBSTable* ref = Table("ITEM_REF");
    auto fk = NewForeignKey(ref, QStringLiteral("FK_X"));
    page->AttachObject(ref);
    page->AttachSubObject(fk.get());
    page->ObjectToGUI();

    // A table added to the schema is offered
    auto* added = new TIBSTable;
    added->SetSchema(schema.get());
    added->New();
    added->SetName(QStringLiteral("ADDED_TABLE"));
    added->Loaded();
    // Hands the raw pointer over to the schema. The page is not refreshed by the test, so this
    // call alone must bring the new name into the combo box.
    schema->AddSchemaObject(added);
    EXPECT_GE(page->cbRefTables->findText("ADDED_TABLE"), 0);

    // The chosen table dropped: out of the list, its constraints and fields with it, so that
    // nothing on the page points at the freed table
    page->ChooseRefTable(page->cbRefTables->findText("ADDED_TABLE"));
    EXPECT_EQ(page->cbRefTables->currentText(), "ADDED_TABLE");
    EXPECT_EQ(fk->GetRefRelationName(), "ADDED_TABLE");
    // As the editor window does after the DROP: the list destroys the object
    schema->GetTables()->DestroyItemBySearchName(QStringLiteral("ADDED_TABLE"));
    // Called so that the checks below run with the table object really gone.
    schema->GetTables()->FreePending();
    EXPECT_EQ(page->cbRefTables->findText("ADDED_TABLE"), -1);
    // When the current item is removed, QComboBox moves to a neighbour by itself. That would show
    // a table nobody chose, so the page has to leave the box without a selection.
    EXPECT_EQ(page->cbRefTables->currentIndex(), -1);
    EXPECT_EQ(page->cbRefConstraints->count(), 0);
    EXPECT_TRUE(page->lbRefferedFields->count() == 0);
    // Both this call and the next pass -1. There is nothing to assert: they must simply do
    // nothing, without reaching for the freed table.
    page->ChooseRefTable(page->cbRefTables->currentIndex());
    page->ChooseRefConstraint(page->cbRefConstraints->currentIndex());
    // A table that was not chosen goes the same way
    const int before = page->cbRefTables->count();
    page->ChooseRefTable(page->cbRefTables->findText("ITEM_KEY"));
    ASSERT_EQ(page->cbRefConstraints->count(), 1);
    schema->GetTables()->DestroyItemBySearchName(QStringLiteral("TMP_DELETE"));
    // Only the dropped row goes: ITEM_KEY stays chosen, with its one constraint still listed.
    EXPECT_EQ(page->cbRefTables->count(), before - 1);
    EXPECT_EQ(page->cbRefConstraints->count(), 1);
    EXPECT_EQ(page->cbRefTables->currentText(), "ITEM_KEY");

    // The whole list going (the schema cleared, as on a disconnect): the page lets go of all
    page->AttachSubObject(nullptr);
    // The order is page, key, schema: the page has released the key, and the key is freed while
    // the tables it refers to still exist.
    fk.reset();
    schema->Clear();
    EXPECT_EQ(page->cbRefTables->count(), 0);
    EXPECT_TRUE(page->pcConstraintType->currentWidget() == page->tsNoConstraint);
    // Index 0 is out of range now that the list is empty, and the next call has no constraint to
    // add a field to. Both must return quietly.
    page->ChooseRefTable(0);
    page->AddRefField();
}

// ---------------------------------------------------------------------------------------------
// The columns page

TEST_F(IBPagesServer, TheTypeDropDownListsDatatypesThenTheDomainsInSevenColumns) {
    std::unique_ptr<TfrmIBEditorTableFrame> page(KLR_CreateForm<TfrmIBEditorTableFrame>(nullptr, schema.get()));
    TIBSTable* orders = Table("ORDERS");
    page->AttachObject(orders);
    page->ObjectToGUI();
    page->EnableGUI();
    // Starts at a value that is not a row, so the later check for 0 or more needs DropDownRows to
    // report one.
    int current = -2;
    const TIBDropDownRows rows = page->DropDownRows(0, IBTableGrid::colType, &current);
    EXPECT_EQ(rows.Headings.size(), 7);
    EXPECT_EQ(rows.Widths, (std::vector<int>{182, 112, 50, 64, 68, 68, 182}));
    int separator = -1;
    for (int i = 0; i < int(rows.Rows.size()); ++i)
        if (rows.Rows[i].value(0) == IBTypeSeparator) separator = i;
    // Being above 0, not just found, means that at least one datatype stands before the separator.
    ASSERT_GT(separator, 0);
    QStringList domains;
    for (int i = separator + 1; i < int(rows.Rows.size()); ++i) domains << rows.Rows[i].value(0);
    EXPECT_TRUE(domains.contains("D_DEFAULT"));
    EXPECT_TRUE(domains.contains("D_PLAIN"));
    // Cell 3 of a domain's row holds its default. QStringList::value gives an empty string for a
    // row that is too short, so such a row fails the comparison instead of stopping the program.
    for (int i = separator + 1; i < int(rows.Rows.size()); ++i)
        if (rows.Rows[i].value(0) == "D_DEFAULT") EXPECT_EQ(rows.Rows[i].value(3), "0");
    const TIBDropDownRows sets = page->DropDownRows(0, IBTableGrid::colCharacterSet, &current);
    EXPECT_FALSE(sets.Rows.empty());
    // CUST_REGION is CHAR(2) in UTF8: the collations of UTF8, its own current (any case)
    ASSERT_EQ(page->Model()->ColumnAt(2)->GetName(), "CUST_REGION");
    const TIBDropDownRows collations = page->DropDownRows(2, IBTableGrid::colCollation, &current);
    QStringList names;
    for (const QStringList& r : collations.Rows) names << r.value(0);
    EXPECT_TRUE(names.contains("UNICODE_CI")) << names.join(',').toStdString();
    // Guards the indexing of names on the next line.
    ASSERT_GE(current, 0);
    EXPECT_EQ(names[current].compare(page->Model()->ColumnAt(2)->GetCollation(), Qt::CaseInsensitive), 0);
    page->AttachObject(nullptr);
}

TEST_F(IBPagesServer, ClearingTheDefaultOfADomainColumnPutsTheDomainDefaultBackAndNewColumnsAreAdded) {
    TIBSTable* listed = Table("ORDERS");
    // The edits go to a copy, so the table in the schema's list stays as loaded. The copy is
    // declared before the page and therefore outlives it.
    std::unique_ptr<TIBSTable> orders(dynamic_cast<TIBSTable*>(listed->Copy()->GetImplementor()));
    std::unique_ptr<TfrmIBEditorTableFrame> page(KLR_CreateForm<TfrmIBEditorTableFrame>(nullptr, schema.get()));
    page->AttachObject(orders.get());
    page->ObjectToGUI();
    page->EnableGUI();
    TIBTableColumnModel* model = page->Model();
    int amount = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->ColumnAt(r)->GetName() == "AMOUNT") amount = r;
    ASSERT_GE(amount, 0);
    // The grid constants count columns from 1 and the model from 0, hence the - 1 here and in the
    // calls below.
    EXPECT_EQ(model->index(amount, IBTableGrid::colType - 1).data().toString(), "D_DEFAULT");
    model->setData(model->index(amount, IBTableGrid::colDefault - 1), QStringLiteral("5"));
    // Drops requests recorded so far, so that Requests()[0] below belongs to the clearing of the
    // default and not to the typing of 5.
    prompter.Clear();
    model->setData(model->index(amount, IBTableGrid::colDefault - 1), QString());
    ASSERT_GE(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "Domain default (0) restored.");
    EXPECT_EQ(model->ColumnAt(amount)->GetDefault(), "0");

    // A name that is neither a datatype nor a domain is refused with its reason
    QString refusal;
    // setData is expected to throw here, not just return false. Without an exception refusal stays
    // empty and the comparison below fails.
    try {
        model->setData(model->index(amount, IBTableGrid::colType - 1), QStringLiteral("NO_SUCH_TYPE"));
    } catch (const Exception& e) {
        refusal = e.Message();
    }
    EXPECT_EQ(refusal, "Unknown datatype or domain: NO_SUCH_TYPE");
    EXPECT_EQ(model->index(amount, IBTableGrid::colType - 1).data().toString(), "D_DEFAULT");

    // A column added through the page, its name and type typed into the grid
    page->AddColumn();
    const int row = page->CurrentRow();
    model->setData(model->index(row, IBTableGrid::colName - 1), QStringLiteral("ADDED"));
    model->setData(model->index(row, IBTableGrid::colType - 1), QStringLiteral("VARCHAR"));
    // The length comes after the type, because a row without a type offers only its name, type,
    // NOT NULL, default and computed-by cells.
    model->setData(model->index(row, IBTableGrid::colLength - 1), QStringLiteral("12"));
    page->BeforeSave();
    // ORDERS is already on the server, so creating it again would fail. With meoModified only the
    // changes are asked for, here the added column.
    RunAll(orders->ExtractDDL({meoModified}));
    EXPECT_EQ(Value(QStringLiteral("select f.rdb$field_length / f.rdb$character_length from rdb$relation_fields rf join rdb$fields f "
                                   "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = 'ORDERS' and "
                                   "rf.rdb$field_name = 'ADDED'")).isEmpty(),
              false);
    // Reads the length in characters, because rdb$field_length counts bytes: a VARCHAR(12) in UTF8
    // has 48 there.
    EXPECT_EQ(Value(QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf join rdb$fields f "
                                   "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = 'ORDERS' and "
                                   "rf.rdb$field_name = 'ADDED'")),
              "12");
    page->AttachObject(nullptr);
}

// The cells a user may change in a row, as grid column numbers
QString EditableCells(TIBTableColumnModel* model, int row) {
    QStringList out;
    // Checkable cells count as well, since a check box can be changed without the cell being
    // editable. Model columns 8 and 10 come out as "9 11".
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->flags(model->index(row, c)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) out << QString::number(c + 1);
    return out.join(u' ');
}

TEST_F(IBPagesServer, UnderAFixtureThatMakesTheServerInterBase5OnlyNotNullKeyAndDefaultCellsOfSavedColumnsChange) {
    klrtest::TempDir dir;
    const QString ini = dir.File("ibtypes.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Ties the server's Firebird stamp to v5, so the schema takes a Firebird 3 server for
    // InterBase 5.
    f.write("[Firebird]\nstamp=Firebird\nversion=v5\n");
    f.close();
    IBVersionTesting::UseFile(ini);
    // The file has to be in use before the new schema gets its connection, since that is when it
    // is consulted for the version. Pointers into the former schema are dead from here on.
    schema.reset(new TIBSDatabase);
    schema->SetConnection(conn.get());
    IBVersionTesting::UseFile(QString());
    ASSERT_EQ(schema->Version, v5);
    std::unique_ptr<TfrmIBEditorTableFrame> page(KLR_CreateForm<TfrmIBEditorTableFrame>(nullptr, schema.get()));
    TIBSTable* orders = Table("ORDERS");
    page->AttachObject(orders);
    page->ObjectToGUI();
    page->EnableGUI();
    TIBTableColumnModel* model = page->Model();
    ASSERT_EQ(model->ColumnAt(0)->GetName(), "ID");
    // Column 9 is NOT NULL and 11 the default, as the list for a new column below shows. ID has no
    // 9, because a key column has to stay NOT NULL.
    EXPECT_EQ(EditableCells(model, 0), "11");     // the key column
    EXPECT_EQ(EditableCells(model, 1), "9 11");   // CUST_ID
    EXPECT_EQ(EditableCells(model, 3), "9 11");   // AMOUNT: its domain D_DEFAULT is nullable
    EXPECT_FALSE(page->aColumnUp->isEnabled());
    EXPECT_FALSE(page->aColumnDown->isEnabled());
    // A new column is edited as on any server: without a type yet, its name, type, NOT NULL,
    // default and computed-by (the table has its key already)
    page->AddColumn();
    EXPECT_EQ(EditableCells(model, page->CurrentRow()), "3 4 9 11 15");
    // The table belongs to the schema replaced below, while the page lives until the end of the
    // test, so it has to let go of the table now.
    page->AttachObject(nullptr);

    // The same database as InterBase 4: no referential actions on the constraint page
    f.open(QIODevice::WriteOnly);
    // Opening with WriteOnly alone empties the file, so this entry replaces the v5 one.
    f.write("[Firebird]\nstamp=Firebird\nversion=v4\n");
    f.close();
    IBVersionTesting::UseFile(ini);
    schema.reset(new TIBSDatabase);
    schema->SetConnection(conn.get());
    IBVersionTesting::UseFile(QString());
    ASSERT_EQ(schema->Version, v4);
    auto constraints = ConstraintPage();
    EXPECT_TRUE(constraints->pnlRefRules->isHidden());
}

// ---------------------------------------------------------------------------------------------
// The index page

TEST_F(IBPagesServer, TheIndexPageShowsADescendingIndexAndItsEditsAreCreatedOnTheServer) {
    TIBSTable* customer = Table("CUSTOMER");
    auto* index = Item<TIBSIndex>(customer->GetIndices(), "IX_CUSTOMER_NAME_DESC");
    ASSERT_NE(index, nullptr);
    std::unique_ptr<TfrmIBEditorIndexFrame> page(KLR_CreateForm<TfrmIBEditorIndexFrame>(nullptr, schema.get()));
    page->AttachObject(customer);
    page->AttachSubObject(index);
    page->ObjectToGUI();
    page->EnableGUI();
    // The chosen columns stand in index order, NAME before REGION, although the table has REGION
    // first.
    EXPECT_EQ(Names(page->Trees->ChosenModel), (QStringList{"NAME", "REGION"}));
    EXPECT_EQ(Names(page->Trees->AvailableModel), QStringList{"ID"});
    EXPECT_EQ(page->cbSortOrder->currentText(), "Descending");
    EXPECT_TRUE(index->IsClean());

    // A new index made on the page
    auto fresh = std::make_unique<TIBSIndex>();
    fresh->SetSchema(schema.get());
    fresh->New();
    fresh->SetName(QStringLiteral("IX_NEW_PAGE"));
    fresh->SetRelation(customer);
    page->AttachSubObject(fresh.get());
    page->ObjectToGUI();
    EXPECT_EQ(Names(page->Trees->AvailableModel), (QStringList{"ID", "REGION", "NAME"}));
    // The available rows are ID, REGION, NAME. Pick 2 takes NAME and leaves ID, REGION, so pick 0
    // then takes ID, and the index is on NAME, ID.
    for (int pick : {2, 0}) {
        page->Trees->Available->setCurrentIndex(page->Trees->AvailableModel->index(pick, 0));
        page->Trees->Add();
    }
    // click() sends the same signals as a user's click, while setChecked would not emit clicked.
    page->cbUnique->click();
    EXPECT_TRUE(fresh->GetUnique());
    RunAll(fresh->ExtractDDL({}));
    EXPECT_EQ(Rows(QStringLiteral("select trim(rdb$field_name) from rdb$index_segments where rdb$index_name = 'IX_NEW_PAGE' "
                                  "order by rdb$field_position")),
              (QStringList{"NAME", "ID"}));
    EXPECT_EQ(Value(QStringLiteral("select rdb$unique_flag from rdb$indices where rdb$index_name = 'IX_NEW_PAGE'")), "1");
    // The new index is declared after the page and is destroyed before it, so the page is detached
    // first.
    page->AttachObject(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The trigger list

TEST_F(IBPagesServer, TheTriggerListShowsATablesTriggersAndDropsOnlyTheOneChosenOfTwoNamesThatDifferInCase) {
    // Quotes keep the name in lower case, while the server turns unquoted names into upper case.
    // This trigger is therefore a second one beside the fixture's TR_ORDERS_BI. Both new triggers
    // are created before the table's list is read.
    Run(QStringLiteral("create trigger \"tr_orders_bi\" for ORDERS inactive after delete position 1 as begin end"));
    Run(QStringLiteral("create trigger TR_ORDERS_AU for ORDERS active after update position 0 as begin end"));
    TIBSTable* orders = Table("ORDERS");
    ASSERT_NE(orders, nullptr);
    // The window's working copies of the table's triggers
    TKLR_InterfaceList working(otTrigger);
    TKLR_InterfaceList* triggers = orders->GetTriggers();
    // Marks for deletion set on the page land on these copies, not on the triggers in the table's
    // own list.
    for (int i = 0; i < triggers->Count(); ++i) working.Add(triggers->Get(i)->Copy());
    std::unique_ptr<TfrmIBEditorTriggerListFrame> page(KLR_CreateForm<TfrmIBEditorTriggerListFrame>(nullptr));
    page->AttachList(&working);
    page->ObjectsToGUI();
    QTreeWidget* tree = page->vtTriggers();
    // A row per trigger the model holds (the fixture's trigger for insert or update is not one)
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = tree->topLevelItem(i);
        rows << QStringList{r->text(0), r->text(1), r->text(2), r->text(3)}.join(QLatin1Char('|'));
    }
    // Row order is not part of the check. The sort is case-sensitive and puts upper case first, so
    // tr_orders_bi comes last in the expected list.
    rows.sort();
    // Each row reads name, active, position, event. An inactive trigger leaves the second cell
    // empty, as in "tr_orders_bi||1|After Delete".
    EXPECT_EQ(rows, (QStringList{"TR_ORDERS_AU|Y|0|After Update", "TR_ORDERS_BI|Y|5|Before Insert", "tr_orders_bi||1|After Delete"}));
    for (int i = 0; i < working.Count(); ++i) EXPECT_TRUE(working.Get(i)->IsClean()) << working.Get(i)->GetName().toStdString();

    auto* lower = Item<TIBSTrigger>(&working, QStringLiteral("tr_orders_bi"));
    auto* upper = Item<TIBSTrigger>(&working, QStringLiteral("TR_ORDERS_BI"));
    ASSERT_TRUE(lower && upper);
    page->FocusItem(upper);
    // Each reply is pushed just before the drop it answers. No has to leave the upper-case trigger
    // unmarked, and Yes marks the lower-case one.
    prompter.Push(mrNo);
    page->DropSelectedItem();
    page->FocusItem(lower);
    prompter.Push(mrYes);
    page->DropSelectedItem();
    ASSERT_EQ(prompter.Count(), 2);
    EXPECT_EQ(prompter.Requests()[1].value, "editor.trigger.drop");
    EXPECT_TRUE(prompter.Requests()[1].text.contains(QLatin1String("tr_orders_bi"))) << prompter.Requests()[1].text.toStdString();
    EXPECT_FALSE(upper->IsMarkedForDeletion());
    // Confirming only marks the copy; the trigger stays on the server until the statement below is
    // run.
    ASSERT_TRUE(lower->IsMarkedForDeletion());

    // Saved as the window saves: the statement of each marked trigger, then its row removed
    for (int i = 0; i < working.Count(); ++i)
        if (working.Get(i)->IsMarkedForDeletion()) {
            // The statement is taken from the trigger before DeleteItem removes its row from the
            // page.
            RunAll(Supports<IKLR_DDLExtractable>(working.Get(i))->ExtractDDL({meoModified}));
            page->DeleteItem(working.Get(i));
        }
    // The server lists one name more than the tree, TR_ORDERS_MULTI, for which the page has no
    // row.
    EXPECT_EQ(Rows(QStringLiteral("select trim(rdb$trigger_name) from rdb$triggers where rdb$relation_name = 'ORDERS' "
                                  "order by 1")),
              (QStringList{"TR_ORDERS_AU", "TR_ORDERS_BI", "TR_ORDERS_MULTI"}));
    rows.clear();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) rows << tree->topLevelItem(i)->text(0);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"TR_ORDERS_AU", "TR_ORDERS_BI"}));
    // The page refers to the list and its triggers, so it is destroyed before DestroyItems frees
    // the copies.
    page.reset();
    working.DestroyItems();
}

}  // namespace
