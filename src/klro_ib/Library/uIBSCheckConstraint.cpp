#include "uIBSCheckConstraint.h"

#include <QtCore/QRegularExpression>

namespace {
// Without blanks and control characters at both ends
QString TrimControls(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text.at(b).unicode() <= ' ') ++b;
    while (e > b && text.at(e - 1).unicode() <= ' ') --e;
    return text.mid(b, e - b);
}
}  // namespace

void TIBSCheckConstraint::SetCheckSource(const QString& value) {
    const QString trimmed = TrimControls(value);
    if (trimmed == TrimControls(m_checkSource)) return;
    m_checkSource = trimmed;
    Changed();
}

QString TIBSCheckConstraint::ConditionOf(QString source) {
    const QString upper = source.toUpper();
    qsizetype at = upper.indexOf(QLatin1String("CHECK ("));
    if (at >= 0) {
        source.remove(at, 7);
        source.chop(1);
        return source;
    }
    at = upper.indexOf(QLatin1String("CHECK("));
    if (at >= 0) {
        source.remove(at, 6);
        source.chop(1);
    }
    return source;
}

void TIBSCheckConstraint::SetCatalogueSource(const QString& source) {
    SetCheckSource(ConditionOf(source));
    m_catalogueSource = source;
}

TDDLList* TIBSCheckConstraint::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSConstraint::ExtractDDL(options);
    // The catalogue's own text while the condition is still the one read from it
    const bool asStored = !m_catalogueSource.isEmpty() && TrimControls(ConditionOf(m_catalogueSource)) == m_checkSource;
    const QString check = (asStored ? QLatin1Char(' ') + m_catalogueSource
                                    : QStringLiteral(" CHECK (\r\n") + m_checkSource + QStringLiteral("\r\n)")) +
                          Terminator(options);
    const QString clause = HasServerName() && options.Contains(meoScript) ? QString() : QStringLiteral("CONSTRAINT ") + GetDelimitedName();
    AddItems(options, Lines({QStringLiteral("ALTER TABLE %1 ADD %2").arg(TableReference(), clause), check}),
             QStringLiteral("Drop Check Constraint"), QStringLiteral("Create Check Constraint"));
    return list;
}

TSearchResults* TIBSCheckConstraint::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = TIBSConstraint::Search(text, options);
    if (!options.Contains(foNoName) && Matches(GetName(), text, options)) results->AddResult(this, srName, nullptr, -1, GetName());
    const QString needle = CaseFolded(text, options);
    const QStringList lines = m_checkSource.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (int i = 0; i < lines.size(); ++i)
        if (CaseFolded(lines.at(i), options).contains(needle)) results->AddResult(this, srSource, nullptr, i, lines.at(i));
    return results;
}

IKLR_BaseInterface* TIBSCheckConstraint::Copy() {
    IKLR_BaseInterface* result = TIBSConstraint::Copy();
    if (auto* c = Supports<IKLR_CheckConstraint>(result)) {
        c->Loading();
        c->SetCheckSource(m_checkSource);
        c->Loaded();
    }
    return result;
}

void TIBSCheckConstraint::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSConstraint::ModifyFromChangedCopy(copy);
    if (auto* c = Supports<IKLR_CheckConstraint>(copy)) m_checkSource = c->GetCheckSource();
}
