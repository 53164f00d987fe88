/*
 * Builds the declaration form on the first call, then shares it.
 */
#include "uMySQLSourcePages.h"

#include "uMySQLObject.h"

const TSourceDeclarations& MySQLSourceDeclarations() {
    static const TSourceDeclarations form{QStringLiteral("DECLARE %1 %2;"), true, MySQLTextDialect()};
    return form;
}
