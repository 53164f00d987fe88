// The server's FLUSH commands, which the server properties window and the server node's "Flush"
// menu both run, with what the user is asked before and told after. Main thread only.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class TKLR_Connection;
class TKLR_ServerRegistration;
class QWidget;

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

// What the user is asked before a flush runs and told after it, on the server of that caption.
// The read lock's question says that it holds every other user's writes until UNLOCK TABLES or
// until the session that holds it ends; its result text says it ended with that session.
QString MyFlushQuestion(TMyFlushTask task, const QString& server);
QString MyFlushDoneText(TMyFlushTask task, const QString& server);
// Told while FLUSH TABLES WITH READ LOCK holds: OK unlocks the tables
QString MyReadLockHeldText(const QString& server);

// The flush of the server popup's items as the user meets it: the question first (anything but
// Yes runs nothing and answers false), then MySQL_Flush on a new server connection and what came
// of it. FLUSH TABLES WITH READ LOCK holds while the user is told so; OK sends UNLOCK TABLES and
// ends the session. A refused statement raises, as MySQL_Flush does.
bool MySQL_FlushAsked(TKLR_ServerRegistration* registration, TMyFlushTask task, QWidget* parent = nullptr);

// Runs the statements in order, each through one statement object, on a new server connection of
// the registration, disconnected and freed afterwards; the first refused statement raises (those
// before it stay done)
void MySQL_RunStatements(TKLR_ServerRegistration* registration, const QStringList& statements);
