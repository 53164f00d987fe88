/*
 * Takes a check expression in, validates it, searches it and writes it out as DDL. The setter
 * strips the parentheses the catalogue adds, the model keeps the rest and CreateStatement puts one
 * pair back, so a loaded constraint does not gain a pair with each round trip. The replication
 * flag is kept beside the expression and follows it through Copy and ModifyFromChangedCopy.
 */
#include "uMSSQLCheckConstraint.h"

#include "uKLR_DDLList.h"
#include "uKLR_MessageList.h"

template class klrmodel::TCheckT<TMSSQLConstraint, TMSSQLModule>;

void TMSSQLCheckConstraint::SetCheckSource(const QString& value) {
    if (value.trimmed() == m_s) return;
    QString source = value;
    // Only loaded text is stripped, and only once: ([Qty]>(0)) becomes [Qty]>(0). The size test
    // leaves a bare () alone.
    if (IsLoading() && source.size() > 2 && source.front() == QLatin1Char('(') && source.back() == QLatin1Char(')'))
        source = source.mid(1, source.size() - 2);
    Model::SetCheckSource(source);
}

IKLR_BaseInterface* TMSSQLCheckConstraint::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* copy = dynamic_cast<TMSSQLCheckConstraint*>(result ? result->GetImplementor() : nullptr))
        copy->m_notForReplication = m_notForReplication;
    return result;
}

void TMSSQLCheckConstraint::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Model::ModifyFromChangedCopy(copy);
    if (auto* props = dynamic_cast<IKLR_MSReplicationProps*>(copy)) m_notForReplication = props->GetNotForReplication();
}

TMessageList* TMSSQLCheckConstraint::SaveMessages() {
    Model::SaveMessages();
    if (m_s.trimmed().isEmpty()) AddMessage(mlError, QStringLiteral("No constraint expression entered."));
    return Messages();
}

TSearchResults* TMSSQLCheckConstraint::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = Model::Search(text, options);
    if (!options.Contains(foNoName) && klrmodel::SearchNameMatches(GetName(), text, options))
        results->AddResult(this, srName, nullptr, -1, GetName());
    const Qt::CaseSensitivity cs = options.Contains(foCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QStringList lines = m_s.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Splitting at line feeds leaves the carriage return of a CRLF text at the line's end; it
        // must not reach the result.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.contains(text, cs)) results->AddResult(this, srSource, nullptr, i + 1, line);
    }
    return results;
}

QString TMSSQLCheckConstraint::CreateStatement(TMetadataExtractOptions) {
    // One arg call fills all five places in a single pass, so a %1 inside the expression, as in
    // LIKE '%1', is not taken for a placeholder.
    const bool sql7 = Feature(klrms::msfSQL7Features);
    return QStringLiteral("ALTER TABLE %1 %2ADD CONSTRAINT %3 CHECK %4(%5)")
        .arg(TableText(), CheckExistingRowsText(), GetDelimitedName(),
             sql7 && m_notForReplication ? QStringLiteral("NOT FOR REPLICATION ") : QString(), m_s);
}
