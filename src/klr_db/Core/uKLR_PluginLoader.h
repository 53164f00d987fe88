// The one loader of plug-in files (connectivity libraries, object modules, tool modules, the
// export/import library): where they are, opening them, and finding their entry points.
//
// A module exports
//     KLR_PLUGIN_EXPORT void KLR_InitializeModule();   // registers what the module offers
//     KLR_PLUGIN_EXPORT void KLR_FinalizeModule();     // unregisters it again (optional)
// The loader calls them; nothing depends on static constructors running at load time. Loaded
// files are never closed before the program ends: objects, frames and function pointers of a
// module may live as long as the program does.
#pragma once

#include <QtCore/QString>

#include "uKLR_Interface.h"  // KLR_PLUGIN_EXPORT

// The name of a module's initialisation and finalisation exports
inline constexpr const char* KLR_MODULE_INIT_SYMBOL = "KLR_InitializeModule";
inline constexpr const char* KLR_MODULE_FINI_SYMBOL = "KLR_FinalizeModule";

using TKLR_ModuleEntry = void (*)();

// The folder plug-ins are looked up in: KELDARA_PLUGIN_DIR when set, else the folder of the
// running program
QString KLR_PluginFolder();

// The full path of a plug-in file: absolute names stay, others are taken from the plug-in folder
QString KLR_PluginPath(const QString& fileName);

// dlopen(RTLD_NOW | RTLD_LOCAL) of `path`; nil with the loader's reason in `error` when it fails
void* KLR_OpenPlugin(const QString& path, QString* error = nullptr);

// The export `name` of the file behind `handle` itself, or nil. A lookup through a handle also
// searches the file's dependencies (klr_db among them); an export found there is not the file's.
void* KLR_OwnPluginSymbol(void* handle, const char* name);

// Closes a file opened by KLR_OpenPlugin; only for one none of whose code was called and none of
// whose objects or function pointers are kept
void KLR_ClosePlugin(void* handle);

// What to do with a file that opens but does not export the entry point itself
enum class TKLR_PluginMiss {
    Close,     // nothing of it was called: close it again
    KeepOpen,  // its static objects may be registered somewhere already: leave it mapped
};

// Opens `path` and finds the entry point `symbol` of the file itself. Answers the entry point
// and the file's handle in `handle`; nil when either step fails, with the reason in `error`: the
// loader's own text, or "no <symbol> export".
void* KLR_LoadPluginEntry(const QString& path, const char* symbol, TKLR_PluginMiss miss, void** handle,
                          QString* error = nullptr);
