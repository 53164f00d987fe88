// The replay library's access classes: connection, transaction and one statement class that
// serves as statement, forward-only cursor and scrollable dataset. They behave as a generic
// connectivity library does (server output of executions, parameters by ":name" markers, errors
// raised as EKLR_DatabaseException, several result sets reached with NextDataset) and send
// everything to the KReplay server of their connection type.
#pragma once

#include <memory>

#include "KAdoSchema.h"
#include "KOdbcQuery.h"
#include "KlrReplay.h"
#include "uKLR_BrowseServerNamesThread.h"
#include "uKLR_Connection.h"
#include "uKLR_DataSet.h"
#include "uKLR_Statement.h"

namespace klrreplay {

class TKLR_ReplayConnection : public TKLR_Connection {
public:
    TKLR_ReplayConnection(TKLR_ConnectionType type, std::shared_ptr<KReplay> replay);
    ~TKLR_ReplayConnection() override;

    QString GetPassword() override { return m_password; }
    QString GetUserName() override { return m_user; }
    QString GetServerName() override { return m_server; }
    QString GetProtocol() override { return m_protocol; }
    QString GetDatabaseName() override { return m_database; }
    int32_t GetSQLDialect() override { return m_dialect; }
    void SetPassword(const QString& v) override { m_password = v; }
    void SetUserName(const QString& v) override { m_user = v; }
    void SetServerName(const QString& v) override { m_server = v; }
    void SetProtocol(const QString& v) override { m_protocol = v; }
    void SetDatabaseName(const QString& v) override { m_database = v; }
    void SetSQLDialect(int32_t v) override { m_dialect = v; }
    TKLR_ConnectionType GetConnectionType() override { return m_type; }
    bool GetConnected() override { return m_connected; }
    // A SQL Server connection reads a statement's plan (feature 3), as the SQL Server library's does
    bool SupportsFeature(int32_t feature) override { return m_type == ctMSSQL && feature == 3; }
    QString GetServerVersion() override;
    // There is no native connection behind a replay
    void* GetNativeConnection() override { return nullptr; }
    void Connect() override;
    void Disconnect() override;
    // Recorded and answered by the replay server (KReplay::Perform); info lines go to the
    // connection's listeners, an error reply raises EKLR_DatabaseException
    void PerformSQL(const QString& keyword, const QString& sql) override;
    // Kept by the connection and listed with the server (KReplay::ConnectionProperties)
    QString GetProperty(const QString& name) override;
    void SetProperty(const QString& name, const QString& value) override;

    // The server this connection talks to (raises when none was installed)
    KReplay& Replay() const;

private:
    TKLR_ConnectionType m_type;
    std::shared_ptr<KReplay> m_replay;
    QString m_password, m_user, m_server, m_protocol, m_database;
    int32_t m_dialect;
    bool m_connected = false;
    QHash<QString, QString> m_properties;
};

// The connection of type ctADO also answers schema rowsets (KAdoSchemaSource): OpenSchema(kind,
// restrictions) is the call "openschema" of the text "OPENSCHEMA <kind>" (TABLES, COLUMNS,
// PRIMARY_KEYS, INDEXES, FOREIGN_KEYS) with the restrictions as its parameter values, answered by
// the entry's first result set. An error reply raises EOdbcError after the entry's rows (none: at
// once); a line "[08S01] text" gives that SQLSTATE, and a state of class 08 leaves the connection
// not connected, as a lost link does. NameLiterals() is the call "literals" of the text
// "LITERALINFO", answered by the first row of the entry's result set, read by its column names
// QUOTE_PREFIX, QUOTE_SUFFIX, CATALOG_SEPARATOR and SCHEMA_SEPARATOR (a missing one is empty);
// its errors raise as those of OpenSchema do.
class TKLR_ReplayADOConnection : public TKLR_ReplayConnection, public KAdoSchemaSource {
public:
    explicit TKLR_ReplayADOConnection(std::shared_ptr<KReplay> replay);

    std::unique_ptr<KDataSet> OpenSchema(KAdoSchemaKind kind, const QList<QVariant>& restrictions) override;
    KAdoNameLiterals NameLiterals() override;
    bool Connected() const override { return m_adoConnected && const_cast<TKLR_ReplayADOConnection*>(this)->GetConnected(); }
    void Connect() override {
        m_adoConnected = true;
        TKLR_ReplayConnection::Connect();
    }

private:
    // The EOdbcError of a reply's error lines (a state of class 08 disconnects)
    [[noreturn]] void Fail(const QStringList& errors, const QString& call);

    bool m_adoConnected = true;
};

class TKLR_ReplayTransaction : public TKLR_Transaction {
public:
    bool GetInTransaction() override { return m_in; }
    bool GetActive() override { return m_in; }
    bool GetReadOnly() override { return m_readOnly; }
    void SetReadOnly(bool v) override { m_readOnly = v; }
    bool GetAutoCommit() override { return m_autoCommit; }
    void SetAutoCommit(bool v) override { m_autoCommit = v; }
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;

private:
    KReplay* Server() const;
    bool m_in = false, m_readOnly = false, m_autoCommit = false;
};

// The server browser of connection type 9: records "browse" with its PROTOCOL and PORT
// parameters, waits while the browse is held, then fills ServerNames (where set) with the
// scenario's servers
class TKLR_ReplayBrowseThread : public TKLR_BrowseServerNamesThread {
public:
    explicit TKLR_ReplayBrowseThread(std::shared_ptr<KReplay> replay) : m_replay(std::move(replay)) {}

protected:
    void Execute() override;

private:
    std::shared_ptr<KReplay> m_replay;
};

// Statement, cursor (forward-only, rows kept one at a time) or dataset (scrollable)
class TKLR_ReplayDataset : public TKLR_Dataset {
public:
    enum class Mode { Statement, Cursor, Dataset };
    explicit TKLR_ReplayDataset(Mode mode);
    ~TKLR_ReplayDataset() override;

    // Statement
    void SetConnection(TKLR_Connection* connection) override;
    KStringList& GetSQL() override { return m_sql; }
    void SetSQL(const KStringList& sql) override { m_sql = sql; }
    // Recorded with the server (Properties), as long as a replay connection is set
    void SetProperty(const QString& name, const QString& value) override;
    KStringList& GetMessages() override { return m_messages; }
    bool GetPrepared() override { return m_prepared && m_preparedText == m_sql.Text(); }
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
    bool GetParamCheck() override { return m_paramCheck; }
    void SetParamCheck(bool value) override;
    int GetParamCount() override;
    TFieldType GetParamDataType(int index) override;
    void SetParamDataType(int index, TFieldType type) override;
    void Execute() override;
    void Prepare() override;
    void Unprepare() override;
    bool CancelStatement() override;
    bool CanCancel() override { return true; }
    void SetParamBlobData(const QString& name, const QByteArray& data) override;
    void LoadParamFromStream(const QString& name, QIODevice* stream) override;
    void SetParamNull(int index) override;
    QString GetParamName(int index) override;
    // The scenario's plan of the statement's text (KReplay::PlanText)
    QString GetPlan() override;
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
    TDataSetState GetState() override { return m_data.State(); }
    bool GetActive() override { return m_data.Active(); }
    bool GetEof() override { return m_data.Eof(); }
    bool FieldExists(const QString& name) override { return m_data.FindField(name) != nullptr; }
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
    KDataSet* GetDataSet() override { return &m_data; }
    bool GetRequestLive() override { return false; }
    void SetRequestLive(bool) override {}
    bool GetHasResultset() override { return m_data.Active(); }
    void First() override { m_data.First(); }
    void Last() override { m_data.Last(); }
    void Prior() override { m_data.Prior(); }
    void Insert() override { m_data.Insert(); }
    void Cancel() override { m_data.Cancel(); }
    void Delete() override { m_data.Delete(); }
    void NextDataset() override;
    void SaveFieldToStream(const QString& name, QIODevice* stream) override;

private:
    KReplay& Server();
    void Sync();
    QString Text() const;
    QList<QPair<QString, QVariant>> ParamValues() const;
    KOdbcParam& Param(int index);
    KOdbcParam& ParamByName(const QString& name);
    KField& FieldAt(int index);
    KField& FieldNamed(const QString& name);
    // Answers the text; info messages go out, errors are reported and raised
    Reply Run(const QString& kind);
    [[noreturn]] void Fail(const Reply& reply);
    void OpenResult(int index);

    KStringList m_sql;
    KStringList m_messages;
    KOdbcParams m_params;
    QString m_parsedText;
    bool m_paramCheck = true;
    bool m_prepared = false;
    QString m_preparedText;
    QList<KFieldDef> m_preparedDefs;
    KDataSet m_data;
    Reply m_reply;     // of the last open, for further result sets
    int m_result = -1;
    qint64 m_rowsAffected = -1;
};

}  // namespace klrreplay
