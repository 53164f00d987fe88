/*
 * Adds at most two messages to an object about its name, running the keyword tests first and the
 * form tests second, each pair an else-if so that the first finding hides the second.
 */
#include "uSQLNameMessages.h"

#include "uKLR_DBObjectsImpl.h"
#include "uSQLKeywords.h"
#include "uSQLText.h"

void AddNameCheckMessages(TKLR_BaseObject& object, const QString& name, TKLR_SchemaType schemaType,
                          const TSQLTextDialect& dialect, const char* sqlKeywordWords) {
    const auto named = [&](const char* text) { return QString::fromLatin1(text).arg(name); };
    if (IsReservedKeyword(schemaType, name))
        object.AddMessage(mlError, named("Name \"%1\" is a reserved keyword. You must use another name."));
    else if (IsSQLKeyword(name))
        object.AddMessage(mlWarning, QStringLiteral("Name \"%1\" is %2. Consider using another name.")
                                         .arg(name, QString::fromLatin1(sqlKeywordWords)));
    // "1abc" gets the first warning. "#tmp" passes here but still gets the second one unless the
    // dialect's ExtraPlainCharacters hold "#". An empty name gets neither.
    if (!StartsWithAlpha(name) && !StartsWithNonDelimitedSpecial(name))
        object.AddMessage(mlWarning, named("Name \"%1\" doesn't start with an alphabetic character - this will result in a "
                                           "delimited identifier. Consider using another name."));
    else if (HasExtraOrdinaryCharacters(name, dialect))
        object.AddMessage(mlWarning, named("Name \"%1\" contains special characters - this will result in a delimited "
                                           "identifier. Consider using another name."));
}
