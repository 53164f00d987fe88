// A database user of SQL Server (TMSSQLDBUser): the login it maps to, its one group on 6.5,
// the roles it is a member of from 7.0 on, and its statement privileges; a grantee of object
// privileges through its TMSSQLGranteeImpl (made on the first request of IKLR_Grantee, reading
// the user's privileges then). It gives the login access (sp_grantdbaccess), sets the
// memberships (sp_addrolemember, sp_droprolemember, sp_changegroup) and grants or revokes the
// statement privileges, as a whole or as the changes since loading.
//
// Names and the login go into the procedures' string literals with their quotes doubled; the
// privilege statements name the user delimited as one part. The role "public" (exactly) and
// empty role names are never written. A user has no password or personal names: those getters
// answer empty and the setters keep nothing.
//
// dbo (any case) cannot be dropped, nor guest (any case) in the databases master and tempdb
// (the session's database, not the schema, which on 2005 is dbo).
#pragma once

#include <memory>

#include "uKLR_ModelSecurity.h"
#include "uMSSQLDBObject.h"
#include "uMSSQLGrantee.h"

class TMSSQLDBUser : public klrmodel::TUserT<TMSSQLDBObject, TMSSQLModule>,
                     public virtual IKLR_MSUser,
                     public virtual IKLR_Dropable,
                     public virtual IKLR_RoleMember {
    using Model = klrmodel::TUserT<TMSSQLDBObject, TMSSQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLDBUser)
    TMSSQLDBUser();
    ~TMSSQLDBUser() override;

    // IKLR_Grantee is answered by the user's grantee
    IInterface* QueryInterfaceObject(const TGUID& iid) override;
    TMSSQLGranteeImpl* Grantee() { return m_grantee.Get(this, gtUser); }

    // The base's, then the roles, the group and the privileges are the loaded ones
    void Loaded() override;
    // The copy gets the login, the group, the roles and the privileges as loaded values
    IKLR_BaseInterface* Copy() override;
    // The base's, then the copy's roles
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The name checks, then "No Login Name specified." for a user other than guest without one
    TMessageList* SaveMessages() override;
    QString GetName() override { return Model::GetName(); }
    TKLR_ObjectType GetObjectType() override { return otUser; }
    QString GetQualifiedName() override { return GetName(); }
    QString GetQualifiedDelimitedName() override { return TMSSQLModule::DelimitedPart(GetName()); }
    QString GetDelimitedName() override { return TMSSQLModule::DelimitedPart(GetName()); }
    QString GetCreateSQL() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_User: nothing of its own
    QString GetPassword() override { return QString(); }
    void SetPassword(const QString&) override {}
    QString GetFirstName() override { return QString(); }
    void SetFirstName(const QString&) override {}
    QString GetLastName() override { return QString(); }
    void SetLastName(const QString&) override {}
    QString GetMiddleName() override { return QString(); }
    void SetMiddleName(const QString&) override {}

    // IKLR_MSUser
    QString GetLoginName() override { return m_login; }
    void SetLoginName(const QString& value) override { m_login = value; }
    // The live list, made with "public" on the first call (the loaded list with it, empty)
    KStringList* GetRoles() override;
    // The roles become these (an empty name left out), without a change notice
    void SetRoles(const KStringList& value) override;
    QString GetGroup() override { return m_group; }
    void SetGroup(const QString& value) override { klrmodel::SetAndTell(*this, m_group, value); }
    klrms::TSystemPrivileges GetSystemPrivileges() override { return m_privileges; }
    void SetSystemPrivileges(klrms::TSystemPrivileges value) override { klrmodel::SetAndTell(*this, m_privileges, value); }
    // A role name of a catalogue row: an empty one is no role
    void AddRoleName(const QString& role);
    // The roles as last loaded; nullptr before the roles were asked for
    const KStringList* LoadedRoles() const { return m_loadedRoles.get(); }

    // IKLR_Dropable
    QString GetDropSQL() override;
    bool GetCanDrop() override;

private:
    QString m_login, m_group, m_loadedGroup;
    std::unique_ptr<KStringList> m_roles, m_loadedRoles;
    klrms::TSystemPrivileges m_privileges, m_loadedPrivileges;
    TMSSQLGranteeHolder m_grantee;
};

// The name of the database a schema object's session works in (the connection's where there is
// no session), lower-cased
QString MSSQLDatabaseNameOf(IKLR_Schema* schema);
