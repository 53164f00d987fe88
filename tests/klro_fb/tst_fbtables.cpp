// Firebird tables without a server: the CREATE and RECREATE texts, external and temporary tables,
// the alter script of an edited table and its order by server version, the primary key's life and
// its naming, validation, copies and the description statements.
#include <gtest/gtest.h>

#include "../klro_ib/IBTablesSupport.h"
#include "FBObjectsSupport.h"
#include "FBTypesSupport.h"
#include "uFBTable.h"

#include "KlrQStringPrint.h"

using namespace fbtypes;

namespace {

// Generated DDL is compared line by line, so this has to be the exact line break that the tables
// write into their SQL.
const QString kTablesCRLF = QStringLiteral("\r\n");

// Empty parts are kept, so text that ends in a line break yields a last empty string. The ""
// closing many expected lists stands for that final break; a list without it means the text stops
// right after its last visible character.
QStringList Lines(const QString& text) { return text.split(kTablesCRLF); }

// A new column (not yet in a table)
TFBField* NewColumn(const QString& name, TKLR_Datatype type, bool primaryKey = false, bool notNull = false) {
    // The column comes back as a bare pointer that nothing here frees; callers hand it to a table
    // through AddColumn.
    auto* f = new TFBField;
    f->New();
    f->SetName(name);
    f->SetDatatype(type);
    // Asking for a key column also makes it NOT NULL, and does so before the key flag is set, so a
    // call with primaryKey true and notNull left at its default still gets both.
    if (notNull || primaryKey) f->SetNotNULL(true);
    if (primaryKey) f->SetPrimaryKey(true);
    return f;
}

// A new table with the columns given
std::unique_ptr<TFBTable> NewTable(IKLR_Schema* schema, const QString& name, std::initializer_list<TFBField*> columns) {
    auto t = std::make_unique<TFBTable>();
    t->SetSchema(schema);
    t->New();
    t->SetName(name);
    for (TFBField* c : columns) {
        // The position is the count before the column goes in, so two columns get 0 and 1. Reading
        // the count after AddColumn would shift them to 1 and 2.
        c->SetPosition(t->GetColumns()->Count());
        c->SetRelation(t.get());
        t->AddColumn(c);
    }
    // Loaded is left out on purpose of state: the table is still new, so attributes such as the
    // external file can be set. A test that needs the state after saving calls Loaded itself.
    return t;
}

// A table that exists, with existing INTEGER columns of the names given (made new and loaded, as
// after its creation)
std::unique_ptr<TFBTable> ExistingTable(IKLR_Schema* schema, const QString& name, const QStringList& names) {
    auto t = std::make_unique<TFBTable>();
    t->SetSchema(schema);
    t->New();
    t->SetName(name);
    for (const QString& n : names) {
        auto* f = new TFBField;
        // The Loading and Loaded pair makes the column count as one that already exists. Removing
        // such a column later yields a DROP line, whereas a column left in its new state would
        // move to the obsolete objects and yield nothing.
        f->Loading();
        f->SetRelation(t.get());
        f->SetName(n);
        f->SetDatatype(dtInt32);
        f->SetPosition(t->GetColumns()->Count());
        f->Loaded();
        t->AddColumn(f);
    }
    // This comes after the columns are in, so they belong to the loaded state and are not pending
    // additions: an untouched table made here extracts no items with meoModified.
    t->Loaded();
    return t;
}

// The callers use the result without a null check, so the name has to belong to a column of the
// table.
TFBField* Col(TFBTable& t, const QString& name) { return dynamic_cast<TFBField*>(IBFImplementor(t.FieldList()->ByName(name))); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// CREATE and RECREATE TABLE

TEST(FBTableCreate, CreateOutsideScriptsRecreateInThemAndTheKeyClauseByOption) {
    auto s = Schema(klrfb::v3);
    auto t = NewTable(s.get(), QStringLiteral("T"), {NewColumn(QStringLiteral("A"), dtInt32, true), NewColumn(QStringLiteral("B"), dtInt32)});
    // The column texts are taken from the columns themselves. The cases therefore pin what the
    // table adds around them: indent, commas, brackets, key clause and terminator.
    const QString a = Col(*t, QStringLiteral("A"))->GetCreateSQL();
    const QString b = Col(*t, QStringLiteral("B"))->GetCreateSQL();
    struct Case {
        TMetadataExtractOptions options;
        QStringList lines;
    };
    // Column B carries a comma exactly when the key clause follows it. The script option alone
    // leaves the clause out, so B ends bare; adding meoPrimaryKeyConstraint brings both the clause
    // and the comma back. The script form also swaps CREATE for RECREATE and closes with ");" in
    // place of ")".
    const Case cases[] = {
        {{}, {"CREATE TABLE T ", "(", "  " + a + ",", "  " + b + ",", " PRIMARY KEY (A)", ")", ""}},
        {{meoScript}, {"RECREATE TABLE T ", "(", "  " + a + ",", "  " + b, ");", ""}},
        {{meoScript, meoPrimaryKeyConstraint}, {"RECREATE TABLE T ", "(", "  " + a + ",", "  " + b + ",", " PRIMARY KEY (A)", ");", ""}},
    };
    for (const Case& c : cases) {
        TDDLList* list = t->ExtractDDL(c.options);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->Get(0)->Title, QStringLiteral("Create Table"));
        EXPECT_EQ(Lines(list->Get(0)->SQL), c.lines);
    }
    const QString created = t->ExtractDDL({})->Get(0)->SQL;  // each extraction frees the one before
    EXPECT_EQ(t->GetCreateSQL(), created);
    // A table without key columns has no key clause in any form
    auto plain = NewTable(s.get(), QStringLiteral("P"), {NewColumn(QStringLiteral("A"), dtInt32)});
    // Skipping two lines passes over the header and the opening bracket. The key option is on, yet
    // with no key column A must end without a comma, or the statement would have a dangling
    // separator before the bracket.
    EXPECT_EQ(Lines(plain->ExtractDDL({meoScript, meoPrimaryKeyConstraint})->Get(0)->SQL).mid(2),
              (QStringList{"  " + Col(*plain, QStringLiteral("A"))->GetCreateSQL(), ");", ""}));
}

TEST(FBTableCreate, AnExternalFileWithAnApostropheStaysOneLiteral) {
    auto s = Schema(klrfb::v3);
    auto x = NewTable(s.get(), QStringLiteral("X"), {NewColumn(QStringLiteral("A"), dtInt32)});
    EXPECT_EQ(x->GetTableType(), tabNormal);
    // Setting the file name is enough to turn the type from tabNormal to tabExternal; no call to
    // SetTableType is involved.
    x->SetExternalFile(QStringLiteral("/data/o'brien.dat"));
    EXPECT_EQ(x->GetTableType(), tabExternal);
    EXPECT_EQ(Lines(x->ExtractDDL({meoScript})->Get(0)->SQL).mid(0, 3),
              (QStringList{"RECREATE TABLE X ", "EXTERNAL FILE '/data/o''brien.dat'", "("}));
    auto e = ExistingTable(s.get(), QStringLiteral("E"), {QStringLiteral("A")});
    // After loading, the setter refuses with an exception and must leave the old value in place,
    // which is why the file name is read back as empty afterwards.
    EXPECT_EQ(Raised([&] { e->SetExternalFile(QStringLiteral("f.dat")); }),
              QStringLiteral("Cannot modify attribute \"External File\" on non-loading, non-new object \"E\"."));
    EXPECT_EQ(e->GetExternalFile(), QString());
    EXPECT_EQ(e->GetDropSQL(), QStringLiteral("DROP TABLE E"));
}

TEST(FBTableCreate, GlobalTemporaryTablesKeepTheirKindAndRuleFromFirebird3) {
    auto s = Schema(klrfb::v3);
    auto t = NewTable(s.get(), QStringLiteral("TMP"), {NewColumn(QStringLiteral("A"), dtInt32)});
    t->SetTableType(tabGlobalTemporary);
    t->SetTempOnCommitBehaviour(tcbPreserveRows);
    EXPECT_EQ(t->GetTableType(), tabGlobalTemporary);
    EXPECT_EQ(t->GetTempOnCommitBehaviour(), tcbPreserveRows);
    QStringList lines = Lines(t->ExtractDDL({})->Get(0)->SQL);
    EXPECT_EQ(lines.first(), QStringLiteral("CREATE GLOBAL TEMPORARY TABLE TMP "));
    // The last three lines are the closing bracket, the commit rule and the empty string after the
    // final line break, however many columns come before them.
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{")", "ON COMMIT PRESERVE ROWS", ""}));
    t->SetTempOnCommitBehaviour(tcbDeleteRows);
    lines = Lines(t->ExtractDDL({meoScript})->Get(0)->SQL);
    EXPECT_EQ(lines.first(), QStringLiteral("RECREATE GLOBAL TEMPORARY TABLE TMP "));
    // With a commit rule present the semicolon moves off the bracket: ")" stays bare and "ON
    // COMMIT DELETE ROWS;" carries it. A terminator left on the bracket would cut the rule off
    // from its statement.
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{")", "ON COMMIT DELETE ROWS;", ""})) << "the terminator ends the statement";
    // Copy answers an interface, so the implementing object is fetched and given to the
    // unique_ptr, which deletes it when the test ends.
    std::unique_ptr<TFBTable> copy(dynamic_cast<TFBTable*>(t->Copy()->GetImplementor()));
    EXPECT_EQ(copy->GetTableType(), tabGlobalTemporary);
    EXPECT_EQ(copy->GetTempOnCommitBehaviour(), tcbDeleteRows);
    t->SetTableType(tabNormal);
    EXPECT_EQ(Lines(t->ExtractDDL({})->Get(0)->SQL).first(), QStringLiteral("CREATE TABLE TMP "));

    auto old = Schema(klrfb::v2_5);
    auto o = NewTable(old.get(), QStringLiteral("T"), {});
    // The table is new, just like the one accepted above, so it is the 2.5 schema that makes the
    // temporary kind refused. The type must remain normal after the exception, and the external
    // kind is still accepted on the same table.
    EXPECT_EQ(Raised([&] { o->SetTableType(tabGlobalTemporary); }),
              QStringLiteral("Cannot modify attribute \"Table Type\" on non-loading, non-new object \"T\"."));
    EXPECT_EQ(o->GetTableType(), tabNormal);
    o->SetTableType(tabExternal);  // taken
}

// ---------------------------------------------------------------------------------------------
// ALTER TABLE

TEST(FBTableAlter, DropsAddsAndDefaultsAloneGiveNoAlterTable) {
    auto s = Schema(klrfb::v3);
    // One drop: the header and one DROP line
    auto one = ExistingTable(s.get(), QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("B")});
    one->RemoveColumn(Supports<IKLR_Column>(one->GetColumns()->Get(0)));
    EXPECT_EQ(Lines(one->GetAlterTableSQL(false)), (QStringList{"ALTER TABLE T ", "  DROP A ", ""}));
    EXPECT_EQ(Titles(one->ExtractDDL({meoModified})), QStringList{"Alter Table"});
    // The removed column is kept in the deleted fields until Loaded, and the DROP line is built
    // while it is there.
    EXPECT_EQ(one->GetDeletedFields()->Count(), 1);
    one->Loaded();
    EXPECT_EQ(one->GetAlterTableSQL(false), QString()) << "the deleted columns go with Loaded";

    // One drop and two adds, in the script form
    auto t = ExistingTable(s.get(), QStringLiteral("O'Neil"), {QStringLiteral("A"), QStringLiteral("B")});
    t->RemoveColumn(Supports<IKLR_Column>(t->GetColumns()->Get(0)));
    TFBField* c = NewColumn(QStringLiteral("C"), dtInt32);
    TFBField* d = NewColumn(QStringLiteral("d e"), dtVarChar);
    d->SetLength(QStringLiteral("10"));
    for (TFBField* f : {c, d}) {
        // The relation is set before the column is added, as in the helpers above. Both columns
        // are still new, so they turn into ADD lines.
        f->SetRelation(t.get());
        t->AddColumn(f);
    }
    // The separator between the drops and the adds stands on a line of its own, while the adds are
    // separated by a comma at the line end. The script form finishes with ";" and no line break,
    // so this list has no closing empty string, unlike the non-script form above.
    EXPECT_EQ(Lines(t->GetAlterTableSQL(true)), (QStringList{"ALTER TABLE \"O'Neil\" ", "  DROP A ", ",", "  ADD  " + c->GetCreateSQL() + ",",
                                                             "  ADD  " + d->GetCreateSQL() + " ", ";"}));
    // A new column removed again is not dropped: it goes to the obsolete objects
    t->RemoveColumn(d);
    EXPECT_EQ(t->GetObsoleteObjects()->Count(), 1);
    EXPECT_FALSE(t->GetAlterTableSQL(false).contains(QLatin1String("d e")));

    // Defaults only: their own items, no ALTER TABLE
    for (const klrfb::TVersion version : {klrfb::v3, klrfb::v2_5}) {
        SCOPED_TRACE(int(version));
        auto vs = Schema(version);
        auto u = ExistingTable(vs.get(), QStringLiteral("T"), {QStringLiteral("A")});
        Col(*u, QStringLiteral("A"))->SetDefault(QStringLiteral("5"));
        const QStringList titles = Titles(u->ExtractDDL({meoModified}));
        EXPECT_FALSE(titles.contains(QStringLiteral("Alter Table"))) << titles.join('|').toStdString();
        // The same edit gives one item on Firebird 3 and three on 2.5, so a change to how defaults
        // are altered has to be checked against both versions.
        EXPECT_EQ(titles.size(), version == klrfb::v3 ? 1 : 3);
        EXPECT_EQ(u->GetAlterTableSQL(false), QString());
    }
    // A loaded table that nobody edited must give an empty list, not an item with empty SQL.
    EXPECT_EQ(ExistingTable(s.get(), QStringLiteral("N"), {QStringLiteral("A")})->ExtractDDL({meoModified})->Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Primary key and its name

TEST(FBTablePrimaryKey, MadeAtTheFirstLoadedAfterSavingAndNamedByTheSetting) {
    // Declared first, so it is destroyed last and the settings are there for as long as the schema
    // and tables of this test.
    ibtables::TemplateSettings settings;
    auto s = Schema(klrfb::v3);
    auto t = NewTable(s.get(), QStringLiteral("ORDERS"), {NewColumn(QStringLiteral("ID"), dtInt32, true), NewColumn(QStringLiteral("B"), dtInt32)});
    EXPECT_EQ(t->GetPrimaryKeyName(), QStringLiteral("PK_ORDERS")) << "AutomaticPKNaming on";
    // Index 4 is the key clause: header, bracket, ID and B take 0 to 3. A key with a name is
    // written as a CONSTRAINT clause; the unnamed one at the end of this test has PRIMARY KEY
    // alone, at index 3 because that table has one column.
    EXPECT_EQ(Lines(t->GetCreateSQL())[4], QStringLiteral(" CONSTRAINT PK_ORDERS PRIMARY KEY (ID)"));
    EXPECT_EQ(t->GetPrimaryKey(), nullptr);
    // Until this call the key exists as column flags and a name. Loaded turns them into a
    // constraint object, which is then found both on the table and in the schema's list of primary
    // keys.
    t->Loaded();
    IKLR_PrimaryKeyConstraint* key = t->GetPrimaryKey();
    ASSERT_NE(key, nullptr);
    EXPECT_NE(dynamic_cast<TFBPrimaryKeyConstraint*>(key->GetImplementor()), nullptr);
    EXPECT_EQ(key->GetName(), QStringLiteral("PK_ORDERS"));
    EXPECT_EQ(key->GetColumnNames()->Lines(), QStringList{"ID"});
    EXPECT_EQ(t->GetConstraints()->Count(), 1);
    EXPECT_NE(s->GetPrimaryKeyConstraints()->ByName(QStringLiteral("PK_ORDERS"), QString(), false), nullptr);
    // An existing table's key name is its constraint's; the key clause is no longer added
    EXPECT_EQ(t->GetAlterTableSQL(false), QString());
    // A dropped key is let go and clears the key flags
    key->ObjectDropped();
    t->SetPrimaryKeyName(QString());
    EXPECT_EQ(t->GetPrimaryKey(), nullptr);
    EXPECT_FALSE(Col(*t, QStringLiteral("ID"))->GetPrimaryKey());
    // The table has let go of the key, but the object is still alive and has to leave the schema
    // by hand. The order matters: the removal takes the key itself, so freeing it first would pass
    // a dangling pointer.
    s->DeleteItemByName(key);
    FreeObject(key->GetImplementor());

    // Setting off: renaming clears the key name, the server names the key
    settings.store.GetSettingByName(QStringLiteral("AutomaticPKNaming")).SetAsBoolean(false);
    auto u = NewTable(s.get(), QStringLiteral("U"), {NewColumn(QStringLiteral("ID"), dtInt32, true)});
    u->SetPrimaryKeyName(QStringLiteral("PK_OLD"));
    // The key name is set before the rename, so the empty name checked next shows that SetName
    // cleared it.
    u->SetName(QStringLiteral("U2"));
    EXPECT_EQ(u->GetPrimaryKeyName(), QString());
    EXPECT_EQ(Lines(u->GetCreateSQL())[3], QStringLiteral(" PRIMARY KEY (ID)"));
}

// ---------------------------------------------------------------------------------------------
// Validation, copies, factory

TEST(FBTableCopy, ValidationCopyAndTheFactory) {
    auto s = Schema(klrfb::v3);
    auto empty = NewTable(s.get(), QStringLiteral("T"), {});
    // The prefix tells the severity: a table without fields is an error (E), one without a primary
    // key just a warning (W).
    const QStringList m = fbtest::MessageLines(empty->SaveMessages());
    EXPECT_TRUE(m.contains(QStringLiteral("E|Table has no fields."))) << m.join('\n').toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("W|Table has no primary key."))) << m.join('\n').toStdString();

    auto t = NewTable(s.get(), QStringLiteral("T"), {NewColumn(QStringLiteral("A"), dtInt32, true), NewColumn(QStringLiteral("LONGER"), dtInt32)});
    t->SetPrimaryKeyName(QStringLiteral("PK_T"));
    t->SetExternalFile(QStringLiteral("t.dat"));
    // Needed before copying, since it creates the key constraint that the copy is compared with.
    t->Loaded();
    EXPECT_EQ(t->LongestFieldName(), 6);
    std::unique_ptr<TFBTable> copy(dynamic_cast<TFBTable*>(t->Copy()->GetImplementor()));
    EXPECT_EQ(copy->GetPrimaryKeyName(), QStringLiteral("PK_T"));
    EXPECT_EQ(copy->GetExternalFile(), QStringLiteral("t.dat"));
    IKLR_PrimaryKeyConstraint* key = copy->GetPrimaryKey();
    ASSERT_NE(key, nullptr);
    // The copy must have a key object of its own whose relation is the copy. A shared key would
    // still point at the source table.
    EXPECT_NE(key->GetImplementor(), t->GetPrimaryKey()->GetImplementor());
    EXPECT_EQ(key->GetRelation()->GetImplementor(), copy.get());

    // No schema is assigned here, so asking for the constraints has nowhere to read them from and
    // must raise with the method's name in the message.
    TFBTable lone;
    EXPECT_TRUE(Raised([&] { lone.GetCheckConstraints(); }).contains(QStringLiteral("(TFBTable.GetConstraintsFromDB): No Database assigned to table")));
    lone.New();

    IKLR_SchemaObject* made = s->CreateSchemaObject(otTable);
    ASSERT_NE(made, nullptr);
    // The unique_ptr takes over the object the schema made, and the cast doubles as the check that
    // otTable yields the Firebird table class.
    std::unique_ptr<TFBTable> table(dynamic_cast<TFBTable*>(made->GetImplementor()));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetObjectType(), otTable);
}

// ---------------------------------------------------------------------------------------------
// Descriptions

TEST(FBTableDescriptions, CommentStatementsOnFirebird3AndUpdatesBefore) {
    for (const klrfb::TVersion version : {klrfb::v3, klrfb::v2_5}) {
        SCOPED_TRACE(int(version));
        auto s = Schema(version);
        auto t = ExistingTable(s.get(), QStringLiteral("O'Neil"), {QStringLiteral("A"), QStringLiteral("B")});
        // Reopening the loading state lets the descriptions go in as if read from the database,
        // and Loaded closes it again.
        t->Loading();
        t->SetDescription(QStringLiteral("Mr O'Neil's"));
        Col(*t, QStringLiteral("B"))->SetDescription(QStringLiteral("it's B"));
        t->Loaded();
        EXPECT_EQ(t->ExtractDDL({})->Count(), 1) << "only with meoObjectDescription";
        for (const TMetadataExtractOptions options : {TMetadataExtractOptions{meoObjectDescription, meoScript},
                                                      TMetadataExtractOptions{meoObjectDescription, meoModified}}) {
            TDDLList* list = t->ExtractDDL(options);
            const QStringList titles = Titles(list);
            // Stops the test before the slices below, whose start would be negative with fewer
            // than two items.
            ASSERT_GE(titles.size(), 2);
            // The last two items are compared because other items may come before them, such as
            // the table's own statement in script form. The table's comment precedes the column's,
            // and column A, having no description, adds none.
            EXPECT_EQ(titles.mid(titles.size() - 2), (QStringList{"Comment for table", "Comment for view column"}));
            const QStringList sql = Statements(list).mid(titles.size() - 2);
            // The same name needs different quoting in the two forms. In COMMENT it is an
            // identifier, so "O'Neil" keeps its single apostrophe inside double quotes; in the
            // system table updates it is a string value and becomes 'O''Neil'. The description is
            // a literal in both, so its apostrophes are doubled each time.
            if (version == klrfb::v3)
                EXPECT_EQ(sql, (QStringList{"COMMENT ON TABLE \"O'Neil\" IS 'Mr O''Neil''s';", "COMMENT ON COLUMN \"O'Neil\".B IS 'it''s B';"}));
            else
                EXPECT_EQ(sql, (QStringList{"update rdb$relations set rdb$description = 'Mr O''Neil''s' where rdb$relation_name = 'O''Neil';",
                                            "update rdb$relation_fields set rdb$description = 'it''s B' where rdb$relation_name = 'O''Neil' "
                                            "and rdb$field_name = 'B';"}));
        }
    }
}
