/*
 * Keeps the recordset settings and passes the connection, forward-only cursors and read-only locks
 * on to the underlying data set.
 */
#include "KAdoQuery.h"

KAdoQuery::KAdoQuery(KAdoConnection* connection) { SetConnection(connection); }

void KAdoQuery::SetConnection(KAdoConnection* connection) {
    m_connection = connection;
    KOdbcDataSet::SetConnection(connection ? &connection->Odbc() : nullptr);
}

void KAdoQuery::SetCursorType(KAdoCursorType t) {
    m_cursorType = t;
    const bool forward = t == KAdoCursorType::ForwardOnly;
    Query().SetForwardOnly(forward);
    SetUniDirectional(forward);
}

void KAdoQuery::SetLockType(KAdoLockType t) {
    m_lockType = t;
    if (t == KAdoLockType::ReadOnly) SetReadOnly(true);
}

void KAdoQuery::SetCacheSize(int rows) {
    // Throws before the assignment, so a refused size leaves the earlier one in place.
    if (rows < 1) throw EOdbcError(QStringLiteral("The cache size must be at least 1"));
    m_cacheSize = rows;
}
