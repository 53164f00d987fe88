/*
 * Fits the family's external function page to Firebird with two shared objects: an access object
 * over the Firebird classes and a table of passing mechanisms. The constructor gives both to the
 * base page, and the static index conversions read the same table, so a caller of these gets the
 * mapping the page itself works with.
 */
#include "fFBEditorUDFFrame.h"

#include "uFBUDF.h"
#include "uIBFUDFAccessImpl.h"

namespace {

struct TFBUDFPageKinds {
    using Function = TFBUDF;
    using Argument = TFBUDFArgument;
    using Iface = IKLR_FbExternalFunction;
    static constexpr const char* IfaceName = "IKLR_FbExternalFunction";
};

const TIBFUDFAccess& FBUDFAccess() {
    static const TIBFUDFAccessT<TFBUDFPageKinds> access;
    return access;
}

// amByISCDescriptor stands apart from the four labelled mechanisms and so has no text here.
const TIBFUDFPageValues& FBUDFValues() {
    static const TIBFUDFPageValues values{{{QStringLiteral("By Value"), amByValue},
                                           {QStringLiteral("By Reference"), amByReference},
                                           {QStringLiteral("By Reference FREE_IT"), amByReferenceFreeIt},
                                           {QStringLiteral("By Descriptor"), amByDescriptor}},
                                          {amByISCDescriptor},
                                          true,
                                          true};
    return values;
}

}  // namespace

TfrmFBEditorUDFFrame::TfrmFBEditorUDFFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBFEditorUDFFrame(owner, schema, FBUDFAccess(), FBUDFValues()) {
    setObjectName(QStringLiteral("frmFBEditorUDFFrame"));
}

IKLR_FbExternalFunction* TfrmFBEditorUDFFrame::Function() const { return dynamic_cast<IKLR_FbExternalFunction*>(AttachedFunction()); }

// Static, so the mapping can be asked without a page.
int TfrmFBEditorUDFFrame::MechanismIndex(int mechanism) { return TfrmIBFEditorUDFFrame::MechanismIndex(FBUDFValues(), mechanism); }

int TfrmFBEditorUDFFrame::MechanismOfIndex(int index) { return TfrmIBFEditorUDFFrame::MechanismOfIndex(FBUDFValues(), index); }
