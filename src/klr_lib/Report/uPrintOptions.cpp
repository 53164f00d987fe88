/*
 * Keeps the table of report check boxes and answers which page an object kind uses, how that page
 * is named and captioned, and whether a box can be changed. An object kind leads to a page through
 * KLR_PrintOptionPageOf, the page selects rows of KLR_PrintOptionBoxes, and a row together with
 * the schema goes to KLR_PrintOptionEnabled. The table and the name arrays are constant, so no
 * call depends on an earlier one.
 */
#include "uPrintOptions.h"

#include "uKLR_DBInterfaces.h"

// The vector is built on the first call and the same one is returned from then on, so a reference
// to a row stays valid while the program runs. Captions repeat ("Include DDL" stands on all ten
// pages), so a row is told apart by its key, not by its caption.
const std::vector<TPrintOptionBox>& KLR_PrintOptionBoxes() {
    using P = TPrintOptionPage;
    using N = TPrintOptionNeeds;
    static const std::vector<TPrintOptionBox> boxes = {
        {P::Domain, "Include Description", "DOMAIN_HIDE_DESCRIPTION", N::Descriptions},
        {P::Domain, "Include DDL", "DOMAIN_HIDE_DDL", N::Nothing},
        {P::Domain, "Include Check Constraint", "DOMAIN_HIDE_CHECKCONSTRAINT", N::Nothing},
        {P::Relation, "Include Description", "RELATION_HIDE_DESCRIPTION", N::Descriptions},
        {P::Relation, "Include DDL", "RELATION_HIDE_DDL", N::Nothing},
        {P::Relation, "Include Columns", "RELATION_HIDE_COLUMNS", N::Nothing},
        {P::Relation, "Include Column Description", "RELATION_HIDE_COLUMN_DESCRIPTION", N::Descriptions},
        {P::Relation, "Include Indices", "RELATION_HIDE_INDICES", N::Indices},
        {P::Relation, "Include Triggers", "RELATION_HIDE_TRIGGERS", N::Triggers},
        {P::Relation, "Include View Source", "RELATION_HIDE_VIEWSOURCE", N::Views},
        {P::Exception, "Include Description", "EXCEPTION_HIDE_DESCRIPTION", N::Descriptions},
        {P::Exception, "Include DDL", "EXCEPTION_HIDE_DDL", N::Nothing},
        {P::Sequence, "Include DDL", "SEQUENCE_HIDE_DDL", N::Nothing},
        {P::Index, "Include Description", "INDEX_HIDE_DESCRIPTION", N::Descriptions},
        {P::Index, "Include DDL", "INDEX_HIDE_DDL", N::Nothing},
        {P::Trigger, "Include Description", "TRIGGER_HIDE_DESCRIPTION", N::Descriptions},
        {P::Trigger, "Include DDL", "TRIGGER_HIDE_DDL", N::Nothing},
        {P::Trigger, "Include Source", "TRIGGER_HIDE_SOURCE", N::Nothing},
        {P::ExternalFunction, "Include DDL", "EXT_FUNCTION_HIDE_DDL", N::Nothing},
        {P::StoredProcedure, "Include Description", "PROCEDURE_HIDE_DESCRIPTION", N::Descriptions},
        {P::StoredProcedure, "Include DDL", "PROCEDURE_HIDE_DDL", N::Nothing},
        {P::StoredProcedure, "Include Source", "PROCEDURE_HIDE_SOURCE", N::Nothing},
        {P::StoredProcedure, "Include Parameters", "PROCEDURE_HIDE_PARAMS", N::Nothing},
        {P::StoredFunction, "Include Description", "FUNCTION_HIDE_DESCRIPTION", N::Descriptions},
        {P::StoredFunction, "Include DDL", "FUNCTION_HIDE_DDL", N::Nothing},
        {P::StoredFunction, "Include Source", "FUNCTION_HIDE_SOURCE", N::Nothing},
        {P::StoredFunction, "Include Parameters", "FUNCTION_HIDE_PARAMS", N::Nothing},
        {P::Alias, "Include DDL", "ALIAS_HIDE_DDL", N::Nothing},
    };
    return boxes;
}

// page is written only when the result is true. For a kind without a page it keeps the caller's
// value, so test the result before using it.
bool KLR_PrintOptionPageOf(TKLR_ObjectType objectType, TPrintOptionPage& page) {
    switch (objectType) {
    case otAlias: page = TPrintOptionPage::Alias; return true;
    case otTable:
    case otView:
    case otRelation: page = TPrintOptionPage::Relation; return true;
    case otIndex: page = TPrintOptionPage::Index; return true;
    case otDomain: page = TPrintOptionPage::Domain; return true;
    case otTrigger: page = TPrintOptionPage::Trigger; return true;
    case otStoredProcedure: page = TPrintOptionPage::StoredProcedure; return true;
    case otStoredFunction: page = TPrintOptionPage::StoredFunction; return true;
    case otSequence: page = TPrintOptionPage::Sequence; return true;
    case otException: page = TPrintOptionPage::Exception; return true;
    case otExternalFunction: page = TPrintOptionPage::ExternalFunction; return true;
    default: return false;
    }
}

QString KLR_PrintOptionPageName(TPrintOptionPage page) {
    // The page's number is the index, so the entries must stand in the order of TPrintOptionPage:
    // Index is 4 and gives the fifth name. A new page needs an entry here and in the captions
    // below, and a higher KLR_PRINT_OPTION_PAGE_COUNT.
    static const char* const names[] = {"Domain",  "Relation", "Exception",       "Sequence",        "Index",
                                        "Trigger", "ExternalFunction", "StoredProcedure", "StoredFunction", "Alias"};
    return QLatin1String(names[int(page)]);
}

QString KLR_PrintOptionPageCaption(TPrintOptionPage page) {
    static const char* const captions[] = {"Domains",  "Tables and Views", "Exceptions",         "Sequences",         "Indices",
                                           "Triggers", "External Functions", "Stored Procedures", "Stored Functions", "Aliases"};
    return QLatin1String(captions[int(page)]);
}

bool KLR_PrintOptionEnabled(const TPrintOptionBox& box, IKLR_Schema* schema) {
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    // A schema that hands out no options object is treated like no schema at all, and the box
    // stays changeable.
    if (!options) return true;
    // The switch lists each enumerator and has no default, so a compiler that warns about
    // unhandled enumerators points here when a need is added.
    switch (box.Needs) {
    case TPrintOptionNeeds::Nothing: return true;
    case TPrintOptionNeeds::Descriptions: return options->SupportsGeneralFeature(feObjectDescriptions);
    case TPrintOptionNeeds::Indices: return options->SupportsObjectType(otIndex);
    case TPrintOptionNeeds::Triggers: return options->SupportsObjectType(otTrigger);
    case TPrintOptionNeeds::Views: return options->SupportsObjectType(otView);
    }
    return true;
}
