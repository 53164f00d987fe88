#include "uIBSReferentialConstraint.h"

#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"

TKLR_ReferentialRule GetReferentialRuleFromString(const QString& text) {
    const QString u = text.toUpper();
    if (u == QLatin1String("RESTRICT") || u == QLatin1String("NO ACTION")) return rrRestricted;
    if (u == QLatin1String("CASCADE")) return rrCascade;
    if (u == QLatin1String("SET NULL")) return rrSetNULL;
    if (u == QLatin1String("SET DEFAULT")) return rrSetDefault;
    throw Exception(QStringLiteral("(GetReferentialRuleFromString): unknown rule: ") + text);
}

QString GetStringFromReferentialRule(TKLR_ReferentialRule rule) {
    switch (rule) {
    case rrRestricted: return QStringLiteral("NO ACTION");
    case rrCascade: return QStringLiteral("CASCADE");
    case rrSetNULL: return QStringLiteral("SET NULL");
    case rrSetDefault: return QStringLiteral("SET DEFAULT");
    default: throw Exception(QStringLiteral("(GetStringFromReferentialRule): unknown rule."));
    }
}

TIBSReferentialConstraint::~TIBSReferentialConstraint() {
    DiscardColumns();
    m_noColumns.Clear();
}

void TIBSReferentialConstraint::Loaded() {
    const bool wasNew = IsNew();
    TIBSConstraint::Loaded();
    if (wasNew && GetRelation() && GetRelation()->IsCopy()) DiscardColumns();
}

void TIBSReferentialConstraint::New() {
    TIBSConstraint::New();
    m_referringColumnNames.Clear();
    m_referredColumnNames.Clear();
    DiscardColumns();
}

TKLR_InterfaceList* TIBSReferentialConstraint::GetReferringColumns() {
    if (!GetRelation()) throw Exception(QStringLiteral("Constraint %1 has no table assigned.").arg(GetName()));
    if (m_referringColumns) return m_referringColumns;
    m_referringColumns = new TKLR_InterfaceList(otColumn);
    TKLR_InterfaceList* tableColumns = GetRelation()->GetColumns();
    for (const QString& name : m_referringColumnNames)
        // A name the table does not have is left out
        if (IKLR_BaseInterface* c = tableColumns ? tableColumns->ByName(name, QString(), false) : nullptr) m_referringColumns->Add(c);
    return m_referringColumns;
}

IKLR_UniqueConstraint* TIBSReferentialConstraint::ReferencedConstraint() {
    IKLR_Schema* schema = GetSchema();
    TKLR_InterfaceList* all = schema ? schema->GetConstraints() : nullptr;
    if (!all) return nullptr;
    for (int i = 0; i < all->Count(); ++i)
        if (all->Get(i)->GetName() == m_refConstraintName) return Supports<IKLR_UniqueConstraint>(all->Get(i));
    return nullptr;
}

TKLR_InterfaceList* TIBSReferentialConstraint::GetReferredColumns() {
    IKLR_UniqueConstraint* referenced = ReferencedConstraint();
    return referenced ? referenced->GetColumns() : &m_noColumns;
}

QString TIBSReferentialConstraint::GetRefRelationSchemaName() {
    IKLR_Schema* schema = GetSchema();
    return schema ? schema->GetName() : QString();
}

void TIBSReferentialConstraint::SetRefRelationSchemaName(const QString& value) {
    if (!value.isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("Ref Relation Schema Name"), GetName());
}

void TIBSReferentialConstraint::SetRefRelationName(const QString& value) {
    if (value == m_refRelationName) return;
    m_refRelationName = value;
    Changed();
}

void TIBSReferentialConstraint::SetRefConstraintName(const QString& value) {
    if (value == m_refConstraintName) return;
    m_refConstraintName = value;
    Changed();
}

void TIBSReferentialConstraint::SetUpdateRule(TKLR_ReferentialRule value) {
    if (value == m_updateRule) return;
    m_updateRule = value;
    Changed();
}

void TIBSReferentialConstraint::SetDeleteRule(TKLR_ReferentialRule value) {
    if (value == m_deleteRule) return;
    m_deleteRule = value;
    Changed();
}

void TIBSReferentialConstraint::AddColumn(IKLR_Column* column) {
    if (!column) return;
    GetReferringColumns()->Add(column);
    m_referringColumnNames.Add(column->GetName());
    Changed();
}

void TIBSReferentialConstraint::RemoveColumn(IKLR_Column* column) {
    if (!column) return;
    const int i = m_referringColumnNames.IndexOf(column->GetName());
    if (i >= 0) m_referringColumnNames.Delete(i);
    GetReferringColumns()->DeleteItemBySimpleName(column->GetName());
    Changed();
}

TMessageList* TIBSReferentialConstraint::SaveMessages() {
    TMessageList* result = TIBSConstraint::SaveMessages();
    if (m_refConstraintName.isEmpty())
        AddMessage(mlError, QStringLiteral("Constraint %1 has no referred columns assigned.").arg(GetName()));
    if (GetReferringColumns()->Count() == 0)
        AddMessage(mlError, QStringLiteral("Constraint %1 has no referring columns assigned.").arg(GetName()));
    return result;
}

TDDLList* TIBSReferentialConstraint::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSConstraint::ExtractDDL(options);
    const QString term = Terminator(options);
    const QString clause = HasServerName() && options.Contains(meoScript) ? QString() : QStringLiteral("CONSTRAINT ") + GetDelimitedName();
    QStringList lines;
    lines << QStringLiteral("ALTER TABLE ") + TableReference() + QStringLiteral(" ADD ") + clause + QLatin1Char(' ');
    lines << QStringLiteral("  FOREIGN KEY (") + DelimitedNames(m_referringColumnNames) + QStringLiteral(") REFERENCES ") +
                 SchemaDelimited(m_refRelationName);
    IKLR_UniqueConstraint* referenced = options.Contains(meoVolatile) ? nullptr : ReferencedConstraint();
    const QString referred = referenced ? DelimitedColumns(referenced->GetColumns()) : DelimitedNames(m_referredColumnNames);
    lines << QStringLiteral("  (") + referred + QStringLiteral(") ");
    IKLR_Schema* schema = GetSchema();
    IKLR_SchemaOptions* schemaOptions = schema ? schema->GetSchemaOptions() : nullptr;
    if (schemaOptions && schemaOptions->SupportsFeature(7)) {
        lines << QStringLiteral("  ON DELETE ") + GetStringFromReferentialRule(m_deleteRule);
        if (m_updateRule != rrUnknown) lines << QStringLiteral("  ON UPDATE ") + GetStringFromReferentialRule(m_updateRule);
    }
    lines << term;
    AddItems(options, Lines(lines), QStringLiteral("Drop Foreign Key Constraint"), QStringLiteral("Create Foreign Key Constraint"));
    return list;
}

TSearchResults* TIBSReferentialConstraint::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = TIBSConstraint::Search(text, options);
    if (options.Contains(foNoName)) return results;
    if (Matches(GetName(), text, options)) results->AddResult(this, srName, nullptr, -1, GetName());
    for (const QString& name : m_referringColumnNames)
        if (Matches(name, text, options)) results->AddResult(this, srField, nullptr, -1, name);
    for (const QString& name : m_referredColumnNames)
        if (Matches(name, text, options)) results->AddResult(this, srField, nullptr, -1, name);
    return results;
}

IKLR_BaseInterface* TIBSReferentialConstraint::Copy() {
    IKLR_BaseInterface* result = TIBSConstraint::Copy();
    if (auto* c = Supports<IKLR_ForeignKeyConstraint>(result)) {
        c->Loading();
        c->SetDeleteRule(m_deleteRule);
        c->SetUpdateRule(m_updateRule);
        c->SetRefConstraintName(m_refConstraintName);
        c->SetReferringColumnNames(m_referringColumnNames);
        c->SetReferredColumnNames(m_referredColumnNames);
        c->SetRefRelationName(m_refRelationName);
        c->Loaded();
    }
    return result;
}

void TIBSReferentialConstraint::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSConstraint::ModifyFromChangedCopy(copy);
    auto* c = Supports<IKLR_ForeignKeyConstraint>(copy);
    if (!c) return;
    Loading();
    DiscardColumns();
    m_deleteRule = c->GetDeleteRule();
    m_updateRule = c->GetUpdateRule();
    m_refConstraintName = c->GetRefConstraintName();
    m_referringColumnNames.SetText(c->GetReferringColumnNames()->Text());
    m_refRelationName = c->GetRefRelationName();
    Loaded();
}
