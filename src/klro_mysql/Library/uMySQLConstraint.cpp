/*
 * Gives the constraint kinds their shared table name, create statement, result list and name
 * matching.
 */
#include "uMySQLConstraint.h"

#include "uKLR_DDLList.h"

template class klrmodel::TConstraintT<TMySQLDBObject, TMySQLModule>;

TMySQLConstraint::TMySQLConstraint() = default;

TMySQLConstraint::~TMySQLConstraint() = default;

QString TMySQLConstraint::TableText() { return GetRelation() ? GetRelation()->GetDelimitedName() : SchemaDelimited(GetRelationName()); }

QString TMySQLConstraint::GetCreateSQL() {
    // Empty options leave out meoScript, so a check's statement comes without a terminator.
    TDDLList* ddl = ExtractDDL({});
    return ddl && ddl->Count() > 0 ? ddl->Get(0)->SQL : QString();
}

TSearchResults* TMySQLConstraint::Search(const QString&, TFindOptions) {
    // The object owns one list and reuses it, so a new search empties the results handed out
    // before.
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    return m_searchResults.get();
}

bool TMySQLConstraint::Matches(const QString& name, const QString& text, TFindOptions options) {
    const Qt::CaseSensitivity cs = options.Contains(foCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return options.Contains(foPartialMatch) ? name.contains(text, cs) : name.compare(text, cs) == 0;
}
