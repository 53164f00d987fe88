// The ODBC classes of the generic connectivity library: a connection to an ODBC data source
// (data source, user and password go to the driver manager as separate values), its transaction,
// the dataset that also serves as statement, and the forward-only cursor.
#pragma once

#include "KOdbcConnection.h"
#include "KOdbcDataSet.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

class TKLR_ODBCConnection : public TKLR_Connection {
public:
    TKLR_ODBCConnection();
    ~TKLR_ODBCConnection() override;

    void ResetConnectionInfo() override;
    QString GetPassword() override;
    QString GetUserName() override;
    QString GetServerName() override { return QString(); }
    QString GetProtocol() override { return QString(); }
    QString GetDatabaseName() override;
    int32_t GetSQLDialect() override { return -1; }
    void SetPassword(const QString& value) override;
    void SetUserName(const QString& value) override;
    void SetServerName(const QString&) override {}
    void SetProtocol(const QString&) override {}
    void SetDatabaseName(const QString& value) override;
    void SetSQLDialect(int32_t) override {}
    TKLR_ConnectionType GetConnectionType() override { return ctODBC; }
    bool GetConnected() override;
    // The data source's SQL_DBMS_VER
    QString GetServerVersion() override;
    // The KOdbcConnection
    void* GetNativeConnection() override { return &m_conn; }
    // No connect or disconnect events, and ConnectionInfo keeps what it holds
    void Connect() override;
    void Disconnect() override;
    void DropDatabase() override;
    void CreateDatabase() override;

    KOdbcConnection& Odbc() { return m_conn; }
    // SQL_TXN_CAPABLE (46) between 1 and 4, asked anew at every call
    bool SupportsTransactions();
    // What a failure of the connection, its transactions and statements raises (a new object the
    // caller raises), `statement` the text that failed if any: the generic library's as it came;
    // a server library's in its server's words
    virtual Exception* Failure(const Exception& e, const QString& statement = QString()) {
        (void)statement;
        return e.Clone();
    }
    [[noreturn]] void RaiseFailure(const Exception& e);

private:
    KOdbcConnection m_conn;
};

class TKLR_ODBCTransaction : public TKLR_Transaction {
public:
    TKLR_ODBCTransaction() = default;
    ~TKLR_ODBCTransaction() override = default;

    bool GetInTransaction() override;
    bool GetActive() override;
    TKLR_Connection* GetConnection() override;
    void SetConnection(TKLR_Connection* connection) override;
    bool GetReadOnly() override { return false; }
    void SetReadOnly(bool) override {}
    bool GetAutoCommit() override { return false; }
    void SetAutoCommit(bool) override {}
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;

private:
    TKLR_ODBCConnection* Conn() const;
};

// The dataset, which also serves as the ODBC statement
class TKLR_ODBCDataset : public TKLR_Dataset {
public:
    TKLR_ODBCDataset();
    ~TKLR_ODBCDataset() override;

    // Statement
    TKLR_Transaction* GetTransaction() override;
    void SetTransaction(TKLR_Transaction* transaction) override;
    TKLR_Connection* GetConnection() override;
    void SetConnection(TKLR_Connection* connection) override;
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
    // The SQL type the parameter is bound as from now on (its value is kept)
    void SetParamDataType(int index, TFieldType type) override;
    void Execute() override;
    // An INSERT goes in parameter arrays where the driver takes them (column-wise binding,
    // up to 1,000 rows per execution); otherwise one execution per row
    int GetBatchCapacity() override;
    void ExecuteBatch(const TKLR_RowBlock& rows, int first, int count) override;
    void Prepare() override;
    void Unprepare() override;
    void SetParamBlobData(const QString& name, const QByteArray& data) override;
    void LoadParamFromStream(const QString& name, QIODevice* stream) override;
    void SetParamNull(int index) override;
    QString GetParamName(int index) override;
    QString GetPlan() override { return QString(); }
    int32_t GetRowsAffected() override;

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
    bool GetRequestLive() override { return false; }
    void SetRequestLive(bool value) override;
    void First() override;
    void Last() override;
    void Prior() override;
    void Insert() override;
    void Cancel() override;
    void Delete() override;
    void SaveFieldToStream(const QString& name, QIODevice* stream) override;

    KOdbcDataSet& Query() { return m_query; }

protected:
    // The name assertions give this class
    virtual const char* ClassName() const { return "TKLR_ODBCDataset"; }
    virtual void OpenQuery(bool fetchAll);
    // What Prepare does after the query is prepared, before DoAfterPrepare
    virtual void AfterQueryPrepared() {}
    KOdbcParam& Param(int index);
    KOdbcParam& ParamByName(const QString& name);
    KField& FieldAt(int index);
    KField& FieldNamed(const QString& name);
    void SetUpFields();
    // The failure as the bound connection raises it (a new object; a copy without connection)
    Exception* Failure(const Exception& e);

    KOdbcDataSet m_query;

private:
    // The rows per execution the driver takes for m_arrayText (-1: not asked yet)
    int m_arrayCapacity = -1;
    QString m_arrayText;
};

// The forward-only cursor: a read-only, uni-directional query that reads rows as the caller moves
class TKLR_ODBCCursor : public TKLR_ODBCDataset {
public:
    TKLR_ODBCCursor();
    ~TKLR_ODBCCursor() override;

    void SetParamAsString(int index, const QString& value) override;
    void LoadParamFromStream(const QString& name, QIODevice* stream) override;
    // Field metadata from the query's field definitions (known after Prepare or Open)
    int GetFieldCount() override;
    QString GetFieldName(int index) override;
    TFieldType GetFieldType(int index) override;
    int GetFieldSize(int index) override;
    int GetFieldPrecision(int index) override;
    int GetFieldDisplayWidth(int index) override;

protected:
    const char* ClassName() const override { return "TKLR_ODBCCursor"; }
    void OpenQuery(bool fetchAll) override;
    void AfterQueryPrepared() override;

private:
    const KFieldDef& Def(int index);
    QList<KFieldDef> m_defs;
};

// Creators of the ODBC entry-point record
TKLR_Connection* KLR_CreateODBCConnection();
TKLR_Transaction* KLR_CreateODBCTransaction();
TKLR_Statement* KLR_CreateODBCStatement();
TKLR_Cursor* KLR_CreateODBCCursor();
TKLR_Dataset* KLR_CreateODBCDataset();
