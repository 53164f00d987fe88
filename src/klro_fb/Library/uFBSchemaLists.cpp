// The Firebird schema's catalogue lists and single-object loads: one query per list, built by the
// family's query builder (uIBFCatalogueQueries.h) for this database's version class, whose rows
// the family's row mappings (uIBFSchemaListsImpl.h) fold into objects by name. The single loads
// run the list's query narrowed to one name with the same row mapping, so that an object loaded
// alone is built as the list builds it.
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
#include "uFBProcedure.h"
#include "uFBProcedureParameter.h"
#include "uFBReferentialConstraint.h"
#include "uFBRole.h"
#include "uFBSchema.h"
#include "uFBTable.h"
#include "uFBTrigger.h"
#include "uFBUDF.h"
#include "uFBUniqueConstraint.h"
#include "uFBUser.h"
#include "uFBView.h"
#include "uIBFUtil.h"
#include "uIBFCatalogueRows.h"
#include "uIBFSchemaListsImpl.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uSettings.h"


// Tells the query builder which columns and conditions this database's catalogue allows. It is
// built anew for each query, so a changed version class or setting counts from the next query on.
TIBFQueryContext TFBSchema::QueryContext() const {
    TIBFQueryContext c;
    c.FieldPrecision = true;
    c.FirebirdLines = true;
    // Firebird 3 keeps the kind of a temporary table only in rdb$relation_type, and marks its
    // own role RDB$ADMIN with system flag 1
    c.RelationType = Version >= klrfb::v3;
    c.RoleSystemFlag = Version >= klrfb::v3;
    // Firebird 3 keeps packaged routines and PSQL functions beside the classic ones; from
    // Firebird 2 on a parameter has a default of its own
    c.PackagedRoutines = Version >= klrfb::v3;
    // A v2 database thus gets the default source but none of the three v3 switches above; a v3
    // database gets all four.
    c.ParameterDefaultSource = Version >= klrfb::v2;
    // Only a missing setting is tolerated, which leaves the context's initial value in place;
    // other errors reach the caller.
    if (SettingsAssigned()) {
        try {
            c.ShowTableNameWithIndex = Settings().GetSettingByName(QStringLiteral("FBShowTableNameWithIndex")).GetAsBoolean();
        } catch (const ETVSettingNotFound&) {
        }
    }
    return c;
}

void TFBSchema::RunCatalogueQuery(const QStringList& lines, const std::function<void(TKLR_Cursor*)>& row) {
    // The row function runs once for each row while the query is open, so it must not start
    // another query on the same metadata cursor. Lists that the rows need are therefore fetched
    // beforehand.
    IBFRow::RunCatalogueQuery(this, lines, row);
}

// The catalogue packs timing and operations into one number; both come back through the reference
// parameters.
void TFBFamily::CatalogueTriggerType(int typeNumber, TKLR_TriggerFireTiming& timing, TKLR_TriggerFireOperations& operations) {
    klrfb::GetTriggerType(typeNumber, timing, operations);
}

KLR_IBF_INSTANTIATE_SCHEMA_LISTS(TKLR_Schema, TFBFamily)

void TFBSchema::DoGetRelations() {
    TFetchScope scope(this);
    // The generic part runs before the first row is handed to FillRelationProps.
    TKLR_Schema::DoGetRelations();
    // Tables and views come from this one query, which is why the single loads of a table and of a
    // view also share DoLoadRelation.
    RunCatalogueQuery(IBFQueries::Relations(QueryContext()), [this](TKLR_Cursor* q) { FillRelationProps(q); });
}

void TFBSchema::DoGetPrimaryKeyConstraints() {
    TFetchScope scope(this);
    FetchPrimaryKeys(IBFQueries::PrimaryKeys(QueryContext()));
}

void TFBSchema::DoGetConstraints() {
    TFetchScope scope(this);
    // One context serves all three queries, so they agree on version and settings, and the setting
    // is looked up once.
    const TIBFQueryContext c = QueryContext();
    FetchConstraints(IBFQueries::CheckConstraints(c), IBFQueries::UniqueConstraints(c), IBFQueries::ForeignKeys(c));
}

void TFBSchema::DoGetIndices() {
    TFetchScope scope(this);
    // Asking for the tables fetches them if need be, before the index query occupies the cursor.
    // Without a table list the fetch stops here instead of reading rows that have no table to go
    // to.
    if (!GetTables()) throw Exception(QStringLiteral("No tables loaded."));
    RunCatalogueQuery(IBFQueries::Indices(QueryContext()), [this](TKLR_Cursor* q) { FillIndexProps(q); });
}

void TFBSchema::DoGetSystemIndices() {
    TFetchScope scope(this);
    FetchSystemIndices(IBFQueries::SystemIndices(QueryContext()));
}

void TFBSchema::DoGetTriggers() {
    TFetchScope scope(this);
    // Called for its effect alone: the tables are fetched before the trigger query starts. Unlike
    // for the indices, a missing list does not raise.
    GetTables();
    RunCatalogueQuery(IBFQueries::Triggers(QueryContext()), [this](TKLR_Cursor* q) { FillTriggerProps(q); });
}

void TFBSchema::DoGetDomains() {
    // A schema without a connection has no catalogue to read: the list stays empty
    if (!GetConnection()) return;
    // The character sets and collations are read ahead because fetching them while the domain rows
    // are being read would need the same cursor. Only these two reads get the general message; an
    // error in the domain query itself passes on unchanged.
    try {
        CharacterSetList();
        GetCollations();
    } catch (const Exception&) {
        throw Exception(QStringLiteral("TFBDatabase.GetDomains: error while getting domains."));
    }
    TFetchScope scope(this);
    RunCatalogueQuery(IBFQueries::Domains(QueryContext()), [this](TKLR_Cursor* q) { FillDomainProps(q); });
}

void TFBSchema::DoGetExceptions() {
    RunCatalogueQuery(IBFQueries::Exceptions(QueryContext()), [this](TKLR_Cursor* q) { FillExceptionProps(q); });
}

void TFBSchema::DoGetSequences() {
    RunCatalogueQuery(IBFQueries::Sequences(QueryContext()), [this](TKLR_Cursor* q) { FillSequenceProps(q); });
}

void TFBSchema::DoGetStoredProcedures() {
    TFetchScope scope(this);
    // The generic part runs even without a connection; only the reading of the catalogue is
    // skipped then.
    TKLR_Schema::DoGetStoredProcedures();
    if (!GetConnection()) return;
    // Read ahead of the procedure query for the same reason as in DoGetDomains: the shared cursor
    // is busy once the rows arrive.
    CharacterSetList();
    RunCatalogueQuery(IBFQueries::StoredProcedures(QueryContext()), [this](TKLR_Cursor* q) { FillProcedureProps(q); });
}

void TFBSchema::DoGetExternalFunctions() {
    TFetchScope scope(this);
    RunCatalogueQuery(IBFQueries::ExternalFunctions(QueryContext()), [this](TKLR_Cursor* q) { FillUDFProps(q); });
}

void TFBSchema::DoGetBLOBFilters() { FetchBLOBFilters(IBFQueries::BLOBFilters(QueryContext())); }

void TFBSchema::DoGetRoles() {
    TFetchScope scope(this);
    FetchRoles(IBFQueries::Roles(QueryContext()), true);
}

// ---------------------------------------------------------------------------------------------
// Single objects

void TFBSchema::DoLoadRelation(const QString& name) {
    // A relation created while the list is still unfetched needs no load of its own, since the
    // later fetch reads every relation. Loading it now would put a single object into a list that
    // is not yet filled. The other single loads follow the same rule with their own flags.
    if (!GetTablesFetched()) return;
    // The name narrows the list's query to one relation, and the row mapping is that of the full
    // fetch.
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
    RunCatalogueQuery(IBFQueries::Sequences(QueryContext(), name), [this](TKLR_Cursor* q) { FillSequenceProps(q); });
}

void TFBSchema::DoLoadStoredProcedure(const QString& name) {
    if (!GetProceduresFetched()) return;
    // Procedures have a separate builder for the single query, where the other kinds pass the name
    // to the builder of their list. The row mapping is still the one the list uses.
    RunCatalogueQuery(IBFQueries::StoredProcedure(QueryContext(), name), [this](TKLR_Cursor* q) { FillProcedureProps(q); });
}

void TFBSchema::DoLoadExternalFunction(const QString& name) {
    if (!GetUDFsFetched()) return;
    RunCatalogueQuery(IBFQueries::ExternalFunctions(QueryContext(), name), [this](TKLR_Cursor* q) { FillUDFProps(q); });
}

void TFBSchema::DoReloadStoredProcedure(const QString& name) {
    // The look-up comes after the generic part, so it sees the list as that part leaves it.
    TKLR_Schema::DoReloadStoredProcedure(name);
    TKLR_InterfaceList* procedures = List(lkStoredProcedures);
    IKLR_BaseInterface* procedure = procedures ? procedures->BySearchName(name, false) : nullptr;
    // A procedure that is not in the list is not loaded by a reload.
    if (!procedure) return;
    // Emptying comes before loading, so that parameters dropped on the server do not survive
    // beside the newly read ones. The object itself stays in the list, and pointers held elsewhere
    // remain good.
    procedure->New();
    DoLoadStoredProcedure(name);
}

void TFBSchema::DoLoadConstraint(const QString& name, TKLR_ConstraintType constraintType) {
    // The test is on the list itself, not on a fetched flag as in the other single loads.
    if (!List(lkConstraints)) return;
    const TIBFQueryContext context = QueryContext();
    // Each of the two types has its own query and row mapping; for any other type the method ends
    // without a query.
    if (constraintType == ctUniqueConstraint)
        RunCatalogueQuery(IBFQueries::UniqueConstraints(context, name), [this](TKLR_Cursor* q) { FillUniqueProps(q); });
    else if (constraintType == ctForeignKeyConstraint)
        RunCatalogueQuery(IBFQueries::ForeignKeys(context, name), [this](TKLR_Cursor* q) { FillForeignKeyProps(q); });
}

void TFBSchema::DoReloadIndex(const QString& name, const QString& relationName) {
    // The relation's name serves the generic part only; the look-up and the load below go by the
    // index name alone, which is unique within a Firebird database.
    TKLR_Schema::DoReloadIndex(name, relationName);
    TKLR_InterfaceList* indices = List(lkIndices);
    auto* index = Supports<IKLR_SchemaObject>(indices ? indices->BySearchName(name, false) : nullptr);
    // Covers a missing list, an unknown name and an entry that is no schema object alike.
    if (!index) return;
    // The old properties and columns have to go before the rows are folded in again, as in
    // DoReloadStoredProcedure.
    index->New();
    DoLoadIndex(name);
}

void TFBSchema::DoReloadConstraint(const QString& name, const QString& relationName, TKLR_ConstraintType constraintType) {
    // As with an index, the relation's name goes to the generic part only, while the constraint
    // type is also handed on to choose the query.
    TKLR_Schema::DoReloadConstraint(name, relationName, constraintType);
    TKLR_InterfaceList* constraints = List(lkConstraints);
    auto* constraint = Supports<IKLR_SchemaObject>(constraints ? constraints->BySearchName(name, false) : nullptr);
    if (!constraint) return;
    constraint->New();
    DoLoadConstraint(name, constraintType);
}
