#include "dmServer.h"

#include "fIBCreateDatabase.h"
#include "fIBManagementForm.h"
#include "fIBRegisterDB.h"
#include "uIBAdminSlots.h"
#include "uIBDatabaseList.h"
#include "uIBFNodeModuleImpl.h"
#include "uIBMonitorWindows.h"

template class TKLR_NodeModuleT<TIBGUIKinds>;
template class TNodeModuleT<TIBGUIKinds>;

namespace {

TdmodServer* g_dm = nullptr;

}  // namespace

TdmodServer* dmodServer() {
    if (!g_dm) {
        g_dm = new TdmodServer;
        AttachImageList(g_dm);
    }
    return g_dm;
}

TIBNodeActions* IBServerNodeActions() { return dmodServer(); }
TIBNodeActions* TIBGUIKinds::NodeActions() { return dmodServer(); }

void FreeDmodServer() {
    delete g_dm;
    g_dm = nullptr;
}

TdmodServer::TdmodServer() {
    // The register- and create-database wizards, the registration's properties and the server
    // connections window
    Slots.RegisterDatabase = [](TIBServerRegistration* s) { TfrmIBRegisterDB::RegisterDatabase(s); };
    Slots.CreateDatabase = [](TIBServerRegistration* s) { TfrmIBCreateDatabase::Execute(s); };
    Slots.RegistrationProperties = [](TDatabaseRegistration* d) {
        return TfrmIBRegisterDB::ShowRegisteredProperties(d->GetIBServer(), d);
    };
    Slots.ServerConnections = [](TIBServerRegistration* s) { TfrmIBManagementForm::ShowServerConnections(s); };
    Slots.Monitor = [](int frameID) { ShowIBMonitor(frameID); };
    // The administration windows (backup and restore runs, statistics, properties, validation,
    // shutdown, sweep and restart, users, server log)
    IBInstallAdminSlots(Slots);
    SlotsChanged();
}
