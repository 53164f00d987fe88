// Relations, tables, views and columns of the generic schemas (see uKLR_GenObject.h)
#pragma once

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_GenObject.h"

namespace klrgen {

template <class Fam>
class TRelationT : public TBaseSchemaObject<Fam>, public virtual IKLR_Relation {
public:
    // `owner`: the schema whose connection the columns are read from (nil: no columns)
    explicit TRelationT(IKLR_Schema* owner = nullptr) : m_owner(owner) {}
    ~TRelationT() override {
        FreeListWithItems(m_columns);
        delete m_triggers;
    }

    IKLR_Schema* OwningSchema() const { return m_owner; }
    // The always empty list of the constraint kinds the family does not read
    TKLR_InterfaceList* EmptyConstraints() { return &m_noConstraints; }

    // IKLR_Relation
    bool GetSystemRelation() override { return false; }
    void SetSystemRelation(bool) override {}
    // Read on the first call; a failed read raises and leaves the list to the next call
    TKLR_InterfaceList* GetColumns() override {
        if (!m_columns) {
            auto* list = new TKLR_InterfaceList(otColumn);
            try {
                if (m_owner) Fam::LoadColumns(m_owner, this, list);
            } catch (...) {
                FreeListWithItems(list);
                throw;
            }
            m_columns = list;
        }
        return m_columns;
    }
    TKLR_InterfaceList* GetTriggers() override {
        if (!m_triggers) m_triggers = new TKLR_InterfaceList(otTrigger);
        return m_triggers;
    }
    void AddColumn(IKLR_Column*) override {}
    void RemoveColumn(IKLR_Column*) override {}
    void AddTrigger(IKLR_Trigger*) override {}
    void RemoveTrigger(IKLR_Trigger*) override {}

private:
    IKLR_Schema* m_owner;
    TKLR_InterfaceList* m_columns = nullptr;
    TKLR_InterfaceList m_noConstraints{otConstraint};
    TKLR_InterfaceList* m_triggers = nullptr;
};

template <class Base, class Fam>
class TTableT : public Base, public virtual IKLR_Table {
public:
    using Base::Base;
    ~TTableT() override {
        delete m_indices;
        delete m_constraints;
        delete m_foreignKeys;
        if (m_primaryKey) FreeObject(m_primaryKey->GetImplementor());
    }

    TKLR_ObjectType GetObjectType() override { return otTable; }

    // Loading: the primary key's name and its columns in key order. A family that does not give
    // them while it loads the table has them read on the first question about the key
    // (Fam::LoadPrimaryKey); a read that raises is tried again on the next question.
    void SetPrimaryKeyInfo(const QString& name, const KStringList& columns) {
        m_primaryKeyName = name;
        m_primaryKeyColumns.Assign(columns);
        m_primaryKeyKnown = true;
    }
    const KStringList& PrimaryKeyColumns() {
        KnowPrimaryKey();
        return m_primaryKeyColumns;
    }

    // IKLR_Table
    TKLR_TableType GetTableType() override { return tabNormal; }
    void SetTableType(TKLR_TableType) override {}
    TKLR_TempOnCommitBehaviour GetTempOnCommitBehaviour() override { return tcbDeleteRows; }
    void SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour) override {}
    bool GetPasswordProtected() override { return false; }
    QString GetPrimaryKeyName() override {
        KnowPrimaryKey();
        return m_primaryKeyName;
    }
    void SetPrimaryKeyName(const QString&) override { Fam::NotSupported(); }
    // A read-only key of the table's own (not in its constraint lists); nil without key columns
    IKLR_PrimaryKeyConstraint* GetPrimaryKey() override {
        KnowPrimaryKey();
        if (m_primaryKeyColumns.Count() == 0) return nullptr;
        if (!m_primaryKey) {
            m_primaryKey = Fam::NewPrimaryKey();
            m_primaryKey->Loading();
            m_primaryKey->SetSchema(this->GetSchema());
            m_primaryKey->SetName(m_primaryKeyName);
            m_primaryKey->SetRelation(this);
            m_primaryKey->SetRelationName(this->GetName());
            m_primaryKey->SetColumnNames(m_primaryKeyColumns);
            m_primaryKey->Loaded();
        }
        return m_primaryKey;
    }

    // The schema's whole index list is read on the first call; its reading hands each index to
    // its table (AddIndex), also when the schema read it before the table was asked
    TKLR_InterfaceList* GetIndices() override {
        if (!m_indicesAsked) {
            IndexList();
            if (IKLR_Schema* s = this->GetSchema()) s->GetIndices();
            m_indicesAsked = true;
        }
        return m_indices;
    }
    // The table's own keys where the family reads them per table (Fam::LoadTableForeignKeys),
    // else the schema's whole list on the first call; either hands each key to its table
    TKLR_InterfaceList* GetConstraints() override {
        if (!m_constraintsAsked) {
            ConstraintLists();
            if (IKLR_Schema* s = this->GetSchema())
                if (!Fam::LoadTableForeignKeys(s, this)) s->GetConstraints();
            m_constraintsAsked = true;
        }
        return m_constraints;
    }
    TKLR_InterfaceList* GetForeignKeyConstraints() override {
        GetConstraints();
        return m_foreignKeys;
    }
    TKLR_InterfaceList* GetCheckConstraints() override { return this->EmptyConstraints(); }
    TKLR_InterfaceList* GetUniqueConstraints() override { return this->EmptyConstraints(); }

    void AddIndex(IKLR_Index* index) override { IndexList()->AddByName(index); }
    void RemoveIndex(IKLR_Index* index) override {
        if (m_indices && index) m_indices->DeleteItemBySimpleName(index->GetName());
    }
    void AddConstraint(IKLR_Constraint* constraint) override {
        ConstraintLists();
        m_constraints->AddByName(constraint);
        if (constraint->GetConstraintType() == ctForeignKeyConstraint) m_foreignKeys->AddByName(constraint);
    }
    void RemoveConstraint(IKLR_Constraint*) override { Fam::NotSupported(); }

private:
    void KnowPrimaryKey() {
        if (m_primaryKeyKnown) return;
        m_primaryKeyKnown = true;
        IKLR_Schema* s = this->GetSchema();
        if (!s) return;
        try {
            Fam::LoadPrimaryKey(s, this);
        } catch (...) {
            m_primaryKeyKnown = false;
            throw;
        }
    }
    TKLR_InterfaceList* IndexList() {
        if (!m_indices) m_indices = new TKLR_InterfaceList(otIndex);
        return m_indices;
    }
    void ConstraintLists() {
        if (!m_constraints) m_constraints = new TKLR_InterfaceList(otConstraint);
        if (!m_foreignKeys) m_foreignKeys = new TKLR_InterfaceList(otConstraint);
    }

    TKLR_InterfaceList* m_indices = nullptr;
    TKLR_InterfaceList* m_foreignKeys = nullptr;
    TKLR_InterfaceList* m_constraints = nullptr;
    bool m_indicesAsked = false;
    bool m_constraintsAsked = false;
    bool m_primaryKeyKnown = false;
    QString m_primaryKeyName;
    KStringList m_primaryKeyColumns;
    IKLR_PrimaryKeyConstraint* m_primaryKey = nullptr;  // owned
};

template <class Base, class Fam>
class TViewT : public Base, public virtual IKLR_View {
public:
    using Base::Base;
    TKLR_ObjectType GetObjectType() override { return otView; }
    KStringList* GetViewSource() override {
        Fam::NotSupported();
        return nullptr;
    }
    void SetViewSource(const KStringList&) override { Fam::NotSupported(); }
};

template <class Fam>
class TColumnT : public TBaseObject<Fam>, public virtual IKLR_Column {
public:
    IKLR_Schema* GetCurrentSchema() override { return m_relation ? m_relation->GetSchema() : nullptr; }

    IKLR_Relation* GetRelation() override { return m_relation; }
    void SetRelation(IKLR_Relation* value) override { m_relation = value; }
    TKLR_Datatype GetDatatype() override { return m_datatype; }
    void SetDatatype(TKLR_Datatype value) override { m_datatype = value; }
    bool GetNotNULL() override { return m_notNull; }
    void SetNotNULL(bool value) override { m_notNull = value; }
    bool GetPrimaryKey() override { return m_primaryKey; }
    void SetPrimaryKey(bool value) override { m_primaryKey = value; }
    bool GetAutoInc() override { return m_autoInc; }
    void SetAutoInc(bool value) override { m_autoInc = value; }
    QString GetPrecision() override { return m_precision; }
    void SetPrecision(const QString& value) override { m_precision = value; }
    void SetLength(const QString& value) override { m_length = value; }
    void SetScale(const QString& value) override { m_scale = value; }
    void SetDefault(const QString& value) override { m_default = value; }
    QString GetDefault() override { return m_default; }
    QString GetDefaultValue() override { return m_default; }
    QString GetLength() override {
        switch (m_datatype) {
        case dtDecimal: case dtNumeric: case dtInt64: case dtChar: case dtVarChar: case dtNChar: case dtNVarChar:
            return m_length;
        default: return QString();
        }
    }
    QString GetScale() override { return m_datatype == dtDecimal || m_datatype == dtNumeric ? m_scale : QString(); }
    bool GetIsCharacterColumn() override { return m_datatype == dtChar || m_datatype == dtVarChar; }
    QString GetDatatypeStringFull() override { return KLR_DatatypeString(this, 0); }
    bool GetIsRawDatatype() override { return true; }
    IKLR_Domain* GetDomain() override { return nullptr; }
    void SetDomain(IKLR_Domain*) override { Fam::NotSupported(); }
    QString GetDomainName() override { return QString(); }
    void SetDomainName(const QString&) override { Fam::NotSupported(); }
    QString GetSubtype() override { return QString(); }
    void SetSubtype(const QString&) override { Fam::NotSupported(); }
    QString GetComputedBy() override { return QString(); }
    void SetComputedBy(const QString&) override {}
    bool GetIsComputed() override { return false; }
    QString GetCreateSQL() override { return QString(); }
    QString GetAlterSQL() override { return QString(); }
    KStringList* GetEnumValues() override { return nullptr; }
    void SetEnumValues(const KStringList&) override {}

private:
    TKLR_Datatype m_datatype = dtUnknown;
    IKLR_Relation* m_relation = nullptr;
    bool m_notNull = false;
    bool m_primaryKey = false;
    bool m_autoInc = false;
    QString m_length, m_precision, m_scale, m_default;
};

}  // namespace klrgen
