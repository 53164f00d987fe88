#include "uMySQLConstraint.h"

#include "uKLR_DDLList.h"

TMySQLConstraint::TMySQLConstraint() = default;

TMySQLConstraint::~TMySQLConstraint() = default;

void TMySQLConstraint::SetRelation(IKLR_Relation* value) {
    m_relation = value;
    if (value) m_relationName = value->GetName();
}

QString TMySQLConstraint::SchemaDelimited(const QString& name) {
    IKLR_Schema* schema = GetSchema();
    return schema ? schema->GetObjectDelimitedName(name, false) : MySQLDelimitedName(name);
}

QString TMySQLConstraint::TableText() { return m_relation ? m_relation->GetDelimitedName() : SchemaDelimited(m_relationName); }

QString TMySQLConstraint::GetCreateSQL() {
    TDDLList* ddl = ExtractDDL({});
    return ddl && ddl->Count() > 0 ? ddl->Get(0)->SQL : QString();
}

IKLR_BaseInterface* TMySQLConstraint::Copy() {
    IKLR_BaseInterface* copyIntf = TMySQLDBObject::Copy();
    auto* copy = dynamic_cast<TMySQLConstraint*>(copyIntf->GetImplementor());
    copy->Loading();
    copy->m_relation = m_relation;
    copy->m_relationName = m_relationName;
    copy->Loaded();
    return copyIntf;
}

TSearchResults* TMySQLConstraint::Search(const QString&, TFindOptions) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    return m_searchResults.get();
}

bool TMySQLConstraint::Matches(const QString& name, const QString& text, TFindOptions options) {
    const Qt::CaseSensitivity cs = options.Contains(foCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return options.Contains(foPartialMatch) ? name.contains(text, cs) : name.compare(text, cs) == 0;
}
