// The MySQL connectivity classes over the client layer: connection, transaction, statement,
// cursor, dataset, script executor and SQL monitor.
//
// MySQL has one transaction per connection, and START TRANSACTION commits an open one. All
// transaction objects of a connection therefore share the server's transaction: the first start
// sends START TRANSACTION with that object's characteristics, later starts join without sending
// anything, and a commit or rollback of a joined object ends the shared transaction for all of
// them. An object that has not joined never ends the others' transaction. Two exceptions:
// - A read-only transaction is never joined by a writing object (its rows would be refused one
//   by one). An object that starts writing while one is open ends it first: it is committed (it
//   wrote nothing) and its objects hear that they are no longer in a transaction; their next
//   statement starts or joins again. A write outside the transaction objects' control (an
//   auto-commit object, or none) ends it likewise. A read-only transaction a statement's own text
//   started is the text's and is left alone.
// - A read-only object in a transaction another object or a statement's text started has nothing
//   of its own to keep or undo: its commit or rollback only takes it out, and the transaction
//   goes on for the others. It ends the transaction when no other holds it.
//
// Results: a cursor (forward only) reads its rows from the server as it moves, holding one row
// in memory; while it has rows left, any other statement on the connection first moves them into
// the cursor's memory and then runs, so the two never mix on the link. Datasets and plans read
// every row at once (datasets scroll over them).
//
// Parameters: ":name" or "?" (numbered from 0), never both in one text.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "uKLR_DB.h"
#include "uKLR_DataSet.h"
#include "uMY_Client.h"
#include "uMY_SQLText.h"

class TMY_Transaction;

class TMY_Connection : public TKLR_Connection {
public:
    TMY_Connection() = default;
    ~TMY_Connection() override;

    QString GetPassword() override { return m_password; }
    QString GetUserName() override { return m_user; }
    QString GetServerName() override { return m_server; }
    QString GetProtocol() override { return m_protocol; }
    QString GetDatabaseName() override { return m_database; }
    int32_t GetSQLDialect() override { return -1; }
    void SetPassword(const QString& v) override { m_password = v; }
    void SetUserName(const QString& v) override { m_user = v; }
    void SetServerName(const QString& v) override { m_server = v.trimmed(); }
    void SetProtocol(const QString& v) override { m_protocol = v.trimmed(); }
    void SetDatabaseName(const QString& v) override { m_database = v.trimmed(); }
    void SetSQLDialect(int32_t) override {}

    TKLR_ConnectionType GetConnectionType() override { return ctMySQL; }
    // False once an operation found the server gone (the link stays until Disconnect)
    bool GetConnected() override { return m_link.Usable(); }
    QString GetServerVersion() override { return m_serverVersion; }
    void* GetNativeConnection() override { return m_link.Handle(); }
    KLR_CallLock* GetCallLock() override { return &m_link.Lock; }
    bool GetSupportsMultipleTransactions() override { return false; }

    void Connect() override;
    void Disconnect() override;
    void CreateDatabase() override;
    void DropDatabase() override;
    void ResetConnectionInfo() override;
    // 3: the plan is read after the statement ran
    bool SupportsFeature(int32_t feature) override { return feature == 3; }
    // "ERRNO", "ERROR_NUMBER", "SQLCODE": the server's error number; "SQLSTATE"
    QString GetExceptionAttribute(const std::exception& e, const QString& name) override;

    // For the library's own classes
    KMY_Link& Link() { return m_link; }
    KMY_Link& RequireLink();
    KMY_ConnectParams ConnectParams() const;
    // Sends an item to every SQL monitor
    void Monitor(const QString& operation, const QString& sql, const QString& caller = QString());

    // The shared server transaction
    void TxStart(TMY_Transaction* t);
    void TxEnd(TMY_Transaction* t, bool commit);
    void TxLeave(TMY_Transaction* t);
    bool TxJoined(const TMY_Transaction* t) const;
    // Before a statement of the given kind runs bound to `t` (or to none): an object without
    // auto-commit starts (or joins) the transaction; a write outside the objects' control ends a
    // read-only transaction an object started
    void TxBeforeStatement(TMY_Transaction* t, TKLR_StatementType type);
    // A statement of the given kind ran outside the transaction objects' control
    void TxNoteStatement(TKLR_StatementType type, TMY_Transaction* bound);

private:
    std::vector<TMY_Transaction*> TxTakeParticipants();
    void NotifyAll(const std::vector<TMY_Transaction*>& ts);
    // Commits the open transaction when an object started it read-only; its objects are told
    void TxEndReadOnly();

    QString m_user, m_password, m_server, m_protocol, m_database, m_serverVersion;
    KMY_Link m_link;
    mutable std::mutex m_txMutex;
    bool m_txOpen = false;
    // The open transaction was started READ ONLY by a transaction object
    bool m_txReadOnly = false;
    // It was started by a statement's text bound to no transaction object
    bool m_txByText = false;
    // The object that started it, while that object is in it (compared, never used)
    const TMY_Transaction* m_txStarter = nullptr;
    std::vector<TMY_Transaction*> m_participants;
};

class TMY_Transaction : public TKLR_Transaction {
public:
    ~TMY_Transaction() override;
    bool GetInTransaction() override;
    bool GetActive() override { return GetInTransaction(); }
    void SetConnection(TKLR_Connection* connection) override;
    bool GetReadOnly() override { return m_readOnly; }
    void SetReadOnly(bool value) override { m_readOnly = value; }
    bool GetAutoCommit() override { return m_autoCommit; }
    void SetAutoCommit(bool value) override { m_autoCommit = value; }
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;

private:
    TMY_Connection& Conn();
    bool m_readOnly = false;
    bool m_autoCommit = false;
};

// The statement part shared by statements, cursors and datasets
template <class Base>
class TMY_StatementImpl : public Base {
public:
    TMY_StatementImpl() = default;

    void SetConnection(TKLR_Connection* connection) override;
    void SetTransaction(TKLR_Transaction* transaction) override;
    KStringList& GetSQL() override { return m_sql; }
    void SetSQL(const KStringList& sql) override { m_sql = sql; }
    KStringList& GetMessages() override { return m_messages; }
    bool GetPrepared() override { return m_prepared; }
    TKLR_StatementType GetStatementType() override { return KMY_StatementType(m_sql.Text()); }

    QString GetParamAsStringByName(const QString& name) override { return GetParamAsVariantByName(name).toString(); }
    void SetParamAsStringByName(const QString& name, const QString& value) override { SetParamAsVariantByName(name, value); }
    QVariant GetParamAsVariantByName(const QString& name) override { return m_values[size_t(ParamIndex(name))]; }
    void SetParamAsVariantByName(const QString& name, const QVariant& value) override { m_values[size_t(ParamIndex(name))] = value; }
    QString GetParamAsString(int index) override { return GetParamAsVariant(index).toString(); }
    void SetParamAsString(int index, const QString& value) override { SetParamAsVariant(index, value); }
    int32_t GetParamAsInteger(int index) override { return GetParamAsVariant(index).toInt(); }
    void SetParamAsInteger(int index, int32_t value) override { SetParamAsVariant(index, value); }
    double GetParamAsFloat(int index) override { return GetParamAsVariant(index).toDouble(); }
    void SetParamAsFloat(int index, double value) override { SetParamAsVariant(index, value); }
    QVariant GetParamAsVariant(int index) override { return m_values[size_t(CheckIndex(index))]; }
    void SetParamAsVariant(int index, const QVariant& value) override { m_values[size_t(CheckIndex(index))] = value; }
    QDateTime GetParamAsDateTime(int index) override { return GetParamAsVariant(index).toDateTime(); }
    void SetParamAsDateTime(int index, const QDateTime& value) override { SetParamAsVariant(index, value); }
    bool GetParamCheck() override { return m_paramCheck; }
    void SetParamCheck(bool value) override { m_paramCheck = value; m_parsedFrom.reset(); }
    int GetParamCount() override { Parse(); return int(m_parsed.Names.size()); }
    TFieldType GetParamDataType(int index) override;
    void SetParamDataType(int, TFieldType) override {}
    void Execute() override;
    void Prepare() override;
    void Unprepare() override;
    bool CancelStatement() override;
    bool CanCancel() override { return true; }
    void SetParamBlobData(const QString& name, const QByteArray& data) override { SetParamAsVariantByName(name, data); }
    void LoadParamFromStream(const QString& name, QIODevice* stream) override;
    void SetParamNull(int index) override { SetParamAsVariant(index, QVariant()); }
    QString GetParamName(int index) override { return m_parsed.Names[CheckIndex(index)]; }
    // The server's EXPLAIN rows as "PLAN_ITEMS" XML
    QString GetPlan() override;
    int32_t GetRowsAffected() override { return int32_t(std::min<int64_t>(m_rowsAffected, INT32_MAX)); }
    // Blocks of rows in one request on a server with bulk operations, for statements with
    // parameters
    int GetBatchCapacity() override;
    void ExecuteBatch(const TKLR_RowBlock& rows, int first, int count) override;
    // The array request's buffers, made apart from the link
    std::unique_ptr<TKLR_StagedBatch> StageBatch(const TKLR_RowBlock& rows, int first, int count) override;
    void ExecuteStaged(TKLR_StagedBatch* staged, const TKLR_RowBlock& rows, int first, int count) override;
    // An array execution is one statement, which the server takes back whole when it fails
    bool GetBatchTakenBackWhole() override { return GetBatchCapacity() > 1; }

protected:
    TMY_Connection& Conn();
    void Parse();
    int ParamIndex(const QString& name);
    int CheckIndex(int index);
    // Runs the text (the statement's own when empty); every result set goes to `results`; with
    // `stream` the first result with rows is read from the link as its rows are asked for
    int64_t Run(std::vector<std::unique_ptr<KMY_Result>>& results, const QString& explainOf = QString(), bool stream = false);
    // Drops the results the statement still holds (before its server statement goes)
    virtual void DropResults() {}

    KStringList m_sql, m_messages;
    std::optional<QString> m_parsedFrom;
    KMY_ParsedSQL m_parsed;
    std::vector<QVariant> m_values;  // per parameter name
    KMY_PreparedStatement m_stmt;
    QString m_stmtText;
    bool m_paramCheck = true;
    bool m_prepared = false;
    std::atomic<bool> m_running{false};
    int64_t m_rowsAffected = 0;
};

class TMY_Statement : public TMY_StatementImpl<TKLR_Statement> {
public:
    ~TMY_Statement() override { FireDestroy(); }
};

template <class Base>
class TMY_CursorImpl : public TMY_StatementImpl<Base> {
public:
    explicit TMY_CursorImpl(bool uniDirectional);
    int GetFieldCount() override { return m_ds.Active() ? m_ds.FieldCount() : 0; }
    QString GetFieldName(int index) override { return F(index)->FieldName(); }
    TFieldType GetFieldType(int index) override { return F(index)->DataType(); }
    int GetFieldSize(int index) override { return F(index)->Size(); }
    int GetFieldPrecision(int index) override { return F(index)->Precision(); }
    int GetFieldDisplayWidth(int index) override { return F(index)->DisplayWidth(); }
    void Open(bool fetchAll = false) override;
    void Close() override;
    // While a result set is open: the rows fetched of it so far
    int32_t GetRowsAffected() override {
        return m_ds.Active() ? int32_t(m_ds.RecordCount()) : TMY_StatementImpl<Base>::GetRowsAffected();
    }
    void Next() override { if (m_ds.Active()) m_ds.Next(); }
    TDataSetState GetState() override { return m_ds.State(); }
    bool GetActive() override { return m_ds.Active(); }
    bool GetEof() override { return !m_ds.Active() || m_ds.Eof(); }
    bool FieldExists(const QString& name) override { return m_ds.Active() && m_ds.FindField(name) != nullptr; }
    bool FieldIsBlob(const QString& name) override { return F(this->GetFieldIndex(name))->IsBlob(); }
    bool FieldIsNull(int index) override { return F(index)->IsNull(); }
    QString GetFieldAsString(int index) override { return F(index)->AsString(); }
    QString GetFieldAsWideString(int index) override { return F(index)->AsString(); }
    int32_t GetFieldAsInteger(int index) override { return F(index)->AsInteger(); }
    int64_t GetFieldAsInt64(int index) override { return F(index)->AsLargeInt(); }
    double GetFieldAsFloat(int index) override { return F(index)->AsFloat(); }
    bool GetFieldAsBoolean(int index) override { return F(index)->AsBoolean(); }
    QVariant GetFieldAsVariant(int index) override { return F(index)->Value(); }
    QDateTime GetFieldAsDateTime(int index) override { return F(index)->AsDateTime(); }
    int GetFieldSubMilliseconds(int index) override { return F(index)->SubMilliseconds(); }
    // The row as the text protocol filled it: text and decimals as the server sent them
    void GetFieldRaw(int index, KRawValue& out) override { F(index)->ReadRaw(out); }

protected:
    void DropResults() override { m_ds.Close(); m_pending.clear(); }
    KField* F(int index);
    // Shows the next stored result set; false when none is left
    bool OpenNextResult();
    KDataSet m_ds;
    std::deque<std::unique_ptr<KMY_Result>> m_pending;
};

class TMY_Cursor : public TMY_CursorImpl<TKLR_Cursor> {
public:
    TMY_Cursor() : TMY_CursorImpl(true) {}
    ~TMY_Cursor() override { FireDestroy(); }
};

// A scrollable result; further result sets of the same execution through NextDataset. Results
// are read-only: editing raises.
class TMY_Dataset : public TMY_CursorImpl<TKLR_Dataset> {
public:
    TMY_Dataset() : TMY_CursorImpl(false) {}
    ~TMY_Dataset() override { FireDestroy(); }
    void Execute() override;
    KDataSet* GetDataSet() override { return &m_ds; }
    bool GetRequestLive() override { return m_live; }
    void SetRequestLive(bool value) override { m_live = value; }
    bool GetHasResultset() override { return m_ds.Active(); }
    void First() override { m_ds.First(); }
    void Last() override { m_ds.Last(); }
    void Prior() override { m_ds.Prior(); }
    void Insert() override { m_ds.Insert(); }
    void Cancel() override { m_ds.Cancel(); }
    void Delete() override { m_ds.Delete(); }
    void NextDataset() override { OpenNextResult(); }

private:
    bool m_live = false;
};

class TMY_Script : public TKLR_Script {
public:
    void SetConnection(TKLR_Connection* connection) override;
    void SetTransaction(TKLR_Transaction* transaction) override;
    KStringList& GetScript() override { return m_script; }
    void SetScript(const KStringList& script) override { m_script = script; }
    void Execute() override;

private:
    KStringList m_script;
};

class TMY_SQLMonitor : public TKLR_SQLMonitor {
public:
    TMY_SQLMonitor();
    ~TMY_SQLMonitor() override;
};

TKLR_ConnectivityDLLEntryPoints MY_EntryPoints();
