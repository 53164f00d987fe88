#include "uMSSQLTable.h"

#include <utility>

#include "uKLR_DBExceptions.h"
#include "uKLR_MessageList.h"
#include "uKLR_ModelRecordImpl.h"
#include "uKLR_ModelRelationImpl.h"
#include "uMSSQLPKConstraint.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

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
        copy->TakePrimaryKey(keyCopy);
        keyCopy->Loaded();
    }
    return result;
}

QString TMSSQLTable::GetPrimaryKeyName() {
    if (!IsLoading())
        if (IKLR_PrimaryKeyConstraint* key = GetPrimaryKey()) return key->GetName();
    return Model::GetPrimaryKeyName();
}

void TMSSQLTable::SetPrimaryKeyName(const QString& value) {
    Model::SetPrimaryKeyName(value);
    if (IsLoading()) return;
    if (IKLR_PrimaryKeyConstraint* key = GetPrimaryKey()) key->SetName(value);
}

void TMSSQLTable::Loaded() {
    IKLR_Schema* schema = GetSchema();
    if (IsNew() && !GetPrimaryKey() && HasColumnList()) {
        KStringList flagged;
        TKLR_InterfaceList* columns = GetColumns();
        for (int i = 0; i < columns->Count(); ++i)
            if (auto* column = dynamic_cast<IKLR_Column*>(columns->Get(i)); column && column->GetPrimaryKey()) flagged.Add(column->GetName());
        if (flagged.Count() > 0) {
            auto* key = new TMSSQLPrimaryKeyConstraint;
            key->Loading();
            key->SetSchema(schema);
            key->SetRelation(this);
            key->SetName(Model::GetPrimaryKeyName());
            key->SetColumnNames(flagged);
            TakePrimaryKey(key);
            key->Loaded();
            if (auto* listener = dynamic_cast<IKLR_ObjectListener*>(schema)) key->RegisterObjectListener(listener);
        }
    }
    Model::Loaded();
    // the key made with a new table is the schema's to list once the table is saved
    if (WasNew() && schema)
        if (IKLR_PrimaryKeyConstraint* key = GetPrimaryKey()) schema->AddSchemaObject(key);
}

void TMSSQLTable::SetTableType(TKLR_TableType value) {
    if (value != tabNormal) throw EAttributeCannotBeModified(QStringLiteral("Table Type"), GetName());
}

void TMSSQLTable::SetFilegroup(const QString& value) {
    if (value == m_filegroup) return;
    if (!IsNew() && !IsLoading()) throw EAttributeCannotBeModified(QStringLiteral("Filegroup"), GetName());
    m_filegroup = value;
    Changed();
}


IKLR_PrimaryKeyConstraint* TMSSQLModule::NewPrimaryKey() { return new TMSSQLPrimaryKeyConstraint; }

void TMSSQLTable::RemoveConstraint(IKLR_Constraint* constraint) {
    Model::RemoveConstraint(constraint);
    IKLR_PrimaryKeyConstraint* key = AdoptedPrimaryKey();
    if (!constraint || !key || constraint->GetImplementor() != key->GetImplementor()) return;
    ReleasePrimaryKey();
    ClearKeyColumnFlags();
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
        const QString name = GetNewPrimaryKey(GetSchema(), GetName());
        SetPrimaryKeyName(name.isEmpty() ? name : MSUnquoteName(name));
    } else {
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
        if (column->GetDatatype() == dtUnknown && column->GetComputedBy().isEmpty())
            AddMessage(mlError, QStringLiteral("No datatype assigned to column ") +
                                    (column->GetName().isEmpty() ? QStringLiteral("(nameless)") : QLatin1Char('"') + column->GetName() + QLatin1Char('"')));
    }
    if (!key) AddMessage(mlWarning, QStringLiteral("Table has no primary key."));
    return Messages();
}
