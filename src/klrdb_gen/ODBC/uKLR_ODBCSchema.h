// The schema of an ODBC data source: tables, views, their columns, primary keys, indices and
// foreign keys read from the driver's catalog functions, each list on its first request and
// kept until Clear. Nothing in it changes the database.
//
// A table's primary key is read on the first question about it (its columns, which mark the key,
// ask it too). On MySQL and MariaDB the keys come from information_schema, in key order: the first
// tables asked are read alone, and once several were, every table's key at once (the navigator
// showing a few tables asks a few small questions; a road through every table's columns asks
// one more). Foreign keys: a table's own are read when its list is first asked (one catalog call); the
// schema's whole list (what compare, migration and extraction ask for) reads every table not yet
// read, table by table, telling the catalogue progress hook each table done; the hook can cancel
// the read, which then raises and publishes no whole list (the tables read so far keep theirs).
//
// Catalogue reading: one statement serves every catalog call in turn. A call the driver refuses
// leaves the list concerned without those entries; a connection lost on the way raises, and the
// list stays unread for the next request (no partial list is kept).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "KOdbcCatalogRules.h"
#include "KOdbcConnection.h"
#include "KOdbcQuery.h"
#include "uKLR_GenSchema.h"
#include "uKLR_ODBCConstraints.h"
#include "uKLR_ODBCIndex.h"
#include "uKLR_ODBCRelations.h"

// The kind of data source, from its SQL_DBMS_NAME (ostSQLite: the SQLite driver, whose catalogue
// is read by its own rules, see LoadColumns; ostMySQL: MySQL or MariaDB, whose primary keys are
// read from information_schema)
enum TODBCSchemaType : uint8_t { ostUnknown, ostMSSQL, ostOracle, ostAccess, ostSQLite, ostMySQL };

class TODBCSchema : public klrgen::TSchemaT<TODBCFamily> {
public:
    TODBCSchema();
    ~TODBCSchema() override;

    TODBCSchemaType GetODBCSchemaType();
    // The data source's SQL type as a datatype of the object model (dtUnknown for others)
    static TKLR_Datatype SqlTypeToDatatype(int sqlType);
    // An ODBC referential action (SQL_CASCADE and so on) as a rule
    static TKLR_ReferentialRule FKRuleToType(int rule);
    // The name between the driver's identifier quotes, quotes in it doubled; unchanged when the
    // driver tells no quote character
    QString QuoteName(const QString& name);
    // A column's default as the catalogue gives it, read for the kind of data source: a default
    // that Microsoft SQL Server wraps in parentheses loses the outer pair (when longer than 2
    // characters); the text NULL, which drivers give for a column without a default, is none; on
    // SQLite, whose driver drops a text literal's outer quotes, a character column's default that
    // is not a number, a CURRENT_ keyword or a parenthesised expression gets them back
    static QString ReadDefault(const QString& reported, TODBCSchemaType kind, TKLR_Datatype datatype);
    // Reads a relation's columns (the family's LoadColumns); on SQLite the declared type decides
    // (KOdbcSQLiteColumnType)
    void LoadColumns(IKLR_Relation* relation, TKLR_InterfaceList* columns);

    // The long catalogue reads report to `progress` (tables done, tables in all) after each
    // table; an answer of false cancels the read: it raises ESchemaReadCancelled
    using TCatalogProgress = std::function<bool(int done, int total)>;
    void SetCatalogProgress(TCatalogProgress progress) { m_progress = std::move(progress); }
    // One table's foreign keys, read once and handed to the table (its first request)
    void LoadTableForeignKeys(TODBCTable* table);
    // One table's primary key (its first question about it)
    void ReadPrimaryKey(TODBCTable* table);
    // How many tables' keys are read alone on MySQL and MariaDB before every table's is read at once
    static constexpr int kKeysReadAlone = 8;

    // Takes the connection's KOdbcConnection; a connection of another kind is refused
    void SetConnection(TKLR_Connection* value) override;
    TKLR_SchemaType GetSchemaType() override { return stODBC; }
    // Frees every list and its objects; the next request reads the catalogue again
    void Clear() override;
    // The name quoted whole (QuoteName): a dot in it is part of the name, never a qualifier
    QString GetObjectDelimitedName(const QString& name, bool nameIsLowerCase) override;

    // IKLR_SchemaOptions
    bool SupportsFeature(int feature) override;
    // "SO_OBJ_DELIMITER": the identifier quote character
    QString GetOption(const QString& name) override;
    // SQL_MAX_TABLE_NAME_LEN for every kind
    int GetMaxIdentifierLength(TKLR_ObjectType objectType) override;

private:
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
    void LoadRelations() override;
    void LoadIndices() override;
    // An index's column orders from SQLite's own catalogue (KOdbcSQLiteIndexOrders)
    void ReadSQLiteOrders(TODBCSchemaIndex* index);
    void LoadForeignKeys() override;
    // Reads one table's foreign keys (`relations` resolves their tables); raises with nothing made
    std::vector<TODBCForeignKeyConstraint*> ReadTableForeignKeys(TODBCTable* table, TKLR_InterfaceList* relations);
    void FreeTableKeys();
    // The key from MySQL's and MariaDB's information_schema; false when the source refused the
    // question (the driver's SQLPrimaryKeys answers then)
    bool ReadMySQLPrimaryKey(TODBCTable* table);

    std::unique_ptr<KOdbcQuery> m_query;
    std::optional<TODBCSchemaType> m_kind;
    std::optional<std::optional<QString>> m_quote;  // asked once per connection
    std::optional<QString> m_catalog;
    std::optional<bool> m_hasPrimaryKeys;
    // MySQL and MariaDB: every table's key once read at once, the tables read alone before, and
    // whether information_schema refused
    std::optional<std::map<QString, KOdbcPrimaryKey>> m_allKeys;
    int m_keysReadAlone = 0;
    bool m_keysRefused = false;
    // The keys of the tables read alone, until the whole list takes them over (owned here)
    std::map<const TODBCTable*, std::vector<TODBCForeignKeyConstraint*>> m_tableKeys;
    TCatalogProgress m_progress;
};

// A long catalogue read cancelled by its progress hook
class ESchemaReadCancelled : public Exception {
public:
    using Exception::Exception;
};

// The schema factory's creator for stODBC
IKLR_Schema* ODBC_CreateSchema();
