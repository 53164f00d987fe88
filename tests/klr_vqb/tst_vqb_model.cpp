/*
 * Checks the query model from two sides: built by calls, it must generate an exact Firebird
 * statement that parses back to the same model; filled from metadata, it must turn table relations
 * into links. TFakeProvider plays the database, and its counters show which requests reached it
 * and which the container answered from what it had kept. Links name their sources by index, so
 * the order in which sources are added decides the numbers expected below.
 */
#include <gtest/gtest.h>

#include "uVQBGenerator.h"
#include "uVQBMetadata.h"
#include "uVQBParser.h"
#include "uVQBSyntaxProvider.h"

namespace {

// The join tells how a source attaches to those before it, so the first source of a query keeps
// the Comma default. The name is a list with a single part.
TVQBDataSource Table(const QString& name, const QString& alias, TVQBJoinType join = TVQBJoinType::Comma) {
    TVQBDataSource d;
    d.Name = QStringList{name};
    d.Alias = alias;
    d.Join = join;
    return d;
}

// A model built as the diagram builds it generates what the table says, and each change is
// announced once (a batch once at its end)
TEST(VQBModel, BuiltInCodeGeneratesTheStatement) {
    TVQBQuery q;
    int changes = 0;
    QObject::connect(&q, &TVQBQuery::Changed, [&] { ++changes; });
    // Until EndUpdate the two sources, the link and the three items raise no signal of their own;
    // EndUpdate then raises one, so the counter stands at 1.
    q.BeginUpdate();
    q.AddSource(Table(QStringLiteral("CUSTOMERS"), QStringLiteral("C")));
    q.AddSource(Table(QStringLiteral("Orders"), QStringLiteral("O"), TVQBJoinType::Left));
    q.AddLink(TVQBLink{0, QStringLiteral("ID"), 1, QStringLiteral("CUST_ID")});
    TVQBSelectItem name;
    name.Expression = VQBColumn(QStringLiteral("C"), QStringLiteral("NAME"));
    q.AddItem(name);
    TVQBSelectItem total;
    total.Aggregate = QStringLiteral("SUM");
    total.Expression = VQBColumn(QStringLiteral("O"), QStringLiteral("Total"));
    total.Alias = QStringLiteral("TOTAL");
    q.AddItem(total);
    // An item with Shown off stays in the model but not in the SELECT list. It is added last
    // because pop_back below relies on that place.
    TVQBSelectItem hidden;
    hidden.Expression = VQBColumn(QStringLiteral("C"), QStringLiteral("CITY"));
    hidden.Shown = false;
    q.AddItem(hidden);
    q.EndUpdate();
    EXPECT_EQ(changes, 1);

    TVQBCondition w;
    w.Predicate = VQBExpr({VQBIdent(QStringLiteral("C")), VQBSymbol(QStringLiteral(".")), VQBIdent(QStringLiteral("CITY")),
                           VQBSymbol(QStringLiteral("=")), VQBString(QStringLiteral("'Zürich'"))});
    q.SetWhere(w);
    q.SetGroupBy({VQBColumn(QStringLiteral("C"), QStringLiteral("NAME"))});
    q.SetOrderBy({TVQBOrderItem{VQBColumn(QString(), QStringLiteral("TOTAL")), true}});
    q.SetLimit(10, 0);
    q.SetPosition(1, QPoint(200, 20));
    // One signal for the batch and one for each of the five setters since then. Moving a source on
    // the diagram counts too, although the statement has no place for a position.
    EXPECT_EQ(changes, 6);

    TVQBGenerator g;
    // These two switches keep the select list on the line of its keyword, as the expected text has
    // it.
    g.MainQueryFormat.NewLineAfterPartKeywords = false;
    g.MainQueryFormat.SelectNewLineAfterItems = false;
    TacFirebirdSyntaxProvider fb;
    const QString text = g.Generate(q.Select(), fb);
    // Orders and Total are quoted because Firebird folds bare names to upper case. Limit 10 with
    // offset 0 gives FIRST 10 and no SKIP.
    EXPECT_EQ(text.toStdString(),
              "SELECT FIRST 10 C.NAME, SUM(O.\"Total\") AS TOTAL\nFROM CUSTOMERS C\n  LEFT OUTER JOIN \"Orders\" O ON C.ID = O.CUST_ID\n"
              "WHERE C.CITY = 'Zürich'\nGROUP BY C.NAME\nORDER BY TOTAL DESC");
    // The text reads back as the model, less the hidden column
    TVQBSelect shown = q.Select();
    shown.Items.pop_back();
    EXPECT_EQ(TVQBParser(fb).Parse(text).Dump(), shown.Dump());
}

TEST(VQBModel, RemovingASourceTakesItsLinksAndRenumbersTheRest) {
    TVQBQuery q;
    q.AddSource(Table(QStringLiteral("A"), QString()));
    q.AddSource(Table(QStringLiteral("B"), QString(), TVQBJoinType::Inner));
    q.AddSource(Table(QStringLiteral("C"), QString(), TVQBJoinType::Inner));
    q.AddLink(TVQBLink{0, QStringLiteral("X"), 1, QStringLiteral("X")});
    q.AddLink(TVQBLink{1, QStringLiteral("Y"), 2, QStringLiteral("Y")});
    q.AddLink(TVQBLink{0, QStringLiteral("Z"), 2, QStringLiteral("Z")});
    // Links 0-1 and 0-2 go with source 0. Link 1-2 becomes 0-1, as both ends move down by one, and
    // the new first source drops its Inner join, having nothing before it to join to.
    q.RemoveSource(0);
    ASSERT_EQ(q.Select().Links.size(), 1u);
    EXPECT_EQ(q.Select().Links[0].LeftSource, 0);
    EXPECT_EQ(q.Select().Links[0].RightSource, 1);
    EXPECT_EQ(q.Select().Sources[0].Join, TVQBJoinType::Comma);
}

class TFakeProvider : public TVQBMetadataProvider {
public:
    int RelationCalls = 0;
    int FieldCalls = 0;
    QStringList Calls;
    void GetTables(TVQBMetadataContainer& c) override {
        Calls << QStringLiteral("tables");
        // CUSTOMERS alone is given a reference, so that the test can see the pointer come back
        // from Find.
        c.AddObject(TVQBSourceKind::Table, QString(), QStringLiteral("CUSTOMERS"), this);
        c.AddObject(TVQBSourceKind::Table, QString(), QStringLiteral("ORDERS"));
        c.AddObject(TVQBSourceKind::Table, QString(), QStringLiteral("ITEMS"));
    }
    void GetViews(TVQBMetadataContainer& c) override {
        Calls << QStringLiteral("views");
        c.AddObject(TVQBSourceKind::View, QString(), QStringLiteral("BIG_ORDERS"));
    }
    void GetProcedures(TVQBMetadataContainer&) override { Calls << QStringLiteral("procedures"); }
    QStringList GetSQLFieldNames(const QString& sql) override {
        ++FieldCalls;
        Calls << sql;
        return {QStringLiteral("ID"), QStringLiteral("CUST_ID")};
    }
    std::vector<TVQBMetadataRelation> GetTableRelations(const TVQBMetadataObject& o) override {
        ++RelationCalls;
        // ORDERS refers to CUSTOMERS; ITEMS refers to ORDERS with two columns
        std::vector<TVQBMetadataRelation> all = {
            {QStringLiteral("ORDERS"), {QStringLiteral("CUST_ID")}, QStringLiteral("CUSTOMERS"), {QStringLiteral("ID")}},
            {QStringLiteral("ITEMS"), {QStringLiteral("ORDER_ID"), QStringLiteral("SHOP")}, QStringLiteral("ORDERS"),
             {QStringLiteral("ID"), QStringLiteral("SHOP")}},
        };
        std::vector<TVQBMetadataRelation> mine;
        // A relation is returned whichever end the object stands on: ORDERS gets both, CUSTOMERS
        // the first, ITEMS the second.
        for (const auto& r : all)
            if (r.ReferencingObject == o.QualifiedName() || r.ReferencedObject == o.QualifiedName()) mine.push_back(r);
        return mine;
    }
};

// The container asks once per object and turns relations into links both ways
TEST(VQBMetadata, ContainerAndLinksFromRelations) {
    TFakeProvider p;
    TVQBMetadataContainer c;
    c.Refresh(p);
    // This comparison has to come before the field requests, because GetSQLFieldNames logs its
    // statement in the same list.
    EXPECT_EQ(p.Calls, (QStringList{"tables", "views", "procedures"}));
    ASSERT_EQ(c.Objects().size(), 4u);
    EXPECT_EQ(c.Find(QStringLiteral("CUSTOMERS"))->Reference, &p);
    EXPECT_EQ(c.Find(QStringLiteral("BIG_ORDERS"))->Kind, TVQBSourceKind::View);
    EXPECT_EQ(c.Find(QStringLiteral("NONE")), nullptr);

    TVQBMetadataObject& orders = *c.Find(QStringLiteral("ORDERS"));
    EXPECT_EQ(c.Fields(orders, p, QStringLiteral("SELECT * FROM ORDERS")).size(), 2);
    // The repeated request is answered from the container, so FieldCalls stays at 1.
    c.Fields(orders, p, QStringLiteral("SELECT * FROM ORDERS"));
    EXPECT_EQ(p.FieldCalls, 1);

    TVQBSelect q;
    q.Sources.push_back(Table(QStringLiteral("CUSTOMERS"), QString()));
    q.Sources.push_back(Table(QStringLiteral("ITEMS"), QString()));
    q.Sources.push_back(Table(QStringLiteral("ORDERS"), QString()));
    // ORDERS is referenced by ITEMS and refers to CUSTOMERS: both directions
    const std::vector<TVQBLink> links = c.LinksFor(q, 2, p);
    ASSERT_EQ(links.size(), 3u);
    QStringList got;
    for (const TVQBLink& l : links) got << QStringLiteral("%1.%2=%3.%4").arg(l.LeftSource).arg(l.LeftColumn).arg(l.RightSource).arg(l.RightColumn);
    // The referenced table comes out on the left, whether or not it is source 2. A relation gives
    // one link per column pair, so one pair and two pairs make three links.
    EXPECT_EQ(got, (QStringList{"0.ID=2.CUST_ID", "2.ID=1.ORDER_ID", "2.SHOP=1.SHOP"}));
    c.LinksFor(q, 2, p);
    EXPECT_EQ(p.RelationCalls, 1);
}

}  // namespace
