/*
 * Keeps a role's member list together with the names added and removed since loading. Add and
 * Remove look the name up among the held members first, then adjust the name lists; while loading,
 * neither notes a new name. Assign replaces the members alone.
 */
#include "uKLR_ModelSecurity.h"

namespace klrmodel {

IKLR_RoleMember* TMemberList::ByName(const QString& name) const {
    for (int i = 0; i < m_items.Count(); ++i)
        if (auto* m = dynamic_cast<IKLR_RoleMember*>(m_items.Get(i)); m && m->GetName() == name) return m;
    return nullptr;
}

bool TMemberList::Add(IKLR_RoleMember* member, bool loading) {
    const QString name = member->GetName();
    const bool added = !ByName(name);
    if (added) {
        m_items.Add(member);
        if (!loading && m_added.IndexOf(name) < 0) m_added.Add(name);
    }
    const int removed = m_removed.IndexOf(name);
    if (removed >= 0) m_removed.Delete(removed);
    return added;
}

bool TMemberList::Remove(IKLR_RoleMember* member, bool loading) {
    const QString name = member->GetName();
    IKLR_RoleMember* held = ByName(name);
    if (!held) return false;
    if (!loading) {
        const int added = m_added.IndexOf(name);
        // A name added since loading is simply forgotten: adding and then removing a new member
        // leaves both name lists without it.
        if (added >= 0) m_added.Delete(added);
        else if (m_removed.IndexOf(name) < 0) m_removed.Add(name);
    }
    m_items.Remove(held);
    return true;
}

void TMemberList::Assign(const TMemberList& other) {
    m_items.Clear();
    for (int i = 0; i < other.m_items.Count(); ++i) m_items.Add(other.m_items.Get(i));
}

}  // namespace klrmodel
