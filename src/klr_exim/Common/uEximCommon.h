// What the writers and readers of the export/import library share: the fields a writer writes
// (with their names and types, resolved once per relation or result set), the per-relation file
// names, the fixed date and time forms, the message of any exception, and ESkipFile.
//
// Everything here is plain data and free functions; the writer objects run on the framework's
// export thread and nothing here keeps state between them.
#pragma once

#include <QtCore/QLocale>

#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "uKLR_Exceptions.h"
#include "uKLR_FieldTypes.h"
#include "uEximNames.h"

class TExportData;
class TKLR_Cursor;

// Raised by the KLX reader for a table document it leaves out ("No data"); the reader swallows it
class ESkipFile : public Exception {
public:
    using Exception::Exception;
};

// One field a writer writes: the cursor index, the header name (unquoted) and the type
struct TWrittenField {
    int Index = 0;
    QString Name;
    TFieldType Type = ftUnknown;
};

// The fields of the export's current row source: in the relation and result-set modes the
// entries of Columns in that order (every cursor field when Columns is empty), in the
// multi-relation mode every field of the cursor in cursor order
std::vector<TWrittenField> EximWrittenFields(TExportData& data);

// The file of a relation in the export folder: OutputFilename, "/", the relation's name made fit
// for a file name (blanks as "_"), "." and the format's default extension
QString EximRelationFileName(const TExportData& data, const QString& relationName);

// The fixed forms: "MM/DD/YYYY", "hh:nn:ss:zzz" and the two joined by a blank
QString EximFixedDate(const QDate& date);
// With `subMilliseconds` (1 to 999 microseconds) the fraction keeps the digits the type keeps
// beyond the milliseconds, trailing zeros left out
QString EximFixedTime(const QTime& time, int subMilliseconds = 0);
QString EximFixedDateTime(const QDateTime& value, int subMilliseconds = 0);
// A time in a locale's time format with those digits too
QString EximLocaleTime(const QTime& time, const QLocale& locale, int subMilliseconds = 0);
// The same forms read back; false when the text is not in the form (or not a valid value)
bool EximParseFixedDate(QStringView text, QDate* date);
// The digits a type keeps below the millisecond (up to three more) come in `subMilliseconds`
// as microseconds when asked for
bool EximParseFixedTime(QStringView text, QTime* time, int* subMilliseconds = nullptr);
bool EximParseFixedDateTime(QStringView text, QDateTime* value, int* subMilliseconds = nullptr);
// The forms of the "use the system's date format" option, in the locale's own order: its short
// date with a four-digit year (a two-digit one would lose the century), its long time without a
// zone (the values have none) and with the milliseconds the values keep. The importer reads
// them back with the same forms.
QString EximLocaleDateFormat(const QLocale& locale);
QString EximLocaleTimeFormat(const QLocale& locale);
bool EximParseLocaleDate(QStringView text, const QLocale& locale, QDate* date);
bool EximParseLocaleTime(QStringView text, const QLocale& locale, QTime* time, int* subMilliseconds = nullptr);
bool EximParseLocaleDateTime(QStringView text, const QLocale& locale, QDateTime* value, int* subMilliseconds = nullptr);
// A time stamp or time with its microseconds beyond the milliseconds, as a server reads it
// ("yyyy-MM-dd hh:mm:ss.zzzz")
QString EximServerTimestampText(const QDateTime& value, int subMilliseconds);
QString EximServerTimeText(const QTime& value, int subMilliseconds);

// The digits below a millisecond (1 to 999 microseconds), trailing zeros left out; empty for none
QString EximSubMillisecondDigits(int subMilliseconds);
// The microseconds below the millisecond of a field's value as the cursor gives them; 0 for a
// date, NULL or a type without them
int EximSubMilliseconds(TKLR_Cursor* cursor, const TWrittenField& field);
// A date, time or time stamp field's value as text with every digit of the fraction the server
// gives: "yyyy-MM-dd", "HH:mm:ss.zzz" or "yyyy-MM-dd HH:mm:ss.zzz", the digits below the
// millisecond after them
QString EximDateTimeText(TKLR_Cursor* cursor, const TWrittenField& field);

// The output buffer of the writers that build their lines as bytes: appending is a copy at a
// pointer, with no call and no check of sharing per piece. It grows as it must; the writer
// writes it out and empties it when it holds a block.
class TEximByteBuffer {
public:
    TEximByteBuffer() = default;
    TEximByteBuffer(const TEximByteBuffer&) = delete;
    TEximByteBuffer& operator=(const TEximByteBuffer&) = delete;

    // Room for `n` more bytes at the answered pointer; Advance says how many were written
    char* Need(size_t n) {
        if (size_t(m_end - m_pos) < n) Grow(n);
        return m_pos;
    }
    void Advance(size_t n) { m_pos += n; }
    void Put(char c) {
        Need(1);
        *m_pos++ = c;
    }
    void Put(const char* bytes, size_t n) {
        if (n == 0) return;
        std::memcpy(Need(n), bytes, n);
        m_pos += n;
    }
    template <size_t N>
    void Put(const char (&literal)[N]) { Put(literal, N - 1); }
    void Put(const QByteArray& bytes) { Put(bytes.constData(), size_t(bytes.size())); }

    const char* Data() const { return m_data.get(); }
    qsizetype Size() const { return m_data ? qsizetype(m_pos - m_data.get()) : 0; }
    bool IsEmpty() const { return Size() == 0; }
    void Clear() { m_pos = m_data.get(); }
    QByteArray ToByteArray() const { return QByteArray(Data(), Size()); }

private:
    void Grow(size_t n);
    std::unique_ptr<char[]> m_data;
    char* m_pos = nullptr;
    char* m_end = nullptr;
};

// The same forms appended as bytes, for the writers that build their lines as UTF-8 from the
// cursor's raw values (KRawValue): no text object per value
// An integer, or a scaled integer with `scale` decimals ("-0.05" for -5 with 2)
void EximAppendInteger(TEximByteBuffer& out, int64_t value, int scale = 0);
// "MM/DD/YYYY" of a Julian day
void EximAppendFixedDate(TEximByteBuffer& out, int64_t julianDay);
// "hh:nn:ss:zzz" and the digits below the millisecond, of the microseconds of a day
void EximAppendFixedTime(TEximByteBuffer& out, int64_t microsecondsOfDay);
// "yyyy-MM-dd" and "HH:mm:ss.zzz" with the digits below the millisecond (EximDateTimeText's forms)
void EximAppendServerDate(TEximByteBuffer& out, int64_t julianDay);
void EximAppendServerTime(TEximByteBuffer& out, int64_t microsecondsOfDay);

// Type groups, by the cursor's field type
bool EximIsNumericType(TFieldType type);   // integers, floats, BCD, currency, FMT BCD
bool EximIsDateTimeType(TFieldType type);  // date, time, date-time, SQL time stamp
bool EximIsBinaryType(TFieldType type);    // bytes, BLOBs, memos and their kin

