/*
 * Carries a statement parameter from its reported field type to an editable row, and from the row
 * to the statement. A row holds its value as text: set-up writes the start value, edits replace
 * it, and sending parses it by the row's type. Dates and times are written and read with the same
 * locale formats, so one locale must serve both steps. Text that cannot be read raises
 * EConvertError with the parameter's name. The history stores each run's values as text too, and
 * can put them back into rows of the same names.
 */
#include "uEditSQLParamsModel.h"

#include <algorithm>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>

#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

namespace {

// Indexed by TParamDataType, so the names must stand in the order of the enum; a new type needs
// its name at the same position.
const char* const kTypeNames[PARAM_DATA_TYPE_COUNT] = {"Unknown",   "BLOB", "Boolean", "Character", "Date",
                                                       "Date & Time", "GUID", "Integer", "Numerical", "Time"};

// Gives, for example: Parameter "ID": 'abc' is not a valid integer value. The three texts are
// filled in by one arg call, so a percent sign in the user's value stays as typed.
[[noreturn]] void Unreadable(const TEditSQLParamRow& row, const QString& what) {
    throw EConvertError(QStringLiteral("Parameter \"%1\": '%2' is not a valid %3").arg(row.Name, row.Value, what));
}

// A format with every year of fewer than four digits widened to four
QString FourDigitYears(QString format) {
    // "dd.MM.yy" becomes "dd.MM.yyyy", and a four-digit year stays as it is. With two digits the
    // century would be lost when the text is read back.
    static const QRegularExpression years(QStringLiteral("y+"));
    return format.replace(years, QStringLiteral("yyyy"));
}

// A time format that shows seconds
QString WithSeconds(QString format) {
    // "HH:mm" becomes "HH:mm:ss" and "h:mm AP" becomes "h:mm:ss AP". Without the seconds, a value
    // shown and read again would lose them. A format without "mm" is returned unchanged.
    if (format.contains(QLatin1Char('s'))) return format;
    static const QRegularExpression minutes(QStringLiteral("mm"));
    const QRegularExpressionMatch m = minutes.match(format);
    if (m.hasMatch()) format.insert(m.capturedEnd(), QStringLiteral(":ss"));
    return format;
}

}  // namespace

QString EDITSQL_ParamDataTypeName(TParamDataType type) {
    return type >= 0 && type < PARAM_DATA_TYPE_COUNT ? QString::fromLatin1(kTypeNames[type]) : QString();
}

QStringList EDITSQL_ParamDataTypeNames() {
    QStringList names;
    for (const char* n : kTypeNames) names << QString::fromLatin1(n);
    return names;
}

// Dates, times and timestamps all start as pdtDateTime. The types pdtDate, pdtTime and pdtGUID
// never come from here; a row has them only when its Type is set in another way.
TParamDataType EDITSQL_ParamDataTypeOf(TFieldType fieldType) {
    switch (fieldType) {
    case ftString: case ftFixedChar: case ftWideString: return pdtCharacter;
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: return pdtInteger;
    case ftBoolean: return pdtBoolean;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: return pdtNumeric;
    case ftDate: case ftTime: case ftDateTime: return pdtDateTime;
    case ftBytes: case ftVarBytes: case ftBlob: return pdtBLOB;
    default: return pdtUnknown;
    }
}

// Formatting, reading and the error text all take their patterns from these three functions, so a
// change here keeps them in step.
QString EDITSQL_ParamDateFormat(const QLocale& locale) { return FourDigitYears(locale.dateFormat(QLocale::ShortFormat)); }
QString EDITSQL_ParamTimeFormat(const QLocale& locale) { return WithSeconds(locale.timeFormat(QLocale::ShortFormat)); }
QString EDITSQL_ParamDateTimeFormat(const QLocale& locale) {
    return EDITSQL_ParamDateFormat(locale) + QLatin1Char(' ') + EDITSQL_ParamTimeFormat(locale);
}

QString EDITSQL_FormatParamDateTime(TParamDataType type, const QDateTime& value, const QLocale& locale) {
    switch (type) {
    case pdtDate: return locale.toString(value.date(), EDITSQL_ParamDateFormat(locale));
    case pdtTime: return locale.toString(value.time(), EDITSQL_ParamTimeFormat(locale));
    default: return locale.toString(value, EDITSQL_ParamDateTimeFormat(locale));
    }
}

QDateTime EDITSQL_ReadParamDateTime(const TEditSQLParamRow& row, const QLocale& locale) {
    const QString text = row.Value.trimmed();
    QDateTime value;
    switch (row.Type) {
    case pdtDate: {
        const QDate d = locale.toDate(text, EDITSQL_ParamDateFormat(locale));
        if (d.isValid()) value = QDateTime(d, QTime(0, 0));
        break;
    }
    case pdtTime: {
        const QTime t = locale.toTime(text, EDITSQL_ParamTimeFormat(locale));
        // A QDateTime without a valid date is invalid and would be reported as unreadable below,
        // so a time alone gets this fixed date.
        if (t.isValid()) value = QDateTime(QDate(1899, 12, 30), t);
        break;
    }
    default: {
        value = locale.toDateTime(text, EDITSQL_ParamDateTimeFormat(locale));
        if (!value.isValid()) {
            // a date alone is midnight of that day
            const QDate d = locale.toDate(text, EDITSQL_ParamDateFormat(locale));
            if (d.isValid()) value = QDateTime(d, QTime(0, 0));
        }
        break;
    }
    }
    // A failed parse in any branch leaves the value invalid and ends up here. The message names
    // the expected format, such as "date (dd.MM.yyyy)", so the user sees what to type.
    if (!value.isValid()) {
        const QString format = row.Type == pdtDate   ? EDITSQL_ParamDateFormat(locale)
                               : row.Type == pdtTime ? EDITSQL_ParamTimeFormat(locale)
                                                     : EDITSQL_ParamDateTimeFormat(locale);
        Unreadable(row, QStringLiteral("%1 (%2)").arg(row.Type == pdtTime ? QStringLiteral("time") : QStringLiteral("date"), format));
    }
    return value;
}

// Rebuilds whatever depends on Type and drops the old value, so Type and ReportedType must be set
// before the call. Name, Type and ReportedType stay untouched.
void EDITSQL_SetUpParamRow(TEditSQLParamRow& row, const QDateTime& now, const QLocale& locale) {
    row.EditMask.clear();
    row.Null = false;
    row.Value.clear();
    row.FieldType = ftUnknown;
    switch (row.Type) {
    case pdtCharacter:
        row.Editor = pceText;
        row.FieldType = ftString;
        break;
    case pdtGUID:
        row.Editor = pceText;
        row.FieldType = ftGuid;
        break;
    case pdtInteger:
        row.Editor = pceInteger;
        row.EditMask = QStringLiteral("maskInteger");
        row.Value = QStringLiteral("0");
        // The reported type is kept where it is the wider one: a column reported as ftLargeint
        // stays so, while a row switched to integer from a text type gets ftInteger.
        row.FieldType = row.ReportedType == ftLargeint ? ftLargeint : ftInteger;
        break;
    case pdtNumeric:
        row.Editor = pceText;
        row.Value = QStringLiteral("0");
        // The two BCD types are kept as reported; other numeric rows, ftCurrency among them,
        // become ftFloat.
        row.FieldType = row.ReportedType == ftBCD || row.ReportedType == ftFMTBcd ? row.ReportedType : ftFloat;
        break;
    case pdtBoolean:
        row.Editor = pceCheck;
        row.Value = QStringLiteral("0");
        row.FieldType = ftBoolean;
        break;
    case pdtBLOB:
        row.Editor = pceFile;
        // Null until a file name is entered, which EDITSQL_EditParamValue notices and then clears
        // the flag.
        row.Null = true;
        break;
    case pdtDate:
        row.Editor = pceDate;
        row.Value = EDITSQL_FormatParamDateTime(pdtDate, now, locale);
        row.FieldType = ftDate;
        break;
    case pdtDateTime:
        row.Editor = pceDateTime;
        row.Value = EDITSQL_FormatParamDateTime(pdtDateTime, now, locale);
        row.FieldType = ftDateTime;
        break;
    case pdtTime:
        row.Editor = pceTime;
        row.Value = EDITSQL_FormatParamDateTime(pdtTime, now, locale);
        row.FieldType = ftTime;
        break;
    case pdtUnknown:
        row.Editor = pceDefault;
        row.Value = QStringLiteral("[not supported]");
        // With Null set, EDITSQL_SendParam sends null and never looks at the placeholder text.
        row.Null = true;
        break;
    }
}

TEditSQLParamRow EDITSQL_NewParamRow(const QString& name, TFieldType fieldType, const QDateTime& now, const QLocale& locale) {
    TEditSQLParamRow row;
    row.Name = name;
    row.ReportedType = fieldType;
    // Both types must be in place before the set-up reads them. ftLargeint, for example, gives an
    // integer row with value "0" and FieldType ftLargeint.
    row.Type = EDITSQL_ParamDataTypeOf(fieldType);
    EDITSQL_SetUpParamRow(row, now, locale);
    return row;
}

void EDITSQL_EditParamValue(TEditSQLParamRow& row, const QString& value) {
    row.Value = value;
    // An empty text leaves the flag as it was: a null row stays null, and a row that is not null
    // now holds an empty string.
    if (!value.isEmpty()) row.Null = false;
}

void EDITSQL_EditParamNull(TEditSQLParamRow& row, bool null) {
    row.Null = null;
    // Null and a leftover text exclude each other. Taking null back does not restore the old text.
    if (null) row.Value.clear();
}

void EDITSQL_CheckParamFiles(const std::vector<TEditSQLParamRow>& rows) {
    for (const TEditSQLParamRow& row : rows) {
        // Only rows that will really read a file are tried. The file is opened and closed again,
        // nothing is kept, so EDITSQL_SendParam opens it anew and has its own check.
        if (row.Null || row.Type != pdtBLOB) continue;
        QFile file(row.Value);
        if (!file.open(QIODevice::ReadOnly))
            throw EConvertError(QStringLiteral("Parameter \"%1\": cannot read the file \"%2\": %3")
                                    .arg(row.Name, row.Value, file.errorString()));
    }
}

void EDITSQL_SendParam(TKLR_Statement& statement, int index, const TEditSQLParamRow& row, const QLocale& locale) {
    // Tested before the type, so a null row is sent without its text being parsed.
    if (row.Null) {
        statement.SetParamNull(index);
        return;
    }
    switch (row.Type) {
    case pdtBLOB: {
        QFile file(row.Value);
        if (!file.open(QIODevice::ReadOnly))
            throw EConvertError(QStringLiteral("Parameter \"%1\": cannot read the file \"%2\": %3")
                                    .arg(row.Name, row.Value, file.errorString()));
        statement.LoadParamFromStream(statement.GetParamName(index), &file);
        return;
    }
    case pdtBoolean:
        // The check box has three states as text: "2" is null, "1" is TRUE and anything else is
        // FALSE.
        if (row.Value == QLatin1String("2")) statement.SetParamNull(index);
        else statement.SetParamAsString(index, row.Value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        return;
    case pdtInteger: {
        bool ok = false;
        // Blanks around the number are allowed; group separators, an empty text and values beyond
        // 64 bits fail and are reported.
        const qint64 value = row.Value.trimmed().toLongLong(&ok);
        if (!ok) Unreadable(row, QStringLiteral("integer value"));
        statement.SetParamAsVariant(index, QVariant::fromValue<qint64>(value));
        return;
    }
    case pdtNumeric: {
        // The exact digits go to the server: a double would change values beyond 15 digits.
        // The locale's decimal separator is accepted beside the point.
        QString text = row.Value.trimmed();
        const QString point = locale.decimalPoint();
        // With a decimal comma "1,5" becomes "1.5". A text that already has a point is left alone,
        // so "1,234.5" keeps its comma and is refused below.
        if (point != QLatin1String(".") && !text.contains(QLatin1Char('.'))) text.replace(point, QStringLiteral("."));
        // Accepts "5.", ".5" and "-1e3"; an empty text, a lone sign or a second point does not
        // match.
        static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        if (!number.match(text).hasMatch()) Unreadable(row, QStringLiteral("number"));
        statement.SetParamAsString(index, text);
        return;
    }
    case pdtDate: case pdtDateTime: case pdtTime:
        statement.SetParamAsDateTime(index, EDITSQL_ReadParamDateTime(row, locale));
        return;
    case pdtCharacter: case pdtGUID:
        // Sent exactly as typed, blanks included; an empty text goes out as an empty string, not
        // as null.
        statement.SetParamAsString(index, row.Value);
        return;
    case pdtUnknown:
        return;
    }
}

// ---- parameter history ----

const QString TEditSQLParamHistory::NullText = QStringLiteral("<null>");
// Stored values are plain strings, so the markers keep null and the empty string apart. Cell turns
// this one back into an empty text but hands out the null marker as it is.
const QString TEditSQLParamHistory::EmptyStringText = QStringLiteral("<emptystr>");

void TEditSQLParamHistory::Add(const std::vector<TEditSQLParamRow>& rows) {
    std::vector<std::pair<QString, QString>> pairs;
    for (const TEditSQLParamRow& r : rows) {
        const QString value = r.Null ? NullText : r.Value.isEmpty() ? EmptyStringText : r.Value;
        auto same = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == r.Name; });
        // When a name occurs in several rows, the last value wins: rows A=1 and A=2 store A=2
        // once.
        if (same != pairs.end()) same->second = value;
        else pairs.emplace_back(r.Name, value);
        if (!m_columns.contains(r.Name)) m_columns << r.Name;
    }
    // The columns are the names of all runs together, sorted without regard to case. Runs store
    // name and value pairs, not positions, so sorting again does not disturb older rows.
    std::sort(m_columns.begin(), m_columns.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // The newest run goes in front, so row 0 is the latest and the older ones move down by one.
    m_rows.insert(m_rows.begin(), std::move(pairs));
}

void TEditSQLParamHistory::Clear() {
    m_columns.clear();
    m_rows.clear();
}

QString TEditSQLParamHistory::Cell(int row, const QString& column) const {
    // An empty result can mean a row out of range, a name that run did not have, or a stored empty
    // string.
    if (row < 0 || row >= RowCount()) return QString();
    for (const auto& [name, value] : m_rows[size_t(row)])
        if (name == column) return value == EmptyStringText ? QString() : value;
    return QString();
}

void TEditSQLParamHistory::Restore(int row, std::vector<TEditSQLParamRow>& rows) const {
    if (row < 0 || row >= RowCount()) return;
    for (const QString& column : m_columns) {
        const QString cell = Cell(row, column);
        for (TEditSQLParamRow& r : rows) {
            // Each row with the column's name is set, also when several share it. Rows whose name
            // the history does not know keep their value.
            if (r.Name != column) continue;
            if (cell == NullText) {
                r.Value.clear();
                r.Null = true;
            } else {
                // Both fields are set directly because EDITSQL_EditParamValue would leave a null
                // row null when the restored text is empty. The type stays the row's own, so the
                // text is parsed by it on sending.
                r.Value = cell;
                r.Null = false;
            }
        }
    }
}
