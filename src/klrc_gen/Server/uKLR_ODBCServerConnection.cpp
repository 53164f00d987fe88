#include "uKLR_ODBCServerConnection.h"

#include "uKLR_PasswordMask.h"

TKLR_ODBCServerConnection::TKLR_ODBCServerConnection(TKLR_ODBCMonitorHub& hub) : m_hub(hub) {
    Odbc().SetPooling(false);
    Odbc().SetInfoHandler([this](const KOdbcDiagList& records) { KLR_ODBCInfoToOutput(*this, records); });
    m_hub.Join(Odbc());
}

TKLR_ODBCServerConnection::~TKLR_ODBCServerConnection() {
    FireDestroy();
    m_hub.Leave(Odbc());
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
    if (GetConnected()) return;
    DoBeforeConnect();
    try {
        KLR_ODBCOpenNamingDriver(
            [this] {
                Odbc().SetConnectionString(ConnectionString());
                Odbc().Connect();
            },
            DataSourceName(), DriverName(), DriverSettingPlace());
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

Exception* TKLR_ODBCServerConnection::Failure(const Exception& e) {
    EKLR_DatabaseException x = KLR_ODBCDatabaseError(e);
    // A password the server or the driver repeats is masked; a very short one would mask
    // letters of every word instead
    const QString password = GetPassword();
    if (password.size() < 3 || !x.Message().contains(password)) return x.Clone();
    QStringList lines;
    for (const QString& line : x.Messages()) lines.append(MaskPasswordValue(line, {password}));
    auto* masked = new EKLR_DatabaseException(KStringList(lines));
    masked->SetMessage(lines.join(QLatin1Char('\n')));
    return masked;
}
