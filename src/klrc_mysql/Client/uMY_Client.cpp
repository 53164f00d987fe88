/*
 * Wraps the MariaDB client library in a link, prepared statements and row readers that hand rows
 * on as bytes with lengths. KMY_Link runs statement texts and KMY_PreparedStatement runs bound
 * ones; both give either buffered results or one stream that still occupies the link. Before the
 * next command the link settles that stream by moving its unread rows to memory, so its reader can
 * go on while other statements run. Errors raised through Fail mark the link lost when the
 * connection is gone. KMY_RowSource converts values by the Conv that KMY_Columns chose.
 */
#include "uMY_Client.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringEncoder>

#include <mariadb_ctype.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

#include "uKLR_PasswordMask.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Shared by the whole process: mysql_library_init is not thread-safe, so two threads opening their
// first links at once must not both run it.
std::once_flag g_libraryInit;

// Ties the client's per-thread data to the life of a thread: the thread_local instance in
// KMY_ThreadInit is built on a thread's first call and destroyed when that thread ends, which
// gives the data back.
struct TThreadInit {
    TThreadInit() { mysql_thread_init(); }
    ~TThreadInit() { mysql_thread_end(); }
};

// Copies message, number and SQLSTATE out of the handle, which holds just its latest error. Call
// it before any other client call on that handle, or the error may be overwritten.
EMY_Error ErrorOf(MYSQL* my, const QString& context = QString()) {
    QString message = QString::fromUtf8(mysql_error(my));
    if (message.isEmpty()) message = QStringLiteral("Unknown client error");
    if (!context.isEmpty()) message = context + QStringLiteral(": ") + message;
    return EMY_Error(message, mysql_errno(my), QString::fromLatin1(mysql_sqlstate(my)));
}

// The reason a TCP connection to host:port fails (an errno), 0 when it does not fail or cannot
// be told within a few seconds. The client connects without blocking and reports the
// EINPROGRESS of that connect rather than its outcome; this tries once more and waits for it.
int ConnectFailure(const QString& host, unsigned port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // A host that does not resolve gives 0, so the caller keeps the number it had. Of the
    // addresses found, the first is the one tried.
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0 || !found) return 0;
    int failure = 0;
    const int s = ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
    if (s >= 0) {
        if (::connect(s, found->ai_addr, found->ai_addrlen) != 0) {
            failure = errno;
            if (failure == EINPROGRESS) {
                pollfd p{s, POLLOUT, 0};
                failure = 0;
                // A socket that becomes writable has finished its connect, well or badly, and
                // SO_ERROR then holds the outcome. After 3000 ms without an answer, or when poll
                // itself fails, failure stays 0.
                if (::poll(&p, 1, 3000) == 1) {
                    socklen_t length = sizeof failure;
                    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &failure, &length) != 0) failure = 0;
                }
            }
        }
        ::close(s);
    }
    ::freeaddrinfo(found);
    return failure;
}

// The client's "Can't connect to server on 'host' (115)" names neither the port nor what the
// number means: both are added ("... on 'host' port 3399 (111: Connection refused)")
QString ConnectMessage(QString message, unsigned number, const QString& host, unsigned port) {
    // CR_CONNECTION_ERROR, CR_CONN_HOST_ERROR
    if (number != 2002 && number != 2003) return message;
    // Anchored to the end of the message, so a bracketed number earlier in the text is not
    // mistaken for the errno.
    static const QRegularExpression kErrno(QStringLiteral("\\((\\d+)\\)\\s*$"));
    if (const QRegularExpressionMatch m = kErrno.match(message); m.hasMatch()) {
        int code = m.captured(1).toInt();
        // The second connect is made for EINPROGRESS alone, since another errno is already the
        // outcome. It can hold up the error report by the name lookup plus about three seconds.
        if (code == EINPROGRESS && port != 0)
            if (const int failure = ConnectFailure(host, port); failure != 0) code = failure;
        message.replace(m.capturedStart(), m.capturedLength(),
                        QStringLiteral("(%1: %2)").arg(code).arg(QString::fromLocal8Bit(std::strerror(code))));
    }
    // The port goes right behind the quoted host if the message holds it, otherwise to the end as
    // "(port 3399)". A message that already contains " port " is left as it is, so the port is not
    // named twice.
    if (port != 0 && !message.contains(QLatin1String(" port "))) {
        const QString on = QStringLiteral("'%1'").arg(host);
        const qsizetype at = message.indexOf(on);
        if (at >= 0)
            message.insert(at + on.size(), QStringLiteral(" port %1").arg(port));
        else
            message += QStringLiteral(" (port %1)").arg(port);
    }
    return message;
}

// 1 MiB, or 1048576 bytes. Execute sends a longer text or byte parameter in pieces, and StageArray
// marks a block holding one as unfit for array execution.
constexpr size_t kLongDataChunk = size_t(1) << 20;

}  // namespace

EMY_Cancelled::EMY_Cancelled()
    : EMY_Error(QStringLiteral("The statement was cancelled."), 1317 /* ER_QUERY_INTERRUPTED */, QStringLiteral("70100")) {}

// Has to run on a thread before that thread makes client calls, which is why methods here start
// with it rather than rely on Open having run on the same thread. The library is set up before the
// thread's own data; later calls on the thread do next to nothing.
void KMY_ThreadInit() {
    std::call_once(g_libraryInit, [] { mysql_library_init(0, nullptr, nullptr); });
    thread_local TThreadInit init;
    (void)init;
}

// ------------------------------------------------------------------------------------ codec

KMY_Codec::KMY_Codec(const QString& charset) : m_name(charset.trimmed().toLower()) {
    // An empty name counts as UTF-8, which agrees with the utf8mb4 that Open requests in that
    // case. The prefix test takes utf8, utf8mb3 and utf8mb4 alike; the other accepted names are
    // treated as one byte per character.
    if (m_name.startsWith(QLatin1String("utf8")) || m_name.isEmpty()) m_kind = Utf8;
    else if (m_name == QLatin1String("latin1") || m_name == QLatin1String("ascii") || m_name == QLatin1String("binary"))
        m_kind = Latin1;
    else
        throw EMY_Error(QStringLiteral("The character set \"%1\" is not supported; use utf8mb4, utf8mb3 or latin1.").arg(charset), 0);
}

QByteArray KMY_Codec::Encode(const QString& text) const { return m_kind == Utf8 ? text.toUtf8() : text.toLatin1(); }

// The length is passed on explicitly because values may contain zero bytes, at which a terminated
// string would end.
QString KMY_Codec::Decode(const char* data, qsizetype length) const {
    return m_kind == Utf8 ? QString::fromUtf8(data, length) : QString::fromLatin1(data, length);
}

// ------------------------------------------------------------------------------------- link

KMY_Link::~KMY_Link() { Close(); }

// Replaces whatever connection the object held. The members are filled in after the connect has
// succeeded, so a failed Open leaves the link closed, with a null handle and thread id 0.
void KMY_Link::Open(const KMY_ConnectParams& params) {
    KMY_ThreadInit();
    Close();
    // Built before the client handle exists: an unsupported character set throws here, when there
    // is nothing to free yet.
    KMY_Codec codec(params.Charset);
    MYSQL* my = mysql_init(nullptr);
    if (!my) throw EMY_Error(QStringLiteral("Out of memory while creating a client connection"), 2008);
    // Without this the client library would take the host name "localhost" to mean the Unix socket
    // and ignore the port. It also keeps the connection of the same kind as the one ConnectFailure
    // probes.
    unsigned proto = MYSQL_PROTOCOL_TCP;
    unsigned timeout = params.ConnectTimeout;
    // 1 GiB as the client's own packet limit; the server applies its own limit besides.
    unsigned long maxPacket = 1UL << 30;
    const QByteArray charset = params.Charset.isEmpty() ? QByteArray("utf8mb4") : params.Charset.toLatin1();
    mysql_optionsv(my, MYSQL_OPT_PROTOCOL, &proto);
    mysql_optionsv(my, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_optionsv(my, MYSQL_OPT_MAX_ALLOWED_PACKET, &maxPacket);
    mysql_optionsv(my, MYSQL_SET_CHARSET_NAME, charset.constData());
    const QByteArray host = (params.Host.isEmpty() ? QStringLiteral("localhost") : params.Host).toUtf8();
    const QByteArray user = params.User.toUtf8(), password = params.Password.toUtf8(), db = params.Database.toUtf8();
    // The multi-statement flags let one text hold several statements and let procedures return
    // several results. Run, Execute and the DrainRest methods loop over further results for that
    // reason.
    if (!mysql_real_connect(my, host.constData(), user.constData(), password.constData(),
                            db.isEmpty() ? nullptr : db.constData(), params.Port, nullptr,
                            CLIENT_MULTI_STATEMENTS | CLIENT_MULTI_RESULTS)) {
        // Number, message and SQLSTATE are taken before mysql_close, which frees the handle they
        // are read from. ConnectMessage may open a socket of its own, but it does not touch this
        // handle.
        const unsigned number = mysql_errno(my);
        const EMY_Error e(ConnectMessage(ErrorOf(my).Message(), number, QString::fromUtf8(host), params.Port), number,
                          QString::fromLatin1(mysql_sqlstate(my)));
        mysql_close(my);
        throw e;
    }
    m_my = my;
    // Kept because Cancel opens a second connection with the same parameters.
    m_params = params;
    m_threadId = mysql_thread_id(my);
    Codec = codec;
}

// May be called repeatedly; without a handle it does nothing. The stream is ended before
// mysql_close because draining it still reads from the handle. Resetting m_lost lets the same
// object be opened again after a broken connection.
void KMY_Link::Close() {
    if (!m_my) return;
    KMY_ThreadInit();
    CloseStream();
    mysql_close(m_my);
    m_my = nullptr;
    m_threadId = 0;
    m_lost = false;
}

// Tells errors that end the connection from those that end just a statement. After one of these
// numbers NoteError sets m_lost, and further statements are refused until Close or Open resets it.
bool KMY_Link::IsConnectionError(unsigned number) {
    switch (number) {
    case 2006:  // CR_SERVER_GONE_ERROR
    case 2013:  // CR_SERVER_LOST
    case 2055:  // CR_SERVER_LOST_EXTENDED
    case 1927:  // ER_CONNECTION_KILLED
    case 1053:  // ER_SERVER_SHUTDOWN
        return true;
    default:
        return false;
    }
}

void KMY_Link::NoteError(unsigned number) {
    if (IsConnectionError(number)) m_lost = true;
}

// Does not return. The link learns of the error before the throw, so a handler that catches it can
// already ask whether the link is still usable.
void KMY_Link::Fail(const QString& message, unsigned number, const QString& sqlState) {
    NoteError(number);
    throw EMY_Error(message.isEmpty() ? QStringLiteral("Unknown client error") : message, number, sqlState);
}

// Has to precede any new command: the protocol allows one unread result per connection, and a
// command sent while rows are waiting fails as out of sync. The reader keeps its rows, now from
// memory. Spill does not throw, so its errors surface when the reader gets to them.
void KMY_Link::Settle() {
    if (m_stream) m_stream->Spill();
    m_stream = nullptr;
}

// Unlike Settle this drops the unread rows, as the connection is about to go. The stream is marked
// as no longer open, so its destructor will not reach for the link afterwards.
void KMY_Link::CloseStream() {
    if (m_stream) m_stream->Abandon();
    m_stream = nullptr;
}

QString KMY_Link::ServerVersion() const { return m_my ? QString::fromUtf8(mysql_get_server_info(m_my)) : QString(); }

unsigned long KMY_Link::ThreadId() const { return m_threadId; }

void KMY_Link::Raise(const QString& context) {
    const EMY_Error e = ErrorOf(m_my, context);
    Fail(e.Message(), e.ErrorNumber, e.SqlState);
}

// Used for statement texts: servers quote parts of a statement in syntax errors, so a password in
// it could end up in the message. Raise does no such masking.
void KMY_Link::RaiseOn(const QByteArray& sql) {
    const EMY_Error e = ErrorOf(m_my);
    Fail(MaskedMessage(e.Message(), sql), e.ErrorNumber, e.SqlState);
}

QString KMY_Link::MaskedMessage(const QString& message, const QByteArray& sql) const {
    return MaskPasswordsInServerMessage(message, Codec.Decode(sql.constData(), sql.size()), true);
}

// Runs a text for its effect and drops its results. Lock is taken here and again in Run, so it
// must be a lock that the thread holding it can take again.
void KMY_Link::Exec(const QString& sql) {
    KMY_ThreadInit();
    std::lock_guard<KLR_CallLock> lock(Lock);
    if (!m_my) throw EMY_Error(QStringLiteral("Not connected"), 2006);
    Run(Codec.Encode(sql), nullptr);
}

// Sends one text, which may hold several statements, and walks through their results in order.
// Counts of statements without a result set are added up, and result sets go to `results`, or are
// dropped when it is null. For an UPDATE of 3 rows, a SELECT and a DELETE of 2 rows it returns 5
// with one result; streaming returns 3, as the DELETE's count lies behind the unread rows.
int64_t KMY_Link::Run(const QByteArray& sql, std::vector<std::unique_ptr<KMY_Result>>* results, bool stream) {
    KMY_ThreadInit();
    std::lock_guard<KLR_CallLock> lock(Lock);
    if (!m_my) throw EMY_Error(QStringLiteral("Not connected"), 2006);
    Settle();
    // Checked after Settle, because reading the rest of a stream may be what discovers that the
    // connection is gone.
    if (m_lost) throw EMY_Error(QStringLiteral("Server has gone away"), 2006, QStringLiteral("HY000"));
    if (mysql_real_query(m_my, sql.constData(), (unsigned long)sql.size())) RaiseOn(sql);
    int64_t affected = 0;
    for (;;) {
        // A non-zero field count means that a result set is coming. mysql_use_result leaves its
        // rows on the wire, so the loop has to stop here: asking for the next result would first
        // need these rows read.
        if (stream && results && mysql_field_count(m_my) != 0) {
            MYSQL_RES* res = mysql_use_result(m_my);
            if (!res) RaiseOn(sql);
            // the rest waits on the link until this result was read
            results->push_back(std::make_unique<KMY_TextStream>(*this, res));
            return affected;
        }
        if (MYSQL_RES* res = mysql_store_result(m_my)) {
            auto r = std::make_unique<KMY_TextResult>(res);
            if (results) results->push_back(std::move(r));
        } else if (mysql_errno(m_my) != 0 || mysql_field_count(m_my) != 0) {
            // no result came back where one was due, or the link broke while it was read
            RaiseOn(sql);
        } else {
            const my_ulonglong a = mysql_affected_rows(m_my);
            // The client reports (my_ulonglong)-1 when there is no count; added as a number it
            // would take one off the total.
            if (a != (my_ulonglong)-1) affected += int64_t(a);
        }
        // 0 means another result follows, -1 that there is none, and a positive value that a later
        // statement failed. The statements before the failed one have already run by then.
        const int next = mysql_next_result(m_my);
        if (next < 0) break;
        if (next > 0 || mysql_errno(m_my) != 0) RaiseOn(sql);
    }
    return affected;
}

// Stops the running statement from a second connection, because the first one is busy with it.
// Lock is deliberately not taken: Run holds it while its statement runs, so the kill would wait
// for the very statement it should stop. Returns false if the link is not open; true means that
// the server accepted the request.
bool KMY_Link::Cancel() {
    const unsigned long id = m_threadId;
    if (!id) return false;
    KMY_ThreadInit();
    KMY_Link side;
    KMY_ConnectParams p = m_params;
    // A shorter limit of its own, so a cancel does not wait as long as a normal connect may. The
    // database is left out since KILL QUERY needs none.
    p.ConnectTimeout = 5;
    p.Database.clear();
    side.Open(p);
    // KILL QUERY ends the statement and keeps the connection, so the link can be used again
    // afterwards.
    side.Exec(QStringLiteral("KILL QUERY %1").arg(id));
    return true;
}

// ---------------------------------------------------------------------------------- columns

std::vector<KMY_Column> KMY_Columns(MYSQL_FIELD* fields, unsigned count) {
    // Maps the client's column descriptions to field definitions and to the conversion FetchRow
    // will apply. Text, stored and streamed results all use it, so a column has the same field
    // type however it was fetched.
    std::vector<KMY_Column> cols(count);
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD& f = fields[i];
        KMY_Column& c = cols[i];
        c.Type = f.type;
        c.Flags = f.flags;
        // 63 is the number of the client's "binary" character set. It is what separates BLOB from
        // TEXT, BINARY from CHAR and VARBINARY from VARCHAR, since each pair shares a type code.
        c.Binary = f.charsetnr == 63;
        c.Def.Name = QString::fromUtf8(f.name, qsizetype(f.name_length));
        c.Def.Required = (f.flags & NOT_NULL_FLAG) != 0;
        c.Def.InKey = (f.flags & PRI_KEY_FLAG) != 0;
        const bool isUnsigned = (f.flags & UNSIGNED_FLAG) != 0;
        // The client gives lengths in bytes, so they are divided by the widest character of the
        // set. A VARCHAR(50) in utf8mb4 arrives as 200, and 200 / 4 gives 50. An unknown character
        // set counts as one byte per character.
        unsigned maxLen = 1;
        if (!c.Binary)
            if (const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(f.charsetnr)) maxLen = cs->char_maxlen ? cs->char_maxlen : 1;
        const int chars = int(std::min<unsigned long>(f.length / maxLen, std::numeric_limits<int>::max()));
        auto set = [&](TFieldType t, KMY_Conv conv, int size = 0, int precision = 0) {
            c.Def.DataType = t;
            c.Conv = conv;
            c.Def.Size = size;
            c.Def.Precision = precision;
        };
        switch (f.type) {
        case MYSQL_TYPE_TINY: set(ftSmallint, KMY_Conv::Int); break;
        case MYSQL_TYPE_YEAR: set(ftSmallint, KMY_Conv::Int); break;
        // An unsigned SMALLINT reaches 65535, beyond a signed 16-bit field, hence ftWord. In the
        // same way an unsigned INT reaches 4294967295 and gets a 64-bit field below.
        case MYSQL_TYPE_SHORT: set(isUnsigned ? ftWord : ftSmallint, KMY_Conv::Int); break;
        case MYSQL_TYPE_INT24: set(ftInteger, KMY_Conv::Int); break;
        case MYSQL_TYPE_LONG: set(isUnsigned ? ftLargeint : ftInteger, KMY_Conv::Int); break;
        // an unsigned BIGINT may pass the signed 64-bit range: kept as its exact digits
        case MYSQL_TYPE_LONGLONG:
            if (isUnsigned) set(ftFMTBcd, KMY_Conv::Numeric, 0, 20);
            else set(ftLargeint, KMY_Conv::Int);
            break;
        case MYSQL_TYPE_FLOAT:
        case MYSQL_TYPE_DOUBLE: set(ftFloat, KMY_Conv::Float, 0, f.type == MYSQL_TYPE_FLOAT ? 7 : 15); break;
        case MYSQL_TYPE_DECIMAL:
        case MYSQL_TYPE_NEWDECIMAL: {
            // The display length counts the decimal point and, for signed columns, the sign.
            // DECIMAL(10,2) arrives with length 12, and 12 - 1 - 1 gives the precision 10; the
            // unsigned form arrives with 11 and gives 10 too.
            const int digits = int(f.length) - (f.decimals > 0 ? 1 : 0) - (isUnsigned ? 0 : 1);
            set(ftFMTBcd, KMY_Conv::Numeric, int(f.decimals), std::max(digits, 1));
            break;
        }
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE: set(ftDate, KMY_Conv::Date); break;
        case MYSQL_TYPE_DATETIME: set(ftDateTime, KMY_Conv::DateTime); break;
        case MYSQL_TYPE_TIMESTAMP: set(ftTimeStamp, KMY_Conv::DateTime); break;
        // TIME spans -838:59:59 to 838:59:59, more than a time of day: kept as its text
        case MYSQL_TYPE_TIME: set(ftString, KMY_Conv::Text, std::max(chars, 10)); break;
        case MYSQL_TYPE_BIT: set(ftLargeint, KMY_Conv::Bit); break;
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BLOB:
            if (c.Binary) set(ftBlob, KMY_Conv::Bytes);
            else set(ftMemo, KMY_Conv::Text);
            break;
        case MYSQL_TYPE_JSON: set(ftMemo, KMY_Conv::Text); break;
        case MYSQL_TYPE_GEOMETRY: set(ftBlob, KMY_Conv::Bytes); break;
        case MYSQL_TYPE_STRING:
            // ENUM and SET columns arrive under the type code of CHAR and are told apart by their
            // flags. Their values differ in length, so they become ftString and not a fixed-width
            // field.
            if (c.Binary) set(ftBytes, KMY_Conv::Bytes, int(f.length));
            else if (f.flags & (ENUM_FLAG | SET_FLAG)) set(ftString, KMY_Conv::Text, chars);
            else set(ftFixedChar, KMY_Conv::Text, chars);
            break;
        case MYSQL_TYPE_VAR_STRING:
        case MYSQL_TYPE_VARCHAR:
            if (c.Binary) set(ftVarBytes, KMY_Conv::Bytes, int(std::min<unsigned long>(f.length, 1u << 30)));
            else set(ftString, KMY_Conv::Text, chars);
            break;
        default: set(ftString, KMY_Conv::Text, chars); break;
        }
    }
    return cols;
}

// ---------------------------------------------------------------------------------- results

KMY_TextResult::KMY_TextResult(MYSQL_RES* res) : m_res(res) {
    Columns = KMY_Columns(mysql_fetch_fields(res), mysql_num_fields(res));
}

KMY_TextResult::~KMY_TextResult() { mysql_free_result(m_res); }

// The pointers belong to the client and hold until the next fetch or until the result is freed. A
// null entry in `data` is SQL NULL; the lengths are needed because a value may contain zero bytes.
bool KMY_TextResult::NextRow(const char* const*& data, const unsigned long*& lengths) {
    MYSQL_ROW row = mysql_fetch_row(m_res);
    if (!row) return false;
    data = row;
    lengths = mysql_fetch_lengths(m_res);
    return true;
}

uint64_t KMY_TextResult::RowCount() const { return mysql_num_rows(m_res); }

// Copies the rows of a statement out of the client, so that the statement can be freed or run
// again while they are read. mysql_stmt_store_result must have run on it first, with
// STMT_ATTR_UPDATE_MAX_LENGTH set by Prepare, because the buffers are sized from max_length. A
// statement without a result set leaves this object with no columns and no rows.
KMY_StoredResult::KMY_StoredResult(KMY_Link& link, MYSQL_STMT* stmt) {
    auto fail = [&]() {
        link.Fail(QString::fromUtf8(mysql_stmt_error(stmt)), mysql_stmt_errno(stmt), QString::fromLatin1(mysql_stmt_sqlstate(stmt)));
    };
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
    if (!meta) return;
    // Frees the description on each way out, including the throw in fail.
    std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES*)> metaGuard(meta, mysql_free_result);
    const unsigned n = mysql_num_fields(meta);
    MYSQL_FIELD* f = mysql_fetch_fields(meta);
    Columns = KMY_Columns(f, n);
    m_cols = n;
    std::vector<MYSQL_BIND> binds(n);
    std::vector<std::vector<char>> bufs(n);
    std::vector<unsigned long> lens(n);
    std::vector<my_bool> nulls(n), errors(n);
    for (unsigned i = 0; i < n; ++i) {
        bufs[i].resize(std::max<unsigned long>(f[i].max_length, 64) + 1);
        std::memset(&binds[i], 0, sizeof(MYSQL_BIND));
        // Columns are asked for as strings whatever their type, so the rows look like those of a
        // text query and FetchRow needs one set of conversions.
        binds[i].buffer_type = MYSQL_TYPE_STRING;
        binds[i].buffer = bufs[i].data();
        binds[i].buffer_length = bufs[i].size();
        binds[i].length = &lens[i];
        binds[i].is_null = &nulls[i];
        binds[i].error = &errors[i];
    }
    if (mysql_stmt_bind_result(stmt, binds.data())) fail();
    int rc;
    while ((rc = mysql_stmt_fetch(stmt)) == 0 || rc == MYSQL_DATA_TRUNCATED) {
        for (unsigned i = 0; i < n; ++i) {
            if (nulls[i]) {
                // The highest offset stands for NULL. An empty string gets a real offset with
                // length 0, so the two stay distinct.
                m_offsets.push_back(std::numeric_limits<uint64_t>::max());
                m_lengths.push_back(0);
                continue;
            }
            const size_t start = m_bytes.size();
            // Offsets are stored instead of pointers because m_bytes moves in memory as it grows;
            // NextRow turns them into pointers once the filling is over.
            m_offsets.push_back(start);
            m_lengths.push_back(lens[i]);
            if (lens[i] <= binds[i].buffer_length) {
                m_bytes.insert(m_bytes.end(), bufs[i].data(), bufs[i].data() + lens[i]);
            } else {
                // The value did not fit its buffer. Room for its full length is made at the end of
                // m_bytes and the column is fetched again from offset 0 straight into it. The
                // copied bind leaves the one used for the next rows unchanged.
                m_bytes.resize(start + lens[i]);
                MYSQL_BIND b = binds[i];
                b.buffer = m_bytes.data() + start;
                b.buffer_length = lens[i];
                unsigned long got = 0;
                b.length = &got;
                if (mysql_stmt_fetch_column(stmt, &b, i, 0)) fail();
            }
        }
        ++m_rows;
    }
    // The loop ends with MYSQL_NO_DATA after the last row, which is the normal case; 1 means the
    // fetch failed.
    if (rc == 1) fail();
    m_ptrs.resize(n);
    m_rowLengths.resize(n);
}

bool KMY_StoredResult::NextRow(const char* const*& data, const unsigned long*& lengths) {
    if (m_next >= m_rows) return false;
    // Cells lie row after row: with 3 columns, the row with index 2 starts at cell 6. The two
    // pointer arrays are reused, so a row handed out holds until the next call.
    const size_t base = size_t(m_next) * m_cols;
    for (size_t i = 0; i < m_cols; ++i) {
        const uint64_t off = m_offsets[base + i];
        m_ptrs[i] = off == std::numeric_limits<uint64_t>::max() ? nullptr : m_bytes.data() + off;
        m_rowLengths[i] = m_lengths[base + i];
    }
    ++m_next;
    data = m_ptrs.data();
    lengths = m_rowLengths.data();
    return true;
}

// -------------------------------------------------------------------------- streamed results

void KMY_RowStore::Append(const char* const* data, const unsigned long* lengths, size_t columns) {
    m_cols = columns;
    for (size_t i = 0; i < columns; ++i) {
        if (!data[i]) {
            m_offsets.push_back(std::numeric_limits<uint64_t>::max());
            m_lengths.push_back(0);
            continue;
        }
        m_offsets.push_back(m_bytes.size());
        m_lengths.push_back(lengths[i]);
        m_bytes.insert(m_bytes.end(), data[i], data[i] + lengths[i]);
    }
    ++m_rows;
}

// Walks forward once through the stored rows. Pointers are worked out again for each row, and they
// hold as long as nothing more is appended.
bool KMY_RowStore::Next(const char* const*& data, const unsigned long*& lengths) {
    if (m_next >= m_rows) return false;
    m_ptrs.resize(m_cols);
    m_rowLengths.resize(m_cols);
    const size_t base = size_t(m_next) * m_cols;
    for (size_t i = 0; i < m_cols; ++i) {
        const uint64_t off = m_offsets[base + i];
        m_ptrs[i] = off == std::numeric_limits<uint64_t>::max() ? nullptr : m_bytes.data() + off;
        m_rowLengths[i] = m_lengths[base + i];
    }
    ++m_next;
    data = m_ptrs.data();
    lengths = m_rowLengths.data();
    return true;
}

// Registers the stream with its link, so that Settle and CloseStream can reach it when the link is
// needed for something else.
KMY_StreamResult::KMY_StreamResult(KMY_Link& link) : m_link(&link) { link.SetStream(this); }

// Does not drain anything: by the time a base destructor runs, the derived ReadRow and DrainRest
// are gone. A derived class therefore has to call Abandon in its own destructor.
KMY_StreamResult::~KMY_StreamResult() = default;

void KMY_StreamResult::Release() noexcept {
    // Compared first, so that a stream that was already replaced does not remove its successor
    // from the link.
    if (m_link->Stream() == this) m_link->SetStream(nullptr);
}

// Ends the live phase: reads away whatever is left and frees the link for the next command. m_open
// falls first, so a later Abandon finds nothing to do.
void KMY_StreamResult::Finish(WireError& error) {
    m_open = false;
    DrainRest(error);
    Release();
}

// Serves rows from the wire until the stream is spilled, then from memory, without the reader
// noticing the change. A row's pointers hold until the next call and no longer than the next
// command on the link, since settling the stream frees or overwrites the buffers they point into.
bool KMY_StreamResult::NextRow(const char* const*& data, const unsigned long*& lengths) {
    if (m_spilled) {
        if (m_store.Next(data, lengths)) return true;
        // The error comes after the rows that were read before it, as it would have on a live
        // stream. The exchange clears it, so it is thrown once and later calls return false.
        if (m_spillError.Number) {
            // the link heard of the error when it came (it may be gone by now)
            const WireError e = std::exchange(m_spillError, WireError());
            throw EMY_Error(e.Message, e.Number, e.SqlState);
        }
        return false;
    }
    if (!m_open) return false;
    KMY_ThreadInit();
    std::lock_guard<KLR_CallLock> lock(m_link->Lock);
    WireError error;
    const int r = ReadRow(data, lengths, error);
    if (r > 0) {
        ++m_rows;
        return true;
    }
    // the end, or the link broke on the way: either way the rest is dropped and the link let go
    WireError drain;
    Finish(drain);
    // An error in reading this result goes before one found while draining. The drain error may
    // belong to a later statement of the same text, which is noticed only when this result is at
    // its end.
    if (r < 0) m_link->Fail(error.Message, error.Number, error.SqlState);
    if (drain.Number) m_link->Fail(drain.Message, drain.Number, drain.SqlState);
    return false;
}

// Moves the unread rows to memory so that the link can take another command. If the reader has
// taken 2 of 5 rows, 3 are stored and m_rows ends at 5. Errors are kept for the reader instead of
// thrown, because the caller is about to run an unrelated statement.
void KMY_StreamResult::Spill() noexcept {
    if (!m_open || m_spilled) return;
    m_spilled = true;
    try {
        KMY_ThreadInit();
        std::lock_guard<KLR_CallLock> lock(m_link->Lock);
        const char* const* data;
        const unsigned long* lengths;
        int r;
        while ((r = ReadRow(data, lengths, m_spillError)) > 0) {
            m_store.Append(data, lengths, Columns.size());
            ++m_rows;
        }
        WireError drain;
        Finish(drain);
        // The drain's error is kept only if the rows themselves came without one. NoteError tells
        // the link at once, so the command waiting behind Settle sees a lost connection and is not
        // sent.
        if (!m_spillError.Number) m_spillError = drain;
        m_link->NoteError(m_spillError.Number);
    } catch (...) {
        m_open = false;
        Release();
        if (!m_spillError.Number) m_spillError = {2008, QStringLiteral("Out of memory while reading the rows of a cursor"), QStringLiteral("HY000")};
    }
}

// Gives up the unread rows, yet still reads them off the wire, because the connection could not be
// used otherwise. Errors are swallowed as no reader is left to hear of them and this runs in
// destructors.
void KMY_StreamResult::Abandon() noexcept {
    if (!m_open) return;
    m_open = false;
    try {
        WireError ignored;
        DrainRest(ignored);
    } catch (...) {
    }
    Release();
}

KMY_TextStream::KMY_TextStream(KMY_Link& link, MYSQL_RES* res) : KMY_StreamResult(link), m_res(res) {
    Columns = KMY_Columns(mysql_fetch_fields(res), mysql_num_fields(res));
}

// Abandon normally frees the result by way of DrainRest, which sets m_res to null; the second
// check frees a result that is still held after that.
KMY_TextStream::~KMY_TextStream() {
    Abandon();
    if (m_res) mysql_free_result(m_res);
}

// Returns 1 for a row, 0 at the end and -1 with `error` filled in. KMY_StatementStream keeps to
// the same contract, on which NextRow and Spill rely.
int KMY_TextStream::ReadRow(const char* const*& data, const unsigned long*& lengths, WireError& error) {
    if (MYSQL_ROW row = mysql_fetch_row(m_res)) {
        data = row;
        lengths = mysql_fetch_lengths(m_res);
        return 1;
    }
    // no row: the end, or the link broke while the rows came
    MYSQL* my = m_link->Handle();
    // mysql_fetch_row returns null both at the end and on failure when rows come straight from the
    // wire. The handle's error number is what tells the two apart.
    if (mysql_errno(my) == 0) return 0;
    error = {mysql_errno(my), QString::fromUtf8(mysql_error(my)), QString::fromLatin1(mysql_sqlstate(my))};
    return -1;
}

// Brings the connection to the point where it takes a new command. Results of later statements in
// the same text are dropped, so a streamed run delivers its first result set, but an error among
// them is still reported.
void KMY_TextStream::DrainRest(WireError& error) {
    MYSQL* my = m_link->Handle();
    if (m_res) {
        mysql_free_result(m_res);  // reads and drops the rows not yet read
        m_res = nullptr;
    }
    if (!my) return;
    auto fail = [&]() { error = {mysql_errno(my), QString::fromUtf8(mysql_error(my)), QString::fromLatin1(mysql_sqlstate(my))}; };
    if (mysql_errno(my) != 0) return fail();
    while (mysql_more_results(my)) {
        const int next = mysql_next_result(my);
        if (next > 0) return fail();
        if (next < 0) break;
        // A null result is normal for a statement that returns no rows. The error number decides
        // whether it was a failure instead.
        if (MYSQL_RES* res = mysql_store_result(my)) mysql_free_result(res);
        else if (mysql_errno(my) != 0) return fail();
    }
}

// Binds the buffers that ReadRow fills for every row. They are members, not locals, because the
// client writes into them on each fetch and they must stay in place as long as the stream lives.
KMY_StatementStream::KMY_StatementStream(KMY_Link& link, MYSQL_STMT* stmt) : KMY_StreamResult(link), m_stmt(stmt) {
    auto fail = [&]() {
        // The error is copied before Abandon, whose draining makes client calls that would
        // overwrite it. Abandon itself is needed because the base class has already registered
        // this object and a throwing constructor does not run the derived destructor; the link
        // would keep a pointer to a dead stream.
        const unsigned number = mysql_stmt_errno(stmt);
        const QString message = QString::fromUtf8(mysql_stmt_error(stmt)), state = QString::fromLatin1(mysql_stmt_sqlstate(stmt));
        Abandon();
        link.Fail(message, number, state);
    };
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
    if (!meta) fail();
    std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES*)> metaGuard(meta, mysql_free_result);
    const unsigned n = mysql_num_fields(meta);
    MYSQL_FIELD* f = mysql_fetch_fields(meta);
    Columns = KMY_Columns(f, n);
    m_cols = n;
    m_binds.resize(n);
    m_bufs.resize(n);
    m_lens.resize(n);
    m_nulls.resize(n);
    m_errors.resize(n);
    m_long.resize(n);
    m_ptrs.resize(n);
    m_rowLengths.resize(n);
    // A buffer gets the declared byte length, held between 64 and 8192, plus 1. A length of 200
    // gives 201 bytes, while a LONGTEXT column gets 8193 and not the gigabytes it may declare.
    for (unsigned i = 0; i < n; ++i) {
        // the longest value is not known before the rows come: longer ones are fetched whole
        m_bufs[i].resize(std::min<unsigned long>(std::max<unsigned long>(f[i].length, 64), 8192) + 1);
        std::memset(&m_binds[i], 0, sizeof(MYSQL_BIND));
        m_binds[i].buffer_type = MYSQL_TYPE_STRING;
        m_binds[i].buffer = m_bufs[i].data();
        m_binds[i].buffer_length = m_bufs[i].size();
        m_binds[i].length = &m_lens[i];
        m_binds[i].is_null = &m_nulls[i];
        m_binds[i].error = &m_errors[i];
    }
    if (mysql_stmt_bind_result(stmt, m_binds.data())) fail();
}

KMY_StatementStream::~KMY_StatementStream() { Abandon(); }

int KMY_StatementStream::ReadRow(const char* const*& data, const unsigned long*& lengths, WireError& error) {
    auto fail = [&]() {
        error = {mysql_stmt_errno(m_stmt), QString::fromUtf8(mysql_stmt_error(m_stmt)), QString::fromLatin1(mysql_stmt_sqlstate(m_stmt))};
        return -1;
    };
    const int rc = mysql_stmt_fetch(m_stmt);
    // A return of 0 and MYSQL_DATA_TRUNCATED both go on to the cells: truncation just means that
    // some value was longer than its buffer, and the length check below deals with it.
    if (rc == MYSQL_NO_DATA) return 0;
    if (rc == 1) return fail();
    for (size_t i = 0; i < m_cols; ++i) {
        if (m_nulls[i]) {
            m_ptrs[i] = nullptr;
            m_rowLengths[i] = 0;
            continue;
        }
        m_rowLengths[i] = m_lens[i];
        // m_lens holds the full length even if the value was cut. With a buffer of 8193 bytes, a
        // value of 10000 bytes is fetched a second time, whole, into m_long, which keeps it until
        // the next row.
        if (m_lens[i] <= m_binds[i].buffer_length) {
            m_ptrs[i] = m_bufs[i].data();
            continue;
        }
        m_long[i].resize(qsizetype(m_lens[i]));
        MYSQL_BIND b = m_binds[i];
        b.buffer = m_long[i].data();
        b.buffer_length = m_lens[i];
        unsigned long got = 0;
        b.length = &got;
        if (mysql_stmt_fetch_column(m_stmt, &b, unsigned(i), 0)) return fail();
        m_ptrs[i] = m_long[i].constData();
    }
    data = m_ptrs.data();
    lengths = m_rowLengths.data();
    return 1;
}

void KMY_StatementStream::DrainRest(WireError& error) {
    auto fail = [&]() {
        error = {mysql_stmt_errno(m_stmt), QString::fromUtf8(mysql_stmt_error(m_stmt)), QString::fromLatin1(mysql_stmt_sqlstate(m_stmt))};
    };
    // A closed link has detached its statements, so there is nothing left to read.
    if (!m_link->Handle()) return;
    // the rows not yet read are read and dropped, so the link is in step again
    int rc;
    while ((rc = mysql_stmt_fetch(m_stmt)) == 0 || rc == MYSQL_DATA_TRUNCATED) {}
    if (rc == 1 && mysql_stmt_errno(m_stmt) != 0) return fail();
    mysql_stmt_free_result(m_stmt);
    while (mysql_stmt_more_results(m_stmt)) {
        const int next = mysql_stmt_next_result(m_stmt);
        if (next > 0) return fail();
        if (next < 0) break;
        // A procedure call ends with a status that has no columns; there are no rows to store for
        // it.
        if (mysql_stmt_field_count(m_stmt) > 0) {
            if (mysql_stmt_store_result(m_stmt)) return fail();
            mysql_stmt_free_result(m_stmt);
        }
    }
}

// ------------------------------------------------------------------------------- row source

QList<KFieldDef> KMY_RowSource::FieldDefs() {
    QList<KFieldDef> defs;
    for (const KMY_Column& c : m_result->Columns) defs << c.Def;
    return defs;
}

namespace {

// Works without a terminator and returns -1 as soon as a character is not a digit, so callers need
// just a sign test. "07" with n = 2 gives 7.
inline int Digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

QDate ParseDate(const char* p, unsigned long n) {
    // Expects "yyyy-MM-dd" at the front and ignores what follows, so it also serves DATETIME
    // texts. The separators are skipped without being looked at.
    if (n < 10) return QDate();
    const int y = Digits(p, 4), m = Digits(p + 5, 2), d = Digits(p + 8, 2);
    if (y < 0 || m < 0 || d < 0) return QDate();
    return QDate(y, m, d);  // zero dates are invalid and read as NULL
}

// "hh:mm:ss[.ffffff]" as microseconds of the day (DATETIME(6) keeps six digits); -1 for a text
// that is no time of day
qint64 ParseMicrosecondsOfDay(const char* p, unsigned long n) {
    if (n < 8) return 0;
    const int h = Digits(p, 2), mi = Digits(p + 3, 2), s = Digits(p + 6, 2);
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return -1;
    qint64 us = 0;
    int k = 0;
    if (n > 9 && p[8] == '.')
        for (unsigned long i = 9; i < n && k < 6 && p[i] >= '0' && p[i] <= '9'; ++i, ++k) us = us * 10 + (p[i] - '0');
    // Fills the fraction up to six digits: in "12:34:56.5" the 5 becomes 500000, and with 45296
    // seconds the result is 45296500000. Digits beyond the sixth are ignored.
    for (; k < 6; ++k) us *= 10;
    return ((qint64(h) * 60 + mi) * 60 + s) * 1000000 + us;
}

}  // namespace

// Takes one row from whichever kind of result is behind it and puts each cell into the builder by
// the column's Conv. Numbers that do not parse are passed on as text and not dropped.
bool KMY_RowSource::FetchRow(KRowBuilder& row) {
    const char* const* data;
    const unsigned long* lengths;
    if (!m_result->NextRow(data, lengths)) return false;
    const size_t n = m_result->Columns.size();
    for (size_t i = 0; i < n; ++i) {
        const int col = int(i);
        const char* p = data[i];
        if (!p) {
            row.SetNull(col);
            continue;
        }
        const unsigned long len = lengths[i];
        switch (m_result->Columns[i].Conv) {
        case KMY_Conv::Int: {
            qint64 v = 0;
            const auto r = std::from_chars(p, p + len, v);
            // The whole text must be consumed: "12abc" would otherwise be taken as 12. A number
            // outside the signed 64-bit range also fails here and goes on as text.
            if (r.ec == std::errc() && r.ptr == p + len) row.SetInteger(col, v);
            else row.SetTextUtf8(col, p, qsizetype(len));
            break;
        }
        case KMY_Conv::Float: {
            double v = 0;
            const auto r = std::from_chars(p, p + len, v);
            if (r.ec == std::errc()) row.SetFloat(col, v);
            else row.SetTextUtf8(col, p, qsizetype(len));
            break;
        }
        // Passed on as text, since a double would round long decimals and an unsigned BIGINT such
        // as 18446744073709551615.
        case KMY_Conv::Numeric: row.SetTextUtf8(col, p, qsizetype(len)); break;
        case KMY_Conv::Date: row.SetDate(col, ParseDate(p, len)); break;
        case KMY_Conv::DateTime: {
            const QDate d = ParseDate(p, len);
            // The time starts at index 11, after ten characters of date and one separator. A text
            // without that part counts as midnight.
            row.SetTimestamp(col, d, len > 11 ? ParseMicrosecondsOfDay(p + 11, len - 11) : 0);
            break;
        }
        case KMY_Conv::Text:
            // Bytes that are UTF-8 already go through directly, which saves building a QString per
            // cell.
            if (m_codec.IsUtf8()) row.SetTextUtf8(col, p, qsizetype(len));
            else row.SetText(col, m_codec.Decode(p, qsizetype(len)));
            break;
        case KMY_Conv::Bytes: row.SetBytes(col, p, qsizetype(len)); break;
        case KMY_Conv::Bit: {
            quint64 v = 0;
            // BIT values arrive as raw bytes with the highest first, not as digits. The bytes 01
            // 01 give (1 << 8) | 1 = 257.
            for (unsigned long k = 0; k < len && k < 8; ++k) v = (v << 8) | uint8_t(p[k]);
            row.SetInteger(col, qint64(v));
            break;
        }
        }
    }
    return true;
}

// ----------------------------------------------------------------------- prepared statement

KMY_PreparedStatement::~KMY_PreparedStatement() { Free(); }

// For errors of the statement, which the client keeps apart from those of the connection. It does
// not return.
void KMY_PreparedStatement::Raise() const {
    m_link->Fail(QString::fromUtf8(mysql_stmt_error(m_stmt)), mysql_stmt_errno(m_stmt),
                 QString::fromLatin1(mysql_stmt_sqlstate(m_stmt)));
}

// May be called again on the same object, replacing the former statement. If preparing fails, the
// object is left without a statement and ParamCount gives 0.
void KMY_PreparedStatement::Prepare(KMY_Link& link, const QByteArray& sql) {
    KMY_ThreadInit();
    link.Settle();  // a stream of this statement moves to memory before the statement goes
    Free();
    if (link.Lost()) throw EMY_Error(QStringLiteral("Server has gone away"), 2006, QStringLiteral("HY000"));
    m_link = &link;
    m_stmt = mysql_stmt_init(link.Handle());
    if (!m_stmt) link.Raise();
    // Makes mysql_stmt_store_result work out the longest value per column. KMY_StoredResult sizes
    // its buffers from that; without it max_length would not tell how long the values are.
    my_bool on = 1;
    mysql_stmt_attr_set(m_stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &on);
    if (mysql_stmt_prepare(m_stmt, sql.constData(), sql.size())) {
        // The texts are copied before Free, because closing the statement releases the memory they
        // are in.
        const QString message = QString::fromUtf8(mysql_stmt_error(m_stmt));
        const unsigned number = mysql_stmt_errno(m_stmt);
        const QString state = QString::fromLatin1(mysql_stmt_sqlstate(m_stmt));
        Free();
        link.Fail(link.MaskedMessage(message, sql), number, state);
    }
    m_params = unsigned(mysql_stmt_param_count(m_stmt));
    // Counts successful preparations. A block staged earlier carries the old number, by which
    // ExecuteArray sees that its buffers were made for another statement.
    ++m_generation;
}

void KMY_PreparedStatement::Free() {
    if (m_stmt) {
        KMY_ThreadInit();
        // Callers end a stream of this statement before they free it (the link may be gone by
        // now: a closed link has dropped its stream and detached its statements)
        mysql_stmt_close(m_stmt);
    }
    m_stmt = nullptr;
    m_params = 0;
}

unsigned KMY_PreparedStatement::ParamCount() const { return m_stmt ? m_params : 0; }

int64_t KMY_PreparedStatement::Execute(const std::vector<QVariant>& values, std::vector<std::unique_ptr<KMY_Result>>& results,
                                       bool stream) {
    // Binds one set of values, runs the statement and collects its results. The bound buffers are
    // the local vectors below; they are sized once, so the pointers in `b` stay valid until the
    // execution is done.
    KMY_ThreadInit();
    m_link->Settle();
    // Settle comes first here too, as it may be what finds the connection broken.
    if (m_link->Lost()) throw EMY_Error(QStringLiteral("Server has gone away"), 2006, QStringLiteral("HY000"));
    const unsigned n = ParamCount();
    if (values.size() != n)
        throw EMY_Error(QStringLiteral("The statement has %1 parameter(s), %2 value(s) were given").arg(n).arg(values.size()), 2034);
    std::vector<MYSQL_BIND> b(n);
    std::vector<QByteArray> bytes(n);
    std::vector<long long> ints(n);
    std::vector<double> doubles(n);
    std::vector<unsigned long> lens(n);
    std::vector<bool> longData(n, false);
    for (unsigned i = 0; i < n; ++i) {
        std::memset(&b[i], 0, sizeof(MYSQL_BIND));
        const QVariant& v = values[i];
        if (!v.isValid() || v.isNull()) {
            // A NULL needs no buffer; the type alone says it.
            b[i].buffer_type = MYSQL_TYPE_NULL;
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
            ints[i] = v.toLongLong();
            b[i].buffer_type = MYSQL_TYPE_LONGLONG;
            b[i].buffer = &ints[i];
            break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            // The bits are kept and is_unsigned tells the client how to read them:
            // 18446744073709551615 is stored as -1 but sent as the large number.
            ints[i] = (long long)v.toULongLong();
            b[i].buffer_type = MYSQL_TYPE_LONGLONG;
            b[i].buffer = &ints[i];
            b[i].is_unsigned = 1;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            doubles[i] = v.toDouble();
            b[i].buffer_type = MYSQL_TYPE_DOUBLE;
            b[i].buffer = &doubles[i];
            break;
        case QMetaType::QByteArray:
            bytes[i] = v.toByteArray();
            // Sent as a blob so that the server takes the bytes as they are, without a character
            // set conversion.
            b[i].buffer_type = MYSQL_TYPE_LONG_BLOB;
            break;
        case QMetaType::QDate:
            bytes[i] = v.toDate().toString(Qt::ISODate).toLatin1();
            b[i].buffer_type = MYSQL_TYPE_STRING;
            break;
        case QMetaType::QTime:
            bytes[i] = v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
            b[i].buffer_type = MYSQL_TYPE_STRING;
            break;
        case QMetaType::QDateTime:
            bytes[i] = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
            b[i].buffer_type = MYSQL_TYPE_STRING;
            break;
        default:
            bytes[i] = m_link->Codec.Encode(v.toString());
            b[i].buffer_type = MYSQL_TYPE_STRING;
            break;
        }
        if (b[i].buffer_type == MYSQL_TYPE_STRING || b[i].buffer_type == MYSQL_TYPE_LONG_BLOB) {
            // A long value is left without a buffer in its bind; its bytes follow through
            // mysql_stmt_send_long_data. An empty value is not long and is bound like a short one.
            if (size_t(bytes[i].size()) > kLongDataChunk) {
                longData[i] = true;  // sent in pieces below
            } else {
                lens[i] = (unsigned long)bytes[i].size();
                b[i].buffer = const_cast<char*>(bytes[i].constData());
                b[i].buffer_length = lens[i];
                b[i].length = &lens[i];
            }
        }
    }
    if (n && mysql_stmt_bind_param(m_stmt, b.data())) Raise();
    for (unsigned i = 0; i < n; ++i) {
        if (!longData[i]) continue;
        const QByteArray& d = bytes[i];
        // The pieces go out after the binding and before the execution, which is the order the
        // client requires. A value of 2.5 MiB makes three calls, of 1, 1 and 0.5 MiB.
        for (qsizetype off = 0; off < d.size(); off += qsizetype(kLongDataChunk)) {
            const size_t piece = std::min<size_t>(kLongDataChunk, size_t(d.size() - off));
            if (mysql_stmt_send_long_data(m_stmt, i, d.constData() + off, piece)) Raise();
        }
    }
    if (mysql_stmt_execute(m_stmt)) Raise();
    int64_t affected = 0;
    for (;;) {
        if (mysql_stmt_field_count(m_stmt) > 0) {
            if (stream) {
                // the rest waits on the link until this result was read
                results.push_back(std::make_unique<KMY_StatementStream>(*m_link, m_stmt));
                return affected;
            }
            if (mysql_stmt_store_result(m_stmt)) Raise();
            // Built after the rows were stored and before they are freed, because its constructor
            // copies them out. After that the statement is ready for its next result.
            results.push_back(std::make_unique<KMY_StoredResult>(*m_link, m_stmt));
            mysql_stmt_free_result(m_stmt);
        } else if (mysql_stmt_errno(m_stmt) != 0) {
            Raise();
        } else {
            const my_ulonglong a = mysql_stmt_affected_rows(m_stmt);
            if (a != (my_ulonglong)-1) affected += int64_t(a);
        }
        const int next = mysql_stmt_next_result(m_stmt);
        if (next < 0) break;
        if (next > 0) Raise();
    }
    return affected;
}

// Tells whether the server takes many rows in one execution. Any doubt, such as no statement, no
// connection or a failed query of the capabilities, gives false.
bool KMY_PreparedStatement::SupportsArrays() const {
    if (!m_stmt || !m_link || !m_link->Handle()) return false;
    unsigned long caps = 0, extended = 0;
    if (mariadb_get_infov(m_link->Handle(), MARIADB_CONNECTION_SERVER_CAPABILITIES, &caps)) return false;
    if (mariadb_get_infov(m_link->Handle(), MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &extended)) return false;
    // A MariaDB server leaves the CLIENT_MYSQL bit unset to show that its extended capabilities
    // count. The constant is defined for the 64-bit whole while the extended word holds the upper
    // half, hence the shift by 32.
    return !(caps & CLIENT_MYSQL) && (extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32));
}

namespace {

// How the values of one parameter go in an array execution
enum class KMY_ArrayKind { Int, Double, Text, Bytes };

// ULong and ULongLong are missing on purpose of range: array slots are signed 64-bit, so a column
// with such values goes as text with its exact digits.
bool IsIntegral(int type) {
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

// `value` as `digits` decimal digits, zeros in front
void PutDigits(char* at, int value, int digits) {
    // Fills from the right: 7 with two digits gives "07". The value must be non-negative and fit,
    // since digits beyond the given count are cut off.
    for (int k = digits - 1; k >= 0; --k) {
        at[k] = char('0' + value % 10);
        value /= 10;
    }
}

// "yyyy-MM-dd" and "HH:mm:ss.zzz" written straight from the fields; false for a year the
// four digits do not hold (the caller writes it as the date's own text)
bool AppendDate(QByteArray& out, const QDate& d) {
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (!d.isValid() || year < 1 || year > 9999) return false;
    char buf[10];
    PutDigits(buf, year, 4);
    buf[4] = '-';
    PutDigits(buf + 5, month, 2);
    buf[7] = '-';
    PutDigits(buf + 8, day, 2);
    out.append(buf, sizeof buf);
    return true;
}

// Needs a valid time, which AppendText checks. 45296500 ms gives 12 hours, 754 % 60 = 34 minutes,
// 45296 % 60 = 56 seconds and 500 ms, so "12:34:56.500".
void AppendTime(QByteArray& out, const QTime& t) {
    const int ms = t.msecsSinceStartOfDay();
    char buf[12];
    PutDigits(buf, ms / 3600000, 2);
    buf[2] = ':';
    PutDigits(buf + 3, ms / 60000 % 60, 2);
    buf[5] = ':';
    PutDigits(buf + 6, ms / 1000 % 60, 2);
    buf[8] = '.';
    PutDigits(buf + 9, ms % 1000, 3);
    out.append(buf, sizeof buf);
}

// The text form a single execution sends for the value
void AppendText(const KMY_Codec& codec, const QVariant& v, QByteArray& out) {
    switch (v.typeId()) {
    case QMetaType::QByteArray: out += v.toByteArray(); break;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!AppendDate(out, d)) out += d.toString(Qt::ISODate).toLatin1();
        break;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (t.isValid()) AppendTime(out, t);
        else out += t.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        break;
    }
    case QMetaType::QDateTime: {
        // Read in place through constData, which is sound because the switch has established the
        // type; it spares a copy per value.
        const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
        const QDate d = dt.date();
        const QTime t = dt.time();
        // The time is tested before AppendDate because that one writes to `out`. The other way
        // round, an invalid time would leave a date standing in front of the fallback text.
        if (t.isValid() && AppendDate(out, d)) {
            out += ' ';
            AppendTime(out, t);
        } else {
            out += dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        }
        break;
    }
    case QMetaType::QString:
        if (codec.IsUtf8()) {
            // straight into the column's buffer, no text of its own per value; ASCII as it is
            const QString& text = *static_cast<const QString*>(v.constData());
            const qsizetype at = out.size();
            const qsizetype n = text.size();
            const char16_t* u = reinterpret_cast<const char16_t*>(text.constData());
            qsizetype k = 0;
            while (k < n && u[k] < 0x80) ++k;
            // ASCII characters are one byte in UTF-8 with the same value, so they are narrowed
            // without an encoder.
            if (k == n) {
                out.resize(at + n);
                char* d = out.data() + at;
                for (qsizetype i = 0; i < n; ++i) d[i] = char(u[i]);
            } else {
                QStringEncoder encoder(QStringConverter::Utf8);
                // requiredSpace is an upper bound, so the buffer is grown to it and cut back to
                // where the encoder stopped. Without the cut, unused bytes would become part of
                // the value.
                out.resize(at + encoder.requiredSpace(n));
                char* end = encoder.appendToBuffer(out.data() + at, text);
                out.resize(end - out.constData());
            }
        } else {
            out += codec.Encode(v.toString());
        }
        break;
    default: out += codec.Encode(v.toString()); break;
    }
}

}  // namespace

KMY_ArrayBlock::KMY_ArrayBlock() = default;
KMY_ArrayBlock::~KMY_ArrayBlock() = default;

// The staged block is a temporary that lives until the inner call returns, which covers the whole
// execution.
int64_t KMY_PreparedStatement::ExecuteArray(const QVariant* values, int rows, int stride, const std::vector<int>& columns) {
    return ExecuteArray(*StageArray(values, rows, stride, columns));
}

std::unique_ptr<KMY_ArrayBlock> KMY_PreparedStatement::StageArray(const QVariant* values, int rows, int stride,
                                                                  const std::vector<int>& columns) const {
    // Prepares the buffers of an array execution without making a client call. The block keeps the
    // `values` pointer and does not copy the variants, so they must stay alive and unchanged until
    // ExecuteArray is done with it: long values and blocks of an older preparation are read from
    // there again.
    auto block = std::make_unique<KMY_ArrayBlock>();
    block->m_values = values;
    block->m_rows = rows;
    block->m_stride = stride;
    block->m_columns = columns;
    block->m_generation = m_generation;
    const unsigned n = ParamCount();
    // a statement not prepared, or a count that does not fit: ExecuteArray says so
    if (!m_stmt || !m_link || columns.size() != n || rows <= 0) return block;
    // `columns` names the column of the row that feeds each parameter. With a stride of 5, row 2
    // and column 3, the value is at 2 * 5 + 3 = 13.
    const auto at = [&](int r, unsigned i) -> const QVariant& { return values[size_t(r) * size_t(stride) + size_t(columns[i])]; };

    // One kind per parameter: numbers stay binary while every value of the column is one
    std::vector<KMY_ArrayKind> kinds(n, KMY_ArrayKind::Int);
    // A column has one wire type for its rows. Integers mixed with doubles, such as 1 and 2.5,
    // therefore go as text, and a single byte array makes a column without one number type go as
    // bytes. NULLs have no say, so a column of NULLs alone stays Int.
    for (unsigned i = 0; i < n; ++i) {
        bool ints = true, doubles = true, bytes = false;
        for (int r = 0; r < rows; ++r) {
            const QVariant& v = at(r, i);
            if (!v.isValid() || v.isNull()) continue;
            const int t = v.typeId();
            ints = ints && IsIntegral(t);
            doubles = doubles && (t == QMetaType::Double || t == QMetaType::Float);
            bytes = bytes || t == QMetaType::QByteArray;
            // A UTF-16 unit takes at most 3 bytes in UTF-8, so the size is estimated without
            // encoding. 349525 units give 1048575 and pass; one more gives 1048578 and marks the
            // block.
            if ((t == QMetaType::QByteArray && size_t(static_cast<const QByteArray*>(v.constData())->size()) > kLongDataChunk) ||
                (t == QMetaType::QString && size_t(static_cast<const QString*>(v.constData())->size()) * 3 > kLongDataChunk))
                block->m_tooLong = true;
        }
        kinds[i] = ints ? KMY_ArrayKind::Int : doubles ? KMY_ArrayKind::Double : bytes ? KMY_ArrayKind::Bytes : KMY_ArrayKind::Text;
    }
    // Such a block carries no buffers: ExecuteArray sends its rows one by one from the original
    // values.
    if (block->m_tooLong) return block;

    const KMY_Codec& codec = m_link->Codec;
    std::vector<KMY_ArrayBlock::TColumn>& data = block->m_data;
    std::vector<MYSQL_BIND>& b = block->m_binds;
    data.resize(n);
    b.resize(n);
    // a column of fixed-size values: one slot per row, NULLs by indicator
    auto fixed = [&](KMY_ArrayBlock::TColumn& c, auto& values, unsigned i, enum_field_types type, auto convert) {
        // A NULL row keeps its 0 as a filler so that later rows stay at their places; the
        // indicator is what the server goes by.
        values.assign(size_t(rows), 0);
        for (int r = 0; r < rows; ++r) {
            const QVariant& v = at(r, i);
            if (!v.isValid() || v.isNull()) c.Indicators[size_t(r)] = char(STMT_INDICATOR_NULL);
            else values[size_t(r)] = convert(v);
        }
        b[i].buffer_type = type;
        b[i].buffer = values.data();
    };
    std::vector<qsizetype> offsets;
    for (unsigned i = 0; i < n; ++i) {
        KMY_ArrayBlock::TColumn& c = data[i];
        c.Indicators.assign(size_t(rows), char(STMT_INDICATOR_NONE));
        std::memset(&b[i], 0, sizeof(MYSQL_BIND));
        switch (kinds[i]) {
        case KMY_ArrayKind::Int:
            fixed(c, c.Ints, i, MYSQL_TYPE_LONGLONG, [](const QVariant& v) { return v.toLongLong(); });
            break;
        case KMY_ArrayKind::Double:
            fixed(c, c.Doubles, i, MYSQL_TYPE_DOUBLE, [](const QVariant& v) { return v.toDouble(); });
            break;
        case KMY_ArrayKind::Text:
        case KMY_ArrayKind::Bytes:
            offsets.assign(size_t(rows), 0);
            c.Lengths.assign(size_t(rows), 0);
            // A guess of 32 bytes per row that saves regrowing for short values; longer ones still
            // make the arena grow.
            c.Arena.reserve(qsizetype(rows) * 32);
            for (int r = 0; r < rows; ++r) {
                const QVariant& v = at(r, i);
                offsets[size_t(r)] = c.Arena.size();
                if (!v.isValid() || v.isNull()) c.Indicators[size_t(r)] = char(STMT_INDICATOR_NULL);
                else AppendText(codec, v, c.Arena);
                c.Lengths[size_t(r)] = (unsigned long)(c.Arena.size() - offsets[size_t(r)]);
            }
            // the arena has its last size: its rows' places stay
            c.Ptrs.resize(size_t(rows));
            for (int r = 0; r < rows; ++r) c.Ptrs[size_t(r)] = c.Arena.data() + offsets[size_t(r)];
            b[i].buffer_type = kinds[i] == KMY_ArrayKind::Bytes ? MYSQL_TYPE_LONG_BLOB : MYSQL_TYPE_STRING;
            // For variable-length types an array bind takes a list of pointers with a list of
            // lengths, whereas the fixed types above take the values themselves, side by side.
            b[i].buffer = c.Ptrs.data();
            b[i].length = c.Lengths.data();
            break;
        }
        b[i].u.indicator = c.Indicators.data();
    }
    return block;
}

// Runs the statement for the rows of a block and returns the affected count. The parameter count
// is checked before the row count, so a mismatch is reported even for an empty block.
int64_t KMY_PreparedStatement::ExecuteArray(KMY_ArrayBlock& block) {
    KMY_ThreadInit();
    m_link->Settle();
    if (m_link->Lost()) throw EMY_Error(QStringLiteral("Server has gone away"), 2006, QStringLiteral("HY000"));
    const unsigned n = ParamCount();
    if (block.m_columns.size() != n)
        throw EMY_Error(QStringLiteral("The statement has %1 parameter(s), %2 value(s) were given").arg(n).arg(block.m_columns.size()), 2034);
    const int rows = block.m_rows;
    if (rows <= 0) return 0;
    // made for an earlier preparation: made again for this one
    if (block.m_generation != m_generation) return ExecuteArray(*StageArray(block.m_values, rows, block.m_stride, block.m_columns));
    if (block.m_tooLong) {
        // long values go in pieces, which only a single execution takes; a row refused part-way
        // takes the rows before it back, as a failed array execution would
        const auto at = [&](int r, unsigned i) -> const QVariant& {
            return block.m_values[size_t(r) * size_t(block.m_stride) + size_t(block.m_columns[i])];
        };
        int64_t affected = 0;
        std::vector<QVariant> row(n);
        std::vector<std::unique_ptr<KMY_Result>> results;
        m_link->Exec(QStringLiteral("SAVEPOINT KLR_ARRAY_ROWS"));
        try {
            for (int r = 0; r < rows; ++r) {
                for (unsigned i = 0; i < n; ++i) row[i] = at(r, i);
                affected += Execute(row, results);
                // Results of single rows are not handed out; clearing them keeps memory from
                // growing with the row count.
                results.clear();
            }
        } catch (const EMY_Error&) {
            // On a broken connection the rollback could not be sent. In either case the first
            // error is the one rethrown, as it tells why the row was refused.
            if (m_link->Usable()) {
                try {
                    m_link->Exec(QStringLiteral("ROLLBACK TO SAVEPOINT KLR_ARRAY_ROWS"));
                } catch (const EMY_Error&) {
                    // the transaction is gone with the savepoint: the caller hears of it
                }
            }
            throw;
        }
        return affected;
    }

    std::vector<MYSQL_BIND>& b = block.m_binds;
    unsigned int size = unsigned(rows);
    // Sets the array size back on each way out, exceptions included. It is an attribute of the
    // statement, so a later Execute would otherwise still be taken as an array execution while
    // binding single values.
    struct TArrayReset {
        MYSQL_STMT* Stmt;
        ~TArrayReset() {
            unsigned int none = 0;
            mysql_stmt_attr_set(Stmt, STMT_ATTR_ARRAY_SIZE, &none);
        }
    } reset{m_stmt};
    if (mysql_stmt_attr_set(m_stmt, STMT_ATTR_ARRAY_SIZE, &size)) Raise();
    if (n && mysql_stmt_bind_param(m_stmt, b.data())) Raise();
    if (mysql_stmt_execute(m_stmt)) Raise();
    int64_t affected = 0;
    // One count covers the rows of the whole array, so nothing is added up here.
    const my_ulonglong a = mysql_stmt_affected_rows(m_stmt);
    if (a != (my_ulonglong)-1) affected = int64_t(a);
    // an INSERT has no result; anything further is read and dropped
    while (mysql_stmt_more_results(m_stmt)) {
        const int next = mysql_stmt_next_result(m_stmt);
        if (next > 0) Raise();
        if (next < 0) break;
        if (mysql_stmt_field_count(m_stmt) > 0) mysql_stmt_free_result(m_stmt);
    }
    return affected;
}
