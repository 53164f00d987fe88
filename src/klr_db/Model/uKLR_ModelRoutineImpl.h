// The bodies of TRoutineT, TProcedureT and TFunctionT (uKLR_ModelRoutine.h), included only by the
// module unit that instantiates them.
#pragma once

#include <algorithm>

#include "uKLR_ModelRoutine.h"
// the record's default bodies, which these bodies call: a unit instantiating them has them all
#include "uKLR_ModelRecordImpl.h"

namespace klrmodel {

namespace detail {
// An in-out parameter answers for both directions: with parameters In, InOut and Out, asking for
// rptIn matches the first two and asking for rptOut the last two. The match is not symmetric, as
// asking for rptInOut finds in-out parameters alone.
inline bool DirectionMatches(TKLR_RoutineParamType have, TKLR_RoutineParamType asked) {
    if (have == asked) return true;
    return have == rptInOut && (asked == rptIn || asked == rptOut);
}
}  // namespace detail

template <class Base, class Mod>
TRoutineT<Base, Mod>::~TRoutineT() {
    ClearParameters();
}

// Acts only under RoutineOwnsMadeParameters, where the routine notes the object behind the
// parameter for FreeOwned. An object is noted once however often it is adopted, since a second
// entry would have it freed twice.
template <class Base, class Mod>
void TRoutineT<Base, Mod>::Adopt(IKLR_RoutineParameter* parameter) {
    if constexpr (Mod::RoutineOwnsMadeParameters) {
        TObject* object = parameter ? parameter->GetImplementor() : nullptr;
        if (object && std::find(m_owned.begin(), m_owned.end(), object) == m_owned.end()) m_owned.push_back(object);
    }
}

template <class Base, class Mod>
void TRoutineT<Base, Mod>::FreeOwned() {
    // The list is swapped out first, so m_owned is already empty while the objects are being
    // freed.
    std::vector<TObject*> owned;
    owned.swap(m_owned);
    for (TObject* object : owned) FreeObject(object);
}

template <class Base, class Mod>
void TRoutineT<Base, Mod>::ClearParameters() {
    // An owning routine empties the list before freeing, so the list never holds a freed
    // parameter. FreeOwned also reaches parameters made but not added, and those taken out by
    // RemoveParameter. Otherwise the list destroys its own items.
    if constexpr (Mod::RoutineOwnsMadeParameters) {
        m_parameters.Clear();
        FreeOwned();
    } else {
        m_parameters.DestroyItems();
    }
}

// Entries that are not routine parameters are skipped, so a position in the result can differ from
// the one in m_parameters.
template <class Base, class Mod>
std::vector<IKLR_RoutineParameter*> TRoutineT<Base, Mod>::AllParameters() {
    std::vector<IKLR_RoutineParameter*> all;
    for (int i = 0; i < m_parameters.Count(); ++i)
        if (auto* p = dynamic_cast<IKLR_RoutineParameter*>(m_parameters.Get(i))) all.push_back(p);
    return all;
}

template <class Base, class Mod>
std::vector<IKLR_RoutineParameter*> TRoutineT<Base, Mod>::ParametersOf(TKLR_RoutineParamType type) {
    std::vector<IKLR_RoutineParameter*> of;
    for (IKLR_RoutineParameter* p : AllParameters())
        if (detail::DirectionMatches(p->GetParameterType(), type)) of.push_back(p);
    return of;
}

// The text DiffersFromSaved compares: a line per parameter in list order, then the source lines.
// Order counts, so swapping two parameters with different definitions makes the routine differ.
template <class Base, class Mod>
QStringList TRoutineT<Base, Mod>::Definition() {
    QStringList lines;
    for (int i = 0; i < m_parameters.Count(); ++i)
        if (auto* p = dynamic_cast<IKLR_RoutineParameter*>(m_parameters.Get(i))) lines << Mod::ParameterDefinition(*p);
    lines << m_source.Lines();
    return lines;
}

template <class Base, class Mod>
void TRoutineT<Base, Mod>::Loaded() {
    Base::Loaded();
    m_savedDefinition = Definition();
}

template <class Base, class Mod>
bool TRoutineT<Base, Mod>::DiffersFromSaved() {
    return Definition() != m_savedDefinition;
}

template <class Base, class Mod>
IKLR_BaseInterface* TRoutineT<Base, Mod>::Copy() {
    IKLR_BaseInterface* result = Base::Copy();
    auto* copy = dynamic_cast<TRoutineT*>(result ? result->GetImplementor() : nullptr);
    // When the base gives nothing, or an object of another type, its result is passed on without
    // the routine's fields.
    if (!copy) return result;
    copy->Loading();
    copy->m_source = m_source;
    copy->m_indication = m_indication;
    copy->m_security = m_security;
    copy->m_deterministic = m_deterministic;
    for (int i = 0; i < m_parameters.Count(); ++i) {
        auto* p = dynamic_cast<IKLR_RoutineParameter*>(m_parameters.Get(i)->Copy());
        // The copied parameter is bound to the copy, not to this routine, and adopted there, so
        // under RoutineOwnsMadeParameters the copy frees it.
        p->SetRoutine(copy);
        copy->Adopt(p);
        copy->m_parameters.Add(p);
    }
    copy->Loaded();
    // Must follow Loaded, which has just taken the copy's present text as saved. With the
    // original's saved text put back, a copy of an edited routine differs from the saved state
    // just as the original does.
    copy->m_savedDefinition = m_savedDefinition;
    return result;
}

template <class Base, class Mod>
void TRoutineT<Base, Mod>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    auto* c = dynamic_cast<TRoutineT*>(copy ? copy->GetImplementor() : nullptr);
    if (c) {
        m_source = c->m_source;
        m_indication = c->m_indication;
        m_security = c->m_security;
        m_deterministic = c->m_deterministic;
        // the parameters go from the copy to the routine, or (read again from the catalogue)
        // from the routine to an editing copy; the parameters a routine keeps stay until its
        // next ClearParameters
        TRoutineT* from = Mod::RoutineParametersFromCopy ? c : this;
        TRoutineT* to = Mod::RoutineParametersFromCopy ? this : c;
        // Without RoutineParametersFromCopy the parameters flow to c, and only if c is an editing
        // copy; otherwise both lists stay as they are.
        if (Mod::RoutineParametersFromCopy || c->IsCopy()) {
            if constexpr (Mod::RoutineOwnsMadeParameters) to->m_parameters.Clear();
            else to->m_parameters.DestroyItems();
            for (int i = 0; i < from->m_parameters.Count(); ++i) {
                auto* p = dynamic_cast<IKLR_RoutineParameter*>(from->m_parameters.Get(i)->Copy());
                p->SetRoutine(to);
                to->Adopt(p);
                to->m_parameters.Add(p);
            }
        }
    }
    Base::ModifyFromChangedCopy(copy);
}

template <class Base, class Mod>
int TRoutineT<Base, Mod>::CountOf(TKLR_RoutineParamType type) {
    int n = 0;
    for (int i = 0; i < m_parameters.Count(); ++i)
        if (auto* p = dynamic_cast<IKLR_RoutineParameter*>(m_parameters.Get(i)))
            if (detail::DirectionMatches(p->GetParameterType(), type)) ++n;
    return n;
}

// The index counts matching parameters only, because the decrement is reached after a match. With
// In a, Out b and InOut c, index 1 of rptIn passes a, skips b and gives c. A negative index or one
// past the last match gives null.
template <class Base, class Mod>
IKLR_RoutineParameter* TRoutineT<Base, Mod>::ParameterOf(TKLR_RoutineParamType type, int index) {
    for (int i = 0; i < m_parameters.Count(); ++i)
        if (auto* p = dynamic_cast<IKLR_RoutineParameter*>(m_parameters.Get(i)))
            if (detail::DirectionMatches(p->GetParameterType(), type) && index-- == 0) return p;
    return nullptr;
}

template <class Base, class Mod>
void TRoutineT<Base, Mod>::MoveParameterBy(const QString& name, TKLR_Direction direction) {
    if (!Accept<Mod>(TAttr::Parameters)) return;
    IKLR_BaseInterface* p = m_parameters.ByName(name, QString(), true);
    const int from = p ? m_parameters.IIndexOf(p) : -1;
    const int to = direction == dirUp ? from - 1 : from + 1;
    // A name not found leaves from at -1, which moving down would turn into a valid 0, hence the
    // separate test. Moving the first parameter up or the last one down ends here, without marking
    // the routine changed.
    if (from < 0 || to < 0 || to >= m_parameters.Count()) return;
    m_parameters.Exchange(from, to);
    this->Changed();
}

// The parameter is bound and adopted but not yet listed; AddParameter does that. An owning routine
// therefore frees it even if it is never added.
template <class Base, class Mod>
typename Mod::Parameter* TRoutineT<Base, Mod>::MakeParameter(TKLR_RoutineParamType parameterType) {
    auto* p = new typename Mod::Parameter();
    p->SetRoutine(this);
    p->SetParameterType(parameterType);
    Adopt(p);
    return p;
}

template <class Base, class Mod>
IKLR_RoutineParameter* TRoutineT<Base, Mod>::CreateParameter(TKLR_RoutineParamType parameterType) {
    auto* p = MakeParameter(parameterType);
    p->New();
    return p;
}

template <class Base, class Mod>
void TRoutineT<Base, Mod>::AddParameter(IKLR_RoutineParameter* parameter) {
    // A parameter already listed is ignored, so it cannot appear twice and the routine is not
    // marked changed.
    if (!Accept<Mod>(TAttr::Parameters) || !parameter || m_parameters.IIndexOf(parameter) >= 0) return;
    parameter->SetRoutine(this);
    Adopt(parameter);
    m_parameters.Add(parameter);
    this->Changed();
}

template <class Base, class Mod>
void TRoutineT<Base, Mod>::RemoveParameter(IKLR_RoutineParameter* parameter) {
    if (!Accept<Mod>(TAttr::Parameters) || !parameter) return;
    const int i = m_parameters.IIndexOf(parameter);
    if (i < 0) return;
    // Fetched before Delete, after which the index no longer leads to it. An owning routine does
    // not free it here: it stays in m_owned until ClearParameters, so pointers to it remain valid
    // until then.
    [[maybe_unused]] TObject* object = m_parameters.GetObject(i);
    m_parameters.Delete(i);
    if constexpr (!Mod::RoutineOwnsMadeParameters) FreeObject(object);
    this->Changed();
}

// Here the direction must be equal, unlike in ParameterOf: an in-out parameter is not found when
// rptIn is asked for. The name matches without regard to case.
template <class Base, class Mod>
IKLR_RoutineParameter* TRoutineT<Base, Mod>::ParamByName(const QString& name, TKLR_RoutineParamType parameterType) {
    for (int i = 0; i < m_parameters.Count(); ++i)
        if (auto* p = dynamic_cast<IKLR_RoutineParameter*>(m_parameters.Get(i)))
            if (p->GetParameterType() == parameterType && p->GetName().compare(name, Qt::CaseInsensitive) == 0) return p;
    return nullptr;
}

template <class Base, class Mod>
QString TProcedureT<Base, Mod>::GetProcedureDef(bool withName) {
    QStringList parameters;
    for (int i = 0; i < GetParamCount(); ++i) parameters << Mod::ParameterDefinition(*GetParameter(i));
    const QString name = withName ? this->GetDelimitedName() : QString();
    // The parentheses are written even without parameters, so an unnamed, empty list gives "()".
    return name + QLatin1Char('(') + parameters.join(QStringLiteral(", ")) + QLatin1Char(')');
}

template <class Base, class Mod>
IKLR_RoutineParameter* TProcedureT<Base, Mod>::GetParameter(int index) {
    TKLR_InterfaceList* list = this->Parameters();
    return index >= 0 && index < list->Count() ? dynamic_cast<IKLR_RoutineParameter*>(list->Get(index)) : nullptr;
}

template <class Base, class Mod>
QString TFunctionT<Base, Mod>::GetFunctionDef(bool withName) {
    QStringList parameters;
    for (int i = 0; i < GetInputCount(); ++i) parameters << Mod::ParameterDefinition(*GetInputParameter(i));
    const QString name = withName ? this->GetDelimitedName() : QString();
    QString def = name + QLatin1Char('(') + parameters.join(QStringLiteral(", ")) + QLatin1Char(')');
    // The RETURNS part appears only when there is a result parameter; otherwise the text ends at
    // the closing parenthesis.
    if (IKLR_RoutineParameter* result = GetResult()) def += QStringLiteral(" RETURNS ") + result->GetDatatypeStringFull();
    return def;
}

}  // namespace klrmodel
