// The NexusDB script executor: a statement ends with ";" at the end of a line, and the body of a
// routine or trigger (CREATE PROCEDURE, FUNCTION, TRIGGER), which holds ";" of its own, ends with
// a line holding only ";", as the module writes its scripts. The ";" is not sent.
#pragma once

#include "uKLR_NexusDB.h"
#include "uKLR_ODBCScript.h"

class TKLR_NexusDBScript : public TKLR_BatchScriptOf<TKLR_NexusDBConnection> {
public:
    TKLR_NexusDBScript();
};
