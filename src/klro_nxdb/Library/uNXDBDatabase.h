// The NexusDB database level: NexusDB has no database-level objects in this program, so the
// database supports no object kind and refuses to make one ("No database objects for
// TNXDBDatabase"). The generic code therefore never asks it for a database-level list.
#pragma once

#include "uKLR_Database.h"

namespace klrnxdb {

class TNXDBDatabase : public TKLR_Database {
public:
    bool SupportsObjectType(TKLR_ObjectType) override { return false; }
    [[noreturn]] IKLR_DatabaseObject* CreateDatabaseObject(TKLR_ObjectType objectType) override;
};

}  // namespace klrnxdb
