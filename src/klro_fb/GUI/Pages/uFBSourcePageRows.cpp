/*
 * Sets the makers of the source object pages, from procedures to external functions, in the GUI
 * factory table. Only rows already listed under the editor pages category are changed; an
 * identifier without a row is passed over silently, so the rows have to be in the table before
 * this runs.
 */
#include "uFBSourcePageRows.h"

#include "fFBEditorDomainFrame.h"
#include "fFBEditorExceptionFrame.h"
#include "fFBEditorProcedureFrame.h"
#include "fFBEditorRoleFrame.h"
#include "fFBEditorTriggerFrame.h"
#include "fFBEditorUDFFrame.h"
#include "fFBEditorViewFrame.h"
#include "fIBSForm.h"
#include "uKLR_TableGUIFactory.h"
#include "uModuleManager.h"

// No page is created here; a maker builds one from its owner and schema when called.
void FBAddSourcePageRows(TGUIFactoryTable& table) {
    namespace P = GUIEditorPage;
    // The maker is copied rather than moved because the loop runs on past a match, and a second
    // matching row needs it too.
    auto set = [&table](int id, TGUIFactoryTable::TFrameMaker make) {
        for (TGUIFactoryTable::TFrameRow& row : table.Frames)
            if (row.Category == GUICategory::EditorPages && row.Identifier == id) row.Make = make;
    };
    set(P::Procedure, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBEditorProcedureFrame>(o, s); });
    set(P::Trigger, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBEditorTriggerFrame>(o, s); });
    set(P::View, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBEditorViewFrame>(o, s); });
    set(P::Exception, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBEditorExceptionFrame>(o, s); });
    set(P::Sequence, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBEditorGeneratorFrame>(o, s); });
    set(P::Role, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBEditorRoleFrame>(o, s); });
    set(P::Domain, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBEditorDomainFrame>(o, s); });
    set(P::ExternalFunction, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmFBEditorUDFFrame>(o, s); });
}
