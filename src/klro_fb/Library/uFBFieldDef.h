// TFBFieldDef: the data type definition that Firebird columns and domains share, the family's
// TFieldDefT (uIBFFieldDef.h: datatype, length, precision, scale, sub type, character set and
// collation, array bounds, default, NOT NULL, description and the change record) over TFBObject.
// Firebird's rules (TFBFamily): BIGINT below Firebird 1.5 is held as NUMERIC; a double precision
// storage type loaded with a scale is a dialect-1 NUMERIC; a loaded NUMERIC answers its
// precision as length.
//
// klrfb::IntToDataType maps the catalogue's type codes to datatypes for every loader of the
// module (domains, columns, procedure parameters, UDF arguments); the capability routines are
// the family's, named here too.
#pragma once

#include <cstdint>

#include "uFBObject.h"
#include "uIBFFieldDef.h"

namespace klrfb {

using ::SupportsCharacterSet;
using ::SupportsCollation;
using ::SupportsLength;
using ::SupportsScale;

// The datatype of rdb$field_type with rdb$field_sub_type: 7, 8, 16 and 27 by sub type (0 the
// plain type, 1 NUMERIC, 2 DECIMAL, another dtUnknown); 10, 12, 13, 14, 37, 40 and 261 whatever
// the sub type; 35 DATE in dialect 1 and TIMESTAMP otherwise; 23 BOOLEAN on Firebird 3 and
// newer. Every other code raises "Unknown datatype: <code>". The precision (-1 when the
// catalogue has none) is not used.
TKLR_Datatype IntToDataType(IKLR_Schema* schema, int16_t fieldType, int16_t subType, int16_t precision);

}  // namespace klrfb

class TFBFieldDef : public TFieldDefT<TFBObject, TFBFamily> {};

extern template class TFieldDefT<TFBObject, TFBFamily>;
