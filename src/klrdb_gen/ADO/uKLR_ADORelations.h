// Tables, views and columns of an ADO provider
#pragma once

#include "uKLR_ADOObject.h"
#include "uKLR_GenRelations.h"

// Constructors are not inherited by themselves, hence the using line.
class TADORelation : public klrgen::TRelationT<TADOFamily> {
public:
    using TRelationT::TRelationT;
};

// Built on TADORelation, so a table shares its relation part with views.
class TADOSchemaTable : public klrgen::TTableT<TADORelation, TADOFamily> {
public:
    using TTableT::TTableT;
};

class TADOSchemaView : public klrgen::TViewT<TADORelation, TADOFamily> {
public:
    using TViewT::TViewT;
};

class TADOColumn : public klrgen::TColumnT<TADOFamily> {};
