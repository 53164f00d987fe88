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

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "uKLR_DataSet.h"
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

// One client connection. Calls on it are serialised by Lock; only Cancel may come from another
// thread while a call runs.
class KMY_Link {
public:
    KMY_Link() = default;
    KMY_Link(const KMY_Link&) = delete;
    KMY_Link& operator=(const KMY_Link&) = delete;
    ~KMY_Link();

    // Connects with CLIENT_MULTI_STATEMENTS and CLIENT_MULTI_RESULTS over TCP; raises on failure
    void Open(const KMY_ConnectParams& params);
    void Close();
    bool IsOpen() const { return m_my != nullptr; }
    MYSQL* Handle() const { return m_my; }
    const KMY_ConnectParams& Params() const { return m_params; }

    // The server's version text ("10.11.6-MariaDB-0+deb12u1")
    QString ServerVersion() const;
    unsigned long ThreadId() const;
    // Runs a statement that answers no rows (results, if any, are read and dropped)
    void Exec(const QString& sql);
    // Raises the link's last error
    [[noreturn]] void Raise(const QString& context = QString()) const;

    // Sends KILL QUERY for this link's thread over a connection of its own
    bool Cancel();

    KMY_Codec Codec;
    std::recursive_mutex Lock;

private:
    MYSQL* m_my = nullptr;
    KMY_ConnectParams m_params;
    unsigned long m_threadId = 0;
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
    explicit KMY_StoredResult(MYSQL_STMT* stmt);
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
    // answers the rows affected (summed over the results without rows)
    int64_t Execute(const std::vector<QVariant>& values, std::vector<std::unique_ptr<KMY_Result>>& results);

private:
    [[noreturn]] void Raise() const;
    KMY_Link* m_link = nullptr;
    MYSQL_STMT* m_stmt = nullptr;
};
