// The table page's cell rules on module objects: the facts read from new and loaded tables and
// columns (plain, BLOB, domain-based with the domain's NOT NULL, computed, in the primary key,
// of a system table) under an InterBase 7.5 and an InterBase 5 schema, and the name mask that
// each kind of database gets; and the column grid's model over such tables: what it reads,
// what it lets edit, that writing back what it shows leaves loaded columns clean, refused
// values, and the name orders that never touch the saved column order.
#include <gtest/gtest.h>

#include "IBTablesSupport.h"
#include "IBTestSupport.h"
#include "IBTypesSupport.h"
#include "KPrompter.h"
#include "uIBSDomain.h"
#include "uIBSField.h"
#include "uIBSTable.h"
#include "uIBTableColumnFacts.h"
#include "uIBTableColumnModel.h"
#include "uIBTableDropDowns.h"
#include "uIBMultiColumnCombo.h"
#include "uIBColumnTreeModel.h"
#include "uIBTableGridDelegate.h"
#include "uColumnDescriptionLink.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionViewItem>

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>

#include "KlrQStringPrint.h"

using namespace ibtypes;
using namespace IBTableGrid;

namespace {

// Collects the numbers of the cells that IBCellCanEdit allows for one column, in ascending order
// and parted by blanks. The facts are read once, before the loop. As the tests compare the whole
// string, a cell too many fails them just like a missing one.
QString Editable(TIBSTable* table, TIBSField* column, TIBSDatabase* schema) {
    const TIBColumnFacts f = IBColumnFactsOf(table, column, schema);
    QStringList out;
    for (int c = colNumber; c <= colComputedBy; ++c)
        if (IBCellCanEdit(f, c))
            out << QString::number(c);
    return out.join(u' ');
}

class IBTablePageRules : public ::testing::Test {
protected:
    // A table with, in this order: VARCHAR(20) V, BLOB B, I on the NOT NULL domain D_NN,
    // INTEGER K in the primary key, INTEGER X computed; new, or loaded as after its creation
    std::unique_ptr<TIBSTable> MakeTable(TIBSDatabase* schema, bool existing) {
        // The table starts as new in both cases. For an existing table the closing Loaded() call
        // turns it into a loaded one, after its columns are in.
        auto t = std::make_unique<TIBSTable>();
        t->SetSchema(schema);
        t->New();
        t->SetName(QStringLiteral("T"));
        // Builds one column and appends it. The shape callback runs after the relation and name
        // are set, and for an existing table between Loading() and Loaded(), so that what it sets
        // counts as the stored state and not as an edit.
        auto add = [&](const QString& name, auto&& shape) {
            auto* f = new TIBSField;
            if (existing)
                f->Loading();
            else
                f->New();
            f->SetRelation(t.get());
            f->SetName(name);
            shape(f);
            // The count is taken before AddColumn, so positions run from 0: V gets 0, B gets 1 and
            // X, the last, gets 4.
            f->SetPosition(t->GetColumns()->Count());
            if (existing)
                f->Loaded();
            t->AddColumn(f);
        };
        add("V", [](TIBSField* f) {
            f->SetDatatype(dtVarChar);
            f->SetLength("20");
        });
        add("B", [](TIBSField* f) { f->SetDatatype(dtBLOB); });
        // Reads the fixture's domain at the time of the call. If MakeDomain has not run, the
        // pointer is null and the column is left without a domain.
        add("I", [&](TIBSField* f) { f->AssignDomain(domain.get()); });
        add("K", [](TIBSField* f) {
            f->SetDatatype(dtInt32);
            f->SetNotNULL(true);
            f->SetPrimaryKey(true);
        });
        add("X", [](TIBSField* f) {
            f->SetDatatype(dtInt32);
            f->SetComputedBy("(K * 2)");
        });
        // Comes after all columns are added, so that the table's loaded state includes them and
        // the key made from K.
        if (existing)
            t->Loaded();
        return t;
    }
    // The index is the column's place in the table's own list, counted from 0. It is not the grid
    // row, which differs once a name order is set. The list holds interfaces, so the object behind
    // one is fetched and cast; another kind of object would give null.
    TIBSField* Col(TIBSTable* t, int i) { return dynamic_cast<TIBSField*>(t->GetColumns()->Get(i)->GetImplementor()); }
    // Sets NOT NULL between Loading() and Loaded(), so the domain looks as if read from the
    // database with that flag. A second call replaces, and so destroys, the domain made before.
    void MakeDomain(IKLR_Schema* schema) {
        domain = Domain(schema, "D_NN", dtInt32);
        domain->Loading();
        domain->SetNotNULL(true);
        domain->Loaded();
    }

    ibtables::TemplateSettings settings;
    KScriptedPrompter prompter;  // unscripted questions answer Cancel
    std::unique_ptr<TIBSDomain> domain;
};

// While the table is new the server version makes no difference: one set of expected cells holds
// for InterBase 7.5 and for InterBase 5.
TEST_F(IBTablePageRules, NewTableColumnsOnEveryServer) {
    for (TVersion version : {v75, v5}) {
        SCOPED_TRACE(int(version));
        auto s = Schema(version, d3, version == v75 ? ods112 : ods10);
        MakeDomain(s.get());
        auto t = MakeTable(s.get(), false);
        // The plain VARCHAR has the widest choice. The lists below are best read against this one:
        // what is absent there is locked by the column's type, domain, key or expression.
        EXPECT_EQ(Editable(t.get(), Col(t.get(), 0), s.get()), "3 4 5 7 9 10 11 12 13 15");
        EXPECT_EQ(Editable(t.get(), Col(t.get(), 1), s.get()), "3 4 5 8 9 11 12 15");  // a BLOB takes a segment length
        EXPECT_EQ(Editable(t.get(), Col(t.get(), 2), s.get()), "3 4 10 11");  // the domain's NOT NULL holds
        // K lacks 9, the NOT NULL cell, because a key column must stay NOT NULL. It keeps 10, the
        // key cell, since the key of a new table can still be changed.
        EXPECT_EQ(Editable(t.get(), Col(t.get(), 3), s.get()), "3 4 7 10 11 15");
        // A computed column leaves its name, its type and the expression itself open, and nothing
        // that would describe stored values.
        EXPECT_EQ(Editable(t.get(), Col(t.get(), 4), s.get()), "3 4 15");
        EXPECT_TRUE(IBColumnFactsOf(t.get(), Col(t.get(), 2), s.get()).DomainNotNull);
    }
}

// Loads the same five columns under two servers, then varies just the schema argument and the
// system flag to show what each of them does to the editable cells.
TEST_F(IBTablePageRules, LoadedTableColumnsByServerVersion) {
    auto s = Schema(v75);
    MakeDomain(s.get());
    auto t = MakeTable(s.get(), true);
    // If the table still counted as new, the lists below would be those of the previous test, so
    // the state is checked first.
    ASSERT_FALSE(t->IsNew());
    ASSERT_NE(t->GetPrimaryKey(), nullptr);
    // Against the new table, V has lost 7, 10, 12, 13 and 15. The key cell 10 is gone because the
    // loaded table already has a key on K.
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 0), s.get()), "3 4 5 9 11");
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 1), s.get()), "3 4 5 9 11");
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 2), s.get()), "3 4 11");
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 3), s.get()), "3 4 11");
    // Once loaded, a computed column can be renamed and nothing else; its expression is fixed.
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 4), s.get()), "3");

    // Before InterBase 6 only the NOT NULL, key and default cells follow rules of their own
    auto old = Schema(v5, d3, ods10);
    MakeDomain(old.get());
    auto o = MakeTable(old.get(), true);
    // On the older server name, type and length (3, 4 and 5) are closed as well, which leaves NOT
    // NULL and the default.
    EXPECT_EQ(Editable(o.get(), Col(o.get(), 0), old.get()), "9 11");
    EXPECT_EQ(Editable(o.get(), Col(o.get(), 2), old.get()), "11");
    EXPECT_EQ(Editable(o.get(), Col(o.get(), 3), old.get()), "11");
    // an undetermined server counts as the older one
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 0), nullptr), "9 11");

    // The schema passed below is still the 7.5 one, so the flag alone closes the cells, down to
    // the name.
    t->SetSystemRelation(true);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Editable(t.get(), Col(t.get(), i), s.get()), "") << i;
}

// Covers the one loaded case where the key cell opens: the table has no primary key yet and the
// column is already NOT NULL.
TEST_F(IBTablePageRules, KeyCellOfALoadedTableWithoutKey) {
    auto s = Schema(v75);
    auto t = std::make_unique<TIBSTable>();
    t->SetSchema(s.get());
    t->New();
    t->SetName("T");
    // The order matters for the checks below: index 0 is the NOT NULL column NN, index 1 the
    // nullable column N.
    for (bool notNull : {true, false}) {
        auto* f = new TIBSField;
        f->Loading();
        f->SetRelation(t.get());
        f->SetName(notNull ? "NN" : "N");
        f->SetDatatype(dtInt32);
        f->SetNotNULL(notNull);
        f->SetPosition(t->GetColumns()->Count());
        f->Loaded();
        t->AddColumn(f);
    }
    t->Loaded();
    ASSERT_EQ(t->GetPrimaryKey(), nullptr);
    // The two lists differ in 10 alone. N would first have to become NOT NULL before it could join
    // a key.
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 0), s.get()), "3 4 9 10 11");
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 1), s.get()), "3 4 9 11");
    // a NOT NULL column without default being made nullable, and the other way round
    EXPECT_EQ(IBNotNullNotice(IBColumnFactsOf(t.get(), Col(t.get(), 0), s.get())), TIBNotNullNotice::Disconnect);
    EXPECT_EQ(IBNotNullNotice(IBColumnFactsOf(t.get(), Col(t.get(), 1), s.get())), TIBNotNullNotice::NullRows);
    // With a default the warning about rows holding NULL is no longer due, so the same column now
    // gives no notice.
    Col(t.get(), 1)->SetDefault("0");
    EXPECT_EQ(IBNotNullNotice(IBColumnFactsOf(t.get(), Col(t.get(), 1), s.get())), TIBNotNullNotice::None);
}

// Three choices make up the mask. InterBase 7.5 gets 63 characters, while version 6 and Firebird
// get 31, even when the Firebird schema carries the 7.5 version and ODS. Dialect 1 or the
// upper-case option adds the Upper form.
TEST_F(IBTablePageRules, NameMaskOfEachKindOfDatabase) {
    struct Case {
        TVersion version;
        TDialect dialect;
        TODS ods;
        bool firebird;
        bool upperOption;
        const char* mask;
    } cases[] = {
        {v75, d3, ods112, false, false, "maskIB7Identifier63"},
        {v75, d3, ods112, false, true, "maskIB7Identifier63Upper"},
        {v75, d1, ods112, false, false, "maskIB7Identifier63Upper"},
        {v6, d3, ods10, false, false, "maskIB6Identifier31"},
        {v6, d1, ods10, false, false, "maskIB6Identifier31Upper"},
        {v75, d3, ods112, true, false, "maskIB6Identifier31"},
        {v75, d1, ods112, true, false, "maskIB6Identifier31Upper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        auto s = Schema(c.version, c.dialect, c.ods, c.firebird);
        EXPECT_EQ(IBChooseNameMask(IBNameMaskInputsOf(s.get(), c.upperOption)), QString(c.mask));
    }
    // Without a schema the choice falls back to the short mask in mixed case, so a name typed
    // there is not too long for the older servers.
    EXPECT_EQ(IBChooseNameMask(IBNameMaskInputsOf(nullptr, false)), "maskIB6Identifier31");
}

// ---- the column grid's model ------------------------------------------------------------

QModelIndex Cell(TIBTableColumnModel& m, int row, int column) { return m.index(row, column - 1); }
// Returns the display text. A cell without any display value also gives an empty string, so where
// the difference counts the tests ask isValid() instead.
QString Text(TIBTableColumnModel& m, int row, int column) { return Cell(m, row, column).data().toString(); }
// A cell that has no check state reads as 0, which is Qt::Unchecked. A false result therefore does
// not prove that the cell is a check box.
bool Checked(TIBTableColumnModel& m, int row, int column) {
    return Cell(m, row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

TEST_F(IBTablePageRules, ModelReadsEveryCellFromTheColumns) {
    auto s = Schema(v75);
    MakeDomain(s.get());
    auto t = MakeTable(s.get(), true);
    TIBTableColumnModel m;
    // The model works on the table through a plain pointer. It is declared after the table, so it
    // is destroyed first and never outlives it.
    m.AttachTable(t.get());
    ASSERT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.columnCount(), 15);
    // Model columns count from 0 and the col constants from 1: section 2 is colName, which is 3,
    // and section 14 is colComputedBy, which is 15.
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Column Name");
    EXPECT_EQ(m.headerData(14, Qt::Horizontal).toString(), "Computed By");
    EXPECT_EQ(Text(m, 0, colNumber), "1");
    // The specials cell of a column with nothing special holds a single blank, not an empty
    // string.
    EXPECT_EQ(Text(m, 0, colSpecials), " ");
    EXPECT_EQ(Text(m, 0, colName), "V");
    EXPECT_EQ(Text(m, 0, colType), Col(t.get(), 0)->GetDataTypeString());
    EXPECT_EQ(Text(m, 0, colLength), "20");
    // For a column on a domain the type cell names the domain and not the INTEGER behind it.
    EXPECT_EQ(Text(m, 2, colType), "D_NN");
    EXPECT_TRUE(Checked(m, 2, colNotNull));  // from the domain
    EXPECT_TRUE(Checked(m, 3, colPrimaryKey));
    EXPECT_TRUE(Checked(m, 3, colNotNull));
    EXPECT_FALSE(Checked(m, 0, colNotNull));
    EXPECT_EQ(Text(m, 4, colComputedBy), "(K * 2)");
    EXPECT_FALSE(Cell(m, 0, colNotNull).data().isValid());  // a check box has no text

    // no cell copies: a change made on the column shows at once
    Col(t.get(), 0)->SetName("RENAMED");
    EXPECT_EQ(Text(m, 0, colName), "RENAMED");

    // Check cells and text cells are told apart by their flags: an open check cell is
    // user-checkable but not editable, so no text editor opens over the box.
    EXPECT_TRUE(m.flags(Cell(m, 0, colNotNull)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m.flags(Cell(m, 0, colNotNull)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.flags(Cell(m, 0, colLength)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(Cell(m, 0, colNumber)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(Cell(m, 3, colNotNull)) & Qt::ItemIsUserCheckable);  // in the key
    EXPECT_FALSE(m.flags(Cell(m, 4, colComputedBy)) & Qt::ItemIsEditable);
}

// Opening an editor and leaving it without a change writes the shown value back. This test does
// that for each open cell, so a setter that marks the column as changed for an equal value, or a
// displayed text that differs from the stored one, shows up here.
TEST_F(IBTablePageRules, WritingBackWhatTheGridShowsLeavesLoadedColumnsClean) {
    for (TVersion version : {v75, v5}) {
        SCOPED_TRACE(int(version));
        auto s = Schema(version, d3, version == v75 ? ods112 : ods10);
        MakeDomain(s.get());
        auto t = MakeTable(s.get(), true);
        TIBTableColumnModel m;
        m.AttachTable(t.get());
        // Starts at colName because the two cells before it, number and specials, show no editable
        // property.
        for (int row = 0; row < m.rowCount(); ++row)
            for (int c = colName; c <= colComputedBy; ++c) {
                // The flags decide the role used below. A cell that is neither checkable nor
                // editable is passed over, which on the older server is the case for most of them.
                const QModelIndex i = Cell(m, row, c);
                if (m.flags(i) & Qt::ItemIsUserCheckable)
                    m.setData(i, i.data(Qt::CheckStateRole), Qt::CheckStateRole);
                else if (m.flags(i) & Qt::ItemIsEditable)
                    m.setData(i, i.data(Qt::EditRole), Qt::EditRole);
                // Checked after each single write, so the first failure names the row and column
                // that made the column dirty.
                EXPECT_TRUE(Col(t.get(), row)->IsClean()) << "row " << row << " column " << c;
            }
        EXPECT_TRUE(t->IsClean());
    }
}

TEST_F(IBTablePageRules, SeparatorChangesNothingAndARefusedTypeKeepsTheOldOne) {
    auto s = Schema(v75);
    MakeDomain(s.get());
    auto t = MakeTable(s.get(), false);
    TIBTableColumnModel m;
    m.AttachTable(t.get());
    const QString before = Text(m, 0, colType);
    // The separator is a line of the type drop-down, so the user can pick it. The model answers
    // false and leaves the type alone.
    EXPECT_FALSE(m.setData(Cell(m, 0, colType), IBTypeSeparator));
    EXPECT_EQ(Text(m, 0, colType), before);
    // An unknown name raises an exception instead of returning false. The checks after it show
    // that nothing was half written: same text, and still a raw datatype and not a domain.
    EXPECT_ANY_THROW(m.setData(Cell(m, 0, colType), "NO_SUCH_DOMAIN"));
    EXPECT_EQ(Text(m, 0, colType), before);
    EXPECT_TRUE(Col(t.get(), 0)->GetIsRawDatatype());
    // a tick in "P. Key" makes the column NOT NULL too, and the grid shows both
    EXPECT_TRUE(m.setData(Cell(m, 0, colPrimaryKey), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(Checked(m, 0, colPrimaryKey));
    EXPECT_TRUE(Checked(m, 0, colNotNull));
    // a text role on a check box, or a check on a text cell, writes nothing
    EXPECT_FALSE(m.setData(Cell(m, 1, colNotNull), "1"));
    // Here the role fits no text cell. Were it taken as a value, the name B would be overwritten
    // by a number.
    EXPECT_FALSE(m.setData(Cell(m, 1, colName), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(Text(m, 1, colName), "B");
}

// The sort order lives in the model as a mapping between shown rows and columns. Edits must go
// through that mapping, and the table's own list, which gives the saved column order, must stay as
// it is.
TEST_F(IBTablePageRules, NameOrdersMapRowsAndNeverReorderTheColumns) {
    auto s = Schema(v75);
    auto t = std::make_unique<TIBSTable>();
    t->SetSchema(s.get());
    t->New();
    t->SetName("T");
    // Chosen so that the sorted order differs from the given one, with a leading quote, a blank
    // inside a name and a letter beyond ASCII.
    const QStringList names = {"zeta", "\"Quoted Name\"", "Ärger", "alpha", "two words"};
    for (const QString& n : names) {
        auto* f = new TIBSField;
        f->New();
        f->SetRelation(t.get());
        f->SetName(n);
        f->SetDatatype(dtInt32);
        f->SetPosition(t->GetColumns()->Count());
        t->AddColumn(f);
    }
    TIBTableColumnModel m;
    m.AttachTable(t.get());
    QStringList shown;
    for (int r = 0; r < m.rowCount(); ++r)
        shown << Text(m, r, colName);
    EXPECT_EQ(shown, names);  // names stand as given, quotes, blanks and all

    // The step after table order is ascending, as the list below shows.
    m.SetNameOrder(IBNextNameOrder(m.NameOrder()));
    shown.clear();
    for (int r = 0; r < m.rowCount(); ++r)
        shown << Text(m, r, colName);
    // The order follows the character codes and no language rules: the quote comes before the
    // letters, and Ä after z.
    EXPECT_EQ(shown, QStringList({"\"Quoted Name\"", "alpha", "two words", "zeta", "Ärger"}));
    EXPECT_EQ(Text(m, 1, colNumber), "4");  // the row number stays the column's own
    // Model rows count from 0 and data rows from 1. The name alpha stands at index 3 of the table,
    // so it is data row 4, and it is shown in model row 1.
    EXPECT_EQ(m.DataRowOf(1), 4);
    EXPECT_EQ(m.ModelRowOf(4), 1);
    // an edit on a sorted row reaches that row's column
    m.setData(Cell(m, 1, colDefault), "0");
    EXPECT_EQ(Col(t.get(), 3)->GetDefault(), "0");
    QStringList saved;
    for (int i = 0; i < t->GetColumns()->Count(); ++i)
        saved << t->GetColumns()->Get(i)->GetName();
    // Neither the sorting nor the edit made while sorted has moved a column.
    EXPECT_EQ(saved, names);

    m.SetNameOrder(TIBNameOrder::Descending);
    EXPECT_EQ(Text(m, 0, colName), "Ärger");
    m.AttachTable(t.get());  // attaching resets to table order
    EXPECT_EQ(m.NameOrder(), TIBNameOrder::Table);
    EXPECT_EQ(Text(m, 0, colName), "zeta");
}

TEST_F(IBTablePageRules, NoTableOrNoColumnsShowsNoRows) {
    TIBTableColumnModel m;
    EXPECT_EQ(m.rowCount(), 0);
    // Without rows the index asked for is out of range and comes back invalid, so setData has to
    // turn down an invalid index and not look for a column.
    EXPECT_FALSE(m.setData(m.index(0, colName - 1), "X"));
    auto s = Schema(v75);
    auto t = std::make_unique<TIBSTable>();
    t->SetSchema(s.get());
    t->New();
    t->SetName("EMPTY");
    m.AttachTable(t.get());
    EXPECT_EQ(m.rowCount(), 0);
    // Adds a column directly to the table, without telling the model.
    auto* f = new TIBSField;
    f->New();
    f->SetRelation(t.get());
    f->SetName("A");
    f->SetDatatype(dtInt32);
    t->AddColumn(f);
    EXPECT_EQ(m.rowCount(), 0);  // until the page reloads
    // The number of rows is held by the model until Reload, unlike the cell contents, which are
    // read from the columns on each request.
    m.Reload();
    EXPECT_EQ(m.rowCount(), 1);
    m.AttachTable(nullptr);
    EXPECT_EQ(m.rowCount(), 0);
}

// ---- the writes that ask ----------------------------------------------------------------

// A loaded table T with one loaded INTEGER column C, nullable, without default
struct OneColumn {
    // Owns the table; the column pointer below merely refers into it and is valid as long as this
    // object lives.
    std::unique_ptr<TIBSTable> table;
    TIBSField* column = nullptr;
    // The optional callback runs while the column is loading, so a flag or default set there is
    // the stored state that later edits are compared with. Calling an empty std::function would
    // throw, hence the check before the call.
    OneColumn(TIBSDatabase* schema, std::function<void(TIBSField*)> shape = {}) {
        table = std::make_unique<TIBSTable>();
        table->SetSchema(schema);
        table->New();
        table->SetName("T");
        column = new TIBSField;
        column->Loading();
        column->SetRelation(table.get());
        column->SetName("C");
        column->SetDatatype(dtInt32);
        if (shape)
            shape(column);
        column->Loaded();
        table->AddColumn(column);
        table->Loaded();
    }
};

// Each case makes one click on the NOT NULL box and compares the questions asked, in their order,
// with the flag and the fill value left behind. Three things decide what is asked: whether the
// column is new, whether it has a default, and which way the flag goes.
TEST_F(IBTablePageRules, NotNullTicksSayWhatTheChangeMeans) {
    auto s = Schema(v75);
    struct Case {
        const char* name;
        bool notNull;
        QString defaultValue;
        bool isNew;
        bool tick;
        std::vector<int> answers;  // what the scripted user presses, in order
        QString fill;              // typed into the input box
        QStringList asked;         // the texts shown
        QString fillAfter;
    } cases[] = {
        {"nullable, no default, fill value given", false, {}, false, true, {mrOk, mrYes, mrOk}, "0",
         {IBNullRowsWarning, IBNullRowsQuestion, IBFillValuePrompt}, "0"},
        {"nullable, no default, no fill value wanted", false, {}, false, true, {mrOk, mrNo}, {},
         {IBNullRowsWarning, IBNullRowsQuestion}, {}},
        {"nullable, no default, input cancelled", false, {}, false, true, {mrOk, mrYes, mrCancel}, "x",
         {IBNullRowsWarning, IBNullRowsQuestion, IBFillValuePrompt}, {}},
        {"nullable with default", false, "1", false, true, {}, {}, {}, {}},
        {"NOT NULL made nullable", true, {}, false, false, {mrOk}, {}, {IBDisconnectWarning}, {}},
        {"new column", false, {}, true, true, {}, {}, {}, {}},
        {"the flag it has", true, {}, false, true, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneColumn t(s.get(), [&](TIBSField* f) {
            f->SetNotNULL(c.notNull);
            if (!c.defaultValue.isEmpty())
                f->SetDefault(c.defaultValue);
        });
        // Turns the finished column into a new one. It has no stored rows that could hold NULL, so
        // no question is expected.
        if (c.isNew)
            t.column->New();
        // Drops the requests and any unused answers of the case before; otherwise the list of
        // texts gathered below would include them.
        prompter.Clear();
        // The fill text goes with OK and Cancel alike. In the cancelled case the box therefore
        // returns "x" together with Cancel, and the empty fillAfter shows that this text is
        // ignored.
        for (int a : c.answers)
            prompter.Push(a, a == mrOk || a == mrCancel ? c.fill : QString());
        TIBTableColumnModel m;
        m.AttachTable(t.table.get());
        m.setData(Cell(m, 0, colNotNull), c.tick ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        QStringList asked;
        for (const auto& r : prompter.Requests())
            asked << r.text;
        EXPECT_EQ(asked, c.asked);
        // The flag follows the click in each case, also after No or Cancel. Those answers give up
        // the fill value, not the change itself.
        EXPECT_EQ(t.column->GetNotNULL(), c.tick);
        EXPECT_EQ(t.column->GetNotNullValue(), c.fillAfter);
        // Three requests mean that the input box was reached: first the warning, then the yes/no
        // question, then the input with its own title.
        if (asked.size() == 3) {
            EXPECT_EQ(prompter.Requests()[2].title, IBFillValueTitle);
            EXPECT_EQ(prompter.Requests()[0].type, mtWarning);
            EXPECT_EQ(prompter.Requests()[1].buttons, mbYesNo);
        }
    }
}

// Clearing the default cell has three outcomes, taken in turn: the domain's default returns with a
// message, the column's own default goes with a reconnect warning, or the text is simply stored.
TEST_F(IBTablePageRules, ClearedDefaultOfADomainColumn) {
    auto s = Schema(v75);
    auto withDefault = Domain(s.get(), "D_FIVE", dtInt32);
    withDefault->Loading();
    withDefault->SetDefault("5");
    withDefault->Loaded();
    auto plain = Domain(s.get(), "D_PLAIN", dtInt32);

    // the domain's default comes back, and the user is told
    OneColumn a(s.get(), [&](TIBSField* f) { f->AssignDomain(withDefault.get()); });
    TIBTableColumnModel m;
    m.AttachTable(a.table.get());
    // The column has no default of its own here; the cell shows the one from the domain.
    ASSERT_EQ(Text(m, 0, colDefault), "5");
    m.setData(Cell(m, 0, colDefault), "");
    EXPECT_EQ(a.column->GetDefault(), "5");
    // Asserted and not just expected, as the next lines read the first request and need it to
    // exist.
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, "Domain default (5) restored.");
    EXPECT_EQ(prompter.Requests()[0].type, mtInformation);

    // a domain without default: a default the column had when loaded goes only after a reconnect
    prompter.Clear();
    OneColumn b(s.get(), [&](TIBSField* f) {
        f->AssignDomain(plain.get());
        f->SetDefault("7");
    });
    m.AttachTable(b.table.get());
    // The default was set during loading, so it is also kept as the old one. That old value is
    // what the warning depends on.
    ASSERT_EQ(b.column->GetOldDefault(), "7");
    m.setData(Cell(m, 0, colDefault), "");
    EXPECT_EQ(b.column->GetDefault(), "");
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, IBDisconnectWarning);

    // a plain column just takes the text
    prompter.Clear();
    OneColumn c(s.get(), [](TIBSField* f) { f->SetDefault("7"); });
    m.AttachTable(c.table.get());
    m.setData(Cell(m, 0, colDefault), "");
    EXPECT_EQ(c.column->GetDefault(), "");
    // This column had a default when loaded too, yet nothing is asked: the warning above belongs
    // to columns on a domain.
    EXPECT_EQ(prompter.Count(), 0);
}

// ---- drop-down contents -----------------------------------------------------------------

TEST_F(IBTablePageRules, TypeDropDownGrowsToSevenColumnsWithDomains) {
    auto s = Schema(v75);
    const QStringList types = {"BigInt", "Char", "VarChar"};
    // Without domains the list has one column and needs no headings.
    TIBDropDownRows plain = IBColumnTypeRows(types, {});
    EXPECT_TRUE(plain.Headings.isEmpty());
    ASSERT_EQ(plain.Rows.size(), 3u);
    EXPECT_EQ(plain.Rows[2], QStringList({"VarChar"}));

    auto d = Domain(s.get(), "D_CODE", dtVarChar, "8");
    d->Loading();
    d->SetNotNULL(true);
    d->SetDefault("'X'");
    d->SetDescription("Ä code, \"quoted\"");
    d->Loaded();
    auto e = Domain(s.get(), "D_INT", dtInt32);
    // Three types, one separator and two domains give the six rows expected below, with the
    // domains at rows 4 and 5.
    TIBDropDownRows rows = IBColumnTypeRows(types, {d.get(), e.get()});
    EXPECT_EQ(rows.Headings, QStringList({"Datatype/Domain", "Domain Datatype", "Not NULL", "Default", "Characterset",
                                          "Collation", "Description"}));
    EXPECT_EQ(rows.Widths, std::vector<int>({182, 112, 50, 64, 68, 68, 182}));
    // Column indexes count from 0, so 2 is the "Not NULL" column. Its cells hold "1" or "0", to be
    // drawn as check boxes.
    EXPECT_EQ(rows.CheckColumns, std::vector<int>({2}));
    ASSERT_EQ(rows.Rows.size(), 6u);
    // Type and separator rows are filled up to seven cells as well, so a cell can be read by its
    // column index without asking what kind of row it is.
    for (const QStringList& r : rows.Rows)
        EXPECT_EQ(r.size(), 7);
    EXPECT_EQ(rows.CellText(3), IBTypeSeparator);
    // The domain's default 'X' is listed without its quotes.
    EXPECT_EQ(rows.Rows[4].mid(0, 4), QStringList({"D_CODE", d->GetDataTypeDescription(), "1", "X"}));
    EXPECT_EQ(rows.Rows[4][6], "Ä code, \"quoted\"");
    EXPECT_EQ(rows.Rows[5][2], "0");
    // There is no row 9; a row out of range gives an empty text and no failure.
    EXPECT_EQ(rows.CellText(9), QString());
}

TEST(IBTableDropDowns, SubtypesAndTheCurrentCollation) {
    const TIBDropDownRows sub = IBSubtypeRows();
    ASSERT_EQ(sub.Rows.size(), 2u);
    EXPECT_EQ(sub.Rows[1], QStringList({"1", "Text"}));
    // CellText gives the first cell of a row, the value that goes into the grid, and not the
    // description beside it.
    EXPECT_EQ(sub.CellText(0), "0");
    const QStringList collations = {"UTF8", "UNICODE", "UNICODE_CI"};
    EXPECT_EQ(IBCurrentCollationRow(collations, "unicode_ci"), 2);
    // Case is ignored, but the whole name has to match: "Unicode" finds UNICODE at 1 and not
    // UNICODE_CI at 2.
    EXPECT_EQ(IBCurrentCollationRow(collations, "Unicode"), 1);
    // A collation that is not in the list gives -1, and so does an empty list.
    EXPECT_EQ(IBCurrentCollationRow(collations, "PXW_INTL"), -1);
    EXPECT_EQ(IBCurrentCollationRow({}, "UTF8"), -1);
}

TEST(IBMultiColumnCombo, ShowsTheRowsInColumnsAndPutsTheFirstIntoTheBox) {
    TIBDropDownRows rows;
    rows.Headings = {"Datatype/Domain", "Domain Datatype", "Not NULL"};
    rows.Widths = {182, 112, 50};
    rows.CheckColumns = {2};
    // The separator is an ordinary row here and is counted as one, which is why D_NN has row index
    // 2 and D_N has 3.
    rows.Rows = {{"Integer", "", ""}, {IBTypeSeparator, "", ""}, {"D_NN", "INTEGER", "1"}, {"D_N", "INTEGER", "0"}};
    TIBMultiColumnCombo box;
    box.SetRows(rows);
    EXPECT_EQ(box.count(), 4);
    EXPECT_EQ(box.RowModel()->columnCount(), 3);
    EXPECT_EQ(box.PopupView()->columnWidth(1), 112);
    EXPECT_FALSE(box.PopupView()->horizontalHeader()->isHidden());
    EXPECT_EQ(box.RowModel()->item(2, 2)->data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(box.RowModel()->item(3, 2)->data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // The "1" was turned into the check state and must not be drawn as text beside the box.
    EXPECT_TRUE(box.RowModel()->item(2, 2)->text().isEmpty());
    box.SetCurrentRow(2);
    EXPECT_EQ(box.currentText(), "D_NN");

    // rebuilt on every opening; an editable box keeps what was typed
    TIBMultiColumnCombo editable;
    editable.setEditable(true);
    editable.SetRows(IBSubtypeRows());
    // The text matches none of the rows, whose values are 0 and 1, so it survives the second
    // SetRows just if the box restores it.
    editable.setEditText("7");
    editable.SetRows(IBSubtypeRows());
    EXPECT_EQ(editable.currentText(), "7");
    EXPECT_TRUE(editable.PopupView()->horizontalHeader()->isHidden());
    // Picking a row, unlike refilling the list, does replace what was typed.
    editable.SetCurrentRow(1);
    EXPECT_EQ(editable.currentText(), "1");
}

// ---- the column trees -------------------------------------------------------------------

TEST_F(IBTablePageRules, ColumnTreeOffersEveryColumnButTheComputedOnes) {
    auto s = Schema(v75);
    MakeDomain(s.get());
    auto t = MakeTable(s.get(), true);
    TIBColumnTreeModel m;
    m.SetColumns(t->GetColumns());
    ASSERT_EQ(m.rowCount(), 4);  // X is computed
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Field Type");
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Not NULL");
    QStringList names, types, notNull;
    for (int r = 0; r < m.rowCount(); ++r) {
        names << m.index(r, 0).data().toString();
        types << m.index(r, 1).data().toString();
        notNull << (m.index(r, 2).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "1" : "0");
        EXPECT_FALSE(m.index(r, 2).data().isValid());  // the box has no text
    }
    EXPECT_EQ(names, QStringList({"V", "B", "I", "K"}));
    // The tree shows the full type text, while the grid's type cell uses GetDataTypeString.
    EXPECT_EQ(types[0], Col(t.get(), 0)->GetDatatypeStringFull());
    EXPECT_EQ(notNull, QStringList({"0", "0", "1", "1"}));

    // Takes B out of the tree and hands back the table's own column, not a copy. The table keeps
    // it, as the next line reads it there again.
    IKLR_Column* b = m.TakeRow(1);
    EXPECT_EQ(b, Supports<IKLR_Column>(t->GetColumns()->Get(1)));
    EXPECT_EQ(m.RowOf(b), -1);
    EXPECT_TRUE(m.AppendColumn(b));
    EXPECT_EQ(m.RowOf(b), 3);  // a moved entry goes to the end
    // Index 4 is the computed column X. AppendColumn applies the same rule as SetColumns and
    // refuses it.
    EXPECT_FALSE(m.AppendColumn(Supports<IKLR_Column>(t->GetColumns()->Get(4))));
    // A row that does not exist gives null.
    EXPECT_EQ(m.TakeRow(9), nullptr);
    m.SetColumns(static_cast<TKLR_InterfaceList*>(nullptr));
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(IBTablePageRules, NotNullBoxIsDrawnTwoPixelsDown) {
    auto s = Schema(v75);
    MakeDomain(s.get());
    auto t = MakeTable(s.get(), true);
    TIBColumnTreeModel m;
    m.SetColumns(t->GetColumns());
    TIBNotNullDelegate delegate;
    // Paints the NOT NULL cell of one row on a fresh white image of the cell's exact size, so
    // image coordinates are cell coordinates and two results can be compared pixel by pixel.
    auto render = [&](int row) {
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 40, 20);
        delegate.paint(&p, option, m.index(row, TIBColumnTreeModel::colNotNull));
        return image;
    };
    // Row 0 is V, which is nullable, and row 2 is I, which is NOT NULL through its domain.
    const QImage off = render(0), on = render(2);
    EXPECT_NE(off, on);
    for (int y : {0, 1, 15, 16, 17, 18, 19})  // outside rows 2 to 14 both are blank
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(off.pixel(x, y), on.pixel(x, y)) << x << "," << y;
}

// ---- the grid's editors -----------------------------------------------------------------

TEST_F(IBTablePageRules, CellEditorsTakeTheirMasksAndWriteThroughTheModel) {
    auto s = Schema(v75, d1, ods112, true);  // dialect 1 on Firebird: short upper-case names
    auto t = MakeTable(s.get(), false);  // no domain here: I stays a plain column
    TIBTableColumnModel m;
    m.AttachTable(t.get());
    TIBTableGridDelegate delegate;
    // The upper-case option is off; the upper-case mask comes from dialect 1 alone.
    delegate.SetNameMask(IBChooseNameMask(IBNameMaskInputsOf(s.get(), false)));
    EXPECT_EQ(delegate.MaskOf(colName), "maskIB6Identifier31Upper");
    EXPECT_EQ(delegate.MaskOf(colScale), "maskInteger");
    EXPECT_EQ(delegate.MaskOf(colArray), "maskArray");
    // A default can be any expression, so its editor gets no mask.
    EXPECT_EQ(delegate.MaskOf(colDefault), QString());

    QWidget parent;
    QStyleOptionViewItem option;
    const QModelIndex name = Cell(m, 0, colName);
    // The editor has a Qt parent and is also held by the unique_ptr. As it is declared after the
    // parent, it is deleted first and takes itself off the parent's list, so it is not deleted
    // twice.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, option, name));
    auto* edit = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(edit, nullptr);
    delegate.setEditorData(edit, name);
    EXPECT_EQ(edit->text(), "V");
    // With the old text selected, the first key replaces "V" instead of adding to it.
    edit->selectAll();
    // The mask drops the blank and the hyphen and turns letters to upper case. FIRSTNAME has 9
    // characters, so 22 of the 40 typed X fit into the limit of 31.
    QTest::keyClicks(edit, "first name-" + QString(40, u'x'));
    EXPECT_EQ(edit->text(), "FIRSTNAME" + QString(22, u'X'));
    delegate.setModelData(edit, &m, name);
    EXPECT_EQ(Col(t.get(), 0)->GetName(), "FIRSTNAME" + QString(22, u'X'));

    const QModelIndex length = Cell(m, 0, colLength);
    // The new editor is created before reset deletes the old one. The edit pointer then refers to
    // a deleted widget and must be fetched again.
    editor.reset(delegate.createEditor(&parent, option, length));
    edit = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(edit, nullptr);
    delegate.setEditorData(edit, length);
    edit->selectAll();
    // The letter is refused and both digits stay, which gives 40 in place of the old 20.
    QTest::keyClicks(edit, "4a0");
    delegate.setModelData(edit, &m, length);
    EXPECT_EQ(Col(t.get(), 0)->GetLength(), "40");
}

// The memo changes both when the user types and when another row is shown. Only the first may
// reach a column, or merely moving through the grid would mark columns as changed.
TEST_F(IBTablePageRules, DescriptionIsWrittenOnlyWhileTheMemoHasTheFocus) {
    auto s = Schema(v75);
    MakeDomain(s.get());
    auto t = MakeTable(s.get(), true);
    // The description is set as loaded data, so K is still clean when the checks below begin.
    Col(t.get(), 3)->Loading();
    Col(t.get(), 3)->SetDescription("Key, \"quoted\" and Äpfel");
    Col(t.get(), 3)->Loaded();
    TIBTableColumnModel m;
    m.AttachTable(t.get());
    m.SetNameOrder(TIBNameOrder::Ascending);  // B I K V X: model row 2 shows K
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QPlainTextEdit(&window);
    auto* memo = new QPlainTextEdit(&window);
    layout->addWidget(other);
    layout->addWidget(memo);
    TColumnDescriptionLink link(memo, &m);
    window.show();
    // A widget gets the keyboard focus only in the active window, and this may take effect late,
    // hence the waits below.
    QApplication::setActiveWindow(&window);
    // The second memo exists to hold the focus, so that the linked one is surely without it in the
    // first half.
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == other; }));

    link.SetCurrentRow(2);
    EXPECT_EQ(memo->toPlainText(), "Key, \"quoted\" and Äpfel");
    // Model row 0 shows B, which has no description, so the text of K has to disappear from the
    // memo.
    link.SetCurrentRow(0);
    EXPECT_EQ(memo->toPlainText(), "");
    // Changes the text while row 0 is current. The loop then looks at all five columns, as a write
    // through a wrong row mapping would hit another one than B.
    memo->setPlainText("set while not focused");
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Col(t.get(), i)->IsClean()) << i;

    link.SetCurrentRow(2);
    memo->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == memo; }));
    // Showing a text leaves the cursor at its start; without this move the "!" would be put in
    // front.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "!");
    // Model row 2 is K by name order but index 3 in the table. The typed character arrives at K,
    // so the link goes through the model's row mapping.
    EXPECT_EQ(Col(t.get(), 3)->GetDescription(), "Key, \"quoted\" and Äpfel!");
    EXPECT_TRUE(Col(t.get(), 0)->IsClean());
    link.SetCurrentRow(3);  // the memo keeps the focus: showing V's description writes nothing
    EXPECT_TRUE(Col(t.get(), 0)->IsClean());
    link.SetCurrentRow(-1);  // no row: typing writes nowhere
    QTest::keyClicks(memo, "?");
    // K was the last column typed into; it must not receive the "?" after the row was cleared.
    EXPECT_EQ(Col(t.get(), 3)->GetDescription(), "Key, \"quoted\" and Äpfel!");
}

}  // namespace
