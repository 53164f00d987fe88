// The MS SQL Server object module's own interfaces, for the program parts that work with its
// objects without linking the module (its pages, the schema migration to a SQL Server target):
// the server's version class and the schema's value lists (IKLR_MSSchema), the NOT FOR
// REPLICATION flag of columns, constraints and triggers (IKLR_MSReplicationProps), and the
// routines that bring their source in line after a rename on the server
// (IKLR_MSRenameableObject). Every later IKLR_MS* interface of the module is declared here.
#pragma once

#include <cstdint>

#include <QtCore/QString>

#include "uKLR_DBInterfaces.h"

// The server versions the module knows, oldest first (compared by order): SQL Server 6.5, 7.0,
// 2000 and 2005. A server newer than 2005 counts as vSQL9. In a namespace of their own: the
// other modules' version names start alike.
namespace klrms {
enum TVersion : uint8_t { vUnknown, vSQL6_5, vSQL7, vSQL8, vSQL9 };

// The module's own features (IKLR_SchemaOptions::SupportsFeature)
enum TMSFeature : int {
    msfInsteadOfTriggers = 1,  // from 2000
    msfCollations = 2,         // from 2000
    msfCascadingActions = 3,   // from 2000
    msfSQL7Features = 4,       // from 7.0: WITH CHECK / NOCHECK, NOT FOR REPLICATION, filegroups ...
    msfSQL2005Features = 5     // from 2005: SET NULL and SET DEFAULT referential actions
};
}  // namespace klrms

// A name in square brackets with every "]" in it doubled: the form "use" and the server's own
// names take whatever the connection's QUOTED_IDENTIFIER setting is
inline QString MSSQLBracketName(const QString& name) { return QLatin1Char('[') + QString(name).replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']'); }

class IKLR_MSSchema : public virtual IKLR_Schema {
public:
    static constexpr TGUID IID = KLR_GUID("{EE5076D4-8D05-47A6-A049-4C4BACE69735}");
    // The version detected when the connection was set; vUnknown before
    virtual klrms::TVersion GetVersion() = 0;
    // The roles (from 7.0, "public" left out) and users that may own an object; the schema's
    // list, rebuilt on every call, never freed by the caller (its items belong to their lists)
    virtual TKLR_InterfaceList* GetPossibleOwners() = 0;
    // The database's filegroups (from 7.0), read on first use and kept until Clear; the
    // schema's list, never freed by the caller
    virtual TKLR_InterfaceList* GetFilegroups() = 0;
};

class IKLR_MSReplicationProps : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{C5D7C6DA-B088-4E77-BB2B-F33B8F3278B3}");
    virtual bool GetNotForReplication() = 0;
    virtual void SetNotForReplication(bool value) = 0;
};

class IKLR_MSRenameableObject : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{9C464008-6B9E-4458-A6AF-58BD430C52C9}");
    // The object was renamed on the server from `oldName` to `newName`
    virtual void ObjectRenamed(const QString& oldName, const QString& newName) = 0;
};

// A column of a SQL Server table or view with what the server adds: IDENTITY with seed and
// increment, ROWGUIDCOL, the collation, the DEFAULT constraint's name, the XML schema collection
// binding, the value existing rows get when NOT NULL is switched on, and the statements of its
// own that a table's scripts put together
class IKLR_MSColumn : public virtual IKLR_Column {
public:
    static constexpr TGUID IID = KLR_GUID("{155BF077-BA0D-4EAB-9459-2E3C137B0BC5}");
    virtual bool GetIsIdentity() = 0;
    virtual void SetIsIdentity(bool value) = 0;
    virtual int GetIdentitySeed() = 0;
    virtual void SetIdentitySeed(int value) = 0;
    virtual int GetIdentityInc() = 0;
    virtual void SetIdentityInc(int value) = 0;
    virtual bool GetIsRowGuidCol() = 0;
    virtual void SetIsRowGuidCol(bool value) = 0;
    virtual QString GetCollation() = 0;
    virtual void SetCollation(const QString& value) = 0;
    virtual QString GetDefaultConstraint() = 0;
    virtual void SetDefaultConstraint(const QString& value) = 0;
    virtual bool GetIsXMLDocument() = 0;
    virtual void SetIsXMLDocument(bool value) = 0;
    virtual QString GetXMLSchemaCollection() = 0;
    virtual void SetXMLSchemaCollection(const QString& value) = 0;
    virtual void SetXMLSchemaCollectionID(int64_t value) = 0;
    virtual QString GetNotNullValue() = 0;
    virtual void SetNotNullValue(const QString& value) = 0;
    virtual void SetFieldTypeString(const QString& value) = 0;
    virtual QString GetNotNullSQL() = 0;
    virtual QString GetDefaultConstraintDropSQL() = 0;
    virtual QString GetDefaultConstraintAddSQL() = 0;
    virtual QString GetRenameSQL() = 0;
    virtual QString GetBindDefaultSQL() = 0;
    virtual QString GetUnbindDefaultSQL() = 0;
    virtual QString GetOldName() = 0;
};

// A SQL Server table: the filegroup it is created on, and the identity seed and increment the
// catalogue reports for it (its identity column takes them when the columns are read)
class IKLR_MSTable : public virtual IKLR_Table {
public:
    static constexpr TGUID IID = KLR_GUID("{BA46D817-B9AB-4A6B-83C4-F1E709A27D9E}");
    virtual QString GetFilegroup() = 0;
    virtual void SetFilegroup(const QString& value) = 0;
    virtual void SetIdentityIncr(int value) = 0;
    virtual void SetIdentitySeed(int value) = 0;
};

// A SQL Server view: its options, the comment before its CREATE VIEW and whether it is indexed
class IKLR_MSView : public virtual IKLR_View {
public:
    static constexpr TGUID IID = KLR_GUID("{7D1E4A84-2538-4167-BDC6-137D9FEF4514}");
    virtual bool GetSchemaBinding() = 0;
    virtual void SetSchemaBinding(bool value) = 0;
    virtual bool GetViewMetadata() = 0;
    virtual void SetViewMetadata(bool value) = 0;
    virtual QString GetScriptComment() = 0;
    virtual void SetScriptComment(const QString& value) = 0;
    virtual bool GetIsMaterializedView() = 0;
    virtual void SetIsMaterializedView(bool value) = 0;
};

// --- Defaults, rules, extended procedures, synonyms and XML schema collections ---

// An extended stored procedure (registered in master from a library): the library's file name
class IKLR_MSExtendedProcedure : public virtual IKLR_ExternalFunction {
public:
    static constexpr TGUID IID = KLR_GUID("{9D4148C4-5749-4A59-AC37-ADCDD3578D5F}");
    virtual void SetDLLName(const QString& value) = 0;
};

// A synonym (2005) with the database and the linked server of its target beside the schema and
// the name of IKLR_Alias; an empty server is the local one
class IKLR_MSSynonym : public virtual IKLR_Alias {
public:
    static constexpr TGUID IID = KLR_GUID("{51D0280A-E497-458B-8EF4-523CB84A0EF9}");
    virtual QString GetRefDatabaseName() = 0;
    virtual void SetRefDatabaseName(const QString& value) = 0;
    virtual QString GetRefServerName() = 0;
    virtual void SetRefServerName(const QString& value) = 0;
};

// --- The database level and the server objects: data and log files, server languages, logins,
// server roles and linked servers
class TMSSQLLoginMappingList;

namespace klrms {
// How a database file grows: by a number of megabytes or by a percentage
enum TGrowType : uint8_t { gtMB, gtPercent };
// A login of the server: a Windows group, a Windows user or a SQL Server login with a password
enum TLoginType : uint8_t { ltNTGroup, ltNTUser, ltStandard };
// Whether a Windows login was granted or denied access
enum TNTAccessType : uint8_t { ntUnknown, ntDeny, ntGrant, ntNonNTLogin };
// How logins without a mapping of their own connect to a linked server: not defined, without a
// login, with their own credentials, as a given remote login
enum TUnmappedAccessType : uint8_t { uaNone, uaWithoutSecurity, uaCurrentSecurity, uaGivenSecurity };
}  // namespace klrms

// A data file (a log file too) with its growth: the catalogue's growth value unchanged, a
// percentage where the grow type is gtPercent
class IKLR_MSDataFile : public virtual IKLR_DataFile {
public:
    static constexpr TGUID IID = KLR_GUID("{415411DE-08E1-463D-8546-1DD1EB0C5D13}");
    virtual klrms::TGrowType GetGrowType() = 0;
    virtual void SetGrowType(klrms::TGrowType value) = 0;
    virtual int GetGrowth() = 0;
    virtual void SetGrowth(int value) = 0;
};

// A language of the server: the catalogue's name ("us_english") and its alias ("English")
class IKLR_MSServerLanguage : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{CD49D4B7-1084-4D7A-9E2F-5C23CA1DE672}");
    virtual QString GetAlias() = 0;
    virtual void SetAlias(const QString& value) = 0;
};

// A login of the server
class IKLR_MSLogin : public virtual IKLR_User {
public:
    static constexpr TGUID IID = KLR_GUID("{B18162BA-E50F-4470-ADEC-9FD043E73A04}");
    virtual QString GetDefaultDatabase() = 0;
    virtual void SetDefaultDatabase(const QString& value) = 0;
    virtual QString GetDefaultLanguage() = 0;
    virtual void SetDefaultLanguage(const QString& value) = 0;
    virtual QString GetDefaultLanguageAlias() = 0;
    virtual void SetDefaultLanguageAlias(const QString& value) = 0;
    virtual bool GetSystemLogin() = 0;
    virtual void SetSystemLogin(bool value) = 0;
    virtual klrms::TLoginType GetLoginType() = 0;
    virtual void SetLoginType(klrms::TLoginType value) = 0;
    virtual klrms::TNTAccessType GetNTAccessType() = 0;
    virtual void SetNTAccessType(klrms::TNTAccessType value) = 0;
    virtual bool GetDenyNTLogin() = 0;
    virtual void SetDenyNTLogin(bool value) = 0;
};

// A fixed server role: its long name, description and permissions
class IKLR_MSServerRole : public virtual IKLR_ServerRole {
public:
    static constexpr TGUID IID = KLR_GUID("{41298D5D-B73E-45C6-82A8-A9C8A5579212}");
    virtual QString GetFullName() = 0;
    virtual void SetFullName(const QString& value) = 0;
    virtual QString GetDescription() = 0;
    virtual void SetDescription(const QString& value) = 0;
    virtual KStringList* GetPermissions() = 0;
    virtual void SetPermissions(const KStringList& value) = 0;
};

// A linked server: its definition, its options ("rpc", "rpc out", "collation compatible", "data
// access" set to "1" where on) and its login mappings (read from the server on first use)
class IKLR_MSLinkedServer : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{D0C92E8F-0BCE-4F9D-A49F-6F48C4297715}");
    virtual QString GetProvider() = 0;
    virtual void SetProvider(const QString& value) = 0;
    virtual QString GetSrvProduct() = 0;
    virtual void SetSrvProduct(const QString& value) = 0;
    virtual QString GetSrvNetName() = 0;
    virtual void SetSrvNetName(const QString& value) = 0;
    virtual QString GetDataSource() = 0;
    virtual void SetDataSource(const QString& value) = 0;
    virtual QString GetLocation() = 0;
    virtual void SetLocation(const QString& value) = 0;
    virtual QString GetProviderString() = 0;
    virtual void SetProviderString(const QString& value) = 0;
    virtual QString GetCatalog() = 0;
    virtual void SetCatalog(const QString& value) = 0;
    virtual bool GetIsSQLServer() = 0;
    virtual void SetIsSQLServer(bool value) = 0;
    virtual klrms::TUnmappedAccessType GetUnmappedLoginAccessType() = 0;
    virtual void SetUnmappedLoginAccessType(klrms::TUnmappedAccessType value) = 0;
    virtual QString GetUnmappedRemoteUser() = 0;
    virtual void SetUnmappedRemoteUser(const QString& value) = 0;
    virtual QString GetUnmappedRemotePassword() = 0;
    virtual void SetUnmappedRemotePassword(const QString& value) = 0;
    virtual TMSSQLLoginMappingList* GetMappedLogins() = 0;
    virtual KStringList* GetOptions() = 0;
};

// ---- Principals: database users, groups (6.5) and roles, with their statement privileges ----

namespace klrms {
// The statement (database) privileges, in the order of the server's permission list; up to 2000
// only the first nine exist
enum TSystemPrivilege : uint8_t {
    spCreateDatabase, spCreateDefault, spCreateFunction, spCreateProcedure, spCreateRule, spCreateTable, spCreateView,
    spBackupDatabase, spBackupTransactionLog, spAlter, spAlterAnyApplicationRole, spAlterAnyAssembly, spAlterAnyAsymetricKey,
    spAlterAnyCertificate, spAlterAnyContract, spAlterAnyDatabaseDDLTrigger, spAlterAnyDatabaseEventNotification,
    spAlterAnyDataspace, spAlterAnyFullTextCatalog, spAlterAnyMessageType, spAlterAnyRemoteServiceBinding, spAlterAnyRole,
    spAlterAnyRoute, spAlterAnySchema, spAlterAnyService, spAlterAnySymetricKey, spAlterAnyUser, spAuthenticate,
    spCheckpoint, spConnect, spConnectReplication, spControl, spCreateAggregate, spCreateAssembly, spCreateAsymetricKey,
    spCreateCertificate, spCreateContract, spCreateDatabaseDDLEventNotification, spCreateFullTextCatalog,
    spCreateMessageType, spCreateQueue, spCreateRemoteServiceBinding, spCreateRole, spCreateRoute, spCreateSchema,
    spCreateService, spCreateSymetricKey, spCreateSynonym, spCreateType, spCreateXMLSchemaCollection, spDelete,
    spExecute, spInsert, spReferences, spSelect, spShowPlan, spSubscribeQueryNotifications, spTakeOwnership, spUpdate,
    spViewDatabaseState, spViewDefinition
};
using TSystemPrivileges = KSet<TSystemPrivilege>;
constexpr int SystemPrivilegeCount = int(spViewDefinition) + 1;

// A standard role (members, from 7.0) or an application role (a password, no members)
enum TRoleType : uint8_t { rtAppRole, rtSQLRole };
}  // namespace klrms

// A database user: the login it maps to, its one group (6.5), the roles it is a member of (7.0
// and later; the live list, sorted, without duplicates) and its statement privileges
class IKLR_MSUser : public virtual IKLR_User {
public:
    static constexpr TGUID IID = KLR_GUID("{0BA9CABA-DB02-4323-A914-32B4536E720A}");
    virtual QString GetLoginName() = 0;
    virtual void SetLoginName(const QString& value) = 0;
    virtual KStringList* GetRoles() = 0;
    virtual void SetRoles(const KStringList& value) = 0;
    virtual QString GetGroup() = 0;
    virtual void SetGroup(const QString& value) = 0;
    virtual klrms::TSystemPrivileges GetSystemPrivileges() = 0;
    virtual void SetSystemPrivileges(klrms::TSystemPrivileges value) = 0;
};

// A group of SQL Server 6.5 with its statement privileges
class IKLR_MSGroup : public virtual IKLR_Group {
public:
    static constexpr TGUID IID = KLR_GUID("{6C6EE999-10E8-40B3-9BAA-7D120D47CD75}");
    virtual klrms::TSystemPrivileges GetSystemPrivileges() = 0;
    virtual void SetSystemPrivileges(klrms::TSystemPrivileges value) = 0;
};

// A database role: its kind, an application role's password (only what an editor set; never
// read from the server) and default schema (2005), and its statement privileges
class IKLR_MSRole : public virtual IKLR_Role {
public:
    static constexpr TGUID IID = KLR_GUID("{0D92DE2A-8724-4D0A-974A-7268F75EDE69}");
    virtual klrms::TRoleType GetRoleType() = 0;
    virtual void SetRoleType(klrms::TRoleType value) = 0;
    virtual QString GetPassword() = 0;
    virtual void SetPassword(const QString& value) = 0;
    virtual klrms::TSystemPrivileges GetSystemPrivileges() = 0;
    virtual void SetSystemPrivileges(klrms::TSystemPrivileges value) = 0;
    virtual QString GetDefaultSchema() = 0;
    virtual void SetDefaultSchema(const QString& value) = 0;
};

// ---------------------------------------------------------------------------------------------
// Triggers, stored procedures and stored functions

// A SQL Server trigger: beside the neutral trigger the comment that stood before its CREATE
// TRIGGER (kept trimmed; answered as a block comment)
class IKLR_MSTrigger : public virtual IKLR_Trigger {
public:
    static constexpr TGUID IID = KLR_GUID("{59490598-25EE-494E-AAA7-6EE12825CA16}");
    virtual QString GetScriptComment() = 0;
    virtual void SetScriptComment(const QString& value) = 0;
};

// A SQL Server stored procedure: WITH RECOMPILE and FOR REPLICATION, which exclude each other
class IKLR_MSStoredProcedure : public virtual IKLR_StoredProcedure {
public:
    static constexpr TGUID IID = KLR_GUID("{FD45F0E4-0C68-4BD0-ABDF-B6428B936879}");
    virtual bool GetForReplication() = 0;
    virtual void SetForReplication(bool value) = 0;
    virtual bool GetRecompile() = 0;
    virtual void SetRecompile(bool value) = 0;
};

// The kinds of a SQL Server function: scalar, inline table-valued, multi-statement
// table-valued (catalogue types "FN", "IF", "TF")
enum TMSSQLFunctionType : uint8_t { ftNormal, ftInlineTableFunction, ftTableFunction };

class IKLR_MSStoredFunction : public virtual IKLR_StoredFunction {
public:
    static constexpr TGUID IID = KLR_GUID("{D282E189-4502-42EE-A33C-B986D7E08C5A}");
    virtual TMSSQLFunctionType GetFunctionType() = 0;
    // Only while the function loads (the catalogue reading, a copy)
    virtual void SetFunctionType(TMSSQLFunctionType value) = 0;
};

// ---- constraints (primary key, unique, check, foreign key) ----

// A constraint of a SQL Server table: whether adding it checks the rows already in the table
// (WITH CHECK) or leaves them unchecked (WITH NOCHECK)
class IKLR_MSConstraint : public virtual IKLR_Constraint {
public:
    static constexpr TGUID IID = KLR_GUID("{8F359ED0-018F-49B3-AAD3-FFB2F6DD9745}");
    virtual bool GetCheckExistingRows() = 0;
    virtual void SetCheckExistingRows(bool value) = 0;
};

// A unique or primary key of a SQL Server table: whether its index is clustered, and the fill
// factor of that index (0 or less: the server's default)
class IKLR_MSUniqueConstraint : public virtual IKLR_UniqueConstraint {
public:
    static constexpr TGUID IID = KLR_GUID("{C9A74A8B-EFDE-46D6-B85F-6BC564D5BC50}");
    virtual bool GetIsClustered() = 0;
    virtual void SetIsClustered(bool value) = 0;
    virtual int16_t GetFillFactor() = 0;
    virtual void SetFillFactor(int16_t value) = 0;
};

// ---- indices ----

// A SQL Server index: the options of its CREATE INDEX (FILLFACTOR, 0 or less for the server's
// default; PAD_INDEX, written only with a fill factor; CLUSTERED; IGNORE_DUP_KEY, of a unique
// index only; STATISTICS_NORECOMPUTE, from 7.0 on)
class IKLR_MSIndex : public virtual IKLR_Index {
public:
    static constexpr TGUID IID = KLR_GUID("{CE60AF4C-E0E1-4464-8B1C-B3DC93857B73}");
    virtual int16_t GetFillFactor() = 0;
    virtual void SetFillFactor(int16_t value) = 0;
    virtual bool GetPadIndex() = 0;
    virtual void SetPadIndex(bool value) = 0;
    virtual bool GetClustered() = 0;
    virtual void SetClustered(bool value) = 0;
    virtual bool GetIgnoreDupKey() = 0;
    virtual void SetIgnoreDupKey(bool value) = 0;
    virtual bool GetNoRecomputeStats() = 0;
    virtual void SetNoRecomputeStats(bool value) = 0;
};
