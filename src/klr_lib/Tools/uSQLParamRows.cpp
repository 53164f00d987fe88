/*
 * Carries parameter values from a statement's field types through the grid to the statement and
 * into a history of runs. A field type is mapped to a row type, which decides the editor, the
 * first value and how the text is read back when sent. Rows keep their values as text, so the same
 * options have to be used for setting up, formatting, reading and sending. A value that does not
 * read raises EConvertError and never reaches the statement. The NULL flag takes precedence over
 * the text in the checks, in sending and in the history.
 */
#include "uSQLParamRows.h"

#include <algorithm>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>

#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

namespace {

// Indexed by TParamDataType, so the order must follow the enum. A type added there needs a name
// here and a higher PARAM_DATA_TYPE_COUNT.
const char* const kParamTypeNames[PARAM_DATA_TYPE_COUNT] = {"Unknown",     "BLOB", "Boolean", "Character", "Date",
                                                            "Date & Time", "GUID", "Integer", "Numerical", "Time"};

// Filling all three places in one arg call keeps a "%1" or "%2" typed into the value from being
// replaced as a place marker.
[[noreturn]] void ParamUnreadable(const TSQLParamRow& row, const QString& what) {
    throw EConvertError(QStringLiteral("Parameter \"%1\": '%2' is not a valid %3").arg(row.Name, row.Value, what));
}

// A format with every year of fewer than four digits widened to four
QString FourDigitYears(QString format) {
    static const QRegularExpression years(QStringLiteral("y+"));
    // "dd.MM.yy" becomes "dd.MM.yyyy"; a run of four is replaced by itself.
    return format.replace(years, QStringLiteral("yyyy"));
}

// A time format that shows seconds
QString WithSeconds(QString format) {
    if (format.contains(QLatin1Char('s'))) return format;
    static const QRegularExpression minutes(QStringLiteral("mm"));
    const QRegularExpressionMatch m = minutes.match(format);
    // The seconds go right after the minutes, not at the end, so a day-half marker stays last:
    // "h:mm AP" becomes "h:mm:ss AP". A format without "mm" comes back unchanged.
    if (m.hasMatch()) format.insert(m.capturedEnd(), QStringLiteral(":ss"));
    return format;
}

// The time format without seconds, read too where a user leaves them out
QString WithoutSeconds(const TSQLParamOptions& options) {
    return options.LocaleDates ? options.Locale.timeFormat(QLocale::ShortFormat) : QStringLiteral("HH:mm");
}

QDate ReadDate(const QString& text, const TSQLParamOptions& options) {
    return options.LocaleDates ? options.Locale.toDate(text, SQLPARAM_DateFormat(options)) : QDate::fromString(text, SQLPARAM_DateFormat(options));
}

QTime ReadTime(const QString& text, const QString& format, const TSQLParamOptions& options) {
    return options.LocaleDates ? options.Locale.toTime(text, format) : QTime::fromString(text, format);
}

// Leaves the caller's file open on success: SQLPARAM_Send streams from it, while
// SQLPARAM_CheckFiles lets it go out of scope, which closes it.
void CheckFile(const TSQLParamRow& row, QFile& file) {
    if (!file.open(QIODevice::ReadOnly))
        throw EConvertError(QStringLiteral("Parameter \"%1\": cannot read the file \"%2\": %3").arg(row.Name, row.Value, file.errorString()));
}

}  // namespace

QString SQLPARAM_DataTypeName(TParamDataType type) {
    // A value outside the enum gives an empty string instead of reading past the table.
    return type >= 0 && type < PARAM_DATA_TYPE_COUNT ? QString::fromLatin1(kParamTypeNames[type]) : QString();
}

QStringList SQLPARAM_DataTypeNames() {
    QStringList names;
    for (const char* n : kParamTypeNames) names << QString::fromLatin1(n);
    return names;
}

TSQLParamOptions SQLPARAM_SQLEditorOptions(const QLocale& locale) {
    TSQLParamOptions options;
    options.LocaleDates = true;
    options.Locale = locale;
    options.ExactNumerics = true;
    return options;
}

// LocaleDates and ExactNumerics keep their false defaults, which gives the fixed date forms and
// floating numbers.
TSQLParamOptions SQLPARAM_SimpleEditorOptions() {
    TSQLParamOptions options;
    options.FieldKinds = true;
    options.NarrowIntegers = true;
    options.UnsupportedAsText = true;
    options.GreyBooleanIsNull = true;
    return options;
}

// ---- the set-up ----

TParamDataType SQLPARAM_TypeOf(TFieldType fieldType, const TSQLParamOptions& options) {
    const bool kinds = options.FieldKinds;
    switch (fieldType) {
    case ftString: case ftFixedChar: case ftWideString: return pdtCharacter;
    case ftMemo: case ftFmtMemo: return kinds ? pdtCharacter : pdtUnknown;
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: return pdtInteger;
    case ftBoolean: return pdtBoolean;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: return pdtNumeric;
    case ftDate: return kinds ? pdtDate : pdtDateTime;
    case ftTime: return kinds ? pdtTime : pdtDateTime;
    case ftDateTime: return pdtDateTime;
    case ftTimeStamp: return kinds ? pdtDateTime : pdtUnknown;
    case ftBytes: case ftVarBytes: case ftBlob: return pdtBLOB;
    // A parameter the library does not describe is text, as far as the field's kind goes
    case ftUnknown: return kinds ? pdtCharacter : pdtUnknown;
    // ftGuid lands here as well, so no field type yields pdtGUID; a row has that type only when it
    // is assigned before SQLPARAM_SetUp.
    default: return pdtUnknown;
    }
}

// Works from Type and DataType, which must be set beforehand, and throws away the value the row
// had. DataType is left alone, so a row reported as ftLargeint, switched to Character and back to
// Integer, gets ftLargeint again.
void SQLPARAM_SetUp(TSQLParamRow& row, const QDateTime& now, const TSQLParamOptions& options) {
    row.EditMask.clear();
    row.Null = false;
    row.Value.clear();
    row.FieldType = ftUnknown;
    switch (row.Type) {
    case pdtCharacter:
        row.Editor = speText;
        row.FieldType = ftString;
        break;
    case pdtGUID:
        row.Editor = speText;
        row.FieldType = ftGuid;
        break;
    case pdtInteger:
        row.Editor = speInteger;
        row.EditMask = QStringLiteral("maskInteger");
        row.Value = QStringLiteral("0");
        row.FieldType = row.DataType == ftLargeint ? ftLargeint : ftInteger;
        break;
    case pdtNumeric:
        row.Editor = speFloat;
        row.Value = QStringLiteral("0");
        row.FieldType = row.DataType == ftBCD || row.DataType == ftFMTBcd ? row.DataType : ftFloat;
        break;
    case pdtBoolean:
        row.Editor = speBoolean;
        row.Value = QStringLiteral("0");
        row.FieldType = ftBoolean;
        break;
    case pdtBLOB:
        row.Editor = speFile;
        // No file is chosen yet. Being NULL, the row is skipped by SQLPARAM_CheckFiles and sent as
        // NULL, so an unused BLOB row does not stop the run.
        row.Null = true;
        break;
    case pdtDate: case pdtDateTime: case pdtTime:
        row.Editor = row.Type == pdtDate ? speDate : row.Type == pdtTime ? speTime : speDateTime;
        row.Value = SQLPARAM_FormatDateTime(row.Type, now, options);
        row.FieldType = row.Type == pdtDate ? ftDate : row.Type == pdtTime ? ftTime : ftDateTime;
        break;
    case pdtUnknown:
        row.Editor = speUnsupported;
        row.Value = QStringLiteral("[not supported]");
        // While this flag is set, the parameter is sent as NULL and the placeholder text stays in
        // the grid.
        row.Null = true;
        break;
    }
}

TSQLParamRow SQLPARAM_NewRow(const QString& name, TFieldType fieldType, const QDateTime& now, const TSQLParamOptions& options) {
    TSQLParamRow row;
    row.Name = name;
    row.DataType = fieldType;
    row.Type = SQLPARAM_TypeOf(fieldType, options);
    // SQLPARAM_SetUp does not touch this flag. Such a row is set up as pdtCharacter, and the flag
    // only adds the choice of a file.
    row.Untyped = options.FieldKinds && fieldType == ftUnknown;
    SQLPARAM_SetUp(row, now, options);
    return row;
}

void SQLPARAM_EditValue(TSQLParamRow& row, const QString& value) {
    row.Value = value;
    // Emptying the cell leaves the flag as it was: a NULL row stays NULL, and any other row now
    // holds an empty text.
    if (!value.isEmpty()) row.Null = false;
}

void SQLPARAM_EditNull(TSQLParamRow& row, bool null) {
    row.Null = null;
    // The old value is not kept, so taking NULL back leaves an empty cell.
    if (null) row.Value.clear();
}

void SQLPARAM_SetFile(TSQLParamRow& row, const QString& fileName) {
    // Once converted, the row still offers the file button, because SQLPARAM_TakesFile also
    // accepts the speFile editor.
    if (row.Untyped) {
        row.Type = pdtBLOB;
        row.DataType = ftBlob;
        row.Editor = speFile;
        row.Untyped = false;
    }
    row.Value = fileName;
    row.Null = false;
}

// ---- dates and times ----

QString SQLPARAM_DateFormat(const TSQLParamOptions& options) {
    return options.LocaleDates ? FourDigitYears(options.Locale.dateFormat(QLocale::ShortFormat)) : QStringLiteral("yyyy-MM-dd");
}

QString SQLPARAM_TimeFormat(const TSQLParamOptions& options) {
    return options.LocaleDates ? WithSeconds(options.Locale.timeFormat(QLocale::ShortFormat)) : QStringLiteral("HH:mm:ss");
}

QString SQLPARAM_DateTimeFormat(const TSQLParamOptions& options) {
    // SQLPARAM_ReadDateTime parses with this same form, so what the grid shows also reads back.
    return SQLPARAM_DateFormat(options) + QLatin1Char(' ') + SQLPARAM_TimeFormat(options);
}

QString SQLPARAM_FormatDateTime(TParamDataType type, const QDateTime& value, const TSQLParamOptions& options) {
    // Every type other than pdtDate and pdtTime gets the combined form.
    const QString format = type == pdtDate ? SQLPARAM_DateFormat(options)
                           : type == pdtTime ? SQLPARAM_TimeFormat(options)
                                             : SQLPARAM_DateTimeFormat(options);
    if (!options.LocaleDates) return type == pdtDate ? value.date().toString(format)
                                     : type == pdtTime ? value.time().toString(format)
                                                       : value.toString(format);
    return type == pdtDate ? options.Locale.toString(value.date(), format)
           : type == pdtTime ? options.Locale.toString(value.time(), format)
                             : options.Locale.toString(value, format);
}

QDateTime SQLPARAM_ReadDateTime(const TSQLParamRow& row, const TSQLParamOptions& options) {
    const QString text = row.Value.trimmed();
    QDateTime value;
    switch (row.Type) {
    case pdtDate: {
        const QDate d = ReadDate(text, options);
        if (d.isValid()) value = QDateTime(d, QTime(0, 0));
        break;
    }
    case pdtTime: {
        QTime t = ReadTime(text, SQLPARAM_TimeFormat(options), options);
        // In the fixed forms "14:05" fails "HH:mm:ss" and is then read by "HH:mm" as 14:05:00.
        if (!t.isValid()) t = ReadTime(text, WithoutSeconds(options), options);
        // A QDateTime is valid only with a date, so a time alone needs one; a fixed day makes
        // equal times give equal values.
        if (t.isValid()) value = QDateTime(QDate(1899, 12, 30), t);
        break;
    }
    default: {
        value = options.LocaleDates ? options.Locale.toDateTime(text, SQLPARAM_DateTimeFormat(options))
                                    : QDateTime::fromString(text, SQLPARAM_DateTimeFormat(options));
        // "2024-03-05" does not match the full form and is read as 2024-03-05 00:00:00.
        if (!value.isValid()) {
            // a date alone is midnight of that day
            const QDate d = ReadDate(text, options);
            if (d.isValid()) value = QDateTime(d, QTime(0, 0));
        }
        break;
    }
    }
    if (!value.isValid()) {
        // The message shows the form that was expected, so the user can see how to type the value.
        const QString what = row.Type == pdtDate   ? QStringLiteral("date (%1)").arg(SQLPARAM_DateFormat(options))
                             : row.Type == pdtTime ? QStringLiteral("time (%1)").arg(SQLPARAM_TimeFormat(options))
                                                   : QStringLiteral("date and time (%1)").arg(SQLPARAM_DateTimeFormat(options));
        // Does not return, so the value handed back below is valid.
        ParamUnreadable(row, what);
    }
    return value;
}

// ---- sending ----

void SQLPARAM_CheckFiles(const std::vector<TSQLParamRow>& rows) {
    for (const TSQLParamRow& row : rows) {
        if (row.Null || row.Type != pdtBLOB) continue;
        // Opened only as a test and closed at the end of each pass; SQLPARAM_Send opens the file
        // again when its turn comes.
        QFile file(row.Value);
        CheckFile(row, file);
    }
}

void SQLPARAM_Send(TKLR_Statement& statement, int index, const TSQLParamRow& row, const TSQLParamOptions& options) {
    // Tested before the value is read, so an empty or unreadable text in a NULL row raises
    // nothing.
    if (row.Null) {
        statement.SetParamNull(index);
        return;
    }
    switch (row.Type) {
    case pdtBLOB: {
        QFile file(row.Value);
        CheckFile(row, file);
        // The parameter is addressed by name here, hence the lookup by index. The file is closed
        // when this function returns, so it is open to the statement only during the call.
        statement.LoadParamFromStream(statement.GetParamName(index), &file);
        return;
    }
    case pdtBoolean:
        // "2" is the grey state. Any text other than "1" and "2", an empty one included, is sent
        // as FALSE.
        if (row.Value == QLatin1String("2")) statement.SetParamNull(index);
        else statement.SetParamAsString(index, row.Value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        return;
    case pdtInteger: {
        bool ok = false;
        // toInt fails outside the 32-bit range, so 3000000000 raises here, while the same text in
        // a row reported as ftLargeint goes through the 64-bit branch below.
        if (options.NarrowIntegers && row.DataType != ftLargeint) {
            const int value = row.Value.trimmed().toInt(&ok);
            if (!ok) ParamUnreadable(row, QStringLiteral("integer value"));
            statement.SetParamAsInteger(index, value);
            return;
        }
        const qint64 value = row.Value.trimmed().toLongLong(&ok);
        if (!ok) ParamUnreadable(row, QStringLiteral("integer value"));
        statement.SetParamAsVariant(index, QVariant::fromValue<qint64>(value));
        return;
    }
    case pdtNumeric: {
        QString text = row.Value.trimmed();
        if (!options.ExactNumerics) {
            bool ok = false;
            const double value = text.toDouble(&ok);  // the point, as the fixed forms show it
            if (!ok) ParamUnreadable(row, QStringLiteral("floating point value"));
            statement.SetParamAsFloat(index, value);
            return;
        }
        // The exact digits go to the server: a double would change values beyond 15 digits.
        // The locale's decimal separator is accepted beside the point.
        const QString point = options.Locale.decimalPoint();
        // Swapped only when the text has no point. With a comma locale "3,14" becomes "3.14", but
        // "1.234,5" keeps its comma and is refused below instead of being sent as a different
        // number.
        if (point != QLatin1String(".") && !text.contains(QLatin1Char('.'))) text.replace(point, QStringLiteral("."));
        // Takes "5.", ".5" and "-1.5e3"; refuses an empty text, a lone point and group separators
        // as in "1,234.5".
        static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        if (!number.match(text).hasMatch()) ParamUnreadable(row, QStringLiteral("number"));
        statement.SetParamAsString(index, text);
        return;
    }
    case pdtDate: case pdtDateTime: case pdtTime:
        // The value is read before the setter is called, so an unreadable date leaves this
        // parameter as it was.
        statement.SetParamAsDateTime(index, SQLPARAM_ReadDateTime(row, options));
        return;
    case pdtCharacter: case pdtGUID:
        statement.SetParamAsString(index, row.Value);
        return;
    case pdtUnknown:
        if (options.UnsupportedAsText) statement.SetParamAsString(index, row.Value);
        return;
    }
}

void SQLPARAM_SendAll(TKLR_Statement& statement, const std::vector<TSQLParamRow>& rows, const TSQLParamOptions& options) {
    // Every file is read before anything is sent, so a file that cannot be read stops the run
    // before the statement executes and nothing stale is written
    SQLPARAM_CheckFiles(rows);
    // Rows and parameters are matched by position, not by name, and the shorter side ends the
    // loop. A value that does not read raises partway, with the parameters before it already set.
    for (int i = 0; i < int(rows.size()) && i < statement.GetParamCount(); ++i) SQLPARAM_Send(statement, i, rows[size_t(i)], options);
}

// ---- the history ----

const QString TSQLParamHistory::NullText = QStringLiteral("<null>");
const QString TSQLParamHistory::EmptyStringText = QStringLiteral("<emptystr>");

void TSQLParamHistory::Add(const std::vector<TSQLParamRow>& rows, const TSQLParamOptions& options) {
    std::vector<std::pair<QString, QString>> pairs;
    for (const TSQLParamRow& r : rows) {
        // With GreyBooleanIsNull a "2" is recorded as "<null>", matching what SQLPARAM_Send does
        // with it; without the option the "2" itself is kept.
        const bool null = r.Null || (options.GreyBooleanIsNull && r.Type == pdtBoolean && r.Value == QLatin1String("2"));
        const QString value = null ? NullText : r.Value.isEmpty() ? EmptyStringText : r.Value;
        auto same = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == r.Name; });
        if (same != pairs.end()) same->second = value;
        else pairs.emplace_back(r.Name, value);
        // The comparison is case-sensitive, so "id" and "ID" are two columns, although the sort
        // below ignores case. Columns add up over all runs until Clear.
        if (!m_columns.contains(r.Name)) m_columns << r.Name;
    }
    std::sort(m_columns.begin(), m_columns.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Inserting at the front moves every earlier run one index up, so a row number held from
    // before an Add then means a newer run.
    m_rows.insert(m_rows.begin(), std::move(pairs));
}

void TSQLParamHistory::Clear() {
    m_columns.clear();
    m_rows.clear();
}

QString TSQLParamHistory::Cell(int row, const QString& column) const {
    if (row < 0 || row >= RowCount()) return QString();
    // Names are compared exactly, as in Add.
    for (const auto& [name, value] : m_rows[size_t(row)])
        if (name == column) return value == EmptyStringText ? QString() : value;
    return QString();
}

void TSQLParamHistory::Restore(int row, std::vector<TSQLParamRow>& rows) const {
    if (row < 0 || row >= RowCount()) return;
    // Only Value and Null are written, so a row keeps its present type and editor, and rows whose
    // name the run did not have stay as they are. If "a" occurred twice with 1 and then 2, both
    // rows get 2.
    for (const auto& [name, value] : m_rows[size_t(row)])
        for (TSQLParamRow& r : rows) {
            if (r.Name != name) continue;
            if (value == NullText) {
                r.Value.clear();
                // A grey Boolean recorded as "<null>" comes back as an empty value with NULL set,
                // not as "2"; both are sent as NULL.
                r.Null = true;
            } else {
                r.Value = value == EmptyStringText ? QString() : value;
                r.Null = false;
            }
        }
}
