// The MySQL table editor's pages offscreen with the scripted prompter, on MySQL tables of a
// replayed server: the columns page (the cell rules per datatype and table state, the
// drop-downs, the writes, the attribute strip, the commands, the value dialog, columns dragged
// in), the options page (the engine list by features, the default engine, the merge and
// character set options, showing a table without writing into it) and the factory's rows.
#include <gtest/gtest.h>

#include <memory>

#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

#include "MyReplayedCatalogue.h"
#include "WidgetFixture.h"
#include "fMySQLEditSetEnumValues.h"
#include "fMySQLEditorTableFrame.h"
#include "fMySQLEditorTableOptionsFrame.h"
#include "uColumnGrid.h"
#include "uDSAMessage.h"
#include "uEditorDropTexts.h"
#include "uInt64Edit.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_InterfaceList.h"
#include "uModuleManager.h"
#include "uMultiColumnCombo.h"
#include "uMySQLColumn.h"
#include "uMySQLGUIFactory.h"
#include "uMySQLPKConstraint.h"
#include "uMySQLTableColumnModel.h"

// gtest looks for PrintTo in the namespace of the printed type, so this overload has to sit beside
// QString in the global namespace and not in the unnamed one below. With it a failed comparison
// prints the text in quotes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace MyTableGrid;

namespace {

// A deleter for the objects the tests own. It passes them to FreeObject() as TObject instead of
// using delete, and unique_ptr skips the call when it holds null.
struct FreeMy {
    void operator()(TObject* o) const { FreeObject(o); }
};
template <class T>
using MyOwned = std::unique_ptr<T, FreeMy>;

// A table the server lists among its system tables
class TSystemTable : public TMySQLTable {
public:
    // This answer alone turns an ordinary MySQL table into a system table. StoredTable() takes
    // such an object as its last argument and fills it like any other table.
    bool GetSystemRelation() override { return true; }
};

// A schema registered as another server type, whose columns a MySQL table must refuse
class TOtherTypeSchema : public TMySQLSchema {
public:
    // Only the reported type differs. Everything else stays a working MySQL schema, so
    // StoredTable() can build real TMySQLColumn objects on it, and a refusal has to rest on the
    // schema's type and not on the class of the column.
    TKLR_SchemaType GetSchemaType() override { return stInterBase; }
};

// The names come back in column order, so a comparison with this list checks the position of each
// column as well as its presence.
QStringList ColumnNames(IKLR_Table* t) {
    QStringList out;
    for (int i = 0; i < t->GetColumns()->Count(); ++i) out << t->GetColumns()->Get(i)->GetName();
    return out;
}

// Goes from the column's interface to the object that implements it. The cast gives null for an
// object of another class, and the callers use the result unchecked, so i has to name an existing
// MySQL column. The pointer is borrowed from the table.
TMySQLColumn* Col(IKLR_Table* t, int i) { return dynamic_cast<TMySQLColumn*>(t->GetColumns()->Get(i)->GetImplementor()); }

// A column from the server's type text, new or as read from the server
TMySQLColumn* AddColumn(TMySQLTable* t, const QString& name, const QString& type, bool stored = false, bool notNull = false,
                        bool key = false) {
    // The values of a stored column are set between Loading() and Loaded(), so they count as read
    // from the server: the column is clean afterwards and a later edit makes it changed. A new
    // column starts with New() and answers IsNew() instead.
    auto* c = new TMySQLColumn;
    if (stored) c->Loading();
    else c->New();
    c->SetRelation(t);
    c->SetName(name);
    // One text carries the datatype, the length and the attributes. "varchar(10) binary", for
    // example, gives a VarChar of length 10 with Binary set, and "int(11) unsigned zerofill" sets
    // both number attributes.
    c->ParseTypeText(type);
    c->SetNotNULL(notNull);
    c->SetPrimaryKey(key);
    if (stored) c->Loaded();
    // The column is complete when it is handed over. Nothing here frees it afterwards, and the
    // returned pointer is for further setup by the caller.
    t->AddColumn(c);
    return c;
}

// The fixture for both pages. Tests declare the server first, since the tables and pages built
// from it refer to its schema, and they usually call AttachObject(nullptr) once the checks are
// done, so that the page lets go of the table before either is destroyed.
class MyTablePages : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The settings the pages read: the two row colours, a third grid colour and the number of
        // the default engine. A test that needs other values overwrites them by name before it
        // creates its page.
        settings->Declare({SettingKey("TableEditor", 0, 3000), SettingValue("TableEditorColorGrid1", 3000, 3002, "$00FFFFFF"),
                           SettingValue("TableEditorColorGrid2", 3000, 3003, "$00E0FFFF"),
                           SettingValue("TableEditorColorGrid3", 3000, 3004, "clNavy"),
                           SettingValue("MyDefaultTableType", 3000, 3005, "2")});
    }
    // A MySQL 5.0 server (character sets) or 4.0 (none), with the character sets latin1 and
    // utf8mb4 and their collations
    std::unique_ptr<ReplayedCatalogue> Server(const char* version = "5.0.45", const QString& scenario = QString()) {
        // The scenario holds the scripted replies of the server. Tests of the columns page leave
        // it empty, since their tables are built in memory.
        auto server = std::make_unique<ReplayedCatalogue>(QString::fromLatin1(version), scenario);
        TMySQLSchema* s = server->schema.get();
        // Servers before 4.1 know no character sets, so the lists stay untouched there and the
        // pages hide their character set controls.
        if (s->Version >= klrmy::v41x) {
            // Only utf8mb4 is added below. latin1 and latin1_swedish_ci are expected from the
            // replayed catalogue itself, and because utf8mb4 is appended after them the tests find
            // latin1 first.
            TKLR_InterfaceList* collations = s->GetCollations();
            TKLR_InterfaceList* sets = s->GetCharactersets();
            auto* set = new TMySQLCharacterSet;
            set->SetSchema(s);
            set->SetName(QStringLiteral("utf8mb4"));
            set->SetDescription(QStringLiteral("UTF-8 Unicode"));
            set->Loaded();
            sets->Add(set);
            // The order matters: the drop-downs list the collations as they were added, which puts
            // utf8mb4_unicode_ci at position 1, where a test looks for the current entry.
            for (const char* name : {"utf8mb4_general_ci", "utf8mb4_unicode_ci", "utf8mb4_bin"}) {
                auto* c = new TMySQLCollation;
                c->SetSchema(s);
                c->SetName(QString::fromLatin1(name));
                // A collation belongs to its character set by name. This is what lets a drop-down
                // show just the three utf8mb4 collations for one column and just latin1_swedish_ci
                // for another.
                c->SetCharacterSet(QStringLiteral("utf8mb4"));
                c->Loaded();
                collations->Add(c);
            }
        }
        return server;
    }
    // A table as the user starts it, still without columns. The engine is set here, so a test of
    // the default engine has to build its table by hand instead.
    MyOwned<TMySQLTable> NewTable(IKLR_Schema* s, const QString& name = QStringLiteral("t")) {
        MyOwned<TMySQLTable> t(new TMySQLTable);
        t->New();
        t->SetSchema(s);
        t->SetName(name);
        t->SetMyTableType(ttMyISAM);
        return t;
    }
    // A table as read from the server, with its key when a column is flagged
    MyOwned<TMySQLTable> StoredTable(IKLR_Schema* s, std::initializer_list<std::tuple<const char*, const char*, bool, bool>> columns,
                                     TMySQLTable* table = nullptr) {
        // A table passed in is taken over by the returned pointer. This is how a test supplies a
        // subclass such as TSystemTable, and the caller must not free it as well.
        MyOwned<TMySQLTable> t(table ? table : new TMySQLTable);
        t->Loading();
        // The column list made before the schema is set, so that nothing is read from the server
        t->GetColumns();
        t->SetSchema(s);
        t->SetName(QStringLiteral("stored"));
        t->SetMyTableType(ttMyISAM);
        // Each tuple is name, type text, not null and in the key. The flag remembers whether at
        // least one column is in the key, because the table then also needs a constraint object
        // and not just flagged columns.
        bool keyed = false;
        for (const auto& [name, type, notNull, key] : columns) {
            AddColumn(t.get(), QString::fromUtf8(name), QString::fromUtf8(type), true, notNull, key);
            keyed = keyed || key;
        }
        // The constraint is loaded and adopted before the table's own Loaded(), so that it counts
        // as part of the stored state. Without it the table would have flagged columns but no
        // primary key, and the rules for a keyed table would not apply.
        if (keyed) {
            auto* pk = new TMySQLPrimaryKeyConstraint;
            pk->Loading();
            pk->SetName(QStringLiteral("PRIMARY"));
            pk->Loaded();
            t->AdoptPrimaryKey(pk);
        }
        t->Loaded();
        return t;
    }
    // The page is created without a parent widget, so the returned pointer is its sole owner. A
    // test that puts the page into another widget has to take it out again before both are
    // destroyed.
    std::unique_ptr<TfrmMySQLEditorTableFrame> Page(IKLR_Schema* s) {
        return std::unique_ptr<TfrmMySQLEditorTableFrame>(KLR_CreateForm<TfrmMySQLEditorTableFrame>(nullptr, s));
    }
    // The three steps in the order used here: attach the table, fill the controls from it, then
    // enable them by its state. The cast selects the interface through which the page accepts a
    // table.
    void Show(TfrmMySQLEditorTableFrame* page, TMySQLTable* t) {
        page->AttachObject(static_cast<IKLR_MyTable*>(t));
        page->ObjectToGUI();
        page->EnableGUI();
    }
    bool CanEdit(TfrmMySQLEditorTableFrame* page, int row, int column) {
        // The column constants count from 1 as in the grid and the model counts from 0, hence the
        // - 1 here and in the other helpers.
        const Qt::ItemFlags f = page->Model()->flags(page->Model()->index(row, column - 1));
        // Check box cells are changed through their check state and not through an editor, so
        // either flag counts as editable.
        return f & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    }
    // The editable cells of a row as a text, "1" or "0" for grid columns 3 to 13
    QString EditableCells(TfrmMySQLEditorTableFrame* page, int row) {
        // Eleven characters, the first for the name. "11001111000" reads: name and type yes,
        // length and scale no, not null, key, auto-increment and default yes, character set,
        // collation and values no.
        QString out;
        for (int c = colName; c <= colValues; ++c) out += CanEdit(page, row, c) ? u'1' : u'0';
        return out;
    }
    QString Cell(TfrmMySQLEditorTableFrame* page, int row, int column) {
        return page->Model()->index(row, column - 1).data().toString();
    }
    bool Set(TfrmMySQLEditorTableFrame* page, int row, int column, const QVariant& value) {
        // The model takes ticks under the check state role and other values under the edit role.
        // The result is that of setData(), so a refused write shows as false.
        const bool check = page->Model()->IsCheckColumn(column);
        return page->Model()->setData(page->Model()->index(row, column - 1), value, check ? Qt::CheckStateRole : Qt::EditRole);
    }
    QStringList Entries(const TDropDownRows& rows, int column = 0) {
        QStringList out;
        // value() gives an empty string for a row that is too short, so a wrong column shows up as
        // a failed comparison and not as an access out of range.
        for (const QStringList& r : rows.Rows) out << r.value(column);
        return out;
    }
};

// ---------------------------------------------------------------------------------------------
// The cell rules

TEST(MySQLTablePageRules, EachCellFollowsTheDatatypeAndTheStateOfTableAndColumn) {
    // Columns 3 to 13: name, type, length, scale, not null, key, autoinc, default, character
    // set, collation, values
    struct Case {
        const char* what;
        TMyColumnFacts facts;
        // The two texts hold the expected answers of two rules, MyCellEditable() here and
        // MyCellCanEdit() below, one digit per grid column. The first says that a cell belongs to
        // the editable ones, the second that an edit may start in it now, and a cell can pass the
        // first and fail the second.
        const char* editable;
        const char* starts;  // MyCellCanEdit
    };
    // The arguments run: datatype, table is new, table has a key, column is new, not null, in the
    // key, system table. Computed is left at its default, and the last check of the test sets it
    // by hand.
    auto facts = [](TKLR_Datatype type, bool tableNew, bool hasKey, bool columnNew, bool notNull = false, bool inKey = false,
                    bool system = false) {
        TMyColumnFacts f;
        f.Datatype = type;
        f.TableNew = tableNew;
        f.TableHasPrimaryKey = hasKey;
        f.ColumnNew = columnNew;
        f.NotNull = notNull;
        f.InPrimaryKey = inKey;
        f.SystemTable = system;
        return f;
    };
    // Read "new varchar" as 111 0 11 0 111 0: no scale, no auto-increment, no values. For "new
    // bigint in the key" the fifth digit is 0, because a key column cannot give up not null. The
    // two texts differ in three rows: for an enum in the values cell, and for a nullable stored
    // column and a stored column of a new table in the key cell.
    const Case cases[] = {
        {"new varchar", facts(dtVarChar, true, false, true), "11101101110", "11101101110"},
        {"new decimal", facts(dtDecimal, true, false, true), "11111101000", "11111101000"},
        {"new integer", facts(dtInt32, true, false, true), "11001111000", "11001111000"},
        {"new bigint in the key", facts(dtInt64, true, false, true, true, true), "11000111000", "11000111000"},
        {"new text: no key", facts(dtText, true, false, true), "11001001110", "11001001110"},
        {"new blob: no key", facts(dtBLOB, true, false, true), "11001001000", "11001001000"},
        {"new enum: its character set and collation, the values cell never starts", facts(dtEnum, true, false, true), "11001101111",
         "11001101110"},
        {"new nchar: collation only", facts(dtNChar, true, false, true), "11101101010", "11101101010"},
        {"new bit takes a length", facts(dtBit, true, false, true), "11101101000", "11101101000"},
        {"stored table with a key", facts(dtInt32, false, true, false), "11001001000", "11001001000"},
        {"stored column, table without a key, nullable", facts(dtInt32, false, false, false), "11001111000", "11001011000"},
        {"stored column, table without a key, not null", facts(dtInt32, false, false, false, true), "11001111000", "11001111000"},
        {"stored column of a new table", facts(dtInt32, true, false, false, true), "11001111000", "11001011000"},
        {"system table", facts(dtVarChar, true, false, true, false, false, true), "00000000000", "00000000000"},
    };
    for (const Case& c : cases) {
        // Both texts are built afresh for each case and compared whole, so one failure shows the
        // whole row and the position of the wrong digit names the column.
        QString editable, starts;
        for (int col = colName; col <= colValues; ++col) {
            editable += MyCellEditable(c.facts, col) ? u'1' : u'0';
            starts += MyCellCanEdit(c.facts, col) ? u'1' : u'0';
        }
        EXPECT_EQ(editable, QString::fromLatin1(c.editable)) << c.what;
        EXPECT_EQ(starts, QString::fromLatin1(c.starts)) << c.what;
    }
    // A computed column keeps only its name and the character set cells
    TMyColumnFacts computed = facts(dtVarChar, true, false, true);
    // Apart from this flag the facts are those of the first case, "11101101110". The flag takes
    // away type, length, not null, key and default and leaves name, character set and collation.
    computed.Computed = true;
    QString cells;
    for (int col = colName; col <= colValues; ++col) cells += MyCellEditable(computed, col) ? u'1' : u'0';
    EXPECT_EQ(cells, "10000000110");
}

TEST(MySQLTablePageRules, ValueListsAreJoinedWithQuotesWhereABlankACommaOrAQuoteNeedsThem) {
    EXPECT_EQ(MyEnumValuesText({}), "");
    EXPECT_EQ(MyEnumValuesText({"a", "b"}), "a,b");
    // An apostrophe needs no quotes, so it's stays bare. The comma in a,b and the blank in two
    // words do, and a double quote inside a value is doubled: say "hi" becomes "say ""hi""".
    EXPECT_EQ(MyEnumValuesText({"a,b", "it's", "Zürich", "two words", "say \"hi\""}),
              "\"a,b\",it's,Zürich,\"two words\",\"say \"\"hi\"\"\"");
}

// ---------------------------------------------------------------------------------------------
// The columns page

TEST_F(MyTablePages, TheGridShowsEveryColumnWithItsTypeValuesAndCharacterSetCells) {
    auto server = Server();
    TMySQLSchema* s = server->schema.get();
    auto t = NewTable(s);
    // The three flags after the type are stored, not null and key: a new column that is in the
    // key.
    AddColumn(t.get(), "id", "int(11) unsigned", false, true, true);
    AddColumn(t.get(), "name", "varchar(40)");
    Col(t.get(), 1)->SetCharacterSet("utf8mb4");
    Col(t.get(), 1)->SetCollation("utf8mb4_bin");
    // The type text uses the server's own quoting. The comma inside 'a,b' belongs to the value and
    // the doubled apostrophe stands for one, so the column holds three values: a,b then it's then
    // Zürich.
    AddColumn(t.get(), "kind", "enum('a,b','it''s','Zürich')");
    AddColumn(t.get(), "price", "decimal(10,2)");
    auto page = Page(s);
    Show(page.get(), t.get());
    TMySQLTableColumnModel* m = page->Model();
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->columnCount(), 13);
    QStringList headings;
    for (int c = 0; c < m->columnCount(); ++c) headings << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"", "", "Column Name", "Column Type", "Length", "Scale", "Not NULL", "P. Key", "AutoInc",
                                     "Default", "Characterset", "Collation", "Values"}));
    // The number cell counts rows from 1 while the model row is 0, so the fourth column of the
    // table shows 4.
    EXPECT_EQ(Cell(page.get(), 0, colNumber), "1");
    EXPECT_EQ(Cell(page.get(), 3, colNumber), "4");
    EXPECT_EQ(Cell(page.get(), 0, colBlank), " ");
    EXPECT_EQ(Cell(page.get(), 0, colType), "Integer");
    EXPECT_EQ(Cell(page.get(), 1, colType), "VarChar");
    EXPECT_EQ(Cell(page.get(), 1, colLength), "40");
    EXPECT_EQ(Cell(page.get(), 3, colScale), "2");
    EXPECT_EQ(Cell(page.get(), 1, colCollation), "utf8mb4_bin");
    // The cell shows the values joined by the quoting rule of MyEnumValuesText(), which is not the
    // quoting of the type text they came from.
    EXPECT_EQ(Cell(page.get(), 2, colValues), "\"a,b\",it's,Zürich");
    EXPECT_EQ(m->index(0, colPrimaryKey - 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m->index(0, colNumber - 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // The character set columns on a 4.1 or later server, the four leading columns frozen
    EXPECT_TRUE(page->Grid()->ColumnShown(colCharacterSet));
    EXPECT_TRUE(page->Grid()->ColumnShown(colCollation));
    // Two views share one model: tsgFixed shows the leading columns and tsgTable the rest, each
    // hiding what the other shows. The type column is the last frozen one and the length column
    // the first that scrolls.
    EXPECT_FALSE(page->tsgFixed->isColumnHidden(colType - 1));
    EXPECT_TRUE(page->tsgFixed->isColumnHidden(colLength - 1));
    EXPECT_TRUE(page->tsgTable->isColumnHidden(colType - 1));
    EXPECT_EQ(page->tsgTable->verticalHeader()->defaultSectionSize(), 17);
    EXPECT_TRUE(page->aAddColumn->isEnabled());
    EXPECT_FALSE(page->aFieldSpecials->isVisible());
    EXPECT_EQ(page->GetToolbar(), page->pnlToolbar);
    page->AttachObject(nullptr);

    // A 4.0 server has no character sets: the two columns are hidden
    auto old = Server("4.0.27");
    // No table is attached to this page. The version of the schema it was created with is enough
    // to hide the two columns.
    auto page40 = Page(old->schema.get());
    EXPECT_FALSE(page40->Grid()->ColumnShown(colCharacterSet));
    EXPECT_FALSE(page40->Grid()->ColumnShown(colCollation));

    // A table without columns: the grid and the commands are disabled
    auto empty = NewTable(s, "empty");
    auto emptyPage = Page(s);
    // EnableGUI() runs before a table is there and again nothing is called after attaching, so
    // AttachObject() has to disable the grid and the commands by itself.
    emptyPage->EnableGUI();
    emptyPage->AttachObject(static_cast<IKLR_MyTable*>(empty.get()));
    EXPECT_FALSE(emptyPage->tsgTable->isEnabled());
    EXPECT_FALSE(emptyPage->aAddColumn->isEnabled());
    emptyPage->AttachObject(nullptr);
    // An object of another kind is refused
    TMySQLColumn loose;
    // The column is a valid object of the same schema classes but does not offer the table
    // interface, so attaching it has to fail with the cast error and not leave the page holding an
    // object it can't show.
    EXPECT_THROW(emptyPage->AttachObject(static_cast<IKLR_Column*>(&loose)), EIntfCastError);
}

TEST_F(MyTablePages, DataRowsArePaintedInTheTwoColoursOfTheSettingsAndTheLeadingColumnsAreNot) {
    // The colour texts are in the order blue, green, red from the left: $000000FF is pure red and
    // $0000FF00 pure green. Both are set before the page is created.
    Settings().GetSettingByName("TableEditorColorGrid1").SetAsString("$000000FF");
    Settings().GetSettingByName("TableEditorColorGrid2").SetAsString("$0000FF00");
    auto server = Server();
    TMySQLSchema* s = server->schema.get();
    auto t = NewTable(s);
    for (const char* name : {"a", "b", "c"}) AddColumn(t.get(), name, "int(11)");
    auto page = Page(s);
    Show(page.get(), t.get());
    page->resize(1200, 300);
    page->show();
    // With no row current, no highlight covers the row colours that are measured below.
    page->SetCurrentRow(-1);
    // A point inside an empty cell, clear of its borders
    auto pixel = [&](QTableView* view, int row, int column) {
        // The view passed in has to be the one that shows the column. In the other view the column
        // is hidden and has no cell rectangle to measure.
        const QRect cell = view->visualRect(page->Model()->index(row, column - 1));
        return view->viewport()->grab().toImage().pixelColor(cell.right() - 3, cell.center().y());
    };
    // The colours alternate from row 0: rows 0 and 2 take the first, row 1 the second. The default
    // cells are used because they are empty here, so no text can lie under the measured point.
    EXPECT_EQ(pixel(page->tsgTable, 0, colDefault), QColor(Qt::red));
    EXPECT_EQ(pixel(page->tsgTable, 1, colDefault), QColor(Qt::green));
    EXPECT_EQ(pixel(page->tsgTable, 2, colDefault), QColor(Qt::red));
    EXPECT_EQ(pixel(page->tsgFixed, 1, colName), QColor(Qt::green));
    // The name column of the frozen view is painted like the data, but the blank leading column
    // must show neither colour, checked on one row of each.
    EXPECT_NE(pixel(page->tsgFixed, 0, colBlank), QColor(Qt::red));
    EXPECT_NE(pixel(page->tsgFixed, 1, colBlank), QColor(Qt::green));
    page->AttachObject(nullptr);
}

TEST_F(MyTablePages, CellsAreEditablePerDatatypeAndAStoredTableWithAKeyKeepsKeyAndAutoIncReadOnly) {
    auto server = Server();
    TMySQLSchema* s = server->schema.get();
    auto t = NewTable(s);
    AddColumn(t.get(), "i", "int(11)");
    AddColumn(t.get(), "v", "varchar(10)");
    AddColumn(t.get(), "tx", "text");
    AddColumn(t.get(), "e", "set('x','y')");
    auto page = Page(s);
    Show(page.get(), t.get());
    EXPECT_EQ(EditableCells(page.get(), 0), "11001111000");
    EXPECT_EQ(EditableCells(page.get(), 1), "11101101110");
    EXPECT_EQ(EditableCells(page.get(), 2), "11001001110");
    // (a SET takes its own character set and collation)
    EXPECT_EQ(EditableCells(page.get(), 3), "11001101110");
    // The default of a SET or ENUM column is a drop-down of its values, of any other a text cell;
    // changing the type changes the cell's kind
    TColumnGridDelegate* delegate = qobject_cast<TColumnGridDelegate*>(page->tsgTable->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // Row 3 is the SET column and row 1 still a VarChar, so the same grid column gives a drop-down
    // in one row and a text cell in the other.
    EXPECT_TRUE(delegate->DropDownCell(page->Model()->index(3, colDefault - 1)));
    EXPECT_FALSE(delegate->DropDownCell(page->Model()->index(1, colDefault - 1)));
    // The same delegate has to answer differently straight after this write, without the page
    // being shown again, so the kind of a cell must follow the row's present datatype.
    ASSERT_TRUE(Set(page.get(), 1, colType, "Enum"));
    EXPECT_TRUE(delegate->DropDownCell(page->Model()->index(1, colDefault - 1)));
    EXPECT_TRUE(delegate->ButtonColumn(colValues));
    EXPECT_EQ(delegate->ColumnMask(colLength), "maskInteger");
    EXPECT_EQ(delegate->ColumnMask(colScale), "maskInteger");
    page->AttachObject(nullptr);

    // A stored table that has its key: no row may take the key or auto-increment
    auto stored = StoredTable(s, {{"id", "int(11)", true, true}, {"n", "int(11)", false, false}, {"c", "char(3)", false, false}});
    auto storedPage = Page(s);
    Show(storedPage.get(), stored.get());
    // Rows 1 and 2 are outside the key, yet their key and auto-increment cells are locked too:
    // what counts is that the stored table already has a key.
    for (int r = 0; r < 3; ++r) {
        EXPECT_FALSE(CanEdit(storedPage.get(), r, colPrimaryKey)) << r;
        EXPECT_FALSE(CanEdit(storedPage.get(), r, colAutoInc)) << r;
    }
    EXPECT_FALSE(CanEdit(storedPage.get(), 0, colNotNull));  // in the key
    EXPECT_TRUE(CanEdit(storedPage.get(), 1, colNotNull));
    storedPage->AttachObject(nullptr);

    // A system table: read-only in every cell
    auto system = StoredTable(s, {{"Host", "char(60)", true, false}, {"n", "enum('Y','N')", false, false}}, new TSystemTable);
    auto systemPage = Page(s);
    Show(systemPage.get(), system.get());
    EXPECT_EQ(EditableCells(systemPage.get(), 0), "00000000000");
    EXPECT_EQ(EditableCells(systemPage.get(), 1), "00000000000");
    // Row 1 is an enum, whose values could be edited in an ordinary table. Here the call has to
    // return false before the dialog opens, which the empty prompter proves.
    EXPECT_FALSE(systemPage->EditValues(1));
    EXPECT_EQ(prompter.Count(), 0);
    systemPage->AttachObject(nullptr);
}

TEST_F(MyTablePages, DropDownsListTheTypesTheValuesTheCharacterSetsAndTheRowsCollations) {
    auto server = Server();
    TMySQLSchema* s = server->schema.get();
    auto t = NewTable(s);
    AddColumn(t.get(), "v", "varchar(10)");
    Col(t.get(), 0)->SetCharacterSet("utf8mb4");
    // Written in capitals on purpose, while the list holds the name in small letters, so the
    // current entry can be found only by a comparison that ignores case.
    Col(t.get(), 0)->SetCollation("UTF8MB4_UNICODE_CI");
    AddColumn(t.get(), "e", "enum('small','big')");
    auto page = Page(s);
    Show(page.get(), t.get());

    // Starts at a value the page does not give as an answer, so the -1 expected next shows that
    // DropDownRows() really wrote "no current entry" and did not leave the variable alone.
    int current = -2;
    const TDropDownRows types = page->DropDownRows(0, colType, &current);
    EXPECT_EQ(current, -1);
    EXPECT_EQ(types.VisibleRows, 24);
    const QStringList typeNames = Entries(types);
    // The page must offer the schema's own list of column types in its order. The names checked
    // after it make sure that list isn't empty or cut short.
    EXPECT_EQ(typeNames, s->GetDatatypeList({dloColumnTypes})->Lines());
    for (const char* name : {"TinyInt", "Integer", "VarChar", "Enum", "Set", "LongText", "Bit"})
        EXPECT_TRUE(typeNames.contains(QString::fromLatin1(name))) << name;

    // Row 1 is the enum, so its default offers its own two values.
    const TDropDownRows values = page->DropDownRows(1, colDefault, &current);
    EXPECT_EQ(Entries(values), (QStringList{"small", "big"}));
    EXPECT_EQ(values.VisibleRows, 16);

    const TDropDownRows sets = page->DropDownRows(0, colCharacterSet, &current);
    EXPECT_EQ(sets.Headings, (QStringList{"Characterset", "Description"}));
    EXPECT_EQ(Entries(sets), (QStringList{"latin1", "utf8mb4"}));
    EXPECT_EQ(Entries(sets, 1), (QStringList{"West European", "UTF-8 Unicode"}));

    const TDropDownRows collations = page->DropDownRows(0, colCollation, &current);
    EXPECT_EQ(Entries(collations), (QStringList{"utf8mb4_general_ci", "utf8mb4_unicode_ci", "utf8mb4_bin"}));
    EXPECT_EQ(current, 1);  // the column's collation, found without regard to case
    EXPECT_EQ(collations.VisibleRows, 14);
    // Rows without given widths open as wide as their longest name
    TMultiColumnCombo box;
    box.SetRows(collations);
    // The rows come without column widths, so the popup has to measure its texts. Otherwise a long
    // collation name would be cut off.
    EXPECT_GE(box.view()->minimumWidth(), box.view()->fontMetrics().horizontalAdvance(QStringLiteral("utf8mb4_unicode_ci")));
    // Another character set, other collations; none of them current
    ASSERT_TRUE(Set(page.get(), 0, colCharacterSet, "latin1"));
    // The old collation belongs to utf8mb4 and isn't in the latin1 list, so no entry is current.
    // The list is asked for again after the write because it depends on the row's character set at
    // that moment.
    EXPECT_EQ(Entries(page->DropDownRows(0, colCollation, &current)), (QStringList{"latin1_swedish_ci"}));
    EXPECT_EQ(current, -1);

    // The drop-down a cell opens holds those rows, and a row picked is written at once
    page->resize(1200, 300);
    page->show();
    const QModelIndex typeCell = page->Model()->index(0, colType - 1);
    page->SetCurrentRow(0, colType);
    // The type column is in the frozen view, so the editor has to be opened there. indexWidget()
    // then returns the editor the delegate made for that cell.
    page->tsgFixed->edit(typeCell);
    auto* combo = qobject_cast<TMultiColumnCombo*>(page->tsgFixed->indexWidget(typeCell));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->count(), typeNames.size());
    const int integer = combo->findText("Integer");
    ASSERT_GE(integer, 0);
    // Setting the index from code doesn't emit activated, which Qt keeps for a choice by the user.
    // The signal is therefore sent by hand, and the datatype has to change before the editor is
    // closed.
    combo->setCurrentIndex(integer);
    emit combo->activated(integer);
    EXPECT_EQ(Col(t.get(), 0)->GetDatatype(), dtInt32);
    page->AttachObject(nullptr);
}

TEST_F(MyTablePages, WritesReachTheColumnAutoIncMovesAndTheSeparatorIsNeverWritten) {
    auto server = Server();
    TMySQLSchema* s = server->schema.get();
    auto t = NewTable(s);
    AddColumn(t.get(), "a", "int(11)");
    AddColumn(t.get(), "b", "bigint(20)");
    AddColumn(t.get(), "c", "char(10)");
    auto page = Page(s);
    Show(page.get(), t.get());
    ASSERT_TRUE(Set(page.get(), 0, colName, "first"));
    EXPECT_EQ(Col(t.get(), 0)->GetName(), "first");
    ASSERT_TRUE(Set(page.get(), 2, colLength, "25"));
    EXPECT_EQ(Col(t.get(), 2)->GetLength(), "25");
    ASSERT_TRUE(Set(page.get(), 2, colDefault, "it's"));
    EXPECT_EQ(Col(t.get(), 2)->GetDefault(), "it's");
    // The line of dashes is a separator of a drop-down list and no value. The write has to return
    // false and leave the old value, here in a text cell and below in the type cell.
    EXPECT_FALSE(Set(page.get(), 2, colDefault, "----------"));
    EXPECT_EQ(Col(t.get(), 2)->GetDefault(), "it's");
    EXPECT_FALSE(Set(page.get(), 2, colType, "----------"));
    EXPECT_EQ(Col(t.get(), 2)->GetDatatype(), dtChar);
    ASSERT_TRUE(Set(page.get(), 2, colNotNull, Qt::Checked));
    EXPECT_TRUE(Col(t.get(), 2)->GetNotNULL());
    ASSERT_TRUE(Set(page.get(), 0, colPrimaryKey, Qt::Checked));
    EXPECT_TRUE(Col(t.get(), 0)->GetPrimaryKey());
    // NChar brings utf8 and clears the collation
    Col(t.get(), 2)->SetCollation("latin1_swedish_ci");
    ASSERT_TRUE(Set(page.get(), 2, colType, "NChar"));
    EXPECT_EQ(Col(t.get(), 2)->GetCharacterSet(), "utf8");
    EXPECT_EQ(Col(t.get(), 2)->GetCollation(), "");

    // One auto-increment column per table
    ASSERT_TRUE(Set(page.get(), 0, colAutoInc, Qt::Checked));
    // Ticking the second column has to take the mark away from the first, in the columns
    // themselves and in what the model shows for row 0, without the page being filled again.
    ASSERT_TRUE(Set(page.get(), 1, colAutoInc, Qt::Checked));
    EXPECT_FALSE(Col(t.get(), 0)->GetAutoInc());
    EXPECT_TRUE(Col(t.get(), 1)->GetAutoInc());
    EXPECT_EQ(page->Model()->index(0, colAutoInc - 1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // A typed name reaches the column when the editor saves
    page->resize(1200, 300);
    page->show();
    const QModelIndex name = page->Model()->index(1, colName - 1);
    page->SetCurrentRow(1, colName);
    // The page is shown and the cell made current so that a real editor opens, again in the frozen
    // view, where the name column is.
    page->tsgFixed->edit(name);
    auto* edit = qobject_cast<QLineEdit*>(page->tsgFixed->indexWidget(name));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 128);
    // Setting the text leaves the editor open and commits nothing. BeforeSave() has to finish the
    // edit, or a name still being typed when the user saves would be lost.
    edit->setText("typed ü");
    page->BeforeSave();
    EXPECT_EQ(Col(t.get(), 1)->GetName(), "typed ü");
    page->AttachObject(nullptr);
}

TEST_F(MyTablePages, TheAttributeStripFollowsTheRowAndItsDatatypeAndWritesOnClickAndOnLeavingTheRow) {
    auto server = Server();
    TMySQLSchema* s = server->schema.get();
    auto t = NewTable(s);
    AddColumn(t.get(), "v", "varchar(10) binary");
    AddColumn(t.get(), "n", "int(11) unsigned zerofill");
    AddColumn(t.get(), "d", "date");
    // Makes sure that the attribute was read from the type text. The later checks that Binary is
    // cleared depend on it.
    ASSERT_TRUE(Col(t.get(), 0)->GetBinary());
    auto page = Page(s);
    Show(page.get(), t.get());
    EXPECT_EQ(page->gbColumnAttributes->title(), " Column Attributes");
    page->SetCurrentRow(0);
    // The strip describes the current row: a VarChar offers Binary alone, an integer Unsigned and
    // Zerofill, a date none of the three.
    EXPECT_TRUE(page->cbBinary->isEnabled());
    EXPECT_TRUE(page->cbBinary->isChecked());
    EXPECT_FALSE(page->cbUnsigned->isEnabled());
    EXPECT_FALSE(page->cbZerofill->isEnabled());
    page->SetCurrentRow(1);
    EXPECT_FALSE(page->cbBinary->isEnabled());
    EXPECT_TRUE(page->cbUnsigned->isChecked());
    EXPECT_TRUE(page->cbZerofill->isChecked());
    page->SetCurrentRow(2);
    for (QCheckBox* box : {page->cbBinary, page->cbUnsigned, page->cbZerofill}) EXPECT_FALSE(box->isEnabled()) << box->text().toStdString();

    // A click writes at once
    page->SetCurrentRow(1);
    // The box was ticked, so one click clears it. Unsigned must stay set, since writing one
    // attribute must not disturb the others.
    page->cbZerofill->click();
    EXPECT_FALSE(Col(t.get(), 1)->GetZeroFill());
    EXPECT_TRUE(Col(t.get(), 1)->GetUnsigned());

    // VarChar becoming Integer: Binary disabled and cleared, written when the row is left
    page->SetCurrentRow(0);
    // The strip reacts to the new datatype at once, but the column still has Binary until the
    // current row changes. The check of GetBinary() before and after the move to row 2 pins down
    // that moment.
    ASSERT_TRUE(Set(page.get(), 0, colType, "Integer"));
    EXPECT_FALSE(page->cbBinary->isEnabled());
    EXPECT_FALSE(page->cbBinary->isChecked());
    EXPECT_TRUE(page->cbUnsigned->isEnabled());
    EXPECT_TRUE(Col(t.get(), 0)->GetBinary());
    page->SetCurrentRow(2);
    EXPECT_FALSE(Col(t.get(), 0)->GetBinary());
    EXPECT_TRUE(Col(t.get(), 1)->GetUnsigned());  // untouched
    page->AttachObject(nullptr);
}

TEST_F(MyTablePages, CommandsAddDeleteAndDuplicateColumnsAskingOnlyForStoredOnes) {
    auto server = Server();
    TMySQLSchema* s = server->schema.get();
    auto t = StoredTable(s, {{"ID", "int(11)", true, true}, {"name", "varchar(20)", false, false}, {"note", "text", false, false}});
    auto page = Page(s);
    // The page sits on the second tab of the editor's page control
    QTabWidget tabs;
    tabs.addTab(new QWidget, "DDL");
    // Adding the tab makes the tab widget the page's parent, in addition to the owning pointer.
    // The end of this part undoes that.
    tabs.addTab(page.get(), "Fields");
    tabs.setCurrentIndex(1);
    Show(page.get(), t.get());

    // Add: a new MySQL column at the end, its name cell current, the first tab shown
    page->AddColumn();
    EXPECT_EQ(tabs.currentIndex(), 0);
    ASSERT_EQ(t->GetColumns()->Count(), 4);
    EXPECT_TRUE(Col(t.get(), 3)->IsNew());
    EXPECT_EQ(Col(t.get(), 3)->GetRelation(), static_cast<IKLR_Relation*>(t.get()));
    // The new column is the current row, so the DeleteColumn() that follows acts on it.
    EXPECT_EQ(page->CurrentRow(), 3);
    EXPECT_EQ(page->Grid()->CurrentIndex().column(), colName - 1);
    // A new column goes without a question
    page->DeleteColumn();
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(ColumnNames(t.get()), (QStringList{"ID", "name", "note"}));

    // A stored key column asks with the key suffix; No and Cancel leave it
    for (int answer : {mrNo, mrCancel}) {
        // Cleared in each round, so that request 0 and the count of 1 belong to this answer and
        // not to the one before.
        prompter.Clear();
        prompter.Push(answer);
        page->SetCurrentRow(0);
        page->DeleteColumn();
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.Requests()[0].text,
                  "Column \"ID\" isn't new and is part of the primary key constraint! Are you sure you want to delete it?");
        EXPECT_EQ(prompter.Requests()[0].value, "editor.table.dropfield");
        EXPECT_EQ(prompter.Requests()[0].buttons, mbYes | mbNo | mbCancel);
        // The list is the same after both answers, which also lets the second round start from the
        // same state.
        EXPECT_EQ(ColumnNames(t.get()), (QStringList{"ID", "name", "note"}));
    }
    // A stored column outside the key, answered Yes
    prompter.Clear();
    prompter.Push(mrYes);
    page->SetCurrentRow(1);
    page->DeleteColumn();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "Column \"name\" isn't new! Are you sure you want to delete it?");
    EXPECT_EQ(ColumnNames(t.get()), (QStringList{"ID", "note"}));

    // Duplicating the key column: a new column outside the key
    prompter.Clear();
    page->SetCurrentRow(0);
    // The copy gets the name of its source with _COPY, goes to the end and becomes the current
    // row. It keeps type and not null but leaves the key, so the key of the stored table is not
    // changed by duplicating.
    page->DuplicateColumn();
    ASSERT_EQ(ColumnNames(t.get()), (QStringList{"ID", "note", "ID_COPY"}));
    TMySQLColumn* copy = Col(t.get(), 2);
    EXPECT_TRUE(copy->IsNew());
    EXPECT_FALSE(copy->GetPrimaryKey());
    EXPECT_TRUE(copy->GetNotNULL());
    EXPECT_EQ(copy->GetDatatype(), dtInt32);
    EXPECT_TRUE(Col(t.get(), 0)->GetPrimaryKey());
    EXPECT_EQ(page->CurrentRow(), 2);
    page->AttachObject(nullptr);
    // Removing the tab doesn't delete the page but leaves it a child inside the tab widget.
    // Without the setParent(nullptr) below, the tab widget, which is destroyed first, would delete
    // the page and the owning pointer would delete it again.
    tabs.removeTab(1);
    page->setParent(nullptr);

    // The last column stays
    auto single = NewTable(s, "single");
    AddColumn(single.get(), "only", "int(11)");
    auto singlePage = Page(s);
    Show(singlePage.get(), single.get());
    singlePage->SetCurrentRow(0);
    prompter.Clear();
    // The column is new, so deleting it would normally ask nothing. The one request is the notice
    // that the last column has to stay, and it comes without a question.
    singlePage->DeleteColumn();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "Last column can't be deleted.");
    EXPECT_EQ(single->GetColumns()->Count(), 1);
    singlePage->AttachObject(nullptr);
}

TEST_F(MyTablePages, TheValuesDialogReplacesTheListByTheLinesTypedUnlessOnlyOuterBlanksChanged) {
    auto server = Server();
    TMySQLSchema* s = server->schema.get();
    auto t = StoredTable(s, {{"kind", "enum('a','b')", false, false}, {"n", "int(11)", false, false}});
    auto page = Page(s);
    Show(page.get(), t.get());
    // The handler below captures these variables by reference. Each step sets what is typed and
    // how the dialog is closed, calls the page and then reads back what the dialog showed.
    QString typed;
    QString caption, label, shown;
    QSize minimum;
    int answer = mrOk;
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        auto* dialog = qobject_cast<TfrmMySQLEditSetEnumValues*>(r.dialog);
        // A request that comes from another dialog gets the default answer and leaves the captured
        // texts alone.
        if (!dialog) return a;
        caption = dialog->windowTitle();
        label = dialog->lblValues->text();
        minimum = dialog->minimumSize();
        // Read before the text is replaced, so shown holds what the page put into the dialog and
        // not what the test types.
        shown = dialog->memValues->toPlainText();
        EXPECT_EQ(dialog->memValues->lineWrapMode(), QPlainTextEdit::NoWrap);
        dialog->memValues->setPlainText(typed);
        a.result = answer;
        return a;
    });
    // Only blanks and line breaks at the ends: nothing changes
    typed = "  a\nb \n\n";
    EXPECT_FALSE(page->EditValues(0));
    EXPECT_EQ(shown, "a\nb");
    EXPECT_EQ(caption, "Edit values for column \"kind\"");
    EXPECT_EQ(label, "Enter a value per line");
    EXPECT_EQ(minimum, QSize(283, 228));
    EXPECT_TRUE(Col(t.get(), 0)->IsClean());
    // Cancel changes nothing
    typed = "x\ny";
    answer = mrCancel;
    EXPECT_FALSE(page->EditValues(0));
    EXPECT_EQ(Col(t.get(), 0)->GetEnumValues()->Lines(), (QStringList{"a", "b"}));
    // OK: each line as typed, inner blanks kept
    typed = "a,b\nit's\n Zürich";
    answer = mrOk;
    EXPECT_TRUE(page->EditValues(0));
    EXPECT_EQ(Col(t.get(), 0)->GetEnumValues()->Lines(), (QStringList{"a,b", "it's", " Zürich"}));
    EXPECT_TRUE(Col(t.get(), 0)->IsChanged());
    EXPECT_EQ(Cell(page.get(), 0, colValues), "\"a,b\",it's,\" Zürich\"");
    // Not a SET or ENUM column: no dialog
    prompter.Clear();
    EXPECT_FALSE(page->EditValues(1));
    EXPECT_EQ(prompter.Count(), 0);

    // A double click on the Values cell opens the dialog instead of an editor
    typed = "one";
    page->resize(1200, 300);
    page->show();
    const QModelIndex values = page->Model()->index(0, colValues - 1);
    // The values column is the last one, so it is scrolled into view before its rectangle is
    // taken. Without that the click could fall outside the viewport.
    page->tsgTable->scrollTo(values);
    const QRect cell = page->tsgTable->visualRect(values);
    ASSERT_TRUE(cell.isValid());
    // The first click of a double click, as a user's, makes the row current
    QTest::mouseClick(page->tsgTable->viewport(), Qt::LeftButton, Qt::NoModifier, cell.topLeft() + QPoint(3, 3));
    QTest::mouseDClick(page->tsgTable->viewport(), Qt::LeftButton, Qt::NoModifier, cell.topLeft() + QPoint(3, 3));
    EXPECT_EQ(shown, "a,b\nit's\n Zürich");
    EXPECT_EQ(Col(t.get(), 0)->GetEnumValues()->Lines(), (QStringList{"one"}));
    // No inline editor may be open on the cell. It would show the joined text, which is only a
    // display of the list.
    EXPECT_EQ(page->tsgTable->indexWidget(values), nullptr);
    // ... and a click on its button
    typed = "two";
    // The rectangle of the cell is taken again and the button's place worked out from it by the
    // delegate's own function, so the click lands on the button as painted. One click is enough
    // here.
    const QRect button = TColumnGridDelegate::ButtonRect(page->tsgTable->visualRect(values));
    QTest::mouseClick(page->tsgTable->viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
    EXPECT_EQ(Col(t.get(), 0)->GetEnumValues()->Lines(), (QStringList{"two"}));
    page->AttachObject(nullptr);
}

TEST_F(MyTablePages, DroppedTablesColumnListsAndColumnsBecomeNewColumnsAndOtherServersColumnsAreRefused) {
    auto server = Server();
    TMySQLSchema* s = server->schema.get();
    auto target = NewTable(s, "target");
    AddColumn(target.get(), "own", "int(11)");
    auto source = StoredTable(s, {{"id", "int(11) unsigned", true, true},
                                  {"code", "varchar(8) binary", true, false},
                                  {"kind", "set('x','y z')", false, false}});
    // The source is changed as if by loading, so these values count as read from the server and
    // the source stays a stored table without edits of its own.
    Col(source.get(), 0)->Loading();
    Col(source.get(), 0)->SetAutoInc(true);
    Col(source.get(), 0)->Loaded();
    Col(source.get(), 1)->Loading();
    Col(source.get(), 1)->SetDefault("ab");
    Col(source.get(), 1)->SetCharacterSet("utf8mb4");
    Col(source.get(), 1)->SetCollation("utf8mb4_bin");
    Col(source.get(), 1)->Loaded();
    auto page = Page(s);
    Show(page.get(), target.get());

    // A table node: all its columns in order, each new, without key and auto-increment
    TDragNavNode node;
    // The node carries a single object through its relation interface. From that the page has to
    // find out that a table was dropped and take over its columns.
    node.Object = static_cast<IKLR_Relation*>(source.get());
    page->DropNavigatorNode(node);
    ASSERT_EQ(ColumnNames(target.get()), (QStringList{"own", "id", "code", "kind"}));
    TMySQLColumn* id = Col(target.get(), 1);
    EXPECT_TRUE(id->IsNew());
    EXPECT_TRUE(id->GetUnsigned());
    EXPECT_TRUE(id->GetNotNULL());
    // Key and auto-increment are left behind although the source column has both. Not null, the
    // attributes, the default, the character set and the values come along.
    EXPECT_FALSE(id->GetPrimaryKey());
    EXPECT_FALSE(id->GetAutoInc());
    TMySQLColumn* code = Col(target.get(), 2);
    EXPECT_EQ(code->GetLength(), "8");
    EXPECT_TRUE(code->GetBinary());
    EXPECT_EQ(code->GetDefault(), "ab");
    EXPECT_EQ(code->GetCharacterSet(), "utf8mb4");
    EXPECT_EQ(code->GetCollation(), "utf8mb4_bin");
    EXPECT_EQ(Col(target.get(), 3)->GetEnumValues()->Lines(), (QStringList{"x", "y z"}));
    EXPECT_EQ(page->CurrentRow(), 3);
    EXPECT_EQ(prompter.Count(), 0);

    // A columns folder, then one column node
    TDragNavNode folder;
    // A folder node carries a list where a table node carries one object. The three columns come a
    // second time: 4 + 3 = 7, and names already present are no reason to refuse them.
    folder.Objects = source->GetColumns();
    page->DropNavigatorNode(folder);
    EXPECT_EQ(target->GetColumns()->Count(), 7);
    TDragNavNode one;
    one.Object = static_cast<IKLR_Column*>(Col(source.get(), 2));
    page->DropNavigatorNode(one);
    EXPECT_EQ(ColumnNames(target.get()).last(), "kind");
    EXPECT_EQ(target->GetColumns()->Count(), 8);

    // The rows of an object list through a real drop: a column of another server type is refused
    // with one error and the others still come
    TOtherTypeSchema other;
    // This schema has no replayed server behind it, so its version is set by hand to that of the
    // ordinary test server. The two then differ in the server type.
    other.Version = klrmy::v50x;
    auto foreign = StoredTable(&other, {{"alien", "int(11)", false, false}});
    page->resize(1200, 300);
    page->show();
    auto* rows = new TEditorDragMimeData;
    rows->SourceTag = KLR_DRAGSOURCE_OBJECTLIST;
    // Three rows: a foreign column, a table and a column of this server type. The foreign one
    // comes first, so the drop has to go on after the error. The table row adds nothing on this
    // path, unlike a table node, and so the count goes from 8 to 9 and the last name is "id".
    rows->Objects = {static_cast<IKLR_Column*>(Col(foreign.get(), 0)), static_cast<IKLR_Relation*>(source.get()),
                     static_cast<IKLR_Column*>(Col(source.get(), 0))};
    QWidget* viewport = page->tsgTable->viewport();
    // The events go to the viewport, as in a real drop on a scrolling view. They don't own the
    // mime data, so the test keeps it alive until both have been handled and deletes it itself.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, rows, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, rows, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &dropped);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "The source is not of the same database type.");
    EXPECT_EQ(prompter.Requests()[0].type, mtError);
    EXPECT_EQ(target->GetColumns()->Count(), 9);
    EXPECT_EQ(ColumnNames(target.get()).last(), "id");
    delete rows;
    page->AttachObject(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The options page

class MyOptionsPage : public MyTablePages {
protected:
    // Tables a (InnoDB), m1 and m2 (MyISAM) on a 5.0 server whose engines are given
    std::unique_ptr<ReplayedCatalogue> Catalogue(TMyTableTypes engines) {
        // The script answers the statements the options page causes: the table list with its
        // engines, the columns of a, and an index list without rows for each table. Only a has a
        // reply for its columns, since it is the one a test opens as a table.
        auto server = Server("5.0.45",
                             QStringLiteral("> show table status\ncolumns: Name string(64), Engine string(64), Row_format string(10), "
                                            "Create_options string(255), Collation string(64)\n"
                                            "row: 'a', 'InnoDB', 'Compact', '', 'latin1_swedish_ci'\n"
                                            "row: 'm1', 'MyISAM', 'Fixed', '', 'latin1_swedish_ci'\n"
                                            "row: 'm2', 'MyISAM', 'Fixed', '', 'latin1_swedish_ci'\n"
                                            "> SHOW FULL COLUMNS FROM a\ncolumns: Field string(64), Type string(64), "
                                            "Collation string(64), Null string(3), Key string(3), Default string(64), "
                                            "Extra string(64)\nrow: 'id', 'int(11)', NULL, 'NO', 'PRI', NULL, ''\n"
                                            "> show index from a\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"
                                            "> show index from m1\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"
                                            "> show index from m2\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"));
        // Replaces the engines of the schema before a page is created. The list of tables doesn't
        // depend on it, so a can be an InnoDB table on a server that doesn't offer InnoDB.
        server->schema->AvailableTableTypes = engines;
        return server;
    }
    std::unique_ptr<TfrmMySQLEditorTableOptionsFrame> Options(IKLR_Schema* s) {
        return std::unique_ptr<TfrmMySQLEditorTableOptionsFrame>(KLR_CreateForm<TfrmMySQLEditorTableOptionsFrame>(nullptr, s));
    }
    QStringList Items(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    // Makes a choice as the user would: setCurrentIndex() alone doesn't emit activated, which the
    // page needs to write the value. The assertion ends just this helper, so after a text that
    // isn't found the test fails but runs on.
    void Choose(QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

TEST_F(MyOptionsPage, TheEngineListFollowsTheFeaturesAndAnEngineNotOfferedFallsToMyISAM) {
    struct Case {
        TMyTableTypes engines;
        QStringList entries;
    };
    // MyISAM, Merge and Memory are offered even with no engine given. The others appear when the
    // server has them, in a fixed order, which moves MyISAM from index 0 in the first case to 1 in
    // the second and 2 in the third.
    const Case cases[] = {
        {{}, {"MyISAM", "Merge", "Memory"}},
        {{ttInnoDB}, {"InnoDB", "MyISAM", "Merge", "Memory"}},
        {{ttBerkeleyDB, ttInnoDB, ttISAM, ttCSV, ttArchive},
         {"Berkeley DB", "InnoDB", "MyISAM", "Merge", "Memory", "ISAM", "CSV", "Archive"}},
    };
    for (const Case& c : cases) {
        auto server = Catalogue(c.engines);
        auto page = Options(server->schema.get());
        EXPECT_EQ(Items(page->cbTableType), c.entries);
        EXPECT_EQ(MyTableTypeEntries([&](int f) { return server->schema->SupportsFeature(f); }), c.entries);
        // The index of an engine depends on the entries before it, so the expected values are
        // looked up in the list of each case. An engine that isn't offered, and ttUnknown, give
        // the index of MyISAM.
        const int myisam = c.entries.indexOf("MyISAM");
        EXPECT_EQ(page->TableTypeToItemIndex(ttUnknown), myisam);
        EXPECT_EQ(page->TableTypeToItemIndex(ttInnoDB), c.engines.Contains(ttInnoDB) ? c.entries.indexOf("InnoDB") : myisam);
        EXPECT_EQ(page->TableTypeToItemIndex(ttHeap), c.entries.indexOf("Memory"));
        EXPECT_EQ(page->TableTypeToItemIndex(ttCSV), c.engines.Contains(ttCSV) ? c.entries.indexOf("CSV") : myisam);
    }
    // Name and engine have to map to each other in both directions, also for engines a server
    // doesn't offer. A name outside the list gives ttUnknown.
    for (TMyTableType type : {ttBerkeleyDB, ttInnoDB, ttMyISAM, ttMerge, ttHeap, ttISAM, ttCSV, ttArchive})
        EXPECT_EQ(MyTableTypeOfEntry(MyTableTypeEntry(type)), type);
    EXPECT_EQ(MyTableTypeEntry(ttHeap), "Memory");
    EXPECT_EQ(MyTableTypeOfEntry("Aria"), ttUnknown);
}

TEST_F(MyOptionsPage, ANewTableTakesTheDefaultEngineOfTheRegistrationOptionElseOfTheSetting) {
    struct Case {
        const char* option;
        const char* setting;
        TMyTableType type;
    };
    // The option wins when it is a number, even one out of range: "7" gives ttUnknown and not the
    // setting's MyISAM. The setting is asked only when the option is empty or no number, as with
    // "x" and "1", which gives InnoDB.
    const Case cases[] = {
        {"0", "2", ttBerkeleyDB}, {"1", "2", ttInnoDB}, {"2", "1", ttMyISAM}, {"3", "2", ttMerge},
        {"4", "2", ttHeap},       {"5", "2", ttISAM},   {"7", "2", ttUnknown}, {"x", "1", ttInnoDB},
        {"", "4", ttHeap},        {"x", "x", ttUnknown}, {"-1", "2", ttUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MyDefaultTableType(QString::fromLatin1(c.option), QString::fromLatin1(c.setting)), c.type) << c.option << "/" << c.setting;

    // Through the page, from the setting (no current database here): InnoDB where the server
    // offers it, MyISAM where it does not, nothing for a number out of range
    const struct {
        const char* setting;
        TMyTableTypes engines;
        TMyTableType type;
        const char* shown;
    } pages[] = {{"1", {ttInnoDB}, ttInnoDB, "InnoDB"}, {"1", {}, ttMyISAM, "MyISAM"}, {"4", {}, ttHeap, "Memory"},
                 {"7", {ttInnoDB}, ttUnknown, ""}};
    for (const auto& p : pages) {
        // Written before the page and the table exist, so that the page meets the new value when
        // the table is attached.
        Settings().GetSettingByName("MyDefaultTableType").SetAsString(QString::fromLatin1(p.setting));
        auto server = Catalogue(p.engines);
        auto page = Options(server->schema.get());
        // Built by hand because NewTable() would already set an engine. The character set is
        // filled in so that the empty one expected below shows that attaching cleared it.
        MyOwned<TMySQLTable> t(new TMySQLTable);
        t->New();
        t->SetSchema(server->schema.get());
        t->SetName("fresh");
        t->SetDefaultCharacterSet("latin1");
        // Attaching alone writes the default engine into a new table and shows it. ObjectToGUI()
        // isn't called here.
        page->AttachObject(static_cast<IKLR_MyTable*>(t.get()));
        EXPECT_EQ(t->GetMyTableType(), p.type) << p.setting;
        EXPECT_EQ(page->cbTableType->currentText(), QString::fromLatin1(p.shown)) << p.setting;
        EXPECT_EQ(t->GetDefaultCharacterSet(), "");
        EXPECT_EQ(page->cbCharacterSet->currentText(), "[database default]");
    }
}

TEST_F(MyOptionsPage, ShowingAnInnoDBTableOnAServerWithoutInnoDBWritesNothingAndTheAlterKeepsInnoDB) {
    auto server = Catalogue({});
    TMySQLSchema* s = server->schema.get();
    TMySQLTable* a = server->Table("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetMyTableType(), ttInnoDB);
    // The page works on a copy, which this pointer owns. The original stays with the server. The
    // copy has to start clean, otherwise the later check would not show that displaying it wrote
    // nothing.
    MyOwned<TMySQLTable> copy(dynamic_cast<TMySQLTable*>(a->Copy()->GetImplementor()));
    ASSERT_TRUE(copy->IsClean());
    auto page = Options(s);
    page->AttachObject(static_cast<IKLR_MyTable*>(copy.get()));
    page->ObjectToGUI();
    // Shown by its name, as an entry that cannot be chosen again
    EXPECT_EQ(page->cbTableType->currentText(), "InnoDB");
    auto* model = qobject_cast<QStandardItemModel*>(page->cbTableType->model());
    ASSERT_NE(model, nullptr);
    // The entry exists just to show the table's engine. Choosing the nearest offered engine
    // instead would turn the table into MyISAM on the next save without the user asking for it.
    EXPECT_FALSE(model->item(page->cbTableType->currentIndex())->isEnabled());
    EXPECT_EQ(copy->GetMyTableType(), ttInnoDB);
    EXPECT_TRUE(copy->IsClean());
    EXPECT_TRUE(copy->GetAlterSQL().contains("ENGINE=InnoDB")) << copy->GetAlterSQL().toStdString();
    EXPECT_FALSE(copy->GetAlterSQL().contains("MyISAM"));
    // The merge list: every other table, the controls disabled for an InnoDB table
    EXPECT_EQ(page->lstMergeTables->count(), 2);
    EXPECT_FALSE(page->lstMergeTables->isEnabled());
    EXPECT_FALSE(page->cbInsertMethod->isEnabled());
    // The user's own choice is written, and the disabled entry is not offered again
    Choose(page->cbTableType, "Memory");
    EXPECT_EQ(copy->GetMyTableType(), ttHeap);
    EXPECT_TRUE(copy->GetAlterSQL().endsWith("ENGINE=MEMORY") || copy->GetAlterSQL().contains("MEMORY") ||
                copy->GetAlterSQL().contains("HEAP"))
        << copy->GetAlterSQL().toStdString();
    page->AttachObject(nullptr);
}

TEST_F(MyOptionsPage, MergeOptionsFollowTheEngineAndTicksWriteTheTablesInListOrder) {
    auto server = Catalogue({ttInnoDB});
    TMySQLSchema* s = server->schema.get();
    auto t = NewTable(s, "merged");
    AddColumn(t.get(), "id", "int(11)");
    auto page = Options(s);
    page->AttachObject(static_cast<IKLR_MyTable*>(t.get()));
    page->ObjectToGUI();
    // The new table isn't on the server, so this time all three tables are offered, in the order
    // of the server's list.
    ASSERT_EQ(page->lstMergeTables->count(), 3);
    EXPECT_EQ(page->lstMergeTables->item(0)->text(), "a");
    EXPECT_FALSE(page->lstMergeTables->isEnabled());
    Choose(page->cbTableType, "Merge");
    EXPECT_EQ(t->GetMyTableType(), ttMerge);
    EXPECT_TRUE(page->lstMergeTables->isEnabled());
    EXPECT_TRUE(page->cbInsertMethod->isEnabled());
    EXPECT_EQ(Items(page->cbInsertMethod), (QStringList{"No", "First", "Last"}));
    // Ticked from the last to the first: written in list order
    page->lstMergeTables->item(2)->setCheckState(Qt::Checked);
    page->lstMergeTables->item(1)->setCheckState(Qt::Checked);
    // Item 2 was ticked first, yet m1 comes first: the list is built anew from the ticks and not
    // appended to in the order of the clicks.
    EXPECT_EQ(t->GetMergeTables()->Lines(), (QStringList{"m1", "m2"}));
    Choose(page->cbInsertMethod, "Last");
    EXPECT_EQ(t->GetMergeInsertMethod(), misLast);
    // Another engine disables them and keeps the list
    Choose(page->cbTableType, "MyISAM");
    EXPECT_FALSE(page->lstMergeTables->isEnabled());
    EXPECT_EQ(t->GetMergeTables()->Lines(), (QStringList{"m1", "m2"}));
    // The tick is set by code on a disabled list, which Qt allows. The page has to check the
    // engine before it writes, or a MyISAM table would get a list of merge tables.
    page->lstMergeTables->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(t->GetMergeTables()->Lines(), (QStringList{"m1", "m2"}));  // not a merge table now

    // Shown again: the ticks come from the table's list, whatever the case of its names
    t->SetMyTableType(ttMerge);
    // The tick of m1 has to go and m2 has to be found in spite of the capital M. Setting ticks
    // while showing must not write back, which is why the list still reads "M2" and not "m2" at
    // the end.
    t->SetMergeTables(KStringList(QStringList{"M2"}));
    page->ObjectToGUI();
    EXPECT_EQ(page->lstMergeTables->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(page->lstMergeTables->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(page->cbInsertMethod->currentText(), "Last");
    EXPECT_EQ(t->GetMergeTables()->Lines(), (QStringList{"M2"}));

    // The check boxes and row counts write the user's changes
    page->cbChecksum->click();
    EXPECT_TRUE(t->GetChecksum());
    page->cbPackKeys->click();
    EXPECT_TRUE(t->GetPackKeys());
    page->cbDelayKeyWrite->click();
    EXPECT_TRUE(t->GetDelayKeyWrite());
    EXPECT_EQ(page->edMinRows->text(), "0");
    EXPECT_EQ(page->edMaxRows->Maximum(), 2147483647);
    // Selecting the shown 0 lets the typed digits replace it. The value is in the table while the
    // field is still being edited, without leaving it.
    page->edMaxRows->selectAll();
    QTest::keyClicks(page->edMaxRows, "1000");
    EXPECT_EQ(t->GetMaxRows(), 1000);
    // The letter isn't accepted and the digit is, so the field can't put anything but a number
    // into the table.
    QTest::keyClicks(page->edMinRows, "x5");
    EXPECT_EQ(t->GetMinRows(), 5);
    page->AttachObject(nullptr);
}

TEST_F(MyOptionsPage, TheCharacterSetListRebuildsTheCollationsAndItsDefaultEntriesClearTheTable) {
    auto server = Catalogue({ttInnoDB});
    TMySQLSchema* s = server->schema.get();
    auto t = NewTable(s, "cs");
    AddColumn(t.get(), "id", "int(11)");
    auto page = Options(s);
    // The page itself is not shown in this test, so isVisible() would be false in both versions.
    // isVisibleTo() tells whether the panel would appear together with the page.
    EXPECT_TRUE(page->pnlCharacterSet->isVisibleTo(page.get()));
    EXPECT_EQ(Items(page->cbCharacterSet), (QStringList{"[database default]", "latin1", "utf8mb4"}));
    EXPECT_EQ(page->GetToolbar(), nullptr);
    // A new table starts on the database's character set
    t->SetDefaultCharacterSet("latin1");
    page->AttachObject(static_cast<IKLR_MyTable*>(t.get()));
    EXPECT_EQ(t->GetDefaultCharacterSet(), "");
    EXPECT_EQ(page->cbCharacterSet->currentText(), "[database default]");
    // Shown: the character set and collation chosen, nothing written
    t->SetDefaultCharacterSet("utf8mb4");
    t->SetDefaultCollation("utf8mb4_bin");
    // The list of collations has to be built for utf8mb4 before the table's collation can be
    // chosen in it. The table must keep utf8mb4_bin while this happens.
    page->ObjectToGUI();
    EXPECT_EQ(page->cbCharacterSet->currentText(), "utf8mb4");
    EXPECT_EQ(Items(page->cbCollation), (QStringList{"[default]", "utf8mb4_general_ci", "utf8mb4_unicode_ci", "utf8mb4_bin"}));
    EXPECT_EQ(page->cbCollation->currentText(), "utf8mb4_bin");
    EXPECT_EQ(t->GetDefaultCollation(), "utf8mb4_bin");
    Choose(page->cbCollation, "utf8mb4_unicode_ci");
    EXPECT_EQ(t->GetDefaultCollation(), "utf8mb4_unicode_ci");
    Choose(page->cbCollation, "[default]");
    EXPECT_EQ(t->GetDefaultCollation(), "");
    // A new character set replaces the list of collations and puts it back on "[default]", because
    // a collation of the old set would not fit the new one.
    Choose(page->cbCharacterSet, "latin1");
    EXPECT_EQ(t->GetDefaultCharacterSet(), "latin1");
    EXPECT_EQ(Items(page->cbCollation), (QStringList{"[default]", "latin1_swedish_ci"}));
    EXPECT_EQ(page->cbCollation->currentText(), "[default]");
    Choose(page->cbCharacterSet, "[database default]");
    EXPECT_EQ(t->GetDefaultCharacterSet(), "");
    // With no character set of its own the table can't name a collation either, so the default
    // entry is all that remains.
    EXPECT_EQ(Items(page->cbCollation), (QStringList{"[default]"}));
    page->AttachObject(nullptr);

    // A 4.0 server: the panel is hidden and the table's character set is never written
    auto old = Server("4.0.27", QStringLiteral("> show table status\ncolumns: Name string(64), Engine string(64), "
                                               "Row_format string(10), Create_options string(255)\n"));
    auto oldPage = Options(old->schema.get());
    EXPECT_FALSE(oldPage->pnlCharacterSet->isVisibleTo(oldPage.get()));
    MyOwned<TMySQLTable> fresh(new TMySQLTable);
    fresh->New();
    fresh->SetSchema(old->schema.get());
    fresh->SetName("fresh");
    fresh->SetDefaultCharacterSet("latin1");
    oldPage->AttachObject(static_cast<IKLR_MyTable*>(fresh.get()));
    oldPage->ObjectToGUI();
    // On the 5.0 server attaching cleared this value. Here neither attaching nor showing may touch
    // it, since the user has no control to see or restore it.
    EXPECT_EQ(fresh->GetDefaultCharacterSet(), "latin1");
    oldPage->AttachObject(nullptr);
}

TEST_F(MyTablePages, TheFactoryAnswersTheColumnAndOptionsPages) {
    auto server = Server();
    TMySQLGUIFactory factory;
    const struct {
        int id;
        const char* name;
    } cases[] = {{GUIEditorPage::Table, "frmMySQLEditorTableFrame"}, {GUIEditorPage::TableOptions, "frmMySQLEditorTableOptionsFrame"}};
    for (const auto& c : cases) {
        // Created without a parent, so the test owns the widget. The object name is the class name
        // without its leading T, which tells the two pages apart though both come back as QWidget.
        std::unique_ptr<QWidget> page(factory.GetGUIComponent(nullptr, server->schema.get(), GUICategory::EditorPages, c.id));
        ASSERT_TRUE(page) << c.name;
        EXPECT_EQ(page->objectName(), QLatin1String(c.name));
    }
}

}  // namespace
