// The Firebird table editor's pages on the Firebird 3 test server, over TCP and on the embedded
// engine, on the shared catalogue fixture (tests/support/KlrIBCatalogueFixture.h): a table typed
// into the column grid with a domain column, a computed column and a named primary key, created,
// read back, altered and dropped; a unique constraint over a nullable column; an expression index
// made on the index page and used by the server's plan; and the domain drop-down.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeView>

#include "FBPagesServerSupport.h"
#include "KPrompter.h"
#include "KRegistry.h"
#include "KlrFirebirdTestSupport.h"
#include "KlrIBCatalogueFixture.h"
#include "fFBEditorConstraintFrame.h"
#include "fFBEditorIndexFrame.h"
#include "fFBEditorTableFrame.h"
#include "fFBEditorTableOptionsFrame.h"
#include "tvLFactory.h"
#include "tvSettings.h"
#include "uFBField.h"
#include "uFBIndex.h"
#include "uFBReferentialConstraint.h"
#include "uFBTable.h"
#include "uFBUniqueConstraint.h"
#include "uFormRegistry.h"
#include "uIBColumnTransferTrees.h"
#include "uIBColumnTreeModel.h"
#include "uIBFTableColumnModel.h"
#include "uIBTableDropDowns.h"
#include "uIBTableGridRules.h"
#include "uKLR_Statement.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

KLR_FB_TEST_PROGRAM();

#include "KlrQStringPrint.h"

using namespace fbtest;
using namespace IBTableGrid;

namespace {

// Doubles each single quote before wrapping the text, so O'Neil becomes 'O''Neil'. Double quotes
// pass through as they are, because inside a string literal they have no special meaning to
// Firebird.
QString Literal(const QString& name) { return QLatin1Char('\'') + QString(name).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }

// Returns null in three cases: the list is null, no item has the name, or the item's implementor
// is not a T. The tests assert on the result before using it. The pointer is borrowed, so callers
// must not delete it.
template <class T>
T* Item(TKLR_InterfaceList* list, const QString& name) {
    IKLR_BaseInterface* o = list ? list->BySearchName(name, false) : nullptr;
    return o ? dynamic_cast<T*>(o->GetImplementor()) : nullptr;
}

class FBPagesServer : public FBPagesServerTest {
protected:
    void DeclarePageSettings(TtvSettings& store) override {
        store.Declare({SettingKey("TableEditor", 0, 3000), SettingValue("AutomaticPKNaming", 3000, 3001, "1"),
                       SettingValue("TableEditorShowColumnDescription", 3000, 3002, "1")});
    }
    // The server's plan of a query
    QString Plan(const QString& sql) {
        // The transaction is declared before the statement, so the statement, which holds a
        // pointer to it, is destroyed first.
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(conn, true));
        std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(conn));
        s->SetTransaction(t.get());
        s->GetSQL().SetText(sql);
        t->StartTransaction();
        // The statement is prepared but not executed. Firebird settles the plan while preparing,
        // and that needs the transaction already started.
        s->Prepare();
        const QString plan = s->GetPlan();
        t->Commit();
        return plan;
    }
    // Types a value into a cell of the grid, as the grid writes it
    static void Type(TIBFTableColumnModel* m, int row, int column, const QVariant& value) {
        // The two tick-box columns are written through the check state role, all others through
        // the edit role. Each must first offer the matching item flag, so a cell the grid keeps
        // locked fails here.
        const bool check = column == colNotNull || column == colPrimaryKey;
        // The column constants count from one and the model's columns from zero, hence the minus
        // one. A failed assertion leaves only this helper, not the test that called it, and prints
        // the column number to show which cell it was.
        ASSERT_TRUE(m->flags(m->index(row, column - 1)) & (check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable)) << column;
        ASSERT_TRUE(m->setData(m->index(row, column - 1), value, check ? Qt::CheckStateRole : Qt::EditRole)) << column;
    }
    void Reload(const QString& table) {
        schema->LoadSchemaObject(table, otTable);
        // A failure here returns from Reload alone, so a caller that goes on to use the table has
        // to check its own lookup again.
        ASSERT_NE(Item<TFBTable>(schema->GetTables(), table), nullptr) << table.toStdString();
    }

};

TEST_P(FBPagesServer, ATableTypedIntoTheGridIsCreatedReadBackAlteredAndDropped) {
    // The space, the double quotes and the letter outside ASCII make this a name that works only
    // as a quoted identifier, with the inner quotes doubled in the DDL.
    const QString name = QStringLiteral("Pg \"T\" \u00fc");
    const QString longest = QStringLiteral("C") + QString(30, QLatin1Char('9'));  // 31 characters
    auto table = std::unique_ptr<TFBTable>(dynamic_cast<TFBTable*>(schema->CreateSchemaObject(otTable)->GetImplementor()));
    table->SetName(name);
    // The pages are declared after the table they show, so on an early return from a failed
    // assertion they are destroyed before it.
    std::unique_ptr<TfrmFBEditorTableFrame> page(KLR_CreateForm<TfrmFBEditorTableFrame>(nullptr, schema));
    std::unique_ptr<TfrmFBEditorTableOptionsFrame> options(KLR_CreateForm<TfrmFBEditorTableOptionsFrame>(nullptr, schema));
    page->AttachObject(table.get());
    page->ObjectToGUI();
    page->EnableGUI();
    TIBFTableColumnModel* m = page->Model();

    page->AddColumn();
    Type(m, 0, colName, QStringLiteral("ID"));
    Type(m, 0, colType, QStringLiteral("INTEGER"));
    Type(m, 0, colNotNull, Qt::Checked);
    Type(m, 0, colPrimaryKey, Qt::Checked);
    page->AddColumn();
    Type(m, 1, colName, QStringLiteral("NAME"));
    // A domain name goes into the same column as a plain datatype. The catalogue query on
    // rdb$field_source below tells the two apart, since a column built on a domain carries that
    // domain's name there.
    Type(m, 1, colType, QStringLiteral("D_PLAIN"));
    page->AddColumn();
    Type(m, 2, colName, longest);
    Type(m, 2, colType, QStringLiteral("VARCHAR"));
    Type(m, 2, colLength, QStringLiteral("10"));
    page->AddColumn();
    Type(m, 3, colName, QStringLiteral("TWICE"));
    Type(m, 3, colType, QStringLiteral("INTEGER"));
    Type(m, 3, colComputedBy, QStringLiteral("(ID * 2)"));
    // The key's name on the options page
    options->AttachObject(table.get());
    options->ObjectToGUI();
    options->EnableGUI();
    // Both pages edit the same table object, so the key ticked in the grid and the name typed here
    // come out together in one set of DDL.
    options->edPKName->setText(QStringLiteral("PK_\u00fc"));
    page->BeforeSave();
    EXPECT_EQ(prompter.Count(), 0);
    // The empty option set gives the statements that create the table. The later call with
    // meoModified gives only those that alter it.
    RunAll(conn, table->ExtractDDL({}));

    // The fragment starts with its own where, so further conditions are appended with and. The
    // table name is compared as a string, which is why it goes through Literal and not through
    // identifier quoting.
    const QString relation = QStringLiteral(" where rdb$relation_name = %1").arg(Literal(name));
    // System table names can come back padded with blanks, so they are trimmed before the
    // comparison. Ordering by position also checks that the columns were created in the order they
    // were typed.
    EXPECT_EQ(Rows(QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields") + relation + QStringLiteral(" order by rdb$field_position")),
              (QStringList{"ID", "NAME", longest, "TWICE"}));
    EXPECT_EQ(Value(QStringLiteral("select trim(rdb$field_source) from rdb$relation_fields") + relation +
                    QStringLiteral(" and rdb$field_name = 'NAME'")),
              "D_PLAIN");
    EXPECT_EQ(Value(QStringLiteral("select trim(rdb$constraint_name) from rdb$relation_constraints") + relation +
                    QStringLiteral(" and rdb$constraint_type = 'PRIMARY KEY'")),
              QStringLiteral("PK_\u00fc"));
    // The computed expression is stored with the column's underlying field in rdb$fields, hence
    // the join. QString::replace changes its string in place, so a copy of the shared condition is
    // altered to carry the rf alias.
    EXPECT_EQ(Value(QStringLiteral("select f.rdb$computed_source from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
                                   "rf.rdb$field_source") + QString(relation).replace(QStringLiteral("rdb$relation_name"), QStringLiteral("rf.rdb$relation_name")) +
                    QStringLiteral(" and rf.rdb$field_name = 'TWICE'")),
              "(ID * 2)");
    // NAME is left null on purpose: this row is what the later change to NOT NULL has to fill.
    klrfbtest::Execute(conn, QStringLiteral("insert into \"Pg \"\"T\"\" \u00fc\" (ID, NAME) values (1, null)"));
    // Both pages let go of the first table before the grid page is given another one. The page and
    // its model pointer m are then used again for the copy.
    page->AttachObject(nullptr);
    options->AttachObject(nullptr);

    // Read back from the catalogue and altered on the page: the long column widened, NAME made
    // NOT NULL with a fill value for the row that has none
    Reload(name);
    TFBTable* listed = Item<TFBTable>(schema->GetTables(), name);
    ASSERT_NE(listed, nullptr);
    // The edits go to a copy owned by the test, so the table in the schema's list is not the
    // object being changed.
    std::unique_ptr<TFBTable> copy(dynamic_cast<TFBTable*>(listed->Copy()->GetImplementor()));
    page->AttachObject(copy.get());
    page->ObjectToGUI();
    page->EnableGUI();
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->index(1, colType - 1).data().toString(), "D_PLAIN");
    EXPECT_EQ(m->index(3, colComputedBy - 1).data().toString(), "(ID * 2)");
    // Filling the page from the object must not count as an edit, or the alteration below would
    // start from changes nobody typed.
    EXPECT_TRUE(copy->IsClean());
    Type(m, 2, colLength, QStringLiteral("20"));
    // The answers are queued before the box is ticked, because the questions come up inside the
    // setData call that Type makes. They must stand in the order in which they are asked; the
    // third is the one that wants text.
    prompter.Push(mrOk);                                  // the warning about NULL rows
    prompter.Push(mrYes);                                 // a value for them
    prompter.Push(mrOk, QStringLiteral("filled \u00e9"));  // the value
    Type(m, 1, colNotNull, Qt::Checked);
    ASSERT_EQ(prompter.Count(), 3);
    EXPECT_EQ(prompter.Requests()[2].kind, KPromptRequest::Input);
    page->BeforeSave();
    RunAll(conn, copy->ExtractDDL({meoModified}));
    // Both names are passed in a single arg call, which substitutes them in one pass, so text
    // inserted for the first marker is not searched for the second. The length read is in
    // characters; rdb$field_length would count bytes.
    EXPECT_EQ(Value(QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
                                   "rf.rdb$field_source where rf.rdb$relation_name = %1 and rf.rdb$field_name = %2")
                        .arg(Literal(name), Literal(longest))),
              "20");
    // The null flag is itself null for a nullable column, so coalesce turns that into 0 and the
    // comparison always has a value.
    EXPECT_EQ(Value(QStringLiteral("select coalesce(rdb$null_flag, 0) from rdb$relation_fields") + relation +
                    QStringLiteral(" and rdb$field_name = 'NAME'")),
              "1");
    EXPECT_EQ(Value(QStringLiteral("select NAME from \"Pg \"\"T\"\" \u00fc\" where ID = 1")), QStringLiteral("filled \u00e9"));
    page->AttachObject(nullptr);

    klrfbtest::Execute(conn, copy->GetDropSQL());
    EXPECT_TRUE(Rows(QStringLiteral("select rdb$relation_name from rdb$relations") + relation).isEmpty());
}

TEST_P(FBPagesServer, AUniqueConstraintTakesANullableColumnAndAnExpressionIndexIsUsedByThePlan) {
    TFBTable* customer = Item<TFBTable>(schema->GetTables(), QStringLiteral("CUSTOMER"));
    ASSERT_NE(customer, nullptr);

    // Firebird 3 takes nullable columns in a unique constraint
    TFBTable* itemRef = Item<TFBTable>(schema->GetTables(), QStringLiteral("ITEM_REF"));
    ASSERT_NE(itemRef, nullptr);
    auto unique = std::make_unique<TFBUniqueConstraint>();
    unique->SetSchema(schema);
    unique->New();
    unique->SetName(QStringLiteral("UQ \"N\" \u00e4"));
    unique->SetRelation(itemRef);
    std::unique_ptr<TfrmFBEditorConstraintFrame> constraints(KLR_CreateForm<TfrmFBEditorConstraintFrame>(nullptr, schema));
    constraints->AttachObject(itemRef);
    // The table is attached before the constraint that belongs to it, and at the end the two are
    // detached in the reverse order.
    constraints->AttachSubObject(unique.get());
    constraints->ObjectToGUI();
    TIBColumnTransferTrees* trees = constraints->UniqueTrees;
    int nameRow = -1;
    for (int r = 0; r < trees->AvailableModel->rowCount(); ++r)
        if (trees->AvailableModel->ColumnAt(r)->GetName() == QLatin1String("R2")) nameRow = r;
    // The row stays at -1 when R2 is not on offer, so this stops the test before an invalid index
    // is made current.
    ASSERT_GE(nameRow, 0);
    trees->Available->setCurrentIndex(trees->AvailableModel->index(nameRow, 0));
    // Add moves the current row of the available list. The constraint's own column list must show
    // R2 straight away, and no question may be raised about the column being nullable.
    trees->Add();
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(unique->GetColumnNames()->Lines(), QStringList{"R2"});
    RunAll(conn, unique->ExtractDDL({}));
    // A unique constraint is backed by an index, so its columns are found by going from the
    // constraint to its index name and from there to the index segments.
    EXPECT_EQ(Value(QStringLiteral("select trim(s.rdb$field_name) from rdb$relation_constraints c join rdb$index_segments s on "
                                   "s.rdb$index_name = c.rdb$index_name where c.rdb$constraint_name = %1")
                        .arg(Literal(QStringLiteral("UQ \"N\" \u00e4")))),
              "R2");
    constraints->AttachSubObject(nullptr);
    constraints->AttachObject(nullptr);

    // An expression index typed into the index page
    const QString indexName = QStringLiteral("IX \"upper\" ") + QString(20, QLatin1Char('X'));  // 31 characters
    // The prefix has 11 characters, counting both quotes and both spaces, and the 20 X's bring it
    // to 31, the longest identifier Firebird 3 takes.
    ASSERT_EQ(indexName.size(), 31);
    auto index = std::make_unique<TFBIndex>();
    index->SetSchema(schema);
    index->New();
    index->SetName(indexName);
    index->SetRelation(customer);
    std::unique_ptr<TfrmFBEditorIndexFrame> page(KLR_CreateForm<TfrmFBEditorIndexFrame>(nullptr, schema));
    page->AttachObject(customer);
    page->AttachSubObject(index.get());
    page->ObjectToGUI();
    page->EnableGUI();
    // isHidden is asked instead of isVisible, since a child of a window that has not been shown
    // reports itself as not visible even when nothing has hidden it.
    ASSERT_FALSE(page->pnlExpressionIndex->isHidden());
    // click toggles the box and also emits clicked, which setChecked would not do, so it reaches
    // handlers tied to either signal.
    page->cbExpressionIndex->click();
    page->edExpression->setText(QStringLiteral("upper(NAME)"));
    EXPECT_EQ(index->GetExpression(), "upper(NAME)");
    RunAll(conn, index->ExtractDDL({}));
    // The expression was typed without outer parentheses, but the index definition needs them, and
    // the catalogue keeps the source text with them included.
    EXPECT_EQ(Value(QStringLiteral("select rdb$expression_source from rdb$indices where rdb$index_name = %1").arg(Literal(indexName))),
              "(upper(NAME))");
    // The optimizer can use an expression index only when the condition contains the same
    // expression, so upper(NAME) here has to match the text typed on the page.
    const QString plan = Plan(QStringLiteral("select ID from CUSTOMER where upper(NAME) = 'A'"));
    // Either spelling of the index name is accepted: quoted with the inner quotes doubled, or the
    // bare name as it is stored.
    EXPECT_TRUE(plan.contains(QStringLiteral("INDEX (\"IX \"\"upper\"\" ") ) || plan.contains(indexName)) << plan.toStdString();
    page->AttachSubObject(nullptr);
    page->AttachObject(nullptr);
}

TEST_P(FBPagesServer, ANewForeignKeyIsNamedAfterTheChosenTableCreatedAndADroppedTableLeavesTheList) {
    TFBTable* itemRef = Item<TFBTable>(schema->GetTables(), QStringLiteral("ITEM_REF"));
    ASSERT_NE(itemRef, nullptr);
    auto fk = std::make_unique<TFBReferentialConstraint>();
    fk->SetSchema(schema);
    fk->New();
    fk->SetName(QStringLiteral("FK_%REFTAB%_NEW"));
    fk->SetRelation(itemRef);
    std::unique_ptr<TfrmFBEditorConstraintFrame> page(KLR_CreateForm<TfrmFBEditorConstraintFrame>(nullptr, schema));
    page->AttachObject(itemRef);
    page->AttachSubObject(fk.get());
    page->ObjectToGUI();
    ASSERT_TRUE(page->cbRefTables->isEnabled());
    ASSERT_GE(page->cbRefTables->findText("ITEM_KEY"), 0);
    // Choosing the table does two things checked below: %REFTAB% in the constraint's name is
    // replaced, giving FK_ITEM_KEY_NEW, and the table's primary key is taken as the referenced
    // constraint.
    page->ChooseRefTable(page->cbRefTables->findText("ITEM_KEY"));
    EXPECT_EQ(fk->GetName(), "FK_ITEM_KEY_NEW");
    EXPECT_EQ(fk->GetRefConstraintName(), "PK_ITEM_KEY");
    QStringList referred;
    for (int i = 0; i < page->lbRefferedFields->count(); ++i) referred << page->lbRefferedFields->item(i)->text();
    EXPECT_EQ(referred, (QStringList{"K1", "K2", "K3"}));
    // The order of adding matters, because a foreign key pairs columns by position: R1 with K1, R2
    // with K2 and R3 with K3. The item is looked up anew each time, as the list may change after
    // every add.
    for (const char* field : {"R1", "R2", "R3"}) {
        const auto found = page->lbRefAvail->findItems(QLatin1String(field), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << field;
        page->lbRefAvail->setCurrentItem(found.first());
        page->AddRefField();
    }
    EXPECT_EQ(fk->GetReferringColumnNames()->Lines(), (QStringList{"R1", "R2", "R3"}));
    RunAll(conn, fk->ExtractDDL({}));
    EXPECT_EQ(Rows(QStringLiteral("select trim(s.rdb$field_name) from rdb$relation_constraints c join rdb$index_segments s on "
                                  "s.rdb$index_name = c.rdb$index_name where c.rdb$constraint_name = 'FK_ITEM_KEY_NEW' "
                                  "order by s.rdb$field_position")),
              (QStringList{"R1", "R2", "R3"}));
    // rdb$const_name_uq holds the name of the primary or unique constraint that the foreign key
    // refers to.
    EXPECT_EQ(Value(QStringLiteral("select trim(rdb$const_name_uq) from rdb$ref_constraints where rdb$constraint_name = "
                                   "'FK_ITEM_KEY_NEW'")),
              "PK_ITEM_KEY");

    // A table added to the schema is offered; dropped while chosen, it leaves the list and takes
    // its constraints and fields with it, so that nothing on the page points at the freed table
    const QString added = QStringLiteral("Ref \"T\" \u00e4");
    // No smart pointer holds this table, because it is handed to the schema and later destroyed
    // through the schema's list. No DDL is run for it, so it exists only in memory.
    auto* table = new TFBTable;
    table->SetSchema(schema);
    table->New();
    table->SetName(added);
    table->Loaded();
    schema->AddSchemaObject(table);
    // The page is not refilled between the two steps, so the new name can be in the drop-down only
    // if the page follows changes to the schema.
    ASSERT_GE(page->cbRefTables->findText(added), 0);
    page->ChooseRefTable(page->cbRefTables->findText(added));
    EXPECT_EQ(page->cbRefTables->currentText(), added);
    // Counted after the table was added, so exactly one entry must go when it is destroyed.
    const int before = page->cbRefTables->count();
    schema->GetTables()->DestroyItemBySearchName(added);
    schema->GetTables()->FreePending();
    EXPECT_EQ(page->cbRefTables->count(), before - 1);
    EXPECT_EQ(page->cbRefTables->findText(added), -1);
    EXPECT_EQ(page->cbRefTables->currentIndex(), -1);
    EXPECT_EQ(page->cbRefConstraints->count(), 0);
    EXPECT_EQ(page->lbRefferedFields->count(), 0);
    // Neither drop-down has a current entry now, so both calls are given -1 and have to cope with
    // no choice at all.
    page->ChooseRefTable(page->cbRefTables->currentIndex());
    page->ChooseRefConstraint(page->cbRefConstraints->currentIndex());
    page->AttachSubObject(nullptr);
    page->AttachObject(nullptr);
}

TEST_P(FBPagesServer, TheTypeDropDownListsDatatypesThenTheFixtureDomainsInSevenColumns) {
    TFBTable* orders = Item<TFBTable>(schema->GetTables(), QStringLiteral("ORDERS"));
    ASSERT_NE(orders, nullptr);
    std::unique_ptr<TfrmFBEditorTableFrame> page(KLR_CreateForm<TfrmFBEditorTableFrame>(nullptr, schema));
    page->AttachObject(orders);
    page->ObjectToGUI();
    page->EnableGUI();
    // The column constant is passed as it is here, without the minus one that the model's indexes
    // need.
    const TIBDropDownRows rows = page->DropDownRows(0, colType, nullptr);
    ASSERT_EQ(rows.Headings.size(), 7);
    EXPECT_EQ(rows.Headings[0], "Datatype/Domain");
    int separator = -1;
    for (int i = 0; i < int(rows.Rows.size()); ++i)
        if (rows.Rows[i].value(0) == QLatin1String("----------")) separator = i;
    // Requires at least one datatype row above the separator: a missing separator leaves -1 and a
    // separator in the first row gives 0, and both fail.
    ASSERT_GT(separator, 0);
    QStringList domains;
    for (int i = separator + 1; i < int(rows.Rows.size()); ++i) domains << rows.Rows[i].value(0);
    EXPECT_TRUE(domains.contains(QStringLiteral("D_DEFAULT")));
    EXPECT_TRUE(domains.contains(QStringLiteral("Dom \"Q\" \u00c4")));
    for (int i = separator + 1; i < int(rows.Rows.size()); ++i)
        if (rows.Rows[i].value(0) == QLatin1String("D_DEFAULT")) {
            // The loop alone would pass if D_DEFAULT were absent; the check on the domain names
            // above rules that out.
            EXPECT_EQ(rows.Rows[i].value(3), "0");
        }
    // The collations of a column's character set
    int current = -2;
    const TIBDropDownRows collations = page->DropDownRows(4, colCollation, &current);  // NOTE D_PLAIN
    EXPECT_FALSE(collations.Rows.empty());
    page->AttachObject(nullptr);
}

// Runs every test of the fixture once for each entry of kEngines, with EngineName supplying the
// suffix that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Engines, FBPagesServer, kEngines, EngineName);

}  // namespace
