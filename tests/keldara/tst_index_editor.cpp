// The index editor's decisions offscreen on the generic fake objects: which servers can
// recalculate an index's statistics, and with which statement.
#include "EditorFakes.h"
#include "Editors/uIndexSave.h"
#include "ShellFixture.h"

TEST(IndexEditor, StatisticsOnlyWhereTheServerHasAStatement) {
    auto* table = new fake::TFakeTable;
    table->SetName(QStringLiteral("ORDERS"));
    auto* index = new fake::TFakeIndex;
    index->SetName(QStringLiteral("IX_ORDERS"));
    const QString ix = index->GetDelimitedName();
    const struct {
        TKLR_ConnectionType type;
        QString expected;
    } cases[] = {
        {ctInterBase, QStringLiteral("set statistics index ") + ix},
        {ctFirebird, QStringLiteral("set statistics index ") + ix},
        {ctMSSQL, QStringLiteral("update statistics ") + table->GetQualifiedDelimitedName() + QLatin1Char(' ') + ix},
        {ctMySQL, {}},
        {ctOracle, {}},
        {ctNexusDB, {}},
        {ctODBC, {}},
        {ctADO, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(KLR_IndexStatisticsSQL(c.type, index, table), c.expected) << int(c.type);
    // No index, or MS SQL Server without its table: nothing to run
    EXPECT_TRUE(KLR_IndexStatisticsSQL(ctFirebird, nullptr, table).isEmpty());
    EXPECT_TRUE(KLR_IndexStatisticsSQL(ctMSSQL, index, nullptr).isEmpty());
    FreeObject(index);
    FreeObject(table);
}
