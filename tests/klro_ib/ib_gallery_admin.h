// The gallery's scenes of the InterBase administration windows
#pragma once

#include <functional>

#include <QtCore/QString>

class QWidget;

// Shows a window and saves what the screen shows of it; false when saving failed
using TIBGallerySnap = std::function<bool(QWidget*, const QString& file)>;
// Saves the scenes into `dir`; `scene` picks one ("server_login", "register_login",
// "create_master", "create_files", "create_settings", "connections_database", "connections_user"),
// empty: all
bool IBGalleryAdminScenes(const QString& dir, const QString& scene, const TIBGallerySnap& snap);
// The monitoring windows' scenes ("monitor_users", "monitor_statements", "monitor_performance",
// "monitor_memory") on the Firebird test server; left out with a note without one
bool IBGalleryMonitorScenes(const QString& dir, const QString& scene, const TIBGallerySnap& snap);
