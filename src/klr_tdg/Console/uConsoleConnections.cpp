/*
 * Splits server and database texts into the settings of a connection, and builds the text that
 * names its database in messages.
 */
#include "uConsoleConnections.h"

#include "uKLR_Connection.h"
#include "uKLR_DBEvents.h"

void KApplyInterBaseConnectString(TKLR_Connection* connection, const QString& connectString) {
    const int colon = connectString.indexOf(QLatin1Char(':'));
    // The colon must be past index 1, so the drive letter in "C:\a.fdb" is not taken for a server.
    // As the first colon splits, "srv:C:\a.fdb" gives "srv" and "C:\a.fdb".
    const bool remote = colon > 1 && !connectString.startsWith(QLatin1Char('/')) && !connectString.startsWith(QLatin1Char('\\'));
    if (!remote) {
        connection->SetDatabaseName(connectString);
        return;
    }
    connection->SetServerName(connectString.left(colon));
    connection->SetProtocol(QStringLiteral("2"));
    connection->SetDatabaseName(connectString.mid(colon + 1));
}

void KApplyServerName(TKLR_Connection* connection, const QString& server) {
    const int slash = server.lastIndexOf(QLatin1Char('/'));
    // "db1/3307" gives host "db1" and port "3307"; text whose only slash comes first stays whole.
    if (connection->GetConnectionType() == ctMySQL && slash > 0) {
        connection->SetServerName(server.left(slash));
        connection->GetParams().SetValue(QStringLiteral("PORT"), server.mid(slash + 1));
        return;
    }
    connection->SetServerName(server);
}

QString KConnectionDisplayName(TKLR_Connection* connection) {
    const TKLR_ConnectionType type = connection->GetConnectionType();
    const QString db = connection->GetDatabaseName();
    switch (type) {
    case ctInterBase:
    case ctFirebird: {
        const QString server = connection->GetServerName();
        return server.isEmpty() ? db : server + QLatin1Char(':') + db;
    }
    // For these types the database name is itself a connection string, which can hold a password.
    case ctODBC:
    case ctADO: return KLR_StripConnectionStringPasswords(db);
    default: return db;
    }
}
