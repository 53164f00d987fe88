#include "uIBSIndex.h"

#include "uIBSDescriptionScript.h"
#include <memory>

#include "uIBSDatabase.h"
#include "uIBSDBObject.h"
#include "uIBSFieldDef.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"

TIBSIndex::~TIBSIndex() {
    m_relation = nullptr;
    DiscardColumns();
    m_columnNames.Clear();
}

void TIBSIndex::Loaded() {
    const bool wasNew = IsNew();
    TIBSSchemaObject::Loaded();
    // Saved from a table's editing copy: resolve again against the real table
    if (wasNew && m_relation && m_relation->IsCopy()) DiscardColumns();
}

void TIBSIndex::New() {
    TIBSSchemaObject::New();
    DiscardColumns();
    m_columnNames.Clear();
}

QString TIBSIndex::SchemaDelimited(const QString& name) {
    IKLR_Schema* schema = GetSchema();
    return schema ? schema->GetObjectDelimitedName(name, false) : name;
}

IKLR_Relation* TIBSIndex::GetRelation() {
    if (!m_relation) {
        IKLR_Schema* schema = GetSchema();
        TKLR_InterfaceList* relations = schema ? schema->GetRelations() : nullptr;
        m_relation = relations ? Supports<IKLR_Relation>(relations->ByName(m_relationName, QString(), false)) : nullptr;
    }
    return m_relation;
}

void TIBSIndex::SetRelation(IKLR_Relation* value) {
    KLR_ASSERT(value, "uIBSIndex", QStringLiteral("Assertion failure"));
    if (value->IsCopy()) KLR_ASSERT(IsCopy() || IsNew(), "uIBSIndex", QStringLiteral("Assertion failure"));
    else KLR_ASSERT(!IsCopy(), "uIBSIndex", QStringLiteral("Assertion failure"));
    m_relation = value;
    m_relationName = value->GetName();
}

TKLR_InterfaceList* TIBSIndex::GetColumns() {
    if (m_columns) return m_columns;
    IKLR_Relation* relation = GetRelation();
    KLR_ASSERT(relation, "uIBSIndex", QStringLiteral("Assertion failure"));
    auto list = std::make_unique<TKLR_InterfaceList>(otColumn);
    TKLR_InterfaceList* tableColumns = relation->GetColumns();
    for (const QString& name : m_columnNames) {
        IKLR_BaseInterface* column = tableColumns ? tableColumns->ByName(name, QString(), false) : nullptr;
        KLR_ASSERT(column, "uIBSIndex", QStringLiteral("Column \"%1\" not found.").arg(name));
        list->Add(column);
    }
    m_columns = list.release();
    return m_columns;
}

void TIBSIndex::SetActive(bool value) {
    if (value == m_active) return;
    m_active = value;
    Changed();
}

void TIBSIndex::SetUnique(bool value) {
    if (value == m_unique) return;
    Changed();
    m_unique = value;
}

void TIBSIndex::SetSortOrder(TIndexSortOrder value) {
    if (value == m_sortOrder) return;
    Changed();
    m_sortOrder = value;
}

void TIBSIndex::SetExpression(const QString& value) {
    if (!value.isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("Expression"), GetName());
}

void TIBSIndex::SetDescription(const QString& value) {
    if (value == m_description) return;
    m_description = value;
    Changed();
}

QString TIBSIndex::GetDescriptionSQL(TMetadataExtractOptions) {
    const TIBSDatabase* ib = AsIBSchema(GetSchema());
    if (ib && ib->ServerIsFirebird)
        return QStringLiteral("COMMENT ON INDEX %1 IS %2").arg(GetDelimitedName(), IBSStringLiteral(m_description));
    return QStringLiteral("update rdb$indices set rdb$description = :klr_idesc where rdb$index_name = ") + IBSQuotedLiteral(GetName());
}

bool TIBSIndex::CanChangeActiveStatus() {
    return !GetName().contains(QLatin1String("RDB$PRIM")) && !GetName().contains(QLatin1String("RDB$FOR"));
}

void TIBSIndex::AddColumn(IKLR_BaseInterface* column) {
    if (!column) return;
    TKLR_InterfaceList* columns = GetColumns();
    if (columns->ByName(column->GetName(), QString(), false)) return;
    columns->Add(column);
    if (m_columnNames.IndexOf(column->GetName()) < 0) m_columnNames.Add(column->GetName());
    Changed();
}

void TIBSIndex::RemoveColumn(IKLR_BaseInterface* column) {
    if (!column) return;
    GetColumns()->DeleteItemBySimpleName(column->GetName());
    const int i = m_columnNames.IndexOf(column->GetName());
    if (i >= 0) m_columnNames.Delete(i);
    Changed();
}

QString TIBSIndex::GetCreateSQL() {
    QString sql = QStringLiteral("CREATE ");
    if (m_unique) sql += QStringLiteral("UNIQUE ");
    sql += m_sortOrder == soAscending ? QStringLiteral("ASC ") : QStringLiteral("DESC ");
    IKLR_Relation* relation = GetRelation();
    QStringList columns;
    QString table;
    if (!relation) {
        table = SchemaDelimited(m_relationName);
        for (const QString& n : m_columnNames) columns << SchemaDelimited(n);
    } else {
        table = relation->GetDelimitedName();
        TKLR_InterfaceList* list = GetColumns();
        for (int i = 0; i < list->Count(); ++i) columns << list->Get(i)->GetDelimitedName();
    }
    return sql + QStringLiteral("INDEX ") + GetDelimitedName() + QStringLiteral(" ON ") + table + QStringLiteral(" (") +
           columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

TDDLList* TIBSIndex::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSSchemaObject::ExtractDDL(options);
    TIBSDescriptionTail descriptions(list, this, options);
    const QString term = options.Contains(meoScript) ? QStringLiteral(";") : QString();
    if (options.Contains(meoModified)) {
        AddDDLItem(GetDropSQL() + term, QStringLiteral("Drop Index"));
        if (IsMarkedForDeletion()) return list;
    }
    AddDDLItem(GetCreateSQL() + term, QStringLiteral("Create Index"));
    if (!m_active) AddDDLItem(GetDeactivateSQL() + term, QStringLiteral("Alter Index"));
    return list;
}

TMessageList* TIBSIndex::SaveMessages() {
    TMessageList* result = TIBSSchemaObject::SaveMessages();
    if (GetColumns()->Count() == 0) AddMessage(mlError, QStringLiteral("Index %1 has no fields assigned.").arg(GetName()));
    return result;
}

IKLR_BaseInterface* TIBSIndex::Copy() {
    IKLR_BaseInterface* result = TIBSSchemaObject::Copy();
    auto* copy = dynamic_cast<TIBSIndex*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    copy->m_active = m_active;
    copy->m_sortOrder = m_sortOrder;
    copy->m_unique = m_unique;
    copy->m_relation = m_relation;
    copy->m_relationName = m_relationName;
    copy->m_description = m_description;
    copy->m_columnNames = m_columnNames;
    copy->Loaded();
    return result;
}

void TIBSIndex::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSSchemaObject::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TIBSIndex*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    m_active = c->m_active;
    m_sortOrder = c->m_sortOrder;
    m_unique = c->m_unique;
    m_description = c->m_description;
    m_columnNames.SetText(c->m_columnNames.Text());
    if (!c->m_columns) return;
    // The copy's columns may not be in the table yet: no resolving by name here
    if (!m_columns) m_columns = new TKLR_InterfaceList(otColumn);
    TKLR_InterfaceList* mine = m_columns;
    for (int i = 0; i < c->m_columns->Count(); ++i) {
        IKLR_BaseInterface* column = c->m_columns->Get(i);
        if (!mine->ByName(column->GetName(), QString(), false)) mine->Add(column);
    }
    for (int i = mine->Count() - 1; i >= 0; --i)
        if (!c->m_columns->ByName(mine->Get(i)->GetName(), QString(), false)) mine->Delete(i);
}
