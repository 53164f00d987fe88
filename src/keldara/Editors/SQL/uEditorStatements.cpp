/*
 * Keeps the description SQL in one function that both the run and any display of it use, so the
 * text shown and the text executed come from the same source. Replacing a statement's text,
 * masking and running are separate steps on a statement the caller owns.
 */
#include "uEditorStatements.h"

#include "uKLR_DBInterfaces.h"
#include "uKLR_PasswordMask.h"

void KLR_SetStatementText(TKLR_Statement* statement, const QString& sql) {
    statement->GetSQL().Clear();
    statement->GetSQL().Add(sql);
}

QString KLR_DescriptionStatementText(IKLR_Describable* describable) {
    if (!describable) return QString();
    const QString sql = describable->GetDescriptionSQL({});
    return sql.trimmed().isEmpty() ? QString() : sql;
}

QString KLR_QuestionWithStatements(const QString& question, const QStringList& statements) {
    QStringList shown;
    for (const QString& sql : statements) {
        // Masking comes before the blank test and the ending: "DROP X " is shown as "DROP X;",
        // while "DROP X;" keeps its single semicolon.
        const QString text = MaskPasswordLiterals(sql).trimmed();
        if (!text.isEmpty()) shown << (text.endsWith(QLatin1Char(';')) ? text : text + QLatin1Char(';'));
    }
    if (shown.isEmpty()) return question;
    return question + QStringLiteral("\n\n") + shown.join(QLatin1Char('\n'));
}

void KLR_RunDescriptionStatement(TKLR_Statement* statement, IKLR_Describable* describable) {
    const QString sql = KLR_DescriptionStatementText(describable);
    if (sql.isEmpty()) return;
    KLR_SetStatementText(statement, sql);
    if (sql.contains(QLatin1String("klr_idesc"))) {
        statement->SetParamCheck(true);
        statement->Prepare();
        statement->SetParamBlobData(QStringLiteral("klr_idesc"), describable->GetDescription().toUtf8());
    }
    statement->Execute();
}
