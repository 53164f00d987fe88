// The migrator towards Firebird: the InterBase family's rules (uSmIBFamily.h) over the Firebird
// record, for every source
#pragma once

#include "uSmFBRecord.h"
#include "uSmIBFamily.h"

class TFirebirdSchemaMigrator : public TSmIBFamilyMigrator<TSmFBRecord> {};
