/*
 * Ties stADO to ADO_CreateSchema, the function that builds the schema.
 */
#include "uKLRO_ADO.h"

#include "uKLR_ADOSchema.h"
#include "uKLR_SchemaFactory.h"

void KLR_RegisterADOSchema() { RegisterSchemaClass(stADO, &ADO_CreateSchema); }
