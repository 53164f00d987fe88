#include "uExportDataCSV.h"

#include <QtCore/QLocale>

#include "uKLR_Statement.h"

void TExportDataCSV::Prepare() {
    TExportDataPlainText::Prepare();
    const QString column = Options.Values(QStringLiteral("COLUMN_DELIMITER"));
    m_columnDelimiter = column.isEmpty() ? QLatin1Char(',') : column.front();
    const int textIndex = Options.IndexOfName(QStringLiteral("TEXT_DELIMITER"));
    const QString text = Options.Values(QStringLiteral("TEXT_DELIMITER"));
    if (textIndex < 0 || text.isEmpty()) {
        m_hasTextDelimiter = true;
        m_textDelimiter = QLatin1Char('"');
    } else if (text.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0) {
        m_hasTextDelimiter = false;
    } else {
        m_hasTextDelimiter = true;
        m_textDelimiter = text.front();
    }
    m_localeDates = Options.Values(QStringLiteral("DATEFORMAT_USEWINDOWS")) == QLatin1String("1");
}

void TExportDataCSV::ProcessHeader() {
    QStringList names;
    for (const TWrittenField& f : m_fields) names << f.Name;
    WriteLine(names.join(m_columnDelimiter));
}

QString TExportDataCSV::Enclosed(const QString& text) const {
    if (!m_hasTextDelimiter) return text;
    QString out;
    out.reserve(text.size() + 2);
    out += m_textDelimiter;
    for (QChar c : text) {
        out += c;
        if (c == m_textDelimiter) out += c;
    }
    out += m_textDelimiter;
    return out;
}

QString TExportDataCSV::ValueText(const TWrittenField& f) {
    const bool textType = !EximIsNumericType(f.Type) && !EximIsDateTimeType(f.Type) && !EximIsBinaryType(f.Type) &&
                          f.Type != ftBoolean;
    if (Cursor->FieldIsNull(f.Index)) return textType ? Enclosed(CustomNULLText) : CustomNULLText;
    if (textType) {
        const QString value = f.Type == ftWideString ? Cursor->GetFieldAsWideString(f.Index) : Cursor->GetFieldAsString(f.Index);
        return Enclosed(value);
    }
    if (EximIsBinaryType(f.Type)) return QStringLiteral("(BLOB)");
    if (EximIsDateTimeType(f.Type)) {
        const QDateTime value = Cursor->GetFieldAsDateTime(f.Index);
        const int sub = f.Type == ftDate ? 0 : Cursor->GetFieldSubMilliseconds(f.Index);
        const QLocale locale;
        // The value as the server holds it: a date without a time, a time with its milliseconds,
        // never a zone the value does not have
        switch (f.Type) {
        case ftDate:
            return m_localeDates ? locale.toString(value.date(), EximLocaleDateFormat(locale)) : EximFixedDate(value.date());
        case ftTime:
            return m_localeDates ? EximLocaleTime(value.time(), locale, sub) : EximFixedTime(value.time(), sub);
        default:
            return m_localeDates ? locale.toString(value.date(), EximLocaleDateFormat(locale)) + QLatin1Char(' ') +
                                       EximLocaleTime(value.time(), locale, sub)
                                 : EximFixedDateTime(value, sub);
        }
    }
    return Cursor->GetFieldAsString(f.Index);  // numbers and booleans, never enclosed
}

void TExportDataCSV::ExportRecord() {
    QString line;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0) line += m_columnDelimiter;
        line += ValueText(m_fields[i]);
    }
    WriteLine(line);
}
