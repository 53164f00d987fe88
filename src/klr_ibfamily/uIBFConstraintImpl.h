// Bodies of the family's constraint base (uIBFConstraint.h), included only by the module units
// that instantiate it.
#pragma once

#include "uIBFConstraint.h"

// The relation is only forgotten, not deleted, because the constraint does not own it. The search
// results are owned and go with the constraint.
template <class Base, class Fam>
TConstraintT<Base, Fam>::~TConstraintT() {
    m_relation = nullptr;
    m_searchResults.reset();
}

template <class Base, class Fam>
void TConstraintT<Base, Fam>::SetRelation(IKLR_Relation* value) {
    m_relation = value;
    // A null relation leaves the last known name in place, so TableReference can still name the
    // table after the link is gone.
    if (value) m_relationName = value->GetName();
}

// The table travels by pointer when there is one, and SetRelation then fills in the name as well.
// Without a relation the name has to be set separately, since SetRelation(nullptr) does not touch
// it.
template <class Base, class Fam>
IKLR_BaseInterface* TConstraintT<Base, Fam>::Copy() {
    IKLR_BaseInterface* result = Base::Copy();
    if (auto* c = Supports<IKLR_Constraint>(result)) {
        c->Loading();
        c->SetRelation(m_relation);
        if (!m_relation) c->SetRelationName(m_relationName);
        c->Loaded();
    }
    return result;
}

template <class Base, class Fam>
TMessageList* TConstraintT<Base, Fam>::SaveMessages() {
    TMessageList* result = Base::SaveMessages();
    const qsizetype length = this->GetName().size();
    // A family limit of 0 turns the check off. A name of exactly the limit passes: with a limit of
    // 31, 31 characters are accepted and 32 give the error.
    if (Fam::ConstraintNameLimit > 0 && length > Fam::ConstraintNameLimit)
        this->AddMessage(mlError, QStringLiteral("Name too long (%1 characters) - maximum is %2 characters.").arg(length).arg(Fam::ConstraintNameLimit));
    return result;
}

template <class Base, class Fam>
QString TConstraintT<Base, Fam>::GetCreateSQL() {
    TDDLList* list = this->ExtractDDL({});
    // The first item of an extraction without options is taken as the create statement; an empty
    // list gives an empty string.
    return list->Count() > 0 ? list->Get(0)->SQL : QString();
}

template <class Base, class Fam>
TDDLList* TConstraintT<Base, Fam>::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = Base::ExtractDDL(options);
    if (options.Contains(meoDrop)) this->AddDDLItem(this->GetDropSQL() + this->Terminator(options), QStringLiteral("Drop Constraint"));
    return list;
}

template <class Base, class Fam>
QString TConstraintT<Base, Fam>::GetDropSQL() {
    return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(this->TableReference(), this->GetDelimitedName());
}

// Both arguments are ignored and the list comes back empty. It is one object, reused by each call
// and owned by the constraint, so a caller must not delete it.
template <class Base, class Fam>
TSearchResults* TConstraintT<Base, Fam>::Search(const QString&, TFindOptions) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    return m_searchResults.get();
}

template <class Base, class Fam>
QString TConstraintT<Base, Fam>::Terminator(TMetadataExtractOptions options) {
    return options.Contains(meoScript) ? QStringLiteral(";") : QString();
}

template <class Base, class Fam>
QString TConstraintT<Base, Fam>::SchemaDelimited(const QString& name) {
    IKLR_Schema* schema = this->GetSchema();
    return schema ? schema->GetObjectDelimitedName(name, false) : name;
}

template <class Base, class Fam>
QString TConstraintT<Base, Fam>::TableReference() { return m_relation ? m_relation->GetDelimitedName() : SchemaDelimited(m_relationName); }

template <class Base, class Fam>
QString TConstraintT<Base, Fam>::DelimitedNames(const KStringList& names) {
    QStringList out;
    for (const QString& n : names) out << this->SchemaDelimited(n);
    return out.join(QStringLiteral(", "));
}

template <class Base, class Fam>
QString TConstraintT<Base, Fam>::DelimitedColumns(TKLR_InterfaceList* columns) {
    QStringList out;
    // A null column list is accepted and gives an empty string.
    for (int i = 0; columns && i < columns->Count(); ++i) out << columns->Get(i)->GetDelimitedName();
    return out.join(QStringLiteral(", "));
}

template <class Base, class Fam>
QString TConstraintT<Base, Fam>::Lines(const QStringList& lines) {
    QString s;
    // The last line gets its line break too: "a" and "b" become "a\r\nb\r\n".
    for (const QString& l : lines) s += l + QStringLiteral("\r\n");
    return s;
}

template <class Base, class Fam>
void TConstraintT<Base, Fam>::AddItems(TMetadataExtractOptions options, const QString& sql, const QString& dropTitle,
                              const QString& createTitle) {
    const QString term = this->Terminator(options);
    // Deletion wins over modification: a marked constraint yields just its drop statement, and sql
    // is not used.
    if (this->IsMarkedForDeletion()) {
        this->AddDDLItem(this->GetDropSQL() + term, QStringLiteral("Drop Constraint"));
        return;
    }
    // A modified constraint is dropped first and created afterwards, because the old one must be
    // gone before its name can be used again.
    if (options.Contains(meoModified)) this->AddDDLItem(this->GetDropSQL() + term, dropTitle);
    this->AddDDLItem(sql, createTitle);
}

template <class Base, class Fam>
QString TConstraintT<Base, Fam>::CaseFolded(const QString& text, TFindOptions options) {
    return options.Contains(foCaseSensitive) ? text : IBFAsciiUpper(text);
}

// Both sides are folded in the same way before they are compared. With foPartialMatch and no
// foCaseSensitive, "ord" matches "PK_ORDERS"; an empty text then matches any candidate, while
// without foPartialMatch it matches just an empty one.
template <class Base, class Fam>
bool TConstraintT<Base, Fam>::Matches(const QString& candidate, const QString& text, TFindOptions options) {
    const QString c = CaseFolded(candidate, options);
    const QString t = CaseFolded(text, options);
    return options.Contains(foPartialMatch) ? c.contains(t) : c == t;
}

