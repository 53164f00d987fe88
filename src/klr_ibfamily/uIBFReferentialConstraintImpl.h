// Bodies of the family's foreign key (uIBFReferentialConstraint.h), included only by the module
// units that instantiate it.
#pragma once

#include "uIBFReferentialConstraint.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"

template <class C, class Fam>
TReferentialConstraintT<C, Fam>::~TReferentialConstraintT() {
    this->DiscardColumns();
    m_noColumns.Clear();
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::Loaded() {
    const bool wasNew = this->IsNew();
    C::Loaded();
    if (wasNew && this->GetRelation() && this->GetRelation()->IsCopy()) this->DiscardColumns();
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::New() {
    C::New();
    m_referringColumnNames.Clear();
    m_referredColumnNames.Clear();
    this->DiscardColumns();
}

template <class C, class Fam>
TKLR_InterfaceList* TReferentialConstraintT<C, Fam>::GetReferringColumns() {
    if (!this->GetRelation()) throw Exception(QStringLiteral("Constraint %1 has no table assigned.").arg(this->GetName()));
    if (m_referringColumns) return m_referringColumns;
    m_referringColumns = new TKLR_InterfaceList(otColumn);
    TKLR_InterfaceList* tableColumns = this->GetRelation()->GetColumns();
    for (const QString& name : m_referringColumnNames)
        // A name the table does not have is left out
        if (IKLR_BaseInterface* c = tableColumns ? tableColumns->ByName(name, QString(), false) : nullptr) m_referringColumns->Add(c);
    return m_referringColumns;
}

template <class C, class Fam>
IKLR_UniqueConstraint* TReferentialConstraintT<C, Fam>::ReferencedConstraint() {
    IKLR_Schema* schema = this->GetSchema();
    TKLR_InterfaceList* all = schema ? schema->GetConstraints() : nullptr;
    if (!all) return nullptr;
    for (int i = 0; i < all->Count(); ++i)
        if (all->Get(i)->GetName() == m_refConstraintName) return Supports<IKLR_UniqueConstraint>(all->Get(i));
    return nullptr;
}

template <class C, class Fam>
TKLR_InterfaceList* TReferentialConstraintT<C, Fam>::GetReferredColumns() {
    IKLR_UniqueConstraint* referenced = this->ReferencedConstraint();
    return referenced ? referenced->GetColumns() : &m_noColumns;
}

template <class C, class Fam>
QString TReferentialConstraintT<C, Fam>::GetRefRelationSchemaName() {
    IKLR_Schema* schema = this->GetSchema();
    return schema ? schema->GetName() : QString();
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::SetRefRelationSchemaName(const QString& value) {
    if (!value.isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("Ref Relation Schema Name"), this->GetName());
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::SetRefRelationName(const QString& value) {
    if (value == m_refRelationName) return;
    m_refRelationName = value;
    this->Changed();
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::SetRefConstraintName(const QString& value) {
    if (value == m_refConstraintName) return;
    m_refConstraintName = value;
    this->Changed();
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::SetUpdateRule(TKLR_ReferentialRule value) {
    if (value == m_updateRule) return;
    m_updateRule = value;
    m_updateRuleDefault = false;
    this->Changed();
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::SetDeleteRule(TKLR_ReferentialRule value) {
    if (value == m_deleteRule) return;
    m_deleteRule = value;
    m_deleteRuleDefault = false;
    this->Changed();
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::SetRulesFromCatalogue(const QString& updateRule, const QString& deleteRule) {
    SetUpdateRule(IBFReferentialRuleFromString(updateRule));
    SetDeleteRule(IBFReferentialRuleFromString(deleteRule));
    m_updateRuleDefault = IBFReferentialRuleIsDefault(updateRule);
    m_deleteRuleDefault = IBFReferentialRuleIsDefault(deleteRule);
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::AddColumn(IKLR_Column* column) {
    if (!column) return;
    GetReferringColumns()->Add(column);
    m_referringColumnNames.Add(column->GetName());
    this->Changed();
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::RemoveColumn(IKLR_Column* column) {
    if (!column) return;
    const int i = m_referringColumnNames.IndexOf(column->GetName());
    if (i >= 0) m_referringColumnNames.Delete(i);
    GetReferringColumns()->DeleteItemBySimpleName(column->GetName());
    this->Changed();
}

template <class C, class Fam>
TMessageList* TReferentialConstraintT<C, Fam>::SaveMessages() {
    TMessageList* result = C::SaveMessages();
    if (m_refConstraintName.isEmpty())
        this->AddMessage(mlError, QStringLiteral("Constraint %1 has no referred columns assigned.").arg(this->GetName()));
    if (GetReferringColumns()->Count() == 0)
        this->AddMessage(mlError, QStringLiteral("Constraint %1 has no referring columns assigned.").arg(this->GetName()));
    return result;
}

template <class C, class Fam>
TDDLList* TReferentialConstraintT<C, Fam>::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = C::ExtractDDL(options);
    const QString term = this->Terminator(options);
    const QString clause = this->OmitsNameClause(options) ? QString() : QStringLiteral("CONSTRAINT ") + this->GetDelimitedName();
    QStringList lines;
    lines << QStringLiteral("ALTER TABLE ") + this->TableReference() + QStringLiteral(" ADD ") + clause + QLatin1Char(' ');
    lines << QStringLiteral("  FOREIGN KEY (") + this->DelimitedNames(m_referringColumnNames) + QStringLiteral(") REFERENCES ") +
                 this->SchemaDelimited(m_refRelationName);
    IKLR_UniqueConstraint* referenced = options.Contains(meoVolatile) ? nullptr : this->ReferencedConstraint();
    const QString referred = referenced ? this->DelimitedColumns(referenced->GetColumns()) : this->DelimitedNames(m_referredColumnNames);
    lines << QStringLiteral("  (") + referred + QStringLiteral(") ");
    if (Fam::ReferentialActions(this->GetSchema())) {
        // The catalogue's default is written by leaving its clause out
        if (!m_deleteRuleDefault) lines << QStringLiteral("  ON DELETE ") + IBFStringFromReferentialRule(m_deleteRule);
        if (m_updateRule != rrUnknown && !m_updateRuleDefault)
            lines << QStringLiteral("  ON UPDATE ") + IBFStringFromReferentialRule(m_updateRule);
    }
    lines << term;
    this->AddItems(options, this->Lines(lines), QStringLiteral("Drop Foreign Key Constraint"), QStringLiteral("Create Foreign Key Constraint"));
    return list;
}

template <class C, class Fam>
TSearchResults* TReferentialConstraintT<C, Fam>::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = C::Search(text, options);
    if (options.Contains(foNoName)) return results;
    if (this->Matches(this->GetName(), text, options)) results->AddResult(this, srName, nullptr, -1, this->GetName());
    for (const QString& name : m_referringColumnNames)
        if (this->Matches(name, text, options)) results->AddResult(this, srField, nullptr, -1, name);
    for (const QString& name : m_referredColumnNames)
        if (this->Matches(name, text, options)) results->AddResult(this, srField, nullptr, -1, name);
    return results;
}

template <class C, class Fam>
IKLR_BaseInterface* TReferentialConstraintT<C, Fam>::Copy() {
    IKLR_BaseInterface* result = C::Copy();
    if (auto* c = Supports<IKLR_ForeignKeyConstraint>(result)) {
        c->Loading();
        c->SetDeleteRule(m_deleteRule);
        c->SetUpdateRule(m_updateRule);
        c->SetRefConstraintName(m_refConstraintName);
        c->SetReferringColumnNames(m_referringColumnNames);
        c->SetReferredColumnNames(m_referredColumnNames);
        c->SetRefRelationName(m_refRelationName);
        if (auto* same = dynamic_cast<TReferentialConstraintT*>(result->GetImplementor())) {
            same->m_updateRuleDefault = m_updateRuleDefault;
            same->m_deleteRuleDefault = m_deleteRuleDefault;
        }
        c->Loaded();
    }
    return result;
}

template <class C, class Fam>
void TReferentialConstraintT<C, Fam>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    C::ModifyFromChangedCopy(copy);
    auto* c = Supports<IKLR_ForeignKeyConstraint>(copy);
    if (!c) return;
    this->Loading();
    this->DiscardColumns();
    m_deleteRule = c->GetDeleteRule();
    m_updateRule = c->GetUpdateRule();
    auto* same = dynamic_cast<TReferentialConstraintT*>(copy->GetImplementor());
    m_updateRuleDefault = same && same->m_updateRuleDefault;
    m_deleteRuleDefault = same && same->m_deleteRuleDefault;
    m_refConstraintName = c->GetRefConstraintName();
    m_referringColumnNames.SetText(c->GetReferringColumnNames()->Text());
    m_refRelationName = c->GetRefRelationName();
    this->Loaded();
}
