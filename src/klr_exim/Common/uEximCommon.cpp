/*
 * Lists the fields to write and turns dates, times and scaled integers into text, with parsers for
 * the fixed and locale forms. QTime stops at milliseconds, so the microseconds below them travel
 * beside it as a separate 0 to 999 number that the formatters append and the parsers split off.
 * The same fixed and server forms exist twice, as QString functions and as EximAppend functions
 * that write bytes into TEximByteBuffer; a change to one must be made to the other. The parsers
 * set their outputs only on success.
 */
#include "uEximCommon.h"

#include <algorithm>
#include <charconv>

#include <QtCore/QRegularExpression>

#include "uExportData.h"
#include "uKLR_Statement.h"

std::vector<TWrittenField> EximWrittenFields(TExportData& data) {
    std::vector<TWrittenField> fields;
    TKLR_Cursor* cursor = data.Cursor;
    if (!cursor) return fields;
    // A multi-relation export ignores Columns, because one list cannot describe the fields of
    // several relations.
    if (data.Mode == emMultipleRelations || data.Columns.IsEmpty()) {
        const int n = cursor->GetFieldCount();
        fields.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            fields.push_back({i, TExportData::Unquote(cursor->GetFieldName(i)), cursor->GetFieldType(i)});
        return fields;
    }
    fields.reserve(size_t(data.Columns.Count()));
    for (int i = 0; i < data.Columns.Count(); ++i) {
        // An index already resolved in FieldIndexes wins; the lookup by name serves only entries
        // beyond its end.
        const int index = size_t(i) < data.FieldIndexes.size() ? data.FieldIndexes[size_t(i)]
                                                               : cursor->GetFieldIndex(data.Columns[i]);
        fields.push_back({index, TExportData::Unquote(data.Columns[i]), cursor->GetFieldType(index)});
    }
    return fields;
}

QString EximRelationFileName(const TExportData& data, const QString& relationName) {
    QString folder = data.OutputFilename;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // The remainder keeps the index inside the extension table for any format value.
    return folder + ExportFileNameOf(relationName) + QLatin1Char('.') + FileExtensions[size_t(data.Format) % FileExtensions.size()];
}

QString EximFixedDate(const QDate& date) {
    return QString::asprintf("%02d/%02d/%04d", date.month(), date.day(), date.year());
}

QString EximSubMillisecondDigits(int subMilliseconds) {
    if (subMilliseconds <= 0 || subMilliseconds > 999) return QString();
    // Padding comes before trimming, because the zeros in front carry the place value: 50 becomes
    // "050" and then "05", while 500 becomes "5". The range check above guarantees a digit other
    // than zero, so the loop ends before the text is empty.
    QString d = QString::asprintf("%03d", subMilliseconds);
    while (d.endsWith(QLatin1Char('0'))) d.chop(1);
    return d;
}

namespace {

QString SubMillisecondDigits(int subMilliseconds) { return EximSubMillisecondDigits(subMilliseconds); }

}  // namespace

// Tests the type and NULL before asking the cursor, and turns an answer outside 1 to 999 into 0,
// so callers can append the result without checking it.
int EximSubMilliseconds(TKLR_Cursor* cursor, const TWrittenField& field) {
    if (field.Type != ftTime && field.Type != ftDateTime && field.Type != ftTimeStamp) return 0;
    if (cursor->FieldIsNull(field.Index)) return 0;
    const int sub = cursor->GetFieldSubMilliseconds(field.Index);
    return sub > 0 && sub <= 999 ? sub : 0;
}

QString EximDateTimeText(TKLR_Cursor* cursor, const TWrittenField& field) {
    const QDateTime v = cursor->GetFieldAsDateTime(field.Index);
    switch (field.Type) {
    case ftDate: return v.date().toString(QStringLiteral("yyyy-MM-dd"));
    case ftTime: return EximServerTimeText(v.time(), EximSubMilliseconds(cursor, field));
    // Takes ftDateTime and ftTimeStamp, and also any type not named above.
    default: return EximServerTimestampText(v, EximSubMilliseconds(cursor, field));
    }
}

QString EximFixedTime(const QTime& time, int subMilliseconds) {
    return QString::asprintf("%02d:%02d:%02d:%03d", time.hour(), time.minute(), time.second(), time.msec()) +
           SubMillisecondDigits(subMilliseconds);
}

QString EximFixedDateTime(const QDateTime& value, int subMilliseconds) {
    return EximFixedDate(value.date()) + QLatin1Char(' ') + EximFixedTime(value.time(), subMilliseconds);
}

QString EximLocaleTime(const QTime& time, const QLocale& locale, int subMilliseconds) {
    QString format = EximLocaleTimeFormat(locale);
    const QString more = SubMillisecondDigits(subMilliseconds);
    if (!more.isEmpty()) {
        const QString fraction = QString::asprintf("%03d", time.msec()) + more;
        // "zzz" can print three digits only, so the complete fraction replaces it as quoted
        // literal text: 678 milliseconds and 900 microseconds put '6789' into the format. Without
        // further digits the format keeps its "zzz".
        format.replace(QLatin1String("zzz"), QLatin1Char('\'') + fraction + QLatin1Char('\''));
    }
    return locale.toString(time, format);
}

QString EximLocaleDateFormat(const QLocale& locale) {
    QString f = locale.dateFormat(QLocale::ShortFormat);
    // Replaces a shorter run of y, so "dd.MM.yy" becomes "dd.MM.yyyy"; a format that has four
    // already stays as it is.
    if (!f.contains(QLatin1String("yyyy"))) f.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return f;
}

QString EximLocaleTimeFormat(const QLocale& locale) {
    QString f = locale.timeFormat(QLocale::LongFormat);
    // No zone: the values are wall-clock times as the server keeps them
    f.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$|^\\s*t+\\s*|\\s+t+(?=\\s)")));
    // The milliseconds go directly behind the seconds, ahead of any AM/PM mark: "h:mm:ss AP"
    // becomes "h:mm:ss.zzz AP". EximLocaleTime and the locale parsers rely on finding "zzz" here.
    if (!f.contains(QLatin1String("zzz"))) f.replace(QRegularExpression(QStringLiteral("ss?")), QStringLiteral("ss.zzz"));
    return f.trimmed();
}

bool EximParseLocaleDate(QStringView text, const QLocale& locale, QDate* date) {
    const QDate d = locale.toDate(text.toString().trimmed(), EximLocaleDateFormat(locale));
    if (!d.isValid()) return false;
    *date = d;
    return true;
}

namespace {

// Takes the digits after a second's milliseconds out of `text` ("05.6789" becomes "05.678") and
// answers them as microseconds; 0 when there are none
int TakeSubMilliseconds(QString& text) {
    // The colon and two digits in front tie the match to the seconds. The lookahead refuses a
    // fraction of more than six digits, which then stays in the text untouched.
    static const QRegularExpression more(QStringLiteral("(:\\d{2}[.,]\\d{3})(\\d{1,3})(?!\\d)"));
    const QRegularExpressionMatch m = more.match(text);
    if (!m.hasMatch()) return 0;
    // Filled up on the right, since these are decimal places: "9" means 900 microseconds and "05"
    // means 50.
    QString digits = m.captured(2);
    while (digits.size() < 3) digits += QLatin1Char('0');
    text.remove(m.capturedStart(2), m.capturedLength(2));
    return digits.toInt();
}

}  // namespace

bool EximParseLocaleTime(QStringView text, const QLocale& locale, QTime* time, int* subMilliseconds) {
    QString s = text.toString().trimmed();
    // Must come before toTime, whose format accepts three fraction digits and would refuse a
    // fourth.
    const int sub = TakeSubMilliseconds(s);
    const QTime t = locale.toTime(s, EximLocaleTimeFormat(locale));
    if (!t.isValid()) return false;
    *time = t;
    if (subMilliseconds) *subMilliseconds = sub;
    return true;
}

bool EximParseLocaleDateTime(QStringView text, const QLocale& locale, QDateTime* value, int* subMilliseconds) {
    QString s = text.toString().trimmed();
    const int sub = TakeSubMilliseconds(s);
    // Date and time must be joined by a blank, in the same formats that the two single parsers
    // use.
    const QDateTime v = locale.toDateTime(s, EximLocaleDateFormat(locale) + QLatin1Char(' ') + EximLocaleTimeFormat(locale));
    if (!v.isValid()) return false;
    *value = v;
    if (subMilliseconds) *subMilliseconds = sub;
    return true;
}

QString EximServerTimeText(const QTime& value, int subMilliseconds) {
    return value.toString(QStringLiteral("HH:mm:ss.zzz")) + SubMillisecondDigits(subMilliseconds);
}

QString EximServerTimestampText(const QDateTime& value, int subMilliseconds) {
    return value.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + EximServerTimeText(value.time(), subMilliseconds);
}

namespace {

// `count` decimal digits at `pos`; -1 when any is not a digit
int Digits(QStringView text, qsizetype pos, int count) {
    // The length is checked first, so a short text gives -1 and is never read past its end.
    if (pos + count > text.size()) return -1;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[pos + i];
        // Compares with ASCII digits only; digits of other scripts, which QChar::isDigit would
        // accept, are refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

}  // namespace

bool EximParseFixedDate(QStringView text, QDate* date) {
    if (text.size() != 10 || text[2] != QLatin1Char('/') || text[5] != QLatin1Char('/')) return false;
    const int m = Digits(text, 0, 2), d = Digits(text, 3, 2), y = Digits(text, 6, 4);
    // Digits alone are not enough: "02/30/2024" passes the first three tests and fails isValid.
    if (m < 0 || d < 0 || y < 0 || !QDate::isValid(y, m, d)) return false;
    *date = QDate(y, m, d);
    return true;
}

bool EximParseFixedTime(QStringView text, QTime* time, int* subMilliseconds) {
    // "hh:nn:ss:zzz" has 12 characters, and up to three more digits may follow.
    if (text.size() < 12 || text.size() > 15 || text[2] != QLatin1Char(':') || text[5] != QLatin1Char(':') ||
        text[8] != QLatin1Char(':'))
        return false;
    const int h = Digits(text, 0, 2), n = Digits(text, 3, 2), s = Digits(text, 6, 2), z = Digits(text, 9, 3);
    if (h < 0 || n < 0 || s < 0 || z < 0 || !QTime::isValid(h, n, s, z)) return false;
    // Digits the type keeps below the millisecond
    const int extra = int(text.size()) - 12;
    // For "10:20:05:67805" extra is 2 and sub starts as 5; the loop below scales it once to 50
    // microseconds. With no extra digits sub stays 0.
    int sub = extra > 0 ? Digits(text, 12, extra) : 0;
    if (sub < 0) return false;
    for (int i = extra; i < 3; ++i) sub *= 10;
    *time = QTime(h, n, s, z);
    if (subMilliseconds) *subMilliseconds = sub;
    return true;
}

bool EximParseFixedDateTime(QStringView text, QDateTime* value, int* subMilliseconds) {
    // Ten characters of date, a blank and 12 to 15 of time give 23 to 26.
    if (text.size() < 23 || text.size() > 26 || text[10] != QLatin1Char(' ')) return false;
    QDate d;
    QTime t;
    if (!EximParseFixedDate(text.left(10), &d) || !EximParseFixedTime(text.mid(11), &t, subMilliseconds)) return false;
    *value = QDateTime(d, t);
    return true;
}

// Makes room for n more bytes by moving to a larger block, so every pointer got from Need or Data
// before is invalid afterwards.
void TEximByteBuffer::Grow(size_t n) {
    const size_t used = size_t(m_pos - m_data.get()), capacity = size_t(m_end - m_data.get());
    // Doubling keeps the number of copies low, and the first block has 64 KiB. With 65530 of 65536
    // bytes used, a request for 24 needs 65554 and gets 131072.
    const size_t wanted = std::max({used + n, capacity * 2, size_t(1) << 16});
    std::unique_ptr<char[]> data(new char[wanted]);
    // An empty buffer has a null m_data, which must not reach memcpy.
    if (used) std::memcpy(data.get(), m_data.get(), used);
    // Frees the old block, so the copy has to be done by now; used was measured earlier because
    // m_pos still points into that block.
    m_data = std::move(data);
    m_pos = m_data.get() + used;
    m_end = m_data.get() + wanted;
}

namespace {

// `value` (0 or more) as `width` digits at least, zeros in front, at `p`; answers the end
char* PutDigits(char* p, uint64_t value, int width) {
    char buf[24];
    int n = 0;
    // Collects the digits from the last to the first and then writes them backwards. The do loop
    // gives 0 its one digit; 7 with width 3 is held as "700" and comes out as "007". A width must
    // not exceed the 24 characters of buf.
    do {
        buf[n++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    while (n < width) buf[n++] = '0';
    while (n) *p++ = buf[--n];
    return p;
}

// Holds for 0 to 99 only; a larger v would give a first character that is not a digit.
char* PutTwo(char* p, unsigned v) {
    p[0] = char('0' + v / 10);
    p[1] = char('0' + v % 10);
    return p + 2;
}

// The digits below the millisecond, trailing zeros left out (EximSubMillisecondDigits)
char* PutSubMilliseconds(char* p, int sub) {
    // All three digits are written before the trailing zeros are dropped from the count, so p
    // needs room for three bytes even when fewer are kept.
    if (sub <= 0 || sub > 999) return p;
    p[0] = char('0' + sub / 100);
    p[1] = char('0' + sub / 10 % 10);
    p[2] = char('0' + sub % 10);
    int n = 3;
    while (n > 0 && p[n - 1] == '0') --n;
    return p + n;
}

// "hh", ":" or ".", "nn", "ss", the separator, "zzz" and the digits below the millisecond
void PutTime(TEximByteBuffer& out, int64_t microsecondsOfDay, char beforeFraction) {
    // A negative time counts as midnight. 37205678900 microseconds are 37205678 milliseconds,
    // which give 10, 20, 05 and 678, and the remaining 900 adds a "9": "10:20:05.6789" with a dot
    // as separator.
    const uint64_t us = uint64_t(std::max<int64_t>(0, microsecondsOfDay)), ms = us / 1000;
    // Enough for any input: the hours are not wrapped at 24 and reach ten digits at most for an
    // int64_t, and the rest takes up to 13 bytes.
    char* p = out.Need(24);
    char* const start = p;
    p = PutDigits(p, ms / 3600000, 2);
    *p++ = ':';
    p = PutTwo(p, unsigned(ms / 60000 % 60));
    *p++ = ':';
    p = PutTwo(p, unsigned(ms / 1000 % 60));
    *p++ = beforeFraction;
    p = PutDigits(p, ms % 1000, 3);
    p = PutSubMilliseconds(p, int(us % 1000));
    out.Advance(size_t(p - start));
}

}  // namespace

void EximAppendInteger(TEximByteBuffer& out, int64_t value, int scale) {
    char* p = out.Need(48);
    char* const start = p;
    if (scale <= 0) {
        out.Advance(size_t(std::to_chars(p, p + 24, value).ptr - start));
        return;
    }
    const bool negative = value < 0;
    // Negated as unsigned, because the smallest int64_t has no positive counterpart and negating
    // it as signed would overflow.
    const uint64_t mag = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    char digits[24];
    const int n = int(std::to_chars(digits, digits + sizeof digits, mag).ptr - digits);
    scale = std::min(scale, 18);
    if (negative) *p++ = '-';
    // No digit is left for the whole part, so a "0" is written and the gap filled with zeros: 5
    // with scale 3 has n = 1 and gives "0.005".
    if (n <= scale) {
        *p++ = '0';
        *p++ = '.';
        for (int i = n; i < scale; ++i) *p++ = '0';
        std::memcpy(p, digits, size_t(n));
        p += n;
    } else {
        // The point splits the digits: 12345 with scale 2 copies "123", then ".", then "45".
        std::memcpy(p, digits, size_t(n - scale));
        p += n - scale;
        *p++ = '.';
        std::memcpy(p, digits + n - scale, size_t(scale));
        p += scale;
    }
    out.Advance(size_t(p - start));
}

namespace {

// The year, month and day of a Julian day; false for a year without four digits' room
bool DateParts(int64_t julianDay, int* y, int* m, int* d) {
    QDate::fromJulianDay(julianDay).getDate(y, m, d);
    // A negative year would turn into a huge number in PutDigits, and more than six digits could
    // outgrow the 16 bytes the callers reserve.
    return *y >= 0 && *y <= 999999;
}

}  // namespace

void EximAppendFixedDate(TEximByteBuffer& out, int64_t julianDay) {
    int y = 0, m = 0, d = 0;
    // Years that DateParts refuses take the slower way through the QString form.
    if (!DateParts(julianDay, &y, &m, &d)) {
        out.Put(EximFixedDate(QDate::fromJulianDay(julianDay)).toUtf8());
        return;
    }
    char* p = out.Need(16);
    char* const start = p;
    p = PutTwo(p, unsigned(m));
    *p++ = '/';
    p = PutTwo(p, unsigned(d));
    *p++ = '/';
    p = PutDigits(p, uint64_t(y), 4);
    out.Advance(size_t(p - start));
}

void EximAppendFixedTime(TEximByteBuffer& out, int64_t microsecondsOfDay) { PutTime(out, microsecondsOfDay, ':'); }

void EximAppendServerDate(TEximByteBuffer& out, int64_t julianDay) {
    int y = 0, m = 0, d = 0;
    if (!DateParts(julianDay, &y, &m, &d)) {
        out.Put(QDate::fromJulianDay(julianDay).toString(QStringLiteral("yyyy-MM-dd")).toUtf8());
        return;
    }
    // The longest date accepted here has a six-digit year and takes 12 bytes.
    char* p = out.Need(16);
    char* const start = p;
    p = PutDigits(p, uint64_t(y), 4);
    *p++ = '-';
    p = PutTwo(p, unsigned(m));
    *p++ = '-';
    p = PutTwo(p, unsigned(d));
    out.Advance(size_t(p - start));
}

void EximAppendServerTime(TEximByteBuffer& out, int64_t microsecondsOfDay) { PutTime(out, microsecondsOfDay, '.'); }

// The three type groups share no type, and a type in none of them, such as ftUnknown, gets false
// from each.
bool EximIsNumericType(TFieldType type) {
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftAutoInc:
    case ftLargeint: case ftFMTBcd: return true;
    default: return false;
    }
}

bool EximIsDateTimeType(TFieldType type) {
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

bool EximIsBinaryType(TFieldType type) {
    switch (type) {
    // Memo and CLOB fields count as binary here too, although they may hold text.
    case ftBytes: case ftVarBytes: case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftOraBlob: case ftOraClob: return true;
    default: return false;
    }
}

