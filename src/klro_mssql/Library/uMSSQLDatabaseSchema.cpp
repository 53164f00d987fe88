/*
 * Marks a schema changed when it gets another owner, and scripts either its creation with that
 * owner or, with meoModified, its handover to that owner.
 */
#include "uMSSQLDatabaseSchema.h"

#include "uKLR_DDLList.h"

void TMSSQLDatabaseSchema::SetOwnerName(const QString& value) {
    // Compared before the base call, while GetOwnerName still answers the old owner.
    if (value != GetOwnerName()) Changed();
    TMSSQLDatabaseObject::SetOwnerName(value);
}

TDDLList* TMSSQLDatabaseSchema::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* ddl = TMSSQLDatabaseObject::ExtractDDL(options);
    const QString owner = TMSSQLModule::DelimitedPart(GetOwnerName());
    if (options.Contains(meoModified))
        AddDDLItem(QStringLiteral("ALTER AUTHORIZATION ON SCHEMA::") + GetDelimitedName() + QStringLiteral(" TO ") + owner +
                       MSSQLScriptTerminator(options),
                   QStringLiteral("Alter Schema"));
    else
        AddDDLItem(QStringLiteral("CREATE SCHEMA ") + GetDelimitedName() + QStringLiteral(" AUTHORIZATION ") + owner + MSSQLScriptTerminator(options),
                   QStringLiteral("Create Schema"));
    return ddl;
}
