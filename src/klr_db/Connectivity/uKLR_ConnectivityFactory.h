// The connectivity factory: loads the connectivity library of a connection type on first use,
// keeps the creators each library registers, makes every access object through them, lists the
// live connections, tells its listeners of new ones, and holds the current connection.
//
// A connectivity library is a plug-in (klrc_*.so, looked up in the program's folder, or in
// KELDARA_PLUGIN_DIR when set) exporting
//     KLR_PLUGIN_EXPORT void KLR_RegisterConnectivityEntryPoints();
// which fills one TKLR_ConnectivityDLLEntryPoints per connection type it serves and hands each
// to the overload below. Libraries are never unloaded.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include <QtCore/QString>

#include "uKLR_DBEvents.h"
#include "uKLR_Interface.h"
#include "uKLR_ListenerList.h"
#include "uKLR_Types.h"

class TKLR_BrowseServerNamesThread;
class TKLR_Connection;
class TKLR_Cursor;
class TKLR_Dataset;
class TKLR_SQLMonitor;
class TKLR_Script;
class TKLR_Statement;
class TKLR_StoredProcedure;
class TKLR_Transaction;

using TKLR_CreateConnection = TKLR_Connection* (*)();
using TKLR_CreateTransaction = TKLR_Transaction* (*)();
using TKLR_CreateStatement = TKLR_Statement* (*)();
using TKLR_CreateCursor = TKLR_Cursor* (*)();
using TKLR_CreateDataset = TKLR_Dataset* (*)();
using TKLR_CreateStoredProcedure = TKLR_StoredProcedure* (*)();
using TKLR_CreateScript = TKLR_Script* (*)();
using TKLR_CreateSQLMonitor = TKLR_SQLMonitor* (*)();
using TKLR_CreateServerNamesThread = TKLR_BrowseServerNamesThread* (*)();

// The record a library registers per connection type. Every creator takes nothing and answers a
// new object that belongs to the caller. An empty creator means the library does not make such
// objects (for scripts and SQL monitors a creator may also answer nil).
struct TKLR_ConnectivityDLLEntryPoints {
    TKLR_ConnectionType ConnectionType = ctUndefined;
    TKLR_CreateConnection CreateConnection = nullptr;
    TKLR_CreateTransaction CreateTransaction = nullptr;
    TKLR_CreateStatement CreateStatement = nullptr;
    TKLR_CreateCursor CreateCursor = nullptr;
    TKLR_CreateDataset CreateDataset = nullptr;
    TKLR_CreateStoredProcedure CreateStoredProcedure = nullptr;
    TKLR_CreateScript CreateScript = nullptr;
    TKLR_CreateSQLMonitor CreateSQLMonitor = nullptr;
    TKLR_CreateServerNamesThread CreateServerNamesThread = nullptr;
};
// Natural 64-bit layout: the type byte, padding to 8, nine pointers
static_assert(sizeof(void*) == 8, "the entry-point record is laid out for 64-bit pointers");
static_assert(sizeof(TKLR_ConnectivityDLLEntryPoints) == 80);
static_assert(offsetof(TKLR_ConnectivityDLLEntryPoints, ConnectionType) == 0);
static_assert(offsetof(TKLR_ConnectivityDLLEntryPoints, CreateConnection) == 8);
static_assert(offsetof(TKLR_ConnectivityDLLEntryPoints, CreateScript) == 56);
static_assert(offsetof(TKLR_ConnectivityDLLEntryPoints, CreateServerNamesThread) == 72);

class TKLR_ConnectivityFactory : public virtual TNonCountedObject, public virtual IKLR_ConnectionListener {
public:
    TKLR_ConnectivityFactory();
    ~TKLR_ConnectivityFactory() override;

    // The factory answers no interface
    IInterface* QueryInterfaceObject(const TGUID&) override { return nullptr; }
    // Follows its connections: cetDestroy takes one out of the live list (and empties the
    // current connection when it was that one)
    void KLR_ConnectionEvent(IKLR_ConnectionEvent* event) override;

    // Registering removes an earlier registration of the same listener and appends it
    void RegisterConnectionListener(IKLR_ConnectionListener* listener);
    void UnregisterConnectionListener(IKLR_ConnectionListener* listener);
    int GetConnectionListenerCount() const { return m_listeners.Count(); }

    // Live connections in creation order
    int GetConnectionCount() const;
    TKLR_Connection* GetConnectionFromList(int index) const;
    // A new, unconnected connection of the type (what KLR_GetConnection calls)
    TKLR_Connection* GetConnection(TKLR_ConnectionType type);

    // The creators of a type, loading its library when needed; raises
    // "Error loading \"<file>\"" when it cannot be loaded or registers nothing for the type.
    TKLR_ConnectivityDLLEntryPoints GetEntryPoints(TKLR_ConnectionType type);
    // Stores the record's creators in its type's slot (the slot's library handle is kept)
    void RegisterEntryPoints(const TKLR_ConnectivityDLLEntryPoints& entryPoints);

    // In-process registration (tests, built-in libraries): the slot counts as loaded
    void RegisterInProcess(const TKLR_ConnectivityDLLEntryPoints& entryPoints);
    // Empties a slot, so the next request loads its library again (nothing is unloaded)
    void ResetSlot(TKLR_ConnectionType type);
    // The library file of a type ("klrc_fb.so"); setting it empties the slot
    QString GetLibraryFile(TKLR_ConnectionType type) const;
    void SetLibraryFile(TKLR_ConnectionType type, const QString& fileName);
    bool IsLoaded(TKLR_ConnectionType type) const;
    // Folder searched for libraries: the plug-in loader's (KLR_PluginFolder: KELDARA_PLUGIN_DIR
    // when set, else the program's folder)
    static QString PluginFolder();

    TKLR_Connection* GetCurrentConnection() const;
    void SetCurrentConnection(TKLR_Connection* connection);

private:
    struct TSlot {
        void* Handle = nullptr;
        bool Registered = false;
        TKLR_ConnectivityDLLEntryPoints EntryPoints;
        QString FileName;
    };
    void AddLiveConnection(TKLR_Connection* connection);

    mutable std::mutex m_mutex;  // slots, live list, current connection
    std::mutex m_loadMutex;      // one library load at a time
    TSlot m_slots[KLR_CONNECTION_TYPE_COUNT];
    std::vector<TKLR_Connection*> m_live;
    TKLR_Connection* m_current = nullptr;
    KListenerList<IKLR_ConnectionListener> m_listeners;
};

// The program's factory (nil only after the library was finalised)
TKLR_ConnectivityFactory* ConnectivityFactory();

// Called back by a library from its own KLR_RegisterConnectivityEntryPoints() (C++ linkage, so
// that looking the library's export up by name never finds this one)
void KLR_RegisterConnectivityEntryPoints(const TKLR_ConnectivityDLLEntryPoints& entryPoints);

TKLR_Connection* KLR_GetConnection(TKLR_ConnectionType type);
// A new connection with the settings of `connection`, marked as a clone; connected when asked
TKLR_Connection* KLR_CloneConnection(TKLR_Connection* connection, bool connect);
TKLR_Transaction* KLR_GetTransaction(TKLR_Connection* connection, bool separateTransaction);
TKLR_Statement* KLR_GetStatement(TKLR_Connection* connection, const QString& callerInfo = QString());
TKLR_Cursor* KLR_GetCursor(TKLR_Connection* connection, const QString& callerInfo = QString());
TKLR_Dataset* KLR_GetDataset(TKLR_Connection* connection, const QString& callerInfo = QString());
TKLR_StoredProcedure* KLR_GetStoredProcedure(TKLR_Connection* connection);
// nil when the library has no script executor
TKLR_Script* KLR_GetScript(TKLR_Connection* connection);
TKLR_SQLMonitor* KLR_GetSQLMonitor(TKLR_ConnectionType type);
TKLR_BrowseServerNamesThread* KLR_GetServerNamesThread(TKLR_ConnectionType type);

TKLR_Connection* KLR_CurrentConnection();
void KLR_SetCurrentConnection(TKLR_Connection* connection);
