#include "uIBMonitorData.h"

#include <algorithm>

// ---- statements ---------------------------------------------------------------------------------

namespace IBMonitorSQL {

QString ConnectedUsers(bool firebird) {
    if (firebird)
        return QStringLiteral(
            "select mon$attachment_id, mon$timestamp, mon$user, \n"
            "       mon$remote_host, mon$remote_address, mon$remote_process \n"
            "from mon$attachments where mon$system_flag = 0 order by mon$attachment_id");
    return QStringLiteral(
        "select tmp$attachment_id, tmp$timestamp, tmp$user, \n"
        "       tmp$user_host, tmp$user_ip_addr, tmp$user_process \n"
        "from tmp$attachments order by tmp$attachment_id");
}

QString ActiveStatements(bool firebird) {
    if (firebird)
        return QStringLiteral(
            "select a.mon$attachment_id, a.mon$user, a.mon$remote_host, a.mon$remote_address, a.mon$timestamp as connected_since, 0, \n"
            "       s.mon$statement_id, case s.mon$state when 1 then 'ACTIVE' else 'INACTIVE' end, s.mon$sql_text, s.mon$timestamp as running_since, "
            "r.mon$record_updates, r.mon$record_inserts, r.mon$record_seq_reads + r.mon$record_idx_reads, r.mon$record_deletes \n"
            "from mon$attachments a join mon$statements s on (s.mon$attachment_id = a.mon$attachment_id) "
            "left join mon$record_stats r on (r.mon$stat_id = s.mon$stat_id) \n"
            "where s.mon$state in (0, 1, 2) and a.mon$system_flag = 0 \n");
    return QStringLiteral(
        "select a.tmp$attachment_id, a.tmp$user, a.tmp$user_host, a.tmp$user_ip_addr, a.tmp$timestamp as connected_since, s.tmp$quantum, \n"
        "       s.tmp$statement_id, s.tmp$state, s.tmp$sql, s.tmp$timestamp as running_since, s.tmp$record_updates, s.tmp$record_inserts, s.tmp$record_selects, s.tmp$record_deletes \n"
        "from tmp$attachments a join tmp$statements s on (s.tmp$attachment_id = a.tmp$attachment_id) \n"
        "where s.tmp$state in ('ACTIVE', 'INACTIVE') \n");
}

QString Performance(bool firebird) {
    if (firebird)
        return QStringLiteral(
            "select (select count(*) from mon$statements) as tmp$statements, cast(null as integer) as tmp$pools, "
            "cast(null as integer) as tmp$active_threads, cast(null as bigint) as tmp$sort_memory, "
            "(select u.mon$memory_allocated from mon$memory_usage u where u.mon$stat_id = d.mon$stat_id) as tmp$current_memory, "
            "cast(d.mon$page_buffers as bigint) * d.mon$page_size as tmp$cache_pool_memory, cast(null as bigint) as tmp$permanent_pool_memory, \n"
            " (select count(*) from mon$transactions t where t.mon$state = 1) as tmp$transactions, cast(null as integer) as tmp$transaction_commits, "
            "cast(null as integer) as tmp$transaction_rollbacks, cast(null as integer) as tmp$transaction_deadlocks, \n"
            " cast(null as integer) as tmp$transaction_conflicts, d.mon$next_transaction as tmp$next_transaction, "
            "d.mon$oldest_transaction as tmp$oldest_interesting, d.mon$oldest_active as tmp$oldest_active, \n"
            " d.mon$sweep_interval as tmp$sweep_interval, cast(null as varchar(63)) as tmp$sweep_relation, cast(null as varchar(1)) as tmp$sweep_active, "
            "cast(null as integer) as tmp$sweep_records, (select count(*) from mon$statements where mon$state = 1) as active_count, \n"
            " (select count(*) from mon$statements where mon$state <> 1) as inactive_count \n"
            "from mon$database d");
    return QStringLiteral(
        "select tmp$statements, tmp$pools, tmp$active_threads, tmp$sort_memory, tmp$current_memory, tmp$cache_pool_memory, tmp$permanent_pool_memory, \n"
        " tmp$transactions, tmp$transaction_commits, tmp$transaction_rollbacks, tmp$transaction_deadlocks, \n"
        " tmp$transaction_conflicts, tmp$next_transaction, tmp$oldest_interesting, tmp$oldest_active, \n"
        " tmp$sweep_interval, tmp$sweep_relation, tmp$sweep_active, tmp$sweep_records, (select count(*) from tmp$statements where tmp$state = 'ACTIVE') as active_count, \n"
        " (select count(*) from tmp$statements where tmp$state = 'INACTIVE') as inactive_count \n"
        "from tmp$database");
}

QString Memory() {
    return QStringLiteral(
        "select tmp$type, sum(tmp$pool_memory) as total_mem, sum(tmp$free_memory) as free_mem, max(tmp$extend_memory) as extend_by, \n"
        "       sum(tmp$free_stack_nodes) as free_stack_nodes, sum(tmp$free_bitmap_buckets) as free_bitmap_buckets, sum(tmp$free_bitmap_segments) as free_bitmap_segments \n"
        "from TMP$POOLS group by tmp$type order by 1");
}

QString ShutdownConnection(bool firebird, qint64 attachmentId) {
    // Firebird ends an attachment when its row of the monitoring table is deleted
    if (firebird) return QStringLiteral("delete from mon$attachments where mon$attachment_id = ") + QString::number(attachmentId);
    return QStringLiteral("update tmp$attachments set tmp$state = 'SHUTDOWN' where tmp$attachment_id = ") + QString::number(attachmentId);
}

QString CancelStatement(bool firebird, qint64 statementId) {
    // ... and cancels a statement when its row is deleted
    if (firebird) return QStringLiteral("delete from mon$statements where mon$statement_id = ") + QString::number(statementId);
    return QStringLiteral("update tmp$statements set tmp$state = 'CANCEL' where tmp$statement_id = ") + QString::number(statementId);
}

}  // namespace IBMonitorSQL

// ---- records ------------------------------------------------------------------------------------

qint64 TStatementData::RowsAffected() const {
    return std::max({qint64(0), RecordUpdates, RecordDeletes, RecordSelects, RecordInserts});
}

QString TStatementData::SQLOneLine() const {
    QString s = SQL;
    s.remove(QLatin1Char('\n'));
    s.remove(QLatin1Char('\r'));
    return s;
}

QString TStatementData::Workstation() const {
    // An attachment of the in-process engine has neither
    if (IPAddress.isEmpty()) return Host;
    if (Host.isEmpty()) return QLatin1Char('[') + IPAddress + QLatin1Char(']');
    return Host + QStringLiteral(" [") + IPAddress + QLatin1Char(']');
}

void TStatementGroups::Clear() {
    m_workstations.clear();
    m_users.clear();
    m_all.clear();
}

TStatementGroups::TGroup& TStatementGroups::GroupOf(std::vector<TGroup>& groups, const QString& key) {
    for (TGroup& g : groups)
        if (g.Key == key) return g;
    groups.push_back(TGroup{key, {}});
    return groups.back();
}

void TStatementGroups::Add(std::unique_ptr<TStatementData> record) {
    const TStatementData* r = record.get();
    m_all.push_back(std::move(record));
    GroupOf(m_workstations, r->Workstation()).Records.push_back(r);
    GroupOf(m_users, r->User).Records.push_back(r);
}

void TStatementGroups::Sort() {
    auto byKey = [](const TGroup& a, const TGroup& b) { return a.Key.compare(b.Key, Qt::CaseInsensitive) < 0; };
    std::stable_sort(m_workstations.begin(), m_workstations.end(), byKey);
    std::stable_sort(m_users.begin(), m_users.end(), byKey);
}

int CompareAllStatements(const TStatementData& a, const TStatementData& b, int column) {
    if (column == 0) return a.StatementId < b.StatementId ? -1 : a.StatementId > b.StatementId ? 1 : 0;
    if (column == 1) return a.User.compare(b.User, Qt::CaseInsensitive);
    return 0;
}

void TSortState::Click(int column) {
    if (column == Column) {
        Ascending = !Ascending;
    } else {
        Column = column;
        Ascending = true;
    }
}

QString IBMemorySizeText(qint64 bytes) {
    const double kb = double(bytes) / 1024.0;
    if (kb > 1050.0) return QString::number(qint64(kb) / 1024) + QStringLiteral(" Mb");
    return QString::number(qint64(kb)) + QStringLiteral(" Kb");
}

// ---- performance --------------------------------------------------------------------------------

void TPerformanceValue::Update(const QString& text, bool isNull) {
    switch (Rule) {
    case prCounter:
    case prMemory: {
        CurrentValue = isNull ? 0 : text.trimmed().toLongLong();
        HighestValue = std::max(HighestValue, CurrentValue);
        if (Rule == prCounter) {
            CurrentText = QString::number(CurrentValue);
            HighestText = QString::number(HighestValue);
        } else {
            CurrentText = IBMemorySizeText(CurrentValue);
            HighestText = IBMemorySizeText(HighestValue);
        }
        break;
    }
    case prMarker:
        CurrentValue = isNull ? 0 : text.trimmed().toLongLong();
        CurrentText = QString::number(CurrentValue);
        HighestText.clear();
        break;
    case prText:
        CurrentText = isNull ? QString() : text.trimmed();
        HighestText.clear();
        break;
    }
}

const std::vector<TPerformanceValues::TRoot>& TPerformanceValues::Roots() {
    static const std::vector<TRoot> roots = {{QStringLiteral("Statements"), 173},
                                             {QStringLiteral("Threads"), -1},
                                             {QStringLiteral("Memory"), 176},
                                             {QStringLiteral("Transactions"), 163},
                                             {QStringLiteral("Database Sweep"), 167}};
    return roots;
}

TPerformanceValues::TPerformanceValues() {
    struct Row {
        int Group;
        const char* Caption;
        const char* Column;
        TPerformanceRule Rule;
    };
    static const Row rows[] = {
        {0, "Active", "active_count", prCounter},
        {0, "Inactive", "inactive_count", prCounter},
        {0, "Compiled", "tmp$statements", prCounter},
        {1, "Active Threads", "tmp$active_threads", prCounter},
        {2, "Pool Count", "tmp$pools", prCounter},
        {2, "Memory Allocated", "tmp$current_memory", prMemory},
        {2, "Sort-buffer Allocated", "tmp$sort_memory", prMemory},
        {2, "Permanent Pool Size", "tmp$permanent_pool_memory", prMemory},
        {2, "Buffer Pool Size", "tmp$cache_pool_memory", prMemory},
        {3, "Active Transactions", "tmp$transactions", prCounter},
        {3, "Transaction Deadlocks", "tmp$transaction_deadlocks", prCounter},
        {3, "Transaction Conflicts", "tmp$transaction_conflicts", prCounter},
        {3, "Committed Transactions", "tmp$transaction_commits", prCounter},
        {3, "Rolled-back Transactions", "tmp$transaction_rollbacks", prCounter},
        {3, "Next Transaction", "tmp$next_transaction", prMarker},
        {3, "Oldest Interesting Transaction", "tmp$oldest_interesting", prMarker},
        {3, "Oldest Active Transaction", "tmp$oldest_active", prMarker},
        {4, "Sweep Active", "tmp$sweep_active", prText},
        {4, "Sweep Interval", "tmp$sweep_interval", prText},
        {4, "Current Relation", "tmp$sweep_relation", prText},
        {4, "Row Count", "tmp$sweep_records", prText},
    };
    for (const Row& r : rows) {
        TPerformanceValue v;
        v.Group = r.Group;
        v.Caption = QLatin1String(r.Caption);
        v.Column = QLatin1String(r.Column);
        v.Rule = r.Rule;
        if (r.Rule == prCounter) v.CurrentText = v.HighestText = QStringLiteral("0");
        if (r.Rule == prMemory) v.CurrentText = v.HighestText = IBMemorySizeText(0);
        if (r.Rule == prMarker) v.CurrentText = QStringLiteral("0");
        m_values.push_back(v);
    }
}

std::vector<TPerformanceValue*> TPerformanceValues::Group(int group) {
    std::vector<TPerformanceValue*> out;
    for (TPerformanceValue& v : m_values)
        if (v.Group == group) out.push_back(&v);
    return out;
}

TPerformanceValue* TPerformanceValues::Find(int group, const QString& caption) {
    for (TPerformanceValue& v : m_values)
        if (v.Group == group && v.Caption == caption) return &v;
    return nullptr;
}

// ---- memory -------------------------------------------------------------------------------------

QString TMemoryPanelInfo::Hint() const { return QStringLiteral("//MULTI/B") + Title + QStringLiteral("\n\r") + Description; }

const std::vector<TMemoryPanelInfo>& MemoryPanels() {
    static const std::vector<TMemoryPanelInfo> panels = [] {
        const char* const rows[][3] = {
            {"REQ", "Compiled User Statements (REQ)",
             "Normal user queries and DML statement which have been compiled into executable requests."},
            {"TRA", "Transaction Manager (TRA)",
             "Transaction pools allocate data structures having to do with a transaction such as savepoints and transaction "
             "bitmaps for concurrency control."},
            {"CCH", "Cache Manager (CCH)",
             "Memory pool from which cache manager data structures are allocated. The major memory allocation is for the page buffers."},
            {"DYN", "Compiled DDL (DYN)", "Internal request pools specifically having to do with data definition (DDL) operations."},
            {"IRQ", "Internal Compiled Metadata Statements (IRQ)",
             "Registry of persistent internal requests. InterBase executes internal requests against system tables to maintain "
             "and load a database's metadata."},
            {"PRM", "Metadata Structures (PRM)", "Permanent pool from which internal metadata structures are allocated."},
            {"TRG", "Compiled Triggers (TRG)", "Trigger pool from which a trigger request is allocated."},
        };
        std::vector<TMemoryPanelInfo> out;
        int index = 0;
        for (const auto& r : rows) {
            out.push_back({QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2]), (index % 4) * 158 + 4, (index / 4) * 147 + 4});
            ++index;
        }
        return out;
    }();
    return panels;
}
