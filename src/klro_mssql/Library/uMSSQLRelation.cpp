/*
 * Reads a relation's columns from the server's catalogue and carries its description through
 * copying, editing and script writing. LoadColumns passes a connected relation to ReadColumns,
 * which picks the query for the server version and has FillColumn turn each row into a column
 * object. The query texts join different catalogue tables but share the field names FillColumn
 * asks for, so a field renamed in one must be renamed in the others and in FillColumn. The version
 * and the collation switch are determined once per read and given to both sides, which keeps query
 * and reader in agreement.
 */
#include "uMSSQLRelation.h"

#include "uKLR_CatalogueRead.h"
#include "uKLR_Connection.h"
#include "uKLR_MessageList.h"
#include "uKLR_ModelRecordImpl.h"
#include "uKLR_ModelRelationImpl.h"
#include "uKLR_Statement.h"
#include "uMSSQLColumn.h"
#include "uMSSQLSchema.h"

// Generates the members of the base template in this unit; the Impl headers included above are
// there to supply their definitions.
template class klrmodel::TRelationT<TMSSQLDBObject, TMSSQLModule>;

using namespace klrms;

namespace {

const QString kRelationCRLF = QStringLiteral("\r\n");

// The line breaks are part of the SQL and must not become blanks. ColumnQuery65 has "--" comments
// at the end of two lines, and in a text joined by blanks the first of them would swallow the rest
// of the query.
QString Lines(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* line : lines) out << QString::fromUtf8(line);
    return out.join(kRelationCRLF);
}

// 6.5: no table hints; user types are numbered from 100 on
QString ColumnQuery65() {
    // IsPKCol is found by trying the key positions from 1 to keycnt. With a key on (a, b), column
    // a matches position 1 and b matches position 2, while a column c matches none and gets null.
    // Nullability and identity are single bits of the status column. The join with systypes takes
    // in user types only, so domain is null for a built-in type.
    return Lines({"SELECT t.name as domain, c.type as datatype, c.name, ",
                  "CONVERT(bit,(c.status & 0x08)) as isnullable, c.prec, c.scale,",
                  "t.tdefault, c.cdefault, ",
                  "  case when (isnull(t.tdefault, 0) = 0)-- and (isnull(defname.parent_obj, 0) <> 0) ",
                  " then def.text ",
                  " else case when (t.tdefault <> c.cdefault) --and (defname.parent_obj <> 0) ",
                  " then def.text ",
                  " else user_name(defname.uid) + '.' + defname.name ",
                  " end end as defaultvalue, ",
                  "OBJECT_NAME(c.cdefault) as def_constraint, ",
                  "c.colid, CONVERT(bit,(c.status & 0x80)) as isidentity, NULL as computed_source, ",
                  "OBJECT_NAME(t.tdefault) as default_name, OBJECT_NAME(c.domain), 0 as IsRowGuidCol, 1 as IsIdNotForRepl, ",
                  " index_col(o.name, pki.indid, v.number) as IsPKCol ",
                  " FROM syscolumns c left outer join systypes t on (c.usertype = t.usertype and t.usertype >= 100) ",
                  " left outer join syscomments def ON (c.cdefault = def.id) ",
                  " left outer join sysobjects defname on (c.cdefault = defname.id) ",
                  " join sysobjects o on (c.id = o.id) ",
                  " left outer join sysconstraints pk on (pk.id = o.id and (pk.status & 1) = 1 and pk.colid = 0 )",
                  " left join sysobjects pko on (pk.constid = pko.id)",
                  " left join sysindexes pki on (o.id = pki.id and pki.name = pko.name) ",
                  " left join master.dbo.spt_values v on (c.name = index_col(o.name, pki.indid, v.number) AND v.number > 0 AND "
                  "v.number <= pki.keycnt AND v.type = 'P' ) ",
                  "WHERE c.id = %d",
                  "ORDER BY c.colid"});
}

QString ColumnQuery7Head() {
    // The head ends with a comma and the tail starts with a field, so that the collation field can
    // be put between them or left out. A default that belongs to a parent object is a constraint,
    // and its text is returned, such as (0). A default object bound to the column or its type is
    // returned by owner and name, such as dbo.zero. Without a default the value is null.
    return Lines({"SELECT  /*user_name(typ.uid) + '.' + */typ.name as domain, c.xusertype as datatype, c.name, c.isnullable, c.prec, c.scale, ",
                  " typ.tdefault, c.cdefault, ",
                  "  case when (isnull(typ.tdefault, 0) = 0) and (isnull(defname.parent_obj, 0) <> 0) ",
                  " then def.text ",
                  " else case when (typ.tdefault <> c.cdefault) and (defname.parent_obj <> 0) ",
                  " then def.text ",
                  " else user_name(defname.uid) + '.' + defname.name ",
                  " end end as defaultvalue, "});
}

QString ColumnQuery7Tail() {
    // IsPKCol is the column's position in the key, null outside it. Here isidentity is the masked
    // bit itself, 128 for an identity column and not 1. The condition on xusertype keeps built-in
    // types out of domain.
    return Lines({"defname.name as def_constraint, c.status & 0x80 as isidentity, comp.text as computed_source, ",
                  "pkic.keyno as IsPKCol, COLUMNPROPERTY(o.id, c.name, 'IsRowGuidCol') as IsRowGuidCol, ",
                  "COLUMNPROPERTY(o.id, c.name, 'IsIdNotForRepl') as IsIdNotForRepl ",
                  "FROM syscolumns c with (readpast) INNER JOIN sysobjects o ON (c.id = o.id) AND (o.id = %d ) ",
                  " left outer join systypes typ on (c.xusertype = typ.xusertype and typ.xusertype > 256) ",
                  " left outer join syscomments def ON (c.cdefault = def.id) ",
                  " left outer join sysobjects defname on (c.cdefault = defname.id) ",
                  " left outer join syscomments comp on (c.id = comp.id and c.colid = comp.number and c.iscomputed = 1) ",
                  "/* PK stuff */ ",
                  " left outer join sysobjects pk on (pk.parent_obj = o.id and pk.xtype = 'PK') ",
                  " left outer join sysindexes pki on (o.id = pki.id and pk.name = pki.name) ",
                  " left outer join sysindexkeys pkic on (pkic.id = o.id and pkic.indid = pki.indid and pkic.colid = c.colid) ",
                  " order by c.colid "});
}

// 2005: NOT FOR REPLICATION of the identity is sys.identity_columns' (is_replicated of
// sys.columns says whether the column is replicated)
QString ColumnQuery2005() {
    // The catalogue gives max_length in bytes, so for the types 239 and 231 it is halved to
    // characters: 100 becomes 50. The value -1 has no half and stays -1. IsPKCol is an object id
    // here, and only its being null or not has a meaning. The default is chosen by the same rule
    // as in the query for 7.0.
    return Lines({"SELECT  schema_name(typ.schema_id) + '.' + typ.name as domain, c.user_type_id as datatype, c.name, c.is_nullable as isnullable, ",
                  "length = case when (c.system_type_id in (239, 231) and c.max_length > -1)  then c.max_length / 2   else c.max_length end, ",
                  "prec = c.precision, scale = c.scale, ",
                  "typ.default_object_id as tdefault, c.default_object_id as cdefault, ",
                  "case when (isnull(typ.default_object_id, 0) = 0) and (isnull(def.parent_object_id, 0) <> 0) ",
                  "then def.definition ",
                  "else case when (typ.default_object_id <> c.default_object_id) and (def.parent_object_id <> 0) ",
                  "then def.definition ",
                  "else schema_name(defo.schema_id) + '.' + defo.name ",
                  "end end as defaultvalue, ",
                  "c.collation_name as collation, ",
                  "def.name as def_constraint, c.is_identity as isidentity, ",
                  "comp.definition as computed_source, ",
                  "pkc.object_id as IsPKCol, ",
                  "c.is_rowguidcol as IsRowGuidCol, ",
                  "idc.is_not_for_replication as IsIdNotForRepl, ",
                  "c.is_xml_document, c.xml_collection_id ",
                  "FROM sys.columns c with (readpast) ",
                  "INNER JOIN sys.objects o ON (c.object_id = o.object_id) AND (o.object_id = %d ) ",
                  "left outer join sys.types typ on (c.user_type_id = typ.user_type_id and typ.user_type_id > 256) ",
                  " /* default constraint/default object */ ",
                  "left outer join sys.default_constraints def ON (c.default_object_id = def.object_id and c.column_id = def.parent_column_id "
                  "and def.parent_object_id = o.object_id) ",
                  "left outer join sys.objects defo on (c.default_object_id = defo.object_id and defo.type = 'D') ",
                  "left outer join sys.computed_columns comp on (c.object_id = comp.object_id and c.column_id = comp.column_id and c.is_computed = 1) ",
                  "left outer join sys.identity_columns idc on (idc.object_id = c.object_id and idc.column_id = c.column_id) ",
                  "/* PK stuff */ ",
                  "left outer join sys.key_constraints pk on (pk.parent_object_id = o.object_id and pk.type = 'PK') ",
                  "left outer join sys.indexes pki on (o.object_id = pki.object_id and pk.unique_index_id = pki.index_id) ",
                  "left outer join sys.index_columns pkc on (pkc.object_id = o.object_id and c.column_id = pkc.column_id and pki.index_id = pkc.index_id) ",
                  "/* left outer join master.dbo.spt_values v on (c.name = index_col(o.name, pki.indid, v.number) AND v.number > 0 AND "
                  "v.number <= pki.keycnt AND v.type = 'P' )*/ ",
                  "order by c.column_id "});
}

// A plain text replacement, not a printf format: other percent signs in a query do no harm, and a
// 64-bit id is written out in full.
QString WithID(const QString& text, int64_t id) {
    QString out = text;
    return out.replace(QLatin1String("%d"), QString::number(id));
}

}  // namespace

// Only 6.5 and vSQL9 have texts of their own; any other version gets the head and tail pair.
// FillColumn tests for the same vSQL9 before it reads length and the XML fields, so the two tests
// must change together. The collation switch has no effect on the 6.5 text, which has no such
// field.
QStringList MSSQLColumnQueryLines(TVersion version, bool collations, int64_t relationID) {
    if (version == vSQL6_5) return {WithID(ColumnQuery65(), relationID)};
    if (version == vSQL9) return {WithID(ColumnQuery2005(), relationID)};
    QStringList lines{ColumnQuery7Head()};
    if (collations) lines << QStringLiteral(" c.collation, ");
    lines << WithID(ColumnQuery7Tail(), relationID);
    return lines;
}

// Takes off one pair of parentheses and no more: (0) becomes 0, ((0)) becomes (0), and () becomes
// empty. The name of a default object, such as dbo.zero, comes back unchanged.
QString MSSQLStripDefaultParens(const QString& text) {
    if (text.size() >= 2 && text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) return text.mid(1, text.size() - 2);
    return text;
}

void TMSSQLModule::LoadColumns(IKLR_Relation* relation, TKLR_InterfaceList* into) {
    auto* ms = relation ? dynamic_cast<TMSSQLRelation*>(relation->GetImplementor()) : nullptr;
    // A relation without a schema or connection is not an error: the list is left as it was handed
    // in.
    if (ms && ms->GetSchema() && ms->GetSchema()->GetConnection()) ms->ReadColumns(into);
}

TMSSQLRelation::TMSSQLRelation() : m_description(this) {}

void TMSSQLRelation::Loaded() {
    // The description is a member of its own that the model does not know of, so the end of
    // loading has to be passed on to it.
    Model::Loaded();
    m_description.Loaded();
}

void TMSSQLRelation::ReadColumns(TKLR_InterfaceList* into) {
    IKLR_Schema* schema = GetSchema();
    // columns name their XML schema collections: the session lists them first
    if (IKLR_DatabaseSession* session = schema->GetSession()) session->GetAllObjects(otXMLSchemaCollection);
    const TVersion version = Version();
    IKLR_SchemaOptions* options = schema->GetSchemaOptions();
    const bool collations = options && options->SupportsFeature(msfCollations);
    const QStringList lines = MSSQLColumnQueryLines(version, collations, GetID());
    // Both endings commit, unlike in the principal readers: the query only selects, so there is
    // nothing to undo.
    KLR_ReadCommitted([&] { KLR_ForEachRow(Getq(), lines, [&](TKLR_Cursor* q) { FillColumn(q, into, version, collations); }); },
                      [&] { CloseAndCommit(); }, [&] { CloseAndCommit(); });
}

void TMSSQLRelation::FillColumn(TKLR_Cursor* q, TKLR_InterfaceList* into, TVersion version, bool collations) {
    const auto text = [q](const char* field) { return q->GetFieldAsStringByName(QLatin1String(field)); };
    const auto number = [q](const char* field) { return q->GetFieldAsIntegerByName(QLatin1String(field)); };
    // The column is held by a unique_ptr until it is complete, so an exception while a field is
    // read frees it and the list never receives a half-filled column.
    auto column = std::make_unique<TMSSQLColumn>();
    column->Loading();
    column->SetRelation(this);
    column->SetName(text("name"));
    column->SetDomainName(text("domain"));
    column->SetNotNULL(number("isnullable") == 0);
    const int code = number("datatype");
    // The 6.5 query returns the type column of syscolumns, the others a user type id. The two
    // number types differently, hence the two translations.
    column->SetDatatype(version == vSQL6_5 ? MSSQL65TypeToDatatype(code) : MSSQLTypeToDatatype(code));
    column->SetPrecision(text("prec"));
    // 2005's "length" is the bytes a decimal takes: its length is its precision on every version
    const TKLR_Datatype datatype = column->GetDatatype();
    const bool decimal = datatype == dtDecimal || datatype == dtNumeric;
    // The datatype must be set before this point, as it decides the source. On 2005 a
    // decimal(18,4) takes 9 bytes, yet its length has to be 18, from prec; an nvarchar(50) gets
    // its 50 from length.
    column->SetLength(text(version == vSQL9 && !decimal ? "length" : "prec"));
    column->SetScale(text("scale"));
    if (collations) column->SetCollation(text("collation"));
    // This runs on bound default objects as well as on constraint texts; only the latter come in
    // parentheses.
    column->SetDefault(MSSQLStripDefaultParens(text("defaultvalue")));
    column->SetDefaultConstraint(text("def_constraint"));
    column->SetComputedBy(text("computed_source"));
    column->SetIsRowGuidCol(number("IsRowGuidCol") > 0);
    // Compared with 0 and not with 1, because the 7.0 query delivers 128 for an identity column.
    column->SetIsIdentity(number("isidentity") > 0);
    int seed = 1, increment = 1;
    // IdentityValues is asked for identity columns only. When it fails, seed and increment are not
    // set and the column keeps the values it was created with.
    if (column->GetIsIdentity() && IdentityValues(seed, increment)) {
        column->SetIdentitySeed(seed);
        column->SetIdentityInc(increment);
    }
    // Only null or not null counts here: the field holds a column name on 6.5, a key position on
    // 7.0 and an object id on 2005.
    column->SetPrimaryKey(!q->FieldIsNullByName(QStringLiteral("IsPKCol")));
    column->SetNotForReplication(number("IsIdNotForRepl") > 0);
    if (version == vSQL9) {
        column->SetIsXMLDocument(number("is_xml_document") == 1);
        column->SetXMLSchemaCollectionID(q->GetFieldAsInt64ByName(QStringLiteral("xml_collection_id")));
    }
    column->Loaded();
    // From here on the list holds the column; release gives up the ownership kept until now.
    into->Add(column.release());
}

// The model makes the copy, and the description is added afterwards because it is not among the
// things the model copies. A result of another class, or none, is returned as the model gave it.
IKLR_BaseInterface* TMSSQLRelation::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    auto* copy = dynamic_cast<TMSSQLRelation*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    MSSQLCopyDescription(m_description, copy->m_description);
    return result;
}

void TMSSQLRelation::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Model::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TMSSQLRelation*>(copy ? copy->GetImplementor() : nullptr);
    // The target comes first here and the source second, the reverse of MSSQLCopyDescription in
    // Copy. A null copy, or one of another class, leaves the description alone.
    if (c) MSSQLTakeDescription(m_description, c->m_description);
}

// Adds the relation's own description first, then those of its columns in list order. The title
// given applies to the relation only; columns have a fixed one.
void TMSSQLRelation::AddDescriptionItems(TMetadataExtractOptions options, const QString& end, const char* title) {
    const auto described = [&](TMSSQLDescription& d, const QString& itemTitle) {
        // An empty text means there is nothing to write for these options. It is tested before the
        // terminator is appended, as otherwise an item with the terminator alone would be added.
        const QString sql = MSSQLDescriptionItemSQL(d, options);
        if (!sql.isEmpty()) AddDDLItem(sql + end, itemTitle);
    };
    described(m_description, QString::fromLatin1(title));
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* column = dynamic_cast<TMSSQLColumn*>(columns->Get(i)->GetImplementor()))
            described(column->Description(), QStringLiteral("Comment for column"));
}

IInterface* TMSSQLRelation::QueryInterfaceObject(const TGUID& iid) {
    // The grantable interface is answered by the member m_grantable on behalf of this relation, so
    // callers have to ask for it by its id. Any other id goes to the model.
    if (iid == IKLR_Grantable::IID) return m_grantable.Get(this);
    return Model::QueryInterfaceObject(iid);
}
