/*
 * Keeps the current service record behind one global pointer that nested scopes replace and
 * restore, and builds both slot tables on first use.
 */
#include "uShellServices.h"

namespace {
const TShellServices* g_installedShellServices = nullptr;
}  // namespace

TShellServicesScope::TShellServicesScope(const TShellServices& services)
    : m_services(services), m_outer(g_installedShellServices) {
    g_installedShellServices = &m_services;
}

// Scopes must end in reverse order of creation, or the pointer returns to a dead record.
TShellServicesScope::~TShellServicesScope() { g_installedShellServices = m_outer; }

const TShellServices* InstalledShellServices() { return g_installedShellServices; }

TShellSlots& ShellSlots() {
    static TShellSlots shellSlots;
    return shellSlots;
}

TShellCommandSlots& ShellCommandSlots() {
    static TShellCommandSlots commandSlots;
    return commandSlots;
}
