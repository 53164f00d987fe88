// SQL Server indices: CREATE INDEX with its options per version, DROP INDEX, the script of an
// index per state and option (the rebuild in place from 7.0 on), names that need quotes, the
// description, the editor's copy and take-back, the column objects, the sort orders and the
// internal errors of the setters; the factory's index.
#include <gtest/gtest.h>

#include "MSConstraintBench.h"
#include "uKLR_DBExceptions.h"
#include "uMSSQLIndex.h"

using mscons::Names;
using mscons::Raised;
using mscons::Statements;
using mscons::TBench;

namespace {

const QString kIxGo = QStringLiteral("\r\nGO\r\n");

struct TIndexSpec {
    QString name = QStringLiteral("IX");
    QStringList columns{QStringLiteral("A")};
    QList<int> descending;
    int16_t fillFactor = 0;
    bool unique = false, clustered = false, pad = false, ignoreDup = false, noRecompute = false;
};

// An index as the catalogue reader loads it: the factory's, on the table, filled in loading
// state, without a description on the server
TMSSQLIndex* LoadedIndex(TBench& b, TMSSQLTable* table, const TIndexSpec& s) {
    auto* ix = dynamic_cast<TMSSQLIndex*>(b.schema->CreateSchemaObject(otIndex)->GetImplementor());
    ix->Loading();
    ix->SetName(s.name);
    ix->SetRelation(table);
    ix->SetColumnNames(Names(s.columns));
    for (int i : s.descending) ix->SetColumnSortOrder(i, soDescending);
    ix->SetUnique(s.unique);
    ix->SetClustered(s.clustered);
    ix->SetPadIndex(s.pad);
    ix->SetFillFactor(s.fillFactor);
    ix->SetIgnoreDupKey(s.ignoreDup);
    ix->SetNoRecomputeStats(s.noRecompute);
    ix->Description().Take(QString::fromLatin1(TMSSQLDescription::Empty));
    ix->Loaded();
    return ix;
}

}  // namespace

// The statement per set of options and version: PAD_INDEX only before a fill factor,
// IGNORE_DUP_KEY only on a unique index, STATISTICS_NORECOMPUTE not on 6.5; names that need
// quotes (a double quote, a blank, a letter beyond ASCII) quoted, a single quote as it is
TEST(MSSQLIndices, CreateStatementPerOptionsAndVersion) {
    const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
    struct TCase {
        const char* what;
        const char* version;
        TIndexSpec spec;
        QString expected;
    } const cases[] = {
        {"unique clustered, descending second, fill factor and pad", "ms2000.replay",
         {.columns = ab, .descending = {1}, .fillFactor = 80, .unique = true, .clustered = true, .pad = true},
         QStringLiteral("CREATE UNIQUE CLUSTERED INDEX IX\r\n ON dbo.T(A, B DESC)\r\n WITH PAD_INDEX, FILLFACTOR = 80")},
        {"pad without fill factor", "ms2000.replay", {.pad = true}, QStringLiteral("CREATE INDEX IX\r\n ON dbo.T(A)")},
        {"ignore duplicates on a plain index", "ms2000.replay", {.ignoreDup = true}, QStringLiteral("CREATE INDEX IX\r\n ON dbo.T(A)")},
        {"unique, ignore duplicates, no recompute", "ms70.replay", {.unique = true, .ignoreDup = true, .noRecompute = true},
         QStringLiteral("CREATE UNIQUE INDEX IX\r\n ON dbo.T(A)\r\n WITH IGNORE_DUP_KEY, STATISTICS_NORECOMPUTE")},
        {"no recompute on 6.5", "ms65.replay", {.fillFactor = 50, .noRecompute = true},
         QStringLiteral("CREATE INDEX IX\r\n ON dbo.T(A)\r\n WITH FILLFACTOR = 50")},
        {"2005 schema", "ms2005.replay", {.columns = ab, .clustered = true}, QStringLiteral("CREATE CLUSTERED INDEX IX\r\n ON sales.T(A, B)")},
        {"names to quote", "ms2000.replay",
         {.name = QStringLiteral("ix \"q\" o'k"), .columns = {QStringLiteral("Zürich"), QStringLiteral("a b")}, .descending = {0}},
         QStringLiteral("CREATE INDEX \"ix \"\"q\"\" o'k\"\r\n ON dbo.T(\"Zürich\" DESC, \"a b\")")},
    };
    for (const TCase& c : cases) {
        TBench b(c.version);
        TMSSQLTable* t = b.Table(QStringLiteral("T"), c.spec.columns);
        TMSSQLIndex* ix = LoadedIndex(b, t, c.spec);
        EXPECT_EQ(ix->GetCreateSQL(), c.expected) << c.what;
        // the same with the column objects resolved
        ASSERT_EQ(ix->GetColumns()->Count(), c.spec.columns.size()) << c.what;
        EXPECT_EQ(ix->GetCreateSQL(), c.expected) << c.what;
        FreeObject(ix);
    }
}

// Without a bound table the relation name stands as the schema writes it; the drop names the
// table and the index
TEST(MSSQLIndices, DropStatementWithAndWithoutTable) {
    TBench b("ms2000.replay");
    TMSSQLTable* t = b.Table(QStringLiteral("Zürich"), {QStringLiteral("A")});
    TMSSQLIndex* ix = LoadedIndex(b, t, {.name = QStringLiteral("i x")});
    EXPECT_EQ(ix->GetDropSQL(), QStringLiteral("DROP INDEX dbo.\"Zürich\".\"i x\""));
    EXPECT_EQ(ix->GetSearchName(), QStringLiteral("Zürich.i x"));
    auto* loose = dynamic_cast<TMSSQLIndex*>(b.schema->CreateSchemaObject(otIndex)->GetImplementor());
    loose->Loading();
    loose->SetName(QStringLiteral("IX"));
    loose->SetRelationName(QStringLiteral("sales.Order Lines"));
    loose->SetColumnNames(Names({QStringLiteral("A")}));
    loose->Loaded();
    EXPECT_EQ(loose->GetDropSQL(), QStringLiteral("DROP INDEX sales.\"Order Lines\".IX"));
    EXPECT_EQ(loose->GetCreateSQL(), QStringLiteral("CREATE INDEX IX\r\n ON sales.\"Order Lines\"(A)"));
    FreeObject(loose);
    FreeObject(ix);
}

// The script per state: a creation without meoModified; with it the drop of a deleted index,
// drop and create of a changed one, and for an unchanged one the rebuild in place from 7.0 on
// (", DROP_EXISTING" after options, " WITH DROP_EXISTING" without; nothing on 6.5)
TEST(MSSQLIndices, ScriptPerStateOptionAndVersion) {
    const QString create = QStringLiteral("Create Index: CREATE INDEX IX\r\n ON dbo.T(A)");
    const QString withFill = QStringLiteral("Create Index: CREATE INDEX IX\r\n ON dbo.T(A)\r\n WITH FILLFACTOR = 90");
    const QString drop = QStringLiteral("Drop Index: DROP INDEX dbo.T.IX");
    const TMetadataExtractOptions modified{meoModified};
    for (const char* version : {"ms65.replay", "ms70.replay", "ms2000.replay"}) {
        const bool sql7 = QLatin1String(version) != QLatin1String("ms65.replay");
        TBench b(version);
        TMSSQLTable* t = b.Table(QStringLiteral("T"), {QStringLiteral("A")});
        TMSSQLIndex* plain = LoadedIndex(b, t, {});
        EXPECT_EQ(Statements(*plain, {}), QStringList{create}) << version;
        EXPECT_EQ(Statements(*plain, TMetadataExtractOptions{meoScript}), QStringList{create + kIxGo}) << version;
        EXPECT_EQ(Statements(*plain, modified), sql7 ? QStringList{create + QStringLiteral(" WITH DROP_EXISTING")} : QStringList{}) << version;
        TMSSQLIndex* filled = LoadedIndex(b, t, {.fillFactor = 90});
        EXPECT_EQ(Statements(*filled, TMetadataExtractOptions({meoModified, meoScript})),
                  sql7 ? QStringList{withFill + QStringLiteral(", DROP_EXISTING") + kIxGo} : QStringList{})
            << version;
        // STATISTICS_NORECOMPUTE counts as an option for the rebuild even where it is not written
        TMSSQLIndex* stats = LoadedIndex(b, t, {.noRecompute = true});
        if (sql7) EXPECT_EQ(Statements(*stats, modified).value(0).right(15), QStringLiteral(", DROP_EXISTING")) << version;
        plain->SetUnique(true);
        EXPECT_TRUE(plain->IsChanged());
        const QString uniqueCreate = QStringLiteral("Create Index: CREATE UNIQUE INDEX IX\r\n ON dbo.T(A)");
        EXPECT_EQ(Statements(*plain, modified), (QStringList{drop, uniqueCreate})) << version;
        EXPECT_EQ(Statements(*plain, TMetadataExtractOptions({meoModified, meoScript})), (QStringList{drop + kIxGo, uniqueCreate + kIxGo})) << version;
        plain->MarkDelete();
        EXPECT_EQ(Statements(*plain, TMetadataExtractOptions({meoModified, meoObjectDescription})), QStringList{drop}) << version;
        for (TMSSQLIndex* ix : {plain, filled, stats}) FreeObject(ix);
    }
}

// The description: updated with meoModified, added without it (a creation); an editing copy's
// is added; a blank one gives none; nothing for a deleted index
TEST(MSSQLIndices, DescriptionStatements) {
    TBench b("ms2000.replay");
    TMSSQLTable* t = b.Table(QStringLiteral("T"), {QStringLiteral("A")});
    TMSSQLIndex* ix = LoadedIndex(b, t, {});
    ix->Loading();
    ix->Description().Take(QStringLiteral("Kunden in Zürich"));
    ix->Loaded();
    ix->Description().SetDescriptionWasEmpty(false);
    const QString levels = QStringLiteral("N'user', N'dbo', N'table', N'T', N'index', N'IX'");
    const QString update = QStringLiteral("Comment for index: EXECUTE sp_updateextendedproperty 'MS_Description', N'Kunden in Zürich', ") + levels;
    const QString add = QStringLiteral("Comment for index: EXECUTE sp_addextendedproperty 'MS_Description', N'Kunden in Zürich', ") + levels;
    EXPECT_EQ(Statements(*ix, TMetadataExtractOptions({meoModified, meoObjectDescription})).value(1), update);
    EXPECT_EQ(Statements(*ix, TMetadataExtractOptions({meoObjectDescription, meoScript})).value(1), add + kIxGo);
    // the was-empty flag comes back after a creation's script
    EXPECT_EQ(Statements(*ix, TMetadataExtractOptions({meoModified, meoObjectDescription})).value(1), update);
    auto* copy = dynamic_cast<TMSSQLIndex*>(ix->Copy()->GetImplementor());
    EXPECT_EQ(copy->GetDescription(), QStringLiteral("Kunden in Zürich"));
    EXPECT_EQ(Statements(*copy, TMetadataExtractOptions({meoModified, meoObjectDescription})).value(1), add);
    copy->SetDescription(QStringLiteral("   "));
    EXPECT_EQ(Statements(*copy, TMetadataExtractOptions({meoModified, meoObjectDescription})).size(), 2);
    FreeObject(copy);
    EXPECT_TRUE(b.server.replay->Statements().isEmpty());
    FreeObject(ix);
}

// The editor's cycle: the copy carries every option, the relation, the names and the orders; the
// take-back keeps what was edited, the fill factor included (a stored one kept would be written
// back by the next script), and finds the column objects again
TEST(MSSQLIndices, CopyAndTakeBackKeepTheEdits) {
    TBench b("ms2000.replay");
    TMSSQLTable* t = b.Table(QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("B")});
    TMSSQLIndex* ix = LoadedIndex(b, t, {.fillFactor = 80, .unique = true, .clustered = true, .pad = true, .ignoreDup = true});
    auto* copy = dynamic_cast<TMSSQLIndex*>(ix->Copy()->GetImplementor());
    EXPECT_TRUE(copy->IsCopy());
    EXPECT_EQ(copy->GetRelation(), static_cast<IKLR_Relation*>(t));
    EXPECT_EQ(copy->GetCreateSQL(), ix->GetCreateSQL());
    copy->SetFillFactor(60);
    copy->SetClustered(false);
    copy->SetIgnoreDupKey(false);
    copy->AddColumn(t->GetColumns()->ByName(QStringLiteral("B"), QString(), false));
    copy->SetColumnSortOrder(1, soDescending);
    const QString edited = QStringLiteral("CREATE UNIQUE INDEX IX\r\n ON dbo.T(A, B DESC)\r\n WITH PAD_INDEX, FILLFACTOR = 60");
    EXPECT_EQ(copy->GetCreateSQL(), edited);
    ix->ModifyFromChangedCopy(copy);
    FreeObject(copy);
    EXPECT_EQ(ix->GetFillFactor(), 60);
    EXPECT_FALSE(ix->GetClustered());
    EXPECT_EQ(ix->GetCreateSQL(), edited);
    EXPECT_EQ(ix->GetColumns()->Count(), 2);
    EXPECT_EQ(ix->GetColumnList(), QStringLiteral("A(+), B(-)"));
    FreeObject(ix);
}

// Column objects, sort orders and the column list: a missing column raises with its name and
// keeps the columns found; the list marks directions from 2000 on only; multi-directional where
// the orders differ, ascending where none was given; the names and orders set mark nothing
TEST(MSSQLIndices, ColumnsOrdersAndColumnList) {
    for (const auto& [version, list] : {std::pair{"ms70.replay", "A, B"}, std::pair{"ms2000.replay", "A(+), B(-)"}}) {
        TBench b(version);
        TMSSQLTable* t = b.Table(QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("B")});
        TMSSQLIndex* ix = LoadedIndex(b, t, {.columns = {QStringLiteral("A"), QStringLiteral("B")}});
        EXPECT_EQ(ix->GetSortOrder(), soAscending) << version;
        ix->SetColumnSortOrder(1, soDescending);
        EXPECT_FALSE(ix->IsChanged()) << version;
        EXPECT_EQ(ix->GetSortOrder(), soMultiDirectional) << version;
        EXPECT_EQ(ix->GetColumnList(), QString::fromLatin1(list)) << version;
        ix->SetSortOrder(soDescending);
        EXPECT_EQ(ix->GetSortOrder(), soDescending) << version;
        FreeObject(ix);
    }
    TBench b("ms2000.replay");
    TMSSQLTable* t = b.Table(QStringLiteral("T"), {QStringLiteral("A")});
    TMSSQLIndex* ix = LoadedIndex(b, t, {.columns = {QStringLiteral("A"), QStringLiteral("Gone"), QStringLiteral("A2")}});
    EXPECT_EQ(Raised([&] { ix->GetColumns(); }), QStringLiteral("Column \"Gone\" not found."));
    EXPECT_EQ(ix->GetColumns()->Count(), 1);
    ix->SetColumnNames(Names({QStringLiteral("B")}));
    EXPECT_FALSE(ix->IsChanged());
    FreeObject(ix);
    TMSSQLIndex* empty = LoadedIndex(b, t, {.columns = {}});
    EXPECT_TRUE(mscols::MessagesOf(empty->SaveMessages()).contains(QStringLiteral("E|Index IX has no columns assigned.")));
    FreeObject(empty);
}

// The fixed answers and the internal errors of the setters: IGNORE_DUP_KEY on a plain index
// outside loading (off always accepted), a stored table given to an editing copy outside
// loading; an expression refused
TEST(MSSQLIndices, FixedAnswersAndSetterErrors) {
    TBench b("ms2000.replay");
    TMSSQLTable* t = b.Table(QStringLiteral("T"), {QStringLiteral("A")});
    TMSSQLIndex* ix = LoadedIndex(b, t, {});
    EXPECT_NE(dynamic_cast<IKLR_MSIndex*>(static_cast<IKLR_Index*>(ix)), nullptr);
    EXPECT_EQ(ix->GetObjectType(), otIndex);
    ix->SetActive(false);
    ix->SetFullTextIndex(true);
    EXPECT_TRUE(ix->GetActive());
    EXPECT_FALSE(ix->GetFullTextIndex());
    EXPECT_FALSE(ix->IsChanged());
    ix->SetExpression(QString());
    EXPECT_NE(Raised([&] { ix->SetExpression(QStringLiteral("a + 1")); }), QStringLiteral("(nothing raised)"));
    EXPECT_FALSE(ix->IsExpressionIndex());
    EXPECT_NE(Raised([&] { ix->SetIgnoreDupKey(true); }), QStringLiteral("(nothing raised)"));
    EXPECT_FALSE(ix->GetIgnoreDupKey());
    ix->SetUnique(true);
    ix->SetIgnoreDupKey(true);
    EXPECT_TRUE(ix->GetIgnoreDupKey());
    ix->SetUnique(false);
    ix->SetIgnoreDupKey(false);
    EXPECT_FALSE(ix->GetIgnoreDupKey());
    ix->SetSystemIndex(true);
    EXPECT_TRUE(ix->GetSystemIndex());

    auto* copy = dynamic_cast<TMSSQLIndex*>(ix->Copy()->GetImplementor());
    EXPECT_NE(Raised([&] { copy->SetRelation(t); }), QStringLiteral("(nothing raised)"));
    copy->Loading();
    copy->SetRelation(t);
    copy->Loaded();
    EXPECT_EQ(copy->GetRelation(), static_cast<IKLR_Relation*>(t));
    FreeObject(copy);
    FreeObject(ix);
}
