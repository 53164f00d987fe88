// TMSSQLSyntaxChecker: asks the server to compile a piece of source without running it (the
// connection's PerformSQL "SYNTAXCHECK") and turns the server's error lines into messages for
// the editor, each with its position (TSourceInfo): a line "Line 5: Incorrect syntax near ..."
// becomes "Incorrect syntax near ..." on line 4 (0-based); a line that names no line is kept
// whole, on line -1. Every message is an error; columns are -1, statement starts 0.
//
// Abstract: the trigger, procedure and function checkers give the source and the schema whose
// connection checks it. Counted: hold it in an IPtr from its creation.
#pragma once

#include "uKLR_ModelSyntaxChecker.h"

// One server message as the checker keeps it: the text and its 0-based line (-1: none). The
// line is the number between "LINE" (any case) and the first ":" after it, less one; the text
// what follows the colon, trimmed. Without "LINE", without a colon after it or without a
// number before the colon, the message stays whole on line -1.
struct TMSSQLServerMessage {
    QString Text;
    int Line = -1;
};
TMSSQLServerMessage MSSQLParseServerMessage(const QString& message);

class TMSSQLSyntaxChecker : public klrmodel::TSyntaxCheckerBase {
public:
    TMSSQLSyntaxChecker() = default;

    // The messages emptied, then the check; afterwards no messages means the server took the
    // text. Errors other than the server's (EKLR_DatabaseException) pass on.
    void PerformSyntaxCheck() override;

protected:
    virtual QString GetSourceCode() = 0;
    virtual IKLR_Schema* GetSchema() = 0;
};
