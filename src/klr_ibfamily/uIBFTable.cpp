/*
 * Turns a delimited name back into its plain form: "A""B" gives A"B.
 */
#include "uIBFTable.h"

QString IBSUndelimitedName(const QString& name) {
    // The size test keeps a lone quote from counting as both the opening and the closing one; such
    // a name comes back unchanged.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}
