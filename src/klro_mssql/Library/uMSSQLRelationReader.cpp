// The schema's reader of relations: tables, views and system tables per server version.
//
// The identity seed and increment and the shipped flag of 7/2000 are asked by the object's id
// or its owner-qualified, bracketed name (a bare name resolves in the reader's default owner);
// the filegroup of a 2005 table is the one of its heap or clustered index (sys.indexes 0 or 1),
// as sysindexes gives it on 7/2000.
#include "uKLR_CatalogueRead.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectQuery.h"
#include "uKLR_Statement.h"
#include "uMSSQLSchema.h"
#include "uMSSQLTable.h"
#include "uMSSQLTokenizer.h"
#include "uMSSQLView.h"
#include "uSQLText.h"

using namespace klrms;

// The lines stop inside an open WHERE clause, so a caller can append an ORDER BY, as
// DoGetRelations does, or one more AND condition, as DoLoadRelation does. FillRelation reads the
// columns by name, so the aliases have to stay the same in all three texts. schemaName narrows the
// vSQL9 text only; the other two do not filter by owner.
QStringList MSSQLRelationQueryLines(TVersion version, const QString& schemaName) {
    if (version == vSQL6_5)
        return {QStringLiteral(
            "SELECT o.id, user_name(o.uid) as owner_name, o.name, o.type, 0 as view_schemabinding, 0 as view_metadata, case when o.type = "
            "'S' then 1 else 0 end as IsSystemTable,  ident_seed = case o.type   when 'U' THEN IDENT_SEED(o.name)   else 0 end, ident_incr = "
            "case o.type  when 'U' then IDENT_INCR(o.name)   else 0 end, '' as file_group FROM sysobjects o  LEFT OUTER JOIN sysindexes i on "
            "(o.id=i.id AND i.indid IN (0,1)) WHERE o.type in ('U', 'V', 'S') and o.name not in ('sysconstraints', 'syssegments')")};
    // is_materialized_view exists in this text only. It counts unique indexes with index_id 1, so
    // a view with a unique clustered index gives 1 and a plain view 0; for a table the join to
    // sys.views finds no row and the count is 0. The replacement runs over the joined text and
    // hits each %s in it, so the lines can hold that mark only where the quoted schema name
    // belongs.
    if (version == vSQL9)
        return {QStringList{QStringLiteral("select o.object_id as id, schema_name(o.schema_id) as owner_name, "),
                            QStringLiteral("o.name, o.type, s.is_schema_bound as view_schemabinding, "),
                            QStringLiteral("v.has_opaque_metadata as view_metadata, o.is_ms_shipped as IsSystemTable, "),
                            QStringLiteral("ident_seed = case o.type "),
                            QStringLiteral("when 'U' THEN IDENT_SEED(schema_name(o.schema_id) + '.' + o.name) "),
                            QStringLiteral("else 0  end, "),
                            QStringLiteral("ident_incr = case o.type "),
                            QStringLiteral("when 'U' then IDENT_INCR(schema_name(o.schema_id) + '.' + o.name) "),
                            QStringLiteral("else 0  end, "),
                            QStringLiteral("FILEGROUP_NAME(di.data_space_id) as file_group, "),
                            QStringLiteral("is_materialized_view = (select count(*) from sys.indexes where index_id = 1 and is_unique = 1 "
                                           "and object_id = v.object_id) "),
                            QStringLiteral("from sys.objects o "),
                            QStringLiteral("left outer join sys.tables t on (t.object_id = o.object_id) "),
                            QStringLiteral("left outer join sys.indexes di on (di.object_id = t.object_id and di.index_id in (0, 1)) "),
                            QStringLiteral("left outer join sys.sql_modules s on (s.object_id = o.object_id and o.type = 'V') "),
                            QStringLiteral("left outer join sys.views v on (v.object_id = o.object_id and o.type = 'V') "),
                            QStringLiteral("where o.type in ( 'U', 'V', 'S') "),
                            QStringLiteral(" and schema_name(o.schema_id) = %s ")}
                    .join(QStringLiteral("\r\n"))
                    .replace(QLatin1String("%s"), SQLQuotedString(schemaName))};
    // The two status expressions return the masked bit itself, not 1: a schema-bound view gives
    // 67108864, which is why FillRelation tests for > 0. The sysindexes join keeps to indid 0 or 1
    // because a table has one or the other, heap or clustered index; a wider join would return a
    // table once per index and trip FillRelation's check for duplicates.
    return {QStringLiteral(
        "SELECT o.id, user_name(o.uid) as owner_name, o.name, o.type, (o.status & 67108864) as view_schemabinding,  (o.status & 32768) as "
        "view_metadata, objectproperty (o.id, 'IsMSShipped') as IsSystemTable, ident_seed = case o.type   when 'U' THEN "
        "IDENT_SEED(quotename(user_name(o.uid)) + '.' + quotename(o.name))   else 0  end, ident_incr = case o.type  when 'U' then "
        "IDENT_INCR(quotename(user_name(o.uid)) + '.' + quotename(o.name))   else 0  end,  FILEGROUP_NAME(i.groupid) as file_group  FROM "
        "sysobjects o with (readpast)  LEFT OUTER JOIN sysindexes i on (o.id=i.id AND i.indid IN (0,1)) WHERE o.type in ('U', 'V', 'S')  "
        "and o.name not in ('sysconstraints', 'syssegments') ")};
}

// The result is one column, name, in the form owner.name without brackets, which is also the form
// DoLoadRelation compares its argument with.
QString MSSQLRelationNamesQuery(TVersion version, bool views, const QString& schemaName) {
    // Both values go into one arg call, which fills the marks in a single pass, so a schema name
    // that itself contains %1 is left intact.
    if (version == vSQL9)
        return QStringLiteral("select schema_name(schema_id) + '.' + name as name from sys.objects where type = '%1' and is_ms_shipped = 0  and "
                              "schema_name(schema_id) = %2 ")
            .arg(views ? QStringLiteral("V") : QStringLiteral("U"), SQLQuotedString(schemaName));
    // The readpast hint is given to the later servers only; the 6.5 text has to do without it.
    if (views)
        return version == vSQL6_5 ? QStringLiteral("select user_name(uid) + '.' + name as name from sysobjects where type = 'V' ")
                                  : QStringLiteral("select user_name(uid) + '.' + name as name from sysobjects with (readpast) where type = 'V' ");
    return version == vSQL6_5 ? QStringLiteral("select user_name(uid) + '.' + name as name from sysobjects where type = 'U' and name <> 'dtproperties' ")
                              : QStringLiteral("select user_name(uid) + '.' + name as name from sysobjects with (readpast) where type = 'U' and "
                                               "objectproperty (id, 'IsMSShipped') = 0 ");
}

void TMSSQLSchema::GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) {
    TKLR_Schema::GetObjectImage(object, imageIndex);
    // The base's choice of image stands for a null object, a table or a plain view; only a
    // materialized view overrides it, so this has to come after the base call.
    auto* view = object ? dynamic_cast<IKLR_MSView*>(object) : nullptr;
    if (view && view->GetIsMaterializedView()) imageIndex = MaterializedViewImage;
}

// Turns the cursor's current row into one table or view and files it in the schema's lists. It
// does not move the cursor and leaves a view without its source, which the callers fetch with
// LoadViewSource once the rows are read.
IKLR_SchemaObject* TMSSQLSchema::FillRelation(TKLR_Cursor* q) {
    const auto text = [q](const char* field) { return q->GetFieldAsStringByName(QLatin1String(field)); };
    const auto number = [q](const char* field) { return q->GetFieldAsIntegerByName(QLatin1String(field)); };
    // The catalogue's type column is two characters wide, so a view arrives as "V" and a blank;
    // without the trim none of the comparisons below would match.
    const QString type = text("type").trimmed();
    const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("id"));
    const bool view = type == QLatin1String("V");
    TKLR_InterfaceList* own = List(view ? lkViews : lkTables);
    // The id must not be in the list yet, so a relation that is to be loaded again has to leave
    // the list first.
    KLR_ASSERT(!own->ByID(id), "uMSSQLSchema", QStringLiteral("Relation %1 listed twice.").arg(id));
    IKLR_SchemaObject* object = CreateSchemaObject(view ? otView : otTable);
    auto* relation = dynamic_cast<TMSSQLRelation*>(object->GetImplementor());
    // The setters up to Loaded run in the loading state, so values from the catalogue are set as
    // loaded ones and not as a user's edits.
    relation->Loading();
    relation->SetName(text("name"));
    relation->SetID(id);
    relation->SetOwnerName(text("owner_name"));
    bool system = false;
    if (auto* table = dynamic_cast<TMSSQLTable*>(relation)) {
        // A user-type table that the server shipped counts as a system table too: type "U" with
        // IsSystemTable 1 gives true, type "U" with 0 gives false.
        system = type == QLatin1String("S") || number("IsSystemTable") == 1;
        table->SetSystemRelation(system);
        table->SetIdentityIncr(number("ident_incr"));
        table->SetIdentitySeed(number("ident_seed"));
        table->SetFilegroup(text("file_group"));
    } else if (auto* v = dynamic_cast<TMSSQLView*>(relation)) {
        v->SetSchemaBinding(number("view_schemabinding") > 0);
        v->SetViewMetadata(number("view_metadata") > 0);
        // The field is asked for first because only the vSQL9 query returns it; on other versions
        // the view keeps its initial value.
        if (q->FieldExists(QStringLiteral("is_materialized_view"))) v->SetIsMaterializedView(number("is_materialized_view") > 0);
    }
    relation->Loaded();
    // A system table goes into its own list only, so it shows up neither among the tables nor in
    // the combined list of relations.
    if (system) {
        List(lkSystemTables)->Add(object);
        return object;
    }
    own->Add(object);
    List(lkRelations)->AddByName(object);
    return object;
}

// Reads in two phases: one query for all relations, then one more per view for its source. With 40
// views this makes 41 queries. The sources wait until the first read is closed because
// LoadViewSource runs its query through the same Getq() call, which must not happen while rows are
// still being fetched.
void TMSSQLSchema::DoGetRelations() {
    TKLR_Schema::DoGetRelations();
    QStringList lines = MSSQLRelationQueryLines(m_version, GetName());
    lines << QStringLiteral("ORDER BY o.name");
    KLR_ReadCommitted([&] { KLR_ForEachRow(Getq(), lines, [this](TKLR_Cursor* q) { FillRelation(q); }); }, [&] { CloseAndCommit(); },
                      [&] { CloseAndRollback(); });
    TKLR_InterfaceList* views = List(lkViews);
    for (int i = 0; views && i < views->Count(); ++i) LoadViewSource(dynamic_cast<IKLR_View*>(views->Get(i)));
}

// Loads a single relation by its owner-qualified name, such as dbo.Orders, without brackets.
// Nothing happens while the schema has no list of relations, and a name the catalogue does not
// know adds nothing.
void TMSSQLSchema::DoLoadRelation(const QString& name) {
    TKLR_Schema::DoLoadRelation(name);
    if (!List(lkRelations)) return;
    QStringList lines = MSSQLRelationQueryLines(m_version, GetName());
    lines << (m_version == vSQL9 ? QStringLiteral("AND (schema_name(o.schema_id) + '.' + o.name) = ")
                                 : QStringLiteral("AND (user_name(o.uid) + '.' + o.name) = ")) +
                 SQLQuotedString(name);
    // The new objects are collected here so that view sources are read after the row loop has
    // ended, as in DoGetRelations.
    std::vector<IKLR_SchemaObject*> loaded;
    KLR_ReadCommitted([&] { KLR_ForEachRow(Getq(), lines, [&](TKLR_Cursor* q) { loaded.push_back(FillRelation(q)); }); },
                      [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
    for (IKLR_SchemaObject* object : loaded)
        if (auto* view = dynamic_cast<IKLR_View*>(object)) LoadViewSource(view);
}

namespace {

// Before vSQL9 a definition is stored in pieces, one syscomments row each, and colid gives their
// order; a 9000-character view on SQL Server 2000 comes as three rows of at most 4000.
// object_definition returns the whole text in one row.
QString ViewSourceQuery(TVersion version, int64_t id) {
    QString sql;
    if (version == vSQL6_5)
        sql = QStringLiteral("SELECT o.id, /*user_name(o.uid) as owner_name, o.name, o.type,*/ vsource.text as view_source  from sysobjects o   "
                             "JOIN syscomments vsource on (o.id = vsource.id and o.type = 'V')  where o.id = %d  order by o.id, vsource.colid ");
    else if (version == vSQL9)
        sql = QStringLiteral("select o.object_id as id, object_definition(o.object_id) as view_source \r\nfrom sys.objects o \r\nwhere o.object_id = %d ");
    else
        sql = QStringLiteral("SELECT o.id, /* user_name(o.uid) as owner_name, o.name, o.type,*/ vsource.text as view_source  from sysobjects o with "
                             "(readpast)  JOIN syscomments vsource on (o.id = vsource.id and o.type = 'V')  where o.id = %d  order by o.id, "
                             "vsource.colid ");
    return sql.replace(QLatin1String("%d"), QString::number(id));
}

}  // namespace

// Needs the view's id to be set already, since the query finds the source by it. A null view or
// one that is not an IKLR_MSView is passed over.
void TMSSQLSchema::LoadViewSource(IKLR_View* view) {
    auto* ms = view ? dynamic_cast<IKLR_MSView*>(view) : nullptr;
    if (!ms) return;
    QString text;
    KLR_ReadCommitted(
        [&] { KLR_ForEachRow(Getq(), {ViewSourceQuery(m_version, view->GetID())}, [&](TKLR_Cursor* q) {
                  // Appended without a separator, because a piece can end in the middle of a word.
                  text += q->GetFieldAsStringByName(QStringLiteral("view_source"));
              }); },
        [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
    const TMSSQLDefinitionParts parts = MSSQLSplitDefinition(text, QStringLiteral("VIEW"));
    // FillRelation has already ended the view's loading, so the state is opened again around the
    // comment and the source.
    view->Loading();
    ms->SetScriptComment(parts.Comment);
    KStringList lines;
    lines.SetText(parts.Body.trimmed());
    view->SetViewSource(lines);
    view->Loaded();
}
