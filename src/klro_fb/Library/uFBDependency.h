// One node of a Firebird object's dependency lists (the family's TDependencyT, uIBFDependency.h):
// created with the object type of the dependent object, named with SetName, its dependent
// column names added with AddChildItem, filled between Loading and Loaded. Its list owns it.
#pragma once

#include "uFBObject.h"
#include "uIBFDependency.h"

class TFBDependency : public TDependencyT<TFBObject, TFBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBDependency)
    using TDependencyT::TDependencyT;
};

extern template class TDependencyT<TFBObject, TFBFamily>;
