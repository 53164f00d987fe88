// TNXDBSchema: one NexusDB database behind one connection (of connection type 9). Over the
// generic schema (TKLR_Schema: lazily fetched lists, the metadata cursor and transaction,
// listeners, search) it supplies what is NexusDB's own: the server's version, detected when the
// connection is set; the object factory; the delimiting of names; the options the program asks
// (features, object kinds, data types, defaults; uNXDBSchemaOptions.cpp); the primary key of a
// table by the table's name.
//
// The schema is its own object factory (IKLR_SchemaObjectFactory, rows of the shared factory
// table, one per kind the module has a class for; every other kind raises the factory's
// message) and options object (IKLR_SchemaOptions). The module registers a creator for
// stNexusDB with the schema factory.
//
// Collations and character sets are the entries of the schema's lists of them: a name and the
// server's numeric identifier (GetID), no schema of their own (GetCurrentSchema is refused).
//
// Threads: a schema runs on the thread that uses its connection and keeps no locks; its
// catalogue operations share one metadata cursor and run one at a time.
#pragma once

#include <vector>

#include "uKLR_FactoryRows.h"
#include "uKLR_Schema.h"
#include "uNXDBModule.h"

namespace klrnxdb {

class TNXDBCollation : public TKLR_BaseObject, public virtual IKLR_Collation {
public:
    KLR_DECLARE_NEW_INSTANCE(TNXDBCollation)
};

class TNXDBCharacterset : public TKLR_BaseObject, public virtual IKLR_Characterset {
public:
    KLR_DECLARE_NEW_INSTANCE(TNXDBCharacterset)
    // A code page has no default collation: always empty, whatever was set
    QString GetDefaultCollation() override { return QString(); }
    void SetDefaultCollation(const QString&) override {}
};

class TNXDBSchema : public TKLR_Schema,
                    public TKLR_RowFactoryT<TNXDBSchema, TNXDBModule>,
                    public virtual IKLR_SchemaOptions,
                    public virtual IKLR_NXDBSchema {
public:
    // Free with FreeObject: the module's Clear runs while the schema is whole (BeforeDestruction)

    // IKLR_Schema
    IKLR_Schema* GetCurrentSchema() override { return this; }
    IKLR_SchemaObjectFactory* GetSchemaObjectFactory() override { return this; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return this; }
    TKLR_SchemaType GetSchemaType() override { return stNexusDB; }
    // The primary keys no longer listened to, then the base's
    void Clear() override;
    // The flag is not used (TNXDBModule::DelimitedName)
    QString GetObjectDelimitedName(const QString& name, bool nameIsLowerCase) override;
    // uNXDBSchemaOptions.cpp
    QString ObjectTypeToString(TKLR_ObjectType objectType, bool plural) override;

    // IKLR_NXDBSchema
    TVersion GetVersion() override { return m_version; }
    // The primary-key list through its getter (read when it was not yet), then the last key of
    // that table
    IKLR_PrimaryKeyConstraint* GetPrimaryKeyConstraintForTable(const QString& tableName) override;

    // IKLR_SchemaObjectFactory and IKLR_SchemaOptions
    IKLR_Schema* GetSchema() override { return this; }
    void SetSchema(IKLR_Schema*) override {}

    // IKLR_SchemaOptions (uNXDBSchemaOptions.cpp)
    bool SupportsFeature(int) override { return false; }
    bool SupportsGeneralFeature(TKLR_Feature feature) override;
    bool SupportsGeneralFeatureForObjectType(TKLR_ObjectType, TKLR_Feature) override { return false; }
    bool SupportsObjectType(TKLR_ObjectType objectType) override;
    bool SupportsConstraintType(TKLR_ConstraintType constraintType) override;
    bool SupportsDatatype(TKLR_Datatype datatype) override;
    bool SupportsObjectAsGrantable(TKLR_ObjectType) override { return false; }
    bool CanSearchObjectType(TKLR_ObjectType objectType) override;
    QString DatatypeSQL(TKLR_Datatype datatype) override { return TNXDBModule::TypeSQLName(datatype); }
    QString DatatypeString(TKLR_Datatype datatype) override { return TNXDBModule::TypeDisplayName(datatype); }
    TKLR_Datatype StringToDatatype(const QString& text) override { return TNXDBModule::TypeOfWord(text); }
    std::unique_ptr<KStringList> GetDatatypeList(TKLR_DatatypeListOptions options) override;
    std::unique_ptr<KStringList> GetDefaultList(TKLR_DefaultListOptions options) override;
    TPrivileges GetSupportedPrivileges() override { return TPrivileges(); }
    // "SO_OBJ_DELIMITER" (exactly): a double quote; anything else empty
    QString GetOption(const QString& name) override;
    void GetBuildInFunctions(KStringList& list) override;
    int GetMaxIdentifierLength(TKLR_ObjectType) override { return TNXDBModule::MaxIdentifierLength; }
    // The module's keyword tests go through the keyword lists of the SQL editing support
    bool IsKeyword(TKLR_KeywordType, const QString&) override { return false; }

    // The classes the factories make, one row per kind; each object class adds its row
    static const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_SchemaObject>>& SchemaObjectClasses();
    static const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_BaseInterface>>& ObjectClasses();
    static const std::vector<TKLR_FactoryRow<TKLR_ConstraintType, IKLR_Constraint>>& ConstraintClasses();

protected:
    // The base's, then: the name from the connection's database; the metadata transaction a
    // separate one; the version from the connection's version text (upper-cased)
    void AfterSetConnection() override;

private:
    TVersion m_version = vUnknown;
};

// The schema factory's creator for stNexusDB
IKLR_Schema* NX_CreateSchema();

}  // namespace klrnxdb
