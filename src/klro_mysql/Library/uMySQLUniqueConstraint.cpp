#include "uMySQLUniqueConstraint.h"

#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"

namespace {
const char* const kUniqueUnit = "uMySQLUniqueConstraint";
}  // namespace

TMySQLUniqueConstraint::TMySQLUniqueConstraint() = default;

TMySQLUniqueConstraint::~TMySQLUniqueConstraint() = default;

QString TMySQLUniqueConstraint::GetDropSQL() { return QStringLiteral("ALTER TABLE ") + TableText() + QStringLiteral(" DROP INDEX ") + GetDelimitedName(); }

TDDLList* TMySQLUniqueConstraint::ExtractDDL(TMetadataExtractOptions options) {
    TMySQLConstraint::ExtractDDL(options);
    const QString terminator = options.Contains(meoScript) ? QStringLiteral(";\r\n") : QString();
    if (options.Contains(meoModified)) AddDDLItem(GetDropSQL() + terminator, QStringLiteral("Drop Constraint"));
    AddDDLItem(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 UNIQUE (%3)").arg(TableText(), GetDelimitedName(), DelimitedColumns().join(QStringLiteral(", "))) +
                   terminator,
               QStringLiteral("Create Constraint"));
    return GetDDL();
}

TKLR_InterfaceList* TMySQLUniqueConstraint::GetColumns() {
    if (m_columns) return m_columns.get();
    KLR_ASSERT(GetRelation(), kUniqueUnit, QStringLiteral("Constraint %1 has no table assigned.").arg(GetName()));
    m_columns = std::make_unique<TKLR_InterfaceList>(otColumn);
    auto* table = Supports<IKLR_Table>(GetRelation());
    TKLR_InterfaceList* tableColumns = table ? table->GetColumns() : nullptr;
    for (const QString& name : m_columnNames) {
        IKLR_BaseInterface* column = tableColumns ? tableColumns->ByName(name, QString(), false) : nullptr;
        if (!column) throw Exception(QStringLiteral("Field name not found in TMySQLUniqueConstraint.GetColumns: ") + name);
        m_columns->Add(column);
    }
    return m_columns.get();
}

void TMySQLUniqueConstraint::AddColumn(IKLR_Column* column) {
    if (!column) return;
    if (!m_columnNames.Lines().contains(column->GetName())) {
        m_columnNames.Add(column->GetName());
        Changed();
    }
    TKLR_InterfaceList* columns = GetColumns();
    if (!columns->BySearchName(KLR_ItemSearchName(column), false)) columns->Add(column);
}

void TMySQLUniqueConstraint::RemoveColumn(IKLR_Column* column) {
    if (!column) return;
    const QString name = column->GetName();
    if (m_columnNames.Lines().contains(name)) {
        m_columnNames.Lines().removeAll(name);
        Changed();
    }
    if (m_columns)
        if (IKLR_BaseInterface* listed = m_columns->ByName(name, QString(), false)) m_columns->DeleteItem(listed);
}

void TMySQLUniqueConstraint::SetColumnDescending(const QString& name, bool value) {
    if (GetColumnDescending(name) == value) return;
    if (value) m_descending << name;
    else m_descending.removeAll(name);
    Changed();
}

QStringList TMySQLUniqueConstraint::DelimitedColumns() {
    QStringList columns;
    const auto part = [&](const QString& delimited, const QString& name) {
        return GetColumnDescending(name) ? delimited + QStringLiteral(" DESC") : delimited;
    };
    if (m_columns) {
        for (int i = 0; i < m_columns->Count(); ++i) columns << part(m_columns->Get(i)->GetDelimitedName(), m_columns->Get(i)->GetName());
    } else {
        for (const QString& name : m_columnNames) columns << part(SchemaDelimited(name), name);
    }
    return columns;
}

IKLR_BaseInterface* TMySQLUniqueConstraint::Copy() {
    IKLR_BaseInterface* copyIntf = TMySQLConstraint::Copy();
    auto* copy = dynamic_cast<TMySQLUniqueConstraint*>(copyIntf->GetImplementor());
    copy->Loading();
    copy->m_columnNames.Assign(m_columnNames);
    copy->m_descending = m_descending;
    copy->SetRelation(GetRelation());
    copy->Loaded();
    return copyIntf;
}

TSearchResults* TMySQLUniqueConstraint::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = TMySQLConstraint::Search(text, options);
    if (options.Contains(foNoName)) return results;
    if (Matches(GetName(), text, options)) results->AddResult(this, srName, nullptr, -1, GetName());
    for (const QString& name : m_columnNames)
        if (Matches(name, text, options)) results->AddResult(this, srField, nullptr, -1, name);
    return results;
}
