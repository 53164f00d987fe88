// Bodies of the family's check constraints (uIBFCheckConstraint.h), included only by the module
// units that instantiate them.
#pragma once

#include <QtCore/QRegularExpression>

#include "uIBFCheckConstraint.h"
#include "uIBFConstraintImpl.h"

namespace ibf_check_detail {
// Without blanks and control characters at both ends
inline QString TrimControls(const QString& text) {
    // Text of blanks alone ends with b equal to e and gives an empty string. For CR LF, "a > 0",
    // CR LF, b stops at 2 and e at 7, so five characters remain.
    qsizetype b = 0, e = text.size();
    while (b < e && text.at(b).unicode() <= ' ') ++b;
    while (e > b && text.at(e - 1).unicode() <= ' ') --e;
    return text.mid(b, e - b);
}
}  // namespace ibf_check_detail

template <class C, class Fam>
void TCheckConstraintT<C, Fam>::SetCheckSource(const QString& value) {
    const QString trimmed = ibf_check_detail::TrimControls(value);
    // A difference in outer blanks or line breaks alone neither replaces the condition nor marks
    // the constraint changed.
    if (trimmed == ibf_check_detail::TrimControls(this->m_s)) return;
    this->m_s = trimmed;
    this->Changed();
}

template <class C, class Fam>
QString TCheckConstraintT<C, Fam>::ConditionOf(QString source) {
    const QString upper = source.toUpper();
    qsizetype at = upper.indexOf(QLatin1String("CHECK ("));
    if (at >= 0) {
        // The 7 characters of the keyword, blank and opening parenthesis go, then the closing
        // parenthesis as the last character: "check (a > 0)" becomes "a > 0". Without either
        // spelling the source comes back whole.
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

template <class C, class Fam>
void TCheckConstraintT<C, Fam>::SetCatalogueSource(const QString& source) {
    this->SetCheckSource(ConditionOf(source));
    m_catalogueSource = source;
}

template <class C, class Fam>
TDDLList* TCheckConstraintT<C, Fam>::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = Model::ExtractDDL(options);
    // The catalogue's own text while the condition is still the one read from it
    const bool asStored = !m_catalogueSource.isEmpty() && ibf_check_detail::TrimControls(ConditionOf(m_catalogueSource)) == this->m_s;
    // The condition is joined by concatenation and never passes through arg, so a "%1" inside it,
    // as in a LIKE pattern, stays as written.
    const QString check = (asStored ? QLatin1Char(' ') + m_catalogueSource
                                    : QStringLiteral(" CHECK (\r\n") + this->m_s + QStringLiteral("\r\n)")) +
                          this->Terminator(options);
    const QString clause = this->OmitsNameClause(options) ? QString() : QStringLiteral("CONSTRAINT ") + this->GetDelimitedName();
    // The items go into the list that the model's ExtractDDL has already begun, after whatever it
    // put there.
    this->AddItems(options, this->Lines({QStringLiteral("ALTER TABLE %1 ADD %2").arg(this->TableReference(), clause), check}),
             QStringLiteral("Drop Check Constraint"), QStringLiteral("Create Check Constraint"));
    return list;
}

template <class C, class Fam>
TSearchResults* TCheckConstraintT<C, Fam>::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = Model::Search(text, options);
    // The name hit carries line -1, which keeps it apart from the condition's hits, whose lines
    // count from 0.
    if (!options.Contains(foNoName) && this->Matches(this->GetName(), text, options)) results->AddResult(this, srName, nullptr, -1, this->GetName());
    const QString needle = this->CaseFolded(text, options);
    // CR LF comes first in the pattern so that it counts as one break; otherwise each pair would
    // add an empty line and shift the later positions.
    const QStringList lines = this->m_s.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (int i = 0; i < lines.size(); ++i)
        if (this->CaseFolded(lines.at(i), options).contains(needle)) results->AddResult(this, srSource, nullptr, i, lines.at(i));
    return results;
}

template <class C, class Fam>
IKLR_BaseInterface* TCheckConstraintT<C, Fam>::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* c = Supports<IKLR_CheckConstraint>(result)) {
        // Nothing is set between the two calls: the pair makes the copied condition the copy's
        // saved state, so later changes are measured against it.
        c->Loading();
        c->Loaded();
    }
    return result;
}
