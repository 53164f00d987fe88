// The neutral DDL texts of TModuleRecordT (uKLR_ModelRecord.h), included by the module units
// that instantiate the model's templates. Every name is delimited through the record (Delimited,
// TableName); defaults, sources and checks are the object's own text, written as they are.
#pragma once

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_ModelColumn.h"
#include "uKLR_ModelRecord.h"

namespace klrmodel {

// Builds the SQL text of DDL and privilege statements from the model's objects: tables, columns,
// views, sequences, domains, indices, constraints, triggers, routines and grants. The small
// builders (type, name, column, parameter, rule word) return fragments that the statement builders
// join. Calls between them go through Self, so a record that declares its own version of one step
// changes the statements that use it. The functions return strings or string lists, add no
// statement terminator and keep no state of their own. A getter that reads on demand and raises
// therefore leaves no half-built text behind.
template <class Self>
QString TModuleRecordT<Self>::TypeText(IKLR_Column& column) {
    return KLR_DatatypeString(&column, 0);
}

namespace detail {
// The type name with "(length)" or "(precision, scale)" where the type has them
template <class Self>
QString TypeWithSize(TKLR_Datatype datatype, IKLR_Schema* schema, const QString& length, const QString& scale) {
    // The scale form is tested first, so a type that has both sizes gets both: NUMERIC with length
    // 10 and scale 2 gives "NUMERIC(10, 2)". With the scale empty it falls through to
    // "NUMERIC(10)" if HasLength holds for the type, and with both empty to the bare name.
    QString text = KLR_DatatypeToString(datatype, schema, 0);
    // The texts go into one arg call, which fills the places in a single pass. Chained calls would
    // search the inserted type name again for place markers.
    if (Self::HasScale(datatype) && !length.isEmpty() && !scale.isEmpty()) return QStringLiteral("%1(%2, %3)").arg(text, length, scale);
    if (Self::HasLength(datatype) && !length.isEmpty()) return QStringLiteral("%1(%2)").arg(text, length);
    return text;
}
inline QString ListOf(const QStringList& parts) { return parts.join(QStringLiteral(", ")); }
}  // namespace detail

// The text after AS in CREATE DOMAIN: the type the domain is based on, with its size, and not the
// domain's own name.
template <class Self>
QString TModuleRecordT<Self>::UserTypeText(IKLR_Domain& type) {
    return detail::TypeWithSize<Self>(type.GetDatatype(), type.GetCurrentSchema(), type.GetLength(), type.GetScale());
}

template <class Self>
QString TModuleRecordT<Self>::ParameterTypeText(IKLR_RoutineParameter& parameter) {
    // A type text the parameter carries itself wins over its datatype, and is written without
    // adding length or scale. Only when it is empty is the text built from the datatype and sizes.
    if (!parameter.GetDatatypeString().isEmpty()) return parameter.GetDatatypeString();
    return detail::TypeWithSize<Self>(parameter.GetDatatype(), parameter.GetCurrentSchema(), parameter.GetLength(), parameter.GetScale());
}

// Owner and name are delimited separately and then joined by the dot, since delimiting the joined
// text would make one identifier of it. Without an owner the name stands alone, with no leading
// dot.
template <class Self>
QString TModuleRecordT<Self>::TableName(IKLR_SchemaObject& object) {
    IKLR_Schema* schema = object.GetSchema();
    const QString name = Self::Delimited(schema, object.GetName());
    const QString owner = object.GetOwnerName();
    return owner.isEmpty() ? name : Self::Delimited(schema, owner) + QLatin1Char('.') + name;
}

// Shared by CreateTable and AddColumn, so both write a column alike. The default comes before NOT
// NULL, and an empty default means no clause at all. A nullable column gets no word for it.
template <class Self>
QString TModuleRecordT<Self>::ColumnDefinition(IKLR_Column& column) {
    QString text = Self::Delimited(column.GetCurrentSchema(), column.GetName()) + QLatin1Char(' ') + Self::TypeText(column);
    if (!column.GetDefault().isEmpty()) text += QStringLiteral(" DEFAULT ") + column.GetDefault();
    if (column.GetNotNULL()) text += QStringLiteral(" NOT NULL");
    return text;
}

namespace detail {
// Keeps the order of the names, which matters for key columns and for the column pairs of a
// foreign key. Each name is delimited before ListOf joins them, so the commas between them stay
// outside the delimiters.
template <class Self>
QStringList DelimitedNames(IKLR_Schema* schema, const KStringList& names) {
    QStringList out;
    for (const QString& n : names) out << Self::Delimited(schema, n);
    return out;
}
}  // namespace detail

// Writes the columns in list order and then the primary key, one to a line. Foreign keys, checks
// and unique constraints are not part of this text; AddConstraint writes them as statements of
// their own.
template <class Self>
QString TModuleRecordT<Self>::CreateTable(IKLR_Table& table) {
    QStringList lines;
    TKLR_InterfaceList* columns = table.GetColumns();
    // An entry that is not an IKLR_Column is passed over. Lines are collected first and joined
    // later, so a skipped entry leaves no stray comma.
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* c = dynamic_cast<IKLR_Column*>(columns->Get(i))) lines << QStringLiteral("  ") + Self::ColumnDefinition(*c);
    if (IKLR_PrimaryKeyConstraint* key = table.GetPrimaryKey()) {
        // The key clause is one more entry in the same list, so the join puts the comma after the
        // last column. A key without a name is written as plain PRIMARY KEY, with no CONSTRAINT
        // word. Its columns follow the key's order, which may differ from the table's.
        QString line = QStringLiteral("  ");
        if (!key->GetName().isEmpty()) line += QStringLiteral("CONSTRAINT ") + Self::Delimited(table.GetSchema(), key->GetName()) + QLatin1Char(' ');
        lines << line + QStringLiteral("PRIMARY KEY (") + detail::ListOf(detail::DelimitedNames<Self>(table.GetSchema(), *key->GetColumnNames())) +
                     QLatin1Char(')');
    }
    return QStringLiteral("CREATE TABLE ") + Self::TableName(table) + QStringLiteral(" (\n") + lines.join(QStringLiteral(",\n")) +
           QStringLiteral("\n)");
}

template <class Self>
QString TModuleRecordT<Self>::AddColumn(IKLR_Table& table, IKLR_Column& column) {
    return QStringLiteral("ALTER TABLE ") + Self::TableName(table) + QStringLiteral(" ADD ") + Self::ColumnDefinition(column);
}

// Takes the name and not a column, so the caller can pass the name under which the database knows
// the column, whatever the model's list holds now.
template <class Self>
QString TModuleRecordT<Self>::DropColumn(IKLR_Table& table, const QString& columnName) {
    return QStringLiteral("ALTER TABLE ") + Self::TableName(table) + QStringLiteral(" DROP ") + Self::Delimited(table.GetSchema(), columnName);
}

// Compares the column with its saved state and returns one statement for each difference, or an
// empty list when nothing changed. The order matters: the rename comes first, because the
// statements after it address the column by its new name. For a column renamed from A to B that
// also became NOT NULL, the first statement renames A to B and the second sets NOT NULL on B.
template <class Self>
QStringList TModuleRecordT<Self>::AlterColumn(IKLR_Table& table, IKLR_Column& column, const TColumnState& saved) {
    QStringList out;
    IKLR_Schema* schema = table.GetSchema();
    const QString alter = QStringLiteral("ALTER TABLE ") + Self::TableName(table) + QStringLiteral(" ALTER COLUMN ");
    const QString name = Self::Delimited(schema, column.GetName());
    if (column.GetName() != saved.Name)
        out << QStringLiteral("ALTER TABLE ") + Self::TableName(table) + QStringLiteral(" RENAME COLUMN ") + Self::Delimited(schema, saved.Name) +
                   QStringLiteral(" TO ") + name;
    // The saved length and scale count only where the saved datatype has them; otherwise they are
    // compared as empty. A length left over in the saved state of a type without one therefore
    // causes no TYPE statement. Qt treats a null and an empty string as equal here. A change of
    // type, length or scale leads to one statement with the full new type.
    if (column.GetDatatype() != saved.Datatype || column.GetLength() != (Self::HasLength(saved.Datatype) ? saved.Length : QString()) ||
        column.GetScale() != (Self::HasScale(saved.Datatype) ? saved.Scale : QString()))
        out << alter + name + QStringLiteral(" TYPE ") + Self::TypeText(column);
    // An emptied default needs a different statement from a changed one: "0" to empty gives DROP
    // DEFAULT, "0" to "1" gives SET DEFAULT 1.
    if (column.GetDefault() != saved.Default)
        out << alter + name + (column.GetDefault().isEmpty() ? QStringLiteral(" DROP DEFAULT") : QStringLiteral(" SET DEFAULT ") + column.GetDefault());
    if (column.GetNotNULL() != saved.NotNull)
        out << alter + name + (column.GetNotNULL() ? QStringLiteral(" SET NOT NULL") : QStringLiteral(" DROP NOT NULL"));
    return out;
}

// The source is passed in because TViewT hands over its stored lines directly, without going
// through GetViewSource and the RefuseRead call there. The lines are what follows AS, without the
// CREATE VIEW head.
template <class Self>
QString TModuleRecordT<Self>::CreateView(IKLR_View& view, const KStringList& source) {
    return QStringLiteral("CREATE VIEW ") + Self::TableName(view) + QStringLiteral(" AS\n") + source.Lines().join(QLatin1Char('\n'));
}

template <class Self>
QString TModuleRecordT<Self>::CreateSequence(IKLR_Sequence& sequence) {
    QString text = QStringLiteral("CREATE SEQUENCE ") + Self::Delimited(sequence.GetSchema(), sequence.GetName()) +
                   QStringLiteral(" START WITH %1 INCREMENT BY %2").arg(sequence.GetInitialValue()).arg(sequence.GetIncrement());
    // A maximum of 0 stands for none set and writes no clause. Start and increment are always
    // written, whatever their values.
    if (sequence.GetMaxValue() != 0) text += QStringLiteral(" MAXVALUE %1").arg(sequence.GetMaxValue());
    return text;
}

// Clauses are added in the order default, NOT NULL, check, each only when set. The parentheses
// around the check are added here, so the domain's check text is the bare condition.
template <class Self>
QString TModuleRecordT<Self>::CreateUserType(IKLR_Domain& type) {
    QString text = QStringLiteral("CREATE DOMAIN ") + Self::Delimited(type.GetSchema(), type.GetName()) + QStringLiteral(" AS ") +
                   Self::UserTypeText(type);
    if (!type.GetDefault().isEmpty()) text += QStringLiteral(" DEFAULT ") + type.GetDefault();
    if (type.GetNotNULL()) text += QStringLiteral(" NOT NULL");
    if (!type.GetCheckConstraint().isEmpty()) text += QStringLiteral(" CHECK (") + type.GetCheckConstraint() + QLatin1Char(')');
    return text;
}

template <class Self>
QString TModuleRecordT<Self>::CreateIndex(IKLR_Index& index) {
    QString text = QStringLiteral("CREATE ");
    if (index.GetUnique()) text += QStringLiteral("UNIQUE ");
    IKLR_Schema* schema = index.GetSchema();
    // The delimited relation name is the fallback for an index that has no relation object at
    // hand. With the object, TableName replaces it and adds the owner. AddConstraint,
    // DropConstraint and CreateTrigger choose the table's name in the same way.
    QString table = Self::Delimited(schema, index.GetRelationName());
    if (IKLR_Relation* relation = index.GetRelation()) table = Self::TableName(*relation);
    text += QStringLiteral("INDEX ") + Self::Delimited(schema, index.GetName()) + QStringLiteral(" ON ") + table + QStringLiteral(" (");
    // An expression index ends here: its expression takes the place of the column list,
    // undelimited, and the column names and sort orders are not looked at.
    if (index.IsExpressionIndex()) return text + index.GetExpression() + QLatin1Char(')');
    QStringList segments;
    const KStringList& names = *index.GetColumnNames();
    // The sort order is asked by the same position as the name. Only descending is written out;
    // columns A ascending and B descending give "A, B DESC", apart from the delimiters.
    for (int i = 0; i < names.Count(); ++i)
        segments << Self::Delimited(schema, names[i]) + (index.GetColumnSortOrder(i) == soDescending ? QStringLiteral(" DESC") : QString());
    return text + detail::ListOf(segments) + QLatin1Char(')');
}

// The index supplies only its schema, for delimiting. The name comes from the caller, so an index
// can be dropped under a name other than its current one.
template <class Self>
QString TModuleRecordT<Self>::DropIndex(IKLR_Index& index, const QString& name) {
    return QStringLiteral("DROP INDEX ") + Self::Delimited(index.GetSchema(), name);
}

template <class Self>
QString TModuleRecordT<Self>::RuleWords(TKLR_ReferentialRule rule) {
    switch (rule) {
    case rrCascade: return QStringLiteral("CASCADE");
    case rrSetNULL: return QStringLiteral("SET NULL");
    case rrSetDefault: return QStringLiteral("SET DEFAULT");
    // Rules without words of their own give an empty string, which AddConstraint takes as a sign
    // to leave out the whole ON UPDATE or ON DELETE clause.
    default: return QString();
    }
}

// The head up to the optional CONSTRAINT name is common to the kinds; the casts then choose the
// rest. A constraint of no kind handled here gives an empty string and not the half-built head, so
// a caller can tell that there is no statement.
template <class Self>
QString TModuleRecordT<Self>::AddConstraint(IKLR_Constraint& constraint) {
    IKLR_Schema* schema = constraint.GetSchema();
    QString table = Self::Delimited(schema, constraint.GetRelationName());
    if (IKLR_Relation* relation = constraint.GetRelation()) table = Self::TableName(*relation);
    QString text = QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ");
    if (!constraint.GetName().isEmpty()) text += QStringLiteral("CONSTRAINT ") + Self::Delimited(schema, constraint.GetName()) + QLatin1Char(' ');
    if (auto* fk = dynamic_cast<IKLR_ForeignKeyConstraint*>(&constraint)) {
        // The referenced table is qualified by the schema name the foreign key holds, not by
        // TableName, so no referenced table object is needed. An empty schema name leaves the
        // table's name alone.
        QString referenced = Self::Delimited(schema, fk->GetRefRelationName());
        if (!fk->GetRefRelationSchemaName().isEmpty()) referenced = Self::Delimited(schema, fk->GetRefRelationSchemaName()) + QLatin1Char('.') + referenced;
        // Referring and referred columns are matched by position in their two lists, so both must
        // keep the same order: (A, B) REFERENCES T (X, Y) pairs A with X and B with Y.
        text += QStringLiteral("FOREIGN KEY (") + detail::ListOf(detail::DelimitedNames<Self>(schema, *fk->GetReferringColumnNames())) +
                QStringLiteral(") REFERENCES ") + referenced + QStringLiteral(" (") +
                detail::ListOf(detail::DelimitedNames<Self>(schema, *fk->GetReferredColumnNames())) + QLatin1Char(')');
        const QString onUpdate = Self::RuleWords(fk->GetUpdateRule());
        const QString onDelete = Self::RuleWords(fk->GetDeleteRule());
        if (!onUpdate.isEmpty()) text += QStringLiteral(" ON UPDATE ") + onUpdate;
        if (!onDelete.isEmpty()) text += QStringLiteral(" ON DELETE ") + onDelete;
        return text;
    }
    if (auto* key = dynamic_cast<IKLR_UniqueConstraint*>(&constraint)) {
        // The interface does not settle the keyword, as a primary key can arrive through this cast
        // too. The constraint type decides between PRIMARY KEY and UNIQUE.
        const bool primary = constraint.GetConstraintType() == ctPrimaryKeyConstraint;
        return text + (primary ? QStringLiteral("PRIMARY KEY (") : QStringLiteral("UNIQUE (")) +
               detail::ListOf(detail::DelimitedNames<Self>(schema, *key->GetColumnNames())) + QLatin1Char(')');
    }
    if (auto* check = dynamic_cast<IKLR_CheckConstraint*>(&constraint)) return text + QStringLiteral("CHECK (") + check->GetCheckSource() + QLatin1Char(')');
    return QString();
}

// One form serves the different kinds, since the drop goes by name alone. The constraint must
// therefore have a name, including one that AddConstraint could write without it.
template <class Self>
QString TModuleRecordT<Self>::DropConstraint(IKLR_Constraint& constraint) {
    IKLR_Schema* schema = constraint.GetSchema();
    QString table = Self::Delimited(schema, constraint.GetRelationName());
    if (IKLR_Relation* relation = constraint.GetRelation()) table = Self::TableName(*relation);
    return QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP CONSTRAINT ") + Self::Delimited(schema, constraint.GetName());
}

template <class Self>
QString TModuleRecordT<Self>::CreateTrigger(IKLR_Trigger& trigger) {
    IKLR_Schema* schema = trigger.GetSchema();
    const TKLR_TriggerFireTiming timing = trigger.GetFireTiming();
    // The timing is a set, so the tests have a precedence: INSTEAD OF wins over AFTER, and BEFORE
    // is written when neither is in it.
    const QString when = timing.Contains(tftInsteadOf) ? QStringLiteral("INSTEAD OF")
                         : timing.Contains(tftAfter)   ? QStringLiteral("AFTER")
                                                       : QStringLiteral("BEFORE");
    // Events are written in the fixed order insert, update, delete and joined by OR. Insert plus
    // update of columns A and B gives "INSERT OR UPDATE OF A, B", apart from the delimiters.
    QStringList events;
    const TKLR_TriggerFireOperations ops = trigger.GetFireOperations();
    if (ops.Contains(tfoInsert)) events << QStringLiteral("INSERT");
    if (ops.Contains(tfoUpdate)) {
        const KStringList* of = trigger.GetForUpdateOfColumns();
        // The column list may be nullptr or empty; both mean an update of any column and give
        // plain UPDATE.
        events << (of && of->Count() ? QStringLiteral("UPDATE OF ") + detail::ListOf(detail::DelimitedNames<Self>(schema, *of)) : QStringLiteral("UPDATE"));
    }
    if (ops.Contains(tfoDelete)) events << QStringLiteral("DELETE");
    QString table = Self::Delimited(schema, trigger.GetRelationName());
    if (IKLR_Relation* relation = trigger.GetRelation()) table = Self::TableName(*relation);
    QString text = QStringLiteral("CREATE TRIGGER ") + Self::Delimited(schema, trigger.GetName()) + QLatin1Char(' ') + when + QLatin1Char(' ') +
                   events.join(QStringLiteral(" OR ")) + QStringLiteral(" ON ") + table;
    // Only the statement type is tested for; any other fire type is written as a row trigger.
    text += trigger.GetFireType() == tftStatement ? QStringLiteral(" FOR EACH STATEMENT") : QStringLiteral(" FOR EACH ROW");
    if (!trigger.GetWhenCondition().isEmpty()) text += QStringLiteral(" WHEN (") + trigger.GetWhenCondition() + QLatin1Char(')');
    return text + QLatin1Char('\n') + trigger.GetSource();
}

template <class Self>
QString TModuleRecordT<Self>::ParameterDefinition(IKLR_RoutineParameter& parameter) {
    QString direction;
    // The direction words carry their own trailing space, so a result parameter, which has no
    // direction, starts directly with its name.
    switch (parameter.GetParameterType()) {
    case rptOut: direction = QStringLiteral("OUT "); break;
    case rptInOut: direction = QStringLiteral("INOUT "); break;
    case rptIn: direction = QStringLiteral("IN "); break;
    case rptResult: break;
    }
    QString text = direction + Self::Delimited(parameter.GetCurrentSchema(), parameter.GetName()) + QLatin1Char(' ') +
                   Self::ParameterTypeText(parameter);
    if (!parameter.GetParamDefault().isEmpty()) text += QStringLiteral(" = ") + parameter.GetParamDefault();
    return text;
}

// The casts find the kind, which sets the head and where the parameters come from. The source
// lines follow on a new line as the body, so they must not repeat the head.
template <class Self>
QString TModuleRecordT<Self>::CreateRoutine(IKLR_Routine& routine, const KStringList& source) {
    QString head, returns;
    QStringList parameters;
    if (auto* f = dynamic_cast<IKLR_StoredFunction*>(&routine)) {
        head = QStringLiteral("CREATE FUNCTION ");
        // Only the input parameters go into a function's parentheses. The result is written after
        // them as RETURNS with its type alone, and a function without a result object gets no
        // RETURNS. For a procedure that part stays empty.
        for (int i = 0; i < f->GetInputCount(); ++i) parameters << Self::ParameterDefinition(*f->GetInputParameter(i));
        if (IKLR_RoutineParameter* result = f->GetResult()) returns = QStringLiteral(" RETURNS ") + Self::ParameterTypeText(*result);
    } else if (auto* p = dynamic_cast<IKLR_StoredProcedure*>(&routine)) {
        head = QStringLiteral("CREATE PROCEDURE ");
        for (int i = 0; i < p->GetParamCount(); ++i) parameters << Self::ParameterDefinition(*p->GetParameter(i));
    }
    return head + Self::Delimited(routine.GetSchema(), routine.GetName()) + QLatin1Char('(') + detail::ListOf(parameters) + QLatin1Char(')') +
           returns + QLatin1Char('\n') + source.Lines().join(QLatin1Char('\n'));
}

// Both texts are used as given: the caller passes the kind, such as TABLE or VIEW, and a name it
// has already delimited and qualified, as the DropSQL of TTableT and TViewT do.
template <class Self>
QString TModuleRecordT<Self>::DropObject(const QString& kindWord, const QString& delimitedName) {
    return QStringLiteral("DROP ") + kindWord + QLatin1Char(' ') + delimitedName;
}

// F can be any class with ResultType and GetSchema. Length and scale are passed empty, so
// TypeWithSize gives the bare type name.
template <class Self>
template <class F>
QString TModuleRecordT<Self>::ExternalResultText(F& function) {
    return detail::TypeWithSize<Self>(function.ResultType(), function.GetSchema(), QString(), QString());
}

// The external name is a string literal and not an identifier, so it is quoted by doubling its
// apostrophes instead of by Delimited. This happens after the entry point is joined on, so both
// parts are covered: library a'b and entry f give 'a''b:f'. An empty entry point leaves out the
// colon too.
template <class Self>
template <class F>
QString TModuleRecordT<Self>::CreateExternalFunction(F& function) {
    QString name = function.GetDLLName();
    if (!function.EntryPoint().isEmpty()) name += QLatin1Char(':') + function.EntryPoint();
    return QStringLiteral("CREATE FUNCTION ") + Self::Delimited(function.GetSchema(), function.GetName()) + QStringLiteral(" RETURNS ") +
           Self::ExternalResultText(function) + QStringLiteral(" EXTERNAL NAME '") + name.replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// The enum value is the index, so the words must stay in the order of TPrivilege: value 3 gives
// DELETE. The table has entries for 0 to 10, the last an empty word, and there is no range check;
// a new privilege needs its word at the matching place.
template <class Self>
QString TModuleRecordT<Self>::PrivilegeWord(TPrivilege privilege) {
    static const char* const words[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "REFERENCES", "EXECUTE",
                                        "CREATE", "DROP",   "ALTER",  "INDEX",  ""};
    return QLatin1String(words[privilege]);
}

// Object and grantee are written as they come, so the caller delimits them. The privileges are
// words ready to write, such as those of PrivilegeWord; the list must not be empty, or nothing
// would stand between GRANT and ON.
template <class Self>
QString TModuleRecordT<Self>::GrantSQL(const QStringList& privileges, const QString& object, const QString& grantee) {
    return QStringLiteral("GRANT ") + detail::ListOf(privileges) + QStringLiteral(" ON ") + object + QStringLiteral(" TO ") + grantee;
}

// Takes the same ready-made texts as GrantSQL, but names the grantee after FROM where a grant has
// TO.
template <class Self>
QString TModuleRecordT<Self>::RevokeSQL(const QStringList& privileges, const QString& object, const QString& grantee) {
    return QStringLiteral("REVOKE ") + detail::ListOf(privileges) + QStringLiteral(" ON ") + object + QStringLiteral(" FROM ") + grantee;
}

// Follows the form of a grant, with TO before the grantee. DENY is not standard SQL, so this text
// suits only databases that know the statement.
template <class Self>
QString TModuleRecordT<Self>::DenySQL(const QStringList& privileges, const QString& object, const QString& grantee) {
    return QStringLiteral("DENY ") + detail::ListOf(privileges) + QStringLiteral(" ON ") + object + QStringLiteral(" TO ") + grantee;
}

}  // namespace klrmodel
