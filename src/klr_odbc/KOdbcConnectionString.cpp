/*
 * Turns connection string text into an ordered list of key and value pairs and back, and hides
 * password values in text meant for display. A value that OdbcQuoteValue puts in braces is read
 * back by ParseConnectionString without them and with its doubled braces single again. Masking
 * does not parse and rebuild: it copies the original text piece by piece, so order, spacing and
 * quoting of the other items survive. The functions share no state.
 */
#include "KOdbcConnectionString.h"

#include <QtCore/QStringList>

QString OdbcQuoteValue(const QString& value) {
    bool needs = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) ||
                 value.contains(QLatin1Char('}'));
    if (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace())) needs = true;
    if (!needs) return value;
    // Only the closing brace is doubled, because only it could end the braced value: a;b}c becomes
    // {a;b}}c}.
    QString v = value;
    v.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

QString BuildConnectionString(const KConnectionStringItems& items) {
    QStringList parts;
    // Keys are written as given, without quoting, so they must not hold "=" or ";".
    for (const auto& it : items) parts << it.first + QLatin1Char('=') + OdbcQuoteValue(it.second);
    return parts.join(QLatin1Char(';'));
}

KConnectionStringItems ParseConnectionString(const QString& text) {
    KConnectionStringItems items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (text[i] == QLatin1Char(';') || text[i].isSpace())) ++i;
        if (i >= n) break;
        const qsizetype keyStart = i;
        while (i < n && text[i] != QLatin1Char('=') && text[i] != QLatin1Char(';')) ++i;
        QString key = text.mid(keyStart, i - keyStart).trimmed();
        QString value;
        // A key with no "=" is kept with a null value: "DSN;UID=x" gives DSN with null, then UID
        // with x.
        if (i < n && text[i] == QLatin1Char('=')) {
            ++i;
            while (i < n && text[i] == QLatin1Char(' ')) ++i;
            if (i < n && text[i] == QLatin1Char('{')) {
                ++i;
                while (i < n) {
                    // A doubled brace stands for one and a single brace ends the value, so {a}}b}
                    // reads as a}b. What follows the closing brace up to the next ";" is dropped,
                    // and an unclosed value takes the rest of the text.
                    if (text[i] == QLatin1Char('}')) {
                        if (i + 1 < n && text[i + 1] == QLatin1Char('}')) {
                            value += QLatin1Char('}');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    value += text[i++];
                }
                while (i < n && text[i] != QLatin1Char(';')) ++i;
            } else if (i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
                // The same doubling rule holds for the quote that opened the value: 'it''s' reads
                // as it's, and the other kind of quote is plain text inside.
                const QChar q = text[i++];
                while (i < n) {
                    if (text[i] == q) {
                        if (i + 1 < n && text[i + 1] == q) {
                            value += q;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    value += text[i++];
                }
                while (i < n && text[i] != QLatin1Char(';')) ++i;
            } else {
                const qsizetype vs = i;
                while (i < n && text[i] != QLatin1Char(';')) ++i;
                // A plain value ends only at ";", so a further "=" belongs to it: "a=b=c" gives a
                // the value b=c.
                value = text.mid(vs, i - vs).trimmed();
            }
        }
        // An item with an empty key, such as "=x", is left out.
        if (!key.isEmpty()) items.append({key, value});
    }
    return items;
}

QString ConnectionStringValue(const KConnectionStringItems& items, const QStringList& keys) {
    // The order of the items decides, not the order of `keys`: for keys UID and User ID, "User
    // ID=a;UID=b" gives a.
    for (const auto& it : items)
        for (const QString& k : keys)
            if (it.first.compare(k, Qt::CaseInsensitive) == 0) return it.second;
    return QString();
}

bool IsPasswordKey(const QString& key) {
    const QString k = key.trimmed().toLower();
    // The endings catch longer provider keys, such as "Jet OLEDB:Database Password".
    return k == QLatin1String("pwd") || k == QLatin1String("password") || k.endsWith(QLatin1String(" password")) ||
           k.endsWith(QLatin1String(":password"));
}

QString MaskConnectionStringPassword(const QString& text) {
    if (!text.contains(QLatin1Char('='))) return text;
    // Walk the text as ParseConnectionString does, keeping everything but password values as is
    QString out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype itemStart = i;
        while (i < n && text[i] != QLatin1Char('=') && text[i] != QLatin1Char(';')) ++i;
        const QString key = text.mid(itemStart, i - itemStart);
        // A piece without "=" holds no value to hide and is copied along with its ";".
        if (i >= n || text[i] == QLatin1Char(';')) {
            out += text.mid(itemStart, i - itemStart);
            if (i < n) out += text[i++];
            continue;
        }
        ++i;  // '='
        const qsizetype valueStart = i;
        qsizetype j = i;
        while (j < n && text[j] == QLatin1Char(' ')) ++j;
        if (j < n && (text[j] == QLatin1Char('{') || text[j] == QLatin1Char('"') || text[j] == QLatin1Char('\''))) {
            const QChar close = text[j] == QLatin1Char('{') ? QLatin1Char('}') : text[j];
            ++j;
            while (j < n) {
                if (text[j] == close) {
                    // Stepping over doubled closers keeps a ";" inside a quoted password from
                    // ending it early: PWD={a;b}}c};UID=x becomes PWD=*****;UID=x, with nothing of
                    // the password left behind.
                    if (j + 1 < n && text[j + 1] == close) { j += 2; continue; }
                    ++j;
                    break;
                }
                ++j;
            }
        }
        while (j < n && text[j] != QLatin1Char(';')) ++j;
        out += key + QLatin1Char('=');
        // The mask has a fixed length, so it tells neither how long the password is nor whether it
        // is empty.
        out += IsPasswordKey(key) ? QStringLiteral("*****") : text.mid(valueStart, j - valueStart);
        i = j;
        if (i < n) out += text[i++];
    }
    return out;
}
