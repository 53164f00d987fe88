// TOrclSchema: one Oracle schema (the objects of one owner, the schema's name) behind one
// connection. Over the generic schema (TKLR_Schema: lazily fetched lists, the metadata cursor
// and transaction, listeners, search) it supplies what is Oracle's own: the server's version,
// detected when the connection is set; whether the user may read the XML schema catalogue,
// probed once on first use from Oracle 9 on; the object factory; the delimiting of names; the
// options the program asks (features, object kinds, data types, defaults, privileges;
// uORCLSchemaOptions.cpp) and the names and images of the object kinds.
//
// The schema is its own object factory (IKLR_SchemaObjectFactory) and options object
// (IKLR_SchemaOptions). The module registers a creator for stOracle with the schema factory.
// The factories make the kinds whose classes the module has (one row per kind, added with each
// kind); every other kind raises the factory's message.
//
// Threads: a schema runs on the thread that uses its connection and keeps no locks.
#pragma once

#include <vector>

#include "uKLR_FactoryRows.h"
#include "uKLR_OrclInterfaces.h"
#include "uKLR_Schema.h"
#include "uORCLModule.h"

namespace klrorcl {

class TOrclSchema : public TKLR_Schema,
                    public TKLR_RowFactoryT<TOrclSchema, TOrclModule>,
                    public virtual IKLR_SchemaOptions,
                    public virtual IKLR_OrclSchema {
public:
    TVersion Version() const { return m_version; }

    // IKLR_Schema
    IKLR_Schema* GetCurrentSchema() override { return this; }
    IKLR_SchemaObjectFactory* GetSchemaObjectFactory() override { return this; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return this; }
    TKLR_SchemaType GetSchemaType() override { return stOracle; }
    // The primary keys no longer listened to, then the base's (which frees the lists)
    void Clear() override;
    // The flag is not used (TOrclModule::DelimitedName)
    QString GetObjectDelimitedName(const QString& name, bool nameIsLowerCase) override;
    QString ObjectTypeToString(TKLR_ObjectType objectType, bool plural) override;
    // The base's; a package has an image of its own
    void GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) override;
    static constexpr int PackageImage = 254;

    // IKLR_OrclSchema
    TVersion GetVersion() override { return m_version; }

    // Whether the user may read the XML schema catalogue (CheckXMLAccess first)
    bool HasXMLAccess();
    // From Oracle 9 on and only while it is not known: the probe on the connection, whose
    // success means yes; any failure means no and is not reported. Asked once per schema.
    void CheckXMLAccess();
    T3StateBoolean XMLAccess() const { return m_xmlAccess; }

    // IKLR_SchemaObjectFactory (also answers GetSchema and SetSchema of IKLR_SchemaOptions)
    IKLR_Schema* GetSchema() override { return this; }
    void SetSchema(IKLR_Schema*) override {}
    // CreateSchemaObject, CreateObject and CreateConstraintObject: the rows below

    // IKLR_SchemaOptions (uORCLSchemaOptions.cpp)
    bool SupportsFeature(int feature) override;
    bool SupportsGeneralFeature(TKLR_Feature feature) override;
    bool SupportsGeneralFeatureForObjectType(TKLR_ObjectType objectType, TKLR_Feature feature) override;
    // XML schema collections from Oracle 9 where the user may read them (HasXMLAccess)
    bool SupportsObjectType(TKLR_ObjectType objectType) override;
    bool SupportsConstraintType(TKLR_ConstraintType constraintType) override { return constraintType != ctUnknown; }
    // Timestamps and intervals from 9, XMLType from 9 with XML access, the binary floats from 10
    bool SupportsDatatype(TKLR_Datatype datatype) override;
    bool SupportsObjectAsGrantable(TKLR_ObjectType objectType) override;
    bool CanSearchObjectType(TKLR_ObjectType objectType) override;
    QString DatatypeSQL(TKLR_Datatype datatype) override { return TOrclModule::TypeSQLName(datatype); }
    QString DatatypeString(TKLR_Datatype datatype) override { return TOrclModule::TypeDisplayName(datatype); }
    TKLR_Datatype StringToDatatype(const QString& text) override { return TOrclModule::TypeOfWord(text); }
    // The names the editors offer for columns and routine parameters (none for other uses),
    // sorted, each once
    std::unique_ptr<KStringList> GetDatatypeList(TKLR_DatatypeListOptions options) override;
    std::unique_ptr<KStringList> GetDefaultList(TKLR_DefaultListOptions options) override;
    TPrivileges GetSupportedPrivileges() override;
    // "SO_OBJ_DELIMITER" (exactly): a double quote; anything else empty
    QString GetOption(const QString& name) override;
    // Emptied: the server offers no such list
    void GetBuildInFunctions(KStringList& list) override { list.Clear(); }
    int GetMaxIdentifierLength(TKLR_ObjectType) override { return TOrclModule::MaxIdentifierLength; }
    // Reserved words come in through the delimiting rule instead
    bool IsKeyword(TKLR_KeywordType, const QString&) override { return false; }

    // The classes the factories make, one row per kind; each object class adds its row
    static const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_SchemaObject>>& SchemaObjectClasses();
    static const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_BaseInterface>>& ObjectClasses();
    static const std::vector<TKLR_FactoryRow<TKLR_ConstraintType, IKLR_Constraint>>& ConstraintClasses();

protected:
    // The base's, then the version from the connection's version text, upper-cased
    void AfterSetConnection() override;

private:
    TVersion m_version = vUnknown;
    T3StateBoolean m_xmlAccess = bUnknown;
};

// Whether the schema is the connected user's own (its name and the connection's user name equal
// in any case): the catalogue readers then read the USER_ views. False without a connection.
bool IsMySchema(IKLR_Schema* schema);

// The schema factory's creator for stOracle
IKLR_Schema* ORCL_CreateSchema();

}  // namespace klrorcl
