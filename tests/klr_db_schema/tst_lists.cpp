// The typed interface list: events, adding and removing, lookups, ordering, destruction; DDL
// lists and search results.
#include <gtest/gtest.h>

#include <memory>

#include <QtCore/QLocale>

#include "SchemaTestObjects.h"
#include "uKLR_DBObjects.h"

using namespace klrtest;

namespace {

// A list that owns its test objects unless a test hands them elsewhere
struct ListFixture : ::testing::Test {
    TKLR_InterfaceList* list = new TKLR_InterfaceList(otTable);
    std::vector<QString> log;
    // Runs after the test body has returned, so listeners that lived on the body's stack are gone
    // by then; one still registered would be called through a dangling pointer. Stack objects must
    // have left the list as well. A test may destroy the list itself, which leaves nullptr here
    // and makes this call do nothing.
    ~ListFixture() override { DestroyListAndItems(list); }

    // The fixture frees the new object with the list, so callers delete the returned pointer only
    // after taking the item out with DeleteItem.
    TTestObject* AddNew(const QString& name, const QString& owner = QString(), int64_t id = 0) {
        auto* o = new TTestObject(name, owner, id);
        list->Add(o);
        return o;
    }
    QString Names(TKLR_InterfaceList* l = nullptr) const {
        l = l ? l : list;
        QStringList n;
        for (int i = 0; i < l->Count(); ++i) n << l->Get(i)->GetName();
        return n.join(QLatin1Char(','));
    }
};

struct TPlainObject : TObject {};

}  // namespace

TEST_F(ListFixture, ListenersHearEventsLastRegisteredFirst) {
    TRecordingListener a(QStringLiteral("A"), &log), b(QStringLiteral("B"), &log);
    list->RegisterListener(&a);
    list->RegisterListener(&b);
    // The repeated call does not move A to the end either: the expected order stays B, then A.
    list->RegisterListener(&a);  // once only
    EXPECT_EQ(list->ListenerCount(), 2);
    TTestObject* t1 = AddNew(QStringLiteral("T1"));
    // An entry reads listener tag, event number, item name. Here 0 comes with an added item and,
    // further down, 1 with a removed one; other tests see 3 on destruction and 4 on reassigned
    // listeners, both with "-" for no item.
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("B:0:T1"), QStringLiteral("A:0:T1")}));
    EXPECT_EQ(a.LastSender, list);

    log.clear();
    TTestObject copy(QStringLiteral("T1"));
    // The copy can be a stack object because ModifyItem passes it to the listeners as the new item
    // and does not store it. The list still holds t1 afterwards.
    list->ModifyItem(t1, &copy);
    EXPECT_EQ(a.LastNewItem, static_cast<IKLR_BaseInterface*>(&copy));
    EXPECT_EQ(list->Count(), 1) << "ModifyItem only tells";
    list->FireEvent(leItemRenamed, t1, QStringLiteral("OLD_NAME"));
    EXPECT_EQ(b.LastCustomData, QStringLiteral("OLD_NAME"));

    log.clear();
    TTestObject stranger(QStringLiteral("X"));
    list->DeleteItem(&stranger);
    list->DeleteItem(nullptr);
    EXPECT_TRUE(log.empty()) << "removing an absent item fires nothing";
    list->DeleteItem(t1);
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("B:1:T1"), QStringLiteral("A:1:T1")}));
    EXPECT_EQ(list->Count(), 0);
    delete t1;  // DeleteItem does not free

    list->UnRegisterListener(&a);
    list->UnRegisterListener(&b);
}

TEST_F(ListFixture, ListenerRemovedDuringDispatchIsSkipped) {
    TRecordingListener first(QStringLiteral("A"), &log), second(QStringLiteral("B"), &log),
        third(QStringLiteral("C"), &log);
    list->RegisterListener(&first);
    list->RegisterListener(&second);
    // Dispatch runs C, B, A. C has unregistered A before its turn comes, so a walk over a fixed
    // copy of the listeners would still call A; the log must hold no A entry.
    list->RegisterListener(&third);
    // C is called first and drops A, which has not been called yet; B drops itself
    third.OnEvent = [&](IKLR_ListEvent*) { list->UnRegisterListener(&first); };
    // B leaves while its own call is running, so the dispatch has to cope with the listener list
    // shrinking under it.
    second.OnEvent = [&](IKLR_ListEvent*) { list->UnRegisterListener(&second); };
    AddNew(QStringLiteral("T1"));
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("C:0:T1"), QStringLiteral("B:0:T1")}));
    log.clear();
    third.OnEvent = nullptr;
    AddNew(QStringLiteral("T2"));
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("C:0:T2")}));
    list->UnRegisterListener(&third);
}

TEST_F(ListFixture, BeforeDestroyFromDestructorAndFromDestroyListAndItems) {
    TRecordingListener l(QStringLiteral("L"), &log);
    auto* plain = new TKLR_InterfaceList(otView);
    plain->RegisterListener(&l);
    auto* survivor = new TTestObject(QStringLiteral("V1"));
    plain->Add(survivor);
    log.clear();
    const int before = TTestObject::Destroyed();
    delete plain;
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("L:3:-")}));
    EXPECT_EQ(TTestObject::Destroyed(), before) << "plain destruction leaves the items alive";
    delete survivor;

    list->RegisterListener(&l);
    AddNew(QStringLiteral("T1"));
    AddNew(QStringLiteral("T2"));
    AddNew(QStringLiteral("T3"));
    // T3 leaves the list but is not freed yet, so three objects are alive: T1 and T2 as items and
    // T3 as pending. That is why the count has to grow by 3 and not by 2.
    list->DestroyItemBySearchName(QStringLiteral("T3"));  // now pending
    log.clear();
    const int before2 = TTestObject::Destroyed();
    DestroyListAndItems(list);
    EXPECT_EQ(list, nullptr);
    // Two entries where plain delete gave one: DestroyListAndItems tells the listeners itself and
    // the list's destructor does so again. A listener must cope with being told twice. The freed
    // items bring no removal events.
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("L:3:-"), QStringLiteral("L:3:-")}));
    EXPECT_EQ(TTestObject::Destroyed(), before2 + 3) << "items and pending objects are freed";
    DestroyListAndItems(list);  // nil: nothing
}

TEST_F(ListFixture, DestroyItemBySearchNameKeepsTheObjectPendingUntilFreed) {
    TRecordingListener l(QStringLiteral("L"), &log);
    TTestObject* t = AddNew(QStringLiteral("T1"));
    AddNew(QStringLiteral("T2"));
    list->RegisterListener(&l);
    const int before = TTestObject::Destroyed();
    list->DestroyItemBySearchName(QStringLiteral("T1"));
    EXPECT_EQ(t->DeleteCalls, 1);
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("L:1:T1")}));
    EXPECT_EQ(list->PendingCount(), 1);
    EXPECT_EQ(TTestObject::Destroyed(), before) << "still alive for listeners that look at it";
    list->DestroyItemBySearchName(QStringLiteral("NONE"));
    // Frees the listed T2 and the pending T1, hence 2, but keeps the list object, which can still
    // be queried. The unknown name above changed neither group.
    DestroyItems(list);
    EXPECT_EQ(TTestObject::Destroyed(), before + 2);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->PendingCount(), 0);
    list->UnRegisterListener(&l);
}

TEST_F(ListFixture, ByNameComparesTheOwnerExactly) {
    AddNew(QStringLiteral("ORDERS"), QStringLiteral("sales"), 7);
    TTestObject* dbo = AddNew(QStringLiteral("Orders"), QStringLiteral("dbo"), 8);
    struct Row { const char* name; const char* owner; bool ignoreCase; const char* foundOwner; };
    // An empty owner matches any owner and the first hit in list order wins, so "orders" without
    // case gives sales at index 0. The flag applies to the name alone: "orders" with dbo is found,
    // with DBO it is not. With the flag off, "Orders" with sales finds nothing, because that
    // owner's item is spelled ORDERS.
    const Row rows[] = {
        {"ORDERS", "", false, "sales"},     {"orders", "", false, nullptr}, {"orders", "", true, "sales"},
        {"orders", "dbo", true, "dbo"},     {"orders", "DBO", true, nullptr}, {"Orders", "sales", false, nullptr},
        {"ORDERS", "SALES", true, nullptr}, {"Orders", "dbo", false, "dbo"},
    };
    for (const Row& r : rows) {
        IKLR_BaseInterface* found = list->ByName(QLatin1String(r.name), QLatin1String(r.owner), r.ignoreCase);
        if (!r.foundOwner) {
            EXPECT_EQ(found, nullptr) << r.name << "/" << r.owner;
        } else {
            ASSERT_NE(found, nullptr) << r.name << "/" << r.owner;
            EXPECT_EQ(found->GetOwnerName(), QLatin1String(r.foundOwner));
        }
    }
    EXPECT_EQ(list->ByID(8), dbo);
    EXPECT_EQ(list->ByID(9), nullptr);
    // The search name of these objects is owner, dot, name. Here the ignore-case flag covers the
    // whole string, so DBO.ORDERS finds dbo.Orders, while ByName above refuses DBO as owner.
    EXPECT_EQ(list->BySearchName(QStringLiteral("dbo.Orders"), false), dbo);
    EXPECT_EQ(list->BySearchName(QStringLiteral("DBO.ORDERS"), false), nullptr);
    EXPECT_EQ(list->BySearchName(QStringLiteral("DBO.ORDERS"), true), dbo);
    EXPECT_EQ(list->IIndexOf(dbo), 1);
    TTestObject stranger;
    EXPECT_EQ(list->IIndexOf(&stranger), -1);
    EXPECT_EQ(list->IIndexOf(nullptr), -1);
}

TEST_F(ListFixture, IgnoringCaseMeansAsciiLettersOnly) {
    AddNew(QString::fromUtf8("Ärger"));
    // Ä and ä are not ASCII letters and stay different, so this lookup fails. In the next one the
    // Ä is identical and only ASCII letters change case, so it succeeds.
    EXPECT_EQ(list->ByName(QString::fromUtf8("ärger"), QString(), true), nullptr);
    EXPECT_NE(list->ByName(QString::fromUtf8("ÄRGER"), QString(), true), nullptr);
    EXPECT_TRUE(KLR_SameTextASCII(QStringLiteral("Abc_1"), QStringLiteral("aBC_1")));
    EXPECT_FALSE(KLR_SameTextASCII(QStringLiteral("Abc"), QStringLiteral("Abcd")));
}

TEST_F(ListFixture, AddByNameRefusesEqualItems) {
    TRecordingListener l(QStringLiteral("L"), &log);
    TTestObject* t = AddNew(QStringLiteral("T1"));
    // Name and search name differ from here on, so the checks show which of the two decides: OTHER
    // with KEY1 is refused and T1 with KEY2 is accepted.
    t->SearchName = QStringLiteral("KEY1");
    list->RegisterListener(&l);
    // Schema objects compare by search name
    auto dup = std::make_unique<TTestObject>(QStringLiteral("OTHER"));
    dup->SearchName = QStringLiteral("KEY1");
    EXPECT_EQ(list->AddByName(dup.get()), -1);
    EXPECT_TRUE(log.empty()) << "nothing added, nothing told";
    auto fresh = std::make_unique<TTestObject>(QStringLiteral("T1"));
    fresh->SearchName = QStringLiteral("KEY2");
    EXPECT_EQ(list->AddByName(fresh.get()), 1) << "same name, other search name";
    // fresh belongs to its unique_ptr. It has to leave the list before the test ends, or the
    // fixture would free an object that is already gone.
    list->DeleteItem(fresh.get());
    EXPECT_EQ(list->AddByName(nullptr), -1);

    // Other items compare by name and owner
    TKLR_InterfaceList members(otUser);
    TTestMember dummy(QStringLiteral("x"));
    // Denies being an IKLR_SchemaObject and answers other identifiers with itself. That switches
    // AddByName from the search name to the pair of name and owner, so u2 is accepted for its
    // owner and u3 is refused.
    struct TUser : TTestObject {
        using TTestObject::TTestObject;
        IInterface* QueryInterfaceObject(const TGUID& iid) override {
            return iid == IKLR_SchemaObject::IID ? nullptr : this;
        }
    };
    TUser u1(QStringLiteral("U"), QStringLiteral("o1")), u2(QStringLiteral("U"), QStringLiteral("o2")),
        u3(QStringLiteral("U"), QStringLiteral("o1"));
    EXPECT_EQ(members.AddByName(&u1), 0);
    EXPECT_EQ(members.AddByName(&u2), 1);
    EXPECT_EQ(members.AddByName(&u3), -1);
    list->UnRegisterListener(&l);
}

TEST_F(ListFixture, AddAllWithAndWithoutOnlyNew) {
    AddNew(QStringLiteral("A"));
    AddNew(QStringLiteral("B"));
    TKLR_InterfaceList other(otTable);
    TTestObject b(QStringLiteral("B")), c(QStringLiteral("C"));
    other.Add(&b);
    other.Add(&c);
    TKLR_InterfaceList target(otTable);
    target.AddAll(list, false);
    // With the flag set, the B from other is refused because target already holds an equal item,
    // though it is a different object; C is appended.
    target.AddAll(&other, true);
    EXPECT_EQ(Names(&target), QStringLiteral("A,B,C"));
    target.AddAll(&other, false);
    EXPECT_EQ(Names(&target), QStringLiteral("A,B,C,B,C"));
    target.Clear();
    IInterfaceList plain(new TInterfaceList);
    // An interface list calls _AddRef and _Release on its entries. Stack objects work here because
    // TTestObject does not count references, so a release does not free it.
    plain->Add(&c);
    plain->Add(&b);
    target.AddAll(plain.get(), false);
    target.AddAll(plain.get(), true);
    EXPECT_EQ(Names(&target), QStringLiteral("C,B"));
}

TEST_F(ListFixture, StateQueriesOverItems) {
    TTestObject* a = AddNew(QStringLiteral("A"));
    TTestObject* b = AddNew(QStringLiteral("B"));
    AddNew(QStringLiteral("C"));
    list->Loaded();
    EXPECT_TRUE(a->IsClean());
    EXPECT_FALSE(list->GetHasNewItems() || list->GetHasModifiedItems() || list->GetHasItemsMarkedForDeletion());
    a->New();
    b->Changed();
    EXPECT_TRUE(list->GetHasNewItems());
    EXPECT_EQ(list->GetNewItemCount(), 1);
    EXPECT_TRUE(list->GetHasModifiedItems());
    EXPECT_EQ(list->GetModifiedItemCount(), 1);
    b->MarkDelete();
    EXPECT_TRUE(list->GetHasItemsMarkedForDeletion());
    EXPECT_TRUE(list->GetHasItems());
}

TEST_F(ListFixture, GetRefusesObjectsWithoutTheBaseInterface) {
    AddNew(QStringLiteral("A"));
    TPlainObject plain;
    // PutObject does not free the entry it replaces. A has to be kept and put back, or it would
    // leak and the fixture would try to free the stack object plain.
    TObject* saved = list->GetObject(0);
    list->PutObject(0, &plain);
    try {
        list->Get(0);
        FAIL() << "no error";
    } catch (const EIntfCastError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Object of class \"TPlainObject\" in list does not support IKLR_BaseInterface"));
    }
    // Sort throws even with a single entry, so the comparison runs at least once, as in a
    // quicksort that compares its pivot with itself. A short list does not skip the type check.
    EXPECT_THROW(list->Sort(), EKLR);
    try {
        list->Sort();
    } catch (const EKLR& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("NameCompare.Item1 doesn't support IKLR_BaseInterface"));
    }
    list->PutObject(0, saved);
    EXPECT_THROW(list->Get(1), EListError);
}

TEST_F(ListFixture, MoveUpAndDown) {
    TTestObject* a = AddNew(QStringLiteral("A"));
    TTestObject* b = AddNew(QStringLiteral("B"));
    TTestObject* c = AddNew(QStringLiteral("C"));
    list->MoveUp(a);
    EXPECT_EQ(Names(), QStringLiteral("A,B,C")) << "the first item stays";
    list->MoveDown(c);
    EXPECT_EQ(Names(), QStringLiteral("A,B,C")) << "the last item stays";
    list->MoveUp(c);
    EXPECT_EQ(Names(), QStringLiteral("A,C,B"));
    list->MoveDown(a);
    EXPECT_EQ(Names(), QStringLiteral("C,A,B"));
    TTestObject stranger(QStringLiteral("ZED"));
    for (bool up : {true, false}) {
        try {
            up ? list->MoveUp(&stranger) : list->MoveDown(&stranger);
            FAIL() << "no error";
        } catch (const EKLR& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Item \"ZED\" not found in list."));
        }
    }
    (void)b;
}

TEST_F(ListFixture, SortIsTheMiddlePivotQuicksort) {
    // Names equal without case keep the quicksort's order, not their input order
    const char* names[] = {"b", "B", "a", "C", "A", "b", "c", "a"};
    int64_t id = 1;
    for (const char* n : names) AddNew(QLatin1String(n), QString(), id++);
    // Ids 1 to 8 belong to b,B,a,C,A,b,c,a. The first pivot is index (0+7)/2 = 3, the C, and the
    // first swap exchanges ids 4 and 8. Going on this way gives 8,5,3,6,1,2,7,4, which reads
    // a,A,a,b,b,B,c,C. A stable sort would give 3,5,8,1,2,6,4,7, so another algorithm changes the
    // order of equal names.
    list->Sort();
    QStringList ids;
    for (int i = 0; i < list->Count(); ++i) ids << QString::number(list->Get(i)->GetID());
    EXPECT_EQ(ids.join(QLatin1Char(',')), QStringLiteral("8,5,3,6,1,2,7,4"));

    // With a compare function: type first, then name
    TKLR_InterfaceList mixed(otUnknown);
    TTestObject v(QStringLiteral("A"), QString(), 0, otView), t(QStringLiteral("Z"), QString(), 0, otTable),
        t2(QStringLiteral("b"), QString(), 0, otTable);
    mixed.Add(&v);
    mixed.Add(&t);
    mixed.Add(&t2);
    // The view called A comes last although its name is the smallest, because the type decides
    // first. Of the two tables, b precedes Z without regard to case.
    mixed.Sort(TypeAndNameCompare);
    EXPECT_EQ(Names(&mixed), QStringLiteral("b,Z,A"));
    mixed.Sort([](TObject* x, TObject* y) { return -NameCompare(x, y); });
    EXPECT_EQ(Names(&mixed), QStringLiteral("Z,b,A"));
    TKLR_InterfaceList empty(otTable);
    empty.Sort();
}

TEST_F(ListFixture, SortComparesLocaleAwareWithoutCase) {
    // The user's locale orders accented letters with their base letters
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // An order by code points would put été after z. The locale puts it next to Ete, with the
    // unaccented form first, and ahead of f.
    for (const char* n : {"f", "\xc3\xa9t\xc3\xa9", "Ete", "z", "E"}) AddNew(QString::fromUtf8(n));
    list->Sort();
    EXPECT_EQ(Names(), QString::fromUtf8("E,Ete,été,f,z"));
    // The default locale holds for the whole process, so later tests would sort by French rules if
    // it were not put back.
    QLocale::setDefault(saved);
}

TEST_F(ListFixture, SortAsListTakesTheOtherOrder) {
    for (const char* n : {"A", "B", "C", "D"}) AddNew(QLatin1String(n));
    TKLR_InterfaceList other(otTable);
    std::vector<std::unique_ptr<TTestObject>> keep;
    // keep owns the objects and other only points at them. other is cleared first so that it holds
    // no freed objects while keep is emptied.
    auto fill = [&](std::initializer_list<const char*> ns) {
        other.Clear();
        keep.clear();
        for (const char* n : ns) {
            keep.push_back(std::make_unique<TTestObject>(QLatin1String(n)));
            other.Add(keep.back().get());
        }
    };
    fill({"D", "B", "A", "C"});
    list->SortAsList(&other);
    EXPECT_EQ(Names(), QStringLiteral("D,B,A,C"));
    fill({"c", "a", "d", "b"});
    list->SortAsList(&other);
    EXPECT_EQ(Names(), QStringLiteral("C,A,D,B")) << "names match without case";

    struct Row { std::initializer_list<const char*> names; const char* message; };
    // Each row passes the checks before its own: the second has the right count of 4, and in the
    // third the four target names all exist in the current list, where D is then left over.
    const Row errors[] = {
        {{"A", "B"}, "Cannot perform \"SortAsList\", both lists don't have the same number of objects."},
        {{"A", "B", "C", "X"}, "Cannot peform \"SortAsList\", item \"X\" not found in current list."},
        {{"A", "B", "C", "C"}, "Cannot peform \"SortAsList\", item \"D\" not found in target list."},
    };
    for (const Row& r : errors) {
        fill(r.names);
        try {
            list->SortAsList(&other);
            ADD_FAILURE() << "no error for " << r.message;
        } catch (const EKLR& e) {
            EXPECT_EQ(e.Message(), QLatin1String(r.message));
        }
    }
}

TEST_F(ListFixture, SortAsListWithNamesDifferingOnlyInCaseEnds) {
    // B and b are the same name to SortAsList, and the target asks for b twice. The first request
    // gets B and the last gets b; the call also has to come to an end despite the double matches.
    for (const char* n : {"x", "B", "b"}) AddNew(QLatin1String(n));
    TKLR_InterfaceList other(otTable);
    TTestObject o1(QStringLiteral("b")), o2(QStringLiteral("x")), o3(QStringLiteral("b"));
    other.Add(&o1);
    other.Add(&o2);
    other.Add(&o3);
    list->SortAsList(&other);
    EXPECT_EQ(Names(), QStringLiteral("B,x,b"));
}

TEST_F(ListFixture, ListenersMoveToASuccessorList) {
    TRecordingListener a(QStringLiteral("A"), &log), b(QStringLiteral("B"), &log);
    list->RegisterListener(&a);
    list->RegisterListener(&b);
    IInterfaceList saved(new TInterfaceList);
    // Already in the target to show that CopyListListeners replaces the content: the count
    // afterwards is 2, where appending would give 3.
    saved->Add(&a);  // emptied first
    list->CopyListListeners(saved.get());
    ASSERT_EQ(saved->Count(), 2);
    EXPECT_EQ(saved->Get(0), static_cast<IInterface*>(&a));
    auto* successor = new TKLR_InterfaceList(otTable);
    // Registers both listeners with the new list and tells each of them, with the successor as
    // sender. The copied order is A, B, so B is again called first.
    successor->ReassignListListeners(saved.get());
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("B:4:-"), QStringLiteral("A:4:-")}));
    EXPECT_EQ(a.LastSender, successor);
    list->UnRegisterListener(&a);
    list->UnRegisterListener(&b);
    successor->UnRegisterListener(&a);
    successor->UnRegisterListener(&b);
    DestroyListAndItems(successor);
}

TEST_F(ListFixture, ListHoldsItemsOfTypes) {
    TKLR_InterfaceList constraints(otConstraint);
    TTestConstraint check(QStringLiteral("C1"), ctCheckConstraint), fk(QStringLiteral("F1"), ctForeignKeyConstraint);
    constraints.Add(&check);
    EXPECT_TRUE(ListHoldsType(&constraints, otConstraint));
    EXPECT_FALSE(ListHoldsType(nullptr, otConstraint));
    // An empty third argument puts no limit on the kind of constraint. When it is filled, a
    // constraint of such a kind must be present, so a list with just a check constraint fails the
    // next test.
    EXPECT_TRUE(ListHoldsItemsOfTypes(&constraints, {otConstraint}, {}));
    EXPECT_FALSE(ListHoldsItemsOfTypes(&constraints, {otConstraint}, {ctForeignKeyConstraint}));
    constraints.Add(&fk);
    EXPECT_TRUE(ListHoldsItemsOfTypes(&constraints, {otConstraint, otIndex}, {ctForeignKeyConstraint}));
    EXPECT_FALSE(ListHoldsItemsOfTypes(&constraints, {otIndex}, {}));
    EXPECT_FALSE(ListHoldsItemsOfTypes(nullptr, {otConstraint}, {}));
}

TEST(PlainInterfaceLists, LookupsOverInterfaceLists) {
    TTestObject a(QStringLiteral("Alpha"), QStringLiteral("s"), 1), b(QStringLiteral("Beta"), QString(), 2);
    IInterfaceList l(new TInterfaceList);
    l->Add(&a);
    l->Add(&b);
    EXPECT_EQ(IList_ByID(l.get(), 2), &b);
    EXPECT_EQ(IList_ByID(l.get(), 3), nullptr);
    EXPECT_EQ(IList_ByName(l.get(), QStringLiteral("alpha"), true), &a);
    EXPECT_EQ(IList_ByName(l.get(), QStringLiteral("alpha"), false), nullptr);
    EXPECT_EQ(IList_BySearchName(l.get(), QStringLiteral("s.Alpha"), false), &a);
    EXPECT_EQ(IList_BySearchName(l.get(), QStringLiteral("S.ALPHA"), true), &a);
    EXPECT_EQ(IList_BySearchName(nullptr, QStringLiteral("x"), true), nullptr);

    TKLR_ObjectLists lists;
    DBOBJECTS_InitLists(lists);
    // otDirectory has the highest ordinal, so this checks that the array is cleared up to its last
    // entry.
    EXPECT_EQ(lists[otDirectory], nullptr);
    lists[otTable] = new TKLR_InterfaceList(otTable);
    lists[otTable]->Add(&a);
    DBOBJECTS_DestroyLists(lists);  // without their items: `a` lives on
    EXPECT_EQ(lists[otTable], nullptr);
    EXPECT_EQ(a.GetName(), QStringLiteral("Alpha"));
}

// --- DDL lists and search results ----------------------------------------------------------

TEST(DDLList, TextAndStrings) {
    TDDLList ddl;
    ddl.Add(new TDDLItem(QStringLiteral("Create Table (T)"), QStringLiteral("  CREATE TABLE T (A INTEGER)\r\n")));
    ddl.Add(new TDDLItem(QString(), QStringLiteral("GRANT SELECT\r\nON T TO PUBLIC")));
    EXPECT_EQ(ddl.Get(0)->Title, QStringLiteral("Create Table (T)"));
    // GetText leaves the item texts untouched, leading blanks included, and appends a line feed
    // and then a carriage return after each one, also the last. That is the reverse of the order
    // inside the texts.
    EXPECT_EQ(ddl.GetText(), QStringLiteral("  CREATE TABLE T (A INTEGER)\r\n\n\rGRANT SELECT\r\nON T TO PUBLIC\n\r"));

    KStringList out;
    out.Add(QStringLiteral("kept"));
    // Here the texts are trimmed and split into lines, and existing lines stay. The flag asks for
    // the blank line at the end: 1 kept + 1 + 2 + 1 blank = 5 lines. With false the next call adds
    // just 3, which makes 8.
    DDLAddToStrings(&ddl, out, true);
    EXPECT_EQ(out.Lines(), (QStringList{QStringLiteral("kept"), QStringLiteral("CREATE TABLE T (A INTEGER)"),
                                        QStringLiteral("GRANT SELECT"), QStringLiteral("ON T TO PUBLIC"), QString()}))
        << "one blank line after the last item only";
    DDLAddToStrings(&ddl, out, false);
    EXPECT_EQ(out.Count(), 8);
    DDLAddToStrings(nullptr, out, true);
    EXPECT_EQ(out.Count(), 0) << "no list empties the target";
    EXPECT_EQ(TDDLList().GetText(), QString());
    ddl.FreeItems();
    EXPECT_EQ(ddl.Count(), 0);
}

TEST(SearchResults, CountDistinctObjects) {
    TTestTable t1(QStringLiteral("T1")), t2(QStringLiteral("T2"));
    TTestObject col(QStringLiteral("C1"), QString(), 0, otColumn);
    TSearchResults r;
    r.AddResult(&t1, srName, nullptr, 0, QStringLiteral("T1"));
    r.AddResult(&col, srField, &t1, 3, QStringLiteral("C1"));
    // The cast yields a pointer to another base part of t1, whose address may differ. Counting has
    // to compare object identity, not raw interface pointers.
    r.AddResult(static_cast<IKLR_Table*>(&t1), srSource, nullptr, -1, QStringLiteral("select"));
    r.AddResult(&t2, srDescription, nullptr, 5, QStringLiteral("about T2"));
    EXPECT_EQ(r.Count(), 4);
    // The three are t1, col and t2. Counting owners would give 2, as the column's hit belongs to
    // t1.
    EXPECT_EQ(r.ObjectCount(), 3) << "t1 counts once, whatever interface it came as";
    EXPECT_EQ(r.Get(0)->Owner, static_cast<IKLR_BaseInterface*>(&t1)) << "the item owns itself";
    EXPECT_EQ(r.Get(1)->Owner, static_cast<IKLR_BaseInterface*>(&t1));
    EXPECT_EQ(r.Get(2)->Position, -1);
    EXPECT_TRUE(r.FindOwner(&t2));
    EXPECT_FALSE(r.FindOwner(nullptr));
    r.Clear();
    EXPECT_EQ(r.Count(), 0);
    EXPECT_EQ(r.ObjectCount(), 0);
}

TEST(SearchResults, AnObjectMayOwnTheResultsThatPointAtIt) {
    // The usual shape of a searchable object: its own result list holds hits on itself
    struct TSelfSearching : TTestObject {
        using TTestObject::TTestObject;
        // As a member it is destroyed after the owner's destructor body and before the TTestObject
        // part, so the hits then point at a half-destroyed object.
        TSearchResults results;
    };
    auto* o = new TSelfSearching(QStringLiteral("S"));
    o->results.AddResult(o, srName, nullptr, 0, QStringLiteral("S"));
    delete o;  // the results go with it without calling back into it
}

TEST(ObjectEvent, CarriesSenderAndType) {
    TTestObject o(QStringLiteral("T"));
    IPtr<IKLR_ObjectEvent> e(new TKLR_ObjectEvent(&o, oeObjectDropped));
    EXPECT_EQ(e->GetSender(), static_cast<IKLR_BaseInterface*>(&o));
    EXPECT_EQ(e->GetEventType(), oeObjectDropped);
    EXPECT_TRUE(ObjectSupports(e.get(), IKLR_ObjectEvent::IID));
}
