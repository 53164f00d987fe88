// What the family's schemas (TIBSDatabase, TFBSchema) have alike over the generic schema: they
// are their own object factory, options object and description holder; they answer the kind
// names, the delimited-name rule, the drop text and the options every server of the family gives
// alike (uIBFSchemaServices.h); the tests whether a list was fetched; the metadata cursor for the
// catalogue reading of the module's objects; the columns of many relations in one query; and the
// database's own row (default character set and description), read when the connection is set. A template over the generic schema and the
// family record; each schema overrides what its servers change. The schema runs on the thread
// that uses it and keeps no locks.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <unordered_map>
#include <vector>

#include "uIBFRelation.h"
#include "uIBFSchemaServices.h"
#include "uIBFUtil.h"
#include "uKLR_CatalogueRead.h"
#include "uKLR_Connection.h"
#include "uKLR_Schema.h"
#include "uKLR_Statement.h"

class IKLR_IBCollation;

// What a library outside the modules reaches of a family schema beside IKLR_Schema; each
// module's schema interface adds its identity
class TIBFSchemaMethods : public virtual IKLR_Schema {
public:
    // The collation of that id among the collations of the character set of that id; nullptr
    // when there is none
    virtual IKLR_IBCollation* Collation(int characterSetID, int collationID) = 0;
    // The SQL dialect of the connected database
    virtual TDialect GetDialect() = 0;
};

template <class Base, class Fam>
class TSchemaT : public Base,
                 public virtual IKLR_SchemaObjectFactory,
                 public virtual IKLR_SchemaOptions,
                 public virtual IKLR_Describable,
                 public virtual IKLR_ColumnBatchReader {
public:
    // IKLR_Schema
    IKLR_Schema* GetCurrentSchema() override { return this; }
    TObject* GetImplementor() override { return this; }
    IKLR_SchemaObjectFactory* GetSchemaObjectFactory() override { return this; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return this; }
    TKLR_SchemaType GetSchemaType() override { return Fam::SchemaType; }
    QString GetObjectDelimitedName(const QString& name, bool force) override {
        return IBFDelimitedName(name, force, Fam::Dialect(this), Fam::SchemaType);
    }
    QString ObjectTypeToString(TKLR_ObjectType objectType, bool plural) override { return IBFObjectTypeName(objectType, plural); }
    QString GetDropSQL() override { return QStringLiteral("-- Not Implemented via SQL --"); }

    // Stores the connection; with one, the server's version text goes to SetDBVersionString,
    // which classifies the database
    void SetConnection(TKLR_Connection* value) override {
        Base::SetConnection(value);
        if (value) this->SetDBVersionString(value->GetServerVersion());
    }

    // IKLR_SchemaObjectFactory and IKLR_SchemaOptions: the schema itself (SetSchema is ignored)
    IKLR_Schema* GetSchema() override { return this; }
    void SetSchema(IKLR_Schema*) override {}
    // A new object of a kind of the family record's tables, marked new; schema objects and
    // constraints are bound to this schema. Other kinds raise.
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType objectType) override {
        return IBFCreate(Fam::SchemaObjectClasses(), objectType, this, Fam::CreateSchemaObjectMessage);
    }
    IKLR_BaseInterface* CreateObject(TKLR_ObjectType objectType) override {
        return IBFCreate(Fam::ObjectClasses(), objectType, nullptr, "Object type not supported for this SchemaObjectFactory.CreateObject");
    }
    IKLR_Constraint* CreateConstraintObject(TKLR_ConstraintType constraintType) override {
        return IBFCreate(Fam::ConstraintClasses(), constraintType, this,
                         "Constraint type not support for this SchemaObjectFactory.CreateConstraintObject");
    }

    // IKLR_SchemaOptions, as every server of the family answers
    bool SupportsGeneralFeatureForObjectType(TKLR_ObjectType, TKLR_Feature) override { return false; }
    bool SupportsConstraintType(TKLR_ConstraintType constraintType) override { return IBFSupportsConstraintType(constraintType); }
    bool SupportsObjectAsGrantable(TKLR_ObjectType objectType) override { return IBFSupportsObjectAsGrantable(objectType); }
    bool CanSearchObjectType(TKLR_ObjectType objectType) override { return IBFCanSearchObjectType(objectType); }
    QString DatatypeSQL(TKLR_Datatype datatype) override { return IBFDatatypeSQL(datatype); }
    QString DatatypeString(TKLR_Datatype datatype) override { return IBFDatatypeString(datatype); }
    TKLR_Datatype StringToDatatype(const QString& text) override { return IBFStringToDatatype(text); }
    TPrivileges GetSupportedPrivileges() override { return IBFSupportedPrivileges(); }

    // IKLR_Describable: the database's description, read on connect (setting it writes nothing)
    QString GetDescription() override { return m_description; }
    void SetDescription(const QString& value) override { m_description = value; }

    // IKLR_ColumnBatchReader: this schema's relations that have not read their columns yet, with
    // one query
    void ReadColumnsOf(const std::vector<IKLR_Relation*>& relations) override {
        std::vector<TIBFColumnReader*> batch;
        for (IKLR_Relation* r : relations) {
            IKLR_Schema* schema = r ? r->GetSchema() : nullptr;
            if (!schema || schema->GetImplementor() != this->GetImplementor()) continue;
            if (auto* reader = dynamic_cast<TIBFColumnReader*>(r); reader && reader->NeedsColumns()) batch.push_back(reader);
        }
        if (!batch.empty()) batch.front()->ReadColumnsWith(batch, true);
    }
    bool ColumnsUnread(IKLR_Relation* relation) override {
        auto* reader = dynamic_cast<TIBFColumnReader*>(relation);
        return reader && reader->NeedsColumns();
    }

    // The metadata cursor and its transaction, for the catalogue reading of the module's objects
    // (one query at a time)
    TKLR_Cursor* MetadataCursor() { return this->Getq(); }
    void MetadataCloseAndCommit() { this->CloseAndCommit(); }
    void MetadataCloseAndRollback() { this->CloseAndRollback(); }

    // Whether a list has been fetched yet
    bool GetTablesFetched() const { return this->List(Base::lkTables) != nullptr; }
    bool GetViewsFetched() const { return this->List(Base::lkViews) != nullptr; }
    bool GetTriggersFetched() const { return this->List(Base::lkTriggers) != nullptr; }
    bool GetIndicesFetched() const { return this->List(Base::lkIndices) != nullptr; }
    bool GetSequencesFetched() const { return this->List(Base::lkSequences) != nullptr; }
    bool GetExceptionsFetched() const { return this->List(Base::lkExceptions) != nullptr; }
    bool GetPrimaryKeysFetched() const { return this->List(Base::lkPrimaryKeyConstraints) != nullptr; }
    bool GetProceduresFetched() const { return this->List(Base::lkStoredProcedures) != nullptr; }
    bool GetDomainsFetched() const { return this->List(Base::lkDomains) != nullptr; }
    bool GetUDFsFetched() const { return this->List(Base::lkExternalFunctions) != nullptr; }
    bool GetReferentialConstraintsFetched() const { return this->List(Base::lkForeignKeyConstraints) != nullptr; }
    bool GetConstraintsFetched() const { return this->List(Base::lkCheckConstraints) != nullptr; }
    bool GetRolesFetched() const { return this->List(Base::lkRoles) != nullptr; }
    bool GetBLOBFiltersFetched() const { return this->List(Base::lkBLOBFilters) != nullptr; }

    // The row mappings of the catalogue lists, shared by the list fetches and the single loads
    // (uIBFSchemaListsImpl.h); each reads the metadata cursor's current row. Rows of what the
    // model cannot hold (database and DDL triggers, expression indices where the server has
    // none, several events in one trigger where the module has no such triggers) are skipped.
    void FillRelationProps(TKLR_Cursor* q);
    void FillIndexProps(TKLR_Cursor* q);
    void FillTriggerProps(TKLR_Cursor* q);
    void FillExceptionProps(TKLR_Cursor* q);
    void FillDomainProps(TKLR_Cursor* q);
    // One row per parameter: the procedure found by name or made (one a reload has reset takes
    // its name and description again), then its source and the row's parameter, if any
    void FillProcedureProps(TKLR_Cursor* q);
    // One row per argument: the function found by name or made, then the row's argument
    void FillUDFProps(TKLR_Cursor* q);

    // Events of the server users' list keep the grantees and role members in step: an added user
    // becomes a grantee as a copy bound to this schema and a role member, a removed one leaves
    // both; every other event goes to the base
    void ListEvent(IKLR_ListEvent* event) override;

protected:
    // The name index of the lists of one fetch, from its start to its end (nested fetches share
    // it): each list fetch hook holds one for its run
    class TFetchScope {
    public:
        explicit TFetchScope(TSchemaT* schema) : m_schema(schema) { ++m_schema->m_fetchDepth; }
        ~TFetchScope() {
            if (--m_schema->m_fetchDepth == 0) m_schema->m_nameIndex.clear();
        }
        TFetchScope(const TFetchScope&) = delete;
        TFetchScope& operator=(const TFetchScope&) = delete;

    private:
        TSchemaT* m_schema;
    };
    // While a list fetch runs, the lists it reads and builds are looked up by name through an
    // index of their own (the lists themselves search item by item); outside a fetch both answer
    // as the lists do
    IKLR_BaseInterface* FindListed(TKLR_InterfaceList* list, const QString& name);
    void AddListed(TKLR_InterfaceList* list, IKLR_BaseInterface* item);
    IKLR_Table* ListedTable(const QString& name);
    bool IsSystemTableName(const QString& name);
    void FillUniqueProps(TKLR_Cursor* q);
    void FillForeignKeyProps(TKLR_Cursor* q);
    void FillSequenceProps(TKLR_Cursor* q);

    // The list fetches over the module's query lines (uIBFSchemaListsImpl.h), with the hooks'
    // messages: primary keys; check, unique and foreign-key constraints after the primary keys;
    // system indices; BLOB filters; and the roles, PUBLIC first, then the catalogue's where
    // `readCatalogue` (the server has roles)
    void FetchPrimaryKeys(const QStringList& lines);
    void FetchConstraints(const QStringList& checks, const QStringList& uniques, const QStringList& foreignKeys);
    void FetchSystemIndices(const QStringList& lines);
    void FetchBLOBFilters(const QStringList& lines);
    void FetchRoles(const QStringList& lines, bool readCatalogue);
    // Every table, view and stored procedure
    void DoGetGrantables() override;
    // Every role, view, stored procedure and trigger, then the database's users where it has them
    // (otUser), otherwise a copy of every server user bound to this schema
    void DoGetGrantees() override;
    // The database's users where it has them, otherwise the server users, one per name
    void DoGetRoleMembers() override;
    // Frees the server users copied into this schema as grantees (the module's Clear and
    // destructor call it)
    void FreeServerUserCopies();

    // The inherited registration, then the default character set of rdb$database becomes the
    // schema's and its description the schema's description (empty when null); closed with a
    // commit, or on an error with a rollback and the error raised again
    void AfterSetConnection() override {
        Base::AfterSetConnection();
        TKLR_Cursor* q = this->Getq();
        KLR_ReadCommitted(
            [&] {
                q->GetSQL().SetText(QStringLiteral("select rdb$character_set_name, rdb$description from rdb$database"));
                q->Open();
                if (!q->GetEof()) {
                    this->SetDefaultCharacterset(IBSTrimmedField(q, 0).trimmed());
                    m_description = q->FieldIsNull(1) ? QString() : q->GetFieldAsString(1);
                }
            },
            [&] { this->CloseAndCommit(); }, [this] { this->CloseAndRollback(); });
    }

    QString m_description;

private:
    // A copy of a server user bound to this schema, kept with the copies
    IKLR_BaseInterface* ServerUserCopy(IKLR_BaseInterface* serverUser);
    // The server users copied into this schema as grantees (owned)
    std::vector<TObject*> m_serverUserCopies;
    int m_fetchDepth = 0;
    std::unordered_map<const TKLR_InterfaceList*, QHash<QString, IKLR_BaseInterface*>> m_nameIndex;
};
