/*
 * Stateless helpers that tell which attributes a datatype takes, turn a catalogue sub type into a
 * datatype and unquote a default's text.
 */
#include "uIBFFieldDef.h"

bool SupportsCharacterSet(TKLR_Datatype t) { return t == dtChar || t == dtVarChar || t == dtBLOB; }
bool SupportsCollation(TKLR_Datatype t) { return t == dtChar || t == dtVarChar; }
bool SupportsLength(TKLR_Datatype t) {
    return t == dtDecimal || t == dtNumeric || t == dtChar || t == dtVarChar || t == dtCString || t == dtBLOB;
}
bool SupportsScale(TKLR_Datatype t) { return t == dtDecimal || t == dtNumeric; }

TKLR_Datatype IBFBySubType(TKLR_Datatype plain, int subType) {
    switch (subType) {
    case 0: return plain;
    case 1: return dtNumeric;
    case 2: return dtDecimal;
    default: return dtUnknown;
    }
}

QString IBSUnquoteDefault(const QString& text) {
    const QChar q = QLatin1Char('\'');
    // Below three characters there is nothing to unquote, which also keeps '' distinct from no
    // default.
    if (text.size() < 3 || text.front() != q || text.back() != q) return text;
    const QString inner = text.mid(1, text.size() - 2);
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // 'a' || 'b' starts and ends with a quote too, but its second quote is followed by a
        // space, so the whole text returns unchanged.
        if (inner.at(i) == q) {
            // An inner quote must be doubled, else the text is not one literal
            if (i + 1 >= inner.size() || inner.at(i + 1) != q) return text;
            ++i;
        }
        out += inner.at(i);
    }
    return out;
}
