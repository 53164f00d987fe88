// The bodies of TGranteeT (uKLR_ModelSecurity.h), included only by the module unit that
// instantiates it.
#pragma once

#include "uKLR_ModelSecurity.h"

namespace klrmodel {

template <class Mod>
std::vector<std::unique_ptr<TGrantRecord>>& TGranteeT<Mod>::Records() {
    if (!m_records) {
        m_records = std::make_unique<std::vector<std::unique_ptr<TGrantRecord>>>();
        try {
            Mod::LoadGrants(*this);
        } catch (...) {
            m_records.reset();
            throw;
        }
    }
    return *m_records;
}

template <class Mod>
TGrantRecord& TGranteeT<Mod>::RecordOf(const QString& grantableName, TKLR_ObjectType kind) {
    auto& records = Records();
    for (const auto& r : records)
        if (r->GrantableName == grantableName && Mod::SameGrantable(r->GrantableKind, kind)) return *r;
    auto record = std::make_unique<TGrantRecord>();
    record->GrantableName = grantableName;
    record->GrantableKind = kind;
    records.push_back(std::move(record));
    return *records.back();
}

template <class Mod>
void TGranteeT<Mod>::AddGranted(const QString& grantableName, TKLR_ObjectType kind, TPrivilege privilege) {
    TGrantRecord& r = RecordOf(grantableName, kind);
    r.States[privilege] = psGranted;
    r.SavedStates[privilege] = psGranted;
}

template <class Mod>
template <class F>
void TGranteeT<Mod>::ForEach(IKLR_Grantable* grantable, TPrivileges privileges, F&& change) {
    if (!grantable) return;
    TGrantRecord& r = RecordOf(grantable->GetName(), grantable->GetObjectType());
    for (int i = prSelect; i <= prGrant; ++i)
        if (privileges.Contains(TPrivilege(i))) change(r.States[size_t(i)], r.SavedStates[size_t(i)]);
}

template <class Mod>
void TGranteeT<Mod>::TogglePrivilegeState(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [](TPrivilegeState& s, TPrivilegeState saved) {
        switch (s) {
        case psNotGranted: s = psGrantPending; break;
        case psGrantPending: s = saved == psNotGranted ? psNotGranted : psRevokePending; break;
        case psGranted: s = psRevokePending; break;
        case psRevokePending: s = saved == psGranted ? psGranted : psNotGranted; break;
        default: break;
        }
    });
    m_changed = true;
}

template <class Mod>
void TGranteeT<Mod>::Grant(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [](TPrivilegeState& s, TPrivilegeState saved) {
        s = (saved == psNotGranted || saved == psDenied) ? psGrantPending : saved;
    });
    m_changed = true;
}

template <class Mod>
void TGranteeT<Mod>::Revoke(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [](TPrivilegeState& s, TPrivilegeState saved) {
        s = (saved == psGranted || saved == psDenied) ? psRevokePending : saved;
    });
    m_changed = true;
}

template <class Mod>
void TGranteeT<Mod>::Reset(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [](TPrivilegeState& s, TPrivilegeState saved) { s = saved; });
    m_changed = false;
}

template <class Mod>
void TGranteeT<Mod>::Save(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [](TPrivilegeState& s, TPrivilegeState& saved) {
        if (s == psGrantPending) s = psGranted;
        else if (s == psRevokePending) s = psNotGranted;
        else if (s == psDenyPending) s = psDenied;
        saved = s;
    });
    m_changed = false;
}

template <class Mod>
TPrivilegeState TGranteeT<Mod>::PrivilegeState(IKLR_Grantable* grantable, TPrivilege privilege) {
    if (!grantable) return psUnknown;
    return RecordOf(grantable->GetName(), grantable->GetObjectType()).States[privilege];
}

template <class Mod>
KStringList* TGranteeT<Mod>::GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) {
    m_statements.Clear();
    const QString grantee = Mod::GranteeText(m_schema, m_name, m_granteeType);
    for (const auto& r : Records()) {
        if (!grantableName.isEmpty() && r->GrantableName != grantableName) continue;
        QStringList grants, revokes;
        for (int i = prSelect; i <= prGrant; ++i) {
            const TPrivilegeState s = r->States[size_t(i)];
            const QString word = Mod::PrivilegeWord(TPrivilege(i));
            if (word.isEmpty()) continue;
            if (s == psGrantPending || (s == psGranted && statementType == stAll)) grants << word;
            else if (s == psRevokePending) revokes << word;
        }
        const QString object = Mod::GrantableText(m_schema, r->GrantableName, r->GrantableKind);
        if (!revokes.isEmpty()) m_statements.Add(Mod::RevokeSQL(revokes, object, grantee));
        if (!grants.isEmpty()) m_statements.Add(Mod::GrantSQL(grants, object, grantee));
    }
    return &m_statements;
}

}  // namespace klrmodel
