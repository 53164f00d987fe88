/*
 * Takes a server connection from joining the monitor hub, through connecting and session setup, to
 * leaving the hub again. Connect opens the driver with the string the subclass makes, then lets
 * AfterOpen prepare the session and return the version text. Failure turns an exception into one
 * with the server's lines, with the secrets masked.
 */
#include "uKLR_ODBCServerConnection.h"

#include "uKLR_PasswordMask.h"

TKLR_ODBCServerConnection::TKLR_ODBCServerConnection(TKLR_ODBCMonitorHub& hub) : m_hub(hub) {
    Odbc().SetPooling(false);
    Odbc().SetInfoHandler([this](const KOdbcDiagList& records) { KLR_ODBCInfoToOutput(*this, records); });
    m_hub.Join(Odbc());
}

TKLR_ODBCServerConnection::~TKLR_ODBCServerConnection() {
    try {
        // an open transaction is rolled back, never committed by leaving
        if (Odbc().Connected()) Odbc().Disconnect();
    } catch (...) {
        // a dying connection never raises
    }
    FireDestroy();
    m_hub.Leave(Odbc());
    // The handler captures this object, so it must be gone before the object is. Messages that
    // arrive while disconnecting above still find it.
    Odbc().SetInfoHandler(nullptr);
}

QString TKLR_ODBCServerConnection::Param(const char* name) {
    return GetParams().Values(QLatin1String(name)).trimmed();
}

QString TKLR_ODBCServerConnection::DataSourceName() { return Param("ODBC_DSN"); }

QString TKLR_ODBCServerConnection::DriverName() {
    const QString named = Param("ODBC_DRIVER");
    return named.isEmpty() ? DefaultDriver() : named;
}

QString TKLR_ODBCServerConnection::DriverSettingPlace() { return QStringLiteral("the registration's options"); }

void TKLR_ODBCServerConnection::Connect() {
    // Connecting twice does nothing and fires no events.
    if (GetConnected()) return;
    DoBeforeConnect();
    try {
        KLR_ODBCOpenNamingDriver(
            [this] {
                // The string is made at each connect, so changed login values count from the next
                // one on.
                Odbc().SetConnectionString(ConnectionString());
                Odbc().Connect();
            },
            DataSourceName(), DriverName(), DriverSettingPlace());
        // Still inside the try: an error in the session setup closes the link below just as a
        // failed open is handled.
        m_serverVersion = AfterOpen();
    } catch (const Exception& e) {
        // a session whose settings failed is not left half made
        if (Odbc().Connected()) Odbc().Disconnect();
        RaiseFailure(e);
    }
    DoAfterConnect();
}

void TKLR_ODBCServerConnection::Disconnect() {
    Odbc().Disconnect();
    m_serverVersion.clear();
    DoAfterDisconnect();
}

QStringList TKLR_ODBCServerConnection::Secrets() { return {GetPassword()}; }

Exception* TKLR_ODBCServerConnection::Failure(const Exception& e, const QString& statement) {
    const EKLR_DatabaseException x = KLR_ODBCDatabaseError(e);
    // A very short secret is left alone: it would mask letters of every word instead
    QStringList secrets;
    for (const QString& s : Secrets())
        if (s.size() >= 3) secrets.append(s);
    QStringList lines;
    for (QString line : x.Messages()) {
        // Passwords written in the statement are masked first, then the connection's own secrets.
        if (!statement.isEmpty()) line = MaskPasswordsInServerMessage(line, statement);
        lines.append(MaskPasswordValue(line, secrets));
    }
    auto* masked = new EKLR_DatabaseException(KStringList(lines));
    // Joined from the masked lines, since the message of x still holds the unmasked text.
    masked->SetMessage(lines.join(QLatin1Char('\n')));
    return masked;
}
