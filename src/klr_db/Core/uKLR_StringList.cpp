/*
 * Implements lookup, name=value access and text conversion over one ordered list of lines. The
 * name=value methods parse the lines on every call and keep no index, so direct edits of the lines
 * need no extra step. Searches run from the top, so the first of several matching lines answers.
 */
#include "uKLR_StringList.h"

int KStringList::IndexOf(const QString& s) const {
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).compare(s, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int KStringList::IndexOfName(const QString& name) const {
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString& l = m_lines.at(i);
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        // The first equals sign ends the name: "a=b=c" has the name "a" and the value "b=c". A
        // line without one has no name and is passed over.
        if (eq >= 0 && QStringView(l).left(eq).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString KStringList::Names(int i) const {
    const QString& l = m_lines.at(i);
    const qsizetype eq = l.indexOf(QLatin1Char('='));
    return eq >= 0 ? l.left(eq) : QString();
}

QString KStringList::ValueFromIndex(int i) const {
    const QString& l = m_lines.at(i);
    const qsizetype eq = l.indexOf(QLatin1Char('='));
    return eq >= 0 ? l.mid(eq + 1) : QString();
}

QString KStringList::Values(const QString& name) const {
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void KStringList::SetValue(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    // Only the first matching line goes; an unknown name with an empty value changes nothing.
    if (value.isEmpty()) {
        if (i >= 0) m_lines.removeAt(i);
        return;
    }
    const QString line = name + QLatin1Char('=') + value;
    if (i >= 0)
        m_lines[i] = line;
    else
        m_lines.append(line);
}

QString KStringList::Text() const {
    QString out;
    qsizetype n = 0;
    for (const QString& l : m_lines) n += l.size() + 2;
    out.reserve(n);
    for (const QString& l : m_lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

void KStringList::SetText(const QString& text) {
    m_lines.clear();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            m_lines.append(text.mid(start, i - start));
            // CR LF counts as one break; without this skip a CR LF between two lines would yield
            // an extra empty line.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
            start = i + 1;
        }
    }
    // Text that ends with a break adds no further line, so the output of Text() reads back with
    // the same number of lines.
    if (start < n) m_lines.append(text.mid(start));
}

QString KStringList::CommaText() const {
    QStringList parts;
    for (const QString& l : m_lines) {
        // An empty line needs quotes, or a list holding just one empty line would look like an
        // empty list.
        bool quote = l.isEmpty();
        for (QChar c : l)
            if (c == QLatin1Char(',') || c == QLatin1Char(' ') || c == QLatin1Char('"') || c.unicode() < 32) {
                quote = true;
                break;
            }
        if (quote) {
            QString q = l;
            q.replace(QLatin1Char('"'), QLatin1String("\"\""));
            parts << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            parts << l;
        }
    }
    return parts.join(QLatin1Char(','));
}
