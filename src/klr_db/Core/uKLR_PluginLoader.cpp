/*
 * Finds a plug-in file on disk, opens it with dlopen and looks up an entry point that the file
 * itself defines. KLR_LoadPluginEntry runs the open and the lookup in turn, and the caller gets
 * the handle only when both succeed.
 */
#include "uKLR_PluginLoader.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

QString KLR_PluginFolder() {
    const QString env = qEnvironmentVariable("KELDARA_PLUGIN_DIR");
    if (!env.isEmpty()) return env;
    char buf[4096];
    // readlink writes no terminating zero, so the text is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return QDir::currentPath();
    return QFileInfo(QString::fromLocal8Bit(buf, int(n))).absolutePath();
}

QString KLR_PluginPath(const QString& fileName) {
    if (QFileInfo(fileName).isAbsolute()) return fileName;
    return QDir(KLR_PluginFolder()).filePath(fileName);
}

void* KLR_OpenPlugin(const QString& path, QString* error) {
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error) {
        // dlerror hands out its text once and then clears it, so it is read right after the failed
        // dlopen.
        const char* reason = dlerror();
        *error = reason ? QString::fromLocal8Bit(reason) : QStringLiteral("unknown error");
    }
    return handle;
}

void* KLR_OwnPluginSymbol(void* handle, const char* name) {
    if (!handle || !name) return nullptr;
    void* symbol = dlsym(handle, name);
    if (!symbol) return nullptr;
    Dl_info info;
    link_map* symbolMap = nullptr;
    link_map* handleMap = nullptr;
    // Each mapped file has its own link map, so equal pointers mean the symbol's address lies in
    // the very file behind the handle.
    if (dladdr1(symbol, &info, reinterpret_cast<void**>(&symbolMap), RTLD_DL_LINKMAP) == 0) return nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &handleMap) != 0) return nullptr;
    return symbolMap == handleMap ? symbol : nullptr;
}

void KLR_ClosePlugin(void* handle) {
    if (handle) dlclose(handle);
}

void* KLR_LoadPluginEntry(const QString& path, const char* symbol, TKLR_PluginMiss miss, void** handle,
                          QString* error) {
    // Cleared first, so a failed load leaves no stale handle with the caller.
    if (handle) *handle = nullptr;
    void* h = KLR_OpenPlugin(path, error);
    if (!h) return nullptr;
    void* entry = KLR_OwnPluginSymbol(h, symbol);
    if (!entry) {
        if (error) *error = QStringLiteral("no %1 export").arg(QLatin1String(symbol));
        if (miss == TKLR_PluginMiss::Close) KLR_ClosePlugin(h);
        return nullptr;
    }
    if (handle) *handle = h;
    return entry;
}
