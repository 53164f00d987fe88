/*
 * Ties the family's domain page to the Firebird classes. A struct of types and static functions
 * fills in the access template, and the constructor hands the resulting object to the base page.
 */
#include "fFBEditorDomainFrame.h"

#include "uFBCharacterSet.h"
#include "uFBDomain.h"
#include "uFBSchema.h"
#include "uIBFDomainAccessImpl.h"

namespace {

struct TFBDomainPageKinds {
    using Domain = TFBDomain;
    using Iface = IKLR_FBDomain;
    static constexpr const char* IfaceName = "IKLR_FBDomain";
    static constexpr const char* ClassName = "TFBDomain";
    static TFBSchema* AsSchema(IKLR_BaseInterface* schema) { return TFBFamily::AsSchema(schema); }
    static bool ExistingTypeChanges(IKLR_Schema*) { return true; }
};

// Built at the first call and kept until the program ends, so the reference stays valid for as
// long as a page uses it.
const TIBFDomainAccess& FBDomainAccess() {
    static const TIBFDomainAccessT<TFBDomainPageKinds> access;
    return access;
}

}  // namespace

TfrmFBEditorDomainFrame::TfrmFBEditorDomainFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBFEditorDomainFrame(owner, schema, FBDomainAccess()) {
    setObjectName(QStringLiteral("frmFBEditorDomainFrame"));
}

// Null when no domain is attached.
TFBDomain* TfrmFBEditorDomainFrame::Domain() const { return dynamic_cast<TFBDomain*>(AttachedDomain()); }
