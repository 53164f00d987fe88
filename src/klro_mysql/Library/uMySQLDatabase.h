// TMySQLDatabase: the database-level object of a MySQL session. MySQL has no objects at the
// level of the database (files, database triggers and the like), so it supports no kind.
#pragma once

#include "uKLR_Database.h"

class TMySQLDatabase : public TKLR_Database {
public:
    bool SupportsObjectType(TKLR_ObjectType objectType) override;
    // Raises for every kind
    IKLR_DatabaseObject* CreateDatabaseObject(TKLR_ObjectType objectType) override;
};
