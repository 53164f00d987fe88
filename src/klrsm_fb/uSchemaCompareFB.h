// The comparer towards Firebird: the family's datatype map and equalities, and the module's
// column, domain and trigger attributes between two Firebird schemas
#pragma once

#include "uSmFBRecord.h"
#include "uSmIBFamily.h"

class TFBSchemaComparer : public TSmIBFamilyComparer<TSmFBRecord> {};
