/*
 * Turns each row of the cursor into one delimited line of UTF-8. Prepare reads the options once
 * and stores the delimiters and NULL texts as bytes, so it must run before any row is written.
 * ExportRecord then appends field after field through AppendValue, which copies the cursor's raw
 * values where it can and hands the rest to ValueText, the longer way through QString. Both ways
 * must give the same text for the same value, since the form in which a cursor delivers it decides
 * which one is taken.
 */
#include "uExportDataCSV.h"

#include <cstring>

#include <QtCore/QLocale>

#include "uKLR_Statement.h"

void TExportDataCSV::Prepare() {
    TExportDataPlainText::Prepare();
    const QString column = Options.Values(QStringLiteral("COLUMN_DELIMITER"));
    m_columnDelimiter = column.isEmpty() ? QLatin1Char(',') : column.front();
    const int textIndex = Options.IndexOfName(QStringLiteral("TEXT_DELIMITER"));
    const QString text = Options.Values(QStringLiteral("TEXT_DELIMITER"));
    // An option that is present but empty counts as absent, so it takes the word NONE, in any
    // letter case, to turn enclosing off.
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
    m_columnDelimiterBytes = QString(m_columnDelimiter).toUtf8();
    m_textDelimiterBytes = m_hasTextDelimiter ? QString(m_textDelimiter).toUtf8() : QByteArray();
    // Stays 0 for a delimiter that takes more than one byte in UTF-8; AppendValue then leaves
    // texts to ValueText, because the byte search in AppendEnclosed needs a single byte.
    m_asciiTextDelimiter = m_hasTextDelimiter && m_textDelimiter.unicode() < 0x80 ? char(m_textDelimiter.unicode()) : 0;
    m_nullPlain = CustomNULLText.toUtf8();
    // Enclosed reads the delimiter settings, so this has to come after them.
    m_nullEnclosed = Enclosed(CustomNULLText).toUtf8();
}

void TExportDataCSV::ProcessHeader() {
    QStringList names;
    for (const TWrittenField& f : m_fields) names << f.Name;
    WriteLine(names.join(m_columnDelimiter));
}

// A delimiter inside the text is doubled: with the double quote, a"b becomes "a""b".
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

// Takes a one-byte delimiter or none; AppendValue checks this before the call, as
// m_asciiTextDelimiter would otherwise be 0 and zero bytes would enclose the value.
void TExportDataCSV::AppendEnclosed(TEximByteBuffer& out, const char* bytes, int64_t size) const {
    if (!m_hasTextDelimiter) {
        out.Put(bytes, size_t(size));
        return;
    }
    out.Put(m_asciiTextDelimiter);
    // UTF-8 never has an ASCII byte inside a longer character: the delimiter's byte is the delimiter
    const char* end = bytes + size;
    for (const char* p = bytes; p < end;) {
        const char* hit = static_cast<const char*>(std::memchr(p, m_asciiTextDelimiter, size_t(end - p)));
        if (!hit) {
            out.Put(p, size_t(end - p));
            break;
        }
        // Copies up to and including the delimiter found, then puts it once more: ab"c goes out as
        // ab", then ", then c. An empty value skips the loop and leaves just the two enclosing
        // delimiters.
        out.Put(p, size_t(hit - p + 1));
        out.Put(m_asciiTextDelimiter);
        p = hit + 1;
    }
    out.Put(m_asciiTextDelimiter);
}

void TExportDataCSV::AppendValue(TEximByteBuffer& out, const TWrittenField& f) {
    const bool binary = EximIsBinaryType(f.Type);
    const bool numeric = EximIsNumericType(f.Type);
    const bool dateTime = EximIsDateTimeType(f.Type);
    const bool textType = !numeric && !dateTime && !binary && f.Type != ftBoolean;
    KRawValue v;
    Cursor->GetFieldRaw(f.Index, v);
    // For binary types the cursor is asked as well, so a NULL is found even where the raw kind
    // does not report it.
    if (v.Kind == KRawValue::rvNull || (binary && Cursor->FieldIsNull(f.Index))) {
        out.Put(textType ? m_nullEnclosed : m_nullPlain);
        return;
    }
    if (binary) {
        out.Put("(BLOB)");
        return;
    }
    if (textType && v.Kind == KRawValue::rvText && (m_asciiTextDelimiter || !m_hasTextDelimiter)) {
        AppendEnclosed(out, v.Bytes, v.Size);
        return;
    }
    if (numeric && v.Kind == KRawValue::rvText) {
        out.Put(v.Bytes, size_t(v.Size));
        return;
    }
    if (numeric && v.Kind == KRawValue::rvInteger) {
        EximAppendInteger(out, v.Integer, v.Scale);
        return;
    }
    if (dateTime && !m_localeDates &&
        (v.Kind == KRawValue::rvDate || v.Kind == KRawValue::rvTime || v.Kind == KRawValue::rvDateTime)) {
        // The parts the type has: a date without a time, a time without a date
        const bool hasDate = v.Kind != KRawValue::rvTime, hasTime = v.Kind != KRawValue::rvDate;
        if (f.Type == ftDate && hasDate) {
            EximAppendFixedDate(out, v.JulianDay);
            return;
        }
        if (f.Type == ftTime && hasTime) {
            EximAppendFixedTime(out, v.Microseconds);
            return;
        }
        // A date-and-time field for which just a date came gets midnight; one with just a time
        // matches no branch and goes on to ValueText.
        if (f.Type != ftDate && f.Type != ftTime && hasDate) {
            EximAppendFixedDate(out, v.JulianDay);
            out.Put(' ');
            EximAppendFixedTime(out, hasTime ? v.Microseconds : 0);
            return;
        }
    }
    // What is left: dates and times in the locale's form, Booleans, numbers that came neither as
    // text nor as integer, and texts that did not come as raw text or need a longer delimiter.
    out.Put(ValueText(f).toUtf8());
}

void TExportDataCSV::ExportRecord() {
    TEximByteBuffer& out = BeginLine();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0) out.Put(m_columnDelimiterBytes);
        AppendValue(out, m_fields[i]);
    }
    EndLine();
}
