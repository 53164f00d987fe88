/*
 * Writes the rows as a stream of worksheet records, each with a type, a length and a body. Open
 * starts a file and picks the first data row, ProcessHeader and ExportRecord add one record per
 * cell, and Close ends the stream. Prepare opens the single file, while in the multi-relation mode
 * PrepareForRelation opens one per relation. In the code page check m_fields is still filled, but
 * texts go to m_check instead of a file.
 */
#include "uExportDataExcel.h"

#include "uEximCodePage.h"
#include "uEximEncoding.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

namespace {

// `length` counts what follows the first four bytes: 6 for row, column and format index plus the
// cell's own data. A double therefore passes 14 and a packed integer 10. The row is cut to 16
// bits, so callers must keep it in range.
QByteArray CellHead(uint16_t record, uint16_t length, int64_t row, int column) {
    QByteArray out;
    out.reserve(4 + length);
    EximPut16(out, record);
    EximPut16(out, length);
    EximPut16(out, uint16_t(row));
    EximPut16(out, uint16_t(column));
    EximPut16(out, 0);  // format index
    return out;
}

}  // namespace

TExportDataExcel::~TExportDataExcel() = default;

void TExportDataExcel::Open(const QString& fileName) {
    // Filled before the check returns, since the check walks the same fields.
    m_fields = EximWrittenFields(*this);
    if (m_checkOnly) return;
    m_file.Open(fileName);
    m_file.Write(QByteArray("\x09\x08\x08\x00\x00\x00\x10\x00\x06\x00\x00\x00", 12));
    // Row 0 is kept free for the column names when they are wanted.
    m_row = HeaderIncluded ? 1 : 0;
}

void TExportDataExcel::Close() {
    if (!m_file.IsOpen()) return;
    m_file.Write(QByteArray("\x0A\x00\x00\x00", 4));
    m_file.Close();
}

void TExportDataExcel::Prepare() {
    TExportData::Prepare();
    m_checkOnly = TEximCodePageCheck::Requested(*this);
    if (Mode == emMultipleRelations) {
        if (OutputTarget != otFolder)
            throw Exception(QStringLiteral("An Excel export of several relations writes one file per relation: choose a folder as the target."));
        return;
    }
    Open(OutputFilename);
}

void TExportDataExcel::PrepareForRelation() {
    TExportData::PrepareForRelation();
    m_check.SetRelation(GetCurrentRelation() ? GetCurrentRelation()->GetName() : QString());
    Open(EximRelationFileName(*this, GetCurrentRelation() ? GetCurrentRelation()->GetName() : QString()));
}

void TExportDataExcel::Label(int column, const QString& text) {
    const QByteArray bytes = EximAnsiBytes(text, kMaxLabelBytes);
    // The length is taken from the converted bytes, not from the characters: 6 for the cell
    // position and format, 2 for the byte count, then the text. "abc" gives 11.
    QByteArray out = CellHead(0x0204, uint16_t(8 + bytes.size()), m_row, column);
    EximPut16(out, uint16_t(bytes.size()));
    out += bytes;
    m_file.Write(out);
}

void TExportDataExcel::ProcessHeader() {
    if (m_checkOnly) {
        for (const TWrittenField& f : m_fields) m_check.ColumnName(f.Name);
        return;
    }
    // The names go to row 0 whatever the current row is; restoring it afterwards lets the data go
    // on where Open placed it.
    const int64_t row = m_row;
    m_row = 0;
    for (size_t c = 0; c < m_fields.size(); ++c) Label(int(c), m_fields[c].Name);
    m_row = row;
}

void TExportDataExcel::ExportRecord() {
    if (m_checkOnly) {
        // The cells written as text: every type but numbers, dates and times
        for (const TWrittenField& f : m_fields)
            if (EximHasWorksheetCell(f.Type) && !EximIsNumericType(f.Type) && !EximIsDateTimeType(f.Type) && !Cursor->FieldIsNull(f.Index))
                m_check.Value(f.Name, f.Type == ftWideString ? Cursor->GetFieldAsWideString(f.Index) : Cursor->GetFieldAsString(f.Index));
        return;
    }
    // Tested before the first cell, so a row beyond the limit is not written in part.
    if (m_row >= kMaxRows)
        throw Exception(QStringLiteral("An Excel worksheet holds %1 rows: the export stopped after %2 rows.")
                            .arg(kMaxRows)
                            .arg(CurrentRow));
    for (size_t c = 0; c < m_fields.size(); ++c) {
        const TWrittenField& f = m_fields[c];
        const int column = int(c);
        if (!EximHasWorksheetCell(f.Type)) continue;  // no cell; the column keeps its place
        // NULL becomes a text cell even in a number column.
        if (Cursor->FieldIsNull(f.Index)) {
            Label(column, CustomNULLText);
            continue;
        }
        switch (f.Type) {
        case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: {
            const int64_t v = Cursor->GetFieldAsInt64(f.Index);
            // The packed form has 30 bits for the integer; values outside this range are written
            // as a double below.
            if (v > -536870911 && v < 536870911) {
                QByteArray out = CellHead(0x027E, 10, m_row, column);
                // The low two bits are the type mark, with 2 for an integer: 5 becomes 22 and -1
                // becomes 0xFFFFFFFE. Shifting the unsigned value keeps negative numbers well
                // defined.
                EximPut32(out, (uint32_t(int32_t(v)) << 2) | 2u);
                m_file.Write(out);
            } else {
                QByteArray out = CellHead(0x0203, 14, m_row, column);
                EximPutDouble(out, double(v));
                m_file.Write(out);
            }
            break;
        }
        case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: {
            QByteArray out = CellHead(0x0203, 14, m_row, column);
            EximPutDouble(out, Cursor->GetFieldAsFloat(f.Index));
            m_file.Write(out);
            break;
        }
        case ftWideString: Label(column, Cursor->GetFieldAsWideString(f.Index)); break;
        case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: Label(column, EximDateTimeText(Cursor, f)); break;
        default: Label(column, Cursor->GetFieldAsString(f.Index)); break;
        }
    }
    ++m_row;
}

void TExportDataExcel::FinalizeAfterRelation() {
    TExportData::FinalizeAfterRelation();
    Close();
}

void TExportDataExcel::FinishExport() {
    // Ends the single file; after a multi-relation export each file is already closed and this
    // does nothing.
    Close();
    if (m_checkOnly) m_check.Finish(*this);
}
