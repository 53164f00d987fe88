#include "uMySQLIndex.h"

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_MessageList.h"
#include "uKLR_MyInterfaces.h"
#include "uMySQLTable.h"

namespace {
const char* const kIndexUnit = "uMySQLIndex";
const QString kIndexLineBreak = QStringLiteral("\r\n");
}  // namespace

TMySQLIndex::TMySQLIndex() = default;

TMySQLIndex::~TMySQLIndex() = default;

QString TMySQLIndex::SchemaDelimited(const QString& name) {
    IKLR_Schema* schema = GetSchema();
    return schema ? schema->GetObjectDelimitedName(name, false) : MySQLDelimitedName(name);
}

QString TMySQLIndex::GetSearchName() { return m_relationName + QLatin1Char('.') + GetName(); }

void TMySQLIndex::SetRelation(IKLR_Relation* value) {
    if (!IsLoading() && value) {
        KLR_ASSERT(!IsCopy() || value->IsCopy(), kIndexUnit, "Assertion failure");
        KLR_ASSERT(!value->IsCopy() || IsCopy() || IsNew(), kIndexUnit, "Assertion failure");
    }
    m_relation = value;
    if (value) m_relationName = value->GetName();
}

void TMySQLIndex::SetUnique(bool value) {
    if (m_unique == value) return;
    m_unique = value;
    Changed();
}

void TMySQLIndex::SetFullTextIndex(bool value) {
    if (m_fullText == value) return;
    m_fullText = value;
    Changed();
}

void TMySQLIndex::SetSpatial(bool value) {
    if (m_spatial == value) return;
    m_spatial = value;
    Changed();
}

void TMySQLIndex::SetSortOrder(TIndexSortOrder value) {
    if (m_sortOrder == value) return;
    m_sortOrder = value;
    Changed();
}

void TMySQLIndex::SetColumnPrefixLength(const QString& columnName, int length) {
    if (GetColumnPrefixLength(columnName) == std::max(length, 0)) return;
    if (length > 0) m_prefixLengths.insert(columnName, length);
    else m_prefixLengths.remove(columnName);
    Changed();
}

void TMySQLIndex::SetExpression(const QString& value) {
    if (!value.isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("Expression"), GetName());
}

TKLR_InterfaceList* TMySQLIndex::GetColumns() {
    if (m_columns) return m_columns.get();
    m_columns = std::make_unique<TKLR_InterfaceList>(otColumn);
    TKLR_InterfaceList* relationColumns = m_relation ? m_relation->GetColumns() : nullptr;
    for (const QString& name : m_columnNames) {
        IKLR_BaseInterface* column = relationColumns ? relationColumns->ByName(name, QString(), false) : nullptr;
        KLR_ASSERT(column, kIndexUnit, QStringLiteral("Column \"%1\" not found.").arg(name));
        m_columns->Add(column);
    }
    return m_columns.get();
}

void TMySQLIndex::AddColumn(IKLR_BaseInterface* column) {
    if (!column) return;
    TKLR_InterfaceList* columns = GetColumns();
    if (!columns->BySearchName(KLR_ItemSearchName(column), false)) columns->Add(column);
    if (!m_columnNames.Lines().contains(column->GetName())) m_columnNames.Add(column->GetName());
    Changed();
}

void TMySQLIndex::RemoveColumn(IKLR_BaseInterface* column) {
    if (!column) return;
    const QString name = column->GetName();
    if (m_columns)
        if (IKLR_BaseInterface* listed = m_columns->ByName(name, QString(), false)) m_columns->DeleteItem(listed);
    m_columnNames.Lines().removeAll(name);
    m_prefixLengths.remove(name);
    Changed();
}

QString TMySQLIndex::PartList() {
    QStringList columns;
    const auto part = [&](const QString& delimited, const QString& name) {
        const int length = GetColumnPrefixLength(name);
        QString text = length > 0 ? delimited + QLatin1Char('(') + QString::number(length) + QLatin1Char(')') : delimited;
        return GetColumnDescending(name) || m_sortOrder == soDescending ? text + QStringLiteral(" DESC") : text;
    };
    if (m_columns) {
        for (int i = 0; i < m_columns->Count(); ++i) {
            IKLR_BaseInterface* c = m_columns->Get(i);
            columns << part(c->GetDelimitedName(), c->GetName());
        }
    } else {
        for (const QString& name : m_columnNames) columns << part(SchemaDelimited(name), name);
    }
    return QLatin1Char('(') + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString TMySQLIndex::CommentClause() const {
    return m_comment.isEmpty() ? QString() : QStringLiteral(" COMMENT ") + MySQLStringLiteral(m_comment);
}

QString TMySQLIndex::GetCreateSQL() {
    QString sql = QStringLiteral("CREATE ");
    if (m_unique) sql += QStringLiteral("UNIQUE ");
    if (m_fullText) sql += QStringLiteral("FULLTEXT ");
    if (m_spatial) sql += QStringLiteral("SPATIAL ");
    sql += QStringLiteral("INDEX ") + GetDelimitedName() + QLatin1Char(' ') + kIndexLineBreak;
    sql += QStringLiteral(" ON ") + (m_relation ? m_relation->GetDelimitedName() : SchemaDelimited(m_relationName));
    return sql + PartList() + CommentClause();
}

QString TMySQLIndex::GetTableClause() {
    const QString kind = m_unique ? QStringLiteral("UNIQUE KEY ") : m_fullText ? QStringLiteral("FULLTEXT KEY ")
                                                              : m_spatial  ? QStringLiteral("SPATIAL KEY ")
                                                                           : QStringLiteral("KEY ");
    return kind + GetDelimitedName() + QLatin1Char(' ') + PartList() + CommentClause();
}

TIndexSortOrder TMySQLIndex::GetSortOrder() {
    bool all = m_columnNames.Count() > 0;
    for (const QString& name : m_columnNames) all = all && GetColumnDescending(name);
    return all ? soDescending : m_sortOrder;
}

TIndexSortOrder TMySQLIndex::GetColumnSortOrder(int column) {
    return column >= 0 && column < m_columnNames.Count() && GetColumnDescending(m_columnNames[column]) ? soDescending : m_sortOrder;
}

void TMySQLIndex::SetColumnSortOrder(int column, TIndexSortOrder value) {
    if (column >= 0 && column < m_columnNames.Count()) SetColumnDescending(m_columnNames[column], value == soDescending);
    if (value != soDescending) m_sortOrder = value;
}

void TMySQLIndex::SetColumnDescending(const QString& columnName, bool value) {
    if (GetColumnDescending(columnName) == value) return;
    if (value) m_descending << columnName;
    else m_descending.removeAll(columnName);
    Changed();
}

void TMySQLIndex::SetComment(const QString& value) {
    if (m_comment == value) return;
    m_comment = value;
    Changed();
}

QString TMySQLIndex::GetDropSQL() {
    KLR_ASSERT(m_relation, kIndexUnit, QStringLiteral("Index %1 has no table assigned.").arg(GetName()));
    return QStringLiteral("DROP INDEX ") + GetDelimitedName() + QStringLiteral(" ON ") + m_relation->GetDelimitedName();
}

TDDLList* TMySQLIndex::ExtractDDL(TMetadataExtractOptions options) {
    TMySQLSchemaObject::ExtractDDL(options);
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

TMessageList* TMySQLIndex::SaveMessages() {
    TMySQLSchemaObject::SaveMessages();
    TKLR_InterfaceList* columns = GetColumns();
    if (columns->Count() == 0) AddMessage(mlError, QStringLiteral("Index %1 has no columns assigned.").arg(GetName()));
    if (m_fullText) {
        auto* table = m_relation ? Supports<IKLR_MyTable>(m_relation) : nullptr;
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

IKLR_BaseInterface* TMySQLIndex::Copy() {
    IKLR_BaseInterface* copyIntf = TMySQLSchemaObject::Copy();
    auto* copy = dynamic_cast<TMySQLIndex*>(copyIntf->GetImplementor());
    copy->Loading();
    copy->m_fullText = m_fullText;
    copy->m_unique = m_unique;
    copy->m_spatial = m_spatial;
    copy->m_sortOrder = m_sortOrder;
    copy->m_relation = m_relation;
    copy->m_relationName = m_relationName;
    copy->m_columnNames.Assign(m_columnNames);
    copy->m_prefixLengths = m_prefixLengths;
    copy->m_descending = m_descending;
    copy->m_comment = m_comment;
    if (!IsNew()) copy->m_originalCreateSQL = GetCreateSQL();
    Loading();
    Loaded();
    copy->Loaded();
    return copyIntf;
}

void TMySQLIndex::ModifyFromChangedCopy(IKLR_BaseInterface* copyIntf) {
    TMySQLSchemaObject::ModifyFromChangedCopy(copyIntf);
    auto* copy = dynamic_cast<TMySQLIndex*>(copyIntf ? copyIntf->GetImplementor() : nullptr);
    if (!copy) return;
    m_unique = copy->m_unique;
    m_fullText = copy->m_fullText;
    m_spatial = copy->m_spatial;
    if (copy == this) return;
    m_columnNames.Assign(copy->m_columnNames);
    m_prefixLengths = copy->m_prefixLengths;
    m_descending = copy->m_descending;
    m_comment = copy->m_comment;
    if (!copy->m_columns || !m_columns) return;
    // The copy's column objects belong to the edited copy of the table, which goes: this index
    // takes the real table's columns of those names
    TKLR_InterfaceList* mine = m_columns.get();
    TKLR_InterfaceList* relationColumns = m_relation ? m_relation->GetColumns() : nullptr;
    for (int i = 0; i < copy->m_columns->Count(); ++i) {
        const QString name = copy->m_columns->Get(i)->GetName();
        if (mine->ByName(name, QString(), false)) continue;
        if (IKLR_BaseInterface* real = relationColumns ? relationColumns->ByName(name, QString(), false) : nullptr) mine->Add(real);
    }
    for (int i = mine->Count() - 1; i >= 0; --i)
        if (!copy->m_columns->ByName(mine->Get(i)->GetName(), QString(), false)) mine->Delete(i);
}

void TMySQLIndex::New() {
    TMySQLSchemaObject::New();
    m_columnNames.Clear();
    m_prefixLengths.clear();
    m_descending.clear();
    m_comment.clear();
    DropColumnObjects();
}

void TMySQLIndex::Loaded() {
    if (IsNew() && m_relation && m_relation->IsCopy()) DropColumnObjects();
    TMySQLSchemaObject::Loaded();
}
