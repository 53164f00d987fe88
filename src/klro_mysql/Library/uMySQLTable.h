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
// The table stands on the object model's table (klrmodel::TTableT): it owns and listens to the
// primary-key object the schema's key fetch hands it (AdoptPrimaryKey); its indices and
// constraints are those of the schema's lists, gathered on first request through the record
// (the schema fetches its lists then). An editing copy and a new table start without any.
// Without a key object the columns' primary-key flags make the key clause. The columns removed
// since the last load are the drops of the ALTER TABLE; the model keeps them until the table goes.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "uKLR_ModelRecord.h"
#include "uKLR_ModelState.h"
#include "uKLR_MyInterfaces.h"
#include "uMySQLRelation.h"

class TSearchResults;
class TMySQLColumn;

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

class TMySQLTable : public klrmodel::TStatefulT<klrmodel::TTableT<TMySQLRelation, TMySQLModule>, TMyTableState>,
                    public virtual IKLR_MyTable,
                    public virtual IKLR_Dropable,
                    public virtual IKLR_Searchable {
    using Model = klrmodel::TTableT<TMySQLRelation, TMySQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLTable)

    QString GetExtendedText() override { return QString::fromLatin1(MY_TABLE_TYPE_STR[m_s.TableType]); }
    // The model's copy with the options; the copy holds no key object (the columns' flags make
    // its key clause), only the key's name
    IKLR_BaseInterface* Copy() override;
    // The relation's take-over with the options, then nothing is left to drop
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    TMessageList* SaveMessages() override;
    QString GetCreateSQL() override { return GetCreateTableSQL(true); }
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // The listed column of the name (else the one given) taken out; the table is changed
    void RemoveColumn(IKLR_Column* column) override;

    QString GetCreateTableSQL(bool withPrimaryKey);
    QString GetAlterSQL();
    QString GetTableOptions();
    // The columns of the server removed since the last load
    int DeletedColumnCount();

    // IKLR_Table (the rest is the model's)
    // Only the normal type; another raises EAttributeCannotBeModified ("Table Type")
    void SetTableType(TKLR_TableType value) override;
    TKLR_TempOnCommitBehaviour GetTempOnCommitBehaviour() override { return tcbDefault; }
    void SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour) override {}
    // The module keeps unique keys as unique indices: no list of them
    TKLR_InterfaceList* GetUniqueConstraints() override { return nullptr; }
    // The key object's name where there is one, else the name stored
    QString GetPrimaryKeyName() override;
    // A new primary key given to a table without one becomes the table's own (the migration and
    // the table editor's save give their new keys this way); another constraint is the model's
    void AddConstraint(IKLR_Constraint* constraint) override;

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
    QString Delimited(const QString& name);
    // The name of the column that is AUTO_INCREMENT, empty for none
    QString AutoIncrementColumn();
    // The primary key's parts in key order with DESC, else the flagged columns' names
    QStringList PrimaryKeyParts();
    // The removed columns that the server has, in their order of removal
    std::vector<TMySQLColumn*> DroppedColumns();

    std::unique_ptr<TSearchResults> m_searchResults;
};

extern template class klrmodel::TTableT<TMySQLRelation, TMySQLModule>;
