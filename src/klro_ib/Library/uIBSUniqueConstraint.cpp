#include "uIBSUniqueConstraint.h"

#include "uKLR_Exceptions.h"

TIBSUniqueConstraint::~TIBSUniqueConstraint() { delete std::exchange(m_columns, nullptr); }

void TIBSUniqueConstraint::DiscardColumns() { delete std::exchange(m_columns, nullptr); }

TKLR_InterfaceList* TIBSUniqueConstraint::NewColumnCache() {
    DiscardColumns();
    m_columns = new TKLR_InterfaceList(otColumn);
    return m_columns;
}

void TIBSUniqueConstraint::Loaded() {
    const bool wasNew = IsNew();
    TIBSConstraint::Loaded();
    // Saved from a table's editing copy: resolve again against the real table
    if (wasNew && GetRelation() && GetRelation()->IsCopy()) DiscardColumns();
}

void TIBSUniqueConstraint::New() {
    TIBSConstraint::New();
    m_columnNames.Clear();
    DiscardColumns();
}

IKLR_BaseInterface* TIBSUniqueConstraint::TableColumn(const QString& name) {
    TKLR_InterfaceList* columns = GetRelation()->GetColumns();
    return columns ? columns->ByName(name, QString(), false) : nullptr;
}

TKLR_InterfaceList* TIBSUniqueConstraint::GetColumns() {
    if (!GetRelation()) throw Exception(QStringLiteral("Constraint %1 has no table assigned.").arg(GetName()));
    if (m_columns) return m_columns;
    TKLR_InterfaceList* list = NewColumnCache();
    for (const QString& name : m_columnNames) {
        IKLR_BaseInterface* column = TableColumn(name);
        if (!column) throw Exception(QStringLiteral("Field name not found in TIBSUniqueConstraint.GetColumns: ") + name);
        list->Add(column);
    }
    return list;
}

void TIBSUniqueConstraint::AddColumn(IKLR_Column* column) {
    if (!column) return;
    TKLR_InterfaceList* columns = GetColumns();
    if (!columns->ByName(column->GetName(), QString(), false)) {
        columns->Add(column);
        if (m_columnNames.IndexOf(column->GetName()) < 0) m_columnNames.Add(column->GetName());
    }
    Changed();
}

void TIBSUniqueConstraint::RemoveColumn(IKLR_Column* column) {
    if (!column) return;
    GetColumns()->DeleteItemBySimpleName(column->GetName());
    const int i = m_columnNames.IndexOf(column->GetName());
    if (i >= 0) m_columnNames.Delete(i);
    Changed();
}

TMessageList* TIBSUniqueConstraint::SaveMessages() {
    TMessageList* result = TIBSConstraint::SaveMessages();
    if (GetColumns()->Count() == 0) AddMessage(mlError, QStringLiteral("Constraint %1 has no fields assigned.").arg(GetName()));
    return result;
}

TDDLList* TIBSUniqueConstraint::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSConstraint::ExtractDDL(options);
    const QString clause = HasServerName() ? QString() : QStringLiteral("CONSTRAINT ") + GetDelimitedName() + QLatin1Char(' ');
    const QString columns = GetRelation() && !options.Contains(meoVolatile) ? DelimitedColumns(GetColumns()) : DelimitedNames(m_columnNames);
    const QString sql = Lines({QStringLiteral("ALTER TABLE %1 ADD %2UNIQUE ").arg(TableReference(), clause),
                               QStringLiteral("  (") + columns + QLatin1Char(')') + Terminator(options)});
    AddItems(options, sql, QStringLiteral("Drop Unique Constraint"), QStringLiteral("Create Unique Constraint"));
    return list;
}

TSearchResults* TIBSUniqueConstraint::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = TIBSConstraint::Search(text, options);
    if (options.Contains(foNoName)) return results;
    if (Matches(GetName(), text, options)) results->AddResult(this, srName, nullptr, -1, GetName());
    for (const QString& name : m_columnNames)
        if (Matches(name, text, options)) results->AddResult(this, srField, nullptr, -1, name);
    return results;
}

IKLR_BaseInterface* TIBSUniqueConstraint::Copy() {
    IKLR_BaseInterface* result = TIBSConstraint::Copy();
    if (auto* c = Supports<IKLR_UniqueConstraint>(result)) {
        c->Loading();
        c->SetColumnNames(m_columnNames);
        c->Loaded();
    }
    return result;
}

void TIBSUniqueConstraint::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSConstraint::ModifyFromChangedCopy(copy);
    DiscardColumns();
    if (auto* c = Supports<IKLR_UniqueConstraint>(copy)) m_columnNames.Assign(*c->GetColumnNames());
}

// ---------------------------------------------------------------------------------------------
// TIBSPrimaryKeyConstraint

TKLR_InterfaceList* TIBSPrimaryKeyConstraint::GetColumns() {
    if (!GetRelation()) throw Exception(QStringLiteral("Constraint %1 has no table assigned.").arg(GetName()));
    if (TKLR_InterfaceList* cached = ColumnCache()) return cached;
    TKLR_InterfaceList* list = NewColumnCache();
    if (IsNew()) return list;
    Loading();
    for (const QString& name : KStringList(*GetColumnNames())) {
        IKLR_BaseInterface* found = TableColumn(name);
        auto* column = Supports<IKLR_Column>(found);
        if (!column) continue;
        column->Loading();
        column->SetPrimaryKey(true);
        column->Loaded();
        AddColumn(column);
    }
    Loaded();
    return list;
}

TDDLList* TIBSPrimaryKeyConstraint::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSUniqueConstraint::ExtractDDL(options);
    // A primary key is replaced with its table, never dropped on its own
    list->FreeItems();
    const QString clause = HasServerName() && options.Contains(meoScript) ? QString() : QStringLiteral(" CONSTRAINT ") + GetDelimitedName();
    const QString columns = GetRelation() ? DelimitedColumns(GetColumns()) : DelimitedNames(*GetColumnNames());
    AddDDLItem(Lines({QStringLiteral("ALTER TABLE %1 ADD%2 PRIMARY KEY").arg(TableReference(), clause),
                      QStringLiteral("  (") + columns + QLatin1Char(')') + Terminator(options)}),
               QStringLiteral("Create Primary Key Constraint"));
    return list;
}
