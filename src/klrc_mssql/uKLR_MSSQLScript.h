// The MS SQL Server script executor: splits a script into batches (a line holding only "GO", or a
// statement ending with ";" outside the body of a procedure, trigger or function) and runs them
// one after the other through one statement, reporting each as server output.
#pragma once

#include "uKLR_MSSQL.h"
#include "uKLR_ODBCScript.h"

class TKLR_MSSQLScript : public TKLR_BatchScriptOf<TKLR_MSSQLConnection> {
public:
    TKLR_MSSQLScript();
};
