// TMSSQLTable: the SQL Server table over the model's table (klrmodel::TTableT) on the module's
// relation: the filegroup it is created on (fixed once the table exists) and the identity seed
// and increment the catalogue reports for it, which its identity column takes when the columns
// are read. A table is always a normal table.
#pragma once

#include "uMSSQLRelation.h"

class TMSSQLPrimaryKeyConstraint;

class TMSSQLTable : public klrmodel::TTableT<TMSSQLRelation, TMSSQLModule>,
                    public virtual IKLR_MSTable,
                    public virtual IKLR_Searchable,
                    public virtual IKLR_ObjectListener {
    using Model = klrmodel::TTableT<TMSSQLRelation, TMSSQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLTable)
    // No longer listens to its key (the model frees it)
    ~TMSSQLTable() override;

    // The table owns the key from now on and listens to it (the reader's and a copy's key, the
    // key made on a first save)
    void TakePrimaryKey(IKLR_PrimaryKeyConstraint* key);
    // IKLR_ObjectListener: the key dropped, deleted or freed elsewhere is let go (the table no
    // longer owns it); a drop clears the columns' key flags
    void ObjectEvent(IKLR_ObjectEvent* event) override;
    // The model's; the table's own key taken out is let go with the columns' key flags
    void RemoveConstraint(IKLR_Constraint* constraint) override;
    // The indices and constraints of a stored table: the schema's lists are asked for on every
    // question (they answer at once once read), so that after a read that failed the next
    // question reads again (the reads hand each index and constraint to its table). The
    // constraints are the primary key (where there is one) and every unique key, check and
    // foreign key, in name order
    TKLR_InterfaceList* GetIndices() override;
    TKLR_InterfaceList* GetConstraints() override;
    TKLR_InterfaceList* GetCheckConstraints() override;
    TKLR_InterfaceList* GetUniqueConstraints() override;
    TKLR_InterfaceList* GetForeignKeyConstraints() override;

    // IKLR_Searchable: the name and the columns
    TSearchResults* Search(const QString& text, TFindOptions options) override { return SearchRelation(text, options, nullptr); }

    // The name; then, outside loading, the primary key name the object templates make for it
    // where the setting "AutomaticPKNaming" is on, else an empty one; a key the server has
    // keeps its name (no script renames a constraint)
    void SetName(const QString& value) override;
    // The relation's messages; an error for a table without columns and for a column without a
    // data type (not computed); a warning where no column is of the primary key
    TMessageList* SaveMessages() override;
    // The model's copy with the filegroup, the identity values and a copy of the primary key
    // bound to the copy
    IKLR_BaseInterface* Copy() override;
    // A new table whose columns are flagged as key and that has no key object makes one of them
    // with the stored key name (it owns it); then the relation's; a first save hands the key to
    // the schema's lists
    void Loaded() override;
    // The relation's and the model's take-over; then, while loading, a key the alter script's
    // key section added (columns flagged as key, no key object) becomes the table's key, known to
    // the schema's lists before the catalogue is read again; and the unique keys, foreign keys
    // and indices of the table, where the schema's lists are read, are read again from the
    // server (ReloadSchemaObject), as the alter script left them
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The key object's name where there is one, else the name stored
    QString GetPrimaryKeyName() override;
    // Stores the name; outside loading the key object takes it too
    void SetPrimaryKeyName(const QString& value) override;

    // CREATE TABLE with the primary key inline
    QString GetCreateSQL() override { return GetCreateTableSQL(true); }
    // CREATE TABLE, the primary key inline where asked: the key object's columns, else the
    // columns flagged as key; the filegroup (when not blank) in an ON clause
    QString GetCreateTableSQL(bool withPrimaryKey);
    // Creation (without meoModified): CREATE TABLE (the key left to its own constraint under
    // meoScript without meoPrimaryKeyConstraint) and the default bindings; the alter script of
    // an edited copy with meoModified; the descriptions with meoObjectDescription
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // The alter script's items, section by section (see uMSSQLTableDDL.cpp)
    void AddAlterItems(const QString& end);

    // IKLR_Table: only the normal type; another raises EAttributeCannotBeModified ("Table Type")
    void SetTableType(TKLR_TableType value) override;
    void SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour) override {}

    // IKLR_MSTable. Another filegroup for a table that exists raises EAttributeCannotBeModified
    // ("Filegroup")
    QString GetFilegroup() override { return m_filegroup; }
    void SetFilegroup(const QString& value) override;
    void SetIdentityIncr(int value) override { m_identityIncr = value; }
    void SetIdentitySeed(int value) override { m_identitySeed = value; }
    int IdentitySeed() const { return m_identitySeed; }
    int IdentityIncr() const { return m_identityIncr; }

protected:
    bool IdentityValues(int& seed, int& increment) override {
        seed = m_identitySeed;
        increment = m_identityIncr;
        return true;
    }

private:
    // The primary key object where the server has it (not new), without asking for it while
    // the table is new or loading
    TMSSQLPrimaryKeyConstraint* StoredKey();
    // Lets go of the key (no longer listening); with `clearFlags` the columns are no longer key
    // columns
    void LetGoOfKey(bool clearFlags);
    // A key of the columns flagged as key, with the stored key name, owned and listened to by the
    // table and the schema; nullptr where no column is flagged
    TMSSQLPrimaryKeyConstraint* KeyOfFlaggedColumns();

    IKLR_PrimaryKeyConstraint* m_listenedKey = nullptr;  // owned through the model
    int m_sortedConstraints = -1;  // the count of the constraint list when it was last sorted

    QString m_filegroup;
    int m_identitySeed = 1, m_identityIncr = 1;
};

extern template class klrmodel::TTableT<TMSSQLRelation, TMSSQLModule>;
