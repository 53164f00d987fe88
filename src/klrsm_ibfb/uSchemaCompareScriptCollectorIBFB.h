// The script collectors between the two families: the module's column, domain and trigger
// attributes from the source module's objects to the target module's, always (the pair is fixed)
#pragma once

#include "uSmFBRecord.h"
#include "uSmIBFamily.h"
#include "uSmIBRecord.h"

class TIBFBScriptCollector : public TSmIBFamilyCollector<TSmIBRecord, TSmFBRecord> {
public:
    using TSmIBFamilyCollector::TSmIBFamilyCollector;
};

class TFBIBScriptCollector : public TSmIBFamilyCollector<TSmFBRecord, TSmIBRecord> {
public:
    using TSmIBFamilyCollector::TSmIBFamilyCollector;
};
