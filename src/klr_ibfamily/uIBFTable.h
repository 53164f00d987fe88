// TTableT: a table of the InterBase family over the module's relation (TIBSRelation,
// TFBRelation). A relation with a table type (normal, global temporary, external), the
// on-commit behaviour of a temporary table, an external file, a primary key, the lists of its
// constraints and indices, and the DDL that creates it or alters it from an edited copy (Copy,
// SaveMessages, ExtractDDL with meoModified, ModifyFromChangedCopy).
//
// The primary key is found lazily in the schema's primary-key list by name; a new table makes
// its key constraint (Fam::PrimaryKey) at its first Loaded and hands it to the schema, whose list
// owns it from then on (the key of an editing copy belongs to the copy). The table listens to
// that constraint: a dropped key clears the key flag of every column. The index list does not
// own the indices (the schema's list does); the constraints list owns only a key constraint made
// for this table.
//
// ALTER order where the server takes the Firebird 3 forms (Fam::Firebird3Forms): the default and
// computed-by changes, ALTER TABLE, the updates that fill NULLs and only then the NOT NULL
// statements, since the server checks existing rows; a new NOT NULL column with a fill value is
// added nullable, filled and then made NOT NULL. Otherwise the NOT NULL changes come before
// ALTER TABLE.
//
// What differs by module comes from the record: the create statement's forms (TableForms), which
// table types a schema takes (TableTypeAccepted), the statements that give the descriptions
// (AddTableDescriptions), the class and unit names of the error texts. The column specials are
// the module's (GetSpecialsSQL, DoFieldSpecialsSync: nothing here).
//
// Bodies in uIBFTableImpl.h.
#pragma once

#include "uIBFRelation.h"
#include "uKLR_DBObjects.h"

// A name as the name templates answer it, without the schema's delimiting: outer double quotes
// removed and doubled inner ones made single
QString IBSUndelimitedName(const QString& name);

template <class Relation, class Fam>
class TTableT : public Relation,
                public virtual IKLR_Table,
                public virtual IKLR_Dropable,
                public virtual IKLR_ObjectListener {
public:
    using PrimaryKey = typename Fam::PrimaryKey;
    using Field = typename Fam::Field;

    TTableT() = default;
    ~TTableT() override;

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
    void AdoptPrimaryKey(PrimaryKey* key);
    QString GetPrimaryKeyName() override;
    void SetPrimaryKeyName(const QString& value) override { m_primaryKeyName = value; }
    bool GetPasswordProtected() override { return false; }
    void AddIndex(IKLR_Index* index) override;
    void RemoveIndex(IKLR_Index* index) override;
    void AddConstraint(IKLR_Constraint* constraint) override;
    void RemoveConstraint(IKLR_Constraint* constraint) override;

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP TABLE ") + this->GetDelimitedName(); }
    bool GetCanDrop() override { return !this->GetSystemRelation(); }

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

    // The column specials' statements (added after the create or alter statements) and their
    // turning into schema objects of this table; the module's table supplies them
    virtual void GetSpecialsSQL(bool) {}
    virtual void DoFieldSpecialsSync(TTableT*) {}

protected:
    // The index list as it stands (nullptr before its first use)
    TKLR_InterfaceList* HeldIndices() const { return m_indices; }

private:
    void GetConstraintsFromDB();
    PrimaryKey* NewPrimaryKey(const QString& name, TTableT* columnsOf);
    bool FirebirdForms();
    void HoldPrimaryKey(PrimaryKey* key);
    void ReleasePrimaryKey();
    bool FirebirdLateNotNull(Field* column);
    void AddCreateStatement(TMetadataExtractOptions options);
    void AddAlterStatements(TMetadataExtractOptions options);

    TKLR_TableType m_tableType = tabNormal;
    TKLR_TempOnCommitBehaviour m_onCommit = tcbDefault;
    TKLR_InterfaceList* m_indices = nullptr;
    TKLR_InterfaceList* m_constraints = nullptr;
    TKLR_InterfaceList* m_foreignKeys = nullptr;
    TKLR_InterfaceList* m_uniqueConstraints = nullptr;
    TKLR_InterfaceList* m_checkConstraints = nullptr;
    PrimaryKey* m_primaryKey = nullptr;
    TKLR_InterfaceList* m_usedDomains = nullptr;
    KStringList* m_createText = nullptr;
    QString m_externalFile;
    QString m_primaryKeyName;
    TKLR_InterfaceList* m_deletedColumns = nullptr;
    IKLR_Schema* m_indexSchema = nullptr;  // the schema listened to for indices (not counted)
    bool m_ownsPrimaryKey = false;
};

// What a library outside the modules reaches of a table beside IKLR_Table (the schema migration
// plug-ins); each module's table interface adds its identity, TTableAccessT answers it
class TIBFTableMethods : public virtual IKLR_Table {
public:
    virtual QString GetExternalFile() = 0;
    // Only while loading or on a new table; otherwise EAttributeCannotBeModified
    virtual void SetExternalFile(const QString& value) = 0;
};

template <class Table, class Iface>
class TTableAccessT : public Table, public virtual Iface {
public:
    using Table::GetExternalFile;
    QString GetExternalFile() override { return Table::GetExternalFile(); }
    void SetExternalFile(const QString& value) override { Table::SetExternalFile(value); }
};
