/*
 * Reads the catalogue of an ODBC data source and builds tables, views, columns, keys and indices
 * from it, mostly on first request. The family's hooks at the top lead from a generic object back
 * to its schema, which runs the catalogue call and fills the object. ReadCatalog carries the
 * standard calls over one shared statement, so a row handler must not start another read. A
 * refused call leaves the information absent, while a lost link is raised. Answers about the
 * driver and the lists read are cached; Clear drops what depends on the catalogue, and
 * SetConnection also drops the DBMS kind and the quote character.
 */
#include "uKLR_ODBCSchema.h"

#include <sql.h>
#include <sqlext.h>

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <map>

#include "uKLR_Connection.h"

namespace {

// Columns are counted from 1, as the ODBC documentation numbers them, so column 4 reads list index
// 3. QList::value gives an empty QVariant past the end, so a driver returning short rows yields
// empty text instead of an out-of-range access.
QString Text(const QList<QVariant>& row, int column) { return row.value(column - 1).toString(); }
QVariant Value(const QList<QVariant>& row, int column) { return row.value(column - 1); }

// The statement's error says the link to the data source is gone
bool LinkGone(const EOdbcError& e, KOdbcConnection* odbc) { return KOdbcLinkLost(e) || !odbc || !odbc->Connected(); }

}  // namespace

// ---- the family's hooks ----

QString TODBCFamily::DelimitedName(IKLR_Schema* schema, const QString& name) {
    if (!schema) return name;
    // The object behind the interface is asked first, since only TODBCSchema has QuoteName;
    // another implementation falls back to the interface's own delimiting. Without a schema the
    // name stays bare.
    if (auto* odbc = dynamic_cast<TODBCSchema*>(schema->GetImplementor())) return odbc->QuoteName(name);
    return schema->GetObjectDelimitedName(name, false);
}

void TODBCFamily::LoadColumns(IKLR_Schema* owner, IKLR_Relation* relation, TKLR_InterfaceList* columns) {
    // A missing owner, or one that is not an ODBC schema, leaves the column list as it was.
    if (auto* odbc = dynamic_cast<TODBCSchema*>(owner ? owner->GetImplementor() : nullptr))
        odbc->LoadColumns(relation, columns);
}

IKLR_PrimaryKeyConstraint* TODBCFamily::NewPrimaryKey() { return new TODBCPrimaryKeyConstraint(); }

void TODBCFamily::LoadPrimaryKey(IKLR_Schema* owner, IKLR_Table* table) {
    auto* odbc = dynamic_cast<TODBCSchema*>(owner ? owner->GetImplementor() : nullptr);
    auto* odbcTable = dynamic_cast<TODBCTable*>(table ? table->GetImplementor() : nullptr);
    // Both casts must succeed: the key is stored through TODBCTable, so a view or another family's
    // table is passed over without an error.
    if (odbc && odbcTable) odbc->ReadPrimaryKey(odbcTable);
}

bool TODBCFamily::LoadTableForeignKeys(IKLR_Schema* owner, IKLR_Table* table) {
    auto* odbc = dynamic_cast<TODBCSchema*>(owner ? owner->GetImplementor() : nullptr);
    auto* odbcTable = dynamic_cast<TODBCTable*>(table ? table->GetImplementor() : nullptr);
    if (!odbc || !odbcTable) return false;
    // True means that the schema handled the request, not that keys were found: a table without
    // foreign keys also gives true.
    odbc->LoadTableForeignKeys(odbcTable);
    return true;
}

// ---- schema ----

TODBCSchema::TODBCSchema() = default;

TODBCSchema::~TODBCSchema() {
    // Table keys not yet moved into the whole list are freed here, while this class's members
    // still exist. A base destructor could no longer reach this class's Clear.
    Clear();
    m_query.reset();
}

IKLR_Schema* ODBC_CreateSchema() { return new TODBCSchema(); }

void TODBCSchema::SetConnection(TKLR_Connection* value) {
    // The check comes before any change, so a rejected connection leaves the schema as it was. It
    // also justifies the static cast of the native connection below. Null is accepted and detaches
    // the schema.
    if (value && (value->GetConnectionType() != ctODBC || !value->GetNativeConnection()))
        throw EIntfCastError(QStringLiteral("The ODBC schema reads ODBC data sources only; the connection given is "
                                            "of another kind"));
    Clear();
    m_connection = value;
    m_query.reset();
    m_kind.reset();
    m_quote.reset();
    m_catalog.reset();
    m_hasPrimaryKeys.reset();
    if (!value) return;
    m_query = std::make_unique<KOdbcQuery>(static_cast<KOdbcConnection*>(value->GetNativeConnection()));
    // A connection that is not open yet is accepted; its kind is then found on the first later
    // question.
    if (m_query->Connection()->Connected()) GetODBCSchemaType();
}

KOdbcConnection& TODBCSchema::Odbc() {
    // For callers that cannot go on without a connection: it raises instead of returning null.
    // Methods that can answer without one test m_query themselves.
    if (!m_query || !m_query->Connection()) throw EKLR(QStringLiteral("The ODBC schema has no connection"));
    return *m_query->Connection();
}

TODBCSchemaType TODBCSchema::GetODBCSchemaType() {
    if (m_kind) return *m_kind;
    // This ostUnknown is not stored, so the question is asked again once the connection is open.
    // An unknown kind found below is stored, because the driver has then been asked.
    if (!m_query || !m_query->Connection() || !m_query->Connection()->Connected()) return ostUnknown;
    TODBCSchemaType kind = ostUnknown;
    try {
        const QString dbms = m_query->Connection()->GetInfoString(SQL_DBMS_NAME);
        // These names are compared exactly, including case. Any other DBMS stays ostUnknown and
        // takes the general path, without the special handling of defaults, keys and index orders.
        if (dbms == QLatin1String("Oracle")) kind = ostOracle;
        else if (dbms == QLatin1String("Microsoft SQL Server")) kind = ostMSSQL;
        else if (dbms == QLatin1String("ACCESS")) kind = ostAccess;
        else if (KOdbcIsSQLite(dbms)) kind = ostSQLite;
        else if (KOdbcIsMySQL(dbms)) kind = ostMySQL;
    } catch (const EOdbcError&) {
        // a driver that does not tell its DBMS is of no known kind
    }
    m_kind = kind;
    return kind;
}

TKLR_Datatype TODBCSchema::SqlTypeToDatatype(int sqlType) {
    // LoadColumns passes SQLite types through KOdbcSQLiteColumnType first; for other sources the
    // driver's code arrives unchanged. Distinctions can be lost here, as the three binary codes
    // all become dtBLOB. A driver-specific code gives dtUnknown and the column is still listed.
    switch (sqlType) {
    case SQL_CHAR: return dtChar;
    case SQL_NUMERIC: return dtNumeric;
    case SQL_DECIMAL: return dtDecimal;
    case SQL_INTEGER: return dtInt32;
    case SQL_SMALLINT: return dtInt16;
    case SQL_FLOAT: case SQL_REAL: return dtFloat32;
    case SQL_DOUBLE: return dtDouble;
    case 9: case 11: case SQL_TYPE_TIMESTAMP: return dtDateTime;
    case SQL_VARCHAR: return dtVarChar;
    case SQL_TYPE_DATE: return dtDate;
    case SQL_TYPE_TIME: return dtTime;
    case SQL_GUID: return dtGUID;
    case SQL_WLONGVARCHAR: return dtNText;
    case SQL_WVARCHAR: return dtNVarChar;
    case SQL_WCHAR: return dtNChar;
    case SQL_BIT: return dtBit;
    case SQL_TINYINT: return dtInt8;
    case SQL_BIGINT: return dtInt64;
    case SQL_LONGVARBINARY: case SQL_VARBINARY: case SQL_BINARY: return dtBLOB;
    case SQL_LONGVARCHAR: return dtText;
    default: return dtUnknown;
    }
}

TKLR_ReferentialRule TODBCSchema::FKRuleToType(int rule) {
    // SQL_RESTRICT and SQL_NO_ACTION both end as rrRestricted, so the model does not tell them
    // apart.
    switch (rule) {
    case SQL_CASCADE: return rrCascade;
    case SQL_SET_NULL: return rrSetNULL;
    case SQL_SET_DEFAULT: return rrSetDefault;
    default: return rrRestricted;
    }
}

QString TODBCSchema::ReadDefault(const QString& reported, TODBCSchemaType kind, TKLR_Datatype datatype) {
    QString def = reported;
    // SQL Server reports defaults wrapped in parentheses. One outer pair is removed: (getdate())
    // becomes getdate() and ((0)) becomes (0).
    if (kind == ostMSSQL && def.size() > 2) def = def.mid(1, def.size() - 2);
    const QString bare = def.trimmed();
    // An explicit NULL default counts as no default, in any letter case. For SQL Server this works
    // on the unwrapped text, so (NULL) is recognised too.
    if (bare.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return QString();
    // Only non-empty SQLite defaults of character columns may need quotes put back; everything
    // else is returned as reported, with its outer spaces.
    if (kind != ostSQLite || bare.isEmpty() || !IsCharacterDatatype(datatype)) return def;
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const bool keyword = bare.startsWith(QLatin1String("CURRENT_"), Qt::CaseInsensitive);
    const bool expression = bare.startsWith(QLatin1Char('(')) && bare.endsWith(QLatin1Char(')'));
    // Numbers, CURRENT_ keywords and parenthesised expressions must stay unquoted, or they would
    // turn into string literals. So -1.5e3 and CURRENT_DATE pass unchanged, while abc becomes
    // 'abc' and O''Brien becomes 'O''Brien'.
    if (number.match(bare).hasMatch() || keyword || expression) return def;
    // the driver gives the literal as it stands between its quotes, inner quotes still doubled
    return QLatin1Char('\'') + def + QLatin1Char('\'');
}

// ---- catalogue reading ----

QString TODBCSchema::CatalogArg() {
    // The cached value may itself be a null string, meaning that calls are not limited to one
    // catalog; the optional tells that apart from not having asked.
    if (m_catalog) return *m_catalog;
    QString catalog;
    try {
        if (Odbc().GetInfoString(SQL_CATALOG_NAME) == QLatin1String("Y")) {
            catalog = Odbc().GetInfoString(SQL_DATABASE_NAME);
            if (catalog.isEmpty()) catalog = QString();  // none current: every catalog
        }
    } catch (const EOdbcError& e) {
        // A driver that refuses the question on a live link is remembered as having no catalog.
        // With the link gone the error leaves before the assignment below, so the next call asks
        // again.
        if (LinkGone(e, m_query->Connection())) throw;
    }
    m_catalog = catalog;
    return catalog;
}

// Runs one catalogue call and hands each row to onRow. False means that the driver refused or
// failed on a live link; rows delivered before the failure are not taken back, so a caller that
// needs all or nothing must test the result. Exceptions other than EOdbcError, including those
// from onRow, pass straight through.
bool TODBCSchema::ReadCatalog(KOdbcCatalog function, const QStringList& args, const TRowHandler& onRow) {
    if (!m_query || !m_query->Connection()) Odbc();  // raises: no connection
    KOdbcQuery& q = *m_query;
    try {
        q.OpenCatalog(function, args);
        QList<QVariant> row;
        while (q.FetchRow(row)) onRow(row);
        q.Close();
        return true;
    } catch (const EOdbcError& e) {
        // The statement is shared, so it is closed before anything else uses it. A second error
        // from closing is dropped, because the first one decides what is reported.
        try {
            q.Close();
        } catch (const EOdbcError&) {
        }
        // A lost link must not look like an empty catalogue: callers would otherwise cache empty
        // lists as the true answer.
        if (LinkGone(e, q.Connection())) throw KOdbcCatalogLinkLostError(e);
        return false;
    }
}

void TODBCSchema::LoadRelations() {
    if (m_relations) return;
    // Rows are only collected during the fetch; the objects are built after the statement is
    // closed and free for other reads.
    std::vector<TFoundRelation> found;
    ReadCatalog(KOdbcCatalog::Tables, {CatalogArg(), QString(), QString(), QStringLiteral("TABLE,VIEW")},
                [&](const QList<QVariant>& row) {
                    // The type is checked again although the call already asks for two types: a
                    // row of another type, such as SYSTEM TABLE, is dropped. Trimming and upper
                    // case accept drivers that pad or vary the word.
                    const QString type = Text(row, 4).trimmed().toUpper();
                    if (type == QLatin1String("TABLE")) found.push_back({Text(row, 3), QString(), true});
                    else if (type == QLatin1String("VIEW")) found.push_back({Text(row, 3), QString(), false});
                });
    // a table's primary key is read when it is first asked (TODBCFamily::LoadPrimaryKey)
    ReadRelationLists<TODBCRelation, TODBCTable, TODBCView>(found, [](TODBCTable*) {});
}

// Reads the key by the MySQL query helper instead of the driver's catalogue call. True means the
// table is settled, even when it has no key; false sends ReadPrimaryKey on to the general call. A
// refusal is remembered in m_keysRefused until Clear, so later tables go to the general call
// directly.
bool TODBCSchema::ReadMySQLPrimaryKey(TODBCTable* table) {
    const QString catalog = CatalogArg();
    if (catalog.isEmpty() || m_keysRefused) return false;
    // The first kKeysReadAlone tables are asked one at a time, which is cheap when few are needed.
    // The next one reads the keys of the whole catalog at once, and later tables are answered from
    // that map without a query.
    if (!m_allKeys && m_keysReadAlone >= kKeysReadAlone) {
        std::optional<std::map<QString, KOdbcPrimaryKey>> all = KOdbcMySQLPrimaryKeys(&Odbc(), catalog);
        m_keysRefused = !all;
        if (m_keysRefused) return false;
        m_allKeys = std::move(all);
    }
    std::optional<std::map<QString, KOdbcPrimaryKey>> one;
    if (!m_allKeys) {
        one = KOdbcMySQLPrimaryKeys(&Odbc(), catalog, table->GetName());
        m_keysRefused = !one;
        if (m_keysRefused) return false;
        ++m_keysReadAlone;
    }
    const std::map<QString, KOdbcPrimaryKey>& keys = m_allKeys ? *m_allKeys : *one;
    const auto it = keys.find(table->GetName());
    KStringList columns;
    // The query succeeded, so absence from the map means that the table has no primary key. This
    // is stored as an empty name and no columns.
    if (it == keys.end()) {
        table->SetPrimaryKeyInfo(QString(), columns);
        return true;
    }
    for (const QString& column : it->second.Columns) columns.Add(column);
    table->SetPrimaryKeyInfo(it->second.Name, columns);
    return true;
}

void TODBCSchema::ReadPrimaryKey(TODBCTable* table) {
    if (GetODBCSchemaType() == ostMySQL && ReadMySQLPrimaryKey(table)) return;
    struct Part {
        int Seq;
        QString Column;
    };
    std::vector<Part> parts;
    QString name;
    const bool read = ReadCatalog(KOdbcCatalog::PrimaryKeys, {CatalogArg(), QString(), table->GetName()},
                                  [&](const QList<QVariant>& row) {
                                      parts.push_back({Value(row, 5).toInt(), Text(row, 4)});
                                      name = Text(row, 6);
                                  });
    // Nothing is set after a failed read, not even the parts already received, since a partial
    // column list would look like a complete key. A successful read without rows does store an
    // empty key.
    if (!read) return;  // no key known
    // The key's own sequence number decides the column order, not the order of the rows: (2, B),
    // (1, A) gives A, B.
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.Seq < b.Seq; });
    KStringList columns;
    for (const Part& p : parts) columns.Add(p.Column);
    table->SetPrimaryKeyInfo(name, columns);
}

void TODBCSchema::LoadColumns(IKLR_Relation* relation, TKLR_InterfaceList* columns) {
    if (!m_query) return;
    const QString table = relation->GetName();
    auto* odbcTable = dynamic_cast<TODBCTable*>(relation->GetImplementor());
    // Whether the driver offers SQLPrimaryKeys is asked once and kept until Clear or a new
    // connection. Views skip the question, as no key is marked on them.
    if (odbcTable && !m_hasPrimaryKeys) {
        try {
            m_hasPrimaryKeys = Odbc().GetFunctions(SQL_API_SQLPRIMARYKEYS);
        } catch (const EOdbcError& e) {
            if (LinkGone(e, m_query->Connection())) throw;
            m_hasPrimaryKeys = false;
        }
    }
    const bool markKeys = odbcTable && m_hasPrimaryKeys.value_or(false);
    // The key is read (when it is not yet) before the columns: one statement serves every call
    const KStringList keyColumns = markKeys ? odbcTable->PrimaryKeyColumns() : KStringList();
    const TODBCSchemaType kind = GetODBCSchemaType();
    // The table name is a search pattern for the driver: rows of other tables it matches are
    // not this table's
    ReadCatalog(KOdbcCatalog::Columns, {CatalogArg(), QString(), table, QString()}, [&](const QList<QVariant>& row) {
        // An underscore is a wildcard in ODBC patterns, so asking for ORDER_1 can also bring the
        // columns of ORDERX1. The comparison is exact and case-sensitive.
        if (Text(row, 3) != table) return;
        auto* c = new TODBCColumn();
        c->Loading();
        c->SetRelation(relation);
        c->SetName(Text(row, 4));
        KOdbcColumnType type{Value(row, 5).toInt(), Value(row, 7), Value(row, 9)};
        // SQLite's declared type name is used to correct what the driver reports. This must
        // precede the mapping, because datatype, length, precision and scale are all taken from
        // the corrected type.
        if (kind == ostSQLite) type = KOdbcSQLiteColumnType(Text(row, 6), type);
        const TKLR_Datatype datatype = SqlTypeToDatatype(type.SqlType);
        c->SetDatatype(datatype);
        const QVariant nullable = Value(row, 11);
        // Only a definite SQL_NO_NULLS sets the flag; a null or unknown answer leaves the column
        // nullable.
        c->SetNotNULL(!nullable.isNull() && nullable.toInt() == SQL_NO_NULLS);
        // ODBC reports a single size for both uses: 40 gives length 40 and precision 40. A null
        // size or scale becomes an empty string.
        c->SetLength(type.Size.toString());
        c->SetPrecision(type.Size.toString());
        c->SetScale(type.Digits.toString());
        c->SetDefault(ReadDefault(Text(row, 13), kind, datatype));
        // Each column is compared with the whole key, so every part of a composite key is marked.
        for (int i = 0; i < keyColumns.Count(); ++i)
            if (keyColumns[i] == c->GetName()) c->SetPrimaryKey(true);
        c->Loaded();
        columns->Add(c);
    });
}

void TODBCSchema::LoadIndices() {
    if (m_indices) return;
    TKLR_InterfaceList* tables = GetTables();
    auto* indices = new TKLR_InterfaceList(otIndex);
    // Tables receive their indices only after every read has succeeded. If a later table fails,
    // the indices are freed and no table is left holding a pointer to one.
    std::vector<std::pair<TODBCTable*, TODBCSchemaIndex*>> handOver;
    try {
        for (int t = 0; t < tables->Count(); ++t) {
            auto* table = static_cast<TODBCTable*>(tables->GetObject(t));
            // The key name is fetched before the statistics call opens, because a first question
            // about the key may itself need the shared statement.
            const QString keyName = table->GetPrimaryKeyName();
            // index names are unique per table only
            std::map<QString, TODBCSchemaIndex*> own;
            ReadCatalog(KOdbcCatalog::Statistics, {CatalogArg(), QString(), table->GetName()},
                        [&](const QList<QVariant>& row) {
                            const int type = Value(row, 7).toInt();
                            const QVariant nonUnique = Value(row, 4);
                            const bool unique = !nonUnique.isNull() && nonUnique.toInt() == 0;
                            const QString name = Text(row, 6);
                            // Skipped are table statistics, which describe no index, the index
                            // carrying the primary key's name, and unique clustered indices.
                            if (type == SQL_TABLE_STAT || name == keyName || (type == SQL_INDEX_CLUSTERED && unique))
                                return;
                            // The driver sends one row per index column. For an index on A and B
                            // the first row creates the object and adds A; the second finds it in
                            // the map and only adds B.
                            TODBCSchemaIndex*& index = own[name];
                            if (!index) {
                                index = new TODBCSchemaIndex();
                                indices->Add(index);
                                index->Loading();
                                index->SetSchema(this);
                                index->SetName(name);
                                index->SetRelation(table);
                                index->SetUnique(unique);
                                index->Loaded();
                                handOver.emplace_back(table, index);
                            }
                            // The object was already marked loaded when it was created or after
                            // its previous column, so each added column opens the loading state
                            // again.
                            index->Loading();
                            const int position = index->GetColumnNames()->Add(Text(row, 9));
                            // an order the driver does not report is ascending
                            const bool descending =
                                Text(row, 10).startsWith(QLatin1Char('D'), Qt::CaseInsensitive);
                            index->SetColumnSortOrder(position, descending ? soDescending : soAscending);
                            index->Loaded();
                        });
        }
    } catch (...) {
        // m_indices is still unset here, so the next request starts the whole read again.
        klrgen::FreeListWithItems(indices);
        throw;
    }
    // The SQLite driver reports every index column ascending; the database's own catalogue tells
    if (GetODBCSchemaType() == ostSQLite)
        for (auto& [table, index] : handOver) ReadSQLiteOrders(index);
    m_indices = indices;
    for (auto& [table, index] : handOver) table->AddIndex(index);
}

// Replaces sort orders by column name; a column missing from the answer keeps the order set from
// the driver's row.
void TODBCSchema::ReadSQLiteOrders(TODBCSchemaIndex* index) {
    const std::optional<std::map<QString, bool>> descending = KOdbcSQLiteIndexOrders(m_query->Connection(), index->GetName());
    if (!descending) return;  // the orders the driver gave stay
    index->Loading();
    const KStringList* names = index->GetColumnNames();
    for (int i = 0; names && i < names->Count(); ++i) {
        const auto it = descending->find((*names)[i]);
        if (it != descending->end()) index->SetColumnSortOrder(i, it->second ? soDescending : soAscending);
    }
    index->Loaded();
}

// Returns the keys in the order of their first rows. They are not attached to the table or
// recorded in the schema yet, so the caller takes them over.
std::vector<TODBCForeignKeyConstraint*> TODBCSchema::ReadTableForeignKeys(TODBCTable* table, TKLR_InterfaceList* relations) {
    std::vector<TODBCForeignKeyConstraint*> keys;
    std::map<QString, TODBCForeignKeyConstraint*> named;
    TODBCForeignKeyConstraint* unnamed = nullptr;
    KUnnamedForeignKeys unnamedNames(table->GetName());
    auto make = [&](const QString& name, const QList<QVariant>& row) {
        auto* key = new TODBCForeignKeyConstraint();
        keys.push_back(key);
        key->Loading();
        key->SetSchema(this);
        key->SetName(name);
        key->SetRelationName(Text(row, 7));
        key->SetRelation(Supports<IKLR_Relation>(relations->ByName(Text(row, 7), QString(), false)));
        key->SetRefRelationName(Text(row, 3));
        key->SetDeleteRule(FKRuleToType(Value(row, 11).toInt()));
        key->SetUpdateRule(FKRuleToType(Value(row, 10).toInt()));
        key->Loaded();
        return key;
    };
    try {
        // The first three arguments describe the referenced side and stay open; the last three
        // name the referring table. The call therefore gives the keys this table declares, not
        // those pointing at it.
        ReadCatalog(KOdbcCatalog::ForeignKeys, {QString(), QString(), QString(), CatalogArg(), QString(), table->GetName()},
                    [&](const QList<QVariant>& row) {
                        const QString name = Text(row, 12);
                        TODBCForeignKeyConstraint* key = nullptr;
                        if (name.isEmpty()) {
                            // a key the driver names not: each starts at its first column
                            const QString generated = unnamedNames.NameFor(Value(row, 9).toInt());
                            // NameFor has to see the row before Started is asked. Rows with
                            // sequence 1, 2, 1 thus give two keys, the first with two columns.
                            if (unnamedNames.Started()) unnamed = make(generated, row);
                            key = unnamed;
                        } else {
                            TODBCForeignKeyConstraint*& k = named[name];
                            // Rows of one named key are joined through the map, even when the rows
                            // of another key come between them.
                            if (!k) k = make(name, row);
                            key = k;
                        }
                        // Both lists grow together, so equal positions pair a referred column with
                        // its referring column.
                        key->GetReferredColumnNames()->Add(Text(row, 4));
                        key->GetReferringColumnNames()->Add(Text(row, 8));
                    });
    } catch (...) {
        // Nothing else holds these keys yet, so they would be lost if they were not freed here.
        for (TODBCForeignKeyConstraint* key : keys) FreeObject(key);
        throw;
    }
    return keys;
}

void TODBCSchema::LoadTableForeignKeys(TODBCTable* table) {
    // Read already: by the whole list, or alone before
    if (m_foreignKeys || m_tableKeys.count(table)) return;
    std::vector<TODBCForeignKeyConstraint*> keys = ReadTableForeignKeys(table, GetRelations());
    for (TODBCForeignKeyConstraint* key : keys) table->AddConstraint(key);
    // An entry marks the table as read even when its list is empty, so a table without foreign
    // keys is not asked again.
    m_tableKeys[table] = std::move(keys);
}

void TODBCSchema::LoadForeignKeys() {
    if (m_foreignKeys) return;
    TKLR_InterfaceList* tables = GetTables();
    TKLR_InterfaceList* relations = GetRelations();
    // The tables not read alone yet, one catalog call each; the keys of a cancelled or failed
    // read are kept with their tables, so the next request reads only the rest
    const int total = tables->Count();
    for (int t = 0; t < total; ++t) {
        auto* table = static_cast<TODBCTable*>(tables->GetObject(t));
        if (!m_tableKeys.count(table)) LoadTableForeignKeys(table);
        // Progress is reported after the table's keys are stored, so cancelling at table 3 of 10
        // keeps the first three and the next request queries the other seven.
        if (m_progress && !m_progress(t + 1, total))
            throw ESchemaReadCancelled(QStringLiteral("Reading the foreign keys was cancelled."));
    }
    // The whole list in table order, as the driver gave each table's keys
    auto* keys = new TKLR_InterfaceList(otConstraint);
    for (int t = 0; t < total; ++t)
        for (TODBCForeignKeyConstraint* key : m_tableKeys[static_cast<TODBCTable*>(tables->GetObject(t))]) keys->Add(key);
    // The keys now belong to the whole list. Only the pointers are dropped: with the entries left
    // in place, FreeTableKeys would free the same objects again.
    m_tableKeys.clear();
    SetForeignKeyLists(keys);
}

void TODBCSchema::FreeTableKeys() {
    // Only keys read table by table and not yet moved into the whole list are found here.
    for (auto& [table, keys] : m_tableKeys)
        for (TODBCForeignKeyConstraint* key : keys) FreeObject(key);
    m_tableKeys.clear();
}

void TODBCSchema::Clear() {
    // what the driver told is asked again too
    m_catalog.reset();
    // The DBMS kind and quote character are kept, as they depend on the connection and not on the
    // catalogue's content; SetConnection resets them.
    m_hasPrimaryKeys.reset();
    m_allKeys.reset();
    m_keysReadAlone = 0;
    m_keysRefused = false;
    FreeTableKeys();
    TSchemaT::Clear();
}

// ---- names and options ----

std::optional<QString> TODBCSchema::QuoteChar() {
    if (m_quote) return *m_quote;
    // Nothing is stored while disconnected, so a later call can still get the real answer.
    if (!m_query || !m_query->Connection() || !m_query->Connection()->Connected()) return std::nullopt;
    std::optional<QString> quote;
    try {
        const QString q = m_query->Connection()->GetInfoString(SQL_IDENTIFIER_QUOTE_CHAR);
        // a blank answer means the driver quotes no identifiers
        if (!q.trimmed().isEmpty()) quote = q;
    } catch (const EOdbcError& e) {
        // asked again once the link is back; a driver that cannot tell quotes nothing
        if (LinkGone(e, m_query->Connection())) return std::nullopt;
    }
    m_quote = quote;
    return quote;
}

QString TODBCSchema::QuoteName(const QString& name) {
    const std::optional<QString> q = QuoteChar();
    if (!q) return name;
    QString inner = name;
    // Quote characters inside the name are doubled, so they cannot end the identifier early: with
    // a double quote, a"b becomes "a""b". A dot gets no special treatment, so a.b is quoted as one
    // name.
    inner.replace(*q, *q + *q);
    return *q + inner + *q;
}

// The flag is ignored: the name is quoted whether or not it needs it.
QString TODBCSchema::GetObjectDelimitedName(const QString& name, bool) { return QuoteName(name); }

QString TODBCSchema::GetOption(const QString& name) {
    // An empty string can mean that the driver quotes nothing, that the question could not be
    // answered, or, from the line below, that the option is not known here.
    if (name == QLatin1String("SO_OBJ_DELIMITER")) return QuoteChar().value_or(QString());
    return QString();
}

// The answer depends on the detected DBMS, so it is false while the kind is still unknown.
bool TODBCSchema::SupportsFeature(int feature) { return feature == 1 && GetODBCSchemaType() == ostMSSQL; }

int TODBCSchema::GetMaxIdentifierLength(TKLR_ObjectType) {
    try {
        // The limit for table names is given for every object type. Zero is also ODBC's own answer
        // for no limit or an unknown one, so callers must not take it as a length.
        return Odbc().GetInfoSmallint(SQL_MAX_TABLE_NAME_LEN);
    } catch (const Exception&) {
        return 0;
    }
}
