/*
 * Fits the family's register-database wizard to InterBase. A constant set of family values goes to
 * the base class, and the two static entry points pass this module's kinds and this dialog class
 * to the family's templates, which do the work.
 */
#include "fIBRegisterDB.h"

#include "fIBSForm.h"
#include "uIBCharsetItems.h"
#include "uIBDatabaseList.h"
#include "uIBDatabaseRegistration.h"
#include "uIBFRegisterDBRoad.h"
#include "uIBServerRegistration.h"

namespace {

const TIBFRegisterDBFamily kInterBase{
    kIBFamilyGUI, 102010, "IBDefaultDialect", &IBCharsetItems,
    [](QWidget* owner) -> TfrmIBFDBRegAddOptionsFrame* { return KLR_CreateForm<TfrmIBDBRegAddOptionsFrame>(owner); }};

}  // namespace

// The registration is also kept under its own type, so Database() needs no cast.
TfrmIBRegisterDB::TfrmIBRegisterDB(QWidget* owner, TDatabaseRegistration* database, TIBServerRegistration* server)
    : TfrmIBFRegisterDB(owner, kInterBase, IBFDatabaseRef(database), server), m_registration(database) {}

TDatabaseRegistration* TfrmIBRegisterDB::RegisterDatabase(TIBServerRegistration* server, QWidget* owner) {
    return IBFRegisterDatabase<TIBGUIKinds, TfrmIBRegisterDB>(server, owner);
}

bool TfrmIBRegisterDB::ShowRegisteredProperties(TIBServerRegistration* server, TDatabaseRegistration* database, QWidget* owner) {
    return IBFShowRegisteredProperties<TIBGUIKinds, TfrmIBRegisterDB>(server, database, owner);
}
