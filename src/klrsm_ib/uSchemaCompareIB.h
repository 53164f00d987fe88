// The comparer towards InterBase: the family's datatype map and equalities, and the module's
// column, domain and trigger attributes between two InterBase schemas
#pragma once

#include "uSmIBFamily.h"
#include "uSmIBRecord.h"

class TIBSchemaComparer : public TSmIBFamilyComparer<TSmIBRecord> {};
