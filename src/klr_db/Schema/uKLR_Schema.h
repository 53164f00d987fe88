// The generic schema: one server catalog behind one connection, seen as one list of objects per
// object kind. Every object module derives its schema class from TKLR_Schema and supplies the
// catalog reading through the fill (DoGet...), load (DoLoad...) and reload (DoReload...) hooks.
//
// The schema owns its lists and fetches each the first time it is asked for; it keeps related
// lists consistent (relations with tables and views, the constraint lists with each other and
// with their tables, indices and triggers with their relations), carries the listeners that
// clients registered with a list across Clear, holds the metadata cursor and its transaction, and
// relays list events to its own listeners in registration order.
//
// Ownership: a table or view belongs to the tables or views list and is also held by the
// relations list; a check, unique or foreign-key constraint belongs to its kind's list and is
// also held by the constraints list; a primary key belongs to its table. Objects given to
// DestroyObject wait in DestroyedObjects until the next Clear or the schema's end. Free a schema
// with FreeObject, so that the module's own Clear runs while the schema is whole.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "uKLR_DBEvents.h"
#include "uKLR_DBObjectsImpl.h"

class TKLR_Cursor;

class TKLR_Schema : public TKLR_BaseObject,
                    public virtual IKLR_ConnectionListener,
                    public virtual IKLR_Dropable,
                    public virtual IKLR_ObjectListener,
                    public virtual IKLR_ListListener,
                    public virtual IKLR_Schema {
public:
    TKLR_Schema();
    ~TKLR_Schema() override;
    void BeforeDestruction() override;

    // IKLR_BaseInterface (through IKLR_Schema)
    TObject* GetImplementor() override { return this; }
    IKLR_Schema* GetCurrentSchema() override;  // abstract: modules answer the schema itself

    // The object lists (fetched on first use)
    TKLR_InterfaceList* GetRelations() override;
    TKLR_InterfaceList* GetTables() override;
    TKLR_InterfaceList* GetRules() override;
    TKLR_InterfaceList* GetDefaults() override;
    TKLR_InterfaceList* GetSystemTables() override;
    TKLR_InterfaceList* GetViews() override;
    TKLR_InterfaceList* GetExceptions() override;
    TKLR_InterfaceList* GetTriggers() override;
    TKLR_InterfaceList* GetIndices() override;
    TKLR_InterfaceList* GetSystemIndices() override;
    TKLR_InterfaceList* GetStoredProcedures() override;
    TKLR_InterfaceList* GetStoredFunctions() override;
    TKLR_InterfaceList* GetStoredModules() override;
    TKLR_InterfaceList* GetStoredModuleHeaders() override;
    TKLR_InterfaceList* GetDomains() override;
    TKLR_InterfaceList* GetAliasses() override;
    TKLR_InterfaceList* GetExternalFunctions() override;
    TKLR_InterfaceList* GetBLOBFilters() override;
    TKLR_InterfaceList* GetRoles() override;
    TKLR_InterfaceList* GetSequences() override;
    TKLR_InterfaceList* GetLibraries() override;
    TKLR_InterfaceList* GetJavaSources() override;
    TKLR_InterfaceList* GetXMLSchemaCollections() override;
    TKLR_InterfaceList* GetGroups() override;
    TKLR_InterfaceList* GetConstraints() override;
    TKLR_InterfaceList* GetCheckConstraints() override;
    TKLR_InterfaceList* GetUniqueConstraints() override;
    TKLR_InterfaceList* GetPrimaryKeyConstraints() override;
    TKLR_InterfaceList* GetForeignKeyConstraints() override;
    TKLR_InterfaceList* GetCollations() override;
    TKLR_InterfaceList* GetCharactersets() override;
    TKLR_InterfaceList* GetGrantables() override;
    TInterfaceList* GetGrantees() override;
    TInterfaceList* GetRoleMembers() override;
    TInterfaceList* GetGroupMembers() override;
    TKLR_InterfaceList* GetServerUsers() override;
    TKLR_InterfaceList* GetUsers() override;
    TKLR_InterfaceList* GetDataFiles();
    TKLR_InterfaceList* GetObjectList(TKLR_ObjectType objectType) override;

    TKLR_Connection* GetConnection() override { return m_connection; }
    // Stores the connection; a new one gets AfterSetConnection. Changing it unregisters from the
    // previous connection and frees the metadata cursor and transaction bound to it.
    void SetConnection(TKLR_Connection* value) override;
    IKLR_DatabaseSession* GetSession() override { return m_session; }
    void SetSession(IKLR_DatabaseSession* value) override { m_session = value; }
    IKLR_Server* GetServer() override { return m_server; }
    void SetServer(IKLR_Server* value) override { m_server = value; }
    QString GetDBVersionString() override { return m_dbVersionString; }
    void SetDBVersionString(const QString& value) override { m_dbVersionString = value; }
    QString GetDefaultCharacterset() override { return m_defaultCharacterset; }
    void SetDefaultCharacterset(const QString& value) override { m_defaultCharacterset = value; }
    IKLR_SchemaOptions* GetSchemaOptions() override;              // abstract
    IKLR_SchemaObjectFactory* GetSchemaObjectFactory() override;  // abstract
    TKLR_SchemaType GetSchemaType() override;                     // abstract
    bool GetSchemaIsFetching() override { return m_schemaIsFetching; }
    TKLR_BeforeLoadObjectEvent GetBeforeLoadObject() override { return m_beforeLoadObject; }
    void SetBeforeLoadObject(TKLR_BeforeLoadObjectEvent value) override { m_beforeLoadObject = std::move(value); }
    void Clear() override;
    void RegisterListListener(IKLR_ListListener* listener) override;
    void UnregisterListListener(IKLR_ListListener* listener) override;
    void AddSchemaObject(IKLR_SchemaObject* object) override;
    void ModifySchemaObject(IKLR_SchemaObject* changedCopy) override;
    void RenamedSchemaObject(IKLR_SchemaObject* object, const QString& newName) override;
    void DeleteItemByName(IKLR_BaseInterface* object) override;
    void DestroyObject(IKLR_BaseInterface* object) override;
    void DropObject(IKLR_SchemaObject* object) override;
    void DropObjectBySearchName(const QString& searchName, TKLR_ObjectType objectType) override;
    void LoadSchemaObject(const QString& name, TKLR_ObjectType objectType) override;
    void ReloadSchemaObject(IKLR_SchemaObject* object) override;
    void RefreshObjectList(TKLR_ObjectType objectType) override;
    // Follows a definition committed elsewhere (a statement the SQL editor ran): for a known kind
    // a listed routine or index of that name read again where `altered`, then its kind's list
    // read again, with the lists a relation's definition also changes (constraints, indices,
    // triggers); for otUnknown every list read so far. A list not read yet is left alone: it is
    // read whole on first use. A failure of the kind's own list is raised; the others' are not.
    // A relation altered keeps its listed object (its columns are not read again here).
    void FollowDefinition(TKLR_ObjectType objectType, const QString& name, bool altered);
    // The list of that object type as it stands, without fetching (nullptr until fetched)
    TKLR_InterfaceList* FetchedList(TKLR_ObjectType objectType) const;
    TSearchResults* Search(const QString& text, TFindOptions options, TKLR_ObjectTypes objectTypes) override;
    IKLR_BaseInterface* ObjectByName(TKLR_ObjectType objectType, const QString& name) override;
    QString ObjectTypeToString(TKLR_ObjectType objectType, bool plural) override;
    QString GetObjectDelimitedName(const QString& name, bool nameIsLowerCase) override { return name; }
    void GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) override {}
    void SortLists() override;

    // IKLR_Dropable of the schema itself
    QString GetDropSQL() override { return QString(); }
    bool GetCanDrop() override { return true; }

    // The schema as listener of its lists, its objects and its connection
    void ListEvent(IKLR_ListEvent* event) override;
    void ObjectEvent(IKLR_ObjectEvent* event) override;
    void KLR_ConnectionEvent(IKLR_ConnectionEvent* event) override;

    // The server's search names of all objects of a type (abstract)
    virtual void GetObjectNames(TKLR_ObjectType objectType, KStringList& names);

    int DestroyedObjectCount() const { return int(m_destroyedObjects.size()); }

    // The lists as they stand, without fetching (nullptr until fetched); fill hooks add to them
    enum TListKind : uint8_t {
        lkAliasses, lkRules, lkDefaults, lkBLOBFilters, lkCollations, lkCharactersets, lkConstraints,
        lkCheckConstraints, lkUniqueConstraints, lkForeignKeyConstraints, lkPrimaryKeyConstraints, lkDataFiles,
        lkDomains, lkExceptions, lkExternalFunctions, lkStoredFunctions, lkStoredProcedures, lkStoredModules,
        lkStoredModuleHeaders, lkGrantables, lkGroups, lkRoles, lkUsers, lkIndices, lkSystemIndices, lkTriggers,
        lkSequences, lkLibraries, lkJavaSources, lkXMLSchemaCollections, lkRelations, lkTables, lkViews,
        lkSystemTables, lkListKindCount
    };
    TKLR_InterfaceList* List(TListKind kind) const { return m_lists[kind]; }

protected:
    // Registers the schema as listener of its connection
    virtual void AfterSetConnection();
    virtual void DoBeforeLoadObject(TKLR_ObjectType objectType, const QString& name, bool& doLoad);

    // Load and reload hooks (the base load hooks do nothing; the base reload hooks find the
    // object and announce leBeforeItemReload)
    virtual void DoLoadAlias(const QString& name) {}
    virtual void DoReloadAlias(const QString& name);
    virtual void DoLoadBLOBFilter(const QString& name) {}
    virtual void DoLoadConstraint(const QString& name, TKLR_ConstraintType constraintType) {}
    virtual void DoReloadConstraint(const QString& name, const QString& relationName, TKLR_ConstraintType constraintType);
    virtual void DoLoadDomain(const QString& name) {}
    virtual void DoReloadDomain(const QString& name);
    virtual void DoLoadException(const QString& name) {}
    virtual void DoReloadException(const QString& name);
    virtual void DoLoadExternalFunction(const QString& name) {}
    virtual void DoReloadExternalFunction(const QString& name);
    virtual void DoLoadStoredFunction(const QString& name) {}
    virtual void DoReloadStoredFunction(const QString& name);
    virtual void DoLoadIndex(const QString& name) {}
    virtual void DoReloadIndex(const QString& name, const QString& relationName);
    virtual void DoLoadRelation(const QString& name) {}
    virtual void DoReloadRelation(const QString& name);
    virtual void DoLoadTable(const QString& name) {}
    virtual void DoReloadTable(const QString& name) { DoReloadRelation(name); }
    virtual void DoLoadView(const QString& name) {}
    virtual void DoReloadView(const QString& name) { DoReloadRelation(name); }
    virtual void DoLoadSequence(const QString& name) {}
    virtual void DoReloadSequence(const QString& name);
    virtual void DoLoadLibrary(const QString& name) {}
    virtual void DoReloadLibrary(const QString& name);
    virtual void DoLoadJavaSource(const QString& name) {}
    virtual void DoReloadJavaSource(const QString& name);
    virtual void DoLoadXMLSchemaCollection(const QString& name) {}
    virtual void DoReloadXMLSchemaCollection(const QString& name);
    virtual void DoLoadStoredProcedure(const QString& name) {}
    virtual void DoReloadStoredProcedure(const QString& name);
    virtual void DoLoadStoredModule(const QString& name) {}
    virtual void DoReloadStoredModule(const QString& name);
    virtual void DoLoadStoredModuleHeader(const QString& name) {}
    virtual void DoReloadStoredModuleHeader(const QString& name);
    virtual void DoLoadTrigger(const QString& name) {}
    virtual void DoReloadTrigger(const QString& name);
    virtual void DoLoadUser(const QString& name) {}
    virtual void DoLoadDefault(const QString& name) {}
    virtual void DoReloadDefault(const QString& name);
    virtual void DoLoadRule(const QString& name) {}
    virtual void DoReloadRule(const QString& name);

    // Fill hooks: add the catalog's objects to the list fields below (the base does nothing)
    virtual void DoGetAliasses() {}
    virtual void DoGetRules() {}
    virtual void DoGetDefaults() {}
    virtual void DoGetBLOBFilters() {}
    virtual void DoGetCollations() {}
    virtual void DoGetCharactersets() {}
    virtual void DoGetConstraints() {}
    virtual void DoGetDataFiles() {}
    virtual void DoGetDomains() {}
    virtual void DoGetExceptions() {}
    virtual void DoGetExternalFunctions() {}
    virtual void DoGetStoredFunctions() {}
    virtual void DoGetGrantables() {}
    virtual void DoGetGrantees() {}
    virtual void DoGetGroups() {}
    virtual void DoGetIndices() {}
    virtual void DoGetPrimaryKeyConstraints() {}
    virtual void DoGetRelations() {}
    virtual void DoGetRoleMembers() {}
    virtual void DoGetGroupMembers() {}
    virtual void DoGetRoles() {}
    virtual void DoGetSequences() {}
    virtual void DoGetLibraries() {}
    virtual void DoGetJavaSources() {}
    virtual void DoGetXMLSchemaCollections() {}
    virtual void DoGetServerUsers() {}
    virtual void DoGetUsers() {}
    virtual void DoGetStoredProcedures() {}
    virtual void DoGetSystemIndices() {}
    virtual void DoGetTriggers() {}
    virtual void DoGetStoredModules() {}
    virtual void DoGetStoredModuleHeaders() {}

    // The metadata cursor (bound to the metadata transaction) and transaction, made on first use
    TKLR_Cursor* Getq();
    TKLR_Transaction* Gettrans();
    void CloseAndCommit();
    void CloseAndRollback();
    void StartFetching() { m_schemaIsFetching = true; }
    void EndFetching() { m_schemaIsFetching = false; }

    // Relaying to the schema's own listeners, in registration order
    void FireListItemEvent(TKLR_InterfaceList* list, IKLR_BaseInterface* item, TKLR_ListEventType eventType,
                           const QString& customText = QString());
    void FireListItemAdded(TKLR_InterfaceList* list, IKLR_BaseInterface* item) { FireListItemEvent(list, item, leItemAdded); }
    void FireListItemRemoved(TKLR_InterfaceList* list, IKLR_BaseInterface* item) { FireListItemEvent(list, item, leItemRemoved); }
    void FireListItemModified(TKLR_InterfaceList* list, IKLR_BaseInterface* item) { FireListItemEvent(list, item, leItemModified); }
    void FireListBeforeDestroy(TKLR_InterfaceList* list) { FireListItemEvent(list, nullptr, leBeforeDestroy); }

    void AddConstraint(IKLR_SchemaObject* object);
    void AddRelation(IKLR_SchemaObject* object);
    void AddTable(IKLR_SchemaObject* object);
    void AddView(IKLR_SchemaObject* object);
    void AddRole(IKLR_SchemaObject* object);

    // The stored-module headers list is made by the subclass that has them
    void SetStoredModuleHeaders(TKLR_InterfaceList* list) { m_lists[lkStoredModuleHeaders] = list; }
    IInterfaceList m_grantees, m_roleMembers, m_groupMembers;

private:
    struct TListInfo;
    static const TListInfo& Info(TListKind kind);
    static TKLR_ObjectType ListObjectType(TListKind kind);
    TKLR_InterfaceList* CreateList(TListKind kind);
    void FinishList(TListKind kind);
    TKLR_InterfaceList* Fetch(TListKind kind, void (TKLR_Schema::*fill)());
    TInterfaceList* FetchPlain(IInterfaceList& list, void (TKLR_Schema::*fill)());
    void ClearList(TListKind kind);
    TListKind KindOf(TKLR_InterfaceList* list) const;
    bool IsConstraintList(TListKind kind) const;
    void ItemAdded(TKLR_InterfaceList* list, IKLR_BaseInterface* item);
    void ItemRemoved(TKLR_InterfaceList* list, IKLR_BaseInterface* item);
    IKLR_Table* TableOf(IKLR_Relation* relation) const;
    IKLR_Relation* RelationOf(IKLR_Relation* relation) const;
    bool ListsHold(TObject* object) const;
    void FreeMetadataObjects();
    void FreeDestroyedObjects();
    void ReloadIn(TKLR_InterfaceList* list, const QString& name);

    std::array<TKLR_InterfaceList*, lkListKindCount> m_lists{};
    // Stores of the kept lists: plain references, never called through while stored. A listener
    // leaves them with UnregisterListListener.
    std::array<std::vector<IKLR_ListListener*>, lkListKindCount> m_keptListeners;
    KListenerList<IKLR_ListListener> m_listListeners;
    std::vector<TObject*> m_destroyedObjects;
    std::unique_ptr<TSearchResults> m_searchResults;
    TKLR_Connection* m_connection = nullptr;
    IKLR_DatabaseSession* m_session = nullptr;
    IKLR_Server* m_server = nullptr;
    TKLR_InterfaceList* m_serverUsers = nullptr;  // the server's list, when listened
    QString m_dbVersionString, m_defaultCharacterset;
    bool m_schemaIsFetching = false;
    bool m_serverUsersListened = false;
    bool m_cleared = false;
    TKLR_BeforeLoadObjectEvent m_beforeLoadObject;
    TKLR_Cursor* m_metadataCursor = nullptr;
    TKLR_Transaction* m_metadataTransaction = nullptr;
};
