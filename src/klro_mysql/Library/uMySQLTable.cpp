#include "uMySQLTable.h"

#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_MessageList.h"
#include "uKLR_DBEvents.h"
#include "uMySQLColumn.h"
#include "uMySQLIndex.h"
#include "uMySQLObject.h"
#include "uMySQLPKConstraint.h"
#include "uMySQLSchema.h"

using namespace klrmy;

const std::array<const char*, 9> MY_TABLE_TYPE_STR = {"", "BDB", "InnoDB", "MyISAM", "MERGE", "HEAP", "ISAM", "CSV", "ARCHIVE"};
const std::array<const char*, 3> MY_ROW_FORMAT_STR = {"default", "dynamic", "fixed"};
const std::array<const char*, 3> MY_INSERT_METHOD_STR = {"NO", "FIRST", "LAST"};

namespace {
const QString kTableLineBreak = QStringLiteral("\r\n");

TMySQLColumn* AsColumn(IKLR_BaseInterface* item) { return item ? dynamic_cast<TMySQLColumn*>(item->GetImplementor()) : nullptr; }
}  // namespace

TMySQLTable::TMySQLTable() = default;

TMySQLTable::~TMySQLTable() {
    // The key goes while the table is whole: its going is heard by the schema
    FreePrimaryKey();
    if (m_deletedColumns) {
        TKLR_InterfaceList* list = m_deletedColumns.release();
        DestroyListAndItems(list);
    }
}

QString TMySQLTable::Delimited(const QString& name) {
    IKLR_Schema* schema = GetSchema();
    return schema ? schema->GetObjectDelimitedName(name, false) : MySQLDelimitedName(name);
}

void TMySQLTable::SetRowFormat(TMyRowFormat value) {
    if (m_s.RowFormat == value) return;
    if (!IsLoading()) m_s.RowFormatName.clear();
    m_s.RowFormat = value;
    Changed();
}

void TMySQLTable::SetMergeTables(const KStringList& value) {
    if (value.Text() == m_s.MergeTables.Text()) return;
    m_s.MergeTables.Assign(value);
    Changed();
}

void TMySQLTable::SetDefaultCharacterSet(const QString& value) {
    klrmodel::SetAndTell(*this, m_s.DefaultCharacterSet, value);
    if (!m_s.DefaultCollation.startsWith(value, Qt::CaseInsensitive) || value.isEmpty()) m_s.DefaultCollation.clear();
}

void TMySQLTable::SetTableType(TKLR_TableType value) {
    if (value != tabNormal) throw EAttributeCannotBeModified(QStringLiteral("Table Type"), GetName());
}

bool TMySQLTable::ListsFromSchema() { return GetSchema() && !IsNew() && !IsCopy(); }

TKLR_InterfaceList* TMySQLTable::GetIndices() {
    if (m_indices) return m_indices.get();
    m_indices = std::make_unique<TKLR_InterfaceList>(otIndex);
    if (!ListsFromSchema()) return m_indices.get();
    // The schema's fill adds this table's indices itself; a table read later finds them here
    TKLR_InterfaceList* all = GetSchema()->GetIndices();
    for (int i = 0; all && i < all->Count(); ++i)
        if (auto* index = Supports<IKLR_Index>(all->Get(i)); index && index->GetRelationName() == GetName()) AddIndex(index);
    return m_indices.get();
}

TKLR_InterfaceList* TMySQLTable::ConstraintsOfKind(std::unique_ptr<TKLR_InterfaceList>& list, TKLR_InterfaceList* (IKLR_Schema::*all)()) {
    if (list) return list.get();
    list = std::make_unique<TKLR_InterfaceList>(otConstraint);
    if (!ListsFromSchema()) return list.get();
    TKLR_InterfaceList* listed = (GetSchema()->*all)();
    for (int i = 0; listed && i < listed->Count(); ++i)
        if (auto* c = Supports<IKLR_Constraint>(listed->Get(i)); c && c->GetRelationName() == GetName()) AddConstraint(c);
    return list.get();
}

TKLR_InterfaceList* TMySQLTable::GetForeignKeyConstraints() { return ConstraintsOfKind(m_foreignKeys, &IKLR_Schema::GetForeignKeyConstraints); }

TKLR_InterfaceList* TMySQLTable::GetCheckConstraints() { return ConstraintsOfKind(m_checks, &IKLR_Schema::GetCheckConstraints); }

TKLR_InterfaceList* TMySQLTable::GetConstraints() {
    if (m_constraints) return m_constraints.get();
    m_constraints = std::make_unique<TKLR_InterfaceList>(otConstraint);
    if (IKLR_PrimaryKeyConstraint* key = GetPrimaryKey()) m_constraints->Add(key);
    for (TKLR_InterfaceList* list : {GetForeignKeyConstraints(), GetCheckConstraints()})
        for (int i = 0; i < list->Count(); ++i)
            if (!m_constraints->BySearchName(KLR_ItemSearchName(list->Get(i)), false)) m_constraints->Add(list->Get(i));
    return m_constraints.get();
}

IKLR_PrimaryKeyConstraint* TMySQLTable::GetPrimaryKey() { return m_primaryKey; }

QString TMySQLTable::GetPrimaryKeyName() { return m_primaryKey ? m_primaryKey->GetName() : m_primaryKeyName; }

void TMySQLTable::FreePrimaryKey() {
    TMySQLPrimaryKeyConstraint* key = std::exchange(m_primaryKey, nullptr);
    if (!key) return;
    key->UnregisterObjectListener(this);
    // By identity: the other constraints listed may be gone already when the schema clears
    if (m_constraints)
        if (const int at = m_constraints->IndexOfObject(key); at >= 0) m_constraints->Delete(at);
    FreeObject(key);
}

void TMySQLTable::AdoptPrimaryKey(TMySQLPrimaryKeyConstraint* key) {
    if (key == m_primaryKey) return;
    FreePrimaryKey();
    m_primaryKey = key;
    if (!key) return;
    key->RegisterObjectListener(this);
    m_primaryKeyName = key->GetName();
    if (m_constraints && !m_constraints->BySearchName(key->GetSearchName(), false)) m_constraints->Add(key);
}

void TMySQLTable::ObjectEvent(IKLR_ObjectEvent* event) {
    if (!event || !m_primaryKey || event->GetSender()->GetImplementor() != m_primaryKey) return;
    if (event->GetEventType() == oeBeforeDestroy || event->GetEventType() == oeDelete) {
        m_primaryKey->UnregisterObjectListener(this);
        m_primaryKey = nullptr;
    }
}

void TMySQLTable::AddIndex(IKLR_Index* index) {
    if (!index) return;
    if (!m_indices) m_indices = std::make_unique<TKLR_InterfaceList>(otIndex);
    if (!m_indices->ByName(index->GetName(), QString(), false)) m_indices->Add(index);
}

void TMySQLTable::RemoveIndex(IKLR_Index* index) { GetIndices()->DeleteItemBySearchName(index->GetSearchName()); }

void TMySQLTable::AddConstraint(IKLR_Constraint* constraint) {
    if (!constraint) return;
    // A new primary key given to a table without one becomes the table's own, freed with it
    // (the migration and the table editor's save give their new keys this way)
    if (!m_primaryKey && constraint->IsNew() && constraint->GetConstraintType() == ctPrimaryKeyConstraint)
        if (auto* key = dynamic_cast<TMySQLPrimaryKeyConstraint*>(constraint->GetImplementor())) {
            if (!m_foreignKeys) m_foreignKeys = std::make_unique<TKLR_InterfaceList>(otConstraint);
            if (!m_constraints) m_constraints = std::make_unique<TKLR_InterfaceList>(otConstraint);
            AdoptPrimaryKey(key);
            return;
        }
    // The lists are made here without reading, so that the schema's fill can add to them
    if (!m_foreignKeys) m_foreignKeys = std::make_unique<TKLR_InterfaceList>(otConstraint);
    if (!m_constraints) {
        m_constraints = std::make_unique<TKLR_InterfaceList>(otConstraint);
        if (m_primaryKey) m_constraints->Add(m_primaryKey);
    }
    if (!m_checks) m_checks = std::make_unique<TKLR_InterfaceList>(otConstraint);
    if (constraint->GetConstraintType() == ctForeignKeyConstraint && !m_foreignKeys->BySearchName(constraint->GetSearchName(), false))
        m_foreignKeys->Add(constraint);
    if (constraint->GetConstraintType() == ctCheckConstraint && !m_checks->BySearchName(constraint->GetSearchName(), false))
        m_checks->Add(constraint);
    if (!m_constraints->BySearchName(constraint->GetSearchName(), false)) m_constraints->Add(constraint);
}

void TMySQLTable::RemoveConstraint(IKLR_Constraint* constraint) {
    if (m_constraints) m_constraints->DeleteItemBySearchName(constraint->GetSearchName());
    if (m_foreignKeys) m_foreignKeys->DeleteItemBySearchName(constraint->GetSearchName());
    if (m_checks) m_checks->DeleteItemBySearchName(constraint->GetSearchName());
}

void TMySQLTable::RemoveColumn(IKLR_Column* column) {
    TKLR_InterfaceList* columns = GetColumns();
    IKLR_BaseInterface* found = columns->ByName(column->GetName(), QString(), false);
    if (!found) found = column;
    const int at = columns->IIndexOf(found);
    if (at >= 0) {
        TObject* object = found->GetImplementor();
        columns->Delete(at);
        if (found->IsNew()) {
            KeepObsolete(object);
        } else {
            if (!m_deletedColumns) m_deletedColumns = std::make_unique<TKLR_InterfaceList>(otColumn);
            m_deletedColumns->Add(found);
        }
    }
    Changed();
}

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
    if (!m_s.RowFormatName.isEmpty()) text += QStringLiteral(" ROW_FORMAT=") + m_s.RowFormatName.toUpper();
    else if (m_s.RowFormat != rfDefault) text += QStringLiteral(" ROW_FORMAT=") + QString::fromLatin1(MY_ROW_FORMAT_STR[m_s.RowFormat]);
    if (!m_s.DefaultCharacterSet.isEmpty()) {
        text += QStringLiteral(" DEFAULT CHARACTER SET ") + m_s.DefaultCharacterSet;
        if (!m_s.DefaultCollation.isEmpty()) text += QStringLiteral(" COLLATE ") + m_s.DefaultCollation;
    }
    for (const QString& option : m_s.ServerOptions) text += QLatin1Char(' ') + option;
    if (!m_s.Comment.isEmpty()) text += QStringLiteral(" COMMENT=") + MySQLStringLiteral(m_s.Comment);
    if (m_s.TableType == ttMerge) {
        QStringList sources;
        for (const QString& s : m_s.MergeTables) sources << Delimited(s);
        text += kTableLineBreak + QStringLiteral("  UNION=(") + sources.join(QLatin1String(", ")) + QStringLiteral(") INSERT_METHOD=") +
                QString::fromLatin1(MY_INSERT_METHOD_STR[m_s.InsertMethod]);
    }
    return text.startsWith(QLatin1Char(' ')) ? text.mid(1) : text;
}

QString TMySQLTable::AutoIncrementColumn() {
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* column = Supports<IKLR_Column>(columns->Get(i)); column && column->GetAutoInc()) return column->GetName();
    return QString();
}

QStringList TMySQLTable::PrimaryKeyParts() {
    TKLR_InterfaceList* columns = GetColumns();
    QStringList flagged;
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* column = Supports<IKLR_Column>(columns->Get(i)); column && column->GetPrimaryKey()) flagged << column->GetName();
    // The server's key in its own order while it is the key the columns say
    if (m_primaryKey) {
        const QStringList keyNames = m_primaryKey->GetColumnNames()->Lines();
        QStringList a = keyNames, b = flagged;
        a.sort();
        b.sort();
        if (!keyNames.isEmpty() && a == b) {
            QStringList parts;
            for (const QString& name : keyNames)
                parts << Delimited(name) + (m_primaryKey->GetColumnDescending(name) ? QStringLiteral(" DESC") : QString());
            return parts;
        }
    }
    QStringList parts;
    for (const QString& name : flagged) parts << Delimited(name);
    return parts;
}

bool TMySQLTable::PrimaryKeyMadeWithTable() {
    const QString column = AutoIncrementColumn();
    if (column.isEmpty()) return false;
    auto* found = Supports<IKLR_Column>(GetColumns()->ByName(column, QString(), false));
    return found && found->GetPrimaryKey();
}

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
    if (m_s.AutoIncrement > 1) options += QStringLiteral(" AUTO_INCREMENT=") + QString::number(m_s.AutoIncrement);
    sql += kTableLineBreak + QStringLiteral(") ") + options.trimmed();
    if (!m_s.PartitionClause.isEmpty()) sql += kTableLineBreak + m_s.PartitionClause;
    return sql;
}

QString TMySQLTable::GetAlterSQL() {
    QString sql = QStringLiteral("ALTER TABLE ") + GetDelimitedName() + kTableLineBreak;
    const QString joiner = QStringLiteral(", ") + kTableLineBreak;
    const auto addGroup = [&](const QStringList& items) {
        if (!items.isEmpty()) sql += items.join(joiner) + QLatin1Char(',') + kTableLineBreak;
    };
    QStringList drops, changes, adds, keys;
    for (int i = 0; m_deletedColumns && i < m_deletedColumns->Count(); ++i)
        if (TMySQLColumn* c = AsColumn(m_deletedColumns->Get(i))) drops << QStringLiteral("  DROP ") + MySQLBackquotedName(c->GetOldName());
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        TMySQLColumn* c = AsColumn(columns->Get(i));
        if (!c) continue;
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
    for (int i = 0; m_deletedColumns && i < m_deletedColumns->Count(); ++i)
        if (TMySQLColumn* c = AsColumn(m_deletedColumns->Get(i)); c && c->GetOldPrimaryKey()) serverKey = true;
    if (!IsNew() && GetPrimaryKey() == nullptr && !keys.isEmpty() && !serverKey)
        addGroup({QStringLiteral("  ADD PRIMARY KEY  (") + keys.join(QLatin1String(", ")) + QLatin1Char(')')});
    return sql + QStringLiteral("  ") + GetTableOptions();
}

void TMySQLTable::Loaded() {
    TStatefulT::Loaded();
    // After a save nothing remains to drop
    if (m_deletedColumns) {
        TKLR_InterfaceList* list = m_deletedColumns.release();
        DestroyListAndItems(list);
    }
}

void TMySQLTable::ModifyFromChangedCopy(IKLR_BaseInterface* copyIntf) {
    Loading();
    TStatefulT::ModifyFromChangedCopy(copyIntf);
    Loaded();
}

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
    const QString terminator = options.Contains(meoScript) ? QStringLiteral(";") + kTableLineBreak : QString();
    if (options.Contains(meoModified)) {
        AddDDLItem(GetAlterSQL() + terminator, QStringLiteral("Alter Table"));
    } else {
        const bool withKey = !options.Contains(meoScript) || options.Contains(meoPrimaryKeyConstraint);
        AddDDLItem(GetCreateTableSQL(withKey) + terminator, QStringLiteral("Create Table"));
    }
    return GetDDL();
}

TSearchResults* TMySQLTable::Search(const QString& text, TFindOptions options) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    SearchNameAndColumns(*m_searchResults, text, options);
    return m_searchResults.get();
}
