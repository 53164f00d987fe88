// The logins and fixed server roles of a SQL Server registration (IKLR_Server).
//
// TMSSQLServerUser: a login, a SQL Server login with a password or a Windows login of a user or
// a group, with its default database and language. Its DDL scripts the login as a whole (a
// modified-DDL request gives nothing): sp_addlogin for a SQL Server login (shown with its
// password masked); for a Windows login sp_grantlogin, its default database and language, a
// user of its name in its default database (left out without one), and the server roles the
// server says it holds, read over the server's connection between its Connect and Disconnect.
// Values stand in the statements as string literals, the database as a bracketed name. A login
// has no first, middle or last name (the record ignores them: TMSSQLModule::EditOf).
//
// TMSSQLServerRole: a fixed server role with its long name, description and permissions; its
// members are not kept.
//
// Both keep the registration without a counted reference; the registration's lists own them.
#pragma once

#include <memory>

#include "uKLR_ModelSecurity.h"
#include "uMSSQLObject.h"

class TMSSQLServerUser : public klrmodel::TUserT<TKLR_BaseObject, TMSSQLModule>,
                         public virtual IKLR_MSLogin,
                         public virtual IKLR_DDLExtractable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLServerUser)
    TMSSQLServerUser() = default;
    explicit TMSSQLServerUser(IKLR_Server* server) : m_server(server) {}
    ~TMSSQLServerUser() override;

    TKLR_ObjectType GetObjectType() override { return otServerUser; }
    IKLR_Schema* GetCurrentSchema() override { return nullptr; }
    IKLR_Server* Server() const { return m_server; }

    // IKLR_MSLogin; the setters of a different value mark the login changed, but those of the
    // system flag (only while loading) and of the language alias (only while loading or new),
    // which fail an assertion otherwise
    QString GetDefaultDatabase() override { return m_defaultDatabase; }
    void SetDefaultDatabase(const QString& value) override { klrmodel::SetAndTell(*this, m_defaultDatabase, value); }
    QString GetDefaultLanguage() override { return m_defaultLanguage; }
    void SetDefaultLanguage(const QString& value) override { klrmodel::SetAndTell(*this, m_defaultLanguage, value); }
    QString GetDefaultLanguageAlias() override { return m_defaultLanguageAlias; }
    void SetDefaultLanguageAlias(const QString& value) override;
    bool GetSystemLogin() override { return m_systemLogin; }
    void SetSystemLogin(bool value) override;
    klrms::TLoginType GetLoginType() override { return m_loginType; }
    void SetLoginType(klrms::TLoginType value) override { klrmodel::SetAndTell(*this, m_loginType, value); }
    klrms::TNTAccessType GetNTAccessType() override { return m_ntAccess; }
    void SetNTAccessType(klrms::TNTAccessType value) override { klrmodel::SetAndTell(*this, m_ntAccess, value); }
    bool GetDenyNTLogin() override { return m_deny; }
    void SetDenyNTLogin(bool value) override { klrmodel::SetAndTell(*this, m_deny, value); }

    // IKLR_DDLExtractable: the login's own list, refilled by each ExtractDDL
    TDDLList* GetDDL() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

private:
    void AddServerRoleStatements(const QString& terminator);

    IKLR_Server* m_server = nullptr;  // not counted
    QString m_defaultDatabase, m_defaultLanguage, m_defaultLanguageAlias;
    bool m_systemLogin = false;
    bool m_deny = false;
    klrms::TLoginType m_loginType = klrms::ltStandard;
    klrms::TNTAccessType m_ntAccess = klrms::ntUnknown;
    std::unique_ptr<TDDLList> m_ddl;
};

class TMSSQLServerRole : public TKLR_BaseObject, public virtual IKLR_MSServerRole {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLServerRole)
    TMSSQLServerRole() = default;
    explicit TMSSQLServerRole(IKLR_Server* server) : m_server(server) {}

    TKLR_ObjectType GetObjectType() override { return otServerRole; }
    IKLR_Schema* GetCurrentSchema() override { return nullptr; }
    // Members are not kept: nullptr
    TInterfaceList* GetMembers() override { return nullptr; }
    IKLR_Server* GetServer() override { return m_server; }
    void SetServer(IKLR_Server* value) override { m_server = value; }
    TMessageList* SaveMessages() override { return TKLR_BaseObject::SaveMessages(); }
    // Stored without a change mark
    QString GetFullName() override { return m_fullName; }
    void SetFullName(const QString& value) override { m_fullName = value; }
    QString GetDescription() override { return m_description; }
    void SetDescription(const QString& value) override { m_description = value; }
    KStringList* GetPermissions() override { return &m_permissions; }
    void SetPermissions(const KStringList& value) override { m_permissions.Assign(value); }

private:
    IKLR_Server* m_server = nullptr;  // not counted
    QString m_fullName, m_description;
    KStringList m_permissions;
};

// The server's Connect, `work`, and its Disconnect also when the work fails
void MSSQLWithServerConnected(IKLR_Server* server, const std::function<void()>& work);
