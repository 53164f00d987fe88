#include "uEditSQLSimpleModel.h"

#include <algorithm>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>

#include "uGeneral.h"
#include "uKLR_Exceptions.h"
#include "uKLR_PasswordMask.h"
#include "uKLR_Statement.h"

// ---- pages ----

TSQLPage::TSQLPage() : FileName(FILE_UNNAMED), NamePattern(QStringLiteral("Page &%d")) {}

QString TSQLPage::GetFullPageName() const {
    if (NamePattern.contains(QLatin1String("%d"))) {
        QString text = NamePattern;
        return text.replace(QLatin1String("%d"), QString::number(PageNumber));
    }
    return QStringLiteral("&%1 %2").arg(PageNumber).arg(NamePattern);
}

// ---- statement texts ----

QString SQLSIMPLE_BlockAtCaret(const QStringList& lines, int caretLine) {
    if (caretLine < 0 || caretLine >= lines.size() || lines[caretLine].trimmed().isEmpty()) return QString();
    int first = caretLine;
    while (first > 0 && !lines[first - 1].trimmed().isEmpty()) --first;
    int last = caretLine;
    while (last + 1 < lines.size() && !lines[last + 1].trimmed().isEmpty()) ++last;
    return lines.mid(first, last - first + 1).join(QStringLiteral("\r\n"));
}

QStringList SQLSIMPLE_ErrorLines(const QString& message) {
    QString text = message;
    const int tibo = int(text.indexOf(QLatin1String("TIBO")));
    if (tibo >= 0) text.truncate(tibo);
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(breaks);
    if (!text.contains(QLatin1String("ISC ERROR MESSAGE"))) {
        QStringList kept = lines;
        while (!kept.isEmpty() && kept.last().isEmpty()) kept.removeLast();
        return kept;
    }
    QString joined;
    for (int i = 3; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.toUpper().contains(QLatin1String("STATEMENT"))) continue;
        joined += line + QLatin1Char(' ');
    }
    return {joined};
}

QString SQLSIMPLE_DurationText(qint64 ms) {
    if (ms < 0) ms = 0;
    const qint64 minutes = ms / 60000;
    const qint64 seconds = (ms / 1000) % 60;
    const QString secs = QStringLiteral("%1.%2 sec").arg(seconds).arg(ms % 1000, 3, 10, QLatin1Char('0'));
    return minutes > 0 ? QStringLiteral("%1 min, %2").arg(minutes).arg(secs) : secs;
}

QString SQLSIMPLE_ExecutedText(const QString& rowsText, const QString& prepareText, qint64 ms) {
    return QStringLiteral("%1prepared in %2, processed in %3").arg(rowsText, prepareText, SQLSIMPLE_DurationText(ms));
}

QString SQLSIMPLE_OpenedText(const QString& prepareText, qint64 ms) {
    return QStringLiteral("Prepared in %1, processed in %2").arg(prepareText, SQLSIMPLE_DurationText(ms));
}

QString SQLSIMPLE_RowsAffectedText(int rows) {
    return rows == -1 ? QString() : QStringLiteral("%1 rows affected - ").arg(rows);
}

QString SQLSIMPLE_OneLine(const QString& statement) {
    static const QRegularExpression breaks(QStringLiteral("\n\r|\r\n|\n|\r"));
    QString text = statement;
    return text.replace(breaks, QStringLiteral(" "));
}

// ---- statement history ----

bool TSQLStatementHistory::Show(int index) {
    const QString& s = m_statements[index];
    if (m_noDuplicates)
        for (const Row& r : m_shown)
            if (m_statements[r.Index] == s) return false;
    Row row;
    row.Index = index;
    row.Statement = SQLSIMPLE_OneLine(s);
    row.Number = int(m_shown.size()) + 1;
    m_shown.insert(m_shown.begin(), row);
    return true;
}

bool TSQLStatementHistory::Add(const QString& statement, bool mysql) {
    m_statements << MaskPasswordLiterals(statement.trimmed(), mysql);
    return Show(int(m_statements.size()) - 1);
}

void TSQLStatementHistory::SetNoDuplicates(bool value) {
    m_noDuplicates = value;
    m_shown.clear();
    for (int i = 0; i < m_statements.size(); ++i) Show(i);
}

QString TSQLStatementHistory::ShownStatement(int row) const {
    if (row < 0 || row >= int(m_shown.size())) return QString();
    return m_statements[m_shown[size_t(row)].Index];
}

// ---- parameters ----

const QString SQLSIMPLE_DATE_FORMAT = QStringLiteral("yyyy-MM-dd");
const QString SQLSIMPLE_TIME_FORMAT = QStringLiteral("HH:mm:ss");
const QString SQLSIMPLE_DATETIME_FORMAT = QStringLiteral("yyyy-MM-dd HH:mm:ss");

TSQLParamRow SQLSIMPLE_DefaultParamRow(const QString& name, TFieldType type, const QDateTime& now) {
    TSQLParamRow row;
    row.Name = name;
    row.DataType = type;
    switch (type) {
    case ftString: case ftMemo: case ftFmtMemo: case ftFixedChar: case ftWideString:
        row.Editor = speText;
        break;
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint:
        row.Editor = speInteger;
        row.Value = QStringLiteral("0");
        row.EditMask = QStringLiteral("maskInteger");
        break;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
        row.Editor = speFloat;
        row.Value = QStringLiteral("0");
        break;
    case ftBoolean:
        row.Editor = speBoolean;
        row.Value = QStringLiteral("0");
        break;
    case ftBytes: case ftVarBytes: case ftBlob:
        row.Editor = speFile;
        row.Null = true;
        break;
    case ftDate:
        row.Editor = speDate;
        row.Value = now.date().toString(SQLSIMPLE_DATE_FORMAT);
        break;
    case ftTime:
        row.Editor = speTime;
        row.Value = now.time().toString(SQLSIMPLE_TIME_FORMAT);
        break;
    case ftDateTime: case ftTimeStamp:
        row.Editor = speDateTime;
        row.Value = now.toString(SQLSIMPLE_DATETIME_FORMAT);
        break;
    case ftUnknown:
        row.Editor = speText;
        row.Untyped = true;
        break;
    default:
        row.Editor = speUnsupported;
        row.Null = true;
        row.Value = QStringLiteral("[not supported]");
        break;
    }
    return row;
}

void SQLSIMPLE_SetParamFile(TSQLParamRow& row, const QString& fileName) {
    if (row.Untyped) {
        row.DataType = ftBlob;
        row.Editor = speFile;
        row.Untyped = false;
    }
    row.Value = fileName;
    row.Null = false;
}

void SQLSIMPLE_SetParamValue(TSQLParamRow& row, const QString& value) {
    row.Value = value;
    if (!value.isEmpty()) row.Null = false;
}

void SQLSIMPLE_SetParamNull(TSQLParamRow& row, bool null) {
    row.Null = null;
    if (null) row.Value.clear();
}

namespace {

[[noreturn]] void Unreadable(const TSQLParamRow& row, const QString& what) {
    throw EConvertError(QStringLiteral("Parameter \"%1\": '%2' is not a valid %3").arg(row.Name, row.Value, what));
}

QDateTime ReadDateTime(const TSQLParamRow& row) {
    const QString text = row.Value.trimmed();
    QDateTime value;
    switch (row.Editor) {
    case speDate: {
        const QDate d = QDate::fromString(text, SQLSIMPLE_DATE_FORMAT);
        if (d.isValid()) value = QDateTime(d, QTime(0, 0));
        break;
    }
    case speTime: {
        QTime t = QTime::fromString(text, SQLSIMPLE_TIME_FORMAT);
        if (!t.isValid()) t = QTime::fromString(text, QStringLiteral("HH:mm"));
        if (t.isValid()) value = QDateTime(QDate(1899, 12, 30), t);
        break;
    }
    default:
        value = QDateTime::fromString(text, SQLSIMPLE_DATETIME_FORMAT);
        if (!value.isValid()) {
            const QDate d = QDate::fromString(text, SQLSIMPLE_DATE_FORMAT);
            if (d.isValid()) value = QDateTime(d, QTime(0, 0));
        }
        break;
    }
    if (!value.isValid()) Unreadable(row, row.Editor == speTime ? QStringLiteral("time (HH:mm:ss)")
                                           : row.Editor == speDate ? QStringLiteral("date (yyyy-MM-dd)")
                                                                  : QStringLiteral("date and time (yyyy-MM-dd HH:mm:ss)"));
    return value;
}

}  // namespace

void SQLSIMPLE_BindParam(TKLR_Statement& statement, int index, const TSQLParamRow& row) {
    if (row.Null) {
        statement.SetParamNull(index);
        return;
    }
    switch (row.DataType) {
    case ftBlob: case ftBytes: case ftVarBytes: {
        QFile file(row.Value);
        if (!file.open(QIODevice::ReadOnly))
            throw EConvertError(QStringLiteral("Parameter \"%1\": cannot read the file \"%2\": %3")
                                    .arg(row.Name, row.Value, file.errorString()));
        statement.LoadParamFromStream(statement.GetParamName(index), &file);
        return;
    }
    case ftBoolean:
        if (row.Value == QLatin1String("2")) statement.SetParamNull(index);
        else statement.SetParamAsString(index, row.Value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        return;
    case ftSmallint: case ftInteger: case ftWord: {
        bool ok = false;
        const int value = row.Value.trimmed().toInt(&ok);
        if (!ok) Unreadable(row, QStringLiteral("integer value"));
        statement.SetParamAsInteger(index, value);
        return;
    }
    case ftLargeint: {
        bool ok = false;
        const qint64 value = row.Value.trimmed().toLongLong(&ok);
        if (!ok) Unreadable(row, QStringLiteral("integer value"));
        statement.SetParamAsVariant(index, QVariant::fromValue<qint64>(value));
        return;
    }
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: {
        bool ok = false;
        const double value = row.Value.trimmed().toDouble(&ok);  // the C locale's point, as shown
        if (!ok) Unreadable(row, QStringLiteral("floating point value"));
        statement.SetParamAsFloat(index, value);
        return;
    }
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        statement.SetParamAsDateTime(index, ReadDateTime(row));
        return;
    default:
        statement.SetParamAsString(index, row.Value);
        return;
    }
}

// ---- parameter history ----

const QString TSQLParamHistory::NullText = QStringLiteral("<null>");

void TSQLParamHistory::Add(const std::vector<TSQLParamRow>& rows) {
    std::vector<std::pair<QString, QString>> cells;
    for (const TSQLParamRow& r : rows) {
        const bool null = r.Null || (r.Editor == speBoolean && r.Value == QLatin1String("2"));
        cells.emplace_back(r.Name, null ? NullText : r.Value);
        if (!m_columns.contains(r.Name)) m_columns << r.Name;
    }
    std::sort(m_columns.begin(), m_columns.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_rows.insert(m_rows.begin(), std::move(cells));
}

void TSQLParamHistory::Clear() {
    m_columns.clear();
    m_rows.clear();
}

QString TSQLParamHistory::Cell(int row, const QString& column) const {
    if (row < 0 || row >= RowCount()) return QString();
    for (const auto& [name, value] : m_rows[size_t(row)])
        if (name == column) return value;
    return QString();
}

void TSQLParamHistory::Restore(int row, std::vector<TSQLParamRow>& rows) const {
    if (row < 0 || row >= RowCount()) return;
    for (const auto& [name, value] : m_rows[size_t(row)])
        for (TSQLParamRow& r : rows) {
            if (r.Name != name) continue;
            if (value == NullText) {
                r.Null = true;
                r.Value.clear();
            } else {
                r.Value = value;
                r.Null = false;
            }
        }
}
