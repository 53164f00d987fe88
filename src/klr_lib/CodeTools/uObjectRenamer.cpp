/*
 * The schema is fetched and checked before the rename runs, and hears of the new name only after
 * the rename returned without an exception.
 */
#include "uObjectRenamer.h"

#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"

void TKLR_ObjectRenamer::RenameObject(IKLR_SchemaObject* object, const QString& newName) {
    KLR_ASSERT(object, "uObjectRenamer", "RenameObject without an object");
    IKLR_Schema* schema = object->GetSchema();
    KLR_ASSERT(schema, "uObjectRenamer", "The object to rename has no schema");
    ExecuteRenameObject(object, newName);
    schema->RenamedSchemaObject(object, newName);
}
