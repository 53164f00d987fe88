/*
 * Saves, drops and recalculates an index through the caller's statements and transaction. Each
 * routine gathers its SQL before the transaction starts and hands it to the recorder after the
 * transaction has returned, so an exception in between leaves nothing recorded. Save and
 * SaveStatements share one helper for the DDL, which keeps the text shown in a question in line
 * with what runs.
 */
#include "uIndexSave.h"

#include <QtCore/QStringList>

#include "uEditorStatements.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uRecorder.h"

// An empty string means there is nothing to run, and RecalculateStatistics tests for that. A null
// index gives it for all types, a null table for MS SQL Server alone, since only that statement
// names the table.
QString KLR_IndexStatisticsSQL(TKLR_ConnectionType type, IKLR_Index* index, IKLR_Table* table) {
    if (!index) return QString();
    switch (type) {
    case ctInterBase:
    case ctFirebird: return QStringLiteral("set statistics index ") + index->GetDelimitedName();
    case ctMSSQL:
        if (!table) return QString();
        return QStringLiteral("update statistics ") + table->GetQualifiedDelimitedName() + QLatin1Char(' ') +
               index->GetDelimitedName();
    default: return QString();
    }
}

TIndexSaver::TIndexSaver(const TIndexStatements& statements) : m_s(statements) {}

namespace {

// A new index is extracted with no options, an existing one with meoModified. The choice depends
// on IsNew at the time of the call.
TMetadataExtractOptions IndexSaveOptions(IKLR_Index* index) {
    return index->IsNew() ? TMetadataExtractOptions{} : TMetadataExtractOptions{meoModified};
}

// The index's DDL as a save runs it; the texts are taken at once, as the object reuses its list
QStringList IndexDDLStatements(IKLR_Index* index) {
    auto* extractable = ::Supports<IKLR_DDLExtractable>(index);
    KLR_ASSERT(extractable, "uIndexSave", "the index gives no DDL");
    QStringList statements;
    if (TDDLList* list = extractable->ExtractDDL(IndexSaveOptions(index)))
        for (int i = 0; i < list->Count(); ++i) statements << list->Get(i)->SQL;
    return statements;
}

}  // namespace

QStringList TIndexSaver::SaveStatements(IKLR_Index* index) {
    if (!index) return {};
    QStringList statements = IndexDDLStatements(index);
    const QString description = KLR_DescriptionStatementText(::Supports<IKLR_Describable>(index));
    if (!description.isEmpty()) statements << description;
    return statements;
}

void TIndexSaver::Save(IKLR_Index* index) {
    auto* extractable = ::Supports<IKLR_DDLExtractable>(index);
    // Chosen before the run and used again for the recorder, so the recorded DDL is extracted with
    // the options the executed DDL had.
    const TMetadataExtractOptions options = IndexSaveOptions(index);
    const QStringList statements = IndexDDLStatements(index);
    // The DDL statements and the description share one transaction, so a refused description also
    // takes back the DDL where the server can roll DDL back.
    KLR_InTransaction(m_s.Transaction, [&] {
        for (const QString& sql : statements) {
            KLR_SetStatementText(m_s.Action, sql);
            m_s.Action->Execute();
        }
        KLR_RunDescriptionStatement(m_s.Description, ::Supports<IKLR_Describable>(index));
    });
    RecorderManager()->RecordStatement(m_s.Connection, extractable->ExtractDDL(options));
}

void TIndexSaver::Drop(IKLR_Index* index) {
    auto* dropable = ::Supports<IKLR_Dropable>(index);
    KLR_ASSERT(dropable, "uIndexSave", "the index cannot be dropped");
    const QString sql = dropable->GetDropSQL();
    KLR_InTransaction(m_s.Transaction, [&] {
        KLR_SetStatementText(m_s.Action, sql);
        m_s.Action->Execute();
    });
    // Recorded only now: Firebird refuses many DDL statements at the commit
    RecorderManager()->RecordStatement(m_s.Connection, sql, stDDL);
}

bool TIndexSaver::RecalculateStatistics(IKLR_Index* index, IKLR_Table* table) {
    // Without a connection the type is ctUndefined, which yields no statement and so the answer
    // false.
    const QString sql = KLR_IndexStatisticsSQL(m_s.Connection ? m_s.Connection->GetConnectionType() : ctUndefined, index, table);
    if (sql.isEmpty()) return false;
    KLR_InTransaction(m_s.Transaction, [&] {
        KLR_SetStatementText(m_s.Action, sql);
        m_s.Action->Execute();
    });
    RecorderManager()->RecordStatement(m_s.Connection, sql, stDDL);
    return true;
}
