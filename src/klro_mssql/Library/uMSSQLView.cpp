/*
 * Builds the CREATE VIEW and ALTER VIEW statements of a SQL Server view from its body, columns,
 * options and leading comment. The body is in the model's record m_s; the SQL Server extras are in
 * m_o, which Copy and ModifyFromChangedCopy carry across themselves. GetCreateSQL and ExtractDDL
 * put the text together from the same helpers, so a change to OptionsText or ColumnListText
 * reaches both statements.
 */
#include "uMSSQLView.h"

#include "uKLR_DDLList.h"
#include "uKLR_ModelRecordImpl.h"
#include "uKLR_ModelRelationImpl.h"
#include "uMSSQLColumn.h"

IKLR_BaseInterface* TMSSQLView::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* copy = dynamic_cast<TMSSQLView*>(result ? result->GetImplementor() : nullptr)) copy->m_o = m_o;
    return result;
}

void TMSSQLView::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    // The options are taken first, so any code the model's merge reaches already sees the new
    // ones.
    if (auto* c = dynamic_cast<TMSSQLView*>(copy ? copy->GetImplementor() : nullptr)) m_o = c->m_o;
    Model::ModifyFromChangedCopy(copy);
}

void TMSSQLView::SetViewSource(const KStringList& lines) {
    if (lines.Text().trimmed() == m_s.Text().trimmed()) return;
    Model::SetViewSource(lines);
}

// Each end is tested on its own: "Monthly sales" gets both an opening and a closing mark, while a
// text that already opens a block comment but does not end it gets only the closing one.
QString TMSSQLView::GetScriptComment() {
    QString comment = m_o.ScriptComment.trimmed();
    if (comment.isEmpty()) return comment;
    if (!comment.startsWith(QLatin1String("/*"), Qt::CaseInsensitive)) comment.prepend(QStringLiteral("/*\r\n  "));
    if (!comment.endsWith(QLatin1String("*/"))) comment += QStringLiteral("\r\n*/");
    return comment;
}

void TMSSQLView::SetScriptComment(const QString& value) {
    const QString trimmed = value.trimmed();
    if (trimmed == m_o.ScriptComment.trimmed()) return;
    m_o.ScriptComment = trimmed;
    Changed();
}

namespace {
const QString kViewCRLF = QStringLiteral("\r\n");
}  // namespace

void TMSSQLView::Loaded() {
    if (IsNew()) DiscardColumnList();
    Model::Loaded();
}

// The text ends in a line break so that AS starts a line of its own.
QString TMSSQLView::OptionsText() const {
    if (!m_o.SchemaBinding && !m_o.ViewMetadata) return QString();
    QString text = QStringLiteral("WITH ");
    if (m_o.SchemaBinding) text += QStringLiteral("SCHEMABINDING");
    if (m_o.ViewMetadata) text += m_o.SchemaBinding ? QStringLiteral(", VIEW_METADATA") : QStringLiteral("VIEW_METADATA");
    return text + kViewCRLF;
}

// Without columns the parentheses go too, as an empty pair is not valid in CREATE VIEW. Columns a
// and b give their delimited names as (a, b).
QString TMSSQLView::ColumnListText() {
    TKLR_InterfaceList* columns = GetColumns();
    QStringList names;
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* column = dynamic_cast<IKLR_Column*>(columns->Get(i))) names << column->GetDelimitedName();
    return names.isEmpty() ? QString() : QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString TMSSQLView::GetCreateSQL() {
    const QString comment = GetScriptComment();
    // One arg call fills the four places together, so a "%1" inside the free text of the comment
    // is not taken for a placeholder.
    const QString head = QStringLiteral("%1%2CREATE VIEW %3 %4 ").arg(comment, comment.isEmpty() ? QString() : kViewCRLF,
                                                                       GetQualifiedDelimitedName(), ColumnListText()) +
                         kViewCRLF + OptionsText() + QStringLiteral("AS");
    return head.trimmed() + kViewCRLF + m_s.Text().trimmed();
}

TDDLList* TMSSQLView::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TKLR_SchemaObject::ExtractDDL(options);
    const QString end = options.Contains(meoScript) ? QStringLiteral("\r\nGO\r\n") : QString();
    const bool modified = options.Contains(meoModified);
    if (modified) {
        // the stored column list fits the body it was read with only
        const QString columns = this->AsSaved() ? ColumnListText() : QString();
        // The body is appended after arg has run, so percent signs in it stay untouched.
        QString sql = QStringLiteral("ALTER VIEW %1 %2 ").arg(GetQualifiedDelimitedName(), columns) + kViewCRLF + OptionsText() +
                      QStringLiteral("AS") + kViewCRLF + m_s.Text().trimmed();
        // SQL Server stores the text of the batch with the view, so the comment has to lead ALTER
        // as well to be kept.
        if (!m_o.ScriptComment.isEmpty()) sql.prepend(GetScriptComment() + kViewCRLF);
        AddDDLItem(sql + end, QStringLiteral("Alter View"));
    } else {
        AddDDLItem(GetCreateSQL() + end, QStringLiteral("Create View"));
    }
    if (options.Contains(meoObjectDescription)) AddDescriptionItems(options, end, "Comment for view");
    return list;
}
