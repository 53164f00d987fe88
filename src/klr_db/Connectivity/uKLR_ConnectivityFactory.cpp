/*
 * Turns a connection type into working objects by loading that type's shared library on first use.
 * A KLR_Get function asks GetEntryPoints for the type's table of creators; if the slot is empty,
 * the library is opened and its exported function called, which calls back into
 * RegisterEntryPoints to fill the slot. The creator then makes the object, which is bound to the
 * connection and handed to the caller as its owner. The factory listens to the connections it
 * makes, so cetDestroy takes them off its live list. Where both locks are needed, m_loadMutex is
 * taken before m_mutex.
 */
#include "uKLR_ConnectivityFactory.h"

#include <algorithm>
#include <memory>

#include <QtCore/QtDebug>

#include "uKLR_AccessObjects.h"
#include "uKLR_BrowseServerNamesThread.h"
#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uKLR_PluginLoader.h"
#include "uKLR_Statement.h"

namespace {

// Indexed by the numeric connection type, so the order must follow TKLR_ConnectionType: index 8 is
// klrc_orcl.so. Two types may name one file, as 0 and 3 do with klrc_gen.so, yet each has its own
// slot and load. The "[[undefined]]" entry is refused by GetEntryPoints.
const char* const LIBRARY_FILES[KLR_CONNECTION_TYPE_COUNT] = {
    "klrc_gen.so",  "[[undefined]]", "klrc_ib.so",    "klrc_gen.so",  "klrc_fb.so",
    "klrc_mssql.so", "klrc_mim.so",  "klrc_mysql.so", "klrc_orcl.so", "klrc_nxdb.so"};

// Marks a slot filled in-process: no library behind it
int g_inProcessMarker = 0;

struct TFactoryHolder {
    TKLR_ConnectivityFactory* Instance = new TKLR_ConnectivityFactory;
    ~TFactoryHolder() {
        TKLR_ConnectivityFactory* f = Instance;
        // Cleared before the delete, so code reached from the factory's destructor gets null from
        // ConnectivityFactory and not an object half torn down.
        Instance = nullptr;
        delete f;
    }
};
// The factory is built by the first call and destroyed with the other statics at program end.
TFactoryHolder& FactoryHolder() {
    static TFactoryHolder h;
    return h;
}

// The cast makes one comparison cover both ends: -1 becomes a huge unsigned number and fails like
// a type equal to the count.
bool ValidType(TKLR_ConnectionType type) { return unsigned(type) < unsigned(KLR_CONNECTION_TYPE_COUNT); }

void CheckType(TKLR_ConnectionType type, const char* where) {
    if (!ValidType(type))
        throw Exception(QStringLiteral("Unknown connection type %1 in %2").arg(int(type)).arg(QLatin1String(where)));
}

// Falls back to the number, so an error text for an unknown type does not index outside
// SERVER_TYPE_STRINGS.
QString TypeName(TKLR_ConnectionType type) {
    return ValidType(type) ? QString::fromLatin1(SERVER_TYPE_STRINGS[type]) : QString::number(int(type));
}

// For a table without the creator; Require covers a creator that ran but answered null. Being
// noreturn, it lets callers use the creator right after their test.
[[noreturn]] void RaiseNoCreator(TKLR_ConnectionType type, const char* object) {
    throw Exception(QStringLiteral("The connectivity library for %1 does not create %2 objects")
                        .arg(TypeName(type), QLatin1String(object)));
}

template <class T>
T* Require(T* object, TKLR_ConnectionType type, const char* what) {
    if (!object)
        throw Exception(QStringLiteral("The connectivity library for %1 answered no %2 object")
                            .arg(TypeName(type), QLatin1String(what)));
    return object;
}

TKLR_Connection* RequireConnectionArg(TKLR_Connection* c, const char* function) {
    if (!c) throw Exception(QStringLiteral("%1 called without a connection").arg(QLatin1String(function)));
    return c;
}

// Answers a copy of the table, which stays usable if another thread resets or refills the slot
// meanwhile.
TKLR_ConnectivityDLLEntryPoints EntryPointsFor(TKLR_ConnectionType type) {
    TKLR_ConnectivityFactory* f = ConnectivityFactory();
    if (!f) throw Exception(QStringLiteral("The connectivity factory has been finalised"));
    return f->GetEntryPoints(type);
}

}  // namespace

// Null once the holder has begun to destroy the factory, so callers test the result.
TKLR_ConnectivityFactory* ConnectivityFactory() { return FactoryHolder().Instance; }

// ---------------------------------------------------------------------------------------------

TKLR_ConnectivityFactory::TKLR_ConnectivityFactory() {
    // Nothing is loaded here; a slot gets its library with the first GetEntryPoints for its type.
    for (int i = 0; i < KLR_CONNECTION_TYPE_COUNT; ++i) {
        m_slots[i].FileName = QString::fromLatin1(LIBRARY_FILES[i]);
        m_slots[i].EntryPoints.ConnectionType = TKLR_ConnectionType(i);
    }
}

TKLR_ConnectivityFactory::~TKLR_ConnectivityFactory() {
    m_listeners.Clear();
    std::vector<TKLR_Connection*> live;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // Swapped into a local list so that UnregisterListener is called without m_mutex, which
        // KLR_ConnectionEvent takes from inside a connection's round of listeners.
        live.swap(m_live);
        m_current = nullptr;
    }
    // Connections that outlive the factory must not call it back
    for (TKLR_Connection* c : live) c->UnregisterListener(this);
    // Libraries stay loaded: objects, creators and code of theirs may still be in use.
}

// Runs inside the connection's FireDestroy. The sender is merely compared by address, and events
// other than cetDestroy are ignored.
void TKLR_ConnectivityFactory::KLR_ConnectionEvent(IKLR_ConnectionEvent* event) {
    if (event->GetEventType() != cetDestroy) return;
    TKLR_Connection* sender = event->GetSender();
    std::lock_guard<std::mutex> g(m_mutex);
    // Walking backwards keeps the indexes still to come valid after an erase. Three entries are
    // visited as 2, 1, 0; an empty list is not entered, since the test comes before the decrement
    // takes effect.
    for (auto i = m_live.size(); i-- > 0;)
        if (m_live[i] == sender) m_live.erase(m_live.begin() + qsizetype(i));
    if (m_current == sender) m_current = nullptr;
}

// These listeners get cetCreate from GetConnection. Later events go to a connection's own
// listeners, so whoever wants them registers with the connection, for instance while handling
// cetCreate.
void TKLR_ConnectivityFactory::RegisterConnectionListener(IKLR_ConnectionListener* listener) {
    if (listener) m_listeners.MoveToEnd(listener);
}

void TKLR_ConnectivityFactory::UnregisterConnectionListener(IKLR_ConnectionListener* listener) {
    m_listeners.Remove(listener);
}

int TKLR_ConnectivityFactory::GetConnectionCount() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return int(m_live.size());
}

// Connections stand in the order they were made, connected or not, and a destroyed one shifts the
// later ones down.
TKLR_Connection* TKLR_ConnectivityFactory::GetConnectionFromList(int index) const {
    std::lock_guard<std::mutex> g(m_mutex);
    if (index < 0 || index >= int(m_live.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_live[size_t(index)];
}

void TKLR_ConnectivityFactory::AddLiveConnection(TKLR_Connection* connection) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_live.push_back(connection);
}

TKLR_Connection* TKLR_ConnectivityFactory::GetConnection(TKLR_ConnectionType type) {
    const TKLR_ConnectivityDLLEntryPoints ep = GetEntryPoints(type);
    if (!ep.CreateConnection) RaiseNoCreator(type, "connection");
    TKLR_Connection* c = Require(ep.CreateConnection(), type, "connection");
    // Registered before it is listed, so a listed connection always has the factory as listener to
    // take it off again when it dies.
    c->RegisterListener(this);
    AddLiveConnection(c);
    // The session is null because the event tells of a connection that has just been made and has
    // joined none through the factory.
    IPtr<IKLR_ConnectionEvent> event(new TKLR_ConnectionEvent(c, nullptr, cetCreate, QString(), nullptr));
    m_listeners.ForEach([&](IKLR_ConnectionListener* l) { l->KLR_ConnectionEvent(event.get()); });
    return c;
}

QString TKLR_ConnectivityFactory::PluginFolder() { return KLR_PluginFolder(); }

// A loaded slot is answered under m_mutex alone. Otherwise the load runs under m_loadMutex with
// m_mutex free, because the library's registration needs m_mutex. That registration must not
// request a type that is not loaded, as it would wait for the m_loadMutex its own thread holds. A
// failure is not remembered: the next request tries again.
TKLR_ConnectivityDLLEntryPoints TKLR_ConnectivityFactory::GetEntryPoints(TKLR_ConnectionType type) {
    CheckType(type, "the connectivity factory");
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // Handle decides, not Registered: a slot filled by another type's library has a table but
        // no handle, and still loads its own file when asked for.
        if (m_slots[type].Handle) return m_slots[type].EntryPoints;
    }
    // One load at a time; the library's registration calls back into RegisterEntryPoints
    std::lock_guard<std::mutex> load(m_loadMutex);
    QString fileName;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // Asked again because another thread may have finished this load while this one waited for
        // m_loadMutex.
        if (m_slots[type].Handle) return m_slots[type].EntryPoints;
        fileName = m_slots[type].FileName;
        // Reset so that the test after the call tells whether this load registered the type; a
        // true left by an earlier registration would hide a library that registers nothing for it.
        m_slots[type].Registered = false;
    }
    const QString loadError = QStringLiteral("Error loading \"%1\"").arg(fileName);
    // Types without a library stop here, before a path is built.
    if (fileName.isEmpty() || fileName == QLatin1String("[[undefined]]")) throw Exception(loadError);

    // The export must come from this very file; a file without it is closed again, since
    // nothing of it was called
    void* handle = nullptr;
    QString reason;
    void* symbol = KLR_LoadPluginEntry(KLR_PluginPath(fileName), "KLR_RegisterConnectivityEntryPoints",
                                       TKLR_PluginMiss::Close, &handle, &reason);
    if (!symbol) {
        // The reason goes to the log only; the exception carries the short text, such as: Error
        // loading "klrc_fb.so".
        qWarning().noquote() << loadError << ":" << reason;
        throw Exception(loadError);
    }
    // The library's export takes no arguments, although the global function here with the same
    // name takes a table. The cast cannot check this, so the library must keep to that signature.
    // It has to register before it returns, since the slot is examined right afterwards.
    reinterpret_cast<void (*)()>(symbol)();

    std::lock_guard<std::mutex> g(m_mutex);
    TSlot& slot = m_slots[type];
    if (!slot.Registered) {
        // Its registration may have filled other slots, whose creators point into it: keep it
        // loaded, but keep no handle here, so the next request tries again.
        qWarning().noquote() << loadError << ": it registers nothing for" << TypeName(type);
        throw Exception(loadError);
    }
    // Set last: from now on requests take the short path at the top.
    slot.Handle = handle;
    return slot.EntryPoints;
}

// The table itself names its slot, so the type is checked before it is used as an index. Handle is
// left alone, which lets one library fill several slots during a single load.
void TKLR_ConnectivityFactory::RegisterEntryPoints(const TKLR_ConnectivityDLLEntryPoints& entryPoints) {
    const TKLR_ConnectionType type = entryPoints.ConnectionType;
    CheckType(type, "KLR_RegisterConnectivityEntryPoints");
    std::lock_guard<std::mutex> g(m_mutex);
    m_slots[type].EntryPoints = entryPoints;
    m_slots[type].Registered = true;
}

void TKLR_ConnectivityFactory::RegisterInProcess(const TKLR_ConnectivityDLLEntryPoints& entryPoints) {
    // Locks m_mutex itself, so it has to finish before the guard below; the mutex is not
    // recursive.
    RegisterEntryPoints(entryPoints);
    std::lock_guard<std::mutex> g(m_mutex);
    // A handle that is not null makes GetEntryPoints answer this table without looking for a file.
    m_slots[entryPoints.ConnectionType].Handle = &g_inProcessMarker;
}

// Forgets the table and handle but keeps the file name, so the next request loads from the file,
// also for a slot that was filled in-process. The library is not closed, as objects made by it may
// still be alive.
void TKLR_ConnectivityFactory::ResetSlot(TKLR_ConnectionType type) {
    CheckType(type, "ResetSlot");
    std::lock_guard<std::mutex> g(m_mutex);
    TSlot& slot = m_slots[type];
    slot.Handle = nullptr;
    slot.Registered = false;
    slot.EntryPoints = TKLR_ConnectivityDLLEntryPoints{};
    // The fresh table does not know its slot, so the type is written back as in the constructor.
    slot.EntryPoints.ConnectionType = type;
}

QString TKLR_ConnectivityFactory::GetLibraryFile(TKLR_ConnectionType type) const {
    CheckType(type, "GetLibraryFile");
    std::lock_guard<std::mutex> g(m_mutex);
    return m_slots[type].FileName;
}

void TKLR_ConnectivityFactory::SetLibraryFile(TKLR_ConnectionType type, const QString& fileName) {
    // Checks the type before the index below, and drops the old table, which would otherwise go on
    // being answered in place of the new file's.
    ResetSlot(type);
    std::lock_guard<std::mutex> g(m_mutex);
    m_slots[type].FileName = fileName;
}

// True also for a slot filled in-process; false for one filled merely by another type's library.
bool TKLR_ConnectivityFactory::IsLoaded(TKLR_ConnectionType type) const {
    CheckType(type, "IsLoaded");
    std::lock_guard<std::mutex> g(m_mutex);
    return m_slots[type].Handle != nullptr;
}

TKLR_Connection* TKLR_ConnectivityFactory::GetCurrentConnection() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_current;
}

// Stores the pointer without owning it. KLR_ConnectionEvent clears it when a connection made by
// GetConnection dies.
void TKLR_ConnectivityFactory::SetCurrentConnection(TKLR_Connection* connection) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_current = connection;
}

// ---------------------------------------------------------------------------------------------
// Global functions

void KLR_RegisterConnectivityEntryPoints(const TKLR_ConnectivityDLLEntryPoints& entryPoints) {
    // After the factory is gone a registration is dropped silently, whereas the functions that
    // must answer an object raise.
    if (TKLR_ConnectivityFactory* f = ConnectivityFactory()) f->RegisterEntryPoints(entryPoints);
}

TKLR_Connection* KLR_GetConnection(TKLR_ConnectionType type) {
    TKLR_ConnectivityFactory* f = ConnectivityFactory();
    if (!f) throw Exception(QStringLiteral("The connectivity factory has been finalised"));
    return f->GetConnection(type);
}

// Copies the login data, dialect and parameters, but not the session, listeners or handlers. With
// connect false the clone comes back unconnected.
TKLR_Connection* KLR_CloneConnection(TKLR_Connection* connection, bool connect) {
    RequireConnectionArg(connection, "KLR_CloneConnection");
    // Listeners to cetCreate see the clone here, before its properties are set. If a later step
    // raises, the clone is freed and its cetDestroy takes it off the live list.
    std::unique_ptr<TKLR_Connection> clone(KLR_GetConnection(connection->GetConnectionType()));
    clone->SetPassword(connection->GetPassword());
    clone->SetUserName(connection->GetUserName());
    clone->SetDatabaseName(connection->GetDatabaseName());
    clone->SetProtocol(connection->GetProtocol());
    clone->SetServerName(connection->GetServerName());
    clone->SetSQLDialect(connection->GetSQLDialect());
    // Replaces the whole list, so it comes after the setters and overrides anything they may have
    // put there.
    clone->SetParams(connection->GetParams());
    clone->SetIsClone(true);
    // A clone that fails to connect is freed, not left to the caller's exception path
    if (connect) clone->Connect();
    return clone.release();
}

TKLR_Transaction* KLR_GetTransaction(TKLR_Connection* connection, bool separateTransaction) {
    RequireConnectionArg(connection, "KLR_GetTransaction");
    const TKLR_ConnectionType type = connection->GetConnectionType();
    const TKLR_ConnectivityDLLEntryPoints ep = EntryPointsFor(type);
    if (!ep.CreateTransaction) RaiseNoCreator(type, "transaction");
    std::unique_ptr<TKLR_Transaction> t(Require(ep.CreateTransaction(), type, "transaction"));
    t->SetSeparateTransaction(separateTransaction);
    // May raise when the library rejects the connection's class; the transaction is then freed.
    t->SetConnection(connection);
    // Makes sure of the base link when an override did not record it; if it did, this call returns
    // at once.
    t->LinkConnection(connection);
    return t.release();
}

namespace {
// T has to be TKLR_Statement or derived from it, because the fallback calls that class's
// SetConnection by name, past the library's override. KLR_GetCursor comes in with T = TKLR_Cursor.
template <class T>
T* BindStatement(T* made, TKLR_Connection* connection, const QString& callerInfo, TKLR_ConnectionType type,
                 const char* what) {
    // Ownership is taken before the calls that may raise, so a half-bound object is freed.
    std::unique_ptr<T> s(Require(made, type, what));
    s->SetConnection(connection);
    // A library override that did not call the default still gets the base binding
    if (s->BoundConnection() != connection) s->TKLR_Statement::SetConnection(connection);
    s->SetCallerInfo(callerInfo);
    return s.release();
}
}  // namespace

TKLR_Statement* KLR_GetStatement(TKLR_Connection* connection, const QString& callerInfo) {
    RequireConnectionArg(connection, "KLR_GetStatement");
    const TKLR_ConnectionType type = connection->GetConnectionType();
    const TKLR_ConnectivityDLLEntryPoints ep = EntryPointsFor(type);
    if (!ep.CreateStatement) RaiseNoCreator(type, "statement");
    return BindStatement(ep.CreateStatement(), connection, callerInfo, type, "statement");
}

TKLR_Cursor* KLR_GetCursor(TKLR_Connection* connection, const QString& callerInfo) {
    RequireConnectionArg(connection, "KLR_GetCursor");
    const TKLR_ConnectionType type = connection->GetConnectionType();
    const TKLR_ConnectivityDLLEntryPoints ep = EntryPointsFor(type);
    if (!ep.CreateCursor) RaiseNoCreator(type, "cursor");
    return BindStatement(ep.CreateCursor(), connection, callerInfo, type, "cursor");
}

TKLR_Dataset* KLR_GetDataset(TKLR_Connection* connection, const QString& callerInfo) {
    RequireConnectionArg(connection, "KLR_GetDataset");
    const TKLR_ConnectionType type = connection->GetConnectionType();
    const TKLR_ConnectivityDLLEntryPoints ep = EntryPointsFor(type);
    if (!ep.CreateDataset) RaiseNoCreator(type, "dataset");
    return BindStatement(ep.CreateDataset(), connection, callerInfo, type, "dataset");
}

TKLR_StoredProcedure* KLR_GetStoredProcedure(TKLR_Connection* connection) {
    RequireConnectionArg(connection, "KLR_GetStoredProcedure");
    const TKLR_ConnectionType type = connection->GetConnectionType();
    const TKLR_ConnectivityDLLEntryPoints ep = EntryPointsFor(type);
    if (!ep.CreateStoredProcedure) RaiseNoCreator(type, "stored procedure");
    std::unique_ptr<TKLR_StoredProcedure> p(Require(ep.CreateStoredProcedure(), type, "stored procedure"));
    p->SetConnection(connection);
    // Same fallback as in BindStatement, written out because the base class named differs and no
    // caller info is set.
    if (p->BoundConnection() != connection) p->TKLR_StoredProcedure::SetConnection(connection);
    return p.release();
}

// Scripts are optional: a missing creator or a null answer gives null, which callers must test
// for. A library that cannot be loaded still raises.
TKLR_Script* KLR_GetScript(TKLR_Connection* connection) {
    RequireConnectionArg(connection, "KLR_GetScript");
    const TKLR_ConnectivityDLLEntryPoints ep = EntryPointsFor(connection->GetConnectionType());
    if (!ep.CreateScript) return nullptr;
    std::unique_ptr<TKLR_Script> s(ep.CreateScript());
    if (!s) return nullptr;
    s->SetConnection(connection);
    if (s->BoundConnection() != connection) s->TKLR_Script::SetConnection(connection);
    return s.release();
}

// Needs a type and no connection, so nothing is bound. The creator's answer is passed on as it is,
// null included.
TKLR_SQLMonitor* KLR_GetSQLMonitor(TKLR_ConnectionType type) {
    const TKLR_ConnectivityDLLEntryPoints ep = EntryPointsFor(type);
    if (!ep.CreateSQLMonitor) RaiseNoCreator(type, "SQL monitor");
    return ep.CreateSQLMonitor();
}

TKLR_BrowseServerNamesThread* KLR_GetServerNamesThread(TKLR_ConnectionType type) {
    const TKLR_ConnectivityDLLEntryPoints ep = EntryPointsFor(type);
    if (!ep.CreateServerNamesThread) RaiseNoCreator(type, "server names thread");
    return ep.CreateServerNamesThread();
}

// Null means that no connection is current or that the factory is gone.
TKLR_Connection* KLR_CurrentConnection() {
    TKLR_ConnectivityFactory* f = ConnectivityFactory();
    return f ? f->GetCurrentConnection() : nullptr;
}

void KLR_SetCurrentConnection(TKLR_Connection* connection) {
    if (TKLR_ConnectivityFactory* f = ConnectivityFactory()) f->SetCurrentConnection(connection);
}
