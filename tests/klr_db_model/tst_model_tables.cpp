// The model's tables, columns, indices and keys through the schema interfaces, on the tests' own
// module: what is made and edited, what a change tells, what a copy carries back, and the DDL
// the module's record writes for a new and for a changed object.
#include <gtest/gtest.h>

#include <memory>

#include "MemModule.h"
#include "uKLR_DDLList.h"

namespace {

// A table loaded with the columns ID (INT4, not null) and "Name" (VarChar(40)) and key PK_T (ID)
std::unique_ptr<TMemTable> LoadedTable(const QString& name = QStringLiteral("T")) {
    auto table = std::make_unique<TMemTable>();
    IKLR_Table* t = table.get();
    t->Loading();
    t->SetName(name);
    auto* id = new TMemColumn();
    id->SetName("ID");
    id->SetDatatype(dtInt32);
    id->SetNotNULL(true);
    auto* label = new TMemColumn();
    label->SetName("Name");
    label->SetDatatype(dtVarChar);
    label->SetLength("40");
    t->AddColumn(id);
    t->AddColumn(label);
    table->SetPrimaryKeyInfo("PK_T", KStringList(QStringList{"ID"}));
    id->Loaded();
    label->Loaded();
    t->Loaded();
    return table;
}

IKLR_Column* ColumnOf(IKLR_Relation* relation, const QString& name) {
    return dynamic_cast<IKLR_Column*>(relation->GetColumns()->ByName(name, QString(), false));
}

QStringList Statements(IKLR_BaseInterface* object, TMetadataExtractOptions options) {
    auto* ddl = dynamic_cast<IKLR_DDLExtractable*>(object);
    TDDLList* list = ddl->ExtractDDL(options);
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) out << list->Get(i)->SQL;
    return out;
}

TEST(ModelTables, ANewTableIsWrittenByTheRecord) {
    std::unique_ptr<TMemTable> table = LoadedTable("Orders");
    IKLR_Table* t = table.get();
    EXPECT_EQ(t->GetObjectType(), otTable);
    EXPECT_EQ(t->GetColumns()->Count(), 2);
    EXPECT_EQ(ColumnOf(t, "Name")->GetRelation(), t);
    EXPECT_EQ(t->GetPrimaryKey()->GetColumnNames()->Lines(), QStringList{"ID"});
    EXPECT_EQ(t->GetCreateSQL(),
              "CREATE TABLE \"Orders\" (\n  ID INT4 NOT NULL,\n  \"Name\" VarChar(40),\n  CONSTRAINT PK_T PRIMARY KEY (ID)\n)");
    t->New();
    EXPECT_EQ(Statements(t, {meoModified, meoScript}), QStringList{t->GetCreateSQL() + ";"});
    EXPECT_EQ(dynamic_cast<IKLR_Dropable*>(t)->GetDropSQL(), "DROP TABLE \"Orders\"");
}

TEST(ModelTables, AChangeTellsTheListenerAndTheRelationOnceLoaded) {
    std::unique_ptr<TMemTable> table = LoadedTable();
    TMemColumn* id = dynamic_cast<TMemColumn*>(ColumnOf(table.get(), "ID"));
    int columnChanges = 0, tableChanges = 0;
    id->OnChange = [&](TObject*) { ++columnChanges; };
    table->OnChange = [&](TObject*) { ++tableChanges; };

    id->SetNotNULL(true);  // the same value: no change
    EXPECT_EQ(columnChanges, 0);
    EXPECT_TRUE(table->IsClean());
    id->SetDefault("0");
    EXPECT_EQ(columnChanges, 1);
    EXPECT_EQ(tableChanges, 1);
    EXPECT_TRUE(id->IsChanged());
    EXPECT_TRUE(table->IsChanged());
    EXPECT_TRUE(id->DiffersFromSaved());
    EXPECT_EQ(id->Saved().Default, QString());

    // while loading nothing is told
    id->Loading();
    id->SetDefault("1");
    EXPECT_EQ(columnChanges, 1);
    id->Loaded();
    EXPECT_FALSE(id->DiffersFromSaved());
}

TEST(ModelTables, AnEditedCopyCarriesItsChangesBackAndWritesThem) {
    std::unique_ptr<TMemTable> table = LoadedTable();
    std::unique_ptr<TMemTable> copy(dynamic_cast<TMemTable*>(table->Copy()->GetImplementor()));
    IKLR_Table* c = copy.get();
    ASSERT_EQ(c->GetColumns()->Count(), 2);
    EXPECT_NE(ColumnOf(c, "ID"), ColumnOf(table.get(), "ID"));
    EXPECT_EQ(ColumnOf(c, "ID")->GetRelation(), c);
    EXPECT_TRUE(c->IsCopy());

    // edit the copy: a rename with a new type, a default, a new column, a dropped column
    IKLR_Column* label = ColumnOf(c, "Name");
    label->SetName("LABEL");
    label->SetLength("80");
    ColumnOf(c, "ID")->SetDefault("7");
    auto* added = new TMemColumn();
    added->New();
    added->SetName("QTY");
    added->SetDatatype(dtInt32);
    c->AddColumn(added);
    EXPECT_EQ(ColumnOf(table.get(), "Name")->GetLength(), "40");  // the original is untouched

    EXPECT_EQ(copy->ModifyStatements(), QStringList({
                                            "ALTER TABLE T ALTER COLUMN ID SET DEFAULT 7",
                                            "ALTER TABLE T RENAME COLUMN \"Name\" TO LABEL",
                                            "ALTER TABLE T ALTER COLUMN LABEL TYPE VarChar(80)",
                                            "ALTER TABLE T ADD QTY INT4",
                                        }));
    c->RemoveColumn(ColumnOf(c, "ID"));
    EXPECT_EQ(copy->ModifyStatements().first(), "ALTER TABLE T DROP ID");

    table->ModifyFromChangedCopy(c);
    QStringList names;
    for (int i = 0; i < table->GetColumns()->Count(); ++i) names << table->GetColumns()->Get(i)->GetName();
    EXPECT_EQ(names, QStringList({"LABEL", "QTY"}));
    EXPECT_EQ(ColumnOf(table.get(), "LABEL")->GetLength(), "80");
    EXPECT_EQ(ColumnOf(table.get(), "QTY")->GetRelation(), table.get());
    EXPECT_TRUE(table->ModifyStatements().isEmpty());  // what it holds is what was saved
}

TEST(ModelTables, IndexSegmentsAndTheirStatements) {
    std::unique_ptr<TMemTable> table = LoadedTable();
    TMemIndex index;
    IKLR_Index* i = &index;
    i->Loading();
    i->SetName("IX_T");
    i->SetRelation(table.get());
    i->AddColumn(ColumnOf(table.get(), "Name"));
    i->AddColumn(ColumnOf(table.get(), "ID"));
    i->AddColumn(ColumnOf(table.get(), "ID"));  // once
    index.SetSegmentLength("Name", 10);
    i->SetSystemIndex(true);
    i->Loaded();
    EXPECT_EQ(i->GetColumnList(), "Name, ID");
    EXPECT_EQ(i->GetRelationName(), "T");
    EXPECT_EQ(i->GetColumns()->Count(), 2);
    EXPECT_EQ(index.GetSegmentLength("Name"), 10);
    EXPECT_EQ(i->GetCreateSQL(), "CREATE INDEX IX_T ON T (\"Name\", ID)");
    EXPECT_TRUE(Statements(i, {meoModified}).isEmpty());  // unchanged
    // a copy takes the whole state, the system flag and the prefix lengths too
    std::unique_ptr<TMemIndex> copy(dynamic_cast<TMemIndex*>(i->Copy()->GetImplementor()));
    EXPECT_TRUE(copy->GetSystemIndex());
    EXPECT_EQ(copy->GetSegmentLength("Name"), 10);
    EXPECT_EQ(copy->GetRelation(), table.get());
    EXPECT_TRUE(copy->ModifyStatements().isEmpty());
    // a length below 1 is the whole column: no change where the segment has none
    copy->SetSegmentLength("ID", -1);
    EXPECT_TRUE(copy->IsClean());

    // one order for all segments: setting one sets the index's
    i->SetColumnSortOrder(1, soDescending);
    EXPECT_EQ(i->GetSortOrder(), soDescending);
    EXPECT_EQ(i->GetColumnSortOrder(0), soDescending);
    i->SetName("IX_T2");
    i->SetUnique(true);
    EXPECT_EQ(Statements(i, {meoModified}),
              QStringList({"DROP INDEX IX_T", "CREATE UNIQUE INDEX IX_T2 ON T (\"Name\" DESC, ID DESC)"}));
    i->RemoveColumn(ColumnOf(table.get(), "Name"));
    EXPECT_EQ(i->GetColumnNames()->Lines(), QStringList{"ID"});
    EXPECT_EQ(index.GetSegmentLength("Name"), 0);
    i->MarkDelete();
    EXPECT_EQ(Statements(i, {meoModified}), QStringList{"DROP INDEX IX_T2"});
}

TEST(ModelTables, ForeignKeysFindTheirColumnsAndWriteTheirRules) {
    std::unique_ptr<TMemTable> parent = LoadedTable("P");
    std::unique_ptr<TMemTable> child = LoadedTable("C");
    TMemForeignKey key;
    IKLR_ForeignKeyConstraint* fk = &key;
    fk->Loading();
    fk->SetName("FK_C_P");
    fk->SetRelation(child.get());
    fk->AddColumn(ColumnOf(child.get(), "ID"));
    fk->SetRefRelationName("P");
    fk->SetReferredColumnNames(KStringList(QStringList{"ID"}));
    fk->SetDeleteRule(rrCascade);
    fk->Loaded();
    child->AddConstraint(fk);
    EXPECT_EQ(child->GetForeignKeyConstraints()->Count(), 1);
    EXPECT_EQ(child->GetConstraints()->Count(), 1);
    EXPECT_EQ(fk->GetReferringColumns()->Get(0), ColumnOf(child.get(), "ID"));
    EXPECT_EQ(fk->GetReferredColumns()->Count(), 0);  // no schema to find P in
    EXPECT_EQ(fk->GetCreateSQL(), "ALTER TABLE C ADD CONSTRAINT FK_C_P FOREIGN KEY (ID) REFERENCES P (ID) ON UPDATE RESTRICT "
                                  "ON DELETE CASCADE");

    std::unique_ptr<TMemForeignKey> copy(dynamic_cast<TMemForeignKey*>(fk->Copy()->GetImplementor()));
    EXPECT_EQ(copy->GetDeleteRule(), rrCascade);
    EXPECT_EQ(copy->GetReferringColumnNames()->Lines(), QStringList{"ID"});
    copy->SetUpdateRule(rrSetNULL);
    EXPECT_EQ(copy->ModifyStatements().first(), "ALTER TABLE C DROP CONSTRAINT FK_C_P");
    fk->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(fk->GetUpdateRule(), rrSetNULL);
    EXPECT_TRUE(key.ModifyStatements().isEmpty());
    child->RemoveConstraint(fk);
    EXPECT_EQ(child->GetForeignKeyConstraints()->Count(), 0);
}

// A key's and a foreign key's columns found belong to their table: a key bound to another table
// finds them there; the parts kept descending are state a copy carries back; a name the table
// lacks is left out (the neutral record's ColumnNotFound)
TEST(ModelTables, KeyColumnsFollowTheirTableAndDescendingPartsAreState) {
    std::unique_ptr<TMemTable> first = LoadedTable("A");
    std::unique_ptr<TMemTable> second = LoadedTable("B");
    TMemPrimaryKey key;
    key.Loading();
    key.SetRelation(first.get());
    key.SetColumnNames(KStringList(QStringList{"ID", "Gone"}));
    key.Loaded();
    ASSERT_EQ(key.GetColumns()->Count(), 1);
    EXPECT_EQ(key.GetColumns()->Get(0), ColumnOf(first.get(), "ID"));
    key.SetRelation(second.get());
    EXPECT_EQ(key.GetColumns()->Get(0), ColumnOf(second.get(), "ID"));

    std::unique_ptr<TMemPrimaryKey> copy(dynamic_cast<TMemPrimaryKey*>(key.Copy()->GetImplementor()));
    copy->SetColumnDescending("ID", true);
    EXPECT_FALSE(key.GetColumnDescending("ID"));
    key.ModifyFromChangedCopy(copy.get());
    EXPECT_TRUE(key.GetColumnDescending("ID"));

    TMemForeignKey fk;
    fk.Loading();
    fk.SetRelation(first.get());
    fk.SetReferringColumnNames(KStringList(QStringList{"ID"}));
    fk.Loaded();
    EXPECT_EQ(fk.GetReferringColumns()->Get(0), ColumnOf(first.get(), "ID"));
    fk.SetRelation(second.get());
    EXPECT_EQ(fk.GetReferringColumns()->Get(0), ColumnOf(second.get(), "ID"));
}

// A column that counts its ends, to see how long a relation keeps the columns it took out
int g_countedColumnsFreed = 0;
class TCountedColumn : public TMemColumn {
public:
    KLR_DECLARE_NEW_INSTANCE(TCountedColumn)
    ~TCountedColumn() override { ++g_countedColumnsFreed; }
};

// A column a take-over drops stays alive until its relation goes: an index's or a key's columns
// found may still point at it
TEST(ModelTables, AColumnATakeOverDropsLivesAsLongAsItsRelation) {
    g_countedColumnsFreed = 0;
    auto table = LoadedTable();
    table->Loading();
    auto* extra = new TCountedColumn();
    extra->SetName("Extra");
    extra->SetDatatype(dtInt32);
    table->AddColumn(extra);
    extra->Loaded();
    table->Loaded();
    {
        std::unique_ptr<TMemTable> copy(dynamic_cast<TMemTable*>(table->Copy()->GetImplementor()));
        copy->RemoveColumn(ColumnOf(copy.get(), "Extra"));
        table->ModifyFromChangedCopy(copy.get());
        EXPECT_EQ(table->GetColumns()->Count(), 2);
        EXPECT_EQ(g_countedColumnsFreed, 0);
        EXPECT_EQ(extra->GetName(), "Extra");
    }
    EXPECT_EQ(g_countedColumnsFreed, 1);  // the copy's, with the copy
    table.reset();
    EXPECT_EQ(g_countedColumnsFreed, 2);
}

}  // namespace
