/*
 * Refuses every request for a database-level object, whatever its kind, by throwing a fixed
 * message.
 */
#include "uNXDBDatabase.h"

#include "uKLR_Exceptions.h"
#include "uNXDBModule.h"

namespace klrnxdb {

IKLR_DatabaseObject* TNXDBDatabase::CreateDatabaseObject(TKLR_ObjectType) {
    throw Exception(QString::fromLatin1(TNXDBModule::NoDatabaseObjectsMessage));
}

}  // namespace klrnxdb
