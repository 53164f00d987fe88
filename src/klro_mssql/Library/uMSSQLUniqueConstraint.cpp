#include "uMSSQLUniqueConstraint.h"

#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_MessageList.h"

template class klrmodel::TKeyT<TMSSQLConstraint, TMSSQLModule, IKLR_UniqueConstraint>;

namespace {
const QString kKeyCRLF = QStringLiteral("\r\n");
}  // namespace

void TMSSQLUniqueConstraint::Loaded() {
    if (IsNew() && GetRelation() && GetRelation()->IsCopy()) ForgetColumns();
    Model::Loaded();
}

void TMSSQLUniqueConstraint::New() {
    Model::New();
    ForgetColumns();
    m_s.Columns.Clear();
}

TKLR_InterfaceList* TMSSQLUniqueConstraint::GetColumns() {
    KLR_ASSERT(GetRelation(), "uMSSQLUniqueConstraint", QStringLiteral("Constraint %1 has no table assigned.").arg(GetName()));
    // a list left part-built by a missing name would be taken for the whole one
    try {
        return Model::GetColumns();
    } catch (...) {
        ForgetColumns();
        throw;
    }
}

void TMSSQLUniqueConstraint::SetColumnNames(const KStringList& names) {
    m_s.Columns.Assign(names);
    ForgetColumns();
}

IKLR_BaseInterface* TMSSQLUniqueConstraint::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* copy = dynamic_cast<TMSSQLUniqueConstraint*>(result ? result->GetImplementor() : nullptr)) {
        copy->m_clustered = m_clustered;
        copy->m_fillFactor = m_fillFactor;
    }
    return result;
}

void TMSSQLUniqueConstraint::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Model::ModifyFromChangedCopy(copy);
    if (auto* key = dynamic_cast<IKLR_MSUniqueConstraint*>(copy)) {
        m_fillFactor = key->GetFillFactor();
        m_clustered = key->GetIsClustered();
    }
}

TMessageList* TMSSQLUniqueConstraint::SaveMessages() {
    Model::SaveMessages();
    if (m_s.Columns.Count() == 0) AddMessage(mlError, QStringLiteral("No columns selected."));
    return Messages();
}

TSearchResults* TMSSQLUniqueConstraint::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = Model::Search(text, options);
    klrmodel::SearchNameAndColumns(*results, this, text, options, {&m_s.Columns});
    return results;
}

QString TMSSQLUniqueConstraint::CreateStatement(TMetadataExtractOptions options) {
    const QString columnText = kKeyCRLF + QStringLiteral("    (") +
                               ColumnText(GetRelation() && !options.Contains(meoVolatile) ? GetColumns() : nullptr, m_s.Columns) + QLatin1Char(')');
    const QString fillFactor = m_fillFactor > 0 ? kKeyCRLF + QStringLiteral("    WITH FILLFACTOR = %1 ").arg(m_fillFactor) : QString();
    return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3 %4%5%6")
        .arg(TableText(), GetDelimitedName(), GetConstraintTypeText(), GetClusteredText(), columnText, fillFactor);
}
