// The decisions of the routine parameter values dialog that need no widget: one value, NULL
// flag and Default flag per input parameter with the editing rules between them, the history of
// earlier value sets (shown as a table, picked back, extended on OK), the value records the
// callers read and the argument list of a select over a selectable routine.
//
// The parameter history belongs to the caller (a routine editor window keeps one per window and
// hands it to the debugger): each entry is a list of "name=value" lines, the value being the
// typed text, "<null>" or "<default>"; entries are kept oldest first. Nothing of it is stored.
//
// Dates and times are read in the locale given (the user's by default) and written in the
// server's fixed forms 'mm/dd/yyyy' and 'hh:nn:ss.zzz'.
//
// Qt Core only; main thread like the dialog that uses it.
#pragma once

#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_DBTypes.h"

class IKLR_StoredFunction;
class IKLR_StoredProcedure;

// What a caller reads per input parameter
struct TParamValue {
    QString Name;
    QString Value;
    bool Default = false;
    bool Null = true;
};

// The history of one routine in one window: entries of "name=value" lines, oldest first
using TParamValueHistory = QList<QStringList>;

// One input parameter as the dialog shows it
struct TParamValueParameter {
    QString Name;
    QString DatatypeText;
    TKLR_Datatype Datatype = dtUnknown;
    QString DeclaredDefault;  // empty when none
};

// The history as the history grid shows it: the distinct names (sorted, regardless of case) and
// one row of cells per entry (empty where the entry has no line for the name)
struct TParamHistoryTable {
    QStringList Columns;
    QList<QStringList> Rows;
};

class TProcedureParamValues {
public:
    static const QString NullText;     // "<null>"
    static const QString DefaultText;  // "<default>"

    TProcedureParamValues() = default;
    explicit TProcedureParamValues(std::vector<TParamValueParameter> parameters);
    // The input parameters of a routine, in declaration order
    static std::vector<TParamValueParameter> ParametersOf(IKLR_StoredProcedure* procedure);
    static std::vector<TParamValueParameter> ParametersOf(IKLR_StoredFunction* function);

    int Count() const { return int(m_parameters.size()); }
    const TParamValueParameter& Parameter(int index) const { return m_parameters.at(size_t(index)); }
    QString Value(int index) const { return m_values.at(size_t(index)); }
    bool IsNull(int index) const { return m_null.at(size_t(index)); }
    bool IsDefault(int index) const { return m_default.at(size_t(index)); }

    // Date, Time and DateTime are edited with a picker
    static bool UsesDateTimePicker(TKLR_Datatype datatype);
    // The Default box can be ticked: not for the picker types, else only with a declared default
    bool DefaultAvailable(int index) const;

    // The user typed a value: a non-empty one clears NULL and Default
    void EditValue(int index, const QString& text);
    // NULL set clears Default; Default set clears NULL; the typed text stays either way
    void EditNull(int index, bool null);
    void EditDefault(int index, bool isDefault);

    // The table of a history (none: no columns, no rows)
    static TParamHistoryTable HistoryTable(const TParamValueHistory* history);
    // Takes the row (from 0) of the table back: each column's cell goes to the parameters of
    // exactly that name; "<null>" sets NULL, "<default>" Default (also where the box is not
    // available), anything else becomes the value with both flags cleared. A row outside the
    // table does nothing.
    void PickHistoryRow(const TParamHistoryTable& table, int row);
    // The entry OK appends: one line per parameter, NULL before Default before the value
    QStringList HistoryEntry() const;

    TParamValue GetParamValue(int index) const;
    // The parameters joined by ", ": NULL, quoted character values (quotes doubled), dates and
    // times read in the locale and written 'mm/dd/yyyy', 'hh:nn:ss.zzz' or both; the other
    // date-time kinds quoted as typed; everything else as typed. A date or time that does not
    // read raises EConvertError.
    QString GetArgumentList(const QLocale& locale = QLocale()) const;

    // Reads a date, time or date-time text in the locale's short and long forms (a time alone,
    // a date alone, or a date followed by a time); invalid when it does not read
    static QDateTime ReadDateTime(const QString& text, const QLocale& locale);
    // The fixed texts of the argument list, without quotes; the time's separator is the locale's
    static QString ArgumentDateText(const QDateTime& value);
    static QString ArgumentTimeText(const QDateTime& value, const QLocale& locale);

private:
    std::vector<TParamValueParameter> m_parameters;
    std::vector<QString> m_values;
    std::vector<bool> m_null;
    std::vector<bool> m_default;
};
