// The NexusDB connectivity classes: thin layers over the generic ODBC ones that reach the server
// through the NexusDB ODBC driver. The login values are those of the NexusDB registration: the
// server (host), its transport and port (parameters PROTOCOL: TCP, NAMEDPIPES or SHAREDMEMORY,
// and PORT, 16000 by default), the database alias (the database name; KLR_SERVER_CONNECTION and
// KLR_SERVER_CONNECTION_TEST name the server itself), user and password. The table passwords of
// the parameters TABLE_PASSWORD_n and PROMPTED_PASSWORD_n are handed to the server after
// connecting. The driver is the one the parameter ODBC_DRIVER names (its usual name by
// default); ODBC_DSN names a data source that holds the server settings instead. Transactions
// are as the driver reports them: explicit, committed or rolled back by the caller.
#pragma once

#include "uKLR_ODBCServerConnection.h"

// The name the NexusDB ODBC driver is registered under by default
extern const char* const kNexusDBDefaultDriver;

struct TKLR_NexusDBLogin {
    QString Server;
    QString Protocol;  // "TCP", "NAMEDPIPES", "SHAREDMEMORY" (or the transport index 0, 1, 2)
    QString Port;      // empty: 16000
    QString Database;  // the alias; the server connection names need none
    QString UserName;
    QString Password;
};

// The ODBC connection string: "DSN=" with a data source named (the data source says where the
// server is), else "Driver=", Server, Protocol and Port; then Database (unless the server itself
// is meant), UID and PWD, each value braced where it must be
QString NexusDBConnectionString(const QString& dsn, const QString& driver, const TKLR_NexusDBLogin& login);
// The decimal version text the NexusDB module reads (20500 and above: 2.05 or later) from what
// the driver answers: digits as they are; dotted numbers a.b.c as a * 10000 + b * 100 + c
// ("04.00.0012" gives 40012, "2.05" 20500); else empty
QString NexusDBVersionText(const QString& answer);
// The statement that hands one table password to the session, the password quoted
QString NexusDBAddPasswordSQL(const QString& password);

// The library's live connections and its one SQL monitor
TKLR_ODBCMonitorHub& KLR_NexusDBMonitorHub();

class TKLR_NexusDBConnection : public TKLR_ODBCServerConnection {
public:
    TKLR_NexusDBConnection();
    ~TKLR_NexusDBConnection() override;

    TKLR_ConnectionType GetConnectionType() override { return ctNexusDB; }
    QString ConnectionString() override;
    TKLR_NexusDBLogin Login();
    // "TIMEOUT": seconds a connect may take (-1 the driver's default, 0 none)
    void SetProperty(const QString& name, const QString& value) override;

protected:
    QString DefaultDriver() const override { return QString::fromLatin1(kNexusDBDefaultDriver); }
    QString AfterOpen() override;
    // The login password and the table passwords of the parameters
    QStringList Secrets() override;

private:
    QStringList TablePasswords();
};

class TKLR_NexusDBMonitor : public TKLR_ODBCMonitor {
public:
    // Raises "Internal error - already created a SQL Monitor component." while another lives
    TKLR_NexusDBMonitor() : TKLR_ODBCMonitor(KLR_NexusDBMonitorHub()) {}
};
