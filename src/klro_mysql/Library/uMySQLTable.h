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

#include "uKLR_ModelRecord.h"
#include "uKLR_ModelState.h"
#include "uKLR_MyInterfaces.h"
#include "uMySQLRelation.h"

class TSearchResults;
class TMySQLPrimaryKeyConstraint;

extern const std::array<const char*, 9> MY_TABLE_TYPE_STR;
extern const std::array<const char*, 3> MY_ROW_FORMAT_STR;
extern const std::array<const char*, 3> MY_INSERT_METHOD_STR;

// The table's options: the state a copy carries whole and that is saved at Loaded
struct TMyTableState {
    bool DelayKeyWrite = false, PackKeys = false, Checksum = false;
    TMyRowFormat RowFormat = rfDefault;
    int MaxRows = 0, MinRows = 0;
    TMyTableType TableType = ttUnknown;
    KStringList MergeTables;
    TMyMergeInsertMethod InsertMethod = misNo;
    QString DefaultCharacterSet, DefaultCollation, Comment, RowFormatName, PartitionClause;
    QStringList ServerOptions;
    qint64 AutoIncrement = 0;
    bool operator==(const TMyTableState&) const = default;
};

class TMySQLTable : public klrmodel::TStatefulT<TMySQLRelation, TMyTableState>,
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
    QString GetExtendedText() override { return QString::fromLatin1(MY_TABLE_TYPE_STR[m_s.TableType]); }
    void Loaded() override;
    // The relation's take-over with the options, then nothing is left to drop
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
    TMyTableType GetMyTableType() override { return m_s.TableType; }
    void SetMyTableType(TMyTableType value) override { klrmodel::SetAndTell(*this, m_s.TableType, value); }
    KStringList* GetMergeTables() override { return &m_s.MergeTables; }
    void SetMergeTables(const KStringList& value) override;
    TMyMergeInsertMethod GetMergeInsertMethod() override { return m_s.InsertMethod; }
    void SetMergeInsertMethod(TMyMergeInsertMethod value) override { klrmodel::SetAndTell(*this, m_s.InsertMethod, value); }
    int GetMaxRows() override { return m_s.MaxRows; }
    void SetMaxRows(int value) override { klrmodel::SetAndTell(*this, m_s.MaxRows, value); }
    int GetMinRows() override { return m_s.MinRows; }
    void SetMinRows(int value) override { klrmodel::SetAndTell(*this, m_s.MinRows, value); }
    bool GetChecksum() override { return m_s.Checksum; }
    void SetChecksum(bool value) override { klrmodel::SetAndTell(*this, m_s.Checksum, value); }
    bool GetPackKeys() override { return m_s.PackKeys; }
    void SetPackKeys(bool value) override { klrmodel::SetAndTell(*this, m_s.PackKeys, value); }
    TMyRowFormat GetRowFormat() override { return m_s.RowFormat; }
    // A format chosen in the editor replaces one the server named otherwise
    void SetRowFormat(TMyRowFormat value) override;
    bool GetDelayKeyWrite() override { return m_s.DelayKeyWrite; }
    void SetDelayKeyWrite(bool value) override { klrmodel::SetAndTell(*this, m_s.DelayKeyWrite, value); }
    QString GetDefaultCharacterSet() override { return m_s.DefaultCharacterSet; }
    // A collation not of the set (or no set) is dropped
    void SetDefaultCharacterSet(const QString& value) override;
    QString GetDefaultCollation() override { return m_s.DefaultCollation; }
    void SetDefaultCollation(const QString& value) override { klrmodel::SetAndTell(*this, m_s.DefaultCollation, value); }
    QString GetTableComment() override { return m_s.Comment; }
    void SetTableComment(const QString& value) override { klrmodel::SetAndTell(*this, m_s.Comment, value); }
    QString GetServerOptions() override { return m_s.ServerOptions.join(QLatin1Char(' ')); }
    void SetServerOptions(const QString& value) override {
        klrmodel::SetAndTell(*this, m_s.ServerOptions, value.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    QString GetPartitionClause() override { return m_s.PartitionClause; }
    void SetPartitionClause(const QString& value) override { klrmodel::SetAndTell(*this, m_s.PartitionClause, value); }

    // A row format other than the editor's (COMPRESSED, COMPACT, REDUNDANT, PAGE); empty for none
    QString GetRowFormatName() const { return m_s.RowFormatName; }
    void SetRowFormatName(const QString& value) { klrmodel::SetAndTell(*this, m_s.RowFormatName, value); }
    qint64 GetAutoIncrementStart() const { return m_s.AutoIncrement; }
    void SetAutoIncrementStart(qint64 value) { m_s.AutoIncrement = value; }
    // Whether CREATE TABLE writes the primary key though the script leaves keys to the key
    // statements: an AUTO_INCREMENT column is one of its parts
    bool PrimaryKeyMadeWithTable();
    // The index CREATE TABLE writes for an AUTO_INCREMENT column outside the primary key: the
    // first index whose first part it is; empty when the primary key serves or there is none
    QString AutoIncrementIndexName();

private:
    // Whether the table takes its indices and constraints from its schema's lists
    bool ListsFromSchema();
    // The list of one kind of constraints, gathered from the schema's on first request
    TKLR_InterfaceList* ConstraintsOfKind(std::unique_ptr<TKLR_InterfaceList>& list, TKLR_InterfaceList* (IKLR_Schema::*all)());
    void FreePrimaryKey();
    QString Delimited(const QString& name);

    std::unique_ptr<TKLR_InterfaceList> m_indices, m_foreignKeys, m_constraints, m_deletedColumns;
    std::unique_ptr<TKLR_InterfaceList> m_checks;
    // The name of the column that is AUTO_INCREMENT, empty for none
    QString AutoIncrementColumn();
    // The primary key's parts in key order with DESC, else the flagged columns' names
    QStringList PrimaryKeyParts();
    std::unique_ptr<TSearchResults> m_searchResults;
    TMySQLPrimaryKeyConstraint* m_primaryKey = nullptr;  // owned
    QString m_primaryKeyName;
};
