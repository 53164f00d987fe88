/*
 * Writes the view's stored query text and column names as one CREATE OR REPLACE VIEW statement. An
 * edited view is written out whole as well, so ExtractDDL produces the same text for a create and
 * an alter, and only the item's title differs.
 */
#include "uORCLView.h"

#include "uKLR_InterfaceList.h"
// the record's default bodies the model's view asks for
#include "uKLR_ModelRecordImpl.h"

namespace klrorcl {

void TOrclView::Loaded() {
    // Must run before the model's Loaded, since the view no longer counts as new after it.
    if (IsNew()) DiscardColumns();
    Model::Loaded();
}

void TOrclView::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Model::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TOrclView*>(copy ? copy->GetImplementor() : nullptr);
    if (c && HasColumnList()) ColumnList()->SortAsList(c->GetColumns());
}

void TOrclView::SetViewSource(const KStringList& lines) {
    // A blank line added at the end of the query does not mark the view as changed, and the old
    // lines are then kept.
    if (lines.Text().trimmed() == m_s.Text().trimmed()) return;
    m_s = lines;
    Changed();
}

QString TOrclView::GetColsString() {
    QStringList names;
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i) names << TOrclModule::DelimitedPart(columns->Get(i)->GetName());
    // Without columns there are no parentheses either, as an empty pair would not be valid SQL.
    return names.isEmpty() ? QString() : QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString TOrclView::InternalGetCreateSQL(bool noSchema) {
    return QStringLiteral("CREATE OR REPLACE VIEW %1 %2\r\nAS\r\n").arg(noSchema ? GetDelimitedName() : GetQualifiedDelimitedName(), GetColsString()) +
           m_s.Text().trimmed();
}

TDDLList* TOrclView::ExtractDDL(TMetadataExtractOptions options) {
    Model::ExtractDDL(options);
    const QString end = options.Contains(meoScript) ? QLatin1String(TOrclModule::ScriptTerminator) : QString();
    AddDDLItem(InternalGetCreateSQL(options.Contains(meoNoSchema)) + end,
               options.Contains(meoModified) ? QStringLiteral("Alter View") : QStringLiteral("Create View"));
    if (options.Contains(meoObjectDescription)) {
        const QString description = Description().GetDescriptionSQL(options);
        if (!description.trimmed().isEmpty()) AddDDLItem(description + end, QStringLiteral("Set view description"));
    }
    return GetDDL();
}

}  // namespace klrorcl
