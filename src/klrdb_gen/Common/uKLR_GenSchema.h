// What the schemas of the generic families answer alike: the object lists (read on the first
// request through the family's loaders, kept until Clear), the kinds no family offers (no list at
// all), the operations that would change the schema ("Operation not supported") and the options
// that do not depend on the data source. Each family's schema adds its connection, its loaders
// and the answers that differ.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "uKLR_DBObjects.h"
#include "uKLR_GenObject.h"

namespace klrgen {

inline constexpr const char* kOperationNotSupported = "Operation not supported";

template <class Fam>
class TSchemaT : public TBaseObject<Fam>, public virtual IKLR_Schema, public virtual IKLR_SchemaOptions {
public:
    ~TSchemaT() override { FreeLists(); }

    // IKLR_BaseInterface
    IKLR_Schema* GetCurrentSchema() override { return this; }
    TObject* GetImplementor() override { return this; }

    // IKLR_Schema: lists
    TKLR_InterfaceList* GetRelations() override {
        LoadRelations();
        return m_relations;
    }
    TKLR_InterfaceList* GetTables() override {
        LoadRelations();
        return m_tables;
    }
    TKLR_InterfaceList* GetViews() override {
        LoadRelations();
        return m_views;
    }
    TKLR_InterfaceList* GetIndices() override {
        LoadIndices();
        return m_indices;
    }
    TKLR_InterfaceList* GetConstraints() override {
        LoadForeignKeys();
        return m_constraints;
    }
    TKLR_InterfaceList* GetForeignKeyConstraints() override {
        LoadForeignKeys();
        return m_foreignKeys;
    }
    TKLR_InterfaceList* GetSequences() override {
        if (!m_sequences) m_sequences = new TKLR_InterfaceList(otSequence);
        return m_sequences;
    }
    TKLR_InterfaceList* GetObjectList(TKLR_ObjectType objectType) override {
        switch (objectType) {
        case otTable: return GetTables();
        case otView: case otRelation: return GetViews();
        case otIndex: return GetIndices();
        case otConstraint: return GetConstraints();
        default: return GetSequences();
        }
    }
    // No list at all for the kinds the data sources do not offer
    TKLR_InterfaceList* GetRules() override { return nullptr; }
    TKLR_InterfaceList* GetDefaults() override { return nullptr; }
    TKLR_InterfaceList* GetSystemTables() override { return nullptr; }
    TKLR_InterfaceList* GetExceptions() override { return nullptr; }
    TKLR_InterfaceList* GetTriggers() override { return nullptr; }
    TKLR_InterfaceList* GetSystemIndices() override { return nullptr; }
    TKLR_InterfaceList* GetStoredProcedures() override { return nullptr; }
    TKLR_InterfaceList* GetStoredFunctions() override { return nullptr; }
    TKLR_InterfaceList* GetStoredModules() override { return nullptr; }
    TKLR_InterfaceList* GetStoredModuleHeaders() override { return nullptr; }
    TKLR_InterfaceList* GetDomains() override { return nullptr; }
    TKLR_InterfaceList* GetAliasses() override { return nullptr; }
    TKLR_InterfaceList* GetExternalFunctions() override { return nullptr; }
    TKLR_InterfaceList* GetBLOBFilters() override { return nullptr; }
    TKLR_InterfaceList* GetRoles() override { return nullptr; }
    TKLR_InterfaceList* GetLibraries() override { return nullptr; }
    TKLR_InterfaceList* GetJavaSources() override { return nullptr; }
    TKLR_InterfaceList* GetXMLSchemaCollections() override { return nullptr; }
    TKLR_InterfaceList* GetGroups() override { return nullptr; }
    TKLR_InterfaceList* GetCheckConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetUniqueConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetPrimaryKeyConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetCollations() override { return nullptr; }
    TKLR_InterfaceList* GetCharactersets() override { return nullptr; }
    TKLR_InterfaceList* GetGrantables() override { return nullptr; }
    TInterfaceList* GetGrantees() override { return nullptr; }
    TInterfaceList* GetRoleMembers() override { return nullptr; }
    TInterfaceList* GetGroupMembers() override { return nullptr; }
    TKLR_InterfaceList* GetServerUsers() override { return nullptr; }
    TKLR_InterfaceList* GetUsers() override { return nullptr; }

    // IKLR_Schema: connection and the rest
    TKLR_Connection* GetConnection() override { return m_connection; }
    IKLR_DatabaseSession* GetSession() override { return nullptr; }
    void SetSession(IKLR_DatabaseSession*) override {}
    IKLR_Server* GetServer() override { return nullptr; }
    void SetServer(IKLR_Server*) override {}
    QString GetDBVersionString() override { return QString(); }
    void SetDBVersionString(const QString&) override {}
    QString GetDefaultCharacterset() override { return QString(); }
    void SetDefaultCharacterset(const QString&) override {}
    IKLR_SchemaOptions* GetSchemaOptions() override { return this; }
    IKLR_SchemaObjectFactory* GetSchemaObjectFactory() override { return nullptr; }
    bool GetSchemaIsFetching() override { return false; }
    TKLR_BeforeLoadObjectEvent GetBeforeLoadObject() override { return nullptr; }
    void SetBeforeLoadObject(TKLR_BeforeLoadObjectEvent) override {}
    // Frees every list and its objects; the next request reads the data source again
    void Clear() override { FreeLists(); }
    void RegisterListListener(IKLR_ListListener*) override { NotSupportedHere(); }
    // Nothing was registered; windows unregister while they close, where raising would stop them
    void UnregisterListListener(IKLR_ListListener*) override {}
    void AddSchemaObject(IKLR_SchemaObject*) override { NotSupportedHere(); }
    void ModifySchemaObject(IKLR_SchemaObject*) override { NotSupportedHere(); }
    void RenamedSchemaObject(IKLR_SchemaObject*, const QString&) override {}
    void DeleteItemByName(IKLR_BaseInterface*) override { NotSupportedHere(); }
    void DestroyObject(IKLR_BaseInterface*) override {}
    void DropObject(IKLR_SchemaObject*) override {}
    void DropObjectBySearchName(const QString&, TKLR_ObjectType) override {}
    void LoadSchemaObject(const QString&, TKLR_ObjectType) override { NotSupportedHere(); }
    void ReloadSchemaObject(IKLR_SchemaObject*) override { NotSupportedHere(); }
    void RefreshObjectList(TKLR_ObjectType) override { NotSupportedHere(); }
    TSearchResults* Search(const QString&, TFindOptions, TKLR_ObjectTypes) override { NotSupportedHere(); }
    // Tables only, once they are read: the first of the name, ignoring case
    IKLR_BaseInterface* ObjectByName(TKLR_ObjectType objectType, const QString& name) override {
        if (objectType != otTable || !m_tables) return nullptr;
        return m_tables->ByName(name, QString(), true);
    }
    QString ObjectTypeToString(TKLR_ObjectType objectType, bool plural) override {
        return ::ObjectTypeToString(objectType, nullptr, plural);
    }
    void GetObjectImage(IKLR_BaseInterface*, int&) override {}
    void SortLists() override {}

    // IKLR_SchemaOptions
    IKLR_Schema* GetSchema() override { return this; }
    void SetSchema(IKLR_Schema*) override {}
    bool SupportsGeneralFeature(TKLR_Feature) override { return false; }
    bool SupportsGeneralFeatureForObjectType(TKLR_ObjectType, TKLR_Feature) override { return false; }
    bool SupportsObjectType(TKLR_ObjectType objectType) override {
        return objectType == otTable || objectType == otView || objectType == otIndex || objectType == otConstraint;
    }
    bool SupportsConstraintType(TKLR_ConstraintType constraintType) override {
        return constraintType == ctForeignKeyConstraint;
    }
    bool SupportsDatatype(TKLR_Datatype) override { return false; }
    bool SupportsObjectAsGrantable(TKLR_ObjectType) override { return false; }
    bool CanSearchObjectType(TKLR_ObjectType) override { return false; }
    QString DatatypeSQL(TKLR_Datatype) override { return QString(); }
    QString DatatypeString(TKLR_Datatype) override { return QString(); }
    TKLR_Datatype StringToDatatype(const QString&) override { return dtUnknown; }
    std::unique_ptr<KStringList> GetDatatypeList(TKLR_DatatypeListOptions) override {
        return std::make_unique<KStringList>();
    }
    std::unique_ptr<KStringList> GetDefaultList(TKLR_DefaultListOptions) override {
        return std::make_unique<KStringList>();
    }
    TPrivileges GetSupportedPrivileges() override { return {}; }
    void GetBuildInFunctions(KStringList& list) override { list.Clear(); }
    bool IsKeyword(TKLR_KeywordType, const QString&) override { return false; }

protected:
    [[noreturn]] static void NotSupportedHere() { throw ENotSupported(QString::fromLatin1(kOperationNotSupported)); }

    // The family's readers; each publishes its lists whole or raises and publishes nothing
    virtual void LoadRelations() = 0;
    virtual void LoadIndices() = 0;
    virtual void LoadForeignKeys() = 0;

    // A relation as the catalogue lists it
    struct TFoundRelation {
        QString Name, Owner;
        bool Table = false;
    };
    // Makes the family's tables and views of what the catalogue listed, each read as it is made
    // (`readKey` reads a table's primary key once it is loaded), and publishes the lists sorted
    // (the relations sorted once, the tables and views taken from them in that order); an error
    // raised on the way publishes nothing
    template <class Relation, class Table, class View>
    void ReadRelationLists(const std::vector<TFoundRelation>& found, const std::function<void(Table*)>& readKey) {
        auto* relations = new TKLR_InterfaceList(otRelation);
        // what each object of the list is (asked of the objects, it costs interface casts)
        struct TMade {
            IKLR_BaseInterface* Item;
            bool IsTable;
        };
        std::unordered_map<TObject*, TMade> made;
        made.reserve(found.size());
        std::vector<QString> names;
        names.reserve(found.size());
        try {
            for (const TFoundRelation& f : found) {
                Relation* r = f.Table ? static_cast<Relation*>(new Table(this)) : new View(this);
                made.emplace(relations->GetObject(relations->Add(r)), TMade{r, f.Table});
                r->Loading();
                r->SetSchema(this);
                r->SetName(f.Name);
                r->SetOwnerName(f.Owner);
                r->Loaded();
                if (f.Table) readKey(static_cast<Table*>(r));
                names.push_back(f.Name);
            }
            relations->SortByNames(std::move(names));
        } catch (...) {
            FreeListWithItems(relations);
            throw;
        }
        auto* tables = new TKLR_InterfaceList(otTable);
        auto* views = new TKLR_InterfaceList(otView);
        for (int i = 0; i < relations->Count(); ++i) {
            const TMade& m = made.at(relations->GetObject(i));
            (m.IsTable ? tables : views)->Add(m.Item);
        }
        m_relations = relations;
        m_tables = tables;
        m_views = views;
    }
    // The foreign keys; the constraints list refers to them all
    void SetForeignKeyLists(TKLR_InterfaceList* keys) {
        m_foreignKeys = keys;
        m_constraints = new TKLR_InterfaceList(otConstraint);
        for (int i = 0; i < keys->Count(); ++i) m_constraints->Add(keys->Get(i));
    }

    TKLR_Connection* m_connection = nullptr;
    TKLR_InterfaceList* m_relations = nullptr;   // owns the tables and views
    TKLR_InterfaceList* m_views = nullptr;
    TKLR_InterfaceList* m_tables = nullptr;
    TKLR_InterfaceList* m_indices = nullptr;     // owns the indices
    TKLR_InterfaceList* m_constraints = nullptr;
    TKLR_InterfaceList* m_foreignKeys = nullptr; // owns the foreign keys
    TKLR_InterfaceList* m_sequences = nullptr;

private:
    void FreeLists() {
        FreeListWithItems(m_indices);
        delete m_constraints;
        m_constraints = nullptr;
        FreeListWithItems(m_foreignKeys);
        delete m_tables;
        m_tables = nullptr;
        delete m_views;
        m_views = nullptr;
        FreeListWithItems(m_relations);
        delete m_sequences;
        m_sequences = nullptr;
    }
};

}  // namespace klrgen
