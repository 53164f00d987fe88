// The ADO classes of the generic connectivity library: a connection opened from a connection
// string, its transaction, a statement over an ADO command and a dataset over an ADO query
// (also the library's read-only, forward-only cursor).
#pragma once

#include "KAdo.h"
#include "KAdoQuery.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

// One ADO connection seen through two interfaces: the library's connection and a source of schema
// rowsets. All that describes the target sits in the connection string, which travels as the
// database name.
class TKLR_ADOConnection : public TKLR_Connection, public KAdoSchemaSource {
public:
    TKLR_ADOConnection();
    ~TKLR_ADOConnection() override;

    void ResetConnectionInfo() override;
    // The separate login properties are not kept: these getters answer an empty string whatever
    // the connection string contains, and the matching setters drop their argument. Code that
    // copies a connection has to copy the database name.
    QString GetPassword() override { return QString(); }
    QString GetUserName() override { return QString(); }
    QString GetServerName() override { return QString(); }
    QString GetProtocol() override { return QString(); }
    // The connection string, whole (a clone copies it); captions mask its password
    QString GetDatabaseName() override;
    // Answers -1 whatever was passed to SetSQLDialect, which ignores its argument.
    int32_t GetSQLDialect() override { return -1; }
    void SetPassword(const QString&) override {}
    void SetUserName(const QString&) override {}
    void SetServerName(const QString&) override {}
    void SetProtocol(const QString&) override {}
    void SetDatabaseName(const QString& value) override;
    void SetSQLDialect(int32_t) override {}
    TKLR_ConnectionType GetConnectionType() override { return ctADO; }
    bool GetConnected() override;
    // The version of the access layer (the driver manager's SQL_DM_VER), not of the server
    QString GetServerVersion() override;
    // The KAdoConnection
    void* GetNativeConnection() override { return &m_conn; }
    // Opens with the string given to SetDatabaseName, which therefore has to be set first.
    void Connect() override;
    void Disconnect() override;
    // Throws in every case, as CreateDatabase does; neither looks at the connection.
    void DropDatabase() override;
    void CreateDatabase() override;

    // Refers to the member itself, so it is valid only as long as this object lives. Statements
    // and datasets pass its address to their command or query.
    KAdoConnection& Ado() { return m_conn; }

    // Schema rowsets: the ADO connection's
    std::unique_ptr<KDataSet> OpenSchema(KAdoSchemaKind kind, const QList<QVariant>& restrictions) override {
        // The rowset comes back in a unique_ptr, so the caller owns it and decides when it is
        // freed.
        return m_conn.OpenSchema(kind, restrictions);
    }
    KAdoNameLiterals NameLiterals() override { return m_conn.NameLiterals(); }
    // The schema interface's form of GetConnected; both ask m_conn and so agree.
    bool Connected() const override { return m_conn.Connected(); }

private:
    // Shared by the transactions, statements and datasets bound to this connection. It holds the
    // state they depend on: the connection string, whether it is open and whether a transaction is
    // running.
    KAdoConnection m_conn;
};

// Holds no state of its own: starting, ending and querying a transaction all act on the bound
// connection's KAdoConnection.
class TKLR_ADOTransaction : public TKLR_Transaction {
public:
    bool GetInTransaction() override;
    bool GetActive() override;
    TKLR_Connection* GetConnection() override;
    void SetConnection(TKLR_Connection* connection) override;
    // Read-only and auto-commit modes cannot be switched on: both getters answer false and both
    // setters ignore the value without an error.
    bool GetReadOnly() override { return false; }
    void SetReadOnly(bool) override {}
    bool GetAutoCommit() override { return false; }
    void SetAutoCommit(bool) override {}
    void StartTransaction() override;
    void Rollback() override;
    void Commit() override;

private:
    // Null while no connection is bound, so the result has to be tested before use.
    TKLR_ADOConnection* Conn() const;
};

// Runs SQL without offering a result set to read. The text lives in two places, the list callers
// edit and the command that runs it, and TakeText brings the second in line with the first.
class TKLR_ADOStatement : public TKLR_Statement {
public:
    TKLR_ADOStatement();
    ~TKLR_ADOStatement() override;

    TKLR_Transaction* GetTransaction() override;
    void SetTransaction(TKLR_Transaction* transaction) override;
    TKLR_Connection* GetConnection() override;
    // Binds without entering the connection's statement list (no cetAddStatement)
    void SetConnection(TKLR_Connection* connection) override;
    // Gives out the list itself, so it can be edited without any call back to the statement. The
    // command sees the change later, through TakeText or Prepare.
    KStringList& GetSQL() override { return m_sql; }
    void SetSQL(const KStringList& sql) override { m_sql = sql; }
    bool GetPrepared() override;
    // The text is not examined here, so callers cannot tell a query from an update by this value;
    // the dataset does examine its text.
    TKLR_StatementType GetStatementType() override { return stUnknown; }
    QString GetParamAsStringByName(const QString& name) override;
    void SetParamAsStringByName(const QString& name, const QString& value) override;
    QVariant GetParamAsVariantByName(const QString& name) override;
    void SetParamAsVariantByName(const QString& name, const QVariant& value) override;
    QString GetParamAsString(int index) override;
    void SetParamAsString(int index, const QString& value) override;
    int32_t GetParamAsInteger(int index) override;
    void SetParamAsInteger(int index, int32_t value) override;
    double GetParamAsFloat(int index) override;
    void SetParamAsFloat(int index, double value) override;
    QVariant GetParamAsVariant(int index) override;
    void SetParamAsVariant(int index, const QVariant& value) override;
    QDateTime GetParamAsDateTime(int index) override;
    void SetParamAsDateTime(int index, const QDateTime& value) override;
    bool GetParamCheck() override;
    void SetParamCheck(bool value) override;
    int GetParamCount() override;
    TFieldType GetParamDataType(int index) override;
    // The SQL type the parameter is bound as from now on (its value is kept), as over ODBC
    void SetParamDataType(int index, TFieldType type) override;
    void Execute() override;
    void Prepare() override;
    void Unprepare() override;
    void SetParamBlobData(const QString& name, const QByteArray& data) override;
    void LoadParamFromStream(const QString& name, QIODevice* stream) override;
    void SetParamNull(int index) override;
    QString GetParamName(int index) override;
    QString GetPlan() override;
    // Gives -1 before the first Execute, after Prepare and after an Execute that threw; otherwise
    // the count of the last run, capped at INT32_MAX.
    int32_t GetRowsAffected() override { return m_rowsAffected; }

    // Gives direct access to the command. Text set on it directly is replaced from the SQL list at
    // the next TakeText, unless the command is prepared.
    KAdoCommand& Command() { return m_command; }

private:
    // Both accessors may reload the command's text first, so even reading a parameter can rebuild
    // the parameter list after an SQL change. A reference obtained earlier should not be kept
    // across such a change.
    KOdbcParam& Param(int index);
    KOdbcParam& ParamByName(const QString& name);
    // The command's text follows the SQL list when the command is not prepared
    void TakeText();

    KAdoCommand m_command;
    // The SQL as the caller wants it, which may be ahead of the text in m_command.
    KStringList m_sql;
    int32_t m_rowsAffected = -1;
};

// Covers statement, cursor and dataset use with a single KAdoQuery. That query owns the SQL, the
// parameters, the fields and the current row, so there is no second copy to keep in step.
class TKLR_ADODataset : public TKLR_Dataset {
public:
    TKLR_ADODataset();
    ~TKLR_ADODataset() override;
    // The library's cursor: forward-only, read-only, controls off, 1000 rows cached, a server-side
    // cursor asked for (a client-side one when that is refused)
    static TKLR_ADODataset* CreateAsCursor();

    // Statement
    TKLR_Transaction* GetTransaction() override;
    void SetTransaction(TKLR_Transaction* transaction) override;
    TKLR_Connection* GetConnection() override;
    void SetConnection(TKLR_Connection* connection) override;
    // The query's own list, so an edit reaches the query directly.
    KStringList& GetSQL() override;
    void SetSQL(const KStringList& sql) override;
    bool GetPrepared() override;
    TKLR_StatementType GetStatementType() override;
    QString GetParamAsStringByName(const QString& name) override;
    void SetParamAsStringByName(const QString& name, const QString& value) override;
    QVariant GetParamAsVariantByName(const QString& name) override;
    void SetParamAsVariantByName(const QString& name, const QVariant& value) override;
    QString GetParamAsString(int index) override;
    void SetParamAsString(int index, const QString& value) override;
    int32_t GetParamAsInteger(int index) override;
    void SetParamAsInteger(int index, int32_t value) override;
    double GetParamAsFloat(int index) override;
    void SetParamAsFloat(int index, double value) override;
    QVariant GetParamAsVariant(int index) override;
    void SetParamAsVariant(int index, const QVariant& value) override;
    QDateTime GetParamAsDateTime(int index) override;
    void SetParamAsDateTime(int index, const QDateTime& value) override;
    bool GetParamCheck() override;
    void SetParamCheck(bool value) override;
    int GetParamCount() override;
    TFieldType GetParamDataType(int index) override;
    // The SQL type the parameter is bound as from now on (its value is kept), as over ODBC
    void SetParamDataType(int index, TFieldType type) override;
    void Execute() override;
    void Prepare() override;
    void Unprepare() override;
    void SetParamBlobData(const QString& name, const QByteArray& data) override;
    void LoadParamFromStream(const QString& name, QIODevice* stream) override;
    void SetParamNull(int index) override;
    QString GetParamName(int index) override;
    QString GetPlan() override;
    // The meaning depends on whether a result is open: records fetched while it is, rows changed
    // once it is closed.
    int32_t GetRowsAffected() override;

    // Cursor
    int GetFieldCount() override;
    QString GetFieldName(int index) override;
    TFieldType GetFieldType(int index) override;
    int GetFieldSize(int index) override;
    // Answers 0 for every field, and the index is not checked.
    int GetFieldPrecision(int index) override { return 0; }
    int GetFieldDisplayWidth(int index) override;
    // With fetchAll the whole result is read at once, unless the query is one-way; otherwise
    // GetRowsAffected may count only part of the rows.
    void Open(bool fetchAll = false) override;
    void Close() override;
    void Next() override;
    TDataSetState GetState() override;
    bool GetActive() override;
    bool GetEof() override;
    bool FieldIsBlob(const QString& name) override;
    bool FieldIsNull(int index) override;
    QString GetFieldAsString(int index) override;
    QString GetFieldAsWideString(int index) override;
    int32_t GetFieldAsInteger(int index) override;
    int64_t GetFieldAsInt64(int index) override;
    double GetFieldAsFloat(int index) override;
    bool GetFieldAsBoolean(int index) override;
    QVariant GetFieldAsVariant(int index) override;
    QDateTime GetFieldAsDateTime(int index) override;
    void LoadFieldFromStream(const QString& name, QIODevice* stream) override;
    void LoadFieldFromFile(const QString& name, const QString& fileName) override;

    // Dataset
    KDataSet* GetDataSet() override { return &m_query; }
    // A request for a live result is ignored and the answer stays false, although Insert and
    // Delete are still passed on to the query.
    bool GetRequestLive() override { return false; }
    void SetRequestLive(bool) override {}
    void First() override;
    void Last() override;
    void Prior() override;
    void Insert() override;
    void Cancel() override;
    void Delete() override;
    void SaveFieldToStream(const QString& name, QIODevice* stream) override;

    KAdoQuery& Query() { return m_query; }

private:
    KOdbcParam& Param(int index);
    KOdbcParam& ParamByName(const QString& name);
    // Both return references into the query's fields, so they are meant for use within a single
    // call and not for keeping.
    KField& FieldAt(int index);
    KField& FieldNamed(const QString& name);

    // Its scroll handlers point back to this object; the constructor attaches them and the
    // destructor detaches them before the query goes.
    KAdoQuery m_query;
};

// Creators of the ADO entry-point record
TKLR_Connection* KLR_CreateADOConnection();
// Like the other creators, it returns a newly allocated, unbound object that nothing here keeps
// track of, so deleting it falls to the caller.
TKLR_Transaction* KLR_CreateADOTransaction();
TKLR_Statement* KLR_CreateADOStatement();
// The object behind the pointer is a TKLR_ADODataset set up by CreateAsCursor.
TKLR_Cursor* KLR_CreateADOCursor();
TKLR_Dataset* KLR_CreateADODataset();
