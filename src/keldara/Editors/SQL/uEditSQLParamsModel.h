// The decisions of the SQL editor's "Parameters" tab that need no widget: the parameter types
// and their display names, the mapping from a parameter's field type, the set-up of a row by
// type, the date and time texts of the grid, sending a row's value to the statement, and the
// parameter history with taking its values back.
//
// Dates and times are shown in the given locale's short formats, with the year always in four
// digits (a two-digit year would read back in another century) and the time with seconds.
//
// Qt Core only; main thread like the window that uses it.
#pragma once

#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_FieldTypes.h"

class TKLR_Statement;

enum TParamDataType {
    pdtUnknown, pdtBLOB, pdtBoolean, pdtCharacter, pdtDate, pdtDateTime, pdtGUID, pdtInteger, pdtNumeric, pdtTime
};
constexpr int PARAM_DATA_TYPE_COUNT = 10;
// "Unknown", "BLOB", "Boolean", "Character", "Date", "Date & Time", "GUID", "Integer", "Numerical", "Time"
QString EDITSQL_ParamDataTypeName(TParamDataType type);
QStringList EDITSQL_ParamDataTypeNames();
// The type of a parameter by its field type (everything not listed is pdtUnknown)
TParamDataType EDITSQL_ParamDataTypeOf(TFieldType fieldType);

// How the value cell of a row is edited
enum TParamCellEditor { pceDefault, pceText, pceInteger, pceCheck, pceFile, pceDate, pceDateTime, pceTime };

// One row of the parameter grid
struct TEditSQLParamRow {
    QString Name;
    TParamDataType Type = pdtUnknown;
    TFieldType ReportedType = ftUnknown;  // the field type the statement reported
    QString Value;                        // Boolean: "0" unchecked, "1" checked, "2" grey
    bool Null = false;                    // the NULL cell: "T" when set
    TParamCellEditor Editor = pceDefault;
    QString EditMask;                     // "maskInteger" for integers
    // The field type set on the statement (ftUnknown: none is set)
    TFieldType FieldType = ftUnknown;
};

// The row set-up by the row's type (also when the user picks another type): editor, initial
// value, NULL and the field type to set. Integers keep ftLargeint and numerics keep ftBCD and
// ftFMTBcd when the statement reported them, so their values are not narrowed.
void EDITSQL_SetUpParamRow(TEditSQLParamRow& row, const QDateTime& now, const QLocale& locale);
// The first set-up of a parameter: its type from its field type, then the row set-up
TEditSQLParamRow EDITSQL_NewParamRow(const QString& name, TFieldType fieldType, const QDateTime& now,
                                     const QLocale& locale);

// Editing by the user: a non-empty value clears NULL; NULL set empties the value
void EDITSQL_EditParamValue(TEditSQLParamRow& row, const QString& value);
void EDITSQL_EditParamNull(TEditSQLParamRow& row, bool null);

// The date and time formats of the grid in a locale
QString EDITSQL_ParamDateFormat(const QLocale& locale);
QString EDITSQL_ParamTimeFormat(const QLocale& locale);
QString EDITSQL_ParamDateTimeFormat(const QLocale& locale);
QString EDITSQL_FormatParamDateTime(TParamDataType type, const QDateTime& value, const QLocale& locale);
// Reads a date, date-time or time cell; EConvertError naming the parameter when it does not read
QDateTime EDITSQL_ReadParamDateTime(const TEditSQLParamRow& row, const QLocale& locale);

// Sends one row's value to the statement's parameter `index`: NULL, a file's bytes (a file that
// cannot be read raises, so the run stops before the statement executes), Boolean "FALSE" or
// "TRUE" (grey sends NULL), integers as 64-bit values, numerics as their exact decimal text,
// dates and times as date-times, characters and GUIDs as text; an unknown type sets nothing.
// A value that does not read as its type raises EConvertError naming the parameter.
void EDITSQL_SendParam(TKLR_Statement& statement, int index, const TEditSQLParamRow& row, const QLocale& locale);
// Every file of a BLOB row that is not NULL can be read; EConvertError for the first that cannot
void EDITSQL_CheckParamFiles(const std::vector<TEditSQLParamRow>& rows);

// The values of the prepared runs, newest first, one column per parameter name
class TEditSQLParamHistory {
public:
    static const QString NullText;         // "<null>"
    static const QString EmptyStringText;  // "<emptystr>"
    // Records a run: name=value pairs (the value, "<emptystr>" for an empty one, "<null>" for a
    // NULL row; a name that occurs twice keeps the later value); the columns become the distinct
    // names in ascending order, regardless of case
    void Add(const std::vector<TEditSQLParamRow>& rows);
    void Clear();
    const QStringList& Columns() const { return m_columns; }
    int RowCount() const { return int(m_rows.size()); }
    // The cell the grid shows (row 0 the newest): "<emptystr>" shows empty, "<null>" as it is
    QString Cell(int row, const QString& column) const;
    // Takes a row back: every parameter row whose name equals a column heading gets the cell:
    // "<null>" an empty value and NULL, anything else the cell as value and NULL cleared
    void Restore(int row, std::vector<TEditSQLParamRow>& rows) const;

private:
    QStringList m_columns;
    std::vector<std::vector<std::pair<QString, QString>>> m_rows;  // newest first: name, value
};
