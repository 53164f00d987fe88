/*
 * Gives NexusDB objects their own catalogue cursor and transaction, and decides by object kind
 * which of them can show dependency lists in either direction.
 */
#include "uNXDBDBObject.h"

#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

namespace klrnxdb {

const char* const SQLINDICATOR_STR[4] = {"NO SQL", "CONTAINS SQL", "READS SQL DATA", "MODIFIES SQL DATA"};

// The connection is passed as a function, so the current schema is looked up when the query asks
// for it and not during construction; without a schema it yields nullptr.
TNXDBDBObject::TNXDBDBObject()
    : m_query([this] { return GetCurrentSchema() ? GetCurrentSchema()->GetConnection() : nullptr; }, QString()) {}

void TNXDBDBObject::CloseAndCommit() {
    TKLR_Cursor* q = Getq();
    TKLR_Transaction* t = GetTrans();
    // The cursor is closed before the commit that ends its transaction.
    if (q->GetActive()) q->Close();
    if (!t->GetInTransaction()) t->StartTransaction();
    t->Commit();
}

bool TNXDBDBObject::GetCanHaveDependencies() {
    switch (GetObjectType()) {
    case otTable: case otView: case otDomain: case otStoredProcedure: case otStoredFunction:
    case otExternalFunction: case otDefault: case otRule: return true;
    default: return false;
    }
}

bool TNXDBDBObject::GetCanHaveDependsOn() {
    switch (GetObjectType()) {
    case otTable: case otView: case otTrigger: case otStoredProcedure: case otStoredFunction: return true;
    default: return false;
    }
}

}  // namespace klrnxdb
