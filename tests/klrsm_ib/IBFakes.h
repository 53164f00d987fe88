// Fake objects of the InterBase module for the migration plug-in's tests: a column, a domain and a
// trigger with the module's interfaces, a schema with a dialect and a list of character sets, and
// a factory that makes those for the target. The setters of the module attributes refuse when a
// test names them in fake::Refused().
#pragma once

#include "FakeModule.h"
#include "uIBSDatabase.h"
#include "uIBSDomain.h"
#include "uIBSField.h"
#include "uIBSTrigger.h"

namespace ibfake {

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

class TIBColumn : public TFakeColumn, public virtual IKLR_IBColumn {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBColumn)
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

class TIBDomain : public TFakeDomain, public virtual IKLR_IBDomain {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBDomain)
    KLR_IB_FAKE_ATTRIBUTES
    void SetSegmentLength(int v) override { SegmentLength = v; }
    int GetSegmentLength() override { return SegmentLength; }
    QString GetSubtype() override { return TFakeDomain::GetSubtype(); }
    void SetSubtype(const QString& v) override { TFakeDomain::SetSubtype(v); }
    int SegmentLength = 0;
};

class TIBTrigger : public TFakeTrigger, public virtual IKLR_IBTrigger {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBTrigger)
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

class TIBSchema : public TFakeSchema, public virtual IKLR_IBSchema {
public:
    TIBSchema() { Type = stInterBase; }
    ~TIBSchema() override { DestroyListAndItems(m_charsets); }
    KLR_DECLARE_NEW_INSTANCE(TIBSchema)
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
class TIBFactory : public TFakeFactory {
public:
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType type) override {
        TFakeObject* o = nullptr;
        if (type == otDomain) o = new TIBDomain;
        else if (type == otTrigger) o = new TIBTrigger;
        else return TFakeFactory::CreateSchemaObject(type);
        ++Made;
        o->SetSchema(Schema);
        o->New();
        return o;
    }
    IKLR_BaseInterface* CreateObject(TKLR_ObjectType type) override {
        if (type != otColumn) return TFakeFactory::CreateObject(type);
        ++Made;
        auto* c = new TIBColumn;
        c->SetSchema(Schema);
        c->New();
        return c;
    }
};

}  // namespace ibfake

#undef KLR_IB_FAKE_ATTRIBUTES
