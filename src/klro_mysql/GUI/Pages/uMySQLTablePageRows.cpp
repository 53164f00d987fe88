/*
 * Rewires an existing factory table so that its editor pages open the MySQL frames. For each page
 * identifier the table's frame rows are searched and the maker of the matching row is replaced; no
 * row is added or removed. The makers only run later, when a page is requested, and build the
 * frame through KLR_CreateForm. The rows must therefore be in the table before MyAddTablePageRows
 * runs.
 */
#include "uMySQLTablePageRows.h"

#include "fIBSForm.h"
#include "fMySQLEditorConstraintFrame.h"
#include "fMySQLEditorConstraintListFrame.h"
#include "fMySQLEditorFunctionFrame.h"
#include "fMySQLEditorIndexFrame.h"
#include "fMySQLEditorIndexListFrame.h"
#include "fMySQLEditorProcedureFrame.h"
#include "fMySQLEditorTableFrame.h"
#include "fMySQLEditorTriggerFrame.h"
#include "fMySQLEditorTriggerListFrame.h"
#include "fMySQLEditorUDFFrame.h"
#include "fMySQLEditorViewFrame.h"
#include "fMySQLEditorTableOptionsFrame.h"
#include "uKLR_TableGUIFactory.h"
#include "uModuleManager.h"

void MyAddTablePageRows(TGUIFactoryTable& table) {
    namespace P = GUIEditorPage;
    // Both category and identifier must match, since the identifier is compared only within the
    // editor pages. An identifier without a row changes nothing and raises nothing, and a later
    // call for the same page replaces the earlier maker. The table is captured by reference just
    // for this call, while the makers capture nothing and so can outlive it.
    auto set = [&table](int id, TGUIFactoryTable::TFrameMaker make) {
        for (TGUIFactoryTable::TFrameRow& row : table.Frames)
            if (row.Category == GUICategory::EditorPages && row.Identifier == id) row.Make = make;
    };
    set(P::Table, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMySQLEditorTableFrame>(o, s); });
    set(P::TableOptions, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMySQLEditorTableOptionsFrame>(o, s); });
    // The key and index pages and their lists (no index options page)
    set(P::Constraint, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMySQLEditorConstraintFrame>(o, s); });
    set(P::Index, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMySQLEditorIndexFrame>(o, s); });
    set(P::IndexList, [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmMySQLEditorIndexListFrame>(o); });
    set(P::ConstraintList, [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmMySQLEditorConstraintListFrame>(o); });
    set(P::Trigger, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMySQLEditorTriggerFrame>(o, s); });
    set(P::ExternalFunction, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMySQLEditorUDFFrame>(o, s); });
    set(P::TriggerList, [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmMySQLEditorTriggerListFrame>(o); });
    set(P::Procedure, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMySQLEditorProcedureFrame>(o, s); });
    set(P::Function, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMySQLEditorFunctionFrame>(o, s); });
    set(P::View, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMySQLEditorViewFrame>(o, s); });
}
