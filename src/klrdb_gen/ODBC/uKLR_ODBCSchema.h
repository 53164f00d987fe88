// The schema of an ODBC data source: tables, views, their columns, primary keys, indices and
// foreign keys read from the driver's catalog functions, each list on its first request and
// kept until Clear. Nothing in it changes the database.
//
// Catalogue reading: one statement serves every catalog call in turn. A call the driver refuses
// leaves the list concerned without those entries; a connection lost on the way raises, and the
// list stays unread for the next request (no partial list is kept).
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "KOdbcConnection.h"
#include "KOdbcQuery.h"
#include "uKLR_ODBCConstraints.h"
#include "uKLR_ODBCIndex.h"
#include "uKLR_ODBCRelations.h"

// The kind of data source, from its SQL_DBMS_NAME
enum TODBCSchemaType : uint8_t { ostUnknown, ostMSSQL, ostOracle, ostAccess };

class TODBCSchema : public klrgen::TBaseObject<TODBCFamily>,
                    public virtual IKLR_Schema,
                    public virtual IKLR_SchemaOptions {
public:
    TODBCSchema();
    ~TODBCSchema() override;

    static const char* const kOperationNotSupported;

    TODBCSchemaType GetODBCSchemaType();
    // The data source's SQL type as a datatype of the object model (dtUnknown for others)
    static TKLR_Datatype SqlTypeToDatatype(int sqlType);
    // An ODBC referential action (SQL_CASCADE and so on) as a rule
    static TKLR_ReferentialRule FKRuleToType(int rule);
    // The name between the driver's identifier quotes, quotes in it doubled; unchanged when the
    // driver tells no quote character
    QString QuoteName(const QString& name);
    // Reads a relation's columns (the family's LoadColumns)
    void LoadColumns(IKLR_Relation* relation, TKLR_InterfaceList* columns);

    // IKLR_BaseInterface
    IKLR_Schema* GetCurrentSchema() override { return this; }
    TObject* GetImplementor() override { return this; }

    // IKLR_Schema: lists
    TKLR_InterfaceList* GetRelations() override;
    TKLR_InterfaceList* GetTables() override;
    TKLR_InterfaceList* GetViews() override;
    TKLR_InterfaceList* GetIndices() override;
    TKLR_InterfaceList* GetConstraints() override;
    TKLR_InterfaceList* GetForeignKeyConstraints() override;
    TKLR_InterfaceList* GetSequences() override;
    TKLR_InterfaceList* GetObjectList(TKLR_ObjectType objectType) override;
    // No list at all for the kinds an ODBC source does not offer
    TKLR_InterfaceList* GetRules() override { return nullptr; }
    TKLR_InterfaceList* GetDefaults() override { return nullptr; }
    TKLR_InterfaceList* GetSystemTables() override { return nullptr; }
    TKLR_InterfaceList* GetExceptions() override { return nullptr; }
    TKLR_InterfaceList* GetTriggers() override { return nullptr; }
    TKLR_InterfaceList* GetSystemIndices() override { return nullptr; }
    TKLR_InterfaceList* GetStoredProcedures() override { return nullptr; }
    TKLR_InterfaceList* GetStoredFunctions() override { return nullptr; }
    TKLR_InterfaceList* GetStoredModules() override { return nullptr; }
    TKLR_InterfaceList* GetStoredModuleHeaders() override { return nullptr; }
    TKLR_InterfaceList* GetDomains() override { return nullptr; }
    TKLR_InterfaceList* GetAliasses() override { return nullptr; }
    TKLR_InterfaceList* GetExternalFunctions() override { return nullptr; }
    TKLR_InterfaceList* GetBLOBFilters() override { return nullptr; }
    TKLR_InterfaceList* GetRoles() override { return nullptr; }
    TKLR_InterfaceList* GetLibraries() override { return nullptr; }
    TKLR_InterfaceList* GetJavaSources() override { return nullptr; }
    TKLR_InterfaceList* GetXMLSchemaCollections() override { return nullptr; }
    TKLR_InterfaceList* GetGroups() override { return nullptr; }
    TKLR_InterfaceList* GetCheckConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetUniqueConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetPrimaryKeyConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetCollations() override { return nullptr; }
    TKLR_InterfaceList* GetCharactersets() override { return nullptr; }
    TKLR_InterfaceList* GetGrantables() override { return nullptr; }
    TInterfaceList* GetGrantees() override { return nullptr; }
    TInterfaceList* GetRoleMembers() override { return nullptr; }
    TInterfaceList* GetGroupMembers() override { return nullptr; }
    TKLR_InterfaceList* GetServerUsers() override { return nullptr; }
    TKLR_InterfaceList* GetUsers() override { return nullptr; }

    // IKLR_Schema: connection and the rest
    TKLR_Connection* GetConnection() override { return m_connection; }
    // Takes the connection's KOdbcConnection; a connection of another kind is refused
    void SetConnection(TKLR_Connection* value) override;
    IKLR_DatabaseSession* GetSession() override { return nullptr; }
    void SetSession(IKLR_DatabaseSession*) override {}
    IKLR_Server* GetServer() override { return nullptr; }
    void SetServer(IKLR_Server*) override {}
    QString GetDBVersionString() override { return QString(); }
    void SetDBVersionString(const QString&) override {}
    QString GetDefaultCharacterset() override { return QString(); }
    void SetDefaultCharacterset(const QString&) override {}
    IKLR_SchemaOptions* GetSchemaOptions() override { return this; }
    IKLR_SchemaObjectFactory* GetSchemaObjectFactory() override { return nullptr; }
    TKLR_SchemaType GetSchemaType() override { return stODBC; }
    bool GetSchemaIsFetching() override { return false; }
    TKLR_BeforeLoadObjectEvent GetBeforeLoadObject() override { return nullptr; }
    void SetBeforeLoadObject(TKLR_BeforeLoadObjectEvent) override {}
    // Frees every list and its objects; the next request reads the catalogue again
    void Clear() override;
    void RegisterListListener(IKLR_ListListener*) override { NotSupportedHere(); }
    // Nothing was registered; windows unregister while they close, where raising would stop them
    void UnregisterListListener(IKLR_ListListener*) override {}
    void AddSchemaObject(IKLR_SchemaObject*) override { NotSupportedHere(); }
    void ModifySchemaObject(IKLR_SchemaObject*) override { NotSupportedHere(); }
    void RenamedSchemaObject(IKLR_SchemaObject*, const QString&) override {}
    void DeleteItemByName(IKLR_BaseInterface*) override { NotSupportedHere(); }
    void DestroyObject(IKLR_BaseInterface*) override {}
    void DropObject(IKLR_SchemaObject*) override {}
    void DropObjectBySearchName(const QString&, TKLR_ObjectType) override {}
    void LoadSchemaObject(const QString&, TKLR_ObjectType) override { NotSupportedHere(); }
    void ReloadSchemaObject(IKLR_SchemaObject*) override { NotSupportedHere(); }
    void RefreshObjectList(TKLR_ObjectType) override { NotSupportedHere(); }
    TSearchResults* Search(const QString&, TFindOptions, TKLR_ObjectTypes) override { NotSupportedHere(); }
    IKLR_BaseInterface* ObjectByName(TKLR_ObjectType objectType, const QString& name) override;
    QString ObjectTypeToString(TKLR_ObjectType objectType, bool plural) override;
    // Each part before and after a "." quoted on its own (see QuoteName)
    QString GetObjectDelimitedName(const QString& name, bool nameIsLowerCase) override;
    void GetObjectImage(IKLR_BaseInterface*, int&) override {}
    void SortLists() override {}

    // IKLR_SchemaOptions
    IKLR_Schema* GetSchema() override { return this; }
    void SetSchema(IKLR_Schema*) override {}
    bool SupportsFeature(int feature) override;
    bool SupportsGeneralFeature(TKLR_Feature) override { return false; }
    bool SupportsGeneralFeatureForObjectType(TKLR_ObjectType, TKLR_Feature) override { return false; }
    bool SupportsObjectType(TKLR_ObjectType objectType) override;
    bool SupportsConstraintType(TKLR_ConstraintType constraintType) override {
        return constraintType == ctForeignKeyConstraint;
    }
    bool SupportsDatatype(TKLR_Datatype) override { return false; }
    bool SupportsObjectAsGrantable(TKLR_ObjectType) override { return false; }
    bool CanSearchObjectType(TKLR_ObjectType) override { return false; }
    QString DatatypeSQL(TKLR_Datatype) override { return QString(); }
    QString DatatypeString(TKLR_Datatype) override { return QString(); }
    TKLR_Datatype StringToDatatype(const QString&) override { return dtUnknown; }
    std::unique_ptr<KStringList> GetDatatypeList(TKLR_DatatypeListOptions) override {
        return std::make_unique<KStringList>();
    }
    std::unique_ptr<KStringList> GetDefaultList(TKLR_DefaultListOptions) override {
        return std::make_unique<KStringList>();
    }
    TPrivileges GetSupportedPrivileges() override { return {}; }
    // "SO_OBJ_DELIMITER": the identifier quote character
    QString GetOption(const QString& name) override;
    void GetBuildInFunctions(KStringList& list) override { list.Clear(); }
    // SQL_MAX_TABLE_NAME_LEN for every kind
    int GetMaxIdentifierLength(TKLR_ObjectType objectType) override;
    bool IsKeyword(TKLR_KeywordType, const QString&) override { return false; }

private:
    [[noreturn]] static void NotSupportedHere();
    using TRowHandler = std::function<void(const QList<QVariant>& row)>;
    // Runs one catalog function and hands every row to `onRow`. Answers false when the driver
    // refused the call or failed on the way (the rows handed so far stay handed); raises when
    // the connection is gone.
    bool ReadCatalog(KOdbcCatalog function, const QStringList& args, const TRowHandler& onRow);
    KOdbcConnection& Odbc();
    // The catalog argument of every call: the current database where the driver has catalogs,
    // else null
    QString CatalogArg();
    std::optional<QString> QuoteChar();
    void LoadRelations();
    void ReadPrimaryKey(TODBCTable* table);
    void LoadIndices();
    void LoadForeignKeys();

    TKLR_Connection* m_connection = nullptr;
    KOdbcConnection* m_odbc = nullptr;
    std::unique_ptr<KOdbcQuery> m_query;
    TKLR_InterfaceList* m_relations = nullptr;   // owns the tables and views
    TKLR_InterfaceList* m_views = nullptr;
    TKLR_InterfaceList* m_tables = nullptr;
    TKLR_InterfaceList* m_indices = nullptr;     // owns the indices
    TKLR_InterfaceList* m_constraints = nullptr;
    TKLR_InterfaceList* m_foreignKeys = nullptr; // owns the foreign keys
    TKLR_InterfaceList* m_sequences = nullptr;
    std::optional<TODBCSchemaType> m_kind;
    std::optional<std::optional<QString>> m_quote;  // asked once per connection
    std::optional<QString> m_catalog;
    std::optional<bool> m_hasPrimaryKeys;
};

// The schema factory's creator for stODBC
IKLR_Schema* ODBC_CreateSchema();
