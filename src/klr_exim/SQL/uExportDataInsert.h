// TExportDataInsert (format 2, "sql"): the rows as a script of INSERT statements, one a line,
// with literals in the dialect of a target server type, through the text output (a file, one
// file per relation, or the clipboard).
//
// Options: "TARGET_CONNECTION_TYPE" (a TKLR_ConnectionType number; the source connection's type
// when absent) and "TABLE_NAME" (the table of the statements and the comment in the relation and
// result-set modes, used as it stands). Each relation or result set gets a comment block before
// its statements and a "/* n row(s) exported */" footer after them.
//
// Literals: text types quoted with quotes doubled (N'...' for MS SQL Server and NexusDB wide
// text, GUID'...' for NexusDB GUIDs); dates and times in the target's form (MySQL: ISO), times
// with every digit of the fraction the server gives; binary
// values in the first form the target reads (X'...', 0x..., HEXTORAW), X'...' when it names
// none, so raw bytes never reach the script; numbers and Booleans bare; NULL as NULL. Numbers
// come in the cursor's own locale-independent form: no process-wide state changes.
#pragma once

#include "uExportDataPlainText.h"
#include "uKLR_Types.h"

class TExportDataInsert : public TExportDataPlainText {
public:
    using TExportDataPlainText::TExportDataPlainText;
    QString ClassName() const override { return QStringLiteral("TExportDataInsert"); }

    void Prepare() override;
    void PrepareForRelation() override;
    void ExportRecord() override;
    void FinalizeAfterRelation() override;
    void FinishExport() override;

    // The literal of one field of the cursor's current row
    QString Literal(const TWrittenField& field);
    // Whether the target reads the binary form `feature` (2 X'..', 1 0x.., -1 HEXTORAW)
    bool TargetSupports(int feature);

    TKLR_ConnectionType SourceType() const { return m_source; }
    TKLR_ConnectionType TargetType() const { return m_target; }

private:
    void WriteComment(const QString& tableName);
    void WriteFooter();
    QString BinaryLiteral(const TWrittenField& field, bool oracleForm);

    TKLR_ConnectionType m_source = ctUndefined;
    TKLR_ConnectionType m_target = ctUndefined;
    QString m_head;  // built at the first row of each relation or result set
};
