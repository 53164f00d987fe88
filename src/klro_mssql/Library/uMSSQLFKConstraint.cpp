#include "uMSSQLFKConstraint.h"

#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_MessageList.h"
#include "uKLR_ModelRecordImpl.h"

template class klrmodel::TForeignKeyT<TMSSQLConstraint, TMSSQLModule>;

namespace {
const char* const kForeignKeyUnit = "uMSSQLFKConstraint";
const QString kForeignKeyCRLF = QStringLiteral("\r\n");

IKLR_UniqueConstraint* KeyOfName(IKLR_Schema* schema, const QString& name) {
    TKLR_InterfaceList* constraints = schema ? schema->GetConstraints() : nullptr;
    IKLR_BaseInterface* found = constraints ? constraints->ByName(name, QString(), false) : nullptr;
    return dynamic_cast<IKLR_UniqueConstraint*>(found);
}
}  // namespace

QString klrms::GetStringFromReferentialRule(TKLR_ReferentialRule rule) {
    if (rule == rrRestricted) return QStringLiteral("NO ACTION");
    const QString words = rule == rrUnknown ? QString() : TMSSQLModule::RuleWords(rule);
    if (words.isEmpty()) throw Exception(QStringLiteral("(GetStringFromReferentialRule): unknown rule."));
    return words;
}

TKLR_ReferentialRule klrms::GetReferentialRuleFromString(const QString& text) {
    const TKLR_ReferentialRule rule = klrmodel::RuleOfWords(text);
    if (rule == rrUnknown) throw Exception(QStringLiteral("Unknown value for referentialrule (") + text + QLatin1Char(')'));
    return rule;
}

void TMSSQLForeignKeyConstraint::Loaded() {
    if (IsNew() && GetRelation() && GetRelation()->IsCopy()) Forget();
    Model::Loaded();
}

void TMSSQLForeignKeyConstraint::New() {
    Model::New();
    m_s.UpdateRule = rrRestricted;
    m_s.DeleteRule = rrRestricted;
    m_s.Referring.Clear();
    m_s.Referred.Clear();
    Forget();
}

IKLR_BaseInterface* TMSSQLForeignKeyConstraint::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* copy = dynamic_cast<TMSSQLForeignKeyConstraint*>(result ? result->GetImplementor() : nullptr))
        copy->m_notForReplication = m_notForReplication;
    return result;
}

void TMSSQLForeignKeyConstraint::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Model::ModifyFromChangedCopy(copy);
    if (auto* props = dynamic_cast<IKLR_MSReplicationProps*>(copy)) m_notForReplication = props->GetNotForReplication();
}

void TMSSQLForeignKeyConstraint::SetReferringColumnNames(const KStringList& names) {
    m_s.Referring.Assign(names);
    Forget();
}

void TMSSQLForeignKeyConstraint::SetReferredColumnNames(const KStringList& names) {
    m_s.Referred.Assign(names);
    Forget();
}

TKLR_InterfaceList* TMSSQLForeignKeyConstraint::GetReferringColumns() {
    KLR_ASSERT(GetRelation(), kForeignKeyUnit, QStringLiteral("Constraint %1 has no table assigned.").arg(GetName()));
    // a list left part-built by a missing name would be taken for the whole one
    try {
        return Model::GetReferringColumns();
    } catch (...) {
        Forget();
        throw;
    }
}

IKLR_Schema* TMSSQLForeignKeyConstraint::ReferencedSchema() {
    // a key made here names no schema: its own one
    return TMSSQLModule::SchemaOfName(GetSchema(), m_s.RefSchema);
}

TKLR_InterfaceList* TMSSQLForeignKeyConstraint::GetReferredColumns() {
    IKLR_Schema* schema = ReferencedSchema();
    KLR_ASSERT(schema, kForeignKeyUnit, QStringLiteral("Constraint %1: no schema \"%2\".").arg(GetName(), m_s.RefSchema));
    if (IKLR_UniqueConstraint* key = KeyOfName(schema, m_s.RefConstraint)) return key->GetColumns();
    TKLR_InterfaceList* indices = schema->GetIndices();
    auto* index = dynamic_cast<IKLR_Index*>(indices ? indices->ByName(m_s.RefConstraint, QString(), false) : nullptr);
    KLR_ASSERT(index, kForeignKeyUnit, QStringLiteral("Constraint %1: no key or index \"%2\".").arg(GetName(), m_s.RefConstraint));
    TKLR_InterfaceList* columns = index->GetColumns();
    KLR_ASSERT(columns, kForeignKeyUnit, QStringLiteral("Constraint %1: no referred columns.").arg(GetName()));
    return columns;
}

QString TMSSQLForeignKeyConstraint::ReferencedTableText() {
    // the table of the referenced schema (a table of another schema is not in this one's list)
    IKLR_Schema* schema = ReferencedSchema();
    if (!schema) schema = GetSchema();
    TKLR_InterfaceList* tables = schema && !m_s.RefRelation.isEmpty() ? schema->GetTables() : nullptr;
    if (auto* table = dynamic_cast<IKLR_SchemaObject*>(tables ? tables->BySearchName(m_s.RefRelation, true) : nullptr))
        return table->GetQualifiedDelimitedName();
    // the name holds its owner or schema: each part delimited on its own
    const qsizetype point = m_s.RefRelation.indexOf(QLatin1Char('.'));
    if (point < 0) return TMSSQLModule::DelimitedPart(m_s.RefRelation);
    return TMSSQLModule::DelimitedPart(m_s.RefRelation.left(point)) + QLatin1Char('.') + TMSSQLModule::DelimitedPart(m_s.RefRelation.mid(point + 1));
}

QString TMSSQLForeignKeyConstraint::ReferredColumnText(TMetadataExtractOptions options) {
    IKLR_UniqueConstraint* key = options.Contains(meoVolatile) ? nullptr : KeyOfName(GetSchema(), m_s.RefConstraint);
    return ColumnText(key ? key->GetColumns() : nullptr, m_s.Referred);
}

QString TMSSQLForeignKeyConstraint::CreateStatement(TMetadataExtractOptions options) {
    const QString referring = ColumnText(GetRelation() && !options.Contains(meoVolatile) ? GetReferringColumns() : nullptr, m_s.Referring);
    QString sql = QStringLiteral("ALTER TABLE %1 %2ADD CONSTRAINT %3 FOREIGN KEY (%4)").arg(TableText(), CheckExistingRowsText(), GetDelimitedName(), referring) +
                  kForeignKeyCRLF + QStringLiteral("  REFERENCES %1 (%2)").arg(ReferencedTableText(), ReferredColumnText(options));
    if (Feature(klrms::msfCascadingActions)) {
        sql += kForeignKeyCRLF + QStringLiteral("  ON DELETE ") + klrms::GetStringFromReferentialRule(m_s.DeleteRule) + QLatin1Char(' ');
        if (m_s.UpdateRule != rrUnknown) sql += kForeignKeyCRLF + QStringLiteral("  ON UPDATE ") + klrms::GetStringFromReferentialRule(m_s.UpdateRule);
    }
    return sql + GetNotForReplicationText();
}

TMessageList* TMSSQLForeignKeyConstraint::SaveMessages() {
    Model::SaveMessages();
    if (m_s.RefRelation.isEmpty()) AddMessage(mlError, QStringLiteral("No referred table selected."));
    if (m_s.Referring.Count() == 0) AddMessage(mlError, QStringLiteral("No referring columns selected."));
    else if (m_s.Referring.Count() != m_s.Referred.Count())
        AddMessage(mlError, QStringLiteral("Number of referring columns and referred columns isn't equal."));
    IKLR_Schema* schema = GetSchema();
    TKLR_InterfaceList* tables = schema && !m_s.RefRelation.isEmpty() ? schema->GetTables() : nullptr;
    auto* table = dynamic_cast<IKLR_Table*>(tables ? tables->BySearchName(m_s.RefRelation, false) : nullptr);
    if (!table) return Messages();
    TKLR_InterfaceList* uniques = table->GetUniqueConstraints();
    if (uniques && uniques->ByName(m_s.RefConstraint, QString(), false)) return Messages();
    IKLR_PrimaryKeyConstraint* key = table->GetPrimaryKey();
    if (!key || key->GetName() == m_s.RefConstraint) return Messages();
    TKLR_InterfaceList* indices = table->GetIndices();
    if (indices && indices->ByName(m_s.RefConstraint, QString(), false))
        AddMessage(mlWarning, QStringLiteral("Referential constraint is \"pointing\" to a unique index, not a constraint."));
    return Messages();
}

TSearchResults* TMSSQLForeignKeyConstraint::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = Model::Search(text, options);
    klrmodel::SearchNameAndColumns(*results, this, text, options, {&m_s.Referring, &m_s.Referred});
    return results;
}
