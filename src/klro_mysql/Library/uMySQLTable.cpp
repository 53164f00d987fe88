/*
 * Holds a MySQL table's options and keys and writes its CREATE TABLE and ALTER TABLE statements.
 * ExtractDDL chooses between the two; both take their options from GetTableOptions and the column
 * texts from the columns themselves. The column flags say which columns form the primary key,
 * while an adopted key object from the server supplies its name, order and descending parts.
 * Columns remember whether they are new, changed or removed, and the ALTER statement is built from
 * those marks. Indices and constraints are picked from the schema's lists by table name.
 */
#include "uMySQLTable.h"

#include <functional>

#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_MessageList.h"
#include "uKLR_DBEvents.h"
#include "uKLR_ModelRelationImpl.h"
#include "uMySQLColumn.h"
#include "uMySQLIndex.h"
#include "uMySQLObject.h"
#include "uMySQLPKConstraint.h"
#include "uMySQLSchema.h"

template class klrmodel::TTableT<TMySQLRelation, TMySQLModule>;

using namespace klrmy;

// Indexed by the table type's ordinal, so the entries must keep the order of that enum. The two
// arrays below are indexed the same way by row format and insert method.
const std::array<const char*, 9> MY_TABLE_TYPE_STR = {"", "BDB", "InnoDB", "MyISAM", "MERGE", "HEAP", "ISAM", "CSV", "ARCHIVE"};
const std::array<const char*, 3> MY_ROW_FORMAT_STR = {"default", "dynamic", "fixed"};
const std::array<const char*, 3> MY_INSERT_METHOD_STR = {"NO", "FIRST", "LAST"};

namespace {
const QString kTableLineBreak = QStringLiteral("\r\n");

// Null for a null item and for an item that another class implements.
TMySQLColumn* AsColumn(IKLR_BaseInterface* item) { return item ? dynamic_cast<TMySQLColumn*>(item->GetImplementor()) : nullptr; }
}  // namespace

// The copy gets the primary key's name, with an empty column list beside it.
IKLR_BaseInterface* TMySQLTable::Copy() {
    IKLR_BaseInterface* result = TStatefulT::Copy();
    if (auto* copy = dynamic_cast<TMySQLTable*>(result ? result->GetImplementor() : nullptr))
        copy->SetPrimaryKeyInfo(GetPrimaryKeyName(), KStringList());
    return result;
}

// Without a schema the name is delimited by the general MySQL rule.
QString TMySQLTable::Delimited(const QString& name) {
    IKLR_Schema* schema = GetSchema();
    return schema ? schema->GetObjectDelimitedName(name, false) : MySQLDelimitedName(name);
}

// The row format's name, when set, wins over the enum in GetTableOptions. A value chosen by an
// edit therefore clears it, or the old format would still be written; while loading, both are
// kept.
void TMySQLTable::SetRowFormat(TMyRowFormat value) {
    if (m_s.RowFormat == value) return;
    if (!IsLoading()) m_s.RowFormatName.clear();
    m_s.RowFormat = value;
    Changed();
}

// The lists are compared as whole texts, so a changed order counts as a change.
void TMySQLTable::SetMergeTables(const KStringList& value) {
    if (value.Text() == m_s.MergeTables.Text()) return;
    m_s.MergeTables.Assign(value);
    Changed();
}

// A collation is kept only when its name begins with the new character set: "latin1_swedish_ci"
// stays for "latin1" and is cleared for "utf8". An empty character set clears it as well. A caller
// setting both has to set the character set first.
void TMySQLTable::SetDefaultCharacterSet(const QString& value) {
    klrmodel::SetAndTell(*this, m_s.DefaultCharacterSet, value);
    if (!m_s.DefaultCollation.startsWith(value, Qt::CaseInsensitive) || value.isEmpty()) m_s.DefaultCollation.clear();
}

// A MySQL table here is always tabNormal; setting that is accepted and does nothing. The engine is
// a separate value in the table's state.
void TMySQLTable::SetTableType(TKLR_TableType value) {
    if (value != tabNormal) throw EAttributeCannotBeModified(QStringLiteral("Table Type"), GetName());
}

namespace {

// The items of one of the schema's lists that name the table
template <class I>
void ForEachOfTable(IKLR_Table* table, TKLR_InterfaceList* listed, const std::function<void(I*)>& take) {
    // A null list counts as empty, and items without the wanted interface are passed over. The
    // table's name is compared with case.
    for (int i = 0; listed && i < listed->Count(); ++i)
        if (auto* item = Supports<I>(listed->Get(i)); item && item->GetRelationName() == table->GetName()) take(item);
}

}  // namespace

void TMySQLModule::LoadIndices(IKLR_Table* table) {
    // The schema's fill adds this table's indices itself; a table read later finds them here
    if (IKLR_Schema* schema = table->GetSchema(); schema && !table->IsCopy())
        ForEachOfTable<IKLR_Index>(table, schema->GetIndices(), [table](IKLR_Index* index) { table->AddIndex(index); });
}

// Takes the foreign keys and the checks that name this table. Copies and tables without a schema
// get none. Primary keys don't come this way.
void TMySQLModule::LoadConstraints(IKLR_Table* table) {
    IKLR_Schema* schema = table->GetSchema();
    if (!schema || table->IsCopy()) return;
    for (TKLR_InterfaceList* listed : {schema->GetForeignKeyConstraints(), schema->GetCheckConstraints()})
        ForEachOfTable<IKLR_Constraint>(table, listed, [table](IKLR_Constraint* constraint) { table->AddConstraint(constraint); });
}

// The adopted key's own name comes before the one the model keeps.
QString TMySQLTable::GetPrimaryKeyName() {
    IKLR_PrimaryKeyConstraint* key = AdoptedPrimaryKey();
    return key ? key->GetName() : Model::GetPrimaryKeyName();
}

// The first new primary key is adopted as the table's key and not listed as a constraint. Once a
// key is adopted, a further one takes the model's ordinary way, as do constraints that aren't new.
void TMySQLTable::AddConstraint(IKLR_Constraint* constraint) {
    if (!constraint) return;
    if (!AdoptedPrimaryKey() && constraint->IsNew() && constraint->GetConstraintType() == ctPrimaryKeyConstraint)
        if (auto* key = dynamic_cast<TMySQLPrimaryKeyConstraint*>(constraint->GetImplementor())) {
            AdoptPrimaryKey(key);
            return;
        }
    Model::AddConstraint(constraint);
}

// The caller's column may be another object of the same name, so the listed one is looked up and
// removed in its place. With no match the given column is passed on.
void TMySQLTable::RemoveColumn(IKLR_Column* column) {
    IKLR_BaseInterface* found = GetColumns()->ByName(column->GetName(), QString(), false);
    auto* listed = found ? dynamic_cast<IKLR_Column*>(found) : nullptr;
    Model::RemoveColumn(listed ? listed : column);
    Changed();
}

// The removed columns the server knows. One added and removed again before saving is left out,
// since a DROP for it would fail. The pointers stay owned by the list of removed columns.
std::vector<TMySQLColumn*> TMySQLTable::DroppedColumns() {
    std::vector<TMySQLColumn*> out;
    for (const auto& removed : RemovedColumns())
        if (auto* column = dynamic_cast<TMySQLColumn*>(removed.get()); column && !column->IsNew()) out.push_back(column);
    return out;
}

int TMySQLTable::DeletedColumnCount() { return int(DroppedColumns().size()); }

// Each option set adds its text with a leading space. InnoDB with MinRows 10 gives "ENGINE=InnoDB
// MIN_ROWS=10" on a 5.0 or later server and "TYPE=InnoDB MIN_ROWS=10" on an older one or without a
// schema. Options at their default are not written.
QString TMySQLTable::GetTableOptions() {
    auto* my = GetSchema() ? dynamic_cast<TMySQLSchema*>(GetSchema()->GetImplementor()) : nullptr;
    const bool engine = my && my->Version >= v50x;
    // No engine chosen: none named, the server takes its default (an empty ENGINE= is refused)
    QString text = m_s.TableType == ttUnknown ? QString()
                                            : (engine ? QStringLiteral("ENGINE=") : QStringLiteral("TYPE=")) +
                                                  QString::fromLatin1(MY_TABLE_TYPE_STR[m_s.TableType]);
    if (m_s.Checksum) text += QStringLiteral(" CHECKSUM=1");
    if (m_s.MinRows > 0) text += QStringLiteral(" MIN_ROWS=") + QString::number(m_s.MinRows);
    if (m_s.MaxRows > 0) text += QStringLiteral(" MAX_ROWS=") + QString::number(m_s.MaxRows);
    if (m_s.PackKeys) text += QStringLiteral(" PACK_KEYS=1");
    if (m_s.DelayKeyWrite) text += QStringLiteral(" DELAY_KEY_WRITE=1");
    // The format's name can express formats the enum lacks, so it is written first; the enum
    // serves only when there is no name.
    if (!m_s.RowFormatName.isEmpty()) text += QStringLiteral(" ROW_FORMAT=") + m_s.RowFormatName.toUpper();
    else if (m_s.RowFormat != rfDefault) text += QStringLiteral(" ROW_FORMAT=") + QString::fromLatin1(MY_ROW_FORMAT_STR[m_s.RowFormat]);
    if (!m_s.DefaultCharacterSet.isEmpty()) {
        text += QStringLiteral(" DEFAULT CHARACTER SET ") + m_s.DefaultCharacterSet;
        if (!m_s.DefaultCollation.isEmpty()) text += QStringLiteral(" COLLATE ") + m_s.DefaultCollation;
    }
    // Written as they are, without quoting or checks.
    for (const QString& option : m_s.ServerOptions) text += QLatin1Char(' ') + option;
    if (!m_s.Comment.isEmpty()) text += QStringLiteral(" COMMENT=") + MySQLStringLiteral(m_s.Comment);
    // Only a merge table has source tables, and the insert method says which of them takes new
    // rows.
    if (m_s.TableType == ttMerge) {
        QStringList sources;
        for (const QString& s : m_s.MergeTables) sources << Delimited(s);
        text += kTableLineBreak + QStringLiteral("  UNION=(") + sources.join(QLatin1String(", ")) + QStringLiteral(") INSERT_METHOD=") +
                QString::fromLatin1(MY_INSERT_METHOD_STR[m_s.InsertMethod]);
    }
    // Without an engine the first option's leading space would begin the text, so it is cut.
    return text.startsWith(QLatin1Char(' ')) ? text.mid(1) : text;
}

// The first column with the flag, or an empty string; MySQL allows one such column per table.
QString TMySQLTable::AutoIncrementColumn() {
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* column = Supports<IKLR_Column>(columns->Get(i)); column && column->GetAutoInc()) return column->GetName();
    return QString();
}

// The delimited key columns in the order to write them. Which columns belong is decided by the
// flags; the adopted key decides only order and direction.
QStringList TMySQLTable::PrimaryKeyParts() {
    TKLR_InterfaceList* columns = GetColumns();
    QStringList flagged;
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* column = Supports<IKLR_Column>(columns->Get(i)); column && column->GetPrimaryKey()) flagged << column->GetName();
    // The server's key in its own order while it is the key the columns say
    if (auto* key = dynamic_cast<TMySQLPrimaryKeyConstraint*>(AdoptedPrimaryKey())) {
        const QStringList keyNames = key->GetColumnNames()->Lines();
        QStringList a = keyNames, b = flagged;
        // Sorting makes the comparison one of membership. Flags on a and b with a server key (b,
        // a) match, so b is written first. After c is flagged too, the sets differ and the parts
        // follow the column order a, b, c, without DESC.
        a.sort();
        b.sort();
        if (!keyNames.isEmpty() && a == b) {
            QStringList parts;
            for (const QString& name : keyNames)
                parts << Delimited(name) + (key->GetColumnDescending(name) ? QStringLiteral(" DESC") : QString());
            return parts;
        }
    }
    QStringList parts;
    for (const QString& name : flagged) parts << Delimited(name);
    return parts;
}

// True when the AUTO_INCREMENT column is itself part of the primary key. The key then has to be in
// the CREATE TABLE even if the caller asked for none.
bool TMySQLTable::PrimaryKeyMadeWithTable() {
    const QString column = AutoIncrementColumn();
    if (column.isEmpty()) return false;
    auto* found = Supports<IKLR_Column>(GetColumns()->ByName(column, QString(), false));
    return found && found->GetPrimaryKey();
}

// Names the index that must be created with the table because it serves as the AUTO_INCREMENT
// column's key. It is the first index that begins with that column. Empty when the primary key
// already covers the column, when there is no such column, and for a new table.
QString TMySQLTable::AutoIncrementIndexName() {
    const QString column = AutoIncrementColumn();
    if (column.isEmpty() || PrimaryKeyMadeWithTable() || IsNew()) return QString();
    TKLR_InterfaceList* indices = GetIndices();
    for (int i = 0; i < indices->Count(); ++i)
        if (auto* index = Supports<IKLR_Index>(indices->Get(i)); index && index->GetColumnNames() && index->GetColumnNames()->Count() > 0 &&
                                                                 (*index->GetColumnNames())[0] == column)
            return indices->Get(i)->GetName();
    return QString();
}

// Writes the columns, then the primary key and the AUTO_INCREMENT column's index where needed,
// then the options and the partition clause. Whatever follows the columns brings its own leading
// comma, so the last column has none.
QString TMySQLTable::GetCreateTableSQL(bool withPrimaryKey) {
    QString sql = QStringLiteral("CREATE TABLE ") + GetDelimitedName() + QStringLiteral(" (") + kTableLineBreak;
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        auto* column = dynamic_cast<IKLR_Column*>(columns->Get(i));
        sql += QStringLiteral("  ") + column->GetCreateSQL();
        if (i < columns->Count() - 1) sql += QLatin1Char(',') + kTableLineBreak;
    }
    const QStringList keys = PrimaryKeyParts();
    // The server refuses an AUTO_INCREMENT column without its key (1075): that key comes along
    if ((withPrimaryKey || PrimaryKeyMadeWithTable()) && !keys.isEmpty()) {
        sql += QStringLiteral(", ") + kTableLineBreak + QStringLiteral("  PRIMARY KEY (") + kTableLineBreak + QStringLiteral("      ") +
               keys.join(QStringLiteral(", ") + kTableLineBreak + QStringLiteral("      ")) + kTableLineBreak + QStringLiteral("  )");
    }
    if (const QString name = AutoIncrementIndexName(); !name.isEmpty())
        if (auto* index = dynamic_cast<TMySQLIndex*>(GetIndices()->ByName(name, QString(), false)->GetImplementor()))
            sql += QLatin1Char(',') + kTableLineBreak + QStringLiteral("  ") + index->GetTableClause();
    QString options = GetTableOptions();
    // Added here and not in GetTableOptions, so that an ALTER doesn't carry the counter. A count
    // of 1 is where the server starts anyway.
    if (m_s.AutoIncrement > 1) options += QStringLiteral(" AUTO_INCREMENT=") + QString::number(m_s.AutoIncrement);
    sql += kTableLineBreak + QStringLiteral(") ") + options.trimmed();
    // MySQL takes the partition clause only after the table options.
    if (!m_s.PartitionClause.isEmpty()) sql += kTableLineBreak + m_s.PartitionClause;
    return sql;
}

// Builds one statement from the drops, the changes, the additions, a possible primary key and the
// table options, in that order. Empty groups leave no trace.
QString TMySQLTable::GetAlterSQL() {
    QString sql = QStringLiteral("ALTER TABLE ") + GetDelimitedName() + kTableLineBreak;
    const QString joiner = QStringLiteral(", ") + kTableLineBreak;
    const auto addGroup = [&](const QStringList& items) {
        // A group also ends with a comma, because the table options are written after the last
        // one.
        if (!items.isEmpty()) sql += items.join(joiner) + QLatin1Char(',') + kTableLineBreak;
    };
    QStringList drops, changes, adds, keys;
    const std::vector<TMySQLColumn*> dropped = DroppedColumns();
    // The server knows a dropped column by its old name, whatever it was renamed to before the
    // removal.
    for (TMySQLColumn* c : dropped) drops << QStringLiteral("  DROP ") + MySQLBackquotedName(c->GetOldName());
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        TMySQLColumn* c = AsColumn(columns->Get(i));
        if (!c) continue;
        // Asked first, so a new column is written as ADD even if it is marked changed too.
        // Unchanged columns add nothing here but still count for the key below.
        if (c->IsNew()) adds << QStringLiteral("  ADD ") + c->GetCreateSQL();
        else if (c->IsChanged()) changes << QStringLiteral("  ") + c->GetAlterSQL();
        if (c->GetPrimaryKey()) keys << Delimited(c->GetName());
    }
    addGroup(drops);
    addGroup(changes);
    addGroup(adds);
    // A key is added only to a table of the server that has none: with its key columns read
    // from the server, ADD PRIMARY KEY would be refused as a second key
    bool serverKey = false;
    for (int i = 0; i < columns->Count(); ++i)
        if (TMySQLColumn* c = AsColumn(columns->Get(i)); c && !c->IsNew() && c->GetOldPrimaryKey()) serverKey = true;
    // A dropped column that was in the key counts too: the listed columns alone would make the
    // table look as if the server had no key.
    for (TMySQLColumn* c : dropped)
        if (c->GetOldPrimaryKey()) serverKey = true;
    if (!IsNew() && GetPrimaryKey() == nullptr && !keys.isEmpty() && !serverKey)
        addGroup({QStringLiteral("  ADD PRIMARY KEY  (") + keys.join(QLatin1String(", ")) + QLatin1Char(')')});
    return sql + QStringLiteral("  ") + GetTableOptions();
}

// Taking over the copy's values between Loading and Loaded makes them the table's loaded state
// instead of a new edit.
void TMySQLTable::ModifyFromChangedCopy(IKLR_BaseInterface* copyIntf) {
    Loading();
    TStatefulT::ModifyFromChangedCopy(copyIntf);
    Loaded();
}

// A missing table type and a merge table without sources are errors; ISAM only gives a warning.
TMessageList* TMySQLTable::SaveMessages() {
    TStatefulT::SaveMessages();
    if (m_s.TableType == ttUnknown) AddMessage(mlError, QStringLiteral("Table has no \"table type\" assigned."));
    if (m_s.TableType == ttISAM)
        AddMessage(mlWarning, QStringLiteral("The \"ISAM\" table type will probably disappear in MySQL 4.1 - consider using the "
                                             "\"MyISAM\" type."));
    if (m_s.TableType == ttMerge && m_s.MergeTables.IsEmpty())
        AddMessage(mlError, QStringLiteral("Tables of type \"Merge\" need to have merge sources assigned."));
    return Messages();
}

TDDLList* TMySQLTable::ExtractDDL(TMetadataExtractOptions options) {
    TStatefulT::ExtractDDL(options);
    // Scripts need a terminator and a line break after each statement; a statement sent singly
    // gets neither.
    const QString terminator = options.Contains(meoScript) ? QStringLiteral(";") + kTableLineBreak : QString();
    if (options.Contains(meoModified)) {
        AddDDLItem(GetAlterSQL() + terminator, QStringLiteral("Alter Table"));
    } else {
        // A script leaves the key out unless it is asked for with meoPrimaryKeyConstraint; outside
        // a script it is always included. A key that holds the AUTO_INCREMENT column is written in
        // either case.
        const bool withKey = !options.Contains(meoScript) || options.Contains(meoPrimaryKeyConstraint);
        AddDDLItem(GetCreateTableSQL(withKey) + terminator, QStringLiteral("Create Table"));
    }
    return GetDDL();
}

// The result object is made on the first search and used again later. It belongs to the table, so
// callers must not delete it.
TSearchResults* TMySQLTable::Search(const QString& text, TFindOptions options) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    SearchNameAndColumns(*m_searchResults, text, options);
    return m_searchResults.get();
}
