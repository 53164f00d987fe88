/*
 * Turns the cursor's rows into fixed-length dBASE records. Open derives one descriptor per
 * writable field, and both the header and each record are laid out from that list, so its order
 * and lengths must not change while a file is open. Finish then appends the end mark and fills in
 * the record count. When only the code page check is requested, the same calls pass names and
 * texts to m_check and no file is opened.
 */
#include "uExportDataDBF.h"

#include <cmath>

#include "uEximCodePage.h"
#include "uEximEncoding.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

namespace {

constexpr int kMaxDescriptors = 255;
constexpr int kMaxTextLength = 254;
constexpr int kFloatLength = 20;
constexpr int kFloatDecimals = 6;
// "hh:mm:ss.zzz" and up to three digits below the millisecond
constexpr int kTimeLength = 15;
// The language driver of Windows-1252, the code page of the file's text
constexpr char kLanguageDriver1252 = char(0x03);

// An empty text also passes, which lets "5." and ".5" through; the caller has to rule out that
// both sides of the point are empty.
bool IsDigits(QStringView s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The value's text for the number pattern, or an empty text when the value cannot be written
QString NumberDigits(TKLR_Cursor* cursor, const TExportDataDBF::TDescriptor& d) {
    const int i = d.Field.Index;
    switch (d.Field.Type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return QString::number(cursor->GetFieldAsInt64(i));
    case ftBCD: case ftFMTBcd: case ftCurrency: {
        // The exact digits where the cursor gives them, the floating-point value otherwise
        const QString text = cursor->GetFieldAsString(i).trimmed();
        QStringView body(text);
        if (body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'))) body = body.mid(1);
        const qsizetype dot = body.indexOf(QLatin1Char('.'));
        const QStringView whole = dot < 0 ? body : body.left(dot), part = dot < 0 ? QStringView() : body.mid(dot + 1);
        // Text in another form, such as "1E5" or a lone "-", fails this test and falls through to
        // the floating-point value.
        if (!body.isEmpty() && (!whole.isEmpty() || !part.isEmpty()) && IsDigits(whole) && IsDigits(part))
            return text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
        [[fallthrough]];
    }
    default: {
        const double v = cursor->GetFieldAsFloat(i);
        // Two digits more than the field holds, so that the final rounding is left to NumberText.
        // Infinity and NaN give the empty text, which ExportRecord turns into "*" fill.
        return std::isfinite(v) ? QString::number(v, 'f', std::max(d.Decimals, 0) + 2) : QString();
    }
    }
}

}  // namespace

TExportDataDBF::~TExportDataDBF() = default;

bool TExportDataDBF::Describe(TKLR_Cursor* cursor, const TWrittenField& field, TDescriptor* d) {
    d->Field = field;
    d->IsTime = false;
    d->Decimals = 0;
    switch (field.Type) {
    case ftString: case ftWideString: case ftFixedChar:
        d->Letter = 'C';
        // A reported size of 0 becomes 1 and one of 300 becomes 254, so a text field has at least
        // one byte.
        d->Length = std::clamp(cursor->GetFieldSize(field.Index), 1, kMaxTextLength);
        return true;
    case ftSmallint: case ftWord: d->Letter = 'N'; d->Length = 6; return true;
    // Eleven characters hold the longest value, -2147483648; in the same way 6 hold -32768 and 20
    // hold the smallest 64-bit integer.
    case ftInteger: case ftAutoInc: d->Letter = 'N'; d->Length = 11; return true;
    case ftLargeint: d->Letter = 'N'; d->Length = 20; return true;
    case ftFloat: d->Letter = 'N'; d->Length = kFloatLength; d->Decimals = kFloatDecimals; return true;
    case ftBCD: case ftFMTBcd: case ftCurrency: {
        // Room for every digit of the precision, the point and the sign
        int precision = cursor->GetFieldPrecision(field.Index);
        if (precision <= 0) precision = field.Type == ftCurrency ? 19 : 18;
        // Currency without a reported scale gets 4 decimals. The clamp keeps the scale from being
        // negative or above the precision.
        const int scale = std::clamp(field.Type == ftCurrency && cursor->GetFieldSize(field.Index) <= 0 ? 4 : cursor->GetFieldSize(field.Index),
                                     0, precision);
        d->Letter = 'N';
        d->Decimals = std::min(scale, 15);
        // Precision 18 with scale 4 gives 18 + 1 + 1 = 20 characters; without decimals the point
        // is not counted and the length is 19.
        d->Length = std::min(precision + (d->Decimals > 0 ? 1 : 0) + 1, kMaxTextLength);
        return true;
    }
    case ftDate: d->Letter = 'D'; d->Length = 8; return true;
    // The date-time type: the day and the milliseconds since midnight
    case ftDateTime: case ftTimeStamp: d->Letter = 'T'; d->Length = 8; return true;
    case ftTime: d->Letter = 'C'; d->Length = kTimeLength; d->IsTime = true; return true;
    default: return false;
    }
}

// Works on the decimal text alone, so no digit is lost to floating point. For "-12.345" with
// length 8 and 2 decimals, the third decimal rounds 12.34 up to 12.35, four places remain for the
// whole part, and the result is "-0012.35".
QByteArray TExportDataDBF::NumberText(const QString& digits, int length, int decimals) {
    const QByteArray stars(length, '*');
    QStringView body(digits);
    bool negative = false;
    if (body.startsWith(QLatin1Char('-'))) {
        negative = true;
        body = body.mid(1);
    }
    const qsizetype dot = body.indexOf(QLatin1Char('.'));
    QByteArray whole = (dot < 0 ? body : body.left(dot)).toLatin1();
    QByteArray part = dot < 0 ? QByteArray() : body.mid(dot + 1).toLatin1();
    if (whole.isEmpty()) whole = "0";
    // Rounded half away from zero to the decimals
    const bool up = part.size() > decimals && part[decimals] >= '5';
    // The rounding decision is already taken, because this cut drops the digit it depends on.
    // Missing decimals are filled with zeros.
    part = part.left(decimals).leftJustified(decimals, '0');
    if (up) {
        // Both parts are joined so that a carry can cross the point: "99.96" with one decimal
        // becomes 999, then 1000, and splits again into "100" and "0".
        QByteArray all = whole + part;
        qsizetype k = all.size() - 1;
        for (; k >= 0 && all[k] == '9'; --k) all[k] = '0';
        if (k < 0) all.prepend('1');
        else all[k] = char(all[k] + 1);
        whole = all.left(all.size() - decimals);
        part = all.right(decimals);
    }
    while (whole.size() > 1 && whole[0] == '0') whole.remove(0, 1);
    // Tested after rounding, since "-0.004" with 2 decimals only becomes zero there.
    if (whole == "0" && part.count('0') == part.size()) negative = false;  // no "-0"
    const int wholeWidth = length - (decimals > 0 ? decimals + 1 : 0) - (negative ? 1 : 0);
    // A width of 0 is accepted for a whole part of "0", which is then omitted: "-0.5" with length
    // 4 and 2 decimals gives "-.50". This is needed for fields whose precision equals their scale.
    if (wholeWidth < 0 || (wholeWidth == 0 && whole != "0") || (wholeWidth > 0 && whole.size() > wholeWidth)) return stars;
    QByteArray out;
    if (negative) out += '-';
    if (wholeWidth > 0) out += whole.rightJustified(wholeWidth, '0');
    if (decimals > 0) out += '.' + part;
    return out.size() == length ? out : stars;
}

void TExportDataDBF::Open(const QString& fileName) {
    m_descriptors.clear();
    m_records = 0;
    // Starts at 1 for the deletion mark in front of the fields of each record.
    m_recordLength = 1;
    for (const TWrittenField& f : EximWrittenFields(*this)) {
        TDescriptor d;
        if (!Describe(Cursor, f, &d)) continue;
        m_descriptors.push_back(d);
        m_recordLength += d.Length;
    }
    if (m_descriptors.size() > size_t(kMaxDescriptors))
        throw Exception(QStringLiteral("A dBASE file holds at most %1 fields; this export has %2.")
                            .arg(kMaxDescriptors)
                            .arg(m_descriptors.size()));
    if (m_checkOnly) {
        for (const TDescriptor& d : m_descriptors) m_check.ColumnName(d.Field.Name);
        return;
    }
    // The 32-byte header, 32 bytes per descriptor and the closing 0x0D; three fields give 129.
    const int headerLength = 32 * int(m_descriptors.size()) + 33;
    QByteArray header;
    header.reserve(headerLength);
    header += char(0x03);
    // The date of the last update: the day of writing, the year counted from 1900
    const QDate today = QDate::currentDate();
    header += char(uint8_t(today.year() - 1900));
    header += char(uint8_t(today.month()));
    header += char(uint8_t(today.day()));
    // The record count at offset 4 is not known yet; Finish overwrites this zero.
    EximPut32(header, 0);
    EximPut16(header, uint16_t(headerLength));
    EximPut16(header, uint16_t(m_recordLength));
    // Twelve bytes precede this filler, so the 17 zeros bring the language driver to byte 29.
    header += QByteArray(17, '\0');
    header += kLanguageDriver1252;  // byte 29
    header += QByteArray(2, '\0');
    // Offset of the field within the record, after the deletion mark. A text of 20 followed by a
    // Smallint gives 1 and 21, and a record length of 27.
    int displacement = 1;
    for (const TDescriptor& d : m_descriptors) {
        // Ten bytes of name at most leave room for a terminating zero in the 11-byte slot.
        header += EximAnsiBytes(d.Field.Name, 10).leftJustified(11, '\0');
        header += d.Letter;
        EximPut32(header, uint32_t(displacement));
        header += char(uint8_t(d.Length));
        header += char(uint8_t(d.Decimals));
        header += QByteArray(14, '\0');
        displacement += d.Length;
    }
    header += char(0x0D);
    m_file.Open(fileName);
    m_file.Write(header);
}

void TExportDataDBF::Prepare() {
    TExportData::Prepare();
    // Must be set before Open, which reads it to decide whether a file is created. In the
    // multi-relation mode Open waits for PrepareForRelation.
    m_checkOnly = TEximCodePageCheck::Requested(*this);
    if (Mode != emMultipleRelations) Open(OutputFilename);
}

void TExportDataDBF::PrepareForRelation() {
    TExportData::PrepareForRelation();
    m_check.SetRelation(GetCurrentRelation() ? GetCurrentRelation()->GetName() : QString());
    Open(EximRelationFileName(*this, GetCurrentRelation() ? GetCurrentRelation()->GetName() : QString()));
}

void TExportDataDBF::ExportRecord() {
    if (m_checkOnly) {
        for (const TDescriptor& d : m_descriptors)
            if (d.Letter == 'C' && !d.IsTime && !Cursor->FieldIsNull(d.Field.Index))
                m_check.Value(d.Field.Name, d.Field.Type == ftWideString ? Cursor->GetFieldAsWideString(d.Field.Index)
                                                                         : Cursor->GetFieldAsString(d.Field.Index));
        return;
    }
    QByteArray record;
    record.reserve(m_recordLength);
    // A blank deletion mark means the record is live.
    record += ' ';
    for (const TDescriptor& d : m_descriptors) {
        const int i = d.Field.Index;
        const qsizetype start = record.size();
        if (Cursor->FieldIsNull(i)) {
            record += QByteArray(d.Length, ' ');
            continue;
        }
        switch (d.Letter) {
        case 'C':
            record += EximAnsiBytes(d.IsTime ? EximDateTimeText(Cursor, d.Field)
                                   : d.Field.Type == ftWideString ? Cursor->GetFieldAsWideString(i)
                                                                  : Cursor->GetFieldAsString(i),
                                    d.Length);
            break;
        case 'N': {
            const QString digits = NumberDigits(Cursor, d);
            record += digits.isEmpty() ? QByteArray(d.Length, '*') : NumberText(digits, d.Length, d.Decimals);
            break;
        }
        case 'T': {
            // The Julian day and the milliseconds since midnight, little-endian
            const QDateTime v = Cursor->GetFieldAsDateTime(i);
            // An invalid date writes neither number, and the padding below turns the whole field
            // into blanks. Noon on 2000-01-01 is written as day 2451545 and 43200000 milliseconds.
            if (v.date().isValid() && v.date().year() >= 1) {
                EximPut32(record, uint32_t(v.date().toJulianDay()));
                EximPut32(record, uint32_t(v.time().msecsSinceStartOfDay()));
            }
            break;
        }
        default: {
            const QDate date = Cursor->GetFieldAsDateTime(i).date();
            // The year limits keep the text at exactly 8 characters; a date outside them leaves
            // the field blank.
            if (date.isValid() && date.year() >= 0 && date.year() <= 9999)
                record += QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day()).toLatin1();
            break;
        }
        }
        const qsizetype written = record.size() - start;
        // Fills whatever a case left short. Nothing is cut here, so a case must not append more
        // than d.Length bytes, or the following fields would shift.
        if (written < d.Length) record += QByteArray(d.Length - written, ' ');
    }
    m_file.Write(record);
    ++m_records;
}

void TExportDataDBF::Finish() {
    // No file is open in the check, nor when FinishExport follows FinalizeAfterRelation, so a
    // second call does nothing.
    if (!m_file.IsOpen()) return;
    QByteArray count;
    EximPut32(count, m_records);
    m_file.Write(QByteArray(1, char(0x1A)));  // the end of the file
    // Written after the end mark; WriteAt returns to the end of the file, so the order of these
    // two calls does not affect the layout.
    m_file.WriteAt(4, count);
    m_file.Close();
}

void TExportDataDBF::FinalizeAfterRelation() {
    TExportData::FinalizeAfterRelation();
    Finish();
}

void TExportDataDBF::FinishExport() {
    Finish();
    if (m_checkOnly) m_check.Finish(*this);
}
