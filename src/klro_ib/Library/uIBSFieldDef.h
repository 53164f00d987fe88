// TIBSFieldDef: the data type definition that InterBase columns (uIBSField) and domains
// (uIBSDomain) share: the family's definition (TFieldDefT, uIBFFieldDef.h, with the capability
// routines and the default helpers) over TIBSObject. InterBase shows an INT64 storage type as
// NUMERIC; a scale read before an integer or double storage type makes it NUMERIC; a loaded
// NUMERIC answers its precision as its length in dialect 3.
//
// IntToDataType maps catalogue field types to datatypes for the InterBase module's loaders;
// procedure parameters and UDF arguments use it too.
#pragma once

#include <QtCore/QString>

#include "uIBFFieldDef.h"
#include "uIBSObject.h"

// The datatype of a catalogue field type (RDB$FIELD_TYPE) and sub type (RDB$FIELD_SUB_TYPE);
// raises "Unknown datatype: <n>" for a field type it does not know. Type 35 follows the schema's
// server version and dialect; type 23 (Firebird's BOOLEAN) is known on Firebird servers only.
TKLR_Datatype IntToDataType(IKLR_Schema* schema, int fieldType, int subType);

class TIBSFieldDef : public TFieldDefT<TIBSObject, TIBFamily> {};

extern template class TFieldDefT<TIBSObject, TIBFamily>;

// The definition behind an interface, or nullptr
TIBSFieldDef* AsIBSFieldDef(IKLR_BaseInterface* object);
