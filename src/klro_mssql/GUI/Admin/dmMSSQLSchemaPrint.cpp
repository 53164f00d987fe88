/*
 * Feeds SQL Server schema objects to reports as pipelines of named fields. The constructor
 * declares the fields of the pipelines, then binds them to object lists and to callbacks that turn
 * an object and a field name into a value. Callbacks ask the object for the interface they need,
 * answer some fields themselves and leave others to shared helpers such as CommonValue. An invalid
 * QVariant means no value, while an empty string prints as blank. One instance is shared through
 * g_msPrint, between MS_CreateSchemaReportData and MS_FreeSchemaReportData.
 */
#include "dmMSSQLSchemaPrint.h"

#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MSSQLInterfaces.h"
#include "uKLR_StringList.h"

namespace klrms {

namespace {

// The one shared instance, owned here through a plain pointer; null before creation and after
// release.
TdmodMSSQLSchemaPrint* g_msPrint = nullptr;

// Serves both trigger pipelines. Only the list of all triggers declares an Active field, so the
// relation's detail pipeline passes false for withActive and gets no value for it.
QVariant TriggerFieldValue(IKLR_BaseInterface* o, const QString& field, bool withActive) {
    auto* t = Supports<IKLR_Trigger>(o);
    if (!t || (field == QLatin1String("Active") && !withActive)) return QVariant();
    bool known = false;
    // The fields common to all objects are tried first; known tells whether the name was one of
    // them, and only otherwise is the trigger helper asked.
    const QVariant v = TSchemaReportData::CommonValue(t, field, known);
    return known ? v : TSchemaReportData::TriggerValue(t, field);
}

}  // namespace

// Shared by the relation's index details and the list of all indices, so a change here affects
// both pipelines.
QVariant TdmodMSSQLSchemaPrint::IndexFieldValue(IKLR_BaseInterface* o, const QString& field) {
    auto* i = Supports<IKLR_Index>(o);
    // FullText is answered with no value before the general helpers can see it.
    if (!i || field == QLatin1String("FullText")) return QVariant();
    if (field == QLatin1String("Clustered")) {
        // Clustering is read through the SQL Server interface; an index that does not offer it
        // gives no value rather than false.
        auto* ms = Supports<IKLR_MSIndex>(o);
        return ms ? Bool(ms->GetClustered()) : QVariant();
    }
    bool known = false;
    const QVariant v = CommonValue(i, field, known);
    return known ? v : IndexValue(i, field);
}

TdmodMSSQLSchemaPrint::TdmodMSSQLSchemaPrint()
    : pipeMSSQLDomains(QStringLiteral("MSSQL_UserDefinedDatatypes")),
      pipeMSSQLColumns(QStringLiteral("MSSQL_Relation_Columns")),
      pipeMSSQLRelations(QStringLiteral("MSSQL_Relations")),
      pipeMSSQLRelTriggers(QStringLiteral("MSSQL_Relation_Triggers")),
      pipeMSSQLRelIndices(QStringLiteral("MSSQL_Relation_Indices")),
      pipeMSSQLTriggers(QStringLiteral("MSSQL_Triggers")),
      pipeMSSQLIndices(QStringLiteral("MSSQL_Indices")),
      pipeMSSQLUDFs(QStringLiteral("MSSQL_ExtendedStoredProcedures")),
      pipeMSSQLProcedures(QStringLiteral("MSSQL_Procedures")),
      pipeMSSQLProcedureParams(QStringLiteral("MSSQL_Procedure_Parameters")),
      pipeMSSQLFunctions(QStringLiteral("MSSQL_Functions")),
      pipeMSSQLFunctionParams(QStringLiteral("MSSQL_Function_Parameters")) {
    // The names declared here are the strings the callbacks compare with, so renaming a field
    // means changing both places. A name the domain callback does not recognise yields no value.
    AddFields(pipeMSSQLDomains, {{"Name", rfkText, 67}, {"Datatype", rfkText, 100}, {"Collation", rfkText, 100}, {"Rule", rfkText, 128},
                                 {"Default", rfkText, 256}, {"NotNull", rfkBoolean, 10}, {"DDL", rfkMemo, 0}});
    // The three detail pipelines of a relation carry RelationName, which tells the relation a row
    // belongs to.
    AddFields(pipeMSSQLColumns, {{"RelationName", rfkText, 10}, {"Name", rfkText, 67}, {"Datatype", rfkText, 100},
                                 {"Characterset", rfkText, 100}, {"Collation", rfkText, 100}, {"Default", rfkText, 256},
                                 {"NotNull", rfkBoolean, 10}, {"Description", rfkMemo, 0}, {"ComputedBy", rfkText, 256},
                                 {"Domain", rfkText, 67}, {"IsPrimaryKeyColumn", rfkBoolean, 10}});
    AddFields(pipeMSSQLRelations, {{"Name", rfkText, 10}, {"Description", rfkMemo, 0}, {"DDL", rfkMemo, 0}, {"ViewSource", rfkMemo, 0}});
    AddFields(pipeMSSQLRelTriggers, {{"RelationName", rfkText, 10}, {"Name", rfkText, 67}, {"Timing", rfkText, 10}, {"Type", rfkText, 10},
                                     {"Description", rfkMemo, 0}, {"Source", rfkMemo, 0}, {"DDL", rfkMemo, 0}});
    AddFields(pipeMSSQLRelIndices, {{"RelationName", rfkText, 10}, {"Name", rfkText, 67}, {"Description", rfkMemo, 0}, {"DDL", rfkMemo, 0},
                                    {"ColumnList", rfkText, 1024}, {"Unique", rfkBoolean, 10}, {"Active", rfkBoolean, 10},
                                    {"Sort", rfkText, 10}});
    AddFields(pipeMSSQLTriggers, {{"Name", rfkText, 10}, {"RelationName", rfkText, 67}, {"Description", rfkMemo, 0}, {"DDL", rfkMemo, 0},
                                  {"Source", rfkMemo, 0}, {"Timing", rfkText, 10}, {"Type", rfkText, 10}, {"Active", rfkBoolean, 10}});
    // Clustered is declared here but not for pipeMSSQLRelIndices, although IndexFieldValue answers
    // for both.
    AddFields(pipeMSSQLIndices, {{"Name", rfkText, 10}, {"RelationName", rfkText, 67}, {"Description", rfkMemo, 0}, {"DDL", rfkMemo, 0},
                                 {"Active", rfkBoolean, 10}, {"Unique", rfkBoolean, 10}, {"Sort", rfkText, 10},
                                 {"ColumnList", rfkText, 1024}, {"Clustered", rfkBoolean, 10}});
    AddFields(pipeMSSQLUDFs, {{"Name", rfkText, 10}, {"DDL", rfkMemo, 0}, {"DLL", rfkText, 256}});
    AddFields(pipeMSSQLProcedures, {{"Name", rfkText, 10}, {"Description", rfkMemo, 0}, {"DDL", rfkMemo, 0}, {"ProcSource", rfkMemo, 0}});
    AddFields(pipeMSSQLProcedureParams, {{"Name", rfkText, 67}, {"Description", rfkMemo, 0}, {"ProcedureName", rfkText, 67},
                                         {"Datatype", rfkText, 256}, {"Characterset", rfkText, 256}, {"Type", rfkText, 5}});
    AddFields(pipeMSSQLFunctions, {{"Name", rfkText, 10}, {"Description", rfkMemo, 0}, {"DDL", rfkMemo, 0}, {"FuncSource", rfkMemo, 0}});
    AddFields(pipeMSSQLFunctionParams, {{"Name", rfkText, 67}, {"Description", rfkMemo, 0}, {"FunctionName", rfkText, 128},
                                        {"Datatype", rfkText, 256}, {"Characterset", rfkText, 256}, {"Type", rfkText, 5}});

    // User-defined data types
    BindPrintList(pipeMSSQLDomains, otDomain, [](IKLR_BaseInterface* o, const QString& field) -> QVariant {
        auto* d = Supports<IKLR_Domain>(o);
        if (!d) return QVariant();
        if (field == QLatin1String("Name")) return d->GetName();
        if (field == QLatin1String("Datatype")) return d->GetDataTypeStringFull();
        // The field is declared, but a domain's collation is left blank.
        if (field == QLatin1String("Collation")) return QString();
        if (field == QLatin1String("Rule")) return d->GetCheckConstraint().trimmed();
        if (field == QLatin1String("Default")) return d->GetDefaultValue();
        if (field == QLatin1String("NotNull")) return Bool(d->GetNotNULL());
        // The definition is asked for in script form, unlike that of the external functions below,
        // which passes no option.
        if (field == QLatin1String("DDL")) return DDL(d, {meoScript});
        return QVariant();
    });

    // Relations and their columns, triggers and indices
    BindRelations(pipeMSSQLRelations, {&pipeMSSQLColumns, &pipeMSSQLRelTriggers, &pipeMSSQLRelIndices},
                  [](IKLR_BaseInterface* r, const QString& field) -> QVariant {
                      if (field == QLatin1String("ViewSource")) {
                          auto* view = Supports<IKLR_View>(r);
                          // Tables, and views without source text, give an empty string here, so
                          // one callback serves both kinds of relation.
                          return view && view->GetViewSource() ? view->GetViewSource()->Text().trimmed() : QString();
                      }
                      // The flag is needed for the call but not read: whatever CommonValue returns
                      // for an unknown name is passed on.
                      bool known = false;
                      return CommonValue(r, field, known);
                  });
    BindRelationDetail(
        pipeMSSQLColumns, [](IKLR_Relation* r) { return r->GetColumns(); },
        [](IKLR_BaseInterface* o, const QString& field) -> QVariant {
            auto* c = Supports<IKLR_Column>(o);
            if (!c) return QVariant();
            // A column that has no relation gives a blank name instead of failing on a null
            // pointer.
            if (field == QLatin1String("RelationName")) return c->GetRelation() ? c->GetRelation()->GetName() : QString();
            if (field == QLatin1String("Datatype")) return c->GetDatatypeStringFull();
            if (field == QLatin1String("Collation")) {
                // Collation comes from the SQL Server column interface and is blank for a column
                // without it.
                auto* ms = Supports<IKLR_MSColumn>(o);
                return ms ? ms->GetCollation() : QString();
            }
            if (field == QLatin1String("Characterset")) return QString();
            if (field == QLatin1String("Default")) return c->GetDefault();
            if (field == QLatin1String("NotNull")) return Bool(c->GetNotNULL());
            if (field == QLatin1String("ComputedBy")) return c->GetComputedBy();
            if (field == QLatin1String("Domain")) {
                const QString domain = c->GetDomainName();
                // Domain names beginning with RDB$, in any letter case, are hidden: rdb$12 prints
                // as blank, while Phone is kept.
                return domain.startsWith(QLatin1String("RDB$"), Qt::CaseInsensitive) ? QString() : domain;
            }
            if (field == QLatin1String("IsPrimaryKeyColumn")) return Bool(c->GetPrimaryKey());
            // Stops here so that a request for DDL is not passed to CommonValue; the column
            // pipeline declares no such field.
            if (field == QLatin1String("DDL")) return QVariant();
            bool known = false;
            return CommonValue(c, field, known);
        });
    BindRelationDetail(
        pipeMSSQLRelTriggers,
        [](IKLR_Relation* r) -> TKLR_InterfaceList* {
            TKLR_InterfaceList* triggers = r->GetTriggers();
            // An empty list is handed on as null, so the binding sees the same answer as for a
            // relation with no list at all.
            return triggers && triggers->Count() > 0 ? triggers : nullptr;
        },
        [](IKLR_BaseInterface* o, const QString& field) { return TriggerFieldValue(o, field, false); });
    BindRelationDetail(
        pipeMSSQLRelIndices,
        [](IKLR_Relation* r) -> TKLR_InterfaceList* {
            // Indices are reached through the table interface, so a relation that is not a table,
            // such as a view, supplies null.
            auto* t = Supports<IKLR_Table>(r);
            TKLR_InterfaceList* indices = t ? t->GetIndices() : nullptr;
            return indices && indices->Count() > 0 ? indices : nullptr;
        },
        IndexFieldValue);

    // The print lists
    BindPrintList(pipeMSSQLTriggers, otTrigger, [](IKLR_BaseInterface* o, const QString& field) { return TriggerFieldValue(o, field, true); });
    BindPrintList(pipeMSSQLIndices, otIndex, IndexFieldValue);
    BindPrintList(pipeMSSQLUDFs, otExternalFunction, [](IKLR_BaseInterface* o, const QString& field) -> QVariant {
        auto* f = Supports<IKLR_ExternalFunction>(o);
        if (!f) return QVariant();
        if (field == QLatin1String("Name")) return f->GetName();
        if (field == QLatin1String("DLL")) return f->GetDLLName();
        if (field == QLatin1String("DDL")) return DDL(f);
        return QVariant();
    });

    // Procedures (inputs, then outputs) and functions (inputs, then the result)
    BindRoutines(
        pipeMSSQLProcedures, otStoredProcedure, pipeMSSQLProcedureParams,
        [](IKLR_BaseInterface* o, const QString& field) -> QVariant {
            auto* p = Supports<IKLR_StoredProcedure>(o);
            // Passes the name under which this pipeline declares its source text, so that
            // RoutineValue can match it.
            return p ? RoutineValue(p, field, "ProcSource", p->GetSource()) : QVariant();
        },
        [](IKLR_BaseInterface* o) {
            auto* p = Supports<IKLR_StoredProcedure>(o);
            // Sets the number of parameter rows; it must agree with the way the next callback
            // splits the index between inputs and outputs.
            return p ? p->GetInputCount() + p->GetOutputCount() : 0;
        },
        [](IKLR_BaseInterface* o, int index, const QString& field) -> QVariant {
            auto* p = Supports<IKLR_StoredProcedure>(o);
            if (!p || index < 0) return QVariant();
            const int inputs = p->GetInputCount();
            // Outputs are numbered after the inputs. With 2 inputs and 1 output the count is 3:
            // indexes 0 and 1 read inputs, and index 2 reads output 0.
            IKLR_RoutineParameter* param = index < inputs ? p->GetInputParameter(index) : p->GetOutputParameter(index - inputs);
            // Parameter descriptions are left blank here, before ParameterValue is asked.
            if (field == QLatin1String("Description")) return QString();
            return ParameterValue(o, param, field, ParameterType(param));
        });
    // The name must match the field of pipeMSSQLFunctionParams that holds the owning function.
    BindFunctions(pipeMSSQLFunctions, pipeMSSQLFunctionParams, "FunctionName", true);
}

// Returns null outside the instance's lifetime, so callers must allow for that.
TdmodMSSQLSchemaPrint* dmodMSSQLSchemaPrint() { return g_msPrint; }

void MS_CreateSchemaReportData() {
    // A repeated call keeps the existing instance, so pointers already handed out stay valid.
    if (!g_msPrint) g_msPrint = new TdmodMSSQLSchemaPrint;
}

void MS_FreeSchemaReportData() {
    delete g_msPrint;
    // Cleared so that a second release does nothing and a later creation builds a new instance.
    g_msPrint = nullptr;
}

}  // namespace klrms
