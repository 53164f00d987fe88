#include "uMySQLServerSession.h"

#include <exception>
#include <memory>

#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

void MY_SetSessionCharset(TKLR_Connection* connection, bool newerThan51) {
    // utf8 is three bytes a letter: a server that knows the four-byte form gets it
    try {
        connection->ExecuteDirect(newerThan51 ? QStringLiteral("SET NAMES 'utf8mb4'") : QStringLiteral("SET NAMES 'utf8'"));
    } catch (const std::exception&) {
        // the server's own character set stays
    }
}

QStringList MY_ServerDatabaseNames(TKLR_Connection* connection) {
    QStringList names;
    std::unique_ptr<TKLR_Cursor> q(connection->NewCursor(QStringLiteral("server databases")));
    q->GetSQL().SetText(QStringLiteral("SHOW DATABASES"));
    q->Open();
    try {
        for (; !q->GetEof(); q->Next()) names << q->GetFieldAsStringByName(QStringLiteral("Database"));
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return names;
}
