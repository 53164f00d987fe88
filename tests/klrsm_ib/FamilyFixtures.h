// The fixtures the InterBase family plug-ins' tests share (klrsm_ib, klrsm_fb), one template over
// the module's fake schema and the plug-in's classes:
// - CompareFixtureT: the plug-in's comparer towards a fake schema of the module (`family`),
//   from a fake schema of another server (`other`); `family2` a second schema of the module;
// - SameFamilyT: a migrator test (Base, which makes the migrator) between two fake schemas of
//   the module, the target with the module's factory and the character set UTF8 as default.
// Every object is freed with the fixture, which checks that none stays alive.
#pragma once

#include <gtest/gtest.h>

#include "FamilyFakes.h"
#include "uSchemaCompare.h"
#include "uSchemaCompareObjects.h"

namespace famfake {

template <class Schema, class Comparer>
class CompareFixtureT : public ::testing::Test {
protected:
    CompareFixtureT() {
        other->Type = stMSSQL;
        comparer.SourceSchema = other;
        comparer.DestSchema = family;
    }
    ~CompareFixtureT() override {
        FreeCompareResults(comparer.States);
        comparer.SourceSchema = nullptr;
        comparer.DestSchema = nullptr;
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) FreeObject(*it);
        FreeObject(other);
        FreeObject(family);
        FreeObject(family2);
        Refused().clear();
        EXPECT_EQ(Alive(), aliveBefore) << "every object freed";
    }
    template <class T = TFakeColumn>
    T* Column(TKLR_Datatype type, const char* precision = "", const char* scale = "", const char* length = "") {
        auto* c = new T;
        c->SetName(QStringLiteral("C"));
        c->Datatype = type;
        c->Precision = QLatin1String(precision);
        c->Scale = QLatin1String(scale);
        c->Length = QLatin1String(length);
        owned.push_back(c);
        return c;
    }
    // A named object freed with the fixture
    template <class T>
    T* Object(const char* name) {
        auto* o = new T;
        o->SetName(QLatin1String(name));
        owned.push_back(o);
        return o;
    }
    TCompareObjectState* NewState() {
        auto* s = new TCompareObjectState;
        comparer.States.Append(s);
        return s;
    }
    static QStringList Texts(const TMessageList& m) {
        QStringList out;
        for (int i = 0; i < m.Count(); ++i) out << m.Strings(i);
        return out;
    }

    const int aliveBefore = Alive();
    TFakeSchema* other = new TFakeSchema;
    Schema* family = new Schema;
    Schema* family2 = new Schema;
    std::vector<TObject*> owned;
    Comparer comparer;
};

template <class Base, class Schema, class Factory, class ModuleColumn>
class SameFamilyT : public Base {
protected:
    SameFamilyT() {
        this->migrator->SourceSchema = from;
        this->migrator->TargetSchema = to;
        moduleFactory.Schema = to;
        to->Factory = &moduleFactory;
        to->AddCharset(QStringLiteral("UTF8"));
        to->SetDefaultCharacterset(QStringLiteral("UTF8"));
    }
    ~SameFamilyT() override {
        this->migrator.reset();
        DestroyListAndItems(this->results);
        this->results = new TKLR_InterfaceList(otUnknown);
        FreeObject(from);
        FreeObject(to);
    }
    // Migrates the objects between the two schemas of the module
    void RunFamily(std::initializer_list<IKLR_BaseInterface*> objects) {
        TKLR_InterfaceList list(otUnknown);
        for (IKLR_BaseInterface* o : objects) list.Add(o);
        this->migrator->MigrateSchema(from, to, &list, this->results, {}, nullptr, nullptr, this->map, this->messages);
    }
    // A column of the module in `t`: type and length 10, the character set with its collation
    // (charset + "_C"), an array [1:3]
    ModuleColumn* AddModuleColumn(TFakeTable* t, const QString& name, TKLR_Datatype type, const QString& charset) {
        auto* c = new ModuleColumn;
        c->SetName(name);
        c->Datatype = type;
        c->Length = QStringLiteral("10");
        c->CharacterSet = charset;
        c->Collation = charset.isEmpty() ? QString() : charset + QStringLiteral("_C");
        c->ArrayDefinition = QStringLiteral("[1:3]");
        c->SetRelation(t);
        t->AddColumn(c);
        return c;
    }
    Schema* from = new Schema;
    Schema* to = new Schema;
    Factory moduleFactory;
};

}  // namespace famfake
