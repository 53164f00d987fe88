// The data of the printed InterBase schema reports: the family's report data
// (dmIBFSchemaReport.h) with the pipelines "InterBase_Relations", "InterBase_Domains", ...
#pragma once

#include "dmIBFSchemaReport.h"

class TdmodIBSchema : public TIBFSchemaReportData {
public:
    TdmodIBSchema();
};

// The module's one instance, made when the module is initialised; nil before and after
TdmodIBSchema* dmodIBSchema();
void IB_CreateSchemaReportData();
void IB_FreeSchemaReportData();
