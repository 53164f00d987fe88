// A role of a database of the InterBase family, as a template over the module's TDBObjectT class
// and its family record: CREATE and DROP ROLE, its members (the users the role was granted to,
// read once from RDB$USER_PRIVILEGES, privilege 'M'), the GRANT and REVOKE statements that add and
// remove members, and the role as a grantee (of the record's LoadingGrantee class, gtRole).
// PUBLIC (in any letter case) is written unquoted and never created. Bodies: uIBFRoleImpl.h.
//
// TIBFRoleMember stands for a member the catalogue names but the schema holds no user object
// for (the record's RoleMember class derives from it); it is reference counted and lives as long
// as the lists that hold it.
//
// The member list is read on the first GetMembers; taking over an edited copy drops it, so that
// the next GetMembers reads what the copy's statements did. The revoked list gathers the removed
// members until the next Loaded.
#pragma once

#include <memory>

#include <QtCore/QSet>

#include "uIBFGrantee.h"
#include "uKLR_DDLList.h"
#include "uKLR_IInterfaceList.h"

// A name of the server's own roles: the server keeps the RDB$ prefix for its system objects
inline bool IBFIsSystemRoleName(const QString& name) { return name.startsWith(QLatin1String("RDB$")); }

class TIBFRoleMember : public TInterfacedObject, public virtual IKLR_RoleMember {
public:
    explicit TIBFRoleMember(const QString& name = QString()) : m_name(name) {}
    TKLR_ObjectType GetObjectType() override { return otServerUser; }
    QString GetName() override { return m_name; }
    void SetName(const QString& value) { m_name = value; }

private:
    QString m_name;
};

template <class Base, class Fam>
class TRoleT : public Base, public virtual IKLR_Role, public virtual IKLR_RoleMember, public virtual IKLR_Dropable {
public:
    TRoleT();
    ~TRoleT() override;

    // IKLR_Grantee is answered by the grantee object
    IInterface* QueryInterfaceObject(const TGUID& iid) override;

    // Empties the revoked list
    void Loaded() override;
    TKLR_ObjectType GetObjectType() override { return otRole; }
    QString GetName() override { return Base::GetName(); }
    // "PUBLIC" for PUBLIC in any case
    QString GetDelimitedName() override;
    IKLR_BaseInterface* Copy() override;
    // The member list read so far is dropped: the next GetMembers reads the catalogue
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    QString GetCreateSQL() override { return QStringLiteral("CREATE ROLE ") + GetDelimitedName(); }
    // "Create Role" (not for PUBLIC nor a system role, flagged or named RDB$...), "Grant to
    // Role"; with meoModified the grant and "Revoke from Role"
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_Role
    // Read once from the catalogue; a member the schema knows is that object
    TInterfaceList* GetMembers() override;
    // The grant to every member, without options
    QString GetGrantSQL() override;
    QString GetRevokeSQL() override;
    void AddMember(IKLR_RoleMember* member) override;
    void RemoveMember(IKLR_RoleMember* member) override;
    bool GetSystemRole() override { return m_systemRole; }
    void SetSystemRole(bool value) override { m_systemRole = value; }
    TInterfaceList* GetRevokedMembers() { return m_revoked.get(); }

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP ROLE ") + GetDelimitedName(); }
    bool GetCanDrop() override { return !m_systemRole; }

    IKLR_Grantee* GetGrantee();

private:
    bool IsPublic();
    // The delimited names of the list's members; with `admin` set only those that hold the role
    // WITH ADMIN OPTION (0) or only those that do not (1); unset: all
    QString MemberNames(TInterfaceList* list, int admin = -1);
    // GetGrantSQL for the members selected as in MemberNames; those that hold the role WITH
    // ADMIN OPTION (0) are granted it with that option, as the catalogue has it
    QString GrantSQL(int admin);
    QSet<QString> m_adminMembers;  // read with the members

    std::unique_ptr<TIBFGranteeBase> m_grantee;  // of the family's LoadingGrantee class
    IPtr<TInterfaceList> m_members;
    IPtr<TInterfaceList> m_revoked;
    bool m_systemRole = false;
};
