// The migrator towards MySQL (and MariaDB): maps the datatypes and defaults of every source to
// MySQL, marks columns of unsigned source types UNSIGNED, turns long CHAR and VARCHAR columns into
// TEXT (not those of a primary key, where the server takes the VARCHAR but no TEXT), widens the
// NUMERIC(18,s) of the InterBase family (64 bits) to DECIMAL(19,s) and gives its times their
// fraction (DATETIME(4), TIME(4)) where the server takes one, and carries the MySQL attributes of
// columns, tables and user-defined functions between two MySQL schemas.
//
// The storage engine of tables of other servers: the one the user chose (the target
// registration's option "REGOPTION.MYSQL.DEFAULT_TABLETYPE", else the setting
// "MyDefaultTableType"); engine number 2 (MyISAM), which both carry until the user picks another,
// counts as no choice. Without a choice the table gets the server's default engine, or InnoDB
// where that default keeps no foreign keys. A foreign key of a table (or to a table) whose engine
// keeps none is not made, and the report says so with the reason.
//
// Built-in defaults of other servers (CURRENT_TIMESTAMP, CURRENT_DATE, CURRENT_TIME) are kept
// where the target server takes them for the column's type; one it does not take is reported as
// not made.
//
// The datatype and default rules are rows of klrsm_common tables (SmMySQLTypeRules), which the
// comparer reads too. The MySQL objects are reached through the interfaces of uKLR_MyInterfaces.h
// only; the plug-in links no code of the MySQL module.
#pragma once

#include <span>

#include "uKLR_MyInterfaces.h"
#include "uSmCommon.h"

// The datatype map towards MySQL, first match wins (with the migrator's warnings)
std::span<const TSmTypeRule> SmMySQLTypeRules();
// The name of a storage engine in the migrator's messages
QString SmMySQLEngineName(TMyTableType type);
// The target answers that the server offers the engine (MyISAM, Merge and Heap always)
bool SmMySQLEngineAvailable(IKLR_Schema* target, TMyTableType type);
// The engine keeps foreign keys (InnoDB, BerkeleyDB; ttUnknown: the server's default, InnoDB here)
bool SmMySQLEngineKeepsForeignKeys(TMyTableType type);
// The engine of a name the server answers (SHOW ENGINES, @@default_storage_engine); ttUnknown
// for names the module has no engine for (Aria, RocksDB ...)
TMyTableType SmMySQLEngineOfName(const QString& name);

class TMySQLSchemaMigrator : public TDefaultSchemaMigrator {
public:
    TKLR_Datatype MapDatatype(int index, TKLR_Datatype datatype, const QString& subtype, bool addMessages) override;
    void ConvertDatatype(int index, TKLR_Datatype datatype, const QString& name, const QString& subtype,
                         const QString& length, const QString& precision, const QString& scale, TKLR_ObjectType objectType,
                         bool autoInc, TKLR_Datatype& newDatatype, QString& newSubtype, QString& newLength,
                         QString& newPrecision, QString& newScale) override;
    QString MapDefault(int index, TKLR_Datatype datatype, const QString& defaultText) override;
    void DoMigrateExternalFunction(int index, IKLR_ExternalFunction* source, IKLR_ExternalFunction* target) override;
    void DoMigrateTable(int index, IKLR_Table* source, IKLR_Table* target) override;
    void MigrateColumn(int index, IKLR_Column* source, IKLR_Column* target) override;
    void MigrateConstraint(int index, IKLR_Constraint* source) override;
    // A unique constraint too: the server keeps it as a unique index (the module reads it so)
    bool TargetMakesConstraint(TKLR_ConstraintType kind) override;

    // The engine number of a table of another server: the target registration's option
    // "REGOPTION.MYSQL.DEFAULT_TABLETYPE" read as an integer, the setting "MyDefaultTableType"
    // when the option is missing or no number ("2" without settings)
    int DefaultEngineNumber();
    // The target server takes VARCHAR columns longer than 255 characters (5.0.3 and later)
    bool TargetTakesLongVarChar();
    // The engine a table of another server gets (ttUnknown: none named, the server's default)
    TMyTableType EngineForOtherServer(int index);
    // The target server's default engine keeps foreign keys (true when the server does not say)
    bool ServerDefaultKeepsForeignKeys();
    // A built-in default of the source as the target server takes it for a column of `datatype`
    // with the fraction `length` (empty: the server has no such default for the type)
    QString ServerDefault(const QString& upperDefault, TKLR_Datatype datatype, const QString& length);

private:
    // Why a foreign key cannot be kept by the engines of its tables; empty when it can
    QString ForeignKeyNotKept(int index, IKLR_ForeignKeyConstraint* key);
    bool EngineKeepsForeignKeys(TMyTableType type) {
        return type == ttUnknown ? ServerDefaultKeepsForeignKeys() : SmMySQLEngineKeepsForeignKeys(type);
    }
    // Set while the base migrates a column of the source table's primary key
    bool m_keyColumn = false;
    // The column the base migrates, with its target datatype and length once converted
    QString m_columnName;
    TKLR_Datatype m_columnDatatype = dtUnknown;
    QString m_columnLength;
    // The target server's default engine, read once per target schema (empty: not told)
    IKLR_Schema* m_engineSchema = nullptr;
    QString m_serverEngine;
};
