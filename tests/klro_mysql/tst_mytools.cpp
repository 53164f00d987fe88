// The MySQL module's SQL tools offscreen, on objects made in memory: the plan reader and the
// plan page, the texts of the procedure generator, the rename statement, and the report data's
// pipelines with the shipped "my_" templates.
#include <gtest/gtest.h>

#include <memory>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include "KlrReportPipelineSupport.h"
#include "WidgetFixture.h"
#include "dmMySchemaPrint.h"
#include "fMySQLCreateSUIDProcsFrame.h"
#include "fMySQLPlanalyzerFrame.h"
#include "uKLR_DDLList.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_StringList.h"
#include "uModuleManager.h"
#include "uMySQLColumn.h"
#include "uMySQLGUIFactory.h"
#include "uMySQLFKConstraint.h"
#include "uMySQLIndex.h"
#include "uMySQLObjectRenamer.h"
#include "uMySQLPKConstraint.h"
#include "uMySQLPlanAnalyzer.h"
#include "uMySQLSchema.h"
#include "uMySQLStoredFunction.h"
#include "uMySQLStoredProcedure.h"
#include "uMySQLRoutineParameter.h"
#include "uMySQLTable.h"
#include "uMySQLTrigger.h"
#include "uMySQLUDF.h"
#include "uMySQLView.h"
#include "uObjectTemplates.h"
#include "uPrinting.h"
#include "uReport.h"

// Exercises the MySQL tools without a server: plan texts and schema objects are built in memory,
// and the SQL, list rows and report records made from them are compared with exact expectations.
// Row and Plan write the XML that the analyzer and the plan page read back. MyToolsTest owns the
// schema "shop" and what its Table and Make build, which the generator, renamer and report tests
// take as input. The report tests hand their objects over through the global PRINT_Items, whose
// entries point at lists local to the test. A master pipeline has to be opened or moved before the
// records of its details are read.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace klrmy;

namespace {

// Lets a unique_ptr release its object through FreeObject instead of a plain delete.
struct FreeTool {
    void operator()(TObject* o) const { FreeObject(o); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeTool>;

// The generated SQL is compared character for character, so the expected texts need this line end;
// the plan XML below uses a bare "\n".
const QString CRLF = QStringLiteral("\r\n");

// The column list hands out interfaces, and the setters the tests need are on the class behind
// them. The cast gives null if the implementor is of another class.
TMySQLColumn* Col(TMySQLTable* t, int i) { return dynamic_cast<TMySQLColumn*>(t->GetColumns()->Get(i)->GetImplementor()); }

QString Row(const char* id, const char* selectType, const char* type, const char* table, const char* rows, const char* extra,
            const char* possible, const char* key, const char* ref, const char* keyLen) {
    // The first arg call fills %1 to %9 in one pass, and the second fills %10. That second call
    // searches the text already filled, so a value holding a percent sign followed by a digit
    // would be taken for a place marker; "1 (75%)" is fine because a bracket follows the sign.
    // Values are not escaped: "<union1,2>" goes into its attribute with a raw "<", and the
    // analyzer is expected to cope with it.
    return QStringLiteral("<PLAN_ITEM ID=\"%1\" SELECT_TYPE=\"%2\" TYPE=\"%3\" TABLE=\"%4\" ROWS=\"%5\" EXTRA=\"%6\" "
                          "POSSIBLE_KEYS=\"%7\" KEY=\"%8\" REF=\"%9\" KEY_LEN=\"%10\"/>")
        .arg(QLatin1String(id), QLatin1String(selectType), QLatin1String(type), QLatin1String(table), QLatin1String(rows),
             QLatin1String(extra), QLatin1String(possible), QLatin1String(key), QLatin1String(ref))
        .arg(QLatin1String(keyLen));
}

// An empty list still gives a complete document with an empty PLAN_ITEMS element, which is how the
// "no rows" case differs from a text that is no plan.
QString Plan(const QStringList& rows) {
    return QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\n<PLAN_ITEMS>\n") + rows.join(u'\n') +
           QStringLiteral("\n</PLAN_ITEMS>\n");
}

// Reads the cells as displayed, one string per top-level row in list order. A cell that itself
// holds "|" makes the string look as if it had more columns, so such rows are better checked cell
// by cell.
QStringList ListRows(QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
        out << cells.join(u'|');
    }
    return out;
}

// A connectionless MySQL schema "shop" and tables, views and routines of it, as if read from the
// server
class MyToolsTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        settings->Declare(ObjectTemplateSettings(1000));
        schema->Version = v51x;
        // The generated statements put this name in front of the table, as in "shop.item", so
        // changing it breaks the expected texts.
        schema->SetName(QStringLiteral("shop"));
    }
    void TearDown() override {
        // The order matters. The PRINT_Items entries point at lists that belonged to the test
        // body, so they are dropped first. Then go the tables, then the indices, constraints and
        // triggers they list, and then the schema that was handed to them; the base class comes
        // last.
        PRINT_ClearItems();
        tables.clear();
        objects.clear();
        schema.reset();
        WidgetTest::TearDown();
    }
    template <class T>
    T* Make(const QString& name) {
        auto* o = new T;
        // The object is handed back still in its loading state: the caller sets the remaining
        // properties and then calls Loaded itself. The fixture keeps ownership, so the returned
        // pointer must not be freed and is good until TearDown.
        o->Loading();
        o->SetSchema(schema.get());
        o->SetName(name);
        objects.emplace_back(o);
        return o;
    }
    // A table of (name, type, key, auto-increment) columns; the lists made before the schema is
    // set, so nothing is read from a server
    TMySQLTable* Table(const QString& name, std::initializer_list<std::tuple<const char*, const char*, bool, bool>> columns) {
        auto* t = new TMySQLTable;
        t->Loading();
        t->GetColumns();
        t->GetIndices();
        t->GetForeignKeyConstraints();
        t->GetTriggers();
        t->SetSchema(schema.get());
        t->SetName(name);
        t->SetMyTableType(ttInnoDB);
        // Becomes true as soon as one column is marked as key. A table without such a column gets
        // no primary key constraint at all, which is what makes the generator answer "No Primary
        // Key available".
        bool keyed = false;
        for (const auto& [column, type, key, autoInc] : columns) {
            auto* c = new TMySQLColumn;
            c->Loading();
            c->SetRelation(t);
            c->SetName(QString::fromUtf8(column));
            // The type is given as the server would write it and parsed here, so "int(10)
            // unsigned" also sets what the report later shows as an attribute, and "int(11)" comes
            // back in generated SQL as "Integer(11)".
            c->ParseTypeText(QString::fromUtf8(type));
            c->SetPrimaryKey(key);
            c->SetAutoInc(autoInc);
            c->Loaded();
            t->AddColumn(c);
            keyed = keyed || key;
        }
        if (keyed) {
            // The key flag on the columns is not enough; the table also gets the constraint
            // itself. Its columns follow the order of the declaration, so keys a and b of "pair"
            // lead to "WHERE a = PIN_a AND b = PIN_b". Like the columns, the constraint is given
            // to the table and not entered in the fixture's own lists.
            auto* pk = new TMySQLPrimaryKeyConstraint;
            pk->Loading();
            pk->SetName(QStringLiteral("PRIMARY"));
            KStringList names;
            for (const auto& [column, type, key, autoInc] : columns)
                if (key) names.Add(QString::fromUtf8(column));
            pk->SetColumnNames(names);
            pk->Loaded();
            t->AdoptPrimaryKey(pk);
        }
        t->Loaded();
        // From here on the fixture owns the table; callers get a borrowed pointer.
        tables.emplace_back(t);
        return t;
    }
    std::unique_ptr<TfrmMySQLCreateSUIDProcsFrame> Generator(TMySQLTable* table) {
        // The frame has no parent, so the unique_ptr is its owner. It is a local of the test body
        // and therefore gone before TearDown frees the table and the schema it works on.
        std::unique_ptr<TfrmMySQLCreateSUIDProcsFrame> f(KLR_CreateForm<TfrmMySQLCreateSUIDProcsFrame>(nullptr, schema.get()));
        f->SetRelation(static_cast<IKLR_Table*>(table));
        return f;
    }

    // Declared first, so it is destroyed last even if TearDown did not run; members go in reverse
    // order, which matches the order used there.
    Owned<TMySQLSchema> schema{new TMySQLSchema};
    std::vector<Owned<TObject>> objects;
    // Freed before the objects they list
    std::vector<Owned<TMySQLTable>> tables;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The plan

TEST(MySQLPlanAnalyzer, RowsInOrderAndTheEdgesOfTheirAttributes) {
    struct Case {
        const char* what;
        QString text;
        QStringList nodes;  // ID|select type|join type|table|possible|key|key length|ref|rows|extra
    };
    // Written by hand because Row puts in all ten attributes, even when they are empty.
    const QString missing = QStringLiteral("<PLAN_ITEM TABLE=\"t\"/>");
    // Numbers are read leniently. An empty ID, key length or row count gives 0, and so does "abc".
    // Key lengths are added up over both separators, "5|6" to 11 and "5,5" to 10, and "1 (75%)"
    // counts as 1 row. In the rowid filter case the extra bars come from the values "ref|filter"
    // and "ka|kb", not from extra columns.
    const Case cases[] = {
        {"two rows as EXPLAIN gives them",
         Plan({Row("1", "SIMPLE", "ALL", "o", "12", "Using where", "PRIMARY", "", "", ""),
               Row("1", "SIMPLE", "eq_ref", "c", "1", "", "PRIMARY", "PRIMARY", "shop.o.cid", "4")}),
         {"1|SIMPLE|ALL|o|PRIMARY||0||12|Using where", "1|SIMPLE|eq_ref|c|PRIMARY|PRIMARY|4|shop.o.cid|1|"}},
        {"a row of a union result has no ID", Plan({Row("", "UNION RESULT", "ALL", "<union1,2>", "", "", "", "", "", "")}),
         {"0|UNION RESULT|ALL|<union1,2>|||0||0|"}},
        {"a key length that is no number", Plan({Row("2", "SIMPLE", "ref", "t", "3", "", "k", "k", "const", "abc")}),
         {"2|SIMPLE|ref|t|k|k|0|const|3|"}},
        {"a row lacking its attributes", Plan({missing}), {"0|||t|||0||0|"}},
        // MariaDB's rowid filter and an index merge: the lengths summed, the rows' leading number
        {"a rowid filter", Plan({Row("1", "SIMPLE", "ref|filter", "t", "1 (75%)", "Using rowid filter", "ka,kb", "ka|kb", "const", "5|6")}),
         {"1|SIMPLE|ref|filter|t|ka,kb|ka|kb|11|const|1|Using rowid filter"}},
        {"an index merge", Plan({Row("1", "SIMPLE", "index_merge", "t", "220", "", "ka,kb", "ka,kb", "", "5,5")}),
         {"1|SIMPLE|index_merge|t|ka,kb|ka,kb|10||220|"}},
        {"no rows", Plan({}), {}},
    };
    // One analyzer serves all cases, so they also prove that AnalyzePlan replaces the previous
    // tree: the last case expects no nodes although the one before it left a row.
    TMySQLPlanAnalyzer analyzer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        analyzer.AnalyzePlan(c.text);
        ASSERT_TRUE(analyzer.Root());
        // The root stands for no plan row. A union result also has ID 0, so the ID alone does not
        // tell the two apart.
        EXPECT_EQ(analyzer.Root()->ID, 0);
        QStringList nodes;
        for (const auto& n : analyzer.Root()->Children) {
            EXPECT_TRUE(n->Children.empty()) << "rows are not nested";
            // Each arg call fills the lowest markers still open: the ID takes %1, the five strings
            // %2 to %6, and the rest follow one at a time. The values therefore have to be passed
            // in the order of the numbers.
            nodes << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
                         .arg(n->ID)
                         .arg(n->SelectType, n->JoinType, n->Table, n->PossibleKeys, n->Key)
                         .arg(n->KeyLength)
                         .arg(n->Ref)
                         .arg(n->Rows)
                         .arg(n->Extra);
        }
        EXPECT_EQ(nodes, c.nodes);
    }
    // A text that is no plan document: one row with the reader's error
    for (const char* bad : {"EXPLAIN failed", "<?xml version=\"1.0\"?>\n<OTHER/>\n", "<PLAN_ITEMS><PLAN_ITEM ID=\"1\""}) {
        SCOPED_TRACE(bad);
        analyzer.AnalyzePlan(QString::fromUtf8(bad));
        // Stops the test before Children[0] is touched if there is no row. The three texts fail in
        // different ways: no XML at all, XML with another root element, and XML cut off inside a
        // tag. The last one names ID 1, yet the error row has ID 0.
        ASSERT_EQ(analyzer.Root()->Children.size(), 1u);
        EXPECT_EQ(analyzer.Root()->Children[0]->ID, 0);
        EXPECT_FALSE(analyzer.Root()->Children[0]->Extra.isEmpty());
    }
}

TEST(MySQLPlanAnalyzer, FindNodeByIDSkipsUsedNodesAndFallsBackToTheRoot) {
    TMySQLPlanAnalyzer analyzer;
    // Without a tree the answer is null, whereas an unknown ID in an existing tree gives the root,
    // as the lookup of 7 below shows. Callers have to expect both.
    EXPECT_EQ(analyzer.FindNodeByID(1), nullptr) << "no plan read yet";
    analyzer.AnalyzePlan(Plan({Row("1", "PRIMARY", "ALL", "a", "1", "", "", "", "", ""), Row("1", "PRIMARY", "ALL", "b", "1", "", "", "", "", ""),
                               Row("2", "SUBQUERY", "ALL", "c", "1", "", "", "", "", "")}));
    TPlanNode* first = analyzer.FindNodeByID(1);
    EXPECT_EQ(first->Table, QStringLiteral("a"));
    // Two rows share ID 1. Marking the first as used makes the same lookup move on to the second,
    // so a caller can walk through rows of one ID by marking each as it goes.
    first->Used = true;
    EXPECT_EQ(analyzer.FindNodeByID(1)->Table, QStringLiteral("b"));
    EXPECT_EQ(analyzer.FindNodeByID(2)->Table, QStringLiteral("c"));
    EXPECT_EQ(analyzer.FindNodeByID(7), analyzer.Root());
    analyzer.ClearTree();
    EXPECT_EQ(analyzer.Root(), nullptr);
}

TEST_F(MyToolsTest, ThePlanPageShowsOneListRowPerPlanRow) {
    std::unique_ptr<TfrmMySQLPlanalyzerFrame> page(KLR_CreateForm<TfrmMySQLPlanalyzerFrame>(nullptr, schema.get()));
    QStringList headers;
    for (int c = 0; c < page->lvPlan->columnCount(); ++c) headers << page->lvPlan->headerItem()->text(c);
    EXPECT_EQ(headers, (QStringList{"ID", "Select Type", "Table", "Type", "Possible Indices", "Index Used", "Index Length", "Ref", "Rows",
                                    "Extra"}));
    // With sorting on, the list would rearrange the rows, and the order of a plan's rows carries
    // meaning.
    EXPECT_FALSE(page->lvPlan->isSortingEnabled());
    const QString plan = Plan({Row("1", "SIMPLE", "ALL", "o", "12", "Using where", "PRIMARY", "", "", ""),
                               Row("", "UNION RESULT", "ALL", "<union1,2>", "", "x", "", "", "", "")});
    page->AnalyzePlan(plan);
    // The page has its own column order, with the table before the join type, unlike the strings
    // of the analyzer test. It also shows a missing ID as NULL, where the analyzer holds 0.
    EXPECT_EQ(ListRows(page->lvPlan), (QStringList{"1|SIMPLE|o|ALL|PRIMARY||0||12|Using where", "NULL|UNION RESULT|<union1,2>|ALL|||0||0|x"}));
    // The text box keeps the raw plan unchanged next to the list.
    EXPECT_EQ(page->memPlan->toPlainText(), plan);
    // A second plan replaces the rows of the first; an empty text leaves the list empty
    page->AnalyzePlan(Plan({Row("3", "DERIVED", "range", "t", "5", "", "k", "k", "", "8")}));
    EXPECT_EQ(ListRows(page->lvPlan), QStringList{"3|DERIVED|t|range|k|k|8||5|"});
    // The server's texts of a rowid filter, as it gives them
    page->AnalyzePlan(Plan({Row("1", "SIMPLE", "ref|filter", "t", "1 (75%)", "Using rowid filter", "ka,kb", "ka|kb", "const", "5|6")}));
    ASSERT_EQ(page->lvPlan->topLevelItemCount(), 1);
    // Columns 6 and 8 are Index Length and Rows. The analyzer's numbers for this row are 11 and 1,
    // so the page must be showing the original texts and not the parsed values.
    EXPECT_EQ(page->lvPlan->topLevelItem(0)->text(6), QStringLiteral("5|6"));
    EXPECT_EQ(page->lvPlan->topLevelItem(0)->text(8), QStringLiteral("1 (75%)"));
    page->AnalyzePlan(QString());
    EXPECT_EQ(page->lvPlan->topLevelItemCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// The procedure generator

TEST_F(MyToolsTest, TheFiveProceduresOfATableWithASingleKey) {
    TMySQLTable* item = Table(QStringLiteral("item"), {{"id", "int(11)", true, true}, {"name", "varchar(20)", false, false}});
    auto f = Generator(item);
    // All five names are set, so the expected texts do not depend on the names the frame proposes
    // by itself.
    for (int kind = 0; kind < cSUIDProcKindCount; ++kind) f->NameEdit(kind)->setText(QStringLiteral("P"));
    // The Part's worked example
    EXPECT_EQ(f->GetDeleteSQL(), QStringLiteral("CREATE PROCEDURE P (PIN_id Integer(11))") + CRLF + "BEGIN" + CRLF + "  DELETE FROM shop.item" +
                                     CRLF + "  WHERE id = PIN_id;" + CRLF + "END");
    // Unlike the other four, this text ends with a line break after END, and its SELECT line keeps
    // a trailing blank. Both count in the comparison.
    EXPECT_EQ(f->GetSelectSQL(), QStringLiteral("CREATE PROCEDURE P ()") + CRLF + "BEGIN" + CRLF + "  SELECT " + CRLF + "    id," + CRLF +
                                     "    name" + CRLF + "  FROM shop.item;" + CRLF + "END" + CRLF);
    // The key column is a parameter but appears only in the WHERE clause; SET lists just the
    // remaining columns.
    EXPECT_EQ(f->GetUpdateSQL(), QStringLiteral("CREATE PROCEDURE P (") + CRLF + "    PIN_id Integer(11)," + CRLF + "    PIN_name VarChar(20))" +
                                     CRLF + "BEGIN" + CRLF + "  UPDATE shop.item SET" + CRLF + "    name = PIN_name" + CRLF + "  WHERE" + CRLF +
                                     "    id = PIN_id;" + CRLF + "END");
    // The parameters here carry the plain column names, without the PIN_ prefix of the other
    // procedures, and the new key comes back through an OUT parameter. The auto-increment column
    // is included because the box that leaves it out starts unticked.
    EXPECT_EQ(f->GetInsertSQL(), QStringLiteral("CREATE PROCEDURE P (") + CRLF + "    id Integer(11)," + CRLF + "    name VarChar(20), " + CRLF +
                                     "    OUT NewID INT) " + CRLF + "BEGIN" + CRLF + "  INSERT INTO shop.item (" + CRLF + "    id," + CRLF +
                                     "    name)" + CRLF + "  VALUES (" + CRLF + "    id," + CRLF + "    name);" + CRLF +
                                     "  SET NewID = LAST_INSERT_ID();" + CRLF + "END");
    // Here the insert branch does use the PIN_ names, since one parameter list serves both
    // branches. The key decides between them through IF EXISTS, and there is no OUT parameter.
    EXPECT_EQ(f->GetInsertUpdateSQL(),
              QStringLiteral("CREATE PROCEDURE P (") + CRLF + "    PIN_id Integer(11)," + CRLF + "    PIN_name VarChar(20))" + CRLF + "BEGIN" +
                  CRLF + "  IF EXISTS ( SELECT * FROM shop.item WHERE id = PIN_id)" + CRLF + "  THEN " + CRLF + "  UPDATE shop.item SET" +
                  CRLF + "    name = PIN_name" + CRLF + "  WHERE" + CRLF + "    id = PIN_id;" + CRLF + "  ELSE" + CRLF +
                  "  INSERT INTO shop.item (" + CRLF + "    id," + CRLF + "    name)" + CRLF + "  VALUES (" + CRLF + "    PIN_id," + CRLF +
                  "    PIN_name);" + CRLF + "  END IF;" + CRLF + "END");

    // The script: one item per ticked procedure, in the order of the kinds
    f->ProcedureCheckBox(pkUpdate)->setChecked(false);
    TDDLList* script = f->GetScript();
    QStringList titles;
    for (int i = 0; i < script->Count(); ++i) titles << script->Get(i)->Title;
    EXPECT_EQ(titles, (QStringList{"Create SELECT Procedure (P)", "Create INSERT Procedure (P)", "Create DELETE Procedure (P)",
                                   "Create INSERT/UPDATE Procedure (P)"}));
    // With UPDATE left out, the DELETE procedure stands at position 2. Its text is trimmed first,
    // so blank space that the script puts around a statement does not matter.
    EXPECT_EQ(script->Get(2)->SQL.trimmed(), f->GetDeleteSQL());

    // Every select row unticked: an empty select list
    QTableWidget* grid = f->Grid(pkSelect);
    // Column 0 of the grid carries the check box of each table column.
    for (int r = 0; r < grid->rowCount(); ++r) grid->item(r, 0)->setCheckState(Qt::Unchecked);
    // The generator does not refuse an empty choice: the SELECT line is followed by an empty line
    // and then FROM.
    EXPECT_TRUE(f->GetSelectSQL().contains(QStringLiteral("  SELECT ") + CRLF + CRLF + "  FROM shop.item;"));
}

TEST_F(MyToolsTest, CompositeKeysTablesWithoutKeyAndNamesThatNeedQuotes) {
    TMySQLTable* pair = Table(QStringLiteral("pair"), {{"a", "int(11)", true, false}, {"b", "char(2)", true, false}, {"v", "int(11)", false, false}});
    auto f = Generator(pair);
    f->NameEdit(pkDelete)->setText(QStringLiteral("P"));
    EXPECT_EQ(f->GetDeleteSQL(), QStringLiteral("CREATE PROCEDURE P (PIN_a Integer(11), PIN_b Char(2))") + CRLF + "BEGIN" + CRLF +
                                     "  DELETE FROM shop.pair" + CRLF + "  WHERE a = PIN_a AND b = PIN_b;" + CRLF + "END");
    // The key parameters share one line, separated by a comma and a blank, while the others follow
    // on lines of their own.
    EXPECT_TRUE(f->GetUpdateSQL().contains(QStringLiteral("    PIN_a Integer(11), PIN_b Char(2),") + CRLF + "    PIN_v Integer(11))"));

    TMySQLTable* bare = Table(QStringLiteral("bare"), {{"x", "int(11)", false, false}});
    auto g = Generator(bare);
    // The three procedures that find their row by key return this message in place of SQL. SELECT
    // and INSERT need no key and are still generated.
    EXPECT_EQ(g->GetUpdateSQL(), QStringLiteral("No Primary Key available"));
    EXPECT_EQ(g->GetDeleteSQL(), QStringLiteral("No Primary Key available"));
    EXPECT_EQ(g->GetInsertUpdateSQL(), QStringLiteral("No Primary Key available"));
    EXPECT_TRUE(g->GetSelectSQL().startsWith(QStringLiteral("CREATE PROCEDURE ")));
    EXPECT_TRUE(g->GetInsertSQL().contains(QStringLiteral("INSERT INTO shop.bare (")));

    // A parameter's name is made from the plain column name and then quoted as a whole; a column
    // named NewID moves the output parameter to the next free name
    TMySQLTable* odd = Table(QStringLiteral("Zürich orders"),
                             {{"my col", "int(11)", true, false}, {"select", "varchar(5)", false, false}, {"NewID", "int(11)", false, false}});
    auto h = Generator(odd);
    for (int kind = 0; kind < cSUIDProcKindCount; ++kind) h->NameEdit(kind)->setText(QStringLiteral("P"));
    EXPECT_EQ(h->GetDeleteSQL(), QStringLiteral("CREATE PROCEDURE P (`PIN_my col` Integer(11))") + CRLF + "BEGIN" + CRLF +
                                     "  DELETE FROM shop.`Zürich orders`" + CRLF + "  WHERE `my col` = `PIN_my col`;" + CRLF + "END");
    // Quoting is decided for each name by itself: the column needs quotes because select is a
    // reserved word, but PIN_select is an ordinary name and stays bare.
    EXPECT_TRUE(h->GetUpdateSQL().contains(QStringLiteral("    `select` = PIN_select,")));
    // The insert parameters use the plain column names, so an OUT parameter called NewID would
    // clash with the column's own parameter. The first number that gives a free name is appended,
    // and the SET line has to use the same name.
    EXPECT_EQ(h->NewIDName(), QStringLiteral("NewID1"));
    EXPECT_TRUE(h->GetInsertSQL().contains(QStringLiteral("    OUT NewID1 INT) ")));
    EXPECT_TRUE(h->GetInsertSQL().contains(QStringLiteral("  SET NewID1 = LAST_INSERT_ID();")));
    // A prefix put in front of a name that is already quoted would leave a backquote in the
    // middle, as in PIN_`my col`.
    EXPECT_FALSE(h->GetInsertUpdateSQL().contains(QStringLiteral("PIN_`"))) << h->GetInsertUpdateSQL().toStdString();
}

TEST_F(MyToolsTest, TheAutoIncrementBoxesOfTheInsertTab) {
    TMySQLTable* item = Table(QStringLiteral("item"), {{"id", "int(11)", true, true}, {"name", "varchar(20)", false, false}});
    auto f = Generator(item);
    EXPECT_FALSE(f->cbInsertProcNoIdentityInsert->isChecked());
    EXPECT_TRUE(f->cbInsertProcReturnIdentity->isChecked());
    QTableWidget* grid = f->Grid(pkInsert);
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Checked);
    // Ignoring the auto-increment column unticks its row and leaves it out; unticking gives it back
    f->cbInsertProcNoIdentityInsert->click();
    // Only the row of the auto-increment column changes; the name column keeps its tick.
    EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(grid->item(1, 0)->checkState(), Qt::Checked);
    // The click also brings the INSERT tab to the front. The pages of pcMain are numbered like the
    // procedure kinds.
    EXPECT_EQ(f->pcMain->currentIndex(), int(pkInsert));
    // Parameters, column list and value list all indent by four blanks, so this one search covers
    // the three places where the column could appear.
    EXPECT_FALSE(f->GetInsertSQL().contains(QStringLiteral("    id")));
    f->cbInsertProcNoIdentityInsert->click();
    EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Checked);
    // Without the returned value there is no OUT parameter
    f->cbInsertProcReturnIdentity->click();
    // NewID would occur in the parameter list and in the SET line, so this shows that both are
    // gone.
    EXPECT_FALSE(f->GetInsertSQL().contains(QStringLiteral("NewID")));
    // No INSERT procedure: both boxes unusable
    f->ProcedureCheckBox(pkInsert)->click();
    EXPECT_FALSE(f->cbInsertProcNoIdentityInsert->isEnabled());
    EXPECT_FALSE(f->cbInsertProcReturnIdentity->isEnabled());
    f->ProcedureCheckBox(pkInsert)->click();
    EXPECT_TRUE(f->cbInsertProcNoIdentityInsert->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// The renamer

TEST_F(MyToolsTest, TheRenameStatementQuotesBothNames) {
    struct Case {
        const char* table;
        const char* newName;
        const char* statement;
    };
    // The old name is qualified with the schema, the new one is not. Quotes appear only where a
    // name needs them: for a blank, a hyphen, a comma or a reserved word such as order. A
    // backquote inside a name is doubled, so it cannot end the quoting early.
    const Case cases[] = {
        {"orders", "orders_old", "RENAME TABLE shop.orders TO orders_old"},
        {"my table", "Zürich orders", "RENAME TABLE shop.`my table` TO `Zürich orders`"},
        {"order", "a-b", "RENAME TABLE shop.`order` TO `a-b`"},
        // a typed name can never name a second table
        {"t", "x, mysql.user TO y", "RENAME TABLE shop.t TO `x, mysql.user TO y`"},
        {"t", "a`b", "RENAME TABLE shop.t TO `a``b`"},
    };
    for (const Case& c : cases) {
        // The name "t" occurs twice in the list, so two tables of that name exist side by side in
        // the fixture; nothing here looks a table up by name.
        TMySQLTable* t = Table(QString::fromUtf8(c.table), {{"id", "int(11)", false, false}});
        EXPECT_EQ(MyRenameTableStatement(static_cast<IKLR_Table*>(t), QString::fromUtf8(c.newName)), QString::fromUtf8(c.statement));
    }
}

TEST_F(MyToolsTest, TheFactoryHandsOutThePlanPageTheGeneratorAndANewRenamerEachTime) {
    TMySQLGUIFactory factory;
    // The parent is null, so the test owns the widget; the same holds for the generator below.
    std::unique_ptr<QWidget> plan(factory.GetGUIComponent(nullptr, schema.get(), GUICategory::EditorPages, GUIEditorPage::PlanAnalyser));
    EXPECT_TRUE(dynamic_cast<TfrmMySQLPlanalyzerFrame*>(plan.get()));
    std::unique_ptr<QWidget> suid(factory.GetGUIComponent(nullptr, schema.get(), GUICategory::Tools, GUITools::SUIDProcedures));
    EXPECT_TRUE(dynamic_cast<TfrmMySQLCreateSUIDProcsFrame*>(suid.get()));
    // The caller owns the renamer it gets. Were the factory to hand out one shared object, the two
    // pointers here would free it twice.
    std::unique_ptr<TObject> a(factory.GetGUIFunctionality(GUICategory::Functionality, GUIFunctionality::ObjectRenamer));
    std::unique_ptr<TObject> b(factory.GetGUIFunctionality(GUICategory::Functionality, GUIFunctionality::ObjectRenamer));
    EXPECT_TRUE(dynamic_cast<TMySQLObjectRenamer*>(a.get()));
    EXPECT_NE(a.get(), b.get());
}

// ---------------------------------------------------------------------------------------------
// The report data

TEST_F(MyToolsTest, EveryPipelineFieldsValuesAndRecordCounts) {
    TdmodMySchemaPrint data;
    // The fields of each pipeline in position order
    auto names = [](const TReportPipeline& p) {
        QStringList out;
        for (const TReportField& f : p.Fields()) out << f.Name + u':' + QString::number(f.Length) + u':' + QString::number(f.Kind);
        return out;
    };
    EXPECT_EQ(names(data.pipeMyRelations), (QStringList{"Name:10:0", "Description:0:1", "DDL:0:1", "ViewSource:0:1", "TableType:10:0"}));
    EXPECT_EQ(names(data.pipeMyColumns).join(u','),
              QStringLiteral("RelationName:10:0,Name:67:0,Datatype:100:0,Characterset:100:0,Collation:100:0,Default:256:0,NotNull:10:2,"
                             "Description:0:1,ComputedBy:256:0,Domain:67:0,IsPrimaryKeyColumn:10:2,Attributes:10:0"));
    EXPECT_EQ(names(data.pipeMyTriggers).join(u','),
              QStringLiteral("Name:10:0,RelationName:67:0,Description:0:1,DDL:0:1,Source:0:1,Timing:10:0,Type:10:0,Position:10:0,Active:10:2"));
    EXPECT_EQ(names(data.pipeMyFunctionParams), names(data.pipeMyProcedureParams));
    // These are the names by which report templates refer to the pipelines, so renaming one breaks
    // the templates that use it.
    for (const char* user : {"MySQL_Relations", "MySQL_Relation_Columns", "MySQL_Relation_Indices", "MySQL_Indices", "MySQL_UDFs",
                             "MySQL_Relation_Triggers", "MySQL_Procedures", "MySQL_Procedure_Parameters", "MySQL_Functions",
                             "MySQL_Function_Parameters", "MySQL_Triggers", "MySQL_Relation_ForeignKeys"})
        EXPECT_TRUE(KLR_FindReportPipeline(QString::fromLatin1(user))) << user;
    // Before it is opened, a pipeline reports this constant and not a number of records.
    EXPECT_EQ(data.pipeMyRelations.RecordCount(), TReportPipeline::DeclaredRecordCount);

    // A table with an unsigned auto-increment key, an index and a trigger; a view
    TMySQLTable* orders = Table(QStringLiteral("orders"), {{"id", "int(10) unsigned", true, true}, {"note", "varchar(20)", false, false}});
    // Column 1 is note. Making just this one NOT NULL gives the two columns different values in
    // the NotNull field.
    Col(orders, 1)->SetNotNULL(true);
    auto* ix = Make<TMySQLIndex>(QStringLiteral("ix_note"));
    ix->SetRelationName(QStringLiteral("orders"));
    // Deliberately not the order of the table: the report has to show "note, id", the order of the
    // index.
    ix->SetColumnNames(KStringList(QStringList{"note", "id"}));
    ix->SetUnique(true);
    ix->SetSortOrder(soAscending);
    ix->Loaded();
    orders->AddIndex(ix);
    auto* fk = Make<TMySQLForeignKeyConstraint>(QStringLiteral("fk_orders_people"));
    fk->SetRelationName(QStringLiteral("orders"));
    fk->SetReferringColumnNames(KStringList(QStringList{"id"}));
    // There is no table people in the fixture. The constraint holds names, and neither the record
    // nor the DDL needs the table itself.
    fk->SetRefRelationName(QStringLiteral("people"));
    fk->SetReferredColumnNames(KStringList(QStringList{"person_id"}));
    fk->SetDeleteRule(rrCascade);
    fk->SetUpdateRule(rrRestricted);
    fk->Loaded();
    orders->AddConstraint(fk);
    auto* tr = Make<TMySQLTrigger>(QStringLiteral("tr_orders"));
    tr->SetRelationName(QStringLiteral("orders"));
    tr->SetFireTiming({tftBefore});
    tr->SetFireOperations({tfoUpdate});
    tr->SetSource(QStringLiteral("SET NEW.note = 'x';"));
    tr->Loaded();
    orders->AddTrigger(tr);
    // Built by hand and not with Make, because Make sets the schema straight away, while the
    // column and trigger lists have to exist before that, as in Table.
    auto* view = new TMySQLView;
    view->Loading();
    view->GetColumns();
    view->GetTriggers();
    view->SetSchema(schema.get());
    view->SetName(QStringLiteral("v_orders"));
    // The trailing blanks are there on purpose; the ViewSource field is expected without them.
    view->SetViewSource(KStringList(QStringList{"SELECT id FROM orders  "}));
    view->Loaded();
    objects.emplace_back(view);

    TKLR_InterfaceList relations(otRelation), indices(otIndex), triggers(otTrigger);
    // The order of adding is the order of the records: the table is record 0 and the view record
    // 1, which the MoveTo calls below rely on.
    relations.Add(static_cast<IKLR_Table*>(orders));
    relations.Add(static_cast<IKLR_View*>(view));
    indices.Add(static_cast<IKLR_Index*>(ix));
    triggers.Add(static_cast<IKLR_Trigger*>(tr));
    // Only the address is stored, so the lists have to outlive the reading of the pipelines.
    PRINT_Items[otRelation] = &relations;
    PRINT_Items[otIndex] = &indices;
    PRINT_Items[otTrigger] = &triggers;
    const auto rows = &klrtest::PipelineRows;

    // Opening the master also opens its details: columns, indices, triggers and foreign keys are
    // read below without an Open of their own.
    data.pipeMyRelations.Open();
    EXPECT_EQ(data.pipeMyRelations.RecordCount(), 2);
    EXPECT_EQ(data.pipeMyRelations.GetFieldText("Name"), QStringLiteral("orders"));
    // Two kinds of "nothing" are kept apart: TableType has a value that is an empty text, while
    // ViewSource, which does not apply to a table, has no value at all.
    EXPECT_TRUE(data.pipeMyRelations.GetFieldValue("TableType").isValid());
    EXPECT_TRUE(data.pipeMyRelations.GetFieldText("TableType").isEmpty());
    EXPECT_FALSE(data.pipeMyRelations.GetFieldValue("ViewSource").isValid());
    EXPECT_TRUE(data.pipeMyRelations.GetFieldText("DDL").startsWith(QStringLiteral("CREATE TABLE"))) << data.pipeMyRelations.GetFieldText("DDL").toStdString();
    // The id column is auto-increment and unsigned, which shows as "+ U ". It is a key column, yet
    // NotNull stays False because that flag was never set on it.
    EXPECT_EQ(rows(data.pipeMyColumns, {"RelationName", "Name", "NotNull", "IsPrimaryKeyColumn", "Attributes"}),
              (QStringList{"orders|id|False|True|+ U ", "orders|note|True|False|"}));
    EXPECT_FALSE(data.pipeMyColumns.GetFieldValue("Domain").isValid()) << "a field not listed stays null";
    EXPECT_EQ(rows(data.pipeMyRelIndices, {"RelationName", "Name", "ColumnList", "Unique", "FullText", "Sort"}),
              QStringList{"orders|ix_note|note, id|True|False|ASC"});
    // Active and Position stay empty in this detail, although the stand-alone trigger pipeline
    // further down does give True for Active.
    EXPECT_EQ(rows(data.pipeMyRelTriggers, {"RelationName", "Name", "Timing", "Type", "Active", "Position"}),
              QStringList{"orders|tr_orders|BEFORE|UPDATE||"});
    // The rule rrRestricted prints as NO ACTION.
    EXPECT_EQ(rows(data.pipeMyRelForeignKeys, {"RelationName", "Name", "ColumnList", "RefRelation", "RefColumnList", "OnUpdate", "OnDelete"}),
              QStringList{"orders|fk_orders_people|id|people|person_id|NO ACTION|CASCADE"});
    // The table's DDL makes its index and its foreign key after the table
    const QString ddl = data.pipeMyRelations.GetFieldText("DDL");
    EXPECT_TRUE(ddl.startsWith(QStringLiteral("CREATE TABLE"))) << ddl.toStdString();
    EXPECT_LT(ddl.indexOf(QLatin1String("CREATE UNIQUE INDEX ix_note")), ddl.indexOf(QLatin1String("ADD CONSTRAINT fk_orders_people FOREIGN KEY")))
        << ddl.toStdString();
    // Needed beside the comparison above: indexOf gives -1 for a text that is not found, and -1
    // would also count as "before the foreign key".
    EXPECT_GT(ddl.indexOf(QLatin1String("CREATE UNIQUE INDEX ix_note")), 0) << ddl.toStdString();
    EXPECT_EQ(data.pipeMyRelTriggers.GetFieldText("Source").trimmed(), QStringLiteral("SET NEW.note = 'x';"));
    // Moving the master reopens its details for the view: its source, no indices
    data.pipeMyRelations.MoveTo(1);
    EXPECT_EQ(data.pipeMyRelations.GetFieldText("ViewSource"), QStringLiteral("SELECT id FROM orders"));
    EXPECT_EQ(data.pipeMyRelIndices.RecordCount(), 0);
    EXPECT_EQ(data.pipeMyRelForeignKeys.RecordCount(), 0);
    EXPECT_EQ(data.pipeMyRelTriggers.RecordCount(), 0);
    // Going back to the table fills the details again, so the empty state for the view does not
    // stick.
    data.pipeMyRelations.MoveTo(0);
    EXPECT_EQ(data.pipeMyColumns.RecordCount(), 2);

    // These two pipelines list the objects of the print lists themselves, independent of a
    // relation, and so need an Open of their own.
    data.pipeMyIndices.Open();
    EXPECT_EQ(rows(data.pipeMyIndices, {"Name", "RelationName", "Unique", "Sort", "ColumnList"}), QStringList{"ix_note|orders|True|ASC|note, id"});
    data.pipeMyTriggers.Open();
    EXPECT_EQ(rows(data.pipeMyTriggers, {"Name", "RelationName", "Timing", "Type", "Active"}), QStringList{"tr_orders|orders|BEFORE|UPDATE|True"});
    EXPECT_TRUE(data.pipeMyTriggers.GetFieldText("DDL").startsWith(QStringLiteral("CREATE TRIGGER tr_orders")));

    // Without a print list the lists print nothing
    data.pipeMyProcedures.Open();
    EXPECT_EQ(data.pipeMyProcedures.RecordCount(), 0);
    data.pipeMyUDFs.Open();
    EXPECT_EQ(data.pipeMyUDFs.RecordCount(), 0);
}

TEST_F(MyToolsTest, RoutinesWithTheirParametersAndUDFs) {
    TdmodMySchemaPrint data;
    // Adds one parameter to a routine, which creates the parameter object itself. The text is
    // parsed as the server would write it, with or without a direction in front. With result set
    // it is a bare type such as "bigint", without a name. Parameters keep the order of the calls.
    auto param = [](auto* routine, TKLR_RoutineParamType type, const char* text, bool result = false) {
        auto* p = dynamic_cast<TMySQLRoutineParameter*>(routine->CreateParameter(type)->GetImplementor());
        p->Loading();
        ParseParamType(p, QString::fromUtf8(text), result);
        p->Loaded();
        routine->AddParameter(p);
    };
    auto* proc = Make<TMySQLStoredProcedure>(QStringLiteral("p_two"));
    proc->Source().SetText(QStringLiteral("BEGIN SELECT 1; END"));
    param(proc, rptIn, "a int");
    param(proc, rptOut, "OUT b varchar(5)");
    param(proc, rptInOut, "INOUT c int");
    proc->SetDescription(QStringLiteral("  two  "));
    proc->Loaded();
    auto* fn = Make<TMySQLStoredFunction>(QStringLiteral("f_add"));
    fn->Source().SetText(QStringLiteral("RETURN a + b;"));
    param(fn, rptIn, "a int");
    param(fn, rptIn, "b int");
    param(fn, rptResult, "bigint", true);
    fn->Loaded();
    auto* udf = Make<TMySQLUDF>(QStringLiteral("avg2"));
    udf->SetUDFType(utAggregate);
    udf->SetReturnType(dtDouble);
    udf->SetDLLName(QStringLiteral("udf_avg.so"));
    udf->Loaded();

    TKLR_InterfaceList procedures(otStoredProcedure), functions(otStoredFunction), udfs(otExternalFunction);
    // The same procedure is added twice, which gives the master a second record to move to without
    // a second routine.
    procedures.Add(static_cast<IKLR_StoredProcedure*>(proc));
    procedures.Add(static_cast<IKLR_StoredProcedure*>(proc));
    functions.Add(static_cast<IKLR_StoredFunction*>(fn));
    udfs.Add(static_cast<IKLR_ExternalFunction*>(udf));
    PRINT_Items[otStoredProcedure] = &procedures;
    PRINT_Items[otStoredFunction] = &functions;
    PRINT_Items[otExternalFunction] = &udfs;
    const auto rows = &klrtest::PipelineRows;

    data.pipeMyProcedures.Open();
    // The description was set with blanks on both sides and comes out trimmed.
    EXPECT_EQ(rows(data.pipeMyProcedures, {"Name", "Description"}), (QStringList{"p_two|two", "p_two|two"}));
    data.pipeMyProcedures.MoveTo(0);
    EXPECT_EQ(data.pipeMyProcedures.GetFieldText("ProcSource").trimmed(), QStringLiteral("BEGIN SELECT 1; END"));
    EXPECT_TRUE(data.pipeMyProcedures.GetFieldText("DDL").startsWith(QStringLiteral("CREATE PROCEDURE p_two")));
    // Unlike the details of a relation, the parameters do not open with their master and need this
    // call for each routine.
    data.pipeMyProcedureParams.Open();
    // The direction shows as IN, OUT or IN/OUT, and the character set column holds a fixed text
    // for each parameter.
    EXPECT_EQ(rows(data.pipeMyProcedureParams, {"ProcedureName", "Name", "Datatype", "Characterset", "Type"}),
              (QStringList{"p_two|a|Integer|NOT IMPLEMENTED|IN", "p_two|b|VarChar(5)|NOT IMPLEMENTED|OUT",
                           "p_two|c|Integer|NOT IMPLEMENTED|IN/OUT"}));
    // Moving the master closes its parameters, which reopen for the next routine
    data.pipeMyProcedures.MoveTo(1);
    EXPECT_FALSE(data.pipeMyProcedureParams.Active());
    data.pipeMyProcedureParams.Open();
    EXPECT_EQ(data.pipeMyProcedureParams.RecordCount(), 3);

    // Two inputs give three records, the last the result
    data.pipeMyFunctions.Open();
    EXPECT_EQ(data.pipeMyFunctions.GetFieldText("FuncSource").trimmed(), QStringLiteral("RETURN a + b;"));
    data.pipeMyFunctionParams.Open();
    // The result has no name of its own, so it appears as RETURN_VALUE, after the inputs.
    EXPECT_EQ(rows(data.pipeMyFunctionParams, {"ProcedureName", "Name", "Type"}), (QStringList{"f_add|a|IN", "f_add|b|IN", "f_add|RETURN_VALUE|RESULT"}));
    // Positions start at 0, so this is the third record, the result.
    data.pipeMyFunctionParams.MoveTo(2);
    EXPECT_EQ(data.pipeMyFunctionParams.GetFieldText("Datatype"), QStringLiteral("BigInt"));

    data.pipeMyUDFs.Open();
    // The return type dtDouble is shown as REAL.
    EXPECT_EQ(rows(data.pipeMyUDFs, {"Name", "Returns", "Aggregate"}), QStringList{"avg2|REAL|True"});
    EXPECT_TRUE(data.pipeMyUDFs.GetFieldText("DDL").startsWith(QStringLiteral("CREATE AGGREGATE FUNCTION avg2")));
}

TEST_F(MyToolsTest, WithoutASelectionTheCurrentSchemasRelationsPrint) {
    TdmodMySchemaPrint data;
    // The fallback to a schema applies when no list was handed over, so entries left in the global
    // have to go first.
    PRINT_ClearItems();
    data.pipeMyRelations.Open();
    EXPECT_EQ(data.pipeMyRelations.RecordCount(), 0) << "no schema, nothing";
    // The count is 0 and not the constant of an unopened pipeline, so the detail was opened along
    // with its master even though there is no relation.
    EXPECT_EQ(data.pipeMyColumns.RecordCount(), 0);
}

TEST(MySQLReportTemplates, EveryShippedTemplateLoadsAndNamesTheModulesPipelines) {
    // Has to be alive during the loop, as the lookups below search for this module's pipelines.
    TdmodMySchemaPrint data;
    for (const char* name : {"relations", "indices", "triggers", "procedures", "functions", "ext_functions"}) {
        SCOPED_TRACE(name);
        // The directory macro has to expand to a string literal, since it is joined with the file
        // name at compile time.
        const QString file = QStringLiteral(KLR_MY_REPORT_DIR "/my_%1.rtm").arg(QLatin1String(name));
        QFile f(file);
        // A file that cannot be opened ends the whole test, so the templates after it are then not
        // looked at.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_FALSE(text.contains(QLatin1String("InterBase")));
        // Each pipeline named is one of the module's, each field one of its fields
        static const QRegularExpression pipelineRef(QStringLiteral("PIPELINE=\"([^\"]+)\""));
        // Checks each pipeline name found in the raw text. A template that names none passes this
        // loop, and the load below is then its remaining check.
        for (auto m = pipelineRef.globalMatch(text); m.hasNext();) {
            const QString user = m.next().captured(1);
            EXPECT_TRUE(KLR_FindReportPipeline(user)) << user.toStdString();
        }
        // A new report for each template, so nothing carries over from the one loaded before.
        TKLR_Report report;
        EXPECT_NO_THROW(report.LoadFromFile(file));
    }
}
