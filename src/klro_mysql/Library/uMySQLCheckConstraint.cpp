/*
 * Builds the statements that add and drop a table check and searches its name and condition.
 * ExtractDDL chooses between drop, drop then add, and add alone from the object's state. Copy
 * stores the add statement of the unedited check, and ExtractDDL on that copy hands it over with
 * the drop.
 */
#include "uMySQLCheckConstraint.h"

#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"

namespace {
const QString kCheckLineBreak = QStringLiteral("\r\n");
}  // namespace

template class klrmodel::TCheckT<TMySQLConstraint, TMySQLModule>;

QString TMySQLCheckConstraint::AddSQL() {
    return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 CHECK (%3)").arg(TableText(), GetDelimitedName(), m_s);
}

QString TMySQLCheckConstraint::GetDropSQL() { return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(TableText(), GetDelimitedName()); }

TDDLList* TMySQLCheckConstraint::ExtractDDL(TMetadataExtractOptions options) {
    Model::ExtractDDL(options);
    const QString terminator = options.Contains(meoScript) ? QStringLiteral(";") + kCheckLineBreak : QString();
    if (IsMarkedForDeletion()) {
        AddDDLItem(GetDropSQL() + terminator, QStringLiteral("Drop Constraint"));
    } else if (options.Contains(meoModified)) {
        // The drop comes first, since both statements may carry the same name.
        AddDDLItem(GetDropSQL() + terminator, QStringLiteral("Drop Constraint"), m_originalCreateSQL);
        AddDDLItem(AddSQL() + terminator, QStringLiteral("Create Constraint"));
    } else if (!m_columnLevel || !options.Contains(meoScript)) {
        // A column's check stands in the column's definition, which a script makes
        AddDDLItem(AddSQL() + terminator, QStringLiteral("Create Constraint"));
    }
    return GetDDL();
}

IKLR_BaseInterface* TMySQLCheckConstraint::Copy() {
    IKLR_BaseInterface* copyIntf = Model::Copy();
    auto* copy = dynamic_cast<TMySQLCheckConstraint*>(copyIntf->GetImplementor());
    copy->m_columnLevel = m_columnLevel;
    // AddSQL runs on the source, so later edits to the copy leave this text alone. A new check
    // leaves it empty.
    if (!IsNew()) copy->m_originalCreateSQL = AddSQL();
    return copyIntf;
}

void TMySQLCheckConstraint::ModifyFromChangedCopy(IKLR_BaseInterface* copyIntf) {
    // A null copy or one of another class leaves the flag as it was.
    if (auto* copy = dynamic_cast<TMySQLCheckConstraint*>(copyIntf ? copyIntf->GetImplementor() : nullptr)) m_columnLevel = copy->m_columnLevel;
    Model::ModifyFromChangedCopy(copyIntf);
}

TSearchResults* TMySQLCheckConstraint::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = Model::Search(text, options);
    if (options.Contains(foNoName)) return results;
    if (Matches(GetName(), text, options)) results->AddResult(this, srName, nullptr, -1, GetName());
    // The condition is matched by substring even when the name must match whole: "qty" finds "qty
    // > 0".
    if (Matches(m_s, text, options + foPartialMatch)) results->AddResult(this, srSource, nullptr, -1, m_s);
    return results;
}
