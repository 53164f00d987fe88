/*
 * Finds text that Windows-1252 cannot hold by converting it and looking for question marks that
 * the text did not have. ColumnName and Value create an entry through Column only on a loss, so a
 * column that fits never appears; Finish stores the report built from those entries, empty when
 * there are none.
 */
#include "uEximCodePage.h"

#include "uEximEncoding.h"
#include "uExportData.h"

bool TEximCodePageCheck::Requested(const TExportData& data) {
    return data.Options.Values(QLatin1String(kOption)) == QLatin1String("1");
}

bool TEximCodePageCheck::Holds(QStringView text) {
    // A "?" that the text does not have at that place is a character the code page lacks
    const QByteArray bytes = EximAnsiBytes(text);
    // The two indexes advance together, one byte per UTF-16 unit, so bytes[at] must be the byte
    // made from text[i].
    qsizetype at = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++at) {
        if (QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            return false;  // beyond the Basic Multilingual Plane: never in the code page
        }
        if (bytes[at] == '?' && text[i] != QLatin1Char('?')) return false;
    }
    return true;
}

// The reference lasts only until the next new column, since push_back may move the entries.
TEximCodePageCheck::TColumn& TEximCodePageCheck::Column(const QString& column) {
    const QString name = m_relation.isEmpty() ? column : m_relation + QLatin1Char('.') + column;
    for (TColumn& c : m_columns)
        if (c.Name == name) return c;
    m_columns.push_back({name, 0, QString(), false});
    return m_columns.back();
}

void TEximCodePageCheck::ColumnName(const QString& column) {
    if (!Holds(column)) Column(column).NameLost = true;
}

void TEximCodePageCheck::Value(const QString& column, const QString& text) {
    if (Holds(text)) return;
    TColumn& c = Column(column);
    if (c.Count++ == 0) c.First = text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
}

QString TEximCodePageCheck::Report() const {
    QStringList lines;
    for (const TColumn& c : m_columns) {
        QStringList parts;
        if (c.NameLost) parts << QStringLiteral("its name");
        // The word and the value go in by one call, so a place marker inside the value stays plain
        // text.
        if (c.Count > 0)
            parts << QStringLiteral("%1 %2, the first \"%3\"").arg(c.Count).arg(c.Count == 1 ? QStringLiteral("value") : QStringLiteral("values"), c.First);
        lines << c.Name + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
    }
    return lines.join(QLatin1Char('\n'));
}

void TEximCodePageCheck::Finish(TExportData& data) const { data.Options.SetValue(QLatin1String(kResult), Report()); }
