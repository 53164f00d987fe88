// What the server libraries over ODBC share (MS SQL Server, Oracle, NexusDB): the connection
// string built from login values, the clear error of a driver that is not installed, the
// server's own words in a driver's message, the first value of a query, and the library's one
// SQL monitor over its live connections.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "KOdbcConnection.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBEvents.h"

// A connection string built item by item. Every value that holds a character which would end or
// open it (";", "{", "}", blanks at its ends) goes in braces with "}" doubled, so no value (a
// password holding ";" or "}") can end its item or add another; the others stay plain, since
// some drivers take braces literally. `braceEvery` braces every value (drivers that want them).
// The driver's name is braced always, as the driver manager expects it; raw items as written.
class TKLR_ODBCConnectionString {
public:
    explicit TKLR_ODBCConnectionString(bool braceEvery = false) : m_braceEvery(braceEvery) {}
    TKLR_ODBCConnectionString& Add(const char* key, const QString& value);
    TKLR_ODBCConnectionString& AddRaw(const char* key, const QString& value);
    // "DSN=dsn" when a data source is named, else "Driver={driver}"
    TKLR_ODBCConnectionString& AddSourceOrDriver(const QString& dsn, const QString& driver);
    QString Text() const { return m_items.join(QLatin1Char(';')); }

private:
    void AddBraced(const char* key, const QString& value);
    bool m_braceEvery;
    QStringList m_items;
};

// "[vendor][driver]text" -> "text": drivers put their names before what the server said
QString KLR_ODBCServerText(const QString& message);

// Whether a failed connect says that the driver the connection string names is not there: the
// driver manager knows no such driver (IM002) or cannot load its library (IM003, "Can't open lib")
bool KLR_ODBCDriverMissing(const EOdbcError& e);
// "The ODBC driver 'X' is not installed; install it or name another in <where>"
QString KLR_ODBCDriverMissingText(const QString& driver, const QString& where);
// Runs `open`. When it fails for a missing driver, raises EKLR_DatabaseException with the text
// above (with a data source named: that the data source is not defined or its driver is not
// installed); every other failure passes unchanged. No connection string enters the text.
void KLR_ODBCOpenNamingDriver(const std::function<void()>& open, const QString& dsn, const QString& driver,
                              const QString& where);

// The text a connection reports when its link to the server went
QString KLR_ODBCLinkLostText();
// A failure as the server libraries raise it: EKLR_DatabaseException whose lines (and message)
// are the server's own texts, unchanged but for the driver's "[vendor][driver]" prefixes. A lost
// link comes first as KLR_ODBCLinkLostText. Any other exception keeps its message.
EKLR_DatabaseException KLR_ODBCDatabaseError(const std::exception& e);

// The informational messages of a driver (what the server said besides results) as the
// connection's server output: each "< " and its text, then an empty line
void KLR_ODBCInfoToOutput(TKLR_Connection& connection, const KOdbcDiagList& records);

// First column of the first row of `sql` on the connection; an invalid QVariant without a row
QVariant KLR_ODBCFirstValue(KOdbcConnection& odbc, const QString& sql);

class TKLR_ODBCMonitor;

// A library's live ODBC connections and its one SQL monitor: a connection joins when made and
// leaves when freed; the monitor hears every statement of every live connection
class TKLR_ODBCMonitorHub {
public:
    void Join(KOdbcConnection& odbc);
    void Leave(KOdbcConnection& odbc);
    int LiveCount();

private:
    friend class TKLR_ODBCMonitor;
    std::mutex m_mutex;
    // Held while the monitor delivers a statement and by its destructor, so that a monitor is
    // never freed under a worker thread that is handing it a statement (recursive: a handler may
    // free its own monitor). Taken before m_mutex.
    std::recursive_mutex m_dispatch;
    std::vector<KOdbcConnection*> m_live;
    TKLR_ODBCMonitor* m_monitor = nullptr;
};

class TKLR_ODBCMonitor : public TKLR_SQLMonitor {
public:
    // Raises "Internal error - already created a SQL Monitor component." while the hub has one
    explicit TKLR_ODBCMonitor(TKLR_ODBCMonitorHub& hub);
    ~TKLR_ODBCMonitor() override;

    // The text handed on for an SQL text about to be sent (its passwords masked first):
    // "yyyy/mm/dd hh:nn:ss: <sql>"
    static QString FormatLine(const QDateTime& at, const QString& sql);

private:
    friend class TKLR_ODBCMonitorHub;
    void Hook(KOdbcConnection& odbc);
    static void Unhook(KOdbcConnection& odbc);

    TKLR_ODBCMonitorHub& m_hub;
};

// The entry-point record of a server library: each creator makes one of the named classes (the
// dataset class also serves as the library's statement). No procedure runner: a library that
// has one sets CreateStoredProcedure itself; the factory refuses an empty entry clearly.
template <class Connection, class Transaction, class Dataset, class Cursor, class Script, class Monitor>
TKLR_ConnectivityDLLEntryPoints KLR_ODBCServerEntryPoints(TKLR_ConnectionType type) {
    TKLR_ConnectivityDLLEntryPoints e;
    e.ConnectionType = type;
    e.CreateConnection = []() -> TKLR_Connection* { return new Connection(); };
    e.CreateTransaction = []() -> TKLR_Transaction* { return new Transaction(); };
    e.CreateStatement = []() -> TKLR_Statement* { return new Dataset(); };
    e.CreateCursor = []() -> TKLR_Cursor* { return new Cursor(); };
    e.CreateDataset = []() -> TKLR_Dataset* { return new Dataset(); };
    e.CreateScript = []() -> TKLR_Script* { return new Script(); };
    e.CreateSQLMonitor = []() -> TKLR_SQLMonitor* { return new Monitor(); };
    return e;
}
