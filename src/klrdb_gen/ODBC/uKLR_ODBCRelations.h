// Tables, views and columns of an ODBC data source
#pragma once

#include "uKLR_GenRelations.h"
#include "uKLR_ODBCObject.h"

class TODBCRelation : public klrgen::TRelationT<TODBCFamily> {
public:
    using TRelationT::TRelationT;
};

// The schema casts entries of its table list statically to this class, so that list must hold no
// other kind of table.
class TODBCTable : public klrgen::TTableT<TODBCRelation, TODBCFamily> {
public:
    using TTableT::TTableT;
};

class TODBCView : public klrgen::TViewT<TODBCRelation, TODBCFamily> {
public:
    using TViewT::TViewT;
};

class TODBCColumn : public klrgen::TColumnT<TODBCFamily> {};
