#include "uMySQLFKConstraint.h"

#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_MessageList.h"
#include "uKLR_MyInterfaces.h"
#include "uKLR_Statement.h"
#include "uMySQLFKLine.h"

namespace {
const char* const kForeignKeyUnit = "uMySQLFKConstraint";
const QString kForeignKeyLineBreak = QStringLiteral("\r\n");

QStringList FkTrimmedNames(const QStringList& names) {
    QStringList out;
    for (const QString& n : names) out << n.trimmed();
    return out;
}
}  // namespace

QString GetStringFromReferentialRule(TKLR_ReferentialRule rule) {
    switch (rule) {
    case rrRestricted: return QStringLiteral("NO ACTION");
    case rrCascade: return QStringLiteral("CASCADE");
    case rrSetNULL: return QStringLiteral("SET NULL");
    default: throw Exception(QStringLiteral("(GetStringFromReferentialRule): unknown rule."));
    }
}

TKLR_ReferentialRule GetReferentialRuleFromString(const QString& text) {
    if (text.compare(QLatin1String("NO ACTION"), Qt::CaseInsensitive) == 0) return rrRestricted;
    if (text.compare(QLatin1String("CASCADE"), Qt::CaseInsensitive) == 0) return rrCascade;
    if (text.compare(QLatin1String("SET NULL"), Qt::CaseInsensitive) == 0) return rrSetNULL;
    throw Exception(QStringLiteral("Unknown value for referentialrule (") + text + QLatin1Char(')'));
}

TMySQLForeignKeyConstraint::TMySQLForeignKeyConstraint() = default;

TMySQLForeignKeyConstraint::~TMySQLForeignKeyConstraint() = default;

void TMySQLForeignKeyConstraint::SetRule(TKLR_ReferentialRule& rule, TKLR_ReferentialRule value, const char* attribute) {
    const bool permitted = value == rrRestricted || value == rrCascade || value == rrSetNULL;
    if (!IsLoading() && !permitted) throw EAttributeCannotBeModified(QLatin1String(attribute), GetName());
    if (value == rrSetDefault) return;
    if (!IsLoading()) (&rule == &m_deleteRule ? m_deleteNamed : m_updateNamed) = true;
    if (rule == value) return;
    rule = value;
    Changed();
}

void TMySQLForeignKeyConstraint::SetUpdateRule(TKLR_ReferentialRule value) { SetRule(m_updateRule, value, "Update rule"); }
void TMySQLForeignKeyConstraint::SetDeleteRule(TKLR_ReferentialRule value) { SetRule(m_deleteRule, value, "Delete rule"); }

void TMySQLForeignKeyConstraint::SetRefRelationName(const QString& value) {
    if (m_refTableName == value) return;
    m_refTableName = value;
    Changed();
}

void TMySQLForeignKeyConstraint::SetRefConstraintName(const QString& value) {
    if (m_refConstraintName == value) return;
    m_refConstraintName = value;
    Changed();
}

QString TMySQLForeignKeyConstraint::GetRefRelationSchemaName() {
    if (!m_refDatabaseName.isEmpty()) return m_refDatabaseName;
    return GetSchema() ? GetSchema()->GetName() : QString();
}

void TMySQLForeignKeyConstraint::SetRefRelationSchemaName(const QString& value) {
    if (!value.isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("Ref Relation Schema Name"), GetName());
}

QString TMySQLForeignKeyConstraint::OtherDatabase() {
    if (m_refDatabaseName.isEmpty()) return QString();
    if (GetSchema() && GetSchema()->GetName() == m_refDatabaseName) return QString();
    return m_refDatabaseName;
}

QString TMySQLForeignKeyConstraint::ReferencedTableText() {
    const QString other = OtherDatabase();
    const QString table = SchemaDelimited(m_refTableName);
    return other.isEmpty() ? table : SchemaDelimited(other) + QLatin1Char('.') + table;
}

TKLR_InterfaceList* TMySQLForeignKeyConstraint::GetReferringColumns() {
    if (m_referringColumns) return m_referringColumns.get();
    KLR_ASSERT(GetRelation(), kForeignKeyUnit, QStringLiteral("Constraint %1 has no table assigned.").arg(GetName()));
    m_referringColumns = std::make_unique<TKLR_InterfaceList>(otColumn);
    auto* table = Supports<IKLR_Table>(GetRelation());
    TKLR_InterfaceList* columns = table ? table->GetColumns() : nullptr;
    for (const QString& name : m_referringNames) {
        IKLR_BaseInterface* column = columns ? columns->ByName(name, QString(), false) : nullptr;
        if (!column) throw Exception(QStringLiteral("Field name not found in TMySQLForeignKeyConstraint.GetColumns: ") + name);
        m_referringColumns->Add(column);
    }
    return m_referringColumns.get();
}

TKLR_InterfaceList* TMySQLForeignKeyConstraint::GetReferredColumns() {
    if (m_referredColumns) return m_referredColumns.get();
    m_referredColumns = std::make_unique<TKLR_InterfaceList>(otColumn);
    IKLR_Schema* schema = GetSchema();
    if (!schema || !OtherDatabase().isEmpty()) return m_referredColumns.get();
    TKLR_InterfaceList* tables = schema->GetTables();
    auto* parent = tables ? Supports<IKLR_Table>(tables->ByName(m_refTableName, QString(), false)) : nullptr;
    if (!parent) return m_referredColumns.get();
    TKLR_InterfaceList* columns = parent->GetColumns();
    for (const QString& name : m_referredNames)
        if (IKLR_BaseInterface* column = columns ? columns->ByName(name, QString(), false) : nullptr) m_referredColumns->Add(column);
    return m_referredColumns.get();
}

void TMySQLForeignKeyConstraint::AddColumn(IKLR_Column* column) {
    if (!column) return;
    if (!m_referringNames.Lines().contains(column->GetName())) {
        m_referringNames.Add(column->GetName());
        Changed();
    }
    TKLR_InterfaceList* columns = GetReferringColumns();
    if (!columns->BySearchName(KLR_ItemSearchName(column), false)) columns->Add(column);
}

void TMySQLForeignKeyConstraint::RemoveColumn(IKLR_Column* column) {
    if (!column) return;
    const QString name = column->GetName();
    if (m_referringNames.Lines().contains(name)) {
        m_referringNames.Lines().removeAll(name);
        Changed();
    }
    if (m_referringColumns)
        if (IKLR_BaseInterface* listed = m_referringColumns->ByName(name, QString(), false)) m_referringColumns->DeleteItem(listed);
}

void TMySQLForeignKeyConstraint::SetRelation(IKLR_Relation* value) {
    if (value != GetRelation()) m_referringColumns.reset();
    TMySQLConstraint::SetRelation(value);
}

QString TMySQLForeignKeyConstraint::GetDropSQL() {
    KLR_ASSERT(GetRelation(), kForeignKeyUnit, QStringLiteral("Constraint %1 has no table assigned.").arg(GetName()));
    return QStringLiteral("ALTER TABLE %1 DROP FOREIGN KEY %2").arg(GetRelation()->GetDelimitedName(), GetDelimitedName());
}

TDDLList* TMySQLForeignKeyConstraint::ExtractDDL(TMetadataExtractOptions options) {
    TMySQLConstraint::ExtractDDL(options);
    const QString terminator = options.Contains(meoScript) ? QStringLiteral(";") + kForeignKeyLineBreak : QString();
    IKLR_Relation* relation = GetRelation();
    auto* relationObject = relation ? Supports<IKLR_SchemaObject>(relation) : nullptr;
    const QString table = relationObject ? relationObject->GetQualifiedDelimitedName() : SchemaDelimited(GetRelationName());
    QStringList referring, referred;
    if (relation && !options.Contains(meoVolatile)) {
        TKLR_InterfaceList* columns = GetReferringColumns();
        for (int i = 0; i < columns->Count(); ++i) referring << columns->Get(i)->GetDelimitedName();
    } else {
        for (const QString& name : m_referringNames) referring << SchemaDelimited(name);
    }
    for (const QString& name : m_referredNames) referred << SchemaDelimited(name);
    QString sql = QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3)") + kForeignKeyLineBreak + QStringLiteral("  REFERENCES %4 (%5)");
    sql = sql.arg(table, GetDelimitedName(), referring.join(QStringLiteral(", ")), ReferencedTableText(), referred.join(QStringLiteral(", ")));
    const auto known = [](TKLR_ReferentialRule r) { return r == rrRestricted || r == rrCascade || r == rrSetNULL; };
    const auto written = [&](TKLR_ReferentialRule r, bool named) { return known(r) && (r != rrRestricted || named); };
    if (written(m_deleteRule, m_deleteNamed))
        sql += kForeignKeyLineBreak + QStringLiteral("  ON DELETE ") + GetStringFromReferentialRule(m_deleteRule) + QLatin1Char(' ');
    if (written(m_updateRule, m_updateNamed))
        sql += kForeignKeyLineBreak + QStringLiteral("  ON UPDATE ") + GetStringFromReferentialRule(m_updateRule);
    if (IsMarkedForDeletion()) {
        AddDDLItem(GetDropSQL() + terminator, QStringLiteral("Drop Constraint"));
    } else {
        // Should the new key fail, the one copied is created again
        if (options.Contains(meoModified)) AddDDLItem(GetDropSQL() + terminator, QStringLiteral("Drop Constraint"), m_originalCreateSQL);
        AddDDLItem(sql + terminator, QStringLiteral("Create Constraint"));
    }
    return GetDDL();
}

TMessageList* TMySQLForeignKeyConstraint::SaveMessages() {
    TMySQLConstraint::SaveMessages();
    if (m_referredNames.IsEmpty()) AddMessage(mlError, QStringLiteral("No columns to refer to."));
    if (m_referringNames.IsEmpty()) AddMessage(mlError, QStringLiteral("No columns referring to a parent table."));
    auto* table = GetRelation() ? Supports<IKLR_MyTable>(GetRelation()) : nullptr;
    if (!table || table->GetMyTableType() != ttInnoDB)
        AddMessage(mlError, QStringLiteral("Foreign Key Constraints only possible for InnoDB type tables."));
    return Messages();
}

IKLR_BaseInterface* TMySQLForeignKeyConstraint::Copy() {
    IKLR_BaseInterface* copyIntf = TMySQLConstraint::Copy();
    auto* copy = dynamic_cast<TMySQLForeignKeyConstraint*>(copyIntf->GetImplementor());
    copy->Loading();
    copy->m_updateRule = m_updateRule;
    copy->m_deleteRule = m_deleteRule;
    copy->m_deleteNamed = m_deleteNamed;
    copy->m_updateNamed = m_updateNamed;
    copy->m_refTableName = m_refTableName;
    copy->m_refDatabaseName = m_refDatabaseName;
    copy->m_refConstraintName = m_refConstraintName;
    copy->SetRelation(GetRelation());
    copy->m_referringNames.Assign(m_referringNames);
    copy->m_referredNames.Assign(m_referredNames);
    if (!IsNew()) copy->m_originalCreateSQL = GetCreateSQL();
    copy->Loaded();
    return copyIntf;
}

void TMySQLForeignKeyConstraint::ModifyFromChangedCopy(IKLR_BaseInterface* copyIntf) {
    TMySQLConstraint::ModifyFromChangedCopy(copyIntf);
    auto* copy = dynamic_cast<TMySQLForeignKeyConstraint*>(copyIntf ? copyIntf->GetImplementor() : nullptr);
    if (!copy || copy == this) return;
    m_deleteRule = copy->m_deleteRule;
    m_updateRule = copy->m_updateRule;
    m_deleteNamed = copy->m_deleteNamed;
    m_updateNamed = copy->m_updateNamed;
    m_refConstraintName = copy->m_refConstraintName;
    m_refTableName = copy->m_refTableName;
    m_refDatabaseName = copy->m_refDatabaseName;
    m_referringNames.Assign(copy->m_referringNames);
    m_referredNames.Assign(copy->m_referredNames);
    m_referringColumns.reset();
    m_referredColumns.reset();
}

void TMySQLForeignKeyConstraint::New() {
    TMySQLConstraint::New();
    m_updateRule = rrRestricted;
    m_deleteRule = rrRestricted;
    m_referringNames.Clear();
    m_referredNames.Clear();
    m_referringColumns.reset();
}

TSearchResults* TMySQLForeignKeyConstraint::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = TMySQLConstraint::Search(text, options);
    if (options.Contains(foNoName)) return results;
    if (Matches(GetName(), text, options)) results->AddResult(this, srName, nullptr, -1, GetName());
    for (const KStringList* names : {&m_referringNames, &m_referredNames})
        for (const QString& name : *names)
            if (Matches(name, text, options)) results->AddResult(this, srField, nullptr, -1, name);
    return results;
}

void TMySQLForeignKeyConstraint::Loaded() {
    if (IsNew() && GetRelation() && GetRelation()->IsCopy()) {
        m_referringColumns.reset();
        m_referredColumns.reset();
    }
    if (IsNew() || IsChanged()) {
        try {
            ReconcileName();
        } catch (...) {
            // The key keeps its name: the definition could not be read or taken apart
        }
    }
    TMySQLConstraint::Loaded();
}

void TMySQLForeignKeyConstraint::ReconcileName() {
    IKLR_Relation* relation = GetRelation();
    IKLR_Schema* schema = GetSchema();
    if (!relation || !schema || !schema->GetConnection()) return;
    TKLR_Cursor* q = Getq();
    q->GetSQL().Clear();
    q->GetSQL().Add(QStringLiteral("SHOW CREATE TABLE ") + relation->GetDelimitedName());
    q->Open();
    QString create;
    try {
        if (!q->GetEof()) create = q->GetFieldAsStringByName(QStringLiteral("Create Table"));
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    const QStringList referring = FkTrimmedNames(m_referringNames.Lines());
    const QStringList referred = FkTrimmedNames(m_referredNames.Lines());
    const QString other = OtherDatabase();
    TKLR_InterfaceList* keys = schema->GetForeignKeyConstraints();
    for (const TMySQLForeignKeyLine& line : MySQLForeignKeyLines(create)) {
        const QString lineOther = line.ReferencedSchema == schema->GetName() ? QString() : line.ReferencedSchema;
        if (FkTrimmedNames(line.ReferredColumns) != referred || FkTrimmedNames(line.ReferringColumns) != referring ||
            line.ReferencedTable != m_refTableName || lineOther != other || line.DeleteRule != m_deleteRule ||
            line.UpdateRule != m_updateRule)
            continue;
        if (line.Name == GetName()) return;
        if (keys && keys->ByName(line.Name, QString(), false)) continue;
        if (!IsNew() && keys) {
            if (IKLR_BaseInterface* listed = keys->ByName(GetName(), QString(), false)) {
                listed->Loading();
                listed->SetName(line.Name);
                listed->Loaded();
            }
        }
        AssignName(line.Name);
        return;
    }
}
