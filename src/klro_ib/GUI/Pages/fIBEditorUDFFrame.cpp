/*
 * Sets up the shared function page with two constants: an access object bound to the InterBase
 * classes and the table of passing mechanisms. Both are function-local statics, so the references
 * given to the base constructor stay valid for the page's lifetime.
 */
#include "fIBEditorUDFFrame.h"

#include "uIBFUDFAccessImpl.h"
#include "uIBSUDF.h"

namespace {

struct TIBUDFPageKinds {
    using Function = TIBSUDF;
    using Argument = TIBSUDFArgument;
    using Iface = IKLR_IBExternalFunction;
    static constexpr const char* IfaceName = "IKLR_IBExternalFunction";
};

const TIBFUDFAccess& IBUDFAccess() {
    static const TIBFUDFAccessT<TIBUDFPageKinds> access;
    return access;
}

// An entry's position is its list index, so MechanismOfIndex(1) gives amByReference; reordering
// the entries changes what a selection sets. The two descriptor mechanisms are kept apart from the
// offered entries.
const TIBFUDFPageValues& IBUDFValues() {
    static const TIBFUDFPageValues values{{{QStringLiteral("By Value"), amByValue},
                                           {QStringLiteral("By Reference"), amByReference},
                                           {QStringLiteral("By Reference FREE_IT"), amByReferenceFreeIt}},
                                          {amByDescriptor, amByISCDescriptor},
                                          false,
                                          false};
    return values;
}

}  // namespace

TfrmIBEditorUDFFrame::TfrmIBEditorUDFFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBFEditorUDFFrame(owner, schema, IBUDFAccess(), IBUDFValues()) {
    setObjectName(QStringLiteral("frmIBEditorUDFFrame"));
}

IKLR_IBExternalFunction* TfrmIBEditorUDFFrame::Function() const { return dynamic_cast<IKLR_IBExternalFunction*>(AttachedFunction()); }

int TfrmIBEditorUDFFrame::MechanismIndex(int mechanism) { return TfrmIBFEditorUDFFrame::MechanismIndex(IBUDFValues(), mechanism); }

int TfrmIBEditorUDFFrame::MechanismOfIndex(int index) { return TfrmIBFEditorUDFFrame::MechanismOfIndex(IBUDFValues(), index); }
