// The Firebird and InterBase connectivity classes over the client layer: connection, transaction,
// statement, cursor, dataset, script executor and SQL monitor. One set of classes serves both
// connection types; each object answers the type it was created for.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "uFB_Client.h"
#include "uFB_SQLText.h"
#include "uKLR_DB.h"
#include "uKLR_DataSet.h"
#include "uKLR_DataSetResolver.h"

class TFB_Transaction;

class TFB_Connection : public TKLR_Connection {
public:
    explicit TFB_Connection(TKLR_ConnectionType type);
    ~TFB_Connection() override;

    QString GetPassword() override { return m_password; }
    QString GetUserName() override { return m_user; }
    QString GetServerName() override { return m_server; }
    QString GetProtocol() override;
    QString GetDatabaseName() override { return m_database; }
    int32_t GetSQLDialect() override { return m_dialect; }
    void SetPassword(const QString& v) override { m_password = v; }
    void SetUserName(const QString& v) override { m_user = v; }
    void SetServerName(const QString& v) override { m_server = v.trimmed(); }
    void SetProtocol(const QString& v) override { m_protocol = v.trimmed(); }
    void SetDatabaseName(const QString& v) override { m_database = v.trimmed(); }
    void SetSQLDialect(int32_t v) override;

    TKLR_ConnectionType GetConnectionType() override { return m_type; }
    // False once an operation found the link to the server gone (the handles stay until
    // Disconnect or freeing releases them)
    bool GetConnected() override { return m_att.Attached() && !m_att.Lost(); }
    QString GetServerVersion() override { return m_serverVersion; }
    void* GetNativeConnection() override { return &m_att; }
    KLR_CallLock* GetCallLock() override { return &m_att.Lock; }

    void Connect() override;
    void Disconnect() override;
    void CreateDatabase() override;
    void DropDatabase() override;
    void ResetConnectionInfo() override;
    bool SupportsFeature(int32_t feature) override { return feature == 3; }
    QString GetExceptionAttribute(const std::exception& e, const QString& name) override;
    QString GetProperty(const QString& name) override;
    void SetProperty(const QString& name, const QString& value) override {}

    // For the library's own classes
    KFB_Attachment& Att() { return m_att; }
    KFB_Attachment& RequireAttached();
    // The connection's own transaction for objects bound to none; started on demand, and
    // committed (retaining) after each change
    KFB_Transaction& DefaultTransaction();
    void AutoCommitDefault();
    // Names of tables by relation id (statistics)
    QString RelationName(int id);
    // The attach name of the database ("host/port:path" or a plain path)
    QString AttachName() const;
    // Sends an item to every SQL monitor of this connection's type
    void Monitor(const QString& operation, const QString& sql, const QString& caller = QString());

private:
    void AttachLocal(const QByteArray& name);
    void ReleaseAll();

    TKLR_ConnectionType m_type;
    QString m_user, m_password, m_server, m_protocol, m_database, m_serverVersion;
    int32_t m_dialect = 3;
    KFB_Attachment m_att;
    KFB_Transaction m_default;
    std::map<int, QString> m_relations;
};

class TFB_Transaction : public TKLR_Transaction {
public:
    ~TFB_Transaction() override;
    bool GetInTransaction() override { return m_tr.Active(); }
    bool GetActive() override { return m_tr.Active(); }
    void SetConnection(TKLR_Connection* connection) override;
    bool GetReadOnly() override { return m_readOnly; }
    void SetReadOnly(bool value) override { m_readOnly = value; }
    bool GetAutoCommit() override { return m_autoCommit; }
    void SetAutoCommit(bool value) override { m_autoCommit = value; }
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;

    // Started when not yet active (statements run in a started transaction)
    KFB_Transaction& Ensure();
    // After a statement changed data: commit retaining when auto-commit is on
    void AfterChange();
    // Ends the transaction without events (the connection goes away)
    void Abandon();

private:
    TFB_Connection& Conn();
    KFB_Transaction m_tr;
    bool m_readOnly = false;
    bool m_autoCommit = false;
};

// The statement part shared by statements, cursors and datasets
template <class Base>
class TFB_StatementImpl : public Base {
public:
    TFB_StatementImpl() = default;
    ~TFB_StatementImpl() override;

    void SetConnection(TKLR_Connection* connection) override;
    void SetTransaction(TKLR_Transaction* transaction) override;
    KStringList& GetSQL() override { return m_sql; }
    void SetSQL(const KStringList& sql) override { m_sql = sql; }
    KStringList& GetMessages() override { return m_messages; }
    // The text's lines are compared, not joined: this runs for every parameter set
    bool GetPrepared() override { return m_st.Prepared() && !m_preparedText.isEmpty() && m_sql.Lines() == m_preparedLines; }
    TKLR_StatementType GetStatementType() override;

    QString GetParamAsStringByName(const QString& name) override { return GetParamAsVariantByName(name).toString(); }
    void SetParamAsStringByName(const QString& name, const QString& value) override { SetParamAsVariantByName(name, value); }
    QVariant GetParamAsVariantByName(const QString& name) override;
    void SetParamAsVariantByName(const QString& name, const QVariant& value) override;
    QString GetParamAsString(int index) override { return GetParamAsVariant(index).toString(); }
    void SetParamAsString(int index, const QString& value) override { SetParamAsVariant(index, value); }
    int32_t GetParamAsInteger(int index) override { return GetParamAsVariant(index).toInt(); }
    void SetParamAsInteger(int index, int32_t value) override { SetParamAsVariant(index, value); }
    double GetParamAsFloat(int index) override { return GetParamAsVariant(index).toDouble(); }
    void SetParamAsFloat(int index, double value) override { SetParamAsVariant(index, value); }
    QVariant GetParamAsVariant(int index) override;
    void SetParamAsVariant(int index, const QVariant& value) override;
    QDateTime GetParamAsDateTime(int index) override { return GetParamAsVariant(index).toDateTime(); }
    void SetParamAsDateTime(int index, const QDateTime& value) override { SetParamAsVariant(index, value); }
    bool GetParamCheck() override { return m_paramCheck; }
    void SetParamCheck(bool value) override { m_paramCheck = value; }
    int GetParamCount() override;
    TFieldType GetParamDataType(int index) override;
    void SetParamDataType(int index, TFieldType type) override {}
    void Execute() override;
    void Prepare() override;
    void Unprepare() override;
    bool CancelStatement() override;
    bool CanCancel() override { return true; }
    void SetParamBlobData(const QString& name, const QByteArray& data) override { SetParamAsVariantByName(name, data); }
    void LoadParamFromStream(const QString& name, QIODevice* stream) override;
    void SetParamNull(int index) override { SetParamAsVariant(index, QVariant()); }
    QString GetParamName(int index) override;
    QString GetPlan() override;
    // With the property "STATISTICS" "1" set, each run reads the per-table counters before it
    // starts, and the text holds the reads and changes of the run per table; without it the run
    // asks the server for nothing more than the statement itself, and the text holds only the
    // attachment's memory figures
    QString Statistics() override;
    // Asked of the server at most once per execution, when first wanted
    int32_t GetRowsAffected() override;
    // "STATISTICS": "1" makes Statistics count the rows each run reads and changes per table
    void SetProperty(const QString& name, const QString& value) override;
    bool GetStatisticsWanted() const { return m_statistics; }

    // Frees the server handles (the connection disconnects)
    void ReleaseHandles();

protected:
    // After the server prepared the statement, before the after-prepare listeners hear of it;
    // raising here leaves the statement unprepared
    virtual void CheckPrepared() {}
    TFB_Connection& Conn();
    void EnsurePrepared();
    // Runs the statement in its transaction; answers whether it opened a result set
    bool Run();
    void AfterRun();

    KStringList m_sql, m_messages;
    QString m_preparedText;
    QStringList m_preparedLines;  // m_sql's lines when m_preparedText was prepared
    KFB_ParsedSQL m_parsed;
    KFB_Statement m_st;
    bool m_paramCheck = true;
    std::atomic<bool> m_running{false};
    int64_t m_fetched = 0;
    bool m_statistics = false;
    bool m_haveBefore = false;
    std::array<KFB_Attachment::KTableCounts, 5> m_before;
    // Rows changed by the last execution; kAffectedUnread until somebody asks
    static constexpr int64_t kAffectedUnread = -2;
    int64_t m_lastAffected = -1;
};

// Statements of the library: lets the connection release the handles of any kind
class TFB_HandleOwner {
public:
    virtual ~TFB_HandleOwner() = default;
    virtual void ReleaseServerHandles() = 0;
};

class TFB_Statement : public TFB_StatementImpl<TKLR_Statement>, public TFB_HandleOwner {
public:
    TFB_Statement() = default;
    ~TFB_Statement() override { FireDestroy(); }
    void ReleaseServerHandles() override { ReleaseHandles(); }
    // A procedure's output row has no reader here: it is let go, and its changes are committed
    // as any other statement's
    void Execute() override;
};

template <class Base>
class TFB_CursorImpl : public TFB_StatementImpl<Base>, public TFB_HandleOwner {
public:
    void ReleaseServerHandles() override { this->ReleaseHandles(); m_eof = true; }
    int GetFieldCount() override { return this->m_st.Prepared() ? this->m_st.ColumnCount() : 0; }
    QString GetFieldName(int index) override { return Col(index).Name; }
    TFieldType GetFieldType(int index) override;
    int GetFieldSize(int index) override;
    int GetFieldPrecision(int index) override;
    int GetFieldDisplayWidth(int index) override;
    void Open(bool fetchAll = false) override;
    void Close() override;
    void Next() override;
    TDataSetState GetState() override { return this->m_st.CursorOpen() ? dsBrowse : dsInactive; }
    bool GetActive() override { return this->m_st.CursorOpen(); }
    bool GetEof() override { return m_eof; }
    bool FieldExists(const QString& name) override;
    bool FieldIsBlob(const QString& name) override { return IsBlobFieldType(GetFieldType(this->GetFieldIndex(name))); }
    bool FieldIsNull(int index) override;
    QString GetFieldAsString(int index) override;
    QString GetFieldAsWideString(int index) override { return GetFieldAsString(index); }
    int32_t GetFieldAsInteger(int index) override { return int32_t(GetFieldAsInt64(index)); }
    int64_t GetFieldAsInt64(int index) override;
    double GetFieldAsFloat(int index) override;
    bool GetFieldAsBoolean(int index) override;
    QVariant GetFieldAsVariant(int index) override;
    QDateTime GetFieldAsDateTime(int index) override;
    int GetFieldSubMilliseconds(int index) override;
    // The row buffer's values as the server sent them
    void GetFieldRaw(int index, KRawValue& out) override;
    void LoadFieldFromStream(const QString& name, QIODevice* stream) override;
    void LoadFieldFromFile(const QString& name, const QString& fileName) override;

protected:
    const KFB_Var& Col(int index);
    bool RowReady(int index);
    bool m_eof = true;
};

class TFB_Cursor : public TFB_CursorImpl<TKLR_Cursor> {
public:
    ~TFB_Cursor() override { FireDestroy(); }
};

// The field type code of a column or parameter
TFieldType FB_FieldType(const KFB_Var& v);
// A table or column name for SQL text: quoted in dialect 3; in dialects 1 and 2 only plain
// upper-case names are accepted
QString FB_QuoteName(const QString& name, int dialect);

class TFB_Dataset;
class TFB_RowSource;

// Writes the row changes of a live dataset to its table, with bound values
class TFB_Resolver : public KResolver {
public:
    explicit TFB_Resolver(TFB_Dataset& owner) : m_owner(owner) {}
    void ApplyUpdate(KDataSet& dataSet, const KRowUpdate& update) override;

private:
    TFB_Dataset& m_owner;
};

// A scrolling result set: rows are read from the server cursor into the data set's cache as
// they are reached. With live results requested, a select of one table is editable and its
// changes go to that table; any other select fails to prepare ("INVALID KEYLINKS").
class TFB_Dataset : public TFB_CursorImpl<TKLR_Dataset> {
public:
    TFB_Dataset();
    ~TFB_Dataset() override;
    void ReleaseServerHandles() override;
    bool GetRequestLive() override { return m_live; }
    void SetRequestLive(bool value) override;
    void SetProperty(const QString& name, const QString& value) override;
    bool GetHasResultset() override { return this->m_st.Prepared() && this->m_st.ColumnCount() > 0; }
    KDataSet* GetDataSet() override { return &m_ds; }

    void Prepare() override;
    void Open(bool fetchAll = false) override;
    void Close() override;
    void Next() override;
    void First() override;
    void Last() override;
    void Prior() override;
    void Insert() override;
    void Cancel() override;
    void Delete() override;
    TDataSetState GetState() override { return m_ds.State(); }
    bool GetActive() override { return m_ds.Active(); }
    bool GetEof() override { return !m_ds.Active() || m_ds.Eof() || m_ds.RecNo() < 0; }
    int32_t GetRowsAffected() override;

    bool FieldIsNull(int index) override;
    QString GetFieldAsString(int index) override;
    int64_t GetFieldAsInt64(int index) override;
    double GetFieldAsFloat(int index) override;
    bool GetFieldAsBoolean(int index) override;
    QVariant GetFieldAsVariant(int index) override;
    int GetFieldSubMilliseconds(int index) override;
    // The cached row's values (the forward cursor's are the statement's buffer)
    void GetFieldRaw(int index, KRawValue& out) override;
    void LoadFieldFromStream(const QString& name, QIODevice* stream) override;
    void LoadFieldFromFile(const QString& name, const QString& fileName) override;
    void SaveFieldToStream(const QString& name, QIODevice* stream) override;

    // The table that changes are written to (quoted); empty when the result is read-only
    QString UpdateTable() const { return m_updateTable; }

private:
    friend class TFB_RowSource;
    friend class TFB_Resolver;
    KField* CurrentField(int index);
    KField& WritableField(const QString& name);
    void CheckPrepared() override;
    // Sets the key marks of the fields after they are built
    void MarkKeys();

    KDataSet m_ds;
    TFB_Resolver m_resolver{*this};
    bool m_live = false;
    QString m_updateTable;        // quoted; empty: read-only
    QStringList m_keyColumns;     // columns of the table's key, all in the select list
    bool m_keyUnique = false;     // the key columns identify one row
};

// Runs a stored procedure: a selectable one (with SUSPEND) gives a result set, an executable one
// gives its output parameters. Parameters come from the system tables, inputs first.
class TFB_StoredProcedure : public TKLR_StoredProcedure {
public:
    TFB_StoredProcedure();
    ~TFB_StoredProcedure() override;

    void SetConnection(TKLR_Connection* connection) override;
    void SetTransaction(TKLR_Transaction* transaction) override;
    bool GetPrepared() override { return m_prepared; }
    QString GetProcedureName() override { return m_name; }
    void SetProcedureName(const QString& name) override;
    QString GetParamAsStringByName(const QString& name) override;
    void SetParamAsStringByName(const QString& name, const QString& value) override { SetParamAsVariantByName(name, value); }
    QVariant GetParamAsVariantByName(const QString& name) override;
    void SetParamAsVariantByName(const QString& name, const QVariant& value) override;
    QString GetParamAsString(int index) override;
    void SetParamAsString(int index, const QString& value) override { SetParamAsVariant(index, value); }
    int32_t GetParamAsInteger(int index) override { return GetParamAsVariant(index).toInt(); }
    void SetParamAsInteger(int index, int32_t value) override { SetParamAsVariant(index, value); }
    double GetParamAsFloat(int index) override { return GetParamAsVariant(index).toDouble(); }
    void SetParamAsFloat(int index, double value) override { SetParamAsVariant(index, value); }
    QVariant GetParamAsVariant(int index) override;
    void SetParamAsVariant(int index, const QVariant& value) override;
    int GetParamCount() override;
    TFieldType GetParamDataType(int index) override;
    int GetParamDirection(int index) override;
    bool GetHasResultset() override;
    KDataSet* GetDataSet() override;
    void Execute() override;
    void ClearParams() override;
    void Unprepare() override;
    void SetParamNull(int index) override { SetParamAsVariant(index, QVariant()); }
    QString GetParamName(int index) override;

private:
    struct Param {
        QString Name;
        int Direction = 1;  // 1 input, 2 output
        TFieldType Type = ftUnknown;
        QVariant Value;
        QString Text;  // of an output: the text the result column gave
    };
    void Prepare();
    Param& At(int index);
    int IndexOf(const QString& name);

    QString m_name;
    bool m_prepared = false;
    bool m_selectable = false;
    bool m_executed = false;
    std::vector<Param> m_params;
    std::unique_ptr<TFB_Dataset> m_query;
};

class TFB_Script : public TKLR_Script {
public:
    void SetConnection(TKLR_Connection* connection) override;
    void SetTransaction(TKLR_Transaction* transaction) override;
    KStringList& GetScript() override { return m_script; }
    void SetScript(const KStringList& script) override { m_script = script; }
    // "AUTODDL" "0": definitions, GRANT and REVOKE do not commit a bound transaction (retaining)
    // as they run, so the caller commits or rolls back all of them at once; "1" (the default)
    // commits after each, so the statements after it see its effect. A script's own
    // SET AUTODDL [ON | OFF] changes it from there to the end of that run. A bound transaction
    // in autocommit mode commits after every statement whatever the setting.
    void SetProperty(const QString& name, const QString& value) override;
    void Execute() override;

private:
    KStringList m_script;
    bool m_autoDDL = true;
};

class TFB_SQLMonitor : public TKLR_SQLMonitor {
public:
    explicit TFB_SQLMonitor(TKLR_ConnectionType type);
    ~TFB_SQLMonitor() override;
    TKLR_ConnectionType Type() const { return m_type; }

private:
    TKLR_ConnectionType m_type;
};

// The creators of one connection type
TKLR_ConnectivityDLLEntryPoints FB_EntryPoints(TKLR_ConnectionType type);
