// Results of the servers here (MariaDB 10.11) as the replay library serves them, for the tests
// and the gallery scenes of the server processes and server properties windows: the process
// list with its "Progress" column, SHOW STATUS and SHOW VARIABLES in part, SHOW ENGINES and the
// text of "SHOW ENGINE INNODB STATUS" recorded from the MariaDB test server. Paths of the machine
// they were recorded on (the data folder) are replaced by neutral ones.
#pragma once

#include <initializer_list>

#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "KlrReplay.h"

namespace mymonitor {

using klrreplay::ResultSet;

struct TRow {
    qint64 id;
    const char* user;
    const char* host;
    const char* db;  // nullptr: NULL
    const char* command;
    const char* time;
    const char* state;
    const char* info;  // nullptr: NULL
};

// "show full processlist" as the servers here answer it: with "Progress" after "Info"
inline ResultSet ProcessList(std::initializer_list<TRow> rows) {
    ResultSet r;
    r.Columns = {{QStringLiteral("Id"), ftLargeint},       {QStringLiteral("User"), ftString, 128},
                 {QStringLiteral("Host"), ftString, 64},   {QStringLiteral("db"), ftString, 64},
                 {QStringLiteral("Command"), ftString, 16}, {QStringLiteral("Time"), ftInteger},
                 {QStringLiteral("State"), ftString, 30},  {QStringLiteral("Info"), ftMemo},
                 {QStringLiteral("Progress"), ftFloat}};
    auto text = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
    for (const TRow& row : rows)
        r.Rows.append({QVariant(row.id), text(row.user), text(row.host), text(row.db), text(row.command),
                       QVariant(QString::fromUtf8(row.time).toInt()), text(row.state), text(row.info), QVariant(0.0)});
    return r;
}


inline ResultSet NameValue(const QString& first, const QList<QPair<QString, QString>>& rows) {
    ResultSet r;
    r.Columns = {{first, ftString, 64}, {QStringLiteral("Value"), ftString, 2048}};
    for (const auto& [n, v] : rows) r.Rows.append({QVariant(n), QVariant(v)});
    return r;
}

using TPairs = QList<QPair<QString, QString>>;

// SHOW STATUS of the servers here, a part of it in the server's order
inline TPairs RecordedStatus(const QString& uptime = QStringLiteral("90061")) {
    return {{"Aborted_clients", "3"},         {"Bytes_received", "1045213"},    {"Bytes_sent", "20911034"},
            {"Com_select", "5114"},           {"Com_show_status", "12"},        {"Connections", "651"},
            {"Flush_commands", "1"},          {"Handler_read_key", "71203"},    {"Innodb_buffer_pool_pages_free", "2429"},
            {"Max_used_connections", "22"},   {"Open_files", "39"},             {"Open_tables", "187"},
            {"Opened_tables", "211"},         {"Qcache_hits", "0"},             {"Questions", "180122"},
            {"Slow_queries", "0"},            {"Threads_cached", "4"},          {"Threads_connected", "9"},
            {"Threads_running", "2"},         {"Uptime", uptime}};
}

inline TPairs RecordedVariables() {
    return {{"basedir", "/usr"},
            {"character_set_client", "utf8mb4"},
            {"character_set_connection", "utf8mb4"},
            {"character_set_database", "utf8mb4"},
            {"character_set_results", "utf8mb4"},
            {"character_set_server", "utf8mb4"},
            {"character_set_system", "utf8mb3"},
            {"character_sets_dir", "/usr/share/mariadb/charsets/"},
            {"collation_connection", "utf8mb4_general_ci"},
            {"collation_database", "utf8mb4_general_ci"},
            {"collation_server", "utf8mb4_general_ci"},
            {"concurrent_insert", "AUTO"},
            {"datadir", "/srv/mariadb/data/"},
            {"ft_min_word_len", "4"},
            {"innodb_buffer_pool_size", "67108864"},
            {"max_connections", "151"},
            {"port", "3307"},
            {"sql_mode", "STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION"},
            {"version", "10.11.19-MariaDB-0+deb12u1"}};
}

inline ResultSet Engines(bool innoDB, const char* support = "DEFAULT") {
    ResultSet r;
    r.Columns = {{QStringLiteral("Engine"), ftString, 64}, {QStringLiteral("Support"), ftString, 8},
                 {QStringLiteral("Comment"), ftString, 160}, {QStringLiteral("Transactions"), ftString, 3},
                 {QStringLiteral("XA"), ftString, 3}, {QStringLiteral("Savepoints"), ftString, 3}};
    r.Rows.append({QStringLiteral("CSV"), QStringLiteral("YES"), QStringLiteral("Stores tables as CSV files"), QStringLiteral("NO"),
                   QStringLiteral("NO"), QStringLiteral("NO")});
    if (innoDB)
        r.Rows.append({QStringLiteral("InnoDB"), QLatin1String(support), QStringLiteral("Supports transactions"), QStringLiteral("YES"),
                       QStringLiteral("YES"), QStringLiteral("YES")});
    r.Rows.append({QStringLiteral("MyISAM"), QStringLiteral("YES"), QStringLiteral("Non-transactional engine"), QStringLiteral("NO"),
                   QStringLiteral("NO"), QStringLiteral("NO")});
    return r;
}

// The text of "SHOW ENGINE INNODB STATUS" of the MariaDB test server, from the source tree's
// tests folder; empty when it cannot be read
inline QString RecordedInnoDBText(const QString& testsFolder) {
    QFile f(testsFolder + QStringLiteral("/klro_mysql/data/mariadb-innodb-status.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline ResultSet EngineStatus(const QString& text) {
    ResultSet r;
    r.Columns = {{QStringLiteral("Type"), ftString, 10}, {QStringLiteral("Name"), ftString, 512}, {QStringLiteral("Status"), ftMemo}};
    r.Rows.append({QStringLiteral("InnoDB"), QString(), text});
    return r;
}

}  // namespace mymonitor
