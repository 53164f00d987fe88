// The bodies of TColumnT (uKLR_ModelColumn.h), included only by the module unit that
// instantiates it.
#pragma once

#include "uKLR_ModelColumn.h"

namespace klrmodel {

template <class Base, class Mod>
void TColumnT<Base, Mod>::Changed() {
    Base::Changed();
    if (m_relation && !this->IsLoading()) m_relation->Changed();
}

template <class Base, class Mod>
void TColumnT<Base, Mod>::Loaded() {
    Base::Loaded();
    m_saved = Current();
}

template <class Base, class Mod>
TColumnState TColumnT<Base, Mod>::Current() {
    TColumnState s = m_s;
    s.Name = this->GetName();
    return s;
}

template <class Base, class Mod>
void TColumnT<Base, Mod>::SetDomain(IKLR_Domain* value) {
    if (!Accept<Mod>(TAttr::Domain)) return;
    m_domain = value;
    Edit<Mod>(*this, TAttr::Domain, m_s.DomainName, value ? value->GetName() : QString());
}

template <class Base, class Mod>
IKLR_BaseInterface* TColumnT<Base, Mod>::Copy() {
    IKLR_BaseInterface* result = Base::Copy();
    auto* copy = dynamic_cast<TColumnT*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    copy->m_s = m_s;
    copy->m_relation = m_relation;
    copy->m_domain = m_domain;
    copy->Loaded();
    copy->m_saved = m_saved;
    return result;
}

template <class Base, class Mod>
void TColumnT<Base, Mod>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    auto* c = dynamic_cast<TColumnT*>(copy ? copy->GetImplementor() : nullptr);
    if (c) {
        m_s = c->m_s;
        m_domain = c->m_domain;
    }
    Base::ModifyFromChangedCopy(copy);
    m_saved = Current();
}

template <class Base, class Mod>
void TColumnT<Base, Mod>::Assign(IKLR_Column& other) {
    if (auto* o = dynamic_cast<TColumnT*>(other.GetImplementor())) {
        if (o == this) return;
        const bool differs = !(m_s == o->m_s);
        m_s = o->m_s;
        m_domain = o->m_domain;
        if (differs) this->Changed();
        return;
    }
    SetDatatype(other.GetDatatype());
    SetLength(other.GetLength());
    SetScale(other.GetScale());
    SetPrecision(other.GetPrecision());
    SetDefault(other.GetDefault());
    SetNotNULL(other.GetNotNULL());
    SetPrimaryKey(other.GetPrimaryKey());
    SetAutoInc(other.GetAutoInc());
    SetComputedBy(other.GetComputedBy());
    SetDomainName(other.GetDomainName());
    if (KStringList* values = other.GetEnumValues()) SetEnumValues(*values);
}

template <class Base, class Mod>
QString TColumnT<Base, Mod>::GetAlterSQL() {
    auto* table = dynamic_cast<IKLR_Table*>(m_relation);
    if (!table) return QString();
    QStringList lines = Mod::AlterColumn(*table, *this, m_saved);
    for (QString& line : lines) line += QLatin1Char(';');
    return lines.join(QLatin1Char('\n'));
}

}  // namespace klrmodel
