// The scenes of the Firebird module's gallery (fb_dialogs_gallery.cpp), one function per group of
// windows; each saves its pictures into `dir`, `scene` picking one by name (empty: all)
#pragma once

#include <QtCore/QString>

#include "KlrGallerySupport.h"

// "server_login", "register_login", "create_master", "create_files", "create_settings",
// "connections_database", "connections_user" (saved with the prefix "fb_")
bool FBGalleryDialogScenes(const QString& dir, const QString& scene, const klrgallery::TSnap& snap);
