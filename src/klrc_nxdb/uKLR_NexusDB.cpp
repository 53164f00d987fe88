/*
 * Builds the ODBC connection string of a NexusDB session, hands the table passwords to the server
 * and works out the version text. Login gathers the values, NexusDBConnectionString turns them
 * into text, and AfterOpen works on the open link, sending one statement per table password before
 * it answers the version. TablePasswords feeds both AfterOpen and Secrets, so that each password
 * sent is also listed as a secret. The connections of the library share one monitor hub.
 */
#include "uKLR_NexusDB.h"

#include <QtCore/QRegularExpression>

#include "KOdbcQuery.h"

const char* const kNexusDBDefaultDriver = "NexusDB V4 ODBC Driver";

namespace {
// Created at the first call and shared by the connections and KLR_NexusDBMonitorHub.
TKLR_ODBCMonitorHub& NexusHub() {
    static TKLR_ODBCMonitorHub hub;
    return hub;
}

// True for names that stand for no alias, so that the connection string gets no Database item. The
// two special names must match in case.
bool IsServerItself(const QString& database) {
    const QString d = database.trimmed();
    return d.isEmpty() || d == QLatin1String("KLR_SERVER_CONNECTION") || d == QLatin1String("KLR_SERVER_CONNECTION_TEST");
}

// "0", an empty value and unknown text all end as TCP, so the transport index 0 needs no test of
// its own.
QString ProtocolName(const QString& value) {
    const QString v = value.trimmed().toUpper();
    if (v == QLatin1String("1") || v == QLatin1String("NAMEDPIPES")) return QStringLiteral("NAMEDPIPES");
    if (v == QLatin1String("2") || v == QLatin1String("SHAREDMEMORY")) return QStringLiteral("SHAREDMEMORY");
    return QStringLiteral("TCP");
}
}  // namespace

TKLR_ODBCMonitorHub& KLR_NexusDBMonitorHub() { return NexusHub(); }

QString NexusDBConnectionString(const QString& dsn, const QString& driver, const TKLR_NexusDBLogin& login) {
    TKLR_ODBCConnectionString items;
    items.AddSourceOrDriver(dsn, driver);
    if (dsn.trimmed().isEmpty()) {
        items.Add("Server", login.Server.trimmed());
        items.Add("Protocol", ProtocolName(login.Protocol));
        items.Add("Port", login.Port.trimmed().isEmpty() ? QStringLiteral("16000") : login.Port.trimmed());
    }
    if (!IsServerItself(login.Database)) items.Add("Database", login.Database.trimmed());
    items.Add("UID", login.UserName);
    items.Add("PWD", login.Password);
    return items.Text();
}

QString NexusDBVersionText(const QString& answer) {
    const QString a = answer.trimmed();
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    // The round trip through a number drops leading zeros: "020500" gives "20500".
    if (digits.match(a).hasMatch()) return QString::number(a.toULongLong());
    // Not anchored, so text around the first dotted number is skipped; the third part may be
    // missing and then counts as 0.
    static const QRegularExpression dotted(QStringLiteral("(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = dotted.match(a);
    if (!m.hasMatch()) return QString();
    const qulonglong release = m.captured(3).toULongLong();
    // The release is capped at 99 so that it cannot spill into the part above it: "2.05.0120"
    // gives 20000 + 500 + 99 = 20599.
    return QString::number(m.captured(1).toULongLong() * 10000 + m.captured(2).toULongLong() * 100 + qMin(release, 99ULL));
}

QString NexusDBAddPasswordSQL(const QString& password) {
    QString v = password;
    // A quote inside the password would end the SQL literal early, so it is doubled: o'k is sent
    // as 'o''k'.
    v.replace(QLatin1String("'"), QLatin1String("''"));
    return QStringLiteral("SET PASSWORDS ADD '%1'").arg(v);
}

TKLR_NexusDBConnection::TKLR_NexusDBConnection() : TKLR_ODBCServerConnection(NexusHub()) {}
TKLR_NexusDBConnection::~TKLR_NexusDBConnection() = default;

TKLR_NexusDBLogin TKLR_NexusDBConnection::Login() {
    return {GetServerName(), Param("PROTOCOL"), Param("PORT"), GetDatabaseName(), GetUserName(), GetPassword()};
}

QString TKLR_NexusDBConnection::ConnectionString() {
    return NexusDBConnectionString(DataSourceName(), DriverName(), Login());
}

void TKLR_NexusDBConnection::SetProperty(const QString& name, const QString& value) {
    if (name.compare(QLatin1String("TIMEOUT"), Qt::CaseInsensitive) != 0) return;
    bool ok = false;
    const int seconds = value.trimmed().toInt(&ok);
    // Text that is no whole number leaves the timeout as it was.
    if (ok) Odbc().SetLoginTimeout(seconds < 0 ? 0 : seconds);
}

QStringList TKLR_NexusDBConnection::TablePasswords() {
    // in their order: TABLE_PASSWORD_1, 2, ... up to the first missing one, then the prompted ones
    QStringList passwords;
    for (const char* kind : {"TABLE_PASSWORD_", "PROMPTED_PASSWORD_"}) {
        // An empty value counts as missing: with numbers 1 and 3 set, only 1 is taken.
        for (int n = 1;; ++n) {
            const QString password = GetParams().Values(QLatin1String(kind) + QString::number(n));
            if (password.isEmpty()) break;
            passwords.append(password);
        }
    }
    return passwords;
}

QStringList TKLR_NexusDBConnection::Secrets() { return TKLR_ODBCServerConnection::Secrets() + TablePasswords(); }

QString TKLR_NexusDBConnection::AfterOpen() {
    // A statement that throws ends the loop, so the later passwords are not sent and no version is
    // answered.
    for (const QString& password : TablePasswords()) {
        KOdbcQuery q(&Odbc());
        // Keeps a colon inside a password from being taken for a parameter.
        q.SetParamCheck(false);
        q.SetSQLText(NexusDBAddPasswordSQL(password));
        q.ExecSQL();
    }
    return NexusDBVersionText(Odbc().Version());
}
