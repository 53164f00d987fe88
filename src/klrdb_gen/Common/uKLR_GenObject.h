// The read-only object classes of the generic schemas, written once for every family of data
// source (ODBC, ADO) on the house-neutral object model (src/klr_db/Model): each kind is the
// model's template over the bases below and the read-only record TGenRecord, which keeps what the
// family's loaders fill, refuses the edits the objects refused before with the family's
// not-supported error and ignores the rest, and writes no DDL. A family record has static
// members only:
//
//   [[noreturn]] static void NotSupported();           the family's not-supported exception
//   static QString DelimitedName(IKLR_Schema*, name);  a name delimited whole, never split at dots
//   static QString SchemaSeparator(IKLR_Schema*);      what stands between an owner and a name
//   static void LoadColumns(IKLR_Schema* owner, IKLR_Relation*, TKLR_InterfaceList* columns);
//   static IKLR_PrimaryKeyConstraint* NewPrimaryKey(); the family's primary key class
//   static void LoadPrimaryKey(IKLR_Schema* owner, IKLR_Table*);  a table's key on first question
//   static bool LoadTableForeignKeys(IKLR_Schema* owner, IKLR_Table*);  true: read for the table
//
// and each family names its classes as thin subclasses (TODBCTable derives from
// TTableT<TODBCRelation, TODBCFamily>), so every name is a real class for casts and messages; the
// family's objects unit (uKLR_ODBCObjects.cpp) instantiates the model's templates for them.
//
// Ownership: a relation owns its columns; a table owns its primary key object but not the
// indices and constraints in its lists, which the schema owns. Nothing here talks to the data
// source but a relation's first GetColumns, through the family.
#pragma once

#include "uKLR_DBObjects.h"
#include "uKLR_DBObjectsImpl.h"
#include "uKLR_ModelRecord.h"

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

template <class Fam>
class TRelationT;

// The read-only record of a family: the objects' edits as they were before the model, the
// family's names, loads and primary key class, and no DDL
template <class Fam>
struct TGenRecord : klrmodel::TModuleRecordT<TGenRecord<Fam>> {
    using TAttr = klrmodel::TAttr;
    static klrmodel::TEdit EditOf(TAttr a) {
        switch (a) {
        // what the loaders fill
        case TAttr::Datatype: case TAttr::NotNull: case TAttr::PrimaryKey: case TAttr::AutoInc:
        case TAttr::Precision: case TAttr::Length: case TAttr::Scale: case TAttr::Default:
        case TAttr::Indices: case TAttr::ConstraintAdded: case TAttr::Unique: case TAttr::ColumnNames:
        case TAttr::SegmentOrder: case TAttr::IndexName: case TAttr::KeyColumns: case TAttr::ReferredColumns:
        case TAttr::RefRelation: case TAttr::RefConstraint: case TAttr::Rules: case TAttr::RelationName:
            return klrmodel::teKeep;
        // what the objects refuse
        case TAttr::Domain: case TAttr::DomainName: case TAttr::Subtype: case TAttr::ViewSource:
        case TAttr::PrimaryKeyName: case TAttr::ConstraintRemoved:
            return klrmodel::teRefuse;
        default:
            return klrmodel::teIgnore;
        }
    }
    [[noreturn]] static void NotSupported() { Fam::NotSupported(); }
    static QString Delimited(IKLR_Schema* schema, const QString& name) { return Fam::DelimitedName(schema, name); }
    static bool HasLength(TKLR_Datatype t) {
        return t == dtDecimal || t == dtNumeric || t == dtInt64 || t == dtChar || t == dtVarChar || t == dtNChar ||
               t == dtNVarChar;
    }
    static bool IsCharacter(TKLR_Datatype t) { return t == dtChar || t == dtVarChar; }
    static constexpr klrmodel::TIndexOrder IndexOrder = klrmodel::TIndexOrder::PerSegment;
    static void LoadColumns(IKLR_Relation* relation, TKLR_InterfaceList* columns);
    // The schema reads every table's indices at once and hands them over; a table's foreign keys
    // where the family reads them per table (Fam::LoadTableForeignKeys), else the schema's whole
    // list on the first call; either hands each key to its table
    static void LoadIndices(IKLR_Table* table) {
        if (IKLR_Schema* s = table->GetSchema()) s->GetIndices();
    }
    static void LoadConstraints(IKLR_Table* table) {
        if (IKLR_Schema* s = table->GetSchema())
            if (!Fam::LoadTableForeignKeys(s, table)) s->GetConstraints();
    }
    // The family reads a table's key while it loads the table, or on the first question about it
    static void LoadPrimaryKey(IKLR_Table* table) {
        if (IKLR_Schema* s = table->GetSchema()) Fam::LoadPrimaryKey(s, table);
    }
    static IKLR_PrimaryKeyConstraint* NewPrimaryKey() { return Fam::NewPrimaryKey(); }
    // No DDL: the objects are read, never written
    static QString ColumnDefinition(IKLR_Column&) { return QString(); }
    static QStringList AlterColumn(IKLR_Table&, IKLR_Column&, const klrmodel::TColumnState&) { return {}; }
    static QString CreateTable(IKLR_Table&) { return QString(); }
    static QString CreateView(IKLR_View&, const KStringList&) { return QString(); }
    static QString CreateIndex(IKLR_Index&) { return QString(); }
    static QString AddConstraint(IKLR_Constraint&) { return QString(); }
};

}  // namespace klrgen
