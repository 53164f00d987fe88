/*
 * Tests a name in two independent rounds, first against the reserved words and keywords, then for
 * its characters, and adds at most one message from each round, so one name can bring two
 * findings.
 */
#include "uIBFObject.h"

#include "uSQLKeywords.h"
#include "uSQLText.h"

void IBFCheckObjectName(TKLR_BaseObject* object, const QString& name, TDialect dialect, TKLR_SchemaType schemaType,
                        const TIBFNameStyle& style) {
    const bool dialect1 = dialect == d1;
    const QString quoted = QLatin1Char(style.Quote) + name + QLatin1Char(style.Quote);
    const QString special = QLatin1Char('"') + name + QLatin1Char('"');
    // In dialect 1 a finding is an error, in dialect 3 a warning with the reason given
    const auto add = [&](const QString& subject, const QString& finding, const QString& why) {
        // The reason in `why` appears only in the warning; the dialect 1 error leaves it out.
        if (dialect1) object->AddMessage(mlError, QStringLiteral("Name %1 %2. You must use another name.").arg(subject, finding));
        else object->AddMessage(mlWarning, QStringLiteral("Name %1 %2%3. Consider using another name.").arg(subject, finding, why));
    };
    const QString delimited = QStringLiteral(" - this will result in a delimited identifier");
    // A word that is only an SQL keyword bypasses `add` and so stays a warning in dialect 1 too.
    if (IsReservedKeyword(schemaType, name)) add(quoted, QStringLiteral("is a reserved keyword"), QString());
    else if (IsSQLKeyword(name))
        object->AddMessage(mlWarning, QStringLiteral("Name %1 is %2. Consider using another name.").arg(quoted, QLatin1String(style.SQLKeyword)));
    // A name with a bad first character is not tested for special characters as well.
    if (!StartsWithAlpha(name)) add(quoted, QStringLiteral("doesn't start with an alphabetic character"), delimited);
    else if (HasExtraOrdinaryCharacters(name)) add(special, QStringLiteral("contains special characters"), delimited);
}
