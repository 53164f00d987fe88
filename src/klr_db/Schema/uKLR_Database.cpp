/*
 * Keeps the lists of database-wide objects, reading each from the server when it is first asked
 * for and holding it until it is cleared. Reading goes through the DoGet and DoLoad methods, which
 * can use one shared read-only transaction and cursor made from the session's connection. The
 * database listens to its own lists and relays their item events to its list listeners. Clearing a
 * list remembers its listeners so that the next fetch can register them again, and a refresh
 * compares a list with the server's names. Contents are freed while the last reference is still
 * held.
 */
#include "uKLR_Database.h"

#include <algorithm>
#include <utility>

#include <QtCore/QSet>

#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

static const char* const kDatabaseUnit = "uKLR_DBObjectsImpl";

namespace {

// Indexed by TListKind, so the rows must keep the order of that enum. Possible owners have no
// single object type and get otUnknown.
const TKLR_ObjectType kListTypes[TKLR_Database::lkListKindCount] = {
    /* lkDotNetAssemblies */ otDatabaseDotNetAssembly,
    /* lkTriggers */ otDatabaseTrigger,
    /* lkPossibleOwners */ otUnknown,
    /* lkSchemas */ otDatabaseSchema,
    /* lkDataFiles */ otDataFile,
    /* lkLogFiles */ otLogFile,
    /* lkShadowFiles */ otShadowFile,
    /* lkDirectories */ otDirectory,
};

// The listed object whose search name (the database object's own, owner included) is `name`
IKLR_BaseInterface* ListedBySearchName(TKLR_InterfaceList* list, const QString& name) {
    if (!list) return nullptr;
    for (int i = 0; i < list->Count(); ++i) {
        IKLR_BaseInterface* item = list->Get(i);
        // The comparison is exact, case included, and the first match wins; null entries are
        // skipped.
        if (item && KLR_ItemSearchName(item) == name) return item;
    }
    return nullptr;
}

}  // namespace

// Construction and destruction

TKLR_Database::TKLR_Database() = default;

TKLR_Database::~TKLR_Database() {
    // Also what a listener made again while the last reference went
    m_contentsFreed = false;
    FreeContents();
}

int TKLR_Database::_Release() {
    // A count of 1 means this call gives up the last reference. Freeing happens before the count
    // drops, so a listener that takes and returns a reference meanwhile goes from 1 to 2 and back,
    // never to 0.
    if (RefCount() == 1 && !m_contentsFreed) {
        // Listeners told of the lists' end may still look at the database
        FreeContents();
    }
    return TInterfacedObject::_Release();
}

void TKLR_Database::FreeContents() {
    if (m_contentsFreed) return;
    // Set before any freeing, so a release made by a listener during the teardown does not start
    // it again.
    m_contentsFreed = true;
    m_availableSchemas.reset();
    m_possibleOwnerNames.reset();
    // The cursor first: it is bound to the transaction
    delete std::exchange(m_metadataCursor, nullptr);
    delete std::exchange(m_metadataTransaction, nullptr);
    for (int k = 0; k < lkListKindCount; ++k) {
        // The slot is emptied before the list is destroyed, so a listener that asks for it
        // meanwhile does not get the dying list.
        TKLR_InterfaceList* list = std::exchange(m_lists[size_t(k)], nullptr);
        DestroyListAndItems(list);
    }
    for (auto& store : m_keptListeners) store.clear();
    // Comes last because the database is still registered with the lists destroyed above and can
    // relay their events until here.
    m_listListeners.Clear();
}

// Abstract operations

bool TKLR_Database::SupportsObjectType(TKLR_ObjectType) { KLR_ABSTRACT(TKLR_Database, SupportsObjectType); }

IKLR_DatabaseObject* TKLR_Database::CreateDatabaseObject(TKLR_ObjectType) {
    KLR_ABSTRACT(TKLR_Database, CreateDatabaseObject);
}

void TKLR_Database::DoGetAvailableSchemas() { KLR_ABSTRACT(TKLR_Database, DoGetAvailableSchemas); }

void TKLR_Database::GetObjectNames(TKLR_ObjectType, KStringList&) { KLR_ABSTRACT(TKLR_Database, GetObjectNames); }

// The session's view

IKLR_Schema* TKLR_Database::GetDefaultSchema() { return m_session ? m_session->GetDefaultSchema() : nullptr; }

// Without a session the caller still gets a list, an empty one, and needs no null check.
IInterfaceList TKLR_Database::GetAllObjects(TKLR_ObjectType objectType) {
    if (m_session) return m_session->GetAllObjects(objectType);
    return IInterfaceList(new TInterfaceList);
}

// String lists

KStringList* TKLR_Database::AvailableSchemasList() {
    // The list's existence also marks it as read: once this has created it, GetAvailableSchemas
    // returns it as it is and does not ask the server.
    if (!m_availableSchemas) m_availableSchemas = std::make_unique<KStringList>();
    return m_availableSchemas.get();
}

KStringList* TKLR_Database::PossibleOwnerNamesList() {
    if (!m_possibleOwnerNames) m_possibleOwnerNames = std::make_unique<KStringList>();
    return m_possibleOwnerNames.get();
}

KStringList* TKLR_Database::GetAvailableSchemas() {
    if (m_availableSchemas) return m_availableSchemas.get();
    // Created before the read because DoGetAvailableSchemas takes no argument and has to reach the
    // list through the database.
    KStringList* names = AvailableSchemasList();
    // Filled once; a failure leaves what was read
    try {
        DoGetAvailableSchemas();
    } catch (...) {
        // Sorted on failure too, since the partly filled list stays and later calls return it
        // without reading again.
        names->Lines().sort(Qt::CaseInsensitive);
        throw;
    }
    names->Lines().sort(Qt::CaseInsensitive);
    return names;
}

// Unlike the available schemas, these names keep the order in which they were filled in.
KStringList* TKLR_Database::GetPossibleOwnerNames() {
    if (m_possibleOwnerNames) return m_possibleOwnerNames.get();
    KStringList* names = PossibleOwnerNamesList();
    DoGetPossibleOwnerNames();
    return names;
}

// Fetching

TKLR_InterfaceList* TKLR_Database::Fetch(TListKind kind, void (TKLR_Database::*fill)()) {
    // An empty list counts as fetched too: a database without triggers is not asked again until
    // the list is cleared.
    if (m_lists[kind]) return m_lists[kind];
    auto* list = new TKLR_InterfaceList(kListTypes[kind]);
    // Stored before the fill, which gets no list passed: a getter called from within it returns
    // this list instead of starting a second fetch.
    m_lists[kind] = list;
    // The listeners clients had registered with the list before it was cleared come back
    for (IKLR_ListListener* l : m_keptListeners[kind]) list->RegisterListener(l);
    // Sent after the kept listeners are back, so they hear of the new list, and before the fill,
    // so it is still empty.
    list->FireEvent(leAfterCreate, nullptr);
    try {
        (this->*fill)();
        list->Sort();
    } catch (...) {
        // A half-read list is thrown away and the slot emptied, so the next call reads again from
        // the start.
        TKLR_InterfaceList* l = std::exchange(m_lists[kind], nullptr);
        DestroyListAndItems(l);
        throw;
    }
    // Registered only after the fill, so the objects read from the server are not relayed as newly
    // added ones.
    list->RegisterListener(this);
    return list;
}

TKLR_InterfaceList* TKLR_Database::GetDotNetAssemblies() {
    return Fetch(lkDotNetAssemblies, &TKLR_Database::DoGetDotNetAssemblies);
}
TKLR_InterfaceList* TKLR_Database::GetTriggers() { return Fetch(lkTriggers, &TKLR_Database::DoGetTriggers); }
TKLR_InterfaceList* TKLR_Database::GetPossibleOwners() {
    return Fetch(lkPossibleOwners, &TKLR_Database::DoGetPossibleOwners);
}
TKLR_InterfaceList* TKLR_Database::GetSchemas() { return Fetch(lkSchemas, &TKLR_Database::DoGetSchemas); }
TKLR_InterfaceList* TKLR_Database::GetDataFiles() { return Fetch(lkDataFiles, &TKLR_Database::DoGetDataFiles); }
TKLR_InterfaceList* TKLR_Database::GetLogFiles() { return Fetch(lkLogFiles, &TKLR_Database::DoGetLogFiles); }
TKLR_InterfaceList* TKLR_Database::GetShadows() { return Fetch(lkShadowFiles, &TKLR_Database::DoGetShadowFiles); }
TKLR_InterfaceList* TKLR_Database::GetDirectories() {
    return Fetch(lkDirectories, &TKLR_Database::DoGetDirectories);
}

// Goes through the getters, so asking for a list that was not read yet queries the server.
// Possible owners cannot be reached by object type.
TKLR_InterfaceList* TKLR_Database::ListOfType(TKLR_ObjectType objectType) {
    switch (objectType) {
    case otDataFile: return GetDataFiles();
    case otDatabaseTrigger: return GetTriggers();
    case otDatabaseDotNetAssembly: return GetDotNetAssemblies();
    case otDatabaseSchema: return GetSchemas();
    case otLogFile: return GetLogFiles();
    case otShadowFile: return GetShadows();
    case otDirectory: return GetDirectories();
    default: return nullptr;
    }
}

// Never returns null, so callers such as RefreshObjectList use the result unchecked.
TKLR_InterfaceList* TKLR_Database::GetObjectList(TKLR_ObjectType objectType) {
    TKLR_InterfaceList* list = ListOfType(objectType);
    if (!list) throw EKLR(QStringLiteral("Unhandled object type in TKLR_Database.GetObjectList."));
    return list;
}

// Metadata cursor and transaction

TKLR_Transaction* TKLR_Database::GetTrans() {
    if (!m_metadataTransaction) {
        TKLR_Connection* connection = m_session ? m_session->GetConnection() : nullptr;
        KLR_ASSERT(connection, kDatabaseUnit, "TKLR_Database.GetTrans: the database's session has no connection");
        TKLR_Transaction* t = connection->NewTransaction();
        // The transaction is stored in the member only once it is fully set up; after a failure
        // the member stays null and the next call starts afresh.
        try {
            t->SetReadOnly(true);
            TKLR_TransactionIsolation iso;
            // Under snapshot isolation the metadata queries of one transaction see the same
            // committed state, even while others change the database.
            iso.Level = isoSnapshot;
            t->SetIsolation(iso);
        } catch (...) {
            delete t;
            throw;
        }
        m_metadataTransaction = t;
    }
    return m_metadataTransaction;
}

TKLR_Cursor* TKLR_Database::GetQ() {
    if (!m_metadataCursor) {
        TKLR_Connection* connection = m_session ? m_session->GetConnection() : nullptr;
        KLR_ASSERT(connection, kDatabaseUnit, "TKLR_Database.GetQ: the database's session has no connection");
        // Fetched before the cursor is made, so a failure here leaves no cursor to free.
        TKLR_Transaction* t = GetTrans();
        TKLR_Cursor* q = connection->NewCursor(ClassName() + QStringLiteral(".DatabaseCursor"));
        try {
            q->SetTransaction(t);
        } catch (...) {
            delete q;
            throw;
        }
        m_metadataCursor = q;
    }
    return m_metadataCursor;
}

void TKLR_Database::CloseAndCommit() {
    // The cursor is closed before its transaction ends. Both objects are kept, and GetQ and
    // GetTrans hand them out again. With nothing open the call does nothing.
    if (m_metadataCursor && m_metadataCursor->GetActive()) m_metadataCursor->Close();
    if (m_metadataTransaction && m_metadataTransaction->GetInTransaction()) m_metadataTransaction->Commit();
}

void TKLR_Database::CloseAndRollback() {
    if (m_metadataCursor && m_metadataCursor->GetActive()) m_metadataCursor->Close();
    if (m_metadataTransaction && m_metadataTransaction->GetInTransaction()) m_metadataTransaction->Rollback();
}

// Adding, changing, removing, dropping

void TKLR_Database::AddDatabaseObject(IKLR_DatabaseObject* object) {
    if (!object) return;
    IInterface* o = object;
    TKLR_InterfaceList* list = nullptr;
    // The first interface that matches decides, so the order of the tests matters for an object
    // supporting several; log and shadow files are asked for before data files. An object that
    // matches none is ignored.
    if (Supports<IKLR_DatabaseDotNetAssembly>(o)) list = GetDotNetAssemblies();
    else if (Supports<IKLR_DatabaseTrigger>(o)) list = GetTriggers();
    else if (Supports<IKLR_DatabaseSchema>(o)) list = GetSchemas();
    else if (Supports<IKLR_LogFile>(o)) list = GetLogFiles();
    else if (Supports<IKLR_ShadowFile>(o)) list = GetShadows();
    else if (Supports<IKLR_DataFile>(o)) list = GetDataFiles();
    else if (Supports<IKLR_Directory>(o)) list = GetDirectories();
    if (list) list->Add(object);
}

void TKLR_Database::ModifyDatabaseObject(IKLR_DatabaseObject* changedCopy) {
    if (!changedCopy) return;
    IInterface* o = changedCopy;
    if (Supports<IKLR_DatabaseDotNetAssembly>(o)) ModifyObject(GetDotNetAssemblies(), changedCopy);
    else if (Supports<IKLR_DatabaseTrigger>(o)) ModifyObject(GetTriggers(), changedCopy);
    else if (Supports<IKLR_DatabaseSchema>(o)) ModifyObject(GetSchemas(), changedCopy);
}

void TKLR_Database::ModifyObject(TKLR_InterfaceList* list, IKLR_DatabaseObject* changedCopy) {
    if (!list || !changedCopy) return;
    // The copy must still have the search name of the listed object, as that is the only link
    // between the two.
    IKLR_BaseInterface* listed = ListedBySearchName(list, changedCopy->GetSearchName());
    if (!listed) throw EKLR(QStringLiteral("Item %1 not found in list").arg(changedCopy->GetName()));
    listed->ModifyFromChangedCopy(changedCopy);
    if (auto* dbo = Supports<IKLR_DatabaseObject>(listed)) dbo->CheckValidness();
    // The list is told last, when the listed object already has its new values and its validity
    // has been checked.
    list->ModifyItem(listed, changedCopy);
}

void TKLR_Database::DeleteItemByName(IKLR_BaseInterface* object) {
    if (!object) return;
    IInterface* o = object;
    TKLR_InterfaceList* list = nullptr;
    if (Supports<IKLR_DatabaseTrigger>(o)) list = GetTriggers();
    else if (Supports<IKLR_DatabaseDotNetAssembly>(o)) list = GetDotNetAssemblies();
    else if (Supports<IKLR_Directory>(o)) list = GetDirectories();
    else if (Supports<IKLR_DatabaseSchema>(o)) list = GetSchemas();
    else if (Supports<IKLR_LogFile>(o)) list = GetLogFiles();
    else if (Supports<IKLR_ShadowFile>(o)) list = GetShadows();
    else if (Supports<IKLR_DataFile>(o)) list = GetDataFiles();
    // Looked up by search name, so the caller may pass a copy or another instance of the listed
    // object.
    if (list) list->DeleteItem(ListedBySearchName(list, KLR_ItemSearchName(object)));
}

void TKLR_Database::DropObject(IKLR_DatabaseObject* object) {
    KLR_ASSERT(object, kDatabaseUnit, "TKLR_Database.DropObject: no object");
    // Runs no SQL and takes nothing out of a list here; a TKLR_DatabaseObject answers by sending
    // oeObjectDropped to its own listeners.
    object->ObjectDropped();
}

void TKLR_Database::DropObjectBySearchName(const QString& searchName, TKLR_ObjectType objectType) {
    if (auto* dbo = Supports<IKLR_DatabaseObject>(ListedBySearchName(GetObjectList(objectType), searchName)))
        DropObject(dbo);
}

// Clearing, refreshing, loading

void TKLR_Database::ClearList(TListKind kind) {
    TKLR_InterfaceList* list = m_lists[kind];
    if (!list) return;
    // The database leaves first, for two reasons: the listeners saved below must not include it,
    // as Fetch registers it itself, and events from the list's destruction are then not relayed.
    list->UnRegisterListener(this);
    auto& store = m_keptListeners[kind];
    store = list->Listeners();
    m_lists[kind] = nullptr;
    DestroyListAndItems(list);
}

// Drops the object lists only; the name lists, the metadata cursor and the transaction stay.
void TKLR_Database::Clear() {
    static const TListKind order[] = {lkDotNetAssemblies, lkTriggers, lkPossibleOwners, lkSchemas,
                                      lkDataFiles,        lkLogFiles, lkShadowFiles,    lkDirectories};
    for (TListKind k : order) ClearList(k);
}

void TKLR_Database::RefreshObjectList(TKLR_ObjectType objectType) {
    // A list not read before is fetched in full here and then compared with the names.
    TKLR_InterfaceList* list = GetObjectList(objectType);
    KStringList names;
    GetObjectNames(objectType, names);
    names.Lines().sort(Qt::CaseInsensitive);
    QSet<QString> onServer;
    for (const QString& n : names) onServer.insert(n.toCaseFolded());
    // Objects the server no longer has (names compared without case)
    for (int i = list->Count() - 1; i >= 0; --i) {
        // Destroying an item can make listeners remove others, so the list may have shrunk below i
        // since the last round.
        if (i >= list->Count()) continue;
        IKLR_BaseInterface* item = list->Get(i);
        if (!onServer.contains(KLR_ItemSearchName(item).toCaseFolded())) list->DestroyItem(item);
    }
    // Objects the list does not have yet (search names compared exactly). A load adds to the
    // list, so what is listed is looked at again after it: a name the server reports twice is
    // loaded once.
    QSet<QString> listed;
    auto collectListed = [&] {
        listed.clear();
        for (int i = 0; i < list->Count(); ++i) listed.insert(KLR_ItemSearchName(list->Get(i)));
    };
    collectListed();
    int listedCount = list->Count();
    for (int i = names.Count() - 1; i >= 0; --i) {
        if (listed.contains(names[i])) continue;
        LoadDatabaseObject(names[i], objectType);
        // A changed count is the sign that something was loaded, which saves a rescan otherwise.
        // With A listed and the names A, B, B, the first B is loaded and the count goes from 1 to
        // 2; the rescan then finds B, and the second is skipped.
        if (list->Count() != listedCount) {
            collectListed();
            listedCount = list->Count();
        }
    }
}

void TKLR_Database::LoadDatabaseObject(const QString& name, TKLR_ObjectType objectType) {
    KLR_ASSERT(DatabaseObjects.Contains(objectType) || StorageObjects.Contains(objectType), kDatabaseUnit,
               QStringLiteral("TKLR_Database.LoadDatabaseObject: object type %1 is no database object type")
                   .arg(int(objectType)));
    TListKind kind;
    switch (objectType) {
    case otDatabaseTrigger: kind = lkTriggers; break;
    case otDatabaseDotNetAssembly: kind = lkDotNetAssemblies; break;
    case otDatabaseSchema: kind = lkSchemas; break;
    case otDirectory: kind = lkDirectories; break;
    default: throw EKLR(QStringLiteral("Unhandeld object type in TKLR_Database.LoadDatabaseObject (1)"));
    }
    // A list not read yet needs no single load, because its first fetch reads all objects anyway.
    if (!m_lists[kind]) return;
    switch (kind) {
    case lkTriggers: DoLoadTrigger(name); break;
    case lkDotNetAssemblies: DoLoadDotNetAssembly(name); break;
    case lkSchemas: DoLoadDatabaseSchema(name); break;
    default: DoLoadDirectory(name); break;
    }
}

// Listening and relaying

void TKLR_Database::RegisterListListener(IKLR_ListListener* listener) {
    if (listener) m_listListeners.Add(listener);
}

void TKLR_Database::UnregisterListListener(IKLR_ListListener* listener) {
    m_listListeners.Remove(listener);
    // A listener may go away while its list is cleared. Left in the store, it would be registered
    // again by the next Fetch through a stale pointer.
    for (auto& store : m_keptListeners) store.erase(std::remove(store.begin(), store.end(), listener), store.end());
}

void TKLR_Database::FireListItemEvent(TKLR_InterfaceList* list, IKLR_BaseInterface* item,
                                      TKLR_ListEventType eventType, const QString& customText) {
    if (m_listListeners.Count() == 0) return;
    // The IPtr holds a reference for the whole round, so a listener that takes and releases one
    // does not free the event for the next.
    IPtr<IKLR_ListEvent> event(new TKLR_ListEvent(eventType, item, nullptr, list, customText));
    m_listListeners.ForEach([&](IKLR_ListListener* l) { l->ListEvent(event.get()); }, false);
}

void TKLR_Database::ListEvent(IKLR_ListEvent* event) {
    if (!event) return;
    switch (event->GetEventType()) {
    case leItemAdded:
    case leItemRemoved:
    case leItemModified:
    case leBeforeDestroy:
    case leItemRenamed:
        // The sender passed on is the list and not the database, so a client listening here can
        // tell which list changed.
        FireListItemEvent(event->GetSender(), event->GetItem(), event->GetEventType(), event->GetCustomData());
        break;
    default: break;
    }
}
