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
#include "uIBFSchemaListsImpl.h"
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

TIBSQueryContext TIBSDatabase::QueryContext() const {
    TIBSQueryContext c;
    c.ODS = ODS;
    c.Firebird = ServerIsFirebird;
    // Without a settings store, or with one that lacks the name, the flag keeps the value
    // TIBSQueryContext gives it. Only ETVSettingNotFound is caught, so another error from the
    // lookup reaches the caller before any query has run.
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

void TIBFamily::CatalogueTriggerType(int typeNumber, TKLR_TriggerFireTiming& timing, TKLR_TriggerFireOperations& operations) {
    GetTriggerType(typeNumber, timing, operations);
}

// Instantiates the family's list templates here, where the includes above supply the classes
// behind the TIBFamily aliases (Table, View, Index and so on). uIBSDatabaseLoad.cpp uses the same
// row mappings without including uIBFSchemaListsImpl.h, so it depends on this line.
KLR_IBF_INSTANTIATE_SCHEMA_LISTS(TKLR_Schema, TIBFamily)

// ---------------------------------------------------------------------------------------------
// Relations, keys, constraints, indices, triggers, domains (the rows are the family's)

void TIBSDatabase::DoGetRelations() {
    TFetchScope scope(this);
    // Tables and views come out of this one query, so a single pass fills both; the single loads
    // of either kind share DoLoadRelation for the same reason.
    RunCatalogueQuery(IBSQueries::Relations(QueryContext()), [this](TKLR_Cursor* q) { FillRelationProps(q); });
}

void TIBSDatabase::DoGetPrimaryKeyConstraints() {
    TFetchScope scope(this);
    FetchPrimaryKeys(IBSQueries::PrimaryKeys(QueryContext()));
}

void TIBSDatabase::DoGetConstraints() {
    TFetchScope scope(this);
    // One context serves all three queries, so they are written for the same classification and
    // setting.
    const TIBSQueryContext c = QueryContext();
    FetchConstraints(IBSQueries::CheckConstraints(c), IBSQueries::UniqueConstraints(c), IBSQueries::ForeignKeys(c));
}

void TIBSDatabase::DoGetIndices() {
    TFetchScope scope(this);
    // The table list is fetched, if it is not there yet, before the index query opens, because
    // both need the one metadata cursor. A null list ends the fetch with an error.
    if (!GetTables()) throw Exception(QStringLiteral("No tables loaded."));
    RunCatalogueQuery(IBSQueries::Indices(QueryContext()), [this](TKLR_Cursor* q) { FillIndexProps(q); });
}

void TIBSDatabase::DoGetSystemIndices() {
    TFetchScope scope(this);
    FetchSystemIndices(IBSQueries::SystemIndices(QueryContext()));
}

void TIBSDatabase::DoGetTriggers() {
    TFetchScope scope(this);
    // Called for its effect only: the tables are there before the trigger query takes the shared
    // cursor. Unlike in DoGetIndices, the result is not tested.
    GetTables();
    RunCatalogueQuery(IBSQueries::Triggers(QueryContext()), [this](TKLR_Cursor* q) { FillTriggerProps(q); });
}

void TIBSDatabase::DoGetDomains() {
    // Character sets and collations are read before the domain query starts, since a first read
    // from inside a row callback would need the cursor that query is using. A failure in either is
    // raised again under one general text, which drops the original message; errors of the domain
    // query below pass unchanged.
    try {
        CharacterSetList();
        GetCollations();
    } catch (const Exception&) {
        throw Exception(QStringLiteral("TIBSDatabase.GetDomains: error while getting domains."));
    }
    TFetchScope scope(this);
    RunCatalogueQuery(IBSQueries::Domains(QueryContext()), [this](TKLR_Cursor* q) { FillDomainProps(q); });
}

// ---------------------------------------------------------------------------------------------
// Routines, exceptions, generators, filters

void TIBSDatabase::DoGetStoredProcedures() {
    TFetchScope scope(this);
    // Read ahead for the same reason as in DoGetDomains, but an error here keeps its own text.
    CharacterSetList();
    RunCatalogueQuery(IBSQueries::StoredProcedures(QueryContext()), [this](TKLR_Cursor* q) { FillProcedureProps(q); });
}

void TIBSDatabase::DoGetExternalFunctions() {
    TFetchScope scope(this);
    RunCatalogueQuery(IBSQueries::ExternalFunctions(QueryContext()), [this](TKLR_Cursor* q) { FillUDFProps(q); });
}

void TIBSDatabase::DoGetExceptions() {
    RunCatalogueQuery(IBSQueries::Exceptions(QueryContext()), [this](TKLR_Cursor* q) { FillExceptionProps(q); });
}

void TIBSDatabase::DoGetSequences() {
    RunCatalogueQuery(IBSQueries::Sequences(QueryContext()), [this](TKLR_Cursor* q) { FillSequenceProps(q); });
}

// DoLoadBLOBFilter is empty, so filters come with this list fetch and not one by one.
void TIBSDatabase::DoGetBLOBFilters() { FetchBLOBFilters(IBSQueries::BLOBFilters(QueryContext())); }

// ---------------------------------------------------------------------------------------------
// Roles, users, grantables, grantees, role members

void TIBSDatabase::DoGetRoles() {
    TFetchScope scope(this);
    FetchRoles(IBSQueries::Roles(QueryContext()), SupportsFeature(6));
}

void TIBSDatabase::DoGetUsers() {
    if (!SupportsObjectType(otUser)) return;
    TKLR_InterfaceList* users = List(lkUsers);
    RunCatalogueQuery(IBSQueries::Users(QueryContext()), [&](TKLR_Cursor* q) {
        IKLR_SchemaObject* object = CreateSchemaObject(otUser);
        auto* user = dynamic_cast<TIBSDBUser*>(object->GetImplementor());
        user->Loading();
        user->SetName(Name(q, "RDB$USER_NAME"));
        // Only an upper-case "Y" makes the user active; any other text, the empty one included,
        // leaves it inactive.
        user->SetActive(Name(q, "RDB$USER_ACTIVE") == QLatin1String("Y"));
        user->SetDefaultRole(Name(q, "RDB$DEFAULT_ROLE"));
        user->SetFirstName(Name(q, "RDB$FIRST_NAME"));
        user->SetMiddleName(Name(q, "RDB$MIDDLE_NAME"));
        user->SetLastName(Name(q, "RDB$LAST_NAME"));
        // The stored password is never read: only whether there is none
        if (IsNull(q, "RDB$PASSWORD")) user->SetPassword(QString());
        user->Loaded();
        // The user enters the list after Loaded, with all its values set; no object of the same
        // name is looked for here.
        users->Add(user);
    });
}
