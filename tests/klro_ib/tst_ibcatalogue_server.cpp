// The InterBase schema's catalogue lists and single loads on the Firebird 3 test server over TCP,
// on the shared catalogue fixture (tests/support/KlrIBCatalogueFixture.h): what every list holds,
// the statements a fetch sends, loading and reloading one object, a fetch whose attachment is
// ended, the dependency analysis, and the DDL of the lists run again in a second database.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <algorithm>

#include "IBServerSupport.h"
#include "IBTestSupport.h"
#include "KlrIBCatalogueFixture.h"
#include "KlrIBFamilyCatalogueSupport.h"
#include "tvSettings.h"
#include "uExtractMetadata.h"
#include "uIBSCheckConstraint.h"
#include "uIBSDomain.h"
#include "uIBSIndex.h"
#include "uIBSProcedure.h"
#include "uIBSReferentialConstraint.h"
#include "uIBSRole.h"
#include "uIBSTable.h"
#include "uIBSTrigger.h"
#include "uIBSUDF.h"
#include "uIBSUniqueConstraint.h"
#include "uIBSUser.h"
#include "uIBSView.h"
#include "uSettings.h"

KLR_FB_TEST_PROGRAM();

namespace {

// The schema with its protected load hook reachable: the base refuses otConstraint
class TTestIBSchema : public TIBSDatabase {
public:
    using TIBSDatabase::DoLoadConstraint;
};

// Keeps the order of the list. Where a test compares the result without Sorted, the order the
// server delivered is part of the expectation.
QStringList Names(TKLR_InterfaceList* list) {
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) out << list->Get(i)->GetName();
    return out;
}
// Works on its own copy, so neither a list from the schema nor one from the fixture is changed. It
// compares by character code: "RDB$ADMIN" comes before "R_CLERK" because D is below the
// underscore. Expected lists written without Sorted must already stand in this order.
QStringList Sorted(QStringList l) {
    l.sort();
    return l;
}
// Finds an object by name and gives it as its class. The result is null both when the name is
// missing and when the object is of another class, so tests that are not sure of the object check
// the pointer before they use it.
template <class T>
T* Item(TKLR_InterfaceList* list, const QString& name) {
    IKLR_BaseInterface* o = list->BySearchName(name, false);
    return o ? dynamic_cast<T*>(o->GetImplementor()) : nullptr;
}

// The settings store with "IBShowTableNameWithIndex", installed for the test's life
struct IndexOrderSetting {
    // Installs the address of its own member as the program's settings, so the object has to stay
    // where it was made until it is destroyed. It must exist before the index list is fetched,
    // since the setting takes part in building that query.
    explicit IndexOrderSetting(bool on) {
        store.Declare({SettingValue("IBShowTableNameWithIndex", -1, 1, on ? "1" : "0")});
        SetSettings(&store);
    }
    // Takes the pointer back before the store is destroyed. It sets null and does not bring back
    // settings installed earlier, so two of these must not be nested.
    ~IndexOrderSetting() { SetSettings(nullptr); }
    TtvSettings store;
};

// The names of the objects it listens to as each is freed
struct TDestroyLog : TNonCountedObject, IKLR_ObjectListener {
    // One entry per event and no removal of duplicates: an object that announced its end twice
    // would appear twice and upset the comparison.
    QStringList freed;
    void ObjectEvent(IKLR_ObjectEvent* e) override {
        // The event comes before the object is destroyed, so its name can still be read. The log
        // itself must outlive what it listens to; the tests that use it therefore clear the schema
        // while the log is still in scope.
        if (e->GetEventType() == oeBeforeDestroy) freed << e->GetSender()->GetName();
    }
};

// Each test gets a database with the catalogue fixture run on it and a schema that has not read
// anything yet. The lists are fetched when a test first asks for them, so a test decides itself
// whether a change to the database comes before or after a fetch.
class IBCatalogueServer : public ibserver::ServerDatabase {
protected:
    void SetUp() override {
        ibserver::ServerDatabase::SetUp();
        // The base may skip the test or fail, and both just return from its own SetUp. Without
        // this check the fixture would run on a connection that may not be there.
        if (IsSkipped() || HasFatalFailure()) return;
        klrfbtest::RunCatalogueFixture(conn.get());
        NewSchema();
    }
    // A schema of its own, classified after the fixture ran
    void NewSchema() {
        // Also called within tests, to drop the lists already read and to have the server
        // classified again under changed settings. It is what makes the cast in Schema valid,
        // since it puts a TTestIBSchema in place.
        schema.reset(new TTestIBSchema);
        schema->SetConnection(conn.get());
    }
    TTestIBSchema* Schema() { return static_cast<TTestIBSchema*>(schema.get()); }
};

// ---------------------------------------------------------------------------------------------
// The lists

TEST_F(IBCatalogueServer, TheRelationListsHoldExactlyTheUserTablesViewsAndSystemTables) {
    // The expectations below are those of Firebird's forms of the queries, so there is no point in
    // going on with a server taken for InterBase.
    ASSERT_TRUE(schema->ServerIsFirebird);
    EXPECT_EQ(Sorted(Names(schema->GetTables())), Sorted(klrfbtest::FixtureTables()));
    EXPECT_EQ(Names(schema->GetViews()), QStringList{"V_ORDERS"});
    // Relations are the tables and the views together, without the system tables. Sorting both
    // sides leaves out the question of how the two parts are arranged.
    EXPECT_EQ(Sorted(Names(schema->GetRelations())), Sorted(klrfbtest::FixtureTables() << "V_ORDERS"));
    const QStringList system = Names(schema->GetSystemTables());
    EXPECT_TRUE(system.contains("RDB$RELATIONS"));
    EXPECT_TRUE(system.contains("MON$ATTACHMENTS"));
    // The name begins like a system table's, yet it must not be listed as one, so the prefix alone
    // cannot decide.
    EXPECT_FALSE(system.contains("RDB$USERS"));  // the fixture's own table of that name
    for (const QString& name : system) EXPECT_TRUE(name.startsWith("RDB$") || name.startsWith("MON$") || name.startsWith("SEC$")) << name.toStdString();

    struct Case {
        const char* table;
        TKLR_TableType type;
        TKLR_TempOnCommitBehaviour onCommit;
        // The name of the primary key, or an empty text for a table that has none.
        const char* key;
    };
    const Case cases[] = {
        {"TMP_PRESERVE", tabGlobalTemporary, tcbPreserveRows, ""},
        {"TMP_DELETE", tabGlobalTemporary, tcbDeleteRows, ""},
        {"ORDERS", tabNormal, tcbDefault, "PK_ORDERS"},
        {"Größe \"Q\"", tabNormal, tcbDefault, "PK Größe"},
    };
    for (const Case& c : cases) {
        auto* t = Item<TIBSTable>(schema->GetTables(), QString::fromUtf8(c.table));
        ASSERT_NE(t, nullptr) << c.table;
        EXPECT_EQ(t->GetTableType(), c.type) << c.table;
        EXPECT_EQ(t->GetTempOnCommitBehaviour(), c.onCommit) << c.table;
        // The key's name is known from the relation fetch, before a test has asked for the key
        // constraint itself.
        EXPECT_EQ(t->GetPrimaryKeyName(), QString::fromUtf8(c.key)) << c.table;
        EXPECT_TRUE(t->IsClean()) << c.table;
    }
    auto* view = Item<TIBSView>(schema->GetViews(), "V_ORDERS");
    EXPECT_TRUE(view->GetViewSource()->Text().contains("from ORDERS o join CUSTOMER c"));
}

TEST_F(IBCatalogueServer, KeysAndConstraintsAreFoldedPerConstraintWithTheirColumnsInOrder) {
    TKLR_InterfaceList* keys = schema->GetPrimaryKeyConstraints();
    EXPECT_EQ(Sorted(Names(keys)), Sorted({"PK_CUSTOMER", "PK_ORDERS", "PK_ITEM_KEY", "PK_ITEM_REF", "PK_T_IDENT",
                                           QString::fromUtf8("PK Größe")}));
    // The catalogue gives one row per column of a key. The rows must be folded into one
    // constraint, with the columns in the order of the key: ID, then REGION.
    EXPECT_EQ(Item<TIBSPrimaryKeyConstraint>(keys, "PK_CUSTOMER")->GetColumnNames()->Lines(), (QStringList{"ID", "REGION"}));
    EXPECT_EQ(Item<TIBSTable>(schema->GetTables(), "CUSTOMER")->GetPrimaryKey()->GetName(), "PK_CUSTOMER");

    // Firebird records NOT NULL as a constraint of its own kind, also for the columns of the
    // primary keys. None of these may show up here, which leaves the one check of the fixture.
    EXPECT_EQ(Names(schema->GetCheckConstraints()), QStringList{"CK_CUSTOMER_ID"});
    // Just the condition is kept: the word CHECK and the brackets around it are stripped.
    EXPECT_EQ(Item<TIBSCheckConstraint>(schema->GetCheckConstraints(), "CK_CUSTOMER_ID")->GetCheckSource(), "ID > 0");
    // Firebird's own UNIQUE keys of its system tables are left out
    EXPECT_EQ(Names(schema->GetUniqueConstraints()), QStringList{"UQ_CUSTOMER_NAME"});
    EXPECT_EQ(Sorted(Names(schema->GetForeignKeyConstraints())), (QStringList{"FK_ITEM_REF", "FK_ORDERS_CUSTOMER", "FK_ORDERS_PARENT"}));

    // Every constraint once in the whole list
    const QStringList all = Names(schema->GetConstraints());
    // Six primary keys, one check, one unique key and three foreign keys, so 11 in all. A
    // constraint missing or listed twice changes the sum.
    EXPECT_EQ(all.size(), 6 + 1 + 1 + 3);
    // Firebird enforces a check with two triggers, one for insert and one for update, and has a
    // row in rdb$check_constraints for each. The two rows must become one constraint.
    EXPECT_EQ(all.count("CK_CUSTOMER_ID"), 1);

    auto* three = Item<TIBSReferentialConstraint>(schema->GetForeignKeyConstraints(), "FK_ITEM_REF");
    // The columns of both sides pair up by position, R1 with K1 up to R3 with K3. A wrong order on
    // either side would give a key that refers to other columns though all the names are right.
    EXPECT_EQ(three->GetReferringColumnNames()->Lines(), (QStringList{"R1", "R2", "R3"}));
    EXPECT_EQ(three->GetReferredColumnNames()->Lines(), (QStringList{"K1", "K2", "K3"}));
    EXPECT_EQ(three->GetRefRelationName(), "ITEM_KEY");
    EXPECT_EQ(three->GetUpdateRule(), rrCascade);
    auto* two = Item<TIBSReferentialConstraint>(schema->GetForeignKeyConstraints(), "FK_ORDERS_CUSTOMER");
    EXPECT_EQ(two->GetReferringColumnNames()->Lines(), (QStringList{"CUST_ID", "CUST_REGION"}));
    EXPECT_EQ(two->GetDeleteRule(), rrCascade);
    // A key whose table refers to itself, so both sides resolve to the same table object.
    EXPECT_EQ(Item<TIBSReferentialConstraint>(schema->GetForeignKeyConstraints(), "FK_ORDERS_PARENT")->GetRefRelationName(), "ORDERS");

    // The tables hold theirs
    auto* orders = Item<TIBSTable>(schema->GetTables(), "ORDERS");
    // The tables list their constraints too, and each has to show its own: ORDERS two of the three
    // foreign keys, CUSTOMER the single check.
    EXPECT_EQ(Sorted(Names(orders->GetForeignKeyConstraints())), (QStringList{"FK_ORDERS_CUSTOMER", "FK_ORDERS_PARENT"}));
    EXPECT_EQ(Names(Item<TIBSTable>(schema->GetTables(), "CUSTOMER")->GetCheckConstraints()), QStringList{"CK_CUSTOMER_ID"});
}

// Every key read from the catalogue belongs to its table and goes with it: clearing the schema
// frees each key once, also those whose table was never asked for its key, and a dropped table
// takes its key along
TEST_F(IBCatalogueServer, PrimaryKeysReadFromTheCatalogueAreFreedWithTheirTables) {
    TDestroyLog log;
    TKLR_InterfaceList* keys = schema->GetPrimaryKeyConstraints();
    ASSERT_EQ(keys->Count(), 6);
    // Listens to every key before anything is freed. The names in the log then tell which keys
    // were destroyed and how often.
    for (int i = 0; i < keys->Count(); ++i) keys->Get(i)->RegisterObjectListener(&log);
    auto* customer = Item<TIBSTable>(schema->GetTables(), "CUSTOMER");
    // CUSTOMER is the one table asked for its key. The other five keys have to be freed with their
    // tables all the same.
    EXPECT_EQ(customer->GetPrimaryKey(), Supports<IKLR_PrimaryKeyConstraint>(keys->BySearchName("PK_CUSTOMER", false)));
    // The catalogue's own constraint list points at the same objects
    schema->GetConstraints();
    schema->Clear();
    EXPECT_EQ(Sorted(log.freed), Sorted({"PK_CUSTOMER", "PK_ORDERS", "PK_ITEM_KEY", "PK_ITEM_REF", "PK_T_IDENT",
                                         klrfbtest::FixtureUmlautKey()}));
}

// A key added to the schema's lists for a table without one, as the constraint window hands over
// a key it saved, is the table's own like the keys read from the catalogue
TEST_F(IBCatalogueServer, AKeyAddedToTheSchemaForItsTableIsFreedWithTheTable) {
    TDestroyLog log;
    auto* table = Item<TIBSTable>(schema->GetTables(), "MY_RDB$TABLE");
    ASSERT_NE(table, nullptr);
    // The table must start without a key, otherwise the checks after AddSchemaObject would prove
    // nothing.
    ASSERT_EQ(table->GetPrimaryKey(), nullptr);
    IKLR_Constraint* key = schema->GetSchemaObjectFactory()->CreateConstraintObject(ctPrimaryKeyConstraint);
    // The key is filled between New and Loaded and gets both the name of its table and the table
    // object. Loaded comes last, so that the key counts as one that exists in the database and not
    // as one still being edited.
    key->New();
    key->SetName(QStringLiteral("PK_MY_RDB"));
    key->SetRelationName(table->GetName());
    key->SetRelation(table);
    key->Loaded();
    key->RegisterObjectListener(&log);
    // Adding the key to the schema is what ties it to its table: GetPrimaryKey gave null before
    // and must give this very key afterwards.
    schema->AddSchemaObject(key);
    ASSERT_NE(table->GetPrimaryKey(), nullptr);
    // The two pointers have different interface types and may differ in address for the same
    // object, so the implementing objects are compared.
    EXPECT_EQ(table->GetPrimaryKey()->GetImplementor(), key->GetImplementor());
    schema->Clear();
    // The log listens to this key alone, so one entry means that it was freed exactly once by
    // Clear, although the test made it and not a fetch.
    EXPECT_EQ(log.freed, QStringList{"PK_MY_RDB"});
}

TEST_F(IBCatalogueServer, IndicesLeaveOutConstraintAndRdbRelationsAndFollowTheOrderSetting) {
    for (bool tableFirst : {false, true}) {
        SCOPED_TRACE(tableFirst);
        // Set before the new schema reads its indices and gone at the end of the round. The new
        // schema is needed as well, since a list already fetched would keep the order of the round
        // before.
        IndexOrderSetting setting(tableFirst);
        NewSchema();
        const QStringList indices = Names(schema->GetIndices());
        const QStringList byName = {"IX_CUSTOMER_NAME_DESC", "IX_INACTIVE", "IX_ORDERS_AMOUNT", "IX_ORDERS_NOTE",
                                    QString::fromUtf8("IX Größe \"Q\"")};
        // Ordered by the server: by table first (CUSTOMER, Größe, ITEM_REF, ORDERS) or by name
        const QStringList byTable = {"IX_CUSTOMER_NAME_DESC", QString::fromUtf8("IX Größe \"Q\""), "IX_INACTIVE",
                                     "IX_ORDERS_AMOUNT", "IX_ORDERS_NOTE"};
        QStringList binaryByName = byName;
        // Puts the expected names in the order of their UTF-8 bytes, as the server does. The blank
        // in IX Größe is below the underscore, so that index comes first by name, whereas by table
        // it is second, after the one of CUSTOMER.
        std::sort(binaryByName.begin(), binaryByName.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
        EXPECT_EQ(indices, tableFirst ? byTable : binaryByName);
    }
    // Works on the schema of the last round, so the list is the one ordered by table. The columns
    // must still be in the index's own order, NAME before REGION.
    auto* desc = Item<TIBSIndex>(schema->GetIndices(), "IX_CUSTOMER_NAME_DESC");
    EXPECT_EQ(desc->GetColumnNames()->Lines(), (QStringList{"NAME", "REGION"}));
    EXPECT_EQ(desc->GetSortOrder(), soDescending);
    EXPECT_TRUE(Item<TIBSIndex>(schema->GetIndices(), "IX_ORDERS_NOTE")->GetUnique());
    EXPECT_FALSE(Item<TIBSIndex>(schema->GetIndices(), "IX_INACTIVE")->GetActive());
    EXPECT_TRUE(Item<TIBSIndex>(schema->GetIndices(), "IX_ORDERS_AMOUNT")->GetActive());
    EXPECT_EQ(Sorted(Names(Item<TIBSTable>(schema->GetTables(), "ORDERS")->GetIndices())), (QStringList{"IX_ORDERS_AMOUNT", "IX_ORDERS_NOTE"}));

    // System indices: every index of a user relation, keys' too, none of RDB$ relations
    const QStringList system = Names(schema->GetSystemIndices());
    EXPECT_TRUE(system.contains("IX_ORDERS_AMOUNT"));
    // The name of the index behind a key is the server's choice, so it is looked up. This index
    // belongs to the system list and was absent from the user's indices above.
    EXPECT_TRUE(system.contains(Value("select rdb$index_name from rdb$relation_constraints where rdb$constraint_name = 'PK_ORDERS'")));
    EXPECT_FALSE(system.contains("IX_MY_RDB"));
    for (int i = 0; i < schema->GetSystemIndices()->Count(); ++i)
        EXPECT_TRUE(Supports<IKLR_Index>(schema->GetSystemIndices()->Get(i))->GetSystemIndex());
}

TEST_F(IBCatalogueServer, TriggersOfTablesAndViewsAreListedButNotDatabaseOrMultiActionTriggers) {
    TKLR_InterfaceList* triggers = schema->GetTriggers();
    // Three names and no more: a trigger on the database or on several actions would appear here
    // as an extra one. The trigger of the view counts like those of tables.
    EXPECT_EQ(Sorted(Names(triggers)), Sorted({"TR_ORDERS_BI", "TR_V_ORDERS_BU", klrfbtest::FixtureUmlautTrigger()}));
    auto* bi = Item<TIBSTrigger>(triggers, "TR_ORDERS_BI");
    // Timing and operations are sets, so the comparison also fails when a second timing or
    // operation is added to the right one.
    EXPECT_EQ(bi->GetFireTiming(), TKLR_TriggerFireTiming{tftBefore});
    EXPECT_EQ(bi->GetFireOperations(), TKLR_TriggerFireOperations{tfoInsert});
    EXPECT_EQ(bi->GetPosition(), 5);
    EXPECT_TRUE(bi->GetActive());
    EXPECT_TRUE(bi->GetSource().contains("gen_id(G_ORDERS, 1)"));
    auto* umlaut = Item<TIBSTrigger>(triggers, klrfbtest::FixtureUmlautTrigger());
    EXPECT_FALSE(umlaut->GetActive());
    EXPECT_EQ(umlaut->GetFireOperations(), TKLR_TriggerFireOperations{tfoDelete});
    // The same triggers must be reachable from the relation they belong to, for a view as well as
    // for a table.
    EXPECT_EQ(Names(Item<TIBSView>(schema->GetViews(), "V_ORDERS")->GetTriggers()), QStringList{"TR_V_ORDERS_BU"});
    EXPECT_EQ(Names(Item<TIBSTable>(schema->GetTables(), "ORDERS")->GetTriggers()), QStringList{"TR_ORDERS_BI"});
}

TEST_F(IBCatalogueServer, DomainsRoutinesAndSmallObjectsHoldTheirEdgeCases) {
    TKLR_InterfaceList* domains = schema->GetDomains();
    // The domains Firebird creates itself for columns without a named domain are not in the list;
    // the names expected are those the fixture declared.
    EXPECT_EQ(Sorted(Names(domains)), Sorted({"D_ARRAY", "D_DEFAULT", "D_PLAIN", QString::fromUtf8("Dom \"Q\" Ä")}));
    auto* array = Item<TIBSDomain>(domains, "D_ARRAY");
    EXPECT_EQ(array->GetSQLArrayDefinition().remove(' '), "[3,0:4]");  // a lower bound of 1 is not written
    EXPECT_EQ(Item<TIBSDomain>(domains, "D_DEFAULT")->GetDefault(), "0");
    // A domain without a default gives an empty text, not an error or a leftover of the domain
    // read before it.
    EXPECT_EQ(Item<TIBSDomain>(domains, "D_PLAIN")->GetDefault(), "");
    auto* umlaut = Item<TIBSDomain>(domains, QString::fromUtf8("Dom \"Q\" Ä"));
    EXPECT_EQ(umlaut->GetCharacterSet(), "UTF8");
    EXPECT_EQ(umlaut->GetCollation(), "UTF8");
    EXPECT_EQ(umlaut->GetLength(), "10");

    // The packaged P_FIVE lends none of its parameters; the package's function and the PSQL
    // function are not external functions
    TKLR_InterfaceList* procedures = schema->GetStoredProcedures();
    // Compared unsorted, because the query orders the procedures by name.
    EXPECT_EQ(Names(procedures), (QStringList{"P_FIVE", "P_NONE"}));
    // A procedure without parameters still gives a row through the outer join, with nulls in place
    // of a parameter. That row must not become an empty parameter.
    EXPECT_EQ(Item<TIBSProcedure>(procedures, "P_NONE")->GetParams()->Count(), 0);
    auto* five = Item<TIBSProcedure>(procedures, "P_FIVE");
    // Three inputs and two outputs. The packaged procedure of the same name has parameters too,
    // and a join by name alone would add them here.
    EXPECT_EQ(five->GetParams()->Count(), 5);
    // Writes a list as name:type pairs, so that one comparison covers the number, the order and
    // the types of the parameters.
    auto params = [](TIBSProcedureParameterList* list) {
        QStringList out;
        for (int i = 0; i < list->Count(); ++i) out << list->Get(i)->GetName() + ":" + list->Get(i)->GetDatatypeString();
        return out.join(' ').toStdString();
    };
    EXPECT_EQ(params(five->GetInputParams()), "A:Integer B:VarChar C:Numeric");
    EXPECT_EQ(params(five->GetOutputParams()), "X:Integer Y:VarChar");
    EXPECT_TRUE(five->IsClean());

    TKLR_InterfaceList* functions = schema->GetExternalFunctions();
    EXPECT_EQ(Names(functions), QStringList{"F3"});
    auto* f3 = Item<TIBSUDF>(functions, "F3");
    ASSERT_NE(f3->GetReturnArgument(), nullptr);
    // Position 0 is the return value and the inputs count from 1. The loop below therefore expects
    // i + 1 at index i.
    EXPECT_EQ(f3->GetReturnArgument()->Position, 0);
    ASSERT_EQ(f3->GetInputArguments().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f3->GetInputArguments()[size_t(i)]->Position, i + 1);
    EXPECT_EQ(f3->GetInputArguments()[2]->GetArgumentType(), dtCString);
    // In characters, not the bytes of UTF8
    EXPECT_EQ(f3->GetInputArguments()[2]->GetArgumentLength(), 20);
    EXPECT_EQ(f3->GetModuleName(), "klr_udf");

    EXPECT_EQ(Names(schema->GetExceptions()), QStringList{"E_FAIL"});
    // The apostrophe is stored once in the catalogue and must come back once, not doubled as in
    // the statement that created the exception.
    EXPECT_EQ(Supports<IKLR_Exception>(schema->GetExceptions()->Get(0))->GetMessage(), "It's failed");
    // The identity column's generator (system flag 6) is left out
    EXPECT_EQ(Names(schema->GetSequences()), QStringList{"G_ORDERS"});
    EXPECT_EQ(schema->GetBLOBFilters()->Count(), 0);

    TKLR_InterfaceList* roles = schema->GetRoles();
    EXPECT_EQ(Sorted(Names(roles)), (QStringList{"PUBLIC", "RDB$ADMIN", "R_CLERK"}));
    EXPECT_TRUE(Item<TIBSRole>(roles, "PUBLIC")->GetSystemRole());
    EXPECT_TRUE(Item<TIBSRole>(roles, "RDB$ADMIN")->GetSystemRole());
    EXPECT_FALSE(Item<TIBSRole>(roles, "R_CLERK")->GetSystemRole());
    // The role belongs to the user who ran the fixture. The name is compared in upper case, as
    // Firebird stores a name written without quotes.
    EXPECT_EQ(Item<TIBSRole>(roles, "R_CLERK")->GetOwnerName(), klrtest::Env("KLR_TEST_FB_USER").toUpper());

    // An empty RDB$USERS keeps the database users out
    EXPECT_FALSE(schema->SupportsObjectType(otUser));
    EXPECT_EQ(schema->GetUsers()->Count(), 0);
    // Compared unsorted: the grantable objects are the tables, then the views, then the
    // procedures, each in the order of its own list.
    EXPECT_EQ(Names(schema->GetGrantables()), Names(schema->GetTables()) + Names(schema->GetViews()) + Names(procedures));
}

TEST_F(IBCatalogueServer, AServerClassifiedAsVersion4ListsOnlyPublicAsRole) {
    klrtest::TempDir dir;
    const QString ini = dir.File("ibtypes.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Firebird]\nstamp=Firebird\nversion=v4\n");
    // Closed before the file is used, so that what was written is really on disk when it is read.
    f.close();
    // Has to come before NewSchema, because the server is classified when the schema gets its
    // connection. The server itself stays the same; just its classification changes.
    IBVersionTesting::UseFile(ini);
    NewSchema();
    ASSERT_EQ(schema->Version, v4);
    // The database does hold R_CLERK, as the test above shows. A server taken for version 4 gets
    // the one role PUBLIC and no others.
    EXPECT_EQ(Names(schema->GetRoles()), QStringList{"PUBLIC"});
    IBVersionTesting::UseFile(QString());
}

TEST_F(IBCatalogueServer, NoListFetchSendsAStatementPerObject) {
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctInterBase));
    ASSERT_NE(monitor, nullptr);
    QStringList prepared;
    // Counts prepared statements and leaves out the monitor's other messages, such as those for
    // executing, so one query counts once.
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) {
        if (item.contains("Operation: Prepare")) prepared << item;
    };
    struct Case {
        const char* list;
        std::function<void()> fetch;
        // The number of statements expected when the lists fetched by the cases before are already
        // there.
        int statements;
    };
    // The order matters. The relations take two statements, one for them and one for the primary
    // keys, so the constraints after them need three: checks, unique keys and foreign keys. The
    // grantees come last and need none, because they are put together from lists that are already
    // read.
    const Case cases[] = {
        {"relations with their keys", [&] { schema->GetRelations(); }, 2},
        {"constraints", [&] { schema->GetConstraints(); }, 3},
        {"indices", [&] { schema->GetIndices(); }, 1},
        {"system indices", [&] { schema->GetSystemIndices(); }, 1},
        {"triggers", [&] { schema->GetTriggers(); }, 1},
        {"domains with character sets and collations", [&] { schema->GetDomains(); }, 3},
        {"procedures", [&] { schema->GetStoredProcedures(); }, 1},
        {"external functions", [&] { schema->GetExternalFunctions(); }, 1},
        {"exceptions", [&] { schema->GetExceptions(); }, 1},
        {"generators", [&] { schema->GetSequences(); }, 1},
        {"roles", [&] { schema->GetRoles(); }, 1},
        {"grantees", [&] { schema->GetGrantees(); }, 0},
    };
    for (const Case& c : cases) {
        // Emptied before each fetch, so a case counts its own statements and not those before it.
        prepared.clear();
        c.fetch();
        EXPECT_EQ(prepared.size(), c.statements) << c.list << "\n" << prepared.join("\n---\n").toStdString();
    }
    // Reading every table's columns afterwards is one statement per table, the lists none again
    prepared.clear();
    schema->GetTables();
    schema->GetConstraints();
    // A list once read is kept, so asking again sends nothing.
    EXPECT_EQ(prepared.size(), 0);
    // The lines sent are the query's lines
    prepared.clear();
    // Clear drops the lists, which forces the next call to send its statement again. Without it
    // there would be nothing to look at.
    schema->Clear();
    schema->GetSequences();
    ASSERT_EQ(prepared.size(), 1);
    EXPECT_TRUE(prepared[0].contains(IBSQueries::Sequences(schema->QueryContext()).join('\n')));
}

// ---------------------------------------------------------------------------------------------
// Users of the server as grantees and role members

using TFakeServer = klrfbtest::TFakeServerT<TIBSUser>;

TEST_F(IBCatalogueServer, ServerUsersBecomeGranteesAndRoleMembersAlsoWhenAddedLater) {
    IPtr<TFakeServer> server(new TFakeServer);
    server->AddUser("ALICE");
    // ALICE is added before the server is set and BJÖRN after it, so the test covers users taken
    // over at the start and users who arrive later.
    schema->SetServer(server.get());
    // Picks the grantees of one type from the mixed list, in list order. Entries that do not offer
    // the grantee interface are passed over.
    auto names = [](TInterfaceList* list, TGranteeType type) {
        QStringList out;
        for (int i = 0; i < list->Count(); ++i)
            if (auto* g = Supports<IKLR_Grantee>(list->Get(i)); g && g->GetGranteeType() == type) out << g->GetName();
        return out;
    };
    TInterfaceList* grantees = schema->GetGrantees();
    EXPECT_EQ(names(grantees, gtServerUser), QStringList{"ALICE"});
    // Triggers can hold grants too, so the fixture's three triggers are among the grantees, like
    // its three roles below.
    EXPECT_EQ(names(grantees, gtTrigger).size(), 3);
    EXPECT_EQ(names(grantees, gtProcedure), (QStringList{"P_FIVE", "P_NONE"}));
    EXPECT_EQ(names(grantees, gtView), QStringList{"V_ORDERS"});
    EXPECT_EQ(names(grantees, gtRole).size(), 3);
    TInterfaceList* members = schema->GetRoleMembers();
    ASSERT_EQ(members->Count(), 1);

    // Added in the registration: there at once, without a second read of the catalogue
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctInterBase));
    int sent = 0;
    // Counts every message of the monitor, not just prepared statements, so the 0 below means that
    // the database was not spoken to at all.
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString&) { ++sent; };
    server->AddUser(QString::fromUtf8("BJÖRN"));
    EXPECT_EQ(names(schema->GetGrantees(), gtServerUser), (QStringList{"ALICE", QString::fromUtf8("BJÖRN")}));
    EXPECT_EQ(schema->GetRoleMembers()->Count(), 2);
    EXPECT_EQ(sent, 0);
    // Removed there: gone here
    IKLR_BaseInterface* alice = server->users.Get(0);
    // Taken out of the list first and freed afterwards, so the list and those who listen to it do
    // not deal with an object that is already gone.
    server->users.DeleteItem(alice);
    FreeObject(alice->GetImplementor());
    EXPECT_EQ(names(schema->GetGrantees(), gtServerUser), QStringList{QString::fromUtf8("BJÖRN")});
    EXPECT_EQ(schema->GetRoleMembers()->Count(), 1);
    // The server is a local of this test and the schema a member of the fixture, which would live
    // longer. Ending the schema here keeps it from pointing to a server that no longer exists.
    schema.reset();
}

// ---------------------------------------------------------------------------------------------
// Single objects

TEST_F(IBCatalogueServer, NothingIsLoadedBeforeItsListWasFetchedAndALoadedTableKeepsItsKind) {
    Run("create global temporary table TMP_NEW (A integer) on commit delete rows");
    // No table list exists yet, so there is nowhere to put the object. The call must do nothing,
    // and above all not create a list with this one table that would then pass for complete.
    schema->LoadSchemaObject("TMP_NEW", otTable);
    EXPECT_FALSE(schema->GetTablesFetched());
    Run("create table T_NEW (A integer)");
    ASSERT_TRUE(Names(schema->GetTables()).contains("TMP_NEW"));  // came with the list
    // Shows that T_LATE is not yet known and, by fetching the list, sets the condition under which
    // a single load has an effect.
    ASSERT_FALSE(Names(schema->GetTables()).contains("T_LATE"));

    // A temporary table loaded alone stays temporary (its next DDL must not make it permanent)
    Run("create global temporary table T_LATE (A integer) on commit preserve rows");
    schema->LoadSchemaObject("T_LATE", otTable);
    auto* late = Item<TIBSTable>(schema->GetTables(), "T_LATE");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->GetTableType(), tabGlobalTemporary);
    EXPECT_EQ(late->GetTempOnCommitBehaviour(), tcbPreserveRows);
    EXPECT_TRUE(late->GetCreateSQL().contains("ON COMMIT PRESERVE ROWS")) << late->GetCreateSQL().toStdString();
    // The loaded table must enter the list of relations as well, not just that of tables.
    EXPECT_TRUE(Names(schema->GetRelations()).contains("T_LATE"));

    // A name the catalogue does not hold loads nothing and raises nothing
    const int before = schema->GetTables()->Count();
    schema->LoadSchemaObject("NO_SUCH_TABLE", otTable);
    // Compares the count, as an empty object added for the unknown name would raise it by one.
    EXPECT_EQ(schema->GetTables()->Count(), before);
}

TEST_F(IBCatalogueServer, EachKindLoadsOneObjectAsItsListBuildsIt) {
    // The lists first, then the objects made after them
    for (TKLR_ObjectType t : {otTable, otIndex, otTrigger, otException, otExternalFunction, otDomain, otSequence,
                              otStoredProcedure})
        schema->GetObjectList(t);
    Run("create view V_NEW as select ID from ORDERS");
    Run("create index IX_NEW on CUSTOMER (REGION, ID)");
    Run("create trigger TR_NEW for CUSTOMER active after update position 3 as begin end");
    Run("create exception E_NEW 'new one'");
    Run("declare external function F_NEW cstring(5), integer returns integer by value entry_point 'e' module_name 'm'");
    Run("create domain D_NEW smallint default 7");
    Run("create generator G_NEW");
    Run("create procedure P_NEW (A integer) returns (B integer) as begin B = A; suspend; end");
    Run("create table T_COL (A varchar(5) character set UTF8 default 'x')");
    // The column has a character set of its own, so Firebird makes a domain for it and chooses the
    // name. The test has to ask for that name.
    const QString implicit = Value("select rdb$field_source from rdb$relation_fields where rdb$relation_name = 'T_COL'");
    ASSERT_TRUE(implicit.startsWith("RDB$"));

    struct Case {
        TKLR_ObjectType type;
        QString name;
    };
    // The last case loads the domain made for the column. The list of domains leaves out such
    // domains, but a load by name must accept one.
    const Case cases[] = {{otView, "V_NEW"},  {otIndex, "IX_NEW"},        {otTrigger, "TR_NEW"},
                          {otException, "E_NEW"}, {otExternalFunction, "F_NEW"}, {otDomain, "D_NEW"},
                          {otSequence, "G_NEW"},  {otStoredProcedure, "P_NEW"}, {otDomain, implicit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TKLR_InterfaceList* list = schema->GetObjectList(c.type);
        // The list pointer is kept across the load, so the test also shows that the object joins
        // the existing list and does not cause a new one.
        const int before = list->Count();
        schema->LoadSchemaObject(c.name, c.type);
        EXPECT_EQ(list->Count(), before + 1);
        IKLR_BaseInterface* o = list->BySearchName(c.name, false);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(Supports<IKLR_SchemaObject>(o)->IsClean());
    }
    auto* index = Item<TIBSIndex>(schema->GetIndices(), "IX_NEW");
    EXPECT_EQ(index->GetColumnNames()->Lines(), (QStringList{"REGION", "ID"}));
    // The index must be known to its table too, or the table's window would lack it until
    // everything is read again. The same holds for the trigger in the next check.
    EXPECT_TRUE(Names(Item<TIBSTable>(schema->GetTables(), "CUSTOMER")->GetIndices()).contains("IX_NEW"));
    EXPECT_EQ(Names(Item<TIBSTable>(schema->GetTables(), "CUSTOMER")->GetTriggers()), QStringList{"TR_NEW"});
    EXPECT_EQ(Item<TIBSUDF>(schema->GetExternalFunctions(), "F_NEW")->GetInputArguments().size(), 2u);
    EXPECT_EQ(Item<TIBSDomain>(schema->GetDomains(), "D_NEW")->GetDefault(), "7");
    // The column's own default stays with the column; its implicit domain has the type
    auto* implicitDomain = Item<TIBSDomain>(schema->GetDomains(), implicit);
    // The type, the length in characters and the character set come from the domain, since the
    // catalogue stores them there and not with the column.
    EXPECT_EQ(implicitDomain->GetDatatype(), dtVarChar);
    EXPECT_EQ(implicitDomain->GetLength(), "5");
    EXPECT_EQ(implicitDomain->GetCharacterSet(), "UTF8");
    EXPECT_EQ(Item<TIBSProcedure>(schema->GetStoredProcedures(), "P_NEW")->GetParams()->Count(), 2);
}

TEST_F(IBCatalogueServer, OnlyUniqueAndForeignKeyConstraintsLoadSingly) {
    schema->GetConstraints();
    Run("alter table ITEM_KEY add constraint UQ_NEW unique (K3, K2)");
    Run("alter table ITEM_KEY add constraint CK_NEW check (K1 < 100)");
    Run("alter table CUSTOMER add constraint FK_NEW foreign key (NAME) references CUSTOMER (NAME)");
    // The base refuses the kind for LoadSchemaObject
    EXPECT_THROW(schema->LoadSchemaObject("UQ_NEW", otConstraint), Exception);
    // Taken after the refused call and before the hooks are used, so the comparisons below measure
    // the hooks alone.
    const int before = schema->GetConstraints()->Count();
    // Checks and primary keys are passed over without an error. PK_CUSTOMER is already in the
    // list, so a hook that loaded it would show up as a duplicate in the count.
    Schema()->DoLoadConstraint("CK_NEW", ctCheckConstraint);
    Schema()->DoLoadConstraint("PK_CUSTOMER", ctPrimaryKeyConstraint);
    EXPECT_EQ(schema->GetConstraints()->Count(), before);
    Schema()->DoLoadConstraint("UQ_NEW", ctUniqueConstraint);
    // A foreign key needs the constraint it refers to in the lists already. UQ_CUSTOMER_NAME came
    // with the fetch at the start.
    Schema()->DoLoadConstraint("FK_NEW", ctForeignKeyConstraint);
    EXPECT_EQ(schema->GetConstraints()->Count(), before + 2);
    EXPECT_EQ(Item<TIBSUniqueConstraint>(schema->GetUniqueConstraints(), "UQ_NEW")->GetColumnNames()->Lines(), (QStringList{"K3", "K2"}));
    auto* fk = Item<TIBSReferentialConstraint>(schema->GetForeignKeyConstraints(), "FK_NEW");
    ASSERT_NE(fk, nullptr);
    // The statement above names a table and a column; the server resolved them to this unique key,
    // and the schema must report that constraint.
    EXPECT_EQ(fk->GetRefConstraintName(), "UQ_CUSTOMER_NAME");
    EXPECT_EQ(fk->GetReferredColumnNames()->Lines(), QStringList{"NAME"});
    EXPECT_TRUE(Names(Item<TIBSTable>(schema->GetTables(), "CUSTOMER")->GetForeignKeyConstraints()).contains("FK_NEW"));
}

TEST_F(IBCatalogueServer, ReloadingKeepsTheSameObjectWithExactlyItsNewParts) {
    auto* five = Item<TIBSProcedure>(schema->GetStoredProcedures(), "P_FIVE");
    Run("alter procedure P_FIVE (N1 varchar(3), N2 bigint) returns (R integer) as begin R = 1; suspend; end");
    schema->ReloadSchemaObject(five);
    // The object must be the same one, not a new one of the same name, so that pointers held
    // elsewhere stay valid across a reload.
    EXPECT_EQ(Item<TIBSProcedure>(schema->GetStoredProcedures(), "P_FIVE"), five);
    auto names = [](TIBSProcedureParameterList* list) {
        QStringList out;
        for (int i = 0; i < list->Count(); ++i) out << list->Get(i)->GetName();
        return out;
    };
    // Two inputs and one output. If the reload added to the old parameters instead of replacing
    // them, there would be 5 + 3 = 8.
    EXPECT_EQ(five->GetParams()->Count(), 3);
    EXPECT_EQ(names(five->GetInputParams()), (QStringList{"N1", "N2"}));
    EXPECT_EQ(names(five->GetOutputParams()), QStringList{"R"});
    EXPECT_TRUE(five->GetProcedureSource()->Text().contains("R = 1"));
    EXPECT_TRUE(five->IsClean());

    auto* index = Item<TIBSIndex>(schema->GetIndices(), "IX_ORDERS_AMOUNT");
    Run("drop index IX_ORDERS_AMOUNT");
    Run("create descending index IX_ORDERS_AMOUNT on ORDERS (NOTE, AMOUNT)");
    // The index was dropped and created anew, with other columns and another direction. The reload
    // goes by name, so the existing object takes over the new definition.
    schema->ReloadSchemaObject(index);
    EXPECT_EQ(Item<TIBSIndex>(schema->GetIndices(), "IX_ORDERS_AMOUNT"), index);
    EXPECT_EQ(index->GetColumnNames()->Lines(), (QStringList{"NOTE", "AMOUNT"}));
    EXPECT_EQ(index->GetSortOrder(), soDescending);

    auto* unique = Item<TIBSUniqueConstraint>(schema->GetUniqueConstraints(), "UQ_CUSTOMER_NAME");
    schema->ReloadSchemaObject(unique);
    EXPECT_EQ(Item<TIBSUniqueConstraint>(schema->GetUniqueConstraints(), "UQ_CUSTOMER_NAME"), unique);
    // Nothing changed in the database here; a column list that was not emptied before the reload
    // would hold NAME twice.
    EXPECT_EQ(unique->GetColumnNames()->Lines(), QStringList{"NAME"});
}

// ---------------------------------------------------------------------------------------------
// Failures

TEST_F(IBCatalogueServer, AFetchWhoseAttachmentIsEndedRaisesTheServersErrorAndReadsAgainLater) {
    // Asked over the schema's own connection, because current_connection gives the number of the
    // attachment that runs the statement.
    const QString id = Value("select current_connection from rdb$database");
    // A second connection ends the first one from outside, so the schema meets the loss in the
    // middle of its work and not through a call of its own.
    auto other = klrfbtest::NewServerConnection(ctInterBase, file);
    other->Connect();
    {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(other.get(), true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(other.get()));
        st->SetTransaction(tr.get());
        // Deleting a row from mon$attachments is Firebird's way to end an attachment. The
        // statement and the transaction live in this block so that both are gone before the
        // connection is closed.
        st->GetSQL().SetText("delete from mon$attachments where mon$attachment_id = " + id);
        tr->StartTransaction();
        st->Execute();
        tr->Commit();
    }
    other->Disconnect();
    try {
        schema->GetTables();
        ADD_FAILURE() << "the fetch succeeded";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("Error while fetching metadata information for tables and/or views."));
        // The text after the schema's own sentence comes from the server or the client library and
        // can be worded in more than one way, so either word will do.
        EXPECT_TRUE(e.Message().contains("shutdown", Qt::CaseInsensitive) || e.Message().contains("connection", Qt::CaseInsensitive))
            << e.Message().toStdString();
    }
    // Neither the mark nor a list may be left behind: with either of them the schema would take
    // the failed fetch for a finished one and show no tables after the reconnect.
    EXPECT_FALSE(schema->GetTablesFetched());
    EXPECT_EQ(schema->List(TKLR_Schema::lkRelations), nullptr);
    EXPECT_EQ(schema->List(TKLR_Schema::lkSystemTables), nullptr);
    try {
        conn->Disconnect();
    } catch (const Exception&) {
    }
    conn->Connect();
    // The same schema reads the lists again on the new attachment
    EXPECT_EQ(Sorted(Names(schema->GetTables())), Sorted(klrfbtest::FixtureTables()));
    EXPECT_EQ(Names(schema->GetViews()), QStringList{"V_ORDERS"});
}

// ---------------------------------------------------------------------------------------------
// Dependencies

TEST_F(IBCatalogueServer, DependenciesOnTheFixtureFoldConstraintsAndFollowViewsAndDomains) {
    auto* customer = Item<TIBSTable>(schema->GetTables(), "CUSTOMER");
    const QStringList dependents = ibtest::DependencyLines(customer->GetDependencies());
    // The check appears in the catalogue's dependencies through its two triggers, and the foreign
    // key through two columns. Each must be folded into a single line.
    EXPECT_EQ(dependents.filter("CK_CUSTOMER_ID").size(), 1) << dependents.join(' ').toStdString();
    EXPECT_EQ(dependents.filter("FK_ORDERS_CUSTOMER").size(), 1) << dependents.join(' ').toStdString();
    EXPECT_TRUE(dependents.filter("V_ORDERS").size() == 1) << dependents.join(' ').toStdString();

    auto* orders = Item<TIBSTable>(schema->GetTables(), "ORDERS");
    const QStringList ofOrders = ibtest::DependencyLines(orders->GetDependencies());
    // The self-referencing key is one item holding both kinds of fields
    const QStringList self = ofOrders.filter("FK_ORDERS_PARENT");
    // The key makes ORDERS both the table that refers and the table referred to. It must not be
    // listed once for each role.
    ASSERT_EQ(self.size(), 1) << ofOrders.join(' ').toStdString();
    EXPECT_TRUE(self[0].contains("PARENT_ID") && self[0].contains("ID")) << self[0].toStdString();

    auto* view = Item<TIBSView>(schema->GetViews(), "V_ORDERS");
    const QStringList dependsOn = ibtest::DependencyLines(view->GetDependsOn());
    const QString joined = dependsOn.join(' ');
    // The colon ends a name in these lines, so the texts match whole names. The view reaches
    // D_DEFAULT through a column of ORDERS that uses the domain.
    EXPECT_TRUE(joined.contains("CUSTOMER:") && joined.contains("ORDERS:") && joined.contains("D_DEFAULT:"))
        << joined.toStdString();

    auto* domain = Item<TIBSDomain>(schema->GetDomains(), "D_DEFAULT");
    // A line is the name, the number of the object type and the field. The domain is used by
    // AMOUNT in the table and again by the same column seen through the view.
    EXPECT_EQ(ibtest::DependencyLines(domain->GetDependencies()),
              (QStringList{QStringLiteral("ORDERS:%1:AMOUNT").arg(int(otTable)), QStringLiteral("V_ORDERS:%1:AMOUNT").arg(int(otView))}));
}

// ---------------------------------------------------------------------------------------------
// A round trip through the DDL of the lists

using klrfbtest::ExtractAll;
using klrfbtest::RunScriptParts;

TEST_F(IBCatalogueServer, TheDDLOfEveryListRebuildsTheFixtureInASecondDatabase) {
    const QString first = ExtractAll(schema.get());
    ASSERT_FALSE(first.isEmpty());
    EXPECT_FALSE(first.contains("F_PSQL"));  // what the model cannot hold is not there

    // Drops the four characters of the ending and adds a new one, so "x.fdb" becomes "x_2.fdb"
    // beside the first database.
    const QString file2 = file.chopped(4) + "_2.fdb";
    // Clears away a file that an earlier run may have left, since creating a database fails when
    // its file exists.
    QFile::remove(file2);
    auto second = klrfbtest::NewServerConnection(ctInterBase, file2);
    klrfbtest::CreateDatabaseAndConnect(second.get(), file2);
    QString again;
    // An error in the script or the second extract is recorded and not passed on, so that the
    // second database is dropped in either case.
    try {
        RunScriptParts(second.get(), first);
        ibtypes::SchemaPtr schema2(new TIBSDatabase);
        schema2->SetConnection(second.get());
        again = ExtractAll(schema2.get());
        // The second schema ends before its connection loses the database. If an exception comes
        // first, leaving the block does the same.
        schema2.reset();
    } catch (const Exception& e) {
        ADD_FAILURE() << e.Message().toStdString();
    }
    second->DropDatabase();
    // Compares two extracts made by the same code. Anything the script loses or changes on its way
    // through the second database shows up as a difference in the text.
    EXPECT_EQ(again.toStdString(), first.toStdString());
}

// ---------------------------------------------------------------------------------------------
// Grant options and stored texts through an extraction round trip

// What Firebird's own extract (isql-fb -x) writes of a database, without the line naming its file
QStringList FirebirdsOwnExtract(const QString& file) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The user and the password go to isql-fb through its environment, so they are not on the
    // command line.
    env.insert(QStringLiteral("ISC_USER"), klrtest::Env("KLR_TEST_FB_USER"));
    env.insert(QStringLiteral("ISC_PASSWORD"), klrtest::Env("KLR_TEST_FB_PASSWORD"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-x"), QStringLiteral("-ch"), QStringLiteral("UTF8"), klrfbtest::ServerPrefix() + file});
    // Waits up to 60 seconds for the end of the program. The output is read afterwards, when it is
    // complete.
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The extract names the database it was made from, and the path differs between original and
    // copy. Lines with it would make two equal databases look different.
    lines.removeIf([&](const QString& l) { return l.contains(file); });
    return lines;
}

// Starts from an empty database without the catalogue fixture, so the extract holds just what the
// test's own script creates.
class IBExtractRoundTrip : public ibserver::ServerDatabase {};

// A copy made from the extracted script holds every grant with its option and every stored text
// (checks of tables and domains written in lower case and over several lines, computed columns
// over several lines and with trailing blanks, a view) exactly as the original: Firebird's own
// extract of both agrees line for line
TEST_F(IBExtractRoundTrip, GrantOptionsAndStoredTextsComeBackAsTheCatalogueHoldsThem) {
    RunScriptParts(conn.get(), QStringLiteral(
        "create domain D_QTY integer DEFAULT  1 check (value > 0\n   and value < 1000 );\n"
        "create table T_ORDERS (ID integer not null, QTY D_QTY, PRICE numeric(9,2) DEFAULT 0.5 ,\n"
        "  TOTAL computed by (QTY\n    * PRICE),\n"
        "  TWICE computed by (price+PRICE ),\n"
        "  NOTE varchar(20),\n"
        "  constraint PK_T_ORDERS primary key (ID),\n"
        "  constraint CK_QTY check (QTY > 0),\n"
        "  constraint CK_NOTE check(NOTE <> 'x'\n"
        "     or NOTE is null   ));\n"
        "create view V_ORDERS (ID, TOTAL) as\n"
        "select ID, TOTAL\n"
        "from T_ORDERS\n"
        "where QTY > 1   \n;\n"
        "create role R_CLERK;\n"
        "grant select, insert on T_ORDERS to user KLR_U1 with grant option;\n"
        "grant update on T_ORDERS to user KLR_U2;\n"
        "grant delete on T_ORDERS to user KLR_U1;\n"
        "grant select on V_ORDERS to role R_CLERK with grant option;\n"
        "grant R_CLERK to KLR_U3 with admin option;\n"
        "grant R_CLERK to KLR_U4;\n"));
    // The schema is made after the script has run, so its lists see all the objects and grants.
    schema.reset(new TIBSDatabase);
    schema->SetConnection(conn.get());
    // The three belong together: the script switches its terminator from ";" to "^^" and back, so
    // a body with semicolons inside stays one statement.
    cTerm = "^^";
    cSetTerm = "SET TERM ^^ ;";
    cResetTerm = "SET TERM ; ^^";
    TMetadataSelection selection;
    InitLists(selection);
    for (TKLR_ObjectType t : {otDomain, otTable, otView, otRole}) AddObjectsToExtract(schema->GetObjectList(t), selection);
    // The constraints are added on their own, as the tables' entries do not bring them into the
    // selection.
    AddObjectsToExtract(schema->GetConstraints(), selection);
    std::unique_ptr<KStringList> script = ExtractDDL(schema.get(), {meoScript, meoGrants}, selection, nullptr, true);
    // Frees what InitLists set up. This has to wait until ExtractDDL is done with the selection;
    // the script is an object of its own and stays.
    FreeLists(selection);
    const QString text = script->Text();

    const QString file2 = file.chopped(4) + "_copy.fdb";
    QFile::remove(file2);
    auto second = klrfbtest::NewServerConnection(ctInterBase, file2);
    klrfbtest::CreateDatabaseAndConnect(second.get(), file2);
    try {
        RunScriptParts(second.get(), text);
    } catch (const Exception& e) {
        ADD_FAILURE() << e.Message().toStdString() << "\n" << text.toStdString();
    }
    // Both connections are closed so that isql-fb reads two databases in the same state, with no
    // attachment of this test on either.
    second->Disconnect();
    conn->Disconnect();
    const QStringList original = FirebirdsOwnExtract(file), copy = FirebirdsOwnExtract(file2);
    conn->Connect();
    // The second database can only be dropped over a connection to it, and the first connection is
    // put back for the end of the fixture.
    second->Connect();
    second->DropDatabase();
    // Makes sure that the original really shows both kinds of option. Otherwise two extracts that
    // lack them would agree and the comparison below would prove little.
    EXPECT_TRUE(original.join('\n').contains("WITH GRANT OPTION")) << original.join('\n').toStdString();
    EXPECT_TRUE(original.join('\n').contains("WITH ADMIN OPTION")) << original.join('\n').toStdString();
    EXPECT_EQ(copy.join('\n').toStdString(), original.join('\n').toStdString()) << text.toStdString();
}

}  // namespace
