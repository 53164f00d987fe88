// Loading and reloading single objects of the InterBase schema: the list query of the kind
// narrowed to one name (uIBSCatalogueQueries.h) and the kind's own row mapping, so that an
// object loaded alone is built as the list builds it. Nothing is loaded into a list that has not
// been fetched: the object comes with the list when somebody asks for it.
#include "uIBSDatabase.h"
#include "uIBSGenerator.h"
#include "uIBSProcedure.h"
#include "uKLR_Statement.h"

void TIBSDatabase::DoLoadRelation(const QString& name) {
    // Asks the flag and not GetTables(), which would fetch the whole list just to refresh one
    // name. The flag of the tables answers for views too.
    if (!GetTablesFetched()) return;
    // A name the catalogue does not hold gives no row, so the callback never runs and the list
    // stays as it was.
    RunCatalogueQuery(IBSQueries::Relations(QueryContext(), name), [this](TKLR_Cursor* q) { FillRelationProps(q); });
}

void TIBSDatabase::DoLoadIndex(const QString& name) {
    if (!GetIndicesFetched()) return;
    RunCatalogueQuery(IBSQueries::Indices(QueryContext(), name), [this](TKLR_Cursor* q) { FillIndexProps(q); });
}

void TIBSDatabase::DoLoadTrigger(const QString& name) {
    if (!GetTriggersFetched()) return;
    RunCatalogueQuery(IBSQueries::Triggers(QueryContext(), name), [this](TKLR_Cursor* q) { FillTriggerProps(q); });
}

void TIBSDatabase::DoLoadException(const QString& name) {
    if (!GetExceptionsFetched()) return;
    RunCatalogueQuery(IBSQueries::Exceptions(QueryContext(), name), [this](TKLR_Cursor* q) { FillExceptionProps(q); });
}

void TIBSDatabase::DoLoadExternalFunction(const QString& name) {
    if (!GetUDFsFetched()) return;
    RunCatalogueQuery(IBSQueries::ExternalFunctions(QueryContext(), name), [this](TKLR_Cursor* q) { FillUDFProps(q); });
}

void TIBSDatabase::DoLoadDomain(const QString& name) {
    if (!GetDomainsFetched()) return;
    RunCatalogueQuery(IBSQueries::Domains(QueryContext(), name), [this](TKLR_Cursor* q) { FillDomainProps(q); });
}

void TIBSDatabase::DoLoadSequence(const QString& name) {
    if (!GetSequencesFetched()) return;
    RunCatalogueQuery(IBSQueries::Sequences(QueryContext(), name), [this](TKLR_Cursor* q) { FillSequenceProps(q); });
}

void TIBSDatabase::DoLoadStoredProcedure(const QString& name) {
    if (!GetProceduresFetched()) return;
    // The single procedure has a query function of its own instead of a name passed to the list's,
    // but its rows go through the same FillProcedureProps.
    RunCatalogueQuery(IBSQueries::StoredProcedure(QueryContext(), name), [this](TKLR_Cursor* q) { FillProcedureProps(q); });
}

void TIBSDatabase::DoLoadConstraint(const QString& name, TKLR_ConstraintType constraintType) {
    // Tests the list pointer where the other loads ask a fetched flag; a null list ends the load
    // before a query is built.
    if (!List(lkConstraints)) return;
    const TIBSQueryContext context = QueryContext();
    switch (constraintType) {
    case ctUniqueConstraint:
        RunCatalogueQuery(IBSQueries::UniqueConstraints(context, name), [this](TKLR_Cursor* q) { FillUniqueProps(q); });
        break;
    case ctForeignKeyConstraint:
        RunCatalogueQuery(IBSQueries::ForeignKeys(context, name), [this](TKLR_Cursor* q) { FillForeignKeyProps(q); });
        break;
    default: break;
    }
}

void TIBSDatabase::DoReloadStoredProcedure(const QString& name) {
    TKLR_Schema::DoReloadStoredProcedure(name);
    // GetStoredProcedures fetches the list if need be, so the load below finds it fetched. The
    // object is reset in place, which keeps pointers to it valid, and New has to come before the
    // load: the other way round it would wipe what was just read. A name not in the list skips
    // New, and the load still runs.
    if (IKLR_BaseInterface* procedure = GetStoredProcedures()->BySearchName(name, false)) procedure->New();
    DoLoadStoredProcedure(name);
}

void TIBSDatabase::DoReloadIndex(const QString& name, const QString& relationName) {
    TKLR_Schema::DoReloadIndex(name, relationName);
    // The index is found by its own name; relationName goes to the inherited call alone.
    if (IKLR_BaseInterface* index = GetIndices()->BySearchName(name, false)) index->New();
    DoLoadIndex(name);
}

void TIBSDatabase::DoReloadConstraint(const QString& name, const QString& relationName, TKLR_ConstraintType constraintType) {
    TKLR_Schema::DoReloadConstraint(name, relationName, constraintType);
    if (IKLR_BaseInterface* constraint = GetConstraints()->BySearchName(name, false)) constraint->New();
    // The type picks the query here, so it must be the type of the constraint that was reset
    // above.
    DoLoadConstraint(name, constraintType);
}
