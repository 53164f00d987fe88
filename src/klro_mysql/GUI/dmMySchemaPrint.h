// The data of the printed MySQL schema reports: twelve just-in-time pipelines registered by the
// user names the "my_" report templates read ("MySQL_Relations" ... "MySQL_Triggers"). The
// relations pipeline is the master of the relation's columns, indices, foreign keys and
// triggers; a table's "DDL" holds its CREATE TABLE, then the statements of its indices and
// foreign keys. The procedures and functions pipelines are the masters of their parameters (a
// function's last parameter record is its result). Made when the module loads, freed when it
// unloads.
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
    // "MySQL_Relation_ForeignKeys": the current table's foreign keys
    TRegisteredReportPipeline pipeMyRelForeignKeys;

    // A column's "Attributes": "+ " auto-increment, "U " unsigned, "Z " zero-fill, "B " binary
    static QString ColumnAttributes(IKLR_BaseInterface* column);
    // A relation's "DDL": a table's CREATE TABLE followed by the CREATE INDEX of each of its
    // indices and the ALTER TABLE of each foreign key, one statement after another
    static QString RelationDDL(IKLR_BaseInterface* relation);
};

// The module's one instance, nil before the module is initialised and after it is finalised
TdmodMySchemaPrint* dmodMySchemaPrint();
void MY_CreateSchemaReportData();
void MY_FreeSchemaReportData();
