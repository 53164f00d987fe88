// An Oracle table read from a replayed dictionary, copied, edited as the table editor edits it
// and asked for its alter script.
#include <gtest/gtest.h>

#include "KlrExpectedScript.h"
#include "OrclRelationSupport.h"
#include "uORCLTable.h"

using namespace klrorcl;

// Follows one table from the replayed dictionary through a copy and four column edits, then checks
// both the alter script and how many dictionary statements all of that took.
TEST(OrclTablesReplayed, TheAlterScriptOfAnEditedCopyOfATableRead) {
    orcltest::TReplayedServer server(orcltest::Fixture("relation_own10.replay"));
    auto schema = server.Schema(QStringLiteral("SCOTT"));
    auto* emp = new TOrclTable;
    emp->SetSchema(schema.get());
    emp->SetName(QStringLiteral("EMP"));
    emp->Loaded();
    ASSERT_EQ(emp->GetColumns()->Count(), 11);
    auto* copy = dynamic_cast<TOrclTable*>(emp->Copy()->GetImplementor());
    ASSERT_NE(copy, nullptr);
    TKLR_InterfaceList* columns = copy->GetColumns();
    // Looks the column up afresh on each call, so it needs the name the column has at that moment;
    // once the rename below has run, "NAME" is no longer the name to ask for.
    const auto column = [&](const char* name) {
        return dynamic_cast<TOrclColumn*>(columns->ByName(QString::fromUtf8(name), QString(), false)->GetImplementor());
    };
    column("NAME")->SetName(QStringLiteral("Full Name"));
    copy->RemoveColumn(column("GUID"));
    column("STATUS")->SetLength(QStringLiteral("5"));
    auto* age = new TOrclColumn;
    age->New();
    age->SetName(QStringLiteral("AGE"));
    age->SetDatatype(dtNumeric);
    age->SetLength(QStringLiteral("3"));
    copy->AddColumn(age);
    // Four edits give two entries: the rename stands alone and comes first, while the dropped,
    // resized and added columns share the single "Alter Table".
    TDDLList* ddl = copy->ExtractDDL({meoModified, meoScript});
    QStringList titles;
    for (int i = 0; i < ddl->Count(); ++i) titles << ddl->Get(i)->Title;
    EXPECT_EQ(titles, (QStringList{"Rename Column", "Alter Table"}));
    klrtest::ExpectScript(ddl, QStringLiteral("tests/klro_orcl/expected/table_replayed_alter.sql"));
    // the dictionary was read once, by the table
    EXPECT_EQ(server.replay->Statements().size(), 5);
    EXPECT_EQ(server.replay->Unused(), QStringList());
    FreeObject(copy);
    FreeObject(emp);
}
