/*
 * Converts referential rules between their SQL words and the enumeration. The two directions are
 * not inverse: RESTRICT and NO ACTION both read as rrRestricted, which is written NO ACTION. The
 * separate test for RESTRICT lets a caller keep that difference.
 */
#include "uIBFReferentialConstraint.h"

#include "uKLR_Exceptions.h"

TKLR_ReferentialRule IBFReferentialRuleFromString(const QString& text) {
    const QString u = text.toUpper();
    if (u == QLatin1String("RESTRICT") || u == QLatin1String("NO ACTION")) return rrRestricted;
    if (u == QLatin1String("CASCADE")) return rrCascade;
    if (u == QLatin1String("SET NULL")) return rrSetNULL;
    if (u == QLatin1String("SET DEFAULT")) return rrSetDefault;
    // Empty text ends here too.
    throw Exception(QStringLiteral("(GetReferentialRuleFromString): unknown rule: ") + text);
}

bool IBFReferentialRuleIsDefault(const QString& text) { return text.compare(QLatin1String("RESTRICT"), Qt::CaseInsensitive) == 0; }

QString IBFStringFromReferentialRule(TKLR_ReferentialRule rule) {
    switch (rule) {
    case rrRestricted: return QStringLiteral("NO ACTION");
    case rrCascade: return QStringLiteral("CASCADE");
    case rrSetNULL: return QStringLiteral("SET NULL");
    case rrSetDefault: return QStringLiteral("SET DEFAULT");
    default: throw Exception(QStringLiteral("(GetStringFromReferentialRule): unknown rule."));
    }
}
