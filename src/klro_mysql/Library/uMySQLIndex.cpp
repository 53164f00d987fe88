/*
 * Writes a MySQL index's statements and keeps the direction of its parts, on top of the shared
 * index model. PartList builds the bracketed key both for CREATE INDEX and for the clause inside
 * CREATE TABLE; ExtractDDL picks drop, create or drop-then-create from the deletion mark, the
 * options and the change mark. Direction lives in two places, the names in m_my.Descending and the
 * index-wide m_my.SortOrder, and a part is written DESC when either says so. Editing runs on a
 * copy: Copy hands m_my and the present create statement over, ModifyFromChangedCopy takes m_my
 * back.
 */
#include "uMySQLIndex.h"

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_MessageList.h"
#include "uKLR_MyInterfaces.h"
#include "uKLR_ModelIndexImpl.h"
#include "uMySQLTable.h"

// The header declares this instantiation extern, so the model's member code is generated here,
// from the Impl header included above.
template class klrmodel::TIndexT<TMySQLSchemaObject, TMySQLModule>;

namespace {
const char* const kIndexUnit = "uMySQLIndex";
const QString kIndexLineBreak = QStringLiteral("\r\n");
}  // namespace

QString TMySQLIndex::GetSearchName() { return m_s.RelationName + QLatin1Char('.') + GetName(); }

// The checks keep edited copies and real objects from being linked to each other. They are skipped
// while loading and for a null relation, which goes straight to the model.
void TMySQLIndex::SetRelation(IKLR_Relation* value) {
    if (!IsLoading() && value) {
        KLR_ASSERT(!IsCopy() || value->IsCopy(), kIndexUnit, "Assertion failure");
        KLR_ASSERT(!value->IsCopy() || IsCopy() || IsNew(), kIndexUnit, "Assertion failure");
    }
    Model::SetRelation(value);
}

void TMySQLIndex::SetSortOrder(TIndexSortOrder value) { klrmodel::Edit<TMySQLModule>(*this, klrmodel::TAttr::SortOrder, m_my.SortOrder, value); }

// An empty expression is accepted and changes nothing, so a caller that passes every attribute
// along does not fail here.
void TMySQLIndex::SetExpression(const QString& value) {
    if (!value.isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("Expression"), GetName());
}

// A column a with prefix length 10, kept descending, gives "a(10) DESC"; length 0 means the whole
// column and writes no brackets.
QString TMySQLIndex::PartList() {
    QStringList columns;
    const auto part = [&](const QString& delimited, const QString& name) {
        const int length = GetColumnPrefixLength(name);
        QString text = length > 0 ? delimited + QLatin1Char('(') + QString::number(length) + QLatin1Char(')') : delimited;
        return GetColumnDescending(name) || m_my.SortOrder == soDescending ? text + QStringLiteral(" DESC") : text;
    };
    // Column objects are used when they are already there; otherwise the stored names are enough,
    // so writing the key never starts a column lookup that could fail.
    if (m_columns) {
        for (int i = 0; i < m_columns->Count(); ++i) {
            IKLR_BaseInterface* c = m_columns->Get(i);
            columns << part(c->GetDelimitedName(), c->GetName());
        }
    } else {
        for (const QString& name : m_s.ColumnNames) columns << part(SchemaDelimited(name), name);
    }
    return QLatin1Char('(') + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString TMySQLIndex::CommentClause() const {
    return m_my.Comment.isEmpty() ? QString() : QStringLiteral(" COMMENT ") + MySQLStringLiteral(m_my.Comment);
}

// A unique index ix on orders over a and b, with b descending, gives "CREATE UNIQUE INDEX ix", a
// line break and " ON orders(a, b DESC)". Without a relation the stored table name is delimited
// instead.
QString TMySQLIndex::GetCreateSQL() {
    QString sql = QStringLiteral("CREATE ");
    if (m_s.Unique) sql += QStringLiteral("UNIQUE ");
    if (m_s.FullText) sql += QStringLiteral("FULLTEXT ");
    if (m_my.Spatial) sql += QStringLiteral("SPATIAL ");
    sql += QStringLiteral("INDEX ") + GetDelimitedName() + QLatin1Char(' ') + kIndexLineBreak;
    sql += QStringLiteral(" ON ") + (m_relation ? m_relation->GetDelimitedName() : SchemaDelimited(m_s.RelationName));
    return sql + PartList() + CommentClause();
}

QString TMySQLIndex::GetTableClause() {
    const QString kind = m_s.Unique ? QStringLiteral("UNIQUE KEY ") : m_s.FullText ? QStringLiteral("FULLTEXT KEY ")
                                                              : m_my.Spatial ? QStringLiteral("SPATIAL KEY ")
                                                                           : QStringLiteral("KEY ");
    return kind + GetDelimitedName() + QLatin1Char(' ') + PartList() + CommentClause();
}

// Starting from the column count makes an index without columns answer m_my.SortOrder, not
// soDescending. With parts a and b and just a descending, the answer is m_my.SortOrder as well.
TIndexSortOrder TMySQLIndex::GetSortOrder() {
    bool all = m_s.ColumnNames.Count() > 0;
    for (const QString& name : m_s.ColumnNames) all = all && GetColumnDescending(name);
    return all ? soDescending : m_my.SortOrder;
}

// A position outside the key is no error; it answers the order of the whole index.
TIndexSortOrder TMySQLIndex::GetColumnSortOrder(int column) {
    return column >= 0 && column < m_s.ColumnNames.Count() && GetColumnDescending(m_s.ColumnNames[column]) ? soDescending : m_my.SortOrder;
}

void TMySQLIndex::SetColumnSortOrder(int column, TIndexSortOrder value) {
    if (column >= 0 && column < m_s.ColumnNames.Count()) SetColumnDescending(m_s.ColumnNames[column], value == soDescending);
    // The index-wide order has to leave soDescending here, or PartList would go on writing DESC
    // for the part just made ascending.
    if (value != soDescending) m_my.SortOrder = value;
}

void TMySQLIndex::SetColumnDescending(const QString& columnName, bool value) {
    // Returning early keeps a name from entering the list twice and an unchanged index from being
    // marked as changed.
    if (GetColumnDescending(columnName) == value) return;
    if (value) m_my.Descending << columnName;
    else m_my.Descending.removeAll(columnName);
    Changed();
}

// MySQL index names are unique within one table only, so DROP INDEX must name the table and cannot
// be written without a relation.
QString TMySQLIndex::GetDropSQL() {
    KLR_ASSERT(m_relation, kIndexUnit, QStringLiteral("Index %1 has no table assigned.").arg(GetName()));
    return QStringLiteral("DROP INDEX ") + GetDelimitedName() + QStringLiteral(" ON ") + m_relation->GetDelimitedName();
}

// The deletion mark outranks the options: a marked index yields a drop even where a create was
// asked for. With meoModified an unchanged index adds no item. Statements get ";" and a line break
// for scripts only.
TDDLList* TMySQLIndex::ExtractDDL(TMetadataExtractOptions options) {
    Model::ExtractDDL(options);
    const QString terminator = options.Contains(meoScript) ? QStringLiteral(";") + kIndexLineBreak : QString();
    if (IsMarkedForDeletion()) {
        AddDDLItem(GetDropSQL() + terminator, QStringLiteral("Drop Index"));
    } else if (!options.Contains(meoModified)) {
        // The key of an AUTO_INCREMENT column is made with its table in a script
        auto* table = m_relation ? dynamic_cast<TMySQLTable*>(m_relation->GetImplementor()) : nullptr;
        if (!options.Contains(meoScript) || !table || table->AutoIncrementIndexName() != GetName())
            AddDDLItem(GetCreateSQL() + terminator, QStringLiteral("Create Index"));
    } else if (IsChanged()) {
        // The server commits the drop at once: should the new index fail, the one copied is
        // created again
        AddDDLItem(GetDropSQL() + terminator, QStringLiteral("Drop Index"), m_originalCreateSQL);
        AddDDLItem(GetCreateSQL() + terminator, QStringLiteral("Create Index"));
    }
    return GetDDL();
}

// Fetching the columns resolves the stored names, so a name the table lacks fails here before any
// message about columns is added. The checks do not stop at the first finding; one run can report
// several.
TMessageList* TMySQLIndex::SaveMessages() {
    Model::SaveMessages();
    TKLR_InterfaceList* columns = GetColumns();
    if (columns->Count() == 0) AddMessage(mlError, QStringLiteral("Index %1 has no columns assigned.").arg(GetName()));
    if (m_s.FullText) {
        auto* table = m_relation ? Supports<IKLR_MyTable>(m_relation) : nullptr;
        // A missing relation, or one that is no MySQL table, counts as not MyISAM and gets the
        // message too.
        if (!table || table->GetMyTableType() != ttMyISAM)
            AddMessage(mlError, QStringLiteral("FULLTEXT index only supported for tables of type MyISAM."));
        for (int i = 0; i < columns->Count(); ++i) {
            auto* column = Supports<IKLR_Column>(columns->Get(i));
            if (!column) continue;
            const TKLR_Datatype type = column->GetDatatype();
            if (type == dtVarChar || type == dtTinyText || type == dtText || type == dtMediumText || type == dtLongText) continue;
            AddMessage(mlError, QStringLiteral("Cannot create a FULLTEXT index for columns of type \"%1\".")
                                    .arg(KLR_DatatypeToString(type, GetSchema(), 0)));
        }
    }
    return Messages();
}

// The copy is filled between Loading and Loaded, so taking over m_my is not treated as an edit.
IKLR_BaseInterface* TMySQLIndex::Copy() {
    IKLR_BaseInterface* copyIntf = Model::Copy();
    auto* copy = dynamic_cast<TMySQLIndex*>(copyIntf->GetImplementor());
    copy->Loading();
    copy->m_my = m_my;
    // Taken from this index before the copy can be edited; ExtractDDL attaches it to the drop. A
    // new index does not exist on the server, so there is nothing to put back and the text stays
    // empty.
    if (!IsNew()) copy->m_originalCreateSQL = GetCreateSQL();
    // Passing this index through Loading and Loaded as well makes the state the model saves at
    // Loaded the same one the copy starts from.
    Loading();
    Loaded();
    copy->Loaded();
    return copyIntf;
}

void TMySQLIndex::ModifyFromChangedCopy(IKLR_BaseInterface* copyIntf) {
    // The copy's column objects belong to the edited copy of the table, which goes: this index
    // finds the real table's columns of its names again
    if (auto* copy = dynamic_cast<TMySQLIndex*>(copyIntf ? copyIntf->GetImplementor() : nullptr)) m_my = copy->m_my;
    // The model takes over the rest, such as column names, prefix lengths and flags. A null copy
    // skips the cast above and is left to the model.
    Model::ModifyFromChangedCopy(copyIntf);
}

void TMySQLIndex::New() {
    Model::New();
    m_my.Descending.clear();
    m_my.Comment.clear();
}

void TMySQLIndex::Loaded() {
    // The column names stay, so PartList can still write the key from them and a later lookup
    // finds the real table's columns.
    if (IsNew() && m_relation && m_relation->IsCopy()) DiscardColumns();
    Model::Loaded();
}
