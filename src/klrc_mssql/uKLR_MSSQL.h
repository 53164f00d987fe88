// The MS SQL Server connectivity classes: connection, transaction, dataset (also the library's
// statement), cursor, stored-procedure executor and SQL monitor, over the ADO-like layer on the
// SQL Server ODBC driver.
//
// Every connection runs with implicit transactions on; after each execution a dataset asks the
// server for its transaction count and keeps the connection's in-transaction flag. Transactions
// of a connection that are not separate share that server transaction and are told of changes.
// Messages the server sends outside result sets reach the connection's listeners as server output.
#pragma once

#include <memory>
#include <vector>

#include "KAdo.h"
#include "KAdoQuery.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_Connection.h"
#include "uKLR_MSSQLInterfaces.h"
#include "uKLR_ODBCServer.h"
#include "uKLR_Statement.h"

class TKLR_MSSQLMonitor;

// The values a connection string is built from
struct TKLR_MSSQLLogin {
    QString Server;
    QString Database;
    QString UserName;
    QString Password;
};

// The OLE DB form: with a user name "Provider;Password;Persist Security Info=False;User ID;
// Initial Catalog;Data Source", without one "Provider;Integrated Security=SSPI;Initial Catalog;
// Data Source". A value holding ";", a quote character or leading or trailing blanks is put in
// double quotes with inner double quotes doubled.
QString MSSQLOleDbConnectionString(const QString& provider, const TKLR_MSSQLLogin& login);
// The ODBC form that is really used, from the same values: every value in braces ("}" doubled),
// the server's ",port" as a Port item, integrated security as Trusted_Connection=Yes, and the
// fixed ClientCharset=UTF-8 last (unbraced: the driver reads that value as written)
QString MSSQLOdbcConnectionString(const QString& driver, const TKLR_MSSQLLogin& login);
// A value for the OLE DB form (see above)
QString MSSQLOleDbQuote(const QString& value);

// The statement type of an SQL text: block comments removed (quotes, double quotes and square
// brackets respected), then the first word
TKLR_StatementType MSSQLStatementTypeOf(const QString& sql);

class TKLR_MSSQLConnection : public TKLR_Connection {
public:
    TKLR_MSSQLConnection();
    ~TKLR_MSSQLConnection() override;

    void ResetConnectionInfo() override;
    QString GetPassword() override { return m_password; }
    QString GetUserName() override { return m_userName; }
    QString GetServerName() override { return m_serverName; }
    QString GetProtocol() override { return QString(); }
    QString GetDatabaseName() override { return m_databaseName; }
    int32_t GetSQLDialect() override { return -1; }
    void SetPassword(const QString& value) override { m_password = value; }
    void SetUserName(const QString& value) override { m_userName = value; }
    void SetServerName(const QString& value) override { m_serverName = value; }
    void SetProtocol(const QString&) override {}
    void SetDatabaseName(const QString& value) override { m_databaseName = value; }
    void SetSQLDialect(int32_t) override {}
    TKLR_ConnectionType GetConnectionType() override { return ctMSSQL; }
    bool GetConnected() override;
    QString GetServerVersion() override { return m_serverVersion; }
    // The KAdoConnection
    void* GetNativeConnection() override { return m_ado.get(); }
    bool GetThreadSafe() override { return false; }
    bool GetSupportsMultipleTransactions() override { return false; }
    void Connect() override;
    void Disconnect() override;
    void DropDatabase() override;
    void CreateDatabase() override;
    // 3: it reads a statement's plan (GetPlan, the server's SHOWPLAN_ALL rows)
    bool SupportsFeature(int32_t feature) override { return feature == 1 || feature == 3; }
    void PerformSQL(const QString& keyword, const QString& sql) override;

    KAdoConnection& Ado() { return *m_ado; }
    // The login the connection strings are built from
    TKLR_MSSQLLogin Login() const { return {m_serverName, m_databaseName, m_userName, m_password}; }

    bool GetInTransactionFlag() const { return m_inTransaction; }
    void SetInTransactionFlag(bool value) { m_inTransaction = value; }
    // DoOnStatusChanged of every transaction that is not separate, in list order
    void TellSharedTransactions();
    // Runs SQL text on the component; results are dropped
    void ExecuteOnComponent(const QString& sql);
    // First column of the first row of the text's result; an invalid QVariant without a row
    QVariant FirstValueOnComponent(const QString& sql);
    // "select @@trancount": the in-transaction flag follows it, then the shared transactions
    // are told. A server that cannot answer leaves the flag as it was.
    void CheckTransactionCount();

private:
    void SyntaxCheck(const QString& sql);
    void OnInfoMessage(const KOdbcDiagList& records);

    std::unique_ptr<KAdoConnection> m_ado;
    QString m_databaseName, m_serverName, m_userName, m_password;
    QString m_serverVersion;
    bool m_inTransaction = false;
};

class TKLR_MSSQLTransaction : public TKLR_Transaction {
public:
    TKLR_MSSQLTransaction() = default;
    ~TKLR_MSSQLTransaction() override = default;

    bool GetInTransaction() override;
    bool GetActive() override { return GetInTransaction(); }
    TKLR_Connection* GetConnection() override { return BoundConnection(); }
    void SetConnection(TKLR_Connection* connection) override;
    bool GetReadOnly() override { return m_readOnly; }
    void SetReadOnly(bool value) override { m_readOnly = value; }
    bool GetAutoCommit() override { return m_autoCommit; }
    void SetAutoCommit(bool value) override;
    void SetIsolation(const TKLR_TransactionIsolation& value) override;
    void StartTransaction() override;
    void Rollback() override;
    void Commit() override;

private:
    TKLR_MSSQLConnection* Conn() const;
    TKLR_MSSQLConnection& NeedConn() const;

    bool m_readOnly = false;
    bool m_autoCommit = false;
};

class TKLR_MSSQLDataset : public TKLR_Dataset {
public:
    TKLR_MSSQLDataset();
    ~TKLR_MSSQLDataset() override;
    // The library's statement: an execution never keeps a result set
    static TKLR_MSSQLDataset* CreateAsStatement();

    // Statement
    TKLR_Transaction* GetTransaction() override { return BoundTransaction(); }
    void SetTransaction(TKLR_Transaction* transaction) override;
    TKLR_Connection* GetConnection() override { return BoundConnection(); }
    void SetConnection(TKLR_Connection* connection) override;
    KStringList& GetSQL() override { return m_sql; }
    void SetSQL(const KStringList& sql) override { m_sql = sql; }
    KStringList& GetMessages() override { return m_messages; }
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
    void SetParamDataType(int index, TFieldType type) override;
    void Execute() override;
    void Prepare() override;
    void Unprepare() override;
    bool CancelStatement() override;
    bool CanCancel() override { return GetStatementType() != stSelect; }
    void SetParamBlobData(const QString& name, const QByteArray& data) override;
    void LoadParamFromStream(const QString& name, QIODevice* stream) override;
    void SetParamNull(int index) override;
    QString GetParamName(int index) override;
    QString GetPlan() override;
    int32_t GetRowsAffected() override;
    void SetProperty(const QString& name, const QString& value) override;

    // Cursor
    int GetFieldCount() override;
    QString GetFieldName(int index) override;
    TFieldType GetFieldType(int index) override;
    int GetFieldSize(int index) override;
    int GetFieldPrecision(int index) override;
    int GetFieldDisplayWidth(int index) override;
    void Open(bool fetchAll = false) override;
    void Close() override;
    void Next() override;
    TDataSetState GetState() override;
    bool GetActive() override;
    bool GetEof() override;
    bool FieldExists(const QString& name) override;
    bool FieldIsBlob(const QString& name) override;
    // By name the wide text keeps its blanks, by index it is trimmed
    QString GetFieldAsWideStringByName(const QString& name) override;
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
    bool GetRequestLive() override { return false; }
    void SetRequestLive(bool) override {}
    bool GetHasResultset() override { return m_query.Active(); }
    void First() override;
    void Last() override;
    void Prior() override;
    void Insert() override;
    void Cancel() override;
    void Delete() override;
    void NextDataset() override;
    void SaveFieldToStream(const QString& name, QIODevice* stream) override;

    KAdoQuery& Query() { return m_query; }
    // Closes and opens the query again (after a rollback), when it is open
    void Reopen();

private:
    TKLR_MSSQLConnection* Conn() const;
    KOdbcQuery& Q() { return m_query.Query(); }
    // The unprepared query takes the SQL list's text, trimmed
    void TakeText();
    KOdbcParam& Param(int index);
    KOdbcParam& ParamByName(const QString& name);
    KField& FieldAt(int index);
    KField& FieldNamed(const QString& name);
    void PrepareFields();
    void ReportError(const std::exception& e);
    void ReportRowsAffected();

    KAdoQuery m_query;
    KStringList m_sql;
    KStringList m_messages;
    int32_t m_rowsAffected = 0;
    bool m_asStatement = false;
    bool m_prepared = false;
};

class TKLR_MSSQLCursor : public TKLR_Cursor {
public:
    TKLR_MSSQLCursor();
    ~TKLR_MSSQLCursor() override;

    TKLR_Transaction* GetTransaction() override { return BoundTransaction(); }
    void SetTransaction(TKLR_Transaction* transaction) override;
    TKLR_Connection* GetConnection() override { return BoundConnection(); }
    void SetConnection(TKLR_Connection* connection) override;
    KStringList& GetSQL() override { return m_sql; }
    void SetSQL(const KStringList& sql) override { m_sql = sql; }
    bool GetPrepared() override;
    TKLR_StatementType GetStatementType() override { return MSSQLStatementTypeOf(m_sql.Text()); }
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
    void Execute() override;
    void Prepare() override;
    void Unprepare() override;
    void SetParamBlobData(const QString& name, const QByteArray& data) override;
    void LoadParamFromStream(const QString& name, QIODevice* stream) override;
    void SetParamNull(int index) override;
    QString GetParamName(int index) override;
    QString GetPlan() override { return QString(); }
    int32_t GetRowsAffected() override { return m_rowsAffected; }
    void SetProperty(const QString& name, const QString& value) override;

    int GetFieldCount() override;
    QString GetFieldName(int index) override;
    TFieldType GetFieldType(int index) override;
    int GetFieldSize(int index) override;
    int GetFieldPrecision(int index) override;
    int GetFieldDisplayWidth(int index) override;
    void Open(bool fetchAll = false) override;
    void Close() override;
    void Next() override;
    TDataSetState GetState() override;
    bool GetActive() override;
    bool GetEof() override;
    // Over one copy of the field definitions (each by-index answer makes its own)
    int GetFieldIndex(const QString& name) override;
    bool FieldExists(const QString& name) override;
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

    KAdoQuery& DataSet() { return m_data; }
    void Reopen();

private:
    TKLR_MSSQLConnection* Conn() const;
    KOdbcQuery& Q() { return m_data.Query(); }
    void TakeText(bool trimmed);
    KOdbcParam& Param(int index);
    KOdbcParam& ParamByName(const QString& name);
    KField& FieldAt(int index);
    KField& FieldNamed(const QString& name);
    // Field definitions: of the open data set, else of the prepared text
    QList<KFieldDef> Defs();

    KAdoQuery m_data;
    KStringList m_sql;
    int32_t m_rowsAffected = 0;
    int m_maxRecords = 0;
};

class TKLR_MSSQLStoredProcecure : public TKLR_StoredProcedure {
public:
    TKLR_MSSQLStoredProcecure();
    ~TKLR_MSSQLStoredProcecure() override;

    TKLR_Transaction* GetTransaction() override { return BoundTransaction(); }
    void SetTransaction(TKLR_Transaction* transaction) override;
    TKLR_Connection* GetConnection() override { return BoundConnection(); }
    void SetConnection(TKLR_Connection* connection) override;
    bool GetPrepared() override { return m_query.Query().Prepared(); }
    QString GetProcedureName() override { return m_name; }
    void SetProcedureName(const QString& name) override;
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
    int GetParamCount() override { return m_params.Count(); }
    TFieldType GetParamDataType(int index) override;
    int GetParamDirection(int index) override;
    bool GetHasResultset() override { return m_query.Active(); }
    KDataSet* GetDataSet() override { return &m_query; }
    void Execute() override;
    void ClearParams() override;
    void Unprepare() override { m_query.Query().UnPrepare(); }
    void SetParamNull(int index) override;
    QString GetParamName(int index) override;

private:
    KOdbcParam& Param(int index);
    KOdbcParam& ParamByName(const QString& name);
    void TakeOutputs();

    KAdoQuery m_query;
    QString m_name;
    KOdbcParams m_params;
    QList<int> m_directions;  // 0 unknown, 1 input, 2 output, 3 input and output, 4 result
    std::vector<int> m_queryIndex;  // each parameter's place in the executed call (-1: none)
    bool m_outputsPending = false;
};

class TKLR_MSSQLMonitor : public TKLR_ODBCMonitor {
public:
    // Raises "Internal error - already created a SQL Monitor component." while another lives
    TKLR_MSSQLMonitor();
};

// Live connections of the library, in creation order (tests look at it)
int KLR_MSSQLLiveConnectionCount();
