// The index reader on replayed servers: the lists per version (the primary key's index in the
// system index list only), the statements sent, one index loaded by its key, a reload into the
// same object, the refresh of the list.
#include <gtest/gtest.h>

#include "MSListBench.h"
#include "uMSSQLIndex.h"
#include "uMSSQLSchema.h"

namespace {

struct TIndexBench : msrel::TListBench {
    explicit TIndexBench(const char* version, const char* schemaName = nullptr) : msrel::TListBench(version, schemaName) {
        server.replay->Load(QStringLiteral("klro_mssql/fixtures/indices.replay"));
    }
};

// "<table>~<name> U C F<fill> P I N S cols" of an index
QString IndexText(IKLR_BaseInterface* item) {
    auto* ix = dynamic_cast<TMSSQLIndex*>(item->GetImplementor());
    QStringList columns;
    for (int i = 0; i < ix->GetColumnNames()->Count(); ++i)
        columns << ix->GetColumnNames()->Lines().at(i) + (ix->GetColumnSortOrder(i) == soDescending ? QStringLiteral("-") : QString());
    return QStringLiteral("%1~%2 %3%4%5%6%7 F%8 (%9)")
        .arg(ix->GetRelationName(), ix->GetName(), ix->GetUnique() ? QStringLiteral("U") : QStringLiteral("-"),
             ix->GetClustered() ? QStringLiteral("C") : QStringLiteral("-"), ix->GetPadIndex() ? QStringLiteral("P") : QStringLiteral("-"),
             ix->GetIgnoreDupKey() ? QStringLiteral("I") : QStringLiteral("-"), ix->GetSystemIndex() ? QStringLiteral("S") : QStringLiteral("-"))
        .arg(ix->GetFillFactor())
        .arg(columns.join(QStringLiteral(", ")));
}

QStringList IndexTexts(TKLR_InterfaceList* list) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) out << IndexText(list->Get(i));
    return out;
}

}  // namespace

// 2000: descending columns read, the primary key's index only in the system list; 7 asks no
// direction and reads every column ascending
TEST(MSSQLIndexReader, ListsPerVersion) {
    for (const char* version : {"ms70.replay", "ms2000.replay"}) {
        TIndexBench b(version);
        TKLR_InterfaceList* indices = b.schema->GetIndices();
        const bool sql2000 = QLatin1String(version) == QLatin1String("ms2000.replay");
        EXPECT_EQ(IndexTexts(indices), (QStringList{QStringLiteral("Orders~ix_date --P-- F80 (OrderDate, Customer%1)").arg(sql2000 ? "-" : ""),
                                                    QStringLiteral("Zürich~ix q'uote UC-I- F0 (Name)")}))
            << version;
        EXPECT_EQ(IndexTexts(b.schema->GetSystemIndices()), QStringList{QStringLiteral("Orders~PK_Orders UC--S F90 (ID)")}) << version;
        auto* orders = msrel::TableOf(b.schema->GetTables(), 1977058079);
        EXPECT_EQ(IndexTexts(orders->GetIndices()), QStringList{IndexTexts(indices).at(0)}) << version;
        const QString sent = b.server.replay->Statements().join(QLatin1Char('\n'));
        EXPECT_EQ(sent.contains(QStringLiteral("'IsDescending') as col_descending")), sql2000) << version;
        EXPECT_TRUE(sent.contains(QStringLiteral("order by o.name, i.name, i.indid, ik.keyno"))) << version;
    }
}

// One index by its key: the table before the first "~", the index after it (a "~" in the
// index's name kept), both as literals; the ordering line of the version; a key without "~" an
// internal error
TEST(MSSQLIndexReader, LoadOneIndexByItsKey) {
    TIndexBench b("ms2000.replay");
    TKLR_InterfaceList* indices = b.schema->GetIndices();
    b.server.replay->ClearLog();
    b.schema->LoadSchemaObject(QStringLiteral("Orders~ix~new"), otIndex);
    const QStringList sent = b.server.replay->Statements();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].simplified().endsWith(QStringLiteral("AND o.name = 'Orders' AND i.name = 'ix~new' order by o.name, i.name, i.indid, ik.keyno")))
        << sent[0].toStdString();
    EXPECT_TRUE(IndexTexts(indices).contains(QStringLiteral("Orders~ix~new --P-- F70 (Customer)")));
    EXPECT_NE(mscols::Raised([&] { b.schema->LoadSchemaObject(QStringLiteral("Orders.ix_date"), otIndex); }).indexOf(
                  QStringLiteral("TMSSQLSchema.DoLoadIndex: name must be in TABLENAME~INDEXNAME format.")),
              -1);
}

// A reload fills the same object afresh: its columns once, a fill factor and a clustered flag
// changed on the server taken
TEST(MSSQLIndexReader, ReloadRefillsTheSameObject) {
    TIndexBench b("ms2000.replay");
    TKLR_InterfaceList* indices = b.schema->GetIndices();
    IKLR_BaseInterface* before = indices->ByName(QStringLiteral("ix_date"), QString(), false);
    ASSERT_NE(before, nullptr);
    b.schema->ReloadSchemaObject(dynamic_cast<IKLR_SchemaObject*>(before));
    EXPECT_EQ(indices->ByName(QStringLiteral("ix_date"), QString(), false), before);
    EXPECT_EQ(IndexText(before), QStringLiteral("Orders~ix_date -CP-- F60 (OrderDate, Customer-)"));
    EXPECT_FALSE(dynamic_cast<IKLR_SchemaObject*>(before)->IsChanged());
}

// The refresh: a dropped index leaves the list and its table's but stays alive until the schema
// ends; a new one is loaded; an unchanged one keeps its object; the before-load check may refuse
TEST(MSSQLIndexReader, RefreshMatchesByTableAndName) {
    TIndexBench b("ms2000.replay");
    TKLR_InterfaceList* indices = b.schema->GetIndices();
    IKLR_BaseInterface* kept = indices->ByName(QStringLiteral("ix_date"), QString(), false);
    IKLR_BaseInterface* dropped = indices->ByName(QStringLiteral("ix q'uote"), QString(), false);
    auto* zurich = msrel::TableOf(b.schema->GetTables(), 2041058307);
    ASSERT_TRUE(kept && dropped && zurich);
    QStringList asked;
    b.schema->SetBeforeLoadObject([&](IKLR_Schema*, TKLR_ObjectType, const QString& name, bool& load) {
        asked << name;
        load = name != QStringLiteral("Orders~ix_refused");
    });
    b.schema->RefreshObjectList(otIndex);
    EXPECT_EQ(IndexTexts(indices), (QStringList{QStringLiteral("Orders~ix_date --P-- F80 (OrderDate, Customer-)"),
                                                QStringLiteral("Orders~ix_fresh ----- F0 (OrderDate)")}));
    EXPECT_EQ(indices->ByName(QStringLiteral("ix_date"), QString(), false), kept);
    EXPECT_EQ(zurich->GetIndices()->Count(), 0);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Orders~ix_refused"), QStringLiteral("Orders~ix_fresh")}));
    // parked, not freed: its name still answers
    EXPECT_EQ(dynamic_cast<IKLR_Index*>(dropped)->GetName(), QStringLiteral("ix q'uote"));
}

// 6.5: one row per index, its columns in IndCol1 to IndCol16 (three names for three columns,
// sixteen for sixteen); 2005: the schema's name a literal, one row per column in key order
TEST(MSSQLIndexReader, ColumnsOf65And2005) {
    {
        TIndexBench b("ms65.replay");
        QStringList wide;
        for (int n = 1; n <= 16; ++n) wide << QStringLiteral("C%1").arg(n);
        EXPECT_EQ(IndexTexts(b.schema->GetIndices()), (QStringList{QStringLiteral("Cities~ix_city U---- F0 (ID, Name, Zip)"),
                                                                   QStringLiteral("Cities~ix_wide ----- F20 (%1)").arg(wide.join(QStringLiteral(", ")))}));
        EXPECT_EQ(IndexTexts(b.schema->GetSystemIndices()), QStringList{QStringLiteral("Cities~PK_Cities UC--S F0 (ID)")});
    }
    TIndexBench b("ms2005.replay", "O'Neil");
    EXPECT_EQ(IndexTexts(b.schema->GetIndices()), QStringList{QStringLiteral("Orders~ix_o UC--- F75 (Placed-, ID)")});
    EXPECT_TRUE(b.server.replay->Statements().join(QLatin1Char('\n')).contains(QStringLiteral("schema_name(tab.schema_id) = 'O''Neil'")));
}

// A row of a table the table list lacks names it; the lists read so far are discarded
TEST(MSSQLIndexReader, ARowOfAnUnknownTableIsNamed) {
    msrel::TListBench b("ms70.replay");
    b.server.replay->Load(QStringLiteral("klro_mssql/fixtures/indices_gone.replay"));
    EXPECT_EQ(mscols::Raised([&] { b.schema->GetIndices(); }), QStringLiteral("Table \"Gone\" not found."));
}

// The name lists: indices as "<table>~<index>" (2005 in the schema's own name), constraints by
// their bare names
TEST(MSSQLIndexReader, IndexAndConstraintNameLists) {
    {
        TIndexBench b("ms2005.replay", "O'Neil");
        KStringList names;
        b.schema->GetObjectNames(otIndex, names);
        EXPECT_EQ(names.Lines(), QStringList{QStringLiteral("Orders~ix_o")});
    }
    for (const char* version : {"ms65.replay", "ms2000.replay"}) {
        TIndexBench b(version);
        KStringList names;
        b.schema->GetObjectNames(otConstraint, names);
        EXPECT_EQ(names.Lines(), (QStringList{QStringLiteral("PK_Orders"), QStringLiteral("FK_Lines_Orders")})) << version;
    }
}
