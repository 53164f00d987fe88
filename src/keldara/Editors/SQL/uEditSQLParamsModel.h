// The SQL editor's names for the parameter rows of its "Parameters" tab: the rows, their set-up,
// the date and time texts, sending and the history are the shared ones of the SQL editors
// (klr_lib Tools/uSQLParamRows.h), with the SQL editor's options (SQLPARAM_SQLEditorOptions):
// the user picks a row's type, dates and times are shown in the locale's short formats with the
// year always in four digits and the time with seconds, numerics go as their exact decimal text,
// integers as 64-bit values, and a grey Boolean is recorded in the history as its value "2".
//
// Qt Core only; main thread like the window that uses it.
#pragma once

#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uSQLParamRows.h"

using TEditSQLParamRow = TSQLParamRow;
using TEditSQLParamHistory = TSQLParamHistory;

inline QString EDITSQL_ParamDataTypeName(TParamDataType type) { return SQLPARAM_DataTypeName(type); }
inline QStringList EDITSQL_ParamDataTypeNames() { return SQLPARAM_DataTypeNames(); }
inline TParamDataType EDITSQL_ParamDataTypeOf(TFieldType fieldType) {
    return SQLPARAM_TypeOf(fieldType, SQLPARAM_SQLEditorOptions(QLocale()));
}
inline void EDITSQL_SetUpParamRow(TEditSQLParamRow& row, const QDateTime& now, const QLocale& locale) {
    SQLPARAM_SetUp(row, now, SQLPARAM_SQLEditorOptions(locale));
}
inline TEditSQLParamRow EDITSQL_NewParamRow(const QString& name, TFieldType fieldType, const QDateTime& now,
                                            const QLocale& locale) {
    return SQLPARAM_NewRow(name, fieldType, now, SQLPARAM_SQLEditorOptions(locale));
}
inline void EDITSQL_EditParamValue(TEditSQLParamRow& row, const QString& value) { SQLPARAM_EditValue(row, value); }
inline void EDITSQL_EditParamNull(TEditSQLParamRow& row, bool null) { SQLPARAM_EditNull(row, null); }
inline QString EDITSQL_ParamDateFormat(const QLocale& locale) { return SQLPARAM_DateFormat(SQLPARAM_SQLEditorOptions(locale)); }
inline QString EDITSQL_ParamTimeFormat(const QLocale& locale) { return SQLPARAM_TimeFormat(SQLPARAM_SQLEditorOptions(locale)); }
inline QString EDITSQL_ParamDateTimeFormat(const QLocale& locale) {
    return SQLPARAM_DateTimeFormat(SQLPARAM_SQLEditorOptions(locale));
}
inline QString EDITSQL_FormatParamDateTime(TParamDataType type, const QDateTime& value, const QLocale& locale) {
    return SQLPARAM_FormatDateTime(type, value, SQLPARAM_SQLEditorOptions(locale));
}
inline QDateTime EDITSQL_ReadParamDateTime(const TEditSQLParamRow& row, const QLocale& locale) {
    return SQLPARAM_ReadDateTime(row, SQLPARAM_SQLEditorOptions(locale));
}
inline void EDITSQL_SendParam(TKLR_Statement& statement, int index, const TEditSQLParamRow& row, const QLocale& locale) {
    SQLPARAM_Send(statement, index, row, SQLPARAM_SQLEditorOptions(locale));
}
inline void EDITSQL_CheckParamFiles(const std::vector<TEditSQLParamRow>& rows) { SQLPARAM_CheckFiles(rows); }
