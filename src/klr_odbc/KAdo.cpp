/*
 * Lets callers written for ADO work over an ODBC connection. Opening translates the connection
 * string, which either passes through or has its OLE DB settings renamed to ODBC ones, and then
 * connects. Transactions and SQL execution are handed to the ODBC connection and query objects,
 * with events fired after a transaction call has succeeded. A command keeps its own query bound to
 * the connection's ODBC object, while SQL run on the connection itself uses a temporary query.
 */
#include "KAdo.h"

#include "KOdbcConnectionString.h"

KAdoConnection::KAdoConnection(KOdbcBackend* backend) : m_odbc(backend) {}
KAdoConnection::~KAdoConnection() = default;

QString KAdoConnection::SqlServerDriverName() {
    // Read on each call; an unset variable and an empty one both lead to the default.
    const QString v = qEnvironmentVariable("KLR_SQLSERVER_ODBC_DRIVER");
    return v.isEmpty() ? QStringLiteral("FreeTDS") : v;
}

QString KAdoConnection::ToOdbcConnectionString(const QString& connectionString) {
    const KConnectionStringItems items = ParseConnectionString(connectionString);
    const QString provider = ConnectionStringValue(items, {QStringLiteral("Provider")}).trimmed();
    if (provider.isEmpty()) return connectionString;  // an ODBC string: used as given
    const QString p = provider.toUpper();
    // Compares the whole key, ignoring case.
    auto is = [&](const QString& key, std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (key.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    KConnectionStringItems out;
    // Matches by prefix, so names with a version suffix, such as MSDASQL.1, are recognized too;
    // the SQL Server providers below are matched the same way.
    if (p.startsWith(QLatin1String("MSDASQL"))) {
        // The OLE DB provider for ODBC: its extended properties are an ODBC string
        const QString ext = ConnectionStringValue(items, {QStringLiteral("Extended Properties")});
        // The embedded ODBC string wins outright: settings beside it, such as a user or a data
        // source, are not merged in.
        if (!ext.isEmpty()) return ext;
        for (const auto& it : items) {
            if (is(it.first, {"Provider", "Persist Security Info"})) continue;
            // Renames the OLE DB keys and keeps others as they are: Data Source=Sales;User ID=app
            // becomes DSN Sales and UID app.
            if (is(it.first, {"Data Source"})) out.append({QStringLiteral("DSN"), it.second});
            else if (is(it.first, {"User ID"})) out.append({QStringLiteral("UID"), it.second});
            else if (is(it.first, {"Password"})) out.append({QStringLiteral("PWD"), it.second});
            else if (is(it.first, {"Initial Catalog"})) out.append({QStringLiteral("Database"), it.second});
            else out.append(it);
        }
        return BuildConnectionString(out);
    }
    if (p.startsWith(QLatin1String("SQLOLEDB")) || p.startsWith(QLatin1String("SQLNCLI")) ||
        p.startsWith(QLatin1String("MSOLEDBSQL"))) {
        out.append({QStringLiteral("Driver"), SqlServerDriverName()});
        bool trusted = false;
        for (const auto& it : items) {
            if (is(it.first, {"Data Source", "Server", "Address", "Addr", "Network Address"})) {
                QString server = it.second.trimmed();
                QString port;
                // OLE DB writes the port after a comma, while the driver takes it as a setting of
                // its own: "db1, 1433" gives Server db1 and Port 1433. Without a comma no Port is
                // added.
                const qsizetype comma = server.indexOf(QLatin1Char(','));
                if (comma >= 0) {
                    port = server.mid(comma + 1).trimmed();
                    server = server.left(comma).trimmed();
                }
                if (server == QLatin1String("(local)") || server == QLatin1String(".")) server = QStringLiteral("127.0.0.1");
                out.append({QStringLiteral("Server"), server});
                if (!port.isEmpty()) out.append({QStringLiteral("Port"), port});
            } else if (is(it.first, {"Initial Catalog", "Database"})) {
                out.append({QStringLiteral("Database"), it.second});
            } else if (is(it.first, {"User ID", "UID", "User"})) {
                out.append({QStringLiteral("UID"), it.second});
            } else if (is(it.first, {"Password", "PWD"})) {
                out.append({QStringLiteral("PWD"), it.second});
            } else if (is(it.first, {"Application Name"})) {
                out.append({QStringLiteral("APP"), it.second});
            } else if (is(it.first, {"Workstation ID"})) {
                out.append({QStringLiteral("WSID"), it.second});
            } else if (is(it.first, {"Integrated Security", "Trusted_Connection"})) {
                const QString v = it.second.trimmed().toLower();
                // Only remembered here and added once after the loop, so when several such
                // settings occur the last one decides. Other values, such as "no", add nothing.
                trusted = v == QLatin1String("sspi") || v == QLatin1String("yes") || v == QLatin1String("true");
            }
            // the provider's other settings (Persist Security Info, Packet Size, ...) have no
            // counterpart in the driver and are left out
        }
        if (trusted) out.append({QStringLiteral("Trusted_Connection"), QStringLiteral("Yes")});
        // A FreeTDS setting for the character set on the client's side of the connection.
        out.append({QStringLiteral("ClientCharset"), QStringLiteral("UTF-8")});
        return BuildConnectionString(out);
    }
    // Reports the name as the caller spelled it, not the upper-case form used for matching.
    throw EOdbcError(QStringLiteral("The provider \"%1\" is not available; give an ODBC connection string "
                                    "(\"Driver=...;...\" or \"DSN=...;...\") instead")
                         .arg(provider));
}

void KAdoConnection::Open() {
    // An open connection is left alone, so a changed connection string takes effect only after
    // Close and another Open.
    if (Connected()) return;
    // Translation comes first: an unsupported provider throws before the ODBC connection is given
    // a string or asked to connect.
    m_odbc.SetConnectionString(ToOdbcConnectionString(m_connectionString));
    m_odbc.Connect();
}

void KAdoConnection::Close() { m_odbc.Disconnect(); }

// The event fires only if StartTransact did not throw; commit and rollback below follow the same
// order. ADO's BeginTrans answers the nesting level, and here that is always 1.
int KAdoConnection::BeginTrans() {
    m_odbc.StartTransact();
    if (OnBeginTransComplete) OnBeginTransComplete(*this);
    return 1;
}
void KAdoConnection::CommitTrans() {
    m_odbc.Commit();
    if (OnCommitTransComplete) OnCommitTransComplete(*this);
}
void KAdoConnection::RollbackTrans() {
    m_odbc.Rollback();
    if (OnRollbackTransComplete) OnRollbackTransComplete(*this);
}

int64_t KAdoConnection::Execute(const QString& sql) {
    KOdbcQuery q(&m_odbc);
    // Must come before SetSQLText, because setting the text is what creates parameters while
    // checking is on. The text then goes out without any being looked for.
    q.SetParamCheck(false);
    q.SetSQLText(sql);
    q.ExecSQL();
    // The query is local, so a result set the SQL produced ends with it; only the count is handed
    // back.
    return q.RowsAffected();
}

QString KAdoConnection::Version() { return m_odbc.DriverManagerVersion(); }

KAdoCommand::KAdoCommand(KAdoConnection* connection) { SetConnection(connection); }

void KAdoCommand::SetConnection(KAdoConnection* connection) {
    m_connection = connection;
    // The query points into the connection object, which the command does not own. A null
    // connection detaches the query as well.
    m_query.SetConnection(connection ? &connection->Odbc() : nullptr);
}

// Runs the command's own query, so its text, parameters and prepared setting remain for the next
// run.
int64_t KAdoCommand::Execute() {
    m_query.ExecSQL();
    return m_query.RowsAffected();
}
