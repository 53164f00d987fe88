// TIBSDatabase: the schema of one InterBase database, the object through which the program sees
// its catalogue. Over the generic schema (TKLR_Schema: lazily fetched lists, the metadata cursor
// and transaction, listeners, search) it supplies what is InterBase's own: the classification of
// server version, dialect and on-disk structure (uIBVersion.h), the object factory, the feature,
// object kind, data type, default value and keyword answers, the identifier quoting rule, object
// images and names, the database description, and the catalogue name queries.
//
// The catalogue lists (DoGet...) read each list with one query and fold its rows into objects
// by name (uIBSDatabaseLists.cpp); the load hooks (DoLoad...) run a list's query narrowed to one
// name through the same row mapping, and the reload hooks reset the object with New and load it
// again (uIBSDatabaseLoad.cpp). The query lines are data of their own (uIBSCatalogueQueries.h).
// What the object model cannot hold (Firebird's PSQL and packaged routines, triggers for several
// events, external functions with argument mechanisms it does not know, the server's own keys
// of its system tables) is left out of the lists rather than failing them.
//
// The schema is its own object factory (IKLR_SchemaObjectFactory), options object
// (IKLR_SchemaOptions) and description holder (IKLR_Describable), and answers what the family's
// schemas have alike through TSchemaT (uIBFSchema.h). The module registers a creator
// for stInterBase with the schema factory, so every InterBase schema the program asks for is one.
//
// Firebird servers speak the InterBase catalogue but refuse some of its statements: the flag
// ServerIsFirebird (the server version text names Firebird) selects the forms such a server
// accepts; InterBase servers keep the classic statements.
//
// Threads: a schema runs on the thread that uses it and keeps no locks of its own; its catalogue
// operations share one metadata cursor and run one at a time.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include <QtCore/QHash>

#include "uIBFSchema.h"
#include "uIBSCatalogueQueries.h"
#include "uIBSFamily.h"
#include "uIBVersion.h"
#include "uKLR_Schema.h"

class IKLR_IBCollation;
class TIBSCharacterSetList;
class TIBSProcedure;
class TIBSProcedureParameter;

// The InterBase schema as an interface (the character sets' collations join it with them)
class IKLR_IBSchema : public virtual TIBFSchemaMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{6B790A76-5738-4436-8093-9BAC20FE0BA8}");
};

class TIBSDatabase : public TSchemaT<TKLR_Schema, TIBFamily>, public virtual IKLR_IBSchema {
public:
    TIBSDatabase();
    ~TIBSDatabase() override;

    // The classification of the database (set each time the connection is set)
    TVersion Version = vUnknown;
    TDialect Dialect = d3;
    TODS ODS = ods8;
    // The database keeps its own users in rdb$users and the table has rows
    bool HasDatabaseUsers = false;
    // The server version text names Firebird (any case): statements Firebird refuses are
    // generated in the form it accepts
    bool ServerIsFirebird = false;

    // The file-name part of the connection's database name (after the last "/" or "\")
    QString GetName() override;
    // Stores the text, then classifies the connection's database and probes rdb$users
    void SetDBVersionString(const QString& value) override;
    void Clear() override;
    // The database's character sets (a TIBSCharacterSetList), read on the first call
    TKLR_InterfaceList* GetCharactersets() override;
    TIBSCharacterSetList* CharacterSetList();
    IKLR_IBCollation* Collation(int characterSetID, int collationID) override;
    TDialect GetDialect() override { return Dialect; }
    void GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) override;
    // The names of every object of a type; raises for a type the module has no query for
    void GetObjectNames(TKLR_ObjectType objectType, KStringList& names) override;


    // IKLR_SchemaOptions
    // The module's feature numbers 1 to 8; another raises "unknown feature ID: <n>"
    bool SupportsFeature(int feature) override;
    bool SupportsGeneralFeature(TKLR_Feature feature) override;
    bool SupportsObjectType(TKLR_ObjectType objectType) override;
    bool SupportsDatatype(TKLR_Datatype datatype) override;
    std::unique_ptr<KStringList> GetDatatypeList(TKLR_DatatypeListOptions options) override;
    std::unique_ptr<KStringList> GetDefaultList(TKLR_DefaultListOptions options) override;
    QString GetOption(const QString& name) override;
    void GetBuildInFunctions(KStringList& list) override;
    int GetMaxIdentifierLength(TKLR_ObjectType objectType) override;
    bool IsKeyword(TKLR_KeywordType keywordType, const QString& word) override;

    // IKLR_Describable (the description itself is the family schema's)
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;

    // The classification the catalogue queries are written for, with the setting
    // "IBShowTableNameWithIndex" (off while no settings store holds it)
    TIBSQueryContext QueryContext() const;


    // The row mappings that the list fetches and the single loads share are the family schema's
    // (uIBFSchemaListsImpl.h)

protected:
    void DoGetCollations() override;

    // Catalogue lists (uIBSDatabaseLists.cpp)
    void DoGetRelations() override;
    void DoGetPrimaryKeyConstraints() override;
    void DoGetConstraints() override;
    void DoGetIndices() override;
    void DoGetSystemIndices() override;
    void DoGetTriggers() override;
    void DoGetDomains() override;
    void DoGetStoredProcedures() override;
    void DoGetExternalFunctions() override;
    void DoGetExceptions() override;
    void DoGetSequences() override;
    void DoGetBLOBFilters() override;
    void DoGetRoles() override;
    void DoGetUsers() override;

    // Single objects (uIBSDatabaseLoad.cpp); each does nothing before its list was fetched
    void DoLoadRelation(const QString& name) override;
    void DoLoadTable(const QString& name) override { DoLoadRelation(name); }
    void DoLoadView(const QString& name) override { DoLoadRelation(name); }
    void DoLoadIndex(const QString& name) override;
    void DoLoadTrigger(const QString& name) override;
    void DoLoadException(const QString& name) override;
    void DoLoadExternalFunction(const QString& name) override;
    void DoLoadDomain(const QString& name) override;
    void DoLoadSequence(const QString& name) override;
    void DoLoadStoredProcedure(const QString& name) override;
    // UNIQUE and FOREIGN KEY constraints only
    void DoLoadConstraint(const QString& name, TKLR_ConstraintType constraintType) override;
    void DoLoadBLOBFilter(const QString&) override {}
    // The inherited announcement, then the object reset with New and loaded again
    void DoReloadStoredProcedure(const QString& name) override;
    void DoReloadIndex(const QString& name, const QString& relationName) override;
    void DoReloadConstraint(const QString& name, const QString& relationName, TKLR_ConstraintType constraintType) override;

    // The common fetch pattern: the lines as the metadata cursor's SQL, `row` for every row
    // (it may move the cursor on itself), then close and commit; on an exception close, roll
    // back and raise it again. Without a connection nothing is read.
    void RunCatalogueQuery(const QStringList& lines, const std::function<void(TKLR_Cursor*)>& row);

private:
    TIBSCharacterSetList* m_characterSets = nullptr;
};

// The schema factory's creator for stInterBase
IKLR_Schema* IBS_CreateSchema();
// The InterBase schema behind an interface, or nullptr
TIBSDatabase* AsIBSchema(IKLR_BaseInterface* schema);
// The dialect of an InterBase schema; d3 for nullptr and for other schemas
TDialect IBSDialectOf(IKLR_BaseInterface* schema);
// A registration's protocol number as the service components number it: 1 -> 2, 2 -> 0,
// 3 -> 1, any other -> 3 (the service components' own conversion, klr_ibxib)
int ConvertProtocolToIBX(int protocol);
