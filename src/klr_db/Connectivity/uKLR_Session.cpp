/*
 * Links connections into sessions, passes session events to listeners and builds the text that
 * identifies a session. A session enters the manager's list when constructed and leaves it when
 * destroyed. The connection list and the connections' back pointers change together under the link
 * lock, while the manager's list has a mutex of its own; the code here does not hold both at once.
 * Type, identifier and cloning work from connection 0, so they raise an exception on a session
 * without connections.
 */
#include "uKLR_Session.h"

#include <algorithm>

#include <QtCore/QtDebug>

#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_LinkLock.h"

using klr_detail::LinkGuard;
using klr_detail::LinkMutex;

namespace {
// Counts up and is not set back, so a destroyed session's number is not reused; being atomic, it
// gives sessions made in different threads different numbers.
std::atomic<int> g_nextSessionNumber{1};

// The part of a database name after its last path delimiter or drive colon
QString FileNamePart(const QString& name) {
    // "C:\data\emp.fdb" is cut at index 7 and gives "emp.fdb"; without a delimiter cut stays -1
    // and the whole name is returned.
    qsizetype cut = -1;
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) {
            cut = i;
            break;
        }
    }
    return name.mid(cut + 1);
}

struct TSessionManagerHolder {
    TKLR_SessionManager* Instance = new TKLR_SessionManager;
    ~TSessionManagerHolder() {
        delete Instance;
        Instance = nullptr;
    }
};
TSessionManagerHolder& SessionManagerHolder() {
    static TSessionManagerHolder h;
    return h;
}
}  // namespace

TKLR_SessionManager* SessionManager() { return SessionManagerHolder().Instance; }

// ---------------------------------------------------------------------------------------------
// TKLR_Session

TKLR_Session::TKLR_Session(TKLR_Connection* connection) {
    if (connection) {
        // SetSessionLink runs with this lock held, and the mutex is not recursive, so it must not
        // lock it again.
        LinkGuard g(LinkMutex());
        connection->SetSessionLink(this);
        m_connections.push_back(connection);
    }
    if (TKLR_SessionManager* sm = SessionManager()) sm->AddSession(this);
    m_sessionNumber = g_nextSessionNumber++;
}

TKLR_Session::~TKLR_Session() {
    IPtr<IKLR_ConnectionEvent> event(new TKLR_ConnectionEvent(nullptr, this, cetDestroy, QString(), nullptr));
    try {
        // Listeners run before the unlinking and without the link lock, so they can still call
        // GetConnection on this session. An exception leaving the destructor would end the
        // program.
        m_listeners.ForEach([&](IKLR_ConnectionListener* l) { l->KLR_ConnectionEvent(event.get()); });
    } catch (const std::exception& e) {
        qWarning().noquote() << "A session listener failed on cetDestroy:" << e.what();
    }
    m_listeners.Clear();
    if (TKLR_SessionManager* sm = SessionManager()) sm->RemoveSession(this);
    LinkGuard g(LinkMutex());
    // A connection that has since been linked to another session keeps that link.
    for (TKLR_Connection* c : m_connections)
        if (c->m_session == this) c->m_session = nullptr;
    m_connections.clear();
}

void TKLR_Session::DoSessionEvent(TKLR_Connection* connection, TKLR_ConnectionEventType type, void* data,
                                  const QString& text) {
    IPtr<IKLR_ConnectionEvent> event(new TKLR_ConnectionEvent(connection, this, type, text, data));
    m_listeners.ForEach([&](IKLR_ConnectionListener* l) { l->KLR_ConnectionEvent(event.get()); });
}

TKLR_Connection* TKLR_Session::GetConnection(int index) const {
    LinkGuard g(LinkMutex());
    if (index < 0 || index >= int(m_connections.size()))
        throw Exception(QStringLiteral("Internal program error in TKLR_Session.GetConnection(%1)").arg(index));
    return m_connections[size_t(index)];
}

int TKLR_Session::GetConnectionCount() const {
    LinkGuard g(LinkMutex());
    return int(m_connections.size());
}

void TKLR_Session::RemoveConnection(TKLR_Connection* connection) {
    LinkGuard g(LinkMutex());
    m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), connection), m_connections.end());
    if (connection && connection->m_session == this) connection->m_session = nullptr;
}

TKLR_Connection* TKLR_Session::CloneConnection(bool connect) {
    TKLR_Connection* clone = KLR_CloneConnection(GetConnection(0), connect);
    // Locked only now, because GetConnection above takes the same non-recursive mutex; a clone
    // that was to be connected has been through that step before it joins.
    LinkGuard g(LinkMutex());
    clone->SetSessionLink(this);
    m_connections.push_back(clone);
    return clone;
}

TKLR_ConnectionType TKLR_Session::GetSessionType() const { return GetConnection(0)->GetConnectionType(); }

QString TKLR_Session::GetSessionIdentifier() const {
    TKLR_Connection* c = GetConnection(0);
    QString name = m_sessionName;
    // Passwords are removed before the path is cut: cutting "PWD=a/b" first would leave "b", with
    // no key to recognise it by.
    if (name.trimmed().isEmpty())
        // A database name may be a whole connection string: never show its password
        name = FileNamePart(KLR_StripConnectionStringPasswords(c->GetDatabaseName()));
    // Firebird without a server, with database "C:\data\emp.fdb" and session number 3, gives
    // "local:emp.fdb:3"; with server "srv" it is "srv:emp.fdb:3".
    const TKLR_ConnectionType type = c->GetConnectionType();
    const QString server = KLR_StripConnectionStringPasswords(c->GetServerName());
    QString result;
    if ((type == ctInterBase || type == ctFirebird) && server.isEmpty())
        result = QStringLiteral("local:") + name;
    else
        result = server + QLatin1Char(':') + name;
    // Replaces the text built above, so an Oracle session shows neither server nor session name
    // but, for example, "app@sales:3".
    if (type == ctOracle) result = c->GetUserName() + QLatin1Char('@') + m_serviceName;
    return result + QLatin1Char(':') + QString::number(m_sessionNumber);
}

void TKLR_Session::RegisterListener(IKLR_ConnectionListener* listener) {
    if (listener) m_listeners.Add(listener);
}

void TKLR_Session::UnregisterListener(IKLR_ConnectionListener* listener) { m_listeners.Remove(listener); }

// ---------------------------------------------------------------------------------------------
// TKLR_SessionManager

void TKLR_SessionManager::AddSession(TKLR_Session* session) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (std::find(m_sessions.begin(), m_sessions.end(), session) == m_sessions.end()) m_sessions.push_back(session);
}

void TKLR_SessionManager::RemoveSession(TKLR_Session* session) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_sessions.erase(std::remove(m_sessions.begin(), m_sessions.end(), session), m_sessions.end());
}

TKLR_Session* TKLR_SessionManager::GetSession(int index) const {
    std::lock_guard<std::mutex> g(m_mutex);
    if (index < 0 || index >= int(m_sessions.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_sessions[size_t(index)];
}

// The count holds only for the moment of the call: another thread may remove a session before the
// next GetSession, which then raises EListError for the old last index.
int TKLR_SessionManager::GetSessionCount() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return int(m_sessions.size());
}
