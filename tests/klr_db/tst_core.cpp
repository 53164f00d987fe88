/*
 * Exercises the base classes on their own, without any connection: interfaces and GUIDs,
 * exceptions, the string list and the listener list. Small local classes cover the ways an object
 * can answer an interface query: by itself, through a delegate, or by refusing. The counted one
 * reports its destruction through a global counter, which a test must reset before relying on it.
 */
#include <gtest/gtest.h>

#include "uKLR_Exceptions.h"
#include "uKLR_Interface.h"
#include "uKLR_ListenerList.h"
#include "uKLR_StringList.h"

namespace {

// IInterface is inherited virtually so that a class combining this with another interface base has
// a single IInterface part. With two of them, "return this" in the query hooks below would be
// ambiguous.
class IFoo : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{1F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9}");
    virtual int Foo() = 0;
};
class IBar : public virtual IInterface {
public:
    // Must differ from the id of IFoo, because the delegating hook tells the interfaces apart by
    // this value alone.
    static constexpr TGUID IID = KLR_GUID("{0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}");
    virtual int Bar() = 0;
};

int g_destroyed = 0;

class TCounted : public virtual TInterfacedObject, public virtual IFoo {
public:
    ~TCounted() override { ++g_destroyed; }
    int Foo() override { return 1; }
};

// Answers IBar through a delegate and refuses nothing else
class TDelegating : public virtual TNonCountedObject, public virtual IFoo {
public:
    // The delegate is a member and not counted, so it lives exactly as long as the object that
    // hands it out.
    struct TBarImpl : public virtual TNonCountedObject, public virtual IBar {
        int Bar() override { return 2; }
    } bar;
    int Foo() override { return 3; }
    // Returns the object that should be examined for the interface. For ids other than IBar that
    // is the object itself, so IFoo is still found on it.
    IInterface* QueryInterfaceObject(const TGUID& iid) override {
        if (iid == IBar::IID) return &bar;
        return this;
    }
};

class TRefusing : public virtual TNonCountedObject, public virtual IFoo {
public:
    int Foo() override { return 4; }
    // Null refuses every interface, even IFoo, which the class does implement.
    IInterface* QueryInterfaceObject(const TGUID&) override { return nullptr; }
};

}  // namespace

TEST(CoreInterface, GuidParsesAtCompileTimeAndRoundTrips) {
    constexpr TGUID g = KLR_GUID("{1F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9}");
    static_assert(g.D1 == 0x1F2E3D4C && g.D2 == 0x5B6A && g.D4[7] == 0xF9);
    EXPECT_EQ(g.ToString(), QStringLiteral("{1F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9}"));
    bool ok = false;
    EXPECT_TRUE(TGUID::FromString(g.ToString(), &ok) == g);
    EXPECT_TRUE(ok);
    // Reuses ok, which is true at this point, so the parser has to write false itself when it
    // fails.
    TGUID::FromString(QStringLiteral("{bad}"), &ok);
    EXPECT_FALSE(ok);
}

TEST(CoreInterface, CountedObjectFreedWithLastPointer) {
    g_destroyed = 0;
    {
        IPtr<TCounted> a(new TCounted);
        IPtr<IFoo> b = a.As<IFoo>();
        // a and b each hold one reference although they point to different interface types of the
        // object. Clearing a leaves one, and the object goes when b leaves the block.
        EXPECT_EQ(a->RefCount(), 2);
        a = nullptr;
        EXPECT_EQ(g_destroyed, 0);
        EXPECT_EQ(b->Foo(), 1);
    }
    EXPECT_EQ(g_destroyed, 1);
}

TEST(CoreInterface, SupportTestsUseTheHook) {
    TDelegating d;
    EXPECT_EQ(Supports<IFoo>(&d)->Foo(), 3);
    ASSERT_NE(Supports<IBar>(&d), nullptr);
    EXPECT_EQ(Supports<IBar>(&d)->Bar(), 2);
    TRefusing r;
    EXPECT_EQ(Supports<IFoo>(&r), nullptr);
    EXPECT_EQ(Supports<IFoo>(nullptr), nullptr);
    // The answer -1 marks an object without counting. That is what lets d and r be local
    // variables: dropping an interface pointer to them does not delete them.
    EXPECT_EQ(r._AddRef(), -1);
}

TEST(CoreExceptions, AbstractAndAssertionsThrowCatchable) {
    try {
        KLR_ABSTRACT(TKLR_Thing, DoIt);
        FAIL();
    } catch (const EAbstractError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TKLR_Thing.DoIt")));
    }
    try {
        KLR_ASSERT(1 == 2, "uKLR_Test", "broken");
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("broken (uKLR_Test)"));
    }
    Exception e(QStringLiteral("a"));
    e.SetMessage(QStringLiteral("b"));
    EXPECT_STREQ(e.what(), "b");
    // The cloned exception is a temporary that is gone after this line, so the clone must stand
    // alone and still be thrown as EListError through the base pointer.
    std::unique_ptr<Exception> c(EListError(QStringLiteral("x")).Clone());
    EXPECT_THROW(c->Raise(), EListError);
}

TEST(CoreStringList, NameValueAndText) {
    KStringList l;
    l.SetValue(QStringLiteral("USER_NAME"), QStringLiteral("sysdba"));
    // Only the first equals sign separates name and value, so "role=r=1" reads back as "r=1".
    l.SetValue(QStringLiteral("role"), QStringLiteral("r=1"));
    EXPECT_EQ(l.Values(QStringLiteral("user_name")), QStringLiteral("sysdba"));
    EXPECT_EQ(l.Values(QStringLiteral("ROLE")), QStringLiteral("r=1"));
    // Names match without regard to case, but the entry is rewritten with the new spelling and
    // keeps its position.
    l.SetValue(QStringLiteral("User_Name"), QStringLiteral("x"));
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l[0], QStringLiteral("User_Name=x"));
    EXPECT_EQ(l.Text(), QStringLiteral("User_Name=x\r\nrole=r=1\r\n"));
    // Setting an empty value removes the entry instead of storing "role=".
    l.SetValue(QStringLiteral("role"), QString());
    EXPECT_EQ(l.Count(), 1);
    KStringList t;
    t.SetText(QStringLiteral("a\r\nb\nc\rd"));
    EXPECT_EQ(t.Lines(), (QStringList{"a", "b", "c", "d"}));
    // A line break ends a line and does not start one: two breaks after "a" give "a" and one empty
    // line, not two.
    t.SetText(QStringLiteral("a\r\n\r\n"));
    EXPECT_EQ(t.Lines(), (QStringList{"a", ""}));
}

TEST(CoreListenerList, OnceEachAndSkipsRemovedDuringDispatch) {
    struct L { int hits = 0; };
    L a, b, c;
    KListenerList<L> list;
    EXPECT_TRUE(list.Add(&a));
    EXPECT_FALSE(list.Add(&a));
    list.Add(&b);
    list.Add(&c);
    std::vector<L*> order;
    // Removing a listener that is still to come, from inside the callback, must neither call it
    // nor make the loop miss the one after it: b is skipped and c is reached.
    list.ForEach([&](L* l) {
        order.push_back(l);
        if (l == &a) list.Remove(&b);
    });
    EXPECT_EQ(order, (std::vector<L*>{&a, &c}));
    order.clear();
    list.MoveToEnd(&a);
    // After MoveToEnd the list is c, a. The second argument walks it backwards, which gives a, c
    // again.
    list.ForEach([&](L* l) { order.push_back(l); }, true);
    EXPECT_EQ(order, (std::vector<L*>{&a, &c}));
}
