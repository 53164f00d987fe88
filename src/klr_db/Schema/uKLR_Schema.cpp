#include "uKLR_Schema.h"

#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"

static const char* const kSchemaUnit = "uKLR_DBObjectsImpl";

enum TClearMode : uint8_t { cmDestroy, cmFree };

struct TKLR_Schema::TListInfo {
    TKLR_ObjectType objectType;
    bool sorted;
    bool listened;
    bool kept;         // has a store of kept listeners, used when the list is made
    bool keepOnClear;  // Clear copies the list's listeners into the store
    TClearMode clear;
    bool staysRegistered;  // Clear leaves the schema registered, so it hears the list's end
};

const TKLR_Schema::TListInfo& TKLR_Schema::Info(TListKind kind) {
    static const TListInfo infos[lkListKindCount] = {
        /* lkAliasses */ {otAlias, true, true, true, true, cmDestroy, false},
        /* lkRules */ {otRule, true, true, true, true, cmDestroy, false},
        /* lkDefaults */ {otDefault, true, true, true, true, cmDestroy, false},
        /* lkBLOBFilters */ {otBLOBFilter, true, true, true, true, cmDestroy, false},
        /* lkCollations */ {otUnknown, true, false, false, false, cmDestroy, false},
        /* lkCharactersets */ {otUnknown, true, false, false, false, cmDestroy, false},
        /* lkConstraints */ {otConstraint, true, true, true, true, cmFree, false},
        /* lkCheckConstraints */ {otConstraint, true, true, false, false, cmDestroy, true},
        /* lkUniqueConstraints */ {otConstraint, true, true, false, false, cmDestroy, true},
        /* lkForeignKeyConstraints */ {otConstraint, true, true, false, false, cmDestroy, true},
        /* lkPrimaryKeyConstraints */ {otConstraint, false, true, true, false, cmFree, true},
        /* lkDataFiles */ {otDataFile, false, false, false, false, cmDestroy, false},
        /* lkDomains */ {otDomain, true, true, true, true, cmDestroy, false},
        /* lkExceptions */ {otException, true, true, true, true, cmDestroy, false},
        /* lkExternalFunctions */ {otExternalFunction, true, true, true, true, cmDestroy, false},
        /* lkStoredFunctions */ {otStoredFunction, true, true, true, true, cmDestroy, false},
        /* lkStoredProcedures */ {otStoredProcedure, true, true, true, true, cmDestroy, false},
        /* lkStoredModules */ {otStoredModule, true, true, true, true, cmDestroy, false},
        /* lkStoredModuleHeaders */ {otStoredModuleHeader, false, false, true, true, cmDestroy, false},
        /* lkGrantables */ {otUnknown, false, false, false, false, cmFree, false},
        /* lkGroups */ {otGroup, true, true, true, false, cmDestroy, false},
        /* lkRoles */ {otRole, true, true, true, false, cmDestroy, false},
        /* lkUsers */ {otUser, true, true, true, true, cmDestroy, false},
        /* lkIndices */ {otIndex, false, true, true, true, cmDestroy, false},
        /* lkSystemIndices */ {otIndex, true, true, false, false, cmDestroy, true},
        /* lkTriggers */ {otTrigger, true, true, true, true, cmDestroy, false},
        /* lkSequences */ {otSequence, true, true, true, true, cmDestroy, false},
        /* lkLibraries */ {otLibrary, true, true, true, true, cmDestroy, false},
        /* lkJavaSources */ {otJavaSource, true, true, true, true, cmDestroy, false},
        /* lkXMLSchemaCollections */ {otXMLSchemaCollection, true, true, true, true, cmDestroy, false},
        /* lkRelations */ {otRelation, true, true, true, true, cmFree, false},
        /* lkTables */ {otTable, true, true, true, true, cmDestroy, false},
        /* lkViews */ {otView, true, true, true, true, cmDestroy, false},
        /* lkSystemTables */ {otTable, true, false, false, false, cmDestroy, false},
    };
    return infos[kind];
}

// Construction and destruction

TKLR_Schema::TKLR_Schema() = default;

void TKLR_Schema::BeforeDestruction() {
    // The module's own Clear runs while the schema is whole
    try {
        Clear();
    } catch (...) {
    }
    TKLR_BaseObject::BeforeDestruction();
}

TKLR_Schema::~TKLR_Schema() {
    // The program-wide current schema must not point at a dead schema
    KLR_ForgetCurrentSchema(this);
    try {
        TKLR_Schema::Clear();
    } catch (...) {
    }
    if (m_connection) m_connection->UnregisterListener(this);
    m_listListeners.Clear();
    for (auto& store : m_keptListeners) store.clear();
    // The read-only metadata transaction ends with a rollback while its connection lives
    if (m_metadataTransaction && m_metadataTransaction->BoundConnection()) {
        try {
            if (m_metadataTransaction->GetInTransaction()) m_metadataTransaction->Rollback();
        } catch (...) {
        }
    }
    FreeMetadataObjects();
    FreeDestroyedObjects();
    m_searchResults.reset();
}

IKLR_Schema* TKLR_Schema::GetCurrentSchema() { KLR_ABSTRACT(TKLR_Schema, GetCurrentSchema); }
IKLR_SchemaOptions* TKLR_Schema::GetSchemaOptions() { KLR_ABSTRACT(TKLR_Schema, GetSchemaOptions); }
IKLR_SchemaObjectFactory* TKLR_Schema::GetSchemaObjectFactory() { KLR_ABSTRACT(TKLR_Schema, GetSchemaObjectFactory); }
TKLR_SchemaType TKLR_Schema::GetSchemaType() { KLR_ABSTRACT(TKLR_Schema, GetSchemaType); }
void TKLR_Schema::GetObjectNames(TKLR_ObjectType, KStringList&) { KLR_ABSTRACT(TKLR_Schema, GetObjectNames); }

// Fetching

TKLR_InterfaceList* TKLR_Schema::CreateList(TListKind kind) {
    auto* list = new TKLR_InterfaceList(Info(kind).objectType);
    m_lists[kind] = list;
    if (Info(kind).kept) {
        // The listeners clients had registered with the list before it was cleared come back
        for (IKLR_ListListener* l : m_keptListeners[kind]) list->RegisterListener(l);
        list->FireEvent(leAfterCreate, nullptr);
    }
    return list;
}

void TKLR_Schema::FinishList(TListKind kind) {
    TKLR_InterfaceList* list = m_lists[kind];
    if (!list) return;
    if (Info(kind).sorted) list->Sort();
    if (Info(kind).listened) list->RegisterListener(this);
}

// Takes the lists out of the schema and frees their objects, each exactly once even when an
// object stands in several of them; the lists in `withoutObjects` are freed without theirs.
static void DiscardLists(std::vector<TKLR_InterfaceList*> withObjects, std::vector<TKLR_InterfaceList*> withoutObjects,
                         IKLR_ListListener* schema) {
    std::vector<TObject*> seen;
    for (TKLR_InterfaceList* l : withObjects) {
        if (!l) continue;
        l->UnRegisterListener(schema);
        for (int i = l->Count() - 1; i >= 0; --i) {
            TObject* o = l->GetObject(i);
            if (std::find(seen.begin(), seen.end(), o) != seen.end()) l->Delete(i);
            else seen.push_back(o);
        }
    }
    for (TKLR_InterfaceList* l : withoutObjects) {
        if (!l) continue;
        l->UnRegisterListener(schema);
        delete l;
    }
    for (TKLR_InterfaceList* l : withObjects) DestroyListAndItems(l);
}

TKLR_InterfaceList* TKLR_Schema::Fetch(TListKind kind, void (TKLR_Schema::*fill)()) {
    if (m_lists[kind]) return m_lists[kind];
    CreateList(kind);
    try {
        (this->*fill)();
        FinishList(kind);
    } catch (...) {
        TKLR_InterfaceList* l = std::exchange(m_lists[kind], nullptr);
        if (Info(kind).clear == cmFree || kind == lkPrimaryKeyConstraints) DiscardLists({}, {l}, this);
        else DiscardLists({l}, {}, this);
        throw;
    }
    return m_lists[kind];
}

TInterfaceList* TKLR_Schema::FetchPlain(IInterfaceList& list, void (TKLR_Schema::*fill)()) {
    if (list) return list.get();
    list = IInterfaceList(new TInterfaceList);
    try {
        (this->*fill)();
    } catch (...) {
        list = nullptr;
        throw;
    }
    return list.get();
}

TKLR_InterfaceList* TKLR_Schema::GetRelations() {
    if (m_lists[lkRelations]) return m_lists[lkRelations];
    CreateList(lkRelations);
    CreateList(lkTables);
    CreateList(lkViews);
    CreateList(lkSystemTables);
    auto discard = [this] {
        TKLR_InterfaceList* r = std::exchange(m_lists[lkRelations], nullptr);
        TKLR_InterfaceList* t = std::exchange(m_lists[lkTables], nullptr);
        TKLR_InterfaceList* v = std::exchange(m_lists[lkViews], nullptr);
        TKLR_InterfaceList* s = std::exchange(m_lists[lkSystemTables], nullptr);
        // Every relation, table, view and system table is freed once, wherever it was added
        DiscardLists({s, r, t, v}, {}, this);
    };
    try {
        StartFetching();
        try {
            DoGetRelations();
        } catch (...) {
            EndFetching();
            throw;
        }
        EndFetching();
        FinishList(lkRelations);
        FinishList(lkTables);
        FinishList(lkViews);
        FinishList(lkSystemTables);
        GetPrimaryKeyConstraints();
    } catch (Exception& e) {
        discard();
        e.SetMessage(QStringLiteral("Error while fetching metadata information for tables and/or views. \n\rError: \n\r") +
                     e.Message());
        throw;
    } catch (...) {
        discard();
        throw;
    }
    return m_lists[lkRelations];
}

TKLR_InterfaceList* TKLR_Schema::GetTables() {
    if (!m_lists[lkTables]) GetRelations();
    return m_lists[lkTables];
}

TKLR_InterfaceList* TKLR_Schema::GetViews() {
    if (!m_lists[lkViews]) GetRelations();
    return m_lists[lkViews];
}

TKLR_InterfaceList* TKLR_Schema::GetSystemTables() {
    if (!m_lists[lkSystemTables]) GetRelations();
    return m_lists[lkSystemTables];
}

TKLR_InterfaceList* TKLR_Schema::GetConstraints() {
    if (m_lists[lkConstraints]) return m_lists[lkConstraints];
    CreateList(lkConstraints);
    CreateList(lkCheckConstraints);
    CreateList(lkUniqueConstraints);
    CreateList(lkForeignKeyConstraints);
    try {
        DoGetConstraints();
        FinishList(lkConstraints);
        FinishList(lkForeignKeyConstraints);
        FinishList(lkUniqueConstraints);
        FinishList(lkCheckConstraints);
    } catch (...) {
        if (TKLR_InterfaceList* tables = m_lists[lkTables])
            for (int i = 0; i < tables->Count(); ++i)
                if (auto* t = Supports<IKLR_Table>(tables->Get(i)))
                    for (TKLR_InterfaceList* l : {t->GetConstraints(), t->GetCheckConstraints(),
                                                  t->GetForeignKeyConstraints(), t->GetUniqueConstraints()})
                        if (l) l->Clear();
        TKLR_InterfaceList* c = std::exchange(m_lists[lkConstraints], nullptr);
        TKLR_InterfaceList* f = std::exchange(m_lists[lkForeignKeyConstraints], nullptr);
        TKLR_InterfaceList* u = std::exchange(m_lists[lkUniqueConstraints], nullptr);
        TKLR_InterfaceList* k = std::exchange(m_lists[lkCheckConstraints], nullptr);
        DiscardLists({f, u, k}, {c}, this);
        throw;
    }
    return m_lists[lkConstraints];
}

TKLR_InterfaceList* TKLR_Schema::GetCheckConstraints() {
    if (!m_lists[lkCheckConstraints]) GetConstraints();
    return m_lists[lkCheckConstraints];
}

TKLR_InterfaceList* TKLR_Schema::GetUniqueConstraints() {
    if (!m_lists[lkUniqueConstraints]) GetConstraints();
    return m_lists[lkUniqueConstraints];
}

TKLR_InterfaceList* TKLR_Schema::GetForeignKeyConstraints() {
    if (!m_lists[lkForeignKeyConstraints]) GetConstraints();
    return m_lists[lkForeignKeyConstraints];
}

TKLR_InterfaceList* TKLR_Schema::GetPrimaryKeyConstraints() {
    if (m_lists[lkPrimaryKeyConstraints]) return m_lists[lkPrimaryKeyConstraints];
    CreateList(lkPrimaryKeyConstraints);
    try {
        KLR_ASSERT(!(m_metadataCursor && m_metadataCursor->GetActive()), kSchemaUnit,
                   "Cannot fetch PK info when the query is open.");
        DoGetPrimaryKeyConstraints();
        FinishList(lkPrimaryKeyConstraints);
    } catch (...) {
        DiscardLists({}, {std::exchange(m_lists[lkPrimaryKeyConstraints], nullptr)}, this);
        throw;
    }
    return m_lists[lkPrimaryKeyConstraints];
}

TKLR_InterfaceList* TKLR_Schema::GetIndices() {
    if (m_lists[lkIndices]) return m_lists[lkIndices];
    CreateList(lkIndices);
    try {
        DoGetIndices();
        FinishList(lkIndices);
    } catch (...) {
        if (TKLR_InterfaceList* tables = m_lists[lkTables])
            for (int i = 0; i < tables->Count(); ++i)
                if (auto* t = Supports<IKLR_Table>(tables->Get(i)))
                    if (TKLR_InterfaceList* l = t->GetIndices()) l->Clear();
        DiscardLists({std::exchange(m_lists[lkIndices], nullptr)}, {}, this);
        throw;
    }
    return m_lists[lkIndices];
}

TKLR_InterfaceList* TKLR_Schema::GetTriggers() {
    if (m_lists[lkTriggers]) return m_lists[lkTriggers];
    CreateList(lkTriggers);
    try {
        DoGetTriggers();
        FinishList(lkTriggers);
    } catch (...) {
        if (TKLR_InterfaceList* relations = m_lists[lkRelations])
            for (int i = 0; i < relations->Count(); ++i)
                if (auto* r = Supports<IKLR_Relation>(relations->Get(i)))
                    if (TKLR_InterfaceList* l = r->GetTriggers()) l->Clear();
        DiscardLists({std::exchange(m_lists[lkTriggers], nullptr)}, {}, this);
        throw;
    }
    return m_lists[lkTriggers];
}

TKLR_InterfaceList* TKLR_Schema::GetAliasses() { return Fetch(lkAliasses, &TKLR_Schema::DoGetAliasses); }
TKLR_InterfaceList* TKLR_Schema::GetRules() { return Fetch(lkRules, &TKLR_Schema::DoGetRules); }
TKLR_InterfaceList* TKLR_Schema::GetDefaults() { return Fetch(lkDefaults, &TKLR_Schema::DoGetDefaults); }
TKLR_InterfaceList* TKLR_Schema::GetBLOBFilters() { return Fetch(lkBLOBFilters, &TKLR_Schema::DoGetBLOBFilters); }
TKLR_InterfaceList* TKLR_Schema::GetCollations() { return Fetch(lkCollations, &TKLR_Schema::DoGetCollations); }
TKLR_InterfaceList* TKLR_Schema::GetCharactersets() { return Fetch(lkCharactersets, &TKLR_Schema::DoGetCharactersets); }
TKLR_InterfaceList* TKLR_Schema::GetDataFiles() { return Fetch(lkDataFiles, &TKLR_Schema::DoGetDataFiles); }
TKLR_InterfaceList* TKLR_Schema::GetDomains() { return Fetch(lkDomains, &TKLR_Schema::DoGetDomains); }
TKLR_InterfaceList* TKLR_Schema::GetExceptions() { return Fetch(lkExceptions, &TKLR_Schema::DoGetExceptions); }
TKLR_InterfaceList* TKLR_Schema::GetExternalFunctions() {
    return Fetch(lkExternalFunctions, &TKLR_Schema::DoGetExternalFunctions);
}
TKLR_InterfaceList* TKLR_Schema::GetStoredFunctions() { return Fetch(lkStoredFunctions, &TKLR_Schema::DoGetStoredFunctions); }
TKLR_InterfaceList* TKLR_Schema::GetStoredProcedures() {
    return Fetch(lkStoredProcedures, &TKLR_Schema::DoGetStoredProcedures);
}
TKLR_InterfaceList* TKLR_Schema::GetStoredModules() { return Fetch(lkStoredModules, &TKLR_Schema::DoGetStoredModules); }
TKLR_InterfaceList* TKLR_Schema::GetStoredModuleHeaders() { return m_lists[lkStoredModuleHeaders]; }
TKLR_InterfaceList* TKLR_Schema::GetGrantables() { return Fetch(lkGrantables, &TKLR_Schema::DoGetGrantables); }
TKLR_InterfaceList* TKLR_Schema::GetGroups() { return Fetch(lkGroups, &TKLR_Schema::DoGetGroups); }
TKLR_InterfaceList* TKLR_Schema::GetRoles() { return Fetch(lkRoles, &TKLR_Schema::DoGetRoles); }
TKLR_InterfaceList* TKLR_Schema::GetUsers() { return Fetch(lkUsers, &TKLR_Schema::DoGetUsers); }
TKLR_InterfaceList* TKLR_Schema::GetSystemIndices() { return Fetch(lkSystemIndices, &TKLR_Schema::DoGetSystemIndices); }
TKLR_InterfaceList* TKLR_Schema::GetSequences() { return Fetch(lkSequences, &TKLR_Schema::DoGetSequences); }
TKLR_InterfaceList* TKLR_Schema::GetLibraries() { return Fetch(lkLibraries, &TKLR_Schema::DoGetLibraries); }
TKLR_InterfaceList* TKLR_Schema::GetJavaSources() { return Fetch(lkJavaSources, &TKLR_Schema::DoGetJavaSources); }
TKLR_InterfaceList* TKLR_Schema::GetXMLSchemaCollections() {
    return Fetch(lkXMLSchemaCollections, &TKLR_Schema::DoGetXMLSchemaCollections);
}
TInterfaceList* TKLR_Schema::GetGrantees() { return FetchPlain(m_grantees, &TKLR_Schema::DoGetGrantees); }
TInterfaceList* TKLR_Schema::GetRoleMembers() { return FetchPlain(m_roleMembers, &TKLR_Schema::DoGetRoleMembers); }
TInterfaceList* TKLR_Schema::GetGroupMembers() { return FetchPlain(m_groupMembers, &TKLR_Schema::DoGetGroupMembers); }

TKLR_InterfaceList* TKLR_Schema::GetServerUsers() {
    if (!m_server) return nullptr;
    TKLR_InterfaceList* list = m_server->GetServerUsers();
    if (list && !m_serverUsersListened) {
        list->RegisterListener(this);
        m_serverUsersListened = true;
        m_serverUsers = list;
    }
    return list;
}

TKLR_InterfaceList* TKLR_Schema::GetObjectList(TKLR_ObjectType objectType) {
    TKLR_InterfaceList* result = nullptr;
    switch (objectType) {
    case otAlias: result = GetAliasses(); break;
    case otTable: result = GetTables(); break;
    case otView: result = GetViews(); break;
    case otRelation: GetTables(); result = GetRelations(); break;
    case otIndex: result = GetIndices(); break;
    case otDomain: result = GetDomains(); break;
    case otTrigger: result = GetTriggers(); break;
    case otStoredProcedure: result = GetStoredProcedures(); break;
    case otStoredFunction: result = GetStoredFunctions(); break;
    case otRole: result = GetRoles(); break;
    case otSequence: result = GetSequences(); break;
    case otGroup: result = GetGroups(); break;
    case otUser: result = GetUsers(); break;
    case otConstraint: result = GetConstraints(); break;
    case otException: result = GetExceptions(); break;
    case otExternalFunction: result = GetExternalFunctions(); break;
    case otBLOBFilter: result = GetBLOBFilters(); break;
    case otDataFile: result = GetDataFiles(); break;
    case otStoredModule: result = GetStoredModules(); break;
    case otServerUser: result = GetServerUsers(); break;
    case otDefault: result = GetDefaults(); break;
    case otRule: result = GetRules(); break;
    case otLibrary: result = GetLibraries(); break;
    case otJavaSource: result = GetJavaSources(); break;
    case otXMLSchemaCollection: result = GetXMLSchemaCollections(); break;
    default: break;
    }
    KLR_ASSERT(result, kSchemaUnit,
               QStringLiteral("TKLR_Schema.GetObjectList: result = nil, aType = %1").arg(int(objectType)));
    return result;
}

TKLR_ObjectType TKLR_Schema::ListObjectType(TListKind kind) { return Info(kind).objectType; }

TKLR_InterfaceList* TKLR_Schema::FetchedList(TKLR_ObjectType objectType) const {
    // The first list of the type is its own (the system tables and indices and the constraint
    // kinds come after the lists that hold them all)
    for (int k = 0; k < lkListKindCount; ++k)
        if (Info(TListKind(k)).objectType == objectType) return m_lists[k];
    return nullptr;
}

// Metadata cursor and transaction

TKLR_Transaction* TKLR_Schema::Gettrans() {
    if (!m_metadataTransaction) {
        KLR_ASSERT(m_connection, kSchemaUnit, "TKLR_Schema.Gettrans: the schema has no connection");
        m_metadataTransaction = KLR_GetTransaction(m_connection, true);
        m_metadataTransaction->SetReadOnly(true);
        TKLR_TransactionIsolation iso;
        iso.Level = isoSnapshot;
        m_metadataTransaction->SetIsolation(iso);
    }
    return m_metadataTransaction;
}

TKLR_Cursor* TKLR_Schema::Getq() {
    if (!m_metadataCursor) {
        KLR_ASSERT(m_connection, kSchemaUnit, "TKLR_Schema.Getq: the schema has no connection");
        TKLR_Transaction* t = Gettrans();
        m_metadataCursor = KLR_GetCursor(m_connection, ClassName());
        m_metadataCursor->SetTransaction(t);
    }
    return m_metadataCursor;
}

void TKLR_Schema::CloseAndCommit() {
    if (m_metadataCursor && m_metadataCursor->GetActive()) m_metadataCursor->Close();
    if (m_metadataTransaction && m_metadataTransaction->GetInTransaction()) m_metadataTransaction->Commit();
}

void TKLR_Schema::CloseAndRollback() {
    if (m_metadataCursor && m_metadataCursor->GetActive()) m_metadataCursor->Close();
    if (m_metadataTransaction && m_metadataTransaction->GetInTransaction()) m_metadataTransaction->Rollback();
}

void TKLR_Schema::FreeMetadataObjects() {
    // The cursor first: it is bound to the transaction
    delete std::exchange(m_metadataCursor, nullptr);
    delete std::exchange(m_metadataTransaction, nullptr);
}

void TKLR_Schema::SetConnection(TKLR_Connection* value) {
    if (m_connection && m_connection != value) {
        m_connection->UnregisterListener(this);
        FreeMetadataObjects();
    }
    m_connection = value;
    if (value) AfterSetConnection();
    else FreeMetadataObjects();
}

void TKLR_Schema::AfterSetConnection() {
    if (m_connection) m_connection->RegisterListener(this);
}

void TKLR_Schema::KLR_ConnectionEvent(IKLR_ConnectionEvent* event) {
    if (event && event->GetEventType() == cetDestroy && event->GetSender() == m_connection) SetConnection(nullptr);
}

// Loading, reloading, refreshing

void TKLR_Schema::DoBeforeLoadObject(TKLR_ObjectType objectType, const QString& name, bool& doLoad) {
    if (m_beforeLoadObject) m_beforeLoadObject(this, objectType, name, doLoad);
}

void TKLR_Schema::LoadSchemaObject(const QString& name, TKLR_ObjectType objectType) {
    TListKind kind;
    switch (objectType) {
    case otAlias: kind = lkAliasses; break;
    case otTable: kind = lkTables; break;
    case otView: kind = lkViews; break;
    case otRelation: kind = lkRelations; break;
    case otIndex: kind = lkIndices; break;
    case otDomain: kind = lkDomains; break;
    case otTrigger: kind = lkTriggers; break;
    case otStoredProcedure: kind = lkStoredProcedures; break;
    case otStoredFunction: kind = lkStoredFunctions; break;
    case otSequence: kind = lkSequences; break;
    case otException: kind = lkExceptions; break;
    case otExternalFunction: kind = lkExternalFunctions; break;
    case otStoredModule: kind = lkStoredModules; break;
    case otDefault: kind = lkDefaults; break;
    case otRule: kind = lkRules; break;
    case otLibrary: kind = lkLibraries; break;
    case otJavaSource: kind = lkJavaSources; break;
    case otXMLSchemaCollection: kind = lkXMLSchemaCollections; break;
    default: throw EKLR(QStringLiteral("Unhandeld object type in TKLR_Schema.LoadSchemaObject (1)"));
    }
    if (!m_lists[kind]) return;
    bool doLoad = true;
    DoBeforeLoadObject(objectType, name, doLoad);
    if (!doLoad) return;
    switch (objectType) {
    case otAlias: DoLoadAlias(name); break;
    case otTable: DoLoadTable(name); break;
    case otView: DoLoadView(name); break;
    case otRelation: DoLoadRelation(name); break;
    case otIndex: DoLoadIndex(name); break;
    case otDomain: DoLoadDomain(name); break;
    case otTrigger: DoLoadTrigger(name); break;
    case otStoredProcedure: DoLoadStoredProcedure(name); break;
    case otStoredFunction: DoLoadStoredFunction(name); break;
    case otSequence: DoLoadSequence(name); break;
    case otException: DoLoadException(name); break;
    case otExternalFunction: DoLoadExternalFunction(name); break;
    case otStoredModule: DoLoadStoredModule(name); break;
    case otDefault: DoLoadDefault(name); break;
    case otRule: DoLoadRule(name); break;
    case otLibrary: DoLoadLibrary(name); break;
    case otJavaSource: DoLoadJavaSource(name); break;
    case otXMLSchemaCollection: DoLoadXMLSchemaCollection(name); break;
    default: throw EKLR(QStringLiteral("Unhandeld object type in TKLR_Schema.LoadSchemaObject (2)"));
    }
}

void TKLR_Schema::ReloadSchemaObject(IKLR_SchemaObject* object) {
    if (!object) return;
    const QString q = object->GetQualifiedName();
    switch (object->GetObjectType()) {
    case otIndex: {
        auto* index = Supports<IKLR_Index>(object);
        DoReloadIndex(object->GetName(), index ? index->GetRelationName() : QString());
        break;
    }
    case otConstraint: {
        auto* c = Supports<IKLR_Constraint>(object);
        DoReloadConstraint(object->GetName(), c ? c->GetRelationName() : QString(),
                           c ? c->GetConstraintType() : ctUnknown);
        break;
    }
    case otAlias: DoReloadAlias(q); break;
    case otTable: DoReloadTable(q); break;
    case otView: DoReloadView(q); break;
    case otRelation: DoReloadRelation(q); break;
    case otDomain: DoReloadDomain(q); break;
    case otTrigger: DoReloadTrigger(q); break;
    case otStoredProcedure: DoReloadStoredProcedure(q); break;
    case otStoredFunction: DoReloadStoredFunction(q); break;
    case otSequence: DoReloadSequence(q); break;
    case otException: DoReloadException(q); break;
    case otExternalFunction: DoReloadExternalFunction(q); break;
    case otStoredModule: DoReloadStoredModule(q); break;
    case otDefault: DoReloadDefault(q); break;
    case otRule: DoReloadRule(q); break;
    case otLibrary: DoReloadLibrary(q); break;
    case otJavaSource: DoReloadJavaSource(q); break;
    case otXMLSchemaCollection: DoReloadXMLSchemaCollection(q); break;
    default: throw EKLR(QStringLiteral("Unhandeld object type in TKLR_Schema.ReloadSchemaObject"));
    }
    if (object->IsCopy()) ModifySchemaObject(object);
}

void TKLR_Schema::ReloadIn(TKLR_InterfaceList* list, const QString& name) {
    if (!list) return;
    FireListItemEvent(list, list->BySearchName(name, false), leBeforeItemReload);
}

void TKLR_Schema::DoReloadAlias(const QString& name) { ReloadIn(GetAliasses(), name); }
void TKLR_Schema::DoReloadDomain(const QString& name) { ReloadIn(GetDomains(), name); }
void TKLR_Schema::DoReloadException(const QString& name) { ReloadIn(GetExceptions(), name); }
void TKLR_Schema::DoReloadExternalFunction(const QString& name) { ReloadIn(GetExternalFunctions(), name); }
void TKLR_Schema::DoReloadStoredFunction(const QString& name) { ReloadIn(GetStoredFunctions(), name); }
void TKLR_Schema::DoReloadRelation(const QString& name) { ReloadIn(GetRelations(), name); }
void TKLR_Schema::DoReloadSequence(const QString& name) { ReloadIn(GetSequences(), name); }
void TKLR_Schema::DoReloadLibrary(const QString& name) { ReloadIn(GetLibraries(), name); }
void TKLR_Schema::DoReloadJavaSource(const QString& name) { ReloadIn(GetJavaSources(), name); }
void TKLR_Schema::DoReloadXMLSchemaCollection(const QString& name) { ReloadIn(GetXMLSchemaCollections(), name); }
void TKLR_Schema::DoReloadStoredProcedure(const QString& name) { ReloadIn(GetStoredProcedures(), name); }
void TKLR_Schema::DoReloadStoredModule(const QString& name) { ReloadIn(GetStoredModules(), name); }
void TKLR_Schema::DoReloadStoredModuleHeader(const QString& name) { ReloadIn(GetStoredModuleHeaders(), name); }
void TKLR_Schema::DoReloadTrigger(const QString& name) { ReloadIn(GetTriggers(), name); }
void TKLR_Schema::DoReloadDefault(const QString& name) { ReloadIn(GetDefaults(), name); }
void TKLR_Schema::DoReloadRule(const QString& name) { ReloadIn(GetRules(), name); }

void TKLR_Schema::DoReloadIndex(const QString& name, const QString& relationName) {
    TKLR_InterfaceList* relations = GetRelations();
    IKLR_BaseInterface* relation = relations->BySearchName(relationName, false);
    if (!relation) relation = relations->ByName(relationName, QString(), false);
    if (!relation) relation = relations->ByName(relationName, QString(), true);
    KLR_ASSERT(relation, kSchemaUnit, QStringLiteral("TKLR_Schema.DoReloadIndex: relation \"%1\" not found").arg(relationName));
    IKLR_BaseInterface* index = nullptr;
    if (auto* table = Supports<IKLR_Table>(relation))
        if (TKLR_InterfaceList* indices = table->GetIndices()) {
            index = indices->ByName(name, QString(), false);
            if (!index) index = indices->ByName(name, QString(), true);
        }
    FireListItemEvent(GetIndices(), index, leBeforeItemReload);
}

void TKLR_Schema::DoReloadConstraint(const QString& name, const QString& relationName, TKLR_ConstraintType) {
    TKLR_InterfaceList* relations = GetRelations();
    IKLR_BaseInterface* relation = relations->BySearchName(relationName, false);
    if (!relation) relation = relations->ByName(relationName, QString(), false);
    if (!relation)
        throw EKLR(QStringLiteral("Cannot reload constraint \"%1\": relation \"%2\" not found in TKLR_Schema.DoReloadConstraint")
                       .arg(name, relationName));
    IKLR_BaseInterface* constraint = nullptr;
    if (auto* table = Supports<IKLR_Table>(relation))
        if (TKLR_InterfaceList* constraints = table->GetConstraints())
            constraint = constraints->ByName(name, QString(), false);
    FireListItemEvent(GetConstraints(), constraint, leBeforeItemReload);
}

void TKLR_Schema::RefreshObjectList(TKLR_ObjectType objectType) {
    TKLR_InterfaceList* list = GetObjectList(objectType);
    KStringList names;
    GetObjectNames(objectType, names);
    names.Lines().sort(Qt::CaseInsensitive);
    for (int i = list->Count() - 1; i >= 0; --i) {
        const QString sn = KLR_ItemSearchName(list->Get(i));
        if (names.IndexOf(sn) < 0) list->DestroyItemBySearchName(sn);
    }
    for (int i = names.Count() - 1; i >= 0; --i) {
        const QString name = names[i];
        bool doLoad = true;
        DoBeforeLoadObject(objectType, name, doLoad);
        if (doLoad && !list->BySearchName(name, false)) LoadSchemaObject(name, objectType);
    }
}

// Clearing

void TKLR_Schema::FreeDestroyedObjects() {
    std::vector<TObject*> objects;
    objects.swap(m_destroyedObjects);
    for (TObject* o : objects) FreeObject(o);
}

void TKLR_Schema::ClearList(TListKind kind) {
    TKLR_InterfaceList* list = m_lists[kind];
    if (!list) return;
    const TListInfo& info = Info(kind);
    if (!info.staysRegistered) {
        // The schema stops relaying the list's own end: its listeners hear of it now, while the
        // list and its objects are whole
        FireListItemEvent(list, nullptr, leBeforeDestroy);
        list->UnRegisterListener(this);
    }
    if (info.kept && info.keepOnClear) {
        auto& store = m_keptListeners[kind];
        store.clear();
        for (IKLR_ListListener* l : list->Listeners())
            if (l != static_cast<IKLR_ListListener*>(this)) store.push_back(l);
    }
    m_lists[kind] = nullptr;
    if (info.clear == cmDestroy) {
        TKLR_InterfaceList* l = list;
        DestroyListAndItems(l);
    } else {
        delete list;
    }
}

void TKLR_Schema::Clear() {
    FreeDestroyedObjects();
    m_grantees = nullptr;
    TKLR_InterfaceList* grantables = std::exchange(m_lists[lkGrantables], nullptr);
    delete grantables;
    m_roleMembers = nullptr;
    m_groupMembers = nullptr;
    static const TListKind order1[] = {
        lkAliasses, lkIndices, lkSystemIndices, lkTriggers, lkPrimaryKeyConstraints, lkConstraints,
        lkCheckConstraints, lkForeignKeyConstraints, lkUniqueConstraints, lkRelations, lkViews, lkTables,
        lkSystemTables, lkSequences, lkExternalFunctions, lkExceptions, lkDataFiles, lkStoredModules,
        lkStoredModuleHeaders, lkStoredProcedures, lkStoredFunctions, lkDomains, lkGroups, lkRoles, lkUsers,
    };
    for (TListKind k : order1) ClearList(k);
    if (m_serverUsersListened) {
        if (m_serverUsers) m_serverUsers->UnRegisterListener(this);
        m_serverUsers = nullptr;
        m_serverUsersListened = false;
    }
    static const TListKind order2[] = {lkBLOBFilters, lkRules, lkDefaults, lkLibraries, lkJavaSources,
                                       lkXMLSchemaCollections, lkCharactersets, lkCollations};
    for (TListKind k : order2) ClearList(k);
}

void TKLR_Schema::SortLists() {
    if (m_lists[lkTables]) {
        if (m_lists[lkViews]) m_lists[lkViews]->Sort();
        m_lists[lkTables]->Sort();
        if (m_lists[lkRelations]) m_lists[lkRelations]->Sort();
    }
    for (TListKind k : {lkDomains, lkTriggers, lkStoredProcedures, lkConstraints})
        if (m_lists[k]) m_lists[k]->Sort();
}

// Listening and relaying

void TKLR_Schema::RegisterListListener(IKLR_ListListener* listener) {
    if (listener) m_listListeners.Add(listener);
}

void TKLR_Schema::UnregisterListListener(IKLR_ListListener* listener) {
    m_listListeners.Remove(listener);
    for (auto& store : m_keptListeners) store.erase(std::remove(store.begin(), store.end(), listener), store.end());
}

void TKLR_Schema::FireListItemEvent(TKLR_InterfaceList* list, IKLR_BaseInterface* item, TKLR_ListEventType eventType,
                                    const QString& customText) {
    if (m_listListeners.Count() == 0) return;
    IPtr<IKLR_ListEvent> event(new TKLR_ListEvent(eventType, item, nullptr, list, customText));
    m_listListeners.ForEach([&](IKLR_ListListener* l) { l->ListEvent(event.get()); }, false);
}

TKLR_Schema::TListKind TKLR_Schema::KindOf(TKLR_InterfaceList* list) const {
    if (list)
        for (int k = 0; k < lkListKindCount; ++k)
            if (m_lists[size_t(k)] == list) return TListKind(k);
    return lkListKindCount;
}

bool TKLR_Schema::IsConstraintList(TListKind kind) const {
    return kind == lkConstraints || kind == lkCheckConstraints || kind == lkUniqueConstraints ||
           kind == lkForeignKeyConstraints || kind == lkPrimaryKeyConstraints;
}

IKLR_Table* TKLR_Schema::TableOf(IKLR_Relation* relation) const {
    TKLR_InterfaceList* tables = m_lists[lkTables];
    if (!relation || !tables) return nullptr;
    return Supports<IKLR_Table>(tables->BySearchName(relation->GetSearchName(), false));
}

IKLR_Relation* TKLR_Schema::RelationOf(IKLR_Relation* relation) const {
    TKLR_InterfaceList* relations = m_lists[lkRelations];
    if (!relation || !relations) return nullptr;
    return Supports<IKLR_Relation>(relations->BySearchName(relation->GetSearchName(), false));
}

static IKLR_Relation* RelationOfItem(IKLR_BaseInterface* item) {
    if (auto* c = Supports<IKLR_Constraint>(item)) return c->GetRelation();
    if (auto* i = Supports<IKLR_Index>(item)) return i->GetRelation();
    if (auto* t = Supports<IKLR_Trigger>(item)) return t->GetRelation();
    return nullptr;
}

void TKLR_Schema::ListEvent(IKLR_ListEvent* event) {
    if (!event) return;
    TKLR_InterfaceList* list = event->GetSender();
    IKLR_BaseInterface* item = event->GetItem();
    switch (event->GetEventType()) {
    case leItemAdded: ItemAdded(list, item); break;
    case leItemRemoved: ItemRemoved(list, item); break;
    case leItemModified: FireListItemEvent(list, item, leItemModified); break;
    case leBeforeDestroy:
        if (list && list == m_serverUsers) {
            m_serverUsers = nullptr;
            m_serverUsersListened = false;
        }
        FireListItemEvent(list, nullptr, leBeforeDestroy);
        break;
    case leItemRenamed: FireListItemEvent(list, item, leItemRenamed, event->GetCustomData()); break;
    default: break;
    }
}

static bool GrantableKind(IKLR_Schema* schema, IKLR_BaseInterface* item) {
    IKLR_SchemaOptions* options = schema->GetSchemaOptions();
    return options && options->SupportsObjectAsGrantable(item->GetObjectType());
}

void TKLR_Schema::ItemAdded(TKLR_InterfaceList* list, IKLR_BaseInterface* item) {
    if (item) {
        const TListKind kind = KindOf(list);
        TKLR_InterfaceList* grantables = m_lists[lkGrantables];
        if (grantables && GrantableKind(this, item) && grantables->IIndexOf(item) < 0) grantables->Add(item);
        if (Supports<IKLR_Relation>(item)) GetRelations()->AddByName(item);
        if (kind == lkIndices) {
            if (IKLR_Table* t = TableOf(Supports<IKLR_Index>(item)->GetRelation()))
                t->AddIndex(Supports<IKLR_Index>(item));
        } else if (kind == lkTriggers) {
            auto* trigger = Supports<IKLR_Trigger>(item);
            if (trigger && !trigger->GetRelationName().isEmpty())
                if (IKLR_Relation* r = RelationOf(trigger->GetRelation())) r->AddTrigger(trigger);
        } else if (IsConstraintList(kind)) {
            auto* c = Supports<IKLR_Constraint>(item);
            if (c)
                if (IKLR_Table* t = TableOf(c->GetRelation())) t->AddConstraint(c);
        }
    }
    FireListItemEvent(list, item, leItemAdded);
}

void TKLR_Schema::ItemRemoved(TKLR_InterfaceList* list, IKLR_BaseInterface* item) {
    FireListItemEvent(list, item, leItemRemoved);
    if (!item) return;
    const TListKind kind = KindOf(list);
    TKLR_InterfaceList* grantables = m_lists[lkGrantables];
    if (grantables && GrantableKind(this, item)) grantables->DeleteItem(item);
    if (kind == lkIndices) {
        if (IKLR_Table* t = TableOf(RelationOfItem(item))) t->RemoveIndex(Supports<IKLR_Index>(item));
    }
    if (IsConstraintList(kind)) {
        const QString sn = KLR_ItemSearchName(item);
        for (TListKind k : {lkCheckConstraints, lkForeignKeyConstraints, lkUniqueConstraints, lkPrimaryKeyConstraints,
                            lkConstraints})
            if (m_lists[k]) m_lists[k]->DeleteItemBySearchName(sn);
        if (auto* c = Supports<IKLR_Constraint>(item))
            if (IKLR_Table* t = TableOf(c->GetRelation())) t->RemoveConstraint(c);
    }
    auto destroyFrom = [](TKLR_InterfaceList* target, TKLR_InterfaceList* of) {
        if (!target || !of) return;
        for (int i = of->Count() - 1; i >= 0; --i)
            if (i < of->Count()) target->DestroyItemBySearchName(KLR_ItemSearchName(of->Get(i)));
    };
    if (auto* table = Supports<IKLR_Table>(item)) {
        IKLR_PrimaryKeyConstraint* pk = table->GetPrimaryKey();
        if (pk && m_lists[lkPrimaryKeyConstraints]) m_lists[lkPrimaryKeyConstraints]->DeleteItem(pk);
        if (TKLR_InterfaceList* constraints = m_lists[lkConstraints])
            if (TKLR_InterfaceList* own = table->GetConstraints())
                for (int i = own->Count() - 1; i >= 0; --i) {
                    if (i >= own->Count()) continue;
                    IKLR_BaseInterface* c = own->Get(i);
                    // The primary key belongs to its table: only taken out, never freed here
                    if (pk && c->GetImplementor() == pk->GetImplementor()) constraints->DeleteItem(c);
                    else constraints->DestroyItemBySearchName(KLR_ItemSearchName(c));
                }
        destroyFrom(m_lists[lkIndices], table->GetIndices());
        destroyFrom(m_lists[lkTriggers], table->GetTriggers());
        if (m_lists[lkRelations]) m_lists[lkRelations]->DeleteItem(item);
    } else if (auto* view = Supports<IKLR_View>(item)) {
        destroyFrom(m_lists[lkTriggers], view->GetTriggers());
        if (m_lists[lkRelations]) m_lists[lkRelations]->DeleteItem(item);
    }
}

void TKLR_Schema::ObjectEvent(IKLR_ObjectEvent* event) {
    if (!event || event->GetEventType() != oeBeforeDestroy) return;
    IKLR_BaseInterface* sender = event->GetSender();
    if (!Supports<IKLR_PrimaryKeyConstraint>(sender)) return;
    auto* so = Supports<IKLR_SchemaObject>(sender);
    const QString q = so ? so->GetQualifiedName() : sender->GetName();
    for (TListKind k : {lkPrimaryKeyConstraints, lkConstraints})
        if (TKLR_InterfaceList* l = m_lists[k])
            if (IKLR_BaseInterface* listed = l->BySearchName(q, false))
                if (listed->GetImplementor() == sender->GetImplementor()) l->DeleteItem(listed);
}

// Adding, changing, renaming, removing, dropping

void TKLR_Schema::AddConstraint(IKLR_SchemaObject* object) {
    const QString sn = object->GetSearchName();
    TKLR_InterfaceList* kindList = nullptr;
    if (Supports<IKLR_CheckConstraint>(object)) kindList = GetCheckConstraints();
    else if (Supports<IKLR_UniqueConstraint>(object) && !Supports<IKLR_PrimaryKeyConstraint>(object))
        kindList = GetUniqueConstraints();
    else if (Supports<IKLR_ForeignKeyConstraint>(object)) kindList = GetForeignKeyConstraints();
    else if (Supports<IKLR_PrimaryKeyConstraint>(object)) kindList = GetPrimaryKeyConstraints();
    if (kindList && !kindList->BySearchName(sn, false)) kindList->Add(object);
    TKLR_InterfaceList* all = GetConstraints();
    if (!all->BySearchName(sn, false)) all->Add(object);
}

void TKLR_Schema::AddTable(IKLR_SchemaObject* object) { GetTables()->Add(object); }
void TKLR_Schema::AddView(IKLR_SchemaObject* object) { GetViews()->Add(object); }
void TKLR_Schema::AddRole(IKLR_SchemaObject* object) { GetRoles()->Add(object); }

void TKLR_Schema::AddRelation(IKLR_SchemaObject* object) {
    if (Supports<IKLR_Table>(object)) AddTable(object);
    else if (Supports<IKLR_View>(object)) AddView(object);
}

void TKLR_Schema::AddSchemaObject(IKLR_SchemaObject* object) {
    if (!object) return;
    IInterface* o = object;
    if (Supports<IKLR_Constraint>(o)) AddConstraint(object);
    else if (Supports<IKLR_Domain>(o)) GetDomains()->Add(object);
    else if (Supports<IKLR_Relation>(o)) AddRelation(object);
    else if (Supports<IKLR_Exception>(o)) GetExceptions()->Add(object);
    else if (Supports<IKLR_Sequence>(o)) GetSequences()->Add(object);
    else if (Supports<IKLR_Library>(o)) GetLibraries()->Add(object);
    else if (Supports<IKLR_JavaSource>(o)) GetJavaSources()->Add(object);
    else if (Supports<IKLR_XMLSchemaCollection>(o)) GetXMLSchemaCollections()->Add(object);
    else if (Supports<IKLR_Index>(o)) GetIndices()->Add(object);
    else if (Supports<IKLR_StoredModule>(o)) GetStoredModules()->Add(object);
    else if (Supports<IKLR_StoredProcedure>(o)) GetStoredProcedures()->Add(object);
    else if (Supports<IKLR_StoredFunction>(o)) GetStoredFunctions()->Add(object);
    else if (Supports<IKLR_Role>(o)) AddRole(object);
    else if (Supports<IKLR_Trigger>(o)) GetTriggers()->Add(object);
    else if (Supports<IKLR_ExternalFunction>(o)) GetExternalFunctions()->Add(object);
    else if (Supports<IKLR_Default>(o)) GetDefaults()->Add(object);
    else if (Supports<IKLR_Rule>(o)) GetRules()->Add(object);
    else if (Supports<IKLR_User>(o)) GetUsers()->Add(object);
    else if (Supports<IKLR_Group>(o)) GetGroups()->Add(object);
    else if (Supports<IKLR_Alias>(o)) GetAliasses()->Add(object);
    else throw EKLR(QStringLiteral("AddSchemaObject not implemented for this object type."));
}

static QString RelationNameOf(IInterface* o) {
    if (auto* i = Supports<IKLR_Index>(o)) return i->GetRelationName();
    if (auto* c = Supports<IKLR_Constraint>(o)) return c->GetRelationName();
    if (auto* t = Supports<IKLR_Trigger>(o)) return t->GetRelationName();
    return QString();
}

void TKLR_Schema::ModifySchemaObject(IKLR_SchemaObject* copy) {
    if (!copy) return;
    IInterface* o = copy;
    TKLR_InterfaceList* list = nullptr;
    if (Supports<IKLR_Constraint>(o)) list = GetConstraints();
    else if (Supports<IKLR_Domain>(o)) list = GetDomains();
    else if (Supports<IKLR_Table>(o)) list = GetTables();
    else if (Supports<IKLR_View>(o)) list = GetViews();
    else if (Supports<IKLR_Exception>(o)) list = GetExceptions();
    else if (Supports<IKLR_Sequence>(o)) list = GetSequences();
    else if (Supports<IKLR_Library>(o)) list = GetLibraries();
    else if (Supports<IKLR_JavaSource>(o)) list = GetJavaSources();
    else if (Supports<IKLR_XMLSchemaCollection>(o)) list = GetXMLSchemaCollections();
    else if (Supports<IKLR_Index>(o)) list = GetIndices();
    else if (Supports<IKLR_StoredModule>(o)) list = GetStoredModules();
    else if (Supports<IKLR_StoredProcedure>(o)) list = GetStoredProcedures();
    else if (Supports<IKLR_StoredFunction>(o)) list = GetStoredFunctions();
    else if (Supports<IKLR_Role>(o)) list = GetRoles();
    else if (Supports<IKLR_Trigger>(o)) list = GetTriggers();
    else if (Supports<IKLR_ExternalFunction>(o)) list = GetExternalFunctions();
    else if (Supports<IKLR_Rule>(o)) list = GetRules();
    else if (Supports<IKLR_Default>(o)) list = GetDefaults();
    else if (Supports<IKLR_User>(o)) list = GetUsers();
    else if (Supports<IKLR_Group>(o)) list = GetGroups();
    else if (Supports<IKLR_Alias>(o)) list = GetAliasses();
    else throw EKLR(QStringLiteral("ModifySchemaObject not implemented for this object type."));

    IKLR_BaseInterface* listed = nullptr;
    const TKLR_ObjectType type = copy->GetObjectType();
    if (type == otIndex || type == otConstraint || type == otTrigger) {
        const QString relationName = RelationNameOf(o);
        KLR_ASSERT(!relationName.isEmpty(), kSchemaUnit, "TKLR_Schema.ModifySchemaObject: the copy has no relation name");
        const QString q = copy->GetQualifiedName();
        for (int i = 0; i < list->Count() && !listed; ++i) {
            IKLR_BaseInterface* item = list->Get(i);
            auto* so = Supports<IKLR_SchemaObject>(item);
            if (so && RelationNameOf(item) == relationName && so->GetQualifiedName() == q) listed = item;
        }
    } else {
        listed = list->BySearchName(copy->GetSearchName(), false);
    }
    if (!listed) throw EKLR(QStringLiteral("Item %1 not found in list").arg(copy->GetName()));
    listed->ModifyFromChangedCopy(copy);
    if (auto* so = Supports<IKLR_SchemaObject>(listed)) so->CheckValidness();
    list->ModifyItem(listed, copy);
    if (auto* table = Supports<IKLR_Table>(o)) {
        if (TKLR_InterfaceList* columns = table->GetColumns())
            for (int i = 0; i < columns->Count(); ++i) {
                IKLR_BaseInterface* column = columns->Get(i);
                if (auto* fs = Supports<IKLR_FieldSpecials>(column)) fs->SetFieldSpecials({});
                column->Loaded();
            }
        copy->Loaded();
    }
}

void TKLR_Schema::RenamedSchemaObject(IKLR_SchemaObject* object, const QString& newName) {
    if (!object) return;
    const QString oldName = object->GetDisplayName();
    TKLR_InterfaceList* list = GetObjectList(object->GetObjectType());
    object->Loading();
    object->SetName(newName);
    object->Loaded();
    IInterface* o = object;
    if (auto* table = Supports<IKLR_Table>(o)) {
        if (TKLR_InterfaceList* constraints = m_lists[lkConstraints])
            for (int i = 0; i < constraints->Count(); ++i) {
                IKLR_BaseInterface* item = constraints->Get(i);
                if (auto* c = Supports<IKLR_Constraint>(item))
                    if (c->GetRelationName() == oldName) c->SetRelationName(newName);
                if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(item))
                    if (fk->GetRefRelationName() == oldName) fk->SetRefRelationName(newName);
            }
        if (TKLR_InterfaceList* pks = m_lists[lkPrimaryKeyConstraints])
            for (int i = 0; i < pks->Count(); ++i)
                if (auto* c = Supports<IKLR_Constraint>(pks->Get(i)))
                    if (c->GetRelationName() == oldName) c->SetRelationName(newName);
        if (m_lists[lkIndices])
            if (TKLR_InterfaceList* indices = table->GetIndices())
                for (int i = 0; i < indices->Count(); ++i)
                    if (auto* index = Supports<IKLR_Index>(indices->Get(i))) index->SetRelationName(newName);
    }
    if (auto* relation = Supports<IKLR_Relation>(o))
        if (m_lists[lkTriggers])
            if (TKLR_InterfaceList* triggers = relation->GetTriggers())
                for (int i = 0; i < triggers->Count(); ++i)
                    if (auto* t = Supports<IKLR_Trigger>(triggers->Get(i))) t->SetRelationName(newName);
    list->FireEvent(leItemRenamed, object, oldName);
}

void TKLR_Schema::DeleteItemByName(IKLR_BaseInterface* object) {
    if (!object) return;
    auto* so = Supports<IKLR_SchemaObject>(object);
    const QString sn = so ? so->GetSearchName() : object->GetName();
    const QString qn = so ? so->GetQualifiedName() : object->GetName();
    IInterface* o = object;
    if (Supports<IKLR_Domain>(o)) GetDomains()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_Exception>(o)) GetExceptions()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_Sequence>(o)) GetSequences()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_Library>(o)) GetLibraries()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_JavaSource>(o)) GetJavaSources()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_XMLSchemaCollection>(o)) GetXMLSchemaCollections()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_Index>(o)) GetIndices()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_StoredProcedure>(o)) GetStoredProcedures()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_StoredFunction>(o)) GetStoredFunctions()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_StoredModule>(o)) GetStoredModules()->DeleteItemBySearchName(sn);
    else if (auto* body = Supports<IKLR_StoredModuleBody>(o)) {
        IKLR_StoredModule* module = body->GetModule();
        auto* moduleObject = Supports<IKLR_SchemaObject>(module);
        if (moduleObject)
            if (auto* listed = Supports<IKLR_StoredModule>(
                    GetStoredModules()->BySearchName(moduleObject->GetQualifiedName(), false)))
                listed->RemoveBody();
    } else if (Supports<IKLR_PrimaryKeyConstraint>(o)) GetPrimaryKeyConstraints()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_UniqueConstraint>(o)) GetUniqueConstraints()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_ForeignKeyConstraint>(o)) GetForeignKeyConstraints()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_CheckConstraint>(o)) GetCheckConstraints()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_ExternalFunction>(o)) GetExternalFunctions()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_Table>(o)) {
        TKLR_InterfaceList* tables = GetTables();
        if (auto* listed = Supports<IKLR_Table>(tables->BySearchName(qn, false)))
            if (IKLR_PrimaryKeyConstraint* pk = listed->GetPrimaryKey()) GetPrimaryKeyConstraints()->DeleteItem(pk);
        tables->DeleteItemBySearchName(qn);
    } else if (Supports<IKLR_View>(o)) GetViews()->DeleteItemBySearchName(qn);
    else if (Supports<IKLR_Trigger>(o)) GetTriggers()->DeleteItemBySearchName(sn);
    else if (Supports<IKLR_BLOBFilter>(o)) GetBLOBFilters()->DeleteItemBySearchName(qn);
    else if (Supports<IKLR_Role>(o)) GetRoles()->DeleteItemBySearchName(qn);
    else if (Supports<IKLR_Group>(o)) GetGroups()->DeleteItemBySearchName(qn);
    else if (Supports<IKLR_User>(o)) {
        if (so) GetUsers()->DeleteItemBySearchName(qn);
        else GetUsers()->DeleteItemBySimpleName(object->GetName());
    } else if (Supports<IKLR_Rule>(o)) GetRules()->DeleteItemBySearchName(qn);
    else if (Supports<IKLR_Default>(o)) GetDefaults()->DeleteItemBySearchName(qn);
    else if (Supports<IKLR_Alias>(o)) GetAliasses()->DeleteItemBySearchName(qn);
    else throw EKLR(QStringLiteral("Unhandled object type in TKLR_Schema.DeleteItemByName"));
}

bool TKLR_Schema::ListsHold(TObject* object) const {
    for (const TKLR_InterfaceList* l : m_lists)
        if (l && l->IndexOfObject(object) >= 0) return true;
    return false;
}

void TKLR_Schema::DestroyObject(IKLR_BaseInterface* object) {
    if (!object) return;
    TObject* impl = object->GetImplementor();
    KLR_ASSERT(!ListsHold(impl), kSchemaUnit,
               QStringLiteral("TKLR_Schema.DestroyObject: \"%1\" is still in a list of the schema").arg(object->GetName()));
    object->DeleteObject();
    if (std::find(m_destroyedObjects.begin(), m_destroyedObjects.end(), impl) == m_destroyedObjects.end())
        m_destroyedObjects.push_back(impl);
}

void TKLR_Schema::DropObject(IKLR_SchemaObject* object) {
    KLR_ASSERT(object, kSchemaUnit, "TKLR_Schema.DropObject: no object");
    object->ObjectDropped();
}

void TKLR_Schema::DropObjectBySearchName(const QString& searchName, TKLR_ObjectType objectType) {
    if (auto* so = Supports<IKLR_SchemaObject>(GetObjectList(objectType)->BySearchName(searchName, false)))
        DropObject(so);
}

IKLR_BaseInterface* TKLR_Schema::ObjectByName(TKLR_ObjectType objectType, const QString& name) {
    TKLR_InterfaceList* list = GetObjectList(objectType);
    if (IKLR_BaseInterface* o = list->BySearchName(name, false)) return o;
    if (IKLR_BaseInterface* o = list->BySearchName(name, true)) return o;
    if (IKLR_BaseInterface* o = list->ByName(name, QString(), false)) return o;
    return list->ByName(name, QString(), true);
}

QString TKLR_Schema::ObjectTypeToString(TKLR_ObjectType objectType, bool plural) {
    return ::ObjectTypeToString(objectType, nullptr, plural);
}

TSearchResults* TKLR_Schema::Search(const QString& text, TFindOptions options, TKLR_ObjectTypes objectTypes) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    IKLR_SchemaOptions* schemaOptions = GetSchemaOptions();
    // The schema keeps copies of the hits: each object's own results go with its next search
    auto searchList = [&](TKLR_InterfaceList* list) {
        if (!list) return;
        for (int i = 0; i < list->Count(); ++i) {
            auto* searchable = Supports<IKLR_Searchable>(list->Get(i));
            if (!searchable) continue;
            if (TSearchResults* hits = searchable->Search(text, options))
                for (int h = 0; h < hits->Count(); ++h) {
                    TSearchResult* r = hits->Get(h);
                    m_searchResults->AddResult(
                        new TSearchResult(r->Item, r->Owner, r->Text, r->Position, r->ResultType));
                }
        }
    };
    for (TKLR_ObjectType t : {otTrigger, otDomain, otTable, otException, otView, otStoredProcedure, otStoredFunction,
                              otStoredModule, otConstraint}) {
        if (!objectTypes.Contains(t) || !schemaOptions || !schemaOptions->CanSearchObjectType(t)) continue;
        if (t == otConstraint) {
            searchList(GetCheckConstraints());
            searchList(GetForeignKeyConstraints());
            searchList(GetUniqueConstraints());
            searchList(GetPrimaryKeyConstraints());
        } else {
            searchList(GetObjectList(t));
        }
    }
    return m_searchResults.get();
}
