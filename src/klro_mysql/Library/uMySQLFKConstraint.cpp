#include "uMySQLFKConstraint.h"

#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_MessageList.h"
#include "uKLR_MyInterfaces.h"
#include "uKLR_Statement.h"
#include "uMySQLFKLine.h"

template class klrmodel::TForeignKeyT<TMySQLConstraint, TMySQLModule>;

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

void TMySQLForeignKeyConstraint::SetRule(bool deleteRule, TKLR_ReferentialRule value, const char* attribute) {
    const bool permitted = value == rrRestricted || value == rrCascade || value == rrSetNULL;
    if (!IsLoading() && !permitted) throw EAttributeCannotBeModified(QLatin1String(attribute), GetName());
    if (value == rrSetDefault) return;
    if (!IsLoading()) (deleteRule ? m_deleteNamed : m_updateNamed) = true;
    if (deleteRule) Model::SetDeleteRule(value);
    else Model::SetUpdateRule(value);
}

QString TMySQLForeignKeyConstraint::GetRefRelationSchemaName() {
    if (!m_s.RefSchema.isEmpty()) return m_s.RefSchema;
    return GetSchema() ? GetSchema()->GetName() : QString();
}

void TMySQLForeignKeyConstraint::SetRefRelationSchemaName(const QString& value) {
    if (!value.isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("Ref Relation Schema Name"), GetName());
}

QString TMySQLForeignKeyConstraint::OtherDatabase() {
    if (m_s.RefSchema.isEmpty()) return QString();
    if (GetSchema() && GetSchema()->GetName() == m_s.RefSchema) return QString();
    return m_s.RefSchema;
}

QString TMySQLForeignKeyConstraint::ReferencedTableText() {
    const QString other = OtherDatabase();
    const QString table = SchemaDelimited(m_s.RefRelation);
    return other.isEmpty() ? table : SchemaDelimited(other) + QLatin1Char('.') + table;
}

TKLR_InterfaceList* TMySQLForeignKeyConstraint::GetReferringColumns() {
    KLR_ASSERT(GetRelation(), kForeignKeyUnit, QStringLiteral("Constraint %1 has no table assigned.").arg(GetName()));
    return Model::GetReferringColumns();
}

QString TMySQLForeignKeyConstraint::GetDropSQL() {
    KLR_ASSERT(GetRelation(), kForeignKeyUnit, QStringLiteral("Constraint %1 has no table assigned.").arg(GetName()));
    return QStringLiteral("ALTER TABLE %1 DROP FOREIGN KEY %2").arg(GetRelation()->GetDelimitedName(), GetDelimitedName());
}

TDDLList* TMySQLForeignKeyConstraint::ExtractDDL(TMetadataExtractOptions options) {
    Model::ExtractDDL(options);
    const QString terminator = options.Contains(meoScript) ? QStringLiteral(";") + kForeignKeyLineBreak : QString();
    IKLR_Relation* relation = GetRelation();
    auto* relationObject = relation ? Supports<IKLR_SchemaObject>(relation) : nullptr;
    const QString table = relationObject ? relationObject->GetQualifiedDelimitedName() : SchemaDelimited(GetRelationName());
    QStringList referring, referred;
    if (relation && !options.Contains(meoVolatile)) {
        TKLR_InterfaceList* columns = GetReferringColumns();
        for (int i = 0; i < columns->Count(); ++i) referring << columns->Get(i)->GetDelimitedName();
    } else {
        for (const QString& name : m_s.Referring) referring << SchemaDelimited(name);
    }
    for (const QString& name : m_s.Referred) referred << SchemaDelimited(name);
    QString sql = QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3)") + kForeignKeyLineBreak + QStringLiteral("  REFERENCES %4 (%5)");
    sql = sql.arg(table, GetDelimitedName(), referring.join(QStringLiteral(", ")), ReferencedTableText(), referred.join(QStringLiteral(", ")));
    const auto known = [](TKLR_ReferentialRule r) { return r == rrRestricted || r == rrCascade || r == rrSetNULL; };
    const auto written = [&](TKLR_ReferentialRule r, bool named) { return known(r) && (r != rrRestricted || named); };
    if (written(m_s.DeleteRule, m_deleteNamed))
        sql += kForeignKeyLineBreak + QStringLiteral("  ON DELETE ") + GetStringFromReferentialRule(m_s.DeleteRule) + QLatin1Char(' ');
    if (written(m_s.UpdateRule, m_updateNamed))
        sql += kForeignKeyLineBreak + QStringLiteral("  ON UPDATE ") + GetStringFromReferentialRule(m_s.UpdateRule);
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
    Model::SaveMessages();
    if (m_s.Referred.IsEmpty()) AddMessage(mlError, QStringLiteral("No columns to refer to."));
    if (m_s.Referring.IsEmpty()) AddMessage(mlError, QStringLiteral("No columns referring to a parent table."));
    auto* table = GetRelation() ? Supports<IKLR_MyTable>(GetRelation()) : nullptr;
    if (!table || table->GetMyTableType() != ttInnoDB)
        AddMessage(mlError, QStringLiteral("Foreign Key Constraints only possible for InnoDB type tables."));
    return Messages();
}

IKLR_BaseInterface* TMySQLForeignKeyConstraint::Copy() {
    IKLR_BaseInterface* copyIntf = Model::Copy();
    auto* copy = dynamic_cast<TMySQLForeignKeyConstraint*>(copyIntf->GetImplementor());
    copy->m_deleteNamed = m_deleteNamed;
    copy->m_updateNamed = m_updateNamed;
    if (!IsNew()) copy->m_originalCreateSQL = GetCreateSQL();
    return copyIntf;
}

void TMySQLForeignKeyConstraint::ModifyFromChangedCopy(IKLR_BaseInterface* copyIntf) {
    if (auto* copy = dynamic_cast<TMySQLForeignKeyConstraint*>(copyIntf ? copyIntf->GetImplementor() : nullptr)) {
        m_deleteNamed = copy->m_deleteNamed;
        m_updateNamed = copy->m_updateNamed;
    }
    Model::ModifyFromChangedCopy(copyIntf);
}

void TMySQLForeignKeyConstraint::New() {
    Model::New();
    m_s.UpdateRule = m_s.DeleteRule = rrRestricted;
    SetReferringColumnNames({});
    SetReferredColumnNames({});
}

TSearchResults* TMySQLForeignKeyConstraint::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = Model::Search(text, options);
    if (options.Contains(foNoName)) return results;
    if (Matches(GetName(), text, options)) results->AddResult(this, srName, nullptr, -1, GetName());
    for (const KStringList* names : {&m_s.Referring, &m_s.Referred})
        for (const QString& name : *names)
            if (Matches(name, text, options)) results->AddResult(this, srField, nullptr, -1, name);
    return results;
}

void TMySQLForeignKeyConstraint::Loaded() {
    if (IsNew() && GetRelation() && GetRelation()->IsCopy()) Forget();
    if (IsNew() || IsChanged()) {
        try {
            ReconcileName();
        } catch (...) {
            // The key keeps its name: the definition could not be read or taken apart
        }
    }
    Model::Loaded();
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
    const QStringList referring = FkTrimmedNames(m_s.Referring.Lines());
    const QStringList referred = FkTrimmedNames(m_s.Referred.Lines());
    const QString other = OtherDatabase();
    TKLR_InterfaceList* keys = schema->GetForeignKeyConstraints();
    for (const TMySQLForeignKeyLine& line : MySQLForeignKeyLines(create)) {
        const QString lineOther = line.ReferencedSchema == schema->GetName() ? QString() : line.ReferencedSchema;
        if (FkTrimmedNames(line.ReferredColumns) != referred || FkTrimmedNames(line.ReferringColumns) != referring ||
            line.ReferencedTable != m_s.RefRelation || lineOther != other || line.DeleteRule != m_s.DeleteRule ||
            line.UpdateRule != m_s.UpdateRule)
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
