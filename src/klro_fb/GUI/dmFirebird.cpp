#include "dmFirebird.h"

#include "fFBCreateDatabase.h"
#include "fFBManagementForm.h"
#include "fFBMonitorWindows.h"
#include "fFBRegisterDB.h"
#include "uFBAdminSlots.h"
#include "uIBFNodeModuleImpl.h"

template class TKLR_NodeModuleT<TFBGUIKinds>;
template class TNodeModuleT<TFBGUIKinds>;

namespace {

TdmodFirebird* g_dm = nullptr;

}  // namespace

TdmodFirebird* dmodFirebird() {
    if (!g_dm) {
        g_dm = new TdmodFirebird;
        AttachImageList(g_dm);
    }
    return g_dm;
}

TFBNodeActions* FBServerNodeActions() { return dmodFirebird(); }
TFBNodeActions* TFBGUIKinds::NodeActions() { return dmodFirebird(); }

void FreeDmodFirebird() {
    delete g_dm;
    g_dm = nullptr;
}

TdmodFirebird::TdmodFirebird() {
    // The register- and create-database wizards and the registration's properties
    Slots.RegisterDatabase = [](TFBServerRegistration* s) { TfrmFBRegisterDB::RegisterDatabase(s); };
    Slots.CreateDatabase = [](TFBServerRegistration* s) { TfrmFBCreateDatabase::Execute(s); };
    Slots.RegistrationProperties = [](klrfb::TDatabaseRegistration* d) {
        return TfrmFBRegisterDB::ShowRegisteredProperties(d->GetFBServer(), d);
    };
    // The server connections window
    Slots.ServerConnections = [](TFBServerRegistration* s) { TfrmFBManagementForm::ShowServerConnections(s); };
    // The monitoring windows of the navigator's "Activity" nodes
    Slots.Monitor = [](int frameID) { ShowFBMonitor(frameID); };
    // The administration windows (backup and restore runs, statistics, properties, validation,
    // shutdown, sweep and restart, users, server log)
    FBInstallAdminSlots(Slots);
    SlotsChanged();
}
