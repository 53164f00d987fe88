// Bodies of the family's table (uIBFTable.h), included only by the module units that instantiate
// it.
#pragma once

#include <algorithm>
#include <utility>

#include "tvSettings.h"
#include "uIBFRelationImpl.h"
#include "uIBFTable.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

namespace ibf_table_detail {

// Goes through the object behind the interface instead of casting the interface itself, and gives
// null when that object is not an F.
template <class F>
F* AsField(IKLR_BaseInterface* item) {
    return dynamic_cast<F*>(IBFImplementor(item));
}

// Compares by name, not by identity: a second object with the same name counts as held, which is
// how the lists below keep out duplicates.
inline bool ListHolds(TKLR_InterfaceList* list, IKLR_BaseInterface* item) { return list->ByName(item->GetName(), QString(), false) != nullptr; }

// The create text of a column without its NOT NULL part
inline QString WithoutNotNull(const QString& sql) {
    // Cuts the last " NOT NULL" in any letter case, nine characters with its leading blank: "QTY
    // INTEGER NOT NULL" becomes "QTY INTEGER". Text without it comes back as it was.
    QString out = sql;
    const int at = out.lastIndexOf(QStringLiteral(" NOT NULL"), -1, Qt::CaseInsensitive);
    if (at >= 0) out.remove(at, 9);
    return out;
}

}  // namespace ibf_table_detail

template <class R, class Fam>
TTableT<R, Fam>::~TTableT() {
    // Set only once GetIndices has registered with a schema, so a table whose indices were never
    // asked for has nothing to unregister.
    if (m_indexSchema) m_indexSchema->UnregisterListListener(this);
    // The key goes first, while the table's lists are whole: its going may reach back here
    // through the schema's lists
    PrimaryKey* key = std::exchange(m_primaryKey, nullptr);
    // The member is already null and the listener gone before the delete, so an event sent while
    // the key is destroyed cannot make ObjectEvent work on a half-destroyed key.
    if (key) key->UnregisterObjectListener(this);
    // Ownership alone is not enough: the key must still name this table as its relation. A key
    // that has meanwhile been given to another table is left alone.
    if (key && m_ownsPrimaryKey && ibf_relation_detail::SameObject(key->GetRelation(), static_cast<IKLR_Table*>(this))) delete key;
    delete m_indices;
    delete m_usedDomains;
    delete m_constraints;
    delete m_foreignKeys;
    delete m_uniqueConstraints;
    delete m_checkConstraints;
    delete m_createText;
    // These columns were taken out of the column list by RemoveColumn, so this list is what still
    // holds them; the lists above are deleted without such a step for their items.
    DestroyListAndItems(m_deletedColumns);
}

template <class R, class Fam>
bool TTableT<R, Fam>::FirebirdForms() { return Fam::Firebird3Forms(this->GetSchema()); }

// ---------------------------------------------------------------------------------------------
// Attributes

template <class R, class Fam>
TKLR_TableType TTableT<R, Fam>::GetTableType() { return m_externalFile.trimmed().isEmpty() ? m_tableType : tabExternal; }

// Compares with the stored type, not with GetTableType, which answers tabExternal as soon as a
// file name is set. A table stored as tabNormal with a file therefore still passes through the
// acceptance test when tabExternal is set.
template <class R, class Fam>
void TTableT<R, Fam>::SetTableType(TKLR_TableType value) {
    if (value == m_tableType) return;
    if (!Fam::TableTypeAccepted(this->GetSchema(), value))
        throw EAttributeCannotBeModified(QString::fromLatin1(Fam::TableTypeAttribute), this->GetName());
    m_tableType = value;
    this->Changed();
}

template <class R, class Fam>
void TTableT<R, Fam>::SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour value) {
    if (value == m_onCommit) return;
    m_onCommit = value;
    this->Changed();
}

// The equality test comes before the state test, so setting the present value again on an existing
// table is no error; a different one throws before anything is changed.
template <class R, class Fam>
void TTableT<R, Fam>::SetExternalFile(const QString& value) {
    if (value == m_externalFile) return;
    if (!this->IsLoading() && !this->IsNew()) throw EAttributeCannotBeModified(QStringLiteral("External File"), this->GetName());
    m_externalFile = value;
    this->Changed();
}

// Replaces or clears the stored key name at each call, also while loading. Code that sets a key
// name has to do it after the table's name, as Copy does, or the name is lost.
template <class R, class Fam>
void TTableT<R, Fam>::SetName(const QString& value) {
    R::SetName(value);
    if (!this->IsLoading() && SettingsAssigned() && Settings().GetSettingByName(QStringLiteral("AutomaticPKNaming")).GetAsBoolean())
        m_primaryKeyName = IBSUndelimitedName(GetNewPrimaryKey(this->GetSchema(), this->GetName()));
    else
        m_primaryKeyName.clear();
}

template <class R, class Fam>
QString TTableT<R, Fam>::GetPrimaryKeyName() {
    // For an existing table the held constraint has the last word and overwrites the stored name.
    // A new table keeps the stored one, which Loaded passes on to NewPrimaryKey.
    if (!this->IsNew() && m_primaryKey) m_primaryKeyName = m_primaryKey->GetName();
    return m_primaryKeyName;
}

// Counts characters of the plain names, without delimiters; 0 for a table without columns.
template <class R, class Fam>
int TTableT<R, Fam>::LongestFieldName() {
    int longest = 0;
    TKLR_InterfaceList* columns = this->GetColumns();
    for (int i = 0; i < columns->Count(); ++i) longest = std::max(longest, int(columns->Get(i)->GetName().size()));
    return longest;
}

// Rebuilt at each call in one list that the table keeps, so a pointer from an earlier call shows
// the new content. Columns with a raw data type are passed over, and a domain used by two columns
// is listed once. Without a schema the list is empty.
template <class R, class Fam>
TKLR_InterfaceList* TTableT<R, Fam>::GetUsedDomains() {
    if (!m_usedDomains) m_usedDomains = new TKLR_InterfaceList(otDomain);
    m_usedDomains->Clear();
    IKLR_Schema* schema = this->GetSchema();
    TKLR_InterfaceList* domains = schema ? schema->GetDomains() : nullptr;
    TKLR_InterfaceList* columns = this->GetColumns();
    for (int i = 0; domains && i < columns->Count(); ++i) {
        auto* c = Supports<IKLR_Column>(columns->Get(i));
        if (!c || c->GetIsRawDatatype()) continue;
        IKLR_BaseInterface* domain = domains->ByName(c->GetDomainName(), QString(), false);
        if (domain && !ibf_table_detail::ListHolds(m_usedDomains, domain)) m_usedDomains->Add(domain);
    }
    return m_usedDomains;
}

// Creating the list has a side effect: GetAlterTableSQL takes a non-null list as a sign of
// deletions. An empty one does no harm there, as no DROP line is written and a statement with
// nothing but its head is answered as empty text.
template <class R, class Fam>
TKLR_InterfaceList* TTableT<R, Fam>::GetDeletedFields() {
    if (!m_deletedColumns) m_deletedColumns = new TKLR_InterfaceList(otColumn);
    return m_deletedColumns;
}

template <class R, class Fam>
void TTableT<R, Fam>::RemoveColumn(IKLR_Column* column) {
    if (!column) return;
    auto* columns = this->FieldList();
    // The lookup goes by name and the listed object is the one that moves, so the caller may pass
    // another object for the same column. An unknown name changes nothing and does not mark the
    // table as changed.
    IKLR_BaseInterface* listed = columns->TKLR_InterfaceList::ByName(column->GetName(), QString(), false);
    if (!listed) return;
    // The column is still used below, so this step must unlink it from the list without freeing
    // it.
    columns->DeleteItem(listed);
    if (listed->IsNew()) this->GetObsoleteObjects()->Add(listed);
    else GetDeletedFields()->Add(listed);
    this->Changed();
}

// ---------------------------------------------------------------------------------------------
// Primary key

template <class R, class Fam>
void TTableT<R, Fam>::HoldPrimaryKey(PrimaryKey* key) {
    // Says nothing about ownership; callers that make the table the owner set m_ownsPrimaryKey
    // themselves. It does not unregister from an earlier key either: AdoptPrimaryKey releases that
    // one first, while GetPrimaryKey and AddConstraint come here only when none is held.
    m_primaryKey = key;
    if (key) key->RegisterObjectListener(this);
}

// Lets the key go without freeing it and leaves the key flags of the columns as they are, unlike
// ClearPK. Used when the constraint object goes away or is replaced, which does not mean that the
// key was dropped in the database.
template <class R, class Fam>
void TTableT<R, Fam>::ReleasePrimaryKey() {
    if (m_primaryKey) m_primaryKey->UnregisterObjectListener(this);
    m_primaryKey = nullptr;
    m_ownsPrimaryKey = false;
}

template <class R, class Fam>
void TTableT<R, Fam>::AdoptPrimaryKey(PrimaryKey* key) {
    if (!key) return;
    // Adopting the key already held only makes the table its owner; registering a second time is
    // avoided.
    if (m_primaryKey != key) {
        ReleasePrimaryKey();
        HoldPrimaryKey(key);
    }
    m_ownsPrimaryKey = true;
}

// Searches the schema's list only while no key is held, and needs an existing table with a key
// name. A new table gets its key from NewPrimaryKey instead. When the name is not found nothing is
// remembered, so the next call searches again.
template <class R, class Fam>
IKLR_PrimaryKeyConstraint* TTableT<R, Fam>::GetPrimaryKey() {
    if (!m_primaryKey && !m_primaryKeyName.isEmpty() && !this->IsNew() && this->GetSchema()) {
        if (TKLR_InterfaceList* keys = this->GetSchema()->GetPrimaryKeyConstraints())
            for (int i = 0; i < keys->Count(); ++i)
                if (keys->Get(i)->GetName() == m_primaryKeyName) {
                    HoldPrimaryKey(dynamic_cast<PrimaryKey*>(keys->Get(i)->GetImplementor()));
                    break;
                }
    }
    return m_primaryKey;
}

template <class R, class Fam>
void TTableT<R, Fam>::ClearPK() {
    // Does not unregister the listener: with the pointer gone nobody could do it later, so
    // ObjectEvent and RemoveConstraint do it before they call this.
    m_primaryKey = nullptr;
    m_ownsPrimaryKey = false;
    auto* columns = this->FieldList();
    if (!columns) return;
    for (int i = 0; i < columns->Count(); ++i) {
        auto* c = Supports<IKLR_Column>(columns->Get(i));
        if (!c) continue;
        // The flag is cleared in the column's loading state, and each Loading is closed by its
        // Loaded before the next column is taken.
        c->Loading();
        c->SetPrimaryKey(false);
        c->Loaded();
    }
}

template <class R, class Fam>
void TTableT<R, Fam>::ObjectEvent(IKLR_ObjectEvent* event) {
    // Reacts to the held key alone. Once the key is released, events still under way for it end
    // here, because m_primaryKey is null.
    if (!event || !m_primaryKey || !ibf_relation_detail::SameObject(event->GetSender(), static_cast<IKLR_Constraint*>(m_primaryKey))) return;
    switch (event->GetEventType()) {
    // The object goes but the database key may remain, so the column flags stay. A drop, handled
    // below, clears them too.
    case oeBeforeDestroy:
    case oeDelete: ReleasePrimaryKey(); break;
    case oeObjectDropped:
        m_primaryKey->UnregisterObjectListener(this);
        ClearPK();
        break;
    }
}

// The key belongs to this table, but its columns come from the key flags of `columnsOf`: the table
// itself in Loaded, the edited copy in ModifyFromChangedCopy. With ID and LINE_NO flagged there,
// the constraint gets these two names in column order.
template <class R, class Fam>
typename TTableT<R, Fam>::PrimaryKey* TTableT<R, Fam>::NewPrimaryKey(const QString& name, TTableT* columnsOf) {
    auto* key = new PrimaryKey;
    key->Loading();
    key->RegisterObjectListener(this);
    key->SetSchema(this->GetSchema());
    key->SetRelation(this);
    key->SetName(name);
    TKLR_InterfaceList* columns = columnsOf->GetColumns();
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* c = Supports<IKLR_Column>(columns->Get(i)); c && c->GetPrimaryKey()) key->GetColumnNames()->Add(c->GetName());
    // Set before the key is announced to the schema and before GetConstraints is called: both
    // GetPrimaryKey and AddConstraint then find a key in place and do not look for or take
    // another.
    m_primaryKey = key;
    key->Loaded();
    // The table owns its key; the schema's lists only point at it and hear when it goes
    m_ownsPrimaryKey = true;
    if (this->GetSchema()) {
        if (auto* listener = Supports<IKLR_ObjectListener>(this->GetSchema())) key->RegisterObjectListener(listener);
        this->GetSchema()->AddSchemaObject(key);
    }
    TKLR_InterfaceList* constraints = GetConstraints();
    // If GetConstraints has just built its list, it has put the key in by way of GetPrimaryKey;
    // only a list that existed before still lacks it.
    if (!ibf_table_detail::ListHolds(constraints, key)) constraints->Add(key);
    return key;
}

template <class R, class Fam>
void TTableT<R, Fam>::Loaded() {
    // Has to run before the base step, as the table is asked with IsNew here and with WasNew
    // afterwards. A key already held, such as the one Copy puts into an editing copy, prevents a
    // second one.
    if (this->IsNew() && !m_primaryKey && this->FieldList() && this->FieldList()->GetHasPrimaryKeyField()) NewPrimaryKey(GetPrimaryKeyName(), this);
    R::Loaded();
    if (this->WasNew()) {
        if (m_primaryKey && this->GetSchema()) this->GetSchema()->AddSchemaObject(m_primaryKey);
        DoFieldSpecialsSync(this);
    }
    // Loading ends the pending deletions; columns left in this list would be dropped again by the
    // next ALTER TABLE.
    DestroyListAndItems(m_deletedColumns);
}

// ---------------------------------------------------------------------------------------------
// Constraints and indices

template <class R, class Fam>
void TTableT<R, Fam>::GetConstraintsFromDB() {
    KLR_ASSERT(this->GetSchema() != nullptr, Fam::TableUnit,
               QStringLiteral("(%1.GetConstraintsFromDB): No Database assigned to table").arg(QLatin1String(Fam::TableClassName)));
    // The three lists are created before the schema is asked, so a getter called back during the
    // load finds its list and does not start the load again. The answer of the schema's
    // GetConstraints is not used here: entries come into these lists through AddConstraint.
    if (!m_checkConstraints) m_checkConstraints = new TKLR_InterfaceList(otConstraint);
    if (!m_uniqueConstraints) m_uniqueConstraints = new TKLR_InterfaceList(otConstraint);
    if (!m_foreignKeys) m_foreignKeys = new TKLR_InterfaceList(otConstraint);
    this->GetSchema()->GetConstraints();
}

template <class R, class Fam>
TKLR_InterfaceList* TTableT<R, Fam>::GetCheckConstraints() {
    if (!m_checkConstraints) GetConstraintsFromDB();
    return m_checkConstraints;
}

template <class R, class Fam>
TKLR_InterfaceList* TTableT<R, Fam>::GetUniqueConstraints() {
    if (!m_uniqueConstraints) GetConstraintsFromDB();
    return m_uniqueConstraints;
}

template <class R, class Fam>
TKLR_InterfaceList* TTableT<R, Fam>::GetForeignKeyConstraints() {
    if (!m_foreignKeys) GetConstraintsFromDB();
    return m_foreignKeys;
}

// Built once and then kept up to date by AddConstraint and RemoveConstraint; sorted only at this
// first build.
template <class R, class Fam>
TKLR_InterfaceList* TTableT<R, Fam>::GetConstraints() {
    if (m_constraints) return m_constraints;
    m_constraints = new TKLR_InterfaceList(otConstraint);
    if (IKLR_PrimaryKeyConstraint* key = GetPrimaryKey()) m_constraints->Add(key);
    // Without a schema the getters below would run into the assertion of GetConstraintsFromDB, so
    // a table with neither a schema nor a check list gets its key alone.
    if (this->GetSchema() || m_checkConstraints) {
        // The getters may trigger the load, and AddConstraint then already writes into
        // m_constraints, which is no longer null. The name test keeps those entries from being
        // added twice.
        for (TKLR_InterfaceList* list : {GetCheckConstraints(), GetUniqueConstraints(), GetForeignKeyConstraints()})
            for (int i = 0; i < list->Count(); ++i)
                if (!ibf_table_detail::ListHolds(m_constraints, list->Get(i))) m_constraints->Add(list->Get(i));
    }
    m_constraints->Sort();
    return m_constraints;
}

template <class R, class Fam>
void TTableT<R, Fam>::AddConstraint(IKLR_Constraint* constraint) {
    if (!constraint) return;
    // Takes the member pointer by reference, so that a list missing so far is created in the
    // member itself.
    auto addTo = [&](TKLR_InterfaceList*& list) {
        if (!list) list = new TKLR_InterfaceList(otConstraint);
        if (!ibf_table_detail::ListHolds(list, constraint)) list->Add(constraint);
    };
    switch (constraint->GetConstraintType()) {
    case ctCheckConstraint: addTo(m_checkConstraints); break;
    case ctUniqueConstraint: addTo(m_uniqueConstraints); break;
    case ctForeignKeyConstraint: addTo(m_foreignKeys); break;
    case ctPrimaryKeyConstraint:
        if (!m_primaryKey) {
            // A key of this table that joins it (a new key saved, as the schema's lists report
            // it) belongs to the table like the keys read from the catalogue: the schema's key
            // lists free none of theirs
            auto* key = dynamic_cast<PrimaryKey*>(constraint->GetImplementor());
            if (key && ibf_relation_detail::SameObject(key->GetRelation(), static_cast<IKLR_Table*>(this))) AdoptPrimaryKey(key);
            else HoldPrimaryKey(key);
        }
        break;
    default: break;
    }
    // A combined list not yet built is left unbuilt; GetConstraints collects the entry later from
    // the list of its type.
    if (m_constraints && !ibf_table_detail::ListHolds(m_constraints, constraint)) m_constraints->Add(constraint);
}

template <class R, class Fam>
void TTableT<R, Fam>::RemoveConstraint(IKLR_Constraint* constraint) {
    if (!constraint) return;
    // The lists are searched by search name, so the name is read once and used for the combined
    // list and the list of the constraint's type. The constraint itself is not freed here.
    const QString searchName = constraint->GetSearchName();
    if (m_constraints) m_constraints->DeleteItemBySearchName(searchName);
    switch (constraint->GetConstraintType()) {
    case ctCheckConstraint: if (m_checkConstraints) m_checkConstraints->DeleteItemBySearchName(searchName); break;
    case ctUniqueConstraint: if (m_uniqueConstraints) m_uniqueConstraints->DeleteItemBySearchName(searchName); break;
    case ctForeignKeyConstraint: if (m_foreignKeys) m_foreignKeys->DeleteItemBySearchName(searchName); break;
    case ctPrimaryKeyConstraint:
        // Must precede ClearPK, which forgets the pointer without ending the registration.
        constraint->UnregisterObjectListener(this);
        ClearPK();
        break;
    default: break;
    }
}

// The first call picks the indices out of the schema's list by relation name; AddIndex leaves out
// system indices. From then on ListEvent keeps the list current.
template <class R, class Fam>
TKLR_InterfaceList* TTableT<R, Fam>::GetIndices() {
    if (m_indices) return m_indices;
    m_indices = new TKLR_InterfaceList(otIndex);
    IKLR_Schema* schema = this->GetSchema();
    if (!schema) return m_indices;
    if (TKLR_InterfaceList* all = schema->GetIndices())
        for (int i = 0; i < all->Count(); ++i)
            if (auto* index = Supports<IKLR_Index>(all->Get(i)); index && index->GetRelationName() == this->GetName()) AddIndex(index);
    schema->RegisterListListener(this);
    // The destructor unregisters from this remembered schema, not from whatever GetSchema answers
    // by then.
    m_indexSchema = schema;
    return m_indices;
}

template <class R, class Fam>
void TTableT<R, Fam>::AddIndex(IKLR_Index* index) {
    if (!index || index->GetSystemIndex()) return;
    // Done even for an index already listed. GetIndices finds indices by relation name; this gives
    // them the table object itself, which ListEvent compares for added items.
    index->SetRelation(this);
    if (!m_indices) m_indices = new TKLR_InterfaceList(otIndex);
    if (!ibf_table_detail::ListHolds(m_indices, index)) m_indices->Add(index);
}

template <class R, class Fam>
void TTableT<R, Fam>::RemoveIndex(IKLR_Index* index) {
    if (index && m_indices) m_indices->DeleteItemBySearchName(index->GetSearchName());
}

template <class R, class Fam>
void TTableT<R, Fam>::ListEvent(IKLR_ListEvent* event) {
    R::ListEvent(event);
    // Before the first GetIndices there is no list to maintain, and that call will read the
    // schema's full list anyway.
    if (!m_indices || !event) return;
    auto* index = Supports<IKLR_Index>(event->GetItem());
    if (!index) return;
    if (event->GetEventType() == leItemAdded) {
        if (ibf_relation_detail::SameObject(index->GetRelation(), static_cast<IKLR_Table*>(this))) AddIndex(index);
    } else if (event->GetEventType() == leItemRemoved) {
        // Removal goes by search name alone; the index is not asked for its relation, which an
        // added one must have set to this table.
        m_indices->DeleteItemBySearchName(index->GetSearchName());
    }
}

// ---------------------------------------------------------------------------------------------
// Validation, copies

template <class R, class Fam>
TMessageList* TTableT<R, Fam>::SaveMessages() {
    TMessageList* result = R::SaveMessages();
    TKLR_InterfaceList* columns = this->GetColumns();
    if (columns->Count() == 0) {
        const QString kind = this->GetSchema() ? this->GetSchema()->ObjectTypeToString(otTable, false) : QStringLiteral("Table");
        this->AddMessage(mlError, kind + QStringLiteral(" has no fields."));
    }
    for (int i = 0; i < columns->Count(); ++i)
        if (Field* f = ibf_table_detail::AsField<Field>(columns->Get(i)))
            if (TMessageList* m = f->SaveMessages()) this->AddMessages(*m);
    // Looks at the key flags of the columns, not at the constraint object, so a key just marked in
    // the editor, for which no constraint exists yet, brings no warning. A missing key is a
    // warning, missing columns are an error.
    if (!this->FieldList() || !this->FieldList()->GetHasPrimaryKeyField()) this->AddMessage(mlWarning, QStringLiteral("Table has no primary key."));
    return result;
}

template <class R, class Fam>
IKLR_BaseInterface* TTableT<R, Fam>::Copy() {
    IKLR_BaseInterface* result = R::Copy();
    auto* copy = dynamic_cast<TTableT*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    // Set after the base copy, because SetName clears the key name. The getter is used, not the
    // member, so that the name comes from the held key where there is one.
    copy->m_primaryKeyName = GetPrimaryKeyName();
    copy->m_tableType = m_tableType;
    copy->m_onCommit = m_onCommit;
    copy->m_externalFile = m_externalFile;
    if (m_primaryKey) {
        auto* keyCopy = dynamic_cast<PrimaryKey*>(m_primaryKey->Copy()->GetImplementor());
        if (keyCopy) {
            // The key copy is in place before copy->Loaded below, so that Loaded finds a key and
            // makes no new one.
            copy->HoldPrimaryKey(keyCopy);
            copy->m_ownsPrimaryKey = true;
            // The destructor frees an owned key only if its relation is the table being destroyed;
            // without this line the copy would not free its key.
            keyCopy->SetRelation(copy);
            keyCopy->SetColumnNames(*m_primaryKey->GetColumnNames());
        }
    }
    copy->Loaded();
    return result;
}

template <class R, class Fam>
void TTableT<R, Fam>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    R::ModifyFromChangedCopy(copy);
    auto* changed = dynamic_cast<TTableT*>(copy ? copy->GetImplementor() : nullptr);
    this->Loading();
    if (changed) DoFieldSpecialsSync(changed);
    // Covers a key marked in the editor on a table that had none: the constraint is made for this
    // table from the flags of the edited copy.
    if (changed && changed->FieldList() && changed->FieldList()->GetHasPrimaryKeyField() && !m_primaryKey)
        NewPrimaryKey(changed->GetPrimaryKeyName(), changed);
    IKLR_Schema* schema = this->GetSchema();
    // Only lists already built are reloaded; one not yet asked for is read at its first use. Of
    // the constraints, unique and foreign keys are reloaded, check constraints and the primary key
    // are not.
    if (schema && m_indices)
        for (int i = 0; i < m_indices->Count(); ++i)
            if (auto* o = Supports<IKLR_SchemaObject>(m_indices->Get(i))) schema->ReloadSchemaObject(o);
    if (schema && m_constraints)
        for (int i = 0; i < m_constraints->Count(); ++i) {
            auto* c = Supports<IKLR_Constraint>(m_constraints->Get(i));
            if (c && (c->GetConstraintType() == ctUniqueConstraint || c->GetConstraintType() == ctForeignKeyConstraint))
                if (auto* o = Supports<IKLR_SchemaObject>(c)) schema->ReloadSchemaObject(o);
        }
    // Closes the Loading above and, through this class's Loaded, discards the columns that were
    // waiting to be dropped.
    this->Loaded();
}

// ---------------------------------------------------------------------------------------------
// DDL

template <class R, class Fam>
KStringList* TTableT<R, Fam>::GetCreateTableSQL() {
    if (!m_createText) m_createText = new KStringList;
    // One text list is reused: the pointer stays the same between calls while its content is
    // replaced.
    m_createText->Clear();
    TDDLList* list = ExtractDDL(TMetadataExtractOptions());
    // Takes the first statement only; the statements of the column specials and the descriptions
    // come later in the list and stay out of this text.
    if (list->Count() > 0) m_createText->SetText(list->Get(0)->SQL);
    return m_createText;
}

template <class R, class Fam>
QString TTableT<R, Fam>::GetCreateSQL() { return GetCreateTableSQL()->Text(); }

template <class R, class Fam>
TDDLList* TTableT<R, Fam>::ExtractDDL(TMetadataExtractOptions options) {
    // The base step comes first, and its list is the one returned; the descriptions are added last
    // because they refer to a table and columns that the statements before them create or alter.
    TDDLList* list = R::ExtractDDL(options);
    if (options.Contains(meoModified)) AddAlterStatements(options);
    else AddCreateStatement(options);
    // An extraction left by an error gets no description statements
    Fam::AddTableDescriptions(static_cast<IKLR_Table*>(this), list, options);
    return list;
}

template <class R, class Fam>
void TTableT<R, Fam>::AddCreateStatement(TMetadataExtractOptions options) {
    const bool script = options.Contains(meoScript);
    const TIBFTableForms forms = Fam::TableForms;
    auto* columns = this->FieldList();
    QStringList lines;
    const QString verb = script && forms.RecreateInScript ? QStringLiteral("RECREATE") : QStringLiteral("CREATE");
    switch (m_tableType) {
    case tabNormal:
    case tabExternal: lines << QStringLiteral("%1 TABLE %2 ").arg(verb, this->GetDelimitedName()); break;
    case tabGlobalTemporary: lines << QStringLiteral("%1 GLOBAL TEMPORARY TABLE %2 ").arg(verb, this->GetDelimitedName()); break;
    // Thrown before a statement is added, so an unknown type leaves no partial CREATE text in the
    // list.
    default: throw Exception(QStringLiteral("Unknown table type: %1").arg(int(m_tableType)));
    }
    // A quote in the file name is doubled, so that it cannot end the literal
    if (!m_externalFile.isEmpty()) lines << QStringLiteral("EXTERNAL FILE ") + IBSStringLiteral(m_externalFile);
    lines << QStringLiteral("(");
    for (int i = 0; i < columns->Count(); ++i)
        lines << QStringLiteral("  ") + ibf_table_detail::AsField<Field>(columns->Get(i))->GetCreateSQL() +
                     (i + 1 < columns->Count() ? QStringLiteral(",") : QString());
    // Outside a script the key is always part of CREATE TABLE; in a script it is written only when
    // meoPrimaryKeyConstraint asks for it.
    if (columns->GetHasPrimaryKeyField() && (!script || options.Contains(meoPrimaryKeyConstraint))) {
        // The loop leaves the last column without a comma, so the comma before the key clause has
        // to be added afterwards.
        lines.last() += QLatin1Char(',');
        lines << QStringLiteral(" ") + columns->GetSQLPrimaryKey();
    }
    lines << QStringLiteral(")");
    if (m_tableType != tabNormal) {
        if (m_onCommit == tcbDeleteRows) lines << QStringLiteral("ON COMMIT DELETE ROWS");
        else if (m_onCommit == tcbPreserveRows) lines << QStringLiteral("ON COMMIT PRESERVE ROWS");
    }
    // In one form a script's semicolon follows the last line directly, as in ");". In the other it
    // stands on a line of its own, and outside a script an empty line takes its place.
    if (forms.TerminatorOnLastLine) {
        if (script) lines.last() += QLatin1Char(';');
    } else {
        lines << (script ? QStringLiteral(";") : QString());
    }
    this->AddDDLItem(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), QStringLiteral("Create Table"));
    GetSpecialsSQL(script);
}

template <class R, class Fam>
void TTableT<R, Fam>::AddAlterStatements(TMetadataExtractOptions options) {
    const bool script = options.Contains(meoScript);
    auto* columns = this->FieldList();
    const QString term = script ? QStringLiteral(";") : QString();
    const bool firebird = FirebirdForms();
    // A column's statements come without their terminator in Firebird's forms; a script needs it
    auto moveItems = [&](TDDLList* from) {
        for (int i = 0; i < from->Count(); ++i) {
            // A reference into the column's own list, hence the items are freed only after the
            // loop. In a script a statement already ending in a semicolon keeps just that one.
            const QString& sql = from->Get(i)->SQL;
            this->AddDDLItem(script && !sql.trimmed().endsWith(QLatin1Char(';')) ? sql + term : sql, from->Get(i)->Title);
        }
        from->FreeItems();
    };
    auto fieldAt = [&](int i) { return ibf_table_detail::AsField<Field>(columns->Get(i)); };
    for (int i = 0; i < columns->Count(); ++i)
        if (Field* f = fieldAt(i)) moveItems(f->GetAlterDefaultSQL());
    for (int i = 0; i < columns->Count(); ++i)
        if (Field* f = fieldAt(i)) moveItems(f->GetAlterComputedBySQL());
    if (!firebird)
        for (int i = 0; i < columns->Count(); ++i)
            if (Field* f = fieldAt(i)) moveItems(f->GetAlterNotNULLSQL());
    const QString alter = GetAlterTableSQL(script);
    if (!alter.isEmpty()) this->AddDDLItem(alter, QStringLiteral("Alter Table"));
    // Comes after ALTER TABLE because the update may fill a column that this statement has only
    // just added.
    for (int i = 0; i < columns->Count(); ++i)
        if (Field* f = fieldAt(i); f && !f->GetNotNullSQL().isEmpty())
            this->AddDDLItem(f->GetNotNullSQL() + term, QStringLiteral("Set NULL values to given value."));
    if (firebird) {
        // The server checks the existing rows: NOT NULL only once the NULLs are filled
        for (int i = 0; i < columns->Count(); ++i) {
            Field* f = fieldAt(i);
            if (!f) continue;
            // Must be the same test as in GetAlterTableSQL: a column added there without NOT NULL
            // gets it here, and any other column goes through its own NOT NULL statements.
            if (FirebirdLateNotNull(f))
                this->AddDDLItem(QStringLiteral("ALTER TABLE %1 ALTER %2 SET NOT NULL").arg(this->GetDelimitedName(), f->GetDelimitedName()) + term,
                                 QStringLiteral("Modify NOT NULL for field ") + IBSStringLiteral(f->GetName()));
            else
                moveItems(f->GetAlterNotNULLSQL());
        }
    }
    GetSpecialsSQL(script);
}

// True for a new NOT NULL column of an existing table that has a fill statement, no default and no
// key flag. For QTY the sequence is ADD QTY INTEGER, the update that fills it, then ALTER QTY SET
// NOT NULL. With a default the test fails and NOT NULL stays in the ADD clause.
template <class R, class Fam>
bool TTableT<R, Fam>::FirebirdLateNotNull(Field* column) {
    return FirebirdForms() && !this->IsNew() && column->IsNew() && column->GetNotNULL() && column->GetDefault().trimmed().isEmpty() &&
           !column->GetPrimaryKey() && !column->GetNotNullSQL().isEmpty();
}

// Collects clauses below a head line in the order DROP, ADD, changed columns, key. Dropping A and
// adding B gives "ALTER TABLE T", "DROP A", a line with a comma, and "ADD B INTEGER". `wrote`
// tells a later group that it needs this comma line.
template <class R, class Fam>
QString TTableT<R, Fam>::GetAlterTableSQL(bool terminate) {
    auto* columns = this->FieldList();
    const bool hasDeleted = m_deletedColumns != nullptr;
    if (!columns->GetHasNewFields() && !hasDeleted && !columns->GetHasModifiedFields()) return QString();
    QStringList lines;
    lines << QStringLiteral("ALTER TABLE %1 ").arg(this->GetDelimitedName());
    IKLR_Schema* schema = this->GetSchema();
    auto delimited = [&](const QString& name) { return schema ? schema->GetObjectDelimitedName(name, false) : name; };
    bool wrote = false;
    if (hasDeleted) {
        for (int i = 0; i < m_deletedColumns->Count(); ++i) {
            Field* c = ibf_table_detail::AsField<Field>(m_deletedColumns->Get(i));
            // A column may have been renamed in the editor before it was removed; the database
            // still knows it by its original name.
            const QString name = c && !c->GetOriFieldName().isEmpty() ? c->GetOriFieldName() : m_deletedColumns->Get(i)->GetName();
            lines << QStringLiteral("  DROP %1").arg(delimited(name)) + (i + 1 < m_deletedColumns->Count() ? QStringLiteral(",") : QStringLiteral(" "));
            wrote = true;
        }
    }
    if (columns->GetHasNewFields()) {
        if (wrote) lines << QStringLiteral(",");
        // The new columns are gathered first so that the comma test counts only them. With five
        // columns of which two are new, the first ADD gets a comma and the second does not.
        QList<IKLR_BaseInterface*> added;
        for (int i = 0; i < columns->Count(); ++i)
            if (columns->Get(i)->IsNew()) added << columns->Get(i);
        for (int i = 0; i < added.size(); ++i) {
            auto* c = ibf_table_detail::AsField<Field>(added[i]);
            QString sql = ibf_table_detail::AsField<Field>(added[i])->GetCreateSQL();
            if (c && FirebirdLateNotNull(c)) sql = ibf_table_detail::WithoutNotNull(sql);
            lines << QStringLiteral("  ADD  %1").arg(sql) + (i + 1 < added.size() ? QStringLiteral(",") : QStringLiteral(" "));
        }
        wrote = true;
    }
    if (columns->GetHasModifiedFields()) {
        bool commaLine = false;
        if (wrote) {
            lines << QStringLiteral(",");
            commaLine = true;
        }
        bool first = true;
        for (int i = 0; i < columns->Count(); ++i) {
            IKLR_BaseInterface* item = columns->Get(i);
            if (!item->IsChanged() && !item->IsNew()) continue;
            auto* c = Supports<IKLR_Column>(item);
            const QString sql = c ? c->GetAlterSQL() : QString();
            if (sql.isEmpty()) continue;
            // The comma leads here because a later column may give no text: of three changed
            // columns with the second empty, the lines are the first clause and ", " with the
            // third, and no comma is left hanging.
            lines << (first ? QStringLiteral("  %1") : QStringLiteral("  , %1")).arg(sql);
            first = false;
        }
        // No column gave a clause, so the comma line written in advance is taken back; otherwise
        // the statement would end in a comma.
        if (first && commaLine) lines.removeLast();
    }
    // The columns carry key flags but no constraint is held or found by name, so the key is new
    // and joins this statement. It needs a leading comma only if clauses stand before it.
    if (!this->IsNew() && columns->GetHasPrimaryKeyField() && !GetPrimaryKey()) {
        if (lines.size() > 1 && !lines.last().trimmed().endsWith(QLatin1Char(',')))
            lines << QStringLiteral(", ADD ") + columns->GetSQLPrimaryKey();
        else
            lines << QStringLiteral(" ADD ") + columns->GetSQLPrimaryKey();
    }
    // Only the head is left when the flags announced changes but no clause came out; the empty
    // text tells AddAlterStatements to add nothing.
    if (lines.size() == 1) return QString();
    QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (terminate) text += QLatin1Char(';');
    return text;
}

