// One node of an InterBase object's dependency lists: an object that the analysed object depends
// on, or that depends on it, with the columns through which the dependency runs. The dependency
// analysis (TIBSDBObject) creates, names and fills the nodes; the dependency tree frame and the
// navigator show them. A node belongs to no schema; its list owns it.
#pragma once

#include "uIBSObject.h"

class TIBSDependency : public TIBSObject, public virtual IKLR_Dependency {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSDependency)
    explicit TIBSDependency(TKLR_ObjectType objectType = otUnknown) : m_objectType(objectType) {}

    TKLR_ObjectType GetObjectType() override { return m_objectType; }
    // Raises "TIBSDependency does not support calls to GetCurrentSchema"
    IKLR_Schema* GetCurrentSchema() override;

    // IKLR_Dependency
    TKLR_ConstraintType GetConstraintType() override { return m_constraintType; }
    void SetConstraintType(TKLR_ConstraintType value) override { m_constraintType = value; }
    QString GetDependencySchemaName() override { return QString(); }
    void SetDependencySchemaName(const QString&) override {}
    // Keeps the items sorted without regard to case; an item already present in any case is
    // not added again
    void AddChildItem(const QString& name) override;
    KStringList* GetChildItems() override { return &m_childItems; }

private:
    TKLR_ObjectType m_objectType;
    TKLR_ConstraintType m_constraintType = ctUnknown;
    KStringList m_childItems;
};
