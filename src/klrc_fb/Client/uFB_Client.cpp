/*
 * Wraps the C calls of the Firebird client library for attachments, transactions and statements,
 * and turns failed status vectors into thrown EFB_Error objects. A statement is prepared, given
 * its parameters as variants, executed and fetched row by row into one buffer, from which the
 * accessors read the current row by column index. When a status shows a broken connection the
 * attachment is marked lost, and commit, rollback and detach then avoid waiting for the server.
 * Work is done with the handles of an attachment and a transaction that the statement does not
 * own, so both must stay alive while it is used.
 */
#include "uFB_Client.h"

#include <QtCore/QStringDecoder>

#include <cstring>

// ------------------------------------------------------------------------------------- errors

void KFB_Raise(const ISC_STATUS* status, const QString& context) {
    EFB_Error e;
    // The vector opens with isc_arg_gds, so the main error code is its second element.
    e.GdsCode = status[1];
    e.SqlCode = int(isc_sqlcode(status));
    // A user exception: isc_except, isc_arg_number, <number>
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        // The vector is a run of kinds, each followed by its value. A counted string has two
        // values, a length and a pointer, and must be stepped over by two, or the walk would take
        // the pointer for the next kind.
        const ISC_STATUS kind = *p++;
        // p has moved on to the value by now: p[0] is isc_except, p[1] the kind of the next
        // argument and p[2] the exception's number.
        if (kind == isc_arg_gds && *p == isc_except && p[1] == isc_arg_number) {
            e.ExceptionNumber = int(p[2]);
            break;
        }
        if (kind == isc_arg_cstring) p += 2; else ++p;
    }
    char buf[1024];
    // fb_interpret moves this pointer on and gives one message per call, so the walk needs a
    // pointer apart from status.
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p) > 0) e.Lines << QString::fromUtf8(buf);
    // Added last, so the server's own messages stay in front.
    if (!context.isEmpty()) e.Lines << context;
    if (e.Lines.isEmpty()) e.Lines << QStringLiteral("Firebird error %1").arg(e.GdsCode);
    e.SetMessage(e.Lines.join(QLatin1Char('\n')));
    // There is no normal return from here, and callers such as Fetch end with this call instead of
    // a return value.
    throw e;
}

// Looks through all codes of the vector and not just the first, since the network code may stand
// behind a more general one. A status without a failure gives false.
bool KFB_IsConnectionError(const ISC_STATUS* status) {
    if (!KFB_Failed(status)) return false;
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds) {
            switch (*p) {
            case isc_network_error: case isc_net_read_err: case isc_net_write_err:
            case isc_net_connect_err: case isc_lost_db_connection: case isc_att_shutdown:
            case isc_shutdown:
                return true;
            default: break;
            }
        }
        if (kind == isc_arg_cstring) p += 2; else ++p;
    }
    return false;
}

void KFB_RaiseOn(const ISC_STATUS* status, KFB_Attachment* att) {
    // Marked before the throw, so that whoever handles the exception already finds the attachment
    // lost. Without an attachment the error is only raised.
    if (att && KFB_IsConnectionError(status)) att->MarkLost();
    KFB_Raise(status);
}

// -------------------------------------------------------------------------------------- codec

KFB_Codec::KFB_Codec(const QString& charset) : m_name(charset.trimmed().toUpper()) {
    if (m_name.isEmpty()) m_name = QStringLiteral("UTF8");
    // These three names select Latin-1 and any other name selects UTF-8. The name was trimmed and
    // put in upper case above, so the case the caller used does not matter.
    m_latin1 = m_name == QLatin1String("ISO8859_1") || m_name == QLatin1String("WIN1252") ||
               m_name == QLatin1String("LATIN1");
}

QByteArray KFB_Codec::Encode(const QString& text) const { return m_latin1 ? text.toLatin1() : text.toUtf8(); }

QString KFB_Codec::Decode(const char* data, qsizetype length) const {
    return m_latin1 ? QString::fromLatin1(data, length) : QString::fromUtf8(data, length);
}

// Turns a described byte length into characters: CHAR(10) in UTF8 is described with 40 bytes, and
// 40 / 4 gives 10. An id not listed counts as one byte per character.
int KFB_Codec::BytesPerChar(int charsetId) {
    switch (charsetId) {
    case 3: return 3;   // UNICODE_FSS
    case 4: return 4;   // UTF8
    case 69: return 4;  // GB18030
    case 5: case 6: case 44: case 56: case 57: case 67: case 68:
        return 2;       // SJIS_0208, EUCJ_0208, KSC_5601, BIG_5, GB_2312, GBK, CP943C
    default: return 1;
    }
}

// ------------------------------------------------------------------------------ param blocks

KFB_ParamBlock& KFB_ParamBlock::Text(char tag, const QByteArray& value) {
    // The length has a single byte in the block, so a value is cut at 255 bytes.
    const int n = std::min<int>(int(value.size()), 255);
    m_bytes.push_back(tag);
    m_bytes.push_back(char(n));
    m_bytes.insert(m_bytes.end(), value.constData(), value.constData() + n);
    return *this;
}

KFB_ParamBlock& KFB_ParamBlock::Int(char tag, int32_t value) {
    m_bytes.push_back(tag);
    m_bytes.push_back(4);
    // Lowest byte first: 3000 is 0x0BB8 and is written as B8 0B 00 00 behind the length 4. The
    // unsigned cast makes the shifts work the same way for negative values.
    for (int i = 0; i < 4; ++i) m_bytes.push_back(char((uint32_t(value) >> (8 * i)) & 0xff));
    return *this;
}

// --------------------------------------------------------------------------------- attachment

KFB_Attachment::~KFB_Attachment() {
    if (m_db) {
        ISC_STATUS_ARRAY st{};
        // The library sets the handle to zero when the detach succeeds, so a handle that is left
        // below means a refusal. The status is not raised, because a destructor must not throw.
        isc_detach_database(st, &m_db);
        if (m_db) fb_cancel_operation(st, &m_db, fb_cancel_abort);  // drops a handle the server refused
        m_db = 0;
    }
}

void KFB_Attachment::Attach(const QByteArray& name, const KFB_ParamBlock& dpb) {
    ISC_STATUS_ARRAY st{};
    // A local handle is used until the call has succeeded, so a failed attach leaves the object's
    // own state as it was.
    isc_db_handle db = 0;
    if (isc_attach_database(st, 0, name.constData(), &db, dpb.Size(), dpb.Data())) {
        if (db) {
            // A second status array, because the detach would overwrite the error that is raised
            // below.
            ISC_STATUS_ARRAY st2{};
            isc_detach_database(st2, &db);
        }
        KFB_Raise(st);
    }
    m_db = db;
    m_lost = false;
}

void KFB_Attachment::CreateDatabase(const QByteArray& sql, int dialect) {
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // CREATE DATABASE runs without an attachment or a transaction, so both handles start at zero
    // and the library puts the new attachment in db. The length 0 tells it that the text ends with
    // a zero byte.
    if (isc_dsql_execute_immediate(st, &db, &tr, 0, sql.constData(), (unsigned short)dialect, nullptr)) {
        if (db) {
            ISC_STATUS_ARRAY st2{};
            isc_detach_database(st2, &db);
        }
        KFB_Raise(st);
    }
    m_db = db;
    m_lost = false;
    // Prepare passes this value on for each statement of the attachment.
    Dialect = dialect;
}

void KFB_Attachment::Detach() {
    // Read and cleared in one atomic step, even if nothing is attached, so an old mark does not
    // carry over to the next connection.
    const bool lost = m_lost.exchange(false);
    if (!m_db) return;
    ISC_STATUS_ARRAY st{};
    if (lost) {
        // A server that ended the attachment may leave its end open and never answer: the
        // client side is closed first, so the detach below cannot wait for it
        fb_cancel_operation(st, &m_db, fb_cancel_abort);
    }
    if (isc_detach_database(st, &m_db)) {
        // Open transactions or a dead server: the handle is released either way
        ISC_STATUS_ARRAY st2{};
        fb_cancel_operation(st2, &m_db, fb_cancel_abort);
        m_db = 0;
        // The handle is zero before this throw, so a second Detach returns at once. A connection
        // error stays silent, since the attachment was to end anyway.
        if (!KFB_IsConnectionError(st)) KFB_Raise(st);
    }
    m_db = 0;
}

void KFB_Attachment::Drop() {
    ISC_STATUS_ARRAY st{};
    // The throw comes before the handle is cleared, so after a refusal the object still holds its
    // attachment.
    if (isc_drop_database(st, &m_db)) KFB_RaiseOn(st, this);
    m_db = 0;
}

QByteArray KFB_Attachment::Info(const std::vector<char>& items, int bufferSize) {
    // While the answer is cut the call is repeated with four times the buffer, up to 32767, the
    // largest size the short argument can state. A start of 8192 goes there in one step, because
    // 32768 is over the limit.
    for (;;) {
        QByteArray buf(bufferSize, '\0');
        ISC_STATUS_ARRAY st{};
        if (isc_database_info(st, &m_db, short(items.size()), items.data(), short(std::min(bufferSize, 32767)),
                              buf.data()))
            KFB_RaiseOn(st, this);
        // Grow when the answer was cut
        bool truncated = false;
        // An item is a tag byte, a two-byte length and its data. Stepping by 3 + len goes from tag
        // to tag, so a data byte equal to the truncation mark is not mistaken for it.
        for (int p = 0; p < buf.size() && buf[p] != char(isc_info_end);) {
            const char item = buf[p];
            if (item == char(isc_info_truncated)) { truncated = true; break; }
            if (p + 3 > buf.size()) break;
            const int len = int(isc_vax_integer(buf.constData() + p + 1, 2));
            p += 3 + len;
        }
        // At the largest size a cut answer is returned as it is, so a caller may get only part of
        // what it asked for.
        if (!truncated || bufferSize >= 32767) return buf;
        bufferSize = std::min(bufferSize * 4, 32767);
    }
}

std::vector<int64_t> KFB_Attachment::IntInfo(const std::vector<char>& items) {
    std::vector<char> req = items;
    // The library needs the end mark behind the request; callers pass their items without it.
    req.push_back(char(isc_info_end));
    const QByteArray buf = Info(req);
    // Results stand in the order of the items asked for, and -1 stays where the server gave no
    // answer.
    std::vector<int64_t> values(items.size(), -1);
    for (int p = 0; p + 3 <= buf.size() && buf[p] != char(isc_info_end);) {
        const char item = buf[p];
        const int len = int(isc_vax_integer(buf.constData() + p + 1, 2));
        if (p + 3 + len > buf.size()) break;
        // Answers are matched by tag and not by position, so their order does not matter and an
        // item asked for twice is filled twice.
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == item) values[i] = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(buf.constData() + p + 3), short(len));
        p += 3 + len;
    }
    return values;
}

QString KFB_Attachment::ServerVersion() {
    const QByteArray buf = Info({char(isc_info_firebird_version), char(isc_info_end)});
    // item, 2-byte length, count, then count * (1-byte length, text)
    if (buf.size() > 5 && buf[0] == char(isc_info_firebird_version)) {
        // Byte 3 holds the number of texts and byte 4 the length of the first one, which starts at
        // byte 5. Only this first text is returned.
        const int n = (unsigned char)buf[4];
        if (5 + n <= buf.size()) return QString::fromLatin1(buf.constData() + 5, n);
    }
    return QString();
}

QStringList KFB_Attachment::UserNames() {
    const QByteArray buf = Info({char(isc_info_user_names), char(isc_info_end)}, 8192);
    QStringList names;
    // Each name comes as an item with its own tag, so the walk ends at the first other tag.
    // Nothing removes duplicates.
    for (int p = 0; p + 3 <= buf.size() && buf[p] == char(isc_info_user_names);) {
        const int len = int(isc_vax_integer(buf.constData() + p + 1, 2));
        if (len > 0 && p + 4 <= buf.size()) {
            const int n = (unsigned char)buf[p + 3];
            // The name's own length byte is part of the item's data, so at most len - 1 bytes can
            // belong to the name.
            names << QString::fromUtf8(buf.constData() + p + 4, std::min(n, len - 1));
        }
        p += 3 + len;
    }
    return names;
}

std::vector<std::pair<int, int64_t>> KFB_Attachment::TableCounts(char item) {
    const QByteArray buf = Info({item, char(isc_info_end)}, 8192);
    std::vector<std::pair<int, int64_t>> counts;
    // An answer that is too short, or that starts with another item, gives an empty list.
    if (buf.size() < 3 || buf[0] != item) return counts;
    const int len = int(isc_vax_integer(buf.constData() + 1, 2));
    // pairs of 2-byte relation id and 4-byte count
    for (int p = 3; p + 6 <= 3 + len && p + 6 <= buf.size(); p += 6) {
        // The first pair has its id in bytes 3 and 4 and its count in bytes 5 to 8; the next pair
        // starts at byte 9.
        const int rel = int(isc_vax_integer(buf.constData() + p, 2));
        const int64_t n = isc_vax_integer(buf.constData() + p + 2, 4);
        counts.emplace_back(rel, n);
    }
    return counts;
}

// The index in the result follows kItems: 0 sequential reads, 1 indexed reads, 2 inserts, 3
// updates, 4 deletes. One request brings all five, and its buffer has the largest size from the
// start, so Info does not ask again.
std::array<KFB_Attachment::KTableCounts, 5> KFB_Attachment::AllTableCounts() {
    static const char kItems[5] = {isc_info_read_seq_count, isc_info_read_idx_count, isc_info_insert_count,
                                   isc_info_update_count, isc_info_delete_count};
    const QByteArray buf = Info({kItems[0], kItems[1], kItems[2], kItems[3], kItems[4], char(isc_info_end)}, 32767);
    std::array<KTableCounts, 5> out;
    // A cut answer ends the walk as well; the pairs read up to there are kept.
    for (int p = 0; p + 3 <= buf.size() && buf[p] != char(isc_info_end) && buf[p] != char(isc_info_truncated);) {
        const char item = buf[p];
        const int len = int(isc_vax_integer(buf.constData() + p + 1, 2));
        if (p + 3 + len > buf.size()) break;
        for (int k = 0; k < 5; ++k) {
            if (kItems[k] != item) continue;
            // pairs of 2-byte relation id and 4-byte count
            for (int q = p + 3; q + 6 <= p + 3 + len; q += 6)
                out[size_t(k)].emplace_back(int(isc_vax_integer(buf.constData() + q, 2)), isc_vax_integer(buf.constData() + q + 2, 4));
        }
        p += 3 + len;
    }
    return out;
}

// Asks the server to break off what the attachment is running; the attachment itself stays. Gives
// false without an attachment or when the call fails, and raises nothing.
bool KFB_Attachment::Cancel() {
    if (!m_db) return false;
    ISC_STATUS_ARRAY st{};
    return fb_cancel_operation(st, &m_db, fb_cancel_raise) == 0;
}

// -------------------------------------------------------------------------------- transaction

KFB_Transaction::~KFB_Transaction() {
    // A transaction that was not ended is rolled back. The status is dropped, since a destructor
    // must not throw.
    if (m_tr) {
        ISC_STATUS_ARRAY st{};
        isc_rollback_transaction(st, &m_tr);
        m_tr = 0;
    }
}

void KFB_Transaction::Start(KFB_Attachment& att, const KFB_ParamBlock& tpb) {
    ISC_STATUS_ARRAY st{};
    isc_tr_handle tr = 0;
    if (isc_start_transaction(st, &tr, 1, att.Handle(), (unsigned short)tpb.Size(), tpb.Data())) KFB_RaiseOn(st, &att);
    m_tr = tr;
    // Kept as a plain pointer for the lost-connection checks in Commit, Rollback and Fail, so the
    // attachment has to outlive these calls.
    m_att = &att;
}

void KFB_Transaction::Commit() {
    if (!m_tr) return;
    if (m_att && m_att->Lost()) {
        // nothing reaches the server any more (a request sent may never be answered)
        m_tr = 0;
        // A lost connection is an error here but not in Rollback, because the caller must learn
        // that the changes were not stored.
        throw EFB_Error(QStringLiteral("The connection to the database is lost: the transaction was not committed"));
    }
    ISC_STATUS_ARRAY st{};
    // Fail throws, so the handle is cleared below only after a success. After an ordinary error,
    // such as a violated constraint, the transaction is still there to be rolled back.
    if (isc_commit_transaction(st, &m_tr)) Fail(st);
    m_tr = 0;
}

void KFB_Transaction::Rollback() {
    if (!m_tr) return;
    // A lost connection has ended the transaction on the server already
    if (m_att && m_att->Lost()) {
        m_tr = 0;
        return;
    }
    ISC_STATUS_ARRAY st{};
    if (isc_rollback_transaction(st, &m_tr)) {
        // A dead connection ends the transaction anyway
        if (st[1] == isc_bad_db_handle || KFB_IsConnectionError(st)) {
            // An invalid database handle ends the transaction as well, but it is no sign of a
            // broken connection and does not mark the attachment.
            if (m_att && st[1] != isc_bad_db_handle) m_att->MarkLost();
            m_tr = 0;
            return;
        }
        KFB_Raise(st);
    }
    m_tr = 0;
}

// The transaction goes on under the same handle, so m_tr is left set after a success.
void KFB_Transaction::CommitRetaining() {
    if (!m_tr) return;
    ISC_STATUS_ARRAY st{};
    if (isc_commit_retaining(st, &m_tr)) Fail(st);
}

// Leaves by a throw in both cases. Only a connection error gives up the handle; after any other
// error the caller can still roll back.
void KFB_Transaction::Fail(const ISC_STATUS* status) {
    if (KFB_IsConnectionError(status)) {
        // Nothing can end it on the server any more: the handle is let go with the attachment
        if (m_att) m_att->MarkLost();
        m_tr = 0;
    }
    KFB_Raise(status);
}

// ----------------------------------------------------------------------------- date and time

namespace {
// Day 0 of the server's dates: 1858-11-18 is stored as 1, and earlier dates are negative.
const QDate kBaseDate(1858, 11, 17);
}

QDate KFB_DecodeDate(ISC_DATE d) { return kBaseDate.addDays(d); }
// The server counts tenths of a millisecond and QTime whole milliseconds, so 12345 becomes 1234
// ms. SubMilliseconds gives the part dropped here.
QTime KFB_DecodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }
QDateTime KFB_DecodeTimestamp(const ISC_TIMESTAMP& ts) {
    return QDateTime(KFB_DecodeDate(ts.timestamp_date), KFB_DecodeTime(ts.timestamp_time));
}
ISC_DATE KFB_EncodeDate(const QDate& d) { return ISC_DATE(kBaseDate.daysTo(d)); }
// 1.5 seconds are 1500 ms and become 15000 units.
ISC_TIME KFB_EncodeTime(const QTime& t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }
ISC_TIMESTAMP KFB_EncodeTimestamp(const QDateTime& dt) {
    ISC_TIMESTAMP ts;
    ts.timestamp_date = KFB_EncodeDate(dt.date());
    ts.timestamp_time = KFB_EncodeTime(dt.time());
    return ts;
}

// The scale is a power of ten, negative for decimal places. 5 at scale -2 is padded to 005 and
// becomes 0.05; 5 at scale 2 becomes 500.
QString KFB_ScaledToString(int64_t value, int scale) {
    if (scale >= 0) {
        QString s = QString::number(value);
        for (int i = 0; i < scale; ++i) s += QLatin1Char('0');
        return s;
    }
    const bool negative = value < 0;
    // magnitude as unsigned, so the smallest int64 works too
    uint64_t mag = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    QString digits = QString::number(mag);
    const int frac = -scale;
    while (digits.size() <= frac) digits.prepend(QLatin1Char('0'));
    // The padding has left at least one digit more than the decimal places, so there is a digit in
    // front of the point.
    digits.insert(digits.size() - frac, QLatin1Char('.'));
    if (negative) digits.prepend(QLatin1Char('-'));
    return digits;
}

namespace {

// Exact decimal text to a scaled integer; false when it is not a number or out of range
bool ParseScaled(const QString& text, int scale, int64_t* out) {
    QString s = text.trimmed();
    if (s.isEmpty()) return false;
    bool negative = false;
    int i = 0;
    if (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+')) { negative = s[0] == QLatin1Char('-'); i = 1; }
    // The digit loop stops at 2^64, and that times 10^18 still fits into 128 bits, so the zeros
    // appended below cannot overflow before the range is checked.
    __int128 v = 0;
    // -1 until the point is met, then the number of digits behind it. A second point therefore
    // falls through to the digit test and is refused.
    int fracDigits = -1;
    bool any = false;
    bool roundUp = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('.') && fracDigits < 0) { fracDigits = 0; continue; }
        if (!c.isDigit()) {
            if (c == QLatin1Char('e') || c == QLatin1Char('E')) return false;
            return false;
        }
        any = true;
        if (fracDigits >= 0) {
            // At scale -2, 1.235 collects 123, and the 5 arrives with fracDigits at 2 and sets
            // roundUp, which gives 124. In 1.2349 the 4 decides and the 9 is passed over, which
            // gives 123.
            if (fracDigits >= -scale) {  // beyond the scale: round half away from zero on the first
                if (fracDigits == -scale && c.digitValue() >= 5) roundUp = true;
                ++fracDigits;
                continue;
            }
            ++fracDigits;
        }
        v = v * 10 + c.digitValue();
        if (v > (__int128(1) << 64)) return false;
    }
    // A sign or a point alone is not a number.
    if (!any) return false;
    // Missing decimals are filled with zeros: at scale -2, 1.5 has one digit and goes from 15 to
    // 150, and 2 has none and goes to 200.
    int have = fracDigits < 0 ? 0 : std::min(fracDigits, -scale);
    for (int k = have; k < -scale; ++k) v *= 10;
    if (roundUp) v += 1;
    // The sign comes after the rounding, so -1.235 gives -124, and before the range test, so the
    // smallest int64 is accepted.
    if (negative) v = -v;
    if (v > INT64_MAX || v < INT64_MIN) return false;
    *out = int64_t(v);
    return true;
}

// Zero or less gives 1. The largest power that fits is 10^18.
int64_t Pow10(int n) {
    int64_t r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

// The step a must be a power of two, as the mask relies on it: 13 with a step of 8 gives 20 & ~7,
// which is 16.
size_t Align(size_t offset, size_t a) { return (offset + a - 1) & ~(a - 1); }

}  // namespace

// ---------------------------------------------------------------------------------- statement

KFB_Statement::~KFB_Statement() { Free(); }

// Puts the object back to the state before Prepare, which calls this first, so one object can be
// prepared again and again. The destructor comes here too, so a failed free raises nothing.
void KFB_Statement::Free() {
    if (m_stmt) {
        ISC_STATUS_ARRAY st{};
        isc_dsql_free_statement(st, &m_stmt, DSQL_drop);
        m_stmt = 0;
    }
    m_cursorOpen = false;
    m_singleton = false;
    m_singletonFetched = false;
    m_params.clear();
    m_cols.clear();
    m_paramValues.clear();
    m_type = 0;
}

void KFB_Statement::Describe(std::vector<char>& da, std::vector<KFB_Var>& vars, bool input) {
    auto* sqlda = reinterpret_cast<XSQLDA*>(da.data());
    vars.clear();
    for (int i = 0; i < sqlda->sqld; ++i) {
        const XSQLVAR& v = sqlda->sqlvar[i];
        KFB_Var var;
        // The lowest bit of sqltype says that nulls are possible and the rest is the type: 449 is
        // SQL_VARYING, 448, with nulls.
        var.Type = short(v.sqltype & ~1);
        var.Nullable = (v.sqltype & 1) != 0;
        var.SubType = v.sqlsubtype;
        var.Scale = v.sqlscale;
        var.Length = v.sqllen;
        // Names are read for result columns only; parameters are known by their index.
        if (!input) {
            var.Name = QString::fromUtf8(v.aliasname, v.aliasname_length);
            var.Field = QString::fromUtf8(v.sqlname, v.sqlname_length);
            var.Relation = QString::fromUtf8(v.relname, v.relname_length);
        }
        vars.push_back(var);
    }
}

void KFB_Statement::Prepare(KFB_Attachment& att, KFB_Transaction& tr, const QByteArray& sql) {
    Free();
    m_att = &att;
    m_tr = &tr;
    ISC_STATUS_ARRAY st{};
    if (isc_dsql_allocate_statement(st, att.Handle(), &m_stmt)) KFB_RaiseOn(st, m_att);
    // The descriptor has room for 20 columns at first. The library puts the true number in sqld,
    // and a wider row is described a second time below, with exactly that room.
    m_out.assign(XSQLDA_LENGTH(20), 0);
    auto* out = reinterpret_cast<XSQLDA*>(m_out.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 20;
    if (isc_dsql_prepare(st, tr.Handle(), &m_stmt, 0, sql.constData(), (unsigned short)att.Dialect, out)) {
        ISC_STATUS_ARRAY st2{};
        // Given back before the throw, so a failed prepare leaves no statement allocated. The
        // second status array keeps the error for the message.
        isc_dsql_free_statement(st2, &m_stmt, DSQL_drop);
        m_stmt = 0;
        KFB_RaiseOn(st, m_att);
    }
    if (out->sqld > out->sqln) {
        const int n = out->sqld;
        m_out.assign(XSQLDA_LENGTH(n), 0);
        // The assign may have moved the storage, so the pointer has to be taken again.
        out = reinterpret_cast<XSQLDA*>(m_out.data());
        out->version = SQLDA_VERSION1;
        out->sqln = short(n);
        if (isc_dsql_describe(st, &m_stmt, 1, out)) KFB_RaiseOn(st, m_att);
    }
    // Parameters follow the same scheme, with room for 10 in the first try.
    m_in.assign(XSQLDA_LENGTH(10), 0);
    auto* in = reinterpret_cast<XSQLDA*>(m_in.data());
    in->version = SQLDA_VERSION1;
    in->sqln = 10;
    if (isc_dsql_describe_bind(st, &m_stmt, 1, in)) KFB_RaiseOn(st, m_att);
    if (in->sqld > in->sqln) {
        const int n = in->sqld;
        m_in.assign(XSQLDA_LENGTH(n), 0);
        in = reinterpret_cast<XSQLDA*>(m_in.data());
        in->version = SQLDA_VERSION1;
        in->sqln = short(n);
        if (isc_dsql_describe_bind(st, &m_stmt, 1, in)) KFB_RaiseOn(st, m_att);
    }
    // Copied now, because EncodeParams later writes the types it actually sends over those in the
    // descriptor, while each run has to start from the declared ones.
    Describe(m_in, m_params, true);
    // Has to come before BindColumns, which sets the null bit on each column and would make them
    // all look nullable.
    Describe(m_out, m_cols, false);
    // Until SetParam is called a parameter is sent as null.
    m_paramValues.assign(m_params.size(), QVariant());

    // Statement type
    const char item[] = {isc_info_sql_stmt_type};
    char res[16] = {};
    if (isc_dsql_sql_info(st, &m_stmt, sizeof item, item, sizeof res, res)) KFB_RaiseOn(st, m_att);
    if (res[0] == isc_info_sql_stmt_type) {
        const int len = int(isc_vax_integer(res + 1, 2));
        m_type = int(isc_vax_integer(res + 3, short(len)));
    }
    BindColumns();
}

void KFB_Statement::BindColumns() {
    auto* out = reinterpret_cast<XSQLDA*>(m_out.data());
    // one buffer for the row: each value aligned for its type
    size_t size = 0;
    std::vector<size_t> offsets(static_cast<size_t>(out->sqld));
    for (int i = 0; i < out->sqld; ++i) {
        const XSQLVAR& v = out->sqlvar[i];
        size_t len = size_t(v.sqllen);
        // A VARYING value arrives with a two-byte length in front of its text.
        if ((v.sqltype & ~1) == SQL_VARYING) len += 2;
        // A SMALLINT takes bytes 0 and 1, a VARCHAR(10) in a one-byte character set then starts at
        // 8 and takes 12, and the next column starts at 24.
        size = Align(size, 8);
        offsets[size_t(i)] = size;
        size += len;
    }
    // Both vectors get their final size before the pointers below are taken, as a later change of
    // size would leave the descriptor pointing at freed memory. The extra 8 bytes keep the buffer
    // from being empty when there are no columns.
    m_outBuf.assign(size + 8, 0);
    m_colInd.assign(size_t(out->sqld), 0);
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR& v = out->sqlvar[i];
        v.sqldata = m_outBuf.data() + offsets[size_t(i)];
        v.sqlind = &m_colInd[size_t(i)];
        v.sqltype |= 1;  // always receive the null indicator
    }
}

// The index counts from 0. The value is only stored here; its conversion, and errors from it, come
// with Execute.
void KFB_Statement::SetParam(int i, const QVariant& value) {
    if (i < 0 || i >= ParamCount()) throw EFB_Error(QStringLiteral("Parameter index %1 out of range (%2 parameters)").arg(i).arg(ParamCount()));
    m_paramValues[size_t(i)] = value;
}

void KFB_Statement::ClearParams() {
    for (auto& v : m_paramValues) v = QVariant();
}

// Works in two passes, because the buffer can be laid out only when the size of each value is
// known. What is sent may differ from the declared type; the server then converts it.
void KFB_Statement::EncodeParams(KFB_Transaction& tr) {
    auto* in = reinterpret_cast<XSQLDA*>(m_in.data());
    const int n = in->sqld;
    // First pass: the coerced type and size of each value
    struct Slot { short type, sub, scale; QByteArray bytes; int64_t i64 = 0; double dbl = 0; ISC_QUAD quad{}; ISC_TIMESTAMP ts{}; ISC_DATE date = 0; ISC_TIME time = 0; FB_BOOLEAN b = 0; bool null = false; };
    std::vector<Slot> cells(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const KFB_Var& p = m_params[size_t(i)];
        const QVariant& value = m_paramValues[size_t(i)];
        Slot& s = cells[size_t(i)];
        s.type = p.Type;
        s.sub = p.SubType;
        s.scale = p.Scale;
        if (value.isNull() || !value.isValid()) {
            s.null = true;
            if (s.type == SQL_NULL) s.type = SQL_NULL;
            continue;
        }
        const int mt = value.metaType().id();
        if (p.Type == SQL_BLOB) {
            QByteArray bytes = mt == QMetaType::QByteArray ? value.toByteArray() : m_att->Codec.Encode(value.toString());
            // The blob is written now, in the transaction that will run the statement, and the
            // parameter carries only its id.
            s.quad = WriteBlob(tr, bytes, p.SubType);
            continue;
        }
        if (p.Type == SQL_ARRAY) throw EFB_Error(QStringLiteral("Array parameters are not supported"));
        switch (mt) {
        case QMetaType::Bool:
            if (p.Type == SQL_BOOLEAN) { s.b = value.toBool() ? FB_TRUE : FB_FALSE; }
            else if (p.Type == SQL_TEXT || p.Type == SQL_VARYING) { s.type = SQL_VARYING; s.bytes = value.toBool() ? "TRUE" : "FALSE"; }
            else { s.type = SQL_INT64; s.scale = 0; s.i64 = value.toBool() ? 1 : 0; }
            break;
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong: {
            // A whole number for a scaled parameter is sent as INT64 with scale 0: 5 for a
            // NUMERIC(9,2) travels as 5 and not as 500, and the server applies the scale.
            const qlonglong x = value.toLongLong();
            if (p.Type == SQL_TEXT || p.Type == SQL_VARYING) { s.type = SQL_VARYING; s.bytes = value.toString().toLatin1(); s.sub = 0; }
            else if (p.Type == SQL_BOOLEAN) { s.b = x != 0 ? FB_TRUE : FB_FALSE; }
            // the parameter's own type when the value fits: the server converts nothing
            else if (p.Type == SQL_LONG && p.Scale == 0 && x >= INT32_MIN && x <= INT32_MAX) { s.type = SQL_LONG; s.i64 = x; }
            else if (p.Type == SQL_SHORT && p.Scale == 0 && x >= INT16_MIN && x <= INT16_MAX) { s.type = SQL_SHORT; s.i64 = x; }
            else { s.type = SQL_INT64; s.scale = 0; s.i64 = x; }
            break;
        }
        case QMetaType::Double: case QMetaType::Float:
            // 17 significant digits are enough to get the same double back from the text.
            if (p.Type == SQL_TEXT || p.Type == SQL_VARYING) { s.type = SQL_VARYING; s.bytes = QByteArray::number(value.toDouble(), 'g', 17); s.sub = 0; }
            else { s.type = SQL_DOUBLE; s.scale = 0; s.dbl = value.toDouble(); }
            break;
        case QMetaType::QDateTime:
            s.type = SQL_TIMESTAMP; s.ts = KFB_EncodeTimestamp(value.toDateTime()); break;
        case QMetaType::QDate:
            s.type = SQL_TYPE_DATE; s.date = KFB_EncodeDate(value.toDate()); break;
        case QMetaType::QTime:
            s.type = SQL_TYPE_TIME; s.time = KFB_EncodeTime(value.toTime()); break;
        case QMetaType::QByteArray:
            // Character set 1 marks the value as plain bytes, so it is not converted between
            // character sets.
            s.type = SQL_VARYING; s.bytes = value.toByteArray(); s.sub = 1;  // OCTETS
            break;
        default: {
            const QString text = value.toString();
            // Decimal text for a scaled parameter stays exact, as it does not pass through a
            // double: "12.34" at scale -2 is sent as 1234. The break leaves the switch; text that
            // does not parse goes on and is sent as text for the server to judge.
            if ((p.Type == SQL_SHORT || p.Type == SQL_LONG || p.Type == SQL_INT64) && p.Scale < 0) {
                int64_t scaled;
                if (ParseScaled(text, p.Scale, &scaled)) { s.type = SQL_INT64; s.i64 = scaled; break; }
            }
            if (p.Type == SQL_TEXT || p.Type == SQL_VARYING) {
                // Character set 1 has no text encoding of its own, so the text's UTF-8 bytes are
                // stored, whatever the connection uses.
                s.bytes = p.CharsetId() == 1 ? text.toUtf8() : m_att->Codec.Encode(text);
            } else {
                s.bytes = m_att->Codec.Encode(text);
                s.sub = 0;
            }
            s.type = SQL_VARYING;
            // With the two bytes of its length in front, a text of 32765 bytes makes 32767, the
            // most a short can state.
            if (s.bytes.size() > 32765) throw EFB_Error(QStringLiteral("Parameter %1 is too long (%2 bytes)").arg(i + 1).arg(s.bytes.size()));
        }
        }
    }
    // Second pass: one buffer, then the pointers
    size_t size = 0;
    std::vector<size_t> offsets(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Slot& s = cells[size_t(i)];
        // Eight bytes are enough for the integers, a double, a date, a time and a blob id.
        size_t len = 8;
        switch (s.type) {
        // The declared length counts too, since sqllen may be set to it further down and the
        // buffer must have that room even for a shorter text.
        case SQL_VARYING: len = 2 + std::max<size_t>(size_t(s.bytes.size()), size_t(std::max<short>(m_params[size_t(i)].Length, 0))); break;
        case SQL_TEXT: len = size_t(m_params[size_t(i)].Length); break;
        case SQL_TIMESTAMP: len = sizeof(ISC_TIMESTAMP); break;
        default: break;
        }
        size = Align(size, 8);
        offsets[size_t(i)] = size;
        size += std::max<size_t>(len, 8);
    }
    // The buffer only grows and is used again by the next run. The pointers are set on each run,
    // because it may have moved.
    if (m_inBuf.size() < size + 8) m_inBuf.assign(size + 8, 0);
    m_inInd.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        Slot& s = cells[size_t(i)];
        XSQLVAR& v = in->sqlvar[i];
        char* data = m_inBuf.data() + offsets[size_t(i)];
        v.sqldata = data;
        v.sqlind = &m_inInd[size_t(i)];
        const KFB_Var& p = m_params[size_t(i)];
        if (s.null) {
            v.sqltype = short(p.Type | 1);
            v.sqlsubtype = p.SubType;
            v.sqlscale = p.Scale;
            v.sqllen = p.Length;
            // -1 in the indicator marks the null; the type sent with it is the declared one.
            m_inInd[size_t(i)] = -1;
            if (p.Type == SQL_VARYING) v.sqllen = 0;
            continue;
        }
        v.sqltype = short(s.type | 1);
        v.sqlsubtype = s.sub;
        v.sqlscale = s.scale;
        switch (s.type) {
        case SQL_VARYING: {
            // The stored length is the true one and sqllen only the upper bound: "ab" for a column
            // of 10 bytes has 2 in front and may have 10 in sqllen.
            const short len = short(s.bytes.size());
            std::memcpy(data, &len, 2);
            std::memcpy(data + 2, s.bytes.constData(), size_t(len));
            // the declared length when the text fits: the same shape every run, nothing for the
            // client library to describe again
            v.sqllen = (p.Type == SQL_VARYING || p.Type == SQL_TEXT) && s.sub == p.SubType ? std::max(len, p.Length) : len;
            break;
        }
        // The narrowing loses nothing here or for SQL_SHORT, as the first pass chose these types
        // only for values within their range.
        case SQL_LONG: { const int32_t x = int32_t(s.i64); std::memcpy(data, &x, 4); v.sqllen = 4; break; }
        case SQL_SHORT: { const int16_t x = int16_t(s.i64); std::memcpy(data, &x, 2); v.sqllen = 2; break; }
        case SQL_INT64: std::memcpy(data, &s.i64, 8); v.sqllen = 8; break;
        case SQL_DOUBLE: std::memcpy(data, &s.dbl, 8); v.sqllen = 8; v.sqlscale = 0; break;
        case SQL_TIMESTAMP: std::memcpy(data, &s.ts, sizeof s.ts); v.sqllen = sizeof s.ts; v.sqlscale = 0; break;
        case SQL_TYPE_DATE: std::memcpy(data, &s.date, 4); v.sqllen = 4; v.sqlscale = 0; break;
        case SQL_TYPE_TIME: std::memcpy(data, &s.time, 4); v.sqllen = 4; v.sqlscale = 0; break;
        case SQL_BOOLEAN: std::memcpy(data, &s.b, 1); v.sqllen = 1; break;
        case SQL_BLOB: std::memcpy(data, &s.quad, sizeof s.quad); v.sqllen = sizeof s.quad; break;
        default: break;
        }
    }
}

void KFB_Statement::Execute(KFB_Transaction& tr) {
    if (!m_stmt) throw EFB_Error(QStringLiteral("The statement is not prepared"));
    // The cursor of the previous run has to be closed before the statement can be executed again.
    if (m_cursorOpen) CloseCursor();
    // Kept for ReadBlob, which opens blobs in this transaction, so it has to stay active while
    // blob columns are read.
    m_tr = &tr;
    EncodeParams(tr);
    ISC_STATUS_ARRAY st{};
    XSQLDA* in = reinterpret_cast<XSQLDA*>(m_in.data());
    XSQLDA* out = reinterpret_cast<XSQLDA*>(m_out.data());
    // A procedure with output values delivers its one row during the call itself. The flags then
    // make it look like an open cursor with a single row, so callers can fetch it like any other.
    if (m_type == isc_info_sql_stmt_exec_procedure && out->sqld > 0) {
        if (isc_dsql_execute2(st, tr.Handle(), &m_stmt, (unsigned short)m_att->Dialect, in, out)) KFB_RaiseOn(st, m_att);
        m_singleton = true;
        m_singletonFetched = false;
        m_cursorOpen = true;
        return;
    }
    if (isc_dsql_execute(st, tr.Handle(), &m_stmt, (unsigned short)m_att->Dialect, in)) KFB_RaiseOn(st, m_att);
    // For a statement without a result the flag stays false, and Fetch ends at once.
    m_cursorOpen = HasCursor();
}

// True means that a new row is in the buffer, where it has replaced the row before.
bool KFB_Statement::Fetch() {
    if (!m_cursorOpen) return false;
    if (m_singleton) {
        // The first call hands out the row that Execute has already read; the next one finds
        // m_singletonFetched set and reports the end.
        m_singleton = false;
        m_singletonFetched = true;
        return true;
    }
    if (m_singletonFetched) return false;
    ISC_STATUS_ARRAY st{};
    const ISC_STATUS rc = isc_dsql_fetch(st, &m_stmt, (unsigned short)m_att->Dialect, reinterpret_cast<XSQLDA*>(m_out.data()));
    if (rc == 0) return true;
    // 100 is the library's code for no more rows and not an error. The cursor stays open until
    // CloseCursor or the next Execute.
    if (rc == 100) return false;
    KFB_RaiseOn(st, m_att);
}

void KFB_Statement::CloseCursor() {
    // Reset even when no cursor is open, because a flag left from a procedure would make Fetch end
    // before the first row of a real cursor.
    m_singletonFetched = false;
    if (!m_cursorOpen) return;
    m_cursorOpen = false;
    m_singleton = false;
    if (HasCursor() && m_stmt) {
        ISC_STATUS_ARRAY st{};
        // DSQL_close ends the cursor and keeps the statement prepared, while DSQL_drop in Free
        // gives it up altogether.
        isc_dsql_free_statement(st, &m_stmt, DSQL_close);
    }
}

QString KFB_Statement::Plan() {
    if (!m_stmt) return QString();
    const char item[] = {isc_info_sql_get_plan};
    // The sizes are 4096, 16384 and 65536, the last one stated to the library as 32767. A plan
    // that is still cut then gives an empty text.
    for (int size = 4096; size <= 65536; size *= 4) {
        std::vector<char> res(size_t(size), 0);
        ISC_STATUS_ARRAY st{};
        if (isc_dsql_sql_info(st, &m_stmt, sizeof item, item, short(std::min(size, 32767)), res.data())) KFB_RaiseOn(st, m_att);
        if (res[0] == isc_info_truncated) { if (size >= 32767) break; continue; }
        if (res[0] != isc_info_sql_get_plan) return QString();
        const int len = int(isc_vax_integer(res.data() + 1, 2));
        // The text starts behind the tag and its two-byte length.
        return QString::fromUtf8(res.data() + 3, len).trimmed();
    }
    return QString();
}

// -1 stands for no count: nothing is prepared, the request failed, or the statement is of a type
// not listed at the end.
int64_t KFB_Statement::RecordsAffected() {
    if (!m_stmt) return -1;
    const char item[] = {isc_info_sql_records};
    char res[128] = {};
    ISC_STATUS_ARRAY st{};
    if (isc_dsql_sql_info(st, &m_stmt, sizeof item, item, sizeof res, res) || res[0] != isc_info_sql_records) return -1;
    int64_t ins = 0, upd = 0, del = 0, sel = 0;
    // The counts are nested in one item: its tag and length take three bytes, then come entries of
    // a kind, a two-byte length and a number.
    const char* p = res + 3;
    while (*p != isc_info_end && p < res + sizeof res - 3) {
        const char kind = *p++;
        const int len = int(isc_vax_integer(p, 2));
        p += 2;
        const int64_t n = isc_vax_integer(p, short(len));
        p += len;
        switch (kind) {
        case isc_info_req_insert_count: ins = n; break;
        case isc_info_req_update_count: upd = n; break;
        case isc_info_req_delete_count: del = n; break;
        case isc_info_req_select_count: sel = n; break;
        default: break;
        }
    }
    switch (m_type) {
    case isc_info_sql_stmt_insert: return ins;
    case isc_info_sql_stmt_update: return upd;
    case isc_info_sql_stmt_delete: return del;
    case isc_info_sql_stmt_select: case isc_info_sql_stmt_select_for_upd: return sel;
    // A procedure may change rows in several ways, so its three change counts are added: 2 inserts
    // and 3 updates give 5.
    case isc_info_sql_stmt_exec_procedure: return ins + upd + del;
    default: return -1;
    }
}

QByteArray KFB_Statement::ReadBlob(ISC_QUAD id) {
    ISC_STATUS_ARRAY st{};
    isc_blob_handle blob = 0;
    if (isc_open_blob2(st, m_att->Handle(), m_tr->Handle(), &blob, &id, 0, nullptr)) KFB_RaiseOn(st, m_att);
    QByteArray data;
    // No length asked for first: over the network that is a request of its own per value, one of
    // three for a small value, and the buffer grows geometrically without it. The close below
    // goes out with the next request.
    std::vector<char> seg(65535);
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(st, &blob, &got, (unsigned short)seg.size(), seg.data());
        // isc_segment means that the segment is longer than the buffer. The bytes received are
        // valid in both cases, and the next call goes on where this one stopped.
        if (rc == 0 || rc == isc_segment) {
            data.append(seg.data(), got);
            continue;
        }
        if (rc == isc_segstr_eof) break;
        // The close gets a status array of its own, so the read error is still there to be raised.
        ISC_STATUS_ARRAY st2{};
        isc_close_blob(st2, &blob);
        KFB_RaiseOn(st, m_att);
    }
    isc_close_blob(st, &blob);
    return data;
}

ISC_QUAD KFB_Statement::WriteBlob(KFB_Transaction& tr, const QByteArray& bytes, short subType) {
    ISC_STATUS_ARRAY st{};
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    if (isc_create_blob2(st, m_att->Handle(), tr.Handle(), &blob, &id, 0, nullptr)) KFB_RaiseOn(st, m_att);
    const qsizetype chunk = 32768;
    // The length of a segment is an unsigned short, so the data goes out in pieces: 70000 bytes
    // are sent as 32768, 32768 and 4464. Empty data writes no segment and still gives a blob with
    // an id.
    for (qsizetype p = 0; p < bytes.size(); p += chunk) {
        const unsigned short n = (unsigned short)std::min(chunk, bytes.size() - p);
        if (isc_put_segment(st, &blob, n, bytes.constData() + p)) {
            ISC_STATUS_ARRAY st2{};
            // Cancelled and not closed, so the half-written blob is thrown away.
            isc_cancel_blob(st2, &blob);
            KFB_RaiseOn(st, m_att);
        }
    }
    // The close completes the blob, so its status counts: an id whose close failed must not reach
    // the statement.
    if (isc_close_blob(st, &blob)) KFB_RaiseOn(st, m_att);
    return id;
}

// A null and a column that is no blob both give an empty array, so the caller has to ask IsNull to
// tell a null from an empty blob.
QByteArray KFB_Statement::BlobBytes(int i) {
    if (IsNull(i) || m_cols[size_t(i)].Type != SQL_BLOB) return QByteArray();
    ISC_QUAD id;
    // The row holds only the blob's id; the content takes requests of its own, on each call.
    std::memcpy(&id, m_colVars()[i].sqldata, sizeof id);
    return ReadBlob(id);
}

// A null gives an invalid variant. The other results depend on the column's type, and a blob
// column goes to the server each time it is asked for.
QVariant KFB_Statement::Value(int i) {
    if (IsNull(i)) return QVariant();
    const KFB_Var& c = m_cols[size_t(i)];
    const char* d = m_colVars()[i].sqldata;
    switch (c.Type) {
    case SQL_TEXT: {
        // Character set 1 means plain bytes, so nothing is decoded and the full declared length is
        // returned.
        if (c.CharsetId() == 1) return QByteArray(d, c.Length);
        QString s = m_att->Codec.Decode(d, c.Length);
        const int bpc = KFB_Codec::BytesPerChar(c.CharsetId());
        if (bpc > 1) {  // padding fills the byte length: keep the declared character length
            // A CHAR(3) in UTF8 has 12 bytes, so "AB" arrives with ten blanks; 12 / 4 keeps three
            // characters, "AB" and one blank.
            const int chars = c.Length / bpc;
            if (s.size() > chars) s.truncate(chars);
        }
        return s;
    }
    case SQL_VARYING: {
        short len;
        std::memcpy(&len, d, 2);
        if (c.CharsetId() == 1) return QByteArray(d + 2, len);
        return m_att->Codec.Decode(d + 2, len);
    }
    case SQL_SHORT: case SQL_LONG: case SQL_INT64: {
        int64_t v = 0;
        if (c.Type == SQL_SHORT) { int16_t x; std::memcpy(&x, d, 2); v = x; }
        else if (c.Type == SQL_LONG) { int32_t x; std::memcpy(&x, d, 4); v = x; }
        else std::memcpy(&v, d, 8);
        // 1234 at scale -2 becomes the double 12.34. AsString gives the exact decimal text
        // instead.
        if (c.Scale < 0) return double(v) / double(Pow10(-c.Scale));
        if (c.Type == SQL_INT64) return qlonglong(v);
        return int(v);
    }
    case SQL_FLOAT: { float f; std::memcpy(&f, d, 4); return double(f); }
    case SQL_DOUBLE: case SQL_D_FLOAT: { double f; std::memcpy(&f, d, 8); return f; }
    case SQL_TIMESTAMP: { ISC_TIMESTAMP ts; std::memcpy(&ts, d, sizeof ts); return KFB_DecodeTimestamp(ts); }
    case SQL_TYPE_DATE: { ISC_DATE x; std::memcpy(&x, d, 4); return KFB_DecodeDate(x); }
    case SQL_TYPE_TIME: { ISC_TIME x; std::memcpy(&x, d, 4); return KFB_DecodeTime(x); }
    case SQL_BOOLEAN: return *reinterpret_cast<const unsigned char*>(d) != 0;
    case SQL_BLOB: {
        const QByteArray bytes = BlobBytes(i);
        // Sub type 1 is a text blob and is decoded; the others come back as bytes.
        if (c.SubType == 1) return m_att->Codec.Decode(bytes.constData(), bytes.size());
        return bytes;
    }
    case SQL_ARRAY: return QStringLiteral("(ARRAY)");
    default: return QVariant();
    }
}

// Gives, in microseconds, what KFB_DecodeTime drops: of 12345 units the last digit is 5, which
// makes 500. Columns without a time part give 0.
int KFB_Statement::SubMilliseconds(int i) {
    if (IsNull(i)) return 0;
    const KFB_Var& c = m_cols[size_t(i)];
    const char* d = m_colVars()[i].sqldata;
    switch (c.Type) {
    case SQL_TIMESTAMP: { ISC_TIMESTAMP ts; std::memcpy(&ts, d, sizeof ts); return int(ts.timestamp_time % 10) * 100; }
    case SQL_TYPE_TIME: { ISC_TIME x; std::memcpy(&x, d, 4); return int(x % 10) * 100; }
    default: return 0;
    }
}

QString KFB_Statement::AsString(int i) {
    if (IsNull(i)) return QString();
    const KFB_Var& c = m_cols[size_t(i)];
    const char* d = m_colVars()[i].sqldata;
    switch (c.Type) {
    case SQL_SHORT: case SQL_LONG: case SQL_INT64: {
        int64_t v = 0;
        if (c.Type == SQL_SHORT) { int16_t x; std::memcpy(&x, d, 2); v = x; }
        else if (c.Type == SQL_LONG) { int32_t x; std::memcpy(&x, d, 4); v = x; }
        else std::memcpy(&v, d, 8);
        // Built from the integer itself and not through Value, whose double could change the last
        // digits of a long number.
        return KFB_ScaledToString(v, c.Scale);
    }
    // Seven digits are what a float can hold; with fifteen, 0.1 would show as 0.100000001490116.
    case SQL_FLOAT: { float f; std::memcpy(&f, d, 4); return QString::number(double(f), 'g', 7); }
    case SQL_DOUBLE: case SQL_D_FLOAT: { double f; std::memcpy(&f, d, 8); return QString::number(f, 'g', 15); }
    case SQL_TIMESTAMP: { ISC_TIMESTAMP ts; std::memcpy(&ts, d, sizeof ts); return KFB_DecodeTimestamp(ts).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }
    case SQL_TYPE_DATE: { ISC_DATE x; std::memcpy(&x, d, 4); return KFB_DecodeDate(x).toString(Qt::ISODate); }
    case SQL_TYPE_TIME: { ISC_TIME x; std::memcpy(&x, d, 4); return KFB_DecodeTime(x).toString(QStringLiteral("HH:mm:ss.zzz")); }
    case SQL_BOOLEAN: return *reinterpret_cast<const unsigned char*>(d) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default: {
        const QVariant v = Value(i);
        // Plain bytes are shown as hexadecimal text: 0A FF gives "0aff".
        if (v.metaType().id() == QMetaType::QByteArray) return QString::fromLatin1(v.toByteArray().toHex());
        return v.toString();
    }
    }
}

// Gives the value without building a variant or a string. For text, Bytes points into the row
// buffer and is valid only until the next Fetch, Execute or Prepare.
void KFB_Statement::Raw(int i, KRawValue& out) const {
    out.Scale = 0;
    if (IsNull(i)) {
        out.Kind = KRawValue::rvNull;
        return;
    }
    const KFB_Var& c = m_cols[size_t(i)];
    const char* d = m_colVars()[i].sqldata;
    // Set ahead of the switch, so each early return below leaves rvOther, which tells the caller
    // to read the column through another accessor.
    out.Kind = KRawValue::rvOther;
    switch (c.Type) {
    case SQL_VARYING: {
        // Strings are UTF-8 on an attachment in any character set but the Latin ones
        if (c.CharsetId() == 1 || m_att->Codec.IsLatin1()) return;
        short len;
        std::memcpy(&len, d, 2);
        out.Kind = KRawValue::rvText;
        out.Bytes = d + 2;
        out.Size = len;
        return;
    }
    case SQL_SHORT: case SQL_LONG: case SQL_INT64: {
        if (c.Scale > 0) return;
        int64_t v = 0;
        if (c.Type == SQL_SHORT) { int16_t x; std::memcpy(&x, d, 2); v = x; }
        else if (c.Type == SQL_LONG) { int32_t x; std::memcpy(&x, d, 4); v = x; }
        else std::memcpy(&v, d, 8);
        out.Kind = KRawValue::rvInteger;
        out.Integer = v;
        // The sign is turned: a column with scale -2 is reported with 2 decimal places.
        out.Scale = -c.Scale;
        return;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, d, sizeof ts);
        out.Kind = KRawValue::rvDateTime;
        // Day 0 is Julian day 2400001, so a stored date of 1 gives 2400002.
        out.JulianDay = kBaseDate.toJulianDay() + ts.timestamp_date;
        // One unit is 100 microseconds: 12345 gives 1234500.
        out.Microseconds = int64_t(ts.timestamp_time) * 100;
        return;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE x;
        std::memcpy(&x, d, 4);
        out.Kind = KRawValue::rvDate;
        out.JulianDay = kBaseDate.toJulianDay() + x;
        return;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME x;
        std::memcpy(&x, d, 4);
        out.Kind = KRawValue::rvTime;
        out.Microseconds = int64_t(x) * 100;
        return;
    }
    default: return;
    }
}

// A null counts as 0, so a caller that must tell the two apart has to ask IsNull first.
int64_t KFB_Statement::AsInt64(int i) {
    if (IsNull(i)) return 0;
    const KFB_Var& c = m_cols[size_t(i)];
    const char* d = m_colVars()[i].sqldata;
    if (c.Type == SQL_SHORT || c.Type == SQL_LONG || c.Type == SQL_INT64) {
        int64_t v = 0;
        if (c.Type == SQL_SHORT) { int16_t x; std::memcpy(&x, d, 2); v = x; }
        else if (c.Type == SQL_LONG) { int32_t x; std::memcpy(&x, d, 4); v = x; }
        else std::memcpy(&v, d, 8);
        // The division cuts toward zero: 1299 at scale -2 gives 12, and -1299 gives -12.
        if (c.Scale < 0) return v / Pow10(-c.Scale);
        return v;
    }
    if (c.Type == SQL_BOOLEAN) return *reinterpret_cast<const unsigned char*>(d) ? 1 : 0;
    const QVariant v = Value(i);
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok) return n;
    // Text with a fraction is not read as a whole number above, so it comes here: "12.7" is read
    // as a double and cut to 12. Text that is no number at all ends in the error below.
    const double f = v.toDouble(&ok);
    if (ok) return int64_t(f);
    throw EFB_Error(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
}

// Goes through Value, so scaled integers arrive already divided and numeric text is accepted. A
// null gives 0, and a value that cannot be converted raises an error.
double KFB_Statement::AsDouble(int i) {
    if (IsNull(i)) return 0;
    const QVariant v = Value(i);
    bool ok = false;
    const double f = v.toDouble(&ok);
    if (ok) return f;
    throw EFB_Error(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
}
