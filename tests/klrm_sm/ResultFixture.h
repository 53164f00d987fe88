// The surroundings of the compare result tests: the widget test's language, registry, settings
// and prompter, two fake schemas with sessions that answer them as their default schemas and
// count their deletion, fake connections that note their end, and states made by hand over
// fake objects. Objects and states made here are freed with the fixture, which checks that
// none is left.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "FakeModule.h"
#include "KlrFakeConnectivity.h"
#include "WidgetFixture.h"
#include "uSchemaCompare.h"

namespace resulttest {

using namespace fake;

// A session whose default schema is the test's schema; DeleteSession is counted
struct TResultSession : TFakeSession {
    IKLR_Schema* Schema = nullptr;
    TKLR_Connection* Connection = nullptr;
    int Deleted = 0;
    IKLR_Schema* GetDefaultSchema() override { return Schema; }
    TKLR_Connection* GetConnection() override { return Connection; }
    void DeleteSession() override { ++Deleted; }
};

// A connection that notes when it is freed
struct TNotedConnection : klrfake::TFakeConnection {
    explicit TNotedConnection(bool* freed) : klrfake::TFakeConnection(ctInterBase), Freed(freed) {}
    ~TNotedConnection() override { *Freed = true; }
    bool* Freed;
};

class ResultFixture : public WidgetTest {
protected:
    const int statesBefore = TCompareObjectState::InstanceCount();
    const int aliveBefore = Alive();
    TFakeSchema* src = new TFakeSchema;
    TFakeSchema* dst = new TFakeSchema;
    TResultSession srcSession, dstSession;
    std::vector<TObject*> owned;
    TCompareStateList states;

    void SetUp() override {
        WidgetTest::SetUp();
        src->SetSession(&srcSession);
        dst->SetSession(&dstSession);
        srcSession.Schema = src;
        dstSession.Schema = dst;
    }
    void TearDown() override {
        FreeCompareResults(states);
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) FreeObject(*it);
        FreeObject(src);
        FreeObject(dst);
        EXPECT_EQ(TCompareObjectState::InstanceCount(), statesBefore) << "every state freed";
        EXPECT_EQ(Alive(), aliveBefore) << "every object freed";
        WidgetTest::TearDown();
    }

    template <class T>
    T* Make(const QString& name) {
        auto* o = new T;
        o->SetName(name);
        owned.push_back(o);
        return o;
    }
    // A state over the two objects (either may be nil), with its compare state and default action
    static TCompareObjectState* NewState(IKLR_BaseInterface* source, IKLR_BaseInterface* dest, TCompareState cs) {
        auto* s = new TCompareObjectState;
        s->SourceObject = source;
        s->DestObject = dest;
        s->SetCompareState(cs);
        return s;
    }
    TCompareObjectState* Add(IKLR_BaseInterface* source, IKLR_BaseInterface* dest, TCompareState cs) {
        TCompareObjectState* s = NewState(source, dest, cs);
        states.Append(s);
        return s;
    }
    // Source-only table A, destination-only view B, equal index C, different table D, equal domain E
    void MakeFiveStates() {
        Add(Make<TFakeTable>(QStringLiteral("A")), nullptr, csExistsInSourceOnly);
        Add(nullptr, Make<TFakeView>(QStringLiteral("B")), csExistsInDestOnly);
        Add(Make<TFakeIndex>(QStringLiteral("C")), Make<TFakeIndex>(QStringLiteral("C")), csExistsInBothButEqual);
        Add(Make<TFakeTable>(QStringLiteral("D")), Make<TFakeTable>(QStringLiteral("D")), csExistsInBothButDifferent);
        Add(Make<TFakeDomain>(QStringLiteral("E")), Make<TFakeDomain>(QStringLiteral("E")), csExistsInBothButEqual);
    }
    static QString Names(const TCompareStateList& list) {
        QString out;
        for (int i = 0; i < list.Length(); ++i) {
            TCompareObjectState* s = list[i];
            IKLR_BaseInterface* o = s->DestObject.get();
            if (s->SourceObject) o = s->SourceObject.get();
            out += o ? o->GetName() : QStringLiteral("?");
        }
        return out;
    }
};

}  // namespace resulttest
