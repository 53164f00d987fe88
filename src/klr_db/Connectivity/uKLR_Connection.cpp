/*
 * Keeps the links between connections, transactions, access objects and sessions valid while they
 * die in different orders. An access object or transaction holds a pointer to its connection, and
 * the connection holds a list entry back; both ends change together under the one mutex from
 * LinkMutex. Events take the other path: DoConnectionEvent runs with that mutex free and passes
 * one event to the connection's listeners, then to the session. Destruction joins the two:
 * FireDestroy first sends the event while the links stand, then cuts them under the mutex.
 */
#include "uKLR_Connection.h"

#include <algorithm>
#include <memory>

#include <QtCore/QtDebug>

#include "uKLR_ConnectivityFactory.h"
#include "uKLR_LinkLock.h"
#include "uKLR_Session.h"
#include "uKLR_Statement.h"

namespace klr_detail {
// One mutex serves the whole process, because a relink touches up to three objects: moving from
// connection A to B changes the mover, A's list and B's list. A lock per object would need a fixed
// order between them. It is not recursive, so code that holds it must not call BoundConnection,
// GetSession or DoConnectionEvent, which take it themselves.
std::mutex& LinkMutex() {
    static std::mutex m;
    return m;
}
}  // namespace klr_detail

using klr_detail::LinkGuard;
using klr_detail::LinkMutex;

namespace {
// Drops each occurrence of p and keeps the order of the rest; a pointer that is not listed changes
// nothing. The link lists are shared, so the caller holds the link mutex.
template <class T>
void EraseAll(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

const QString NULL_TEXT = QStringLiteral("<null>");

// ---------------------------------------------------------------------------------------------
// TKLR_AccessObject

TKLR_AccessObject::~TKLR_AccessObject() { UnlinkAll(); }

// The mutex covers the read of the pointer, not its later use: the caller has to keep the
// connection alive while working with the answer.
TKLR_Connection* TKLR_AccessObject::BoundConnection() const {
    LinkGuard g(LinkMutex());
    return m_connection;
}

TKLR_Transaction* TKLR_AccessObject::BoundTransaction() const {
    LinkGuard g(LinkMutex());
    return m_transaction;
}

// Reads the link through BoundConnection, so the mutex is free again before the message is built
// and thrown. With what = "Cursor" the text starts "Cursor has no connection"; a null what gives
// "The object has no connection".
TKLR_Connection& TKLR_AccessObject::RequireConnection(const char* what) const {
    TKLR_Connection* c = BoundConnection();
    if (!c)
        throw EKLR_NotBoundError(QStringLiteral("%1 has no connection (it was never bound, or its connection was destroyed)")
                                     .arg(what ? QLatin1String(what) : QLatin1String("The object")));
    return *c;
}

TKLR_Transaction& TKLR_AccessObject::RequireTransaction(const char* what) const {
    TKLR_Transaction* t = BoundTransaction();
    if (!t)
        throw EKLR_NotBoundError(QStringLiteral("%1 has no transaction (it was never bound, or its transaction was destroyed)")
                                     .arg(what ? QLatin1String(what) : QLatin1String("The object")));
    return *t;
}

// Passing null just detaches. Going from A to B takes this object out of A's list, appends it to
// B's and answers A.
TKLR_Connection* TKLR_AccessObject::LinkConnection(TKLR_Connection* connection) {
    LinkGuard g(LinkMutex());
    TKLR_Connection* previous = m_connection;
    // Without this early return, linking again to the same connection would move the object to the
    // end of its list.
    if (previous == connection) return previous;
    if (previous) EraseAll(previous->m_bound, this);
    m_connection = connection;
    if (connection) connection->m_bound.push_back(this);
    return previous;
}

// Independent of the connection link: binding a transaction neither sets this object's connection
// nor compares it with the transaction's.
TKLR_Transaction* TKLR_AccessObject::LinkTransaction(TKLR_Transaction* transaction) {
    LinkGuard g(LinkMutex());
    TKLR_Transaction* previous = m_transaction;
    if (previous == transaction) return previous;
    if (previous) EraseAll(previous->m_bound, this);
    m_transaction = transaction;
    if (transaction) transaction->m_bound.push_back(this);
    return previous;
}

// Both links go in one hold of the mutex, so a connection or transaction dying on another thread
// finds this object either fully listed or gone. A second call finds null links and does nothing.
void TKLR_AccessObject::UnlinkAll() {
    LinkGuard g(LinkMutex());
    if (m_connection) EraseAll(m_connection->m_bound, this);
    if (m_transaction) EraseAll(m_transaction->m_bound, this);
    m_connection = nullptr;
    m_transaction = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TKLR_Connection

TKLR_Connection::TKLR_Connection() = default;

// When a derived destructor has already called FireDestroy this does nothing. Otherwise the
// derived part is gone by now, and virtual calls made by listeners reach the base versions.
TKLR_Connection::~TKLR_Connection() { FireDestroy(); }

void TKLR_Connection::FireDestroy() {
    if (m_destroyFired) return;
    // Set before the event goes out, so a listener that leads back here cannot start a second
    // round.
    m_destroyFired = true;
    // Listeners (the factory among them) see the connection for the last time. This runs from a
    // destructor: a listener's exception must not end the program.
    try {
        // The session link still stands, so the session hears of the destruction too; unlinking
        // first would cut it off.
        DoConnectionEvent(cetDestroy, QString(), nullptr);
    } catch (const std::exception& e) {
        qWarning().noquote() << "A listener failed on cetDestroy:" << e.what();
    }

    // Taken only after the event, since DoConnectionEvent locks the same mutex through GetSession.
    LinkGuard g(LinkMutex());
    if (m_session) EraseAll(m_session->m_connections, this);
    m_session = nullptr;
    // The pointers are cleared directly: LinkConnection(nullptr) would lock the mutex again and
    // erase from the list being walked. The objects themselves are not freed.
    for (TKLR_AccessObject* o : m_bound)
        if (o->m_connection == this) o->m_connection = nullptr;
    m_bound.clear();
    // Transactions lose just their connection; access objects bound to them keep the transaction
    // link.
    for (TKLR_Transaction* t : m_transactions)
        if (t->m_connection == this) t->m_connection = nullptr;
    m_transactions.clear();
    // The list owns no statements, and no cetRemoveStatement is fired for those still in it.
    m_statements.clear();
}

void TKLR_Connection::DoAfterConnect() {
    // Cleared before the handler and listeners run, so they don't read details of an earlier
    // connect, and whatever they add stays.
    ResetConnectionInfo();
    if (OnAfterConnect) OnAfterConnect(this);
    DoConnectionEvent(cetAfterConnect, QString(), nullptr);
}

void TKLR_Connection::DoAfterDisconnect() {
    if (OnAfterDisconnect) OnAfterDisconnect(this);
    DoConnectionEvent(cetAfterDisconnect, QString(), nullptr);
}

void TKLR_Connection::DoBeforeConnect() {
    if (OnBeforeConnect) OnBeforeConnect(this);
}

// The session is read once, so the event and the forwarding at the end use the same one. What data
// holds depends on the type: the statement for cetAddStatement and cetRemoveStatement, null for
// the other events fired in these methods.
void TKLR_Connection::DoConnectionEvent(TKLR_ConnectionEventType type, const QString& text, void* data) {
    TKLR_Session* session = GetSession();
    IPtr<IKLR_ConnectionEvent> event(new TKLR_ConnectionEvent(this, session, type, text, data));
    m_listeners.ForEach([&](IKLR_ConnectionListener* l) { l->KLR_ConnectionEvent(event.get()); });
    if (session) session->DoSessionEvent(this, type, data, text);
}

void TKLR_Connection::DoServerOutput(const QString& text) { DoConnectionEvent(cetServerOutput, text, nullptr); }

// With prefix "> " and the text "a", line break, "b", listeners get two events, "> a" and "> b".
// Each goes through the virtual DoServerOutput, so an override sees every line.
void TKLR_Connection::DoServerOutputMulti(const QString& prefix, const QString& text) {
    KStringList lines;
    lines.SetText(text);
    for (const QString& line : lines) DoServerOutput(prefix + line);
}

void TKLR_Connection::ResetConnectionInfo() { m_connectionInfo.Clear(); }

// Reached when a library class does not override the method. KLR_ABSTRACT must not come back to
// the body, as those with a result have no return statement.
QString TKLR_Connection::GetPassword() { KLR_ABSTRACT(TKLR_Connection, GetPassword); }
QString TKLR_Connection::GetUserName() { KLR_ABSTRACT(TKLR_Connection, GetUserName); }
QString TKLR_Connection::GetServerName() { KLR_ABSTRACT(TKLR_Connection, GetServerName); }
QString TKLR_Connection::GetProtocol() { KLR_ABSTRACT(TKLR_Connection, GetProtocol); }
QString TKLR_Connection::GetDatabaseName() { KLR_ABSTRACT(TKLR_Connection, GetDatabaseName); }
int32_t TKLR_Connection::GetSQLDialect() { KLR_ABSTRACT(TKLR_Connection, GetSQLDialect); }
void TKLR_Connection::SetPassword(const QString&) { KLR_ABSTRACT(TKLR_Connection, SetPassword); }
void TKLR_Connection::SetUserName(const QString&) { KLR_ABSTRACT(TKLR_Connection, SetUserName); }
void TKLR_Connection::SetServerName(const QString&) { KLR_ABSTRACT(TKLR_Connection, SetServerName); }
void TKLR_Connection::SetProtocol(const QString&) { KLR_ABSTRACT(TKLR_Connection, SetProtocol); }
void TKLR_Connection::SetDatabaseName(const QString&) { KLR_ABSTRACT(TKLR_Connection, SetDatabaseName); }
void TKLR_Connection::SetSQLDialect(int32_t) { KLR_ABSTRACT(TKLR_Connection, SetSQLDialect); }
TKLR_ConnectionType TKLR_Connection::GetConnectionType() { KLR_ABSTRACT(TKLR_Connection, GetConnectionType); }
bool TKLR_Connection::GetConnected() { KLR_ABSTRACT(TKLR_Connection, GetConnected); }
QString TKLR_Connection::GetServerVersion() { KLR_ABSTRACT(TKLR_Connection, GetServerVersion); }
void* TKLR_Connection::GetNativeConnection() { KLR_ABSTRACT(TKLR_Connection, GetNativeConnection); }
void TKLR_Connection::Connect() { KLR_ABSTRACT(TKLR_Connection, Connect); }
void TKLR_Connection::Disconnect() { KLR_ABSTRACT(TKLR_Connection, Disconnect); }
void TKLR_Connection::DropDatabase() { KLR_ABSTRACT(TKLR_Connection, DropDatabase); }
void TKLR_Connection::CreateDatabase() { KLR_ABSTRACT(TKLR_Connection, CreateDatabase); }

void TKLR_Connection::ExecuteDirect(const QString& sql) {
    // Made by the factory and bound to this connection; this method sets no transaction on it.
    std::unique_ptr<TKLR_Statement> statement(NewStatement(QString()));
    statement->GetSQL().SetText(sql);
    statement->Execute();
}

void TKLR_Connection::RegisterListener(IKLR_ConnectionListener* listener) {
    if (listener) m_listeners.Add(listener);
}

void TKLR_Connection::UnregisterListener(IKLR_ConnectionListener* listener) { m_listeners.Remove(listener); }

void TKLR_Connection::AddStatement(TKLR_Statement* statement) {
    // Carries the decision out of the locked block, because the event must be fired with the mutex
    // free. A statement already listed gets neither a second entry nor an event.
    bool added = false;
    {
        LinkGuard g(LinkMutex());
        if (std::find(m_statements.begin(), m_statements.end(), statement) == m_statements.end()) {
            m_statements.push_back(statement);
            added = true;
        }
    }
    if (added) DoConnectionEvent(cetAddStatement, QString(), statement);
}

void TKLR_Connection::RemoveStatement(TKLR_Statement* statement) {
    {
        LinkGuard g(LinkMutex());
        EraseAll(m_statements, statement);
    }
    // Fired after the removal, so a listener that asks for GetStatementCount gets the reduced
    // count. The statement is passed on even if it was not listed.
    DoConnectionEvent(cetRemoveStatement, QString(), statement);
}

int TKLR_Connection::GetStatementCount() const {
    LinkGuard g(LinkMutex());
    return int(m_statements.size());
}

// Valid indexes run from 0 to count - 1: with three statements, -1 and 3 raise. Count and lookup
// lock separately, so if another thread removes statements between them, an index that was valid
// may raise or name a later statement.
TKLR_Statement* TKLR_Connection::GetStatement(int index) const {
    LinkGuard g(LinkMutex());
    if (index < 0 || index >= int(m_statements.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_statements[size_t(index)];
}

int TKLR_Connection::GetTransactionCount() const {
    LinkGuard g(LinkMutex());
    return int(m_transactions.size());
}

TKLR_Transaction* TKLR_Connection::GetTransaction(int index) const {
    LinkGuard g(LinkMutex());
    if (index < 0 || index >= int(m_transactions.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_transactions[size_t(index)];
}

TKLR_Session* TKLR_Connection::GetSession() const {
    LinkGuard g(LinkMutex());
    return m_session;
}

// The caller holds the link mutex, hence the direct read of m_session instead of GetSession. Only
// the old session's list is changed here; the entry in the new session's list is left to the
// caller.
void TKLR_Connection::SetSessionLink(TKLR_Session* session) {
    if (m_session == session) return;
    if (m_session) EraseAll(m_session->m_connections, this);
    m_session = session;
}

TKLR_Cursor* TKLR_Connection::NewCursor(const QString& callerInfo) { return KLR_GetCursor(this, callerInfo); }
TKLR_Dataset* TKLR_Connection::NewDataset(const QString& callerInfo) { return KLR_GetDataset(this, callerInfo); }
TKLR_Statement* TKLR_Connection::NewStatement(const QString& callerInfo) { return KLR_GetStatement(this, callerInfo); }
// The false leaves the transaction not marked as separate. The caller owns the result, while the
// connection lists it without owning it.
TKLR_Transaction* TKLR_Connection::NewTransaction() { return KLR_GetTransaction(this, false); }

// ---------------------------------------------------------------------------------------------
// TKLR_Transaction

TKLR_Transaction::~TKLR_Transaction() {
    // Bound objects outlive their transaction and read null from now on. Nothing is committed,
    // rolled back or fired here.
    LinkGuard g(LinkMutex());
    if (m_connection) EraseAll(m_connection->m_transactions, this);
    m_connection = nullptr;
    for (TKLR_AccessObject* o : m_bound)
        if (o->m_transaction == this) o->m_transaction = nullptr;
    m_bound.clear();
}

void TKLR_Transaction::DoOnStatusChanged() {
    if (OnStatusChanged) OnStatusChanged(this);
}

bool TKLR_Transaction::GetInTransaction() { KLR_ABSTRACT(TKLR_Transaction, GetInTransaction); }
bool TKLR_Transaction::GetActive() { KLR_ABSTRACT(TKLR_Transaction, GetActive); }
TKLR_Connection* TKLR_Transaction::GetConnection() { return BoundConnection(); }
void TKLR_Transaction::SetConnection(TKLR_Connection* connection) { LinkConnection(connection); }
bool TKLR_Transaction::GetReadOnly() { KLR_ABSTRACT(TKLR_Transaction, GetReadOnly); }
void TKLR_Transaction::SetReadOnly(bool) { KLR_ABSTRACT(TKLR_Transaction, SetReadOnly); }
bool TKLR_Transaction::GetAutoCommit() { KLR_ABSTRACT(TKLR_Transaction, GetAutoCommit); }
void TKLR_Transaction::SetAutoCommit(bool) { KLR_ABSTRACT(TKLR_Transaction, SetAutoCommit); }
void TKLR_Transaction::StartTransaction() { KLR_ABSTRACT(TKLR_Transaction, StartTransaction); }
void TKLR_Transaction::Rollback() { KLR_ABSTRACT(TKLR_Transaction, Rollback); }
void TKLR_Transaction::Commit() { KLR_ABSTRACT(TKLR_Transaction, Commit); }

TKLR_Connection* TKLR_Transaction::BoundConnection() const {
    LinkGuard g(LinkMutex());
    return m_connection;
}

TKLR_Connection& TKLR_Transaction::RequireConnection() const {
    TKLR_Connection* c = BoundConnection();
    if (!c)
        throw EKLR_NotBoundError(QStringLiteral(
            "The transaction has no connection (it was never bound, or its connection was destroyed)"));
    return *c;
}

int TKLR_Transaction::GetBoundObjectCount() const {
    LinkGuard g(LinkMutex());
    return int(m_bound.size());
}

// Access objects bound to this transaction keep their own connection link when it moves. The early
// return makes a repeated call harmless, which KLR_GetTransaction relies on.
void TKLR_Transaction::LinkConnection(TKLR_Connection* connection) {
    LinkGuard g(LinkMutex());
    if (m_connection == connection) return;
    if (m_connection) EraseAll(m_connection->m_transactions, this);
    m_connection = connection;
    if (connection) connection->m_transactions.push_back(this);
}
