// Per-user folders of the program. KELDARA_HOME, when set, moves both below itself
// ("config" and "data"), so tests and portable installs keep everything in one place.
#pragma once

#include <QtCore/QString>

namespace KPaths {

// Settings and the registry file: $KELDARA_HOME/config, else the user's config folder + "/keldara"
QString ConfigDir();
// Files the program writes for the user (registrations, projects, catalogs, templates, logs):
// $KELDARA_HOME/data, else the user's data folder + "/keldara"
QString DataDir();

}  // namespace KPaths
