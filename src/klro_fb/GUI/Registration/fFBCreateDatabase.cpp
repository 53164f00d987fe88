/*
 * Runs the family's create-database wizard with Firebird's values. The constructor hands the base
 * a constant family record and the offer built by FirebirdOffer, and Execute shows the wizard
 * modally. The record also names the template that registers the new database, whose result
 * Created gives back in the module's own type.
 */
#include "fFBCreateDatabase.h"

#include "KPrompter.h"
#include "fIBSForm.h"
#include "uFBCharsetItems.h"
#include "uFBRegistration.h"
#include "uIBFRegisterDBRoad.h"

namespace {

// The blank item is added to a new list, so the shared one from FBCharsetItems stays unchanged.
// The frame maker must go on making TfrmFBDBRegAddOptionsFrame, since OptionsFrame() casts to it
// without a check.
const TIBFCreateDatabaseFamily kFirebirdCreate{
    kFBFamilyGUI,
    "FBDefaultDialect",
    ".fdb",
    ".fb",
    [](const TIBCreateWizardOffer&) { return FBCharsetItems() + QStringList{QStringLiteral(" ")}; },
    [](QWidget* owner) -> TfrmIBFDBRegAddOptionsFrame* { return KLR_CreateForm<TfrmFBDBRegAddOptionsFrame>(owner); },
    &IBFRegisterCreatedDatabase<TFBGUIKinds>};

}  // namespace

TIBCreateWizardOffer TfrmFBCreateDatabase::FirebirdOffer() {
    TIBCreateWizardOffer o;
    o.FirebirdCharsets = true;
    o.PageSize16384 = true;
    o.ShowUnlimited = true;
    o.PageSizes = {QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096"), QStringLiteral("8192"),
                   QStringLiteral("16384")};
    return o;
}

TfrmFBCreateDatabase::TfrmFBCreateDatabase(QWidget* owner, TFBServerRegistration* server)
    : TfrmIBFCreateDatabase(owner, kFirebirdCreate, server, FirebirdOffer()) {
    setObjectName(QStringLiteral("frmFBCreateDatabase"));
}

// Before a run has registered anything the cast passes the null on.
klrfb::TDatabaseRegistration* TfrmFBCreateDatabase::Created() const {
    return dynamic_cast<klrfb::TDatabaseRegistration*>(Registered());
}

void TfrmFBCreateDatabase::Execute(TFBServerRegistration* server, QWidget* owner) {
    KModalDialog<TfrmFBCreateDatabase> wizard(new TfrmFBCreateDatabase(owner, server));
    Prompter().ExecDialog(*wizard);
}
