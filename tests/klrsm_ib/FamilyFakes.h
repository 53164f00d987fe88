// Fake objects of an InterBase family module for the migration plug-ins' tests: a column, a
// domain and a trigger with the module's interfaces, a schema with a dialect and a list of
// character sets, and a factory that makes those for the target. The setters of the module
// attributes refuse when a test names them in fake::Refused(). One template over the module's
// interfaces (a record as the plug-ins' own: Column, Domain, Trigger, Schema and SchemaType);
// IBFakes.h and FBFakes.h name the two modules' sets.
#pragma once

#include "FakeModule.h"
#include "uIBFDomain.h"
#include "uIBFField.h"
#include "uIBFSchema.h"
#include "uIBFTrigger.h"
#include "uIBFUtil.h"

namespace famfake {

using namespace fake;

// The module attributes the column and the domain share
#define KLR_IB_FAKE_ATTRIBUTES                                    \
    QString GetCharacterSet() override { return CharacterSet; }   \
    void SetCharacterSet(const QString& v) override {             \
        RefuseIfAsked("characterset", GetName());                 \
        CharacterSet = v;                                         \
    }                                                             \
    int GetCharacterSetID() override { return 0; }                \
    void SetCharacterSetID(int) override {}                       \
    int GetCollationID() override { return 0; }                   \
    void SetCollationID(int) override {}                          \
    QString GetCollation() override { return Collation; }         \
    void SetCollation(const QString& v) override {                \
        RefuseIfAsked("collation", GetName());                    \
        Collation = v;                                            \
    }                                                             \
    QString GetArrayDefinition() override { return ArrayDefinition; } \
    void SetArrayDefinition(const QString& v) override {          \
        RefuseIfAsked("array definition", GetName());             \
        ArrayDefinition = v;                                      \
    }                                                             \
    void AddArrayDimension(int, int) override {}                  \
    QString CharacterSet, Collation, ArrayDefinition;

template <class R>
class TColumn : public TFakeColumn, public virtual R::Column {
public:
    KLR_DECLARE_NEW_INSTANCE(TColumn)
    KLR_IB_FAKE_ATTRIBUTES
    int GetPosition() override { return Position; }
    void SetPosition(int v) override {
        RefuseIfAsked("position", GetName());
        Position = v;
    }
    QString GetOldDefault() override { return QString(); }
    QString GetNotNullValue() override { return QString(); }
    void SetNotNullValue(const QString&) override {}
    QString GetNotNullSQL() override { return QString(); }
    int Position = 0;
};

template <class R>
class TDomain : public TFakeDomain, public virtual R::Domain {
public:
    KLR_DECLARE_NEW_INSTANCE(TDomain)
    KLR_IB_FAKE_ATTRIBUTES
    void SetSegmentLength(int v) override { SegmentLength = v; }
    int GetSegmentLength() override { return SegmentLength; }
    QString GetSubtype() override { return TFakeDomain::GetSubtype(); }
    void SetSubtype(const QString& v) override { TFakeDomain::SetSubtype(v); }
    int SegmentLength = 0;
};

template <class R>
class TTrigger : public TFakeTrigger, public virtual R::Trigger {
public:
    KLR_DECLARE_NEW_INSTANCE(TTrigger)
    int GetPosition() override { return Position; }
    void SetPosition(int v) override {
        RefuseIfAsked("position", GetName());
        Position = v;
    }
    QString GetAlterTriggerSQL() override { return QString(); }
    int Position = 0;
};

class TCharset : public TFakeObject, public virtual IKLR_Characterset {
public:
    KLR_DECLARE_NEW_INSTANCE(TCharset)
    TKLR_ObjectType GetObjectType() override { return otUnknown; }
    QString GetDefaultCollation() override { return QString(); }
    void SetDefaultCollation(const QString&) override {}
};

template <class R>
class TSchema : public TFakeSchema, public virtual R::Schema {
public:
    TSchema() { Type = R::SchemaType; }
    ~TSchema() override { DestroyListAndItems(m_charsets); }
    KLR_DECLARE_NEW_INSTANCE(TSchema)
    IKLR_IBCollation* Collation(int, int) override { return nullptr; }
    TDialect GetDialect() override { return Dialect; }
    TKLR_InterfaceList* GetCharactersets() override { return m_charsets; }
    void AddCharset(const QString& name) {
        auto* c = new TCharset;
        c->SetName(name);
        m_charsets->Add(c);
    }
    TDialect Dialect = d3;

private:
    TKLR_InterfaceList* m_charsets = new TKLR_InterfaceList(otUnknown);
};

// Makes the module's columns, domains and triggers; the fake ones of everything else
template <class R>
class TFactory : public TFakeFactory {
public:
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType type) override {
        TFakeObject* o = nullptr;
        if (type == otDomain) o = new TDomain<R>;
        else if (type == otTrigger) o = new TTrigger<R>;
        else return TFakeFactory::CreateSchemaObject(type);
        ++Made;
        o->SetSchema(Schema);
        o->New();
        return o;
    }
    IKLR_BaseInterface* CreateObject(TKLR_ObjectType type) override {
        if (type != otColumn) return TFakeFactory::CreateObject(type);
        ++Made;
        auto* c = new TColumn<R>;
        c->SetSchema(Schema);
        c->New();
        return c;
    }
};

}  // namespace famfake

#undef KLR_IB_FAKE_ATTRIBUTES
