// The bodies of TColumnT (uKLR_ModelColumn.h), included only by the module unit that
// instantiates it.
#pragma once

#include "uKLR_ModelColumn.h"
// the record's default bodies, which these bodies call: a unit instantiating them has them all
#include "uKLR_ModelRecordImpl.h"

namespace klrmodel {

template <class Base, class Mod>
void TColumnT<Base, Mod>::Changed() {
    Base::Changed();
    if (m_relation && !this->IsLoading()) m_relation->Changed();
}

template <class Base, class Mod>
void TColumnT<Base, Mod>::Loaded() {
    Typed::Loaded();
    this->m_saved.Name = this->GetName();
}

template <class Base, class Mod>
TColumnState TColumnT<Base, Mod>::Current() {
    TColumnState s = this->m_s;
    s.Name = this->GetName();
    return s;
}

template <class Base, class Mod>
void TColumnT<Base, Mod>::SetDomain(IKLR_Domain* value) {
    if (!Accept<Mod>(TAttr::Domain)) return;
    m_domain = value;
    Edit<Mod>(*this, TAttr::Domain, this->m_s.DomainName, value ? value->GetName() : QString());
}

template <class Base, class Mod>
IKLR_BaseInterface* TColumnT<Base, Mod>::Copy() {
    IKLR_BaseInterface* result = Typed::Copy();
    if (auto* copy = dynamic_cast<TColumnT*>(result ? result->GetImplementor() : nullptr)) {
        copy->m_relation = m_relation;
        copy->m_domain = m_domain;
    }
    return result;
}

template <class Base, class Mod>
void TColumnT<Base, Mod>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    if (auto* c = dynamic_cast<TColumnT*>(copy ? copy->GetImplementor() : nullptr)) m_domain = c->m_domain;
    Typed::ModifyFromChangedCopy(copy);
    this->m_saved.Name = this->GetName();
}

template <class Base, class Mod>
void TColumnT<Base, Mod>::Assign(IKLR_Column& other) {
    if (auto* o = dynamic_cast<TColumnT*>(other.GetImplementor())) {
        if (o == this) return;
        const bool differs = !(this->m_s == o->m_s);
        this->m_s = o->m_s;
        m_domain = o->m_domain;
        if (differs) this->Changed();
        return;
    }
    this->SetDatatype(other.GetDatatype());
    this->SetLength(other.GetLength());
    this->SetScale(other.GetScale());
    this->SetPrecision(other.GetPrecision());
    this->SetDefault(other.GetDefault());
    this->SetNotNULL(other.GetNotNULL());
    this->SetPrimaryKey(other.GetPrimaryKey());
    this->SetAutoInc(other.GetAutoInc());
    this->SetComputedBy(other.GetComputedBy());
    this->SetDomainName(other.GetDomainName());
    if (KStringList* values = other.GetEnumValues()) this->SetEnumValues(*values);
}

template <class Base, class Mod>
QString TColumnT<Base, Mod>::GetAlterSQL() {
    auto* table = dynamic_cast<IKLR_Table*>(m_relation);
    if (!table) return QString();
    QStringList lines = Mod::AlterColumn(*table, *this, this->m_saved);
    for (QString& line : lines) line += QLatin1Char(';');
    return lines.join(QLatin1Char('\n'));
}

}  // namespace klrmodel
