// The tables and views of the catalogue: "show table status" read into table and view objects,
// the options and merge details of tables, the sources of views; the columns of many relations
// with one statement (ReadColumnsOf).
#include <memory>

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QRegularExpression>

#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMySQLRelation.h"
#include "uMySQLSchema.h"
#include "uMySQLTable.h"
#include "uMySQLTokenizer.h"
#include "uMySQLView.h"

using namespace klrmy;


// Only options present in the text are set; the others keep what the table had. From "max_rows=100
// checksum=1 partitioned stats_persistent=0" come a maximum of 100, checksum on and the kept text
// "STATS_PERSISTENT=0".
void MySQLApplyCreateOptions(TMySQLTable& table, const QString& createOptions) {
    // Older servers separate the pairs with commas, newer ones with blanks
    const QStringList pairs = createOptions.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    QStringList others;
    for (const QString& pair : pairs) {
        const int eq = pair.indexOf(QLatin1Char('='));
        // Bare words such as "partitioned" carry no value and are dropped here; FillRelation looks
        // for that word itself.
        if (eq < 0) continue;
        const QString name = pair.left(eq).trimmed().toLower();
        bool ok = false;
        // Text that is no number, or one beyond the range of int, clears ok: the row limits then
        // become 0 and the flags off.
        const int value = pair.mid(eq + 1).trimmed().toInt(&ok);
        if (name == QLatin1String("min_rows")) table.SetMinRows(ok ? value : 0);
        else if (name == QLatin1String("max_rows")) table.SetMaxRows(ok ? value : 0);
        else if (name == QLatin1String("pack_keys")) table.SetPackKeys(ok && value == 1);
        else if (name == QLatin1String("checksum")) table.SetChecksum(ok && value == 1);
        else if (name == QLatin1String("delay_key_write")) table.SetDelayKeyWrite(ok && value == 1);
        // The row format is the caller's; any other option is kept as the server wrote it
        else if (name != QLatin1String("row_format")) others << name.toUpper() + QLatin1Char('=') + pair.mid(eq + 1).trimmed();
    }
    // Set even when nothing was collected, so options from an earlier call do not linger.
    table.SetServerOptions(others.join(QLatin1Char(' ')));
}

QString MySQLPartitionClause(const QString& createTable) {
    // The optional front part takes in the opening of a version comment, so that the match starts
    // at the comment and its end can be cut off below.
    static const QRegularExpression start(QStringLiteral("(?:/\\*!\\d+\\s*)?\\bPARTITION BY\\b"));
    // After the column list: the clause follows the table options
    const int close = createTable.lastIndexOf(QLatin1String("\n)"));
    // Starting behind the column list keeps the words PARTITION BY in a column's comment or
    // default from being taken for the clause. Without a closing line the whole text is searched.
    const QRegularExpressionMatch m = start.match(createTable, close < 0 ? 0 : close);
    if (!m.hasMatch()) return QString();
    QString clause = createTable.mid(m.capturedStart()).trimmed();
    if (clause.startsWith(QLatin1String("/*!"))) {
        clause = clause.mid(clause.indexOf(QLatin1String("PARTITION BY")));
        if (clause.endsWith(QLatin1String("*/"))) clause.chop(2);
    }
    return clause.trimmed();
}

void MySQLApplyMergeDetails(TMySQLTable& table, const QString& createTable) {
    const std::vector<TMyCodeToken> t = MySQLCodeTokens(createTable);
    // Gives an empty string for identifiers and for positions past the end. A column called engine
    // is thus not mistaken for the keyword, and looking ahead needs no bounds check.
    const auto upper = [&](size_t i) { return i < t.size() && !t[i].Ident ? t[i].Value.toUpper() : QString(); };
    size_t i = 0;
    KStringList sources;
    // For ENGINE=MRG_MyISAM INSERT_METHOD=LAST UNION=(`a`,`b`) one pass sets misLast and collects
    // a and b. If UNION does not come next, the search goes on to a later ENGINE, and ends when
    // there is none.
    for (;;) {
        while (i < t.size() && upper(i) != QLatin1String("ENGINE")) ++i;
        if (i >= t.size()) break;
        ++i;
        while (i < t.size() && upper(i) != QLatin1String("INSERT_METHOD") && upper(i) != QLatin1String("UNION")) ++i;
        // Stands when the statement names no insert method, so that case sets misNo and does not
        // throw.
        QString method = QStringLiteral("NO");
        if (upper(i) == QLatin1String("INSERT_METHOD")) {
            // The value is two tokens on, behind the equals sign. If the text breaks off before
            // it, the method is empty and ends in the exception below.
            method = upper(i + 2);
            i += 3;
        }
        if (method == QLatin1String("NO")) table.SetMergeInsertMethod(misNo);
        else if (method == QLatin1String("FIRST")) table.SetMergeInsertMethod(misFirst);
        else if (method == QLatin1String("LAST")) table.SetMergeInsertMethod(misLast);
        else throw Exception(QStringLiteral("Unhandled merge insert method: %1").arg(method));
        if (upper(i) != QLatin1String("UNION")) continue;
        // Steps over UNION, the equals sign and the opening parenthesis to the first table name.
        i += 3;
        while (i < t.size() && !t[i].Is(QLatin1String(")"))) {
            sources.Add(t[i].Value);
            ++i;
            if (i < t.size() && t[i].Is(QLatin1String(","))) ++i;
        }
        break;
    }
    // Also reached without a UNION, in which case the table gets an empty list.
    table.SetMergeTables(sources);
}

// Escapes the LIKE wildcards, so that my_table becomes my\_table and does not also match
// "my1table". The backslash itself is escaped too, or it would act on the character behind it.
QString MySQLLikeLiteral(const QString& name) {
    QString pattern;
    for (const QChar c : name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('%')) pattern += QLatin1Char('\\');
        pattern += c;
    }
    return MySQLStringLiteral(pattern);
}

// An empty name means the whole schema.
void TMySQLSchema::DoGetRelations() { ReadRelations(QString()); }

// Tables and views load alike because only the status row tells which of the two a name is; asking
// for a table can therefore add a view.
void TMySQLSchema::DoLoadTable(const QString& name) { ReadRelations(name); }

void TMySQLSchema::DoLoadView(const QString& name) { ReadRelations(name); }

void TMySQLSchema::ReadRelations(const QString& likeName) {
    const TCatalogueRead read(*this);
    // FillRelation turns collations into character sets row by row, so they are read before the
    // status query starts.
    GetCollations();
    // One relation by its name: from 5.0 on by "WHERE Name =" with a catalogue string, which
    // every sql_mode reads alike (a LIKE pattern's backslash escapes are no escapes under
    // NO_BACKSLASH_ESCAPES); older servers know LIKE only, and no such mode
    QString filter;
    if (!likeName.isEmpty())
        filter = Version >= v50x ? QStringLiteral(" WHERE Name = ") + MySQLCatalogueString(likeName)
                                 : QStringLiteral(" LIKE ") + MySQLLikeLiteral(likeName);
    // Sequences are listed as InnoDB tables by "show table status"; "show full tables" (of the
    // whole database: it takes no condition on the name that reads alike in every sql_mode)
    // tells them
    QStringList sequences;
    if (NewerThan51) {
        ForEachRow(QStringLiteral("show full tables"), [&](TKLR_Cursor* q) {
            // The heading of the first column contains the database name, so it is fetched by
            // position and then used for the lookup.
            if (q->GetFieldAsStringByName(QStringLiteral("Table_type")) == QLatin1String("SEQUENCE"))
                sequences << q->GetFieldAsStringByName(q->GetFieldName(0));
        });
    }
    // The relations listed, by name: looked up for every row
    TRelationLookup listed;
    // This index holds plain pointers and serves this one read; FillRelation adds to it whatever
    // it creates.
    TKLR_InterfaceList* tables = GetTables();
    for (int i = 0; i < tables->Count(); ++i)
        if (auto* table = dynamic_cast<TMySQLTable*>(tables->Get(i)->GetImplementor())) listed.Tables.insert(table->GetName(), table);
    TKLR_InterfaceList* relations = GetRelations();
    // Search names cover tables and views together, which keeps FillRelation from entering a
    // relation twice in the common list.
    for (int i = 0; i < relations->Count(); ++i) listed.SearchNames.insert(KLR_ItemSearchName(relations->Get(i)));
    // If a caller has already begun fetching, ending it here would cut the caller's own run short.
    // So only the call that began it ends it, on success and on failure alike.
    const bool wasFetching = GetSchemaIsFetching();
    StartFetching();
    try {
        ForEachRow(QStringLiteral("show table status") + filter, [&](TKLR_Cursor* q) { FillRelation(q, sequences, listed); });
    } catch (...) {
        if (!wasFetching) EndFetching();
        throw;
    }
    if (!wasFetching) EndFetching();
    // View sources need a statement per view and are read once the status rows are done. A full
    // read renews the source of every listed view, a named one only that of the exact name.
    TKLR_InterfaceList* views = GetViews();
    for (int i = 0; i < views->Count(); ++i) {
        auto* view = dynamic_cast<TMySQLView*>(views->Get(i)->GetImplementor());
        if (view && (likeName.isEmpty() || view->GetName() == likeName)) ReadViewSource(view);
    }
}

// Turns one status row into a view or a table. Views have no engine, so a null in that column
// decides; objects already listed are kept and not created again.
void TMySQLSchema::FillRelation(TKLR_Cursor* q, const QStringList& sequences, TRelationLookup& listed) {
    const QString name = q->GetFieldAsStringByName(QStringLiteral("Name"));
    // Older servers head the engine column "Type".
    const QString engineColumn = q->FieldExists(QStringLiteral("Type")) ? QStringLiteral("Type") : QStringLiteral("Engine");
    if (q->FieldIsNullByName(engineColumn)) {
        if (GetViews()->ByName(name, QString(), false)) return;
        IKLR_SchemaObject* view = CreateSchemaObject(otView);
        view->Loading();
        view->SetName(name);
        view->Loaded();
        GetViews()->Add(view);
        if (!listed.SearchNames.contains(view->GetSearchName())) {
            GetRelations()->Add(view);
            listed.SearchNames.insert(view->GetSearchName());
        }
        return;
    }
    const TMyTableType type = MyTableTypeFromEngine(q->GetFieldAsStringByName(engineColumn));
    // Rows with an unrecognised engine are skipped, as are sequences, which would otherwise show
    // up as InnoDB tables.
    if (type == ttUnknown || sequences.contains(name)) return;
    // The lookup is by exact case, so T1 and t1 remain two tables on servers that tell them apart.
    TMySQLTable* table = listed.Tables.value(name);
    if (!table) {
        // Owned here until all details are in: ReadCreateDetails can throw, and the half-filled
        // table is then deleted without having entered a list. Ownership is given up just before
        // the table is added.
        std::unique_ptr<IKLR_SchemaObject> made(CreateSchemaObject(otTable));
        table = dynamic_cast<TMySQLTable*>(made->GetImplementor());
        table->Loading();
        table->SetName(name);
        table->SetMyTableType(type);
        // Newer servers report the format in use whether or not one was asked for; the one asked
        // for stands in "Create_options"
        const QString createOptions = q->GetFieldAsStringByName(QStringLiteral("Create_options"));
        QString rowFormat = q->GetFieldAsStringByName(QStringLiteral("Row_format")).toLower();
        if (NewerThan51) {
            // With "row_format=COMPRESSED" the table gets rfDefault plus the name "compressed".
            // Without a match the format is emptied, so a merely reported "Dynamic" is not
            // recorded as a requested one.
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("(?:^|[\\s,])row_format=(\\w+)"), QRegularExpression::CaseInsensitiveOption).match(createOptions);
            rowFormat = m.hasMatch() ? m.captured(1).toLower() : QString();
        }
        table->SetRowFormat(rowFormat == QLatin1String("dynamic") ? rfDynamic : rowFormat == QLatin1String("fixed") ? rfFixed : rfDefault);
        // COMPRESSED, COMPACT, REDUNDANT, PAGE: kept by their name
        if (NewerThan51 && !rowFormat.isEmpty() && rowFormat != QLatin1String("dynamic") && rowFormat != QLatin1String("fixed"))
            table->SetRowFormatName(rowFormat);
        MySQLApplyCreateOptions(*table, createOptions);
        if (NewerThan51) {
            table->SetTableComment(q->GetFieldAsStringByName(QStringLiteral("Comment")));
            // The column is null for a table without an auto-increment column, which then gets no
            // start value.
            if (!q->FieldIsNullByName(QStringLiteral("Auto_increment")))
                table->SetAutoIncrementStart(q->GetFieldAsInt64ByName(QStringLiteral("Auto_increment")));
        }
        // The status row lacks the merge sources and the partition clause. They cost a further
        // statement per table, so it is run only for tables that need it.
        if (type == ttMerge || createOptions.contains(QLatin1String("partitioned"), Qt::CaseInsensitive)) ReadCreateDetails(table);
        if (SupportsFeature(1)) {
            const QString collation = q->GetFieldAsStringByName(QStringLiteral("Collation"));
            if (const QString characterSet = CollationCharacterSet(collation); !characterSet.isEmpty()) table->SetDefaultCharacterSet(characterSet);
            table->SetDefaultCollation(collation);
        }
        table->Loaded();
        made.release();
        GetTables()->Add(table);
        listed.Tables.insert(name, table);
        if (!listed.SearchNames.contains(table->GetSearchName())) {
            GetRelations()->Add(table);
            listed.SearchNames.insert(table->GetSearchName());
        }
    }
    // A table already listed comes straight here: its properties are not read again from the row.
    table->Loading();
    table->Loaded();
}

// Fetches the CREATE statement and passes it to the merge and partition parsers. If no row comes
// back, the text stays empty and so do the merge sources and the partition clause.
void TMySQLSchema::ReadCreateDetails(TMySQLTable* table) {
    std::unique_ptr<TKLR_Cursor> q(GetConnection()->NewCursor(QStringLiteral("get merge table details")));
    q->GetSQL().Add(QStringLiteral("SHOW CREATE TABLE ") + GetObjectDelimitedName(table->GetName(), false));
    q->Open();
    QString ddl;
    try {
        // The second column holds the statement, the first the table's name.
        if (!q->GetEof()) ddl = q->GetFieldAsStringByName(q->GetFieldName(1));
    } catch (...) {
        q->Close();
        throw;
    }
    // Closed before parsing, since MySQLApplyMergeDetails throws on an unknown insert method.
    q->Close();
    if (table->GetMyTableType() == ttMerge) MySQLApplyMergeDetails(*table, ddl);
    table->SetPartitionClause(MySQLPartitionClause(ddl));
}

void TMySQLSchema::ReadViewSource(TMySQLView* view) {
    const QString delimited = GetObjectDelimitedName(view->GetName(), false);
    QString create;
    // The text is collected before the view is touched, so a failing statement leaves the view's
    // earlier source in place.
    ForEachRow(QStringLiteral("SHOW CREATE VIEW ") + delimited, [&](TKLR_Cursor* q) { create = q->GetFieldAsStringByName(q->GetFieldName(1)); });
    KStringList source;
    source.SetText(MySQLViewSourceFromCreate(create, delimited));
    view->Loading();
    view->SetViewSource(source);
    view->ApplyCreateText(create);
    view->Loaded();
}

namespace {
// Returns null for whatever ReadColumnsOf must not fill: a null or foreign relation, one with its
// columns built, a new one, and one without a schema or from another schema.
TMySQLRelation* UnreadRelation(IKLR_Relation* relation, TMySQLSchema* schema) {
    auto* r = relation ? dynamic_cast<TMySQLRelation*>(relation->GetImplementor()) : nullptr;
    if (!r || r->ColumnsBuilt() || r->IsNew() || !r->GetSchema() || r->GetSchema()->GetImplementor() != schema) return nullptr;
    return r;
}
}  // namespace

bool TMySQLSchema::ColumnsUnread(IKLR_Relation* relation) { return UnreadRelation(relation, this) != nullptr; }

void TMySQLSchema::ReadColumnsOf(const std::vector<IKLR_Relation*>& relations) {
    // Keyed by name, so a relation passed twice is read once.
    QHash<QString, TMySQLRelation*> pending;
    for (IKLR_Relation* relation : relations)
        if (TMySQLRelation* r = UnreadRelation(relation, this)) pending.insert(r->GetName(), r);
    if (pending.isEmpty() || !GetConnection()) return;
    // Reading singly lets each relation run its own column read, which is also the path when
    // CatalogueDefaults is off.
    if (!CatalogueDefaults || pending.size() == 1) {
        for (TMySQLRelation* r : std::as_const(pending)) r->GetColumns();
        return;
    }
    const TCatalogueRead read(*this);
    // The rows look up collations: read before the cursor is taken
    GetCollations();
    // Each relation's rows with its own checks: tables whose names differ only in case may
    // come interleaved
    QHash<QString, TMySQLColumnRead> states;
    // Every relation begun here must be finished, by EndColumnRead after the last row or by
    // DropColumns on an error.
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        it.value()->BeginColumnRead();
        states.insert(it.key(), TMySQLColumnRead{this, SupportsFeature(1), true, {}});
    }
    TMySQLRelation* current = nullptr;
    // Points into states, which is safe only because nothing is inserted there once the rows are
    // being read.
    TMySQLColumnRead* state = nullptr;
    QString currentName;
    try {
        ForEachRow(MySQLColumnSelect(GetName(), QString(), CheckLevels), [&](TKLR_Cursor* q) {
            const QString name = q->GetFieldAsStringByName(QStringLiteral("Relation"));
            // Looks up only when the name changes. With rows in the order t1, T1, t1 the third
            // finds the state of t1 as the first left it. Rows of relations not asked for find
            // nothing and are passed over.
            if (!state || name != currentName) {
                currentName = name;
                current = pending.value(name);
                const auto found = states.find(name);
                state = found == states.end() ? nullptr : &found.value();
            }
            if (current && state) current->AddColumnRow(q, *state);
        });
    } catch (...) {
        // Unread again: each relation reads its own when next asked
        for (TMySQLRelation* r : std::as_const(pending)) r->DropColumns();
        throw;
    }
    // Covers relations that received no row as well, so none is left in a begun read.
    for (TMySQLRelation* r : std::as_const(pending)) r->EndColumnRead();
}
