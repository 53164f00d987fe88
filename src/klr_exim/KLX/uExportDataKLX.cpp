/*
 * Writes each relation as an XML table document and collects the documents in one archive with a
 * catalogue. Prepare checks the options, then PrepareForRelation, ExportRecord for each row and
 * FinalizeAfterRelation run per relation, and FinishExport closes the export. Text gathers in
 * m_buffer, which WriteOut empties into the temporary file, through m_deflater when there is one.
 * FinalizeAfterRelation records each member's name in Relations, from which FinishExport builds
 * the catalogue.
 */
#include "uExportDataKLX.h"

#include <cstring>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>

#include "tvXMLParser.h"
#include "uEximCommon.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uKLXArchive.h"
#include "uKLXDeflate.h"

namespace {

const QString kBlob = QStringLiteral("TYPE_BLOB");

}  // namespace

TExportDataKLX::TExportDataKLX(TKLR_Connection* connection, IKLR_Schema* schema, TExportMode mode, TKLR_Cursor* cursor)
    : TExportData(connection, schema, mode, cursor) {}

TExportDataKLX::~TExportDataKLX() = default;

// Memo types count as BLOB here, so their text is written in hexadecimal, and booleans count as
// numbers. PrepareForRelation calls this for each column, so an unhandled type stops the relation
// before a row is written.
QString TExportDataKLX::GetColType(TFieldType type) {
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: return QStringLiteral("TYPE_TEXT");
    case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat: case ftBCD: case ftAutoInc:
    case ftLargeint: case ftFMTBcd: return QStringLiteral("TYPE_NUMERIC");
    case ftCurrency: return QStringLiteral("TYPE_CURRENCY");
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: return QStringLiteral("TYPE_DATETIME");
    case ftBytes: case ftVarBytes: case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftTypedBinary: return kBlob;
    default: throw Exception(QStringLiteral("Unhandled Field Type in TExportDataKLX.GetColType"));
    }
}

void TExportDataKLX::Prepare() {
    TExportData::Prepare();
    if (Mode != emMultipleRelations)
        throw Exception(QStringLiteral("The KLX format exports several relations only."));
    // Members are added one at a time to the file of this name, so an archive left from an earlier
    // export has to go first.
    if (QFile::exists(OutputFilename) && !QFile::remove(OutputFilename))
        throw Exception(QStringLiteral("Cannot replace the file \"%1\".").arg(OutputFilename));
    m_relationIndex = 0;
    const QString level = Options.Values(QStringLiteral("COMPRESSION_LEVEL")).trimmed();
    // An empty option skips the conversion and takes the default; for other text, toInt sets ok to
    // false when it is not a whole number, so "fast" raises as "12" does.
    bool ok = level.isEmpty();
    m_compressionLevel = ok ? kKLXDefaultCompression : level.toInt(&ok);
    if (!ok || m_compressionLevel < kKLXDefaultCompression || m_compressionLevel > 9)
        throw Exception(QStringLiteral("The compression level \"%1\" is not one of 0 (stored) to 9.").arg(level));
    m_prepared = true;
}

namespace {

// The document's text: the declaration, then one line per element (eight blanks of indent per
// level), as the table documents have always been written
const QLatin1String kEol("\r\n");
const QLatin1String kRowsOpen("        <TABLE_DATA>\r\n                <ROWS>\r\n");
const QLatin1String kRowsClose("                </ROWS>\r\n        </TABLE_DATA>\r\n");
// PrepareForRelation cuts exactly this text off the head and FinalizeAfterRelation writes it back
// at the end, so it must match the document writer's closing line byte for byte.
const QLatin1String kExportClose("</EXPORT>\r\n");
constexpr qsizetype kBufferBytes = 1 << 20;

}  // namespace

// The size is tested after the text is added, so a block can exceed kBufferBytes by its last
// piece.
void TExportDataKLX::Write(const QString& text) {
    m_buffer.Put(text.toUtf8());
    if (m_buffer.Size() >= kBufferBytes) WriteOut();
}

// Both paths end here: WriteOut calls it for a stored member, the deflater's callback for a
// deflated one. A short write, as on a full disk, counts as a failure.
void TExportDataKLX::WriteToFile(const char* bytes, qsizetype size) {
    if (m_file->write(bytes, size) != size)
        throw Exception(QStringLiteral("Cannot write the temporary file \"%1\": %2").arg(m_file->fileName(), m_file->errorString()));
}

void TExportDataKLX::WriteOut() {
    if (m_buffer.IsEmpty()) return;
    if (m_deflater) m_deflater->Add(m_buffer.ToByteArray());
    else WriteToFile(m_buffer.Data(), m_buffer.Size());
    // the block's memory stays for the next one
    m_buffer.Clear();
}

void TExportDataKLX::PrepareForRelation() {
    TExportData::PrepareForRelation();
    // The document goes to a temporary file of a unique name from the system; the member takes
    // the same name
    m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/klrXXXXXX"));
    if (!m_file->open()) throw Exception(QStringLiteral("Cannot make a temporary file: %1").arg(m_file->errorString()));
    m_memberName = QFileInfo(m_file->fileName()).fileName();
    m_rows = false;
    m_deflater.reset();
    // Level 0 leaves m_deflater null, and that null is what WriteOut and FinalizeAfterRelation
    // test to choose the stored path.
    if (m_compressionLevel != 0)
        m_deflater = std::make_unique<TKLXBlockDeflater>(m_compressionLevel,
                                                         [this](const char* bytes, qsizetype size) { WriteToFile(bytes, size); });
    // The head (the declaration and the table's metadata) as the document writer writes it
    TtvXMLFile head;
    TtvXMLNode* exportNode = head.AddNode(QStringLiteral("EXPORT"));
    TtvXMLNode* meta = exportNode->AddNode(QStringLiteral("TABLE_METADATA"));
    meta->SetLevel(1);
    meta->AddAttribute(QStringLiteral("NAME"), GetCurrentRelation() ? GetCurrentRelation()->GetName() : QString());
    TtvXMLNode* columns = meta->AddNode(QStringLiteral("COLUMNS"));
    columns->SetLevel(2);
    const int n = Cursor->GetFieldCount();
    // Both vectors are filled once per relation and indexed by field ordinal for every row, so the
    // cursor's field list must stay the same until the relation ends.
    m_blob.assign(size_t(n), false);
    m_types.assign(size_t(n), ftUnknown);
    for (int i = 0; i < n; ++i) {
        m_types[size_t(i)] = Cursor->GetFieldType(i);
        const QString type = GetColType(m_types[size_t(i)]);
        m_blob[size_t(i)] = type == kBlob;
        TtvXMLNode* column = columns->AddNode(QStringLiteral("COLUMN"));
        column->SetLevel(3);
        column->AddAttribute(QStringLiteral("ORDINAL"), QString::number(i));
        column->AddAttribute(QStringLiteral("NAME"), Cursor->GetFieldName(i));
        column->AddAttribute(QStringLiteral("TYPE"), type);
    }
    QByteArray bytes = head.SaveToBytes();
    // without its closing line: the rows come before it
    bytes.chop(kExportClose.size());
    // The head stays in the buffer and leaves with the first block. The room asked for is a
    // quarter above the block size (1,310,720 bytes), so a row that crosses the 1 MiB mark usually
    // fits without growing the buffer.
    m_buffer.Clear();
    m_buffer.Need(size_t(kBufferBytes + (kBufferBytes >> 2)));
    m_buffer.Put(bytes);
}

namespace {

// The bytes of an attribute's value as the document writer encodes them (ASCII bytes only, so
// UTF-8 text passes through whole)
void AppendEncoded(TEximByteBuffer& out, const char* bytes, int64_t size) {
    const char* end = bytes + size;
    const char* run = bytes;
    for (const char* p = bytes; p < end; ++p) {
        const char* code = nullptr;
        switch (*p) {
        case '&': code = "&amp;"; break;
        case '"': code = "&quot;"; break;
        case '\n': code = "&#010;"; break;
        case '\r': code = "&#013;"; break;
        case '<': code = "&lt;"; break;
        case '>': code = "&gt;"; break;
        default: continue;
        }
        out.Put(run, size_t(p - run));
        out.Put(code, std::strlen(code));
        run = p + 1;
    }
    out.Put(run, size_t(end - run));
}

// Room for two digits per byte is claimed first and then filled through p; byte 0x4B becomes "4B".
// The cast to uchar matters because a signed char above 0x7F would give a negative index.
void AppendHex(TEximByteBuffer& out, const QByteArray& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    char* p = out.Need(size_t(bytes.size()) * 2);
    out.Advance(size_t(bytes.size()) * 2);
    for (char b : bytes) {
        *p++ = digits[uchar(b) >> 4];
        *p++ = digits[uchar(b) & 15];
    }
}

// A field's attribute name: its ordinal, then a suffix
void AppendName(TEximByteBuffer& out, int index, const char* suffix = "") {
    out.Put(' ');
    EximAppendInteger(out, index);
    out.Put(suffix, std::strlen(suffix));
    out.Put("=\"");
}

const QByteArray kRowIndent(24, ' ');

}  // namespace

// Appends nothing for NULL; ExportRecord marks it with a separate attribute. Raw values whose kind
// fits the column type are formatted directly, and every other combination leaves the switch for
// the slower text path at the end.
void TExportDataKLX::AppendValue(TEximByteBuffer& out, int index, bool blob) {
    if (blob) {
        if (!Cursor->FieldIsNull(index)) {
            const QVariant v = Cursor->GetFieldAsVariant(index);
            AppendHex(out, v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8());
        }
        return;
    }
    const TFieldType type = m_types[size_t(index)];
    KRawValue v;
    Cursor->GetFieldRaw(index, v);
    switch (v.Kind) {
    case KRawValue::rvNull: return;
    case KRawValue::rvText: AppendEncoded(out, v.Bytes, v.Size); return;
    case KRawValue::rvInteger:
        if (EximIsNumericType(type)) {
            EximAppendInteger(out, v.Integer, v.Scale);
            return;
        }
        break;
    case KRawValue::rvDate:
    case KRawValue::rvTime:
    case KRawValue::rvDateTime: {
        // A date or time with every digit of its fraction the server gives
        const bool hasDate = v.Kind != KRawValue::rvTime, hasTime = v.Kind != KRawValue::rvDate;
        // The column type decides which parts are written: a date column drops the time of a
        // date-time value, and a timestamp column given a bare date gets time zero.
        if (type == ftDate && hasDate) {
            EximAppendServerDate(out, v.JulianDay);
            return;
        }
        if (type == ftTime && hasTime) {
            EximAppendServerTime(out, v.Microseconds);
            return;
        }
        if ((type == ftDateTime || type == ftTimeStamp) && hasDate) {
            EximAppendServerDate(out, v.JulianDay);
            out.Put(' ');
            EximAppendServerTime(out, hasTime ? v.Microseconds : 0);
            return;
        }
        break;
    }
    default: break;
    }
    // Reached when the raw form has no direct rendering for this column type, such as an integer
    // in a text column. The cursor's own text is used then, and it still needs encoding.
    if (Cursor->FieldIsNull(index)) return;
    const TWrittenField field{index, QString(), type};
    const QByteArray text = (EximIsDateTimeType(type) ? EximDateTimeText(Cursor, field) : Cursor->GetFieldAsString(index)).toUtf8();
    AppendEncoded(out, text.constData(), text.size());
}

void TExportDataKLX::ExportRecord() {
    if (!m_file) return;
    // The opening tags wait for the first row, so a relation without rows gets no TABLE_DATA
    // element at all.
    if (!m_rows) {
        Write(kRowsOpen);
        m_rows = true;
    }
    // The row element as the document writer writes it: its attributes on the opening line, a
    // closing line after it
    TEximByteBuffer& out = m_buffer;
    out.Put(kRowIndent);
    out.Put("<ROW");
    // The value attribute is written even for NULL, so that an empty string and NULL differ by the
    // marker. With 5 in field 0 and NULL in BLOB field 1 the row reads 0="5" 1="" 1ISBLOB="1"
    // 1ISNULL="1".
    for (size_t i = 0; i < m_blob.size(); ++i) {
        const int index = int(i);
        AppendName(out, index);
        AppendValue(out, index, m_blob[i]);
        out.Put('"');
        if (m_blob[i]) {
            AppendName(out, index, "ISBLOB");
            out.Put("1\"");
        }
        if (Cursor->FieldIsNull(index)) {
            AppendName(out, index, "ISNULL");
            out.Put("1\"");
        }
    }
    out.Put(">\r\n");
    out.Put(kRowIndent);
    out.Put("</ROW>\r\n");
    if (m_buffer.Size() >= kBufferBytes) WriteOut();
}

void TExportDataKLX::FinalizeAfterRelation() {
    TExportData::FinalizeAfterRelation();
    // The counter moves on before the early return, so it stays in step with the relations even
    // when one has no document.
    const int index = m_relationIndex++;
    if (!m_file) return;
    if (m_rows) Write(kRowsClose);
    Write(kExportClose);
    WriteOut();
    std::unique_ptr<TKLXBlockDeflater> deflater = std::move(m_deflater);
    // Finish must come before the flush and while m_file is still set, because the deflater's last
    // output goes through WriteToFile. RawSize and Crc are read after it, when they cover the
    // whole document.
    if (deflater) deflater->Finish();
    if (!m_file->flush()) throw Exception(QStringLiteral("Cannot write the temporary file \"%1\": %2").arg(m_file->fileName(), m_file->errorString()));
    m_file->close();
    m_rows = false;
    std::unique_ptr<QTemporaryFile> file = std::move(m_file);
    if (deflater)
        KLX_AddDeflatedMemberFromFile(OutputFilename, m_memberName, file->fileName(), deflater->RawSize(), deflater->Crc());
    else
        KLX_AddMemberFromFile(OutputFilename, m_memberName, file->fileName(), 0);
    // Destroying the QTemporaryFile deletes it from disk, so it has to live until the archive call
    // has returned.
    file.reset();
    const QString name = GetCurrentRelation() ? GetCurrentRelation()->GetName() : QString();
    // The relation's entry; the framework lists the relations in export order
    int entry = -1;
    // An entry already exported reads "name=member" and no longer equals the bare name, so a
    // second relation of the same name finds the next free entry. When no name matches, the
    // position in the export order is used.
    for (int i = 0; i < Relations.Count() && entry < 0; ++i)
        if (Relations[i] == name) entry = i;
    if (entry < 0 && index < Relations.Count()) entry = index;
    if (entry >= 0) Relations.Set(entry, name + QLatin1Char('=') + m_memberName);
}

void TExportDataKLX::FinishExport() {
    if (!m_prepared) return;
    TtvXMLFile catalogue;
    TtvXMLNode* root = catalogue.AddNode(QStringLiteral("EXPORT_METADATA"));
    TtvXMLNode* tables = root->AddNode(QStringLiteral("TABLES"));
    tables->SetLevel(1);
    for (const QString& entry : Relations) {
        // The member's name never holds "=": the relation's name is what comes before the last
        const qsizetype eq = entry.lastIndexOf(QLatin1Char('='));
        if (eq < 0) continue;  // a relation that was not exported
        TtvXMLNode* table = tables->AddNode(QStringLiteral("TABLE"));
        table->SetLevel(2);
        table->AddAttribute(QStringLiteral("NAME"), entry.left(eq));
        table->AddAttribute(QStringLiteral("FILE"), entry.mid(eq + 1));
    }
    KLX_AddMember(OutputFilename, QStringLiteral("meta.xml"), catalogue.SaveToBytes(), m_compressionLevel);
}
