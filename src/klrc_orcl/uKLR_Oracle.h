// The Oracle connectivity classes: thin layers over the generic ODBC ones that reach the server
// through Oracle's ODBC driver. The login values are those of the Oracle registration: a TNS
// alias, or host, port and service name of a direct connection (parameters CONNECTTYPE, PORT,
// SERVICENAME), user, password and the connect-as role (CONNECTAS). The driver is the one the
// parameter ODBC_DRIVER names (Oracle's usual name by default); ODBC_DSN names a data source
// that holds the server settings instead.
//
// Oracle commits only when told: a statement that may change data opens a transaction when none
// is open, and it stays open until the caller commits or rolls back. When the session asks for
// server output (parameter or property SERVEROUTPUT=ON), the lines DBMS_OUTPUT holds
// after a statement go to the connection's listeners.
#pragma once

#include "uKLR_ODBCServerConnection.h"

// The name the Oracle ODBC driver is registered under by default
extern const char* const kOracleDefaultDriver;

struct TKLR_OracleLogin {
    QString Server;       // the TNS alias, or the host of a direct connection
    QString ConnectType;  // "DIRECT" for host, port and service name; anything else: TNS
    QString Port;         // direct only; empty: 1521
    QString ServiceName;  // direct only
    QString UserName;
    QString Password;
    QString ConnectAs;    // "Normal" (or empty), "SYSDBA", "SYSOPER"
};

// The ODBC connection string: "DSN=" with a data source named (the data source says where the
// server is), else "Driver=" and DBQ (the TNS alias, or "//host:port/service"); then UID and
// PWD, each value braced where it must be. Raises EKLR_DatabaseException for a role the driver
// cannot log in as.
QString OracleConnectionString(const QString& dsn, const QString& driver, const TKLR_OracleLogin& login);
// The version text the Oracle module reads ("10.2.0.4.0") from what the server or the driver
// answers: a version of dotted numbers with the leading zeros of each part dropped
// (SQL_DBMS_VER "10.02.0040" gives "10.2.40"); the first such run of a longer text; else the
// text trimmed
QString OracleVersionText(const QString& answer);
// Whether a statement may change data, so that it opens a transaction: INSERT, UPDATE, DELETE,
// MERGE, LOCK TABLE, a PL/SQL block or call, SELECT ... FOR UPDATE (comments before it skipped)
bool OracleStatementOpensTransaction(const QString& sql);
// The PL/SQL block that reads the DBMS_OUTPUT lines the session holds, up to about 16,000
// bytes a call: ":more" is 1 when more lines wait, ":text" the lines, each ended by a line feed
extern const char* const kOracleReadServerOutput;

// The library's live connections and its one SQL monitor
TKLR_ODBCMonitorHub& KLR_OracleMonitorHub();

class TKLR_OracleConnection : public TKLR_ODBCServerConnection {
public:
    TKLR_OracleConnection();
    ~TKLR_OracleConnection() override;

    TKLR_ConnectionType GetConnectionType() override { return ctOracle; }
    // The database name given, else the login user (the session's own schema)
    QString GetDatabaseName() override;
    QString ConnectionString() override;
    TKLR_OracleLogin Login();

    // Server output: on, the lines DBMS_OUTPUT holds are read after every statement. Kept for
    // the next session; on a connected one DBMS_OUTPUT is enabled or disabled at once.
    bool GetServerOutput() const { return m_serverOutput; }
    void SetServerOutput(bool on);
    // The DBMS_OUTPUT lines waiting now (read and so taken from the server)
    QStringList ReadServerOutput();
    // Before a statement runs: a transaction for one that may change data
    void BeforeStatement(const QString& sql);
    // Commits the session's transaction when one is open (a statement that commits on its own)
    void CommitOpenTransaction();
    // "SERVEROUTPUT": "ON" or "OFF", as SetServerOutput
    QString GetProperty(const QString& name) override;
    void SetProperty(const QString& name, const QString& value) override;

protected:
    QString DefaultDriver() const override { return QString::fromLatin1(kOracleDefaultDriver); }
    QString AfterOpen() override;

private:
    void TellTransactions();
    bool m_serverOutput = false;
};

// A statement, cursor or dataset of the library: opens a transaction before a statement that
// may change data, and hands on the server output after it. Its property "AUTOCOMMIT" = "1"
// makes it commit on its own: it opens no transaction, and commits the session's when one is
// open ("0" ends that).
template <class Base>
class TKLR_OracleStatementT : public Base {
public:
    void SetProperty(const QString& name, const QString& value) override {
        if (name.compare(QLatin1String("AUTOCOMMIT"), Qt::CaseInsensitive) != 0) return;
        if (value == QLatin1String("1")) m_autoCommit = true;
        if (value == QLatin1String("0")) m_autoCommit = false;
    }
    void Execute() override {
        TKLR_OracleConnection* c = Conn();
        if (c && !m_autoCommit) c->BeforeStatement(this->GetSQL().Text());
        Base::Execute();
        if (c && m_autoCommit) c->CommitOpenTransaction();
        if (!c || !c->GetServerOutput() || !this->GetServerOutputToConnection()) return;
        for (const QString& line : c->ReadServerOutput()) this->DoServerOutput(QStringLiteral("< ") + line);
    }
    void Open(bool fetchAll = false) override {
        TKLR_OracleConnection* c = Conn();
        if (c && !m_autoCommit) c->BeforeStatement(this->GetSQL().Text());
        Base::Open(fetchAll);
    }

private:
    TKLR_OracleConnection* Conn() { return dynamic_cast<TKLR_OracleConnection*>(this->BoundConnection()); }
    bool m_autoCommit = false;
};

using TKLR_OracleDataset = TKLR_OracleStatementT<TKLR_ODBCDataset>;
using TKLR_OracleCursor = TKLR_OracleStatementT<TKLR_ODBCCursor>;

class TKLR_OracleMonitor : public TKLR_ODBCMonitor {
public:
    // Raises "Internal error - already created a SQL Monitor component." while another lives
    TKLR_OracleMonitor() : TKLR_ODBCMonitor(KLR_OracleMonitorHub()) {}
};
