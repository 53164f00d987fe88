// The generic database: lazily fetched lists, kept listeners across Clear, the relay to its own
// listeners, refreshing and loading, adding, changing, removing and dropping objects, the string
// lists, the metadata cursor and transaction, and its counted lifetime.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "DatabaseTestObjects.h"
#include "KlrFakeConnectivity.h"
#include "uKLR_ConnectivityFactory.h"

using namespace dbtest;

namespace {

// Returns the message so that a test can compare it whole. The fixed text for a missing exception
// makes that comparison fail too, and exceptions of other types pass through to the test
// framework.
QString Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// db holds the counted reference and d is a typed view of the same database, valid while db is
// held. The session and schema are declared before db, so they outlive it. A test that registers a
// local listener must unregister it before returning, because the database is freed after the test
// body and announces the end of its lists.
struct DatabaseTest : ::testing::Test {
    DatabaseTest() : db(new TTestDatabase), d(static_cast<TTestDatabase*>(db.get())) {
        // Taken once the database exists and before any list is fetched. The database itself does
        // not count in Alive().
        alive = Alive();
        d->SetSession(&session);
        session.DefaultSchema = &schema;
    }
    ~DatabaseTest() override {
        // Released by hand because members are destroyed only after the destructor's body, which
        // would be too late for the check below.
        db = nullptr;
        EXPECT_EQ(Alive(), alive) << "every object is freed with the database";
    }
    TTestSession session;
    TQuotingSchema schema;
    TKLR_DatabasePtr db;
    TTestDatabase* d;
    int alive = 0;
};

// The getters with their kind, list and fill hook
struct ListCase {
    // Shown in the trace of a failing check, as the cases run in one loop.
    const char* name;
    TKLR_ObjectType type;
    TKLR_Database::TListKind kind;
    TKLR_InterfaceList* (TKLR_Database::*get)();
};
// Kind, list and getter in a row must belong together, since the loop sets the catalog by kind,
// peeks by list and fetches by getter.
const ListCase kLists[] = {
    {"data files", otDataFile, TKLR_Database::lkDataFiles, &TKLR_Database::GetDataFiles},
    {"log files", otLogFile, TKLR_Database::lkLogFiles, &TKLR_Database::GetLogFiles},
    {"shadow files", otShadowFile, TKLR_Database::lkShadowFiles, &TKLR_Database::GetShadows},
    {"directories", otDirectory, TKLR_Database::lkDirectories, &TKLR_Database::GetDirectories},
    {"assemblies", otDatabaseDotNetAssembly, TKLR_Database::lkDotNetAssemblies, &TKLR_Database::GetDotNetAssemblies},
    {"triggers", otDatabaseTrigger, TKLR_Database::lkTriggers, &TKLR_Database::GetTriggers},
    {"schemas", otDatabaseSchema, TKLR_Database::lkSchemas, &TKLR_Database::GetSchemas},
    {"possible owners", otUnknown, TKLR_Database::lkPossibleOwners, &TKLR_Database::GetPossibleOwners},
};

}  // namespace

TEST_F(DatabaseTest, ListsAreFetchedOnceSortedAndRelayed) {
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.name);
        d->Catalog.Names[c.type] = {QStringLiteral("zeta"), QStringLiteral("Alpha"), QStringLiteral("beta")};
        // List() only looks at what is there; the getter is what fetches.
        EXPECT_EQ(d->List(c.kind), nullptr) << "nothing before the first request";
        TKLR_InterfaceList* list = (d->*c.get)();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->ObjectType(), c.type);
        EXPECT_EQ(Names(list), QStringList({"Alpha", "beta", "zeta"})) << "sorted by name without case";
        EXPECT_EQ((d->*c.get)(), list);
        // Two getter calls have been made by now, so 1 shows that the second did not read the
        // catalog again.
        EXPECT_EQ(d->Fills[c.type], 1);
        if (c.type != otUnknown) EXPECT_EQ(db->GetObjectList(c.type), list);

        // The database hears its list and tells its own listeners
        TRecordingListener l;
        // Registered after the fetch, so the three objects of the fill are not among the recorded
        // events.
        db->RegisterListListener(&l);
        IKLR_DatabaseObject* added = d->CreateDatabaseObject(c.type);
        added->SetName(QStringLiteral("new"));
        // The list takes the object over; the fixture's count at the end would be one too high if
        // it were not freed with the list.
        list->Add(added);
        EXPECT_EQ(l.Events, QStringList({Ev(leItemAdded, QStringLiteral("new"))}));
        // A relayed event still names the list as its sender, not the database.
        EXPECT_EQ(l.Senders.back(), list);
        // The listener ends with this round of the loop while the database goes on to the next
        // case.
        db->UnregisterListListener(&l);
    }
}

TEST_F(DatabaseTest, GetObjectListRefusesOtherKinds) {
    // otUnknown is refused although the possible owners are listed under it; they are reached
    // through their own getter.
    for (TKLR_ObjectType t : {otUnknown, otTable, otTrigger, otSchema, otSchemaTrigger}) {
        EXPECT_EQ(Message([&] { db->GetObjectList(t); }),
                  QLatin1String("Unhandled object type in TKLR_Database.GetObjectList."))
            << int(t);
    }
}

TEST_F(DatabaseTest, FailingFillLeavesTheListUnfetched) {
    d->Catalog.Names[otDatabaseTrigger] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The hook adds "a" and raises on reaching "b", so the half-filled list holds one object that
    // must be freed with it.
    d->Catalog.FailFill = otDatabaseTrigger;
    TRecordingListener kept;
    const int before = Alive();
    EXPECT_EQ(Message([&] { db->GetTriggers(); }), QLatin1String("catalog read failed"));
    EXPECT_EQ(d->List(TKLR_Database::lkTriggers), nullptr);
    EXPECT_EQ(Alive(), before) << "the object read before the failure is freed";

    d->Catalog.FailFill.reset();
    TKLR_InterfaceList* list = db->GetTriggers();
    EXPECT_EQ(Names(list), QStringList({"a", "b", "c"})) << "the next request reads again";
    // One failed and one successful fill, since the hook counts before it reads.
    EXPECT_EQ(d->Fills[otDatabaseTrigger], 2);
}

TEST_F(DatabaseTest, RelayForwardsFiveEventsInRegistrationOrder) {
    // One item is enough: the events below are fired by hand and do not change the list.
    d->Catalog.Names[otDatabaseSchema] = {QStringLiteral("s1")};
    TKLR_InterfaceList* list = db->GetSchemas();
    IKLR_BaseInterface* s1 = list->Get(0);
    QStringList order;
    TRecordingListener first(QStringLiteral("1:"), &order), second(QStringLiteral("2:"), &order);
    db->RegisterListListener(&first);
    db->RegisterListListener(&second);
    // Had this second registration been taken, each event would show up twice with the tag "1:".
    db->RegisterListListener(&first);  // once only

    list->FireEvent(leItemModified, s1);
    list->FireEvent(leItemRenamed, s1, QStringLiteral("old name"));
    // This event and leBeforeItemReload are not relayed, so the six events fired here reach the
    // two listeners as four each, eight lines in all.
    list->FireEvent(leAfterCreate, nullptr);
    list->FireEvent(leBeforeItemReload, s1);
    // Fires the event without removing anything, so s1 is still listed and is used again below.
    list->FireEvent(leItemRemoved, s1);
    list->FireEvent(leBeforeDestroy, nullptr);
    EXPECT_EQ(order, QStringList({"1:" + Ev(leItemModified, "s1"), "2:" + Ev(leItemModified, "s1"),
                                  "1:" + Ev(leItemRenamed, "s1/old name"), "2:" + Ev(leItemRenamed, "s1/old name"),
                                  "1:" + Ev(leItemRemoved, "s1"), "2:" + Ev(leItemRemoved, "s1"),
                                  "1:" + Ev(leBeforeDestroy), "2:" + Ev(leBeforeDestroy)}));
    for (TKLR_InterfaceList* sender : first.Senders) EXPECT_EQ(sender, list);

    // A listener that unregisters another during a relay: the other hears nothing more
    first.OnEvent = [&](IKLR_ListEvent*) { db->UnregisterListListener(&second); };
    order.clear();
    // The first listener removes the second before its turn comes in the same relay, so the relay
    // must notice a registration that ends while it is running.
    list->FireEvent(leItemModified, s1);
    EXPECT_EQ(order, QStringList({"1:" + Ev(leItemModified, "s1")}));
    db->UnregisterListListener(&first);
}

TEST_F(DatabaseTest, ClearKeepsTheListenersOfEachList) {
    d->Catalog.Names[otDatabaseSchema] = {QStringLiteral("dbo"), QStringLiteral("sales")};
    d->Catalog.Names[otDataFile] = {QStringLiteral("main_fdb")};
    // Four roles: viaDatabase listens to the database and to the list, direct to the list alone,
    // unregistered to the list until it is taken out, and onFiles to another list.
    TRecordingListener viaDatabase, direct, unregistered, onFiles;
    db->RegisterListListener(&viaDatabase);
    TKLR_InterfaceList* schemas = db->GetSchemas();
    schemas->RegisterListener(&viaDatabase);
    schemas->RegisterListener(&direct);
    schemas->RegisterListener(&unregistered);
    db->GetDataFiles()->RegisterListener(&onFiles);
    db->GetAvailableSchemas();
    // Two schemas and one data file have been made by now, the three objects that Clear() has to
    // free.
    const int objects = Alive();

    db->Clear();
    EXPECT_EQ(d->List(TKLR_Database::lkSchemas), nullptr);
    EXPECT_EQ(d->List(TKLR_Database::lkDataFiles), nullptr);
    EXPECT_EQ(Alive(), objects - 3) << "the lists' objects are freed";
    EXPECT_TRUE(direct.Events.endsWith(Ev(leBeforeDestroy))) << "the list's own listeners hear its end";
    // viaDatabase is registered in both places, so a relay of either list's end during Clear()
    // would give it a higher count than direct.
    EXPECT_EQ(viaDatabase.Events.count(Ev(leBeforeDestroy)), direct.Events.count(Ev(leBeforeDestroy)))
        << "heard from the list, not relayed by the database";
    // viaDatabase, direct and unregistered. The database listened to this list as well but does
    // not keep itself.
    EXPECT_EQ(d->KeptListeners(TKLR_Database::lkSchemas).size(), 3u);
    EXPECT_EQ(db->GetAvailableSchemas(), db->GetAvailableSchemas()) << "string lists are kept";
    EXPECT_EQ(d->AvailableSchemasFills, 1);

    // A listener unregistered from the database is forgotten in every store
    db->UnregisterListListener(&unregistered);
    // This listener was never registered with the database itself, yet the call drops it from the
    // kept ones, so three become two. Otherwise the next fetch would register it again.
    EXPECT_EQ(d->KeptListeners(TKLR_Database::lkSchemas).size(), 2u);

    // Emptied so that what follows shows the rebuilt list alone.
    for (TRecordingListener* l : {&viaDatabase, &direct, &unregistered}) l->Events.clear();
    TKLR_InterfaceList* again = db->GetSchemas();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(direct.Events, QStringList({Ev(leAfterCreate), Ev(leItemAdded, "dbo"), Ev(leItemAdded, "sales")}))
        << "re-registered, told leAfterCreate, then hears the fill";
    // Although it listens in both places, it hears the creation and the two additions once each,
    // so the fill is not relayed on top.
    EXPECT_EQ(viaDatabase.Events, direct.Events);
    EXPECT_TRUE(unregistered.Events.isEmpty());
    const auto listeners = again->Listeners();
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), static_cast<IKLR_ListListener*>(&unregistered)), 0);
    // The database must be registered exactly once with the rebuilt list: without it nothing would
    // be relayed, and twice would double the relay.
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), static_cast<IKLR_ListListener*>(d)), 1);
    // Each store serves its own list only
    EXPECT_EQ(d->KeptListeners(TKLR_Database::lkDataFiles).size(), 1u);
    // The data files have not been fetched since Clear(), so their listener is still waiting in
    // its own store and was not used up by the schemas.
    onFiles.Events.clear();
    db->GetDataFiles();
    EXPECT_EQ(onFiles.Events.first(), Ev(leAfterCreate));

    // After the second Clear the store holds what the rebuilt list had, without the database
    again->UnRegisterListener(&direct);
    // direct has left the list but not the database, so this Clear() must take the listeners from
    // the list as it is now rather than add to what was kept before.
    db->Clear();
    EXPECT_EQ(d->KeptListeners(TKLR_Database::lkSchemas), std::vector<IKLR_ListListener*>({&viaDatabase}));
    // Ends both its registration with the database and its place in the store, as the database
    // outlives it.
    db->UnregisterListListener(&viaDatabase);
}

TEST_F(DatabaseTest, RefreshDataFilesRaisesForANewFileAfterDroppingObsoleteOnes) {
    d->Catalog.Names[otDataFile] = {QStringLiteral("a_fdb"), QStringLiteral("b_fdb"), QStringLiteral("c_fdb")};
    TKLR_InterfaceList* files = db->GetDataFiles();
    TRecordingListener l;
    files->RegisterListener(&l);
    // Against a_fdb, b_fdb and c_fdb this leaves a_fdb and c_fdb obsolete, keeps b_fdb through
    // B_FDB, and offers d_fdb as new.
    d->Catalog.Names[otDataFile] = {QStringLiteral("B_FDB"), QStringLiteral("d_fdb")};
    // Data files have no load hook, so trying to load d_fdb raises. The destroyed files stay
    // destroyed, because they went before that attempt.
    EXPECT_EQ(Message([&] { db->RefreshObjectList(otDataFile); }),
              QLatin1String("Unhandeld object type in TKLR_Database.LoadDatabaseObject (1)"));
    EXPECT_EQ(Names(files), QStringList({"b_fdb"})) << "obsolete files destroyed first; the server's names match without case";
    EXPECT_TRUE(l.Events.contains(Ev(leItemRemoved, "a_fdb")));
    EXPECT_TRUE(l.Events.contains(Ev(leItemRemoved, "c_fdb")));
    // The list lives on until the fixture frees the database, after this listener has ended.
    files->UnRegisterListener(&l);
}

TEST_F(DatabaseTest, RefreshLoadsWhatIsNewAndDestroysWhatIsGone) {
    // Two owned triggers and one without owner, so the refresh has to match server names such as
    // "dbo.audit" against owner and name together.
    d->Catalog.Names[otDatabaseTrigger] = {QStringLiteral("dbo.audit"), QStringLiteral("dbo.ddl_log"),
                                           QStringLiteral("old")};
    TKLR_InterfaceList* triggers = db->GetTriggers();
    ASSERT_EQ(triggers->Count(), 3);
    const int objects = Alive();
    // "old" is gone and two names are new, one of them with an owner.
    d->Catalog.Names[otDatabaseTrigger] = {QStringLiteral("dbo.audit"), QStringLiteral("dbo.ddl_log"),
                                           QStringLiteral("x.new1"), QStringLiteral("new2")};
    db->RefreshObjectList(otDatabaseTrigger);
    EXPECT_EQ(d->Loaded, QStringList({QStringLiteral("%1:x.new1").arg(int(otDatabaseTrigger)),
                                      QStringLiteral("%1:new2").arg(int(otDatabaseTrigger))}))
        << "only the new names, from the last to the first; owned objects are found by owner and name";
    QStringList names = Names(triggers);
    // Sorted here because the position of the loaded objects is not what this test is about.
    names.sort();
    EXPECT_EQ(names, QStringList({"dbo.audit", "dbo.ddl_log", "new2", "x.new1"}));
    EXPECT_EQ(triggers->PendingCount(), 1) << "the destroyed object waits until the list ends";
    // The three objects from the first fetch are still alive, "old" included as it is pending, and
    // two were loaded: hence plus 2 and not plus 1.
    EXPECT_EQ(Alive(), objects + 2);

    // Unchanged on the server: nothing happens
    d->Loaded.clear();
    // The first refresh must have left the list equal to the server; an object loaded under a
    // wrong owner or name would be loaded again here.
    db->RefreshObjectList(otDatabaseTrigger);
    EXPECT_TRUE(d->Loaded.isEmpty());
    EXPECT_EQ(triggers->Count(), 4);
}

TEST_F(DatabaseTest, RefreshLoadsANameTheServerReportsTwiceOnce) {
    // Fetched with one directory, so the refresh has a known name to skip beside the new ones.
    d->Catalog.Names[otDirectory] = {QStringLiteral("exports")};
    TKLR_InterfaceList* dirs = db->GetDirectories();
    // The catalog lists one new directory twice, and another that differs from it only by case
    d->Catalog.Names[otDirectory] = {QStringLiteral("exports"), QStringLiteral("imports"), QStringLiteral("Imports"),
                                     QStringLiteral("imports")};
    db->RefreshObjectList(otDirectory);
    QStringList loaded = d->Loaded;
    // Sorting by character code puts the capital first, so "Imports" stands before "imports". The
    // order of loading is left open.
    loaded.sort();
    EXPECT_EQ(loaded, QStringList({QStringLiteral("%1:Imports").arg(int(otDirectory)),
                                   QStringLiteral("%1:imports").arg(int(otDirectory))}))
        << "each exact name once";
    QStringList names = Names(dirs);
    names.sort();
    // Four names reported, three objects listed: the known one and two new ones that differ by
    // case.
    EXPECT_EQ(names, QStringList({"Imports", "exports", "imports"}));
}

TEST_F(DatabaseTest, LoadDatabaseObject) {
    // Kinds that can be loaded go to their hook, only once their list was fetched
    const struct {
        TKLR_ObjectType type;
        TKLR_InterfaceList* (TKLR_Database::*get)();
    } loadable[] = {{otDatabaseTrigger, &TKLR_Database::GetTriggers},
                    {otDatabaseDotNetAssembly, &TKLR_Database::GetDotNetAssemblies},
                    {otDatabaseSchema, &TKLR_Database::GetSchemas},
                    {otDirectory, &TKLR_Database::GetDirectories}};
    for (const auto& c : loadable) {
        // The previous round left its own entry here.
        d->Loaded.clear();
        // The list does not exist yet, so the call has to return without reaching the hook. A
        // later fetch would read the object anyway.
        d->LoadDatabaseObject(QStringLiteral("n"), c.type);
        EXPECT_TRUE(d->Loaded.isEmpty()) << int(c.type);
        // The catalog is empty for this kind, so the "n" found below can come only from the load
        // hook.
        TKLR_InterfaceList* list = (d->*c.get)();
        d->LoadDatabaseObject(QStringLiteral("n"), c.type);
        EXPECT_EQ(d->Loaded, QStringList({QStringLiteral("%1:n").arg(int(c.type))}));
        EXPECT_EQ(Names(list), QStringList({"n"}));
    }
    // File kinds cannot be loaded, fetched or not
    for (TKLR_ObjectType t : {otDataFile, otLogFile, otShadowFile})
        EXPECT_EQ(Message([&] { d->LoadDatabaseObject(QStringLiteral("f"), t); }),
                  QLatin1String("Unhandeld object type in TKLR_Database.LoadDatabaseObject (1)"));
    // Other kinds are a programming error
    for (TKLR_ObjectType t : {otTable, otUnknown, otRole})
        EXPECT_THROW(d->LoadDatabaseObject(QStringLiteral("t"), t), EAssertionFailed) << int(t);
}

TEST_F(DatabaseTest, AddDatabaseObjectPicksTheListByInterface) {
    const struct {
        TKLR_ObjectType type;
        TKLR_Database::TListKind kind;
    } cases[] = {{otDatabaseDotNetAssembly, TKLR_Database::lkDotNetAssemblies},
                 {otDatabaseTrigger, TKLR_Database::lkTriggers},
                 {otDatabaseSchema, TKLR_Database::lkSchemas},
                 {otLogFile, TKLR_Database::lkLogFiles},
                 {otShadowFile, TKLR_Database::lkShadowFiles},
                 {otDataFile, TKLR_Database::lkDataFiles},
                 {otDirectory, TKLR_Database::lkDirectories}};
    TRecordingListener l;
    db->RegisterListListener(&l);
    for (const auto& c : cases) {
        // Made outside any list; AddDatabaseObject() hands it over, and the list frees it later.
        IKLR_DatabaseObject* o = d->MakeObject(c.type, QStringLiteral("added"));
        db->AddDatabaseObject(o);  // fetches the list first
        ASSERT_NE(d->List(c.kind), nullptr) << int(c.type);
        // The fetch adds nothing because the catalog is empty, which leaves the one object added
        // here.
        EXPECT_EQ(d->List(c.kind)->Count(), 1) << int(c.type);
        EXPECT_EQ(d->Fills[c.type], 1);
    }
    // One for each of the seven cases, which also shows that no object landed in two lists.
    EXPECT_EQ(l.Events.count(Ev(leItemAdded, "added")), 7);
    // An object of no database kind is ignored
    TTestDBObject plain;
    // This object lives on the stack, so a list that took it over would later free memory it does
    // not own.
    plain.SetName(QStringLiteral("plain"));
    db->AddDatabaseObject(&plain);
    db->AddDatabaseObject(nullptr);
    // The kind otUnknown does not lead to the possible owners: the list is not even fetched.
    EXPECT_EQ(d->List(TKLR_Database::lkPossibleOwners), nullptr);
    EXPECT_EQ(l.Events.size(), 7);
    db->UnregisterListListener(&l);
}

TEST_F(DatabaseTest, ModifyDatabaseObjectTakesOverTheCopy) {
    // Two triggers named "audit" that differ by owner, so a lookup by name alone could pick the
    // wrong one.
    d->Catalog.Names[otDatabaseTrigger] = {QStringLiteral("dbo.audit"), QStringLiteral("audit")};
    TKLR_InterfaceList* triggers = db->GetTriggers();
    // Searches by owner because both names are equal; an empty owner finds the unowned one. The
    // interface is a virtual base of TTestTrigger, so getting back to the class needs
    // dynamic_cast.
    auto byOwner = [&](const QString& owner) -> TTestTrigger* {
        for (int i = 0; i < triggers->Count(); ++i)
            if (triggers->Get(i)->GetOwnerName() == owner)
                return dynamic_cast<TTestTrigger*>(Supports<IKLR_DatabaseTrigger>(triggers->Get(i)));
        return nullptr;
    };
    TTestTrigger* owned = byOwner(QStringLiteral("dbo"));
    TTestTrigger* unowned = byOwner(QString());
    ASSERT_TRUE(owned && unowned);
    TRecordingListener l;
    db->RegisterListListener(&l);

    // The copy belongs to the test and is never listed; it carries the owner and name by which the
    // listed trigger is found.
    std::unique_ptr<TTestTrigger> copy(dynamic_cast<TTestTrigger*>(owned->Copy()));
    copy->SetActive(false);
    copy->SetSource(QStringLiteral("begin end"));
    db->ModifyDatabaseObject(copy.get());
    EXPECT_FALSE(owned->GetActive()) << "the owned trigger, found by owner and name, took the copy";
    EXPECT_EQ(owned->GetSource(), QLatin1String("begin end"));
    EXPECT_EQ(owned->ValidnessChecks, 1);
    EXPECT_TRUE(unowned->GetActive()) << "the unowned namesake is left";
    EXPECT_EQ(unowned->ValidnessChecks, 0);
    // A single event, showing the bare name since the recorder uses GetName().
    EXPECT_EQ(l.Events, QStringList({Ev(leItemModified, "audit")}));

    // No listed counterpart
    copy->SetName(QStringLiteral("gone"));
    // The copy still has its owner but no listed trigger is called "gone", and the message gives
    // the name without the owner.
    EXPECT_EQ(Message([&] { db->ModifyDatabaseObject(copy.get()); }), QLatin1String("Item gone not found in list"));

    // Assemblies and schemas are handled too; other kinds are ignored
    d->Catalog.Names[otDatabaseSchema] = {QStringLiteral("sales")};
    auto* sales = Supports<IKLR_DatabaseObject>(db->GetSchemas()->Get(0));
    // Copy() returns a new object that the caller must free.
    std::unique_ptr<IKLR_BaseInterface> schemaCopy(sales->Copy());
    db->ModifyDatabaseObject(Supports<IKLR_DatabaseObject>(schemaCopy.get()));
    EXPECT_EQ(l.Events.last(), Ev(leItemModified, "sales"));

    d->Catalog.Names[otDataFile] = {QStringLiteral("main_fdb")};
    auto* file = dynamic_cast<TTestDataFile*>(Supports<IKLR_DataFile>(db->GetDataFiles()->Get(0)));
    std::unique_ptr<TTestDataFile> fileCopy(dynamic_cast<TTestDataFile*>(file->Copy()));
    fileCopy->SetFilename(QStringLiteral("/data/main_fdb"));
    // Taken after the data files were fetched, so whatever that fetch fired is not mistaken for an
    // effect of the call below.
    const int events = int(l.Events.size());
    db->ModifyDatabaseObject(fileCopy.get());
    // TTestFile copies the file name in ModifyFromChangedCopy(), so an empty name shows that this
    // was never called.
    EXPECT_EQ(file->GetFilename(), QString()) << "a changed data file is not taken over";
    EXPECT_EQ(file->ValidnessChecks, 0);
    EXPECT_EQ(l.Events.size(), events);
    fileCopy->SetName(QStringLiteral("unknown_fdb"));
    // A trigger with an unknown name raised above. Here nothing is raised, as the kind is passed
    // over before any lookup.
    EXPECT_NO_THROW(db->ModifyDatabaseObject(fileCopy.get())) << "not even looked up";
    db->UnregisterListListener(&l);
}

TEST_F(DatabaseTest, DeleteItemByNameRemovesFromTheKindsList) {
    const TKLR_ObjectType kinds[] = {otDatabaseTrigger, otDatabaseDotNetAssembly, otDirectory, otDatabaseSchema,
                                     otLogFile,         otShadowFile,             otDataFile};
    // The two "drop" entries differ by owner alone, so removing by name could take the wrong one.
    for (TKLR_ObjectType t : kinds) d->Catalog.Names[t] = {QStringLiteral("keep"), QStringLiteral("sys.drop"), QStringLiteral("drop")};
    TRecordingListener l;
    db->RegisterListListener(&l);
    // A list gives up an object it removes without freeing it, so the pointers are gathered here
    // and freed at the end.
    std::vector<TObject*> removed;
    for (TKLR_ObjectType t : kinds) {
        TKLR_InterfaceList* list = db->GetObjectList(t);
        IKLR_BaseInterface* owned = nullptr;
        // Found by owner, because the name "drop" occurs twice in the list.
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->GetOwnerName() == QLatin1String("sys")) owned = list->Get(i);
        ASSERT_NE(owned, nullptr);
        // An editing copy names the object to remove
        std::unique_ptr<IKLR_BaseInterface> copy(owned->Copy());
        // The copy is not in the list, so the match must be made by owner and name and not by
        // pointer.
        db->DeleteItemByName(copy.get());
        EXPECT_EQ(Names(list), QStringList({"drop", "keep"})) << int(t) << ": the owned one went, not its namesake";
        // Still valid after the removal, as the list did not free it.
        removed.push_back(owned->GetImplementor());
    }
    EXPECT_EQ(l.Events.count(Ev(leItemRemoved, "drop")), 7);
    // Objects of other kinds are ignored
    TTestDBObject plain;
    // Shares its name with an item in each of the seven lists, so it is the kind and not the name
    // that keeps them untouched.
    plain.SetName(QStringLiteral("keep"));
    db->DeleteItemByName(&plain);
    db->DeleteItemByName(nullptr);
    EXPECT_EQ(l.Events.size(), 7);
    db->UnregisterListListener(&l);
    // Without this the fixture would count seven objects too many.
    for (TObject* o : removed) FreeObject(o);  // removed objects belong to the caller
}

TEST_F(DatabaseTest, DropTellsTheObjectsListeners) {
    // Derives from TNonCountedObject because it lives on the stack, where no reference count may
    // free it.
    struct Dropped : TNonCountedObject, IKLR_ObjectListener {
        QStringList names;
        void ObjectEvent(IKLR_ObjectEvent* e) override {
            // Other object events are let through unrecorded, so names holds drops alone.
            if (e->GetEventType() == oeObjectDropped) names << e->GetSender()->GetName();
        }
    } listener;
    d->Catalog.Names[otDirectory] = {QStringLiteral("exports"), QStringLiteral("sys.imports")};
    TKLR_InterfaceList* dirs = db->GetDirectories();
    // Registered with the objects themselves: a drop is announced by the object, not by its list.
    for (int i = 0; i < dirs->Count(); ++i) dirs->Get(i)->RegisterObjectListener(&listener);
    db->DropObjectBySearchName(QStringLiteral("sys.imports"), otDirectory);
    // A match without case would put "exports" into the names twice, here and through the next
    // call.
    db->DropObjectBySearchName(QStringLiteral("EXPORTS"), otDirectory);  // exact names only
    // "exports" sorts before "imports", so it is the first item. It is still there because
    // dropping "sys.imports" removed nothing.
    db->DropObject(Supports<IKLR_DatabaseObject>(dirs->Get(0)));
    EXPECT_EQ(listener.names, QStringList({"imports", "exports"}));
    EXPECT_EQ(dirs->Count(), 2) << "dropping leaves the list to the listeners";
    EXPECT_THROW(db->DropObject(nullptr), EAssertionFailed);
    EXPECT_EQ(Message([&] { db->DropObjectBySearchName(QStringLiteral("x"), otTable); }),
              QLatin1String("Unhandled object type in TKLR_Database.GetObjectList."));
    // Both objects are still listed and outlive this local listener.
    for (int i = 0; i < dirs->Count(); ++i) dirs->Get(i)->UnregisterObjectListener(&listener);
}

TEST_F(DatabaseTest, StringListsAreFilledOnce) {
    d->Catalog.AvailableSchemas = {QStringLiteral("sales"), QStringLiteral("Accounts"), QStringLiteral("dbo")};
    KStringList* schemas = db->GetAvailableSchemas();
    EXPECT_EQ(schemas->Lines(), QStringList({"Accounts", "dbo", "sales"})) << "sorted";
    // The same pointer comes back, so callers may hold it between calls.
    EXPECT_EQ(db->GetAvailableSchemas(), schemas);
    EXPECT_EQ(d->AvailableSchemasFills, 1);

    d->Catalog.OwnerNames = {QStringLiteral("dbo"), QStringLiteral("guest")};
    KStringList* owners = db->GetPossibleOwnerNames();
    EXPECT_EQ(owners->Lines(), QStringList({"dbo", "guest"}));
    EXPECT_EQ(db->GetPossibleOwnerNames(), owners);
    EXPECT_EQ(d->OwnerNameFills, 1);
}

TEST_F(DatabaseTest, FailingAvailableSchemasKeepsWhatWasRead) {
    // The hook raises on reaching "s3", after "s2" and "s1" were added.
    d->Catalog.AvailableSchemas = {QStringLiteral("s2"), QStringLiteral("s1"), QStringLiteral("s3")};
    d->Catalog.FailAvailableSchemas = true;
    EXPECT_EQ(Message([&] { db->GetAvailableSchemas(); }), QLatin1String("schemas read failed"));
    // Unlike an object list, which is thrown away when its fill fails, this one is kept and
    // sorted, so the two names read are all that later calls get.
    EXPECT_EQ(db->GetAvailableSchemas()->Lines(), QStringList({"s1", "s2"})) << "not read again";
    EXPECT_EQ(d->AvailableSchemasFills, 1);

    // A database without the hook cannot answer them
    struct Bare : TTestDatabase {
        // The qualified call goes straight to the base class, past the test database's own hook.
        void DoGetAvailableSchemas() override { TKLR_Database::DoGetAvailableSchemas(); }
    };
    TKLR_DatabasePtr bare(new Bare);
    EXPECT_THROW(bare->GetAvailableSchemas(), EAbstractError);
}

TEST_F(DatabaseTest, SessionAnswersDefaultSchemaAndAllObjects) {
    EXPECT_EQ(db->GetSession(), static_cast<IKLR_DatabaseSession*>(&session));
    EXPECT_EQ(db->GetDefaultSchema(), static_cast<IKLR_Schema*>(&schema));
    session.AllObjects = IInterfaceList(new TInterfaceList);
    // The session's list itself is passed on, not a copy of it.
    EXPECT_EQ(db->GetAllObjects(otTable), session.AllObjects);
    EXPECT_EQ(session.AskedType, otTable);
    // The database holds no reference to its session
    TKLR_DatabasePtr lone(new TTestDatabase);
    // With no session set there is no default schema, while the list of objects is empty rather
    // than null, so callers can count it without a check.
    EXPECT_EQ(lone->GetDefaultSchema(), nullptr);
    EXPECT_EQ(lone->GetAllObjects(otTable)->Count(), 0);
}

TEST(DatabaseAbstract, ModuleOperationsAreAbstract) {
    // Overrides nothing, so the calls below meet the base class behaviour.
    struct Plain : TKLR_Database {};
    TKLR_DatabasePtr db(new Plain);
    EXPECT_THROW(db->SupportsObjectType(otDataFile), EAbstractError);
    EXPECT_THROW(db->CreateDatabaseObject(otDataFile), EAbstractError);
    KStringList names;
    EXPECT_THROW(static_cast<TKLR_Database*>(db.get())->GetObjectNames(otDataFile, names), EAbstractError);
    // The base fill hooks do nothing, so the refresh fails on the operations a module must supply.
    EXPECT_THROW(db->RefreshObjectList(otDirectory), EAbstractError);
    int image = 7;
    db->GetObjectImage(nullptr, image);
    // The starting value 7 shows that the base leaves the caller's variable alone.
    EXPECT_EQ(image, 7);
    // Base fill and load hooks do nothing
    EXPECT_EQ(db->GetDataFiles()->Count(), 0);
    // Passes when it returns without raising.
    static_cast<TKLR_Database*>(db.get())->LoadDatabaseObject(QStringLiteral("x"), otDirectory);
}

// Counted lifetime: the last reference frees the lists while the database is whole

TEST(DatabaseLifetime, LastReferenceFreesListsAndObjects) {
    const int before = Alive();
    bool destroyed = false;
    QStringList heard;
    // Declared outside the block because it is never unregistered: it must still exist when the
    // lists announce their end.
    TRecordingListener l;
    {
        TKLR_DatabasePtr db(new TTestDatabase);
        auto* d = static_cast<TTestDatabase*>(db.get());
        d->OnDestroy = [&] { destroyed = true; };
        d->Catalog.Names[otDataFile] = {QStringLiteral("a_fdb"), QStringLiteral("b_fdb")};
        d->Catalog.Names[otDatabaseSchema] = {QStringLiteral("dbo")};
        d->Catalog.AvailableSchemas = {QStringLiteral("dbo")};
        d->GetDataFiles();
        d->GetSchemas();
        d->GetAvailableSchemas();
        db->RegisterListListener(&l);
        // Listeners told of a list's end still find the module's database whole
        l.OnEvent = [&](IKLR_ListEvent* e) {
            if (e->GetEventType() == leBeforeDestroy) {
                // While the lists are being freed the count has already dropped to none. Taking it
                // up to one and back must not start a second destruction.
                TKLR_DatabasePtr held(d);  // a reference taken and let go meanwhile frees nothing
                // SupportsObjectType() is overridden in TTestDatabase, and the base version
                // raises. A "+" therefore shows that the lists are freed before the derived part
                // of the database is gone.
                heard << QString::number(int(e->GetSender()->ObjectType())) +
                             (held->SupportsObjectType(e->GetSender()->ObjectType()) ? QStringLiteral("+")
                                                                                       : QStringLiteral("-"));
            }
        };
        IPtr<IKLR_Database> asInterface(db.get());
        // Drops one of two references, so the two data files and the schema stay alive.
        db = nullptr;
        EXPECT_FALSE(destroyed) << "the interface reference still holds it";
        EXPECT_EQ(Alive(), before + 3);
        asInterface = nullptr;
    }
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Alive(), before);
    heard.removeDuplicates();  // a list tells its end twice: before its items go and as it goes
    // The schemas end before the data files, although the data files were fetched first.
    EXPECT_EQ(heard, QStringList({QStringLiteral("%1+").arg(int(otDatabaseSchema)),
                                  QStringLiteral("%1+").arg(int(otDataFile))}));
}

TEST(DatabaseLifetime, ListMadeAgainWhileTheLastReferenceGoesIsFreedToo) {
    const int before = Alive();
    TRecordingListener l;
    {
        TKLR_DatabasePtr db(new TTestDatabase);
        auto* d = static_cast<TTestDatabase*>(db.get());
        // Two kinds, of which only the data files are fetched beforehand; the directories come
        // into being during destruction.
        d->Catalog.Names[otDataFile] = {QStringLiteral("a")};
        d->Catalog.Names[otDirectory] = {QStringLiteral("exports")};
        d->GetDataFiles();
        db->RegisterListListener(&l);
        // Captures the plain pointer, as a counted reference held by the listener would keep the
        // database from ending at all.
        l.OnEvent = [d](IKLR_ListEvent* e) {
            // Limited to the data files' end, so that the end of the directories does not ask for
            // them again.
            if (e->GetEventType() == leBeforeDestroy && e->GetSender()->ObjectType() == otDataFile) d->GetDirectories();
        };
    }
    // The directory made during destruction counts as well, so freeing only the lists that existed
    // at the start would leave one object over.
    EXPECT_EQ(Alive(), before);
}

// The metadata cursor and transaction over the session's connection

namespace {
constexpr TKLR_ConnectionType kType = ctMimerSQL;
// The fake driver is registered for one test at a time and the slot reset afterwards. Objects
// local to the test body are gone before that reset.
struct MetadataTest : ::testing::Test {
    MetadataTest() { ConnectivityFactory()->RegisterInProcess(klrfake::FakeEntryPoints<kType>()); }
    ~MetadataTest() override { ConnectivityFactory()->ResetSlot(kType); }
};
}  // namespace

TEST_F(MetadataTest, CursorAndTransactionComeFromTheSessionConnection) {
    // Owned by the test; the session and the database merely point to it.
    std::unique_ptr<TKLR_Connection> conn(KLR_GetConnection(kType));
    TTestSession session;
    session.Connection = conn.get();
    {
        TKLR_DatabasePtr db(new TTestDatabase);
        auto* d = static_cast<TTestDatabase*>(db.get());
        d->SetSession(&session);
        TKLR_Transaction* t = d->GetTrans();
        ASSERT_NE(t, nullptr);
        // Made on the first request and then reused, like the lists.
        EXPECT_EQ(d->GetTrans(), t);
        EXPECT_EQ(t->BoundConnection(), conn.get());
        EXPECT_FALSE(t->GetSeparateTransaction()) << "the connection's shared transaction";
        EXPECT_TRUE(t->GetReadOnly());
        EXPECT_EQ(t->GetIsolation().Level, int32_t(isoSnapshot));

        TKLR_Cursor* q = d->GetQ();
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(d->GetQ(), q);
        EXPECT_EQ(q->BoundConnection(), conn.get());
        // The cursor is made after the transaction here and must pick up that same one, since
        // CloseAndCommit() ends both together.
        EXPECT_EQ(q->BoundTransaction(), t);
        // The first part is the name of the actual class, not of the base class that makes the
        // cursor.
        EXPECT_EQ(q->GetCallerInfo(), QLatin1String("TTestDatabase.DatabaseCursor"));

        t->StartTransaction();
        q->Open();
        d->CloseAndCommit();
        EXPECT_FALSE(q->GetActive());
        EXPECT_FALSE(t->GetInTransaction());
        // Started anew after the commit, which shows that closing leaves both objects usable.
        t->StartTransaction();
        q->Open();
        d->CloseAndRollback();
        EXPECT_FALSE(q->GetActive());
        EXPECT_FALSE(t->GetInTransaction());
        // The database's one transaction, counted here so that the zero after the block has
        // something to compare with.
        EXPECT_EQ(conn->GetTransactionCount(), 1);
        db->Clear();
        EXPECT_EQ(d->GetQ(), q) << "Clear keeps them";
    }
    EXPECT_EQ(conn->GetTransactionCount(), 0) << "freed with the database";

    // The connection may end first
    {
        TKLR_DatabasePtr db(new TTestDatabase);
        auto* d = static_cast<TTestDatabase*>(db.get());
        d->SetSession(&session);
        d->GetQ();
        // The connection goes while the cursor and transaction still exist, so freeing the
        // database afterwards must not reach for it.
        conn.reset();
        // The session's pointer would otherwise refer to the freed connection.
        session.Connection = nullptr;
    }
    // Without a connection there is nothing to make them with
    TKLR_DatabasePtr lone(new TTestDatabase);
    auto* d = static_cast<TTestDatabase*>(lone.get());
    // Fails for want of a session; the next check has a session whose connection is null.
    EXPECT_THROW(d->GetQ(), EAssertionFailed);
    d->SetSession(&session);
    EXPECT_THROW(d->GetTrans(), EAssertionFailed);
    // Neither object was ever made, so the call has to return without raising.
    d->CloseAndCommit();  // nothing to close
}
