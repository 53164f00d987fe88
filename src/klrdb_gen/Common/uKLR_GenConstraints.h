// Constraints of the generic schemas: foreign keys and the primary key a table answers (see
// uKLR_GenObject.h)
#pragma once

#include "uKLR_GenObject.h"

namespace klrgen {

template <class Fam>
class TConstraintT : public TBaseSchemaObject<Fam>, public virtual IKLR_Constraint {
public:
    TKLR_ObjectType GetObjectType() override { return otConstraint; }
    TKLR_ConstraintType GetConstraintType() override { return ctUnknown; }
    IKLR_Relation* GetRelation() override { return m_relation; }
    void SetRelation(IKLR_Relation* value) override { m_relation = value; }
    QString GetRelationName() override { return m_relationName; }
    void SetRelationName(const QString& value) override { m_relationName = value; }

private:
    IKLR_Relation* m_relation = nullptr;
    QString m_relationName;
};

template <class Base, class Fam>
class TForeignKeyT : public Base, public virtual IKLR_ForeignKeyConstraint {
public:
    TKLR_ConstraintType GetConstraintType() override { return ctForeignKeyConstraint; }

    QString GetIndexName() override { return m_indexName; }
    void SetIndexName(const QString& value) override { m_indexName = value; }
    KStringList* GetReferringColumnNames() override { return &m_referring; }
    void SetReferringColumnNames(const KStringList& names) override { m_referring.Assign(names); }
    KStringList* GetReferredColumnNames() override { return &m_referred; }
    void SetReferredColumnNames(const KStringList& names) override { m_referred.Assign(names); }
    TKLR_InterfaceList* GetReferredColumns() override { return nullptr; }
    TKLR_InterfaceList* GetReferringColumns() override { return nullptr; }
    QString GetRefRelationSchemaName() override { return QString(); }
    void SetRefRelationSchemaName(const QString&) override {}
    QString GetRefRelationName() override { return m_refRelationName; }
    void SetRefRelationName(const QString& value) override { m_refRelationName = value; }
    QString GetRefConstraintName() override { return m_refConstraintName; }
    void SetRefConstraintName(const QString& value) override { m_refConstraintName = value; }
    TKLR_ReferentialRule GetUpdateRule() override { return m_updateRule; }
    void SetUpdateRule(TKLR_ReferentialRule value) override { m_updateRule = value; }
    TKLR_ReferentialRule GetDeleteRule() override { return m_deleteRule; }
    void SetDeleteRule(TKLR_ReferentialRule value) override { m_deleteRule = value; }
    void AddColumn(IKLR_Column*) override {}
    void RemoveColumn(IKLR_Column*) override {}

private:
    TKLR_ReferentialRule m_updateRule = rrRestricted;
    TKLR_ReferentialRule m_deleteRule = rrRestricted;
    QString m_refRelationName, m_refConstraintName, m_indexName;
    KStringList m_referring, m_referred;
};

// The primary key a table answers: its name and columns as the catalog gave them, read-only
template <class Base, class Fam>
class TPrimaryKeyT : public Base, public virtual IKLR_PrimaryKeyConstraint {
public:
    TKLR_ConstraintType GetConstraintType() override { return ctPrimaryKeyConstraint; }
    QString GetIndexName() override { return QString(); }
    void SetIndexName(const QString&) override {}
    TKLR_InterfaceList* GetColumns() override { return nullptr; }
    KStringList* GetColumnNames() override { return &m_columns; }
    void SetColumnNames(const KStringList& names) override { m_columns.Assign(names); }
    void AddColumn(IKLR_Column*) override {}
    void RemoveColumn(IKLR_Column*) override {}

private:
    KStringList m_columns;
};

}  // namespace klrgen
