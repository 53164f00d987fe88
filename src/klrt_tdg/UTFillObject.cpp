/*
 * Produces the values of one column for generated rows, with FillType, a number, choosing the kind
 * of value. GetReadyForFilling tells whether the settings suffice, prepareInsert loads the lists,
 * files and start values, and getInsertValue makes one value per call from them, so prepareInsert
 * must come before the first value. TBlobFillField hands out a device through getInsertBlobValue
 * instead. Fields whose project belongs to a collection draw from its shared generator through
 * Rand, so the order of draws decides what a seed yields.
 */
#include "UTFillObject.h"

#include <cmath>
#include <functional>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "UTFillProjects.h"
#include "uKLR_Exceptions.h"

namespace {

bool IsInteger(const QString& s) {
    bool ok = false;
    s.trimmed().toInt(&ok);
    return ok;
}

bool IsReal(const QString& s) {
    double v = 0;
    return KTextToFloat(s, v);
}

// Runs from the end so that a deletion does not shift the entries still to be tested.
void KeepOnly(KStringList& list, const std::function<bool(const QString&)>& valid) {
    for (int i = list.Count() - 1; i >= 0; --i)
        if (!valid(list[i])) list.Delete(i);
}

int32_t ToInt(const QString& s) {
    bool ok = false;
    const int32_t v = s.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return v;
}

double ToReal(const QString& s) {
    double v = 0;
    if (!KTextToFloat(s, v)) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return v;
}

// floor keeps the result from 0 up to 1 for negative values too: -0.25 gives 0.75, the same time
// of day KDaysToDateTime reads from it.
double Frac(double v) { return v - std::floor(v); }
double Trunc(double v) { return std::trunc(v); }

}  // namespace

QString KNewGUIDText(TFillRandom& random) {
    const uint64_t a = random.Bits(), b = random.Bits();
    uint8_t bytes[16];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = uint8_t(a >> (8 * i));
        bytes[8 + i] = uint8_t(b >> (8 * i));
    }
    // The upper half of byte 6 is replaced, so 0xAB becomes 0x4B; byte 8 keeps its lower six bits,
    // so 0xFF becomes 0xBF.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);  // variant 1
    QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), 16).toHex().toUpper());
    return QStringLiteral("{%1-%2-%3-%4-%5}").arg(hex.mid(0, 8), hex.mid(8, 4), hex.mid(12, 4), hex.mid(16, 4), hex.mid(20, 12));
}

// ---------------------------------------------------------------- base

TCustomFillField::TCustomFillField(const KFillRecord& r)
    : Column(r.Column), ColumnName(r.ColumnName), DataTypeName(r.DataTypeName), Length(std::abs(r.Length)),
      Nullable(r.Nullable), Precision(int16_t(std::abs(r.Precision))), Scale(int16_t(std::abs(r.Scale))),
      HasDefault(r.HasDefault), Project(r.Project) {}

TCustomFillField::~TCustomFillField() = default;

QStringList TCustomFillField::getTableNames() const {
    return Project && Project->TableNames ? Project->TableNames->Lines() : QStringList();
}

// The generator of the project collection comes first, so one seed governs its fields. A field
// outside such a collection makes its own on the first call, seeded from random_device, and its
// values cannot be repeated from a seed.
TFillRandom& TCustomFillField::Rand() {
    if (Project && Project->Projects) return Project->Projects->Random;
    if (!m_ownRandom) m_ownRandom = std::make_unique<TFillRandom>();
    return *m_ownRandom;
}

void TCustomFillField::Log(const QStringList& lines) {
    if (!Project || !Project->Statistics) return;
    for (const QString& l : lines) Project->Statistics->ErrorLog.Add(l);
}

// Type 4 draws from the values of RefColumn in RefTable, so both names are needed. Other types get
// false, which makes this the closing answer of the GetReadyForFilling switches.
bool TCustomFillField::ReadyByReference() const { return FillType == 4 && !RefTable.isEmpty() && !RefColumn.isEmpty(); }

const QString& TCustomFillField::Pick(const KStringList& list, const char* what) {
    // R returns 0 for an empty list as well, and entry 0 would not exist; hence the check, whose
    // message names the column.
    if (list.IsEmpty())
        throw Exception(QStringLiteral("No %1 to choose from for column \"%2\".").arg(QLatin1String(what), ColumnName));
    return list[Rand().R(list.Count())];
}

bool TCustomFillField::GetReadyForFilling() { return ReadyByReference(); }

QVariant TCustomFillField::getInsertValue() { return QVariant(); }

// The text, integer, float and date fillers call this first in their own versions, because they
// filter or copy RefValues afterwards.
void TCustomFillField::prepareInsert() {
    if (!Nullable) IncludeNulls = false;
    if (FillType == 4) {
        RefValues.Clear();
        if (Project) Project->getTableColumnData(RefTable, RefColumn, RefValues);
    }
}

void TCustomFillField::unprepareInsert() { RefValues.Clear(); }

// ---------------------------------------------------------------- text

TTextFillField::TTextFillField(const KFillRecord& r)
    : TCustomFillField(r), DateFrom(KToday()), DateTo(DateFrom), TimeFrom(KTimeNow()), TimeTo(TimeFrom),
      MinLength(Length), MaxLength(Length) {
    if (QCoreApplication::instance()) DataFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/Data/");
}

TTextFillField::~TTextFillField() { FreeMaskedFiles(); }

void TTextFillField::FreeMaskedFiles() {
    MaskedCommands.clear();
    MaskedFiles.Clear();
}

bool TTextFillField::GetReadyForFilling() {
    switch (FillType) {
    case 1: return !StaticText.isEmpty();
    case 2: return !FileName.isEmpty();
    case 3: return !ListValues.IsEmpty();
    case 18: return MinLength > 0 || MaxLength > 0;
    case 20: return !Mask.isEmpty();
    case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 19: case 22: return true;
    default: return ReadyByReference();
    }
}

TFieldType TTextFillField::GetParamFieldType() {
    return (DataTypeName == QLatin1String("Char") || DataTypeName == QLatin1String("Varchar")) ? ftString : ftUnknown;
}

void TTextFillField::prepareInsert() {
    TCustomFillField::prepareInsert();
    // Loads one word list through a TFillProjects member function. A failure, a missing project
    // included, is logged and leaves a single placeholder word in the target, so the run goes on
    // and getInsertValue still finds an entry.
    const auto words = [&](KStringList& (TFillProjects::*get)(), const char* what, KStringList& target) {
        try {
            if (!Project || !Project->Projects) throw Exception(QStringLiteral("no word lists"));
            target.Assign((Project->Projects->*get)());
        } catch (const std::exception&) {
            target.Clear();
            target.Add(QStringLiteral("Guru Meditation"));
            Log({QStringLiteral("Error while preparing inserts:"), QStringLiteral("Could not laod the %1 repostitory").arg(QLatin1String(what)),
                 QString()});
        }
    };
    switch (FillType) {
    case 2:
        Values.Clear();
        if (!KLoadTextLines(FileName, Values)) {
            Values.Clear();
            Values.Add(QStringLiteral("Custom failed"));
            Log({QStringLiteral("Error while preparing inserts:"), QStringLiteral("Could not laod the custom file"), QString()});
        }
        break;
    case 3:
        Values.Assign(ListValues);
        if (Values.IsEmpty()) Values.Add(QStringLiteral("List empty"));
        break;
    case 4:
        // RefValues was loaded by the base step above; the copy lets getInsertValue serve type 4
        // with the same draw as the word lists.
        Values.Assign(RefValues);
        if (Values.IsEmpty()) Values.Add(QStringLiteral("Referential failed"));
        break;
    case 5: words(&TFillProjects::GetFirstnames, "first name", Values); break;
    case 6: case 11: case 12: words(&TFillProjects::GetLastnames, "last name", Values); break;
    case 7: words(&TFillProjects::GetStreets, "adress", Values); break;
    case 8: words(&TFillProjects::GetCities, "city", Values); break;
    case 9: words(&TFillProjects::GetCountries, "country", Values); break;
    case 19:
        words(&TFillProjects::GetFirstnames, "first name", Values);
        words(&TFillProjects::GetLastnames, "last name", SecondValues);
        break;
    case 20:
        FreeMaskedFiles();
        MaskedCommands = GetMaskedCommands(Mask);
        KLoadMaskedFiles(MaskedCommands, MaskedFiles);
        break;
    default: break;
    }
}

void TTextFillField::unprepareInsert() {
    TCustomFillField::unprepareInsert();
    Values.Clear();
}

QString TTextFillField::GetNextMaskedValue() { return KNextMaskedValue(MaskedCommands, Rand(), ColumnName); }

QVariant TTextFillField::getInsertValue() {
    TFillRandom& r = Rand();
    const auto provider = [&] { return QLatin1String(K_Provider[size_t(r.R(8))]); };
    const auto postfix = [&] { return QLatin1String(K_Postfix[size_t(r.R(6))]); };
    switch (FillType) {
    case 0: return QVariant();
    case 1: return StaticText;
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 11: case 12: case 19: {
        if (Values.IsEmpty()) return QString();
        const QString v = Values[r.R(Values.Count())];
        switch (FillType) {
        case 7: return QStringLiteral("%1 %2").arg(v).arg(r.R(1000));
        case 11: {
            const QChar initial(char16_t(65 + r.R(26)));
            // Drawn in a statement of its own: C++ leaves the order of function arguments open,
            // and two draws in one call could swap and give other values for the same seed.
            const QString p = provider();
            return QStringLiteral("%1.%2@%3.%4").arg(initial).arg(v, p, postfix());
        }
        case 12: {
            const QString p = provider();
            return QStringLiteral("http://www.%1.%2.%3").arg(v, p, postfix());
        }
        case 19: return v + QLatin1Char(' ') + Pick(SecondValues, "last names");
        default: return v;
        }
    }
    case 10: {
        // The offsets fix the number of digits: 100 to 999 for the first two groups and 1000 to
        // 9999 for the last.
        const int a = 100 + r.R(900), b = 100 + r.R(900), c = 1000 + r.R(9000);
        return QStringLiteral("(1-%1) %2-%3").arg(a).arg(b).arg(c);
    }
    case 13: return KFormatDate(DateFrom + r.R() * (DateTo - DateFrom));
    case 14: return KFormatTime(TimeFrom + r.R() * (TimeTo - TimeFrom));
    case 15: {
        const double d = DateFrom + r.R() * (DateTo - DateFrom);
        const double t = TimeFrom + r.R() * (TimeTo - TimeFrom);
        // The day comes from one draw and the time of day from the other: 45000.8 and 0.25 give
        // 45000.25, 06:00 on that day.
        return KFormatDateTime(Trunc(d) + Frac(t));
    }
    // The added 1 lets IntTo itself come up: 1 and 6 give R(6), 0 to 5, and so 1 to 6. When IntTo
    // is below IntFrom, R gets a count below 1 and returns 0, so the result is IntFrom.
    case 16: return QString::number(int64_t(IntFrom) + r.R(int64_t(IntTo) - IntFrom + 1));
    case 17: return KFloatToText(FloatFrom + r.R() * (FloatTo - FloatFrom));
    case 18: {
        static const QString chars = KFillRandomChars();
        // Bounds of 3 and 5 give R(3) and so a length of 3, 4 or 5. A negative length skips the
        // loop and gives an empty text, and reserve is held at 0 for it.
        const int len = MinLength + r.R(int64_t(MaxLength) - MinLength + 1);
        m_work.clear();
        m_work.reserve(std::max(len, 0));
        for (int i = 0; i < len; ++i) m_work += chars[r.R(chars.size())];
        return m_work;
    }
    case 20: return GetNextMaskedValue();
    case 22: return KNewGUIDText(r);
    default: return QString();
    }
}

// ---------------------------------------------------------------- integer

TIntegerFillField::TIntegerFillField(const KFillRecord& r) : TCustomFillField(r) {
    if (Project && Project->GeneratorNames && !Project->GeneratorNames->IsEmpty()) GeneratorName = (*Project->GeneratorNames)[0];
}

bool TIntegerFillField::GetReadyForFilling() {
    switch (FillType) {
    case 1: return true;
    case 2: return RangeFrom != RangeTo;
    case 3: return !ListValues.IsEmpty();
    case 5: return !GeneratorName.isEmpty();
    case 21: return StaticValue != 0;
    default: return ReadyByReference();
    }
}

TFieldType TIntegerFillField::GetParamFieldType() {
    if (DataTypeName == QLatin1String("SmallInt")) return ftSmallint;
    if (DataTypeName == QLatin1String("Integer")) return ftInteger;
    if (DataTypeName == QLatin1String("Int64")) return ftLargeint;
    if (DataTypeName == QLatin1String("Decimal") || DataTypeName == QLatin1String("Numeric")) return ftInteger;
    if (DataTypeName == QLatin1String("Word")) return ftWord;
    return ftUnknown;
}

void TIntegerFillField::prepareInsert() {
    TCustomFillField::prepareInsert();
    // Type 21 counts from here, so each prepared run starts over at RangeFrom.
    CurrentValue = RangeFrom;
    if (ListValues.IsEmpty()) ListValues.Add(QStringLiteral("0"));
    else KeepOnly(ListValues, IsInteger);
    // Filtered before the empty check, so a referenced column without a single integer still
    // leaves "0" to draw from.
    KeepOnly(RefValues, IsInteger);
    if (RefValues.IsEmpty()) RefValues.Add(QStringLiteral("0"));
}

QVariant TIntegerFillField::getInsertValue() {
    switch (FillType) {
    case 1: return StaticValue;
    // Computed in double, since the difference of two wide integer bounds could overflow; trunc
    // then leaves a whole number.
    case 2: return std::trunc(double(RangeFrom) + Rand().R() * (double(RangeTo) - double(RangeFrom)));
    case 3: return ToInt(Pick(ListValues, "list values"));
    case 4: return ToInt(Pick(RefValues, "referenced values"));
    case 21: {
        const int32_t v = CurrentValue;
        // The current value is returned and then stepped: from 10 with step 5 the rows get 10, 15,
        // 20. The unsigned addition wraps from 2147483647 to negative values, where a signed one
        // would be undefined.
        CurrentValue = int32_t(uint32_t(CurrentValue) + uint32_t(StaticValue));
        return v;
    }
    default: return QVariant();
    }
}

// ---------------------------------------------------------------- float

TFloatFillField::TFloatFillField(const KFillRecord& r) : TCustomFillField(r) {
    if (Project && Project->GeneratorNames && !Project->GeneratorNames->IsEmpty()) GeneratorName = (*Project->GeneratorNames)[0];
}

bool TFloatFillField::GetReadyForFilling() {
    switch (FillType) {
    case 1: return true;
    case 2: return RangeFrom != RangeTo;
    case 5: return !GeneratorName.isEmpty();
    case 21: return StaticValue != 0;
    default: return ReadyByReference();
    }
}

void TFloatFillField::prepareInsert() {
    TCustomFillField::prepareInsert();
    CurrentValue = RangeFrom;
    if (ListValues.IsEmpty()) ListValues.Add(QStringLiteral("0"));
    else KeepOnly(ListValues, IsReal);
    if (RefValues.IsEmpty()) RefValues.Add(QStringLiteral("0"));
    KeepOnly(RefValues, IsReal);
}

QVariant TFloatFillField::getInsertValue() {
    switch (FillType) {
    case 1: return StaticValue;
    case 2: return RangeFrom + Rand().R() * (RangeTo - RangeFrom);
    case 3: return ToReal(Pick(ListValues, "list values"));
    case 4: return ToReal(Pick(RefValues, "referenced values"));
    case 21: {
        const double v = CurrentValue;
        // Repeated addition gathers rounding error: in double arithmetic ten steps of 0.1 from 0
        // give 0.9999999999999999, not 1.
        CurrentValue += StaticValue;
        return v;
    }
    default: return QVariant();
    }
}

// ---------------------------------------------------------------- date/time

TDateFillField::TDateFillField(const KFillRecord& r)
    : TCustomFillField(r), DateFrom(KToday()), DateTo(DateFrom), TimeFrom(KTimeNow()), TimeTo(TimeFrom),
      StaticDate(DateFrom), StaticTime(TimeFrom) {}

// The letter is passed on to KParseDateTime and picks both the QVariant type and the parameter
// type, so the three stay in step. Type names other than Date and Time count as a date with a
// time.
char TDateFillField::Kind() const {
    if (DataTypeName == QLatin1String("Date")) return 'D';
    if (DataTypeName == QLatin1String("Time")) return 'T';
    return 'X';
}

QVariant TDateFillField::AsVariant(double days) const {
    const QDateTime dt = KDaysToDateTime(days);
    switch (Kind()) {
    case 'D': return dt.date();
    case 'T': return dt.time();
    default: return dt;
    }
}

bool TDateFillField::GetReadyForFilling() {
    switch (FillType) {
    case 0: return false;
    case 1: return true;
    case 2: return DateFrom != DateTo || TimeFrom != TimeTo;
    case 21: return IncSeconds != 0 || IncMinutes != 0 || IncHours != 0 || IncDays != 0;
    default: return ReadyByReference();
    }
}

TFieldType TDateFillField::GetParamFieldType() {
    switch (Kind()) {
    case 'D': return ftDate;
    case 'T': return ftTime;
    default: return DataTypeName == QLatin1String("DateTime") ? ftDateTime : ftUnknown;
    }
}

void TDateFillField::prepareInsert() {
    TCustomFillField::prepareInsert();
    // Whole days plus a fraction: 45000 and 0.5 give noon of day 45000, the first value of type
    // 21.
    CurrentValue = DateFrom + TimeFrom;
    const char kind = Kind();
    // List entries are tested with 'X', the letter getInsertValue parses them with; a different
    // one could let entries pass here that raise an error later. Referenced values use the
    // column's own kind in both places.
    if (ListValues.IsEmpty()) ListValues.Add(KFormatDateTime(KNow()));
    else KeepOnly(ListValues, [](const QString& s) { double d; return KParseDateTime(s, 'X', d); });
    KeepOnly(RefValues, [kind](const QString& s) { double d; return KParseDateTime(s, kind, d); });
    if (RefValues.IsEmpty()) {
        const double now = KNow();
        // The fallback text must fit the kind, since 'T' is parsed with the time formats only.
        RefValues.Add(kind == 'D' ? KFormatDate(now) : kind == 'T' ? KFormatTime(now) : KFormatDateTime(now));
    }
}

QVariant TDateFillField::getInsertValue() {
    const char kind = Kind();
    const auto parse = [&](const QString& s, char k) {
        double d = 0;
        if (!KParseDateTime(s, k, d)) throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(s));
        return d;
    };
    switch (FillType) {
    case 1: {
        // For a time column the current day stays in the value merely as a carrier, and AsVariant
        // drops it; a date column skips the time step.
        double v = KNow();
        if (kind != 'T') v = StaticDate;
        if (kind != 'D') v = Trunc(v) + Frac(StaticTime);
        return AsVariant(v);
    }
    case 2: {
        TFillRandom& r = Rand();
        double v = KNow();
        // The added 1 makes the last day reachable, as R stays below 1: 45000 to 45001 draws from
        // 45000 up to 45002, which covers both days. For a date-time, Trunc below drops the
        // fraction and the time range sets the time of day.
        if (kind != 'T') v = DateFrom + r.R() * (DateTo - DateFrom + 1);
        if (kind != 'D') v = Trunc(v) + Frac(TimeFrom + r.R() * (TimeTo - TimeFrom));
        return AsVariant(v);
    }
    case 3: return AsVariant(parse(Pick(ListValues, "list values"), 'X'));
    case 4: return AsVariant(parse(Pick(RefValues, "referenced values"), kind));
    case 21: {
        const double v = CurrentValue;
        // The steps are fractions of a day and add up: 6 hours and 1 day move the value by 1.25
        // per row, after this row's value was taken.
        if (IncSeconds > 0) CurrentValue += double(IncSeconds) / 86400.0;
        if (IncMinutes > 0) CurrentValue += double(IncMinutes) / 1440.0;
        if (IncHours > 0) CurrentValue += double(IncHours) / 24.0;
        if (IncDays > 0) CurrentValue += double(IncDays);
        return AsVariant(v);
    }
    default: return QVariant();
    }
}

// ---------------------------------------------------------------- BLOB

TBlobFillField::TBlobFillField(const KFillRecord& r) : TCustomFillField(r) {}

bool TBlobFillField::GetReadyForFilling() {
    switch (FillType) {
    case 0: return false;
    case 1: return !QFileInfo(FileName).fileName().isEmpty();
    case 2: return !Folder.isEmpty();
    case 3: return !ListValues.IsEmpty();
    default: return ReadyByReference();
    }
}

// Keeps the whole file in memory, so the run does not read it again. Answers false and adds
// nothing when the path is empty or the file cannot be opened or read without error.
bool TBlobFillField::AddFile(const QString& path) {
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
    auto b = std::make_unique<QBuffer>();
    b->setData(f.readAll());
    if (f.error() != QFileDevice::NoError) return false;
    // Opened only after setData, which does nothing on an open buffer.
    b->open(QIODevice::ReadOnly);
    Blobs.push_back(std::move(b));
    return true;
}

void TBlobFillField::prepareInsert() {
    // a column that takes no NULL never gets one, as the other fillers' base step ensures
    if (!Nullable) IncludeNulls = false;
    Blobs.clear();
    switch (FillType) {
    case 1:
        // Type 0 marks the column as not fillable: GetReadyForFilling then answers false, and
        // unprepareInsert does not bring the old type back.
        if (!AddFile(FileName)) FillType = 0;
        break;
    case 2: {
        if (!Folder.endsWith(QLatin1Char('/')) && !Folder.endsWith(QLatin1Char('\\'))) Folder += QLatin1Char('/');
        QString folder = Folder;
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QDir dir(folder);
        // "*.*" takes every file, with or without an extension
        const QString filter = (FileFilter.isEmpty() || FileFilter == QLatin1String("*.*")) ? QStringLiteral("*") : FileFilter;
        // Sorted by name, so an unchanged folder gives the same files when MaxFiles cuts the list
        // short.
        const QFileInfoList found = dir.exists() ? dir.entryInfoList({filter}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name)
                                                 : QFileInfoList();
        for (const QFileInfo& fi : found) {
            // Counts loaded files, so an unreadable one takes no place: with a limit of 3 and a
            // bad second file, the first, third and fourth are kept. A limit of 0 or less means
            // none.
            if (MaxFiles > 0 && int(Blobs.size()) >= MaxFiles) break;
            AddFile(fi.filePath());
        }
        if (Blobs.empty()) FillType = 0;
        break;
    }
    case 3:
        for (const QString& f : ListValues) AddFile(f);
        if (Blobs.empty()) FillType = 0;
        break;
    case 4: case 5: FillType = 0; break;
    default: break;
    }
}

void TBlobFillField::unprepareInsert() {
    TCustomFillField::unprepareInsert();
    Blobs.clear();
}

// The field keeps ownership, and the device is valid until the next prepareInsert or
// unprepareInsert. The same one can be drawn for several rows and keeps its read position between
// them.
QIODevice* TBlobFillField::getInsertBlobValue() {
    if (Blobs.empty()) throw Exception(QStringLiteral("No files to choose from for column \"%1\".").arg(ColumnName));
    return Blobs[size_t(Rand().R(int64_t(Blobs.size())))].get();
}

// ---------------------------------------------------------------- GUID, boolean/bit

bool TGUIDFillField::GetReadyForFilling() {
    switch (FillType) {
    case 0: return false;
    case 22: return true;
    default: return ReadyByReference();
    }
}

QVariant TGUIDFillField::getInsertValue() {
    switch (FillType) {
    case 4: return Pick(RefValues, "referenced values");
    case 22: return KNewGUIDText(Rand());
    default: return QVariant();
    }
}

QVariant TBoolBitFillField::getInsertValue() {
    switch (FillType) {
    case 1: return StaticValue;
    case 2: return Rand().R(2) == 1;
    // Raises for other types, where the integer, float, date and GUID fillers give a null value.
    default:
        throw Exception(QStringLiteral("Fill type (%1) not supported in %2").arg(FillType).arg(QLatin1String(ClassName())));
    }
}
