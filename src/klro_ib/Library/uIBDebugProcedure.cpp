/*
 * Answers the parser's questions about the server from the bound schema, looked up anew on each
 * call, so that without a schema the features are off and the dialect is 3.
 */
#include "uIBDebugProcedure.h"

#include "uIBSDatabase.h"
#include "uKLR_Connection.h"

TDebugProcedureIB::TDebugProcedureIB() = default;
TDebugProcedureIB::~TDebugProcedureIB() = default;

bool TDebugProcedureIB::SchemaSupportsFeature(int feature) {
    IKLR_Schema* schema = GetSchema();
    // The type is tested first because feature numbers have a meaning per server type.
    if (!schema || schema->GetSchemaType() != stInterBase) return false;
    IKLR_SchemaOptions* options = schema->GetSchemaOptions();
    return options && options->SupportsFeature(feature);
}

bool TDebugProcedureIB::ServerIsFirebird() {
    IKLR_Schema* schema = GetSchema();
    if (!schema) return false;
    if (TIBSDatabase* ib = AsIBSchema(schema)) return ib->ServerIsFirebird;
    // Any other InterBase schema says so in its server version text, as the InterBase schema does
    return schema->GetDBVersionString().contains(QLatin1String("firebird"), Qt::CaseInsensitive);
}

int TDebugProcedureIB::Dialect() {
    IKLR_Schema* schema = GetSchema();
    if (!schema) return 3;
    // Whatever is not dialect 1 counts as 3: a reported 2 gives 3.
    if (TIBSDatabase* ib = AsIBSchema(schema)) return ib->Dialect == d1 ? 1 : 3;
    TKLR_Connection* connection = schema->GetConnection();
    return connection && connection->GetSQLDialect() == 1 ? 1 : 3;
}
