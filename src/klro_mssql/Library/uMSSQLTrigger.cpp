#include "uMSSQLTrigger.h"

#include <QtCore/QScopedValueRollback>

#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_MessageList.h"
#include "uMSSQLTokenizer.h"

template class klrmodel::TTriggerT<TMSSQLDBObject, TMSSQLModule>;

using namespace klrms;

namespace {
const QString kTrigCRLF = QStringLiteral("\r\n");

QString TriggerTerminator(TMetadataExtractOptions options) {
    return options.Contains(meoScript) ? QStringLiteral("\r\nGO\r\n") : QString();
}
}  // namespace

TMSSQLTrigger::TMSSQLTrigger() {
    m_s.Timing = TKLR_TriggerFireTiming{tftAfter};
    m_s.Operations = TKLR_TriggerFireOperations{tfoInsert};
    m_s.FireType = tftStatement;
    m_saved = m_s;
}

TMSSQLTrigger::~TMSSQLTrigger() = default;

void TMSSQLTrigger::Loaded() {
    Model::Loaded();
    m_description.Loaded();
    m_loadedActive = m_s.Active;
}

QString TMSSQLTrigger::GetExtendedText() {
    QString text;
    if (m_s.Timing.Contains(tftAfter)) text = QStringLiteral("After ");
    else if (m_s.Timing.Contains(tftInsteadOf)) text = QStringLiteral("Instead Of ");
    QStringList operations;
    if (m_s.Operations.Contains(tfoInsert)) operations << QStringLiteral("Insert");
    if (m_s.Operations.Contains(tfoUpdate)) operations << QStringLiteral("Update");
    if (m_s.Operations.Contains(tfoDelete)) operations << QStringLiteral("Delete");
    return text + operations.join(QLatin1Char('/'));
}

void TMSSQLTrigger::SetRelation(IKLR_Relation* value) {
    // the model's takes the name with a change notice; a trigger's relation is no edit
    const QScopedValueRollback quiet(m_quiet, true);
    Model::SetRelation(value);
}

void TMSSQLTrigger::SetSource(const QString& value) {
    QString text = MSSQLTrimTrailing(value);
    if (MSSQLTrimTrailing(m_s.Source) == text) return;
    if (IsLoading()) {
        // the definition the server stores, header included; NOT FOR REPLICATION counts in the
        // header after the table's name only (a body may name the words)
        const TMSSQLDefinitionParts parts = MSSQLSplitDefinition(value, QStringLiteral("TRIGGER"));
        const QString header = parts.HasHeader ? value.left(value.size() - parts.Body.size()).toUpper() : QString();
        const qsizetype from = std::max<qsizetype>(0, header.indexOf(m_s.RelationName.toUpper()));
        m_ms.NotForReplication = header.indexOf(QLatin1String("NOT FOR REPLICATION"), from) >= 0;
        if (!parts.Comment.isEmpty()) m_ms.ScriptComment = parts.Comment;
        KStringList lines;
        lines.SetText(MSSQLTrimTrailing(parts.Body));
        while (lines.Count() > 0 && lines[0].trimmed().isEmpty()) lines.Delete(0);
        text = lines.Lines().join(kTrigCRLF);
    }
    m_s.Source = text;
    Changed();
}

void TMSSQLTrigger::SetWhenCondition(const QString& value) {
    if (!value.isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("When Condition"), GetName());
}

void TMSSQLTrigger::SetRefOldAs(const QString& value) {
    if (!value.isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("Old Ref"), GetName());
}

void TMSSQLTrigger::SetRefNewAs(const QString& value) {
    if (!value.isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("New Ref"), GetName());
}

void TMSSQLTrigger::SetForUpdateOfColumns(const KStringList& columns) {
    if (columns.Count() > 0) throw EAttributeCannotBeModified(QStringLiteral("For Update Of Columns"), GetName());
}

void TMSSQLTrigger::SetFireType(TKLR_TriggerFireType value) {
    if (value != tftStatement)
        throw EAttributeCannotBeModified(QStringLiteral("Fire Type to anything other than per \"statement\""), GetName());
}

QString TMSSQLTrigger::GetScriptComment() {
    QString comment = m_ms.ScriptComment.trimmed();
    if (comment.isEmpty()) return comment;
    if (!comment.startsWith(QLatin1String("/*"))) comment.prepend(QStringLiteral("/*\r\n  "));
    if (!comment.endsWith(QLatin1String("*/"))) comment += QStringLiteral("\r\n*/");
    return comment;
}

void TMSSQLTrigger::SetScriptComment(const QString& value) {
    const QString trimmed = value.trimmed();
    if (trimmed == m_ms.ScriptComment.trimmed()) return;
    m_ms.ScriptComment = trimmed;
    Changed();
}

QString TMSSQLTrigger::HeaderClause() {
    QString timing;
    if (m_s.Timing.Contains(tftAfter)) timing = Version() < vSQL8 ? QStringLiteral("FOR ") : QStringLiteral("AFTER ");
    else if (m_s.Timing.Contains(tftInsteadOf)) timing = QStringLiteral("INSTEAD OF ");
    QStringList operations;
    if (m_s.Operations.Contains(tfoInsert)) operations << QStringLiteral("INSERT");
    if (m_s.Operations.Contains(tfoUpdate)) operations << QStringLiteral("UPDATE");
    if (m_s.Operations.Contains(tfoDelete)) operations << QStringLiteral("DELETE");
    return timing + operations.join(QStringLiteral(", "));
}

QString TMSSQLTrigger::RelationSQLName() {
    const QString& name = m_s.RelationName;
    if (Version() != vSQL9 || name.contains(QLatin1Char('.'))) return TMSSQLModule::DelimitedName(name);
    // a bare name resolves in the caller's default schema: the table's own is named
    IKLR_Relation* relation = GetRelation();
    const QString owner = relation && !relation->GetOwnerName().isEmpty() ? relation->GetOwnerName() : GetOwnerName();
    if (owner.isEmpty()) return TMSSQLModule::DelimitedName(name);
    return TMSSQLModule::DelimitedPart(owner) + QLatin1Char('.') + TMSSQLModule::DelimitedPart(name);
}

QString TMSSQLTrigger::ActiveSQL(bool enable) {
    return QStringLiteral("ALTER TABLE %1 %2 TRIGGER %3")
        .arg(RelationSQLName(), enable ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"), GetDelimitedName());
}

TDDLList* TMSSQLTrigger::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TKLR_SchemaObject::ExtractDDL(options);
    const QString end = TriggerTerminator(options);
    if (IsMarkedForDeletion()) {
        AddDDLItem(GetDropSQL() + end, QStringLiteral("Drop Trigger"));
        return list;
    }
    const QString name = GetQualifiedDelimitedName();
    const QString comment = GetScriptComment();
    QString sql = comment.isEmpty() ? QString() : comment + kTrigCRLF;
    const QString body = HeaderClause() + QLatin1Char(' ') +
                         (m_ms.NotForReplication ? QStringLiteral("NOT FOR REPLICATION ") : QString()) + QStringLiteral("AS ") + kTrigCRLF;
    if (options.Contains(meoModified)) {
        IKLR_SchemaOptions* schemaOptions = GetSchema() ? GetSchema()->GetSchemaOptions() : nullptr;
        if (schemaOptions && schemaOptions->SupportsFeature(msfSQL7Features)) {
            sql += QStringLiteral("ALTER TRIGGER ") + name + QStringLiteral(" ON ") + RelationSQLName() + kTrigCRLF;
        } else {
            // 6.5 has no ALTER TRIGGER: dropped where it exists and created anew in one item
            sql += QStringLiteral("IF OBJECT_ID(") + SQLQuotedString(name) + QStringLiteral(") IS NOT NULL ") + kTrigCRLF +
                   QStringLiteral("BEGIN ") + kTrigCRLF + QStringLiteral("  DROP TRIGGER ") + name + kTrigCRLF +
                   QStringLiteral("END ") + end + QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" ON ") +
                   RelationSQLName() + kTrigCRLF;
        }
        AddDDLItem(sql + body + MSSQLTrimTrailing(m_s.Source) + end, QStringLiteral("Alter Trigger"));
        if (m_s.Active != m_loadedActive) AddDDLItem(ActiveSQL(m_s.Active) + end, QStringLiteral("Alter Trigger"));
    } else {
        sql += QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" ON ") + RelationSQLName() + kTrigCRLF;
        AddDDLItem(sql + body + m_s.Source.trimmed() + end, QStringLiteral("Create Trigger"));
        if (m_s.Active != m_loadedActive || !m_s.Active) AddDDLItem(ActiveSQL(m_s.Active) + end, QStringLiteral("Alter Trigger"));
    }
    if (options.Contains(meoObjectDescription)) {
        const QString description = MSSQLDescriptionItemSQL(m_description, options);
        if (!description.isEmpty()) AddDDLItem(description + end, QStringLiteral("Comment for trigger"));
    }
    return list;
}

QString TMSSQLTrigger::GetCreateSQL() {
    TDDLList* list = ExtractDDL(TMetadataExtractOptions());
    return list->Count() > 0 ? list->Get(0)->SQL : QString();
}

TSearchResults* TMSSQLTrigger::Search(const QString& text, TFindOptions options) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    KStringList lines;
    lines.SetText(m_s.Source);
    // the body starts on the fourth line of the create statement
    KLR_SearchNameAndLines(*m_searchResults, this, lines.Lines(), text, options, 3);
    return m_searchResults.get();
}

IKLR_BaseInterface* TMSSQLTrigger::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    auto* copy = dynamic_cast<TMSSQLTrigger*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->m_ms = m_ms;
    // marks the copy loaded: its active flag as loaded is the one copied
    MSSQLCopyDescription(m_description, copy->m_description);
    return result;
}

void TMSSQLTrigger::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    const bool active = m_s.Active;
    Model::ModifyFromChangedCopy(copy);
    m_loadedActive = active;
    auto* c = dynamic_cast<TMSSQLTrigger*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    m_ms.NotForReplication = c->m_ms.NotForReplication;
    m_ms.ScriptComment = c->GetScriptComment();
    MSSQLTakeDescription(m_description, c->m_description);
    m_loadedActive = active;
}

TMessageList* TMSSQLTrigger::SaveMessages() {
    Model::SaveMessages();
    if (m_s.Operations.IsEmpty()) AddMessage(mlError, QStringLiteral("No trigger operation(s) selected."));
    if (m_s.Timing.IsEmpty()) AddMessage(mlError, QStringLiteral("No trigger fire-timing selected."));
    if (m_s.Source.trimmed().isEmpty()) AddMessage(mlError, QStringLiteral("No trigger source specified."));
    return Messages();
}

QString TTriggerSyntaxChecker::GetSourceCode() {
    auto* extractable = m_trigger ? dynamic_cast<IKLR_DDLExtractable*>(m_trigger) : nullptr;
    TDDLList* list = extractable ? extractable->ExtractDDL(TMetadataExtractOptions()) : nullptr;
    return list && list->Count() > 0 ? list->Get(0)->SQL : QString();
}
