/*
 * Holds one process-wide pointer to a settings store it never deletes, plus the chosen template
 * folder and the script terminator texts. SetSettings has to run before Settings, which throws
 * while the pointer is null; TEMPLATE_DIR needs no store.
 */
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
    // mid(9) drops the nine characters of "Software\", so the two texts must change together.
    if (store) store->SetSoftwareRegKey(KLR_REGISTRY_ROOT.mid(9));
    g_settings.store(store);
}

namespace {
// A function-local static is built on first use, so the order of static initialization does not
// matter.
QString& ChosenTemplateFolder() {
    static QString folder;
    return folder;
}
}  // namespace

QString DefaultTemplateFolder() { return KPaths::DataDir() + QStringLiteral("/Template/"); }

QString TEMPLATE_DIR() {
    const QString& chosen = ChosenTemplateFolder();
    return chosen.isEmpty() ? DefaultTemplateFolder() : chosen;
}

void SetTemplateFolder(const QString& folder) {
    QString f = folder.trimmed();
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    ChosenTemplateFolder() = f;
}
