/*
 * Cuts a connection string into its semicolon-separated entries, drops those whose key names a
 * password and joins the rest in their old order; text without an equals sign is returned at once.
 */
#include "uKLR_DBEvents.h"

#include <QtCore/QStringList>

namespace {
bool IsPasswordKey(const QString& key) {
    const QString k = key.trimmed().toLower();
    // Only the ending is compared, so "Database Password" counts too, while "Password Hint" does
    // not.
    return k == QLatin1String("pwd") || k.endsWith(QLatin1String("password"));
}
}  // namespace

QString KLR_StripConnectionStringPasswords(const QString& text) {
    if (!text.contains(QLatin1Char('='))) return text;
    // Split at semicolons outside braces and quotes
    QStringList parts;
    QString current;
    QChar quote;
    int braces = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (braces > 0) {
            // inside braces "}}" stands for one "}" and "{" is an ordinary character
            if (c == QLatin1Char('}')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) {
                    // Adds the first brace of the pair here and the second at the end of the loop
                    // body, so the entry keeps its exact text.
                    current += c;
                    ++i;
                } else {
                    braces = 0;
                }
            }
        } else if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('{')) {
            ++braces;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;

    QStringList kept;
    bool removed = false;
    for (const QString& p : parts) {
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        // "Server=a;PWD={x;y};Db=c" gives three entries and comes back as "Server=a;Db=c"; an
        // entry without a key is kept.
        if (eq > 0 && IsPasswordKey(p.left(eq))) {
            removed = true;
            continue;
        }
        kept << p;
    }
    return removed ? kept.join(QLatin1Char(';')) : text;
}
