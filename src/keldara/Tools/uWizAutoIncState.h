// The auto-increment wizard's decisions without widgets: the choices and change marks set as
// its pages are entered and left, what each page proposes again, the primary-key statement, and
// the proposals' names undelimited for the name boxes.
//
// The marks follow the wizard's table: TableChanged (the table page left with another table
// name), FieldNameEdited/FieldChanged (the field page left with another field name),
// GeneratorNameEdited/GeneratorChanged (the generator page left with another generator name),
// TriggerSettled (the generator page left with another trigger name, or the trigger page left),
// Done (a successful run). Main thread only.
#pragma once

#include <functional>

#include <QtCore/QString>

class IKLR_Schema;

class TAutoIncState {
public:
    // Remembered texts: as they were when their page was last left
    QString TableName, FieldName, GeneratorName, TriggerName;
    // Choices
    bool NewTable = false;
    bool NewField = false;
    bool NewGenerator = false;
    bool TriggerPagePassed = false;
    bool AddPrimaryKey = false;
    // Marks
    bool TableChanged = false;
    bool FieldNameEdited = false;
    bool FieldChanged = false;
    bool GeneratorNameEdited = false;
    bool GeneratorChanged = false;
    bool TriggerSettled = false;
    bool Done = false;

    // ---- the table page ----
    void EnterTablePage() { TableChanged = false; }
    void LeaveTablePage(bool newTable, const QString& tableName);

    // ---- the field page ----
    // Whether entering refills the column list (an existing table that changed)
    bool RefillColumns() const { return !NewTable && TableChanged; }
    // The proposal on entering: the first 28 characters of the table name + "_ID"; empty when
    // the name stays as it is
    QString ProposedFieldName() const;
    // picked: the name is one of the table's columns
    void LeaveFieldPage(const QString& fieldName, bool picked, bool primaryKeyChecked);

    // ---- the generator and trigger name page ----
    bool ProposeGenerator() const { return TableChanged && !GeneratorNameEdited; }
    bool ProposeTrigger() const { return TableChanged && !TriggerSettled; }
    void LeaveGeneratorPage(const QString& generatorName, bool picked, const QString& triggerName);

    // ---- the trigger source page ----
    // Whether entering replaces the source by the template; when it does, the marks it clears
    // are cleared. sourceEdited: the user changed the text since it was last made; a source made
    // for another field or generator and left as it was is made again as well.
    bool EnterTriggerPage(bool sourceEdited);
    void LeaveTriggerPage();

    // The field and generator the current source was made for
    QString SourceField, SourceGenerator;
};

// The primary-key statement: "ALTER TABLE " + the delimited table, then "  ADD " + (with
// automatic naming "CONSTRAINT " + the proposed key name + " ") + "PRIMARY KEY (" + the delimited
// field + ")"
QString AutoIncPrimaryKeySQL(IKLR_Schema* schema, const QString& tableName, const QString& fieldName, bool automaticNaming);
// A proposal as the name boxes show it: without the delimiters the name templates put around
QString AutoIncUndelimited(const QString& name);
