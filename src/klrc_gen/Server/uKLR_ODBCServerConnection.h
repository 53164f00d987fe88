// The connection of a server library over the generic ODBC classes (Oracle, NexusDB): it keeps
// the login values as the registration gives them, makes its connection string from them, and
// reaches the server through the driver its parameters name ("ODBC_DRIVER", else the library's
// usual one) or through a data source ("ODBC_DSN"). It fires the connect events, joins its
// library's monitor hub, and raises every failure in the server's own words
// (EKLR_DatabaseException), a lost link first as such; no password enters an error.
#pragma once

#include "uKLR_ODBC.h"
#include "uKLR_ODBCServer.h"

class TKLR_ODBCServerConnection : public TKLR_ODBCConnection {
public:
    explicit TKLR_ODBCServerConnection(TKLR_ODBCMonitorHub& hub);
    ~TKLR_ODBCServerConnection() override;

    QString GetServerName() override { return m_serverName; }
    void SetServerName(const QString& value) override { m_serverName = value; }
    QString GetDatabaseName() override { return m_databaseName; }
    void SetDatabaseName(const QString& value) override { m_databaseName = value; }
    QString GetServerVersion() override { return GetConnected() ? m_serverVersion : QString(); }
    bool GetSupportsMultipleTransactions() override { return false; }

    void Connect() override;
    void Disconnect() override;
    // The failure in the server's words, the passwords of the statement that failed and the
    // secrets of the connection masked wherever the text repeats them
    Exception* Failure(const Exception& e, const QString& statement = QString()) override;

    // The data source named in the parameters (ODBC_DSN), else empty
    QString DataSourceName();
    // The driver named in the parameters (ODBC_DRIVER), else the library's usual one
    QString DriverName();
    // The connection string the login values make now
    virtual QString ConnectionString() = 0;
    // A parameter's value (name=value entries of the parameter list), trimmed
    QString Param(const char* name);

protected:
    virtual QString DefaultDriver() const = 0;
    // After the driver connected, before the connect event: the session's settings; its answer
    // is the server's version text
    virtual QString AfterOpen() = 0;
    // What no error text may show: the login password (more in a library that has more)
    virtual QStringList Secrets();
    // Where the error of a missing driver tells the user to name another
    static QString DriverSettingPlace();

private:
    TKLR_ODBCMonitorHub& m_hub;
    QString m_serverName, m_databaseName, m_serverVersion;
};
