/*
 * Configures the shared create-database wizard for InterBase. The server's version is turned into
 * an offer before the base is constructed, and the offer's flags later select the character sets.
 * Execute runs a wizard modally for one server.
 */
#include "fIBCreateDatabase.h"

#include "KPrompter.h"
#include "fIBSForm.h"
#include "uIBCharsetItems.h"
#include "uIBDatabaseList.h"
#include "uIBDatabaseRegistration.h"
#include "uIBFRegisterDBRoad.h"
#include "uIBServerRegistration.h"

namespace {

// The values are matched by position, so their order must follow the members of
// TIBFCreateDatabaseFamily.
const TIBFCreateDatabaseFamily kInterBaseCreate{
    kIBFamilyGUI,
    "IBDefaultDialect",
    ".ib",
    ".ib",
    [](const TIBCreateWizardOffer& o) { return IBCharsetItemsFor({o.WithIB71Charsets, o.FirebirdCharsets}); },
    [](QWidget* owner) -> TfrmIBFDBRegAddOptionsFrame* { return KLR_CreateForm<TfrmIBDBRegAddOptionsFrame>(owner); },
    &IBFRegisterCreatedDatabase<TIBGUIKinds>};

// The version first: its text is known only once the server was asked
TIBCreateWizardOffer AskedOffer(TIBServerRegistration* server) {
    // A statement of its own because C++ does not fix the order in which a call's arguments are
    // evaluated. Without a server the offer is made for v5 with an empty text.
    const TVersion version = server ? server->GetServerVersion() : v5;
    return IBCreateWizardOffer(version, server ? server->GetServerVersionText() : QString());
}

}  // namespace

TfrmIBCreateDatabase::TfrmIBCreateDatabase(QWidget* owner, TIBServerRegistration* server)
    : TfrmIBFCreateDatabase(owner, kInterBaseCreate, server, AskedOffer(server)) {}

TfrmIBCreateDatabase::TfrmIBCreateDatabase(QWidget* owner, TIBServerRegistration* server, TVersion version,
                                           const QString& versionText)
    : TfrmIBFCreateDatabase(owner, kInterBaseCreate, server, IBCreateWizardOffer(version, versionText)) {}

TDatabaseRegistration* TfrmIBCreateDatabase::Created() const { return dynamic_cast<TDatabaseRegistration*>(Registered()); }

// The wizard is local and nothing is returned, so a caller that needs Created() must construct the
// wizard itself.
void TfrmIBCreateDatabase::Execute(TIBServerRegistration* server, QWidget* owner) {
    KModalDialog<TfrmIBCreateDatabase> wizard(new TfrmIBCreateDatabase(owner, server));
    Prompter().ExecDialog(*wizard);
}
