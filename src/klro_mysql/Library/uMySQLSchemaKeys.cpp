// The keys of the catalogue: the indices and primary keys of "show index from", one statement per
// table, and the foreign keys of each table's definition (SHOW CREATE TABLE); loading and
// reloading one index, and the refresh of the index list against the server's names.
#include <algorithm>
#include <memory>

#include "uKLR_Connection.h"
#include "uKLR_DBEvents.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMySQLCheckConstraint.h"
#include "uMySQLFKConstraint.h"
#include "uMySQLFKLine.h"
#include "uMySQLIndex.h"
#include "uMySQLPKConstraint.h"
#include "uMySQLSchema.h"
#include "uMySQLTable.h"

namespace {

const char* const kSchemaKeysUnit = "uMySQLSchema";

template <class T>
T* KeysImplementor(IKLR_BaseInterface* item) {
    return item ? dynamic_cast<T*>(item->GetImplementor()) : nullptr;
}

bool SameNames(const KStringList* a, const QStringList& b) { return a && a->Lines() == b; }

}  // namespace

QString TMySQLSchema::ShowIndexSQL(const QString& tableName) { return QStringLiteral("show index from ") + GetObjectDelimitedName(tableName, false); }

// ---------------------------------------------------------------------------------------------
// Indices

void TMySQLSchema::DoGetIndices() {
    TKLR_Schema::DoGetIndices();
    const TCatalogueRead read(*this);
    TKLR_InterfaceList* tables = GetTables();
    for (int i = 0; i < tables->Count(); ++i) {
        auto* table = KeysImplementor<TMySQLTable>(tables->Get(i));
        ForEachRow(ShowIndexSQL(tables->Get(i)->GetName()), [&](TKLR_Cursor* q) {
            if (q->GetFieldAsStringByName(QStringLiteral("Key_name")) != QLatin1String("PRIMARY")) FillIndex(q, table);
        });
    }
}

void TMySQLSchema::FillIndex(TKLR_Cursor* q, TMySQLTable* asked) {
    const QString tableName = q->GetFieldAsStringByName(QStringLiteral("Table"));
    // The rows name the table asked for: the lookup in the table list is for any other name
    TMySQLTable* table = asked && asked->GetName() == tableName ? asked : nullptr;
    if (!table) table = KeysImplementor<TMySQLTable>(GetTables()->ByName(tableName, QString(), false));
    if (!table) throw Exception(QStringLiteral("Table \"%1\" not found.").arg(tableName));
    const QString name = q->GetFieldAsStringByName(QStringLiteral("Key_name"));
    IKLR_BaseInterface* listed = table->GetIndices()->ByName(name, QString(), false);
    if (!listed) listed = GetSystemIndices()->ByName(name, QString(), false);
    auto* index = KeysImplementor<TMySQLIndex>(listed);
    const auto applyRow = [&] {
        const QString type = q->GetFieldAsStringByName(QStringLiteral("Index_type"));
        index->SetUnique(q->GetFieldAsIntegerByName(QStringLiteral("Non_unique")) == 0);
        index->SetFullTextIndex(type == QLatin1String("FULLTEXT"));
        index->SetSpatial(type == QLatin1String("SPATIAL"));
        index->SetSortOrder(q->GetFieldAsStringByName(QStringLiteral("Collation")) == QLatin1String("A") ? soAscending : soNone);
    };
    if (index && index->IsNew()) {
        // Put back to new by a reload: the row's properties apply again
        index->Loading();
        applyRow();
        index->Loaded();
    } else if (!index) {
        std::unique_ptr<IKLR_SchemaObject> made(CreateSchemaObject(otIndex));
        index = KeysImplementor<TMySQLIndex>(made.get());
        index->Loading();
        index->SetSchema(this);
        index->SetName(name);
        index->SetRelationName(tableName);
        index->SetRelation(table);
        applyRow();
        index->Loaded();
        table->AddIndex(index);
        made.release();
        List(lkIndices)->Add(index);
    }
    index->Loading();
    const QString column = q->GetFieldAsStringByName(QStringLiteral("Column_name"));
    index->GetColumnNames()->Add(column);
    index->SetColumnDescending(column, q->GetFieldAsStringByName(QStringLiteral("Collation")) == QLatin1String("D"));
    if (q->FieldExists(QStringLiteral("Index_comment"))) index->SetComment(q->GetFieldAsStringByName(QStringLiteral("Index_comment")));
    // A prefix of the column ("Sub_part"), as TEXT and BLOB columns are indexed
    // (a SPATIAL index reports a length of its own that no statement takes)
    if (q->FieldExists(QStringLiteral("Sub_part")) && !q->FieldIsNullByName(QStringLiteral("Sub_part")) &&
        q->GetFieldAsStringByName(QStringLiteral("Index_type")) != QLatin1String("SPATIAL"))
        index->SetColumnPrefixLength(column, q->GetFieldAsIntegerByName(QStringLiteral("Sub_part")));
    index->Loaded();
}

void TMySQLSchema::SplitObjectKey(const QString& key, const char* hook, const char* form, QString& tableName, QString& objectName) {
    const int tilde = key.indexOf(QLatin1Char('~'));
    KLR_ASSERT(tilde >= 0, kSchemaKeysUnit, QStringLiteral("TMySQLSchema.%1: name must be in %2 format.").arg(QLatin1String(hook), QLatin1String(form)));
    const auto strip = [](QString name) {
        for (QChar quote : {QLatin1Char('"'), QLatin1Char('`')})
            if (name.size() >= 2 && name.front() == quote && name.back() == quote) name = name.mid(1, name.size() - 2);
        return name;
    };
    tableName = strip(key.left(tilde));
    objectName = key.mid(tilde + 1);
    // A table name may hold "~" itself: the split that names a listed table wins
    TKLR_InterfaceList* tables = List(lkTables);
    for (int at = tilde; tables && at >= 0; at = key.indexOf(QLatin1Char('~'), at + 1)) {
        if (tables->ByName(strip(key.left(at)), QString(), false)) {
            tableName = strip(key.left(at));
            objectName = key.mid(at + 1);
            return;
        }
    }
}

void TMySQLSchema::DoLoadIndex(const QString& name) {
    QString tableName, indexName;
    SplitObjectKey(name, "DoLoadIndex", "TABLENAME~INDEXNAME", tableName, indexName);
    ForEachRow(ShowIndexSQL(tableName), [&](TKLR_Cursor* q) {
        if (q->GetFieldAsStringByName(QStringLiteral("Key_name")) == indexName) FillIndex(q, nullptr);
    });
}

void TMySQLSchema::DoReloadIndex(const QString& name, const QString& relationName) {
    TKLR_Schema::DoReloadIndex(name, relationName);
    auto* table = Supports<IKLR_Table>(GetTables()->ByName(relationName, QString(), false));
    IKLR_BaseInterface* index = table ? table->GetIndices()->ByName(name, QString(), false) : nullptr;
    if (index) index->New();
    DoLoadIndex(relationName + QLatin1Char('~') + name);
}

void TMySQLSchema::RefreshObjectList(TKLR_ObjectType objectType) {
    if (objectType != otIndex) {
        TKLR_Schema::RefreshObjectList(objectType);
        return;
    }
    KStringList serverNames;
    GetObjectNames(otIndex, serverNames);
    QStringList server = serverNames.Lines();
    std::sort(server.begin(), server.end());
    server.erase(std::unique(server.begin(), server.end()), server.end());
    const auto listed = [](const QStringList& sorted, const QString& key) { return std::binary_search(sorted.begin(), sorted.end(), key); };
    TKLR_InterfaceList* indices = GetIndices();
    const auto keyOf = [](IKLR_BaseInterface* item) {
        auto* index = Supports<IKLR_Index>(item);
        return (index ? index->GetRelationName() : QString()) + QLatin1Char('~') + item->GetName();
    };
    for (int i = indices->Count() - 1; i >= 0; --i) {
        IKLR_BaseInterface* item = indices->Get(i);
        if (listed(server, keyOf(item))) continue;
        // Out of the list (its listeners hear of it) and kept until the schema goes: an editor
        // may still show it
        TObject* object = item->GetImplementor();
        indices->DeleteItem(item);
        KeepObsoleteObject(object);
    }
    QStringList remaining;
    for (int i = 0; i < indices->Count(); ++i) remaining << keyOf(indices->Get(i));
    std::sort(remaining.begin(), remaining.end());
    for (int i = int(server.size()) - 1; i >= 0; --i)
        if (!listed(remaining, server[i])) LoadSchemaObject(server[i], otIndex);
}

// ---------------------------------------------------------------------------------------------
// Primary keys

void TMySQLSchema::DoGetPrimaryKeyConstraints() {
    const TCatalogueRead read(*this);
    TKLR_InterfaceList* tables = GetTables();
    if (!tables) throw Exception(QStringLiteral("No tables?"));
    TKLR_InterfaceList* keys = List(lkPrimaryKeyConstraints);
    for (int i = 0; i < tables->Count(); ++i) {
        auto* table = KeysImplementor<TMySQLTable>(tables->Get(i));
        if (!table) continue;
        TMySQLPrimaryKeyConstraint* key = nullptr;
        ForEachRow(ShowIndexSQL(table->GetName()), [&](TKLR_Cursor* q) {
            if (q->GetFieldAsStringByName(QStringLiteral("Key_name")) != QLatin1String("PRIMARY")) return;
            if (!key) {
                std::unique_ptr<IKLR_Constraint> made(CreateConstraintObject(ctPrimaryKeyConstraint));
                key = KeysImplementor<TMySQLPrimaryKeyConstraint>(made.get());
                key->Loading();
                key->SetSchema(this);
                key->RegisterObjectListener(this);
                key->SetIndexName(QStringLiteral("PRIMARY"));
                key->SetRelation(table);
                key->Loaded();
                // The table owns its key; the key list only points at it
                made.release();
                table->AdoptPrimaryKey(key);
                keys->Add(key);
            }
            key->Loading();
            key->SetRelation(table);
            key->SetRelationName(table->GetName());
            const QString column = q->GetFieldAsStringByName(QStringLiteral("Column_name"));
            key->GetColumnNames()->Add(column);
            key->SetColumnDescending(column, q->GetFieldAsStringByName(QStringLiteral("Collation")) == QLatin1String("D"));
            key->Loaded();
            table->SetPrimaryKeyName(key->GetName());
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Constraints and foreign keys

QString TMySQLSchema::ReferredKeyName(const QString& tableName, const QStringList& columns) {
    TKLR_InterfaceList* keys = GetPrimaryKeyConstraints();
    for (int i = 0; keys && i < keys->Count(); ++i)
        if (auto* key = Supports<IKLR_UniqueConstraint>(keys->Get(i)); key && key->GetRelationName() == tableName && SameNames(key->GetColumnNames(), columns))
            return keys->Get(i)->GetName();
    // A foreign key may refer to a unique key, which the module keeps as a unique index
    auto* table = Supports<IKLR_Table>(GetTables()->ByName(tableName, QString(), false));
    TKLR_InterfaceList* indices = table ? table->GetIndices() : nullptr;
    for (int i = 0; indices && i < indices->Count(); ++i)
        if (auto* index = Supports<IKLR_Index>(indices->Get(i)); index && index->GetUnique() && SameNames(index->GetColumnNames(), columns))
            return indices->Get(i)->GetName();
    return QString();
}

void TMySQLSchema::DoGetConstraints() {
    const TCatalogueRead read(*this);
    TKLR_InterfaceList* tables = GetTables();
    if (!tables) throw Exception(QStringLiteral("Not supported for MySQL datasources."));
    TKLR_InterfaceList* all = List(lkConstraints);
    TKLR_InterfaceList* foreignKeys = List(lkForeignKeyConstraints);
    TKLR_InterfaceList* keys = GetPrimaryKeyConstraints();
    for (int i = 0; i < keys->Count(); ++i) all->Add(keys->Get(i));
    for (int i = 0; i < tables->Count(); ++i) {
        auto* table = KeysImplementor<TMySQLTable>(tables->Get(i));
        if (!table) continue;
        QString create;
        ForEachRow(QStringLiteral("SHOW CREATE TABLE ") + GetObjectDelimitedName(table->GetName(), false),
                   [&](TKLR_Cursor* q) { create = q->GetFieldAsStringByName(QStringLiteral("Create Table")); });
        // The cursor is closed: finding a unique key may read the indices
        for (const TMySQLForeignKeyLine& line : MySQLForeignKeyLines(create)) {
            std::unique_ptr<IKLR_Constraint> made(CreateConstraintObject(ctForeignKeyConstraint));
            auto* fk = KeysImplementor<TMySQLForeignKeyConstraint>(made.get());
            fk->Loading();
            fk->SetName(line.Name);
            fk->SetRelation(table);
            fk->SetRelationName(table->GetName());
            fk->SetRefRelationName(line.ReferencedTable);
            fk->SetRefDatabaseName(line.ReferencedSchema);
            fk->SetReferringColumnNames(KStringList(line.ReferringColumns));
            fk->SetReferredColumnNames(KStringList(line.ReferredColumns));
            fk->SetDeleteRule(line.DeleteRule);
            fk->SetUpdateRule(line.UpdateRule);
            fk->SetRulesNamed(line.DeleteRule != rrRestricted || line.DeleteNoAction, line.UpdateRule != rrRestricted || line.UpdateNoAction);
            const bool ownDatabase = line.ReferencedSchema.isEmpty() || line.ReferencedSchema == GetName();
            // No key found (a parent of another database among them): the foreign key stays
            fk->SetRefConstraintName(ownDatabase ? ReferredKeyName(line.ReferencedTable, line.ReferredColumns) : QString());
            fk->Loaded();
            made.release();
            all->Add(fk);
            foreignKeys->Add(fk);
            table->AddConstraint(fk);
        }
    }
    ReadCheckConstraints();
}

void TMySQLSchema::ReadCheckConstraints() {
    if (!CheckConstraints) return;
    TKLR_InterfaceList* all = List(lkConstraints);
    TKLR_InterfaceList* checks = List(lkCheckConstraints);
    ForEachRow(QStringLiteral("SELECT * FROM information_schema.CHECK_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = ") + MySQLCatalogueString(GetName()),
               [&](TKLR_Cursor* q) {
                   const QString tableName = q->GetFieldAsStringByName(QStringLiteral("TABLE_NAME"));
                   auto* table = KeysImplementor<TMySQLTable>(GetTables()->ByName(tableName, QString(), false));
                   if (!table) return;
                   std::unique_ptr<IKLR_Constraint> made(CreateConstraintObject(ctCheckConstraint));
                   auto* check = KeysImplementor<TMySQLCheckConstraint>(made.get());
                   check->Loading();
                   check->SetName(q->GetFieldAsStringByName(QStringLiteral("CONSTRAINT_NAME")));
                   check->SetRelation(table);
                   check->SetCheckSource(q->GetFieldAsStringByName(QStringLiteral("CHECK_CLAUSE")));
                   check->SetColumnLevel(q->FieldExists(QStringLiteral("LEVEL")) &&
                                         q->GetFieldAsStringByName(QStringLiteral("LEVEL")) == QLatin1String("Column"));
                   check->Loaded();
                   made.release();
                   all->Add(check);
                   checks->Add(check);
                   table->AddConstraint(check);
               });
}

void TMySQLSchema::DoLoadConstraint(const QString& name, TKLR_ConstraintType) {
    QString tableName, constraintName;
    // Constraints come only with the whole fetch
    SplitObjectKey(name, "DoLoadConstraint", "TABLENAME~CONSTRAINTNAME", tableName, constraintName);
}

void TMySQLSchema::DoReloadConstraint(const QString& name, const QString& relationName, TKLR_ConstraintType constraintType) {
    TKLR_Schema::DoReloadConstraint(name, relationName, constraintType);
}
