// SQL Server constraints: the DDL list every constraint shares (per version and option), the
// descriptions, the unique and primary keys (their statement, column objects, validation, search,
// the editor's copy and take-back) and the check constraint (the parenthesis rule, NOT FOR
// REPLICATION, validation, search).
#include <gtest/gtest.h>

#include "MSConstraintBench.h"
#include "uKLR_DBExceptions.h"

using mscons::EditAndTakeBack;
using mscons::Names;
using mscons::Raised;
using mscons::Statements;
using mscons::TBench;

namespace {

const QString kGo = QStringLiteral("\r\nGO\r\n");

TMSSQLCheckConstraint* PositiveCheck(TBench& b, TMSSQLTable* table) {
    return b.Loaded<TMSSQLCheckConstraint>(ctCheckConstraint, QStringLiteral("CK"), table,
                                           [](TMSSQLCheckConstraint& c) { c.SetCheckSource(QStringLiteral("(a > 0)")); });
}

TMSSQLUniqueConstraint* UniqueOn(TBench& b, TMSSQLTable* table, const QStringList& columns, const char* name = "UQ") {
    return b.Loaded<TMSSQLUniqueConstraint>(ctUniqueConstraint, QString::fromUtf8(name), table,
                                            [&](TMSSQLUniqueConstraint& c) { c.SetColumnNames(Names(columns)); });
}

}  // namespace

// The example of a clustered primary key over two columns with fill factor 90, line by line
TEST(MSSQLConstraints, ClusteredPrimaryKeyWithFillFactorLineByLine) {
    TBench b("ms2000.replay");
    TMSSQLTable* t = b.Table(QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("B")});
    auto* key = b.Loaded<TMSSQLPrimaryKeyConstraint>(ctPrimaryKeyConstraint, QStringLiteral("PK_X"), t, [](TMSSQLPrimaryKeyConstraint& k) {
        k.SetColumnNames(Names({QStringLiteral("A"), QStringLiteral("B")}));
        k.SetFillFactor(90);
    });
    EXPECT_EQ(key->GetCreateSQL().split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("ALTER TABLE dbo.T ADD CONSTRAINT PK_X PRIMARY KEY CLUSTERED "), QStringLiteral("    (A, B)"),
                           QStringLiteral("    WITH FILLFACTOR = 90 ")}));
    EXPECT_TRUE(b.server.replay->Statements().isEmpty());
}

// Drop, create and their terminators per version and option; a constraint marked for deletion
// gives its drop only; the check clause from 7.0 on, WITH NOCHECK until the flag is set
TEST(MSSQLConstraints, DDLListPerVersionAndOption) {
    struct TCase {
        const char* version;
        QString table, check;
    } const cases[] = {{"ms65.replay", QStringLiteral("dbo.T"), QString()},
                       {"ms70.replay", QStringLiteral("dbo.T"), QStringLiteral("WITH NOCHECK ")},
                       {"ms2000.replay", QStringLiteral("dbo.T"), QStringLiteral("WITH NOCHECK ")},
                       {"ms2005.replay", QStringLiteral("sales.T"), QStringLiteral("WITH NOCHECK ")}};
    for (const TCase& c : cases) {
        TBench b(c.version);
        auto* check = PositiveCheck(b, b.Table(QStringLiteral("T"), {QStringLiteral("a")}));
        const QString create = QStringLiteral("Create Constraint: ALTER TABLE %1 %2ADD CONSTRAINT CK CHECK (a > 0)").arg(c.table, c.check);
        const QString drop = QStringLiteral("Drop Constraint: ALTER TABLE %1 DROP CONSTRAINT CK").arg(c.table);
        EXPECT_EQ(Statements(*check, {}), QStringList{create}) << c.version;
        EXPECT_EQ(Statements(*check, TMetadataExtractOptions{meoScript}), QStringList{create + kGo}) << c.version;
        // an unchanged constraint too
        EXPECT_EQ(Statements(*check, TMetadataExtractOptions{meoModified}), (QStringList{drop, create})) << c.version;
        EXPECT_EQ(Statements(*check, TMetadataExtractOptions({meoModified, meoScript})), (QStringList{drop + kGo, create + kGo})) << c.version;
        EXPECT_EQ(check->GetDropSQL(), drop.mid(QStringLiteral("Drop Constraint: ").size()));
        check->SetCheckExistingRows(true);
        EXPECT_TRUE(check->IsChanged());
        EXPECT_EQ(check->GetCreateSQL().contains(QStringLiteral(" WITH CHECK ADD ")), !c.check.isEmpty()) << c.version;
        check->MarkDelete();
        EXPECT_EQ(Statements(*check, TMetadataExtractOptions({meoModified, meoObjectDescription})), QStringList{drop}) << c.version;
        EXPECT_EQ(check->GetCreateSQL(), drop.mid(QStringLiteral("Drop Constraint: ").size()));
    }
}

// A constraint's name stands alone; its kind and its object type
TEST(MSSQLConstraints, NamesAndKindsOfTheFactorysConstraints) {
    TBench b("ms2000.replay");
    const std::pair<TKLR_ConstraintType, const char*> kinds[] = {{ctPrimaryKeyConstraint, "TMSSQLPrimaryKeyConstraint"},
                                                                 {ctUniqueConstraint, "TMSSQLUniqueConstraint"},
                                                                 {ctCheckConstraint, "TMSSQLCheckConstraint"},
                                                                 {ctForeignKeyConstraint, "TMSSQLForeignKeyConstraint"}};
    for (const auto& [kind, className] : kinds) {
        IKLR_Constraint* c = b.schema->CreateConstraintObject(kind);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetImplementor()->ClassName(), QLatin1String(className));
        EXPECT_EQ(c->GetConstraintType(), kind);
        EXPECT_EQ(c->GetObjectType(), otConstraint);
        EXPECT_TRUE(c->IsNew());
        EXPECT_EQ(c->GetSchema(), static_cast<IKLR_Schema*>(b.schema.get()));
        c->SetName(QStringLiteral("K.1"));
        EXPECT_EQ(c->GetQualifiedName(), QStringLiteral("K.1"));
        EXPECT_EQ(c->GetQualifiedDelimitedName(), QStringLiteral("\"K.1\""));
        EXPECT_NE(dynamic_cast<IKLR_MSConstraint*>(c), nullptr);
        EXPECT_FALSE(dynamic_cast<IKLR_MSConstraint*>(c)->GetCheckExistingRows());
        FreeObject(c->GetImplementor());
    }
    auto* key = b.New<TMSSQLPrimaryKeyConstraint>(ctPrimaryKeyConstraint);
    auto* unique = b.New<TMSSQLUniqueConstraint>(ctUniqueConstraint);
    EXPECT_TRUE(key->GetIsClustered());
    EXPECT_FALSE(unique->GetIsClustered());
    EXPECT_NE(dynamic_cast<IKLR_PrimaryKeyConstraint*>(static_cast<IKLR_Constraint*>(key)), nullptr);
    EXPECT_EQ(dynamic_cast<IKLR_PrimaryKeyConstraint*>(static_cast<IKLR_Constraint*>(unique)), nullptr);
    FreeObject(key);
    FreeObject(unique);
}

// The description: read from the server for a loaded constraint, updated with meoModified and
// added without it; a copy's is added (its drop takes the property with it); a blank one none;
// on 2005 by schema
TEST(MSSQLConstraints, DescriptionStatements) {
    const QString levels2000 = QStringLiteral("N'user', N'dbo', N'table', N'T', N'constraint', N'PK_T'");
    const QString levels2005 = QStringLiteral("N'schema', N'sales', N'table', N'T', N'constraint', N'PK_T'");
    for (const auto& [version, levels] : {std::pair{"ms2000.replay", levels2000}, std::pair{"ms2005.replay", levels2005}}) {
        TBench b(version);
        TMSSQLTable* t = b.Table(QStringLiteral("T"), {QStringLiteral("A")});
        auto* key = b.New<TMSSQLPrimaryKeyConstraint>(ctPrimaryKeyConstraint);
        key->Loading();
        key->SetName(QStringLiteral("PK_T"));
        key->SetRelation(t);
        key->SetColumnNames(Names({QStringLiteral("A")}));
        key->Loaded();
        const QString update = QStringLiteral("Comment for constraint: EXECUTE sp_updateextendedproperty 'MS_Description', N'Key of T', ") + levels;
        const QString add = QStringLiteral("Comment for constraint: EXECUTE sp_addextendedproperty 'MS_Description', N'Key of T', ") + levels;
        const QStringList modified = Statements(*key, TMetadataExtractOptions({meoModified, meoObjectDescription}));
        ASSERT_EQ(modified.size(), 3) << version;
        EXPECT_EQ(modified[2], update) << version;
        EXPECT_EQ(Statements(*key, TMetadataExtractOptions({meoObjectDescription, meoScript})).value(1), add + kGo) << version;
        auto* copy = dynamic_cast<TMSSQLPrimaryKeyConstraint*>(key->Copy()->GetImplementor());
        EXPECT_EQ(copy->GetDescription(), QStringLiteral("Key of T"));
        EXPECT_EQ(Statements(*copy, TMetadataExtractOptions({meoModified, meoObjectDescription})).value(2), add) << version;
        copy->SetDescription(QStringLiteral("   "));
        EXPECT_EQ(Statements(*copy, TMetadataExtractOptions({meoModified, meoObjectDescription})).size(), 2) << version;
        FreeObject(copy);
        // read once, by the stored key
        EXPECT_EQ(b.server.replay->Statements().size(), 1) << version;
        FreeObject(key);
    }
}

// Quotes, blanks and letters beyond ASCII in the names of the constraint, the table and the
// columns, and in the description's literals
TEST(MSSQLConstraints, NamesWithQuotesBlanksAndUmlauts) {
    TBench b("ms2000.replay");
    TMSSQLTable* t = b.Table(QStringLiteral("Zürich Orders"), {QStringLiteral("O'Brien"), QStringLiteral("a b")});
    auto* unique = UniqueOn(b, t, {QStringLiteral("O'Brien"), QStringLiteral("a b")}, "it's \"x\"");
    const QString table = QStringLiteral("dbo.\"Zürich Orders\"");
    EXPECT_EQ(unique->GetCreateSQL(), QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT \"it's \"\"x\"\"\" UNIQUE NONCLUSTERED \r\n    (\"O'Brien\", \"a b\")").arg(table));
    EXPECT_EQ(unique->GetCreateSQL(), Statements(*unique, TMetadataExtractOptions{meoVolatile}).value(0).mid(19));
    EXPECT_EQ(unique->GetDropSQL(), QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT \"it's \"\"x\"\"\"").arg(table));
    unique->SetDescription(QStringLiteral("Zürich's"));
    EXPECT_EQ(Statements(*unique, TMetadataExtractOptions{meoObjectDescription}).value(1),
              QStringLiteral("Comment for constraint: EXECUTE sp_addextendedproperty 'MS_Description', N'Zürich''s', N'user', N'dbo', N'table', "
                             "N'Zürich Orders', N'constraint', N'it''s \"x\"'"));
    auto* check = b.Loaded<TMSSQLCheckConstraint>(ctCheckConstraint, QStringLiteral("Zürich check"), t,
                                                  [](TMSSQLCheckConstraint& c) { c.SetCheckSource(QStringLiteral("[a b] > 0")); });
    EXPECT_EQ(check->GetCreateSQL(), QStringLiteral("ALTER TABLE %1 WITH NOCHECK ADD CONSTRAINT \"Zürich check\" CHECK ([a b] > 0)").arg(table));
}

// Fill factor clause only above 0; the columns by their objects, or by their names with
// meoVolatile or without a table object, whose drop and create name the relation by its name
TEST(MSSQLConstraints, UniqueKeyStatements) {
    TBench b("ms70.replay");
    TMSSQLTable* t = b.Table(QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("B")});
    auto* unique = UniqueOn(b, t, {QStringLiteral("A")});
    const QString head = QStringLiteral("ALTER TABLE dbo.T ADD CONSTRAINT UQ UNIQUE NONCLUSTERED \r\n    (A)");
    for (const auto& [fill, clause] : {std::pair{0, QString()}, std::pair{-1, QString()},
                                       std::pair{100, QStringLiteral("\r\n    WITH FILLFACTOR = 100 ")}}) {
        unique->SetFillFactor(int16_t(fill));
        EXPECT_EQ(unique->GetCreateSQL(), head + clause) << fill;
    }
    unique->SetFillFactor(0);
    unique->SetIsClustered(true);
    EXPECT_TRUE(unique->GetCreateSQL().contains(QStringLiteral(" UNIQUE CLUSTERED \r\n")));
    unique->SetIsClustered(false);
    unique->SetColumnNames(Names({QStringLiteral("Gone")}));
    EXPECT_EQ(Statements(*unique, TMetadataExtractOptions{meoVolatile}),
              QStringList{QStringLiteral("Create Constraint: ALTER TABLE dbo.T ADD CONSTRAINT UQ UNIQUE NONCLUSTERED \r\n    (Gone)")});
    EXPECT_EQ(Raised([&] { unique->GetCreateSQL(); }), QStringLiteral("Field name not found in TMSSQLUniqueConstraint.GetColumns: Gone"));

    // only the relation's name known
    auto* loose = b.New<TMSSQLUniqueConstraint>(ctUniqueConstraint);
    loose->SetName(QStringLiteral("UQ2"));
    loose->SetRelationName(QStringLiteral("T 2"));
    loose->SetColumnNames(Names({QStringLiteral("A")}));
    EXPECT_EQ(Statements(*loose, TMetadataExtractOptions{meoModified}),
              (QStringList{QStringLiteral("Drop Constraint: ALTER TABLE \"T 2\" DROP CONSTRAINT UQ2"),
                           QStringLiteral("Create Constraint: ALTER TABLE \"T 2\" ADD CONSTRAINT UQ2 UNIQUE NONCLUSTERED \r\n    (A)")}));
    EXPECT_TRUE(Raised([&] { loose->GetColumns(); }).contains(QStringLiteral("Constraint UQ2 has no table assigned.")));
    FreeObject(loose);
}

// The column objects: built once from the names (exact letter case); a missing name raises
// every time and leaves no part-built list; new names drop the list; a name already there in
// another letter case is not added again; the primary key flags its columns without marking them
TEST(MSSQLConstraints, KeyColumnObjects) {
    TBench b("ms2000.replay");
    TMSSQLTable* t = b.Table(QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("B")});
    auto* unique = UniqueOn(b, t, {QStringLiteral("A"), QStringLiteral("b")});
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(Raised([&] { unique->GetColumns(); }), QStringLiteral("Field name not found in TMSSQLUniqueConstraint.GetColumns: b")) << attempt;
    unique->SetColumnNames(Names({QStringLiteral("A")}));
    EXPECT_FALSE(unique->IsChanged());
    EXPECT_EQ(unique->GetColumns()->Count(), 1);
    // new names, new objects (the list built before is not served again)
    unique->SetColumnNames(Names({QStringLiteral("B")}));
    ASSERT_EQ(unique->GetColumns()->Count(), 1);
    EXPECT_EQ(unique->GetColumns()->Get(0)->GetName(), QStringLiteral("B"));
    EXPECT_TRUE(unique->GetCreateSQL().endsWith(QStringLiteral("(B)")));

    unique->AddColumn(mscons::ColumnOf(t, QStringLiteral("A")));
    EXPECT_TRUE(unique->IsChanged());
    EXPECT_EQ(unique->GetExtendedText(), QStringLiteral("B, A"));
    EXPECT_EQ(unique->GetColumns()->Count(), 2);
    unique->Loading();
    unique->Loaded();
    auto* lower = new TMSSQLColumn;
    lower->SetName(QStringLiteral("a"));
    unique->AddColumn(lower);
    EXPECT_FALSE(unique->IsChanged());
    EXPECT_EQ(unique->GetColumnNames()->Count(), 2);
    FreeObject(lower);
    unique->RemoveColumn(mscons::ColumnOf(t, QStringLiteral("B")));
    EXPECT_EQ(unique->GetExtendedText(), QStringLiteral("A"));
    EXPECT_EQ(unique->GetColumns()->Count(), 1);

    unique->SetIndexName(QStringLiteral("IX"));
    EXPECT_EQ(unique->GetIndexName(), QString());
    auto* copy = dynamic_cast<TMSSQLUniqueConstraint*>(unique->Copy()->GetImplementor());
    EXPECT_EQ(copy->StoredIndexName(), QStringLiteral("IX"));
    FreeObject(copy);

    auto* key = b.Loaded<TMSSQLPrimaryKeyConstraint>(ctPrimaryKeyConstraint, QStringLiteral("PK_T"), t,
                                                     [](TMSSQLPrimaryKeyConstraint& k) { k.SetColumnNames(Names({QStringLiteral("B")})); });
    key->GetColumns();
    EXPECT_TRUE(mscons::ColumnOf(t, QStringLiteral("B"))->GetPrimaryKey());
    EXPECT_TRUE(mscons::ColumnOf(t, QStringLiteral("B"))->IsClean());
    EXPECT_FALSE(mscons::ColumnOf(t, QStringLiteral("A"))->GetPrimaryKey());

    key->New();
    EXPECT_EQ(key->GetColumnNames()->Count(), 0);
    EXPECT_EQ(key->GetColumns()->Count(), 0);
    EXPECT_EQ(mscols::MessagesOf(key->SaveMessages()), QStringList{QStringLiteral("E|No columns selected.")});
}

// The name (srName) first, then the columns in key order (srField); nothing with foNoName
TEST(MSSQLConstraints, KeySearch) {
    TBench b("ms2000.replay");
    TMSSQLTable* t = b.Table(QStringLiteral("T"), {QStringLiteral("OrderNo"), QStringLiteral("Line")});
    auto* unique = UniqueOn(b, t, {QStringLiteral("OrderNo"), QStringLiteral("Line")}, "UQ_Order");
    EXPECT_EQ(mscons::SearchHits(*unique, "order", TFindOptions{foPartialMatch}), (QStringList{QStringLiteral("0:UQ_Order@-1"), QStringLiteral("4:OrderNo@-1")}));
    EXPECT_EQ(mscons::SearchHits(*unique, "ORDERNO", TFindOptions{}), QStringList{QStringLiteral("4:OrderNo@-1")});
    EXPECT_EQ(mscons::SearchHits(*unique, "order", TFindOptions({foPartialMatch, foCaseSensitive})), QStringList());
    EXPECT_EQ(mscons::SearchHits(*unique, "Line", TFindOptions({foNoName})), QStringList());
}

// What an editor changes on a copy comes back with the take-over: the statements of the copy
// and of the key after it are the same
TEST(MSSQLConstraints, KeyCopyTakenBack) {
    TBench b("ms2005.replay");
    TMSSQLTable* t = b.Table(QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("B")});
    auto* unique = UniqueOn(b, t, {QStringLiteral("A")});
    unique->GetColumns();
    const auto [edited, takenBack] = EditAndTakeBack(unique, [](TMSSQLUniqueConstraint& c) {
        EXPECT_FALSE(c.IsChanged());
        c.SetIsClustered(true);
        c.SetFillFactor(80);
        c.SetCheckExistingRows(true);
        c.SetColumnNames(Names({QStringLiteral("B"), QStringLiteral("A")}));
    });
    EXPECT_EQ(edited, takenBack);
    EXPECT_EQ(takenBack.value(1), QStringLiteral("Create Constraint: ALTER TABLE sales.T ADD CONSTRAINT UQ UNIQUE CLUSTERED \r\n    (B, A)\r\n    "
                                                 "WITH FILLFACTOR = 80 "));
    EXPECT_TRUE(unique->GetCheckExistingRows());
    // a key made on an editor's copy of its table looks its columns up in that copy
    auto* tableCopy = dynamic_cast<TMSSQLTable*>(t->Copy()->GetImplementor());
    auto* fresh = b.New<TMSSQLPrimaryKeyConstraint>(ctPrimaryKeyConstraint);
    fresh->SetName(QStringLiteral("PK"));
    fresh->SetRelation(tableCopy);
    fresh->SetColumnNames(Names({QStringLiteral("A")}));
    fresh->GetColumns();
    // the editor replaces the column; saving the new key finds the one the copy has now
    tableCopy->RemoveColumn(mscons::ColumnOf(tableCopy, QStringLiteral("A")));
    auto* again = new TMSSQLColumn;
    again->SetName(QStringLiteral("A"));
    again->SetDatatype(dtInt32);
    tableCopy->AddColumn(again);
    fresh->Loaded();
    EXPECT_EQ(fresh->GetColumns()->Get(0)->GetImplementor(), static_cast<TObject*>(again));
    FreeObject(fresh);
    FreeObject(tableCopy);
}

// ---------------------------------------------------------------------------------------------
// Check constraints

// The server's pair of parentheses comes off text read while loading, once; other text keeps
// them; a value equal but for blanks at its ends changes nothing
TEST(MSSQLChecks, ParenthesisRuleWhileLoading) {
    TBench b("ms2000.replay");
    const std::pair<const char*, const char*> loading[] = {{"(a > 0)", "a > 0"},
                                                           {"((a > 0) AND (b > 0))", "(a > 0) AND (b > 0)"},
                                                           {"()", "()"},
                                                           {"(a) OR b", "(a) OR b"},
                                                           {"a > 0", "a > 0"}};
    for (const auto& [readText, kept] : loading) {
        const char* read = readText;
        auto* check = b.Loaded<TMSSQLCheckConstraint>(ctCheckConstraint, QString::fromLatin1(read), nullptr,
                                                      [&](TMSSQLCheckConstraint& c) { c.SetCheckSource(QString::fromLatin1(read)); }, false);
        EXPECT_EQ(check->GetCheckSource(), QString::fromLatin1(kept)) << read;
        check->SetCheckSource(QStringLiteral("(c > 0)"));
        EXPECT_EQ(check->GetCheckSource(), QStringLiteral("(c > 0)"));
        EXPECT_TRUE(check->IsChanged());
        check->Loading();
        check->Loaded();
        check->SetCheckSource(QStringLiteral("  (c > 0) "));
        EXPECT_FALSE(check->IsChanged());
        EXPECT_EQ(mscols::MessagesOf(check->SaveMessages()), QStringList());
        check->SetCheckSource(QStringLiteral("  "));
        EXPECT_EQ(mscols::MessagesOf(check->SaveMessages()), QStringList{QStringLiteral("E|No constraint expression entered.")});
        FreeObject(check);
    }
}

// NOT FOR REPLICATION is written from 7.0 on, after CHECK; the flag and the expression survive
// the editor's copy and take-back (an expression in parentheses of its own included)
TEST(MSSQLChecks, NotForReplicationAndTheExpressionThroughACopy) {
    struct TCase {
        const char* version;
        QString statement;
    } const cases[] = {
        {"ms65.replay", QStringLiteral("ALTER TABLE dbo.T ADD CONSTRAINT CK CHECK ((a > 0) AND (b > 0))")},
        {"ms70.replay", QStringLiteral("ALTER TABLE dbo.T WITH NOCHECK ADD CONSTRAINT CK CHECK NOT FOR REPLICATION ((a > 0) AND (b > 0))")},
        {"ms2000.replay", QStringLiteral("ALTER TABLE dbo.T WITH NOCHECK ADD CONSTRAINT CK CHECK NOT FOR REPLICATION ((a > 0) AND (b > 0))")},
        {"ms2005.replay", QStringLiteral("ALTER TABLE sales.T WITH NOCHECK ADD CONSTRAINT CK CHECK NOT FOR REPLICATION ((a > 0) AND (b > 0))")}};
    for (const TCase& c : cases) {
        TBench b(c.version);
        TMSSQLTable* t = b.Table(QStringLiteral("T"), {QStringLiteral("a"), QStringLiteral("b")});
        auto* check = b.Loaded<TMSSQLCheckConstraint>(ctCheckConstraint, QStringLiteral("CK"), t, [](TMSSQLCheckConstraint& k) {
            k.SetCheckSource(QStringLiteral("((a > 0) AND (b > 0))"));
            k.SetNotForReplication(true);
        });
        EXPECT_EQ(check->GetCreateSQL(), c.statement) << c.version;
        auto* copy = dynamic_cast<TMSSQLCheckConstraint*>(check->Copy()->GetImplementor());
        EXPECT_EQ(copy->GetCheckSource(), QStringLiteral("(a > 0) AND (b > 0)")) << c.version;
        EXPECT_TRUE(copy->GetNotForReplication());
        EXPECT_EQ(copy->GetCreateSQL(), c.statement) << c.version;
        FreeObject(copy);
        const auto [edited, takenBack] = EditAndTakeBack(check, [](TMSSQLCheckConstraint& k) {
            k.SetCheckSource(QStringLiteral("(a > 1) OR (b > 1)"));
            k.SetNotForReplication(false);
            k.SetName(QStringLiteral("CK2"));
        });
        EXPECT_EQ(edited, takenBack) << c.version;
        EXPECT_FALSE(check->GetNotForReplication());
        EXPECT_EQ(check->GetCheckSource(), QStringLiteral("(a > 1) OR (b > 1)"));
    }
}

// The name by the options; each line of the expression holding the text, by containment, also
// with foNoName
TEST(MSSQLChecks, SearchOfNameAndExpressionLines) {
    TBench b("ms2000.replay");
    auto* check = b.Loaded<TMSSQLCheckConstraint>(ctCheckConstraint, QStringLiteral("CK_Qty"), nullptr, [](TMSSQLCheckConstraint& k) {
        k.SetCheckSource(QStringLiteral("qty > 0\r\nAND QTY < 100\r\nAND price > 0"));
    });
    EXPECT_EQ(mscons::SearchHits(*check, "ck_qty", TFindOptions{}), QStringList{QStringLiteral("0:CK_Qty@-1")});
    EXPECT_EQ(mscons::SearchHits(*check, "ck_qty", TFindOptions{foCaseSensitive}), QStringList());
    EXPECT_EQ(mscons::SearchHits(*check, "qty", TFindOptions{}), (QStringList{QStringLiteral("1:qty > 0@1"), QStringLiteral("1:AND QTY < 100@2")}));
    EXPECT_EQ(mscons::SearchHits(*check, "Qty", TFindOptions({foPartialMatch, foNoName})), (QStringList{QStringLiteral("1:qty > 0@1"), QStringLiteral("1:AND QTY < 100@2")}));
    EXPECT_EQ(mscons::SearchHits(*check, "QTY", TFindOptions({foCaseSensitive, foNoName})), QStringList{QStringLiteral("1:AND QTY < 100@2")});
}
