/*
 * Shows one MySQL server's status counters and system variables in a window, and runs flush
 * commands against that server. Two constant tables drive the grouped pages: the constructor
 * builds a tree from each, and choosing a node fills the grid beside it from the name and value
 * lists kept in m_status and m_variables. GetServerProperties reads everything through one
 * connection and one cursor, and its steps depend on each other, since the InnoDB step needs the
 * variables and the hiding of tree nodes needs all the figures. A refresh reconnects first and
 * then reads again, and a flush ends in the same refresh. The free functions near the top turn raw
 * server values into display text and hold no state.
 */
#include "fMySQLManServerProperties.h"

#include <utility>

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KGuardedApplication.h"
#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_Statement.h"
#include "uModuleManager.h"
#include "uMySQLSchema.h"
#include "uMySQLServerRegistration.h"
#include "uMySQLSortedTree.h"
#include "uMySQLTableTypes.h"

namespace {

// The names of values many servers here do not have (have_innodb, table_type, ...) stay: their
// rows show empty values.
const std::vector<TMyPropertyNode> kStatusNodes = {
    {"General", nullptr, {"Open_files", "Open_streams", "Open_tables", "Opened_tables", "Questions", "Uptime"}},
    {"General", "Threads", {"Threads_cached", "Threads_connected", "Threads_created", "Threads_running"}},
    {"General", "Temporary", {"Created_tmp_disk_tables", "Created_tmp_files", "Created_tmp_tables"}},
    {"Performance", nullptr, {"Slow_launch_threads", "Slow_queries"}},
    {"Performance", "Query Cache", {"Qcache_free_blocks", "Qcache_free_memory", "Qcache_hits", "Qcache_inserts", "Qcache_lowmem_prunes", "Qcache_not_cached", "Qcache_queries_in_cache", "Qcache_total_blocks"}},
    {"Performance", "Keys", {"Key_blocks_not_flushed", "Key_blocks_used", "Key_read_requests", "Key_reads", "Key_write_requests", "Key_writes"}},
    {"Performance", "Sort", {"Sort_merge_passes", "Sort_range", "Sort_rows", "Sort_scan"}},
    {"Performance", "Delayed", {"Delayed_errors", "Delayed_insert_threads", "Delayed_writes", "Not_flushed_delayed_rows"}},
    {"Performance", "Selects", {"Select_full_join", "Select_full_range_join", "Select_range", "Select_range_check", "Select_scan"}},
    {"Performance", "Locks", {"Table_locks_immediate", "Table_locks_waited"}},
    {"Performance", "InnoDB", {"Innodb_buffer_free_buffers", "Innodb_buffer_pages_created", "Innodb_buffer_pages_read", "Innodb_buffer_pages_written", "Innodb_buffer_pool_size"}},
    {"Networking", nullptr, {"Aborted_clients", "Aborted_connects", "Connections", "Max_used_connections"}},
    {"Networking", "Traffic", {"Bytes_received", "Bytes_sent"}},
    {"Networking", "Replication", {"Rpl_status", "Slave_open_temp_tables", "Slave_running"}},
    {"Commands Executed", nullptr, {"Com_admin_commands", "Com_change_db", "Com_drop_user", "Com_flush", "Com_grant", "Com_ha_close", "Com_ha_open", "Com_ha_read", "Com_help", "Com_kill", "Com_lock_tables", "Com_preload_keys", "Com_purge", "Com_purge_before_date", "Com_reset", "Com_revoke", "Com_revoke_all", "Com_savepoint", "Com_set_option", "Com_unlock_tables", "Flush_commands"}},
    {"Commands Executed", "DDL", {"Com_alter_db", "Com_alter_table", "Com_analyze", "Com_backup_table", "Com_check", "Com_checksum", "Com_create_db", "Com_create_function", "Com_create_index", "Com_create_table", "Com_drop_db", "Com_drop_function", "Com_drop_index", "Com_drop_table", "Com_optimize", "Com_rename_table", "Com_repair", "Com_restore_table", "Com_truncate"}},
    {"Commands Executed", "DML", {"Com_begin", "Com_commit", "Com_delete", "Com_delete_multi", "Com_do", "Com_insert", "Com_insert_select", "Com_load", "Com_replace", "Com_replace_select", "Com_rollback", "Com_select", "Com_update", "Com_update_multi"}},
    {"Commands Executed", "Show", {"Com_show_binlog_events", "Com_show_binlogs", "Com_show_charsets", "Com_show_collations", "Com_show_column_types", "Com_show_create_db", "Com_show_create_table", "Com_show_databases", "Com_show_errors", "Com_show_fields", "Com_show_grants", "Com_show_innodb_status", "Com_show_keys", "Com_show_logs", "Com_show_master_status", "Com_show_new_master", "Com_show_open_tables", "Com_show_privileges", "Com_show_processlist", "Com_show_slave_hosts", "Com_show_slave_status", "Com_show_status", "Com_show_table_types", "Com_show_tables", "Com_show_variables", "Com_show_warnings"}},
    {"Commands Executed", "Replication", {"Com_change_master", "Com_load_master_data", "Com_load_master_table", "Com_slave_start", "Com_slave_stop"}},
    {"Miscellaneous", nullptr, {}},
    {"Miscellaneous", "Handler", {"Handler_commit", "Handler_delete", "Handler_read_first", "Handler_read_key", "Handler_read_next", "Handler_read_prev", "Handler_read_rnd", "Handler_read_rnd_next", "Handler_rollback", "Handler_update", "Handler_write"}},
};
// A row with a null second field opens a group, and the rows with a child name after it hang under
// that group, so the group row has to come first. A name may stand under several nodes: log_error
// is in both General and Directories/Files, and each node shows it.
const std::vector<TMyPropertyNode> kVariableNodes = {
    {"General", nullptr, {"init_file", "language", "log_error", "old_passwords", "port", "protocol_version", "server_id", "timezone", "version", "version_comment", "version_compile_machine", "version_compile_os"}},
    {"General", "Features", {"concurrent_insert", "have_bdb", "have_compress", "have_crypt", "have_innodb", "have_isam", "have_openssl", "have_query_cache", "have_raid", "have_symlink", "large_files_support", "local_infile", "low_priority_updates", "lower_case_table_names", "named_pipe", "new", "read_only", "skip_networking"}},
    {"General", "Directories/Files", {"basedir", "bdb_home", "bdb_logdir", "bdb_tmpdir", "datadir", "innodb_data_file_path", "innodb_data_home_dir", "innodb_log_arch_dir", "innodb_log_group_home_dir", "log_error", "open_files_limit", "pid_file", "tmpdir"}},
    {"General", "Logs", {"bdb_log_buffer_size", "bdb_logdir", "innodb_log_arch_dir", "innodb_log_archive", "innodb_log_buffer_size", "innodb_log_file_size", "innodb_log_files_in_group", "innodb_log_group_home_dir", "log", "log_bin", "log_slave_updates", "log_slow_queries", "log_update", "log_warnings", "max_binlog_cache_size", "max_binlog_size", "max_relay_log_size", "rpl_recovery_rank"}},
    {"General", "Performance", {"delay_key_write", "delayed_insert_limit", "delayed_insert_timeout", "delayed_queue_size", "flush", "flush_time", "long_query_time", "low_priority_updates", "max_delayed_threads", "max_join_size", "max_prepared_statements", "max_seeks_for_key", "max_sort_length", "max_write_lock_count", "query_alloc_block_size", "query_prealloc_size", "range_alloc_block_size", "slow_launch_time", "thread_cache_size"}},
    {"General", "Miscellaneous", {"expire_log_days", "max_error_count", "max_length_for_sort_data", "preload_buffer_size", "pseudo_thread_id", "relay_log_purge", "secure_auth", "shared_memory", "shared_memory_base_name"}},
    {"Connections", nullptr, {"back_log", "connect_timeout", "interactive_timeout", "max_connect_errors", "max_connections", "max_user_connections", "wait_timeout"}},
    {"Connections", "Networking", {"connect_timeout", "max_allowed_packet", "named_pipe", "net_read_timeout", "net_retry_count", "net_write_timeout", "skip_networking", "slave_net_timeout", "wait_timeout"}},
    {"Connections", "Security", {"skip_networking", "skip_show_database"}},
    {"SQL", nullptr, {"log_warnings", "lower_case_table_names", "max_sort_length", "skip_external_locking", "sql_mode", "transaction_alloc_block_size", "transaction_prealloc_size", "tx_isolation"}},
    {"SQL", "Charsets", {"character_set_client", "character_set_connection", "character_set_database", "character_set_results", "character_set_server", "character_set_system", "character_sets_dir", "collation_connection", "collation_database", "collation_server"}},
    {"SQL", "Formats", {"date_format", "datetime_format", "default_week_format", "time_format"}},
    {"SQL", "Full Text Search", {"ft_boolean_syntax", "ft_max_word_len", "ft_min_word_len", "ft_query_expansion_limit", "ft_stopword_file"}},
    {"Memory", nullptr, {"max_heap_table_size", "max_tmp_tables", "thread_stack", "tmp_table_size"}},
    {"Memory", "Buffers", {"bdb_log_buffer_size", "bulk_insert_buffer_size", "innodb_additional_mem_pool_size", "innodb_buffer_pool_awe_mem_mb", "innodb_buffer_pool_size", "innodb_log_buffer_size", "join_buffer_size", "key_buffer_size", "myisam_sort_buffer_size", "net_buffer_length", "read_buffer_size", "read_rnd_buffer_size", "sort_buffer_size"}},
    {"Memory", "Caches", {"bdb_cache_size", "binlog_cache_size", "key_cache_age_threshold", "key_cache_block_size", "key_cache_division_limit", "query_cache_limit", "query_cache_min_res_unit", "query_cache_size", "query_cache_type", "Table_cache"}},
    {"Table Types", nullptr, {"table_type"}},
    {"Table Types", "InnoDB", {"have_innodb", "innodb_additional_mem_pool_size", "innodb_buffer_pool_awe_mem_mb", "innodb_buffer_pool_size", "innodb_data_file_path", "innodb_data_home_dir", "innodb_fast_shutdown", "innodb_file_io_threads", "innodb_file_per_table", "innodb_flush_log_at_trx_commit", "innodb_flush_method", "innodb_force_recovery", "innodb_lock_wait_timeout", "innodb_log_arch_dir", "innodb_log_archive", "innodb_log_buffer_size", "innodb_log_file_size", "innodb_log_files_in_group", "innodb_log_group_home_dir", "innodb_max_dirty_pages_pct", "innodb_mirrored_log_groups", "innodb_open_files", "innodb_thread_concurrency"}},
    {"Table Types", "BDB", {"bdb_cache_size", "bdb_home", "bdb_log_buffer_size", "bdb_logdir", "bdb_max_lock", "bdb_shared_data", "have_bdb", "version_bdb"}},
    {"Table Types", "MyISAM", {"myisam_max_extra_sort_file_size", "myisam_max_sort_file_size", "myisam_recover_options", "myisam_repair_threads"}},
};

// Group images of the two trees, in group order
constexpr int kStatusImages[] = {225, 172, 151, 173, 226};
// BuildTree takes one image for each row with a null child and gets no count with the array, so a
// new group in a table needs a new entry here at the same position. Both tables have five groups
// now, matching the five images of each array.
constexpr int kVariableImages[] = {225, 151, 173, 176, 1};

constexpr int NodeRole = Qt::UserRole + 1;  // the node's index in its table

// Without an image list the nodes get an empty icon and the trees still work.
QIcon Image(int index) {
    TImageList* list = KLR_StdImgList();
    return list ? list->Icon(index) : QIcon();
}

// Builds the read-only, flat grid that all five value lists use. The rows are plain
// QTreeWidgetItems with the name in column 0 and the value in column 1, so the headers passed in
// need to have two captions in that order.
TMySortedTree* MakeGrid(QWidget* parent, const char* name, const QStringList& headers) {
    auto* grid = new TMySortedTree(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHeaderLabels(headers);
    grid->setRootIsDecorated(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setAllColumnsShowFocus(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->header()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setColumnWidth(0, 240);
    return grid;
}

QTreeWidget* MakeTree(QWidget* parent, const char* name) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QLatin1String(name));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(true);
    return tree;
}

// Fills a tree from its table: a group node per group (with its image), child nodes below it
void BuildTree(QTreeWidget* tree, const std::vector<TMyPropertyNode>& nodes, const int* images) {
    // The constructor connects currentItemChanged before it builds the trees. Blocking the signals
    // keeps the node handlers from running on a tree that is half built.
    const QSignalBlocker block(tree);
    tree->clear();
    QTreeWidgetItem* group = nullptr;
    // Starts at -1 because the index is raised before it is used. In the status table Networking
    // is the third row with a null child, so it is reached with index 2 and gets image 151.
    int groupIndex = -1;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TMyPropertyNode& n = nodes[i];
        QTreeWidgetItem* node;
        if (!n.Child) {
            group = new QTreeWidgetItem(tree, {QLatin1String(n.Group)});
            group->setIcon(0, Image(images[++groupIndex]));
            node = group;
        } else {
            // The child goes under the group opened last. A table that began with a child row
            // would pass a null parent here, and the node would belong to no tree.
            node = new QTreeWidgetItem(group, {QLatin1String(n.Child)});
        }
        // The node keeps its position in the table, not a copy of the names. The status node
        // Threads carries 1, because it is the second row. FillGrouped and ShowReported use this
        // number to find the names again, so both must be given the same table the tree was built
        // from.
        node->setData(0, NodeRole, int(i));
    }
    tree->expandAll();
}

// Finds a node by its captions, compared exactly as the tables spell them. An empty child asks for
// the group node itself, and an unknown group or child gives null, so callers have to check the
// result.
QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& group, const QString& child) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = tree->topLevelItem(i);
        if (g->text(0) != group) continue;
        if (child.isEmpty()) return g;
        for (int k = 0; k < g->childCount(); ++k)
            if (g->child(k)->text(0) == child) return g->child(k);
    }
    return nullptr;
}

// Empties a grid without letting it send signals while its items are being deleted. The headers
// stay.
void Clear(TMySortedTree* grid) {
    const QSignalBlocker block(grid);
    grid->clear();
}

// The rows of a node of a tree in the grouped grid: the names (as `display` shows them) and the
// values stored under them
void FillGrouped(QTreeWidget* tree, const std::vector<TMyPropertyNode>& nodes, TMySortedTree* grid, const KStringList& values,
                 QString (*display)(const QString&)) {
    // With no node chosen the grid is left as it is. This is the normal state after the window
    // opens, because building the trees selects nothing explicitly.
    QTreeWidgetItem* node = tree->currentItem();
    if (!node) return;
    const int index = node->data(0, NodeRole).toInt();
    // The index is checked against the table before it is used, so a node with a foreign number
    // leaves the grid unchanged.
    if (index < 0 || size_t(index) >= nodes.size()) return;
    Clear(grid);
    for (const char* name : nodes[size_t(index)].Names) {
        const QString n = QLatin1String(name);
        // What this server does not report is not shown (older servers' names, other engines')
        if (values.IndexOfName(n) < 0) continue;
        // Only the caption goes through display; the value is looked up under the name from the
        // table. For sql_mode the row reads SQL_mode, but the value is still fetched as sql_mode.
        new QTreeWidgetItem(grid, {display(n), values.Values(n)});
    }
    // Sorting once after the last row puts the new rows into the order the grid has at that
    // moment.
    grid->Resort();
}

// Hides the nodes of a tree none of whose names the server reported (a group stays while a child
// of it shows); all show while nothing was read
void ShowReported(QTreeWidget* tree, const std::vector<TMyPropertyNode>& nodes, const KStringList& values) {
    // Tells whether the server reported at least one name of the node. An empty list counts as
    // nothing read yet, and a number outside the table cannot be judged, so in both cases the node
    // stays visible.
    auto reported = [&](QTreeWidgetItem* item) {
        if (values.Count() == 0) return true;
        const int index = item->data(0, NodeRole).toInt();
        if (index < 0 || size_t(index) >= nodes.size()) return true;
        for (const char* name : nodes[size_t(index)].Names)
            if (values.IndexOfName(QLatin1String(name)) >= 0) return true;
        // A node without names ends here too. The status group Miscellaneous has none of its own,
        // so it is visible only through its child Handler.
        return false;
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = tree->topLevelItem(i);
        bool shown = false;
        for (int k = 0; k < group->childCount(); ++k) {
            // Every child is tested even after one was found, because each one has its own hidden
            // state to set. Setting it both ways brings back a node that an earlier reading had
            // hidden.
            const bool child = reported(group->child(k));
            group->child(k)->setHidden(!child);
            shown = shown || child;
        }
        // The group needs its own test as well: a group whose children are all hidden still has to
        // show when one of its own names was reported, or those values could not be reached in the
        // grouped view.
        group->setHidden(!shown && !reported(group));
    }
}

// FillGrouped calls its display function without testing it for null, so the status grid passes
// this one to leave the names as they are.
QString SameName(const QString& name) { return name; }

}  // namespace

// Hands out a reference to the constant table itself, so positions in it match the numbers stored
// in the tree nodes.
const std::vector<TMyPropertyNode>& MyStatusNodes() { return kStatusNodes; }

const std::vector<TMyPropertyNode>& MyVariableNodes() { return kVariableNodes; }

// Makes the caption of a variable by raising its first letter: port becomes Port and
// max_connections becomes Max_connections. sql_mode is the one exception and becomes SQL_mode. The
// result is for display and is not the name to look a value up by.
QString MyVariableDisplayName(const QString& name) {
    if (name == QLatin1String("sql_mode")) return QStringLiteral("SQL_mode");
    if (name.isEmpty()) return name;
    return name.left(1).toUpper() + name.mid(1);
}

// Formats seconds as hours, minutes and seconds, with at least two digits for the last two. Hours
// are not turned into days: 93784 seconds give 26 hours, 1563 minutes of which 3 are left over,
// and 4 seconds, so the text is 26:03:04.
QString MyUptimeText(qint64 seconds) {
    return QString::asprintf("%lld:%.2d:%.2d", static_cast<long long>(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
}

// The average is a whole number with the fraction cut off: 1000 questions in 300 seconds give 3.
// An uptime of zero, which is also what remains when the status query failed, gives 0 instead of a
// division by zero.
qint64 MyQueriesPerSecond(qint64 questions, qint64 uptime) { return uptime > 0 ? questions / uptime : 0; }

// Picks the buffer pool figures out of the long InnoDB status text by the way its lines begin,
// ignoring case. The line "Pages read 12, created 3, written 45" gives three pairs with the values
// 12, 3 and 45. The values stay text, and a figure that is not found is simply absent from the
// list.
QList<QPair<QString, QString>> MyInnoDBFigures(const QString& statusText) {
    QList<QPair<QString, QString>> figures;
    // Takes the text after the prefix, without surrounding spaces, as the value, and answers
    // whether the prefix matched. The callers rely on that answer to stop after the first match.
    auto figure = [&figures](const QString& text, const QLatin1String& prefix, const char* name) {
        if (!text.startsWith(prefix, Qt::CaseInsensitive)) return false;
        figures.append({QLatin1String(name), text.mid(prefix.size()).trimmed()});
        return true;
    };
    // The two-character line end is tried first, so that it counts as one break and does not leave
    // an empty line between every two lines.
    const QStringList lines = statusText.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines) {
        if (figure(line, QLatin1String("Buffer pool size"), "innodb_buffer_pool_size")) continue;
        if (figure(line, QLatin1String("Free buffers"), "innodb_buffer_free_buffers")) continue;
        if (!line.startsWith(QLatin1String("Pages read"), Qt::CaseInsensitive)) continue;
        const QStringList pieces = line.split(QLatin1Char(','));
        // At most three pieces are looked at. Each is trimmed first, because the piece after a
        // comma begins with a space and would not match its prefix otherwise.
        for (int i = 0; i < pieces.size() && i < 3; ++i) {
            const QString piece = pieces[i].trimmed();
            if (!figure(piece, QLatin1String("Pages read"), "innodb_buffer_pages_read") &&
                !figure(piece, QLatin1String("created"), "innodb_buffer_pages_created"))
                figure(piece, QLatin1String("written"), "innodb_buffer_pages_written");
        }
        // The search ends at the first line that starts with "Pages read". A later line with the
        // same beginning, such as one about read ahead, would otherwise add figures under the same
        // names. The pool size and free buffers are therefore found only above this line.
        break;
    }
    return figures;
}

// ---- the window

TfrmMySQLManServerProperties::TfrmMySQLManServerProperties(QWidget* owner, TMySQLServerRegistration* registration)
    : TfrmIBSForm(owner, Qt::Window), m_registration(registration) {
    // The window title below reads the registration's alias, so a null registration is refused
    // before any widget is made.
    if (!m_registration) throw Exception(QStringLiteral("The server properties window needs a MySQL server registration."));
    setObjectName(QStringLiteral("frmMySQLManServerProperties"));
    // Qt deletes the window when it is closed, so a pointer to it is good only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Server Properties [") + m_registration->Alias + QLatin1Char(']'));
    resize(720, 520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnRefresh = tbMain->addAction(tr("Refresh"));
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    pmFlush = new QMenu(this);
    pmFlush->setObjectName(QStringLiteral("pmFlush"));
    // The object names stand in the order of the TMyFlushTask values, because the loop below uses
    // one index for both. A new task needs its name at the matching place.
    static const char* const kHandlers[kMyFlushTaskCount] = {
        "miFlushDESKeys",    "miFlushHosts",  "miFlushLogs",   "miFlushPrivileges",     "miFlushQueryCache",
        "miFlushStatus",     "miFlushTables", "miFlushTablesWithReadLock", "miFlushUserResources"};
    for (int i = 0; i < kMyFlushTaskCount; ++i) {
        const auto task = TMyFlushTask(i);
        miFlush[i] = pmFlush->addAction(MyFlushCaption(task));
        miFlush[i]->setObjectName(QLatin1String(kHandlers[i]));
        // The task is captured by value because the loop variable is gone by the time the item is
        // clicked.
        connect(miFlush[i], &QAction::triggered, this, [this, task] { KLR_RunShowingErrors([this, task] { FlushAsked(task); }); });
    }
    btnFlush = new QToolButton(tbMain);
    btnFlush->setObjectName(QStringLiteral("btnFlush"));
    btnFlush->setText(tr("Flush"));
    btnFlush->setMenu(pmFlush);
    btnFlush->setPopupMode(QToolButton::InstantPopup);
    btnFlush->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbMain->addWidget(btnFlush);
    layout->addWidget(tbMain);
    // The handlers show their errors: a flush the server refuses, a reconnect that fails
    connect(btnRefresh, &QAction::triggered, this, [this] { KLR_RunShowingErrors([this] { DoRefresh(); }); });

    pcServerProps = new QTabWidget(this);
    pcServerProps->setObjectName(QStringLiteral("pcServerProps"));
    layout->addWidget(pcServerProps, 1);
    // Info
    grdInfo = MakeGrid(pcServerProps, "grdInfo", {tr("Property"), tr("Value")});
    pcServerProps->addTab(grdInfo, tr("Info"));
    // Status and Variables: a tab bar over "Grouped" (a tree beside a grid) and "All Properties"
    auto makePage = [this](const QString& caption, QTabBar*& tabs, QStackedWidget*& stack, QTreeWidget*& tree, const char* treeName,
                           TMySortedTree*& grouped, const char* groupedName, TMySortedTree*& all, const char* allName,
                           const QStringList& allHeaders) {
        // The reference parameters are members of the window, so this call sets them as it builds
        // the page. They hold valid widgets only after makePage has run for their page.
        auto* page = new QWidget(pcServerProps);
        auto* box = new QVBoxLayout(page);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        stack = new QStackedWidget(page);
        auto* split = new QSplitter(Qt::Horizontal, stack);
        tree = MakeTree(split, treeName);
        grouped = MakeGrid(split, groupedName, {tr("Variable Name"), tr("Value")});
        split->addWidget(tree);
        split->addWidget(grouped);
        // Of the extra width, the grid takes three parts for each part the tree takes.
        split->setStretchFactor(0, 1);
        split->setStretchFactor(1, 3);
        all = MakeGrid(stack, allName, allHeaders);
        // The order of these two pages must match the order of the tabs below: position 0 is the
        // grouped view and position 1 the full list.
        stack->addWidget(split);
        stack->addWidget(all);
        tabs = new QTabBar(page);
        tabs->setShape(QTabBar::RoundedSouth);
        tabs->addTab(tr("Grouped"));
        tabs->addTab(tr("All Properties"));
        box->addWidget(stack, 1);
        box->addWidget(tabs);
        // The stack pointer is copied into the handler, since the reference parameter ends with
        // this call. An index other than 1, including the -1 of an empty tab bar, shows the
        // grouped view.
        connect(tabs, &QTabBar::currentChanged, stack, [stack](int index) { stack->setCurrentIndex(index == 1 ? 1 : 0); });
        pcServerProps->addTab(page, caption);
    };
    // Info, Status and Variables become tabs 0, 1 and 2 in the order they are added. DoRefresh
    // tests for 1 and 2, so a tab added before them would have to change those tests too.
    makePage(tr("Status"), TabSet1, nbStatus, tvStatusVariables, "tvStatusVariables", grdStatus, "grdStatus", grdStatusAll,
             "grdStatusAll", {tr("Variable Name"), tr("Value")});
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    nbStatus->setObjectName(QStringLiteral("nbStatus"));
    makePage(tr("Variables"), TabSet2, nbVariables, tvSysGrouped, "tvSysGrouped", grdVariables, "grdVariables", grdVariablesAll,
             "grdVariablesAll", {tr("Property"), tr("Value")});
    TabSet2->setObjectName(QStringLiteral("TabSet2"));
    nbVariables->setObjectName(QStringLiteral("nbVariables"));
    // Values such as sql_mode can be long. Wrapping needs rows of different heights, so uniform
    // heights are switched off together with the shortening of text.
    grdVariablesAll->setWordWrap(true);
    grdVariablesAll->setUniformRowHeights(false);
    grdVariablesAll->setTextElideMode(Qt::ElideNone);
    connect(tvStatusVariables, &QTreeWidget::currentItemChanged, this, [this] { StatusNodeChanged(); });
    connect(tvSysGrouped, &QTreeWidget::currentItemChanged, this, [this] { VariableNodeChanged(); });

    pcServerProps->setCurrentIndex(0);
    // The trees are built once, and later readings only hide or show their nodes. The chosen node
    // therefore survives a refresh, and its grid can be filled again.
    BuildStatusTree();
    BuildSystemTree();
}

TfrmMySQLManServerProperties::~TfrmMySQLManServerProperties() {
    // The cursor was made for this connection, so it is released before the connection is closed
    // and freed.
    m_cursor.reset();
    if (m_connection) {
        // An exception that left a destructor would end the program, so a failing disconnect is
        // caught here.
        try {
            if (m_connection->GetConnected()) m_connection->Disconnect();
        } catch (const std::exception&) {
            // the server may be gone; the connection is freed all the same
        }
        m_connection.reset();
    }
}

// Creates the window, reads the server and only then shows it. When connecting fails, the
// exception goes to the caller and the unique_ptr deletes the window, so an empty window never
// appears.
TfrmMySQLManServerProperties* TfrmMySQLManServerProperties::Open(QWidget* owner, TMySQLServerRegistration* registration) {
    std::unique_ptr<TfrmMySQLManServerProperties> form(KLR_CreateForm<TfrmMySQLManServerProperties>(owner, registration));
    {
        const TScreenWaitScope wait;
        // The inner block ends the wait scope before the window is shown.
        form->GetServerProperties();
    }
    // Ownership is given up here, because a window that deletes itself on closing must not be
    // deleted by the unique_ptr as well.
    TfrmMySQLManServerProperties* shown = form.release();
    KLR_ShowAsMDIChild(shown);
    return shown;
}

void TfrmMySQLManServerProperties::BuildStatusTree() { BuildTree(tvStatusVariables, kStatusNodes, kStatusImages); }

void TfrmMySQLManServerProperties::BuildSystemTree() { BuildTree(tvSysGrouped, kVariableNodes, kVariableImages); }

QTreeWidgetItem* TfrmMySQLManServerProperties::StatusNode(const QString& group, const QString& child) const {
    return FindNode(tvStatusVariables, group, child);
}

QTreeWidgetItem* TfrmMySQLManServerProperties::VariableNode(const QString& group, const QString& child) const {
    return FindNode(tvSysGrouped, group, child);
}

// The item adds itself to the grid given as its parent, and the grid deletes it when it is
// cleared.
void TfrmMySQLManServerProperties::AddRow(TMySortedTree* grid, const QString& name, const QString& value) {
    new QTreeWidgetItem(grid, {name, value});
}

void TfrmMySQLManServerProperties::Pass(const QString& sql, const std::function<void()>& opened,
                                        const std::function<void(TKLR_Cursor*)>& row) {
    // All queries of the window share this one cursor. A row callback must therefore not start
    // another Pass, which would close the query it is being called from.
    TKLR_Cursor* q = m_cursor.get();
    try {
        // A cursor still open from an earlier use is closed before it gets a new query text.
        if (q->GetActive()) q->Close();
        q->GetSQL().SetText(sql);
        q->Open();
        // This runs after the server has accepted the query and before the first row. A list that
        // is cleared here keeps its earlier values when the query cannot be opened.
        if (opened) opened();
        while (!q->GetEof()) {
            row(q);
            q->Next();
        }
        q->Close();
    } catch (const std::exception&) {
        // what was read before the error stays
        try {
            // Closing can fail again after an error, for instance when the connection is lost, and
            // that second error is dropped too. The caller gets no sign of a failure, so the
            // variables its callbacks fill need sensible starting values.
            if (q->GetActive()) q->Close();
        } catch (const std::exception&) {
        }
    }
}

// Reads everything anew and may be called repeatedly: the first call makes the connection, later
// ones reuse it. Errors while connecting reach the caller, whereas a query that fails inside Pass
// only leaves its part of the window short. The two grouped grids are emptied here but not filled
// again; that is left to the node handlers.
void TfrmMySQLManServerProperties::GetServerProperties() {
    // 1. the connection and the cursor, once
    if (!m_connection) {
        m_connection.reset(m_registration->GetServerConnection());
        m_connection->Connect();
        m_cursor.reset(KLR_GetCursor(m_connection.get(), QString::fromLatin1(metaObject()->className())));
    } else if (!m_connection->GetConnected()) {
        m_connection->Connect();
    }
    // 2.
    for (TMySortedTree* grid : {grdInfo, grdStatus, grdStatusAll, grdVariables, grdVariablesAll}) Clear(grid);
    // 3. the summary, in the server's order. From 5.0 on a bare SHOW STATUS answers the
    // counters of this connection alone (a server up for days shows one question): the server's
    // own are the GLOBAL ones
    const QString status = GetMyVersionInfo(ServerVersionText()).Version >= klrmy::v50x ? QStringLiteral("SHOW GLOBAL STATUS")
                                                                                         : QStringLiteral("SHOW STATUS");
    // Both figures are collected while the rows go by, and the average is worked out after the
    // pass, so it does not matter which of them the server sends first.
    qint64 uptime = 0, questions = 0;
    Pass(status, {}, [&](TKLR_Cursor* q) {
        static const char* const kSummary[][2] = {{"Threads_running", "Threads"},   {"Questions", "Questions"},
                                                 {"Slow_queries", "Slow Queries"}, {"Opened_tables", "Opens"},
                                                 {"Flush_commands", "Flush Tables"}, {"Open_tables", "Open Tables"}};
        const QString name = q->GetFieldAsString(0);
        const QString value = q->GetFieldAsString(1);
        // Uptime is handled apart from the other names because it is shown as hours, minutes and
        // seconds, while the plain number is kept for the average.
        if (name.compare(QLatin1String("Uptime"), Qt::CaseInsensitive) == 0) {
            uptime = value.trimmed().toLongLong();
            AddRow(grdInfo, QStringLiteral("Uptime"), MyUptimeText(uptime));
            return;
        }
        // Inside this loop status is the counter's name from the table and hides the query text of
        // the same name outside. The second entry is the caption for the Info page, so
        // Opened_tables appears as Opens.
        for (const auto& [status, property] : kSummary)
            if (name.compare(QLatin1String(status), Qt::CaseInsensitive) == 0) {
                if (qstrcmp(status, "Questions") == 0) questions = value.trimmed().toLongLong();
                AddRow(grdInfo, QLatin1String(property), value);
            }
    });
    // 4. and 5.
    AddRow(grdInfo, QStringLiteral("Queries Per Second (AVG)"), QString::number(MyQueriesPerSecond(questions, uptime)));
    AddRow(grdInfo, QStringLiteral("Server Version"), ServerVersionText());
    // 6. the status counters
    Pass(status, [this] { m_status.Clear(); }, [this](TKLR_Cursor* q) {
        const QString name = q->GetFieldAsString(0), value = q->GetFieldAsString(1);
        // The same query runs a second time for the full list. Each row goes to two places: the
        // grid of all counters and the list from which the grouped grid and the hiding of nodes
        // take their values.
        AddRow(grdStatusAll, name, value);
        m_status.SetValue(name, value);
    });
    // 7. the system variables
    Pass(QStringLiteral("SHOW VARIABLES"), [this] { m_variables.Clear(); }, [this](TKLR_Cursor* q) {
        const QString name = q->GetFieldAsString(0), value = q->GetFieldAsString(1);
        // The variables have to be stored before the InnoDB step, which reads have_innodb from
        // this list on servers that are not newer than 5.1.
        AddRow(grdVariablesAll, name, value);
        m_variables.SetValue(name, value);
    });
    // 8.
    InnoDBPass();
    // Sorting waits until here because the InnoDB step still adds rows to the grid of all
    // counters. Hiding the nodes comes last for a similar reason, as that step also adds names to
    // m_status.
    for (TMySortedTree* grid : {grdInfo, grdStatusAll, grdVariablesAll}) grid->Resort();
    ShowReported(tvStatusVariables, kStatusNodes, m_status);
    ShowReported(tvSysGrouped, kVariableNodes, m_variables);
}

// Asks the connection on each call instead of keeping the text, so the answer follows a reconnect.
// The connection must exist.
QString TfrmMySQLManServerProperties::ServerVersionText() const {
    // What the connectivity library put into the information list when it connected; a library
    // that fills no list answers the version itself
    const QString text = m_connection->GetConnectionInfo().Values(QStringLiteral("SERVER_VERSION"));
    return text.isEmpty() ? m_connection->GetServerVersion() : text;
}

// Adds the buffer pool figures from the InnoDB status text to the status counters. Nothing is
// added when the server has no InnoDB or the query fails or returns no row.
void TfrmMySQLManServerProperties::InnoDBPass() {
    const QString versionText = ServerVersionText();
    QString text;
    bool read = false;
    if (GetMyVersionInfo(versionText).NewerThan51) {
        // These servers have no have_innodb and no "SHOW INNODB STATUS": their engines say
        // whether InnoDB is there, and the text comes in the column "Status"
        bool innoDB = false;
        // The flag stays false when this query fails, so the status text is not asked for either.
        Pass(QStringLiteral("SHOW ENGINES"), {}, [&](TKLR_Cursor* q) {
            if (MyAvailableEngine(q->GetFieldAsStringByName(QStringLiteral("Engine")), q->GetFieldAsStringByName(QStringLiteral("Support"))) ==
                ttInnoDB)
                innoDB = true;
        });
        if (!innoDB) return;
        Pass(QStringLiteral("SHOW ENGINE INNODB STATUS"), {}, [&](TKLR_Cursor* q) {
            // The exchange returns the old flag and sets it to true, so only the first row
            // supplies the text and later rows are passed over.
            if (!std::exchange(read, true)) text = q->GetFieldAsStringByName(QStringLiteral("Status"));
        });
    } else {
        // Only the exact answer YES goes on. NO, DISABLED or a variable that was not reported ends
        // the step before a query is sent.
        if (m_variables.Values(QStringLiteral("have_innodb")) != QLatin1String("YES")) return;
        Pass(QStringLiteral("SHOW INNODB STATUS"), {}, [&](TKLR_Cursor* q) {
            if (!std::exchange(read, true)) text = q->GetFieldAsString(0);
        });
    }
    if (!read) return;
    for (const auto& [name, value] : MyInnoDBFigures(text)) {
        // Each figure is added in both places, as the counters are, so the grouped view and the
        // full list draw on the same values.
        m_status.SetValue(name, value);
        AddRow(grdStatusAll, name, value);
    }
}

// Runs when another status node is chosen, and also from DoRefresh, where the node is the same but
// the values are new.
void TfrmMySQLManServerProperties::StatusNodeChanged() {
    FillGrouped(tvStatusVariables, kStatusNodes, grdStatus, m_status, &SameName);
}

// Unlike the counters, the variables are shown through MyVariableDisplayName, so the captions here
// differ from the names in the full list, where port keeps its small letter.
void TfrmMySQLManServerProperties::VariableNodeChanged() {
    FillGrouped(tvSysGrouped, kVariableNodes, grdVariables, m_variables, &MyVariableDisplayName);
}

// Reconnects even when the connection still works, so the figures come from a new session and
// whatever the old session held on the server, such as a read lock, ends with it.
void TfrmMySQLManServerProperties::DoRefresh() {
    const TScreenWaitScope wait;
    if (m_connection) {
        if (m_connection->GetConnected()) m_connection->Disconnect();
        // An error while disconnecting or connecting leaves the method before the grids are
        // cleared, so the earlier figures stay on the screen while the message is shown.
        m_connection->Connect();
    }
    GetServerProperties();
    // The reading has emptied both grouped grids, and no node change follows it, so the grid on
    // the page in front is filled by a direct call.
    if (pcServerProps->currentIndex() == 1) StatusNodeChanged();
    else if (pcServerProps->currentIndex() == 2) VariableNodeChanged();
}

void TfrmMySQLManServerProperties::FlushAsked(TMyFlushTask task) {
    // The alias is copied once, so the question and the closing message name the same server.
    const QString server = m_registration ? m_registration->Alias : QString();
    // Any answer but Yes ends here with nothing sent. The read lock is asked about with a warning,
    // the other tasks with an ordinary confirmation.
    if (Prompter().MessageDlg(MyFlushQuestion(task, server), task == ftTablesWithReadLock ? mtWarning : mtConfirmation, mbYesNo, this) !=
        mrYes)
        return;
    // If the window is deleted while the flush runs, this pointer becomes null and the message
    // that needs the window as its parent is not shown.
    QPointer<TfrmMySQLManServerProperties> self(this);
    DoFlush(task);
    // The refresh after the flush connected the window again, which ended a read lock
    if (self) Prompter().MessageDlg(MyFlushDoneText(task, server), mtInformation, mbOK, this);
}

void TfrmMySQLManServerProperties::DoFlush(TMyFlushTask task) {
    // There is no connection until GetServerProperties has run, and the flush below needs one.
    if (!m_connection) throw Exception(QStringLiteral("The server properties window has no connection."));
    // The flush goes through the window's own connection and comes before the refresh, so the
    // figures read afterwards show its effect. When the server refuses it, the exception skips
    // both the refresh and the closing message.
    MySQL_Flush(m_connection.get(), task);
    DoRefresh();
}
