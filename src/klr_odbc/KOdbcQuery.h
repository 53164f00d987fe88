// A statement on an ODBC connection: SQL text, parameters by index and by name (":name" markers
// when parameter checking is on), prepare, execute, row counts, result sets read row by row,
// further results, cancel and the catalog functions.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "KOdbcBackend.h"
#include "uKLR_StringList.h"

class KOdbcConnection;

// One parameter: its name (empty for a "?" marker), field type and value (null QVariant: NULL)
struct KOdbcParam {
    QString Name;
    TFieldType DataType = ftUnknown;
    QVariant Value;
    // Output parameters get the value the server sends back once the execution's results were read
    KOdbcParamDirection Direction = KOdbcParamDirection::Input;
    int Size = 0;  // characters or bytes an output value may take (0: 8000)

    bool IsNull() const { return Value.isNull() || !Value.isValid(); }
    void Clear() { Value = QVariant(); }
    // Stores the value; a parameter of unknown type takes the value's type
    void SetValue(const QVariant& v);
    // Stores the value as the given type
    void SetTyped(const QVariant& v, TFieldType t) { DataType = t; Value = v; }
    QString AsString() const;
};

class KOdbcParams {
public:
    int Count() const { return int(m_items.size()); }
    KOdbcParam& operator[](int i);
    const KOdbcParam& operator[](int i) const;
    // nullptr when there is no such parameter (names match regardless of case)
    KOdbcParam* FindParam(const QString& name);
    // Throws when there is no such parameter
    KOdbcParam& ParamByName(const QString& name);
    KOdbcParam& Add(const QString& name, TFieldType t = ftUnknown);
    void Clear() { m_items.clear(); }

private:
    std::vector<KOdbcParam> m_items;
};

// The text with ":name" markers replaced by "?", outside quotes and comments; `names` gets each
// marker's name in order (an empty name for a "?" already in the text). "::" and ":=" stay.
QString KOdbcParseParams(const QString& sql, QStringList* names);

class KOdbcQuery {
public:
    explicit KOdbcQuery(KOdbcConnection* connection = nullptr);
    ~KOdbcQuery();
    KOdbcQuery(const KOdbcQuery&) = delete;
    KOdbcQuery& operator=(const KOdbcQuery&) = delete;

    KOdbcConnection* Connection() const { return m_connection; }
    void SetConnection(KOdbcConnection* connection);

    // The SQL text; changing it unprepares and, with parameter checking on, makes the
    // parameters anew from the text (values of names that stay are kept)
    const KStringList& SQL() const { return m_sql; }
    // The list itself, for callers that edit it in place: the query notices a changed text at its
    // next use
    KStringList& SQLList() { return m_sql; }
    void SetSQL(const KStringList& sql);
    void SetSQLText(const QString& text);
    QString SQLText() const { return m_sql.Text(); }

    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool on);
    KOdbcParams& Params() {
        Sync();
        return m_params;
    }
    const KOdbcParams& Params() const { return m_params; }
    int ParamCount() {
        Sync();
        return m_params.Count();
    }
    // The text as sent to the driver
    QString ExecutedText() const;

    // Statement settings, used when the handle is made
    bool ForwardOnly() const { return m_forwardOnly; }
    void SetForwardOnly(bool on) { m_forwardOnly = on; }
    int QueryTimeout() const { return m_queryTimeout; }
    void SetQueryTimeout(int seconds) { m_queryTimeout = seconds; }

    bool Prepared() const { return m_prepared; }
    void Prepare();
    // Result columns of the prepared text, as far as the driver tells them before running it
    const QList<KOdbcColumn>& PreparedColumns() const { return m_preparedColumns; }
    void UnPrepare();
    void SetPrepared(bool on) { on ? Prepare() : UnPrepare(); }

    // Runs the text; result sets it makes are dropped
    void ExecSQL();
    // Parameter arrays of the prepared text (KOdbcBackend.h): how many sets of values one
    // execution takes, at most `wanted` (1 without arrays, or with output parameters)
    int ParamArrayCapacity(int wanted);
    // Runs the prepared text once per set: `values` holds ParamCount() values per set, by
    // parameter index, each with the type it is bound as. Result sets are dropped.
    void ExecuteArray(const std::vector<KOdbcBoundValue>& values, int sets);
    // Rows affected by the last execution; -1 when none is known
    int64_t RowsAffected() const { return m_rowsAffected; }

    // Runs the text and keeps its first result set open; no row is read yet
    void Open();
    // Opens the result of a catalog function
    void OpenCatalog(KOdbcCatalog function, const QStringList& args = {});
    bool Active() const { return m_active; }
    void Close();
    const QList<KOdbcColumn>& Columns() const { return m_columns; }
    int FieldCount() const { return int(m_columns.size()); }
    // Reads the next row of the open result into `row`; false at its end
    bool FetchRow(QList<QVariant>& row);
    bool Eof() const { return m_eof; }
    // Moves to the next result set, if any (SQLMoreResults); answers whether one is open
    bool NextResult();
    // Whether the execution still has results the driver has not handed over (rows of the open
    // result or further results)
    bool HasPendingResults() const { return m_active && !m_resultsDone && !m_buffered; }
    // Reads what is left of the execution's results into memory (rows of the open result, then
    // every further result), so another statement can use the connection; reading the rows and
    // moving to the next result then work as before
    void Settle();
    // At most this many rows of each result are read (0: all)
    int MaxRows() const { return m_maxRows; }
    void SetMaxRows(int rows) { m_maxRows = rows < 0 ? 0 : rows; }

    // Asks a running execution to stop; safe to call from another thread
    void Cancel();

private:
    friend class KOdbcConnection;
    void ConnectionGone();
    void ReleaseHandle();
    KOdbcBackendStatement& Stmt();
    void Reparse();
    // Takes up a text changed in place: unprepares and makes the parameters anew
    void Sync();
    QList<KOdbcBoundValue> BoundValues() const;
    void Run();
    void AfterRun(bool keepResult);
    void Describe();
    // The execution has no further results: output parameters take their values
    void ResultsDone();
    // Parameter index of each marker of the text (-1: none)
    std::vector<int> MarkerParams() const;
    void DropBuffer();

    KOdbcConnection* m_connection = nullptr;
    KStringList m_sql;
    bool m_paramCheck = true;
    KOdbcParams m_params;
    QString m_parsedText;         // the text the parameters were made from
    QList<KOdbcColumn> m_preparedColumns;
    bool m_forwardOnly = false;
    int m_queryTimeout = 0;
    bool m_prepared = false;
    bool m_active = false;
    bool m_eof = true;
    int64_t m_rowsAffected = -1;
    QList<KOdbcColumn> m_columns;
    bool m_resultsDone = true;
    int m_maxRows = 0;
    int m_fetched = 0;  // rows read from the current result
    // results read ahead by Settle: the current one first
    struct Buffered {
        QList<KOdbcColumn> Columns;
        QList<QList<QVariant>> Rows;
        int64_t RowCount = -1;
    };
    bool m_buffered = false;
    QList<Buffered> m_buffer;
    std::mutex m_stmtMutex;  // guards m_stmt against Cancel from another thread
    std::unique_ptr<KOdbcBackendStatement> m_stmt;
};
