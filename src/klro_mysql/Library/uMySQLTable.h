// TMySQLTable: a MySQL base table, a relation with the table options (engine, row format, row
// counts, checksum, pack keys, delay key write, default character set and collation, merge
// sources and insert method), and the two statements the table editor runs: CREATE TABLE for a
// new table and one ALTER TABLE computed from an edited copy (drops, changes, additions, the
// primary key, then the options, always restated).
//
// Beside the options it keeps what the server holds and the module has no editor for, written
// back as the server wrote it: the comment, the further NAME=VALUE options of "Create_options"
// (STATS_PERSISTENT, KEY_BLOCK_SIZE ...), a row format other than dynamic and fixed, the
// AUTO_INCREMENT start (in CREATE TABLE only) and the partitioning clause of SHOW CREATE TABLE.
// CREATE TABLE writes the primary key in key order with its DESC parts; a table with an
// AUTO_INCREMENT column is created with that column's key, which the server needs from the start.
//
// The table owns its primary-key object, which the schema's key fetch hands it; its indices and
// foreign keys are those of the schema's lists, gathered on first request (the schema fetches
// its lists then). An editing copy and a new table start without any. Without a key object the
// columns' primary-key flags make the key clause.
#pragma once

#include <array>
#include <memory>

#include "uKLR_MyInterfaces.h"
#include "uMySQLRelation.h"

class TSearchResults;
class TMySQLPrimaryKeyConstraint;

extern const std::array<const char*, 9> MY_TABLE_TYPE_STR;
extern const std::array<const char*, 3> MY_ROW_FORMAT_STR;
extern const std::array<const char*, 3> MY_INSERT_METHOD_STR;

class TMySQLTable : public TMySQLRelation,
                    public virtual IKLR_Table,
                    public virtual IKLR_MyTable,
                    public virtual IKLR_Dropable,
                    public virtual IKLR_Searchable,
                    public virtual IKLR_ObjectListener {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLTable)
    TMySQLTable();
    ~TMySQLTable() override;

    TKLR_ObjectType GetObjectType() override { return otTable; }
    QString GetExtendedText() override { return QString::fromLatin1(MY_TABLE_TYPE_STR[m_tableType]); }
    void Loaded() override;
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    TMessageList* SaveMessages() override;
    QString GetCreateSQL() override { return GetCreateTableSQL(true); }
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    void RemoveColumn(IKLR_Column* column) override;

    QString GetCreateTableSQL(bool withPrimaryKey);
    QString GetAlterSQL();
    QString GetTableOptions();
    int DeletedColumnCount() const { return m_deletedColumns ? m_deletedColumns->Count() : 0; }

    // IKLR_Table
    TKLR_TableType GetTableType() override { return tabNormal; }
    void SetTableType(TKLR_TableType value) override;
    TKLR_TempOnCommitBehaviour GetTempOnCommitBehaviour() override { return tcbDefault; }
    void SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour) override {}
    TKLR_InterfaceList* GetIndices() override;
    TKLR_InterfaceList* GetConstraints() override;
    TKLR_InterfaceList* GetCheckConstraints() override;
    TKLR_InterfaceList* GetUniqueConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetForeignKeyConstraints() override;
    IKLR_PrimaryKeyConstraint* GetPrimaryKey() override;
    QString GetPrimaryKeyName() override;
    void SetPrimaryKeyName(const QString& value) override { m_primaryKeyName = value; }
    bool GetPasswordProtected() override { return false; }
    void AddIndex(IKLR_Index* index) override;
    void RemoveIndex(IKLR_Index* index) override;
    void AddConstraint(IKLR_Constraint* constraint) override;
    void RemoveConstraint(IKLR_Constraint* constraint) override;

    // Takes the key over as the table's own (a key it owned before is freed)
    void AdoptPrimaryKey(TMySQLPrimaryKeyConstraint* key);
    // The key going or deleted leaves the table without one
    void ObjectEvent(IKLR_ObjectEvent* event) override;

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP TABLE ") + GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

    // IKLR_Searchable
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_MyTable
    TMyTableType GetMyTableType() override { return m_tableType; }
    void SetMyTableType(TMyTableType value) override;
    KStringList* GetMergeTables() override { return &m_mergeTables; }
    void SetMergeTables(const KStringList& value) override;
    TMyMergeInsertMethod GetMergeInsertMethod() override { return m_insertMethod; }
    void SetMergeInsertMethod(TMyMergeInsertMethod value) override;
    int GetMaxRows() override { return m_maxRows; }
    void SetMaxRows(int value) override;
    int GetMinRows() override { return m_minRows; }
    void SetMinRows(int value) override;
    bool GetChecksum() override { return m_checksum; }
    void SetChecksum(bool value) override;
    bool GetPackKeys() override { return m_packKeys; }
    void SetPackKeys(bool value) override;
    TMyRowFormat GetRowFormat() override { return m_rowFormat; }
    void SetRowFormat(TMyRowFormat value) override;
    bool GetDelayKeyWrite() override { return m_delayKeyWrite; }
    void SetDelayKeyWrite(bool value) override;
    QString GetDefaultCharacterSet() override { return m_defaultCharacterSet; }
    void SetDefaultCharacterSet(const QString& value) override;
    QString GetDefaultCollation() override { return m_defaultCollation; }
    void SetDefaultCollation(const QString& value) override;
    QString GetTableComment() override { return m_comment; }
    void SetTableComment(const QString& value) override;
    QString GetServerOptions() override { return m_serverOptions.join(QLatin1Char(' ')); }
    void SetServerOptions(const QString& value) override;
    QString GetPartitionClause() override { return m_partitionClause; }
    void SetPartitionClause(const QString& value) override;

    // A row format other than the editor's (COMPRESSED, COMPACT, REDUNDANT, PAGE); empty for none
    QString GetRowFormatName() const { return m_rowFormatName; }
    void SetRowFormatName(const QString& value);
    qint64 GetAutoIncrementStart() const { return m_autoIncrement; }
    void SetAutoIncrementStart(qint64 value) { m_autoIncrement = value; }
    // Whether CREATE TABLE writes the primary key though the script leaves keys to the key
    // statements: an AUTO_INCREMENT column is one of its parts
    bool PrimaryKeyMadeWithTable();
    // The index CREATE TABLE writes for an AUTO_INCREMENT column outside the primary key: the
    // first index whose first part it is; empty when the primary key serves or there is none
    QString AutoIncrementIndexName();

private:
    void AssignOptions(const TMySQLTable& other);
    // Whether the table takes its indices and constraints from its schema's lists
    bool ListsFromSchema();
    // The list of one kind of constraints, gathered from the schema's on first request
    TKLR_InterfaceList* ConstraintsOfKind(std::unique_ptr<TKLR_InterfaceList>& list, TKLR_InterfaceList* (IKLR_Schema::*all)());
    void FreePrimaryKey();
    QString Delimited(const QString& name);

    bool m_delayKeyWrite = false, m_packKeys = false, m_checksum = false;
    TMyRowFormat m_rowFormat = rfDefault;
    int m_maxRows = 0, m_minRows = 0;
    TMyTableType m_tableType = ttUnknown;
    KStringList m_mergeTables;
    TMyMergeInsertMethod m_insertMethod = misNo;
    std::unique_ptr<TKLR_InterfaceList> m_indices, m_foreignKeys, m_constraints, m_deletedColumns;
    QString m_defaultCharacterSet, m_defaultCollation;
    QString m_comment, m_rowFormatName, m_partitionClause;
    QStringList m_serverOptions;
    qint64 m_autoIncrement = 0;
    std::unique_ptr<TKLR_InterfaceList> m_checks;
    // The name of the column that is AUTO_INCREMENT, empty for none
    QString AutoIncrementColumn();
    // The primary key's parts in key order with DESC, else the flagged columns' names
    QStringList PrimaryKeyParts();
    std::unique_ptr<TSearchResults> m_searchResults;
    TMySQLPrimaryKeyConstraint* m_primaryKey = nullptr;  // owned
    QString m_primaryKeyName;
};
