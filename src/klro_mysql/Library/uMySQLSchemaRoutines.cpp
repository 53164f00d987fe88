// The schema's triggers, stored procedures, stored functions and user-defined functions.
//
// The routines come from mysql.proc. An account without the right to read it (servers answer
// "command denied", error 1142) reads them from information_schema instead: the parameters by
// their position there (position 0 is a function's result), and a routine of another definer
// has no visible body, which marks it so that saving it is refused.
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMySQLRelation.h"
#include "uMySQLRoutineParameter.h"
#include "uMySQLSchema.h"
#include "uMySQLStoredFunction.h"
#include "uMySQLStoredProcedure.h"
#include "uMySQLTrigger.h"
#include "uMySQLUDF.h"

#include <map>

#include <QtCore/QVariant>

namespace {

const char* const kRoutinesUnit = "uMySQLSchemaRoutines";

// The server refused the statement for want of a right on a table
bool IsTableAccessDenied(const Exception& e) { return e.Message().contains(QLatin1String("command denied"), Qt::CaseInsensitive); }

// A binary column of mysql.proc holds UTF-8 text
QString Utf8Field(TKLR_Cursor* q, const QString& name) {
    // A null column gives a null QString here, so the callers need no null test of their own
    // before they store the text.
    if (q->FieldIsNullByName(name)) return QString();
    const QVariant value = q->GetFieldAsVariantByName(name);
    // The cursor may hand a binary column over as raw bytes. Those are decoded as UTF-8 so that a
    // body or a comment with non-Latin letters keeps them, and a value of another type goes
    // through the ordinary conversion.
    if (value.typeId() == QMetaType::QByteArray) return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

// One routine as the catalogue describes it
struct TRoutineRow {
    // Both readers, the one on mysql.proc and the one on information_schema, fill this same row,
    // so ApplyRoutineRow need not know where it came from. Returns counts for a function only.
    QString Name, Body, Deterministic, Language, DataAccess, Security, Comment, Returns, SqlMode;
    QStringList Parameters;
    // Only the information_schema reader sets this. A row from mysql.proc keeps the default, and
    // its body counts as visible.
    bool BodyHidden = false;
};

// The row into the routine, its parameters (and a function's result) made and added
void ApplyRoutineRow(TMySQLRoutine* routine, TKLR_ObjectType kind, const TRoutineRow& row) {
    // Runs as the fill callback of FillRoutine, which has already called Loading() and set the
    // name and will call Loaded() afterwards. Calling it outside that bracket would change the
    // routine as if it were being edited.
    routine->Source().SetText(row.Body);
    routine->SetSourceHidden(row.BodyHidden);
    // Every text but NO counts as deterministic, whatever its case, and so does an empty one.
    routine->SetDeterministic(row.Deterministic.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0);
    // The cast gives null for a function, which has no language to set here. For a function the
    // value in the row is simply dropped.
    if (auto* p = dynamic_cast<TMySQLStoredProcedure*>(routine)) p->SetLanguage(row.Language);
    routine->SetSQLIndication(GetSQLDataAccess(row.DataAccess));
    routine->SetSQLSecurity(GetSQLSecurity(row.Security));
    routine->SetDescription(row.Comment);
    routine->SetSqlMode(row.SqlMode);
    // Parameters are appended in the order of the list, which therefore has to be the order of the
    // declaration. Nothing here removes parameters the routine already has.
    for (const QString& item : row.Parameters) {
        // Each parameter starts as an IN parameter and then gets the text of its declaration to
        // parse, such as "OUT `total` int". The text must hold one parameter, not the whole list.
        auto* parameter = dynamic_cast<TMySQLRoutineParameter*>(routine->CreateParameter(rptIn)->GetImplementor());
        parameter->Loading();
        ParseParamType(parameter, item, false);
        parameter->Loaded();
        routine->AddParameter(parameter);
    }
    // A function's result is kept as one more parameter, of the kind rptResult, added after the
    // real ones. Its text is a bare type without a name, which is why the last argument of
    // ParseParamType is true here and false above.
    if (kind == otStoredFunction) {
        auto* result = dynamic_cast<TMySQLRoutineParameter*>(routine->CreateParameter(rptResult)->GetImplementor());
        result->Loading();
        ParseParamType(result, row.Returns, true);
        result->Loaded();
        routine->AddParameter(result);
    }
}

// The word has to match both the type column of mysql.proc and routine_type in information_schema,
// since both readers put it into their conditions. Any kind other than otStoredProcedure gives
// FUNCTION.
QString KindWord(TKLR_ObjectType kind) { return kind == otStoredProcedure ? QStringLiteral("PROCEDURE") : QStringLiteral("FUNCTION"); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Routines

QString TMySQLSchema::RoutineSelect(TKLR_ObjectType kind) {
    // The text ends inside the where clause on purpose: ReadRoutines appends either a further
    // "and" condition or an "order by". Another clause added at the end here would break both. The
    // schema name is compared in upper case, so its spelling on the server may differ in case from
    // GetName().
    return QStringLiteral("select db, name, type, specific_name, language, sql_data_access, is_deterministic, security_type, "
                          "param_list, returns, body, definer, created, modified, sql_mode, comment from mysql.proc where type = '") +
           KindWord(kind) + QStringLiteral("' and upper(db) = upper(") + MySQLCatalogueString(GetName()) + QStringLiteral(")");
}

// Reads all routines of the kind when the name is empty, or the named one otherwise. The rows go
// one by one through FillRoutine, which updates a listed routine or adds a new one.
void TMySQLSchema::ReadRoutines(TKLR_ObjectType kind, const QString& name) {
    // Held to the end of the method, so it also covers the information_schema reader that is
    // called from the catch block.
    const TCatalogueRead read(*this);
    TKLR_InterfaceList* list = kind == otStoredProcedure ? GetStoredProcedures() : GetStoredFunctions();
    QString sql = RoutineSelect(kind);
    if (!name.isEmpty()) sql += QStringLiteral("\r\n and name = ") + MySQLCatalogueString(name);
    else sql += QStringLiteral("\r\norder by name ");
    try {
        ForEachRow(sql, [&](TKLR_Cursor* q) {
            TRoutineRow row;
            row.Name = Utf8Field(q, QStringLiteral("name"));
            row.Body = Utf8Field(q, QStringLiteral("body"));
            row.Deterministic = q->GetFieldAsStringByName(QStringLiteral("is_deterministic"));
            row.Language = q->GetFieldAsStringByName(QStringLiteral("language"));
            row.DataAccess = q->GetFieldAsStringByName(QStringLiteral("sql_data_access"));
            row.Security = q->GetFieldAsStringByName(QStringLiteral("security_type"));
            row.Comment = Utf8Field(q, QStringLiteral("comment"));
            row.Returns = Utf8Field(q, QStringLiteral("returns"));
            row.SqlMode = q->GetFieldAsStringByName(QStringLiteral("sql_mode"));
            // mysql.proc keeps all parameters in one text, while ApplyRoutineRow wants one entry
            // for each, so the text is split here first.
            TParamStringList params;
            params.SetParamsString(Utf8Field(q, QStringLiteral("param_list")));
            row.Parameters = params.Lines();
            // The callback is run before FillRoutine returns, so taking the row by reference is
            // fine although it lives only for this one pass.
            FillRoutine(list, kind, row.Name, [&](TMySQLRoutine* routine) { ApplyRoutineRow(routine, kind, row); });
        });
    } catch (const Exception& e) {
        // Only a refused right leads to the second source. Any other failure, a lost connection
        // for example, goes on to the caller, as does an error raised by the second source itself.
        if (!IsTableAccessDenied(e)) throw;
        ReadRoutinesFromInformationSchema(kind, name);
    }
}

// Works in two queries: the first collects the parameter and result texts by routine name, the
// second reads the routines and picks up what was collected. The order matters, because a routine
// is finished in the callback of its row and could not take parameters that arrive later.
void TMySQLSchema::ReadRoutinesFromInformationSchema(TKLR_ObjectType kind, const QString& name) {
    TKLR_InterfaceList* list = kind == otStoredProcedure ? GetStoredProcedures() : GetStoredFunctions();
    const QString schemaName = MySQLCatalogueString(GetName());
    // The same restriction is needed twice under different column names: specific_name in the
    // parameters view and routine_name in the routines view.
    const QString nameCondition = name.isEmpty() ? QString() : QStringLiteral(" and specific_name = ") + MySQLCatalogueString(name);
    // The parameters first, by routine and position
    std::map<QString, std::vector<std::pair<int, QString>>> parameters;
    // The result types of functions, by routine name. It stays empty for procedures.
    std::map<QString, QString> results;
    ForEachRow(QStringLiteral("select specific_name, ordinal_position, parameter_mode, parameter_name, dtd_identifier, "
                              "character_set_name from information_schema.parameters where routine_type = '") +
                   KindWord(kind) + QStringLiteral("' and upper(specific_schema) = upper(") + schemaName + QLatin1Char(')') + nameCondition +
                   QStringLiteral(" order by specific_name, ordinal_position"),
               [&](TKLR_Cursor* q) {
                   // This is the key of both maps, and the second query looks them up by
                   // routine_name. In MySQL the two names are the same. The comparison of the keys
                   // heeds case.
                   const QString routine = q->GetFieldAsStringByName(QStringLiteral("specific_name"));
                   const int position = q->GetFieldAsIntegerByName(QStringLiteral("ordinal_position"));
                   QString type = q->GetFieldAsStringByName(QStringLiteral("dtd_identifier"));
                   // The type text leaves the character set out: it is the one the parameter has
                   const QString charset = q->GetFieldAsStringByName(QStringLiteral("character_set_name"));
                   // A type "varchar(20)" with the character set utf8mb4 becomes "varchar(20)
                   // CHARSET utf8mb4". A type without a character set, such as "int", stays as it
                   // is, and one that already names its charset does not get a second one.
                   if (!charset.isEmpty() && !type.contains(QLatin1String("charset"), Qt::CaseInsensitive))
                       type += QStringLiteral(" CHARSET ") + charset;
                   // The row at position 0 carries a type but no parameter name, so it must not
                   // reach the code that builds a parameter declaration. The return leaves the
                   // callback for this row only, and the query goes on.
                   if (position == 0) {
                       results[routine] = type;
                       return;
                   }
                   const QString mode = q->GetFieldAsStringByName(QStringLiteral("parameter_mode"));
                   // Builds the text that ParseParamType reads from either source: "IN `a` int"
                   // for a procedure, "`a` int" for a function, whose parameters have no mode. The
                   // delimited name keeps one with spaces in a single piece.
                   const QString text = (kind == otStoredProcedure ? mode + QLatin1Char(' ') : QString()) +
                                        MySQLDelimitedName(q->GetFieldAsStringByName(QStringLiteral("parameter_name"))) + QLatin1Char(' ') + type;
                   // The position is stored but not used for sorting later. The order of the
                   // parameters rests on the "order by" of the query.
                   parameters[routine].emplace_back(position, text);
               });
    const QString routineCondition = name.isEmpty() ? QString() : QStringLiteral(" and routine_name = ") + MySQLCatalogueString(name);
    ForEachRow(QStringLiteral("select routine_name, sql_data_access, is_deterministic, security_type, routine_definition, "
                              "routine_comment, sql_mode from information_schema.routines where routine_type = '") +
                   KindWord(kind) + QStringLiteral("' and upper(routine_schema) = upper(") + schemaName + QLatin1Char(')') +
                   routineCondition + QStringLiteral(" order by routine_name"),
               [&](TKLR_Cursor* q) {
                   TRoutineRow row;
                   row.Name = q->GetFieldAsStringByName(QStringLiteral("routine_name"));
                   // A null definition means the server withholds the body from this account. It
                   // is told apart from an empty body by the flag, since both leave the text
                   // empty.
                   row.BodyHidden = q->FieldIsNullByName(QStringLiteral("routine_definition"));
                   row.Body = row.BodyHidden ? QString() : q->GetFieldAsStringByName(QStringLiteral("routine_definition"));
                   row.Deterministic = q->GetFieldAsStringByName(QStringLiteral("is_deterministic"));
                   // The query does not ask for the language, so a fixed value stands in for the
                   // column that mysql.proc supplies.
                   row.Language = QStringLiteral("SQL");
                   row.DataAccess = q->GetFieldAsStringByName(QStringLiteral("sql_data_access"));
                   row.Security = q->GetFieldAsStringByName(QStringLiteral("security_type"));
                   row.Comment = q->GetFieldAsStringByName(QStringLiteral("routine_comment"));
                   row.SqlMode = q->GetFieldAsStringByName(QStringLiteral("sql_mode"));
                   // The lookup with [] gives an empty text when nothing was collected, as for
                   // every procedure. In the same way a routine without parameters gets an empty
                   // list from the next line.
                   row.Returns = results[row.Name];
                   for (const auto& p : parameters[row.Name]) row.Parameters << p.second;
                   FillRoutine(list, kind, row.Name, [&](TMySQLRoutine* routine) { ApplyRoutineRow(routine, kind, row); });
               });
}

// Finds the routine in the list or creates it, lets the callback fill it, and adds it to the list
// if it is new. A listed routine is filled in place, so pointers to it stay valid.
void TMySQLSchema::FillRoutine(TKLR_InterfaceList* list, TKLR_ObjectType kind, const QString& name,
                               const std::function<void(TMySQLRoutine*)>& fill) {
    // Whether the object is new decides two things below: who deletes it when filling fails, and
    // whether it still has to be added.
    IKLR_BaseInterface* found = list->ByName(name, QString(), false);
    const bool added = !found;
    if (!found) found = CreateSchemaObject(kind);
    auto* routine = dynamic_cast<TMySQLRoutine*>(found->GetImplementor());
    KLR_ASSERT(routine, kRoutinesUnit, "Assertion failure");
    routine->Loading();
    routine->SetName(name);
    try {
        fill(routine);
    } catch (...) {
        // A new routine is not in the list yet, so nobody else would free it. A listed one belongs
        // to the list and must not be deleted here.
        if (added) delete routine;
        throw;
    }
    routine->Loaded();
    // Added last, so the list never holds a new routine whose filling failed.
    if (added) list->Add(found);
}

void TMySQLSchema::DoGetStoredProcedures() {
    // Servers before 5.0 have no stored routines and no mysql.proc table, so the list stays empty
    // without a query.
    if (Version < v50x) return;
    ReadRoutines(otStoredProcedure, QString());
}

void TMySQLSchema::DoGetStoredFunctions() {
    if (Version < v50x) return;
    ReadRoutines(otStoredFunction, QString());
}

void TMySQLSchema::DoLoadStoredProcedure(const QString& name) {
    if (Version >= v50x) ReadRoutines(otStoredProcedure, name);
}

void TMySQLSchema::DoLoadStoredFunction(const QString& name) {
    if (Version >= v50x) ReadRoutines(otStoredFunction, name);
}

void TMySQLSchema::DoReloadStoredProcedure(const QString& name) {
    // The listed object is reset with New() before it is read again, since FillRoutine will fill
    // that same object and ApplyRoutineRow adds parameters to those present. With a name that is
    // not listed this is a plain load.
    if (IKLR_BaseInterface* routine = GetStoredProcedures()->ByName(name, QString(), false)) routine->New();
    DoLoadStoredProcedure(name);
}

void TMySQLSchema::DoReloadStoredFunction(const QString& name) {
    // The same order as for procedures: reset first, then load.
    if (IKLR_BaseInterface* routine = GetStoredFunctions()->ByName(name, QString(), false)) routine->New();
    DoLoadStoredFunction(name);
}

// ---------------------------------------------------------------------------------------------
// Triggers

QString TMySQLSchema::TriggerSelect() {
    // Like RoutineSelect, this ends in an open where clause, so that DoLoadTrigger can append a
    // condition on the name.
    return QStringLiteral("select trigger_name, event_manipulation, event_object_table, action_statement, action_timing, sql_mode\r\n"
                          "from information_schema.triggers\r\n"
                          "where upper(trigger_schema) = upper(") +
           MySQLCatalogueString(GetName()) + QLatin1Char(')');
}

// Turns one row into a trigger that is entered both in the schema's list and in its table's own.
// Rows are passed over when the trigger is already listed or its table is not.
void TMySQLSchema::FillTrigger(TKLR_Cursor* q) {
    const QString name = q->GetFieldAsStringByName(QStringLiteral("trigger_name"));
    TKLR_InterfaceList* triggers = GetTriggers();
    // A trigger that is already listed is left as it is and is not refreshed from the row.
    if (triggers->ByName(name, QString(), false)) return;
    const QString relationName = q->GetFieldAsStringByName(QStringLiteral("event_object_table"));
    // A trigger on a table the module does not list (an engine it does not show) is passed over
    auto* relation = Supports<IKLR_Relation>(GetRelations()->ByName(relationName, QString(), false));
    if (!relation) return;
    // Timing and event are brought to upper case for the comparisons below, and both are resolved
    // before the trigger object is created.
    const QString timing = q->GetFieldAsStringByName(QStringLiteral("action_timing")).toUpper();
    const QString operation = q->GetFieldAsStringByName(QStringLiteral("event_manipulation")).toUpper();
    TKLR_TriggerFireTiming fireTiming;
    if (timing == QLatin1String("BEFORE")) fireTiming = {tftBefore};
    else if (timing == QLatin1String("AFTER")) fireTiming = {tftAfter};
    else KLR_ASSERT(false, kRoutinesUnit, "Assertion failure");
    TKLR_TriggerFireOperations operations;
    // The row names a single event, so the set gets one member: "UPDATE" gives {tfoUpdate}. An
    // unknown word ends in the assertion.
    if (operation == QLatin1String("INSERT")) operations = {tfoInsert};
    else if (operation == QLatin1String("UPDATE")) operations = {tfoUpdate};
    else if (operation == QLatin1String("DELETE")) operations = {tfoDelete};
    else KLR_ASSERT(false, kRoutinesUnit, "Assertion failure");
    IKLR_SchemaObject* object = CreateSchemaObject(otTrigger);
    auto* trigger = dynamic_cast<TMySQLTrigger*>(object->GetImplementor());
    trigger->Loading();
    trigger->SetName(name);
    trigger->SetRelationName(relationName);
    trigger->SetRelation(relation);
    trigger->SetFireTiming(fireTiming);
    trigger->SetFireOperations(operations);
    trigger->SetSource(q->GetFieldAsStringByName(QStringLiteral("action_statement")));
    if (q->FieldExists(QStringLiteral("sql_mode"))) trigger->SetSqlMode(q->GetFieldAsStringByName(QStringLiteral("sql_mode")));
    trigger->Loaded();
    triggers->Add(object);
    relation->AddTrigger(trigger);
}

void TMySQLSchema::DoGetTriggers() {
    if (Version < v50x) return;
    const TCatalogueRead read(*this);
    // Called for its effect. FillTrigger looks tables up in this list from inside the row
    // callback, so the list is asked for before the trigger query runs.
    GetRelations();
    ForEachRow(TriggerSelect(), [&](TKLR_Cursor* q) { FillTrigger(q); });
}

void TMySQLSchema::DoLoadTrigger(const QString& name) {
    if (Version < v50x) return;
    const TCatalogueRead read(*this);
    // As in DoGetTriggers, the relations come before the query, because a trigger without a listed
    // table would be passed over.
    GetRelations();
    ForEachRow(TriggerSelect() + QStringLiteral("\r\n and trigger_name = ") + MySQLCatalogueString(name), [&](TKLR_Cursor* q) { FillTrigger(q); });
}

// ---------------------------------------------------------------------------------------------
// User-defined functions

void TMySQLSchema::DoGetExternalFunctions() {
    TKLR_InterfaceList* functions = GetExternalFunctions();
    try {
        // mysql.func has no schema column: user-defined functions belong to the whole server, so
        // the query has no condition on the schema.
        ForEachRow(QStringLiteral("select name, ret, dl, type from mysql.func order by name"), [&](TKLR_Cursor* q) {
            const QString name = q->GetFieldAsStringByName(QStringLiteral("name"));
            if (functions->ByName(name, QString(), false)) return;
            IKLR_SchemaObject* object = CreateSchemaObject(otExternalFunction);
            auto* udf = dynamic_cast<TMySQLUDF*>(object->GetImplementor());
            udf->Loading();
            udf->SetName(name);
            udf->SetDLLName(q->GetFieldAsStringByName(QStringLiteral("dl")));
            const int ret = q->GetFieldAsIntegerByName(QStringLiteral("ret"));
            // The table stores the result type as a number: 0 gives a string, 1 a double, 2 an
            // integer. Any other number, 3 for instance, gives dtUnknown instead of failing.
            udf->SetReturnType(ret == 0 ? dtCString : ret == 1 ? dtDouble : ret == 2 ? dtInt32 : dtUnknown);
            const QString type = q->GetFieldAsStringByName(QStringLiteral("type")).toLower();
            // The type was put in lower case above, so "AGGREGATE" matches as well. An unfamiliar
            // word becomes utUnknown and the function is still listed.
            udf->SetUDFType(type == QLatin1String("function")    ? klrmy::utFunction
                            : type == QLatin1String("aggregate") ? klrmy::utAggregate
                                                                 : klrmy::utUnknown);
            udf->Loaded();
            functions->Add(object);
        });
    } catch (const Exception& e) {
        // An account without the right on mysql.func sees no user-defined functions
        if (!IsTableAccessDenied(e)) throw;
    }
}
