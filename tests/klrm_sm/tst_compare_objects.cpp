// The compare result model: default actions, nested update messages, attribute messages, the
// shared result list and its one release, sorting, the per-kind selection lists, the background
// release task and the library as the module manager finds it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QtCore/QDir>

#include "FakeModule.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"
#include "uSchemaCompareConst.h"
#include "uSchemaCompareObjects.h"

using namespace fake;

namespace {

// Counts the live states and fake objects before the test body runs and compares again in the
// destructor, so a leak fails the test that made it. Locals of the body, with the states they
// hold, are gone by then, which lets the fixture free the objects last.
struct CompareObjectsTest : ::testing::Test {
    const int statesBefore = TCompareObjectState::InstanceCount();
    const int aliveBefore = Alive();
    std::vector<TObject*> owned;

    ~CompareObjectsTest() override {
        for (TObject* o : owned) FreeObject(o);
        EXPECT_EQ(TCompareObjectState::InstanceCount(), statesBefore) << "every state freed";
        EXPECT_EQ(Alive(), aliveBefore);
    }
    // The fixture keeps ownership of the object, so a test must not free it. Without an owner
    // SetOwnerName is not called and the name stands alone, as in "2.a" of the sorting test.
    template <class T>
    T* Make(const QString& name, const QString& owner = {}) {
        auto* o = new T;
        o->SetName(name);
        if (!owner.isEmpty()) o->SetOwnerName(owner);
        owned.push_back(o);
        return o;
    }
    // Returns a state the caller has to own, through a unique_ptr or a result list. CompareState
    // and Action keep their initial values, csExistsInSourceOnly and caNone, even for a state with
    // just a destination.
    static TCompareObjectState* StateOf(IKLR_BaseInterface* source, IKLR_BaseInterface* dest = nullptr) {
        auto* s = new TCompareObjectState;
        s->SourceObject = source;
        s->DestObject = dest;
        return s;
    }
};

}  // namespace

TEST_F(CompareObjectsTest, CompareStateSetsTheDefaultActionByStateAndKind) {
    // A difference leads to a merge for a table but to a modification for a view or a sequence. An
    // object found in the destination only gets caNone, so no action is preset for it.
    struct Case { TKLR_ObjectType kind; TCompareState state; TCompareAction action; };
    const Case cases[] = {
        {otTable, csExistsInSourceOnly, caCreateInDest},        {otTable, csExistsInDestOnly, caNone},
        {otTable, csExistsInBothButEqual, caNone},              {otTable, csExistsInBothButDifferent, caMergeWithDest},
        {otView, csExistsInBothButDifferent, caModifyDest},     {otSequence, csExistsInBothButDifferent, caModifyDest},
        {otView, csExistsInSourceOnly, caCreateInDest},
    };
    IKLR_BaseInterface* objects[] = {Make<TFakeTable>(QStringLiteral("T")), Make<TFakeView>(QStringLiteral("V")),
                                     Make<TFakeSequence>(QStringLiteral("S"))};
    for (const Case& c : cases) {
        // Picks by the order of the array above. What is neither table nor view falls through to
        // the sequence, so a case of a further kind needs its own branch.
        IKLR_BaseInterface* o = c.kind == otTable ? objects[0] : c.kind == otView ? objects[1] : objects[2];
        // The kind comes from the destination object when the source is missing
        std::unique_ptr<TCompareObjectState> s(c.state == csExistsInDestOnly ? StateOf(nullptr, o) : StateOf(o));
        s->SetCompareState(c.state);
        EXPECT_EQ(s->CompareState, c.state);
        EXPECT_EQ(s->Action, c.action) << int(c.kind) << " state " << int(c.state);
        EXPECT_EQ(s->GetObjectType(), c.kind);
    }
    EXPECT_EQ(CompareActionText(caMergeWithDest), QStringLiteral("Merge with destination"));
    EXPECT_EQ(CompareActionText(caNone), QString());
    EXPECT_THROW(CompareActionText(TCompareAction(8)), EListError);
}

TEST_F(CompareObjectsTest, NewStateAndInitializedArrays) {
    TCompareObjectState s;
    EXPECT_EQ(s.CompareState, csExistsInSourceOnly);
    EXPECT_EQ(s.Action, caNone);
    EXPECT_THROW(s.GetObjectType(), EListError) << "a state with neither object has no kind";
    // SetLength alone leaves null entries; InitializeArrays puts a new state in each. Indices gets
    // no length and so stays empty.
    s.Columns.SetLength(3);
    s.Triggers.SetLength(1);
    s.Constraints.SetLength(2);
    s.InitializeArrays();
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(s.Columns[i], nullptr);
        EXPECT_EQ(s.Columns[i]->CompareState, csExistsInSourceOnly);
        EXPECT_EQ(s.Columns[i]->Action, caNone);
        EXPECT_FALSE(s.Columns[i]->SourceObject);
    }
    EXPECT_NE(s.Triggers[0], nullptr);
    EXPECT_EQ(s.Indices.Length(), 0);
    // Three columns, one trigger, two constraints and s itself make 7. The count also covers the
    // constraints, which are not looked at one by one.
    EXPECT_EQ(TCompareObjectState::InstanceCount(), statesBefore + 7);
    // Range checks instead of stray memory
    EXPECT_THROW(s.Columns.Get(3), EListError);
    EXPECT_THROW(s.Columns.Get(-1), EListError);
    EXPECT_THROW(s.Indices.Put(0, nullptr), EListError);
}

TEST_F(CompareObjectsTest, UpdateMessagesAreFoundAtAnyDepth) {
    TCompareObjectState table;
    EXPECT_FALSE(table.HasUpdateMessages());
    table.Columns.SetLength(2);
    table.Indices.SetLength(1);
    table.InitializeArrays();
    EXPECT_FALSE(table.HasUpdateMessages());
    table.Columns[1]->AddAttributeMsg(QStringLiteral("Length"), QStringLiteral("NAME"));
    EXPECT_TRUE(table.HasUpdateMessages()) << "the only message sits on a column";
    // A nested sub-state counts as well
    TCompareObjectState proc;
    proc.Columns.SetLength(1);
    proc.InitializeArrays();
    // The column's own array gets its length after proc was initialized, so it needs its own
    // InitializeArrays call before Triggers[0] can be used. The message then lies two levels below
    // proc.
    proc.Columns[0]->Triggers.SetLength(1);
    proc.Columns[0]->InitializeArrays();
    proc.Columns[0]->Triggers[0]->AddAttributeMsg(QStringLiteral("Active"), {});
    EXPECT_TRUE(proc.HasUpdateMessages());
}

TEST_F(CompareObjectsTest, AttributeMessagesHaveTheirTwoFormsAsWarnings) {
    TCompareObjectState s;
    s.AddAttributeMsg(QStringLiteral("Length"), QStringLiteral("CUSTOMERS.NAME"));
    s.AddAttributeMsg(QStringLiteral("Active"), QString());
    ASSERT_EQ(s.UpdateMessages.Count(), 2);
    EXPECT_EQ(s.UpdateMessages.Strings(0), QStringLiteral("Cannot change attribute \"Length\" for object \"CUSTOMERS.NAME\"."));
    EXPECT_EQ(s.UpdateMessages.Strings(1), QStringLiteral("Cannot change attribute \"Active\"."));
    EXPECT_EQ(s.UpdateMessages.Level(0), mlWarning);
    EXPECT_EQ(s.UpdateMessages.Level(1), mlWarning);
    EXPECT_TRUE(s.Messages.IsEmpty());
}

namespace {
// A part of an object that is no schema object of its own, as a server module's column is
struct TPlainColumn : TKLR_BaseSimpleObject {
    // Lets a state tell the kind of a part that cannot be cast to a schema object.
    TKLR_ObjectType GetObjectType() override { return otColumn; }
};
}  // namespace

TEST_F(CompareObjectsTest, GetObjectAnswersSchemaObjectsOnly) {
    auto* table = Make<TFakeTable>(QStringLiteral("T"));
    auto* column = Make<TPlainColumn>(QStringLiteral("C"));
    std::unique_ptr<TCompareObjectState> destOnly(StateOf(nullptr, table));
    EXPECT_EQ(destOnly->GetObject()->GetName(), QStringLiteral("T"));
    std::unique_ptr<TCompareObjectState> col(StateOf(column));
    EXPECT_THROW(col->GetObject(), EIntfCastError);
    EXPECT_EQ(col->GetObjectType(), otColumn);
    // With neither object GetObject raises the cast error, while GetObjectType raises EListError
    // for such a state, so a caller that guards both has two types to catch.
    TCompareObjectState empty;
    EXPECT_THROW(empty.GetObject(), EIntfCastError);
}

TEST_F(CompareObjectsTest, ResultListIsSharedAndFreedOnce) {
    auto* table = Make<TFakeTable>(QStringLiteral("T"));
    TCompareStateList results;
    results.SetLength(2);
    results.Put(0, StateOf(table));
    results.Put(1, StateOf(nullptr, table));
    results[0]->Columns.SetLength(2);
    results[0]->InitializeArrays();
    TCompareStateList window = results;  // the result window's share
    EXPECT_TRUE(window.SharesWith(results));
    // Two results plus the two column states inside the first one make 4; copying the list added
    // none.
    EXPECT_EQ(TCompareObjectState::InstanceCount(), statesBefore + 4);
    // Frees the states with their sub-states and empties the array that both holders share, so
    // window needs no release of its own.
    FreeCompareResults(results);
    EXPECT_EQ(results.Length(), 0);
    EXPECT_EQ(window.Length(), 0) << "every holder sees the states gone";
    EXPECT_EQ(TCompareObjectState::InstanceCount(), statesBefore);
    FreeCompareResults(window);  // nothing left to free twice
    EXPECT_THROW(results.Get(0), EListError);
    // States still in the array when its last holder goes are freed with it
    {
        TCompareStateList last;
        last.Append(StateOf(table));
        last.SetLength(3);
        EXPECT_EQ(last[2], nullptr);
        // Shrinking has to free the state in slot 0. Nothing checks it here: the fixture's
        // destructor would find the leak, as it would for the state appended next.
        last.SetLength(0);
        last.Append(StateOf(table));
    }
}

TEST_F(CompareObjectsTest, SortingOrdersByKindOwnerAndNameWithoutCase) {
    TCompareStateList results;
    results.Append(StateOf(Make<TFakeView>(QStringLiteral("B"))));
    results.Append(StateOf(Make<TFakeTable>(QStringLiteral("Z"))));
    // This state has a destination only, so the order must work from whichever object is present.
    results.Append(StateOf(nullptr, Make<TFakeTable>(QStringLiteral("a"))));
    QuickSort(results, CompareResultOrder);
    auto names = [&] {
        QStringList n;
        for (int i = 0; i < results.Length(); ++i) n << QString::number(int(results[i]->GetObjectType())) + results[i]->GetObject()->GetOwnerName() + QLatin1Char('.') + results[i]->GetObject()->GetName();
        return n.join(QLatin1Char(','));
    };
    // By character code Z would come before a; without case a comes first. The leading number is
    // the kind, so both tables precede the view B.
    EXPECT_EQ(names(), QStringLiteral("2.a,2.Z,3.B"));
    // The owner counts before the name
    results.Append(StateOf(Make<TFakeTable>(QStringLiteral("A"), QStringLiteral("zed"))));
    results.Append(StateOf(Make<TFakeTable>(QStringLiteral("Y"), QStringLiteral("Abe"))));
    QuickSort(results, CompareResultOrder);
    // An empty owner sorts first, then Abe before zed, although Y follows A by name.
    EXPECT_EQ(names(), QStringLiteral("2.a,2.Z,2Abe.Y,2zed.A,3.B"));
    // Many states, with equal keys among them: the result is ordered
    for (int i = 0; i < 200; ++i)
        results.Append(StateOf(Make<TFakeSequence>(QStringLiteral("S%1").arg((i * 37) % 50, 3, 10, QLatin1Char('0')))));
    // 37 and 50 share no factor, so i * 37 % 50 runs through 0, 37, 24 and on to all fifty values
    // in a scattered order, and 200 rounds give each name four times.
    QuickSort(results, CompareResultOrder);
    for (int i = 1; i < results.Length(); ++i)
        ASSERT_LE(CompareResultOrder(results[i - 1], results[i]), 0) << "at " << i;
    TCompareStateList empty;
    QuickSort(empty, CompareResultOrder);
    EXPECT_EQ(empty.Length(), 0);
    FreeCompareResults(results);
}

TEST_F(CompareObjectsTest, SelectionListsHoldEachObjectOnce) {
    TCompareSelection lists;
    InitLists(lists);
    auto* table = Make<TFakeTable>(QStringLiteral("T"));
    auto* unknown = Make<TFakeObject>(QStringLiteral("X"));
    AddObjectToCompare(table, lists);
    AddObjectToCompare(table, lists);
    AddObjectToCompare(unknown, lists);
    ASSERT_NE(lists[otTable], nullptr);
    EXPECT_EQ(lists[otTable]->Count(), 1);
    EXPECT_EQ(lists[otUnknown], nullptr) << "an object of unknown kind makes no list";
    FreeLists(lists);
    EXPECT_EQ(lists[otTable], nullptr);
}

namespace {
// Tracks how many of its kind are alive in the caller's integer, which must outlive the object
// because the destructor writes to it.
struct TCounted : TObject {
    explicit TCounted(int& n) : count(n) { ++count; }
    ~TCounted() override { --count; }
    int& count;
};
}  // namespace

TEST_F(CompareObjectsTest, DestroySchemaTaskFreesItsListAndObjects) {
    int alive = 0;
    const int fakesBefore = Alive();
    {
        auto* list = new TKLR_InterfaceList(otTable);
        // Made with new and not with Make: the task frees them, and the fixture would free them a
        // second time.
        list->Add(new TFakeTable);
        list->Add(new TFakeTable);
        TDestroySchemaTask task(list, std::make_unique<TCounted>(alive), nullptr, 0);
        EXPECT_EQ(alive, 1);
        // Everything is released inside Execute, as the checks run while the task itself still
        // exists.
        task.Execute();
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(Alive(), fakesBefore);
    }
    {
        // Dropped without running: the task still lets go of everything
        auto* list = new TKLR_InterfaceList(otTable);
        list->Add(new TFakeTable);
        TDestroySchemaTask task(list, std::make_unique<TCounted>(alive), std::make_unique<TCounted>(alive));
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(Alive(), fakesBefore);
    EXPECT_EQ(TDestroySchemaTask::DEFAULT_WAIT_MS, 5000);
}

TEST(CompareLibrary, SitsBesideTheToolModulesWithTheModuleEntryPoints) {
    const QString dir = qEnvironmentVariable("KLR_TEST_BIN_DIR");
    ASSERT_FALSE(dir.isEmpty());
    const QString path = QDir(dir).filePath(QStringLiteral("klrm_sm.so"));
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    // RTLD_NOLOAD loads nothing and answers a handle only if the library is already in the
    // process, so a null here means that the program uses a copy from another place or none.
    void* handle = dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << "the test's own copy: one instance in the process";
    // dlsym looks for the exact symbol, so an entry point exported under a mangled C++ name would
    // not be found.
    EXPECT_NE(dlsym(handle, "KLR_InitializeModule"), nullptr);
    EXPECT_NE(dlsym(handle, "KLR_FinalizeModule"), nullptr);
    dlclose(handle);
}
