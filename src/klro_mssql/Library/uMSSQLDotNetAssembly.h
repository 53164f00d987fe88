// A .NET assembly stored in a SQL Server 2005 database: created from a file on the server, its
// permission set altered, dropped. Named plainly (no owner before the name); its owner is a
// principal of the database, written as one delimited part.
#pragma once

#include "uMSSQLObject.h"

// What an assembly's permission set is called on the editor page and in DDL
extern const char* const PERMISSION_SET[3];
extern const char* const PERMISSION_SET_SQL[3];

class TMSSQLDotNetAssembly : public TMSSQLDatabaseObject, public virtual IKLR_DatabaseDotNetAssembly, public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLDotNetAssembly)
    static constexpr const char* NotYetDefined = "not_yet_defined";
    // New, named "not_yet_defined" until a file is chosen
    void New() override;
    TKLR_ObjectType GetObjectType() override { return otDatabaseDotNetAssembly; }
    // The permission set; the location stays behind (only a new assembly has one)
    IKLR_BaseInterface* Copy() override;
    // The base's checks; a new assembly: "No owner selected." (warning), "No assembly
    // selected." (error)
    TMessageList* SaveMessages() override;
    QString GetQualifiedName() override { return GetName(); }
    QString GetSearchName() override { return GetName(); }
    QString GetDisplayName() override { return GetName(); }
    // CREATE ASSEMBLY with AUTHORIZATION, FROM and WITH PERMISSION_SET where they apply; with
    // meoModified ALTER ASSEMBLY ... WITH PERMISSION_SET
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    TKLR_DotNetAssemblyPermission GetPermissionSet() override { return m_permissionSet; }
    void SetPermissionSet(TKLR_DotNetAssemblyPermission value) override;
    QString GetLocation() override { return m_location; }
    // The path of the file on the server (Windows or not: "\" and "/" both end a folder); the
    // assembly is named after the file without its last extension, where it has one
    void SetLocation(const QString& value) override;

    QString GetDropSQL() override { return QStringLiteral("DROP ASSEMBLY ") + GetDelimitedName() + QStringLiteral(" WITH NO DEPENDENTS"); }
    bool GetCanDrop() override { return true; }

private:
    TKLR_DotNetAssemblyPermission m_permissionSet = dnetpSafe;
    QString m_location;
};

// The catalogue's permission_set: 1 safe, 2 external access, 3 unsafe; any other number raises
// "Unhandled PermissionSet value: <n>"
TKLR_DotNetAssemblyPermission MSSQLPermissionSetOf(int value);
