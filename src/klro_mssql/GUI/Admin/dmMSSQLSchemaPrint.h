// The data of the printed SQL Server schema reports: twelve just-in-time pipelines registered by
// the user names the "ms_" report templates read ("MSSQL_UserDefinedDatatypes" ...
// "MSSQL_Function_Parameters"). The relations pipeline is the master of the relation's columns,
// triggers and indices (a view has no indices); the procedures and functions pipelines are the
// masters of their parameters (a procedure's inputs, then its outputs; a function's inputs, then
// its result). Made when the module loads, right after its GUI factory is registered, and freed
// first when it unloads.
#pragma once

#include "uSchemaReportData.h"

namespace klrms {

class TdmodMSSQLSchemaPrint : public TSchemaReportData {
public:
    TdmodMSSQLSchemaPrint();

    TRegisteredReportPipeline pipeMSSQLDomains;
    TRegisteredReportPipeline pipeMSSQLColumns;
    TRegisteredReportPipeline pipeMSSQLRelations;
    TRegisteredReportPipeline pipeMSSQLRelTriggers;
    TRegisteredReportPipeline pipeMSSQLRelIndices;
    TRegisteredReportPipeline pipeMSSQLTriggers;
    TRegisteredReportPipeline pipeMSSQLIndices;
    TRegisteredReportPipeline pipeMSSQLUDFs;
    TRegisteredReportPipeline pipeMSSQLProcedures;
    TRegisteredReportPipeline pipeMSSQLProcedureParams;
    TRegisteredReportPipeline pipeMSSQLFunctions;
    TRegisteredReportPipeline pipeMSSQLFunctionParams;

    // An index's fields, for both index pipelines: "Clustered" where it is a SQL Server index
    static QVariant IndexFieldValue(IKLR_BaseInterface* index, const QString& field);
};

// The module's one instance, nil before the module is initialised and after it is finalised
TdmodMSSQLSchemaPrint* dmodMSSQLSchemaPrint();
void MS_CreateSchemaReportData();
void MS_FreeSchemaReportData();

}  // namespace klrms
