// The fill fields of the test data generator: one object per column of a table project, of a
// class chosen by the column's data type, holding the user's settings for the column (its fill
// type and the settings that type reads) and producing one value per inserted row.
//
// Fill types by class (0 always means the column is not filled and left out of the INSERT):
//   text:     1 static text, 2 random line of a file, 3 value list, 4 referenced values, 5 first
//             name, 6 last name, 7 street and number, 8 city, 9 country, 10 phone number,
//             11 e-mail address, 12 URL, 13/14/15 date, time, date-time as text, 16/17 integer,
//             real as text, 18 random string, 19 full name, 20 mask, 22 GUID as text
//   integer/float: 1 static, 2 random in range, 3 value list, 4 referenced, 5 database
//             generator (no parameter: the INSERT takes the generator's next value), 21 sequence
//   date/time: 1 static, 2 random in range, 3 value list, 4 referenced, 21 sequence
//   BLOB:     1 one file, 2 files of a folder, 3 files listed in the value list
//   GUID:     4 referenced, 22 random GUID
//   boolean/bit: 1 static, 2 random
//
// Lifecycle: the run calls prepareInsert once before the first row, getInsertValue (for BLOBs
// getInsertBlobValue) once per row, unprepareInsert once after the run. Values that cannot be
// produced raise an Exception naming the column: the run logs that row and goes on.
// Ownership: a fill field belongs to its table project (TFillProject::FillFields); it holds the
// column object as a plain reference (schema objects are not counted) and its project unowned.
// Threads: a fill field is used by the run's thread only while a run lasts.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QBuffer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "UTFillConstants.h"
#include "uKLR_FieldTypes.h"
#include "uKLR_StringList.h"
#include "uMaskedValue.h"

class IKLR_Column;
class TFillProject;

// The highest fill type of any class above (22, a GUID); a project file's fill type lies from 0 to it
inline constexpr int32_t K_LastFillType = 22;

// What the structure engine says about a column when it creates its fill field
struct KFillRecord {
    QString DataTypeName;  // "SmallInt", "Integer", "Varchar", "Blob", ... (see the structure engine)
    QString ColumnName;
    bool Nullable = true;
    int32_t Length = 0;
    int16_t Precision = 0;
    int16_t Scale = 0;
    bool HasDefault = false;
    TFillProject* Project = nullptr;
    IKLR_Column* Column = nullptr;
};

class TCustomFillField {
public:
    explicit TCustomFillField(const KFillRecord& record);
    virtual ~TCustomFillField();
    TCustomFillField(const TCustomFillField&) = delete;
    TCustomFillField& operator=(const TCustomFillField&) = delete;

    virtual const char* ClassName() const { return "TCustomFillField"; }
    // The column's settings are complete for its fill type
    virtual bool GetReadyForFilling();
    // The next value (invalid QVariant: NULL)
    virtual QVariant getInsertValue();
    virtual void prepareInsert();
    virtual void unprepareInsert();
    // The field type the INSERT parameter gets when the driver reports it unknown or string
    virtual TFieldType GetParamFieldType() { return ftUnknown; }

    TFillProject* getProject() const { return Project; }
    // The project's table names (empty without a project)
    QStringList getTableNames() const;

    IKLR_Column* Column = nullptr;
    QString ColumnName;
    QString DataTypeName;
    int32_t Length = 0;
    bool Nullable = true;
    bool IncludeNulls = false;
    int32_t NullPercentage = 10;
    int16_t Precision = 0;
    int16_t Scale = 0;
    bool HasDefault = false;
    KStringList RefValues;
    TFillProject* Project = nullptr;
    int32_t FillType = 0;
    KStringList ListValues;
    QString RefTable;
    QString RefColumn;

protected:
    // The run's random generator (the project's; a generator of the field's own without one)
    TFillRandom& Rand();
    // Appends lines to the project's error log
    void Log(const QStringList& lines);
    // Base rule: referenced values are set up
    bool ReadyByReference() const;
    // An entry of a list picked at random; raises, naming the column, when the list is empty
    const QString& Pick(const KStringList& list, const char* what);

private:
    std::unique_ptr<TFillRandom> m_ownRandom;
};

class TTextFillField : public TCustomFillField {
public:
    explicit TTextFillField(const KFillRecord& record);
    ~TTextFillField() override;
    const char* ClassName() const override { return "TTextFillField"; }
    bool GetReadyForFilling() override;
    QVariant getInsertValue() override;
    void prepareInsert() override;
    void unprepareInsert() override;
    TFieldType GetParamFieldType() override;
    QString GetNextMaskedValue();
    void FreeMaskedFiles();

    KStringList Values;
    KStringList SecondValues;
    QString FileName;
    QString StaticText = QStringLiteral("Fixed String value");
    QString Mask = QStringLiteral("AAANNN[CONSTANT]");
    QString DataFolder;
    int32_t IntFrom = 0, IntTo = 0;
    double FloatFrom = 0, FloatTo = 0;
    double DateFrom, DateTo, TimeFrom, TimeTo;
    int32_t MinLength, MaxLength;
    TMaskedCommands MaskedCommands;
    TMaskedFiles MaskedFiles;

private:
    QString m_work;
};

class TIntegerFillField : public TCustomFillField {
public:
    explicit TIntegerFillField(const KFillRecord& record);
    const char* ClassName() const override { return "TIntegerFillField"; }
    bool GetReadyForFilling() override;
    QVariant getInsertValue() override;
    void prepareInsert() override;
    TFieldType GetParamFieldType() override;

    int32_t CurrentValue = 0;
    QString GeneratorName;
    int32_t RangeFrom = 0, RangeTo = 0, StaticValue = 0;
};

class TFloatFillField : public TCustomFillField {
public:
    explicit TFloatFillField(const KFillRecord& record);
    const char* ClassName() const override { return "TFloatFillField"; }
    bool GetReadyForFilling() override;
    QVariant getInsertValue() override;
    void prepareInsert() override;
    TFieldType GetParamFieldType() override { return ftFloat; }

    double CurrentValue = 0;
    QString GeneratorName;
    double RangeFrom = 0, RangeTo = 0, StaticValue = 0;
};

// Dates and times are days since 1899-12-30 with the time of day as the fraction
class TDateFillField : public TCustomFillField {
public:
    explicit TDateFillField(const KFillRecord& record);
    const char* ClassName() const override { return "TDateFillField"; }
    bool GetReadyForFilling() override;
    QVariant getInsertValue() override;
    void prepareInsert() override;
    TFieldType GetParamFieldType() override;

    double CurrentValue = 0;
    double DateFrom, DateTo, TimeFrom, TimeTo, StaticDate, StaticTime;
    int64_t IncSeconds = 0, IncMinutes = 0, IncHours = 0, IncDays = 0;

private:
    // 'D', 'T' or 'X' by DataTypeName
    char Kind() const;
    QVariant AsVariant(double days) const;
};

class TBlobFillField : public TCustomFillField {
public:
    explicit TBlobFillField(const KFillRecord& record);
    const char* ClassName() const override { return "TBlobFillField"; }
    bool GetReadyForFilling() override;
    void prepareInsert() override;
    void unprepareInsert() override;
    TFieldType GetParamFieldType() override { return ftBlob; }
    // One of the loaded streams, at the position the last use left it (the run rewinds it)
    QIODevice* getInsertBlobValue();
    int BlobCount() const { return int(Blobs.size()); }

    std::vector<std::unique_ptr<QBuffer>> Blobs;
    QString FileName;
    QString Folder;
    int32_t MaxFiles = 0;
    QString FileFilter = QStringLiteral("*.*");

private:
    bool AddFile(const QString& path);
};

class TGUIDFillField : public TCustomFillField {
public:
    using TCustomFillField::TCustomFillField;
    const char* ClassName() const override { return "TGUIDFillField"; }
    bool GetReadyForFilling() override;
    QVariant getInsertValue() override;
    TFieldType GetParamFieldType() override { return ftGuid; }
};

class TBoolBitFillField : public TCustomFillField {
public:
    using TCustomFillField::TCustomFillField;
    const char* ClassName() const override { return "TBoolBitFillField"; }
    bool GetReadyForFilling() override { return FillType != 0; }
    QVariant getInsertValue() override;
    TFieldType GetParamFieldType() override { return ftBoolean; }

    bool StaticValue = false;
};

class TUnsupportedFillField : public TCustomFillField {
public:
    using TCustomFillField::TCustomFillField;
    const char* ClassName() const override { return "TUnsupportedFillField"; }
};

// A new random GUID in its braced upper-case text form
QString KNewGUIDText(TFillRandom& random);
