/*
 * Ties the shared routine page to stored procedures, passing false to the base constructor and
 * going through IKLR_StoredProcedure for the source.
 */
#include "fMySQLEditorProcedureFrame.h"

#include "uKLR_DBInterfaces.h"
#include "uKLR_MyInterfaces.h"

TfrmMySQLEditorProcedureFrame::TfrmMySQLEditorProcedureFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmMySQLEditorRoutineFrame(owner, schema, false) {
    setObjectName(QStringLiteral("frmMySQLEditorProcedureFrame"));
}

QString TfrmMySQLEditorProcedureFrame::RoutineSourceText() {
    auto* procedure = m_routine ? Supports<IKLR_StoredProcedure>(m_routine) : nullptr;
    return procedure ? procedure->GetSource() : QString();
}

void TfrmMySQLEditorProcedureFrame::SetRoutineSource(const KStringList& lines) {
    if (auto* procedure = m_routine ? Supports<IKLR_StoredProcedure>(m_routine) : nullptr) procedure->SetProcedureSource(lines);
}

void TfrmMySQLEditorProcedureFrame::Attached() {
    // m_routine is used without a null test, so it has to be set before this call. An existing
    // procedure keeps its own indication.
    if (m_routine->IsNew()) m_routine->SetSQLIndication(rsqlReadsSQL);
}
