// The generic bases of schema objects: names, copies, take-overs, messages and object events.
#include <gtest/gtest.h>

#include "uKLR_DBObjectsImpl.h"

namespace {

// Module-style classes: a schema object base of the "module", and kinds on top of it
class TModObject : public TKLR_SchemaObject {
public:
    // Supplies the NewInstance through which Copy creates an object of the same class. A subclass
    // that can be copied has to repeat the macro with its own name.
    KLR_DECLARE_NEW_INSTANCE(TModObject)
    QString GetCreateSQL() override { return QStringLiteral("CREATE ") + GetName(); }
};

// Adds one piece of state, the current value, and so has to extend both Copy and
// ModifyFromChangedCopy; without that the value would be lost on the way to the copy or back.
class TModSequence : public TModObject, public virtual IKLR_Sequence {
public:
    KLR_DECLARE_NEW_INSTANCE(TModSequence)
    TKLR_ObjectType GetObjectType() override { return otSequence; }
    int64_t GetCurrentValue() override { return m_value; }
    // An equal value returns early, so assigning what is already there does not mark the object as
    // changed.
    void SetCurrentValue(int64_t v) override {
        if (v == m_value) return;
        m_value = v;
        Changed();
    }
    int64_t GetInitialValue() override { return 0; }
    void SetInitialValue(int64_t) override {}
    int64_t GetIncrement() override { return 1; }
    void SetIncrement(int64_t) override {}
    int64_t GetMaxValue() override { return -1; }
    void SetMaxValue(int64_t) override {}
    // The base makes the instance and fills in the common fields, and this adds the value. Loading
    // and Loaded enclose the setter because it calls Changed, and a fresh copy is expected to be
    // clean. The Supports result is used unchecked, which relies on the copy having the same class
    // as its source.
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* copy = TModObject::Copy();
        auto* s = Supports<IKLR_Sequence>(copy);
        copy->Loading();
        s->SetCurrentValue(m_value);
        copy->Loaded();
        return copy;
    }
    // Common fields first, then the value, again between Loading and Loaded so that the object
    // ends clean: with 7 here and 9 in the copy it holds 9 and is not marked as changed. The copy
    // must implement IKLR_Sequence, since the cast result is used without a check.
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        TModObject::ModifyFromChangedCopy(copy);
        Loading();
        SetCurrentValue(Supports<IKLR_Sequence>(copy)->GetCurrentValue());
        Loaded();
    }

private:
    int64_t m_value = 0;
};

// A subclass that forgot its NewInstance
class TForgetful : public TModSequence {};

// Records object events as "<tag>:<type>:<kind of sender>"
class TObjListener : public TNonCountedObject, public virtual IKLR_ObjectListener {
public:
    // The log is borrowed, and two listeners may share it to show their relative order.
    TObjListener(const QString& tag, QStringList* log) : m_tag(tag), m_log(log) {}
    void ObjectEvent(IKLR_ObjectEvent* e) override {
        // Destroy listeners look at the sender: it must still be whole
        const bool isSequence = Supports<IKLR_Sequence>(e->GetSender()) != nullptr;
        // The last part is evaluated at the time of the event: "seq" means that the sender could
        // still be cast to IKLR_Sequence, which would fail once the derived part had been
        // destroyed.
        m_log->append(QStringLiteral("%1:%2:%3").arg(m_tag).arg(int(e->GetEventType())).arg(isSequence ? "seq" : "other"));
        if (OnEvent) OnEvent(e);
    }
    // Optional hook that runs after the entry is written, so a test can change the listener
    // registration in the middle of a dispatch.
    std::function<void(IKLR_ObjectEvent*)> OnEvent;

private:
    QString m_tag;
    QStringList* m_log;
};

}  // namespace

TEST(BaseObject, SetNameMarksChangesAndRecordsLowerCaseWhileLoading) {
    // The flag is expected only for names set while loading and without upper-case letters. Digits
    // and underscores do not count against it, so "123_" passes and "Customers" does not.
    struct Row { bool loading; const char* name; bool lowerCase; };
    const Row rows[] = {
        {true, "customers", true}, {true, "cust_01", true}, {true, "123_", true},
        {true, "Customers", false}, {false, "customers", false}, {false, "other", false},
    };
    for (const Row& r : rows) {
        TModObject o;
        // A new object starts out loading, so only the rows that are not loading need this call.
        if (!r.loading) o.Loaded();
        // This makes sure the row's name really is a change. While loading, "x" itself counts as
        // lower case, so the "Customers" row also shows that a later name clears the flag again.
        o.SetName(QStringLiteral("x"));  // a different name first
        o.SetName(QLatin1String(r.name));
        EXPECT_EQ(o.NameIsLowerCase(), r.lowerCase) << r.name << " loading=" << r.loading;
    }
    // The first SetName comes before Loaded, so "T" is the loaded name and the object starts clean
    // for the steps below.
    TModObject o;
    o.SetName(QStringLiteral("T"));
    o.Loaded();
    o.SetName(QStringLiteral("T"));
    EXPECT_TRUE(o.IsClean()) << "the same name changes nothing";
    o.SetOwnerName(QStringLiteral("dbo"));
    EXPECT_TRUE(o.IsClean()) << "the owner name is stored plainly";
    o.SetName(QStringLiteral("T2"));
    EXPECT_TRUE(o.IsChanged());
}

// With no owner all forms of the name are the same. An owner adds the "sales." prefix to the
// qualified, search and display names, and with no schema attached the delimited forms carry no
// quotes.
TEST(BaseObject, NamesWithoutOwnerAndWithoutSchema) {
    TModObject o;
    o.SetName(QStringLiteral("ORDERS"));
    EXPECT_EQ(o.GetQualifiedName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(o.GetSearchName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(o.GetDisplayName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(o.GetDelimitedName(), QStringLiteral("ORDERS"));
    o.SetOwnerName(QStringLiteral("sales"));
    EXPECT_EQ(o.GetQualifiedName(), QStringLiteral("sales.ORDERS"));
    EXPECT_EQ(o.GetSearchName(), QStringLiteral("sales.ORDERS"));
    EXPECT_EQ(o.GetDisplayName(), QStringLiteral("sales.ORDERS")) << "no schema: no multiple schemas";
    EXPECT_EQ(o.GetQualifiedDelimitedName(), QStringLiteral("sales.ORDERS"));
    EXPECT_TRUE(o.GetValid());
    EXPECT_EQ(o.GetCurrentSchema(), nullptr);
}

TEST(BaseObject, CopyIsANewInstanceOfTheSameClass) {
    TModSequence s;
    s.SetName(QStringLiteral("gen_id"));  // loading: lower case recorded
    s.SetOwnerName(QStringLiteral("o"));
    // All values are set before Loaded, so the source is clean when it is copied.
    s.SetID(42);
    s.SetCurrentValue(7);
    s.Loaded();
    ASSERT_TRUE(s.NameIsLowerCase());
    IKLR_BaseInterface* copy = s.Copy();
    // Copy passes ownership to the caller. Holding the implementor here frees the copy at the end
    // of the test, even if a check stops it early.
    std::unique_ptr<TObject> own(copy->GetImplementor());
    EXPECT_EQ(copy->GetImplementor()->ClassName(), QStringLiteral("TModSequence"));
    EXPECT_EQ(copy->GetName(), QStringLiteral("gen_id"));
    EXPECT_EQ(copy->GetOwnerName(), QStringLiteral("o"));
    EXPECT_EQ(copy->GetID(), 42);
    EXPECT_TRUE(copy->IsCopy());
    EXPECT_TRUE(copy->IsClean());
    EXPECT_FALSE(copy->WasNew());
    EXPECT_FALSE(static_cast<TModSequence*>(copy->GetImplementor())->NameIsLowerCase())
        << "the copy's name is assigned, not set while loading";
    EXPECT_EQ(Supports<IKLR_Sequence>(copy)->GetCurrentValue(), 7);
    EXPECT_FALSE(s.IsCopy());

    // Take the edited copy back: the listed object ends clean with the copy's values
    copy->SetName(QStringLiteral("GEN_ID2"));
    // Name and value now both differ from the source, so the take-over has to carry the base part
    // and the part that TModSequence adds.
    Supports<IKLR_Sequence>(copy)->SetCurrentValue(9);
    EXPECT_TRUE(copy->IsChanged());
    s.ModifyFromChangedCopy(copy);
    EXPECT_EQ(s.GetName(), QStringLiteral("GEN_ID2"));
    EXPECT_EQ(s.GetCurrentValue(), 9);
    EXPECT_TRUE(s.IsClean());
    EXPECT_TRUE(s.NameIsLowerCase()) << "take-over leaves the flag as it was";
}

// TForgetful inherits the NewInstance of TModSequence, so its copy would be of the wrong class.
// Copy is expected to raise an assertion that names the class at fault.
TEST(BaseObject, CopyRefusesAClassWithoutItsOwnNewInstance) {
    TForgetful f;
    f.SetName(QStringLiteral("F"));
    try {
        f.Copy();
        FAIL() << "no error";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TForgetful"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("uKLR_DBObjectsImpl")));
    }
}

// An unnamed object yields one error. The warning added by hand and that error are both gone after
// the second call, because SaveMessages empties its list before it checks again.
TEST(BaseObject, SaveMessagesStartsAfreshEveryTime) {
    TModObject o;
    TMessageList* m = o.SaveMessages();
    ASSERT_EQ(m->Count(), 1);
    EXPECT_EQ(m->Strings(0), QStringLiteral("No name assigned to object."));
    EXPECT_EQ(m->Level(0), mlError);
    o.AddMessage(mlWarning, QStringLiteral("w"));
    o.SetName(QStringLiteral("N"));
    TMessageList* again = o.SaveMessages();
    EXPECT_EQ(again, m) << "the same list object";
    EXPECT_EQ(again->Count(), 0) << "only the current messages";
    TMessageList extra;
    extra.Add(mlMessage, QStringLiteral("a"));
    extra.Add(mlError, QStringLiteral("b"));
    // The list was empty after the last SaveMessages, so the two added messages take indexes 0 and
    // 1 in their original order, and the error is at index 1.
    o.AddMessages(extra);
    EXPECT_EQ(m->Count(), 2);
    EXPECT_EQ(m->Level(1), mlError);
}

TEST(BaseObject, ObjectEventsLastToFirstAndNothingAfterDeleteObject) {
    QStringList log;
    TObjListener a(QStringLiteral("A"), &log), b(QStringLiteral("B"), &log);
    auto* s = new TModSequence;
    s->RegisterObjectListener(&a);
    s->RegisterObjectListener(&b);
    // Registering the same listener again is ignored: the count stays 2 and A is not called twice.
    s->RegisterObjectListener(&a);
    EXPECT_EQ(s->ObjectListenerCount(), 2);
    s->ObjectDropped();
    EXPECT_EQ(log, (QStringList{QStringLiteral("B:2:seq"), QStringLiteral("A:2:seq")}));
    log.clear();
    // Expects two full rounds, type 1 to both listeners and then type 0 to both, each from the
    // last registered to the first. The object itself is still allocated afterwards and is freed
    // separately below.
    s->DeleteObject();
    EXPECT_EQ(log, (QStringList{QStringLiteral("B:1:seq"), QStringLiteral("A:1:seq"), QStringLiteral("B:0:seq"),
                                QStringLiteral("A:0:seq")}));
    log.clear();
    FreeObject(s);
    EXPECT_TRUE(log.isEmpty()) << "listeners were dropped";
}

TEST(BaseObject, BeforeDestroyReachesListenersWhileTheObjectIsWhole) {
    QStringList log;
    // Declared before the objects that refer to them, so listeners and log last for the whole
    // test.
    TObjListener a(QStringLiteral("A"), &log), b(QStringLiteral("B"), &log);
    // A unregisters itself, B unregisters A: each is safe during the dispatch
    b.OnEvent = [&](IKLR_ObjectEvent* e) { e->GetSender()->UnregisterObjectListener(&a); };
    // A is registered first and B last, so B is called first. It takes A off the list during the
    // dispatch, and A must then no longer be called, which leaves a single entry in the log.
    auto* s = new TModSequence;
    s->RegisterObjectListener(&a);
    s->RegisterObjectListener(&b);
    FreeObject(s);
    EXPECT_EQ(log, (QStringList{QStringLiteral("B:0:seq")})) << "the sender still answers its module interface";

    // Freed through a list
    log.clear();
    auto* list = new TKLR_InterfaceList(otSequence);
    auto* t = new TModSequence;
    t->SetName(QStringLiteral("S"));
    t->RegisterObjectListener(&a);
    list->Add(t);
    // Frees the list and the sequence in it, so neither pointer may be used afterwards. Listener A
    // is still informed, while the sequence can be cast to its interface.
    DestroyListAndItems(list);
    EXPECT_EQ(log, (QStringList{QStringLiteral("A:0:seq")}));
}

TEST(BaseObject, SimpleObjectsRefuseListenersAndXmlFiles) {
    class TSimple : public TKLR_BaseSimpleObject {
    public:
        KLR_DECLARE_NEW_INSTANCE(TSimple)
        IKLR_Schema* GetCurrentSchema() override { return nullptr; }
    } simple;
    QStringList log;
    TObjListener l(QStringLiteral("L"), &log);
    try {
        // The expected message names the base class TKLR_BaseSimpleObject, not TSimple, unlike the
        // XML messages below, which carry the class of the object itself.
        simple.RegisterObjectListener(&l);
        FAIL();
    } catch (const EKLR& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Not supported for TKLR_BaseSimpleObject"));
    }
    EXPECT_THROW(simple.UnregisterObjectListener(&l), EKLR);

    TModSequence s;
    try {
        s.SaveToXMLFile(QStringLiteral("/tmp/x.xml"));
        FAIL();
    } catch (const EKLR& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("SaveToXMLFile not supported for object TModSequence"));
    }
    try {
        s.LoadFromXMLFile(QStringLiteral("/tmp/x.xml"));
        FAIL();
    } catch (const EKLR& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("LoadFromXMLFile not supported for object TModSequence"));
    }
    // Called through the base pointer to show that the module's override is used. The object has
    // no name, so the statement ends after the blank.
    TKLR_SchemaObject* plain = new TModObject;
    EXPECT_EQ(plain->GetCreateSQL(), QStringLiteral("CREATE "));
    FreeObject(plain);
}

// ExtractDDL returns the object's own list and empties it first, so a pointer from an earlier call
// stays usable but loses its items: two items before the second call, none after it.
TEST(BaseObject, DDLListIsReusedAndEmptiedByExtractDDL) {
    TModObject o;
    TDDLList* ddl = o.ExtractDDL({});
    // The SQL comes first and the title second; the title may be empty.
    o.AddDDLItem(QStringLiteral("CREATE X"), QStringLiteral("Create X"));
    o.AddDDLItem(QStringLiteral("SET TERM ^"), QString());
    EXPECT_EQ(ddl->Count(), 2);
    EXPECT_EQ(ddl->Get(0)->Title, QStringLiteral("Create X"));
    EXPECT_EQ(ddl->Get(0)->SQL, QStringLiteral("CREATE X"));
    EXPECT_EQ(o.ExtractDDL({meoDrop}), ddl);
    EXPECT_EQ(ddl->Count(), 0);
    EXPECT_EQ(o.GetDDL(), ddl);
    o.AddDDLItem(QStringLiteral("LEFT FOR THE DESTRUCTOR"), QString());
}

// This base differs from the schema objects above: its lifetime is reference counted, listeners
// are called in the order of registration, and DeleteObject sends type 1 alone, with type 0
// following when the object is destroyed.
TEST(InterfacedBaseObject, CountedWithListenersInRegistrationOrder) {
    class TCountedObj : public TKLR_InterfacedBaseObject {};
    QStringList log;
    TObjListener a(QStringLiteral("A"), &log), b(QStringLiteral("B"), &log);
    IPtr<IKLR_BaseInterface> p(new TCountedObj);
    p->SetName(QStringLiteral("S"));
    // Changed has no effect on this class, so the object does not report a change afterwards.
    p->Changed();
    EXPECT_FALSE(p->IsChanged());
    EXPECT_EQ(p->GetObjectType(), otSchema);
    EXPECT_EQ(p->GetDelimitedName(), QStringLiteral("S"));
    EXPECT_THROW(p->GetImplementor(), EKLR);
    EXPECT_THROW(p->ModifyFromChangedCopy(nullptr), EKLR);
    try {
        p->Copy();
        FAIL();
    } catch (const EKLR& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TCountedObj cannot be copied."));
    }
    p->RegisterObjectListener(&a);
    p->RegisterObjectListener(&b);
    p->DeleteObject();
    EXPECT_EQ(log, (QStringList{QStringLiteral("A:1:other"), QStringLiteral("B:1:other")}));
    log.clear();
    // Drops the last reference, which destroys the object and sends the type 0 events. The log was
    // cleared just before, so it holds nothing but those.
    p = nullptr;
    EXPECT_EQ(log, (QStringList{QStringLiteral("A:0:other"), QStringLiteral("B:0:other")}));
}
