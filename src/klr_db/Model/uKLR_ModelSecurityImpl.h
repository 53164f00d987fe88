// The bodies of TGranteeT (uKLR_ModelSecurity.h), included only by the module unit that
// instantiates it.
#pragma once

#include "uKLR_ModelSecurity.h"
// the record's default bodies, which these bodies call: a unit instantiating them has them all
#include "uKLR_ModelRecordImpl.h"

namespace klrmodel {

// The grants load on first use. The list has to exist before LoadGrants runs: a loader that calls
// AddLoaded comes back here through RecordOf, finds m_records set and goes on instead of loading
// again without end.
template <class Mod>
std::vector<std::unique_ptr<TGrantRecord>>& TGranteeT<Mod>::Records() {
    if (!m_records) {
        m_records = std::make_unique<std::vector<std::unique_ptr<TGrantRecord>>>();
        try {
            Mod::LoadGrants(*this);
        } catch (...) {
            // Drops the partly filled list, so that the next call loads again rather than taking
            // half the grants for the whole.
            m_records.reset();
            throw;
        }
    }
    return *m_records;
}

// Finds the record by name and kind, and starts a new one on a miss, so even a question about an
// unknown object adds a record. The reference stays good while the list grows, since the vector
// moves the unique_ptrs and not the records.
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

// The next state depends on the saved one. Saved as not granted, a privilege swings between not
// granted and grant pending; saved as granted, between granted and revoke pending. Saved as denied
// and then put to grant pending, it goes round revoke pending, not granted and grant pending. A
// denied state itself stays put.
template <class Self>
TPrivilegeState TModuleRecordT<Self>::Toggled(TPrivilegeState current, TPrivilegeState saved) {
    switch (current) {
    case psNotGranted: return psGrantPending;
    case psGrantPending: return saved == psNotGranted ? psNotGranted : psRevokePending;
    case psGranted: return psRevokePending;
    case psRevokePending: return saved == psGranted ? psGranted : psNotGranted;
    default: return current;
    }
}

// Revokes come before grants and denies. Column privileges follow, one statement for each word, as
// in SELECT (A, B).
template <class Self>
void TModuleRecordT<Self>::RecordStatements(const TGrantWords& words, const QString& object, const QString& grantee,
                                            KStringList& into) {
    if (!words.Revokes.isEmpty()) into.Add(Self::RevokeSQL(words.Revokes, object, grantee));
    if (!words.Grants.isEmpty()) into.Add(Self::GrantSQL(words.Grants, object, grantee));
    if (!words.Denies.isEmpty()) into.Add(Self::DenySQL(words.Denies, object, grantee));
    for (const TGrantWords::TOnColumns& c : words.OnColumns) {
        const QStringList word{c.Word + QStringLiteral(" (") + c.Columns.join(QStringLiteral(", ")) + QLatin1Char(')')};
        into.Add(c.Denied ? Self::DenySQL(word, object, grantee) : Self::GrantSQL(word, object, grantee));
    }
}

// Collects the pending changes; with stAll the settled grants and denies come too.
template <class Mod>
TGrantWords GrantWordsOf(const TGrantRecord& record, TGrantStatementType statementType) {
    TGrantWords words;
    const bool all = statementType == stAll;
    for (int i = prSelect; i <= prGrant; ++i) {
        const TPrivilegeState s = record.States[size_t(i)];
        const QString word = Mod::PrivilegeWord(TPrivilege(i));
        if (word.isEmpty()) continue;
        const QStringList& columns = record.Columns[size_t(i)];
        // An unchanged privilege on columns is written with its columns, and just for stAll. Once
        // its state differs from the saved one it is handled below as a change on the whole
        // object.
        if (!columns.isEmpty() && s == record.SavedStates[size_t(i)]) {
            if (all && (s == psGranted || s == psDenied)) words.OnColumns.push_back({word, columns, s == psDenied});
            continue;
        }
        if (s == psGrantPending || (s == psGranted && all)) words.Grants << word;
        else if (s == psRevokePending) words.Revokes << word;
        else if (s == psDenyPending || (s == psDenied && all)) words.Denies << word;
    }
    return words;
}

// Sets both states alike, so a loaded privilege does not count as pending.
template <class Mod>
void TGranteeT<Mod>::AddLoaded(const QString& grantableName, TKLR_ObjectType kind, TPrivilege privilege, TPrivilegeState state,
                               const QStringList& columns) {
    TGrantRecord& r = RecordOf(grantableName, kind);
    r.States[privilege] = state;
    r.SavedStates[privilege] = state;
    if (columns.isEmpty()) r.Columns[privilege].clear();
    else
        for (const QString& c : columns)
            if (!r.Columns[privilege].contains(c)) r.Columns[privilege] << c;
}

// Hands out references into the record, so the callback writes straight to it. A null grantable
// changes nothing.
template <class Mod>
template <class F>
void TGranteeT<Mod>::ForEach(IKLR_Grantable* grantable, TPrivileges privileges, F&& change) {
    if (!grantable) return;
    TGrantRecord& r = RecordOf(Mod::GrantableKey(grantable), grantable->GetObjectType());
    for (int i = prSelect; i <= prGrant; ++i)
        if (privileges.Contains(TPrivilege(i))) change(r.States[size_t(i)], r.SavedStates[size_t(i)], r.Columns[size_t(i)]);
}

template <class Mod>
void TGranteeT<Mod>::TogglePrivilegeState(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [](TPrivilegeState& s, TPrivilegeState saved, QStringList&) { s = Mod::Toggled(s, saved); });
    m_changed = true;
}

template <class Mod>
void TGranteeT<Mod>::Grant(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [](TPrivilegeState& s, TPrivilegeState saved, QStringList&) {
        // Works from the saved state: granting a saved grant that is marked for revoking takes the
        // mark away and needs no SQL.
        s = (saved == psNotGranted || saved == psDenied) ? psGrantPending : saved;
    });
    m_changed = true;
}

template <class Mod>
void TGranteeT<Mod>::Revoke(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [](TPrivilegeState& s, TPrivilegeState saved, QStringList&) {
        s = (saved == psGranted || saved == psDenied) ? psRevokePending : saved;
    });
    m_changed = true;
}

template <class Mod>
void TGranteeT<Mod>::Reset(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [](TPrivilegeState& s, TPrivilegeState saved, QStringList&) { s = saved; });
    m_changed = false;
}

// Settles pending states in the model; it sends nothing to the server.
template <class Mod>
void TGranteeT<Mod>::Save(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [](TPrivilegeState& s, TPrivilegeState& saved, QStringList& columns) {
        if (s == psGrantPending) s = psGranted;
        else if (s == psRevokePending) s = psNotGranted;
        else if (s == psDenyPending) s = psDenied;
        // a change is one on the whole object
        if (s != saved) columns.clear();
        // Must follow the comparison above, which still needs the old saved state.
        saved = s;
    });
    m_changed = false;
}

template <class Mod>
TPrivilegeState TGranteeT<Mod>::PrivilegeState(IKLR_Grantable* grantable, TPrivilege privilege) {
    if (!grantable) return psUnknown;
    return RecordOf(Mod::GrantableKey(grantable), grantable->GetObjectType()).States[privilege];
}

// Fills one list that the grantee keeps, so the next call overwrites the last answer. An empty
// name takes every record.
template <class Mod>
KStringList* TGranteeT<Mod>::GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) {
    m_statements.Clear();
    const QString grantee = Mod::GranteeText(m_schema, m_name, m_granteeType);
    for (const auto& r : Records()) {
        if (!grantableName.isEmpty() && r->GrantableName != grantableName) continue;
        const TGrantWords words = GrantWordsOf<Mod>(*r, statementType);
        if (words.IsEmpty()) continue;
        Mod::RecordStatements(words, Mod::GrantableText(m_schema, r->GrantableName, r->GrantableKind), grantee, m_statements);
    }
    return &m_statements;
}

}  // namespace klrmodel
