// Database sessions: one connected database with the schemas read from it. Every object module
// derives its session from TKLR_DatabaseSession; TODBCDatabaseSession and TADODatabaseSession
// serve generic ODBC data sources and ADO providers. Sessions are reference counted: hold them
// in an IPtr from their creation.
//
// The session does not own its connection (the window that opened it frees it), nor its
// registered database or server registration. It owns the schema list with its schemas and the
// registration options.
#pragma once

#include <QtCore/QString>

#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"

class QObject;
class QAction;
class TKLR_AvailableDatabaseConnection;
class TKLR_ServerRegistration;
struct TNavNode;

// The framework's view of a database session: the navigator's root node children and the
// registration the session was opened from
class IKLR_GUIDatabaseSession : public virtual IKLR_DatabaseSession {
public:
    static constexpr TGUID IID = KLR_GUID("{E0EC5A39-A993-42B9-9027-0CE93A086C58}");
    // A name=value list ("REGOPTION.CHARSET", ...) that belongs to the session
    virtual KStringList* GetRegistrationOptions() = 0;
    // Copies the given list into the session's list
    virtual void SetRegistrationOptions(const KStringList* value) = 0;
    virtual TKLR_AvailableDatabaseConnection* GetForDatabase() = 0;
    virtual void SetForDatabase(TKLR_AvailableDatabaseConnection* value) = 0;
    // The navigator's node kinds and tree nodes are the navigator's own; they are passed through
    virtual bool GetSupportsDBNavRootNode(int kind) = 0;
    virtual int GetDBNavChildNodeCount(QObject* tree, void* node) = 0;
    virtual void InitDBNavChildNode(QObject* tree, int nodeKind, TNavNode& node, int& initialStates) = 0;
    virtual TKLR_ServerRegistration* GetServerRegistration() = 0;
    virtual void SetServerRegistration(TKLR_ServerRegistration* value) = 0;
};

class TKLR_DatabaseSession : public virtual TInterfacedObject, public virtual IKLR_GUIDatabaseSession {
public:
    TKLR_DatabaseSession(TKLR_Connection* connection, IKLR_Server* server);
    // Frees the registration options and the schema list with its schemas
    ~TKLR_DatabaseSession() override;
    TKLR_DatabaseSession(const TKLR_DatabaseSession&) = delete;
    TKLR_DatabaseSession& operator=(const TKLR_DatabaseSession&) = delete;

    // Makes a navigator node stand for an action (caption, image index, the action)
    virtual void AssignAction(TNavNode& node, QAction* action);
    // Installed on every schema as its before-load-object event; loads everything in the base
    virtual void SchemaBeforeLoadObject(IKLR_Schema* schema, TKLR_ObjectType objectType, const QString& objectName,
                                        bool& load);

    // IKLR_DatabaseSession
    // The first schema whose name is the connection's user name regardless of case, else the
    // first schema; cached. Asserts that there is a schema.
    IKLR_Schema* GetDefaultSchema() override;
    bool GetHasMultipleSchemas() override;
    QString GetName() override;  // abstract
    TKLR_Connection* GetConnection() override { return m_connection; }
    void SetConnection(TKLR_Connection* value) override { m_connection = value; }
    // Filled by DoGetSchemas on first use; every schema gets the session's connection and this
    // session where it has none, and the before-load-object handler. A fill that raises leaves
    // no list behind, so the next call fills again.
    TKLR_InterfaceList* GetSchemas() override;
    // Made by DoGetDatabase on first use and handed this session; cached
    IKLR_Database* GetDatabase() override;
    IKLR_Server* GetServer() override { return m_server; }
    void SetServer(IKLR_Server* value) override { m_server = value; }
    // A new list of every object of the type, schema by schema in list order
    IInterfaceList GetAllObjects(TKLR_ObjectType objectType) override;
    // Releases the database and the default schema, then calls DeleteObject on every schema
    void DeleteSession() override;

    // IKLR_GUIDatabaseSession
    KStringList* GetRegistrationOptions() override { return &m_registrationOptions; }
    void SetRegistrationOptions(const KStringList* value) override;
    TKLR_AvailableDatabaseConnection* GetForDatabase() override { return m_forDatabase; }
    void SetForDatabase(TKLR_AvailableDatabaseConnection* value) override { m_forDatabase = value; }
    bool GetSupportsDBNavRootNode(int kind) override;
    int GetDBNavChildNodeCount(QObject* tree, void* node) override;
    void InitDBNavChildNode(QObject* tree, int nodeKind, TNavNode& node, int& initialStates) override;  // abstract
    TKLR_ServerRegistration* GetServerRegistration() override { return m_serverRegistration; }
    void SetServerRegistration(TKLR_ServerRegistration* value) override { m_serverRegistration = value; }

    // The schema list when it was made (no fill)
    TKLR_InterfaceList* SchemaList() const { return m_schemas; }

protected:
    // Fills the schema list; empty in the base
    virtual void DoGetSchemas();
    // Makes the session's database object (abstract)
    virtual IPtr<IKLR_Database> DoGetDatabase();

    TKLR_InterfaceList* m_schemas = nullptr;

private:
    TKLR_Connection* m_connection;
    IKLR_Server* m_server;
    IPtr<IKLR_Database> m_database;
    IKLR_Schema* m_defaultSchema = nullptr;
    KStringList m_registrationOptions;
    TKLR_AvailableDatabaseConnection* m_forDatabase = nullptr;
    TKLR_ServerRegistration* m_serverRegistration = nullptr;
};

// The session of a generic data source: one schema of the schema factory's kind for the
// connection, made without a server; its registration options stay an empty list. Its database
// has no database-level kinds of its own and lists the objects of the one schema. The navigator
// shows the schema's objects only (no security, storage or management root).
class TKLR_GenericSourceSession : public TKLR_DatabaseSession {
public:
    // The data source's name as the connection has it, without any password it holds
    QString GetName() override;
    bool GetSupportsDBNavRootNode(int kind) override { return kind == 1; }

protected:
    TKLR_GenericSourceSession(TKLR_Connection* connection, TKLR_SchemaType schemaType)
        : TKLR_DatabaseSession(connection, nullptr), m_schemaType(schemaType) {}
    void DoGetSchemas() override;
    IPtr<IKLR_Database> DoGetDatabase() override;

private:
    TKLR_SchemaType m_schemaType;
};

// An ADO connection; its name is the connection string
class TADODatabaseSession : public TKLR_GenericSourceSession {
public:
    explicit TADODatabaseSession(TKLR_Connection* connection) : TKLR_GenericSourceSession(connection, stADO) {}
};

// An ODBC data source; its name is the data source's
class TODBCDatabaseSession : public TKLR_GenericSourceSession {
public:
    explicit TODBCDatabaseSession(TKLR_Connection* connection) : TKLR_GenericSourceSession(connection, stODBC) {}
};

// The session of the current schema of the user interface; nil when there is none
IKLR_GUIDatabaseSession* KLR_GetCurrentSession();
