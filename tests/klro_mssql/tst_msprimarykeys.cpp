// SQL Server tables with their primary keys: the keys read per server version after the
// relations (the statements sent, the keys listed and owned by their tables), a key of a table
// not listed, the table's CREATE TABLE and copy with its key, the key made on a table's first
// save, and the key's name by the setting "AutomaticPKNaming".
#include <gtest/gtest.h>

#include "KlrTestSupport.h"
#include "MSListBench.h"
#include "tvSettings.h"
#include "uKLR_DBExceptions.h"
#include "uMSSQLColumn.h"
#include "uMSSQLPKConstraint.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

using msrel::TableOf;
using msrel::TListBench;

namespace {

// "name|table|columns|clustered|fill factor|id" of a key
QString KeyText(IKLR_PrimaryKeyConstraint* key) {
    auto* ms = dynamic_cast<TMSSQLPrimaryKeyConstraint*>(key->GetImplementor());
    return QStringList{key->GetName(), key->GetRelation() ? key->GetRelation()->GetName() : QStringLiteral("-"),
                       key->GetColumnNames()->Lines().join(QLatin1Char(',')), ms->GetIsClustered() ? QStringLiteral("clustered") : QStringLiteral("nonclustered"),
                       QString::number(ms->GetFillFactor()), QString::number(key->GetID())}
        .join(QLatin1Char('|'));
}

QStringList KeysOf(IKLR_Schema* schema) {
    QStringList out;
    TKLR_InterfaceList* keys = schema->GetPrimaryKeyConstraints();
    for (int i = 0; i < keys->Count(); ++i) out << KeyText(dynamic_cast<IKLR_PrimaryKeyConstraint*>(keys->Get(i)));
    out.sort();
    return out;
}

// The name templates and "AutomaticPKNaming" (on unless told) in a store of the test's own
struct TKeyNaming {
    explicit TKeyNaming(bool on) : home(true) {
        store.Declare(ObjectTemplateSettings(1000));
        store.Declare({SettingKey("TableEditor", 0, 2000), SettingValue("AutomaticPKNaming", 2000, 2001, on ? "1" : "0")});
        SetSettings(&store);
    }
    ~TKeyNaming() { SetSettings(nullptr); }
    klrtest::TempDir home;
    TtvSettings store;
};

TMSSQLColumn* ColumnOf(IKLR_Relation& relation, const char* name) {
    IKLR_BaseInterface* found = relation.GetColumns()->ByName(QString::fromLatin1(name), QString(), false);
    return found ? dynamic_cast<TMSSQLColumn*>(found->GetImplementor()) : nullptr;
}

}  // namespace

// Read with the relations: 6.5 one statement per table (a key of its first row), 7.0 to 2005 one
// for all, the rows of a key grouped by its id; each key in the schema's list, its table's own
TEST(MSSQLPrimaryKeys, ReadPerVersionWithTheRelations) {
    struct TCase {
        const char* version;
        const char* schema;
        QStringList keys;
        const char* sent;
    } const cases[] = {
        {"ms65.replay", nullptr, {QStringLiteral("PK_Cities|Cities|ID|clustered|80|-1")}, "EXEC sp_MStablekeys 'dbo.Cities', null, 2"},
        {"ms2000.replay",
         nullptr,
         {QStringLiteral("PK Zürich|Zürich|Ort|clustered|0|2145058706"), QStringLiteral("PK joe's Orders|Orders|Year,No|nonclustered|90|2105058535"),
          QStringLiteral("PK_Orders|Orders|ID|clustered|0|2121058592"), QStringLiteral("pk_dtproperties|dtproperties|id|clustered|0|2137058649")},
         "sysindexkeys ik"},
        {"ms2005.replay", "O'Neil", {QStringLiteral("PK_Orders|Orders|ID|nonclustered|70|373576369")}, "schema_name(t.schema_id) = 'O''Neil'"},
    };
    for (const TCase& c : cases) {
        TListBench bench(c.version, c.schema);
        bench.schema->GetTables();
        EXPECT_EQ(KeysOf(bench.schema.get()), c.keys) << c.version;
        const QStringList sent = bench.server.replay->Statements();
        EXPECT_EQ(sent.filter(QLatin1String(c.sent)).size(), 1) << c.version << sent.join(QLatin1Char('\n')).toStdString();
        TKLR_InterfaceList* keys = bench.schema->GetPrimaryKeyConstraints();
        for (int i = 0; i < keys->Count(); ++i) {
            auto* key = dynamic_cast<IKLR_PrimaryKeyConstraint*>(keys->Get(i));
            auto* table = dynamic_cast<IKLR_Table*>(key->GetRelation());
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->GetPrimaryKey(), key) << c.version;
            EXPECT_EQ(table->GetPrimaryKeyName(), key->GetName());
            EXPECT_TRUE(key->IsClean());
            EXPECT_EQ(key->GetIndexName(), QString());
        }
        // asked again, nothing more is read
        bench.server.replay->ClearLog();
        bench.schema->GetPrimaryKeyConstraints();
        EXPECT_TRUE(bench.server.replay->Statements().isEmpty());
    }
}

// A key of a table in neither table list fails the read of the relations: no lists stay
TEST(MSSQLPrimaryKeys, KeyOfATableNotListed) {
    TListBench bench("ms2005.replay", "hr");
    const QString message = mscols::Raised([&] { bench.schema->GetTables(); });
    EXPECT_TRUE(message.startsWith(QLatin1String("Error while fetching metadata information for tables and/or views.")));
    EXPECT_TRUE(message.endsWith(QLatin1String("Table Ghost not found."))) << message.toStdString();
    EXPECT_EQ(bench.schema->List(TKLR_Schema::lkTables), nullptr);
    EXPECT_EQ(bench.schema->List(TKLR_Schema::lkPrimaryKeyConstraints), nullptr);
}

// A stored table's CREATE TABLE names its key with the key's clustered word and columns; an
// editor's copy has a copy of the key on the copy, and its alter script adds no key
TEST(MSSQLPrimaryKeys, StoredTableScriptsAndCopyWithTheKey) {
    TListBench bench("ms70.replay");
    TMSSQLTable* orders = TableOf(bench.schema->GetTables(), 1977058079);
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->GetCreateTableSQL(true).split(QStringLiteral("\r\n")).mid(3),
              (QStringList{QStringLiteral("    Code VarChar(10) DEFAULT 'A', "), QStringLiteral("    CONSTRAINT PK_Orders PRIMARY KEY CLUSTERED ("),
                           QStringLiteral("      ID"), QStringLiteral("    )"), QStringLiteral(") ON \"PRIMARY\"")}));
    auto* copy = dynamic_cast<TMSSQLTable*>(orders->Copy()->GetImplementor());
    IKLR_PrimaryKeyConstraint* key = copy->GetPrimaryKey();
    ASSERT_NE(key, nullptr);
    EXPECT_NE(key, orders->GetPrimaryKey());
    EXPECT_EQ(KeyText(key), KeyText(orders->GetPrimaryKey()));
    EXPECT_EQ(key->GetRelation(), static_cast<IKLR_Relation*>(copy));
    EXPECT_EQ(key->GetColumns()->Get(0)->GetImplementor(), static_cast<TObject*>(ColumnOf(*copy, "ID")));
    ColumnOf(*copy, "Note")->SetPrimaryKey(true);
    EXPECT_TRUE(mscols::ItemsOf(copy->ExtractDDL(TMetadataExtractOptions{meoModified})).filter(QStringLiteral("Primary Key")).isEmpty());
    EXPECT_EQ(bench.schema->GetPrimaryKeyConstraints()->Count(), 4);
    FreeObject(copy);
    EXPECT_EQ(bench.schema->GetPrimaryKeyConstraints()->Count(), 4);
}

// A stored table renamed in an editor keeps its key's name, whatever the setting (no script
// renames the constraint on the server); a new table's key name follows the setting
TEST(MSSQLPrimaryKeys, KeyNamesByTheSetting) {
    for (const bool on : {true, false}) {
        TKeyNaming naming(on);
        TListBench bench("ms70.replay");
        TMSSQLTable* orders = TableOf(bench.schema->GetTables(), 1977058079);
        ASSERT_NE(orders, nullptr);
        auto* copy = dynamic_cast<TMSSQLTable*>(orders->Copy()->GetImplementor());
        copy->SetName(QStringLiteral("Sales"));
        EXPECT_EQ(copy->GetPrimaryKeyName(), QStringLiteral("PK_Orders")) << on;
        EXPECT_EQ(copy->GetPrimaryKey()->GetName(), QStringLiteral("PK_Orders")) << on;
        FreeObject(copy);

        auto* fresh = dynamic_cast<TMSSQLTable*>(bench.schema->CreateSchemaObject(otTable)->GetImplementor());
        fresh->SetPrimaryKeyName(QStringLiteral("PK_Old"));
        fresh->SetName(QStringLiteral("Order Items"));
        EXPECT_EQ(fresh->GetPrimaryKeyName(), on ? QStringLiteral("PK_Order Items") : QString()) << on;
        auto* id = new TMSSQLColumn;
        id->New();
        id->SetName(QStringLiteral("ID"));
        id->SetDatatype(dtInt32);
        id->SetPrimaryKey(true);
        fresh->AddColumn(id);
        EXPECT_EQ(fresh->GetCreateTableSQL(true).split(QStringLiteral("\r\n")).value(2),
                  on ? QStringLiteral("    CONSTRAINT \"PK_Order Items\" PRIMARY KEY (") : QStringLiteral("     PRIMARY KEY ("))
            << on;
        FreeObject(fresh);
    }
}

// The first save of a new table with key columns makes one key of them, named with the stored
// name, owned by the table and listed by the schema; a later Loaded makes none
TEST(MSSQLPrimaryKeys, FirstSaveMakesOneKey) {
    TListBench bench("ms70.replay");
    // the key handed to the schema joins its constraint list, read from the catalogue then
    for (const char* fixture : {"indices.replay", "constraint_lists.replay", "constraint_lists70.replay"})
        bench.server.replay->Load(QStringLiteral("klro_mssql/fixtures/") + QLatin1String(fixture));
    bench.schema->GetTables();
    auto* fresh = dynamic_cast<TMSSQLTable*>(bench.schema->CreateSchemaObject(otTable)->GetImplementor());
    std::unique_ptr<TMSSQLTable, void (*)(TMSSQLTable*)> owned(fresh, [](TMSSQLTable* t) { FreeObject(t); });
    fresh->SetName(QStringLiteral("Items"));
    fresh->SetOwnerName(QStringLiteral("dbo"));
    fresh->SetPrimaryKeyName(QStringLiteral("PK_Items"));
    for (const char* name : {"A", "B", "C"}) {
        auto* column = new TMSSQLColumn;
        column->New();
        column->SetName(QString::fromLatin1(name));
        column->SetDatatype(dtInt32);
        column->SetPrimaryKey(*name != 'B');
        fresh->AddColumn(column);
    }
    EXPECT_EQ(fresh->GetPrimaryKey(), nullptr);
    fresh->SetID(2169058763);
    fresh->Loaded();
    IKLR_PrimaryKeyConstraint* key = fresh->GetPrimaryKey();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(KeyText(key), QStringLiteral("PK_Items|Items|A,C|clustered|0|0"));
    EXPECT_FALSE(key->IsNew());
    const auto listed = [&] {
        int n = 0;
        TKLR_InterfaceList* keys = bench.schema->GetPrimaryKeyConstraints();
        for (int i = 0; i < keys->Count(); ++i) n += keys->Get(i)->GetImplementor() == key->GetImplementor();
        return n;
    };
    EXPECT_EQ(listed(), 1);
    fresh->Loading();
    fresh->Loaded();
    EXPECT_EQ(fresh->GetPrimaryKey(), key);
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(bench.schema->GetPrimaryKeyConstraints()->Count(), 5);
    // the table frees its key: the schema's list lets it go
    owned.reset();
    EXPECT_EQ(bench.schema->GetPrimaryKeyConstraints()->Count(), 4);
}

// A dropped key is let go with the columns' key flags (the table no longer owns it); the next
// alter script adds the key of the flagged columns; a key taken out of the table likewise
TEST(MSSQLPrimaryKeys, DroppedOrRemovedKeyIsLetGo) {
    TListBench bench("ms70.replay");
    TMSSQLTable* orders = TableOf(bench.schema->GetTables(), 1977058079);
    ASSERT_NE(orders, nullptr);
    IKLR_PrimaryKeyConstraint* key = orders->GetPrimaryKey();
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(ColumnOf(*orders, "ID")->GetPrimaryKey());
    key->ObjectDropped();
    EXPECT_EQ(orders->GetPrimaryKey(), nullptr);
    EXPECT_FALSE(ColumnOf(*orders, "ID")->GetPrimaryKey());
    EXPECT_TRUE(ColumnOf(*orders, "ID")->IsClean());
    FreeObject(key->GetImplementor());
    EXPECT_EQ(bench.schema->GetPrimaryKeyConstraints()->Count(), 3);
    auto* copy = dynamic_cast<TMSSQLTable*>(orders->Copy()->GetImplementor());
    ColumnOf(*copy, "ID")->SetPrimaryKey(true);
    copy->SetPrimaryKeyName(QString());
    EXPECT_EQ(mscols::ItemsOf(copy->ExtractDDL(TMetadataExtractOptions{meoModified})).filter(QStringLiteral("Primary Key")),
              QStringList{QStringLiteral("Add Primary Key Constraint: ALTER TABLE dbo.Orders\r\n  ADD PRIMARY KEY  (ID)")});
    FreeObject(copy);

    TMSSQLTable* joe = TableOf(bench.schema->GetTables(), 1993058136);
    IKLR_PrimaryKeyConstraint* joesKey = joe->GetPrimaryKey();
    ASSERT_NE(joesKey, nullptr);
    joe->RemoveConstraint(joesKey);
    EXPECT_EQ(joe->GetPrimaryKey(), nullptr);
    FreeObject(joesKey->GetImplementor());
}

// CREATE TABLE of a stored table per version with its key inline (a script's without it, left to
// the key's own statement), the key's clustered word by the catalogue
TEST(MSSQLPrimaryKeys, CreateTablePerVersionWithTheKey) {
    struct TCase {
        const char* version;
        const char* schema;
        int64_t id;
        const char* expected;
    } const cases[] = {{"ms65.replay", nullptr, 16003088, "table_key_65.sql"},
                       {"ms2000.replay", nullptr, 1977058079, "table_key_2000.sql"},
                       {"ms2005.replay", "O'Neil", 325576198, "table_key_2005.sql"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.version);
        TListBench bench(c.version, c.schema);
        bench.server.replay->Load(QStringLiteral("klro_mssql/fixtures/domains.replay"));
        TMSSQLTable* table = TableOf(bench.schema->GetTables(), c.id);
        ASSERT_NE(table, nullptr);
        mscols::ExpectScript(table->ExtractDDL(TMetadataExtractOptions{meoScript, meoPrimaryKeyConstraint}), c.expected);
        const QStringList script = mscols::ItemsOf(table->ExtractDDL(TMetadataExtractOptions{meoScript}));
        EXPECT_TRUE(script.filter(QStringLiteral("PRIMARY KEY")).isEmpty()) << script.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(table->GetCreateSQL(), table->GetCreateTableSQL(true));
    }
}

// Clear frees the tables with their keys; the next read reads the keys again
TEST(MSSQLPrimaryKeys, ClearThenReadAgain) {
    TListBench bench("ms65.replay");
    bench.schema->GetTables();
    bench.schema->Clear();
    EXPECT_EQ(bench.schema->List(TKLR_Schema::lkPrimaryKeyConstraints), nullptr);
    EXPECT_EQ(KeysOf(bench.schema.get()), QStringList{QStringLiteral("PK_Cities|Cities|ID|clustered|80|-1")});
    EXPECT_EQ(bench.server.replay->Statements().filter(QStringLiteral("sp_MStablekeys")).size(), 2);
}

// The 6.5 statement names its table as a string literal, a quote in the name doubled
TEST(MSSQLPrimaryKeys, TableNameAsALiteralOn65) {
    EXPECT_EQ(MSSQLPrimaryKeyQueryLines(klrms::vSQL6_5, QString(), QStringLiteral("dbo.O'Brien's")),
              QStringList{QStringLiteral("EXEC sp_MStablekeys 'dbo.O''Brien''s', null, 2 ")});
}
