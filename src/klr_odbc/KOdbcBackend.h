// The level under the ODBC access layer: one environment (the backend), its connections and
// their statements. The driver backend calls unixODBC; the scripted backend answers tests.
// Every call throws EOdbcError on failure and hands informational records to the connection's
// info handler.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QStringList>

#include "KOdbcTypes.h"

class KOdbcBackendStatement {
public:
    virtual ~KOdbcBackendStatement() = default;

    // Cursor settings, before the statement runs
    virtual void SetForwardOnly(bool forwardOnly) = 0;
    virtual void SetQueryTimeout(int seconds) { (void)seconds; }

    virtual void Prepare(const QString& sql) = 0;
    // Runs the prepared text with a value for each parameter marker
    virtual void Execute(const QList<KOdbcBoundValue>& params) = 0;
    // Parameter arrays: how many sets of parameter values one execution of the prepared text
    // takes, at most `wanted`; 1 when the driver takes one set only
    virtual int ParamArrayCapacity(int wanted) {
        (void)wanted;
        return 1;
    }
    // Runs the prepared text once per set of `values` (input values only, `values.size() / sets`
    // per set in marker order) in as few executions as the driver allows. Throws EOdbcError when
    // the execution fails or any set did not go in; what became of the other sets is then the
    // driver's (callers run it inside a savepoint). The default executes set by set.
    virtual void ExecuteArray(const std::vector<KOdbcBoundValue>& values, int sets) {
        const int n = sets > 0 ? int(values.size()) / sets : 0;
        for (int s = 0; s < sets; ++s) Execute(QList<KOdbcBoundValue>(values.begin() + s * n, values.begin() + (s + 1) * n));
    }
    virtual void ExecDirect(const QString& sql, const QList<KOdbcBoundValue>& params) = 0;
    virtual void Catalog(KOdbcCatalog function, const QStringList& args) = 0;

    // Result of the current result set
    virtual int NumResultCols() = 0;
    virtual KOdbcColumn DescribeColumn(int index) = 0;  // zero-based
    // Moves to the next row; false at the end
    virtual bool Fetch() = 0;
    // Value of a column of the current row, as the column's field type holds it (zero-based)
    virtual QVariant GetData(int index, const KOdbcColumn& column) = 0;
    // Rows affected by the last execution, -1 when the driver knows none
    virtual int64_t RowCount() = 0;
    // Moves to the next result; false when there is none
    virtual bool MoreResults() = 0;
    virtual void CloseCursor() = 0;
    // Asks a running execution to stop; callable from another thread
    virtual void Cancel() = 0;
    // Values the last execution brought back, one per bound parameter (invalid for input ones).
    // Drivers hand them over once every result of the execution was read.
    virtual QList<QVariant> OutputValues() { return {}; }
};

class KOdbcBackendConnection {
public:
    virtual ~KOdbcBackendConnection() = default;

    virtual void SetInfoHandler(KOdbcInfoHandler handler) = 0;
    virtual void SetLoginTimeout(int seconds) { (void)seconds; }

    // Data source, user and password as separate arguments (SQLConnect)
    virtual void Connect(const QString& dataSource, const QString& user, const QString& password) = 0;
    // A whole connection string (SQLDriverConnect, no prompt); answers the completed string
    virtual QString DriverConnect(const QString& connectionString) = 0;
    virtual void Disconnect() = 0;
    virtual bool Connected() const = 0;

    virtual QString GetInfoString(uint16_t infoType) = 0;
    virtual int GetInfoSmallint(uint16_t infoType) = 0;
    virtual uint32_t GetInfoInteger(uint16_t infoType) = 0;

    virtual void SetAutoCommit(bool on) = 0;
    virtual void EndTran(bool commit) = 0;

    virtual std::unique_ptr<KOdbcBackendStatement> NewStatement() = 0;

    // Whether the driver offers the function (SQLGetFunctions with an SQL_API_* number)
    virtual bool GetFunctions(uint16_t functionId) = 0;
};

class KOdbcBackend {
public:
    virtual ~KOdbcBackend() = default;
    virtual std::unique_ptr<KOdbcBackendConnection> NewConnection(bool pooling) = 0;
    // The driver manager's version (SQL_DM_VER), "03.52.0011.0000" and the like
    virtual QString DriverManagerVersion() = 0;

    // The backend new connections use: unixODBC unless a test put another in place.
    static KOdbcBackend& Current();
    // Puts `backend` in place (not owned; nullptr restores unixODBC). Tests only.
    static void SetCurrent(KOdbcBackend* backend);
    static KOdbcBackend& Driver();
};
