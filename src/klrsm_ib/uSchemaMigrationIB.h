// The migrator towards InterBase: the InterBase family's rules (uSmIBFamily.h) for every source
#pragma once

#include "uSmIBFamily.h"
#include "uSmIBRecord.h"

class TInterBaseSchemaMigrator : public TSmIBFamilyMigrator<TSmIBRecord> {};
