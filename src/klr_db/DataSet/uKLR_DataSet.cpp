/*
 * Keeps the rows of a data set as packed byte blocks and lets fields read, edit and post them
 * through a cursor. Open builds the row layout from the field definitions, then the row source
 * fills a KRowBuilder whose values are packed into blocks of m_arena, with m_rows holding one
 * pointer per row. A uni-directional data set keeps just one packed row in m_uniRow instead. Edit
 * and Insert work on a separate buffer, m_edit, which Post hands to the resolver and then stores
 * as a new block, while Cancel drops it. Changes to the row list are bracketed by begin and end
 * notifications, so observers can follow the row count.
 */
#include "uKLR_DataSet.h"

#include <QtCore/QScopedValueRollback>

#include <cmath>
#include <limits>

#include "uKLR_DataSetResolver.h"

// ---------------------------------------------------------------------------------------------
// KField

int KField::DisplayWidth() const {
    // A width set in the definition wins. The fallbacks leave room for the longest usual text of
    // the type: 6 for "-32768", 11 for "-2147483648", 38 for a GUID in braces.
    if (m_def.DisplayWidth > 0) return m_def.DisplayWidth;
    switch (m_def.DataType) {
    case ftSmallint: return 6;
    case ftWord: return 5;
    case ftInteger:
    case ftAutoInc: return 11;
    case ftLargeint: return 20;
    case ftBoolean: return 5;
    case ftFloat:
    case ftCurrency: return 10;
    case ftBCD:
    // Two more than the digits, the room that a sign and a decimal point take: precision 18 gives
    // 20.
    case ftFMTBcd: return m_def.Precision > 0 ? m_def.Precision + 2 : 20;
    case ftDate: return 10;
    case ftTime: return 8;
    case ftDateTime:
    case ftTimeStamp: return 19;
    case ftGuid: return 38;
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftBytes:
    case ftVarBytes: return m_def.Size > 0 ? m_def.Size : 20;
    default: return 10;
    }
}

const uint8_t* KField::Row() const { return m_dataSet->ReadRow(); }

bool KField::IsNull() const {
    const uint8_t* r = Row();
    // Without a row to read, for instance in an empty data set, a field counts as null instead of
    // failing.
    return !r || m_dataSet->m_layout.IsNull(r, m_index);
}

QVariant KField::Value() const { return KRowCodec::ReadVariant(m_dataSet->m_layout, Row(), m_index); }

QString KField::AsString() const { return KRowCodec::ReadString(m_dataSet->m_layout, Row(), m_index); }

int KField::AsInteger() const {
    // Read as 64 bits first, so that a value such as 3000000000 raises an error here instead of
    // wrapping to a wrong number.
    const qint64 v = AsLargeInt();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EConvertError(QStringLiteral("The value of field '%1' does not fit a 32-bit integer.").arg(FieldName()));
    return int(v);
}

qint64 KField::AsLargeInt() const { return KRowCodec::ReadInt64(m_dataSet->m_layout, Row(), m_index, FieldName()); }

double KField::AsFloat() const { return KRowCodec::ReadFloat(m_dataSet->m_layout, Row(), m_index, FieldName()); }

bool KField::AsBoolean() const { return KRowCodec::ReadBool(m_dataSet->m_layout, Row(), m_index, FieldName()); }

void KField::ReadRaw(KRawValue& out) const { KRowCodec::ReadRaw(m_dataSet->m_layout, Row(), m_index, out); }

int KField::SubMilliseconds() const {
    return KRowCodec::ReadSubMilliseconds(m_dataSet->m_layout, Row(), m_index);
}

QDateTime KField::AsDateTime() const {
    return KRowCodec::ReadDateTime(m_dataSet->m_layout, Row(), m_index, FieldName());
}

QByteArray KField::AsBytes() const { return KRowCodec::ReadBytes(m_dataSet->m_layout, Row(), m_index); }

QVariant KField::OldValue() const {
    // While a row is edited its stored block in m_rows stays untouched and still holds the values
    // from before the edit; m_edit has the new ones. A row being inserted has no earlier values,
    // and its m_rows entry is a null pointer, so it must not be read here.
    const KDataSet& ds = *m_dataSet;
    if (ds.m_state == dsInsert) return QVariant();
    if (ds.m_state == dsEdit) return KRowCodec::ReadVariant(ds.m_layout, ds.m_rows[size_t(ds.m_cur)], m_index);
    return KRowCodec::ReadVariant(ds.m_layout, ds.CurrentRow(), m_index);
}

void KField::Put(const KCell& cell) {
    KDataSet& ds = *m_dataSet;
    // All setters end up here with a cell that is already encoded. A value that cannot be encoded
    // therefore raises its error before the edit buffer or the change flags are touched.
    if (!ds.Editing())
        throw EDataSetError(QStringLiteral("Field '%1' cannot be changed: the data set is not in edit or insert mode.")
                                .arg(FieldName()));
    KRowCodec::Write(ds.m_layout, ds.m_edit, m_index, cell);
    ds.FieldChanged(m_index);
}

void KField::SetValue(const QVariant& value) {
    Put(KRowCodec::Encode(m_dataSet->m_layout.Col(m_index), value, FieldName()));
}

void KField::SetAsString(const QString& text) {
    Put(KRowCodec::EncodeString(m_dataSet->m_layout.Col(m_index), text, FieldName()));
}

void KField::SetAsInteger(int value) { SetValue(QVariant(value)); }
void KField::SetAsLargeInt(qint64 value) { SetValue(QVariant(qlonglong(value))); }
void KField::SetAsFloat(double value) { SetValue(QVariant(value)); }
void KField::SetAsBoolean(bool value) { SetValue(QVariant(value)); }
// An invalid date is passed on as an empty variant, not as a QDateTime without meaning.
void KField::SetAsDateTime(const QDateTime& value) { SetValue(value.isValid() ? QVariant(value) : QVariant()); }
void KField::SetAsBytes(const QByteArray& value) { SetValue(QVariant(value)); }
void KField::Clear() { Put(KCell()); }

QString KField::Text() const {
    QString t = AsString();
    // The hook may replace the text through its reference argument. The last argument tells it the
    // purpose: false from Text, true from DisplayText.
    if (OnGetText) OnGetText(const_cast<KField&>(*this), t, false);
    return t;
}

QString KField::DisplayText() const {
    QString t = AsString();
    if (OnGetText) OnGetText(const_cast<KField&>(*this), t, true);
    return t;
}

// ---------------------------------------------------------------------------------------------
// KRowBuilder

KRowBuilder::KRowBuilder(const KRowLayout& layout) : m_layout(layout) {
    m_fixed.resize(layout.FixedSize());
    // One start and length pair for every column, the fixed ones included, so a column index needs
    // no translation.
    m_var.resize(size_t(layout.Count()));
    Reset();
}

void KRowBuilder::Reset() {
    std::memset(m_fixed.data(), 0, m_fixed.size());
    // The null bits lie at the start of the fixed part and a set bit means null. They must be set
    // after the zero fill; a column that the source never fills then reads as null.
    std::memset(m_fixed.data(), 0xFF, m_layout.NullBytes());
    m_scratch.clear();
    for (auto& v : m_var) v = {0, 0};
}

void KRowBuilder::CheckCol(int col) const {
    if (col < 0 || col >= m_layout.Count())
        throw EListError(QStringLiteral("Column index %1 out of range (0 to %2).").arg(col).arg(m_layout.Count() - 1));
}

void KRowBuilder::Mismatch(int col, const char* what) const {
    throw EConvertError(QStringLiteral("Column %1 does not take %2 values.").arg(col).arg(QLatin1String(what)));
}

// The caller has to pass exactly the column's width in `n`, because nothing here compares it with
// the slot.
void KRowBuilder::PutFixed(int col, const void* data, size_t n) {
    std::memcpy(m_fixed.data() + m_layout.Col(col).Offset, data, n);
    KRowLayout::SetNullBit(m_fixed.data(), col, false);
}

void KRowBuilder::PutVar(int col, const char* data, size_t n) {
    // Start and length are kept as 32-bit numbers, so the total is checked before anything is
    // appended.
    if (m_scratch.size() + n > std::numeric_limits<uint32_t>::max())
        throw EConvertError(QStringLiteral("The row is too large to be kept."));
    const uint32_t start = uint32_t(m_scratch.size());
    m_scratch.insert(m_scratch.end(), data, data + n);
    // Setting a column twice leaves the earlier bytes in the scratch buffer, but the pair now
    // points to the later ones, and only those get packed.
    m_var[size_t(col)] = {start, uint32_t(n)};
    KRowLayout::SetNullBit(m_fixed.data(), col, false);
}

void KRowBuilder::PutCell(int col, const KCell& cell) {
    if (cell.Null) {
        SetNull(col);
        return;
    }
    const KColumnLayout& c = m_layout.Col(col);
    if (KIsVariable(c.Storage)) PutVar(col, cell.Var.constData(), size_t(cell.Var.size()));
    else PutFixed(col, cell.Fixed, c.Width);
}

void KRowBuilder::SetNull(int col) {
    CheckCol(col);
    KRowLayout::SetNullBit(m_fixed.data(), col, true);
    // Null and empty text both have length 0; the null bit alone tells them apart. Fixed slots are
    // zeroed so that no earlier value lingers under the null bit.
    m_var[size_t(col)] = {0, 0};
    if (!KIsVariable(m_layout.Col(col).Storage))
        std::memset(m_fixed.data() + m_layout.Col(col).Offset, 0, m_layout.Col(col).Width);
}

void KRowBuilder::SetInteger(int col, qint64 value) {
    CheckCol(col);
    const KColumnLayout& c = m_layout.Col(col);
    // The range checks come before each narrowing cast. A value that does not fit, such as 40000
    // for an Int16 column, leaves the switch and goes to the general encoder below, as do the
    // storage kinds not listed.
    switch (c.Storage) {
    case KStorage::Int16:
        if (value < -32768 || value > 32767) break;
        { const int16_t v = int16_t(value); PutFixed(col, &v, 2); }
        return;
    case KStorage::UInt16:
        if (value < 0 || value > 65535) break;
        { const uint16_t v = uint16_t(value); PutFixed(col, &v, 2); }
        return;
    case KStorage::Int32:
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) break;
        { const int32_t v = int32_t(value); PutFixed(col, &v, 4); }
        return;
    case KStorage::Int64: PutFixed(col, &value, 8); return;
    case KStorage::Bool: { const uint8_t v = value != 0; PutFixed(col, &v, 1); return; }
    case KStorage::Double: { const double v = double(value); PutFixed(col, &v, 8); return; }
    // This cannot loop: SetScaled returns to SetInteger only for columns that are not Numeric.
    case KStorage::Numeric: SetScaled(col, value, 0); return;
    default: break;
    }
    // The builder knows columns by number only, so the number takes the place where fields pass
    // their name.
    PutCell(col, KRowCodec::Encode(c, QVariant(qlonglong(value)), QString::number(col)));
}

void KRowBuilder::SetFloat(int col, double value) {
    CheckCol(col);
    const KColumnLayout& c = m_layout.Col(col);
    if (c.Storage == KStorage::Double) {
        PutFixed(col, &value, 8);
        return;
    }
    PutCell(col, KRowCodec::Encode(c, QVariant(value), QString::number(col)));
}

void KRowBuilder::SetBoolean(int col, bool value) {
    CheckCol(col);
    const KColumnLayout& c = m_layout.Col(col);
    if (c.Storage == KStorage::Bool) {
        const uint8_t v = value ? 1 : 0;
        PutFixed(col, &v, 1);
        return;
    }
    PutCell(col, KRowCodec::Encode(c, QVariant(value), QString::number(col)));
}

void KRowBuilder::SetText(int col, QStringView text) {
    CheckCol(col);
    const KColumnLayout& c = m_layout.Col(col);
    if (c.Storage == KStorage::Text) {
        // The text is encoded straight into the scratch buffer, so its length in bytes is known
        // only afterwards. That is why the start is noted first and the size limit is tested after
        // the append.
        const size_t start = m_scratch.size();
        KRowCodec::AppendUtf8(m_scratch, text);
        const size_t n = m_scratch.size() - start;
        if (m_scratch.size() > std::numeric_limits<uint32_t>::max())
            throw EConvertError(QStringLiteral("The row is too large to be kept."));
        m_var[size_t(col)] = {uint32_t(start), uint32_t(n)};
        KRowLayout::SetNullBit(m_fixed.data(), col, false);
        return;
    }
    PutCell(col, KRowCodec::EncodeString(c, text.toString(), QString::number(col)));
}

void KRowBuilder::SetTextUtf8(int col, const char* utf8, qsizetype length) {
    CheckCol(col);
    // For a text column the bytes are copied without conversion, so the caller must pass valid
    // UTF-8. Other columns take the detour through a QString.
    if (m_layout.Col(col).Storage == KStorage::Text) {
        PutVar(col, utf8, size_t(length));
        return;
    }
    SetText(col, QString::fromUtf8(utf8, length));
}

void KRowBuilder::SetBytes(int col, const char* data, qsizetype length) {
    CheckCol(col);
    const KColumnLayout& c = m_layout.Col(col);
    if (c.Storage == KStorage::Bytes || c.Storage == KStorage::Text) {
        PutVar(col, data, size_t(length));
        return;
    }
    PutCell(col, KRowCodec::Encode(c, QVariant(QByteArray(data, length)), QString::number(col)));
}

void KRowBuilder::SetDate(int col, QDate date) {
    CheckCol(col);
    const KColumnLayout& c = m_layout.Col(col);
    if (!date.isValid()) {
        SetNull(col);
        return;
    }
    if (c.Storage == KStorage::Date) {
        // A date is kept as its Julian day number in 32 bits.
        const int32_t v = int32_t(date.toJulianDay());
        PutFixed(col, &v, 4);
        return;
    }
    PutCell(col, KRowCodec::Encode(c, QVariant(date), QString::number(col)));
}

void KRowBuilder::SetTime(int col, QTime time) {
    CheckCol(col);
    const KColumnLayout& c = m_layout.Col(col);
    if (!time.isValid()) {
        SetNull(col);
        return;
    }
    if (c.Storage == KStorage::Time) {
        // Times are kept in microseconds since midnight: 00:00:01.500 is 1500 ms and is stored as
        // 1500000.
        const int64_t v = int64_t(time.msecsSinceStartOfDay()) * 1000;
        PutFixed(col, &v, 8);
        return;
    }
    PutCell(col, KRowCodec::Encode(c, QVariant(time), QString::number(col)));
}

void KRowBuilder::SetDateTime(int col, QDate date, QTime time) {
    CheckCol(col);
    const KColumnLayout& c = m_layout.Col(col);
    if (!date.isValid()) {
        SetNull(col);
        return;
    }
    if (c.Storage == KStorage::DateTime) {
        // A valid date with an invalid time is kept as midnight of that day; only an invalid date
        // makes the column null.
        const int64_t v = KRowCodec::PackDateTime(date.toJulianDay(), time.isValid() ? time.msecsSinceStartOfDay() : 0);
        PutFixed(col, &v, 8);
        return;
    }
    PutCell(col, KRowCodec::Encode(c, QVariant(QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC)),
                                   QString::number(col)));
}

void KRowBuilder::SetTimestamp(int col, QDate date, qint64 microsecondsOfDay) {
    CheckCol(col);
    const KColumnLayout& c = m_layout.Col(col);
    if (!date.isValid() || c.Storage != KStorage::DateTime || microsecondsOfDay < 0 ||
        microsecondsOfDay >= KRowCodec::kMicrosecondsPerDay) {
        // The detour has millisecond precision and pulls the time into the day: -5 becomes 0, and
        // a count of 86400000000 becomes 86399999 ms, which is 23:59:59.999. An invalid date ends
        // as null in SetDateTime.
        SetDateTime(col, date, QTime::fromMSecsSinceStartOfDay(int(qBound(qint64(0), microsecondsOfDay / 1000, qint64(86399999)))));
        return;
    }
    const int64_t v = KRowCodec::PackDateTimeMicro(date.toJulianDay(), microsecondsOfDay);
    PutFixed(col, &v, 8);
}

void KRowBuilder::SetTimeOfDay(int col, qint64 microseconds) {
    CheckCol(col);
    const KColumnLayout& c = m_layout.Col(col);
    // Only a Time column with a count inside the day keeps its full microseconds; everything else
    // goes through QTime, cut to milliseconds and held within the day.
    if (c.Storage != KStorage::Time || microseconds < 0 || microseconds >= KRowCodec::kMicrosecondsPerDay) {
        SetTime(col, QTime::fromMSecsSinceStartOfDay(int(qBound(qint64(0), microseconds / 1000, qint64(86399999)))));
        return;
    }
    const int64_t v = microseconds;
    PutFixed(col, &v, 8);
}

void KRowBuilder::SetScaled(int col, qint64 unscaled, int scale) {
    CheckCol(col);
    const KColumnLayout& c = m_layout.Col(col);
    if (scale < 0 || scale > 38) throw EConvertError(QStringLiteral("Scale %1 out of range.").arg(scale));
    // Whole numbers for columns that are not Numeric need no text form. Numeric columns must go on
    // below, since SetInteger sends them here.
    if (c.Storage != KStorage::Numeric && scale == 0) {
        SetInteger(col, unscaled);
        return;
    }
    // Digits of the magnitude, then the decimal point `scale` digits from the right
    char buf[64];
    // The digits are gathered lowest first. A 64-bit magnitude has at most 20 of them, and padding
    // fills up to scale + 1, at most 39, so both buffers are large enough even with sign and
    // point.
    int n = 0;
    // Negated as an unsigned number, because the lowest qint64 has no positive counterpart in its
    // own type.
    uint64_t mag = unscaled < 0 ? uint64_t(0) - uint64_t(unscaled) : uint64_t(unscaled);
    // The loop body runs at least once, so that zero still yields a digit.
    do {
        buf[n++] = char('0' + mag % 10);
        mag /= 10;
    } while (mag);
    while (n <= scale) buf[n++] = '0';
    char text[72];
    int t = 0;
    if (unscaled < 0) text[t++] = '-';
    // Written from the highest digit down, with the point after digit number `scale`. For -5 with
    // scale 2 the buffer holds 5, 0, 0 and the result is "-0.05"; 12345 with scale 2 gives
    // "123.45".
    for (int i = n - 1; i >= 0; --i) {
        text[t++] = buf[i];
        if (i == scale && scale > 0) text[t++] = '.';
    }
    if (c.Storage == KStorage::Numeric) {
        PutVar(col, text, size_t(t));
        return;
    }
    PutCell(col, KRowCodec::EncodeString(c, QString::fromLatin1(text, t), QString::number(col)));
}

void KRowBuilder::SetValue(int col, const QVariant& value) {
    CheckCol(col);
    PutCell(col, KRowCodec::Encode(m_layout.Col(col), value, QString::number(col)));
}

// The sum must follow the same rule as PackInto, the fixed part plus each variable column's
// length, since callers allocate exactly this many bytes for it.
uint32_t KRowBuilder::PackedSize() const {
    size_t n = m_layout.FixedSize();
    for (int c = 0; c < m_layout.Count(); ++c)
        if (KIsVariable(m_layout.Col(c).Storage)) n += m_var[size_t(c)].second;
    if (n > std::numeric_limits<uint32_t>::max()) throw EConvertError(QStringLiteral("The row is too large to be kept."));
    return uint32_t(n);
}

void KRowBuilder::PackInto(uint8_t* out) const {
    const uint32_t fixed = m_layout.FixedSize();
    std::memcpy(out, m_fixed.data(), fixed);
    uint32_t pos = fixed;
    for (int c = 0; c < m_layout.Count(); ++c) {
        const KColumnLayout& col = m_layout.Col(c);
        if (!KIsVariable(col.Storage)) continue;
        const auto& v = m_var[size_t(c)];
        // With no bytes stored the scratch buffer may have a null data pointer, which memcpy must
        // not be given even for length 0.
        if (v.second) std::memcpy(out + pos, m_scratch.data() + v.first, v.second);
        pos += v.second;
        // The fixed slot of a variable column holds the end of its data, counted from the start of
        // the row. Its start is the end of the variable column before it, or the fixed size for
        // the first one. With a fixed size of 16, "ab" followed by a null column gives the ends 18
        // and 18, so null columns must write their end too.
        KRowLayout::Store32(out + col.Offset, pos);
    }
}

void KRowBuilder::PackInto(std::vector<uint8_t>& out) const {
    out.resize(PackedSize());
    PackInto(out.data());
}

// ---------------------------------------------------------------------------------------------
// KDataSet

KDataSet::KDataSet() = default;

KDataSet::~KDataSet() {
    // Runs before the members are destroyed, so observers can still read the data set while they
    // let go of it.
    Notify([&](KDataSetObserver* o) { o->DataSetDestroyed(*this); });
}

KField* KDataSet::AddField(const KFieldDef& def) {
    if (Active()) throw EDataSetError(QStringLiteral("Fields cannot be added to an open data set."));
    if (def.Name.isEmpty()) throw EDataSetError(QStringLiteral("A field needs a name."));
    // The index is the field count before the append. Each field is held by its own pointer, so
    // the address returned stays the same when the list grows; it ends when the fields are cleared
    // or rebuilt.
    m_fields.push_back(std::unique_ptr<KField>(new KField(this, FieldCount(), def)));
    return m_fields.back().get();
}

void KDataSet::ClearFields() {
    if (Active()) throw EDataSetError(QStringLiteral("Fields cannot be removed from an open data set."));
    m_fields.clear();
    m_layout.Clear();
    m_builder.reset();
}

KField* KDataSet::Field(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EListError(QStringLiteral("Field index %1 out of range (0 to %2).").arg(index).arg(FieldCount() - 1));
    return m_fields[size_t(index)].get();
}

KField* KDataSet::FindField(const QString& name) const {
    // An exact match goes before one that differs in case. With fields "ID" and "id", asking for
    // "id" finds the second, while "Id" finds the first.
    for (const auto& f : m_fields)
        if (f->FieldName() == name) return f.get();
    for (const auto& f : m_fields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

KField* KDataSet::FieldByName(const QString& name) const {
    KField* f = FindField(name);
    if (!f) throw EDataSetError(QStringLiteral("Field '%1' not found.").arg(name));
    return f;
}

QList<KFieldDef> KDataSet::FieldDefs() const {
    QList<KFieldDef> defs;
    defs.reserve(FieldCount());
    for (const auto& f : m_fields) defs.append(f->Def());
    return defs;
}

void KDataSet::SetRowSource(std::unique_ptr<KRowSource> source) {
    if (Active()) throw EDataSetError(QStringLiteral("The row source of an open data set cannot change."));
    m_source = std::move(source);
}

void KDataSet::SetUniDirectional(bool on) {
    if (Active()) throw EDataSetError(QStringLiteral("An open data set cannot change its direction."));
    m_uniDirectional = on;
}

void KDataSet::RebuildFields(const QList<KFieldDef>& defs) {
    // The same columns as before keep their field objects (and the hooks attached to them)
    bool same = int(defs.size()) == FieldCount();
    for (int i = 0; same && i < FieldCount(); ++i) {
        const KFieldDef& a = m_fields[size_t(i)]->m_def;
        const KFieldDef& b = defs[i];
        same = a.Name == b.Name && a.DataType == b.DataType && a.Size == b.Size && a.Precision == b.Precision;
    }
    if (same) return;
    // From here on, KField pointers that callers kept from the earlier columns are no longer
    // valid.
    m_fields.clear();
    for (const KFieldDef& d : defs) m_fields.push_back(std::unique_ptr<KField>(new KField(this, FieldCount(), d)));
}

void KDataSet::Open(bool fetchAll) {
    if (Active()) return;
    Notify([&](KDataSetObserver* o) { o->DataSetResetBegin(*this); });
    try {
        if (m_source) RebuildFields(m_source->FieldDefs());
        if (m_fields.empty()) throw EDataSetError(QStringLiteral("The data set has no fields."));
        // The layout has to be complete before the builder is made, because the builder sizes its
        // buffers from it.
        m_layout.Build(FieldDefs());
        m_builder = std::make_unique<KRowBuilder>(m_layout);
        m_arena.Clear();
        m_rows.clear();
        m_uniRow.clear();
        m_uniCount = 0;
        // Without a source there is nothing to fetch: the data set opens empty on the fields added
        // by hand and gets its rows through Insert and Append.
        m_sourceDone = !m_source;
        m_modified = false;
        m_state = dsOpening;  // rows fetched now are announced by the reset, not one by one
        m_cur = -1;
        if (m_uniDirectional) {
            if (FetchOne()) m_cur = 0;
            if (fetchAll)  // nothing is kept: read to the last row
                while (FetchOne()) ++m_cur;
        } else {
            // One row is enough to tell an empty data set from a filled one; the others are
            // fetched when the cursor or a view asks for them.
            FetchBatch(fetchAll ? std::numeric_limits<int>::max() : 1);
            if (!m_rows.empty()) m_cur = 0;
        }
        m_bof = true;
        m_eof = RecordCount() == 0;
        m_state = dsBrowse;
    } catch (...) {
        // A failed open leaves the data set closed and gives up its source, so another try needs a
        // new SetRowSource. The reset announced at the start is still ended, as observers rely on
        // the pair, before the error goes on to the caller.
        m_state = dsInactive;
        m_rows.clear();
        m_arena.Clear();
        m_source.reset();
        m_cur = -1;
        m_bof = m_eof = true;
        Notify([&](KDataSetObserver* o) { o->DataSetResetEnd(*this); });
        throw;
    }
    Notify([&](KDataSetObserver* o) { o->DataSetResetEnd(*this); });
    Notify([&](KDataSetObserver* o) { o->StateChanged(*this); });
    // Fired last, when state and flags are settled and observers have been told, and only if there
    // is a row to stand on.
    if (m_cur >= 0) Fire(AfterScroll);
}

void KDataSet::Close() {
    if (!Active()) return;
    // Observers hear of the reset before any row goes, because row pointers handed out earlier end
    // with the arena. An edit in progress is dropped, not posted.
    Notify([&](KDataSetObserver* o) { o->DataSetResetBegin(*this); });
    m_state = dsInactive;
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_arena.Clear();
    m_uniRow.clear();
    m_uniCount = 0;
    m_edit.clear();
    m_changed.clear();
    // The source serves one opening only. A later Open without a new one finds the same fields but
    // no rows.
    m_source.reset();
    m_sourceDone = true;
    m_modified = false;
    m_cur = -1;
    m_bof = m_eof = true;
    Notify([&](KDataSetObserver* o) { o->DataSetResetEnd(*this); });
    Notify([&](KDataSetObserver* o) { o->StateChanged(*this); });
}

const uint8_t* KDataSet::CurrentRow() const {
    if (m_state == dsInactive || m_cur < 0) return nullptr;
    // The edit buffer goes before the stored row, so fields and views see values that are not
    // posted yet. For a row being inserted it is the only place that has data.
    if (Editing()) return m_edit.data();
    if (m_uniDirectional) return m_uniRow.empty() ? nullptr : m_uniRow.data();
    return m_rows[size_t(m_cur)];
}

const uint8_t* KDataSet::RowAt(int row) const {
    if (m_state == dsInactive || row < 0 || row >= RecordCount()) return nullptr;
    // Sent through CurrentRow so that a view painting the whole list shows the pending edits of
    // the current row.
    if (row == m_cur) return CurrentRow();
    if (m_uniDirectional) return nullptr;
    return m_rows[size_t(row)];
}

void KDataSet::CheckActive() const {
    if (!Active()) throw EDataSetError(QStringLiteral("The operation needs an open data set."));
}

void KDataSet::CheckCanModify() const {
    CheckActive();
    if (m_uniDirectional) throw EDataSetError(QStringLiteral("A uni-directional data set cannot be changed."));
    if (m_readOnly) throw EDataSetError(QStringLiteral("The data set is read-only."));
}

void KDataSet::CheckBrowseMode() {
    if (!Editing()) return;
    // Leaving a row posts its changes, while an untouched edit or insert is undone. Post may
    // throw; the move that called this then does not take place and the row stays in edit.
    if (m_modified) Post();
    else Cancel();
}

void KDataSet::SetState(TDataSetState state) {
    if (m_state == state) return;
    m_state = state;
    Notify([&](KDataSetObserver* o) { o->StateChanged(*this); });
}

void KDataSet::Fire(const TDataSetNotifyEvent& hook) {
    if (hook) hook(*this);
}

bool KDataSet::FetchOne() {
    if (m_sourceDone) return false;
    if (m_uniDirectional) {
        m_builder->Reset();
        if (!m_source->FetchRow(*m_builder)) {
            // Remembered so that the source is not asked again after its end. m_uniRow is not
            // overwritten in this case, so the last row stays readable.
            m_sourceDone = true;
            return false;
        }
        m_builder->PackInto(m_uniRow);
        ++m_uniCount;
        return true;
    }
    return FetchBatch(1) == 1;
}

int KDataSet::FetchBatch(int count) {
    // A view that asks for rows while it hears of fetched ones gets nothing: the rows of this
    // batch are not in place yet
    if (m_sourceDone || count <= 0 || m_uniDirectional || m_fetching) return 0;
    // Restores the flag on every way out, exceptions included; otherwise one failed fetch would
    // block all later ones.
    const QScopedValueRollback<bool> fetching(m_fetching, true);
    const bool notify = m_state != dsOpening && m_observers.Count() > 0;
    std::vector<const uint8_t*> pending;
    auto flush = [&]() {
        if (pending.empty()) return;
        // The new rows go behind those already kept: with 100 rows and 50 pending, views are told
        // of rows 100 to 149.
        const int first = int(m_rows.size());
        const int last = first + int(pending.size()) - 1;
        if (notify) Notify([&](KDataSetObserver* o) { o->RowsInsertBegin(*this, first, last); });
        m_rows.insert(m_rows.end(), pending.begin(), pending.end());
        if (notify) Notify([&](KDataSetObserver* o) { o->RowsInsertEnd(*this); });
    };
    int fetched = 0;
    // Batches of rows are published together, so views hear of them in few steps
    constexpr int kPublish = 4096;
    try {
        while (fetched < count) {
            m_builder->Reset();
            if (!m_source->FetchRow(*m_builder)) {
                m_sourceDone = true;
                break;
            }
            const uint32_t size = m_builder->PackedSize();
            uint8_t* p = m_arena.Alloc(size);
            m_builder->PackInto(p);
            pending.push_back(p);
            ++fetched;
            // Asking for 10000 rows publishes 4096, 4096 and, after the loop, 1808. flush leaves
            // the pending list filled, so it has to be emptied here or the same rows would be
            // added a second time.
            if (pending.size() >= size_t(kPublish)) {
                flush();
                pending.clear();
            }
        }
    } catch (...) {
        flush();  // rows read before the failure are kept
        throw;
    }
    flush();
    return fetched;
}

void KDataSet::ReadAhead(KReadAhead& into, int count) const {
    if (!m_source || count <= 0) return;
    // A builder of its own: the data set's serves the fetches of its own thread
    KRowBuilder builder(m_layout);
    for (int fetched = 0; fetched < count; ++fetched) {
        builder.Reset();
        if (!m_source->FetchRow(builder)) {
            into.SourceDone = true;
            return;
        }
        // The rows go into the caller's batch and its own arena. The row list and the cursor do
        // not change until TakeReadAhead receives the batch.
        uint8_t* p = into.Arena.Alloc(builder.PackedSize());
        builder.PackInto(p);
        into.Rows.push_back(p);
    }
}

int KDataSet::TakeReadAhead(KReadAhead& from) {
    const int taken = int(from.Rows.size());
    // The data set may have been closed or have reached its end since the batch was read. Such
    // rows are thrown away, the pointers before the memory they point to.
    if (!Active() || m_uniDirectional || m_sourceDone || m_fetching) {
        from.Rows.clear();
        from.Arena.Clear();
        return 0;
    }
    // Only the memory and the pointers change hands; rows are not packed again. The arena is taken
    // over first, so that observers can read the rows as soon as they are announced.
    m_arena.Adopt(from.Arena);
    if (taken > 0) {
        const int first = int(m_rows.size());
        const bool notify = m_state != dsOpening && m_observers.Count() > 0;
        if (notify) Notify([&](KDataSetObserver* o) { o->RowsInsertBegin(*this, first, first + taken - 1); });
        m_rows.insert(m_rows.end(), from.Rows.begin(), from.Rows.end());
        if (notify) Notify([&](KDataSetObserver* o) { o->RowsInsertEnd(*this); });
    }
    from.Rows.clear();
    // Set even when the batch brought no rows, since reading ahead may have found nothing but the
    // end.
    if (from.SourceDone) m_sourceDone = true;
    return taken;
}

int KDataSet::FetchMore(int count) {
    CheckActive();
    if (m_uniDirectional) return 0;
    return FetchBatch(count);
}

void KDataSet::FetchAll() {
    CheckActive();
    if (m_uniDirectional) throw EDataSetError(QStringLiteral("A uni-directional data set cannot keep every row."));
    FetchBatch(std::numeric_limits<int>::max());
}

void KDataSet::First() {
    CheckActive();
    CheckBrowseMode();
    // On its first row a uni-directional data set may still be asked for First; only going back
    // from a later row is refused.
    if (m_uniDirectional && m_cur > 0)
        throw EDataSetError(QStringLiteral("A uni-directional data set cannot move back."));
    Fire(BeforeScroll);
    // Nothing is fetched here: Open has read the first row already if there was one.
    m_cur = RecordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_cur < 0;
    Fire(AfterScroll);
}

void KDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeScroll);
    if (m_uniDirectional) {
        while (FetchOne()) ++m_cur;
        if (m_cur < 0 && m_uniCount > 0) m_cur = 0;
    } else {
        // The last row is known only after all the others have been read, so this can take long on
        // a large source.
        FetchBatch(std::numeric_limits<int>::max());
        m_cur = int(m_rows.size()) - 1;
    }
    m_eof = true;
    m_bof = RecordCount() == 0;
    Fire(AfterScroll);
}

void KDataSet::Next() {
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeScroll);
    if (m_uniDirectional) {
        // When the source has no more rows the cursor stays on the last one and just the end flag
        // is set.
        if (m_cur >= 0 && FetchOne()) {
            ++m_cur;
            m_bof = m_eof = false;
        } else {
            m_eof = true;
        }
    } else if (m_cur + 1 < int(m_rows.size()) || FetchBatch(1) > 0) {
        ++m_cur;
        m_bof = m_eof = false;
    } else {
        // The end flag needs a step past the last row. With three rows, the second Next reaches
        // row 2 with the flag still off; a third one sets it and leaves the cursor on row 2.
        m_eof = true;
    }
    Fire(AfterScroll);
}

void KDataSet::Prior() {
    CheckActive();
    CheckBrowseMode();
    if (m_uniDirectional) throw EDataSetError(QStringLiteral("A uni-directional data set cannot move back."));
    Fire(BeforeScroll);
    if (m_cur > 0) {
        --m_cur;
        m_bof = m_eof = false;
    } else {
        // The mirror of Next: stepping onto row 0 leaves the flag off, and only a further Prior
        // sets it.
        m_bof = true;
    }
    Fire(AfterScroll);
}

int KDataSet::MoveBy(int distance) {
    CheckActive();
    CheckBrowseMode();
    if (distance < 0 && m_uniDirectional)
        throw EDataSetError(QStringLiteral("A uni-directional data set cannot move back."));
    Fire(BeforeScroll);
    int moved = 0;
    if (distance > 0) {
        // Moves one row at a time so that missing rows are fetched on the way. From row 0 of three
        // rows, MoveBy(5) stops on row 2, sets the end flag and returns 2.
        while (moved < distance) {
            if (m_uniDirectional ? (m_cur >= 0 && FetchOne())
                                 : (m_cur + 1 < int(m_rows.size()) || FetchBatch(1) > 0)) {
                ++m_cur;
                ++moved;
            } else {
                m_eof = true;
                break;
            }
        }
        if (moved) m_bof = false;
        if (moved == distance) m_eof = false;
    } else if (distance < 0) {
        while (moved > distance && m_cur > 0) {
            --m_cur;
            // Counts downwards, so the result has the sign of the direction: from row 1,
            // MoveBy(-3) returns -1.
            --moved;
        }
        if (moved) m_eof = false;
        m_bof = moved != distance;  // stopped at the first row
    }
    Fire(AfterScroll);
    return moved;
}

void KDataSet::SetRecNo(int row) {
    CheckActive();
    if (m_uniDirectional) throw EDataSetError(QStringLiteral("A uni-directional data set cannot move to a row."));
    CheckBrowseMode();
    // Rows count from 0 and just the missing ones are fetched: with 10 rows kept, row 14 needs 14
    // + 1 - 10 = 5 more. The range is tested afterwards, so an unknown row raises an error before
    // the cursor moves.
    if (row >= int(m_rows.size())) FetchBatch(row + 1 - int(m_rows.size()));
    if (row < 0 || row >= int(m_rows.size()))
        throw EDataSetError(QStringLiteral("Row %1 does not exist (the data set has %2 rows).").arg(row).arg(m_rows.size()));
    Fire(BeforeScroll);
    m_cur = row;
    m_bof = m_eof = false;
    Fire(AfterScroll);
}

void KDataSet::Edit() {
    CheckActive();
    if (Editing()) return;
    CheckCanModify();
    if (m_cur < 0) throw EDataSetError(QStringLiteral("An empty data set has no row to edit."));
    const uint8_t* row = m_rows[size_t(m_cur)];
    // The edit works on a copy. The stored block keeps the old values, which Cancel falls back on
    // and which OldValue and the resolver's key read.
    m_edit.assign(row, row + m_layout.RowSize(row));
    m_changed.assign(size_t(FieldCount()), false);
    m_modified = false;
    SetState(dsEdit);
}

void KDataSet::Insert() {
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeScroll);
    // The new row takes the place of the current one, which moves down by one; in an empty data
    // set it becomes row 0.
    const int pos = m_cur < 0 ? 0 : m_cur;
    Notify([&](KDataSetObserver* o) { o->RowsInsertBegin(*this, pos, pos); });
    // A null pointer holds the place, since the row's data lives in m_edit until Post. Code that
    // reads m_rows directly has to expect this while an insert is pending.
    m_rows.insert(m_rows.begin() + pos, nullptr);
    Notify([&](KDataSetObserver* o) { o->RowsInsertEnd(*this); });
    // Kept for Cancel, which returns the cursor here; -1 means the data set was empty.
    m_insertReturn = m_cur;
    m_cur = pos;
    KRowCodec::InitNullRow(m_layout, m_edit);
    m_changed.assign(size_t(FieldCount()), false);
    m_modified = false;
    m_bof = m_eof = false;
    // The state changes only after buffer, flags and cursor are ready, because observers are told
    // at once and may read the new row.
    SetState(dsInsert);
    Fire(AfterScroll);
}

void KDataSet::Append() {
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    // The remaining rows are read first; otherwise a later fetch would put them behind the
    // appended row.
    FetchBatch(std::numeric_limits<int>::max());
    Fire(BeforeScroll);
    const int pos = int(m_rows.size());
    Notify([&](KDataSetObserver* o) { o->RowsInsertBegin(*this, pos, pos); });
    m_rows.push_back(nullptr);
    Notify([&](KDataSetObserver* o) { o->RowsInsertEnd(*this); });
    m_insertReturn = m_cur;
    m_cur = pos;
    KRowCodec::InitNullRow(m_layout, m_edit);
    m_changed.assign(size_t(FieldCount()), false);
    m_modified = false;
    m_bof = m_eof = false;
    SetState(dsInsert);
    Fire(AfterScroll);
}

void KDataSet::FieldChanged(int index) {
    // Marks that a value was assigned, not that it differs: setting a field to its present value
    // still makes the row modified and sends that field to the resolver.
    m_changed[size_t(index)] = true;
    m_modified = true;
    const int row = m_cur;
    Notify([&](KDataSetObserver* o) { o->RowChanged(*this, row); });
}

// Tells which fields can help to identify a row when no field is marked as key; blobs and variants
// are left out.
static bool ComparableType(TFieldType t) {
    if (IsBlobFieldType(t)) return false;
    switch (KStorageOf(t)) {
    case KStorage::Variant: return false;
    default: return true;
    }
}

void KDataSet::ApplyToResolver(int kind) {
    KRowUpdate u;
    u.Kind = TUpdateKind(kind);
    if (kind != ukInsert) {
        // Read from the stored row and not from m_edit, so that a row whose key field was edited
        // is still looked up by its old key.
        const uint8_t* old = m_rows[size_t(m_cur)];
        bool anyKey = false;
        for (const auto& f : m_fields) anyKey = anyKey || f->InKey();
        for (const auto& f : m_fields) {
            // With ID marked as key, the key is ID alone. With no key field marked, all comparable
            // fields together describe the old row, so a table of ID, Name and a blob is matched
            // by ID and Name.
            if (anyKey ? !f->InKey() : !ComparableType(f->DataType())) continue;
            u.Key.append({f->FieldName(), f->DataType(), KRowCodec::ReadVariant(m_layout, old, f->Index())});
        }
    }
    if (kind != ukDelete) {
        for (const auto& f : m_fields) {
            // Fields that were not assigned are left out, for inserts as well. A delete carries no
            // values at all.
            if (!m_changed[size_t(f->Index())]) continue;
            u.Values.append({f->FieldName(), f->DataType(), KRowCodec::ReadVariant(m_layout, m_edit.data(), f->Index())});
        }
    }
    m_resolver->ApplyUpdate(*this, u);
}

void KDataSet::Post() {
    CheckActive();
    if (!Editing()) throw EDataSetError(QStringLiteral("The data set is not in edit or insert mode."));
    // Runs ahead of the check for required fields, so the hook can still fill in missing values.
    Fire(BeforePost);
    for (const auto& f : m_fields)
        if (f->Required() && m_layout.IsNull(m_edit.data(), f->Index()))
            throw EDataSetError(QStringLiteral("Field '%1' must have a value.").arg(f->FieldName()));
    const bool inserting = m_state == dsInsert;
    // The resolver comes before any change to the kept rows. If it throws, the data set stays in
    // edit or insert mode with its buffer intact. A new row is sent even if no field was set; an
    // edit without changes is not sent.
    if (m_resolver && (inserting || m_modified)) ApplyToResolver(inserting ? ukInsert : ukModify);
    if (inserting || m_modified) {
        const uint32_t size = m_layout.RowSize(m_edit.data());
        // The row goes into a new block because its size may have changed, for example with a
        // longer text. Swapping the pointer also replaces the null entry of an inserted row.
        uint8_t* p = m_arena.Alloc(size);
        std::memcpy(p, m_edit.data(), size);
        m_rows[size_t(m_cur)] = p;
    }
    m_modified = false;
    m_edit.clear();
    // Must follow the pointer swap: in browse state the current row is read from m_rows and no
    // longer from m_edit.
    SetState(dsBrowse);
    const int row = m_cur;
    Notify([&](KDataSetObserver* o) { o->RowChanged(*this, row); });
}

void KDataSet::Cancel() {
    if (!Editing()) return;
    const bool inserting = m_state == dsInsert;
    m_modified = false;
    m_edit.clear();
    // For an edit, dropping the copy is enough, as m_rows still points to the old block. An insert
    // also has to take its row out of the list.
    if (!inserting) {
        SetState(dsBrowse);
        const int row = m_cur;
        Notify([&](KDataSetObserver* o) { o->RowChanged(*this, row); });
        return;
    }
    Fire(BeforeScroll);
    // The pending row reads as NULL while it is taken out
    SetState(dsBrowse);
    const int pos = m_cur;
    Notify([&](KDataSetObserver* o) { o->RowsRemoveBegin(*this, pos, pos); });
    m_rows.erase(m_rows.begin() + pos);
    Notify([&](KDataSetObserver* o) { o->RowsRemoveEnd(*this); });
    const int count = int(m_rows.size());
    // Goes back to the row held before the insert. Appending to 10 rows from row 4 puts the cursor
    // on 10, and Cancel returns it to 4.
    m_cur = count == 0 ? -1 : qBound(0, m_insertReturn < 0 ? 0 : m_insertReturn, count - 1);
    m_bof = m_eof = count == 0;
    Fire(AfterScroll);
}

void KDataSet::Delete() {
    CheckActive();
    if (m_state == dsInsert) {
        // A row that was never posted exists only here, so cancelling it is the whole deletion;
        // neither the resolver nor BeforeDelete is involved.
        Cancel();
        return;
    }
    if (m_state == dsEdit) Cancel();
    CheckCanModify();
    if (m_cur < 0) throw EDataSetError(QStringLiteral("An empty data set has no row to delete."));
    Fire(BeforeDelete);
    Fire(BeforeScroll);
    // Called while the row is still in the list, since the key is read from it; if the resolver
    // throws, the row stays.
    if (m_resolver) ApplyToResolver(ukDelete);
    const int pos = m_cur;
    Notify([&](KDataSetObserver* o) { o->RowsRemoveBegin(*this, pos, pos); });
    m_rows.erase(m_rows.begin() + pos);
    Notify([&](KDataSetObserver* o) { o->RowsRemoveEnd(*this); });
    // When the last kept row went, one more is fetched to see whether a row follows. With 5 rows
    // and row 4 deleted, the cursor stays on 4 if the source delivers one, else it goes to 3 with
    // the end flag set.
    if (pos >= int(m_rows.size())) FetchBatch(1);
    const int count = int(m_rows.size());
    if (count == 0) {
        m_cur = -1;
        m_bof = m_eof = true;
    } else if (pos >= count) {
        m_cur = count - 1;  // the last row went: stand on the new last row, at the end
        m_bof = false;
        m_eof = true;
    } else {
        m_cur = pos;
        m_bof = m_eof = false;
    }
    Fire(AfterScroll);
}

KDataSet::RowScope::RowScope(const KDataSet& ds, int row)
    : m_ds(ds), m_savedRow(ds.m_scope), m_savedScoped(ds.m_scoped) {
    // Looked up while the previous scope is still in force. If the row is not available the
    // pointer is null, yet m_scoped is set all the same, so a scope without a row differs from no
    // scope.
    const uint8_t* p = ds.RowAt(row);
    m_valid = p != nullptr;
    ds.m_scope = p;
    ds.m_scoped = true;
}

KDataSet::RowScope::~RowScope() {
    // Putting back the saved pair instead of clearing it lets scopes nest. They have to end in the
    // reverse order of their creation.
    m_ds.m_scope = m_savedRow;
    m_ds.m_scoped = m_savedScoped;
}
