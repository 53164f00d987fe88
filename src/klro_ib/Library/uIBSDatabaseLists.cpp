// The InterBase schema's catalogue lists: one query per list (uIBSCatalogueQueries.h), whose
// rows are folded into objects by name, and the row mappings that the single loads share.
#include <QtCore/QRegularExpression>

#include "tvSettings.h"
#include "uIBSBLOBFilter.h"
#include "uIBSCharacterSet.h"
#include "uIBSCheckConstraint.h"
#include "uIBSCollation.h"
#include "uIBSDatabase.h"
#include "uIBSDomain.h"
#include "uIBSException.h"
#include "uIBSFieldDef.h"
#include "uIBSGenerator.h"
#include "uIBSIndex.h"
#include "uIBSProcedure.h"
#include "uIBSReferentialConstraint.h"
#include "uIBSRole.h"
#include "uIBSTable.h"
#include "uIBSTrigger.h"
#include "uIBSUDF.h"
#include "uIBSUniqueConstraint.h"
#include "uIBSUser.h"
#include "uIBSView.h"
#include "uIBFCatalogueRows.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uSettings.h"

namespace {

using IBFRow::Describe;
using IBFRow::Int;
using IBFRow::IsNull;
using IBFRow::Name;
using IBFRow::StrippedDefault;
using IBFRow::Text;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The common pattern

// The name index of the lists of one fetch, from its start to its end (nested fetches share it)
class TIBSFetchScope {
public:
    explicit TIBSFetchScope(TIBSDatabase* schema) : m_schema(schema) { ++m_schema->m_fetchDepth; }
    ~TIBSFetchScope() {
        if (--m_schema->m_fetchDepth == 0) m_schema->m_nameIndex.clear();
    }
    TIBSFetchScope(const TIBSFetchScope&) = delete;
    TIBSFetchScope& operator=(const TIBSFetchScope&) = delete;

private:
    TIBSDatabase* m_schema;
};

namespace {
QString SearchNameOf(IKLR_BaseInterface* item) {
    auto* so = Supports<IKLR_SchemaObject>(item);
    return so ? so->GetSearchName() : item->GetName();
}
}  // namespace

IKLR_BaseInterface* TIBSDatabase::Find(TKLR_InterfaceList* list, const QString& name) {
    if (!list) return nullptr;
    if (m_fetchDepth == 0) return list->BySearchName(name, false);
    auto it = m_nameIndex.find(list);
    if (it == m_nameIndex.end()) {
        QHash<QString, IKLR_BaseInterface*> index;
        index.reserve(list->Count());
        // The first of a name wins, as in the list's own search
        for (int i = list->Count() - 1; i >= 0; --i)
            if (IKLR_BaseInterface* item = list->Get(i)) index.insert(SearchNameOf(item), item);
        it = m_nameIndex.emplace(list, std::move(index)).first;
    }
    return it->second.value(name, nullptr);
}

void TIBSDatabase::AddTo(TKLR_InterfaceList* list, IKLR_BaseInterface* item) {
    list->Add(item);
    if (m_fetchDepth == 0) return;
    auto it = m_nameIndex.find(list);
    if (it != m_nameIndex.end()) {
        const QString name = SearchNameOf(item);
        if (!it->second.contains(name)) it->second.insert(name, item);
    }
}

TIBSQueryContext TIBSDatabase::QueryContext() const {
    TIBSQueryContext c;
    c.ODS = ODS;
    c.Firebird = ServerIsFirebird;
    if (SettingsAssigned()) {
        try {
            c.ShowTableNameWithIndex = Settings().GetSettingByName(QStringLiteral("IBShowTableNameWithIndex")).GetAsBoolean();
        } catch (const ETVSettingNotFound&) {
        }
    }
    return c;
}

void TIBSDatabase::RunCatalogueQuery(const QStringList& lines, const std::function<void(TKLR_Cursor*)>& row) {
    IBFRow::RunCatalogueQuery(this, lines, row);
}

IKLR_Table* TIBSDatabase::ListedTable(const QString& name) {
    TKLR_InterfaceList* tables = List(lkTables);
    return tables ? Supports<IKLR_Table>(Find(tables, name)) : nullptr;
}

bool TIBSDatabase::IsSystemTableName(const QString& name) {
    TKLR_InterfaceList* system = List(lkSystemTables);
    return system && Find(system, name);
}

// ---------------------------------------------------------------------------------------------
// Relations, keys, constraints

void TIBSDatabase::FillRelationProps(TKLR_Cursor* q) {
    const QString name = Name(q, "rdb$relation_name");
    if (IsNull(q, "rdb$view_source")) {
        IKLR_SchemaObject* object = CreateSchemaObject(otTable);
        auto* table = dynamic_cast<TIBSTable*>(object->GetImplementor());
        table->Loading();
        table->SetName(name);
        Describe(table, Text(q, "rdb$description"));
        const bool system = Int(q, "rdb$system_flag") == 1;
        table->SetSystemRelation(system);
        table->SetOwnerName(Name(q, "rdb$owner_name"));
        table->SetExternalFile(Name(q, "rdb$external_file"));
        if (!IsNull(q, "rdb$constraint_name")) table->SetPrimaryKeyName(Name(q, "rdb$constraint_name"));
        table->SetTableType(tabNormal);
        if (q->FieldExists(QStringLiteral("rdb$flags"))) {
            TKLR_TempOnCommitBehaviour onCommit = tcbDefault;
            bool temporary = false;
            if (ServerIsFirebird) {
                // Firebird keeps 1 in the flags of every table: the relation type tells
                // a temporary one (4 keeps its rows at commit, 5 deletes them)
                const int type = Int(q, "rdb$relation_type");
                temporary = type == 4 || type == 5;
                onCommit = type == 5 ? tcbDeleteRows : tcbPreserveRows;
            } else {
                const int flags = Int(q, "rdb$flags");
                temporary = flags & 2;
                onCommit = (flags & 8) ? tcbDeleteRows : (flags & 16) ? tcbPreserveRows : tcbDefault;
            }
            if (temporary) {
                table->SetTableType(tabGlobalTemporary);
                table->SetTempOnCommitBehaviour(onCommit);
            }
        }
        table->SetSchema(this);
        table->Loaded();
        if (system) {
            AddTo(List(lkSystemTables), table);
        } else {
            AddTo(List(lkTables), table);
            if (!Find(List(lkRelations), name)) AddTo(List(lkRelations), table);
        }
    } else {
        auto* view = new TIBSView;
        view->Loading();
        view->SetName(name);
        Describe(view, Text(q, "rdb$description"));
        view->GetViewSource()->SetText(Text(q, "rdb$view_source"));
        view->SetOwnerName(Name(q, "rdb$owner_name"));
        view->SetSchema(this);
        view->Loaded();
        AddTo(List(lkViews), view);
        if (!Find(List(lkRelations), name)) AddTo(List(lkRelations), view);
    }
}

void TIBSDatabase::DoGetRelations() {
    TIBSFetchScope scope(this);
    RunCatalogueQuery(IBSQueries::Relations(QueryContext()), [this](TKLR_Cursor* q) { FillRelationProps(q); });
}

void TIBSDatabase::DoGetPrimaryKeyConstraints() {
    TIBSFetchScope scope(this);
    if (!GetTables()) throw Exception(QStringLiteral("No tables loaded."));
    TKLR_InterfaceList* keys = List(lkPrimaryKeyConstraints);
    RunCatalogueQuery(IBSQueries::PrimaryKeys(QueryContext()), [&](TKLR_Cursor* q) {
        const QString relationName = Name(q, "relation_name");
        IKLR_Table* table = ListedTable(relationName);
        if (!table) throw Exception(QStringLiteral("Table %1 not found.").arg(relationName));
        const QString name = Name(q, "constraint_name");
        auto* key = dynamic_cast<TIBSPrimaryKeyConstraint*>(
            Find(keys, name) ? Find(keys, name)->GetImplementor() : nullptr);
        if (!key) {
            key = new TIBSPrimaryKeyConstraint;
            key->Loading();
            key->SetSchema(this);
            key->SetName(name);
            key->RegisterObjectListener(this);
            key->SetIndexName(Name(q, "index_name"));
            AddTo(keys, key);
        }
        key->Loading();
        key->SetRelation(table);
        table->SetPrimaryKeyName(key->GetName());
        // The key list only points at its keys: each belongs to its table
        if (auto* ibTable = dynamic_cast<TIBSTable*>(table->GetImplementor())) ibTable->AdoptPrimaryKey(key);
        key->GetColumnNames()->Add(Name(q, "prim_key_field"));
        key->Loaded();
    });
}

void TIBSDatabase::FillUniqueProps(TKLR_Cursor* q) {
    const QString relationName = Name(q, "rdb$relation_name");
    // The server's own unique keys of its system tables are not the model's
    if (IsSystemTableName(relationName)) return;
    TKLR_InterfaceList* uniques = List(lkUniqueConstraints);
    const QString name = Name(q, "rdb$constraint_name");
    IKLR_BaseInterface* listed = Find(uniques, name);
    auto* c = dynamic_cast<TIBSUniqueConstraint*>(listed ? listed->GetImplementor() : nullptr);
    if (c && c->IsNew()) {
        // Reset by a reload: the row applies to it as to a new one
        c->Loading();
        c->SetIndexName(Name(q, "rdb$index_name"));
    } else if (!c) {
        c = new TIBSUniqueConstraint;
        c->Loading();
        c->SetSchema(this);
        c->SetName(name);
        c->SetIndexName(Name(q, "rdb$index_name"));
        IKLR_Table* table = ListedTable(relationName);
        if (!table) {
            FreeObject(c);
            throw Exception(QStringLiteral("Table not found: ") + relationName);
        }
        c->SetRelation(table);
        table->AddConstraint(c);
        AddTo(uniques, c);
        AddTo(List(lkConstraints), c);
    }
    c->Loading();
    c->GetColumnNames()->Add(Name(q, "rdb$field_name"));
    c->Loaded();
}

void TIBSDatabase::FillForeignKeyProps(TKLR_Cursor* q) {
    const QString relationName = Name(q, "rdb$relation_name");
    if (IsSystemTableName(relationName)) return;
    TKLR_InterfaceList* keys = List(lkForeignKeyConstraints);
    TKLR_InterfaceList* all = List(lkConstraints);
    const QString name = Name(q, "rdb$constraint_name");
    IKLR_BaseInterface* listed = Find(keys, name);
    auto* fk = dynamic_cast<TIBSReferentialConstraint*>(listed ? listed->GetImplementor() : nullptr);
    auto applyRow = [&] {
        fk->SetRefConstraintName(Name(q, "rdb$const_name_uq"));
        fk->SetIndexName(Name(q, "rdb$index_name"));
        fk->SetUpdateRule(GetReferentialRuleFromString(Name(q, "rdb$update_rule")));
        fk->SetDeleteRule(GetReferentialRuleFromString(Name(q, "rdb$delete_rule")));
    };
    if (fk && fk->IsNew()) {
        // Reset by a reload: the row applies to it as to a new one
        fk->Loading();
        applyRow();
    } else if (!fk) {
        fk = new TIBSReferentialConstraint;
        fk->Loading();
        fk->SetSchema(this);
        fk->SetName(name);
        try {
            applyRow();
        } catch (...) {
            FreeObject(fk);
            throw;
        }
        IKLR_Table* table = ListedTable(relationName);
        if (!table) {
            FreeObject(fk);
            throw Exception(QStringLiteral("Table not found: ") + relationName);
        }
        fk->SetRelation(table);
        AddTo(keys, fk);
        AddTo(all, fk);
        table->AddConstraint(fk);
    }
    fk->Loading();
    fk->GetReferringColumnNames()->Add(Name(q, "rdb$field_name"));
    const QString refName = fk->GetRefConstraintName();
    auto* referred = Supports<IKLR_UniqueConstraint>(Find(all, refName));
    if (!referred) throw Exception(QStringLiteral("Refering constraint not found: ") + refName);
    fk->SetRefRelationName(referred->GetRelationName());
    fk->SetReferredColumnNames(*referred->GetColumnNames());
    fk->Loaded();
}

void TIBSDatabase::DoGetConstraints() {
    TIBSFetchScope scope(this);
    if (!GetTables()) throw Exception(QStringLiteral("No tables loaded..."));
    TKLR_InterfaceList* all = List(lkConstraints);
    TKLR_InterfaceList* keys = GetPrimaryKeyConstraints();
    for (int i = 0; i < keys->Count(); ++i) AddTo(all, keys->Get(i));
    const TIBSQueryContext context = QueryContext();

    TKLR_InterfaceList* checks = List(lkCheckConstraints);
    RunCatalogueQuery(IBSQueries::CheckConstraints(context), [&](TKLR_Cursor* q) {
        // The server keeps two triggers per constraint: its rows come in pairs, and the
        // constraint is built from the first
        const QString name = Name(q, "constraint_name");
        const QString relationName = Name(q, "relation_name");
        if (Find(checks, name) || IsSystemTableName(relationName)) return;
        auto* c = new TIBSCheckConstraint;
        c->Loading();
        c->SetSchema(this);
        c->SetName(name);
        c->SetCatalogueSource(Text(q, "rdb$trigger_source"));
        IKLR_Table* table = ListedTable(relationName);
        if (!table) {
            FreeObject(c);
            throw Exception(QStringLiteral("Table not found: ") + relationName);
        }
        c->SetRelation(table);
        AddTo(checks, c);
        table->AddConstraint(c);
        AddTo(all, c);
        c->Loaded();
    });
    RunCatalogueQuery(IBSQueries::UniqueConstraints(context), [this](TKLR_Cursor* q) { FillUniqueProps(q); });
    RunCatalogueQuery(IBSQueries::ForeignKeys(context), [this](TKLR_Cursor* q) { FillForeignKeyProps(q); });
}

// ---------------------------------------------------------------------------------------------
// Indices and triggers

void TIBSDatabase::FillIndexProps(TKLR_Cursor* q) {
    const QString relationName = Name(q, "rdb$relation_name");
    if (relationName.toUpper().contains(QLatin1String("RDB$"))) return;
    TKLR_InterfaceList* indices = List(lkIndices);
    const QString name = Name(q, "rdb$index_name");
    IKLR_BaseInterface* listed = Find(indices, name);
    auto* index = Supports<IKLR_Index>(listed);
    // An index a reload has reset (New) takes the row whole, as a new one does
    if (!index || index->IsNew()) {
        const bool found = index != nullptr;
        IKLR_SchemaObject* object = found ? Supports<IKLR_SchemaObject>(listed) : CreateSchemaObject(otIndex);
        index = Supports<IKLR_Index>(object);
        object->Loading();
        object->SetName(name);
        index->SetUnique(Int(q, "rdb$unique_flag") == 1);
        index->SetRelationName(relationName);
        Describe(object, Text(q, "rdb$description"));
        if (auto* a = Supports<IKLR_Activatable>(object)) a->SetActive(Int(q, "rdb$index_inactive") == 0);
        index->SetSortOrder(Int(q, "rdb$index_type") == 1 ? soDescending : soAscending);
        if (IKLR_Table* table = ListedTable(relationName)) table->AddIndex(index);
        if (!found) AddTo(indices, object);
    }
    index->Loading();
    index->GetColumnNames()->Add(Name(q, "rdb$field_name"));
    index->Loaded();
}

void TIBSDatabase::DoGetIndices() {
    TIBSFetchScope scope(this);
    if (!GetTables()) throw Exception(QStringLiteral("No tables loaded."));
    RunCatalogueQuery(IBSQueries::Indices(QueryContext()), [this](TKLR_Cursor* q) { FillIndexProps(q); });
}

void TIBSDatabase::DoGetSystemIndices() {
    TIBSFetchScope scope(this);
    if (!GetTables()) throw Exception(QStringLiteral("No tables loaded."));
    TKLR_InterfaceList* indices = List(lkSystemIndices);
    RunCatalogueQuery(IBSQueries::SystemIndices(QueryContext()), [&](TKLR_Cursor* q) {
        const QString relationName = Name(q, "rdb$relation_name");
        if (relationName.toUpper().contains(QLatin1String("RDB$"))) return;
        const QString name = Name(q, "rdb$index_name");
        IKLR_BaseInterface* listed = Find(indices, name);
        auto* index = dynamic_cast<TIBSIndex*>(listed ? listed->GetImplementor() : nullptr);
        if (!index) {
            index = new TIBSIndex;
            index->SetSchema(this);
            index->SetSystemIndex(true);
            index->Loading();
            index->SetName(name);
            index->SetUnique(Int(q, "rdb$unique_flag") == 1);
            index->SetRelationName(relationName);
            index->SetDescription(Text(q, "rdb$description"));
            index->SetActive(Int(q, "rdb$index_inactive") == 0);
            index->SetSortOrder(Int(q, "rdb$index_type") == 1 ? soDescending : soAscending);
            AddTo(indices, index);
        }
        index->Loading();
        index->GetColumnNames()->Add(Name(q, "rdb$field_name"));
        index->Loaded();
    });
}

void TIBSDatabase::FillTriggerProps(TKLR_Cursor* q) {
    const QString relationName = Name(q, "rdb$relation_name");
    IKLR_BaseInterface* found = relationName.isEmpty() ? nullptr : Find(GetRelations(), relationName);
    if (!found && !relationName.isEmpty()) found = Find(GetSystemTables(), relationName);
    auto* relation = Supports<IKLR_Relation>(found);
    // Database triggers and triggers of unknown relations are not the model's
    if (!relation) return;
    const int type = Int(q, "rdb$trigger_type");
    // Firebird triggers for several events (type numbers beyond 6) cannot be held either
    if (ServerIsFirebird && (type < 1 || type > 6)) return;
    IKLR_SchemaObject* object = CreateSchemaObject(otTrigger);
    auto* trigger = dynamic_cast<TIBSTrigger*>(object->GetImplementor());
    try {
        trigger->Loading();
        trigger->SetSchema(this);
        trigger->SetName(Name(q, "rdb$trigger_name"));
        trigger->SetActive(Int(q, "rdb$trigger_inactive") == 0);
        TKLR_TriggerFireTiming timing;
        TKLR_TriggerFireOperations operations;
        GetTriggerType(type, timing, operations);
        trigger->SetFireTiming(timing);
        trigger->SetFireOperations(operations);
        trigger->SetSource(Text(q, "rdb$trigger_source"));
        trigger->SetPosition(Int(q, "rdb$trigger_sequence"));
        trigger->SetRelationName(relationName);
        trigger->SetDescription(Text(q, "rdb$description"));
    } catch (...) {
        FreeObject(trigger);
        throw;
    }
    trigger->SetRelation(relation);
    relation->AddTrigger(trigger);
    trigger->Loaded();
    AddTo(List(lkTriggers), trigger);
}

void TIBSDatabase::DoGetTriggers() {
    TIBSFetchScope scope(this);
    GetTables();
    RunCatalogueQuery(IBSQueries::Triggers(QueryContext()), [this](TKLR_Cursor* q) { FillTriggerProps(q); });
}

// ---------------------------------------------------------------------------------------------
// Domains, routines, exceptions, generators, filters

void TIBSDatabase::FillDomainProps(TKLR_Cursor* q) {
    TKLR_InterfaceList* domains = List(lkDomains);
    const QString name = Name(q, "rdb$field_name");
    if (auto* listed = Supports<IKLR_IBDomain>(Find(domains, name))) {
        listed->Loading();
        listed->AddArrayDimension(Int(q, "rdb$lower_bound"), Int(q, "rdb$upper_bound"));
        listed->Loaded();
        return;
    }
    IKLR_SchemaObject* object = CreateSchemaObject(otDomain);
    auto* domain = dynamic_cast<TIBSDomain*>(object->GetImplementor());
    try {
        domain->Loading();
        domain->SetSchema(this);
        domain->SetDescription(Text(q, "rdb$description"));
        domain->SetName(name);
        domain->SetScale(QString::number(-Int(q, "rdb$field_scale")));
        domain->SetDatatype(IntToDataType(this, Int(q, "rdb$field_type"), Int(q, "rdb$field_sub_type")));
        const bool character = domain->GetDatatype() == dtChar || domain->GetDatatype() == dtVarChar;
        domain->SetLength(QString::number(Int(q, character ? "rdb$character_length" : "rdb$field_length")));
        domain->SetNotNULL(Int(q, "rdb$null_flag") == 1);
        domain->SetCheckConstraint(Text(q, "rdb$validation_source"));
        domain->SetSegmentLength(Int(q, "rdb$segment_length"));
        domain->SetSubtype(QString::number(Int(q, "rdb$field_sub_type")));
        if (ODS >= ods10) domain->SetPrecision(Text(q, "rdb$field_precision"));
        if (!IsNull(q, "rdb$character_set_id")) {
            const int characterSetID = Int(q, "rdb$character_set_id");
            const int collationID = Int(q, "rdb$collation_id");
            domain->SetCharacterSetID(characterSetID);
            if (!IsNull(q, "rdb$collation_id")) domain->SetCollationID(collationID);
            if (IKLR_Characterset* cs = CharacterSetList()->CharacterSetByID(characterSetID)) domain->SetCharacterSet(cs->GetName());
            IKLR_IBCollation* collation = Collation(characterSetID, collationID);
            domain->SetCollation(collation ? collation->GetName()
                                           : QStringLiteral("[Unknown Collation (ID: %1) - perhaps not installed?]").arg(collationID));
        }
        domain->SetDefault(StrippedDefault(Text(q, "rdb$default_source")));
        if (Int(q, "rdb$dimensions") > 0) domain->AddArrayDimension(Int(q, "rdb$lower_bound"), Int(q, "rdb$upper_bound"));
    } catch (...) {
        FreeObject(domain);
        throw;
    }
    AddTo(domains, domain);
    domain->Loaded();
}

void TIBSDatabase::DoGetDomains() {
    try {
        CharacterSetList();
        GetCollations();
    } catch (const Exception&) {
        throw Exception(QStringLiteral("TIBSDatabase.GetDomains: error while getting domains."));
    }
    TIBSFetchScope scope(this);
    RunCatalogueQuery(IBSQueries::Domains(QueryContext()), [this](TKLR_Cursor* q) { FillDomainProps(q); });
}

TIBSProcedureParameter* TIBSDatabase::NewProcedureParameter(TIBSProcedure* procedure, TKLR_Cursor* q) {
    auto p = std::make_unique<TIBSProcedureParameter>(procedure);
    p->Loading();
    p->SetRoutine(procedure);
    p->SetName(Name(q, "rdb$parameter_name"));
    p->SetParameterNumber(Int(q, "rdb$parameter_number"));
    p->SetParameterType(Int(q, "rdb$parameter_type") == 0 ? rptIn : rptOut);
    if (!IsNull(q, "rdb$character_set_id")) {
        const int id = Int(q, "rdb$character_set_id");
        if (IKLR_Characterset* cs = CharacterSetList()->CharacterSetByID(id)) p->SetCharacterSet(cs->GetName());
        p->SetCharacterSetID(id);
    }
    p->SetTypeInformation(Int(q, "rdb$field_type"), Int(q, "rdb$field_sub_type"),
                          ODS >= ods10 ? Int(q, "rdb$field_precision") : 0, -Int(q, "rdb$field_scale"));
    const TKLR_Datatype type = p->GetDatatype();
    const char* length = (type == dtChar || type == dtVarChar) ? "rdb$character_length"
                         : type == dtBLOB                      ? "rdb$segment_length"
                                                               : "rdb$field_length";
    p->SetFieldLength(Int(q, length));
    p->Loaded();
    return p.release();
}

void TIBSDatabase::DoGetStoredProcedures() {
    TIBSFetchScope scope(this);
    CharacterSetList();
    TKLR_InterfaceList* procedures = List(lkStoredProcedures);
    RunCatalogueQuery(IBSQueries::StoredProcedures(QueryContext()), [&](TKLR_Cursor* q) {
        const QString name = Name(q, "rdb$procedure_name");
        IKLR_BaseInterface* listed = Find(procedures, name);
        auto* procedure = dynamic_cast<TIBSProcedure*>(listed ? listed->GetImplementor() : nullptr);
        if (!procedure) {
            procedure = new TIBSProcedure;
            procedure->Loading();
            procedure->SetSchema(this);
            procedure->SetName(name);
            procedure->SetOwnerName(Name(q, "rdb$owner_name"));
            procedure->SetDescription(Text(q, "rdb$description"));
            procedure->GetProcedureSource()->SetText(Text(q, "rdb$procedure_source"));
            AddTo(procedures, procedure);
        }
        procedure->Loading();
        if (!IsNull(q, "rdb$parameter_name")) procedure->AddParameter(NewProcedureParameter(procedure, q));
        procedure->Loaded();
    });
}

void TIBSDatabase::FillUDFProps(TKLR_Cursor* q) {
    TKLR_InterfaceList* functions = List(lkExternalFunctions);
    const QString name = Name(q, "rdb$function_name");
    IKLR_BaseInterface* listed = Find(functions, name);
    auto* udf = dynamic_cast<TIBSUDF*>(listed ? listed->GetImplementor() : nullptr);
    if (!udf) {
        udf = new TIBSUDF;
        udf->Loading();
        udf->SetSchema(this);
        udf->SetName(name);
        udf->SetModuleName(Name(q, "rdb$module_name"));
        udf->SetEntryPoint(Name(q, "rdb$entrypoint"));
        udf->SetReturnArgumentPosition(Int(q, "rdb$return_argument"));
        AddTo(functions, udf);
    }
    udf->Loading();
    auto argument = std::make_unique<TIBSUDFArgument>(udf, Int(q, "rdb$mechanism"));
    argument->Loading();
    argument->Position = Int(q, "rdb$argument_position");
    argument->SetCharacterSetID(Int(q, "rdb$character_set_id"));
    argument->SetArgumentScale(-Int(q, "rdb$field_scale"));
    const TKLR_Datatype type = IntToDataType(this, Int(q, "rdb$field_type"), Int(q, "rdb$field_sub_type"));
    const bool characters = type == dtChar || type == dtVarChar || type == dtCString;
    argument->SetArgumentLength(characters && q->FieldExists(QStringLiteral("rdb$character_length")) &&
                                        !IsNull(q, "rdb$character_length")
                                    ? Int(q, "rdb$character_length")
                                    : Int(q, "rdb$field_length"));
    argument->SetArgumentType(type);
    if (ODS >= ods10) argument->SetPrecision(Text(q, "rdb$field_precision"));
    argument->Loaded();
    udf->AddArgument(argument.release());
    udf->Loaded();
}

void TIBSDatabase::DoGetExternalFunctions() {
    TIBSFetchScope scope(this);
    RunCatalogueQuery(IBSQueries::ExternalFunctions(QueryContext()), [this](TKLR_Cursor* q) { FillUDFProps(q); });
}

void TIBSDatabase::FillExceptionProps(TKLR_Cursor* q) {
    IKLR_SchemaObject* object = CreateSchemaObject(otException);
    auto* e = dynamic_cast<TIBSException*>(object->GetImplementor());
    e->Loading();
    e->SetSchema(this);
    e->SetName(Name(q, "rdb$exception_name"));
    e->SetMessage(Text(q, "rdb$message"));
    e->SetID(Int(q, "rdb$exception_number"));
    e->SetDescription(Text(q, "rdb$description"));
    e->Loaded();
    List(lkExceptions)->Add(e);
}

void TIBSDatabase::DoGetExceptions() {
    RunCatalogueQuery(IBSQueries::Exceptions(QueryContext()), [this](TKLR_Cursor* q) { FillExceptionProps(q); });
}

void TIBSDatabase::DoGetSequences() {
    TKLR_InterfaceList* sequences = List(lkSequences);
    RunCatalogueQuery(IBSQueries::Sequences(QueryContext()), [&](TKLR_Cursor* q) {
        auto* g = new TIBSGenerator;
        g->Loading();
        g->SetSchema(this);
        g->SetName(Name(q, "rdb$generator_name"));
        g->Loaded();
        sequences->Add(g);
    });
}

void TIBSDatabase::DoGetBLOBFilters() {
    TKLR_InterfaceList* filters = List(lkBLOBFilters);
    RunCatalogueQuery(IBSQueries::BLOBFilters(QueryContext()), [&](TKLR_Cursor* q) {
        auto* f = new TIBSBLOBFilter;
        f->Loading();
        f->SetSchema(this);
        f->SetName(Name(q, "rdb$function_name"));
        f->SetModuleName(Name(q, "rdb$module_name"));
        f->SetEntryPoint(Name(q, "rdb$entrypoint"));
        f->SetInputSubtype(Int(q, "rdb$input_sub_type"));
        f->SetOutputSubtype(Int(q, "rdb$output_sub_type"));
        f->SetIsSystemFilter(Int(q, "rdb$system_flag") == 1);
        f->Loaded();
        filters->Add(f);
    });
}

// ---------------------------------------------------------------------------------------------
// Roles, users, grantables, grantees, role members

void TIBSDatabase::DoGetRoles() {
    TIBSFetchScope scope(this);
    TKLR_InterfaceList* roles = List(lkRoles);
    auto* everybody = new TIBSRole;
    everybody->SetSchema(this);
    everybody->SetName(QStringLiteral("PUBLIC"));
    everybody->SetSystemRole(true);
    everybody->Loaded();
    roles->Add(everybody);
    if (!SupportsFeature(6)) return;
    RunCatalogueQuery(IBSQueries::Roles(QueryContext()), [&](TKLR_Cursor* q) {
        const QString name = Name(q, "rdb$role_name");
        auto* role = Supports<IKLR_Role>(Find(roles, name));
        if (!role) {
            auto* r = new TIBSRole;
            r->Loading();
            r->SetSchema(this);
            r->SetName(name);
            r->SetOwnerName(Name(q, "rdb$owner_name"));
            // Firebird marks its own roles (RDB$ADMIN) with system flag 1
            if (ServerIsFirebird) r->SetSystemRole(Int(q, "rdb$system_flag") == 1);
            AddTo(roles, r);
            role = r;
        }
        role->Loading();
        role->Loaded();
    });
}

void TIBSDatabase::DoGetUsers() {
    if (!SupportsObjectType(otUser)) return;
    TKLR_InterfaceList* users = List(lkUsers);
    RunCatalogueQuery(IBSQueries::Users(QueryContext()), [&](TKLR_Cursor* q) {
        IKLR_SchemaObject* object = CreateSchemaObject(otUser);
        auto* user = dynamic_cast<TIBSDBUser*>(object->GetImplementor());
        user->Loading();
        user->SetName(Name(q, "RDB$USER_NAME"));
        user->SetActive(Name(q, "RDB$USER_ACTIVE") == QLatin1String("Y"));
        user->SetDefaultRole(Name(q, "RDB$DEFAULT_ROLE"));
        user->SetFirstName(Name(q, "RDB$FIRST_NAME"));
        user->SetMiddleName(Name(q, "RDB$MIDDLE_NAME"));
        user->SetLastName(Name(q, "RDB$LAST_NAME"));
        // The stored password is never read: only whether there is none
        if (IsNull(q, "RDB$PASSWORD")) user->SetPassword(QString());
        user->Loaded();
        users->Add(user);
    });
}

void TIBSDatabase::DoGetGrantables() {
    TKLR_InterfaceList* grantables = List(lkGrantables);
    for (TKLR_InterfaceList* list : {GetTables(), GetViews(), GetStoredProcedures()})
        for (int i = 0; i < list->Count(); ++i) grantables->Add(list->Get(i));
}

IKLR_BaseInterface* TIBSDatabase::ServerUserCopy(IKLR_BaseInterface* serverUser) {
    IKLR_BaseInterface* copy = serverUser->Copy();
    if (!copy) return nullptr;
    if (auto* user = dynamic_cast<TIBSUser*>(copy->GetImplementor())) user->SetSchema(this);
    m_serverUserCopies.push_back(copy->GetImplementor());
    return copy;
}

void TIBSDatabase::DoGetGrantees() {
    TInterfaceList* grantees = m_grantees.get();
    for (TKLR_InterfaceList* list : {GetRoles(), GetViews(), GetStoredProcedures(), GetTriggers()})
        for (int i = 0; i < list->Count(); ++i)
            if (auto* g = Supports<IKLR_Grantee>(list->Get(i))) grantees->Add(g);
    if (SupportsObjectType(otUser)) {
        TKLR_InterfaceList* users = GetUsers();
        for (int i = 0; i < users->Count(); ++i)
            if (auto* g = Supports<IKLR_Grantee>(users->Get(i))) grantees->Add(g);
        return;
    }
    TKLR_InterfaceList* serverUsers = GetServerUsers();
    if (!serverUsers) return;
    for (int i = 0; i < serverUsers->Count(); ++i) {
        IKLR_BaseInterface* copy = ServerUserCopy(serverUsers->Get(i));
        auto* g = Supports<IKLR_Grantee>(copy);
        if (!g) throw Exception(QStringLiteral("Internal Error in TIBSDatabase.DoGetGrantees"));
        grantees->Add(g);
    }
}

namespace {
bool HoldsMemberNamed(TInterfaceList* list, const QString& name) {
    for (int i = 0; i < list->Count(); ++i)
        if (auto* m = Supports<IKLR_RoleMember>(list->Get(i)); m && m->GetName() == name) return true;
    return false;
}
}  // namespace

void TIBSDatabase::DoGetRoleMembers() {
    TInterfaceList* members = m_roleMembers.get();
    if (SupportsObjectType(otUser)) {
        TKLR_InterfaceList* users = GetUsers();
        for (int i = 0; i < users->Count(); ++i)
            if (auto* m = Supports<IKLR_RoleMember>(users->Get(i))) members->Add(m);
        return;
    }
    TKLR_InterfaceList* serverUsers = GetServerUsers();
    if (!serverUsers) return;
    for (int i = 0; i < serverUsers->Count(); ++i)
        if (auto* m = Supports<IKLR_RoleMember>(serverUsers->Get(i)); m && !HoldsMemberNamed(members, m->GetName()))
            members->Add(m);
}

void TIBSDatabase::ListEvent(IKLR_ListEvent* event) {
    TKLR_InterfaceList* sender = event ? event->GetSender() : nullptr;
    if (!sender || sender->ObjectType() != otServerUser) {
        TKLR_Schema::ListEvent(event);
        return;
    }
    IKLR_BaseInterface* item = event->GetItem();
    const TKLR_ListEventType type = event->GetEventType();
    if (type == leBeforeDestroy) {
        // The base forgets the list it listened to
        TKLR_Schema::ListEvent(event);
        return;
    }
    if (!item) return;
    const QString name = item->GetName();
    if (m_grantees) {
        if (type == leItemAdded) {
            IKLR_BaseInterface* copy = ServerUserCopy(item);
            if (auto* g = Supports<IKLR_Grantee>(copy)) {
                m_grantees->Add(g);
                FireListItemEvent(sender, copy, leItemAdded);
            }
        } else if (type == leItemRemoved) {
            FireListItemEvent(sender, item, leItemRemoved);
            for (int i = m_grantees->Count() - 1; i >= 0; --i)
                if (auto* g = Supports<IKLR_Grantee>(m_grantees->Get(i)); g && g->GetGranteeType() == gtServerUser &&
                                                                         g->GetName() == name)
                    m_grantees->Remove(m_grantees->Get(i));
        }
    }
    if (m_roleMembers) {
        if (type == leItemAdded) {
            if (auto* m = Supports<IKLR_RoleMember>(item); m && !HoldsMemberNamed(m_roleMembers.get(), name))
                m_roleMembers->Add(m);
        } else if (type == leItemRemoved) {
            for (int i = m_roleMembers->Count() - 1; i >= 0; --i)
                if (auto* m = Supports<IKLR_RoleMember>(m_roleMembers->Get(i)); m && m->GetName() == name)
                    m_roleMembers->Remove(m_roleMembers->Get(i));
        }
    }
}
