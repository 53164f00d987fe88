/*
 * Puts the MySQL makers into rows a factory table already holds, two for frames and one for the
 * object renamer. Rows are found by identifier and changed in place, so the table has to be filled
 * beforehand.
 */
#include "uMySQLToolRows.h"

#include "fIBSForm.h"
#include "fMySQLCreateSUIDProcsFrame.h"
#include "fMySQLPlanalyzerFrame.h"
#include "uKLR_TableGUIFactory.h"
#include "uModuleManager.h"
#include "uMySQLObjectRenamer.h"

void MyAddToolRows(TGUIFactoryTable& table) {
    // Unlike the renamer row below, a frame row is matched by category too; without a match the
    // table stays as it is.
    auto setFrame = [&table](int category, int id, TGUIFactoryTable::TFrameMaker make) {
        for (TGUIFactoryTable::TFrameRow& row : table.Frames)
            if (row.Category == category && row.Identifier == id) row.Make = make;
    };
    setFrame(GUICategory::EditorPages, GUIEditorPage::PlanAnalyser,
             [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMySQLPlanalyzerFrame>(o, s); });
    setFrame(GUICategory::Tools, GUITools::SUIDProcedures,
             [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMySQLCreateSUIDProcsFrame>(o, s); });
    // A new renamer per rename, which the caller frees
    for (TGUIFactoryTable::TObjectRow& row : table.Functions)
        if (row.Identifier == GUIFunctionality::ObjectRenamer) row.Make = [] { return static_cast<TObject*>(new TMySQLObjectRenamer); };
}
