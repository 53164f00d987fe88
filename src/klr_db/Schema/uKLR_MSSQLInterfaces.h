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
