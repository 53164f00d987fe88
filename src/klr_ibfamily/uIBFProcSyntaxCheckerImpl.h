// Bodies of TProcSyntaxCheckerT (uIBFProcSyntaxChecker.h); included only by the module unit that
// instantiates it.
#pragma once

#include "uDebugProcedure.h"
#include "uGeneral.h"
#include "uIBFProcSyntaxChecker.h"

// Destroying the unique_ptr member needs the complete type P.
template <class P, class Proc>
TProcSyntaxCheckerT<P, Proc>::~TProcSyntaxCheckerT() = default;

template <class P, class Proc>
void TProcSyntaxCheckerT<P, Proc>::PerformSyntaxCheck() {
    // The parser is kept for later checks, and the schema is read from the procedure only this
    // once.
    if (!m_parser) {
        m_parser = TDebugProcedure::CreateProcedure<P>();
        m_parser->SetSchema(m_procedure ? m_procedure->GetSchema() : nullptr);
    }
    m_parser->Reset();
    m_parser->AddParameters(m_procedure);
    // A local copy is rewritten, so the procedure's own body keeps its comments as typed. Without
    // a procedure an empty body is parsed.
    QString source = m_procedure ? m_procedure->GetSource() : QString();
    // The word splitter skips block comments only
    ReCommentStatement(source);
    m_parser->CreateExecutionTree(source);
    // GetMessages hands out this list, while the count and index accessors below read the parser's
    // own.
    m_parser->GetMessageList(m_messages);
}

template <class P, class Proc>
int TProcSyntaxCheckerT<P, Proc>::GetMessageCount() {
    return m_parser ? m_parser->Messages.Count() : 0;
}

template <class P, class Proc>
QString TProcSyntaxCheckerT<P, Proc>::GetMessage(int index) {
    return m_parser ? m_parser->Messages.Strings(index) : QString();
}

template <class P, class Proc>
TSourceInfo* TProcSyntaxCheckerT<P, Proc>::GetSourceInfo(int index) {
    // Callers must expect nullptr before the first check.
    return m_parser ? m_parser->Messages.Info(index) : nullptr;
}

template <class P, class Proc>
bool TProcSyntaxCheckerT<P, Proc>::GetHasMessages(TMessageLevels levels) {
    return m_parser && m_parser->GetHasMessages(levels);
}
