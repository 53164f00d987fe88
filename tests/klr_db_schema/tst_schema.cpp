// The generic schema over the fake module: fetching, kept listeners, loading, refreshing,
// clearing, and the bookkeeping of adding, changing, renaming and removing objects.
#include <gtest/gtest.h>

#include "FakeModule.h"

using namespace fake;

namespace {

// Records events as "<type>:<item name>" (the item's name, or "-")
class TLog : public TNonCountedObject, public virtual IKLR_ListListener {
public:
    // Builds one line of text for the event, so a test can compare a whole run of events with a
    // string list. Custom data becomes a third part only when there is some: a rename of CUSTOMERS
    // gives "6:CLIENTS:CUSTOMERS", while an event without an item gives "4:-".
    void ListEvent(IKLR_ListEvent* e) override {
        const QString item = e->GetItem() ? e->GetItem()->GetName() : QStringLiteral("-");
        QString entry = QStringLiteral("%1:%2").arg(int(e->GetEventType())).arg(item);
        if (!e->GetCustomData().isEmpty()) entry += QLatin1Char(':') + e->GetCustomData();
        Events << entry;
        Senders.push_back(e->GetSender());
    }
    QStringList Events;
    // Grows in step with Events, so Senders[i] sent Events[i]. A test that clears Events alone
    // breaks that pairing and has to use Senders.back().
    std::vector<TKLR_InterfaceList*> Senders;
};

// Each test gets its own schema over a small catalog held in memory. Nothing is fetched during
// set-up, so a test can still change the catalog, choose a failing step or register listeners
// before the first getter runs.
struct SchemaFixture : ::testing::Test {
    // Listeners outlive the schema, which tells them of its lists' end
    TLog l, tables, roles;
    TFakeSchema* schema = new TFakeSchema;
    // Members are initialised in the order they are declared, so this is read after the schema is
    // made, yet it is compared after the schema is freed. The two can match only while the schema
    // itself is not part of the count.
    const int aliveBefore = Alive();

    SchemaFixture() {
        TCatalog& c = schema->Catalog;
        c.tables = {{QStringLiteral("CUSTOMERS"), false, {QStringLiteral("ID"), QStringLiteral("NAME")}},
                    {QStringLiteral("ORDERS"), false, {QStringLiteral("ID"), QStringLiteral("CUSTOMER_ID")}},
                    {QStringLiteral("RDB$PAGES"), true, {}}};
        c.views = {QStringLiteral("BIG_ORDERS")};
        // IX_ID exists on both tables on purpose: a lookup by name alone cannot tell the two
        // apart, and the tests for changing an index and for removing a table depend on that.
        c.indices = {{QStringLiteral("IX_NAME"), QStringLiteral("CUSTOMERS")}, {QStringLiteral("IX_ID"), QStringLiteral("CUSTOMERS")},
                     {QStringLiteral("IX_ID"), QStringLiteral("ORDERS")}};
        // The fourth value is the referenced table and is set just for the foreign key.
        // FK_CUSTOMER belongs to ORDERS but points at CUSTOMERS, so renaming or removing CUSTOMERS
        // must treat it differently from CK_NAME and UQ_NAME.
        c.constraints = {{QStringLiteral("PK_CUSTOMERS"), QStringLiteral("CUSTOMERS"), ctPrimaryKeyConstraint, {}},
                         {QStringLiteral("PK_ORDERS"), QStringLiteral("ORDERS"), ctPrimaryKeyConstraint, {}},
                         {QStringLiteral("CK_NAME"), QStringLiteral("CUSTOMERS"), ctCheckConstraint, {}},
                         {QStringLiteral("UQ_NAME"), QStringLiteral("CUSTOMERS"), ctUniqueConstraint, {}},
                         {QStringLiteral("FK_CUSTOMER"), QStringLiteral("ORDERS"), ctForeignKeyConstraint, QStringLiteral("CUSTOMERS")}};
        // TR_BIG sits on a view, so removing a view has a trigger to take along.
        c.triggers = {{QStringLiteral("TR_CUST_BI"), QStringLiteral("CUSTOMERS"), QStringLiteral("new.id = gen_id(g, 1)")},
                      {QStringLiteral("TR_BIG"), QStringLiteral("BIG_ORDERS"), QStringLiteral("select 1")}};
        c.procedures = {{QStringLiteral("GET_CUSTOMER"), QStringLiteral("select name from customers")},
                        {QStringLiteral("ADD_ORDER"), QStringLiteral("insert into orders")}};
        c.roles = {QStringLiteral("CLERK")};
    }
    // The count is checked after the schema has gone. Objects a test owns through a unique_ptr are
    // already freed by then, because the locals of the test body end before the fixture does.
    ~SchemaFixture() override {
        FreeObject(schema);
        EXPECT_EQ(Alive(), aliveBefore) << "every object freed exactly once";
    }
    // Keeps the order of the list, so a comparison also checks sorting. A null list and an empty
    // one both give an empty string; tests that must tell them apart look at List() instead.
    static QString Names(TKLR_InterfaceList* l) {
        QStringList n;
        for (int i = 0; l && i < l->Count(); ++i) n << l->Get(i)->GetName();
        return n.join(QLatin1Char(','));
    }
    // Goes through GetTables(), so the first call in a test fetches the tables as a side effect.
    // The result is null when no table has that name.
    TFakeTable* Table(const char* name) {
        return dynamic_cast<TFakeTable*>(schema->GetTables()->BySearchName(QLatin1String(name), false));
    }
};

}  // namespace

// One relations fetch fills four lists: relations, tables, views and system tables. The primary
// keys are fetched along with it, which is why both fill counters stand at 1 after the first
// getter.
TEST_F(SchemaFixture, FirstTablesFetchBringsViewsSystemTablesAndPrimaryKeys) {
    EXPECT_EQ(Names(schema->GetTables()), QStringLiteral("CUSTOMERS,ORDERS"));
    EXPECT_EQ(schema->Fills[QStringLiteral("relations")], 1);
    EXPECT_EQ(schema->Fills[QStringLiteral("primarykeys")], 1);
    EXPECT_EQ(Names(schema->List(TKLR_Schema::lkViews)), QStringLiteral("BIG_ORDERS"));
    EXPECT_EQ(Names(schema->List(TKLR_Schema::lkSystemTables)), QStringLiteral("RDB$PAGES"));
    // The catalog gives the tables before the view, so BIG_ORDERS in front proves that the
    // relations were sorted rather than left in the order they were read.
    EXPECT_EQ(Names(schema->GetRelations()), QStringLiteral("BIG_ORDERS,CUSTOMERS,ORDERS,RDB$PAGES")) << "sorted";
    EXPECT_EQ(Names(schema->GetPrimaryKeyConstraints()), QStringLiteral("PK_CUSTOMERS,PK_ORDERS"));
    schema->GetViews();
    schema->GetSystemTables();
    EXPECT_EQ(schema->Fills[QStringLiteral("relations")], 1) << "later getters fetch nothing";
    EXPECT_FALSE(schema->GetSchemaIsFetching());
    EXPECT_EQ(schema->GetObjectList(otTable), schema->GetTables());
    EXPECT_EQ(schema->GetObjectList(otRelation), schema->GetRelations());
    try {
        // Columns have no list of their own in the schema, so asking for one is an assertion
        // failure and not a null result.
        schema->GetObjectList(otColumn);
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("TKLR_Schema.GetObjectList: result = nil, aType = 20")));
    }
}

// Listeners of the tables list are kept across Clear() and attached to the next tables list, while
// those of the roles list go with their list. Code that listens to roles must register again after
// a Clear().
TEST_F(SchemaFixture, TablesListenerSurvivesClearRolesListenerDoesNot) {
    schema->GetTables()->RegisterListener(&tables);
    schema->GetRoles()->RegisterListener(&roles);
    schema->Clear();
    EXPECT_EQ(schema->List(TKLR_Schema::lkTables), nullptr);
    // Both logs are emptied together, so that Senders.front() below belongs to the first event of
    // the new list and not to something sent during Clear().
    tables.Events.clear();
    tables.Senders.clear();
    roles.Events.clear();
    TKLR_InterfaceList* fresh = schema->GetTables();
    // The kept listener is attached before the fill starts: it hears the creation of the list
    // first and then one addition for each user table. RDB$PAGES goes to another list and is not
    // heard here.
    EXPECT_EQ(tables.Events, (QStringList{QStringLiteral("4:-"), QStringLiteral("0:CUSTOMERS"), QStringLiteral("0:ORDERS")}))
        << "leAfterCreate, then the additions of the fill";
    EXPECT_EQ(tables.Senders.front(), fresh);
    schema->GetRoles();
    EXPECT_TRUE(roles.Events.isEmpty());
    EXPECT_EQ(schema->GetRoles()->ListenerCount(), 1) << "only the schema";
    schema->GetTables()->UnRegisterListener(&tables);
}

// The same listener is registered in two places, at the schema and directly at the tables list. A
// single call to UnregisterListListener must remove it from the store of kept listeners as well,
// or the next fetch would attach it again.
TEST_F(SchemaFixture, UnregisterListListenerAlsoLeavesTheKeptStores) {
    schema->RegisterListListener(&l);
    schema->GetTables()->RegisterListener(&l);
    schema->Clear();  // l is now in the tables store
    schema->UnregisterListListener(&l);
    schema->GetTables();
    schema->Clear();
    // Emptied just before the last fetch, so that the check covers that fetch alone and not what
    // came during the earlier rounds.
    l.Events.clear();
    schema->GetTables();
    EXPECT_TRUE(l.Events.isEmpty()) << "not re-attached after it left";
}

// A fetch that fails halfway must leave the schema as if it had never started: lists null, flag
// down, objects freed. A half-filled list left in place would look fetched, and later getters
// would return it without trying again.
TEST_F(SchemaFixture, FailedRelationsFetchLeavesNothingBehind) {
    schema->FailIn = QStringLiteral("relations");
    try {
        schema->GetTables();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error while fetching metadata information for tables and/or views. \n\rError: \n\rcatalog read failed"));
    }
    // The flag has to drop on the error path too, otherwise the schema would claim to be fetching
    // from then on.
    EXPECT_FALSE(schema->GetSchemaIsFetching());
    for (auto k : {TKLR_Schema::lkRelations, TKLR_Schema::lkTables, TKLR_Schema::lkViews, TKLR_Schema::lkSystemTables})
        EXPECT_EQ(schema->List(k), nullptr);
    EXPECT_EQ(Alive(), aliveBefore) << "tables, views and system tables freed once each";
    schema->FailIn.clear();
    EXPECT_EQ(Names(schema->GetTables()), QStringLiteral("CUSTOMERS,ORDERS")) << "the next call fetches again";

    // A failing primary-key fetch fails the relations too
    schema->Clear();
    // The primary keys are read after the fetch of the relations has begun, so a failure there has
    // to undo lists that belong to a step which itself went well.
    schema->FailIn = QStringLiteral("primarykeys");
    EXPECT_THROW(schema->GetTables(), Exception);
    EXPECT_EQ(schema->List(TKLR_Schema::lkPrimaryKeyConstraints), nullptr);
    EXPECT_EQ(schema->List(TKLR_Schema::lkRelations), nullptr);
    EXPECT_EQ(Alive(), aliveBefore);
    schema->FailIn.clear();
}

// A constraint, index or trigger is held by a list of the schema and by a list of its table. When
// a fill fails, the schema destroys its own list, so the table's list must be emptied too or it
// would keep pointers to freed objects. The tables themselves stay fetched throughout.
TEST_F(SchemaFixture, FailedFillsDestroyTheirListsAndEmptyTheTablesLists) {
    schema->GetTables();
    schema->FailIn = QStringLiteral("constraints");
    EXPECT_THROW(schema->GetConstraints(), Exception);
    EXPECT_EQ(schema->List(TKLR_Schema::lkCheckConstraints), nullptr);
    EXPECT_EQ(Table("CUSTOMERS")->GetCheckConstraints()->Count(), 0);
    schema->FailIn = QStringLiteral("indices");
    EXPECT_THROW(schema->GetIndices(), Exception);
    EXPECT_EQ(Table("CUSTOMERS")->GetIndices()->Count(), 0);
    schema->FailIn = QStringLiteral("triggers");
    EXPECT_THROW(schema->GetTriggers(), Exception);
    EXPECT_EQ(Table("CUSTOMERS")->GetTriggers()->Count(), 0);
    schema->FailIn = QStringLiteral("procedures");
    EXPECT_THROW(schema->GetStoredProcedures(), Exception);
    EXPECT_EQ(schema->List(TKLR_Schema::lkStoredProcedures), nullptr);
    schema->FailIn.clear();
    EXPECT_EQ(Names(schema->GetCheckConstraints()), QStringLiteral("CK_NAME"));
    schema->GetIndices();
    // CUSTOMERS has IX_NAME and IX_ID, hence 2. A higher number would mean that entries of the
    // failed fill were still there when the second one ran.
    EXPECT_EQ(Table("CUSTOMERS")->GetIndices()->Count(), 2) << "fetched again";
}

TEST_F(SchemaFixture, LoadingOneObjectAndTheBeforeLoadVeto) {
    QStringList asked;
    bool allow = true;
    // The callback answers through its last parameter and reads allow by reference, so the test
    // can switch the veto on and off later without setting a new callback.
    schema->SetBeforeLoadObject([&](IKLR_Schema* s, TKLR_ObjectType t, const QString& name, bool& load) {
        EXPECT_EQ(s, static_cast<IKLR_Schema*>(schema));
        asked << QStringLiteral("%1:%2").arg(int(t)).arg(name);
        load = allow;
    });
    // With no tables list there is nothing to add to. The call returns before the callback is
    // asked, and the table will arrive with the first full fetch.
    schema->LoadSchemaObject(QStringLiteral("NEW_T"), otTable);
    EXPECT_TRUE(asked.isEmpty()) << "tables not fetched: nothing asked, nothing loaded";
    EXPECT_EQ(schema->Fills[QStringLiteral("loadtable")], 0);

    schema->GetTables();
    schema->Catalog.tables.push_back({QStringLiteral("NEW_T"), false, {}});  // created on the server
    allow = false;
    schema->LoadSchemaObject(QStringLiteral("NEW_T"), otTable);
    EXPECT_EQ(asked, QStringList{QStringLiteral("2:NEW_T")});
    EXPECT_EQ(schema->Fills[QStringLiteral("loadtable")], 0) << "vetoed";
    allow = true;
    schema->LoadSchemaObject(QStringLiteral("NEW_T"), otTable);
    // A loaded object goes to the end of the list. The tables are not sorted again, so NEW_T
    // follows ORDERS.
    EXPECT_EQ(Names(schema->GetTables()), QStringLiteral("CUSTOMERS,ORDERS,NEW_T"));
    EXPECT_NE(schema->GetRelations()->BySearchName(QStringLiteral("NEW_T"), false), nullptr) << "the relations follow";
    try {
        schema->LoadSchemaObject(QStringLiteral("X"), otColumn);
        FAIL();
    } catch (const EKLR& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unhandeld object type in TKLR_Schema.LoadSchemaObject (1)"));
    }
}

// A refresh compares names, so a rename on the server shows up as one object gone and another one
// new. GET_CUSTOMER is removed, FETCH_CUSTOMER is loaded, and ADD_ORDER, found on both sides,
// keeps its place in front.
TEST_F(SchemaFixture, RefreshAfterARenameOnTheServer) {
    schema->RegisterListListener(&l);
    schema->GetStoredProcedures();
    schema->Catalog.procedures[0].name = QStringLiteral("FETCH_CUSTOMER");
    schema->Catalog.procedures.push_back({QStringLiteral("VETOED"), QString()});
    QStringList asked;
    schema->SetBeforeLoadObject([&](IKLR_Schema*, TKLR_ObjectType, const QString& name, bool& load) {
        // The names arrive in reverse alphabetical order, although the catalog holds
        // FETCH_CUSTOMER, ADD_ORDER, VETOED. ADD_ORDER is asked about even though it is already
        // listed and is not loaded again.
        asked << name;
        load = name != QLatin1String("VETOED");
    });
    l.Events.clear();
    schema->RefreshObjectList(otStoredProcedure);
    EXPECT_EQ(Names(schema->GetStoredProcedures()), QStringLiteral("ADD_ORDER,FETCH_CUSTOMER"));
    EXPECT_TRUE(l.Events.contains(QStringLiteral("1:GET_CUSTOMER")));
    EXPECT_TRUE(l.Events.contains(QStringLiteral("0:FETCH_CUSTOMER")));
    EXPECT_EQ(schema->Fills[QStringLiteral("loadprocedure")], 1) << "present objects are left alone";
    // Every name is asked once by the refresh, a loaded one once more by LoadSchemaObject
    EXPECT_EQ(asked, (QStringList{QStringLiteral("VETOED"), QStringLiteral("FETCH_CUSTOMER"), QStringLiteral("FETCH_CUSTOMER"),
                                  QStringLiteral("ADD_ORDER")}));
    schema->UnregisterListListener(&l);
}

TEST_F(SchemaFixture, AFollowedDefinitionReadsAgainTheListItTouchedOnlyWhereItWasRead) {
    schema->GetStoredProcedures();
    // FetchedList() looks without fetching. GetTables() would read the list and so spoil the state
    // this test is about, which is why the checks on tables below use FetchedList() as well.
    ASSERT_EQ(schema->FetchedList(otTable), nullptr);
    // Made on the server by a statement elsewhere
    schema->Catalog.procedures.push_back({QStringLiteral("NEW_P"), QString()});
    schema->Catalog.tables.push_back({QStringLiteral("NEW_T"), false, {}});
    schema->FollowDefinition(otStoredProcedure, QStringLiteral("NEW_P"), false);
    EXPECT_NE(schema->GetStoredProcedures()->BySearchName(QStringLiteral("NEW_P"), false), nullptr);
    // A list not read yet stays so: it is read whole on first use
    schema->FollowDefinition(otTable, QStringLiteral("NEW_T"), false);
    EXPECT_EQ(schema->FetchedList(otTable), nullptr);
    EXPECT_EQ(schema->FetchedList(otIndex), nullptr);
    // A definition of a kind not known reads every list read so far
    schema->Catalog.procedures[0].name = QStringLiteral("RENAMED_P");
    // With an unknown kind and no name the schema cannot tell what changed, so it refreshes what
    // it has already read. The procedure renamed above is picked up, while the unread tables list
    // still stays null.
    schema->FollowDefinition(otUnknown, QString(), false);
    EXPECT_NE(schema->GetStoredProcedures()->BySearchName(QStringLiteral("RENAMED_P"), false), nullptr);
    EXPECT_EQ(schema->GetStoredProcedures()->BySearchName(QStringLiteral("GET_CUSTOMER"), false), nullptr);
    EXPECT_EQ(schema->FetchedList(otTable), nullptr);
}

TEST_F(SchemaFixture, ConstraintsLandInTheirListsAndTables) {
    // The fetched constraints are sorted by name and contain no primary keys, since those come
    // with the tables. AddSchemaObject below differs: it puts a new key in both lists.
    EXPECT_EQ(Names(schema->GetConstraints()), QStringLiteral("CK_NAME,FK_CUSTOMER,UQ_NAME"));
    EXPECT_EQ(Names(schema->GetUniqueConstraints()), QStringLiteral("UQ_NAME"));
    // A new primary key goes to the primary-key and constraints lists and to its table
    TFakeTable* orders = Table("ORDERS");
    auto* pk = schema->MakeConstraint({QStringLiteral("PK_ORDERS2"), QStringLiteral("ORDERS"), ctPrimaryKeyConstraint, {}});
    // Remembered so that the check below can ask for an increase instead of an exact number of
    // calls.
    const int calls = orders->AddConstraintCalls;
    schema->AddSchemaObject(pk);
    EXPECT_NE(schema->GetPrimaryKeyConstraints()->BySearchName(QStringLiteral("PK_ORDERS2"), false), nullptr);
    EXPECT_NE(schema->GetConstraints()->BySearchName(QStringLiteral("PK_ORDERS2"), false), nullptr);
    EXPECT_EQ(schema->GetUniqueConstraints()->BySearchName(QStringLiteral("PK_ORDERS2"), false), nullptr);
    EXPECT_GT(orders->AddConstraintCalls, calls);
    EXPECT_EQ(orders->GetPrimaryKey(), static_cast<IKLR_PrimaryKeyConstraint*>(static_cast<TFakePrimaryKey*>(pk)));
    // The table freed its old key: the schema heard it go and took it out of both lists
    EXPECT_EQ(schema->GetPrimaryKeyConstraints()->BySearchName(QStringLiteral("PK_ORDERS"), false), nullptr);
    EXPECT_EQ(schema->GetConstraints()->BySearchName(QStringLiteral("PK_ORDERS"), false), nullptr);
    schema->AddSchemaObject(pk);  // handed over twice: one entry
    // Counts by hand because a search by name stops being useful here: it would find the key
    // whether it is listed once or twice.
    int n = 0;
    for (int i = 0; i < schema->GetConstraints()->Count(); ++i)
        if (schema->GetConstraints()->Get(i)->GetName() == QLatin1String("PK_ORDERS2")) ++n;
    EXPECT_EQ(n, 1);
}

// The views list accepts the same object twice, the relations list does not, hence 2 and 1. As the
// views list frees its entries, a duplicate left in it would free the view twice at the end.
TEST_F(SchemaFixture, AViewAddedTwice) {
    schema->GetTables();
    auto* view = new TFakeView;
    view->SetName(QStringLiteral("V2"));
    view->SetSchema(schema);
    view->Loaded();
    schema->AddSchemaObject(view);
    schema->AddSchemaObject(view);
    int inViews = 0, inRelations = 0;
    for (int i = 0; i < schema->GetViews()->Count(); ++i) inViews += schema->GetViews()->GetObject(i) == view;
    for (int i = 0; i < schema->GetRelations()->Count(); ++i) inRelations += schema->GetRelations()->GetObject(i) == view;
    EXPECT_EQ(inViews, 2);
    EXPECT_EQ(inRelations, 1);
    // Take the extra entry out again so the view is freed once
    schema->GetViews()->Delete(schema->GetViews()->Count() - 1);
    try {
        auto* col = new TFakeColumn;
        // The schema refuses a column and does not take it over, so the test has to free it
        // itself.
        std::unique_ptr<TObject> own(col);
        schema->AddSchemaObject(col);
        FAIL();
    } catch (const EKLR& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("AddSchemaObject not implemented for this object type."));
    }
}

TEST_F(SchemaFixture, ChangedIndexUpdatesOnlyTheIndexOfItsTable) {
    TKLR_InterfaceList* indices = schema->GetIndices();
    schema->RegisterListListener(&l);
    TFakeTable* orders = Table("ORDERS");
    IKLR_BaseInterface* ordersIndex = orders->GetIndices()->Get(0);
    // The edit is made on a copy and handed to the schema, which finds the listed original and
    // carries the values over. The copy stays with the caller, so it is held in a unique_ptr.
    IKLR_BaseInterface* copy = ordersIndex->Copy();
    std::unique_ptr<TObject> own(copy->GetImplementor());
    Supports<IKLR_Index>(copy)->SetActive(false);
    schema->ModifySchemaObject(Supports<IKLR_SchemaObject>(copy));
    EXPECT_FALSE(Supports<IKLR_Index>(ordersIndex)->GetActive());
    // The other IX_ID must remain active. This would fail if the schema matched the copy by name
    // alone and reached the index of CUSTOMERS.
    EXPECT_TRUE(Supports<IKLR_Index>(Table("CUSTOMERS")->GetIndices()->ByName(QStringLiteral("IX_ID"), QString(), false))->GetActive());
    EXPECT_TRUE(ordersIndex->IsClean());
    EXPECT_EQ(l.Events, QStringList{QStringLiteral("2:IX_ID")});
    (void)indices;

    // A copy of nothing listed
    auto* stray = schema->MakeIndex({QStringLiteral("IX_NONE"), QStringLiteral("ORDERS")});
    std::unique_ptr<TObject> ownStray(stray);
    try {
        schema->ModifySchemaObject(stray);
        FAIL();
    } catch (const EKLR& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Item IX_NONE not found in list"));
    }
    schema->UnregisterListListener(&l);
}

TEST_F(SchemaFixture, ChangedTableCopyEndsCleanWithItsColumns) {
    TFakeTable* customers = Table("CUSTOMERS");
    IKLR_BaseInterface* copy = customers->Copy();
    std::unique_ptr<TObject> own(copy->GetImplementor());
    // The fake table copies no columns: give the copy one to check the clean-up
    auto* col = new TFakeColumn;
    // Gives the column something to clean up, a special flag and the state of a new object, so
    // that the checks after the change cannot pass by default.
    col->Specials = {fsAutoInc};
    col->New();
    Supports<IKLR_Table>(copy)->AddColumn(col);
    copy->Changed();
    schema->ModifySchemaObject(Supports<IKLR_SchemaObject>(copy));
    EXPECT_TRUE(col->Specials.IsEmpty());
    EXPECT_TRUE(col->IsClean());
    EXPECT_TRUE(copy->IsClean());
}

TEST_F(SchemaFixture, RenamingATableCascades) {
    // Everything that depends on the table is fetched before the rename, so that the cascade has
    // objects to update. The listener is registered afterwards.
    schema->GetConstraints();
    schema->GetIndices();
    schema->GetTriggers();
    schema->RegisterListListener(&l);
    TFakeTable* customers = Table("CUSTOMERS");
    // The object still carries its old name at this point. The call sets the new one itself,
    // passes it on to the dependent objects and reports the old name as custom data.
    schema->RenamedSchemaObject(customers, QStringLiteral("CLIENTS"));
    EXPECT_EQ(customers->GetName(), QStringLiteral("CLIENTS"));
    EXPECT_TRUE(customers->IsClean());
    auto constraint = [&](const char* n) {
        return Supports<IKLR_Constraint>(schema->GetConstraints()->BySearchName(QLatin1String(n), false));
    };
    EXPECT_EQ(constraint("CK_NAME")->GetRelationName(), QStringLiteral("CLIENTS"));
    // This constraint belongs to ORDERS, so its own relation name stays and just the referenced
    // name becomes CLIENTS.
    EXPECT_EQ(constraint("FK_CUSTOMER")->GetRelationName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(Supports<IKLR_ForeignKeyConstraint>(constraint("FK_CUSTOMER"))->GetRefRelationName(), QStringLiteral("CLIENTS"));
    EXPECT_EQ(Supports<IKLR_Constraint>(customers->GetPrimaryKey())->GetRelationName(), QStringLiteral("CLIENTS"));
    for (int i = 0; i < customers->GetIndices()->Count(); ++i)
        EXPECT_EQ(Supports<IKLR_Index>(customers->GetIndices()->Get(i))->GetRelationName(), QStringLiteral("CLIENTS"));
    EXPECT_EQ(Supports<IKLR_Trigger>(customers->GetTriggers()->Get(0))->GetRelationName(), QStringLiteral("CLIENTS"));
    // One event for the whole cascade: the dependent objects take the new name without being
    // announced.
    EXPECT_EQ(l.Events, QStringList{QStringLiteral("6:CLIENTS:CUSTOMERS")}) << "leItemRenamed with the old display name";
    schema->UnregisterListListener(&l);
}

TEST_F(SchemaFixture, RemovingATableCascadesAndFreesEachObjectOnce) {
    schema->GetConstraints();
    schema->GetIndices();
    schema->GetTriggers();
    schema->GetGrantables();
    schema->RegisterListListener(&l);
    TFakeTable* customers = Table("CUSTOMERS");
    // Takes the table out of the lists but does not free it. That is why the pointer can still be
    // used below and is handed to DestroyObject at the end.
    schema->DeleteItemByName(customers);
    // The key leaves its list first, then the table; what depends on the table follows it
    ASSERT_GE(l.Events.size(), 2);
    EXPECT_EQ(l.Events[0], QStringLiteral("1:PK_CUSTOMERS"));
    EXPECT_EQ(l.Events[1], QStringLiteral("1:CUSTOMERS"));
    EXPECT_EQ(l.Senders[1], schema->GetTables());
    // indexOf gives -1 for an event that never came, so "greater than 1" checks both that it was
    // sent and that it followed the table.
    for (const char* dependent : {"1:CK_NAME", "1:UQ_NAME", "1:IX_NAME", "1:TR_CUST_BI"})
        EXPECT_GT(l.Events.indexOf(QLatin1String(dependent)), 1) << dependent;
    // The foreign key stays because it belongs to ORDERS, even though the table it refers to has
    // gone.
    EXPECT_EQ(Names(schema->GetConstraints()), QStringLiteral("FK_CUSTOMER"));
    EXPECT_EQ(Names(schema->GetCheckConstraints()), QString());
    EXPECT_EQ(Names(schema->GetUniqueConstraints()), QString());
    EXPECT_EQ(Names(schema->GetPrimaryKeyConstraints()), QStringLiteral("PK_ORDERS"));
    EXPECT_EQ(Names(schema->GetIndices()), QStringLiteral("IX_ID")) << "the index of ORDERS stays";
    EXPECT_EQ(Names(schema->GetTriggers()), QStringLiteral("TR_BIG"));
    EXPECT_EQ(schema->GetRelations()->IIndexOf(customers), -1);
    EXPECT_EQ(schema->GetGrantables()->IIndexOf(customers), -1);

    // Still in the grantables? Asserted away: DestroyObject refuses objects that a list holds
    TFakeTable* orders = Table("ORDERS");
    EXPECT_THROW(schema->DestroyObject(orders), EAssertionFailed);
    // The table is in no list any more, so the schema accepts it and keeps it among the destroyed
    // objects until Clear() empties that store.
    schema->DestroyObject(customers);
    EXPECT_EQ(schema->DestroyedObjectCount(), 1);
    schema->Clear();
    EXPECT_EQ(schema->DestroyedObjectCount(), 0);
    schema->UnregisterListListener(&l);
}

TEST_F(SchemaFixture, RemovingAViewTakesItsTriggers) {
    schema->GetTriggers();
    // Fetched before the removal because the pointer is needed afterwards, first to search the
    // relations and then to hand the view over for destruction.
    IKLR_BaseInterface* view = schema->GetViews()->Get(0);
    schema->DeleteItemByName(view);
    EXPECT_EQ(Names(schema->GetTriggers()), QStringLiteral("TR_CUST_BI"));
    EXPECT_EQ(schema->GetRelations()->IIndexOf(view), -1);
    schema->DestroyObject(view);
}

TEST_F(SchemaFixture, ObjectByNameTriesFourPasses) {
    // Makes the search name differ from the plain name, "S.Mixed" against "Mixed", so that a hit
    // shows which of the two was compared.
    struct TOwned : TFakeProcedure {
        QString GetSearchName() override { return QStringLiteral("S.") + GetName(); }
    };
    schema->GetStoredProcedures();
    auto* p = new TOwned;
    p->SetName(QStringLiteral("Mixed"));
    p->Loaded();
    schema->AddSchemaObject(p);
    struct Row { const char* name; bool found; };
    // One row for each pass: exact search name, search name in any case, exact name, name in any
    // case. The last row matches in none of them.
    const Row rows[] = {{"S.Mixed", true}, {"s.mixed", true}, {"Mixed", true}, {"MIXED", true}, {"Other", false}};
    for (const Row& r : rows)
        EXPECT_EQ(schema->ObjectByName(otStoredProcedure, QLatin1String(r.name)) == static_cast<IKLR_BaseInterface*>(p), r.found)
            << r.name;
}

TEST_F(SchemaFixture, SearchSkipsUnsearchableTypesAndKeepsItsOwnHits) {
    // Tables are left out here but asked for in the search, which shows that the option wins over
    // the request.
    schema->Options().Searchable = {otStoredProcedure, otTrigger};
    TSearchResults* r = schema->Search(QStringLiteral("customer"), {}, {otStoredProcedure, otTable, otTrigger});
    QStringList hits;
    for (int i = 0; i < r->Count(); ++i) hits << r->Get(i)->Item->GetName() + QLatin1Char('/') + QString::number(r->Get(i)->ResultType);
    // One procedure gives two hits: type 0 for its name and type 1 for its text, "select name from
    // customers". The search ignores case, since "customer" finds GET_CUSTOMER.
    EXPECT_EQ(hits, (QStringList{QStringLiteral("GET_CUSTOMER/0"), QStringLiteral("GET_CUSTOMER/1")})) << "tables are not searchable here";
    EXPECT_EQ(r->ObjectCount(), 1);
    // The object's next search does not take the schema's hits away
    Supports<IKLR_Searchable>(schema->GetStoredProcedures()->BySearchName(QStringLiteral("GET_CUSTOMER"), false))
        ->Search(QStringLiteral("zzz"), {});
    EXPECT_EQ(r->Count(), 2);
    EXPECT_EQ(r->Get(1)->Text, QStringLiteral("select name from customers"));
    schema->Options().Searchable = {otConstraint};
    r = schema->Search(QStringLiteral("name"), {}, {otConstraint});
    EXPECT_EQ(r->Count(), 2) << "check and unique constraints";
}

TEST_F(SchemaFixture, ReloadHooksAnnounceTheObject) {
    schema->RegisterListListener(&l);
    TFakeTable* orders = Table("ORDERS");
    schema->ReloadSchemaObject(orders);
    // The exact match also shows that the fetch made by Table() announced no additions to a
    // listener registered at the schema.
    EXPECT_EQ(l.Events, QStringList{QStringLiteral("5:ORDERS")});
    l.Events.clear();
    schema->GetIndices();
    schema->ReloadSchemaObject(Supports<IKLR_SchemaObject>(orders->GetIndices()->Get(0)));
    EXPECT_EQ(l.Events, QStringList{QStringLiteral("5:IX_ID")});
    // Events was cleared but Senders was not, so the last entry is the one that belongs to this
    // event.
    EXPECT_EQ(l.Senders.back(), schema->GetIndices());
    l.Events.clear();
    // A constraint of a missing relation is a clear error; a table without it announces nothing found
    auto* stray = schema->MakeConstraint({QStringLiteral("CK_X"), QStringLiteral("NOWHERE"), ctCheckConstraint, {}});
    std::unique_ptr<TObject> own(stray);
    EXPECT_THROW(schema->ReloadSchemaObject(stray), EKLR);
    // ORDERS exists but holds no CK_X, so the reload ends with an event that has no item instead
    // of an exception.
    stray->SetRelationName(QStringLiteral("ORDERS"));
    schema->ReloadSchemaObject(stray);
    EXPECT_EQ(l.Events, QStringList{QStringLiteral("5:-")});
    schema->UnregisterListListener(&l);
}

TEST_F(SchemaFixture, DroppingFiresObjectDroppedOnly) {
    struct TDropLog : TNonCountedObject, IKLR_ObjectListener {
        QList<int> types;
        void ObjectEvent(IKLR_ObjectEvent* e) override { types << int(e->GetEventType()); }
    } log;
    IKLR_BaseInterface* p = schema->GetStoredProcedures()->Get(0);
    p->RegisterObjectListener(&log);
    schema->DropObjectBySearchName(p->GetName(), otStoredProcedure);
    EXPECT_EQ(log.types, QList<int>{2});
    EXPECT_THROW(schema->DropObject(nullptr), EAssertionFailed);
    // The log is a local and ends before the fixture frees the schema, so it must be unregistered
    // while the procedure still exists.
    p->UnregisterObjectListener(&log);
    EXPECT_EQ(schema->GetDropSQL(), QString());
    EXPECT_TRUE(schema->GetCanDrop());
}

TEST_F(SchemaFixture, SortListsAndNames) {
    schema->GetTables();
    // An added table goes to the end, and the order changes only when SortLists() is called.
    schema->AddSchemaObject(schema->MakeTable({QStringLiteral("AAA"), false, {}}));
    EXPECT_EQ(Names(schema->GetTables()), QStringLiteral("CUSTOMERS,ORDERS,AAA"));
    schema->SortLists();
    EXPECT_EQ(Names(schema->GetTables()), QStringLiteral("AAA,CUSTOMERS,ORDERS"));
    EXPECT_EQ(schema->ObjectTypeToString(otAlias, true), QStringLiteral("Aliasses"));
    EXPECT_EQ(ObjectTypeToString(otIndex, schema, true), QStringLiteral("Indices"));
    EXPECT_EQ(schema->GetObjectDelimitedName(QStringLiteral("a b"), false), QStringLiteral("a b"));
    // Display names follow the schema's multiple-schemas feature
    TFakeTable* t = Table("AAA");
    t->SetOwnerName(QStringLiteral("dbo"));
    EXPECT_EQ(t->GetDisplayName(), QStringLiteral("dbo.AAA"));
    // The option is read when the display name is asked for, so a change applies at once to a
    // table that is already loaded.
    schema->Options().MultipleSchemas = true;
    EXPECT_EQ(t->GetDisplayName(), QStringLiteral("AAA"));
}
