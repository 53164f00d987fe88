// TIBSTable: an InterBase table. A relation with a table type (normal, global temporary,
// external), the on-commit behaviour of a temporary table, an external file, a primary key, the
// lists of its constraints and indices, and the DDL that creates it or alters it from an edited
// copy (Copy, SaveMessages, ExtractDDL with meoModified, ModifyFromChangedCopy).
//
// The primary key is found lazily in the schema's primary-key list by name; a new table makes
// its key constraint at its first Loaded and hands it to the schema, whose list owns it from then
// on (the key of an editing copy belongs to the copy). The table listens to that constraint: a
// dropped key clears the key flag of every column. The index list does not own the indices (the schema's
// list does); the constraints list owns only a key constraint made for this table.
//
// ALTER order on Firebird: the NOT NULL statements follow the updates that fill NULLs, since the
// server checks existing rows; a new NOT NULL column with a fill value is added nullable, filled
// and then made NOT NULL.
#pragma once

#include "uIBSRelation.h"

class TIBSPrimaryKeyConstraint;

class TIBSTable : public TIBSRelation,
                  public virtual IKLR_Table,
                  public virtual IKLR_Dropable,
                  public virtual IKLR_ObjectListener {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSTable)
    TIBSTable() = default;
    ~TIBSTable() override;

    void Loaded() override;
    TKLR_ObjectType GetObjectType() override { return otTable; }
    // The relation's step; outside loading the key name follows "AutomaticPKNaming"
    void SetName(const QString& value) override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    TMessageList* SaveMessages() override;
    QString GetCreateSQL() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    void ListEvent(IKLR_ListEvent* event) override;
    // A new column goes to the obsolete objects, an existing one to the deleted columns
    void RemoveColumn(IKLR_Column* column) override;

    // IKLR_Table
    TKLR_TableType GetTableType() override;
    void SetTableType(TKLR_TableType value) override;
    TKLR_TempOnCommitBehaviour GetTempOnCommitBehaviour() override { return m_onCommit; }
    void SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour value) override;
    TKLR_InterfaceList* GetIndices() override;
    TKLR_InterfaceList* GetConstraints() override;
    TKLR_InterfaceList* GetCheckConstraints() override;
    TKLR_InterfaceList* GetUniqueConstraints() override;
    TKLR_InterfaceList* GetForeignKeyConstraints() override;
    IKLR_PrimaryKeyConstraint* GetPrimaryKey() override;
    // The key that the schema's catalogue read for this table: the table holds it and frees it
    // with itself (the schema's key lists only point at it and forget it when it goes). A key
    // held before is let go, not freed, as other lists may still point at it.
    void AdoptPrimaryKey(TIBSPrimaryKeyConstraint* key);
    QString GetPrimaryKeyName() override;
    void SetPrimaryKeyName(const QString& value) override { m_primaryKeyName = value; }
    bool GetPasswordProtected() override { return false; }
    void AddIndex(IKLR_Index* index) override;
    void RemoveIndex(IKLR_Index* index) override;
    void AddConstraint(IKLR_Constraint* constraint) override;
    void RemoveConstraint(IKLR_Constraint* constraint) override;

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP TABLE ") + GetDelimitedName(); }
    bool GetCanDrop() override { return !GetSystemRelation(); }

    // IKLR_ObjectListener: events of the held primary key
    void ObjectEvent(IKLR_ObjectEvent* event) override;

    QString GetExternalFile() const { return m_externalFile; }
    // Only while loading or on a new table; otherwise EAttributeCannotBeModified
    void SetExternalFile(const QString& value);
    // The text of the CREATE statement (ExtractDDL with no options)
    KStringList* GetCreateTableSQL();
    // The columns removed in the editor that exist in the database (made on first use)
    TKLR_InterfaceList* GetDeletedFields();
    int LongestFieldName();
    TKLR_InterfaceList* GetUsedDomains();
    // Forgets the key constraint and clears the key flag of every column
    void ClearPK();
    QString GetFieldDescriptionSQL(bool) { return QString(); }
    // The ALTER TABLE statement of the changes (empty when nothing changed)
    QString GetAlterTableSQL(bool terminate);

    // Column specials: the objects the editor's per-column specials stand for, named by the name
    // templates (without their delimiting, as the catalogue holds the names). The caller owns
    // each object returned.
    IKLR_Index* GetSpecialsIndex(IKLR_Column* column, TIndexSortOrder sortOrder);
    IKLR_Trigger* GetSpecialsUpperTrigger(IKLR_Column* column, const QString& suffix);
    IKLR_Sequence* GetSpecialsAutoIncGenerator();
    IKLR_Trigger* GetSpecialsAutoIncTrigger(IKLR_Column* column, IKLR_Sequence* sequence);
    // Adds the specials' statements to the DDL list (set-term framing of triggers when terminated)
    void GetSpecialsSQL(bool terminate);
    // Turns the specials of `source` into schema objects of this table (an existing object of the
    // generated name is reused) and clears them
    void DoFieldSpecialsSync(TIBSTable* source);

private:
    void GetConstraintsFromDB();
    TIBSPrimaryKeyConstraint* NewPrimaryKey(const QString& name, TIBSTable* columnsOf);
    bool ServerIsFirebird();
    void HoldPrimaryKey(TIBSPrimaryKeyConstraint* key);
    void ReleasePrimaryKey();
    bool FirebirdLateNotNull(IKLR_IBColumn* column);

    TKLR_TableType m_tableType = tabNormal;
    TKLR_TempOnCommitBehaviour m_onCommit = tcbDefault;
    TKLR_InterfaceList* m_indices = nullptr;
    TKLR_InterfaceList* m_constraints = nullptr;
    TKLR_InterfaceList* m_foreignKeys = nullptr;
    TKLR_InterfaceList* m_uniqueConstraints = nullptr;
    TKLR_InterfaceList* m_checkConstraints = nullptr;
    TIBSPrimaryKeyConstraint* m_primaryKey = nullptr;
    TKLR_InterfaceList* m_usedDomains = nullptr;
    KStringList* m_createText = nullptr;
    QString m_externalFile;
    QString m_primaryKeyName;
    TKLR_InterfaceList* m_deletedColumns = nullptr;
    IKLR_Schema* m_indexSchema = nullptr;  // the schema listened to for indices (not counted)
    bool m_ownsPrimaryKey = false;
};

// A name as the name templates answer it, without the schema's delimiting: outer double quotes
// removed and doubled inner ones made single
QString IBSUndelimitedName(const QString& name);
