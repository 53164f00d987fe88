// The bodies of TRoleT (uIBFRole.h), included only by the module unit that instantiates it.
#pragma once

#include "uIBFGrantee.h"
#include "uIBFRole.h"

#include "uKLR_CatalogueRead.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uKLR_DBObjects.h"

// The entry of that name (exactly), or -1
inline int IBFIndexOfRoleMember(TInterfaceList* list, const QString& name) {
    for (int i = 0; i < list->Count(); ++i) {
        // Entries that are no role members are skipped but still counted, so the index can be
        // passed straight to Delete.
        auto* m = Supports<IKLR_RoleMember>(list->Get(i));
        if (m && m->GetName() == name) return i;
    }
    return -1;
}

// The revoked list exists for the whole life of the role, so it is used without a null test; a
// null m_members, in contrast, means not read yet.
template <class Base, class Fam>
TRoleT<Base, Fam>::TRoleT() : m_revoked(new TInterfaceList) {}

template <class Base, class Fam>
TRoleT<Base, Fam>::~TRoleT() {
    m_members.reset();
    m_revoked.reset();
    m_grantee.reset();
}

template <class Base, class Fam>
IInterface* TRoleT<Base, Fam>::QueryInterfaceObject(const TGUID& iid) {
    if (iid == IKLR_Grantee::IID) return this->GetGrantee();
    return this;
}

template <class Base, class Fam>
IKLR_Grantee* TRoleT<Base, Fam>::GetGrantee() {
    // Built on first request from the schema and name of that moment. The role owns it, so the
    // pointer returned ends with the role.
    if (!m_grantee) m_grantee = std::make_unique<typename Fam::LoadingGrantee>(this->GetSchema(), this->GetName(), gtRole);
    return m_grantee.get();
}

template <class Base, class Fam>
bool TRoleT<Base, Fam>::IsPublic() { return this->GetName().toUpper() == QLatin1String("PUBLIC"); }

template <class Base, class Fam>
QString TRoleT<Base, Fam>::GetDelimitedName() { return this->IsPublic() ? QStringLiteral("PUBLIC") : Base::GetDelimitedName(); }

template <class Base, class Fam>
void TRoleT<Base, Fam>::Loaded() {
    Base::Loaded();
    m_revoked->Clear();
}

template <class Base, class Fam>
TInterfaceList* TRoleT<Base, Fam>::GetMembers() {
    // A list that was read and found empty is not null and is therefore not read again.
    if (m_members) return m_members.get();
    m_members = new TInterfaceList;
    IKLR_Schema* schema = this->GetSchema();
    TInterfaceList* known = schema ? schema->GetRoleMembers() : nullptr;
    TInterfaceList* members = m_members.get();
    TKLR_Cursor* q = this->Getq();
    // A failed read keeps the list read so far, which is not read again
    KLR_ReadCommitted(
        [&] {
            m_adminMembers.clear();
            q->GetSQL().SetText(QStringLiteral("select rdb$user, rdb$grant_option from rdb$user_privileges\r\n"
                                               "where rdb$relation_name = :klr_role\r\n"
                                               "and rdb$privilege = 'M'"));
            q->SetParamAsStringByName(QStringLiteral("klr_role"), this->GetName());
            q->Open();
            while (!q->GetEof()) {
                const QString user = IBSTrimmedField(q, 0);
                // This stands before the duplicate test on purpose. A user granted the role by two
                // grantors has two rows: with options 0 and 2 the user is listed once and still
                // counts as holding the admin option.
                if (!q->FieldIsNull(1) && q->GetFieldAsInteger(1) != 0) m_adminMembers.insert(user);
                if (IBFIndexOfRoleMember(members, user) < 0) {
                    IKLR_RoleMember* member = known ? RoleMemberByName(known, user) : nullptr;
                    if (member) members->Add(member);
                    else members->Add(static_cast<IKLR_RoleMember*>(new typename Fam::RoleMember(user)));
                }
                q->Next();
            }
        },
        [this] { this->CloseAndCommit(); }, [this] { this->CloseAndRollback(); });
    return members;
}

template <class Base, class Fam>
QString TRoleT<Base, Fam>::MemberNames(TInterfaceList* list, int admin) {
    IKLR_Schema* schema = this->GetSchema();
    QStringList names;
    for (int i = 0; i < list->Count(); ++i) {
        auto* m = Supports<IKLR_RoleMember>(list->Get(i));
        if (!m) continue;
        // With ANN holding the admin option and BOB not, 0 selects ANN, 1 selects BOB and -1 gives
        // "ANN, BOB". AddMember does not touch the set, so a newly added user falls under 1, the
        // plain grant.
        if (admin >= 0 && m_adminMembers.contains(m->GetName()) != (admin == 0)) continue;
        names << (schema ? schema->GetObjectDelimitedName(m->GetName(), false) : m->GetName());
    }
    return names.join(QStringLiteral(", "));
}

template <class Base, class Fam>
QString TRoleT<Base, Fam>::GetGrantSQL() { return this->GrantSQL(-1); }

template <class Base, class Fam>
QString TRoleT<Base, Fam>::GrantSQL(int admin) {
    const QString names = this->MemberNames(this->GetMembers(), admin);
    // No selected member means no statement, so callers must test for an empty text.
    if (names.isEmpty()) return QString();
    return QStringLiteral("GRANT ") + this->GetDelimitedName() + QStringLiteral(" TO ") + names +
           (admin == 0 ? QStringLiteral(" WITH ADMIN OPTION") : QString());
}

template <class Base, class Fam>
QString TRoleT<Base, Fam>::GetRevokeSQL() {
    if (m_revoked->Count() == 0) return QString();
    return QStringLiteral("REVOKE ") + this->GetDelimitedName() + QStringLiteral(" FROM ") + this->MemberNames(m_revoked.get());
}

template <class Base, class Fam>
void TRoleT<Base, Fam>::AddMember(IKLR_RoleMember* member) {
    if (!member) return;
    const QString name = member->GetName();
    // The catalogue is read before the test, so a user who already holds the role is not added a
    // second time.
    TInterfaceList* members = this->GetMembers();
    if (IBFIndexOfRoleMember(members, name) < 0) {
        members->Add(member);
        this->Changed();
    }
    // Adding a member back cancels its pending revoke: after RemoveMember and AddMember of the
    // same name no REVOKE is written for it. This runs even when the name was already listed.
    const int revoked = IBFIndexOfRoleMember(m_revoked.get(), name);
    if (revoked >= 0) m_revoked->Delete(revoked);
}

template <class Base, class Fam>
void TRoleT<Base, Fam>::RemoveMember(IKLR_RoleMember* member) {
    if (!member) return;
    TInterfaceList* members = this->GetMembers();
    // Someone who is not a member is not put on the revoked list, so each name there held the role
    // or had been added to it.
    if (IBFIndexOfRoleMember(members, member->GetName()) < 0) return;
    IPtr<IInterface> keep(member);  // the member list may hold the last reference
    m_revoked->Add(member);
    members->Remove(member);
    this->Changed();
}

template <class Base, class Fam>
IKLR_BaseInterface* TRoleT<Base, Fam>::Copy() {
    IKLR_BaseInterface* result = Base::Copy();
    auto* copy = dynamic_cast<TRoleT*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    // Owner and system flag are carried over, but no members: the copy reads its own on the first
    // GetMembers.
    copy->SetOwnerName(this->GetOwnerName());
    copy->m_systemRole = m_systemRole;
    return result;
}

template <class Base, class Fam>
void TRoleT<Base, Fam>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Base::ModifyFromChangedCopy(copy);
    // The admin set can stay, because the next read clears it before filling it.
    m_members.reset();
}

template <class Base, class Fam>
TDDLList* TRoleT<Base, Fam>::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = Base::ExtractDDL(options);
    const QString term = options.Contains(meoScript) ? QStringLiteral(";") : QString();
    // For a modified role only grants and revokes are written, never the CREATE.
    if (options.Contains(meoModified)) {
        // The members' grants as the catalogue holds them: those with the admin option apart
        const QString grant = this->GrantSQL(1);
        if (!grant.trimmed().isEmpty()) this->AddDDLItem(grant + term, QStringLiteral("Grant to Role"));
        const QString admin = this->GrantSQL(0);
        if (!admin.isEmpty()) this->AddDDLItem(admin + term, QStringLiteral("Grant to Role"));
        const QString revoke = this->GetRevokeSQL();
        if (!revoke.trimmed().isEmpty()) this->AddDDLItem(revoke + term, QStringLiteral("Revoke from Role"));
        return list;
    }
    if (!this->IsPublic() && !m_systemRole && !IBFIsSystemRoleName(this->GetName())) this->AddDDLItem(this->GetCreateSQL() + term, QStringLiteral("Create Role"));
    // A full extract describes the role as it stands, so the grants follow its creation and the
    // revoked members are not mentioned.
    const QString grant = this->GrantSQL(1);
    if (!grant.trimmed().isEmpty()) this->AddDDLItem(grant + term, QStringLiteral("Grant to Role"));
    const QString admin = this->GrantSQL(0);
    if (!admin.isEmpty()) this->AddDDLItem(admin + term, QStringLiteral("Grant to Role"));
    return list;
}
