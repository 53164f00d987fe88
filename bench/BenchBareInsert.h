// The anchors of the bulk write benchmarks (bench_exim, bench_datapump, bench_tdg): rows held in
// memory as text, written by the servers' client libraries alone, as bare as a client can be:
// - MariaDB: one prepared INSERT with array binding, blocks of rows in one request each
//   (Connector/C's STMT_ATTR_ARRAY_SIZE, column-wise text buffers);
// - Firebird: one prepared INSERT executed row by row (isc_dsql_execute), every parameter sent
//   as text for the server to convert.
// Both commit every so many rows (0: once at the end) and answer the seconds the writing took.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <ibase.h>
#include <mysql.h>

#include "BenchEnv.h"
#include "BenchFbBareLoop.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

namespace klrbench {

// The rows of a select as UTF-8 text, NULL kept apart
struct TTextRows {
    int Columns = 0;
    long Rows = 0;
    std::vector<QByteArray> Values;  // by row, then column
    std::vector<char> Nulls;
    const QByteArray& Value(long r, int c) const { return Values[size_t(r) * size_t(Columns) + size_t(c)]; }
    bool Null(long r, int c) const { return Nulls[size_t(r) * size_t(Columns) + size_t(c)] != 0; }
};

// `select` read through a cursor of the library in a transaction of its own: `row` is called
// with the cursor on each row
template <class F>
void ForEachRow(TKLR_Connection* c, const QString& select, F&& row) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, false));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
    q->SetTransaction(t.get());
    t->StartTransaction();
    q->GetSQL().SetText(select);
    q->Open();
    for (; !q->GetEof(); q->Next()) row(q.get());
    q->Close();
    t->Commit();
}

// Date and time values in the form both servers read
inline TTextRows ReadTextRows(TKLR_Connection* c, const QString& select) {
    TTextRows rows;
    ForEachRow(c, select, [&rows](TKLR_Cursor* q) {
        rows.Columns = q->GetFieldCount();
        for (int i = 0; i < rows.Columns; ++i) {
            const bool null = q->FieldIsNull(i);
            rows.Nulls.push_back(null ? 1 : 0);
            const TFieldType type = q->GetFieldType(i);
            if (null) rows.Values.emplace_back();
            else if (type == ftDateTime || type == ftTimeStamp)
                rows.Values.push_back(q->GetFieldAsDateTime(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8());
            else rows.Values.push_back(q->GetFieldAsString(i).toUtf8());
        }
        ++rows.Rows;
    });
    return rows;
}

// MariaDB: `insert` with "?" markers, one per column
inline double MyBareArrayInsert(const QByteArray& insert, const TTextRows& rows, const QByteArray& database,
                                int block = 1000, long perCommit = 0) {
    MYSQL* h = mysql_init(nullptr);
    if (!mysql_real_connect(h, Env("KLR_TEST_MYSQL_HOST").toUtf8().constData(), Env("KLR_TEST_MYSQL_USER").toUtf8().constData(),
                            Env("KLR_TEST_MYSQL_PASSWORD").toUtf8().constData(), database.constData(),
                            unsigned(Env("KLR_TEST_MYSQL_PORT").toInt()), nullptr, 0)) {
        std::fprintf(stderr, "bare array insert: %s\n", mysql_error(h));
        std::exit(1);
    }
    mysql_set_character_set(h, "utf8mb4");
    mysql_autocommit(h, 0);
    const double t0 = Now();
    MYSQL_STMT* st = mysql_stmt_init(h);
    auto die = [&](const char* what) {
        std::fprintf(stderr, "bare array insert: %s: %s\n", what, mysql_stmt_error(st));
        std::exit(1);
    };
    if (mysql_stmt_prepare(st, insert.constData(), insert.size())) die("prepare");
    const int n = rows.Columns;
    const size_t columns = static_cast<size_t>(n), rowsPerBlock = static_cast<size_t>(block);
    std::vector<std::vector<char*>> ptrs(columns, std::vector<char*>(rowsPerBlock));
    std::vector<std::vector<unsigned long>> lens(columns, std::vector<unsigned long>(rowsPerBlock));
    std::vector<std::vector<char>> ind(columns, std::vector<char>(rowsPerBlock));
    std::vector<MYSQL_BIND> b(columns);
    long sinceCommit = 0;
    for (long first = 0; first < rows.Rows; first += block) {
        const long count = std::min<long>(block, rows.Rows - first);
        for (int c = 0; c < n; ++c) {
            for (long r = 0; r < count; ++r) {
                const QByteArray& v = rows.Value(first + r, c);
                ptrs[size_t(c)][size_t(r)] = const_cast<char*>(v.constData());
                lens[size_t(c)][size_t(r)] = (unsigned long)v.size();
                ind[size_t(c)][size_t(r)] = rows.Null(first + r, c) ? char(STMT_INDICATOR_NULL) : char(STMT_INDICATOR_NONE);
            }
            std::memset(&b[size_t(c)], 0, sizeof(MYSQL_BIND));
            b[size_t(c)].buffer_type = MYSQL_TYPE_STRING;
            b[size_t(c)].buffer = ptrs[size_t(c)].data();
            b[size_t(c)].length = lens[size_t(c)].data();
            b[size_t(c)].u.indicator = ind[size_t(c)].data();
        }
        unsigned int size = unsigned(count);
        mysql_stmt_attr_set(st, STMT_ATTR_ARRAY_SIZE, &size);
        if (mysql_stmt_bind_param(st, b.data())) die("bind");
        if (mysql_stmt_execute(st)) die("execute");
        sinceCommit += count;
        if (perCommit > 0 && sinceCommit >= perCommit) {
            mysql_commit(h);
            sinceCommit = 0;
        }
    }
    mysql_commit(h);
    const double seconds = Now() - t0;
    mysql_stmt_close(st);
    mysql_close(h);
    return seconds;
}

// MariaDB: the rows of `select` read through the client library alone, one at a time
// (mysql_use_result), nothing converted; answers the seconds and counts the rows in `rows`
inline double MyBareFetch(const QByteArray& select, const QByteArray& database, long* rows) {
    MYSQL* h = mysql_init(nullptr);
    if (!mysql_real_connect(h, Env("KLR_TEST_MYSQL_HOST").toUtf8().constData(), Env("KLR_TEST_MYSQL_USER").toUtf8().constData(),
                            Env("KLR_TEST_MYSQL_PASSWORD").toUtf8().constData(), database.constData(),
                            unsigned(Env("KLR_TEST_MYSQL_PORT").toInt()), nullptr, 0)) {
        std::fprintf(stderr, "bare fetch: %s\n", mysql_error(h));
        std::exit(1);
    }
    mysql_set_character_set(h, "utf8mb4");
    const double t0 = Now();
    if (mysql_real_query(h, select.constData(), select.size())) {
        std::fprintf(stderr, "bare fetch: %s\n", mysql_error(h));
        std::exit(1);
    }
    MYSQL_RES* res = mysql_use_result(h);
    long n = 0;
    unsigned long check = 0;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        check += mysql_fetch_lengths(res)[0] + (row[0] ? 1 : 0);
        ++n;
    }
    mysql_free_result(res);
    const double seconds = Now() - t0;
    mysql_close(h);
    *rows = n + long(check % 1);
    return seconds;
}

// Firebird: `insert` with "?" markers, one per column
inline double FbBarePreparedInsert(const QByteArray& attachName, const QByteArray& insert, const TTextRows& rows,
                                   long perCommit = 0) {
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = BareAttach(attachName, Env("KLR_TEST_FB_USER").toUtf8(), Env("KLR_TEST_FB_PASSWORD").toUtf8());
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
    const double t0 = Now();
    if (isc_start_transaction(st, &tr, 1, &db, short(sizeof tpb), tpb)) Die(st, "start");
    if (isc_dsql_allocate_statement(st, &db, &stmt)) Die(st, "allocate");
    if (isc_dsql_prepare(st, &tr, &stmt, 0, insert.constData(), 3, nullptr)) Die(st, "prepare");
    const int n = rows.Columns;
    std::vector<char> da(XSQLDA_LENGTH(n));
    auto* in = reinterpret_cast<XSQLDA*>(da.data());
    in->version = SQLDA_VERSION1;
    in->sqln = short(n);
    if (isc_dsql_describe_bind(st, &stmt, 1, in)) Die(st, "describe");
    std::vector<short> ind(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        in->sqlvar[c].sqltype = SQL_TEXT | 1;
        in->sqlvar[c].sqlsubtype = 0;
        in->sqlvar[c].sqlscale = 0;
        in->sqlvar[c].sqlind = &ind[size_t(c)];
    }
    long sinceCommit = 0;
    for (long r = 0; r < rows.Rows; ++r) {
        for (int c = 0; c < n; ++c) {
            const QByteArray& v = rows.Value(r, c);
            ind[size_t(c)] = rows.Null(r, c) ? -1 : 0;
            in->sqlvar[c].sqldata = const_cast<char*>(v.constData());
            in->sqlvar[c].sqllen = short(v.size());
        }
        if (isc_dsql_execute(st, &tr, &stmt, 3, in)) Die(st, "execute");
        if (perCommit > 0 && ++sinceCommit >= perCommit) {
            if (isc_commit_retaining(st, &tr)) Die(st, "commit");
            sinceCommit = 0;
        }
    }
    if (isc_dsql_free_statement(st, &stmt, DSQL_drop)) Die(st, "free");
    if (isc_commit_transaction(st, &tr)) Die(st, "commit");
    const double seconds = Now() - t0;
    isc_detach_database(st, &db);
    return seconds;
}

}  // namespace klrbench
