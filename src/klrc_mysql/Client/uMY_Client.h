// A thin layer over MariaDB Connector/C: library and per-thread initialisation, errors with the
// server's number and SQLSTATE, one client link, and results read into memory (text protocol or
// prepared statement) that a data set reads through a row source. Text crosses the client in the
// link's character set; callers see QString. Nothing here knows the database layer's classes
// beyond the data-set row interface.
#pragma once

#include <mysql.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "uKLR_DataSet.h"
#include "uKLR_CallLock.h"
#include "uKLR_Exceptions.h"

// A client or server error: the server's message, its error number and SQLSTATE
class EMY_Error : public Exception {
public:
    EMY_Error() = default;
    EMY_Error(const QString& message, unsigned number, const QString& sqlState = QString())
        : Exception(message), ErrorNumber(number), SqlState(sqlState) {}
    Exception* Clone() const override { return new EMY_Error(*this); }
    [[noreturn]] void Raise() const override { throw *this; }

    unsigned ErrorNumber = 0;
    QString SqlState;
};

// A statement stopped by the library's own cancel
class EMY_Cancelled : public EMY_Error {
public:
    EMY_Cancelled();
    Exception* Clone() const override { return new EMY_Cancelled(*this); }
    [[noreturn]] void Raise() const override { throw *this; }
};

// Initialises the client library once and the calling thread for it (released when the thread
// ends). Every entry into the client calls it.
void KMY_ThreadInit();

// Text in the character set of a link
class KMY_Codec {
public:
    explicit KMY_Codec(const QString& charset = QStringLiteral("utf8mb4"));
    QByteArray Encode(const QString& text) const;
    QString Decode(const char* data, qsizetype length) const;
    bool IsUtf8() const { return m_kind == Utf8; }
    QString Name() const { return m_name; }

private:
    enum Kind { Utf8, Latin1 } m_kind = Utf8;
    QString m_name;
};

struct KMY_ConnectParams {
    QString Host;
    unsigned Port = 3306;
    QString User;
    QString Password;
    QString Database;
    QString Charset = QStringLiteral("utf8mb4");
    unsigned ConnectTimeout = 15;  // seconds
};

class KMY_Result;
class KMY_StreamResult;

// One client connection. Calls on it are serialised by Lock; only Cancel may come from another
// thread while a call runs.
//
// While a streamed result is being read (a forward-only cursor), its rows arrive on the link
// as they are read, and nothing else can be sent: every other use of the link raises a clear
// error until the stream is read to its end or closed.
//
// An error saying the link to the server is gone (2006, 2013, 2055, or the server killing the
// connection) marks the link lost: it stays open until Close, but Usable answers false.
class KMY_Link {
public:
    KMY_Link() = default;
    KMY_Link(const KMY_Link&) = delete;
    KMY_Link& operator=(const KMY_Link&) = delete;
    ~KMY_Link();

    // Connects with CLIENT_MULTI_STATEMENTS and CLIENT_MULTI_RESULTS over TCP; raises on failure
    void Open(const KMY_ConnectParams& params);
    // Closes the link; a stream still reading is read to its end and dropped first
    void Close();
    bool IsOpen() const { return m_my != nullptr; }
    // Open, and no operation has found the server gone
    bool Usable() const { return m_my != nullptr && !m_lost.load(); }
    bool Lost() const { return m_lost.load(); }
    MYSQL* Handle() const { return m_my; }
    const KMY_ConnectParams& Params() const { return m_params; }

    // The server's version text ("10.11.6-MariaDB-0+deb12u1")
    QString ServerVersion() const;
    unsigned long ThreadId() const;
    // Runs a statement that answers no rows (results, if any, are read and dropped)
    void Exec(const QString& sql);
    // Runs a text-protocol statement; its result sets go to `results` (dropped when null). With
    // `stream`, the first result with rows is not stored: it is the last entry of `results`, read
    // from the link as its rows are asked for, and later results wait on the link until it ends.
    // Answers the rows affected by the statements without rows.
    int64_t Run(const QByteArray& sql, std::vector<std::unique_ptr<KMY_Result>>* results, bool stream = false);
    // Raises the link's last error
    [[noreturn]] void Raise(const QString& context = QString());
    // Raises the link's last error, which `sql` (as sent) met: the passwords of the statement
    // are masked where the server's message quotes it ("... near '...' at line 1")
    [[noreturn]] void RaiseOn(const QByteArray& sql);
    // `message` of the server about `sql` (as sent) with the statement's passwords masked
    QString MaskedMessage(const QString& message, const QByteArray& sql) const;
    // Raises an error with its number, marking the link lost when the number says so
    [[noreturn]] void Fail(const QString& message, unsigned number, const QString& sqlState);
    // Before the link is used for something else: a streamed result still reading from it
    // moves its remaining rows into client memory
    void Settle();
    // The streamed result reading from the link, or null
    KMY_StreamResult* Stream() const { return m_stream; }
    // Reads the stream to its end and drops it (when there is one)
    void CloseStream();
    // Marks the link lost when the number says the connection is gone
    void NoteError(unsigned number);
    // A stream tells the link it started or ended
    void SetStream(KMY_StreamResult* stream) { m_stream = stream; }
    // True for the numbers by which the client or server says the connection is gone
    static bool IsConnectionError(unsigned number);

    // Sends KILL QUERY for this link's thread over a connection of its own
    bool Cancel();

    KMY_Codec Codec;
    KLR_CallLock Lock;

private:
    MYSQL* m_my = nullptr;
    KMY_ConnectParams m_params;
    unsigned long m_threadId = 0;
    std::atomic<bool> m_lost{false};
    KMY_StreamResult* m_stream = nullptr;
};

// How the values of one column are read
enum class KMY_Conv : uint8_t { Int, Float, Numeric, Date, DateTime, Text, Bytes, Bit };

struct KMY_Column {
    KFieldDef Def;
    KMY_Conv Conv = KMY_Conv::Text;
    enum_field_types Type = MYSQL_TYPE_NULL;
    unsigned Flags = 0;
    bool Binary = false;
};

// The columns of a result as the data set sees them
std::vector<KMY_Column> KMY_Columns(MYSQL_FIELD* fields, unsigned count);

// A result held in client memory. NextRow hands out one row: a pointer per column (nullptr for
// NULL) with its length, valid until the next call.
class KMY_Result {
public:
    virtual ~KMY_Result() = default;
    virtual bool NextRow(const char* const*& data, const unsigned long*& lengths) = 0;
    virtual uint64_t RowCount() const = 0;
    std::vector<KMY_Column> Columns;
};

// A stored text-protocol result (mysql_store_result)
class KMY_TextResult : public KMY_Result {
public:
    explicit KMY_TextResult(MYSQL_RES* res);
    ~KMY_TextResult() override;
    bool NextRow(const char* const*& data, const unsigned long*& lengths) override;
    uint64_t RowCount() const override;

private:
    MYSQL_RES* m_res;
};

// Rows copied out of a prepared statement's result
class KMY_StoredResult : public KMY_Result {
public:
    // Reads every row of the statement's current result
    KMY_StoredResult(KMY_Link& link, MYSQL_STMT* stmt);
    bool NextRow(const char* const*& data, const unsigned long*& lengths) override;
    uint64_t RowCount() const override { return m_rows; }

private:
    std::vector<char> m_bytes;
    std::vector<uint64_t> m_offsets;  // per value: start in m_bytes, UINT64_MAX for NULL
    std::vector<unsigned long> m_lengths;
    std::vector<const char*> m_ptrs;
    std::vector<unsigned long> m_rowLengths;
    uint64_t m_rows = 0;
    uint64_t m_next = 0;
    size_t m_cols = 0;
};

// Rows copied into client memory, one byte block for all values
class KMY_RowStore {
public:
    void Append(const char* const* data, const unsigned long* lengths, size_t columns);
    // The next stored row; false after the last
    bool Next(const char* const*& data, const unsigned long*& lengths);
    uint64_t Rows() const { return m_rows; }

private:
    std::vector<char> m_bytes;
    std::vector<uint64_t> m_offsets;  // per value: start in m_bytes, UINT64_MAX for NULL
    std::vector<unsigned long> m_lengths;
    std::vector<const char*> m_ptrs;
    std::vector<unsigned long> m_rowLengths;
    uint64_t m_rows = 0, m_next = 0;
    size_t m_cols = 0;
};

// A result read from the link row by row (mysql_use_result or an unbuffered prepared-statement
// fetch): client memory holds one row at a time. It holds the link from its creation until its
// last row was read or an error ended it; then the results that followed it on the link are
// read and dropped. Errors on the way (the server gone) raise from NextRow.
//
// When another statement needs the link first, the rows not yet read are copied into client
// memory (Spill) and served from there: the other statement waits for that, never mixes its
// traffic with the rows. Freeing the result reads and drops what is left.
class KMY_StreamResult : public KMY_Result {
public:
    ~KMY_StreamResult() override;
    bool NextRow(const char* const*& data, const unsigned long*& lengths) override;
    uint64_t RowCount() const override { return m_rows; }
    // Moves the rest of the rows into client memory and lets the link go. An error on the way is
    // kept and raised from NextRow after the rows read before it.
    void Spill() noexcept;
    // Reads and drops what is left without raising, and lets the link go
    void Abandon() noexcept;
    bool Spilled() const { return m_spilled; }

protected:
    explicit KMY_StreamResult(KMY_Link& link);
    struct WireError {
        unsigned Number = 0;
        QString Message, SqlState;
    };
    // The next row from the link: 1 a row, 0 the end, -1 an error (in `error`)
    virtual int ReadRow(const char* const*& data, const unsigned long*& lengths, WireError& error) = 0;
    // Drops the rest of this result and any later results; answers an error number (0: none)
    virtual void DrainRest(WireError& error) = 0;
    // The derived destructor lets the link go while its handles still exist
    void Release() noexcept;
    KMY_Link* m_link;
    bool m_open = true;

private:
    void Finish(WireError& error);
    uint64_t m_rows = 0;
    bool m_spilled = false;
    KMY_RowStore m_store;
    WireError m_spillError;
};

// A text-protocol result streamed with mysql_use_result
class KMY_TextStream : public KMY_StreamResult {
public:
    KMY_TextStream(KMY_Link& link, MYSQL_RES* res);
    ~KMY_TextStream() override;

protected:
    int ReadRow(const char* const*& data, const unsigned long*& lengths, WireError& error) override;
    void DrainRest(WireError& error) override;

private:
    MYSQL_RES* m_res;
};

// The rows of a prepared statement's result, fetched unbuffered one at a time
class KMY_StatementStream : public KMY_StreamResult {
public:
    KMY_StatementStream(KMY_Link& link, MYSQL_STMT* stmt);
    ~KMY_StatementStream() override;

protected:
    int ReadRow(const char* const*& data, const unsigned long*& lengths, WireError& error) override;
    void DrainRest(WireError& error) override;

private:
    MYSQL_STMT* m_stmt;
    size_t m_cols = 0;
    std::vector<MYSQL_BIND> m_binds;
    std::vector<std::vector<char>> m_bufs;
    std::vector<unsigned long> m_lens;
    std::vector<my_bool> m_nulls, m_errors;
    std::vector<QByteArray> m_long;  // values longer than their buffer, fetched whole
    std::vector<const char*> m_ptrs;
    std::vector<unsigned long> m_rowLengths;
};

// A KRowSource over a result in memory
class KMY_RowSource : public KRowSource {
public:
    KMY_RowSource(std::unique_ptr<KMY_Result> result, const KMY_Codec& codec)
        : m_result(std::move(result)), m_codec(codec) {}
    QList<KFieldDef> FieldDefs() override;
    bool FetchRow(KRowBuilder& row) override;
    KMY_Result* Result() const { return m_result.get(); }

private:
    std::unique_ptr<KMY_Result> m_result;
    KMY_Codec m_codec;
};

// The values of a block of rows converted into the buffers an array execution binds
// (KMY_PreparedStatement::StageArray); opaque to everyone else
class KMY_ArrayBlock {
public:
    KMY_ArrayBlock();
    ~KMY_ArrayBlock();
    KMY_ArrayBlock(const KMY_ArrayBlock&) = delete;
    KMY_ArrayBlock& operator=(const KMY_ArrayBlock&) = delete;

private:
    friend class KMY_PreparedStatement;
    struct TColumn {
        std::vector<long long> Ints;
        std::vector<double> Doubles;
        QByteArray Arena;
        std::vector<char*> Ptrs;
        std::vector<unsigned long> Lengths;
        std::vector<char> Indicators;
    };
    // The rows as given (read again when they go one by one)
    const QVariant* m_values = nullptr;
    int m_rows = 0, m_stride = 0;
    std::vector<int> m_columns;
    // The statement's preparation the buffers were made for
    uint64_t m_generation = 0;
    // A value too long for one request: the rows go one by one, nothing converted ahead
    bool m_tooLong = false;
    std::vector<TColumn> m_data;
    std::vector<MYSQL_BIND> m_binds;
};

// A prepared statement with "?" parameters bound from values (NULL for an invalid QVariant,
// bytes for QByteArray, large values sent in pieces)
class KMY_PreparedStatement {
public:
    KMY_PreparedStatement() = default;
    KMY_PreparedStatement(const KMY_PreparedStatement&) = delete;
    KMY_PreparedStatement& operator=(const KMY_PreparedStatement&) = delete;
    ~KMY_PreparedStatement();

    void Prepare(KMY_Link& link, const QByteArray& sql);
    void Free();
    bool Prepared() const { return m_stmt != nullptr; }
    unsigned ParamCount() const;
    // Binds the values and runs the statement; every result set is read into `results`;
    // answers the rows affected (summed over the results without rows). With `stream` the first
    // result with rows is streamed, as KMY_Link::Run does.
    int64_t Execute(const std::vector<QVariant>& values, std::vector<std::unique_ptr<KMY_Result>>& results,
                    bool stream = false);
    // Whether the server runs one execution for an array of parameter rows (MariaDB's bulk
    // operations)
    bool SupportsArrays() const;
    // Runs the statement (without result sets) for `rows` rows of values in one request: row r's
    // value of parameter i is values[r * stride + columns[i]]. Values too long for one packet
    // send the rows one by one instead. Answers the rows affected; raises at the first error.
    int64_t ExecuteArray(const QVariant* values, int rows, int stride, const std::vector<int>& columns);
    // ExecuteArray in two steps: the values converted into the buffers of one request, then
    // that request sent. StageArray touches neither the link nor the server statement (only
    // what Prepare fixed), so that it may run on one thread while another sends the block
    // before; the values must stay in place until the block is sent. A block staged for an
    // earlier preparation is converted again when it is sent.
    std::unique_ptr<KMY_ArrayBlock> StageArray(const QVariant* values, int rows, int stride, const std::vector<int>& columns) const;
    int64_t ExecuteArray(KMY_ArrayBlock& block);

private:
    [[noreturn]] void Raise() const;
    KMY_Link* m_link = nullptr;
    MYSQL_STMT* m_stmt = nullptr;
    unsigned m_params = 0;
    // Counts the preparations (StageArray's blocks name theirs)
    uint64_t m_generation = 0;
};
