/*
 * Stands in for a registered database when the user opens an ODBC or ADO source directly. The
 * constructor admits only these two types, and the later methods rely on it by testing for one and
 * taking the other as given. The full source goes to the connection alone; names and hints pass
 * through the password stripping first.
 */
#include "uKLR_DataSourceDatabase.h"

#include <memory>

#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBEvents.h"
#include "uKLR_DBSession.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_StringList.h"

TKLR_DataSourceDatabase::TKLR_DataSourceDatabase(TKLR_ConnectionType type, const QString& source,
                                                 const QString& userName, const QString& password)
    : m_type(type), m_source(source), m_userName(userName), m_password(password) {
    if (type != ctODBC && type != ctADO)
        throw EKLR(QStringLiteral("A data source is opened through ODBC or ADO only"));
}

QString TKLR_DataSourceDatabase::GetName() { return KLR_StripConnectionStringPasswords(m_source); }

void TKLR_DataSourceDatabase::FillHintProps(KStringList& hintProps) {
    // Source "Sales" with user "ann" over ODBC gives "Data Source=Sales" and "User=ann".
    hintProps.Add((m_type == ctODBC ? QStringLiteral("Data Source=") : QStringLiteral("Connection=")) + GetName());
    if (!m_userName.isEmpty()) hintProps.Add(QStringLiteral("User=") + m_userName);
}

TKLR_Connection* TKLR_DataSourceDatabase::GetConnection() {
    // Held here so that a setter that raises does not leak the connection; release() then hands it
    // to the caller.
    std::unique_ptr<TKLR_Connection> connection(KLR_GetConnection(m_type));
    if (!connection) throw EKLR(QStringLiteral("No connectivity library for %1 is loaded").arg(QLatin1String(m_type == ctODBC ? "ODBC" : "ADO")));
    connection->SetDatabaseName(m_source);
    // An empty user or password is not set, leaving the connection's own value untouched.
    if (!m_userName.isEmpty()) connection->SetUserName(m_userName);
    if (!m_password.isEmpty()) connection->SetPassword(m_password);
    return connection.release();
}

IPtr<TKLR_DatabaseSession> TKLR_DataSourceDatabase::GetDatabaseSession(TKLR_Connection* connection) {
    if (m_type == ctADO) return IPtr<TKLR_DatabaseSession>(new TADODatabaseSession(connection));
    return IPtr<TKLR_DatabaseSession>(new TODBCDatabaseSession(connection));
}
