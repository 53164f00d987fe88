/*
 * Puts Firebird frame makers into the table editor's rows of a factory table that the caller has
 * already filled with empty rows.
 */
#include "uFBTablePageRows.h"

#include "fFBEditorConstraintFrame.h"
#include "fFBEditorIndexFrame.h"
#include "fFBEditorSubObjectListFrames.h"
#include "fFBEditorTableFrame.h"
#include "fFBEditorTableOptionsFrame.h"
#include "fIBSForm.h"
#include "uKLR_TableGUIFactory.h"
#include "uModuleManager.h"

void FBAddTablePageRows(TGUIFactoryTable& table) {
    namespace P = GUIEditorPage;
    // Changes rows that exist and adds none: an id without a row is passed over silently, so
    // FirebirdTable pushes its editor page rows before it calls this function. The category is
    // compared too, because ids are matched within the editor pages and another category may use
    // the same number.
    auto set = [&table](int id, TGUIFactoryTable::TFrameMaker make) {
        for (TGUIFactoryTable::TFrameRow& row : table.Frames)
            if (row.Category == GUICategory::EditorPages && row.Identifier == id) row.Make = make;
    };
    set(P::Table, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBEditorTableFrame>(o, s); });
    set(P::TableOptions, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBEditorTableOptionsFrame>(o, s); });
    set(P::Constraint, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBEditorConstraintFrame>(o, s); });
    set(P::Index, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBEditorIndexFrame>(o, s); });
    set(P::IndexList, [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmFBEditorIndexListFrame>(o); });
    set(P::TriggerList, [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmFBEditorTriggerListFrame>(o); });
    set(P::ConstraintList, [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmFBEditorConstraintListFrame>(o); });
}
