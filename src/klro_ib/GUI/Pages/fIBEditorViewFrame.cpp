/*
 * Binds the shared view page to the InterBase classes. TIBViewPageKinds gives the access template
 * its types and two helpers, and the constructor passes the single access object to the base.
 */
#include "fIBEditorViewFrame.h"

#include "uIBFViewAccessImpl.h"
#include "uIBSDatabase.h"
#include "uIBSField.h"
#include "uIBSView.h"
#include "uIBTableColumnFacts.h"

namespace {

// The template finds these members by name at compile time, so renaming one breaks its
// instantiation.
struct TIBViewPageKinds {
    using View = TIBSView;
    using Field = TIBSField;
    static TIBSDatabase* AsSchema(IKLR_BaseInterface* schema) { return TIBFamily::AsSchema(schema); }
    static TIBNameMaskInputs NameMaskInputs(TIBSDatabase* schema, bool upperCaseOption) {
        return IBNameMaskInputsOf(schema, upperCaseOption);
    }
};

const TIBFViewAccess& IBViewAccess() {
    static const TIBFViewAccessT<TIBViewPageKinds> access;
    return access;
}

}  // namespace

TfrmIBEditorViewFrame::TfrmIBEditorViewFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBFEditorViewFrame(owner, schema, IBViewAccess()) {
    setObjectName(QStringLiteral("frmIBEditorViewFrame"));
}

TIBSView* TfrmIBEditorViewFrame::View() const { return dynamic_cast<TIBSView*>(AttachedView()); }
