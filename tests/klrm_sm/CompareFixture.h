// Two fake schemas, each with a session that answers every object of a kind, and a comparer run
// over them; objects made here are freed with the fixture, which also checks that every object
// and every compare state is gone.
#pragma once

#include <gtest/gtest.h>

#include "FakeModule.h"
#include "uSchemaCompare.h"

namespace cmptest {

using namespace fake;

struct CompareFixture : ::testing::Test {
    const int statesBefore = TCompareObjectState::InstanceCount();
    const int aliveBefore = Alive();
    TFakeSession srcSession, dstSession;
    TFakeSchema* src = new TFakeSchema;
    TFakeSchema* dst = new TFakeSchema;
    std::vector<TObject*> owned;
    TCompareStateList results;
    TDefaultSchemaComparer comparer;

    CompareFixture() {
        src->SetSession(&srcSession);
        dst->SetSession(&dstSession);
    }
    ~CompareFixture() override {
        FreeCompareResults(results);
        FreeCompareResults(comparer.States);
        comparer.SourceSchema = nullptr;
        comparer.DestSchema = nullptr;
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) FreeObject(*it);
        FreeObject(src);
        FreeObject(dst);
        EXPECT_EQ(TCompareObjectState::InstanceCount(), statesBefore) << "every state freed";
        EXPECT_EQ(Alive(), aliveBefore) << "every object freed";
    }

    // An object of the source (true) or destination side, known to that side's session
    template <class T>
    T* Make(bool source, const QString& name, const QString& owner = {}) {
        T* o = MakePart<T>(name);
        if (!owner.isEmpty()) o->SetOwnerName(owner);
        (source ? srcSession : dstSession).Add(o);
        return o;
    }
    // An object no session lists (a part of a table, a parameter)
    template <class T>
    T* MakePart(const QString& name) {
        auto* o = new T;
        o->SetName(name);
        owned.push_back(o);
        return o;
    }
    // A column the table owns
    static TFakeColumn* AddColumn(TFakeTable* t, const QString& name, TKLR_Datatype type = dtInt32) {
        auto* c = new TFakeColumn;
        c->SetName(name);
        c->Datatype = type;
        c->SetRelation(t);
        t->AddColumn(c);
        return c;
    }
    static TFakePrimaryKey* SetPrimaryKey(TFakeTable* t, const QString& name, const QStringList& columns) {
        auto* pk = new TFakePrimaryKey;  // the table owns its primary key
        pk->SetName(name);
        pk->SetColumnNames(KStringList(columns));
        t->AddConstraint(pk);
        return pk;
    }

    // Compares the given source objects (sorted in place)
    void Run(std::initializer_list<IKLR_BaseInterface*> objects, TCompareOptions options = {},
             TKLR_ObjectTypes reverseKinds = {}, const TCompareCallback& callback = nullptr) {
        TKLR_InterfaceList list(otUnknown);
        for (IKLR_BaseInterface* o : objects) list.Add(o);
        comparer.Compare(src, dst, &list, options, callback, reverseKinds, results);
    }

    // "text|level" of each message of a state
    static QStringList Messages(const TCompareObjectState* s) {
        QStringList out;
        for (int i = 0; i < s->Messages.Count(); ++i)
            out << s->Messages.Strings(i) + QLatin1Char('|') + QString::number(int(s->Messages.Level(i)));
        return out;
    }
    TCompareObjectState* Only() {
        EXPECT_EQ(results.Length(), 1);
        return results.Length() ? results[0] : nullptr;
    }
};

}  // namespace cmptest
