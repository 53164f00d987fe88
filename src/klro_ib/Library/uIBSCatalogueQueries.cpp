#include "uIBSCatalogueQueries.h"

#include "uIBFCatalogueQueries.h"

namespace IBSQueries {

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

// The family's context for this classification
TIBFQueryContext Family(const TIBSQueryContext& c) {
    TIBFQueryContext f;
    f.FieldPrecision = c.ODS >= ods10;
    f.RelationFlags = c.ODS >= ods112;
    f.ZeroSystemFlags = c.Firebird;
    f.RoleSystemFlag = c.Firebird;
    f.ShowTableNameWithIndex = c.ShowTableNameWithIndex;
    return f;
}

}  // namespace

QStringList Relations(const TIBSQueryContext& c, const QString& single) { return IBFQueries::Relations(Family(c), single); }
QStringList PrimaryKeys(const TIBSQueryContext& c) { return IBFQueries::PrimaryKeys(Family(c)); }
QStringList CheckConstraints(const TIBSQueryContext& c) { return IBFQueries::CheckConstraints(Family(c)); }
QStringList UniqueConstraints(const TIBSQueryContext& c, const QString& single) {
    return IBFQueries::UniqueConstraints(Family(c), single);
}
QStringList ForeignKeys(const TIBSQueryContext& c, const QString& single) {
    return IBFQueries::ForeignKeys(Family(c), single);
}
QStringList Indices(const TIBSQueryContext& c, const QString& single) { return IBFQueries::Indices(Family(c), single); }
QStringList SystemIndices(const TIBSQueryContext& c) { return IBFQueries::SystemIndices(Family(c)); }
QStringList Triggers(const TIBSQueryContext& c, const QString& single) { return IBFQueries::Triggers(Family(c), single); }
QStringList Domains(const TIBSQueryContext& c, const QString& single) { return IBFQueries::Domains(Family(c), single); }
QStringList Exceptions(const TIBSQueryContext& c, const QString& single) {
    return IBFQueries::Exceptions(Family(c), single);
}
QStringList Sequences(const TIBSQueryContext& c, const QString& single) {
    return IBFQueries::Sequences(Family(c), single);
}
QStringList BLOBFilters(const TIBSQueryContext& c) { return IBFQueries::BLOBFilters(Family(c)); }
QStringList Roles(const TIBSQueryContext& c) { return IBFQueries::Roles(Family(c)); }

namespace {

// The parameter columns and joins the procedure list and the single procedure share; `owner`
// adds the owner column of the list
void ProcedureBody(const TIBSQueryContext& c, QStringList& q, bool list) {
    q << L("select p.rdb$procedure_name, p.rdb$description, ");
    if (list) q << L("       p.rdb$procedure_id, p.rdb$owner_name, ");
    else q << L("       p.rdb$procedure_id,");
    q << L("       p.rdb$procedure_source,")
      << L("       pp.rdb$parameter_name, pp.rdb$parameter_type, pp.rdb$parameter_number, f.rdb$character_set_id, ");
    if (list)
        q << L("       f.rdb$field_type, f.rdb$field_sub_type, f.rdb$segment_length, f.rdb$field_length, "
               "f.rdb$character_length,  f.rdb$field_scale ");
    else
        q << L("       f.rdb$field_type, f.rdb$field_sub_type, f.rdb$segment_length, f.rdb$field_length, "
               "f.rdb$character_length, f.rdb$field_scale ");
    if (c.ODS >= ods10) q << L(", f.rdb$field_precision");
    q << L("from rdb$procedures p left outer join rdb$procedure_parameters pp on p.rdb$procedure_name = "
           "pp.rdb$procedure_name ");
    // A packaged procedure of the same name would lend its parameters to a top-level one
    if (c.Firebird) q << L(" and pp.rdb$package_name is null ");
    q << L("left outer join rdb$fields f on pp.rdb$field_source = f.rdb$field_name ");
}

}  // namespace

QStringList StoredProcedures(const TIBSQueryContext& c) {
    QStringList q;
    ProcedureBody(c, q, true);
    q << L("where (p.rdb$system_flag = 0 or p.rdb$system_flag is null)");
    if (c.Firebird) q << L(" and p.rdb$package_name is null ");
    q << L("order by p.rdb$procedure_name, pp.rdb$parameter_number");
    return q;
}

QStringList StoredProcedure(const TIBSQueryContext& c, const QString& name) {
    QStringList q;
    ProcedureBody(c, q, false);
    q << L("where p.rdb$procedure_name = ") + IBSQuotedLiteral(name) + QLatin1Char(' ')
      << L("and (p.rdb$system_flag = 0 or p.rdb$system_flag is null)");
    if (c.Firebird) q << L(" and p.rdb$package_name is null ");
    q << L("order by p.rdb$procedure_name, pp.rdb$parameter_number");
    return q;
}

QStringList ExternalFunctions(const TIBSQueryContext& c, const QString& single) {
    QStringList q;
    q << L("select f.rdb$system_flag, f.rdb$function_name, f.rdb$module_name, f.rdb$entrypoint, f.rdb$return_argument,")
      << L("fa.rdb$argument_position, fa.rdb$mechanism, fa.rdb$field_sub_type, fa.rdb$field_type, fa.rdb$field_scale,")
      << L("fa.rdb$field_length, fa.rdb$character_set_id");
    if (c.ODS >= ods10) q << L(", fa.rdb$field_precision");
    // Firebird keeps the byte length of a character argument, which is the character length
    // only in a one-byte character set: without the character length a UTF8 CSTRING(20) would
    // come back as CSTRING(80)
    if (c.Firebird) q << L(", fa.rdb$character_length");
    q << L("from rdb$functions f join rdb$function_arguments fa on f.rdb$function_name = fa.rdb$function_name ");
    if (c.Firebird) {
        // External functions only (PSQL and packaged functions have no module), and only those
        // whose every argument is passed in a way the model knows
        q << L(" and fa.rdb$package_name is null ")
          << L("where f.rdb$legacy_flag = 1 and f.rdb$package_name is null and not exists (select 1 from "
               "rdb$function_arguments x where x.rdb$function_name = f.rdb$function_name and x.rdb$package_name is "
               "null and coalesce(x.rdb$mechanism, 0) not in (0, 1, 2, 3, -1)) ");
        if (!single.isNull()) q << L(" and f.rdb$function_name = ") + IBSQuotedLiteral(single);
    } else if (!single.isNull()) {
        q << L(" where f.rdb$function_name = ") + IBSQuotedLiteral(single);
    }
    q << L("order by f.rdb$function_name, fa.rdb$argument_position");
    return q;
}

QStringList Users(const TIBSQueryContext&) {
    return {L(" select RDB$USER_NAME, RDB$SYSTEM_USER_NAME, RDB$GROUP_NAME, RDB$UID, RDB$GID, RDB$PASSWORD, "
              "RDB$USER_ACTIVE,   RDB$USER_PRIVILEGE, RDB$DESCRIPTION, RDB$FIRST_NAME, RDB$MIDDLE_NAME, RDB$LAST_NAME, "
              "RDB$DEFAULT_ROLE from RDB$USERS ")};
}

}  // namespace IBSQueries
