// An ODBC connection: a data source with user and password (SQLConnect), or a whole connection
// string (SQLDriverConnect); information values, manual-commit transactions, informational
// messages, and the queries that run on it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "KOdbcBackend.h"

class KOdbcQuery;

class KOdbcConnection {
public:
    // `backend` nullptr: the current backend (unixODBC unless a test put another in place)
    explicit KOdbcConnection(KOdbcBackend* backend = nullptr);
    ~KOdbcConnection();
    KOdbcConnection(const KOdbcConnection&) = delete;
    KOdbcConnection& operator=(const KOdbcConnection&) = delete;

    // Settings, read at Connect
    QString DataSource() const { return m_dataSource; }
    void SetDataSource(const QString& dsn) { m_dataSource = dsn; }
    QString UserName() const { return m_userName; }
    void SetUserName(const QString& user) { m_userName = user; }
    QString Password() const { return m_password; }
    void SetPassword(const QString& password) { m_password = password; }
    // When set, Connect uses it whole instead of data source, user and password
    QString ConnectionString() const { return m_connectionString; }
    void SetConnectionString(const QString& s) { m_connectionString = s; }
    bool Pooling() const { return m_pooling; }
    void SetPooling(bool on) { m_pooling = on; }
    int LoginTimeout() const { return m_loginTimeout; }
    void SetLoginTimeout(int seconds) { m_loginTimeout = seconds; }

    void Connect();
    // Closes every query's handle first; a query stays usable once the connection is back
    void Disconnect();
    bool Connected() const;
    void SetConnected(bool on) { on ? Connect() : Disconnect(); }

    // Informational records of the connection and its statements
    void SetInfoHandler(KOdbcInfoHandler handler);
    // Called with every SQL text a query of this connection is about to run;
    // may be changed while another thread runs a query
    void SetWillExecuteHandler(std::function<void(const QString& sql)> handler);
    void NotifyWillExecute(const QString& sql);

    QString GetInfoString(uint16_t infoType);
    int GetInfoSmallint(uint16_t infoType);
    uint32_t GetInfoInteger(uint16_t infoType);
    // Whether the driver offers the function (an SQL_API_* number)
    bool GetFunctions(uint16_t functionId);
    // SQL_DBMS_VER of the data source
    QString Version();
    QString DbmsName();
    QString DriverManagerVersion();

    // Manual-commit transactions: StartTransact switches auto-commit off until Commit or Rollback
    bool InTransaction() const { return m_inTransaction; }
    void StartTransact();
    void Commit();
    void Rollback();

    KOdbcBackendConnection* Backend() const { return m_conn.get(); }

    // Whether the data source carries one stream of results per connection: it allows one
    // active statement (SQL_MAX_CONCURRENT_ACTIVITIES 1), or it speaks the MySQL protocol, whose
    // further results of a procedure call stay on the wire until they are read. Asked once per
    // connect.
    bool OneResultStream();
    // Before `runner` sends a statement: on a one-stream connection every other query that still
    // has results pending reads them into memory first, so they are not lost and the new
    // statement does not meet them on the wire
    void BeforeRun(KOdbcQuery* runner);

private:
    friend class KOdbcQuery;
    void Attach(KOdbcQuery* q);
    void Detach(KOdbcQuery* q);
    void EndTransaction(bool commit);
    void Need();

    KOdbcBackend* m_backend;
    std::unique_ptr<KOdbcBackendConnection> m_conn;
    QString m_dataSource, m_userName, m_password, m_connectionString;
    bool m_pooling = false;
    int m_loginTimeout = 0;
    bool m_inTransaction = false;
    int m_oneStream = -1;  // unknown until asked
    KOdbcInfoHandler m_info;
    std::mutex m_willExecuteMutex;
    std::shared_ptr<std::function<void(const QString&)>> m_willExecute;
    std::mutex m_queriesMutex;
    std::vector<KOdbcQuery*> m_queries;
};
