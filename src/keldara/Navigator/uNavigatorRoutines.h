// The navigator's batch operations on whole object lists of a schema: activate or deactivate all
// indices or triggers, re-compile all stored procedures or functions (or one), reset all
// sequences. Each asks first, shows progress in the wait window (whose Cancel is read between
// objects), runs the statements the objects produce on the caller's statement and transaction
// (started, committed and rolled back here), records what committed with the statement recorder
// and tells the schema's list what changed.
//
// Transactions: activation and re-compiling run one transaction per object, so a failure or a
// Cancel keeps what committed before it, and what committed is recorded right after its commit.
// Resetting sequences runs one transaction for all of them: a failure or a Cancel rolls every
// reset back and puts the sequences' remembered values back.
//
// Errors are shown (TfrmMessage) and end the routine as described per routine; nothing raises to
// the caller but assertion failures of this unit. Main thread only.
#pragma once

class IKLR_Schema;
class IKLR_StoredFunction;
class IKLR_StoredProcedure;
class TKLR_InterfaceList;
class TKLR_Statement;
class TKLR_Transaction;

// Asks activate or deactivate (TfrmDisableEnableAll); objects that cannot change are skipped
// without a statement; a failing object is rolled back, shown and skipped, unless the attachment
// ended, which stops the run. The list must hold indices or triggers (assertion).
void ActivateDeactivateAll(IKLR_Schema* schema, TKLR_InterfaceList* list, TKLR_Statement* statement,
                           TKLR_Transaction* transaction);
// Confirmation "navigator.recompileprocs"; the first failure ends the run after that routine's
// rollback, with "Error while trying to re-compiled procedure "<name>":" and the server's text
void RecompileAllProcedures(IKLR_Schema* schema, TKLR_Statement* statement, TKLR_Transaction* transaction);
void RecompileAllFunctions(IKLR_Schema* schema, TKLR_Statement* statement, TKLR_Transaction* transaction);
void RecompileProcedure(IKLR_StoredProcedure* procedure, TKLR_Statement* statement, TKLR_Transaction* transaction);
void RecompileFunction(IKLR_StoredFunction* function, TKLR_Statement* statement, TKLR_Transaction* transaction);
// Confirmation "navigator.resetsequences" ("Reset all generators?" as the server names them)
void ResetAllSequences(IKLR_Schema* schema, TKLR_Statement* statement, TKLR_Transaction* transaction);
