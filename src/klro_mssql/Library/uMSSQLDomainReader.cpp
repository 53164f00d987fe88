// The schema's reader of user-defined data types: the list per server version, one type by
// its owner-qualified name, and the name list.
#include "uKLR_CatalogueRead.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectQuery.h"
#include "uKLR_Statement.h"
#include "uMSSQLSchema.h"
#include "uMSSQLUserDefinedDatatype.h"
#include "uSQLText.h"

using namespace klrms;

namespace {

// The three queries differ in their catalogue tables but return the same column names, which lets
// FillDomain read any of them. Each ends inside its WHERE clause, so a further "AND ..." can be
// appended.
QStringList DomainListLines(TVersion version, const QString& schemaName) {
    // The case expressions yield null when no default or rule is bound, so that no lone "." can
    // appear as a name.
    if (version == vSQL6_5)
        return {QStringLiteral(
            "SELECT d.usertype as id, d.name, user_name(d.uid) as owner_name, d.length, d.allownulls, d.type as xtype, d.prec, d.scale,  "
            "default_value = case when def.name is not null then user_name(def.uid) + '.' + def.name else null end,  rule_name = case when "
            "rul.name is not null then user_name(rul.uid) + '.' + rul.name else null end FROM systypes d LEFT OUTER JOIN sysobjects def ON "
            "(d.tdefault = def.id)  LEFT OUTER JOIN sysobjects rul on (d.domain = rul.id) WHERE (d.usertype >= 100) ")};
    if (version < vSQL9)
        return {QStringLiteral(
            "SELECT d.xusertype as id, d.name, user_name(d.uid) as owner_name, d.length, d.allownulls, d.xtype, d.prec, d.scale, "
            "user_name(def.uid) + '.' + def.name as default_value, user_name(rul.uid) + '.' + rul.name as rule_name FROM systypes d with "
            "(readpast) LEFT OUTER JOIN sysobjects def ON (d.tdefault = def.id)  LEFT OUTER JOIN sysobjects rul on (d.domain = rul.id) WHERE "
            "(d.xusertype > 256) ")};
    // For the two type ids tested, max_length counts bytes at two per character, so 100 becomes
    // 50. The test for more than -1 keeps -1 as it is, where integer division would make it 0.
    // Only types of the schema's own name are listed, while the older queries return those of
    // every owner.
    return {QStringLiteral("select d.user_type_id as id, d.name, schema_name(d.schema_id) as owner_name, "
                           "d.is_nullable as allownulls, d.system_type_id as xtype, "
                           "length = case when (d.system_type_id in (239, 231) and d.max_length > -1)  then d.max_length / 2   else d.max_length end, "
                           "prec = d.precision, scale = d.scale, default_value = case when d.default_object_id > 0 "
                           "then (select schema_name(def.schema_id) + '.' + def.name from sys.objects def where def.object_id = d.default_object_id) "
                           "else NULL "
                           "end, "
                           "rule_name = case when d.rule_object_id > 0 "
                           "then (select schema_name(rul.schema_id) + '.' + rul.name from sys.objects rul where rul.object_id = d.rule_object_id) "
                           "else NULL "
                           "end "
                           "from sys.types d "
                           "where schema_name(d.schema_id) = %1 and d.user_type_id > 256 ")
                .arg(SQLQuotedString(schemaName))};
}

}  // namespace

// Takes one row into the schema's list. A type already listed under the same id is refreshed in
// place, so references to it stay valid; its name and owner are set only when it is first created.
void TMSSQLSchema::FillDomain(TKLR_Cursor* q) {
    TKLR_InterfaceList* list = List(lkDomains);
    const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("id"));
    auto* type = list ? dynamic_cast<TMSSQLUserDefinedDatatype*>(list->ByID(id) ? list->ByID(id)->GetImplementor() : nullptr) : nullptr;
    if (!type) {
        type = new TMSSQLUserDefinedDatatype;
        type->SetSchema(this);
        type->Loading();
        type->SetName(q->GetFieldAsStringByName(QStringLiteral("name")));
        type->SetID(id);
        type->SetOwnerName(q->GetFieldAsStringByName(QStringLiteral("owner_name")));
        if (list) list->Add(type);
    }
    type->Loading();
    const int code = q->GetFieldAsIntegerByName(QStringLiteral("xtype"));
    // The 6.5 query returns its type column under the alias xtype, and those codes need their own
    // mapping.
    const TKLR_Datatype datatype = m_version == vSQL6_5 ? MSSQL65TypeToDatatype(code) : MSSQLTypeToDatatype(code);
    type->SetDatatype(datatype);
    // before 2005 a character type's length is its character count, in "prec"
    const bool characters = TMSSQLModule::IsCharacter(datatype) && m_version != vSQL9;
    // An nvarchar(50) type on 2000 has length 100 and prec 50, so prec is the one to show. On 2005
    // the query has already halved the byte length.
    type->SetLength(q->GetFieldAsStringByName(characters ? QStringLiteral("prec") : QStringLiteral("length")));
    type->SetNotNULL(!q->GetFieldAsBooleanByName(QStringLiteral("allownulls")));
    type->SetPrecision(q->GetFieldAsStringByName(QStringLiteral("prec")));
    type->SetScale(q->GetFieldAsStringByName(QStringLiteral("scale")));
    type->SetDefault(q->GetFieldAsStringByName(QStringLiteral("default_value")));
    type->SetCheckConstraint(q->GetFieldAsStringByName(QStringLiteral("rule_name")));
    type->Loaded();
}

void TMSSQLSchema::ReadDomains(const QString& condition) {
    QStringList lines = DomainListLines(m_version, GetName());
    // The condition continues the WHERE clause, so it must start with AND and come before any
    // ORDER BY.
    if (!condition.isEmpty()) lines << condition;
    if (condition.isEmpty() || m_version != vSQL9) lines << QStringLiteral("ORDER BY d.name");
    // Reading and filling both run inside the first action; the other two end the transaction, one
    // by commit and one by rollback.
    KLR_ReadCommitted([&] { KLR_ForEachRow(Getq(), lines, [this](TKLR_Cursor* q) { FillDomain(q); }); }, [&] { CloseAndCommit(); },
                      [&] { CloseAndRollback(); });
}

void TMSSQLSchema::DoGetDomains() { ReadDomains(QString()); }

void TMSSQLSchema::DoLoadDomain(const QString& name) {
    TKLR_Schema::DoLoadDomain(name);
    // The name is compared as one string with owner and type joined, as in 'dbo.Phone', so a bare
    // 'Phone' finds nothing. On 2005 the list's own schema filter still applies, and a type of
    // another schema is not found either.
    ReadDomains((m_version == vSQL9 ? QStringLiteral("AND (schema_name(d.schema_id) + '.' + d.name) = ")
                                    : QStringLiteral("AND (user_name(d.uid) + '.' + d.name) = ")) +
                SQLQuotedString(name));
}

// Returns names in the owner.name form that DoLoadDomain expects, so a listed name can be passed
// straight to it.
QString TMSSQLSchema::DomainNamesQuery() {
    if (m_version == vSQL6_5) return QStringLiteral("select user_name(uid) + '.' + name as name from systypes where (usertype >= 100) ");
    if (m_version < vSQL9) return QStringLiteral("select user_name(uid) + '.' + name as name from systypes with (readpast) where (xusertype > 256) ");
    // No id limit is used here: the built-in types belong to the sys schema, so the schema filter
    // leaves them out for any other schema.
    return QStringLiteral("select schema_name(d.schema_id) + '.' + d.name as name from sys.types d where schema_name(d.schema_id) = %1 ")
        .arg(SQLQuotedString(GetName()));
}

void TMSSQLSchema::GetObjectNames(TKLR_ObjectType objectType, KStringList& names) {
    QString query;
    if (objectType == otDomain) query = DomainNamesQuery();
    else if (objectType == otIndex) query = IndexNamesQuery();
    else if (objectType == otConstraint) query = ConstraintNamesQuery();
    else if (objectType == otTable || objectType == otView) query = MSSQLRelationNamesQuery(m_version, objectType == otView, GetName());
    // An empty query means that the step does not know the object type. The steps are tried in
    // turn, and the base class answers when none of them supplies a query.
    if (query.isEmpty()) query = ObjectNamesQuery(objectType);
    if (query.isEmpty()) query = RoutineNamesQuery(objectType);
    if (query.isEmpty()) {
        TKLR_Schema::GetObjectNames(objectType, names);
        return;
    }
    // The name is read by position, so every query used here must return it as its first column.
    // Names are added to what the list already holds.
    KLR_ReadCommitted([&] { KLR_ForEachRow(Getq(), {query}, [&](TKLR_Cursor* q) { names.Add(q->GetFieldAsString(0)); }); },
                      [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
}
