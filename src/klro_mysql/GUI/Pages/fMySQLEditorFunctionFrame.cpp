/*
 * Ties the shared routine page to stored functions: it passes true to the base constructor and
 * reads and writes the source lines through IKLR_StoredFunction.
 */
#include "fMySQLEditorFunctionFrame.h"

#include "uKLR_DBInterfaces.h"
#include "uKLR_StringList.h"

TfrmMySQLEditorFunctionFrame::TfrmMySQLEditorFunctionFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmMySQLEditorRoutineFrame(owner, schema, true) {
    setObjectName(QStringLiteral("frmMySQLEditorFunctionFrame"));
}

QString TfrmMySQLEditorFunctionFrame::RoutineSourceText() {
    // No routine, one of another kind and a function without source lines all give the empty
    // string.
    auto* function = m_routine ? Supports<IKLR_StoredFunction>(m_routine) : nullptr;
    KStringList* lines = function ? function->GetFunctionSource() : nullptr;
    return lines ? lines->Text() : QString();
}

void TfrmMySQLEditorFunctionFrame::SetRoutineSource(const KStringList& lines) {
    if (auto* function = m_routine ? Supports<IKLR_StoredFunction>(m_routine) : nullptr) function->SetFunctionSource(lines);
}
