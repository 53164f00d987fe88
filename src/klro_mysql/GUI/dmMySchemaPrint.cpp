/*
 * Supplies the records behind the printed MySQL schema reports. The constructor first declares the
 * fields of each pipeline, then binds the pipeline to functions that fetch the objects and answer
 * one field of one object at a time. Those functions test the object's interface first and give an
 * empty variant when it does not fit or the field has no value. Relations and routines act as
 * masters whose detail pipelines follow the current record, while indices, triggers and external
 * functions are also bound as print lists of their own. The single instance lives in g_myPrint
 * between MY_CreateSchemaReportData and MY_FreeSchemaReportData.
 */
#include "dmMySchemaPrint.h"

#include "uKLR_DBInterfaces.h"
#include "uKLR_MyInterfaces.h"
#include "uKLR_StringList.h"

namespace {

TdmodMySchemaPrint* g_myPrint = nullptr;

// Serves both index pipelines. Description and Active are turned away before CommonValue can
// answer them, so they stay empty for an index. For other fields CommonValue has the first say,
// and IndexValue is asked only when known is still false.
QVariant MyIndexValue(IKLR_BaseInterface* o, const QString& field) {
    auto* i = Supports<IKLR_Index>(o);
    if (!i || field == QLatin1String("Description") || field == QLatin1String("Active")) return QVariant();
    bool known = false;
    QVariant v = TSchemaReportData::CommonValue(i, field, known);
    return known ? v : TSchemaReportData::IndexValue(i, field);
}

// One function serves both trigger pipelines, and ofRelation tells them apart. Under a relation
// Description is filled and Active is empty; in the trigger list it is the other way round.
// Position is empty in both. For example, "Active" with ofRelation false passes the checks and
// goes to CommonValue, then to TriggerValue if it was not known.
QVariant MyTriggerValue(IKLR_BaseInterface* o, const QString& field, bool ofRelation) {
    auto* t = Supports<IKLR_Trigger>(o);
    if (!t || field == QLatin1String("Position")) return QVariant();
    if (field == QLatin1String("Description") && !ofRelation) return QVariant();
    if (field == QLatin1String("Active") && ofRelation) return QVariant();
    bool known = false;
    QVariant v = TSchemaReportData::CommonValue(t, field, known);
    return known ? v : TSchemaReportData::TriggerValue(t, field);
}

// A foreign key's fields: its table, name, columns, the table and columns it refers to, its
// rules and its DDL
QVariant MyForeignKeyValue(IKLR_BaseInterface* o, const QString& field) {
    auto* fk = Supports<IKLR_ForeignKeyConstraint>(o);
    if (!fk) return QVariant();
    // Any rule other than the three named ones prints as NO ACTION, so a new rule value needs its
    // own case here to show up in the report.
    const auto rule = [](TKLR_ReferentialRule r) {
        switch (r) {
        case rrCascade: return QStringLiteral("CASCADE");
        case rrSetNULL: return QStringLiteral("SET NULL");
        case rrSetDefault: return QStringLiteral("SET DEFAULT");
        default: return QStringLiteral("NO ACTION");
        }
    };
    if (field == QLatin1String("RelationName")) return fk->GetRelationName();
    // Columns a and b print as "a, b". The referred columns are joined the same way, so the two
    // lists can be read side by side.
    if (field == QLatin1String("ColumnList")) return fk->GetReferringColumnNames()->Lines().join(QStringLiteral(", "));
    if (field == QLatin1String("RefRelation")) return fk->GetRefRelationName();
    if (field == QLatin1String("RefColumnList")) return fk->GetReferredColumnNames()->Lines().join(QStringLiteral(", "));
    if (field == QLatin1String("OnUpdate")) return rule(fk->GetUpdateRule());
    if (field == QLatin1String("OnDelete")) return rule(fk->GetDeleteRule());
    if (field == QLatin1String("Description")) return QVariant();
    // Name and DDL have no branch above and are left to CommonValue. Unlike indices and triggers
    // there is no second source, so a field it does not know stays empty.
    bool known = false;
    const QVariant v = TSchemaReportData::CommonValue(fk, field, known);
    return known ? v : QVariant();
}

}  // namespace

// Starts with the relation's own statement and adds more only for a table, so a view yields just
// its own DDL.
QString TdmodMySchemaPrint::RelationDDL(IKLR_BaseInterface* relation) {
    QStringList statements{DDL(relation)};
    if (auto* t = Supports<IKLR_Table>(relation)) {
        // Indices come before foreign keys. A null list ends the inner loop at once through its
        // condition, and an object with empty DDL is skipped so that no bare separator appears.
        for (TKLR_InterfaceList* list : {t->GetIndices(), t->GetForeignKeyConstraints()})
            for (int i = 0; list && i < list->Count(); ++i)
                if (const QString ddl = DDL(list->Get(i)); !ddl.isEmpty()) statements << ddl;
    }
    // The separator goes between statements only. A table with one index and one foreign key gives
    // three statements and two semicolons from here, with none added after the last.
    return statements.join(QStringLiteral(";\n\n"));
}

// Each flag adds its mark and a space, in a fixed order: an auto-increment unsigned column gives
// "+ U ", with the trailing space kept. Auto-increment comes from the general column interface and
// the other three from the MySQL one, so a column without the latter can show "+ " at most.
QString TdmodMySchemaPrint::ColumnAttributes(IKLR_BaseInterface* o) {
    QString text;
    auto* c = Supports<IKLR_Column>(o);
    auto* my = Supports<IKLR_MyColumn>(o);
    if (c && c->GetAutoInc()) text += QStringLiteral("+ ");
    if (my && my->GetUnsigned()) text += QStringLiteral("U ");
    if (my && my->GetZeroFill()) text += QStringLiteral("Z ");
    if (my && my->GetBinary()) text += QStringLiteral("B ");
    return text;
}

TdmodMySchemaPrint::TdmodMySchemaPrint()
    : pipeMyRelations(QStringLiteral("MySQL_Relations")),
      pipeMyColumns(QStringLiteral("MySQL_Relation_Columns")),
      pipeMyRelIndices(QStringLiteral("MySQL_Relation_Indices")),
      pipeMyIndices(QStringLiteral("MySQL_Indices")),
      pipeMyUDFs(QStringLiteral("MySQL_UDFs")),
      pipeMyRelTriggers(QStringLiteral("MySQL_Relation_Triggers")),
      pipeMyProcedures(QStringLiteral("MySQL_Procedures")),
      pipeMyProcedureParams(QStringLiteral("MySQL_Procedure_Parameters")),
      pipeMyFunctions(QStringLiteral("MySQL_Functions")),
      pipeMyFunctionParams(QStringLiteral("MySQL_Function_Parameters")),
      pipeMyTriggers(QStringLiteral("MySQL_Triggers")),
      pipeMyRelForeignKeys(QStringLiteral("MySQL_Relation_ForeignKeys")) {
    // The names declared in these calls reach the value functions as plain text and are compared
    // there. A field renamed in one place only would no longer match its branch and would lose its
    // value without any compile error.
    AddFields(pipeMyRelations, {{"Name", rfkText, 10}, {"Description", rfkMemo, 0}, {"DDL", rfkMemo, 0}, {"ViewSource", rfkMemo, 0},
                                {"TableType", rfkText, 10}});
    AddFields(pipeMyColumns, {{"RelationName", rfkText, 10}, {"Name", rfkText, 67}, {"Datatype", rfkText, 100},
                              {"Characterset", rfkText, 100}, {"Collation", rfkText, 100}, {"Default", rfkText, 256},
                              {"NotNull", rfkBoolean, 10}, {"Description", rfkMemo, 0}, {"ComputedBy", rfkText, 256},
                              {"Domain", rfkText, 67}, {"IsPrimaryKeyColumn", rfkBoolean, 10}, {"Attributes", rfkText, 10}});
    AddFields(pipeMyRelIndices, {{"RelationName", rfkText, 10}, {"Name", rfkText, 67}, {"Description", rfkMemo, 0}, {"DDL", rfkMemo, 0},
                                 {"ColumnList", rfkText, 1024}, {"Unique", rfkBoolean, 10}, {"FullText", rfkBoolean, 10},
                                 {"Sort", rfkText, 10}});
    AddFields(pipeMyIndices, {{"Name", rfkText, 10}, {"RelationName", rfkText, 67}, {"Description", rfkMemo, 0}, {"DDL", rfkMemo, 0},
                              {"FullText", rfkBoolean, 10}, {"Unique", rfkBoolean, 10}, {"Sort", rfkText, 10},
                              {"ColumnList", rfkText, 1024}});
    AddFields(pipeMyRelForeignKeys, {{"RelationName", rfkText, 10}, {"Name", rfkText, 67}, {"ColumnList", rfkText, 1024},
                                     {"RefRelation", rfkText, 67}, {"RefColumnList", rfkText, 1024}, {"OnUpdate", rfkText, 10},
                                     {"OnDelete", rfkText, 10}, {"DDL", rfkMemo, 0}});
    AddFields(pipeMyUDFs, {{"Name", rfkText, 10}, {"DDL", rfkMemo, 0}, {"Returns", rfkText, 10}, {"Aggregate", rfkBoolean, 10}});
    AddFields(pipeMyRelTriggers, {{"RelationName", rfkText, 10}, {"Name", rfkText, 67}, {"Timing", rfkText, 10}, {"Type", rfkText, 10},
                                  {"Position", rfkText, 10}, {"Description", rfkMemo, 0}, {"Source", rfkMemo, 0}, {"DDL", rfkMemo, 0}});
    AddFields(pipeMyProcedures, {{"Name", rfkText, 10}, {"Description", rfkMemo, 0}, {"DDL", rfkMemo, 0}, {"ProcSource", rfkMemo, 0}});
    // Procedure and function parameters share one layout, so the owner's name sits in
    // "ProcedureName" for functions too. The BindFunctions call at the end passes that same name.
    for (TReportPipeline* p : {static_cast<TReportPipeline*>(&pipeMyProcedureParams), static_cast<TReportPipeline*>(&pipeMyFunctionParams)})
        AddFields(*p, {{"Name", rfkText, 67}, {"Description", rfkMemo, 0}, {"ProcedureName", rfkText, 67}, {"Datatype", rfkText, 256},
                       {"Characterset", rfkText, 256}, {"Type", rfkText, 5}});
    AddFields(pipeMyFunctions, {{"Name", rfkText, 10}, {"Description", rfkMemo, 0}, {"DDL", rfkMemo, 0}, {"FuncSource", rfkMemo, 0}});
    AddFields(pipeMyTriggers, {{"Name", rfkText, 10}, {"RelationName", rfkText, 67}, {"Description", rfkMemo, 0}, {"DDL", rfkMemo, 0},
                               {"Source", rfkMemo, 0}, {"Timing", rfkText, 10}, {"Type", rfkText, 10}, {"Position", rfkText, 10},
                               {"Active", rfkBoolean, 10}});

    // Relations and their columns, indices and triggers
    BindRelations(pipeMyRelations, {&pipeMyColumns, &pipeMyRelIndices, &pipeMyRelForeignKeys, &pipeMyRelTriggers},
                  [](IKLR_BaseInterface* r, const QString& field) -> QVariant {
                      // The name is answered directly from the base interface, which tables and
                      // views share; only the view source needs a narrower one.
                      if (field == QLatin1String("Name")) return r->GetName();
                      if (field == QLatin1String("TableType")) return QString();
                      if (field == QLatin1String("DDL")) return RelationDDL(r);
                      // Only a view with a source list has a value here. A table, or a view whose
                      // list is null, gives an empty variant, and whitespace around the text is
                      // cut off.
                      if (field == QLatin1String("ViewSource")) {
                          auto* view = Supports<IKLR_View>(r);
                          return view && view->GetViewSource() ? view->GetViewSource()->Text().trimmed() : QVariant();
                      }
                      return QVariant();
                  });
    // The first function returns the list of the current relation, and the second reads one field
    // of one item in it. The other details of a relation follow the same pattern.
    BindRelationDetail(
        pipeMyColumns, [](IKLR_Relation* r) { return r->GetColumns(); },
        [](IKLR_BaseInterface* o, const QString& field) -> QVariant {
            auto* c = Supports<IKLR_Column>(o);
            if (!c) return QVariant();
            // A column not attached to a relation gives a blank name instead of dereferencing
            // null.
            if (field == QLatin1String("RelationName")) return c->GetRelation() ? c->GetRelation()->GetName() : QString();
            if (field == QLatin1String("IsPrimaryKeyColumn")) return Bool(c->GetPrimaryKey());
            if (field == QLatin1String("Name")) return c->GetName();
            if (field == QLatin1String("Datatype")) return c->GetDatatypeStringFull();
            if (field == QLatin1String("Default")) return c->GetDefaultValue();
            if (field == QLatin1String("NotNull")) return Bool(c->GetNotNULL());
            if (field == QLatin1String("Attributes")) return ColumnAttributes(c);
            return QVariant();
        });
    BindRelationDetail(
        pipeMyRelIndices,
        [](IKLR_Relation* r) -> TKLR_InterfaceList* {
            // Only tables carry indices, so a view hands back a null list. The foreign key binding
            // below does the same.
            auto* t = Supports<IKLR_Table>(r);
            return t ? t->GetIndices() : nullptr;
        },
        MyIndexValue);
    BindRelationDetail(
        pipeMyRelForeignKeys,
        [](IKLR_Relation* r) -> TKLR_InterfaceList* {
            auto* t = Supports<IKLR_Table>(r);
            return t ? t->GetForeignKeyConstraints() : nullptr;
        },
        MyForeignKeyValue);
    // Triggers are read from the relation itself, with no cast to a table. The true flag selects
    // the relation variant of MyTriggerValue.
    BindRelationDetail(
        pipeMyRelTriggers, [](IKLR_Relation* r) { return r->GetTriggers(); },
        [](IKLR_BaseInterface* o, const QString& field) { return MyTriggerValue(o, field, true); });

    // The print lists
    BindPrintList(pipeMyIndices, otIndex, MyIndexValue);
    BindPrintList(pipeMyTriggers, otTrigger, [](IKLR_BaseInterface* o, const QString& field) { return MyTriggerValue(o, field, false); });
    BindPrintList(pipeMyUDFs, otExternalFunction, [](IKLR_BaseInterface* o, const QString& field) -> QVariant {
        auto* f = Supports<IKLR_ExternalFunction>(o);
        if (!f) return QVariant();
        if (field == QLatin1String("Name")) return f->GetName();
        if (field == QLatin1String("DDL")) return DDL(f);
        if (field == QLatin1String("Returns")) return f->GetFunctionDef(false);
        if (field == QLatin1String("Aggregate")) {
            // A function that does not offer the MySQL interface counts as not aggregate, instead
            // of leaving the field empty.
            auto* my = Supports<IKLR_MyUDF>(f);
            return Bool(my && my->GetUDFType() == klrmy::utAggregate);
        }
        return QVariant();
    });

    // Procedures and functions with their parameters
    BindRoutines(
        pipeMyProcedures, otStoredProcedure, pipeMyProcedureParams,
        [](IKLR_BaseInterface* o, const QString& field) -> QVariant {
            auto* p = Supports<IKLR_StoredProcedure>(o);
            // GetSource is an argument, so it is evaluated for every field asked, not just for
            // ProcSource.
            return p ? RoutineValue(p, field, "ProcSource", p->GetSource()) : QVariant();
        },
        [](IKLR_BaseInterface* o) {
            auto* p = Supports<IKLR_StoredProcedure>(o);
            // An object that is not a stored procedure reports zero parameters and so has no
            // detail records.
            return p ? p->GetParamCount() : 0;
        },
        [](IKLR_BaseInterface* o, int index, const QString& field) -> QVariant {
            auto* p = Supports<IKLR_StoredProcedure>(o);
            // The index is checked against the current count before use: with two parameters, 0
            // and 1 are valid and 2 gives null. That null is passed on to both ParameterType and
            // ParameterValue.
            IKLR_RoutineParameter* param = p && index >= 0 && index < p->GetParamCount() ? p->GetParameter(index) : nullptr;
            return ParameterValue(o, param, field, ParameterType(param));
        });
    BindFunctions(pipeMyFunctions, pipeMyFunctionParams, "ProcedureName", false);
}

TdmodMySchemaPrint* dmodMySchemaPrint() { return g_myPrint; }

// A repeated call keeps the existing instance, so pointers already handed out stay valid.
void MY_CreateSchemaReportData() {
    if (!g_myPrint) g_myPrint = new TdmodMySchemaPrint;
}

// Can be called without an instance, as deleting null does nothing. Resetting the pointer lets a
// later create call build a new one.
void MY_FreeSchemaReportData() {
    delete g_myPrint;
    g_myPrint = nullptr;
}
