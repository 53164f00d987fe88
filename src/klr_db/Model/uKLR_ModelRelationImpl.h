// The bodies of TRelationT and TTableT (uKLR_ModelRelation.h), included only by the module unit
// that instantiates them.
#pragma once

#include <utility>

#include "uKLR_ModelRelation.h"
// the record's default bodies, which these bodies call: a unit instantiating them has them all
#include "uKLR_ModelRecordImpl.h"

namespace klrmodel {

// ---------------------------------------------------------------------------------------------
// TRelationT

template <class Base, class Mod>
TRelationT<Base, Mod>::~TRelationT() {
    // The columns belong to the relation, so they are destroyed before their list is deleted.
    // Triggers get no such call here: only the list that refers to them goes.
    if (m_columns) m_columns->DestroyItems();
    delete m_columns;
    delete m_triggers;
}

// Makes the present state the saved one. The names listed now become m_savedColumns, which
// ModifyStatements later compares against, and columns removed since the last save move to
// m_obsolete, which keeps the objects instead of freeing them with the clear.
template <class Base, class Mod>
void TRelationT<Base, Mod>::Loaded() {
    Base::Loaded();
    m_savedColumns.Clear();
    for (auto& removed : m_removed) m_obsolete.push_back(std::move(removed));
    m_removed.clear();
    // A list not yet asked for is left alone, so Loaded causes no read by itself. The saved names
    // are then empty until GetColumns reads the columns and records them.
    if (!m_columns) return;
    for (int i = 0; i < m_columns->Count(); ++i) m_savedColumns.Add(m_columns->Get(i)->GetName());
}

// Gives the list without reading anything. Once it exists GetColumns returns it as it stands, so
// whoever calls this first takes on filling it, as Copy does.
template <class Base, class Mod>
TKLR_InterfaceList* TRelationT<Base, Mod>::ColumnList() {
    if (!m_columns) m_columns = new TKLR_InterfaceList(otColumn);
    return m_columns;
}

template <class Base, class Mod>
void TRelationT<Base, Mod>::DiscardColumnList() {
    if (!m_columns) return;
    // The member is emptied before the items go, so nothing reached while they are being destroyed
    // finds a half-cleared list through m_columns. The next GetColumns starts afresh.
    TKLR_InterfaceList* list = std::exchange(m_columns, nullptr);
    list->DestroyItems();
    delete list;
}

template <class Base, class Mod>
TKLR_InterfaceList* TRelationT<Base, Mod>::GetColumns() {
    if (m_columns) return m_columns;
    // The list stays local until the read has succeeded. If LoadColumns throws, the columns made
    // so far are destroyed, m_columns is still null and the next call tries again. The loader has
    // to fill the list it is handed: calling GetColumns from inside it would start a second read.
    auto list = std::make_unique<TKLR_InterfaceList>(otColumn);
    if (!this->IsNew()) {
        try {
            Mod::LoadColumns(this, list.get());
        } catch (...) {
            list->DestroyItems();
            throw;
        }
    }
    m_columns = list.release();
    for (int i = 0; i < m_columns->Count(); ++i) m_savedColumns.Add(m_columns->Get(i)->GetName());
    return m_columns;
}

template <class Base, class Mod>
TKLR_InterfaceList* TRelationT<Base, Mod>::GetTriggers() {
    if (!m_triggers) m_triggers = new TKLR_InterfaceList(otTrigger);
    return m_triggers;
}

template <class Base, class Mod>
void TRelationT<Base, Mod>::AddColumn(IKLR_Column* column) {
    if (!Accept<Mod>(TAttr::Columns) || !column) return;
    TKLR_InterfaceList* columns = GetColumns();
    // Duplicates are found by the object itself, not by name. Adding the same column twice changes
    // nothing and sends no second change notice.
    if (columns->IIndexOf(column) >= 0) return;
    column->SetRelation(this);
    columns->Add(column);
    this->Changed();
}

template <class Base, class Mod>
void TRelationT<Base, Mod>::RemoveColumn(IKLR_Column* column) {
    if (!Accept<Mod>(TAttr::Columns) || !column) return;
    TKLR_InterfaceList* columns = GetColumns();
    const int index = columns->IIndexOf(column);
    if (index < 0) return;
    // The object is fetched while the index is still valid. m_removed then takes it over, because
    // ModifyStatements needs the removed column and its saved name to write the drop.
    TObject* object = columns->GetObject(index);
    columns->DeleteItem(column);
    m_removed.emplace_back(object);
    this->Changed();
}

template <class Base, class Mod>
void TRelationT<Base, Mod>::AddTrigger(IKLR_Trigger* trigger) {
    if (Accept<Mod>(TAttr::Triggers) && trigger && GetTriggers()->IIndexOf(trigger) < 0) GetTriggers()->Add(trigger);
}

template <class Base, class Mod>
void TRelationT<Base, Mod>::RemoveTrigger(IKLR_Trigger* trigger) {
    if (Accept<Mod>(TAttr::Triggers) && trigger) GetTriggers()->DeleteItem(trigger);
}

template <class Base, class Mod>
IKLR_BaseInterface* TRelationT<Base, Mod>::Copy() {
    IKLR_BaseInterface* result = Base::Copy();
    auto* copy = dynamic_cast<TRelationT*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    copy->m_system = m_system;
    TKLR_InterfaceList* mine = GetColumns();
    // ColumnList and not GetColumns: the copy gets its columns from this relation and must not
    // read them for itself.
    TKLR_InterfaceList* theirs = copy->ColumnList();
    for (int i = 0; i < mine->Count(); ++i) {
        auto* column = dynamic_cast<IKLR_Column*>(mine->Get(i)->Copy());
        column->SetRelation(copy);
        theirs->Add(column);
    }
    // Runs after the columns are in, so the copy starts with their names as its saved ones.
    copy->Loaded();
    return result;
}

template <class Base, class Mod>
void TRelationT<Base, Mod>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    auto* c = dynamic_cast<TRelationT*>(copy ? copy->GetImplementor() : nullptr);
    Base::ModifyFromChangedCopy(copy);
    if (!c) return;
    this->Loading();
    m_system = c->m_system;
    TKLR_InterfaceList* mine = GetColumns();
    TKLR_InterfaceList* theirs = c->GetColumns();
    // Runs backwards because Delete shifts the later items down. With A, B, C here and A, C in the
    // copy, deleting B at index 1 moves C to index 1, which has already been visited.
    for (int i = mine->Count() - 1; i >= 0; --i) {
        IKLR_BaseInterface* column = mine->Get(i);
        // Columns are matched by their current name. If the copy renamed A to B, A finds no
        // partner and is set aside here, and the loop below adds B as a fresh column.
        if (theirs->ByName(column->GetName(), QString(), false)) continue;
        TObject* object = mine->GetObject(i);
        mine->Delete(i);
        KeepObsolete(object);
    }
    for (int i = 0; i < theirs->Count(); ++i) {
        IKLR_BaseInterface* changed = theirs->Get(i);
        if (IKLR_BaseInterface* column = mine->ByName(changed->GetName(), QString(), false)) {
            column->ModifyFromChangedCopy(changed);
            continue;
        }
        // A copy of the copy's column, saved as it is now (it is what the server holds)
        auto* column = dynamic_cast<IKLR_Column*>(changed->Copy());
        column->SetRelation(this);
        column->Loading();
        column->Loaded();
        mine->Add(column);
    }
    // The list in the copy's order
    if constexpr (Mod::ColumnsInCopyOrder) mine->SortAsList(theirs);
    // Has to follow the merge, as it records the names listed at this moment. Called earlier, it
    // would miss the columns just added, and ModifyStatements would write AddColumn for them.
    this->Loaded();
}

// ---------------------------------------------------------------------------------------------
// TTableT

template <class Base, class Mod>
TTableT<Base, Mod>::~TTableT() {
    // ReleasePrimaryKey stops listening and unlists the key before it is freed, while the
    // constraint lists still exist.
    if (IKLR_PrimaryKeyConstraint* key = ReleasePrimaryKey()) FreeObject(key->GetImplementor());
}

template <class Base, class Mod>
IKLR_BaseInterface* TTableT<Base, Mod>::Copy() {
    IKLR_BaseInterface* result = Base::Copy();
    auto* copy = dynamic_cast<TTableT*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    copy->m_tableType = m_tableType;
    copy->m_onCommit = m_onCommit;
    // Only the key's name and columns are copied, not the key object. Each table keeps its own
    // m_ownKey, and GetPrimaryKey builds the copy's from these two fields.
    copy->m_keyName = m_keyName;
    copy->m_keyColumns = m_keyColumns;
    copy->Loaded();
    return result;
}

template <class Base, class Mod>
void TTableT<Base, Mod>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    if (auto* c = dynamic_cast<TTableT*>(copy ? copy->GetImplementor() : nullptr)) {
        m_tableType = c->m_tableType;
        m_onCommit = c->m_onCommit;
        m_keyName = c->m_keyName;
        m_keyColumns = c->m_keyColumns;
    }
    Base::ModifyFromChangedCopy(copy);
}

// Writes the drops first, then goes through the listed columns in order. With ID and NAME saved,
// NAME removed and CITY added, the result is DropColumn for NAME, AlterColumn for ID and AddColumn
// for CITY.
template <class Base, class Mod>
QStringList TTableT<Base, Mod>::ModifyStatements() {
    QStringList out;
    const KStringList& saved = this->SavedColumnNames();
    for (const auto& removed : this->RemovedColumns()) {
        auto* column = dynamic_cast<IKLR_Column*>(removed.get());
        if (!column || column->IsNew()) continue;
        auto* model = dynamic_cast<TColumnStateful*>(removed.get());
        // The drop uses the saved name, the one the server knows. A column saved as NAME, renamed
        // to TITLE and then removed is dropped as NAME.
        const QString name = model ? model->SavedColumnName() : column->GetName();
        if (saved.IndexOf(name) >= 0) out << Mod::DropColumn(*this, name);
    }
    TKLR_InterfaceList* columns = this->GetColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        auto* column = dynamic_cast<IKLR_Column*>(columns->Get(i));
        auto* model = dynamic_cast<TColumnStateful*>(columns->GetObject(i));
        if (!column) continue;
        if (column->IsNew() || !model || saved.IndexOf(model->SavedColumnName()) < 0) out << Mod::AddColumn(*this, *column);
        else out << Mod::AlterColumn(*this, *column, model->SavedState());
    }
    return out;
}

template <class Base, class Mod>
void TTableT<Base, Mod>::SetPrimaryKeyInfo(const QString& name, const KStringList& columns) {
    m_keyName = name;
    m_keyColumns.Assign(columns);
    m_keyKnown = true;
}

template <class Base, class Mod>
void TTableT<Base, Mod>::AdoptPrimaryKey(IKLR_PrimaryKeyConstraint* key) {
    if (!key) return;
    // Implementors are compared, since two interface pointers to one object can differ. A
    // different earlier key is released before the fields below are set, because ReleasePrimaryKey
    // clears m_keyAdopted and m_keyColumns.
    if (m_ownKey && m_ownKey->GetImplementor() != key->GetImplementor()) FreeObject(ReleasePrimaryKey()->GetImplementor());
    // (listened to already where it is the key adopted before)
    if (!m_keyAdopted || !m_ownKey) key->RegisterObjectListener(this);
    m_ownKey = key;
    m_keyAdopted = true;
    m_keyKnown = true;
    m_keyName = key->GetName();
    if (KStringList* names = key->GetColumnNames()) m_keyColumns.Assign(*names);
    if constexpr (Mod::AdoptedKeyListed) {
        // MakeLists and not Lists, so adopting a key does not read the constraints.
        MakeLists();
        m_lists.Constraints->AddByName(key);
        m_lists.Uniques->AddByName(key);
    }
}

// Hands the key to the caller, who decides whether to free it. m_keyKnown stays as it was, so
// after a known key is released GetPrimaryKey does not read it again, and with no key columns left
// it builds none.
template <class Base, class Mod>
IKLR_PrimaryKeyConstraint* TTableT<Base, Mod>::ReleasePrimaryKey() {
    IKLR_PrimaryKeyConstraint* key = std::exchange(m_ownKey, nullptr);
    if (key && m_keyAdopted) key->UnregisterObjectListener(this);
    // By identity: the other constraints listed may be gone already when the schema clears
    if (key && m_lists.Constraints) {
        m_lists.Constraints->DeleteItem(key);
        m_lists.Uniques->DeleteItem(key);
    }
    m_keyAdopted = false;
    m_keyColumns.Clear();
    return key;
}

template <class Base, class Mod>
void TTableT<Base, Mod>::ObjectEvent(IKLR_ObjectEvent* event) {
    IKLR_BaseInterface* sender = event ? event->GetSender() : nullptr;
    IKLR_PrimaryKeyConstraint* key = AdoptedPrimaryKey();
    if (!sender || !key || sender->GetImplementor() != key->GetImplementor()) return;
    // Any event from the key other than a drop makes the table let go of it. The returned pointer
    // is ignored, so the key is not freed from within its own event. After a drop the key stays
    // unless the record sets DroppedKeyLetGo.
    if (event->GetEventType() != oeObjectDropped) {
        ReleasePrimaryKey();
    } else if constexpr (Mod::DroppedKeyLetGo) {
        ReleasePrimaryKey();
        ClearKeyColumnFlags();
    }
}

template <class Base, class Mod>
void TTableT<Base, Mod>::ClearKeyColumnFlags() {
    if (!this->HasColumnList()) return;
    TKLR_InterfaceList* columns = this->GetColumns();
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* column = dynamic_cast<IKLR_Column*>(columns->Get(i))) {
            // Between Loading and Loaded the cleared flag counts as the column's loaded state, not
            // as an edit to be written.
            column->Loading();
            column->SetPrimaryKey(false);
            column->Loaded();
        }
}

template <class Base, class Mod>
void TTableT<Base, Mod>::KnowPrimaryKey() {
    if (m_keyKnown || this->IsNew()) return;
    // Set before the read, so a loader that comes back here returns at once instead of reading
    // again. A failure resets it and the next call retries.
    m_keyKnown = true;
    try {
        Mod::LoadPrimaryKey(this);
    } catch (...) {
        m_keyKnown = false;
        throw;
    }
}

template <class Base, class Mod>
IKLR_PrimaryKeyConstraint* TTableT<Base, Mod>::GetPrimaryKey() {
    KnowPrimaryKey();
    // A primary key listed among the constraints comes first, then an adopted one, then one built
    // from the key columns. The list is looked at directly, so asking for the key does not load
    // the constraints.
    if (TKLR_InterfaceList* uniques = m_lists.Uniques.get())
        for (int i = 0; i < uniques->Count(); ++i)
            if (auto* key = dynamic_cast<IKLR_PrimaryKeyConstraint*>(uniques->Get(i))) return key;
    if (m_keyAdopted) return m_ownKey;
    if (m_keyColumns.Count() == 0) return nullptr;
    // Built on the first request and kept, so later calls return the same object. The table owns
    // it and frees it in the destructor or when another key is adopted.
    if (!m_ownKey) {
        m_ownKey = Mod::NewPrimaryKey();
        m_ownKey->Loading();
        m_ownKey->SetSchema(this->GetSchema());
        m_ownKey->SetName(m_keyName);
        m_ownKey->SetRelation(this);
        m_ownKey->SetRelationName(this->GetName());
        m_ownKey->SetColumnNames(m_keyColumns);
        m_ownKey->Loaded();
    }
    return m_ownKey;
}

template <class Base, class Mod>
TKLR_InterfaceList* TTableT<Base, Mod>::GetIndices() {
    if (!m_indices) m_indices = std::make_unique<TKLR_InterfaceList>(otIndex);
    if (!m_indicesAsked) {
        if (!this->IsNew()) Mod::LoadIndices(this);
        // Set only after the read, so a LoadIndices that throws is tried again by the next call.
        m_indicesAsked = true;
    }
    return m_indices.get();
}

template <class Base, class Mod>
typename TTableT<Base, Mod>::TLists& TTableT<Base, Mod>::MakeLists() {
    // The four lists are made together, so testing Constraints answers for all of them.
    // ReleasePrimaryKey relies on this when it uses Uniques.
    if (!m_lists.Constraints) {
        m_lists.Constraints = std::make_unique<TKLR_InterfaceList>(otConstraint);
        m_lists.ForeignKeys = std::make_unique<TKLR_InterfaceList>(otConstraint);
        m_lists.Checks = std::make_unique<TKLR_InterfaceList>(otConstraint);
        m_lists.Uniques = std::make_unique<TKLR_InterfaceList>(otConstraint);
    }
    return m_lists;
}

template <class Base, class Mod>
typename TTableT<Base, Mod>::TLists& TTableT<Base, Mod>::Lists() {
    MakeLists();
    // A failed read raises and is tried again by the next request
    if (!m_constraintsAsked) {
        if (!this->IsNew()) Mod::LoadConstraints(this);
        m_constraintsAsked = true;
    }
    return m_lists;
}

template <class Base, class Mod>
TKLR_InterfaceList* TTableT<Base, Mod>::GetConstraints() {
    return Lists().Constraints.get();
}

template <class Base, class Mod>
TKLR_InterfaceList* TTableT<Base, Mod>::KindList(TKLR_ConstraintType type) {
    switch (type) {
    case ctForeignKeyConstraint: return m_lists.ForeignKeys.get();
    case ctCheckConstraint: return m_lists.Checks.get();
    // Primary keys share the list of the unique constraints, which is why GetPrimaryKey has to
    // pick its key out of Uniques by type.
    case ctUniqueConstraint: case ctPrimaryKeyConstraint: return m_lists.Uniques.get();
    default: return nullptr;
    }
}

template <class Base, class Mod>
void TTableT<Base, Mod>::AddIndex(IKLR_Index* index) {
    if (!Accept<Mod>(TAttr::Indices) || !index) return;
    if (!m_indices) m_indices = std::make_unique<TKLR_InterfaceList>(otIndex);
    // With AddedListsComplete the indices added by hand count as the whole list, and GetIndices no
    // longer reads any.
    if constexpr (Mod::AddedListsComplete) m_indicesAsked = true;
    m_indices->AddByName(index);
}

template <class Base, class Mod>
void TTableT<Base, Mod>::RemoveIndex(IKLR_Index* index) {
    if (Accept<Mod>(TAttr::Indices) && index && m_indices) m_indices->DeleteItemBySimpleName(index->GetName());
}

template <class Base, class Mod>
void TTableT<Base, Mod>::AddConstraint(IKLR_Constraint* constraint) {
    if (!Accept<Mod>(TAttr::ConstraintAdded) || !constraint) return;
    if constexpr (Mod::AddedListsComplete) m_constraintsAsked = true;
    MakeLists();
    m_lists.Constraints->AddByName(constraint);
    if (TKLR_InterfaceList* kind = KindList(constraint->GetConstraintType())) kind->AddByName(constraint);
}

template <class Base, class Mod>
void TTableT<Base, Mod>::RemoveConstraint(IKLR_Constraint* constraint) {
    if (!Accept<Mod>(TAttr::ConstraintRemoved) || !constraint || !m_lists.Constraints) return;
    m_lists.Constraints->DeleteItem(constraint);
    // The kind is asked for again at removal, so the constraint must still have the type it was
    // added with to be found in its kind's list.
    if (TKLR_InterfaceList* kind = KindList(constraint->GetConstraintType())) kind->DeleteItem(constraint);
}

}  // namespace klrmodel
