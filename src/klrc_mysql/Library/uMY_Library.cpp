/*
 * Runs MySQL statements, cursors, row batches and scripts over a connection's link and keeps the
 * client's picture of the server's transaction in step with them. A statement is parsed,
 * TxBeforeStatement opens or ends a transaction where needed, the link executes the text, and
 * TxNoteStatement records what it did to the transaction. Transaction objects are entries in a
 * participant list of the connection, guarded by m_txMutex; where link.Lock is needed as well, it
 * is taken first. SQL monitors sit in a process-wide list and are handed a text description of the
 * operations.
 */
#include "uMY_Library.h"

#include "uKLR_BatchInsert.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QIODevice>

#include <algorithm>

#include "tvXMLParser.h"
#include "uKLR_Interface.h"
#include "uKLR_PasswordMask.h"

namespace {

std::mutex g_monitorMutex;               // the list
// Recursive because a handler called during delivery may itself run a statement or delete a
// monitor on the same thread, and both take this lock again. It is taken before g_monitorMutex,
// never after it.
std::recursive_mutex g_monitorDispatch;  // held while items are delivered, and by destructors
std::vector<TMY_SQLMonitor*> g_monitors;
// Lets Monitor return without a lock or any formatting while nobody listens.
std::atomic<int> g_monitorCount{0};

// An empty result makes TxStart leave out the SET TRANSACTION part.
QString IsolationText(const TKLR_TransactionIsolation& iso) {
    switch (iso.Level) {
    case isoReadCommitted: return QStringLiteral("READ COMMITTED");
    case isoSnapshot: return QStringLiteral("REPEATABLE READ");
    default: return QString();  // custom: the server's setting stays
    }
}

// The statement without trailing terminators and blanks
QString StripTerminator(QString s) {
    // Each removed semicolon is followed by another trim, so "SELECT 1; ;" ends as "SELECT 1".
    s = s.trimmed();
    while (s.endsWith(u';')) s = s.left(s.size() - 1).trimmed();
    return s;
}

// KILL QUERY, as the library's cancel sends it (a killed connection is a lost one, not a cancel)
bool IsCancelError(const EMY_Error& e) { return e.ErrorNumber == 1317; }

}  // namespace

// ---------------------------------------------------------------------------------- monitor

TMY_SQLMonitor::TMY_SQLMonitor() {
    std::lock_guard<std::mutex> lock(g_monitorMutex);
    g_monitors.push_back(this);
    ++g_monitorCount;
}

// Waiting for the dispatch lock keeps a monitor alive while another thread delivers to it. The two
// locks are taken in the same order as in Monitor; the reverse order could deadlock.
TMY_SQLMonitor::~TMY_SQLMonitor() {
    std::lock_guard<std::recursive_mutex> dispatch(g_monitorDispatch);
    std::lock_guard<std::mutex> lock(g_monitorMutex);
    g_monitors.erase(std::remove(g_monitors.begin(), g_monitors.end(), this), g_monitors.end());
    --g_monitorCount;
}

// ------------------------------------------------------------------------------- connection

TMY_Connection::~TMY_Connection() {
    FireDestroy();
    std::vector<TMY_Transaction*> ts = TxTakeParticipants();
    (void)ts;
    m_link.Close();
}

// Builds the parameters afresh from the current properties. A PORT that is not a number from 1 to
// 65535, such as "70000", throws; an empty PORT or CHARACTER_SET keeps the default of
// KMY_ConnectParams.
KMY_ConnectParams TMY_Connection::ConnectParams() const {
    KMY_ConnectParams p;
    p.Host = m_server;
    p.User = m_user;
    p.Password = m_password;
    p.Database = m_database;
    const KStringList& params = const_cast<TMY_Connection*>(this)->GetParams();
    const QString port = params.Values(QStringLiteral("PORT")).trimmed();
    if (!port.isEmpty()) {
        bool ok = false;
        const uint v = port.toUInt(&ok);
        if (!ok || v == 0 || v > 65535) throw EMY_Error(QStringLiteral("Invalid port number \"%1\"").arg(port), 0);
        p.Port = v;
    }
    const QString cs = params.Values(QStringLiteral("CHARACTER_SET")).trimmed();
    if (!cs.isEmpty()) p.Charset = cs;
    return p;
}

void TMY_Connection::Connect() {
    DoBeforeConnect();
    // Read before the link is touched, so a bad port fails without disturbing it.
    const KMY_ConnectParams p = ConnectParams();
    {
        std::lock_guard<KLR_CallLock> lock(m_link.Lock);
        m_link.Open(p);
        // Kept as a copy, which ResetConnectionInfo hands out without asking the link again.
        m_serverVersion = m_link.ServerVersion();
    }
    (void)TxTakeParticipants();
    Monitor(QStringLiteral("Connect"), QString());
    DoAfterConnect();
}

void TMY_Connection::Disconnect() {
    // The participant list is already empty when the objects are told, so a handler that asks
    // GetInTransaction gets false. No COMMIT or ROLLBACK is sent: the server takes back open work
    // when the session ends.
    NotifyAll(TxTakeParticipants());
    {
        std::lock_guard<KLR_CallLock> lock(m_link.Lock);
        m_link.Close();
    }
    Monitor(QStringLiteral("Disconnect"), QString());
    DoAfterDisconnect();
}

void TMY_Connection::ResetConnectionInfo() {
    TKLR_Connection::ResetConnectionInfo();
    if (m_link.IsOpen()) GetConnectionInfo().SetValue(QStringLiteral("SERVER_VERSION"), m_serverVersion);
}

void TMY_Connection::CreateDatabase() {
    if (m_database.isEmpty()) throw EMY_Error(QStringLiteral("No database name given"), 0);
    const QString sql = QStringLiteral("CREATE DATABASE ") + KMY_QuoteName(m_database);
    Monitor(QStringLiteral("Create database"), sql);
    KMY_ConnectParams p = ConnectParams();
    // The database does not exist yet, so naming it while connecting would be refused. A link of
    // its own is used, which leaves the state of m_link alone.
    p.Database.clear();
    KMY_Link side;
    side.Open(p);
    side.Exec(sql);
}

void TMY_Connection::DropDatabase() {
    if (m_database.isEmpty()) throw EMY_Error(QStringLiteral("No database name given"), 0);
    const QString sql = QStringLiteral("DROP DATABASE ") + KMY_QuoteName(m_database);
    Monitor(QStringLiteral("Drop database"), sql);
    // An open link drops the database itself; otherwise a separate link is opened without a
    // default database.
    if (m_link.IsOpen()) {
        m_link.Exec(sql);
        return;
    }
    KMY_ConnectParams p = ConnectParams();
    p.Database.clear();
    KMY_Link side;
    side.Open(p);
    side.Exec(sql);
}

// The three number names return the same value. An unknown name, or an exception other than
// EMY_Error, gives a null string instead of an error.
QString TMY_Connection::GetExceptionAttribute(const std::exception& e, const QString& name) {
    const auto* my = dynamic_cast<const EMY_Error*>(&e);
    if (!my) return QString();
    const QString n = name.toUpper();
    if (n == QLatin1String("ERRNO") || n == QLatin1String("ERROR_NUMBER") || n == QLatin1String("SQLCODE"))
        return QString::number(my->ErrorNumber);
    if (n == QLatin1String("SQLSTATE")) return my->SqlState;
    return QString();
}

// Gate for work that needs a live server. Both failures carry error 2006, but the text tells a
// connection that is not open from one that broke. Neither case reconnects, because a new session
// would know nothing of the open transaction or the prepared statements.
KMY_Link& TMY_Connection::RequireLink() {
    if (!m_link.IsOpen()) throw EMY_Error(QStringLiteral("The connection is not connected"), 2006);
    if (m_link.Lost()) throw EMY_Error(QStringLiteral("Server has gone away"), 2006, QStringLiteral("HY000"));
    return m_link;
}

// Formats the item once and delivers it to a snapshot of the list, with the dispatch lock held
// throughout. The list lock is held just for the copy and for each look-up: a handler that creates
// or deletes a monitor needs it, and it is not recursive. A monitor created by a handler is not in
// the snapshot and first hears of the next item.
void TMY_Connection::Monitor(const QString& operation, const QString& sql, const QString& caller) {
    if (g_monitorCount.load() == 0) return;
    QStringList item;
    item << QStringLiteral("Time: %1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    item << QStringLiteral("Operation: %1").arg(operation);
    // Going through ConnectParams shows the default port where PORT is empty.
    item << QStringLiteral("Connection: %1:%2/%3").arg(m_server, QString::number(ConnectParams().Port), m_database);
    item << QStringLiteral("User: %1").arg(m_user);
    item << QStringLiteral("Caller: %1").arg(caller);
    if (!sql.isEmpty()) item << MaskPasswordLiterals(sql, true);
    const QString text = item.join(QStringLiteral("\r\n"));
    std::lock_guard<std::recursive_mutex> dispatch(g_monitorDispatch);
    std::vector<TMY_SQLMonitor*> snapshot;
    {
        std::lock_guard<std::mutex> lock(g_monitorMutex);
        snapshot = g_monitors;
    }
    for (TMY_SQLMonitor* m : snapshot) {
        // a handler may have freed a monitor that comes after its own
        {
            std::lock_guard<std::mutex> lock(g_monitorMutex);
            if (std::find(g_monitors.begin(), g_monitors.end(), m) == g_monitors.end()) continue;
        }
        m->DoOnStatement(text);
    }
}

// Resets the transaction state and hands the former participants over in one locked step, so no
// other thread sees a closed transaction that still has members. Callers pass the result to
// NotifyAll when the objects are to hear of it.
std::vector<TMY_Transaction*> TMY_Connection::TxTakeParticipants() {
    std::lock_guard<std::mutex> lock(m_txMutex);
    m_txOpen = false;
    m_txReadOnly = false;
    m_txByText = false;
    m_txStarter = nullptr;
    std::vector<TMY_Transaction*> ts;
    ts.swap(m_participants);
    return ts;
}

// Must run without m_txMutex: a status handler may call GetInTransaction, which locks it through
// TxJoined, and the mutex is not recursive.
void TMY_Connection::NotifyAll(const std::vector<TMY_Transaction*>& ts) {
    for (TMY_Transaction* t : ts) t->DoOnStatusChanged();
}

bool TMY_Connection::TxJoined(const TMY_Transaction* t) const {
    std::lock_guard<std::mutex> lock(m_txMutex);
    return m_txOpen && std::find(m_participants.begin(), m_participants.end(), t) != m_participants.end();
}

// Three outcomes: join the transaction that is open, end a read-only one and start anew, or just
// start. Joining keeps the isolation level and access mode the open transaction already has; those
// of t are not applied. The link lock is held from the check to the new state, so two threads
// going through here cannot both send START TRANSACTION.
void TMY_Connection::TxStart(TMY_Transaction* t) {
    KMY_Link& link = RequireLink();
    std::lock_guard<KLR_CallLock> linkLock(link.Lock);
    bool readOnlyOpen = false;
    {
        std::lock_guard<std::mutex> lock(m_txMutex);
        readOnlyOpen = m_txOpen && m_txReadOnly && !t->GetReadOnly();
        if (m_txOpen && !readOnlyOpen) {
            // Starting twice must not list the object twice, or TxEnd would count it as another
            // holder.
            if (std::find(m_participants.begin(), m_participants.end(), t) == m_participants.end()) m_participants.push_back(t);
            return;  // joins the server's open transaction; nothing is sent
        }
    }
    // A writing object never joins a read-only transaction: it ends before this one starts (the
    // isolation of the next transaction cannot be set while one is open)
    if (readOnlyOpen) TxEndReadOnly();
    const QString iso = IsolationText(t->GetIsolation());
    QString sql;
    // Without SESSION or GLOBAL the level applies to the next transaction only, so it has to be
    // sent directly before the START.
    if (!iso.isEmpty()) sql = QStringLiteral("SET TRANSACTION ISOLATION LEVEL ") + iso + QStringLiteral("; ");
    sql += t->GetReadOnly() ? QStringLiteral("START TRANSACTION READ ONLY") : QStringLiteral("START TRANSACTION READ WRITE");
    Monitor(QStringLiteral("Start transaction"), sql);
    link.Exec(sql);
    {
        // Recorded after the server accepted the START; if Exec throws, no open transaction is
        // noted.
        std::lock_guard<std::mutex> lock(m_txMutex);
        m_txOpen = true;
        m_txReadOnly = t->GetReadOnly();
        m_txByText = false;
        m_txStarter = t;
        m_participants = {t};
    }
    t->DoOnStatusChanged();
}

// Commits a transaction noted as read-only and tells its participants; without one it does nothing
// and needs no live link. The state is tested again under the link lock, because another thread
// may have ended the transaction, or started a writing one, while this one waited.
void TMY_Connection::TxEndReadOnly() {
    const auto readOnlyOpen = [this] {
        std::lock_guard<std::mutex> lock(m_txMutex);
        return m_txOpen && m_txReadOnly;
    };
    if (!readOnlyOpen()) return;
    KMY_Link& link = RequireLink();
    std::lock_guard<KLR_CallLock> linkLock(link.Lock);
    if (!readOnlyOpen()) return;
    Monitor(QStringLiteral("Commit"), QStringLiteral("COMMIT"));
    // A cursor of the read-only transaction still reading keeps its rows (the link settles them)
    link.Exec(QStringLiteral("COMMIT"));
    NotifyAll(TxTakeParticipants());
}

// Example: A started the transaction and read-only B joined it. B's Commit or Rollback just takes
// B off the list, while A's sends the command and ends the transaction for both. A writing
// participant ends it for the others as well, even if it was not the starter.
void TMY_Connection::TxEnd(TMY_Transaction* t, bool commit) {
    if (!TxJoined(t)) return;  // never ends a transaction this object did not join
    bool leavesOnly = false;
    {
        std::lock_guard<std::mutex> lock(m_txMutex);
        // A read-only object in a transaction that another holds only leaves it
        const bool othersHold = m_txByText || m_participants.size() > 1;
        leavesOnly = t->GetReadOnly() && t != m_txStarter && othersHold;
        auto it = std::find(m_participants.begin(), m_participants.end(), t);
        if (leavesOnly && it != m_participants.end()) m_participants.erase(it);
    }
    if (leavesOnly) {
        t->DoOnStatusChanged();
        return;
    }
    KMY_Link& link = RequireLink();
    const QString sql = commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK");
    Monitor(commit ? QStringLiteral("Commit") : QStringLiteral("Rollback"), sql);
    {
        std::lock_guard<KLR_CallLock> linkLock(link.Lock);
        // If this throws, the participant list stays as it was, and the objects still count as
        // joined.
        link.Exec(sql);
    }
    NotifyAll(TxTakeParticipants());
}

// Called when a transaction object is destroyed or moves to another connection, so that the
// connection keeps no pointer to it. While others take part, or when the transaction was opened by
// statement text, it stays open.
void TMY_Connection::TxLeave(TMY_Transaction* t) {
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(m_txMutex);
        auto it = std::find(m_participants.begin(), m_participants.end(), t);
        if (it == m_participants.end()) return;
        m_participants.erase(it);
        if (m_txStarter == t) m_txStarter = nullptr;
        last = m_txOpen && m_participants.empty() && !m_txByText;
        if (last) m_txOpen = m_txReadOnly = false;
    }
    // The last object of an open transaction goes away: its work is not kept
    if (last && m_link.IsOpen()) {
        // This runs from a destructor, which must not let an exception out, so a failing ROLLBACK
        // is swallowed.
        try {
            m_link.Exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
}

namespace {

// Statements that change rows, which a read-only transaction refuses
bool WritesRows(TKLR_StatementType type) { return type == stInsert || type == stUpdate || type == stDelete || type == stExecProcedure; }

}  // namespace

// To be called before a statement is sent. With a transaction object that is not in autocommit
// mode, it makes sure the object has joined one that suits it. Otherwise a statement that writes
// rows first ends an open read-only transaction, in which the server would refuse it; reads leave
// that transaction alone.
void TMY_Connection::TxBeforeStatement(TMY_Transaction* t, TKLR_StatementType type) {
    if (t && !t->GetAutoCommit()) {
        bool start = !TxJoined(t);
        if (!start && !t->GetReadOnly()) {
            // joined while it was read-only itself
            std::lock_guard<std::mutex> lock(m_txMutex);
            // The object was switched to writing after it had joined; TxStart then replaces the
            // read-only transaction.
            start = m_txReadOnly;
        }
        if (start) TxStart(t);
        return;
    }
    if (WritesRows(type) && !(t && t->GetReadOnly())) TxEndReadOnly();
}

// To be called after a statement succeeded, to follow transaction commands given as SQL text. A
// START makes the server commit what was open, so the former participants are out and the bound
// object, if there is one, becomes starter and sole participant. Without one, m_txByText marks a
// transaction that no object owns.
void TMY_Connection::TxNoteStatement(TKLR_StatementType type, TMY_Transaction* bound) {
    if (type == stStartTrans) {
        std::vector<TMY_Transaction*> before = TxTakeParticipants();
        {
            std::lock_guard<std::mutex> lock(m_txMutex);
            m_txOpen = true;
            m_txByText = !bound;
            m_txStarter = bound;
            if (bound) m_participants.push_back(bound);
        }
        // Told after the new state is in place, so a bound object that was a participant before
        // sees itself as joined.
        NotifyAll(before);
    } else if (type == stCommitTrans || type == stRollbackTrans || type == stDDL) {
        // DDL commits implicitly
        bool open;
        {
            // The lock ends with this block because TxTakeParticipants takes it itself.
            std::lock_guard<std::mutex> lock(m_txMutex);
            open = m_txOpen;
        }
        if (open) NotifyAll(TxTakeParticipants());
    }
}

// ------------------------------------------------------------------------------ transaction

TMY_Transaction::~TMY_Transaction() {
    // Takes the object off the participant list, which would otherwise keep a dangling pointer.
    if (auto* c = dynamic_cast<TMY_Connection*>(BoundConnection())) c->TxLeave(this);
}

TMY_Connection& TMY_Transaction::Conn() {
    TKLR_Connection& c = RequireConnection();
    // The unchecked cast relies on SetConnection refusing other connection types.
    return static_cast<TMY_Connection&>(c);
}

// True for joined objects as well, not just for the one that started the transaction.
bool TMY_Transaction::GetInTransaction() {
    auto* c = dynamic_cast<TMY_Connection*>(BoundConnection());
    return c && c->TxJoined(this);
}

void TMY_Transaction::SetConnection(TKLR_Connection* connection) {
    if (connection && !dynamic_cast<TMY_Connection*>(connection))
        throw EMY_Error(QStringLiteral("A MySQL transaction needs a MySQL connection"), 0);
    // Comes after the type check, so a refused connection leaves the old binding and its
    // transaction untouched.
    if (auto* old = dynamic_cast<TMY_Connection*>(BoundConnection()); old && old != connection) old->TxLeave(this);
    TKLR_Transaction::SetConnection(connection);
}

void TMY_Transaction::StartTransaction() { Conn().TxStart(this); }
void TMY_Transaction::Commit() { Conn().TxEnd(this, true); }
void TMY_Transaction::Rollback() { Conn().TxEnd(this, false); }

// -------------------------------------------------------------------------------- statement

template <class Base>
TMY_Connection& TMY_StatementImpl<Base>::Conn() {
    return static_cast<TMY_Connection&>(this->RequireConnection("The statement"));
}

template <class Base>
void TMY_StatementImpl<Base>::SetConnection(TKLR_Connection* connection) {
    if (connection && !dynamic_cast<TMY_Connection*>(connection))
        throw EMY_Error(QStringLiteral("A MySQL statement needs a MySQL connection"), 0);
    // The prepared statement belongs to the old connection's link, so it is released before the
    // base class changes the binding.
    DropResults();
    m_stmt.Free();
    m_stmtText.clear();
    Base::SetConnection(connection);
}

template <class Base>
void TMY_StatementImpl<Base>::SetTransaction(TKLR_Transaction* transaction) {
    if (transaction && !dynamic_cast<TMY_Transaction*>(transaction))
        throw EMY_Error(QStringLiteral("A MySQL statement needs a MySQL transaction"), 0);
    Base::SetTransaction(transaction);
}

// Brings m_parsed and m_values in line with the SQL text and does nothing when the text is
// unchanged. Named values survive an edit: with a=1 and b=2, changing ":a, :b" to ":b, :c" keeps
// b=2 and leaves c null. An edit also clears m_prepared.
template <class Base>
void TMY_StatementImpl<Base>::Parse() {
    const QString text = m_sql.Text();
    if (m_parsedFrom && *m_parsedFrom == text) {
        if (!m_parsed.Error.isEmpty()) throw EMY_Error(m_parsed.Error, 0);
        return;
    }
    const QStringList oldNames = m_parsed.Names;
    const std::vector<QVariant> oldValues = m_values;
    if (m_paramCheck) m_parsed = KMY_ParseParams(text);
    else m_parsed = KMY_ParsedSQL{text, {}, {}};
    m_values.assign(size_t(m_parsed.Names.size()), QVariant());
    for (int i = 0; i < m_parsed.Names.size(); ++i)
        for (int k = 0; k < oldNames.size(); ++k)
            if (oldNames[k].compare(m_parsed.Names[i], Qt::CaseInsensitive) == 0) m_values[size_t(i)] = oldValues[size_t(k)];
    // Set before the error is thrown, so later calls with the same text take the early exit above
    // and throw the same error without parsing again.
    m_parsedFrom = text;
    m_prepared = false;
    if (!m_parsed.Error.isEmpty()) throw EMY_Error(m_parsed.Error, 0);
}

// Takes the name with or without its colon, in any case. Parameters written as "?" have empty
// names and can be reached by index alone.
template <class Base>
int TMY_StatementImpl<Base>::ParamIndex(const QString& name) {
    Parse();
    QString n = name.startsWith(u':') ? name.mid(1) : name;
    for (int i = 0; i < m_parsed.Names.size(); ++i)  // positional markers have no name
        if (!n.isEmpty() && m_parsed.Names[i].compare(n, Qt::CaseInsensitive) == 0) return i;
    throw EMY_Error(QStringLiteral("Parameter \"%1\" not found").arg(name), 0);
}

template <class Base>
int TMY_StatementImpl<Base>::CheckIndex(int index) {
    // Parsing first makes the range check fit the current text, not the one parsed before an edit.
    Parse();
    if (index < 0 || index >= m_parsed.Names.size())
        throw EListError(QStringLiteral("Parameter index out of bounds (%1)").arg(index));
    return index;
}

// The type follows from the value held, not from the server, so a parameter without a value
// reports ftUnknown.
template <class Base>
TFieldType TMY_StatementImpl<Base>::GetParamDataType(int index) {
    const QVariant v = GetParamAsVariant(index);
    switch (v.typeId()) {
    case QMetaType::Int: return ftInteger;
    case QMetaType::LongLong: return ftLargeint;
    case QMetaType::Double: return ftFloat;
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::QByteArray: return ftBlob;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QString: return ftString;
    default: return ftUnknown;
    }
}

template <class Base>
void TMY_StatementImpl<Base>::LoadParamFromStream(const QString& name, QIODevice* stream) {
    if (!stream) throw EMY_Error(QStringLiteral("No stream given for parameter \"%1\"").arg(name), 0);
    // Reads from the stream's current position to its end; the bytes are stored as a QByteArray,
    // which GetParamDataType reports as ftBlob.
    SetParamAsVariantByName(name, stream->readAll());
}

// Text without placeholders is sent as a plain query by Run, so nothing is prepared on the server
// for it; it is merely marked as prepared.
template <class Base>
void TMY_StatementImpl<Base>::Prepare() {
    Parse();
    TMY_Connection& c = Conn();
    if (!m_parsed.Placeholders.empty()) {
        KMY_Link& link = c.RequireLink();
        std::lock_guard<KLR_CallLock> lock(link.Lock);
        const QByteArray bytes = link.Codec.Encode(m_parsed.Text);
        m_stmt.Prepare(link, bytes);
        m_stmtText = m_parsed.Text;
    }
    m_prepared = true;
    this->DoAfterPrepare();
}

template <class Base>
void TMY_StatementImpl<Base>::Unprepare() {
    DropResults();
    m_stmt.Free();
    m_stmtText.clear();
    m_prepared = false;
}

// Common path of Execute, Open and GetPlan. Text without placeholders goes to the link directly,
// other text through the prepared statement. A non-null explainOf replaces the text and skips both
// transaction steps, so asking for a plan neither starts nor ends a transaction. A cancel empties
// results and surfaces as EMY_Cancelled, while other errors pass through unchanged.
template <class Base>
int64_t TMY_StatementImpl<Base>::Run(std::vector<std::unique_ptr<KMY_Result>>& results, const QString& explainOf, bool stream) {
    Parse();
    TMY_Connection& c = Conn();
    KMY_Link& link = c.RequireLink();
    auto* tr = dynamic_cast<TMY_Transaction*>(this->GetTransaction());
    const bool plan = !explainOf.isNull();
    const QString text = plan ? explainOf : m_parsed.Text;
    const TKLR_StatementType type = plan ? stSelect : KMY_StatementType(text);
    if (!plan) c.TxBeforeStatement(tr, type);

    KMY_ThreadInit();
    std::lock_guard<KLR_CallLock> lock(link.Lock);
    // Clears a request left from an earlier run, which would otherwise turn this one into a
    // cancel.
    this->SetCancelRequested(false);
    c.Monitor(plan ? QStringLiteral("Plan") : QStringLiteral("Execute"), text, this->GetCallerInfo());
    if (!plan && this->GetServerOutputToConnection()) this->DoServerOutputMulti(QStringLiteral("> "), MaskPasswordLiterals(text, true));
    m_running = true;
    int64_t affected = 0;
    try {
        if (m_parsed.Placeholders.empty()) {
            affected = link.Run(link.Codec.Encode(text), &results, stream);
        } else {
            // m_stmtText tells what the server statement was prepared from. GetPlan prepares the
            // EXPLAIN text in the same m_stmt, so the next normal run finds a difference here and
            // prepares its own text again.
            if (!m_stmt.Prepared() || m_stmtText != text) {
                m_stmt.Prepare(link, link.Codec.Encode(text));
                m_stmtText = text;
            }
            std::vector<QVariant> values;
            values.reserve(m_parsed.Placeholders.size());
            // One value per "?", not per name: Placeholders {0, 1, 0} sends the first value twice.
            for (int p : m_parsed.Placeholders) values.push_back(m_values[size_t(p)]);
            affected = m_stmt.Execute(values, results, stream);
        }
    } catch (const EMY_Error& e) {
        m_running = false;
        if (this->GetCancelRequested() || IsCancelError(e)) {
            results.clear();
            throw EMY_Cancelled();
        }
        throw;
    }
    m_running = false;
    // A cancelled SLEEP() and the like end "successfully": the caller still hears of the cancel
    if (this->GetCancelRequested()) {
        results.clear();
        throw EMY_Cancelled();
    }
    if (!plan) {
        c.TxNoteStatement(type, tr);
        if (this->GetServerOutputToConnection()) {
            if (!results.empty()) {
                for (const auto& r : results)  // a streamed result's count is not known yet
                    if (!dynamic_cast<const KMY_StreamResult*>(r.get()))
                        this->DoServerOutput(QStringLiteral("< %1 row(s) fetched").arg(r->RowCount()));
            } else {
                this->DoServerOutput(QStringLiteral("< %1 row(s) affected").arg(affected));
            }
        }
    }
    return affected;
}

namespace {

// Whether the server ended the transaction with the statement that failed (a deadlock, a lock
// wait with innodb_rollback_on_timeout): its own word where it keeps one, else by the error
bool TransactionTakenBack(KMY_Link& link, unsigned error) {
    try {
        std::vector<std::unique_ptr<KMY_Result>> results;
        link.Run("SELECT @@in_transaction", &results);
        const char* const* data = nullptr;
        const unsigned long* lengths = nullptr;
        // A '0' says that no transaction is left on the session.
        if (!results.empty() && results.front()->NextRow(data, lengths) && data[0]) return data[0][0] == '0';
    } catch (const EMY_Error&) {
        // a server without the variable
    }
    return error == 1213;  // ER_LOCK_DEADLOCK
}

}  // namespace

// Number of rows ExecuteStaged may send in one request; 1 means row by row. Only an INSERT with
// parameters can have more. Array support is asked of the prepared statement, so the text is
// prepared here if it was not yet.
template <class Base>
int TMY_StatementImpl<Base>::GetBatchCapacity() {
    Parse();
    if (m_parsed.Placeholders.empty() || KMY_StatementType(m_parsed.Text) != stInsert) return 1;
    KMY_Link& link = Conn().RequireLink();
    std::lock_guard<KLR_CallLock> lock(link.Lock);
    if (!m_stmt.Prepared() || m_stmtText != m_parsed.Text) {
        m_stmt.Prepare(link, link.Codec.Encode(m_parsed.Text));
        m_stmtText = m_parsed.Text;
    }
    return m_stmt.SupportsArrays() ? 1000 : 1;
}

namespace {

// An array request made ready for the rows it was made of
struct TMY_StagedBatch : TKLR_StagedBatch {
    // Together with Columns and Count this pointer identifies the rows the block was built from;
    // ExecuteStaged compares it and does not read through it.
    const QVariant* Values = nullptr;  // the first row's
    int Columns = 0, Count = 0;
    std::unique_ptr<KMY_ArrayBlock> Block;
};

}  // namespace

template <class Base>
void TMY_StatementImpl<Base>::ExecuteBatch(const TKLR_RowBlock& rows, int first, int count) {
    ExecuteStaged(nullptr, rows, first, count);
}

// A null result is no error: ExecuteStaged then builds the request itself. The link lock is not
// taken, since the block before may hold it while it executes.
template <class Base>
std::unique_ptr<TKLR_StagedBatch> TMY_StatementImpl<Base>::StageBatch(const TKLR_RowBlock& rows, int first, int count) {
    // Only what the preparation fixed is read (the text parsed, the server statement's
    // parameters, the link's character set): the block before may be on its way meanwhile.
    // Anything else is left to ExecuteStaged.
    if (count <= 0 || !m_stmt.Prepared() || !m_parsedFrom || m_stmtText != m_parsed.Text ||
        rows.Columns() != int(m_parsed.Names.size()) || m_parsed.Placeholders.empty())
        return nullptr;
    auto staged = std::make_unique<TMY_StagedBatch>();
    staged->Values = rows.Row(first);
    staged->Columns = rows.Columns();
    staged->Count = count;
    // Maps each "?" to a column of the row block: VALUES (:a, :b, :a) gives {0, 1, 0}, so column 0
    // is sent twice.
    const std::vector<int> columns(m_parsed.Placeholders.begin(), m_parsed.Placeholders.end());
    staged->Block = m_stmt.StageArray(rows.Row(first), count, rows.Columns(), columns);
    return staged;
}

// Sends a block of rows as one array request, using the staged form if it fits. Without array
// support, or when the column count differs from the parameter count, the base class handles the
// rows. The capacity check also parses and prepares the text, which ExecuteArray below depends on.
template <class Base>
void TMY_StatementImpl<Base>::ExecuteStaged(TKLR_StagedBatch* staged, const TKLR_RowBlock& rows, int first, int count) {
    if (count <= 0) return;
    if (GetBatchCapacity() <= 1 || rows.Columns() != int(m_parsed.Names.size())) {
        Base::ExecuteBatch(rows, first, count);
        return;
    }
    // what was made ahead, if it was made of these rows
    auto* ready = dynamic_cast<TMY_StagedBatch*>(staged);
    // A block staged for other rows must not be sent in place of these, so start address, width
    // and count have to agree.
    if (ready && (ready->Values != rows.Row(first) || ready->Columns != rows.Columns() || ready->Count != count || !ready->Block))
        ready = nullptr;
    TMY_Connection& c = Conn();
    KMY_Link& link = c.RequireLink();
    auto* tr = dynamic_cast<TMY_Transaction*>(this->GetTransaction());
    c.TxBeforeStatement(tr, stInsert);
    KMY_ThreadInit();
    std::lock_guard<KLR_CallLock> lock(link.Lock);
    this->SetCancelRequested(false);
    c.Monitor(QStringLiteral("Execute"), m_parsed.Text, this->GetCallerInfo());
    const std::vector<int> columns(m_parsed.Placeholders.begin(), m_parsed.Placeholders.end());
    m_running = true;
    try {
        m_rowsAffected = ready ? m_stmt.ExecuteArray(*ready->Block) : m_stmt.ExecuteArray(rows.Row(first), count, rows.Columns(), columns);
    } catch (const EMY_Error& e) {
        m_running = false;
        if (this->GetCancelRequested() || IsCancelError(e)) throw EMY_Cancelled();
        // The statement is taken back; a deadlock takes the transaction back with it, and the
        // caller must not go on as if the rows before the block were still there
        if (tr && link.Usable() && TransactionTakenBack(link, e.ErrorNumber)) c.TxNoteStatement(stRollbackTrans, tr);
        throw;
    }
    m_running = false;
    if (this->GetCancelRequested()) throw EMY_Cancelled();
    c.TxNoteStatement(stInsert, tr);
}

template <class Base>
void TMY_StatementImpl<Base>::Execute() {
    std::vector<std::unique_ptr<KMY_Result>> results;
    // Rows that come back are dropped with the local list; the affected count is what remains.
    m_rowsAffected = Run(results);
    Base::Execute();
}

// Meant to be called from another thread while Run or ExecuteStaged is busy. It does not wait for
// the link lock, which they hold until the statement ends. False means that nothing was running or
// that the cancel could not be sent.
template <class Base>
bool TMY_StatementImpl<Base>::CancelStatement() {
    if (!m_running.load()) return false;
    TKLR_Connection* c = this->BoundConnection();
    if (!c) return false;
    // Set before the cancel is sent, so the running call finds the flag when its statement breaks
    // off.
    this->SetCancelRequested(true);
    try {
        return static_cast<TMY_Connection*>(c)->Link().Cancel();
    } catch (const std::exception&) {
        return false;
    }
}

// Runs EXPLAIN on the statement with its current parameter values and writes one PLAN_ITEM element
// per row. Empty text, or nothing but semicolons, gives an empty string.
template <class Base>
QString TMY_StatementImpl<Base>::GetPlan() {
    Parse();
    const QString body = StripTerminator(m_parsed.Text);
    if (body.isEmpty()) return QString();
    std::vector<std::unique_ptr<KMY_Result>> results;
    Run(results, QStringLiteral("EXPLAIN ") + body);
    TtvXMLFile doc;
    TtvXMLNode* items = doc.AddNode(QStringLiteral("PLAN_ITEMS"));
    if (!results.empty()) {
        KMY_Result& r = *results.front();
        static const char* const kAttrs[][2] = {
            {"ID", "id"}, {"SELECT_TYPE", "select_type"}, {"TYPE", "type"}, {"TABLE", "table"},
            {"ROWS", "rows"}, {"EXTRA", "Extra"}, {"POSSIBLE_KEYS", "possible_keys"}, {"KEY", "key"},
            {"REF", "ref"}, {"KEY_LEN", "key_len"},
        };
        // One slot per entry of kAttrs; an added attribute needs this size and both loop limits
        // raised too. A slot stays -1 when the server does not return that column.
        int col[10];
        for (int a = 0; a < 10; ++a) {
            col[a] = -1;
            for (size_t k = 0; k < r.Columns.size(); ++k)
                if (r.Columns[k].Def.Name.compare(QLatin1String(kAttrs[a][1]), Qt::CaseInsensitive) == 0) col[a] = int(k);
        }
        const KMY_Codec& codec = Conn().Link().Codec;
        const char* const* data;
        const unsigned long* lengths;
        while (r.NextRow(data, lengths)) {
            TtvXMLNode* item = items->AddNode(QStringLiteral("PLAN_ITEM"));
            for (int a = 0; a < 10; ++a) {
                QString v;  // NULL and missing columns are written as ""
                if (col[a] >= 0 && data[col[a]]) v = codec.Decode(data[col[a]], qsizetype(lengths[col[a]]));
                item->AddAttribute(QLatin1String(kAttrs[a][0]), v);
            }
        }
    }
    return QString::fromUtf8(doc.SaveToBytes());
}

// ----------------------------------------------------------------------------------- cursor

template <class Base>
TMY_CursorImpl<Base>::TMY_CursorImpl(bool uniDirectional) {
    m_ds.SetUniDirectional(uniDirectional);
    m_ds.SetReadOnly(true);
}

template <class Base>
KField* TMY_CursorImpl<Base>::F(int index) {
    if (!m_ds.Active()) throw EMY_Error(QStringLiteral("The result set is not open"), 0);
    return m_ds.Field(index);
}

// Closes the current result before looking for the next, so after a false return the dataset is
// closed. A statement that gave three results is read by opening it and calling this twice.
template <class Base>
bool TMY_CursorImpl<Base>::OpenNextResult() {
    m_ds.Close();
    if (m_pending.empty()) return false;
    std::unique_ptr<KMY_Result> r = std::move(m_pending.front());
    m_pending.pop_front();
    const KMY_Codec codec = this->Conn().Link().Codec;
    m_ds.SetRowSource(std::make_unique<KMY_RowSource>(std::move(r), codec));
    m_ds.Open();
    return true;
}

// Old results are released before the new statement runs. The first new result is opened and the
// others wait in m_pending; a statement without a result leaves the dataset closed.
template <class Base>
void TMY_CursorImpl<Base>::Open(bool fetchAll) {
    TMY_Connection& c = this->Conn();
    // a cursor on an unconnected connection connects it first (a lost one says so instead)
    if (!c.Link().IsOpen()) c.Connect();
    m_ds.Close();
    m_pending.clear();
    std::vector<std::unique_ptr<KMY_Result>> results;
    // A forward-only cursor reads its rows from the link as it goes; a dataset keeps them all
    this->m_rowsAffected = this->Run(results, QString(), m_ds.UniDirectional());
    for (auto& r : results) m_pending.push_back(std::move(r));
    OpenNextResult();
    // Fetching ahead is left out for a forward-only cursor, which reads its rows from the link one
    // after another.
    if (fetchAll && m_ds.Active() && !m_ds.UniDirectional()) m_ds.FetchAll();
    Base::Open(fetchAll);
}

template <class Base>
void TMY_CursorImpl<Base>::Close() {
    m_ds.Close();
    m_pending.clear();
    Base::Close();
}

// Unlike a plain statement's Execute, this keeps the results and opens the first. They are not
// streamed, even for a forward-only dataset.
void TMY_Dataset::Execute() {
    m_ds.Close();
    m_pending.clear();
    std::vector<std::unique_ptr<KMY_Result>> results;
    m_rowsAffected = Run(results);
    for (auto& r : results) m_pending.push_back(std::move(r));
    OpenNextResult();
    TKLR_Dataset::Execute();
}

// The template bodies are in this source file, so other sources can link only to the versions
// named here; a new base class needs its own line.
template class TMY_StatementImpl<TKLR_Statement>;
template class TMY_StatementImpl<TKLR_Cursor>;
template class TMY_StatementImpl<TKLR_Dataset>;
template class TMY_CursorImpl<TKLR_Cursor>;
template class TMY_CursorImpl<TKLR_Dataset>;

// ----------------------------------------------------------------------------------- script

void TMY_Script::SetConnection(TKLR_Connection* connection) {
    if (connection && !dynamic_cast<TMY_Connection*>(connection))
        throw EMY_Error(QStringLiteral("A MySQL script needs a MySQL connection"), 0);
    TKLR_Script::SetConnection(connection);
}

void TMY_Script::SetTransaction(TKLR_Transaction* transaction) {
    if (transaction && !dynamic_cast<TMY_Transaction*>(transaction))
        throw EMY_Error(QStringLiteral("A MySQL script needs a MySQL transaction"), 0);
    TKLR_Script::SetTransaction(transaction);
}

// Splits the whole text first, then runs the statements one by one with the same transaction steps
// as Run. What ran before an error is not taken back here.
void TMY_Script::Execute() {
    auto& c = static_cast<TMY_Connection&>(RequireConnection("The script"));
    auto* tr = dynamic_cast<TMY_Transaction*>(GetTransaction());
    const std::vector<KMY_ScriptStatement> statements = KMY_SplitScript(m_script.Text());
    KMY_Link& link = c.RequireLink();
    KMY_ThreadInit();
    for (const KMY_ScriptStatement& st : statements) {
        QString sql = st.Text;
        bool skip = false;
        DoOnStatement(this, sql, skip);
        if (skip) continue;
        // Determined after the handler had its turn, so the type fits the text that is really
        // sent.
        const TKLR_StatementType type = KMY_StatementType(sql);
        try {
            c.TxBeforeStatement(tr, type);
            c.Monitor(QStringLiteral("Execute"), sql, QStringLiteral("Script"));
            if (GetServerOutputToConnection()) DoServerOutputMulti(QStringLiteral("> "), MaskPasswordLiterals(sql, true));
            std::vector<std::unique_ptr<KMY_Result>> results;
            // Results are collected only when their row counts will be reported.
            const int64_t affected = link.Run(link.Codec.Encode(sql), GetServerOutputToConnection() ? &results : nullptr);
            c.TxNoteStatement(type, tr);
            if (GetServerOutputToConnection()) {
                if (!results.empty())
                    for (const auto& r : results) DoServerOutput(QStringLiteral("< %1 row(s) fetched").arg(r->RowCount()));
                else
                    DoServerOutput(QStringLiteral("< %1 row(s) affected").arg(affected));
            }
        } catch (const EMY_Error& e) {
            KStringList messages;
            messages.SetText(e.Message());
            KStringList lines;
            lines.SetText(sql);
            // Unless the handler clears this, the original error is thrown on and ends the script;
            // if it does, the next statement runs.
            bool raise = true;
            DoOnError(this, int(e.ErrorNumber), int(e.ErrorNumber), messages, lines, raise);
            if (raise) throw;
        }
    }
}

// ------------------------------------------------------------------------------ entry points

TKLR_ConnectivityDLLEntryPoints MY_EntryPoints() {
    KMY_ThreadInit();
    TKLR_ConnectivityDLLEntryPoints e;
    e.ConnectionType = ctMySQL;
    // This and the factories below return objects made with new, which the caller has to delete.
    e.CreateConnection = []() -> TKLR_Connection* { return new TMY_Connection(); };
    e.CreateTransaction = []() -> TKLR_Transaction* { return new TMY_Transaction(); };
    e.CreateStatement = []() -> TKLR_Statement* { return new TMY_Statement(); };
    e.CreateCursor = []() -> TKLR_Cursor* { return new TMY_Cursor(); };
    e.CreateDataset = []() -> TKLR_Dataset* { return new TMY_Dataset(); };
    e.CreateStoredProcedure = nullptr;
    e.CreateScript = []() -> TKLR_Script* { return new TMY_Script(); };
    e.CreateSQLMonitor = []() -> TKLR_SQLMonitor* { return new TMY_SQLMonitor(); };
    e.CreateServerNamesThread = nullptr;
    return e;
}
