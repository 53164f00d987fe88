// The data of the printed MySQL schema reports: eleven just-in-time pipelines registered by the
// user names the "my_" report templates read ("MySQL_Relations" ... "MySQL_Triggers"). The
// relations pipeline is the master of the relation's columns, indices and triggers; the
// procedures and functions pipelines of their parameters (a function's last parameter record
// is its result). Made when the module loads, freed when it unloads.
#pragma once

#include "uSchemaReportData.h"

class TdmodMySchemaPrint : public TSchemaReportData {
public:
    TdmodMySchemaPrint();

    TRegisteredReportPipeline pipeMyRelations;
    TRegisteredReportPipeline pipeMyColumns;
    TRegisteredReportPipeline pipeMyRelIndices;
    TRegisteredReportPipeline pipeMyIndices;
    TRegisteredReportPipeline pipeMyUDFs;
    TRegisteredReportPipeline pipeMyRelTriggers;
    TRegisteredReportPipeline pipeMyProcedures;
    TRegisteredReportPipeline pipeMyProcedureParams;
    TRegisteredReportPipeline pipeMyFunctions;
    TRegisteredReportPipeline pipeMyFunctionParams;
    TRegisteredReportPipeline pipeMyTriggers;

    // A column's "Attributes": "+ " auto-increment, "U " unsigned, "Z " zero-fill, "B " binary
    static QString ColumnAttributes(IKLR_BaseInterface* column);
};

// The module's one instance, nil before the module is initialised and after it is finalised
TdmodMySchemaPrint* dmodMySchemaPrint();
void MY_CreateSchemaReportData();
void MY_FreeSchemaReportData();
