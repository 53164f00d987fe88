// Bodies of the family's unique and primary-key constraints (uIBFUniqueConstraint.h), included
// only by the module units that instantiate them.
#pragma once

#include "uIBFConstraintImpl.h"
#include "uIBFUniqueConstraint.h"
#include "uKLR_Exceptions.h"
#include "uKLR_ModelRecordImpl.h"

template <class C, class Fam>
TUniqueConstraintT<C, Fam>::~TUniqueConstraintT() { delete std::exchange(m_columns, nullptr); }

// The member is set to null before the list is deleted, so the next GetColumns sees no cache and
// resolves the names again. A list pointer obtained from GetColumns earlier is invalid after this
// call.
template <class C, class Fam>
void TUniqueConstraintT<C, Fam>::DiscardColumns() { delete std::exchange(m_columns, nullptr); }

// The new list becomes the cache while it is still empty. A GetColumns call made during the
// filling therefore returns this same list instead of starting over, which the primary key needs
// because it fills the list through AddColumn.
template <class C, class Fam>
TKLR_InterfaceList* TUniqueConstraintT<C, Fam>::NewColumnCache() {
    this->DiscardColumns();
    m_columns = new TKLR_InterfaceList(otColumn);
    return m_columns;
}

template <class C, class Fam>
void TUniqueConstraintT<C, Fam>::Loaded() {
    // Read before the model's Loaded, because the test below needs to know whether the constraint
    // was new when the call began.
    const bool wasNew = this->IsNew();
    Model::Loaded();
    // Saved from a table's editing copy: resolve again against the real table
    if (wasNew && this->GetRelation() && this->GetRelation()->IsCopy()) this->DiscardColumns();
}

template <class C, class Fam>
void TUniqueConstraintT<C, Fam>::New() {
    Model::New();
    this->m_s.Columns.Clear();
    this->DiscardColumns();
}

// Uses the relation without a null test, so a caller has to check GetRelation first, as both
// GetColumns bodies do.
template <class C, class Fam>
IKLR_BaseInterface* TUniqueConstraintT<C, Fam>::TableColumn(const QString& name) {
    TKLR_InterfaceList* columns = this->GetRelation()->GetColumns();
    return columns ? columns->ByName(name, QString(), false) : nullptr;
}

template <class C, class Fam>
TKLR_InterfaceList* TUniqueConstraintT<C, Fam>::GetColumns() {
    if (!this->GetRelation()) throw Exception(QStringLiteral("Constraint %1 has no table assigned.").arg(this->GetName()));
    // The cache is returned without comparing it to the names, so code that changes the names must
    // change or discard the cache as well.
    if (m_columns) return m_columns;
    TKLR_InterfaceList* list = this->NewColumnCache();
    for (const QString& name : this->m_s.Columns) {
        IKLR_BaseInterface* column = this->TableColumn(name);
        if (!column) throw Exception(QStringLiteral("Field name not found in %1.GetColumns: ").arg(QLatin1String(Fam::UniqueConstraintClassName)) + name);
        list->Add(column);
    }
    return list;
}

// The column list and the name list are tested separately because the names can be ahead of the
// cache. With names A, B and an empty cache, adding A puts it in the cache, IndexOf gives 0, and
// the names stay A, B. Changed runs even if the column was there already.
template <class C, class Fam>
void TUniqueConstraintT<C, Fam>::AddColumn(IKLR_Column* column) {
    if (!column) return;
    TKLR_InterfaceList* columns = this->GetColumns();
    if (!columns->ByName(column->GetName(), QString(), false)) {
        columns->Add(column);
        if (this->m_s.Columns.IndexOf(column->GetName()) < 0) this->m_s.Columns.Add(column->GetName());
    }
    this->Changed();
}

template <class C, class Fam>
void TUniqueConstraintT<C, Fam>::RemoveColumn(IKLR_Column* column) {
    if (!column) return;
    this->GetColumns()->DeleteItemBySimpleName(column->GetName());
    const int i = this->m_s.Columns.IndexOf(column->GetName());
    if (i >= 0) this->m_s.Columns.Delete(i);
    this->Changed();
}

template <class C, class Fam>
TMessageList* TUniqueConstraintT<C, Fam>::SaveMessages() {
    // For a unique constraint, a missing table or an unknown column raises in GetColumns and does
    // not become a message. A primary key skips unknown names, so one left with no resolved column
    // gets the error below.
    TMessageList* result = Model::SaveMessages();
    if (this->GetColumns()->Count() == 0) this->AddMessage(mlError, QStringLiteral("Constraint %1 has no fields assigned.").arg(this->GetName()));
    return result;
}

template <class C, class Fam>
TDDLList* TUniqueConstraintT<C, Fam>::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = Model::ExtractDDL(options);
    // The clause carries its own trailing blank, so both forms read correctly: "ADD CONSTRAINT
    // UQ_T UNIQUE" with a name and "ADD UNIQUE" without one.
    const QString clause = this->HasServerName() || this->GetName().isEmpty() ? QString() : QStringLiteral("CONSTRAINT ") + this->GetDelimitedName() + QLatin1Char(' ');
    // With meoVolatile or without a table, the stored names are written as they are. Otherwise
    // they are resolved first, and a name the table lacks raises.
    const QString columns = this->GetRelation() && !options.Contains(meoVolatile) ? this->DelimitedColumns(this->GetColumns()) : this->DelimitedNames(this->m_s.Columns);
    const QString sql = this->Lines({QStringLiteral("ALTER TABLE %1 ADD %2UNIQUE ").arg(this->TableReference(), clause),
                               QStringLiteral("  (") + columns + QLatin1Char(')') + this->Terminator(options)});
    this->AddItems(options, sql, QStringLiteral("Drop Unique Constraint"), QStringLiteral("Create Unique Constraint"));
    return list;
}

template <class C, class Fam>
TSearchResults* TUniqueConstraintT<C, Fam>::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = Model::Search(text, options);
    // foNoName ends the search here, so it leaves out the column names too.
    if (options.Contains(foNoName)) return results;
    if (this->Matches(this->GetName(), text, options)) results->AddResult(this, srName, nullptr, -1, this->GetName());
    for (const QString& name : this->m_s.Columns)
        if (this->Matches(name, text, options)) results->AddResult(this, srField, nullptr, -1, name);
    return results;
}

template <class C, class Fam>
IKLR_BaseInterface* TUniqueConstraintT<C, Fam>::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* same = dynamic_cast<TUniqueConstraintT*>(result ? result->GetImplementor() : nullptr)) same->m_s.IndexName.clear();
    return result;
}

template <class C, class Fam>
void TUniqueConstraintT<C, Fam>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    this->DiscardColumns();
    // Kept aside because the model's take-over replaces it, and Copy has cleared it in the copy.
    // It goes back before m_saved is set, so a key with index IX1 has IX1 in both its current and
    // its saved state.
    const QString index = this->m_s.IndexName;
    Model::ModifyFromChangedCopy(copy);
    this->m_s.IndexName = index;
    this->m_saved = this->m_s;
}

// ---------------------------------------------------------------------------------------------
// TPrimaryKeyConstraintT

template <class U>
TKLR_InterfaceList* TPrimaryKeyConstraintT<U>::GetColumns() {
    if (!this->GetRelation()) throw Exception(QStringLiteral("Constraint %1 has no table assigned.").arg(this->GetName()));
    if (TKLR_InterfaceList* cached = this->ColumnCache()) return cached;
    TKLR_InterfaceList* list = this->NewColumnCache();
    // AddColumn fills a new key's list later. Returning here also matters for Loaded, which may
    // discard the cache of a key that was new, while the list below must outlive that call.
    if (this->IsNew()) return list;
    this->Loading();
    // Iterates over a copy of the names, since AddColumn works on the original list inside the
    // loop.
    for (const QString& name : KStringList(*this->GetColumnNames())) {
        IKLR_BaseInterface* found = this->TableColumn(name);
        auto* column = Supports<IKLR_Column>(found);
        if (!column) continue;
        column->Loading();
        column->SetPrimaryKey(true);
        column->Loaded();
        // Calls GetColumns again, which now returns the list stored above; the names are already
        // present and are not added twice.
        this->AddColumn(column);
    }
    this->Loaded();
    return list;
}

// The inherited call builds UNIQUE statements, so its items are removed and a single PRIMARY KEY
// item is added. With a table, writing the DDL may resolve the columns and so mark them as key
// columns.
template <class U>
TDDLList* TPrimaryKeyConstraintT<U>::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = U::ExtractDDL(options);
    // A primary key is replaced with its table, never dropped on its own
    list->FreeItems();
    const QString clause = this->OmitsNameClause(options) ? QString() : QStringLiteral(" CONSTRAINT ") + this->GetDelimitedName();
    const QString columns = this->GetRelation() ? this->DelimitedColumns(this->GetColumns()) : this->DelimitedNames(*this->GetColumnNames());
    this->AddDDLItem(this->Lines({QStringLiteral("ALTER TABLE %1 ADD%2 PRIMARY KEY").arg(this->TableReference(), clause),
                      QStringLiteral("  (") + columns + QLatin1Char(')') + this->Terminator(options)}),
               QStringLiteral("Create Primary Key Constraint"));
    return list;
}
