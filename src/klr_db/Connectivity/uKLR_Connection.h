// The server-neutral connection and transaction. Each connectivity library derives its own classes;
// the base keeps what every library shares: parameter lists, listeners and their events, the
// statements and transactions bound to the connection, the session link and the usage counter.
//
// Lifetime: connections, transactions and the access objects bound to them (statements, cursors,
// datasets, stored procedures, scripts) belong to whoever asked for them and can be freed in any
// order. A connection that dies unlinks everything bound to it; the base link then reads nil, and
// RequireConnection raises EKLR_NotBoundError. Libraries read their connection and transaction
// through these base links rather than keeping pointers of their own.
//
// Library destructors call FireDestroy() first, while the object is whole, so that destroy
// listeners may still look at it; the base destructor does it otherwise.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <vector>

#include <QtCore/QString>

#include "uKLR_DBEvents.h"
#include "uKLR_ListenerList.h"
#include "uKLR_StringList.h"
#include "uKLR_Types.h"

class KLR_CallLock;
class TKLR_Connection;
class TKLR_Cursor;
class TKLR_Dataset;
class TKLR_Session;
class TKLR_Statement;
class TKLR_Transaction;

// Base of every object bound to a connection (and optionally a transaction): holds the two links
// and keeps them valid when the connection or transaction dies first.
class TKLR_AccessObject {
public:
    TKLR_AccessObject() = default;
    TKLR_AccessObject(const TKLR_AccessObject&) = delete;
    TKLR_AccessObject& operator=(const TKLR_AccessObject&) = delete;
    virtual ~TKLR_AccessObject();

    // nil when never bound or when the connection (transaction) was destroyed
    TKLR_Connection* BoundConnection() const;
    TKLR_Transaction* BoundTransaction() const;
    // The bound connection, or EKLR_NotBoundError naming `what`
    TKLR_Connection& RequireConnection(const char* what = nullptr) const;
    TKLR_Transaction& RequireTransaction(const char* what = nullptr) const;

protected:
    // Set the links; answer the previous one. Nothing is fired.
    TKLR_Connection* LinkConnection(TKLR_Connection* connection);
    TKLR_Transaction* LinkTransaction(TKLR_Transaction* transaction);
    void UnlinkAll();

private:
    friend class TKLR_Connection;
    friend class TKLR_Transaction;
    TKLR_Connection* m_connection = nullptr;
    TKLR_Transaction* m_transaction = nullptr;
};

using TKLR_ConnectionNotify = std::function<void(TKLR_Connection* sender)>;

class TKLR_Connection {
public:
    TKLR_Connection();
    TKLR_Connection(const TKLR_Connection&) = delete;
    TKLR_Connection& operator=(const TKLR_Connection&) = delete;
    virtual ~TKLR_Connection();

    TKLR_ConnectionNotify OnBeforeConnect;
    TKLR_ConnectionNotify OnAfterConnect;
    TKLR_ConnectionNotify OnAfterDisconnect;

    // Called by libraries: at the end of a successful Connect, at the end of Disconnect, and at
    // the start of Connect.
    virtual void DoAfterConnect();
    virtual void DoAfterDisconnect();
    virtual void DoBeforeConnect();
    // Hands one event to every listener (first to last), then to the session's listeners
    virtual void DoConnectionEvent(TKLR_ConnectionEventType type, const QString& text, void* data);
    virtual void DoServerOutput(const QString& text);
    // One DoServerOutput per line (CR LF, CR or LF), each line after `prefix`
    virtual void DoServerOutputMulti(const QString& prefix, const QString& text);
    virtual void ResetConnectionInfo();

    virtual QString GetPassword();
    virtual QString GetUserName();
    virtual QString GetServerName();
    virtual QString GetProtocol();
    virtual QString GetDatabaseName();
    virtual int32_t GetSQLDialect();
    virtual void SetPassword(const QString& value);
    virtual void SetUserName(const QString& value);
    virtual void SetServerName(const QString& value);
    virtual void SetProtocol(const QString& value);
    virtual void SetDatabaseName(const QString& value);
    virtual void SetSQLDialect(int32_t value);

    virtual TKLR_ConnectionType GetConnectionType();
    virtual bool GetConnected();
    virtual QString GetServerVersion();
    // The library's own connection object, for library-specific callers
    virtual void* GetNativeConnection();
    virtual bool GetThreadSafe() { return false; }
    virtual bool GetSupportsMultipleTransactions() { return true; }
    virtual bool GetCanClone() { return true; }
    // The lock a library takes around each call on its handle, which a statement running on a
    // thread of its own marks busy (uKLR_CallLock); nil for a library without one
    virtual KLR_CallLock* GetCallLock() { return nullptr; }

    virtual void Connect();
    virtual void Disconnect();
    virtual void DropDatabase();
    virtual void CreateDatabase();
    virtual void WaitCursor() {}
    virtual void NormalCursor() {}
    virtual bool SupportsFeature(int32_t feature) { return false; }
    virtual QString GetExceptionAttribute(const std::exception& e, const QString& name) { return QString(); }
    virtual void PerformSQL(const QString& keyword, const QString& sql) {}
    // Runs `sql` through a statement of its own, freed also when Execute raises
    virtual void ExecuteDirect(const QString& sql);
    virtual QString GetProperty(const QString& name) { return QString(); }
    virtual void SetProperty(const QString& name, const QString& value) {}

    // Listeners: each at most once; registering a listed one keeps its place
    void RegisterListener(IKLR_ConnectionListener* listener);
    void UnregisterListener(IKLR_ConnectionListener* listener);
    int GetListenerCount() const { return m_listeners.Count(); }

    KStringList& GetParams() { return m_params; }
    void SetParams(const KStringList& params) { m_params = params; }
    KStringList& GetConnectionInfo() { return m_connectionInfo; }

    // Statements bound to this connection. AddStatement fires cetAddStatement when it was not yet
    // listed; RemoveStatement always fires cetRemoveStatement.
    void AddStatement(TKLR_Statement* statement);
    void RemoveStatement(TKLR_Statement* statement);
    int GetStatementCount() const;
    TKLR_Statement* GetStatement(int index) const;

    // Transactions bound to this connection (recorded by KLR_GetTransaction)
    int GetTransactionCount() const;
    TKLR_Transaction* GetTransaction(int index) const;

    bool GetIsClone() const { return m_isClone; }
    void SetIsClone(bool value) { m_isClone = value; }

    // The session the connection belongs to, or nil. Joining a session leaves the previous one.
    TKLR_Session* GetSession() const;

    int RefCountInc() { return ++m_refCount; }
    int RefCountDec() { return --m_refCount; }
    int GetRefCount() const { return m_refCount.load(); }

    TKLR_Cursor* NewCursor(const QString& callerInfo = QString());
    TKLR_Dataset* NewDataset(const QString& callerInfo = QString());
    TKLR_Statement* NewStatement(const QString& callerInfo = QString());
    TKLR_Transaction* NewTransaction();

protected:
    // Fires cetDestroy and unlinks the session, statements, transactions and bound objects; once.
    void FireDestroy();

private:
    friend class TKLR_AccessObject;
    friend class TKLR_Transaction;
    friend class TKLR_Session;
    void SetSessionLink(TKLR_Session* session);  // under the link lock

    KStringList m_params;
    KStringList m_connectionInfo;
    KListenerList<IKLR_ConnectionListener> m_listeners;
    std::vector<TKLR_Statement*> m_statements;
    std::vector<TKLR_Transaction*> m_transactions;
    std::vector<TKLR_AccessObject*> m_bound;
    TKLR_Session* m_session = nullptr;
    bool m_isClone = false;
    bool m_destroyFired = false;
    std::atomic<int> m_refCount{0};
};

struct TKLR_TransactionIsolation {
    int32_t Level = isoReadCommitted;  // TKLR_TransactionIsolationLevel, stored as 32 bits
    int32_t Custom = 0;                // kept and answered unchanged
    bool operator==(const TKLR_TransactionIsolation&) const = default;
};

using TTransactionStateChanged = std::function<void(TKLR_Transaction* sender)>;

class TKLR_Transaction {
public:
    TKLR_Transaction() = default;
    TKLR_Transaction(const TKLR_Transaction&) = delete;
    TKLR_Transaction& operator=(const TKLR_Transaction&) = delete;
    virtual ~TKLR_Transaction();

    TTransactionStateChanged OnStatusChanged;

    // Libraries call it when the transaction state of the connection changes
    virtual void DoOnStatusChanged();
    virtual bool GetInTransaction();
    virtual bool GetActive();
    // The bound connection (nil after it was destroyed). Libraries that override SetConnection
    // check the class and then call this one, which records the link.
    virtual TKLR_Connection* GetConnection();
    virtual void SetConnection(TKLR_Connection* connection);
    virtual bool GetReadOnly();
    virtual void SetReadOnly(bool value);
    virtual bool GetAutoCommit();
    virtual void SetAutoCommit(bool value);
    virtual TKLR_TransactionIsolation GetIsolation() { return m_isolation; }
    virtual void SetIsolation(const TKLR_TransactionIsolation& value) { m_isolation = value; }
    virtual void StartTransaction();
    virtual void Rollback();
    virtual void Commit();

    bool GetSeparateTransaction() const { return m_separate; }
    void SetSeparateTransaction(bool value) { m_separate = value; }

    TKLR_Connection* BoundConnection() const;
    TKLR_Connection& RequireConnection() const;
    // Access objects bound to this transaction
    int GetBoundObjectCount() const;
    // Records the connection link (and the connection's transaction list); nothing is fired.
    // KLR_GetTransaction and the default SetConnection use it.
    void LinkConnection(TKLR_Connection* connection);

private:
    friend class TKLR_AccessObject;
    friend class TKLR_Connection;
    TKLR_Connection* m_connection = nullptr;
    std::vector<TKLR_AccessObject*> m_bound;
    TKLR_TransactionIsolation m_isolation;
    bool m_separate = false;
};
