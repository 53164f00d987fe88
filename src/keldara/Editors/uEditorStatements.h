// The statement work the index and constraint editors share: a statement's text replaced, work
// run in a transaction (committed, or rolled back with the first error thrown on), and an
// object's description statement. Main thread only; the statements belong to the caller.
#pragma once

#include <QtCore/QString>

#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

class IKLR_Describable;

void KLR_SetStatementText(TKLR_Statement* statement, const QString& sql);

// Runs an object's description statement in the open transaction: a blank statement runs
// nothing, one naming "klr_idesc" takes the description bound as a BLOB
void KLR_RunDescriptionStatement(TKLR_Statement* statement, IKLR_Describable* describable);

// Starts the transaction, runs the work and commits; on an error rolls back and throws it on
template <class F>
void KLR_InTransaction(TKLR_Transaction* transaction, F&& work) {
    transaction->StartTransaction();
    try {
        work();
        transaction->Commit();
    } catch (...) {
        try {
            if (transaction->GetInTransaction()) transaction->Rollback();
        } catch (...) {
            // the first error is the one to report
        }
        throw;
    }
}
