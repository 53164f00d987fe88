#include "uIBSRole.h"

#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uKLR_DBObjects.h"

namespace {

// The entry of that name (exactly), or -1
int IndexOfName(TInterfaceList* list, const QString& name) {
    for (int i = 0; i < list->Count(); ++i) {
        auto* m = Supports<IKLR_RoleMember>(list->Get(i));
        if (m && m->GetName() == name) return i;
    }
    return -1;
}

}  // namespace

TIBSRole::TIBSRole() : m_revoked(new TInterfaceList) {}

TIBSRole::~TIBSRole() {
    m_members.reset();
    m_revoked.reset();
    m_grantee.reset();
}

IInterface* TIBSRole::QueryInterfaceObject(const TGUID& iid) {
    if (iid == IKLR_Grantee::IID) return GetGrantee();
    return this;
}

IKLR_Grantee* TIBSRole::GetGrantee() {
    if (!m_grantee) m_grantee = std::make_unique<TIBSLoadingGranteeImpl>(GetSchema(), GetName(), gtRole);
    return m_grantee.get();
}

bool TIBSRole::IsPublic() { return GetName().toUpper() == QLatin1String("PUBLIC"); }

QString TIBSRole::GetDelimitedName() { return IsPublic() ? QStringLiteral("PUBLIC") : TIBSDBObject::GetDelimitedName(); }

void TIBSRole::Loaded() {
    TIBSDBObject::Loaded();
    m_revoked->Clear();
}

TInterfaceList* TIBSRole::GetMembers() {
    if (m_members) return m_members.get();
    m_members = new TInterfaceList;
    IKLR_Schema* schema = GetSchema();
    TInterfaceList* known = schema ? schema->GetRoleMembers() : nullptr;
    TInterfaceList* members = m_members.get();
    TKLR_Cursor* q = Getq();
    try {
        m_adminMembers.clear();
        q->GetSQL().SetText(QStringLiteral("select rdb$user, rdb$grant_option from rdb$user_privileges\r\n"
                                           "where rdb$relation_name = :klr_role\r\n"
                                           "and rdb$privilege = 'M'"));
        q->SetParamAsStringByName(QStringLiteral("klr_role"), GetName());
        q->Open();
        while (!q->GetEof()) {
            const QString user = IBSTrimmedField(q, 0);
            if (!q->FieldIsNull(1) && q->GetFieldAsInteger(1) != 0) m_adminMembers.insert(user);
            if (IndexOfName(members, user) < 0) {
                IKLR_RoleMember* member = known ? RoleMemberByName(known, user) : nullptr;
                if (member) members->Add(member);
                else members->Add(static_cast<IKLR_RoleMember*>(new TIBSRoleMember(user)));
            }
            q->Next();
        }
        CloseAndCommit();
    } catch (...) {
        // The list read so far stays and is not read again
        try {
            CloseAndRollback();
        } catch (...) {
        }
        throw;
    }
    return members;
}

QString TIBSRole::MemberNames(TInterfaceList* list, int admin) {
    IKLR_Schema* schema = GetSchema();
    QStringList names;
    for (int i = 0; i < list->Count(); ++i) {
        auto* m = Supports<IKLR_RoleMember>(list->Get(i));
        if (!m) continue;
        if (admin >= 0 && m_adminMembers.contains(m->GetName()) != (admin == 0)) continue;
        names << (schema ? schema->GetObjectDelimitedName(m->GetName(), false) : m->GetName());
    }
    return names.join(QStringLiteral(", "));
}

QString TIBSRole::GetGrantSQL() { return GrantSQL(-1); }

QString TIBSRole::GrantSQL(int admin) {
    const QString names = MemberNames(GetMembers(), admin);
    if (names.isEmpty()) return QString();
    return QStringLiteral("GRANT ") + GetDelimitedName() + QStringLiteral(" TO ") + names +
           (admin == 0 ? QStringLiteral(" WITH ADMIN OPTION") : QString());
}

QString TIBSRole::GetRevokeSQL() {
    if (m_revoked->Count() == 0) return QString();
    return QStringLiteral("REVOKE ") + GetDelimitedName() + QStringLiteral(" FROM ") + MemberNames(m_revoked.get());
}

void TIBSRole::AddMember(IKLR_RoleMember* member) {
    if (!member) return;
    const QString name = member->GetName();
    TInterfaceList* members = GetMembers();
    if (IndexOfName(members, name) < 0) {
        members->Add(member);
        Changed();
    }
    const int revoked = IndexOfName(m_revoked.get(), name);
    if (revoked >= 0) m_revoked->Delete(revoked);
}

void TIBSRole::RemoveMember(IKLR_RoleMember* member) {
    if (!member) return;
    TInterfaceList* members = GetMembers();
    if (IndexOfName(members, member->GetName()) < 0) return;
    IPtr<IInterface> keep(member);  // the member list may hold the last reference
    m_revoked->Add(member);
    members->Remove(member);
    Changed();
}

IKLR_BaseInterface* TIBSRole::Copy() {
    IKLR_BaseInterface* result = TIBSDBObject::Copy();
    auto* copy = dynamic_cast<TIBSRole*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->SetOwnerName(GetOwnerName());
    copy->m_systemRole = m_systemRole;
    return result;
}

void TIBSRole::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSDBObject::ModifyFromChangedCopy(copy);
    m_members.reset();
}

TDDLList* TIBSRole::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSDBObject::ExtractDDL(options);
    const QString term = options.Contains(meoScript) ? QStringLiteral(";") : QString();
    if (options.Contains(meoModified)) {
        // The members' grants as the catalogue holds them: those with the admin option apart
        const QString grant = GrantSQL(1);
        if (!grant.trimmed().isEmpty()) AddDDLItem(grant + term, QStringLiteral("Grant to Role"));
        const QString admin = GrantSQL(0);
        if (!admin.isEmpty()) AddDDLItem(admin + term, QStringLiteral("Grant to Role"));
        const QString revoke = GetRevokeSQL();
        if (!revoke.trimmed().isEmpty()) AddDDLItem(revoke + term, QStringLiteral("Revoke from Role"));
        return list;
    }
    if (!IsPublic() && !m_systemRole) AddDDLItem(GetCreateSQL() + term, QStringLiteral("Create Role"));
    const QString grant = GrantSQL(1);
    if (!grant.trimmed().isEmpty()) AddDDLItem(grant + term, QStringLiteral("Grant to Role"));
    const QString admin = GrantSQL(0);
    if (!admin.isEmpty()) AddDDLItem(admin + term, QStringLiteral("Grant to Role"));
    return list;
}
