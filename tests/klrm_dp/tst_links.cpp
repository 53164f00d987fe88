// The link rules of the data pump window, on the model alone (no application object needed):
// name matching, automatic mapping, drops, the popup operations, building the transfers and
// restoring them.
#include <gtest/gtest.h>

#include "DPFakes.h"
#include "uDataPumpLinks.h"
#include "uDataPumpProject.h"

using namespace dptest;

namespace {

class DataPumpLinks : public ::testing::Test {
protected:
    // The model takes over the result set, while the table behind it stays with the FDatabase that
    // made it.
    TDPSourceRoot* Src(FTable* t) { return m.AddSource(std::make_unique<TDPRelationResultset>(t)); }
    TDPDestRoot* Dest(FTable* t) { return m.AddDestTable(t); }
    // "SOURCE: DESTCOL<-SRCCOL, DESTCOL=CONST" of a table, "-" when unlinked
    static QString Links(TDPDestRoot* table) {
        // The table's own source decides this, so "-" says nothing about what its columns still
        // hold. A table that has a source but no mapped column gives "T: " instead.
        if (!table->Data.SourceItem) return QStringLiteral("-");
        QStringList parts;
        for (size_t i = 0; i < table->Children.size(); ++i) {
            const TDestNode& c = table->Children[i];
            const QString name = table->ColumnAt(int(i))->GetName();
            // The rule checked on each call is that all columns of a linked table name the same
            // source as the table, including those with a constant or with no link.
            EXPECT_EQ(c.SourceItem, table->Data.SourceItem) << "column " << name.toStdString() << " names another source";
            // A source column is shown in preference to a constant, and a column with neither is
            // left out of the text.
            if (c.SourceColumn) parts << name + QStringLiteral("<-") + c.SourceColumn->GetName();
            else if (!c.ConstExpr.isEmpty()) parts << name + QLatin1Char('=') + c.ConstExpr;
        }
        return table->Data.SourceItem->GetName() + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    }
    // Declared before the model so that they are destroyed after it: the model's roots point at
    // tables these two own.
    FDatabase srcDb, destDb;
    TDPLinkModel m;
};

}  // namespace

// Each row switches the two options separately. "ORDER_ITEM" and "ORDER-ITEM" match without case
// folding because both lose their separator, while "__" and "#" match because nothing is left of
// either. Ä and ä stay different even when case is ignored, and "Price%" keeps its percent sign.
TEST(DataPumpNames, NamesMatchAsTheTwoOptionsSay) {
    const struct {
        const char* a;
        const char* b;
        bool caseInsensitive;
        bool removeCharacters;
        bool match;
    } cases[] = {
        {"ORDER_ITEM", "orderitem", true, true, true},
        {"ORDER_ITEM", "Order Item", true, true, true},
        {"orderitem", "Order Item", true, true, true},
        {"ORDER_ITEM", "ORDERITEM", true, false, false},
        {"ORDER_ITEM", "order_item", false, false, false},
        {"ORDER_ITEM", "ORDER-ITEM", false, true, true},
        {"O'Brien", "OBrien", true, true, false},
        {"__", "#", true, true, true},
        {"\xC3\x84pfel", "\xC3\xA4pfel", true, true, false},
        {"Price%", "Price", true, true, false},
        {"a.b/c@d\\e^f+g&h$i!j", "abcdefghij", false, true, true},
    };
    TDPLinkModel m;
    for (const auto& c : cases) {
        // One model serves all rows, so both options are set each time and no row depends on the
        // one before.
        m.MatchCaseInsensitive = c.caseInsensitive;
        m.MatchNoWeirdCharacters = c.removeCharacters;
        EXPECT_EQ(m.CompareNames(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.match) << c.a << " / " << c.b;
    }
}

TEST(DataPumpNames, TheReducedNameKeepsWhatIsNotInTheRemovalSet) {
    EXPECT_EQ(TDPLinkModel::GetCompareName(QStringLiteral(" \t ")), QString());
    // The underscore and the blank go but the case stays, so folding case is a separate step of
    // the comparison.
    EXPECT_EQ(TDPLinkModel::GetCompareName(QStringLiteral("A_B C")), QStringLiteral("ABC"));
    // Control characters count as blank only for the empty test; inside a name they stay
    EXPECT_EQ(TDPLinkModel::GetCompareName(QStringLiteral("A\tB")), QStringLiteral("A\tB"));
    EXPECT_EQ(TDPLinkModel::GetCompareName(QStringLiteral("x'%*9{|}~")), QStringLiteral("x'%*9{|}~"));
}

TEST_F(DataPumpLinks, ANameIsSplitOnlyWhereTheCatalogueGaveItsOwnerApart) {
    // The unqualified name of a source: the owner the catalogue gave taken off; a name that came
    // whole is kept whole
    const struct {
        const char* owner;
        const char* name;
        const char* unqualified;
    } names[] = {
        {"dbo", "Customers", "Customers"}, {"", "t.x", "t.x"}, {"a", "b.c", "b.c"}, {"", "a.b.c", "a.b.c"}, {"", "Customers", "Customers"},
    };
    for (const auto& n : names) {
        // Table() splits at the first dot, so owner "a" with name "b.c" is joined to "a.b.c" and
        // comes apart again as "a" and "b.c". Unowned() does no splitting, which keeps "a.b.c"
        // whole under an empty owner.
        FTable* t = *n.owner ? srcDb.Table(QStringLiteral("%1.%2").arg(QLatin1String(n.owner), QString::fromUtf8(n.name)), {"ID"})
                             : srcDb.Unowned(QString::fromUtf8(n.name), {"ID"});
        EXPECT_EQ(TDPRelationResultset(t).GetUnqualifiedName(), QString::fromUtf8(n.unqualified)) << n.owner << "/" << n.name;
    }

    // Tables and columns named with dots, from a source that gives no owners: each links the
    // table or column of its whole name, never the one named after its first dot
    m.MatchNoWeirdCharacters = false;
    // Table "x" and the columns "b" are decoys. If "t.x" or "a.b" were cut at its dot, the link
    // would land on one of them instead of failing visibly.
    TDPDestRoot* x = Dest(destDb.Unowned(QStringLiteral("x"), {"b", "a.b"}));
    TDPDestRoot* tx = Dest(destDb.Unowned(QStringLiteral("t.x"), {"b", "a.b"}));
    TDPSourceRoot* s = Src(srcDb.Unowned(QStringLiteral("t.x"), {"a.b"}));
    EXPECT_EQ(m.AutoMapSource(s), tx);
    EXPECT_EQ(Links(tx), QStringLiteral("t.x: a.b<-a.b"));
    EXPECT_EQ(Links(x), QStringLiteral("-"));
    // The same with the index of a whole mapping
    {
        // The scope covers just this block, so the lookups after it run without the index again.
        // Mapping the same source a second time has to end at the same table.
        TDPLinkModel::TAutoMapScope scope(m);
        EXPECT_EQ(m.AutoMapSource(s), tx);
    }
    // Only "y.z" with nothing but a table "z": no link
    TDPSourceRoot* yz = Src(srcDb.Unowned(QStringLiteral("y.z"), {"ID"}));
    Dest(destDb.Unowned(QStringLiteral("z"), {"ID"}));
    EXPECT_EQ(m.AutoMapSource(yz), nullptr);
    {
        TDPLinkModel::TAutoMapScope scope(m);
        EXPECT_EQ(m.AutoMapSource(yz), nullptr);
    }
    // A source whose owner the catalogue gave apart still links the table of its bare name
    TDPSourceRoot* owned = Src(srcDb.Table(QStringLiteral("sales.z"), {"ID"}));
    EXPECT_NE(m.AutoMapSource(owned), nullptr);

    // A loaded project's names: a destination "t.x" is not found as "x", a source "t.x" not as "x"
    TDPLinkModel::TLookupScope lookups(m);
    EXPECT_EQ(m.FindDestNode(QStringLiteral("x")), x);
    EXPECT_EQ(m.FindDestNode(QStringLiteral("t.x")), tx);
    // The source "t.x" has no owner, so its last part alone is not a name it answers to.
    EXPECT_EQ(m.FindSourceNode(QStringLiteral("x")), nullptr);
    EXPECT_EQ(m.FindSourceNode(QStringLiteral("t.x")), s);
    // "y.z" was added before "sales.z" and would be found first if its name were split. Only the
    // one with a separate owner answers to "z".
    EXPECT_EQ(m.FindSourceNode(QStringLiteral("z")), owned);

    // With no table "x", the name "x" finds nothing, with and without the index
    TDPLinkModel alone;
    TDPDestRoot* only = alone.AddDestTable(destDb.Unowned(QStringLiteral("t.x"), {"ID"}));
    EXPECT_EQ(alone.FindDestNode(QStringLiteral("x")), nullptr);
    EXPECT_EQ(alone.FindDestNode(QStringLiteral("t.x")), only);
    // From here to the end of the test the lookup goes through the index, which must not add "x"
    // as a second key for "t.x".
    TDPLinkModel::TLookupScope aloneLookups(alone);
    EXPECT_EQ(alone.FindDestNode(QStringLiteral("x")), nullptr);
}

TEST_F(DataPumpLinks, AutoMapLinksByOwnerStrippedOrQualifiedNameWhicheverComesFirst) {
    TDPSourceRoot* s = Src(srcDb.Table(QStringLiteral("dbo.Customers"), {"ID", "NAME"}));
    TDPDestRoot* plain = Dest(destDb.Table(QStringLiteral("Customers"), {"ID", "NAME"}));
    TDPDestRoot* owned = Dest(destDb.Table(QStringLiteral("dbo.Customers"), {"ID"}));
    // Both tables qualify: "Customers" through the source name without its owner, "dbo.Customers"
    // through the full name. Neither kind of match has priority, so the table added first is
    // taken.
    EXPECT_EQ(m.AutoMapSource(s), plain);
    EXPECT_EQ(Links(plain), QStringLiteral("dbo.Customers: ID<-ID, NAME<-NAME"));
    EXPECT_EQ(Links(owned), QStringLiteral("-"));

    TDPLinkModel other;
    // The second model borrows the same table objects in the opposite order: Tables[0] is
    // "Customers" and Tables[1] is "dbo.Customers". With the order as the sole difference, the
    // qualified table now wins.
    TDPSourceRoot* s2 = other.AddSource(std::make_unique<TDPRelationResultset>(srcDb.Tables[0].get()));
    TDPDestRoot* ownedFirst = other.AddDestTable(destDb.Tables[1].get());
    other.AddDestTable(destDb.Tables[0].get());
    EXPECT_EQ(other.AutoMapSource(s2), ownedFirst);
}

TEST_F(DataPumpLinks, AutoMapNeverLinksAComputedColumnAndLeavesUnmatchedSourcesAlone) {
    FTable* d = destDb.Table(QStringLiteral("T"), {"A", "B"});
    // B exists on both sides under the same name, so being computed is the one reason it can stay
    // unlinked.
    d->Owned[1]->Computed = true;
    TDPDestRoot* t = Dest(d);
    EXPECT_EQ(m.AutoMapSource(Src(srcDb.Table(QStringLiteral("T"), {"A", "B"}))), t);
    EXPECT_EQ(Links(t), QStringLiteral("T: A<-A"));
    EXPECT_EQ(m.AutoMapSource(Src(srcDb.Table(QStringLiteral("NOWHERE"), {"A"}))), nullptr);
    // A source that finds no table must leave the links made before it as they were.
    EXPECT_EQ(Links(t), QStringLiteral("T: A<-A"));
}

TEST_F(DataPumpLinks, ASecondSourceOnTheSameTableTakesEveryColumnButKeepsConstants) {
    TDPSourceRoot* first = Src(srcDb.Table(QStringLiteral("ORDERS"), {"ID", "NOTE"}));
    // Without its owner this is "ORDERS" too, so it maps to the table the first source already
    // holds. It has no NOTE column, which leaves the old link of NOTE to be dealt with.
    TDPSourceRoot* second = Src(srcDb.Table(QStringLiteral("old.ORDERS"), {"ID"}));
    TDPDestRoot* t = Dest(destDb.Table(QStringLiteral("ORDERS"), {"ID", "NOTE", "STAMP"}));
    m.AutoMapSource(first);
    // Column 2 is STAMP, which neither source has. Its constant therefore has to survive the
    // change of source.
    m.SetColumnConst(t, 2, QStringLiteral("CURRENT_TIMESTAMP"));
    m.AutoMapSource(second);
    // NOTE no longer points into the first source: the transfer would have had no table
    EXPECT_EQ(Links(t), QStringLiteral("old.ORDERS: ID<-ID, STAMP=CURRENT_TIMESTAMP"));
    TDataPumpProject p;
    m.BuildTransfers(p);
    ASSERT_EQ(p.Transfers.size(), 1u);
    EXPECT_EQ(p.Transfers[0]->DestTable, QStringLiteral("ORDERS"));
    // Names are stored in their delimited form: lower-case "old" needs quotes, upper-case ORDERS
    // does not.
    EXPECT_EQ(p.Transfers[0]->SrcTable, QStringLiteral("\"old\".ORDERS"));
}

TEST_F(DataPumpLinks, ASourceColumnFeedsOneColumnOfATableTheLaterLinkWins) {
    TDPSourceRoot* s = Src(srcDb.Table(QStringLiteral("T"), {"code", "X"}));
    TDPDestRoot* t = Dest(destDb.Table(QStringLiteral("T"), {"CODE", "Code", "X"}));
    // A table drop matches the source column "code" for both CODE and Code
    m.DropSourceOnTable(t, s);
    // CODE is matched first and then loses the source column to Code, because one source column
    // may feed just one column of a table.
    EXPECT_EQ(Links(t), QStringLiteral("T: Code<-code, X<-X"));
    // Dropping the column on the first one moves the link there
    auto* code = static_cast<TDPResultsetColumn*>(s->Children[0].Item);
    // The index counts the destination table's columns, so 0 is CODE. The drop has to take the
    // link away from Code as well as set it here.
    m.DropColumnOnColumn(t, 0, code);
    EXPECT_EQ(Links(t), QStringLiteral("T: CODE<-code, X<-X"));
    TDataPumpProject p;
    m.BuildTransfers(p);
    ASSERT_EQ(p.Transfers.size(), 1u);
    // Each line reads source=destination, so "code=CODE" feeds CODE from code. Had both links been
    // kept, there would be two lines for the same source column.
    EXPECT_EQ(p.Transfers[0]->ColumnMappings.Lines(), QStringList({QStringLiteral("code=CODE"), QStringLiteral("X=X")}));
}

TEST_F(DataPumpLinks, DropsAreAcceptedOnlyWhereTheyMakeSense) {
    TDPSourceRoot* a = Src(srcDb.Table(QStringLiteral("A"), {"C1"}));
    TDPSourceRoot* b = Src(srcDb.Table(QStringLiteral("B"), {"C1"}));
    FTable* dt = destDb.Table(QStringLiteral("D"), {"C1", "CALC"});
    dt->Owned[1]->Computed = true;
    TDPDestRoot* d = Dest(dt);
    TDPDestRoot* unlinked = Dest(destDb.Table(QStringLiteral("E"), {"C1"}));
    // The column nodes have to exist before Children[0] is read below, as no mapping or drop has
    // touched these roots yet.
    m.InitSourceChildren(a);
    m.InitSourceChildren(b);
    m.InitDestChildren(unlinked);
    TDPResultItem* aColumn = a->Children[0].Item;
    TDPResultItem* bColumn = b->Children[0].Item;
    // The index -1 stands for the table itself, and 0 or more for one of its columns.
    EXPECT_TRUE(m.AcceptDrop(d, -1, a->ResultSet()));
    EXPECT_FALSE(m.AcceptDrop(d, -1, aColumn)) << "a column on a table";
    // The order matters: a column can be dropped only on a table already linked to that column's
    // source, so the checks on columns of D come after this drop.
    m.DropSourceOnTable(d, a);
    EXPECT_TRUE(m.AcceptDrop(d, 0, aColumn));
    EXPECT_FALSE(m.AcceptDrop(d, 0, bColumn)) << "a column of another source";
    EXPECT_FALSE(m.AcceptDrop(d, 1, aColumn)) << "a computed column";
    EXPECT_FALSE(m.AcceptDrop(d, 0, a->ResultSet())) << "a table on a column";
    EXPECT_FALSE(m.AcceptDrop(unlinked, 0, aColumn)) << "a column of an unlinked table";
    // This drop is made without asking AcceptDrop first. CALC still gets no link, so the drop
    // itself also refuses a computed column.
    m.DropColumnOnColumn(d, 1, static_cast<TDPResultsetColumn*>(aColumn));
    EXPECT_EQ(Links(d), QStringLiteral("A: C1<-C1"));
}

TEST_F(DataPumpLinks, AConstantAndASourceColumnReplaceEachOther) {
    TDPSourceRoot* s = Src(srcDb.Table(QStringLiteral("T"), {"A"}));
    TDPDestRoot* t = Dest(destDb.Table(QStringLiteral("T"), {"A"}));
    m.DropSourceOnTable(t, s);
    m.SetColumnConst(t, 0, QStringLiteral("'x'"));
    EXPECT_EQ(Links(t), QStringLiteral("T: A='x'"));
    // The table still has its source, as "T: A='x'" shows, yet it counts as unlinked because the
    // test is whether a column takes its value from a source column.
    EXPECT_TRUE(m.IsUnlinkedTable(t)) << "no column has a source column: drawn red";
    m.DropColumnOnColumn(t, 0, static_cast<TDPResultsetColumn*>(s->Children[0].Item));
    EXPECT_EQ(Links(t), QStringLiteral("T: A<-A"));
    EXPECT_FALSE(m.IsUnlinkedTable(t));
    m.SetColumnConst(t, 0, QStringLiteral("1"));
    // Clearing the constants keeps the table's source but does not bring back the column link the
    // constant replaced, so "T: " remains. Clearing the mapping removes the source too and gives
    // "-".
    m.ClearTableConsts(t);
    EXPECT_EQ(Links(t), QStringLiteral("T: "));
    m.ClearTableMapping(t);
    EXPECT_EQ(Links(t), QStringLiteral("-"));
}

TEST_F(DataPumpLinks, RemovingASourceClearsTheLinksThatNameIt) {
    TDPSourceRoot* gone = Src(srcDb.Table(QStringLiteral("T"), {"A"}));
    TDPSourceRoot* kept = Src(srcDb.Table(QStringLiteral("U"), {"A"}));
    TDPDestRoot* t = Dest(destDb.Table(QStringLiteral("T"), {"A"}));
    TDPDestRoot* u = Dest(destDb.Table(QStringLiteral("U"), {"A"}));
    m.AutoMapSource(gone);
    m.AutoMapSource(kept);
    // The model owns the source root, so gone is not used again after this call.
    m.RemoveSource(gone);
    EXPECT_EQ(m.SourceCount(), 1);
    EXPECT_EQ(Links(t), QStringLiteral("-"));
    // Checked directly because Links() returns "-" as soon as the table has no source and would
    // not show a column still pointing into the removed one.
    EXPECT_EQ(t->Children[0].SourceColumn, nullptr);
    EXPECT_EQ(Links(u), QStringLiteral("U: A<-A"));
}

TEST_F(DataPumpLinks, TransfersFollowTheTablesInTreeOrder) {
    TDPSourceRoot* s = Src(srcDb.Table(QStringLiteral("SRC"), {"ID", "NAME"}));
    FTable* identity = destDb.Table(QStringLiteral("sales.Order Lines"), {"ID", "NAME"});
    identity->Owned[0]->AutoInc = true;
    TDPDestRoot* d1 = Dest(identity);
    TDPDestRoot* d2 = Dest(destDb.Table(QStringLiteral("COPY"), {"ID", "NAME"}));
    TDPDestRoot* empty = Dest(destDb.Table(QStringLiteral("NONE"), {"X"}));
    Dest(destDb.Table(QStringLiteral("UNLINKED"), {"X"}));
    m.DropSourceOnTable(d1, s);
    // The drop has just linked ID by name. The constant replaces that link, which is why ID later
    // appears among the constants and not among the mappings.
    m.SetColumnConst(d1, 0, QStringLiteral("GEN_ID(G, 1)"));
    m.DropSourceOnTable(d2, s);
    // NONE has no column in common with SRC. It is linked as a table all the same, and that is
    // enough to give a transfer with no mappings and no constants.
    m.DropSourceOnTable(empty, s);
    // The filter and the sort order belong to the source, so they are set once here and reach the
    // transfer through the link.
    s->Data.Where = QStringLiteral("ID > 5");
    s->Data.OrderBy = QStringLiteral("NAME");
    // COPY moves from place 1 to 0, making the order COPY, Order Lines, NONE, UNLINKED. The
    // transfers have to follow it, not the order in which the drops were made.
    m.MoveDest(m.IndexOfDest(d2), 0);

    TDataPumpProject p;
    m.BuildTransfers(p);
    ASSERT_EQ(p.Transfers.size(), 3u) << "two tables on one source give two transfers; UNLINKED none";
    const TDataPumpTransfer& copy = *p.Transfers[0];
    EXPECT_EQ(copy.DestTable, QStringLiteral("COPY"));
    EXPECT_EQ(copy.SrcTable, QStringLiteral("SRC"));
    EXPECT_EQ(copy.SrcName, QStringLiteral("SRC"));
    EXPECT_EQ(copy.Where, QStringLiteral("ID > 5"));
    EXPECT_EQ(copy.OrderBy, QStringLiteral("NAME"));
    EXPECT_FALSE(copy.TurnOffIdentity);
    const TDataPumpTransfer& lines = *p.Transfers[1];
    // Owner and name are quoted one by one: "sales" for its lower case, "Order Lines" for its
    // lower case and its blank.
    EXPECT_EQ(lines.DestTable, QStringLiteral("\"sales\".\"Order Lines\""));
    EXPECT_EQ(lines.ColumnMappings.Lines(), QStringList{QStringLiteral("NAME=NAME")});
    EXPECT_EQ(lines.ColumnConsts.Lines(), QStringList{QStringLiteral("ID=GEN_ID(G, 1)")});
    EXPECT_TRUE(lines.TurnOffIdentity) << "a constant on an identity column";
    const TDataPumpTransfer& none = *p.Transfers[2];
    EXPECT_EQ(none.DestTable, QStringLiteral("NONE"));
    EXPECT_EQ(none.ColumnMappings.Count(), 0);
    EXPECT_EQ(none.ColumnConsts.Count(), 0);
}

TEST_F(DataPumpLinks, RestoredTransfersGiveTheSameLinksWithTheTablesOnTopInTransferOrder) {
    // The restored model gets tables of its own, so nothing can match by pointer and each link has
    // to be found again by name.
    FDatabase s2, d2;
    auto fill = [](FDatabase& src, FDatabase& dest, TDPLinkModel& model) {
        model.AddSource(std::make_unique<TDPRelationResultset>(src.Table(QStringLiteral("dbo.Kunden"), {"Nr", "Name"})));
        model.AddSource(std::make_unique<TDPRelationResultset>(src.Table(QStringLiteral("ITEMS"), {"ID"})));
        model.AddDestTable(dest.Table(QStringLiteral("FIRST"), {"X"}));
        model.AddDestTable(dest.Table(QStringLiteral("sales.Kunden \"Ä\""), {"Nr", "Name", "Stand"}));
        model.AddDestTable(dest.Table(QStringLiteral("ITEMS"), {"ID"}));
    };
    fill(srcDb, destDb, m);
    m.DropSourceOnTable(m.DestRoot(1), m.SourceRoot(0));
    m.SetColumnConst(m.DestRoot(1), 2, QStringLiteral("'neu'"));
    m.SourceRoot(0)->Data.Where = QStringLiteral("Nr < 10");
    m.DropSourceOnTable(m.DestRoot(2), m.SourceRoot(1));
    // ITEMS moves to the top, giving ITEMS, FIRST, Kunden. FIRST has no source and is skipped, so
    // Transfers[0] is ITEMS and Transfers[1] is the Kunden table.
    m.MoveDest(2, 0);
    TDataPumpProject p;
    m.BuildTransfers(p);
    ASSERT_EQ(p.Transfers.size(), 2u);
    EXPECT_EQ(p.Transfers[1]->DestTable, QStringLiteral("\"sales\".\"Kunden \"\"Ä\"\"\"")) << "the quoted name is what the file holds";

    TDPLinkModel restored;
    fill(s2, d2, restored);
    // Each restored table moves to the top, so the transfers are taken from last to first. Kunden
    // goes up, then ITEMS above it, and the result is ITEMS, Kunden, FIRST. Going forwards would
    // swap the first two.
    for (auto it = p.Transfers.rbegin(); it != p.Transfers.rend(); ++it) EXPECT_TRUE(restored.RestoreTransfer(**it));
    EXPECT_EQ(restored.DestRoot(0)->Relation()->GetName(), QStringLiteral("ITEMS"));
    EXPECT_EQ(Links(restored.DestRoot(0)), QStringLiteral("ITEMS: ID<-ID"));
    EXPECT_EQ(Links(restored.DestRoot(1)), QStringLiteral("dbo.Kunden: Nr<-Nr, Name<-Name, Stand='neu'"));
    EXPECT_EQ(restored.SourceRoot(0)->Data.Where, QStringLiteral("Nr < 10"));
    EXPECT_EQ(Links(restored.DestRoot(2)), QStringLiteral("-"));

    // The destination exists but the source does not, and one missing side is enough for the
    // restore to report false.
    TDataPumpTransfer missing(&p);
    missing.SrcTable = QStringLiteral("NOSUCH");
    missing.DestTable = QStringLiteral("ITEMS");
    EXPECT_FALSE(restored.RestoreTransfer(missing));
}

TEST_F(DataPumpLinks, IndexedLookupsOfALoadFindWhatTheScanFindsAlsoAfterTheTablesMove) {
    Src(srcDb.Table(QStringLiteral("dbo.Kunden"), {"Nr"}));
    Src(srcDb.Table(QStringLiteral("Kunden"), {"Nr"}));
    Src(srcDb.Table(QStringLiteral("ITEMS"), {"ID"}));
    Dest(destDb.Table(QStringLiteral("ITEMS"), {"ID"}));
    Dest(destDb.Table(QStringLiteral("dbo.ITEMS"), {"ID"}));
    Dest(destDb.Table(QStringLiteral("sales.Kunden \"Ä\""), {"Nr"}));
    Dest(destDb.Table(QStringLiteral("FIRST"), {"X"}));
    // Every name any root answers to, some answered by two roots, and names none answers to
    QStringList names{QStringLiteral("NOSUCH"), QString(), QStringLiteral("items")};
    for (int i = 0; i < m.SourceCount(); ++i) {
        TDPResultSet* item = m.SourceRoot(i)->ResultSet();
        names << item->GetName() << item->GetDelimitedName();
    }
    for (int i = 0; i < m.DestCount(); ++i) {
        IKLR_Relation* r = m.DestRoot(i)->Relation();
        names << r->GetName() << r->GetQualifiedName() << r->GetDelimitedName() << r->GetQualifiedDelimitedName();
    }
    // Each answer is written as "name -> source/destination" with the positions in the model, or
    // -1 for nothing found, so a whole round of lookups compares as one list.
    auto lookups = [&] {
        QStringList found;
        for (const QString& n : names) {
            TDPSourceRoot* s = m.FindSourceNode(n);
            TDPDestRoot* d = m.FindDestNode(n);
            found << n + QStringLiteral(" -> ") + QString::number(s ? m.IndexOfSource(s) : -1) + QLatin1Char('/') +
                         QString::number(d ? m.IndexOfDest(d) : -1);
        }
        return found;
    };
    // Taken before any scope exists, so this is the answer of the plain scan that the index has to
    // reproduce.
    const QStringList scanned = lookups();
    ASSERT_TRUE(scanned.contains(QStringLiteral("ITEMS -> 2/0"))) << "the first of the two tables answering ITEMS";
    {
        TDPLinkModel::TLookupScope scope(m);
        EXPECT_EQ(lookups(), scanned);
        // A restored table moves to the top: the first in the new order answers a shared name
        m.MoveDest(1, 0);
        EXPECT_TRUE(lookups().contains(QStringLiteral("ITEMS -> 2/0")));
        // "2/0" reads the same before and after the move, because position 0 is now the other
        // table. The qualified name tells the two apart.
        EXPECT_EQ(m.FindDestNode(QStringLiteral("ITEMS"))->Relation()->GetQualifiedName(), QStringLiteral("dbo.ITEMS"));
    }
    EXPECT_EQ(m.FindDestNode(QStringLiteral("ITEMS"))->Relation()->GetQualifiedName(), QStringLiteral("dbo.ITEMS"));
}

TEST_F(DataPumpLinks, AnIndexedAutoMapFindsTheTableTheComparisonWithEveryTableFinds) {
    // The lists overlap on purpose. Source "p.q" has owner "p" and name "q", but table "o.p.q" is
    // named "p.q" under owner "o" and stands before "q", so with both options off it is the first
    // match.
    const char* sources[] = {"dbo.Customers", "Customers", "ORDER_ITEM", "sales.order item", "Order-Item", "o.p.q",
                             "\xC3\x84pfel", "nowhere", "__", "DBO.CUSTOMERS", "p.q"};
    const char* tables[] = {"Order Item", "Customers", "dbo.Customers", "ORDERITEM", "sales.ORDER_ITEM",
                            "\xC3\xA4pfel", "#", "o.p.q", "x.p.q", "q"};
    for (const bool caseInsensitive : {false, true})
        for (const bool removeCharacters : {false, true}) {
            SCOPED_TRACE(testing::Message() << "case insensitive " << caseInsensitive << ", characters removed " << removeCharacters);
            // Each of the four option pairs gets fresh tables and a fresh model, so no links carry
            // over. The databases are declared first in order to outlive the model.
            FDatabase s, d;
            TDPLinkModel model;
            model.MatchCaseInsensitive = caseInsensitive;
            model.MatchNoWeirdCharacters = removeCharacters;
            for (const char* t : tables) model.AddDestTable(d.Table(QString::fromUtf8(t), {"ID"}));
            std::vector<TDPSourceRoot*> roots;
            for (const char* n : sources)
                roots.push_back(model.AddSource(std::make_unique<TDPRelationResultset>(s.Table(QString::fromUtf8(n), {"ID"}))));
            // What every source would match, asked without and then with the index
            std::vector<TDPDestRoot*> scanned;
            for (TDPSourceRoot* r : roots) {
                TDPDestRoot* match = nullptr;
                // The expected answer is worked out here with the plain comparison: the first
                // table in model order that meets one of the three name tests, whichever test that
                // is.
                for (int i = 0; i < model.DestCount() && !match; ++i) {
                    IKLR_Relation* rel = model.DestRoot(i)->Relation();
                    const QString name = r->ResultSet()->GetName();
                    if (model.CompareNames(name, rel->GetName()) || model.CompareNames(name, rel->GetQualifiedName()) ||
                        model.CompareNames(r->ResultSet()->GetUnqualifiedName(), rel->GetName()))
                        match = model.DestRoot(i);
                }
                scanned.push_back(match);
            }
            // Guards against an empty proof: if no source matched, the comparisons below would
            // hold even for an index that finds nothing.
            EXPECT_NE(std::count(scanned.begin(), scanned.end(), nullptr), std::ptrdiff_t(scanned.size())) << "some sources match";
            // One index serves all the sources, so the links made for earlier ones must not change
            // what later ones find.
            TDPLinkModel::TAutoMapScope scope(model);
            for (size_t i = 0; i < roots.size(); ++i)
                EXPECT_EQ(model.AutoMapSource(roots[i]), scanned[i]) << sources[i];
        }
}
