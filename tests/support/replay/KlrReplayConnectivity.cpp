/*
 * Plays back recorded replies through the connection, transaction, statement and schema classes
 * that the code under test uses. Connections, statements and browse threads hand their calls to
 * one shared KReplay, which logs them and supplies the replies; a transaction reaches it through
 * its bound connection. A statement first rebuilds its parameters from its text, then asks for a
 * reply, passes on the messages and either raises the errors or keeps the result. Result rows
 * travel through a row source into an ordinary KDataSet, so field access and scrolling run on the
 * same dataset class. Statements need a connected connection before they can prepare, run or ask
 * for a plan.
 */
#include "KlrReplayConnectivity.h"

#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>

#include <functional>

#include "uKLR_DBEvents.h"
#include "uKLR_GenFields.h"

namespace klrreplay {

namespace {
const char* const kUnit = "KlrReplay";

// The rows of one recorded result set
class ReplayRowSource : public KRowSource {
public:
    // Takes its own copy of the result, because the dataset goes on reading after the reply it
    // came from has been replaced or cleared.
    explicit ReplayRowSource(ResultSet rs) : m_rs(std::move(rs)) {}
    QList<KFieldDef> FieldDefs() override {
        QList<KFieldDef> defs;
        for (const Column& c : m_rs.Columns) {
            KFieldDef d(c.Name, c.Type, c.Size);
            d.Precision = c.Precision;
            defs << d;
        }
        return defs;
    }
    // Called when the rows have run out (a reply that fails after its rows raises here)
    std::function<void()> AtEnd;

    // AtEnd may throw, and then the false below it is not reached. With two rows the third call
    // gets there; m_next stays at 2, so a further call runs AtEnd again.
    bool FetchRow(KRowBuilder& row) override {
        if (m_next >= m_rs.Rows.size()) {
            if (AtEnd) AtEnd();
            return false;
        }
        const QList<QVariant>& values = m_rs.Rows[m_next++];
        for (int i = 0; i < values.size(); ++i) {
            // A recorded NULL is an invalid QVariant. A valid variant holding a null value is
            // treated the same way, so that neither reaches SetValue.
            if (!values[i].isValid() || values[i].isNull())
                row.SetNull(i);
            else
                row.SetValue(i, values[i]);
        }
        return true;
    }

private:
    ResultSet m_rs;
    int m_next = 0;
};

// Matches a whole leading word in any case: "select" fits "SELECT *" and a text that is just
// "select", but not "selected", where a letter follows.
bool IsWordStart(const QString& text, const char* word) {
    const QLatin1String w(word);
    if (!text.startsWith(w, Qt::CaseInsensitive)) return false;
    return text.size() == w.size() || !text.at(w.size()).isLetterOrNumber();
}
}  // namespace

// ---- connection ----

// Only the InterBase family's servers have SQL dialects; the other connectivity libraries answer
// -1, and so does a replayed connection of their type
TKLR_ReplayConnection::TKLR_ReplayConnection(TKLR_ConnectionType type, std::shared_ptr<KReplay> replay)
    : m_type(type), m_replay(std::move(replay)), m_dialect(type == ctInterBase || type == ctFirebird ? 3 : -1) {}

// Fired in the destructor's body, while this class's members still exist for the listeners.
TKLR_ReplayConnection::~TKLR_ReplayConnection() { FireDestroy(); }

// A connection can be created without a server. The error comes at the first call that needs one,
// and callers may use the reference without a null test.
KReplay& TKLR_ReplayConnection::Replay() const {
    if (!m_replay) throw Exception(QStringLiteral("Replay: no replay server was installed for this connection type"));
    return *m_replay;
}

QString TKLR_ReplayConnection::GetServerVersion() { return m_connected ? Replay().ServerVersion() : QString(); }

// The call is logged before the recorded error is looked up, so a refused login appears in the log
// too. On that path m_connected is not set and DoAfterConnect does not run.
void TKLR_ReplayConnection::Connect() {
    DoBeforeConnect();
    KReplay& r = Replay();
    QList<QPair<QString, QVariant>> values;
    // The NexusDB module's login values reach its connectivity this way (the password is not
    // among them)
    if (m_type == ctNexusDB) {
        values << qMakePair(QStringLiteral("USER"), QVariant(m_user)) << qMakePair(QStringLiteral("SERVER"), QVariant(m_server));
        const KStringList& params = GetParams();
        // The parameter lines follow USER and SERVER in list order: a line PROTOCOL=TCP becomes
        // the pair PROTOCOL, TCP.
        for (int i = 0; i < params.Count(); ++i) values << qMakePair(params.Names(i), QVariant(params.ValueFromIndex(i)));
    }
    r.Record(QStringLiteral("connect"), m_database, values);
    const QString error = r.ConnectError();
    if (!error.isEmpty()) throw EKLR_DatabaseException(KStringList(QStringList{error}));
    m_connected = true;
    DoAfterConnect();
}

void TKLR_ReplayConnection::Disconnect() {
    // Logged just when a connection was open, while DoAfterDisconnect below runs on every call. A
    // repeated Disconnect therefore leaves no second log entry.
    if (m_connected) Replay().Record(QStringLiteral("disconnect"));
    m_connected = false;
    DoAfterDisconnect();
}

void TKLR_ReplayConnection::PerformSQL(const QString& keyword, const QString& sql) {
    TKLR_Connection::PerformSQL(keyword, sql);
    const Reply r = Replay().Perform(keyword, sql);
    // Messages go out before the errors are raised, so listeners also see those of a failing
    // reply.
    for (const QString& info : r.Info) DoServerOutput(info);
    if (!r.Errors.isEmpty()) {
        EKLR_DatabaseException e{KStringList(r.Errors)};
        // The exception carries the lines as a list and also as one message: "a" and "b" give "a",
        // a line break, "b".
        e.SetMessage(r.Errors.join(QLatin1Char('\n')));
        throw e;
    }
}

// Names are upper-cased here and in SetProperty, so a value set as "Port" is found as "PORT". A
// name that was not set answers an empty text.
QString TKLR_ReplayConnection::GetProperty(const QString& name) { return m_properties.value(name.toUpper()); }

void TKLR_ReplayConnection::SetProperty(const QString& name, const QString& value) {
    m_properties.insert(name.toUpper(), value);
    // Tests m_replay directly instead of calling Replay(), so properties can be set without a
    // server. The log gets the name as the caller wrote it, not the upper-cased key.
    if (m_replay) m_replay->RecordConnectionProperty(name, value);
}

// ---- the server browser of type 9 ----

void TKLR_ReplayBrowseThread::Execute() {
    if (!m_replay) return;
    KStringList& params = GetParameters();
    // Recorded before the wait below, so a test that holds the browse can already find the call in
    // the log while the thread is blocked.
    m_replay->Record(QStringLiteral("browse"), QString(),
                     {qMakePair(QStringLiteral("PROTOCOL"), QVariant(params.Values(QStringLiteral("PROTOCOL")))),
                      qMakePair(QStringLiteral("PORT"), QVariant(params.Values(QStringLiteral("PORT"))))});
    const QStringList servers = m_replay->AwaitServers();
    // Without a target list the call is still recorded and the wait still happens; the names are
    // just dropped.
    if (ServerNames)
        for (const QString& name : servers) ServerNames->Add(name);
}

// ---- schema rowsets of the ADO connection ----

TKLR_ReplayADOConnection::TKLR_ReplayADOConnection(std::shared_ptr<KReplay> replay)
    : TKLR_ReplayConnection(ctADO, std::move(replay)) {}

// Turns error lines into diagnostic records and throws; it does not return, and its callers rely
// on that. "[08S01] link gone" gives state 08S01 with the text "link gone"; a line without such a
// prefix keeps its whole text under HY000.
void TKLR_ReplayADOConnection::Fail(const QStringList& errors, const QString& call) {
    KOdbcDiagList records;
    for (const QString& line : errors) {
        static const QRegularExpression stated(QStringLiteral("^\\[([0-9A-Z]{5})\\]\\s*(.*)$"));
        const QRegularExpressionMatch m = stated.match(line);
        records.append(m.hasMatch() ? KOdbcDiag{m.captured(1), 0, m.captured(2)} : KOdbcDiag{QStringLiteral("HY000"), 0, line});
    }
    // One class 08 record among several is enough. The flag is cleared before the throw, so a
    // handler already sees the connection as lost.
    for (const KOdbcDiag& d : records)
        if (d.State.startsWith(QLatin1String("08"))) m_adoConnected = false;
    throw EOdbcError(call, records);
}

KAdoNameLiterals TKLR_ReplayADOConnection::NameLiterals() {
    const Reply r = Replay().Answer(QStringLiteral("literals"), QStringLiteral("LITERALINFO"), {});
    if (!r.Errors.isEmpty()) Fail(r.Errors, QStringLiteral("NameLiterals"));
    KAdoNameLiterals literals;
    // Without a recorded row the literals keep the defaults of KAdoNameLiterals.
    if (r.Results.isEmpty() || r.Results.front().Rows.isEmpty()) return literals;
    const ResultSet& rs = r.Results.front();
    // Looks a column up by name in the first row, ignoring case. A column that was not recorded
    // gives an empty text, which replaces the default: a reply without CATALOG_SEPARATOR leaves
    // that literal empty.
    auto value = [&](const char* column) {
        for (int i = 0; i < rs.Columns.size(); ++i)
            if (rs.Columns[i].Name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return rs.Rows.front().value(i).toString();
        return QString();
    };
    literals.QuotePrefix = value("QUOTE_PREFIX");
    literals.QuoteSuffix = value("QUOTE_SUFFIX");
    literals.CatalogSeparator = value("CATALOG_SEPARATOR");
    literals.SchemaSeparator = value("SCHEMA_SEPARATOR");
    return literals;
}

std::unique_ptr<KDataSet> TKLR_ReplayADOConnection::OpenSchema(KAdoSchemaKind kind, const QList<QVariant>& restrictions) {
    QList<QPair<QString, QVariant>> params;
    // Restrictions have no names, so their positions serve: NULL, NULL, 'T' is logged as
    // parameters 1, 2 and 3.
    for (int i = 0; i < restrictions.size(); ++i) params << qMakePair(QString::number(i + 1), restrictions[i]);
    const Reply r = Replay().Answer(QStringLiteral("openschema"), QStringLiteral("OPENSCHEMA ") + KAdoSchemaKindName(kind), params);
    const QStringList errors = r.Errors;
    // The errors are captured by value because this may run long after OpenSchema has returned,
    // when the reader passes the last row. It also uses the connection, which must therefore
    // outlive the dataset.
    auto fail = [this, errors] { Fail(errors, QStringLiteral("OpenSchema")); };
    const bool failing = !errors.isEmpty();
    // With no result set there are no rows to give first, so the call itself fails. With one, even
    // an empty one, the failure is left to the end of its rows.
    if (failing && r.Results.isEmpty()) fail();
    auto source = std::make_unique<ReplayRowSource>(r.Results.value(0));
    if (failing) source->AtEnd = fail;
    auto ds = std::make_unique<KDataSet>();
    // one row at a time, so that a reply failing after its rows fails where the reader is
    ds->SetUniDirectional(true);
    // The source moves into the dataset here, so AtEnd has to be set before this line.
    ds->SetRowSource(std::move(source));
    ds->Open();
    return ds;
}

// ---- transaction ----

KReplay* TKLR_ReplayTransaction::Server() const {
    // Gives null when no replay connection is bound, and the transaction then just keeps its own
    // state. A bound connection without a server throws from Replay() instead.
    auto* c = dynamic_cast<TKLR_ReplayConnection*>(BoundConnection());
    return c ? &c->Replay() : nullptr;
}

void TKLR_ReplayTransaction::StartTransaction() {
    // A second start inside a running transaction is neither logged nor announced.
    if (m_in) return;
    if (KReplay* r = Server()) {
        // The separate-transaction flag, as the NexusDB module hands it to its connectivity
        QList<QPair<QString, QVariant>> flag;
        // BoundConnection() cannot be null here, since Server() has just found a replay connection
        // through it.
        if (BoundConnection()->GetConnectionType() == ctNexusDB) flag << qMakePair(QStringLiteral("SEPARATE"), QVariant(GetSeparateTransaction()));
        r->Record(QStringLiteral("start"), QString(), flag);
    }
    m_in = true;
    DoOnStatusChanged();
}

// Does not look at m_in: a commit without a start is logged as well, so the log shows what the
// caller really did. The state changes before the event, so listeners see the transaction as
// ended.
void TKLR_ReplayTransaction::Commit() {
    if (KReplay* r = Server()) r->Record(QStringLiteral("commit"));
    m_in = false;
    DoOnStatusChanged();
}

void TKLR_ReplayTransaction::Rollback() {
    if (KReplay* r = Server()) r->Record(QStringLiteral("rollback"));
    m_in = false;
    DoOnStatusChanged();
}

// ---- statement, cursor, dataset ----

TKLR_ReplayDataset::TKLR_ReplayDataset(Mode mode) {
    m_firesDestroyEvent = true;
    m_data.SetReadOnly(true);
    // A cursor reads forward one row at a time; a dataset can scroll, and so it alone gets the
    // scroll events attached below.
    m_data.SetUniDirectional(mode == Mode::Cursor);
    if (mode == Mode::Dataset) AttachScrollEvents(m_data);
}

TKLR_ReplayDataset::~TKLR_ReplayDataset() {
    FireDestroy();
    // m_data is destroyed after this body has run. Clearing the handlers keeps its teardown from
    // calling back into an object that is already half gone.
    m_data.BeforeScroll = nullptr;
    m_data.AfterScroll = nullptr;
}

void TKLR_ReplayDataset::SetConnection(TKLR_Connection* connection) {
    // Null is accepted and detaches the statement. Server() uses its cast to the replay class
    // without a test and depends on this check.
    KLR_ASSERT(connection == nullptr || dynamic_cast<TKLR_ReplayConnection*>(connection) != nullptr, kUnit,
               "TKLR_ReplayDataset.SetConnection - not a replay connection");
    TKLR_Statement::SetConnection(connection);
}

// The entry for calls that need a live connection. It throws before anything is logged, so a
// statement run on a closed connection leaves no trace in the log.
KReplay& TKLR_ReplayDataset::Server() {
    auto* c = dynamic_cast<TKLR_ReplayConnection*>(&RequireConnection("TKLR_ReplayDataset"));
    if (!c->GetConnected()) throw Exception(QStringLiteral("Replay: the connection is not connected"));
    return c->Replay();
}

void TKLR_ReplayDataset::SetProperty(const QString& name, const QString& value) {
    auto* c = dynamic_cast<TKLR_ReplayConnection*>(GetConnection());
    if (!c) return;
    try {
        c->Replay().RecordProperty(name, value);
    } catch (const Exception&) {
        // no server installed: nothing to tell
    }
}

// Judges by the first word alone, so a text starting with a comment is stUnknown. "exec" and
// "execute" are both listed because IsWordStart does not accept "exec" as the start of "execute".
TKLR_StatementType TKLR_ReplayDataset::GetStatementType() {
    const QString t = m_sql.Text().trimmed();
    if (IsWordStart(t, "select") || IsWordStart(t, "with")) return stSelect;
    if (IsWordStart(t, "insert")) return stInsert;
    if (IsWordStart(t, "update")) return stUpdate;
    if (IsWordStart(t, "delete")) return stDelete;
    for (const char* w : {"create", "alter", "drop", "grant", "revoke", "comment", "recreate"})
        if (IsWordStart(t, w)) return stDDL;
    for (const char* w : {"exec", "execute", "call"})
        if (IsWordStart(t, w)) return stExecProcedure;
    if (IsWordStart(t, "commit")) return stCommitTrans;
    if (IsWordStart(t, "rollback")) return stRollbackTrans;
    if (IsWordStart(t, "start") || IsWordStart(t, "begin")) return stStartTrans;
    return stUnknown;
}

// The form of the text that the server sees, for replies and log alike. Sync and m_preparedText
// use the untrimmed m_sql.Text() instead.
QString TKLR_ReplayDataset::Text() const {
    QString text = m_sql.Text();
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
    return text.trimmed();
}

// Parameters follow the text's ":name" markers; values of names that stay are kept
void TKLR_ReplayDataset::Sync() {
    const QString text = m_sql.Text();
    // Makes Sync cheap enough for every parameter access: an unchanged text is not parsed again,
    // and the values stay untouched.
    if (text == m_parsedText) return;
    m_parsedText = text;
    if (!m_paramCheck) return;
    QStringList names;
    KOdbcParseParams(text, &names);
    KOdbcParams fresh;
    for (const QString& name : names) {
        // A name used twice, as in "a = :id or b = :id", gives one parameter. Markers without a
        // name cannot be matched, so each of them gets its own.
        if (!name.isEmpty() && fresh.FindParam(name)) continue;
        KOdbcParam& p = fresh.Add(name);
        if (KOdbcParam* old = name.isEmpty() ? nullptr : m_params.FindParam(name)) {
            p = *old;
            // The copy above brought the old parameter's name along with its value and type; this
            // puts back the spelling of the new text.
            p.Name = name;
        }
    }
    m_params = fresh;
}

void TKLR_ReplayDataset::SetParamCheck(bool value) {
    m_paramCheck = value;
    // Forgetting the parsed text makes Sync parse again although the text itself is unchanged.
    // Without this, switching the check on would leave the parameters missing until the text next
    // changed.
    m_parsedText.clear();
    if (!value) m_params.Clear();
    Sync();
}

QList<QPair<QString, QVariant>> TKLR_ReplayDataset::ParamValues() const {
    QList<QPair<QString, QVariant>> out;
    for (int i = 0; i < m_params.Count(); ++i) out << qMakePair(m_params[i].Name, m_params[i].Value);
    return out;
}

// Syncs first, so parameters can be set right after the text. Don't keep the reference across a
// change of the text, since Sync then replaces the whole list.
KOdbcParam& TKLR_ReplayDataset::Param(int index) {
    Sync();
    return m_params[index];
}
KOdbcParam& TKLR_ReplayDataset::ParamByName(const QString& name) {
    Sync();
    if (KOdbcParam* p = m_params.FindParam(name)) return *p;
    throw Exception(QStringLiteral("Parameter '%1' not found").arg(name));
}

QString TKLR_ReplayDataset::GetParamAsStringByName(const QString& name) { return ParamByName(name).AsString(); }
void TKLR_ReplayDataset::SetParamAsStringByName(const QString& name, const QString& value) {
    klrgen::SetParamText(ParamByName(name), value);
}
QVariant TKLR_ReplayDataset::GetParamAsVariantByName(const QString& name) { return ParamByName(name).Value; }
void TKLR_ReplayDataset::SetParamAsVariantByName(const QString& name, const QVariant& value) {
    klrgen::SetParamVariant(ParamByName(name), value);
}
QString TKLR_ReplayDataset::GetParamAsString(int index) { return Param(index).AsString(); }
void TKLR_ReplayDataset::SetParamAsString(int index, const QString& value) { klrgen::SetParamText(Param(index), value); }
int32_t TKLR_ReplayDataset::GetParamAsInteger(int index) { return klrgen::ParamAsInteger(Param(index)); }
void TKLR_ReplayDataset::SetParamAsInteger(int index, int32_t value) {
    KOdbcParam& p = Param(index);
    // A type chosen earlier stays: after SetParamDataType(0, ftSmallint) the value is stored as
    // smallint. An unknown type becomes ftInteger. The float, date and blob setters below put
    // their own type in place instead.
    p.SetTyped(int(value), p.DataType == ftUnknown ? ftInteger : p.DataType);
}
double TKLR_ReplayDataset::GetParamAsFloat(int index) { return klrgen::ParamAsFloat(Param(index)); }
void TKLR_ReplayDataset::SetParamAsFloat(int index, double value) { Param(index).SetTyped(value, ftFloat); }
QVariant TKLR_ReplayDataset::GetParamAsVariant(int index) { return Param(index).Value; }
void TKLR_ReplayDataset::SetParamAsVariant(int index, const QVariant& value) { klrgen::SetParamVariant(Param(index), value); }
QDateTime TKLR_ReplayDataset::GetParamAsDateTime(int index) { return klrgen::ParamAsDateTime(Param(index)); }
void TKLR_ReplayDataset::SetParamAsDateTime(int index, const QDateTime& value) { Param(index).SetTyped(value, ftDateTime); }
int TKLR_ReplayDataset::GetParamCount() {
    Sync();
    return m_params.Count();
}
TFieldType TKLR_ReplayDataset::GetParamDataType(int index) { return Param(index).DataType; }
void TKLR_ReplayDataset::SetParamDataType(int index, TFieldType type) { Param(index).DataType = type; }
void TKLR_ReplayDataset::SetParamBlobData(const QString& name, const QByteArray& data) {
    ParamByName(name).SetTyped(data, ftBlob);
}
void TKLR_ReplayDataset::LoadParamFromStream(const QString& name, QIODevice* stream) {
    ParamByName(name).SetTyped(klrgen::ReadStream(stream, kUnit), ftBlob);
}
void TKLR_ReplayDataset::SetParamNull(int index) { Param(index).Clear(); }
QString TKLR_ReplayDataset::GetParamName(int index) { return Param(index).Name; }

// Writes the failure to the server output, closed by an empty line, and then throws. It does not
// return, so callers need no return after it.
void TKLR_ReplayDataset::Fail(const Reply& reply) {
    DoServerOutput(QStringLiteral("< ERROR:"));
    for (const QString& line : reply.Errors) DoServerOutputMulti(QStringLiteral("  "), line);
    DoServerOutput(QString());
    EKLR_DatabaseException e{KStringList(reply.Errors)};
    e.SetMessage(reply.Errors.join(QLatin1Char('\n')));
    throw e;
}

// The common path of Execute and Open. The cancel flag and the old messages are cleared before the
// reply is fetched, so what is found afterwards belongs to this run.
Reply TKLR_ReplayDataset::Run(const QString& kind) {
    Sync();
    KReplay& server = Server();
    SetCancelRequested(false);
    m_messages.Clear();
    // In strict mode an unknown text throws from here, without passing through Fail and its output
    // lines.
    const Reply r = server.Answer(kind, Text(), ParamValues());
    // messages of the server reach the connection's listeners whatever the statement's setting
    for (const QString& info : r.Info) {
        m_messages.Add(info);
        if (TKLR_Connection* c = BoundConnection()) c->DoServerOutput(info);
    }
    // Comes after the messages, so those of a failing reply are kept and delivered too.
    if (!r.Errors.isEmpty()) Fail(r);
    return r;
}

void TKLR_ReplayDataset::Execute() {
    if (m_data.Active()) Close();
    const Reply r = Run(QStringLiteral("execute"));
    m_rowsAffected = r.RowsAffected;
    // A count of -1 means none is known and writes nothing. A count of 3 writes the statement, "<
    // 3 rows affected" and an empty line; 0 is a known count and is written too.
    if (m_rowsAffected >= 0) {
        DoServerOutputMulti(QStringLiteral("> "), Text());
        DoServerOutput(QStringLiteral("< %1 rows affected").arg(m_rowsAffected));
        DoServerOutput(QString());
    }
    TKLR_Statement::Execute();
}

// Does not go through Run, so messages, row count and an open result stay as they are.
QString TKLR_ReplayDataset::GetPlan() {
    Sync();
    return Server().PlanText(Text(), ParamValues());
}

void TKLR_ReplayDataset::Prepare() {
    if (m_data.Active()) Close();
    Sync();
    KReplay& server = Server();
    server.Record(QStringLiteral("prepare"), Text());
    // Peek leaves the reply in place: with two replies recorded for a text, the first execution
    // after a prepare still gets the first one. The prepare is logged beforehand, so a failing one
    // is in the log as well.
    const Reply r = server.Peek(Text(), ParamValues());
    if (!r.Errors.isEmpty()) Fail(r);
    m_preparedDefs.clear();
    // A temporary row source converts the columns, so prepared definitions are built the same way
    // as those of an opened result.
    if (!r.Results.isEmpty()) m_preparedDefs = ReplayRowSource(r.Results.first()).FieldDefs();
    m_prepared = true;
    m_preparedText = m_sql.Text();
    DoAfterPrepare();
}

void TKLR_ReplayDataset::Unprepare() {
    if (m_data.Active()) Close();
    m_prepared = false;
    m_preparedDefs.clear();
}

bool TKLR_ReplayDataset::CancelStatement() {
    SetCancelRequested(true);
    // Asks the connection for its server directly, not through Server(), so a cancel on a closed
    // connection is logged instead of throwing. The flag set above holds until the next Run clears
    // it.
    if (auto* c = dynamic_cast<TKLR_ReplayConnection*>(BoundConnection())) c->Replay().Record(QStringLiteral("cancel"), Text());
    return true;
}

int32_t TKLR_ReplayDataset::GetRowsAffected() {
    // The recorded count has 64 bits: 3000000000 answers 2147483647 instead of wrapping round to a
    // negative number. The -1 for an unknown count passes through.
    if (m_rowsAffected > INT32_MAX) return INT32_MAX;
    return int32_t(m_rowsAffected);
}

void TKLR_ReplayDataset::OpenResult(int index) {
    m_result = index;
    // A statement without a result set gives an empty ResultSet here, so it opens with no columns
    // and no rows.
    auto source = std::make_unique<ReplayRowSource>(m_reply.Results.value(index));
    // A reply failing after its rows fails where the reader is: one row at a time
    const bool failing = index == 0 && !m_reply.ErrorsAfterRows.isEmpty();
    if (failing) {
        Reply failure;
        // Copied out of m_reply because the lambda outlives this call. It may safely hold this,
        // since the source belongs to m_data, a member of the same object.
        failure.Errors = m_reply.ErrorsAfterRows;
        source->AtEnd = [this, failure] { Fail(failure); };
    }
    if (failing) m_data.SetUniDirectional(true);
    m_data.SetRowSource(std::move(source));
    m_data.Open(false);
    TKLR_Cursor::AttachOnGetText(m_data);
}

void TKLR_ReplayDataset::Open(bool fetchAll) {
    if (m_data.Active()) m_data.Close();
    // The whole reply is kept, not just its first result, because NextDataset takes the later ones
    // from it.
    m_reply = Run(QStringLiteral("open"));
    m_rowsAffected = m_reply.RowsAffected;
    OpenResult(0);
    // A one-way dataset is not read ahead. A reply that fails after its rows therefore opens
    // normally, and the error comes when the reader passes the last row.
    if (fetchAll && !m_data.UniDirectional()) m_data.FetchAll();
    TKLR_Cursor::Open(fetchAll);
}

void TKLR_ReplayDataset::Close() {
    m_data.Close();
    // Dropping the reply and setting m_result to -1 makes a later NextDataset find nothing. The
    // row count is left as it was.
    m_reply = Reply();
    m_result = -1;
    TKLR_Cursor::Close();
}

void TKLR_ReplayDataset::NextDataset() {
    TKLR_Dataset::NextDataset();
    // With two results the first call moves from 0 to 1. The second finds 2 >= 2, closes the data
    // and sets -1, and further calls end here as well.
    if (m_result < 0 || m_result + 1 >= m_reply.Results.size()) {
        m_data.Close();
        m_result = -1;
        return;
    }
    m_data.Close();
    OpenResult(m_result + 1);
}

void TKLR_ReplayDataset::Next() { m_data.Next(); }

KField& TKLR_ReplayDataset::FieldAt(int index) { return *m_data.Field(index); }
KField& TKLR_ReplayDataset::FieldNamed(const QString& name) { return *m_data.FieldByName(name); }

// Before an open the prepared text's columns answer
int TKLR_ReplayDataset::GetFieldCount() { return m_data.Active() ? m_data.FieldCount() : int(m_preparedDefs.size()); }
// With no open result, an index beyond the prepared columns gives a default definition and so an
// empty name; nothing is thrown.
QString TKLR_ReplayDataset::GetFieldName(int index) {
    return m_data.Active() ? FieldAt(index).FieldName() : m_preparedDefs.value(index).Name;
}
TFieldType TKLR_ReplayDataset::GetFieldType(int index) {
    return m_data.Active() ? FieldAt(index).DataType() : m_preparedDefs.value(index).DataType;
}
int TKLR_ReplayDataset::GetFieldSize(int index) { return m_data.Active() ? FieldAt(index).Size() : m_preparedDefs.value(index).Size; }
int TKLR_ReplayDataset::GetFieldPrecision(int index) {
    const TFieldType t = GetFieldType(index);
    // Other types answer 0 even if the scenario gave their column a precision.
    if (t != ftFloat && t != ftBCD && t != ftFMTBcd) return 0;
    return m_data.Active() ? FieldAt(index).Precision() : m_preparedDefs.value(index).Precision;
}
// Unlike the column getters above, this has no fallback to the prepared columns and needs an open
// result.
int TKLR_ReplayDataset::GetFieldDisplayWidth(int index) { return FieldAt(index).DisplayWidth(); }

bool TKLR_ReplayDataset::FieldIsBlob(const QString& name) { return FieldNamed(name).IsBlob(); }
// This and the value getters below read the current row of m_data; prepared definitions hold no
// values to fall back on.
bool TKLR_ReplayDataset::FieldIsNull(int index) { return FieldAt(index).IsNull(); }
QString TKLR_ReplayDataset::GetFieldAsString(int index) { return klrgen::FieldAsString(FieldAt(index)); }
QString TKLR_ReplayDataset::GetFieldAsWideString(int index) { return klrgen::FieldAsString(FieldAt(index)); }
int32_t TKLR_ReplayDataset::GetFieldAsInteger(int index) { return klrgen::FieldAsInteger(FieldAt(index)); }
int64_t TKLR_ReplayDataset::GetFieldAsInt64(int index) { return klrgen::FieldAsInt64(FieldAt(index)); }
double TKLR_ReplayDataset::GetFieldAsFloat(int index) { return klrgen::FieldAsFloat(FieldAt(index)); }
bool TKLR_ReplayDataset::GetFieldAsBoolean(int index) { return klrgen::FieldAsBoolean(FieldAt(index)); }
QVariant TKLR_ReplayDataset::GetFieldAsVariant(int index) { return klrgen::FieldAsVariant(FieldAt(index)); }
QDateTime TKLR_ReplayDataset::GetFieldAsDateTime(int index) { return klrgen::FieldAsDateTime(FieldAt(index)); }
void TKLR_ReplayDataset::LoadFieldFromStream(const QString& name, QIODevice* stream) {
    klrgen::LoadFieldFromStream(m_data, FieldNamed(name), stream, kUnit);
}
void TKLR_ReplayDataset::LoadFieldFromFile(const QString& name, const QString& fileName) {
    klrgen::LoadFieldFromFile(m_data, FieldNamed(name), fileName, kUnit);
}
void TKLR_ReplayDataset::SaveFieldToStream(const QString& name, QIODevice* stream) {
    klrgen::SaveFieldToStream(FieldNamed(name), stream, kUnit);
}

}  // namespace klrreplay
