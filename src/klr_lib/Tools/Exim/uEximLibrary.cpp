#include "uEximLibrary.h"

#include <QtCore/QDebug>

#include "uExportData.h"
#include "uKLR_Exceptions.h"
#include "uKLR_PluginLoader.h"

TEximLibraryTable::TEximLibraryTable(int formats, const char* entryPoint)
    : m_entries(size_t(formats)), m_entryPoint(entryPoint) {}

TEximLibraryTable::~TEximLibraryTable() {
    // At the end of the program objects of the library may still be alive: leave it loaded
}

void* TEximLibraryTable::EntryPoint(int format) {
    if (format < 0 || format >= int(m_entries.size()))
        throw Exception(QStringLiteral("Unknown format %1 for the export/import library").arg(format));
    TEntry& e = m_entries[size_t(format)];
    if (e.Function) return e.Function;
    const QString loadError = QStringLiteral("Error while loading: ") + QLatin1String(KLR_EXIM_LIBRARY);
    QString reason;
    void* handle = KLR_OpenPlugin(KLR_PluginPath(QLatin1String(KLR_EXIM_LIBRARY)), &reason);
    if (!handle) {
        qWarning().noquote() << loadError << ":" << reason;
        throw Exception(loadError);
    }
    void* function = KLR_OwnPluginSymbol(handle, m_entryPoint);
    if (!function) {
        KLR_ClosePlugin(handle);  // nothing of it was called
        throw Exception(QStringLiteral("The library %1 has no entry point \"%2\"")
                            .arg(QLatin1String(KLR_EXIM_LIBRARY), QLatin1String(m_entryPoint)));
    }
    e.Handle = handle;
    e.Function = function;
    return function;
}

void TEximLibraryTable::Release(int liveObjects) {
    for (TEntry& e : m_entries) {
        if (e.Handle) m_pending.push_back(e.Handle);
        e = TEntry();
    }
    if (liveObjects > 0) return;
    for (void* h : m_pending) KLR_ClosePlugin(h);
    m_pending.clear();
}
