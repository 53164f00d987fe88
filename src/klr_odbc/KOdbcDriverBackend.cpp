// The backend over unixODBC: environment, connection and statement handles as RAII objects,
// diagnostics read after every call. Texts cross as UTF-8 (the ANSI entry points), which every
// driver here takes and which the driver manager passes to ANSI-only drivers unchanged.
#include "KOdbcBackend.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

namespace {

// One ODBC handle, freed with its owner
class Handle {
public:
    Handle() = default;
    // Copying is deleted because two owners of the same handle would free it twice.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Free(); }
    void Alloc(SQLSMALLINT type, SQLHANDLE parent, const char* what);
    // Clears the handle after freeing it, so a second call, or the destructor after an explicit
    // Free, does nothing. m_type keeps its last value; it has to match the kind of handle held,
    // since SQLFreeHandle is told both.
    void Free() {
        if (m_h) SQLFreeHandle(m_type, m_h);
        m_h = SQL_NULL_HANDLE;
    }
    SQLHANDLE Get() const { return m_h; }
    SQLSMALLINT Type() const { return m_type; }

private:
    SQLSMALLINT m_type = 0;
    SQLHANDLE m_h = SQL_NULL_HANDLE;
};

// Collects the diagnostic records of a handle. The next ODBC call on the same handle discards
// them, so this has to run straight after the call that failed. A null handle gives an empty list.
KOdbcDiagList ReadDiag(SQLSMALLINT type, SQLHANDLE h) {
    KOdbcDiagList list;
    if (!h) return list;
    // ODBC numbers diagnostic records from 1; the loop ends at the first number for which the
    // driver manager has no record.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[8] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT len = 0;
        // The first call passes no text buffer and learns just the length of the message; the
        // second call reads the text into a buffer of that size.
        SQLRETURN rc = SQLGetDiagRec(type, h, i, state, &native, nullptr, 0, &len);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
        // One byte more than the reported length, because the driver manager also writes a
        // terminating zero; truncate drops it again below.
        QByteArray msg(len + 1, '\0');
        rc = SQLGetDiagRec(type, h, i, state, &native, reinterpret_cast<SQLCHAR*>(msg.data()),
                           SQLSMALLINT(msg.size()), &len);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
        msg.truncate(len);
        // An SQLSTATE is five characters long; the buffer is larger to hold the terminating zero.
        list.append({QString::fromLatin1(reinterpret_cast<const char*>(state), 5), int(native),
                     QString::fromUtf8(msg)});
    }
    return list;
}

void Handle::Alloc(SQLSMALLINT type, SQLHANDLE parent, const char* what) {
    // A Handle can be used again: whatever it held before is released first, while m_type still
    // names the old kind.
    Free();
    m_type = type;
    SQLRETURN rc = SQLAllocHandle(type, parent, &m_h);
    if (!SQL_SUCCEEDED(rc)) {
        m_h = SQL_NULL_HANDLE;
        // A failed allocation leaves no handle to ask, so the diagnostics sit on the parent: the
        // connection for a statement, the environment for a connection. The environment itself has
        // no parent and yields an empty list.
        KOdbcDiagList d = parent ? ReadDiag(type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV, parent)
                                 : KOdbcDiagList();
        throw EOdbcError(QString::fromLatin1(what), d);
    }
}

class DriverConnection;

// True for the SQLSTATEs by which a driver says the link to the server is gone
bool IsConnectionLost(const KOdbcDiagList& records) {
    for (const KOdbcDiag& r : records)
        if (r.State == QLatin1String("08S01") || r.State == QLatin1String("08003") || r.State == QLatin1String("08007"))
            return true;
    return false;
}

// Checks a return code: throws on failure, passes informational records on. A failure saying
// the connection is gone marks it lost (shared by the connection and its statements).
struct Checker {
    // Points at the connection's handler rather than copying it, so a handler set later also
    // reaches statements that already exist. The connection must outlive whoever holds this
    // pointer.
    const KOdbcInfoHandler* Info = nullptr;
    std::shared_ptr<std::atomic<bool>> Lost;
    // answers false for SQL_NO_DATA
    bool operator()(SQLRETURN rc, const Handle& h, const char* what, bool quietInfo = false) const {
        if (rc == SQL_SUCCESS) return true;
        if (rc == SQL_NO_DATA) return false;
        if (rc == SQL_SUCCESS_WITH_INFO) {
            // The records are read from the driver just when somebody listens; otherwise success
            // with information counts as plain success.
            if (!quietInfo && Info && *Info) {
                KOdbcDiagList d = ReadDiag(h.Type(), h.Get());
                if (!d.isEmpty()) (*Info)(d);
            }
            return true;
        }
        // An invalid handle carries no diagnostics, so the exception text has to say what
        // happened.
        if (rc == SQL_INVALID_HANDLE) throw EOdbcError(QString::fromLatin1(what) + QLatin1String(": invalid handle"));
        KOdbcDiagList records = ReadDiag(h.Type(), h.Get());
        // The flag is set before the throw, so a caller that catches the error already sees
        // Connected() answer false.
        if (Lost && IsConnectionLost(records)) *Lost = true;
        throw EOdbcError(QString::fromLatin1(what), records);
    }
};

QByteArray Utf8(const QString& s) { return s.toUtf8(); }
// ODBC declares its input texts as non-const pointers, hence the mutable array. The pointer holds
// as long as `b` lives and is not changed, so callers keep the array in a local variable until the
// call is over.
SQLCHAR* Chars(QByteArray& b) { return reinterpret_cast<SQLCHAR*>(b.data()); }

class Environment {
public:
    static Environment& Instance() {
        // Created on first use; C++ makes this initialisation happen once even when several
        // threads arrive together. If the constructor throws, the next call tries again.
        static Environment env;
        return env;
    }
    SQLHENV Get() { return SQLHENV(m_env.Get()); }
    void AskPooling() {
        std::call_once(m_poolOnce, [] {
            // Process-wide; the driver manager pools only drivers configured for it
            SQLSetEnvAttr(SQL_NULL_HANDLE, SQL_ATTR_CONNECTION_POOLING,
                          reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_CP_ONE_PER_DRIVER)), SQL_IS_UINTEGER);
        });
    }

private:
    Environment() {
        m_env.Alloc(SQL_HANDLE_ENV, SQL_NULL_HANDLE, "SQLAllocHandle(ENV)");
        // ODBC requires the version to be set before a connection handle is allocated from the
        // environment; without it SQLAllocHandle for a connection fails with a function sequence
        // error.
        SQLSetEnvAttr(SQLHENV(m_env.Get()), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    Handle m_env;
    std::once_flag m_poolOnce;
};

// Parameter buffers that must live until the execution is over
struct ParamBuffer {
    // Holds the bytes of text and binary values, and the room for output values. The driver gets a
    // pointer into it, so it must not be resized once bound.
    QByteArray Data;
    // Length in bytes or SQL_NULL_DATA. The driver gets the address of this field, reads it at
    // execution and, for output parameters, writes the returned length into it.
    SQLLEN Indicator = 0;
    SQLSMALLINT CType = SQL_C_CHAR;
    bool Output = false;
    TFieldType DataType = ftUnknown;
    // Storage for fixed-size values, which are bound by address. All members start at the same
    // address, so ExecuteArray can copy whichever one is in use from &U.
    union {
        SQLBIGINT I64;
        double F;
        unsigned char Bit;
        SQL_DATE_STRUCT D;
        SQL_TIME_STRUCT T;
        SQL_TIMESTAMP_STRUCT TS;
    } U;
};

class DriverStatement : public KOdbcBackendStatement {
public:
    // `dbc` and `info` belong to the connection, so a statement must not outlive it. `lost` is
    // shared: a failure seen by this statement also shows in the connection.
    DriverStatement(SQLHDBC dbc, const KOdbcInfoHandler* info, std::shared_ptr<std::atomic<bool>> lost) {
        m_check.Info = info;
        m_check.Lost = std::move(lost);
        m_h.Alloc(SQL_HANDLE_STMT, dbc, "SQLAllocHandle(STMT)");
        m_dbc = dbc;
    }

    void SetForwardOnly(bool forwardOnly) override {
        SQLULEN v = forwardOnly ? SQL_CURSOR_FORWARD_ONLY : SQL_CURSOR_STATIC;
        SQLRETURN rc = SQLSetStmtAttr(SQLHSTMT(m_h.Get()), SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(v), 0);
        // a driver that knows one cursor type answers with a changed-option record: not an error
        if (!SQL_SUCCEEDED(rc)) m_check(rc, m_h, "SQLSetStmtAttr(CURSOR_TYPE)");
    }
    void SetQueryTimeout(int seconds) override {
        // The return code is not checked, so a driver without timeouts still runs the statement.
        // Negative values become 0, which in ODBC means no limit.
        SQLSetStmtAttr(SQLHSTMT(m_h.Get()), SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(SQLULEN(seconds < 0 ? 0 : seconds)), 0);
    }
    void Prepare(const QString& sql) override {
        // ODBC refuses to prepare or execute on a statement with an open cursor (24000), so each
        // path that starts new work closes it first.
        CloseCursor();
        QByteArray s = Utf8(sql);
        // The length is counted in UTF-8 bytes, not in characters: "é" is one character but counts
        // as 2.
        m_check(SQLPrepare(SQLHSTMT(m_h.Get()), Chars(s), SQLINTEGER(s.size())), m_h, "SQLPrepare");
    }
    // The buffers stay bound until the next execution: output values arrive in them once the
    // execution's results were read
    void Execute(const QList<KOdbcBoundValue>& params) override {
        CloseCursor();
        Bind(params, m_bufs);
        // SQLExecute may answer SQL_NO_DATA when an UPDATE or DELETE touched no rows. The checker
        // returns false for that and the result is ignored here, so it is not an error.
        m_check(Running([&] { return SQLExecute(SQLHSTMT(m_h.Get())); }), m_h, "SQLExecute");
    }
    int ParamArrayCapacity(int wanted) override;
    void ExecuteArray(const std::vector<KOdbcBoundValue>& values, int sets) override;
    void ExecDirect(const QString& sql, const QList<KOdbcBoundValue>& params) override {
        CloseCursor();
        Bind(params, m_bufs);
        QByteArray s = Utf8(sql);
        m_check(Running([&] { return SQLExecDirect(SQLHSTMT(m_h.Get()), Chars(s), SQLINTEGER(s.size())); }), m_h, "SQLExecDirect");
    }
    QList<QVariant> OutputValues() override;
    void Catalog(KOdbcCatalog f, const QStringList& args) override {
        CloseCursor();
        std::vector<QByteArray> a;
        // Missing arguments are padded up to six, the number SQLForeignKeys needs, so the calls
        // below can index without checking. Arguments beyond the sixth are ignored.
        for (int i = 0; i < 6; ++i) a.push_back(i < args.size() ? Utf8(args[i]) : QByteArray());
        std::vector<bool> isNull;
        // Null and empty differ for catalog functions: a null pointer means no restriction, while
        // an empty catalog or schema name asks for objects that have none. A null QString or a
        // missing argument therefore becomes nullptr, and an empty QString stays a text of length
        // 0.
        for (int i = 0; i < 6; ++i) isNull.push_back(i >= args.size() || args[i].isNull());
        auto P = [&](int i) -> SQLCHAR* { return isNull[i] ? nullptr : Chars(a[i]); };
        auto L = [&](int i) -> SQLSMALLINT { return isNull[i] ? 0 : SQLSMALLINT(a[i].size()); };
        SQLHSTMT st = SQLHSTMT(m_h.Get());
        // Starts as an error so that a value of `f` matching no case ends in an exception instead
        // of passing as success.
        SQLRETURN rc = SQL_ERROR;
        switch (f) {
        case KOdbcCatalog::Tables: rc = SQLTables(st, P(0), L(0), P(1), L(1), P(2), L(2), P(3), L(3)); break;
        case KOdbcCatalog::Columns: rc = SQLColumns(st, P(0), L(0), P(1), L(1), P(2), L(2), P(3), L(3)); break;
        case KOdbcCatalog::PrimaryKeys: rc = SQLPrimaryKeys(st, P(0), L(0), P(1), L(1), P(2), L(2)); break;
        case KOdbcCatalog::ForeignKeys:
            rc = SQLForeignKeys(st, P(0), L(0), P(1), L(1), P(2), L(2), P(3), L(3), P(4), L(4), P(5), L(5));
            break;
        case KOdbcCatalog::Statistics:
            rc = SQLStatistics(st, P(0), L(0), P(1), L(1), P(2), L(2), SQL_INDEX_ALL, SQL_QUICK);
            break;
        case KOdbcCatalog::Procedures: rc = SQLProcedures(st, P(0), L(0), P(1), L(1), P(2), L(2)); break;
        case KOdbcCatalog::ProcedureColumns:
            rc = SQLProcedureColumns(st, P(0), L(0), P(1), L(1), P(2), L(2), P(3), L(3));
            break;
        case KOdbcCatalog::TypeInfo: rc = SQLGetTypeInfo(st, SQL_ALL_TYPES); break;
        }
        m_check(rc, m_h, "catalog function");
    }

    int NumResultCols() override {
        // Stays 0 for a statement that yields no result set, such as an INSERT.
        SQLSMALLINT n = 0;
        m_check(SQLNumResultCols(SQLHSTMT(m_h.Get()), &n), m_h, "SQLNumResultCols");
        return n;
    }
    KOdbcColumn DescribeColumn(int index) override {
        SQLCHAR name[512] = {0};
        SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
        SQLULEN size = 0;
        // `index` counts from 0, as in GetData and the parameter code, while ODBC counts columns
        // from 1.
        m_check(SQLDescribeCol(SQLHSTMT(m_h.Get()), SQLUSMALLINT(index + 1), name, sizeof name, &nameLen, &type,
                               &size, &digits, &nullable),
                m_h, "SQLDescribeCol");
        KOdbcColumn c;
        // nameLen is the full length even when the name was cut to fit the buffer. A name of 600
        // bytes reports 600, but 511 bytes and a zero were written, so the length is capped at
        // 511.
        c.Name = QString::fromUtf8(reinterpret_cast<const char*>(name), qMin<int>(nameLen, sizeof name - 1));
        c.SqlType = type;
        c.Size = size;
        c.Decimals = digits;
        c.Nullable = nullable != SQL_NO_NULLS;
        SQLCHAR typeName[128] = {0};
        SQLSMALLINT typeLen = 0;
        // The type name is optional: when the driver does not give it, TypeName stays empty and
        // the test for large objects below finds nothing.
        if (SQL_SUCCEEDED(SQLColAttribute(SQLHSTMT(m_h.Get()), SQLUSMALLINT(index + 1), SQL_DESC_TYPE_NAME, typeName,
                                          sizeof typeName, &typeLen, nullptr)))
            c.TypeName = QString::fromUtf8(reinterpret_cast<const char*>(typeName),
                                           qBound<int>(0, typeLen, int(sizeof typeName) - 1));
        // Drivers of type-less stores (SQLite) call a BLOB or TEXT column a short binary or
        // character column; the type's name tells the large objects apart
        const QString tn = c.TypeName.toLower();
        if ((type == SQL_BINARY || type == SQL_VARBINARY) && (tn.contains(QLatin1String("blob")) || tn == QLatin1String("image")))
            c.SqlType = SQL_LONGVARBINARY;
        // An unsigned integer column (MariaDB's INT UNSIGNED) is read as the next wider type, so
        // that its upper half does not come back negative; an unsigned BIGINT as a 20-digit number
        if (type == SQL_SMALLINT || type == SQL_INTEGER || type == SQL_BIGINT) {
            // Starts as SQL_FALSE, so a driver that cannot answer leaves the column signed.
            SQLLEN isUnsigned = SQL_FALSE;
            if (SQL_SUCCEEDED(SQLColAttribute(SQLHSTMT(m_h.Get()), SQLUSMALLINT(index + 1), SQL_DESC_UNSIGNED, nullptr, 0,
                                              nullptr, &isUnsigned)) &&
                isUnsigned == SQL_TRUE) {
                // For example, 4000000000 in an unsigned 32-bit column would read back as
                // -294967296; as SQL_BIGINT it keeps its value. GetData chooses its read path from
                // this adjusted type, not from the one the driver reported.
                if (type == SQL_SMALLINT) c.SqlType = SQL_INTEGER;
                else if (type == SQL_INTEGER) c.SqlType = SQL_BIGINT;
                else {
                    c.SqlType = SQL_DECIMAL;
                    // The largest unsigned 64-bit value, 18446744073709551615, has 20 digits.
                    c.Size = 20;
                    c.Decimals = 0;
                }
            }
        }
        return c;
    }
    // False marks the end of the rows, which the driver reports as SQL_NO_DATA; a real failure
    // throws.
    bool Fetch() override { return m_check(Running([&] { return SQLFetch(SQLHSTMT(m_h.Get())); }), m_h, "SQLFetch"); }
    QVariant GetData(int index, const KOdbcColumn& column) override;
    int64_t RowCount() override {
        // ODBC uses -1 for a count the driver does not know, as is common after a SELECT, so
        // callers must expect a negative result.
        SQLLEN n = -1;
        m_check(SQLRowCount(SQLHSTMT(m_h.Get()), &n), m_h, "SQLRowCount");
        return n;
    }
    bool MoreResults() override {
        // False means no further result is left. Reading up to that point is also what makes the
        // driver deliver output parameters.
        return m_check(Running([&] { return SQLMoreResults(SQLHSTMT(m_h.Get())); }), m_h, "SQLMoreResults");
    }
    // SQL_CLOSE drops pending rows but keeps the prepared statement and the parameter bindings.
    // Unlike SQLCloseCursor it is no error when no cursor is open, so it can be called at any
    // time.
    void CloseCursor() override { SQLFreeStmt(SQLHSTMT(m_h.Get()), SQL_CLOSE); }
    // A cancel from another thread reaches the driver only while a call of this statement runs:
    // between calls the owner's thread reads results, closes cursors or frees the handle, and
    // drivers do not take a cancel beside that. The end of a call waits for a cancel under way.
    void Cancel() override {
        // The lock stays held during SQLCancel, so the gate's destructor in Running cannot finish,
        // and the owner's thread cannot go on to free the handle, until the cancel has returned.
        std::lock_guard<std::mutex> g(m_runMutex);
        if (!m_running) return;
        SQLCancel(SQLHSTMT(m_h.Get()));
    }

private:
    template <typename F>
    SQLRETURN Running(F call) {
        struct Gate {
            DriverStatement& s;
            explicit Gate(DriverStatement& owner) : s(owner) {
                // The lock covers just the change of the flag, not the driver call. Were it held
                // throughout, Cancel would block until the very call it is meant to interrupt had
                // ended.
                std::lock_guard<std::mutex> g(s.m_runMutex);
                s.m_running = true;
            }
            // A destructor clears the flag, so it is reset on each way out of the call, an
            // exception included.
            ~Gate() {
                std::lock_guard<std::mutex> g(s.m_runMutex);
                s.m_running = false;
            }
        } gate(*this);
        return call();
    }

    void Bind(const QList<KOdbcBoundValue>& params, std::vector<ParamBuffer>& bufs);
    void BindOutput(int index, const KOdbcBoundValue& p, ParamBuffer& b);
    QByteArray GetLong(int index, SQLSMALLINT cType, bool& isNull);

    Handle m_h;
    Checker m_check;
    std::mutex m_runMutex;  // guards m_running and a cancel's call of the driver
    bool m_running = false;
    std::vector<ParamBuffer> m_bufs;
    SQLHDBC m_dbc = nullptr;
    // -1: not asked yet
    int m_binaryArrays = -1;
    // Whether the driver takes a length per set for binary values in parameter arrays; the
    // SQLite driver takes the first set's for every set, so binary values go set by set there
    bool BinaryArrays();
};

// How an input value is bound: the value goes into `b` (its union or its bytes), the rest says
// what the driver is told
struct InputBinding {
    SQLSMALLINT CType = SQL_C_CHAR;
    SQLSMALLINT SqlType = SQL_VARCHAR;
    SQLULEN ColSize = 0;
    SQLSMALLINT Digits = 0;
    // Points into the ParamBuffer that was filled along with it, so that buffer has to stay where
    // it is until the execution is over.
    SQLPOINTER Ptr = nullptr;
    SQLLEN BufLen = 0;
};

// Picks the C type from what the QVariant really holds and the SQL type mainly from the declared
// field type; the driver converts between the two. Touches no handle, so ExecuteArray can try out
// all values before it decides how to run them.
InputBinding BindInput(const KOdbcBoundValue& p, ParamBuffer& b) {
    TFieldType ft = p.DataType;
    const QVariant& v = p.Value;
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = FieldTypeToOdbcSqlType(ft);
    SQLULEN colSize = 0;
    SQLSMALLINT digits = 0;
    SQLPOINTER ptr = nullptr;
    SQLLEN bufLen = 0;
    if (v.isNull() || !v.isValid()) {
        // A NULL still needs an SQL type, because the driver describes the parameter to the
        // server: the declared one, or SQL_VARCHAR when none is known. The data pointer stays null
        // and the indicator alone carries the NULL.
        b.Indicator = SQL_NULL_DATA;
        cType = SQL_C_CHAR;
        if (ft == ftUnknown) sqlType = SQL_VARCHAR;
        colSize = 1;
    } else {
        const int mt = v.typeId();
        if (mt == QMetaType::QByteArray) {
            b.Data = v.toByteArray();
            cType = SQL_C_BINARY;
            // Bytes for a declared type that is neither binary nor text go as a long binary value.
            // For a text type they are sent as characters, so the driver does not treat them as
            // raw binary.
            if (!IsBinaryFieldType(ft) && !IsTextFieldType(ft)) sqlType = SQL_LONGVARBINARY;
            if (IsTextFieldType(ft)) cType = SQL_C_CHAR;
        } else if (mt == QMetaType::Bool) {
            b.U.Bit = v.toBool() ? 1 : 0;
            cType = SQL_C_BIT;
            ptr = &b.U.Bit;
            if (ft == ftUnknown) sqlType = SQL_BIT;
        } else if (mt == QMetaType::Int || mt == QMetaType::LongLong || mt == QMetaType::UInt ||
                   mt == QMetaType::Short || mt == QMetaType::Long || mt == QMetaType::UShort) {
            // Unsigned 64-bit values are not in this list: the upper half of their range does not
            // fit SQL_C_SBIGINT. They fall to the text branch at the end, which keeps their
            // digits.
            b.U.I64 = v.toLongLong();
            cType = SQL_C_SBIGINT;
            ptr = &b.U.I64;
            if (ft == ftUnknown) sqlType = SQL_BIGINT;
        } else if (mt == QMetaType::Double || mt == QMetaType::Float) {
            b.U.F = v.toDouble();
            cType = SQL_C_DOUBLE;
            ptr = &b.U.F;
            if (ft == ftUnknown) sqlType = SQL_DOUBLE;
            colSize = 15;
        } else if (mt == QMetaType::QDate) {
            QDate d = v.toDate();
            b.U.D = {SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
            cType = SQL_C_TYPE_DATE;
            ptr = &b.U.D;
            // Here, and for times and timestamps, the value's own type replaces the declared one,
            // so the C struct and the SQL type match.
            sqlType = SQL_TYPE_DATE;
            colSize = 10;
        } else if (mt == QMetaType::QTime) {
            QTime t = v.toTime();
            b.U.T = {SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())};
            cType = SQL_C_TYPE_TIME;
            ptr = &b.U.T;
            sqlType = SQL_TYPE_TIME;
            colSize = 8;
        } else if (mt == QMetaType::QDateTime) {
            QDateTime dt = v.toDateTime();
            QDate d = dt.date();
            QTime t = dt.time();
            // The fraction of an ODBC timestamp counts nanoseconds: 250 ms becomes 250000000.
            b.U.TS = {SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day()),
                      SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()),
                      SQLUINTEGER(t.msec()) * 1000000u};
            cType = SQL_C_TYPE_TIMESTAMP;
            ptr = &b.U.TS;
            sqlType = SQL_TYPE_TIMESTAMP;
            // 23 is the length of "yyyy-mm-dd hh:mm:ss.fff", and the three digits match the
            // milliseconds sent.
            colSize = 23;
            digits = 3;
        } else {
            b.Data = v.toString().toUtf8();
            cType = SQL_C_CHAR;
            if (ft == ftUnknown || IsBinaryFieldType(ft)) sqlType = SQL_VARCHAR;
        }
        // The fixed-size branches set `ptr` to a union member. If it is still null, the value is
        // text or bytes held in b.Data.
        if (!ptr) {
            // keep a valid pointer for empty values; the length says how much is real
            b.Data.reserve(1);
            // Taken after the last change to b.Data, since a later change could move the bytes.
            ptr = b.Data.data();
            b.Indicator = b.Data.size();
            bufLen = b.Data.size();
            colSize = qMax<SQLULEN>(1, b.Data.size());
            // long values go as long types, so drivers do not cut them at a column size
            if (sqlType == SQL_VARCHAR && b.Data.size() > 4000) sqlType = SQL_LONGVARCHAR;
            // The limits compare bytes, not characters: a text of 3000 two-byte characters has
            // 6000 bytes and goes as a long type.
            if (sqlType == SQL_VARBINARY && b.Data.size() > 8000) sqlType = SQL_LONGVARBINARY;
        } else {
            // Drivers ignore the length for fixed-size C types, but the field must not hold
            // SQL_NULL_DATA, or the value would arrive as NULL.
            b.Indicator = 0;
        }
    }
    // Applies to NULLs too. The declared field type carries no precision here, so decimals are
    // described as 38 digits with 10 after the point, which leaves 28 before it.
    if (sqlType == SQL_DECIMAL || sqlType == SQL_NUMERIC) { colSize = 38; digits = 10; }
    return InputBinding{cType, sqlType, colSize, digits, ptr, bufLen};
}

void DriverStatement::Bind(const QList<KOdbcBoundValue>& params, std::vector<ParamBuffer>& bufs) {
    // The old bindings point into `bufs`, so they are dropped before the buffers go. It also keeps
    // a statement that now has fewer parameters from carrying over bindings of the previous
    // execution.
    SQLFreeStmt(SQLHSTMT(m_h.Get()), SQL_RESET_PARAMS);
    bufs.clear();
    // Sized once, before an address is taken. Growing the vector inside the loop would move the
    // elements and leave the driver with dangling pointers to U and Indicator.
    bufs.resize(params.size());
    for (int i = 0; i < params.size(); ++i) {
        const KOdbcBoundValue& p = params[i];
        ParamBuffer& b = bufs[i];
        if (IsOutputDirection(p.Direction)) {
            BindOutput(i, p, b);
            continue;
        }
        const InputBinding in = BindInput(p, b);
        m_check(SQLBindParameter(SQLHSTMT(m_h.Get()), SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, in.CType, in.SqlType,
                                 in.ColSize, in.Digits, in.Ptr, in.BufLen, &b.Indicator),
                m_h, "SQLBindParameter");
    }
}

bool DriverStatement::BinaryArrays() {
    // Asks the driver once per statement and remembers the answer as 0 or 1.
    if (m_binaryArrays < 0) {
        SQLCHAR name[256] = {0};
        SQLSMALLINT len = 0;
        // If the driver does not give its name, binary arrays are assumed to work.
        m_binaryArrays = 1;
        if (SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_DRIVER_NAME, name, sizeof name, &len)) &&
            QByteArray(reinterpret_cast<const char*>(name)).toLower().contains("sqlite"))
            m_binaryArrays = 0;
    }
    return m_binaryArrays == 1;
}

// The driver takes arrays when it keeps the set size it is given (a driver without them answers
// with a changed-option record and keeps 1, or refuses the attribute)
int DriverStatement::ParamArrayCapacity(int wanted) {
    if (wanted <= 1) return 1;
    SQLHSTMT st = SQLHSTMT(m_h.Get());
    const SQLRETURN rc = SQLSetStmtAttr(st, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(wanted)), 0);
    // Stays 1 when the driver refuses the attribute, which then reads as no arrays.
    SQLULEN kept = 1;
    if (SQL_SUCCEEDED(rc)) SQLGetStmtAttr(st, SQL_ATTR_PARAMSET_SIZE, &kept, 0, nullptr);
    // This is just a probe, so the size goes back to 1. Otherwise the next single execution would
    // make the driver read further sets behind buffers that hold one.
    SQLSetStmtAttr(st, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    // With 500 wanted and a driver that keeps 100, the answer is 100. ExecuteArray compares it
    // with its number of sets and, since 500 is more than 100, goes set by set.
    return kept > 1 ? int(std::min<SQLULEN>(kept, SQLULEN(wanted))) : 1;
}

namespace {

// Bytes of the bound value of a C type held in the buffer's union
SQLLEN FixedSize(SQLSMALLINT cType) {
    // The result doubles as a flag in ExecuteArray: nonzero means the value sits in the union, 0
    // means it sits in Data and has its own length.
    switch (cType) {
    case SQL_C_SBIGINT: return sizeof(SQLBIGINT);
    case SQL_C_DOUBLE: return sizeof(double);
    case SQL_C_BIT: return 1;
    case SQL_C_TYPE_DATE: return sizeof(SQL_DATE_STRUCT);
    case SQL_C_TYPE_TIME: return sizeof(SQL_TIME_STRUCT);
    case SQL_C_TYPE_TIMESTAMP: return sizeof(SQL_TIMESTAMP_STRUCT);
    default: return 0;  // text and bytes: as long as the longest value
    }
}

// Arrays larger than this go set by set instead
constexpr qint64 kArrayBytes = 64 * 1024 * 1024;

}  // namespace

// Column-wise binding: one buffer per parameter holding every set's value, as wide as the
// parameter's longest, and one length or NULL indicator per set
void DriverStatement::ExecuteArray(const std::vector<KOdbcBoundValue>& values, int sets) {
    // `values` holds the sets one after another, each with n parameters. Six values in 2 sets give
    // n = 3. With no sets or no parameters nothing is executed.
    const int n = sets > 0 ? int(values.size()) / sets : 0;
    if (sets <= 0 || n == 0) return;
    struct Column {
        // The binding shared by all sets of this parameter. Its Ptr is not used; the bytes are
        // copied into Data.
        InputBinding In;
        bool Typed = false;  // a value that is not NULL decided the binding
        // Distance in bytes between the values of neighbouring sets. At least 1, so a column of
        // NULLs or empty texts still has a buffer to point at.
        SQLLEN Width = 1;
        QByteArray Data;
        std::vector<SQLLEN> Indicators;
    };
    std::vector<Column> columns(static_cast<size_t>(n));
    std::vector<ParamBuffer> bufs(values.size());
    qint64 bytes = 0;
    // First pass: convert all values and find out whether one binding per parameter can serve them
    // all. Nothing is bound yet, so giving up here leaves the set-by-set path free to start over.
    bool uniform = sets <= ParamArrayCapacity(sets);
    for (int p = 0; p < n && uniform; ++p) {
        Column& col = columns[size_t(p)];
        for (int s = 0; s < sets && uniform; ++s) {
            // Walks down one parameter across the sets. With n = 3, parameter 1 of set 1 is at 1 *
            // 3 + 1 = 4.
            const size_t k = size_t(s) * size_t(n) + size_t(p);
            if (IsOutputDirection(values[k].Direction)) uniform = false;
            const InputBinding in = BindInput(values[k], bufs[k]);
            if (bufs[k].Indicator == SQL_NULL_DATA) {
                // A NULL supplies a provisional binding that the first real value replaces; NULLs
                // coming after a real value change nothing. A column made up of NULLs keeps the
                // binding of its last one.
                if (!col.Typed) col.In = in;
                continue;
            }
            if (in.CType == SQL_C_BINARY && !BinaryArrays()) uniform = false;
            if (!col.Typed) {
                col.In = in;
                col.Typed = true;
            } else if (in.CType != col.In.CType) {
                uniform = false;  // values of one parameter bound as different C types
            } else if (in.SqlType != col.In.SqlType) {
                // a long text or binary value makes the whole column long
                if (in.SqlType == SQL_LONGVARCHAR || in.SqlType == SQL_LONGVARBINARY) col.In.SqlType = in.SqlType;
                else if (col.In.SqlType != SQL_LONGVARCHAR && col.In.SqlType != SQL_LONGVARBINARY) uniform = false;
            }
            // The description has to cover the longest value: texts of 3 and 12 bytes give a
            // column size and width of 12.
            col.In.ColSize = std::max(col.In.ColSize, in.ColSize);
            col.In.Digits = std::max(col.In.Digits, in.Digits);
            const SQLLEN fixed = FixedSize(in.CType);
            col.Width = std::max<SQLLEN>(col.Width, fixed ? fixed : SQLLEN(bufs[k].Data.size()));
        }
        // Counts the padded size, so one long value weighs as often as there are sets: a single
        // text of 70000 bytes in 1000 sets takes 70000000 bytes, over the limit of 67108864.
        bytes += qint64(col.Width) * sets;
        if (bytes > kArrayBytes) uniform = false;
    }
    if (!uniform) {
        // The base class version takes over with the untouched input values; the buffers converted
        // so far are dropped.
        KOdbcBackendStatement::ExecuteArray(values, sets);
        return;
    }
    SQLHSTMT st = SQLHSTMT(m_h.Get());
    CloseCursor();
    SQLFreeStmt(st, SQL_RESET_PARAMS);
    // Empties the buffers of an earlier execution, now that nothing is bound to them. OutputValues
    // returns an empty list after an array execution.
    m_bufs.clear();
    for (int p = 0; p < n; ++p) {
        Column& col = columns[size_t(p)];
        col.Data.fill('\0', qsizetype(col.Width) * sets);
        // Each set starts as NULL, and the loop overwrites the indicator where there is a value.
        col.Indicators.assign(size_t(sets), SQL_NULL_DATA);
        const SQLLEN fixed = FixedSize(col.In.CType);
        for (int s = 0; s < sets; ++s) {
            const size_t k = size_t(s) * size_t(n) + size_t(p);
            ParamBuffer& b = bufs[k];
            if (b.Indicator == SQL_NULL_DATA) continue;
            // Set s starts at s * Width: with a width of 12, set 2 begins at byte 24. The driver
            // uses the same stride, taken from the buffer length for text and bytes and from the C
            // type for fixed-size values.
            char* to = col.Data.data() + qsizetype(col.Width) * s;
            if (fixed) {
                std::memcpy(to, &b.U, size_t(fixed));
                col.Indicators[size_t(s)] = 0;
            } else {
                std::memcpy(to, b.Data.constData(), size_t(b.Data.size()));
                col.Indicators[size_t(s)] = SQLLEN(b.Data.size());
            }
        }
        const SQLULEN colSize = fixed ? col.In.ColSize : std::max<SQLULEN>(col.In.ColSize, 1);
        // The addresses of Data and Indicators go to the driver, so `columns` must stay unchanged
        // until SQLExecute has returned.
        m_check(SQLBindParameter(st, SQLUSMALLINT(p + 1), SQL_PARAM_INPUT, col.In.CType, col.In.SqlType, colSize,
                                 col.In.Digits, col.Data.data(), fixed ? 0 : col.Width, col.Indicators.data()),
                m_h, "SQLBindParameter");
    }
    // 0xFFFF is a marker no driver status uses. An entry that still holds it after the execution
    // was not written by the driver.
    std::vector<SQLUSMALLINT> status(size_t(sets), SQLUSMALLINT(0xFFFF));
    SQLULEN processed = 0;
    // The statement takes single sets again afterwards, whatever happened
    struct Restore {
        SQLHSTMT St;
        // Runs when the function is left, before `status`, `processed` and `columns` are
        // destroyed, because `restore` is declared after them. It takes their addresses away from
        // the statement, which would otherwise write into dead memory at the next execution.
        ~Restore() {
            SQLSetStmtAttr(St, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
            SQLSetStmtAttr(St, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
            SQLSetStmtAttr(St, SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr, 0);
            SQLSetStmtAttr(St, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_PARAM_BIND_BY_COLUMN)), 0);
            SQLFreeStmt(St, SQL_RESET_PARAMS);
        }
    } restore{st};
    m_check(SQLSetStmtAttr(st, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_PARAM_BIND_BY_COLUMN)), 0), m_h,
            "SQLSetStmtAttr(PARAM_BIND_TYPE)");
    // From here on the driver reads `sets` values from each bound buffer, so this must match the
    // number the buffers were built for.
    m_check(SQLSetStmtAttr(st, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(sets)), 0), m_h,
            "SQLSetStmtAttr(PARAMSET_SIZE)");
    m_check(SQLSetStmtAttr(st, SQL_ATTR_PARAM_STATUS_PTR, status.data(), 0), m_h, "SQLSetStmtAttr(PARAM_STATUS_PTR)");
    m_check(SQLSetStmtAttr(st, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0), m_h, "SQLSetStmtAttr(PARAMS_PROCESSED_PTR)");
    const SQLRETURN rc = Running([&] { return SQLExecute(st); });
    m_check(rc, m_h, "SQLExecute");
    // Success with information may hide sets that failed or were never run
    if (rc == SQL_SUCCESS) return;
    for (int s = 0; s < sets; ++s) {
        const SQLUSMALLINT v = status[size_t(s)];
        if (v == SQL_PARAM_SUCCESS || v == SQL_PARAM_SUCCESS_WITH_INFO) continue;
        // An unwritten status passes if the driver counts all sets as processed. With a count of 7
        // for 10 sets, an unwritten entry is reported as status -1 below.
        if (v == 0xFFFF && processed >= SQLULEN(sets)) continue;  // a driver that fills no statuses
        // Ends what the execution left open before throwing, so the statement can be used again.
        // The message names the first set that failed, counted from 1; sets before it may already
        // be in the database.
        CloseCursor();
        throw EOdbcError(QStringLiteral("SQLExecute: the parameter set %1 of %2 did not go in (status %3)")
                             .arg(s + 1)
                             .arg(sets)
                             .arg(v == 0xFFFF ? -1 : int(v)));
    }
}

// A parameter that brings a value back: a text buffer (bytes for binary types), holding the
// value sent for an input-output parameter. Text is what every driver converts to and from for
// any SQL type; some hand output values over as text whatever buffer type they were given.
void DriverStatement::BindOutput(int index, const KOdbcBoundValue& p, ParamBuffer& b) {
    const TFieldType ft = p.DataType;
    const QVariant& v = p.Value;
    // An input-output parameter without a value is sent as NULL; a value set on a pure output
    // parameter is ignored.
    const bool hasValue = p.Direction == KOdbcParamDirection::InputOutput && v.isValid() && !v.isNull();
    const SQLSMALLINT io = p.Direction == KOdbcParamDirection::InputOutput ? SQL_PARAM_INPUT_OUTPUT : SQL_PARAM_OUTPUT;
    SQLSMALLINT sqlType = FieldTypeToOdbcSqlType(ft);
    if (ft == ftUnknown) sqlType = SQL_VARCHAR;
    const bool binary = IsBinaryFieldType(ft);
    b.Output = true;
    b.DataType = ft;
    b.CType = binary ? SQL_C_BINARY : SQL_C_CHAR;
    QByteArray sent;
    if (hasValue) {
        if (binary && v.typeId() == QMetaType::QByteArray)
            sent = v.toByteArray();
        else if (v.typeId() == QMetaType::QDateTime)
            sent = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
        else if (v.typeId() == QMetaType::QDate)
            sent = v.toDate().toString(Qt::ISODate).toUtf8();
        else if (v.typeId() == QMetaType::Bool)
            sent = v.toBool() ? "1" : "0";
        else
            sent = v.toString().toUtf8();
    }
    // The room is the declared size, or 8000 bytes if none is given, but not less than the value
    // sent. With a declared size of 20 and 30 bytes sent it is 30, and a text buffer gets 31.
    const int room = qMax<int>(p.Size > 0 ? p.Size : 8000, int(sent.size()));
    b.Data = sent;
    // Resized before the pointer is passed on below; the buffer then has to keep its size until
    // OutputValues has read it.
    b.Data.resize(room + (binary ? 0 : 1));  // a text's terminating zero
    // On input this is the length sent or NULL; after the execution it holds the length of the
    // returned value.
    b.Indicator = hasValue ? SQLLEN(sent.size()) : SQL_NULL_DATA;
    SQLULEN colSize = SQLULEN(room);
    SQLSMALLINT digits = 0;
    // For these types the column size means digits or display length, not bytes, so the room of
    // the buffer would describe them wrongly.
    switch (sqlType) {
    case SQL_DECIMAL: case SQL_NUMERIC: colSize = 38; digits = 10; break;
    case SQL_INTEGER: colSize = 10; break;
    case SQL_SMALLINT: colSize = 5; break;
    case SQL_BIGINT: colSize = 19; break;
    case SQL_DOUBLE: case SQL_FLOAT: colSize = 15; break;
    case SQL_TYPE_DATE: colSize = 10; break;
    case SQL_TYPE_TIME: colSize = 8; break;
    case SQL_TYPE_TIMESTAMP: colSize = 23; digits = 3; break;
    default: break;
    }
    m_check(SQLBindParameter(SQLHSTMT(m_h.Get()), SQLUSMALLINT(index + 1), io, b.CType, sqlType, colSize, digits,
                             b.Data.data(), SQLLEN(b.Data.size()), &b.Indicator),
            m_h, "SQLBindParameter");
}

QList<QVariant> DriverStatement::OutputValues() {
    QList<QVariant> out;
    // One entry per parameter, in binding order, so positions match the list given to Execute.
    // Input parameters and NULLs give an empty QVariant.
    for (const ParamBuffer& b : m_bufs) {
        if (!b.Output || b.Indicator == SQL_NULL_DATA) {
            out.append(QVariant());
            continue;
        }
        if (b.CType == SQL_C_BINARY) {
            // The driver reports the full length even when the value was cut, and it can report
            // negative codes; the bound keeps the read inside the buffer.
            const SQLLEN n = qBound<SQLLEN>(0, b.Indicator, SQLLEN(b.Data.size()));
            out.append(QVariant(b.Data.left(qsizetype(n))));
            continue;
        }
        // the length the driver put there, or up to the terminating zero
        const SQLLEN n = b.Indicator == SQL_NTS ? SQLLEN(qstrnlen(b.Data.constData(), size_t(b.Data.size())))
                                                : qBound<SQLLEN>(0, b.Indicator, SQLLEN(b.Data.size()) - 1);
        const QString text = QString::fromUtf8(b.Data.constData(), qsizetype(n));
        if (IsTextFieldType(b.DataType) || b.DataType == ftUnknown) {
            out.append(QVariant(text));
            continue;
        }
        try {
            // The value came back as text whatever its type, so it is converted here to the
            // declared one.
            out.append(ConvertParamValue(QVariant(text), b.DataType));
        } catch (const Exception&) {
            out.append(QVariant(text));  // a value the type cannot hold stays as the server wrote it
        }
    }
    return out;
}

// Reads a value of any length in pieces, since repeated SQLGetData calls on one column continue
// where the last one stopped. A text of 20000 bytes arrives as 8191, 8191 and 3618 bytes.
QByteArray DriverStatement::GetLong(int index, SQLSMALLINT cType, bool& isNull) {
    QByteArray out;
    isNull = false;
    char buf[8192];
    // For character data the driver ends each piece with a zero byte, which is not part of the
    // value; binary pieces use the whole buffer.
    const SQLLEN terminator = cType == SQL_C_CHAR ? 1 : 0;
    const SQLLEN room = SQLLEN(sizeof buf) - terminator;
    for (;;) {
        SQLLEN ind = 0;
        SQLRETURN rc = SQLGetData(SQLHSTMT(m_h.Get()), SQLUSMALLINT(index + 1), cType, buf, sizeof buf, &ind);
        if (rc == SQL_NO_DATA) break;  // everything was read by the calls before
        if (!SQL_SUCCEEDED(rc)) m_check(rc, m_h, "SQLGetData");
        // NULL is told apart from an empty value by the flag, since both return an empty array.
        if (ind == SQL_NULL_DATA) { isNull = true; return {}; }
        if (rc == SQL_SUCCESS) {  // the last piece fitted
            // In the last piece `ind` is the number of bytes that were left, so it is the length
            // of this piece.
            out.append(buf, qMin<SQLLEN>(ind, room));
            break;
        }
        // SQL_SUCCESS_WITH_INFO: the buffer is full (01004), more follows
        out.append(buf, room);
    }
    return out;
}

QVariant DriverStatement::GetData(int index, const KOdbcColumn& column) {
    SQLHSTMT st = SQLHSTMT(m_h.Get());
    SQLLEN ind = 0;
    // The adjusted type from DescribeColumn decides how the value is read, so `column` has to be
    // the description of this same `index`. Many drivers also want columns read in ascending
    // order.
    const TFieldType ft = OdbcSqlTypeToFieldType(column.SqlType, column.Size, column.Decimals);
    switch (ft) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: {
        // All integer types are read as 64 bits and narrowed afterwards. Widened unsigned columns
        // therefore arrive with their full value.
        SQLBIGINT v = 0;
        m_check(SQLGetData(st, SQLUSMALLINT(index + 1), SQL_C_SBIGINT, &v, sizeof v, &ind), m_h, "SQLGetData");
        // For a NULL the driver leaves `v` alone and reports it through `ind`, so this test comes
        // before the value is used. The other fixed-size cases do the same.
        if (ind == SQL_NULL_DATA) return {};
        if (ft == ftLargeint) return QVariant(qint64(v));
        return QVariant(int(v));
    }
    case ftBoolean: {
        unsigned char v = 0;
        m_check(SQLGetData(st, SQLUSMALLINT(index + 1), SQL_C_BIT, &v, sizeof v, &ind), m_h, "SQLGetData");
        if (ind == SQL_NULL_DATA) return {};
        return QVariant(v != 0);
    }
    case ftFloat: case ftCurrency: {
        double v = 0;
        m_check(SQLGetData(st, SQLUSMALLINT(index + 1), SQL_C_DOUBLE, &v, sizeof v, &ind), m_h, "SQLGetData");
        if (ind == SQL_NULL_DATA) return {};
        return QVariant(v);
    }
    case ftDate: {
        SQL_DATE_STRUCT v{};
        m_check(SQLGetData(st, SQLUSMALLINT(index + 1), SQL_C_TYPE_DATE, &v, sizeof v, &ind), m_h, "SQLGetData");
        if (ind == SQL_NULL_DATA) return {};
        return QVariant(QDate(v.year, v.month, v.day));
    }
    case ftTime: {
        SQL_TIME_STRUCT v{};
        m_check(SQLGetData(st, SQLUSMALLINT(index + 1), SQL_C_TYPE_TIME, &v, sizeof v, &ind), m_h, "SQLGetData");
        if (ind == SQL_NULL_DATA) return {};
        return QVariant(QTime(v.hour, v.minute, v.second));
    }
    case ftDateTime: case ftTimeStamp: {
        SQL_TIMESTAMP_STRUCT v{};
        m_check(SQLGetData(st, SQLUSMALLINT(index + 1), SQL_C_TYPE_TIMESTAMP, &v, sizeof v, &ind), m_h, "SQLGetData");
        if (ind == SQL_NULL_DATA) return {};
        // The fraction is in nanoseconds and QTime takes milliseconds: 123456789 becomes 123, and
        // finer digits are dropped.
        return QVariant(QDateTime(QDate(v.year, v.month, v.day),
                                  QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000u))));
    }
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary: case ftOraBlob: {
        bool isNull = false;
        QByteArray b = GetLong(index, SQL_C_BINARY, isNull);
        if (isNull) return {};
        return QVariant(b);
    }
    // Types without a case of their own, decimals mapped to such a type included, are read as
    // text, so no digits are lost to a double.
    default: {
        bool isNull = false;
        QByteArray b = GetLong(index, SQL_C_CHAR, isNull);
        if (isNull) return {};
        return QVariant(QString::fromUtf8(b));
    }
    }
}

class DriverConnection : public KOdbcBackendConnection {
public:
    explicit DriverConnection(bool pooling) {
        if (pooling) Environment::Instance().AskPooling();
        // The checker keeps the address of m_info, so SetInfoHandler takes effect at once, for
        // existing statements too.
        m_check.Info = &m_info;
        m_check.Lost = m_lost;
    }
    ~DriverConnection() override { Disconnect(); }

    void SetInfoHandler(KOdbcInfoHandler handler) override { m_info = std::move(handler); }
    void SetLoginTimeout(int seconds) override { m_loginTimeout = seconds; }

    void Connect(const QString& dataSource, const QString& user, const QString& password) override {
        Alloc();
        QByteArray d = Utf8(dataSource), u = Utf8(user), p = Utf8(password);
        SQLRETURN rc = SQLConnect(SQLHDBC(m_dbc.Get()), Chars(d), SQLSMALLINT(d.size()), Chars(u),
                                  SQLSMALLINT(u.size()), Chars(p), SQLSMALLINT(p.size()));
        Finish(rc, "SQLConnect");
    }
    QString DriverConnect(const QString& connectionString) override {
        Alloc();
        QByteArray s = Utf8(connectionString);
        // Receives the completed connection string that the driver manager returns; it may contain
        // more settings than the one passed in.
        QByteArray out(4096, '\0');
        SQLSMALLINT outLen = 0;
        SQLRETURN rc = SQLDriverConnect(SQLHDBC(m_dbc.Get()), nullptr, Chars(s), SQLSMALLINT(s.size()),
                                        Chars(out), SQLSMALLINT(out.size()), &outLen, SQL_DRIVER_NOPROMPT);
        Finish(rc, "SQLDriverConnect");
        // outLen is the length of the full string, even if it did not fit, so it is capped at the
        // 4095 bytes the buffer can hold.
        out.truncate(qBound<int>(0, outLen, int(out.size()) - 1));
        return QString::fromUtf8(out);
    }
    void Disconnect() override {
        // ODBC wants a connection closed before its handle is freed, so the order of these two
        // steps matters. A handle that never connected is just freed, and calling Disconnect again
        // does nothing.
        if (m_connected) SQLDisconnect(SQLHDBC(m_dbc.Get()));  // on a lost link it fails: the handle goes anyway
        m_connected = false;
        *m_lost = false;
        m_dbc.Free();
    }
    // False once an operation found the link to the server gone; Disconnect still releases it
    bool Connected() const override { return m_connected && !*m_lost; }

    QString GetInfoString(uint16_t infoType) override {
        QByteArray buf(1024, '\0');
        SQLSMALLINT len = 0;
        // Each operation that uses the connection calls Need first, so a closed or lost connection
        // gives a clear error instead of a call on a null or dead handle.
        Need();
        m_check(SQLGetInfo(SQLHDBC(m_dbc.Get()), infoType, buf.data(), SQLSMALLINT(buf.size()), &len), m_dbc,
                "SQLGetInfo");
        buf.truncate(qBound<int>(0, len, int(buf.size()) - 1));
        return QString::fromUtf8(buf);
    }
    int GetInfoSmallint(uint16_t infoType) override {
        SQLUSMALLINT v = 0;
        Need();
        m_check(SQLGetInfo(SQLHDBC(m_dbc.Get()), infoType, &v, sizeof v, nullptr), m_dbc, "SQLGetInfo");
        return v;
    }
    uint32_t GetInfoInteger(uint16_t infoType) override {
        SQLUINTEGER v = 0;
        Need();
        m_check(SQLGetInfo(SQLHDBC(m_dbc.Get()), infoType, &v, sizeof v, nullptr), m_dbc, "SQLGetInfo");
        return v;
    }
    bool GetFunctions(uint16_t functionId) override {
        SQLUSMALLINT supported = SQL_FALSE;
        Need();
        m_check(SQLGetFunctions(SQLHDBC(m_dbc.Get()), functionId, &supported), m_dbc, "SQLGetFunctions");
        return supported == SQL_TRUE;
    }
    void SetAutoCommit(bool on) override {
        Need();
        m_check(SQLSetConnectAttr(SQLHDBC(m_dbc.Get()), SQL_ATTR_AUTOCOMMIT,
                                  reinterpret_cast<SQLPOINTER>(SQLULEN(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                                  SQL_IS_UINTEGER),
                m_dbc, "SQLSetConnectAttr(AUTOCOMMIT)");
    }
    void EndTran(bool commit) override {
        Need();
        // Ends the transaction for all statements of this connection.
        m_check(SQLEndTran(SQL_HANDLE_DBC, m_dbc.Get(), commit ? SQL_COMMIT : SQL_ROLLBACK), m_dbc, "SQLEndTran");
    }
    std::unique_ptr<KOdbcBackendStatement> NewStatement() override {
        Need();
        return std::make_unique<DriverStatement>(SQLHDBC(m_dbc.Get()), &m_info, m_lost);
    }

private:
    void Alloc() {
        // Connecting again on the same object first drops the old connection and clears the lost
        // flag.
        Disconnect();
        m_dbc.Alloc(SQL_HANDLE_DBC, Environment::Instance().Get(), "SQLAllocHandle(DBC)");
        // ODBC applies the login timeout to the connect call itself, so it is set between
        // allocating the handle and connecting. With 0 or less the driver's default stays.
        if (m_loginTimeout > 0)
            SQLSetConnectAttr(SQLHDBC(m_dbc.Get()), SQL_ATTR_LOGIN_TIMEOUT,
                              reinterpret_cast<SQLPOINTER>(SQLULEN(m_loginTimeout)), SQL_IS_UINTEGER);
    }
    void Finish(SQLRETURN rc, const char* what) {
        try {
            // Must run before the handle is freed, because the diagnostics are read from it.
            m_check(rc, m_dbc, what);
        } catch (...) {
            m_dbc.Free();  // a failed connect leaves nothing behind; the next Connect starts clean
            throw;
        }
        m_connected = true;
    }
    void Need() {
        if (!m_connected) throw EOdbcError(QStringLiteral("Not connected"));
        // Uses SQLSTATE 08003, one of those IsConnectionLost knows, so callers can treat this like
        // a loss reported by the driver.
        if (*m_lost) throw EOdbcError(QStringLiteral("Not connected"), {{QStringLiteral("08003"), 0, QStringLiteral("The connection to the server was lost")}});
    }

    Handle m_dbc;
    KOdbcInfoHandler m_info;
    // Shared with the statements, so the flag stays valid for as long as anyone holds it. It is
    // atomic because threads other than the writer may read it.
    std::shared_ptr<std::atomic<bool>> m_lost = std::make_shared<std::atomic<bool>>(false);
    Checker m_check;
    bool m_connected = false;
    int m_loginTimeout = 0;
};

class DriverBackend : public KOdbcBackend {
public:
    std::unique_ptr<KOdbcBackendConnection> NewConnection(bool pooling) override {
        return std::make_unique<DriverConnection>(pooling);
    }
    QString DriverManagerVersion() override {
        // SQL_DM_VER is answered by the driver manager on a connection handle, connected or not
        Handle dbc;
        // This handle is never connected, and its destructor frees it on return. A failed
        // allocation throws, while a failed query gives an empty string.
        dbc.Alloc(SQL_HANDLE_DBC, Environment::Instance().Get(), "SQLAllocHandle(DBC)");
        char buf[64] = {0};
        SQLSMALLINT len = 0;
        SQLRETURN rc = SQLGetInfo(SQLHDBC(dbc.Get()), SQL_DM_VER, buf, sizeof buf, &len);
        if (!SQL_SUCCEEDED(rc)) return QString();
        return QString::fromLatin1(buf, qBound<int>(0, len, sizeof buf - 1));
    }
};

std::atomic<KOdbcBackend*> g_current{nullptr};

}  // namespace

KOdbcBackend& KOdbcBackend::Driver() {
    // Created on first use and kept until the program ends, so the reference can be stored.
    static DriverBackend backend;
    return backend;
}
KOdbcBackend& KOdbcBackend::Current() {
    // Loaded once into a local, so the test and the use see the same pointer even if another
    // thread calls SetCurrent in between.
    KOdbcBackend* b = g_current.load();
    return b ? *b : Driver();
}
// Does not take ownership: the caller keeps the backend alive while it is set. Passing null brings
// back the ODBC driver backend.
void KOdbcBackend::SetCurrent(KOdbcBackend* backend) { g_current.store(backend); }
