/*
 * Connects to SQL Server over ODBC and runs transactions, editable data sets, forward-only cursors
 * and stored procedures on the connection's session. A statement object is bound to a connection,
 * hands its SQL text to a query component and opens on the first result that has columns. The
 * session uses implicit transactions, so the server may open one by itself; the connection
 * therefore keeps a flag, refreshed from @@trancount, that its shared transactions read. A
 * rollback opens active data sets and cursors again. SetConnection must come before execution, and
 * a procedure's outputs arrive only after its results are read.
 */
#include "uKLR_MSSQL.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QIODevice>

#include "uKLR_DBEvents.h"
#include "uKLR_GenFields.h"
#include "uKLR_ODBCServer.h"
#include "uKLR_PasswordMask.h"

namespace {
const char* const kUnit = "uKLR_MSSQL";
const char* const kNotSupported = "Not supported for MS SQL datasources";

// The library's live connections and its one monitor
TKLR_ODBCMonitorHub& Hub() {
    static TKLR_ODBCMonitorHub hub;
    return hub;
}

// The message of any exception
QString MessageOf(const std::exception& e) {
    if (auto* x = dynamic_cast<const Exception*>(&e)) return x->Message();
    return QString::fromUtf8(e.what());
}

QString TrimRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

// Text that is no number, or too large for an int, gives 0: " 30 " is 30, while "abc" and
// "3000000000" are 0. The callers hand that 0 on as a time-out or row limit, so bad input means no
// limit rather than an error.
int ToIntOrZero(const QString& s) {
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool StartsWithCI(const QString& text, const char* prefix) {
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// "EXEC sp_..." procedures that refuse to run inside a user transaction
bool NeedsCommitFirst(const QString& text) {
    static const char* const kProcs[] = {"EXEC sp_adduser",   "EXEC sp_dropuser",    "EXEC sp_grantdbaccess",
                                         "EXEC sp_revokedbaccess", "EXEC sp_addrole", "EXEC sp_droprole",
                                         "EXEC sp_addrolemember", "EXEC sp_droprolemember"};
    // A prefix test, so arguments after the name do not matter, and "EXEC sp_addrole" already
    // covers "exec sp_addrolemember 'r', 'u'". The text must begin with the call; Execute trims it
    // first.
    for (const char* p : kProcs)
        if (StartsWithCI(text, p)) return true;
    return false;
}

// Puts raw bytes into a parameter in the form its type calls for. An untyped parameter becomes a
// blob and a binary one keeps its type. Other types read the bytes as UTF-8 text, so the bytes
// "42" reach an integer parameter as that text converted to a number.
void LoadParamBytes(KOdbcParam& p, const QByteArray& bytes) {
    if (p.DataType == ftUnknown || IsBinaryFieldType(p.DataType))
        p.SetTyped(bytes, p.DataType == ftUnknown ? ftBlob : p.DataType);
    else if (IsTextFieldType(p.DataType))
        p.Value = QString::fromUtf8(bytes);
    else
        p.Value = ConvertParamValue(QString::fromUtf8(bytes), p.DataType);
}

bool IsBinaryParamType(TFieldType t) { return t == ftBytes || t == ftVarBytes || t == ftBlob || t == ftTypedBinary; }

// Runs the query; the data set opens on its first result that has columns. False when the text
// gave none (the data set stays closed).
bool OpenFirstResult(KAdoQuery& ds) {
    if (ds.Active()) ds.CloseQuery();
    KOdbcQuery& q = ds.Query();
    q.Open();  // results without columns before the first one with columns are passed over
    // No result had columns, as with a plain update. The query is closed, and the caller learns
    // this from the return value alone.
    if (q.FieldCount() == 0) {
        q.Close();
        return false;
    }
    ds.SetRowSource(std::make_unique<KOdbcRowSource>(q));
    ds.Open(false);
    return true;
}

// Moves to the next result that has columns and opens the data set on it; false at the end
bool OpenNextResult(KAdoQuery& ds) {
    KOdbcQuery& q = ds.Query();
    if (!q.Active()) return false;
    // The data set is closed only to be opened on the next result. KeepCursor makes its row source
    // leave the query's cursor alone, since the results still to come depend on it.
    if (auto* src = dynamic_cast<KOdbcRowSource*>(ds.RowSource())) src->KeepCursor();
    ds.Close();
    while (q.NextResult()) {
        // An update between two selects of a batch gives a result without columns; from the first
        // select this loop goes straight to the second.
        if (q.FieldCount() == 0) continue;
        ds.SetRowSource(std::make_unique<KOdbcRowSource>(q));
        ds.Open(false);
        return true;
    }
    q.Close();
    return false;
}

void PrepareQueryFields(KDataSet& ds) {
    // Required is switched off so that the data set does not refuse an edited row with an empty
    // NOT NULL column; the server, which knows defaults and identity columns, decides.
    for (int i = 0; i < ds.FieldCount(); ++i) ds.Field(i)->SetRequired(false);
    TKLR_Cursor::AttachOnGetText(ds);
}
}  // namespace

// ---- connection strings ----

QString MSSQLOleDbQuote(const QString& value) {
    // Quotes are needed when the value could be taken for the string's own syntax or would lose
    // outer blanks. Plain values pass unchanged; a;b becomes "a;b", and a"b becomes "a""b" with
    // the inner quote doubled.
    const bool quote = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) ||
                       value.contains(QLatin1Char('\'')) ||
                       (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!quote) return value;
    QString v = value;
    v.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// The user name picks the kind of login: with one, password and user ID are written; without one,
// Windows authentication is asked for and a password in the login is ignored. Values pass through
// MSSQLOleDbQuote, so a semicolon in a password does not start a new item.
QString MSSQLOleDbConnectionString(const QString& provider, const TKLR_MSSQLLogin& login) {
    QStringList items;
    auto add = [&](const char* key, const QString& value) {
        items.append(QLatin1String(key) + QLatin1Char('=') + MSSQLOleDbQuote(value));
    };
    add("Provider", provider);
    if (!login.UserName.isEmpty()) {
        add("Password", login.Password);
        // False: the provider does not keep the password readable from the open connection
        add("Persist Security Info", QStringLiteral("False"));
        add("User ID", login.UserName);
    } else {
        add("Integrated Security", QStringLiteral("SSPI"));
    }
    add("Initial Catalog", login.Database);
    add("Data Source", login.Server);
    return items.join(QLatin1Char(';'));
}

QString MSSQLOdbcConnectionString(const QString& driver, const TKLR_MSSQLLogin& login) {
    TKLR_ODBCConnectionString items(true);
    QString server = login.Server.trimmed();
    QString port;
    // A server may be given as "db1, 1500": the part before the comma becomes Server=db1 and the
    // rest Port=1500. Without a comma no Port item is written.
    const qsizetype comma = server.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        port = server.mid(comma + 1).trimmed();
        server = server.left(comma).trimmed();
    }
    // The test comes after the port is split off, so "(local),1500" is also turned into the
    // loopback address, with its port kept.
    if (server == QLatin1String("(local)") || server == QLatin1String(".")) server = QStringLiteral("127.0.0.1");
    items.Add("Driver", driver);
    items.Add("Server", server);
    if (!port.isEmpty()) items.Add("Port", port);
    items.Add("Database", login.Database);
    if (!login.UserName.isEmpty()) {
        items.Add("UID", login.UserName);
        items.Add("PWD", login.Password);
    } else {
        items.Add("Trusted_Connection", QStringLiteral("Yes"));
    }
    // The driver takes this setting's value as written: braced, it asks for a character set
    // named "{UTF-8}" and fails before connecting. It is a fixed value with nothing to quote.
    items.AddRaw("ClientCharset", QStringLiteral("UTF-8"));
    return items.Text();
}

TKLR_StatementType MSSQLStatementTypeOf(const QString& sql) {
    QString text = sql.trimmed();
    if (text.contains(QLatin1String("/*"))) {
        QString out;
        out.reserve(text.size());
        QChar closing;  // inside a quoted part when not null
        bool comment = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
            if (comment) {
                if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                    comment = false;
                    ++i;
                }
                continue;
            }
            if (!closing.isNull()) {
                out.append(c);
                if (c == closing) closing = QChar();
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                closing = c;
            } else if (c == QLatin1Char('[')) {
                closing = QLatin1Char(']');
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                comment = true;
                ++i;
                continue;
            }
            out.append(c);
        }
        text = out;
    }
    text = text.trimmed().toLower();
    auto begins = [&](const char* w) { return text.startsWith(QLatin1String(w)); };
    if (begins("select")) return stSelect;
    if (begins("insert")) return stInsert;
    if (begins("update")) return stUpdate;
    if (begins("delete")) return stDelete;
    if (begins("create") || begins("alter") || begins("drop") || begins("grant") || begins("revoke")) return stDDL;
    if (begins("exec")) return stExecProcedure;
    if (begins("commit")) return stCommitTrans;
    if (begins("rollback")) return stRollbackTrans;
    return stUnknown;
}

// ---- connection ----

TKLR_MSSQLConnection::TKLR_MSSQLConnection() : m_ado(std::make_unique<KAdoConnection>()) {
    m_ado->SetLoginPrompt(false);
    m_ado->SetOnInfoMessage([this](const KOdbcDiagList& d) { OnInfoMessage(d); });
    // These handlers keep the shared transactions informed, whichever object began or ended the
    // transaction. Commit and rollback clear the flag before telling anyone, because a listener
    // may ask for the state at once. The begin handler does not set the flag; StartTransaction
    // does that.
    m_ado->OnBeginTransComplete = [this](KAdoConnection&) { TellSharedTransactions(); };
    m_ado->OnCommitTransComplete = [this](KAdoConnection&) {
        m_inTransaction = false;
        TellSharedTransactions();
    };
    m_ado->OnRollbackTransComplete = [this](KAdoConnection&) {
        m_inTransaction = false;
        TellSharedTransactions();
    };
    Hub().Join(m_ado->Odbc());
}

// The connection leaves the hub before FireDestroy tells the listeners. The callbacks capture
// this, and the component is released after this body, so they are cleared to keep it from calling
// into a destroyed object.
TKLR_MSSQLConnection::~TKLR_MSSQLConnection() {
    try {
        if (m_ado->Connected()) {
            // no rollback and no after-disconnect event here
            m_ado->OnRollbackTransComplete = nullptr;
            m_ado->Close();
        }
    } catch (...) {
        // a dying connection never raises
    }
    Hub().Leave(m_ado->Odbc());
    FireDestroy();
    m_ado->OnBeginTransComplete = nullptr;
    m_ado->OnCommitTransComplete = nullptr;
    m_ado->OnRollbackTransComplete = nullptr;
    m_ado->SetOnInfoMessage(nullptr);
}

int KLR_MSSQLLiveConnectionCount() { return Hub().LiveCount(); }

void TKLR_MSSQLConnection::ResetConnectionInfo() { GetConnectionInfo().Clear(); }
bool TKLR_MSSQLConnection::GetConnected() { return m_ado->Connected(); }

void TKLR_MSSQLConnection::OnInfoMessage(const KOdbcDiagList& records) { KLR_ODBCInfoToOutput(*this, records); }

// Transactions that work on the connection's common state are told to look again; separate ones
// and empty slots are passed over.
void TKLR_MSSQLConnection::TellSharedTransactions() {
    for (int i = 0; i < GetTransactionCount(); ++i) {
        TKLR_Transaction* t = GetTransaction(i);
        if (t && !t->GetSeparateTransaction()) t->DoOnStatusChanged();
    }
}

void TKLR_MSSQLConnection::ExecuteOnComponent(const QString& sql) { m_ado->Execute(sql); }

QVariant TKLR_MSSQLConnection::FirstValueOnComponent(const QString& sql) { return KLR_ODBCFirstValue(m_ado->Odbc(), sql); }

// With implicit transactions on, the server can open a transaction the component never began, so
// the server's own count is asked for: 1 or more sets the flag, 0 clears it. The shared
// transactions are told even if the question failed.
void TKLR_MSSQLConnection::CheckTransactionCount() {
    try {
        const QVariant v = FirstValueOnComponent(QStringLiteral("select @@trancount"));
        m_inTransaction = v.isValid() && !v.isNull() && v.toLongLong() > 0;
    } catch (const std::exception&) {
        // the statement itself succeeded; the flag stays as it was
    }
    TellSharedTransactions();
}

void TKLR_MSSQLConnection::Connect() {
    DoBeforeConnect();
    const QString driver = KAdoConnection::SqlServerDriverName();
    KLR_ODBCOpenNamingDriver(
        [&] {
            m_ado->SetConnectionString(MSSQLOdbcConnectionString(driver, Login()));
            try {
                m_ado->Open();
            } catch (const std::exception& e) {
                if (!MessageOf(e).toUpper().contains(QLatin1String("PROVIDER"))) throw;
                m_ado->SetConnectionString(MSSQLOdbcConnectionString(driver, Login()));
                m_ado->Open();
            }
        },
        QString(), driver, QStringLiteral("the setting KLR_SQLSERVER_ODBC_DRIVER"));
    // From here on a statement that changes data opens a transaction by itself, which stays open
    // until a commit or rollback. Commit, Rollback and CheckTransactionCount are built around this
    // mode.
    ExecuteOnComponent(QStringLiteral("SET IMPLICIT_TRANSACTIONS ON"));
    // A statement waits at most 10000 ms for a lock, then fails instead of hanging behind another
    // session.
    ExecuteOnComponent(QStringLiteral("SET LOCK_TIMEOUT 10000"));
    // GetPlan looks into this text later. A null answer leaves the earlier value in place.
    const QVariant v = FirstValueOnComponent(QStringLiteral("select @@version"));
    if (v.isValid() && !v.isNull()) m_serverVersion = v.toString();
    DoAfterConnect();
}

void TKLR_MSSQLConnection::Disconnect() {
    if (m_ado->InTransaction()) m_ado->RollbackTrans();
    m_ado->Close();
    DoAfterDisconnect();
}

void TKLR_MSSQLConnection::DropDatabase() {
    const QString name = MSSQLBracketName(m_databaseName);
    m_ado->BeginTrans();
    ExecuteOnComponent(QStringLiteral("USE MASTER"));
    m_ado->CommitTrans();
    try {
        m_ado->BeginTrans();
        ExecuteOnComponent(QStringLiteral("DROP DATABASE ") + name);
        m_ado->CommitTrans();
    } catch (const std::exception&) {
        // back to the connection's own database; the drop's error is the one passed on
        try {
            if (m_ado->InTransaction()) m_ado->RollbackTrans();
            m_ado->BeginTrans();
            ExecuteOnComponent(QStringLiteral("USE ") + name);
            m_ado->CommitTrans();
        } catch (const std::exception&) {
        }
        throw;
    }
}

void TKLR_MSSQLConnection::CreateDatabase() { throw Exception(QString::fromLatin1(kNotSupported)); }

void TKLR_MSSQLConnection::PerformSQL(const QString& keyword, const QString& sql) {
    // The base class sees the keyword first. SYNTAXCHECK and CUSTOM, in upper or lower case, then
    // do further work here; for others the base call is all.
    TKLR_Connection::PerformSQL(keyword, sql);
    if (keyword.compare(QLatin1String("SYNTAXCHECK"), Qt::CaseInsensitive) == 0)
        SyntaxCheck(sql);
    else if (keyword.compare(QLatin1String("CUSTOM"), Qt::CaseInsensitive) == 0)
        ExecuteOnComponent(sql);
}

void TKLR_MSSQLConnection::SyntaxCheck(const QString& sql) {
    // NOEXEC lets the server compile the text without running it, so errors come back while the
    // data stays untouched. The setting lasts for the session and has to be undone below.
    ExecuteOnComponent(QStringLiteral("set noexec on set quoted_identifier on "));
    KStringList lines;
    bool failed = false;
    try {
        ExecuteOnComponent(sql);
    } catch (const EOdbcError& e) {
        failed = true;
        // One failure can bring several records, and each becomes a line of its own, say two lines
        // for two unknown columns. The exception's own message stands in only when there are no
        // records.
        for (const KOdbcDiag& d : e.Records()) lines.Add(KLR_ODBCServerText(d.Message));
        if (e.Records().isEmpty()) lines.Add(e.Message());
    } catch (const std::exception& e) {
        failed = true;
        lines.Add(MessageOf(e));
    }
    try {
        // Sent after success and failure alike: left on, NOEXEC would make later statements of
        // this session compile and do nothing.
        ExecuteOnComponent(QStringLiteral("SET NOEXEC OFF"));
    } catch (const std::exception&) {
        // If the check itself failed, its errors matter more and are raised below in place of this
        // one.
        if (!failed) throw;
    }
    if (failed) throw EKLR_DatabaseException(lines);
}

// ---- transaction ----

TKLR_MSSQLConnection* TKLR_MSSQLTransaction::Conn() const { return static_cast<TKLR_MSSQLConnection*>(BoundConnection()); }

// Used where the work needs a connection, while Conn() may give null. Both casts hold because
// SetConnection admits no other connection class.
TKLR_MSSQLConnection& TKLR_MSSQLTransaction::NeedConn() const {
    return static_cast<TKLR_MSSQLConnection&>(RequireConnection());
}

bool TKLR_MSSQLTransaction::GetInTransaction() {
    TKLR_MSSQLConnection* c = Conn();
    if (!c) return false;
    // The flag covers transactions the server opened implicitly, and is disregarded in auto-commit
    // mode. A separate transaction also counts what the component itself has open through
    // BeginTrans.
    const bool open = c->GetInTransactionFlag() && !m_autoCommit;
    if (!GetSeparateTransaction()) return open;
    return open || c->Ado().InTransaction();
}

void TKLR_MSSQLTransaction::SetConnection(TKLR_Connection* connection) {
    // dynamic_cast of a null pointer is null too, so a missing connection fails this check just
    // like one of another class.
    KLR_ASSERT(dynamic_cast<TKLR_MSSQLConnection*>(connection) != nullptr, kUnit,
               "TKLR_MSSQLTransaction.SetConnection - connection of wrong classtype.");
    TKLR_Transaction::SetConnection(connection);
}

void TKLR_MSSQLTransaction::SetIsolation(const TKLR_TransactionIsolation& value) {
    TKLR_Transaction::SetIsolation(value);
    // Read committed is sent at once, while snapshot waits for StartTransaction. A failure here, a
    // missing connection included, may be ignored because StartTransaction sends the level again.
    if (GetIsolation().Level != isoReadCommitted) return;
    try {
        NeedConn().ExecuteOnComponent(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    } catch (const std::exception&) {
    }
}

void TKLR_MSSQLTransaction::StartTransaction() {
    if (m_autoCommit) return;
    const bool shared = !GetSeparateTransaction();
    // A shared transaction may be asked to start again and again, as BeforePost does for edited
    // rows; once one is open the call changes nothing. A separate one must not be open yet and
    // raises below.
    if (shared && GetInTransaction()) return;
    if (GetInTransaction())
        throw Exception(QStringLiteral("TKLR_MSSQLTransaction - already in transaction. Internal program error."));
    TKLR_MSSQLConnection& c = NeedConn();
    try {
        // The level is set before BeginTrans because SQL Server refuses a switch to snapshot
        // inside a running transaction. If the server rejects the level, the transaction still
        // starts, at the level the session already had.
        switch (GetIsolation().Level) {
        case isoReadCommitted: c.ExecuteOnComponent(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED")); break;
        case isoSnapshot: c.ExecuteOnComponent(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SNAPSHOT")); break;
        default: break;
        }
    } catch (const std::exception&) {
    }
    c.Ado().BeginTrans();
    // BeginTrans has fired its event with the flag not yet set, so the shared transactions are
    // told again once it is.
    if (shared) {
        c.SetInTransactionFlag(true);
        c.TellSharedTransactions();
    }
}

void TKLR_MSSQLTransaction::Commit() {
    TKLR_MSSQLConnection& c = NeedConn();
    try {
        // Sent as text first, because this also ends a transaction that the server opened
        // implicitly and the component knows nothing of. With none open the server answers with an
        // error, which is expected here.
        c.ExecuteOnComponent(QStringLiteral("COMMIT TRANSACTION"));
    } catch (const std::exception&) {
        // there may be no server transaction
    }
    // The component may still count a transaction begun with BeginTrans and has to end it too, or
    // its state would disagree with the server's.
    if (c.Ado().Connected() && c.Ado().InTransaction()) c.Ado().CommitTrans();
    if (!GetSeparateTransaction()) c.SetInTransactionFlag(false);
    c.TellSharedTransactions();
}

void TKLR_MSSQLTransaction::Rollback() {
    TKLR_MSSQLConnection& c = NeedConn();
    try {
        c.ExecuteOnComponent(QStringLiteral("ROLLBACK TRANSACTION"));
    } catch (const std::exception&) {
    }
    // As in Commit, the text above deals with an implicit server transaction and this call with
    // the component's own.
    if (c.Ado().InTransaction()) c.Ado().RollbackTrans();
    // open result sets show the state after the rollback. One that cannot be opened again (its
    // table went with the rollback) stays closed; its error is passed on once the transaction
    // state is right, and the others are still opened again.
    std::exception_ptr reopenError;
    // The connection's list is walked, not just the statements of this transaction, since they
    // share one session. Reopen does nothing for those without an open result.
    for (int i = 0; i < c.GetStatementCount(); ++i) {
        TKLR_Statement* s = c.GetStatement(i);
        try {
            if (auto* ds = dynamic_cast<TKLR_MSSQLDataset*>(s))
                ds->Reopen();
            else if (auto* cur = dynamic_cast<TKLR_MSSQLCursor*>(s))
                cur->Reopen();
        } catch (const std::exception&) {
            if (!reopenError) reopenError = std::current_exception();
        }
    }
    if (!GetSeparateTransaction()) c.SetInTransactionFlag(false);
    c.TellSharedTransactions();
    // Raised last, so whoever catches it finds the flag up to date and the other result sets open
    // again.
    if (reopenError) std::rethrow_exception(reopenError);
}

void TKLR_MSSQLTransaction::SetAutoCommit(bool value) {
    m_autoCommit = value;
    TKLR_MSSQLConnection& c = NeedConn();
    if (value) {
        // Open work is committed before the mode changes, since switching IMPLICIT_TRANSACTIONS
        // off does not end a transaction that is already open.
        Commit();
        c.ExecuteOnComponent(QStringLiteral("SET IMPLICIT_TRANSACTIONS OFF"));
        c.TellSharedTransactions();
    } else {
        c.ExecuteOnComponent(QStringLiteral("SET IMPLICIT_TRANSACTIONS ON"));
    }
}

// ---- dataset ----

TKLR_MSSQLDataset::TKLR_MSSQLDataset() {
    m_firesDestroyEvent = true;
    m_query.SetCursorType(KAdoCursorType::Dynamic);
    m_query.SetLockType(KAdoLockType::Optimistic);
    m_query.Query().SetQueryTimeout(0);
    m_query.BeforeScroll = [this](KDataSet& ds) { BeforeScroll(&ds); };
    m_query.AfterScroll = [this](KDataSet& ds) { AfterScroll(&ds); };
    // a row edited in a grid is written inside the connection's transaction
    m_query.BeforePost = [this](KDataSet&) {
        // The start comes before the row is written, so a rollback can take the change back. With
        // no transaction bound the row is posted as it is; with a shared one already open the call
        // returns at once.
        if (TKLR_Transaction* t = GetTransaction()) t->StartTransaction();
    };
    m_query.BeforeDelete = m_query.BeforePost;
}

TKLR_MSSQLDataset::~TKLR_MSSQLDataset() {
    // Listeners are told while the object is still whole. The handlers capture this and m_query is
    // destroyed after this body, so they are cleared to keep its closing from calling back.
    FireDestroy();
    m_query.BeforeScroll = nullptr;
    m_query.AfterScroll = nullptr;
    m_query.BeforePost = nullptr;
    m_query.BeforeDelete = nullptr;
}

TKLR_MSSQLDataset* TKLR_MSSQLDataset::CreateAsStatement() {
    auto* ds = new TKLR_MSSQLDataset();
    // Execute reads this mark and then opens no rows, even for a select.
    ds->m_asStatement = true;
    return ds;
}

TKLR_MSSQLConnection* TKLR_MSSQLDataset::Conn() const { return static_cast<TKLR_MSSQLConnection*>(BoundConnection()); }

void TKLR_MSSQLDataset::SetTransaction(TKLR_Transaction* transaction) { TKLR_Statement::SetTransaction(transaction); }

void TKLR_MSSQLDataset::SetConnection(TKLR_Connection* connection) {
    auto* c = dynamic_cast<TKLR_MSSQLConnection*>(connection);
    // The check must precede the use of c, which is null for a null pointer or another class. The
    // component then gets the ADO connection and the base class the library's own, so both name
    // the same session.
    KLR_ASSERT(c != nullptr, kUnit, "TKLR_MSSQLDataset.SetConnection - wrong connection class");
    m_query.SetConnection(&c->Ado());
    TKLR_Statement::SetConnection(connection);
}

// Both have to agree: m_prepared says that Prepare ran here, the query says that it still holds a
// prepared statement.
bool TKLR_MSSQLDataset::GetPrepared() { return m_prepared && Q().Prepared(); }

TKLR_StatementType TKLR_MSSQLDataset::GetStatementType() {
    const TKLR_StatementType t = MSSQLStatementTypeOf(m_sql.Text());
    // Text of no known kind is treated as a query, so "with q as (...) select ..." counts as
    // stSelect and GetPlan accepts it.
    return t == stUnknown ? stSelect : t;
}

void TKLR_MSSQLDataset::TakeText() {
    // While a statement is prepared its text is frozen: a change of m_sql takes effect only after
    // Unprepare or another Prepare.
    if (GetPrepared()) return;
    KStringList lines;
    lines.SetText(m_sql.Text().trimmed());
    // The text is handed over only on a change, which leaves parameter values set earlier alone.
    // If m_prepared is still true here, the query has lost its prepared state, and the text is set
    // again in any case.
    if (Q().SQLText() != lines.Text() || m_prepared) Q().SetSQL(lines);
    m_prepared = false;
}

KOdbcParam& TKLR_MSSQLDataset::Param(int index) {
    // The parameter list follows from the text, so the text has to be current before a parameter
    // is looked up.
    TakeText();
    return Q().Params()[index];
}
KOdbcParam& TKLR_MSSQLDataset::ParamByName(const QString& name) {
    TakeText();
    return Q().Params().ParamByName(name);
}

QString TKLR_MSSQLDataset::GetParamAsStringByName(const QString& name) { return ParamByName(name).AsString(); }
void TKLR_MSSQLDataset::SetParamAsStringByName(const QString& name, const QString& value) { ParamByName(name).SetValue(value); }
QVariant TKLR_MSSQLDataset::GetParamAsVariantByName(const QString& name) { return ParamByName(name).Value; }
void TKLR_MSSQLDataset::SetParamAsVariantByName(const QString& name, const QVariant& value) { ParamByName(name).SetValue(value); }
QString TKLR_MSSQLDataset::GetParamAsString(int index) { return Param(index).AsString(); }

void TKLR_MSSQLDataset::SetParamAsString(int index, const QString& value) {
    KOdbcParam& p = Param(index);
    // For a boolean, TRUE in upper or lower case gives 1 and other text 0. Binary types store the
    // UTF-8 bytes and keep their type. The rest become string parameters, so "12" for an integer
    // parameter goes out as text for the server to convert.
    if (p.DataType == ftBoolean)
        p.Value = value.toUpper() == QLatin1String("TRUE") ? 1 : 0;
    else if (IsBinaryParamType(p.DataType))
        p.SetTyped(value.toUtf8(), p.DataType);
    else
        p.SetTyped(value, ftString);
}

int32_t TKLR_MSSQLDataset::GetParamAsInteger(int index) { return klrgen::ParamAsInteger(Param(index)); }
void TKLR_MSSQLDataset::SetParamAsInteger(int index, int32_t value) {
    KOdbcParam& p = Param(index);
    if (p.DataType == ftBoolean)
        p.Value = value != 0;
    else
        p.SetTyped(int(value), p.DataType == ftUnknown ? ftInteger : p.DataType);
}
double TKLR_MSSQLDataset::GetParamAsFloat(int index) { return klrgen::ParamAsFloat(Param(index)); }
void TKLR_MSSQLDataset::SetParamAsFloat(int index, double value) { Param(index).SetTyped(value, ftFloat); }
QVariant TKLR_MSSQLDataset::GetParamAsVariant(int index) { return Param(index).Value; }
void TKLR_MSSQLDataset::SetParamAsVariant(int index, const QVariant& value) {
    KOdbcParam& p = Param(index);
    // A 64-bit value sets the type itself, so 5000000000 is not held to a narrower type the
    // parameter had before.
    if (value.typeId() == QMetaType::LongLong)
        p.SetTyped(value, ftLargeint);
    else
        p.SetValue(value);
}
QDateTime TKLR_MSSQLDataset::GetParamAsDateTime(int index) { return klrgen::ParamAsDateTime(Param(index)); }
void TKLR_MSSQLDataset::SetParamAsDateTime(int index, const QDateTime& value) { Param(index).SetTyped(value, ftDateTime); }
bool TKLR_MSSQLDataset::GetParamCheck() { return Q().ParamCheck(); }
void TKLR_MSSQLDataset::SetParamCheck(bool value) { Q().SetParamCheck(value); }
int TKLR_MSSQLDataset::GetParamCount() {
    TakeText();
    return Q().ParamCount();
}
TFieldType TKLR_MSSQLDataset::GetParamDataType(int index) { return Param(index).DataType; }
void TKLR_MSSQLDataset::SetParamDataType(int index, TFieldType type) { Param(index).DataType = type; }

void TKLR_MSSQLDataset::ReportRowsAffected() {
    // A negative count is ODBC's sign that the number of rows is not known, and nothing is
    // reported then.
    if (m_rowsAffected < 0) return;
    // The statement is echoed with its password literals masked, followed by the count and an
    // empty line: "> update t set a = 1", then "< 3 rows affected".
    DoServerOutputMulti(QStringLiteral("> "), MaskPasswordLiterals(Q().SQLText().trimmed()));
    DoServerOutput(QStringLiteral("< %1 rows affected").arg(m_rowsAffected));
    DoServerOutput(QString());
}

void TKLR_MSSQLDataset::ReportError(const std::exception& e) {
    DoServerOutput(QStringLiteral("< ERROR:"));
    DoServerOutputMulti(QStringLiteral("  "), MessageOf(e));
    DoServerOutput(QString());
}

void TKLR_MSSQLDataset::PrepareFields() { PrepareQueryFields(m_query); }

void TKLR_MSSQLDataset::Execute() {
    // A prepared statement may run many times and its messages add up over the runs; otherwise a
    // run starts with an empty list.
    if (!GetPrepared()) m_messages.Clear();
    try {
        TakeText();
        TKLR_MSSQLConnection* c = Conn();
        // This call has to raise, since c is used below without a further test.
        if (!c) RequireConnection("TKLR_MSSQLDataset.Execute");
        const QString text = Q().SQLText().trimmed();
        // This commit goes to the server alone; the flag catches up through CheckTransactionCount
        // at the end.
        if (NeedsCommitFirst(text)) c->ExecuteOnComponent(QStringLiteral("if (@@trancount > 0) COMMIT"));
        m_rowsAffected = 0;
        const TKLR_StatementType type = GetStatementType();
        // Commit and rollback are handed to the transaction object instead of being sent as this
        // text, so that the component, the flag and the open result sets change along with the
        // server.
        if (type == stCommitTrans) {
            RequireTransaction("TKLR_MSSQLDataset.Execute").Commit();
        } else if (type == stRollbackTrans) {
            RequireTransaction("TKLR_MSSQLDataset.Execute").Rollback();
        } else if (m_asStatement) {
            if (m_query.Active()) m_query.CloseQuery();
            Q().ExecSQL();
            const int64_t n = Q().RowsAffected();
            // The 64-bit count is capped: 3000000000 is kept as 2147483647. A negative count
            // passes through and suppresses the report.
            m_rowsAffected = n > INT32_MAX ? INT32_MAX : int32_t(n);
        } else {
            const bool rows = OpenFirstResult(m_query);
            const int64_t n = Q().RowsAffected();
            m_rowsAffected = n > INT32_MAX ? INT32_MAX : int32_t(n);
            if (rows) PrepareFields();
        }
        ReportRowsAffected();
        c->CheckTransactionCount();
    } catch (const std::exception& e) {
        // The error goes to the output and is then passed on with its own type, so the base
        // class's Execute step is not reached.
        ReportError(e);
        throw;
    }
    TKLR_Statement::Execute();
}

void TKLR_MSSQLDataset::Open(bool fetchAll) {
    // The request is cleared before the query starts, so a cancel left over from an earlier run
    // does not count. When one arrives during the run, the query's error is swallowed and its rows
    // are dropped.
    SetCancelRequested(false);
    if (!GetPrepared()) m_messages.Clear();
    m_rowsAffected = 0;
    TakeText();
    bool rows = false;
    try {
        rows = OpenFirstResult(m_query);
    } catch (const std::exception&) {
        if (!GetCancelRequested()) throw;
    }
    if (GetCancelRequested()) {
        try {
            m_query.CloseQuery();
        } catch (const std::exception&) {
        }
    } else if (rows) {
        PrepareFields();
        if (fetchAll) {
            // Going to the last row makes the data set read the whole result; First then puts it
            // back at the start.
            m_query.Last();
            m_query.First();
        }
    }
    TKLR_Cursor::Open(fetchAll);
    // Under implicit transactions even a select can open one, so the flag is refreshed here as
    // after Execute.
    if (TKLR_MSSQLConnection* c = Conn()) c->CheckTransactionCount();
}

bool TKLR_MSSQLDataset::CancelStatement() {
    if (GetStatementType() != stSelect) Q().Cancel();
    SetCancelRequested(true);
    return true;
}

void TKLR_MSSQLDataset::NextDataset() {
    TKLR_Dataset::NextDataset();
    try {
        // The field settings belong to the fields of one result, so they are applied anew for the
        // next. With no further result the data set ends up closed.
        if (OpenNextResult(m_query)) {
            PrepareFields();
            return;
        }
    } catch (const std::exception&) {
        // a result that cannot be reached ends the batch
    }
    m_query.CloseQuery();
}

void TKLR_MSSQLDataset::Prepare() {
    m_messages.Clear();
    // The earlier result, prepared state and parameters go before the new text comes in. Parameter
    // values set before Prepare are therefore lost and have to be set after it.
    if (m_query.Active()) m_query.CloseQuery();
    Q().UnPrepare();
    Q().Params().Clear();
    Q().SetSQLText(m_sql.Text().trimmed());
    Q().Prepare();
    m_prepared = true;
    DoAfterPrepare();
}

void TKLR_MSSQLDataset::Unprepare() {
    if (m_query.Active()) m_query.CloseQuery();
    Q().UnPrepare();
    m_prepared = false;
}

void TKLR_MSSQLDataset::SetParamBlobData(const QString&, const QByteArray&) {
    throw Exception(QString::fromLatin1(kNotSupported));
}
void TKLR_MSSQLDataset::LoadParamFromStream(const QString& name, QIODevice* stream) {
    LoadParamBytes(ParamByName(name), klrgen::ReadStream(stream, kUnit));
}
void TKLR_MSSQLDataset::SetParamNull(int index) { Param(index).Clear(); }
QString TKLR_MSSQLDataset::GetParamName(int index) { return Param(index).Name; }

QString TKLR_MSSQLDataset::GetPlan() {
    const TKLR_StatementType t = GetStatementType();
    TKLR_MSSQLConnection* c = Conn();
    // Plans are given for statements that read or change rows. Without a connection, or on a
    // server whose version text contains 6.50, the answer is an empty string and nothing is sent.
    if (!c || !(t == stSelect || t == stInsert || t == stUpdate || t == stDelete) ||
        c->GetServerVersion().contains(QLatin1String("6.50")))
        return QString();
    // While this is on, the server returns plans as rows and does not run the statements, for the
    // whole session. The OFF below must therefore be reached, which is why the handler in between
    // takes every exception.
    c->ExecuteOnComponent(QStringLiteral("SET SHOWPLAN_ALL ON"));
    QString result;
    try {
        // A query of its own, so the data set's open rows and parameters stay as they are.
        KOdbcQuery q(&c->Ado().Odbc());
        q.SetParamCheck(false);
        q.SetSQLText(m_sql.Text().trimmed());
        q.Open();
        QList<QVariant> row;
        const QList<KOdbcColumn> cols = q.Columns();
        while (q.FetchRow(row)) {
            result += QLatin1String("\r\n");
            for (int i = 0; i < cols.size() && i < row.size(); ++i) {
                QString v = row[i].isNull() ? QString() : row[i].toString();
                v.replace(QLatin1String("\r\n"), QLatin1String(" "));
                v.replace(QLatin1Char('\n'), QLatin1Char(' '));
                // A plan row becomes one line of ~name:value~^ parts: columns StmtText and Rows
                // holding "Scan  " and 5 give ~StmtText:Scan~^~Rows:5~^. Line breaks inside a
                // value were turned into blanks above, so a break separates rows.
                result += QLatin1Char('~') + cols[i].Name + QLatin1Char(':') + TrimRight(v) + QLatin1String("~^");
            }
        }
        q.Close();
    } catch (...) {
        // the plan is what was read
    }
    c->ExecuteOnComponent(QStringLiteral("SET SHOWPLAN_ALL OFF"));
    return result.trimmed();
}

// With rows open the record count is the answer, otherwise the count last stored by Execute or
// Open.
int32_t TKLR_MSSQLDataset::GetRowsAffected() { return m_query.Active() ? m_query.RecordCount() : m_rowsAffected; }

void TKLR_MSSQLDataset::SetProperty(const QString& name, const QString& value) {
    TKLR_Statement::SetProperty(name, value);
    if (name == QLatin1String("TIMEOUT")) {
        Q().SetQueryTimeout(ToIntOrZero(value));
    } else if (name == QLatin1String("AUTOCOMMIT")) {
        TKLR_MSSQLConnection* c = Conn();
        // Without a connection the property has no effect here, and values other than 1 and 0 send
        // nothing. IMPLICIT_TRANSACTIONS belongs to the session, so the change reaches the
        // connection's other statements as well.
        if (!c) return;
        if (value == QLatin1String("1"))
            c->ExecuteOnComponent(QStringLiteral("SET IMPLICIT_TRANSACTIONS OFF"));
        else if (value == QLatin1String("0"))
            c->ExecuteOnComponent(QStringLiteral("SET IMPLICIT_TRANSACTIONS ON"));
    }
    else if (name == QLatin1String("MAXROWS")) {
        Q().SetMaxRows(ToIntOrZero(value));  // 0: no limit
    }
    // "MESSAGES" is accepted and changes nothing
}

void TKLR_MSSQLDataset::Reopen() {
    // A closed data set stays closed. An open one runs its query again and starts at the first
    // row, so Rollback can show the restored data.
    if (!m_query.Active()) return;
    m_query.CloseQuery();
    if (OpenFirstResult(m_query)) PrepareFields();
}

// The field methods go through these two helpers, which dereference what they find: the field has
// to exist. FieldExists is the test for a name.
KField& TKLR_MSSQLDataset::FieldAt(int index) { return *m_query.Field(index); }
KField& TKLR_MSSQLDataset::FieldNamed(const QString& name) { return *m_query.FieldByName(name); }

int TKLR_MSSQLDataset::GetFieldCount() { return m_query.FieldCount(); }
QString TKLR_MSSQLDataset::GetFieldName(int index) { return FieldAt(index).FieldName(); }
TFieldType TKLR_MSSQLDataset::GetFieldType(int index) { return FieldAt(index).DataType(); }
int TKLR_MSSQLDataset::GetFieldSize(int index) { return FieldAt(index).Size(); }
int TKLR_MSSQLDataset::GetFieldPrecision(int index) {
    KField& f = FieldAt(index);
    return f.DataType() == ftFloat ? f.Precision() : 0;
}
int TKLR_MSSQLDataset::GetFieldDisplayWidth(int index) { return FieldAt(index).DisplayWidth(); }

void TKLR_MSSQLDataset::Close() {
    TKLR_Cursor::Close();
    m_query.CloseQuery();
}

void TKLR_MSSQLDataset::Next() { m_query.Next(); }
TDataSetState TKLR_MSSQLDataset::GetState() { return m_query.State(); }
bool TKLR_MSSQLDataset::GetActive() { return m_query.Active(); }
bool TKLR_MSSQLDataset::GetEof() { return m_query.Eof(); }
bool TKLR_MSSQLDataset::FieldExists(const QString& name) { return m_query.FindField(name) != nullptr; }
bool TKLR_MSSQLDataset::FieldIsBlob(const QString& name) {
    const TFieldType t = FieldNamed(name).DataType();
    return t == ftBlob || t == ftBytes || t == ftVarBytes;
}
QString TKLR_MSSQLDataset::GetFieldAsWideStringByName(const QString& name) { return klrgen::FieldAsString(FieldNamed(name)); }
bool TKLR_MSSQLDataset::FieldIsNull(int index) { return FieldAt(index).IsNull(); }
// The text readers differ in how they treat blanks: for " ab " this one gives " ab", the wide one
// "ab", and the one by name leaves the value unchanged.
QString TKLR_MSSQLDataset::GetFieldAsString(int index) { return TrimRight(klrgen::FieldAsString(FieldAt(index))); }
QString TKLR_MSSQLDataset::GetFieldAsWideString(int index) { return klrgen::FieldAsString(FieldAt(index)).trimmed(); }
int32_t TKLR_MSSQLDataset::GetFieldAsInteger(int index) { return klrgen::FieldAsInteger(FieldAt(index)); }
int64_t TKLR_MSSQLDataset::GetFieldAsInt64(int index) { return klrgen::FieldAsInt64(FieldAt(index)); }
double TKLR_MSSQLDataset::GetFieldAsFloat(int index) { return klrgen::FieldAsFloat(FieldAt(index)); }
bool TKLR_MSSQLDataset::GetFieldAsBoolean(int index) { return klrgen::FieldAsBoolean(FieldAt(index)); }
QVariant TKLR_MSSQLDataset::GetFieldAsVariant(int index) { return klrgen::FieldAsVariant(FieldAt(index)); }
QDateTime TKLR_MSSQLDataset::GetFieldAsDateTime(int index) { return klrgen::FieldAsDateTime(FieldAt(index)); }

void TKLR_MSSQLDataset::LoadFieldFromStream(const QString& name, QIODevice* stream) {
    klrgen::LoadFieldFromStream(m_query, FieldNamed(name), stream, kUnit);
}
void TKLR_MSSQLDataset::LoadFieldFromFile(const QString& name, const QString& fileName) {
    klrgen::LoadFieldFromFile(m_query, FieldNamed(name), fileName, kUnit);
}
void TKLR_MSSQLDataset::SaveFieldToStream(const QString& name, QIODevice* stream) {
    klrgen::SaveFieldToStream(FieldNamed(name), stream, kUnit);
}

void TKLR_MSSQLDataset::First() { m_query.First(); }
void TKLR_MSSQLDataset::Last() { m_query.Last(); }
void TKLR_MSSQLDataset::Prior() { m_query.Prior(); }
void TKLR_MSSQLDataset::Insert() { m_query.Insert(); }
void TKLR_MSSQLDataset::Cancel() { m_query.Cancel(); }
void TKLR_MSSQLDataset::Delete() { m_query.Delete(); }

// ---- cursor ----

TKLR_MSSQLCursor::TKLR_MSSQLCursor() {
    m_firesDestroyEvent = true;
    m_data.SetCacheSize(1000);
    // Rows are read one way through a cursor on the server, so unlike the data set there is no
    // going back to an earlier row.
    m_data.SetCursorType(KAdoCursorType::ForwardOnly);
    m_data.SetCursorLocation(KAdoCursorLocation::Server);
    m_data.Query().SetQueryTimeout(0);
}

TKLR_MSSQLCursor::~TKLR_MSSQLCursor() { FireDestroy(); }

TKLR_MSSQLConnection* TKLR_MSSQLCursor::Conn() const { return static_cast<TKLR_MSSQLConnection*>(BoundConnection()); }
void TKLR_MSSQLCursor::SetTransaction(TKLR_Transaction* transaction) { TKLR_Statement::SetTransaction(transaction); }

void TKLR_MSSQLCursor::SetConnection(TKLR_Connection* connection) {
    auto* c = dynamic_cast<TKLR_MSSQLConnection*>(connection);
    KLR_ASSERT(c != nullptr, kUnit, "TKLR_MSSQLCursor.SetConnection - wrong connection class");
    m_data.SetConnection(&c->Ado());
    TKLR_Statement::SetConnection(connection);
}

bool TKLR_MSSQLCursor::GetPrepared() { return Q().Prepared(); }

void TKLR_MSSQLCursor::TakeText(bool trimmed) {
    KStringList lines;
    // Execute asks for trimmed text, the other callers for the text as written. Text the query
    // already holds is not set again.
    lines.SetText(trimmed ? m_sql.Text().trimmed() : m_sql.Text());
    if (Q().SQLText() != lines.Text()) Q().SetSQL(lines);
}

KOdbcParam& TKLR_MSSQLCursor::Param(int index) {
    // A prepared statement keeps the text it was prepared with. Before that, the current text is
    // taken so that its parameters can be found.
    if (!Q().Prepared()) TakeText(false);
    return Q().Params()[index];
}
KOdbcParam& TKLR_MSSQLCursor::ParamByName(const QString& name) {
    if (!Q().Prepared()) TakeText(false);
    return Q().Params().ParamByName(name);
}

QString TKLR_MSSQLCursor::GetParamAsStringByName(const QString& name) { return ParamByName(name).AsString(); }
void TKLR_MSSQLCursor::SetParamAsStringByName(const QString& name, const QString& value) { ParamByName(name).SetValue(value); }
QVariant TKLR_MSSQLCursor::GetParamAsVariantByName(const QString& name) { return ParamByName(name).Value; }
void TKLR_MSSQLCursor::SetParamAsVariantByName(const QString& name, const QVariant& value) { ParamByName(name).SetValue(value); }
QString TKLR_MSSQLCursor::GetParamAsString(int index) { return Param(index).AsString(); }
void TKLR_MSSQLCursor::SetParamAsString(int index, const QString& value) { Param(index).SetValue(value); }
int32_t TKLR_MSSQLCursor::GetParamAsInteger(int index) { return klrgen::ParamAsInteger(Param(index)); }
void TKLR_MSSQLCursor::SetParamAsInteger(int index, int32_t value) {
    KOdbcParam& p = Param(index);
    if (p.DataType == ftBoolean)
        p.Value = value != 0;
    else
        p.SetTyped(int(value), p.DataType == ftUnknown ? ftInteger : p.DataType);
}
double TKLR_MSSQLCursor::GetParamAsFloat(int index) { return klrgen::ParamAsFloat(Param(index)); }
void TKLR_MSSQLCursor::SetParamAsFloat(int index, double value) { Param(index).SetTyped(value, ftFloat); }
QVariant TKLR_MSSQLCursor::GetParamAsVariant(int index) { return Param(index).Value; }
void TKLR_MSSQLCursor::SetParamAsVariant(int index, const QVariant& value) { Param(index).SetValue(value); }
QDateTime TKLR_MSSQLCursor::GetParamAsDateTime(int index) { return klrgen::ParamAsDateTime(Param(index)); }
void TKLR_MSSQLCursor::SetParamAsDateTime(int index, const QDateTime& value) { Param(index).SetTyped(value, ftDateTime); }
bool TKLR_MSSQLCursor::GetParamCheck() { return Q().ParamCheck(); }
void TKLR_MSSQLCursor::SetParamCheck(bool value) { Q().SetParamCheck(value); }
int TKLR_MSSQLCursor::GetParamCount() {
    if (!Q().Prepared()) TakeText(false);
    return Q().ParamCount();
}
TFieldType TKLR_MSSQLCursor::GetParamDataType(int index) { return Param(index).DataType; }

void TKLR_MSSQLCursor::Execute() {
    try {
        TKLR_MSSQLConnection* c = Conn();
        if (!c) RequireConnection("TKLR_MSSQLCursor.Execute");
        TakeText(true);
        const QString text = Q().SQLText().trimmed();
        // USE changes the database of the whole session and returns no rows, so it goes straight
        // to the connection and no cursor is opened.
        if (StartsWithCI(text, "USE ")) {
            const int64_t n = c->Ado().Execute(text);
            m_rowsAffected = n > INT32_MAX ? INT32_MAX : int32_t(n);
        } else {
            const bool rows = OpenFirstResult(m_data);
            const int64_t n = Q().RowsAffected();
            m_rowsAffected = n > INT32_MAX ? INT32_MAX : int32_t(n);
            if (rows) PrepareQueryFields(m_data);
        }
        if (m_rowsAffected >= 0) {
            DoServerOutputMulti(QStringLiteral("> "), MaskPasswordLiterals(text));
            DoServerOutput(QStringLiteral("< %1 rows affected").arg(m_rowsAffected));
            DoServerOutput(QString());
        }
        // Unlike in the data set, the server has already run the text. The call on the transaction
        // object brings the component and the flag in line; its own COMMIT or ROLLBACK text may
        // then fail, which it ignores.
        const TKLR_StatementType type = GetStatementType();
        if (type == stCommitTrans)
            RequireTransaction("TKLR_MSSQLCursor.Execute").Commit();
        else if (type == stRollbackTrans)
            RequireTransaction("TKLR_MSSQLCursor.Execute").Rollback();
        c->TellSharedTransactions();
    } catch (const std::exception& e) {
        DoServerOutput(QStringLiteral("< ERROR:"));
        DoServerOutputMulti(QStringLiteral("  "), MessageOf(e));
        DoServerOutput(QString());
        throw;
    }
    TKLR_Statement::Execute();
}

void TKLR_MSSQLCursor::Prepare() {
    if (m_data.Active()) m_data.CloseQuery();
    Q().UnPrepare();
    TakeText(false);
    Q().Prepare();
    DoAfterPrepare();
}

void TKLR_MSSQLCursor::Unprepare() { Q().UnPrepare(); }

void TKLR_MSSQLCursor::Open(bool fetchAll) {
    // After Prepare, the text of that moment is the one opened, even if m_sql has changed since.
    if (Q().Prepared())
        Q().UnPrepare();  // the parameter values stay
    else
        TakeText(false);
    if (OpenFirstResult(m_data)) PrepareQueryFields(m_data);
    // Reading to the end makes sense only where First can go back; a one-way data set would be
    // left without rows to return.
    if (fetchAll && m_data.Active() && !m_data.UniDirectional()) {
        m_data.Last();
        m_data.First();
    }
    TKLR_Cursor::Open(fetchAll);
}

void TKLR_MSSQLCursor::Close() {
    m_data.CloseQuery();
    TKLR_Cursor::Close();
}

void TKLR_MSSQLCursor::Reopen() {
    // The same rule as in the data set: an open cursor runs again from its first row, whatever row
    // it had reached.
    if (!m_data.Active()) return;
    m_data.CloseQuery();
    if (OpenFirstResult(m_data)) PrepareQueryFields(m_data);
}

void TKLR_MSSQLCursor::SetParamBlobData(const QString&, const QByteArray&) {
    throw Exception(QString::fromLatin1(kNotSupported));
}
void TKLR_MSSQLCursor::LoadParamFromStream(const QString&, QIODevice*) {
    throw Exception(QString::fromLatin1(kNotSupported));
}
void TKLR_MSSQLCursor::SetParamNull(int index) { Param(index).Clear(); }
QString TKLR_MSSQLCursor::GetParamName(int index) { return Param(index).Name; }

void TKLR_MSSQLCursor::SetProperty(const QString& name, const QString& value) {
    TKLR_Statement::SetProperty(name, value);
    if (name == QLatin1String("TIMEOUT")) {
        Q().SetQueryTimeout(ToIntOrZero(value));
    } else if (name == QLatin1String("NO_FETCH_ONLY_PREPARE") && value == QLatin1String("1")) {
        // the field definitions come with Prepare; an open then reads one row at most
        m_data.SetCursorLocation(KAdoCursorLocation::Client);
        m_maxRecords = 1;
        Q().SetMaxRows(m_maxRecords);
    }
}

QList<KFieldDef> TKLR_MSSQLCursor::Defs() {
    // Column definitions are available in two states: from the open data set, or from the prepared
    // statement before a row was fetched. In the second case the list is built anew at each call,
    // so a loop over GetFieldName repeats that work.
    if (m_data.Active()) return m_data.FieldDefs();
    QList<KFieldDef> defs;
    for (const KOdbcColumn& c : Q().PreparedColumns()) defs.append(OdbcColumnToFieldDef(c));
    return defs;
}

int TKLR_MSSQLCursor::GetFieldCount() { return int(Defs().size()); }
int TKLR_MSSQLCursor::GetFieldIndex(const QString& name) {
    QStringList names;
    for (const KFieldDef& d : Defs()) names.append(d.Name);
    return FieldIndexOf(names, name);
}
// The index must lie between 0 and GetFieldCount() - 1; QList::at does not check it in release
// builds.
QString TKLR_MSSQLCursor::GetFieldName(int index) { return Defs().at(index).Name; }
TFieldType TKLR_MSSQLCursor::GetFieldType(int index) { return Defs().at(index).DataType; }
int TKLR_MSSQLCursor::GetFieldSize(int index) { return Defs().at(index).Size; }
int TKLR_MSSQLCursor::GetFieldPrecision(int index) { return Defs().at(index).Precision; }
int TKLR_MSSQLCursor::GetFieldDisplayWidth(int index) { return Defs().at(index).Size; }

void TKLR_MSSQLCursor::Next() { m_data.Next(); }
TDataSetState TKLR_MSSQLCursor::GetState() { return m_data.State(); }
bool TKLR_MSSQLCursor::GetActive() { return m_data.Active(); }
bool TKLR_MSSQLCursor::GetEof() { return m_data.Eof(); }
KField& TKLR_MSSQLCursor::FieldAt(int index) { return *m_data.Field(index); }
KField& TKLR_MSSQLCursor::FieldNamed(const QString& name) { return *m_data.FieldByName(name); }
bool TKLR_MSSQLCursor::FieldExists(const QString& name) { return m_data.FindField(name) != nullptr; }
// Only ftBlob counts here, whereas the data set also takes ftBytes and ftVarBytes for blobs.
bool TKLR_MSSQLCursor::FieldIsBlob(const QString& name) { return FieldNamed(name).DataType() == ftBlob; }
bool TKLR_MSSQLCursor::FieldIsNull(int index) { return FieldAt(index).IsNull(); }
QString TKLR_MSSQLCursor::GetFieldAsString(int index) { return klrgen::FieldAsString(FieldAt(index)); }
QString TKLR_MSSQLCursor::GetFieldAsWideString(int index) { return klrgen::FieldAsString(FieldAt(index)); }
int32_t TKLR_MSSQLCursor::GetFieldAsInteger(int index) { return klrgen::FieldAsInteger(FieldAt(index)); }
int64_t TKLR_MSSQLCursor::GetFieldAsInt64(int index) { return klrgen::FieldAsInt64(FieldAt(index)); }
double TKLR_MSSQLCursor::GetFieldAsFloat(int index) { return klrgen::FieldAsFloat(FieldAt(index)); }
bool TKLR_MSSQLCursor::GetFieldAsBoolean(int index) { return klrgen::FieldAsBoolean(FieldAt(index)); }
QVariant TKLR_MSSQLCursor::GetFieldAsVariant(int index) { return klrgen::FieldAsVariant(FieldAt(index)); }
QDateTime TKLR_MSSQLCursor::GetFieldAsDateTime(int index) { return klrgen::FieldAsDateTime(FieldAt(index)); }

// ---- stored procedure ----

TKLR_MSSQLStoredProcecure::TKLR_MSSQLStoredProcecure() { m_query.Query().SetParamCheck(false); }
TKLR_MSSQLStoredProcecure::~TKLR_MSSQLStoredProcecure() = default;

void TKLR_MSSQLStoredProcecure::SetTransaction(TKLR_Transaction* transaction) { TKLR_StoredProcedure::SetTransaction(transaction); }

void TKLR_MSSQLStoredProcecure::SetConnection(TKLR_Connection* connection) {
    auto* c = dynamic_cast<TKLR_MSSQLConnection*>(connection);
    KLR_ASSERT(c != nullptr, kUnit, "Connection is not a TKLR_MSSQLConnection.");
    m_query.SetConnection(&c->Ado());
    TKLR_StoredProcedure::SetConnection(connection);
}

void TKLR_MSSQLStoredProcecure::SetProcedureName(const QString& name) {
    m_name = name;
    m_name.remove(QLatin1Char('"'));
    // What belongs to the former procedure goes first, the mark for waiting outputs included, so
    // its results cannot be written into the new parameters.
    m_params.Clear();
    m_directions.clear();
    m_queryIndex.clear();
    m_outputsPending = false;
    auto* c = static_cast<TKLR_MSSQLConnection*>(BoundConnection());
    // Without a connection the parameter list stays empty, so the connection has to be set before
    // the name.
    if (!c || m_name.isEmpty()) return;
    // the procedure's parameters as the server lists them, the return value included
    QString schema, proc = m_name;
    // The last dot parts schema and name, and brackets are dropped for the catalog lookup only:
    // "dbo.[GetRate]" is looked up as dbo and GetRate, while m_name keeps its brackets for the
    // call text.
    const qsizetype dot = proc.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        schema = proc.left(dot);
        proc = proc.mid(dot + 1);
    }
    proc.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    schema.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    KOdbcQuery q(&c->Ado().Odbc());
    q.OpenCatalog(KOdbcCatalog::ProcedureColumns, {QString(), schema, proc, QString()});
    QList<QVariant> row;
    while (q.FetchRow(row)) {
        if (row.size() < 6) continue;
        const int kind = row[4].toInt();  // SQL_PARAM_INPUT 1, INPUT_OUTPUT 2, RESULT_COL 3, OUTPUT 4, RETURN_VALUE 5
        int direction = 0;
        // The kinds become the codes of this class: 1 input, 2 output, 3 both, 4 return value.
        // ODBC's 2 thus turns into 3 and its 4 into 2. Result columns and unknown kinds go on to
        // the next row before anything is added, which keeps m_directions in step with m_params.
        switch (kind) {
        case 1: direction = 1; break;
        case 2: direction = 3; break;
        case 4: direction = 2; break;
        case 5: direction = 4; break;
        default: continue;
        }
        KOdbcParam& p = m_params.Add(row[3].toString(), OdbcSqlTypeToFieldType(int16_t(row[5].toInt())));
        p.Clear();
        m_directions.append(direction);
    }
    q.Close();
}

KOdbcParam& TKLR_MSSQLStoredProcecure::Param(int index) {
    // Outputs may have become ready since the last call, once the rows were read to the end.
    // Taking them first means that a getter sees the server's value, and that a setter is not
    // overwritten later by a value already waiting.
    TakeOutputs();
    return m_params[index];
}
KOdbcParam& TKLR_MSSQLStoredProcecure::ParamByName(const QString& name) {
    TakeOutputs();
    return m_params.ParamByName(name);
}
QString TKLR_MSSQLStoredProcecure::GetParamAsStringByName(const QString& name) { return ParamByName(name).AsString(); }
void TKLR_MSSQLStoredProcecure::SetParamAsStringByName(const QString& name, const QString& value) {
    ParamByName(name).SetValue(value);
}
QVariant TKLR_MSSQLStoredProcecure::GetParamAsVariantByName(const QString& name) { return ParamByName(name).Value; }
void TKLR_MSSQLStoredProcecure::SetParamAsVariantByName(const QString& name, const QVariant& value) {
    ParamByName(name).SetValue(value);
}
QString TKLR_MSSQLStoredProcecure::GetParamAsString(int index) { return Param(index).AsString(); }
void TKLR_MSSQLStoredProcecure::SetParamAsString(int index, const QString& value) { Param(index).SetValue(value); }
int32_t TKLR_MSSQLStoredProcecure::GetParamAsInteger(int index) { return klrgen::ParamAsInteger(Param(index)); }
void TKLR_MSSQLStoredProcecure::SetParamAsInteger(int index, int32_t value) { Param(index).SetValue(int(value)); }
double TKLR_MSSQLStoredProcecure::GetParamAsFloat(int index) { return klrgen::ParamAsFloat(Param(index)); }
void TKLR_MSSQLStoredProcecure::SetParamAsFloat(int index, double value) { Param(index).SetValue(value); }
QVariant TKLR_MSSQLStoredProcecure::GetParamAsVariant(int index) { return Param(index).Value; }
void TKLR_MSSQLStoredProcecure::SetParamAsVariant(int index, const QVariant& value) { Param(index).SetValue(value); }
TFieldType TKLR_MSSQLStoredProcecure::GetParamDataType(int index) { return Param(index).DataType; }
int TKLR_MSSQLStoredProcecure::GetParamDirection(int index) {
    Param(index);  // range check
    return m_directions.value(index, 0);
}
void TKLR_MSSQLStoredProcecure::ClearParams() {
    // Withdrawn first, or the next Param call could fill the cleared parameters with old outputs.
    // Names, types and directions stay.
    m_outputsPending = false;
    for (int i = 0; i < m_params.Count(); ++i) m_params[i].Clear();
}
void TKLR_MSSQLStoredProcecure::SetParamNull(int index) { Param(index).Clear(); }
QString TKLR_MSSQLStoredProcecure::GetParamName(int index) { return Param(index).Name; }

void TKLR_MSSQLStoredProcecure::Execute() {
    RequireConnection("TKLR_MSSQLStoredProcecure.Execute");
    // "{? = call name(?, ...)}": the return value first, then a marker per parameter
    int returnParam = -1;
    for (int i = 0; i < m_params.Count() && returnParam < 0; ++i)
        if (m_directions.value(i) == 4) returnParam = i;
    // Holds indexes into m_params in the order of the markers. With @a, the return value and @b at
    // 0, 1 and 2, the order is 1, 0, 2 and the text is {? = call name(?, ?)}.
    QList<int> order;
    if (returnParam >= 0) order.append(returnParam);
    QStringList markers;
    for (int i = 0; i < m_params.Count(); ++i) {
        if (m_directions.value(i) == 4) continue;
        markers.append(QStringLiteral("?"));
        order.append(i);
    }
    KOdbcQuery& q = m_query.Query();
    if (m_query.Active()) m_query.CloseQuery();
    q.SetSQLText(QStringLiteral("{%1call %2(%3)}")
                     .arg(returnParam >= 0 ? QStringLiteral("? = ") : QString(), m_name, markers.join(QLatin1String(", "))));
    KOdbcParams& qp = q.Params();
    // The query's parameters are built by hand, one for each marker and in marker order, since
    // ODBC binds them by position.
    qp.Clear();
    // Maps a place in m_params to the place in the query, with -1 for one not sent. In the example
    // above, @a goes to 1, the return value to 0 and @b to 2.
    m_queryIndex.assign(size_t(m_params.Count()), -1);
    for (int i : order) {
        KOdbcParam& p = qp.Add(m_params[i].Name, m_params[i].DataType);
        switch (m_directions.value(i)) {
        case 2: p.Direction = KOdbcParamDirection::Output; break;
        case 3: p.Direction = KOdbcParamDirection::InputOutput; break;
        case 4: p.Direction = KOdbcParamDirection::ReturnValue; break;
        default: p.Direction = KOdbcParamDirection::Input; break;
        }
        if (p.Direction == KOdbcParamDirection::Input || p.Direction == KOdbcParamDirection::InputOutput)
            p.Value = m_params[i].Value;
        m_queryIndex[size_t(i)] = qp.Count() - 1;
    }
    // Set before the call, because TakeOutputs returns at once without it. A procedure with rows
    // can still have results pending when this method ends; a later Param call then collects the
    // outputs.
    m_outputsPending = true;
    if (OpenFirstResult(m_query)) PrepareQueryFields(m_query);
    TakeOutputs();
}

// Output parameters and the return value take what the server sent back, once the procedure's
// results were read (at once for a procedure without rows, else when its data set closes)
void TKLR_MSSQLStoredProcecure::TakeOutputs() {
    KOdbcQuery& q = m_query.Query();
    if (!m_outputsPending || q.HasPendingResults()) return;
    // Outputs are taken once for each execution, so values the caller assigns afterwards are not
    // replaced.
    m_outputsPending = false;
    KOdbcParams& qp = q.Params();
    for (int i = 0; i < m_params.Count(); ++i) {
        const int d = m_directions.value(i);
        const int j = size_t(i) < m_queryIndex.size() ? m_queryIndex[size_t(i)] : -1;
        // Plain inputs keep the caller's value. The index tests pass over parameters that had no
        // part in the last call.
        if ((d == 2 || d == 3 || d == 4) && j >= 0 && j < qp.Count()) m_params[i].Value = qp[j].Value;
    }
}

// ---- monitor ----

TKLR_MSSQLMonitor::TKLR_MSSQLMonitor() : TKLR_ODBCMonitor(Hub()) {}
