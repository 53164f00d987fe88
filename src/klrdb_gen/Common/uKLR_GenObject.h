// The read-only object classes of the generic schemas, written once for every family of data
// source (ODBC, ADO). Each class is a template over a family record with static members only:
//
//   [[noreturn]] static void NotSupported();           the family's not-supported exception
//   static QString DelimitedName(IKLR_Schema*, name);  a name delimited whole, never split at dots
//   static QString SchemaSeparator(IKLR_Schema*);      what stands between an owner and a name
//   static void LoadColumns(IKLR_Schema* owner, IKLR_Relation*, TKLR_InterfaceList* columns);
//   static IKLR_PrimaryKeyConstraint* NewPrimaryKey(); the family's primary key class
//
// and each family names its classes as thin subclasses (TODBCTable derives from
// TTableT<TODBCRelation, TODBCFamily>), so every name is a real class for casts and messages.
//
// Ownership: a relation owns its columns; a table owns its primary key object but not the
// indices and constraints in its lists, which the schema owns. Nothing here talks to the data
// source but a relation's first GetColumns, through the family.
#pragma once

#include "uKLR_DBObjects.h"
#include "uKLR_DBObjectsImpl.h"

namespace klrgen {

// Frees a list with its items, then the list itself (nothing for nullptr)
inline void FreeListWithItems(TKLR_InterfaceList*& list) {
    if (!list) return;
    list->DestroyItems();
    delete list;
    list = nullptr;
}

// The database layer's simple object gives the name, owner name and edit state; what the
// generic objects do not keep (identifiers, listeners, copies) is dropped or refused here
template <class Fam>
class TBaseObject : public TKLR_BaseSimpleObject {
public:
    TBaseObject() = default;
    ~TBaseObject() override = default;

    // IKLR_BaseInterface
    IKLR_Schema* GetCurrentSchema() override = 0;
    void SetName(const QString& value) override { this->AssignName(value); }
    QString GetDelimitedName() override { return Fam::DelimitedName(GetCurrentSchema(), this->GetName()); }
    int64_t GetID() override { return 0; }
    void SetID(int64_t) override {}
    // The objects never change, so they keep no listeners: registering and unregistering (which
    // windows do while they close) do nothing
    void RegisterObjectListener(IKLR_ObjectListener*) override {}
    void UnregisterObjectListener(IKLR_ObjectListener*) override {}
    IKLR_BaseInterface* Copy() override {
        Fam::NotSupported();
        return nullptr;
    }
    void ModifyFromChangedCopy(IKLR_BaseInterface*) override { Fam::NotSupported(); }
};

template <class Fam>
class TBaseSchemaObject : public TBaseObject<Fam>, public virtual IKLR_SchemaObject {
public:
    IKLR_Schema* GetCurrentSchema() override { return m_schema; }

    // IKLR_SchemaObject
    IKLR_Schema* GetSchema() override { return m_schema; }
    void SetSchema(IKLR_Schema* value) override { m_schema = value; }
    bool GetValid() override { return true; }
    void SetValid(bool) override {}
    // The owner's delimited name, the schema's separator and the delimited name (only where the
    // catalogue gave an owner); the delimited name alone without one
    QString GetQualifiedDelimitedName() override {
        const QString owner = this->GetOwnerName();
        if (owner.isEmpty()) return this->GetDelimitedName();
        return Fam::DelimitedName(m_schema, owner) + Fam::SchemaSeparator(m_schema) + this->GetDelimitedName();
    }
    QString GetQualifiedName() override { return this->GetName(); }
    QString GetSearchName() override { return this->GetName(); }
    QString GetDisplayName() override { return this->GetName(); }
    QString GetCreateSQL() override { return QString(); }
    TMessageList* SaveMessages() override {
        Fam::NotSupported();
        return nullptr;
    }
    void CheckValidness() override {}
    void ObjectDropped() override {}
    void SaveToXMLFile(const QString&) override {
        throw EKLR(QStringLiteral("SaveToXMLFile not supported for object ") + this->ClassName());
    }
    void LoadFromXMLFile(const QString&) override {
        throw EKLR(QStringLiteral("LoadFromXMLFile not supported for object ") + this->ClassName());
    }

private:
    IKLR_Schema* m_schema = nullptr;  // not kept alive by the object
};

}  // namespace klrgen
