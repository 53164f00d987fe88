// TFBSchema: the schema of one Firebird database, the object through which the program sees its
// catalogue. Over the generic schema (TKLR_Schema: lazily fetched lists, the metadata cursor and
// transaction, listeners, search) and the family's schema base (uIBFSchema.h: fetched tests, the
// database's own row) it supplies what is Firebird's own: the classification of server version,
// dialect and on-disk structure (uFBVersion.h), read each time the connection is set; the
// database description; the object factory; and the schema services (uFBSchemaOptions.cpp): the
// feature, object kind, data type, default and keyword answers, the identifier quoting rule,
// object images and kind names, and the catalogue name queries.
//
// The schema is its own object factory (IKLR_SchemaObjectFactory), options object
// (IKLR_SchemaOptions) and description holder (IKLR_Describable), through the family's TSchemaT,
// which also answers what the family's servers have alike. The module registers a creator
// for stFirebird with the schema factory, so every Firebird schema the program asks for is one.
// The factory makes the kinds whose classes the module has; every other kind raises.
//
// Firebird 3 refuses writes to its system tables and keeps packaged and PSQL routines and
// database triggers in the catalogue beside the classic objects: from v3 on the statements and
// name queries are the forms that server accepts and that list only what the lists hold.
//
// Threads: a schema runs on the thread that uses it and keeps no locks of its own; its catalogue
// operations share one metadata cursor and run one at a time.
#pragma once

#include <functional>
#include <vector>

#include "uFBFamily.h"
#include "uFBVersion.h"
#include "uIBFCatalogueQueries.h"
#include "uIBFSchema.h"
#include "uKLR_Schema.h"

class IKLR_IBCollation;
class TFBCharacterSetList;

// The Firebird schema as an interface (the character sets' collations join it with them)
class IKLR_FBSchema : public virtual TIBFSchemaMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{A3E5C1F2-6B0D-4E8A-9C71-2F4D8B6E0A53}");
};

class TFBSchema : public TSchemaT<TKLR_Schema, TFBFamily>, public virtual IKLR_FBSchema {
public:
    TFBSchema();
    ~TFBSchema() override;

    // The classification of the database (set each time the connection is set; vUnknown, d1,
    // ods8 until then)
    klrfb::TVersion Version = klrfb::vUnknown;
    TDialect Dialect = d1;
    klrfb::TODS ODS = klrfb::ods8;

    // IKLR_Schema
    // The file-name part of the connection's database name (after the last "/", "\" or ":")
    QString GetName() override;
    // Stores the text, then classifies the connection's database
    void SetDBVersionString(const QString& value) override;
    // Also forgets the character sets
    void Clear() override;
    // The database's character sets (a TFBCharacterSetList), read on the first call
    TKLR_InterfaceList* GetCharactersets() override;
    TFBCharacterSetList* CharacterSetList();
    IKLR_IBCollation* Collation(int characterSetID, int collationID) override;
    TDialect GetDialect() override { return Dialect; }
    // No database users of its own (server users are otServerUser): empty for otUser
    QString ObjectTypeToString(TKLR_ObjectType objectType, bool plural) override;
    void GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) override;
    // The names of every object of a kind; raises for a kind the module has no query for
    void GetObjectNames(TKLR_ObjectType objectType, KStringList& names) override;

    // IKLR_SchemaOptions (the answers every server of the family gives alike are TSchemaT's).
    // By the version class: the numbered features 1 to 12 (another raises), expression indices
    // from v2 on, BIGINT with feature 2, BOOLEAN from v3 on (in the domain, column and routine
    // parameter type lists too), the context variables and functions of each release
    bool SupportsFeature(int feature) override;
    bool SupportsGeneralFeature(TKLR_Feature feature) override;
    bool SupportsDatatype(TKLR_Datatype datatype) override;
    void GetBuildInFunctions(KStringList& list) override;
    std::unique_ptr<KStringList> GetDefaultList(TKLR_DefaultListOptions options) override;
    std::unique_ptr<KStringList> GetDatatypeList(TKLR_DatatypeListOptions options) override;
    // By kind and dialect: the kinds Firebird has, the delimiter option, 27 characters for
    // constraint names and 31 for every other kind, the words the procedure language reserves
    bool SupportsObjectType(TKLR_ObjectType objectType) override;
    QString GetOption(const QString& name) override;
    int GetMaxIdentifierLength(TKLR_ObjectType objectType) override;
    bool IsKeyword(TKLR_KeywordType keywordType, const QString& word) override;

    // IKLR_Describable: v3 and newer "COMMENT ON DATABASE IS " and the description as a literal
    // (the server refuses writes to its system tables); older servers the update of rdb$database
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;

    // The catalogue queries' context for this database: the Firebird lines, the relation type
    // and the roles' system flag from v3 on, and the setting "FBShowTableNameWithIndex" (off
    // while no settings store holds it)
    TIBFQueryContext QueryContext() const;

    // The row mappings that the list fetches and the single loads share are the family schema's
    // (FillRelationProps, FillIndexProps, FillTriggerProps, FillExceptionProps, FillDomainProps)

protected:
    void DoGetCollations() override;

    // Catalogue lists (uFBSchemaLists.cpp)
    void DoGetRelations() override;
    void DoGetPrimaryKeyConstraints() override;
    void DoGetConstraints() override;
    void DoGetIndices() override;
    void DoGetSystemIndices() override;
    void DoGetTriggers() override;
    void DoGetDomains() override;
    void DoGetExceptions() override;
    void DoGetSequences() override;
    void DoGetStoredProcedures() override;
    void DoGetExternalFunctions() override;
    void DoGetBLOBFilters() override;
    void DoGetRoles() override;

    // Single objects (uFBSchemaLists.cpp): nothing happens while the kind's list is unfetched
    void DoLoadRelation(const QString& name) override;
    void DoLoadTable(const QString& name) override { DoLoadRelation(name); }
    void DoLoadView(const QString& name) override { DoLoadRelation(name); }
    void DoLoadIndex(const QString& name) override;
    void DoLoadTrigger(const QString& name) override;
    void DoLoadException(const QString& name) override;
    void DoLoadDomain(const QString& name) override;
    void DoLoadSequence(const QString& name) override;
    void DoLoadStoredProcedure(const QString& name) override;
    void DoLoadExternalFunction(const QString& name) override;
    // Unique and foreign-key constraints; a check or primary key is not read alone
    void DoLoadConstraint(const QString& name, TKLR_ConstraintType constraintType) override;
    void DoLoadBLOBFilter(const QString&) override {}
    // The object keeps its identity: emptied (New) and refilled by the load hook
    void DoReloadStoredProcedure(const QString& name) override;
    void DoReloadIndex(const QString& name, const QString& relationName) override;
    void DoReloadConstraint(const QString& name, const QString& relationName, TKLR_ConstraintType constraintType) override;

private:
    // Runs one catalogue query on the metadata cursor, handing every row to `row`; committed at
    // the end, rolled back and raised again on an error. Without a connection nothing runs.
    void RunCatalogueQuery(const QStringList& lines, const std::function<void(TKLR_Cursor*)>& row);

    TFBCharacterSetList* m_characterSets = nullptr;
};

// The schema factory's creator for stFirebird
IKLR_Schema* FB_CreateSchema();

// The DEFAULT clause of a column, domain or parameter default: "DEFAULT " and the value, quoted
// as a literal (inner apostrophes doubled) for dates and times that are not CURRENT_... and for
// text that is not already a literal or a context variable; empty for an empty value. A leading
// "DEFAULT" of the value is dropped first.
QString GetDefaultValueSQL(TKLR_Datatype datatype, const QString& value);
