/*
 * Resolves plugin paths, opens the files and looks up symbols in them.
 */
#include "uKLR_PluginLoader.h"

#include <dlfcn.h>
#include <link.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "uKLR_ConnectivityFactory.h"

QString KLR_PluginPath(const QString& fileName) {
    if (QFileInfo(fileName).isAbsolute()) return fileName;
    return QDir(TKLR_ConnectivityFactory::PluginFolder()).filePath(fileName);
}

void* KLR_OpenPlugin(const QString& path, QString* error) {
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the plugin's symbols out of later lookups by other libraries.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error) {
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
    if (dladdr1(symbol, &info, reinterpret_cast<void**>(&symbolMap), RTLD_DL_LINKMAP) == 0) return nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &handleMap) != 0) return nullptr;
    // dlsym also searches the libraries the plugin depends on, so a symbol found in one of those
    // is turned down by comparing link maps.
    return symbolMap == handleMap ? symbol : nullptr;
}
