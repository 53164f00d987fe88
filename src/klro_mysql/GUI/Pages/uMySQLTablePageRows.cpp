#include "uMySQLTablePageRows.h"

#include "fIBSForm.h"
#include "fMySQLEditorTableFrame.h"
#include "fMySQLEditorTableOptionsFrame.h"
#include "uKLR_TableGUIFactory.h"
#include "uModuleManager.h"

void MyAddTablePageRows(TGUIFactoryTable& table) {
    namespace P = GUIEditorPage;
    auto set = [&table](int id, TGUIFactoryTable::TFrameMaker make) {
        for (TGUIFactoryTable::TFrameRow& row : table.Frames)
            if (row.Category == GUICategory::EditorPages && row.Identifier == id) row.Make = make;
    };
    set(P::Table, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMySQLEditorTableFrame>(o, s); });
    set(P::TableOptions, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMySQLEditorTableOptionsFrame>(o, s); });
}
