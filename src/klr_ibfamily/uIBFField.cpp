#include "uIBFField.h"

namespace {

// True when the first "(" closes only at the last character
bool EnclosedWhole(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() < 2 || t.front() != QLatin1Char('(') || t.back() != QLatin1Char(')')) return false;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) quote = c;
        else if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')') && --depth == 0 && i != t.size() - 1) return false;
    }
    return depth == 0;
}

}  // namespace

QString IBSComputedByExpression(const QString& source) {
    // A source with parentheses inside (a * (b + 1)) still needs the enclosing pair
    return EnclosedWhole(source) ? source : QStringLiteral("( %1 )").arg(source);
}
