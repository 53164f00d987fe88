// A schema of a SQL Server 2005 database as an object of the database: created, given to another
// owner, dropped (distinct from TMSSQLSchema, which reads the objects inside one). Named plainly
// (no owner before the name); its owner is a principal of the database, written as one
// delimited part.
#pragma once

#include "uMSSQLObject.h"

class TMSSQLDatabaseSchema : public TMSSQLDatabaseObject, public virtual IKLR_DatabaseSchema, public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLDatabaseSchema)
    TKLR_ObjectType GetObjectType() override { return otDatabaseSchema; }
    // Another owner (compared exactly) marks the schema changed
    void SetOwnerName(const QString& value) override;
    QString GetQualifiedName() override { return GetName(); }
    QString GetSearchName() override { return GetName(); }
    QString GetDisplayName() override { return GetName(); }
    // CREATE SCHEMA ... AUTHORIZATION; with meoModified ALTER AUTHORIZATION ON SCHEMA:: ... TO
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    QString GetDropSQL() override { return QStringLiteral("DROP SCHEMA ") + GetDelimitedName(); }
    bool GetCanDrop() override { return true; }
};
