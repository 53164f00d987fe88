// SQL Server code completion over replayed 2000 and 2005 databases: for a text with the caret
// marked "|", the exact items, prefilter and statement kind in each place (select list,
// condition, join condition with the foreign key's join, FROM list, INSERT/DELETE/UPDATE, EXEC,
// DROP and ALTER), the routine's parameters and the trigger's columns, the aliases of
// subqueries and union parts, names in brackets, double quotes and letters beyond ASCII, the
// schema-qualified prefilter on 2005 and its fallback; the prefilter's quotes and name unquoting.
#include <gtest/gtest.h>

#include "KlrQStringPrint.h"
#include "MSServicesSupport.h"
#include "uMSQLSQLInsight.h"

using klrms::MSInsightUnquoteName;
using klrms::TMSSQLSQLInsight;

namespace {

// Gathers what one completion call leaves in three different places: the item list, the prefilter
// out-parameter and a member of the insight object.
struct TAnswer {
    QStringList Items;
    QString PreFilter;
    TKLR_StatementType Type = stUnknown;
};

// The text's "|" is the caret (removed); lines split at "\n"
TAnswer CompleteAt(TMSSQLSQLInsight& insight, IKLR_Database* database, const QString& marked, IKLR_BaseInterface* object = nullptr) {
    QStringList lines = marked.split(QLatin1Char('\n'));
    // Stays at the start of the text if no line holds a mark.
    QPoint caret(0, 0);
    // The loop doesn't stop at a hit: each line loses its first mark, and the last marked line
    // decides the caret. A test text should therefore hold exactly one.
    for (int y = 0; y < lines.size(); ++y)
        if (const qsizetype x = lines[y].indexOf(QLatin1Char('|')); x >= 0) {
            // The column counts QString characters, not bytes, so "ü" moves the caret by one. The
            // mark's index becomes the caret column because the mark itself is then removed.
            caret = QPoint(int(x), y);
            lines[y].remove(x, 1);
        }
    insight.CaretPos = caret;
    // The tests reuse one insight object for many texts. Without this reset, a case expecting
    // stUnknown, such as EXEC after UPDATE, could read the type left by the text before it.
    insight.StatementType = stUnknown;
    TSQLInsightItems items;
    bool allow = true, list = true;
    QString preFilter;
    QPoint preFilterPos;
    // The position argument counts from 1 while CaretPos counts from 0: in "SELECT | FROM t1" the
    // mark is at index 7, so CaretPos is (7, 0) and the argument (8, 1). The allow and list flags
    // are passed because the call takes them; their results aren't checked.
    insight.DoGetCodeInsightItems(database, lines, items, QPoint(caret.x() + 1, caret.y() + 1), allow, list, preFilter, preFilterPos, object);
    // The statement type is read only now, after the call has had its chance to set it.
    return {items.Texts(), preFilter, insight.StatementType};
}

// Expected items are built from the routine's own definition text, cut to 40 characters, so the
// cases pin which definition stands beside which name and not its wording. A shorter definition
// stays whole.
QString Def(IKLR_StoredProcedure* p) { return p->GetProcedureDef(false).left(40); }
QString Def(IKLR_StoredFunction* f) { return f->GetFunctionDef(false).left(40); }

}  // namespace

// Runs a table of texts through one insight object, so a case also fails if something left by an
// earlier text leaks into its answer.
TEST(MSSQLInsight, EveryPlaceOn2000GivesItsItemsAndPrefilter) {
    mssvc::TWorld w("ms2000.replay");
    TMSSQLSQLInsight insight;
    // In an item the bar separates the name between tildes from its type; it has nothing to do
    // with the caret mark, which is looked for only in the text to complete.
    const QString t1 = QStringLiteral("~id~|Int"), t1name = QStringLiteral("~name~|VarChar(20)");
    // tables before views, then functions
    const QStringList tables{"~dbo.Order Details~", "~dbo.t1~", "~dbo.t2~", "~dbo.Zürich~", "~dbo.v1~"};
    // The FROM list offers these same names plus the table function. Those cases append to a copy,
    // QStringList(relations), so the shared list stays as it is for the others.
    const QStringList& relations = tables;
    const struct {
        const char* what;
        const char* text;
        // The complete list in its order. It isn't narrowed by the prefilter: "SELECT a.n|" gives
        // the prefilter "a.n", yet a.id is still expected beside a.name.
        QStringList items;
        // Holds the typed text with its qualifier and point, as in "od.", and is UTF-8 like the
        // text.
        const char* preFilter;
        TKLR_StatementType type;
    } cases[] = {
        {"the only table: its columns unqualified, no prefilter after the first token", "SELECT | FROM t1", {t1, t1name}, "", stSelect},
        {"two aliases: qualified columns", "SELECT | FROM t1 a, t2 b",
         {"~a.id~|Int", "~a.name~|VarChar(20)", "~b.id~|Int", "~b.t1_id~|Int"}, "", stSelect},
        {"a partly typed column is the prefilter", "SELECT a.n| FROM t1 a", {"~a.id~|Int", "~a.name~|VarChar(20)"}, "a.n", stSelect},
        {"the join along the foreign key", "SELECT * FROM t1 a JOIN t2 b ON |",
         {"~t2 -> t1 ~| (t1_id)", "~a.id~|Int", "~a.name~|VarChar(20)", "~b.id~|Int", "~b.t1_id~|Int"}, "", stSelect},
        {"a condition", "SELECT * FROM t2 WHERE id = |", {"~id~|Int", "~t1_id~|Int"}, "", stSelect},
        {"a condition after BETWEEN", "SELECT * FROM t2 x WHERE x.id BETWEEN x|", {"~x.id~|Int", "~x.t1_id~|Int"}, "x", stSelect},
        {"a subquery's alias", "SELECT | FROM t1 a WHERE a.id IN (SELECT s.t1_id FROM t2 s)",
         {"~a.id~|Int", "~a.name~|VarChar(20)", "~s.id~|Int", "~s.t1_id~|Int"}, "", stSelect},
        {"a union's second part", "SELECT | FROM t1 UNION SELECT id FROM t2 u",
         {"~t1.id~|Int", "~t1.name~|VarChar(20)", "~u.id~|Int", "~u.t1_id~|Int"}, "", stSelect},
        {"a bracketed name with an alias", "SELECT od.| FROM [Order Details] od", {"~od.OrderID~|Int", "~od.Qty~|SmallInt"}, "od.", stSelect},
        {"a name in double quotes, letters beyond ASCII", "SELECT | FROM \"Zürich\" z", {"~z.Straße~|NVarChar(40)"}, "", stSelect},
        {"an owner-qualified name", "SELECT | FROM dbo.t1, t2", {"~t1.id~|Int", "~t1.name~|VarChar(20)", "~t2.id~|Int", "~t2.t1_id~|Int"}, "", stSelect},
        {"an unknown table: nothing, no prefilter", "SELECT x| FROM nowhere", {}, "", stSelect},
        {"the FROM list", "SELECT * FROM |", QStringList(relations) << QStringLiteral("~dbo.tf_orders~") + Def(w.tf), "", stSelect},
        {"the FROM list after a comma with a prefilter", "SELECT * FROM t1, t|",
         QStringList(relations) << QStringLiteral("~dbo.tf_orders~") + Def(w.tf), "t", stSelect},
        {"INSERT INTO", "INSERT INTO |", tables, "", stInsert},
        {"DELETE FROM with a prefilter", "DELETE FROM Ord|", tables, "Ord", stDelete},
        {"UPDATE", "UPDATE |", tables, "", stUpdate},
        {"EXEC: procedures with their parameter lists", "EXEC |", {QStringLiteral("~dbo.p_add~") + Def(w.add), QStringLiteral("~dbo.p_long~") + Def(w.long_)}, "", stUnknown},
        {"DROP TABLE", "DROP TABLE |", {"~dbo.Order Details~", "~dbo.t1~", "~dbo.t2~", "~dbo.Zürich~"}, "", stDDL},
        {"ALTER PROCEDURE with a prefilter", "ALTER PROCEDURE p_a|", {QStringLiteral("~dbo.p_add~"), "~dbo.p_long~"}, "p_a", stDDL},
        {"DROP INDEX", "DROP INDEX |", {"~dbo.IX_1~"}, "", stDDL},
        {"DROP FUNCTION", "DROP FUNCTION |", {"~dbo.f_total~", "~dbo.tf_orders~"}, "", stDDL},
        {"DROP TRIGGER", "DROP TRIGGER |", {"~dbo.tr_t1~"}, "", stDDL},
        {"a caret before any token", "|   SELECT * FROM t1", {}, "", stSelect},
        {"blanks after a table of the FROM list: the table is the prefilter", "SELECT * FROM t1   |", tables + QStringList{QStringLiteral("~dbo.tf_orders~") + Def(w.tf)}, "t1", stSelect},
        {"an empty text", "|", {}, "", stUnknown},
    };
    for (const auto& c : cases) {
        // Every case fails at the same few lines below, so the trace is what names the case.
        SCOPED_TRACE(c.what);
        const TAnswer a = CompleteAt(insight, w.database, QString::fromUtf8(c.text));
        QStringList expected;
        for (const QString& i : c.items) expected << i;
        EXPECT_EQ(a.Items, expected);
        EXPECT_EQ(a.PreFilter, QString::fromUtf8(c.preFilter));
        EXPECT_EQ(a.Type, c.type);
    }
}

// Passes the edited object as the fourth argument, which the cases of the previous test leave
// null.
TEST(MSSQLInsight, EditedRoutinesAndTriggersBringTheirNames) {
    mssvc::TWorld w("ms2000.replay");
    TMSSQLSQLInsight insight;
    // a procedure's parameters beside the columns of its statement's table
    TAnswer a = CompleteAt(insight, w.database, QStringLiteral("CREATE PROCEDURE p_add @a int AS\nBEGIN\nSELECT | FROM t2\nEND"), w.add);
    // The text declares only @a, yet @b is expected too: the parameters come from the object
    // passed in, not from the header being typed. They follow the columns.
    EXPECT_EQ(a.Items, (QStringList{"~id~|Int", "~t1_id~|Int", "~@a~|Int", "~@b~|VarChar(10)"}));
    // a function's input parameters
    a = CompleteAt(insight, w.database, QStringLiteral("RETURN (SELECT | FROM t1)"), w.scalar);
    // The text has no function header at all, so @id can only come from the object.
    EXPECT_EQ(a.Items, (QStringList{"~id~|Int", "~name~|VarChar(20)", "~@id~|Int"}));
    // a trigger's table columns wherever the caret is, also where no other rule applies
    for (const char* text : {"SET NOCOUNT ON |", "IF UPDATE(|", "SELECT | FROM t2"}) {
        SCOPED_TRACE(text);
        a = CompleteAt(insight, w.database, QString::fromLatin1(text), w.trigger);
        // Checks for presence only, since the last text may add columns of t2. That table has an
        // Int id as well, so it is the name column that shows the trigger's own table was used.
        EXPECT_TRUE(a.Items.contains(QStringLiteral("~id~|Int")) && a.Items.contains(QStringLiteral("~name~|VarChar(20)"))) << a.Items.join(u' ').toStdString();
    }
    // With no table in the text, the trigger's columns are the whole answer, which the looser
    // check above can't show.
    EXPECT_EQ(CompleteAt(insight, w.database, QStringLiteral("SET NOCOUNT ON |"), w.trigger).Items,
              (QStringList{"~id~|Int", "~name~|VarChar(20)"}));
}

// Covers how a schema typed before the point changes the candidates, and where an unknown one
// empties the list or widens it.
TEST(MSSQLInsight, SchemasOn2005NarrowOrFallBack) {
    mssvc::TWorld w("ms2005.replay");
    TMSSQLSQLInsight insight;
    // the schema named before the point: its relations (and table functions)
    TAnswer a = CompleteAt(insight, w.database, QStringLiteral("SELECT * FROM sales.|"));
    EXPECT_EQ(a.Items, (QStringList{"~sales.Orders~"}));
    EXPECT_EQ(a.PreFilter, QStringLiteral("sales."));
    a = CompleteAt(insight, w.database, QStringLiteral("SELECT * FROM SALES.Or|"));
    // The schema is matched without regard to case. The item keeps the database's spelling, while
    // the prefilter keeps what was typed.
    EXPECT_EQ(a.Items, (QStringList{"~sales.Orders~"}));
    EXPECT_EQ(a.PreFilter, QStringLiteral("SALES.Or"));
    // an unknown schema: no candidates there
    a = CompleteAt(insight, w.database, QStringLiteral("SELECT * FROM nosuch.|"));
    EXPECT_TRUE(a.Items.isEmpty()) << a.Items.join(u' ').toStdString();
    EXPECT_EQ(a.PreFilter, QStringLiteral("nosuch."));
    // while after DROP TABLE the tables of every schema
    a = CompleteAt(insight, w.database, QStringLiteral("DROP TABLE nosuch.|"));
    EXPECT_EQ(a.Items, (QStringList{"~dbo~", "~sales~", "~dbo.Order Details~", "~dbo.t1~", "~dbo.t2~", "~dbo.Zürich~", "~sales.Orders~"}));
    EXPECT_EQ(a.Type, stDDL);
    a = CompleteAt(insight, w.database, QStringLiteral("DROP TABLE sales.|"));
    // A known schema narrows the tables, but the schema names stay in front, unlike in the FROM
    // list, where "sales." gave the relation alone.
    EXPECT_EQ(a.Items, (QStringList{"~dbo~", "~sales~", "~sales.Orders~"}));
    // the FROM list without a point: every schema's relations and the schemas, schemas first
    a = CompleteAt(insight, w.database, QStringLiteral("SELECT * FROM |"));
    ASSERT_GE(a.Items.size(), 3);
    // Only the two leading schemas and one relation are pinned here; the order of the rest is left
    // open.
    EXPECT_EQ(a.Items.mid(0, 2), (QStringList{"~dbo~", "~sales~"}));
    EXPECT_TRUE(a.Items.contains(QStringLiteral("~sales.Orders~")));
    // EXEC narrowed to the schema
    a = CompleteAt(insight, w.database, QStringLiteral("EXEC sales.|"));
    // Relies on p_ship being the first procedure of the sales schema in the replayed database.
    EXPECT_EQ(a.Items, (QStringList{QStringLiteral("~sales.p_ship~") +
                                    Supports<IKLR_StoredProcedure>(w.sales->GetStoredProcedures()->Get(0))->GetProcedureDef(false).left(40)}));
    // the foreign key's referenced name keeps its schema on 2005
    a = CompleteAt(insight, w.database, QStringLiteral("SELECT * FROM dbo.t1 a JOIN dbo.t2 b ON |"));
    // On 2000 the same join reads "t2 -> t1", without the schema.
    EXPECT_TRUE(a.Items.contains(QStringLiteral("~t2 -> dbo.t1 ~| (t1_id)"))) << a.Items.join(u' ').toStdString();
}

// Needs no database: both routines are given nothing but text.
TEST(MSSQLInsight, QuotesOfThePrefilterAndOfNames) {
    TMSSQLSQLInsight insight;
    const struct {
        const char* text;
        const char* removed;
    } prefilters[] = {{"[Order De", "Order De"}, {"[Order Details]", "Order Details"}, {"\"Zü", "Zü"}, {"\"Zürich\"", "Zürich"}, {"plain", "plain"}};
    // A prefilter is often half typed, so the opening quote goes even when the closing one is
    // missing: "[Order De" becomes "Order De".
    for (const auto& c : prefilters) EXPECT_EQ(insight.RemovePrefilterQuotes(QString::fromUtf8(c.text)), QString::fromUtf8(c.removed)) << c.text;
    const struct {
        const char* name;
        const char* unquoted;
    } names[] = {{"[a]]b]", "a]b"},           {"dbo.[Order Details]", "dbo.Order Details"}, {"\"dbo\".\"t\"", "dbo.t"},
                 {"[a.b].c", "a.b.c"},        {"x", "x"},                                  {"\"say \"\"hi\"\"\"", "say \"hi\""},
                 {"[Zürich].Straße", "Zürich.Straße"}};
    // Each part is unquoted by itself and a doubled closing quote becomes one: "[a]]b]" gives
    // "a]b". The result can't be split back into parts safely, since "[a.b].c" gives "a.b.c",
    // where the first point belongs to a name.
    for (const auto& c : names) EXPECT_EQ(MSInsightUnquoteName(QString::fromUtf8(c.name)), QString::fromUtf8(c.unquoted)) << c.name;
}
