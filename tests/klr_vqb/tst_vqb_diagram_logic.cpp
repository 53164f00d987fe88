// The diagram's logic without widgets: box geometry and hit tests, drop points, link routes;
// the edits on the model (sources, aliases, links, joins, fields); the columns pane's rows over
// the clauses; the pieces of a statement the grid parses.
#include <gtest/gtest.h>

#include "VQBCases.h"
#include "VQBTestMetadata.h"
#include "uVQBDiagramEdits.h"
#include "uVQBDiagramLayout.h"
#include "uVQBGenerator.h"
#include "uVQBGridRows.h"
#include "uVQBParser.h"

namespace {

using L = TVQBDiagramLayout;

TEST(VQBDiagramLayout, BoxPartsUnderThePoint) {
    const TVQBBoxGeometry g = L::Box(QPoint(100, 50), 3);
    EXPECT_EQ(g.Rect.width(), 160);
    EXPECT_EQ(g.Rect.height(), L::FittingHeight(3));
    ASSERT_EQ(g.Rows.size(), 4u);  // "*" and three fields
    // a box too low for its rows shows the rows that fit
    EXPECT_EQ(L::Box(QPoint(0, 0), 10, 160, L::CaptionHeight + 2 * L::RowHeight + 2).Rows.size(), 2u);

    const TVQBBoxGeometry over = L::Box(QPoint(150, 60), 2);  // on top of the first, drawn later
    const std::vector<TVQBBoxGeometry> boxes = {g, over};
    struct {
        QPoint P;
        int Box;
        TVQBHitPart Part;
        int Row;
    } cases[] = {
        {{105, 55}, 0, TVQBHitPart::Caption, -1},
        {g.CloseButton.center(), 0, TVQBHitPart::Close, -1},
        {g.CheckBox(2).center(), 0, TVQBHitPart::CheckBox, 2},
        {QPoint(g.Rows[1].left() + 30, g.Rows[1].center().y()), 0, TVQBHitPart::Row, 1},
        {over.Rows[0].center(), 1, TVQBHitPart::Row, 0},
        {over.CheckBox(2).center(), 1, TVQBHitPart::CheckBox, 2},
        {over.ResizeGrip.center(), 1, TVQBHitPart::Resize, -1},
        {{99, 55}, -1, TVQBHitPart::None, -1},
        {{500, 500}, -1, TVQBHitPart::None, -1},
    };
    for (const auto& c : cases) {
        const TVQBHit h = L::HitTest(boxes, c.P);
        EXPECT_EQ(h.Box, c.Box) << c.P.x() << "," << c.P.y();
        EXPECT_EQ(h.Part, c.Part) << c.P.x() << "," << c.P.y();
        EXPECT_EQ(h.Row, c.Row) << c.P.x() << "," << c.P.y();
    }
}

TEST(VQBDiagramLayout, DropsAndRoutes) {
    EXPECT_EQ(L::DropPoints(QPoint(30, 40), 3), (std::vector<QPoint>{{30, 40}, {50, 60}, {70, 80}}));
    const TVQBBoxGeometry a = L::Box(QPoint(0, 0), 3), b = L::Box(QPoint(400, 100), 3);
    // left box to right box: out of the right side of a, into the left side of b, at the rows
    TVQBLinkRoute r = L::Route(a, 2, b, 1);
    EXPECT_EQ(r.Start, QPoint(a.Rect.right() + 1, a.Rows[2].center().y()));
    EXPECT_EQ(r.End, QPoint(b.Rect.left(), b.Rows[1].center().y()));
    r = L::Route(b, 1, a, 2);  // the other way round
    EXPECT_EQ(r.Start, QPoint(b.Rect.left(), b.Rows[1].center().y()));
    EXPECT_EQ(r.End, QPoint(a.Rect.right() + 1, a.Rows[2].center().y()));
    // boxes one above the other: both ends on the right, the line around them
    const TVQBBoxGeometry c = L::Box(QPoint(20, 200), 3);
    r = L::Route(a, 1, c, 3);
    EXPECT_EQ(r.Start.x(), a.Rect.right() + 1);
    EXPECT_EQ(r.End.x(), c.Rect.right() + 1);
    EXPECT_GT(r.Points[1].x(), std::max(a.Rect.right(), c.Rect.right()));
    EXPECT_LE(L::Distance(r, r.Points[1] + QPoint(0, 5)), 1.0);
    EXPECT_GT(L::Distance(r, QPoint(60, 100)), 20.0);
    // a row scrolled out of its box is reached at the caption
    const TVQBBoxGeometry low = L::Box(QPoint(400, 0), 10, 160, 60);
    EXPECT_EQ(L::Route(a, 1, low, 9).End.y(), low.Caption.center().y());
}

class VQBDiagramEdits : public ::testing::Test {
protected:
    VQBDiagramEdits() : syntax(vqbtest::Dialect("Firebird")), provider(vqbtest::ShopObjects(), *syntax) { container.Refresh(provider); }
    int Drop(TVQBSelect& q, const char* name, QPoint at = {}) {
        const int i = VQBAddSource(q, *container.Find(QString::fromUtf8(name)), at);
        for (const TVQBLink& l : container.LinksFor(q, i, provider)) VQBAddLink(q, l);
        return i;
    }
    QString Sql(const TVQBSelect& q) {
        return vqbtest::OneLine().Generate(q, *syntax);
    }
    std::unique_ptr<TVQBSyntaxProvider> syntax;
    vqbtest::TTestMetadataProvider provider;
    TVQBMetadataContainer container;
};

TEST_F(VQBDiagramEdits, DropsGetAliasesAndTheirForeignKeyLinks) {
    TVQBSelect q;
    Drop(q, "ORDERS");
    EXPECT_EQ(Sql(q), "SELECT * FROM ORDERS");
    Drop(q, "CUSTOMERS");  // referenced by the source there
    EXPECT_EQ(Sql(q), "SELECT * FROM ORDERS INNER JOIN CUSTOMERS ON CUSTOMERS.ID = ORDERS.CUST_ID");
    Drop(q, "REGIONS");  // referenced by the second
    Drop(q, "Order Lines");  // referencing the first
    EXPECT_EQ(Sql(q), "SELECT * FROM ORDERS INNER JOIN CUSTOMERS ON CUSTOMERS.ID = ORDERS.CUST_ID INNER JOIN REGIONS ON "
                      "REGIONS.ID = CUSTOMERS.REGION_ID INNER JOIN \"Order Lines\" ON ORDERS.ID = \"Order Lines\".ORDER_ID");
    // the same table again: an alias of its own, and the self-reference links the two
    Drop(q, "ORDERS");
    ASSERT_EQ(q.Sources.size(), 5u);
    EXPECT_EQ(q.Sources[4].Alias, "ORDERS1");
    EXPECT_EQ(VQBLinksBetween(q, 0, 4).size(), 1u);
    // (and to the other sources its relations name, both ways)
    EXPECT_TRUE(Sql(q).endsWith("INNER JOIN ORDERS ORDERS1 ON CUSTOMERS.ID = ORDERS1.CUST_ID AND ORDERS.ID = ORDERS1.PARENT_ID AND "
                                "ORDERS1.ID = \"Order Lines\".ORDER_ID"))
        << Sql(q).toStdString();
    EXPECT_EQ(VQBUniqueAlias(q, "ORDERS"), "ORDERS2");
    // the relations of each object were asked once
    EXPECT_EQ(provider.RelationQueries, 4);
}

TEST_F(VQBDiagramEdits, LinksJoinsFieldsAliasesAndRemoval) {
    TVQBSelect q;
    Drop(q, "CUSTOMERS");
    Drop(q, "V_BIG");
    EXPECT_TRUE(VQBAddLink(q, TVQBLink{1, "ID", 0, "ID"}));
    EXPECT_FALSE(VQBAddLink(q, TVQBLink{0, "ID", 1, "ID"}));  // the same, the other way round
    EXPECT_FALSE(VQBAddLink(q, TVQBLink{0, "ID", 0, "NAME"}));
    EXPECT_TRUE(VQBAddLink(q, TVQBLink{0, "CITY", 1, "TOTAL"}));
    VQBSetJoinType(q, 0, 1, TVQBJoinType::Left);
    VQBSetFieldShown(q, 0, "NAME", true);
    VQBSetFieldShown(q, 1, "*", true);
    EXPECT_EQ(Sql(q), "SELECT CUSTOMERS.NAME, V_BIG.* FROM CUSTOMERS LEFT OUTER JOIN V_BIG ON V_BIG.ID = CUSTOMERS.ID AND "
                      "CUSTOMERS.CITY = V_BIG.TOTAL");
    EXPECT_TRUE(VQBFieldShown(q, 0, "NAME"));
    EXPECT_FALSE(VQBFieldShown(q, 0, "CITY"));
    VQBRenameSource(q, 0, QString::fromUtf8("Kü nde"));
    EXPECT_EQ(Sql(q), QString::fromUtf8("SELECT \"Kü nde\".NAME, V_BIG.* FROM CUSTOMERS \"Kü nde\" LEFT OUTER JOIN V_BIG ON "
                                        "V_BIG.ID = \"Kü nde\".ID AND \"Kü nde\".CITY = V_BIG.TOTAL"));
    VQBSetFieldShown(q, 0, "NAME", false);
    VQBRemoveLinks(q, 1, 0);
    EXPECT_EQ(Sql(q), QString::fromUtf8("SELECT V_BIG.* FROM CUSTOMERS \"Kü nde\", V_BIG"));
    // a source goes with its links and the columns that name it
    VQBSetFieldShown(q, 0, "CITY", true);
    VQBAddLink(q, TVQBLink{1, "ID", 0, "ID"});
    VQBRemoveSource(q, 0);
    EXPECT_EQ(Sql(q), "SELECT V_BIG.* FROM V_BIG");
    EXPECT_TRUE(q.Links.empty());
}

TEST_F(VQBDiagramEdits, NestedQueriesAreEditedOnCopies) {
    const TVQBSelect root = TVQBParser(*syntax).Parse("select (select max(u.y) from u) m from (select a from t) d");
    const TVQBNestPath derived = {TVQBNestStep{true, 0, 0}}, scalar = {TVQBNestStep{false, 0, 0}};
    ASSERT_NE(VQBResolve(root, derived), nullptr);
    ASSERT_NE(VQBResolve(root, scalar), nullptr);
    EXPECT_EQ(VQBResolve(root, {TVQBNestStep{true, 3, 0}}), nullptr);
    const QString before = root.Dump();
    TVQBSelect copy = root;
    VQBSetFieldShown(*VQBResolveForEdit(copy, derived), 0, "B", true);
    VQBResolveForEdit(copy, scalar)->Where = TVQBParser(*syntax).ParseCondition("u.y > 1");
    EXPECT_EQ(root.Dump(), before);  // the shared nested values are not touched
    EXPECT_EQ(Sql(copy), "SELECT (SELECT MAX(U.Y) FROM U WHERE U.Y > 1) AS M FROM (SELECT A, T.B FROM T) D");
}

TEST(VQBParserPieces, ItemsListsAndConditionsWithTheirPositions) {
    auto d = vqbtest::Dialect("Firebird");
    const TVQBParser p(*d);
    const TVQBSelectItem sum = p.ParseItem("sum(o.total)");
    EXPECT_EQ(sum.Aggregate, "SUM");
    EXPECT_EQ(p.ParseExpressionList("1, 'x', :p").size(), 3u);
    EXPECT_TRUE(p.ParseExpressionList("  ").empty());
    EXPECT_EQ(p.ParseCondition("a = 1 or b > 2").Kind, TVQBConditionKind::Or);
    struct {
        const char* Kind;
        const char* Text;
        const char* Token;
        int Line, Column;
    } errors[] = {
        // an operator cut off from its right operand
        {"item", "a +", "+", 1, 3},
        {"condition", "a >", ">", 1, 3},
        {"condition", "a = 1 and b <>", "<>", 1, 13},
        {"item", "a, b", "", 1, 5},
        {"item", "a\n  'open", "'open", 2, 3},
        {"item", "x from y", "", 1, 9},
        {"list", "1, count(x)", "", 1, 12},
        {"condition", "a = 1 order by a", "", 1, 17},
        {"condition", "a = 1 )", ")", 1, 7},
        {"condition", "", "", 1, 1},
    };
    for (const auto& e : errors) {
        try {
            if (std::string(e.Kind) == "item") p.ParseItem(QString::fromUtf8(e.Text));
            if (std::string(e.Kind) == "list") p.ParseExpressionList(QString::fromUtf8(e.Text));
            if (std::string(e.Kind) == "condition") p.ParseCondition(QString::fromUtf8(e.Text));
            ADD_FAILURE() << "taken: " << e.Text;
        } catch (const EVQBParseError& x) {
            EXPECT_EQ(x.Token, QString::fromUtf8(e.Token)) << e.Text;
            EXPECT_EQ(x.Line, e.Line) << e.Text;
            EXPECT_EQ(x.Column, e.Column) << e.Text;
        }
    }
}

// The pane's rows over the clauses: what each cell shows, and the clauses written back the same
TEST(VQBGridRows, RowsShowTheClausesAndGiveThemBack) {
    auto d = vqbtest::Dialect("Firebird");
    const TVQBParser p(*d);
    TVQBGenerator g;
    struct {
        const char* Text;
        const char* Cells;  // per row: expression|alias|shown|sort|order|aggregate|grouped|criteria...
    } cases[] = {
        {"select a, b from t where a = 1 or b > 2",
         "A||1|||||= 1;B||1||||||> 2"},
        {"select a from t where a > 1 and a < 5 order by a desc",
         "A||1|D|1|||> 1;A||0|||||< 5"},
        {"select a x from t where (a = 1 or b = 2) and not c = 3 and exists (select 1 from u)",
         "A|X|1||||;||0|||||A = 1 OR B = 2;||0|||||NOT C = 3;||0|||||EXISTS (SELECT 1 FROM U)"},
        {"select c, count(*) from t group by c having count(*) > 1 order by 2",
         "C||1||||1;*||1|A|1|COUNT||> 1"},
        {"select a from t where b like 'x%' group by a, b order by b",
         "A||1||||1;B||0|A|1||1|LIKE 'x%'"},
    };
    for (const auto& c : cases) {
        const TVQBSelect q = p.Parse(QString::fromUtf8(c.Text));
        const std::vector<TVQBGridRow> rows = TVQBGridRows::FromSelect(q);
        QStringList shown;
        for (const TVQBGridRow& r : rows) {
            QStringList cells = {r.Expression.IsEmpty() ? QString() : g.GenerateExpression(r.Expression, *d), r.Alias,
                                 r.Shown ? "1" : "0", r.Sort == TVQBSortType::None ? "" : r.Sort == TVQBSortType::Ascending ? "A" : "D",
                                 r.SortOrder ? QString::number(r.SortOrder) : "", r.Aggregate, r.Grouped ? "1" : ""};
            for (int k = 0; k < TVQBGridRows::CriteriaColumns(rows); ++k) cells << TVQBGridRows::CellText(r, k, g, *d);
            while (cells.size() > 7 && cells.back().isEmpty()) cells.removeLast();
            shown << cells.join('|');
        }
        EXPECT_EQ(shown.join(';'), QString::fromUtf8(c.Cells)) << c.Text;
        TVQBSelect back = q;
        TVQBGridRows::ToSelect(rows, back);
        EXPECT_EQ(g.Generate(back, *d), g.Generate(q, *d)) << c.Text;
    }
}

TEST(VQBGridRows, EditsOfCellsSortingAndExpressions) {
    auto d = vqbtest::Dialect("Firebird");
    const TVQBParser p(*d);
    const TVQBGenerator g = vqbtest::OneLine();
    TVQBSelect q = p.Parse("select a, b, c from t order by 3");
    std::vector<TVQBGridRow> rows = TVQBGridRows::FromSelect(q);
    TVQBGridRows::SetCell(rows[0], 0, "> 10", p, g, *d);
    TVQBGridRows::SetCell(rows[1], 1, "in (1, 2)", p, g, *d);
    TVQBGridRows::SetCell(rows[1], 2, "is null", p, g, *d);
    TVQBGridRows::SetSort(rows, 0, TVQBSortType::Descending);
    TVQBGridRows::SetSortOrder(rows, 0, 1);
    rows[1].Grouped = rows[0].Grouped = rows[2].Grouped = true;
    TVQBGridRows::ToSelect(rows, q);
    EXPECT_EQ(g.Generate(q, *d), "SELECT A, B, C FROM T WHERE A > 10 OR B IN (1, 2) OR B IS NULL GROUP BY A, B, C ORDER BY A DESC, 3");
    // rows moved: ORDER BY 3 follows its column
    std::swap(rows[0], rows[2]);
    TVQBGridRows::ToSelect(rows, q);
    EXPECT_EQ(g.Generate(q, *d), "SELECT C, B, A FROM T WHERE A > 10 OR B IN (1, 2) OR B IS NULL GROUP BY C, B, A ORDER BY A DESC, 1");
    // a new expression takes its criteria along
    TVQBGridRows::SetExpression(rows[2], p.ParseItem("upper(a)"));
    TVQBGridRows::ToSelect(rows, q);
    EXPECT_EQ(g.Generate(q, *d), "SELECT C, B, UPPER(A) FROM T WHERE UPPER(A) > 10 OR B IN (1, 2) OR B IS NULL GROUP BY C, B, UPPER(A) ORDER BY UPPER(A) DESC, 1");
    // a cell that does not parse leaves the row as it was and says where
    const TVQBGridRow before = rows[1];
    try {
        TVQBGridRows::SetCell(rows[1], 1, "in (1,", p, g, *d);
        ADD_FAILURE() << "taken";
    } catch (const EVQBParseError& e) {
        EXPECT_EQ(e.Line, 1);
        EXPECT_EQ(e.Column, 7);
    }
    EXPECT_EQ(TVQBGridRows::CellText(rows[1], 1, g, *d), TVQBGridRows::CellText(before, 1, g, *d));
}

}  // namespace
