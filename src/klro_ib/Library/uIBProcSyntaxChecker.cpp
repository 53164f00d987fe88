#include "uIBProcSyntaxChecker.h"

#include "uGeneral.h"
#include "uIBSProcedure.h"

TProcSyntaxChecker::TProcSyntaxChecker(IKLR_IBStoredProcedure* procedure) : m_procedure(procedure) {}

TProcSyntaxChecker::~TProcSyntaxChecker() = default;

void TProcSyntaxChecker::PerformSyntaxCheck() {
    if (!m_parser) {
        m_parser = TDebugProcedure::CreateProcedure<TDebugProcedureIB>();
        m_parser->SetSchema(m_procedure ? m_procedure->GetSchema() : nullptr);
    }
    m_parser->Reset();
    m_parser->AddParameters(m_procedure);
    QString source = m_procedure ? m_procedure->GetSource() : QString();
    // The word splitter skips block comments only
    ReCommentStatement(source);
    m_parser->CreateExecutionTree(source);
    m_parser->GetMessageList(m_messages);
}

// Before the first check there are no messages
int TProcSyntaxChecker::GetMessageCount() { return m_parser ? m_parser->Messages.Count() : 0; }

TMessageList* TProcSyntaxChecker::GetMessages() { return &m_messages; }

QString TProcSyntaxChecker::GetMessage(int index) {
    return m_parser ? m_parser->Messages.Strings(index) : QString();
}

TSourceInfo* TProcSyntaxChecker::GetSourceInfo(int index) {
    return m_parser ? m_parser->Messages.Info(index) : nullptr;
}

bool TProcSyntaxChecker::GetHasMessages(TMessageLevels levels) {
    return m_parser && m_parser->GetHasMessages(levels);
}
