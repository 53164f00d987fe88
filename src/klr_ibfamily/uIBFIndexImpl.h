// The bodies of TIndexT (uIBFIndex.h), included only by the module unit that instantiates it
// (with the model's index it stands on: template class klrmodel::TIndexT<Base,
// TIBFModelRecord<Fam>>).
#pragma once

#include <memory>

#include "uIBFIndex.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ModelIndexImpl.h"
#include "uKLR_ModelRecordImpl.h"

// Keeps an index in two forms, the stored names in m_s and the relation and column pointers
// resolved from them on demand, and turns the result into DDL. GetRelation and GetColumns do the
// resolving, and AddColumn and RemoveColumn change both forms together. An edit runs on an object
// made by Copy and comes back through ModifyFromChangedCopy; ExtractDDL then uses ShapeAsLoaded to
// choose between rebuilding the index and writing its description alone. Loaded asks IsNew before
// calling the model, so its decision rests on the state before that call, and drops columns that
// were resolved against a table's editing copy.
template <class Base, class Fam>
void TIndexT<Base, Fam>::Loaded() {
    const bool wasNew = this->IsNew();
    Model::Loaded();
    // Saved from a table's editing copy: resolve again against the real table
    if (wasNew && this->m_relation && this->m_relation->IsCopy()) this->DiscardColumns();
}

// Decides for ExtractDDL whether the index in the database can stay. The description is left out
// on purpose, as it is written without touching the index. The active flag does count: switching
// an active index off makes this false, and the index is then dropped, created and deactivated,
// three statements in all.
template <class Base, class Fam>
bool TIndexT<Base, Fam>::ShapeAsLoaded() {
    const klrmodel::TIndexState& now = this->State();
    const klrmodel::TIndexState& saved = this->Saved();
    return this->GetName() == this->SavedName() && now.ColumnNames == saved.ColumnNames && now.Expression == saved.Expression &&
           now.RelationName == saved.RelationName && now.Unique == saved.Unique && now.Active == saved.Active &&
           now.SortOrder == saved.SortOrder;
}

template <class Base, class Fam>
QString TIndexT<Base, Fam>::SchemaDelimited(const QString& name) {
    IKLR_Schema* schema = this->GetSchema();
    return schema ? schema->GetObjectDelimitedName(name, false) : name;
}

// A relation that is not found is not remembered: the pointer stays null and the next call looks
// again, so callers must handle nullptr.
template <class Base, class Fam>
IKLR_Relation* TIndexT<Base, Fam>::GetRelation() {
    if (!this->m_relation) {
        IKLR_Schema* schema = this->GetSchema();
        TKLR_InterfaceList* relations = schema ? schema->GetRelations() : nullptr;
        this->m_relation = relations ? Supports<IKLR_Relation>(relations->ByName(this->m_s.RelationName, QString(), false)) : nullptr;
    }
    return this->m_relation;
}

// Keeps index and table on the same side of an edit. A new index that is not a copy may take
// either a real table or an editing copy, while a copied index takes an editing copy only. The
// name is stored with the pointer because ShapeAsLoaded and the later lookup work from the name.
template <class Base, class Fam>
void TIndexT<Base, Fam>::SetRelation(IKLR_Relation* value) {
    KLR_ASSERT(value, Fam::IndexUnit, QStringLiteral("Assertion failure"));
    if (value->IsCopy()) KLR_ASSERT(this->IsCopy() || this->IsNew(), Fam::IndexUnit, QStringLiteral("Assertion failure"));
    else KLR_ASSERT(!this->IsCopy(), Fam::IndexUnit, QStringLiteral("Assertion failure"));
    this->m_relation = value;
    this->m_s.RelationName = value->GetName();
}

template <class Base, class Fam>
TKLR_InterfaceList* TIndexT<Base, Fam>::GetColumns() {
    if (this->m_columns) return this->m_columns.get();
    // An expression index has no columns
    if (this->IsExpressionIndex()) {
        this->m_columns = std::make_unique<TKLR_InterfaceList>(otColumn);
        return this->m_columns.get();
    }
    IKLR_Relation* relation = GetRelation();
    KLR_ASSERT(relation, Fam::IndexUnit, QStringLiteral("Assertion failure"));
    // The list is built aside and stored only after the last name is resolved, so an assertion
    // that raises halfway leaves no partly filled cache behind.
    auto list = std::make_unique<TKLR_InterfaceList>(otColumn);
    TKLR_InterfaceList* tableColumns = relation->GetColumns();
    for (const QString& name : this->m_s.ColumnNames) {
        IKLR_BaseInterface* column = tableColumns ? tableColumns->ByName(name, QString(), false) : nullptr;
        KLR_ASSERT(column, Fam::IndexUnit, QStringLiteral("Column \"%1\" not found.").arg(name));
        list->Add(column);
    }
    this->m_columns = std::move(list);
    return this->m_columns.get();
}

// The check runs before the model is touched, so a refused expression leaves the index as it was.
// An empty value skips the check, which lets an expression be cleared on a schema of either sort;
// a missing schema or missing options count as no support.
template <class Base, class Fam>
void TIndexT<Base, Fam>::SetExpression(const QString& value) {
    if (!value.isEmpty()) {
        IKLR_Schema* schema = this->GetSchema();
        IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
        if (!options || !options->SupportsGeneralFeature(feExpressionIndices))
            throw EAttributeCannotBeModified(QStringLiteral("Expression"), this->GetName());
    }
    Model::SetExpression(value);
}

// Where the family does not refuse the flag, true is accepted without effect and GetFullTextIndex
// still answers false.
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
    // The text is not part of this statement: whoever runs it must bind klr_idesc. The index name
    // is compared with a catalogue column here, so it is quoted as a string value and not
    // delimited as an identifier.
    return QStringLiteral("update rdb$indices set rdb$description = :klr_idesc where rdb$index_name = ") + IBSQuotedLiteral(this->GetName());
}

// The match is case sensitive and finds the text anywhere in the name, so RDB$PRIMARY7 and
// RDB$FOREIGN12 both answer false.
template <class Base, class Fam>
bool TIndexT<Base, Fam>::CanChangeActiveStatus() {
    return !this->GetName().contains(QLatin1String("RDB$PRIM")) && !this->GetName().contains(QLatin1String("RDB$FOR"));
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::AddColumn(IKLR_BaseInterface* column) {
    if (!column) return;
    // The cache has to be resolved before the new name is stored. Otherwise GetColumns would look
    // that name up in the table, and a column the table does not have yet would fail the
    // assertion.
    TKLR_InterfaceList* columns = GetColumns();
    if (columns->ByName(column->GetName(), QString(), false)) return;
    columns->Add(column);
    KStringList& names = this->m_s.ColumnNames;
    if (names.IndexOf(column->GetName()) < 0) names.Add(column->GetName());
    this->Changed();
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::RemoveColumn(IKLR_BaseInterface* column) {
    if (!column) return;
    // GetColumns comes first here too, so the list is resolved from the names as they stood before
    // the removal. Taking B out of A, B, C then deletes position 1 and leaves A, C in both forms.
    GetColumns()->DeleteItemBySimpleName(column->GetName());
    KStringList& names = this->m_s.ColumnNames;
    const int i = names.IndexOf(column->GetName());
    if (i >= 0) names.Delete(i);
    this->Changed();
}

// A unique descending index IX on columns A and B of table T gives CREATE UNIQUE DESC INDEX IX ON
// T (A, B), with each name delimited as the schema requires. The expression is inserted exactly as
// stored, inside the parentheses this method adds.
template <class Base, class Fam>
QString TIndexT<Base, Fam>::GetCreateSQL() {
    const klrmodel::TIndexState& s = this->m_s;
    QString sql = QStringLiteral("CREATE ");
    if (s.Unique) sql += QStringLiteral("UNIQUE ");
    sql += s.SortOrder == soAscending ? QStringLiteral("ASC ") : QStringLiteral("DESC ");
    IKLR_Relation* relation = GetRelation();
    QStringList columns;
    QString table;
    if (this->IsExpressionIndex()) {
        table = relation ? relation->GetDelimitedName() : SchemaDelimited(s.RelationName);
        return sql + QStringLiteral("INDEX ") + this->GetDelimitedName() + QStringLiteral(" ON ") + table + QStringLiteral(" COMPUTED BY (") +
               s.Expression + QLatin1Char(')');
    }
    // Without a relation GetColumns would fail its assertion, so the statement is built from the
    // stored names, and the order of the columns is theirs.
    if (!relation) {
        table = SchemaDelimited(s.RelationName);
        for (const QString& n : s.ColumnNames) columns << SchemaDelimited(n);
    } else {
        table = relation->GetDelimitedName();
        TKLR_InterfaceList* list = GetColumns();
        for (int i = 0; i < list->Count(); ++i) columns << list->Get(i)->GetDelimitedName();
    }
    return sql + QStringLiteral("INDEX ") + this->GetDelimitedName() + QStringLiteral(" ON ") + table + QStringLiteral(" (") +
           columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Without meoModified the result is the create statement, plus the deactivation for an inactive
// index. With it, an index marked for deletion gives only the drop before the description step,
// and one whose shape changed gives the drop and then the create. The early return is closed to
// new and deleted indices, whose statements are needed even if the shape compares equal.
template <class Base, class Fam>
TDDLList* TIndexT<Base, Fam>::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = Base::ExtractDDL(options);
    const QString term = options.Contains(meoScript) ? QStringLiteral(";") : QString();
    const bool modified = options.Contains(meoModified);
    // A changed index that keeps its shape (its description changed) is not dropped and made again
    if (modified && !this->IsMarkedForDeletion() && !this->IsNew() && ShapeAsLoaded()) {
        Fam::AddIndexDescription(*this, list, options);
        return list;
    }
    if (modified) this->AddDDLItem(GetDropSQL() + term, QStringLiteral("Drop Index"));
    if (!modified || !this->IsMarkedForDeletion()) {
        this->AddDDLItem(GetCreateSQL() + term, QStringLiteral("Create Index"));
        if (!this->m_s.Active) this->AddDDLItem(GetDeactivateSQL() + term, QStringLiteral("Alter Index"));
    }
    Fam::AddIndexDescription(*this, list, options);
    return list;
}

template <class Base, class Fam>
TMessageList* TIndexT<Base, Fam>::SaveMessages() {
    TMessageList* result = Base::SaveMessages();
    // The expression is tested first, so an expression index passes without its columns being
    // asked for.
    if (this->m_s.Expression.isEmpty() && GetColumns()->Count() == 0)
        this->AddMessage(mlError, QStringLiteral("Index %1 has no fields assigned.").arg(this->GetName()));
    return result;
}

// The model's copy (the whole state and the relation), then the description
template <class Base, class Fam>
IKLR_BaseInterface* TIndexT<Base, Fam>::Copy() {
    // The description is written straight to the field and not through SetDescription, which would
    // mark the fresh copy as changed.
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* copy = dynamic_cast<TIndexT*>(result ? result->GetImplementor() : nullptr)) copy->m_description = m_description;
    return result;
}

template <class Base, class Fam>
void TIndexT<Base, Fam>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    auto* c = dynamic_cast<TIndexT*>(copy ? copy->GetImplementor() : nullptr);
    // The copy's columns may not be in the table yet: the ones it found are taken, not resolved
    // by name here
    TKLR_InterfaceList* theirs = c ? c->m_columns.get() : nullptr;
    std::vector<IKLR_BaseInterface*> found;
    // The pointers are collected before the model's call, so the rebuilding below does not depend
    // on what that call does to either column list.
    for (int i = 0; theirs && i < theirs->Count(); ++i) found.push_back(theirs->Get(i));
    Model::ModifyFromChangedCopy(copy);
    if (!c) return;
    m_description = c->m_description;
    // A copy whose columns were never resolved has no list to hand over, and the cache stays as
    // the model's call left it. An empty list is different: it is taken over as an index without
    // columns.
    if (!theirs) return;
    this->m_columns = std::make_unique<TKLR_InterfaceList>(otColumn);
    for (IKLR_BaseInterface* column : found) this->m_columns->Add(column);
}
