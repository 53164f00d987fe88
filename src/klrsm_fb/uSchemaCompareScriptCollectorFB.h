// The script collector towards Firebird: carries the module's column, domain and trigger
// attributes between two Firebird schemas
#pragma once

#include "uSmFBRecord.h"
#include "uSmIBFamily.h"

class TFBScriptCollector : public TSmIBFamilyCollector<TSmFBRecord> {
public:
    using TSmIBFamilyCollector::TSmIBFamilyCollector;
};
