// TProcSyntaxCheckerT: the syntax check of a stored procedure before it is saved, with a module's
// procedure parser (P, a TIBFDebugProcedure) over the module's procedure interface (Proc). The
// parser is made on the first check and bound to the procedure's schema; each check resets it,
// adds the procedure's parameters and parses its body, whose single-line comments are first
// turned into block comments (the word splitter skips block comments only). Lines and columns
// are those of the body.
//
// Counted: hold it in an IPtr from its creation. The procedure is not counted and must outlive
// the checker. Before the first check there are no messages. Bodies in
// uIBFProcSyntaxCheckerImpl.h.
#pragma once

#include <memory>

#include "uKLR_DBInterfaces.h"
#include "uKLR_Interface.h"
#include "uKLR_MessageList.h"

template <class P, class Proc>
class TProcSyntaxCheckerT : public TInterfacedObject, public virtual IKLR_SyntaxChecker {
public:
    explicit TProcSyntaxCheckerT(Proc* procedure) : m_procedure(procedure) {}
    ~TProcSyntaxCheckerT() override;

    void PerformSyntaxCheck() override;
    int GetMessageCount() override;
    TMessageList* GetMessages() override { return &m_messages; }
    QString GetMessage(int index) override;
    TSourceInfo* GetSourceInfo(int index) override;
    bool GetHasMessages(TMessageLevels levels) override;

    P* Parser() const { return m_parser.get(); }

private:
    Proc* m_procedure;  // not counted
    std::unique_ptr<P> m_parser;
    TMessageList m_messages;
};
