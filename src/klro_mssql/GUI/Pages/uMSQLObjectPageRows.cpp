/*
 * Connects page identifiers to the functions that create their frames. It adds no rows: it sets
 * the maker in rows that the factory table already holds, so those must be there before the call.
 */
#include "uMSQLObjectPageRows.h"

#include "fIBSForm.h"
#include "fMSQLEditorDBGroupFrame.h"
#include "fMSQLEditorDBPrivilegesFrame.h"
#include "fMSQLEditorDBRoleFrame.h"
#include "fMSQLEditorDBUserFrame.h"
#include "fMSQLEditorDefaultFrame.h"
#include "fMSQLEditorDomainFrame.h"
#include "fMSQLEditorExtendedProcedureFrame.h"
#include "fMSQLEditorRuleFrame.h"
#include "uKLR_TableGUIFactory.h"

namespace klrms {

namespace {

// Each frame class yields its own lambda. It captures nothing, so the maker depends only on the
// owner and schema passed when a page is opened.
template <class F>
TGUIFactoryTable::TFrameMaker MakerOf() {
    return [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<F>(o, s); };
}

}  // namespace

void MSAddObjectPageRows(TGUIFactoryTable& table) {
    namespace P = GUIEditorPage;
    const struct {
        int id;
        TGUIFactoryTable::TFrameMaker make;
    } rows[] = {
        {P::Rule, MakerOf<TfrmMSQLEditorRuleFrame>()},
        {P::Domain, MakerOf<TfrmMSQLEditorDomainFrame>()},
        {P::Default, MakerOf<TfrmMSQLEditorDefaultFrame>()},
        {P::ExternalFunction, MakerOf<TfrmMSQLEditorExtendedProcedureFrame>()},
        {P::User, MakerOf<TfrmMSQLEditorDBUserFrame>()},
        {P::UserPrivileges, MakerOf<TfrmMSQLEditorDBUserPrivilegesFrame>()},
        {P::Role, MakerOf<TfrmMSQLEditorDBRoleFrame>()},
        {P::RolePrivileges, MakerOf<TfrmMSQLEditorDBRolePrivilegesFrame>()},
        {P::Group, MakerOf<TfrmMSQLEditorDBGroupFrame>()},
        {P::GroupPrivileges, MakerOf<TfrmMSQLEditorDBGroupPrivilegesFrame>()},
    };
    // Both category and identifier must match, so a row of another category with the same number
    // keeps its maker. An identifier without a row is passed over silently.
    for (const auto& r : rows)
        for (TGUIFactoryTable::TFrameRow& row : table.Frames)
            if (row.Category == GUICategory::EditorPages && row.Identifier == r.id) row.Make = r.make;
}

}  // namespace klrms
