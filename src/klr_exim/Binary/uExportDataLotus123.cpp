/*
 * Writes rows as a stream of worksheet records, each a 16-bit type and a 16-bit length followed by
 * its content. Open puts the start record and reserves row 0 if there is a header, ExportRecord
 * adds one row of cells and moves m_row on, and Close ends the stream. The single-source modes
 * open the file in Prepare; the multi-relation mode opens one in PrepareForRelation and closes it
 * in FinalizeAfterRelation. With m_checkOnly set, the same calls pass text to m_check and no file
 * is opened.
 */
#include "uExportDataLotus123.h"

#include "uEximCodePage.h"
#include "uEximEncoding.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

namespace {

// The length leaves out the record's own four bytes but counts the five that follow here (format,
// column, row), so callers pass 5 plus their data: 7 for a 16-bit integer, 13 for a double.
QByteArray LotusCellHead(uint16_t record, uint16_t length, uint8_t format, int column, int64_t row) {
    QByteArray out;
    out.reserve(4 + length);
    EximPut16(out, record);
    EximPut16(out, length);
    out += char(format);
    EximPut16(out, uint16_t(column));
    EximPut16(out, uint16_t(row));
    return out;
}

}  // namespace

TExportDataLotus123::~TExportDataLotus123() = default;

void TExportDataLotus123::Open(const QString& fileName) {
    // The fields are gathered before the early return because the check walks them too.
    m_fields = EximWrittenFields(*this);
    if (m_checkOnly) return;
    m_file.Open(fileName);
    m_file.Write(QByteArray("\x00\x00\x02\x00\x06\x04", 6));
    m_row = HeaderIncluded ? 1 : 0;
}

void TExportDataLotus123::Close() {
    // FinishExport also comes here after a relation's file is closed, or when the check opened
    // none; then there is nothing to end.
    if (!m_file.IsOpen()) return;
    m_file.Write(QByteArray("\x01\x00\x00\x00", 4));
    m_file.Close();
}

void TExportDataLotus123::Prepare() {
    TExportData::Prepare();
    // Must be settled before Open, which reads it to decide whether a file is created.
    m_checkOnly = TEximCodePageCheck::Requested(*this);
    if (Mode != emMultipleRelations) Open(OutputFilename);
}

void TExportDataLotus123::PrepareForRelation() {
    TExportData::PrepareForRelation();
    m_check.SetRelation(GetCurrentRelation() ? GetCurrentRelation()->GetName() : QString());
    Open(EximRelationFileName(*this, GetCurrentRelation() ? GetCurrentRelation()->GetName() : QString()));
}

void TExportDataLotus123::Label(int column, const QString& text) {
    const QByteArray bytes = EximAnsiBytes(text, kMaxLabelBytes);
    // 7 is the five bytes of the head, the alignment mark before the text and the zero byte after
    // it: "abc" gives a length of 10.
    QByteArray out = LotusCellHead(0x000F, uint16_t(7 + bytes.size()), 0xFF, column, m_row);
    out += '\'';
    out += bytes;
    out += '\0';
    m_file.Write(out);
}

void TExportDataLotus123::Number(int column, double value) {
    QByteArray out = LotusCellHead(0x000E, 13, 0x82, column, m_row);
    EximPutDouble(out, value);
    m_file.Write(out);
}

void TExportDataLotus123::ProcessHeader() {
    if (m_checkOnly) {
        for (const TWrittenField& f : m_fields) m_check.ColumnName(f.Name);
        return;
    }
    const int64_t row = m_row;
    m_row = 0;
    for (size_t c = 0; c < m_fields.size(); ++c) Label(int(c), m_fields[c].Name);
    m_row = row;
}

void TExportDataLotus123::ExportRecord() {
    if (m_checkOnly) {
        // The cells written as text: every type but numbers, dates and times
        for (const TWrittenField& f : m_fields)
            if (EximHasWorksheetCell(f.Type) && !EximIsNumericType(f.Type) && !EximIsDateTimeType(f.Type) && !Cursor->FieldIsNull(f.Index))
                m_check.Value(f.Name, f.Type == ftWideString ? Cursor->GetFieldAsWideString(f.Index) : Cursor->GetFieldAsString(f.Index));
        return;
    }
    // m_row counts the header row too: 32768 data rows fit without a header, 32767 with one.
    if (m_row >= kMaxRows)
        throw Exception(QStringLiteral("A Lotus worksheet holds %1 rows: the export stopped after %2 rows.")
                            .arg(kMaxRows)
                            .arg(CurrentRow));
    for (size_t c = 0; c < m_fields.size(); ++c) {
        const TWrittenField& f = m_fields[c];
        const int column = int(c);
        if (!EximHasWorksheetCell(f.Type)) continue;  // no cell; the column keeps its place
        if (Cursor->FieldIsNull(f.Index)) {
            // An empty cell (BLANK), never a text that a reader takes for a value
            m_file.Write(LotusCellHead(0x000C, 5, 0xFF, column, m_row));
            continue;
        }
        switch (f.Type) {
        case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: {
            const int64_t v = Cursor->GetFieldAsInt64(f.Index);
            if (v < -32768 || v > 32767) {
                Number(column, double(v));
                break;
            }
            QByteArray out = LotusCellHead(0x000D, 7, 0xFF, column, m_row);
            EximPut16(out, uint16_t(int16_t(v)));
            m_file.Write(out);
            break;
        }
        case ftLargeint: Number(column, double(Cursor->GetFieldAsInt64(f.Index))); break;
        case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: Number(column, Cursor->GetFieldAsFloat(f.Index)); break;
        case ftWideString: Label(column, Cursor->GetFieldAsWideString(f.Index)); break;
        case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: Label(column, EximDateTimeText(Cursor, f)); break;
        default: Label(column, Cursor->GetFieldAsString(f.Index)); break;
        }
    }
    ++m_row;
}

void TExportDataLotus123::FinalizeAfterRelation() {
    TExportData::FinalizeAfterRelation();
    Close();
}

void TExportDataLotus123::FinishExport() {
    Close();
    if (m_checkOnly) m_check.Finish(*this);
}
