// One node of an InterBase object's dependency lists (the family's TDependencyT, uIBFDependency.h):
// an object that the analysed object depends on, or that depends on it, with the columns through
// which the dependency runs. A node belongs to no schema; its list owns it.
#pragma once

#include "uIBFDependency.h"
#include "uIBSObject.h"

class TIBSDependency : public TDependencyT<TIBSObject, TIBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSDependency)
    using TDependencyT::TDependencyT;
};

extern template class TDependencyT<TIBSObject, TIBFamily>;
