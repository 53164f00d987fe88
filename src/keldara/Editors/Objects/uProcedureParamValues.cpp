/*
 * Holds one text, one NULL flag and one Default flag per input parameter in parallel vectors that
 * the constructor sizes together, so one index means the same parameter in all of them. The edit
 * methods and PickHistoryRow change that state, while HistoryEntry, GetParamValue and
 * GetArgumentList only read it. A caller's history becomes a grid through HistoryTable, and a row
 * number of that same grid goes back in through PickHistoryRow. Access goes through at(), so a
 * wrong index throws std::out_of_range.
 */
#include "uProcedureParamValues.h"

#include <algorithm>

#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"

const QString TProcedureParamValues::NullText = QStringLiteral("<null>");
const QString TProcedureParamValues::DefaultText = QStringLiteral("<default>");

namespace {

// Together with the date checks this decides what GetArgumentList puts in quotes; a type found in
// none of them is written bare, as typed.
bool IsArgumentCharacterType(TKLR_Datatype t) {
    switch (t) {
    case dtChar:
    case dtVarChar:
    case dtCString:
    case dtNChar:
    case dtNVarChar:
    case dtTinyText:
    case dtText:
    case dtMediumText:
    case dtLongText:
    case dtNText: return true;
    default: return false;
    }
}

bool IsOtherDateTimeType(TKLR_Datatype t) {
    return t == dtTimeStamp || t == dtInterval || t == dtSmallDateTime || t == dtYear;
}

QString Quoted(const QString& text) {
    QString inner = text;
    // Doubling keeps a quote inside the text from ending the literal: it's becomes 'it''s', and an
    // empty text becomes ''.
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// A template because both routine interfaces offer the same parameter methods. The rows hold their
// own texts and no pointer to the routine, and a null routine gives an empty list.
template <class R>
std::vector<TParamValueParameter> ParametersOfRoutine(R* routine) {
    std::vector<TParamValueParameter> out;
    if (!routine) return out;
    for (int i = 0; i < routine->GetInputCount(); ++i) {
        IKLR_RoutineParameter* p = routine->GetInputParameter(i);
        TParamValueParameter row;
        row.Name = p->GetName();
        row.DatatypeText = p->GetDatatypeString();
        row.Datatype = p->GetDatatype();
        row.DeclaredDefault = p->GetParamDefault();
        out.push_back(row);
    }
    return out;
}

}  // namespace

// The sizes are read from m_parameters, not from the argument, which has been moved from by then.
// This relies on m_parameters being declared first in the class, as members are initialised in
// declaration order. Each parameter starts as NULL with an empty text.
TProcedureParamValues::TProcedureParamValues(std::vector<TParamValueParameter> parameters)
    : m_parameters(std::move(parameters)),
      m_values(m_parameters.size()),
      m_null(m_parameters.size(), true),
      m_default(m_parameters.size(), false) {}

std::vector<TParamValueParameter> TProcedureParamValues::ParametersOf(IKLR_StoredProcedure* procedure) {
    return ParametersOfRoutine(procedure);
}

std::vector<TParamValueParameter> TProcedureParamValues::ParametersOf(IKLR_StoredFunction* function) {
    return ParametersOfRoutine(function);
}

bool TProcedureParamValues::UsesDateTimePicker(TKLR_Datatype datatype) {
    return datatype == dtDate || datatype == dtTime || datatype == dtDateTime;
}

bool TProcedureParamValues::DefaultAvailable(int index) const {
    const TParamValueParameter& p = Parameter(index);
    return !UsesDateTimePicker(p.Datatype) && !p.DeclaredDefault.isEmpty();
}

void TProcedureParamValues::EditValue(int index, const QString& text) {
    m_values.at(size_t(index)) = text;
    // Empty text leaves both flags alone: emptying the field of a NULL parameter keeps it NULL,
    // and emptying one without flags makes it an empty string, not NULL.
    if (!text.isEmpty()) {
        m_null.at(size_t(index)) = false;
        m_default.at(size_t(index)) = false;
    }
}

void TProcedureParamValues::EditNull(int index, bool null) {
    m_null.at(size_t(index)) = null;
    // Only setting a flag touches the other one. With both cleared, the text typed earlier counts
    // again.
    if (null) m_default.at(size_t(index)) = false;
}

void TProcedureParamValues::EditDefault(int index, bool isDefault) {
    m_default.at(size_t(index)) = isDefault;
    if (isDefault) m_null.at(size_t(index)) = false;
}

// Works in two passes, because a row can be laid out only once the names of all entries are known
// and sorted.
TParamHistoryTable TProcedureParamValues::HistoryTable(const TParamValueHistory* history) {
    TParamHistoryTable table;
    if (!history) return table;
    for (const QStringList& entry : *history)
        for (const QString& line : entry) {
            // A line without "=" is taken whole as the name, as in the second pass. The first
            // spelling met becomes the column's heading.
            const QString name = line.section(QLatin1Char('='), 0, 0);
            const bool known = std::any_of(table.Columns.cbegin(), table.Columns.cend(), [&](const QString& c) {
                return c.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (!known) table.Columns.append(name);
        }
    std::stable_sort(table.Columns.begin(), table.Columns.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QStringList& entry : *history) {
        QStringList cells(table.Columns.size());
        for (const QString& line : entry) {
            // Only the first "=" separates, so "A=1=2" gives the name A and the value "1=2".
            const int eq = line.indexOf(QLatin1Char('='));
            const QString name = eq < 0 ? line : line.left(eq);
            const QString value = eq < 0 ? QString() : line.mid(eq + 1);
            // When an entry names the same column twice, the later line wins.
            for (int c = 0; c < table.Columns.size(); ++c)
                if (table.Columns.at(c).compare(name, Qt::CaseInsensitive) == 0) cells[c] = value;
        }
        table.Rows.append(cells);
    }
    return table;
}

void TProcedureParamValues::PickHistoryRow(const TParamHistoryTable& table, int row) {
    if (row < 0 || row >= table.Rows.size()) return;
    const QStringList& cells = table.Rows.at(row);
    for (int c = 0; c < table.Columns.size(); ++c) {
        // An empty cell, also one left empty because the entry had no line for that name, ends as
        // an empty text with both flags cleared. Parameters without a column keep their state.
        const QString value = c < cells.size() ? cells.at(c) : QString();
        for (int i = 0; i < Count(); ++i) {
            if (m_parameters.at(size_t(i)).Name != table.Columns.at(c)) continue;
            // The flags are set before the value because the value line reads them: a marker turns
            // into a flag and is not kept as text.
            m_null.at(size_t(i)) = value == NullText;
            m_default.at(size_t(i)) = value == DefaultText;
            m_values.at(size_t(i)) = m_null.at(size_t(i)) || m_default.at(size_t(i)) ? QString() : value;
        }
    }
}

QStringList TProcedureParamValues::HistoryEntry() const {
    QStringList entry;
    for (int i = 0; i < Count(); ++i) {
        const QString& name = m_parameters.at(size_t(i)).Name;
        // Text typed under a flag is not recorded: ID with 5 typed and NULL set gives "ID=<null>",
        // so picking the entry back does not bring the 5 back.
        if (IsNull(i)) entry << name + QLatin1Char('=') + NullText;
        else if (IsDefault(i)) entry << name + QLatin1Char('=') + DefaultText;
        else entry << name + QLatin1Char('=') + Value(i);
    }
    return entry;
}

TParamValue TProcedureParamValues::GetParamValue(int index) const {
    TParamValue v;
    v.Name = Parameter(index).Name;
    v.Value = Value(index);
    v.Default = IsDefault(index);
    v.Null = IsNull(index);
    return v;
}

QDateTime TProcedureParamValues::ReadDateTime(const QString& text, const QLocale& locale) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QDateTime();
    QStringList dates = {locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat)};
    // A short form with a two-digit year also reads four digits
    if (dates.first().contains(QLatin1String("yy")) && !dates.first().contains(QLatin1String("yyyy")))
        dates.prepend(QString(dates.first()).replace(QLatin1String("yy"), QLatin1String("yyyy")));
    QStringList times = {locale.timeFormat(QLocale::ShortFormat), locale.timeFormat(QLocale::LongFormat)};
    // Both loops run over a copy since they append to the list itself. The second also sees what
    // the first added, so "h:mm AP" leads to "h:mm:ss AP" and then "h:mm:ss.zzz AP".
    for (const QString& f : QStringList(times))
        if (!f.contains(QLatin1Char('s'))) times << QString(f).replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    for (const QString& f : QStringList(times))
        if (f.contains(QLatin1String("ss")) && !f.contains(QLatin1Char('z')))
            times << QString(f).replace(QLatin1String("ss"), QLatin1String("ss.zzz"));
    times << QStringLiteral("H:mm:ss.zzz") << QStringLiteral("H:mm:ss") << QStringLiteral("H:mm");
    for (const QString& d : dates) {
        // The format has to match the whole text, so a date followed by a time fails here and goes
        // on to the combined forms. A date alone becomes its midnight.
        const QDate date = locale.toDate(t, d);
        if (date.isValid()) return QDateTime(date, QTime(0, 0));
        for (const QString& tf : times) {
            const QDateTime dt = locale.toDateTime(t, d + QLatin1Char(' ') + tf);
            if (dt.isValid()) return dt;
        }
    }
    for (const QString& tf : times) {
        const QTime time = locale.toTime(t, tf);
        // A time alone is a time on day 0, as a date-time conversion reads it
        if (time.isValid()) return QDateTime(QDate(1899, 12, 30), time);
    }
    return QDateTime();
}

QString TProcedureParamValues::ArgumentDateText(const QDateTime& value) {
    // Month first whatever the locale: day 5 of month 3 gives 03/05 before the year.
    return value.date().toString(QStringLiteral("MM/dd/yyyy"));
}

QString TProcedureParamValues::ArgumentTimeText(const QDateTime& value, const QLocale& locale) {
    QString separator = QStringLiteral(":");
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const int h = format.indexOf(QLatin1Char('h'), 0, Qt::CaseInsensitive);
    // The separator is the first non-letter after the hour: with "H.mm", 9:05:07 and 40 ms gives
    // 09.05.07.040. A format without an hour letter gives -1, the loop does not run and ":" stays.
    for (int i = h; i >= 0 && i < format.size(); ++i)
        if (!format.at(i).isLetter()) {
            separator = format.at(i);
            break;
        }
    const QTime t = value.time();
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return two(t.hour()) + separator + two(t.minute()) + separator + two(t.second()) + QLatin1Char('.') +
           QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
}

QString TProcedureParamValues::GetArgumentList(const QLocale& locale) const {
    QStringList parts;
    for (int i = 0; i < Count(); ++i) {
        const TKLR_Datatype type = Parameter(i).Datatype;
        const QString value = Value(i);
        // Tested before the type, so the text left under a NULL date is not read and cannot raise
        // an error.
        if (IsNull(i)) {
            parts << QStringLiteral("NULL");
        } else if (IsArgumentCharacterType(type) || IsOtherDateTimeType(type)) {
            parts << Quoted(value);
        } else if (UsesDateTimePicker(type)) {
            const QDateTime dt = ReadDateTime(value, locale);
            if (!dt.isValid())
                throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(value));
            if (type == dtDate) parts << Quoted(ArgumentDateText(dt));
            else if (type == dtTime) parts << Quoted(ArgumentTimeText(dt, locale));
            else parts << Quoted(ArgumentDateText(dt) + QLatin1Char(' ') + ArgumentTimeText(dt, locale));
        } else {
            parts << value;
        }
    }
    return parts.join(QStringLiteral(", "));
}
