/*
 * Resolves the store anew on each call, trying the replacement first, so a new one takes effect at
 * the next call.
 */
#include "uFormRegistry.h"

#include "KRegistry.h"
#include "tvSettings.h"
#include "uSettings.h"

namespace {
// Null means no replacement; shared ownership keeps a replaced store alive while a caller still
// holds it.
std::shared_ptr<KRegistryStore> g_store;
}

std::shared_ptr<KRegistryStore> KLR_FormRegistryStore() {
    if (g_store) return g_store;
    if (SettingsAssigned()) return Settings().RegistryStore();
    return KRegistryStore::ForCurrentUser();
}

void KLR_SetFormRegistryStore(std::shared_ptr<KRegistryStore> store) { g_store = std::move(store); }

QString KLR_FormsRegistryKey() { return KLR_REGISTRY_ROOT + QStringLiteral("\\Forms"); }
QString KLR_FramesRegistryKey() { return KLR_REGISTRY_ROOT + QStringLiteral("\\Frames"); }
QString KLR_DSADialogsRegistryKey() { return KLR_REGISTRY_ROOT + QStringLiteral("\\dsadialogs"); }
