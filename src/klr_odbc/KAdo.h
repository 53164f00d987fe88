// The ADO-like layer over ODBC: a connection opened from a connection string and a command that
// runs SQL text. An OLE DB provider named in the string is mapped to an ODBC driver: the SQL
// Server providers to the installed SQL Server ODBC driver, the ODBC provider to its data source;
// a string without a provider is an ODBC connection string and is used as given.
#pragma once

#include "KAdoSchema.h"
#include "KOdbcConnection.h"
#include "KOdbcQuery.h"

class KAdoConnection : public KAdoSchemaSource {
public:
    explicit KAdoConnection(KOdbcBackend* backend = nullptr);
    ~KAdoConnection() override;

    QString ConnectionString() const { return m_connectionString; }
    void SetConnectionString(const QString& s) { m_connectionString = s; }
    // There is no login dialog here; the flag is kept for callers that set it
    bool LoginPrompt() const { return m_loginPrompt; }
    void SetLoginPrompt(bool on) { m_loginPrompt = on; }

    void Open();
    void Close();
    bool Connected() const override { return m_odbc.Connected(); }

    // Schema rowsets (KAdoSchema.h) built from the connection's catalog calls the way the OLE DB
    // provider for ODBC builds them: SQL types as DBTYPE codes (long character types with maximum
    // length 0), INDEXES and FOREIGN_KEYS of every table by one call per table, the index serving
    // the primary key marked by its columns, unnamed foreign keys named as KUnnamedForeignKeys does
    std::unique_ptr<KDataSet> OpenSchema(KAdoSchemaKind kind, const QList<QVariant>& restrictions) override;
    // The name literals as the OLE DB provider for ODBC tells them: both quotes the driver's
    // SQL_IDENTIFIER_QUOTE_CHAR (none when it answers a blank), the catalog separator its
    // SQL_CATALOG_NAME_SEPARATOR where it has catalogs, the schema separator "." (ODBC's own)
    KAdoNameLiterals NameLiterals() override;

    // Events, as an ADO connection fires them: after BeginTrans, CommitTrans and RollbackTrans
    // succeeded, and before each SQL text is sent (the last through the ODBC connection's hook)
    std::function<void(KAdoConnection&)> OnBeginTransComplete;
    std::function<void(KAdoConnection&)> OnCommitTransComplete;
    std::function<void(KAdoConnection&)> OnRollbackTransComplete;
    void SetOnWillExecute(std::function<void(const QString& sql)> handler) {
        m_odbc.SetWillExecuteHandler(std::move(handler));
    }
    // Informational messages of the connection and its statements
    void SetOnInfoMessage(KOdbcInfoHandler handler) { m_odbc.SetInfoHandler(std::move(handler)); }

    // Runs SQL text on the connection itself, without parameter markers; a result set it makes
    // is dropped. Answers the rows affected (-1 when none is known).
    int64_t Execute(const QString& sql);

    // Transactions of the connection (auto-commit off until the end)
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_odbc.InTransaction(); }

    // The version of the access layer: the driver manager's SQL_DM_VER
    QString Version();

    KOdbcConnection& Odbc() { return m_odbc; }

    // The ODBC connection string a connection string stands for (see above). Throws EOdbcError
    // for a provider that has no ODBC counterpart here.
    static QString ToOdbcConnectionString(const QString& connectionString);
    // Name of the SQL Server ODBC driver: KLR_SQLSERVER_ODBC_DRIVER, else "FreeTDS"
    static QString SqlServerDriverName();

private:
    KOdbcConnection m_odbc;
    QString m_connectionString;
    bool m_loginPrompt = false;
};

class KAdoCommand {
public:
    explicit KAdoCommand(KAdoConnection* connection = nullptr);

    KAdoConnection* Connection() const { return m_connection; }
    void SetConnection(KAdoConnection* connection);

    QString CommandText() const { return m_query.SQLText(); }
    // Setting the text makes the parameters anew when parameter checking is on
    void SetCommandText(const QString& text) { m_query.SetSQLText(text); }
    bool ParamCheck() const { return m_query.ParamCheck(); }
    void SetParamCheck(bool on) { m_query.SetParamCheck(on); }
    KOdbcParams& Parameters() { return m_query.Params(); }

    bool Prepared() const { return m_query.Prepared(); }
    void SetPrepared(bool on) { m_query.SetPrepared(on); }

    // Runs the text without records back; answers the rows affected (-1 when none is known)
    int64_t Execute();
    void Cancel() { m_query.Cancel(); }

    KOdbcQuery& Query() { return m_query; }

private:
    KAdoConnection* m_connection = nullptr;
    KOdbcQuery m_query;
};
