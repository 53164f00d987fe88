// Bodies of the family's foreign key (uIBFReferentialConstraint.h), included only by the module
// units that instantiate it (with the model's foreign key it stands on: template class
// klrmodel::TForeignKeyT<Constraint, TIBFModelRecord<Fam>>).
#pragma once

#include "uIBFReferentialConstraint.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"
#include "uKLR_ModelRecordImpl.h"

template <class C, class Fam>
TReferentialConstraintT<C, Fam>::~TReferentialConstraintT() {
    this->DiscardColumns();
    m_noColumns.Clear();
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::Loaded() {
    // Read before the model's Loaded runs, so the test below sees the state the constraint had on
    // entry.
    const bool wasNew = this->IsNew();
    Model::Loaded();
    // For a new key on a copied table the resolved columns are dropped, and the next
    // GetReferringColumns looks the names up again in that table's list.
    if (wasNew && this->GetRelation() && this->GetRelation()->IsCopy()) this->DiscardColumns();
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::New() {
    Model::New();
    this->m_s.Referring.Clear();
    this->m_s.Referred.Clear();
    this->DiscardColumns();
}

// Resolves the referring names once and keeps the list until DiscardColumns. The list belongs to
// the constraint, so callers must not free it or hold it across a reload or take-over. With names
// A, X, B and no column X it holds A and B, so its positions need not match those of the names.
template <class C, class Fam>
TKLR_InterfaceList* TReferentialConstraintT<C, Fam>::GetReferringColumns() {
    if (!this->GetRelation()) throw Exception(QStringLiteral("Constraint %1 has no table assigned.").arg(this->GetName()));
    if (m_referringColumns) return m_referringColumns;
    m_referringColumns = new TKLR_InterfaceList(otColumn);
    TKLR_InterfaceList* tableColumns = this->GetRelation()->GetColumns();
    for (const QString& name : this->m_s.Referring)
        // A name the table does not have is left out
        if (IKLR_BaseInterface* c = tableColumns ? tableColumns->ByName(name, QString(), false) : nullptr) m_referringColumns->Add(c);
    return m_referringColumns;
}

// Walks the schema's constraints for an exact, case-sensitive name. The first match decides: if it
// is not a unique constraint the answer is null, as it is without a schema or constraint list.
template <class C, class Fam>
IKLR_UniqueConstraint* TReferentialConstraintT<C, Fam>::ReferencedConstraint() {
    IKLR_Schema* schema = this->GetSchema();
    TKLR_InterfaceList* all = schema ? schema->GetConstraints() : nullptr;
    if (!all) return nullptr;
    for (int i = 0; i < all->Count(); ++i)
        if (all->Get(i)->GetName() == this->m_s.RefConstraint) return Supports<IKLR_UniqueConstraint>(all->Get(i));
    return nullptr;
}

template <class C, class Fam>
TKLR_InterfaceList* TReferentialConstraintT<C, Fam>::GetReferredColumns() {
    IKLR_UniqueConstraint* referenced = this->ReferencedConstraint();
    // The caller borrows either the referenced constraint's own list or the shared empty one, and
    // must neither free nor change it.
    return referenced ? referenced->GetColumns() : &m_noColumns;
}

template <class C, class Fam>
QString TReferentialConstraintT<C, Fam>::GetRefRelationSchemaName() {
    IKLR_Schema* schema = this->GetSchema();
    return schema ? schema->GetName() : QString();
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::SetRefRelationSchemaName(const QString& value) {
    // The schema name is derived from the constraint's own schema, so there is nothing to store;
    // only an empty value is accepted.
    if (!value.isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("Ref Relation Schema Name"), this->GetName());
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::SetUpdateRule(TKLR_ReferentialRule value) {
    // Setting the same rule again leaves the default flag alone. A key read as RESTRICT and set to
    // rrRestricted still omits its clause; set to rrCascade and back, it is written ON UPDATE NO
    // ACTION.
    if (value == this->m_s.UpdateRule) return;
    Model::SetUpdateRule(value);
    m_updateRuleDefault = false;
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::SetDeleteRule(TKLR_ReferentialRule value) {
    if (value == this->m_s.DeleteRule) return;
    Model::SetDeleteRule(value);
    m_deleteRuleDefault = false;
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::SetRulesFromCatalogue(const QString& updateRule, const QString& deleteRule) {
    SetUpdateRule(IBFReferentialRuleFromString(updateRule));
    SetDeleteRule(IBFReferentialRuleFromString(deleteRule));
    // The flags come last because the setters clear them whenever a rule changes. RESTRICT and
    // CASCADE give a default update rule and a delete rule that is written out.
    m_updateRuleDefault = IBFReferentialRuleIsDefault(updateRule);
    m_deleteRuleDefault = IBFReferentialRuleIsDefault(deleteRule);
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::AddColumn(IKLR_Column* column) {
    if (!column) return;
    // The resolved list has to be fetched before the name is stored. Otherwise a list built at
    // this moment would already find the new column by name, and Add would enter it a second time.
    // Without a table this raises before the names are touched.
    GetReferringColumns()->Add(column);
    this->m_s.Referring.Add(column->GetName());
    this->Changed();
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::RemoveColumn(IKLR_Column* column) {
    if (!column) return;
    const int i = this->m_s.Referring.IndexOf(column->GetName());
    if (i >= 0) this->m_s.Referring.Delete(i);
    // A list resolved earlier still holds the column and loses it here; one built just now no
    // longer contains it, because its name is already gone.
    GetReferringColumns()->DeleteItemBySimpleName(column->GetName());
    this->Changed();
}

template <class C, class Fam>
TMessageList* TReferentialConstraintT<C, Fam>::SaveMessages() {
    TMessageList* result = Model::SaveMessages();
    if (this->m_s.RefConstraint.isEmpty())
        this->AddMessage(mlError, QStringLiteral("Constraint %1 has no referred columns assigned.").arg(this->GetName()));
    // Counts resolved columns, not names, so a key whose names are all unknown to the table is
    // reported as well. Without a table the call raises.
    if (GetReferringColumns()->Count() == 0)
        this->AddMessage(mlError, QStringLiteral("Constraint %1 has no referring columns assigned.").arg(this->GetName()));
    return result;
}

template <class C, class Fam>
TDDLList* TReferentialConstraintT<C, Fam>::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = Model::ExtractDDL(options);
    const klrmodel::TForeignKeyState& k = this->m_s;
    const QString term = this->Terminator(options);
    // Without the CONSTRAINT clause the server chooses the name of the key.
    const QString clause = this->OmitsNameClause(options) ? QString() : QStringLiteral("CONSTRAINT ") + this->GetDelimitedName();
    QStringList lines;
    lines << QStringLiteral("ALTER TABLE ") + this->TableReference() + QStringLiteral(" ADD ") + clause + QLatin1Char(' ');
    lines << QStringLiteral("  FOREIGN KEY (") + this->DelimitedNames(k.Referring) + QStringLiteral(") REFERENCES ") +
                 this->SchemaDelimited(k.RefRelation);
    // The referenced key's current columns are preferred. With meoVolatile, or when the schema
    // does not know the key, the names stored in the constraint are written instead.
    IKLR_UniqueConstraint* referenced = options.Contains(meoVolatile) ? nullptr : this->ReferencedConstraint();
    const QString referred = referenced ? this->DelimitedColumns(referenced->GetColumns()) : this->DelimitedNames(k.Referred);
    lines << QStringLiteral("  (") + referred + QStringLiteral(") ");
    if (Fam::ReferentialActions(this->GetSchema())) {
        // The catalogue's default is written by leaving its clause out
        if (!m_deleteRuleDefault) lines << QStringLiteral("  ON DELETE ") + IBFStringFromReferentialRule(k.DeleteRule);
        // An unknown update rule gives no clause; passing it on would make
        // IBFStringFromReferentialRule raise.
        if (k.UpdateRule != rrUnknown && !m_updateRuleDefault)
            lines << QStringLiteral("  ON UPDATE ") + IBFStringFromReferentialRule(k.UpdateRule);
    }
    lines << term;
    this->AddItems(options, this->Lines(lines), QStringLiteral("Drop Foreign Key Constraint"), QStringLiteral("Create Foreign Key Constraint"));
    return list;
}

template <class C, class Fam>
TSearchResults* TReferentialConstraintT<C, Fam>::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = Model::Search(text, options);
    // With foNoName only the model's results are returned; the constraint name and column names
    // are not searched.
    if (options.Contains(foNoName)) return results;
    if (this->Matches(this->GetName(), text, options)) results->AddResult(this, srName, nullptr, -1, this->GetName());
    for (const QString& name : this->m_s.Referring)
        if (this->Matches(name, text, options)) results->AddResult(this, srField, nullptr, -1, name);
    // These are the stored names, so searching needs no lookup of the referenced key. A column
    // name found on both sides gives two results.
    for (const QString& name : this->m_s.Referred)
        if (this->Matches(name, text, options)) results->AddResult(this, srField, nullptr, -1, name);
    return results;
}

// The model's copy (the whole state) without the index, which the server names for the key it
// makes; then which rules are the catalogue's default
template <class C, class Fam>
IKLR_BaseInterface* TReferentialConstraintT<C, Fam>::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    // The flags are not part of the model's state, so the concrete object behind the interface is
    // needed to carry them over. A null copy is returned as it is.
    if (auto* same = dynamic_cast<TReferentialConstraintT*>(result ? result->GetImplementor() : nullptr)) {
        same->m_s.IndexName.clear();
        same->m_updateRuleDefault = m_updateRuleDefault;
        same->m_deleteRuleDefault = m_deleteRuleDefault;
    }
    return result;
}

// The model's take-over but for the index and the referred names, which the key keeps (the
// referred columns are the referenced key's); then which rules are the catalogue's default
template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    // The resolved columns belong to the old names; the next GetReferringColumns resolves those
    // taken from the copy.
    this->DiscardColumns();
    // Both values are set aside before the take-over replaces the whole state, because a copy made
    // by Copy has no index name.
    const QString index = this->m_s.IndexName;
    const KStringList referred = this->m_s.Referred;
    Model::ModifyFromChangedCopy(copy);
    this->m_s.IndexName = index;
    this->m_s.Referred = referred;
    // The saved state is aligned after the two values are restored, so that they do not show up as
    // differences between the saved and the current state.
    this->m_saved = this->m_s;
    auto* same = dynamic_cast<TReferentialConstraintT*>(copy ? copy->GetImplementor() : nullptr);
    // A null copy or one of another class clears both flags, and the rules are then written by
    // their words.
    m_updateRuleDefault = same && same->m_updateRuleDefault;
    m_deleteRuleDefault = same && same->m_deleteRuleDefault;
}
