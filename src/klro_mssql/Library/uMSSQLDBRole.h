// Groups (SQL Server 6.5: each user in one group, "public" by default, moved with
// sp_changegroup) and database roles (from 7.0: a standard role with users and roles as
// members, or an application role with a password and no members). Both keep their members
// with the names added and removed in an editor (klrmodel::TMemberList), hold statement
// privileges, are grantees of object privileges (their TMSSQLGranteeImpl, made on the first
// request of IKLR_Grantee), and write their create, membership and privilege statements. When
// saved changes are accepted (Loaded outside loading) they bring the user objects' groups and
// role lists in line.
//
// Members are read on the first request of an object that is not new: a group's on 6.5 from
// sysusers, a standard role's with sp_helprolemember (6.5: sysusers), each name looked up in
// the schema's member list (names it does not hold are left out), on the object's own cursor.
//
// Names and passwords go into the procedures' string literals with their quotes doubled; 2005
// statements name the role, its owner and its default schema delimited. An application role's
// create statement carries the password: its DDL item's display text has it masked
// (TDDLItem::DisplaySQL), and only the statement run holds it. The password is never read from
// the server and never copied.
#pragma once

#include <memory>

#include "uKLR_ModelSecurity.h"
#include "uMSSQLDBObject.h"
#include "uMSSQLGrantee.h"

class TMSSQLDBGroup : public TMSSQLDBObject, public virtual IKLR_MSGroup, public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLDBGroup)
    TMSSQLDBGroup();
    ~TMSSQLDBGroup() override;

    IInterface* QueryInterfaceObject(const TGUID& iid) override;
    TMSSQLGranteeImpl* Grantee() { return m_grantee.Get(this, gtGroup); }

    TKLR_ObjectType GetObjectType() override { return otGroup; }
    // Outside loading: the added users leave their previous group and every member user gets
    // this group; the base's; the removed users go to "public"; the loaded values
    void Loaded() override;
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    QString GetCreateSQL() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    QString GetDelimitedName() override { return TMSSQLModule::DelimitedPart(GetName()); }

    // IKLR_Group
    TInterfaceList* GetMembers() override;
    QString GetGrantSQL() override;
    QString GetRevokeSQL() override;
    void AddMember(IKLR_GroupMember* member) override;
    void RemoveMember(IKLR_GroupMember* member) override;
    bool GetSystemGroup() override { return m_system; }
    void SetSystemGroup(bool value) override { m_system = value; }
    klrms::TSystemPrivileges GetSystemPrivileges() override { return m_privileges; }
    void SetSystemPrivileges(klrms::TSystemPrivileges value) override { klrmodel::SetAndTell(*this, m_privileges, value); }
    klrmodel::TMemberList& Members() { return m_members; }

    // IKLR_Dropable
    QString GetDropSQL() override;
    bool GetCanDrop() override { return !m_system; }

private:
    klrmodel::TMemberList m_members;
    bool m_system = false;
    klrms::TSystemPrivileges m_privileges, m_loadedPrivileges;
    TMSSQLGranteeHolder m_grantee;
};

class TMSSQLDBRole : public klrmodel::TRoleT<TMSSQLDBObject, TMSSQLModule>,
                     public virtual IKLR_MSRole,
                     public virtual IKLR_Dropable,
                     public virtual IKLR_RoleMember {
    using Model = klrmodel::TRoleT<TMSSQLDBObject, TMSSQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLDBRole)
    TMSSQLDBRole();
    ~TMSSQLDBRole() override;

    IInterface* QueryInterfaceObject(const TGUID& iid) override;
    TMSSQLGranteeImpl* Grantee() { return m_grantee.Get(this, gtRole); }

    QString GetName() override { return Model::GetName(); }
    TKLR_ObjectType GetObjectType() override { return otRole; }
    // "Application Role" or "Database Role"
    QString GetExtendedText() override;
    QString GetQualifiedName() override { return GetName(); }
    QString GetDelimitedName() override { return TMSSQLModule::DelimitedPart(GetName()); }
    // Outside loading: every member user gets the role, every removed user loses it; then the
    // model's (the names settled) and the loaded values
    void Loaded() override;
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // By kind and version; an application role's with its password (see DisplayCreateSQL)
    QString GetCreateSQL() override;
    // The create statement with an application role's password masked
    QString DisplayCreateSQL();
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_Role: members of a standard role only (an application role fails an assertion)
    void AddMember(IKLR_RoleMember* member) override;
    void RemoveMember(IKLR_RoleMember* member) override;
    QString GetGrantSQL() override;
    QString GetRevokeSQL() override;
    // The record's LoadMembers: a standard role's members from the catalogue
    void ReadMembers(TInterfaceList& into);

    // IKLR_MSRole
    klrms::TRoleType GetRoleType() override { return m_type; }
    void SetRoleType(klrms::TRoleType value) override { m_type = value; }
    QString GetPassword() override { return m_password; }
    void SetPassword(const QString& value) override { m_password = value; }
    klrms::TSystemPrivileges GetSystemPrivileges() override { return m_privileges; }
    void SetSystemPrivileges(klrms::TSystemPrivileges value) override { klrmodel::SetAndTell(*this, m_privileges, value); }
    QString GetDefaultSchema() override { return m_defaultSchema; }
    void SetDefaultSchema(const QString& value) override { klrmodel::SetAndTell(*this, m_defaultSchema, value); }
    klrmodel::TMemberList& MemberList() { return Members(); }

    // IKLR_Dropable
    QString GetDropSQL() override;
    bool GetCanDrop() override { return !GetSystemRole(); }

private:
    QString CreateSQL(const QString& password);

    klrms::TRoleType m_type = klrms::rtSQLRole;
    QString m_password, m_defaultSchema, m_loadedDefaultSchema;
    klrms::TSystemPrivileges m_privileges, m_loadedPrivileges;
    TMSSQLGranteeHolder m_grantee;
};

extern template class klrmodel::TRoleT<TMSSQLDBObject, TMSSQLModule>;
