// The Oracle script executor: a line holding only "/" ends a statement, as it ends a PL/SQL block
// in the server's own command-line tool; outside a block (CREATE [OR REPLACE] PROCEDURE,
// FUNCTION, PACKAGE, TRIGGER, TYPE, JAVA, a DECLARE or BEGIN block) a ";" at the end of a line
// ends one too and is not sent. With the connection's server output on, each statement's
// DBMS_OUTPUT lines follow its report.
#pragma once

#include "uKLR_Oracle.h"
#include "uKLR_ODBCScript.h"

class TKLR_OracleScript : public TKLR_BatchScriptOf<TKLR_OracleConnection> {
public:
    TKLR_OracleScript();

protected:
    void StatementDone(TKLR_Statement& statement) override;
};
