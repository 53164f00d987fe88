// The server's FLUSH commands, which the server properties window and the server node's "Flush"
// menu both run. Main thread only.
#pragma once

#include <QtCore/QString>

class TKLR_Connection;
class TKLR_ServerRegistration;

enum TMyFlushTask {
    ftDESKeys,
    ftHosts,
    ftLogs,
    ftPrivileges,
    ftQueryCache,
    ftStatus,
    ftTables,
    ftTablesWithReadLock,
    ftUserResources,
};
inline constexpr int kMyFlushTaskCount = ftUserResources + 1;

// What follows "FLUSH " in the statement ("DES_KEY_FILE", ... "USER_RESOURCES")
QString MyFlushText(TMyFlushTask task);
// The menu caption ("DES Keys", ... "User Resources")
QString MyFlushCaption(TMyFlushTask task);

// Runs "FLUSH " + the task's text on the connection, connecting it first when it is not; leaves
// it connected
void MySQL_Flush(TKLR_Connection* connection, TMyFlushTask task);
// The same on a new server connection of the registration (which must be a MySQL server),
// disconnected and freed afterwards, also when the flush fails
void MySQL_Flush(TKLR_ServerRegistration* registration, TMyFlushTask task);
