// Test doubles of a connectivity library: small in-memory connection, transaction, statement,
// cursor, dataset, stored procedure, script, SQL monitor and server-names thread. Compiled into
// the test programs and into the test plug-ins.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "uKLR_BrowseServerNamesThread.h"
#include "uKLR_DB.h"

namespace klrfake {

// Process-wide switches and counters of the doubles (per module)
inline std::atomic<int> g_statementsDestroyed{0};
// Makes Execute fail in every fake statement, cursor and dataset of the module. It serves tests in
// which the object is created out of their reach, where FailExecute can't be set.
inline std::atomic<bool> g_failExecute{false};

// How many doubles (connections, transactions, statements, cursors, datasets, stored procedures,
// scripts) are alive: a member of each counts its object from construction to destruction
inline std::atomic<int> g_liveObjects{0};
struct TLiveObject {
    TLiveObject() { ++g_liveObjects; }
    // A copy is one more living object. Without this, the copy's destructor would count down an
    // object that was never counted up.
    TLiveObject(const TLiveObject&) { ++g_liveObjects; }
    // Both sides of an assignment exist already, so the count stays as it is.
    TLiveObject& operator=(const TLiveObject&) = default;
    ~TLiveObject() { --g_liveObjects; }
};
inline int LiveObjects() { return g_liveObjects.load(); }

class TFakeConnection : public TKLR_Connection {
public:
    explicit TFakeConnection(TKLR_ConnectionType type) : m_type(type) {}
    // Called in this destructor because the members and overrides of the class are still usable
    // here. In the base destructor they would be gone.
    ~TFakeConnection() override { FireDestroy(); }

    QStringList Log;  // setter calls in order
    bool FailConnect = false;

    QString GetPassword() override { return m_password; }
    QString GetUserName() override { return m_user; }
    QString GetServerName() override { return m_server; }
    QString GetProtocol() override { return m_protocol; }
    QString GetDatabaseName() override { return m_database; }
    int32_t GetSQLDialect() override { return m_dialect; }
    // Each setter logs its name and not its value, so a test can compare the order of the calls
    // with a plain list.
    void SetPassword(const QString& v) override { Log << QStringLiteral("Password"); m_password = v; }
    void SetUserName(const QString& v) override { Log << QStringLiteral("UserName"); m_user = v; }
    void SetServerName(const QString& v) override { Log << QStringLiteral("ServerName"); m_server = v; }
    void SetProtocol(const QString& v) override { Log << QStringLiteral("Protocol"); m_protocol = v; }
    void SetDatabaseName(const QString& v) override { Log << QStringLiteral("DatabaseName"); m_database = v; }
    void SetSQLDialect(int32_t v) override { Log << QStringLiteral("SQLDialect"); m_dialect = v; }
    TKLR_ConnectionType GetConnectionType() override { return m_type; }
    bool GetConnected() override { return m_connected; }
    QString GetServerVersion() override { return QStringLiteral("fake 1.0"); }
    void* GetNativeConnection() override { return nullptr; }
    void Connect() override {
        DoBeforeConnect();
        // The event before connecting has been fired by now, so a refused connection shows that
        // one without the one after it, and GetConnected stays false.
        if (FailConnect) throw Exception(QStringLiteral("connection refused"));
        m_connected = true;
        DoAfterConnect();
    }
    // There is no check for an open connection, so the event is fired on each call, even the
    // second in a row.
    void Disconnect() override {
        m_connected = false;
        DoAfterDisconnect();
    }

private:
    TKLR_ConnectionType m_type;
    QString m_password, m_user, m_server, m_protocol, m_database;
    int32_t m_dialect = 3;
    bool m_connected = false;
    TLiveObject m_counted;
};

class TFakeTransaction : public TKLR_Transaction {
    TLiveObject m_counted;

public:
    bool GetInTransaction() override { return m_in; }
    bool GetActive() override { return m_in; }
    bool GetReadOnly() override { return m_readOnly; }
    void SetReadOnly(bool v) override { m_readOnly = v; }
    bool GetAutoCommit() override { return m_autoCommit; }
    void SetAutoCommit(bool v) override { m_autoCommit = v; }
    // Starting, committing and rolling back report a status change each time, whether or not the
    // state was different before.
    void StartTransaction() override { m_in = true; DoOnStatusChanged(); }
    void Commit() override { m_in = false; DoOnStatusChanged(); }
    void Rollback() override { m_in = false; DoOnStatusChanged(); }

private:
    bool m_in = false, m_readOnly = false, m_autoCommit = false;
};

// The statement part shared by the fake statement, cursor and dataset
template <class Base>
class TFakeStatementT : public Base {
public:
    ~TFakeStatementT() override { ++g_statementsDestroyed; }

    bool FailExecute = false;
    // Atomic because one thread waits inside Execute while another watches Running and asks for
    // the cancel.
    std::atomic<bool> BlockUntilCancelled{false};
    std::atomic<bool> Running{false};

    KStringList& GetSQL() override { return m_sql; }
    void SetSQL(const KStringList& sql) override { m_sql = sql; }
    KStringList& GetMessages() override { return m_messages; }
    bool GetPrepared() override { return m_prepared; }
    void Prepare() override { m_prepared = true; this->DoAfterPrepare(); }
    void Unprepare() override { m_prepared = false; }
    TKLR_StatementType GetStatementType() override { return stUnknown; }
    int32_t GetRowsAffected() override { return m_rows; }
    QString GetPlan() override { return QString(); }
    bool CanCancel() override { return true; }
    // Only raises the flag. A blocked Execute sees it in its loop and throws on its own thread, so
    // this returns before the statement has stopped.
    bool CancelStatement() override {
        this->SetCancelRequested(true);
        return true;
    }
    // Calls are kept in order, and a name set twice appears twice.
    void SetParamBlobData(const QString& name, const QByteArray& data) override { Blobs.emplace_back(name, data); }
    void Execute() override {
        // A request made before this point is wiped out. A test that blocks the statement
        // therefore waits until Running is true before it cancels.
        this->SetCancelRequested(false);
        if (BlockUntilCancelled) {
            Running = true;
            while (!this->GetCancelRequested()) std::this_thread::yield();
            Running = false;
            throw Exception(QStringLiteral("cancelled"));
        }
        // A failure leaves the loop of events early: there is no server output, and the affected
        // rows keep the value from the last success, or -1 if there was none.
        if (FailExecute || g_failExecute) throw Exception(QStringLiteral("syntax error"));
        m_rows = 1;
        this->DoServerOutputMulti(QStringLiteral("> "), m_sql.Text());
        this->DoServerOutput(QStringLiteral("< 1 rows affected"));
        Base::Execute();
    }
    std::vector<std::pair<QString, QByteArray>> Blobs;

protected:
    KStringList m_sql, m_messages;
    bool m_prepared = false;
    int32_t m_rows = -1;
    TLiveObject m_counted;
};

class TFakeStatement : public TFakeStatementT<TKLR_Statement> {
public:
    // Fired from the final class, before the destructor of the shared template part runs, so the
    // SQL and the other members still exist for whoever is told.
    ~TFakeStatement() override { FireDestroy(); }
};

struct TFakeColumn {
    QString Name;
    TFieldType Type = ftString;
};

// The cursor part: a fixed table of columns and rows
template <class Base>
class TFakeCursorT : public TFakeStatementT<Base> {
public:
    std::vector<TFakeColumn> Columns;
    // The outer list holds the rows and the inner one their values in the order of Columns. Tests
    // fill both directly.
    std::vector<std::vector<QVariant>> Rows;
    bool LastOpenFetchAll = false;

    int GetFieldCount() override { return int(Columns.size()); }
    // Like the other field readers, this uses at(), so an index out of range throws instead of
    // reading foreign memory.
    QString GetFieldName(int i) override { return Columns.at(size_t(i)).Name; }
    TFieldType GetFieldType(int i) override { return Columns.at(size_t(i)).Type; }
    // The position and the active flag are set before the base class is called, so code that runs
    // during its Open already sees an open cursor on the first row.
    void Open(bool fetchAll = false) override {
        LastOpenFetchAll = fetchAll;
        m_active = true;
        m_pos = 0;
        Base::Open(fetchAll);
    }
    void Close() override {
        m_active = false;
        Base::Close();
    }
    void Next() override { ++m_pos; }
    // With no rows this is true at once, as 0 >= 0. With two rows it becomes true after the second
    // Next, and the field readers must not be called from then on.
    bool GetEof() override { return m_pos >= int(Rows.size()); }
    bool GetActive() override { return m_active; }
    // The state chosen by SetStateForTest shows only while the cursor is open. A closed one
    // reports dsInactive whatever was set.
    TDataSetState GetState() override { return m_active ? m_state : dsInactive; }
    bool FieldIsNull(int i) override { return Rows.at(size_t(m_pos)).at(size_t(i)).isNull(); }
    QString GetFieldAsString(int i) override { return Rows.at(size_t(m_pos)).at(size_t(i)).toString(); }

    void SetStateForTest(TDataSetState s) { m_state = s; }

protected:
    bool m_active = false;
    int m_pos = 0;
    TDataSetState m_state = dsBrowse;
};

class TFakeCursor : public TFakeCursorT<TKLR_Cursor> {
public:
    ~TFakeCursor() override { FireDestroy(); }
};

class TFakeDataset : public TFakeCursorT<TKLR_Dataset> {
public:
    ~TFakeDataset() override { FireDestroy(); }
    KDataSet* GetDataSet() override { return nullptr; }
    bool GetRequestLive() override { return m_live; }
    void SetRequestLive(bool v) override { m_live = v; }
    void First() override { Move(0); }
    void Last() override { Move(int(Rows.size()) - 1); }
    void Prior() override { Move(m_pos - 1); }

private:
    // The scroll events surround the change, so a listener finds the old position in the first and
    // the new one in the second. They are fired even if the position stays the same.
    void Move(int to) {
        BeforeScroll(nullptr);
        m_pos = to;
        AfterScroll(nullptr);
    }
    bool m_live = false;
};

class TFakeStoredProcedure : public TKLR_StoredProcedure {
public:
    QString GetProcedureName() override { return m_name; }
    void SetProcedureName(const QString& n) override { m_name = n; }

private:
    QString m_name;
    TLiveObject m_counted;
};

// Runs each line as one statement; a line beginning with "FAIL" fails
class TFakeScript : public TKLR_Script {
public:
    QStringList Ran;
    KStringList& GetScript() override { return m_script; }
    void SetScript(const KStringList& s) override { m_script = s; }
    void Execute() override {
        for (const QString& line : m_script) {
            // A copy, because the line itself is const and the handler gets a statement it may
            // change. What is run and noted in Ran is the text after the handler.
            QString statement = line;
            bool skip = false;
            DoOnStatement(this, statement, skip);
            // A skipped line leaves no trace: it is neither in Ran nor in the server output, and
            // it can't fail.
            if (skip) continue;
            if (statement.startsWith(QLatin1String("FAIL"))) {
                // An error ends the script unless the handler clears this. For the lines A, FAIL
                // x, B, Ran then holds A and B. If it stays set, Ran holds A and the exception is
                // thrown.
                bool raise = true;
                KStringList messages(QStringList{QStringLiteral("failed")});
                KStringList sql(QStringList{statement});
                DoOnError(this, 1, -1, messages, sql, raise);
                if (raise) throw Exception(QStringLiteral("script failed"));
                continue;
            }
            Ran << statement;
            DoServerOutput(QStringLiteral("> ") + statement);
        }
    }

private:
    KStringList m_script;
    TLiveObject m_counted;
};

class TFakeServerNamesThread : public TKLR_BrowseServerNamesThread {
public:
    // The list is written on the thread; a reader takes this lock after wait(). QThread's own
    // hand-over at its end lies in Qt's code, which the thread sanitizer does not see
    static std::mutex& NamesLock() {
        // One lock for all threads of this class, created on first use, which C++ guarantees to
        // happen once even when several threads arrive together.
        static std::mutex lock;
        return lock;
    }

protected:
    void Execute() override {
        const std::lock_guard<std::mutex> lock(NamesLock());
        // Without a list to fill the thread does nothing. Otherwise it adds one name built from
        // its parameter: the protocol TCP gives "TCP:srv1", which proves that the parameters
        // reached the thread.
        if (ServerNames) ServerNames->Add(GetParameters().Values(QStringLiteral("PROTOCOL")) + QStringLiteral(":srv1"));
    }
};

// A record with every creator of the doubles for connection type T
template <TKLR_ConnectionType T>
TKLR_ConnectivityDLLEntryPoints FakeEntryPoints() {
    TKLR_ConnectivityDLLEntryPoints ep;
    ep.ConnectionType = T;
    // T is a template argument, so the lambda needs no capture and can turn into a plain function
    // pointer. Each creator returns a new object that the caller has to delete.
    ep.CreateConnection = []() -> TKLR_Connection* { return new TFakeConnection(T); };
    ep.CreateTransaction = []() -> TKLR_Transaction* { return new TFakeTransaction; };
    ep.CreateStatement = []() -> TKLR_Statement* { return new TFakeStatement; };
    ep.CreateCursor = []() -> TKLR_Cursor* { return new TFakeCursor; };
    ep.CreateDataset = []() -> TKLR_Dataset* { return new TFakeDataset; };
    ep.CreateStoredProcedure = []() -> TKLR_StoredProcedure* { return new TFakeStoredProcedure; };
    ep.CreateScript = []() -> TKLR_Script* { return new TFakeScript; };
    // The monitor has no double of its own, and the base class is created directly.
    ep.CreateSQLMonitor = []() -> TKLR_SQLMonitor* { return new TKLR_SQLMonitor; };
    ep.CreateServerNamesThread = []() -> TKLR_BrowseServerNamesThread* { return new TFakeServerNamesThread; };
    return ep;
}

}  // namespace klrfake
