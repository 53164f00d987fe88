// TProcSyntaxChecker: the syntax check of an InterBase stored procedure before it is saved, with
// the procedure parser of the debugger (TDebugProcedureIB). The parser is made on the first check
// and bound to the procedure's schema; each check resets it, adds the procedure's parameters and
// parses its source, whose single-line comments are first turned into block comments (the word
// splitter skips block comments only).
//
// Counted: hold it in an IPtr from its creation. The procedure is not counted and must outlive
// the checker. Before the first check there are no messages.
#pragma once

#include <memory>

#include "uIBDebugProcedure.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Interface.h"
#include "uKLR_MessageList.h"

class IKLR_IBStoredProcedure;

class TProcSyntaxChecker : public TInterfacedObject, public virtual IKLR_SyntaxChecker {
public:
    explicit TProcSyntaxChecker(IKLR_IBStoredProcedure* procedure);
    ~TProcSyntaxChecker() override;

    // Makes the parser on the first call (bound to the procedure's schema); then on every call
    // resets it, adds the procedure's parameters and parses its source, single-line comments
    // turned into block comments first
    void PerformSyntaxCheck() override;
    int GetMessageCount() override;
    TMessageList* GetMessages() override;
    QString GetMessage(int index) override;
    TSourceInfo* GetSourceInfo(int index) override;
    bool GetHasMessages(TMessageLevels levels) override;

    TDebugProcedureIB* Parser() const { return m_parser.get(); }

private:
    IKLR_IBStoredProcedure* m_procedure;  // not counted
    std::unique_ptr<TDebugProcedureIB> m_parser;
    TMessageList m_messages;
};
