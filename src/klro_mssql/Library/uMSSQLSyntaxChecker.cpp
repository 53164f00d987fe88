/*
 * Sends the source to the server and turns each message of the resulting database exception into
 * an editor message, with its line number split off where the text carries one.
 */
#include "uMSSQLSyntaxChecker.h"

#include "uKLR_Connection.h"
#include "uKLR_DBEvents.h"

TMSSQLServerMessage MSSQLParseServerMessage(const QString& message) {
    const qsizetype at = message.toUpper().indexOf(QLatin1String("LINE"));
    if (at < 0) return {message, -1};
    const qsizetype colon = message.indexOf(QLatin1Char(':'), at);
    if (colon < 0) return {message, -1};
    bool ok = false;
    const int number = message.mid(at + 4, colon - at - 4).trimmed().toInt(&ok);
    if (!ok) return {message, -1};
    return {message.mid(colon + 1).trimmed(), number - 1};
}

void TMSSQLSyntaxChecker::PerformSyntaxCheck() {
    ClearMessages();
    IKLR_Schema* schema = GetSchema();
    TKLR_Connection* connection = schema ? schema->GetConnection() : nullptr;
    // A missing schema ends here too, with the earlier messages already gone.
    if (!connection) throw Exception(QStringLiteral("The syntax check has no connection to the server."));
    try {
        connection->PerformSQL(QStringLiteral("SYNTAXCHECK"), GetSourceCode());
    } catch (const EKLR_DatabaseException& e) {
        for (int i = 0; i < e.GetMessageCount(); ++i) {
            const TMSSQLServerMessage m = MSSQLParseServerMessage(e.GetMessage(i));
            AddMessage(m.Text, TSourceInfo{m.Line, -1, 0, mlError});
        }
    }
}
