/*
 * Runs the family's register-database wizard on Firebird registrations. Both static entry points
 * hand over to shared templates, which take the module's types from TFBGUIKinds and the wizard
 * class as their second argument. The constant record supplies the character sets, the dialect
 * setting and the options page.
 */
#include "fFBRegisterDB.h"

#include "fIBSForm.h"
#include "uFBCharsetItems.h"
#include "uFBRegistration.h"
#include "uIBFRegisterDBRoad.h"

namespace {

const TIBFRegisterDBFamily kFirebird{
    kFBFamilyGUI, 202010, "FBDefaultDialect", &FBCharsetItems,
    [](QWidget* owner) -> TfrmIBFDBRegAddOptionsFrame* { return KLR_CreateForm<TfrmFBDBRegAddOptionsFrame>(owner); }};

}  // namespace

// The base receives the registration wrapped in a family reference; m_registration keeps the typed
// pointer beside it, so that Database() needs no cast.
TfrmFBRegisterDB::TfrmFBRegisterDB(QWidget* owner, klrfb::TDatabaseRegistration* database, TFBServerRegistration* server)
    : TfrmIBFRegisterDB(owner, kFirebird, IBFDatabaseRef(database), server), m_registration(database) {
    setObjectName(QStringLiteral("frmFBRegisterDB"));
}

klrfb::TDatabaseRegistration* TfrmFBRegisterDB::RegisterDatabase(TFBServerRegistration* server, QWidget* owner) {
    return IBFRegisterDatabase<TFBGUIKinds, TfrmFBRegisterDB>(server, owner);
}

bool TfrmFBRegisterDB::ShowRegisteredProperties(TFBServerRegistration* server, klrfb::TDatabaseRegistration* database,
                                                QWidget* owner) {
    return IBFShowRegisteredProperties<TFBGUIKinds, TfrmFBRegisterDB>(server, database, owner);
}
