/*
 * Keeps a table and its primary key object in step. TakePrimaryKey adopts a key and listens to it,
 * LetGoOfKey undoes both, and m_listenedKey is the state they share with the event handler and the
 * destructor. Where there is no key object, the columns' key flags can supply one, on a first save
 * or after an alter script. The list getters have the module load what they need before they hand
 * out the model's list.
 */
#include "uMSSQLTable.h"

#include <utility>
#include <vector>

#include "uKLR_DBExceptions.h"
#include "uKLR_MessageList.h"
#include "uKLR_ModelRecordImpl.h"
#include "uKLR_ModelRelationImpl.h"
#include "uMSSQLPKConstraint.h"
#include "uMSSQLSchema.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

// This is the definition that the header's extern template declaration promises; without it, units
// that include the header would have nothing to link against.
template class klrmodel::TTableT<TMSSQLRelation, TMSSQLModule>;

IKLR_BaseInterface* TMSSQLTable::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    auto* copy = dynamic_cast<TMSSQLTable*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->m_filegroup = m_filegroup;
    copy->m_identitySeed = m_identitySeed;
    copy->m_identityIncr = m_identityIncr;
    // the copy's key is a copy of this one's, on the copy
    if (IKLR_PrimaryKeyConstraint* key = GetPrimaryKey()) {
        auto* keyCopy = dynamic_cast<IKLR_PrimaryKeyConstraint*>(key->Copy());
        keyCopy->Loading();
        keyCopy->SetRelation(copy);
        keyCopy->SetColumnNames(*key->GetColumnNames());
        // Going through TakePrimaryKey, not the model's adoption alone, makes the copy listen to
        // its own key and sets its m_listenedKey.
        copy->TakePrimaryKey(keyCopy);
        keyCopy->Loaded();
    }
    return result;
}

QString TMSSQLTable::GetPrimaryKeyName() {
    // While the table loads, the key object is not consulted and the stored name answers.
    if (!IsLoading())
        if (IKLR_PrimaryKeyConstraint* key = GetPrimaryKey()) return key->GetName();
    return Model::GetPrimaryKeyName();
}

void TMSSQLTable::SetPrimaryKeyName(const QString& value) {
    Model::SetPrimaryKeyName(value);
    if (IsLoading()) return;
    if (IKLR_PrimaryKeyConstraint* key = GetPrimaryKey()) key->SetName(value);
}

TMSSQLPrimaryKeyConstraint* TMSSQLTable::KeyOfFlaggedColumns() {
    KStringList flagged;
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* column = dynamic_cast<IKLR_Column*>(columns->Get(i)); column && column->GetPrimaryKey()) flagged.Add(column->GetName());
    // Nothing has been created at this point, so a table without flagged columns is left as it
    // was.
    if (flagged.Count() == 0) return nullptr;
    IKLR_Schema* schema = GetSchema();
    auto* key = new TMSSQLPrimaryKeyConstraint;
    key->Loading();
    key->SetSchema(schema);
    key->SetRelation(this);
    // The model's stored name is read directly, because the key being named is not yet the
    // table's.
    key->SetName(Model::GetPrimaryKeyName());
    key->SetColumnNames(flagged);
    // Ownership passes to the table here; the pointer returned to the caller is only borrowed.
    TakePrimaryKey(key);
    key->Loaded();
    if (auto* listener = dynamic_cast<IKLR_ObjectListener*>(schema)) key->RegisterObjectListener(listener);
    return key;
}

void TMSSQLTable::Loaded() {
    IKLR_Schema* schema = GetSchema();
    // The key is made before the model's Loaded and listed after it, which is why IsNew is asked
    // here and WasNew below. HasColumnList guards the call because KeyOfFlaggedColumns asks for
    // the columns.
    if (IsNew() && !GetPrimaryKey() && HasColumnList()) KeyOfFlaggedColumns();
    Model::Loaded();
    // the key made with a new table is the schema's to list once the table is saved
    if (WasNew() && schema)
        if (IKLR_PrimaryKeyConstraint* key = GetPrimaryKey()) schema->AddSchemaObject(key);
}

void TMSSQLTable::SetTableType(TKLR_TableType value) {
    if (value != tabNormal) throw EAttributeCannotBeModified(QStringLiteral("Table Type"), GetName());
}

void TMSSQLTable::SetFilegroup(const QString& value) {
    // Equality is tested first, so assigning the present filegroup to an existing table passes and
    // only a different one raises. The comparison is case-sensitive.
    if (value == m_filegroup) return;
    if (!IsNew() && !IsLoading()) throw EAttributeCannotBeModified(QStringLiteral("Filegroup"), GetName());
    m_filegroup = value;
    Changed();
}


IKLR_PrimaryKeyConstraint* TMSSQLModule::NewPrimaryKey() { return new TMSSQLPrimaryKeyConstraint; }

TMSSQLTable::~TMSSQLTable() {
    // A key that outlives the table would otherwise keep a pointer to a destroyed listener.
    if (m_listenedKey) m_listenedKey->UnregisterObjectListener(this);
}

void TMSSQLTable::TakePrimaryKey(IKLR_PrimaryKeyConstraint* key) {
    if (!key) return;
    // The destructor unregisters from m_listenedKey alone, so a key that is being replaced has to
    // be left here. Implementors are compared because two interface pointers can belong to one
    // object.
    if (m_listenedKey && m_listenedKey->GetImplementor() != key->GetImplementor()) m_listenedKey->UnregisterObjectListener(this);
    AdoptPrimaryKey(key);
    // Taking the key that is already listened to does not register the table a second time.
    if (m_listenedKey != key) key->RegisterObjectListener(this);
    m_listenedKey = key;
}

void TMSSQLTable::LetGoOfKey(bool clearFlags) {
    // The field is emptied before any call is made: ObjectEvent and RemoveConstraint both test it,
    // so a call that comes back during the release finds no key and does not start a second one.
    if (IKLR_PrimaryKeyConstraint* key = std::exchange(m_listenedKey, nullptr)) {
        key->UnregisterObjectListener(this);
        // nor is it among the table's constraints any longer (it may be freed next)
        Model::RemoveConstraint(key);
    }
    ReleasePrimaryKey();
    // Flags are cleared only on columns the table already has; none are asked for just to clear
    // them.
    if (!clearFlags || !HasColumnList()) return;
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* column = dynamic_cast<IKLR_Column*>(columns->Get(i))) {
            column->Loading();
            column->SetPrimaryKey(false);
            column->Loaded();
        }
}

void TMSSQLTable::ObjectEvent(IKLR_ObjectEvent* event) {
    if (!event || !m_listenedKey || !event->GetSender() || event->GetSender()->GetImplementor() != m_listenedKey->GetImplementor()) return;
    // Any event type from the key ends the tie, but only a drop clears the flags. After the other
    // events the flags stay, and KeyOfFlaggedColumns can build a key from them again.
    LetGoOfKey(event->GetEventType() == oeObjectDropped);
}

void TMSSQLTable::RemoveConstraint(IKLR_Constraint* constraint) {
    Model::RemoveConstraint(constraint);
    if (constraint && m_listenedKey && constraint->GetImplementor() == m_listenedKey->GetImplementor()) LetGoOfKey(true);
}

TMSSQLPrimaryKeyConstraint* TMSSQLTable::StoredKey() {
    if (IsNew() || IsLoading()) return nullptr;
    IKLR_PrimaryKeyConstraint* key = GetPrimaryKey();
    return key && !key->IsNew() ? dynamic_cast<TMSSQLPrimaryKeyConstraint*>(key->GetImplementor()) : nullptr;
}

void TMSSQLTable::SetName(const QString& value) {
    Model::SetName(value);
    // the server's key keeps its name: the scripts rename no constraint
    if (StoredKey()) return;
    if (!IsLoading() && SettingsAssigned() && Settings().GetSettingByName(QStringLiteral("AutomaticPKNaming")).GetAsBoolean()) {
        // The generated name is stored without its quotes, since the scripts delimit the key name
        // when they write it.
        const QString name = GetNewPrimaryKey(GetSchema(), GetName());
        SetPrimaryKeyName(name.isEmpty() ? name : MSUnquoteName(name));
    } else {
        // This branch also runs while loading, as StoredKey then answers nullptr. Code that loads
        // a table must therefore set the primary key name after the table name, or it is emptied
        // here.
        SetPrimaryKeyName(QString());
    }
}

TMessageList* TMSSQLTable::SaveMessages() {
    Model::SaveMessages();
    TKLR_InterfaceList* columns = GetColumns();
    if (columns->Count() == 0)
        AddMessage(mlError, (GetSchema() ? GetSchema()->ObjectTypeToString(otTable, false) : QStringLiteral("Table")) + QStringLiteral(" has no columns."));
    bool key = false;
    for (int i = 0; i < columns->Count(); ++i) {
        auto* column = dynamic_cast<IKLR_Column*>(columns->Get(i));
        if (!column) continue;
        key = key || column->GetPrimaryKey();
        // A computed column gets its type from its expression, so an unknown type is no error
        // there.
        if (column->GetDatatype() == dtUnknown && column->GetComputedBy().isEmpty())
            AddMessage(mlError, QStringLiteral("No datatype assigned to column ") +
                                    (column->GetName().isEmpty() ? QStringLiteral("(nameless)") : QLatin1Char('"') + column->GetName() + QLatin1Char('"')));
    }
    // A table without columns gets this warning as well as the error above.
    if (!key) AddMessage(mlWarning, QStringLiteral("Table has no primary key."));
    return Messages();
}

TKLR_InterfaceList* TMSSQLTable::GetIndices() {
    TMSSQLModule::LoadIndices(this);
    return Model::GetIndices();
}

TKLR_InterfaceList* TMSSQLTable::GetConstraints() {
    TMSSQLModule::LoadConstraints(this);
    TKLR_InterfaceList* list = Model::GetConstraints();
    // The key is added only when the list lacks it, so repeated questions do not list it twice.
    if (IKLR_PrimaryKeyConstraint* key = GetPrimaryKey(); key && list->IIndexOf(key) < 0) list->Add(key);
    // The count stands for the sorted state: after a sort at 3 entries, a fourth makes 4 differ
    // from 3 and sorts again. The initial -1 matches no count, so the first question sorts.
    if (list->Count() != m_sortedConstraints) {
        list->Sort();
        m_sortedConstraints = list->Count();
    }
    return list;
}

TKLR_InterfaceList* TMSSQLTable::GetCheckConstraints() {
    TMSSQLModule::LoadConstraints(this);
    return Model::GetCheckConstraints();
}

TKLR_InterfaceList* TMSSQLTable::GetUniqueConstraints() {
    TMSSQLModule::LoadConstraints(this);
    return Model::GetUniqueConstraints();
}

TKLR_InterfaceList* TMSSQLTable::GetForeignKeyConstraints() {
    TMSSQLModule::LoadConstraints(this);
    return Model::GetForeignKeyConstraints();
}

void TMSSQLTable::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Model::ModifyFromChangedCopy(copy);
    auto* schema = dynamic_cast<TMSSQLSchema*>(GetSchema());
    // A table still new has nothing on the server to read again.
    if (!schema || IsNew()) return;
    // From here the table counts as loading, so each way out has to pass through Loaded.
    Loading();
    try {
        if (!GetPrimaryKey() && HasColumnList())
            if (TMSSQLPrimaryKeyConstraint* key = KeyOfFlaggedColumns()) {
                // the server makes the key clustered unless the table has a clustered index
                bool clustered = false;
                // A list the schema has not read comes in as nullptr, is skipped by the loop and
                // so adds no clustered index.
                for (TKLR_InterfaceList* list : {schema->List(TKLR_Schema::lkIndices) ? GetIndices() : nullptr,
                                                 schema->List(TKLR_Schema::lkConstraints) ? GetUniqueConstraints() : nullptr})
                    for (int i = 0; list && i < list->Count(); ++i) {
                        auto* index = dynamic_cast<IKLR_MSIndex*>(list->Get(i));
                        auto* unique = dynamic_cast<IKLR_MSUniqueConstraint*>(list->Get(i));
                        clustered = clustered || (index && index->GetClustered()) || (unique && unique->GetIsClustered());
                    }
                key->Loading();
                // The alter script writes PRIMARY KEY without naming a kind, so the server's
                // default is worked out here: with a clustered unique constraint on the table the
                // key is nonclustered, without one it is clustered.
                key->SetIsClustered(!clustered);
                key->Loaded();
                schema->AddSchemaObject(key);
            }
        // The objects are gathered first and reloaded afterwards, so the walk over the lists is
        // finished before a reload can touch them.
        std::vector<IKLR_SchemaObject*> stored;
        const auto take = [&stored](TKLR_InterfaceList* list) {
            for (int i = 0; list && i < list->Count(); ++i)
                if (auto* object = dynamic_cast<IKLR_SchemaObject*>(list->Get(i))) stored.push_back(object);
        };
        if (schema->List(TKLR_Schema::lkConstraints)) {
            take(GetUniqueConstraints());
            take(GetForeignKeyConstraints());
        }
        if (schema->List(TKLR_Schema::lkIndices)) take(GetIndices());
        for (IKLR_SchemaObject* object : stored) schema->ReloadSchemaObject(object);
    } catch (...) {
        // Without this a failed read would leave the table loading, and SetFilegroup, for one,
        // would then accept a change on an existing table.
        Loaded();
        throw;
    }
    Loaded();
}
