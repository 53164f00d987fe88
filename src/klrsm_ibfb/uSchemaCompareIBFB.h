// The comparers between the two families: the base's datatype map and equalities, and the
// module's column, domain and trigger attributes while their pair holds (outside it the base's
// answer alone)
#pragma once

#include "uSmFBRecord.h"
#include "uSmIBFamily.h"
#include "uSmIBRecord.h"

class TIBFBSchemaComparer : public TSmIBFamilyComparer<TSmIBRecord, TSmFBRecord> {
public:
    // The source schema is InterBase and the target Firebird
    bool SchemaTypesIBFB();
};

class TFBIBSchemaComparer : public TSmIBFamilyComparer<TSmFBRecord, TSmIBRecord> {
public:
    // The source schema is Firebird and the target InterBase
    bool SchemaTypesFBIB();
};
