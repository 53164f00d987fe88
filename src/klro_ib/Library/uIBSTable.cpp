#include "uIBSTable.h"

#include <utility>

#include "tvSettings.h"
#include "uIBSDescriptionScript.h"
#include "uIBSDatabase.h"
#include "uIBSFieldDef.h"
#include "uIBSGenerator.h"
#include "uIBSIndex.h"
#include "uIBSTrigger.h"
#include "uIBSUniqueConstraint.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

namespace {

bool SameObject(IInterface* a, IInterface* b) {
    auto* ba = Supports<IKLR_BaseInterface>(a);
    auto* bb = Supports<IKLR_BaseInterface>(b);
    return ba && bb && ba->GetImplementor() == bb->GetImplementor();
}

TIBSField* AsField(IKLR_BaseInterface* item) { return dynamic_cast<TIBSField*>(item ? item->GetImplementor() : nullptr); }

bool ListHolds(TKLR_InterfaceList* list, IKLR_BaseInterface* item) {
    return list->ByName(item->GetName(), QString(), false) != nullptr;
}

// The create text of a column without its NOT NULL part
QString WithoutNotNull(const QString& sql) {
    QString out = sql;
    const int at = out.lastIndexOf(QStringLiteral(" NOT NULL"), -1, Qt::CaseInsensitive);
    if (at >= 0) out.remove(at, 9);
    return out;
}

}  // namespace

QString IBSUndelimitedName(const QString& name) {
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

TIBSTable::~TIBSTable() {
    if (m_indexSchema) m_indexSchema->UnregisterListListener(this);
    // The key goes first, while the table's lists are whole: its going may reach back here
    // through the schema's lists
    TIBSPrimaryKeyConstraint* key = std::exchange(m_primaryKey, nullptr);
    if (key) key->UnregisterObjectListener(this);
    if (key && m_ownsPrimaryKey && SameObject(key->GetRelation(), static_cast<IKLR_Table*>(this))) delete key;
    delete m_indices;
    delete m_usedDomains;
    delete m_constraints;
    delete m_foreignKeys;
    delete m_uniqueConstraints;
    delete m_checkConstraints;
    delete m_createText;
    DestroyListAndItems(m_deletedColumns);
}

bool TIBSTable::ServerIsFirebird() {
    const TIBSDatabase* ib = AsIBSchema(GetSchema());
    return ib && ib->ServerIsFirebird;
}

// ---------------------------------------------------------------------------------------------
// Attributes

TKLR_TableType TIBSTable::GetTableType() { return m_externalFile.trimmed().isEmpty() ? m_tableType : tabExternal; }

void TIBSTable::SetTableType(TKLR_TableType value) {
    if (value == m_tableType) return;
    if (value == tabGlobalTemporary) {
        IKLR_Schema* schema = GetSchema();
        IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
        if (!options || !options->SupportsFeature(8)) throw EAttributeCannotBeModified(QStringLiteral("Temporary"), GetName());
    }
    m_tableType = value;
    Changed();
}

void TIBSTable::SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour value) {
    if (value == m_onCommit) return;
    m_onCommit = value;
    Changed();
}

void TIBSTable::SetExternalFile(const QString& value) {
    if (value == m_externalFile) return;
    if (!IsLoading() && !IsNew()) throw EAttributeCannotBeModified(QStringLiteral("External File"), GetName());
    m_externalFile = value;
    Changed();
}

void TIBSTable::SetName(const QString& value) {
    TIBSRelation::SetName(value);
    if (!IsLoading() && SettingsAssigned() && Settings().GetSettingByName(QStringLiteral("AutomaticPKNaming")).GetAsBoolean())
        m_primaryKeyName = IBSUndelimitedName(GetNewPrimaryKey(GetSchema(), GetName()));
    else
        m_primaryKeyName.clear();
}

QString TIBSTable::GetPrimaryKeyName() {
    if (!IsNew() && m_primaryKey) m_primaryKeyName = m_primaryKey->GetName();
    return m_primaryKeyName;
}

int TIBSTable::LongestFieldName() {
    int longest = 0;
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i) longest = std::max(longest, int(columns->Get(i)->GetName().size()));
    return longest;
}

TKLR_InterfaceList* TIBSTable::GetUsedDomains() {
    if (!m_usedDomains) m_usedDomains = new TKLR_InterfaceList(otDomain);
    m_usedDomains->Clear();
    IKLR_Schema* schema = GetSchema();
    TKLR_InterfaceList* domains = schema ? schema->GetDomains() : nullptr;
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; domains && i < columns->Count(); ++i) {
        auto* c = Supports<IKLR_Column>(columns->Get(i));
        if (!c || c->GetIsRawDatatype()) continue;
        IKLR_BaseInterface* domain = domains->ByName(c->GetDomainName(), QString(), false);
        if (domain && !ListHolds(m_usedDomains, domain)) m_usedDomains->Add(domain);
    }
    return m_usedDomains;
}

TKLR_InterfaceList* TIBSTable::GetDeletedFields() {
    if (!m_deletedColumns) m_deletedColumns = new TKLR_InterfaceList(otColumn);
    return m_deletedColumns;
}

void TIBSTable::RemoveColumn(IKLR_Column* column) {
    if (!column) return;
    TIBSFieldList* columns = FieldList();
    IKLR_BaseInterface* listed = columns->TKLR_InterfaceList::ByName(column->GetName(), QString(), false);
    if (!listed) return;
    columns->DeleteItem(listed);
    if (listed->IsNew()) GetObsoleteObjects()->Add(listed);
    else GetDeletedFields()->Add(listed);
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Primary key

void TIBSTable::HoldPrimaryKey(TIBSPrimaryKeyConstraint* key) {
    m_primaryKey = key;
    if (key) key->RegisterObjectListener(this);
}

void TIBSTable::ReleasePrimaryKey() {
    if (m_primaryKey) m_primaryKey->UnregisterObjectListener(this);
    m_primaryKey = nullptr;
    m_ownsPrimaryKey = false;
}

void TIBSTable::AdoptPrimaryKey(TIBSPrimaryKeyConstraint* key) {
    if (!key) return;
    if (m_primaryKey != key) {
        ReleasePrimaryKey();
        HoldPrimaryKey(key);
    }
    m_ownsPrimaryKey = true;
}

IKLR_PrimaryKeyConstraint* TIBSTable::GetPrimaryKey() {
    if (!m_primaryKey && !m_primaryKeyName.isEmpty() && !IsNew() && GetSchema()) {
        if (TKLR_InterfaceList* keys = GetSchema()->GetPrimaryKeyConstraints())
            for (int i = 0; i < keys->Count(); ++i)
                if (keys->Get(i)->GetName() == m_primaryKeyName) {
                    HoldPrimaryKey(dynamic_cast<TIBSPrimaryKeyConstraint*>(keys->Get(i)->GetImplementor()));
                    break;
                }
    }
    return m_primaryKey;
}

void TIBSTable::ClearPK() {
    m_primaryKey = nullptr;
    m_ownsPrimaryKey = false;
    TIBSFieldList* columns = FieldList();
    if (!columns) return;
    for (int i = 0; i < columns->Count(); ++i) {
        auto* c = Supports<IKLR_Column>(columns->Get(i));
        if (!c) continue;
        c->Loading();
        c->SetPrimaryKey(false);
        c->Loaded();
    }
}

void TIBSTable::ObjectEvent(IKLR_ObjectEvent* event) {
    if (!event || !m_primaryKey || !SameObject(event->GetSender(), static_cast<IKLR_Constraint*>(m_primaryKey))) return;
    switch (event->GetEventType()) {
    case oeBeforeDestroy:
    case oeDelete: ReleasePrimaryKey(); break;
    case oeObjectDropped:
        m_primaryKey->UnregisterObjectListener(this);
        ClearPK();
        break;
    }
}

TIBSPrimaryKeyConstraint* TIBSTable::NewPrimaryKey(const QString& name, TIBSTable* columnsOf) {
    auto* key = new TIBSPrimaryKeyConstraint;
    key->Loading();
    key->RegisterObjectListener(this);
    key->SetSchema(GetSchema());
    key->SetRelation(this);
    key->SetName(name);
    TKLR_InterfaceList* columns = columnsOf->GetColumns();
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* c = Supports<IKLR_Column>(columns->Get(i)); c && c->GetPrimaryKey()) key->GetColumnNames()->Add(c->GetName());
    m_primaryKey = key;
    key->Loaded();
    // The table owns its key; the schema's lists only point at it and hear when it goes
    m_ownsPrimaryKey = true;
    if (GetSchema()) {
        if (auto* listener = Supports<IKLR_ObjectListener>(GetSchema())) key->RegisterObjectListener(listener);
        GetSchema()->AddSchemaObject(key);
    }
    TKLR_InterfaceList* constraints = GetConstraints();
    if (!ListHolds(constraints, key)) constraints->Add(key);
    return key;
}

void TIBSTable::Loaded() {
    if (IsNew() && !m_primaryKey && FieldList() && FieldList()->GetHasPrimaryKeyField()) NewPrimaryKey(GetPrimaryKeyName(), this);
    TIBSRelation::Loaded();
    if (WasNew()) {
        if (m_primaryKey && GetSchema()) GetSchema()->AddSchemaObject(m_primaryKey);
        DoFieldSpecialsSync(this);
    }
    DestroyListAndItems(m_deletedColumns);
}

// ---------------------------------------------------------------------------------------------
// Constraints and indices

void TIBSTable::GetConstraintsFromDB() {
    KLR_ASSERT(GetSchema() != nullptr, "uIBSTable", QStringLiteral("(TIBSTable.GetConstraintsFromDB): No Database assigned to table"));
    if (!m_checkConstraints) m_checkConstraints = new TKLR_InterfaceList(otConstraint);
    if (!m_uniqueConstraints) m_uniqueConstraints = new TKLR_InterfaceList(otConstraint);
    if (!m_foreignKeys) m_foreignKeys = new TKLR_InterfaceList(otConstraint);
    GetSchema()->GetConstraints();
}

TKLR_InterfaceList* TIBSTable::GetCheckConstraints() {
    if (!m_checkConstraints) GetConstraintsFromDB();
    return m_checkConstraints;
}

TKLR_InterfaceList* TIBSTable::GetUniqueConstraints() {
    if (!m_uniqueConstraints) GetConstraintsFromDB();
    return m_uniqueConstraints;
}

TKLR_InterfaceList* TIBSTable::GetForeignKeyConstraints() {
    if (!m_foreignKeys) GetConstraintsFromDB();
    return m_foreignKeys;
}

TKLR_InterfaceList* TIBSTable::GetConstraints() {
    if (m_constraints) return m_constraints;
    m_constraints = new TKLR_InterfaceList(otConstraint);
    if (IKLR_PrimaryKeyConstraint* key = GetPrimaryKey()) m_constraints->Add(key);
    if (GetSchema() || m_checkConstraints) {
        for (TKLR_InterfaceList* list : {GetCheckConstraints(), GetUniqueConstraints(), GetForeignKeyConstraints()})
            for (int i = 0; i < list->Count(); ++i)
                if (!ListHolds(m_constraints, list->Get(i))) m_constraints->Add(list->Get(i));
    }
    m_constraints->Sort();
    return m_constraints;
}

void TIBSTable::AddConstraint(IKLR_Constraint* constraint) {
    if (!constraint) return;
    auto addTo = [&](TKLR_InterfaceList*& list) {
        if (!list) list = new TKLR_InterfaceList(otConstraint);
        if (!ListHolds(list, constraint)) list->Add(constraint);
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
            auto* key = dynamic_cast<TIBSPrimaryKeyConstraint*>(constraint->GetImplementor());
            if (key && SameObject(key->GetRelation(), static_cast<IKLR_Table*>(this))) AdoptPrimaryKey(key);
            else HoldPrimaryKey(key);
        }
        break;
    default: break;
    }
    if (m_constraints && !ListHolds(m_constraints, constraint)) m_constraints->Add(constraint);
}

void TIBSTable::RemoveConstraint(IKLR_Constraint* constraint) {
    if (!constraint) return;
    const QString searchName = constraint->GetSearchName();
    if (m_constraints) m_constraints->DeleteItemBySearchName(searchName);
    switch (constraint->GetConstraintType()) {
    case ctCheckConstraint: if (m_checkConstraints) m_checkConstraints->DeleteItemBySearchName(searchName); break;
    case ctUniqueConstraint: if (m_uniqueConstraints) m_uniqueConstraints->DeleteItemBySearchName(searchName); break;
    case ctForeignKeyConstraint: if (m_foreignKeys) m_foreignKeys->DeleteItemBySearchName(searchName); break;
    case ctPrimaryKeyConstraint:
        constraint->UnregisterObjectListener(this);
        ClearPK();
        break;
    default: break;
    }
}

TKLR_InterfaceList* TIBSTable::GetIndices() {
    if (m_indices) return m_indices;
    m_indices = new TKLR_InterfaceList(otIndex);
    IKLR_Schema* schema = GetSchema();
    if (!schema) return m_indices;
    if (TKLR_InterfaceList* all = schema->GetIndices())
        for (int i = 0; i < all->Count(); ++i)
            if (auto* index = Supports<IKLR_Index>(all->Get(i)); index && index->GetRelationName() == GetName()) AddIndex(index);
    schema->RegisterListListener(this);
    m_indexSchema = schema;
    return m_indices;
}

void TIBSTable::AddIndex(IKLR_Index* index) {
    if (!index || index->GetSystemIndex()) return;
    index->SetRelation(this);
    if (!m_indices) m_indices = new TKLR_InterfaceList(otIndex);
    if (!ListHolds(m_indices, index)) m_indices->Add(index);
}

void TIBSTable::RemoveIndex(IKLR_Index* index) {
    if (index && m_indices) m_indices->DeleteItemBySearchName(index->GetSearchName());
}

void TIBSTable::ListEvent(IKLR_ListEvent* event) {
    TIBSRelation::ListEvent(event);
    if (!m_indices || !event) return;
    auto* index = Supports<IKLR_Index>(event->GetItem());
    if (!index) return;
    if (event->GetEventType() == leItemAdded) {
        if (SameObject(index->GetRelation(), static_cast<IKLR_Table*>(this))) AddIndex(index);
    } else if (event->GetEventType() == leItemRemoved) {
        m_indices->DeleteItemBySearchName(index->GetSearchName());
    }
}

// ---------------------------------------------------------------------------------------------
// Validation, copies

TMessageList* TIBSTable::SaveMessages() {
    TMessageList* result = TIBSRelation::SaveMessages();
    TKLR_InterfaceList* columns = GetColumns();
    if (columns->Count() == 0) {
        const QString kind = GetSchema() ? GetSchema()->ObjectTypeToString(otTable, false) : QStringLiteral("Table");
        AddMessage(mlError, kind + QStringLiteral(" has no fields."));
    }
    for (int i = 0; i < columns->Count(); ++i)
        if (TIBSField* f = AsField(columns->Get(i)))
            if (TMessageList* m = f->SaveMessages()) AddMessages(*m);
    if (!FieldList() || !FieldList()->GetHasPrimaryKeyField()) AddMessage(mlWarning, QStringLiteral("Table has no primary key."));
    return result;
}

IKLR_BaseInterface* TIBSTable::Copy() {
    IKLR_BaseInterface* result = TIBSRelation::Copy();
    auto* copy = dynamic_cast<TIBSTable*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    copy->m_primaryKeyName = GetPrimaryKeyName();
    copy->m_tableType = m_tableType;
    copy->m_onCommit = m_onCommit;
    copy->m_externalFile = m_externalFile;
    if (m_primaryKey) {
        auto* keyCopy = dynamic_cast<TIBSPrimaryKeyConstraint*>(m_primaryKey->Copy()->GetImplementor());
        if (keyCopy) {
            copy->HoldPrimaryKey(keyCopy);
            copy->m_ownsPrimaryKey = true;
            keyCopy->SetRelation(copy);
            keyCopy->SetColumnNames(*m_primaryKey->GetColumnNames());
        }
    }
    copy->Loaded();
    return result;
}

void TIBSTable::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSRelation::ModifyFromChangedCopy(copy);
    auto* changed = dynamic_cast<TIBSTable*>(copy ? copy->GetImplementor() : nullptr);
    Loading();
    if (changed) DoFieldSpecialsSync(changed);
    if (changed && changed->FieldList() && changed->FieldList()->GetHasPrimaryKeyField() && !m_primaryKey)
        NewPrimaryKey(changed->GetPrimaryKeyName(), changed);
    IKLR_Schema* schema = GetSchema();
    if (schema && m_indices)
        for (int i = 0; i < m_indices->Count(); ++i)
            if (auto* o = Supports<IKLR_SchemaObject>(m_indices->Get(i))) schema->ReloadSchemaObject(o);
    if (schema && m_constraints)
        for (int i = 0; i < m_constraints->Count(); ++i) {
            auto* c = Supports<IKLR_Constraint>(m_constraints->Get(i));
            if (c && (c->GetConstraintType() == ctUniqueConstraint || c->GetConstraintType() == ctForeignKeyConstraint))
                if (auto* o = Supports<IKLR_SchemaObject>(c)) schema->ReloadSchemaObject(o);
        }
    Loaded();
}

// ---------------------------------------------------------------------------------------------
// DDL

KStringList* TIBSTable::GetCreateTableSQL() {
    if (!m_createText) m_createText = new KStringList;
    m_createText->Clear();
    TDDLList* list = ExtractDDL(TMetadataExtractOptions());
    if (list->Count() > 0) m_createText->SetText(list->Get(0)->SQL);
    return m_createText;
}

QString TIBSTable::GetCreateSQL() { return GetCreateTableSQL()->Text(); }

TDDLList* TIBSTable::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSRelation::ExtractDDL(options);
    TIBSDescriptionTail descriptions(list, this, options);
    const bool script = options.Contains(meoScript);
    TIBSFieldList* columns = static_cast<TIBSFieldList*>(GetColumns());
    if (!options.Contains(meoModified)) {
        QStringList lines;
        switch (m_tableType) {
        case tabNormal:
        case tabExternal: lines << QStringLiteral("CREATE TABLE %1 ").arg(GetDelimitedName()); break;
        case tabGlobalTemporary: lines << QStringLiteral("CREATE GLOBAL TEMPORARY TABLE %1 ").arg(GetDelimitedName()); break;
        default: throw Exception(QStringLiteral("Unknown table type: %1").arg(int(m_tableType)));
        }
        // A quote in the file name is doubled, so that it cannot end the literal
        if (!m_externalFile.isEmpty()) lines << QStringLiteral("EXTERNAL FILE ") + IBSStringLiteral(m_externalFile);
        lines << QStringLiteral("(");
        for (int i = 0; i < columns->Count(); ++i)
            lines << QStringLiteral("  ") + AsField(columns->Get(i))->GetCreateSQL() + (i + 1 < columns->Count() ? QStringLiteral(",") : QString());
        if (columns->GetHasPrimaryKeyField() && (!script || options.Contains(meoPrimaryKeyConstraint))) {
            lines.last() += QLatin1Char(',');
            lines << QStringLiteral(" ") + columns->GetSQLPrimaryKey();
        }
        lines << QStringLiteral(")");
        if (m_tableType != tabNormal) {
            if (m_onCommit == tcbDeleteRows) lines << QStringLiteral("ON COMMIT DELETE ROWS");
            else if (m_onCommit == tcbPreserveRows) lines << QStringLiteral("ON COMMIT PRESERVE ROWS");
        }
        lines << (script ? QStringLiteral(";") : QString());
        AddDDLItem(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), QStringLiteral("Create Table"));
        GetSpecialsSQL(script);
        return list;
    }
    const QString term = script ? QStringLiteral(";") : QString();
    const bool firebird = ServerIsFirebird();
    auto moveItems = [&](TDDLList* from) {
        for (int i = 0; i < from->Count(); ++i) AddDDLItem(from->Get(i)->SQL, from->Get(i)->Title);
        from->FreeItems();
    };
    for (int i = 0; i < columns->Count(); ++i)
        if (TIBSField* f = AsField(columns->Get(i))) moveItems(f->GetAlterDefaultSQL());
    for (int i = 0; i < columns->Count(); ++i)
        if (TIBSField* f = AsField(columns->Get(i))) moveItems(f->GetAlterComputedBySQL());
    if (!firebird)
        for (int i = 0; i < columns->Count(); ++i)
            if (TIBSField* f = AsField(columns->Get(i))) moveItems(f->GetAlterNotNULLSQL());
    const QString alter = GetAlterTableSQL(script);
    if (!alter.isEmpty()) AddDDLItem(alter, QStringLiteral("Alter Table"));
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* c = Supports<IKLR_IBColumn>(columns->Get(i)); c && !c->GetNotNullSQL().isEmpty())
            AddDDLItem(c->GetNotNullSQL() + term, QStringLiteral("Set NULL values to given value."));
    if (firebird) {
        // The server checks the existing rows: NOT NULL only once the NULLs are filled
        for (int i = 0; i < columns->Count(); ++i) {
            auto* c = Supports<IKLR_IBColumn>(columns->Get(i));
            if (c && FirebirdLateNotNull(c))
                AddDDLItem(QStringLiteral("ALTER TABLE %1 ALTER %2 SET NOT NULL").arg(GetDelimitedName(), c->GetDelimitedName()) + term,
                           QStringLiteral("Modify NOT NULL for field ") + IBSStringLiteral(c->GetName()));
            else if (TIBSField* f = AsField(columns->Get(i)))
                moveItems(f->GetAlterNotNULLSQL());
        }
    }
    GetSpecialsSQL(script);
    return list;
}

bool TIBSTable::FirebirdLateNotNull(IKLR_IBColumn* column) {
    return ServerIsFirebird() && !IsNew() && column->IsNew() && column->GetNotNULL() && column->GetDefault().trimmed().isEmpty() &&
           !column->GetPrimaryKey() && !column->GetNotNullSQL().isEmpty();
}

QString TIBSTable::GetAlterTableSQL(bool terminate) {
    TIBSFieldList* columns = static_cast<TIBSFieldList*>(GetColumns());
    const bool hasDeleted = m_deletedColumns != nullptr;
    if (!columns->GetHasNewFields() && !hasDeleted && !columns->GetHasModifiedFields()) return QString();
    QStringList lines;
    lines << QStringLiteral("ALTER TABLE %1 ").arg(GetDelimitedName());
    IKLR_Schema* schema = GetSchema();
    auto delimited = [&](const QString& name) { return schema ? schema->GetObjectDelimitedName(name, false) : name; };
    bool wrote = false;
    if (hasDeleted) {
        for (int i = 0; i < m_deletedColumns->Count(); ++i) {
            TIBSField* c = AsField(m_deletedColumns->Get(i));
            const QString name = c && !c->GetOriFieldName().isEmpty() ? c->GetOriFieldName() : m_deletedColumns->Get(i)->GetName();
            lines << QStringLiteral("  DROP %1").arg(delimited(name)) + (i + 1 < m_deletedColumns->Count() ? QStringLiteral(",") : QStringLiteral(" "));
            wrote = true;
        }
    }
    if (columns->GetHasNewFields()) {
        if (wrote) lines << QStringLiteral(",");
        QList<IKLR_BaseInterface*> added;
        for (int i = 0; i < columns->Count(); ++i)
            if (columns->Get(i)->IsNew()) added << columns->Get(i);
        for (int i = 0; i < added.size(); ++i) {
            auto* c = Supports<IKLR_IBColumn>(added[i]);
            QString sql = AsField(added[i])->GetCreateSQL();
            if (c && FirebirdLateNotNull(c)) sql = WithoutNotNull(sql);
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
            lines << (first ? QStringLiteral("  %1") : QStringLiteral("  , %1")).arg(sql);
            first = false;
        }
        if (first && commaLine) lines.removeLast();
    }
    if (!IsNew() && columns->GetHasPrimaryKeyField() && !GetPrimaryKey()) {
        if (lines.size() > 1 && !lines.last().trimmed().endsWith(QLatin1Char(',')))
            lines << QStringLiteral(", ADD ") + columns->GetSQLPrimaryKey();
        else
            lines << QStringLiteral(" ADD ") + columns->GetSQLPrimaryKey();
    }
    if (lines.size() == 1) return QString();
    QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (terminate) text += QLatin1Char(';');
    return text;
}

// ---------------------------------------------------------------------------------------------
// Column specials

namespace {

TIBSFieldSpecials SpecialsOf(IKLR_BaseInterface* column) {
    auto* f = Supports<IKLR_FieldSpecials>(column);
    return f ? f->GetFieldSpecials() : TIBSFieldSpecials();
}

template <class T>
void FreeBuilt(T* object) {
    if (object) FreeObject(object->GetImplementor());
}

}  // namespace

IKLR_Index* TIBSTable::GetSpecialsIndex(IKLR_Column* column, TIndexSortOrder sortOrder) {
    const QString name = IBSUndelimitedName(GetNewAutoIndexField(GetSchema(), GetName(), column->GetName(), sortOrder));
    auto* index = new TIBSIndex;
    index->SetSchema(GetSchema());
    index->New();
    index->SetSortOrder(sortOrder);
    index->SetRelation(this);
    index->SetRelationName(GetName());
    index->AddColumn(column);
    index->SetName(name);
    return index;
}

IKLR_Trigger* TIBSTable::GetSpecialsUpperTrigger(IKLR_Column* column, const QString& suffix) {
    auto* specials = Supports<IKLR_FieldSpecials>(column);
    if (!specials) return nullptr;
    IKLR_Schema* schema = GetSchema();
    auto delimited = [&](const QString& n) { return schema ? schema->GetObjectDelimitedName(n, false) : n; };
    const QString from = !specials->GetOriFieldName().isEmpty() && specials->GetFieldSpecials().Contains(fsUpperFromOri)
                             ? delimited(specials->GetOriFieldName())
                             : delimited(column->GetName());
    auto* trigger = new TIBSTrigger;
    trigger->New();
    trigger->SetSchema(schema);
    trigger->SetActive(true);
    trigger->SetRelation(this);
    trigger->SetRelationName(GetName());
    trigger->SetName(IBSUndelimitedName(GetNewAutoUpperTrigger(schema, GetName(), column->GetName())) + suffix);
    trigger->SetSource(QStringLiteral("begin \r\n  new.") + delimited(column->GetName()) + QStringLiteral(" = UPPER(new.") + from +
                       QStringLiteral(");\r\nend"));
    return trigger;
}

IKLR_Sequence* TIBSTable::GetSpecialsAutoIncGenerator() {
    auto* generator = new TIBSGenerator;
    generator->New();
    generator->SetSchema(GetSchema());
    generator->SetName(IBSUndelimitedName(GetNewAutoIncGenerator(GetSchema(), GetName())));
    generator->SetCurrentValue(0);
    return generator;
}

IKLR_Trigger* TIBSTable::GetSpecialsAutoIncTrigger(IKLR_Column* column, IKLR_Sequence* sequence) {
    auto* trigger = new TIBSTrigger;
    trigger->New();
    trigger->SetSchema(GetSchema());
    trigger->SetRelation(this);
    trigger->SetRelationName(GetName());
    trigger->SetActive(true);
    trigger->SetFireTiming({tftBefore});
    trigger->SetFireOperations({tfoInsert});
    trigger->SetName(IBSUndelimitedName(GetNewAutoIncTrigger(GetSchema(), GetName())));
    trigger->SetSource(GetAutoIncSpecialTemplateText(GetSchema(), column, sequence, QString(), QString()));
    return trigger;
}

void TIBSTable::GetSpecialsSQL(bool terminate) {
    TKLR_InterfaceList* columns = GetColumns();
    const QString semicolon = terminate ? QStringLiteral(";") : QString();
    auto framed = [&](const QString& sql) {
        return terminate ? cSetTerm + QStringLiteral("\r\n") + sql + cTerm + QStringLiteral("\r\n") + cResetTerm : sql;
    };
    for (int i = 0; i < columns->Count(); ++i) {
        auto* column = Supports<IKLR_Column>(columns->Get(i));
        const TIBSFieldSpecials specials = SpecialsOf(columns->Get(i));
        if (!column || specials.IsEmpty()) continue;
        for (TIndexSortOrder order : {soAscending, soDescending}) {
            if (!specials.Contains(order == soAscending ? fsAscIndex : fsDescIndex)) continue;
            IKLR_Index* index = GetSpecialsIndex(column, order);
            const QString sql = index->GetCreateSQL();
            FreeBuilt(index);
            AddDDLItem(sql + semicolon, QStringLiteral("Create Index"));
        }
        if (specials.Contains(fsUpperField)) {
            for (const char* suffix : {"1", "2"}) {
                IKLR_Trigger* trigger = GetSpecialsUpperTrigger(column, QLatin1String(suffix));
                if (!trigger) continue;
                trigger->SetFireTiming({tftBefore});
                trigger->SetFireOperations({suffix[0] == '1' ? tfoInsert : tfoUpdate});
                const QString sql = trigger->GetCreateSQL();
                FreeBuilt(trigger);
                AddDDLItem(framed(sql), QStringLiteral("Create Trigger"));
            }
        }
        if (specials.Contains(fsAutoInc)) {
            IKLR_Sequence* generator = GetSpecialsAutoIncGenerator();
            const QString generatorSql = generator->GetCreateSQL();
            IKLR_Trigger* trigger = nullptr;
            QString triggerSql;
            try {
                trigger = GetSpecialsAutoIncTrigger(column, generator);
                triggerSql = trigger->GetCreateSQL();
            } catch (...) {
                FreeBuilt(trigger);
                FreeBuilt(generator);
                throw;
            }
            FreeBuilt(trigger);
            FreeBuilt(generator);
            AddDDLItem(generatorSql + semicolon, QStringLiteral("Create AutoInc Generator"));
            AddDDLItem(framed(triggerSql), QStringLiteral("Create AutoInc Trigger"));
        }
    }
}

void TIBSTable::DoFieldSpecialsSync(TIBSTable* source) {
    if (!source) return;
    TKLR_InterfaceList* columns = source->GetColumns();
    bool any = false;
    for (int i = 0; i < columns->Count() && !any; ++i) any = !SpecialsOf(columns->Get(i)).IsEmpty();
    if (!any) return;
    IKLR_Schema* schema = GetSchema();
    TIBSDatabase* ib = AsIBSchema(schema);
    if (!schema || !ib) return;
    schema->GetTriggers();
    schema->GetIndices();
    schema->GetSequences();
    // An object of the generated name already listed is reused; a new one goes to the schema
    auto place = [&](IKLR_SchemaObject* built, TKLR_InterfaceList* schemaList, TKLR_InterfaceList* sourceList,
                     const std::function<void(IKLR_BaseInterface*)>& addToSource) {
        if (IKLR_BaseInterface* existing = schemaList->ByName(built->GetName(), QString(), false)) {
            if (!sourceList || !sourceList->ByName(existing->GetName(), QString(), false)) addToSource(existing);
            FreeBuilt(built);
            return false;
        }
        schema->AddSchemaObject(built);
        if (!source->IsCopy() && (!sourceList || !sourceList->ByName(built->GetName(), QString(), false))) addToSource(built);
        return true;
    };
    for (int i = 0; i < columns->Count(); ++i) {
        auto* column = Supports<IKLR_Column>(columns->Get(i));
        const TIBSFieldSpecials specials = SpecialsOf(columns->Get(i));
        if (!column || specials.IsEmpty()) continue;
        auto* mine = Supports<IKLR_Column>(GetColumns()->ByName(column->GetName(), QString(), false));
        if (ib->GetIndicesFetched()) {
            for (TIndexSortOrder order : {soAscending, soDescending}) {
                if (!specials.Contains(order == soAscending ? fsAscIndex : fsDescIndex)) continue;
                IKLR_Index* index = GetSpecialsIndex(column, order);
                index->SetRelation(this);
                if (auto* built = dynamic_cast<TIBSIndex*>(index->GetImplementor())) {
                    built->RemoveColumn(column);
                    if (mine) built->AddColumn(mine);
                }
                if (place(index, schema->GetIndices(), source->m_indices,
                          [&](IKLR_BaseInterface* o) { source->AddIndex(Supports<IKLR_Index>(o)); })) {
                    index->SetRelation(this);
                    if (!IsCopy()) index->Loaded();
                }
            }
        }
        if (ib->GetTriggersFetched() && specials.Contains(fsUpperField)) {
            for (const char* suffix : {"1", "2"}) {
                IKLR_Trigger* trigger = GetSpecialsUpperTrigger(column, QLatin1String(suffix));
                if (!trigger) continue;
                trigger->SetFireTiming({tftBefore});
                trigger->SetFireOperations({suffix[0] == '1' ? tfoInsert : tfoUpdate});
                trigger->SetRelation(this);
                if (place(trigger, schema->GetTriggers(), source->GetTriggers(),
                          [&](IKLR_BaseInterface* o) { source->AddTrigger(Supports<IKLR_Trigger>(o)); })) {
                    trigger->SetRelation(this);
                    if (!IsCopy()) trigger->Loaded();
                }
            }
        }
        if ((ib->GetTriggersFetched() || ib->GetSequencesFetched()) && specials.Contains(fsAutoInc)) {
            schema->GetTriggers();
            schema->GetSequences();
            IKLR_Sequence* generator = GetSpecialsAutoIncGenerator();
            IKLR_Trigger* trigger = nullptr;
            try {
                trigger = GetSpecialsAutoIncTrigger(column, generator);
            } catch (...) {
                FreeBuilt(generator);
                throw;
            }
            if (place(trigger, schema->GetTriggers(), source->GetTriggers(),
                      [&](IKLR_BaseInterface* o) { source->AddTrigger(Supports<IKLR_Trigger>(o)); }))
                if (!IsCopy()) trigger->Loaded();
            if (schema->GetSequences()->ByName(generator->GetName(), QString(), false)) {
                FreeBuilt(generator);
            } else {
                schema->AddSchemaObject(generator);
                if (!IsCopy()) generator->Loaded();
            }
        }
        if (auto* f = Supports<IKLR_FieldSpecials>(columns->Get(i))) {
            column->Loading();
            f->SetFieldSpecials(TIBSFieldSpecials());
            column->Loaded();
        }
    }
}
