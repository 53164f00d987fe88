// One node of a family object's dependency lists: an object that the analysed object depends
// on, or that depends on it, with the columns through which the dependency runs. The dependency
// analysis (TDBObjectT) creates, names and fills the nodes; the dependency tree frame and the
// navigator show them. A node belongs to no schema; its list owns it. Bodies: uIBFDependencyImpl.h.
#pragma once

#include "uIBFObject.h"

template <class Base, class Fam>
class TDependencyT : public Base, public virtual IKLR_Dependency {
public:
    explicit TDependencyT(TKLR_ObjectType objectType = otUnknown) : m_objectType(objectType) {}

    TKLR_ObjectType GetObjectType() override { return m_objectType; }
    // Raises "<class> does not support calls to GetCurrentSchema"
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

// A new dependency node of the family's class, named between Loading and Loaded
template <class Fam>
typename Fam::Dependency* IBFNewDependency(TKLR_ObjectType objectType, const QString& name,
                                           TKLR_ConstraintType constraintType = ctUnknown) {
    auto* d = new typename Fam::Dependency(objectType);
    d->Loading();
    d->SetName(name);
    d->SetConstraintType(constraintType);
    d->Loaded();
    return d;
}
