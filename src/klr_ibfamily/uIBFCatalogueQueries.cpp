/*
 * Builds the text of the queries that read the InterBase and Firebird system tables, as lists of
 * SQL lines; nothing is executed here. The flags in TIBFQueryContext decide which columns and
 * conditions go in, so that a query names only what the server's catalogue has. Where a function
 * takes `single`, a null string asks for the whole list and any other value for the object of that
 * name. Many queries give several rows per object, one for each column, segment, parameter or
 * member, and the reader has to gather them.
 */
#include "uIBFCatalogueQueries.h"

#include "uIBFUtil.h"

namespace IBFQueries {

namespace {

// For the fixed SQL text only. Object names come from outside and go through IBSQuotedLiteral
// instead.
QString L(const char* text) { return QString::fromLatin1(text); }

// Puts `line` before the last line (the order line)
QStringList BeforeOrder(QStringList lines, const QString& line) {
    // The list must not be empty, since the index would be -1. With two lines the index is 1, so
    // the new line lands between them.
    lines.insert(lines.size() - 1, line);
    return lines;
}

}  // namespace

// The list has no condition on the system flag, so system tables and views come too. The flag and
// the view source are selected for the reader to tell them apart.
QStringList Relations(const TIBFQueryContext& c, const QString& single) {
    QStringList q;
    q << L("select rc.rdb$constraint_name, rel.rdb$relation_name, rel.rdb$description, rel.rdb$external_file, "
           "rel.rdb$system_flag, rel.rdb$view_source, rel.rdb$owner_name");
    // The single relation reads the flags too: without them a temporary table would load as a
    // normal one and its next DDL would make it permanent
    if (c.RelationFlags) q << L(" , rel.rdb$flags, rel.rdb$relation_type ");
    else if (c.RelationType) q << L(" , rel.rdb$relation_type ");
    // The PRIMARY KEY test belongs to the join. In a where clause it would drop the relations
    // without a primary key, which now come back with a null constraint name.
    q << L("from rdb$relations rel")
      << L("left outer join rdb$relation_constraints rc on (rc.rdb$relation_name = rel.rdb$relation_name and "
           "rc.rdb$constraint_type = 'PRIMARY KEY')");
    // A relation has at most one primary key, so the single form gives at most one row and needs
    // no order.
    if (single.isNull()) q << L("order by rel.rdb$relation_name");
    else q << L("where rel.rdb$relation_name = ") + IBSQuotedLiteral(single);
    return q;
}

// Gives one row per key column. A key over three columns comes as three rows with the same
// constraint name, in the order of the columns in the key.
QStringList PrimaryKeys(const TIBFQueryContext&) {
    return {L("select rc.rdb$constraint_name as constraint_name,"),
            L("       rc.rdb$relation_name as relation_name,"),
            L("       rc.rdb$index_name as index_name,"),
            L("       ixs.rdb$field_name as prim_key_field"),
            L("from rdb$relation_constraints rc, rdb$index_segments ixs"),
            L("where rc.rdb$constraint_type = 'PRIMARY KEY'"),
            L("and rc.rdb$index_name = ixs.rdb$index_name"),
            L("order by rc.rdb$constraint_name, ixs.rdb$field_position")};
}

// The server enforces a check constraint through triggers, typically one for insert and one for
// update. The same constraint can therefore appear in more than one row with the same source, and
// the order puts those rows together.
QStringList CheckConstraints(const TIBFQueryContext&) {
    return {L("select rc.rdb$constraint_name as constraint_name,"),
            L("       rc.rdb$relation_name as relation_name,"),
            L("       cc.rdb$trigger_name as trigger_name,"),
            L("       tr.rdb$trigger_source"),
            L("from rdb$relation_constraints rc,"),
            L("     rdb$check_constraints cc,"),
            L("     rdb$triggers tr"),
            L("where rc.rdb$constraint_type = 'CHECK'"),
            L("  and rc.rdb$constraint_name = cc.rdb$constraint_name"),
            L("  and tr.rdb$trigger_name = cc.rdb$trigger_name"),
            L("order by rc.rdb$constraint_name")};
}

QStringList UniqueConstraints(const TIBFQueryContext&, const QString& single) {
    QStringList q{L("select rc.rdb$constraint_name, rc.rdb$relation_name, idx.rdb$field_name, idx.rdb$index_name  from "
                    "rdb$relation_constraints rc, rdb$index_segments idx  where rc.rdb$constraint_type = 'UNIQUE' and "
                    "rc.rdb$index_name = idx.rdb$index_name "),
                  L("order by rc.rdb$constraint_name, rc.rdb$relation_name, idx.rdb$field_position")};
    // The first line already ends inside the where clause, so the name can follow as a further
    // condition, ahead of the order.
    if (!single.isNull()) q = BeforeOrder(q, L(" and rc.rdb$constraint_name = ") + IBSQuotedLiteral(single));
    return q;
}

// Gives one row per column of the key. rdb$const_name_uq names the primary or unique constraint
// referred to, not its table.
QStringList ForeignKeys(const TIBFQueryContext&, const QString& single) {
    QStringList q{L("select rc.rdb$constraint_name, rc.rdb$constraint_type, rc.rdb$relation_name, rc.rdb$index_name, "
                    "idx.rdb$index_inactive,     idxs.rdb$field_name, ref.rdb$const_name_uq, ref.rdb$update_rule, "
                    "ref.rdb$delete_rule from rdb$relation_constraints rc, rdb$ref_constraints ref, rdb$index_segments "
                    "idxs, rdb$indices idx where rc.rdb$constraint_name = ref.rdb$constraint_name and "
                    "idxs.rdb$index_name = rc.rdb$index_name and      idxs.rdb$index_name = idx.rdb$index_name "),
                  L("order by idxs.rdb$field_position")};
    // The order is by position alone. In the full list the first columns of all keys come before
    // any second column: keys A(x, y) and B(z) give A.x and B.z in either order, then A.y. The
    // reader has to group by constraint name.
    if (!single.isNull()) q = BeforeOrder(q, L(" and rc.rdb$constraint_name = ") + IBSQuotedLiteral(single));
    return q;
}

namespace {

// The user indices' last lines: the name of a single index, then the order
void IndexNameAndOrder(const TIBFQueryContext& c, const QString& single, QStringList& q) {
    // Expects a where clause before it, because the single name is added with "and". In all three
    // orders the field position comes last, after the index name, so the segments of an index
    // arrive together and in key order. With ShowTableNameWithIndex the indices of one table also
    // stay together.
    if (!single.isNull()) {
        q << L(" and i.rdb$index_name = ") + IBSQuotedLiteral(single);
        q << L(" order by i.rdb$index_name, idx.rdb$field_position");
    } else if (c.ShowTableNameWithIndex) {
        q << L(" order by i.rdb$relation_name, i.rdb$index_name, idx.rdb$field_position");
    } else {
        q << L(" order by i.rdb$index_name, idx.rdb$field_position");
    }
}

// The Firebird module's index lines: an index without segments (an expression index) still has
// its row, and the expression source is read
QStringList FirebirdIndices(const TIBFQueryContext& c, const QString& single) {
    // The two variants chosen by this flag differ only in spacing. They select the same columns in
    // the same order, so a change to one has to be made in the other.
    const bool one = !single.isNull();
    QStringList q;
    q << (one ? L("select idx.rdb$field_name, i.rdb$index_name, i.rdb$description, i.rdb$unique_flag, "
                  "i.rdb$index_inactive, i.rdb$relation_name ")
              : L("select idx.rdb$field_name, i.rdb$index_name, i.rdb$description, i.rdb$unique_flag, "
                  "i.rdb$index_inactive, i.rdb$relation_name"))
      << L(", i.rdb$index_type, i.rdb$expression_source ")
      << L("from rdb$indices i left outer join rdb$relation_constraints rc on i.rdb$index_name = rc.rdb$index_name ")
      << (one ? L(" left outer join rdb$index_segments idx on idx.rdb$index_name = i.rdb$index_name")
              : L(" left outer join rdb$index_segments idx on idx.rdb$index_name = i.rdb$index_name "))
      << L("where (i.rdb$system_flag is null or i.rdb$system_flag = 0) and rc.rdb$constraint_type is null ");
    // The where clause above keeps only indices with no constraint row. Those behind primary,
    // unique and foreign keys are read by the constraint queries instead.
    IndexNameAndOrder(c, single, q);
    return q;
}

}  // namespace

// Both forms begin with the same seven columns, and the Firebird one adds the expression source as
// the eighth. This form joins the segments through the where clause, so an index without segments
// gives no row.
QStringList Indices(const TIBFQueryContext& c, const QString& single) {
    if (c.FirebirdLines) return FirebirdIndices(c, single);
    QStringList q;
    q << L("select idx.rdb$field_name, i.rdb$index_name, i.rdb$description, i.rdb$unique_flag, i.rdb$index_inactive, "
           "i.rdb$relation_name")
      << L(", i.rdb$index_type ")
      << L("from rdb$indices i left outer join rdb$relation_constraints rc on i.rdb$index_name = rc.rdb$index_name,")
      << L(" rdb$index_segments idx");
    // Some catalogues mark user objects with 0 and others with null. The first form accepts both.
    // The second takes null alone, so an index whose flag is 0 would not be listed by it.
    if (c.ZeroSystemFlags)
        q << L("where idx.rdb$index_name = i.rdb$index_name and coalesce(i.rdb$system_flag, 0) = 0 and "
               "rc.rdb$constraint_type is null ");
    else
        q << L("where idx.rdb$index_name = i.rdb$index_name and i.rdb$system_flag is null and rc.rdb$constraint_type is "
               "null ");
    IndexNameAndOrder(c, single, q);
    return q;
}

// Gives one row per segment and sets no condition on the system flag. The constraint join is an
// outer one with its condition inside the join, so it removes no index.
QStringList SystemIndices(const TIBFQueryContext&) {
    return {L("select idx.rdb$field_name, i.rdb$index_name, i.rdb$description, i.rdb$unique_flag, i.rdb$index_inactive, "
              "i.rdb$relation_name, i.rdb$index_type "),
            L(" from rdb$indices i join rdb$index_segments idx on idx.rdb$index_name = i.rdb$index_name "),
            L(" left outer join rdb$relation_constraints rc on i.rdb$index_name = rc.rdb$index_name and "
              "rc.rdb$constraint_type is not null "),
            L(" order by i.rdb$index_name, idx.rdb$field_position ")};
}

// Leaves out the triggers that the server made for constraints. The subquery skips NOT NULL
// because for those rdb$check_constraints holds a column name in rdb$trigger_name. Without that
// test a user trigger named like a NOT NULL column would vanish from the list.
QStringList Triggers(const TIBFQueryContext&, const QString& single) {
    QStringList q{L("select rdb$trigger_name, rdb$trigger_type, rdb$trigger_sequence, rdb$description, "),
                  L("       rdb$trigger_source, rdb$trigger_inactive, rdb$relation_name "),
                  L("from rdb$triggers "),
                  L("where (rdb$system_flag = 0 or rdb$system_flag is null) "),
                  L("  and rdb$trigger_name not in "),
                  L("     (select cc.rdb$trigger_name"),
                  L("        from rdb$check_constraints cc,"),
                  L("             rdb$relation_constraints rc"),
                  L("       where rc.rdb$constraint_type <> 'NOT NULL'"),
                  L("         and rc.rdb$constraint_name = cc.rdb$constraint_name)"),
                  L(" and rdb$trigger_name not like 'CHECK%' "),
                  L("order by rdb$trigger_name")};
    if (!single.isNull()) q = BeforeOrder(q, L(" and rdb$trigger_name = ") + IBSQuotedLiteral(single));
    return q;
}

// An array domain gives one row per dimension, so a two-dimensional one comes twice with different
// bounds. A plain domain gives one row with null bounds, thanks to the outer join.
QStringList Domains(const TIBFQueryContext& c, const QString& single) {
    QStringList q;
    // rdb$field_name exists in both tables and needs its prefix. The other columns without a
    // prefix exist only in rdb$fields.
    q << L("select f.rdb$field_name, rdb$description, ")
      << L("       rdb$field_scale, rdb$field_type, rdb$field_sub_type,")
      << L("       rdb$field_length, rdb$null_flag, rdb$character_set_id, rdb$collation_id, rdb$character_length, ")
      << L("       rdb$default_source, rdb$validation_source, rdb$segment_length, f.rdb$dimensions, fd.rdb$upper_bound, "
           "fd.rdb$lower_bound");
    // Added after the fixed columns, so their positions are the same with and without it.
    if (c.FieldPrecision) q << L(", f.rdb$field_precision");
    q << L("from rdb$fields f left outer join rdb$field_dimensions fd on f.rdb$field_name = fd.rdb$field_name");
    // The server creates a domain named RDB$ and a number for each column typed directly, and the
    // list hides those. The single form has no such condition and can read one of them by name.
    if (single.isNull()) q << L("where rdb$system_flag <> 1 and f.rdb$field_name not like 'RDB$%'");
    else q << L("where f.rdb$field_name = ") + IBSQuotedLiteral(single);
    // Needed for the single form too, since an array domain has several rows.
    q << L("order by f.rdb$field_name, fd.rdb$dimension");
    return q;
}

// There is one row per exception, so only the full list needs an order.
QStringList Exceptions(const TIBFQueryContext&, const QString& single) {
    QStringList q{L("select rdb$description, rdb$exception_name, "), L("       rdb$exception_number,"),
                  L("       rdb$message"), L("from rdb$exceptions")};
    if (single.isNull()) q << L("order by rdb$exception_name");
    else q << L("where rdb$exception_name = ") + IBSQuotedLiteral(single);
    return q;
}

QStringList Sequences(const TIBFQueryContext& c, const QString& single) {
    // Firebird keeps 0 for user generators and 6 for those of identity columns
    QString q = c.FirebirdLines ? L("select rdb$generator_name from rdb$generators where (rdb$system_flag is null or "
                                    "rdb$system_flag = 0)")
                : c.ZeroSystemFlags
                    ? L("select rdb$generator_name from rdb$generators where coalesce(rdb$system_flag, 0) = 0")
                    : L("select rdb$generator_name from rdb$generators where rdb$system_flag is null");
    // Appended to the same line, so the result is one line in either case. The brackets around the
    // "or" in the Firebird text matter here: without them the name would bind to the second half
    // only, and every generator with a null flag would come back.
    if (!single.isNull()) q += L(" and rdb$generator_name = ") + IBSQuotedLiteral(single);
    return {q};
}

// System filters are included, and rdb$system_flag is selected so that the reader can mark them.
// "order by 1" sorts by the filter's name.
QStringList BLOBFilters(const TIBFQueryContext&) {
    return {L("select rdb$function_name, rdb$description, rdb$module_name, "),
            L("       rdb$entrypoint, rdb$input_sub_type, rdb$output_sub_type, rdb$system_flag "),
            L("  from rdb$filters order by 1")};
}

// Gives one row per grant of membership, privilege 'M': a role granted to three users comes three
// times. The right outer join keeps a role granted to nobody, with a null user. No order is given,
// so the reader must not expect the rows of a role to be adjacent.
QStringList Roles(const TIBFQueryContext& c) {
    // Both branches use the same join. The system flag comes last, so the four columns before it
    // keep their positions.
    if (c.RoleSystemFlag)
        return {L("select up.rdb$user, up.rdb$relation_name, r.rdb$owner_name, r.rdb$role_name, r.rdb$system_flag from "
                  "rdb$user_privileges up "),
                L("right outer join rdb$roles r on (r.rdb$role_name = up.rdb$relation_name and up.rdb$privilege = 'M')")};
    return {L("select up.rdb$user, up.rdb$relation_name, r.rdb$owner_name, r.rdb$role_name from rdb$user_privileges up "),
            L("right outer join rdb$roles r on (r.rdb$role_name = up.rdb$relation_name and up.rdb$privilege = 'M')")};
}

namespace {

// The parameter columns and joins the procedure list and the single procedure share; `list` adds
// the owner column of the list
void ProcedureBody(const TIBFQueryContext& c, QStringList& q, bool list) {
    // Gives one row per parameter, and a procedure without parameters still gives one row with
    // nulls in the parameter columns. The lines are fragments of one select list, so the commas at
    // their ends and beginnings have to fit whichever branches are taken.
    q << L("select p.rdb$procedure_name, p.rdb$description, ");
    // The owner stands in the middle, so every later column is one position further on in the list
    // than in the single form.
    if (list) q << L("       p.rdb$procedure_id, p.rdb$owner_name, ");
    else q << L("       p.rdb$procedure_id,");
    q << L("       p.rdb$procedure_source,")
      << L("       pp.rdb$parameter_name, pp.rdb$parameter_type, pp.rdb$parameter_number, f.rdb$character_set_id, ");
    // In this branch the precision is always read and the line after it closes the list with a
    // default source. The other branch reads no default and adds the precision only on request,
    // with its own leading comma.
    if (c.FirebirdLines) {
        if (list)
            q << L("       f.rdb$field_type, f.rdb$field_sub_type, f.rdb$segment_length, f.rdb$field_length, "
                   "f.rdb$character_length, f.rdb$field_scale, f.rdb$field_precision, ");
        else
            q << L("       f.rdb$field_type, f.rdb$field_sub_type, f.rdb$segment_length, f.rdb$field_length, "
                   "f.rdb$character_length,  f.rdb$field_scale ")
              << L(", f.rdb$field_precision, ");
        // The field's default is the domain's for a domain-based parameter and NULL for a typed
        // one: the parameter keeps its own
        q << (c.ParameterDefaultSource ? L("       pp.rdb$default_source ") : L("       f.rdb$default_source "));
    } else {
        if (list)
            q << L("       f.rdb$field_type, f.rdb$field_sub_type, f.rdb$segment_length, f.rdb$field_length, "
                   "f.rdb$character_length,  f.rdb$field_scale ");
        else
            q << L("       f.rdb$field_type, f.rdb$field_sub_type, f.rdb$segment_length, f.rdb$field_length, "
                   "f.rdb$character_length, f.rdb$field_scale ");
        if (c.FieldPrecision) q << L(", f.rdb$field_precision");
    }
    // This line ends inside the join condition. The package test below extends it with "and", so
    // it has to stay between the two joins.
    q << L("from rdb$procedures p left outer join rdb$procedure_parameters pp on p.rdb$procedure_name = "
           "pp.rdb$procedure_name ");
    // A packaged procedure of the same name would lend its parameters to a top-level one
    if (c.PackagedRoutines) q << L(" and pp.rdb$package_name is null ");
    // A parameter's type is held by the domain named in its field source. The join is an outer one
    // because that name is null for a procedure without parameters.
    q << L("left outer join rdb$fields f on pp.rdb$field_source = f.rdb$field_name ");
}

}  // namespace

// Input and output parameters are numbered separately from 0, so the order mixes them: two inputs
// and one output give the numbers 0, 0 and 1. The reader has to separate them by
// rdb$parameter_type.
QStringList StoredProcedures(const TIBFQueryContext& c) {
    QStringList q;
    ProcedureBody(c, q, true);
    q << L("where (p.rdb$system_flag = 0 or p.rdb$system_flag is null)");
    // ProcedureBody filters the parameters by package, and this line filters the procedures
    // themselves. Both are needed, since names may repeat between packages and the top level.
    if (c.PackagedRoutines) q << L(" and p.rdb$package_name is null ");
    q << L("order by p.rdb$procedure_name, pp.rdb$parameter_number");
    return q;
}

// Unlike the functions with `single`, this one always filters by name; a null name does not ask
// for the whole list.
QStringList StoredProcedure(const TIBFQueryContext& c, const QString& name) {
    QStringList q;
    ProcedureBody(c, q, false);
    q << L("where p.rdb$procedure_name = ") + IBSQuotedLiteral(name) + QLatin1Char(' ')
      << L("and (p.rdb$system_flag = 0 or p.rdb$system_flag is null)");
    if (c.PackagedRoutines) q << L(" and p.rdb$package_name is null ");
    q << L("order by p.rdb$procedure_name, pp.rdb$parameter_number");
    return q;
}

// Gives one row per argument, the returned one included; rdb$return_argument holds the position of
// that one. The reader compares it with rdb$argument_position to tell the result from the inputs.
QStringList ExternalFunctions(const TIBFQueryContext& c, const QString& single) {
    QStringList q;
    if (c.FirebirdLines) {
        // The system flag is selected twice here, first and again after the return argument. The
        // argument position is therefore the seventh column in these lines but the sixth in the
        // other branch, which matters to a reader that goes by position.
        q << (single.isNull() ? L("select f.rdb$system_flag, f.rdb$function_name, f.rdb$module_name, f.rdb$entrypoint, "
                                  "f.rdb$return_argument,f.rdb$system_flag, ")
                              : L("select f.rdb$system_flag, f.rdb$function_name, f.rdb$module_name, f.rdb$entrypoint, "
                                  "f.rdb$return_argument, f.rdb$system_flag, "))
          << L("fa.rdb$argument_position, fa.rdb$mechanism, fa.rdb$field_sub_type, fa.rdb$field_type, fa.rdb$field_scale,");
        // The same three columns either way, only split differently into lines.
        if (single.isNull()) q << L("fa.rdb$field_length, fa.rdb$character_set_id, fa.rdb$field_precision");
        else q << L("fa.rdb$field_length, fa.rdb$character_set_id") << L(", fa.rdb$field_precision");
    } else {
        q << L("select f.rdb$system_flag, f.rdb$function_name, f.rdb$module_name, f.rdb$entrypoint, f.rdb$return_argument,")
          << L("fa.rdb$argument_position, fa.rdb$mechanism, fa.rdb$field_sub_type, fa.rdb$field_type, fa.rdb$field_scale,")
          << L("fa.rdb$field_length, fa.rdb$character_set_id");
        if (c.FieldPrecision) q << L(", fa.rdb$field_precision");
    }
    // Firebird keeps the byte length of a character argument, which is the character length
    // only in a one-byte character set: without the character length a UTF8 CSTRING(20) would
    // come back as CSTRING(80)
    if (c.PackagedRoutines) q << L(", fa.rdb$character_length");
    // An inner join, so a function without any argument row is not returned.
    q << L("from rdb$functions f join rdb$function_arguments fa on f.rdb$function_name = fa.rdb$function_name ");
    // The first line added extends the join condition, so it must directly follow the join and
    // come before the where line. In the stricter form a null mechanism counts as 0 and is
    // accepted, while one argument with, say, 5 removes the whole function and not just that row.
    if (c.PackagedRoutines) {
        // External functions only: PSQL and packaged functions have no module, and arguments
        // without a type
        q << L(" and fa.rdb$package_name is null ");
        if (c.FirebirdLines)
            q << L("where f.rdb$legacy_flag = 1 and f.rdb$package_name is null ");
        else
            // and only those whose every argument is passed in a way the model knows
            q << L("where f.rdb$legacy_flag = 1 and f.rdb$package_name is null and not exists (select 1 from "
                   "rdb$function_arguments x where x.rdb$function_name = f.rdb$function_name and x.rdb$package_name is "
                   "null and coalesce(x.rdb$mechanism, 0) not in (0, 1, 2, 3, -1)) ");
        // A where clause is already there, so the name is added with "and". The branch below has
        // none before it and has to begin its own.
        if (!single.isNull()) q << L(" and f.rdb$function_name = ") + IBSQuotedLiteral(single);
    } else if (!single.isNull()) {
        q << L(" where f.rdb$function_name = ") + IBSQuotedLiteral(single);
    }
    // Keeps the arguments of a function together and in the order of its signature.
    q << L("order by f.rdb$function_name, fa.rdb$argument_position");
    return q;
}

}  // namespace IBFQueries
