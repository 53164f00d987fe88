/*
 * Plays the part of an ODBC driver out of tables filled beforehand, so code above the backend
 * interface can run without a database. A connection hands out statements, and both keep a plain
 * pointer to the backend, where they log their calls and look up answers. A statement copies the
 * reply it finds and walks through that copy with two positions, one for the result and one for
 * the row. Calls are logged before their outcome is decided, so a failed connect, prepare or
 * execution appears in the log too. The backend must outlive its connections, and a connection its
 * statements.
 */
#include "KOdbcFakeBackend.h"

#include <sql.h>
#include <sqlext.h>

namespace {

// A cursor over a copied reply. m_pos picks the result and m_row the row in it; -1 means before
// the first for both, and m_pos equal to the number of results means all were read. Changing the
// script later does not alter results already copied.
class FakeStatement : public KOdbcBackendStatement {
public:
    // info points at the connection's handler member, not at a copy, so a handler installed after
    // this statement was made is still the one called.
    FakeStatement(KOdbcFakeBackend* b, const KOdbcInfoHandler* info) : m_b(b), m_info(info) {}

    void SetForwardOnly(bool forwardOnly) override {
        m_b->Record(QStringLiteral("cursortype"), forwardOnly ? QStringLiteral("forward-only") : QStringLiteral("static"));
    }
    void SetQueryTimeout(int seconds) override { m_timeout = seconds; }
    // Keeps the text for Execute, which looks the reply up again; a reply replaced between the two
    // calls therefore takes effect. In strict mode a text without a reply already throws here.
    void Prepare(const QString& sql) override {
        Reset();
        m_b->Record(QStringLiteral("prepare"), sql);
        m_sql = sql;
        KOdbcFakeBackend::Reply r;
        if (!Lookup(sql, r)) return;
        // a scripted error of a statement already shows when it is prepared
        if (!r.Error.isEmpty()) throw EOdbcError(QStringLiteral("SQLPrepare"), r.Error);
        // the columns are known once prepared; rows come with the execution
        if (!r.Results.isEmpty()) {
            // The columns go in without rows and with row count -1, so a caller can describe the
            // result but a Fetch before Execute finds nothing.
            m_results = {KOdbcFakeBackend::Result{r.Results.first().Columns, {}, -1}};
            m_pos = 0;
        }
    }
    void Execute(const QList<KOdbcBoundValue>& params) override {
        Reset();
        m_b->Record(QStringLiteral("execute"), m_sql, params, m_timeout);
        Answer(m_sql);
    }
    void ExecDirect(const QString& sql, const QList<KOdbcBoundValue>& params) override {
        Reset();
        m_b->Record(QStringLiteral("execdirect"), sql, params, m_timeout);
        m_sql = sql;
        Answer(sql);
    }
    // Looks for a reply to exactly these arguments first, then for one to the function as a whole.
    // With neither, the result stays empty, without columns or rows; strict mode plays no part
    // here.
    void Catalog(KOdbcCatalog f, const QStringList& args) override {
        Reset();
        m_b->Record(QStringLiteral("catalog"), QString::number(int(f)) + QLatin1Char(' ') + args.join(QLatin1Char(',')));
        KOdbcFakeBackend::Reply byArgs;
        if (m_b->FindCatalog(f, args, byArgs)) {
            // A negative ErrorAfterRows fails the call itself. Otherwise the error is kept for
            // Fetch and the call succeeds.
            if (!byArgs.Error.isEmpty() && byArgs.ErrorAfterRows < 0)
                throw EOdbcError(QStringLiteral("catalog function"), byArgs.Error);
            m_results = byArgs.Results.isEmpty() ? QList<KOdbcFakeBackend::Result>{KOdbcFakeBackend::Result{}}
                                                 : byArgs.Results;
            if (!byArgs.Error.isEmpty()) {
                m_fetchError = byArgs.Error;
                m_fetchErrorAfter = byArgs.ErrorAfterRows;
            }
            m_pos = 0;
            return;
        }
        KOdbcFakeBackend::Result r;
        m_b->FindCatalog(f, r);
        m_results = {r};
        m_pos = 0;
    }
    int NumResultCols() override { return Current() ? int(Current()->Columns.size()) : 0; }
    // Needs a current result, so check NumResultCols first: it answers 0 when there is none. An
    // index out of range gives a default column.
    KOdbcColumn DescribeColumn(int index) override { return Current()->Columns.value(index); }
    bool Fetch() override {
        if (!Current()) return false;
        // Logs the 0-based index of the row asked for, including the attempt that finds the end:
        // two rows read to the end log 0, 1 and 2.
        m_b->Record(QStringLiteral("fetch"), QString::number(m_row + 1));
        // Tested before the end of the rows, so the error also shows when it is due right after
        // the last row. With m_fetchErrorAfter 2, rows 0 and 1 are read and the third call throws.
        // Only the first result can fail this way.
        if (!m_fetchError.isEmpty() && m_pos == 0 && m_row + 1 >= m_fetchErrorAfter)
            throw EOdbcError(QStringLiteral("SQLFetch"), m_fetchError);
        if (m_row + 1 >= Current()->Rows.size()) return false;
        ++m_row;
        return true;
    }
    QVariant GetData(int index, const KOdbcColumn&) override {
        if (!Current() || m_row < 0) throw EOdbcError(QStringLiteral("Invalid cursor state"));
        // A row shorter than the column list gives an invalid QVariant for the absent values.
        return Current()->Rows[m_row].value(index);
    }
    int64_t RowCount() override { return Current() ? Current()->RowCount : -1; }
    bool MoreResults() override {
        if (m_pos + 1 >= m_results.size()) {
            // Stepping past the last result leaves no current one, and this is the state in which
            // OutputValues hands over its values. With a single result m_pos goes from 0 to 1,
            // which equals the list's size.
            m_pos = int(m_results.size());
            return false;
        }
        ++m_pos;
        // Each result starts before its first row, so a Fetch has to come before GetData.
        m_row = -1;
        return true;
    }
    // Only the row position goes back; the results and m_pos stay, so OutputValues still holds its
    // values back until MoreResults has run out.
    void CloseCursor() override { m_row = -1; }
    void Cancel() override { m_b->Record(QStringLiteral("cancel"), m_sql); }
    QList<QVariant> OutputValues() override {
        if (m_pos < m_results.size()) return {};  // results are still to be read
        return m_outputs;
    }

private:
    // Null before anything was prepared or executed and after the last result; the callers use
    // that as their test for an open result.
    const KOdbcFakeBackend::Result* Current() const {
        return m_pos >= 0 && m_pos < m_results.size() ? &m_results[m_pos] : nullptr;
    }
    // Clears what the previous run left, before the new call can throw, so a failed execution
    // leaves no old rows behind. The SQL text and the time-out stay, as they hold for later
    // executions.
    void Reset() {
        m_fetchError.clear();
        m_fetchErrorAfter = -1;
        m_outputs.clear();
        m_results.clear();
        m_pos = -1;
        m_row = -1;
    }
    // False means no reply is scripted and strict mode is off; the caller then goes on as a
    // success without a result set. In strict mode the exception names the text, which shows a
    // test what to script.
    bool Lookup(const QString& sql, KOdbcFakeBackend::Reply& r) {
        if (m_b->FindReply(sql, r)) return true;
        if (m_b->Strict())
            throw EOdbcError(QStringLiteral("execute"),
                             {{QStringLiteral("42000"), 0, QStringLiteral("No reply scripted for: ") + sql.trimmed()}});
        return false;
    }
    void Answer(const QString& sql) {
        KOdbcFakeBackend::Reply r;
        if (!Lookup(sql, r)) {
            // One default result stands for a statement without a result set: no columns, no rows,
            // row count -1. Having one keeps m_pos valid, so MoreResults and OutputValues work as
            // for other statements.
            m_results = {KOdbcFakeBackend::Result{}};
            m_pos = 0;
            return;
        }
        if (!r.Error.isEmpty()) throw EOdbcError(QStringLiteral("execute"), r.Error);
        m_results = r.Results.isEmpty() ? QList<KOdbcFakeBackend::Result>{KOdbcFakeBackend::Result{}} : r.Results;
        m_outputs = r.Outputs;
        m_pos = 0;
        // Comes last, when results and outputs are in place, so a handler that throws or looks at
        // the statement finds it complete. Both the pointer and the handler it points to may be
        // empty.
        if (!r.Info.isEmpty() && m_info && *m_info) (*m_info)(r.Info);
    }

    KOdbcFakeBackend* m_b;
    const KOdbcInfoHandler* m_info;
    QString m_sql;
    int m_timeout = 0;
    QList<KOdbcFakeBackend::Result> m_results;
    QList<QVariant> m_outputs;
    KOdbcDiagList m_fetchError;
    int m_fetchErrorAfter = -1;
    int m_pos = -1;
    int m_row = -1;
};

// Holds the connected flag and the message handler its statements share; answers and the log live
// in the backend.
class FakeConnection : public KOdbcBackendConnection {
public:
    explicit FakeConnection(KOdbcFakeBackend* b) : m_b(b) {}
    void SetInfoHandler(KOdbcInfoHandler handler) override { m_info = std::move(handler); }
    void Connect(const QString& dsn, const QString& user, const QString& password) override {
        // the password is not recorded: a test log must not hold one
        m_b->Record(QStringLiteral("connect"), dsn + QLatin1Char(' ') + user);
        // A scripted connect error comes before the credential check, so it shows even for
        // accepted credentials.
        if (!m_b->ConnectError().isEmpty()) throw EOdbcError(QStringLiteral("SQLConnect"), m_b->ConnectError());
        if (!m_b->Accepts(dsn, user, password))
            throw EOdbcError(QStringLiteral("SQLConnect"),
                             {{QStringLiteral("28000"), 1045, QStringLiteral("Access denied for user '%1'").arg(user)}});
        m_connected = true;
    }
    QString DriverConnect(const QString& s) override {
        m_b->Record(QStringLiteral("driverconnect"), s);
        if (!m_b->ConnectError().isEmpty()) throw EOdbcError(QStringLiteral("SQLDriverConnect"), m_b->ConnectError());
        m_connected = true;
        return s;
    }
    void Disconnect() override {
        // Logged only when a connection was open, so a repeated Disconnect adds no second entry.
        if (m_connected) m_b->Record(QStringLiteral("disconnect"), QString());
        m_connected = false;
    }
    bool Connected() const override { return m_connected; }
    QString GetInfoString(uint16_t t) override {
        m_b->Record(QStringLiteral("getinfo"), QString::number(t));
        // Throws a failure set for this information type before the value is read. A type that has
        // neither failure nor value gives an empty text here, and 0 in the numeric variants below.
        m_b->CheckInfo(t);
        return m_b->Info(t).toString();
    }
    int GetInfoSmallint(uint16_t t) override {
        m_b->Record(QStringLiteral("getinfo"), QString::number(t));
        m_b->CheckInfo(t);
        return m_b->Info(t).toInt();
    }
    uint32_t GetInfoInteger(uint16_t t) override {
        m_b->Record(QStringLiteral("getinfo"), QString::number(t));
        m_b->CheckInfo(t);
        return m_b->Info(t).toUInt();
    }
    bool GetFunctions(uint16_t functionId) override {
        m_b->Record(QStringLiteral("getfunctions"), QString::number(functionId));
        return m_b->Function(functionId);
    }
    void SetAutoCommit(bool on) override {
        m_b->Record(QStringLiteral("autocommit"), on ? QStringLiteral("on") : QStringLiteral("off"));
    }
    void EndTran(bool commit) override { m_b->Record(commit ? QStringLiteral("commit") : QStringLiteral("rollback"), {}); }
    std::unique_ptr<KOdbcBackendStatement> NewStatement() override {
        if (!m_connected) throw EOdbcError(QStringLiteral("Not connected"));
        return std::make_unique<FakeStatement>(m_b, &m_info);
    }

private:
    KOdbcFakeBackend* m_b;
    KOdbcInfoHandler m_info;
    bool m_connected = false;
};

}  // namespace

// Presets the values for transaction support, product name and version; SetInfo replaces them.
KOdbcFakeBackend::KOdbcFakeBackend() {
    m_info.insert(SQL_TXN_CAPABLE, int(SQL_TC_ALL));
    m_info.insert(SQL_DBMS_NAME, QStringLiteral("Fake"));
    m_info.insert(SQL_DBMS_VER, QStringLiteral("01.00.0000"));
}
KOdbcFakeBackend::~KOdbcFakeBackend() = default;

void KOdbcFakeBackend::OnSql(const QString& sql, const Reply& reply) {
    std::lock_guard<std::mutex> g(m_mutex);
    // The trimmed text is the key, so blanks around a statement do not matter, while case and
    // inner spacing do. A second reply for the same text replaces the first.
    m_replies.insert(sql.trimmed(), reply);
}
void KOdbcFakeBackend::OnCatalog(KOdbcCatalog f, const Result& result) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_catalog.insert(int(f), result);
}
namespace {
// Builds one key from function and arguments. A null, "T" and "" give the same key as "" and "T",
// while a leading or middle empty argument stays because position matters. The separator is a
// control character, so the single argument "a,b" differs from "a" and "b".
QString CatalogKey(KOdbcCatalog f, QStringList args) {
    // null and empty arguments are one; trailing ones count as absent
    for (QString& x : args)
        if (x.isNull()) x = QLatin1String("");
    while (!args.isEmpty() && args.last().isEmpty()) args.removeLast();
    return QString::number(int(f)) + QLatin1Char('\x1f') + args.join(QLatin1Char('\x1f'));
}
}  // namespace

void KOdbcFakeBackend::OnCatalog(KOdbcCatalog f, const QStringList& args, const Reply& reply) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_catalogByArgs.insert(CatalogKey(f, args), reply);
}
void KOdbcFakeBackend::FailInfo(uint16_t infoType, const KOdbcDiagList& error) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_infoErrors.insert(infoType, error);
}
void KOdbcFakeBackend::CheckInfo(uint16_t infoType) const {
    // The records are copied under the lock and thrown after it is released; an empty list means
    // no failure is set.
    KOdbcDiagList error;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        error = m_infoErrors.value(infoType);
    }
    if (!error.isEmpty()) throw EOdbcError(QStringLiteral("SQLGetInfo"), error);
}
void KOdbcFakeBackend::SetFunction(uint16_t functionId, bool offered) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_functions.insert(functionId, offered);
}
bool KOdbcFakeBackend::Function(uint16_t functionId) const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_functions.value(functionId, true);
}
bool KOdbcFakeBackend::FindCatalog(KOdbcCatalog f, const QStringList& args, Reply& out) const {
    std::lock_guard<std::mutex> g(m_mutex);
    auto it = m_catalogByArgs.constFind(CatalogKey(f, args));
    if (it == m_catalogByArgs.constEnd()) return false;
    out = *it;
    return true;
}
void KOdbcFakeBackend::SetInfo(uint16_t t, const QVariant& value) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_info.insert(t, value);
}
void KOdbcFakeBackend::SetAccepted(const QString& dsn, const QString& user, const QString& password) {
    std::lock_guard<std::mutex> g(m_mutex);
    // Until this is set, Accepts takes every login. From then on user and password must match
    // exactly.
    m_checkCredentials = true;
    m_dsn = dsn;
    m_user = user;
    m_password = password;
}
bool KOdbcFakeBackend::Accepts(const QString& dsn, const QString& user, const QString& password) const {
    std::lock_guard<std::mutex> g(m_mutex);
    if (!m_checkCredentials) return true;
    return (m_dsn.isEmpty() || dsn == m_dsn) && user == m_user && password == m_password;
}
QList<KOdbcFakeBackend::Call> KOdbcFakeBackend::Calls() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_calls;
}
QStringList KOdbcFakeBackend::Log() const {
    // Walks m_calls directly: Calls() would lock the same mutex again, and std::mutex must not be
    // locked twice by one thread.
    std::lock_guard<std::mutex> g(m_mutex);
    QStringList l;
    for (const Call& c : m_calls) l << (c.Text.isEmpty() ? c.What : c.What + QLatin1Char(' ') + c.Text);
    return l;
}
void KOdbcFakeBackend::ClearLog() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_calls.clear();
}
int KOdbcFakeBackend::Count(const QString& what) const {
    std::lock_guard<std::mutex> g(m_mutex);
    int n = 0;
    for (const Call& c : m_calls) n += c.What == what;
    return n;
}
void KOdbcFakeBackend::Record(const QString& what, const QString& text, const QList<KOdbcBoundValue>& params, int timeout) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_calls.append({what, text, params, timeout});
}
bool KOdbcFakeBackend::FindReply(const QString& sql, Reply& out) const {
    std::lock_guard<std::mutex> g(m_mutex);
    // Trims as OnSql does; the two must stay alike or scripted texts are no longer found. On a
    // miss, out is left untouched.
    auto it = m_replies.constFind(sql.trimmed());
    if (it == m_replies.constEnd()) return false;
    out = *it;
    return true;
}
bool KOdbcFakeBackend::FindCatalog(KOdbcCatalog f, Result& out) const {
    std::lock_guard<std::mutex> g(m_mutex);
    auto it = m_catalog.constFind(int(f));
    if (it == m_catalog.constEnd()) return false;
    out = *it;
    return true;
}

std::unique_ptr<KOdbcBackendConnection> KOdbcFakeBackend::NewConnection(bool pooling) {
    // An entry without pooling has an empty text, so Log shows the bare word.
    Record(QStringLiteral("newconnection"), pooling ? QStringLiteral("pooling") : QString());
    return std::make_unique<FakeConnection>(this);
}
