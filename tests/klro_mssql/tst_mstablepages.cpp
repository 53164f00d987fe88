// The SQL Server table editor's pages offscreen with the scripted prompter, on tables of a
// schema over replayed servers of 6.5, 7.0, 2000 and 2005: the column page (the cell rules, the
// columns shown per version, the drop-downs, the writes and their questions, the commands and
// their refusals, columns dragged in, the alter scripts an edit makes), the options page (what
// it lists and selects, nothing written while it shows a table) and the identity dialog.
#include <gtest/gtest.h>

#include <memory>

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtGui/QStandardItemModel>

#include "MSColumnsSupport.h"
#include "MSListBench.h"
#include "MSTablePagesSupport.h"
#include "WidgetFixture.h"
#include "fMSQLEditorTableFrame.h"
#include "fMSQLEditorTableOptionsFrame.h"
#include "fMSQLIdentity.h"
#include "uColumnGrid.h"
#include "uInt64Edit.h"
#include "uKLR_DBSession.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uMSQLGUIFactory.h"
#include "uMSQLTableColumnModel.h"
#include "uMSSQLColumn.h"
#include "uMSSQLTable.h"

using namespace MSTableGrid;

namespace {

// Lets unique_ptr release a table through FreeObject, for new tables and edited copies alike.
struct FreeTable {
    void operator()(TMSSQLTable* t) const { FreeObject(t); }
};
using TablePtr = std::unique_ptr<TMSSQLTable, FreeTable>;

// The server of a version with the relation lists, keys, columns, user types, collations and
// principals of the fixtures, a schema (named dbo on 2005) and its session
struct TPageServer {
    msrel::TListBench bench;
    mstab::TPageSession session;
    mscols::TListedObject<klrstub::Stub_IKLR_Default> zeroDefault;
    mscols::TListedObject<klrstub::Stub_IKLR_XMLSchemaCollection> orders;
    explicit TPageServer(const char* version)
        : bench(version, std::string(version) == "ms2005.replay" ? "dbo" : nullptr) {
        // These replies are added to those the bench has loaded, and have to be there before a
        // page asks for collations, owners or filegroups.
        for (const char* f : {"collations.replay", "principals.replay", "tablepages.replay"})
            bench.server.replay->Load(QStringLiteral("klro_mssql/fixtures/") + QLatin1String(f));
        session.Schema = bench.schema.get();
        zeroDefault.Name = QStringLiteral("dfZero");
        orders.Name = QStringLiteral("OrderSchemas");
        orders.ID = 65536;
        // The default object and the XML collection reach the page by way of the session; the
        // drop-downs list them as dbo.dfZero and dbo.OrderSchemas.
        session.Defaults = {static_cast<IKLR_Default*>(&zeroDefault)};
        session.Collections = {static_cast<IKLR_XMLSchemaCollection*>(&orders)};
        bench.schema->SetSession(&session);
        bench.server.replay->ClearLog();
    }
    // The session is destroyed before the bench that holds the schema. This body runs before any
    // member goes, so the schema never keeps the address of a session that no longer exists.
    ~TPageServer() { bench.schema->SetSession(nullptr); }
    TMSSQLSchema* Schema() const { return bench.schema.get(); }
    TablePtr NewTable(const QString& name) {
        TablePtr t(dynamic_cast<TMSSQLTable*>(Schema()->GetSchemaObjectFactory()->CreateSchemaObject(otTable)->GetImplementor()));
        // After New the table counts as not yet stored, and the pages depend on that: its columns
        // can be moved and its owner, filegroup and key name can be edited.
        t->New();
        t->SetName(name);
        t->SetOwnerName(QStringLiteral("dbo"));
        return t;
    }
    // An edited copy of a stored table, as the editor window edits it
    TablePtr CopyOf(int64_t id) {
        // The stored table remains in the schema's list and only the copy is edited. Null means
        // that the id is not listed. The same id stands for different tables by version:
        // 1977058079 has the columns ID, Name, Total and Guid on 2000, but ID, Note and Code on
        // 7.0.
        TMSSQLTable* stored = msrel::TableOf(Schema()->GetTables(), id);
        return TablePtr(stored ? dynamic_cast<TMSSQLTable*>(stored->Copy()->GetImplementor()) : nullptr);
    }
};

// The index is the position in the table's column list, which is also the page's row, so the
// number returned by AddColumn serves for both. It must be a valid position.
TMSSQLColumn* Col(IKLR_Table* t, int i) { return dynamic_cast<TMSSQLColumn*>(t->GetColumns()->Get(i)->GetImplementor()); }

QStringList ColumnNames(IKLR_Table* t) {
    QStringList out;
    for (int i = 0; i < t->GetColumns()->Count(); ++i) out << t->GetColumns()->Get(i)->GetName();
    return out;
}

class MSSQLTablePages : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Declared after the base has been set up and before any page is made, so every page of
        // these tests starts from the same values.
        settings->Declare({SettingKey("TableEditor", 0, 3000), SettingValue("TableEditorColorGrid1", 3000, 3002, "$00FFFFFF"),
                           SettingValue("TableEditorColorGrid2", 3000, 3003, "$00E0FFFF"),
                           SettingValue("TableEditorColorGrid3", 3000, 3004, "clNavy"),
                           SettingValue("TableEditorShowColumnDescription", 3000, 3005, "1"),
                           SettingValue("AutomaticPKNaming", 3000, 3006, "0")});
    }
    std::unique_ptr<TfrmMSQLEditorTableFrame> Page(IKLR_Schema* schema, IKLR_Table* table) {
        std::unique_ptr<TfrmMSQLEditorTableFrame> page(KLR_CreateForm<TfrmMSQLEditorTableFrame>(nullptr, schema));
        // The table is attached first because the two calls after it fill and enable the controls
        // from it. The page does not own the table, so the table has to outlive the page; the
        // tests declare it earlier for that reason.
        page->AttachObject(table);
        page->ObjectToGUI();
        page->EnableGUI();
        return page;
    }
    // A cell written as the grid writes it: text, or the tick of a check box
    static bool Write(TfrmMSQLEditorTableFrame* page, int row, int column, const QVariant& value) {
        // The col constants count grid columns and lie one above the model's own, hence the column
        // - 1. Check columns take a check state under their own role and the others take text. The
        // result is that of setData, false when the write is refused.
        TMSQLTableColumnModel* m = page->Model();
        const bool check = m->IsCheckColumn(column);
        return m->setData(m->index(row, column - 1), check ? QVariant(value.toBool() ? Qt::Checked : Qt::Unchecked) : value,
                          check ? Qt::CheckStateRole : Qt::EditRole);
    }
    // A new column added through the page, named and typed
    static int AddColumn(TfrmMSQLEditorTableFrame* page, const char* name, const char* type) {
        page->AddColumn();
        // The new column is taken to be the last row. The name is written before the type, and the
        // results of both writes are dropped, so a test that depends on them has to look at the
        // column itself.
        const int row = page->Model()->rowCount() - 1;
        Write(page, row, colName, QString::fromUtf8(name));
        Write(page, row, colType, QString::fromLatin1(type));
        return row;
    }
};

// ---------------------------------------------------------------------------------------------
// The cell rules

// The cells (grid columns 3 to 13) that can be edited, by the facts of a row
TEST(MSSQLTableGridRules, EditableCellsByTypeStateAndTable) {
    // Builds eleven characters, one for each grid column from name to computed by: a letter where
    // the cell can be edited and a point where it can't. In ab..efgh..k, length, scale, collation
    // and XML collection are closed.
    const auto cells = [](const TMSColumnFacts& f) {
        QString out;
        for (int c = colName; c <= colComputedBy; ++c) out += MSCellCanEdit(f, c) ? QChar(u'a' + c - colName) : QChar(u'.');
        return out;
    };
    // a name, b type, c length, d scale, e not null, f key, g identity, h default, i collation,
    // j xml collection, k computed by. The row's state by letters: T the table is stored, C the
    // column is, K the table has a key, I a stored column is an identity column, P the column is
    // of the key, N it is NOT NULL, X computed, U of a user type, D a NOT NULL one, S a system table
    const auto facts = [](TKLR_Datatype type, const char* state) {
        const QString s = QString::fromLatin1(state);
        TMSColumnFacts f;
        f.Datatype = type;
        // An empty state means a new column of a built-in type in a new table without a key. T, C
        // and U each turn a fact off, while the other letters turn one on.
        f.TableNew = !s.contains(u'T');
        f.ColumnNew = !s.contains(u'C');
        f.TableHasPrimaryKey = s.contains(u'K');
        f.StoredIdentity = s.contains(u'I');
        f.InPrimaryKey = s.contains(u'P');
        f.NotNull = s.contains(u'N');
        f.Computed = s.contains(u'X');
        f.RawType = !s.contains(u'U');
        f.DomainNotNull = s.contains(u'D');
        f.SystemTable = s.contains(u'S');
        return f;
    };
    // The rows build on each other. A stored varchar without a key gives abc.e......: type, length
    // and NOT NULL stay open. Adding N opens the key cell, since a key needs NOT NULL columns, and
    // adding K closes it again because the table already has its key.
    const struct {
        const char* what;
        TKLR_Datatype type;
        const char* state;
        const char* cells;
    } cases[] = {
        {"new int", dtInt32, "", "ab..efgh..k"},
        {"new decimal: length, scale, identity", dtDecimal, "", "abcdefgh..k"},
        {"new varchar: length and collation, no identity", dtVarChar, "", "abc.ef.hi.k"},
        {"new xml: the collection", dtXML, "", "ab..ef.h.jk"},
        {"new bit: no key", dtBit, "", "ab..e..h..k"},
        {"tinyint takes identity", dtWord8, "", "ab..efgh..k"},
        {"a one-byte int does not", dtInt8, "", "ab..ef.h..k"},
        {"a key column keeps NOT NULL", dtInt32, "P", "ab...fgh..k"},
        {"a stored identity column beside it", dtInt32, "TI", "ab..ef.h..k"},
        {"stored varchar of a stored table without key", dtVarChar, "TC", "abc.e......"},
        {"stored NOT NULL column may join the key", dtVarChar, "TCN", "abc.ef....."},
        {"not once the table has a key", dtVarChar, "TCNK", "abc.e......"},
        {"new computed column: name and expression", dtInt32, "X", "a.........k"},
        {"stored computed column: its expression is fixed", dtInt32, "TCX", "a.........."},
        {"a user type: no length, no expression", dtVarChar, "U", "ab..ef.hi.."},
        {"a NOT NULL user type", dtVarChar, "UD", "ab...f.hi.."},
        {"system table", dtVarChar, "TCS", "..........."},
    };
    for (const auto& c : cases) EXPECT_EQ(cells(facts(c.type, c.state)), QLatin1String(c.cells)) << c.what;
}

// ---------------------------------------------------------------------------------------------
// The column page

TEST_F(MSSQLTablePages, ColumnsAndPanelShownByVersion) {
    // Columns that a version does not know are hidden and not just disabled. Computed columns
    // appear from 7.0 on, collations and descriptions from 2000, and XML collections on 2005
    // alone.
    const struct {
        const char* version;
        bool collation, xml, computed, descriptions;
    } cases[] = {{"ms65.replay", false, false, false, false},
                 {"ms70.replay", false, false, true, false},
                 {"ms2000.replay", true, false, true, true},
                 {"ms2005.replay", true, true, true, true}};
    for (const auto& c : cases) {
        TPageServer server(c.version);
        auto table = server.NewTable(QStringLiteral("T"));
        auto page = Page(server.Schema(), table.get());
        TFrozenColumnGrid* grid = page->Grid();
        EXPECT_EQ(grid->ColumnShown(colCollation), c.collation) << c.version;
        EXPECT_EQ(grid->ColumnShown(colXMLSchemaCollection), c.xml) << c.version;
        EXPECT_EQ(grid->ColumnShown(colComputedBy), c.computed) << c.version;
        EXPECT_EQ(page->aToggleDescription->isEnabled(), c.descriptions) << c.version;
        // The page itself is never shown here, and isVisible would be false for everything in it.
        // isVisibleTo asks whether the panel would appear if the page did.
        EXPECT_EQ(page->pnlColumnDescription->isVisibleTo(page.get()), c.descriptions) << c.version;
        // no columns: no rows, the grid disabled until a column comes
        EXPECT_EQ(page->Model()->rowCount(), 0);
        EXPECT_TRUE(page->aColumnUp->isEnabled()) << "a new table's columns move";
        page->AddColumn();
        EXPECT_EQ(page->Model()->rowCount(), 1);
        EXPECT_TRUE(page->tsgFixed->isEnabled());
    }
}

// Editing the type cell of the frozen columns keeps them in place: the row numbers and names stay
// in sight, whatever the cell editor asks of its view
TEST_F(MSSQLTablePages, TheFrozenColumnsStayInPlaceWhileACellIsEdited) {
    TPageServer server("ms2000.replay");
    auto table = server.NewTable(QStringLiteral("T"));
    auto page = Page(server.Schema(), table.get());
    for (const char* name : {"A", "B", "C"}) AddColumn(page.get(), name, "int");
    // The scroll bar's value means something only after a layout, so the page gets a size, is
    // shown and handles its events before any cell is edited.
    page->resize(900, 300);
    page->show();
    QApplication::processEvents();
    for (int column : {colName, colType}) {
        const QModelIndex cell = page->Model()->index(2, column - 1);
        page->SetCurrentRow(2, column);
        page->tsgFixed->edit(cell);
        // The events are run while the editor is open, so any scrolling it asks of its view has
        // happened before the position is read.
        QApplication::processEvents();
        EXPECT_EQ(page->tsgFixed->horizontalScrollBar()->value(), 0) << column;
        // Closed before the next turn, so that the second column is tested with its own editor and
        // not with the first one still open.
        page->Grid()->EndEdit();
    }
}

// A new 2005 table made through the page: identity, collation, computed and XML columns, a
// name with a blank, one with "]" and one with an umlaut
TEST_F(MSSQLTablePages, NewTableScriptThroughThePage) {
    TPageServer server("ms2005.replay");
    auto table = server.NewTable(QStringLiteral("Order Details"));
    auto page = Page(server.Schema(), table.get());
    const int id = AddColumn(page.get(), "ID", "int");
    Write(page.get(), id, colPrimaryKey, true);
    Write(page.get(), id, colIdentity, true);
    const int name = AddColumn(page.get(), "a]b", "nvarchar");
    // Length and collation are open only for types that have them, as the rule table shows for
    // varchar and int, so they are written after the type that AddColumn has set.
    Write(page.get(), name, colLength, QStringLiteral("40"));
    Write(page.get(), name, colCollation, QStringLiteral("SQL_Latin1_General_CP1_CI_AS"));
    Write(page.get(), name, colNotNull, true);
    const int city = AddColumn(page.get(), "Zürich", "varchar");
    Write(page.get(), city, colLength, QStringLiteral("20"));
    Write(page.get(), city, colDefault, QStringLiteral("'Bern'"));
    const int doc = AddColumn(page.get(), "Doc", "xml");
    Write(page.get(), doc, colXMLSchemaCollection, QStringLiteral("dbo.OrderSchemas"));
    // Added without the helper because no type is to be written: once a new column is computed,
    // only its name and its expression remain editable.
    page->AddColumn();
    const int twice = page->Model()->rowCount() - 1;
    Write(page.get(), twice, colName, QStringLiteral("Twice"));
    Write(page.get(), twice, colComputedBy, QStringLiteral("(ID * 2)"));
    // Comes before the prompter is counted, so a question raised on saving would be noticed as
    // well as one raised by the writes.
    page->BeforeSave();
    EXPECT_EQ(prompter.Count(), 0) << "a new column asks nothing";
    mscols::ExpectScript(table->ExtractDDL(TMetadataExtractOptions{}), "tablepage_new_2005.sql");
}

// The writes: one identity column, the separator never written, a type drop-down's user type,
// the NULL-fill question of a stored column
TEST_F(MSSQLTablePages, WritesAndTheirQuestions) {
    TPageServer server("ms2000.replay");
    auto table = server.NewTable(QStringLiteral("T"));
    auto page = Page(server.Schema(), table.get());
    const int a = AddColumn(page.get(), "A", "int");
    const int b = AddColumn(page.get(), "B", "bigint");
    Write(page.get(), a, colIdentity, true);
    // The second tick is not refused: it takes the identity from A and gives it to B, which also
    // becomes NOT NULL.
    Write(page.get(), b, colIdentity, true);
    EXPECT_FALSE(Col(table.get(), a)->GetIsIdentity()) << "one identity column per table";
    EXPECT_TRUE(Col(table.get(), b)->GetIsIdentity());
    EXPECT_TRUE(Col(table.get(), b)->GetNotNULL()) << "identity makes a new column NOT NULL";
    // The separator is a row of the drop-down lists and can be picked like any other. Writing it
    // has to return false and leave the type at int and the default empty.
    EXPECT_FALSE(Write(page.get(), a, colType, MSTypeSeparator));
    EXPECT_FALSE(Write(page.get(), a, colDefault, MSTypeSeparator));
    EXPECT_EQ(Col(table.get(), a)->GetDatatype(), dtInt32);
    EXPECT_TRUE(Col(table.get(), a)->GetDefault().isEmpty());
    // Choosing a user type stores its name beside the base type. Zip is a VarChar(10) NOT NULL
    // type, so the column's length and NOT NULL are settled by it and both cells close.
    Write(page.get(), a, colType, QStringLiteral("Zip"));
    EXPECT_EQ(Col(table.get(), a)->GetDomainName(), QStringLiteral("Zip"));
    EXPECT_EQ(page->Model()->CellText(a, colType), QStringLiteral("Zip"));
    EXPECT_FALSE(page->Model()->CellEditable(a, colNotNull)) << "a NOT NULL user type";
    EXPECT_FALSE(page->Model()->CellEditable(a, colLength));

    // a stored nullable column made NOT NULL: Yes and a value, then No
    auto stored = server.CopyOf(1977058079);
    ASSERT_NE(stored, nullptr);
    auto storedPage = Page(server.Schema(), stored.get());
    // the description panel follows the current row
    storedPage->SetCurrentRow(1);
    EXPECT_EQ(storedPage->memFieldDescription->toPlainText(), QStringLiteral("The customer's name"));
    storedPage->SetCurrentRow(0);
    EXPECT_EQ(storedPage->memFieldDescription->toPlainText(), QString());
    // Changing the current row fills the memo from code. If that were taken for typing, the text
    // would be written back and the table would no longer be clean.
    EXPECT_TRUE(stored->IsClean()) << "showing descriptions writes none";
    // Row 1 is the column Name in this table, as the next line makes certain; it is nullable, and
    // that is what brings up the question.
    const int note = 1;
    ASSERT_EQ(ColumnNames(stored.get()), (QStringList{"ID", "Name", "Total", "Guid"}));
    // Answers are queued ahead in the order of the questions: Yes to the offer of a fill value,
    // then OK with the text none as that value.
    prompter.Push(mrYes);
    prompter.Push(mrOk, QStringLiteral("none"));
    Write(storedPage.get(), note, colNotNull, true);
    ASSERT_EQ(prompter.Count(), 2);
    EXPECT_EQ(prompter.Requests()[0].text,
              QStringLiteral("Do you wish to enter value to update the rows \r\nthat have a NULL value for this column?"));
    EXPECT_EQ(prompter.Requests()[0].buttons, mbYes | mbNo | mbCancel);
    EXPECT_EQ(prompter.Requests()[1].title, QStringLiteral("Table Editor"));
    EXPECT_EQ(prompter.Requests()[1].text, QStringLiteral("Enter value: "));
    EXPECT_EQ(Col(stored.get(), note)->GetNotNullValue(), QStringLiteral("none"));
    mscols::ExpectScript(stored->ExtractDDL(TMetadataExtractOptions{meoModified}), "tablepage_notnull_fill.sql");
    Write(storedPage.get(), note, colNotNull, false);
    prompter.Clear();
    prompter.Push(mrNo);
    // A fresh copy, so the fill value given to the first one plays no part in the script compared
    // below.
    auto other = server.CopyOf(1977058079);
    auto otherPage = Page(server.Schema(), other.get());
    Write(otherPage.get(), note, colNotNull, true);
    EXPECT_EQ(prompter.Count(), 1) << "No asks no value";
    EXPECT_TRUE(Col(other.get(), note)->GetNotNULL()) << "No still sets NOT NULL";
    mscols::ExpectScript(other->ExtractDDL(TMetadataExtractOptions{meoModified}), "tablepage_notnull_plain.sql");
}

// The drop-downs' rows: the types with the user types under their headings, the defaults with
// the default objects, the collations, the XML schema collections after an empty row
TEST_F(MSSQLTablePages, DropDownRows) {
    TPageServer server("ms2000.replay");
    auto table = server.NewTable(QStringLiteral("T"));
    auto page = Page(server.Schema(), table.get());
    AddColumn(page.get(), "A", "varchar");
    TDropDownRows types = page->DropDownRows(0, colType, nullptr);
    EXPECT_EQ(types.Headings, (QStringList{"(User Defined) Datatype", "Base Type", "Not NULL", "Default"}));
    // Index 2 is the heading "Not NULL". It is shown as a check box, which is why the rows carry 0
    // or 1 there.
    EXPECT_EQ(types.CheckColumns, std::vector<int>{2});
    ASSERT_GE(types.Rows.size(), 3u);
    // Found by its text, so the number of built-in types before it is left open. What follows is
    // fixed: two user types and then the end, which is separator + 3.
    const auto separator = std::find_if(types.Rows.begin(), types.Rows.end(), [](const QStringList& r) { return r[0] == MSTypeSeparator; });
    ASSERT_NE(separator, types.Rows.end());
    EXPECT_EQ(QStringList(separator[1]), (QStringList{"Code", "NVarChar(10)", "0", ""}));
    EXPECT_EQ(QStringList(separator[2]), (QStringList{"Zip", "VarChar(10)", "1", "dbo.dfZip"}));
    EXPECT_EQ(separator + 3, types.Rows.end());
    TDropDownRows defaults = page->DropDownRows(0, colDefault, nullptr);
    ASSERT_GE(defaults.Rows.size(), 2u);
    // Counted from the end for the same reason: the last row is the default object and the one
    // before it the separator, whatever stands above them.
    EXPECT_EQ(defaults.Rows[defaults.Rows.size() - 2][0], MSTypeSeparator);
    EXPECT_EQ(defaults.Rows.back(), (QStringList{"dbo.dfZero", ""}));
    TDropDownRows collations = page->DropDownRows(0, colCollation, nullptr);
    EXPECT_EQ(collations.Rows, (std::vector<QStringList>{{"Latin1_General_CI_AS"}, {"SQL_Latin1_General_CP1_CI_AS"}}));
    TDropDownRows xml = page->DropDownRows(0, colXMLSchemaCollection, nullptr);
    EXPECT_EQ(xml.Rows, (std::vector<QStringList>{{""}, {"dbo.OrderSchemas"}}));
}

// Delete, Duplicate, the moves and their refusals; the alter scripts of a stored table with a
// column added and one deleted
TEST_F(MSSQLTablePages, CommandsAndRefusals) {
    TPageServer server("ms70.replay");
    auto table = server.NewTable(QStringLiteral("T"));
    auto page = Page(server.Schema(), table.get());
    AddColumn(page.get(), "ID", "int");
    page->SetCurrentRow(0);
    page->DeleteColumn();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Last column can't be deleted.")) << "even a new one";
    // The key is set only now, so the refusal above was about the last column and the one further
    // down is about the key.
    Write(page.get(), 0, colPrimaryKey, true);
    AddColumn(page.get(), "Name", "varchar");
    page->SetCurrentRow(0);
    // The copy goes to the end under the name ID_COPY. It does not take over the key although ID
    // belongs to it, and it counts as new even if its source were stored.
    page->DuplicateColumn();
    EXPECT_EQ(ColumnNames(table.get()), (QStringList{"ID", "Name", "ID_COPY"}));
    EXPECT_FALSE(Col(table.get(), 2)->GetPrimaryKey());
    EXPECT_TRUE(Col(table.get(), 2)->IsNew());
    page->SetCurrentRow(0);
    prompter.Clear();
    page->DeleteColumn();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Can't delete Primary Key column - drop the Primary Key first."));
    // Swaps rows 0 and 1. The current row was 0 and becomes 1, so it stays on ID and does not fall
    // to the column that moved up.
    page->FieldDown(0);
    EXPECT_EQ(ColumnNames(table.get()), (QStringList{"Name", "ID", "ID_COPY"}));
    EXPECT_EQ(page->CurrentRow(), 1) << "the row moves with its column";
    // Neither call has anywhere to go: row 0 is the first and row 2 the last of three.
    page->FieldUp(0);
    page->FieldDown(2);
    EXPECT_EQ(ColumnNames(table.get()), (QStringList{"Name", "ID", "ID_COPY"})) << "no row beyond the ends";

    // a stored table: no moves; a stored column asks before it goes
    auto stored = server.CopyOf(1977058079);
    ASSERT_NE(stored, nullptr);
    auto storedPage = Page(server.Schema(), stored.get());
    EXPECT_FALSE(storedPage->aColumnUp->isEnabled());
    EXPECT_FALSE(storedPage->aColumnDown->isEnabled());
    // Called directly although its action is disabled: the method itself also refuses to reorder a
    // stored table's columns.
    storedPage->FieldDown(0);
    EXPECT_EQ(ColumnNames(stored.get()), (QStringList{"ID", "Note", "Code"}));
    storedPage->SetCurrentRow(1);
    prompter.Clear();
    // With No the column has to stay; only the second attempt, answered with Yes, removes it. The
    // script compared at the end therefore holds one dropped and one added column.
    prompter.Push(mrNo);
    storedPage->DeleteColumn();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Column \"Note\" isn't new! Are you sure you want to delete it?"));
    EXPECT_EQ(prompter.Requests()[0].buttons, mbYes | mbNo | mbCancel);
    EXPECT_EQ(ColumnNames(stored.get()), (QStringList{"ID", "Note", "Code"}));
    prompter.Push(mrYes);
    storedPage->DeleteColumn();
    AddColumn(storedPage.get(), "Order Date", "datetime");
    mscols::ExpectScript(stored->ExtractDDL(TMetadataExtractOptions{meoModified}), "tablepage_alter_70.sql");
}

// Columns dragged in: a table of the same database with its user type, of another database of
// the same server kind without it, of another server kind refused once per column
TEST_F(MSSQLTablePages, DroppedColumns) {
    TPageServer server("ms2000.replay");
    auto source = server.NewTable(QStringLiteral("S"));
    auto sourcePage = Page(server.Schema(), source.get());
    // The second Zip is the user type of that name, not a built-in one, which the assertion on the
    // domain name confirms before anything is dropped.
    const int zip = AddColumn(sourcePage.get(), "Zip", "Zip");
    const int name = AddColumn(sourcePage.get(), "Name", "nvarchar");
    Write(sourcePage.get(), name, colLength, QStringLiteral("30"));
    Write(sourcePage.get(), name, colCollation, QStringLiteral("Latin1_General_CI_AS"));
    ASSERT_EQ(Col(source.get(), zip)->GetDomainName(), QStringLiteral("Zip"));

    auto table = server.NewTable(QStringLiteral("T"));
    auto page = Page(server.Schema(), table.get());
    // The columns are copied into the target as new ones. Both pages have the same session, so the
    // user type can be kept by its name.
    page->DropObjects({source->GetColumns()->Get(0), source->GetColumns()->Get(1)});
    ASSERT_EQ(ColumnNames(table.get()), (QStringList{"Zip", "Name"}));
    EXPECT_EQ(Col(table.get(), 0)->GetDomainName(), QStringLiteral("Zip")) << "the same session";
    EXPECT_EQ(Col(table.get(), 1)->GetLength(), QStringLiteral("30"));
    EXPECT_EQ(Col(table.get(), 1)->GetCollation(), QStringLiteral("Latin1_General_CI_AS"));
    EXPECT_TRUE(Col(table.get(), 1)->IsNew());

    // another database of the server: its own session
    TPageServer other("ms2000.replay");
    auto otherTable = other.NewTable(QStringLiteral("U"));
    auto otherPage = Page(other.Schema(), otherTable.get());
    otherPage->CreateNewColumnFromColumn(Supports<IKLR_Column>(source->GetColumns()->Get(0)));
    ASSERT_EQ(ColumnNames(otherTable.get()), QStringList{"Zip"});
    EXPECT_TRUE(Col(otherTable.get(), 0)->GetDomainName().isEmpty()) << "no user type from another session";
    EXPECT_EQ(Col(otherTable.get(), 0)->GetDatatype(), dtVarChar);
    EXPECT_EQ(prompter.Count(), 0);

    // another server kind: one refusal per column, nothing added
    mscols::TNamedRelation foreign;
    TPageServer third("ms2000.replay");
    // Differs from a SQL Server schema only in the kind it reports, which is all the page needs to
    // refuse its columns.
    class TOtherKind : public TMSSQLSchema {
    public:
        TKLR_SchemaType GetSchemaType() override { return stInterBase; }
    };
    std::unique_ptr<TOtherKind, mstest::FreeSchema> ib(new TOtherKind);
    foreign.Schema = ib.get();
    TMSSQLColumn a, b;
    // A column reaches its schema through its relation, so attaching both columns to this one
    // makes them come from the other kind of server.
    a.SetRelation(&foreign);
    b.SetRelation(&foreign);
    page->DropObjects({&a, &b});
    EXPECT_EQ(prompter.Count(), 2);
    for (const auto& r : prompter.Requests()) EXPECT_EQ(r.text, QStringLiteral("The source is not of the same database type."));
    // The two columns are those of the first drop; the refused ones have added nothing.
    EXPECT_EQ(table->GetColumns()->Count(), 2);
    // The columns let go of the relation before any of these local objects is destroyed.
    a.SetRelation(nullptr);
    b.SetRelation(nullptr);
}

// The upper-case option is the page's own session's: a second navigator's database opened
// beside it changes nothing
TEST_F(MSSQLTablePages, UpperCaseNamesFromThePagesOwnSession) {
    TPageServer upper("ms2000.replay"), plain("ms2000.replay");
    // Set before the page is made, and on this session only; the second session keeps its
    // defaults.
    upper.session.Options.SetValue(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"), QStringLiteral("1"));
    auto t1 = upper.NewTable(QStringLiteral("A"));
    auto t2 = plain.NewTable(QStringLiteral("B"));
    auto p1 = Page(upper.Schema(), t1.get());
    auto p2 = Page(plain.Schema(), t2.get());
    // Asked when both pages exist. If the option were kept in one place for all pages, the second
    // page, made later without it, would have removed the mask from the first.
    EXPECT_EQ(p1->Delegate()->ColumnMask(colName), QStringLiteral("maskUpper"));
    EXPECT_EQ(p2->Delegate()->ColumnMask(colName), QString());
}

// ---------------------------------------------------------------------------------------------
// The identity dialog

TEST_F(MSSQLTablePages, IdentityDialog) {
    TPageServer server("ms2000.replay");
    auto table = server.NewTable(QStringLiteral("T"));
    auto page = Page(server.Schema(), table.get());
    const int a = AddColumn(page.get(), "A", "int");
    const int b = AddColumn(page.get(), "B", "int");
    // A starts with the identity, so the end of the test can show that accepting the dialog for B
    // takes it away from A.
    Write(page.get(), a, colIdentity, true);
    TMSSQLColumn* column = Col(table.get(), b);
    prompter.SetHandler([](const KPromptRequest& r) {
        auto* d = qobject_cast<TfrmMSQLIdentity*>(r.dialog);
        EXPECT_NE(d, nullptr);
        // EXPECT_NE does not stop the handler, so a dialog of another class has to be left here
        // before its fields are touched.
        if (!d) return KPromptAnswer{};
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Identity Properties"));
        EXPECT_EQ(d->edSeed->Value(), 1);
        // The greatest value an int column can hold, so the seed's field and the column are tried
        // at the upper limit of the type.
        d->edSeed->setText(QStringLiteral("2147483647"));
        d->edInc->setText(QStringLiteral("5"));
        d->cbNotForReplication->setChecked(true);
        KPromptAnswer cancel;
        cancel.result = mrCancel;
        return cancel;
    });
    // The handler changes every field and then cancels. Seed, identity and replication flag must
    // be as before, so the dialog may write to the column only after OK.
    EXPECT_FALSE(page->IdentityDetailsClick(b));
    EXPECT_FALSE(column->GetIsIdentity());
    EXPECT_EQ(column->GetIdentitySeed(), 1);
    EXPECT_FALSE(column->GetNotForReplication());
    // Makes the same changes but answers OK, so the answer alone accounts for the different
    // outcome.
    prompter.SetHandler([](const KPromptRequest& r) {
        auto* d = qobject_cast<TfrmMSQLIdentity*>(r.dialog);
        d->edSeed->setText(QStringLiteral("2147483647"));
        d->edInc->setText(QStringLiteral("5"));
        d->cbNotForReplication->setChecked(true);
        KPromptAnswer ok;
        ok.result = mrOk;
        return ok;
    });
    EXPECT_TRUE(page->IdentityDetailsClick(b));
    EXPECT_TRUE(column->GetIsIdentity()) << "OK makes it an identity column";
    EXPECT_EQ(column->GetIdentitySeed(), 2147483647);
    EXPECT_EQ(column->GetIdentityInc(), 5);
    EXPECT_TRUE(column->GetNotForReplication());
    EXPECT_FALSE(Col(table.get(), a)->GetIsIdentity()) << "still one identity column";
    // a text column has no identity to edit
    const int c = AddColumn(page.get(), "C", "varchar");
    // The handler that answers OK is still in place, so this false does not come from a cancelled
    // dialog: the page turns the column down by its type.
    EXPECT_FALSE(page->IdentityDetailsClick(c));
}

// ---------------------------------------------------------------------------------------------
// The options page

TEST_F(MSSQLTablePages, OptionsPageByVersion) {
    {
        TPageServer server("ms2000.replay");
        auto table = server.NewTable(QStringLiteral("T"));
        // The owner that NewTable has set is emptied, so the dbo shown in the box is the page's
        // own proposal. The value is read back for the later check that showing the proposal has
        // not written it to the table.
        table->SetOwnerName(QString());
        const QString owner = table->GetOwnerName();
        std::unique_ptr<TfrmMSQLEditorTableOptionsFrame> page(KLR_CreateForm<TfrmMSQLEditorTableOptionsFrame>(nullptr, server.Schema()));
        page->AttachObject(table.get());
        page->ObjectToGUI();
        page->EnableGUI();
        EXPECT_TRUE(page->pnlOwnerBox->isVisibleTo(page.get()));
        EXPECT_EQ(page->cbOwner->currentText(), QStringLiteral("dbo")) << "a new table's owner";
        EXPECT_TRUE(page->cbOwner->isEnabled());
        EXPECT_TRUE(page->pnlMS7Storage->isVisibleTo(page.get()));
        EXPECT_FALSE(page->pnlMS6Storage->isVisibleTo(page.get()));
        QStringList groups;
        for (int i = 0; i < page->cbFilegroup->count(); ++i) groups << page->cbFilegroup->itemText(i);
        EXPECT_EQ(groups, (QStringList{"PRIMARY", "USERDATA"}));
        EXPECT_EQ(table->GetOwnerName(), owner) << "showing writes nothing";
        EXPECT_TRUE(page->edPKName->isEnabled());
        // From here on each change of a control reaches the table at once, without a save: the
        // key's name by typing, the filegroup and the owner by choosing.
        page->edPKName->setText(QStringLiteral("PK T"));
        EXPECT_EQ(table->GetPrimaryKeyName(), QStringLiteral("PK T"));
        page->cbFilegroup->setCurrentIndex(1);
        EXPECT_EQ(table->GetFilegroup(), QStringLiteral("USERDATA"));
        page->cbOwner->setCurrentIndex(page->cbOwner->findText(QStringLiteral("ann")));
        EXPECT_EQ(table->GetOwnerName(), QStringLiteral("ann"));
    }
    for (const char* version : {"ms65.replay", "ms2005.replay"}) {
        TPageServer server(version);
        auto table = server.NewTable(QStringLiteral("T"));
        std::unique_ptr<TfrmMSQLEditorTableOptionsFrame> page(KLR_CreateForm<TfrmMSQLEditorTableOptionsFrame>(nullptr, server.Schema()));
        page->AttachObject(table.get());
        // EnableGUI is not called in this loop, so which panels are visible must be settled by the
        // time the page has been filled.
        page->ObjectToGUI();
        const bool is65 = std::string(version) == "ms65.replay";
        // On 2005 a table belongs to a schema and the owner box is hidden. 6.5 shows the owner but
        // not the storage panel for 7.0 and newer, and 2005 does the opposite.
        EXPECT_EQ(page->pnlOwnerBox->isVisibleTo(page.get()), is65) << version;
        EXPECT_EQ(page->pnlMS7Storage->isVisibleTo(page.get()), !is65) << version;
        EXPECT_FALSE(page->pnlMS6Storage->isVisibleTo(page.get())) << version;
    }
}

// The factory's rows of the two pages, made on the schema they are asked for
TEST_F(MSSQLTablePages, TheFactoryMakesBothPages) {
    TPageServer server("ms2000.replay");
    klrms::TMSQLGUIFactory factory;
    // Declared before the two pointers, so the pages are deleted first. A Qt parent deletes the
    // children it still has, and in the other order a page could be deleted twice.
    QWidget owner;
    // The last number selects the page: 70 gives the column page and 71 the options page, both
    // under 100.
    std::unique_ptr<QWidget> columns(factory.GetGUIComponent(&owner, server.Schema(), 100, 70));
    std::unique_ptr<QWidget> options(factory.GetGUIComponent(&owner, server.Schema(), 100, 71));
    auto* columnPage = dynamic_cast<TfrmMSQLEditorTableFrame*>(columns.get());
    auto* optionsPage = dynamic_cast<TfrmMSQLEditorTableOptionsFrame*>(options.get());
    ASSERT_NE(columnPage, nullptr);
    ASSERT_NE(optionsPage, nullptr);
    EXPECT_EQ(columnPage->GetSchema(), server.Schema());
    EXPECT_EQ(optionsPage->GetSchema(), server.Schema());
    EXPECT_NE(columnPage->GetToolbar(), nullptr);
    // The options page has no toolbar and returns null, so whoever asks a page for its toolbar has
    // to allow for that.
    EXPECT_EQ(optionsPage->GetToolbar(), nullptr);
}

// A stored table whose owner and filegroup the lists lack: shown, disabled, kept through the
// page and the save; its key's name fixed
TEST_F(MSSQLTablePages, OptionsPageKeepsWhatTheListsLack) {
    TPageServer server("ms2000.replay");
    auto table = server.CopyOf(1977058079);
    ASSERT_NE(table, nullptr);
    // Values set between Loading and Loaded count as read from the server and not as edits. This
    // is how the table can carry an owner and a filegroup unknown to the lists and still be clean
    // below.
    table->Loading();
    table->SetOwnerName(QStringLiteral("zed"));
    table->SetFilegroup(QStringLiteral("ARCHIVE"));
    table->Loaded();
    std::unique_ptr<TfrmMSQLEditorTableOptionsFrame> page(KLR_CreateForm<TfrmMSQLEditorTableOptionsFrame>(nullptr, server.Schema()));
    page->AttachObject(table.get());
    page->ObjectToGUI();
    page->EnableGUI();
    EXPECT_EQ(page->cbOwner->currentText(), QStringLiteral("zed"));
    EXPECT_EQ(page->cbFilegroup->currentText(), QStringLiteral("ARCHIVE"));
    // The box works on an item model, in which a single entry can be disabled: zed is displayed as
    // the current owner but is not offered as a choice.
    auto* owners = qobject_cast<QStandardItemModel*>(page->cbOwner->model());
    ASSERT_NE(owners, nullptr);
    EXPECT_FALSE(owners->item(page->cbOwner->currentIndex())->isEnabled());
    EXPECT_FALSE(page->cbOwner->isEnabled()) << "a stored table keeps its owner";
    EXPECT_FALSE(page->cbFilegroup->isEnabled());
    // The key's name can be typed only while the table has no primary key; an existing key keeps
    // the name it has.
    EXPECT_EQ(page->edPKName->isEnabled(), table->GetPrimaryKey() == nullptr);
    // Adding the missing entries and selecting them changes the boxes from code. That must not
    // reach the table, whose owner and filegroup are compared next.
    EXPECT_TRUE(table->IsClean()) << "showing writes nothing";
    EXPECT_EQ(table->GetOwnerName(), QStringLiteral("zed"));
    EXPECT_EQ(table->GetFilegroup(), QStringLiteral("ARCHIVE"));
}

}  // namespace
