// The statement work the index and constraint editors share: a statement's text replaced, work
// run in a transaction (committed, or rolled back with the first error thrown on), an object's
// description statement, and the question before a save with the statements it runs. Main
// thread only; the statements belong to the caller.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

class IKLR_Describable;

void KLR_SetStatementText(TKLR_Statement* statement, const QString& sql);

// Runs an object's description statement in the open transaction: a blank statement runs
// nothing, one naming "klr_idesc" takes the description bound as a BLOB
void KLR_RunDescriptionStatement(TKLR_Statement* statement, IKLR_Describable* describable);
// The description statement KLR_RunDescriptionStatement runs; empty when it runs none
QString KLR_DescriptionStatementText(IKLR_Describable* describable);

// A question before a save with the statements the save runs below it, each ended by ";" and
// with its password literals masked; the question alone when there are none
QString KLR_QuestionWithStatements(const QString& question, const QStringList& statements);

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
