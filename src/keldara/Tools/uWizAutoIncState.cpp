/*
 * Turns the texts left on the wizard's pages into marks that steer what later pages propose. Each
 * Leave method compares a text with the remembered one before overwriting it, so that order must
 * stay. EnterTriggerPage uses up three of the marks, and the last functions build the key
 * statement and undelimited names.
 */
#include "uWizAutoIncState.h"

#include "uExportWizardCommon.h"
#include "uKLR_DBInterfaces.h"
#include "uObjectTemplates.h"

void TAutoIncState::LeaveTablePage(bool newTable, const QString& tableName) {
    NewTable = newTable;
    // Another table reopens the field and trigger proposals. GeneratorNameEdited stays, so a
    // generator name that was edited outlives the change of table.
    if (tableName != TableName) {
        TableChanged = true;
        FieldNameEdited = false;
        TriggerSettled = false;
    }
    TableName = tableName;
}

QString TAutoIncState::ProposedFieldName() const {
    if (!TableChanged || FieldNameEdited) return QString();
    // At most 28 + 3 = 31 characters: a 40-character table name gives its first 28 and "_ID".
    return TableName.left(28) + QStringLiteral("_ID");
}

void TAutoIncState::LeaveFieldPage(const QString& fieldName, bool picked, bool primaryKeyChecked) {
    NewField = !NewTable && !picked;
    AddPrimaryKey = !picked && primaryKeyChecked;
    if (fieldName != FieldName) {
        FieldNameEdited = true;
        FieldChanged = true;
    }
    FieldName = fieldName;
}

void TAutoIncState::LeaveGeneratorPage(const QString& generatorName, bool picked, const QString& triggerName) {
    NewGenerator = !picked;
    if (generatorName != GeneratorName) {
        GeneratorNameEdited = true;
        GeneratorChanged = true;
    }
    if (triggerName != TriggerName) TriggerSettled = true;
    GeneratorName = generatorName;
    TriggerName = triggerName;
}

bool TAutoIncState::EnterTriggerPage(bool sourceEdited) {
    // An untouched source made for field ID is stale once the field is CODE, and is then replaced
    // even if TriggerSettled is set. Edited text is never stale.
    const bool stale = !sourceEdited && (SourceField != FieldName || SourceGenerator != GeneratorName);
    if (TriggerSettled && !(TableChanged && FieldChanged && GeneratorChanged) && !stale) return false;
    TableChanged = false;
    FieldChanged = false;
    GeneratorChanged = false;
    SourceField = FieldName;
    SourceGenerator = GeneratorName;
    return true;
}

void TAutoIncState::LeaveTriggerPage() {
    TriggerPagePassed = true;
    TriggerSettled = true;
}

QString AutoIncPrimaryKeySQL(IKLR_Schema* schema, const QString& tableName, const QString& fieldName, bool automaticNaming) {
    QString clause;
    if (automaticNaming)
        clause = QStringLiteral("CONSTRAINT ") + GetNewPrimaryKey(schema, tableName) + QLatin1Char(' ');
    return QStringLiteral("ALTER TABLE ") + schema->GetObjectDelimitedName(tableName, false) + QStringLiteral("\r\n  ADD ") +
           clause + QStringLiteral("PRIMARY KEY (") + schema->GetObjectDelimitedName(fieldName, false) + QLatin1Char(')');
}

QString AutoIncUndelimited(const QString& name) { return KLR_UndelimitName(name); }
