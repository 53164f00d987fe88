// A thin layer over the Firebird client library (libfbclient, legacy ISC API): attachments,
// transactions, prepared statements with their parameter and column buffers, BLOBs, and the
// error text of a status vector. Text crosses the library in the attachment's character set;
// callers see QString. Nothing here knows the database layer's classes.
#pragma once

#include <ibase.h>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "uKLR_CallLock.h"
#include "uKLR_Exceptions.h"
#include "uKLR_FieldTypes.h"

// A server or client error: the lines of the status vector, the first error code (GDSCODE), the
// SQLCODE, and for a user exception its number
class EFB_Error : public Exception {
public:
    EFB_Error() = default;
    explicit EFB_Error(const QString& message) : Exception(message) {}
    Exception* Clone() const override { return new EFB_Error(*this); }
    [[noreturn]] void Raise() const override { throw *this; }

    ISC_STATUS GdsCode = 0;
    int SqlCode = 0;
    int ExceptionNumber = 0;
    QStringList Lines;
};

// Raises EFB_Error from a failed status vector; `context` becomes a last line when given
[[noreturn]] void KFB_Raise(const ISC_STATUS* status, const QString& context = QString());
// True when the status vector says the link to the server is gone (network errors, a shut down
// or killed attachment): nothing more can be done on that attachment
bool KFB_IsConnectionError(const ISC_STATUS* status);
class KFB_Attachment;
// KFB_Raise that first marks `att` lost when the error is a connection-level one
[[noreturn]] void KFB_RaiseOn(const ISC_STATUS* status, KFB_Attachment* att);
inline bool KFB_Failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }
inline void KFB_Check(const ISC_STATUS* status) {
    if (KFB_Failed(status)) KFB_Raise(status);
}

// Text in one Firebird character set
class KFB_Codec {
public:
    explicit KFB_Codec(const QString& charset = QStringLiteral("UTF8"));
    QByteArray Encode(const QString& text) const;
    QString Decode(const char* data, qsizetype length) const;
    QString Name() const { return m_name; }
    // Whether text goes as Latin-1 rather than UTF-8
    bool IsLatin1() const { return m_latin1; }
    // Bytes per character of the character set with this id (CHAR padding of multi-byte sets)
    static int BytesPerChar(int charsetId);

private:
    QString m_name;
    bool m_latin1 = false;
};

// A parameter block (DPB, TPB, SPB): a version byte, then tags with optional 1-byte-length values
class KFB_ParamBlock {
public:
    explicit KFB_ParamBlock(char version) { m_bytes.push_back(version); }
    KFB_ParamBlock& Tag(char tag) { m_bytes.push_back(tag); return *this; }
    KFB_ParamBlock& Text(char tag, const QByteArray& value);
    KFB_ParamBlock& Int(char tag, int32_t value);
    const char* Data() const { return m_bytes.data(); }
    short Size() const { return short(m_bytes.size()); }

private:
    std::vector<char> m_bytes;
};

class KFB_Attachment {
public:
    KFB_Attachment() = default;
    KFB_Attachment(const KFB_Attachment&) = delete;
    KFB_Attachment& operator=(const KFB_Attachment&) = delete;
    ~KFB_Attachment();

    // On failure raises, and no handle is kept
    void Attach(const QByteArray& name, const KFB_ParamBlock& dpb);
    // Runs a complete CREATE DATABASE statement; the new database stays attached
    void CreateDatabase(const QByteArray& sql, int dialect);
    void Detach();
    void Drop();
    bool Attached() const { return m_db != 0; }
    isc_db_handle* Handle() { return &m_db; }

    // Raw isc_database_info answer for the items
    QByteArray Info(const std::vector<char>& items, int bufferSize = 1024);
    // Integer items; -1 when the server did not answer one
    std::vector<int64_t> IntInfo(const std::vector<char>& items);
    // The server's version text ("LI-V3.0.11.33637 Firebird 3.0"), not the legacy 6.3 numbering
    QString ServerVersion();
    // One entry per attachment (isc_info_user_names)
    QStringList UserNames();
    // Per-table counters (relation id -> count) for one of isc_info_read_seq_count and kin
    std::vector<std::pair<int, int64_t>> TableCounts(char item);
    // The five per-table counters (sequential and indexed reads, inserts, updates, deletes) in
    // one round trip, in that order
    using KTableCounts = std::vector<std::pair<int, int64_t>>;
    std::array<KTableCounts, 5> AllTableCounts();

    // Set once an operation failed because the link to the server is gone; cleared by Attach
    // and Detach. The handle stays until Detach releases it.
    bool Lost() const { return m_lost.load(); }
    void MarkLost() { m_lost = true; }

    // From another thread: raises isc_cancelled in the operation that runs on this attachment
    bool Cancel();

    KFB_Codec Codec;
    int Dialect = 3;
    // Serialises calls on the handle (the client library allows one call per attachment at a time)
    KLR_CallLock Lock;

private:
    isc_db_handle m_db = 0;
    std::atomic<bool> m_lost{false};
};

class KFB_Transaction {
public:
    KFB_Transaction() = default;
    KFB_Transaction(const KFB_Transaction&) = delete;
    KFB_Transaction& operator=(const KFB_Transaction&) = delete;
    ~KFB_Transaction();

    void Start(KFB_Attachment& att, const KFB_ParamBlock& tpb);
    void Commit();
    void Rollback();
    void CommitRetaining();
    bool Active() const { return m_tr != 0; }
    isc_tr_handle* Handle() { return &m_tr; }

private:
    // After a failed commit or rollback: a transaction of a lost attachment is let go
    [[noreturn]] void Fail(const ISC_STATUS* status);
    isc_tr_handle m_tr = 0;
    KFB_Attachment* m_att = nullptr;
};

// One column or parameter with its buffer
struct KFB_Var {
    QString Name;       // column alias or parameter name
    QString Field;      // underlying column name
    QString Relation;   // table name
    short Type = 0;     // SQL_* without the null bit
    short SubType = 0;
    short Scale = 0;
    short Length = 0;   // sqllen
    bool Nullable = false;
    int CharsetId() const { return Type == SQL_TEXT || Type == SQL_VARYING ? (SubType & 0xff) : (Scale & 0xff); }
};

class KFB_Statement {
public:
    KFB_Statement() = default;
    KFB_Statement(const KFB_Statement&) = delete;
    KFB_Statement& operator=(const KFB_Statement&) = delete;
    ~KFB_Statement();

    void Prepare(KFB_Attachment& att, KFB_Transaction& tr, const QByteArray& sql);
    void Free();
    bool Prepared() const { return m_stmt != 0; }
    // isc_info_sql_stmt_* of the prepared statement
    int StatementType() const { return m_type; }
    bool HasCursor() const { return m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd; }
    QString Plan();
    // Rows changed (insert, update, delete) or fetched (select) by the last execution; -1 unknown
    int64_t RecordsAffected();

    // Parameters: described by Prepare, values set by the caller before Execute
    int ParamCount() const { return int(m_params.size()); }
    const KFB_Var& Param(int i) const { return m_params[size_t(i)]; }
    void SetParam(int i, const QVariant& value);  // null QVariant is NULL; QByteArray is bytes
    QVariant ParamValue(int i) const { return m_paramValues[size_t(i)]; }
    void ClearParams();

    // Runs the statement; opens the cursor of a select. A procedure call with outputs has its
    // single row ready at once (Fetch answers it once).
    void Execute(KFB_Transaction& tr);
    bool Fetch();
    void CloseCursor();
    bool CursorOpen() const { return m_cursorOpen; }

    // Columns of the current row
    int ColumnCount() const { return int(m_cols.size()); }
    const KFB_Var& Column(int i) const { return m_cols[size_t(i)]; }
    bool IsNull(int i) const { return m_colInd[size_t(i)] < 0; }
    QVariant Value(int i);                 // natural type; BLOB text as QString, binary as QByteArray
    QString AsString(int i);               // text form; NULL gives the empty text
    // A time or time stamp's microseconds beyond its milliseconds (the server keeps 1/10000 s)
    int SubMilliseconds(int i);
    int64_t AsInt64(int i);                // NULL gives 0
    double AsDouble(int i);
    QByteArray BlobBytes(int i);           // a BLOB column's content
    // The value as the row buffer holds it (KRawValue): strings of a UTF-8 attachment, integers
    // and scaled integers, dates, times and time stamps; rvOther for the rest
    void Raw(int i, KRawValue& out) const;
    const char* RawData(int i) const { return m_colVars()[i].sqldata; }

    KFB_Attachment* Attachment() const { return m_att; }

private:
    XSQLVAR* m_colVars() const { return reinterpret_cast<XSQLDA*>(const_cast<char*>(m_out.data()))->sqlvar; }
    void Describe(std::vector<char>& da, std::vector<KFB_Var>& vars, bool input);
    void BindColumns();
    QByteArray ReadBlob(ISC_QUAD id);
    ISC_QUAD WriteBlob(KFB_Transaction& tr, const QByteArray& bytes, short subType);
    void EncodeParams(KFB_Transaction& tr);

    KFB_Attachment* m_att = nullptr;
    KFB_Transaction* m_tr = nullptr;
    isc_stmt_handle m_stmt = 0;
    int m_type = 0;
    std::vector<char> m_in, m_out;
    std::vector<KFB_Var> m_params, m_cols;
    std::vector<QVariant> m_paramValues;
    std::vector<char> m_inBuf, m_outBuf;
    std::vector<short> m_inInd, m_colInd;
    bool m_cursorOpen = false;
    bool m_singleton = false;  // an executed procedure's output row waiting for Fetch
    bool m_singletonFetched = false;
};

// Date and time of the server's encodings
QDateTime KFB_DecodeTimestamp(const ISC_TIMESTAMP& ts);
QDate KFB_DecodeDate(ISC_DATE d);
QTime KFB_DecodeTime(ISC_TIME t);
ISC_TIMESTAMP KFB_EncodeTimestamp(const QDateTime& dt);
ISC_DATE KFB_EncodeDate(const QDate& d);
ISC_TIME KFB_EncodeTime(const QTime& t);
// A scaled integer as exact decimal text ("-12.30" for -1230, scale -2)
QString KFB_ScaledToString(int64_t value, int scale);
