// A scripted backend for tests: it answers statements with replies given beforehand (keyed by
// the statement's text), answers information values from a table, and records every call.
// Connectivity tests put it in place with KOdbcBackend::SetCurrent or hand it to a connection.
#pragma once

#include <mutex>

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include "KOdbcBackend.h"

class KOdbcFakeBackend : public KOdbcBackend {
public:
    struct Result {
        QList<KOdbcColumn> Columns;
        QList<QList<QVariant>> Rows;
        int64_t RowCount = -1;
    };
    struct Reply {
        QList<Result> Results;   // none: a statement without a result set
        KOdbcDiagList Error;     // not empty: the execution fails with these records
        KOdbcDiagList Info;      // informational records of a successful execution
        // values of the parameters that bring one back, one per parameter marker (invalid for
        // input ones); handed over once every result was read, as drivers do
        QList<QVariant> Outputs;
        // With an Error: 0 or more makes the execution succeed and fetching fail with the Error
        // once that many rows were read
        int ErrorAfterRows = -1;
    };
    // One recorded call: "connect", "driverconnect", "disconnect", "prepare", "execute",
    // "execdirect", "catalog", "getinfo", "getfunctions", "autocommit", "commit", "rollback",
    // "cancel", "fetch"
    struct Call {
        QString What;
        QString Text;                   // SQL text, data source, information type, ...
        QList<KOdbcBoundValue> Params;  // values of an execution
        int Timeout = 0;                // of an execution: the statement's query time-out (0: none)
    };

    KOdbcFakeBackend();
    ~KOdbcFakeBackend() override;

    // Script
    void OnSql(const QString& sql, const Reply& reply);  // text compared trimmed, exactly
    void OnSql(const QString& sql, const Result& result) { OnSql(sql, Reply{{result}, {}, {}}); }
    void OnCatalog(KOdbcCatalog function, const Result& result);
    // A reply for one argument list of the function only (null arguments as empty texts); it
    // wins over the function's reply for every argument list
    void OnCatalog(KOdbcCatalog function, const QStringList& args, const Reply& reply);
    void OnCatalog(KOdbcCatalog function, const QStringList& args, const Result& result) {
        OnCatalog(function, args, Reply{{result}, {}, {}});
    }
    // What SQLGetFunctions answers for a function (every function is offered unless set)
    void SetFunction(uint16_t functionId, bool offered);
    // Without a reply a statement succeeds with no result set (false) or fails (true, default)
    void SetStrict(bool strict) { m_strict = strict; }
    void SetInfo(uint16_t infoType, const QVariant& value);  // text or number
    // Asking for the information value fails with these records
    void FailInfo(uint16_t infoType, const KOdbcDiagList& error);
    void SetDriverManagerVersion(const QString& v) { m_dmVersion = v; }
    // Credentials Connect accepts (empty data source: any); DriverConnect accepts every string
    // unless an error is scripted
    void SetAccepted(const QString& dataSource, const QString& user, const QString& password);
    void SetConnectError(const KOdbcDiagList& error) { m_connectError = error; }

    // Record
    QList<Call> Calls() const;
    // The calls as "what text" lines, for compact comparisons
    QStringList Log() const;
    void ClearLog();
    int Count(const QString& what) const;

    std::unique_ptr<KOdbcBackendConnection> NewConnection(bool pooling) override;
    QString DriverManagerVersion() override { return m_dmVersion; }

    // used by the fake's connections and statements
    void Record(const QString& what, const QString& text, const QList<KOdbcBoundValue>& params = {}, int timeout = 0);
    bool FindReply(const QString& sql, Reply& out) const;
    bool FindCatalog(KOdbcCatalog f, Result& out) const;
    bool FindCatalog(KOdbcCatalog f, const QStringList& args, Reply& out) const;
    bool Function(uint16_t functionId) const;
    void CheckInfo(uint16_t infoType) const;  // throws a failure set with FailInfo
    QVariant Info(uint16_t t) const { return m_info.value(t); }
    bool Strict() const { return m_strict; }
    bool Accepts(const QString& dsn, const QString& user, const QString& password) const;
    const KOdbcDiagList& ConnectError() const { return m_connectError; }

private:
    mutable std::mutex m_mutex;
    QHash<QString, Reply> m_replies;
    QHash<int, Result> m_catalog;
    QHash<QString, Reply> m_catalogByArgs;
    QHash<uint16_t, bool> m_functions;
    QHash<uint16_t, KOdbcDiagList> m_infoErrors;
    QHash<uint16_t, QVariant> m_info;
    QString m_dmVersion = QStringLiteral("03.52.0000.0000");
    bool m_strict = true;
    bool m_checkCredentials = false;
    QString m_dsn, m_user, m_password;
    KOdbcDiagList m_connectError;
    QList<Call> m_calls;
};
