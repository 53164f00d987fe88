#include "uEditSQLSimpleModel.h"

#include <algorithm>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>

#include "uGeneral.h"
#include "uKLR_Exceptions.h"
#include "uKLR_PasswordMask.h"
#include "uKLR_Statement.h"

const QString KLR_SQL_FILE_FILTER = QStringLiteral(
    "All SQL & Script Files (*.sql *.ddl *.dml);;SQL Files (*.sql);;DDL Files (*.ddl);;DML Files (*.dml);;"
    "Text Files (*.txt);;All Files (*)");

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
