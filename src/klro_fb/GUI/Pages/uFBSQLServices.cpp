/*
 * Puts the Firebird makers for the SQL editing services into a GUI factory table.
 * FB_FillSQLServiceRows works through two helpers that replace the maker of an existing row or
 * append a new row. The maker for the query builder also maps the server version to a dialect
 * version.
 */
#include "uFBSQLServices.h"

#include "fFBPlanalyzerFrame.h"
#include "fFBStatisticsFrame.h"
#include "fFBToolPages.h"
#include "uFBSQLInsight.h"
#include "uFBSchema.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_SchemaFactory.h"

namespace {

// Category and identifier together are the key. The first matching row is overwritten, so filling
// the same table twice adds no duplicates.
void SetFrame(TGUIFactoryTable& table, int category, int identifier, TGUIFactoryTable::TFrameMaker make) {
    for (TGUIFactoryTable::TFrameRow& row : table.Frames)
        if (row.Category == category && row.Identifier == identifier) {
            row.Make = std::move(make);
            return;
        }
    table.Frames.push_back({category, identifier, std::move(make)});
}

// Function rows have no category; the identifier alone is the key.
void SetFunction(TGUIFactoryTable& table, int identifier, TGUIFactoryTable::TObjectMaker make) {
    for (TGUIFactoryTable::TObjectRow& row : table.Functions)
        if (row.Identifier == identifier) {
            row.Make = std::move(make);
            return;
        }
    table.Functions.push_back({identifier, std::move(make)});
}

}  // namespace

// A version without a case of its own also ends at the last return. For example, v2_5 gives
// svFirebird2, while vUnknown breaks out and gives svFirebird1_5.
TacFirebirdVersion FBQueryBuilderVersion(klrfb::TVersion version) {
    switch (version) {
    case klrfb::v1: return svFirebird1;
    case klrfb::v2:
    case klrfb::v2_5:
    case klrfb::v3: return svFirebird2;
    case klrfb::v1_5:
    case klrfb::vUnknown: break;
    }
    return svFirebird1_5;
}

TacFirebirdSyntaxProvider* FBNewQueryBuilderDialect(IKLR_Schema* schema) {
    // The cast gives null for a missing schema or one of another kind, and the version then falls
    // back to vUnknown.
    const auto* fb = dynamic_cast<TFBSchema*>(schema);
    return new TacFirebirdSyntaxProvider(FBQueryBuilderVersion(fb ? fb->Version : klrfb::vUnknown));
}

void FB_FillSQLServiceRows(TGUIFactoryTable& table) {
    namespace P = GUIEditorPage;
    SetFrame(table, GUICategory::EditorPages, P::PlanAnalyser,
             [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBPlanalyzerFrame>(o, s); });
    SetFrame(table, GUICategory::EditorPages, P::Statistics, [](QWidget* o, IKLR_Schema*) { return new TfrmFBStatisticsFrame(o); });
    SetFrame(table, GUICategory::Tools, GUITools::DataPumpOptions,
             [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBDataPumpOptionsFrame>(o, s); });
    SetFrame(table, GUICategory::Tools, GUITools::SUIDProcedures,
             [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBCreateSUIDProcsFrame>(o, s); });
    // Code completion and the query builder's dialect: new objects, which the asking window keeps
    SetFunction(table, GUIFunctionality::CodeCompletion, [] { return static_cast<TObject*>(new TFbSQLInsight); });
    // The current schema is read when the maker runs, not when the table is filled, so a new
    // provider follows the schema current at that time.
    SetFunction(table, GUIFunctionality::QueryBuilderDialect,
                [] { return static_cast<TObject*>(FBNewQueryBuilderDialect(KLR_GetCurrentSchema())); });
}
