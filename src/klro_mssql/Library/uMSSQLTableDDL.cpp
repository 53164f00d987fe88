// The table's statements: CREATE TABLE and the alter script of an edited copy, in seven
// sections (drop columns, add columns, drop defaults, renames, alter columns, add defaults, the
// primary key). Every name is delimited by the schema, default constraint names included.
#include "uKLR_DDLList.h"
#include "uMSSQLColumn.h"
#include "uMSSQLTable.h"

namespace {

const QString kTableCRLF = QStringLiteral("\r\n");

// The lists hand out interfaces while the scripts need the concrete column, hence the step through
// the implementor. A null item or a column of another class gives nullptr, which the callers skip.
TMSSQLColumn* MSColumn(IKLR_BaseInterface* item) { return item ? dynamic_cast<TMSSQLColumn*>(item->GetImplementor()) : nullptr; }

}  // namespace

QString TMSSQLTable::GetCreateTableSQL(bool withPrimaryKey) {
    IKLR_Schema* schema = GetSchema();
    const auto delimited = [schema](const QString& name) { return schema ? schema->GetObjectDelimitedName(name, false) : name; };
    QString sql = QStringLiteral("CREATE TABLE ") + GetQualifiedDelimitedName() + QStringLiteral(" (") + kTableCRLF;
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        auto* column = dynamic_cast<IKLR_Column*>(columns->Get(i));
        sql += QStringLiteral("    ") + column->GetCreateSQL();
        // The last column gets no comma, so the key part below has to bring its own.
        if (i < columns->Count() - 1) sql += QLatin1Char(',') + kTableCRLF;
    }
    if (withPrimaryKey) {
        QStringList keys;
        // The key object goes before the flags because it holds the key's own column order. For a
        // key on B, A in a table with columns A, B it gives B, A, while the flags can only give
        // the table's order.
        IKLR_PrimaryKeyConstraint* key = GetPrimaryKey();
        if (key) {
            TKLR_InterfaceList* keyColumns = key->GetColumns();
            for (int i = 0; i < keyColumns->Count(); ++i) keys << keyColumns->Get(i)->GetDelimitedName();
        } else {
            for (int i = 0; i < columns->Count(); ++i)
                if (auto* column = dynamic_cast<IKLR_Column*>(columns->Get(i)); column->GetPrimaryKey()) keys << column->GetDelimitedName();
        }
        if (!keys.isEmpty()) {
            for (QString& k : keys) k.prepend(QStringLiteral("      "));
            sql += QStringLiteral(", ") + kTableCRLF + QStringLiteral("    ");
            // An empty name leaves out the CONSTRAINT part, and the server then names the key
            // itself. With the name PK_T and a clustered key the line reads CONSTRAINT [PK_T]
            // PRIMARY KEY CLUSTERED (, followed by one key column per line.
            const QString keyName = GetPrimaryKeyName();
            if (!keyName.isEmpty()) sql += QStringLiteral("CONSTRAINT ") + delimited(keyName);
            sql += QStringLiteral(" PRIMARY KEY ");
            // Without a key object the cast of the null pointer gives null, neither word is
            // written and the server chooses the kind.
            if (auto* ms = dynamic_cast<IKLR_MSUniqueConstraint*>(key))
                sql += ms->GetIsClustered() ? QStringLiteral("CLUSTERED ") : QStringLiteral("NONCLUSTERED ");
            sql += QLatin1Char('(') + kTableCRLF + keys.join(QLatin1Char(',') + QStringLiteral(" ") + kTableCRLF) + kTableCRLF + QStringLiteral("    )");
        }
    }
    sql += kTableCRLF + QLatin1Char(')');
    // A filegroup of blanks counts as none, and the table goes to the database's default
    // filegroup.
    if (!m_filegroup.trimmed().isEmpty()) sql += QStringLiteral(" ON ") + delimited(m_filegroup.trimmed());
    return sql;
}

TDDLList* TMSSQLTable::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TKLR_SchemaObject::ExtractDDL(options);
    // GO separates batches for the client tools and is no statement the server knows, so it is
    // added only where a script is asked for.
    const QString end = options.Contains(meoScript) ? QStringLiteral("\r\nGO\r\n") : QString();
    const bool modified = options.Contains(meoModified);
    TKLR_InterfaceList* columns = GetColumns();
    if (modified) {
        // The NULL values are replaced before the alter items, since the server refuses to make a
        // column NOT NULL while rows still hold NULL.
        for (int i = 0; i < columns->Count(); ++i)
            if (TMSSQLColumn* column = MSColumn(columns->Get(i)); column && !column->GetNotNullSQL().isEmpty())
                AddDDLItem(column->GetNotNullSQL() + end, QStringLiteral("Set NULL values to given value."));
        AddAlterItems(end);
    } else {
        // A single statement always carries the key; only a script can leave it out, and does
        // unless the key option is set.
        const bool keyInline = !options.Contains(meoScript) || options.Contains(meoPrimaryKeyConstraint);
        AddDDLItem(GetCreateTableSQL(keyInline) + end, QStringLiteral("Create Table"));
        for (int i = 0; i < columns->Count(); ++i)
            if (TMSSQLColumn* column = MSColumn(columns->Get(i)); column && !column->GetBindDefaultSQL().isEmpty())
                AddDDLItem(column->GetBindDefaultSQL() + end, QStringLiteral("Bind default"));
    }
    if (options.Contains(meoObjectDescription)) AddDescriptionItems(options, end, "Comment for table");
    return list;
}

// The order of the sections matters: the server refuses to drop or alter the type of a column that
// a default constraint still depends on, so defaults go first and come back last. Items are added
// in the order in which they have to run.
void TMSSQLTable::AddAlterItems(const QString& end) {
    IKLR_Schema* schema = GetSchema();
    const auto delimited = [schema](const QString& name) { return schema ? schema->GetObjectDelimitedName(name, false) : name; };
    const QString header = QStringLiteral("ALTER TABLE ") + GetQualifiedDelimitedName();
    // Holds the lines of one ALTER TABLE, starting with its header. Call flush only after adding a
    // line, or a bare header becomes an item.
    QStringList work{header};
    const auto flush = [&](const char* title) {
        AddDDLItem(work.join(kTableCRLF).trimmed() + end, QString::fromLatin1(title));
        // Starting again from the header makes the next section a statement of its own.
        work = QStringList{header};
    };
    // the stored columns taken out since the last save
    std::vector<TMSSQLColumn*> deleted;
    // A column added and removed between two saves is still new and never reached the server, so
    // there is nothing to drop. The pointers are borrowed from the list of removed columns.
    for (const auto& removed : RemovedColumns())
        if (TMSSQLColumn* column = dynamic_cast<TMSSQLColumn*>(removed.get()); column && !column->IsNew()) deleted.push_back(column);
    const KStringList& saved = SavedColumnNames();
    std::vector<TMSSQLColumn*> added, kept;
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        TMSSQLColumn* column = MSColumn(columns->Get(i));
        if (!column) continue;
        // A renamed column is looked up by its old name: with Qty renamed to Amount, Qty is found
        // among the saved names and the column is kept. Looked up as Amount it would be added as a
        // second column.
        const QString stored = column->GetOldName().isEmpty() ? column->GetName() : column->GetOldName();
        (column->IsNew() || saved.IndexOf(stored) < 0 ? added : kept).push_back(column);
    }

    // 1. drop columns, their default constraints first
    if (!deleted.empty()) {
        // Unbinding is a statement of its own, so these items are added before the shared ALTER
        // TABLE is flushed.
        for (TMSSQLColumn* column : deleted)
            if (!column->GetUnbindDefaultSQL().isEmpty()) AddDDLItem(column->GetUnbindDefaultSQL() + end, QStringLiteral("Unbind default before drop column"));
        bool constraintLine = false;
        for (TMSSQLColumn* column : deleted) {
            if (column->GetDefaultConstraint().isEmpty()) continue;
            // Constraints and columns share one DROP list, in which only the first entry carries
            // DROP. Columns a and b with defaults DF_a and DF_b give DROP CONSTRAINT [DF_a], then
            // ", CONSTRAINT [DF_b]", ", COLUMN [a]" and ", COLUMN [b]".
            const bool first = !constraintLine || deleted.size() == 1;
            work << QStringLiteral("  %1 %2").arg(first ? QStringLiteral("DROP CONSTRAINT") : QStringLiteral(", CONSTRAINT"),
                                                 TMSSQLModule::DelimitedPart(column->GetDefaultConstraint()));
            constraintLine = true;
        }
        for (size_t i = 0; i < deleted.size(); ++i) {
            TMSSQLColumn* column = deleted[i];
            // The server still knows a column that was renamed and then removed by its old name.
            const QString name = delimited(column->GetOldName().isEmpty() ? column->GetName() : column->GetOldName());
            if (deleted.size() == 1 && !constraintLine) work << QStringLiteral("  DROP COLUMN %1").arg(name);
            else
                work << QStringLiteral("  %1 %2 ").arg(i == 0 && !constraintLine ? QStringLiteral("DROP COLUMN") : QStringLiteral(", COLUMN"), name);
        }
        flush("Drop Columns");
    }
    // 2. add columns
    if (!added.empty()) {
        const size_t n = added.size();
        for (size_t j = 1; j <= n; ++j) {
            const QString definition = added[j - 1]->GetCreateSQL();
            // ADD is written once and each line but the last ends in a comma: three columns give
            // "ADD a,", "b," and "c", a single one "ADD a".
            if (j == 1 || n == 1) work << (n > 1 ? QStringLiteral("  ADD %1,") : QStringLiteral("  ADD %1")).arg(definition);
            else work << (j < n ? QStringLiteral("      %1,") : QStringLiteral("      %1")).arg(definition);
        }
        flush("Add Columns");
    }
    // 3. drop the defaults of changed columns
    int lines = 0;
    for (TMSSQLColumn* column : kept) {
        // Added at once, while the constraint drops wait in work for the flush after the loop, so
        // every unbind item precedes them.
        if (!column->GetUnbindDefaultSQL().isEmpty())
            AddDDLItem(column->GetUnbindDefaultSQL() + end, QStringLiteral("Unbind default before alter column"));
        const QString drop = column->GetDefaultConstraintDropSQL();
        if (drop.isEmpty()) continue;
        // The counter picks the opening words, with later lines starting with a comma, and
        // afterwards tells whether there is anything to flush.
        work << (lines++ == 0 ? QStringLiteral("  DROP CONSTRAINT %1") : QStringLiteral("  , %1")).arg(drop);
    }
    if (lines > 0) flush("Drop Defaults for Columns");
    // 4. renames
    for (TMSSQLColumn* column : kept)
        if (!column->GetRenameSQL().isEmpty()) AddDDLItem(column->GetRenameSQL() + end, QStringLiteral("Rename column"));
    // 5. alter columns
    std::vector<TMSSQLColumn*> changedAndNew = kept;
    // New columns can join only now, because the statement of section 2 has to create them before
    // they are altered or given defaults.
    changedAndNew.insert(changedAndNew.end(), added.begin(), added.end());
    // ALTER COLUMN takes one column per ALTER TABLE, so each column gets its own item and work is
    // not used.
    for (TMSSQLColumn* column : changedAndNew)
        if (const QString alter = column->GetAlterSQL(); !alter.isEmpty())
            AddDDLItem(header + kTableCRLF + QStringLiteral("  ") + alter + end, QStringLiteral("Alter Column"));
    // 6. add the defaults of changed and new columns
    lines = 0;
    for (TMSSQLColumn* column : changedAndNew) {
        if (!column->GetBindDefaultSQL().isEmpty())
            AddDDLItem(column->GetBindDefaultSQL() + end, QStringLiteral("Bind default before alter column"));
        // The default goes on after the column has its final type, as an existing constraint would
        // block that change.
        const QString add = column->GetDefaultConstraintAddSQL();
        if (add.isEmpty()) continue;
        work << (lines++ == 0 ? QStringLiteral("  ADD CONSTRAINT %1") : QStringLiteral(" , %1")).arg(add);
    }
    if (lines > 0) flush("Add Defaults for Columns");
    // 7. the primary key of flagged columns where the table has no key object
    if (!IsNew() && !GetPrimaryKey()) {
        // A table that has a key object never gets here, so an existing key is not added twice.
        // ModifyFromChangedCopy later makes the object for the key added here.
        QStringList keys;
        for (int i = 0; i < columns->Count(); ++i)
            if (auto* column = dynamic_cast<IKLR_Column*>(columns->Get(i)); column->GetPrimaryKey()) keys << column->GetDelimitedName();
        if (!keys.isEmpty()) {
            QString line = QStringLiteral("  ADD ");
            if (!GetPrimaryKeyName().isEmpty()) line += QStringLiteral("CONSTRAINT ") + delimited(GetPrimaryKeyName()) + QLatin1Char(' ');
            // With the name PK_T and flagged columns A and B the line reads ADD CONSTRAINT [PK_T]
            // PRIMARY KEY  ([A], [B]), the columns in table order.
            work << line + QStringLiteral("PRIMARY KEY  (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
            flush("Add Primary Key Constraint");
        }
    }
}
