// The schema's reader of indices: the whole list (with the system index list of the primary keys'
// indices), one index by its key "<table>~<index>", the reload of a listed one, the key list of
// the server's indices and the refresh of the index list.
//
// The fill routine gives a found index (a reload's, or a later column row of one) the row's
// attributes as well as a made one: a reload thus takes a fill factor or a clustered flag changed
// on the server, and the next script does not write the old one back.
#include "uKLR_CatalogueRead.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectQuery.h"
#include "uKLR_Statement.h"
#include "uMSSQLIndex.h"
#include "uMSSQLSchema.h"
#include "uMSSQLTable.h"
#include "uSQLText.h"

using namespace klrms;

QStringList TMSSQLSchema::IndexQueryLines() {
    if (m_version == vSQL9)
        return {QStringList{QStringLiteral("select i.index_id as id, i.name as index_name, "),
                            QStringLiteral("tab.name as table_name, tab.object_id as table_id, "),
                            QStringLiteral("col.name as col_name, "),
                            QStringLiteral("i.ignore_dup_key as ignoredups, i.fill_factor, "),
                            QStringLiteral("isclustered = case i.type when 1 then 1 else 0 end, "),
                            QStringLiteral("i.is_unique as isunique, i.is_padded as ispadindex, "),
                            QStringLiteral("ic.is_descending_key as col_descending, "),
                            QStringLiteral("stats.no_recompute as isautostats, "),
                            QStringLiteral("i.is_primary_key as ispkindex "),
                            QStringLiteral("from sys.indexes i "),
                            QStringLiteral("join sys.objects tab on (tab.object_id = i.object_id and tab.type = 'U' and tab.is_ms_shipped = 0) "),
                            QStringLiteral("join sys.index_columns ic on (ic.object_id = i.object_id and ic.index_id = i.index_id) "),
                            QStringLiteral("join sys.columns col on (i.object_id = col.object_id and ic.column_id = col.column_id) "),
                            QStringLiteral("join sys.stats stats on (stats.object_id = i.object_id and stats.stats_id = i.index_id) "),
                            QStringLiteral("where i.is_unique_constraint = 0 "),
                            QStringLiteral("and i.type in (0, 1, 2) "),
                            QStringLiteral("and schema_name(tab.schema_id) = %s ")}
                    .join(QStringLiteral("\r\n"))
                    .replace(QLatin1String("%s"), SQLQuotedString(GetName()))};
    if (m_version == vSQL6_5) {
        QString line = QStringLiteral(
            "SELECT table_owner = USER_NAME(o.uid), o.id as table_id, o.name as table_name, i.name as index_name, i.indid as id, i.status, "
            "s.name as col_name,   (i.status & 1) as ignoredups, i.origfillfactor as fill_factor,  (i.status & 16) as isclustered,   "
            "(i.status & 2) as isunique,   0 isautostats,   0 as ispadindex,   (i.status & 2048) as IsPKIndex,    ");
        for (int n = 1; n <= 16; ++n) {
            // Key column n comes back as IndCol<n>, from IndCol1 to IndCol16; index_col answers
            // null past the last key column. FillIndex collects these fields by their common
            // prefix, so the alias must keep that form.
            line += QStringLiteral("IndCol%1 = index_col(o.name, i.indid, %1)").arg(n);
            if (n < 16) line += n % 2 ? QStringLiteral(", \t ") : QStringLiteral(",\t ");
        }
        line += QStringLiteral("  FROM sysobjects o , sysindexes i,syssegments s  WHERE i.segment=s.segment AND i.indid>0 AND i.indid<255 AND /* "
                               "i.status&2048!=2048 AND*/  i.status&4096!=4096 AND i.id=o.id AND type='U' AND o.type!='S' ");
        return {line};
    }
    QStringList lines{QStringLiteral(
        "select i.indid as id, o.name as table_name, o.id as table_id, col.name as col_name, i.name as index_name,   (i.status & 1) as "
        "ignoredups,   indexproperty(i.id, i.name, 'IndexFillFactor') as fill_factor,   indexproperty(i.id, i.name, 'IsClustered') as "
        "isclustered,   indexproperty(i.id, i.name, 'IsUnique') as isunique,   /*indexproperty(i.id, i.name, 'IsStatistics')*/(i.status & "
        "16777216) as isautostats,   indexproperty(i.id, i.name, 'IsPadIndex') as ispadindex, ")};
    // FillIndex makes the same feature test before it reads col_descending; the two must stay in
    // step, or it would ask for a field the row does not have.
    if (SupportsGeneralFeature(feMultiDirectionalIndices))
        lines << QStringLiteral("  indexkey_property(i.id, i.indid, ik.keyno, 'IsDescending') as col_descending, ");
    lines << QStringLiteral(
        "  (i.status & 2048) as IsPKIndex from sysindexes i with (readpast) join sysindexkeys ik on (ik.id = i.id and ik.indid = i.indid) "
        "join syscolumns col on (col.colid = ik.colid and i.id = col.id) join sysobjects o on (i.id = o.id and o.type = 'U' and "
        "OBJECTPROPERTY(o.id, 'IsMSShipped') = 0 )where i.indid < 255  /*and (i.status & 2048) = 0*/  and (i.status & 4096) = 0  and (i.status "
        "& 8388608) = 0 ");
    return lines;
}

// Takes one catalogue row into an index, making the index on its first row and finding it again on
// later ones. The attributes are set anew from each row, while the key columns are appended, so
// the rows of an index must arrive in key order and a listed index must have been emptied before
// it is read again.
void TMSSQLSchema::FillIndex(TKLR_Cursor* q) {
    KLR_ASSERT(q->GetActive(), "uMSSQLSchema", QStringLiteral("TMSSQLSchema.FillIndex: the cursor is closed."));
    const auto text = [q](const char* field) { return q->GetFieldAsStringByName(QLatin1String(field)); };
    const auto flag = [q](const char* field) { return q->GetFieldAsIntegerByName(QLatin1String(field)) > 0; };
    // The table is found by its id among the loaded tables, and a row whose table is not there
    // raises, which ends the whole read.
    IKLR_BaseInterface* found = GetTables()->ByID(q->GetFieldAsInt64ByName(QStringLiteral("table_id")));
    auto* table = found ? dynamic_cast<TMSSQLTable*>(found->GetImplementor()) : nullptr;
    if (!table) throw Exception(QStringLiteral("Table \"%1\" not found.").arg(text("table_name")));
    const QString name = text("index_name");
    // before an index is made: a made one is not listed yet
    const int16_t fillFactor = MSSQLFillFactor(q->GetFieldAsIntegerByName(QStringLiteral("fill_factor")), name);
    IKLR_BaseInterface* listed = table->GetIndices()->ByName(name, QString(), false);
    TKLR_InterfaceList* system = List(lkSystemIndices);
    // A primary key's index is not added to its table's list, so it is looked for here by table
    // and index name. Without this, a two-column primary key would become two indices: row one
    // makes the index, and row two has to find it to append the second column.
    for (int i = 0; !listed && system && i < system->Count(); ++i) {
        auto* candidate = dynamic_cast<IKLR_Index*>(system->Get(i));
        if (candidate && candidate->GetRelationName() == table->GetName() && candidate->GetName() == name) listed = candidate;
    }
    auto* index = listed ? dynamic_cast<TMSSQLIndex*>(listed->GetImplementor()) : nullptr;
    const bool made = !index;
    if (made) index = dynamic_cast<TMSSQLIndex*>(CreateSchemaObject(otIndex)->GetImplementor());
    index->Loading();
    // Name, id and relation name are given only to a made index; a found one keeps its own. The
    // attributes below are set for both.
    if (made) {
        index->SetName(name);
        index->SetID(q->GetFieldAsInt64ByName(QStringLiteral("id")));
        index->SetRelationName(text("table_name"));
    }
    index->SetUnique(flag("isunique"));
    index->SetFillFactor(fillFactor);
    index->SetClustered(flag("isclustered"));
    index->SetNoRecomputeStats(flag("isautostats"));
    index->SetIgnoreDupKey(flag("ignoredups"));
    index->SetPadIndex(flag("ispadindex"));
    // Still inside Loading, so the relation checks of SetRelation do not apply.
    index->SetRelation(table);
    if (made) {
        // The flag decides where the index is listed: a primary key's index only in the system
        // list, any other in its table and in the schema's index list. It is listed before its
        // columns are filled, so the next row of the same index finds it.
        if (flag("IsPKIndex")) {
            index->SetSystemIndex(true);
            List(lkSystemIndices)->Add(index);
        } else {
            table->AddIndex(index);
            List(lkIndices)->Add(index);
        }
    }
    KStringList* columns = index->GetColumnNames();
    // On 6.5 the single row holds all key columns and no sort order is set. Elsewhere each row
    // adds one column, and the order goes to the position just filled: after the second column
    // Count() is 2, so position 1 is set.
    if (m_version == vSQL6_5) {
        for (const QString& column : MSSQLNumberedFields(q, QStringLiteral("IndCol"))) columns->Add(column);
    } else {
        columns->Add(text("col_name"));
        const bool descending = SupportsGeneralFeature(feMultiDirectionalIndices) && q->GetFieldAsIntegerByName(QStringLiteral("col_descending")) != 0;
        index->SetColumnSortOrder(columns->Count() - 1, descending ? soDescending : soAscending);
    }
    index->Loaded();
}

// Every read of indices ends up here. The tables must be there first, because FillIndex attaches
// each index to one, and the schema's shared cursor must be closed. The condition and the ordering
// are appended in that order as further lines of the statement, so the condition has to begin with
// AND.
void TMSSQLSchema::ReadIndices(const QString& condition, const QString& ordering) {
    if (!GetTables()) throw Exception(QStringLiteral("No tables loaded."));
    KLR_ASSERT(!Getq()->GetActive(), "uMSSQLSchema", QStringLiteral("TMSSQLSchema.DoGetIndices: the cursor is open."));
    QStringList lines = IndexQueryLines();
    if (!condition.isEmpty()) lines << condition;
    if (!ordering.isEmpty()) lines << ordering;
    // The rows are filled while the cursor is open; the second callback closes it and commits, the
    // third closes it and rolls back, so the shared cursor is free for the next read.
    KLR_ReadCommitted([&] { KLR_ForEachRow(Getq(), lines, [this](TKLR_Cursor* q) { FillIndex(q); }); }, [&] { CloseAndCommit(); },
                      [&] { CloseAndRollback(); });
}

void TMSSQLSchema::DoGetIndices() {
    TKLR_Schema::DoGetIndices();
    // the primary keys' indices go there (made empty here when asked first for the index list)
    GetSystemIndices();
    // The last sort key is the position within the index wherever columns come one per row, since
    // FillIndex appends them as they arrive. On 6.5 the columns are already in order inside the
    // row.
    ReadIndices(QString(), m_version == vSQL9    ? QStringLiteral("order by tab.name, i.name, ic.key_ordinal")
                           : m_version == vSQL6_5 ? QStringLiteral("order by o.name, i.name ")
                                                  : QStringLiteral("order by o.name, i.name, i.indid, ik.keyno"));
}

void TMSSQLSchema::DoGetSystemIndices() {
    TKLR_Schema::DoGetSystemIndices();
    // One read fills both lists. Asked for first, the system list triggers the index read; asked
    // for from DoGetIndices, the index list is already there, so the test keeps the two from
    // calling each other without end.
    if (!List(lkIndices)) GetIndices();
}

// Splits the key at its first tilde: for "Orders~IX_Date" the tilde is at 6, the table is "Orders"
// and the index "IX_Date". A key without a tilde is an internal error. Both parts are quoted as
// SQL strings before they go into the condition.
void TMSSQLSchema::DoLoadIndex(const QString& name) {
    TKLR_Schema::DoLoadIndex(name);
    const int tilde = name.indexOf(QLatin1Char('~'));
    KLR_ASSERT(tilde >= 0, "uMSSQLSchema", QStringLiteral("TMSSQLSchema.DoLoadIndex: name must be in TABLENAME~INDEXNAME format."));
    const QString condition = (m_version == vSQL9 ? QStringLiteral(" AND tab.name = ") : QStringLiteral(" AND o.name = ")) +
                              SQLQuotedString(name.left(tilde)) + QStringLiteral(" AND i.name = ") + SQLQuotedString(name.mid(tilde + 1));
    ReadIndices(condition, m_version == vSQL9    ? QStringLiteral("order by tab.name, i.name, ic.key_ordinal")
                           : m_version == vSQL6_5 ? QString()
                                                  : QStringLiteral(" order by o.name, i.name, i.indid, ik.keyno"));
}

void TMSSQLSchema::DoReloadIndex(const QString& name, const QString& relationName) {
    TKLR_Schema::DoReloadIndex(name, relationName);
    IKLR_Table* table = ListedTableHolding(relationName, [&name](IKLR_Table* t) { return t->GetIndices()->ByName(name, QString(), false) != nullptr; });
    IKLR_BaseInterface* listed = table ? table->GetIndices()->ByName(name, QString(), false) : nullptr;
    auto* index = listed ? dynamic_cast<IKLR_Index*>(listed) : nullptr;
    if (!index) return;
    // The index is emptied first because FillIndex appends columns to a listed index; without this
    // a reload of an index on A and B would leave A, B, A, B. An index no listed table holds is
    // left alone, without an error. The object itself stays the same, so those who hold it see the
    // new values.
    index->New();
    DoLoadIndex(table->GetName() + QLatin1Char('~') + index->GetName());
}

// Answers keys of the form table~index, the form keyOf builds in RefreshObjectList and DoLoadIndex
// splits. Primary keys' indices are left out as they are not in the index list; if they were named
// here, each refresh would find them missing and load them again.
QString TMSSQLSchema::IndexNamesQuery() {
    if (m_version == vSQL9)
        return QStringList{QStringLiteral("select o.name + '~' + i.name "),
                           QStringLiteral(" from sys.indexes i join sys.objects o on (i.object_id = o.object_id and o.type = 'U' and o.is_ms_shipped = 0 ) "),
                           QStringLiteral("where i.type in (0, 1, 2) and i.is_primary_key = 0 and i.is_unique_constraint = 0 "),
                           QStringLiteral(" and schema_name(o.schema_id) = %1 ").arg(SQLQuotedString(GetName())),
                           QStringLiteral("order by o.name, i.name")}
            .join(QStringLiteral("\r\n"));
    return QStringList{QStringLiteral("select o.name + '~' + i.name "),
                       m_version == vSQL6_5 ? QStringLiteral("from sysindexes i  ") : QStringLiteral("from sysindexes i with (readpast) "),
                       QStringLiteral("join sysobjects o on (i.id = o.id and o.type = 'U') "),
                       QStringLiteral("where i.indid < 255 "),
                       QStringLiteral(" and (i.status & 2048) = 0 "),
                       QStringLiteral(" and (i.status & 4096) = 0 "),
                       QStringLiteral(" and (i.status & 8388608) = 0  "),
                       QStringLiteral(" and i.keys is not null "),
                       QStringLiteral(" ORDER BY o.name, i.name ")}
        .join(QStringLiteral("\r\n"));
}

// Brings the index list in line with the server by comparing keys: indices the server no longer
// names are taken out, then the ones not listed are loaded one by one. An index found on both
// sides is not read again, so a changed attribute needs DoReloadIndex. Other object types go to
// the base.
void TMSSQLSchema::RefreshObjectList(TKLR_ObjectType objectType) {
    if (objectType != otIndex) {
        TKLR_Schema::RefreshObjectList(objectType);
        return;
    }
    TKLR_InterfaceList* list = GetIndices();
    KStringList server;
    GetObjectNames(otIndex, server);
    server.Lines().sort();
    const auto keyOf = [](IKLR_BaseInterface* item) {
        auto* index = dynamic_cast<IKLR_Index*>(item);
        return index ? index->GetRelationName() + QLatin1Char('~') + index->GetName() : QString();
    };
    // Runs from the end so that taking an item out does not shift those still to be visited.
    for (int i = list->Count() - 1; i >= 0; --i) {
        IKLR_BaseInterface* item = list->Get(i);
        if (server.IndexOf(keyOf(item)) >= 0) continue;
        auto* index = dynamic_cast<IKLR_Index*>(item);
        // nor does its table list it any longer (its scripts would write it again)
        if (IKLR_Relation* relation = index ? index->GetRelation() : nullptr)
            if (auto* table = dynamic_cast<IKLR_Table*>(relation)) table->RemoveIndex(index);
        list->DeleteItem(item);
        // a window may still show it: freed with the schema
        KeepUntilDestroyed(dynamic_cast<TObject*>(item->GetImplementor()));
    }
    // The keys are gathered after the removals. With T~A and T~C listed and T~A and T~B on the
    // server, T~C has gone by now, T~A is skipped and only T~B is loaded.
    QStringList listed;
    for (int i = 0; i < list->Count(); ++i) listed << keyOf(list->Get(i));
    for (int i = server.Count() - 1; i >= 0; --i) {
        const QString key = server.Lines().at(i);
        if (!listed.contains(key)) LoadSchemaObject(key, otIndex);
    }
}
