// Sessions group the connection a navigator opened with the connections cloned from it for
// editors; the session manager lists the live sessions. A session does not own its connections:
// destroying it leaves them alive and without session, and a connection that dies leaves its
// session.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include <QtCore/QString>

#include "uKLR_DBEvents.h"
#include "uKLR_ListenerList.h"
#include "uKLR_Types.h"

class TKLR_Connection;

class TKLR_Session {
public:
    // Enters `connection` as entry 0 (it leaves any earlier session), joins the session manager
    // and takes the next session number.
    explicit TKLR_Session(TKLR_Connection* connection);
    TKLR_Session(const TKLR_Session&) = delete;
    TKLR_Session& operator=(const TKLR_Session&) = delete;
    // Fires cetDestroy (no sender) to the session listeners, leaves the session manager and
    // unlinks the connections without freeing them.
    virtual ~TKLR_Session();

    // Hands one event with this session to every session listener, first to last
    virtual void DoSessionEvent(TKLR_Connection* connection, TKLR_ConnectionEventType type, void* data,
                                const QString& text);

    // "Internal program error in TKLR_Session.GetConnection(<index>)" beyond the count
    TKLR_Connection* GetConnection(int index) const;
    int GetConnectionCount() const;
    void RemoveConnection(TKLR_Connection* connection);
    // A clone of connection 0, attached to this session after the others
    TKLR_Connection* CloneConnection(bool connect);
    TKLR_ConnectionType GetSessionType() const;
    QString GetSessionIdentifier() const;

    void RegisterListener(IKLR_ConnectionListener* listener);
    void UnregisterListener(IKLR_ConnectionListener* listener);

    int GetSessionNumber() const { return m_sessionNumber; }
    QString GetSessionName() const { return m_sessionName; }
    void SetSessionName(const QString& value) { m_sessionName = value; }
    QString GetServiceName() const { return m_serviceName; }
    void SetServiceName(const QString& value) { m_serviceName = value; }

private:
    friend class TKLR_Connection;
    std::vector<TKLR_Connection*> m_connections;  // under the link lock
    KListenerList<IKLR_ConnectionListener> m_listeners;
    int m_sessionNumber;
    QString m_sessionName;
    QString m_serviceName;
};

class TKLR_SessionManager {
public:
    TKLR_SessionManager() = default;
    ~TKLR_SessionManager() = default;
    void AddSession(TKLR_Session* session);
    void RemoveSession(TKLR_Session* session);
    TKLR_Session* GetSession(int index) const;
    int GetSessionCount() const;

private:
    mutable std::mutex m_mutex;
    std::vector<TKLR_Session*> m_sessions;
};

// The program's session manager (nil only after the library was finalised)
TKLR_SessionManager* SessionManager();
