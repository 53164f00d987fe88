// The model's table constraints (see uKLR_ModelRecord.h): TConstraintT (the table, by name and
// as a reference), TKeyT (a unique or primary key: its columns in key order and the index that
// carries it), TForeignKeyT (referring columns, referenced table, its schema, columns and key,
// the update and delete rules) and TCheckT (the condition). Each keeps its values in a state
// struct saved at Loaded; a changed constraint is dropped and added again (ModifyStatements)
// in the record's forms (AddConstraint, DropConstraint). The column objects are looked up when
// asked (referring and key columns in the table, referenced ones in the schema's table of the
// name), a name not there left out. Nothing is owned but the lists of found columns.
#pragma once

#include <memory>
#include <type_traits>

#include "uKLR_InterfaceList.h"
#include "uKLR_ModelRecord.h"

namespace klrmodel {

// The columns of `names` found in the relation's columns, in the order of the names
inline void FindColumns(IKLR_Relation* relation, const KStringList& names, TKLR_InterfaceList& into) {
    TKLR_InterfaceList* columns = relation ? relation->GetColumns() : nullptr;
    if (!columns) return;
    for (const QString& name : names)
        if (IKLR_BaseInterface* column = columns->ByName(name, QString(), false)) into.Add(column);
}

template <class Base, class Mod>
class TConstraintT : public Base, public virtual IKLR_Constraint {
public:
    TKLR_ObjectType GetObjectType() override { return otConstraint; }
    TKLR_ConstraintType GetConstraintType() override { return ctUnknown; }
    QString GetCreateSQL() override { return Mod::AddConstraint(*this); }
    QString DropSQL() { return Mod::DropConstraint(*this); }
    // A copy of the class on the same table
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Base::Copy();
        if (auto* copy = dynamic_cast<TConstraintT*>(result ? result->GetImplementor() : nullptr)) {
            copy->m_relation = m_relation;
            copy->m_relationName = m_relationName;
        }
        return result;
    }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        if (auto* c = dynamic_cast<TConstraintT*>(copy ? copy->GetImplementor() : nullptr)) m_relationName = c->m_relationName;
        Base::ModifyFromChangedCopy(copy);
    }

    IKLR_Relation* GetRelation() override { return m_relation; }
    // Takes the relation's name too
    void SetRelation(IKLR_Relation* value) override {
        m_relation = value;
        if (value) m_relationName = value->GetName();
    }
    QString GetRelationName() override { return m_relationName; }
    void SetRelationName(const QString& value) override { Edit<Mod>(*this, TAttr::RelationName, m_relationName, value); }

private:
    IKLR_Relation* m_relation = nullptr;  // not owned
    QString m_relationName;
};

struct TKeyState {
    QString IndexName;
    KStringList Columns;
    bool operator==(const TKeyState&) const = default;
};

// A unique key (I = IKLR_UniqueConstraint) or the primary key (I = IKLR_PrimaryKeyConstraint)
template <class Base, class Mod, class I = IKLR_UniqueConstraint>
class TKeyT : public Base, public virtual I {
public:
    TKLR_ConstraintType GetConstraintType() override {
        return std::is_same_v<I, IKLR_PrimaryKeyConstraint> ? ctPrimaryKeyConstraint : ctUniqueConstraint;
    }
    void Loaded() override {
        Base::Loaded();
        m_saved = m_s;
    }
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Base::Copy();
        if (auto* copy = dynamic_cast<TKeyT*>(result ? result->GetImplementor() : nullptr)) {
            copy->m_s = m_s;
            copy->m_saved = m_saved;
        }
        return result;
    }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        if (auto* c = dynamic_cast<TKeyT*>(copy ? copy->GetImplementor() : nullptr)) m_s = c->m_s;
        m_found.reset();
        Base::ModifyFromChangedCopy(copy);
    }
    QStringList ModifyStatements() {
        if (m_s == m_saved) return {};
        return {this->DropSQL(), this->GetCreateSQL()};
    }
    const TKeyState& Saved() const { return m_saved; }

    QString GetIndexName() override { return m_s.IndexName; }
    void SetIndexName(const QString& value) override { Edit<Mod>(*this, TAttr::IndexName, m_s.IndexName, value); }
    TKLR_InterfaceList* GetColumns() override {
        if (!m_found) {
            m_found = std::make_unique<TKLR_InterfaceList>(otColumn);
            FindColumns(this->GetRelation(), m_s.Columns, *m_found);
        }
        return m_found.get();
    }
    KStringList* GetColumnNames() override { return &m_s.Columns; }
    void SetColumnNames(const KStringList& names) override {
        if (Edit<Mod>(*this, TAttr::KeyColumns, m_s.Columns, names)) m_found.reset();
        else if (this->IsLoading()) m_found.reset();
    }
    void AddColumn(IKLR_Column* column) override {
        if (!Accept<Mod>(TAttr::KeyColumns) || !column || m_s.Columns.IndexOf(column->GetName()) >= 0) return;
        m_s.Columns.Add(column->GetName());
        m_found.reset();
        this->Changed();
    }
    void RemoveColumn(IKLR_Column* column) override {
        const int i = Accept<Mod>(TAttr::KeyColumns) && column ? m_s.Columns.IndexOf(column->GetName()) : -1;
        if (i < 0) return;
        m_s.Columns.Delete(i);
        m_found.reset();
        this->Changed();
    }

private:
    TKeyState m_s, m_saved;
    std::unique_ptr<TKLR_InterfaceList> m_found;
};

template <class Base, class Mod>
using TUniqueKeyT = TKeyT<Base, Mod, IKLR_UniqueConstraint>;
template <class Base, class Mod>
using TPrimaryKeyT = TKeyT<Base, Mod, IKLR_PrimaryKeyConstraint>;

struct TForeignKeyState {
    QString IndexName, RefSchema, RefRelation, RefConstraint;
    KStringList Referring, Referred;
    TKLR_ReferentialRule UpdateRule = rrRestricted, DeleteRule = rrRestricted;
    bool operator==(const TForeignKeyState&) const = default;
};

template <class Base, class Mod>
class TForeignKeyT : public Base, public virtual IKLR_ForeignKeyConstraint {
public:
    TKLR_ConstraintType GetConstraintType() override { return ctForeignKeyConstraint; }
    void Loaded() override {
        Base::Loaded();
        m_saved = m_s;
    }
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Base::Copy();
        if (auto* copy = dynamic_cast<TForeignKeyT*>(result ? result->GetImplementor() : nullptr)) {
            copy->m_s = m_s;
            copy->m_saved = m_saved;
        }
        return result;
    }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        if (auto* c = dynamic_cast<TForeignKeyT*>(copy ? copy->GetImplementor() : nullptr)) m_s = c->m_s;
        Forget();
        Base::ModifyFromChangedCopy(copy);
    }
    QStringList ModifyStatements() {
        if (m_s == m_saved) return {};
        return {this->DropSQL(), this->GetCreateSQL()};
    }
    const TForeignKeyState& State() const { return m_s; }
    const TForeignKeyState& Saved() const { return m_saved; }

    QString GetIndexName() override { return m_s.IndexName; }
    void SetIndexName(const QString& value) override { Edit<Mod>(*this, TAttr::IndexName, m_s.IndexName, value); }
    KStringList* GetReferringColumnNames() override { return &m_s.Referring; }
    void SetReferringColumnNames(const KStringList& names) override {
        Edit<Mod>(*this, TAttr::KeyColumns, m_s.Referring, names);
        Forget();
    }
    KStringList* GetReferredColumnNames() override { return &m_s.Referred; }
    void SetReferredColumnNames(const KStringList& names) override {
        Edit<Mod>(*this, TAttr::ReferredColumns, m_s.Referred, names);
        Forget();
    }
    // The referenced table's columns: the table is the schema's table of the name
    TKLR_InterfaceList* GetReferredColumns() override {
        if (!m_referred) {
            m_referred = std::make_unique<TKLR_InterfaceList>(otColumn);
            IKLR_Schema* schema = this->GetSchema();
            TKLR_InterfaceList* tables = schema && !m_s.RefRelation.isEmpty() ? schema->GetTables() : nullptr;
            auto* table = tables ? dynamic_cast<IKLR_Relation*>(tables->ByName(m_s.RefRelation, QString(), false)) : nullptr;
            FindColumns(table, m_s.Referred, *m_referred);
        }
        return m_referred.get();
    }
    TKLR_InterfaceList* GetReferringColumns() override {
        if (!m_referring) {
            m_referring = std::make_unique<TKLR_InterfaceList>(otColumn);
            FindColumns(this->GetRelation(), m_s.Referring, *m_referring);
        }
        return m_referring.get();
    }
    QString GetRefRelationSchemaName() override { return m_s.RefSchema; }
    void SetRefRelationSchemaName(const QString& value) override { Edit<Mod>(*this, TAttr::RefRelationSchema, m_s.RefSchema, value); }
    QString GetRefRelationName() override { return m_s.RefRelation; }
    void SetRefRelationName(const QString& value) override {
        if (Edit<Mod>(*this, TAttr::RefRelation, m_s.RefRelation, value) || this->IsLoading()) Forget();
    }
    QString GetRefConstraintName() override { return m_s.RefConstraint; }
    void SetRefConstraintName(const QString& value) override { Edit<Mod>(*this, TAttr::RefConstraint, m_s.RefConstraint, value); }
    TKLR_ReferentialRule GetUpdateRule() override { return m_s.UpdateRule; }
    void SetUpdateRule(TKLR_ReferentialRule value) override { Edit<Mod>(*this, TAttr::Rules, m_s.UpdateRule, value); }
    TKLR_ReferentialRule GetDeleteRule() override { return m_s.DeleteRule; }
    void SetDeleteRule(TKLR_ReferentialRule value) override { Edit<Mod>(*this, TAttr::Rules, m_s.DeleteRule, value); }
    // A referring column at the end (once), or out
    void AddColumn(IKLR_Column* column) override {
        if (!Accept<Mod>(TAttr::KeyColumns) || !column || m_s.Referring.IndexOf(column->GetName()) >= 0) return;
        m_s.Referring.Add(column->GetName());
        Forget();
        this->Changed();
    }
    void RemoveColumn(IKLR_Column* column) override {
        const int i = Accept<Mod>(TAttr::KeyColumns) && column ? m_s.Referring.IndexOf(column->GetName()) : -1;
        if (i < 0) return;
        m_s.Referring.Delete(i);
        Forget();
        this->Changed();
    }

private:
    void Forget() {
        m_referring.reset();
        m_referred.reset();
    }
    TForeignKeyState m_s, m_saved;
    std::unique_ptr<TKLR_InterfaceList> m_referring, m_referred;
};

template <class Base, class Mod>
class TCheckT : public Base, public virtual IKLR_CheckConstraint {
public:
    TKLR_ConstraintType GetConstraintType() override { return ctCheckConstraint; }
    void Loaded() override {
        Base::Loaded();
        m_saved = m_source;
    }
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Base::Copy();
        if (auto* copy = dynamic_cast<TCheckT*>(result ? result->GetImplementor() : nullptr)) {
            copy->m_source = m_source;
            copy->m_saved = m_saved;
        }
        return result;
    }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        if (auto* c = dynamic_cast<TCheckT*>(copy ? copy->GetImplementor() : nullptr)) m_source = c->m_source;
        Base::ModifyFromChangedCopy(copy);
    }
    QStringList ModifyStatements() {
        if (m_source == m_saved) return {};
        return {this->DropSQL(), this->GetCreateSQL()};
    }
    QString GetCheckSource() override { return m_source; }
    void SetCheckSource(const QString& value) override { Edit<Mod>(*this, TAttr::CheckSource, m_source, value); }

private:
    QString m_source, m_saved;
};

}  // namespace klrmodel
