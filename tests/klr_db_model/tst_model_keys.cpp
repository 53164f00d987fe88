// What the modules' constraint classes share from the model: a key's search by its name and its
// column names, a referential rule from its words, and the primary-key flag of a key's columns.
#include <gtest/gtest.h>

#include <memory>

#include "MemModule.h"
#include "uKLR_DDLList.h"

namespace {

QStringList HitsOf(const TSearchResults& results) {
    QStringList out;
    for (int i = 0; i < results.Count(); ++i)
        out << QStringLiteral("%1:%2@%3").arg(int(results.Get(i)->ResultType)).arg(results.Get(i)->Text).arg(results.Get(i)->Position);
    return out;
}

}  // namespace

// The name first (srName), then each list's matching names in order (srField); foNoName finds
// nothing; letter case folded unless foCaseSensitive; containment only with foPartialMatch
TEST(ModelKeys, SearchFindsTheNameThenTheColumnsInKeyOrder) {
    TMemPrimaryKey key;
    key.SetName(QStringLiteral("PK_Orders"));
    const KStringList referring(QStringList{QStringLiteral("OrderID"), QStringLiteral("Line")});
    const KStringList referred(QStringList{QStringLiteral("orderid")});
    struct TCase {
        const char* text;
        TFindOptions options;
        QStringList hits;
    } cases[] = {
        {"order", TFindOptions{foPartialMatch},
         {QStringLiteral("0:PK_Orders@-1"), QStringLiteral("4:OrderID@-1"), QStringLiteral("4:orderid@-1")}},
        {"order", TFindOptions{foPartialMatch, foCaseSensitive}, {QStringLiteral("4:orderid@-1")}},
        {"orderid", TFindOptions{}, {QStringLiteral("4:OrderID@-1"), QStringLiteral("4:orderid@-1")}},
        {"Order", TFindOptions{}, {}},
        {"order", TFindOptions{foPartialMatch, foNoName}, {}},
    };
    for (const TCase& c : cases) {
        TSearchResults results;
        klrmodel::SearchNameAndColumns(results, &key, QString::fromLatin1(c.text), c.options, {&referring, &referred});
        EXPECT_EQ(HitsOf(results), c.hits) << c.text;
    }
}

// Any letter case, a blank or an underscore between the words; anything else is no rule
TEST(ModelKeys, RulesFromTheirWords) {
    const std::pair<const char*, TKLR_ReferentialRule> cases[] = {
        {"NO ACTION", rrRestricted}, {"no_action", rrRestricted}, {"Cascade", rrCascade},   {"SET_NULL", rrSetNULL},
        {"set null", rrSetNULL},     {"Set_Default", rrSetDefault}, {"SET DEFAULT", rrSetDefault}, {"RESTRICT", rrUnknown},
        {"NOACTION", rrUnknown},     {"", rrUnknown},               {" CASCADE", rrUnknown}};
    for (const auto& [words, rule] : cases) EXPECT_EQ(klrmodel::RuleOfWords(QString::fromLatin1(words)), rule) << words;
}

// The flag is set without a change mark; a column flagged already (one being edited) is not
// loaded again, so its edit stays pending
TEST(ModelKeys, KeyColumnsAreFlaggedCleanAndEditsInProgressKept) {
    TMemColumn plain, edited;
    plain.Loading();
    plain.SetName(QStringLiteral("A"));
    plain.Loaded();
    edited.Loading();
    edited.SetName(QStringLiteral("B"));
    edited.SetPrimaryKey(true);
    edited.Loaded();
    edited.SetLength(QStringLiteral("10"));
    ASSERT_TRUE(edited.IsChanged());
    TKLR_InterfaceList columns(otColumn);
    columns.Add(&plain);
    columns.Add(&edited);
    klrmodel::MarkKeyColumns(&columns);
    EXPECT_TRUE(plain.GetPrimaryKey());
    EXPECT_TRUE(plain.IsClean());
    EXPECT_TRUE(edited.IsChanged());
    columns.Clear();
}

// A key the module's reader made becomes the table's own: its name and columns the table's, its
// object the table's key (the one the table had made of its key columns freed), kept over a
// second reader row that adds a column
TEST(ModelKeys, TableAdoptsTheReadersPrimaryKey) {
    TMemTable table;
    table.Loading();
    table.SetName(QStringLiteral("T"));
    table.SetPrimaryKeyInfo(QStringLiteral("PK_Old"), KStringList(QStringList{QStringLiteral("A")}));
    table.Loaded();
    IKLR_PrimaryKeyConstraint* made = table.GetPrimaryKey();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), QStringLiteral("PK_Old"));
    auto* read = new TMemPrimaryKey;
    read->Loading();
    read->SetName(QStringLiteral("PK_T"));
    read->SetColumnNames(KStringList(QStringList{QStringLiteral("A")}));
    table.AdoptPrimaryKey(read);
    read->GetColumnNames()->Add(QStringLiteral("B"));
    table.AdoptPrimaryKey(read);
    read->Loaded();
    EXPECT_EQ(table.GetPrimaryKey(), static_cast<IKLR_PrimaryKeyConstraint*>(read));
    EXPECT_EQ(table.GetPrimaryKeyName(), QStringLiteral("PK_T"));
    EXPECT_EQ(table.PrimaryKeyColumns().Lines(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

// A released key is the caller's: the table answers none and makes none of the old columns
TEST(ModelKeys, TableReleasesItsKey) {
    TMemTable table;
    table.Loading();
    table.SetName(QStringLiteral("T"));
    table.SetPrimaryKeyInfo(QStringLiteral("PK_T"), KStringList(QStringList{QStringLiteral("A")}));
    table.Loaded();
    IKLR_PrimaryKeyConstraint* made = table.GetPrimaryKey();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(table.ReleasePrimaryKey(), made);
    EXPECT_EQ(table.GetPrimaryKey(), nullptr);
    EXPECT_EQ(table.ReleasePrimaryKey(), nullptr);
    FreeObject(made->GetImplementor());
}

// An adopted key freed, deleted or dropped elsewhere is no longer the table's: the table answers
// none, holds it in no constraint list and frees nothing when it goes; a drop also clears the
// columns' key flags, the other two leave them
TEST(ModelKeys, TableLetsGoOfItsKeyFreedDeletedOrDroppedElsewhere) {
    enum TWay { wFreed, wDeleted, wDropped };
    for (TWay way : {wFreed, wDeleted, wDropped}) {
        auto table = std::make_unique<TMemTable>();
        table->Loading();
        table->SetName(QStringLiteral("T"));
        auto* column = new TMemColumn;
        column->Loading();
        column->SetName(QStringLiteral("A"));
        column->SetPrimaryKey(true);
        column->Loaded();
        table->AddColumn(column);
        table->Loaded();
        auto* key = new TMemPrimaryKey;
        key->Loading();
        key->SetName(QStringLiteral("PK_T"));
        key->SetColumnNames(KStringList(QStringList{QStringLiteral("A")}));
        key->Loaded();
        table->AdoptPrimaryKey(key);
        table->AddConstraint(key);
        ASSERT_EQ(table->GetConstraints()->Count(), 1) << way;
        if (way == wFreed) FreeObject(key);
        else if (way == wDeleted) key->DeleteObject();
        else key->ObjectDropped();
        EXPECT_EQ(table->GetPrimaryKey(), nullptr) << way;
        EXPECT_EQ(table->GetConstraints()->Count(), 0) << way;
        EXPECT_EQ(table->GetUniqueConstraints()->Count(), 0) << way;
        EXPECT_EQ(column->GetPrimaryKey(), way != wDropped) << way;
        table.reset();
        if (way != wFreed) FreeObject(key);
    }
}
