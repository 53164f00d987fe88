// One node of a family object's dependency lists: an object that the analysed object depends
// on, or that depends on it, with the columns through which the dependency runs. The dependency
// analysis (TDBObjectT) creates, names and fills the nodes; the dependency tree frame and the
// navigator show them. A node belongs to no schema; its list owns it.
#pragma once

#include "uIBFObject.h"
#include "uKLR_ModelDependency.h"

// The model's node (uKLR_ModelDependency.h) over the family's base; the family has no schemas,
// so a node keeps no schema name
template <class Base, class Fam>
class TDependencyT : public klrmodel::TDependencyNodeT<Base> {
public:
    using klrmodel::TDependencyNodeT<Base>::TDependencyNodeT;
    QString GetDependencySchemaName() override { return QString(); }
    void SetDependencySchemaName(const QString&) override {}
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
