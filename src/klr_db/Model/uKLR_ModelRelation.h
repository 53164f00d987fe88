// The model's relations (see uKLR_ModelRecord.h): TRelationT (columns and triggers), TTableT
// (table type, indices, the constraint lists and the primary key) and TViewT (its source).
//
// Ownership: a relation owns its columns, and every column it took out (by RemoveColumn or a
// take-over from a changed copy) until it is freed, so that an index's or a key's columns found
// never point at a freed one; those removed since the last Loaded are the drops of its modify
// statements. The triggers, indices and constraints in its lists are
// only referred to (the schema owns them), except a primary key the table made itself from the
// catalogue's key columns (SetPrimaryKeyInfo) or was handed by the module's reader
// (AdoptPrimaryKey); an adopted key is listened to, so that the table lets go of it when it is
// freed or deleted elsewhere. The columns are read on the first GetColumns of a
// relation that is not new, through Mod::LoadColumns; a failed read raises and leaves the list
// to the next call. A table asks Mod::LoadIndices and Mod::LoadConstraints once before it answers
// those lists (a schema that reads them hands each to its table: AddIndex, AddConstraint); the
// lists of a table made new are its own, read neither then nor after its first save, and so are
// the lists added to before their first request where the record says so
// (Mod::AddedListsComplete).
//
// Saved state: the names of the columns at the last Loaded; ModifyStatements writes, through the
// record, the drop of every removed column, the addition of every new one and the change of every
// changed one. Bodies: uKLR_ModelRelationImpl.h.
#pragma once

#include <memory>
#include <vector>

#include "uKLR_InterfaceList.h"
#include "uKLR_ModelColumn.h"
#include "uKLR_ModelState.h"

namespace klrmodel {

template <class Base, class Mod>
class TRelationT : public Base, public virtual IKLR_Relation {
public:
    using Base::Base;
    ~TRelationT() override;

    TKLR_ObjectType GetObjectType() override { return otRelation; }
    // Saves the column names for the modify statements
    void Loaded() override;
    // A copy of the class with copies of the columns (each bound to the copy)
    IKLR_BaseInterface* Copy() override;
    // Takes the copy's columns: the ones of a name it has are changed from the copy's, the others
    // added as copies; the ones the copy lacks are removed
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;

    // The column names at the last Loaded, and the columns removed since
    const KStringList& SavedColumnNames() const { return m_savedColumns; }
    const std::vector<std::unique_ptr<TObject>>& RemovedColumns() const { return m_removed; }

    // IKLR_Relation
    bool GetSystemRelation() override { return m_system; }
    void SetSystemRelation(bool value) override { Edit<Mod>(*this, TAttr::SystemRelation, m_system, value); }
    TKLR_InterfaceList* GetColumns() override;
    TKLR_InterfaceList* GetTriggers() override;
    // Binds the column to the relation and lists it (once)
    void AddColumn(IKLR_Column* column) override;
    // Takes the column out of the list; the relation keeps it until it is freed
    void RemoveColumn(IKLR_Column* column) override;
    void AddTrigger(IKLR_Trigger* trigger) override;
    void RemoveTrigger(IKLR_Trigger* trigger) override;

protected:
    // The list, made (not read) where there is none
    TKLR_InterfaceList* ColumnList();
    // Whether the columns were read (or the list made)
    bool HasColumnList() const { return m_columns != nullptr; }
    // Frees the list with its columns: they are read again when next asked
    void DiscardColumnList();
    // Keeps a column taken out of the list alive until the relation goes (no modify statement)
    void KeepObsolete(TObject* column) { m_obsolete.emplace_back(column); }

private:
    bool m_system = false;
    TKLR_InterfaceList* m_columns = nullptr;  // owns the columns
    TKLR_InterfaceList* m_triggers = nullptr;
    KStringList m_savedColumns;
    std::vector<std::unique_ptr<TObject>> m_removed, m_obsolete;
};

template <class Base, class Mod>
class TTableT : public Base, public virtual IKLR_Table, public virtual IKLR_ObjectListener {
public:
    using Base::Base;
    ~TTableT() override;

    TKLR_ObjectType GetObjectType() override { return otTable; }
    // A copy with the table's attributes and key columns (its index and constraint lists are
    // the editor's to fill)
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    QString GetCreateSQL() override { return Mod::CreateTable(*this); }
    QString DropSQL() { return Mod::DropObject(QStringLiteral("TABLE"), Mod::TableName(*this)); }
    // The statements from the saved columns to the columns now: drops, additions, changes
    QStringList ModifyStatements();

    // Loading: the primary key's name and its columns in key order, for a key the table makes
    // itself (Mod::NewPrimaryKey) when no primary key constraint was added. Not given while the
    // table loads, they are asked of the record (Mod::LoadPrimaryKey) on the first question about
    // the key; a read that raises is tried again on the next question
    void SetPrimaryKeyInfo(const QString& name, const KStringList& columns);
    // Loading: a primary key made by the module's reader (with what the catalogue adds to it),
    // which the table owns and listens to from now on in place of a key of its own; its name and
    // column names become the table's (again on each call, as the reader adds columns)
    void AdoptPrimaryKey(IKLR_PrimaryKeyConstraint* key);
    // Lets go of the key the table holds (adopted or made of its key columns) without freeing
    // it: the caller's from now (a key dropped or destroyed elsewhere), no longer listened to nor
    // in the table's constraint lists; the key columns are forgotten, so that no key is made of
    // them again. nullptr where it holds none
    IKLR_PrimaryKeyConstraint* ReleasePrimaryKey();
    // The key adopted; nullptr where the table holds none or one of its own key columns
    IKLR_PrimaryKeyConstraint* AdoptedPrimaryKey() const { return m_keyAdopted ? m_ownKey : nullptr; }
    // IKLR_ObjectListener: the adopted key freed or deleted elsewhere is let go (ReleasePrimaryKey);
    // one dropped too, the columns no longer flagged as key columns, where the record says so
    // (Mod::DroppedKeyLetGo; else the table keeps it)
    void ObjectEvent(IKLR_ObjectEvent* event) override;
    const KStringList& PrimaryKeyColumns() {
        KnowPrimaryKey();
        return m_keyColumns;
    }

    // IKLR_Table
    TKLR_TableType GetTableType() override { return m_tableType; }
    void SetTableType(TKLR_TableType value) override { Edit<Mod>(*this, TAttr::TableType, m_tableType, value); }
    TKLR_TempOnCommitBehaviour GetTempOnCommitBehaviour() override { return m_onCommit; }
    void SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour value) override {
        Edit<Mod>(*this, TAttr::TempOnCommit, m_onCommit, value);
    }
    bool GetPasswordProtected() override { return false; }
    QString GetPrimaryKeyName() override {
        KnowPrimaryKey();
        return m_keyName;
    }
    void SetPrimaryKeyName(const QString& value) override { Edit<Mod>(*this, TAttr::PrimaryKeyName, m_keyName, value); }
    // The primary key constraint added, else the table's own key of the key columns, else nullptr
    IKLR_PrimaryKeyConstraint* GetPrimaryKey() override;
    TKLR_InterfaceList* GetIndices() override;
    TKLR_InterfaceList* GetConstraints() override;
    TKLR_InterfaceList* GetForeignKeyConstraints() override { return Lists().ForeignKeys.get(); }
    TKLR_InterfaceList* GetCheckConstraints() override { return Lists().Checks.get(); }
    TKLR_InterfaceList* GetUniqueConstraints() override { return Lists().Uniques.get(); }
    // Lists the index (by name: once)
    void AddIndex(IKLR_Index* index) override;
    void RemoveIndex(IKLR_Index* index) override;
    // Lists the constraint (by name) in the constraints and in the list of its kind
    void AddConstraint(IKLR_Constraint* constraint) override;
    void RemoveConstraint(IKLR_Constraint* constraint) override;

protected:
    // The columns read are no longer flagged as key columns (each set under loading)
    void ClearKeyColumnFlags();

private:
    struct TLists {
        std::unique_ptr<TKLR_InterfaceList> Constraints, ForeignKeys, Checks, Uniques;
    };
    // The constraint lists, made; and made and read once
    TLists& MakeLists();
    TLists& Lists();
    TKLR_InterfaceList* KindList(TKLR_ConstraintType type);
    void KnowPrimaryKey();

    TKLR_TableType m_tableType = tabNormal;
    TKLR_TempOnCommitBehaviour m_onCommit = tcbDeleteRows;
    QString m_keyName;
    KStringList m_keyColumns;
    std::unique_ptr<TKLR_InterfaceList> m_indices;
    TLists m_lists;
    bool m_indicesAsked = false, m_constraintsAsked = false, m_keyKnown = false, m_keyAdopted = false;
    IKLR_PrimaryKeyConstraint* m_ownKey = nullptr;  // owned
};

// The view's state is its source
template <class Base, class Mod>
class TViewT : public TStatefulT<Base, KStringList>, public virtual IKLR_View {
public:
    using TStatefulT<Base, KStringList>::TStatefulT;
    TKLR_ObjectType GetObjectType() override { return otView; }
    QString GetCreateSQL() override { return Mod::CreateView(*this, this->m_s); }
    QString DropSQL() { return Mod::DropObject(QStringLiteral("VIEW"), Mod::TableName(*this)); }
    // A changed view is written again whole
    QStringList ModifyStatements() { return DropAndCreate(*this); }

    // IKLR_View
    KStringList* GetViewSource() override {
        RefuseRead<Mod>(TAttr::ViewSource);
        return &this->m_s;
    }
    void SetViewSource(const KStringList& lines) override { Edit<Mod>(*this, TAttr::ViewSource, this->m_s, lines); }
};

}  // namespace klrmodel
