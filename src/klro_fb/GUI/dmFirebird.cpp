#include "dmFirebird.h"

#include "uFBAdminSlots.h"
#include "uIBFNodeModuleImpl.h"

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
    // The administration windows (backup and restore runs, statistics, properties, validation,
    // shutdown, sweep and restart, users, server log)
    FBInstallAdminSlots(Slots);
    SlotsChanged();
}
