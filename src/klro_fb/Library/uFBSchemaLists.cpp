// The Firebird schema's catalogue lists and single-object loads: one query per list, built by the
// family's query builder (uIBFCatalogueQueries.h) for this database's version class, whose rows
// are folded into objects by name. The single loads run the list's query narrowed to one name
// with the same row mapping, so that an object loaded alone is built as the list builds it.
#include "tvSettings.h"
#include "uFBBLOBFilter.h"
#include "uFBCharacterSet.h"
#include "uFBCheckConstraint.h"
#include "uFBCollation.h"
#include "uFBDomain.h"
#include "uFBException.h"
#include "uFBFieldDef.h"
#include "uFBGenerator.h"
#include "uFBIndex.h"
#include "uFBReferentialConstraint.h"
#include "uFBRole.h"
#include "uFBSchema.h"
#include "uFBTable.h"
#include "uFBTrigger.h"
#include "uFBUniqueConstraint.h"
#include "uFBView.h"
#include "uIBFUtil.h"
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

template <class T>
T* Implementor(IKLR_BaseInterface* item) {
    return dynamic_cast<T*>(item ? item->GetImplementor() : nullptr);
}

}  // namespace

TIBFQueryContext TFBSchema::QueryContext() const {
    TIBFQueryContext c;
    c.FieldPrecision = true;
    c.FirebirdLines = true;
    // Firebird 3 keeps the kind of a temporary table only in rdb$relation_type, and marks its
    // own role RDB$ADMIN with system flag 1
    c.RelationType = Version >= klrfb::v3;
    c.RoleSystemFlag = Version >= klrfb::v3;
    if (SettingsAssigned()) {
        try {
            c.ShowTableNameWithIndex = Settings().GetSettingByName(QStringLiteral("FBShowTableNameWithIndex")).GetAsBoolean();
        } catch (const ETVSettingNotFound&) {
        }
    }
    return c;
}

void TFBSchema::RunCatalogueQuery(const QStringList& lines, const std::function<void(TKLR_Cursor*)>& row) {
    IBFRow::RunCatalogueQuery(this, lines, row);
}

IKLR_Table* TFBSchema::ListedTable(const QString& name) {
    TKLR_InterfaceList* tables = List(lkTables);
    return tables ? Supports<IKLR_Table>(tables->BySearchName(name, false)) : nullptr;
}

bool TFBSchema::IsSystemTableName(const QString& name) {
    TKLR_InterfaceList* system = List(lkSystemTables);
    return system && system->BySearchName(name, false);
}

// ---------------------------------------------------------------------------------------------
// Relations, keys, constraints

void TFBSchema::FillRelationProps(TKLR_Cursor* q) {
    const QString name = Name(q, "rdb$relation_name");
    TKLR_InterfaceList* relations = List(lkRelations);
    if (IsNull(q, "rdb$view_source")) {
        auto* table = Implementor<TFBTable>(CreateSchemaObject(otTable));
        table->Loading();
        table->SetName(name);
        Describe(table, Text(q, "rdb$description"));
        const bool system = Int(q, "rdb$system_flag") == 1;
        table->SetSystemRelation(system);
        table->SetOwnerName(Name(q, "rdb$owner_name"));
        table->SetExternalFile(Name(q, "rdb$external_file"));
        if (!IsNull(q, "rdb$constraint_name")) table->SetPrimaryKeyName(Name(q, "rdb$constraint_name"));
        table->SetTableType(tabNormal);
        if (q->FieldExists(QStringLiteral("rdb$relation_type"))) {
            // 4 keeps its rows at commit, 5 deletes them
            const int type = Int(q, "rdb$relation_type");
            if (type == 4 || type == 5) {
                table->SetTableType(tabGlobalTemporary);
                table->SetTempOnCommitBehaviour(type == 5 ? tcbDeleteRows : tcbPreserveRows);
            }
        }
        table->Loaded();
        if (system) {
            List(lkSystemTables)->Add(table);
        } else {
            List(lkTables)->Add(table);
            if (!relations->BySearchName(name, false)) relations->Add(table);
        }
    } else {
        auto* view = Implementor<TFBView>(CreateSchemaObject(otView));
        view->Loading();
        view->SetName(name);
        Describe(view, Text(q, "rdb$description"));
        view->GetViewSource()->SetText(Text(q, "rdb$view_source"));
        view->SetOwnerName(Name(q, "rdb$owner_name"));
        view->Loaded();
        List(lkViews)->Add(view);
        if (!relations->BySearchName(name, false)) relations->Add(view);
    }
}

void TFBSchema::DoGetRelations() {
    TKLR_Schema::DoGetRelations();
    RunCatalogueQuery(IBFQueries::Relations(QueryContext()), [this](TKLR_Cursor* q) { FillRelationProps(q); });
}

void TFBSchema::DoGetPrimaryKeyConstraints() {
    if (!GetTables()) throw Exception(QStringLiteral("No tables loaded."));
    TKLR_InterfaceList* keys = List(lkPrimaryKeyConstraints);
    RunCatalogueQuery(IBFQueries::PrimaryKeys(QueryContext()), [&](TKLR_Cursor* q) {
        const QString relationName = Name(q, "relation_name");
        IKLR_Table* table = ListedTable(relationName);
        if (!table) throw Exception(QStringLiteral("Table %1 not found.").arg(relationName));
        const QString name = Name(q, "constraint_name");
        auto* key = Implementor<TFBPrimaryKeyConstraint>(keys->BySearchName(name, false));
        if (!key) {
            key = new TFBPrimaryKeyConstraint;
            key->Loading();
            key->SetSchema(this);
            key->SetName(name);
            key->RegisterObjectListener(this);
            key->SetIndexName(Name(q, "index_name"));
            keys->Add(key);
        }
        key->Loading();
        key->SetRelation(table);
        table->SetPrimaryKeyName(key->GetName());
        // The key list only points at its keys: each belongs to its table
        if (auto* fbTable = Implementor<TFBTable>(table)) fbTable->AdoptPrimaryKey(key);
        key->GetColumnNames()->Add(Name(q, "prim_key_field"));
        key->Loaded();
    });
}

void TFBSchema::FillUniqueProps(TKLR_Cursor* q) {
    const QString relationName = Name(q, "rdb$relation_name");
    // The server's own unique keys of its system tables are not the model's
    if (IsSystemTableName(relationName)) return;
    TKLR_InterfaceList* uniques = List(lkUniqueConstraints);
    const QString name = Name(q, "rdb$constraint_name");
    auto* c = Implementor<TFBUniqueConstraint>(uniques->BySearchName(name, false));
    if (c && c->IsNew()) {
        // Reset by a reload: the row applies to it as to a new one
        c->Loading();
        c->SetIndexName(Name(q, "rdb$index_name"));
    } else if (!c) {
        IKLR_Table* table = ListedTable(relationName);
        if (!table) throw Exception(QStringLiteral("Table not found: ") + relationName);
        c = new TFBUniqueConstraint;
        c->Loading();
        c->SetSchema(this);
        c->SetName(name);
        c->SetIndexName(Name(q, "rdb$index_name"));
        c->SetRelation(table);
        table->AddConstraint(c);
        uniques->Add(c);
        List(lkConstraints)->Add(c);
    }
    c->Loading();
    c->GetColumnNames()->Add(Name(q, "rdb$field_name"));
    c->Loaded();
}

void TFBSchema::FillForeignKeyProps(TKLR_Cursor* q) {
    const QString relationName = Name(q, "rdb$relation_name");
    if (IsSystemTableName(relationName)) return;
    TKLR_InterfaceList* keys = List(lkForeignKeyConstraints);
    TKLR_InterfaceList* all = List(lkConstraints);
    const QString name = Name(q, "rdb$constraint_name");
    auto* fk = Implementor<TFBReferentialConstraint>(keys->BySearchName(name, false));
    auto applyRow = [&] {
        fk->SetRefConstraintName(Name(q, "rdb$const_name_uq"));
        fk->SetIndexName(Name(q, "rdb$index_name"));
        fk->SetUpdateRule(GetReferentialRuleFromString(Name(q, "rdb$update_rule")));
        fk->SetDeleteRule(GetReferentialRuleFromString(Name(q, "rdb$delete_rule")));
    };
    if (fk && fk->IsNew()) {
        fk->Loading();
        applyRow();
    } else if (!fk) {
        IKLR_Table* table = ListedTable(relationName);
        if (!table) throw Exception(QStringLiteral("Table not found: ") + relationName);
        fk = new TFBReferentialConstraint;
        fk->Loading();
        fk->SetSchema(this);
        fk->SetName(name);
        try {
            applyRow();
        } catch (...) {
            FreeObject(fk);
            throw;
        }
        fk->SetRelation(table);
        keys->Add(fk);
        all->Add(fk);
        table->AddConstraint(fk);
    }
    fk->Loading();
    fk->GetReferringColumnNames()->Add(Name(q, "rdb$field_name"));
    const QString refName = fk->GetRefConstraintName();
    auto* referred = Supports<IKLR_UniqueConstraint>(all->BySearchName(refName, false));
    if (!referred) throw Exception(QStringLiteral("Refering constraint not found: ") + refName);
    fk->SetRefRelationName(referred->GetRelationName());
    fk->SetReferredColumnNames(*referred->GetColumnNames());
    fk->Loaded();
}

void TFBSchema::DoGetConstraints() {
    if (!GetTables()) throw Exception(QStringLiteral("No tables loaded..."));
    TKLR_InterfaceList* all = List(lkConstraints);
    TKLR_InterfaceList* keys = GetPrimaryKeyConstraints();
    for (int i = 0; i < keys->Count(); ++i) all->Add(keys->Get(i));
    const TIBFQueryContext context = QueryContext();

    TKLR_InterfaceList* checks = List(lkCheckConstraints);
    RunCatalogueQuery(IBFQueries::CheckConstraints(context), [&](TKLR_Cursor* q) {
        // The server keeps two triggers per constraint (insert and update): the rows come in
        // pairs, and the constraint is built from the first
        const QString name = Name(q, "constraint_name");
        const QString relationName = Name(q, "relation_name");
        if (checks->BySearchName(name, false) || IsSystemTableName(relationName)) return;
        IKLR_Table* table = ListedTable(relationName);
        if (!table) throw Exception(QStringLiteral("Table not found: ") + relationName);
        auto* c = new TFBCheckConstraint;
        c->Loading();
        c->SetSchema(this);
        c->SetName(name);
        c->SetCatalogueSource(Text(q, "rdb$trigger_source"));
        c->SetRelation(table);
        checks->Add(c);
        table->AddConstraint(c);
        all->Add(c);
        c->Loaded();
    });
    RunCatalogueQuery(IBFQueries::UniqueConstraints(context), [this](TKLR_Cursor* q) { FillUniqueProps(q); });
    RunCatalogueQuery(IBFQueries::ForeignKeys(context), [this](TKLR_Cursor* q) { FillForeignKeyProps(q); });
}

// ---------------------------------------------------------------------------------------------
// Indices and triggers

void TFBSchema::FillIndexProps(TKLR_Cursor* q) {
    TKLR_InterfaceList* indices = List(lkIndices);
    const QString name = Name(q, "rdb$index_name");
    IKLR_BaseInterface* listed = indices->BySearchName(name, false);
    auto* index = Supports<IKLR_Index>(listed);
    // An index a reload has reset (New) takes the row whole, as a new one does
    if (!index || index->IsNew()) {
        const QString relationName = Name(q, "rdb$relation_name");
        if (relationName.toUpper().contains(QLatin1String("RDB$"))) return;
        const bool expression = !IsNull(q, "rdb$expression_source");
        if (expression && !SupportsGeneralFeature(feExpressionIndices)) return;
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
        // The stored source keeps the enclosing parentheses
        const QString source = Text(q, "rdb$expression_source").trimmed();
        if (!source.isEmpty()) index->SetExpression(source.mid(1, source.size() - 2));
        if (!found) indices->Add(object);
        object->Loaded();
    }
    if (IsNull(q, "rdb$field_name")) return;
    index->Loading();
    index->GetColumnNames()->Add(Name(q, "rdb$field_name"));
    index->Loaded();
}

void TFBSchema::DoGetIndices() {
    if (!GetTables()) throw Exception(QStringLiteral("No tables loaded."));
    RunCatalogueQuery(IBFQueries::Indices(QueryContext()), [this](TKLR_Cursor* q) { FillIndexProps(q); });
}

void TFBSchema::DoGetSystemIndices() {
    if (!GetTables()) throw Exception(QStringLiteral("No tables loaded."));
    TKLR_InterfaceList* indices = List(lkSystemIndices);
    RunCatalogueQuery(IBFQueries::SystemIndices(QueryContext()), [&](TKLR_Cursor* q) {
        const QString relationName = Name(q, "rdb$relation_name");
        if (relationName.toUpper().contains(QLatin1String("RDB$"))) return;
        const QString name = Name(q, "rdb$index_name");
        auto* index = Implementor<TFBIndex>(indices->BySearchName(name, false));
        if (!index) {
            index = new TFBIndex;
            index->SetSchema(this);
            index->SetSystemIndex(true);
            index->Loading();
            index->SetName(name);
            index->SetUnique(Int(q, "rdb$unique_flag") == 1);
            index->SetRelationName(relationName);
            index->SetDescription(Text(q, "rdb$description"));
            index->SetActive(Int(q, "rdb$index_inactive") == 0);
            index->SetSortOrder(Int(q, "rdb$index_type") == 1 ? soDescending : soAscending);
            indices->Add(index);
        }
        index->Loading();
        index->GetColumnNames()->Add(Name(q, "rdb$field_name"));
        index->Loaded();
    });
}

void TFBSchema::FillTriggerProps(TKLR_Cursor* q) {
    const QString relationName = Name(q, "rdb$relation_name");
    // Database and DDL triggers (no relation) and triggers of unknown relations are not the model's
    if (relationName.isEmpty()) return;
    IKLR_BaseInterface* found = GetRelations()->BySearchName(relationName, false);
    if (!found) found = GetSystemTables()->BySearchName(relationName, false);
    auto* relation = Supports<IKLR_Relation>(found);
    if (!relation) return;
    auto* trigger = Implementor<TFBTrigger>(CreateSchemaObject(otTrigger));
    try {
        trigger->Loading();
        trigger->SetName(Name(q, "rdb$trigger_name"));
        trigger->SetActive(Int(q, "rdb$trigger_inactive") == 0);
        TKLR_TriggerFireTiming timing;
        TKLR_TriggerFireOperations operations;
        klrfb::GetTriggerType(Int(q, "rdb$trigger_type"), timing, operations);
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
    List(lkTriggers)->Add(trigger);
}

void TFBSchema::DoGetTriggers() {
    GetTables();
    RunCatalogueQuery(IBFQueries::Triggers(QueryContext()), [this](TKLR_Cursor* q) { FillTriggerProps(q); });
}

// ---------------------------------------------------------------------------------------------
// Domains, exceptions, generators, filters, roles

void TFBSchema::FillDomainProps(TKLR_Cursor* q) {
    TKLR_InterfaceList* domains = List(lkDomains);
    const QString name = Name(q, "rdb$field_name");
    if (auto* listed = Supports<IKLR_FBDomain>(domains->BySearchName(name, false))) {
        listed->Loading();
        listed->AddArrayDimension(Int(q, "rdb$lower_bound"), Int(q, "rdb$upper_bound"));
        listed->Loaded();
        return;
    }
    auto* domain = Implementor<TFBDomain>(CreateSchemaObject(otDomain));
    try {
        domain->Loading();
        domain->SetDescription(Text(q, "rdb$description"));
        domain->SetName(name);
        domain->SetScale(QString::number(-Int(q, "rdb$field_scale")));
        const int precision = IsNull(q, "rdb$field_precision") ? -1 : Int(q, "rdb$field_precision");
        domain->SetDatatype(klrfb::IntToDataType(this, Int(q, "rdb$field_type"), Int(q, "rdb$field_sub_type"), precision));
        const bool character = domain->GetDatatype() == dtChar || domain->GetDatatype() == dtVarChar;
        domain->SetLength(QString::number(Int(q, character ? "rdb$character_length" : "rdb$field_length")));
        domain->SetNotNULL(Int(q, "rdb$null_flag") != 0);
        domain->SetCheckConstraint(Text(q, "rdb$validation_source"));
        domain->SetSegmentLength(Int(q, "rdb$segment_length"));
        domain->SetSubtype(QString::number(Int(q, "rdb$field_sub_type")));
        domain->SetPrecision(Text(q, "rdb$field_precision"));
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
    domains->Add(domain);
    domain->Loaded();
}

void TFBSchema::DoGetDomains() {
    // A schema without a connection has no catalogue to read: the list stays empty
    if (!GetConnection()) return;
    try {
        CharacterSetList();
        GetCollations();
    } catch (const Exception&) {
        throw Exception(QStringLiteral("TFBDatabase.GetDomains: error while getting domains."));
    }
    RunCatalogueQuery(IBFQueries::Domains(QueryContext()), [this](TKLR_Cursor* q) { FillDomainProps(q); });
}

void TFBSchema::FillExceptionProps(TKLR_Cursor* q) {
    auto* e = Implementor<TFBException>(CreateSchemaObject(otException));
    e->Loading();
    e->SetName(Name(q, "rdb$exception_name"));
    e->SetMessage(Text(q, "rdb$message"));
    e->SetID(Int(q, "rdb$exception_number"));
    e->SetDescription(Text(q, "rdb$description"));
    e->Loaded();
    List(lkExceptions)->Add(e);
}

void TFBSchema::DoGetExceptions() {
    RunCatalogueQuery(IBFQueries::Exceptions(QueryContext()), [this](TKLR_Cursor* q) { FillExceptionProps(q); });
}

void TFBSchema::DoGetSequences() {
    TKLR_InterfaceList* sequences = List(lkSequences);
    RunCatalogueQuery(IBFQueries::Sequences(QueryContext()), [&](TKLR_Cursor* q) {
        auto* g = new TFBGenerator;
        g->Loading();
        g->SetSchema(this);
        g->SetName(Name(q, "rdb$generator_name"));
        g->Loaded();
        sequences->Add(g);
    });
}

void TFBSchema::DoGetBLOBFilters() {
    TKLR_InterfaceList* filters = List(lkBLOBFilters);
    RunCatalogueQuery(IBFQueries::BLOBFilters(QueryContext()), [&](TKLR_Cursor* q) {
        auto* f = new TFBBLOBFilter;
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

void TFBSchema::DoGetRoles() {
    TKLR_InterfaceList* roles = List(lkRoles);
    auto* everybody = new TFBRole;
    everybody->SetSchema(this);
    everybody->SetName(QStringLiteral("PUBLIC"));
    everybody->SetSystemRole(true);
    roles->Add(everybody);
    const TIBFQueryContext context = QueryContext();
    RunCatalogueQuery(IBFQueries::Roles(context), [&](TKLR_Cursor* q) {
        const QString name = Name(q, "rdb$role_name");
        auto* role = Supports<IKLR_Role>(roles->BySearchName(name, false));
        if (!role) {
            auto* r = new TFBRole;
            r->Loading();
            r->SetSchema(this);
            r->SetName(name);
            r->SetOwnerName(Name(q, "rdb$owner_name"));
            // RDB$ADMIN: the server's own role, never extracted (CREATE ROLE RDB$ADMIN fails)
            if (context.RoleSystemFlag) r->SetSystemRole(Int(q, "rdb$system_flag") == 1);
            roles->Add(r);
            role = r;
        }
        role->Loading();
        role->Loaded();
    });
}

void TFBSchema::DoGetGrantables() {
    TKLR_InterfaceList* grantables = List(lkGrantables);
    for (TKLR_InterfaceList* list : {GetTables(), GetViews(), GetStoredProcedures()})
        for (int i = 0; i < list->Count(); ++i) grantables->Add(list->Get(i));
}

// ---------------------------------------------------------------------------------------------
// Single objects

void TFBSchema::DoLoadRelation(const QString& name) {
    if (!GetTablesFetched()) return;
    RunCatalogueQuery(IBFQueries::Relations(QueryContext(), name), [this](TKLR_Cursor* q) { FillRelationProps(q); });
}

void TFBSchema::DoLoadIndex(const QString& name) {
    if (!GetIndicesFetched()) return;
    RunCatalogueQuery(IBFQueries::Indices(QueryContext(), name), [this](TKLR_Cursor* q) { FillIndexProps(q); });
}

void TFBSchema::DoLoadTrigger(const QString& name) {
    if (!GetTriggersFetched()) return;
    RunCatalogueQuery(IBFQueries::Triggers(QueryContext(), name), [this](TKLR_Cursor* q) { FillTriggerProps(q); });
}

void TFBSchema::DoLoadException(const QString& name) {
    if (!GetExceptionsFetched()) return;
    RunCatalogueQuery(IBFQueries::Exceptions(QueryContext(), name), [this](TKLR_Cursor* q) { FillExceptionProps(q); });
}

void TFBSchema::DoLoadDomain(const QString& name) {
    if (!GetDomainsFetched()) return;
    RunCatalogueQuery(IBFQueries::Domains(QueryContext(), name), [this](TKLR_Cursor* q) { FillDomainProps(q); });
}

void TFBSchema::DoLoadSequence(const QString& name) {
    if (!GetSequencesFetched()) return;
    TKLR_InterfaceList* sequences = List(lkSequences);
    RunCatalogueQuery(IBFQueries::Sequences(QueryContext(), name), [&](TKLR_Cursor* q) {
        IKLR_SchemaObject* g = CreateSchemaObject(otSequence);
        g->Loading();
        g->SetName(Name(q, "rdb$generator_name"));
        g->Loaded();
        sequences->Add(g);
    });
}

void TFBSchema::DoLoadConstraint(const QString& name, TKLR_ConstraintType constraintType) {
    if (!List(lkConstraints)) return;
    const TIBFQueryContext context = QueryContext();
    if (constraintType == ctUniqueConstraint)
        RunCatalogueQuery(IBFQueries::UniqueConstraints(context, name), [this](TKLR_Cursor* q) { FillUniqueProps(q); });
    else if (constraintType == ctForeignKeyConstraint)
        RunCatalogueQuery(IBFQueries::ForeignKeys(context, name), [this](TKLR_Cursor* q) { FillForeignKeyProps(q); });
}

void TFBSchema::DoReloadIndex(const QString& name, const QString& relationName) {
    TKLR_Schema::DoReloadIndex(name, relationName);
    TKLR_InterfaceList* indices = List(lkIndices);
    auto* index = Supports<IKLR_SchemaObject>(indices ? indices->BySearchName(name, false) : nullptr);
    if (!index) return;
    index->New();
    DoLoadIndex(name);
}

void TFBSchema::DoReloadConstraint(const QString& name, const QString& relationName, TKLR_ConstraintType constraintType) {
    TKLR_Schema::DoReloadConstraint(name, relationName, constraintType);
    TKLR_InterfaceList* constraints = List(lkConstraints);
    auto* constraint = Supports<IKLR_SchemaObject>(constraints ? constraints->BySearchName(name, false) : nullptr);
    if (!constraint) return;
    constraint->New();
    DoLoadConstraint(name, constraintType);
}
