// The schema's reader of constraints: the unique keys, checks (their long expressions joined
// from the catalogue's text rows) and foreign keys of every table, per server version; one unique
// key or foreign key by "<table>~<constraint>"; the reload of one in place; and the name list of
// the server's constraints (the bare names of the primary and unique keys, foreign keys and
// checks).
//
// Each constraint is made by the factory and listed at once in its kind's list (which owns it)
// and in the list of all constraints, then handed to its table (AddConstraint): a read that fails
// half-way leaves nothing that is not freed with the kind lists. The row readers take a found
// constraint's attributes as well as a made one's (a reload takes what changed on the server) and
// add a column once.
#include <functional>

#include "uKLR_CatalogueRead.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectQuery.h"
#include "uKLR_Statement.h"
#include "uMSSQLCheckConstraint.h"
#include "uMSSQLFKConstraint.h"
#include "uMSSQLSchema.h"
#include "uMSSQLTable.h"
#include "uMSSQLUniqueConstraint.h"
#include "uSQLText.h"

using namespace klrms;

// The kinds are compared with their padding because the catalogue's type column is two characters
// wide; 'K ' covers primary and unique keys alike. The readpast hint, which passes over rows
// locked by others instead of waiting for them, is left out for 6.5.
QString TMSSQLSchema::ConstraintNamesQuery() {
    // the same text on 2005: sysobjects is still there, and a constraint's name is the schema's own
    return m_version == vSQL6_5 ? QStringLiteral("select name from sysobjects  where type in ('K ', 'F ', 'C ') ")
                                : QStringLiteral("select name from sysobjects with (readpast) where type in ('K ', 'F ', 'C ') ");
}

// The returned list is dropped: the call is made only so that the schema has its indices read. A
// null table, a table without a schema and a new table, which has nothing on the server yet, are
// passed over silently.
void TMSSQLModule::LoadIndices(IKLR_Table* table) {
    IKLR_Schema* schema = table ? table->GetSchema() : nullptr;
    if (schema && !table->IsNew()) schema->GetIndices();
}

// Works as LoadIndices does, for the constraints: called for its effect on the schema, with the
// same three cases left alone.
void TMSSQLModule::LoadConstraints(IKLR_Table* table) {
    IKLR_Schema* schema = table ? table->GetSchema() : nullptr;
    if (schema && !table->IsNew()) schema->GetConstraints();
}

// An empty name means the given schema, so that case and the schema's own name are answered
// without going to the session. Otherwise the session's schemas are compared by exact name. The
// answer is null where there is no schema, no session or no match; FillForeignKeyConstraintProps
// turns that null into an exception naming the constraint.
IKLR_Schema* TMSSQLModule::SchemaOfName(IKLR_Schema* schema, const QString& name) {
    if (!schema || name.isEmpty() || name == schema->GetName()) return schema;
    IKLR_DatabaseSession* session = schema->GetSession();
    TKLR_InterfaceList* schemas = session ? session->GetSchemas() : nullptr;
    for (int i = 0; schemas && i < schemas->Count(); ++i)
        if (auto* other = dynamic_cast<IKLR_Schema*>(schemas->Get(i)); other && other->GetName() == name) return other;
    return nullptr;
}

namespace {

const QString kReaderCRLF = QStringLiteral("\r\n");

// The 2005 texts are one stored text each, the schema's name a literal in it
QString StoredText(const QStringList& lines, const QString& schemaName) {
    // The lines become one string, so a caller that narrows the statement adds its conditions as
    // further list items after it. The replacement touches each "%s" in the joined text; the line
    // lists of this file that pass through here hold one, in their last condition.
    return lines.join(kReaderCRLF).replace(QLatin1String("%s"), SQLQuotedString(schemaName));
}

const QStringList& UniqueLines2005() {
    // Gives one row per key column, with the constraint's own attributes repeated on each row. The
    // text ends inside its WHERE clause, so UniqueKeyQueryLines can append "and" conditions and
    // then the order. The aliases are the field names FillUniqueConstraintProps asks for; renaming
    // one here means renaming it there and in UniqueLines7.
    static const QStringList lines{QStringLiteral("select o.object_id as constraint_id, o.name as constraint_name, "),
                                   QStringLiteral("isclustered = case i.type when 1 then 1 else 0 end, "),
                                   QStringLiteral("i.fill_factor, "),
                                   QStringLiteral("t.object_id as table_id, t.name as table_name, "),
                                   QStringLiteral("ic.key_ordinal as ordinal_position, "),
                                   QStringLiteral("c.name as column_name "),
                                   QStringLiteral("from sys.key_constraints o "),
                                   QStringLiteral("join sys.objects t on (t.object_id = o.parent_object_id and t.is_ms_shipped = 0) "),
                                   QStringLiteral("join sys.indexes i on (i.object_id = o.parent_object_id and i.index_id = o.unique_index_id) "),
                                   QStringLiteral("join sys.index_columns ic on (ic.object_id = o.parent_object_id and ic.index_id = i.index_id) "),
                                   QStringLiteral("join sys.columns c on (c.object_id = t.object_id and ic.column_id = c.column_id) "),
                                   QStringLiteral("where o.type = 'UQ' "),
                                   QStringLiteral("and schema_name(o.schema_id) = %s ")};
    return lines;
}

// The 7.0/2000 unique key statement, as the whole list reads it (one line) or as one key's
// load does (the same text in lines)
const QStringList& UniqueLines7() {
    // The old catalogue has no row per key column, so spt_values (type 'P') supplies the numbers 1
    // to keycnt and index_col names the column at each. A key on two columns meets v.number 1 and
    // 2 and gives two rows. The index is matched by name, since a unique constraint's index bears
    // the constraint's name. The pieces are also joined without a separator, so each must keep the
    // blank at its end.
    static const QStringList lines{
        QStringLiteral("SELECT i.name AS CONSTRAINT_NAME, c_obj.id as CONSTRAINT_ID, t_obj.id as TABLE_ID, t_obj.name AS TABLE_NAME, "
                       "col.name AS COLUMN_NAME, v.number AS ORDINAL_POSITION, "),
        QStringLiteral(" OBJECTPROPERTY(c_obj.id, 'CnstIsClustKey') as IsClustered, "),
        QStringLiteral(" indexproperty(i.id, i.name, 'IndexFillFactor') as fill_factor "),
        QStringLiteral("FROM sysobjects c_obj with (readpast), sysobjects t_obj, syscolumns col, master.dbo.spt_values v, sysindexes i "),
        QStringLiteral("WHERE c_obj.xtype IN ('UQ') AND t_obj.id = c_obj.parent_obj AND t_obj.xtype = 'U' AND t_obj.id = col.id AND "),
        QStringLiteral("      col.name = index_col(t_obj.name, i.indid, v.number) AND t_obj.id = i.id AND c_obj.name = i.name AND v.number > 0 AND "
                       "v.number <= i.keycnt AND v.type = 'P' ")};
    return lines;
}

const QStringList& CheckLines2005() {
    // The definition column holds the whole expression, so one row per check is enough here and
    // the joining pass for text rows is skipped on this version. is_not_trusted is renamed to the
    // field the older statements give, which FillCheckConstraintProps turns round into the check
    // flag.
    static const QStringList lines{QStringLiteral("select c.name as constraint_name, c.object_id as constraint_id, "),
                                   QStringLiteral("t.name as table_name, t.object_id as table_id, "),
                                   QStringLiteral("c.is_not_for_replication as notforreplication, "),
                                   QStringLiteral("c.is_not_trusted as nocheckexistingrows, "),
                                   QStringLiteral("c.definition as check_clause "),
                                   QStringLiteral("from sys.check_constraints c "),
                                   QStringLiteral("join sys.objects t on (t.object_id = c.parent_object_id and t.is_ms_shipped = 0) "),
                                   QStringLiteral("where c.type = 'C' "),
                                   QStringLiteral("and schema_name(c.schema_id) = %s ")};
    return lines;
}

QString ForeignKeyLine65() {
    // sysreferences keeps the referring columns as fkey1 to fkey16, so the CASE turns a column's
    // colid into its place in the key: with fkey1 = 3 and fkey2 = 1, the column with colid 1 gets
    // position 2. Both rules and NoCheckExistingRows are constants here, so a 6.5 foreign key
    // reads as NO ACTION with the check flag on. NotForReplication comes back as the masked bit,
    // 2097152 when set, not as 1.
    return QStringLiteral(
               "SELECT  con.status, c_obj.name AS CONSTRAINT_NAME, c_obj.id as CONSTRAINT_ID, t_obj.name AS TABLE_NAME, t_obj.id as TABLE_ID,  "
               "         col.name AS COLUMN_NAME,           CASE col.colid WHEN ref.fkey1 THEN 1 WHEN ref.fkey2 THEN 2 WHEN ref.fkey3 THEN 3 "
               "WHEN ref.fkey4 THEN 4 WHEN ref.fkey5 THEN 5 WHEN ref.fkey6           THEN 6 WHEN ref.fkey7 THEN 7 WHEN ref.fkey8 THEN 8 WHEN "
               "ref.fkey9 THEN 9 WHEN ref.fkey10 THEN 10 WHEN ref.fkey11 THEN 11 WHEN ref.fkey12           THEN 12 WHEN ref.fkey13 THEN 13 "
               "WHEN ref.fkey14 THEN 14 WHEN ref.fkey15 THEN 15 WHEN ref.fkey16 THEN 16 END AS ORDINAL_POSITION, \t        "
               "user_name(ref_tab.uid) + '.' + ref_tab.name as ref_tab_name, ref_i.name as ref_CONSTRAINT_NAME,           "
               "'NO ACTION' AS UPDATE_RULE,           'NO ACTION' AS DELETE_RULE,           0 as NoCheckExistingRows,           "
               "con.status & 0x200000 as NotForReplication   FROM    sysconstraints con join sysobjects t_obj on (con.id = t_obj.id)\t  "
               "join sysobjects c_obj on (con.constid = c_obj.id)          join syscolumns col on (col.id = t_obj.id),\t  "
               "sysreferences ref,           sysobjects ref_tab, sysindexes ref_i  WHERE   col.colid IN (ref.fkey1, ref.fkey2, ref.fkey3, "
               "ref.fkey4, ref.fkey5, ref.fkey6, ref.fkey7, ref.fkey8, ref.fkey9, ref.fkey10, ref.fkey11, ref.fkey12, ref.fkey13, ref.fkey14, "
               "ref.fkey15, ref.fkey16) AND           c_obj.id = ref.constid and ref.rkeyid = ref_tab.id           and ref.rkeyid = ref_i.id "
               "AND ref.rkeyindid = ref_i.indid           and con.status & 0x0F = 3 ");
}

const QStringList& ForeignKeyLines7() {
    // Gives the same fields as the 6.5 statement, minus the status, but takes the cascade rules,
    // trust and replication flags from the server's object properties. The referenced index is
    // found by table and index id together, as an index id is unique only within its table. The
    // WHERE clause is left open for the conditions of a single key.
    static const QStringList lines{
        QStringLiteral("SELECT  c_obj.name AS CONSTRAINT_NAME, c_obj.id as CONSTRAINT_ID, t_obj.name AS TABLE_NAME, t_obj.id as TABLE_ID, "),
        QStringLiteral("        col.name AS COLUMN_NAME, "),
        QStringLiteral("        CASE col.colid WHEN ref.fkey1 THEN 1 WHEN ref.fkey2 THEN 2 WHEN ref.fkey3 THEN 3 WHEN ref.fkey4 THEN 4 WHEN ref.fkey5 "
                       "THEN 5 WHEN ref.fkey6 "),
        QStringLiteral("        THEN 6 WHEN ref.fkey7 THEN 7 WHEN ref.fkey8 THEN 8 WHEN ref.fkey9 THEN 9 WHEN ref.fkey10 THEN 10 WHEN ref.fkey11 THEN "
                       "11 WHEN ref.fkey12 "),
        QStringLiteral("        THEN 12 WHEN ref.fkey13 THEN 13 WHEN ref.fkey14 THEN 14 WHEN ref.fkey15 THEN 15 WHEN ref.fkey16 THEN 16 END AS "
                       "ORDINAL_POSITION, "),
        QStringLiteral("        user_name(ref_tab.uid) + '.' + ref_tab.name as ref_tab_name, ref_i.name as ref_CONSTRAINT_NAME, "),
        QStringLiteral("        CASE WHEN (ObjectProperty(ref.constid, 'CnstIsUpdateCascade') = 1) "),
        QStringLiteral("          THEN 'CASCADE' ELSE 'NO ACTION' END AS UPDATE_RULE, "),
        QStringLiteral("        CASE WHEN (ObjectProperty(ref.constid, 'CnstIsDeleteCascade') = 1) "),
        QStringLiteral("          THEN 'CASCADE' ELSE 'NO ACTION' END AS DELETE_RULE, "),
        QStringLiteral("        OBJECTPROPERTY(c_obj.id, 'CnstIsNotTrusted') as NoCheckExistingRows, "),
        QStringLiteral("        OBJECTPROPERTY(c_obj.id, 'CnstIsNotRepl') as NotForReplication "),
        QStringLiteral("FROM    sysobjects c_obj with (readpast), sysobjects t_obj, syscolumns col, sysreferences ref, "),
        QStringLiteral("        sysobjects ref_tab, sysindexes ref_i "),
        QStringLiteral("WHERE   c_obj.xtype IN ('F ') AND t_obj.id = c_obj.parent_obj AND t_obj.id = col.id AND col.colid IN (ref.fkey1, "
                       "ref.fkey2, ref.fkey3, "),
        QStringLiteral("        ref.fkey4, ref.fkey5, ref.fkey6, ref.fkey7, ref.fkey8, ref.fkey9, ref.fkey10, ref.fkey11, ref.fkey12, ref.fkey13, "
                       "ref.fkey14, ref.fkey15, ref.fkey16) AND "),
        QStringLiteral("        c_obj.id = ref.constid and ref.rkeyid = ref_tab.id "),
        QStringLiteral("        and ref.rkeyid = ref_i.id AND ref.rkeyindid = ref_i.indid ")};
    return lines;
}

const QStringList& ForeignKeyLines2005() {
    // Gives one row per pair of referring and referenced column; constraint_column_id carries the
    // order within the key. Two things differ from the older statements: ref_schema_name exists
    // only here, and the reader tests for it, and the rule texts are the catalogue's own, which
    // write NO_ACTION with an underscore where the older statements write NO ACTION. The last line
    // has no blank after the schema's name, so what is appended starts with one.
    static const QStringList lines{
        QStringLiteral("select fk.name as constraint_name, fk.object_id as constraint_id, "),
        QStringLiteral("t.name as table_name, t.object_id as table_id, "),
        QStringLiteral("c.name as column_name, fkc.constraint_column_id, "),
        QStringLiteral("fk.update_referential_action_desc as update_rule, "),
        QStringLiteral("fk.delete_referential_action_desc as delete_rule, "),
        QStringLiteral("fk.is_not_for_replication as NotForReplication, "),
        QStringLiteral("fk.is_not_trusted as NoCheckExistingRows, "),
        QStringLiteral("schema_name(reftab.schema_id) as ref_schema_name, "),
        QStringLiteral("schema_name(reftab.schema_id) + '.' + reftab.name as ref_tab_name, "),
        QStringLiteral("fk.key_index_id, refcon.name as ref_CONSTRAINT_NAME, "),
        QStringLiteral("refc.name as ref_column_name "),
        QStringLiteral("from sys.foreign_keys fk "),
        QStringLiteral("join sys.objects t on (fk.parent_object_id = t.object_id and t.is_ms_shipped = 0) "),
        QStringLiteral("join sys.foreign_key_columns fkc on (fkc.constraint_object_id = fk.object_id) "),
        QStringLiteral("join sys.columns c on (fkc.parent_column_id = c.column_id and c.object_id = t.object_id) "),
        QStringLiteral("join sys.objects reftab on (fk.referenced_object_id = reftab.object_id) "),
        QStringLiteral("join sys.columns refc on (fkc.referenced_object_id = refc.object_id and fkc.referenced_column_id = refc.column_id) "),
        QStringLiteral("join sys.key_constraints refcon on (refcon.unique_index_id = fk.key_index_id and reftab.object_id = refcon.parent_object_id) "),
        QStringLiteral("where schema_name(t.schema_id) = %s")};
    return lines;
}

bool HasField(TKLR_Cursor* q, const QString& name) {
    // Lets one row reader serve the statements of several versions: a field that only some of them
    // select is tested for before it is read. Case is ignored because the statements spell their
    // aliases in mixed case.
    for (int i = 0; i < q->GetFieldCount(); ++i)
        if (q->GetFieldName(i).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The constraint of the name (exact) among the table's, of the class
template <class C>
C* ConstraintOf(IKLR_Table* table, const QString& name) {
    // The list holds interfaces, so the cast goes through the implementing object. Null means
    // either that the table has no constraint of the name or that it has one of another class; the
    // row readers take both as a reason to make a new one.
    IKLR_BaseInterface* found = table->GetConstraints()->ByName(name, QString(), false);
    return found ? dynamic_cast<C*>(found->GetImplementor()) : nullptr;
}

// The column names of the key or unique index of the name in the schema the foreign key
// references: the one of the referenced table ("<owner>.<table>") where there is one of that name
// (names repeat over owners and tables), else the first of the name; false where there is none
bool ReferencedColumns(IKLR_Schema* schema, const QString& table, const QString& name, KStringList& into) {
    // Searches one list; namesOf sets the relation and returns the column names, or null for an
    // item that is not of the wanted kind. A match on the qualified table name ends the search,
    // while the first match by name alone is only remembered. With UQ_Code on both sales.Item and
    // dbo.Item and "dbo.Item" wanted, the sales key is remembered first and the dbo key is
    // returned. A null list finds nothing.
    const auto find = [&](TKLR_InterfaceList* list, const auto& namesOf) -> KStringList* {
        KStringList* byName = nullptr;
        for (int i = 0; list && i < list->Count(); ++i) {
            IKLR_BaseInterface* item = list->Get(i);
            IKLR_Relation* relation = nullptr;
            KStringList* names = item->GetName() == name ? namesOf(item, relation) : nullptr;
            if (!names) continue;
            auto* so = dynamic_cast<IKLR_SchemaObject*>(relation);
            if (so && so->GetQualifiedName() == table) return names;
            if (!byName) byName = names;
        }
        return byName;
    };
    // The constraints come first, primary keys included, because DoGetConstraints puts those into
    // the same list. This can be asked in the middle of the schema's own read: the keys are listed
    // before the foreign key rows arrive. The indices are searched only where no key of the name
    // was found at all.
    KStringList* names = find(schema->GetConstraints(), [](IKLR_BaseInterface* item, IKLR_Relation*& relation) -> KStringList* {
        auto* key = dynamic_cast<IKLR_UniqueConstraint*>(item);
        if (!key) return nullptr;
        relation = key->GetRelation();
        return key->GetColumnNames();
    });
    if (!names)
        names = find(schema->GetIndices(), [](IKLR_BaseInterface* item, IKLR_Relation*& relation) -> KStringList* {
            auto* index = dynamic_cast<IKLR_Index*>(item);
            if (!index) return nullptr;
            relation = index->GetRelation();
            return index->GetColumnNames();
        });
    if (!names) return false;
    // The caller's list is written only on success; after a false answer it is as it was.
    into.Assign(*names);
    return true;
}

// A key's column once (a narrowed read of names repeated over owners may give its rows twice)
void AddOnce(KStringList& names, const QString& name) {
    // A new name goes to the end, so the list keeps the order in which the rows arrive. The ORDER
    // BY of the statements is therefore what puts the columns into key order.
    if (!names.Lines().contains(name)) names.Add(name);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The statements of the version

QStringList TMSSQLSchema::UniqueKeyQueryLines(const QString& tableName, const QString& constraintName) {
    // An empty constraint name asks for the whole list, and the table name is then not used. With
    // a name given, both conditions are added, since the narrowed read is meant for one key of one
    // table.
    const bool one = !constraintName.isEmpty();
    if (m_version == vSQL9) {
        QStringList lines{StoredText(UniqueLines2005(), GetName())};
        if (one) lines << QStringLiteral("  and o.name = ") + SQLQuotedString(constraintName) << QStringLiteral("  and t.name = ") + SQLQuotedString(tableName);
        // Ordering by the ordinal within the name is required, not cosmetic: the row reader
        // appends columns as they come, so a key on (B, A) would otherwise be able to read as (A,
        // B).
        return lines << QStringLiteral("order by o.name, ic.key_ordinal ");
    }
    if (!one) return {UniqueLines7().join(QString()), QStringLiteral("ORDER BY i.name, v.number ")};
    return QStringList(UniqueLines7()) << QStringLiteral("  and c_obj.name = ") + SQLQuotedString(constraintName)
                                       << QStringLiteral("  and t_obj.name = ") + SQLQuotedString(tableName) << QStringLiteral(" ORDER BY i.name, v.number ");
}

QStringList TMSSQLSchema::CheckQueryLines() {
    // The two older statements join the text rows directly, so a long expression repeats its check
    // once per piece. FillCheckConstraintProps makes the check from the first row it meets and
    // ReadCheckSources later puts the full text together.
    if (m_version == vSQL9) return {StoredText(CheckLines2005(), GetName())};
    if (m_version == vSQL6_5)
        return {QStringLiteral("SELECT  c.status, tab.name AS TABLE_NAME, tab.id as TABLE_ID, c_obj.name AS CONSTRAINT_NAME, c_obj.id as "
                               "CONSTRAINT_ID, com.text AS CHECK_CLAUSE,    0 as NoCheckExistingRows,    C.status&0x200000 as "
                               "NotForReplication   FROM    sysobjects c_obj join sysconstraints c on (c.constid = c_obj.id)   INNER JOIN "
                               "syscomments com ON c_obj.id = com.id          join sysobjects tab on (tab.id = c.id)  WHERE    c_obj.type = 'C'")};
    return {QStringLiteral("SELECT  tab.name AS TABLE_NAME, tab.id as TABLE_ID, c_obj.name AS CONSTRAINT_NAME, c_obj.id as CONSTRAINT_ID, "
                           "com.text AS CHECK_CLAUSE,  OBJECTPROPERTY(c_obj.id, 'CnstIsNotTrusted') as NoCheckExistingRows,  "
                           "OBJECTPROPERTY(c_obj.id, 'CnstIsNotRepl') as NotForReplication FROM    sysobjects c_obj with (readpast) INNER "
                           "JOIN syscomments com ON c_obj.id = com.id         join sysobjects tab on (tab.id = c_obj.parent_obj) WHERE    "
                           "c_obj.xtype = 'C' ")};
}

QStringList TMSSQLSchema::ForeignKeyQueryLines(const QString& tableName, const QString& constraintName) {
    // As for the unique keys, an empty constraint name selects all foreign keys and leaves the
    // table name unused. Every branch ends by ordering on the constraint and then the column's
    // position, because the reader builds the referring columns in row order.
    const bool one = !constraintName.isEmpty();
    const QString table = SQLQuotedString(tableName), constraint = SQLQuotedString(constraintName);
    if (m_version == vSQL9) {
        QStringList lines{StoredText(ForeignKeyLines2005(), GetName())};
        if (one) lines << QStringLiteral(" and t.name = ") + table << QStringLiteral(" and fk.name = ") + constraint;
        return lines << QStringLiteral(" order by fk.name, fkc.constraint_column_id");
    }
    QStringList lines = m_version == vSQL6_5 ? QStringList{ForeignKeyLine65()} : ForeignKeyLines7();
    if (one) lines << QStringLiteral("  and c_obj.name = ") + constraint << QStringLiteral("  and t_obj.name = ") + table;
    return lines << (m_version == vSQL6_5 ? QStringLiteral("  order by CONSTRAINT_NAME, ORDINAL_POSITION ")
                                          : QStringLiteral("order by CONSTRAINT_NAME, ORDINAL_POSITION "));
}

// ---------------------------------------------------------------------------------------------
// The rows

TMSSQLTable* TMSSQLSchema::ConstraintTable(TKLR_Cursor* q) {
    // The table is looked up by id, not by name, so tables of two owners with one name are not
    // confused. Each statement must therefore select TABLE_ID, and TABLE_NAME for the message. A
    // table that is not listed raises an exception, which ends the whole read rather than skipping
    // the row.
    IKLR_BaseInterface* found = GetTables()->ByID(q->GetFieldAsInt64ByName(QStringLiteral("TABLE_ID")));
    auto* table = found ? dynamic_cast<TMSSQLTable*>(found->GetImplementor()) : nullptr;
    if (!table) throw Exception(QStringLiteral("Table ") + q->GetFieldAsStringByName(QStringLiteral("TABLE_NAME")) + QStringLiteral(" not found."));
    return table;
}

// Makes and lists a constraint for the row readers. It comes back still between Loading and
// Loaded: the caller fills in the rest and must call Loaded itself. Only unique, check and foreign
// key types belong here, as anything that is not one of the first two is listed among the foreign
// keys.
TMSSQLConstraint* TMSSQLSchema::NewListedConstraint(TKLR_ConstraintType type, const QString& name, int64_t id, TMSSQLTable* table) {
    IKLR_Constraint* made = CreateConstraintObject(type);
    auto* constraint = dynamic_cast<TMSSQLConstraint*>(made->GetImplementor());
    constraint->Loading();
    constraint->SetSchema(this);
    constraint->SetName(name);
    constraint->SetID(id);
    constraint->SetRelation(table);
    // listed before anything can fail: the kind's list owns it from here (a listener of the
    // lists hears of it with its name and table)
    List(type == ctUniqueConstraint ? lkUniqueConstraints : type == ctCheckConstraint ? lkCheckConstraints : lkForeignKeyConstraints)->Add(made);
    List(lkConstraints)->Add(made);
    table->AddConstraint(made);
    return constraint;
}

// Runs the statement and hands each row to the callback while the cursor is still open. The
// callback must not start another read on the same cursor, which is why the tables and indices a
// row needs are fetched before the read begins.
void TMSSQLSchema::ReadConstraintRows(const QStringList& lines, const std::function<void(TKLR_Cursor*)>& row) {
    // the cursor closed on every path, so that the next read of the schema finds it free
    KLR_ReadCommitted([&] { KLR_ForEachRow(Getq(), lines, row); }, [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
}

// Unlike the statements for later versions, the procedure answers one row per key with the columns
// side by side in numbered fields. The column list is therefore built fresh and set whole, which
// makes a reload correct without adding columns one by one. An empty filter takes all keys of the
// table; otherwise rows of other names are skipped after they are fetched.
void TMSSQLSchema::ReadUniqueKeys65(TMSSQLTable* table, const QString& only) {
    const QString text = QStringLiteral("EXEC sp_MStablekeys %1, null, 4 ").arg(SQLQuotedString(table->GetQualifiedName()));
    ReadConstraintRows({text}, [&](TKLR_Cursor* q) {
        const QString name = q->GetFieldAsStringByName(QStringLiteral("cName"));
        if (!only.isEmpty() && name != only) return;
        // Worked out before the key is looked up or made, so that an exception here would leave no
        // key half loaded.
        const int16_t fillFactor = MSSQLFillFactor(q->GetFieldAsIntegerByName(QStringLiteral("cFillFactor")), name);
        auto* key = ConstraintOf<TMSSQLUniqueConstraint>(table, name);
        // A key already listed is put into loading here; a new one already is, from
        // NewListedConstraint. The id passed for a new key is -1, as no id is read from the
        // procedure's row.
        if (key) key->Loading();
        else key = dynamic_cast<TMSSQLUniqueConstraint*>(NewListedConstraint(ctUniqueConstraint, name, -1, table));
        key->SetIndexName(name);
        key->SetIsClustered(q->GetFieldAsIntegerByName(QStringLiteral("cFlags")) == 1);
        key->SetFillFactor(fillFactor);
        key->SetRelation(table);
        KStringList columns;
        for (const QString& column : MSSQLNumberedFields(q, QStringLiteral("cKeyCol"))) columns.Add(column);
        key->SetColumnNames(columns);
        key->Loaded();
    });
}

// Called once per key column. The first row of a key makes it, the following rows find it by name
// on its table, and each row runs its own Loading and Loaded. For UQ_A on (X, Y), row one leaves
// the columns as [X]; row two finds the key, copies [X] and adds Y to give [X, Y].
void TMSSQLSchema::FillUniqueConstraintProps(TKLR_Cursor* q) {
    TMSSQLTable* table = ConstraintTable(q);
    const QString name = q->GetFieldAsStringByName(QStringLiteral("CONSTRAINT_NAME"));
    const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("CONSTRAINT_ID"));
    const int16_t fillFactor = MSSQLFillFactor(q->GetFieldAsIntegerByName(QStringLiteral("fill_factor")), name);
    auto* key = ConstraintOf<TMSSQLUniqueConstraint>(table, name);
    if (key) key->Loading();
    else key = dynamic_cast<TMSSQLUniqueConstraint*>(NewListedConstraint(ctUniqueConstraint, name, id, table));
    // a found key (a reload's) takes what the server has now as well
    key->SetID(id);
    key->SetIndexName(name);
    key->SetIsClustered(q->GetFieldAsIntegerByName(QStringLiteral("IsClustered")) == 1);
    key->SetFillFactor(fillFactor);
    key->SetRelation(table);
    key->SetName(name);
    // The columns gathered so far are taken from the key itself, so no state is carried between
    // rows. It also means that a reload has to empty the key before its rows are read.
    KStringList columns;
    columns.Assign(*key->GetColumnNames());
    AddOnce(columns, q->GetFieldAsStringByName(QStringLiteral("COLUMN_NAME")));
    key->SetColumnNames(columns);
    key->Loaded();
}

void TMSSQLSchema::FillCheckConstraintProps(TKLR_Cursor* q) {
    TMSSQLTable* table = ConstraintTable(q);
    const QString name = q->GetFieldAsStringByName(QStringLiteral("CONSTRAINT_NAME"));
    // a further text row of a long expression (the source pass joins them)
    if (table->GetConstraints()->ByName(name, QString(), false)) return;
    // Reached once per check, on its first row. An existing check is thus not refreshed by this
    // reader, in contrast to the unique and foreign keys, which also serve the reload.
    auto* check = dynamic_cast<TMSSQLCheckConstraint*>(
        NewListedConstraint(ctCheckConstraint, name, q->GetFieldAsInt64ByName(QStringLiteral("CONSTRAINT_ID")), table));
    // The field says the rows were not checked, the property that they were, so 0 becomes true and
    // 1 becomes false.
    check->SetCheckExistingRows(q->GetFieldAsIntegerByName(QStringLiteral("NoCheckExistingRows")) == 0);
    // 6.5 answers the status bit, not 1
    check->SetNotForReplication(q->GetFieldAsIntegerByName(QStringLiteral("NotForReplication")) > 0);
    // Before 2005 this may be just one piece of the expression, and ReadCheckSources replaces it
    // afterwards. That pass stores the joined text untrimmed.
    check->SetCheckSource(q->GetFieldAsStringByName(QStringLiteral("CHECK_CLAUSE")).trimmed());
    check->Loaded();
}

// Joins the pieces of each check by watching for a change of id. This works only because the rows
// are ordered by id and then colid: pieces "([a] > 0 " and "AND [b] > 0)" of id 7 are collected in
// text and stored when a row of id 9 arrives. The checks must be listed already, as they are
// looked up by id.
void TMSSQLSchema::ReadCheckSources() {
    TKLR_InterfaceList* checks = List(lkCheckConstraints);
    TMSSQLCheckConstraint* current = nullptr;
    QString text;
    // Writes the collected text to the current check inside its own Loading and Loaded. Before the
    // first row, and after a row whose check is not in the list, there is no current check and
    // nothing is written.
    const auto store = [&] {
        if (!current) return;
        current->Loading();
        current->SetCheckSource(text);
        current->Loaded();
    };
    const QStringList lines{QStringLiteral("SELECT o.id as constraint_id, o.name, csource.text as constraint_source FROM sysobjects o %1"
                                           "LEFT OUTER JOIN syscomments csource on (o.id = csource.id) WHERE o.type = 'C' ")
                                .arg(m_version == vSQL6_5 ? QStringLiteral(" ") : QStringLiteral("with (readpast) ")),
                            QStringLiteral("order by o.id, csource.colid")};
    ReadConstraintRows(lines, [&](TKLR_Cursor* q) {
        const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("constraint_id"));
        const QString source = q->GetFieldAsStringByName(QStringLiteral("constraint_source"));
        // A further piece of the same check is appended exactly as it comes, since a piece can
        // break off in the middle of a word and an added blank would change the expression.
        if (current && current->GetID() == id) {
            text += source;
            return;
        }
        store();
        IKLR_BaseInterface* found = checks->ByID(id);
        current = found ? dynamic_cast<TMSSQLCheckConstraint*>(found->GetImplementor()) : nullptr;
        text = source;
    });
    // The last check has no following row to trigger its store, so it is written here once the
    // cursor is closed.
    store();
}

// Called once per referring column. All that can fail on the server's data, the table, the target
// schema and the target key, is settled before the foreign key is looked up or made, so a failing
// row does not leave a new key listed without its target.
void TMSSQLSchema::FillForeignKeyConstraintProps(TKLR_Cursor* q) {
    TMSSQLTable* table = ConstraintTable(q);
    const auto text = [q](const char* field) { return q->GetFieldAsStringByName(QLatin1String(field)); };
    const QString name = text("CONSTRAINT_NAME");
    // Only the 2005 statement names the referenced schema. For the older versions this schema
    // stands for it, and the owner is still seen in ref_tab_name, which is "<owner>.<table>" in
    // every version's statement.
    const QString schemaName = HasField(q, QStringLiteral("ref_schema_name")) ? text("ref_schema_name") : GetName();
    const QString refTable = text("ref_tab_name"), refConstraint = text("ref_CONSTRAINT_NAME");
    IKLR_Schema* refSchema = TMSSQLModule::SchemaOfName(this, schemaName);
    if (!refSchema)
        throw Exception(QStringLiteral("Cannot find target schema \"%1\" in the list of schemas for constraint \"%2\" on table \"%3\".")
                            .arg(schemaName, name, table->GetName()));
    // The referred columns are those of the target key as the model lists it, complete on each
    // row, while the referring ones grow by one per row. For (A, B) referring to a key on (K1,
    // K2), row one gives [A] and [K1, K2], row two gives [A, B] and again [K1, K2].
    KStringList referred;
    if (!ReferencedColumns(refSchema, refTable, refConstraint, referred))
        throw Exception(QStringLiteral("Internal error: cannot fetch FK data, target constraint \"%1\" not found.").arg(refConstraint));
    const TKLR_ReferentialRule update = GetReferentialRuleFromString(text("UPDATE_RULE"));
    const TKLR_ReferentialRule remove = GetReferentialRuleFromString(text("DELETE_RULE"));
    const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("CONSTRAINT_ID"));
    auto* fk = ConstraintOf<TMSSQLForeignKeyConstraint>(table, name);
    if (fk) fk->Loading();
    else fk = dynamic_cast<TMSSQLForeignKeyConstraint*>(NewListedConstraint(ctForeignKeyConstraint, name, id, table));
    fk->SetID(id);
    fk->SetRelation(table);
    fk->SetRefRelationSchemaName(schemaName);
    fk->SetRefRelationName(refTable);
    fk->SetRefConstraintName(refConstraint);
    fk->SetReferredColumnNames(referred);
    KStringList referring;
    referring.Assign(*fk->GetReferringColumnNames());
    AddOnce(referring, text("COLUMN_NAME"));
    fk->SetReferringColumnNames(referring);
    fk->SetUpdateRule(update);
    fk->SetDeleteRule(remove);
    fk->SetCheckExistingRows(q->GetFieldAsIntegerByName(QStringLiteral("NoCheckExistingRows")) == 0);
    // Tested as greater than zero for the same reason as on the checks: the 6.5 statement returns
    // the masked status bit instead of 1.
    fk->SetNotForReplication(q->GetFieldAsIntegerByName(QStringLiteral("NotForReplication")) > 0);
    fk->Loaded();
}

// ---------------------------------------------------------------------------------------------
// The lists, one constraint, a reload

void TMSSQLSchema::DoGetConstraints() {
    TKLR_Schema::DoGetConstraints();
    // All reads below share the schema's one cursor, so it has to be free on entry.
    KLR_ASSERT(!Getq()->GetActive(), "uMSSQLSchema", QStringLiteral("TMSSQLSchema.DoGetConstraints: the cursor is open."));
    // a foreign key to a unique index finds the index while the cursor is busy
    GetIndices();
    TKLR_InterfaceList* tables = GetTables();
    if (!tables) throw Exception(QStringLiteral("No tables?"));
    TKLR_InterfaceList* all = List(lkConstraints);
    // The primary keys have a list and a read of their own; here they are only added to the list
    // of all constraints, where ReferencedColumns then finds them as targets of foreign keys.
    TKLR_InterfaceList* keys = GetPrimaryKeyConstraints();
    for (int i = 0; i < keys->Count(); ++i) all->Add(keys->Get(i));
    // On 6.5 the keys come from a procedure that takes a single table, so this is one call per
    // table instead of one statement for the schema.
    if (m_version == vSQL6_5) {
        for (int i = 0; i < tables->Count(); ++i)
            if (auto* table = dynamic_cast<TMSSQLTable*>(tables->Get(i)->GetImplementor())) ReadUniqueKeys65(table, QString());
    } else {
        ReadConstraintRows(UniqueKeyQueryLines(QString(), QString()), [this](TKLR_Cursor* q) { FillUniqueConstraintProps(q); });
    }
    ReadConstraintRows(CheckQueryLines(), [this](TKLR_Cursor* q) { FillCheckConstraintProps(q); });
    // before 2005 the catalogue keeps a long expression in several text rows
    if (!IsVersion9AndUp()) ReadCheckSources();
    // Has to stay after the key reads: a foreign key whose target is not listed yet would raise
    // the "target constraint not found" exception and end the read.
    ReadConstraintRows(ForeignKeyQueryLines(QString(), QString()), [this](TKLR_Cursor* q) { FillForeignKeyConstraintProps(q); });
}

// Reads one unique or foreign key into the lists, updating it if it is there and adding it if not.
// DoReloadConstraint uses it for the second half of its work.
void TMSSQLSchema::DoLoadConstraint(const QString& name, TKLR_ConstraintType constraintType) {
    TKLR_Schema::DoLoadConstraint(name, constraintType);
    // The split is at the first tilde: "Orders~FK_Customer" has it at 6 and gives "Orders" and
    // "FK_Customer", and any later tilde stays in the constraint's name.
    const int tilde = name.indexOf(QLatin1Char('~'));
    KLR_ASSERT(tilde >= 0, "uMSSQLSchema", QStringLiteral("TMSSQLSchema.DoLoadConstraint: name must be in TABLENAME~CONSTRAINTNAME format."));
    // a check or a primary key is not read alone
    if (constraintType != ctUniqueConstraint && constraintType != ctForeignKeyConstraint) return;
    // the lists not read yet: the whole read brings it (a foreign key row needs the lists)
    if (!List(lkConstraints)) {
        GetConstraints();
        return;
    }
    const QString tableName = name.left(tilde), constraintName = name.mid(tilde + 1);
    // Foreign keys use the same statement text on 6.5 as for the full list, only narrowed. Unique
    // keys on 6.5 instead need the table object, because the procedure is called with its
    // qualified name and the constraint is picked out of the answer.
    if (constraintType == ctForeignKeyConstraint) {
        ReadConstraintRows(ForeignKeyQueryLines(tableName, constraintName), [this](TKLR_Cursor* q) { FillForeignKeyConstraintProps(q); });
    } else if (m_version != vSQL6_5) {
        ReadConstraintRows(UniqueKeyQueryLines(tableName, constraintName), [this](TKLR_Cursor* q) { FillUniqueConstraintProps(q); });
    } else if (IKLR_BaseInterface* found = GetTables()->ByName(tableName, QString(), false)) {
        if (auto* table = dynamic_cast<TMSSQLTable*>(found->GetImplementor())) ReadUniqueKeys65(table, constraintName);
    }
}

// Finds the listed table of a name that also satisfies the condition. The search name is tried
// first; if that table is absent or fails the condition, the tables are compared by plain name
// until one passes. With dbo.Item and sales.Item, a constraint held only by the second leads to
// the second. Null where none passes.
IKLR_Table* TMSSQLSchema::ListedTableHolding(const QString& relationName, const std::function<bool(IKLR_Table*)>& holds) {
    TKLR_InterfaceList* tables = GetTables();
    auto* table = dynamic_cast<IKLR_Table*>(tables->BySearchName(relationName, false));
    if (table && holds(table)) return table;
    // by name: tables of two owners may share one
    for (int i = 0; i < tables->Count(); ++i)
        if (auto* candidate = dynamic_cast<IKLR_Table*>(tables->Get(i)); candidate && candidate->GetName() == relationName && holds(candidate))
            return candidate;
    return nullptr;
}

// Reloads a constraint in place: the listed object is emptied and filled again, not replaced, so
// references to it held by the table and the lists stay valid.
void TMSSQLSchema::DoReloadConstraint(const QString& name, const QString& relationName, TKLR_ConstraintType constraintType) {
    IKLR_Table* table =
        ListedTableHolding(relationName, [&name](IKLR_Table* t) { return t->GetConstraints()->ByName(name, QString(), false) != nullptr; });
    // The table was chosen because it holds a constraint of this name, so the lookup can come to
    // nothing only when no table was found or the item is not a constraint.
    auto* constraint = dynamic_cast<IKLR_Constraint*>(table ? table->GetConstraints()->ByName(name, QString(), false) : nullptr);
    // nothing listed to reload
    if (!constraint) return;
    TKLR_Schema::DoReloadConstraint(name, relationName, constraintType);
    // a check or a primary key is kept as it is: neither emptied nor read again
    if (constraintType != ctUniqueConstraint && constraintType != ctForeignKeyConstraint) return;
    // Must come before the read, because the row readers add columns to those already there. If a
    // key on (A, B) has become one on (A, C), reading without emptying would give [A, B, C].
    constraint->New();
    DoLoadConstraint(table->GetName() + QLatin1Char('~') + name, constraintType);
}
