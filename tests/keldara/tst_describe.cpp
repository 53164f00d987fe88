// The Describe Companion over the fake object module's schema: its object types, the rows of a
// table and of a routine, sorting remembered at once, the description saved with the shown
// session's navigator's transaction and announced through ModifySchemaObject, "No active
// connection.", an object removed, rows dragged into an editor, and a schema that frees its lists
// and then itself leaving the pane empty and unregistered.
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>

#include "FakeModule.h"
#include "PaneFixture.h"
#include "fDescribeFrame.h"
#include "uEditorDragDrop.h"
#include "uEditorDropTexts.h"
#include "uKLR_InterfaceList.h"
#include "uSyntaxEditor.h"

namespace {

using namespace panetest;

// A column with a description
class DescribedColumn : public fake::TFakeColumn, public virtual IKLR_Describable {
public:
    KLR_DECLARE_NEW_INSTANCE(DescribedColumn)
    QString GetDescription() override { return Description; }
    void SetDescription(const QString& v) override { Description = v; }
    // The name goes into the text, so REMARK gives "where name = 'REMARK'", while the description
    // stays the parameter :klr_idesc. Quotes or accented letters in a description therefore never
    // become part of the statement.
    QString GetDescriptionSQL(TMetadataExtractOptions) override {
        return QStringLiteral("update columns set description = :klr_idesc where name = '%1'").arg(GetName());
    }
    QString Description;
};

// Switches on object descriptions and leaves the answer for other features to the base class.
class DescribingOptions : public fake::TFakeOptions {
public:
    bool SupportsGeneralFeature(TKLR_Feature f) override {
        return f == feObjectDescriptions || fake::TFakeOptions::SupportsGeneralFeature(f);
    }
};

// The fake module's schema, with descriptions, recording what is announced as modified
class DescribedSchema : public fake::TFakeSchema {
public:
    // The options are a member of the schema and point back to it, so both live equally long and a
    // caller of GetSchemaOptions must not free what it gets.
    DescribedSchema() { m_options.Schema = this; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return &m_options; }
    // Keeps the name and not the pointer, so the record can still be compared after the object is
    // gone.
    void ModifySchemaObject(IKLR_SchemaObject* changed) override { Modified << changed->GetName(); }
    QStringList Modified;

private:
    DescribingOptions m_options;
};

// A navigator that hands out a transaction set from outside. It does not own it: the fixture keeps
// each one in transactions and deletes it in TearDown.
class TxNavigator : public FakeNavigator {
    Q_OBJECT
public:
    using FakeNavigator::FakeNavigator;
    TKLR_Transaction* Transaction = nullptr;
    TKLR_Transaction* GetTransaction() override { return Transaction; }
};

// Fixture that owns the schemas, schema lists and transactions behind its navigators. The pane is
// made at the first call of Pane(), so a test can set up its navigators before the pane looks at
// them.
class Describe : public PaneTest {
protected:
    // The pane goes first because it listens to the lists and schemas; the lists and transactions
    // follow once the base class has torn down, and the schemas go last. A test that has already
    // deleted the pane leaves a null pointer here, and deleting null does nothing.
    void TearDown() override {
        delete pane.data();
        PaneTest::TearDown();
        for (TKLR_InterfaceList* l : lists) delete l;
        for (TKLR_Transaction* t : transactions) delete t;
        for (fake::TFakeSchema* s : schemas) FreeObject(s);
    }
    DescribedSchema* NewSchema(TKLR_Connection* connection) {
        auto* schema = new DescribedSchema;
        // Numbered by the schemas made so far, giving S0 and then S1, so two schemas in one test
        // never share a name.
        schema->SetName(QStringLiteral("S%1").arg(schemas.size()));
        schema->SetConnection(connection);
        // CUSTOMERS gets its columns in the order ZIP, ID, NAME, which differs from the
        // alphabetical order. Without that difference the sorting test could not tell sorted rows
        // from unsorted ones.
        schema->Catalog.tables = {
            {QStringLiteral("CUSTOMERS"), false, {QStringLiteral("ZIP")},
             {{QStringLiteral("ID"), dtInt32, true}, {QStringLiteral("NAME"), dtInt32, false, {}, {}, {}, QStringLiteral("'unknown'")}}},
            {QStringLiteral("ORDERS"), false, {QStringLiteral("ORDER_ID")}},
        };
        schema->Catalog.procedures = {{QStringLiteral("NOTHING_IN"), QString()}};
        schemas.push_back(schema);
        return schema;
    }
    // A navigator on a fresh session whose one schema is `schema`
    TxNavigator* NavigatorOn(Session& s, DescribedSchema* schema, const QString& name) {
        auto* n = new TxNavigator(m, name);
        n->setWindowTitle(name);
        n->Connection = s.conn;
        n->Options = schema->GetSchemaOptions();
        n->DefaultSchema = schema;
        // Each navigator gets a list of its own with one schema. The navigator only points to it,
        // and the fixture deletes it after the windows are gone.
        auto* list = new TKLR_InterfaceList(otSchema);
        list->Add(schema);
        lists.push_back(list);
        n->Schemas = list;
        n->Transaction = KLR_GetTransaction(s.conn, true);
        transactions.push_back(n->Transaction);
        m->AddMDIChild(n);
        // The navigator registered last becomes the active one. The description test relies on
        // this to move the active session away from the one that the pane shows.
        m->AddActiveSession(n, name);
        return n;
    }
    // The QPointer turns null when the pane is destroyed, so a call after that makes a new pane.
    // Code that checks for the pane's end must look at the member and not call this.
    TfrmDescribeFrame* Pane() {
        if (!pane) pane = TfrmDescribeFrame::DescribeFrame();
        return pane;
    }
    // Returns name, type, nullability and default of one row, or an empty list when there is no
    // such row, so that a comparison fails instead of reaching through null.
    QStringList Row(int i) {
        QTreeWidgetItem* item = Pane()->lvColumns->topLevelItem(i);
        if (!item) return {};
        return {item->text(0), item->text(1), item->text(2), item->text(3)};
    }
    QStringList Names() {
        QStringList names;
        for (int i = 0; i < Pane()->lvColumns->topLevelItemCount(); ++i) names << Pane()->lvColumns->topLevelItem(i)->text(0);
        return names;
    }
    void SelectObject(const QString& text) { Pane()->cbObject->setCurrentIndex(Pane()->cbObject->findText(text)); }
    std::vector<fake::TFakeSchema*> schemas;
    std::vector<TKLR_InterfaceList*> lists;
    std::vector<TKLR_Transaction*> transactions;
    QPointer<TfrmDescribeFrame> pane;
};

TEST_F(Describe, ATablesColumnsShowTypeNullabilityAndDefaultAndSortingIsRememberedAtOnce) {
    Main();
    Session& s = NewSession();
    NavigatorOn(s, NewSchema(s.conn), QStringLiteral("nav"));
    Pane()->FillObjectTypes();
    EXPECT_EQ(Pane()->GetTitle(), QStringLiteral("Describe Companion"));
    ASSERT_EQ(Pane()->cbObjectType->count(), 4);  // tables, views, procedures, functions
    EXPECT_EQ(Pane()->cbObjectType->itemData(0).toInt(), int(otTable));
    // Filling the types has already chosen the first type and its first object; the test selects
    // nothing itself.
    EXPECT_EQ(Pane()->cbObject->currentText(), QStringLiteral("CUSTOMERS"));
    // Sorted (DescribeSorted is on by default)
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("ZIP")}));
    // The flag after the type in the catalog is true for ID, which shows as "N", and false for
    // NAME, which shows as "Y". A column without a default leaves the last cell empty.
    EXPECT_EQ(Row(0), (QStringList{QStringLiteral("ID"), QStringLiteral("INTEGER"), QStringLiteral("N"), QString()}));
    EXPECT_EQ(Row(1), (QStringList{QStringLiteral("NAME"), QStringLiteral("INTEGER"), QStringLiteral("Y"), QStringLiteral("'unknown'")}));
    // Off: the table's order, written to the store at once
    Pane()->SetSorted(false);
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("ZIP"), QStringLiteral("ID"), QStringLiteral("NAME")}));
    EXPECT_EQ(RegistryString(QStringLiteral("Tools"), QStringLiteral("DescribeSorted")), QStringLiteral("0"));
    EXPECT_FALSE(Pane()->miSortAlphabetically->isChecked());
    // A refresh keeps the focused row
    Pane()->lvColumns->setCurrentItem(Pane()->lvColumns->topLevelItem(2));
    // The focused row is NAME at index 2 in the table's order. Sorted, NAME moves to index 1 and
    // index 2 becomes ZIP, so the focus has to follow the column and not the position.
    Pane()->SetSorted(true);
    ASSERT_NE(Pane()->lvColumns->currentItem(), nullptr);
    EXPECT_EQ(Pane()->lvColumns->currentItem()->text(0), QStringLiteral("NAME"));
    // A procedure without parameters shows no rows
    Pane()->cbObjectType->setCurrentIndex(Pane()->cbObjectType->findData(int(otStoredProcedure)));
    EXPECT_EQ(Pane()->cbObject->currentText(), QStringLiteral("NOTHING_IN"));
    EXPECT_EQ(Pane()->lvColumns->topLevelItemCount(), 0);
}

TEST_F(Describe, TheDescriptionIsSavedWithTheShownSessionsTransactionAndAnnouncedForItsTable) {
    Main();
    Session& a = NewSession();
    Session& b = NewSession();
    DescribedSchema* schema = NewSchema(a.conn);
    TxNavigator* shown = NavigatorOn(a, schema, QStringLiteral("shown"));
    auto* table = dynamic_cast<IKLR_Relation*>(schema->GetTables()->ByName(QStringLiteral("CUSTOMERS"), QString(), false));
    ASSERT_NE(table, nullptr);
    // The description needs a column that implements IKLR_Describable, so one is built by hand. It
    // must be in the table before the pane is filled, or it would have no row.
    auto* column = new DescribedColumn;
    column->SetName(QStringLiteral("REMARK"));
    column->SetRelation(table);
    column->Description = QStringLiteral("old");
    column->Loaded();
    table->AddColumn(column);
    Pane()->FillObjectTypes();
    // Another session becomes the active one
    NavigatorOn(b, NewSchema(b.conn), QStringLiteral("active"));
    // The point of the setup: the pane still shows the first session while another is active, so
    // saving through the active navigator would use the wrong transaction.
    ASSERT_NE(m->GetActiveNavigator(), shown);
    int changes = 0;
    // Counts the status changes of the shown session's transaction alone, so work done on the
    // other session's transaction would leave the count at zero.
    shown->Transaction->OnStatusChanged = [&](TKLR_Transaction*) { ++changes; };
    QTreeWidgetItem* row = Pane()->lvColumns->findItems(QStringLiteral("REMARK"), Qt::MatchExactly).value(0);
    ASSERT_NE(row, nullptr);
    Pane()->lvColumns->setCurrentItem(row);
    row->setSelected(true);
    EXPECT_FALSE(Pane()->pnlDescription->isHidden());
    EXPECT_EQ(Pane()->memDescription->toPlainText(), QStringLiteral("old"));
    Pane()->memDescription->setPlainText(QStringLiteral("nouvelle « description »"));
    Pane()->SaveDescription();
    EXPECT_EQ(column->Description, QStringLiteral("nouvelle « description »"));
    EXPECT_GE(changes, 2);  // started and committed on the shown session's transaction
    EXPECT_FALSE(shown->Transaction->GetInTransaction());
    // The table is announced and not the column REMARK, and exactly once.
    EXPECT_EQ(schema->Modified, QStringList{QStringLiteral("CUSTOMERS")});
}

TEST_F(Describe, WithoutAnActiveNavigatorThePaneSaysSoAndEmptiesItsLists) {
    Main();
    Session& s = NewSession();
    TxNavigator* n = NavigatorOn(s, NewSchema(s.conn), QStringLiteral("nav"));
    Pane()->FillObjectTypes();
    ASSERT_EQ(Pane()->cbObject->count(), 2);
    m->RemoveActiveSession(n);
    // Removing the session alone is not what is checked. The move from the first object to the
    // second is a real index change, so the combo signals it and the pane then finds that no
    // navigator is left.
    Pane()->cbObject->setCurrentIndex(1);
    EXPECT_FALSE(Pane()->lblMessage->isHidden());
    EXPECT_EQ(Pane()->lblMessage->text(), QStringLiteral("No active connection."));
    EXPECT_EQ(Pane()->cbObject->count(), 0);
    EXPECT_EQ(Pane()->cbSession->count(), 0);
    EXPECT_EQ(Pane()->ObjectCount(), 0);
}

TEST_F(Describe, AnObjectRemovedFromItsListLeavesTheComboAndTheRows) {
    Main();
    Session& s = NewSession();
    DescribedSchema* schema = NewSchema(s.conn);
    NavigatorOn(s, schema, QStringLiteral("nav"));
    Pane()->FillObjectTypes();
    ASSERT_EQ(Pane()->cbObject->currentText(), QStringLiteral("CUSTOMERS"));
    IKLR_BaseInterface* customers = schema->GetTables()->ByName(QStringLiteral("CUSTOMERS"), QString(), false);
    // Only the event is fired, while the table itself stays alive. The pane has to act on the
    // announcement, dropping the entry and the rows, and keep ORDERS as its one remaining object.
    schema->GetTables()->FireEvent(leItemRemoved, customers);
    EXPECT_EQ(Pane()->cbObject->findText(QStringLiteral("CUSTOMERS")), -1);
    EXPECT_EQ(Pane()->ShownObject(), nullptr);
    EXPECT_EQ(Pane()->ObjectCount(), 1);
}

TEST_F(Describe, RowsDraggedIntoAnEditorInsertTheirJoinedCaptions) {
    Main();
    Session& s = NewSession();
    NavigatorOn(s, NewSchema(s.conn), QStringLiteral("nav"));
    Pane()->FillObjectTypes();
    Pane()->lvColumns->topLevelItem(0)->setSelected(true);
    // The rows are ID, NAME, ZIP, so 0 and 2 leave out the one between them: the captions must
    // follow the selection and not a range.
    Pane()->lvColumns->topLevelItem(2)->setSelected(true);
    EXPECT_EQ(Pane()->SelectedCaptions(), (QStringList{QStringLiteral("ID"), QStringLiteral("ZIP")}));
    // beside the captions, the rows' columns for the grids that take columns
    const std::vector<IKLR_BaseInterface*> objects = Pane()->SelectedObjects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->GetName(), QStringLiteral("ID"));
    EXPECT_EQ(objects[1]->GetName(), QStringLiteral("ZIP"));
    EXPECT_EQ(objects[1]->GetObjectType(), otColumn);
    // The payload is filled by hand and given straight to the drop handler, so no mouse drag has
    // to be simulated.
    TEditorDragMimeData payload;
    payload.SourceTag = KLR_DRAGSOURCE_OBJECTLIST;
    payload.Captions = Pane()->SelectedCaptions();
    TSyntaxMemo memo;
    memo.setText(QStringLiteral("select  from t"));
    // Column 7 lies between the two blanks: "select" takes 0 to 5 and the blanks are at 6 and 7.
    memo.setCursorPosition(0, 7);
    const long pos = memo.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    // Scintilla takes the position as the second argument of this message and ignores the first,
    // hence the zero.
    const int x = int(memo.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(memo.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos));
    // A little right of and below the corner of the character cell, so that the point falls inside
    // the cell and maps back to the same position.
    EDITORDRAGDROP_HandleEditDragDrop(&memo, &payload, x + 1, y + 2);
    QString text = memo.text();
    // Line ends and runs of blanks become one blank, so the comparison checks the words and the
    // comma and not the spacing around the inserted text.
    text.remove(QLatin1Char('\r')).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    EXPECT_EQ(text, QStringLiteral("select ID, ZIP from t"));
}

TEST_F(Describe, ASchemaFreeingItsListsThenItselfLeavesThePaneEmptyAndUnregistered) {
    Main();
    Session& s = NewSession();
    DescribedSchema* schema = NewSchema(s.conn);
    NavigatorOn(s, schema, QStringLiteral("nav"));
    Pane()->FillObjectTypes();
    ASSERT_EQ(Pane()->ObjectCount(), 2);
    ASSERT_GT(Pane()->lvColumns->topLevelItemCount(), 0);
    // Of the two tables' list and the schema that owns it, each is listened to once. These counts
    // must fall back to zero as the list and the schema go.
    EXPECT_EQ(Pane()->ListenedListCount(), 1);
    EXPECT_EQ(Pane()->ListenedSchemaCount(), 1);
    // The lists go: nothing of theirs stays
    schema->Clear();
    EXPECT_EQ(Pane()->ObjectCount(), 0);
    EXPECT_EQ(Pane()->ListenedListCount(), 0);
    EXPECT_EQ(Pane()->lvColumns->topLevelItemCount(), 0);
    EXPECT_EQ(Pane()->ShownObject(), nullptr);
    // A list made in place of the old one is read again
    TKLR_InterfaceList* tables = schema->GetTables();
    EXPECT_EQ(Pane()->ListenedListCount(), 1);
    // The new list is listened to at once, but the combo is filled later from the event loop, so
    // the test waits up to two seconds for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pane()->ObjectCount() == tables->Count(); }, 2000));
    EXPECT_EQ(Pane()->cbObject->currentText(), QStringLiteral("CUSTOMERS"));
    // Then the schema itself
    schemas.erase(std::find(schemas.begin(), schemas.end(), schema));
    FreeObject(schema);
    EXPECT_EQ(Pane()->ObjectCount(), 0);
    EXPECT_EQ(Pane()->ListenedListCount(), 0);
    EXPECT_EQ(Pane()->ListenedSchemaCount(), 0);
    EXPECT_EQ(Pane()->cbSession->count(), 0);
    EXPECT_EQ(Pane()->cbObject->count(), 0);
    // Its destruction touches nothing that went
    delete pane.data();
    // Asks the pointer itself, since Pane() would make a new pane here.
    EXPECT_TRUE(pane.isNull());
}

}  // namespace

#include "tst_describe.moc"
