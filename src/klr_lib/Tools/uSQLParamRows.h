// The parameter rows of the SQL editors: one row a parameter of a prepared statement, with its
// type, its value as the grid shows it and NULL, set up by the type the statement reports, edited
// by the user, sent to the statement before a run, and the history of the values of the prepared
// runs. The SQL editor (keldara, Editors/SQL) and the simple SQL editor (Forms/fEditSQLSimple)
// both keep their rows here; where they differ, an option of TSQLParamOptions says how:
//   - the types: the SQL editor lets the user pick a row's type and sets up every date or time
//     kind as "Date & Time" and memos and parameters the library does not describe as not
//     supported; the simple editor follows the field's own kind (dates, times and time stamps as
//     such, memos as text, an undescribed parameter as untyped text);
//   - the date forms: the locale's short forms (the year always in four digits, a two-digit year
//     would read back in another century, and the time with seconds), or the fixed forms
//     "yyyy-MM-dd", "HH:mm:ss" and "yyyy-MM-dd HH:mm:ss";
//   - numbers: exact decimal text (the locale's separator accepted beside the point) or floating
//     values; integers as 64-bit values, or those of up to 32 bits as 32-bit values;
//   - the grey Boolean (the check box's third state, sent as NULL): in the history as NULL or as
//     its value "2".
//
// Qt Core only; main thread like the windows that use it.
#pragma once

#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/qnamespace.h>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_FieldTypes.h"

class TKLR_Statement;

// The type a row is edited and sent as
enum TParamDataType {
    pdtUnknown, pdtBLOB, pdtBoolean, pdtCharacter, pdtDate, pdtDateTime, pdtGUID, pdtInteger, pdtNumeric, pdtTime
};
constexpr int PARAM_DATA_TYPE_COUNT = 10;
// "Unknown", "BLOB", "Boolean", "Character", "Date", "Date & Time", "GUID", "Integer", "Numerical", "Time"
QString SQLPARAM_DataTypeName(TParamDataType type);
QStringList SQLPARAM_DataTypeNames();

// How a row's value cell is edited
enum TSQLParamEditor { speText, speInteger, speFloat, speBoolean, speFile, speDate, speTime, speDateTime, speUnsupported };

// How one editor's rows differ (see above); the two editors' sets are given below
struct TSQLParamOptions {
    // The type follows the field's own kind (the simple editor), or the SQL editor's set-up
    bool FieldKinds = false;
    // Dates and times in the locale's short forms, else in the fixed forms
    bool LocaleDates = false;
    QLocale Locale = QLocale::c();
    // Numerics as exact decimal text, else as floating values
    bool ExactNumerics = false;
    // Integers of up to 32 bits as 32-bit values (a larger value does not read), else all as 64-bit
    bool NarrowIntegers = false;
    // A row of a type not supported sends its text when it is not NULL, else nothing
    bool UnsupportedAsText = false;
    // A grey Boolean is recorded in the history as NULL, else as its value
    bool GreyBooleanIsNull = false;
};
// The SQL editor's: its set-up, the locale's date forms, exact numbers, 64-bit integers
TSQLParamOptions SQLPARAM_SQLEditorOptions(const QLocale& locale);
// The simple editor's: the field's kinds, the fixed forms, floating numbers, narrow integers
TSQLParamOptions SQLPARAM_SimpleEditorOptions();

// One row of a parameter grid
struct TSQLParamRow {
    QString Name;
    TParamDataType Type = pdtUnknown;
    TFieldType DataType = ftUnknown;  // the field type the statement reported
    TSQLParamEditor Editor = speText;
    QString Value;      // the cell's text; Boolean: "0" unchecked, "1" checked, "2" grey
    bool Null = false;  // the NULL column: "T" when set
    QString EditMask;   // "maskInteger" for integers
    // The field type to set on the statement (ftUnknown: none is set)
    TFieldType FieldType = ftUnknown;
    // The library does not describe the parameter (MySQL): edited and sent as text, unless the
    // user loads a file into it (SQLPARAM_SetFile)
    bool Untyped = false;
};

// The type of a parameter by its field type
TParamDataType SQLPARAM_TypeOf(TFieldType fieldType, const TSQLParamOptions& options);
// The row set-up by the row's type (also when the user picks another type): editor, initial
// value (now, for dates and times), NULL and the field type to set. Integers keep ftLargeint and
// numerics keep ftBCD and ftFMTBcd when the statement reported them, so values are not narrowed.
void SQLPARAM_SetUp(TSQLParamRow& row, const QDateTime& now, const TSQLParamOptions& options);
// The first set-up of a parameter: its type from its field type, then the row set-up
TSQLParamRow SQLPARAM_NewRow(const QString& name, TFieldType fieldType, const QDateTime& now,
                             const TSQLParamOptions& options);

// Editing by the user: a non-empty value clears NULL; NULL set empties the value
void SQLPARAM_EditValue(TSQLParamRow& row, const QString& value);
void SQLPARAM_EditNull(TSQLParamRow& row, bool null);
// A file chosen for a BLOB row, or for an untyped one, which then becomes a BLOB row: the file
// name is the value and NULL is cleared
void SQLPARAM_SetFile(TSQLParamRow& row, const QString& fileName);
// Whether the row offers the button that chooses a file
inline bool SQLPARAM_TakesFile(const TSQLParamRow& row) { return row.Editor == speFile || row.Untyped; }
// A Boolean row's value as its grid cell's check box shows it ("1" ticked, "2" grey, else clear),
// and the value a check box gives
inline Qt::CheckState SQLPARAM_CheckStateOf(const QString& value) {
    return value == QLatin1String("1") ? Qt::Checked : value == QLatin1String("2") ? Qt::PartiallyChecked : Qt::Unchecked;
}
inline QString SQLPARAM_ValueOfCheckState(Qt::CheckState state) {
    return state == Qt::Checked ? QStringLiteral("1") : state == Qt::PartiallyChecked ? QStringLiteral("2") : QStringLiteral("0");
}

// The date and time forms of the options
QString SQLPARAM_DateFormat(const TSQLParamOptions& options);
QString SQLPARAM_TimeFormat(const TSQLParamOptions& options);
QString SQLPARAM_DateTimeFormat(const TSQLParamOptions& options);
QString SQLPARAM_FormatDateTime(TParamDataType type, const QDateTime& value, const TSQLParamOptions& options);
// Reads a date, date-time or time row (a date alone is midnight, a time without seconds is read
// too); EConvertError naming the parameter and the form when it does not read
QDateTime SQLPARAM_ReadDateTime(const TSQLParamRow& row, const TSQLParamOptions& options);

// Sends one row's value to the statement's parameter `index`: NULL, a file's bytes (a file that
// cannot be read raises, so the run stops before the statement executes), Boolean "FALSE" or
// "TRUE" (grey sends NULL), integers and numerics by the options, dates and times as date-times
// (a time on 1899-12-30), characters and GUIDs as text, a row not supported as text or not at
// all by the options. A value that does not read as its type raises EConvertError naming the
// parameter.
void SQLPARAM_Send(TKLR_Statement& statement, int index, const TSQLParamRow& row, const TSQLParamOptions& options);
// Every file of a BLOB row that is not NULL can be read; EConvertError for the first that cannot
void SQLPARAM_CheckFiles(const std::vector<TSQLParamRow>& rows);
// Every file checked, then every row sent in turn
void SQLPARAM_SendAll(TKLR_Statement& statement, const std::vector<TSQLParamRow>& rows, const TSQLParamOptions& options);

// The values of the prepared runs, newest first, one column per parameter name
class TSQLParamHistory {
public:
    static const QString NullText;         // "<null>"
    static const QString EmptyStringText;  // "<emptystr>"
    // Records a run: name=value pairs (the value, "<emptystr>" for an empty one, "<null>" for a
    // NULL row and, by the options, a grey Boolean; a name that occurs twice keeps the later
    // value); the columns become the distinct names in ascending order, regardless of case
    void Add(const std::vector<TSQLParamRow>& rows, const TSQLParamOptions& options = {});
    void Clear();
    const QStringList& Columns() const { return m_columns; }
    int RowCount() const { return int(m_rows.size()); }
    // The cell the grid shows (row 0 the newest): "<emptystr>" shows empty, "<null>" as it is,
    // a name the run did not have empty
    QString Cell(int row, const QString& column) const;
    // Takes a run back: every parameter row named as one of the run's values gets it: "<null>"
    // an empty value and NULL, anything else the value and NULL cleared
    void Restore(int row, std::vector<TSQLParamRow>& rows) const;

private:
    QStringList m_columns;
    std::vector<std::vector<std::pair<QString, QString>>> m_rows;  // newest first: name, value
};
