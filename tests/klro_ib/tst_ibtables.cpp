// Tables and generators of the InterBase module without a server: the CREATE and ALTER texts
// and their order, the primary key's life, the attribute rules and the generator's statements.
#include <gtest/gtest.h>

#include "IBRelationsSupport.h"
#include "IBTestSupport.h"
#include "uIBSGenerator.h"
#include "uIBSTable.h"
#include "uIBSView.h"
#include "IBTablesSupport.h"
#include "uKLR_DBExceptions.h"

using namespace ibtypes;
using ibrel::Raised;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// A new column of a table (not yet loaded into it)
TIBSField* NewColumn(const QString& name, TKLR_Datatype type, bool primaryKey = false, bool notNull = false) {
    auto* f = new TIBSField;
    f->New();
    f->SetName(name);
    f->SetDatatype(type);
    if (notNull || primaryKey) f->SetNotNULL(true);
    if (primaryKey) f->SetPrimaryKey(true);
    return f;
}

// A new table T with the columns given, loaded
std::unique_ptr<TIBSTable> NewTable(IKLR_Schema* schema, const QString& name, std::initializer_list<TIBSField*> columns) {
    auto t = std::make_unique<TIBSTable>();
    t->SetSchema(schema);
    t->New();
    t->SetName(name);
    for (TIBSField* c : columns) {
        c->SetPosition(t->GetColumns()->Count());
        c->SetRelation(t.get());
        t->AddColumn(c);
    }
    return t;
}

// A table T that exists, with existing columns of the names given (made new and loaded, as
// after its creation)
std::unique_ptr<TIBSTable> ExistingTable(IKLR_Schema* schema, const QStringList& names) {
    auto t = std::make_unique<TIBSTable>();
    t->SetSchema(schema);
    t->New();
    t->SetName(QStringLiteral("T"));
    for (const QString& n : names) {
        auto* f = new TIBSField;
        f->Loading();
        f->SetName(n);
        f->SetDatatype(dtInt32);
        f->SetPosition(t->GetColumns()->Count());
        f->Loaded();
        t->AddColumn(f);
    }
    t->Loaded();
    return t;
}

QStringList Lines(const QString& text) { return text.split(CRLF); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// CREATE TABLE

TEST(IBSTableCreate, LinesWithAndWithoutThePrimaryKeyClause) {
    auto s = Schema();
    auto t = NewTable(s.get(), QStringLiteral("T"), {NewColumn(QStringLiteral("A"), dtInt32, true), NewColumn(QStringLiteral("B"), dtInt32)});
    const QString a = Supports<IKLR_Column>(t->GetColumns()->Get(0))->GetCreateSQL();
    const QString b = Supports<IKLR_Column>(t->GetColumns()->Get(1))->GetCreateSQL();
    TDDLList* list = t->ExtractDDL({});
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->Title, QStringLiteral("Create Table"));
    EXPECT_EQ(Lines(list->Get(0)->SQL), (QStringList{"CREATE TABLE T ", "(", "  " + a + ",", "  " + b + ",", " PRIMARY KEY (A)", ")", "", ""}));
    list = t->ExtractDDL({meoScript});
    EXPECT_EQ(Lines(list->Get(0)->SQL), (QStringList{"CREATE TABLE T ", "(", "  " + a + ",", "  " + b, ")", ";", ""}));
    list = t->ExtractDDL({meoScript, meoPrimaryKeyConstraint});
    EXPECT_EQ(Lines(list->Get(0)->SQL)[4], QStringLiteral(" PRIMARY KEY (A)"));
    EXPECT_TRUE(t->GetCreateSQL().startsWith(QStringLiteral("CREATE TABLE T "))) << t->GetCreateSQL().toStdString();
}

TEST(IBSTableCreate, TemporaryAndExternalTables) {
    auto s = Schema();
    auto t = NewTable(s.get(), QStringLiteral("T"), {NewColumn(QStringLiteral("A"), dtInt32)});
    t->SetTableType(tabGlobalTemporary);
    t->SetTempOnCommitBehaviour(tcbPreserveRows);
    QStringList lines = Lines(t->ExtractDDL({})->Get(0)->SQL);
    EXPECT_EQ(lines.first(), QStringLiteral("CREATE GLOBAL TEMPORARY TABLE T "));
    EXPECT_EQ(lines.mid(lines.size() - 4), (QStringList{")", "ON COMMIT PRESERVE ROWS", "", ""}));
    t->SetTempOnCommitBehaviour(tcbDeleteRows);
    EXPECT_TRUE(t->ExtractDDL({})->Get(0)->SQL.contains(QStringLiteral(")\r\nON COMMIT DELETE ROWS\r\n")));

    // An external file wins over the stored type; a quote in its name is doubled
    auto x = NewTable(s.get(), QStringLiteral("X"), {NewColumn(QStringLiteral("A"), dtInt32)});
    x->SetExternalFile(QStringLiteral("/data/o'brien.dat"));
    EXPECT_EQ(x->GetTableType(), tabExternal);
    lines = Lines(x->ExtractDDL({})->Get(0)->SQL);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"CREATE TABLE X ", "EXTERNAL FILE '/data/o''brien.dat'", "("}));
}

TEST(IBSTableCreate, AttributesThatCannotChange) {
    auto old = Schema(v71, d3, ods10);
    auto t = NewTable(old.get(), QStringLiteral("T"), {});
    EXPECT_EQ(Raised([&] { t->SetTableType(tabGlobalTemporary); }),
              QStringLiteral("Cannot modify attribute \"Temporary\" on non-loading, non-new object \"T\"."));
    auto s = Schema();
    auto e = ExistingTable(s.get(), {QStringLiteral("A")});
    EXPECT_EQ(Raised([&] { e->SetExternalFile(QStringLiteral("f.dat")); }),
              QStringLiteral("Cannot modify attribute \"External File\" on non-loading, non-new object \"T\"."));
    EXPECT_EQ(e->GetExternalFile(), QString());
    EXPECT_EQ(e->GetDropSQL(), QStringLiteral("DROP TABLE T"));
}

// ---------------------------------------------------------------------------------------------
// ALTER TABLE

TEST(IBSTableAlter, DropsThenAddsWithTheirCommas) {
    auto s = Schema();
    auto t = ExistingTable(s.get(), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    t->RemoveColumn(Supports<IKLR_Column>(t->GetColumns()->Get(0)));
    t->RemoveColumn(Supports<IKLR_Column>(t->GetColumns()->Get(0)));
    TIBSField* d = NewColumn(QStringLiteral("D"), dtInt32);
    t->AddColumn(d);
    EXPECT_EQ(Lines(t->GetAlterTableSQL(true)),
              (QStringList{"ALTER TABLE T ", "  DROP A,", "  DROP B ", ",", "  ADD  " + d->GetCreateSQL() + " ", ";"}));
    TDDLList* list = t->ExtractDDL({meoModified});
    EXPECT_EQ(Titles(list), QStringList{"Alter Table"});
}

TEST(IBSTableAlter, NothingChangedGivesNothing) {
    auto s = Schema();
    auto t = ExistingTable(s.get(), {QStringLiteral("A")});
    EXPECT_EQ(t->GetAlterTableSQL(false), QString());
    EXPECT_EQ(t->ExtractDDL({meoModified})->Count(), 0);
}

TEST(IBSTableAlter, NewNotNullColumnWithAFillValueByServer) {
    for (bool firebird : {false, true}) {
        auto s = Schema(v75, d3, ods112, firebird);
        auto t = ExistingTable(s.get(), {QStringLiteral("A")});
        TIBSField* n = NewColumn(QStringLiteral("N"), dtInt32, false, true);
        n->SetNotNullValue(QStringLiteral("7"));
        n->SetRelation(t.get());
        t->AddColumn(n);
        TDDLList* list = t->ExtractDDL({meoModified});
        const QStringList statements = Statements(list);
        if (firebird) {
            EXPECT_EQ(Titles(list), (QStringList{"Alter Table", "Set NULL values to given value.", "Modify NOT NULL for field 'N'"}));
            EXPECT_FALSE(statements[0].contains(QStringLiteral("NOT NULL"))) << statements[0].toStdString();
            EXPECT_EQ(statements[2], QStringLiteral("ALTER TABLE T ALTER N SET NOT NULL"));
        } else {
            EXPECT_EQ(Titles(list), (QStringList{"Alter Table", "Set NULL values to given value."}));
            EXPECT_TRUE(statements[0].contains(QStringLiteral("NOT NULL"))) << statements[0].toStdString();
        }
        EXPECT_EQ(statements[1], QStringLiteral("UPDATE T SET N = '7' WHERE N IS NULL"));
    }
}

TEST(IBSTableAlter, ATableChangedInEveryWayInTheOrderOfEachServer) {
    for (bool firebird : {false, true}) {
        SCOPED_TRACE(firebird);
        auto s = Schema(v75, d3, ods112, firebird);
        auto t = ExistingTable(s.get(), {QStringLiteral("ID"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("GONE")});
        auto col = [&](const char* n) { return dynamic_cast<TIBSField*>(t->FieldList()->ByName(QLatin1String(n))->GetImplementor()); };
        col("A")->SetDefault(QStringLiteral("5"));                // default
        col("B")->SetNotNULL(true);                                // NOT NULL with a fill value
        col("B")->SetNotNullValue(QStringLiteral("0"));
        col("C")->SetName(QStringLiteral("C2"));                   // rename and type change
        col("C2")->SetDatatype(dtInt64);
        t->RemoveColumn(Supports<IKLR_Column>(t->FieldList()->ByName(QStringLiteral("GONE"))));
        TIBSField* n = NewColumn(QStringLiteral("N"), dtInt32, false, true);
        n->SetRelation(t.get());
        n->SetNotNullValue(QStringLiteral("1"));
        t->AddColumn(n);
        TDDLList* list = t->ExtractDDL({meoModified, meoScript});
        QStringList titles = Titles(list);
        // The default first; InterBase's catalogue NOT NULL before the ALTER TABLE, Firebird's
        // after the fills, where the new column is made NOT NULL last
        const QStringList defaults{"Create temporary domain", "Copy temporary domain DEFAULT value", "Drop temporary domain"};
        const QString fill = QStringLiteral("Set NULL values to given value.");
        if (firebird)
            EXPECT_EQ(titles, (defaults + QStringList{"Alter Table", fill, fill, "Modify NOT NULL for field 'B'", "Modify NOT NULL for field 'N'"}));
        else
            EXPECT_EQ(titles, (defaults + QStringList{"Modify NOT NULL for field 'B'", "Alter Table", fill, fill}));
        const int alter = titles.indexOf(QStringLiteral("Alter Table"));
        ASSERT_GE(alter, 0);
        const QString alterSql = list->Get(alter)->SQL;
        EXPECT_TRUE(alterSql.contains(QStringLiteral("  DROP GONE ")) ) << alterSql.toStdString();
        EXPECT_TRUE(alterSql.endsWith(QStringLiteral("\r\n;"))) << alterSql.toStdString();
        EXPECT_EQ(alterSql.contains(QStringLiteral("NOT NULL")), !firebird) << alterSql.toStdString();
        EXPECT_TRUE(alterSql.contains(QStringLiteral("ALTER C TO C2"))) << alterSql.toStdString();
        for (int i = 0; i < list->Count(); ++i) EXPECT_TRUE(list->Get(i)->SQL.trimmed().endsWith(QLatin1Char(';'))) << list->Get(i)->SQL.toStdString();
    }
}

// Firebird's own forms of a column's change come from the column without a terminator; the
// table's script gives each its own
TEST(IBSTableAlter, FirebirdColumnChangesOfAScriptEndWithTheTerminator) {
    auto s = Schema(v75, d3, ods112, true);
    auto t = ExistingTable(s.get(), {QStringLiteral("A"), QStringLiteral("B")});
    auto col = [&](const char* n) { return dynamic_cast<TIBSField*>(t->FieldList()->ByName(QLatin1String(n))->GetImplementor()); };
    for (const char* n : {"A", "B"}) {
        col(n)->Loading();
        col(n)->SetRelation(t.get());
        col(n)->Loaded();
    }
    col("A")->SetDefault(QStringLiteral("7"));
    col("B")->SetNotNULL(true);
    for (bool script : {true, false}) {
        SCOPED_TRACE(script);
        TMetadataExtractOptions options{meoModified};
        if (script) options += meoScript;
        const QStringList statements = Statements(t->ExtractDDL(options));
        const QString end = script ? QStringLiteral(";") : QString();
        EXPECT_TRUE(statements.contains(QStringLiteral("ALTER TABLE T ALTER A SET DEFAULT 7") + end)) << statements.join('\n').toStdString();
        EXPECT_TRUE(statements.contains(QStringLiteral("ALTER TABLE T ALTER B SET NOT NULL") + end)) << statements.join('\n').toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Primary key, validation

TEST(IBSTablePrimaryKey, MadeAtTheFirstLoadedAndClearedWhenDropped) {
    auto s = Schema();
    auto t = NewTable(s.get(), QStringLiteral("T"), {NewColumn(QStringLiteral("A"), dtInt32, true), NewColumn(QStringLiteral("B"), dtInt32)});
    t->SetPrimaryKeyName(QStringLiteral("PK_T"));
    EXPECT_EQ(t->GetPrimaryKey(), nullptr);
    t->Loaded();
    IKLR_PrimaryKeyConstraint* key = t->GetPrimaryKey();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetName(), QStringLiteral("PK_T"));
    EXPECT_EQ(key->GetColumnNames()->Lines(), QStringList{"A"});
    EXPECT_EQ(t->GetConstraints()->Count(), 1);
    EXPECT_TRUE(s->GetPrimaryKeyConstraints()->ByName(QStringLiteral("PK_T"), QString(), false) != nullptr);
    // A dropped key is let go and clears the key flags (the name is cleared too, as the schema
    // still lists the key here and the table would find it again by name)
    key->ObjectDropped();
    t->SetPrimaryKeyName(QString());
    EXPECT_EQ(t->GetPrimaryKey(), nullptr);
    EXPECT_FALSE(Supports<IKLR_Column>(t->GetColumns()->Get(0))->GetPrimaryKey());
    // The dropper takes the key out of the schema's lists and frees it, as the drop command does
    s->DeleteItemByName(key);
    EXPECT_EQ(s->GetPrimaryKeyConstraints()->ByName(QStringLiteral("PK_T"), QString(), false), nullptr);
    FreeObject(key->GetImplementor());
}

TEST(IBSTableValidation, NoFieldsAndNoPrimaryKey) {
    auto s = Schema();
    auto t = NewTable(s.get(), QStringLiteral("T"), {});
    const QStringList m = ibtest::MessageLines(t->SaveMessages());
    EXPECT_TRUE(m.contains(QStringLiteral("E|Table has no fields."))) << m.join('\n').toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("W|Table has no primary key."))) << m.join('\n').toStdString();
}

TEST(IBSTableCopy, CarriesTheKeyTypeAndFileAndTheConstraintListsNeedASchema) {
    auto s = Schema();
    auto t = NewTable(s.get(), QStringLiteral("T"), {NewColumn(QStringLiteral("A"), dtInt32, true), NewColumn(QStringLiteral("LONGER"), dtInt32)});
    t->SetPrimaryKeyName(QStringLiteral("PK_T"));
    t->SetTableType(tabGlobalTemporary);
    t->SetTempOnCommitBehaviour(tcbDeleteRows);
    t->Loaded();
    EXPECT_EQ(t->LongestFieldName(), 6);
    std::unique_ptr<TIBSTable> copy(dynamic_cast<TIBSTable*>(t->Copy()->GetImplementor()));
    EXPECT_EQ(copy->GetPrimaryKeyName(), QStringLiteral("PK_T"));
    EXPECT_EQ(copy->GetTableType(), tabGlobalTemporary);
    EXPECT_EQ(copy->GetTempOnCommitBehaviour(), tcbDeleteRows);
    IKLR_PrimaryKeyConstraint* key = copy->GetPrimaryKey();
    ASSERT_NE(key, nullptr);
    EXPECT_NE(key->GetImplementor(), t->GetPrimaryKey()->GetImplementor());
    EXPECT_EQ(key->GetColumnNames()->Lines(), QStringList{"A"});
    EXPECT_EQ(key->GetRelation()->GetImplementor(), copy.get());

    TIBSTable lone;
    EXPECT_TRUE(Raised([&] { lone.GetCheckConstraints(); }).contains(QStringLiteral("(TIBSTable.GetConstraintsFromDB): No Database assigned to table")));
    lone.New();
    EXPECT_EQ(lone.LongestFieldName(), 0);
}

TEST(IBSTableNames, TemplateNamesLoseTheirDelimiting) {
    const std::pair<const char*, const char*> cases[] = {
        {"PK_T", "PK_T"}, {"\"PK_Orders\"", "PK_Orders"}, {"\"A\"\"B\"", "A\"B"}, {"\"", "\""}, {"", ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(IBSUndelimitedName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// ---------------------------------------------------------------------------------------------
// Generators

TEST(IBSGenerator, StatementsByValueAndOptions) {
    auto s = Schema(v71);
    auto loaded = ibtest::Loaded<TIBSGenerator>(s.get(), QStringLiteral("G"));
    // Never read: CREATE only, even with meoSetGenerator; with meoModified nothing
    EXPECT_EQ(Statements(loaded->ExtractDDL({meoSetGenerator})), QStringList{"CREATE GENERATOR G"});
    EXPECT_EQ(loaded->ExtractDDL({meoModified})->Count(), 0);
    loaded->SetCurrentValue(5);
    EXPECT_EQ(Statements(loaded->ExtractDDL({meoModified, meoScript})), QStringList{"SET GENERATOR G TO 5;"});
    EXPECT_EQ(Titles(loaded->ExtractDDL({meoModified})), QStringList{"Set Generator"});
    EXPECT_EQ(Statements(loaded->ExtractDDL({meoNoCreateGenerator, meoSetGenerator})), QStringList{"SET GENERATOR G TO 5"});

    TIBSGenerator fresh;
    fresh.SetSchema(s.get());
    fresh.New();
    fresh.SetName(QStringLiteral("G"));
    EXPECT_EQ(fresh.GetCurrentValue(), 0);
    EXPECT_EQ(Statements(fresh.ExtractDDL({})), QStringList{"CREATE GENERATOR G"});
    fresh.SetCurrentValue(10);
    EXPECT_EQ(Statements(fresh.ExtractDDL({meoScript})), (QStringList{"CREATE GENERATOR G;", "SET GENERATOR G TO 10;"}));
    EXPECT_EQ(fresh.GetInitialValue(), -1);
    EXPECT_EQ(fresh.GetIncrement(), -1);
    EXPECT_EQ(fresh.GetMaxValue(), -1);
}

TEST(IBSGenerator, DropByServerVersion) {
    struct Case {
        TVersion version;
        bool firebird;
        const char* drop;
    } cases[] = {
        {v7, false, "DELETE FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'O''G'"},
        {v71, false, "DROP GENERATOR \"O'G\""},
        {v7, true, "DROP GENERATOR \"O'G\""},
    };
    for (const Case& c : cases) {
        auto s = Schema(c.version, d3, ods112, c.firebird);
        auto g = ibtest::Loaded<TIBSGenerator>(s.get(), QStringLiteral("O'G"));
        EXPECT_EQ(g->GetDropSQL(), QString::fromUtf8(c.drop)) << int(c.version);
    }
}

TEST(IBSGenerator, CopiesCarryAReadValueOnly) {
    auto s = Schema();
    auto g = ibtest::Loaded<TIBSGenerator>(s.get(), QStringLiteral("G"));
    std::unique_ptr<TIBSGenerator> unread(dynamic_cast<TIBSGenerator*>(g->Copy()->GetImplementor()));
    EXPECT_FALSE(unread->GetValueRead());
    g->SetCurrentValue(42);
    std::unique_ptr<TIBSGenerator> copy(dynamic_cast<TIBSGenerator*>(g->Copy()->GetImplementor()));
    EXPECT_EQ(copy->GetCurrentValue(), 42);
    copy->SetCurrentValue(43);
    g->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(g->GetCurrentValue(), 43);
    g->ModifyFromChangedCopy(unread.get());
    EXPECT_EQ(g->GetCurrentValue(), 43);
}

// ---------------------------------------------------------------------------------------------
// Views

namespace {

std::unique_ptr<TIBSView> NewView(IKLR_Schema* schema, const QString& name, const QString& source) {
    auto v = std::make_unique<TIBSView>();
    v->SetSchema(schema);
    v->New();
    v->SetName(name);
    v->SetViewSource(KStringList(source.split(QLatin1Char('\n'))));
    return v;
}

klrreplay::ResultSet ViewNames(const QStringList& names) {
    klrreplay::ResultSet rs;
    rs.Columns = {{QStringLiteral("RDB$VIEW_NAME"), ftString, 31, 0}};
    for (const QString& n : names) rs.Rows.append(QVariantList{n + QStringLiteral("   ")});
    return rs;
}

QString DependentViews(const QString& name) {
    return QStringLiteral("select rv.rdb$view_name from rdb$view_relations rv where rdb$relation_name = '%1' group by rv.rdb$view_name ").arg(name);
}

}  // namespace

TEST(IBSView, CreateTextSourceRulesAndSearch) {
    auto s = Schema();
    auto v = NewView(s.get(), QStringLiteral("V"), QStringLiteral("\nselect id\nfrom t"));
    EXPECT_EQ(v->GetViewSource()->Lines(), (QStringList{"select id", "from t"}));
    EXPECT_EQ(v->GetCreateViewSQL()->Lines(), (QStringList{"CREATE VIEW V", " AS ", v->GetViewSource()->Text()}));
    EXPECT_EQ(v->GetDropSQL(), QStringLiteral("DROP VIEW V"));

    TSearchResults* r = v->Search(QStringLiteral("FROM"), {});
    ASSERT_EQ(r->Count(), 1);
    EXPECT_EQ(r->Get(0)->Text, QStringLiteral("from t"));
    EXPECT_EQ(v->Search(QStringLiteral("FROM"), {foCaseSensitive})->Count(), 0);

    auto* grantee = Supports<IKLR_Grantee>(static_cast<IKLR_View*>(v.get()));
    ASSERT_NE(grantee, nullptr);
    EXPECT_EQ(grantee->GetGranteeType(), gtView);

    // The same text but for blanks around it is no change (a saved view: it reads its columns
    // again, so nothing that needs them follows)
    v->Loaded();
    ASSERT_FALSE(v->IsChanged());
    v->SetViewSource(KStringList(QStringList{"  select id", "from t  "}));
    EXPECT_FALSE(v->IsChanged());
    EXPECT_EQ(v->GetViewSource()->Lines(), (QStringList{"select id", "from t"}));
}

TEST(IBSView, ColumnsInTheCreateTextAreDelimited) {
    auto s = Schema();
    auto v = NewView(s.get(), QStringLiteral("Order \"1\""), QStringLiteral("select a, b from t"));
    for (const char* n : {"A", "Größe"}) {
        auto* f = new TIBSField;
        f->SetName(QString::fromUtf8(n));
        f->Loaded();
        v->AddColumn(f);
    }
    EXPECT_EQ(v->GetCreateViewSQL()->Lines(),
              (QStringList{"CREATE VIEW \"Order \"\"1\"\"\"", "(", " A,", QString::fromUtf8(" \"Größe\" "), ") AS ", v->GetViewSource()->Text()}));
}

TEST(IBSView, FirebirdAltersAChangedViewInPlace) {
    auto s = Schema(v75, d3, ods112, true);
    auto v = NewView(s.get(), QStringLiteral("V"), QStringLiteral("select 1 as a from rdb$database"));
    TDDLList* list = v->ExtractDDL({meoModified, meoScript});
    EXPECT_EQ(Titles(list), QStringList{"Alter View \"V\""});
    EXPECT_EQ(Statements(list), QStringList{"ALTER VIEW V\r\n AS \r\nselect 1 as a from rdb$database\r\n\r\n;"});
}

TEST(IBSView, InterBaseRecreatesAChangedViewAndUpdatesEachDependentViewOnce) {
    ibtest::ReplayDatabase rdb(QStringLiteral("WI-V7.5.1.80"));
    TIBSDatabase db;
    db.SetConnection(rdb.connection.get());
    rdb.replay->SetStrict(false);
    rdb.NoRelations(db);
    klrreplay::ResultSet noGrants;
    noGrants.Columns = {{"RDB$USER", ftString, 63, 0}, {"RDB$PRIVILEGE", ftString, 6, 0}, {"RDB$USER_TYPE", ftSmallint, 0, 0},
                        {"RDB$GRANT_OPTION", ftSmallint, 0, 0}};
    rdb.replay->OnSql(QStringLiteral("select RDB$USER, RDB$PRIVILEGE, RDB$USER_TYPE, RDB$GRANT_OPTION from RDB$USER_PRIVILEGES "
                                     "where RDB$RELATION_NAME = :klr_object order by RDB$USER descending"),
                      noGrants);
    // V1 and V3 on O'V, V2 on V1 and on V3: V2 is reached twice
    rdb.replay->OnSql(DependentViews(QStringLiteral("O''V")), ViewNames({"V1", "V3"}));
    rdb.replay->OnSql(DependentViews(QStringLiteral("V1")), ViewNames({"V2"}));
    rdb.replay->OnSql(DependentViews(QStringLiteral("V3")), ViewNames({"V2"}));
    rdb.replay->OnSql(DependentViews(QStringLiteral("V2")), ViewNames({}));
    auto v = NewView(&db, QStringLiteral("O'V"), QStringLiteral("select 1 as a from rdb$database"));
    TDDLList* list = v->ExtractDDL({meoModified, meoScript});
    EXPECT_EQ(Titles(list), (QStringList{"Create temp view", "Re-rout dependencies", "Re-rout view-relations", "Drop view",
                                         "Create View \"O'V\"", "Re-rout dependencies", "Re-rout view-relations", "Commit",
                                         "Update keylength for VIEW", "Update keylength for VIEW", "Update keylength for VIEW",
                                         "Drop temp view"}));
    const QStringList sql = Statements(list);
    EXPECT_TRUE(sql[0].startsWith(QStringLiteral("CREATE VIEW ") + db.GetObjectDelimitedName(kIBSTempViewName, false) + CRLF))
        << sql[0].toStdString();
    EXPECT_EQ(sql[1], QStringLiteral("UPDATE RDB$DEPENDENCIES SET RDB$DEPENDED_ON_NAME = 'KLR$$$TEMP_VIEW' WHERE RDB$DEPENDED_ON_NAME = 'O''V';"));
    EXPECT_EQ(sql[6], QStringLiteral("UPDATE RDB$VIEW_RELATIONS SET RDB$RELATION_NAME = 'O''V' WHERE RDB$RELATION_NAME = 'KLR$$$TEMP_VIEW';"));
    EXPECT_EQ(sql[7], QStringLiteral("COMMIT;"));
    QStringList updated;
    for (int i = 8; i <= 10; ++i) updated << sql[i].section(QLatin1Char('\''), -2, -2);
    EXPECT_EQ(updated, (QStringList{"V1", "V3", "V2"}));
    EXPECT_TRUE(sql[8].endsWith(QStringLiteral("WHERE rset.RDB$RELATION_NAME = 'V1' ;"))) << sql[8].toStdString();
    EXPECT_EQ(v->GetName(), QStringLiteral("O'V"));
    EXPECT_EQ(sql[11], QStringLiteral("DROP VIEW ") + db.GetObjectDelimitedName(kIBSTempViewName, false) + QLatin1Char(';'));
}

// ---------------------------------------------------------------------------------------------
// Column specials

namespace {

class IBSTableSpecials : public ::testing::Test {
protected:
    TIBSField* Special(TIBSTable* t, const QString& name, TIBSFieldSpecials specials) {
        TIBSField* f = NewColumn(name, dtVarChar);
        f->SetLength(QStringLiteral("20"));
        f->SetFieldSpecials(specials);
        f->SetRelation(t);
        f->SetPosition(t->GetColumns()->Count());
        t->AddColumn(f);
        return f;
    }

    ibtables::TemplateSettings settings;
};

}  // namespace

TEST_F(IBSTableSpecials, ObjectsOfATableNamedOrdersAreNamedWithoutQuotes) {
    auto s = Schema();
    auto t = NewTable(s.get(), QStringLiteral("Orders"), {});
    EXPECT_EQ(t->GetPrimaryKeyName(), QStringLiteral("PK_Orders"));
    TIBSField* c = Special(t.get(), QStringLiteral("Name"), {fsAscIndex, fsDescIndex, fsUpperField, fsAutoInc});
    std::unique_ptr<IKLR_Index> asc(t->GetSpecialsIndex(c, soAscending));
    EXPECT_EQ(asc->GetName(), QStringLiteral("Orders_Name_A"));
    std::unique_ptr<IKLR_Trigger> upper(t->GetSpecialsUpperTrigger(c, QStringLiteral("1")));
    EXPECT_EQ(upper->GetName(), QStringLiteral("Orders_Name1"));
    EXPECT_EQ(upper->GetSource().toStdString(), std::string("begin \r\n  new.\"Name\" = UPPER(new.\"Name\");\r\nend\r\n"));
    std::unique_ptr<IKLR_Sequence> gen(t->GetSpecialsAutoIncGenerator());
    EXPECT_EQ(gen->GetName(), QStringLiteral("Orders_GEN"));
    std::unique_ptr<IKLR_Trigger> autoinc(t->GetSpecialsAutoIncTrigger(c, gen.get()));
    EXPECT_EQ(autoinc->GetName(), QStringLiteral("Orders_ID"));
    EXPECT_TRUE(autoinc->GetSource().contains(QStringLiteral("\"Orders_GEN\""))) << autoinc->GetSource().toStdString();
}

TEST_F(IBSTableSpecials, StatementsInOrderAndInScriptForm) {
    auto s = Schema();
    auto t = NewTable(s.get(), QStringLiteral("T"), {});
    Special(t.get(), QStringLiteral("N"), {fsAutoInc, fsAscIndex, fsDescIndex, fsUpperField});
    TDDLList* list = t->ExtractDDL({meoScript});
    EXPECT_EQ(Titles(list), (QStringList{"Create Table", "Create Index", "Create Index", "Create Trigger", "Create Trigger",
                                         "Create AutoInc Generator", "Create AutoInc Trigger"}));
    const QStringList sql = Statements(list);
    EXPECT_TRUE(sql[1].contains(QStringLiteral("T_N_A"))) << sql[1].toStdString();
    EXPECT_TRUE(sql[2].contains(QStringLiteral("DESC"))) << sql[2].toStdString();
    EXPECT_TRUE(sql[1].endsWith(QLatin1Char(';')));
    for (int i : {3, 4, 6}) {
        EXPECT_TRUE(sql[i].startsWith(QStringLiteral("SET TERM ^^ ;\r\n"))) << sql[i].toStdString();
        EXPECT_TRUE(sql[i].endsWith(QStringLiteral("^^\r\nSET TERM ; ^^"))) << sql[i].toStdString();
    }
    EXPECT_TRUE(sql[3].contains(QStringLiteral("INSERT")));
    EXPECT_TRUE(sql[4].contains(QStringLiteral("UPDATE")));
    EXPECT_EQ(sql[5], QStringLiteral("CREATE GENERATOR T_GEN;"));
    // Without a script no framing
    EXPECT_FALSE(Statements(t->ExtractDDL({}))[3].contains(QStringLiteral("SET TERM")));
}

TEST_F(IBSTableSpecials, UpperCaseCopyOfAnotherColumn) {
    auto s = Schema();
    auto t = NewTable(s.get(), QStringLiteral("T"), {});
    TIBSField* c = Special(t.get(), QStringLiteral("NAME_UP"), {fsUpperField, fsUpperFromOri});
    c->SetOriFieldName(QStringLiteral("NAME"));
    std::unique_ptr<IKLR_Trigger> u(t->GetSpecialsUpperTrigger(c, QStringLiteral("2")));
    EXPECT_EQ(u->GetSource().toStdString(), std::string("begin \r\n  new.NAME_UP = UPPER(new.NAME);\r\nend\r\n"));
    c->SetFieldSpecials({fsUpperField});
    std::unique_ptr<IKLR_Trigger> own(t->GetSpecialsUpperTrigger(c, QStringLiteral("2")));
    EXPECT_EQ(own->GetSource().toStdString(), std::string("begin \r\n  new.NAME_UP = UPPER(new.NAME_UP);\r\nend\r\n"));
}

TEST_F(IBSTableSpecials, ALongTableNameIsShortenedOrRaisesWithNoItemLeft) {
    auto s = Schema(v75, d3, ods10);
    ASSERT_EQ(s->GetMaxIdentifierLength(otSequence), 31);
    const QString name(31, QLatin1Char('T'));
    auto t = NewTable(s.get(), name, {});
    Special(t.get(), QStringLiteral("N"), {fsAutoInc});
    TDDLList* list = nullptr;
    QString error;
    try {
        list = t->ExtractDDL({});
    } catch (const Exception& e) {
        error = e.Message();
    }
    if (error.isEmpty()) {
        // Shortened to the server's 31 characters
        ASSERT_EQ(list->Count(), 3);
        std::unique_ptr<IKLR_Sequence> gen(t->GetSpecialsAutoIncGenerator());
        std::unique_ptr<IKLR_Trigger> trigger(t->GetSpecialsAutoIncTrigger(t->FieldList()->ByName(QStringLiteral("N")), gen.get()));
        EXPECT_LE(gen->GetName().size(), 31);
        EXPECT_TRUE(gen->GetName().endsWith(QStringLiteral("_GEN")));
        EXPECT_LE(trigger->GetName().size(), 31);
        EXPECT_TRUE(list->Get(1)->SQL.endsWith(gen->GetName()));
    } else {
        EXPECT_TRUE(error.startsWith(QStringLiteral("Unable to create"))) << error.toStdString();
        EXPECT_EQ(Titles(t->GetDDL()), QStringList{"Create Table"});
    }
}
