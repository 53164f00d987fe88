// Ordinary tables that stand in for InterBase's temporary monitoring tables on a Firebird
// database, with the columns the monitoring windows read, for the tests and the gallery.
#pragma once

#include "KlrFirebirdConnectionSupport.h"

namespace ibmonitor {

// Builds empty tables under InterBase's TMP$ names through the connection it is given, and turns
// texts into quoted literals for SQL that fills or queries them. Nothing is dropped or checked
// first, so a second call on the same database fails at the first create.
inline void CreateStandInTables(TKLR_Connection* c, bool withPools = true) {
    klrfbtest::Execute(c, QStringLiteral(
        "create table tmp$attachments (tmp$attachment_id integer, tmp$timestamp timestamp, tmp$user varchar(31), "
        "tmp$user_host varchar(63), tmp$user_ip_addr varchar(31), tmp$user_process varchar(255), tmp$state varchar(10))"));
    // No key or foreign key ties tmp$attachment_id to the attachments table, so rows can go in in
    // any order, and a statement may name an attachment that has no row.
    klrfbtest::Execute(c, QStringLiteral(
        "create table tmp$statements (tmp$statement_id integer, tmp$attachment_id integer, tmp$quantum integer, "
        "tmp$state varchar(10), tmp$sql varchar(2000), tmp$timestamp timestamp, tmp$record_updates integer, "
        "tmp$record_inserts integer, tmp$record_selects integer, tmp$record_deletes integer)"));
    // The memory columns are bigint because sizes of 2 GB and more, from 2147483648 up, do not fit
    // an integer.
    klrfbtest::Execute(c, QStringLiteral(
        "create table tmp$database (tmp$statements integer, tmp$pools integer, tmp$active_threads integer, "
        "tmp$sort_memory bigint, tmp$current_memory bigint, tmp$cache_pool_memory bigint, "
        "tmp$permanent_pool_memory bigint, tmp$transactions integer, tmp$transaction_commits integer, "
        "tmp$transaction_rollbacks integer, tmp$transaction_deadlocks integer, tmp$transaction_conflicts integer, "
        "tmp$next_transaction integer, tmp$oldest_interesting integer, tmp$oldest_active integer, "
        "tmp$sweep_interval integer, tmp$sweep_relation varchar(63), tmp$sweep_active char(1), tmp$sweep_records integer)"));
    // Passing false leaves this table out, so a query on it fails as on a server without it. The
    // upper-case name is no different from the others, as Firebird folds unquoted names to upper
    // case.
    if (withPools)
        klrfbtest::Execute(c, QStringLiteral(
            "create table TMP$POOLS (tmp$type varchar(3), tmp$pool_memory bigint, tmp$free_memory bigint, "
            "tmp$extend_memory bigint, tmp$free_stack_nodes integer, tmp$free_bitmap_buckets integer, "
            "tmp$free_bitmap_segments integer)"));
}

// A text as an SQL string literal
inline QString Literal(const QString& text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }

}  // namespace ibmonitor
