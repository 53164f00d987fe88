/*
 * Carries the generic connectivity interface over to ADO, mostly by forwarding each call to the
 * connection, command or query object that a class holds as a member. Transactions, statements and
 * datasets work on the connection they are bound to, and the binding methods check that the
 * partner is an ADO one, which later static casts rely on. A statement keeps its SQL apart from
 * its command and hands it over on use, while a dataset works directly on its query's text.
 * Execute, Prepare, Open and Close do the ADO work first and call the base class or its event
 * afterwards, so an exception from ADO skips that last step.
 */
#include "uKLR_ADO.h"

#include <QtCore/QIODevice>

#include "uKLR_GenFields.h"

namespace {
// Handed to the assertions and to the stream and file helpers as the unit they are called from.
const char* const kADOUnit = "uKLR_ADO";
// Message of the exception thrown for operations these classes refuse: creating or dropping a
// database, reading a plan and setting BLOB data by name.
const char* const kADONotSupported = "Not supported for ADO";

// Loads stream bytes into a parameter, keeping its type: bytes for binary (or untyped)
// parameters, the bytes read as text of the parameter's type for the others
void LoadParamBytes(KOdbcParam& p, const QByteArray& bytes) {
    // The untyped case is tested first and is the only one that sets a type. The other branches
    // write Value directly and leave DataType alone: for an ftInteger parameter the bytes "42" are
    // decoded as UTF-8 and given to ConvertParamValue together with ftInteger, while a binary
    // parameter gets the bytes undecoded.
    if (p.DataType == ftUnknown)
        p.SetTyped(bytes, ftBlob);
    else if (IsBinaryFieldType(p.DataType))
        p.Value = bytes;
    else if (IsTextFieldType(p.DataType))
        p.Value = QString::fromUtf8(bytes);
    else
        p.Value = ConvertParamValue(QString::fromUtf8(bytes), p.DataType);
}
}  // namespace

// ---- connection ----

TKLR_ADOConnection::TKLR_ADOConnection() { m_conn.SetLoginPrompt(false); }
// Fired here, in the body, because m_conn is destroyed only after the body ends; whoever is told
// can still reach a live ADO connection.
TKLR_ADOConnection::~TKLR_ADOConnection() { FireDestroy(); }

void TKLR_ADOConnection::ResetConnectionInfo() { GetConnectionInfo().Clear(); }
QString TKLR_ADOConnection::GetDatabaseName() { return m_conn.ConnectionString(); }
// The string is only stored in the ADO connection; opening it is left to Connect.
void TKLR_ADOConnection::SetDatabaseName(const QString& value) { m_conn.SetConnectionString(value); }
bool TKLR_ADOConnection::GetConnected() { return m_conn.Connected(); }
QString TKLR_ADOConnection::GetServerVersion() { return m_conn.Version(); }

// The two notifications bracket the opening. When Open throws, DoAfterConnect is not reached, so
// listeners are told of a connection only once there is one.
void TKLR_ADOConnection::Connect() {
    DoBeforeConnect();
    m_conn.Open();
    DoAfterConnect();
}

// Listeners are told after Close has returned, when the ADO connection is already closed.
void TKLR_ADOConnection::Disconnect() {
    m_conn.Close();
    DoAfterDisconnect();
}

void TKLR_ADOConnection::DropDatabase() { throw Exception(QString::fromLatin1(kADONotSupported)); }
void TKLR_ADOConnection::CreateDatabase() { throw Exception(QString::fromLatin1(kADONotSupported)); }

// ---- transaction ----

TKLR_ADOConnection* TKLR_ADOTransaction::Conn() const { return static_cast<TKLR_ADOConnection*>(BoundConnection()); }
// An unbound transaction answers false here instead of failing, unlike StartTransaction, Commit
// and Rollback, which go through RequireConnection. The state is read from the ADO connection and
// not stored, so two transaction objects bound to one connection report the same state.
bool TKLR_ADOTransaction::GetInTransaction() { return Conn() && Conn()->Ado().InTransaction(); }
bool TKLR_ADOTransaction::GetActive() { return GetInTransaction(); }
TKLR_Connection* TKLR_ADOTransaction::GetConnection() { return BoundConnection(); }

void TKLR_ADOTransaction::SetConnection(TKLR_Connection* connection) {
    // This check is what makes the static casts in Conn, StartTransaction, Commit and Rollback
    // valid. A null connection fails it too, since dynamic_cast of null yields null.
    KLR_ASSERT(dynamic_cast<TKLR_ADOConnection*>(connection) != nullptr, kADOUnit,
               "Connection is not a TKLR_ADOConnection (TKLR_ADOTransaction.SetConnection)");
    TKLR_Transaction::SetConnection(connection);
}

void TKLR_ADOTransaction::StartTransaction() {
    // The cast needs no test of its own: SetConnection has already checked the type. The ADO
    // transaction belongs to the connection, so it covers every statement and dataset working on
    // that connection, not just those bound to this object.
    static_cast<TKLR_ADOConnection&>(RequireConnection()).Ado().BeginTrans();
}
void TKLR_ADOTransaction::Rollback() { static_cast<TKLR_ADOConnection&>(RequireConnection()).Ado().RollbackTrans(); }
void TKLR_ADOTransaction::Commit() { static_cast<TKLR_ADOConnection&>(RequireConnection()).Ado().CommitTrans(); }

// ---- statement ----

TKLR_ADOStatement::TKLR_ADOStatement() = default;
// The event goes out while m_command and m_sql still exist; both are destroyed after this body.
TKLR_ADOStatement::~TKLR_ADOStatement() { FireDestroy(); }

TKLR_Transaction* TKLR_ADOStatement::GetTransaction() { return BoundTransaction(); }

void TKLR_ADOStatement::SetTransaction(TKLR_Transaction* transaction) {
    // Tests the type before the base class records the transaction. Null fails as well, so this
    // method cannot be used to unbind.
    KLR_ASSERT(dynamic_cast<TKLR_ADOTransaction*>(transaction) != nullptr, kADOUnit,
               "Transacton is not a TKLR_ADOTransaction (TKLR_ADOStatement.SetTransaction)");
    TKLR_Statement::SetTransaction(transaction);
}

TKLR_Connection* TKLR_ADOStatement::GetConnection() { return BoundConnection(); }

void TKLR_ADOStatement::SetConnection(TKLR_Connection* connection) {
    auto* c = dynamic_cast<TKLR_ADOConnection*>(connection);
    // Must come before the command is given its connection, because c is dereferenced there and is
    // null for a null pointer or a connection of another library.
    KLR_ASSERT(c != nullptr, kADOUnit, "Connection is not a TKLR_ADOConnection (TKLR_ADOStatement.SetConnection)");
    // Kept out of the connection's statement list, but linked so that a dying connection lets go
    LinkConnection(connection);
    // The command keeps working on the connection's own KAdoConnection, so every statement bound
    // to the same connection shares its transaction state.
    m_command.SetConnection(&c->Ado());
}

bool TKLR_ADOStatement::GetPrepared() { return m_command.Prepared(); }

// Called before parameters are reached and before execution, since callers edit m_sql through
// GetSQL without the command noticing. Equal texts are left alone, so values already set on the
// parameters survive: setting Param(0) and then Param(1) assigns the SQL at most once. While the
// command is prepared, an edited list is ignored until Unprepare or Prepare is called.
void TKLR_ADOStatement::TakeText() {
    if (!m_command.Prepared() && m_command.CommandText() != m_sql.Text()) m_command.Query().SetSQL(m_sql);
}

// Takes the text first so that the index counts the parameters of the current SQL; without that,
// the first access after SetSQL would look into the previous statement's list. The index is passed
// on unchecked.
KOdbcParam& TKLR_ADOStatement::Param(int index) {
    TakeText();
    return m_command.Parameters()[index];
}
KOdbcParam& TKLR_ADOStatement::ParamByName(const QString& name) {
    TakeText();
    return m_command.Parameters().ParamByName(name);
}

QString TKLR_ADOStatement::GetParamAsStringByName(const QString& name) { return ParamByName(name).AsString(); }
void TKLR_ADOStatement::SetParamAsStringByName(const QString& name, const QString& value) {
    // Goes through the helper rather than SetValue, as the by-index setter does, so both ways of
    // setting text treat a parameter alike.
    klrgen::SetParamText(ParamByName(name), value);
}
QVariant TKLR_ADOStatement::GetParamAsVariantByName(const QString& name) { return ParamByName(name).Value; }
void TKLR_ADOStatement::SetParamAsVariantByName(const QString& name, const QVariant& value) {
    ParamByName(name).SetValue(value);
}
QString TKLR_ADOStatement::GetParamAsString(int index) { return Param(index).AsString(); }
void TKLR_ADOStatement::SetParamAsString(int index, const QString& value) { klrgen::SetParamText(Param(index), value); }
int32_t TKLR_ADOStatement::GetParamAsInteger(int index) { return klrgen::ParamAsInteger(Param(index)); }
// SetTyped replaces the parameter's type along with its value, so a type chosen earlier with
// SetParamDataType is lost; the float and date setters do the same with ftFloat and ftDateTime.
void TKLR_ADOStatement::SetParamAsInteger(int index, int32_t value) { Param(index).SetTyped(int(value), ftInteger); }
double TKLR_ADOStatement::GetParamAsFloat(int index) { return klrgen::ParamAsFloat(Param(index)); }
void TKLR_ADOStatement::SetParamAsFloat(int index, double value) { Param(index).SetTyped(value, ftFloat); }
QVariant TKLR_ADOStatement::GetParamAsVariant(int index) { return Param(index).Value; }
void TKLR_ADOStatement::SetParamAsVariant(int index, const QVariant& value) { Param(index).SetValue(value); }
QDateTime TKLR_ADOStatement::GetParamAsDateTime(int index) { return klrgen::ParamAsDateTime(Param(index)); }
void TKLR_ADOStatement::SetParamAsDateTime(int index, const QDateTime& value) { Param(index).SetTyped(value, ftDateTime); }
bool TKLR_ADOStatement::GetParamCheck() { return m_command.ParamCheck(); }
void TKLR_ADOStatement::SetParamCheck(bool value) { m_command.SetParamCheck(value); }
int TKLR_ADOStatement::GetParamCount() {
    // Needed even for a mere count: after SetSQL the command still holds the old text, and so the
    // old number of parameters.
    TakeText();
    return m_command.Parameters().Count();
}
TFieldType TKLR_ADOStatement::GetParamDataType(int index) { return Param(index).DataType; }
void TKLR_ADOStatement::SetParamDataType(int index, TFieldType type) { Param(index).DataType = type; }

void TKLR_ADOStatement::Execute() {
    TakeText();
    // Reset before running, so that a statement that throws leaves -1 and not the count of the run
    // before.
    m_rowsAffected = -1;
    const int64_t n = m_command.Execute();
    // ADO's count has 64 bits and the interface's 32. A larger count is capped and does not wrap:
    // 3000000000 is reported as 2147483647.
    m_rowsAffected = n > INT32_MAX ? INT32_MAX : int32_t(n);
    TKLR_Statement::Execute();
}

// Starts over from m_sql even if the command was prepared already. The parameters are cleared on
// the way, so values have to be set after Prepare, not before it.
void TKLR_ADOStatement::Prepare() {
    m_command.Parameters().Clear();
    // Comes before the text is changed and prepared again, so a second Prepare passes through the
    // unprepared state.
    m_command.SetPrepared(false);
    m_command.SetCommandText(QString());
    m_command.Query().SetSQL(m_sql);  // the parameters are read from the text anew
    m_command.SetPrepared(true);
    // A count left by an earlier Execute says nothing about the newly prepared statement.
    m_rowsAffected = -1;
    DoAfterPrepare();
}

// From here on TakeText works again, so edits made to the SQL list while the command was prepared
// are picked up at the next parameter access or Execute.
void TKLR_ADOStatement::Unprepare() { m_command.SetPrepared(false); }
void TKLR_ADOStatement::SetParamBlobData(const QString&, const QByteArray&) {
    throw Exception(QString::fromLatin1(kADONotSupported));
}
void TKLR_ADOStatement::LoadParamFromStream(const QString& name, QIODevice* stream) {
    LoadParamBytes(ParamByName(name), klrgen::ReadStream(stream, kADOUnit));
}
void TKLR_ADOStatement::SetParamNull(int index) { Param(index).Clear(); }
QString TKLR_ADOStatement::GetParamName(int index) { return Param(index).Name; }
QString TKLR_ADOStatement::GetPlan() { throw Exception(QString::fromLatin1(kADONotSupported)); }

// ---- dataset ----

TKLR_ADODataset::TKLR_ADODataset() {
    // Set for every dataset, including those made by CreateAsCursor, which uses this constructor.
    m_firesDestroyEvent = true;
    // Both handlers capture this and pass the query's scroll events on to the dataset's own. The
    // object must therefore stay at its address while the query can still scroll.
    m_query.BeforeScroll = [this](KDataSet& ds) { BeforeScroll(&ds); };
    m_query.AfterScroll = [this](KDataSet& ds) { AfterScroll(&ds); };
}

TKLR_ADODataset::~TKLR_ADODataset() {
    // Comes first, while the query is whole and its scroll handlers are still attached.
    FireDestroy();
    // The query is destroyed after this body, when the handlers would call into an object that is
    // already being torn down, so they are detached here.
    m_query.BeforeScroll = nullptr;
    m_query.AfterScroll = nullptr;
}

// Configures an ordinary dataset before any SQL or connection is given to it. The caller receives
// the only pointer to the object and has to delete it.
TKLR_ADODataset* TKLR_ADODataset::CreateAsCursor() {
    auto* ds = new TKLR_ADODataset();
    KAdoQuery& q = ds->m_query;
    q.SetCursorType(KAdoCursorType::ForwardOnly);
    q.DisableControls();
    q.SetLockType(KAdoLockType::ReadOnly);
    q.SetCacheSize(1000);
    try {
        // A refused location is not an error for the caller: the client side is tried next, and if
        // that is refused too the cursor is returned as it stands. Only exceptions of type
        // Exception are absorbed; others pass through.
        q.SetCursorLocation(KAdoCursorLocation::Server);
    } catch (const Exception&) {
        try {
            q.SetCursorLocation(KAdoCursorLocation::Client);
        } catch (const Exception&) {
            // the query keeps the location it had
        }
    }
    return ds;
}

TKLR_Transaction* TKLR_ADODataset::GetTransaction() { return BoundTransaction(); }

void TKLR_ADODataset::SetTransaction(TKLR_Transaction* transaction) {
    // Null fails this test too, as in the statement's SetTransaction.
    KLR_ASSERT(dynamic_cast<TKLR_ADOTransaction*>(transaction) != nullptr, kADOUnit,
               "Connection is not a TKLR_ADOTransaction (TKLR_ADODataset.SetTransaction)");
    TKLR_Statement::SetTransaction(transaction);
}

TKLR_Connection* TKLR_ADODataset::GetConnection() { return BoundConnection(); }

void TKLR_ADODataset::SetConnection(TKLR_Connection* connection) {
    auto* c = dynamic_cast<TKLR_ADOConnection*>(connection);
    KLR_ASSERT(c != nullptr, kADOUnit, "Connection is not a TKLR_ADOConnection (TKLR_ADODataset.SetConnection)");
    // As in the statement, the connection is linked here and not passed to a base SetConnection.
    // The check above has to come first, as c is dereferenced on the next line.
    LinkConnection(connection);
    m_query.SetConnection(&c->Ado());
}

KStringList& TKLR_ADODataset::GetSQL() { return m_query.Query().SQLList(); }
void TKLR_ADODataset::SetSQL(const KStringList& sql) { m_query.Query().SetSQL(sql); }
bool TKLR_ADODataset::GetPrepared() { return m_query.Query().Prepared(); }
TKLR_StatementType TKLR_ADODataset::GetStatementType() {
    // The type is worked out from the SQL text at each call and nothing is cached. The cast keeps
    // the number, so the helper's values have to agree with those of TKLR_StatementType.
    return TKLR_StatementType(klrgen::StatementTypeOfText(m_query.Query().SQLText()));
}

// No step like the statement's TakeText is needed, because the query owns both the SQL list and
// the parameters.
KOdbcParam& TKLR_ADODataset::Param(int index) { return m_query.Query().Params()[index]; }
KOdbcParam& TKLR_ADODataset::ParamByName(const QString& name) { return m_query.Query().Params().ParamByName(name); }

QString TKLR_ADODataset::GetParamAsStringByName(const QString& name) { return ParamByName(name).AsString(); }
void TKLR_ADODataset::SetParamAsStringByName(const QString& name, const QString& value) {
    KOdbcParam& p = ParamByName(name);
    p.SetValue(value);
}
QVariant TKLR_ADODataset::GetParamAsVariantByName(const QString& name) { return ParamByName(name).Value; }
void TKLR_ADODataset::SetParamAsVariantByName(const QString& name, const QVariant& value) {
    ParamByName(name).SetValue(value);
}
QString TKLR_ADODataset::GetParamAsString(int index) { return Param(index).AsString(); }
// Uses SetValue, as the by-name setter does, where the statement calls SetParamText.
void TKLR_ADODataset::SetParamAsString(int index, const QString& value) { Param(index).SetValue(value); }
int32_t TKLR_ADODataset::GetParamAsInteger(int index) { return klrgen::ParamAsInteger(Param(index)); }
void TKLR_ADODataset::SetParamAsInteger(int index, int32_t value) { Param(index).SetTyped(int(value), ftInteger); }
double TKLR_ADODataset::GetParamAsFloat(int index) { return klrgen::ParamAsFloat(Param(index)); }
void TKLR_ADODataset::SetParamAsFloat(int index, double value) { Param(index).SetTyped(value, ftFloat); }
QVariant TKLR_ADODataset::GetParamAsVariant(int index) { return Param(index).Value; }
void TKLR_ADODataset::SetParamAsVariant(int index, const QVariant& value) { Param(index).SetValue(value); }
QDateTime TKLR_ADODataset::GetParamAsDateTime(int index) { return klrgen::ParamAsDateTime(Param(index)); }
void TKLR_ADODataset::SetParamAsDateTime(int index, const QDateTime& value) { Param(index).SetTyped(value, ftDateTime); }
bool TKLR_ADODataset::GetParamCheck() { return m_query.Query().ParamCheck(); }
void TKLR_ADODataset::SetParamCheck(bool value) { m_query.Query().SetParamCheck(value); }
int TKLR_ADODataset::GetParamCount() { return m_query.Query().ParamCount(); }
TFieldType TKLR_ADODataset::GetParamDataType(int index) { return Param(index).DataType; }
void TKLR_ADODataset::SetParamDataType(int index, TFieldType type) { Param(index).DataType = type; }

void TKLR_ADODataset::Execute() {
    // An open result is closed before the statement runs. This also makes GetRowsAffected answer
    // the changed rows afterwards, since it counts records while the query is active.
    if (m_query.Active()) m_query.CloseQuery();
    m_query.Query().ExecSQL();
    TKLR_Statement::Execute();
}

void TKLR_ADODataset::Prepare() {
    KOdbcQuery& q = m_query.Query();
    if (m_query.Active()) m_query.CloseQuery();
    // The text is copied into a separate list, so that SetSQL is not handed the query's own list
    // while replacing it.
    KStringList lines;
    lines.SetText(q.SQLText());
    q.SetSQL(lines);
    q.Prepare();
    DoAfterPrepare();
}

void TKLR_ADODataset::Unprepare() { m_query.Query().UnPrepare(); }
void TKLR_ADODataset::SetParamBlobData(const QString&, const QByteArray&) {
    throw Exception(QString::fromLatin1(kADONotSupported));
}
void TKLR_ADODataset::LoadParamFromStream(const QString& name, QIODevice* stream) {
    LoadParamBytes(ParamByName(name), klrgen::ReadStream(stream, kADOUnit));
}
void TKLR_ADODataset::SetParamNull(int index) { Param(index).Clear(); }
QString TKLR_ADODataset::GetParamName(int index) { return Param(index).Name; }
QString TKLR_ADODataset::GetPlan() { throw Exception(QString::fromLatin1(kADONotSupported)); }
// An open result answers the rows it has fetched, as the ODBC dataset does; a statement run
// without a result, the rows it changed
int32_t TKLR_ADODataset::GetRowsAffected() {
    if (m_query.Active()) return m_query.RecordCount();
    return int32_t(m_query.Query().RowsAffected());
}

// The index must be that of an existing field, because the pointer the query returns is turned
// straight into a reference. The field getters by index all come through here.
KField& TKLR_ADODataset::FieldAt(int index) { return *m_query.Field(index); }
KField& TKLR_ADODataset::FieldNamed(const QString& name) { return *m_query.FieldByName(name); }

int TKLR_ADODataset::GetFieldCount() { return m_query.FieldCount(); }
QString TKLR_ADODataset::GetFieldName(int index) { return FieldAt(index).FieldName(); }
TFieldType TKLR_ADODataset::GetFieldType(int index) { return FieldAt(index).DataType(); }
int TKLR_ADODataset::GetFieldSize(int index) { return FieldAt(index).Size(); }
int TKLR_ADODataset::GetFieldDisplayWidth(int index) { return FieldAt(index).DisplayWidth(); }

void TKLR_ADODataset::Open(bool fetchAll) {
    m_query.OpenQuery(false);
    // A NULL shows as the other libraries show it, a BLOB by its kind
    AttachOnGetText(m_query);
    // Going to the last row makes the query fetch everything, and First brings it back to the
    // start, so that GetRowsAffected then counts the whole result. A one-way query cannot go back,
    // so for it fetchAll has no effect here.
    if (fetchAll && !m_query.UniDirectional()) {
        m_query.Last();
        m_query.First();
    }
    TKLR_Cursor::Open(fetchAll);
}

void TKLR_ADODataset::Close() {
    m_query.CloseQuery();
    // Counterpart of DisableControls in CreateAsCursor; it is called for ordinary datasets as
    // well.
    m_query.EnableControls();
    TKLR_Cursor::Close();
}

void TKLR_ADODataset::Next() { m_query.Next(); }
TDataSetState TKLR_ADODataset::GetState() { return m_query.State(); }
bool TKLR_ADODataset::GetActive() { return m_query.Active(); }
bool TKLR_ADODataset::GetEof() { return m_query.Eof(); }
bool TKLR_ADODataset::FieldIsBlob(const QString& name) { return FieldNamed(name).IsBlob(); }
bool TKLR_ADODataset::FieldIsNull(int index) { return FieldAt(index).IsNull(); }
QString TKLR_ADODataset::GetFieldAsString(int index) { return klrgen::FieldAsString(FieldAt(index)); }
QString TKLR_ADODataset::GetFieldAsWideString(int index) { return klrgen::FieldAsString(FieldAt(index)); }
int32_t TKLR_ADODataset::GetFieldAsInteger(int index) { return klrgen::FieldAsInteger(FieldAt(index)); }
int64_t TKLR_ADODataset::GetFieldAsInt64(int index) { return klrgen::FieldAsInt64(FieldAt(index)); }
double TKLR_ADODataset::GetFieldAsFloat(int index) { return klrgen::FieldAsFloat(FieldAt(index)); }
bool TKLR_ADODataset::GetFieldAsBoolean(int index) { return klrgen::FieldAsBoolean(FieldAt(index)); }
QVariant TKLR_ADODataset::GetFieldAsVariant(int index) { return klrgen::FieldAsVariant(FieldAt(index)); }
QDateTime TKLR_ADODataset::GetFieldAsDateTime(int index) { return klrgen::FieldAsDateTime(FieldAt(index)); }

void TKLR_ADODataset::LoadFieldFromStream(const QString& name, QIODevice* stream) {
    // Loading needs the query beside the field, while SaveFieldToStream, which only reads, is
    // given the field alone.
    klrgen::LoadFieldFromStream(m_query, FieldNamed(name), stream, kADOUnit);
}
void TKLR_ADODataset::LoadFieldFromFile(const QString& name, const QString& fileName) {
    klrgen::LoadFieldFromFile(m_query, FieldNamed(name), fileName, kADOUnit);
}
void TKLR_ADODataset::SaveFieldToStream(const QString& name, QIODevice* stream) {
    klrgen::SaveFieldToStream(FieldNamed(name), stream, kADOUnit);
}

void TKLR_ADODataset::First() { m_query.First(); }
void TKLR_ADODataset::Last() { m_query.Last(); }
void TKLR_ADODataset::Prior() { m_query.Prior(); }
void TKLR_ADODataset::Insert() { m_query.Insert(); }
void TKLR_ADODataset::Cancel() { m_query.Cancel(); }
void TKLR_ADODataset::Delete() { m_query.Delete(); }

// ---- creators ----

TKLR_Connection* KLR_CreateADOConnection() { return new TKLR_ADOConnection(); }
TKLR_Transaction* KLR_CreateADOTransaction() { return new TKLR_ADOTransaction(); }
TKLR_Statement* KLR_CreateADOStatement() { return new TKLR_ADOStatement(); }
// A cursor is a full dataset with restrictive settings, handed out through its narrower base type.
TKLR_Cursor* KLR_CreateADOCursor() { return TKLR_ADODataset::CreateAsCursor(); }
TKLR_Dataset* KLR_CreateADODataset() { return new TKLR_ADODataset(); }
