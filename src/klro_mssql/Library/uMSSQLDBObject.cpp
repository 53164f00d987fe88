/*
 * Builds the catalogue queries for a schema object and turns their rows into its id and its two
 * dependency lists. The free functions only compose text or map type codes; the class runs that
 * text through m_query, one ForEachRow call per query. The first reload of a new object leads from
 * Loaded to FetchID, which stores the id, and both Fill methods need that id and throw while it is
 * 0. Each query gives its columns the names the row handlers read, so a renamed alias has to be
 * changed on both sides.
 */
#include "uMSSQLDBObject.h"

#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uSQLText.h"

using namespace klrms;

namespace {

const char* const kNoIdMessage = "Cannot fetch dependencies for object with ID 0";

// The type columns are char(2), so a one-letter code arrives padded, as in "U" plus a blank;
// untrimmed, it would match no entry of the code tables.
QString TrimmedField(TKLR_Cursor* q, const char* name) { return q->GetFieldAsStringByName(QLatin1String(name)).trimmed(); }

// Compares exactly, so the caller passes the code trimmed and in upper case. A code outside the
// table, such as "K", gives ctUnknown.
TKLR_ConstraintType ConstraintTypeFromCode(const QString& code) {
    static const std::pair<const char*, TKLR_ConstraintType> kCodes[] = {
        {"C", ctCheckConstraint}, {"F", ctForeignKeyConstraint}, {"UQ", ctUniqueConstraint}, {"PK", ctPrimaryKeyConstraint}};
    for (const auto& [c, t] : kCodes)
        if (code == QLatin1String(c)) return t;
    return ctUnknown;
}

// The lines of the query of the user types used by a domain's columns (which the first line
// names as "col_name" with the table)
QStringList DomainDependencyLines(TVersion version, int64_t id) {
    // The id goes in as plain digits, so it needs no quoting.
    const QString n = QString::number(id);
    // The older system tables know no schemas; the query still selects an empty schema_name,
    // because NewEntry reads that column for every version.
    if (version < vSQL9) {
        const bool v65 = version == vSQL6_5;
        const QString type = v65 ? QStringLiteral("o.type") : QStringLiteral("o.xtype");
        return {QStringLiteral("select '' as schema_name, o.name as object_name, c.name as col_name, %1 as object_type, t.name as type_name ").arg(type),
                QStringLiteral("from sysobjects o join syscolumns c on (c.id = o.id) "),
                // user types are numbered from 100 on 6.5
                v65 ? QStringLiteral("join systypes t on (t.usertype = c.usertype and t.usertype >= 100)")
                    : QStringLiteral("\tjoin systypes t on (t.usertype = c.usertype and t.usertype > 255) "),
                QStringLiteral("where %1 = 'U' and t.usertype = ").arg(type) + n};
    }
    // One row comes back per column, so a table with two columns of the type gives two rows, which
    // FillDependencies folds into one entry. The test against 'sys' leaves the built-in types out.
    return {QStringLiteral("select schema_name(o.schema_id) as schema_name, o.name as object_name, c.name as col_name, o.type as object_type, t.name as type_name "),
            QStringLiteral("from sys.objects o join sys.columns c on (c.object_id = o.object_id) "),
            QStringLiteral("join sys.types t on (t.user_type_id = c.user_type_id and schema_name(t.schema_id) <> 'sys') "),
            QStringLiteral("where o.type = 'U' "), QStringLiteral("and t.user_type_id = %1 ").arg(id)};
}

// The first half finds table columns typed by the collection, the second half parameters of any
// object. Both need the same column list for the union. The single arg call fills both places,
// since QString::arg replaces every occurrence of the lowest marker.
QString XMLCollectionDependencyQuery(int64_t id) {
    return QStringLiteral(
               "select schema_name(t.schema_id) as schema_name, \r\nt.name as object_name, \r\nt.type as object_type, \r\nc.name as "
               "child_object_name, \r\nx.name as xml_name \r\nfrom sys.tables t \r\njoin sys.columns c on (c.object_id = t.object_id) "
               "\r\njoin sys.xml_schema_collections x on (x.xml_collection_id = c.xml_collection_id) \r\n where x.xml_collection_id = %1 "
               "\r\nunion \r\n \r\nselect schema_name(p.schema_id) as schema_name, \r\np.name as object_name, \r\np.type as object_type, "
               "\r\npp.name as child_object_name, \r\nx.name as xml_name \r\nfrom sys.objects p \r\njoin sys.parameters pp on pp.object_id = "
               "p.object_id \r\njoin sys.xml_schema_collections x on (pp.xml_collection_id = x.xml_collection_id) \r\n where "
               "x.xml_collection_id = %1 ")
        .arg(id);
}

// Finds the objects that refer to this one: the id is matched against the referenced side, and the
// referring side is joined to get the name. col_name then names a column of this object, and is
// null when the dependency is on the object as a whole.
QString GeneralDependencyQuery(TVersion version, int64_t id) {
    if (version < vSQL9)
        return QStringLiteral(
                   "select o1.id,/* DEPENDENCIES */ '' as schema_name, (/*s6.name+ '.' + */o1.name) as object_name, %1 as object_type, "
                   "col_name(d3.depid, d3.depnumber) as col_name from\t sysobjects\t\to1, sysdepends\t\td3  where\t o1.id = d3.id and "
                   "\td3.depid = %2")
            .arg(version == vSQL6_5 ? QStringLiteral("o1.type") : QStringLiteral("o1.xtype"))
            .arg(id);
    // The list takes its entries in row order, so this ordering groups them by type code and then
    // by name.
    return QStringLiteral(
               "select o.object_id as id, schema_name(o.schema_id) as schema_name, o.name as object_name, \r\no.type as object_type, "
               "\r\ncol_name(d.referenced_major_id, d.referenced_minor_id \r\n) as col_name \r\nfrom sys.objects o \r\njoin "
               "sys.sql_dependencies d on o.object_id = d.object_id \r\nand d.referenced_major_id = %1 \r\norder by object_type, object_name ")
        .arg(id);
}

// The mirror of GeneralDependencyQuery: here the id is matched against the referring side and the
// join runs over the referenced one, so the rows name what this object uses.
QString DependsOnQuery(TVersion version, int64_t id) {
    if (version < vSQL9)
        return QStringLiteral(
                   "select '' as schema_name, /* DEPENDS_ON */ (/*s6.name+ '.' + */o1.name) as object_name, o1.type as object_type, "
                   "col_name(d3.depid, d3.depnumber) as col_name from\t sysobjects\t\to1, sysdepends d3  where\t o1.id = d3.depid  and d3.id = %1 ")
            .arg(id);
    return QStringLiteral(
               "select schema_name(o.schema_id) as schema_name, /* DEPENDS_ON */ o.name as object_name, \r\no.type as object_type, "
               "\r\ncol_name(d.referenced_major_id, d.referenced_minor_id) as col_name \r\nfrom sys.objects o \r\njoin sys.sql_dependencies d "
               "on (o.object_id = d.referenced_major_id) \r\nwhere d.object_id = %1 order by o.schema_id, o.name ")
        .arg(id);
}

// The lines of the query of the user types an object's columns use
QStringList UsedTypesLines(TVersion version, const QString& name, const QString& schemaName) {
    // The distinct matters: FillDependsOn adds an entry for each row without looking for an
    // earlier one, so a type used by three columns must come back once. The object is found by
    // name and schema here, by name alone in the other form.
    if (version == vSQL9)
        return {QStringLiteral("select distinct schema_name(t.schema_id) as schema_name, t.name as type_name "),
                QStringLiteral("from sys.objects o join sys.columns c on (c.object_id = o.object_id) "),
                QStringLiteral("join sys.types t on (t.user_type_id = c.user_type_id and schema_name(t.schema_id) <> 'sys') "),
                QStringLiteral("where o.name = %1 and schema_name(o.schema_id) = %2 ").arg(SQLQuotedString(name), SQLQuotedString(schemaName))};
    return {QStringLiteral("select distinct '' as schema_name, t.name as type_name "),
            QStringLiteral("from sysobjects o join syscolumns c on (c.id = o.id) "),
            version == vSQL6_5 ? QStringLiteral("join systypes t on (t.usertype = c.usertype and t.usertype >= 100) ")
                               : QStringLiteral("join systypes t on (t.usertype = c.usertype and t.usertype > 255) "),
            QStringLiteral("where o.name = ") + SQLQuotedString(name)};
}

}  // namespace

// Four constraint codes fold into otConstraint; FillDependencies goes back to the code to learn
// which constraint it was. For example "pk " becomes "PK" and then otConstraint, and
// ConstraintTypeFromCode later gives ctPrimaryKeyConstraint.
TKLR_ObjectType ObjectTypeFromCatalogType(const QString& code) {
    static const std::pair<const char*, TKLR_ObjectType> kCodes[] = {
        {"U", otTable},        {"V", otView},        {"P", otStoredProcedure}, {"FN", otStoredFunction},
        {"C", otConstraint},   {"UQ", otConstraint}, {"PK", otConstraint},     {"F", otConstraint},
        {"TR", otTrigger},     {"X", otExternalFunction}, {"D", otDefault}};
    const QString c = code.trimmed().toUpper();
    for (const auto& [k, t] : kCodes)
        if (c == QLatin1String(k)) return t;
    return otUnknown;
}

// The text begins with its operator because it is placed straight after the word "type" in the id
// query. That lets functions use a list of three codes while the other kinds use a plain
// comparison.
QString CatalogTypeCondition(TKLR_ObjectType objectType, TKLR_ConstraintType constraintType, TVersion version) {
    switch (objectType) {
    case otTable: return QStringLiteral("= 'U'");
    case otView: return QStringLiteral("= 'V'");
    case otTrigger: return QStringLiteral("= 'TR'");
    case otStoredProcedure: return QStringLiteral("= 'P'");
    case otStoredFunction: return QStringLiteral("in ('FN', 'IF', 'TF')");
    case otExternalFunction: return QStringLiteral("= 'X'");
    case otDefault: return QStringLiteral("= 'D'");
    case otRule: return QStringLiteral("= 'R'");
    case otConstraint:
        switch (constraintType) {
        case ctCheckConstraint: return QStringLiteral("= 'C'");
        case ctForeignKeyConstraint: return QStringLiteral("= 'F'");
        // Where both keys share the code 'K', the condition cannot tell a unique key from a
        // primary key, and the name in the id query has to single out the row.
        case ctUniqueConstraint: return version == vSQL9 ? QStringLiteral("= 'UQ' ") : QStringLiteral("= 'K'");
        case ctPrimaryKeyConstraint: return version == vSQL9 ? QStringLiteral("= 'PK' ") : QStringLiteral("= 'K'");
        default: return QString();
        }
    default: return QString();
    }
}

// Kinds with a catalogue table of their own return from the switch; the others fall through to the
// shared query at the end. Whatever the table calls its key, the result column is named id, which
// FetchID reads.
QString MSSQLFetchIDQuery(TKLR_ObjectType objectType, TKLR_ConstraintType constraintType, TVersion version, const QString& name,
                          const QString& schemaName) {
    const QString n = SQLQuotedString(name);
    const QString s = SQLQuotedString(schemaName);
    const bool v65 = version == vSQL6_5;
    const bool v9 = version == vSQL9;
    switch (objectType) {
    case otIndex: return QString();
    case otDomain:
        if (v65) return QStringLiteral("SELECT usertype as id FROM systypes WHERE name = %1 AND (usertype >= 100) ").arg(n);
        if (!v9) return QStringLiteral("SELECT xusertype as id FROM systypes WHERE name = %1 AND (xusertype > 256) ").arg(n);
        // Passing both values in one arg call fills the markers in a single pass, so a name that
        // itself contains "%2" is not expanded again.
        return QStringLiteral("SELECT user_type_id as id FROM sys.types WHERE name = %1 AND schema_name(schema_id) = %2").arg(n, s);
    case otRole:
        // either flag, and the name
        if (!v9) return QStringLiteral("SELECT u.uid as id FROM sysusers u WHERE ((u.issqlrole = 1) or (u.isapprole = 1)) and u.name = ") + n;
        return QStringLiteral("select principal_id as id from sys.database_principals where type in ('R', 'A') and name = %1 ").arg(n);
    // The bounds for groups and for 6.5 users complement each other: both live in sysusers, and
    // uid 16384 and up is read as a group, anything lower as a user.
    case otGroup: return QStringLiteral("SELECT u.uid as id FROM sysusers u WHERE name = %1 and (u.uid >= 16384) ").arg(n);
    case otUser:
        if (v65) return QStringLiteral("SELECT u.uid as id FROM sysusers u WHERE name = %1 and (u.uid < 16384) ").arg(n);
        if (!v9)
            return QStringLiteral("SELECT u.uid as id FROM sysusers u WHERE ((u.islogin = 1) or (u.issqluser = 1) or (u.isntuser = 1)) and u.name = ") + n;
        return QStringLiteral("select principal_id as id from sys.database_principals where type = 'S' and name = %1 ").arg(n);
    case otXMLSchemaCollection:
        // kept outside sys.objects
        return QStringLiteral("select xml_collection_id as id from sys.xml_schema_collections where name = %1 and schema_name(schema_id) = %2").arg(n, s);
    case otConstraint:
        // On 6.5 the constraint kind plays no part: one query covers all of them. Later versions
        // leave the switch and use the shared query with the kind's own condition.
        if (v65)
            // the constraint's own object: checks, foreign keys and keys
            return QStringLiteral(
                       "SELECT c.constid as id from sysconstraints c join sysobjects o on (o.id = c.constid) and o.name = %1 and o.type in "
                       "('C ', 'F ', 'K ') ")
                .arg(n);
        break;
    default: break;
    }
    // Worked through for a table Orders in schema dbo on vSQL9: the condition is "= 'U'", and the
    // query asks sys.objects for that name, type = 'U' and schema dbo. For older versions the
    // schema is dropped, and name and type alone decide.
    const QString condition = CatalogTypeCondition(objectType, constraintType, version);
    if (v9)
        return QStringLiteral("select object_id as id from sys.objects where name = %1 and type %2 AND schema_name(schema_id) = %3").arg(n, condition, s);
    return QStringLiteral("select id from sysobjects where name = %1 and type %2").arg(n, condition);
}

// ---------------------------------------------------------------------------------------------

TMSSQLDBObject::TMSSQLDBObject()
    : m_query([this] { return GetCurrentSchema() ? GetCurrentSchema()->GetConnection() : nullptr; }, QString()) {}

// A cross-cast from the running object: a derived class that also implements IKLR_Constraint is
// asked for its kind, and for any other the cast gives null.
TKLR_ConstraintType TMSSQLDBObject::ConstraintKind() {
    auto* c = dynamic_cast<IKLR_Constraint*>(this);
    return c ? c->GetConstraintType() : ctUnknown;
}

void TMSSQLDBObject::Loaded() {
    // The base goes first because WasNew is only meaningful after it. If FetchID then throws, the
    // base's part of the reload has already been done.
    TMSSQLSchemaObject::Loaded();
    // true after the first Loaded that follows New
    if (WasNew()) FetchID();
}

void TMSSQLDBObject::FetchID() {
    // An id already known is kept, so a repeated call runs no query. An index must stop here as
    // well, since its query text is empty.
    if (GetID() != 0 || GetObjectType() == otIndex) return;
    const QString sql = MSSQLFetchIDQuery(GetObjectType(), ConstraintKind(), Version(), GetName(), GetSchema() ? GetSchema()->GetName() : QString());
    bool found = false;
    // ForEachRow has no early exit, so the flag makes the first row win and the remaining ones
    // pass unused.
    m_query.ForEachRow({sql}, [&](TKLR_Cursor* q) {
        if (found) return;
        found = true;
        SetID(q->GetFieldAsInt64ByName(QStringLiteral("id")));
    });
    // Thrown only after ForEachRow has returned, when the cursor is closed and the transaction
    // committed.
    if (!found) throw Exception(QStringLiteral("Object ") + GetName() + QStringLiteral(" not found!"));
}

// Triggers and constraints are left out here. The kinds listed are those FillDependencies has a
// query for, with domains and XML collections taking their own.
bool TMSSQLDBObject::GetCanHaveDependencies() {
    switch (GetObjectType()) {
    case otTable: case otView: case otDomain: case otStoredProcedure: case otStoredFunction:
    case otExternalFunction: case otDefault: case otRule: case otXMLSchemaCollection: return true;
    default: return false;
    }
}

// Not the same set as above: a trigger uses other objects though it is not offered a list of
// dependents, while domains, defaults, rules, extended procedures and XML collections have only
// dependents.
bool TMSSQLDBObject::GetCanHaveDependsOn() {
    switch (GetObjectType()) {
    case otTable: case otView: case otTrigger: case otStoredProcedure: case otStoredFunction: return true;
    default: return false;
    }
}

// Needs the cursor on a row with schema_name and, depending on the kind, type_name or object_name;
// the query for used types has no object_name. The values are set between Loading and Loaded, as
// read data rather than edits. The list owns the entry, and the returned pointer is for adding
// children.
TMSSQLDependency* TMSSQLDBObject::NewEntry(TKLR_InterfaceList* list, TKLR_Cursor* q, TKLR_ObjectType objectType) {
    auto* d = new TMSSQLDependency(this, objectType);
    d->Loading();
    d->SetName(q->GetFieldAsStringByName(QLatin1String(objectType == otDomain ? "type_name" : "object_name")));
    d->SetDependencySchemaName(q->GetFieldAsStringByName(QStringLiteral("schema_name")));
    d->Loaded();
    list->Add(d);
    return d;
}

void TMSSQLDBObject::FillDependencies(TKLR_InterfaceList* list) {
    // Checked before any query is built: an object that was never saved has no rows to match.
    if (GetID() == 0) throw Exception(QString::fromLatin1(kNoIdMessage));
    const TVersion version = Version();
    const TKLR_ObjectType kind = GetObjectType();
    QStringList lines;
    if (kind == otDomain) lines = DomainDependencyLines(version, GetID());
    else if (kind == otXMLSchemaCollection) lines << XMLCollectionDependencyQuery(GetID());
    else lines << GeneralDependencyQuery(version, GetID());
    m_query.ForEachRow(lines, [&](TKLR_Cursor* q) {
        const QString name = q->GetFieldAsStringByName(QStringLiteral("object_name"));
        // Rows for one object are merged here. The rows (Orders, CustomerId) and (Orders, Total)
        // give a single entry Orders with two children; the second row finds the entry the first
        // one added.
        IKLR_BaseInterface* found = list->ByName(name, QString(), false);
        auto* entry = found ? dynamic_cast<TMSSQLDependency*>(found->GetImplementor()) : nullptr;
        if (!entry) {
            const QString code = TrimmedField(q, "object_type");
            entry = NewEntry(list, q, ObjectTypeFromCatalogType(code));
            // Only the general query can return constraints; the domain query is limited to
            // tables, and the XML query to tables and objects with parameters.
            if (kind != otDomain && kind != otXMLSchemaCollection && entry->GetObjectType() == otConstraint)
                entry->SetConstraintType(ConstraintTypeFromCode(code.toUpper()));
        }
        if (kind == otXMLSchemaCollection) {
            // The entry was added above, so a row without a child name still leaves its object in
            // the list.
            if (q->FieldIsNullByName(QStringLiteral("child_object_name"))) return;
            const QString child = q->GetFieldAsStringByName(QStringLiteral("child_object_name"));
            // a function's return value has a parameter row without a name
            entry->AddChildItem(entry->GetObjectType() == otStoredFunction && child.trimmed().isEmpty() ? QStringLiteral("RESULT") : child);
        } else if (!q->FieldIsNullByName(QStringLiteral("col_name"))) {
            entry->AddChildItem(q->GetFieldAsStringByName(QStringLiteral("col_name")));
        }
    });
    // Foreign keys pointing at the table come from the schema model, not from the query, and
    // follow the catalogue's entries.
    if (kind == otTable) AddForeignKeyEntries(list);
}

void TMSSQLDBObject::AddForeignKeyEntries(TKLR_InterfaceList* list) {
    IKLR_Schema* schema = GetSchema();
    // Without a schema or a key list nothing is added and no error is raised.
    TKLR_InterfaceList* keys = schema ? schema->GetForeignKeyConstraints() : nullptr;
    if (!keys) return;
    const QString qualified = GetQualifiedName();
    for (int i = 0; i < keys->Count(); ++i) {
        auto* fk = dynamic_cast<IKLR_ForeignKeyConstraint*>(keys->Get(i));
        // The match is an exact, case-sensitive comparison of text, so the key has to spell the
        // table just as GetQualifiedName does.
        if (!fk || fk->GetRefRelationName() != qualified) continue;
        // no check for an entry of the same name: the catalogue query may list the key too
        auto* d = new TMSSQLDependency(this, otConstraint);
        d->Loading();
        d->SetName(fk->GetName());
        d->SetDependencySchemaName(fk->GetSchema() ? fk->GetSchema()->GetName() : QString());
        d->SetConstraintType(ctForeignKeyConstraint);
        // The children are the columns of the referenced constraint, so they belong to this table
        // and not to the one holding the key. If the constraint is not found by name, or has no
        // IKLR_UniqueConstraint interface, the entry stays without children.
        if (TKLR_InterfaceList* all = schema->GetConstraints())
            if (auto* referenced = dynamic_cast<IKLR_UniqueConstraint*>(all->ByName(fk->GetRefConstraintName(), QString(), false)))
                for (const QString& column : *referenced->GetColumnNames()) d->AddChildItem(column);
        d->Loaded();
        list->Add(d);
    }
}

void TMSSQLDBObject::FillDependsOn(TKLR_InterfaceList* list) {
    if (GetID() == 0) throw Exception(QString::fromLatin1(kNoIdMessage));
    const TVersion version = Version();
    // Handles rows as FillDependencies does, one entry per object name with the used columns as
    // children, but leaves the constraint kind unset.
    m_query.ForEachRow({DependsOnQuery(version, GetID())}, [&](TKLR_Cursor* q) {
        IKLR_BaseInterface* found = list->ByName(q->GetFieldAsStringByName(QStringLiteral("object_name")), QString(), false);
        auto* entry = found ? dynamic_cast<TMSSQLDependency*>(found->GetImplementor()) : nullptr;
        if (!entry) entry = NewEntry(list, q, ObjectTypeFromCatalogType(TrimmedField(q, "object_type")));
        if (!q->FieldIsNullByName(QStringLiteral("col_name"))) entry->AddChildItem(q->GetFieldAsStringByName(QStringLiteral("col_name")));
    });
    // User types need a second query, which goes through the object's columns. It starts after the
    // first has finished, as both use the same cursor. Its rows skip the lookup by name, so a type
    // that shares its name with a listed object still gets its own entry.
    m_query.ForEachRow(UsedTypesLines(version, GetName(), GetSchema() ? GetSchema()->GetName() : QString()),
                       [&](TKLR_Cursor* q) { NewEntry(list, q, otDomain); });
}
