// The script collector towards InterBase: carries the module's column, domain and trigger
// attributes between two InterBase schemas
#pragma once

#include "uSmIBFamily.h"
#include "uSmIBRecord.h"

class TIBScriptCollector : public TSmIBFamilyCollector<TSmIBRecord> {
public:
    using TSmIBFamilyCollector::TSmIBFamilyCollector;
};
