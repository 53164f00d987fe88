/*
 * Replaces a statement's text and runs an object's description statement, binding the description
 * as UTF-8 bytes when the SQL names its parameter.
 */
#include "uEditorStatements.h"

#include "uKLR_DBInterfaces.h"

void KLR_SetStatementText(TKLR_Statement* statement, const QString& sql) {
    statement->GetSQL().Clear();
    statement->GetSQL().Add(sql);
}

void KLR_RunDescriptionStatement(TKLR_Statement* statement, IKLR_Describable* describable) {
    if (!describable) return;
    const QString sql = describable->GetDescriptionSQL({});
    if (sql.trimmed().isEmpty()) return;
    KLR_SetStatementText(statement, sql);
    if (sql.contains(QLatin1String("klr_idesc"))) {
        statement->SetParamCheck(true);
        // The parameter must be known to the statement before its data is bound, so preparing
        // comes first.
        statement->Prepare();
        statement->SetParamBlobData(QStringLiteral("klr_idesc"), describable->GetDescription().toUtf8());
    }
    statement->Execute();
}
