#include "uSettings.h"

#include <atomic>

#include "KPaths.h"
#include "tvSettings.h"
#include "uKLR_Exceptions.h"

const QString KLR_REGISTRY_ROOT = QStringLiteral("Software\\Tolvane Productions\\keldara\\20");

QString cTerm;
QString cSetTerm;
QString cResetTerm;

namespace {
std::atomic<TtvSettings*> g_settings{nullptr};
}

TtvSettings& Settings() {
    TtvSettings* s = g_settings.load();
    if (!s) throw Exception(QStringLiteral("Settings component not set in uSettings"));
    return *s;
}

bool SettingsAssigned() { return g_settings.load() != nullptr; }

void SetSettings(TtvSettings* store) {
    if (store) store->SetSoftwareRegKey(KLR_REGISTRY_ROOT.mid(9));
    g_settings.store(store);
}

QString TEMPLATE_DIR() { return KPaths::DataDir() + QStringLiteral("/Template/"); }
