/*
 * Implements the database layer's connection, transaction, statement, cursor, dataset, script and
 * stored procedure classes on the Firebird client wrapper. A statement is prepared on first use
 * and runs in its bound transaction, or else in the connection's default one, with a retaining
 * commit where autocommit applies. Runs and fetches hold the attachment's Lock, which nested calls
 * take again on the same thread. TFB_Dataset fills a data set from the server cursor through
 * TFB_RowSource and writes edits back through TFB_Resolver. Before the attachment goes, ReleaseAll
 * frees the handles that depend on it.
 */
#include "uFB_Library.h"

#include "uKLR_PasswordMask.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>

#include <cstring>

#include <algorithm>

namespace {

// Being noreturn, it lets functions that return a value end with a call to it.
[[noreturn]] void Fail(const QString& message) { throw EFB_Error(message); }

// Null passes through as null, so a connection can be unbound. An object of another class raises,
// and who opens the message.
TFB_Connection* AsFB(TKLR_Connection* c, const char* who) {
    auto* fb = dynamic_cast<TFB_Connection*>(c);
    if (c && !fb) Fail(QStringLiteral("%1 accepts only a Firebird or InterBase connection").arg(QLatin1String(who)));
    return fb;
}

// Read committed with rec_version reads the latest committed version of a row and does not wait
// for a pending change to it. With the wait tag, a write that meets another transaction's lock
// waits for it and does not fail at once.
KFB_ParamBlock TransactionBlock(const TKLR_TransactionIsolation& iso, bool readOnly) {
    KFB_ParamBlock tpb(isc_tpb_version3);
    tpb.Tag(readOnly ? isc_tpb_read : isc_tpb_write);
    if (iso.Level == isoReadCommitted)
        tpb.Tag(isc_tpb_read_committed).Tag(isc_tpb_rec_version);
    else
        tpb.Tag(isc_tpb_concurrency);  // snapshot; custom levels run as snapshot too
    tpb.Tag(isc_tpb_wait);
    return tpb;
}

// ------------------------------------------------------------------------------- SQL monitors

std::mutex g_monitorMutex;                // the list
// Recursive because a handler called during delivery may itself destroy a monitor or run a
// monitored statement. Where both locks are needed, this one is taken first and g_monitorMutex
// second; the reverse order could deadlock.
std::recursive_mutex g_monitorDispatch;   // held while items are delivered, and by destructors
// Plain pointers that are not owned: a monitor enters the list in its constructor and leaves it in
// its destructor.
std::vector<TFB_SQLMonitor*> g_monitors;

}  // namespace

TFB_SQLMonitor::TFB_SQLMonitor(TKLR_ConnectionType type) : m_type(type) {
    std::lock_guard<std::mutex> lock(g_monitorMutex);
    g_monitors.push_back(this);
}

// Taking the dispatch lock first makes the destructor wait for a delivery that runs on another
// thread, so DoOnStatement is not at work on this object while it leaves the list.
TFB_SQLMonitor::~TFB_SQLMonitor() {
    std::lock_guard<std::recursive_mutex> dispatch(g_monitorDispatch);
    std::lock_guard<std::mutex> lock(g_monitorMutex);
    g_monitors.erase(std::remove(g_monitors.begin(), g_monitors.end(), this), g_monitors.end());
}

// ------------------------------------------------------------------------------- connection

TFB_Connection::TFB_Connection(TKLR_ConnectionType type) : m_type(type) {}

// Statements and transactions give up their handles while the attachment still exists. Unlike
// Disconnect, which tries to commit the default transaction, destruction rolls it back. Errors are
// swallowed because an exception must not leave a destructor.
TFB_Connection::~TFB_Connection() {
    ReleaseAll();
    if (m_default.Active()) {
        try { m_default.Rollback(); } catch (...) {}
    }
    try { m_att.Detach(); } catch (...) {}
    FireDestroy();
}

// Without a server name the answer is "0" whatever m_protocol holds. With one, an unset protocol
// means "2".
QString TFB_Connection::GetProtocol() {
    if (m_server.isEmpty()) return QStringLiteral("0");
    return m_protocol.isEmpty() ? QStringLiteral("2") : m_protocol;
}

void TFB_Connection::SetSQLDialect(int32_t v) {
    if (v < 1 || v > 3) Fail(QStringLiteral("SQL dialect %1 is not valid: use 1, 2 or 3").arg(v));
    m_dialect = v;
}

// Server "srv" and database "data.fdb" give "srv:data.fdb". Protocol "0" or an empty server gives
// the database name alone.
QString TFB_Connection::AttachName() const {
    const QString protocol = m_protocol.isEmpty() ? (m_server.isEmpty() ? QStringLiteral("0") : QStringLiteral("2")) : m_protocol;
    if (protocol == QLatin1String("0") || m_server.isEmpty()) return m_database;
    return m_server + QLatin1Char(':') + m_database;
}

// Checks that a handle is held, not that the link still works: a lost attachment passes here and
// fails at its next call.
KFB_Attachment& TFB_Connection::RequireAttached() {
    if (!m_att.Attached()) Fail(QStringLiteral("Not connected to a database"));
    return m_att;
}

// Attaches without a network server name. Connect must have set the codec before, because its name
// is sent as the client character set. The parameter block is built again for the second try since
// the provider list is part of it.
void TFB_Connection::AttachLocal(const QByteArray& name) {
    auto dpbFor = [&](const char* providers) {
        KFB_ParamBlock dpb(isc_dpb_version1);
        dpb.Text(isc_dpb_user_name, m_user.toUtf8());
        // An empty password is left out of the block instead of being sent as an empty value.
        if (!m_password.isEmpty()) dpb.Text(isc_dpb_password, m_password.toUtf8());
        dpb.Text(isc_dpb_lc_ctype, m_att.Codec.Name().toLatin1());
        const QString role = GetParams().Values(QStringLiteral("SQLROLE"));
        if (!role.isEmpty()) dpb.Text(isc_dpb_sql_role_name, role.toUtf8());
        dpb.Text(isc_dpb_config, QByteArray("Providers=") + providers);
        return dpb;
    };
    try {
        m_att.Attach(name, dpbFor("Engine12"));
    } catch (const EFB_Error& inProcess) {
        // The server holds the file open: the in-process engine cannot share it, go through the
        // local server instead
        if (!inProcess.Message().contains(QLatin1String("incompatible with current"))) throw;
        try {
            m_att.Attach(name, dpbFor("Loopback"));
        } catch (const EFB_Error& loopback) {
            // The caught error is const, so a copy is changed. Lines and the message are set
            // together because error handling such as TFB_Script::Execute reads both.
            EFB_Error e = loopback;
            e.Lines.prepend(QStringLiteral("The database is open in the Firebird server, and the server did not accept the connection:"));
            e.SetMessage(e.Lines.join(QLatin1Char('\n')));
            throw e;
        }
    }
}

// Returns at once on a working attachment. Otherwise it settles protocol, character set and
// dialect, attaches, and then reads the server's version and ODS. DoAfterConnect runs last, so
// listeners find these values filled in.
void TFB_Connection::Connect() {
    if (m_att.Attached()) {
        if (!m_att.Lost()) return;
        Disconnect();  // the old link is gone: its handles are released before a new attach
    }
    DoBeforeConnect();
    const QString protocol = GetProtocol();
    if (protocol != QLatin1String("0") && protocol != QLatin1String("2"))
        Fail(QStringLiteral("Protocol %1 is not supported: use 0 (local) or 2 (TCP/IP)").arg(protocol));
    QString charset = GetParams().Values(QStringLiteral("CHARACTER_SET")).trimmed();
    if (charset.isEmpty()) charset = QStringLiteral("UTF8");
    // The codec must be in place before the next lines: the database name is encoded with it, and
    // later statements and column texts use the same one.
    m_att.Codec = KFB_Codec(charset);
    m_att.Dialect = m_dialect;
    const QByteArray name = m_att.Codec.Encode(AttachName());
    Monitor(QStringLiteral("Connect"), QString());
    if (protocol == QLatin1String("0")) {
        AttachLocal(name);
    } else {
        KFB_ParamBlock dpb(isc_dpb_version1);
        dpb.Text(isc_dpb_user_name, m_user.toUtf8()).Text(isc_dpb_password, m_password.toUtf8());
        dpb.Text(isc_dpb_lc_ctype, charset.toLatin1());
        const QString role = GetParams().Values(QStringLiteral("SQLROLE"));
        if (!role.isEmpty()) dpb.Text(isc_dpb_sql_role_name, role.toUtf8());
        m_att.Attach(name, dpb);
    }
    // The attachment already exists here. If one of these questions fails it is detached again, or
    // the object would count as connected although Connect raised.
    try {
        m_serverVersion = m_att.ServerVersion();
        const auto ods = m_att.IntInfo({char(isc_info_ods_version), char(isc_info_ods_minor_version)});
        // Major and minor go into one number: 12 and 0 give 120, 11 and 2 give 112. An unanswered
        // minor (-1) counts as 0.
        GetParams().SetValue(QStringLiteral("ODS"), QString::number(ods[0] * 10 + std::max<int64_t>(ods[1], 0)));
    } catch (...) {
        try { m_att.Detach(); } catch (...) {}
        throw;
    }
    // Relation ids belong to one database, so names cached from an earlier attachment would be
    // wrong here.
    m_relations.clear();
    DoAfterConnect();
}

// Fills the info list anew with one request for the numbers. Without an attachment the list stays
// empty, so no old values remain after a disconnect.
void TFB_Connection::ResetConnectionInfo() {
    KStringList& info = GetConnectionInfo();
    info.Clear();
    if (!m_att.Attached()) return;
    std::lock_guard<KLR_CallLock> lock(m_att.Lock);
    // The indexes into v below follow the order of these items. An item inserted in the middle
    // shifts the ones after it.
    const auto v = m_att.IntInfo({char(isc_info_ods_version), char(isc_info_ods_minor_version), char(isc_info_page_size),
                                  char(isc_info_num_buffers), char(isc_info_db_size_in_pages), char(isc_info_sweep_interval),
                                  char(isc_info_forced_writes), char(isc_info_db_read_only), char(isc_info_no_reserve),
                                  char(isc_info_allocation)});
    // An item the server did not answer is -1 and so reads as "0", the same as a setting that is
    // off.
    auto flag = [](int64_t x) { return x > 0 ? QStringLiteral("1") : QStringLiteral("0"); };
    info.SetValue(QStringLiteral("ODS_VERSION"), QStringLiteral("%1.%2").arg(v[0]).arg(std::max<int64_t>(v[1], 0)));
    info.SetValue(QStringLiteral("PAGE_SIZE"), QString::number(v[2]));
    info.SetValue(QStringLiteral("PAGE_BUFFERS"), QString::number(v[3]));
    info.SetValue(QStringLiteral("SIZE_IN_PAGES"), QString::number(v[4]));
    info.SetValue(QStringLiteral("SWEEP_INTERVAL"), QString::number(v[5]));
    info.SetValue(QStringLiteral("FORCED_WRITES"), flag(v[6]));
    info.SetValue(QStringLiteral("READ_ONLY"), flag(v[7]));
    info.SetValue(QStringLiteral("NO_RESERVE"), flag(v[8]));
    info.SetValue(QStringLiteral("DB_ALLOCATION"), QString::number(v[9]));
    info.SetValue(QStringLiteral("SERVER_VERSION"), m_serverVersion);
}

// Makes the dependants let go of their server handles before the attachment is closed. Statements
// come first, as their cursors live inside the transactions. Objects that are not a
// TFB_HandleOwner are passed over. Abandon rolls back, so uncommitted work of explicit
// transactions is lost.
void TFB_Connection::ReleaseAll() {
    for (int i = 0; i < GetStatementCount(); ++i)
        if (auto* owner = dynamic_cast<TFB_HandleOwner*>(GetStatement(i))) owner->ReleaseServerHandles();
    for (int i = 0; i < GetTransactionCount(); ++i)
        if (auto* t = dynamic_cast<TFB_Transaction*>(GetTransaction(i))) t->Abandon();
}

// The order matters: dependants first, then the default transaction, then the handle. Explicit
// transactions have been rolled back by ReleaseAll, while the default transaction is committed
// because its work counts as autocommitted.
void TFB_Connection::Disconnect() {
    if (!m_att.Attached()) return;
    std::lock_guard<KLR_CallLock> lock(m_att.Lock);
    ReleaseAll();
    if (m_default.Active()) {
        // On a lost link the commit fails, and so may the rollback. Both errors are dropped so
        // that Detach is still reached.
        try { m_default.Commit(); } catch (...) { try { m_default.Rollback(); } catch (...) {} }
    }
    Monitor(QStringLiteral("Disconnect"), QString());
    m_att.Detach();
    DoAfterDisconnect();
}

// Works through an attachment of its own, so this connection is neither used nor left connected; a
// caller that wants the new database calls Connect afterwards. The text is encoded with the
// connection's current codec.
void TFB_Connection::CreateDatabase() {
    // The whole CREATE DATABASE statement is the only line of Params
    const QString sql = GetParams().Text().trimmed();
    if (sql.isEmpty()) Fail(QStringLiteral("No CREATE DATABASE statement given"));
    Monitor(QStringLiteral("Create database"), sql);
    KFB_Attachment created;
    created.CreateDatabase(m_att.Codec.Encode(sql), m_dialect);
    created.Detach();
}

// Needs an open connection, since the drop goes through its handle. Handles are released as in
// Disconnect, but the default transaction is rolled back, as there is nothing left to keep its
// changes in.
void TFB_Connection::DropDatabase() {
    RequireAttached();
    std::lock_guard<KLR_CallLock> lock(m_att.Lock);
    ReleaseAll();
    if (m_default.Active()) {
        try { m_default.Rollback(); } catch (...) {}
    }
    Monitor(QStringLiteral("Drop database"), QString());
    m_att.Drop();
    DoAfterDisconnect();
}

// An exception of another class or an unknown attribute name gives the empty text, so a caller may
// ask without knowing what it caught.
QString TFB_Connection::GetExceptionAttribute(const std::exception& e, const QString& name) {
    const auto* fb = dynamic_cast<const EFB_Error*>(&e);
    if (!fb) return QString();
    const QString n = name.toUpper();
    if (n == QLatin1String("GDSCODE")) return QString::number(fb->GdsCode);
    if (n == QLatin1String("SQLCODE")) return QString::number(fb->SqlCode);
    if (n == QLatin1String("EXCEPTION_NUMBER")) return QString::number(fb->ExceptionNumber);
    return QString();
}

QString TFB_Connection::GetProperty(const QString& name) {
    if (name.toUpper() == QLatin1String("CONNECTED_USERS")) {
        std::lock_guard<KLR_CallLock> lock(RequireAttached().Lock);
        const QStringList users = m_att.UserNames();
        // A first line with the count, then one user name per line
        QStringList lines;
        // Two users "A" and "B" give the lines "2", "A" and "B".
        lines << QString::number(users.size());
        lines << users;
        return lines.join(QStringLiteral("\r\n"));
    }
    return QString();
}

// Started on first use, as read-write with the isolation that a default-constructed
// TKLR_TransactionIsolation holds. After a full commit or rollback, as a script may do, the next
// call starts a new one, so callers ask again and do not keep the reference across such a step.
KFB_Transaction& TFB_Connection::DefaultTransaction() {
    if (!m_default.Active()) {
        TKLR_TransactionIsolation iso;
        m_default.Start(RequireAttached(), TransactionBlock(iso, false));
    }
    return m_default;
}

// A retaining commit makes the changes permanent but keeps the transaction open, so cursors opened
// in it by other statements can go on fetching.
void TFB_Connection::AutoCommitDefault() {
    if (m_default.Active()) m_default.CommitRetaining();
}

// The first miss loads the names of the whole database, so a list of counters costs one query and
// not one per table. An id that is still unknown afterwards is shown as its number, and asking for
// it again repeats the query.
QString TFB_Connection::RelationName(int id) {
    auto it = m_relations.find(id);
    if (it != m_relations.end()) return it->second;
    KFB_Statement st;
    st.Prepare(RequireAttached(), DefaultTransaction(), "select rdb$relation_id, trim(rdb$relation_name) from rdb$relations");
    st.Execute(DefaultTransaction());
    while (st.Fetch()) m_relations[int(st.AsInt64(0))] = st.AsString(1);
    it = m_relations.find(id);
    return it == m_relations.end() ? QString::number(id) : it->second;
}

// Hands one text to the monitors of this connection's type. Callers invoke it before the
// operation, so a statement that fails is reported too.
void TFB_Connection::Monitor(const QString& operation, const QString& sql, const QString& caller) {
    {
        std::lock_guard<std::mutex> lock(g_monitorMutex);
        // Leaves early when no monitor of this type exists, so unmonitored work does not pay for
        // building and masking the text.
        if (std::none_of(g_monitors.begin(), g_monitors.end(), [&](TFB_SQLMonitor* m) { return m->Type() == m_type; }))
            return;
    }
    // Five header lines, then the statement (passwords masked)
    QStringList item;
    item << QStringLiteral("Time: %1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    item << QStringLiteral("Operation: %1").arg(operation);
    item << QStringLiteral("Connection: %1").arg(AttachName());
    item << QStringLiteral("User: %1").arg(m_user);
    item << QStringLiteral("Caller: %1").arg(caller);
    item << MaskPasswordLiterals(sql);
    const QString text = item.join(QStringLiteral("\r\n"));
    // Held for the whole delivery: a monitor in the snapshot cannot finish its destruction on
    // another thread between the look-up and the call below.
    std::lock_guard<std::recursive_mutex> dispatch(g_monitorDispatch);
    std::vector<TFB_SQLMonitor*> snapshot;
    {
        std::lock_guard<std::mutex> lock(g_monitorMutex);
        // Handlers run without g_monitorMutex, so they may create or destroy monitors. Iterating
        // over the list itself would then break; a copy does not change.
        snapshot = g_monitors;
    }
    for (TFB_SQLMonitor* m : snapshot) {
        {
            std::lock_guard<std::mutex> lock(g_monitorMutex);
            // A handler called earlier in this loop may have destroyed m. Its pointer is compared
            // with the list before it is used.
            if (std::find(g_monitors.begin(), g_monitors.end(), m) == g_monitors.end()) continue;
        }
        if (m->Type() == m_type) m->DoOnStatement(text);
    }
}

// ------------------------------------------------------------------------------ transaction

TFB_Transaction::~TFB_Transaction() {
    if (m_tr.Active()) {
        try { m_tr.Rollback(); } catch (...) {}
    }
}

// Raises when no connection is bound, so the callers can use the result without a test.
TFB_Connection& TFB_Transaction::Conn() {
    auto* c = dynamic_cast<TFB_Connection*>(BoundConnection());
    if (!c) Fail(QStringLiteral("The transaction has no connection"));
    return *c;
}

// The class check comes first and the state check second, so an unsuitable connection is refused
// even while idle. A running transaction belongs to one attachment and cannot move to another.
void TFB_Transaction::SetConnection(TKLR_Connection* connection) {
    AsFB(connection, "A Firebird transaction");
    if (m_tr.Active()) Fail(QStringLiteral("Cannot change the connection of an active transaction"));
    TKLR_Transaction::SetConnection(connection);
}

// Raises when already active: a second start would otherwise overwrite a handle whose work is
// still open. Isolation and access mode are read here, so changing them later affects the next
// start.
void TFB_Transaction::StartTransaction() {
    if (m_tr.Active()) Fail(QStringLiteral("The transaction is already active"));
    TFB_Connection& c = Conn();
    std::lock_guard<KLR_CallLock> lock(c.RequireAttached().Lock);
    m_tr.Start(c.Att(), TransactionBlock(GetIsolation(), m_readOnly));
    DoOnStatusChanged();
}

// Without an active transaction this does nothing, so a repeated commit is harmless. If the server
// refuses, the exception leaves before the status event and listeners are not told of a change.
void TFB_Transaction::Commit() {
    if (!m_tr.Active()) return;
    TFB_Connection& c = Conn();
    std::lock_guard<KLR_CallLock> lock(c.Att().Lock);
    c.Monitor(QStringLiteral("Commit"), QString());
    m_tr.Commit();
    DoOnStatusChanged();
}

void TFB_Transaction::Rollback() {
    if (!m_tr.Active()) return;
    TFB_Connection& c = Conn();
    std::lock_guard<KLR_CallLock> lock(c.Att().Lock);
    c.Monitor(QStringLiteral("Rollback"), QString());
    m_tr.Rollback();
    DoOnStatusChanged();
}

// Lets statements run without an explicit start: the first one opens the transaction. They call it
// again before each run, since a commit in between has ended the old one.
KFB_Transaction& TFB_Transaction::Ensure() {
    if (!m_tr.Active()) StartTransaction();
    return m_tr;
}

// Called after a statement that may have changed data. Without autocommit the work stays open
// until the owner commits or rolls back.
void TFB_Transaction::AfterChange() {
    if (m_autoCommit && m_tr.Active()) m_tr.CommitRetaining();
}

// The way out when the connection closes. A failed rollback is swallowed so that one broken
// transaction does not keep the others from being released; the status event is sent in both
// cases.
void TFB_Transaction::Abandon() {
    if (!m_tr.Active()) return;
    try { m_tr.Rollback(); } catch (...) {}
    DoOnStatusChanged();
}

// -------------------------------------------------------------------------------- statement

template <class Base>
TFB_StatementImpl<Base>::~TFB_StatementImpl() {
    ReleaseHandles();
}

// Frees the server statement and forgets the text it was prepared from. Both go together, so the
// object does not pass for prepared without a handle.
template <class Base>
void TFB_StatementImpl<Base>::ReleaseHandles() {
    m_st.Free();
    m_preparedText.clear();
}

template <class Base>
TFB_Connection& TFB_StatementImpl<Base>::Conn() {
    auto* c = dynamic_cast<TFB_Connection*>(this->BoundConnection());
    if (!c) Fail(QStringLiteral("The statement has no connection"));
    return *c;
}

// A prepared handle belongs to one attachment, so binding another connection drops it. Setting the
// same connection again keeps the preparation.
template <class Base>
void TFB_StatementImpl<Base>::SetConnection(TKLR_Connection* connection) {
    AsFB(connection, "A Firebird statement");
    if (connection != this->BoundConnection()) ReleaseHandles();
    Base::SetConnection(connection);
}

// Null is accepted and means the connection's default transaction. A real change releases the
// handles, so the statement is prepared again under the new transaction.
template <class Base>
void TFB_StatementImpl<Base>::SetTransaction(TKLR_Transaction* transaction) {
    if (transaction && !dynamic_cast<TFB_Transaction*>(transaction))
        Fail(QStringLiteral("A Firebird statement accepts only a Firebird or InterBase transaction"));
    if (transaction != this->BoundTransaction()) ReleaseHandles();
    Base::SetTransaction(transaction);
}

template <class Base>
void TFB_StatementImpl<Base>::EnsurePrepared() {
    if (GetPrepared()) return;
    Prepare();
}

// Parses the parameters, sends the statement to the server and lets CheckPrepared object to the
// result. Runs under the bound transaction, which is started if need be, since the server needs
// one even for preparing.
template <class Base>
void TFB_StatementImpl<Base>::Prepare() {
    TFB_Connection& c = Conn();
    KFB_Attachment& att = c.RequireAttached();
    std::lock_guard<KLR_CallLock> lock(att.Lock);
    const QString text = m_sql.Text();
    if (text.trimmed().isEmpty()) Fail(QStringLiteral("No SQL statement given"));
    // With parameter checking off the text is sent as it stands and Names is empty: markers can
    // then be reached by index but not by name.
    m_parsed = m_paramCheck ? KFB_ParseParams(text) : KFB_ParsedSQL{text, {}};
    auto* tr = dynamic_cast<TFB_Transaction*>(this->BoundTransaction());
    KFB_Transaction& ktr = tr ? tr->Ensure() : c.DefaultTransaction();
    c.Monitor(QStringLiteral("Prepare"), text, this->GetCallerInfo());
    // Cleared before the attempt and set after it, so a failed Prepare does not leave the previous
    // text looking valid.
    m_preparedText.clear();
    m_st.Prepare(att, ktr, att.Codec.Encode(m_parsed.Text));
    m_preparedText = text;
    m_preparedLines = m_sql.Lines();
    m_lastAffected = -1;
    // CheckPrepared looks at the described columns, so it can run only now. When it raises, the
    // server has a good statement that this object refuses, and the handle is released.
    try {
        CheckPrepared();
    } catch (...) {
        ReleaseHandles();
        throw;
    }
    this->DoAfterPrepare();
}

// The lock is taken when there is an attachment to talk to. Without one the local state is still
// cleared.
template <class Base>
void TFB_StatementImpl<Base>::Unprepare() {
    if (this->BoundConnection() && Conn().Att().Attached()) {
        std::lock_guard<KLR_CallLock> lock(Conn().Att().Lock);
        ReleaseHandles();
    } else {
        ReleaseHandles();
    }
}

// Asking for the type prepares the statement if necessary, so this can reach the server and raise.
template <class Base>
TKLR_StatementType TFB_StatementImpl<Base>::GetStatementType() {
    EnsurePrepared();
    switch (m_st.StatementType()) {
    case isc_info_sql_stmt_select: case isc_info_sql_stmt_select_for_upd: return stSelect;
    case isc_info_sql_stmt_insert: return stInsert;
    case isc_info_sql_stmt_update: return stUpdate;
    case isc_info_sql_stmt_delete: return stDelete;
    case isc_info_sql_stmt_ddl: return stDDL;
    case isc_info_sql_stmt_exec_procedure: return stExecProcedure;
    case isc_info_sql_stmt_start_trans: return stStartTrans;
    case isc_info_sql_stmt_commit: return stCommitTrans;
    case isc_info_sql_stmt_rollback: return stRollbackTrans;
    default: return stUnknown;
    }
}

template <class Base>
int TFB_StatementImpl<Base>::GetParamCount() {
    EnsurePrepared();
    return m_st.ParamCount();
}

// The range is that of the server's markers. An unnamed "?" and a statement prepared without
// parameter checking give an empty name, hence value() and not an index.
template <class Base>
QString TFB_StatementImpl<Base>::GetParamName(int index) {
    EnsurePrepared();
    if (index < 0 || index >= m_st.ParamCount()) Fail(QStringLiteral("Parameter index %1 out of range").arg(index));
    return m_parsed.Names.value(index);
}

// Scaled integers are decimals: a NUMERIC(9,2) arrives as SQL_LONG with scale -2 and gives ftBCD,
// while scale 0 gives ftInteger. BLOB sub-type 1 is text.
template <class Base>
TFieldType TFB_StatementImpl<Base>::GetParamDataType(int index) {
    EnsurePrepared();
    if (index < 0 || index >= m_st.ParamCount()) Fail(QStringLiteral("Parameter index %1 out of range").arg(index));
    const KFB_Var& v = m_st.Param(index);
    switch (v.Type) {
    case SQL_TEXT: return ftFixedChar;
    case SQL_VARYING: return ftString;
    case SQL_SHORT: return v.Scale < 0 ? ftBCD : ftSmallint;
    case SQL_LONG: return v.Scale < 0 ? ftBCD : ftInteger;
    case SQL_INT64: return v.Scale < 0 ? ftBCD : ftLargeint;
    case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT: return ftFloat;
    case SQL_TIMESTAMP: return ftDateTime;
    case SQL_TYPE_DATE: return ftDate;
    case SQL_TYPE_TIME: return ftTime;
    case SQL_BOOLEAN: return ftBoolean;
    case SQL_BLOB: return v.SubType == 1 ? ftMemo : ftBlob;
    default: return ftUnknown;
    }
}

template <class Base>
QVariant TFB_StatementImpl<Base>::GetParamAsVariant(int index) {
    EnsurePrepared();
    if (index < 0 || index >= m_st.ParamCount()) Fail(QStringLiteral("Parameter index %1 out of range").arg(index));
    return m_st.ParamValue(index);
}

template <class Base>
void TFB_StatementImpl<Base>::SetParamAsVariant(int index, const QVariant& value) {
    EnsurePrepared();
    m_st.SetParam(index, value);
}

// The name is matched in upper case, as the parser stores it. If it occurs at several markers, the
// value of the first is returned; SetParamAsVariantByName keeps them equal.
template <class Base>
QVariant TFB_StatementImpl<Base>::GetParamAsVariantByName(const QString& name) {
    EnsurePrepared();
    const int i = int(m_parsed.Names.indexOf(name.toUpper()));
    if (i < 0) Fail(QStringLiteral("Parameter \"%1\" not found").arg(name));
    return m_st.ParamValue(i);
}

// The server sees a separate marker for each use of a name. With ":ID" written twice Names is
// "ID", "ID" and both markers get the value.
template <class Base>
void TFB_StatementImpl<Base>::SetParamAsVariantByName(const QString& name, const QVariant& value) {
    EnsurePrepared();
    const QString key = name.toUpper();
    bool found = false;
    for (int i = 0; i < m_parsed.Names.size(); ++i)
        if (m_parsed.Names[i] == key) { m_st.SetParam(i, value); found = true; }
    if (!found) Fail(QStringLiteral("Parameter \"%1\" not found").arg(name));
}

// The stream is read to its end from where it stands and bound as bytes, so text in it is not
// converted by the codec here.
template <class Base>
void TFB_StatementImpl<Base>::LoadParamFromStream(const QString& name, QIODevice* stream) {
    if (!stream) Fail(QStringLiteral("No stream for parameter \"%1\"").arg(name));
    SetParamAsVariantByName(name, stream->readAll());
}

// The common path of Execute and Open: prepares if needed, takes the "before" counters, runs the
// statement and settles autocommit. Answers whether rows are waiting, which can be true for a
// procedure call as well as a select.
template <class Base>
bool TFB_StatementImpl<Base>::Run() {
    EnsurePrepared();
    TFB_Connection& c = Conn();
    KFB_Attachment& att = c.Att();
    std::lock_guard<KLR_CallLock> lock(att.Lock);
    auto* tr = dynamic_cast<TFB_Transaction*>(this->BoundTransaction());
    KFB_Transaction& ktr = tr ? tr->Ensure() : c.DefaultTransaction();
    m_messages.Clear();
    // Counters before the run, only for a caller that wants Statistics to show them
    m_haveBefore = m_statistics;
    // Must come before Execute, since Statistics reports the difference between these counters and
    // later ones.
    if (m_statistics) m_before = att.AllTableCounts();
    c.Monitor(QStringLiteral("Execute"), m_preparedText, this->GetCallerInfo());
    const bool output = this->GetServerOutputToConnection();
    if (output) this->DoServerOutputMulti(QStringLiteral("> "), MaskPasswordLiterals(m_preparedText));
    m_fetched = 0;
    m_lastAffected = -1;
    // Marks the span in which CancelStatement has something to cancel. It is reset on the error
    // path as well, or a later cancel would be sent to an idle attachment.
    m_running = true;
    try {
        m_st.Execute(ktr);
    } catch (...) {
        m_running = false;
        throw;
    }
    m_running = false;
    const bool cursor = m_st.CursorOpen();
    if (!m_st.HasCursor()) {
        // The count costs a round trip: asked now only for the server output, else when wanted
        m_lastAffected = kAffectedUnread;
        if (output) {
            m_lastAffected = m_st.RecordsAffected();
            if (m_lastAffected >= 0)
                this->DoServerOutput(QStringLiteral("< %1 row(s) affected").arg(m_lastAffected));
        }
        // A procedure whose output row is still waiting is not committed here; that is left to the
        // caller, after the row has been read. Selects do not reach this point and so do not
        // trigger a commit.
        if (m_st.StatementType() != isc_info_sql_stmt_exec_procedure || !cursor) {
            if (tr) tr->AfterChange(); else c.AutoCommitDefault();
        }
    }
    return cursor;
}

template <class Base>
void TFB_StatementImpl<Base>::Execute() {
    Run();
    Base::Execute();
}

// Called from another thread while Run or a fetch is blocked in the server. It does not take the
// attachment's Lock, because the running call holds it and the cancel would wait for the very
// thing it should stop.
template <class Base>
bool TFB_StatementImpl<Base>::CancelStatement() {
    if (!m_running || !this->BoundConnection()) return false;
    return Conn().Att().Cancel();
}

template <class Base>
QString TFB_StatementImpl<Base>::GetPlan() {
    EnsurePrepared();
    std::lock_guard<KLR_CallLock> lock(Conn().Att().Lock);
    return m_st.Plan();
}

// For a select this is the number of rows fetched so far while the cursor is open, and -1 once it
// is closed. For other statements the count is fetched on the first call and kept for later ones.
template <class Base>
int32_t TFB_StatementImpl<Base>::GetRowsAffected() {
    if (!m_st.Prepared()) return -1;
    if (m_st.HasCursor()) return m_st.CursorOpen() ? int32_t(m_fetched) : int32_t(m_lastAffected);
    if (m_lastAffected == kAffectedUnread) {
        std::lock_guard<KLR_CallLock> lock(Conn().Att().Lock);
        m_lastAffected = m_st.RecordsAffected();
    }
    return int32_t(m_lastAffected);
}

// Turning statistics off also drops the stored counters. Turning them on takes effect with the
// next run, which takes the "before" values.
template <class Base>
void TFB_StatementImpl<Base>::SetProperty(const QString& name, const QString& value) {
    if (name.compare(QLatin1String("STATISTICS"), Qt::CaseInsensitive) == 0) {
        m_statistics = value.trimmed() == QLatin1String("1");
        if (!m_statistics) m_haveBefore = false;
    }
}

// Gives memory figures, then the table counters that rose since the last run began. A table at 10
// sequential reads before and 25 now gives a line ending in "=15". The counters belong to the
// attachment, so other statements run on it in the meantime are included.
template <class Base>
QString TFB_StatementImpl<Base>::Statistics() {
    if (!this->BoundConnection() || !Conn().Att().Attached()) return QString();
    TFB_Connection& c = Conn();
    std::lock_guard<KLR_CallLock> lock(c.Att().Lock);
    QStringList lines;
    const auto mem = c.Att().IntInfo({char(isc_info_current_memory), char(isc_info_max_memory), char(isc_info_num_buffers)});
    lines << QStringLiteral("MEM.CURRENT=%1").arg(mem[0]) << QStringLiteral("MEM.MAX=%1").arg(mem[1])
          << QStringLiteral("MEM.BUFFERS=%1").arg(mem[2]);
    if (!m_haveBefore) return lines.join(QStringLiteral("\r\n"));
    // The order matches the five lists of AllTableCounts; index k is used for both.
    static const char* kNames[5] = {"ROWS.SEQUENTIAL.", "ROWS.INDEXED.", "ROWS.INSERT.", "ROWS.UPDATE.", "ROWS.DELETE."};
    // Read before the loop, because RelationName may run a query of its own, whose reads would
    // otherwise be counted.
    const auto after = c.Att().AllTableCounts();
    for (int k = 0; k < 5; ++k) {
        for (const auto& [rel, n] : after[size_t(k)]) {
            // A table without an entry in the old list was not touched before, so its whole count
            // is new.
            int64_t before = 0;
            for (const auto& [r0, n0] : m_before[size_t(k)])
                if (r0 == rel) before = n0;
            if (n - before > 0)
                lines << QStringLiteral("%1%2=%3").arg(QLatin1String(kNames[k]), c.RelationName(rel)).arg(n - before);
        }
    }
    return lines.join(QStringLiteral("\r\n"));
}

// The template members are defined in this source file, so other sources can link to them only if
// the needed types are instantiated here. A new base class needs a line too.
template class TFB_StatementImpl<TKLR_Statement>;
template class TFB_StatementImpl<TKLR_Cursor>;
template class TFB_StatementImpl<TKLR_Dataset>;

// A plain statement has no way to read rows, so the output row of a procedure is discarded.
// Closing it comes first and the commit that Run held back second.
void TFB_Statement::Execute() {
    const bool cursor = Run();
    if (cursor && m_st.StatementType() == isc_info_sql_stmt_exec_procedure) {
        TFB_Connection& c = Conn();
        std::lock_guard<KLR_CallLock> lock(c.Att().Lock);
        m_st.CloseCursor();
        auto* tr = dynamic_cast<TFB_Transaction*>(BoundTransaction());
        if (tr) tr->AfterChange(); else c.AutoCommitDefault();
    }
    TKLR_Statement::Execute();
}

// ----------------------------------------------------------------------------------- cursor

template <class Base>
const KFB_Var& TFB_CursorImpl<Base>::Col(int index) {
    if (!this->m_st.Prepared() || index < 0 || index >= this->m_st.ColumnCount())
        Fail(QStringLiteral("Field index %1 out of range").arg(index));
    return this->m_st.Column(index);
}

// Tells whether the buffers hold a current row. A wrong index raises even when no row is there, so
// such mistakes show up on empty results too.
template <class Base>
bool TFB_CursorImpl<Base>::RowReady(int index) {
    Col(index);
    return this->m_st.CursorOpen() && !m_eof;
}

// Maps a column description to the layer's type. Character set 1 holds raw bytes, so its CHAR and
// VARCHAR columns become byte types and are not decoded as text.
TFieldType FB_FieldType(const KFB_Var& v) {
    switch (v.Type) {
    case SQL_TEXT: return v.CharsetId() == 1 ? ftBytes : ftFixedChar;
    case SQL_VARYING: return v.CharsetId() == 1 ? ftVarBytes : ftString;
    case SQL_SHORT: return v.Scale < 0 ? ftBCD : ftSmallint;
    case SQL_LONG: return v.Scale < 0 ? ftBCD : ftInteger;
    case SQL_INT64: return v.Scale < 0 ? ftBCD : ftLargeint;
    case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT: return ftFloat;
    case SQL_TIMESTAMP: return ftDateTime;
    case SQL_TYPE_DATE: return ftDate;
    case SQL_TYPE_TIME: return ftTime;
    case SQL_BOOLEAN: return ftBoolean;
    case SQL_BLOB: return v.SubType == 1 ? ftMemo : ftBlob;
    case SQL_ARRAY: return ftArray;
    default: return ftUnknown;
    }
}

template <class Base>
TFieldType TFB_CursorImpl<Base>::GetFieldType(int index) {
    return FB_FieldType(Col(index));
}

// Text sizes are in characters: a VARCHAR(20) of a set with 4 bytes per character has Length 80
// and gives 20. For scaled numbers the size is the count of decimals, so scale -2 gives 2.
template <class Base>
int TFB_CursorImpl<Base>::GetFieldSize(int index) {
    const KFB_Var& v = Col(index);
    switch (v.Type) {
    case SQL_TEXT: case SQL_VARYING: return v.Length / KFB_Codec::BytesPerChar(v.CharsetId());
    case SQL_SHORT: case SQL_LONG: case SQL_INT64: return v.Scale < 0 ? -v.Scale : v.Length;
    case SQL_BLOB: return 8;
    default: return v.Length;
    }
}

// For integers, the number of digits that fit whatever they are: 32767 has five digits, but 99999
// does not fit, so the answer is 4.
template <class Base>
int TFB_CursorImpl<Base>::GetFieldPrecision(int index) {
    const KFB_Var& v = Col(index);
    switch (v.Type) {
    case SQL_SHORT: return 4;
    case SQL_LONG: return 9;
    case SQL_INT64: return 18;
    case SQL_FLOAT: return 7;
    case SQL_DOUBLE: case SQL_D_FLOAT: return 15;
    default: return 0;
    }
}

// Room for the longest text: "-32768" takes 6 characters, and a scaled number one more for the
// decimal point. "yyyy-MM-dd HH:mm:ss.zzz" takes 23.
template <class Base>
int TFB_CursorImpl<Base>::GetFieldDisplayWidth(int index) {
    const KFB_Var& v = Col(index);
    switch (v.Type) {
    case SQL_TEXT: case SQL_VARYING: return GetFieldSize(index);
    case SQL_SHORT: return 6 + (v.Scale < 0 ? 1 : 0);
    case SQL_LONG: return 11 + (v.Scale < 0 ? 1 : 0);
    case SQL_INT64: return 20 + (v.Scale < 0 ? 1 : 0);
    case SQL_TIMESTAMP: return 23;
    case SQL_TYPE_DATE: return 10;
    case SQL_TYPE_TIME: return 12;
    case SQL_BOOLEAN: return 5;
    default: return 20;
    }
}

// Closes an open cursor, runs the statement and fetches the first row, so the cursor stands on a
// row or at the end when it returns. fetchAll is just passed on, since rows are read one by one
// with Next.
template <class Base>
void TFB_CursorImpl<Base>::Open(bool fetchAll) {
    if (this->m_st.CursorOpen()) Close();
    this->Run();
    std::lock_guard<KLR_CallLock> lock(this->Conn().Att().Lock);
    // The first fetch may run the query's work (selectable procedures, blocks): cancellable too
    this->m_running = true;
    try {
        // An empty result sets m_eof at once, and the getters then answer as for NULL.
        m_eof = !this->m_st.Fetch();
    } catch (...) {
        this->m_running = false;
        throw;
    }
    this->m_running = false;
    if (!m_eof) ++this->m_fetched;
    Base::Open(fetchAll);
}

// May be called repeatedly: the base class is told once per open cursor. m_eof is set in any case,
// so no getter reads the buffers of a closed cursor.
template <class Base>
void TFB_CursorImpl<Base>::Close() {
    const bool wasOpen = this->m_st.CursorOpen();
    if (wasOpen && this->BoundConnection()) {
        std::lock_guard<KLR_CallLock> lock(this->Conn().Att().Lock);
        this->m_st.CloseCursor();
    }
    m_eof = true;
    if (wasOpen) Base::Close();
}

// After the end, or on a closed cursor, it leaves m_eof set and does not ask the server again. The
// row buffers are overwritten, so raw pointers taken from the previous row no longer hold its
// data.
template <class Base>
void TFB_CursorImpl<Base>::Next() {
    if (!this->m_st.CursorOpen() || m_eof) { m_eof = true; return; }
    std::lock_guard<KLR_CallLock> lock(this->Conn().Att().Lock);
    this->m_running = true;
    try {
        m_eof = !this->m_st.Fetch();
    } catch (...) {
        this->m_running = false;
        throw;
    }
    this->m_running = false;
    if (!m_eof) ++this->m_fetched;
}

// Compares with the column aliases, not the table's column names, and ignores case.
template <class Base>
bool TFB_CursorImpl<Base>::FieldExists(const QString& name) {
    for (int i = 0; i < GetFieldCount(); ++i)
        if (Col(i).Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Without a current row the answer is true, in line with the empty or zero values of the other
// getters.
template <class Base>
bool TFB_CursorImpl<Base>::FieldIsNull(int index) {
    return !RowReady(index) || this->m_st.IsNull(index);
}

// Locked although the row is already in memory: a BLOB column holds only an id there, and its
// content is read through the attachment.
template <class Base>
QString TFB_CursorImpl<Base>::GetFieldAsString(int index) {
    if (!RowReady(index)) return QString();
    std::lock_guard<KLR_CallLock> lock(this->Conn().Att().Lock);
    return this->m_st.AsString(index);
}

template <class Base>
int64_t TFB_CursorImpl<Base>::GetFieldAsInt64(int index) {
    if (!RowReady(index)) return 0;
    std::lock_guard<KLR_CallLock> lock(this->Conn().Att().Lock);
    return this->m_st.AsInt64(index);
}

template <class Base>
double TFB_CursorImpl<Base>::GetFieldAsFloat(int index) {
    if (!RowReady(index)) return 0;
    std::lock_guard<KLR_CallLock> lock(this->Conn().Att().Lock);
    return this->m_st.AsDouble(index);
}

// Covers tables that keep flags as text: "TRUE", "T", "Y" and "1" count as true, whatever their
// case and padding, and other text as false. Values that are not text go by QVariant's conversion.
template <class Base>
bool TFB_CursorImpl<Base>::GetFieldAsBoolean(int index) {
    if (!RowReady(index) || this->m_st.IsNull(index)) return false;
    std::lock_guard<KLR_CallLock> lock(this->Conn().Att().Lock);
    const QVariant v = this->m_st.Value(index);
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("Y") || s == QLatin1String("1");
    }
    return v.toBool();
}

template <class Base>
QVariant TFB_CursorImpl<Base>::GetFieldAsVariant(int index) {
    if (!RowReady(index)) return QVariant();
    std::lock_guard<KLR_CallLock> lock(this->Conn().Att().Lock);
    return this->m_st.Value(index);
}

// A date gets midnight, and a time alone gets 1899-12-30, day zero of the widespread
// floating-point date format. NULL gives an invalid QDateTime. Other values are parsed as ISO text
// and raise when that fails.
template <class Base>
QDateTime TFB_CursorImpl<Base>::GetFieldAsDateTime(int index) {
    const QVariant v = GetFieldAsVariant(index);
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::UnknownType: return QDateTime();
    default: {
        const QDateTime dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
        if (!dt.isValid()) Fail(QStringLiteral("'%1' is not a valid date and time").arg(v.toString()));
        return dt;
    }
    }
}

template <class Base>
int TFB_CursorImpl<Base>::GetFieldSubMilliseconds(int index) {
    if (!RowReady(index)) return 0;
    std::lock_guard<KLR_CallLock> lock(this->Conn().Att().Lock);
    return this->m_st.SubMilliseconds(index);
}

// Takes no lock because Raw works from the row buffer alone and does not go to the server.
template <class Base>
void TFB_CursorImpl<Base>::GetFieldRaw(int index, KRawValue& out) {
    if (!RowReady(index)) {
        out.Kind = KRawValue::rvNull;
        return;
    }
    this->m_st.Raw(index, out);
}

// A forward cursor has no way to write back; TFB_Dataset overrides this for editable results.
template <class Base>
void TFB_CursorImpl<Base>::LoadFieldFromStream(const QString& name, QIODevice*) {
    Fail(QStringLiteral("Field \"%1\" cannot be written: the result set is read-only").arg(name));
}

template <class Base>
void TFB_CursorImpl<Base>::LoadFieldFromFile(const QString& name, const QString&) {
    Fail(QStringLiteral("Field \"%1\" cannot be written: the result set is read-only").arg(name));
}

template class TFB_CursorImpl<TKLR_Cursor>;
template class TFB_CursorImpl<TKLR_Dataset>;

// ---------------------------------------------------------------------------------- dataset

// Reads the rows of the dataset's open server cursor into the data set, from the client
// library's buffers with no detour through QVariant for the common types
class TFB_RowSource : public KRowSource {
public:
    // The owner must be prepared, as its attachment is read here, and must outlive this object,
    // which keeps a reference. With a UTF-8 attachment the column bytes can go to the row as they
    // are.
    explicit TFB_RowSource(TFB_Dataset& owner)
        : m_owner(owner), m_utf8(owner.m_st.Attachment()->Codec.Name().compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0) {}

    // Describes the columns in select order; FetchRow fills values by the same index.
    QList<KFieldDef> FieldDefs() override {
        QList<KFieldDef> defs;
        for (int i = 0; i < m_owner.GetFieldCount(); ++i) {
            KFieldDef d(m_owner.GetFieldName(i), m_owner.GetFieldType(i), m_owner.GetFieldSize(i));
            d.Precision = m_owner.GetFieldPrecision(i);
            d.DisplayWidth = m_owner.GetFieldDisplayWidth(i);
            defs << d;
        }
        return defs;
    }

    // Fetches one row and copies it column by column into row. False means the cursor is closed or
    // at its end. An error in the server's fetch goes to the data set's caller after m_running has
    // been reset.
    bool FetchRow(KRowBuilder& row) override {
        KFB_Statement& st = m_owner.m_st;
        if (!st.CursorOpen()) return false;
        KFB_Attachment& att = *st.Attachment();
        std::lock_guard<KLR_CallLock> lock(att.Lock);
        m_owner.m_running = true;
        bool got = false;
        try {
            got = st.Fetch();
        } catch (...) {
            m_owner.m_running = false;
            throw;
        }
        m_owner.m_running = false;
        if (!got) return false;
        ++m_owner.m_fetched;
        // The Julian day of the server's date 0, worked out once. Adding the server's day number
        // then gives a date without a library call per value.
        static const qint64 kBaseDay = KFB_DecodeDate(0).toJulianDay();
        const int n = st.ColumnCount();
        for (int i = 0; i < n; ++i) {
            if (st.IsNull(i)) continue;  // columns left unset are NULL
            const KFB_Var& c = st.Column(i);
            const char* d = st.RawData(i);
            switch (c.Type) {
            case SQL_VARYING: {
                short len;
                // A VARCHAR buffer starts with a two-byte length, followed by the text. memcpy is
                // used because the buffer need not be aligned for the type read from it.
                std::memcpy(&len, d, 2);
                if (c.CharsetId() == 1) row.SetBytes(i, d + 2, len);
                else if (m_utf8) row.SetTextUtf8(i, d + 2, len);
                else row.SetText(i, att.Codec.Decode(d + 2, len));
                break;
            }
            case SQL_SHORT: case SQL_LONG: case SQL_INT64: {
                int64_t v;
                if (c.Type == SQL_SHORT) { int16_t x; std::memcpy(&x, d, 2); v = x; }
                else if (c.Type == SQL_LONG) { int32_t x; std::memcpy(&x, d, 4); v = x; }
                else std::memcpy(&v, d, 8);
                // The server's scale is negative and SetScaled takes the number of decimals: -1230
                // with scale -2 is passed as -1230 and 2, meaning -12.30.
                if (c.Scale < 0) row.SetScaled(i, v, -c.Scale);
                else row.SetInteger(i, v);
                break;
            }
            case SQL_FLOAT: { float f; std::memcpy(&f, d, 4); row.SetFloat(i, double(f)); break; }
            case SQL_DOUBLE: case SQL_D_FLOAT: { double f; std::memcpy(&f, d, 8); row.SetFloat(i, f); break; }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP ts;
                std::memcpy(&ts, d, sizeof ts);
                // 1/10000 s: every digit the server keeps
                row.SetTimestamp(i, QDate::fromJulianDay(kBaseDay + ts.timestamp_date), qint64(ts.timestamp_time) * 100);
                break;
            }
            case SQL_TYPE_DATE: { ISC_DATE x; std::memcpy(&x, d, 4); row.SetDate(i, QDate::fromJulianDay(kBaseDay + x)); break; }
            // Units of 1/10000 s become microseconds: 12345 gives 1234500, which is 1.2345 s.
            case SQL_TYPE_TIME: { ISC_TIME x; std::memcpy(&x, d, 4); row.SetTimeOfDay(i, qint64(x) * 100); break; }
            case SQL_BOOLEAN: row.SetBoolean(i, *reinterpret_cast<const unsigned char*>(d) != 0); break;
            case SQL_BLOB: {
                // The row buffer holds just the BLOB's id. The content is read now, while the
                // cursor stands on the row, so a select with BLOB columns makes extra calls per
                // row.
                const QByteArray bytes = st.BlobBytes(i);
                if (c.SubType != 1) row.SetBytes(i, bytes);
                else if (m_utf8) row.SetTextUtf8(i, bytes.constData(), bytes.size());
                else row.SetText(i, att.Codec.Decode(bytes.constData(), bytes.size()));
                break;
            }
            default: row.SetValue(i, st.Value(i)); break;  // CHAR (padding rules), arrays
            }
        }
        return true;
    }

private:
    TFB_Dataset& m_owner;
    bool m_utf8;
};

TFB_Dataset::TFB_Dataset() { AttachScrollEvents(m_ds); }

// The data set is closed while the statement still exists, as its row source refers to both this
// object and the statement.
TFB_Dataset::~TFB_Dataset() {
    FireDestroy();
    m_ds.Close();
}

void TFB_Dataset::ReleaseServerHandles() {
    // The server cursor goes with the connection: so do the rows not yet read
    m_ds.Close();
    TFB_CursorImpl<TKLR_Dataset>::ReleaseServerHandles();
}

void TFB_Dataset::SetRequestLive(bool value) {
    if (value == m_live) return;
    m_live = value;
    m_preparedText.clear();  // prepared again, with or without the live check
}

void TFB_Dataset::SetProperty(const QString& name, const QString& value) {
    if (name == QLatin1String("REQUESTLIVE")) SetRequestLive(value.trimmed() == QLatin1String("1"));
    else TFB_CursorImpl<TKLR_Dataset>::SetProperty(name, value);
}

// The base method calls CheckPrepared, which fills these members. They are cleared first so that a
// failed or non-live preparation does not keep the editing data of an earlier select.
void TFB_Dataset::Prepare() {
    m_updateTable.clear();
    m_keyColumns.clear();
    m_keyUnique = false;
    TFB_CursorImpl<TKLR_Dataset>::Prepare();
}

// Decides whether a live dataset can be edited and finds its key. It raises when the select's text
// or its columns rule editing out. A table without a usable key passes, with m_keyColumns empty
// and m_keyUnique false, and the resolver then looks for duplicates.
void TFB_Dataset::CheckPrepared() {
    if (!m_live || !m_st.HasCursor() || m_st.ColumnCount() == 0) return;
    auto fail = [](const QString& why) {
        throw EFB_Error(QStringLiteral("INVALID KEYLINKS: the result cannot be edited, %1").arg(why));
    };
    const QString reason = KFB_SelectNotEditableReason(m_parsed.Text);
    if (!reason.isEmpty()) fail(reason);
    // The first column sets the table; the loop requires the others to match it.
    const QString relation = m_st.Column(0).Relation;
    for (int i = 0; i < m_st.ColumnCount(); ++i) {
        const KFB_Var& v = m_st.Column(i);
        if (v.Relation.isEmpty() || v.Field.isEmpty())
            fail(QStringLiteral("column \"%1\" is computed").arg(v.Name));
        if (v.Relation != relation) fail(QStringLiteral("the columns come from several tables"));
    }
    // The table's primary key, else a unique constraint, whose columns are all selected
    TFB_Connection& c = Conn();
    auto* tr = dynamic_cast<TFB_Transaction*>(BoundTransaction());
    KFB_Transaction& ktr = tr ? tr->Ensure() : c.DefaultTransaction();
    KFB_Statement keys;
    keys.Prepare(c.Att(), ktr,
                 "select trim(rc.rdb$constraint_type), trim(rc.rdb$constraint_name), trim(s.rdb$field_name) "
                 "from rdb$relation_constraints rc join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name "
                 "where rc.rdb$relation_name = ? and rc.rdb$constraint_type in ('PRIMARY KEY', 'UNIQUE') "
                 "order by iif(rc.rdb$constraint_type = 'PRIMARY KEY', 0, 1), rc.rdb$constraint_name, s.rdb$field_position");
    keys.SetParam(0, relation);
    keys.Execute(ktr);
    struct Constraint { bool Primary; QStringList Columns; };
    std::vector<std::pair<QString, Constraint>> constraints;
    while (keys.Fetch()) {
        const QString name = keys.AsString(1);
        // The query orders by constraint name and then position, so the columns of one constraint
        // come in a row and a new name starts the next entry.
        if (constraints.empty() || constraints.back().first != name)
            constraints.push_back({name, {keys.AsString(0) == QLatin1String("PRIMARY KEY"), {}}});
        constraints.back().second.Columns << keys.AsString(2);
    }
    keys.Free();
    for (const auto& [name, con] : constraints) {
        // A key helps only if the row shows it in full: for a key (A, B) a select of A alone does
        // not qualify and the next constraint is tried. As the primary key sorts first, it wins
        // when complete.
        const bool allSelected = std::all_of(con.Columns.begin(), con.Columns.end(), [&](const QString& col) {
            for (int i = 0; i < m_st.ColumnCount(); ++i)
                if (m_st.Column(i).Field == col) return true;
            return false;
        });
        if (allSelected) {
            m_keyColumns = con.Columns;
            m_keyUnique = con.Primary;  // a unique constraint still lets several rows hold NULL
            break;
        }
    }
    // Set last: a non-empty table name is the sign by which Open makes the data set writable.
    m_updateTable = FB_QuoteName(relation, c.Att().Dialect);
}

// Marks the fields whose table column belongs to the key. It runs after the data set is open, as
// the fields do not exist before, and compares column names because field names are aliases.
void TFB_Dataset::MarkKeys() {
    for (int i = 0; i < m_ds.FieldCount() && i < m_st.ColumnCount(); ++i)
        m_ds.Field(i)->SetInKey(m_keyColumns.contains(m_st.Column(i).Field));
}

// Runs the statement and lets the data set pull rows through a TFB_RowSource. Source, read-only
// state and resolver must be set before m_ds.Open, which begins to read.
void TFB_Dataset::Open(bool fetchAll) {
    if (m_ds.Active() || m_st.CursorOpen()) Close();
    Run();
    if (m_st.ColumnCount() == 0) {  // nothing to show (a change, a procedure without outputs)
        m_eof = true;
        TKLR_Dataset::Open(fetchAll);
        return;
    }
    m_ds.SetRowSource(std::make_unique<TFB_RowSource>(*this));
    const bool editable = !m_updateTable.isEmpty();
    m_ds.SetReadOnly(!editable);
    m_ds.SetResolver(editable ? &m_resolver : nullptr);
    try {
        // If reading fails, the server cursor is still open from Run and is closed here, so the
        // next Open does not start from a half-open state.
        m_ds.Open(fetchAll);
    } catch (...) {
        std::lock_guard<KLR_CallLock> lock(Conn().Att().Lock);
        m_st.CloseCursor();
        throw;
    }
    AttachOnGetText(m_ds);
    MarkKeys();
    m_eof = m_ds.Eof();
    TKLR_Dataset::Open(fetchAll);
}

// The data set goes first because its row source reads from the cursor. Either of the two may be
// open alone after an error, so both are tested.
void TFB_Dataset::Close() {
    const bool wasOpen = m_ds.Active() || m_st.CursorOpen();
    m_ds.Close();
    if (m_st.CursorOpen() && BoundConnection()) {
        std::lock_guard<KLR_CallLock> lock(Conn().Att().Lock);
        m_st.CloseCursor();
    }
    m_eof = true;
    if (wasOpen) TKLR_Dataset::Close();
}

void TFB_Dataset::Next() {
    if (m_ds.Active()) m_ds.Next();
}

// Opening leaves the dataset on its first row, so no further move is needed in that case.
void TFB_Dataset::First() {
    if (!m_ds.Active()) Open(false);
    else m_ds.First();
}

// Tested a second time because a statement without columns leaves the data set closed after Open.
void TFB_Dataset::Last() {
    if (!m_ds.Active()) Open(false);
    if (m_ds.Active()) m_ds.Last();
}

void TFB_Dataset::Prior() {
    if (m_ds.Active()) m_ds.Prior();
}

void TFB_Dataset::Insert() { m_ds.Insert(); }
void TFB_Dataset::Cancel() { m_ds.Cancel(); }
void TFB_Dataset::Delete() { m_ds.Delete(); }

// With an open data set the answer is its record count, which replaces the count of fetched rows
// used by the plain cursor.
int32_t TFB_Dataset::GetRowsAffected() {
    if (m_ds.Active()) return m_ds.RecordCount();
    return TFB_CursorImpl<TKLR_Dataset>::GetRowsAffected();
}

// Null stands for both "not open" and "the value is NULL", so the getters need one test. A wrong
// index raises in either state. The pointer belongs to the data set.
KField* TFB_Dataset::CurrentField(int index) {
    if (!m_ds.Active()) {
        Col(index);  // out of range raises
        return nullptr;
    }
    if (index < 0 || index >= m_ds.FieldCount()) Fail(QStringLiteral("Field index %1 out of range").arg(index));
    KField* f = m_ds.Field(index);
    return f->IsNull() ? nullptr : f;
}

bool TFB_Dataset::FieldIsNull(int index) { return CurrentField(index) == nullptr; }

// Formats by type so that a caller sees equal text from a dataset and from a cursor.
// Single-precision columns get 7 digits and doubles 15; bytes 01 FF come out as "01ff".
QString TFB_Dataset::GetFieldAsString(int index) {
    KField* f = CurrentField(index);
    if (!f) return QString();
    // The same texts as the forward cursor gives
    switch (f->DataType()) {
    case ftDateTime: return f->Value().toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case ftDate: return f->Value().toDate().toString(Qt::ISODate);
    case ftTime: return f->Value().toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case ftBoolean: return f->AsBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case ftFloat: return QString::number(f->AsFloat(), 'g', m_st.Column(index).Type == SQL_FLOAT ? 7 : 15);
    case ftBytes: case ftVarBytes: case ftBlob: return QString::fromLatin1(f->AsBytes().toHex());
    default: return f->AsString();
    }
}

void TFB_Dataset::GetFieldRaw(int index, KRawValue& out) {
    KField* f = CurrentField(index);
    if (!f) {
        out.Kind = KRawValue::rvNull;
        return;
    }
    f->ReadRaw(out);
}

// Fractions are cut off and not rounded for decimals: "-12.30" gives -12 and "12.99" gives 12.
int64_t TFB_Dataset::GetFieldAsInt64(int index) {
    KField* f = CurrentField(index);
    if (!f) return 0;
    if (f->DataType() == ftBCD) {  // the integer part, as the cursor answers it
        // Works on the exact text, since going through double could alter the last digits of an
        // 18-digit number.
        const QString text = f->AsString();
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        return (dot < 0 ? text : text.left(dot)).toLongLong();
    }
    switch (f->DataType()) {
    case ftSmallint: case ftInteger: case ftLargeint: case ftBoolean: return f->AsLargeInt();
    default: break;
    }
    const QVariant v = f->Value();
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok) return n;
    // Text such as "12.7" is no whole number, so it is read as a double and cut to 12. If that
    // fails too, the value is refused.
    const double d = v.toDouble(&ok);
    if (ok) return int64_t(d);
    Fail(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
}

double TFB_Dataset::GetFieldAsFloat(int index) {
    KField* f = CurrentField(index);
    if (!f) return 0;
    // GetFieldAsVariant has already turned a decimal into a double, so the conversion below covers
    // decimals too.
    const QVariant v = GetFieldAsVariant(index);
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok) return d;
    Fail(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
}

bool TFB_Dataset::GetFieldAsBoolean(int index) {
    KField* f = CurrentField(index);
    if (!f) return false;
    const QVariant v = f->Value();
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("Y") || s == QLatin1String("1");
    }
    return v.toBool();
}

// Decimals are given as double, which holds about 15 digits. A caller that needs the exact value
// uses the text form.
QVariant TFB_Dataset::GetFieldAsVariant(int index) {
    KField* f = CurrentField(index);
    if (!f) return QVariant();
    if (f->DataType() == ftBCD) return f->AsString().toDouble();
    return f->Value();
}

int TFB_Dataset::GetFieldSubMilliseconds(int index) {
    KField* f = CurrentField(index);
    return f ? f->SubMilliseconds() : 0;
}

// Gives separate messages for a closed dataset and a read-only one. The second is the case when
// Open found no update table.
KField& TFB_Dataset::WritableField(const QString& name) {
    if (!m_ds.Active()) Fail(QStringLiteral("Field \"%1\" cannot be written: the dataset is not open").arg(name));
    if (!m_ds.CanModify()) Fail(QStringLiteral("Field \"%1\" cannot be written: the result set is read-only").arg(name));
    return *m_ds.FieldByName(name);
}

// Replaces the field's content with the rest of the stream. Text fields take the bytes as UTF-8,
// whatever the attachment's character set; others store them unchanged.
void TFB_Dataset::LoadFieldFromStream(const QString& name, QIODevice* stream) {
    KField& f = WritableField(name);
    if (!stream) Fail(QStringLiteral("No stream for field \"%1\"").arg(name));
    const QByteArray bytes = stream->readAll();
    // When the caller is already editing or inserting, the value joins that change and the caller
    // posts it. Only an edit begun here is posted or cancelled here.
    const bool browsing = m_ds.State() == dsBrowse;
    if (browsing) m_ds.Edit();
    try {
        if (f.DataType() == ftMemo || f.DataType() == ftString || f.DataType() == ftFixedChar)
            f.SetAsString(QString::fromUtf8(bytes));
        else
            f.SetAsBytes(bytes);
        if (browsing) m_ds.Post();
    } catch (...) {
        if (browsing) m_ds.Cancel();
        throw;
    }
}

void TFB_Dataset::LoadFieldFromFile(const QString& name, const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) Fail(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString()));
    LoadFieldFromStream(name, &file);
}

// Writes the current row's bytes. A write that takes fewer bytes than given raises, so a full disk
// does not pass unnoticed.
void TFB_Dataset::SaveFieldToStream(const QString& name, QIODevice* stream) {
    if (!stream) Fail(QStringLiteral("No stream for field \"%1\"").arg(name));
    if (!m_ds.Active()) Fail(QStringLiteral("Field \"%1\" cannot be read: the dataset is not open").arg(name));
    const QByteArray bytes = m_ds.FieldByName(name)->AsBytes();
    if (stream->write(bytes) != bytes.size()) Fail(QStringLiteral("Field \"%1\" could not be written: %2").arg(name, stream->errorString()));
}

// --------------------------------------------------------------------------------- resolver

QString FB_QuoteName(const QString& name, int dialect) {
    if (dialect >= 3) return KQuoteIdentifier(name);
    // Dialects 1 and 2 have no quoted names: only plain upper-case identifiers can be written
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    // In these dialects "ORDERS" passes, while "Orders" or "MY TABLE" raises, because without
    // quotes the server would read another name.
    if (!plain.match(name).hasMatch())
        Fail(QStringLiteral("The name \"%1\" can only be written in SQL dialect 3").arg(name));
    return name;
}

// Turns one changed row into an INSERT, UPDATE or DELETE and runs it in the dataset's transaction.
// Without a primary key it first counts the matching rows, and afterwards it checks that a row was
// found. Raising at any step leaves autocommit undone.
void TFB_Resolver::ApplyUpdate(KDataSet& dataSet, const KRowUpdate& update) {
    TFB_Dataset& o = m_owner;
    TFB_Connection& c = o.Conn();
    KFB_Attachment& att = c.RequireAttached();
    std::lock_guard<KLR_CallLock> lock(att.Lock);
    const int dialect = att.Dialect;
    // Field names are the select's aliases: write the table's column names
    auto column = [&](const QString& fieldName) {
        // The field's index is also the column's index in the select, which leads from an alias to
        // the real column: for "select ID as NR" the field NR gives ID.
        KField* f = dataSet.FindField(fieldName);
        if (!f || f->Index() >= o.m_st.ColumnCount()) Fail(QStringLiteral("Field \"%1\" has no column").arg(fieldName));
        return o.m_st.Column(f->Index()).Field;
    };
    // The update is const, so the names are replaced in a copy.
    KRowUpdate u = update;
    for (KColumnValue& v : u.Key) v.Name = column(v.Name);
    for (KColumnValue& v : u.Values) v.Name = column(v.Name);
    auto quote = [dialect](const QString& n) { return FB_QuoteName(n, dialect); };
    auto* tr = dynamic_cast<TFB_Transaction*>(o.BoundTransaction());
    KFB_Transaction& ktr = tr ? tr->Ensure() : c.DefaultTransaction();
    auto run = [&](KFB_Statement& st, const KResolverSQL& r) {
        c.Monitor(QStringLiteral("Execute"), r.SQL, QStringLiteral("Dataset"));
        st.Prepare(att, ktr, att.Codec.Encode(r.SQL));
        for (int i = 0; i < r.Params.size(); ++i) st.SetParam(i, r.Params[i]);
        st.Execute(ktr);
    };
    // A unique constraint takes this path too, because m_keyUnique is set for a primary key alone.
    if (u.Kind != ukInsert && !o.m_keyUnique) {
        // Without a primary key the old values must single out the row, or nothing is changed
        KRowUpdate probe;
        probe.Kind = ukDelete;
        probe.Key = u.Key;
        KResolverSQL r = KBuildResolverSQL(probe, o.m_updateTable, quote);
        // The six letters of DELETE are replaced, which keeps the generated condition and its
        // parameters: "DELETE FROM T WHERE ..." becomes "SELECT COUNT(*) FROM T WHERE ...". This
        // depends on KBuildResolverSQL beginning its text with that word.
        r.SQL.replace(0, 6, QStringLiteral("SELECT COUNT(*)"));
        KFB_Statement st;
        run(st, r);
        const int64_t n = st.Fetch() ? st.AsInt64(0) : 0;
        // Zero matches pass here: the statement below then affects no row and reports that the row
        // was not found.
        if (n > 1)
            Fail(QStringLiteral("The row cannot be changed: %1 rows of the table hold the same values and the table has no primary key").arg(n));
    }
    KResolverSQL r = KBuildResolverSQL(u, o.m_updateTable, quote);
    // An empty text means there is nothing to write. The test comes before RETURNING is added,
    // which would make the text non-empty.
    if (r.SQL.isEmpty()) return;
    // New rows report their key, which the server may have filled in
    QStringList returning;
    if (u.Kind == ukInsert && !o.m_keyColumns.isEmpty()) {
        // Listed in the order of m_keyColumns, so that Value(k) below belongs to key column k.
        for (const QString& k : o.m_keyColumns) returning << quote(k);
        r.SQL += QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
    }
    KFB_Statement st;
    run(st, r);
    if (u.Kind != ukInsert) {
        const int64_t n = st.RecordsAffected();
        // An unknown count (-1) is not taken for a missing row.
        if (n == 0) Fail(QStringLiteral("The row was not found: another user changed or deleted it"));
    } else if (!returning.isEmpty() && st.Fetch()) {
        for (int k = 0; k < o.m_keyColumns.size(); ++k)
            for (int i = 0; i < o.m_st.ColumnCount() && i < dataSet.FieldCount(); ++i)
                if (o.m_st.Column(i).Field == o.m_keyColumns[k]) dataSet.Field(i)->SetValue(st.Value(k));
    }
    // The statement is freed before the commit, so its cursor is no longer open in the
    // transaction.
    st.Free();
    if (tr) tr->AfterChange(); else c.AutoCommitDefault();
}

// ----------------------------------------------------------------------------------- script

void TFB_Script::SetConnection(TKLR_Connection* connection) {
    AsFB(connection, "A Firebird script");
    TKLR_Script::SetConnection(connection);
}

// Null is accepted; the script then runs in the connection's default transaction.
void TFB_Script::SetTransaction(TKLR_Transaction* transaction) {
    if (transaction && !dynamic_cast<TFB_Transaction*>(transaction))
        Fail(QStringLiteral("A Firebird script accepts only a Firebird or InterBase transaction"));
    TKLR_Script::SetTransaction(transaction);
}

namespace {

QString FirstWord(const QString& s) {
    int i = 0;
    while (i < s.size() && !s[i].isLetter()) {
        // skip leading comments
        if (s.mid(i, 2) == QLatin1String("--")) { const int e = int(s.indexOf(QLatin1Char('\n'), i)); i = e < 0 ? int(s.size()) : e; continue; }
        if (s.mid(i, 2) == QLatin1String("/*")) { const int e = int(s.indexOf(QLatin1String("*/"), i + 2)); i = e < 0 ? int(s.size()) : e + 2; continue; }
        ++i;
    }
    int j = i;
    while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_'))) ++j;
    return s.mid(i, j - i).toUpper();
}

// The statement from its first code character on: the blanks and comments before it left out
QString WithoutLeadingComments(const QString& s) {
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i].isSpace()) {
            ++i;
        } else if (QStringView(s).mid(i, 2) == QLatin1String("--")) {
            const qsizetype e = s.indexOf(QLatin1Char('\n'), i);
            i = e < 0 ? s.size() : e + 1;
        } else if (QStringView(s).mid(i, 2) == QLatin1String("/*")) {
            const qsizetype e = s.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? s.size() : e + 2;
        } else {
            break;
        }
    }
    return s.mid(i);
}

}  // namespace

// On unless the value is "0". It sets the starting state of a run, which SET AUTODDL in the script
// can change for that run.
void TFB_Script::SetProperty(const QString& name, const QString& value) {
    if (name.compare(QLatin1String("AUTODDL"), Qt::CaseInsensitive) == 0) m_autoDDL = value.trimmed() != QLatin1String("0");
}

// Splits the script and runs its statements in order under one lock, so other threads cannot put
// calls on this attachment between them. An event may change or skip a statement, and after an
// error a handler decides whether to go on.
void TFB_Script::Execute() {
    auto* c = dynamic_cast<TFB_Connection*>(BoundConnection());
    if (!c) Fail(QStringLiteral("The script has no connection"));
    KFB_Attachment& att = c->RequireAttached();
    auto* tr = dynamic_cast<TFB_Transaction*>(BoundTransaction());
    const QList<KFB_ScriptStatement> statements = KFB_SplitScript(m_script.Text());
    std::lock_guard<KLR_CallLock> lock(att.Lock);
    // The script's own SET AUTODDL changes it for the rest of this run
    bool autoDDL = m_autoDDL;
    for (const KFB_ScriptStatement& item : statements) {
        QString sql = item.Text;
        bool skip = false;
        // Comes before the first word is read, because the handler may rewrite sql. A statement
        // emptied by it is skipped.
        DoOnStatement(this, sql, skip);
        if (skip || sql.trimmed().isEmpty()) continue;
        const QString word = FirstWord(sql);
        // Asked for each statement: after a COMMIT or ROLLBACK the next one needs a newly started
        // transaction.
        KFB_Transaction& ktr = tr ? tr->Ensure() : c->DefaultTransaction();
        if (GetServerOutputToConnection()) DoServerOutputMulti(QStringLiteral("> "), MaskPasswordLiterals(sql));
        c->Monitor(QStringLiteral("Execute"), sql, QStringLiteral("Script"));
        try {
            if (word == QLatin1String("COMMIT")) {
                // An explicit transaction goes through its object, so that its status event is
                // fired; the default one has no such listener.
                if (tr) tr->Commit(); else ktr.Commit();
                continue;
            }
            // ROLLBACK TO SAVEPOINT does not end the transaction, so it is sent to the server like
            // other statements.
            if (word == QLatin1String("ROLLBACK") && !sql.contains(QLatin1String("SAVEPOINT"), Qt::CaseInsensitive)) {
                if (tr) tr->Rollback(); else ktr.Rollback();
                continue;
            }
            if (word == QLatin1String("SET")) {
                // The client's own commands are known after the comments before them too
                const QString rest = WithoutLeadingComments(sql).simplified().toUpper();
                static const QRegularExpression setAutoDDL(QStringLiteral("^SET AUTODDL(?: (ON|OFF))?$"));
                const QRegularExpressionMatch m = setAutoDDL.match(rest);
                if (m.hasMatch()) {
                    // ON, OFF, or alone: the other way round
                    autoDDL = m.captured(1).isEmpty() ? !autoDDL : m.captured(1) == QLatin1String("ON");
                    continue;
                }
                if (rest.startsWith(QLatin1String("SET AUTODDL"))) Fail(QStringLiteral("SET AUTODDL takes ON or OFF"));
                if (rest.startsWith(QLatin1String("SET NAMES")) || rest.startsWith(QLatin1String("SET SQL DIALECT")) ||
                    rest.startsWith(QLatin1String("SET ECHO")))
                    continue;  // client settings of the command-line tool
            }
            const QByteArray bytes = att.Codec.Encode(sql);
            ISC_STATUS_ARRAY st{};
            if (word == QLatin1String("SELECT") || word == QLatin1String("WITH")) {
                // A select needs a cursor, so it does not go through the immediate call. The rows
                // are read to the end just to count them.
                KFB_Statement s;
                s.Prepare(att, ktr, bytes);
                s.Execute(ktr);
                int rows = 0;
                while (s.Fetch()) ++rows;
                // Other statements take no parameters and return no rows, so they are prepared and
                // run in one call. A failure that means a lost link also marks the attachment
                // lost.
                DoServerOutput(QStringLiteral("< %1 row(s) fetched").arg(rows));
            } else if (isc_dsql_execute_immediate(st, att.Handle(), ktr.Handle(), 0, bytes.constData(),
                                                  (unsigned short)att.Dialect, nullptr)) {
                KFB_RaiseOn(st, &att);
            }
            // Definitions take effect for the statements after them
            static const QStringList ddl = {QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("DROP"),
                                            QStringLiteral("RECREATE"), QStringLiteral("DECLARE"), QStringLiteral("COMMENT"),
                                            QStringLiteral("GRANT"), QStringLiteral("REVOKE")};
            // In the default transaction definitions are committed even with AUTODDL off; in an
            // explicit one AUTODDL decides. Other changes in the default transaction wait for the
            // commit at the end of the script.
            if (ddl.contains(word) && (autoDDL || !tr)) ktr.CommitRetaining();
            else if (tr) tr->AfterChange();  // an autocommit transaction commits every statement
        } catch (const EFB_Error& e) {
            bool raise = true;  // the handler clears it to go on with the next statement
            // A client-side error (a SET the client refuses) has its message and no server lines
            const QStringList errorLines = e.Lines.isEmpty() ? QStringList{e.Message()} : e.Lines;
            KStringList messages(errorLines);
            KStringList lines(sql.split(QLatin1Char('\n')));
            DoServerOutputMulti(QStringLiteral("! "), e.Message());
            // raise starts as true, so without a handler that clears it the script stops at the
            // first error.
            DoOnError(this, int(e.GdsCode), e.SqlCode, messages, lines, raise);
            if (raise) {
                EFB_Error copy = e;
                copy.Lines = errorLines;
                // item.Line counts from 0, so the first line of the script is reported as 1.
                copy.Lines << QStringLiteral("At line %1 of the script").arg(item.Line + 1);
                copy.SetMessage(copy.Lines.join(QLatin1Char('\n')));
                throw copy;
            }
        }
    }
    // Commits what the statements since the last commit left open. With an explicit transaction
    // that is up to its owner.
    if (!tr) c->AutoCommitDefault();
}

// ------------------------------------------------------------------------- stored procedure

TFB_StoredProcedure::TFB_StoredProcedure() = default;

TFB_StoredProcedure::~TFB_StoredProcedure() { m_query.reset(); }

void TFB_StoredProcedure::SetConnection(TKLR_Connection* connection) {
    AsFB(connection, "A Firebird stored procedure");
    if (connection != BoundConnection()) Unprepare();
    TKLR_StoredProcedure::SetConnection(connection);
}

void TFB_StoredProcedure::SetTransaction(TKLR_Transaction* transaction) {
    if (transaction && !dynamic_cast<TFB_Transaction*>(transaction))
        Fail(QStringLiteral("A Firebird stored procedure accepts only a Firebird or InterBase transaction"));
    if (transaction != BoundTransaction()) Unprepare();
    TKLR_StoredProcedure::SetTransaction(transaction);
}

// Blanks around the name are ignored. A new name drops the prepared query and the parameter
// values, which belong to the old procedure.
void TFB_StoredProcedure::SetProcedureName(const QString& name) {
    const QString n = name.trimmed();
    if (n == m_name) return;
    Unprepare();
    m_name = n;
}

// Destroys the inner dataset together with its open result. Parameter values go with it, so they
// have to be set again after the next Prepare.
void TFB_StoredProcedure::Unprepare() {
    m_query.reset();
    m_params.clear();
    m_prepared = false;
    m_selectable = false;
    m_executed = false;
}

// Looks the procedure up in the system tables, builds a SELECT or EXECUTE PROCEDURE for it and
// prepares that in an inner TFB_Dataset. The members are set at the very end, so a failure leaves
// the object unprepared.
void TFB_StoredProcedure::Prepare() {
    if (m_prepared) return;
    auto* c = dynamic_cast<TFB_Connection*>(BoundConnection());
    if (!c) Fail(QStringLiteral("The stored procedure has no connection"));
    if (m_name.isEmpty()) Fail(QStringLiteral("No stored procedure name given"));
    KFB_Attachment& att = c->RequireAttached();
    std::lock_guard<KLR_CallLock> lock(att.Lock);
    auto* tr = dynamic_cast<TFB_Transaction*>(BoundTransaction());
    KFB_Transaction& ktr = tr ? tr->Ensure() : c->DefaultTransaction();

    // A quoted name stands as written; a plain one is tried as written, then in upper case
    QStringList candidates;
    if (m_name.size() >= 2 && m_name.startsWith(QLatin1Char('"')) && m_name.endsWith(QLatin1Char('"')))
        candidates << m_name.mid(1, m_name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    else
        candidates << m_name << m_name.toUpper();
    QString stored;
    int type = 0;
    for (const QString& candidate : candidates) {
        KFB_Statement st;
        st.Prepare(att, ktr, "select trim(rdb$procedure_name), rdb$procedure_type from rdb$procedures "
                             "where rdb$procedure_name = ? and rdb$package_name is null");
        st.SetParam(0, candidate);
        st.Execute(ktr);
        if (st.Fetch()) {
            stored = st.AsString(0);
            type = int(st.AsInt64(1));
            break;
        }
    }
    if (stored.isEmpty()) Fail(QStringLiteral("Stored procedure \"%1\" not found").arg(m_name));

    std::vector<Param> params;
    {
        KFB_Statement st;
        st.Prepare(att, ktr, "select trim(rdb$parameter_name), rdb$parameter_type from rdb$procedure_parameters "
                             "where rdb$procedure_name = ? and rdb$package_name is null "
                             "order by rdb$parameter_type, rdb$parameter_number");
        st.SetParam(0, stored);
        st.Execute(ktr);
        while (st.Fetch()) {
            Param p;
            p.Name = st.AsString(0);
            // The system table has 0 for inputs and 1 for outputs; here inputs are 1 and outputs
            // 2. Sorting by the table's type puts the inputs first, in the order of the markers.
            p.Direction = st.AsInt64(1) == 0 ? 1 : 2;
            params.push_back(p);
        }
    }
    const int inputs = int(std::count_if(params.begin(), params.end(), [](const Param& p) { return p.Direction == 1; }));
    QStringList marks;
    for (int i = 0; i < inputs; ++i) marks << QStringLiteral("?");
    const QString quoted = FB_QuoteName(stored, att.Dialect);
    // Type 1 suspends rows (a select reads them), type 2 runs once; without a type a procedure
    // with outputs is read as a result set
    const bool selectable = type == 1 || (type == 0 && inputs < int(params.size()));
    // With two inputs this gives SELECT * FROM "P"(?, ?) or EXECUTE PROCEDURE "P" ?, ?. Without
    // inputs the list, and the parentheses with it, is left out.
    QString sql;
    if (selectable)
        sql = QStringLiteral("SELECT * FROM ") + quoted + (inputs ? QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QLatin1Char(')') : QString());
    else
        sql = QStringLiteral("EXECUTE PROCEDURE ") + quoted + (inputs ? QLatin1Char(' ') + marks.join(QStringLiteral(", ")) : QString());

    auto query = std::make_unique<TFB_Dataset>();
    query->SetCallerInfo(QStringLiteral("Stored procedure %1").arg(stored));
    query->SetConnection(c);
    if (tr) query->SetTransaction(tr);
    // The text already has its markers, so it need not be searched for named parameters.
    query->SetParamCheck(false);
    query->GetSQL().SetText(sql);
    query->Prepare();
    int out = 0;
    for (int i = 0; i < int(params.size()); ++i) {
        Param& p = params[size_t(i)];
        // As inputs come first, i is also the marker's index. Outputs are counted separately,
        // since they are columns of the result.
        if (p.Direction == 1) p.Type = query->GetParamDataType(i);
        else if (out < query->GetFieldCount()) p.Type = query->GetFieldType(out++);
    }
    m_query = std::move(query);
    m_params = std::move(params);
    m_selectable = selectable;
    m_prepared = true;
    m_executed = false;
}

// Prepares on demand, so a first access by index may reach the server. The reference is valid
// until Unprepare or a new Prepare replaces the list.
TFB_StoredProcedure::Param& TFB_StoredProcedure::At(int index) {
    Prepare();
    if (index < 0 || index >= int(m_params.size()))
        Fail(QStringLiteral("Parameter index %1 out of range (%2 parameters)").arg(index).arg(m_params.size()));
    return m_params[size_t(index)];
}

// An exact match is sought first because quoted names may differ in case alone; the second pass
// ignores case. A leading colon is dropped, so ":ID" finds "ID".
int TFB_StoredProcedure::IndexOf(const QString& name) {
    Prepare();
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char(':'))) n.remove(0, 1);
    for (int i = 0; i < int(m_params.size()); ++i)
        if (m_params[size_t(i)].Name == n) return i;
    for (int i = 0; i < int(m_params.size()); ++i)
        if (m_params[size_t(i)].Name.compare(n, Qt::CaseInsensitive) == 0) return i;
    Fail(QStringLiteral("Parameter \"%1\" not found in stored procedure \"%2\"").arg(name, m_name));
}

int TFB_StoredProcedure::GetParamCount() {
    Prepare();
    return int(m_params.size());
}

QString TFB_StoredProcedure::GetParamName(int index) { return At(index).Name; }
TFieldType TFB_StoredProcedure::GetParamDataType(int index) { return At(index).Type; }
int TFB_StoredProcedure::GetParamDirection(int index) { return At(index).Direction; }

// For inputs and for executable procedures the stored value is returned. In a selectable procedure
// an output changes as the result set moves from row to row.
QVariant TFB_StoredProcedure::GetParamAsVariant(int index) {
    Param& p = At(index);
    // Outputs of a selectable procedure are the columns of the current row
    if (p.Direction == 2 && m_selectable && m_query && m_query->GetActive()) {
        // The column number is the count of outputs before this one: with one input and the
        // outputs X and Y, index 2 is Y and gives column 1.
        int out = 0;
        for (int i = 0; i < index; ++i)
            if (m_params[size_t(i)].Direction == 2) ++out;
        return m_query->GetFieldAsVariant(out);
    }
    return p.Value;
}

// Outputs keep the text that Execute stored, because formatting the variant again could differ,
// for example for decimals. Input bytes are shown in hexadecimal.
QString TFB_StoredProcedure::GetParamAsString(int index) {
    Param& p = At(index);
    if (p.Direction == 2 && m_query && m_query->GetActive()) {
        int out = 0;
        for (int i = 0; i < index; ++i)
            if (m_params[size_t(i)].Direction == 2) ++out;
        return m_query->GetFieldAsString(out);
    }
    if (p.Direction == 2) return p.Text;
    if (p.Value.metaType().id() == QMetaType::QByteArray) return QString::fromLatin1(p.Value.toByteArray().toHex());
    return p.Value.toString();
}

void TFB_StoredProcedure::SetParamAsVariant(int index, const QVariant& value) {
    Param& p = At(index);
    if (p.Direction != 1) Fail(QStringLiteral("Parameter \"%1\" is an output of the procedure").arg(p.Name));
    p.Value = value;
}

QVariant TFB_StoredProcedure::GetParamAsVariantByName(const QString& name) { return GetParamAsVariant(IndexOf(name)); }
QString TFB_StoredProcedure::GetParamAsStringByName(const QString& name) { return GetParamAsString(IndexOf(name)); }
void TFB_StoredProcedure::SetParamAsVariantByName(const QString& name, const QVariant& value) {
    SetParamAsVariant(IndexOf(name), value);
}

// Clears the values but keeps the preparation. Before Prepare the list is empty and nothing
// happens.
void TFB_StoredProcedure::ClearParams() {
    for (Param& p : m_params) {
        p.Value = QVariant();
        p.Text.clear();
    }
}

// Does not prepare, so the answer is false until Prepare or Execute has run.
bool TFB_StoredProcedure::GetHasResultset() { return m_prepared && m_selectable; }

// Null for an executable procedure, whose outputs are read as parameters. The data set belongs to
// the inner query and goes with it at Unprepare.
KDataSet* TFB_StoredProcedure::GetDataSet() {
    return m_selectable && m_query ? m_query->GetDataSet() : nullptr;
}

// Passes the inputs to the inner query and opens it. A selectable procedure stays open for its
// rows to be read; an executable one has its row copied into the parameters and is closed.
void TFB_StoredProcedure::Execute() {
    Prepare();
    // A procedure with a changed definition (or a lost connection) is prepared again
    if (!m_query->GetPrepared()) m_query->Prepare();
    if (m_query->GetActive()) m_query->Close();
    int in = 0;
    // in counts the inputs alone, as the statement has markers for them and not for outputs.
    for (const Param& p : m_params)
        if (p.Direction == 1) m_query->SetParamAsVariant(in++, p.Value);
    m_query->Open(false);
    m_executed = true;
    if (m_selectable) return;
    // The output row of an executable procedure becomes the values of its output parameters
    int out = 0;
    for (Param& p : m_params) {
        if (p.Direction != 2) continue;
        // If no result is open the outputs become NULL, so values of an earlier call do not
        // remain.
        p.Value = m_query->GetActive() ? m_query->GetFieldAsVariant(out) : QVariant();
        p.Text = m_query->GetActive() ? m_query->GetFieldAsString(out) : QString();
        ++out;
    }
    // The row has been copied, so the result can be closed before the commit that Run left to its
    // caller.
    m_query->Close();
    auto* tr = dynamic_cast<TFB_Transaction*>(BoundTransaction());
    if (tr) tr->AfterChange();
    else if (auto* c = dynamic_cast<TFB_Connection*>(BoundConnection())) c->AutoCommitDefault();
}

// --------------------------------------------------------------------------------- creators

namespace {

// The type is a template parameter so that the lambdas need no capture to know it. The functions
// return new objects, which the caller has to delete.
template <TKLR_ConnectionType T>
TKLR_ConnectivityDLLEntryPoints MakeEntryPoints() {
    TKLR_ConnectivityDLLEntryPoints e;
    e.ConnectionType = T;
    e.CreateConnection = []() -> TKLR_Connection* { return new TFB_Connection(T); };
    e.CreateTransaction = []() -> TKLR_Transaction* { return new TFB_Transaction(); };
    e.CreateStatement = []() -> TKLR_Statement* { return new TFB_Statement(); };
    e.CreateCursor = []() -> TKLR_Cursor* { return new TFB_Cursor(); };
    e.CreateDataset = []() -> TKLR_Dataset* { return new TFB_Dataset(); };
    e.CreateStoredProcedure = []() -> TKLR_StoredProcedure* { return new TFB_StoredProcedure(); };
    e.CreateScript = []() -> TKLR_Script* { return new TFB_Script(); };
    e.CreateSQLMonitor = []() -> TKLR_SQLMonitor* { return new TFB_SQLMonitor(T); };
    e.CreateServerNamesThread = nullptr;
    return e;
}

}  // namespace

// A type other than ctInterBase gets the Firebird entry points. Both use the same classes and
// differ in the type that connections and monitors carry, which decides whose statements a monitor
// sees.
TKLR_ConnectivityDLLEntryPoints FB_EntryPoints(TKLR_ConnectionType type) {
    return type == ctInterBase ? MakeEntryPoints<ctInterBase>() : MakeEntryPoints<ctFirebird>();
}
