/*
 * Keeps one database session's schemas, default schema and database object, each obtained on first
 * request and then cached. Derived sessions supply the content through DoGetSchemas and
 * DoGetDatabase, and the base links the results back to the session. The default schema and the
 * list of all objects are both built on GetSchemas, so asking for either can trigger the fill.
 * Teardown cuts the database's reference to the session before the schemas are touched. The
 * generic session at the end fills these hooks with a single schema from the schema factory.
 */
#include "uKLR_DBSession.h"

#include "uKLR_Connection.h"
#include "uKLR_DBEvents.h"
#include "uKLR_Database.h"
#include "uKLR_Exceptions.h"
#include "uKLR_SchemaFactory.h"

TKLR_DatabaseSession::TKLR_DatabaseSession(TKLR_Connection* connection, IKLR_Server* server)
    : m_connection(connection), m_server(server) {}

namespace {
// The database keeps a plain reference to its session: whoever still holds the database after the
// session let it go must not reach the session through it
void ReleaseDatabase(IPtr<IKLR_Database>& database, IKLR_DatabaseSession* session) {
    // The reference is cleared only if it still points to this session; a database since handed to
    // another session keeps that one.
    if (database && database->GetSession() == session) database->SetSession(nullptr);
    database.reset();
}
}  // namespace

TKLR_DatabaseSession::~TKLR_DatabaseSession() {
    ReleaseDatabase(m_database, this);
    DestroyListAndItems(m_schemas);
}

void TKLR_DatabaseSession::SchemaBeforeLoadObject(IKLR_Schema*, TKLR_ObjectType, const QString&, bool&) {}

TKLR_InterfaceList* TKLR_DatabaseSession::GetSchemas() {
    if (m_schemas) return m_schemas;
    // The list must exist before the fill, because DoGetSchemas takes no argument and adds to
    // m_schemas directly.
    m_schemas = new TKLR_InterfaceList(otSchema);
    try {
        DoGetSchemas();
    } catch (...) {
        // A part-filled list would be answered as complete from now on: drop it, so the next
        // call fills it again
        DestroyListAndItems(m_schemas);
        throw;
    }
    // This pass runs once, right after the fill. A schema added to the list later gets neither the
    // session nor the load handler from here.
    for (int i = 0; i < m_schemas->Count(); ++i) {
        IKLR_Schema* schema = Supports<IKLR_Schema>(m_schemas->Get(i));
        if (!schema) continue;
        if (!schema->GetConnection()) schema->SetConnection(m_connection);
        if (!schema->GetSession()) schema->SetSession(this);
        // The handler goes through the virtual method, so a derived session can clear `load` by
        // overriding it. It captures the bare session pointer and does not keep the session alive.
        schema->SetBeforeLoadObject([this](IKLR_Schema* s, TKLR_ObjectType type, const QString& name, bool& load) {
            SchemaBeforeLoadObject(s, type, name, load);
        });
    }
    return m_schemas;
}

// With user "scott" and schemas PUBLIC and SCOTT the answer is SCOTT; with no match it is PUBLIC,
// the first in the list. The choice is cached, so a later change of connection or user name does
// not alter it until DeleteSession clears it.
IKLR_Schema* TKLR_DatabaseSession::GetDefaultSchema() {
    TKLR_InterfaceList* schemas = GetSchemas();
    KLR_ASSERT(schemas->Count() > 0, "uKLR_DBSession", "The session has no schema");
    if (m_defaultSchema) return m_defaultSchema;
    const QString user = m_connection ? m_connection->GetUserName() : QString();
    for (int i = 0; i < schemas->Count() && !m_defaultSchema; ++i) {
        IKLR_Schema* schema = Supports<IKLR_Schema>(schemas->Get(i));
        if (schema && schema->GetName().compare(user, Qt::CaseInsensitive) == 0) m_defaultSchema = schema;
    }
    if (!m_defaultSchema) m_defaultSchema = Supports<IKLR_Schema>(schemas->Get(0));
    return m_defaultSchema;
}

bool TKLR_DatabaseSession::GetHasMultipleSchemas() { return GetSchemas()->Count() > 1; }

QString TKLR_DatabaseSession::GetName() { KLR_ABSTRACT(TKLR_DatabaseSession, GetName); }

IKLR_Database* TKLR_DatabaseSession::GetDatabase() {
    if (!m_database) {
        IPtr<IKLR_Database> database = DoGetDatabase();
        KLR_ASSERT(database, "uKLR_DBSession", "DoGetDatabase answered no database");
        // The member is set only after the database has accepted the session, so an exception here
        // caches nothing and the next call starts anew.
        database->SetSession(this);
        m_database = database;
    }
    return m_database.get();
}

// Asks each schema for its list of the type, which may be nil and is then skipped. Objects are not
// compared, so equal names from different schemas all appear.
IInterfaceList TKLR_DatabaseSession::GetAllObjects(TKLR_ObjectType objectType) {
    IInterfaceList result(new TInterfaceList);
    TKLR_InterfaceList* schemas = GetSchemas();
    for (int i = 0; i < schemas->Count(); ++i) {
        IKLR_Schema* schema = Supports<IKLR_Schema>(schemas->Get(i));
        if (!schema) continue;
        TKLR_InterfaceList* list = schema->GetObjectList(objectType);
        if (!list) continue;
        for (int j = 0; j < list->Count(); ++j) result->Add(list->Get(j));
    }
    return result;
}

void TKLR_DatabaseSession::DeleteSession() {
    ReleaseDatabase(m_database, this);
    // A plain pointer into the schema list, so it is dropped before the schemas are told to delete
    // themselves.
    m_defaultSchema = nullptr;
    // Schemas never read are not read now just to be deleted.
    if (!m_schemas) return;
    for (int i = 0; i < m_schemas->Count(); ++i)
        if (IKLR_BaseInterface* schema = m_schemas->Get(i)) schema->DeleteObject();
}

void TKLR_DatabaseSession::SetRegistrationOptions(const KStringList* value) {
    if (value)
        m_registrationOptions.Assign(*value);
    else
        m_registrationOptions.Clear();
}

bool TKLR_DatabaseSession::GetSupportsDBNavRootNode(int) { return true; }

int TKLR_DatabaseSession::GetDBNavChildNodeCount(QObject*, void*) { return 0; }

void TKLR_DatabaseSession::InitDBNavChildNode(QObject*, int, TNavNode&, int&) {
    KLR_ABSTRACT(TKLR_DatabaseSession, InitDBNavChildNode);
}

// A session that does not override this has an empty list, on which GetDefaultSchema asserts.
void TKLR_DatabaseSession::DoGetSchemas() {}

IPtr<IKLR_Database> TKLR_DatabaseSession::DoGetDatabase() { KLR_ABSTRACT(TKLR_DatabaseSession, DoGetDatabase); }

namespace {
// Until Add, no list holds the new schema, so it is freed here when setting the connection raises.
void AddFactorySchema(TKLR_InterfaceList* list, TKLR_SchemaType type, TKLR_Connection* connection) {
    IKLR_Schema* schema = KLR_GetSchema(type);
    KLR_ASSERT(schema, "uKLR_DBSession", "The schema factory answered no schema");
    try {
        schema->SetConnection(connection);
    } catch (...) {
        FreeObject(schema->GetImplementor());
        throw;
    }
    list->Add(schema);
}

// The database of a generic data source: no database-level kinds, its objects the schema's
class TGenericSourceDatabase : public TKLR_Database {
public:
    bool SupportsObjectType(TKLR_ObjectType) override { return false; }
    IKLR_DatabaseObject* CreateDatabaseObject(TKLR_ObjectType) override { return nullptr; }
};

}  // namespace

QString TKLR_GenericSourceSession::GetName() {
    TKLR_Connection* connection = GetConnection();
    return connection ? KLR_StripConnectionStringPasswords(connection->GetDatabaseName()) : QString();
}

void TKLR_GenericSourceSession::DoGetSchemas() { AddFactorySchema(m_schemas, m_schemaType, GetConnection()); }

IPtr<IKLR_Database> TKLR_GenericSourceSession::DoGetDatabase() { return IPtr<IKLR_Database>(new TGenericSourceDatabase); }

IKLR_GUIDatabaseSession* KLR_GetCurrentSession() {
    IKLR_Schema* schema = KLR_GetCurrentSchema();
    if (!schema) return nullptr;
    // Nil also when the schema's session does not offer the GUI interface.
    return Supports<IKLR_GUIDatabaseSession>(schema->GetSession());
}
