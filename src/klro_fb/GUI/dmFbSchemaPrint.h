// The data of the printed Firebird schema reports: the family's report data (dmIBFSchemaReport.h)
// with the pipelines "Firebird_Domains", "Firebird_Relations", ... "Firebird_Procedure_Parameters"
// that the "fb_" templates read. A procedure parameter's Description field has no value. Made at
// the module's start, before anything can be printed, and freed at its end.
#pragma once

#include "dmIBFSchemaReport.h"

class TdmodFbSchemaPrint : public TIBFSchemaReportData {
public:
    TdmodFbSchemaPrint();
};

// The module's one instance; nil before FB_CreateSchemaReportData and after FB_FreeSchemaReportData
TdmodFbSchemaPrint* dmodFbSchemaPrint();
void FB_CreateSchemaReportData();
void FB_FreeSchemaReportData();
