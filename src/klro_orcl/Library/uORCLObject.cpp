/*
 * Supplies what the Oracle object bases share: name checks on new objects, the owner taken from
 * the schema, and the statement that switches the session's schema.
 */
#include "uORCLObject.h"

#include "uKLR_Connection.h"
#include "uSQLNameMessages.h"

namespace klrorcl {

void OrclAddNameMessages(TKLR_BaseObject& object) {
    if (object.IsNew()) AddNameCheckMessages(object, object.GetName(), TOrclModule::SchemaType, TOrclModule::TextDialect());
}

// Unbinding with nullptr leaves the last owner name standing.
void TOrclSchemaObject::SetSchema(IKLR_Schema* value) {
    TKLR_SchemaObject::SetSchema(value);
    if (value) SetOwnerName(value->GetName());
}

void TOrclSchemaObject::CheckCurrentSchema(TMetadataExtractOptions options) {
    IKLR_Schema* schema = GetSchema();
    if (options.Contains(meoNoSchema) || !schema) return;
    TKLR_Connection* connection = schema->GetConnection();
    // Without a connection the session's schema is not known: the switch does no harm
    const QString session = connection ? connection->GetDatabaseName() : QString();
    // For schema HR and session SCOTT a script gets ALTER SESSION SET CURRENT_SCHEMA = HR, then
    // the "/" line.
    if (schema->GetName() == session) return;
    const QString terminator = options.Contains(meoScript) ? QLatin1String(TOrclModule::ScriptTerminator) : QString();
    AddDDLItem(QLatin1String(TOrclModule::SetSchemaSQL) + TOrclModule::DelimitedPart(schema->GetName()) + terminator,
               QLatin1String(TOrclModule::SetSchemaTitle));
}

}  // namespace klrorcl
