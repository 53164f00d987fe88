/*
 * Packs the values of a row into one run of bytes and reads them back in whatever type the caller
 * wants. A layout built from the field definitions gives each column a null bit and a slot of
 * fixed width; text, binary, numeric and variant values lie behind the slots, which then hold
 * their end offsets. A value going in is first encoded into a cell, where it is checked and
 * converted, and the cell is then written into the row. The arena supplies the memory for rows in
 * growing blocks and frees it only as a whole.
 */
#include "uKLR_RowStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <cstdlib>
#include <new>

#include <QtCore/QByteArrayView>
#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QLocale>

#include "uKLR_DataSet.h"
#include "uKLR_Exceptions.h"

// The storage kind decides how every reader and writer below treats a column, so field types that
// share one behave alike: a memo is held like a short string, and a GUID as text. Types without a
// case of their own are held as serialised variants.
KStorage KStorageOf(TFieldType type) {
    switch (type) {
    case ftSmallint: return KStorage::Int16;
    case ftWord: return KStorage::UInt16;
    case ftInteger:
    case ftAutoInc: return KStorage::Int32;
    case ftLargeint: return KStorage::Int64;
    case ftBoolean: return KStorage::Bool;
    case ftFloat:
    case ftCurrency: return KStorage::Double;
    case ftDate: return KStorage::Date;
    case ftTime: return KStorage::Time;
    case ftDateTime:
    case ftTimeStamp: return KStorage::DateTime;
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftGuid: return KStorage::Text;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob: return KStorage::Bytes;
    case ftBCD:
    case ftFMTBcd: return KStorage::Numeric;
    default: return KStorage::Variant;
    }
}

// Bytes a column takes in the fixed part of the row. The width may not be smaller than the type
// that Put writes and Load reads for the kind: a time, for one, is a 64-bit count of microseconds.
static uint8_t WidthOf(KStorage s) {
    switch (s) {
    case KStorage::Int16:
    case KStorage::UInt16: return 2;
    case KStorage::Int32:
    case KStorage::Date:
    case KStorage::Time: return 8;
    case KStorage::Int64:
    case KStorage::Double:
    case KStorage::DateTime: return 8;
    case KStorage::Bool: return 1;
    default: return 4;  // end offset of a variable value
    }
}

// Lays out the null bits first, then one slot per column in field order, without padding. An
// integer followed by two strings gets one null byte and the offsets 1, 9 and 13, and a fixed size
// of 17. Rows built with an earlier layout cannot be read with the new one unless the definitions
// give the same layout.
void KRowLayout::Build(const QList<KFieldDef>& defs) {
    m_cols.clear();
    m_cols.reserve(size_t(defs.size()));
    m_nullBytes = uint32_t((defs.size() + 7) / 8);
    uint32_t off = m_nullBytes;
    int32_t prevVar = -1;
    for (const KFieldDef& d : defs) {
        KColumnLayout c;
        c.Type = d.DataType;
        c.Storage = KStorageOf(d.DataType);
        c.Width = WidthOf(c.Storage);
        c.Offset = off;
        c.Scale = c.Storage == KStorage::Numeric ? qMax(0, d.Size) : 0;
        // A variable value starts where the previous variable one ends, so each such column
        // remembers the slot of its predecessor. The first has -1, as its value starts right
        // behind the fixed part.
        if (KIsVariable(c.Storage)) {
            c.PrevVarSlot = prevVar;
            prevVar = int32_t(off);
        }
        off += c.Width;
        m_cols.push_back(c);
    }
    m_fixedSize = off;
    // The end offset in the last variable slot is also the end of the whole row; -1 means that
    // there are no variable columns and rows have the fixed size.
    m_lastVarSlot = prevVar;
}

void KRowLayout::Clear() {
    m_cols.clear();
    m_nullBytes = m_fixedSize = 0;
    m_lastVarSlot = -1;
}

uint8_t* KRowArena::NewBlock(size_t size, bool huge) {
    void* p = nullptr;
#ifdef __linux__
    if (huge) {
        // Alignment to the block size lets the kernel back the block with huge pages. The advice
        // is only a hint, so its result is not looked at, and a failed aligned allocation falls
        // through to malloc below. Memory from either call can be released with free.
        p = std::aligned_alloc(kMaxBlock, size);
        if (p) madvise(p, size, MADV_HUGEPAGE);
    }
#endif
    if (!p) p = std::malloc(size);  // not zeroed: pages are touched only as rows are written
    if (!p) throw std::bad_alloc();
    m_blocks.push_back(p);
    m_reserved += size;
    return static_cast<uint8_t*>(p);
}

// Hands out the next bytes of the current block; nothing is rounded up, so the addresses have no
// particular alignment. A single piece is never given back, as memory returns only through Clear.
uint8_t* KRowArena::Alloc(size_t size) {
    // A large row gets a block to itself, and the current block stays in use for the small rows
    // that follow.
    if (size > kOwnBlock) return NewBlock(size, false);
    if (size > m_left) {
        // The rest of the old block is left unused when a row does not fit. Blocks double in size
        // up to the maximum, so a small data set reserves little and a large one needs few
        // allocations; only blocks of the full size ask for huge pages.
        const bool huge = m_blockSize >= kMaxBlock;
        m_next = NewBlock(m_blockSize, huge);
        m_left = m_blockSize;
        if (m_blockSize < kMaxBlock) m_blockSize *= 2;
    }
    uint8_t* p = m_next;
    m_next += size;
    m_left -= size;
    return p;
}

// Takes over the blocks of the other arena without copying, so pointers to its rows stay valid and
// now live as long as this arena's blocks. This arena goes on filling its own current block. The
// other one is left empty and opens a new first block at its next allocation.
void KRowArena::Adopt(KRowArena& other) {
    // Without this test the arena would append its own blocks to its list and then clear that
    // list, losing all of them.
    if (&other == this) return;
    m_blocks.insert(m_blocks.end(), other.m_blocks.begin(), other.m_blocks.end());
    m_reserved += other.m_reserved;
    other.m_blocks.clear();
    other.m_next = nullptr;
    other.m_left = 0;
    other.m_blockSize = kFirstBlock;
    other.m_reserved = 0;
}

// Every pointer handed out by Alloc is invalid after this, including those to rows taken over from
// another arena.
void KRowArena::Clear() {
    for (void* b : m_blocks) std::free(b);
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_next = nullptr;
    m_left = 0;
    m_blockSize = kFirstBlock;
    m_reserved = 0;
}

namespace KRowCodec {

namespace {

// Slots are packed without alignment (an integer column can start at offset 1), so a value has to
// be copied out; reading through a cast pointer would be undefined behaviour.
template <class T>
T Load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Stores the value's own bytes in the cell. The type given here must be the one Load later uses
// for that storage kind: int32_t for a date's Julian day, int64_t for a time or a date and time.
template <class T>
void Put(KCell& cell, T v) {
    static_assert(sizeof(T) <= 8);
    std::memcpy(cell.Fixed, &v, sizeof v);
    cell.Null = false;
}

const char* StorageName(KStorage s) {
    switch (s) {
    case KStorage::Int16:
    case KStorage::UInt16:
    case KStorage::Int32:
    case KStorage::Int64: return "integer";
    case KStorage::Bool: return "boolean";
    case KStorage::Double: return "floating point";
    case KStorage::Date: return "date";
    case KStorage::Time: return "time";
    case KStorage::DateTime: return "date and time";
    case KStorage::Text: return "text";
    case KStorage::Bytes: return "binary";
    case KStorage::Numeric: return "numeric";
    default: return "variant";
    }
}

// Raised when a stored value does not fit the type a getter asks for. NotValid is its counterpart
// for values that are refused on the way in. Neither returns, which is why callers have no return
// or break after them.
[[noreturn]] void CannotRead(const QString& fieldName, const char* what) {
    throw EConvertError(QStringLiteral("The value of field '%1' cannot be read as %2.")
                            .arg(fieldName, QLatin1String(what)));
}

[[noreturn]] void NotValid(const QString& text, const KColumnLayout& col, const QString& fieldName) {
    throw EConvertError(QStringLiteral("'%1' is not a valid %2 value for field '%3'.")
                            .arg(text, QLatin1String(StorageName(col.Storage)), fieldName));
}

QVariant Deserialise(const uint8_t* p, uint32_t n) {
    // Wraps the row's bytes without copying them; the array must not outlive this call, because
    // the row may move or change afterwards.
    QByteArray b = QByteArray::fromRawData(reinterpret_cast<const char*>(p), qsizetype(n));
    QDataStream in(b);
    in.setVersion(QDataStream::Qt_6_0);
    QVariant v;
    in >> v;
    return v;
}

QByteArray Serialise(const QVariant& v) {
    QByteArray b;
    QDataStream out(&b, QIODevice::WriteOnly);
    // The stream version is pinned to the one Deserialise sets. Both must be changed together, or
    // variants already held in rows could be read wrongly.
    out.setVersion(QDataStream::Qt_6_0);
    out << v;
    return b;
}

// "yyyy-MM-dd" of a Julian day into `out`; 0 for a year outside 1 to 9999 (ISO text differs there)
int DateChars(int64_t julianDay, char* out) {
    int y = 0, m = 0, d = 0;
    // Julian day 2451545 gives 2000-01-01. No terminating zero is written, so callers have to use
    // the length answered here.
    QDate::fromJulianDay(julianDay).getDate(&y, &m, &d);
    if (y < 1 || y > 9999) return 0;
    const auto two = [](char* p, int v) {
        p[0] = char('0' + v / 10);
        p[1] = char('0' + v % 10);
    };
    two(out, y / 100);
    two(out + 2, y % 100);
    out[4] = '-';
    two(out + 5, m);
    out[7] = '-';
    two(out + 8, d);
    return 10;
}

// The digits of a fraction below a millisecond (1 to 999 microseconds) after the "hh:mm:ss" or
// "hh:mm:ss.zzz" that ends `out` at `len`, without trailing zeros: a time stamp keeps as many
// digits as its type does. Answers the new length.
int MoreFractionChars(char* out, int len, int microseconds) {
    if (len >= 8 && out[len - 3] == ':') {  // no milliseconds written
        out[len++] = '.';
        for (int i = 0; i < 3; ++i) out[len++] = '0';
    }
    // The callers pass only a remainder that is not 0. For 50 the digits are 0, 5, 0 and the last
    // is dropped, so "12:34:56" becomes "12:34:56.00005"; with 400, "12:34:56.120" becomes
    // "12:34:56.1204".
    const char digits[3] = {char('0' + microseconds / 100), char('0' + microseconds / 10 % 10), char('0' + microseconds % 10)};
    int last = 2;
    while (last > 0 && digits[last] == '0') --last;
    for (int i = 0; i <= last; ++i) out[len++] = digits[i];
    return len;
}

// "hh:mm:ss", with ".zzz" when there are milliseconds (TimeText's forms)
int TimeChars(uint32_t msecs, char* out) {
    // 3723004 splits into 1 hour, 2 minutes, 3 seconds and 4 milliseconds and is written as
    // 01:02:03.004. Milliseconds are always three digits, which MoreFractionChars relies on when
    // it appends to them.
    const uint32_t ms = msecs % 1000, s = msecs / 1000 % 60, m = msecs / 60000 % 60, h = msecs / 3600000;
    const auto two = [](char* p, uint32_t v) {
        p[0] = char('0' + v / 10 % 10);
        p[1] = char('0' + v % 10);
    };
    two(out, h);
    out[2] = ':';
    two(out + 3, m);
    out[5] = ':';
    two(out + 6, s);
    if (!ms) return 8;
    out[8] = '.';
    out[9] = char('0' + ms / 100);
    out[10] = char('0' + ms / 10 % 10);
    out[11] = char('0' + ms % 10);
    return 12;
}

QString TimeText(QTime t) {
    return t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
}

// Accepts the usual words and letters in any case and with blanks around them, which covers the
// "True" and "False" that ReadString writes. For other text it answers false and leaves the output
// as it was.
bool ParseBool(const QString& text, bool& out) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes") ||
        t == QLatin1String("t") || t == QLatin1String("y")) {
        out = true;
        return true;
    }
    if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no") ||
        t == QLatin1String("f") || t == QLatin1String("n")) {
        out = false;
        return true;
    }
    return false;
}

QTime ParseTime(const QString& t) {
    for (const char* f : {"hh:mm:ss.zzz", "hh:mm:ss", "hh:mm"}) {
        QTime v = QTime::fromString(t, QLatin1String(f));
        if (v.isValid()) return v;
    }
    // More than three decimals: keep milliseconds
    const int dot = t.indexOf(QLatin1Char('.'));
    // "12:34:56.789123" is cut to its first 12 characters here; SubMillisecondsOfText picks up the
    // remaining 123 from the same text.
    if (dot == 8 && t.size() > 12) return QTime::fromString(t.left(12), QStringLiteral("hh:mm:ss.zzz"));
    return QTime();
}

// Takes a date alone (midnight is meant) or a date, one blank or T, and a time. The outputs may
// already be changed when it answers false, so they count only after true.
bool ParseDateTime(const QString& text, QDate& d, QTime& t) {
    const QString s = text.trimmed();
    if (s.size() < 10) return false;
    d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid()) return false;
    if (s.size() == 10) {
        t = QTime(0, 0);
        return true;
    }
    const QChar sep = s.at(10);
    if (sep != QLatin1Char(' ') && sep != QLatin1Char('T')) return false;
    t = ParseTime(s.mid(11));
    return t.isValid();
}

// Plain decimal text: optional sign, digits, optional point and digits (at least one digit)
bool IsDecimalText(const QString& t) {
    int i = 0, digits = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
    // isDigit also accepts the digits of other scripts, which could not be stored as Latin-1; the
    // test against 128 keeps them out.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) ++digits;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) ++digits;
    }
    // "5." and ".5" pass, while a lone sign, an empty text and "1e5" do not. Text that passes can
    // be stored as it is, without a detour through a double that would lose digits.
    return digits > 0 && i == t.size();
}

QString NumericFromDouble(double d, int scale) {
    // With a known scale the text always has that many decimals: 12.5 with scale 2 becomes
    // "12.50". A scale of 0 does not round: 2.5 stays "2.5", while 5.0 becomes "5".
    if (scale > 0) return QString::number(d, 'f', scale);
    if (d == std::floor(d) && std::fabs(d) < 1e18) return QString::number(qint64(d));
    // Unknown scale: enough decimals to keep the value, without trailing zeros
    QString s = QString::number(d, 'f', 15);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

// Only the kinds narrower than 64 bits need a test. It has to run before the casts in IntCell,
// which would otherwise cut the value down silently: 70000 would end up as 4464 in a 16-bit
// column.
void CheckIntRange(const KColumnLayout& col, qint64 v, const QString& text, const QString& fieldName) {
    bool ok = true;
    switch (col.Storage) {
    case KStorage::Int16: ok = v >= -32768 && v <= 32767; break;
    case KStorage::UInt16: ok = v >= 0 && v <= 65535; break;
    case KStorage::Int32: ok = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); break;
    default: break;
    }
    if (!ok) NotValid(text, col, fieldName);
}

KCell IntCell(const KColumnLayout& col, qint64 v, const QString& text, const QString& fieldName) {
    CheckIntRange(col, v, text, fieldName);
    KCell c;
    switch (col.Storage) {
    case KStorage::Int16: Put(c, int16_t(v)); break;
    case KStorage::UInt16: Put(c, uint16_t(v)); break;
    case KStorage::Int32: Put(c, int32_t(v)); break;
    default: Put(c, int64_t(v)); break;
    }
    return c;
}

KCell VarCell(QByteArray bytes) {
    KCell c;
    c.Null = false;
    c.Var = std::move(bytes);
    return c;
}

KCell DateTimeCell(QDate d, QTime t, int subMilliseconds = 0) {
    KCell c;
    // A cell starts out as NULL and stays so for an invalid date. An invalid time with a valid
    // date counts as midnight instead.
    if (!d.isValid()) return c;  // NULL
    Put(c, int64_t(PackDateTime(d.toJulianDay(), t.isValid() ? t.msecsSinceStartOfDay() : 0)) + subMilliseconds);
    return c;
}

// The microseconds a time's text gives below its milliseconds ("05.6789": 900); 0 without
int SubMillisecondsOfText(const QString& text) {
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    // The point must follow the last colon, so that a point elsewhere in the text is not taken for
    // the start of a fraction.
    if (dot < 0 || text.indexOf(QLatin1Char(':')) < 0 || dot < text.lastIndexOf(QLatin1Char(':'))) return 0;
    int sub = 0, digits = 0;
    // Starts behind the three millisecond digits and reads at most three more; further digits are
    // dropped, not rounded. In "12:00:05.6789" it finds the single 9, which the loop below pads to
    // 900.
    for (qsizetype i = dot + 4; i < text.size() && digits < 3; ++i, ++digits) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
        sub = sub * 10 + (c.unicode() - '0');
    }
    for (; digits < 3; ++digits) sub *= 10;
    return sub;
}

bool IsStringType(const QVariant& v) {
    const int id = v.typeId();
    return id == QMetaType::QString || id == QMetaType::QChar;
}

bool IsFloatType(const QVariant& v) {
    const int id = v.typeId();
    return id == QMetaType::Double || id == QMetaType::Float;
}

}  // namespace

QDateTime UnpackDateTime(int64_t packed) {
    int64_t jd = packed / kMicrosecondsPerDay;
    int64_t us = packed % kMicrosecondsPerDay;
    // Division truncates towards zero, so a negative value leaves a negative remainder. -1 splits
    // into day 0 and -1, which is corrected to day -1 and 86399999999, the last microsecond of the
    // day before.
    if (us < 0) {
        us += kMicrosecondsPerDay;
        --jd;
    }
    // The date-time object keeps milliseconds; the text (ReadString) keeps the rest
    const int64_t ms = us / 1000;
    // Values are wall-clock times without a zone; UTC keeps every one of them as stored
    return QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

// NULL, and a missing row, give an invalid variant. The three narrower integer kinds all come back
// as int, and a numeric as its text, so that no digit is lost. Times are cut to milliseconds;
// ReadSubMilliseconds answers the rest.
QVariant ReadVariant(const KRowLayout& l, const uint8_t* row, int c) {
    if (!row || l.IsNull(row, c)) return QVariant();
    const KColumnLayout& col = l.Col(c);
    const uint8_t* p = row + col.Offset;
    switch (col.Storage) {
    case KStorage::Int16: return QVariant(int(Load<int16_t>(p)));
    case KStorage::UInt16: return QVariant(int(Load<uint16_t>(p)));
    case KStorage::Int32: return QVariant(int(Load<int32_t>(p)));
    case KStorage::Int64: return QVariant(qlonglong(Load<int64_t>(p)));
    case KStorage::Bool: return QVariant(*p != 0);
    case KStorage::Double: return QVariant(Load<double>(p));
    case KStorage::Date: return QVariant(QDate::fromJulianDay(Load<int32_t>(p)));
    case KStorage::Time: return QVariant(QTime::fromMSecsSinceStartOfDay(int(Load<int64_t>(p) / 1000)));
    case KStorage::DateTime: return QVariant(UnpackDateTime(Load<int64_t>(p)));
    default: break;
    }
    const uint32_t s = l.VarStart(row, c), e = l.VarEnd(row, c);
    const char* b = reinterpret_cast<const char*>(row + s);
    switch (col.Storage) {
    case KStorage::Text: return QVariant(QString::fromUtf8(b, qsizetype(e - s)));
    case KStorage::Bytes: return QVariant(QByteArray(b, qsizetype(e - s)));
    case KStorage::Numeric: return QVariant(QString::fromLatin1(b, qsizetype(e - s)));
    default: return Deserialise(row + s, e - s);
    }
}

// NULL gives a null string. The number and date forms do not depend on the locale and can mostly
// be read back by EncodeString; a floating point value gets the fewest digits that still identify
// it.
QString ReadString(const KRowLayout& l, const uint8_t* row, int c) {
    if (!row || l.IsNull(row, c)) return QString();
    const KColumnLayout& col = l.Col(c);
    const uint8_t* p = row + col.Offset;
    switch (col.Storage) {
    case KStorage::Int16: return QString::number(Load<int16_t>(p));
    case KStorage::UInt16: return QString::number(Load<uint16_t>(p));
    case KStorage::Int32: return QString::number(Load<int32_t>(p));
    case KStorage::Int64: return QString::number(Load<int64_t>(p));
    case KStorage::Bool: return *p ? QStringLiteral("True") : QStringLiteral("False");
    case KStorage::Double: return QString::number(Load<double>(p), 'g', QLocale::FloatingPointShortest);
    case KStorage::Date: {
        char buf[32];
        const int n = DateChars(Load<int32_t>(p), buf);
        return n > 0 ? QString::fromLatin1(buf, n) : QDate::fromJulianDay(Load<int32_t>(p)).toString(Qt::ISODate);
    }
    case KStorage::Time: {
        char buf[24];
        const int64_t us = Load<int64_t>(p);
        int len = TimeChars(uint32_t(us / 1000), buf);
        if (us % 1000) len = MoreFractionChars(buf, len, int(us % 1000));
        return QString::fromLatin1(buf, len);
    }
    case KStorage::DateTime: {
        // straight from the packed value: no date-time object per value
        int64_t packed = Load<int64_t>(p), jd = packed / kMicrosecondsPerDay, us = packed % kMicrosecondsPerDay;
        if (us < 0) {
            us += kMicrosecondsPerDay;
            --jd;
        }
        const int64_t ms = us / 1000;
        const int sub = int(us % 1000);
        char buf[48];
        const int n = DateChars(jd, buf);
        // Years outside 1 to 9999 take the slower way through a date-time object.
        if (n <= 0) {
            const QDateTime dt = UnpackDateTime(packed);
            return dt.date().toString(Qt::ISODate) + QLatin1Char(' ') + TimeText(dt.time());
        }
        buf[n] = ' ';
        int len = n + 1 + TimeChars(uint32_t(ms), buf + n + 1);
        if (sub) len = MoreFractionChars(buf, len, sub);
        return QString::fromLatin1(buf, len);
    }
    default: break;
    }
    const uint32_t s = l.VarStart(row, c), e = l.VarEnd(row, c);
    const char* b = reinterpret_cast<const char*>(row + s);
    switch (col.Storage) {
    case KStorage::Text: return QString::fromUtf8(b, qsizetype(e - s));
    case KStorage::Bytes:
    // Binary values become one character per byte, the reverse of what EncodeString does for a
    // binary column.
    case KStorage::Numeric: return QString::fromLatin1(b, qsizetype(e - s));
    default: return Deserialise(row + s, e - s).toString();
    }
}

// NULL reads as 0, so a caller who must tell the two apart has to test for NULL first. Dates,
// times and binary values raise.
qint64 ReadInt64(const KRowLayout& l, const uint8_t* row, int c, const QString& fieldName) {
    if (!row || l.IsNull(row, c)) return 0;
    const KColumnLayout& col = l.Col(c);
    const uint8_t* p = row + col.Offset;
    switch (col.Storage) {
    case KStorage::Int16: return Load<int16_t>(p);
    case KStorage::UInt16: return Load<uint16_t>(p);
    case KStorage::Int32: return Load<int32_t>(p);
    case KStorage::Int64: return Load<int64_t>(p);
    case KStorage::Bool: return *p ? 1 : 0;
    case KStorage::Double: {
        const double d = Load<double>(p);
        // The limit lies just below the largest 64-bit integer, about 9.223e18; rounding a larger
        // value, an infinity or a NaN into an integer would be undefined.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) CannotRead(fieldName, "an integer");
        return qRound64(d);
    }
    case KStorage::Text:
    case KStorage::Numeric:
    case KStorage::Variant: {
        const QString t = ReadString(l, row, c).trimmed();
        bool ok = false;
        // The text is tried as an integer first, because a double cannot hold every integer above
        // 2^53. Only text such as "12.6" goes through a double, and is rounded to 13.
        const qint64 v = t.toLongLong(&ok);
        if (ok) return v;
        const double d = t.toDouble(&ok);
        if (ok && std::isfinite(d) && std::fabs(d) < 9.2e18) return qRound64(d);
        CannotRead(fieldName, "an integer");
    }
    default: CannotRead(fieldName, "an integer");
    }
}

double ReadFloat(const KRowLayout& l, const uint8_t* row, int c, const QString& fieldName) {
    if (!row || l.IsNull(row, c)) return 0;
    const KColumnLayout& col = l.Col(c);
    switch (col.Storage) {
    case KStorage::Double: return Load<double>(row + col.Offset);
    case KStorage::Int16:
    case KStorage::UInt16:
    case KStorage::Int32:
    case KStorage::Int64:
    case KStorage::Bool: return double(ReadInt64(l, row, c, fieldName));
    case KStorage::Numeric: {
        const uint32_t s = l.VarStart(row, c), e = l.VarEnd(row, c);
        bool ok = false;
        // Parses the stored bytes in place, without building a string for each value.
        const double d = QByteArrayView(reinterpret_cast<const char*>(row + s), qsizetype(e - s)).toDouble(&ok);
        if (!ok) CannotRead(fieldName, "a number");
        return d;
    }
    case KStorage::Text:
    case KStorage::Variant: {
        bool ok = false;
        const double d = ReadString(l, row, c).trimmed().toDouble(&ok);
        if (!ok) CannotRead(fieldName, "a number");
        return d;
    }
    default: CannotRead(fieldName, "a number");
    }
}

// Numbers are true when they are not 0, but text must be one of the words ParseBool knows: an
// integer 2 is true, while the text "2" raises. NULL reads as false.
bool ReadBool(const KRowLayout& l, const uint8_t* row, int c, const QString& fieldName) {
    if (!row || l.IsNull(row, c)) return false;
    const KColumnLayout& col = l.Col(c);
    switch (col.Storage) {
    case KStorage::Bool: return row[col.Offset] != 0;
    case KStorage::Int16:
    case KStorage::UInt16:
    case KStorage::Int32:
    case KStorage::Int64: return ReadInt64(l, row, c, fieldName) != 0;
    case KStorage::Double:
    case KStorage::Numeric: return ReadFloat(l, row, c, fieldName) != 0;
    case KStorage::Text:
    case KStorage::Variant: {
        bool v = false;
        if (!ParseBool(ReadString(l, row, c), v)) CannotRead(fieldName, "a boolean");
        return v;
    }
    default: CannotRead(fieldName, "a boolean");
    }
}

// Fills a value object that can be reused from row to row. Apart from the kind and the scale, only
// the members that belong to the kind are set and the others keep what an earlier call left there,
// so a reader must look at the kind first.
void ReadRaw(const KRowLayout& l, const uint8_t* row, int c, KRawValue& out) {
    out.Scale = 0;
    if (!row || l.IsNull(row, c)) {
        out.Kind = KRawValue::rvNull;
        return;
    }
    const KColumnLayout& col = l.Col(c);
    const uint8_t* p = row + col.Offset;
    switch (col.Storage) {
    case KStorage::Int16: out.Kind = KRawValue::rvInteger; out.Integer = Load<int16_t>(p); return;
    case KStorage::UInt16: out.Kind = KRawValue::rvInteger; out.Integer = Load<uint16_t>(p); return;
    case KStorage::Int32: out.Kind = KRawValue::rvInteger; out.Integer = Load<int32_t>(p); return;
    case KStorage::Int64: out.Kind = KRawValue::rvInteger; out.Integer = Load<int64_t>(p); return;
    case KStorage::Date: out.Kind = KRawValue::rvDate; out.JulianDay = Load<int32_t>(p); return;
    case KStorage::Time: out.Kind = KRawValue::rvTime; out.Microseconds = Load<int64_t>(p); return;
    case KStorage::DateTime: {
        const int64_t packed = Load<int64_t>(p);
        int64_t jd = packed / kMicrosecondsPerDay, us = packed % kMicrosecondsPerDay;
        if (us < 0) {
            us += kMicrosecondsPerDay;
            --jd;
        }
        out.Kind = KRawValue::rvDateTime;
        out.JulianDay = jd;
        out.Microseconds = us;
        return;
    }
    case KStorage::Text:
    case KStorage::Numeric: {
        const uint32_t s = l.VarStart(row, c), e = l.VarEnd(row, c);
        out.Kind = KRawValue::rvText;
        // Points into the row itself, without a copy or a terminating zero.
        out.Bytes = reinterpret_cast<const char*>(row + s);
        out.Size = int64_t(e - s);
        return;
    }
    default: out.Kind = KRawValue::rvOther; return;
    }
}

int ReadSubMilliseconds(const KRowLayout& l, const uint8_t* row, int c) {
    if (!row || l.IsNull(row, c)) return 0;
    const KColumnLayout& col = l.Col(c);
    if (col.Storage != KStorage::DateTime && col.Storage != KStorage::Time) return 0;
    // The whole value can be used without splitting off the day, as a day is a multiple of 1000
    // microseconds. A negative remainder is wrapped: -1 gives 999, in agreement with
    // UnpackDateTime.
    const int64_t us = Load<int64_t>(row + col.Offset) % 1000;
    return int(us < 0 ? us + 1000 : us);
}

QDateTime ReadDateTime(const KRowLayout& l, const uint8_t* row, int c, const QString& fieldName) {
    if (!row || l.IsNull(row, c)) return QDateTime();
    const KColumnLayout& col = l.Col(c);
    const uint8_t* p = row + col.Offset;
    switch (col.Storage) {
    case KStorage::DateTime: return UnpackDateTime(Load<int64_t>(p));
    case KStorage::Date: return QDateTime(QDate::fromJulianDay(Load<int32_t>(p)), QTime(0, 0), Qt::UTC);
    case KStorage::Time:
        // A time alone needs some date to form a date-time object, and gets 1 January 1970.
        return QDateTime(QDate(1970, 1, 1), QTime::fromMSecsSinceStartOfDay(int(Load<int64_t>(p) / 1000)), Qt::UTC);
    case KStorage::Text:
    case KStorage::Variant: {
        QDate d;
        QTime t;
        if (!ParseDateTime(ReadString(l, row, c), d, t)) CannotRead(fieldName, "a date and time");
        return QDateTime(d, t, Qt::UTC);
    }
    default: CannotRead(fieldName, "a date and time");
    }
}

// Text comes back as the UTF-8 bytes held in the row and binary values unchanged. Other fixed
// kinds give the bytes of their display text, so an integer 42 gives the two characters "42".
QByteArray ReadBytes(const KRowLayout& l, const uint8_t* row, int c) {
    if (!row || l.IsNull(row, c)) return QByteArray();
    const KColumnLayout& col = l.Col(c);
    switch (col.Storage) {
    case KStorage::Text:
    case KStorage::Bytes:
    case KStorage::Numeric: {
        const uint32_t s = l.VarStart(row, c), e = l.VarEnd(row, c);
        return QByteArray(reinterpret_cast<const char*>(row + s), qsizetype(e - s));
    }
    case KStorage::Variant: return ReadVariant(l, row, c).toByteArray();
    default: return ReadString(l, row, c).toUtf8();
    }
}

// Converts text typed or loaded for a column into a cell, or raises with the text as it was given.
// Text and binary columns take it untrimmed, and an empty text stays an empty value there; for the
// other kinds a blank text means NULL.
KCell EncodeString(const KColumnLayout& col, const QString& text, const QString& fieldName) {
    if (col.Storage == KStorage::Text) return VarCell(text.toUtf8());
    if (col.Storage == KStorage::Bytes) return VarCell(text.toLatin1());
    const QString t = text.trimmed();
    KCell c;
    if (t.isEmpty()) return c;  // NULL
    switch (col.Storage) {
    case KStorage::Int16:
    case KStorage::UInt16:
    case KStorage::Int32:
    case KStorage::Int64: {
        bool ok = false;
        // Stricter than reading: "12.0" is refused here, although ReadInt64 would accept it from a
        // text column.
        const qint64 v = t.toLongLong(&ok);
        if (!ok) NotValid(text, col, fieldName);
        return IntCell(col, v, text, fieldName);
    }
    case KStorage::Bool: {
        bool v = false;
        if (!ParseBool(t, v)) NotValid(text, col, fieldName);
        Put(c, uint8_t(v ? 1 : 0));
        return c;
    }
    case KStorage::Double: {
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok) NotValid(text, col, fieldName);
        Put(c, v);
        return c;
    }
    case KStorage::Date: {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid()) NotValid(text, col, fieldName);
        Put(c, int32_t(d.toJulianDay()));
        return c;
    }
    case KStorage::Time: {
        const QTime v = ParseTime(t);
        if (!v.isValid()) NotValid(text, col, fieldName);
        Put(c, int64_t(v.msecsSinceStartOfDay()) * 1000 + SubMillisecondsOfText(t.trimmed()));
        return c;
    }
    case KStorage::DateTime: {
        QDate d;
        QTime tm;
        if (!ParseDateTime(t, d, tm)) NotValid(text, col, fieldName);
        return DateTimeCell(d, tm, SubMillisecondsOfText(t.trimmed()));
    }
    case KStorage::Numeric: {
        // Plain decimal text is kept digit for digit and is not fitted to the column's scale; only
        // a leading plus is removed, so "+1.50" is stored as "1.50". Text such as "1e3" goes
        // through a double instead and becomes "1000.00" with scale 2.
        if (IsDecimalText(t)) return VarCell((t.startsWith(QLatin1Char('+')) ? t.mid(1) : t).toLatin1());
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok || !std::isfinite(d)) NotValid(text, col, fieldName);
        return VarCell(NumericFromDouble(d, col.Scale).toLatin1());
    }
    default: return VarCell(Serialise(QVariant(text)));
    }
}

KCell Encode(const KColumnLayout& col, const QVariant& value, const QString& fieldName) {
    if (!value.isValid() || value.isNull()) return KCell();
    // This must come before the test for strings: a variant column keeps the value with its own
    // type, and blank text stays text there instead of becoming NULL.
    if (col.Storage == KStorage::Variant) return VarCell(Serialise(value));
    if (IsStringType(value)) return EncodeString(col, value.toString(), fieldName);
    const int id = value.typeId();
    const QString shown = value.toString();
    KCell c;
    switch (col.Storage) {
    case KStorage::Int16:
    case KStorage::UInt16:
    case KStorage::Int32:
    case KStorage::Int64: {
        if (IsFloatType(value)) {
            const double d = value.toDouble();
            // A fraction is refused, not rounded: 3.0 is stored as 3, but 3.5 raises. The size is
            // tested before the cast, which is undefined for a double out of range.
            if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= 9.2e18) NotValid(shown, col, fieldName);
            return IntCell(col, qint64(d), shown, fieldName);
        }
        if (id == QMetaType::QByteArray) return EncodeString(col, QString::fromUtf8(value.toByteArray()), fieldName);
        // An unsigned value above the signed maximum would turn negative in the conversion below.
        if (id == QMetaType::ULongLong && value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            NotValid(shown, col, fieldName);
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (!ok) NotValid(shown, col, fieldName);
        return IntCell(col, v, shown, fieldName);
    }
    case KStorage::Bool: {
        if (id == QMetaType::Bool) {
            Put(c, uint8_t(value.toBool() ? 1 : 0));
            return c;
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok) NotValid(shown, col, fieldName);
        Put(c, uint8_t(d != 0 ? 1 : 0));
        return c;
    }
    case KStorage::Double: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok) NotValid(shown, col, fieldName);
        Put(c, d);
        return c;
    }
    case KStorage::Date:
        if (id == QMetaType::QDate || id == QMetaType::QDateTime) {
            // The time of day of a date-time value is dropped. An invalid date gives NULL and does
            // not raise.
            const QDate d = id == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
            if (!d.isValid()) return c;
            Put(c, int32_t(d.toJulianDay()));
            return c;
        }
        NotValid(shown, col, fieldName);
    case KStorage::Time:
        if (id == QMetaType::QTime || id == QMetaType::QDateTime) {
            const QTime t = id == QMetaType::QTime ? value.toTime() : value.toDateTime().time();
            if (!t.isValid()) return c;
            // A time object carries no more than milliseconds, so microseconds reach the row only
            // when the value comes in as text.
            Put(c, int64_t(t.msecsSinceStartOfDay()) * 1000);
            return c;
        }
        NotValid(shown, col, fieldName);
    case KStorage::DateTime:
        if (id == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            // Date and time are taken as the object shows them in its own time zone, with no
            // conversion to UTC, because rows hold wall-clock times.
            return DateTimeCell(dt.date(), dt.time());
        }
        if (id == QMetaType::QDate) return DateTimeCell(value.toDate(), QTime(0, 0));
        NotValid(shown, col, fieldName);
    case KStorage::Text:
        // The bytes are stored unchecked, so they have to be UTF-8 already: the readers decode
        // them as such.
        if (id == QMetaType::QByteArray) return VarCell(value.toByteArray());
        if (!value.canConvert<QString>()) NotValid(shown, col, fieldName);
        return VarCell(value.toString().toUtf8());
    case KStorage::Bytes:
        if (id == QMetaType::QByteArray) return VarCell(value.toByteArray());
        if (!value.canConvert<QByteArray>()) NotValid(shown, col, fieldName);
        return VarCell(value.toByteArray());
    case KStorage::Numeric: {
        if (IsFloatType(value)) {
            const double d = value.toDouble();
            if (!std::isfinite(d)) NotValid(shown, col, fieldName);
            return VarCell(NumericFromDouble(d, col.Scale).toLatin1());
        }
        if (id == QMetaType::QByteArray) return EncodeString(col, QString::fromLatin1(value.toByteArray()), fieldName);
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (!ok) NotValid(shown, col, fieldName);
        return VarCell(QByteArray::number(v));
    }
    default: return VarCell(Serialise(value));
    }
}

// Replaces one value in a row that InitNullRow or earlier calls built with the same layout.
// Pointers into the row are invalid afterwards, as it may be reallocated. With a fixed size of 17
// and the texts "abc" and "xy", writing "a" into the first moves "xy" from 20 to 18, changes the
// end offsets from 20 and 22 to 18 and 20, and shortens the row from 22 to 20 bytes.
void Write(const KRowLayout& l, std::vector<uint8_t>& row, int c, const KCell& cell) {
    const KColumnLayout& col = l.Col(c);
    KRowLayout::SetNullBit(row.data(), c, cell.Null);
    if (!KIsVariable(col.Storage)) {
        if (cell.Null) std::memset(row.data() + col.Offset, 0, col.Width);
        else std::memcpy(row.data() + col.Offset, cell.Fixed, col.Width);
        return;
    }
    const uint32_t s = l.VarStart(row.data(), c), e = l.VarEnd(row.data(), c);
    // A NULL has no bytes, just like an empty text; only the null bit tells them apart.
    const size_t newLen = cell.Null ? 0 : size_t(cell.Var.size());
    const int64_t delta = int64_t(newLen) - int64_t(e - s);
    const size_t total = l.RowSize(row.data());
    // End offsets are 32 bits wide, so a row may not grow beyond what they can express.
    if (int64_t(total) + delta > int64_t(std::numeric_limits<uint32_t>::max()))
        throw EConvertError(QStringLiteral("The row is too large to be kept."));
    // A growing row is resized before its tail moves, so that there is room for it; a shrinking
    // row moves the tail first, because resizing would cut it off.
    if (delta > 0) {
        row.resize(size_t(int64_t(total) + delta));
        std::memmove(row.data() + e + delta, row.data() + e, total - e);
    } else if (delta < 0) {
        std::memmove(row.data() + e + delta, row.data() + e, total - e);
        row.resize(size_t(int64_t(total) + delta));
    }
    if (newLen) std::memcpy(row.data() + s, cell.Var.constData(), newLen);
    if (delta != 0) {
        // Starts with the column itself, since its own end moves too. Columns before it keep their
        // offsets, because variable values lie in column order.
        for (int k = c; k < l.Count(); ++k) {
            const KColumnLayout& kc = l.Col(k);
            if (!KIsVariable(kc.Storage)) continue;
            uint8_t* slot = row.data() + kc.Offset;
            KRowLayout::Store32(slot, uint32_t(int64_t(KRowLayout::Load32(slot)) + delta));
        }
    }
}

void InitNullRow(const KRowLayout& l, std::vector<uint8_t>& row) {
    row.assign(l.FixedSize(), 0);
    for (int c = 0; c < l.Count(); ++c) {
        KRowLayout::SetNullBit(row.data(), c, true);
        // Every variable value is empty and ends right behind the fixed part, which gives Write
        // valid offsets to start from whichever column is written first.
        if (KIsVariable(l.Col(c).Storage)) KRowLayout::Store32(row.data() + l.Col(c).Offset, l.FixedSize());
    }
}

// Appends text as UTF-8 directly to a buffer of bytes, without a temporary byte array.
void AppendUtf8(std::vector<char>& out, QStringView text) {
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    // One UTF-16 unit needs at most three bytes, as a surrogate pair takes four for its two units.
    // Growing to at least double the capacity keeps many short appends from reallocating each
    // time.
    const size_t need = out.size() + size_t(text.size()) * 3;
    if (out.capacity() < need) out.reserve(std::max(need, out.capacity() * 2));
    while (p < end) {
        char32_t u = *p++;
        if (u < 0x80) {
            out.push_back(char(u));
            continue;
        }
        if (u >= 0xD800 && u <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            // Joins the two halves of a pair and consumes the second: D83D DE00 becomes U+1F600,
            // written as F0 9F 98 80.
            u = 0x10000 + ((u - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form and is replaced by the
            // replacement character, EF BF BD.
            u = 0xFFFD;
        }
        if (u < 0x800) {
            out.push_back(char(0xC0 | (u >> 6)));
            out.push_back(char(0x80 | (u & 0x3F)));
        } else if (u < 0x10000) {
            out.push_back(char(0xE0 | (u >> 12)));
            out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(char(0x80 | (u & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (u >> 18)));
            out.push_back(char(0x80 | ((u >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(char(0x80 | (u & 0x3F)));
        }
    }
}

}  // namespace KRowCodec
