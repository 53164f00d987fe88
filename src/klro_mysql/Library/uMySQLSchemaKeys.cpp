// The keys of the catalogue: the indices and primary keys, of information_schema.STATISTICS with
// one statement for the database (servers after 5.1; older ones "show index from" per table),
// and the foreign keys (information_schema's referential constraints, one statement; older
// servers each table's definition, SHOW CREATE TABLE); loading and reloading one index, and the
// refresh of the index list against the server's names.
#include <algorithm>
#include <memory>
#include <vector>

#include <QtCore/QHash>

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

TMySQLIndexRow TMySQLSchema::IndexRow(TKLR_Cursor* q) {
    TMySQLIndexRow row;
    row.Table = q->GetFieldAsStringByName(QStringLiteral("Table"));
    row.Key = q->GetFieldAsStringByName(QStringLiteral("Key_name"));
    row.Type = q->GetFieldAsStringByName(QStringLiteral("Index_type"));
    row.Unique = q->GetFieldAsIntegerByName(QStringLiteral("Non_unique")) == 0;
    row.Collation = q->GetFieldAsStringByName(QStringLiteral("Collation"));
    row.Column = q->GetFieldAsStringByName(QStringLiteral("Column_name"));
    row.HasComment = q->FieldExists(QStringLiteral("Index_comment"));
    if (row.HasComment) row.Comment = q->GetFieldAsStringByName(QStringLiteral("Index_comment"));
    if (q->FieldExists(QStringLiteral("Sub_part")) && !q->FieldIsNullByName(QStringLiteral("Sub_part")))
        row.SubPart = q->GetFieldAsIntegerByName(QStringLiteral("Sub_part"));
    return row;
}

void TMySQLSchema::ForEachIndexRow(TIndexRows which, const std::function<void(const TMySQLIndexRow&, TMySQLTable*)>& row) {
    const TCatalogueRead read(*this);
    TKLR_InterfaceList* tables = GetTables();
    const auto wanted = [which](const QString& key) {
        return which == TIndexRows::All || (which == TIndexRows::Primary) == (key == QLatin1String("PRIMARY"));
    };
    if (!NewerThan51) {
        for (int i = 0; i < tables->Count(); ++i) {
            auto* table = KeysImplementor<TMySQLTable>(tables->Get(i));
            std::vector<TMySQLIndexRow> rows;
            ForEachRow(ShowIndexSQL(tables->Get(i)->GetName()), [&](TKLR_Cursor* q) {
                if (wanted(q->GetFieldAsStringByName(QStringLiteral("Key_name")))) rows.push_back(IndexRow(q));
            });
            for (const TMySQLIndexRow& r : rows) row(r, table);
        }
        return;
    }
    // The rows of the database, each table's in the order of its keys and their columns as the
    // server lists them (no ORDER BY: the catalogue has no key ordinal); handed on table by table
    // in the order of the table list, the tables the list lacks (sequences) passed over
    QHash<QString, std::vector<TMySQLIndexRow>> byTable;
    const QString condition = which == TIndexRows::All       ? QString()
                              : which == TIndexRows::Primary ? QStringLiteral(" AND INDEX_NAME = 'PRIMARY'")
                                                             : QStringLiteral(" AND INDEX_NAME <> 'PRIMARY'");
    ForEachRow(QStringLiteral("SELECT TABLE_NAME AS `Table`, NON_UNIQUE AS `Non_unique`, INDEX_NAME AS `Key_name`, SEQ_IN_INDEX AS `Seq_in_index`, "
                              "COLUMN_NAME AS `Column_name`, COLLATION AS `Collation`, SUB_PART AS `Sub_part`, INDEX_TYPE AS `Index_type`, "
                              "INDEX_COMMENT AS `Index_comment` FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = ") +
                   MySQLCatalogueString(GetName()) + condition,
               [&](TKLR_Cursor* q) {
                   TMySQLIndexRow r = IndexRow(q);
                   byTable[r.Table].push_back(std::move(r));
               });
    for (int i = 0; i < tables->Count() && !byTable.isEmpty(); ++i) {
        const auto found = byTable.constFind(tables->Get(i)->GetName());
        if (found == byTable.constEnd()) continue;
        auto* table = KeysImplementor<TMySQLTable>(tables->Get(i));
        for (const TMySQLIndexRow& r : found.value()) row(r, table);
    }
}

// ---------------------------------------------------------------------------------------------
// Indices

void TMySQLSchema::DoGetIndices() {
    TKLR_Schema::DoGetIndices();
    // Each table's list made while the schema's holds none of its indices yet: made on the
    // first row instead, it would look through every index listed before
    TKLR_InterfaceList* tables = GetTables();
    for (int i = 0; i < tables->Count(); ++i)
        if (auto* table = KeysImplementor<TMySQLTable>(tables->Get(i))) table->GetIndices();
    ForEachIndexRow(TIndexRows::Indices, [&](const TMySQLIndexRow& r, TMySQLTable* table) { FillIndex(r, table); });
}

void TMySQLSchema::FillIndex(const TMySQLIndexRow& row, TMySQLTable* asked) {
    const QString& tableName = row.Table;
    // The rows name the table asked for: the lookup in the table list is for any other name
    TMySQLTable* table = asked && asked->GetName() == tableName ? asked : nullptr;
    if (!table) table = KeysImplementor<TMySQLTable>(GetTables()->ByName(tableName, QString(), false));
    if (!table) throw Exception(QStringLiteral("Table \"%1\" not found.").arg(tableName));
    const QString& name = row.Key;
    IKLR_BaseInterface* listed = table->GetIndices()->ByName(name, QString(), false);
    if (!listed) listed = GetSystemIndices()->ByName(name, QString(), false);
    auto* index = KeysImplementor<TMySQLIndex>(listed);
    const auto applyRow = [&] {
        index->SetUnique(row.Unique);
        index->SetFullTextIndex(row.Type == QLatin1String("FULLTEXT"));
        index->SetSpatial(row.Type == QLatin1String("SPATIAL"));
        index->SetSortOrder(row.Collation == QLatin1String("A") ? soAscending : soNone);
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
    index->GetColumnNames()->Add(row.Column);
    index->SetColumnDescending(row.Column, row.Collation == QLatin1String("D"));
    if (row.HasComment) index->SetComment(row.Comment);
    // A prefix of the column ("Sub_part"), as TEXT and BLOB columns are indexed
    // (a SPATIAL index reports a length of its own that no statement takes)
    if (row.SubPart && row.Type != QLatin1String("SPATIAL")) index->SetColumnPrefixLength(row.Column, *row.SubPart);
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
    std::vector<TMySQLIndexRow> rows;
    ForEachRow(ShowIndexSQL(tableName), [&](TKLR_Cursor* q) {
        if (q->GetFieldAsStringByName(QStringLiteral("Key_name")) == indexName) rows.push_back(IndexRow(q));
    });
    for (const TMySQLIndexRow& row : rows) FillIndex(row, nullptr);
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
    if (!GetTables()) throw Exception(QStringLiteral("No tables?"));
    TKLR_InterfaceList* keys = List(lkPrimaryKeyConstraints);
    TMySQLTable* keyTable = nullptr;
    TMySQLPrimaryKeyConstraint* key = nullptr;
    ForEachIndexRow(TIndexRows::Primary, [&](const TMySQLIndexRow& r, TMySQLTable* table) {
        if (!table) return;
        if (table != keyTable) {
            keyTable = table;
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
        key->GetColumnNames()->Add(r.Column);
        key->SetColumnDescending(r.Column, r.Collation == QLatin1String("D"));
        key->Loaded();
        table->SetPrimaryKeyName(key->GetName());
    });
}

// ---------------------------------------------------------------------------------------------
// Constraints and foreign keys

QString TMySQLSchema::ReferredKeyName(const QString& tableName, const QStringList& columns, const QMultiHash<QString, IKLR_UniqueConstraint*>& keys) {
    for (auto it = keys.constFind(tableName); it != keys.constEnd() && it.key() == tableName; ++it)
        if (SameNames(it.value()->GetColumnNames(), columns)) return it.value()->GetName();
    // A foreign key may refer to a unique key, which the module keeps as a unique index
    auto* table = Supports<IKLR_Table>(GetTables()->ByName(tableName, QString(), false));
    TKLR_InterfaceList* indices = table ? table->GetIndices() : nullptr;
    for (int i = 0; indices && i < indices->Count(); ++i)
        if (auto* index = Supports<IKLR_Index>(indices->Get(i)); index && index->GetUnique() && SameNames(index->GetColumnNames(), columns))
            return indices->Get(i)->GetName();
    return QString();
}

QHash<QString, QList<TMySQLForeignKeyLine>> TMySQLSchema::ReadForeignKeyLines() {
    QHash<QString, QList<TMySQLForeignKeyLine>> byTable;
    TKLR_InterfaceList* tables = GetTables();
    if (!NewerThan51) {
        for (int i = 0; i < tables->Count(); ++i) {
            const QString name = tables->Get(i)->GetName();
            QString create;
            ForEachRow(QStringLiteral("SHOW CREATE TABLE ") + GetObjectDelimitedName(name, false),
                       [&](TKLR_Cursor* q) { create = q->GetFieldAsStringByName(QStringLiteral("Create Table")); });
            byTable.insert(name, MySQLForeignKeyLines(create));
        }
        return byTable;
    }
    // Read as the table's definition writes them: a table's keys in the order of their names
    // (byte by byte), the parent's database only where it is another, a rule left out or
    // RESTRICT as restricted without NO ACTION named
    const QString database = MySQLCatalogueString(GetName());
    const auto ruleOf = [](const QString& text, bool& noAction) {
        noAction = text == QLatin1String("NO ACTION");
        if (text == QLatin1String("CASCADE")) return rrCascade;
        if (text == QLatin1String("SET NULL")) return rrSetNULL;
        return rrRestricted;
    };
    // The rules by table and name; the columns (of KEY_COLUMN_USAGE: the server joins the two
    // views slowly) in their order
    QHash<QPair<QString, QString>, std::pair<QString, QString>> rules;
    ForEachRow(QStringLiteral("SELECT TABLE_NAME, CONSTRAINT_NAME, UPDATE_RULE, DELETE_RULE FROM information_schema.REFERENTIAL_CONSTRAINTS "
                              "WHERE CONSTRAINT_SCHEMA = ") +
                   database,
               [&](TKLR_Cursor* q) { rules.insert({q->GetFieldAsString(0), q->GetFieldAsString(1)}, {q->GetFieldAsString(2), q->GetFieldAsString(3)}); });
    if (rules.isEmpty()) return byTable;
    TMySQLForeignKeyLine* line = nullptr;
    QString lineTable;
    ForEachRow(QStringLiteral("SELECT TABLE_NAME, CONSTRAINT_NAME, COLUMN_NAME, REFERENCED_TABLE_SCHEMA, REFERENCED_TABLE_NAME, "
                              "REFERENCED_COLUMN_NAME, CONSTRAINT_SCHEMA FROM information_schema.KEY_COLUMN_USAGE WHERE CONSTRAINT_SCHEMA = ") +
                   database +
                   QStringLiteral(" AND REFERENCED_TABLE_NAME IS NOT NULL "
                                  "ORDER BY CAST(TABLE_NAME AS BINARY), CAST(CONSTRAINT_NAME AS BINARY), ORDINAL_POSITION"),
               [&](TKLR_Cursor* q) {
                   const QString table = q->GetFieldAsString(0);
                   const QString name = q->GetFieldAsString(1);
                   if (!line || table != lineTable || name != line->Name) {
                       const auto rule = rules.constFind({table, name});
                       // A key the first statement did not see (made meanwhile) is left out
                       if (rule == rules.constEnd()) {
                           line = nullptr;
                           return;
                       }
                       QList<TMySQLForeignKeyLine>& lines = byTable[table];
                       lines.append(TMySQLForeignKeyLine());
                       line = &lines.last();
                       lineTable = table;
                       line->Name = name;
                       line->UpdateRule = ruleOf(rule->first, line->UpdateNoAction);
                       line->DeleteRule = ruleOf(rule->second, line->DeleteNoAction);
                       const QString schema = q->GetFieldAsString(3);
                       if (schema != q->GetFieldAsString(6)) line->ReferencedSchema = schema;
                       line->ReferencedTable = q->GetFieldAsString(4);
                   }
                   line->ReferringColumns << q->GetFieldAsString(2);
                   line->ReferredColumns << q->GetFieldAsString(5);
               });
    return byTable;
}

void TMySQLSchema::DoGetConstraints() {
    const TCatalogueRead read(*this);
    TKLR_InterfaceList* tables = GetTables();
    if (!tables) throw Exception(QStringLiteral("Not supported for MySQL datasources."));
    TKLR_InterfaceList* all = List(lkConstraints);
    TKLR_InterfaceList* foreignKeys = List(lkForeignKeyConstraints);
    TKLR_InterfaceList* keys = GetPrimaryKeyConstraints();
    // The primary keys by their tables, for the keys the foreign keys refer to
    for (int i = 0; i < keys->Count(); ++i) all->Add(keys->Get(i));
    // (put in from the last: a multi-hash answers the latest first, and the first listed wins)
    QMultiHash<QString, IKLR_UniqueConstraint*> keysByTable;
    for (int i = keys->Count() - 1; i >= 0; --i)
        if (auto* key = Supports<IKLR_UniqueConstraint>(keys->Get(i))) keysByTable.insert(key->GetRelationName(), key);
    // The cursor is closed: finding a unique key may read the indices
    const QHash<QString, QList<TMySQLForeignKeyLine>> byTable = ReadForeignKeyLines();
    for (int i = 0; i < tables->Count() && !byTable.isEmpty(); ++i) {
        auto* table = KeysImplementor<TMySQLTable>(tables->Get(i));
        if (!table) continue;
        for (const TMySQLForeignKeyLine& line : byTable.value(table->GetName())) {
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
            fk->SetRefConstraintName(ownDatabase ? ReferredKeyName(line.ReferencedTable, line.ReferredColumns, keysByTable) : QString());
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
