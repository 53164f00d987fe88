// The generic database: the objects that belong to a database as a whole rather than to one
// schema (data, log and shadow files, directories, database triggers, .NET assemblies, the
// database schemas and the possible owners), one list per kind. Every object module derives its
// database class from TKLR_Database and supplies the catalog reading through the fill (DoGet...),
// load (DoLoad...) and name (GetObjectNames) hooks.
//
// The database is reference counted: hold it in an IPtr from its creation; it is freed when the
// last reference goes. It keeps its session as a plain reference (the session holds the
// database). Each list is made the first time it is asked for and belongs to the database with
// its objects. Listeners that clients registered with a list come back when the list is made
// again after Clear; the database relays its lists' events to its own listeners in
// registration order.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "uKLR_DBObjectsImpl.h"

class TKLR_Cursor;
class TKLR_Transaction;

class TKLR_Database : public TObject,
                      public virtual TInterfacedObject,
                      public virtual IKLR_ListListener,
                      public virtual IKLR_Database {
public:
    TKLR_Database();
    ~TKLR_Database() override;

    // The last reference frees the lists while the database is whole
    int _Release() override;

    // IKLR_ListListener: relays the events of the database's lists
    void ListEvent(IKLR_ListEvent* event) override;

    // IKLR_Database
    IKLR_DatabaseSession* GetSession() override { return m_session; }
    void SetSession(IKLR_DatabaseSession* value) override { m_session = value; }
    // Made and filled (DoGetAvailableSchemas) on first use, sorted
    KStringList* GetAvailableSchemas() override;
    // The session's
    IKLR_Schema* GetDefaultSchema() override;
    IInterfaceList GetAllObjects(TKLR_ObjectType objectType) override;
    // The list of a database-level or storage kind; other kinds raise
    TKLR_InterfaceList* GetObjectList(TKLR_ObjectType objectType) override;
    // The lists, fetched on first use
    TKLR_InterfaceList* GetDataFiles() override;
    TKLR_InterfaceList* GetLogFiles() override;
    TKLR_InterfaceList* GetShadows() override;
    TKLR_InterfaceList* GetDirectories() override;
    TKLR_InterfaceList* GetDotNetAssemblies() override;
    TKLR_InterfaceList* GetTriggers() override;
    TKLR_InterfaceList* GetSchemas() override;
    TKLR_InterfaceList* GetPossibleOwners() override;
    // Made and filled (DoGetPossibleOwnerNames) on first use
    KStringList* GetPossibleOwnerNames() override;
    bool SupportsObjectType(TKLR_ObjectType objectType) override;              // abstract
    IKLR_DatabaseObject* CreateDatabaseObject(TKLR_ObjectType objectType) override;  // abstract
    // The base leaves the index unchanged
    void GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) override {}
    // Appends the object to the list of its kind; objects of other kinds are ignored
    void AddDatabaseObject(IKLR_DatabaseObject* object) override;
    // Assemblies, database triggers and database schemas take over the copy; others are ignored
    void ModifyDatabaseObject(IKLR_DatabaseObject* changedCopy) override;
    // Removes the object from the list of its kind by its search name; other kinds are ignored
    void DeleteItemByName(IKLR_BaseInterface* object) override;
    void DropObject(IKLR_DatabaseObject* object) override;
    void DropObjectBySearchName(const QString& searchName, TKLR_ObjectType objectType) override;
    // Frees every list with its objects, keeping the listeners clients had registered with them
    void Clear() override;
    // Destroys the listed objects the server no longer has and loads those it has in addition
    void RefreshObjectList(TKLR_ObjectType objectType) override;
    void RegisterListListener(IKLR_ListListener* listener) override;
    // Also forgets the listener in every store of kept listeners
    void UnregisterListListener(IKLR_ListListener* listener) override;

    // Loads one object of a fetched list through the kind's load hook; nothing when the list
    // was not fetched yet
    void LoadDatabaseObject(const QString& name, TKLR_ObjectType objectType);
    // One new list event to every listener of the database, first to last
    void FireListItemEvent(TKLR_InterfaceList* list, IKLR_BaseInterface* item, TKLR_ListEventType eventType,
                           const QString& customText = QString());
    // The listed object with the copy's search name takes over the copy; raises when none is listed
    void ModifyObject(TKLR_InterfaceList* list, IKLR_DatabaseObject* changedCopy);

    // The server's search names of all objects of a kind (abstract)
    virtual void GetObjectNames(TKLR_ObjectType objectType, KStringList& names);

    // The lists as they stand, without fetching (nullptr until fetched); fill hooks add to them
    enum TListKind : uint8_t {
        lkDotNetAssemblies, lkTriggers, lkPossibleOwners, lkSchemas, lkDataFiles, lkLogFiles, lkShadowFiles,
        lkDirectories, lkListKindCount
    };
    TKLR_InterfaceList* List(TListKind kind) const { return m_lists[kind]; }
    // The listeners kept for a list (for inspection)
    const std::vector<IKLR_ListListener*>& KeptListeners(TListKind kind) const { return m_keptListeners[kind]; }
    int ListListenerCount() const { return m_listListeners.Count(); }

protected:
    // Fills the available-schemas list (abstract)
    virtual void DoGetAvailableSchemas();
    // Fill hooks: add the catalog's objects to the lists (List(kind)) or string list
    virtual void DoGetDotNetAssemblies() {}
    virtual void DoGetTriggers() {}
    virtual void DoGetPossibleOwners() {}
    virtual void DoGetPossibleOwnerNames() {}
    virtual void DoGetSchemas() {}
    virtual void DoGetDataFiles() {}
    virtual void DoGetLogFiles() {}
    virtual void DoGetShadowFiles() {}
    virtual void DoGetDirectories() {}
    // Load hooks (the base does nothing)
    virtual void DoLoadDirectory(const QString& name) {}
    virtual void DoLoadTrigger(const QString& name) {}
    virtual void DoLoadDatabaseSchema(const QString& name) {}
    virtual void DoLoadDotNetAssembly(const QString& name) {}

    // The string lists the fill hooks write to (made on first use)
    KStringList* AvailableSchemasList();
    KStringList* PossibleOwnerNamesList();

    // The metadata transaction (read-only, snapshot, made with the session connection's
    // NewTransaction) and the cursor bound to it, made on first use
    TKLR_Transaction* GetTrans();
    TKLR_Cursor* GetQ();
    void CloseAndCommit();
    void CloseAndRollback();

private:
    TKLR_InterfaceList* Fetch(TListKind kind, void (TKLR_Database::*fill)());
    TKLR_InterfaceList* ListOfType(TKLR_ObjectType objectType);
    void ClearList(TListKind kind);
    void FreeContents();

    std::array<TKLR_InterfaceList*, lkListKindCount> m_lists{};
    // Stores of kept listeners: plain references, never called through while stored
    std::array<std::vector<IKLR_ListListener*>, lkListKindCount> m_keptListeners;
    KListenerList<IKLR_ListListener> m_listListeners;
    IKLR_DatabaseSession* m_session = nullptr;  // not counted
    std::unique_ptr<KStringList> m_availableSchemas;
    std::unique_ptr<KStringList> m_possibleOwnerNames;
    TKLR_Cursor* m_metadataCursor = nullptr;
    TKLR_Transaction* m_metadataTransaction = nullptr;
    bool m_contentsFreed = false;
};

// A counted reference to a database
using TKLR_DatabasePtr = IPtr<TKLR_Database>;
