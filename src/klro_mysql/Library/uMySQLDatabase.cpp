/*
 * Offers no object types: the query answers false, and creating one throws an exception.
 */
#include "uMySQLDatabase.h"

#include "uKLR_Exceptions.h"

bool TMySQLDatabase::SupportsObjectType(TKLR_ObjectType) { return false; }

IKLR_DatabaseObject* TMySQLDatabase::CreateDatabaseObject(TKLR_ObjectType) {
    throw Exception(QStringLiteral("Object type not handled in TMySQLDatabase.CreateDatabaseObject"));
}
