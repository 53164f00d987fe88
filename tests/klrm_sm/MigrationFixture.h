// A source and a target fake schema (the target with an object factory), the settings the
// naming rules read, and a migrator run over a list of source objects; the new objects are freed
// with the result list, the source objects with the fixture, which checks that every fake object
// is gone and that no attribute stays refused.
#pragma once

#include <gtest/gtest.h>

#include "CompareFixture.h"
#include "FakeModule.h"
#include "tvSettings.h"
#include "uObjectTemplates.h"
#include "uSchemaMigration.h"
#include "uSettings.h"

namespace migtest {

using namespace fake;

struct MigrationFixture : ::testing::Test {
    const int aliveBefore = Alive();
    TtvSettings store;
    TFakeSchema* src = new TFakeSchema;
    TFakeSchema* dst = new TFakeSchema;
    TFakeFactory factory;
    std::vector<TObject*> owned;
    TKLR_InterfaceList* results = new TKLR_InterfaceList(otUnknown);
    TMigrationMessageList messages;
    TObjIndexToMessageMap map;
    std::unique_ptr<TDefaultSchemaMigrator> migrator = std::make_unique<TDefaultSchemaMigrator>();
    std::vector<QString> progress;  // "current/max text" of every callback

    MigrationFixture() {
        store.Declare(ObjectTemplateSettings(1000));
        SetSettings(&store);
        factory.Schema = dst;
        dst->Factory = &factory;
    }
    ~MigrationFixture() override {
        migrator.reset();
        DestroyListAndItems(results);
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) FreeObject(*it);
        FreeObject(src);
        FreeObject(dst);
        SetSettings(nullptr);
        Refused().clear();
        EXPECT_EQ(Alive(), aliveBefore) << "every object freed";
    }

    // A source object (freed with the fixture)
    template <class T>
    T* Make(const QString& name) {
        auto* o = new T;
        o->SetName(name);
        o->SetSchema(src);
        owned.push_back(o);
        return o;
    }
    static TFakeColumn* AddColumn(TFakeTable* t, const QString& name, TKLR_Datatype type = dtInt32) {
        return cmptest::CompareFixture::AddColumn(t, name, type);
    }
    // A primary key the table owns, on its relation
    static TFakePrimaryKey* SetPrimaryKey(TFakeTable* t, const QString& name, const QStringList& columns) {
        TFakePrimaryKey* pk = cmptest::CompareFixture::SetPrimaryKey(t, name, columns);
        pk->SetRelation(t);
        pk->SetRelationName(t->GetName());
        return pk;
    }
    // An index, constraint or trigger of a table (freed with the fixture)
    template <class T>
    T* MakePart(TFakeTable* t, const QString& name) {
        T* o = Make<T>(name);
        o->SetRelation(t);
        o->SetRelationName(t->GetName());
        if constexpr (std::is_base_of_v<IKLR_Index, T>) t->AddIndex(o);
        else if constexpr (std::is_base_of_v<IKLR_Trigger, T>) t->AddTrigger(o);
        else t->AddConstraint(o);
        return o;
    }

    // Migrates the objects in list order
    void Run(std::initializer_list<IKLR_BaseInterface*> objects, TMigrationOptions options = {},
             const QStringList& additional = {}, bool withCallback = true) {
        TKLR_InterfaceList list(otUnknown);
        for (IKLR_BaseInterface* o : objects) list.Add(o);
        std::unique_ptr<KStringList> extra;
        if (!additional.isEmpty()) extra = std::make_unique<KStringList>(additional);
        TMigrationCallback callback;
        if (withCallback)
            callback = [this](TCustomSchemaMigrator* sender, const QString& msg, int current, int max) {
                EXPECT_EQ(sender, migrator.get());
                progress.push_back(QStringLiteral("%1/%2 %3").arg(current).arg(max).arg(msg));
            };
        migrator->MigrateSchema(src, dst, &list, results, options, std::move(extra), callback, map, messages);
    }

    // "level text" of each message of a source object
    QStringList Messages(int index) const {
        QStringList out;
        if (size_t(index) >= messages.size() || !messages[size_t(index)]) return out;
        const TMigrationMessages& m = *messages[size_t(index)];
        for (int i = 0; i < m.Count(); ++i) out << QString::number(int(m.Level(i))) + QLatin1Char(' ') + m.Strings(i);
        return out;
    }
    // Kind and name of each result entry, with the index it reports to
    QStringList Results() const {
        QStringList out;
        for (int i = 0; i < results->Count(); ++i)
            out << QStringLiteral("%1 %2 @%3").arg(int(results->Get(i)->GetObjectType())).arg(results->Get(i)->GetName()).arg(map.at(size_t(i)));
        return out;
    }
    template <class I>
    I* Result(int i) const {
        return Supports<I>(results->Get(i));
    }
};

// The fake object behind an interface
template <class T>
T* Impl(IKLR_BaseInterface* o) {
    return o ? dynamic_cast<T*>(o->GetImplementor()) : nullptr;
}

inline std::string Joined(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

}  // namespace migtest
