// The anchor of the Firebird benchmarks: a select read through the client library alone, as
// bare as a client can be, for bench_fb and bench_sqleditor to print their figures beside; and
// the same for a select of an integer and a BLOB whose every value is read (bench_datapump).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QtCore/QByteArray>

#include <ibase.h>

namespace klrbench {

[[noreturn]] inline void Die(const ISC_STATUS* status, const char* what) {
    char buf[512];
    const ISC_STATUS* p = status;
    std::fprintf(stderr, "bare client loop: %s:", what);
    while (fb_interpret(buf, sizeof buf, &p)) std::fprintf(stderr, " %s", buf);
    std::fprintf(stderr, "\n");
    std::exit(1);
}

// An attachment in UTF8 through the client library alone
inline isc_db_handle BareAttach(const QByteArray& attachName, const QByteArray& user, const QByteArray& password) {
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    std::vector<char> dpb{isc_dpb_version1};
    auto put = [&](char tag, const QByteArray& v) {
        dpb.push_back(tag);
        dpb.push_back(char(v.size()));
        dpb.insert(dpb.end(), v.begin(), v.end());
    };
    put(isc_dpb_user_name, user);
    put(isc_dpb_password, password);
    put(isc_dpb_lc_ctype, "UTF8");
    if (isc_attach_database(st, short(attachName.size()), attachName.constData(), &db, short(dpb.size()), dpb.data()))
        Die(st, "attach");
    return db;
}

// The select through the client library alone: one row buffer in the server's own formats,
// nothing converted. The select reads five columns, an integer first. Answers the rows fetched;
// `check` sums a little of each row so the compiler keeps the loop honest.
inline long BareLoop(const QByteArray& attachName, const QByteArray& user, const QByteArray& password,
                     const QByteArray& select, int64_t* check) {
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = BareAttach(attachName, user, password);
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    // The transaction the library's datasets get by default: read committed, record versions
    static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
    if (isc_start_transaction(st, &tr, 1, &db, short(sizeof tpb), tpb)) Die(st, "start");
    if (isc_dsql_allocate_statement(st, &db, &stmt)) Die(st, "allocate");
    std::vector<char> da(XSQLDA_LENGTH(5));
    auto* out = reinterpret_cast<XSQLDA*>(da.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 5;
    if (isc_dsql_prepare(st, &tr, &stmt, 0, select.constData(), 3, out)) Die(st, "prepare");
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
    if (isc_dsql_execute(st, &tr, &stmt, 3, nullptr)) Die(st, "execute");
    long n = 0;
    ISC_STATUS rc;
    while ((rc = isc_dsql_fetch(st, &stmt, 3, out)) == 0) {
        ++n;
        int32_t id;
        std::memcpy(&id, out->sqlvar[0].sqldata, 4);
        *check += id + (ind[4] < 0 ? 1 : 0);
    }
    if (rc != 100) Die(st, "fetch");
    isc_dsql_free_statement(st, &stmt, DSQL_drop);
    isc_commit_transaction(st, &tr);
    isc_detach_database(st, &db);
    return n;
}

// A select of two columns, an integer and a BLOB, read through the client library alone: each
// BLOB value opened, read segment by segment into one buffer and closed. With `askLength` the
// value's length is asked for first, as a reader that sizes its buffer up front does (one more
// network request per value). Answers the rows fetched; `check` sums the bytes read.
inline long BareBlobLoop(const QByteArray& attachName, const QByteArray& user, const QByteArray& password,
                         const QByteArray& select, bool askLength, int64_t* check) {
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
    if (isc_attach_database(st, short(attachName.size()), attachName.constData(), &db, short(dpb.size()), dpb.data()))
        Die(st, "attach");
    static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
    if (isc_start_transaction(st, &tr, 1, &db, short(sizeof tpb), tpb)) Die(st, "start");
    if (isc_dsql_allocate_statement(st, &db, &stmt)) Die(st, "allocate");
    std::vector<char> da(XSQLDA_LENGTH(2));
    auto* out = reinterpret_cast<XSQLDA*>(da.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 2;
    if (isc_dsql_prepare(st, &tr, &stmt, 0, select.constData(), 3, out)) Die(st, "prepare");
    int32_t id = 0;
    ISC_QUAD blobId{};
    short ind[2] = {};
    out->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
    out->sqlvar[0].sqlind = &ind[0];
    out->sqlvar[1].sqldata = reinterpret_cast<char*>(&blobId);
    out->sqlvar[1].sqlind = &ind[1];
    if (isc_dsql_execute(st, &tr, &stmt, 3, nullptr)) Die(st, "execute");
    std::vector<char> seg(65535);
    QByteArray value;
    long n = 0;
    ISC_STATUS rc;
    while ((rc = isc_dsql_fetch(st, &stmt, 3, out)) == 0) {
        ++n;
        if (ind[1] < 0) continue;
        isc_blob_handle blob = 0;
        if (isc_open_blob2(st, &db, &tr, &blob, &blobId, 0, nullptr)) Die(st, "open blob");
        value.clear();
        if (askLength) {
            const char items[] = {isc_info_blob_total_length};
            char res[32] = {};
            if (isc_blob_info(st, &blob, sizeof items, items, sizeof res, res) == 0 && res[0] == isc_info_blob_total_length) {
                const short len = short(isc_vax_integer(res + 1, 2));
                value.reserve(qsizetype(isc_vax_integer(res + 3, len)));
            }
        }
        for (;;) {
            unsigned short got = 0;
            const ISC_STATUS r = isc_get_segment(st, &blob, &got, (unsigned short)seg.size(), seg.data());
            if (r == 0 || r == isc_segment) {
                value.append(seg.data(), got);
                continue;
            }
            if (r == isc_segstr_eof) break;
            Die(st, "read blob");
        }
        isc_close_blob(st, &blob);
        *check += value.size();
    }
    if (rc != 100) Die(st, "fetch");
    isc_dsql_free_statement(st, &stmt, DSQL_drop);
    isc_commit_transaction(st, &tr);
    isc_detach_database(st, &db);
    return n;
}

}  // namespace klrbench
