// The ODBC schema from the plug-in over the real drivers: SQLite (a file of the test's own) and
// MariaDB (scratch databases on the test server), one fixture on both.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "OdbcSources.h"

using namespace gentest;

namespace {

// What differs between the two drivers
struct Expect {
    QString quote;
    QString keyName;
    QString codeType, titleType;
    TIndexSortOrder amountOrder;
    QString longName;
};

QString Column(IKLR_Relation* r, const QString& name) {
    auto* c = Item<IKLR_Column>(r->GetColumns(), name);
    return c ? c->GetDatatypeStringFull() : QStringLiteral("(none)");
}

IKLR_ForeignKeyConstraint* KeyByColumn(IKLR_Table* t, const QString& column) {
    TKLR_InterfaceList* keys = t->GetForeignKeyConstraints();
    for (int i = 0; i < keys->Count(); ++i) {
        auto* k = Supports<IKLR_ForeignKeyConstraint>(keys->Get(i));
        if (Lines(k->GetReferringColumnNames()) == QStringList{column}) return k;
    }
    return nullptr;
}

void CheckFixture(IKLR_Schema* s, const Expect& e) {
    EXPECT_EQ(Names(s->GetTables()), QStringList({"a_b", "axb", "kinds", e.longName, "order items", "parent", "q\"uote"}));
    EXPECT_EQ(Names(s->GetViews()), QStringList({"v_parent"}));
    EXPECT_EQ(s->GetRelations()->Count(), 8);
    EXPECT_EQ(s->GetStoredProcedures(), nullptr);

    auto* parent = Item<IKLR_Table>(s->GetTables(), "parent");
    auto* items = Item<IKLR_Table>(s->GetTables(), "order items");
    auto* quoted = Item<IKLR_Table>(s->GetTables(), "q\"uote");
    ASSERT_TRUE(parent && items && quoted);

    // columns and their types as each driver reports them
    EXPECT_EQ(Names(parent->GetColumns()), QStringList({"id", "code", "title"}));
    EXPECT_EQ(Column(parent, "id"), "Integer");
    EXPECT_EQ(Column(parent, "code"), e.codeType);
    EXPECT_EQ(Column(parent, "title"), e.titleType);
    EXPECT_EQ(Column(quoted, "n"), "BigInt(19)");
    EXPECT_EQ(Names(quoted->GetColumns()), QStringList({kNonAscii, "n"}));
    EXPECT_EQ(Names(Item<IKLR_Table>(s->GetTables(), "a_b")->GetColumns()), QStringList({"mine"}));
    EXPECT_TRUE(Item<IKLR_Column>(parent->GetColumns(), "code")->GetNotNULL());
    EXPECT_FALSE(Item<IKLR_Column>(parent->GetColumns(), "title")->GetNotNULL());
    EXPECT_EQ(Names(Item<IKLR_View>(s->GetViews(), "v_parent")->GetColumns()), QStringList({"id", "code"}));

    // primary keys
    EXPECT_EQ(items->GetPrimaryKeyName(), e.keyName);
    ASSERT_NE(items->GetPrimaryKey(), nullptr);
    EXPECT_EQ(Lines(items->GetPrimaryKey()->GetColumnNames()), QStringList({"order_id", "line"}));
    EXPECT_TRUE(Item<IKLR_Column>(items->GetColumns(), "line")->GetPrimaryKey());
    EXPECT_FALSE(Item<IKLR_Column>(items->GetColumns(), "amount")->GetPrimaryKey());
    EXPECT_EQ(quoted->GetPrimaryKey(), nullptr);
    EXPECT_EQ(quoted->GetPrimaryKeyName(), QString());

    // indices: the key's own is not listed under the key's name; the unique key is
    auto* amount = Item<IKLR_Index>(items->GetIndices(), "ix_amount");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(Lines(amount->GetColumnNames()), QStringList({"amount", "line"}));
    EXPECT_EQ(amount->GetSortOrder(), e.amountOrder);
    EXPECT_FALSE(amount->GetUnique());
    EXPECT_EQ(amount->GetRelation(), static_cast<IKLR_Relation*>(items));
    if (!e.keyName.isEmpty()) EXPECT_EQ(Item<IKLR_Index>(items->GetIndices(), e.keyName), nullptr);
    bool uniqueCode = false;
    for (int i = 0; i < parent->GetIndices()->Count(); ++i) {
        auto* x = Supports<IKLR_Index>(parent->GetIndices()->Get(i));
        uniqueCode |= x->GetUnique() && Lines(x->GetColumnNames()) == QStringList{"code"};
    }
    EXPECT_TRUE(uniqueCode);

    // foreign keys, one cascading
    EXPECT_EQ(items->GetForeignKeyConstraints()->Count(), 2);
    auto* toParent = KeyByColumn(items, "parent_id");
    auto* toKinds = KeyByColumn(items, "kind");
    ASSERT_TRUE(toParent && toKinds);
    EXPECT_EQ(toParent->GetRefRelationName(), "parent");
    EXPECT_EQ(Lines(toParent->GetReferredColumnNames()), QStringList({"id"}));
    EXPECT_EQ(toParent->GetDeleteRule(), rrCascade);
    EXPECT_EQ(toParent->GetUpdateRule(), rrRestricted);
    EXPECT_EQ(toKinds->GetRefRelationName(), "kinds");
    EXPECT_EQ(toKinds->GetDeleteRule(), rrRestricted);
    EXPECT_NE(toParent->GetName(), toKinds->GetName());
    EXPECT_EQ(s->GetForeignKeyConstraints()->Count(), 2);
    EXPECT_EQ(parent->GetForeignKeyConstraints()->Count(), 0);

    // names in the driver's quotes
    EXPECT_EQ(s->GetSchemaOptions()->GetOption("SO_OBJ_DELIMITER"), e.quote);
    const QString q = e.quote;
    EXPECT_EQ(quoted->GetDelimitedName(), q + "q\"" + (q == "\"" ? "\"" : "") + "uote" + q);
    EXPECT_EQ(items->GetDelimitedName(), q + "order items" + q);
    EXPECT_EQ(s->GetObjectDelimitedName("own.tab", false), q + "own.tab" + q);

    // Clear, and a second read agrees with the first
    const QStringList first = Dump(s);
    s->Clear();
    EXPECT_EQ(Dump(s), first);
}


TEST(OdbcSchemaServers, SqliteFixture) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
    UseTestDrivers();
    klrtest::TempDir dir;
    const QString cs = QStringLiteral("Driver={SQLite3};Database=%1").arg(dir.File("gen.sqlite"));
    const QString longName(200, QLatin1Char('l'));
    {
        KOdbcConnection c;
        c.SetConnectionString(cs);
        c.Connect();
        for (const QString& sql : FixtureDDL(DoubleQuoted, longName)) Exec(c, sql);
    }
    OpenSchema o(cs);
    ASSERT_EQ(o.Schema->GetSchemaType(), stODBC);
    // the driver reports every index column ascending; the descending one is read from SQLite's
    // own catalogue, as MariaDB tells it
    CheckFixture(o.Schema, {"\"", QString(), "VarChar(20)", "Text", soMultiDirectional, longName});
    // an unnamed key is named after its table and number
    QStringList names = Names(o.Schema->GetForeignKeyConstraints());
    names.sort();
    EXPECT_EQ(names, QStringList({"FK_order items_1", "FK_order items_2"}));
}

TEST(OdbcSchemaServers, MariaDbFixture) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    UseTestDrivers();
    ScratchDatabase db("fixture");
    ScratchDatabase elsewhere("elsewhere");
    const QString longName(64, QLatin1Char('l'));
    for (const QString& sql : FixtureDDL(BackQuoted, longName)) db.Run(sql);
    // a same-named table with other columns in another database, and one only there
    elsewhere.Run("CREATE TABLE parent (id INTEGER NOT NULL PRIMARY KEY, not_mine INTEGER)");
    elsewhere.Run("CREATE TABLE only_elsewhere (x INTEGER)");
    // index names are the table's own: two tables have one of the same name
    db.Run("CREATE INDEX ix_same ON a_b (mine)");
    db.Run("CREATE INDEX ix_same ON axb (theirs)");
    OpenSchema o(MariaDbString(db.Name()));
    CheckFixture(o.Schema, {"`", "PRIMARY", "NVarChar(20)", "NText", soMultiDirectional, longName});
    QStringList names = Names(o.Schema->GetForeignKeyConstraints());
    names.sort();
    EXPECT_EQ(names, QStringList({"fk_kind", "fk_parent"}));
    EXPECT_EQ(Column(Item<IKLR_Table>(o.Schema->GetTables(), "order items"), "amount"), "Decimal(10, 2)");
    for (const auto& [table, column] : {std::pair<QString, QString>{"a_b", "mine"}, {"axb", "theirs"}}) {
        auto* same = Item<IKLR_Index>(Item<IKLR_Table>(o.Schema->GetTables(), table)->GetIndices(), "ix_same");
        ASSERT_NE(same, nullptr) << table.toStdString();
        EXPECT_EQ(Lines(same->GetColumnNames()), QStringList({column}));
        EXPECT_EQ(same->GetRelationName(), table);
    }
}

// MariaDB: a key whose columns stand in another order than in the table is read in key order
// (the driver's SQLPrimaryKeys numbers them in column order), whether its table is among the
// first asked (read alone) or among the later ones (every table's key read at once); a
// same-named table of another database lends it nothing
TEST(OdbcSchemaServers, MariaDbKeysInKeyOrderAloneAndAllAtOnce) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    UseTestDrivers();
    ScratchDatabase db("keys");
    ScratchDatabase elsewhere("keyselse");
    // more tables than the schema reads alone (TODBCSchema::kKeysReadAlone, 8)
    const int count = 20;
    for (int i = 0; i < count; ++i) {
        const QString key = i == 1 ? QString() : i == 0 ? QStringLiteral(", PRIMARY KEY (c, a)") : QStringLiteral(", PRIMARY KEY (b)");
        db.Run(QStringLiteral("CREATE TABLE k%1 (a INTEGER NOT NULL, b INTEGER NOT NULL, c INTEGER NOT NULL%2)")
                   .arg(i, 2, 10, QLatin1Char('0'))
                   .arg(key));
    }
    elsewhere.Run("CREATE TABLE k00 (a INTEGER NOT NULL PRIMARY KEY, b INTEGER)");
    elsewhere.Run("CREATE TABLE k01 (a INTEGER NOT NULL PRIMARY KEY, b INTEGER)");
    // k00 and k01 asked first, then (a schema of its own) last
    for (bool last : {false, true}) {
        OpenSchema o(MariaDbString(db.Name()));
        TKLR_InterfaceList* tables = o.Schema->GetTables();
        ASSERT_EQ(tables->Count(), count);
        QStringList keys;
        for (int n = 0; n < count; ++n) {
            auto* t = Supports<IKLR_Table>(tables->Get(last ? (n + 2) % count : n));
            QStringList marked;
            for (int i = 0; i < t->GetColumns()->Count(); ++i) {
                auto* c = Supports<IKLR_Column>(t->GetColumns()->Get(i));
                if (c->GetPrimaryKey()) marked << c->GetName();
            }
            IKLR_PrimaryKeyConstraint* key = t->GetPrimaryKey();
            keys << t->GetName() + ":" + (key ? Lines(key->GetColumnNames()).join(',') : QString()) + ":" + marked.join(',');
        }
        if (last) std::rotate(keys.begin(), keys.end() - 2, keys.end());
        EXPECT_EQ(keys.mid(0, 3), QStringList({"k00:c,a:a,c", "k01::", "k02:b:b"})) << last;
        EXPECT_EQ(keys.last(), QStringLiteral("k%1:b:b").arg(count - 1, 2, 10, QLatin1Char('0'))) << last;
    }
}

TEST(OdbcSchemaServers, EmptyDatabases) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    UseTestDrivers();
    klrtest::TempDir dir;
    ScratchDatabase db("empty");
    for (const QString& cs : {QStringLiteral("Driver={SQLite3};Database=%1").arg(dir.File("empty.sqlite")),
                              MariaDbString(db.Name())}) {
        OpenSchema o(cs);
        EXPECT_EQ(o.Schema->GetRelations()->Count(), 0);
        EXPECT_EQ(o.Schema->GetTables()->Count(), 0);
        EXPECT_EQ(o.Schema->GetViews()->Count(), 0);
        EXPECT_EQ(o.Schema->GetIndices()->Count(), 0);
        EXPECT_EQ(o.Schema->GetConstraints()->Count(), 0);
    }
}

}  // namespace
