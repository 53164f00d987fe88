// Packed row storage of the data sets.
//
// A row is one run of bytes: a NULL bitmap (bit set = NULL), then one fixed slot per field, then
// the bytes of the variable-length values in field order. Fixed slots hold the value itself
// (integers 1 to 8 bytes, doubles, dates as Julian days, times as milliseconds of the day, time
// stamps as milliseconds from Julian day 0); the slot of a variable-length value holds the
// offset just past its bytes, so a value starts where the previous variable value ends. Text is
// kept as UTF-8, numerics as their exact decimal text, binary values as their bytes. Slots are
// not aligned; every read and write goes through memcpy.
//
// Rows of a cache live in a KRowArena: large blocks that are handed out from the front and freed
// together, so caching a row costs its packed size and one pointer, with no allocation per value.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include "uKLR_FieldTypes.h"

struct KFieldDef;

// How a field type is stored
enum class KStorage : uint8_t {
    Int16,     // ftSmallint
    UInt16,    // ftWord
    Int32,     // ftInteger, ftAutoInc
    Int64,     // ftLargeint
    Bool,      // ftBoolean (one byte)
    Double,    // ftFloat, ftCurrency
    Date,      // ftDate: Julian day, 32 bits
    Time,      // ftTime: microseconds of the day, 64 bits
    DateTime,  // ftDateTime, ftTimeStamp: Julian day * 86400000000 + microseconds, 64 bits
    Text,      // strings, memos, GUIDs: UTF-8
    Bytes,     // binary values and BLOBs
    Numeric,   // ftBCD, ftFMTBcd: exact decimal text
    Variant,   // anything else: a serialised QVariant
};

KStorage KStorageOf(TFieldType type);
inline bool KIsVariable(KStorage s) { return s >= KStorage::Text; }

struct KColumnLayout {
    KStorage Storage = KStorage::Text;
    TFieldType Type = ftUnknown;
    uint8_t Width = 0;       // bytes of the fixed slot
    uint32_t Offset = 0;     // of the fixed slot, from the row start
    int32_t PrevVarSlot = -1;  // offset of the previous variable field's slot, -1 for the first
    int Scale = 0;           // decimals of a numeric field
};

class KRowLayout {
public:
    void Build(const QList<KFieldDef>& defs);
    void Clear();

    int Count() const { return int(m_cols.size()); }
    const KColumnLayout& Col(int c) const { return m_cols[size_t(c)]; }
    uint32_t NullBytes() const { return m_nullBytes; }
    uint32_t FixedSize() const { return m_fixedSize; }
    bool HasVariable() const { return m_lastVarSlot >= 0; }

    static uint32_t Load32(const uint8_t* p) { uint32_t v; std::memcpy(&v, p, 4); return v; }
    static void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

    bool IsNull(const uint8_t* row, int c) const { return (row[c >> 3] >> (c & 7)) & 1; }
    static void SetNullBit(uint8_t* row, int c, bool null) {
        if (null) row[c >> 3] |= uint8_t(1u << (c & 7));
        else row[c >> 3] &= uint8_t(~(1u << (c & 7)));
    }
    // Start and end of a variable value's bytes
    uint32_t VarStart(const uint8_t* row, int c) const {
        const int32_t prev = m_cols[size_t(c)].PrevVarSlot;
        return prev < 0 ? m_fixedSize : Load32(row + prev);
    }
    uint32_t VarEnd(const uint8_t* row, int c) const { return Load32(row + m_cols[size_t(c)].Offset); }
    // Whole packed size of a row
    uint32_t RowSize(const uint8_t* row) const {
        return m_lastVarSlot < 0 ? m_fixedSize : Load32(row + m_lastVarSlot);
    }

private:
    std::vector<KColumnLayout> m_cols;
    uint32_t m_nullBytes = 0;
    uint32_t m_fixedSize = 0;
    int32_t m_lastVarSlot = -1;
};

// Blocks of memory for packed rows, freed all at once. Blocks grow from 64 KiB to 2 MiB, so a
// small result stays small; full-size blocks are offered to the kernel for huge pages, which
// saves most page faults when large results are cached.
class KRowArena {
public:
    KRowArena() = default;
    ~KRowArena() { Clear(); }
    KRowArena(const KRowArena&) = delete;
    KRowArena& operator=(const KRowArena&) = delete;

    uint8_t* Alloc(size_t size);
    void Clear();
    size_t BytesReserved() const { return m_reserved; }
    // Takes over the blocks of `other` (the rows in them stay where they are); `other` is empty after
    void Adopt(KRowArena& other);

private:
    static constexpr size_t kFirstBlock = size_t(64) << 10;
    static constexpr size_t kMaxBlock = size_t(2) << 20;
    static constexpr size_t kOwnBlock = size_t(64) << 10;  // larger rows get a block of their own
    uint8_t* NewBlock(size_t size, bool huge);

    std::vector<void*> m_blocks;
    uint8_t* m_next = nullptr;
    size_t m_left = 0;
    size_t m_blockSize = kFirstBlock;
    size_t m_reserved = 0;
};

// One value converted to its storage form, for writing into a packed row
struct KCell {
    bool Null = true;
    uint8_t Fixed[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    QByteArray Var;  // variable-length values
};

namespace KRowCodec {

// Conversions of a stored value (the row must not hold NULL at `c` unless said otherwise)
QVariant ReadVariant(const KRowLayout& l, const uint8_t* row, int c);  // NULL gives QVariant()
QString ReadString(const KRowLayout& l, const uint8_t* row, int c);    // NULL gives ""
qint64 ReadInt64(const KRowLayout& l, const uint8_t* row, int c, const QString& fieldName);
double ReadFloat(const KRowLayout& l, const uint8_t* row, int c, const QString& fieldName);
bool ReadBool(const KRowLayout& l, const uint8_t* row, int c, const QString& fieldName);
QDateTime ReadDateTime(const KRowLayout& l, const uint8_t* row, int c, const QString& fieldName);
// The microseconds of a time stamp or time beyond its milliseconds; 0 for any other column and for NULL
int ReadSubMilliseconds(const KRowLayout& l, const uint8_t* row, int c);
QByteArray ReadBytes(const KRowLayout& l, const uint8_t* row, int c);
// The value as it is stored (KRawValue); no row gives rvNull
void ReadRaw(const KRowLayout& l, const uint8_t* row, int c, KRawValue& out);

// A value in the storage form of column `col`; raises EConvertError when it does not convert.
// An invalid QVariant or one holding nullptr gives NULL.
KCell Encode(const KColumnLayout& col, const QVariant& value, const QString& fieldName);
// Text in the storage form of column `col`: for any type but text and binary an empty text
// (after trimming blanks) is NULL.
KCell EncodeString(const KColumnLayout& col, const QString& text, const QString& fieldName);

// Replaces the value of column `c` in a packed row held in `row`
void Write(const KRowLayout& l, std::vector<uint8_t>& row, int c, const KCell& cell);
// A row of NULLs
void InitNullRow(const KRowLayout& l, std::vector<uint8_t>& row);

// UTF-16 to UTF-8, appended to `out` (unpaired surrogates become U+FFFD)
void AppendUtf8(std::vector<char>& out, QStringView text);

// Time stamp packing shared by the codec and the row builder
constexpr int64_t kMicrosecondsPerDay = 86400000000LL;
inline int64_t PackDateTimeMicro(int64_t julianDay, int64_t microseconds) {
    return julianDay * kMicrosecondsPerDay + microseconds;
}
inline int64_t PackDateTime(int64_t julianDay, int msecs) { return PackDateTimeMicro(julianDay, int64_t(msecs) * 1000); }
QDateTime UnpackDateTime(int64_t packed);

}  // namespace KRowCodec
