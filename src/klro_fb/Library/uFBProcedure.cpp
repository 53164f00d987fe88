#include "uFBProcedure.h"

#include "uFBSchema.h"
#include "uGeneral.h"
#include "uIBFProcedureImpl.h"
#include "uSettings.h"

// ---------------------------------------------------------------------------------------------
// The record's procedure answers

QString TFBFamily::ParameterDefaultClause(TFBProcedureParameter* parameter) {
    if (!ParameterDefaultsSupported(parameter->GetCurrentSchema())) return QString();
    return klrfb::GetParameterDefaultSQL(parameter);
}

TIBFScriptTerms TFBFamily::ProcedureScriptTerms() { return {cTerm, cSetTerm, cResetTerm}; }

template <class P>
void TFBFamily::AddProcedureDescription(P& procedure, TDDLList* list, TMetadataExtractOptions options) {
    const QString description = procedure.GetDescription();
    if (!options.Contains(meoObjectDescription) || description.trimmed().isEmpty()) return;
    const QString literal = IBSStringLiteral(description);
    // The item follows the switch back to ";" in a script
    const QString sql = Firebird3Forms(procedure.GetSchema())
                            ? QStringLiteral("COMMENT ON PROCEDURE %1 IS %2;").arg(procedure.GetDelimitedName(), literal)
                            : QStringLiteral("update rdb$procedures set rdb$description = %1 where rdb$procedure_name = %2;")
                                  .arg(literal, IBSQuotedLiteral(procedure.GetName()));
    list->Add(new TDDLItem(QStringLiteral("Comment for stored procedure"), sql));
}

template class TProcedureT<TFBGrantable, TFBFamily, TFBProcedureParameter, TFBProcedureParameterList,
                           klrfb::IKLR_IBStoredProcedure>;

// ---------------------------------------------------------------------------------------------
// Syntax checker

namespace klrfb {

TProcSyntaxChecker::TProcSyntaxChecker(IKLR_IBStoredProcedure* procedure) : m_procedure(procedure) {}

TProcSyntaxChecker::~TProcSyntaxChecker() = default;

void TProcSyntaxChecker::PerformSyntaxCheck() {
    if (!m_parser) {
        m_parser = TDebugProcedure::CreateProcedure<TDebugProcedureFb>();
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

int TProcSyntaxChecker::GetMessageCount() { return m_parser ? m_parser->Messages.Count() : 0; }

TMessageList* TProcSyntaxChecker::GetMessages() { return &m_messages; }

QString TProcSyntaxChecker::GetMessage(int index) { return m_parser ? m_parser->Messages.Strings(index) : QString(); }

TSourceInfo* TProcSyntaxChecker::GetSourceInfo(int index) { return m_parser ? m_parser->Messages.Info(index) : nullptr; }

bool TProcSyntaxChecker::GetHasMessages(TMessageLevels levels) { return m_parser && m_parser->GetHasMessages(levels); }

}  // namespace klrfb
