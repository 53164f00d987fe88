// The bodies of TIndexT (uIBFIndex.h), included only by the module unit that instantiates it.
#pragma once

#include <memory>

#include "uIBFIndex.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"

template <class Base, class Fam>
TIndexT<Base, Fam>::~TIndexT() {
    m_relation = nullptr;
    DiscardColumns();
    m_columnNames.Clear();
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::Loaded() {
    const bool wasNew = this->IsNew();
    Base::Loaded();
    m_loadedShape = Shape();
    // Saved from a table's editing copy: resolve again against the real table
    if (wasNew && m_relation && m_relation->IsCopy()) DiscardColumns();
}

template <class Base, class Fam>
QString TIndexT<Base, Fam>::Shape() const {
    const QChar sep(0x1f);
    return QStringList{const_cast<TIndexT*>(this)->GetName(), m_columnNames.Text(), m_expression, m_relationName,
                       QString::number(int(m_unique)), QString::number(int(m_active)), QString::number(int(m_sortOrder))}
        .join(sep);
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::New() {
    Base::New();
    DiscardColumns();
    m_columnNames.Clear();
}

template <class Base, class Fam>
QString TIndexT<Base, Fam>::SchemaDelimited(const QString& name) {
    IKLR_Schema* schema = this->GetSchema();
    return schema ? schema->GetObjectDelimitedName(name, false) : name;
}

template <class Base, class Fam>
IKLR_Relation* TIndexT<Base, Fam>::GetRelation() {
    if (!m_relation) {
        IKLR_Schema* schema = this->GetSchema();
        TKLR_InterfaceList* relations = schema ? schema->GetRelations() : nullptr;
        m_relation = relations ? Supports<IKLR_Relation>(relations->ByName(m_relationName, QString(), false)) : nullptr;
    }
    return m_relation;
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::SetRelation(IKLR_Relation* value) {
    KLR_ASSERT(value, Fam::IndexUnit, QStringLiteral("Assertion failure"));
    if (value->IsCopy()) KLR_ASSERT(this->IsCopy() || this->IsNew(), Fam::IndexUnit, QStringLiteral("Assertion failure"));
    else KLR_ASSERT(!this->IsCopy(), Fam::IndexUnit, QStringLiteral("Assertion failure"));
    m_relation = value;
    m_relationName = value->GetName();
}

template <class Base, class Fam>
TKLR_InterfaceList* TIndexT<Base, Fam>::GetColumns() {
    if (m_columns) return m_columns;
    // An expression index has no columns
    if (IsExpressionIndex()) return m_columns = new TKLR_InterfaceList(otColumn);
    IKLR_Relation* relation = GetRelation();
    KLR_ASSERT(relation, Fam::IndexUnit, QStringLiteral("Assertion failure"));
    auto list = std::make_unique<TKLR_InterfaceList>(otColumn);
    TKLR_InterfaceList* tableColumns = relation->GetColumns();
    for (const QString& name : m_columnNames) {
        IKLR_BaseInterface* column = tableColumns ? tableColumns->ByName(name, QString(), false) : nullptr;
        KLR_ASSERT(column, Fam::IndexUnit, QStringLiteral("Column \"%1\" not found.").arg(name));
        list->Add(column);
    }
    m_columns = list.release();
    return m_columns;
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::SetActive(bool value) {
    if (value == m_active) return;
    m_active = value;
    this->Changed();
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::SetUnique(bool value) {
    if (value == m_unique) return;
    this->Changed();
    m_unique = value;
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::SetSortOrder(TIndexSortOrder value) {
    if (value == m_sortOrder) return;
    this->Changed();
    m_sortOrder = value;
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::SetExpression(const QString& value) {
    if (!value.isEmpty()) {
        IKLR_Schema* schema = this->GetSchema();
        IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
        if (!options || !options->SupportsGeneralFeature(feExpressionIndices))
            throw EAttributeCannotBeModified(QStringLiteral("Expression"), this->GetName());
    }
    if (value == m_expression) return;
    m_expression = value;
    this->Changed();
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::SetFullTextIndex(bool value) {
    if (value && Fam::FullTextIndexRefused) throw EAttributeCannotBeModified(QStringLiteral("Full Text Index"), this->GetName());
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::SetDescription(const QString& value) {
    if (value == m_description) return;
    m_description = value;
    this->Changed();
}

template <class Base, class Fam>
QString TIndexT<Base, Fam>::GetDescriptionSQL(TMetadataExtractOptions) {
    if (Fam::Firebird3Forms(this->GetSchema()))
        return QStringLiteral("COMMENT ON INDEX %1 IS %2").arg(this->GetDelimitedName(), IBSQuotedLiteral(m_description));
    return QStringLiteral("update rdb$indices set rdb$description = :klr_idesc where rdb$index_name = ") + IBSQuotedLiteral(this->GetName());
}

template <class Base, class Fam>
bool TIndexT<Base, Fam>::CanChangeActiveStatus() {
    return !this->GetName().contains(QLatin1String("RDB$PRIM")) && !this->GetName().contains(QLatin1String("RDB$FOR"));
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::AddColumn(IKLR_BaseInterface* column) {
    if (!column) return;
    TKLR_InterfaceList* columns = GetColumns();
    if (columns->ByName(column->GetName(), QString(), false)) return;
    columns->Add(column);
    if (m_columnNames.IndexOf(column->GetName()) < 0) m_columnNames.Add(column->GetName());
    this->Changed();
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::RemoveColumn(IKLR_BaseInterface* column) {
    if (!column) return;
    GetColumns()->DeleteItemBySimpleName(column->GetName());
    const int i = m_columnNames.IndexOf(column->GetName());
    if (i >= 0) m_columnNames.Delete(i);
    this->Changed();
}

template <class Base, class Fam>
QString TIndexT<Base, Fam>::GetCreateSQL() {
    QString sql = QStringLiteral("CREATE ");
    if (m_unique) sql += QStringLiteral("UNIQUE ");
    sql += m_sortOrder == soAscending ? QStringLiteral("ASC ") : QStringLiteral("DESC ");
    IKLR_Relation* relation = GetRelation();
    QStringList columns;
    QString table;
    if (IsExpressionIndex()) {
        table = relation ? relation->GetDelimitedName() : SchemaDelimited(m_relationName);
        return sql + QStringLiteral("INDEX ") + this->GetDelimitedName() + QStringLiteral(" ON ") + table + QStringLiteral(" COMPUTED BY (") +
               m_expression + QLatin1Char(')');
    }
    if (!relation) {
        table = SchemaDelimited(m_relationName);
        for (const QString& n : m_columnNames) columns << SchemaDelimited(n);
    } else {
        table = relation->GetDelimitedName();
        TKLR_InterfaceList* list = GetColumns();
        for (int i = 0; i < list->Count(); ++i) columns << list->Get(i)->GetDelimitedName();
    }
    return sql + QStringLiteral("INDEX ") + this->GetDelimitedName() + QStringLiteral(" ON ") + table + QStringLiteral(" (") +
           columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

template <class Base, class Fam>
TDDLList* TIndexT<Base, Fam>::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = Base::ExtractDDL(options);
    const QString term = options.Contains(meoScript) ? QStringLiteral(";") : QString();
    const bool modified = options.Contains(meoModified);
    // A changed index that keeps its shape (its description changed) is not dropped and made again
    if (modified && !this->IsMarkedForDeletion() && !this->IsNew() && Shape() == m_loadedShape) {
        Fam::AddIndexDescription(*this, list, options);
        return list;
    }
    if (modified) this->AddDDLItem(GetDropSQL() + term, QStringLiteral("Drop Index"));
    if (!modified || !this->IsMarkedForDeletion()) {
        this->AddDDLItem(GetCreateSQL() + term, QStringLiteral("Create Index"));
        if (!m_active) this->AddDDLItem(GetDeactivateSQL() + term, QStringLiteral("Alter Index"));
    }
    Fam::AddIndexDescription(*this, list, options);
    return list;
}

template <class Base, class Fam>
TMessageList* TIndexT<Base, Fam>::SaveMessages() {
    TMessageList* result = Base::SaveMessages();
    if (m_expression.isEmpty() && GetColumns()->Count() == 0) this->AddMessage(mlError, QStringLiteral("Index %1 has no fields assigned.").arg(this->GetName()));
    return result;
}

template <class Base, class Fam>
IKLR_BaseInterface* TIndexT<Base, Fam>::Copy() {
    IKLR_BaseInterface* result = Base::Copy();
    auto* copy = dynamic_cast<TIndexT*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    copy->m_active = m_active;
    copy->m_sortOrder = m_sortOrder;
    copy->m_unique = m_unique;
    copy->m_relation = m_relation;
    copy->m_relationName = m_relationName;
    copy->m_description = m_description;
    copy->m_expression = m_expression;
    copy->m_columnNames = m_columnNames;
    copy->Loaded();
    return result;
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Base::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TIndexT*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    m_active = c->m_active;
    m_sortOrder = c->m_sortOrder;
    m_unique = c->m_unique;
    m_description = c->m_description;
    m_expression = c->m_expression;
    m_columnNames.SetText(c->m_columnNames.Text());
    m_loadedShape = Shape();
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
