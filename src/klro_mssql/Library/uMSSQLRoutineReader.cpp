// The schema's reader of stored procedures and functions (one row per parameter, then the
// definitions), their name lists, and the rename of a trigger, procedure or function, whose
// stored text is brought in line with its new name.
#include "uKLR_CatalogueRead.h"
#include "uKLR_Connection.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectQuery.h"
#include "uKLR_Statement.h"
#include "uMSSQLRoutineParameter.h"
#include "uMSSQLSchema.h"
#include "uMSSQLStoredFunction.h"
#include "uMSSQLStoredProcedure.h"
#include "uSQLText.h"

using namespace klrms;

namespace {

// Builds the procedure list statement for one of three catalogue layouts. The column aliases agree
// where FillProcedure reads them, so a renamed alias must change in all three. The outer joins
// keep a procedure without parameters as one row whose arg_name is null. The text stops inside its
// where clause, so that ReadProcedures can append a further condition and then the ordering. The
// schema name narrows the 2005 text alone; the older texts return the procedures of all owners.
QString ProcedureListQuery(TVersion version, const QString& schemaName) {
    // arg_prec is computed here because max_length counts bytes: an nvarchar(50) has a max_length
    // of 100, while its length in characters is 50. A max_length of -1 is passed on as -1 and does
    // not reach odbcprec. The join to sys.types matches only where the user type differs from the
    // system type, so arg_domain is null for a plain system type.
    if (version == vSQL9)
        return QStringLiteral("select p.object_id as id, schema_name(p.schema_id) as owner_name, p.name as procedure_name, p.type, "
                              "pa.parameter_id, pa.name as arg_name, pa.system_type_id as arg_type, "
                              "pa.is_cursor_ref, "
                              "dom.name as arg_domain, pa.max_length as arg_length, "
                              "arg_prec = convert(smallint, "
                              "case when pa.system_type_id in (34, 35, 99) then null "
                              "when pa.system_type_id = 36 then pa.precision "
                              "when pa.max_length = -1 then -1 "
                              "else odbcprec(pa.system_type_id, pa.max_length, pa.precision) end), "
                              "pa.scale as arg_scale, pa.default_value as arg_default, "
                              "pa.is_output as isoutparam "
                              "from sys.objects p "
                              "left outer join sys.parameters pa on (pa.object_id = p.object_id) "
                              "left outer join sys.types dom on (pa.user_type_id = dom.user_type_id and pa.user_type_id <> pa.system_type_id) "
                              "where p.type = 'P' "
                              " and schema_name(p.schema_id) = %1 ")
            .arg(SQLQuotedString(schemaName));
    // isoutparam is the masked status bit here, so a set bit arrives as 64 and not as 1;
    // FillProcedure therefore tests for less than 1 instead of comparing with 1. is_cursor_ref is
    // a constant 0, which makes FillRoutineParameter take the type from arg_type.
    if (version == vSQL6_5)
        return QStringLiteral(
            "select procs.id, user_name(procs.uid) as owner_name, procs.name as procedure_name, procs.type, procarg.colid as parameter_id,  "
            "procarg.name as arg_name, procarg.type as arg_type, typ.name as arg_domain,  procarg.prec as arg_prec, procarg.scale as "
            "arg_scale, def.text as arg_default,  procarg.id, procarg.cdefault, isoutparam = procarg.status & 0x40, procarg.length as "
            "arg_length,  is_cursor_ref = 0 "
            "from sysobjects procs left outer join syscolumns procarg on (procs.id = procarg.id) left outer join syscomments def ON "
            "(procs.id = def.id and procarg.cdefault = def.colid) left outer join systypes typ on (procarg.usertype = typ.usertype and "
            "typ.usertype > 100) where procs.type = 'P' ");
    // The readpast hint skips rows that other sessions have locked instead of waiting for them.
    // is_cursor_ref is again a masked bit, 32 when set, which is why its reader tests for 1 or
    // more. The limit on xusertype stands in the join and not in the where clause, so a parameter
    // of a system type keeps its row and merely has no arg_domain.
    return QStringLiteral(
        "select procs.id, user_name(procs.uid) as owner_name, procs.name as procedure_name, procs.type, procarg.colid as parameter_id,        "
        "procarg.name as arg_name, procarg.xtype as arg_type, typ.name as arg_domain,        procarg.prec as arg_prec, procarg.scale as "
        "arg_scale, def.text as arg_default,        procarg.id, procarg.cdefault, procarg.isoutparam, procarg.length as arg_length,        "
        "is_cursor_ref = procarg.colstat & 32 "
        "from sysobjects procs with (readpast) left outer join syscolumns procarg on (procs.id = procarg.id)      left outer join "
        "syscomments def ON (procs.id = def.id and procarg.cdefault = def.colid)      left outer join systypes typ on (procarg.xusertype "
        "= typ.xusertype and typ.xusertype > 256) where procs.type = 'P' ");
}

// Pairs each procedure's id with its text. On 2005 sys.sql_modules holds the whole definition in
// one row; before that syscomments splits a long text over several rows numbered by colid, which
// have to be put together in that order. Like the list statement, the text ends open for a
// condition and an ordering.
QString ProcedureSourceQuery(TVersion version, const QString& schemaName) {
    if (version == vSQL9)
        return QStringLiteral("select procs.object_id as procedure_id, source.definition as procedure_source from sys.objects procs join "
                              "sys.sql_modules source on (procs.object_id = source.object_id) where procs.type = 'P'  and "
                              "schema_name(procs.schema_id) = %1 ")
            .arg(SQLQuotedString(schemaName));
    return QStringLiteral("select source.colid, procs.id as procedure_id, source.text as procedure_source from sysobjects procs%1 join "
                          "syscomments source on (procs.id = source.id) where procs.type = 'P' ")
        .arg(version == vSQL6_5 ? QString() : QStringLiteral(" with (readpast)"));
}

// The function counterpart of ProcedureListQuery, with two layouts, since 6.5 does not get this
// far. It has no is_cursor_ref column, so FillRoutineParameter has to ask whether that field
// exists. The type column must stay in both texts, because FillFunction tells scalar, inline and
// table functions apart by it.
QString FunctionListQuery(TVersion version, const QString& schemaName) {
    if (version == vSQL9)
        return QStringLiteral("select f.object_id as id, schema_name(f.schema_id) as owner_name, f.name as function_name, f.type, "
                              "fa.parameter_id, fa.name as arg_name, fa.system_type_id as arg_type, "
                              "dom.name as arg_domain, fa.max_length as arg_length, "
                              "arg_prec = convert(smallint, "
                              "case when fa.system_type_id in (34, 35, 99) then null "
                              "when fa.system_type_id = 36 then fa.precision "
                              "when fa.max_length = -1 then -1 "
                              "else odbcprec(fa.system_type_id, fa.max_length, fa.precision) end), "
                              "fa.scale as arg_scale, fa.default_value as arg_default, "
                              "fa.is_output as isoutparam "
                              "from sys.objects f "
                              "left outer join sys.parameters fa on (fa.object_id = f.object_id) "
                              "left outer join sys.types dom on (fa.user_type_id = dom.user_type_id and fa.user_type_id <> fa.system_type_id) "
                              "where f.type in ('FN', 'IF', 'TF')  and schema_name(f.schema_id) = %1 ")
            .arg(SQLQuotedString(schemaName));
    return QStringLiteral(
        "select fun.id, user_name(fun.uid) as owner_name, fun.name as function_name, typ.name as arg_domain, fun.type, funarg.colid,        "
        "funarg.name as arg_name, funarg.xtype as arg_type, funarg.prec as arg_prec, funarg.scale as arg_scale, def.text as arg_default,  "
        "      funarg.id, funarg.cdefault, funarg.length as arg_length from sysobjects fun with (readpast)      left outer join syscolumns "
        "funarg on (fun.id = funarg.id)      left outer join systypes typ on (funarg.xusertype = typ.xusertype and typ.xusertype > 256) "
        "left outer join syscomments def ON (fun.id = def.id and funarg.cdefault = def.colid) where fun.type in ('FN', 'IF', 'TF') ");
}

// The older text does not select colid, yet ReadFunctions still orders by source.colid; SQL Server
// accepts that for a select without distinct.
QString FunctionSourceQuery(TVersion version, const QString& schemaName) {
    if (version == vSQL9)
        return QStringLiteral("select fun.object_id as function_id, source.definition as function_source from sys.objects fun join "
                              "sys.sql_modules source on (fun.object_id = source.object_id) where fun.type in ('FN', 'IF', 'TF')  and "
                              "schema_name(fun.schema_id) = %1 ")
            .arg(SQLQuotedString(schemaName));
    return QStringLiteral("select fun.id as function_id, source.text as function_source from sysobjects fun with (readpast) join syscomments "
                          "source on (fun.id = source.id) where fun.type in ('FN', 'IF', 'TF') ");
}

// Finds a listed object by its catalogue id and casts it to its class. The result is null for a
// missing list, an unknown id or an object of another class, so callers test one pointer for all
// three. The object still belongs to its list.
template <class T>
T* ListedAs(TKLR_InterfaceList* list, int64_t id) {
    IKLR_BaseInterface* o = list ? list->ByID(id) : nullptr;
    return o ? dynamic_cast<T*>(o->GetImplementor()) : nullptr;
}

}  // namespace

// Turns the cursor's current row into one parameter of the routine. The caller has already made
// sure that arg_name is not null and has chosen the direction; the cursor is not moved here. The
// values are set between Loading and Loaded, and the parameter is added last, so the routine
// receives it complete.
void TMSSQLSchema::FillRoutineParameter(TKLR_Cursor* q, IKLR_Routine* routine, TKLR_RoutineParamType direction) {
    const auto text = [q](const char* field) { return q->GetFieldAsStringByName(QLatin1String(field)); };
    IKLR_RoutineParameter* created = routine->CreateParameter(direction);
    auto* p = dynamic_cast<TMSSQLRoutineParameter*>(created->GetImplementor());
    p->Loading();
    p->SetName(text("arg_name"));
    // The cursor type is assumed first and replaced unless the row flags a cursor reference,
    // because that flag outranks the type code. Function rows have no such field and so take the
    // type code.
    TKLR_Datatype type = dtCursor;
    if (!(q->FieldExists(QStringLiteral("is_cursor_ref")) && q->GetFieldAsIntegerByName(QStringLiteral("is_cursor_ref")) >= 1)) {
        const int code = q->GetFieldAsIntegerByName(QStringLiteral("arg_type"));
        // The 6.5 statement delivers the type column of syscolumns, the later ones xtype or
        // system_type_id. These are different numberings, so each needs its own mapping.
        type = m_version == vSQL6_5 ? MSSQL65TypeToDatatype(code) : MSSQLTypeToDatatype(code);
    }
    p->SetDatatype(type);
    // The declared length of a character type is in characters, which is arg_prec; arg_length is
    // in bytes. An nvarchar(50) has 50 in the first and 100 in the second, and taking the second
    // would double the length shown.
    p->SetLength(text(TMSSQLModule::IsCharacter(type) ? "arg_prec" : "arg_length"));
    p->SetScale(text("arg_scale"));
    p->SetPrecision(text("arg_prec"));
    p->SetDomainName(text("arg_domain"));
    p->Loaded();
    routine->AddParameter(created);
}

// Handles one row of the list statement, and a procedure has one row per parameter. For a
// procedure with three parameters the first row makes and lists the object and adds the first
// parameter; the next two rows find the listed object and add one each. Nothing is removed here,
// so an object that is to be read again must be emptied beforehand.
void TMSSQLSchema::FillProcedure(TKLR_Cursor* q) {
    const auto text = [q](const char* field) { return q->GetFieldAsStringByName(QLatin1String(field)); };
    TKLR_InterfaceList* list = List(lkStoredProcedures);
    const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("id"));
    TMSSQLStoredProcedure* procedure = nullptr;
    if (m_version == vSQL6_5) {
        // 6.5 is looked up by its owner-qualified name
        IKLR_BaseInterface* o = list ? list->BySearchName(text("owner_name") + QLatin1Char('.') + text("procedure_name"), false) : nullptr;
        procedure = o ? dynamic_cast<TMSSQLStoredProcedure*>(o->GetImplementor()) : nullptr;
    } else {
        procedure = ListedAs<TMSSQLStoredProcedure>(list, id);
    }
    if (!procedure) {
        IKLR_SchemaObject* object = CreateSchemaObject(otStoredProcedure);
        procedure = dynamic_cast<TMSSQLStoredProcedure*>(object->GetImplementor());
        procedure->Loading();
        // Name, id and owner have to be in place before the next row comes, since that row looks
        // the object up by its id, or on 6.5 by owner and name.
        procedure->SetName(text("procedure_name"));
        procedure->SetID(id);
        procedure->SetOwnerName(text("owner_name"));
        if (list) list->Add(object);
    }
    procedure->Loading();
    // On 6.5 the object was found by name and may still carry another id. The source pass looks it
    // up by id alone, so the id must be that of the current row.
    procedure->SetID(id);
    // A null arg_name is the outer join's row for a procedure without parameters; it leaves the
    // object listed with none added.
    if (!q->FieldIsNullByName(QStringLiteral("arg_name")))
        FillRoutineParameter(q, procedure, q->GetFieldAsIntegerByName(QStringLiteral("isoutparam")) < 1 ? rptIn : rptOut);
    procedure->Loaded();
}

// Reads all procedures, or the one whose owner-qualified name is given. Two statements are
// prepared side by side and run in two passes: the first lists the procedures with their
// parameters, the second attaches the source text. The passes cannot be swapped, because the
// second stores text only in objects that are already listed.
void TMSSQLSchema::ReadProcedures(const QString& name, bool beforeLoadCheck) {
    const bool v9 = m_version == vSQL9;
    QStringList lines{ProcedureListQuery(m_version, GetName())};
    QStringList source{ProcedureSourceQuery(m_version, GetName())};
    if (!name.isEmpty()) {
        // The catalogue side joins owner and name with a dot, so the argument must have the same
        // form: "dbo.GetOrder" is compared as one literal, while a bare "GetOrder" would match no
        // row. The alias differs between the two 2005 statements, p in the list and procs in the
        // source.
        lines << (v9 ? QStringLiteral(" and (schema_name(p.schema_id) + '.' + p.name) = ") : QStringLiteral(" and (user_name(procs.uid) + '.' + procs.name) = ")) +
                     SQLQuotedString(name);
        source << (v9 ? QStringLiteral(" and (schema_name(procs.schema_id) + '.' + procs.name) = ")
                      : QStringLiteral(" and (user_name(procs.uid) + '.' + procs.name) = ")) +
                      SQLQuotedString(name);
    }
    // The ordering has to be the last line, after the optional condition. Sorting by the
    // parameter's number adds the parameters in the order of their declaration.
    lines << (v9 ? QStringLiteral("order by p.name, pa.parameter_id") : QStringLiteral("order by procs.name, procarg.colid "));
    // One named procedure on 2005 has a single definition row, so nothing needs sorting. Elsewhere
    // the rows of one object must be adjacent, and before 2005 its text pieces must follow colid,
    // or the assembled source would be scrambled.
    if (!v9 || name.isEmpty()) source << (v9 ? QStringLiteral("order by procs.object_id") : QStringLiteral("order by procs.id, source.colid"));
    KLR_ReadCommitted(
        [&] {
            KLR_ForEachRow(Getq(), lines, [&](TKLR_Cursor* q) {
                bool load = true;
                // The question is put for each row, so a procedure with three parameters is asked
                // about three times. A refusal skips the row before any object is made.
                if (beforeLoadCheck) DoBeforeLoadObject(otStoredProcedure, q->GetFieldAsStringByName(QStringLiteral("procedure_name")), load);
                if (load) FillProcedure(q);
            });
            MSSQLAssembleSources(Getq(), source, QStringLiteral("procedure_id"), QStringLiteral("procedure_source"), [this](int64_t id, const QString& text) {
                auto* procedure = ListedAs<TMSSQLStoredProcedure>(List(lkStoredProcedures), id);
                // The source statement knows nothing of the before-load check, so it also returns
                // text for procedures that were refused and are not listed; that text is dropped
                // here.
                if (!procedure) return;
                procedure->Loading();
                procedure->GetProcedureSource()->SetText(text);
                procedure->Loaded();
            });
        },
        [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
}

// The whole list is read with the before-load check on, because here no caller has asked for the
// single procedures yet.
void TMSSQLSchema::DoGetStoredProcedures() {
    TKLR_Schema::DoGetStoredProcedures();
    ReadProcedures(QString(), true);
}

void TMSSQLSchema::DoLoadStoredProcedure(const QString& name) {
    TKLR_Schema::DoLoadStoredProcedure(name);
    // the base's LoadSchemaObject made the before-load check
    ReadProcedures(name, false);
}

// Refreshes a listed procedure in place: the object stays in the list and is emptied before the
// load. Without New the load would add the parameters to those already there. A name that is not
// listed is left alone and not loaded.
void TMSSQLSchema::DoReloadStoredProcedure(const QString& name) {
    TKLR_Schema::DoReloadStoredProcedure(name);
    TKLR_InterfaceList* list = List(lkStoredProcedures);
    IKLR_BaseInterface* listed = list ? list->BySearchName(name, false) : nullptr;
    if (!listed) return;
    listed->New();
    DoLoadStoredProcedure(name);
}

// Handles one row of the function list, found or made by id as in FillProcedure. A scalar function
// with one argument gives two rows on 2005: the one with an empty name is the return value and
// becomes the result, the one named "@id" becomes an input parameter. A row named "OrderID",
// without the at sign, is a column of a returned table and is skipped.
void TMSSQLSchema::FillFunction(TKLR_Cursor* q) {
    const auto text = [q](const char* field) { return q->GetFieldAsStringByName(QLatin1String(field)); };
    TKLR_InterfaceList* list = List(lkStoredFunctions);
    const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("id"));
    auto* function = ListedAs<TMSSQLStoredFunction>(list, id);
    if (!function) {
        IKLR_SchemaObject* object = CreateSchemaObject(otStoredFunction);
        function = dynamic_cast<TMSSQLStoredFunction*>(object->GetImplementor());
        function->Loading();
        function->SetName(text("function_name"));
        function->SetID(id);
        function->SetOwnerName(text("owner_name"));
        if (list) list->Add(object);
    }
    function->Loading();
    const QString type = text("type").trimmed();
    // "IF" and "TF" are the two table kinds; any other code, which the statement limits to "FN",
    // counts as a normal function.
    function->SetFunctionType(type == QLatin1String("IF") ? ftInlineTableFunction : type == QLatin1String("TF") ? ftTableFunction : ftNormal);
    if (function->GetFunctionType() != ftNormal) {
        // a table is the result; a later row's replaces it
        IKLR_RoutineParameter* result = function->CreateParameter(rptResult);
        result->SetDatatype(dtTable);
        function->AddParameter(result);
    }
    if (!q->FieldIsNullByName(QStringLiteral("arg_name"))) {
        const QString argument = text("arg_name");
        // a returned table's columns come as rows with names of their own: no parameters
        if (argument.isEmpty()) FillRoutineParameter(q, function, rptResult);
        else if (argument.startsWith(QLatin1Char('@'))) FillRoutineParameter(q, function, rptIn);
    }
    function->Loaded();
}

// Works like ReadProcedures, first the rows with the parameters and then the sources, but without
// a before-load check. An empty name reads all functions; otherwise the name must be
// owner-qualified.
void TMSSQLSchema::ReadFunctions(const QString& name) {
    const bool v9 = m_version == vSQL9;
    QStringList lines{FunctionListQuery(m_version, GetName())};
    QStringList source{FunctionSourceQuery(m_version, GetName())};
    if (!name.isEmpty()) {
        lines << (v9 ? QStringLiteral(" and (schema_name(f.schema_id) + '.' + f.name) = ") : QStringLiteral(" and (user_name(fun.uid) + '.' + fun.name) = ")) +
                     SQLQuotedString(name);
        source << (v9 ? QStringLiteral(" and (schema_name(fun.schema_id) + '.' + fun.name) = ") : QStringLiteral(" and (user_name(fun.uid) + '.' + fun.name) = ")) +
                      SQLQuotedString(name);
    }
    lines << (v9 ? QStringLiteral("order by f.name, fa.parameter_id") : QStringLiteral("order by fun.name, funarg.colid "));
    // the parts of one text in their order: by object, then by the row number of the text
    source << (v9 ? QStringLiteral("order by fun.object_id") : QStringLiteral("order by fun.id, source.colid"));
    KLR_ReadCommitted(
        [&] {
            KLR_ForEachRow(Getq(), lines, [this](TKLR_Cursor* q) { FillFunction(q); });
            MSSQLAssembleSources(Getq(), source, QStringLiteral("function_id"), QStringLiteral("function_source"), [this](int64_t id, const QString& text) {
                auto* function = ListedAs<TMSSQLStoredFunction>(List(lkStoredFunctions), id);
                // Text whose function is not in the list has no object to go to and is passed
                // over.
                if (!function) return;
                function->Loading();
                function->GetFunctionSource()->SetText(text);
                function->Loaded();
            });
        },
        [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
}

void TMSSQLSchema::DoGetStoredFunctions() {
    TKLR_Schema::DoGetStoredFunctions();
    // SQL Server 6.5 has no functions
    if (m_version == vSQL6_5) return;
    ReadFunctions(QString());
}

void TMSSQLSchema::DoLoadStoredFunction(const QString& name) {
    TKLR_Schema::DoLoadStoredFunction(name);
    // Checked before the read because the condition compares owner and name joined by a dot; a
    // bare name would quietly find nothing.
    KLR_ASSERT(name.contains(QLatin1Char('.')), "uMSSQLSchema", QStringLiteral("Stored Function name not fully qualified"));
    ReadFunctions(name);
}

void TMSSQLSchema::DoReloadStoredFunction(const QString& name) {
    TKLR_Schema::DoReloadStoredFunction(name);
    TKLR_InterfaceList* list = List(lkStoredFunctions);
    IKLR_BaseInterface* listed = list ? list->BySearchName(name, false) : nullptr;
    if (!listed) return;
    // Emptied for the same reason as in DoReloadStoredProcedure: FillFunction adds parameters and
    // does not remove those of an earlier read.
    listed->New();
    DoLoadStoredFunction(name);
}

// Builds the statement that lists the owner-qualified names of one kind, in a single column called
// name. On 2005 the names are limited to this schema, while the older texts return those of all
// owners. A kind other than the three gives an empty string, which the caller must not run.
QString TMSSQLSchema::RoutineNamesQuery(TKLR_ObjectType objectType) {
    const QString schema = SQLQuotedString(GetName());
    const bool v9 = m_version == vSQL9;
    // The hint ends in a space because the texts below put their placeholder directly before
    // "where". With it the text reads "sysobjects with (readpast) where", and on 6.5, where the
    // hint is empty, "sysobjects where".
    const QString hint = m_version == vSQL6_5 ? QString() : QStringLiteral("with (readpast) ");
    switch (objectType) {
    case otTrigger:
        // Triggers on the database itself have a parent_id of 0 and are left out. The join is
        // needed for the owner, since sys.triggers has no schema column.
        if (v9)
            return QStringLiteral("select schema_name(o.schema_id) + '.' + t.name as name from sys.triggers t join sys.objects o on (o.object_id = "
                                  "t.object_id) where t.parent_id > 0 and schema_name(o.schema_id) = %1")
                .arg(schema);
        return QStringLiteral("select user_name(uid) + '.' + name as name from sysobjects %1where type = 'TR' ").arg(hint);
    case otStoredProcedure:
        if (v9) return QStringLiteral("select schema_name(schema_id) + '.' + name as name from sys.objects where type = 'P' and schema_name(schema_id) = %1 ").arg(schema);
        return QStringLiteral("select user_name(uid) + '.' + name as name from sysobjects %1where type = 'P' ").arg(hint);
    case otStoredFunction:
        if (v9)
            return QStringLiteral("select schema_name(schema_id) + '.' + name as name from sys.objects where type in ('FN', 'IF', 'TF')  and "
                                  "schema_name(schema_id) = %1 ")
                .arg(schema);
        return QStringLiteral("select user_name(uid) + '.' + name as name from sysobjects with (readpast) where type in ('FN', 'IF', 'TF') ");
    default: return QString();
    }
}

void TMSSQLSchema::RenamedSchemaObject(IKLR_SchemaObject* object, const QString& newName) {
    if (!object) return;
    // Taken before the base's rename, as ObjectRenamed needs the old name as well as the new one.
    const QString oldName = object->GetName();
    TKLR_Schema::RenamedSchemaObject(object, newName);
    const TKLR_ObjectType kind = object->GetObjectType();
    if (kind != otTrigger && kind != otStoredProcedure && kind != otStoredFunction) return;
    // This has to come before the extraction below, so that the extracted statements already carry
    // the new name.
    if (auto* renameable = dynamic_cast<IKLR_MSRenameableObject*>(object)) renameable->ObjectRenamed(oldName, newName);
    auto* extractable = dynamic_cast<IKLR_DDLExtractable*>(object);
    if (!extractable) return;
    TDDLList* ddl = extractable->ExtractDDL(TMetadataExtractOptions{meoModified});
    // The texts are copied out before the first one runs, so the loop that executes them no longer
    // depends on the extracted list. A null list simply leaves nothing to run.
    QStringList statements;
    for (int i = 0; ddl && i < ddl->Count(); ++i) statements << ddl->Get(i)->SQL;
    TKLR_Cursor* q = Getq();
    TKLR_Transaction* transaction = Gettrans();
    // A colon inside a routine's text, as in the literal '12:30', could otherwise be read as the
    // start of a parameter.
    const bool paramCheck = q->GetParamCheck();
    q->SetParamCheck(false);
    // the server's stored text follows the new name where it can; the rename itself stays
    for (const QString& sql : statements) {
        try {
            if (!transaction->GetInTransaction()) transaction->StartTransaction();
            q->GetSQL().Clear();
            q->GetSQL().Add(sql);
            q->Execute();
        } catch (const Exception&) {
        }
        // Also reached after a failed statement, so that its transaction is ended before the next
        // statement starts one. Should this commit fail too, the test above finds whether a
        // transaction is still open and does not start a second.
        try {
            if (transaction->GetInTransaction()) transaction->Commit();
        } catch (const Exception&) {
        }
    }
    q->SetParamCheck(paramCheck);
}
