// The migrators between the two families: InterBase to Firebird and Firebird to InterBase, the
// InterBase family template (uSmIBFamily.h) over a source and a target record. They convert only
// what the families differ in: BOOLEAN where the target lacks it, BIGINT into InterBase, the
// defaults InterBase lacks, and the external functions' arguments, which the target module makes
// anew and passes by value.
#pragma once

#include "uSmFBRecord.h"
#include "uSmIBFamily.h"
#include "uSmIBRecord.h"

class TInterBaseToFirebirdSchemaMigrator : public TSmIBFamilyMigrator<TSmIBRecord, TSmFBRecord> {};

class TFirebirdToInterBaseSchemaMigrator : public TSmIBFamilyMigrator<TSmFBRecord, TSmIBRecord> {};
