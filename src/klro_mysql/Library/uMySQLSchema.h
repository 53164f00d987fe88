// TMySQLSchema: one MySQL database behind one connection, the object through which the program
// sees its catalogue. Over the generic schema (TKLR_Schema: lazily fetched lists, the metadata
// cursor and transaction, listeners, search) it supplies what is MySQL's own: the server's
// version class, default character set, table-name case rule and storage engines, read once
// when the connection is set; the character sets and collations; the object factory; the
// identifier quoting; and the schema services (uMySQLSchemaOptions.cpp): the feature, object
// kind, data type, privilege and default answers, kind names and the catalogue name queries.
//
// The schema is its own object factory (IKLR_SchemaObjectFactory) and options object
// (IKLR_SchemaOptions). The module registers a creator for stMySQL with the schema factory. The
// factory makes the kinds whose classes the module has (SchemaObjectClasses); every other kind
// raises the factory's message.
//
// Servers newer than 5.1 (5.5 up to MariaDB 11) count as v51x, the newest class the module's
// statements know, and set NewerThan51, which selects the statements such servers need: their
// storage engines come from SHOW ENGINES, since they have no have_... variables.
//
// Catalogue reads run in the read-only metadata transaction on the schema's connection, which
// holds one transaction at a time: each read ends the transaction it started and leaves one that
// was open before it alone (TCatalogueRead), so none stays open to refuse a later writer's rows.
//
// Threads: a schema runs on the thread that uses it and keeps no locks of its own; its catalogue
// operations share one metadata cursor and run one at a time.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>

#include "uKLR_MyInterfaces.h"
#include "uKLR_Schema.h"
#include "uMySQLObject.h"
#include "uMySQLTableTypes.h"

// The version class of a server version text, and whether the server is newer than 5.1.
// MariaDB's replication prefix "5.5.5-" is dropped first; "4.0.", "4.1.", "5.0.", "5.1." give
// their classes; any later version v51x with the flag; anything else (3.23, empty) vUnknown.
struct TMyVersionInfo {
    TMyVersion Version = klrmy::vUnknown;
    bool NewerThan51 = false;
};
TMyVersionInfo GetMyVersionInfo(const QString& versionText);
TMyVersion GetVersionFromVersionString(const QString& versionText);
// What a MariaDB server's catalogue holds, by its version text (none for other servers):
// information_schema.COLUMNS writes defaults as SQL (10.2.7 on) and CHECK_CONSTRAINTS tells a
// column's check from the table's (LEVEL, 10.5.10 on); the checks are listed there from 10.2.22
struct TMyCatalogueInfo {
    bool SQLDefaults = false;
    bool CheckLevels = false;
    // information_schema.CHECK_CONSTRAINTS (10.2.22 on)
    bool CheckConstraints = false;
};
TMyCatalogueInfo GetMyCatalogueInfo(const QString& versionText);

// A routine's parameter text split into one item per parameter: commas inside one level of
// parentheses do not split; items keep their blanks; a blank last item is dropped
class TParamStringList : public KStringList {
public:
    void SetParamsString(const QString& text);
};

class TMySQLCharacterSet : public TKLR_BaseObject, public virtual IKLR_Characterset, public virtual IKLR_MyCharacterSet {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLCharacterSet)
    IKLR_Schema* GetCurrentSchema() override { return m_schema; }
    void SetSchema(IKLR_Schema* schema) { m_schema = schema; }
    QString GetDefaultCollation() override { return m_defaultCollation; }
    void SetDefaultCollation(const QString& value) override { m_defaultCollation = value; }
    QString GetDescription() override { return m_description; }
    void SetDescription(const QString& value) override { m_description = value; }

private:
    IKLR_Schema* m_schema = nullptr;
    QString m_description, m_defaultCollation;
};

class TMySQLCollation : public TKLR_BaseObject, public virtual IKLR_Collation, public virtual IKLR_MyCollation {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLCollation)
    IKLR_Schema* GetCurrentSchema() override { return m_schema; }
    void SetSchema(IKLR_Schema* schema) { m_schema = schema; }
    QString GetCharacterSet() override { return m_characterSet; }
    void SetCharacterSet(const QString& value) override { m_characterSet = value; }

private:
    IKLR_Schema* m_schema = nullptr;
    QString m_characterSet;
};

struct TMySQLForeignKeyLine;

// One row of a table's index listing: one column of one key
struct TMySQLIndexRow {
    QString Table, Key, Type, Collation, Column, Comment;
    bool Unique = false;
    bool HasComment = false;
    std::optional<int> SubPart;
};

class TMySQLSchema : public TKLR_Schema,
                     public virtual IKLR_MySchema,
                     public virtual IKLR_SchemaObjectFactory,
                     public virtual IKLR_SchemaOptions,
                     public virtual IKLR_ColumnBatchReader {
public:
    TMySQLSchema();
    ~TMySQLSchema() override;
    // Frees the obsolete objects after the base has released its lists
    void BeforeDestruction() override;

    // The server facts, read when the connection is set
    TMyVersion Version = klrmy::vUnknown;
    bool NewerThan51 = false;
    bool LowerCaseTableNames = false;
    // explicit_defaults_for_timestamp is on: a NOT NULL TIMESTAMP gets no implicit default
    bool ExplicitDefaultsForTimestamp = false;
    // The columns are read from information_schema.COLUMNS (GetMyCatalogueInfo): defaults as
    // SQL, generation expressions; with CheckLevels the checks of each column too
    bool CatalogueDefaults = false;
    bool CheckLevels = false;
    // The server keeps CHECK constraints, listed in information_schema.CHECK_CONSTRAINTS
    bool CheckConstraints = false;
    TMyTableTypes AvailableTableTypes;

    // IKLR_Schema
    IKLR_Schema* GetCurrentSchema() override { return this; }
    IKLR_SchemaObjectFactory* GetSchemaObjectFactory() override { return this; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return this; }
    TKLR_SchemaType GetSchemaType() override { return stMySQL; }
    // Stops listening to the primary keys before the base frees the lists
    void Clear() override;
    QString GetObjectDelimitedName(const QString& name, bool nameIsLowerCase) override;
    QString ObjectTypeToString(TKLR_ObjectType objectType, bool plural) override;
    // The server's names of one kind; raises for a kind the module has no query for
    void GetObjectNames(TKLR_ObjectType objectType, KStringList& names) override;

    // IKLR_ColumnBatchReader: where the catalogue writes defaults as SQL (CatalogueDefaults),
    // the columns of every table and view of the database with one statement, kept for this
    // schema's relations asked that have not read theirs; elsewhere each relation reads its own.
    // The navigator reads a table's own columns only ("SO_FOLDER_COLUMNS"): the whole database's
    // columns open every table on the server
    void ReadColumnsOf(const std::vector<IKLR_Relation*>& relations) override;
    bool ColumnsUnread(IKLR_Relation* relation) override;

    // IKLR_MySchema
    TKLR_InterfaceList* CollationsByCharacterSet(const QString& characterSet) override;
    // The character set of a collation of the list (GetCollations), empty for one not listed;
    // looked up in a table made from the list once
    QString CollationCharacterSet(const QString& collation);
    TMyVersion GetVersion() override { return Version; }
    QString GetCharacterSet() override { return m_characterSet; }
    bool GetNewerThan51() override { return NewerThan51; }

    // IKLR_SchemaObjectFactory (also answers GetSchema and SetSchema of IKLR_SchemaOptions)
    IKLR_Schema* GetSchema() override { return this; }
    void SetSchema(IKLR_Schema*) override {}
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType objectType) override;
    IKLR_BaseInterface* CreateObject(TKLR_ObjectType objectType) override;
    IKLR_Constraint* CreateConstraintObject(TKLR_ConstraintType constraintType) override;

    // IKLR_SchemaOptions
    bool SupportsFeature(int feature) override;
    bool SupportsGeneralFeature(TKLR_Feature feature) override;
    bool SupportsGeneralFeatureForObjectType(TKLR_ObjectType objectType, TKLR_Feature feature) override;
    bool SupportsObjectType(TKLR_ObjectType objectType) override;
    bool SupportsConstraintType(TKLR_ConstraintType constraintType) override;
    bool SupportsDatatype(TKLR_Datatype datatype) override;
    bool SupportsObjectAsGrantable(TKLR_ObjectType objectType) override;
    bool CanSearchObjectType(TKLR_ObjectType objectType) override;
    QString DatatypeSQL(TKLR_Datatype datatype) override;
    QString DatatypeString(TKLR_Datatype datatype) override;
    TKLR_Datatype StringToDatatype(const QString& text) override;
    std::unique_ptr<KStringList> GetDatatypeList(TKLR_DatatypeListOptions options) override;
    std::unique_ptr<KStringList> GetDefaultList(TKLR_DefaultListOptions options) override;
    TPrivileges GetSupportedPrivileges() override;
    QString GetOption(const QString& name) override;
    void GetBuildInFunctions(KStringList& list) override;
    int GetMaxIdentifierLength(TKLR_ObjectType objectType) override { return 64; }
    bool IsKeyword(TKLR_KeywordType, const QString&) override { return false; }

    // The classes the factories make, one row per kind; each object class's issue adds its row
    using TSchemaObjectMaker = std::function<IKLR_SchemaObject*()>;
    using TObjectMaker = std::function<IKLR_BaseInterface*()>;
    using TConstraintMaker = std::function<IKLR_Constraint*()>;
    static const std::vector<std::pair<TKLR_ObjectType, TSchemaObjectMaker>>& SchemaObjectClasses();
    static const std::vector<std::pair<TKLR_ObjectType, TObjectMaker>>& ObjectClasses();
    static const std::vector<std::pair<TKLR_ConstraintType, TConstraintMaker>>& ConstraintClasses();

    // Keeps an object taken out of a list alive until the schema ends (the schema frees it)
    void KeepObsoleteObject(TObject* object);
    int ObsoleteObjectCount() const { return int(m_obsoleteObjects.size()); }

protected:
    void AfterSetConnection() override;
    void DoGetRelations() override;
    void DoLoadTable(const QString& name) override;
    void DoLoadView(const QString& name) override;
    void DoGetCharactersets() override;
    void DoGetCollations() override;
    // The object privileges (uMySQLSchemaGrants.cpp): the relations, procedures and functions;
    // the server's accounts, each through a copy bound to this schema, which the schema keeps
    void DoGetGrantables() override;
    void DoGetGrantees() override;
    // The keys (uMySQLSchemaKeys.cpp)
    void DoGetIndices() override;
    void DoGetPrimaryKeyConstraints() override;
    void DoGetConstraints() override;
    // "TABLENAME~INDEXNAME": the index's rows of "show index from" through the index filler
    void DoLoadIndex(const QString& name) override;
    // "TABLENAME~CONSTRAINTNAME" is checked; constraints come only with the whole fetch
    void DoLoadConstraint(const QString& name, TKLR_ConstraintType constraintType) override;
    // The index is put back to new (its columns cleared) and loaded again
    void DoReloadIndex(const QString& name, const QString& relationName) override;
    void DoReloadConstraint(const QString& name, const QString& relationName, TKLR_ConstraintType constraintType) override;

    // Triggers, routines and user-defined functions (uMySQLSchemaRoutines.cpp)
    void DoGetTriggers() override;
    void DoLoadTrigger(const QString& name) override;
    void DoGetStoredProcedures() override;
    void DoGetStoredFunctions() override;
    void DoLoadStoredProcedure(const QString& name) override;
    void DoLoadStoredFunction(const QString& name) override;
    // The routine is put back to new (its parameters freed) and loaded again
    void DoReloadStoredProcedure(const QString& name) override;
    void DoReloadStoredFunction(const QString& name) override;
    // An account without the right on mysql.func gets an empty list
    void DoGetExternalFunctions() override;

public:
    // Indices: indices the server no longer has go to the obsolete objects, those it has that
    // the list lacks are loaded; every other kind is the base's refresh
    void RefreshObjectList(TKLR_ObjectType objectType) override;

protected:

private:
    // The accounts' copies that answer the grantees
    std::vector<std::unique_ptr<TObject>> m_serverUserCopies;
    // A catalogue read on the metadata cursor, while it lives. The metadata transaction is
    // read-only, and a MySQL connection holds one transaction at a time: a writer that came
    // later would find its rows refused. The outermost read of a nest ends what it started
    // (committed; rolled back when the read raised) and leaves alone a transaction the metadata
    // transaction was in before it; one it joined it only leaves (the library's rule for a
    // read-only transaction object), so another's work is never ended by a read.
    class TCatalogueRead {
    public:
        explicit TCatalogueRead(TMySQLSchema& schema);
        ~TCatalogueRead();
        TCatalogueRead(const TCatalogueRead&) = delete;
        TCatalogueRead& operator=(const TCatalogueRead&) = delete;

    private:
        TMySQLSchema& m_schema;
        bool m_ends = false;
        int m_exceptions = 0;
    };
    int m_catalogueReads = 0;

    // Runs one catalogue statement on the metadata cursor, as a catalogue read, and hands each
    // row to `row`; closes the cursor afterwards, also when a row or the server raises
    void ForEachRow(const QString& sql, const std::function<void(TKLR_Cursor*)>& row);
    void ReadTableTypes();
    // The tables and views of "show table status" (all, or the one of that name), then the
    // sources of the views read
    void ReadRelations(const QString& likeName);
    // The tables listed by name and the search names of the relations listed, kept up to date
    // while "show table status" is read
    struct TRelationLookup {
        QHash<QString, class TMySQLTable*> Tables;
        QSet<QString> SearchNames;
    };
    // One row of "show table status"; the names of sequences are skipped
    void FillRelation(TKLR_Cursor* q, const QStringList& sequences, TRelationLookup& listed);
    // SHOW CREATE TABLE of a merge or partitioned table: the merge sources, the partitioning
    void ReadCreateDetails(class TMySQLTable* table);
    void ReadViewSource(class TMySQLView* view);
    QString ShowIndexSQL(const QString& tableName);
    // A row of "show index from" (or of information_schema.STATISTICS under its names)
    static TMySQLIndexRow IndexRow(TKLR_Cursor* q);
    // The index rows of every listed table, table by table in the list's order with the listed
    // table: of the primary keys, of the other indices, or all; one statement for the database
    // on servers after 5.1, else one per table
    enum class TIndexRows { Primary, Indices, All };
    void ForEachIndexRow(TIndexRows which, const std::function<void(const TMySQLIndexRow&, class TMySQLTable*)>& row);
    // One index row: the index made (or found) and the row's column added; `asked` is the table
    // the statement named, when known
    void FillIndex(const TMySQLIndexRow& row, class TMySQLTable* asked);
    // The table and object parts of a load key "TABLE~NAME"; without a "~" the hook's assertion
    void SplitObjectKey(const QString& key, const char* hook, const char* form, QString& tableName, QString& objectName);
    // The foreign keys of every listed table by table name, in the order its definition writes
    // them: of information_schema with one statement (servers after 5.1), else of each table's
    // SHOW CREATE TABLE
    QHash<QString, QList<TMySQLForeignKeyLine>> ReadForeignKeyLines();
    // The checks of information_schema.CHECK_CONSTRAINTS, one statement for the database
    void ReadCheckConstraints();
    // The name of the key of the table over exactly these columns: the primary key (of `keys`,
    // the primary keys by table), else a unique index; empty when there is none
    QString ReferredKeyName(const QString& tableName, const QStringList& columns, const QMultiHash<QString, IKLR_UniqueConstraint*>& keys);

    // The routines of one kind (all, or the one named) from mysql.proc, else from
    // information_schema when the account may not read mysql.proc
    void ReadRoutines(TKLR_ObjectType kind, const QString& name);
    void ReadRoutinesFromInformationSchema(TKLR_ObjectType kind, const QString& name);
    QString RoutineSelect(TKLR_ObjectType kind);
    // The routine of that name made (or found) and filled between Loading and Loaded
    void FillRoutine(TKLR_InterfaceList* list, TKLR_ObjectType kind, const QString& name,
                     const std::function<void(class TMySQLRoutine*)>& fill);
    QString TriggerSelect();
    // One row of information_schema.triggers; a trigger on a relation not listed is passed over
    void FillTrigger(TKLR_Cursor* q);

    QString m_characterSet;
    QHash<QString, QString> m_collationCharacterSets;
    std::vector<TObject*> m_obsoleteObjects;
};

class TMySQLTable;
// The options of "Create_options" into the table: name=value pairs separated by blanks or commas;
// those the table has no property for (all but row_format) become its server options
void MySQLApplyCreateOptions(TMySQLTable& table, const QString& createOptions);
// The insert method and source tables of a merge table from its SHOW CREATE TABLE text; raises
// "Unhandled merge insert method: ..." for a method it does not know
void MySQLApplyMergeDetails(TMySQLTable& table, const QString& createTable);
// The partitioning clause of a SHOW CREATE TABLE text ("PARTITION BY ..." to its end, out of a
// version comment where the server writes one); empty for a table without partitions
QString MySQLPartitionClause(const QString& createTable);
// The name as a LIKE pattern that matches only itself, as a string literal; its escapes are
// backslashes, which NO_BACKSLASH_ESCAPES does not read as such: for servers without that mode
QString MySQLLikeLiteral(const QString& name);

// The schema factory's creator for stMySQL
IKLR_Schema* MY_CreateSchema();
