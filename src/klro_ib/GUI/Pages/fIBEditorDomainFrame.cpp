#include "fIBEditorDomainFrame.h"

#include "uIBFDomainAccessImpl.h"
#include "uIBSCharacterSet.h"
#include "uIBSDatabase.h"
#include "uIBSDomain.h"

namespace {

// InterBase feature 5: ALTER DOMAIN changes the type of an existing domain
constexpr int kFeatureAlterDomainType = 5;

struct TIBDomainPageKinds {
    using Domain = TIBSDomain;
    using Iface = IKLR_IBDomain;
    static constexpr const char* IfaceName = "IKLR_IBDomain";
    static constexpr const char* ClassName = "TIBSDomain";
    static TIBSDatabase* AsSchema(IKLR_BaseInterface* schema) { return TIBFamily::AsSchema(schema); }
    static bool ExistingTypeChanges(IKLR_Schema* schema) {
        return schema && schema->GetSchemaOptions()->SupportsFeature(kFeatureAlterDomainType);
    }
};

const TIBFDomainAccess& IBDomainAccess() {
    static const TIBFDomainAccessT<TIBDomainPageKinds> access;
    return access;
}

}  // namespace

TfrmIBEditorDomainFrame::TfrmIBEditorDomainFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBFEditorDomainFrame(owner, schema, IBDomainAccess()) {
    setObjectName(QStringLiteral("frmIBEditorDomainFrame"));
}

TIBSDomain* TfrmIBEditorDomainFrame::Domain() const { return dynamic_cast<TIBSDomain*>(AttachedDomain()); }
