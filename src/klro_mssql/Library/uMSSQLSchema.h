// TMSSQLSchema: one SQL Server database (up to 2000) or one schema of a database (2005) behind
// one connection. Over the generic schema (TKLR_Schema: lazily fetched lists, the metadata
// cursor and transaction, listeners, search) it supplies what is SQL Server's own: the server's
// version, detected once when the connection is set, with the database's default collation;
// the object factory; the delimiting of names; the options the program asks (features, object
// kinds, data types, defaults, privileges; uMSSQLSchemaOptions.cpp); the filegroups and the
// possible owners.
//
// The schema is its own object factory (IKLR_SchemaObjectFactory) and options object
// (IKLR_SchemaOptions). The module registers a creator for stMSSQL with the schema factory. The
// factories make the kinds whose classes the module has (one row per kind, added with each
// kind); every other kind raises the factory's message.
//
// Ownership: the filegroup list and its filegroups are the schema's until Clear; the possible
// owners list is the schema's, its items their own lists'; objects handed to KeepUntilDestroyed
// are freed with the schema. The unique keys, checks and foreign keys are their kind lists'
// (the list of all constraints and the tables only refer to them); a primary key is its table's.
//
// Threads: a schema runs on the thread that uses its connection and keeps no locks; its
// catalogue operations share one metadata cursor and run one at a time.
#pragma once

#include <functional>
#include <vector>

#include "uKLR_FactoryRows.h"
#include "uKLR_MSSQLInterfaces.h"
#include "uKLR_Schema.h"
#include "uMSSQLModule.h"

class TMSSQLConstraint;
class TMSSQLPrimaryKeyConstraint;
class TMSSQLTable;

// A collation of the server's collation list: a name only
class TMSSQLCollation : public TKLR_BaseObject, public virtual IKLR_Collation {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLCollation)
    IKLR_Schema* GetCurrentSchema() override { return m_schema; }
    void SetSchema(IKLR_Schema* schema) { m_schema = schema; }

private:
    IKLR_Schema* m_schema = nullptr;
};

// A filegroup of the database: a name only
class TMSSQLFilegroup : public TKLR_BaseObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLFilegroup)
    IKLR_Schema* GetCurrentSchema() override { return m_schema; }
    void SetSchema(IKLR_Schema* schema) { m_schema = schema; }

private:
    IKLR_Schema* m_schema = nullptr;
};

class TMSSQLSchema : public TKLR_Schema,
                     public virtual IKLR_SchemaObjectFactory,
                     public virtual IKLR_SchemaOptions,
                     public virtual IKLR_MSSchema {
public:
    TMSSQLSchema();
    ~TMSSQLSchema() override;
    // Frees the kept objects after the base has released its lists
    void BeforeDestruction() override;

    klrms::TVersion Version() const { return m_version; }
    // 2005 or newer: the catalogue views of sys, one schema object per database schema
    bool IsVersion9AndUp() const { return m_version > klrms::vSQL8; }

    // IKLR_Schema
    IKLR_Schema* GetCurrentSchema() override { return this; }
    IKLR_SchemaObjectFactory* GetSchemaObjectFactory() override { return this; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return this; }
    TKLR_SchemaType GetSchemaType() override { return stMSSQL; }
    // The possible owners emptied, the filegroups freed, the primary keys no longer listened
    // to, then the base's (which frees the lists, the tables with their primary keys)
    void Clear() override;
    // The flag is not used (TMSSQLModule::DelimitedName)
    QString GetObjectDelimitedName(const QString& name, bool nameIsLowerCase) override;
    QString ObjectTypeToString(TKLR_ObjectType objectType, bool plural) override;
    // The base's; an indexed (materialized) view has the image MaterializedViewImage
    void GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) override;
    static constexpr int MaterializedViewImage = 291;

    // IKLR_MSSchema
    klrms::TVersion GetVersion() override { return m_version; }
    TKLR_InterfaceList* GetPossibleOwners() override;
    // Raises on 6.5 (FilegroupsOn65Message); a failed read leaves no list, so the next call
    // reads again
    TKLR_InterfaceList* GetFilegroups() override;

    // IKLR_SchemaObjectFactory (also answers GetSchema and SetSchema of IKLR_SchemaOptions)
    IKLR_Schema* GetSchema() override { return this; }
    void SetSchema(IKLR_Schema*) override {}
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType objectType) override;
    IKLR_BaseInterface* CreateObject(TKLR_ObjectType objectType) override;
    // Nothing for ctUnknown
    IKLR_Constraint* CreateConstraintObject(TKLR_ConstraintType constraintType) override;

    // IKLR_SchemaOptions (uMSSQLSchemaOptions.cpp)
    bool SupportsFeature(int feature) override;
    bool SupportsGeneralFeature(TKLR_Feature feature) override;
    bool SupportsGeneralFeatureForObjectType(TKLR_ObjectType objectType, TKLR_Feature feature) override;
    // ExternalFunction only in a session named "master" exactly
    bool SupportsObjectType(TKLR_ObjectType objectType) override;
    bool SupportsConstraintType(TKLR_ConstraintType constraintType) override { return constraintType != ctUnknown; }
    bool SupportsDatatype(TKLR_Datatype datatype) override;
    bool SupportsObjectAsGrantable(TKLR_ObjectType objectType) override;
    bool CanSearchObjectType(TKLR_ObjectType objectType) override;
    QString DatatypeSQL(TKLR_Datatype datatype) override { return TMSSQLModule::TypeSQLName(datatype); }
    QString DatatypeString(TKLR_Datatype datatype) override { return TMSSQLModule::TypeDisplayName(datatype); }
    TKLR_Datatype StringToDatatype(const QString& text) override { return TMSSQLModule::TypeOfWord(text); }
    std::unique_ptr<KStringList> GetDatatypeList(TKLR_DatatypeListOptions options) override;
    std::unique_ptr<KStringList> GetDefaultList(TKLR_DefaultListOptions options) override;
    TPrivileges GetSupportedPrivileges() override;
    // "SO_OBJ_DELIMITER" (exactly): a double quote; anything else empty
    QString GetOption(const QString& name) override;
    void GetBuildInFunctions(KStringList& list) override;
    int GetMaxIdentifierLength(TKLR_ObjectType) override { return TMSSQLModule::MaxIdentifierLength(m_version); }
    bool IsKeyword(TKLR_KeywordType, const QString&) override { return false; }

    // The classes the factories make, one row per kind; each object class adds its row
    static const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_SchemaObject>>& SchemaObjectClasses();
    static const std::vector<TKLR_FactoryRow<TKLR_ObjectType, IKLR_BaseInterface>>& ObjectClasses();
    static const std::vector<TKLR_FactoryRow<TKLR_ConstraintType, IKLR_Constraint>>& ConstraintClasses();

    // Keeps an object taken out of a list alive until the schema ends (the schema frees it)
    void KeepUntilDestroyed(TObject* object);

    // Reads the view's definition and splits it at its CREATE VIEW and its first AS: the comment
    // before CREATE becomes the script comment, the text after AS the view source
    // (uMSSQLRelationReader.cpp)
    void LoadViewSource(IKLR_View* view);

    // The owner-qualified names of the server's objects of a kind (uMSSQLDomainReader.cpp:
    // the user-defined data types, the tables and the views; every other kind the base's)
    void GetObjectNames(TKLR_ObjectType objectType, KStringList& names) override;

    // Principals (uMSSQLPrincipalReader.cpp): the statement privileges of a user, group or role
    // read from the catalogue into it while it loads (not an edit); a failing read is passed
    // over, the set kept as far as it was read. A permission the catalogue holds denied is not
    // held.
    void LoadUserPrivileges(IKLR_User* user);
    void LoadGroupPrivileges(IKLR_Group* group);
    void LoadRolePrivileges(IKLR_Role* role);
    // Triggers, stored procedures and functions: after the base's rename a procedure or
    // function rewrites its header, then the object's alteration (ExtractDDL with meoModified)
    // runs statement by statement on the metadata cursor, each committed on its own, the
    // cursor's parameter check off meanwhile (restored afterwards); the statements' errors are
    // passed over, so the rename stays (uMSSQLRoutineReader.cpp)
    void RenamedSchemaObject(IKLR_SchemaObject* object, const QString& newName) override;
    // The base's for every kind but Index. Indices are matched by "<table>~<index>": a listed
    // index the server no longer has leaves the index list and its table's and is kept alive
    // until the schema ends (KeepUntilDestroyed); a key not listed is loaded (LoadSchemaObject,
    // which asks the before-load check) (uMSSQLIndexReader.cpp)
    void RefreshObjectList(TKLR_ObjectType objectType) override;

protected:
    // The base's, then: the name from the connection's database when the schema has none; the
    // metadata transaction separate; the version from the connection's version text; on 2000
    // and 2005 the database's collation as the default character set (the database name a
    // string literal). A failed collation query closes the cursor, keeps the version and raises.
    void AfterSetConnection() override;

    // The user-defined data types of the schema, and one by its owner-qualified name
    // (uMSSQLDomainReader.cpp)
    void DoGetDomains() override;
    void DoLoadDomain(const QString& name) override;
    // Tables, views and system tables, then the views' sources (uMSSQLRelationReader.cpp)
    void DoGetRelations() override;
    // One relation by its owner-qualified name, only where the relation list was read; a view's
    // source then too
    void DoLoadRelation(const QString& name) override;
    void DoLoadTable(const QString& name) override { DoLoadRelation(name); }
    void DoLoadView(const QString& name) override { DoLoadRelation(name); }

    // Defaults, rules, extended procedures (a session of master only), synonyms and XML schema
    // collections (2005), collations (from 2000), and the ones by their owner-qualified names
    // (uMSSQLObjectReader.cpp)
    void DoGetDefaults() override;
    void DoGetRules() override;
    void DoGetExternalFunctions() override;
    void DoGetAliasses() override;
    void DoGetXMLSchemaCollections() override;
    // The cursor's parameter check off for the read ("::" is no parameter) and back on every path
    void DoGetCollations() override;
    void DoLoadDefault(const QString& name) override;
    void DoLoadRule(const QString& name) override;
    void DoLoadAlias(const QString& name) override;
    void DoLoadXMLSchemaCollection(const QString& name) override;
    // Principals (uMSSQLPrincipalReader.cpp): users (one per name, a row per role), groups
    // (6.5), roles (from 7.0), each list's statement privileges read after it; the member and
    // grantee lists from them; the grantables (relations, functions, procedures, extended
    // procedures)
    void DoGetUsers() override;
    void DoGetGroups() override;
    void DoGetRoles() override;
    void DoGetGroupMembers() override;
    void DoGetRoleMembers() override;
    void DoGetGrantees() override;
    void DoGetGrantables() override;
    // Triggers (uMSSQLTriggerReader.cpp): the relations read first, then the header rows and the
    // source pass; one trigger by its owner-qualified name the same way, narrowed
    void DoGetTriggers() override;
    void DoLoadTrigger(const QString& name) override;
    // Stored procedures and functions (uMSSQLRoutineReader.cpp): one row per parameter, then
    // the source pass; the procedure rows pass the before-load check first. Functions are read
    // from 2000 on; one by name needs its owner ("Stored Function name not fully qualified").
    // A reload empties the listed object (New) and fills it again from the narrowed rows.
    void DoGetStoredProcedures() override;
    void DoLoadStoredProcedure(const QString& name) override;
    void DoReloadStoredProcedure(const QString& name) override;
    void DoGetStoredFunctions() override;
    void DoLoadStoredFunction(const QString& name) override;
    void DoReloadStoredFunction(const QString& name) override;
    // ---- primary keys (uMSSQLKeyReader.cpp) ----
    // Every table's primary key: per table on 6.5 (the first row of each), all at once from 7.0
    // on; each owned by its table, listed here and listened to. "No tables?" without a table
    // list; "Table <name> not found." for a row of a table in neither table list
    void DoGetPrimaryKeyConstraints() override;
    // ---- indices (uMSSQLIndexReader.cpp) ----
    // Every table's indices, by version; a primary key's index goes to the system index list
    // (marked), every other to its table and the index list. "No tables loaded." without a
    // table list; "Table "<name>" not found." for a row of a table not in it
    void DoGetIndices() override;
    // The index list read where it is not yet (which fills the system index list)
    void DoGetSystemIndices() override;
    // One index by "<table>~<index>" (the text before the first "~" the table); a name without
    // "~" is an internal error
    void DoLoadIndex(const QString& name) override;
    // The table's listed index emptied (New) and read again into the same object (the table of
    // the name that lists it); nothing for a table or an index not listed
    void DoReloadIndex(const QString& name, const QString& relationName) override;
    // ---- constraints (uMSSQLConstraintReader.cpp) ----
    // The primary keys copied into the list of all, then every table's unique keys (per table on
    // 6.5), checks (their text rows joined before 2005) and foreign keys, each listed in its
    // kind's list and the list of all and handed to its table. The index and table lists are
    // read first ("No tables?" without tables); "Table <name> not found." for a row of a table
    // not listed; a foreign key whose schema or referenced key (or unique index) is not there
    // raises
    void DoGetConstraints() override;
    // One unique key or foreign key by "<table>~<constraint>" (the text before the first "~" the
    // table; a name without "~" is an internal error), read into the listed object of the name
    // where there is one; nothing for a check or a primary key; the whole list read where it
    // is not yet
    void DoLoadConstraint(const QString& name, TKLR_ConstraintType constraintType) override;
    // The table's listed unique key or foreign key emptied (New) and read again into the same
    // object; a check or a primary key is left as it is; nothing (and nothing raised) for a
    // table or a constraint not listed
    void DoReloadConstraint(const QString& name, const QString& relationName, TKLR_ConstraintType constraintType) override;
    // A row of the key, the check or the foreign key statements (see DoGetConstraints)
    void FillUniqueConstraintProps(TKLR_Cursor* q);
    void FillCheckConstraintProps(TKLR_Cursor* q);
    void FillForeignKeyConstraintProps(TKLR_Cursor* q);

private:
    // The list statement of the version with a condition line (none for the whole list), then
    // its ordering; every row to FillDomain
    void ReadDomains(const QString& condition);
    // The type of the row's id, made and listed where it is not yet, with the row's values
    void FillDomain(TKLR_Cursor* q);
    QString DomainNamesQuery();
    // The name list statements of defaults, rules, synonyms and XML schema collections; empty
    // for another kind (uMSSQLObjectReader.cpp)
    QString ObjectNamesQuery(TKLR_ObjectType objectType);
    // The defaults or rules of the statement's lines, the rows of one text joined
    void ReadDefaultsOrRules(TKLR_ObjectType objectType, const QStringList& lines);
    void ReadSynonyms(const QString& condition);
    void ReadXMLSchemaCollections(const QString& condition);
    // The table or view of the row, made, filled and listed (a row of a listed one is an
    // internal error); a system table goes to the system tables only
    IKLR_SchemaObject* FillRelation(TKLR_Cursor* q);
    // The statement privileges of a principal (its kind 0 user, 1 group, 2 role) as far as the
    // catalogue answers (uMSSQLPrincipalReader.cpp)
    klrms::TSystemPrivileges ReadSystemPrivileges(int kind, const QString& name);
    // Triggers, procedures and functions: the readers with a condition line (none for the whole
    // list) and the fill routines of their rows; the name list statement of the three kinds
    // (empty for another kind)
    void ReadTriggers(const QString& name);
    void FillTrigger(TKLR_Cursor* q);
    void ReadProcedures(const QString& name, bool beforeLoadCheck);
    void FillProcedure(TKLR_Cursor* q);
    void ReadFunctions(const QString& name);
    void FillFunction(TKLR_Cursor* q);
    void FillRoutineParameter(TKLR_Cursor* q, IKLR_Routine* routine, TKLR_RoutineParamType direction);
    QString RoutineNamesQuery(TKLR_ObjectType objectType);
    // A primary key of the catalogue, made, listed and listened to (left loading)
    TMSSQLPrimaryKeyConstraint* NewListedKey(const QString& name, int64_t id, bool clustered, int16_t fillFactor);
    // A row of the key: bound to its table, which takes its name and owns it, the columns added
    void KeyOfTable(TMSSQLPrimaryKeyConstraint* key, TMSSQLTable* table, const QString& name, const QStringList& columns);
    // Indices (uMSSQLIndexReader.cpp): the list statement of the version (without condition and
    // ordering), the reader with a condition line and an ordering line (either empty), the fill
    // routine of a row, the statement of the server's keys "<table>~<index>"
    QStringList IndexQueryLines();
    void ReadIndices(const QString& condition, const QString& ordering);
    void FillIndex(TKLR_Cursor* q);
    QString IndexNamesQuery();
    // Constraints (uMSSQLConstraintReader.cpp): the statement of the server's constraint names;
    // the key, check and foreign key statements of the version (of the whole schema, or of one
    // constraint where its name is given); the table of a row; a constraint made, listed in its
    // kind's list and the list of all and handed to the table (left loading); a statement's rows
    // with the cursor closed on every path; the 6.5 keys of a table (all, or the one of the name);
    // the check expressions joined from their text rows
    QString ConstraintNamesQuery();
    QStringList UniqueKeyQueryLines(const QString& tableName, const QString& constraintName);
    QStringList CheckQueryLines();
    QStringList ForeignKeyQueryLines(const QString& tableName, const QString& constraintName);
    TMSSQLTable* ConstraintTable(TKLR_Cursor* q);
    TMSSQLConstraint* NewListedConstraint(TKLR_ConstraintType type, const QString& name, int64_t id, TMSSQLTable* table);
    void ReadConstraintRows(const QStringList& lines, const std::function<void(TKLR_Cursor*)>& row);
    void ReadUniqueKeys65(TMSSQLTable* table, const QString& only);
    void ReadCheckSources();
    // The listed table of the search name, else of the name (tables of two owners may share
    // one), for which `holds` answers true (it lists the index or constraint reloaded); nullptr
    // where there is none
    IKLR_Table* ListedTableHolding(const QString& relationName, const std::function<bool(IKLR_Table*)>& holds);

    klrms::TVersion m_version = klrms::vUnknown;
    TKLR_InterfaceList* m_possibleOwners = nullptr;
    TKLR_InterfaceList* m_filegroups = nullptr;
    std::vector<TObject*> m_freeLater;
};

// The relation statement of the version (without its ordering); the 2005 text names the schema
// as a string literal
QStringList MSSQLRelationQueryLines(klrms::TVersion version, const QString& schemaName);

// The statement of the owner-qualified names of the tables or the views (their name lists)
QString MSSQLRelationNamesQuery(klrms::TVersion version, bool views, const QString& schemaName);

// The primary key statement of the version: of one table (its owner-qualified name) on 6.5,
// of all tables (on 2005 those of the schema, its name a literal) from 7.0 on
QStringList MSSQLPrimaryKeyQueryLines(klrms::TVersion version, const QString& schemaName, const QString& tableName);

// A fill factor of the catalogue as an index or a key keeps it; one outside the 16-bit range
// raises "Range check error: fill factor <n> of <name>."
int16_t MSSQLFillFactor(int value, const QString& objectName);

// The values of the fields <prefix>1 to <prefix>16 that are not NULL (the 6.5 key and index
// columns)
QStringList MSSQLNumberedFields(TKLR_Cursor* q, const QString& prefix);

// The statement that reads a database's default collation (2000 and later)
QString MSSQLCollationQuery(const QString& databaseName);

// The schema factory's creator for stMSSQL
IKLR_Schema* MS_CreateSchema();

// The source pass of the trigger, procedure and function readers: the rows come ordered by
// object, the text of one object possibly over several consecutive rows; each object's text
// joined in row order goes to `store` when the next object's rows start and after the last
// row. Run on the cursor as KLR_ForEachRow runs it.
void MSSQLAssembleSources(TKLR_Cursor* q, const QStringList& lines, const QString& idField, const QString& textField,
                          const std::function<void(int64_t, const QString&)>& store);
