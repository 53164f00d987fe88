// The bare client-library loop that the Firebird benchmarks measure the connectivity library
// and the export/import library against: attach, prepare, fetch every row into one buffer in the
// server's own formats, nothing converted (bench_fb, bench_exim).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QtCore/QByteArray>

#include <ibase.h>

[[noreturn]] inline void KlrBenchFbDie(const ISC_STATUS* status, const char* what) {
    char buf[512];
    const ISC_STATUS* p = status;
    std::fprintf(stderr, "bare client loop: %s:", what);
    while (fb_interpret(buf, sizeof buf, &p)) std::fprintf(stderr, " %s", buf);
    std::fprintf(stderr, "\n");
    std::exit(1);
}

// A select of five columns through the client library alone: one row buffer in the server's own formats,
// nothing converted. Answers the rows fetched; `check` sums a little of each row so the
// compiler keeps the loop honest.
inline long KlrBenchFbBareLoop(const QByteArray& attachName, const QByteArray& user, const QByteArray& password,
                               const QByteArray& select, int64_t* check) {
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    std::vector<char> dpb{isc_dpb_version1};
    auto put = [&](char tag, const QByteArray& v) {
        dpb.push_back(tag);
        dpb.push_back(char(v.size()));
        dpb.insert(dpb.end(), v.begin(), v.end());
    };
    put(isc_dpb_user_name, user);
    put(isc_dpb_password, password);
    put(isc_dpb_lc_ctype, "UTF8");
    const QByteArray& name = attachName;
    if (isc_attach_database(st, short(name.size()), name.constData(), &db, short(dpb.size()), dpb.data())) KlrBenchFbDie(st, "attach");
    // The transaction the library's datasets get by default: read committed, record versions
    static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
    if (isc_start_transaction(st, &tr, 1, &db, short(sizeof tpb), tpb)) KlrBenchFbDie(st, "start");
    if (isc_dsql_allocate_statement(st, &db, &stmt)) KlrBenchFbDie(st, "allocate");
    std::vector<char> da(XSQLDA_LENGTH(5));
    auto* out = reinterpret_cast<XSQLDA*>(da.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 5;
    if (isc_dsql_prepare(st, &tr, &stmt, 0, select.constData(), 3, out)) KlrBenchFbDie(st, "prepare");
    std::vector<char> buf;
    std::vector<size_t> offsets;
    size_t size = 0;
    for (int i = 0; i < out->sqld; ++i) {
        size = (size + 7) & ~size_t(7);
        offsets.push_back(size);
        size += size_t(out->sqlvar[i].sqllen) + ((out->sqlvar[i].sqltype & ~1) == SQL_VARYING ? 2 : 0);
    }
    buf.resize(size + 8);
    std::vector<short> ind(size_t(out->sqld));
    for (int i = 0; i < out->sqld; ++i) {
        out->sqlvar[i].sqldata = buf.data() + offsets[size_t(i)];
        out->sqlvar[i].sqlind = &ind[size_t(i)];
    }
    if (isc_dsql_execute(st, &tr, &stmt, 3, nullptr)) KlrBenchFbDie(st, "execute");
    long n = 0;
    ISC_STATUS rc;
    while ((rc = isc_dsql_fetch(st, &stmt, 3, out)) == 0) {
        ++n;
        int32_t id;
        std::memcpy(&id, out->sqlvar[0].sqldata, 4);
        *check += id + (ind[4] < 0 ? 1 : 0);
    }
    if (rc != 100) KlrBenchFbDie(st, "fetch");
    isc_dsql_free_statement(st, &stmt, DSQL_drop);
    isc_commit_transaction(st, &tr);
    isc_detach_database(st, &db);
    return n;
}

