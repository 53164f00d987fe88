#include "uMSSQLView.h"

#include "uKLR_ModelRelationImpl.h"

IKLR_BaseInterface* TMSSQLView::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* copy = dynamic_cast<TMSSQLView*>(result ? result->GetImplementor() : nullptr)) copy->m_o = m_o;
    return result;
}

void TMSSQLView::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    if (auto* c = dynamic_cast<TMSSQLView*>(copy ? copy->GetImplementor() : nullptr)) m_o = c->m_o;
    Model::ModifyFromChangedCopy(copy);
}

void TMSSQLView::SetViewSource(const KStringList& lines) {
    if (lines.Text().trimmed() == m_s.Text().trimmed()) return;
    Model::SetViewSource(lines);
}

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
