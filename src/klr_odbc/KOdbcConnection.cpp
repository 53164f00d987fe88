/*
 * Opens and closes one backend link, runs manual-commit transactions over it and keeps a list of
 * the queries attached to it. Through that list the link's teardown reaches the queries, which
 * give up their handles before the link goes, and BeforeRun finds the ones with results still
 * pending. The transaction and information calls pass through Need, which throws without a live
 * link, while Version and DbmsName answer a null text instead. The two mutexes cover the query
 * list and the will-execute handler; the link, the settings and the transaction flag have no lock.
 */
#include "KOdbcConnection.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

#include "KOdbcQuery.h"

KOdbcConnection::KOdbcConnection(KOdbcBackend* backend)
    : m_backend(backend ? backend : &KOdbcBackend::Current()) {}

KOdbcConnection::~KOdbcConnection() {
    std::vector<KOdbcQuery*> queries;
    {
        std::lock_guard<std::mutex> g(m_queriesMutex);
        // Swapping empties the shared list while the lock is held and leaves a local copy to walk.
        // A Detach that arrives during the walk can then take the mutex and finds nothing to
        // erase.
        queries.swap(m_queries);
    }
    // Queries outlive their connection safely: they lose their handle and their link
    for (KOdbcQuery* q : queries) q->ConnectionGone();
    m_conn.reset();
}

void KOdbcConnection::Attach(KOdbcQuery* q) {
    std::lock_guard<std::mutex> g(m_queriesMutex);
    if (std::find(m_queries.begin(), m_queries.end(), q) == m_queries.end()) m_queries.push_back(q);
}

void KOdbcConnection::Detach(KOdbcQuery* q) {
    std::lock_guard<std::mutex> g(m_queriesMutex);
    m_queries.erase(std::remove(m_queries.begin(), m_queries.end(), q), m_queries.end());
}

void KOdbcConnection::Connect() {
    if (Connected()) return;
    // a link found lost: its statements and handle are released before a new one is made
    if (m_conn) Disconnect();
    if (!m_conn) {
        m_conn = m_backend->NewConnection(m_pooling);
        // The backend object survives Disconnect and is used again by the next Connect. The lambda
        // looks m_info up at each message, so SetInfoHandler works before or after this point.
        m_conn->SetInfoHandler([this](const KOdbcDiagList& d) {
            if (m_info) m_info(d);
        });
    }
    m_conn->SetLoginTimeout(m_loginTimeout);
    if (!m_connectionString.isEmpty())
        m_conn->DriverConnect(m_connectionString);
    else
        m_conn->Connect(m_dataSource, m_userName, m_password);
    // Reached only when the link was made, since a failed attempt throws above. The stream answer
    // is forgotten because the settings may now name another data source.
    m_inTransaction = false;
    m_oneStream = -1;
}

// Needs a live link, as m_conn is used unchecked; BeforeRun tests Connected() first. m_oneStream
// is -1 until asked, then 0 or 1.
bool KOdbcConnection::OneResultStream() {
    if (m_oneStream < 0) {
        bool one = false;
        try {
            one = m_conn->GetInfoSmallint(SQL_MAX_CONCURRENT_ACTIVITIES) == 1;
            // A data source reporting 0 (no limit) or more than 1 still counts as one stream when
            // its name says MySQL or MariaDB.
            if (!one) {
                const QString dbms = m_conn->GetInfoString(SQL_DBMS_NAME);
                one = dbms.contains(QLatin1String("MySQL"), Qt::CaseInsensitive) ||
                      dbms.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive);
            }
        } catch (const EOdbcError&) {
            one = false;  // a driver that cannot tell is taken at its word: several streams
        }
        m_oneStream = one ? 1 : 0;
    }
    return m_oneStream == 1;
}

void KOdbcConnection::BeforeRun(KOdbcQuery* runner) {
    std::vector<KOdbcQuery*> pending;
    {
        std::lock_guard<std::mutex> g(m_queriesMutex);
        for (KOdbcQuery* q : m_queries)
            if (q != runner && q->HasPendingResults()) pending.push_back(q);
    }
    // The driver is asked about streams last, and only when some other query has results to save.
    // Settle then runs with the list's mutex released.
    if (pending.empty() || !Connected() || !OneResultStream()) return;
    for (KOdbcQuery* q : pending) q->Settle();
}

void KOdbcConnection::Disconnect() {
    if (!m_conn) return;
    std::vector<KOdbcQuery*> queries;
    {
        std::lock_guard<std::mutex> g(m_queriesMutex);
        // Copied, not swapped as in the destructor: the queries stay attached and can run again
        // after the next Connect.
        queries = m_queries;
    }
    for (KOdbcQuery* q : queries) q->ReleaseHandle();
    // ODBC refuses to disconnect inside an open transaction, so the rollback comes first. Its
    // failure is swallowed so that the link is still closed, and a link already lost skips it.
    if (m_inTransaction && m_conn->Connected()) {
        try {
            m_conn->EndTran(false);  // an open transaction is rolled back, never committed by leaving
        } catch (const EOdbcError&) {
        }
    }
    m_inTransaction = false;
    m_conn->Disconnect();
}

bool KOdbcConnection::Connected() const { return m_conn && m_conn->Connected(); }

void KOdbcConnection::SetInfoHandler(KOdbcInfoHandler handler) { m_info = std::move(handler); }

void KOdbcConnection::SetWillExecuteHandler(std::function<void(const QString&)> handler) {
    std::lock_guard<std::mutex> g(m_willExecuteMutex);
    m_willExecute = handler ? std::make_shared<std::function<void(const QString&)>>(std::move(handler)) : nullptr;
}

void KOdbcConnection::NotifyWillExecute(const QString& sql) {
    std::shared_ptr<std::function<void(const QString&)>> h;
    {
        std::lock_guard<std::mutex> g(m_willExecuteMutex);
        // The copied shared pointer keeps the handler alive through the call even if another
        // thread replaces it meanwhile.
        h = m_willExecute;
    }
    if (h) (*h)(sql);  // called outside the lock: the handler may hand the text on
}

void KOdbcConnection::Need() {
    if (!Connected()) throw EOdbcError(QStringLiteral("Not connected"));
}

QString KOdbcConnection::GetInfoString(uint16_t infoType) {
    Need();
    return m_conn->GetInfoString(infoType);
}
int KOdbcConnection::GetInfoSmallint(uint16_t infoType) {
    Need();
    return m_conn->GetInfoSmallint(infoType);
}
uint32_t KOdbcConnection::GetInfoInteger(uint16_t infoType) {
    Need();
    return m_conn->GetInfoInteger(infoType);
}
bool KOdbcConnection::GetFunctions(uint16_t functionId) {
    Need();
    return m_conn->GetFunctions(functionId);
}
QString KOdbcConnection::Version() { return Connected() ? m_conn->GetInfoString(SQL_DBMS_VER) : QString(); }
QString KOdbcConnection::DbmsName() { return Connected() ? m_conn->GetInfoString(SQL_DBMS_NAME) : QString(); }
QString KOdbcConnection::DriverManagerVersion() { return m_backend->DriverManagerVersion(); }

void KOdbcConnection::StartTransact() {
    Need();
    if (m_inTransaction) return;
    // The flag follows the call: if the driver refuses manual commit, the exception leaves
    // InTransaction() false.
    m_conn->SetAutoCommit(false);
    m_inTransaction = true;
}

void KOdbcConnection::EndTransaction(bool commit) {
    Need();
    if (!m_inTransaction) return;
    m_conn->EndTran(commit);  // a failed commit keeps the transaction open for a rollback
    m_inTransaction = false;
    m_conn->SetAutoCommit(true);
}

void KOdbcConnection::Commit() { EndTransaction(true); }
void KOdbcConnection::Rollback() { EndTransaction(false); }
