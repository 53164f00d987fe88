/*
 * Reads a relation's columns from the server and keeps its column and trigger lists in step with
 * the schema. A read runs one statement, from the catalogue or from SHOW COLUMNS, and turns its
 * rows one by one into column objects; a TMySQLColumnRead carries the state between rows. The
 * schema is registered as listener on the column list once the rows are in, and has to be taken
 * off again before the schema changes or the relation ends. Triggers are gathered lazily from the
 * schema's own list.
 */
#include "uMySQLRelation.h"

#include <QtCore/QMap>

#include "uKLR_Connection.h"
#include "uKLR_DDLList.h"
#include "uKLR_MessageList.h"
#include "uKLR_ModelRelationImpl.h"
#include "uKLR_Statement.h"
#include "uMySQLColumn.h"
#include "uMySQLObject.h"
#include "uMySQLSchema.h"

// The one instantiation the header's extern template refers to; the template's bodies come from
// uKLR_ModelRelationImpl.h.
template class klrmodel::TRelationT<TMySQLDBObject, TMySQLModule>;

namespace {
IKLR_ListListener* Listener(IKLR_Schema* schema) { return schema ? dynamic_cast<IKLR_ListListener*>(schema) : nullptr; }
}  // namespace

TMySQLRelation::TMySQLRelation() = default;

TMySQLRelation::~TMySQLRelation() {
    // HasColumnList is asked first because ColumnList() would make a list just to unregister from
    // it.
    if (HasColumnList() && GetSchema()) ColumnList()->UnRegisterListener(Listener(GetSchema()));
}

IInterface* TMySQLRelation::QueryInterfaceObject(const TGUID& iid) {
    if (iid == IKLR_Grantable::IID) return GetGrantable();
    return this;
}

IKLR_Grantable* TMySQLRelation::GetGrantable() { return m_grantable.Get(GetSchema(), GetName(), GetObjectType()); }

TMySQLColumn* TMySQLRelation::ColumnByName(const QString& name) {
    TKLR_InterfaceList* columns = GetColumns();
    // GetColumns may read from the server first; a name not found gives nullptr.
    IKLR_BaseInterface* found = columns->ByName(name, QString(), false);
    return found ? dynamic_cast<TMySQLColumn*>(found->GetImplementor()) : nullptr;
}

void TMySQLModule::LoadColumns(IKLR_Relation* relation, TKLR_InterfaceList* into) {
    auto* my = relation ? dynamic_cast<TMySQLRelation*>(relation->GetImplementor()) : nullptr;
    // ReadColumns uses the schema unchecked, so this test is its precondition. Without a
    // connection the list simply stays as it came.
    if (my && my->GetSchema() && my->GetSchema()->GetConnection()) my->ReadColumns(into);
}

// Both halves of the UNION must keep the same 13 columns in the same order: the names come from
// the first SELECT, and the ORDER BY goes by column number. A new column belongs in both halves,
// and before "Relation" it would shift the 13 below.
QString MySQLColumnSelect(const QString& databaseName, const QString& tableName, bool checks) {
    const QString database = MySQLCatalogueString(databaseName);
    const bool one = !tableName.isEmpty();
    const QString table = one ? MySQLCatalogueString(tableName) : QString();
    // One table: every part names it by constants, so that the server reads only this table's
    // rows (a join reads every table's). The whole database: the primary keys joined once,
    // grouped by table. COLUMN_KEY says PRI of a unique key the server takes for a table without
    // a primary key: the key named PRIMARY tells. The checks of the columns come first, their
    // conditions under "Default"
    const QString primary =
        one ? QStringLiteral("(SELECT COUNT(*) FROM information_schema.STATISTICS s WHERE s.TABLE_SCHEMA = ") + database +
                  QStringLiteral(" AND s.TABLE_NAME = ") + table + QStringLiteral(" AND s.INDEX_NAME = 'PRIMARY')")
            : QStringLiteral("COALESCE(p.`Keys`, 0)");
    QString sql = QStringLiteral("SELECT 'C' AS `Kind`, c.ORDINAL_POSITION AS `Position`, c.COLUMN_NAME AS `Field`, "
                                 "c.COLUMN_TYPE AS `Type`, c.COLLATION_NAME AS `Collation`, c.IS_NULLABLE AS `Null`, "
                                 "c.COLUMN_KEY AS `Key`, c.COLUMN_DEFAULT AS `Default`, c.EXTRA AS `Extra`, c.COLUMN_COMMENT AS `Comment`, "
                                 "c.GENERATION_EXPRESSION AS `Generation`, ") +
                  primary + QStringLiteral(" AS `Primary`, c.TABLE_NAME AS `Relation` FROM information_schema.COLUMNS c");
    // A LEFT JOIN, so that tables without a primary key keep their rows; their missing count
    // becomes 0 through the COALESCE above.
    if (!one)
        sql += QStringLiteral(" LEFT JOIN (SELECT s.TABLE_NAME, COUNT(*) AS `Keys` FROM information_schema.STATISTICS s WHERE s.TABLE_SCHEMA = ") +
               database + QStringLiteral(" AND s.INDEX_NAME = 'PRIMARY' GROUP BY s.TABLE_NAME) p ON p.TABLE_NAME = c.TABLE_NAME");
    sql += QStringLiteral(" WHERE c.TABLE_SCHEMA = ") + database;
    if (one) sql += QStringLiteral(" AND c.TABLE_NAME = ") + table;
    // Ask for checks only where the server's CHECK_CONSTRAINTS has TABLE_NAME and LEVEL. A column
    // check carries its column's name as constraint name, which is how AddColumnRow matches the
    // two.
    if (checks) {
        sql += QStringLiteral(" UNION ALL SELECT 'K', 0, k.CONSTRAINT_NAME, NULL, NULL, NULL, NULL, k.CHECK_CLAUSE, NULL, NULL, NULL, NULL, "
                              "k.TABLE_NAME FROM information_schema.CHECK_CONSTRAINTS k WHERE k.CONSTRAINT_SCHEMA = ") +
               database;
        if (one) sql += QStringLiteral(" AND k.TABLE_NAME = ") + table;
        sql += QStringLiteral(" AND k.LEVEL = 'Column'");
    }
    // Descending kind puts 'K' before 'C', so a column's check is known when its row comes; then
    // the columns follow by position. For a whole database column 13, the table name, sorts first
    // and keeps each table's rows together.
    return sql + (one ? QStringLiteral(" ORDER BY 1 DESC, 2") : QStringLiteral(" ORDER BY 13, 1 DESC, 2"));
}

void TMySQLRelation::ReadColumns(TKLR_InterfaceList* into) {
    IKLR_Schema* schema = GetSchema();
    IKLR_SchemaOptions* options = schema->GetSchemaOptions();
    auto* my = dynamic_cast<TMySQLSchema*>(schema->GetImplementor());
    // Without a MySQL schema object Catalogue is false and the SHOW statement is used, so `my` is
    // not null in the catalogue branch below.
    TMySQLColumnRead read{my, options && options->SupportsFeature(1), my && my->CatalogueDefaults, {}};
    TKLR_Cursor* q = Getq();
    q->GetSQL().Clear();
    // Where the catalogue writes defaults as SQL (a literal quoted, an expression bare) and holds
    // the generation expressions, the columns come from it, under the names SHOW FULL COLUMNS
    // gives them
    if (read.Catalogue)
        q->GetSQL().Add(MySQLColumnSelect(schema->GetName(), GetName(), my->CheckLevels));
    else
        q->GetSQL().Add((read.Feature1 ? QStringLiteral("SHOW FULL COLUMNS FROM ") : QStringLiteral("SHOW COLUMNS FROM ")) +
                        schema->GetObjectDelimitedName(GetName(), NameIsLowerCase()));
    q->Open();
    try {
        while (!q->GetEof()) {
            AddColumnRow(q, read, into);
            q->Next();
        }
    } catch (...) {
        // The cursor is closed before the error goes on. Columns added so far stay in the list,
        // and no listener is registered.
        q->Close();
        throw;
    }
    q->Close();
    // Registered after the last row, so that the schema is not told of every column the read
    // itself adds.
    into->RegisterListener(Listener(schema));
}

// Closes what BeginColumnRead opened; the rows must be in by now, for the same reason as in
// ReadColumns.
void TMySQLRelation::EndColumnRead() { ColumnList()->RegisterListener(Listener(GetSchema())); }

void TMySQLRelation::AddColumnRow(TKLR_Cursor* q, TMySQLColumnRead& read, TKLR_InterfaceList* into) {
    const bool catalogue = read.Catalogue;
    const bool feature1 = read.Feature1;
    TMySQLSchema* my = read.Schema;
    if (catalogue && q->GetFieldAsStringByName(QStringLiteral("Kind")) == QLatin1String("K")) {
        // A check row makes no column: its condition waits under the column's name until that
        // column's row comes.
        read.ColumnChecks.insert(q->GetFieldAsStringByName(QStringLiteral("Field")), q->GetFieldAsStringByName(QStringLiteral("Default")));
        return;
    }
    // Held by the unique_ptr until the list takes it at the end, so an exception halfway frees the
    // column.
    auto column = std::make_unique<TMySQLColumn>();
    column->Loading();
    column->SetRelation(this);
    column->SetName(q->GetFieldAsStringByName(QStringLiteral("Field")));
    const QString null = q->GetFieldAsStringByName(QStringLiteral("Null"));
    // Anything but YES or Y counts as NOT NULL, an empty text too.
    column->SetNotNULL(null != QLatin1String("YES") && null != QLatin1String("Y"));
    column->ParseTypeText(q->GetFieldAsStringByName(QStringLiteral("Type")));
    const QString extra = q->GetFieldAsStringByName(QStringLiteral("Extra"));
    // Matches texts such as "VIRTUAL GENERATED" and "STORED GENERATED" as well as the bare words
    // PERSISTENT and VIRTUAL.
    const bool generated = extra.contains(QLatin1String("GENERATED"), Qt::CaseInsensitive) ||
                           extra.compare(QLatin1String("PERSISTENT"), Qt::CaseInsensitive) == 0 ||
                           extra.compare(QLatin1String("VIRTUAL"), Qt::CaseInsensitive) == 0;
    if (catalogue) {
        if (!q->FieldIsNullByName(QStringLiteral("Default")))
            column->SetDefault(MySQLDefaultFromCatalogue(q->GetFieldAsStringByName(QStringLiteral("Default"))));
        if (generated && !q->FieldIsNullByName(QStringLiteral("Generation"))) {
            column->SetComputedBy(q->GetFieldAsStringByName(QStringLiteral("Generation")));
            // "STORED GENERATED" and "PERSISTENT" give true, "VIRTUAL" and "VIRTUAL GENERATED"
            // give false.
            column->SetGeneratedStored(!extra.startsWith(QLatin1String("VIRTUAL"), Qt::CaseInsensitive));
            // A generated column is described by its expression, so a default set above is taken
            // off again.
            column->SetDefault(QString());
        }
    } else if (!q->FieldIsNullByName(QStringLiteral("Default"))) {
        // An empty text is the default '' (no default is NULL): kept as its literal
        const QString value = q->GetFieldAsStringByName(QStringLiteral("Default"));
        column->SetDefault(value.isEmpty() ? QStringLiteral("''") : value);
    }
    // Looks up by the name set above; a column without a check gets an empty text.
    column->SetColumnCheck(read.ColumnChecks.value(column->GetName()));
    // Plain SHOW COLUMNS returns no Comment field, hence the test.
    if (q->FieldExists(QStringLiteral("Comment"))) column->SetComment(q->GetFieldAsStringByName(QStringLiteral("Comment")));
    // SHOW rows have no "Primary" field, so there the PRI mark alone decides and the count is not
    // read.
    column->SetPrimaryKey(q->GetFieldAsStringByName(QStringLiteral("Key")) == QLatin1String("PRI") &&
                          (!catalogue || q->GetFieldAsIntegerByName(QStringLiteral("Primary")) > 0));
    column->SetAutoInc(extra.toLower().contains(QLatin1String("auto_increment")));
    // "on update current_timestamp()" stays with the column, so that a CHANGE keeps it
    const int onUpdate = extra.indexOf(QLatin1String("on update "), 0, Qt::CaseInsensitive);
    if (onUpdate >= 0) {
        QString clause = extra.mid(onUpdate).trimmed();
        // "on update " is 10 characters long, so the search starts at the function name. "on
        // update current_timestamp invisible" has its next blank at 27 and is cut to "ON UPDATE
        // CURRENT_TIMESTAMP"; without a further blank the whole clause stays.
        const int blank = clause.indexOf(QLatin1Char(' '), 10);
        if (blank > 0) clause = clause.left(blank);
        column->SetOnUpdate(clause.toUpper());
    }
    // Plain SHOW COLUMNS has no Collation field either, so feature1 must be tested before the
    // field is read.
    if (feature1 && !q->FieldIsNullByName(QStringLiteral("Collation"))) {
        const QString collation = q->GetFieldAsStringByName(QStringLiteral("Collation"));
        if (collation != QLatin1String("NULL")) {
            column->SetCollation(collation);
            QString charset = my ? my->CollationCharacterSet(collation) : QString();
            // Where the schema knows no character set, the collation's first part serves:
            // "latin1_swedish_ci" gives "latin1".
            if (charset.isEmpty()) charset = collation.section(QLatin1Char('_'), 0, 0);
            column->SetCharacterSet(charset);
            // Set once more after the character set, so that the collation read has the last word.
            column->SetCollation(collation);
            // utf8mb3 is the server's newer name of utf8
            if (charset.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0 ||
                charset.compare(QLatin1String("utf8mb3"), Qt::CaseInsensitive) == 0) {
                if (column->GetDatatype() == dtChar) column->SetDatatype(dtNChar);
                else if (column->GetDatatype() == dtVarChar) column->SetDatatype(dtNVarChar);
            }
        }
    }
    column->Loaded();
    (into ? into : ColumnList())->Add(column.release());
}

void TMySQLRelation::AddColumn(IKLR_Column* column) {
    TKLR_InterfaceList* columns = GetColumns();
    // Only another object under a listed name stops here. The same object again, or a column still
    // without a name, goes on to the model.
    if (columns->IIndexOf(column) < 0 && !column->GetName().isEmpty() && columns->ByName(column->GetName(), QString(), false)) {
        Changed();
        return;
    }
    Model::AddColumn(column);
}

TKLR_InterfaceList* TMySQLRelation::GetTriggers() {
    TKLR_InterfaceList* triggers = Model::GetTriggers();
    if (m_triggersGathered) return triggers;
    // Set before the loop, because AddTrigger calls GetTriggers: with the flag still false the two
    // would call each other without end.
    m_triggersGathered = true;
    if (IKLR_Schema* schema = GetSchema(); schema && !IsNew()) {
        TKLR_InterfaceList* all = schema->GetTriggers();
        for (int i = 0; all && i < all->Count(); ++i) {
            auto* trigger = dynamic_cast<IKLR_Trigger*>(all->Get(i));
            if (trigger && trigger->GetRelationName() == GetName()) AddTrigger(trigger);
        }
    }
    return triggers;
}

void TMySQLRelation::AddTrigger(IKLR_Trigger* trigger) {
    // GetTriggers gathers the schema's triggers first, so the name is compared with the full list.
    if (!GetTriggers()->ByName(trigger->GetName(), QString(), false)) Model::AddTrigger(trigger);
}

void TMySQLRelation::RemoveTrigger(IKLR_Trigger* trigger) {
    // Going through GetTriggers completes the gathering before the removal; otherwise a later
    // first request would bring the trigger back.
    GetTriggers()->DeleteItemBySearchName(trigger->GetSearchName());
    Changed();
}

void TMySQLRelation::SetSchema(IKLR_Schema* schema) {
    // Must come before the model takes the new schema, as GetSchema would then no longer give the
    // one to unregister.
    if (HasColumnList() && GetSchema()) ColumnList()->UnRegisterListener(Listener(GetSchema()));
    Model::SetSchema(schema);
    if (HasColumnList() && schema) ColumnList()->RegisterListener(Listener(schema));
}

IKLR_BaseInterface* TMySQLRelation::Copy() {
    // Loading keeps the copying from marking this relation as changed.
    Loading();
    IKLR_BaseInterface* copyIntf = Model::Copy();
    Loaded();
    auto* copy = dynamic_cast<TMySQLRelation*>(copyIntf->GetImplementor());
    // The listener is not taken for granted on the copied list: the schema is registered on it
    // here.
    if (copy->GetSchema()) copy->GetColumns()->RegisterListener(Listener(copy->GetSchema()));
    return copyIntf;
}

TMessageList* TMySQLRelation::SaveMessages() {
    Model::SaveMessages();
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        auto* column = dynamic_cast<TMySQLColumn*>(columns->Get(i)->GetImplementor());
        if (!column) continue;
        // Each column's messages join the relation's own; a column that returns no list adds
        // nothing.
        if (TMessageList* m = column->SaveMessages()) AddMessages(*m);
    }
    return Messages();
}

void TMySQLRelation::SearchNameAndColumns(TSearchResults& results, const QString& text, TFindOptions options) {
    results.Clear();
    if (options.Contains(foNoName)) return;
    const bool cs = options.Contains(foCaseSensitive);
    const auto norm = [&](const QString& s) { return cs ? s : s.toUpper(); };
    const QString needle = norm(text);
    const QString name = norm(GetName());
    // Only the relation's name heeds foPartialMatch; column names below match by containment
    // either way. Searching "id" without it misses a table "orders_id" but finds its column
    // "customer_id".
    if (options.Contains(foPartialMatch) ? name.contains(needle) : name == needle) results.AddResult(this, srName, nullptr, -1, GetName());
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        IKLR_BaseInterface* c = columns->Get(i);
        if (norm(c->GetName()).contains(needle)) results.AddResult(c, srField, this, -1, c->GetName());
    }
}
